// The play-history charts on SQLite and on the scratch MariaDB: ranks and widths, the periods a
// date stands for, the date offset of the database, empty periods, pictures, and the documents.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "infobrowser/charts/AlbumChartRenderClassUnit.h"
#include "infobrowser/charts/ThreeMonthChartByArtistUnit.h"
#include "infobrowser/charts/TrackChartRenderClassUnit.h"
#include "infobrowser/charts/WeekChartByAlbumUnit.h"
#include "infobrowser/charts/WeekChartByArtistUnit.h"
#include "infobrowser/charts/WeekChartByTrackUnit.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kCharset = QStringLiteral("ISO-8859-1");
// Given to the charts as their current day and used to date the plays, so the results do not
// depend on the clock.
const QDate kToday(2024, 2, 15); // a Thursday

// Turns a date into the day number that the charts take as Date and use in their query parameters.
int Day(const QDate &Date) { return TChartRenderClass::DateToDay(Date); }

// Tests add plays with Play and render a chart class through one of two templates: Period for a
// day, week, month or year around a date, Days for a number of days back from kToday. Both return
// the XML, and can hand out the statements that were run for it.
class ChartsTest : public InfoBrowserEngineFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserEngineFixture::SetUp();
    if (IsSkipped())
      return;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The expected titles, such as "Last 90 days tracks", are spelled out in the tests, so texts
    // and locale must be set before any chart is made.
    TNativeTexts::Install();
    Seed();
  }
  // Each play is a history row of its own, so Times rows are added. Noon keeps a play clear of the
  // edges of its day.
  void Play(int DetailId, const QDate &Date, int Times = 1)
  {
    for (int i = 0; i < Times; ++i)
      Main->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
                    {DetailId, QDateTime(Date, QTime(12, 0))});
  }
  // Date is a day number as given by Day, and Period selects day, week, month or year by 1 to 4.
  // Log, if given, receives each statement with its parameters.
  template <typename TChart> QString Period(int Date, int Period, QList<QPair<QString, QVariantList>> *Log = nullptr)
  {
    TChart chart(kCharset, nullptr, &Session);
    chart.SetTempFolder(Pictures + QLatin1Char('/'));
    chart.StatementLog = Log;
    QString xml;
    chart.WritePeriodXML(Date, Period, xml);
    return xml;
  }
  template <typename TChart> QString Days(int Days, QList<QPair<QString, QVariantList>> *Log = nullptr)
  {
    TChart chart(kCharset, nullptr, &Session);
    chart.SetTempFolder(Pictures + QLatin1Char('/'));
    chart.StatementLog = Log;
    // Must be set before WriteDaysXML, which counts back from it.
    chart.Today = kToday;
    QString xml;
    chart.WriteDaysXML(Days, xml);
    return xml;
  }
  QString Normalised(QString Xml) const
  {
    // Picture names carry a GUID that is new in each run, and the folder changes as well. Both are
    // replaced by fixed words so that the golden files can match.
    Xml.replace(QRegularExpression(QStringLiteral("\\{[0-9A-F-]{36}\\}")), QStringLiteral("{GUID}"));
    return Xml.replace(Pictures, QStringLiteral("$PICTURES"));
  }
  // Compares after Normalised, and saves the actual text in the same normalised form, so that it
  // can be laid directly beside the golden file.
  void ExpectGolden(const QString &Xml, const QString &Golden)
  {
    const QString actual = Normalised(Xml);
    const QString expected =
        QString::fromUtf8(lumora::test::ReadFile(lumora::test::FixturePath(QStringLiteral("infobrowser/") + Golden)));
    if (actual != expected)
      lumora::test::WriteFile(lumora::test::BinaryDir() + QStringLiteral("/infobrowser-actual-") + Golden,
                              actual.toUtf8());
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << Golden.toStdString();
  }
};

TEST(ChartRanksTest, EqualCountsShareARankAndWidthsRoundHalvesToEven)
{
  // Equal counts share a rank and the next rank is skipped: 10, 8, 8, 5 give 1, 2, 2, 4. The width
  // is 120 * count / largest, so 8 of 10 gives 96. Halves go to the even number: 1 of 16 is 7.5
  // and becomes 8, 3 of 16 is 22.5 and becomes 22. With all counts zero the widths are 0, with no
  // division by the largest.
  struct TCase
  {
    QList<qint64> Counts;
    QList<int> Ranks;
    QList<int> Widths;
  };
  for (const TCase &c : {TCase{{10, 8, 8, 5}, {1, 2, 2, 4}, {120, 96, 96, 60}}, TCase{{16, 1}, {1, 2}, {120, 8}},
                         TCase{{16, 3}, {1, 2}, {120, 22}}, TCase{{0, 0}, {1, 1}, {0, 0}}}) {
    QList<int> ranks, widths;
    TChartRenderClass::RanksAndWidths(c.Counts, ranks, widths);
    EXPECT_EQ(ranks, c.Ranks);
    EXPECT_EQ(widths, c.Widths);
  }
}

TEST_P(ChartsTest, ADateStandsForItsDayWeekMonthOrYear)
{
  TWeekChartByArtist chart(kCharset, Main.get());
  struct TCase
  {
    QDate Date;
    int Period;
    QDate Start;
    QDate End;
  };
  // Weeks run from Monday to Sunday: Sunday the 18th and Monday the 12th give the same week.
  // February 2024 ends on the 29th.
  for (const TCase &c : {TCase{QDate(2024, 2, 18), 2, QDate(2024, 2, 12), QDate(2024, 2, 18)},
                         TCase{QDate(2024, 2, 12), 2, QDate(2024, 2, 12), QDate(2024, 2, 18)},
                         TCase{QDate(2024, 2, 15), 3, QDate(2024, 2, 1), QDate(2024, 2, 29)},
                         TCase{QDate(2024, 2, 15), 4, QDate(2024, 1, 1), QDate(2024, 12, 31)}}) {
    const TChartPeriod period = chart.PeriodOf(Day(c.Date), c.Period);
    // The parameters are the first and last day of the period, both inside it.
    EXPECT_EQ(period.Params, (QVariantList{Day(c.Start), Day(c.End)})) << c.Date.toString(Qt::ISODate).toStdString();
  }
  EXPECT_EQ(chart.PeriodOf(Day(QDate(2024, 2, 18)), 2).Title, QStringLiteral("Artists of week 7 (2/12/24 - 2/18/24)"));
  EXPECT_EQ(chart.PeriodOf(Day(QDate(2024, 2, 15)), 3).Title, QStringLiteral("Artists of February, 2024"));
  chart.DateOffset = 2;
  // The offset is taken off the day asked for: 45000 - 2 = 44998, which is both start and end of a
  // single day.
  EXPECT_EQ(chart.PeriodOf(45000, 1).Params, (QVariantList{44998, 44998}));
}

TEST_P(ChartsTest, PeriodsCountThePlaysInsideThem)
{
  // A 90-day chart on day T counts T - 90 to T.
  Play(3, kToday.addDays(-91), 5);
  // Track 3 counts the plays on both edges, day T - 90 and day T, but not the five of the day
  // before, so it has 2 and not 7. Track 5 leads with 3, which makes the width of track 3 equal to
  // 120 * 2 / 3 = 80.
  Play(3, kToday.addDays(-90));
  Play(3, kToday);
  Play(5, kToday.addDays(-10), 3);
  // Differs from the history on purpose, so the chart shows whether it counted plays or read the
  // stored counter.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter=50 WHERE Detail_ID=3"));
  const QString tracks = Days<TTrackChartClass>(90);
  EXPECT_TRUE(tracks.contains(
      QLatin1String("<tracks title=\"Last 90 days tracks\">\r\n"
                    "<track playcounter=\"3\" artist=\"Kano\" title=\"Life\" id=\"5\" rank=\"1\" width=\"120\">")))
      << tracks.toStdString();
  EXPECT_TRUE(tracks.contains(
      QLatin1String("<track playcounter=\"2\" artist=\"Kano\" title=\"Cake\" id=\"3\" rank=\"2\" width=\"80\">")));
  // All time orders by the stored counters.
  EXPECT_TRUE(Days<TTrackChartClass>(-1).contains(
      QLatin1String("<track playcounter=\"50\" artist=\"Kano\" title=\"Cake\" id=\"3\" rank=\"1\" width=\"120\">")));
  // With the database's day scale two days behind, the day of the plays is asked as two days earlier.
  TWeekChartByTrack shifted(kCharset, Main.get());
  shifted.DateOffset = 2;
  QString xml;
  // Asks for two days after kToday; the offset takes them off again and lands on the day when
  // track 3 was played.
  shifted.WritePeriodXML(Day(kToday) + 2, 1, xml);
  EXPECT_TRUE(xml.contains(QLatin1String("id=\"3\" rank=\"1\""))) << xml.toStdString();
}

TEST_P(ChartsTest, TracksTiedAtTheLastPlaceAreChosenByArtist)
{
  // 98 tracks played three times, then six played once whose artists run against their ids:
  // the last two places go to the first artists, whatever their ids.
  const QStringList once = {QStringLiteral("Fox"),   QStringLiteral("Echo"),  QStringLiteral("Delta"),
                            QStringLiteral("Cobra"), QStringLiteral("Bravo"), QStringLiteral("Alpha")};
  // Ids run from 1001 to 1104. The first 98 belong to Band, then Fox gets 1099 and Alpha 1104, so
  // ordering by id would choose Fox and Echo instead of Alpha and Bravo.
  for (int i = 0; i < 98 + int(once.size()); ++i) {
    const int id = 1001 + i;
    Main->Execute(
        QStringLiteral(
            "INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title) VALUES (?, 100, 1, "
            "'/music/tied', ?, ?, 'Tied')"),
        {id, QStringLiteral("%1.mp3").arg(id), i < 98 ? QStringLiteral("Band") : once.at(i - 98)});
    Play(id, kToday.addDays(-1), i < 98 ? 3 : 1);
  }
  QList<QPair<QString, QVariantList>> log;
  const QString tracks = Days<TTrackChartClass>(90, &log);
  // The blank after the word keeps the enclosing tracks element out of the count.
  EXPECT_EQ(tracks.count(QLatin1String("<track ")), 100);
  EXPECT_TRUE(tracks.contains(
      QLatin1String("<track playcounter=\"1\" artist=\"Alpha\" title=\"Tied\" id=\"1104\" rank=\"99\"")))
      << tracks.toStdString();
  EXPECT_TRUE(tracks.contains(
      QLatin1String("<track playcounter=\"1\" artist=\"Bravo\" title=\"Tied\" id=\"1103\" rank=\"99\"")));
  // Third by name among the six tied tracks, so it falls just outside the 100 places, though its
  // rank would also be 99.
  EXPECT_FALSE(tracks.contains(QLatin1String("artist=\"Cobra\"")));
  if (GetParam() == TAdoEngine::MySQL) {
    // The period holds the whole history: MySQL counts along the history's track index, and
    // without that index (here under another name) by date, to the same chart.
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(),
                            [](const auto &entry) { return entry.first.contains(QLatin1String("FORCE INDEX")); }));
    Main->Execute(
        QStringLiteral("ALTER TABLE tblHistory RENAME INDEX idx_tblHistory_detail_played TO idx_history_elsewhere"));
    // Cleared so that the FORCE INDEX statement of the first run is not found again below.
    log.clear();
    EXPECT_EQ(Days<TTrackChartClass>(90, &log), tracks);
    EXPECT_FALSE(std::any_of(log.cbegin(), log.cend(),
                             [](const auto &entry) { return entry.first.contains(QLatin1String("FORCE INDEX")); }));
  }
}

TEST_P(ChartsTest, AnEmptyPeriodAsksForNoPictures)
{
  QList<QPair<QString, QVariantList>> log;
  // No play is added here, and the year lies far before the dates used by the other tests.
  const QString xml = Period<TWeekChartByArtist>(Day(QDate(2001, 1, 1)), 2, &log);
  EXPECT_TRUE(xml.contains(QLatin1String(
      "count=\"0\">\r\n</tracks>\r\n<weekly-data unique-artists=\"0\" total-tracks=\"0\" total-plays=\"0\"/>\r\n"
      "<images>\r\n</images>\r\n</chart>")))
      << xml.toStdString();
  // With no artists in the chart there is nobody to look up a picture for, so no statement may
  // touch the artist table.
  for (const auto &[sql, params] : log)
    EXPECT_FALSE(sql.contains(QLatin1String("tblArtists"))) << sql.toStdString();
}

TEST_P(ChartsTest, ChartDocumentsEqualTheGoldenFilesOnEveryEngine)
{
  // kToday is a Thursday, so the play three days earlier falls on Monday and all of these lie in
  // one week and one month. The day chart takes only those of tracks 1 and 26.
  Play(1, kToday, 3);
  Play(20, kToday.addDays(-1), 2);
  Play(41, kToday.addDays(-2), 2);
  Play(26, kToday);
  Play(40, kToday.addDays(-3));
  ExpectGolden(Period<TWeekChartByArtist>(Day(kToday), 2), QStringLiteral("chart-week-artists.xml"));
  ExpectGolden(Period<TWeekChartByAlbum>(Day(kToday), 3), QStringLiteral("chart-month-albums.xml"));
  ExpectGolden(Period<TWeekChartByTrack>(Day(kToday), 1), QStringLiteral("chart-day-tracks.xml"));
  ExpectGolden(Days<TThreeMonthChartByArtist>(90), QStringLiteral("chart-90-artists.xml"));
  ExpectGolden(Days<TAlbumChartByArtist>(180), QStringLiteral("chart-180-albums.xml"));
}

// Runs each TEST_P of this class once per engine. ChartRanksTest needs no database and is a plain
// TEST, so it runs once.
INSTANTIATE_TEST_SUITE_P(Engines, ChartsTest, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL));

} // namespace
