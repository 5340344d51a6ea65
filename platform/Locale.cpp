#include "platform/Locale.h"

#include <QCollator>

namespace LumoraLocale {

namespace {

// QCollator is not safe to share between threads: one per thread and kind.
const QCollator &collator(bool numeric)
{
  thread_local QCollator plain = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  thread_local QCollator natural = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  // Qt compares code points under the C locale and ignores the numeric mode there; the sorting
  // rules of English stand in for it.
  QLocale wanted;
  if (wanted.language() == QLocale::C)
    wanted = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator &c = numeric ? natural : plain;
  if (c.locale() != wanted) {
    c.setLocale(wanted);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(numeric);
  }
  return c;
}

} // namespace

int CompareText(const QString &A, const QString &B) { return collator(false).compare(A, B); }

int CompareNatural(const QString &A, const QString &B) { return collator(true).compare(A, B); }

QCollatorSortKey NaturalSortKey(const QString &Text) { return collator(true).sortKey(Text); }

QString ShortDateFormat(const QLocale &Locale) { return Locale.dateFormat(QLocale::ShortFormat); }

QChar DateSeparator(const QLocale &Locale)
{
  bool quoted = false;
  for (const QChar ch : ShortDateFormat(Locale)) {
    if (ch == '\'')
      quoted = !quoted;
    else if (!quoted && !ch.isLetter() && !ch.isSpace())
      return ch;
  }
  return QLatin1Char('/');
}

QChar DecimalSeparator(const QLocale &Locale)
{
  const QString point = Locale.decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

} // namespace LumoraLocale
