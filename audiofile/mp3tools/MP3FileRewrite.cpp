/*
 * Builds a changed copy of a file from its head, an inserted block and its rest, and puts it in
 * the file's place as the last step. Every failure returns before the commit or skips it.
 */
#include "audiofile/mp3tools/MP3FileRewrite.h"

#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>

namespace MP3FileRewrite {

namespace {

// Files are copied in pieces of at most 1 MiB, so memory use does not grow with file size.
constexpr qint64 kCopyBlock = 1 << 20;

bool CopyRange(QFile &From, QFile &To, qint64 Start, qint64 Count, QString *Error)
{
  if (!From.seek(Start)) {
    if (Error)
      *Error = QStringLiteral("Error reading MPEG data. To few bytes read.");
    return false;
  }
  while (Count > 0) {
    const QByteArray block = From.read(qMin(Count, kCopyBlock));
    // An empty block before Count reaches 0 means the source ended early or failed; without this
    // exit the loop would never end.
    if (block.isEmpty()) {
      if (Error)
        *Error = QStringLiteral("Error reading MPEG data. To few bytes read.");
      return false;
    }
    if (To.write(block) != block.size()) {
      if (Error)
        *Error = QStringLiteral("Could not write file");
      return false;
    }
    Count -= block.size();
  }
  return true;
}

} // namespace

bool Rewrite(const QString &FileName, qint64 HeadSize, const QByteArray &Insert, qint64 RestStart, QString *Error)
{
  QFile source(FileName);
  if (!source.open(QIODevice::ReadOnly)) {
    if (Error)
      *Error = source.errorString();
    return false;
  }
  const qint64 size = source.size();
  // HeadSize may equal RestStart, which is a pure insertion. With size 5000, HeadSize 1000,
  // RestStart 1500 and nothing to insert, the result has 1000 + 3500 = 4500 bytes.
  if (HeadSize < 0 || HeadSize > size || RestStart < HeadSize || RestStart > size) {
    if (Error)
      *Error = QStringLiteral("Error reading MPEG data. To few bytes read.");
    return false;
  }
  LumoraFileOps::TFileReplacement replacement(FileName);
  if (!replacement.Open(Error))
    return false;
  QFile &target = replacement.File();
  bool ok = CopyRange(source, target, 0, HeadSize, Error);
  if (ok && target.write(Insert) != Insert.size()) {
    ok = false;
    if (Error)
      *Error = QStringLiteral("Could not write file");
  }
  ok = ok && CopyRange(source, target, RestStart, size - RestStart, Error);
  // The source is closed before the commit because some platforms refuse to replace an open file.
  source.close();
  return ok && replacement.Commit(Error);
}

QString BackupName(const QString &FileName)
{
  const QFileInfo info(FileName);
  return info.path() + QStringLiteral("/(backup)") + info.fileName();
}

bool CreateBackup(const QString &FileName)
{
  const QString backup = BackupName(FileName);
  if (QFileInfo::exists(backup))
    return false;
  return QFile::copy(FileName, backup);
}

} // namespace MP3FileRewrite
