#include "audiofile/VXASafeRewriteUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/vorbis/SafeFileReplace.h"

#include <unistd.h>

namespace VXASafeRewrite {

void WriteAll(QIODevice &Target, const QByteArray &Bytes)
{
  if (!Bytes.isEmpty() && Target.write(Bytes) != Bytes.size())
    throw EVXAAudioFile(QStringLiteral("Could not write %1 bytes: %2").arg(Bytes.size()).arg(Target.errorString()));
}

void CopyAll(QIODevice &Source, QIODevice &Target, qint64 From, qint64 To)
{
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
  const QString temporary = SafeFileReplace::TemporaryName(FileName);
  // A "~" file left by an interrupted run is ours and is replaced.
  QFile::remove(temporary);
  QFile target(temporary);
  if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw EVXAAudioFile(QStringLiteral("Could not create %1: %2").arg(temporary, target.errorString()));
  try {
    Fill(source, target);
    if (!target.flush() || ::fsync(target.handle()) != 0)
      throw EVXAAudioFile(QStringLiteral("Could not write %1: %2").arg(temporary, target.errorString()));
  } catch (...) {
    target.close();
    QFile::remove(temporary);
    throw;
  }
  target.close();
  source.close();
  QString error;
  if (!SafeFileReplace::Commit(temporary, FileName, &error))
    throw EVXAAudioFile(error);
}

} // namespace VXASafeRewrite
