/*
 * Tests one registry hive with several processes at work on it. startWriter launches this same
 * executable with the LUMORA_REG_ variables set, and the initialiser of g_writerMode then runs
 * runWriter and exits, so such a child runs no test. SetUp puts a fresh folder in g_config and
 * points this process at it; startWriter hands the same folder to the children, so parent and
 * writers share a hive.
 */
#include "platform/Registry.h"
#include "EnvironmentOverride.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <unistd.h>

// This executable doubles as the writer process of these tests: started with LUMORA_REG_WRITER
// set, it writes values into the hive below LUMORA_REG_CONFIG before main() runs, reporting each
// committed value on standard output, and ends.
namespace {

const QString kKey = QStringLiteral("\\Software\\Tessolvane Design\\Concurrent");

int runWriter(const char *Prefix, int Count)
{
  TRegistry reg;
  if (!reg.OpenKey(kKey, true))
    return 2;
  for (int i = 0; i < Count; ++i) {
    // Value i is 200 copies of one letter, i % 26 steps after 'a': a_999 is filled with 'l', since
    // 999 % 26 is 11.
    reg.WriteString(QStringLiteral("%1_%2").arg(QString::fromLatin1(Prefix)).arg(i), QString(200, QChar('a' + i % 26)));
    std::printf("%d\n", i);
    // Standard output is a pipe here and would be buffered in blocks. The flush sends each number
    // on its own, after its write has returned, so a number the parent reads stands for a finished
    // write.
    std::fflush(stdout);
  }
  return 0;
}

// Must stay below kKey: globals of one file are initialised in order, and runWriter uses kKey. In
// an ordinary test run the variables are missing and this is false.
const bool g_writerMode = [] {
  const char *prefix = std::getenv("LUMORA_REG_WRITER");
  const char *config = std::getenv("LUMORA_REG_CONFIG");
  if (!prefix || !config)
    return false;
  ::setenv("XDG_CONFIG_HOME", config, 1);
  const char *count = std::getenv("LUMORA_REG_COUNT");
  std::_Exit(runWriter(prefix, count ? std::atoi(count) : 1000));
}();

QString g_config;

// Does not wait for the child; the caller does that on Process. SetUp must have filled g_config
// first.
void startWriter(QProcess &Process, const QString &Prefix, int Count)
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LUMORA_REG_WRITER", Prefix);
  env.insert("LUMORA_REG_CONFIG", g_config);
  env.insert("LUMORA_REG_COUNT", QString::number(Count));
  Process.setProcessEnvironment(env);
  Process.start(QCoreApplication::applicationFilePath(), {});
}

class RegistryProcessTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(g_writerMode);
    // This thread's connections are closed before the folder changes, and again in TearDown before
    // it changes back, so none is carried from one hive to another.
    LumoraRegistry::CloseThreadConnections();
    g_config = lumora::test::MakeTempDir("hkcu-shared");
    FHive.Set("XDG_CONFIG_HOME", g_config);
  }
  void TearDown() override
  {
    LumoraRegistry::CloseThreadConnections();
    FHive.Restore();
  }

private:
  lumora::test::TEnvironmentOverride FHive;
};

} // namespace

TEST_F(RegistryProcessTest, TwoProcessesWritingAtOnceLoseNothing)
{
  QProcess a, b;
  startWriter(a, "a", 1000);
  startWriter(b, "b", 1000);
  ASSERT_TRUE(a.waitForFinished(60000));
  ASSERT_TRUE(b.waitForFinished(60000));
  EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
  EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  const QStringList names = reg.GetValueNames();
  // The prefixes keep the two writers' names apart, so fewer than 2 * 1000 names would mean a lost
  // write.
  EXPECT_EQ(names.size(), 2000);
  EXPECT_EQ(reg.ReadString("a_999"), QString(200, QChar('a' + 999 % 26)));
  EXPECT_EQ(reg.ReadString("b_0"), QString(200, 'a'));
}

TEST_F(RegistryProcessTest, ReadsSeeWhatAnotherProcessWroteSinceTheLastRead)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  EXPECT_FALSE(reg.ValueExists("c_0"));
  reg.WriteString("c_0", "old");
  EXPECT_EQ(reg.ReadString("c_0"), "old");
  QProcess writer;
  startWriter(writer, "c", 1);
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitCode(), 0);
  // The same open reg has already read "old"; repeating a remembered answer would fail here. The
  // child's value 0 is 200 times 'a'.
  EXPECT_EQ(reg.ReadString("c_0"), QString(200, 'a'));
}

TEST_F(RegistryProcessTest, AWriterKilledMidWayLeavesEveryCommittedValue)
{
  QProcess writer;
  startWriter(writer, "k", 1000000);
  ASSERT_TRUE(writer.waitForStarted());
  int reported = -1;
  QByteArray pending;
  while (reported < 300 && writer.waitForReadyRead(20000)) {
    pending += writer.readAllStandardOutput();
    // Only whole lines count. With "299\n30" pending, reported becomes 299 and the "30" waits for
    // its remaining characters.
    const qsizetype end = pending.lastIndexOf('\n');
    if (end >= 0) {
      const QList<QByteArray> lines = pending.left(end).split('\n');
      reported = lines.last().toInt();
    }
  }
  ASSERT_GE(reported, 300);
  ::kill(pid_t(writer.processId()), SIGKILL);
  writer.waitForFinished();
  // The writer may have reported more between the last read and the kill; pending was never
  // trimmed, so the last line that is not empty gives the final number.
  pending += writer.readAllStandardOutput();
  for (const QByteArray &line : pending.split('\n'))
    if (!line.isEmpty())
      reported = line.toInt();

  // The hive opens, is whole, and holds every value reported before the kill.
  const QString hive = LumoraRegistry::HiveFileName(HKEY_CURRENT_USER);
  sqlite3 *db = nullptr;
  // Opened through SQLite itself, and for writing, because recovering from a journal left by a
  // killed process can need write access.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(hive).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt *check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  const qsizetype count = reg.GetValueNames().size();
  // Values 0 to reported make reported + 1 names.
  EXPECT_GE(count, reported + 1);
  EXPECT_LE(count, reported + 2); // at most the one write in flight beyond the last report
  // Every 37th value is a sample; the last reported one, the likeliest to be missing, is checked
  // by itself below.
  for (int i = 0; i <= reported; i += 37)
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("k_%1").arg(i))) << i;
  EXPECT_TRUE(reg.ValueExists(QStringLiteral("k_%1").arg(reported)));
  reg.WriteString("after", "x"); // and takes new writes
  EXPECT_EQ(reg.ReadString("after"), "x");
}
