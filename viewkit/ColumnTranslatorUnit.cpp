/*
 * Translates between column ids, captions and database fields, and builds the ORDER BY and FROM
 * parts of track queries. Fixed rows and those of the track-field table merge into kColumns,
 * indexed by stored column number. A TColumnTranslator copies the rows its mode offers into
 * parallel lists, which are searched by text in one and read at the same index in another. Sorting
 * goes through the database-list translator, while the FROM builder works from the table names in
 * the SQL text. The album translators also pair their lists by position.
 */
#include "viewkit/ColumnTranslatorUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/types/RowsByPlace.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <array>
#include <iterator>

namespace {

const QString kColumnCategory = QStringLiteral("AFEDBEColumns");

// One entry of "AFEDBEColumns" by number: its id, the track lists that offer it (1 file browser,
// 2 database list), the database field the database list sorts it by ("" when the id has none),
// and whether the field-editor grid knows the id (it keeps every caption). Ids are written in the track lists'
// spelling, so that an id that comes back from a caption finds its column.
struct TColumnEntry
{
  int Place;
  const char *Id;
  int Lists;
  const char *Field;
  bool InGrid = true;
};

// These bits equal the mode numbers 1 and 2, so IdOfMode can test Lists & Mode directly.
// cn_mixedcd has Lists 2: mode 1 gives 2 & 1 = 0 and no id, mode 2 gives 2 and the id.
constexpr int kFileBrowser = 1;
constexpr int kDatabaseList = 2;
constexpr int kBothLists = kFileBrowser | kDatabaseList;

// The columns that are no field of the track-field table, at their stored numbers.
constexpr TColumnEntry kOtherColumns[] = {
    {17, "cn_enctype", kBothLists, "tblDetail.vbr_cbr"},
    {20, "cn_featuredartist", kBothLists, ""},
    {21, "cn_filedate", kBothLists, "tblDetail.file_timestamp"},
    {22, "cn_format", kBothLists, "tblDetail.itemtype"},
    {28, "cn_mixedcd", kDatabaseList, ""},
    {34, "cn_numpics", kBothLists, "tblDetail.pics"},
    {46, "cn_tags", kBothLists, "tblDetail.tags"},
    {49, "cn_volume", kDatabaseList, "tblVolumes.VolumeName"},
    {50, "cn_library", kDatabaseList, "tblLibraries.LibraryName"},
    {51, "Encoding Date", kBothLists, ""},
    {53, "Org. Filename", kBothLists, ""},
    {55, "cn_albumid", 0, ""},
    {58, "cn_enctime", kBothLists, ""},
    {68, "cn_isCover", kBothLists, ""},
    {69, "cn_indexedInDatabase", 0, ""},
    {79, "cn_addeddate", kDatabaseList, "tblDetail.AddedDate", false},
    {80, "cn_trackgain", kBothLists, "tblDetail.track_gain", false},
    {81, "cn_albumgain", kBothLists, "tblDetail.album_gain", false},
};

// Both macros take only the id, place, lists and sort field of a table row; InGrid is not set and
// so stays true.
constexpr TColumnEntry kFieldColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode_, TagCode2_,   \
                          Placeholder_, FillAs_, Action_, Place, Lists, Sort, ...)                                     \
  {Place, Id, Lists, Sort},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode_, TagCode2_,      \
                           Placeholder_, FillAs_, Action_, Place, Lists, Sort, ...)                                    \
  {Place, Id, Lists, Sort},
#include "core/TrackFieldTable.def"
};

// A stored column layout names the columns by number.
constexpr std::array<TColumnEntry, 82> kColumns = RowsByPlace<TColumnEntry, 82>(kOtherColumns, kFieldColumns);

// A null result means that the mode does not offer the column, and Excluded rests on it. A mode
// other than 1 and 2 is answered as the grid.
const char *IdOfMode(const TColumnEntry &Entry, int Mode)
{
  if (Mode == 1 || Mode == 2)
    return Entry.Lists & Mode ? Entry.Id : nullptr;
  return Entry.InGrid ? Entry.Id : nullptr;
}

bool Excluded(int Position, int Mode) { return IdOfMode(kColumns[Position], Mode) == nullptr; }

int IndexOfText(const QStringList &List, const QString &Text)
{
  for (int i = 0; i < List.size(); ++i)
    if (List.at(i).compare(Text, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Turns the -1 of a failed IndexOfText into empty text, so the lookups need no check of their own.
// It also covers an index past the end when there are fewer captions than ids.
QString At(const QStringList &List, int Index)
{
  return Index >= 0 && Index < List.size() ? List.at(Index) : QString();
}

} // namespace

TColumnTranslator::TColumnTranslator(int Mode) : FMode(Mode)
{
  // An unknown mode leaves all three lists empty, so each later lookup gives empty text.
  if (Mode < 1 || Mode > 3)
    return;
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  const int available = engine.GetCategoryCount(kColumnCategory);
  for (int position = 0; position < int(std::size(kColumns)); ++position) {
    // Mode 3 keeps every caption; the last three have no id there.
    if (Mode != 3 && Excluded(position, Mode))
      continue;
    // Caption, id and field are added in step so that one index serves all three lists. A category
    // with fewer items than kColumns only cuts captions off the end; the earlier pairs still
    // match.
    if (position < available)
      FCaptions << engine.GetCategoryItem(kColumnCategory, position);
    if (const char *id = IdOfMode(kColumns[position], Mode)) {
      FIds << QString::fromLatin1(id);
      // Modes 1 and 3 still add an empty field, which keeps FFields as long as FIds.
      FFields << QString::fromLatin1(Mode == 2 ? kColumns[position].Field : "");
    }
  }
}

QString TColumnTranslator::GetCaption(const QString &ColumnId) const
{
  return At(FCaptions, IndexOfText(FIds, ColumnId));
}

QString TColumnTranslator::GetColumnId(const QString &Caption) const
{
  return At(FIds, IndexOfText(FCaptions, Caption));
}

QString TColumnTranslator::GetDatabaseField(const QString &ColumnId) const
{
  return At(FFields, IndexOfText(FIds, ColumnId));
}

QString TColumnTranslator::GetCaptionList(int Mode)
{
  return TColumnTranslator(Mode).FCaptions.join(QLatin1Char('\n'));
}

// A position outside the table counts as not excluded, the same answer as for a column the list
// offers.
bool TColumnTranslator::IsExcludedInFileBrowser(int Position)
{
  return Position >= 0 && Position < int(std::size(kColumns)) && Excluded(Position, 1);
}

bool TColumnTranslator::IsExcludedInDatabaseList(int Position)
{
  return Position >= 0 && Position < int(std::size(kColumns)) && Excluded(Position, 2);
}

void TDatabaseSortHelper::BuildOrderBy(QString &Clause)
{
  TRegLumora &settings = L2Global()->Settings();
  Clause = BuildOrderBy({settings.GetSort1(), settings.GetSort2(), settings.GetSort3()},
                        {settings.GetAsc1(), settings.GetAsc2(), settings.GetAsc3()});
}

// Ids {cn_format, cn_tags} with Ascending {false} give " ORDER BY tblDetail.itemtype DESC,
// tblDetail.tags": the missing second flag counts as ascending.
QString TDatabaseSortHelper::BuildOrderBy(const QStringList &Ids, const QList<bool> &Ascending)
{
  const TColumnTranslator translator(2);
  QStringList used;
  QString clause;
  for (int level = 0; level < Ids.size(); ++level) {
    // An id without a database field is skipped, and so is a field that an earlier level already
    // sorts by, since repeating it could not change the order. Flags are read by level, so
    // skipping does not shift them.
    const QString field = Ids.at(level).isEmpty() ? QString() : translator.GetDatabaseField(Ids.at(level));
    if (field.isEmpty() || IndexOfText(used, field) >= 0)
      continue;
    if (!clause.isEmpty())
      clause += QStringLiteral(", ");
    clause += field;
    if (!Ascending.value(level, true))
      clause += QStringLiteral(" DESC");
    used << field;
  }
  return clause.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + clause;
}

namespace {

// The SQL text in lower case without its string constants ('...' and "...", quotes doubled
// inside), so that only names the statement itself uses are found.
QString WithoutStringConstants(const QString &Sql)
{
  // Each constant becomes one blank, so that the words around it stay apart: a='It''s'B comes out
  // as "a= b".
  QString result;
  result.reserve(Sql.size());
  for (qsizetype i = 0; i < Sql.size(); ++i) {
    const QChar c = Sql.at(i);
    if (c != QLatin1Char('\'') && c != QLatin1Char('"')) {
      result += c.toLower();
      continue;
    }
    // Stops on the closing quote, which the outer loop then steps over. A doubled quote is passed
    // as a pair and stays inside; a constant that is never closed swallows the rest of the text.
    for (++i; i < Sql.size(); ++i)
      if (Sql.at(i) == c) {
        if (i + 1 < Sql.size() && Sql.at(i + 1) == c)
          ++i;
        else
          break;
      }
    result += QLatin1Char(' ');
  }
  return result;
}

QString Wrap(const char *Format, const QString &Clause) { return QString::fromLatin1(Format).arg(Clause); }

const char kArtistLink[] = "(%1) INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID";
const char kArtists[] = "tblArtists INNER JOIN (%1) ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID";
const char kCountries[] = "tblCountries INNER JOIN (%1) ON tblCountries.Country_ID = tblArtists.Country_ID";

} // namespace

// Each join wraps the clause built so far in brackets, so one that refers to a table must come
// after the join that brings it in: countries and relations after the artists, the artists after
// the link table.
void TDatabaseFromHelper::BuildFromClause(const QString &SqlText, bool AddFromKeyword, QString &FromClause)
{
  const QString sql = WithoutStringConstants(SqlText);
  // Names are matched as plain substrings of the lowered text, so they must be passed in lower
  // case.
  const auto names = [&sql](const char *Name) { return sql.contains(QLatin1String(Name)); };
  QString c;
  // Sub-tracks are tblDetail joined to itself under a second name; the LEFT JOIN keeps tracks that
  // have none.
  if (names("tblsubtracks"))
    c = QStringLiteral(
        "tblLibraries INNER JOIN (tblVolumes INNER JOIN (tblDetail LEFT JOIN tblDetail as tblSubTracks ON "
        "tblDetail.Detail_ID = tblSubTracks.Parent_Detail_ID) ON tblVolumes.Volume_ID = tblDetail.Volume_ID) "
        "ON tblLibraries.Library_ID = tblVolumes.Library_ID ");
  else
    c = QStringLiteral(
        "(tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) INNER JOIN "
        "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID");
  // The LEFT JOINs of history and lyrics keep tracks without a row there, while the INNER JOINs of
  // entries and albums drop tracks without a match.
  if (names("tblhistory"))
    c = Wrap("(%1) LEFT JOIN tblHistory ON tblDetail.Detail_ID = tblHistory.Detail_ID", c);
  if (names("tbllyrics"))
    c = Wrap("(%1) LEFT JOIN tblLyrics ON tblDetail.Detail_ID = tblLyrics.Detail_ID", c);
  if (names("tblentries"))
    c = Wrap("(%1) INNER JOIN tblEntries ON tblDetail.Detail_ID = tblEntries.Detail_ID", c);
  if (names("tblalbums"))
    c = Wrap("tblAlbums INNER JOIN (%1) ON tblAlbums.Album_ID = tblDetail.Album_ID", c);
  // Remembered because joinArtists needs the link table too and must not join it a second time.
  const bool link = names("tblartist_x_detail");
  if (link)
    c = Wrap(kArtistLink, c);
  // Countries and relations need the artists; a query that names both joins them once.
  bool artists = false;
  const auto joinArtists = [&] {
    if (!link)
      c = Wrap(kArtistLink, c);
    c = Wrap(kArtists, c);
    artists = true;
  };
  if (names("tblartists"))
    joinArtists();
  if (names("tblcountries")) {
    if (!artists)
      joinArtists();
    c = Wrap(kCountries, c);
  }
  // A relation row holds two artist ids; whether the text mentions RelatedArtist_ID decides which
  // of them is matched with tblArtists.
  if (names("tblartistrelations")) {
    if (!artists)
      joinArtists();
    c = Wrap(names("relatedartist_id")
                 ? "tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID"
                 : "tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.Artist_ID = tblArtists.Artist_ID",
             c);
  }
  // Tracks reach tblGenres by genre name, not by id, and a style reaches its category through the
  // parent id, in a second use of tblGenreStyles. The outer RIGHT JOIN keeps tracks whose genre is
  // not in the table.
  if (names("tblgenrestyles") || names("tblgenrecategories"))
    c = Wrap("(tblGenreStyles AS tblGenreCategories RIGHT JOIN (tblGenreStyles RIGHT JOIN tblGenres ON "
             "tblGenreStyles.genre_style_id = tblGenres.genre_style_id) ON tblGenreCategories.genre_style_id = "
             "tblGenreStyles.genre_style_parent_id) RIGHT JOIN (%1) ON tblGenres.GenreName = tblDetail.genre",
             c);
  if (names("tblcategory_x_detail"))
    c = Wrap("tblCategory_x_Detail INNER JOIN (%1) ON tblCategory_x_Detail.Detail_ID = tblDetail.Detail_ID", c);
  FromClause = AddFromKeyword ? QStringLiteral("FROM ") + c : c;
}

// ---- Album browser translators

TAlbumFieldTranslator::TAlbumFieldTranslator(const QString &Category, QStringList Fields) : FFields(std::move(Fields))
{
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  const int count = engine.GetCategoryCount(Category);
  // The category is read from number 1 but the list counts from 0, so caption number 1 pairs with
  // the first field.
  for (int index = 1; index <= count; ++index)
    FCaptions << engine.GetCategoryString(Category, index);
}

QString TAlbumFieldTranslator::GetField(const QString &Caption) const
{
  return At(FFields, IndexOfText(FCaptions, Caption));
}

QString TAlbumFieldTranslator::GetCaption(const QString &Field) const
{
  return At(FCaptions, IndexOfText(FFields, Field));
}

// The fields must stand in the order of the category's captions: the first caption gives
// tblAlbums.AlbumName. An entry inserted on one side only shifts each pair after it.
TAlbumColumnTranslator::TAlbumColumnTranslator()
    : TAlbumFieldTranslator(QStringLiteral("AlbumViewSortFields"),
                            {"tblAlbums.AlbumName", "tblAlbums.AlbumArtist", "tblAlbums.AlbumSubtitle",
                             "tblAlbums.LendOutTo", "tblAlbums.PartOfSeries", "tblAlbums.AlbumLabel",
                             "tblAlbums.AvgRating", "tblAlbums.ReleaseType", "tblAlbums.ReleaseYear",
                             "tblAlbums.TotalCDs", "tblAlbums.TotalItems", "tblAlbums.TotalLength",
                             "tblAlbums.TotalSize", "tblAlbums.AddedDate"})
{}

// Paired by position as well; the library and volume entry is a SQL expression, not a plain column
// name.
TAlbumTableTranslator::TAlbumTableTranslator()
    : TAlbumFieldTranslator(QStringLiteral("AlbumViewGroupFields"),
                            {"tblAlbums.AddedDate", "tblAlbums.AlbumName", "tblAlbums.AlbumArtist", "tblDetail.bitrate",
                             "tblDetail.genre", "tblAlbums.LendOutTo",
                             "tblLibraries.LibraryName + '/' + tblVolumes.VolumeName", "tblDetail.Path",
                             "tblAlbums.PartOfSeries", "tblAlbums.AlbumLabel", "tblAlbums.Releasetype",
                             "tblAlbums.ReleaseYear", "tblAlbums.TotalItems", "tblDetail.Artist"})
{}

TAlbumActiveFieldTranslator::TAlbumActiveFieldTranslator()
    : TAlbumFieldTranslator(QStringLiteral("AlbumActiveFields"),
                            {"tblAlbums.AlbumArtist", "tblAlbums.AlbumName", "tblAlbums.PartOfSeries",
                             "tblAlbums.LendOutTo", "tblAlbums.AlbumLabel"})
{}

namespace {
// Codes by caption position, with gaps: the third caption gives 5, and no caption gives 2 or 4.
constexpr int kVisualFieldCodes[] = {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
}

TAlbumVisualFieldTranslator::TAlbumVisualFieldTranslator()
    : TAlbumFieldTranslator(QStringLiteral("AlbumVisualFields"), {})
{}

int TAlbumVisualFieldTranslator::GetCode(const QString &Caption) const
{
  const int position = IndexOfText(FCaptions, Caption);
  return position >= 0 && position < int(std::size(kVisualFieldCodes)) ? kVisualFieldCodes[position] : 0;
}

void TAlbumVisualFieldTranslator::GetCaption(int Code, QString &Caption) const
{
  if (Code == 0) {
    Caption.clear();
    return;
  }
  // A code whose position lies past the last translated caption counts as unknown.
  for (int position = 0; position < int(std::size(kVisualFieldCodes)); ++position)
    if (kVisualFieldCodes[position] == Code && position < FCaptions.size()) {
      Caption = FCaptions.at(position);
      return;
    }
}
