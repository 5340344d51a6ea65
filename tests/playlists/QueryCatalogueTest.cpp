/*
 * Pins down the catalogue of query fields, the conversions from editor input to stored numbers,
 * and the option lists of the query editors. The first test builds the catalogue for three list
 * kinds and looks fields up by name, caption and index. The others feed the conversions boundary
 * values and count the lines of each option list. The expected counts are exact, so adding a field
 * or an option means changing the numbers here.
 */
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "QueryTestSupport.h"

#include <gtest/gtest.h>

TEST(QueryCatalogue, HoldsTheFieldsOfEachListKind)
{
  const TQueryFieldDataController full(1), base(0), browser(3);
  EXPECT_EQ(full.Count(), 82);
  EXPECT_EQ(base.Count(), 69);
  EXPECT_EQ(browser.Count(), 69);

  // Lookup ignores case, but the entry keeps the catalogue's own spelling, which is the one the
  // conditions put into SQL.
  const int artist = full.IndexOfFieldName(QStringLiteral("TBLDETAIL.ARTIST"));
  ASSERT_GE(artist, 0);
  EXPECT_EQ(full.GetField(artist).FieldName, QStringLiteral("tblDetail.artist"));
  EXPECT_EQ(full.GetField(artist).FieldType, qfkText);
  EXPECT_TRUE(full.GetField(artist).ForSubtracks);
  EXPECT_EQ(full.IndexOfCaption(full.GetField(artist).Caption), artist);

  for (const char *name : {"(", ")", "tblLyrics.Lyrics", "tblHistory.PlayedDate"}) {
    EXPECT_EQ(browser.IndexOfFieldName(QLatin1String(name)), -1) << name;
    EXPECT_GE(full.IndexOfFieldName(QLatin1String(name)), 0) << name;
  }
  // A negative index yields an empty entry, while an index equal to Count() throws.
  EXPECT_EQ(full.GetField(-5).Caption, QString());
  EXPECT_EQ(full.GetField(-5).FieldName, QString());
  EXPECT_THROW(full.GetField(full.Count()), std::out_of_range);
  EXPECT_EQ(full.GetFilterFieldPosition(QString()), 1);
  EXPECT_EQ(full.GetFilterFieldPosition(QStringLiteral("tblDetail.AddedDate")), -1);
  EXPECT_EQ(full.IndexOfFieldName(QStringLiteral("tblDetail.featured_artist")), -1);

  // Sorted by caption, the empty entry first; every caption of a real field is translated.
  const QStringList captions = full.GetCaptionList(true).split(QStringLiteral("\r\n"));
  // Of the 82 entries 81 appear: passing true leaves out the empty entry, which would otherwise be
  // the first line.
  EXPECT_EQ(captions.size(), 81);
  EXPECT_FALSE(captions.first().isEmpty());
  EXPECT_FALSE(captions.contains(QLatin1String(kTextNotFound)));
  for (int i = 2; i < full.Count(); ++i)
    EXPECT_LE(QString::localeAwareCompare(full.GetField(i - 1).Caption, full.GetField(i).Caption), 0) << i;
}

TEST(QueryCatalogue, ConvertsEditorValues)
{
  const struct
  {
    int Stars;
    int Byte;
  } ratings[] = {{0, 0}, {1, 25}, {7, 178}, {10, 255}, {11, 0}, {-1, 0}};
  // Ratings 0 to 10 are spread over 0 to 255 with the fraction cut off: 7 * 255 / 10 = 178.5 gives
  // 178. Anything outside that range becomes 0.
  for (const auto &r : ratings)
    EXPECT_EQ(TQueryFieldHelper::RatingToByte(r.Stars), r.Byte) << r.Stars;
  EXPECT_EQ(TQueryFieldHelper::TimeToSeconds(QStringLiteral("00:03:30")), 210);
  EXPECT_EQ(TQueryFieldHelper::TimeToSeconds(QStringLiteral("01:00:00")), 3600);
  // A part that is not a number counts as zero: 0 + 1 * 60 + 5 = 65.
  EXPECT_EQ(TQueryFieldHelper::TimeToSeconds(QStringLiteral("xx:01:05")), 65);
  // The unit is a power of 1024: 5 * 1024^3 = 5368709120, which needs more than 32 bits. An
  // unknown unit such as 9 leaves the number unscaled.
  EXPECT_EQ(TQueryFieldHelper::SizeToBytes(5, 3), 5368709120LL);
  EXPECT_EQ(TQueryFieldHelper::SizeToBytes(5, 1), 5120);
  EXPECT_EQ(TQueryFieldHelper::SizeToBytes(5, 9), 5);
  EXPECT_EQ(TQueryFieldHelper::GetUnitName(2), QStringLiteral("MB"));
  EXPECT_EQ(TQueryFieldHelper::GetUnitName(4), QString());
  EXPECT_TRUE(TQueryFieldHelper::IsSubtrackField(QStringLiteral("tblDetail.title")));
  EXPECT_FALSE(TQueryFieldHelper::IsSubtrackField(QStringLiteral("tblDetail.album")));
  EXPECT_FALSE(TQueryFieldHelper::IsSubtrackField(QStringLiteral("tblDetail.nothing")));
}

TEST(QueryCatalogue, OptionListsFollowTheStoredCodes)
{
  const struct
  {
    QString Options;
    int Lines;
  } lists[] = {
      {TQueryTextOptionValues::GetTextOperators(), 8},   {TQueryTextOptionValues::GetValueOperators(), 7},
      {TQueryTextOptionValues::GetRatingOperators(), 7}, {TQueryTextOptionValues::GetReleaseTypeOperators(), 2},
      {TQueryTextOptionValues::GetBooleanChoices(), 2},  {TQueryTextOptionValues::GetTimeOperators(), 5},
      {TQueryTextOptionValues::GetSizeOperators(), 5},   {TQueryTextOptionValues::GetFormatOperators(), 2},
      {TQueryTextOptionValues::GetDateOperators(), 10},  {TQueryTextOptionValues::GetWeekdays(), 9},
      {TQueryTextOptionValues::GetDatePeriods(), 8},     {TQueryTextOptionValues::GetDateComparisons(), 4},
      {TQueryTextOptionValues::GetFormats(), 10},        {TQueryTextOptionValues::GetHourStarts(), 24},
  };
  // For the text operators the line position is the stored operator, so eight lines mean codes 0
  // to 7, and a text condition with operator 8 renders nothing. An empty line would use up a code.
  for (const auto &l : lists) {
    const QStringList lines = TQueryTextOptionValues::Lines(l.Options);
    EXPECT_EQ(lines.size(), l.Lines) << l.Options.toStdString();
    EXPECT_FALSE(lines.contains(QString())) << l.Options.toStdString();
  }
  const QStringList starts = TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetHourStarts());
  const QStringList ends = TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetHourEnds());
  EXPECT_EQ(starts.first(), QStringLiteral("00:00"));
  EXPECT_EQ(ends.last(), QStringLiteral("23:59"));
  EXPECT_EQ(TQueryTextOptionValues::GetWeekdayName(9), QStringLiteral("Undefined Weekday"));
  EXPECT_EQ(TQueryTextOptionValues::GetWeekdayName(-1), QStringLiteral("Undefined Weekday"));
  EXPECT_EQ(TQueryTextOptionValues::GetWeekdayName(0), QStringLiteral("Sunday"));
  EXPECT_EQ(TQueryTextOptionValues::GetCombineOperators(), QStringLiteral("AND\r\nOR"));
  for (int index = 1; index <= 66; ++index)
    if (index != 13 && index != 55 && index != 56) {
      EXPECT_NE(QueryBuilderString(index), QLatin1String(kTextNotFound)) << index;
    }

  // The format lines stand for fixed item-type codes, whatever a translation writes; the built-in
  // texts keep the lines distinct so that the user can tell them apart.
  const int codes[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11};
  // Line index and item code part ways at index 4, because no line has code 4 or 8: index 4 gives
  // 5 and index 7 gives 9.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(TQueryTextOptionValues::FormatCode(i), codes[i]);
  EXPECT_EQ(TQueryTextOptionValues::FormatCode(10), -1);
  const QStringList formats = TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetFormats());
  EXPECT_EQ(QSet<QString>(formats.begin(), formats.end()).size(), 10);
  EXPECT_EQ(formats.at(0), QStringLiteral("MPEG audio"));
  EXPECT_EQ(formats.at(9), QStringLiteral("Wave"));
}
