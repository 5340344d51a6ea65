#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/AdoSqliteFunctions.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <thread>

namespace {

TAdoConnectionInfo NewSqlite(const QString &name)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = QDir(lumora::test::MakeTempDir(name)).filePath(QStringLiteral("db.sqlite"));
  info.CreateIfMissing = true;
  return info;
}

// The connections of these tests use SQLite's blocks as the program's do, kept for reuse: set
// before the first test opens one.
class TSqliteBlocksAsTheProgramKeepsThem : public ::testing::Environment
{
public:
  void SetUp() override { AdoKeepSqliteBlocksForReuse(); }
};

[[maybe_unused]] ::testing::Environment *const g_sqliteBlocks =
    ::testing::AddGlobalTestEnvironment(new TSqliteBlocksAsTheProgramKeepsThem);

} // namespace

TEST(AdoSqlite, OpensLazilyWithWalAndForeignKeys)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("wal")));
  EXPECT_FALSE(connection.Connected());
  EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
  EXPECT_GT(connection.ExecuteScalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 0);
}

// Many short transactions, each scattering a few pages over an index, with the log folded back on
// a thread of its own: the log starts again from its beginning over and over (it never holds the
// whole run, which would make it larger than the database), and a second connection reads every row
// of a sound file, also after the writer has closed.
TEST(AdoSqlite, LogFoldedInBackgroundStartsAgainAndLosesNothing)
{
  const TAdoConnectionInfo info = NewSqlite(QStringLiteral("fold"));
  const QString log = info.FileName + QStringLiteral("-wal");
  constexpr int kCommits = 400;
  constexpr int kRows = 5;
  qint64 longest = 0;
  {
    TAdoConnection writer(info);
    writer.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
    writer.Execute(QStringLiteral("CREATE INDEX t_v ON t (v)"));
    ASSERT_TRUE(writer.FoldLogInBackground(40));
    const QString filler(300, QLatin1Char('x'));
    for (int commit = 0; commit < kCommits; ++commit) {
      writer.BeginTrans();
      for (int row = 0; row < kRows; ++row)
        writer.Execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"),
                       {QString::number((commit * kRows + row) * 7919 % 10007) + filler});
      writer.CommitTrans();
      longest = std::max(longest, QFileInfo(log).size());
    }
    TAdoConnection reader(info);
    EXPECT_EQ(reader.ExecuteScalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), kCommits * kRows);
    EXPECT_LT(longest, QFileInfo(info.FileName).size() + 1);
  }
  TAdoConnection reader(info);
  EXPECT_EQ(reader.ExecuteScalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  EXPECT_EQ(reader.ExecuteScalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), kCommits * kRows);
  // A file that keeps no log has nothing to fold.
  TAdoConnectionInfo memory;
  memory.Engine = TAdoEngine::SQLite;
  memory.FileName = QStringLiteral(":memory:");
  memory.CreateIfMissing = true;
  TAdoConnection inMemory(memory);
  EXPECT_FALSE(inMemory.FoldLogInBackground(40));
  EXPECT_EQ(inMemory.ExecuteScalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

// A statement run again and again is found by its text without a look at its characters: the
// same text still runs its own statement after the cache of statements was emptied, after the
// connection closed and opened again, and beside another text of the same characters or one made
// from it.
TEST(AdoSqlite, StatementRunAgainAfterTheCacheEmptiesAndAReopen)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("again")));
  connection.Execute(QStringLiteral("CREATE TABLE t (v INTEGER)"));
  const QString insert = QStringLiteral("INSERT INTO t (v) VALUES (?)");
  connection.Execute(insert, {1});
  connection.Execute(insert, {2});
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(connection.ExecuteScalar(QStringLiteral("SELECT %1").arg(i)).toInt(), i);
  connection.Execute(insert, {3});
  connection.Close();
  connection.Execute(insert, {4});
  QString changed = insert;
  changed.replace(QStringLiteral("?"), QStringLiteral("? + 100"));
  connection.Execute(changed, {5});
  connection.Execute(QString(insert.constData(), insert.size()), {6});
  connection.Execute(insert, {7});
  TAdoDataSet data(connection);
  data.Open(QStringLiteral("SELECT v FROM t ORDER BY rowid"));
  QList<int> values;
  for (; !data.Eof(); data.Next())
    values << data.Field(0).toInt();
  EXPECT_EQ(values, QList<int>({1, 2, 3, 4, 105, 6, 7}));
}

// The texts of a statement run once are read by SQLite where they were encoded, side by side:
// every one reads back as it was bound, in one row and alone, beside a text that SQLite copies (a
// lone surrogate, stored by SQLite's own conversion as it always was), also after a text of
// megabytes made the buffer grow and go again.
TEST(AdoSqlite, TextsBoundSideBySideReadBackAsBound)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("texts")));
  connection.Execute(QStringLiteral("CREATE TABLE t (n INTEGER, a TEXT, b TEXT, c TEXT, d TEXT, e TEXT)"));
  const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
  const QString huge(3 * 1024 * 1024, QChar(0x20AC));
  const QList<QStringList> rows = {
      {QString(), QStringLiteral("a"), QStringLiteral("\u00e9\u20ac\U0001F600"), lone, QStringLiteral("last")},
      {huge, QStringLiteral("after"), QString(), QStringLiteral("b"), QStringLiteral("c")},
      {QStringLiteral("short"), QStringLiteral("\u00fc"), QStringLiteral("z"), QStringLiteral(""), QStringLiteral("y")},
  };
  for (qsizetype n = 0; n < rows.size(); ++n) {
    QVariantList values{int(n)};
    for (const QString &text : rows[n])
      values << (text.isNull() ? QStringLiteral("") : text);
    connection.Execute(QStringLiteral("INSERT INTO t (n, a, b, c, d, e) VALUES (?, ?, ?, ?, ?, ?)"), values);
    for (const QString &text : rows[n]) {
      if (!text.isNull() && text != lone) {
        EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("SELECT ?"), {text}).toString(), text);
      }
    }
  }
  for (qsizetype n = 0; n < rows.size(); ++n)
    for (int column = 0; column < 5; ++column) {
      const QString stored =
          connection
              .ExecuteScalar(QStringLiteral("SELECT %1 FROM t WHERE n = ?").arg(QLatin1Char(char('a' + column))),
                             {int(n)})
              .toString();
      const QString &bound = rows[n][column];
      if (bound != lone) {
        EXPECT_EQ(stored, bound.isNull() ? QString() : bound) << n << " " << column;
      }
    }
}

TEST(AdoSqlite, MissingFileIsNotCreatedUnlessAsked)
{
  TAdoConnectionInfo info = NewSqlite(QStringLiteral("missing"));
  info.CreateIfMissing = false;
  TAdoConnection connection(info);
  EXPECT_THROW(connection.Open(), EAdoError);
  EXPECT_FALSE(QFile::exists(info.FileName));
}

TEST(AdoSqlite, UnicodeTextFunctions)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("unicode")));
  struct
  {
    const char *Sql;
    QVariantList Params;
    QVariant Expected;
  } cases[] = {
      {"SELECT lower(?)", {QStringLiteral("ÄÖÜ ÉÈ ABC")}, QStringLiteral("äöü éè abc")},
      {"SELECT upper(?)", {QStringLiteral("straße äb")}, QStringLiteral("STRASSE ÄB")},
      {"SELECT ? LIKE ?", {QStringLiteral("Björk Guðmundsdóttir"), QStringLiteral("BJÖRK%")}, 1},
      {"SELECT ? LIKE ?", {QStringLiteral("Motörhead"), QStringLiteral("mot_rhead")}, 1},
      {"SELECT ? LIKE ?", {QStringLiteral("Motörhead"), QStringLiteral("motor%")}, 0},
      {"SELECT ? LIKE ? ESCAPE '!'", {QStringLiteral("100% Hits"), QStringLiteral("100!%%")}, 1},
      {"SELECT ? LIKE ? ESCAPE '!'", {QStringLiteral("1000 Hits"), QStringLiteral("100!%%")}, 0},
      {"SELECT ? LIKE ?", {QStringLiteral("a[b]"), QStringLiteral("a[b]")}, 1},
      {"SELECT ? LIKE ?", {QStringLiteral("abc"), QStringLiteral("%b%c%")}, 1},
      // Letters beyond ASCII that fold into it, in the text or in the pattern.
      {"SELECT ? LIKE ?", {QStringLiteral("\u212Aelvin"), QStringLiteral("kel%")}, 1},
      {"SELECT ? LIKE ?", {QStringLiteral("KELVIN"), QStringLiteral("\u212Aelvin")}, 1},
      {"SELECT ? LIKE ? ESCAPE 'X'", {QStringLiteral("a_b"), QStringLiteral("ax_b")}, 1},
      {"SELECT ? LIKE ? ESCAPE 'X'", {QStringLiteral("acb"), QStringLiteral("ax_b")}, 0},
      // A pattern that changes from row to row is folded for each row.
      {"WITH t(v, p) AS (VALUES ('abc', 'a%'), ('xyz', 'a%'), ('xyz', 'X%'), ('Été', 'éT_')) "
       "SELECT count(*) FROM t WHERE v LIKE p",
       {},
       3},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(connection.ExecuteScalar(QString::fromUtf8(c.Sql), c.Params), c.Expected)
        << c.Sql << " " << c.Params.value(0).toString().toStdString();
  }
  EXPECT_TRUE(connection.ExecuteScalar(QStringLiteral("SELECT lower(NULL)")).isNull());
}

TEST(AdoSqlite, DateTimesAreDayNumbers)
{
  struct
  {
    QDateTime Moment;
    double Day;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
      {QDateTime(QDate(2007, 1, 1), QTime(6, 0)), 39083.25},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(c.Moment), c.Day);
    EXPECT_EQ(DayNumberToDateTime(c.Day), c.Moment);
  }
  TAdoConnection connection(NewSqlite(QStringLiteral("dates")));
  connection.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, d REAL)"));
  const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
  connection.Execute(QStringLiteral("INSERT INTO t (d) VALUES (?)"), {moment});
  EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("SELECT typeof(d) FROM t")).toString(), QStringLiteral("real"));
  TAdoDataSet data(connection);
  data.Open(QStringLiteral("SELECT d FROM t"));
  EXPECT_EQ(data.AsDateTime(QStringLiteral("d")), moment);
}

TEST(AdoSqlite, DataSetEditsAndInsertsByKey)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("dataset")));
  connection.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, n INT)"));
  TAdoDataSet data(connection);
  data.Open(QStringLiteral("SELECT id, name FROM t WHERE 0 = 1"));
  EXPECT_TRUE(data.Eof());
  data.SetUpdateTarget(QStringLiteral("t"), QStringLiteral("id"));
  data.Insert();
  data.SetField(QStringLiteral("name"), QStringLiteral("O'Brien; DROP TABLE t"));
  data.Post();
  const QVariant id = data.LastInsertKey();
  ASSERT_TRUE(id.isValid());

  data.Open(QStringLiteral("SELECT id, name, n FROM t WHERE id = ?"), {id});
  ASSERT_FALSE(data.Eof());
  EXPECT_EQ(data.AsString(QStringLiteral("NAME")), QStringLiteral("O'Brien; DROP TABLE t"));
  data.Edit();
  data.SetField(QStringLiteral("n"), 7);
  data.Post();
  EXPECT_EQ(data.FieldByName(QStringLiteral("n")).toInt(), 7);
  EXPECT_THROW(data.FieldByName(QStringLiteral("missing")), EAdoError);
  data.Close();
  EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("SELECT n FROM t WHERE id = ?"), {id}).toInt(), 7);
  // A dataset without an update target refuses changes.
  TAdoDataSet readOnly(connection);
  readOnly.Open(QStringLiteral("SELECT id FROM t"));
  EXPECT_THROW(readOnly.Edit(), EAdoError);
}

TEST(AdoSqlite, TransactionsRollBackUnlessCommitted)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("trans")));
  connection.Execute(QStringLiteral("CREATE TABLE t (x INT)"));
  {
    TAdoTransaction transaction(connection);
    connection.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
  }
  EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
  {
    TAdoTransaction transaction(connection);
    connection.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    transaction.Commit();
  }
  EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

// A statement run again comes from the connection's cache: it must bind the new values, see rows
// and columns that came since, leave no transaction or lock behind, survive a failure and a
// reconnection, and work while a dataset holds the same text open.
TEST(AdoSqlite, StatementsRunAgainStayRight)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("cache")));
  connection.Execute(QStringLiteral("CREATE TABLE t (x INT NOT NULL)"));
  const QString insert = QStringLiteral("INSERT INTO t (x) VALUES (?)");
  const QString sum = QStringLiteral("SELECT Sum(x) FROM t");
  const QString rows = QStringLiteral("SELECT * FROM t ORDER BY x");
  connection.Execute(insert, {1});
  connection.Execute(insert, {2});
  EXPECT_EQ(connection.ExecuteScalar(sum).toInt(), 3);
  connection.Execute(insert, {4});
  EXPECT_EQ(connection.ExecuteScalar(sum).toInt(), 7);

  EXPECT_THROW(connection.Execute(insert, {QVariant()}), EAdoError);
  connection.Execute(insert, {8});
  EXPECT_EQ(connection.ExecuteScalar(sum).toInt(), 15);

  {
    TAdoDataSet outer(connection);
    outer.Open(rows);
    TAdoDataSet inner(connection);
    inner.Open(rows);
    outer.Next();
    EXPECT_EQ(outer.Field(0).toInt(), 2);
    EXPECT_EQ(inner.Field(0).toInt(), 1);
  }

  // A scalar read of a many-row query must not keep the transaction from committing.
  connection.BeginTrans();
  connection.Execute(insert, {16});
  EXPECT_EQ(connection.ExecuteScalar(rows).toInt(), 1);
  EXPECT_NO_THROW(connection.CommitTrans());

  connection.Execute(QStringLiteral("ALTER TABLE t ADD COLUMN y INT"));
  TAdoDataSet data(connection);
  data.Open(rows);
  EXPECT_EQ(data.FieldCount(), 2);
  data.Close();

  connection.Close();
  EXPECT_EQ(connection.ExecuteScalar(sum).toInt(), 31);
  TAdoConnection other(connection.Info());
  EXPECT_EQ(other.ExecuteScalar(sum).toInt(), 31);
}

// Texts of one statement and of statements one after another keep their own bytes, whatever the
// length of the one bound before; a null text is NULL, an empty one is not, and a lone surrogate
// is stored as SQLite always stored it.
TEST(AdoSqlite, BoundTextsKeepTheirOwnBytes)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("texts")));
  connection.Execute(QStringLiteral("CREATE TABLE t (n INT, a TEXT, b TEXT)"));
  const QString insert = QStringLiteral("INSERT INTO t (n, a, b) VALUES (?, ?, ?)");
  const QString longText = QString(600000, QChar(0x00E9)) + QStringLiteral("end");
  const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
  const QList<std::pair<QVariant, QVariant>> rows = {
      {longText, QStringLiteral("short")},
      {QStringLiteral("\u041C\u0438\u0440 \u6771\u4EAC \U0001F3B5"), QString()},
      {QStringLiteral(""), QStringLiteral("x")},
      {lone, QStringLiteral("after the surrogate")},
  };
  for (qsizetype i = 0; i < rows.size(); ++i)
    connection.Execute(insert, {int(i), rows[i].first, rows[i].second});
  TAdoDataSet data(connection);
  data.Open(QStringLiteral("SELECT a, b, b IS NULL, length(a) FROM t ORDER BY n"));
  for (qsizetype i = 0; i < rows.size(); ++i, data.Next()) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(data.Eof());
    if (rows[i].first.toString() != lone) {
      EXPECT_EQ(data.Field(0).toString(), rows[i].first.toString());
    }
    EXPECT_EQ(data.Field(1).toString(), rows[i].second.toString());
    EXPECT_EQ(data.Field(2).toInt(), rows[i].second.toString().isNull() ? 1 : 0);
  }
}

// Values made ready on another thread are stored byte for byte as the same list given to the
// connection stores them: every kind a row holds, texts that SQLite converts itself, dates, and
// values that become NULL.
// The connection's NOCASE replaces SQLite's own: it must order every pair as that one does, or the
// indexes of a collection would be out of order for every other program that opens it.
TEST(AdoSqlite, NocaseOrdersEveryPairAsSqlitesOwn)
{
  sqlite3 *stock = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &stock), SQLITE_OK);
  sqlite3_stmt *compare = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(stock,
                               "SELECT CASE WHEN ?1 = ?2 COLLATE NOCASE THEN 0 WHEN ?1 < ?2 COLLATE NOCASE THEN -1 "
                               "ELSE 1 END",
                               -1, &compare, nullptr),
            SQLITE_OK);
  const auto expected = [&](const std::string &A, const std::string &B) {
    sqlite3_bind_text64(compare, 1, A.data(), A.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text64(compare, 2, B.data(), B.size(), SQLITE_STATIC, SQLITE_UTF8);
    EXPECT_EQ(sqlite3_step(compare), SQLITE_ROW);
    const int result = sqlite3_column_int(compare, 0);
    sqlite3_reset(compare);
    return result;
  };
  const auto sign = [](int Value) { return (Value > 0) - (Value < 0); };
  using namespace std::string_literals;
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"", ""},
      {"", "a"},
      {"abc", "ABC"},
      {"abc", "ABD"},
      {"/music/Folder 0001/", "/music/folder 0001/x"},
      {"/music/folder 0001/", "/music/folder 0002/"},
      {"12345678", "12345678"},
      {"12345678a", "12345678B"},
      {"[", "a"},
      {"`", "A"},
      {"@", "a"},
      {"Z", "_"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89"},
      {"a\0b"s, "a\0c"s},
      {"a\0"s, "a"},
      {"abcdefg\0hij"s, "abcdefg\0hik"s},
      {"abcdefg\0"s, "abcdefgh"},
      {"abcdefgh\0"s, "abcdefgh\0\0"s},
  };
  // Texts from a few letters, NULs and bytes of UTF-8, most pairs sharing a beginning, at lengths
  // about the eight-byte steps.
  std::mt19937 random(105);
  const std::string alphabet = "aAzZ@[`{/ \0\xc3\xa9\xff"s;
  const auto text = [&](int Size) {
    std::string made;
    for (int i = 0; i < Size; ++i)
      made += alphabet[random() % alphabet.size()];
    return made;
  };
  for (int i = 0; i < 4000; ++i) {
    const std::string common = text(int(random() % 40));
    std::string a = common + text(int(random() % 12));
    std::string b = random() % 3 == 0 ? a : common + text(int(random() % 12));
    if (random() % 2 == 0)
      std::transform(b.begin(), b.end(), b.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    pairs.emplace_back(std::move(a), std::move(b));
  }
  for (const auto &[a, b] : pairs) {
    EXPECT_EQ(sign(AdoNocaseCompare(int(a.size()), a.data(), int(b.size()), b.data())), expected(a, b))
        << QByteArray::fromStdString(a).toHex().constData() << " " << QByteArray::fromStdString(b).toHex().constData();
    EXPECT_EQ(sign(AdoNocaseCompare(int(b.size()), b.data(), int(a.size()), a.data())), expected(b, a));
  }
  sqlite3_finalize(compare);
  sqlite3_close(stock);

  // An index the connection writes is in the order SQLite itself checks.
  const TAdoConnectionInfo info = NewSqlite(QStringLiteral("nocase"));
  {
    TAdoConnection connection(info);
    connection.Execute(QStringLiteral("CREATE TABLE t (x TEXT COLLATE NOCASE)"));
    connection.Execute(QStringLiteral("CREATE INDEX t_x ON t (x)"));
    connection.BeginTrans();
    for (int i = 0; i < 3000; ++i)
      connection.Execute(QStringLiteral("INSERT INTO t (x) VALUES (?)"),
                         {QStringLiteral("/Music/Folder %1/%2 Track").arg(i % 97).arg(i % 2 ? "a" : "A")});
    connection.CommitTrans();
  }
  ASSERT_EQ(sqlite3_open(QFile::encodeName(info.FileName).constData(), &stock), SQLITE_OK);
  sqlite3_stmt *check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(stock, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(stock);
}

TEST(AdoSqlite, ValuesEncodedAheadAreStoredAsTheListStoresThem)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("encoded")));
  const QString lone = QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b");
  const QVariantList values = {
      QVariant(),
      QVariant(QMetaType::fromType<int>()),
      QString(),
      QStringLiteral(""),
      QStringLiteral("Mot\u00f6rhead \u6771\u4EAC \U0001F3B5"),
      lone,
      QString(5000, QChar(0x00E9)),
      7,
      -1,
      true,
      qint64(1) << 40,
      quint64(18446744073709551615ULL),
      1.5,
      0.0,
      QVariant(QMetaType::fromType<double>()),
      2.25f,
      QByteArray("\0x\xff", 3),
      QByteArray(),
      QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)),
      QDate(1999, 12, 31),
      QDateTime(),
      QStringList{QStringLiteral("x")},
      QVariant::fromValue(QUrl(QStringLiteral("http://a/b"))),
  };
  QStringList columns;
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) {
    columns << QStringLiteral("c%1").arg(i);
    marks << QStringLiteral("?");
  }
  connection.Execute(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(columns.join(u',')));
  const QString insert = QStringLiteral("INSERT INTO t (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));

  TAdoBoundValues bound;
  std::thread reader([&] { bound.Encode(TAdoEngine::SQLite, values); });
  reader.join();
  ASSERT_TRUE(bound.Holds(TAdoEngine::SQLite, values));
  EXPECT_FALSE(bound.Holds(TAdoEngine::MySQL, values));
  const qint64 fromList = connection.InsertAndGetKey(insert, values, QStringLiteral("t"));
  const qint64 encoded = connection.InsertEncodedAndGetKey(insert, bound, QStringLiteral("t"));
  EXPECT_EQ(encoded, fromList + 1);
  EXPECT_EQ(connection.LastInsertId().toLongLong(), encoded);
  // Bound twice: nothing of the first step is left in the statement.
  EXPECT_EQ(connection.InsertEncodedAndGetKey(insert, bound, QStringLiteral("t")), encoded + 1);
  for (qsizetype i = 0; i < values.size(); ++i) {
    const QString read = QStringLiteral("SELECT typeof(c%1) || ':' || hex(c%1) FROM t WHERE id = ?").arg(i);
    const QString expected = connection.ExecuteScalar(read, {fromList}).toString();
    EXPECT_EQ(connection.ExecuteScalar(read, {encoded}).toString(), expected) << i;
    EXPECT_EQ(connection.ExecuteScalar(read, {encoded + 1}).toString(), expected) << i;
  }
  // A list that changed after it was encoded is not the one encoded.
  QVariantList changed = values;
  changed[7] = 8;
  EXPECT_FALSE(bound.Holds(TAdoEngine::SQLite, changed));
}

TEST(AdoSqlite, DataSetRowsKeepTheirTypesAndOutliveNoConnection)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("rows")));
  connection.Execute(QStringLiteral("CREATE TABLE t (n INT, r REAL, s TEXT, b BLOB)"));
  connection.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"),
                     {7, 1.5, QStringLiteral("Motörhead"), QByteArray("\0x", 2)});
  connection.Execute(QStringLiteral("INSERT INTO t VALUES (NULL, NULL, NULL, NULL)"));
  TAdoDataSet data(connection);
  data.Open(QStringLiteral("SELECT n AS \"Count\", r, s, b FROM t ORDER BY n DESC"));
  EXPECT_EQ(data.FieldName(0), QStringLiteral("Count"));
  EXPECT_EQ(data.FieldByName(QStringLiteral("COUNT")).typeId(), QMetaType::LongLong);
  EXPECT_EQ(data.Field(1).typeId(), QMetaType::Double);
  EXPECT_EQ(data.Field(2), QVariant(QStringLiteral("Motörhead")));
  EXPECT_EQ(data.Field(3), QVariant(QByteArray("\0x", 2)));
  data.Next();
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(data.Field(i).isNull());
  data.Close();

  // Rows still open when the connection closes are gone, not read from a freed statement.
  data.Open(QStringLiteral("SELECT n FROM t"));
  connection.Close();
  EXPECT_THROW(data.Next(), EAdoError);
  data.Close();
  data.Open(QStringLiteral("SELECT Count(*) FROM t"));
  EXPECT_EQ(data.Field(0).toInt(), 2);
}

// A pass over some columns: those read are each row's own, the others null on every row, also
// after a change written through the dataset or a change of the columns read.
TEST(AdoSqlite, DataSetReadsOnlyTheColumnsAskedFor)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("columns")));
  connection.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b INT)"));
  connection.Execute(QStringLiteral("CREATE TABLE u (id INTEGER PRIMARY KEY, a TEXT)"));
  for (int i = 1; i <= 4; ++i) {
    connection.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {i, QStringLiteral("a%1").arg(i), i * 10});
    connection.Execute(QStringLiteral("INSERT INTO u VALUES (?, '')"), {i});
  }
  TAdoDataSet data(connection);
  data.SetColumnsToRead({0, 2});
  // (Another table: a table changed while its own rows are read may end the read.)
  data.SetUpdateTarget(QStringLiteral("u"), QStringLiteral("id"));
  data.Open(QStringLiteral("SELECT id, a, b FROM t ORDER BY id"));
  for (int i = 1; i <= 3; ++i, data.Next()) {
    ASSERT_FALSE(data.Eof());
    EXPECT_EQ(data.Field(0).toInt(), i);
    EXPECT_TRUE(data.Field(1).isNull()) << i;
    EXPECT_EQ(data.Field(2).toInt(), i * 10);
    if (i == 2) {
      data.Edit();
      data.SetField(QStringLiteral("a"), QStringLiteral("changed"));
      data.Post();
      EXPECT_EQ(data.Field(1).toString(), QStringLiteral("changed"));
    }
    if (i == 3)
      data.SetColumnsToRead({1});
  }
  ASSERT_FALSE(data.Eof());
  EXPECT_TRUE(data.Field(0).isNull());
  EXPECT_EQ(data.Field(1).toString(), QStringLiteral("a4"));
  EXPECT_TRUE(data.Field(2).isNull());
  data.Next();
  EXPECT_TRUE(data.Eof());
}

TEST(AdoSqlite, ErrorsCarryTheErrorCollection)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("errors")));
  try {
    connection.Execute(QStringLiteral("SELECT * FROM no_such_table"));
    FAIL() << "no error";
  } catch (const EAdoError &e) {
    ASSERT_EQ(e.Errors().size(), 1);
    EXPECT_EQ(e.Errors().at(0).Source, QStringLiteral("QSQLITE"));
    EXPECT_TRUE(e.Errors().at(0).Description.contains(QStringLiteral("no_such_table")));
    EXPECT_EQ(connection.Errors().size(), 1);
  }
}

TEST(AdoSqlite, ConnectionBelongsToItsThread)
{
  TAdoConnection connection(NewSqlite(QStringLiteral("thread")));
  connection.Open();
  bool refused = false;
  QThread *worker = QThread::create([&] {
    try {
      connection.Execute(QStringLiteral("SELECT 1"));
    } catch (const EAdoError &) {
      refused = true;
    }
    // A worker opens its own connection from the same description.
    TAdoConnection own(connection.Info());
    own.ExecuteScalar(QStringLiteral("SELECT 1"));
  });
  worker->start();
  worker->wait();
  delete worker;
  EXPECT_TRUE(refused);
}

TEST(AdoSqlite, FileWithoutOwnerWriteBitOpensReadOnly)
{
  const TAdoConnectionInfo info = NewSqlite(QStringLiteral("readonly"));
  {
    TAdoConnection connection(info);
    connection.Execute(QStringLiteral("CREATE TABLE t (x INT)"));
  }
  QFile::setPermissions(info.FileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  TAdoConnection connection(info);
  EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
  EXPECT_THROW(connection.Execute(QStringLiteral("INSERT INTO t VALUES (1)")), EAdoError);
}

TEST(AdoNames, IdentifiersAreCheckedAndQuoted)
{
  EXPECT_EQ(QuoteIdentifier(TAdoEngine::SqlServer, QStringLiteral("Lumora_2007")), QStringLiteral("[Lumora_2007]"));
  EXPECT_EQ(QuoteIdentifier(TAdoEngine::MySQL, QStringLiteral("lumora")), QStringLiteral("`lumora`"));
  EXPECT_EQ(QuoteIdentifier(TAdoEngine::PostgreSQL, QStringLiteral("lumora")), QStringLiteral("\"lumora\""));
  for (const char *bad : {"a'b", "x]; DROP DATABASE y; --", "", "a b", "a`b"})
    EXPECT_THROW(QuoteIdentifier(TAdoEngine::SqlServer, QString::fromUtf8(bad)), EAdoError) << bad;
}

TEST(AdoNames, OdbcValuesAreBraceQuotedAndPasswordsNeverDescribed)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SqlServer;
  info.HostName = QStringLiteral("db.example");
  info.DatabaseName = QStringLiteral("Lumora");
  info.UserName = QStringLiteral("sa");
  info.Password = QStringLiteral("pa;ss}DRIVER={Evil}");
  const QString text = BuildOdbcConnectionText(info);
  EXPECT_TRUE(text.contains(QStringLiteral("PWD={pa;ss}}DRIVER={Evil}}};"))) << text.toStdString();
  EXPECT_TRUE(
      text.startsWith(QStringLiteral("DRIVER={FreeTDS};SERVER={db.example};PORT=1433;DATABASE={Lumora};UID={sa};")));
  EXPECT_FALSE(info.Describe().contains(QStringLiteral("pa;ss")));
  EXPECT_EQ(OdbcQuote(QStringLiteral("a}b")), QStringLiteral("{a}}b}"));
}
