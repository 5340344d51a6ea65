#pragma once

#include "core/types/RowsByPlace.h"

#include <QString>

#include <algorithm>
#include <array>
#include <iterator>

// The columns every track query selects, in the order the track lists and the playlists read them
// by position: the track-field table's rows by their Select place, and the columns the table has
// no field for (the library, ids, flags, dates) in between.
const QString &TrackQueryColumns();

namespace LumoraTrackQuery {

struct TColumn
{
  int Place;
  const char *Table;
  const char *Column;
};

// The selected columns that are no field of the table.
inline constexpr TColumn kOtherColumns[] = {
    {0, "tblLibraries", "LibraryName"},  {1, "tblVolumes", "VolumeName"}, {15, "tblDetail", "tags"},
    {20, "tblDetail", "vbr_cbr"},        {30, "tblDetail", "ItemType"},   {47, "tblDetail", "pics"},
    {50, "tblDetail", "file_timestamp"}, {51, "tblDetail", "mixmaster"},  {56, "tblDetail", "detail_id"},
    {57, "tblDetail", "volume_id"},      {58, "tblDetail", "album_id"},   {59, "tblDetail", "HasMultipleComments"},
    {62, "tblDetail", "AddedDate"},      {64, "tblDetail", "LastPlayed"}, {66, "tblDetail", "TotalArtists"},
    {70, "tblDetail", "track_gain"},     {71, "tblDetail", "album_gain"},
};

inline constexpr TColumn kFieldColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode_, TagCode2_,   \
                          Placeholder_, FillAs_, Action_, Place, Lists, Sort, Select, ...)                             \
  {Select, "tblDetail", Column},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode_, TagCode2_,      \
                           Placeholder_, FillAs_, Action_, Place, Lists, Sort, Select, ...)                            \
  {Select, "tblDetail", Column},
#include "core/TrackFieldTable.def"
};

inline constexpr int kColumnCount =
    int(std::size(kOtherColumns)) +
    int(std::ranges::count_if(kFieldColumns, [](const TColumn &Each) { return Each.Place >= 0; }));
inline constexpr std::array<TColumn, kColumnCount> kColumns =
    RowsByPlace<TColumn, kColumnCount>(kOtherColumns, kFieldColumns);

constexpr bool SameName(const char *A, const char *B)
{
  const auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
  for (; *A && *B; ++A, ++B)
    if (lower(*A) != lower(*B))
      return false;
  return *A == *B;
}

// The position of a column (named without its table, in any case) in the rows of a track query; a
// column the query does not select does not compile.
consteval int PlaceOf(const char *Column)
{
  for (const TColumn &each : kColumns)
    if (SameName(each.Column, Column))
      return each.Place;
  throw "a column the track queries do not select";
}

} // namespace LumoraTrackQuery
