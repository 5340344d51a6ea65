/*
 * Checks SelectLimitedRows, which puts rows into an order and then takes those the limiter allows,
 * returning their indexes. The first test fixes the kind and varies the order, the second varies
 * the kind, and the third ties both together with the random order. File existence and randomness
 * are passed in, so no test depends on the disk and the shuffles can be repeated from a seed.
 */
#include "viewkit/query/QueryLimiterUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Five rows whose keys give each order its own sequence.
std::vector<TLimiterRow> FiveRows()
{
  std::vector<TLimiterRow> rows(5);
  // Letter case is mixed on purpose. By character code the artists would start Alpha, Echo, bravo;
  // ignoring case they start Alpha, bravo, charlie, which gives rows 1, 3, 2.
  const struct
  {
    int Rating;
    const char *Artist, *Album, *Title, *Genre;
    double Played, Added;
    int Plays;
  } data[] = {
      {50, "delta", "Bravo", "echo", "Rock", 3, 40, 7},      {255, "Alpha", "echo", "charlie", "jazz", 5, 10, 1},
      {0, "charlie", "alpha", "Delta", "Blues", 1, 30, 9},   {128, "bravo", "Delta", "alpha", "pop", 4, 50, 3},
      {10, "Echo", "charlie", "Bravo", "Ambient", 2, 20, 5},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].FileName = QStringLiteral("/missing/%1.mp3").arg(i);
    rows[i].Rating = data[i].Rating;
    rows[i].Artist = QLatin1String(data[i].Artist);
    rows[i].Album = QLatin1String(data[i].Album);
    rows[i].Title = QLatin1String(data[i].Title);
    rows[i].Genre = QLatin1String(data[i].Genre);
    rows[i].LastPlayed = data[i].Played;
    rows[i].AddedDate = data[i].Added;
    rows[i].PlayCounter = data[i].Plays;
  }
  return rows;
}

// Reports every file as missing, for tests where the disk must not matter.
const auto kNoFile = [](const QString &) { return false; };

TEST(QueryLimiter, ThreeTracksAreTheFirstThreeOfEachOrder)
{
  // The position in this array is the order number, and the numbers inside are indexes into
  // FiveRows.
  const std::vector<int> expected[] = {
      {0, 1, 2}, // query order
      {1, 3, 0}, // rating descending
      {2, 4, 0}, // rating
      {1, 3, 2}, // artist, letter case ignored
      {2, 0, 4}, // album
      {3, 4, 1}, // title
      {4, 2, 1}, // genre, letter case ignored
      {1, 3, 0}, // last played descending
      {2, 4, 0}, // last played
      {3, 0, 2}, // added descending
      {1, 4, 2}, // added
      {2, 0, 4}, // play count descending
      {1, 3, 4}, // play count
  };
  std::mt19937 random(1);
  for (quint8 order = 0; order <= 12; ++order)
    EXPECT_EQ(SelectLimitedRows(FiveRows(), {1, 3, order, true}, kNoFile, random), expected[order]) << int(order);
}

// A row that does not fit is skipped and the walk goes on. With kind 4 and a limit of 10 minutes,
// 300 seconds are taken, 400 more would make 700, and the 200 after that still fit.
TEST(QueryLimiter, KindsTakeWhatFitsTheLimit)
{
  std::vector<TLimiterRow> rows(3);
  rows[0].SongLength = 300;
  rows[1].SongLength = 400;
  rows[2].SongLength = 200;
  // Sizes above 4 GB in total: the sum is 64-bit.
  rows[0].FileSize = 1500000000;
  rows[1].FileSize = 1000000000;
  rows[2].FileSize = 600000000;
  rows[0].FileName = QStringLiteral("there");
  rows[2].FileName = QStringLiteral("there");
  // Rows 0 and 2 count as existing and row 1 does not, which separates kind 2 from kind 3.
  const auto exists = [](const QString &File) { return File == QLatin1String("there"); };
  // Kind 7 with limit 3 allows 3221225472 bytes, and all three rows add up to 3100000000. The
  // unknown kind 9 takes nothing, and a limiter that is not in use ignores its order too.
  const struct
  {
    TQueryLimiter Limiter;
    std::vector<int> Taken;
  } cases[] = {
      {{1, 0, 0, true}, {}},        {{1, 2, 0, true}, {0, 1}},
      {{4, 10, 0, true}, {0, 2}},                              // 300 + 200 is below 600, 700 is not
      {{5, 1, 0, true}, {0, 1, 2}}, {{6, 1500, 0, true}, {0}}, // 1500 MB is 1572864000 bytes
      {{7, 2, 0, true}, {0, 2}},                               // below 2147483648 bytes
      {{7, 3, 0, true}, {0, 1, 2}}, {{2, 0, 0, true}, {0, 2}},
      {{3, 0, 0, true}, {1}},       {{1, 1, 2, false}, {0, 1, 2}}, // not used: every row in query order
      {{9, 1, 0, true}, {}},
  };
  std::mt19937 random(1);
  for (const auto &c : cases)
    EXPECT_EQ(SelectLimitedRows(rows, c.Limiter, exists, random), c.Taken)
        << int(c.Limiter.Kind) << " " << c.Limiter.Value;
}

TEST(QueryLimiter, RandomOrderVisitsEveryRowOnce)
{
  std::vector<TLimiterRow> rows(40);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].SongLength = 60;
    rows[i].FileName = QString::number(i);
  }
  std::mt19937 random(7);
  // Kind 0 sets no limit, so this is the complete shuffle, used below as the reference for the
  // other kinds.
  const std::vector<int> all = SelectLimitedRows(rows, {0, 0, 13, true}, kNoFile, random);
  // The set drops repeats, so 40 distinct indexes mean that no row was left out.
  EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), rows.size());
  EXPECT_FALSE(std::is_sorted(all.begin(), all.end()));
  // Every kind walks the same shuffle; the limited ones take a part of it.
  for (quint8 kind = 1; kind <= 7; ++kind) {
    // A new generator with the same seed repeats the shuffle; the one above has already moved on.
    std::mt19937 again(7);
    const std::vector<int> taken = SelectLimitedRows(rows, {kind, 5, 13, true}, kNoFile, again);
    std::vector<int> expected;
    for (const int row : all) {
      // Works out by hand what each kind should take. Kind 4 allows less than 5 minutes: four rows
      // make 240 seconds, and a fifth would reach 300, which is no longer below. For kinds 5 to 7
      // all rows fit.
      const bool fits = kind == 1   ? expected.size() < 5
                        : kind == 3 ? true
                        : kind == 2 ? false
                        : kind == 4 ? (expected.size() + 1) * 60 < 300
                                    : true;
      if (fits)
        expected.push_back(row);
    }
    EXPECT_EQ(taken, expected) << int(kind);
  }
}

} // namespace
