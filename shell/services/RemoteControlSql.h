#pragma once

// The statement behind the remote control's track information: the playing track's row, with the
// track columns whose text a slot of the information carries as it stands.

class TAdoDataSet;

namespace RemoteControlSql {

// A track column and the slot of the track information that carries its text (-1: none).
struct TTextSlot
{
  const char *Column;
  int Slot;
};
inline constexpr TTextSlot kTextSlots[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...) {Column, Remote},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, ...) {Column, Remote},
#include "core/TrackFieldTable.def"
};

// The track's row on the connection of Row: the columns of kTextSlots that have a slot, then
// relyear, current_track, rating and Album_ID.
void OpenTrackInformation(TAdoDataSet &Row, int DetailId);

} // namespace RemoteControlSql
