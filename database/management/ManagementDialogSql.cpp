/*
 * Runs one fixed SQL statement per function on the connection the caller passes in and copies the
 * result into plain structures, so no data set outlives a call. The list functions walk their data
 * set with Eof and Next and append one entry per row; no rows means an empty list. Ids are bound
 * as ? parameters. The functions share no state and take no lock, so the caller answers for using
 * the connection from the right thread.
 */
#include "database/management/ManagementDialogSql.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <utility>

namespace ManagementDialogSql {

namespace {

// The statement of the top level (FolderId invalid) or the one of a folder.
void openInFolder(TAdoDataSet &Data, const QVariant &FolderId, const QString &TopSql, const QString &FolderSql)
{
  // The top level needs a statement of its own because "= NULL" matches no row in SQL. Only an
  // invalid variant selects it: a QVariant holding 0 is valid and is bound as folder 0.
  const bool root = !FolderId.isValid();
  Data.Open(root ? TopSql : FolderSql, root ? QVariantList() : QVariantList{FolderId});
}

} // namespace

QList<TIdNameRow> PlaylistFoldersIn(TAdoConnection &Db, const QVariant &FolderId)
{
  TAdoDataSet data(Db);
  openInFolder(
      data, FolderId,
      QStringLiteral(
          "SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id IS NULL ORDER BY folder_name"),
      QStringLiteral(
          "SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id = ? ORDER BY folder_name"));
  // The third member stays empty, as the folder statements select no comment.
  QList<TIdNameRow> rows;
  for (; !data.Eof(); data.Next())
    rows << TIdNameRow{data.AsInteger(QStringLiteral("folder_id")), data.AsString(QStringLiteral("folder_name")),
                       QString()};
  return rows;
}

// Rows whose system column is not 0, or is NULL, are left out by both statements.
QList<TIdNameRow> PlaylistsIn(TAdoConnection &Db, const QVariant &FolderId)
{
  TAdoDataSet data(Db);
  openInFolder(
      data, FolderId,
      QStringLiteral(
          "SELECT Playlist_ID, Name, Comment FROM tblPlaylists WHERE (folder_id IS NULL) AND (system=0) ORDER BY Name"),
      QStringLiteral(
          "SELECT Playlist_ID, Name, Comment FROM tblPlaylists WHERE (folder_id = ?) AND (system=0) ORDER BY Name"));
  QList<TIdNameRow> rows;
  for (; !data.Eof(); data.Next())
    rows << TIdNameRow{data.AsInteger(QStringLiteral("Playlist_ID")), data.AsString(QStringLiteral("Name")),
                       data.AsString(QStringLiteral("Comment"))};
  return rows;
}

// Here the top level is an ordinary parent value, -1, so one statement serves each level. Fields
// are read by position and must follow the order of the SELECT list.
QList<TCategoryRow> CategoriesBelow(TAdoConnection &Db, int ParentId)
{
  TAdoDataSet data(Db);
  data.Open(
      QStringLiteral("SELECT category_name, category_icon, category_id FROM tblCategories WHERE category_parent_id = ? "
                     "ORDER BY category_name"),
      {ParentId});
  QList<TCategoryRow> rows;
  for (; !data.Eof(); data.Next())
    rows << TCategoryRow{data.Field(0).toString(), data.Field(1).toInt(), data.Field(2).toInt()};
  return rows;
}

TMatchedTrack ReadMatchedTrack(TAdoConnection &Db, int DetailId)
{
  TAdoDataSet track(Db);
  track.Open(QStringLiteral("SELECT rating, path, filename, playcounter, artist, title, album, filesize, songlength "
                            "FROM tblDetail WHERE detail_id=?"),
             {DetailId});
  TMatchedTrack matched;
  // An unknown id gives the default structure; callers tell it from a track with empty values by
  // Found alone.
  if (track.Eof())
    return matched;
  matched.Found = true;
  matched.Rating = track.Field(0).toInt();
  matched.Path = track.Field(1).toString();
  matched.FileName = track.Field(2).toString();
  matched.PlayCounter = track.Field(3).toInt();
  matched.Artist = track.Field(4).toString();
  matched.Title = track.Field(5).toString();
  matched.Album = track.Field(6).toString();
  // Sizes pass 32 bits: a file of 3,000,000,000 bytes does not fit an int.
  matched.FileSize = track.Field(7).toLongLong();
  matched.SongLength = track.Field(8).toInt();
  return matched;
}

QList<TCompareAlbumRow> CompareAlbums(TAdoConnection &Db)
{
  TAdoDataSet rows(Db);
  rows.Open(QStringLiteral(
      "SELECT Album_ID, AlbumName, AlbumArtist, AlbumLabel, TotalItems, TotalLength, ReleaseType, ReleaseYear, "
      "TotalCDs FROM tblAlbums ORDER BY AlbumName"));
  QList<TCompareAlbumRow> albums;
  for (; !rows.Eof(); rows.Next()) {
    TCompareAlbumRow album;
    album.Name = rows.AsString(QStringLiteral("AlbumName"));
    album.Artist = rows.AsString(QStringLiteral("AlbumArtist"));
    album.Id = rows.AsInteger(QStringLiteral("Album_ID"));
    album.Label = rows.AsString(QStringLiteral("AlbumLabel"));
    album.TotalItems = rows.AsInteger(QStringLiteral("TotalItems"));
    album.TotalLength = rows.FieldByName(QStringLiteral("TotalLength")).toLongLong();
    album.ReleaseType = rows.AsInteger(QStringLiteral("ReleaseType"));
    // Reading a NULL year as an integer would lose the difference between no year and a stored 0,
    // so the variant is tested first.
    const QVariant year = rows.FieldByName(QStringLiteral("ReleaseYear"));
    album.ReleaseYear = year.isNull() ? QVariant() : QVariant(rows.AsInteger(QStringLiteral("ReleaseYear")));
    album.TotalCDs = rows.AsInteger(QStringLiteral("TotalCDs"));
    albums << album;
  }
  return albums;
}

// Without an ORDER BY the order of the files is up to the database.
QList<std::pair<QString, QString>> AlbumFiles(TAdoConnection &Db, int AlbumId)
{
  TAdoDataSet rows(Db);
  rows.Open(QStringLiteral("SELECT path, filename FROM tblDetail WHERE Album_ID = ?"), {AlbumId});
  QList<std::pair<QString, QString>> files;
  for (; !rows.Eof(); rows.Next())
    files.push_back({rows.AsString(QStringLiteral("path")), rows.AsString(QStringLiteral("filename"))});
  return files;
}

QString SchemaVersion(TAdoConnection &Db)
{
  return Db.ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion")).toString();
}

// An aggregate returns a row even for an empty table, so an empty collection counts as 0.
int TrackCount(TAdoConnection &Db)
{
  return Db.ExecuteScalar(QStringLiteral("SELECT Count(Detail_ID) FROM tblDetail;")).toInt();
}

} // namespace ManagementDialogSql
