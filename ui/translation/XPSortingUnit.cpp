/*
 * Compares texts in natural order through LumoraLocale::CompareNatural and spells out a locale's
 * date order as letters joined by hyphens.
 */
#include "ui/translation/XPSortingUnit.h"

#include "core/text/DateClass.h"
#include "core/journal/LoggerUnit.h"
#include "platform/Locale.h"

#include <QStringList>

TXPSorter::TXPSorter()
{
  LogMessage(QStringLiteral("XPSorter Init"), llBegin);
  LogMessage(QStringLiteral("Hooked XP Sorter"), llInfo);
  LogMessage(QStringLiteral("XPSorter Init"), llEnd);
}

// By value 2 comes before 10, giving a negative result; compared character by character, "1" comes
// before "2" and the probe fails.
bool TXPSorter::IsAvailable()
{
  // Without ICU, Qt's collation ignores the numeric mode; the probe tells.
  return LumoraLocale::CompareNatural(QStringLiteral("Track 2"), QStringLiteral("Track 10")) < 0;
}

int TXPSorter::Compare(const QString &A, const QString &B) const { return LumoraLocale::CompareNatural(A, B); }

QString GetDateOrderText(const QLocale &Locale)
{
  const TDateClass dates(Locale);
  QStringList letters;
  // Splits the order into single letters for the join: "DMY" becomes "D-M-Y".
  for (const QChar letter : dates.Order)
    letters.append(QString(letter));
  return letters.join('-');
}
