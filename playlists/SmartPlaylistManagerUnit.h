#pragma once

// Smart playlists: query templates in the smart-playlists folder whose tracks are worked out from
// the collection each time they are needed.

#include "viewkit/query/QueryControllerUnit.h"

#include <QStringList>

struct TSmartPlaylistEntry
{
  QString FileName;
  QString QueryText;
  TQueryLimiter Limiter;
};

class TSmartPlaylistManager
{
public:
  // Appends every "*.xml" file of the folder whose template header really reads with the
  // smart-playlist id.
  void ListSmartPlaylists(const QString &Folder, QStringList &List) const;
  std::unique_ptr<TSmartPlaylistEntry> CreateEntry(const QString &FileName) const;
  void GetQueryText(const QString &FileName, QString &Text) const;
  static void GetWhereClauses(const QString &FileName, QString &SubtrackCondition, QString &TrackCondition,
                              TQueryLimiter &Limiter);
  // True when the file now bears the new name; raises std::runtime_error when it cannot be read.
  bool RenameSmartPlaylist(const QString &FileName, const QString &NewName) const;
};

TSmartPlaylistManager &GetSmartPlaylistManager();
