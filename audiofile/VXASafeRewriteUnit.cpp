/*
 * Raises EVXAAudioFile at the first open, write or copy that fails, so a caller needs no result
 * checks. Rewrite lets its callback fill a replacement file, for which WriteAll and CopyAll report
 * their failures the same way, and commits only after the callback has returned.
 */
#include "audiofile/VXASafeRewriteUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "platform/FileOps.h"

namespace VXASafeRewrite {

void WriteAll(QIODevice &Target, const QByteArray &Bytes)
{
  if (!Bytes.isEmpty() && Target.write(Bytes) != Bytes.size())
    throw EVXAAudioFile(QStringLiteral("Could not write %1 bytes: %2").arg(Bytes.size()).arg(Target.errorString()));
}

void CopyAll(QIODevice &Source, QIODevice &Target, qint64 From, qint64 To)
{
  // An empty or reversed range copies nothing and counts as success, so a caller may pass From
  // equal to To.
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
  QFile source(FileName);
  if (!source.open(QIODevice::ReadOnly))
    throw EVXAAudioFile(QStringLiteral("Could not open %1: %2").arg(FileName, source.errorString()));
  LumoraFileOps::TFileReplacement replacement(FileName);
  QString error;
  if (!replacement.Open(&error))
    throw EVXAAudioFile(error);
  // An exception from Fill leaves here and skips Commit, so a half-filled file never replaces the
  // old one.
  Fill(source, replacement.File());
  source.close();
  if (!replacement.Commit(&error))
    throw EVXAAudioFile(error);
}

} // namespace VXASafeRewrite
