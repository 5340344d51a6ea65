#pragma once

// Every row of the track-field table with the columns its consumers read, for the tests that walk
// the table and ask each consumer about each row.

namespace lumora::test {

struct TTrackFieldRow
{
  const char *Id;
  const char *Caption;
  const char *Column; // of tblDetail; "" for none
  const char *Code;   // filename-to-tag
  int Search, SubSearch, Remote;
  const char *TagCode, *TagCode2; // of the tag editor
  const char *Placeholder;        // of the rename templates
  int Action;                     // the tag actions' field code, 0 none
};

inline constexpr TTrackFieldRow kTrackFields[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, ...)                                                            \
  TTrackFieldRow{Id, Caption, Column, Code, Search, SubSearch, Remote, TagCode, TagCode2, Placeholder, Action},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, ...)                                                           \
  TTrackFieldRow{Id, Caption, Column, Code, Search, SubSearch, Remote, TagCode, TagCode2, Placeholder, Action},
#include "core/TrackFieldTable.def"
};

// The same rows with what the track lists, the queries and the track queries' SELECT read.
struct TTrackListRow
{
  const char *Id;
  const char *Column; // of tblDetail; "" for none
  int Place;          // among the views' columns
  int Lists;          // 1 file browser, 2 database list
  const char *Sort;   // the database list's sort field
  int Select;         // in the track queries' SELECT; -1 none
  int Query;          // the query field's text; -1 none
  const char *QueryField;
  bool QuerySub;
};

inline constexpr TTrackListRow kTrackListFields[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, ...)                                                                               \
  TTrackListRow{Id, Column, Place, Lists, Sort, Select, Query, QueryField, QuerySub},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, ...)                                                                              \
  TTrackListRow{Id, Column, Place, Lists, Sort, Select, Query, QueryField, QuerySub},
#include "core/TrackFieldTable.def"
};

// The same rows with what the panels, pages and reports that show a track read.
struct TTrackPageRow
{
  const char *Id;
  const char *Caption;
  const char *Column; // of tblDetail; "" for none
  const char *FillAs; // how filename-to-tag hands the value over
  int Quick;          // the quick edit frame's box; -1 none
  bool QuickList;     // whether the box offers the field's list
  int Page;           // on the track page; -1 none
  const char *PageName;
  int PageCaption; // the page's "QueryBuilderListFields" text
  const char *PageKind;
  int SubFile, SubOwn; // among the columns a sub-track's page reads from its file's and its own row
  const char *Report;  // the report token without "rft_"; "None"
  int Standard;        // among the standard column captions; -1 none
  const char *Key;
};

inline constexpr TTrackPageRow kTrackPageFields[] = {
#define LUMORA_TRACK_PAGE_ROW(Id, Caption, Column, FillAs, Quick, QuickList, Page, PageName, PageCaption, PageKind,    \
                              SubFile, SubOwn, Report, Standard, Key, ...)                                             \
  TTrackPageRow{Id,          Caption,   Column,  #FillAs, Quick,   QuickList, Page, PageName,                          \
                PageCaption, #PageKind, SubFile, SubOwn,  #Report, Standard,  Key},
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, ...)                                                                               \
  LUMORA_TRACK_PAGE_ROW(Id, Caption, Column, FillAs, __VA_ARGS__)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, ...)                                                                              \
  LUMORA_TRACK_PAGE_ROW(Id, Caption, Column, FillAs, __VA_ARGS__)
#include "core/TrackFieldTable.def"
#undef LUMORA_TRACK_PAGE_ROW
};

struct TValueListRow
{
  const char *Id;
  const char *Table;
  int Sync;
  const char *Shown;
  int Place;
};

inline constexpr TValueListRow kValueLists[] = {
#define LUMORA_TRACK_VALUE_LIST(Id, Single, Plural, Table, Sync, Shown, Place)                                         \
  TValueListRow{Id, Table, Sync, Shown, Place},
#include "core/TrackFieldTable.def"
};

} // namespace lumora::test
