#pragma once

#include <QString>
#include <QStringList>

// A folder walker: the full names of every file below a folder that matches one of the masks.
class TRecursiveScan
{
public:
  QStringList Files;

  // Masks: a list such as "*.*;" or "*.sfv;", compared without regard to case; "*.*" takes every
  // file. Without any ";" nothing is found.
  void ScanFolder(const QString &Folder, const QString &Masks);
};
