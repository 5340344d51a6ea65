#pragma once

// Turns the lines of a CDDB entry (xmcd text) into a disc's information.

#include "cddb/CDInfoUnit.h"

#include <QStringList>

class TLocalCDDB
{
public:
  static constexpr int kMaxLines = 1024;
  // Values come from a server: names and titles, the disc's extended data and each track's are
  // cut at these lengths, and a year is a number from 1 to 9999 or nothing.
  static constexpr qsizetype kMaxTextChars = 1024;
  static constexpr qsizetype kMaxExtendedChars = 65536;
  static constexpr qsizetype kMaxTrackExtendedChars = 8192;

  void SetClientText(const QString &Text) { FClientText = Text; }
  // 0 for a valid entry, -4 for a corrupt one; Info keeps only its Category from before. Lines are
  // trimmed; the first empty one ends the entry.
  qint8 ParseEntry(TCDInfo &Info, const QStringList &Lines);

private:
  QString FClientText;
};
