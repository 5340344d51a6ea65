/*
 * Tests a path with QFileInfo; isFile() follows links, so links need a test of their own.
 */
#include "shell/HandedOverFileUnit.h"

#include <QFileInfo>

bool IsHandedOverFile(const QString &File)
{
  const QFileInfo info(File);
  return !File.isEmpty() && info.isAbsolute() && info.exists() && info.isFile() && !info.isSymLink();
}
