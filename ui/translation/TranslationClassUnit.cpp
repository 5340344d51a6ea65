/*
 * Fills parallel lists of captions, lower-case captions and short keys for the track list columns,
 * plus a separate list of the keys that hold a year. The row number is what ties everything
 * together: it is the position in kCaptionRows, the Row of each key entry and the index into the
 * finished lists. Keys come from the shared track field table and from a small table for the
 * remaining columns, and compile-time checks guard the row count and the assignment of keys to
 * rows.
 */
#include "ui/translation/TranslationClassUnit.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

struct TCaptionRow
{
  const char *Caption;
  const char *Lower; // nullptr: the caption in lower case
};

// The order is part of the data: inserting or moving a row shifts the numbers that the key tables
// refer to. Row 17 is "Enc. Type" and row 34 is "Pics", as kOtherKeys expects.
constexpr TCaptionRow kCaptionRows[] = {
    {"Path", nullptr},
    {"Filename", nullptr},
    {"Artist", nullptr},
    {"Album", nullptr},
    {"Title", nullptr},
    {"Genre", nullptr},
    {"Rec. Year", nullptr},
    {"Track", nullptr},
    {"Comment", nullptr},
    {"Band/Orchestra", nullptr},
    {"Bitrate", nullptr},
    {"BPM", nullptr},
    {"CD", nullptr},
    {"Channels", nullptr},
    {"Composer", nullptr},
    {"Conductor", nullptr},
    {"Copyright", nullptr},
    {"Enc. Type", nullptr},
    {"Encoded By", nullptr},
    {"Encoder", nullptr},
    {"Featured Artist", nullptr},
    {"File Date", nullptr},
    {"Format", nullptr},
    {"Frequency", nullptr},
    {"Language", nullptr},
    {"Songlength", nullptr},
    {"Lyricist", nullptr},
    {"Media", nullptr},
    {"Mixed CD", nullptr},
    {"Mood", nullptr},
    {"Org. Artist", nullptr},
    {"Org. Lyricist", nullptr},
    {"Org. Title", nullptr},
    {"Org. Year", nullptr},
    {"Pics", "number of pics."},
    {"Preference", nullptr},
    {"Produced", nullptr},
    {"Publisher", nullptr},
    {"Rating", nullptr},
    {"Rel. Year", nullptr},
    {"Remix", nullptr},
    {"Situation", nullptr},
    {"Size", "filesize"},
    {"Software Settings", nullptr},
    {"Subtitle", nullptr},
    {"Tags", nullptr},
    {"Tempo", nullptr},
    {"Artist Sort Order", nullptr},
    {"Album Sort Order", nullptr},
    {"Title Sort Order", nullptr},
    {"Produced Note", nullptr},
    {"Lyrics", nullptr},
    {"Volume", nullptr},
    {"Library", nullptr},
    {"Studio", nullptr},
    {"Org. Filename", nullptr},
    {"File Owner", nullptr},
    {"Encoding Date", nullptr},
};

constexpr int kCaptionCount = 58;
// Adding or removing a caption without adjusting the count stops the build here. The count also
// bounds the row checks below.
static_assert(std::size(kCaptionRows) == kCaptionCount);

// The short keys of the caption rows, by row, and how filename-to-tag hands the field over (a
// year, a text).
struct TCaptionKey
{
  // Index into kCaptionRows; a negative number means that the field has no caption row.
  int Row;
  const char *Key;
  const char *FillAs = "Text";
};

// Each entry of the included table expands to one initializer. The macros pick the row, the key
// and FillAs from the long argument list and let the rest drop; #FillAs turns the bare word into
// text, so it can be compared with "Year" later.
constexpr TCaptionKey kFieldKeys[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, ...)                                                                          \
  {Standard, Key, #FillAs},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, ...)                                                                         \
  {Standard, Key, #FillAs},
#include "core/TrackFieldTable.def"
};

// The rows that are no track field with a key: the encoding type, the featured artist, the
// picture count and the tags of a file.
constexpr TCaptionKey kOtherKeys[] = {{17, "vbr_cbr"}, {20, "featured_artist"}, {34, "pics"}, {45, "tags"}};

// Runs at compile time over both key tables and fails when a row lies past the end or is claimed
// twice. A field entry at row 17, for example, would clash with "vbr_cbr".
constexpr bool keyRowsAreOwn()
{
  // Captured by reference, so both passes mark the same array and a clash between the two tables
  // is found as well.
  bool taken[kCaptionCount] = {};
  const auto take = [&taken](const TCaptionKey &Each) {
    // Entries without a row claim nothing, so there may be many of them.
    if (Each.Row < 0)
      return true;
    if (Each.Row >= kCaptionCount || taken[Each.Row])
      return false;
    taken[Each.Row] = true;
    return true;
  };
  return std::all_of(std::begin(kFieldKeys), std::end(kFieldKeys), take) &&
         std::all_of(std::begin(kOtherKeys), std::end(kOtherKeys), take);
}
static_assert(keyRowsAreOwn(), "two keys at one caption row");

} // namespace

TTranslationClass::TTranslationClass()
{
  for (const TCaptionRow &row : kCaptionRows) {
    const QString caption = QString::fromLatin1(row.Caption);
    Captions.append(caption);
    LowerCaptions.append(row.Lower ? QString::fromLatin1(row.Lower) : caption.toLower());
    // An empty slot for each row, so that the keys can be put in by index afterwards and columns
    // without a key stay empty.
    Keys.append(QString());
  }
  const auto put = [this](const TCaptionKey &Each) {
    // Entries with a negative row are legal in the tables and must be skipped before indexing.
    if (Each.Row >= 0 && Each.Row < kCaptionCount)
      Keys[Each.Row] = QString::fromLatin1(Each.Key);
  };
  std::for_each(std::begin(kFieldKeys), std::end(kFieldKeys), put);
  std::for_each(std::begin(kOtherKeys), std::end(kOtherKeys), put);
  // YearKeys follows the order of the field table, not that of the captions. The string_view makes
  // the comparison one of characters instead of pointers. kOtherKeys needs no pass, as its entries
  // keep the default "Text".
  for (const TCaptionKey &each : kFieldKeys)
    if (each.Row >= 0 && *each.Key && std::string_view(each.FillAs) == "Year")
      YearKeys.append(QString::fromLatin1(each.Key));
}
