/*
 * Names a temporary file beside a target and puts it in the target's place by rename, after giving
 * it the target's mode and times.
 */
#include "tags/vorbis/SafeFileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

namespace SafeFileReplace {

QString TemporaryName(const QString &FileName) {
  if (FileName.size() >= 256)
    return FileName.left(FileName.size() - 1) + QLatin1Char('~');
  return FileName + QLatin1Char('~');
}

bool Commit(const QString &Temporary, const QString &Target, QString *Error) {
  const QByteArray tmp = QFile::encodeName(Temporary);
  const QByteArray dst = QFile::encodeName(Target);
  struct stat old {};
  // With no target yet, stat fails and the temporary file keeps its own mode and times through the
  // rename.
  if (::stat(dst.constData(), &old) == 0) {
    ::chmod(tmp.constData(), old.st_mode & 07777);
    // The old modification time, not its creation time: the file's content date stays as it was.
    struct timespec times[2] = {old.st_atim, old.st_mtim};
    ::utimensat(AT_FDCWD, tmp.constData(), times, 0);
  }
  if (::rename(tmp.constData(), dst.constData()) != 0) {
    // The message is built before the removal below, which may change errno.
    if (Error)
      *Error = QStringLiteral("Cannot replace %1: %2").arg(Target, QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(Temporary);
    return false;
  }
  return true;
}

} // namespace SafeFileReplace
