/*
 * Takes a collection through its schema versions by matching the stored version against the start
 * of each step, running that step and then writing its end version, so an interrupted chain
 * resumes at the first unfinished step. UpgradeDatabase drives it: version steps, then later
 * indexes, then the deletion of albums without tracks. RunStep makes the smaller changes itself
 * and hands the larger ones to step objects, which work through the module's statement helper.
 * File databases pass through without any version step and get only the indexes and the deletion.
 */
#include "database/schema/UpgradeDataModule.h"

#include "core/journal/LoggerUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/UpgradeGenreStyles.h"
#include "database/schema/UpgradeSteps13To22.h"
#include "database/schema/UpgradeSteps26To29.h"
#include "database/schema/UpgradeSteps2To11.h"
#include "platform/AdoDataSet.h"

#include <QFile>

#include <exception>
#include <memory>

namespace {

// Bounds the version functions and the upgrade loop. Each number up to it needs its case in
// RunStep, because the default there does nothing and the loop would still write the next version.
constexpr int kStepCount = 30;

} // namespace

// ---- free functions ---------------------------------------------------------------------------

QString UpgradeStepFromVersion(int Step)
{
  // Step 1 starts at 2.0 and step 30 at 2.29; a number outside the range gives a null string.
  if (Step < 1 || Step > kStepCount)
    return {};
  return QStringLiteral("2.%1").arg(Step - 1);
}

QString UpgradeStepToVersion(int Step)
{
  if (Step < 1 || Step > kStepCount)
    return {};
  return QStringLiteral("2.%1").arg(Step);
}

int UpgradeStepFrom(const QString &Version)
{
  // The match is exact: "2.29" gives 30, while "2.30" gives 0 because no step starts there.
  for (int step = 1; step <= kStepCount; ++step)
    if (UpgradeStepFromVersion(step) == Version)
      return step;
  return 0;
}

bool IsSchemaVersionAccepted(const QString &Version)
{
  // Characters decide, not numbers: "2.29" is refused at its third character and "2.3" as a
  // shorter prefix, while "2.31" passes.
  return QString::compare(Version, QStringLiteral("2.30"), Qt::CaseSensitive) >= 0;
}

// ---- TUpgradeDataModule -----------------------------------------------------------------------

TUpgradeDataModule::TUpgradeDataModule(TAdoConnection &Connection, int DatabaseType, TUpgradeContext Context)
    : FConnection(Connection), FDatabaseType(DatabaseType), FContext(std::move(Context)),
      FSql(Connection, DatabaseType, FContext.IndexesAfterUpgrade),
      FSteps2To11(std::make_unique<TUpgradeSteps2To11>(FSql, FContext, FRun)),
      FSteps13To22(std::make_unique<TUpgradeSteps13To22>(FSql, FContext, FRun)),
      FSteps26To29(std::make_unique<TUpgradeSteps26To29>(FSql))
{}

bool TUpgradeDataModule::UpgradeDatabase(TAdoConnection &Connection, int DatabaseType, const TUpgradeContext &Context,
                                         QString *LastError)
{
  TUpgradeDataModule module(Connection, DatabaseType, Context);
  const bool ok = module.RunUpgradeSteps();
  // The deletion runs whether or not the steps succeeded, and its failure changes neither the
  // result nor LastError.
  try {
    module.DeleteUnmatchedRecords();
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("UDM.DeleteUnmatchedRecords: ") + QString::fromUtf8(e.what()), llError);
  }
  // Written on success too, when it is empty, so the caller's string never keeps an older message.
  if (LastError != nullptr)
    *LastError = module.LastError();
  return ok;
}

void TUpgradeDataModule::FillGenreStyles(TAdoConnection &Connection, int DatabaseType)
{
  TUpgradeGenreStyles styles(Connection, DatabaseType);
  // One transaction for the thousand rows, unless the caller runs one already.
  std::unique_ptr<TAdoTransaction> transaction;
  if (!Connection.InTransaction())
    transaction = std::make_unique<TAdoTransaction>(Connection);
  // The styles have to be in the table before genres can be linked to them.
  styles.ImportDefaultGenreStyles();
  styles.LinkGenresToStyles();
  // Inside a caller's transaction nothing is committed here, so the rows stand or fall with the
  // caller's work.
  if (transaction)
    transaction->Commit();
}

// Defined here, where the step classes are complete: the header only declares them, and a
// unique_ptr cannot delete an incomplete type.
TUpgradeDataModule::~TUpgradeDataModule() = default;

QString TUpgradeDataModule::ReadVersion()
{
  TAdoDataSet data(FConnection);
  data.Open(QStringLiteral("SELECT version FROM tblVersion"));
  // A table without a row gives a null string, which is the start of no step.
  return data.Eof() ? QString() : data.Field(0).toString();
}

void TUpgradeDataModule::WriteVersion(const QString &Version)
{
  // The table holds one row.
  FSql.Exec(QStringLiteral("UPDATE tblVersion SET version = ?"), {Version});
}

void TUpgradeDataModule::DeleteUnmatchedRecords()
{
  QString sql;
  TSQLHelperManager::GetDeleteEmptyAlbumsSQL(FDatabaseType, sql);
  if (!sql.isEmpty())
    FSql.Exec(sql);
}

void TUpgradeDataModule::BackupDatabaseFile()
{
  if (FDatabaseType != dtFile) {
    LogMessage(QStringLiteral("Upgrading a server database: no file copy is made; back the database up on the server."),
               llWarning);
    return;
  }
  if (FContext.DatabaseFile.isEmpty() || !QFile::exists(FContext.DatabaseFile))
    return;
  // For col.sqlite the copy is written to col.sqlite~.part and renamed to col.sqlite~ only when
  // complete, so a failed copy leaves the previous backup in place.
  const QString target = FContext.DatabaseFile + QStringLiteral("~");
  const QString part = target + QStringLiteral(".part");
  // QFile::copy and QFile::rename both refuse an existing destination, hence the removal before
  // each.
  QFile::remove(part);
  if (QFile::copy(FContext.DatabaseFile, part)) {
    QFile::remove(target);
    QFile::rename(part, target);
  }
}

bool TUpgradeDataModule::RunUpgradeSteps()
{
  FLastError.clear();
  // The version steps alone decide the result; AddLaterIndexes logs its failures and returns
  // nothing.
  const bool ok = RunVersionSteps();
  if (ok)
    AddLaterIndexes();
  return ok;
}

QList<TUpgradeDataModule::TNewIndex> TUpgradeDataModule::CurrentNamedIndexes()
{
  QList<TNewIndex> indexes;
  for (const TIndexDef &index : TDBCreatorSQL::NamedIndexes())
    indexes.append({QLatin1String(index.Name), QLatin1String(index.Table), QLatin1String(index.Column)});
  return indexes;
}

void TUpgradeDataModule::AddMissingIndexes(const QStringList &Tables)
{
  QList<TNewIndex> indexes;
  // Table names are matched without regard to case. Unlike AddLaterIndexes, this does not test
  // which indexes exist but passes every definition of the listed tables on to CreateIndexes.
  for (const TNewIndex &index : CurrentNamedIndexes())
    if (Tables.contains(index.Table, Qt::CaseInsensitive))
      indexes.append(index);
  FSql.CreateIndexes(indexes);
}

void TUpgradeDataModule::AddLaterIndexes()
{
  try {
    // RunVersionSteps also reports success for an older file database that it left unchanged, so
    // the version is checked again; such a file gets no indexes here.
    if (ReadVersion() != QLatin1String(kCurrentSchemaVersion))
      return;
    // On MySQL an upgrade may have left the indexes of some tables to its caller: those that one
    // interrupted before it made them are made here.
    QList<TNewIndex> indexes;
    if (FDatabaseType == dtMySQL) {
      indexes = CurrentNamedIndexes();
    } else {
      for (const TIndexDef &index : TDBCreatorSQL::LaterNamedIndexes())
        indexes.append({QLatin1String(index.Name), QLatin1String(index.Table), QLatin1String(index.Column)});
      if (FDatabaseType == dtFile)
        for (const TIndexDef &index : TDBCreatorSQL::FileIndexes())
          indexes.append({QLatin1String(index.Name), QLatin1String(index.Table), QLatin1String(index.Column)});
    }
    QList<TNewIndex> missing;
    // Tables named in IndexesAfterUpgrade are passed over, since their indexes are due from
    // AddMissingIndexes. The as_const keeps the loop from detaching the implicitly shared list.
    for (const TNewIndex &index : std::as_const(indexes))
      if (!FSql.IndexLeftToCaller(index.Table) && !FSql.HasIndex(index.Table, index.Name))
        missing.append(index);
    // Returning here also keeps the splash text unchanged on an ordinary start with nothing to
    // add.
    if (missing.isEmpty())
      return;
    // A large history takes a moment to index.
    if (FContext.SetSplashStatus)
      FContext.SetSplashStatus(QStringLiteral("Upgrading Database"));
    FSql.CreateIndexes(missing);
  } catch (const std::exception &e) {
    // The collection works without them, only some pages take longer.
    const auto *ado = dynamic_cast<const EAdoError *>(&e);
    LogMessage(QStringLiteral("Adding the later indexes: ") +
                   (ado != nullptr ? ado->Message() : QString::fromUtf8(e.what())),
               llWarning);
  }
}

bool TUpgradeDataModule::RunVersionSteps()
{
  try {
    if (ReadVersion() == QLatin1String(kCurrentSchemaVersion))
      return true;
    if (FDatabaseType == dtFile) {
      // File databases are made at the current version; older files are converted by the database manager.
      return true;
    }
    if (FContext.SetSplashStatus)
      FContext.SetSplashStatus(QStringLiteral("Upgrading Database"));
    BackupDatabaseFile();
    // Taken once, before the loop moves the version on, so that steps can ask GoesOnTo about the
    // whole run. From "2.10" it is 11: GoesOnTo(12) is true, GoesOnTo(5) false.
    FRun.FirstStep = UpgradeStepFrom(ReadVersion());
    for (int step = 1; step <= kStepCount; ++step) {
      // The version is read afresh on each pass, which chains the steps: from "2.28" the first 28
      // are skipped, step 29 writes "2.29", and step 30 then matches that.
      if (ReadVersion() != UpgradeStepFromVersion(step))
        continue;
      if (FContext.SetSplashStatus)
        FContext.SetSplashStatus(QStringLiteral("-Version ") + UpgradeStepToVersion(step));
      // MySQL commits implicitly at most DDL statements, so a transaction could not take back a
      // half-done step there; it relies on steps that can be repeated.
      const bool transactional = FDatabaseType == dtSQLServer || FDatabaseType == dtPostgreSQL;
      if (transactional) {
        // The step's changes and its version are committed together, so neither can be stored
        // without the other.
        TAdoTransaction transaction(FConnection);
        RunStep(step);
        WriteVersion(UpgradeStepToVersion(step));
        transaction.Commit();
      } else {
        RunStep(step);
        // Reached only when the step raised nothing. After a failure the old version remains and
        // the next run repeats the whole step.
        WriteVersion(UpgradeStepToVersion(step));
      }
    }
    return true;
  } catch (const std::exception &e) {
    QString version;
    // The version is wanted only for the log line. Reading it can fail as well, for instance on a
    // lost connection, and that must not hide the first error.
    try {
      version = ReadVersion();
    } catch (...) {}
    const auto *ado = dynamic_cast<const EAdoError *>(&e);
    FLastError = ado != nullptr ? ado->Message() : QString::fromUtf8(e.what());
    LogMessage(QStringLiteral("Upgrade exception: ") + FLastError + QStringLiteral(" Cls: ") +
                   (ado != nullptr ? QStringLiteral("EAdoError") : QStringLiteral("Exception")) +
                   QStringLiteral(" DBVersion: ") + version,
               llError);
    // Steps finished before the failing one keep their written versions, so a later run goes on
    // from there.
    return false;
  }
}

// ---- the steps --------------------------------------------------------------------------------

void TUpgradeDataModule::RunStep(int Step)
{
  // Case N leads from 2.(N-1) to 2.N and leaves writing the version to the caller. A number
  // without a case changes nothing.
  switch (Step) {
  case 1:
    // 38 characters hold a GUID in braces: 32 digits, 4 hyphens and 2 braces.
    FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("album_guid"), QStringLiteral("VARCHAR(38) NULL"));
    break;
  // The step objects use the same FSql and thus the same connection, so their changes fall inside
  // the transaction the caller opened, if there is one.
  case 2: FSteps2To11->Step2(); break;
  case 3: FSteps2To11->Step3(); break;
  case 4:
    // The text comes from the class that also creates new databases, so changing this table's
    // definition there changes what this step makes.
    FSql.CreateTable(QStringLiteral("tblAlbumReview"),
                     TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblAlbumReview")));
    break;
  case 5:
    // Keys are added only when absent, so one of this name with other rules would stay as it is;
    // dropping it first makes sure the cascading rules apply.
    FSql.DropForeignKey(QStringLiteral("tblAlbumReview"), QStringLiteral("FK_tblAlbums_tblAlbumReview"));
    FSql.AddForeignKey(
        QStringLiteral("tblAlbumReview"), QStringLiteral("FK_tblAlbums_tblAlbumReview"),
        QStringLiteral("FOREIGN KEY (album_id) REFERENCES tblAlbums (album_id) ON UPDATE CASCADE ON DELETE CASCADE"));
    break;
  case 6: FSteps2To11->Step6(); break;
  case 7: FSteps2To11->Step7(); break;
  case 8:
    // NULL and the empty string both count as unset; a sort order that holds text is kept.
    FSql.Exec(QStringLiteral(
        "UPDATE tblAlbums SET AlbumSortOrder = AlbumName WHERE (AlbumSortOrder IS NULL) or (AlbumSortOrder = '')"));
    FSql.Exec(QStringLiteral("UPDATE tblAlbums SET ArtistSortOrder = AlbumArtist WHERE (ArtistSortOrder IS NULL) or "
                             "(ArtistSortOrder = '')"));
    break;
  case 9: FSteps2To11->Step9(); break;
  case 10: FSteps2To11->Step10(); break;
  case 11: FSteps2To11->Step11(); break;
  case 12: {
    // Artists and albums come first because the tracks afterwards take their sort orders from
    // them.
    FSql.Exec(QStringLiteral(
        "UPDATE tblArtists SET ArtistSortOrder = ArtistName WHERE ArtistSortOrder = '' OR ArtistSortOrder IS NULL;"));
    FSql.Exec(QStringLiteral(
        "UPDATE tblAlbums SET AlbumSortOrder = AlbumName WHERE AlbumSortOrder = '' OR AlbumSortOrder IS NULL;"));
    // The left joins keep tracks without an album or artist row, so their titles are still
    // handled. A track titled Blue with an empty TitleSortOrder and no album gets "Blue" there,
    // while its albumsortorder keeps its value.
    if (FDatabaseType == dtMySQL) {
      // One pass over the tracks for their three sort orders: on this engine every rewrite of a
      // large track table costs seconds, most of it for rows that grow.
      FSql.Exec(QStringLiteral(
          "UPDATE tblDetail LEFT JOIN tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID LEFT JOIN tblArtists ON "
          "tblArtists.Artist_ID = tblDetail.Artist_ID SET "
          "tblDetail.TitleSortOrder = CASE WHEN tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL THEN "
          "tblDetail.Title ELSE tblDetail.TitleSortOrder END, "
          "tblDetail.albumsortorder = CASE WHEN tblAlbums.Album_ID IS NOT NULL AND (tblDetail.albumsortorder = '' OR "
          "tblDetail.albumsortorder IS NULL) THEN tblAlbums.AlbumSortOrder ELSE tblDetail.albumsortorder END, "
          "tblDetail.artistsortorder = CASE WHEN tblArtists.Artist_ID IS NOT NULL AND (tblDetail.artistsortorder = '' "
          "OR "
          "tblDetail.artistsortorder IS NULL) THEN tblArtists.ArtistSortOrder ELSE tblDetail.artistsortorder END "
          "WHERE tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL OR tblDetail.albumsortorder = '' OR "
          "tblDetail.albumsortorder IS NULL OR tblDetail.artistsortorder = '' OR tblDetail.artistsortorder IS NULL"));
      break;
    }
    // The other engines fill titles here and take the album and artist statements from the helper,
    // in the wording for their database type.
    FSql.Exec(QStringLiteral(
        "UPDATE tblDetail SET TitleSortOrder = Title WHERE TitleSortOrder = '' OR TitleSortOrder IS NULL;"));
    QString sql;
    TSQLHelperManager::GetFillAlbumSortOrderSQL(FDatabaseType, sql);
    FSql.Exec(sql);
    sql.clear();
    TSQLHelperManager::GetFillArtistSortOrderSQL(FDatabaseType, sql);
    FSql.Exec(sql);
    break;
  }
  case 13: FSteps13To22->Step13(); break;
  case 14:
    FSql.CreateTable(QStringLiteral("tmp"), TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tmp")));
    // NULL means no rating here; unlike 0 it is left out of SQL averages and matches no numeric
    // comparison.
    FSql.Exec(QStringLiteral("UPDATE tblAlbums SET AvgRating = NULL WHERE AvgRating = 0"));
    break;
  case 15:
    FSql.AddColumn(QStringLiteral("tblArtists"), QStringLiteral("HasPicture"), QStringLiteral("TINYINT NULL"));
    FSql.AddColumn(QStringLiteral("tblArtists"), QStringLiteral("HasBiography"), QStringLiteral("TINYINT NULL"));
    // Only 1 is ever written by this step: artists without a picture or biography keep NULL, not
    // 0, so a query for them has to test for NULL.
    FSql.Exec(QStringLiteral("UPDATE tblArtists SET HasPicture = 1 WHERE ArtistPicture IS NOT NULL"));
    FSql.Exec(QStringLiteral("UPDATE tblArtists SET HasBiography = 1 WHERE Biography IS NOT NULL"));
    break;
  case 16:
    FSql.AddColumn(QStringLiteral("tblPlaylists"), QStringLiteral("folder_id"), QStringLiteral("INT NULL"));
    // The first placeholder takes the engine's key type, the second the table engine. MySQL
    // enforces foreign keys on InnoDB tables but ignores them on MyISAM ones.
    FSql.CreateTable(
        QStringLiteral("tblPlaylistFolders"),
        QStringLiteral(
            "CREATE TABLE tblPlaylistFolders (  folder_id %1 NOT NULL PRIMARY KEY,   folder_name VARCHAR(128) NOT "
            "NULL,   folder_parent_id INT NULL )%2")
            .arg(FSql.KeyType(), FDatabaseType == dtMySQL ? QStringLiteral(" ENGINE=InnoDB") : QString()));
    // Needs both the new column and the new table. With no delete rule given, a folder cannot be
    // deleted while playlists still refer to it.
    FSql.AddForeignKey(QStringLiteral("tblPlaylists"), QStringLiteral("FK_tblPlaylists_tblPlaylistsFolder"),
                       QStringLiteral("FOREIGN KEY (folder_id) REFERENCES tblPlaylistFolders (folder_id) "));
    break;
  case 17: FSteps13To22->Step17(); break;
  case 18: FSteps13To22->Step18(); break;
  case 19: FSteps13To22->Step19(); break;
  case 20: FSteps13To22->Step20(); break;
  case 21: FSteps13To22->Step21(); break;
  case 22: FSteps13To22->Step22(); break;
  case 23: FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("Obscure"), QStringLiteral("INT NULL")); break;
  case 24:
    // Both columns start out NULL; step 25 fills the one in tblArtist_x_Detail.
    FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("AlbumArtistSortOrder"),
                   QStringLiteral("VARCHAR(128) NULL"));
    FSql.AddColumn(QStringLiteral("tblArtist_x_Detail"), QStringLiteral("ArtistSortOrder"),
                   QStringLiteral("VARCHAR(128) NULL"));
    break;
  case 25:
    // Only tracks with exactly one artist are copied, since a track's single sort order cannot be
    // split among several links. STRAIGHT_JOIN makes MySQL read tblDetail before the links.
    if (FDatabaseType == dtMySQL)
      FSql.ExecOverKeyRanges(
          QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"),
          // The tracks of the range first: a statement that went through all links would wait for the
          // links another range locked.
          QStringLiteral(
              "UPDATE tblDetail STRAIGHT_JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
              "SET tblArtist_x_Detail.ArtistSortOrder = tblDetail.artistsortorder WHERE "
              "(((tblDetail.TotalArtists)=1)) AND %1"));
    else
      FSql.JoinUpdate(
          QStringLiteral("tblArtist_x_Detail"),
          QStringLiteral(
              "tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID"),
          QStringLiteral("SET tblArtist_x_Detail.ArtistSortOrder = tblDetail.artistsortorder"),
          QStringLiteral("WHERE (((tblDetail.TotalArtists)=1))"));
    // Has to run second: it covers the links of tracks with several artists, each from its own
    // artist text, and also single-artist links that were just given an empty sort order.
    FSql.Exec(QStringLiteral("UPDATE tblArtist_x_Detail SET ArtistSortOrder = artist WHERE (ArtistSortOrder = '') OR "
                             "(ArtistSortOrder IS NULL);"));
    break;
  case 26: FSteps26To29->Step26(); break;
  case 27: FSteps26To29->Step27(); break;
  case 28: FSteps26To29->Step28(); break;
  case 29: FSteps26To29->Step29(); break;
  case 30:
    // Existing tracks keep NULL in both columns, which stays distinct from a gain of 0.
    FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("track_gain"), QStringLiteral("float NULL"));
    FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("album_gain"), QStringLiteral("float NULL"));
    break;
  default: break;
  }
}
