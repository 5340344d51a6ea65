#pragma once

// What the queue view's units share: the default columns and their file, and how a line of the
// queue is told to be a playlist file or a stream.

#include "core/settings/RegLumoraUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"

#include <QFileInfo>

namespace nowplayingframe {

inline const QString kNowPlaying = QStringLiteral("NowPlaying");

inline bool isPlaylistFile(const QString &FileName)
{
  const QString suffix = QFileInfo(FileName).suffix().toUpper();
  return suffix == QLatin1String("M3U") || suffix == QLatin1String("PLS");
}

// http and https streams, the scheme in any case.
inline bool isStreamLine(const QString &FileName)
{
  return FileName.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         FileName.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

inline std::vector<TAPColumn> defaultColumns()
{
  return {{QStringLiteral("Artist"), apcArtist, 136, true},      {QStringLiteral("Title"), apcTitle, 177, true},
          {QStringLiteral("Rating"), apcRating, 80, true},       {QStringLiteral("Length"), apcLength, 59, true},
          {QStringLiteral("Album"), apcAlbum, 235, true},        {QStringLiteral("Genre"), apcGenre, 89, true},
          {QStringLiteral("Filename"), apcFileName, 102, false}, {QStringLiteral("BPM"), apcBpm, 43, false}};
}

inline QString columnFile() { return TRegLumora::GetUserDataFolder() + QStringLiteral("apcolumns.xml"); }

} // namespace nowplayingframe
