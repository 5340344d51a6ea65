// A field no program has, added as one more row of the track-field table, reaches the lists
// expanded from the table in headers without another edit: the rows the table walkers read, and
// the columns and places of the track queries. The source compiles alone (see CMakeLists.txt), so
// the extra row stays out of every other test and out of the program.

#include "core/types/RowsByPlace.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

// clang-format off
#define LUMORA_TEST_TRACK_FIELD                                                                                        \
  LUMORA_TRACK_TEXT("cn_scratch", "Scratch", "scratch", Studio, -1, "%scr", -1, -1, -1, "TSCR", "", "FIELD_SCRATCH",  \
                    Text, 0, 79, 3, "tblDetail.scratch", 72, -1, "scratch", Text, false, -1, false, -1, "scratch", -1, \
                    Text, -1, -1, None, -1, "", -1, None, 44, "", false, 121, 148, "")
// clang-format on

// The expansions with the extra row live in a namespace of their own, apart from the program's.
namespace scratch {
#include "TrackFieldRows.h"
#include "core/TrackQueryColumns.h"
} // namespace scratch

#undef LUMORA_TEST_TRACK_FIELD

namespace {

using namespace std::string_view_literals;

template <typename TRow, std::size_t N> const TRow *rowOf(const TRow (&Rows)[N], std::string_view Id)
{
  const auto found = std::find_if(std::begin(Rows), std::end(Rows), [&](const TRow &Row) { return Row.Id == Id; });
  return found == std::end(Rows) ? nullptr : found;
}

} // namespace

TEST(ScratchTrackField, TheTablesWalkersShowTheExtraRow)
{
  const auto *field = rowOf(scratch::lumora::test::kTrackFields, "cn_scratch");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Caption, "Scratch"sv);
  EXPECT_EQ(field->Column, "scratch"sv);
  EXPECT_EQ(field->Code, "%scr"sv);
  EXPECT_EQ(field->TagCode, "TSCR"sv);
  EXPECT_EQ(field->Placeholder, "FIELD_SCRATCH"sv);

  const auto *list = rowOf(scratch::lumora::test::kTrackListFields, "cn_scratch");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Place, 79);
  EXPECT_EQ(list->Select, 72);
  EXPECT_EQ(list->QueryField, "scratch"sv);

  const auto *page = rowOf(scratch::lumora::test::kTrackPageFields, "cn_scratch");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->PageName, "scratch"sv);
  EXPECT_EQ(page->Report, "None"sv);
}

// The track queries select the new column at its place, after every column they had, and the
// places of the others stay.
TEST(ScratchTrackField, TheTrackQueriesSelectTheExtraColumn)
{
  namespace query = scratch::LumoraTrackQuery;
  EXPECT_EQ(query::kColumnCount, 73);
  static_assert(query::PlaceOf("scratch") == 72);
  static_assert(query::PlaceOf("LibraryName") == 0 && query::PlaceOf("rating") == 2 &&
                query::PlaceOf("AlbumArtistSortOrder") == 69 && query::PlaceOf("album_gain") == 71);
  EXPECT_EQ(query::kColumns[72].Table, "tblDetail"sv);
  EXPECT_EQ(query::kColumns[72].Column, "scratch"sv);
}
