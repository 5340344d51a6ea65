#pragma once

// The XML of one track: the track page (page kind 14) with the albums that hold the same song, the
// other performers of the title, its lyrics and suggested tracks; and the now-playing document of
// the now-playing pane and the summary view, with the artist's biography, the pictures, the
// sub-tracks and the now-playing fragment the caller hands in.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TTrackRenderClass : public TMIBPageRenderClass
{
public:
  TTrackRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void WriteTrackXML(int DetailId, QString &Xml);
  // CueIndex -1 when no cue point plays; pictures go to the temporary folder as PicturePrefix +
  // GUID + ".jpg"; the document is also saved to XmlFileName.
  void WriteNowPlayingXML(int DetailId, int CueIndex, const QString &PicturePrefix, const QString &XmlFileName,
                          const QString &ExternalXml, QString &Xml);

  static void RenderXML(const IDatabaseSession &Session, int DetailId, const QString &TempFolder, QString &Xml,
                        const QString &Charset);
  static void RenderNowPlayingXML(const IDatabaseSession &Session, int DetailId, const QString &Charset, int CueIndex,
                                  const QString &PicturePrefix, const QString &TempFolder, const QString &XmlFileName,
                                  const QString &ExternalXml, QString &Xml);

  // The value of the size field: megabytes with two decimals up to 1024 whole ones, then gigabytes.
  static QString SizeText(qint64 Bytes);

private:
  void WriteFields(int Id, bool CueMode);
  void WriteComments(int Id);
  void WriteAppearsOn();
  void WritePerformedBy();
  void WriteLyrics(int Id);
  void WriteSubtracks(int Id);
  void WriteBiographyAndPictures(int TrackId, int SubtrackId, const QString &PicturePrefix);
  QString RootElement(bool DoubleBackslashes) const;
  QString SavedPicture(const QByteArray &Picture, const QString &Prefix) const;

  QString FTrackName;
  QString FTitle;
  QString FGenre;
  QString FFileName;
  QString FAlbumText;
  QString FArtist;
  int FAlbumId = 0;
  QString FTrackText;
  QString FCdText;
  bool FHasParentId = false;
  int FDetailId = 0;
};
