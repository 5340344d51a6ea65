/*
 * Small text helpers without state: each takes its input by reference, leaves it alone and returns
 * a new value. The sort-name and naming-mask methods get their word list and field values from the
 * caller at each call.
 */
#include "core/files/TextToolsUnit.h"

int TTextTools::CountChar(const QString &Text, QChar Ch) { return int(Text.count(Ch)); }

QString TTextTools::RemoveTrailingComma(const QString &Text)
{
  // Takes off one comma at most: "a,," becomes "a,".
  return Text.endsWith(',') ? Text.left(Text.size() - 1) : Text;
}

QString TTextTools::AppendBracketed(const QString &Text, const QString &Extra)
{
  return Extra.isEmpty() ? Text : Text + '[' + Extra + ']';
}

QString TTextTools::AppendBracketedAndParenthesized(const QString &Text, const QString &A, const QString &B)
{
  QString result = AppendBracketed(Text, A);
  if (!B.isEmpty())
    result += QStringLiteral(" (") + B + ')';
  return result;
}

QString TTextTools::ApplyNamingMaskFields(const QString &Mask, const QStringList &Fields)
{
  static const char *const placeholders[] = {"%alb", "%art", "%bitrate", "%rmx", "%sti", "%tit", "%ctr", "%ttr"};
  // A blank mask falls back to number, artist and title: with "3", "X" and "Y" it gives "3 - X -
  // Y".
  QString result = Mask.trimmed().isEmpty() ? QStringLiteral("%ctr - %art - %tit") : Mask;
  for (int i = 0; i < 8; ++i) {
    // value() answers an empty text past the end of the list, so a short Fields just blanks the
    // remaining placeholders.
    QString value = Fields.value(i);
    // The two track fields, at 6 and 7, use "-1" for an unknown number, which must not show up in
    // the name.
    if (i >= 6 && value == QLatin1String("-1"))
      value.clear();
    result.replace(QLatin1String(placeholders[i]), value, Qt::CaseSensitive);
  }
  return result;
}

bool TTextTools::IsAutoSortWord(const QString &Word, const QString &AutoSortWordList)
{
  return AutoSortWordList.split(',').contains(Word, Qt::CaseInsensitive);
}

// Moves a leading listed word to the end: with "the,a" in the list, "The Red Door" becomes "Red
// Door, The". A single word is returned unchanged even if it is listed.
QString TTextTools::MakeSortName(const QString &Text, const QString &AutoSortWordList)
{
  const QStringList words = Text.split(' ');
  if (words.size() <= 1 || !IsAutoSortWord(words.first().toLower(), AutoSortWordList))
    return Text;
  QString rest = words.mid(1).join(' ');
  while (rest.endsWith(' '))
    rest.chop(1);
  return rest + QStringLiteral(", ") + words.first();
}

int TTextTools::IndexOfText(const QString &Text, const QStringList &List)
{
  const QString lower = Text.toLower();
  for (qsizetype i = 0; i < List.size(); ++i)
    if (List.at(i).toLower() == lower)
      return int(i);
  return -1;
}
QByteArray TTextTools::ScramblePassword(const QByteArray &Text, const QByteArray &Key)
{
  // Also keeps the modulo below from dividing by zero.
  if (Key.isEmpty())
    return Text;
  QByteArray result = Text;
  for (qsizetype i = 0; i < result.size(); ++i)
    result[i] = char(result.at(i) ^ Key.at(i % Key.size()));
  return result;
}
