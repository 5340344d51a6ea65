#pragma once

// What the cover manager reads of the collection: its artist tree and its album list under the
// volume, filter and picture conditions, and the details and tracks of one album.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TAdoConnection;

// One album of the list.
struct TCoverListAlbum
{
  int AlbumID = -1;
  QString AlbumName; // with " (subtitle)"
  QString PicturePath;
  int ReleaseType = 0;
  QString Artist;
};

// A WHERE clause (with its ORDER BY) and its bound values.
struct TCoverListClause
{
  QString Text;
  QVariantList Params;
};

// The conditions of the artist tree (ForAlbums false) or of the album list.
struct TCoverListFilter
{
  bool ForAlbums = false;
  // Artists by their sort order instead of their name.
  bool UseSortOrder = false;
  // The volume filter's condition; empty for all volumes.
  QString VolumesSql;
  // The typed start of the artist.
  QString Text;
  // The album list: albums with a picture, without one (both or neither: all albums).
  bool WithPictures = false, WithoutPictures = false;
  // The artist tree: only artists that have an album without a picture.
  bool ArtistsWithoutPictures = false;
  // The album list of one artist, or of the unknown (empty) artist.
  QString Artist;
  bool NoArtist = false;
};

TCoverListClause CoverListClause(const TCoverListFilter &Filter);
// The distinct artists that the clause selects, as stored.
QStringList ReadCoverListArtists(TAdoConnection &Connection, bool UseSortOrder, const TCoverListClause &Clause);
QList<TCoverListAlbum> ReadCoverListAlbums(TAdoConnection &Connection, bool UseSortOrder,
                                           const TCoverListClause &Clause);

// The album's row, as stored; Found false when there is none.
struct TCoverAlbumDetails
{
  bool Found = false;
  QVariant Name, Artist, TotalLength, TotalItems, Subtitle, ReleaseYear, TotalCDs;
};
TCoverAlbumDetails ReadCoverAlbumDetails(TAdoConnection &Connection, int AlbumID);

// The album's tracks in disc and track order, as stored.
struct TCoverAlbumTrack
{
  QString Path, FileName, Track, Artist, Title, Disc;
};
QList<TCoverAlbumTrack> ReadCoverAlbumTracks(TAdoConnection &Connection, int AlbumID);

QString ReadCoverAlbumPicturePath(TAdoConnection &Connection, int AlbumID);
