#pragma once

#include <QString>

// Splits a tag's date text (2004, 2004-03, 2004-03-07T08:05:09 ...) into its parts by fixed
// character positions. A trailing time zone or fraction of an ISO 8601 time is ignored.
class TVXADateHelperClass
{
public:
  void SplitDateText(const QString &Text);

  QString YearText;
  QString MonthText;
  QString DayText;
  QString HourText;
  QString MinuteText;
  QString SecondText;
};
