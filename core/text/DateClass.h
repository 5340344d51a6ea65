#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// Patterns and edit masks for dates kept as digits, following the user's short date format: full
// dates as eight digits yyyymmdd, and days of the year (day and month without a year) as four
// digits mmdd. The stored day of the year has one fixed order so that a change of locale between
// saving and showing never swaps day and month; only the shown text follows the locale.
class TDateClass
{
public:
  explicit TDateClass(const QLocale &Locale = QLocale());

  QString DayMonthPattern;  // "DD/MM", "MM/DD"
  QString DayMonthEditMask; // "!99/99;1;0"
  QString DateEditMask;     // "!99/99/9999;1;0"
  QString DatePattern;      // "MM/DD/YYYY"
  QString Order;            // "MDY": the letters in the order of the short date format
  QString DayMonthOrder;    // "MD" or "DM"

  QChar Separator() const { return FSeparator; }
  QString GetOrderText() const;

  // yyyymmdd as a number or a text, shown in DatePattern.
  QString FormatDateNumber(qint32 Number) const;
  QString FormatDateText(const QString &Text) const;
  // Stored mmdd, shown in the locale's order with the date separator.
  QString FormatDayMonth(const QString &Text) const;
  // The shown day of the year with the separator in front (to follow a year); empty for null.
  QString VariantToDayMonthText(const QVariant &Value) const;
  static QString VariantToText(const QVariant &Value);
  // The text of a day-month edit (in DayMonthPattern) as stored mmdd; an empty edit ("00.00")
  // gives the empty text.
  QString PackDayMonth(const QString &Text) const;

private:
  QChar FSeparator;
};
