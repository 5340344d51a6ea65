// The command lines of the programs installed or built beside lumorastudio: "--help" answers with
// the usage, a switch a program does not know or a wrong number of arguments with one line and a
// failing status, and neither does anything else (no file appears in the working folder or the home).

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

enum class TAnswer { Usage, Refusal };

struct TCommandLineCase
{
  const char *Program;
  QStringList Arguments;
  TAnswer Answer;
};

QStringList filesBelow(const QString &Folder)
{
  QStringList files;
  QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  return files;
}

} // namespace

TEST(CommandLinesTest, HelpAnswersWithTheUsageAndAWrongCommandLineWithOneLineAndNothingElse)
{
  const QStringList unknown = {QStringLiteral("--no-such-switch")};
  const TCommandLineCase cases[] = {
      {"lumora-setup", {"--help"}, TAnswer::Usage},
      {"lumora-setup", {"--machine", "-h"}, TAnswer::Usage},
      {"lumora-setup", unknown, TAnswer::Refusal},
      {"lumora-setup", {"--user", "extra"}, TAnswer::Refusal},
      // It used to write a database named "--help".
      {"lumora-defaultdb", {"--help"}, TAnswer::Usage},
      {"lumora-defaultdb", unknown, TAnswer::Refusal},
      {"lumora-defaultdb", {}, TAnswer::Refusal},
      {"lumora-defaultdb", {"one.dat", "two.dat"}, TAnswer::Refusal},
      {"lumora-tagprobe", {"--help"}, TAnswer::Usage},
      {"lumora-tagprobe", {"--no-such-switch", "song.mp3"}, TAnswer::Refusal},
      {"lumora-tagprobe", {"song.mp3", "--set"}, TAnswer::Refusal},
      {"lumora-tagprobe", {}, TAnswer::Refusal},
      {"lumora-tagprobe", {"a.mp3", "b.mp3", "--save"}, TAnswer::Refusal},
      {"lumora-mibpage", {"--help"}, TAnswer::Usage},
      {"lumora-mibpage", {"--db", "collection.dat", "--no-such-switch", "1", "x"}, TAnswer::Refusal},
      {"lumora-mibpage", {"--db", "collection.dat", "1"}, TAnswer::Refusal},
      // Answered without looking for the running program.
      {"lumora-remote", {"--help"}, TAnswer::Usage},
      {"lumora-remote", unknown, TAnswer::Refusal},
      {"lumora-remote", {}, TAnswer::Refusal},
      {"lumora-remote", {"802", "0", "/music/a.mp3", "extra"}, TAnswer::Refusal},
      {"lumora-remote", {"--listen", "10", "extra"}, TAnswer::Refusal},
      {"lumora-remote", {"volume"}, TAnswer::Refusal},
      {"profilesweep", {"--help"}, TAnswer::Usage},
      {"profilesweep", unknown, TAnswer::Refusal},
      {"profilesweep", {"extra"}, TAnswer::Refusal},
      {"insertwatch", {"--help"}, TAnswer::Usage},
      {"insertwatch", unknown, TAnswer::Refusal},
      {"insertwatch", {"extra"}, TAnswer::Refusal},
  };
  int index = 0;
  for (const TCommandLineCase &c : cases) {
    const QString program = QString::fromLatin1(c.Program);
    SCOPED_TRACE(program.toStdString() + " " + c.Arguments.join(' ').toStdString());
    const QString root = MakeTempDir(QStringLiteral("command-line-%1").arg(index++));
    const QString work = root + "/work", home = root + "/home";
    QDir().mkpath(work);
    QDir().mkpath(home);
    // Everything a program could write into points into the home; the runtime folder is apart, as
    // Qt wants it private.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_CONFIG_DIRS", home + "/etc-xdg");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_CACHE_HOME", home + "/cache");
    environment.insert("TMPDIR", home + "/tmp");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work);
    process.start(BinaryDir() + "/bin/" + program, c.Arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    if (c.Answer == TAnswer::Usage) {
      EXPECT_EQ(process.exitCode(), 0);
      EXPECT_TRUE(out.contains(program)) << out.toStdString();
      EXPECT_EQ(err, QString());
    } else {
      EXPECT_NE(process.exitCode(), 0);
      EXPECT_EQ(out, QString());
      EXPECT_TRUE(err.startsWith(program + ": ")) << err.toStdString();
      EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }
    EXPECT_EQ(filesBelow(work), QStringList());
    EXPECT_EQ(filesBelow(home), QStringList());
  }
}
