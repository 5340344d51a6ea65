#pragma once

// The statements of the management dialogs: the playlist and category choosers, the track a play
// count is matched to, the albums two collections are compared by, and the version and size of a
// collection that another replaces.

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class TAdoConnection;

namespace ManagementDialogSql {

// ---- Choosers
struct TIdNameRow
{
  int Id = -1;
  QString Name;
  QString Comment;
};
// The folders and the user playlists of a folder (FolderId invalid: the top level), by name.
QList<TIdNameRow> PlaylistFoldersIn(TAdoConnection &Db, const QVariant &FolderId);
QList<TIdNameRow> PlaylistsIn(TAdoConnection &Db, const QVariant &FolderId);

struct TCategoryRow
{
  QString Name;
  int Icon = 0;
  int Id = -1;
};
// The categories below a parent (-1: the top level), by name.
QList<TCategoryRow> CategoriesBelow(TAdoConnection &Db, int ParentId);

// ---- Play data
struct TMatchedTrack
{
  bool Found = false;
  int Rating = 0;
  QString Path, FileName;
  int PlayCounter = 0;
  QString Artist, Title, Album;
  qint64 FileSize = 0;
  int SongLength = 0;
};
TMatchedTrack ReadMatchedTrack(TAdoConnection &Db, int DetailId);

// ---- Compare
struct TCompareAlbumRow
{
  int Id = -1;
  QString Name, Artist, Label;
  int TotalItems = 0;
  qint64 TotalLength = 0;
  int ReleaseType = 0;
  // Null when the album has no year.
  QVariant ReleaseYear;
  int TotalCDs = 0;
};
// Every album, by name.
QList<TCompareAlbumRow> CompareAlbums(TAdoConnection &Db);
// The stored folder and name of each track of the album.
QList<std::pair<QString, QString>> AlbumFiles(TAdoConnection &Db, int AlbumId);

// ---- The collection as a whole
QString SchemaVersion(TAdoConnection &Db);
int TrackCount(TAdoConnection &Db);

} // namespace ManagementDialogSql
