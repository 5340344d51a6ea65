/*
 * Builds, at compile time, the one table that says which track columns an information data file
 * holds, in which order and of which kind. Rows come from two lists, one written out here and one
 * expanded from the track-field table, and are put together by their place. The export uses the
 * result for its SELECT and for the order of the elements; the import goes through the same table
 * but finds elements by name, so the order does not matter when reading.
 */
#pragma once

#include "core/types/RowsByPlace.h"
#include "management/jobs/MIBExportDataUnit.h"

#include <algorithm>
#include <array>
#include <iterator>

// The track columns of an information data file's details, in the order the exchanged files keep:
// the fields of the track-field table that have a place in it, and the columns that are no field.
namespace LumoraMIBDetails {

// Place is used only while the table is being put together; a negative one means that the row is
// left out of the file.
struct TPlacedColumn
{
  int Place;
  TMIBDetailColumn Column;
};

// An empty Own falls back to the database column. The result is used both as the element name and
// as the column in the export's SELECT, so a name given in Own must exist in tblDetail too.
constexpr const char *ElementName(const char *Own, const char *Column) { return *Own ? Own : Column; }

// The part after MIB_DETAIL_ is what the field table gives as ExportKind. The last value is the
// Default the import uses for a number it cannot read, which matters for the Int kinds only.
#define MIB_DETAIL_Text(Place, Name)                                                                                   \
  {                                                                                                                    \
    Place, { Name, TMIBValueKind::Text, 0 }                                                                            \
  }
#define MIB_DETAIL_Int(Place, Name)                                                                                    \
  {                                                                                                                    \
    Place, { Name, TMIBValueKind::Int, 0 }                                                                             \
  }
// Differs from Int only in the default: text that is no number is read as -1 instead of 0.
#define MIB_DETAIL_IntOrNone(Place, Name)                                                                              \
  {                                                                                                                    \
    Place, { Name, TMIBValueKind::Int, -1 }                                                                            \
  }
#define MIB_DETAIL_Float(Place, Name)                                                                                  \
  {                                                                                                                    \
    Place, { Name, TMIBValueKind::Float, 0 }                                                                           \
  }
// Place and Name are dropped, and the -1 keeps the row from being counted in kColumns.
#define MIB_DETAIL_None(Place, Name)                                                                                   \
  {                                                                                                                    \
    -1, {}                                                                                                             \
  }

// Rows here must have a place of 0 or more, because kColumns counts the whole list without looking
// at the places.
inline constexpr TPlacedColumn kOtherColumns[] = {
    MIB_DETAIL_Int(13, "tags"),        MIB_DETAIL_Int(18, "vbr_cbr"),        MIB_DETAIL_Int(28, "ItemType"),
    MIB_DETAIL_Int(45, "pics"),        MIB_DETAIL_Int(48, "file_timestamp"), MIB_DETAIL_Int(49, "mixmaster"),
    MIB_DETAIL_Float(56, "AddedDate"), MIB_DETAIL_Float(59, "LastPlayed"),   MIB_DETAIL_Int(60, "TotalArtists"),
};

// Two macros are needed because the column is the third argument of a text row but the fourth of a
// field row. ExportKind is pasted onto MIB_DETAIL_, so Int picks MIB_DETAIL_Int, and a kind
// without such a macro does not compile.
inline constexpr TPlacedColumn kFieldColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, ...)                               \
  MIB_DETAIL_##ExportKind(Export, ElementName(ExportName, Column)),
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, ...)                              \
  MIB_DETAIL_##ExportKind(Export, ElementName(ExportName, Column)),
#include "core/TrackFieldTable.def"
};

#undef MIB_DETAIL_Text
#undef MIB_DETAIL_Int
#undef MIB_DETAIL_IntOrNone
#undef MIB_DETAIL_Float
#undef MIB_DETAIL_None

// Orders the rows by place and then drops the places, since the position in the array now carries
// the order. Count has to be the number of rows that have a place.
template <std::size_t Count> constexpr std::array<TMIBDetailColumn, Count> Columns()
{
  const std::array<TPlacedColumn, Count> placed = RowsByPlace<TPlacedColumn, Count>(kOtherColumns, kFieldColumns);
  std::array<TMIBDetailColumn, Count> columns{};
  for (std::size_t i = 0; i < Count; ++i)
    columns[i] = placed[i].Column;
  return columns;
}

// The size follows the field table by itself: with 9 rows above and, say, 50 fields that have a
// place, Count is 59.
inline constexpr auto kColumns =
    Columns<std::size(kOtherColumns) +
            std::ranges::count_if(kFieldColumns, [](const TPlacedColumn &Each) { return Each.Place >= 0; })>();

} // namespace LumoraMIBDetails
