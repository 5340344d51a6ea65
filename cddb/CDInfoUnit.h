#pragma once

#include "platform/cdio/CDDriveAccess.h"

#include <QString>

// One disc's information: what its table of contents and its CDDB entry say.
struct TCDInfo
{
  static constexpr int kMaxTracks = 100;

  QString DiscId; // 8 lower-case hexadecimal digits
  QString Artist, Title, Year, Genre, ExtendedData;
  QString TrackTitles[kMaxTracks]; // index 0 = track 1
  QString TrackExtendedData[kMaxTracks];
  QString Category;
  qint32 Revision = 0;
  TTOC TOC;
};

// A drive as drive lists show it: "(<device>) <name>".
QString CDDriveCaption(const TCDDrive &Drive);
