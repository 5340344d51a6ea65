/*
 * Formats durations for the tag tools and escapes text for the attribute values of templates, with
 * the matching undo.
 */
#include "tagtools/TagToolTextHelpersUnit.h"

namespace {
// Two is the minimum width: 5 gives "05", while 125 stays "125".
QString twoDigits(int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); }
} // namespace

QString SecondsToTimeString(int Seconds, bool WithHours)
{
  // With hours, 3725 gives 3725 / 3600 = 1, then 125 / 60 = 2 and a rest of 5, so "01:02:05".
  if (WithHours)
    return twoDigits(Seconds / 3600) + QLatin1Char(':') + twoDigits(Seconds % 3600 / 60) + QLatin1Char(':') +
           twoDigits(Seconds % 60);
  return twoDigits(Seconds / 60) + QLatin1Char(':') + twoDigits(Seconds % 60);
}

QString EscapeXMLAttribute(const QString &Text)
{
  QString result = Text;
  // The replacements run in this order. The ones after "&" write their own ampersands, which stay
  // single: a quote is stored as "&quot;" and a space as "&#32;".
  result.replace(QLatin1Char('<'), QLatin1String("&lt;"))
      .replace(QLatin1Char('>'), QLatin1String("&gt;"))
      .replace(QLatin1Char('&'), QLatin1String("&amp;"))
      .replace(QLatin1Char('\''), QLatin1String("&apos;"))
      .replace(QLatin1Char('"'), QLatin1String("&quot;"))
      .replace(QLatin1Char(' '), QLatin1String("&#32;"))
      .replace(QLatin1Char('@'), QLatin1String("&#64;"));
  return result;
}

QString UnescapeXMLAttribute(const QString &Text)
{
  QString result = Text;
  // The XML parser has already turned "&amp;lt;" into "&lt;", which becomes "<" here.
  result.replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&amp;"), QLatin1String("&"))
      .replace(QLatin1String("&#32;"), QLatin1String(" "))
      .replace(QLatin1String("&#64;"), QLatin1String("@"))
      .replace(QLatin1String("&apos;"), QLatin1String("'"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""));
  return result;
}
