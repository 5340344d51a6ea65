/*
 * Builds a sorted catalogue of testable fields from two static tables and answers lookups in it by
 * linear scan. The constructor resolves each row's caption through the translation engine and
 * sorts by caption, so an entry's index depends on the language while its field name does not. The
 * remaining functions turn editor values into numbers and supply option lists as CR LF text. In
 * those lists a line's position carries the meaning, so their order and their empty lines have to
 * be kept.
 */
#include "viewkit/query/QueryFieldDataControllerUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <algorithm>
#include <stdexcept>

namespace {

// One static row of the catalogue. It holds a text index instead of a caption because the tables
// are compile-time constants and the translated text can only be fetched at run time.
struct TCatalogueEntry
{
  int TextIndex; // 0: the empty entry; -1 and -2: the parentheses
  const char *FieldName;
  quint8 Kind;
  bool ForSubtracks;
  // An entry with false here is still in the catalogue, but GetFilterFieldPosition neither finds
  // nor counts it.
  bool InFilterList;
  bool FullOnly;
};

// The fields a query tests that are no field of the track-field table.
constexpr TCatalogueEntry kOtherFields[] = {
    {0, "", qfkNone, false, true, false},
    {18, "tblDetail.vbr_cbr", qfkBoolean, false, true, false},
    {44, "tblAlbums.AlbumArtist", qfkText, false, true, false},
    {46, "tblLibraries.LibraryName", qfkText, true, true, false},
    {47, "tblVolumes.VolumeName", qfkText, true, true, false},
    {48, "tblDetail.mixmaster", qfkBoolean, false, true, true},
    {49, "tblDetail.HasMultipleComments", qfkBoolean, false, true, true},
    {52, "tblAlbums.AvgRating", qfkRating, false, true, false},
    {59, "tblDetail.ItemType", qfkFormat, false, true, false},
    {61, "tblDetail.AddedDate", qfkDate, false, false, false},
    {62, "tblDetail.LastPlayed", qfkDate, false, true, false},
    {64, "tblGenreCategories.genre_style_name", qfkText, false, true, false},
    {65, "tblGenreStyles.genre_style_name", qfkText, false, true, false},
    {66, "tblCountries.CountryName", qfkText, false, true, false},
    {75, "tblAlbums.ArtistSortOrder", qfkText, false, true, false},
    {78, "tblDetail.Pics", qfkValue, false, true, false},
    {79, "tblDetail.track_gain", qfkValue, false, true, false},
    {80, "tblDetail.album_gain", qfkValue, false, true, false},
    {-1, "(", qfkOpenPara, false, false, true},
    {-2, ")", qfkClosePara, false, false, true},
    {63, "tblHistory.PlayedDate", qfkDate, false, false, true},
    {68, "tblArtists.BornName", qfkText, false, true, true},
    {69, "tblArtists.IsArtist", qfkBoolean, false, true, true},
    {70, "tblArtists.Formed", qfkValue, false, true, true},
    {71, "tblArtists.Disbanded", qfkValue, false, true, true},
    {72, "tblArtists.TotalItems", qfkValue, false, true, true},
    {73, "tblArtists.AvgRating", qfkRating, false, true, true},
    {76, "tblLyrics.Lyrics", qfkText, false, false, true},
    {77, "tblAlbums.LendOutTo", qfkText, false, false, true},
};

// A row of the track-field table that is no query field has a negative text.
constexpr TCatalogueEntry kTrackFields[] = {
#define LUMORA_QUERY_FIELD(Query, QueryField, QueryKind, QuerySub)                                                     \
  {Query, "tblDetail." QueryField, qfk##QueryKind, QuerySub, true, false},
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode_, TagCode2_,   \
                          Placeholder_, FillAs_, Action_, Place, Lists, Sort, Select, Query, QueryField, QueryKind,    \
                          QuerySub, ...)                                                                               \
  LUMORA_QUERY_FIELD(Query, QueryField, QueryKind, QuerySub)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode_, TagCode2_,      \
                           Placeholder_, FillAs_, Action_, Place, Lists, Sort, Select, Query, QueryField, QueryKind,   \
                           QuerySub, ...)                                                                              \
  LUMORA_QUERY_FIELD(Query, QueryField, QueryKind, QuerySub)
#include "core/TrackFieldTable.def"
#undef LUMORA_QUERY_FIELD
};

// The "Formats" texts that GetFormats lists, and the item-type code each line stands for.
struct TFormatLine
{
  int TextIndex;
  int Code;
};
// TFormatQueryField keeps a position in this table, so a row inserted or moved in the middle
// changes what existing conditions mean; a row added at the end does not.
constexpr TFormatLine kFormatLines[] = {{1, 0}, {2, 1}, {3, 2},  {4, 3},   {6, 5},
                                        {7, 6}, {8, 7}, {10, 9}, {11, 10}, {12, 11}};

const QString kLineBreak = QStringLiteral("\r\n");

QString hourList(const char *Suffix)
{
  QStringList lines;
  for (int hour = 0; hour < 24; ++hour)
    lines << Format(QStringLiteral("%.2d") + QLatin1String(Suffix), {hour});
  return lines.join(kLineBreak);
}

} // namespace

QString QueryBuilderString(int Index) { return TLumoraTranslationEngine::GetInstance().GetQueryBuilderString(Index); }

TQueryFieldDataController::TQueryFieldDataController(quint8 ListKind)
{
  const auto &engine = TLumoraTranslationEngine::GetInstance();
  const auto add = [&](const TCatalogueEntry &e) {
    if (e.FullOnly && ListKind != 1)
      return;
    QString caption;
    if (e.TextIndex > 0)
      caption = engine.GetQueryBuilderListFieldsString(e.TextIndex);
    else if (e.TextIndex < 0)
      caption = QLatin1String(e.FieldName);
    AddField(e.Kind, caption, QLatin1String(e.FieldName), e.ForSubtracks, e.InFilterList);
  };
  for (const TCatalogueEntry &e : kOtherFields)
    add(e);
  // Rows without a query text are dropped here, before add, which would otherwise treat a negative
  // index like a parenthesis and show the column name as caption.
  for (const TCatalogueEntry &e : kTrackFields)
    if (e.TextIndex > 0)
      add(e);
  // Empty captions go first. Two empty captions compare as equal, which std::sort needs for a
  // consistent order; entries with equal captions may end up in either order.
  std::sort(FFields.begin(), FFields.end(), [](const TQueryField &A, const TQueryField &B) {
    if (A.Caption.isEmpty() || B.Caption.isEmpty())
      return A.Caption.isEmpty() && !B.Caption.isEmpty();
    return QString::localeAwareCompare(A.Caption, B.Caption) < 0;
  });
}

// Appends at the end without sorting again, so an entry added after construction stays behind the
// sorted ones. The append can also invalidate references obtained from GetField.
void TQueryFieldDataController::AddField(quint8 Kind, const QString &Caption, const QString &FieldName,
                                         bool ForSubtracks, bool InFilterList)
{
  FFields.push_back({Caption, Kind, FieldName, ForSubtracks, InFilterList});
}

const TQueryField &TQueryFieldDataController::GetField(int Index) const
{
  // The -1 of a failed lookup therefore yields the first entry instead of an error, so callers
  // must test the index before they come here. An empty catalogue still throws, since 0 is not
  // below its count.
  if (Index < 0)
    Index = 0;
  if (Index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  return FFields[static_cast<size_t>(Index)];
}

int TQueryFieldDataController::IndexOfFieldName(const QString &Name) const
{
  for (int i = 0; i < Count(); ++i)
    if (FFields[static_cast<size_t>(i)].FieldName.compare(Name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Captions are translated and need not be unique; the first match wins, whatever its field name.
int TQueryFieldDataController::IndexOfCaption(const QString &Caption) const
{
  for (int i = 0; i < Count(); ++i)
    if (FFields[static_cast<size_t>(i)].Caption.compare(Caption, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString TQueryFieldDataController::GetCaptionList(bool SkipEmpty) const
{
  QString text;
  for (const TQueryField &f : FFields)
    if (!SkipEmpty || !f.Caption.isEmpty())
      text += f.Caption + kLineBreak;
  // Cuts the line break after the last caption, along with any other trailing character up to code
  // 32. Leading empty lines stay, so with SkipEmpty false a line's position still equals the
  // catalogue index.
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).unicode() <= 32)
    --end;
  return text.left(end);
}

int TQueryFieldDataController::GetFilterFieldPosition(const QString &Name) const
{
  int position = 0;
  for (const TQueryField &f : FFields) {
    if (!f.InFilterList)
      continue;
    // Counted before the comparison, which makes the result start at 1. With entries listed,
    // unlisted, listed, the third one gives 2.
    ++position;
    if (f.FieldName.compare(Name, Qt::CaseInsensitive) == 0)
      return position;
  }
  return -1;
}

// Captions are fetched on the first call and kept, so a later change of language does not reach
// this catalogue. All callers share the one object, including anything they add to it.
TQueryFieldDataController &GetQueryFieldDataController()
{
  static TQueryFieldDataController controller(1);
  return controller;
}

int TQueryFieldHelper::RatingToByte(int StarIndex) { return TVXAClassHelper::RatingToByteValue(StarIndex); }

// Reads two characters at each of the fixed offsets 0, 3 and 6, so every part needs its leading
// zero. "01:02:03" gives 3600 + 120 + 3 = 3723; a missing or unreadable part counts as 0, so
// "01:02" gives 3720.
int TQueryFieldHelper::TimeToSeconds(const QString &Text)
{
  const auto part = [&](int From) { return Text.mid(From, 2).toInt(); };
  return part(0) * 3600 + part(3) * 60 + part(6);
}

// Works in 64 bits because 3 GB is already 3221225472, beyond a 32-bit integer. An unknown unit
// leaves the value as bytes.
qint64 TQueryFieldHelper::SizeToBytes(qint64 Value, int Unit)
{
  switch (Unit) {
  case 1: return Value * 1024;
  case 2: return Value * 1048576;
  case 3: return Value * 1073741824;
  default: return Value;
  }
}

QString TQueryFieldHelper::GetUnitName(int Unit)
{
  static const char *const names[] = {"b", "KB", "MB", "GB"};
  return Unit >= 0 && Unit <= 3 ? QLatin1String(names[Unit]) : QString();
}

bool TQueryFieldHelper::IsSubtrackField(const QString &FieldName)
{
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  const int index = catalogue.IndexOfFieldName(FieldName);
  // The index test has to come first: for an unknown name GetField(-1) would answer with the first
  // entry's flag.
  return index >= 0 && catalogue.GetField(index).ForSubtracks;
}

// Expands the header's list into one definition per option list. Names and text indexes stand only
// there, so declaration and definition cannot drift apart.
#define LUMORA_DEFINE_QUERY_OPTIONS(Name, Index)                                                                       \
  QString TQueryTextOptionValues::Name() { return QueryBuilderString(Index); }
LUMORA_QUERY_OPTION_LISTS(LUMORA_DEFINE_QUERY_OPTIONS)
#undef LUMORA_DEFINE_QUERY_OPTIONS

QString TQueryTextOptionValues::GetReleaseTypes() { return TReleaseTypeFields::GetListText(); }

// Follows the order of kFormatLines, which lets FormatCode translate a chosen line back to its
// code.
QString TQueryTextOptionValues::GetFormats()
{
  QStringList lines;
  for (const TFormatLine &line : kFormatLines)
    lines << TLumoraTranslationEngine::GetInstance().GetFormatsString(line.TextIndex);
  return lines.join(kLineBreak);
}

int TQueryTextOptionValues::FormatCode(int FormatIndex)
{
  constexpr int count = static_cast<int>(std::size(kFormatLines));
  return FormatIndex >= 0 && FormatIndex < count ? kFormatLines[FormatIndex].Code : -1;
}

QString TQueryTextOptionValues::GetHourStarts() { return hourList(":00"); }
QString TQueryTextOptionValues::GetHourEnds() { return hourList(":59"); }
QString TQueryTextOptionValues::GetCombineOperators() { return QStringLiteral("AND\r\nOR"); }

// An index outside the translated list gives a fixed text instead of failing, so a condition with
// an odd weekday can still be shown.
QString TQueryTextOptionValues::GetWeekdayName(int Index)
{
  const QStringList lines = Lines(GetWeekdays());
  return Index >= 0 && Index < lines.size() ? lines.at(Index) : QStringLiteral("Undefined Weekday");
}

QStringList TQueryTextOptionValues::Lines(const QString &Options)
{
  QString text = Options;
  // Reducing CR LF to LF first lets texts with either line ending split alike. Empty lines are
  // kept, because dropping one would shift the codes of all lines after it.
  text.replace(kLineBreak, QStringLiteral("\n"));
  return text.split(QLatin1Char('\n'));
}
