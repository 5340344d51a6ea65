#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace LumoraFileOps {

// Bytes that take the place of a file's bytes at Offset.
struct TFilePatch
{
  qint64 Offset = 0;
  QByteArray Bytes;
};

enum class TOverwrite {
  Done,      // Target holds the patched bytes, flushed to the disk (or no byte differed)
  NotAtomic, // nothing was written: the change needs a TFileReplacement
  Failed     // the bytes were written but could not be made durable (Error says why)
};

// Writes Patches over Target's bytes where it stands, when that leaves Target at every moment the
// old or the complete new file: Target is a regular file of Size bytes (every name of it shows the
// change), and every byte that differs lies within one aligned 512-byte sector. One write of them
// is then never cut short by a kill (the kernel looks for a fatal signal only between pages) and
// reaches the disk whole or not at all when the power goes (a sector is the disk's smallest
// write). The file keeps its modification time, as a replacement does.
// A file written in place still takes up what killed replacements left beside it, as a
// replacement does.
TOverwrite OverwriteAtomically(const QString &Target, qint64 Size, const QList<TFilePatch> &Patches,
                               QString *Error = nullptr);

// Removes the temporary files that killed replacements left in Folder, the first time a folder is
// named in the run (TFileReplacement::Open does the same).
void RemoveInterruptedReplacementsOnce(const QString &Folder);

} // namespace LumoraFileOps
