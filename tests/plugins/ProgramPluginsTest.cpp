// The program itself, started offscreen with a fresh home, loads the CD-info plug-in from the
// plugins folder beside it.

#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace lumora::test;

// Runs the built binary as a separate process and judges it only by the journal texts it leaves
// behind.
TEST(ProgramPluginsTest, TheProgramLoadsDiscqueryFromItsPluginsFolder)
{
  ResetProgramState();
  InstallProgram();
  const QString program = BinaryDir() + QStringLiteral("/bin/lumorastudio");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, {QStringLiteral("-NO_SPLASH_FADE"), QStringLiteral("-LOG_STARTUP")});
  // A fatal check, because without a running process the wait below would use up its whole minute.
  ASSERT_TRUE(process.waitForStarted(5000));
  const QStringList expected = {QStringLiteral("Loaded plug-in: ") + BinaryDir() +
                                    QStringLiteral("/bin/plugins/discquery.so"),
                                QStringLiteral("Plugin Name: Discquery Plugin"),
                                QStringLiteral("Supports Track Information"),
                                QStringLiteral("Supports Configuration"),
                                QStringLiteral("Supports Audio CD"),
                                QStringLiteral("----")};
  QDeadlineTimer deadline(60000);
  QStringList journal;
  // Reads the journal anew on each call and keeps the last reading in journal, which the checks
  // after the loop use.
  auto complete = [&] {
    journal = JournalTexts();
    for (const QString &line : expected)
      if (!journal.contains(line))
        return false;
    return true;
  };
  while (!complete() && !deadline.hasExpired())
    QThread::msleep(100);
  // The program is ended before the checks, so a failed expectation does not leave it running.
  process.kill();
  process.waitForFinished(5000);
  for (const QString &line : expected)
    EXPECT_TRUE(journal.contains(line)) << line.toStdString() << "\n" << journal.join(QLatin1Char('\n')).toStdString();
  // In the order the properties come.
  EXPECT_LT(journal.indexOf(expected[1]), journal.indexOf(expected[4]));
  // The search for the dashes starts at the audio CD line, so a separator of an earlier block is
  // not taken. Missing dashes give -1, which fails the comparison.
  EXPECT_LT(journal.indexOf(expected[4]), journal.indexOf(expected[5], journal.indexOf(expected[4])));
}
