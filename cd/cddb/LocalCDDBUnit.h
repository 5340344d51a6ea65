#pragma once

// Turns the lines of a CDDB entry (xmcd text) into a disc's information.

#include "cd/cddb/CDInfoUnit.h"

#include <QStringList>

class TLocalCDDB
{
public:
  static constexpr int kMaxLines = 1024;

  void SetClientText(const QString &Text) { FClientText = Text; }
  // 0 for a valid entry, -4 for a corrupt one; Info keeps only its Category from before. Lines are
  // trimmed; the first empty one ends the entry.
  qint8 ParseEntry(TCDInfo &Info, const QStringList &Lines);

private:
  QString FClientText;
};
