#pragma once

// The one place through which the album views read albums and album pictures: the album list of
// the last album query, the decoded thumbnails (loaded one at a time in the background) and the
// album edits that are pure database updates.

#include "browser/album/AlbumThumbnailCacheUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "database/DatabaseSqlHelpers.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TAdoConnection;
class TAdoDataSet;
class TLumoraDataModule;

class TAlbumViewDataModule : public QObject
{
  Q_OBJECT

public:
  static constexpr int ThumbnailSize = 128;
  static constexpr qint64 MaxPicturePixels = 4194303;

  TAlbumViewDataModule();
  ~TAlbumViewDataModule() override;

  // DBE "Thumbnail Quality" (0..100); unset: 40.
  std::function<int()> ThumbnailQuality;
  // Runs after a background thumbnail reached the cache (the program fires browser event 126).
  std::function<void()> OnThumbnailLoaded;
  // The album tracks of the album XML ("<CDS>" and "<Tracks>"); unset: none.
  std::function<void(int AlbumID, QStringList &Lines)> AlbumTracksXML;

  // The collection the album list and the pictures are read from.
  void SetCollection(TLumoraDataModule *Collection) { FCollection = Collection; }
  TLumoraDataModule *Collection() const { return FCollection; }

  // ---- pictures from files
  // PictureStream receives the JPEG of the picture fitted into 128 x 128 (aspect ratio kept),
  // or stays empty when the picture cannot be read, has at most 24 pixels, or (unless it is a
  // bitmap) more than MaxPicturePixels. Refused reports whether the last case applied; the refusal
  // is journalled and, while messages are on, shown.
  void MakeAlbumThumbnail(const QString &PictureFile, QByteArray &PictureStream, bool *Refused = nullptr);
  // The same from any thread, with the quality given: nothing is shown, an oversize picture's
  // file and size go to Problem (for ReportPictureProblem on the main thread).
  static QByteArray ThumbnailOf(const QString &PictureFile, int Quality, QString *Problem);
  // Journals a picture too large for a thumbnail, and shows it unless messages are off.
  void ReportPictureProblem(const QString &Text);
  int Quality() const { return ThumbnailQuality ? std::clamp(ThumbnailQuality(), 0, 100) : 40; }
  // The same rules without reporting, for any thumbnail of 128 x 128 (artists too).
  static void MakeThumbnail(const QString &PictureFile, QByteArray &PictureStream, int Quality,
                            bool *Refused = nullptr);
  // Stores the thumbnail of PictureFile as the album's picture and the file as its picture path;
  // with Overwrite off an album that has a picture keeps it. False when nothing was stored. The
  // album's cached thumbnail goes in every case but an ignored or refused picture. A stored
  // picture is announced to the views (ChangeAnnouncements::AlbumPictureStored), as is a removal.
  bool SetAlbumPictureFromFile(TAdoConnection &Connection, const QString &PictureFile, int AlbumID, bool Overwrite);

  // ---- The statements of the album windows, each on the connection of the data set
  // One album for its contents window: name, album artist, length, picture, tracks, subtitle,
  // year, discs.
  static void OpenAlbumSummary(TAdoDataSet &Data, int AlbumID);
  // The tracks of an album in track order: folder, file name, track number, artist, title.
  static void OpenAlbumTracks(TAdoDataSet &Data, int AlbumID);
  // Every album that has tracks, by name: id, name, album artist, tracks, length.
  static void OpenAlbumsWithTracks(TAdoDataSet &Data);
  static int GetAverageRating(TAdoConnection &Connection, int AlbumID);
  // The details of the albums of Ids (integers, never outside text) the thumbnail file list
  // shows, by id: id, picture path, album artist (its sort order with UseSortOrder), release type,
  // average rating, year, label, discs.
  static QString AlbumDetailsQuery(const QStringList &Ids, bool UseSortOrder);
  // Whether an oversize picture is reported as an error message (else only logged).
  void SetPictureMessages(bool Allow) { FPictureMessages = Allow; }
  void SetShowMessages(bool Allow) { FPictureMessages = Allow; }

  // After the collection database changed: the list and the cached pictures belong to the old one.
  void AssignConnection();
  int ConnectionSerial() const { return FConnectionSerial; }
  // At least the number of album cells the desktop holds.
  void SetThumbnailCacheMax(int Count) { SetCacheCapacity(Count); }
  int ThumbnailCacheMax() const { return FCache.Capacity(); }

  // ---- the album list
  // The album query for a filter condition (without WHERE) and an ORDER BY clause; a grouping
  // column (one of the template's fixed grouping values, else std::invalid_argument) is read
  // into each item's GroupValue.
  static TSqlCondition AlbumQuery(TAdoEngine Engine, const TSqlCondition &Where, const QString &OrderBy,
                                  const QString &Grouping = QString());
  // A grouping or sort text with the engine's text concatenation in place of "+".
  static QString EngineSql(TAdoEngine Engine, const QString &Text);
  void LoadAlbums(const TSqlCondition &Where, const QString &OrderBy, const QString &Grouping = QString());
  const TSqlCondition &LastFilter() const { return FLastFilter; }
  int Count() const { return int(FAlbums.size()); }
  TDBAlbumItem *Album(int Index) const
  {
    return Index >= 0 && Index < Count() ? FAlbums[size_t(Index)].get() : nullptr;
  }
  std::vector<std::unique_ptr<TDBAlbumItem>> &Albums() { return FAlbums; }
  void AppendAlbum(int AlbumID);
  void LoadAlbumItem(TDBAlbumItem &Item);
  // Reads the own rows of the listed albums again (ratings, release types, totals, loans), in
  // one query; the list, its order and its groups stay.
  void ReloadAlbumValues();
  static void FillAlbumItem(const TAdoDataSet &Rows, TDBAlbumItem &Item, int Index);
  int IndexOfAlbum(int AlbumID) const;
  void RemoveAlbumItem(int AlbumID);

  // ---- thumbnails
  // nullptr while busy, for an album without picture, or on a miss (which starts a load when
  // LoadIfMissing is set and no load runs).
  const TLumoraImageCacheController::TItem *GetCachedThumbnail(TDBAlbumItem &Item, bool LoadIfMissing);
  void InvalidateThumbnail(int AlbumID) { FCache.Remove(AlbumID); }
  void ReloadThumbnail(int AlbumID);
  void ClearThumbnailCache() { FCache.Clear(); }
  // Capacity = max(Count, the tiles of 170 x 144 the desktop holds); empties the cache.
  void SetCacheCapacity(int Count);
  void SetTileSize(int Size);
  TLumoraImageCacheController &Cache() { return FCache; }
  void SetBusy(bool Busy) { FBusy = Busy; }
  bool Busy() const { return FBusy; }
  bool ThumbnailLoadRunning() const { return FLoader != nullptr; }
  int ThumbnailLoadsStarted() const { return FLoadsStarted; }
  // Runs the event loop until a running load has ended; callers must tolerate events meanwhile.
  void WaitForThumbnailLoad();

  // ---- pictures for other parts of the program
  // FileName becomes empty when the album has no picture or it cannot be written.
  void SaveAlbumPictureToFile(int AlbumID, QString &FileName);
  // The album's picture at its own size; a null image when none.
  QImage LoadAlbumPictureImage(int AlbumID);
  void GetAlbumFiles(QStringList &Files, int AlbumID);
  int GetReleaseYear(int AlbumID);
  QString GetAlbumReview(int AlbumID);
  QStringList GetAlbumGenres(int AlbumID);
  void AppendAlbumTracks(int AlbumID, QStringList &Lines);

  // ---- edits
  void RemoveAlbumPicture(int AlbumID);
  void RenameAlbum(int AlbumID, const QString &NewName);
  void DeleteAlbum(int AlbumID);
  // The loan carries today's whole day number.
  void LendOutAlbum(int AlbumID, const QString &LendTo);
  void ClearLoan(int AlbumID);

private:
  bool storeAlbumPicture(TAdoConnection &Connection, const QString &PictureFile, int AlbumID, bool Overwrite);
  void startThumbnailLoad(const TDBAlbumItem &Item);
  void thumbnailLoadDone();
  TAdoConnection &connection() const;

  TLumoraDataModule *FCollection = nullptr;
  std::vector<std::unique_ptr<TDBAlbumItem>> FAlbums;
  TLumoraImageCacheController FCache;
  TLumoraGetSingleThumbnailThread *FLoader = nullptr;
  TSqlCondition FLastFilter;
  bool FBusy = false;
  bool FPictureMessages = true;
  int FConnectionSerial = 0;
  int FLoadsStarted = 0;
};
