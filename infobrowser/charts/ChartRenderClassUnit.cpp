/*
 * Builds the XML of the artist, album and track charts, either for a calendar period or for a
 * number of days back from today. PeriodOf or DaysPeriod turns the request into a title and an SQL
 * condition with its values; WriteChart runs the matching list, ranks the rows, and appends the
 * rows, totals and pictures to FLines, from which the public writers take the page. FItem selects
 * texts, statement and row layout throughout. FLines is shared by all the steps, so the order of
 * the calls is the order of the elements in the document.
 */
#include "infobrowser/charts/ChartRenderClassUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "infobrowser/pagedata/ChartPageSql.h"
#include "platform/AdoDataSet.h"

#include <QLocale>
#include <QSet>

#include <cmath>

namespace {

QString ChartMibText(int Index) { return L2TranslationEngine().GetCategoryString(QStringLiteral("MIB"), Index); }

// Per item: the period and week title texts and the word of the fixed-period titles.
struct TChartTextIndexes
{
  int PeriodText;
  int WeekText;
  int FixedWord;
};
// Indexed by int(FItem), so the rows must stay in the order of the TChartItem values.
constexpr TChartTextIndexes kChartTexts[] = {{26, 22, 19}, {27, 23, 20}, {28, 24, 21}};

} // namespace

// Today is read once here, so all day limits of one renderer agree even when midnight passes
// during the work. An object kept for longer would go on counting from the old day.
TChartRenderClass::TChartRenderClass(TChartItem Item, const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session), Today(QDate::currentDate()), FItem(Item)
{}

bool TChartRenderClass::HistoryMostlyFrom(int FirstDay)
{
  // Decides whether a track list should be read by the track index, which only applies to database
  // type 3. Other types return before any query is run.
  if (DatabaseType() != 3)
    return false;
  TAdoDataSet data(Connection());
  Open(data, ChartPageSql::HistoryStartAndTrackIndex());
  // An empty history, a null first day or a missing index all give false, which leaves the list in
  // its ordinary form.
  if (data.Eof() || data.Field(0).isNull() || data.Field(1).toInt() == 0)
    return false;
  // The plays taken as spread evenly from the first one to today.
  const int today = DateToDay(Today) - DateOffset;
  // True when the chart covers more than half of the history. With the first play on day 1000 and
  // today 2000, a chart from day 1400 gives 600 * 2 > 1000 and is true; from day 1500 it is 1000 >
  // 1000 and false.
  return (today - FirstDay) * 2 > today - data.Field(0).toInt();
}

TChartPeriod TChartRenderClass::PeriodOf(int Date, int Period) const
{
  const QDate day = DayToDate(Date);
  const QLocale locale;
  const TChartTextIndexes &texts = kChartTexts[int(FItem)];
  TChartPeriod result;
  // Set for all calendar periods, single days included. WriteChart uses it to add the totals and
  // to keep the stored play counter out.
  result.Weekly = true;
  QDate start = day;
  QDate end;
  switch (Period) {
  case 2:
    // Weeks run from Monday to Sunday: dayOfWeek is 1 for Monday, so a Thursday (4) goes back
    // three days.
    start = day.addDays(1 - day.dayOfWeek());
    end = start.addDays(6);
    result.Title = Format(ChartMibText(texts.WeekText), {day.weekNumber(), locale.toString(start, QLocale::ShortFormat),
                                                         locale.toString(end, QLocale::ShortFormat)});
    break;
  case 3:
    start = QDate(day.year(), day.month(), 1);
    // The day before the first of the next month, which gives the right end for months of any
    // length, also for February in leap years.
    end = start.addMonths(1).addDays(-1);
    result.Title = Format(ChartMibText(texts.PeriodText), {locale.toString(start, QStringLiteral("MMMM, yyyy"))});
    break;
  case 4:
    start = QDate(day.year(), 1, 1);
    end = QDate(day.year(), 12, 31);
    result.Title = Format(ChartMibText(texts.PeriodText), {locale.toString(start, QStringLiteral("yyyy"))});
    break;
  // Any other period number is a single day. end stays invalid here and is set to start below.
  default: result.Title = Format(ChartMibText(texts.PeriodText), {locale.toString(day, QLocale::ShortFormat)}); break;
  }
  if (!end.isValid())
    end = start;
  // Both limits are whole days of the period. DateOffset shifts them to the day numbers the
  // history uses, as in HistoryMostlyFrom and DaysPeriod; the three have to stay alike.
  const TSqlCondition played =
      ChartPageSql::PlayedBetween(DatabaseType(), DateToDay(start) - DateOffset, DateToDay(end) - DateOffset);
  result.Condition = played.Text();
  result.Params = played.Values();
  return result;
}

TChartPeriod TChartRenderClass::DaysPeriod(int Days) const
{
  TChartPeriod result;
  // A number of days other than these four leaves the title empty, but the condition is still
  // built for it.
  const int title = Days == 90 ? 15 : Days == 180 ? 16 : Days == 360 ? 17 : Days == -1 ? 18 : 0;
  if (title)
    result.Title = ChartMibText(title) + QLatin1Char(' ') + ChartMibText(kChartTexts[int(FItem)].FixedWord);
  // -1 stands for all time and leaves the condition empty, which also lets a track chart use the
  // stored counter. Otherwise the first day is the one value bound, and WriteChart reads it back
  // from Params.
  if (Days != -1) {
    const TSqlCondition played = ChartPageSql::PlayedSince(DatabaseType(), DateToDay(Today) - Days - DateOffset);
    result.Condition = played.Text();
    result.Params = played.Values();
  }
  return result;
}

// StoredCounter and ByTrackIndex only affect tracks; the artist and album lists ignore them.
TSqlCondition TChartRenderClass::List(const TChartPeriod &Period, bool StoredCounter, bool ByTrackIndex) const
{
  const TSqlCondition played(Period.Condition, Period.Params);
  switch (FItem) {
  case TChartItem::Artist: return ChartPageSql::Artists(DatabaseType(), ListCount, played);
  case TChartItem::Album: return ChartPageSql::Albums(DatabaseType(), ListCount, played);
  case TChartItem::Track: return ChartPageSql::Tracks(DatabaseType(), ListCount, played, StoredCounter, ByTrackIndex);
  }
  return {};
}

void TChartRenderClass::RanksAndWidths(const QList<qint64> &Counts, QList<int> &Ranks, QList<int> &Widths)
{
  Ranks.clear();
  Widths.clear();
  for (qsizetype i = 0; i < Counts.size(); ++i) {
    // Equal counts share a rank and the next one skips ahead: 20, 10, 10, 5 get the ranks 1, 2, 2,
    // 4 and bars of full, half, half and quarter width. Counts must come largest first, since the
    // first one is the measure for all widths and ties are only found between neighbours.
    Ranks << (i == 0 || Counts[i] != Counts[i - 1] ? int(i + 1) : Ranks.last());
    // A track chart's stored counters can all be 0 after a reset: no bar then.
    Widths << (Counts[0] > 0 ? int(std::nearbyint(double(Counts[i]) / double(Counts[0]) * FullWidth)) : 0);
  }
}

void TChartRenderClass::WritePeriodXML(int Date, int Period, QString &Xml)
{
  // WriteChart appends to FLines, so a second call on the same object would otherwise repeat the
  // previous chart.
  FLines.clear();
  WriteChart(PeriodOf(Date, Period), FItem == TChartItem::Artist);
  Xml = Page();
}

void TChartRenderClass::WriteDaysXML(int Days, QString &Xml)
{
  FLines.clear();
  WriteChart(DaysPeriod(Days), false);
  Xml = Page();
}

void TChartRenderClass::WriteChart(const TChartPeriod &Period, bool WithCount)
{
  // The stored counter knows no dates, so it can only stand for a track chart over all time.
  const bool storedCounter = FItem == TChartItem::Track && Period.Condition.isEmpty() && !Period.Weekly;
  struct TRow
  {
    qint64 Count;
    QVariant Id;
    QString Name;
    QString Title;
  };
  // The rows are copied out first because ranks and widths need all the counts, and because the
  // inner block ends this data set before the artist queries below use the same connection.
  QList<TRow> rows;
  {
    // A chart of the last days over most of the history (days periods have their first day alone).
    const bool byTrackIndex = FItem == TChartItem::Track && !storedCounter && !Period.Weekly &&
                              Period.Params.size() == 1 && HistoryMostlyFrom(Period.Params.first().toInt());
    TAdoDataSet data(Connection());
    Open(data, List(Period, storedCounter, byTrackIndex));
    for (; !data.Eof(); data.Next()) {
      // The columns differ by list: artists have name and count, albums id, name and count, tracks
      // id, artist, three parts of the title and the count last.
      switch (FItem) {
      case TChartItem::Artist:
        rows.append({data.Field(1).toLongLong(), QVariant(), data.Field(0).toString(), QString()});
        break;
      case TChartItem::Album:
        rows.append({data.Field(2).toLongLong(), data.Field(0), data.Field(1).toString(), QString()});
        break;
      case TChartItem::Track:
        rows.append({data.Field(5).toLongLong(), data.Field(0), data.Field(1).toString(),
                     TVXAClassHelper::AppendBracketedAndParenthesized(
                         data.Field(2).toString(), data.Field(3).toString(), data.Field(4).toString())});
        break;
      }
    }
  }
  QList<qint64> counts;
  for (const TRow &row : rows)
    counts << row.Count;
  QList<int> ranks, widths;
  RanksAndWidths(counts, ranks, widths);

  FLines << Header() << QStringLiteral("<chart>");
  FLines << (WithCount ? QStringLiteral("<tracks title=\"%1\" count=\"%2\">").arg(Esc(Period.Title)).arg(rows.size())
                       : QStringLiteral("<tracks title=\"%1\">").arg(Esc(Period.Title)));
  QStringList keys;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const TRow &row = rows[i];
    switch (FItem) {
    case TChartItem::Artist:
      FLines << QStringLiteral("<track playcounter=\"%1\" artist=\"%2\" rank=\"%3\" width=\"%4\">")
                    .arg(row.Count)
                    .arg(Esc(row.Name))
                    .arg(ranks[i])
                    .arg(widths[i]);
      TLumoraDataModule::AddArtistNameArtistsXml(row.Name, Connection(), FLines);
      FLines << QStringLiteral("</track>");
      break;
    case TChartItem::Album:
      FLines << QStringLiteral("<track playcounter=\"%1\" album=\"%2\" album-id=\"%3\" rank=\"%4\" width=\"%5\"/>")
                    .arg(row.Count)
                    .arg(Esc(row.Name))
                    .arg(row.Id.toLongLong())
                    .arg(ranks[i])
                    .arg(widths[i]);
      break;
    case TChartItem::Track:
      FLines << QStringLiteral(
                    "<track playcounter=\"%1\" artist=\"%2\" title=\"%3\" id=\"%4\" rank=\"%5\" width=\"%6\">")
                    .arg(row.Count)
                    .arg(Esc(row.Name), Esc(row.Title))
                    .arg(row.Id.toLongLong())
                    .arg(ranks[i])
                    .arg(widths[i]);
      TLumoraDataModule::AddTrackArtistsXml(row.Id.toInt(), Connection(), FLines);
      FLines << QStringLiteral("</track>");
      break;
    }
    // The pictures are those of the first rows of the same list.
    if (i < ImageCount) {
      // Albums are looked up by id, artists and tracks by artist name. Several tracks of one
      // artist among the first rows share one key, so there can be fewer keys than ImageCount.
      const QString key = FItem == TChartItem::Album ? row.Id.toString() : row.Name;
      if (!keys.contains(key))
        keys << key;
    }
  }
  FLines << QStringLiteral("</tracks>");
  if (Period.Weekly) {
    THistoryTotals totals;
    // Counted with the period's own condition instead of by adding up the rows, because the list
    // is limited to ListCount entries.
    TMIBDataModule::CountHistoryTotals(Connection(), Period.Condition, Period.Params, totals);
    FLines << QStringLiteral("<weekly-data unique-artists=\"%1\" total-tracks=\"%2\" total-plays=\"%3\"/>")
                  .arg(totals.Artists)
                  .arg(totals.Tracks)
                  .arg(totals.Plays);
  }
  WriteImages(keys);
  FLines << QStringLiteral("</chart>");
}

void TChartRenderClass::WriteImages(const QStringList &Keys)
{
  FLines << QStringLiteral("<images>");
  // Without keys the query is skipped, as it would have no values to look for, but the empty
  // element is still written.
  if (!Keys.isEmpty()) {
    const bool albums = FItem == TChartItem::Album;
    QVariantList params;
    for (const QString &key : Keys)
      params << (albums ? QVariant(key.toLongLong()) : QVariant(key));
    TAdoDataSet data(Connection());
    Open(data, albums ? ChartPageSql::AlbumPictures(params) : ChartPageSql::ArtistPictures(params));
    for (; !data.Eof(); data.Next()) {
      const QByteArray picture = data.Field(1).toByteArray();
      // A row without picture data still gets its element, with an empty file name; no file is
      // written for it.
      const QString file =
          picture.isEmpty()
              ? QString()
              : TMIBHelper::WritePictureFile(
                    FTempFolder, QStringLiteral("mib_") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".jpg"),
                    picture);
      if (albums)
        FLines << QStringLiteral("<image filename=\"%1\" album=\"%2\" album-id=\"%3\"/>")
                      .arg(Esc(file), Esc(data.Field(2)))
                      .arg(data.Field(3).toLongLong());
      else
        FLines << QStringLiteral("<image filename=\"%1\" artist=\"%2\"/>").arg(Esc(file), Esc(data.Field(2)));
    }
  }
  FLines << QStringLiteral("</images>");
}
