#include "viewkit/ColumnTranslatorUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <iterator>

namespace {

const QString kColumnCategory = QStringLiteral("AFEDBEColumns");

// One entry of "AFEDBEColumns" by number: the id of each mode (nullptr: excluded there) and the
// database field of mode 2 ("" when the id has none). Ids are written in the track lists'
// spelling, so that an id that comes back from a caption finds its column.
struct TColumnEntry
{
  const char *Id3;
  const char *Id1;
  const char *Id2;
  const char *Field;
};

#define ALL(Id, Field) {Id, Id, Id, Field}
constexpr TColumnEntry kColumns[] = {
  ALL("cn_path", "tblDetail.Path"),
  ALL("cn_filename", "tblDetail.filename"),
  ALL("cn_artist", "tblDetail.artist"),
  ALL("cn_album", "tblDetail.album"),
  ALL("cn_title", "tblDetail.title"),
  ALL("cn_genre", "tblDetail.genre"),
  ALL("cn_recyear", "tblDetail.recyear"),
  ALL("cn_track", "tblDetail.current_track"),
  ALL("cn_comment", "tblDetail.comment"),
  ALL("cn_bandorch", "tblDetail.band_orch"),
  ALL("cn_bitrate", "tblDetail.bitrate"),
  ALL("cn_bpm", "tblDetail.bpm"),
  ALL("cn_cd", "tblDetail.current_cd"),
  {"cn_channels", "cn_channels", nullptr, ""},
  ALL("cn_composer", "tblDetail.composer"),
  ALL("cn_conductor", "tblDetail.conductor"),
  ALL("cn_copyright", "tblDetail.copyright"),
  ALL("cn_enctype", "tblDetail.vbr_cbr"),
  ALL("cn_encodedby", "tblDetail.encoded_by"),
  ALL("cn_encoder", ""),
  ALL("cn_featuredartist", ""),
  ALL("cn_filedate", "tblDetail.file_timestamp"),
  ALL("cn_format", "tblDetail.itemtype"),
  ALL("cn_frequency", "tblDetail.frequency"),
  ALL("cn_language", "tblDetail.lang"),
  ALL("cn_length", "tblDetail.songlength"),
  ALL("cn_lyricist", "tblDetail.lyricist"),
  ALL("cn_media", "tblDetail.media"),
  {"cn_mixedcd", nullptr, "cn_mixedcd", ""},
  ALL("cn_mood", "tblDetail.mood"),
  ALL("cn_orgartist", "tblDetail.org_artist"),
  ALL("cn_orglyricist", "tblDetail.org_lyricist"),
  ALL("cn_orgtitle", "tblDetail.org_title"),
  ALL("cn_orgyear", "tblDetail.orgyear"),
  ALL("cn_numpics", "tblDetail.pics"),
  ALL("cn_preference", "tblDetail.preference"),
  ALL("cn_produced", "tblDetail.produced"),
  ALL("cn_publisher", "tblDetail.publisher"),
  ALL("cn_rating", "tblDetail.rating"),
  ALL("cn_relyear", "tblDetail.relyear"),
  ALL("cn_remix", "tblDetail.remix"),
  ALL("cn_albumsubtitle", "tblDetail.albumsubtitle"),
  ALL("cn_situation", "tblDetail.situation"),
  ALL("cn_size", "tblDetail.filesize"),
  ALL("cn_softwaresettings", "tblDetail.software_settings"),
  ALL("cn_subtitle", "tblDetail.subtitle"),
  ALL("cn_tags", "tblDetail.tags"),
  ALL("cn_tempo", "tblDetail.tempo"),
  ALL("cn_studio", ""),
  {"cn_volume", nullptr, "cn_volume", "tblVolumes.VolumeName"},
  {"cn_library", nullptr, "cn_library", "tblLibraries.LibraryName"},
  ALL("Encoding Date", ""),
  ALL("cn_file_owner", "tblDetail.FileOwner"),
  ALL("Org. Filename", ""),
  ALL("cn_releasetype", "tblDetail.releasetype"),
  {"cn_albumid", nullptr, nullptr, ""},
  ALL("cn_quality", "tblDetail.quality"),
  {"cn_tagtime", "cn_tagtime", nullptr, ""},
  ALL("cn_enctime", ""),
  ALL("cn_partofseries", "tblDetail.partofseries"),
  {"cn_playlist_id", nullptr, nullptr, ""},
  {"cn_order_id", nullptr, nullptr, ""},
  {"cn_playcounter", nullptr, "cn_playcounter", "tblDetail.playcounter"},
  {"cn_LastPlayed", nullptr, "cn_LastPlayed", "tblDetail.lastplayed"},
  ALL("cn_albumartist", "tblDetail.albumartist"),
  ALL("cn_albumsortorder", "tblDetail.albumsortorder"),
  ALL("cn_artistsortorder", "tblDetail.artistsortorder"),
  ALL("cn_titlesortorder", "tblDetail.titlesortorder"),
  ALL("cn_isCover", ""),
  {"cn_indexedInDatabase", nullptr, nullptr, ""},
  ALL("cn_Grouping", "tblDetail.Grouping"),
  ALL("cn_CatalogID", "tblDetail.catalog_id"),
  ALL("cn_ISRC", "tblDetail.ISRC"),
  {"cn_currenttrack", nullptr, nullptr, ""},
  {"cn_totaltracks", nullptr, nullptr, ""},
  {"cn_currentcd", nullptr, nullptr, ""},
  {"cn_totalcds", nullptr, nullptr, ""},
  ALL("cn_obscure", "tblDetail.Obscure"),
  {"cn_albumartistsortorder", nullptr, nullptr, ""},
  {nullptr, nullptr, "cn_addeddate", "tblDetail.AddedDate"},
  {nullptr, "cn_trackgain", "cn_trackgain", "tblDetail.track_gain"},
  {nullptr, "cn_albumgain", "cn_albumgain", "tblDetail.album_gain"},
};
#undef ALL
static_assert(std::size(kColumns) == 82);

const char *IdOfMode(const TColumnEntry &Entry, int Mode)
{
  switch (Mode) {
  case 1:
    return Entry.Id1;
  case 2:
    return Entry.Id2;
  default:
    return Entry.Id3;
  }
}

bool Excluded(int Position, int Mode) { return IdOfMode(kColumns[Position], Mode) == nullptr; }

int IndexOfText(const QStringList &List, const QString &Text)
{
  for (int i = 0; i < List.size(); ++i)
    if (List.at(i).compare(Text, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString At(const QStringList &List, int Index) { return Index >= 0 && Index < List.size() ? List.at(Index) : QString(); }

} // namespace

TColumnTranslator::TColumnTranslator(int Mode) : FMode(Mode)
{
  if (Mode < 1 || Mode > 3)
    return;
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  const int available = engine.GetCategoryCount(kColumnCategory);
  for (int position = 0; position < int(std::size(kColumns)); ++position) {
    // Mode 3 keeps every caption; the last three have no id there.
    if (Mode != 3 && Excluded(position, Mode))
      continue;
    if (position < available)
      FCaptions << engine.GetCategoryItem(kColumnCategory, position);
    if (const char *id = IdOfMode(kColumns[position], Mode)) {
      FIds << QString::fromLatin1(id);
      FFields << QString::fromLatin1(Mode == 2 ? kColumns[position].Field : "");
    }
  }
}

QString TColumnTranslator::GetCaption(const QString &ColumnId) const { return At(FCaptions, IndexOfText(FIds, ColumnId)); }

QString TColumnTranslator::GetColumnId(const QString &Caption) const { return At(FIds, IndexOfText(FCaptions, Caption)); }

QString TColumnTranslator::GetDatabaseField(const QString &ColumnId) const { return At(FFields, IndexOfText(FIds, ColumnId)); }

QString TColumnTranslator::GetCaptionList(int Mode) { return TColumnTranslator(Mode).FCaptions.join(QLatin1Char('\n')); }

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

QString TDatabaseSortHelper::BuildOrderBy(const QStringList &Ids, const QList<bool> &Ascending)
{
  const TColumnTranslator translator(2);
  QStringList used;
  QString clause;
  for (int level = 0; level < Ids.size(); ++level) {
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
  QString result;
  result.reserve(Sql.size());
  for (qsizetype i = 0; i < Sql.size(); ++i) {
    const QChar c = Sql.at(i);
    if (c != QLatin1Char('\'') && c != QLatin1Char('"')) {
      result += c.toLower();
      continue;
    }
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

void TDatabaseFromHelper::BuildFromClause(const QString &SqlText, bool AddFromKeyword, QString &FromClause)
{
  const QString sql = WithoutStringConstants(SqlText);
  const auto names = [&sql](const char *Name) { return sql.contains(QLatin1String(Name)); };
  QString c;
  if (names("tblsubtracks"))
    c = QStringLiteral("tblLibraries INNER JOIN (tblVolumes INNER JOIN (tblDetail LEFT JOIN tblDetail as tblSubTracks ON "
                       "tblDetail.Detail_ID = tblSubTracks.Parent_Detail_ID) ON tblVolumes.Volume_ID = tblDetail.Volume_ID) "
                       "ON tblLibraries.Library_ID = tblVolumes.Library_ID ");
  else
    c = QStringLiteral("(tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) INNER JOIN "
                       "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID");
  if (names("tblhistory"))
    c = Wrap("(%1) LEFT JOIN tblHistory ON tblDetail.Detail_ID = tblHistory.Detail_ID", c);
  if (names("tbllyrics"))
    c = Wrap("(%1) LEFT JOIN tblLyrics ON tblDetail.Detail_ID = tblLyrics.Detail_ID", c);
  if (names("tblentries"))
    c = Wrap("(%1) INNER JOIN tblEntries ON tblDetail.Detail_ID = tblEntries.Detail_ID", c);
  if (names("tblalbums"))
    c = Wrap("tblAlbums INNER JOIN (%1) ON tblAlbums.Album_ID = tblDetail.Album_ID", c);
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
  if (names("tblartistrelations")) {
    if (!artists)
      joinArtists();
    c = Wrap(names("relatedartist_id")
               ? "tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID"
               : "tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.Artist_ID = tblArtists.Artist_ID",
             c);
  }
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
  for (int index = 1; index <= count; ++index)
    FCaptions << engine.GetCategoryString(Category, index);
}

QString TAlbumFieldTranslator::GetField(const QString &Caption) const { return At(FFields, IndexOfText(FCaptions, Caption)); }

QString TAlbumFieldTranslator::GetCaption(const QString &Field) const { return At(FCaptions, IndexOfText(FFields, Field)); }

TAlbumColumnTranslator::TAlbumColumnTranslator()
  : TAlbumFieldTranslator(QStringLiteral("AlbumViewSortFields"),
                          {"tblAlbums.AlbumName", "tblAlbums.AlbumArtist", "tblAlbums.AlbumSubtitle", "tblAlbums.LendOutTo",
                           "tblAlbums.PartOfSeries", "tblAlbums.AlbumLabel", "tblAlbums.AvgRating", "tblAlbums.ReleaseType",
                           "tblAlbums.ReleaseYear", "tblAlbums.TotalCDs", "tblAlbums.TotalItems", "tblAlbums.TotalLength",
                           "tblAlbums.TotalSize", "tblAlbums.AddedDate"})
{
}

TAlbumTableTranslator::TAlbumTableTranslator()
  : TAlbumFieldTranslator(QStringLiteral("AlbumViewGroupFields"),
                          {"tblAlbums.AddedDate", "tblAlbums.AlbumName", "tblAlbums.AlbumArtist", "tblDetail.bitrate",
                           "tblDetail.genre", "tblAlbums.LendOutTo", "tblLibraries.LibraryName + '/' + tblVolumes.VolumeName",
                           "tblDetail.Path", "tblAlbums.PartOfSeries", "tblAlbums.AlbumLabel", "tblAlbums.Releasetype",
                           "tblAlbums.ReleaseYear", "tblAlbums.TotalItems", "tblDetail.Artist"})
{
}

TAlbumActiveFieldTranslator::TAlbumActiveFieldTranslator()
  : TAlbumFieldTranslator(QStringLiteral("AlbumActiveFields"),
                          {"tblAlbums.AlbumArtist", "tblAlbums.AlbumName", "tblAlbums.PartOfSeries", "tblAlbums.LendOutTo",
                           "tblAlbums.AlbumLabel"})
{
}

namespace {
constexpr int kVisualFieldCodes[] = {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
}

TAlbumVisualFieldTranslator::TAlbumVisualFieldTranslator() : TAlbumFieldTranslator(QStringLiteral("AlbumVisualFields"), {}) {}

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
  for (int position = 0; position < int(std::size(kVisualFieldCodes)); ++position)
    if (kVisualFieldCodes[position] == Code && position < FCaptions.size()) {
      Caption = FCaptions.at(position);
      return;
    }
}
