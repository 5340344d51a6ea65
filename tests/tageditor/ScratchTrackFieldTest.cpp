// A field no program has, added as one more row of the track-field table, reaches the lists
// expanded from the table in headers without another edit: the rows the table walkers read, the
// columns and places of the track queries, filename-to-tag's codes, the browsers' node fields, the
// columns of a database tag file, the track columns of an information data file and the texts a
// sub-track keeps. The source
// compiles alone (see CMakeLists.txt), so the extra row stays out of every other test and out of
// the program.

#include "audiofile/VXAAudioFileUnit.h"
#include "core/types/RowsByPlace.h"
#include "management/jobs/MIBExportDataUnit.h"

#include "SampleAudioFiles.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

// clang-format off
#define LUMORA_TEST_TRACK_FIELD                                                                                        \
  LUMORA_TRACK_TEXT("cn_scratch", "Scratch", "scratch", Studio, -1, "%scr", -1, -1, -1, "TSCR", "", "FIELD_SCRATCH",  \
                    Text, 0, 79, 3, "tblDetail.scratch", 72, -1, "scratch", Text, false, -1, false, -1, "scratch", 75, \
                    Text, -1, -1, None, -1, "", 48, Text, 44, "", false, 121, 148, "", 61, Text, "", Scratch)
// clang-format on

// The expansions with the extra row live in a namespace of their own, apart from the program's.
namespace scratch {
#include "TrackFieldRows.h"
#include "browser/filters/NodeFieldCodes.h"
#include "core/SubtrackUnit.h"
#include "core/TrackQueryColumns.h"
#include "database/management/TagFileColumns.h"
#include "management/jobs/MIBDetailColumns.h"
#include "tagtools/FN2TCodeItems.h"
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

// The menus of filename-to-tag offer the new code last, under the field's caption.
TEST(ScratchTrackField, FilenameToTagOffersTheExtraCode)
{
  const auto &items = scratch::LumoraFN2TCodes::kCodeItems;
  ASSERT_EQ(items.size(), 45u);
  EXPECT_EQ(items[44].Caption, "Scratch"sv);
  EXPECT_EQ(items[44].Code, "%scr"sv);
  EXPECT_FALSE(items[44].Short);
  EXPECT_EQ(items[43].Code, "%del"sv);
}

// The browsers group by the new field under its code, column and caption.
TEST(ScratchTrackField, TheBrowsersGroupByTheExtraField)
{
  const auto &codes = scratch::LumoraNodeFields::kFieldCodes;
  const auto *field =
      std::find_if(std::begin(codes), std::end(codes), [](const auto &Each) { return Each.Code == 121; });
  ASSERT_NE(field, std::end(codes));
  EXPECT_EQ(field->Column, "tblDetail.scratch"sv);
  EXPECT_EQ(field->Source, scratch::LumoraNodeFields::csQBLF);
  EXPECT_EQ(field->Caption, 75);
  EXPECT_EQ(field->Icon, 148);
}

// A database tag file carries the new column last and sets the field's property from it.
TEST(ScratchTrackField, TheDatabaseTagFileCarriesTheExtraColumn)
{
  const auto &columns = scratch::LumoraTagFile::kTagColumns;
  ASSERT_EQ(columns.size(), 49u);
  EXPECT_EQ(columns[48].Column, "scratch"sv);
  EXPECT_EQ(columns[47].Column, "AlbumArtistSortOrder"sv);
  QString mp3, flac;
  MakeMp3AndFlac(lumora::test::MakeTempDir(QStringLiteral("scratch-track-field")), mp3, flac);
  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(mp3));
  EXPECT_TRUE(columns[48].Missing(file));
  columns[48].Set(file, QStringLiteral("Room 2"));
  EXPECT_EQ(file.GetStudio(), QStringLiteral("Room 2"));
  EXPECT_FALSE(columns[48].Missing(file));
}

// An information data file writes and reads the new column last among a track's columns.
TEST(ScratchTrackField, TheInformationDataFileExchangesTheExtraColumn)
{
  const auto &columns = scratch::LumoraMIBDetails::kColumns;
  ASSERT_EQ(columns.size(), 62u);
  EXPECT_EQ(columns[61].Name, "scratch"sv);
  EXPECT_EQ(columns[61].Kind, TMIBValueKind::Text);
  EXPECT_EQ(columns[60].Name, "TotalArtists"sv);
  EXPECT_EQ(columns[14].Name, "current_track"sv);
  EXPECT_EQ(columns[14].Default, -1);
}

// A sub-track keeps the new field's text in a member of its own, which the copies of its texts walk.
TEST(ScratchTrackField, ASubtrackKeepsTheExtraText)
{
  const auto &texts = scratch::kSubtrackTexts;
  ASSERT_EQ(std::size(texts), 15u);
  EXPECT_EQ(texts[14].Id, "cn_scratch"sv);
  EXPECT_EQ(texts[14].Name, "Scratch"sv);
  EXPECT_EQ(texts[0].Name, "Artist"sv);
  scratch::TSubtrack sub;
  sub.*texts[14].Member = QStringLiteral("Room 2");
  EXPECT_EQ(sub.Scratch, QStringLiteral("Room 2"));
  EXPECT_TRUE(sub.Studio.isEmpty());
}
