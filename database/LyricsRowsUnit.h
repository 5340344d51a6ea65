#pragma once

// The lyrics row of a track (tblLyrics), on a connection the caller owns: the collection data
// module, the track writer and the tag-file writers share it.

#include <QString>

class TAdoConnection;

QString GetLyricsOn(TAdoConnection &Connection, int DetailId);
// Replaces the row; lyrics that are empty once trimmed leave none. TraceFile empty: no trace file.
// A new track (NewRow) has no lyrics row to delete.
void UpdateLyricsOn(TAdoConnection &Connection, int DetailId, const QString &Lyrics,
                    const QString &TraceFile = QString(), bool NewRow = false);
