#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// Rewrites of whole audio files through LumoraFileOps::TFileReplacement: the original stays
// untouched until the complete new file takes its place.
namespace VXASafeRewrite {

// Fill writes the new content into Target (Source is the old file, open for reading) and raises
// EVXAAudioFile when it cannot. The old file's permissions and modification time are kept.
void Rewrite(const QString &FileName, const std::function<void(QFile &Source, QFile &Target)> &Fill);

// Raises EVXAAudioFile unless every byte was written.
void WriteAll(QIODevice &Target, const QByteArray &Bytes);
// Copies Source's bytes From..To to Target's end; raises EVXAAudioFile when it falls short.
void CopyAll(QIODevice &Source, QIODevice &Target, qint64 From, qint64 To);

// The whole content of a small file (a temporary tag file); raises EVXAAudioFile when it cannot
// be read.
QByteArray ReadWholeFile(const QString &FileName);

} // namespace VXASafeRewrite
