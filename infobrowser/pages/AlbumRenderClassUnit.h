#pragma once

// The album page (page kind 2): the album's name and artist, its picture, details and review, its
// discs, its tracks with their subtracks and track artists, and the genres on it.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TAlbumRenderClass : public TMIBPageRenderClass
{
public:
  TAlbumRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void SetPictureFolder(const QString &Folder) { SetTempFolder(Folder); }
  void WriteAlbumXML(int AlbumId, QString &Xml);

  // The page over a connection of its own; AlbumIdText that is not a number is the id -1.
  static void GetAlbumXML(const IDatabaseSession &Session, const QString &AlbumIdText, const QString &PictureFolder,
                          QString &Xml, const QString &Charset);
  // The CDS, Tracks and Genres blocks of an album, read on Connection.
  static void WriteTrackListXML(int AlbumId, QStringList &Lines, TAdoConnection &Connection);
};
