#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TAlbumViewDataModule;

// One album as the album views show it: a row of the album query, with the texts the tiles and
// the summary page read.
class TDBAlbumItem : public TLumoraEventObject
{
public:
  QString PicturePath;
  bool PictureFileExists = false;
  int AlbumID = 0;
  QString AlbumName;
  QString AlbumArtist;
  int TotalItems = 0;
  int TotalSize = 0;   // MB
  int TotalLength = 0; // seconds
  int Index = 0;
  quint8 AvgRating = 0;
  quint8 ReleaseType = 0;
  qint16 TotalCDs = 0;
  QString AlbumSortOrder;
  QString ArtistSortOrder;
  QString Subtitle;
  int ReleaseYear = 0;
  QString PartOfSeries;
  QString LendOutDateText; // empty when the album is not lent out
  QString LendOutTo;
  quint8 ThumbSize = 0;
  QString AlbumLabel;
  QDateTime AddedDate;
  bool NoPicture = false;
  // The value of the grouping column in the album query's row (grouped lists only).
  QVariant GroupValue;

  // PictureFileExists looks at the file only while missing original pictures are shown.
  void SetPicturePath(const QString &Path);
  // The name, with " [subtitle]" when there is a subtitle.
  QString GetCaption() const;
  // The text of a visual field (codes 1..14), empty for any other code.
  QString GetFieldText(int Code) const;
  static QString GetFieldCaption(int Code);
  // The album as the summary view's XML; its picture is written to the temporary folder as
  // Prefix + a new GUID + ".jpg" (nothing when the album has none).
  void GetAlbumXML(const QString &Prefix, QString &XML, TAlbumViewDataModule &Module) const;
};
