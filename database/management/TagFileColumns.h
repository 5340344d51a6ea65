/*
 * Builds, at compile time, the table that links track-row columns to the audio file's getters and
 * setters. Each row of TrackFieldTable.def is expanded through the TAG_ macro its TagFileKind
 * names, giving a test for a missing value and a setter. kTagRows holds a row for every expanded
 * field, also those without a place in the file; kTagColumns keeps only the rows with a place of 0
 * or more, so code that walks the columns should use that one.
 */
#pragma once

#include "audiofile/VXAAudioFileUnit.h"
#include "core/types/RowsByPlace.h"

#include <QVariant>

#include <algorithm>

// The columns of a track row that its database tag file carries, each with how the file takes
// its value: the fields of the track-field table that have a place in the file.
namespace LumoraTagFile {

// The two functions are captureless lambdas turned into plain pointers, which lets the whole table
// be constexpr. In a row with Place -1 the column and both pointers are null and must not be used.
struct TTagColumn
{
  // The position in the setting order; a negative value keeps the row out of kTagColumns.
  int Place;
  const char *Column;
  // True when the file's present value counts as not set. What counts depends on the kind: empty
  // text, a number below 1, or exactly 0.
  bool (*Missing)(const TVXAAudioFile &);
  // Writes without asking Missing first, so a caller that wants to keep existing values has to
  // test that itself.
  void (*Set)(TVXAAudioFile &, const QVariant &);
};

// NULL, 0 and negative values all become -1, which the Missing test of TAG_Number reports as not
// set; 7 stays 7.
inline int NumberOrNone(const QVariant &Value) { return Value.isNull() || Value.toInt() <= 0 ? -1 : Value.toInt(); }

// 1994 gives a date with Year 1994 and all smaller parts 0. NULL, 0 or a negative year returns
// TTagDateTime as its default constructor leaves it.
inline TTagDateTime YearDate(const QVariant &Value)
{
  TTagDateTime date;
  if (!Value.isNull() && Value.toInt() > 0) {
    date.Year = Value.toInt();
    date.Month = date.Day = date.Hour = date.Minute = date.Second = 0;
  }
  return date;
}

// A field's column in the tag file, by how the file takes its value.
#define TAG_Text(Place, Column, Name)                                                                                  \
  {                                                                                                                    \
    Place, Column, [](const TVXAAudioFile &A) { return A.Get##Name().isEmpty(); },                                     \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(V.toString()); }                                         \
  }
// Name is pasted onto Get and Set, so a field named BPM needs GetBPM and SetBPM in TVXAAudioFile;
// a missing accessor stops the build.
#define TAG_Number(Place, Column, Name)                                                                                \
  {                                                                                                                    \
    Place, Column, [](const TVXAAudioFile &A) { return A.Get##Name() < 1; },                                           \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(NumberOrNone(V)); }                                      \
  }
// Tests like TAG_Number but writes the integer unchanged, so a NULL column sets 0 and not -1.
#define TAG_Rating(Place, Column, Name)                                                                                \
  {                                                                                                                    \
    Place, Column, [](const TVXAAudioFile &A) { return A.Get##Name() < 1; },                                           \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(V.toInt()); }                                            \
  }
// For setters that take a quint8: the cast keeps the low eight bits, so the column has to stay
// within 0 to 255. NULL sets 0, which Missing then reports as not set.
#define TAG_Byte(Place, Column, Name)                                                                                  \
  {                                                                                                                    \
    Place, Column, [](const TVXAAudioFile &A) { return A.Get##Name() == 0; },                                          \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(static_cast<quint8>(V.toInt())); }                       \
  }
// Only the year decides whether the date is missing; month, day and time are not looked at.
#define TAG_Year(Place, Column, Name)                                                                                  \
  {                                                                                                                    \
    Place, Column, [](const TVXAAudioFile &A) { return A.Get##Name().Year < 1; },                                      \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(YearDate(V)); }                                          \
  }
// The file holds this value as text while the column is read as an integer: 128 becomes "128", and
// NULL, 0 or a negative value becomes an empty string, which Missing sees as not set.
#define TAG_BPM(Place, Column, Name)                                                                                   \
  {                                                                                                                    \
    Place, Column, [](const TVXAAudioFile &A) { return A.Get##Name().isEmpty(); },                                     \
        [](TVXAAudioFile &A, const QVariant &V) {                                                                      \
          A.Set##Name(V.toInt() > 0 ? QString::number(V.toInt()) : QString());                                         \
        }                                                                                                              \
  }
// Only 0 counts as missing here, so a negative value is taken as set, unlike in TAG_Number.
#define TAG_ReleaseType(Place, Column, Name)                                                                           \
  {                                                                                                                    \
    Place, Column, [](const TVXAAudioFile &A) { return A.Get##Name() == 0; },                                          \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(V.toInt()); }                                            \
  }
// For fields the tag file does not carry. The arguments are dropped unused, so such a field needs
// no getter or setter in TVXAAudioFile.
#define TAG_None(Place, Column, Name)                                                                                  \
  {                                                                                                                    \
    -1, nullptr, nullptr, nullptr                                                                                      \
  }

// The macro parameters match the columns of TrackFieldTable.def by position, so a column inserted
// before the "..." has to be added here at the same spot, while columns at the end are swallowed.
// Text rows take the accessor name from Property, the others from FileProperty, which is why the
// second list runs further. A new TagFileKind needs a TAG_ macro of that name above and an #undef
// below.
inline constexpr TTagColumn kTagRows[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, ...)                                                    \
  TAG_##TagFileKind(TagFile, Column, Property),
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, FileProperty, ...)                \
  TAG_##TagFileKind(TagFile, Column, FileProperty),
#include "core/TrackFieldTable.def"
};

#undef TAG_Text
#undef TAG_Number
#undef TAG_Rating
#undef TAG_Byte
#undef TAG_Year
#undef TAG_BPM
#undef TAG_ReleaseType
#undef TAG_None

// The tag file's fields in the order it has always set them.
inline constexpr auto kTagColumns =
    RowsByPlace<TTagColumn, std::ranges::count_if(kTagRows, [](const TTagColumn &Row) { return Row.Place >= 0; })>(
        kTagRows);

} // namespace LumoraTagFile
