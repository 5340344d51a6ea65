// Small questions about tracks and albums, and single-statement updates, of the management data module.
// Every value is bound; folders compare by whole path components.

#include "database/management/ManagementLookupsUnit.h"

#include "database/FolderSql.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>

#include <algorithm>

using namespace ManagementSql;

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

// Shared by three methods that read it by position: 0 is the album id, 1 the picture path, 2 the
// picture itself. The inner join gives no row for a track without a matching album row, so "no
// such track" and "no album" look the same to them.
const QString kAlbumOfTrack = QStringLiteral(
    "SELECT tblAlbums.Album_ID, tblAlbums.AlbumPicturePath, tblAlbums.AlbumPicture FROM tblAlbums INNER JOIN tblDetail "
    "ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID = ?");

// The first column of the first row; Missing when there is none.
QVariant FirstValue(TAdoConnection &C, const QString &Sql, const QVariantList &Values, const QVariant &Missing)
{
  // Missing stands in for an absent row only. A row whose column is NULL returns that null
  // variant, which toInt() turns into 0 and toString() into an empty text.
  TAdoDataSet data(C);
  data.Open(Sql, Values);
  return data.Eof() ? Missing : data.Field(0);
}

// Appends to Ids without clearing it, so the caller empties the list first.
void ReadIds(TAdoConnection &C, const QString &Sql, int AlbumId, QList<int> &Ids)
{
  TAdoDataSet data(C);
  data.Open(Sql, {AlbumId});
  for (; !data.Eof(); data.Next())
    Ids << data.Field(0).toInt();
}

} // namespace

// False does not mean that AlbumId is unset: a track whose album has no picture returns false with
// the album's real id. Only a missing album row gives -1.
bool TManagementLookups::HasAlbumPicture(int DetailId, int &AlbumId)
{
  const TGuard guard(FModule.Lock());
  TAdoDataSet data(FModule.Connection());
  data.Open(kAlbumOfTrack, {DetailId});
  if (data.Eof()) {
    AlbumId = -1;
    return false;
  }
  AlbumId = data.Field(0).toInt();
  // A picture column holding zero bytes counts as no picture, just like NULL.
  return !data.Field(2).isNull() && !data.Field(2).toByteArray().isEmpty();
}

// Takes no module lock because it does not touch the module's connection. The connection is
// declared before the data set, so the data set is destroyed first at the end of the method.
int TManagementLookups::GetAlbumPictureOfTrack(int DetailId, QString &PicturePath)
{
  std::unique_ptr<TAdoConnection> connection =
      TDatabaseCommandHelper::CreateConnection(FModule.FSession, ilReadCommitted);
  TAdoDataSet data(*connection);
  data.Open(kAlbumOfTrack, {DetailId});
  PicturePath = data.Eof() ? QString() : data.Field(1).toString();
  return data.Eof() ? -1 : data.Field(0).toInt();
}

void TManagementLookups::GetAlbumIdTextOfTrack(int DetailId, QString &Text)
{
  const TGuard guard(FModule.Lock());
  TAdoDataSet data(FModule.Connection());
  data.Open(kAlbumOfTrack, {DetailId});
  Text = data.Eof() ? QString() : data.Field(0).toString();
}

// A missing track gives -1, while a track whose Album_ID is NULL gives 0 through toInt().
int TManagementLookups::GetAlbumIdOfTrack(int DetailId)
{
  const TGuard guard(FModule.Lock());
  return FirstValue(FModule.Connection(), QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID = ?"),
                    {DetailId}, -1)
      .toInt();
}

// Unlike GetAlbumIdOfTrack, a NULL Album_ID gives -1 here, the same answer as for a file that has
// no row.
int TManagementLookups::GetAlbumIdByFileName(const QString &FileName)
{
  const TGuard guard(FModule.Lock());
  const auto [folder, name] = SplitFileName(FileName);
  const QVariant id =
      FirstValue(FModule.Connection(), QStringLiteral("SELECT Album_ID FROM tblDetail WHERE path = ? AND filename = ?"),
                 {folder, name}, -1);
  return id.isNull() ? -1 : id.toInt();
}

// Gives one id per file in the order of Files, -1 included, so AlbumIds[i] belongs to Files[i].
// The lock is taken anew for each file, so another thread can change rows between two look-ups.
void TManagementLookups::GetAlbumIdsOfFiles(const QStringList &Files, QList<int> &AlbumIds)
{
  AlbumIds.clear();
  for (const QString &file : Files)
    AlbumIds << GetAlbumIdByFileName(file);
}

// Several albums may share a name; the statement has no ORDER BY, so which of them is returned is
// up to the database.
void TManagementLookups::GetAlbumIdByName(const QString &AlbumName, int &AlbumId, bool WithPictureOnly)
{
  const TGuard guard(FModule.Lock());
  const QString sql =
      WithPictureOnly
          ? QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ? AND AlbumPicture IS NOT NULL")
          : QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?");
  AlbumId = FirstValue(FModule.Connection(), sql, {NotNullText(AlbumName)}, -1).toInt();
}

int TManagementLookups::CountAlbumsByName(const QString &AlbumName)
{
  const TGuard guard(FModule.Lock());
  // An empty name is counted under the text the module supplies for it, not as an empty AlbumName.
  const QString name = AlbumName.isEmpty() ? FModule.Misc(140) : AlbumName;
  return FirstValue(FModule.Connection(), QStringLiteral("SELECT COUNT(Album_ID) FROM tblAlbums WHERE AlbumName = ?"),
                    {name}, 0)
      .toInt();
}

QString TManagementLookups::GetAlbumArtist(int AlbumId)
{
  const TGuard guard(FModule.Lock());
  const QString artist =
      FirstValue(FModule.Connection(), QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE Album_ID = ?"),
                 {AlbumId}, QString())
          .toString();
  // A missing album, a NULL artist and an empty artist all arrive here as an empty text and get
  // the same substitute.
  return artist.isEmpty() ? FModule.Misc(141) : artist;
}

// Files and DetailIds run in parallel: a file skipped by ExistingOnly is added to neither.
// DetailIds may be null when the ids are not wanted. ExistingOnly asks the file system about each
// row while the lock is held.
void TManagementLookups::GetAlbumTracks(int AlbumId, QStringList &Files, QList<int> *DetailIds, bool ExistingOnly)
{
  const TGuard guard(FModule.Lock());
  Files.clear();
  if (DetailIds != nullptr)
    DetailIds->clear();
  TAdoDataSet data(FModule.Connection());
  data.Open(
      QStringLiteral(
          "SELECT path, filename, Detail_ID FROM tblDetail WHERE Album_ID = ? ORDER BY Current_CD, Current_Track"),
      {AlbumId});
  for (; !data.Eof(); data.Next()) {
    const QString file = FolderSql::StoredFileName(data.Field(0).toString(), data.Field(1).toString());
    if (ExistingOnly && !QFileInfo::exists(file))
      continue;
    Files << file;
    if (DetailIds != nullptr)
      *DetailIds << data.Field(2).toInt();
  }
}

// Tracks with the same disc and track number come in file name order here, but GetAlbumTracks
// leaves their order open. To pair ids with files, use the ids that GetAlbumTracks returns rather
// than this list.
void TManagementLookups::GetAlbumDetailIds(int AlbumId, QList<int> &DetailIds)
{
  const TGuard guard(FModule.Lock());
  DetailIds.clear();
  ReadIds(
      FModule.Connection(),
      QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE Album_ID = ? ORDER BY Current_CD, Current_Track, filename"),
      AlbumId, DetailIds);
}

// Max takes the genre that sorts last: an album with tracks of "Pop" and "Rock" gives "Rock". NULL
// genres are ignored, and an album without tracks gives no row and so an empty text.
QString TManagementLookups::GetAlbumGenre(int AlbumId)
{
  const TGuard guard(FModule.Lock());
  return FirstValue(
             FModule.Connection(),
             QStringLiteral(
                 "SELECT Max(tblDetail.genre) FROM tblDetail WHERE tblDetail.Album_ID = ? GROUP BY tblDetail.Album_ID"),
             {AlbumId}, QString())
      .toString();
}

quint8 TManagementLookups::GetAlbumRating(int AlbumId)
{
  const TGuard guard(FModule.Lock());
  const int rating = FirstValue(FModule.Connection(),
                                QStringLiteral("SELECT AvgRating FROM tblAlbums WHERE Album_ID = ?"), {AlbumId}, 0)
                         .toInt();
  // Clamped before the cast, which would otherwise wrap: 300 becomes 255 instead of 44, and -5
  // becomes 0 instead of 251.
  return static_cast<quint8>(std::clamp(rating, 0, 255));
}

QString TManagementLookups::GetArtistName(int ArtistId)
{
  const TGuard guard(FModule.Lock());
  return FirstValue(FModule.Connection(), QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"),
                    {ArtistId}, QString())
      .toString();
}

QString TManagementLookups::GetTitleBySortOrder(const QString &TitleSortOrder)
{
  const TGuard guard(FModule.Lock());
  return FirstValue(FModule.Connection(), QStringLiteral("SELECT Title FROM tblDetail WHERE TitleSortorder = ?"),
                    {NotNullText(TitleSortOrder)}, QString())
      .toString();
}

// A track row holds the album's name as well as its id, so both are written in one UPDATE and
// cannot drift apart here.
void TManagementLookups::SetAlbumOfTracks(const QList<int> &DetailIds, const QString &AlbumName, int AlbumId)
{
  const TGuard guard(FModule.Lock());
  TAdoCommand command(FModule.Connection());
  for (const int id : DetailIds)
    command.Execute(QStringLiteral("UPDATE tblDetail SET album = ?, Album_ID = ? WHERE Detail_ID = ?"),
                    {NotNullText(AlbumName), AlbumId, id});
}

// Applies to each tblEntries row of the track, as the condition names nothing but Detail_ID.
void TManagementLookups::SetEntryOrder(int DetailId, int OrderId)
{
  const TGuard guard(FModule.Lock());
  FModule.Connection().Execute(QStringLiteral("UPDATE tblEntries SET order_id = ? WHERE Detail_ID = ?"),
                               {OrderId, DetailId});
}

bool TManagementLookups::ReassignEmptyVolumePath(const QString &Path, bool Move, int VolumeId)
{
  const TGuard guard(FModule.Lock());
  const QString folder = FolderSql::StoredFolder(Path);
  TAdoConnection &c = FModule.Connection();
  {
    // The block ends the data set before the UPDATE below runs on the same connection.
    TAdoDataSet data(c);
    data.Open(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE ") + FolderSql::BelowFolderCondition(),
              FolderSql::BelowFolderValues(folder));
    // The SQL condition only narrows the rows; IsAtOrBelow decides. One track at or below the
    // folder is enough to refuse, before anything is changed.
    for (; !data.Eof(); data.Next())
      if (FolderSql::IsAtOrBelow(data.Field(0).toString(), folder))
        return false;
  }
  // Without Move the method only answers the question. True does not say that a volume path row
  // was found and changed.
  if (Move)
    c.Execute(QStringLiteral("UPDATE tblVolumePaths SET Volume_ID = ? WHERE path = ?"), {VolumeId, folder});
  return true;
}
