/*
 * Cuts a date text into its parts by length and fixed positions, without checking that they are
 * numbers.
 */
#include "tags/VXADateHelperUnit.h"

#include <QRegularExpression>

namespace {

// "2004-03-07T08:05:09.25+01:00" -> "2004-03-07T08:05:09": zone and fraction carry nothing the tag
// date holds, and dropping them keeps such dates instead of losing them.
QString WithoutZoneAndFraction(const QString &Text)
{
  static const QRegularExpression Iso(QStringLiteral(
      "^(\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}(?::\\d{2}(?::\\d{2})?)?)(?:[.,]\\d+)?(?:Z|[+-]\\d{2}(?::?\\d{2})?)$"));
  const QRegularExpressionMatch M = Iso.match(Text);
  return M.hasMatch() ? M.captured(1) : Text;
}

} // namespace

void TVXADateHelperClass::SplitDateText(const QString &AText)
{
  YearText.clear();
  MonthText.clear();
  DayText.clear();
  HourText.clear();
  MinuteText.clear();
  SecondText.clear();
  // Thirteen characters is "2004-03-07T08", the shortest form with an hour, so only longer texts
  // can carry a zone after the time.
  const QString Text = AText.size() > 13 ? WithoutZoneAndFraction(AText) : AText;
  const qsizetype L = Text.size();
  // Positions count from 1.
  auto Part = [&Text](int From, int Count) { return Text.mid(From - 1, Count); };
  if (L == 4) {
    YearText = Part(1, 4);
  } else if (L == 5) {
    // Five characters are month and day without a year, as in "03-07".
    MonthText = Part(1, 2);
    DayText = Part(4, 2);
  } else if (L >= 7 && L <= 19) {
    YearText = Part(1, 4);
    MonthText = Part(6, 2);
    if (L >= 10)
      DayText = Part(9, 2);
    if (L >= 13)
      HourText = Part(12, 2);
    if (L >= 16)
      MinuteText = Part(15, 2);
    // Lengths 17 and 18 leave the seconds empty.
    if (L == 19)
      SecondText = Part(18, 2);
  }
}
