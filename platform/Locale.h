#pragma once

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QString>

// The user's locale: text comparison and the date format, taken from the process's default
// QLocale (the environment's LANG / LC_* unless the program set another default).
namespace LumoraLocale {

// Compares two texts for sorting under the user's locale, ignoring case: <0, 0 or >0.
int CompareText(const QString &A, const QString &B);

// The same with runs of digits compared by their value ("Track 2" before "Track 10").
int CompareNatural(const QString &A, const QString &B);

// The key of a text under CompareNatural: keys compare as their texts do, so that a long list is
// sorted with one key made per text instead of a collation in each comparison. The key belongs to
// the thread that made it.
QCollatorSortKey NaturalSortKey(const QString &Text);

// The short date format in Qt's notation ("M/d/yy", "dd.MM.yy").
QString ShortDateFormat(const QLocale &Locale = QLocale());

// The separator between the parts of the short date format; "/" when the format has none.
QChar DateSeparator(const QLocale &Locale = QLocale());

QChar DecimalSeparator(const QLocale &Locale = QLocale());

} // namespace LumoraLocale
