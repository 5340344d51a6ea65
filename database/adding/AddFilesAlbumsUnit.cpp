// The album phases of the adding job: new rows get their albums (inside the chunk's first
// transaction), albums get folder or tag pictures (inside the second).
//
// Folder and album names come from the file system and the tags: every statement takes them as
// bound values.

#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/AddFilesThumbnails.h"

#include "core/journal/LoggerUnit.h"
#include "database/FolderSql.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"
#include "database/SQLHelperManagerUnit.h"
#include "platform/AdoDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// The rows still without album: the new ones. Without statistics the file database would walk them
// by the parent index, which holds every track as NULL; the unary plus leaves it the album index.
QString WithoutAlbumCondition(int DatabaseType)
{
  return DatabaseType == dtFile ? QStringLiteral("+tblDetail.Parent_Detail_ID IS NULL AND tblDetail.Album_ID IS NULL")
                                : QStringLiteral("tblDetail.Parent_Detail_ID IS NULL AND tblDetail.Album_ID IS NULL");
}
const QString kFolderAndNameJoin = QStringLiteral("tblDetail INNER JOIN tblAlbums ON (tblAlbums.AlbumPath = "
                                                  "tblDetail.path) AND (tblDetail.album = tblAlbums.AlbumName)");

// The words that mark a front cover in a picture's name, the joined "artist - album" first.
bool NamesFrontCover(const QString &LowerName, const QString &LowerArtistAlbum)
{
  static const QString words[] = {QStringLiteral("front"), QStringLiteral("f-"), QStringLiteral("cover"),
                                  QStringLiteral("_a")};
  if (LowerName.contains(LowerArtistAlbum))
    return true;
  for (const QString &w : words)
    if (LowerName.contains(w))
      return true;
  return false;
}

QString FolderOf(const QString &File) { return ManagementSql::SplitFileName(File).first; }

} // namespace

QString TAddFilesManager::AlbumNameFromPath(const QString &Path)
{
  const QString folder = FolderSql::StoredFolder(Path);
  const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
  const QString last = folder.mid(slash + 1);
  const bool disc = (last.size() == 3 && last.startsWith(QLatin1String("CD"), Qt::CaseInsensitive)) ||
                    (last.size() >= 4 && last.startsWith(QLatin1String("CD "), Qt::CaseInsensitive));
  if (!disc || slash <= 0)
    return last;
  const QString parent = folder.left(slash);
  return parent.mid(parent.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(" - ") + last;
}

QString TAddFilesManager::CommonAlbumPath(const QString &P, const QString &Q)
{
  if (P.compare(Q, Qt::CaseInsensitive) == 0 || !IsSameFolderExceptNumber(P, Q))
    return P;
  const qsizetype slash = P.lastIndexOf(QLatin1Char('/'));
  if (slash <= 0 || P.size() - slash - 1 > 10)
    return P;
  return P.left(slash);
}

void TAddFilesManager::AddAlbumsFrom(const QString &Sql)
{
  TAdoDataSet data(*FConnection);
  data.Open(Sql);
  for (; !data.Eof(); data.Next()) {
    TAddedAlbum album;
    album.AlbumId = data.Field(0).toInt();
    album.AlbumName = data.Field(1).toString();
    album.AlbumPath = data.Field(2).toString();
    album.AlbumArtist = data.Field(3).toString();
    FAddedAlbums.push_back(album);
  }
}

void TAddFilesManager::AssignAlbumsByFolderAndName()
{
  // Made once a job: every chunk runs it twice.
  if (FAssignAlbumsSql.isEmpty())
    TSQLHelperManager::GetUpdateJoinSQL(
        FDatabaseType, QStringLiteral("tblDetail"), QStringLiteral("WHERE ") + WithoutAlbumCondition(FDatabaseType),
        QStringLiteral("SET tblDetail.Album_ID = tblAlbums.Album_ID"), kFolderAndNameJoin, FAssignAlbumsSql);
  FConnection->Execute(FAssignAlbumsSql);
}

// Rows of a disc folder join the album that a numbered sibling folder already holds. Each row
// takes one album, however many tracks and albums of the same name there are.
void TAddFilesManager::JoinNumberedSiblingAlbums()
{
  TAdoDataSet data(*FConnection);
  data.Open(QStringLiteral(
                "SELECT DISTINCT tblDetail.Detail_ID, tblDetail.path, tblAlbums.Album_ID, tblAlbums.AlbumName, "
                "tblDetail_1.path, tblAlbums.AlbumArtist, tblAlbums.AlbumPath FROM (tblDetail INNER JOIN tblAlbums "
                "ON tblDetail.album = tblAlbums.AlbumName) INNER JOIN tblDetail AS tblDetail_1 ON "
                "tblAlbums.Album_ID = tblDetail_1.Album_ID WHERE ") +
            WithoutAlbumCondition(FDatabaseType) + QStringLiteral(" ORDER BY tblDetail.Detail_ID, tblAlbums.Album_ID"));
  QSet<int> assigned;
  QSet<int> albums;
  QList<std::pair<int, int>> updates;
  for (; !data.Eof(); data.Next()) {
    const int detailId = data.Field(0).toInt();
    if (assigned.contains(detailId) || !IsSameFolderExceptNumber(data.Field(1).toString(), data.Field(4).toString()))
      continue;
    assigned.insert(detailId);
    const int albumId = data.Field(2).toInt();
    updates.append({albumId, detailId});
    if (albums.contains(albumId))
      continue;
    albums.insert(albumId);
    TAddedAlbum album;
    album.AlbumId = albumId;
    album.AlbumName = data.Field(3).toString();
    album.AlbumPath = data.Field(6).toString();
    album.AlbumArtist = data.Field(5).toString();
    FAddedAlbums.push_back(album);
  }
  data.Close();
  for (const auto &[albumId, detailId] : updates)
    FConnection->Execute(QStringLiteral("UPDATE tblDetail SET Album_ID = ? WHERE Detail_ID = ?"), {albumId, detailId});
}

void TAddFilesManager::NameAlbumsFromFolders()
{
  QList<std::pair<int, QString>> names;
  {
    TAdoDataSet data(*FConnection);
    data.Open(QStringLiteral("SELECT Album_ID, AlbumPath FROM tblAlbums WHERE AlbumName = '' AND TotalItems = -1"));
    for (; !data.Eof(); data.Next())
      names.append({data.Field(0).toInt(), AlbumNameFromPath(data.Field(1).toString())});
  }
  for (const auto &[id, name] : names)
    FConnection->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = ? WHERE Album_ID = ?"), {name, id});
}

void TAddFilesManager::MergeNumberedAlbums()
{
  struct TRow
  {
    int Id;
    QString Name;
    QString Path;
  };
  QList<TRow> rows;
  {
    TAdoDataSet data(*FConnection);
    data.Open(
        QStringLiteral(
            "SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPath FROM (SELECT tblAlbums.AlbumName, "
            "Count(tblAlbums.Album_ID) AS CountOfAlbum_ID FROM tblAlbums WHERE tblAlbums.AlbumName <> '' AND "
            "tblAlbums.TotalItems = -1") +
        AlbumScope() + QStringLiteral(" GROUP BY ") + ScopedGroupColumn(QStringLiteral("tblAlbums.AlbumName")) +
        QStringLiteral(" HAVING Count(tblAlbums.Album_ID) > 1) AS tbl1 INNER JOIN "
                       "tblAlbums ON tbl1.AlbumName = tblAlbums.AlbumName "
                       "ORDER BY tblAlbums.AlbumName, tblAlbums.AlbumPath"));
    for (; !data.Eof(); data.Next())
      rows.append({data.Field(0).toInt(), data.Field(1).toString(), data.Field(2).toString()});
  }
  int previousId = -1;
  QString previousName;
  QString previousPath;
  for (TRow &row : rows) {
    if (previousId != -1 && row.Name == previousName && IsSameFolderExceptNumber(row.Path, previousPath)) {
      FConnection->Execute(QStringLiteral("UPDATE tblDetail SET Album_ID = ? WHERE Album_ID = ?"),
                           {previousId, row.Id});
      row.Id = previousId;
      FConnection->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPath = ? WHERE Album_ID = ?"),
                           {CommonAlbumPath(row.Path, previousPath), row.Id});
    }
    previousId = row.Id;
    previousName = row.Name;
    previousPath = row.Path;
  }
}

QString TAddFilesManager::AlbumScope() const
{
  if (FAllAlbums)
    return QString();
  QString scope = QStringLiteral(" AND (tblAlbums.Album_ID > %1").arg(FAlbumsBefore);
  if (!FPendingAlbums.isEmpty()) {
    QStringList ids;
    for (const qint64 id : FPendingAlbums)
      ids << QString::number(id);
    scope += QStringLiteral(" OR tblAlbums.Album_ID IN (%1)").arg(ids.join(QLatin1Char(',')));
  }
  return scope + QLatin1Char(')');
}

// A chunk's scope names a few albums by their keys; grouping by an indexed column would make the
// file database walk that column's index, and with it every album row, instead. The unary plus
// keeps the column's collation.
QString TAddFilesManager::ScopedGroupColumn(const QString &Column) const
{
  return !FAllAlbums && FDatabaseType == dtFile ? QLatin1Char('+') + Column : Column;
}

void TAddFilesManager::DeleteEmptyAlbums()
{
  if (FAllAlbums) {
    QString sql;
    TSQLHelperManager::GetDeleteEmptyAlbumsSQL(FDatabaseType, sql);
    FConnection->Execute(sql);
    return;
  }
  QList<qint64> empty;
  {
    TAdoDataSet data(*FConnection);
    data.Open(
        QStringLiteral("SELECT tblAlbums.Album_ID FROM tblAlbums WHERE tblAlbums.Downloaded = 0") + AlbumScope() +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.album_id = tblAlbums.album_id)"));
    for (; !data.Eof(); data.Next())
      empty << data.Field(0).toLongLong();
  }
  for (const qint64 id : empty)
    FConnection->Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID = ?"), {id});
}

// Albums whose summary failed keep their mark: the next chunk takes them up again.
void TAddFilesManager::NotePendingAlbums()
{
  try {
    const QList<QVariant> ids = ManagementSql::Values(
        *FConnection, QStringLiteral("SELECT tblAlbums.Album_ID FROM tblAlbums WHERE TotalItems = -1") + AlbumScope());
    FPendingAlbums.clear();
    for (const QVariant &id : ids)
      FPendingAlbums << id.toLongLong();
  } catch (const std::exception &e) {
    // Without the list the next chunk looks at every album again.
    FAllAlbums = true;
    Fail(QStringLiteral("Err: AlbumSummary: ") + ManagementSql::ExceptionMessage(e));
  }
}

void TAddFilesManager::AttachTagPictures()
{
  if (FTagPictures.empty())
    return;
  for (TAddedAlbum &album : FAddedAlbums) {
    if (Stopped())
      return;
    for (const TAddedAlbum &tag : FTagPictures)
      if (tag.TagAlbum.compare(album.AlbumName, Qt::CaseInsensitive) == 0 &&
          FolderSql::StoredFolder(tag.AlbumPath) == FolderSql::StoredFolder(album.AlbumPath)) {
        album.PictureFile = tag.PictureFile;
        album.PictureFromTag = true;
        break;
      }
  }
}

void TAddFilesManager::HandleAlbums()
{
  FProgress.Phase = TAddFilesProgress::phAlbums;
  FProgress.Position = 0;
  ReportProgress();
  TAdoConnection &c = *FConnection;

  AddAlbumsFrom(QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPath, "
                               "tblAlbums.AlbumArtist FROM ") +
                kFolderAndNameJoin + QStringLiteral(" WHERE ") + WithoutAlbumCondition(FDatabaseType));
  if (!FAddedAlbums.empty())
    AssignAlbumsByFolderAndName();

  JoinNumberedSiblingAlbums();

  // One album per (album name, folder): the artist of its tracks, or "Various Artists". The new
  // rows are grouped once; the albums of one artist take their keys first, each kind in the order
  // of the groups.
  static const QString insert = QStringLiteral(
      "INSERT INTO tblAlbums (AlbumName, AlbumPath, TotalItems, AlbumArtist) SELECT tbl1.album, tbl1.path, -1, CASE "
      "WHEN Count(tbl1.artist) = 1 THEN Max(tbl1.artist) ELSE 'Various Artists' END FROM (SELECT tblDetail.album, "
      "tblDetail.path, tblDetail.artist FROM tblDetail WHERE tblDetail.album IS NOT NULL AND tblDetail.path IS NOT "
      "NULL AND %1 GROUP BY tblDetail.album, tblDetail.path, tblDetail.artist) AS tbl1 GROUP BY tbl1.album, tbl1.path "
      "HAVING Count(tbl1.artist) > 0 ORDER BY CASE WHEN Count(tbl1.artist) = 1 THEN 0 ELSE 1 END, tbl1.album, "
      "tbl1.path");
  FAlbumsBefore = c.ExecuteScalar(QStringLiteral("SELECT Max(Album_ID) FROM tblAlbums")).toLongLong();
  c.Execute(insert.arg(WithoutAlbumCondition(FDatabaseType)));
  AssignAlbumsByFolderAndName();

  // A stop does not cut these short: they are statements on the rows of the chunk, which go in
  // with them, and an album left without its name or merged half would stay so.
  NameAlbumsFromFolders();
  MergeNumberedAlbums();
  DeleteEmptyAlbums();
  AddAlbumsFrom(
      QStringLiteral("SELECT Album_ID, AlbumName, AlbumPath, AlbumArtist FROM tblAlbums WHERE TotalItems = -1") +
      AlbumScope());
  AttachTagPictures();
}

// Folders come from one file system, whose names are case-sensitive: they compare exactly, and
// "around the folder" means at or below it, or above it, by whole path components.
void TAddFilesManager::MatchFolderPictures()
{
  FProgress.Phase = TAddFilesProgress::phMatchingPictures;
  FProgress.MaxPosition = 2 * static_cast<int>(FAddedAlbums.size());
  FProgress.Position = 0;
  // Rows entered in a grid have no folder to take pictures from.
  if (FAddedAlbums.empty() || FPictureFiles.isEmpty() || IsGridMode())
    return;
  QStringList folders;
  for (const QString &picture : std::as_const(FPictureFiles))
    folders << FolderOf(picture);

  for (TAddedAlbum &album : FAddedAlbums) {
    if (Stopped())
      return;
    ++FProgress.Position;
    ReportProgress();
    if (!album.PictureFile.isEmpty())
      continue;
    const QString path = FolderSql::StoredFolder(album.AlbumPath);
    const QString joined = QStringLiteral("%1 - %2").arg(album.AlbumArtist, album.AlbumName).toLower();
    QString first;
    for (qsizetype i = 0; i < FPictureFiles.size(); ++i) {
      if (folders.at(i) != path)
        continue;
      const QString &picture = FPictureFiles.at(i);
      if (first.isEmpty())
        first = picture;
      if (NamesFrontCover(QFileInfo(picture).fileName().toLower(), joined)) {
        album.PictureFile = picture;
        break;
      }
    }
    if (album.PictureFile.isEmpty())
      album.PictureFile = first;
  }

  QSet<QString> used;
  for (const TAddedAlbum &album : FAddedAlbums)
    if (!album.PictureFile.isEmpty())
      used.insert(album.PictureFile);
  for (TAddedAlbum &album : FAddedAlbums) {
    if (Stopped())
      return;
    ++FProgress.Position;
    ReportProgress();
    if (!album.PictureFile.isEmpty())
      continue;
    const QString path = FolderSql::StoredFolder(album.AlbumPath);
    const QString joined = QStringLiteral("%1 - %2").arg(album.AlbumArtist, album.AlbumName).toLower();
    qsizetype best = -1;
    for (qsizetype i = 0; i < FPictureFiles.size(); ++i) {
      const QString &folder = folders.at(i);
      const QString &picture = FPictureFiles.at(i);
      if (used.contains(picture) || !(FolderSql::IsAtOrBelow(folder, path) || FolderSql::IsAtOrBelow(path, folder)))
        continue;
      if (best < 0 || folder.size() > folders.at(best).size())
        best = i;
      else if (folder.size() == folders.at(best).size() && NamesFrontCover(picture.toLower(), joined))
        best = i;
    }
    if (best >= 0) {
      album.PictureFile = FPictureFiles.at(best);
      used.insert(album.PictureFile);
    }
  }
}

void TAddFilesManager::StoreAlbumPictures(bool WaitForAll)
{
  FProgress.Phase = TAddFilesProgress::phStoringPictures;
  FProgress.Position = 0;
  FProgress.MaxPosition = static_cast<int>(
      FDeferredPictures.size() + std::count_if(FAddedAlbums.cbegin(), FAddedAlbums.cend(),
                                               [](const TAddedAlbum &a) { return !a.PictureFile.isEmpty(); }));
  if (FProgress.MaxPosition == 0 || IsGridMode())
    return;
  // The thumbnails are made side by side; covers from the tags are under way since they were found.
  std::vector<const TAddedAlbum *> chosen;
  QSet<int> stored;
  for (const TAddedAlbum &album : FAddedAlbums)
    if (!album.PictureFile.isEmpty()) {
      if (album.PictureStored) {
        stored.insert(album.AlbumId);
        chosen.push_back(nullptr);
        continue;
      }
      const bool store = !stored.contains(album.AlbumId) && QFileInfo::exists(album.PictureFile);
      if (store)
        stored.insert(album.AlbumId);
      chosen.push_back(store ? &album : nullptr);
      if (store && FThumbnails)
        FThumbnails->Request(album.PictureFile);
    }
  // Those earlier chunks left go first: a later picture of the same album is stored after them.
  std::vector<TAddedAlbum> earlier;
  earlier.swap(FDeferredPictures);
  const auto storeOrDefer = [this, WaitForAll](const TAddedAlbum &Album) {
    if (!WaitForAll && FThumbnails && !IsThumbnailReady(Album.PictureFile))
      FDeferredPictures.push_back(Album);
    else
      StoreAlbumPicture(Album);
  };
  for (size_t i = 0; i < earlier.size(); ++i) {
    if (Stopped()) {
      FDeferredPictures.insert(FDeferredPictures.begin(), earlier.begin() + qsizetype(i), earlier.end());
      return;
    }
    ++FProgress.Position;
    storeOrDefer(earlier[i]);
    ReportProgress();
  }
  for (const TAddedAlbum *stores : chosen) {
    if (Stopped())
      return;
    ++FProgress.Position;
    if (stores != nullptr)
      storeOrDefer(*stores);
    ReportProgress();
  }
  if (FDeferredPictures.size() > kMostDeferredPictures) {
    const auto oldest = FDeferredPictures.begin() + qsizetype(FDeferredPictures.size() - kMostDeferredPictures);
    for (auto it = FDeferredPictures.begin(); it != oldest; ++it)
      StoreAlbumPicture(*it);
    FDeferredPictures.erase(FDeferredPictures.begin(), oldest);
  }
}

// Each album keeps the picture the picture step would give it: the first of its entries, after
// what earlier chunks left of it; an album with an earlier picture still waiting, or one whose
// first entry gets its picture only from its folder, is left to that step, which stores its
// picture over this one.
void TAddFilesManager::StoreFirstScreenPictures()
{
  if (!FThumbnails || IsGridMode() || Stopped())
    return;
  if (FNewAlbums < kFirstScreenAlbums) {
    QSet<int> made;
    for (const TAddedAlbum &album : std::as_const(FAddedAlbums))
      if (album.AlbumId > FAlbumsBefore)
        made.insert(album.AlbumId);
    FNewAlbums += static_cast<int>(made.size());
    // The covers found from here on are made at the background weight.
    if (FNewAlbums >= kFirstScreenAlbums)
      FThumbnails->EndFirstScreen();
  }
  if (!FThumbnails->HasFirstScreen())
    return;
  QSet<int> waiting;
  for (auto it = FDeferredPictures.begin(); it != FDeferredPictures.end();) {
    if (waiting.contains(it->AlbumId) || !FThumbnails->IsFirstScreen(it->PictureFile) ||
        !IsThumbnailReady(it->PictureFile)) {
      waiting.insert(it->AlbumId);
      ++it;
      continue;
    }
    StoreAlbumPicture(*it);
    it = FDeferredPictures.erase(it);
  }
  QSet<int> seen;
  for (TAddedAlbum &album : FAddedAlbums) {
    if (album.PictureFile.isEmpty() || seen.contains(album.AlbumId))
      continue;
    seen.insert(album.AlbumId);
    if (!waiting.contains(album.AlbumId) && FThumbnails->IsFirstScreen(album.PictureFile) &&
        QFileInfo::exists(album.PictureFile) && IsThumbnailReady(album.PictureFile)) {
      StoreAlbumPicture(album);
      album.PictureStored = true;
    }
  }
}

// The last covers of a chunk are found just before its albums are made: one of the first screen
// still being made would go in only after the chunk's summaries, or a whole chunk later. The
// writer waits for those, at most about the first screen's own making in all in a job.
bool TAddFilesManager::IsThumbnailReady(const QString &PictureFile)
{
  if (FThumbnails->IsReady(PictureFile))
    return true;
  if (FFirstScreenWait <= std::chrono::steady_clock::duration::zero() || !FThumbnails->IsFirstScreen(PictureFile))
    return false;
  const auto from = std::chrono::steady_clock::now();
  const bool made = FThumbnails->WaitFor(PictureFile, FFirstScreenWait);
  FFirstScreenWait -= std::chrono::steady_clock::now() - from;
  return made;
}

void TAddFilesManager::StoreAlbumPicture(const TAddedAlbum &Album)
{
  try {
    QByteArray picture;
    if (FThumbnails) {
      picture = FThumbnails->Take(Album.PictureFile);
    } else {
      QFile f(Album.PictureFile);
      if (f.open(QIODevice::ReadOnly))
        picture = f.readAll();
    }
    // A cover from the tags lives in a temporary file that goes when the job ends.
    if (!picture.isEmpty())
      FConnection->Execute(
          QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ?, AlbumPicture = ? WHERE Album_ID = ?"),
          {Album.PictureFromTag ? QStringLiteral("") : Album.PictureFile, picture, Album.AlbumId});
  } catch (const std::exception &e) {
    Log(QStringLiteral("Err: StorePicture (%1): ").arg(Album.PictureFile) + ManagementSql::ExceptionMessage(e));
  }
}

void TAddFilesManager::StoreDeferredPictures()
{
  if (FDeferredPictures.empty() || !FConnection)
    return;
  TAdoConnection &c = *FConnection;
  try {
    c.BeginTrans();
    for (const TAddedAlbum &album : std::as_const(FDeferredPictures))
      StoreAlbumPicture(album);
    c.CommitTrans();
  } catch (const std::exception &e) {
    Fail(QStringLiteral("Err: Gen: ") + ManagementSql::ExceptionMessage(e));
    ++FResult.FailedPictureSteps;
    try {
      c.RollbackTrans();
    } catch (const std::exception &) {}
  }
  FDeferredPictures.clear();
}
