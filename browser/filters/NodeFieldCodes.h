#pragma once

#include <QtGlobal>

// The fields a browser's nodes group by, by the codes stored browser layouts keep: the fields of
// the track-field table that have a code, and the fields that are no track field.
namespace LumoraNodeFields {

enum TCaptionSource : quint8 { csQBLF, csCV };

struct TFieldCode
{
  qint16 Code; // -1: the track field is no node field
  const char *Column;
  TCaptionSource Source;
  qint16 Caption;
  qint16 Icon; // -1: by value
};

constexpr const char *FieldColumn(const char *Own, const char *Column) { return *Own ? Own : Column; }

// The node fields that are no field of a track, and the codes stored layouts give them.
inline constexpr TFieldCode kOtherFieldCodes[] = {
    {0, "", csCV, 92, 148},
    {18, "tblDetail.vbr_cbr", csQBLF, 18, 148},
    {45, "tblLibraries.LibraryName", csQBLF, 46, 148},
    {46, "tblVolumes.VolumeName", csQBLF, 47, 148},
    {49, "tblAlbums.AvgRating", csQBLF, 52, 31},
    {53, "tblDetail.ItemType", csQBLF, 59, -1},
    {55, "tblDetail.AddedDate", csQBLF, 61, 148},
    {57, "tblCountries.CountryName", csQBLF, 66, 148},
    {58, "", csCV, 93, 148},
    {59, "tblArtists.ArtistName", csCV, 94, 131},
    {60, "tblAlbums.AlbumName", csCV, 95, 184},
    {61, "tblDetail.title", csCV, 96, 128},
    {62, "tblGenreCategories.genre_style_name", csQBLF, 64, 29},
    {63, "tblGenreStyles.genre_style_name", csQBLF, 65, 29},
    {64, "tblDetail.recyear", csCV, 97, 149},
    {65, "tblDetail.relyear", csCV, 98, 149},
};

inline constexpr TFieldCode kFieldCodes[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn, ...)                                                               \
  {Browse, FieldColumn(BrowseColumn, "tblDetail." QueryField), csQBLF, PageCaption, BrowseIcon},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, ...)                                                              \
  {Browse, FieldColumn(BrowseColumn, "tblDetail." QueryField), csQBLF, PageCaption, BrowseIcon},
#include "core/TrackFieldTable.def"
};

// A stored layout names a node field by its code alone.
constexpr bool CodesAreUnique()
{
  const auto clash = [](const TFieldCode &A, const TFieldCode &B) {
    return &A != &B && A.Code >= 0 && A.Code == B.Code;
  };
  for (const TFieldCode &a : kFieldCodes) {
    for (const TFieldCode &b : kFieldCodes)
      if (clash(a, b))
        return false;
    for (const TFieldCode &b : kOtherFieldCodes)
      if (clash(a, b))
        return false;
  }
  return true;
}
static_assert(CodesAreUnique(), "two node fields with one code");

} // namespace LumoraNodeFields
