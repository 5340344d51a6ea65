#include "core/TrackQueryColumns.h"

#include "core/types/RowsByPlace.h"

#include <array>

namespace {

struct TQueryColumn
{
  int Place;
  const char *Table;
  const char *Column;
};

// The selected columns that are no field of the table.
constexpr TQueryColumn kOtherColumns[] = {
  {0, "tblLibraries", "LibraryName"}, {1, "tblVolumes", "VolumeName"}, {15, "tblDetail", "tags"},
  {20, "tblDetail", "vbr_cbr"}, {30, "tblDetail", "ItemType"}, {47, "tblDetail", "pics"},
  {50, "tblDetail", "file_timestamp"}, {51, "tblDetail", "mixmaster"}, {56, "tblDetail", "detail_id"},
  {57, "tblDetail", "volume_id"}, {58, "tblDetail", "album_id"}, {59, "tblDetail", "HasMultipleComments"},
  {62, "tblDetail", "AddedDate"}, {64, "tblDetail", "LastPlayed"}, {66, "tblDetail", "TotalArtists"},
  {70, "tblDetail", "track_gain"}, {71, "tblDetail", "album_gain"},
};

constexpr TQueryColumn kFieldColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, Place, Lists, Sort, \
                          Select, ...)                                                                          \
  {Select, "tblDetail", Column},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, Place, Lists, Sort, \
                           Select, ...)                                                                        \
  {Select, "tblDetail", Column},
#include "core/TrackFieldTable.def"
};

constexpr std::array<TQueryColumn, 72> kColumns = RowsByPlace<TQueryColumn, 72>(kOtherColumns, kFieldColumns);

} // namespace

const QString &TrackQueryColumns()
{
  static const QString text = [] {
    QString columns;
    for (const TQueryColumn &column : kColumns) {
      if (!columns.isEmpty())
        columns += QLatin1String(", ");
      columns += QLatin1String(column.Table) + QLatin1Char('.') + QLatin1String(column.Column);
    }
    return columns;
  }();
  return text;
}
