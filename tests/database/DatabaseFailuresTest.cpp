// What a statement's failure tells the user, on the real engines: a server that goes away and comes
// back (a MariaDB server of the test's own, stopped and started under open connections), a file
// locked by another program (sqlite3), a file damaged in its middle, a disk that is full (a small
// memory file system), and text beyond Latin-1 on a server whose default is latin1.

#include "database/ServerDatabaseSql.h"
#include "database/DatabaseEnvironment.h"
#include "database/schema/DBCreatorSql.h"
#include "platform/AdoDataSet.h"

#include "PrivateMariaDb.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <sys/mount.h>
#include <unistd.h>

using namespace lumora::test;

namespace {

// The words a user reads must never hold what the program sent the engine.
void expectNoStatement(const QString &Message)
{
  // The search respects case: "cannot update" in a sentence passes, while "UPDATE" fails. The "?"
  // catches a placeholder that slipped into the message.
  for (const char *word : {"SELECT", "INSERT", "UPDATE", "DELETE", "tblDetail WHERE", "?"})
    EXPECT_FALSE(Message.contains(QLatin1String(word))) << Message.toStdString();
}

// Observes the connection events for as long as it lives. The installed callback holds a pointer
// to this object, so the destructor puts an empty observer in its place. The lock covers both
// adding and taking, in case an event comes from another thread.
struct TRecordedEvents
{
  std::mutex Lock;
  QList<TAdoConnectionEvent> Events;
  TRecordedEvents()
  {
    InstallAdoConnectionObserver([this](const TAdoConnectionEvent &Event) {
      const std::lock_guard<std::mutex> lock(Lock);
      Events << Event;
    });
  }
  ~TRecordedEvents() { InstallAdoConnectionObserver({}); }
  // Hands over the events so far and leaves the list empty, so the next call returns just what
  // happened in between.
  QList<TAdoConnectionEvent> Take()
  {
    const std::lock_guard<std::mutex> lock(Lock);
    return std::exchange(Events, {});
  }
};

} // namespace

TEST(DatabaseFailuresTest, ALostServerIsReachedAgainOnceItAnswersAndIsNamedWhileItIsAway)
{
  TPrivateMariaDb server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  server.Sql("CREATE DATABASE lumora CHARACTER SET utf8mb4");
  server.Sql("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(200))", "lumora");
  // Created before the connections, so it sees their events from the start and is destroyed after
  // them.
  TRecordedEvents events;
  // Two copies of the program: each has its connection, open before the server goes.
  TAdoConnection first(server.Info("lumora"));
  TAdoConnection second(server.Info("lumora"));
  first.Execute("INSERT INTO t (name) VALUES (?)", {QStringLiteral("before")});
  EXPECT_EQ(second.ExecuteScalar("SELECT COUNT(*) FROM t").toInt(), 1);

  server.Stop();
  // Each kind of statement fails with the server's name and the reason, never its own text.
  const std::function<void(TAdoConnection &)> statements[] = {
      [](TAdoConnection &C) { C.ExecuteScalar("SELECT COUNT(*) FROM t WHERE id > ?", {0}); },
      [](TAdoConnection &C) { C.Execute("INSERT INTO t (name) VALUES (?)", {QStringLiteral("while away")}); },
      [](TAdoConnection &C) {
        TAdoDataSet rows(C);
        rows.Open("SELECT id, name FROM t");
      },
      [](TAdoConnection &C) { TAdoTransaction transaction(C); },
  };
  // Two connections with four statements each make eight failures. All eight must carry the full
  // message, though the observer is expected to hear of the loss once.
  for (TAdoConnection *connection : {&first, &second})
    for (const auto &statement : statements) {
      try {
        statement(*connection);
        // Records the failure and goes on with the remaining statements, so one run shows all that
        // behave wrongly.
        ADD_FAILURE() << "a statement ran without its server";
      } catch (const EAdoError &e) {
        EXPECT_EQ(e.Kind(), TAdoErrorKind::ConnectionLost) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(server.Socket()) && e.Message().contains("\"lumora\""))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("cannot be reached: ")) << e.Message().toStdString();
        expectNoStatement(e.Message());
      }
    }
  // Taking the events here also clears them, so the second Take below sees the return of the
  // server alone.
  const QList<TAdoConnectionEvent> away = events.Take();
  ASSERT_EQ(away.size(), 1) << "the program is told once that its server went away";
  EXPECT_TRUE(away.first().Lost);
  EXPECT_TRUE(away.first().Server.contains(server.Socket()));
  EXPECT_FALSE(away.first().Reason.isEmpty());

  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  // The next statement of each copy works, on the connection it had.
  first.Execute("INSERT INTO t (name) VALUES (?)", {QStringLiteral("after")});
  {
    // The start of the transaction is the first thing this connection sends after the restart, so
    // reconnecting has to work there and not just for plain statements.
    TAdoTransaction transaction(second);
    second.Execute("INSERT INTO t (name) VALUES (?)", {QStringLiteral("after, in a transaction")});
    transaction.Commit();
  }
  TAdoDataSet rows(first);
  rows.Open("SELECT name FROM t ORDER BY id");
  QStringList names;
  for (; !rows.Eof(); rows.Next())
    names << rows.AsString("name");
  // "before" shows that the data outlived the restart. "while away" must be missing: a failed
  // insert is reported and not kept to be sent later.
  EXPECT_EQ(names, QStringList({"before", "after", "after, in a transaction"}));
  const QList<TAdoConnectionEvent> back = events.Take();
  // Both connections came back, yet the return is told once, like the loss.
  ASSERT_EQ(back.size(), 1);
  EXPECT_FALSE(back.first().Lost);
}

TEST(DatabaseFailuresTest, ACollectionMadeOnALatin1ServerHoldsEveryTextAndAnOldOneRefusesItInWords)
{
  TPrivateMariaDb server(QStringLiteral("latin1"));
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  // Confirms the premise: on a server that already defaults to a wider character set the test
  // would pass without proving anything.
  ASSERT_EQ(server.Sql("SELECT @@character_set_server"), "latin1");
  // Cyrillic, Japanese and the Polish Ł lie outside latin1, and the emoji takes four bytes in
  // UTF-8, more than MySQL's three-byte utf8 can hold. "Café Müller" fits latin1 and must not
  // suffer from the wider set.
  const QStringList texts{QStringLiteral("Łódź Trio"), QStringLiteral("Кино"), QStringLiteral("東京事変"),
                          QStringLiteral("Party 🎉"), QStringLiteral("Café Müller")};
  {
    // Connects without naming a database, because "madehere" does not exist until the next
    // statement has run.
    TAdoConnection admin(server.Info(QString()));
    admin.Execute(ServerDatabaseSql::CreateDatabaseSql(TAdoEngine::MySQL, "madehere"));
  }
  TAdoConnection made(server.Info("madehere"));
  TDBCreatorSQL::CreateTables(dtMySQL, made);
  for (const QString &text : texts)
    made.Execute("INSERT INTO tblDetail (Title, Path, Filename) VALUES (?, ?, ?)", {text, "/m/", text + ".mp3"});
  TAdoDataSet rows(made);
  rows.Open("SELECT Title FROM tblDetail ORDER BY Detail_ID");
  QStringList read;
  for (; !rows.Eof(); rows.Next())
    read << rows.AsString("Title");
  EXPECT_EQ(read, texts);
  // The server's own client reads the same.
  EXPECT_EQ(server.Sql("SELECT Title FROM tblDetail ORDER BY Detail_ID", "madehere").split('\n'), texts);

  // A collection made as the program once made it keeps the server's latin1: such text is refused
  // with words, and the row stays as it was.
  server.Sql("CREATE DATABASE oldone");
  TAdoConnection old(server.Info("oldone"));
  TDBCreatorSQL::CreateTables(dtMySQL, old);
  old.Execute("INSERT INTO tblDetail (Title, Path, Filename) VALUES (?, ?, ?)", {"Cafe", "/m/", "a.mp3"});
  try {
    // Both Ł and 東 are missing from latin1, so the whole update has to be refused and not stored
    // with substitute characters.
    old.Execute("UPDATE tblDetail SET Title = ? WHERE Filename = ?", {QStringLiteral("Łódź 東"), "a.mp3"});
    ADD_FAILURE() << "latin1 took text beyond it";
  } catch (const EAdoError &e) {
    EXPECT_EQ(e.Kind(), TAdoErrorKind::TextNotStored) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("\"oldone\"") &&
                e.Message().contains("cannot store this text: its tables keep their texts in the character set "
                                     "latin1, which holds only Western European letters."))
        << e.Message().toStdString();
    expectNoStatement(e.Message());
  }
  // A lossy conversion would have left question marks in the title; the old text shows that
  // nothing was written.
  EXPECT_EQ(server.Sql("SELECT Title FROM tblDetail", "oldone"), "Cafe");
}

namespace {

// A collection file of a few hundred pages, all of it in the file itself.
QString makeFile(const QString &Folder)
{
  const QString file = Folder + "/collection.sqlite";
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = file;
  info.CreateIfMissing = true;
  {
    TAdoConnection c(info);
    c.Execute("CREATE TABLE tblDetail (Detail_ID INTEGER PRIMARY KEY, Title TEXT)");
    c.Execute("CREATE INDEX ix ON tblDetail (Title)");
    TAdoTransaction transaction(c);
    for (int i = 0; i < 3000; ++i)
      c.Execute("INSERT INTO tblDetail (Title) VALUES (?)", {QStringLiteral("A title of some length %1").arg(i)});
    transaction.Commit();
    // Rows may still sit in the write-ahead log beside the file. The checkpoint moves them into
    // the file and empties the log, so damage done to the file later really hits them. It comes
    // after the commit because it cannot run inside a transaction.
    c.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  return file;
}

// Waits 400 ms for a lock, so the case with a held file fails soon instead of stalling the test.
TAdoConnectionInfo fileInfo(const QString &File)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = File;
  info.BusyTimeoutMs = 400;
  return info;
}

} // namespace

TEST(DatabaseFailuresTest, AFileCollectionSaysWhenAnotherProgramHoldsItItIsDamagedOrItsDiskIsFull)
{
  {
    SCOPED_TRACE("held by another program");
    const QString file = makeFile(MakeTempDir("locked-collection"));
    QProcess holder;
    holder.start("sqlite3", {file});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("BEGIN EXCLUSIVE; DELETE FROM tblDetail WHERE Detail_ID = 1; SELECT 'held';\n");
    // The word 'held' is printed after the lock is taken and the row deleted, so once output
    // arrives the file is certainly locked.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    TAdoConnection c(fileInfo(file));
    try {
      c.Execute("DELETE FROM tblDetail WHERE Detail_ID = ?", {2});
      ADD_FAILURE() << "wrote past another program's lock";
    } catch (const EAdoError &e) {
      EXPECT_EQ(e.Kind(), TAdoErrorKind::Busy);
      EXPECT_TRUE(e.Message().contains(file) && e.Message().contains("in use by another program"))
          << e.Message().toStdString();
      expectNoStatement(e.Message());
    }
    holder.write("ROLLBACK;\n.quit\n");
    // The end of input lets sqlite3 finish, and waiting for that ensures that its rollback is done
    // before the rows are counted.
    holder.closeWriteChannel();
    holder.waitForFinished();
    // All 3000 rows count both ways: the holder's deletion of row 1 was rolled back, and the
    // refused deletion of row 2 left no trace.
    EXPECT_EQ(c.ExecuteScalar("SELECT COUNT(*) FROM tblDetail").toInt(), 3000) << "nothing half done";
  }
  {
    SCOPED_TRACE("damaged in its middle");
    const QString file = makeFile(MakeTempDir("damaged-collection"));
    QByteArray bytes = ReadFile(file);
    // The loop below overwrites the twenty pages from byte 40960 up to 122880, so the file has to
    // reach well beyond them. The first page, with the header, stays whole, and the file can still
    // be opened.
    ASSERT_GT(bytes.size(), 40 * 4096);
    for (int page = 10; page < 30; ++page)
      bytes.replace(page * 4096, 4096, QByteArray(4096, '\x5a'));
    QFile::remove(file);
    lumora::test::WriteFile(file, bytes);
    TAdoConnection c(fileInfo(file));
    try {
      // Between them the two statements go through the titles and then rewrite every row, so it
      // does not matter which one meets the damage first.
      c.ExecuteScalar("SELECT COUNT(*) FROM tblDetail WHERE Title LIKE ?", {"%9%"});
      c.Execute("UPDATE tblDetail SET Title = Title || ?", {"x"});
      ADD_FAILURE() << "the damage went unnoticed";
    } catch (const EAdoError &e) {
      EXPECT_EQ(e.Kind(), TAdoErrorKind::Damaged) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(file) && e.Message().contains("is damaged")) << e.Message().toStdString();
      expectNoStatement(e.Message());
    }
  }
  {
    SCOPED_TRACE("on a full disk");
    // A skip leaves the whole test function, so this case has to stay behind the other two.
    if (::getuid() != 0)
      GTEST_SKIP() << "a file system of a given size is mounted only by root";
    const QString mount = MakeTempDir("full-disk");
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mount).constData(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
    // Unmounts on every way out, including a failed assertion. The connection is declared later
    // and so closes first; MNT_DETACH lets the unmount succeed even if something still uses the
    // folder.
    struct TUnmount
    {
      QString Folder;
      ~TUnmount() { ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH); }
    } unmount{mount};
    const QString file = mount + "/collection.sqlite";
    TAdoConnectionInfo info = fileInfo(file);
    info.CreateIfMissing = true;
    TAdoConnection c(info);
    c.Execute("CREATE TABLE tblDetail (Detail_ID INTEGER PRIMARY KEY, Title TEXT)");
    try {
      // Ten thousand rows of 4000 characters come to about 40 MB against a disk of 1 MB, so the
      // insert fails after a few hundred rows at the latest.
      for (int i = 0; i < 10000; ++i)
        c.Execute("INSERT INTO tblDetail (Title) VALUES (?)", {QString(4000, QChar('a' + i % 26))});
      ADD_FAILURE() << "a megabyte held ten thousand rows of four kilobytes";
    } catch (const EAdoError &e) {
      EXPECT_EQ(e.Kind(), TAdoErrorKind::DiskFull) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(file) && e.Message().contains("is full")) << e.Message().toStdString();
      expectNoStatement(e.Message());
    }
  }
}
