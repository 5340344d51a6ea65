/*
 * Provides the ground the query tests stand on: a loaded language, a fixed date and a collection
 * of known tracks. A global test environment loads the language and replaces the clock before the
 * first test runs. TQueryCollection then creates a new database for each object, fills it with the
 * fixture tracks and returns the ids a condition selects. On a MySQL server it also drops that
 * database when it is destroyed.
 */
#include "QueryTestSupport.h"

#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "viewkit/query/QueryFieldClassesUnit.h"
#include "ui/translation/LanguageManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

// The static flag makes repeated calls harmless. It is set before the load, so an attempt that
// throws is not repeated.
void LoadNativeLanguage()
{
  static bool loaded = false;
  if (loaded)
    return;
  loaded = true;
  TLumoraTranslationEngine::GetInstance().LoadTranslation(
      TLanguageManager::GetNativeLanguageFile(lumora::test::SourceDir() + "/resources"), QString());
}

namespace {

// Loads the language before the first test touches the shared catalogue, and fixes the clock.
class TQueryEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    LoadNativeLanguage();
    // Clock() gives access to the function that date conditions ask for the current day. Replacing
    // it keeps relative dates in step with the fixture; it is not restored, so it holds for the
    // whole run.
    TDateQueryField::Clock() = [] { return FixtureToday(); };
  }
};

// The registration happens while statics are initialised, before the tests start. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new TQueryEnvironment);

// Counts back from the fixed day, at half past the hour: at(3, 19) is 12 March 2023, 19:30.
QDateTime at(int DaysBack, int Hour) { return QDateTime(FixtureToday().addDays(-DaysBack), QTime(Hour, 30)); }

} // namespace

QDate FixtureToday() { return QDate(2023, 3, 15); } // a Wednesday

// The values sit on edges. "a_b" and "axb" differ only if the underscore is taken literally, and
// the same goes for "100%" and "1000 Miles" with the percent sign. Track 1 has exactly 5 × 1024³
// bytes and track 6 one byte less. Track 5 has no rating while track 6 has a rating of 0. Changing
// a value can shift the ids that tests expect.
QList<TFixtureTrack> FixtureTracks()
{
  const QVariant none;
  return {
      {1, "Miles Davis", "So What", "Kind of Blue", "Jazz", 255, 1, 1, 5368709120LL, 545, 1, at(400, 10), at(3, 19),
       "So what, he said"},
      {2, "O'Brien", "O'Brien [live]", "[live]", "Rock", 153, 0, 2, 4000000, 200, 0, at(100, 9), at(10, 8), "[live]"},
      {3, "a\\b", "a\\b", "X", "Jazz", 204, 5, 3, 6000000, 130, 1, at(0, 12), at(0, 20), ""},
      {4, "Tests", "100%", "X", "Pop", 102, -1, 0, 1024, 270, 0, at(30, 7), at(200, 23), ""},
      {5, "Tests", "1000 Miles", "X", none, none, 7, 4, 2048, 119, 0, at(30, 7), none, ""},
      {6, "Tests", "a_b", "Kind of Blue", "Jazz", 0, 2, -1, 5368709119LL, 271, 0, at(5, 18), at(4, 22), ""},
      {7, "Tests", "axb", "Intro", "Jazz", 25, 3, 1, 10, 120, 1, at(5, 18), at(6, 18), ""},
      {8, "Tests", "'); DROP TABLE tblDetail; --", "X", "Rock", 51, 4, 1, 10, 60, 0, at(2, 1), at(2, 1), ""},
  };
}

// Without the socket variable the MySQL case returns early and FConnection stays null. Available()
// is then false, and the other methods must not be called.
TQueryCollection::TQueryCollection(TAdoEngine Engine)
{
  TAdoConnectionInfo info;
  info.Engine = Engine;
  if (Engine == TAdoEngine::MySQL) {
    info.HostName = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
    if (info.HostName.isEmpty())
      return;
    info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
    static int counter = 0;
    // The process id keeps parallel test programs apart, and the counter separates collections
    // within one program.
    FServerDatabase = QStringLiteral("lumora_query_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // Copied before a database name is set, so this connection can create the database and later
    // drop it.
    FServer = info;
    TAdoConnection server(FServer);
    server.Execute(
        QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(FServerDatabase));
    info.DatabaseName = FServerDatabase;
    FConnection = std::make_unique<TAdoConnection>(info);
    // 3 is also the database type that Dialect() reports for MySQL.
    TDBCreatorSQL::CreateTables(3, *FConnection);
  } else {
    static int counter = 0;
    info.FileName = QDir(lumora::test::MakeTempDir(QStringLiteral("collection%1").arg(++counter)))
                        .filePath(QStringLiteral("collection.sqlite"));
    CreateNewDatabase(info.FileName);
    FConnection = std::make_unique<TAdoConnection>(info);
  }
  for (const TFixtureTrack &t : FixtureTracks()) {
    // A missing value is bound as a null of the column's type instead of an untyped one. ItemType
    // is the id modulo 2, so odd ids get 1 and even ids 0.
    FConnection->Execute(
        QStringLiteral(
            "INSERT INTO tblDetail (Detail_ID, artist, title, album, genre, rating, current_track, total_cds, "
            "filesize, songlength, vbr_cbr, AddedDate, LastPlayed, ItemType) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {t.Id, t.Artist, t.Title, t.Album, t.Genre.isNull() ? QVariant(QMetaType::fromType<QString>()) : t.Genre,
         t.Rating.isNull() ? QVariant(QMetaType::fromType<int>()) : t.Rating, t.CurrentTrack, t.TotalCDs, t.FileSize,
         t.SongLength, t.VbrCbr, t.AddedDate,
         t.LastPlayed.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : t.LastPlayed, t.Id % 2});
    // Lyrics and history rows are written only where there is something to store, so some tracks
    // have no partner in the joins of Select.
    if (!t.Lyrics.isEmpty())
      FConnection->Execute(QStringLiteral("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (?, ?)"), {t.Id, t.Lyrics});
    if (!t.LastPlayed.isNull())
      FConnection->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
                           {t.Id, t.LastPlayed});
  }
}

TQueryCollection::~TQueryCollection()
{
  // The name is empty for SQLite and when there was no server, so there is nothing to drop.
  if (FServerDatabase.isEmpty())
    return;
  // The collection's own connection is closed before its database is dropped through a separate
  // one.
  FConnection.reset();
  // An exception leaving a destructor would end the program, so a failed clean-up is ignored and
  // may leave the database behind.
  try {
    TAdoConnection server(FServer);
    server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FServerDatabase));
  } catch (...) {}
}

TQueryDialect TQueryCollection::Dialect() const
{
  TQueryDialect dialect;
  dialect.DatabaseType = FConnection->Engine() == TAdoEngine::MySQL ? 3 : 1;
  // The driver belongs to the collection's connection, so the dialect must not be used after the
  // collection is gone.
  dialect.Driver = FConnection->Database().driver();
  return dialect;
}

// Condition must not be empty, as it directly follows WHERE. The left joins keep tracks without
// lyrics or history, and DISTINCT reduces several joined rows to one id. The alias tblSubtracks is
// joined on the same id, so a sub-track condition is tested against the track itself.
QList<int> TQueryCollection::Select(const QString &Condition) const
{
  QSqlQuery query(FConnection->Database());
  const QString sql =
      QStringLiteral(
          "SELECT DISTINCT tblDetail.Detail_ID FROM ((tblDetail LEFT JOIN tblLyrics ON tblLyrics.Detail_ID = "
          "tblDetail.Detail_ID) LEFT JOIN tblHistory ON tblHistory.Detail_ID = tblDetail.Detail_ID) "
          "LEFT JOIN tblDetail tblSubtracks ON tblSubtracks.Detail_ID = tblDetail.Detail_ID WHERE ") +
      Condition + QStringLiteral(" ORDER BY tblDetail.Detail_ID");
  // A failed statement is reported with its SQL but does not stop the test; the loop below then
  // finds no rows and the list stays empty.
  if (!query.exec(sql))
    ADD_FAILURE() << "the statement failed: " << sql.toStdString() << "\n" << query.lastError().text().toStdString();
  QList<int> ids;
  while (query.next())
    ids << query.value(0).toInt();
  return ids;
}

QStringList TQueryCollection::Tables() const { return FConnection->GetTableNames(); }
