#pragma once

// Reading the sub-tracks of a mix from outside files: the tracks of a cue sheet, and the names of
// a text file that lists one file a line.

#include "core/SubtrackUnit.h"

#include <QList>
#include <QString>

#include <functional>

struct TCueSheetTrack
{
  // "mm:ss:ff" as the sheet gives it (minutes of any length).
  QString Start;
  QString Performer;
  QString Title;
};

// The tracks of the sheet's first FILE section, each with its own title and performer (empty when
// the track has none) and its start at INDEX 01, or at its first index when it has no INDEX 01.
// A track without any index is left out; the sheet's own TITLE and PERFORMER are not used. The
// file is read as UTF-8 when it is valid UTF-8, else as Windows-1252. Raises when it cannot be read.
QList<TCueSheetTrack> ReadCueSheetTracks(const QString &FileName);

// The name a text-file line stands for: its last path part without a known audio extension.
QString SubtrackNameOfLine(const QString &Line);

// Fills the fields of a sub-track from a name as the file-name templates read it (numbers 0 when
// not a number); false when no template fits.
bool MatchSubtrackName(const QString &Name, TSubtrack &Fields);
