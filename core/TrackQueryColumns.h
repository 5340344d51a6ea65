#pragma once

#include <QString>

// The columns every track query selects, in the order the track lists and the playlists read them
// by position: the track-field table's rows by their Select place, and the columns the table has
// no field for (the library, ids, flags, dates) in between.
const QString &TrackQueryColumns();
