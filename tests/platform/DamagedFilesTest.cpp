/*
 * Feeds real files in temporary folders to the checks for damaged SQLite databases and to the
 * function that moves such a file out of the way. The sqlite3 command-line program builds the
 * databases and plays the rival process in the lock test, so it has to be installed.
 */
#include "platform/DamagedFiles.h"

#include "TestEnvironment.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace lumora::test;
using namespace LumoraDamagedFiles;

TEST(DamagedFilesTest, SettingAsideNeverReplacesAnOlderCopyAndTakesTheSideFilesAlong)
{
  const QString file = MakeTempDir("aside") + "/settings.sqlite";
  const QString stem = file + ".damaged-" + QDate::currentDate().toString("yyyy-MM-dd");
  WriteFile(file, "first");
  WriteFile(file + "-wal", "first wal");
  EXPECT_EQ(AsideName(file), stem);
  EXPECT_EQ(SetAside(file), stem);
  WriteFile(file, "second");
  // The first copy holds the plain dated name, so the second of the same day gets "-2".
  EXPECT_EQ(SetAside(file), stem + "-2");
  EXPECT_EQ(ReadFile(stem), "first");
  EXPECT_EQ(ReadFile(stem + "-wal"), "first wal");
  EXPECT_EQ(ReadFile(stem + "-2"), "second");
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_FALSE(QFileInfo::exists(file + "-wal"));
  EXPECT_EQ(SetAside(file), QString()); // nothing left to move
}

TEST(DamagedFilesTest, TheCheapCheckFindsWhatTheFullCheckFinds)
{
  const QString folder = MakeTempDir("checks");
  const QString sound = folder + "/sound.sqlite";
  // 3000 rows of 100 characters make about 300 kB, so the database spans many pages and can lose
  // its tail while its header stays whole.
  ASSERT_EQ(RunProgram("sqlite3", {sound, "CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 "
                                          "FROM n WHERE i < 3000) INSERT INTO t SELECT printf('%0100d', i) FROM n;"}),
            0);
  const QByteArray bytes = ReadFile(sound);
  // "truncated" still begins with a valid header, which records more pages than remain; "zeroed"
  // has the right length but no header.
  const struct
  {
    const char *Name;
    QByteArray Content;
    TFileState State;
  } cases[] = {
      {"sound", bytes, TFileState::Sound},
      {"truncated", bytes.left(bytes.size() * 2 / 5), TFileState::Damaged},
      {"zeroed", QByteArray(bytes.size(), '\0'), TFileState::Damaged},
      {"text", QByteArray("plain words\n").repeated(500), TFileState::Damaged},
  };
  for (const auto &c : cases) {
    const QString file = folder + '/' + c.Name;
    WriteFile(file, c.Content);
    const TFileCheck full = CheckDatabaseFile(file);
    EXPECT_EQ(full.State, c.State) << c.Name << ": " << full.Detail.toStdString();
    EXPECT_EQ(CheckDatabaseHeader(file).State, c.State) << c.Name;
    EXPECT_EQ(ReadFile(file), c.Content) << c.Name << ": a check never changes the file";
    EXPECT_EQ(full.State == TFileState::Sound, full.Detail.isEmpty()) << c.Name;
  }
  EXPECT_EQ(CheckDatabaseFile(folder + "/none").State, TFileState::Missing);
  // The cheap check reports an absent file as sound, so only the full check tells the two apart.
  EXPECT_EQ(CheckDatabaseHeader(folder + "/none").State, TFileState::Sound);
  // SQLite opens an empty file as an empty database; the cheap check of a database the program
  // relies on takes it for what it is.
  WriteFile(folder + "/empty", QByteArray());
  EXPECT_EQ(CheckDatabaseHeader(folder + "/empty").State, TFileState::Damaged);
  EXPECT_EQ(CheckDatabaseHeader(folder + "/empty").Detail, "the file is empty");
}

// SQLite's POSIX locks belong to the process: closing any descriptor of the file drops them, so a
// check that simply opened and closed the file would release this connection's lock.
TEST(DamagedFilesTest, TheHeaderCheckKeepsTheLocksOfTheProcesssOwnConnection)
{
  const QString file = MakeTempDir("locks") + "/collection.sqlite";
  ASSERT_EQ(RunProgram("sqlite3", {file, "CREATE TABLE t(x);"}), 0);
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // An open write transaction: another program may not start one.
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
  // The rival must be refused before the check too, or its refusal afterwards would prove nothing.
  ASSERT_NE(RunProgram("sqlite3", {file, "BEGIN IMMEDIATE; INSERT INTO t VALUES (2); COMMIT;"}), 0);
  EXPECT_EQ(CheckDatabaseHeader(file).State, TFileState::Sound);
  EXPECT_NE(RunProgram("sqlite3", {file, "BEGIN IMMEDIATE; INSERT INTO t VALUES (2); COMMIT;"}), 0)
      << "the check dropped the connection's lock";
  EXPECT_EQ(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(db);
  QByteArray rows;
  RunProgram("sqlite3", {file, "SELECT group_concat(x) FROM t;"}, &rows);
  // "1,2" here would mean that a refused rival had written after all.
  EXPECT_EQ(rows.trimmed(), "1");
}
