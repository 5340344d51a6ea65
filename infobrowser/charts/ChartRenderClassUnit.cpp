#include "infobrowser/charts/ChartRenderClassUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "infobrowser/MIBDataModuleUnit.h"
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
constexpr TChartTextIndexes kChartTexts[] = {{26, 22, 19}, {27, 23, 20}, {28, 24, 21}};

QString ChartPlaceholders(int Count)
{
  QStringList marks;
  for (int i = 0; i < Count; ++i)
    marks << QStringLiteral("?");
  return marks.join(QStringLiteral(", "));
}

} // namespace

TChartRenderClass::TChartRenderClass(TChartItem Item, const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session), Today(QDate::currentDate()), FItem(Item)
{}

QString TChartRenderClass::DayExpr() const
{
  switch (DatabaseType()) {
  case 2: return QStringLiteral("Cast(Convert(Float, tblHistory.PlayedDate) AS INT)");
  case 3: return QStringLiteral("datediff(tblHistory.PlayedDate, '1899-12-30')");
  default: return QStringLiteral("CAST(tblHistory.PlayedDate AS INTEGER)");
  }
}

// The plays from the start of a day on, and before the end of one, as ranges over the stored
// date itself, so that the history's date index finds a period's plays without reading the others.
QString TChartRenderClass::PlayedFrom() const
{
  switch (DatabaseType()) {
  case 2: return DayExpr() + QStringLiteral(" >= ?");
  case 3: return QStringLiteral("tblHistory.PlayedDate >= DATE_ADD('1899-12-30', INTERVAL ? DAY)");
  default: return QStringLiteral("tblHistory.PlayedDate >= ?");
  }
}

QString TChartRenderClass::PlayedUntil() const
{
  switch (DatabaseType()) {
  case 2: return DayExpr() + QStringLiteral(" <= ?");
  case 3: return QStringLiteral("tblHistory.PlayedDate < DATE_ADD('1899-12-30', INTERVAL ? + 1 DAY)");
  default: return QStringLiteral("tblHistory.PlayedDate < ? + 1");
  }
}

QString TChartRenderClass::CountOrder(const QString &Count) const
{
  return DatabaseType() == 3 ? QStringLiteral("antal") : Count;
}

// The plays of each track in the period, counted before any other table is read: the history's
// indexes hold both columns, and the join then reads each played track once, not once a play.
QString TChartRenderClass::TrackPlaysSql(const QString &Where, const QString &IndexHint)
{
  return QStringLiteral(
             "(SELECT tblHistory.detail_id, COUNT(tblHistory.detail_id) AS antal FROM tblHistory%1%2 GROUP BY "
             "tblHistory.detail_id) tblPlays")
      .arg(IndexHint, Where);
}

namespace {
const char kHistoryTrackIndex[] = "idx_tblHistory_detail_played";
}

bool TChartRenderClass::HistoryMostlyFrom(int FirstDay)
{
  if (DatabaseType() != 3)
    return false;
  TAdoDataSet data(Connection());
  Open(data,
       QStringLiteral(
           "SELECT datediff(MIN(PlayedDate), '1899-12-30'), (SELECT COUNT(*) FROM information_schema.STATISTICS WHERE "
           "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tblHistory' AND INDEX_NAME = ?) FROM tblHistory"),
       {QLatin1String(kHistoryTrackIndex)});
  if (data.Eof() || data.Field(0).isNull() || data.Field(1).toInt() == 0)
    return false;
  // The plays taken as spread evenly from the first one to today.
  const int today = DateToDay(Today) - DateOffset;
  return (today - FirstDay) * 2 > today - data.Field(0).toInt();
}

TChartPeriod TChartRenderClass::PeriodOf(int Date, int Period) const
{
  const QDate day = DayToDate(Date);
  const QLocale locale;
  const TChartTextIndexes &texts = kChartTexts[int(FItem)];
  TChartPeriod result;
  result.Weekly = true;
  QDate start = day;
  QDate end;
  switch (Period) {
  case 2:
    start = day.addDays(1 - day.dayOfWeek());
    end = start.addDays(6);
    result.Title = Format(ChartMibText(texts.WeekText), {day.weekNumber(), locale.toString(start, QLocale::ShortFormat),
                                                         locale.toString(end, QLocale::ShortFormat)});
    break;
  case 3:
    start = QDate(day.year(), day.month(), 1);
    end = start.addMonths(1).addDays(-1);
    result.Title = Format(ChartMibText(texts.PeriodText), {locale.toString(start, QStringLiteral("MMMM, yyyy"))});
    break;
  case 4:
    start = QDate(day.year(), 1, 1);
    end = QDate(day.year(), 12, 31);
    result.Title = Format(ChartMibText(texts.PeriodText), {locale.toString(start, QStringLiteral("yyyy"))});
    break;
  default: result.Title = Format(ChartMibText(texts.PeriodText), {locale.toString(day, QLocale::ShortFormat)}); break;
  }
  if (!end.isValid())
    end = start;
  result.Condition = QStringLiteral("(%1 AND %2)").arg(PlayedFrom(), PlayedUntil());
  result.Params = {DateToDay(start) - DateOffset, DateToDay(end) - DateOffset};
  return result;
}

TChartPeriod TChartRenderClass::DaysPeriod(int Days) const
{
  TChartPeriod result;
  const int title = Days == 90 ? 15 : Days == 180 ? 16 : Days == 360 ? 17 : Days == -1 ? 18 : 0;
  if (title)
    result.Title = ChartMibText(title) + QLatin1Char(' ') + ChartMibText(kChartTexts[int(FItem)].FixedWord);
  if (Days != -1) {
    result.Condition = QStringLiteral("(%1)").arg(PlayedFrom());
    result.Params = {DateToDay(Today) - Days - DateOffset};
  }
  return result;
}

QString TChartRenderClass::ListSql(const TChartPeriod &Period, bool StoredCounter, bool ByTrackIndex) const
{
  QStringList where;
  if (!Period.Condition.isEmpty())
    where << Period.Condition;
  auto whereText = [&where] {
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  };
  const QString top = QString::number(ListCount);
  switch (FItem) {
  case TChartItem::Artist:
    where << QStringLiteral("(tblDetail.artist <> '')");
    return Top(
        QStringLiteral(
            "SELECT DISTINCT TOP %1 tblDetail.artist, COUNT(tblHistory.detail_id) AS antal FROM tblDetail INNER JOIN "
            "tblHistory ON tblDetail.detail_id = tblHistory.detail_id%2 GROUP BY tblDetail.artist ORDER BY %3 DESC, "
            "tblDetail.artist")
            .arg(top, whereText(), CountOrder(QStringLiteral("COUNT(tblHistory.detail_id)"))));
  case TChartItem::Album:
    return Top(
        QStringLiteral(
            "SELECT TOP %1 tblAlbums.album_id, tblAlbums.AlbumName, SUM(tblPlays.antal) AS antal FROM (%2 INNER JOIN "
            "tblDetail ON tblDetail.detail_id = tblPlays.detail_id) INNER JOIN tblAlbums ON tblDetail.album_id = "
            "tblAlbums.album_id WHERE (tblAlbums.AlbumName <> '') GROUP BY tblAlbums.album_id, tblAlbums.AlbumName "
            "ORDER BY %3 DESC, tblAlbums.AlbumName, tblAlbums.album_id")
            .arg(top, TrackPlaysSql(whereText()), CountOrder(QStringLiteral("SUM(tblPlays.antal)"))));
  case TChartItem::Track:
    if (StoredCounter)
      // The tracks played at least once.
      return Top(
          QStringLiteral(
              "SELECT TOP %1 tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
              "tblDetail.remix, tblDetail.PlayCounter FROM tblDetail WHERE EXISTS (SELECT 1 FROM tblHistory WHERE "
              "tblHistory.detail_id = tblDetail.detail_id) ORDER BY tblDetail.PlayCounter DESC, tblDetail.artist, "
              "tblDetail.detail_id")
              .arg(top));
    if (DatabaseType() == 3)
      // MySQL reads a track's row slowly next to counting: only the tracks whose count reaches
      // the last place shown (ties included) read theirs, for the artist that orders equal
      // counts, the leading ones first. A long period has a count for most tracks.
      return Top(
          QStringLiteral(
              "SELECT TOP %1 tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
              "tblDetail.remix, tblLeading.antal FROM (SELECT tblRanked.detail_id, tblRanked.antal FROM (SELECT "
              "tblPlays.detail_id, tblPlays.antal, RANK() OVER (ORDER BY tblPlays.antal DESC) AS place FROM %2) "
              "tblRanked WHERE tblRanked.place <= %1) tblLeading STRAIGHT_JOIN tblDetail ON tblDetail.detail_id = "
              "tblLeading.detail_id ORDER BY tblLeading.antal DESC, tblDetail.artist, tblDetail.detail_id")
              .arg(top, TrackPlaysSql(whereText(),
                                      ByTrackIndex
                                          ? QStringLiteral(" FORCE INDEX (%1)").arg(QLatin1String(kHistoryTrackIndex))
                                          : QString())));
    return Top(QStringLiteral(
                   "SELECT TOP %1 tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                   "tblDetail.remix, "
                   "tblPlays.antal FROM %2 INNER JOIN tblDetail ON tblDetail.detail_id = tblPlays.detail_id ORDER BY "
                   "tblPlays.antal DESC, tblDetail.artist, tblDetail.detail_id")
                   .arg(top, TrackPlaysSql(whereText())));
  }
  return QString();
}

void TChartRenderClass::RanksAndWidths(const QList<qint64> &Counts, QList<int> &Ranks, QList<int> &Widths)
{
  Ranks.clear();
  Widths.clear();
  for (qsizetype i = 0; i < Counts.size(); ++i) {
    Ranks << (i == 0 || Counts[i] != Counts[i - 1] ? int(i + 1) : Ranks.last());
    // A track chart's stored counters can all be 0 after a reset: no bar then.
    Widths << (Counts[0] > 0 ? int(std::nearbyint(double(Counts[i]) / double(Counts[0]) * FullWidth)) : 0);
  }
}

void TChartRenderClass::WritePeriodXML(int Date, int Period, QString &Xml)
{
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
  const bool storedCounter = FItem == TChartItem::Track && Period.Condition.isEmpty() && !Period.Weekly;
  struct TRow
  {
    qint64 Count;
    QVariant Id;
    QString Name;
    QString Title;
  };
  QList<TRow> rows;
  {
    // A chart of the last days over most of the history (days periods have their first day alone).
    const bool byTrackIndex = FItem == TChartItem::Track && !storedCounter && !Period.Weekly &&
                              Period.Params.size() == 1 && HistoryMostlyFrom(Period.Params.first().toInt());
    TAdoDataSet data(Connection());
    Open(data, ListSql(Period, storedCounter, byTrackIndex), Period.Params);
    for (; !data.Eof(); data.Next()) {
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
      const QString key = FItem == TChartItem::Album ? row.Id.toString() : row.Name;
      if (!keys.contains(key))
        keys << key;
    }
  }
  FLines << QStringLiteral("</tracks>");
  if (Period.Weekly) {
    THistoryTotals totals;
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
  if (!Keys.isEmpty()) {
    const bool albums = FItem == TChartItem::Album;
    QVariantList params;
    for (const QString &key : Keys)
      params << (albums ? QVariant(key.toLongLong()) : QVariant(key));
    TAdoDataSet data(Connection());
    Open(data,
         albums
             ? QStringLiteral(
                   "SELECT AlbumPicturePath, AlbumPicture, AlbumName, album_id FROM tblAlbums WHERE album_id IN (%1) "
                   "ORDER BY album_id")
                   .arg(ChartPlaceholders(int(Keys.size())))
             : QStringLiteral(
                   "SELECT ArtistPicturePath, ArtistPicture, ArtistName FROM tblArtists WHERE ArtistName IN (%1) "
                   "ORDER BY Artist_ID")
                   .arg(ChartPlaceholders(int(Keys.size()))),
         params);
    for (; !data.Eof(); data.Next()) {
      const QByteArray picture = data.Field(1).toByteArray();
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
