#pragma once

#include <QString>
#include <QtGlobal>

// Expands Macro(Arg, Member) for a row of the track-field table whose Sub column names the
// sub-track member that keeps its text, and to nothing for a row whose Sub is empty. A consumer
// passes the row's Sub last.
#define LUMORA_SUBTRACK_TEXT(Macro, Arg, ...) __VA_OPT__(Macro(Arg, __VA_ARGS__))
// The same with two of the row's columns: Macro(Arg, Arg2, Member).
#define LUMORA_SUBTRACK_TEXT2(Macro, Arg, Arg2, ...) __VA_OPT__(Macro(Arg, Arg2, __VA_ARGS__))

// A part of one audio file with tags of its own. The texts the track-field table keeps for a
// sub-track are declared from its rows; the other values (the featured artist, the credits, the
// numbers, the positions in the file) are the sub-track's own.
struct TSubtrack
{
#define LUMORA_SUBTRACK_DECLARE(Id, Member) QString Member;
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, Sub)                               \
  LUMORA_SUBTRACK_TEXT(LUMORA_SUBTRACK_DECLARE, Id, Sub)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, FileProperty, Sub)                \
  LUMORA_SUBTRACK_TEXT(LUMORA_SUBTRACK_DECLARE, Id, Sub)
#include "core/TrackFieldTable.def"
#undef LUMORA_SUBTRACK_DECLARE
  QString FeaturedArtist;
  int CurrentCD = 1;
  int TotalCD = 1;
  int ReleaseYear = -1;
  QString BPM;
  QString ProductionCredits;
  QString MusicianCredits;
  int SongLength = 0;
  quint8 Rating = 0;
  int Tag = 0;
  int StartPosition = -1;
  int EndPosition = -1;
  int RecordingYear = -1;
  QString MultipleArtists;
  int Obscure = 0;
};

// A text member of a sub-track: the column id of its track field, the tblDetail column its row
// keeps it in ("" where the row has none, as for the studio), and the member's name, which is also
// the element its stored text keeps it in.
struct TSubtrackText
{
  const char *Id;
  const char *Column;
  const char *Name;
  QString TSubtrack::*Member;
};

// The sub-track's texts in the table's order.
inline constexpr TSubtrackText kSubtrackTexts[] = {
#define LUMORA_SUBTRACK_ENTRY(Id, Column, Member) {Id, Column, #Member, &TSubtrack::Member},
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, Sub)                               \
  LUMORA_SUBTRACK_TEXT2(LUMORA_SUBTRACK_ENTRY, Id, Column, Sub)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, FileProperty, Sub)                \
  LUMORA_SUBTRACK_TEXT2(LUMORA_SUBTRACK_ENTRY, Id, Column, Sub)
#include "core/TrackFieldTable.def"
#undef LUMORA_SUBTRACK_ENTRY
};
