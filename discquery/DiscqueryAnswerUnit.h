#pragma once

// The answer the CD-info plug-in gives for a disc: its album and tracks in the result-file format.

#include "cddb/CDInfoUnit.h"

#include <QString>

namespace DiscqueryAnswer {

enum TMode { mdAudioCD = 1, mdAudioFiles = 2 };

// Device names the drive for an audio-CD answer; track answers carry no drive and no lengths.
QString Build(const TCDInfo &Info, TMode Mode, const QString &Device);

// A table of contents from track lengths in seconds, one per line ("x" counts as 0): the first
// track starts at 00:02:00, each further one where the ones before end.
void TOCFromLengths(const QStringList &Lengths, TTOC &TOC);

} // namespace DiscqueryAnswer
