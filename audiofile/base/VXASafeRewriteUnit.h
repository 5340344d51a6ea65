#pragma once

#include "platform/FileOps.h"
#include "platform/FileOverwrite.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

// Rewrites of whole audio files through LumoraFileOps::TFileReplacement: the original stays
// untouched until the complete new file takes its place.
namespace VXASafeRewrite {

// Fill writes the new content into Target (Source is the old file, open for reading) and raises
// EVXAAudioFile when it cannot. The old file's permissions and modification time are kept.
void Rewrite(const QString &FileName, const std::function<void(QFile &Source, QFile &Target)> &Fill);

// The same for a new file made of pieces: bytes, or ranges of the old file. Within a save that
// holds the file open the pieces go straight from the held file and memory into the new one.
using TPiece = LumoraFileOps::TFileReplacement::TPiece;
void Assemble(const QString &FileName, const QList<TPiece> &Pieces);

// Bytes that take the place of the old ones at Offset.
using TPatch = LumoraFileOps::TFilePatch;

// The same for a change that keeps the audio data where it is: the new file is the old one cut to
// (or grown to) Size with the Patches written over it, so that where the file system clones files
// only the changed blocks are written. A change whose differing bytes share one sector of the disk
// is written over the old ones instead, which is as safe and spares the copy and the rename.
// Raises EVXAAudioFile when it cannot.
void Patch(const QString &FileName, qint64 Size, const QList<TPatch> &Patches);

// Raises EVXAAudioFile unless every byte was written.
void WriteAll(QIODevice &Target, const QByteArray &Bytes);
// Copies Source's bytes From..To to Target's end; raises EVXAAudioFile when it falls short.
void CopyAll(QIODevice &Source, QIODevice &Target, qint64 From, qint64 To);

// The whole content of a small file (a temporary tag file); raises EVXAAudioFile when it cannot
// be read.
QByteArray ReadWholeFile(const QString &FileName);

} // namespace VXASafeRewrite
