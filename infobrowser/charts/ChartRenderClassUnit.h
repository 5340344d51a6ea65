#pragma once

// The play-history charts: the artists, albums or tracks played most in a day, week, month or
// year that holds a date, or in the last 90, 180 or 360 days, or over all time. Every chart counts
// the plays inside its period; only the all-time track chart orders by the stored play counter.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

#include <QDate>
#include <QVariantList>

enum class TChartItem { Artist, Album, Track };

// The period a chart counts: a condition over tblHistory with its bound values (first and last day,
// or the first day alone), or none (all time).
struct TChartPeriod
{
  QString Condition;
  QVariantList Params;
  QString Title;
  bool Weekly = false; // day, week, month and year charts carry the period's totals
};

class TChartRenderClass : public TMIBPageRenderClass
{
public:
  static constexpr int ListCount = 100;
  static constexpr int ImageCount = 30;
  static constexpr int FullWidth = 120;

  TChartRenderClass(TChartItem Item, const QString &Charset, TAdoConnection *Connection,
                    const IDatabaseSession *Session);

  // Today's date of the fixed-period charts (the clock unless a caller sets another).
  QDate Today;
  // The database's day scale against the program's (the session's date offset).
  int DateOffset = 0;

  // Date: a day number (days since 30 December 1899); Period 1 day, 2 week, 3 month, 4 year.
  void WritePeriodXML(int Date, int Period, QString &Xml);
  // Days 90, 180 or 360, or -1 for all time.
  void WriteDaysXML(int Days, QString &Xml);

  TChartPeriod PeriodOf(int Date, int Period) const;
  TChartPeriod DaysPeriod(int Days) const;
  // Ranks (equal counts share the first one's) and widths (the count against the first row's,
  // of FullWidth, halves to even) of a list of counts, most first.
  static void RanksAndWidths(const QList<qint64> &Counts, QList<int> &Ranks, QList<int> &Widths);

  static QDate DayToDate(int Day) { return QDate(1899, 12, 30).addDays(Day); }
  static int DateToDay(const QDate &Date) { return int(QDate(1899, 12, 30).daysTo(Date)); }

protected:
  // Runs the list, writes tracks, the totals of a weekly chart, and the pictures.
  void WriteChart(const TChartPeriod &Period, bool WithCount);

private:
  // The list's statement; ByTrackIndex: MySQL counts the plays along the history's track index
  // (see HistoryMostlyFrom).
  TSqlCondition List(const TChartPeriod &Period, bool StoredCounter, bool ByTrackIndex = false) const;
  // On MySQL, whether the plays from FirstDay on are most of the history and the history's track
  // index is there: counting them along that index then beats gathering them by date.
  bool HistoryMostlyFrom(int FirstDay);
  void WriteImages(const QStringList &Keys);

  TChartItem FItem;
};

// Prepares a renderer on a connection of its own with the session's date offset and hands it to Write.
template <typename TRenderer, typename TWrite>
void RenderChartWith(const IDatabaseSession &Session, const QString &TempFolder, const QString &Charset, TWrite Write)
{
  TRenderer renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  renderer.DateOffset = Session.GetDateOffset();
  Write(renderer);
}
