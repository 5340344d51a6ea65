#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TAdoConnection;

// The levels of the tray's quick browser (shell/QuickBrowseUnit.h), from first letters, genres or
// release years down to single tracks. Each is read when its submenu opens, so that a large
// collection costs one small query per opened branch.
enum TQuickBrowseMode : int { qbmArtist = 1, qbmGenre = 2, qbmYear = 3 };

struct TQuickBrowseAlbum
{
  QString Album;
  int AlbumId = 0;
  QString Subtitle;
  int Year = 0;
};

struct TQuickBrowseTrack
{
  int Disc = 0;
  int Track = 0;
  QString Title;
  QString Subtitle;
  QString Remix;
  int DetailId = 0;
  int Rating = 0;
  int Length = 0; // seconds
};

// The queries, on the caller's connection. ArtistFilter limits every level to the artists that
// start with it (any case); its text is matched literally.
QStringList QuickBrowseFirstLevel(TAdoConnection &Connection, int Mode, const QString &ArtistFilter);
// The artists below a first-level value: a letter, a genre or a year (0 when not a number).
QStringList QuickBrowseArtists(TAdoConnection &Connection, int Mode, const QString &Value, const QString &ArtistFilter);
QList<TQuickBrowseAlbum> QuickBrowseAlbums(TAdoConnection &Connection, const QString &Artist);
QList<TQuickBrowseTrack> QuickBrowseTracks(TAdoConnection &Connection, int AlbumId, const QString &Artist);
