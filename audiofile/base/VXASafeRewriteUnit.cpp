/*
 * Replaces the contents of an audio file through a replacement that is committed only once it has
 * been filled, and reports failures as EVXAAudioFile. Rewrite is the general path and takes a
 * callback that fills the new file; Assemble and Patch each try a shorter way first and fall back
 * on it. WriteAll and CopyAll throw from inside such callbacks, which leaves Rewrite before its
 * Commit is reached.
 */
#include "audiofile/base/VXASafeRewriteUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "platform/FileOps.h"

#include <cstring>

namespace VXASafeRewrite {

void WriteAll(QIODevice &Target, const QByteArray &Bytes)
{
  // A write that takes only some of the bytes counts as a failure; an empty array never reaches
  // the device.
  if (!Bytes.isEmpty() && Target.write(Bytes) != Bytes.size())
    throw EVXAAudioFile(QStringLiteral("Could not write %1 bytes: %2").arg(Bytes.size()).arg(Target.errorString()));
}

void CopyAll(QIODevice &Source, QIODevice &Target, qint64 From, qint64 To)
{
  // An empty or reversed range copies nothing and is no error.
  if (To > From && !TVXAAudioFileHelper::CopyRange(Source, Target, From, To))
    throw EVXAAudioFile(QStringLiteral("Could not copy the audio data: %1").arg(Target.errorString()));
}

QByteArray ReadWholeFile(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EVXAAudioFile(QStringLiteral("Could not read %1: %2").arg(FileName, file.errorString()));
  return file.readAll();
}

void Rewrite(const QString &FileName, const std::function<void(QFile &Source, QFile &Target)> &Fill)
{
  QFile source;
  if (!LumoraFileOps::OpenForReading(source, FileName))
    throw EVXAAudioFile(QStringLiteral("Could not open %1: %2").arg(FileName, source.errorString()));
  LumoraFileOps::TFileReplacement replacement(FileName);
  QString error;
  if (!replacement.Open(&error))
    throw EVXAAudioFile(error);
  // An exception from Fill leaves here, so Commit never sees a half-filled file.
  Fill(source, replacement.File());
  source.close();
  if (!replacement.Commit(&error))
    throw EVXAAudioFile(error);
}

void Assemble(const QString &FileName, const QList<TPiece> &Pieces)
{
  // A negative value means there is no held file to copy from, so the old one is opened by name in
  // Rewrite.
  const int held = LumoraFileOps::TExpectedFile::HeldFor(FileName);
  if (held < 0) {
    Rewrite(FileName, [&](QFile &Source, QFile &Target) {
      // Null Bytes mark a range of the old file; an array that is empty but not null is a piece of
      // no bytes.
      for (const TPiece &piece : Pieces)
        if (piece.Bytes.isNull())
          CopyAll(Source, Target, piece.From, piece.To);
        else
          WriteAll(Target, piece.Bytes);
    });
    return;
  }
  LumoraFileOps::TFileReplacement replacement(FileName);
  QString error;
  if (!replacement.Open(&error))
    throw EVXAAudioFile(error);
  if (!replacement.Write(held, Pieces, &error))
    throw EVXAAudioFile(QStringLiteral("Could not write %1: %2").arg(replacement.TemporaryName(), error));
  if (!replacement.Commit(&error))
    throw EVXAAudioFile(error);
}

void Patch(const QString &FileName, qint64 Size, const QList<TPatch> &Patches)
{
  // A clone shares the old file's blocks until they are written: only the blocks whose bytes
  // change are written, so that the new file takes no more room and time than they need.
  constexpr qint64 block = 4096;
  QString failure;
  // Only NotAtomic goes on to the rewrite below; Failed throws without trying it.
  switch (LumoraFileOps::OverwriteAtomically(FileName, Size, Patches, &failure)) {
  case LumoraFileOps::TOverwrite::Done: return;
  case LumoraFileOps::TOverwrite::Failed: throw EVXAAudioFile(failure);
  case LumoraFileOps::TOverwrite::NotAtomic: break;
  }
  Rewrite(FileName, [&](QFile &Source, QFile &Target) {
    QString error;
    bool cloned = false;
    if (!LumoraFileOps::CloneContents(Source, Target, &error, &cloned))
      throw EVXAAudioFile(error);
    // The size is set before the patches are written, since they are checked against Size and may
    // lie in a grown part.
    if (Target.size() != Size && !Target.resize(Size))
      throw EVXAAudioFile(QStringLiteral("Could not write %1: %2").arg(FileName, Target.errorString()));
    for (const TPatch &patch : Patches) {
      const qint64 end = patch.Offset + patch.Bytes.size();
      if (patch.Offset < 0 || end > Size)
        throw EVXAAudioFile(QStringLiteral("Could not write %1 at %2").arg(FileName).arg(patch.Offset));
      // A copy has written every block already: a block that keeps its bytes costs no more to write
      // again than to compare.
      if (!cloned) {
        if (!Target.seek(patch.Offset))
          throw EVXAAudioFile(QStringLiteral("Could not write %1 at %2").arg(FileName).arg(patch.Offset));
        WriteAll(Target, patch.Bytes);
        continue;
      }
      // Stays empty when the seek fails, which makes every part of the patch count as changed.
      QByteArray old;
      if (Source.seek(patch.Offset))
        old = Source.read(patch.Bytes.size());
      for (qint64 from = patch.Offset; from < end;) {
        // Parts end at block borders: a patch of 6000 bytes at 5000 is handled as 5000..8192 and
        // 8192..11000.
        const qint64 to = std::min(end, (from / block + 1) * block);
        const qsizetype at = qsizetype(from - patch.Offset);
        const qsizetype count = qsizetype(to - from);
        // Where the old file ends before this part there is nothing to compare with, so it is
        // written.
        if (at + count > old.size() ||
            std::memcmp(old.constData() + at, patch.Bytes.constData() + at, size_t(count)) != 0) {
          if (!Target.seek(from))
            throw EVXAAudioFile(QStringLiteral("Could not write %1 at %2").arg(FileName).arg(from));
          WriteAll(Target, patch.Bytes.mid(at, count));
        }
        from = to;
      }
    }
  });
}

} // namespace VXASafeRewrite
