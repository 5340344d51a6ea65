// Small questions about tracks and albums, and single-statement updates, of TManagementDataModule.
// Every value is bound; folders compare by whole path components.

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

const QString kAlbumOfTrack = QStringLiteral(
    "SELECT tblAlbums.Album_ID, tblAlbums.AlbumPicturePath, tblAlbums.AlbumPicture FROM tblAlbums INNER JOIN tblDetail "
    "ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID = ?");

// The first column of the first row; Missing when there is none.
QVariant FirstValue(TAdoConnection &C, const QString &Sql, const QVariantList &Values, const QVariant &Missing)
{
  TAdoDataSet data(C);
  data.Open(Sql, Values);
  return data.Eof() ? Missing : data.Field(0);
}

void ReadIds(TAdoConnection &C, const QString &Sql, int AlbumId, QList<int> &Ids)
{
  TAdoDataSet data(C);
  data.Open(Sql, {AlbumId});
  for (; !data.Eof(); data.Next())
    Ids << data.Field(0).toInt();
}

} // namespace

bool TManagementDataModule::HasAlbumPicture(int DetailId, int &AlbumId)
{
  const TGuard guard(FLock);
  TAdoDataSet data(Connection());
  data.Open(kAlbumOfTrack, {DetailId});
  if (data.Eof()) {
    AlbumId = -1;
    return false;
  }
  AlbumId = data.Field(0).toInt();
  return !data.Field(2).isNull() && !data.Field(2).toByteArray().isEmpty();
}

int TManagementDataModule::GetAlbumPictureOfTrack(int DetailId, QString &PicturePath)
{
  std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnection(FSession, ilReadCommitted);
  TAdoDataSet data(*connection);
  data.Open(kAlbumOfTrack, {DetailId});
  PicturePath = data.Eof() ? QString() : data.Field(1).toString();
  return data.Eof() ? -1 : data.Field(0).toInt();
}

void TManagementDataModule::GetAlbumIdTextOfTrack(int DetailId, QString &Text)
{
  const TGuard guard(FLock);
  TAdoDataSet data(Connection());
  data.Open(kAlbumOfTrack, {DetailId});
  Text = data.Eof() ? QString() : data.Field(0).toString();
}

int TManagementDataModule::GetAlbumIdOfTrack(int DetailId)
{
  const TGuard guard(FLock);
  return FirstValue(Connection(), QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID = ?"), {DetailId}, -1)
      .toInt();
}

int TManagementDataModule::GetAlbumIdByFileName(const QString &FileName)
{
  const TGuard guard(FLock);
  const auto [folder, name] = SplitFileName(FileName);
  const QVariant id =
      FirstValue(Connection(), QStringLiteral("SELECT Album_ID FROM tblDetail WHERE path = ? AND filename = ?"),
                 {folder, name}, -1);
  return id.isNull() ? -1 : id.toInt();
}

void TManagementDataModule::GetAlbumIdsOfFiles(const QStringList &Files, QList<int> &AlbumIds)
{
  AlbumIds.clear();
  for (const QString &file : Files)
    AlbumIds << GetAlbumIdByFileName(file);
}

void TManagementDataModule::GetAlbumIdByName(const QString &AlbumName, int &AlbumId, bool WithPictureOnly)
{
  const TGuard guard(FLock);
  const QString sql =
      WithPictureOnly
          ? QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ? AND AlbumPicture IS NOT NULL")
          : QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?");
  AlbumId = FirstValue(Connection(), sql, {NotNullText(AlbumName)}, -1).toInt();
}

int TManagementDataModule::CountAlbumsByName(const QString &AlbumName)
{
  const TGuard guard(FLock);
  const QString name = AlbumName.isEmpty() ? Misc(140) : AlbumName;
  return FirstValue(Connection(), QStringLiteral("SELECT COUNT(Album_ID) FROM tblAlbums WHERE AlbumName = ?"), {name},
                    0)
      .toInt();
}

QString TManagementDataModule::GetAlbumArtist(int AlbumId)
{
  const TGuard guard(FLock);
  const QString artist =
      FirstValue(Connection(), QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE Album_ID = ?"), {AlbumId},
                 QString())
          .toString();
  return artist.isEmpty() ? Misc(141) : artist;
}

void TManagementDataModule::GetAlbumTracks(int AlbumId, QStringList &Files, QList<int> *DetailIds, bool ExistingOnly)
{
  const TGuard guard(FLock);
  Files.clear();
  if (DetailIds != nullptr)
    DetailIds->clear();
  TAdoDataSet data(Connection());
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

void TManagementDataModule::GetAlbumDetailIds(int AlbumId, QList<int> &DetailIds)
{
  const TGuard guard(FLock);
  DetailIds.clear();
  ReadIds(
      Connection(),
      QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE Album_ID = ? ORDER BY Current_CD, Current_Track, filename"),
      AlbumId, DetailIds);
}

QString TManagementDataModule::GetAlbumGenre(int AlbumId)
{
  const TGuard guard(FLock);
  return FirstValue(
             Connection(),
             QStringLiteral(
                 "SELECT Max(tblDetail.genre) FROM tblDetail WHERE tblDetail.Album_ID = ? GROUP BY tblDetail.Album_ID"),
             {AlbumId}, QString())
      .toString();
}

quint8 TManagementDataModule::GetAlbumRating(int AlbumId)
{
  const TGuard guard(FLock);
  const int rating =
      FirstValue(Connection(), QStringLiteral("SELECT AvgRating FROM tblAlbums WHERE Album_ID = ?"), {AlbumId}, 0)
          .toInt();
  return static_cast<quint8>(std::clamp(rating, 0, 255));
}

QString TManagementDataModule::GetArtistName(int ArtistId)
{
  const TGuard guard(FLock);
  return FirstValue(Connection(), QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"), {ArtistId},
                    QString())
      .toString();
}

QString TManagementDataModule::GetTitleBySortOrder(const QString &TitleSortOrder)
{
  const TGuard guard(FLock);
  return FirstValue(Connection(), QStringLiteral("SELECT Title FROM tblDetail WHERE TitleSortorder = ?"),
                    {NotNullText(TitleSortOrder)}, QString())
      .toString();
}

void TManagementDataModule::SetAlbumOfTracks(const QList<int> &DetailIds, const QString &AlbumName, int AlbumId)
{
  const TGuard guard(FLock);
  TAdoCommand command(Connection());
  for (const int id : DetailIds)
    command.Execute(QStringLiteral("UPDATE tblDetail SET album = ?, Album_ID = ? WHERE Detail_ID = ?"),
                    {NotNullText(AlbumName), AlbumId, id});
}

void TManagementDataModule::SetEntryOrder(int DetailId, int OrderId)
{
  const TGuard guard(FLock);
  Connection().Execute(QStringLiteral("UPDATE tblEntries SET order_id = ? WHERE Detail_ID = ?"), {OrderId, DetailId});
}

bool TManagementDataModule::ReassignEmptyVolumePath(const QString &Path, bool Move, int VolumeId)
{
  const TGuard guard(FLock);
  const QString folder = FolderSql::StoredFolder(Path);
  TAdoConnection &c = Connection();
  {
    TAdoDataSet data(c);
    data.Open(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE ") + FolderSql::BelowFolderCondition(),
              FolderSql::BelowFolderValues(folder));
    for (; !data.Eof(); data.Next())
      if (FolderSql::IsAtOrBelow(data.Field(0).toString(), folder))
        return false;
  }
  if (Move)
    c.Execute(QStringLiteral("UPDATE tblVolumePaths SET Volume_ID = ? WHERE path = ?"), {VolumeId, folder});
  return true;
}
