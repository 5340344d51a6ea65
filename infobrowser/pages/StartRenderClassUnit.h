#pragma once

// The start page (page kind 9): an artist, an album and a genre of today, drawn from those with a
// picture or a definition (topped up with well-filled ones), each with its most played tracks.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TStartRenderClass : public TMIBPageRenderClass
{
public:
  TStartRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr,
                    TRenderConnection Use = TRenderConnection::Alone);

  void WriteXML(QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &TempFolder, const QString &Charset,
                        QString &Xml);

private:
  // The sections in page order: the artist, the album and the genre of today.
  static constexpr int kSectionCount = 3;
  // The ids a section's pick is drawn from: those of its first statement, topped up with those
  // of its second when fewer than 20.
  QList<qint64> Candidates(int Section);
  static int Draw(const QList<qint64> &Candidates);
  void WriteSection(int Section, int Id);
  void WriteArtist(int ArtistId);
  void WriteAlbum(int AlbumId);
  void WriteGenre(int GenreId);
  // The MostPlayed block, at most five items; WithArtistId: the album and genre form of an item.
  void WriteMostPlayed(const TSqlCondition &Query, bool WithArtistId);
  QString ExportPicture(const QVariant &Bytes);
};
