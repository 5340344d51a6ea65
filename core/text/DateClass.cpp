#include "core/text/DateClass.h"

#include "platform/Locale.h"

namespace {

QString editMask(QString pattern)
{
  for (const QChar letter : {QChar('D'), QChar('M'), QChar('Y')})
    pattern.replace(letter, QLatin1Char('9'));
  return QLatin1Char('!') + pattern + QStringLiteral(";1;0");
}

} // namespace

TDateClass::TDateClass(const QLocale &Locale) : FSeparator(LumoraLocale::DateSeparator(Locale))
{
  const QString format = LumoraLocale::ShortDateFormat(Locale).toUpper();
  QString day, month, year;
  for (const QChar ch : format) {
    if (ch == 'D')
      day += ch;
    else if (ch == 'M')
      month += ch;
    else if (ch == 'Y')
      year += ch;
    if ((ch == 'D' || ch == 'M' || ch == 'Y') && !Order.contains(ch) && Order.size() < 3)
      Order += ch;
    if ((ch == 'D' || ch == 'M') && !DayMonthOrder.contains(ch) && DayMonthOrder.size() < 2)
      DayMonthOrder += ch;
  }
  // Dates are kept as digits: a month or day written as a name ("MMM") is shown by its digits.
  if (year.size() < 4)
    year = QStringLiteral("YYYY");
  if (month.size() != 2)
    month = QStringLiteral("MM");
  if (day.size() != 2)
    day = QStringLiteral("DD");

  QString dayMonth;
  for (qsizetype i = 0; i < Order.size(); ++i) {
    const QChar letter = Order.at(i);
    DatePattern += letter == 'D' ? day : (letter == 'M' ? month : year);
    if (i < 2)
      DatePattern += FSeparator;
    if (letter != 'Y') {
      if (!dayMonth.isEmpty())
        dayMonth += FSeparator;
      dayMonth += letter == 'D' ? QStringLiteral("DD") : QStringLiteral("MM");
    }
  }
  DayMonthPattern = dayMonth;
  DateEditMask = editMask(DatePattern);
  DayMonthEditMask = editMask(DayMonthPattern);
}

QString TDateClass::GetOrderText() const
{
  QString result;
  for (const QChar letter : Order) {
    if (!result.isEmpty())
      result += FSeparator;
    result += letter;
  }
  return result;
}

QString TDateClass::FormatDateNumber(qint32 Number) const { return FormatDateText(QString::number(Number)); }

QString TDateClass::FormatDateText(const QString &Text) const
{
  QString result = DatePattern;
  result.replace(QStringLiteral("YYYY"), Text.mid(0, 4), Qt::CaseInsensitive);
  result.replace(QStringLiteral("MM"), Text.mid(4, 2), Qt::CaseInsensitive);
  result.replace(QStringLiteral("DD"), Text.mid(6, 2), Qt::CaseInsensitive);
  return result;
}

QString TDateClass::FormatDayMonth(const QString &Text) const
{
  const QString month = Text.mid(0, 2);
  const QString day = Text.mid(2, 2);
  if (DayMonthOrder.startsWith('D'))
    return day + FSeparator + month;
  return month + FSeparator + day;
}

QString TDateClass::VariantToDayMonthText(const QVariant &Value) const
{
  if (Value.isNull())
    return QString();
  const QString text = Value.toString();
  if (text.isEmpty())
    return QString();
  return FSeparator + FormatDayMonth(text);
}

QString TDateClass::VariantToText(const QVariant &Value) { return Value.isNull() ? QString() : Value.toString(); }

QString TDateClass::PackDayMonth(const QString &Text) const
{
  const QString first = Text.mid(0, 2);
  const QString second = Text.mid(3, 2);
  if (first + second == QLatin1String("0000"))
    return QString();
  return DayMonthOrder.startsWith('D') ? second + first : first + second;
}
