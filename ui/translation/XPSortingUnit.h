#pragma once

#include <QLocale>
#include <QString>

// Natural text order as a file manager sorts names, under the user's locale: digit runs compare
// by value, letter case is ignored ("Track 2" before "Track 10").
class TXPSorter
{
public:
  TXPSorter();

  // Whether the collation library of this system can sort numerically.
  static bool IsAvailable();

  // Negative when A sorts first, 0 when equal, positive when B sorts first.
  int Compare(const QString &A, const QString &B) const;
};

// The order of day, month and year in the short date format of a locale (by default the user's):
// "D-M-Y", "M-D-Y" or "Y-M-D".
QString GetDateOrderText(const QLocale &Locale = QLocale());
