#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QString>

#include <functional>

class TLumoraDataModule;

// A text, or "-" when it is empty.
QString DashIfEmpty(const QString &Text);

// One artist as the artist browser shows it: a row of the artist query.
class TArtistDBItem : public TLumoraEventObject
{
public:
  bool HasPicture = false;
  bool IsArtist = false;
  bool HasBiography = false;
  int ArtistID = 0;
  int Disbanded = 0;
  int Formed = 0;
  int CountryID = 0;
  QString ArtistName;
  QString DisbandedDate; // mmdd or empty
  QString CountryName;
  QString BornName;
  QString ArtistSortOrder; // the name when the row has none
  QString FormedDate;      // mmdd or empty
  QString ArtistURL;
  quint8 ThumbnailSize = 0;
  bool PictureRemoved = false;
  int TotalItems = 0;
  quint8 AvgRating = 0;
  QString PicturePath;

  // The "<aka-list>", "<member-list>" and "<member-of-list>" blocks of an artist, as the
  // information browser writes them.
  using TRelationsXML = std::function<QString(int ArtistID)>;

  // The artist card of the summary view. Its stored picture is written to the temporary folder as
  // Prefix + a new GUID + ".jpg" and named in the XML; none without a stored picture.
  void GetArtistXML(const QString &Prefix, QString &XML, TLumoraDataModule &Collection,
                    const TRelationsXML &Relations = {}) const;
};
