#pragma once

#include "core/types/RowsByPlace.h"

#include <algorithm>
#include <iterator>

// The codes of filename-to-tag's templates that its menus offer: the fields of the track-field
// table that have a code, and the codes that fill no field.
namespace LumoraFN2TCodes {

struct TCodeItem
{
  int Place;
  const char *Caption, *Code;
  bool Short; // also in the template editor's menu
};

constexpr const char *CodeCaption(const char *Own, const char *Caption) { return *Own ? Own : Caption; }

// The codes that fill no field of a track.
inline constexpr TCodeItem kOtherCodeItems[] = {
    {2, "Secondary Artist", "%far", true},
    {41, "Original Filename", "%ofn", false},
    {43, "[Delete]", "%del", true},
};

inline constexpr TCodeItem kFieldCodeItems[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, ...)          \
  {Template, CodeCaption(TemplateCaption, Caption), Code, TemplateShort},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, ...)         \
  {Template, CodeCaption(TemplateCaption, Caption), Code, TemplateShort},
#include "core/TrackFieldTable.def"
};

// The codes in the order the menus show them.
inline constexpr auto kCodeItems =
    RowsByPlace<TCodeItem,
                std::size(kOtherCodeItems) + std::ranges::count_if(kFieldCodeItems, [](const TCodeItem &Item) {
                  return Item.Place >= 0;
                })>(kOtherCodeItems, kFieldCodeItems);

} // namespace LumoraFN2TCodes
