#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QString>

// What the track list is told to show: browser event 143 carries it as its sender. The playlists
// view fires it and the track list answers, so it stands below both.
class TPlaylistEventItem : public TLumoraEventObject
{
public:
  QString Where;
  QString SubtrackWhere;
  qint32 PlaylistId = -1;
  TQueryLimiter Limiter;
  quint8 ListFlag = 0;
  bool IsPlaylist = false;
};
