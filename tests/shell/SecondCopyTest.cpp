/*
 * Starts the installed program offscreen as a child process, starts it once more while the first
 * is up, and checks that the second run ends with exit code 0 and the first keeps running. The two
 * processes are judged by what they write: the second by its standard error, the first by the
 * journal file, which is polled with a time limit. The first copy has to have reached its main
 * loop before the second is started.
 */
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

bool waitForJournalLine(const QString &Text, int TimeoutMs)
{
  QDeadlineTimer deadline(TimeoutMs);
  while (!deadline.hasExpired()) {
    // The journal is read afresh on each pass, and contains compares whole entries, so a longer
    // line that merely includes Text does not count.
    if (JournalTexts().contains(Text))
      return true;
    QThread::msleep(50);
  }
  return false;
}

} // namespace

TEST(SecondCopyTest, EndsByItselfAndLeavesTheFirstCopysJournalAlone)
{
  ResetProgramState();
  InstallProgram();
  const QString program = lumora::test::BinaryDir() + "/bin/lumorastudio";
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");

  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(program, {"-NO_SPLASH_FADE"});
  ASSERT_TRUE(first.waitForStarted(5000));
  // The first start makes the music database as well, which takes a while on a loaded machine.
  ASSERT_TRUE(waitForJournalLine("Before Application.Run", 40000)) << JournalTexts().join('\n').toStdString();
  const qint64 sizeBefore = QFileInfo(JournalFile()).size();

  QByteArray out, err;
  EXPECT_EQ(RunProgram(program, {}, &out, &err, 10000), 0);
  EXPECT_TRUE(err.contains("Do Not Start: 1")) << err.toStdString();

  EXPECT_TRUE(waitForJournalLine("Another copy of the program was started", 5000))
      << first.readAllStandardError().toStdString() << JournalTexts().join(QChar(10)).toStdString();
  // False is the wanted answer: the first copy is still running after 200 ms.
  EXPECT_FALSE(first.waitForFinished(200)) << first.readAllStandardError().toStdString();
  const QStringList journal = JournalTexts();
  EXPECT_FALSE(journal.contains("Do Not Start: 1"));
  EXPECT_EQ(journal.count("Do Not Start: 0"), 1);
  EXPECT_GE(QFileInfo(JournalFile()).size(), sizeBefore);
  first.kill();
  first.waitForFinished(5000);
}
