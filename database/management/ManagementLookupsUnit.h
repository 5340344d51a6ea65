#pragma once

// Small questions about tracks and albums, and single-statement updates, that the management data
// module answers. Each takes the module's lock and runs on the calling thread's connection, like the
// module's own operations; the module derives from this class, so callers reach them through it.

#include <QList>
#include <QString>
#include <QStringList>

class TManagementDataModule;

class TManagementLookups
{
public:
  explicit TManagementLookups(TManagementDataModule &Module) : FModule(Module) {}
  TManagementLookups(const TManagementLookups &) = delete;
  TManagementLookups &operator=(const TManagementLookups &) = delete;

  // ---- Track and album look-ups ("not found": -1 for ids, an empty text, 0 for counters)
  bool HasAlbumPicture(int DetailId, int &AlbumId);
  // On a connection of its own: safe on any thread.
  int GetAlbumPictureOfTrack(int DetailId, QString &PicturePath);
  void GetAlbumIdTextOfTrack(int DetailId, QString &Text);
  int GetAlbumIdOfTrack(int DetailId); // 0 for a track without album
  int GetAlbumIdByFileName(const QString &FileName);
  void GetAlbumIdsOfFiles(const QStringList &Files, QList<int> &AlbumIds);
  void GetAlbumIdByName(const QString &AlbumName, int &AlbumId, bool WithPictureOnly);
  int CountAlbumsByName(const QString &AlbumName);
  QString GetAlbumArtist(int AlbumId);
  void GetAlbumTracks(int AlbumId, QStringList &Files, QList<int> *DetailIds, bool ExistingOnly);
  void GetAlbumDetailIds(int AlbumId, QList<int> &DetailIds);
  QString GetAlbumGenre(int AlbumId);
  quint8 GetAlbumRating(int AlbumId);
  QString GetArtistName(int ArtistId);
  QString GetTitleBySortOrder(const QString &TitleSortOrder);
  void SetAlbumOfTracks(const QList<int> &DetailIds, const QString &AlbumName, int AlbumId);
  void SetEntryOrder(int DetailId, int OrderId);
  // False when tracks lie at or below Path; else, with Move, the folder's volume path row goes to
  // VolumeId. True then.
  bool ReassignEmptyVolumePath(const QString &Path, bool Move, int VolumeId);

private:
  TManagementDataModule &FModule;
};
