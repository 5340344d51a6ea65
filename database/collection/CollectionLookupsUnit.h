#pragma once

#include "database/collection/CollectionTrackValuesUnit.h"

#include <QString>
#include <QStringList>

class TAdoConnection;
class TIntegerList;
class TToolFileList;

// The albums, artists and genres of the collection: look-ups by id and name, their tracks, the
// stored pictures as files, the artists of a track as XML lines, the summary counts and the purge
// of unused entries. A part of TLumoraDataModule (DataModuleLumora.h).
class TCollectionLookups : public TCollectionTrackValues
{
public:
  int GetAlbumIdOfDetail(int DetailId);
  int GetAlbumIdByFileName(const QString &FileName);
  int GetAlbumIdByNameAndArtist(const QString &AlbumName, const QString &AlbumArtist);
  void GetAlbumNameAndArtist(int AlbumId, QString &AlbumName, QString &AlbumArtist);
  QString GetAlbumFolder(int AlbumId);
  // Whether a row with this id is in the collection.
  enum class TItemKind { Album, Track, GenreStyle };
  bool ItemExists(TItemKind Kind, int Id);
  // Whether the collection knows the name: an artist of its artist list, a label or a genre that
  // a track carries or that has a profile or definition of its own.
  enum class TNameKind { Artist, Label, Genre };
  bool NameExists(TNameKind Kind, const QString &Name);
  void GetAlbumTrackIds(TIntegerList &Ids, int AlbumId, bool Clear);
  QString GetAlbumTrackIdText(int AlbumId);
  QString GetAlbumFileNames(int AlbumId);
  void GetAlbumFiles(int AlbumId, TToolFileList &Files, bool Clear);
  QString GetAlbumGenres(int AlbumId);
  QString GetAlbumReview(int AlbumId);
  QString GetAlbumArtistOfFile(const QString &FileName);
  // Stored pictures as new files in the temporary folder (the caller deletes them); '' when none.
  QString ExtractArtistPicture(const QString &ArtistName);
  void ExtractArtistPictureAndBiography(const QString &ArtistName, QString &Biography, const QString &Prefix,
                                        QString &PictureFile);
  void ExtractAlbumPicture(int AlbumId, const QString &Prefix, QString &PictureFile);
  QString GetTrackAlbumPicturePath(int DetailId);
  QString GetAlbumPicturePath(int AlbumId);
  int GetArtistIdByName(const QString &ArtistName);
  QString GetArtistName(int ArtistId);
  QString GetFirstTrackArtist(int DetailId);
  int GetFirstArtistIdOfTrack(int DetailId);
  void GetArtistTrackIds(TIntegerList &Ids, int ArtistId);
  // On the caller's connection alone, so that renderers of other threads may call it.
  static void AddTrackArtistsXml(int DetailId, TAdoConnection &Connection, QStringList &Lines);
  static void AddArtistNameArtistsXml(const QString &ArtistName, TAdoConnection &Connection, QStringList &Lines);
  int GetGenreIdByName(const QString &GenreName);
  int GetGenreCategoryId(const QString &CategoryName);
  int GetGenreStyleId(const QString &CategoryName, const QString &StyleName);
  int GetGenreStyleCategory(const QString &StyleName, QString &CategoryName, int &CategoryId);
  void GetGenreCategoryAndStyle(const QString &GenreName, QString &CategoryName, QString &StyleName);
  int GetGenreIdInStyle(const QString &CategoryName, const QString &StyleName, const QString &GenreName);
  void SetGenreStyleParent(int ParentId, int StyleId);
  void SetGenreStyleOfGenre(int StyleId, int GenreId);
  void GetAlbumStatistics(QString &AlbumsText, QString &ItemsText);
  void GetArtistStatistics(QString &ArtistsText, QString &ItemsText);
  void PurgeUnusedEntries();
  // The private temporary folder for extracted pictures (ends with "/"); unset: QDir::tempPath().
  QString TempFolder;

protected:
  using TCollectionTrackValues::TCollectionTrackValues;
  ~TCollectionLookups() = default;
};
