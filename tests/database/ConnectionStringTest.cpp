/*
 * Checks how database settings become connection texts and connection fields, and how SQL text is
 * adapted to the database type. Types are plain numbers throughout: 1 is SQLite, 2 MS SQL, 3
 * MySQL. The text tests compare whole strings, so spacing and item order count as well. The
 * connection tests need no server; the last two tests use a temporary SQLite file, the first to
 * run escaped patterns for real and the other to show that a refused name never opens it.
 */
#include "database/DatabaseSqlHelpers.h"
#include "database/SQLServerToolsUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(DatabaseConnection, TypeNames)
{
  // Numbers outside 1 to 3 share one name, 0 and 4 included, although type 4 does have a
  // connection text further down.
  const struct
  {
    int Type;
    const char *Name;
  } cases[] = {{0, "Unknown Database Type"}, {1, "SQLite"}, {2, "MS SQL"}, {3, "MySQL"}, {4, "Unknown Database Type"},
               {9, "Unknown Database Type"}};
  for (const auto &c : cases)
    EXPECT_EQ(TDatabaseConnection::GetDatabaseTypeName(c.Type), QLatin1String(c.Name)) << c.Type;
  // Null settings are allowed and give 0, the unknown type; default settings give 1.
  EXPECT_EQ(TDatabaseConnection::ReadDatabaseType(nullptr), 0);
  TMemoryDatabaseSettings settings;
  EXPECT_EQ(TDatabaseConnection::ReadDatabaseType(&settings), 1);
}

// Fills the settings from each row and compares the finished text, including defaults and items
// that are left out.
TEST(DatabaseConnection, ConnectionTextsOfTheSettings)
{
  const struct
  {
    int Type;
    const char *Database, *Server, *User, *Password;
    // 0 stands for no port given, and the MySQL text then has 3306.
    int Port;
    // Argument is a database file named by the caller. When it is not empty it wins over the
    // recent database from the settings; with both empty the Data Source stays empty.
    const char *Recent, *Argument;
    // An unknown type such as 7 gives an empty text.
    const char *Expected;
  } cases[] = {
      {1, "", "", "", "", 0, "/data/lib.sqlite", "",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/lib.sqlite;Persist Security Info=False"},
      {1, "", "", "", "", 0, "/data/lib.sqlite", "/other.sqlite",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/other.sqlite;Persist Security Info=False"},
      {1, "", "", "", "", 0, "", "", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=;Persist Security Info=False"},
      // An empty user name gives the integrated login even when a password is stored.
      {2, "Lumora", "srv", "", "secret", 0, "", "",
       "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=Lumora; Data "
       "Source=srv"},
      {2, "Lumora", "srv", "sa", "", 0, "", "",
       "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Initial Catalog=Lumora; Data Source=srv"},
      {2, "Lumora", "srv", "sa", "pw", 0, "", "",
       "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=Lumora; Data Source=srv"},
      {3, "lumora", "db", "u", "", 0, "", "",
       "Provider=MSDASQL.1;DRIVER={MySQL ODBC 3.51 Driver}; SERVER=db; DATABASE=lumora; USER=u; PORT=3306; OPTION=35;"},
      {3, "lumora", "db", "u", "pw", 3307, "", "",
       "Provider=MSDASQL.1;DRIVER={MySQL ODBC 3.51 Driver}; SERVER=db; DATABASE=lumora; USER=u; PASSWORD=pw; "
       "PORT=3307; OPTION=35;"},
      {7, "x", "y", "z", "w", 0, "", "", ""},
  };
  for (const auto &c : cases) {
    // Fresh settings per case, so no field carries over from the row before.
    TMemoryDatabaseSettings s;
    s.DatabaseType = c.Type;
    s.DatabaseName = QLatin1String(c.Database);
    s.ServerName = QLatin1String(c.Server);
    s.UserName = QLatin1String(c.User);
    s.Password = QLatin1String(c.Password);
    s.Port = c.Port;
    s.RecentDatabase = QLatin1String(c.Recent);
    EXPECT_EQ(TDatabaseConnection::GetConnectionString(s, QLatin1String(c.Argument)), QLatin1String(c.Expected))
        << c.Expected;
  }
}

// Here server, user and password are passed as arguments instead of being read from the settings,
// and the last flag blanks the password.
TEST(DatabaseConnection, ExplicitConnectionTextsAndHiddenPasswords)
{
  TMemoryDatabaseSettings s;
  // The PostgreSQL login has fields of its own, apart from UserName and Password.
  s.PostgreSQLUserName = QStringLiteral("lumora");
  s.PostgreSQLPassword = QStringLiteral("pg");
  // No catalog item at all for an empty database name.
  EXPECT_EQ(
      TDatabaseConnection::BuildConnectionString(s, 2, {}, {}, QStringLiteral("srv"), QStringLiteral("sa"), {}, 0),
      QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Data Source=srv"));
  // The gaps differ from the text built from the settings above: two spaces before USER and none
  // before PASSWORD.
  EXPECT_EQ(TDatabaseConnection::BuildConnectionString(s, 3, {}, QStringLiteral("lumora"), QStringLiteral("db"),
                                                       QStringLiteral("u"), QStringLiteral("pw"), 0),
            QStringLiteral("Provider=MSDASQL.1;DRIVER={MySQL ODBC 3.51 Driver}; SERVER=db; DATABASE=lumora;  "
                           "USER=u;PASSWORD=pw; PORT=3306; OPTION=35;"));
  // Hiding keeps the PASSWORD item but empties it, and an empty database name drops the DATABASE
  // item altogether.
  EXPECT_EQ(
      TDatabaseConnection::BuildConnectionString(s, 3, {}, {}, QStringLiteral("db"), QStringLiteral("u"),
                                                 QStringLiteral("pw"), 0, true),
      QStringLiteral(
          "Provider=MSDASQL.1;DRIVER={MySQL ODBC 3.51 Driver}; SERVER=db;  USER=u;PASSWORD=; PORT=3306; OPTION=35;"));
  // For type 4 the database argument is passed over for a fixed name, and the login comes from the
  // PostgreSQL fields.
  const QString pg = TDatabaseConnection::BuildConnectionString(s, 4, {}, QStringLiteral("ignored"),
                                                                QStringLiteral("ignored"), {}, {}, 0);
  EXPECT_TRUE(pg.contains(QStringLiteral("DATABASE=lumorastudio; USER=lumora; PASSWORD=pg;"))) << pg.toStdString();
  // An empty user argument must not bring in a default account.
  EXPECT_FALSE(pg.contains(QStringLiteral("root")));
  EXPECT_EQ(TDatabaseConnection::GetJetEngineConnectionString(QStringLiteral("a.mdb")),
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Engine Type=5"));
  s.DatabaseType = 2;
  s.UserName = QStringLiteral("sa");
  // A semicolon separates the items of a connection text. Hiding must blank the whole password,
  // not just the part up to the semicolon, or "secret" would remain.
  s.Password = QStringLiteral("top;secret");
  EXPECT_FALSE(TDatabaseConnection::GetConnectionString(s, {}, true).contains(QStringLiteral("secret")));
}

// The fields are copied one by one and never parsed out of a connection text, so characters with a
// meaning there do no harm.
TEST(DatabaseConnection, ConnectionsAreMadeFromTheFields)
{
  TMemoryDatabaseSettings s;
  s.DatabaseType = 3;
  s.DatabaseName = QStringLiteral("lumora");
  // A socket path in place of a host name is handed on unchanged.
  s.ServerName = QStringLiteral("/run/mysqld/mysqld.sock");
  s.UserName = QStringLiteral("u");
  // In a text this would split into a password and a DRIVER item; as a field it arrives whole.
  s.Password = QStringLiteral("p;DRIVER={x}");
  const TAdoConnectionInfo info = TDatabaseConnection::GetConnectionInfo(s, {});
  EXPECT_EQ(info.Engine, TAdoEngine::MySQL);
  EXPECT_EQ(info.HostName, s.ServerName);
  EXPECT_EQ(info.Password, s.Password);
  s.DatabaseType = 1;
  s.RecentDatabase = QStringLiteral("/x/y.sqlite");
  EXPECT_EQ(TDatabaseConnection::GetConnectionInfo(s, {}).FileName, s.RecentDatabase);
  // The same precedence as in the connection texts: a file passed in wins over the recent one.
  EXPECT_EQ(TDatabaseConnection::GetConnectionInfo(s, QStringLiteral("/z.sqlite")).FileName,
            QStringLiteral("/z.sqlite"));
}

TEST(DatabaseSqlHelpers, SelectTopAndLikePatterns)
{
  // Types 1 and 3 turn TOP n into a LIMIT n at the end, ahead of a closing semicolon; type 2 keeps
  // its TOP. Keywords match in any case, and TOP must be a whole word, so TOPIC is left alone.
  const struct
  {
    int Type;
    const char *In, *Out;
  } tops[] = {
      {3, "SELECT TOP 10 artist FROM tblDetail ORDER BY artist",
       "SELECT artist FROM tblDetail ORDER BY artist LIMIT 10"},
      {1, "select distinct top 5 genre from tblDetail;", "SELECT DISTINCT genre from tblDetail LIMIT 5;"},
      {2, "SELECT TOP 10 artist FROM tblDetail", "SELECT TOP 10 artist FROM tblDetail"},
      {3, "SELECT TOPIC FROM t", "SELECT TOPIC FROM t"},
      {3, "UPDATE t SET x = 1", "UPDATE t SET x = 1"},
  };
  for (const auto &c : tops)
    EXPECT_EQ(AdaptSelectTop(c.Type, QLatin1String(c.In)), QLatin1String(c.Out)) << c.In;
  // In SQL Server an opening bracket starts a character set, so it is wrapped as [[] to mean
  // itself. The percent sign stays a wildcard in this helper.
  EXPECT_EQ(EscapeLikePattern(2, QStringLiteral("[Live]%")), QStringLiteral("[[]Live]%"));
  EXPECT_EQ(EscapeLikePattern(1, QStringLiteral("[Live]%")), QStringLiteral("[Live]%"));
  // One backslash becomes two for MySQL when the flag is set. The same text stays as it is without
  // the flag or for SQLite.
  EXPECT_EQ(EscapeBackslashes(3, QStringLiteral("C:\\M"), true), QStringLiteral("C:\\\\M"));
  EXPECT_EQ(EscapeBackslashes(3, QStringLiteral("C:\\M"), false), QStringLiteral("C:\\M"));
  EXPECT_EQ(EscapeBackslashes(1, QStringLiteral("C:\\M"), true), QStringLiteral("C:\\M"));
  EXPECT_EQ(AdaptSelectTop(3, QStringLiteral("select distinct top 5 a, b FROM t")),
            QStringLiteral("SELECT DISTINCT a, b FROM t LIMIT 5"));
  // With the last flag false, one backslash becomes four.
  EXPECT_EQ(EscapeBackslashes(3, QStringLiteral("C:\\a"), true, false), QStringLiteral("C:\\\\\\\\a"));
  // The escape character is the exclamation mark, which therefore has to be doubled itself. A
  // closing bracket needs no escape.
  EXPECT_EQ(EscapeLikeLiteral(QStringLiteral("[a]_!")), QStringLiteral("![a]!_!!"));

  // The escaped text, bound as a LIKE pattern, matches itself literally and nothing else.
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = lumora::test::MakeTempDir("like") + "/t.sqlite";
  info.CreateIfMissing = true;
  TAdoConnection db(info);
  db.Execute("CREATE TABLE t (v TEXT)");
  // Three pairs of a match and a near miss. Unescaped, "100%" would also find "100 pure" and "a_b"
  // would also find "axb".
  for (const char *v : {"100% pure", "100 pure", "a_b", "axb", "it's [x]!", "it's x!"})
    db.Execute("INSERT INTO t VALUES (?)", {QString::fromLatin1(v)});
  for (const char *needle : {"100%", "a_b", "'s [x]!"}) {
    // The outer percent signs are added after escaping, so they remain wildcards. The needle
    // ending in an exclamation mark would otherwise turn the closing one into a literal.
    const QString pattern = '%' + EscapeLikeLiteral(QString::fromLatin1(needle)) + '%';
    // SQLite's LIKE has no escape character unless the query names one, hence the added clause.
    // The pattern is bound, so the apostrophe needs no doubling.
    const QVariant count =
        db.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE v LIKE ?") + kLikeEscapeClause, {pattern});
    EXPECT_EQ(count.toInt(), 1) << needle;
  }
}

TEST(DatabaseSqlHelpers, TheDatabaseNameIsNeverSplicedUnchecked)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = lumora::test::MakeTempDir("rcs") + "/t.sqlite";
  info.CreateIfMissing = true;
  TAdoConnection db(info);
  // Created before the call under test, so that it is there to record the message.
  TScriptedMessageBoxService answers;
  // The bracket would end a quoted SQL Server name, and the rest would run as a statement of its
  // own.
  EnableReadCommittedSnapshot(db, QStringLiteral("x] SET OFFLINE; --"));
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_FALSE(db.Connected());            // refused before anything reached the database
  EXPECT_FALSE(IsSQLServer2000(db, true)); // not SQL Server: no query
  // Still not connected, so the version question was answered from the engine type alone.
  EXPECT_FALSE(db.Connected());
}
