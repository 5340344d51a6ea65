/*
 * Checks the date conditions of TDateQueryField in two ways: as exact SQL text for three database
 * types, and by the rows that this SQL selects in SQLite and MySQL. Small builders fill in a field
 * for one operator each, and render passes it through a dialect made of a database type and a day
 * offset. Days are serial numbers counted from 30 December 1899, and periods count back from
 * TDateQueryField::Clock, which the tests expect to stand at kToday.
 */
#include "viewkit/query/QueryFieldClassesUnit.h"

#include "QueryTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kToday = 45000; // 15 March 2023, the fixture's today

TDateQueryField date(const char *Field, int Op)
{
  TDateQueryField f;
  f.FieldName = QLatin1String(Field);
  f.Op = quint8(Op);
  return f;
}

// Day runs from 0 for Sunday to 6 for Saturday; 7 stands for Monday to Friday and 8 for Friday to
// Sunday.
TDateQueryField weekday(int Day)
{
  TDateQueryField f = date("tblDetail.LastPlayed", 7);
  f.Weekday = Day;
  return f;
}

TDateQueryField hours(const char *Field, int From, int To)
{
  TDateQueryField f = date(Field, 8);
  f.HourFrom = From;
  f.HourTo = To;
  return f;
}

// Period picks the start day and Comparison how the date is held against it. Period 4 with
// comparison 3 means on or after the day 90 days back: 45000 - 90 = 44910.
TDateQueryField period(int Period, int Comparison)
{
  TDateQueryField f = date("tblDetail.LastPlayed", 9);
  f.Period = Period;
  f.PeriodComparison = Comparison;
  return f;
}

// V2 matters for operator 4, the range from V1 to V2.
TDateQueryField days(const char *Field, int Op, int V1, int V2 = 0)
{
  TDateQueryField f = date(Field, Op);
  f.Value1 = V1;
  f.Value2 = V2;
  return f;
}

// The offset is taken off the day number before it enters the SQL: 39234 with offset 2 is written
// as 39232.
QString render(const TDateQueryField &Field, int DatabaseType, int DayOffset = 0)
{
  TQueryDialect dialect;
  dialect.DatabaseType = DatabaseType;
  dialect.DayOffset = DayOffset;
  return Field.SQL(dialect);
}

} // namespace

TEST(DateConditions, RenderEachEnginesDayWeekdayAndHourForms)
{
  // Each engine numbers weekdays in its own way. Sunday, 0 here, becomes 6 in MySQL, where Monday
  // is 0, becomes 1 for DATEPART and stays 0 for SQLite's strftime. SQLite also needs a Julian
  // day, hence the 2415018.5 added to the serial number. Values out of range, such as weekday 9,
  // period 8 or comparison 4, give an empty text instead of a condition.
  const struct
  {
    TDateQueryField Field;
    int Engine;
    int Offset;
    // Compared to the letter, including the blank that some of the forms have at their end.
    const char *Sql;
  } cases[] = {
      {days("tblDetail.AddedDate", 0, 39234), 2, 2, "(Cast(Convert(Float, tblDetail.AddedDate) AS INT) = 39232) "},
      {days("tblDetail.AddedDate", 4, 39234, 39240), 1, 0,
       "(CAST(tblDetail.AddedDate AS INTEGER) BETWEEN 39234 AND 39240) "},
      {days("tblDetail.AddedDate", 3, 39234), 3, 1, "(datediff(tblDetail.AddedDate, '1899-12-30') <= 39233) "},
      {days("tblDetail.AddedDate", 5, 0), 3, 0, "((tblDetail.AddedDate IS NULL) OR (tblDetail.AddedDate = 0))"},
      {days("tblDetail.AddedDate", 6, 0), 1, 0, "((tblDetail.AddedDate IS NOT NULL) AND (tblDetail.AddedDate <> 0))"},
      {weekday(0), 3, 0, "(Weekday(tblDetail.LastPlayed) = 6)"},
      {weekday(3), 3, 0, "(Weekday(tblDetail.LastPlayed) = 2)"},
      {weekday(7), 3, 0, "(Weekday(tblDetail.LastPlayed) BETWEEN 0 AND 4)"},
      {weekday(8), 3, 0, "(Weekday(tblDetail.LastPlayed) IN (4, 5, 6))"},
      {weekday(0), 2, 0, "(DATEPART(WEEKDAY, tblDetail.LastPlayed) = 1)"},
      {weekday(8), 2, 0, "(DATEPART(WEEKDAY, tblDetail.LastPlayed) IN (1, 6, 7))"},
      {weekday(7), 2, 0, "(DATEPART(WEEKDAY, tblDetail.LastPlayed) BETWEEN 2 AND 6)"},
      {weekday(8), 1, 0, "(CAST(strftime('%w', tblDetail.LastPlayed + 2415018.5) AS INTEGER) IN (0, 5, 6))"},
      {weekday(9), 3, 0, ""},
      {weekday(-1), 1, 0, ""},
      {hours("tblHistory.PlayedDate", 18, 23), 3, 0, "(Hour(tblHistory.PlayedDate) BETWEEN 18 AND 23 )"},
      {hours("tblHistory.PlayedDate", 18, 23), 2, 0, "(DATEPART(HOUR, tblHistory.PlayedDate) BETWEEN 18 AND 23 )"},
      {period(4, 3), 3, 0, "(datediff(tblDetail.LastPlayed, '1899-12-30') >= 44910)"},
      {period(3, 0), 1, 2, "(CAST(tblDetail.LastPlayed AS INTEGER) = 44967)"},
      {period(0, 1), 2, 0, "(Cast(Convert(Float, tblDetail.LastPlayed) AS INT) <> 45000)"},
      {period(8, 3), 1, 0, ""},
      {period(2, 4), 1, 0, ""},
      {days("tblDetail.LastPlayed", 10, 0), 1, 0, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(render(c.Field, c.Engine, c.Offset), QString::fromUtf8(c.Sql)) << c.Sql;
}

TEST(DateConditions, MonthPeriodCountsTheDaysOfTheCurrentMonth)
{
  // Clock returns a reference to a shared function, so the replacement would reach later tests if
  // it were not put back. The checks in the loop are EXPECTs, which do not leave the test before
  // that happens.
  const auto saved = TDateQueryField::Clock();
  const struct
  {
    QDate Today;
    int Days;
  } cases[] = {{QDate(2023, 3, 15), 31}, {QDate(2023, 2, 15), 28}, {QDate(2024, 2, 15), 29}, {QDate(2023, 4, 1), 30}};
  // The length of the current month is subtracted, not that of the month before: 15 March 2023
  // goes back 31 days to 12 February, and 1 April goes back 30 days to 2 March.
  for (const auto &c : cases) {
    TDateQueryField::Clock() = [&] { return c.Today; };
    EXPECT_EQ(TDateQueryField::PeriodStartDay(3), TDateQueryField::DayNumber(c.Today) - c.Days)
        << c.Today.toString().toStdString();
  }
  TDateQueryField::Clock() = saved;
  EXPECT_EQ(TDateQueryField::DayNumber(QDate(2007, 6, 1)), 39234);
  EXPECT_EQ(TDateQueryField::PeriodStartDay(1), kToday - 1);
  EXPECT_EQ(TDateQueryField::PeriodStartDay(7), kToday - 720);
}

TEST(DateConditions, ReadableTextsAndTemplateRow)
{
  TDateQueryField f = weekday(6);
  EXPECT_EQ(f.Caption(), QStringLiteral("Last Played falls on Saturdays"));
  EXPECT_EQ(weekday(8).Caption(), QStringLiteral("Last Played falls on weekend day (Fri, Sat, Sun)s"));
  EXPECT_EQ(weekday(1).Caption(), QStringLiteral("Last Played falls on Monday"));
  // Hour 23 is included in full, so the text ends at 23:59.
  EXPECT_EQ(hours("tblHistory.PlayedDate", 18, 23).Caption(),
            QStringLiteral("Played Date (History) is in the hours 18:00 to 23:59"));
  EXPECT_EQ(period(4, 3).Caption(), QStringLiteral("Last Played is within the last 90 days"));
  EXPECT_EQ(period(4, 7).Caption(), QString());
  QString xml;
  f.Operator = QStringLiteral("OR");
  // The operator number 7 is written as argument and the weekday 6 as value3; the day values,
  // unused here, stay 0.
  f.GetXML(xml);
  EXPECT_EQ(xml,
            QStringLiteral("<field type=\"4\" name=\"tblDetail.LastPlayed\" argument=\"7\" value1=\"0\" value2=\"0\" "
                           "value3=\"6\" value4=\"0\" value5=\"0\" value6=\"0\" special-arg=\"0\" operator=\"OR\"/>"));
}

class DateConditionsOnDatabase : public ::testing::TestWithParam<TAdoEngine>
{};

TEST_P(DateConditionsOnDatabase, SelectTheRowsOfTheirDays)
{
  TQueryCollection collection(GetParam());
  SKIP_WITHOUT_SERVER(collection);
  // Row 5 has no play date, and a comparison with NULL is not true, so even "not today" leaves it
  // out. The range from 44994 to 44997 runs from Thursday to Sunday and includes both ends: row 7,
  // a weekday other than Friday, must be the Thursday, and row 1, a Sunday, the last day.
  const struct
  {
    TDateQueryField Field;
    QList<int> Ids;
  } cases[] = {
      {days("tblDetail.LastPlayed", 0, kToday), {3}},
      {days("tblDetail.LastPlayed", 1, kToday), {1, 2, 4, 6, 7, 8}},
      {days("tblDetail.LastPlayed", 4, kToday - 6, kToday - 3), {1, 6, 7}},
      {days("tblDetail.AddedDate", 2, kToday - 5), {3, 6, 7, 8}},
      {days("tblDetail.AddedDate", 3, kToday - 100), {1, 2}},
      {weekday(0), {1, 2}},
      {weekday(6), {4, 6}},
      {weekday(7), {3, 7, 8}},
      {weekday(8), {1, 2, 4, 6}},
      {hours("tblHistory.PlayedDate", 18, 23), {1, 3, 4, 6, 7}},
      {hours("tblDetail.LastPlayed", 0, 8), {2, 8}},
      {period(4, 3), {1, 2, 3, 6, 7, 8}},
      {period(2, 2), {2, 4}},
      {period(0, 0), {3}},
      {days("tblDetail.LastPlayed", 5, 0), {5}},
      {days("tblDetail.LastPlayed", 6, 0), {1, 2, 3, 4, 6, 7, 8}},
  };
  // The dialect comes from the open database, so the same expected rows hold for either engine
  // although their SQL differs.
  const TQueryDialect dialect = collection.Dialect();
  for (const auto &c : cases) {
    const QString sql = c.Field.SQL(dialect);
    EXPECT_EQ(collection.Select(sql), c.Ids) << sql.toStdString();
  }
}

// The last argument names the runs; googletest allows letters, digits and underscores there, and
// each name must be unique.
INSTANTIATE_TEST_SUITE_P(Engines, DateConditionsOnDatabase, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL),
                         [](const auto &Info) { return Info.param == TAdoEngine::SQLite ? "SQLite" : "MariaDB"; });
