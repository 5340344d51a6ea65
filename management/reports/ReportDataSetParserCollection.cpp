#include "management/reports/ReportDataSetParserUnit.h"

#include "viewkit/ColumnTranslatorUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// The loop fields' columns: the column compared between rows, the ORDER BY fragment of the main
// query and the sort text of a row set ("%s" is the direction).
struct TLoopColumn
{
  quint8 Field;
  const char *Column;
  const char *OrderBy;
  const char *Sort;
};

#define LUMORA_DETAIL_LOOP(Field, Column)                                                                              \
  {                                                                                                                    \
    rlf_##Field, Column, "tblDetail." Column " %s", Column " %s"                                                       \
  }
constexpr TLoopColumn kLoopColumns[] = {
    {rlf_library, "LibraryID", "tblLibraries.LibraryName %s, tblLibraries.Library_ID", "library %s, LibraryID ASC"},
    {rlf_volume, "VolumeID", "tblVolumes.VolumeName %s, tblVolumes.Volume_ID", "volume %s, VolumeID ASC"},
    {rlf_album, "Album_ID", "tblAlbums.AlbumName %s, tblAlbums.Album_ID", "album %s, Album_ID ASC"},
    {rlf_artist, "Artist", "tblDetail.artist %s", "Artist %s"},
    {rlf_album_artist, "AlbumAlbumArtist", "tblAlbums.AlbumArtist %s", "AlbumAlbumArtist %s"},
    {rlf_track, "Detail_ID", "tblDetail.current_cd %s, tblDetail.current_track %s", "current_cd %s, current_track %s"},
    {rlf_cd, "current_cd", "tblDetail.current_cd %s", "current_cd %s"},
    {rlf_rec_year, "RecYear", "tblDetail.RecYear %s", "RecYear %s"},
    {rlf_genre, "Genre", "tblDetail.genre %s", "genre %s"},
    {rlf_bitrate, "Bitrate", "tblDetail.bitrate %s", "bitrate %s"},
    {rlf_part_of_series, "PartOfSeries", "tblDetail.PartOfSeries %s", "PartOfSeries %s"},
    {rlf_rel_year, "AlbumReleaseYear", "tblAlbums.ReleaseYear %s", "AlbumReleaseYear %s"},
    {rlf_releasetype, "AlbumReleasetype", "tblAlbums.Releasetype %s", "AlbumReleasetype %s"},
    {rlf_grouping, "grouping", "tblDetail.grouping %s", "grouping %s"},
    {rlf_artist_sort_order, "artistsortorder", "tblDetail.artistsortorder %s", "artistsortorder %s"},
    {rlf_album_sort_order, "AlbumAlbumSortorder", "tblAlbums.AlbumSortorder %s", "AlbumAlbumSortorder %s"},
    {rlf_title_sort_order, "titlesortorder", "tblDetail.titlesortorder %s", "titlesortorder %s"},
    {rlf_album_rating, "AlbumRating", "tblAlbums.AvgRating %s", "AlbumRating %s"},
    {rlf_time, "songlength", "tblDetail.songlength %s", "songlength %s"},
    {rlf_size, "filesize", "tblDetail.filesize %s", "filesize %s"},
    {rlf_album_time, "TotalLength", "tblAlbums.TotalLength %s", "TotalLength %s"},
    {rlf_album_size, "TotalSize", "tblAlbums.TotalSize %s", "TotalSize %s"},
    {rlf_album_total_tracks, "NumFiles", "tblAlbums.TotalItems %s", "NumFiles %s"},
    {rlf_album_artist_sort_order, "AlbumAlbumArtistSortOrder", "tblAlbums.ArtistSortOrder %s",
     "AlbumAlbumArtistSortOrder %s"},
    LUMORA_DETAIL_LOOP(title, "title"),
    LUMORA_DETAIL_LOOP(subtitle, "subtitle"),
    LUMORA_DETAIL_LOOP(sample_rate, "frequency"),
    LUMORA_DETAIL_LOOP(comment, "comment"),
    LUMORA_DETAIL_LOOP(composer, "composer"),
    LUMORA_DETAIL_LOOP(path, "path"),
    LUMORA_DETAIL_LOOP(filename, "filename"),
    LUMORA_DETAIL_LOOP(rating, "rating"),
    LUMORA_DETAIL_LOOP(remix, "remix"),
    LUMORA_DETAIL_LOOP(tags, "tags"),
    LUMORA_DETAIL_LOOP(is_vbr, "vbr_cbr"),
    LUMORA_DETAIL_LOOP(tempo, "tempo"),
    LUMORA_DETAIL_LOOP(mood, "mood"),
    LUMORA_DETAIL_LOOP(preference, "preference"),
    LUMORA_DETAIL_LOOP(copyright, "copyright"),
    LUMORA_DETAIL_LOOP(encoded_by, "encoded_by"),
    LUMORA_DETAIL_LOOP(media, "media"),
    LUMORA_DETAIL_LOOP(produced, "produced"),
    LUMORA_DETAIL_LOOP(publisher, "publisher"),
    LUMORA_DETAIL_LOOP(software_settings, "software_settings"),
    LUMORA_DETAIL_LOOP(lyricist, "lyricist"),
    LUMORA_DETAIL_LOOP(album_subtitle, "AlbumSubtitle"),
    LUMORA_DETAIL_LOOP(language, "lang"),
    LUMORA_DETAIL_LOOP(original_artist, "org_artist"),
    LUMORA_DETAIL_LOOP(original_title, "org_title"),
    LUMORA_DETAIL_LOOP(original_lyricist, "org_lyricist"),
    LUMORA_DETAIL_LOOP(original_year, "orgyear"),
    LUMORA_DETAIL_LOOP(band_orchestra, "band_orch"),
    LUMORA_DETAIL_LOOP(conductor, "conductor"),
    LUMORA_DETAIL_LOOP(quality, "Quality"),
    LUMORA_DETAIL_LOOP(catalog_number, "catalog_id"),
    LUMORA_DETAIL_LOOP(isrc, "isrc"),
    LUMORA_DETAIL_LOOP(file_date, "file_timestamp"),
    LUMORA_DETAIL_LOOP(format, "ItemType"),
};
#undef LUMORA_DETAIL_LOOP
// Every loop field but "sub_tracks" has its columns.
static_assert(std::size(kLoopColumns) == rlfCount - 2);

const TLoopColumn *loopColumn(quint8 Field)
{
  for (const TLoopColumn &entry : kLoopColumns)
    if (entry.Field == Field)
      return &entry;
  return nullptr;
}

// The column each field token reads from the current row.
struct TTokenColumn
{
  quint8 Token;
  const char *Column;
};

// A field without a token of its own.
constexpr quint8 rft_None = rftNone;

constexpr TTokenColumn kFieldTokenColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          ...)                                                                                         \
  {rft_##Report, Column},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           ...)                                                                                        \
  {rft_##Report, Column},
#include "core/TrackFieldTable.def"
};

// The tokens that read a field's column under a token of their own (the year falls back on the
// release year, the track and CD numbers add their totals, the link is the file name), and the
// tokens of columns that are no track field: the file's, the album's, the library's.
constexpr TTokenColumn kOtherTokenColumns[] = {
    {rft_year, "recyear"},
    {rft_track, "current_track"},
    {rft_cd, "current_cd"},
    {rft_link, "filename"},
    {rft_tags, "tags"},
    {rft_is_vbr, "vbr_cbr"},
    {rft_album_artist, "AlbumAlbumArtist"},
    {rft_album_time, "totallength"},
    {rft_album_size, "totalsize"},
    {rft_album_total_tracks, "NumFiles"},
    {rft_original_image, "OriginalLocation"},
    {rft_library, "Library"},
    {rft_volume, "Volume"},
    {rft_file_date, "file_timestamp"},
    {rft_biography, "biography"},
    {rft_album_rating, "AlbumRating"},
    {rft_format, "ItemType"},
    {rft_album_artist_sort_order, "AlbumAlbumArtistSortOrder"},
};

const char *tokenColumn(quint8 Token)
{
  if (Token == rftNone)
    return nullptr;
  for (const TTokenColumn &entry : kFieldTokenColumns)
    if (entry.Token == Token)
      return entry.Column;
  for (const TTokenColumn &entry : kOtherTokenColumns)
    if (entry.Token == Token)
      return entry.Column;
  return nullptr;
}

// The further columns a token's value is made of, beside its own column.
struct TTokenHelperColumns
{
  quint8 Token;
  const char *Columns[2];
};
constexpr TTokenHelperColumns kTokenHelperColumns[] = {
    {rft_year, {"relyear", "AlbumReleaseYear"}},
    {rft_track, {"total_tracks", nullptr}},
    {rft_cd, {"total_cds", nullptr}},
    {rft_format, {"filename", nullptr}},
    {rft_file_date, {"file_timestamp", nullptr}},
    {rft_tags, {"ItemType", "Tags"}},
};
// Read for every template: the track's key (album pictures, subtracks), its file (lyrics, tag
// pictures, links) and whether it has subtracks.
constexpr const char *kAlwaysReadColumns[] = {"Detail_ID", "path", "filename", "mixmaster"};

// The tokens a subtrack block reads from the subtrack's own row.
constexpr quint8 kSubtrackTokens[] = {
    rft_artist,   rft_rel_year,   rft_genre,     rft_track,    rft_current_track,  rft_total_tracks, rft_title,
    rft_subtitle, rft_time,       rft_composer,  rft_rating,   rft_remix,          rft_bpm,          rft_tempo,
    rft_mood,     rft_preference, rft_situation, rft_lyricist, rft_band_orchestra, rft_conductor};

// The select list of the main query.
constexpr char kSelectList[] =
    "tblDetail.*, tblArtists.Biography AS Biography, tblAlbums.AlbumArtist AS AlbumAlbumArtist, "
    "tblAlbums.ArtistSortOrder AS AlbumAlbumArtistSortOrder, tblAlbums.AlbumName AS AlbumAlbum, "
    "tblAlbums.TotalLength AS TotalLength, tblAlbums.Totalsize AS Totalsize, "
    "tblAlbums.AlbumPicturePath AS OriginalLocation, tblAlbums.TotalItems AS NumFiles, "
    "tblAlbums.AvgRating AS AlbumRating, tblAlbums.AlbumSortorder AS AlbumAlbumSortorder, "
    "tblAlbums.Releasetype AS AlbumReleasetype, tblAlbums.ReleaseYear AS AlbumReleaseYear, "
    "tblLibraries.LibraryName AS Library, tblLibraries.Library_ID AS LibraryID, "
    "tblVolumes.VolumeName AS Volume, tblVolumes.Volume_ID AS VolumeID";

constexpr char kFirstArtist[] = "tblArtist_x_Detail.OrderNumber=1";

// Tag pictures by item type: the picture of a set Tags value ("Bits" lists bit masks in the order
// the pictures are written for the MPEG family).
struct TTagPictures
{
  std::initializer_list<int> ItemTypes;
  const char *Picture;
};
const TTagPictures kSingleTagPictures[] = {
    {{1, 6}, "tags/ogg16.gif"}, {{2}, "tags/m4a16.gif"}, {{7}, "tags/wma16.gif"}, {{11}, "tags/wav16.gif"}};
struct TTagBit
{
  int Bit;
  const char *Picture;
};
constexpr TTagBit kMpegTagBits[] = {{0x01, "tags/id3v1_16.gif"},
                                    {0x02, "tags/id3v2_16.gif"},
                                    {0x08, "tags/monkey16.gif"},
                                    {0x04, "tags/lyrics3_16.gif"}};
constexpr char kNoTagPicture[] = "tags/transp.gif";

bool isNone(const QString &Value)
{
  return Value.isEmpty() || Value == QLatin1String("-1") || Value == QLatin1String("0");
}

QString noneToEmpty(const QString &Value)
{
  return Value == QLatin1String("-1") || Value == QLatin1String("0") ? QString() : Value;
}

QString directionText(bool Ascending) { return Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"); }

QString withDirection(const char *Text, bool Ascending)
{
  return QString::fromLatin1(Text).replace(QLatin1String("%s"), directionText(Ascending));
}

} // namespace

const char *const TMLWDBTemplateParser::kWriteErrorMessage =
    "Error writing file. The file may be in use. Please close all applications that may have access to the file.";

TMLWDBTemplateParser::TMLWDBTemplateParser(const QString &TemplateFileName, TAdoConnection &Connection, QWidget *Host,
                                           const TReportFolders &Folders)
    : TAbstractHTMLDataSetTemplateParser(TemplateFileName, Host, Folders), FConnection(Connection)
{}

QString TMLWDBTemplateParser::GetFieldColumn(quint8 FieldId) const
{
  const char *column = tokenColumn(FieldId);
  return column ? QString::fromLatin1(column) : QString();
}

QString TMLWDBTemplateParser::GetLoopColumn(quint8 LoopField) const
{
  const TLoopColumn *entry = loopColumn(LoopField);
  return entry ? QString::fromLatin1(entry->Column) : QString();
}

QString TMLWDBTemplateParser::GetLoopOrderBy(quint8 LoopField, bool Ascending) const
{
  const TLoopColumn *entry = loopColumn(LoopField);
  return entry ? withDirection(entry->OrderBy, Ascending) : QString();
}

QString TMLWDBTemplateParser::GetLoopSort(quint8 LoopField, bool Ascending) const
{
  const TLoopColumn *entry = loopColumn(LoopField);
  return entry ? withDirection(entry->Sort, Ascending) : QString();
}

bool TMLWDBTemplateParser::IsSubtrackToken(quint8 FieldId) const
{
  return std::find(std::begin(kSubtrackTokens), std::end(kSubtrackTokens), FieldId) != std::end(kSubtrackTokens);
}

namespace {

// The first loop among a level's children, which the loops of a linear template nest in.
const TReportNode *reportFirstLoopIn(const TReportNode &Level)
{
  for (const auto &child : Level.Children)
    if (child->Kind == rnkRepeatBegin)
      return child.get();
  return nullptr;
}

// The whole collection in album order, for a preview on the file database: the albums are walked
// through their name index and each album's tracks through their album index, so that the first
// rows are found without reading and sorting every track. The planner on its own starts from the
// artist links and sorts all of them, since it does not weigh the preview's LIMIT. The same six
// tables the main query joins for the select list and the first-artist rule, all inner joins.
constexpr char kAlbumLedFrom[] = "FROM tblAlbums CROSS JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID "
                                 "CROSS JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                                 "CROSS JOIN tblArtists ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID "
                                 "CROSS JOIN tblVolumes ON tblVolumes.Volume_ID = tblDetail.Volume_ID "
                                 "CROSS JOIN tblLibraries ON tblLibraries.Library_ID = tblVolumes.Library_ID";

} // namespace

QString TMLWDBTemplateParser::GetOrderByClause() const
{
  if (!IsLinear())
    return QString();
  QStringList fragments;
  for (const TReportNode *repeat = reportFirstLoopIn(Tree()); repeat; repeat = reportFirstLoopIn(*repeat)) {
    const QString fragment = GetLoopOrderBy(repeat->LoopField, repeat->Ascending);
    if (!fragment.isEmpty())
      fragments << fragment;
  }
  return fragments.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + fragments.join(QStringLiteral(", "));
}

QString TMLWDBTemplateParser::MainQuery(const QString &WhereClause) const
{
  return queryOrderedBy(WhereClause, GetOrderByClause());
}

QString TMLWDBTemplateParser::queryOrderedBy(const QString &WhereClause, const QString &OrderBy) const
{
  // The caller's condition is kept whole, so that its OR cannot take the first-artist rule apart.
  QString condition = WhereClause.trimmed();
  if (condition.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
    condition = condition.mid(6).trimmed();
  const QString where = condition.isEmpty() ? QStringLiteral("WHERE ") + QLatin1String(kFirstArtist)
                                            : QStringLiteral("WHERE (") + condition + QStringLiteral(") AND ") +
                                                  QLatin1String(kFirstArtist);
  QString from;
  TDatabaseFromHelper::BuildFromClause(
      where + QLatin1Char(' ') + QLatin1String(kSelectList) + QLatin1Char(' ') + OrderBy, true, from);
  return QStringLiteral("SELECT ") + QLatin1String(kSelectList) + QStringLiteral("   ") + from + QStringLiteral("   ") +
         where + QStringLiteral("   ") + OrderBy + QLatin1Char(' ');
}

QString TMLWDBTemplateParser::PreviewQuery(const QString &WhereClause) const
{
  const QString orderBy = GetOrderByClause();
  QString sql;
  const TReportNode *outer = reportFirstLoopIn(Tree());
  // A condition keeps the planner's own choice: it may find few tracks through an index of its
  // own, which a walk through every album would not.
  if (FConnection.Engine() == TAdoEngine::SQLite && WhereClause.trimmed().isEmpty() && !orderBy.isEmpty() && outer &&
      outer->LoopField == rlf_album)
    // The walk reads each album's tracks in the order they were added (the album index ends in
    // the track id), and tracks that sort alike stay in that order. Naming the track id in the
    // ORDER BY as well would make the planner index every artist link before the first row.
    sql = QStringLiteral("SELECT ") + QLatin1String(kSelectList) + QLatin1Char(' ') + QLatin1String(kAlbumLedFrom) +
          QStringLiteral(" WHERE ") + QLatin1String(kFirstArtist) + QLatin1Char(' ') + orderBy + QLatin1Char(' ');
  else
    // Tracks that sort alike come in the order they were added, as in the walk above.
    sql = queryOrderedBy(WhereClause, orderBy.isEmpty() ? orderBy : orderBy + QStringLiteral(", tblDetail.Detail_ID"));
  // The database keeps just the first rows while it sorts.
  if (FConnection.Engine() != TAdoEngine::SqlServer)
    sql += QStringLiteral("LIMIT %1").arg(kPreviewRowLimit);
  return sql;
}

QStringList TMLWDBTemplateParser::ColumnsRead() const
{
  QStringList columns;
  for (const char *column : kAlwaysReadColumns)
    columns << QLatin1String(column);
  const auto add = [&columns](const QString &Column) {
    if (!Column.isEmpty() && !columns.contains(Column, Qt::CaseInsensitive))
      columns << Column;
  };
  std::vector<const TReportNode *> pending{&Tree()};
  while (!pending.empty()) {
    const TReportNode *node = pending.back();
    pending.pop_back();
    if (node->Kind == rnkRepeatBegin)
      add(GetLoopColumn(node->LoopField));
    if (node->Kind == rnkText && node->FieldId != rftNone) {
      add(GetFieldColumn(node->FieldId));
      for (const TTokenHelperColumns &entry : kTokenHelperColumns)
        if (entry.Token == node->FieldId)
          for (const char *column : entry.Columns)
            if (column)
              add(QLatin1String(column));
    }
    for (const auto &child : node->Children)
      pending.push_back(child.get());
  }
  return columns;
}

namespace {

// A report written from the file database reads its main query through a connection of its own
// with a small page cache, whose sort of the rows goes to temporary files: a report of any size
// then takes a few megabytes instead of holding every sorted row in memory. Null where the report
// reads through the program's connection: another engine (the server sorts), rows of the
// connection's open transaction that another connection would not see, or a database that cannot
// be opened twice.
std::unique_ptr<TAdoConnection> reportReaderOf(TAdoConnection &Connection)
{
  if (Connection.Engine() != TAdoEngine::SQLite || Connection.InTransaction())
    return nullptr;
  TAdoConnectionInfo info = Connection.Info();
  info.ReadOnly = true;
  info.CreateIfMissing = false;
  try {
    auto reader = std::make_unique<TAdoConnection>(info);
    reader->Execute(QStringLiteral("PRAGMA cache_size=-4096"));
    reader->Execute(QStringLiteral("PRAGMA temp_store=FILE"));
    return reader;
  } catch (const EAdoError &) {
    return nullptr;
  }
}

} // namespace

void TMLWDBTemplateParser::RenderReport(const QString &WhereClause, QString &Text)
{
  Text.clear();
  FAlbumPictures.clear();
  FPreviewRowCount = 0;
  const std::unique_ptr<TAdoConnection> reader = FPreviewMode ? nullptr : reportReaderOf(FConnection);
  TAdoDataSet dataSet(reader ? *reader : FConnection);
  dataSet.Open(FPreviewMode ? PreviewQuery(WhereClause) : MainQuery(WhereClause));
  const int limit = FPreviewMode ? kPreviewRowLimit : -1;
  std::unique_ptr<TReportRows> rows;
  if (IsLinear())
    rows = std::make_unique<TReportCursor>(dataSet, limit, ColumnsRead());
  else
    rows = TReportRowSet::Read(dataSet, limit);
  std::vector<TLoopItem> loopItems;
  Text = RenderChildren(Tree(), &loopItems, *rows);
  dataSet.Close();
}

QString TMLWDBTemplateParser::WithExtensionOf(const QString &FileName, const QString &TemplateFileName)
{
  const QString extension = QFileInfo(TemplateFileName).suffix();
  const QFileInfo info(FileName);
  // The wizard spells the extension in capitals ("out.HTM" for "albums.htm"); that one stays.
  if (!extension.isEmpty() && info.suffix().compare(extension, Qt::CaseInsensitive) == 0)
    return FileName;
  const QString base = info.suffix().isEmpty() ? FileName : FileName.left(FileName.size() - info.suffix().size() - 1);
  return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

bool TMLWDBTemplateParser::WriteReport(const QString &WhereClause, QString &Text, QString &FileName)
{
  FPreviewMode = false;
  FileName = WithExtensionOf(FileName, TemplateFileName());
  SetOutputFile(FileName);
  LumoraFileOps::TFileReplacement file(FileName);
  const auto fail = [&FileName] {
    MessageDlg(QString::fromLatin1(kWriteErrorMessage) + QStringLiteral("\n\n") + FileName, mtError, mbOK);
    return false;
  };
  if (!file.Open())
    return fail();
  FOutput = &file.File();
  try {
    RenderReport(WhereClause, Text);
  } catch (const EReportWriteError &) {
    FOutput = nullptr;
    file.Cancel();
    return fail();
  } catch (...) {
    FOutput = nullptr;
    file.Cancel();
    throw;
  }
  FOutput = nullptr;
  Text.clear();
  if (!file.Commit())
    return fail();
  // A new report is dated now, not like the one it replaced.
  TVXAClassHelper::SetFileWriteTime(FileName, QDateTime::currentDateTime());
  return true;
}

// ============================================================================ values

QString TMLWDBTemplateParser::fileOf(TReportRows &Rows) const
{
  const QString path = Rows.Text("path");
  const QString name = Rows.Text("filename");
  return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path + name : path + QLatin1Char('/') + name;
}

QString TMLWDBTemplateParser::GetAlbumPicture(qint64 DetailId)
{
  TAdoDataSet album(FConnection);
  album.Open(
      QStringLiteral("SELECT tblDetail.Detail_ID, tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPicture "
                     "FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID "
                     "WHERE tblDetail.Detail_ID = ?"),
      {DetailId});
  if (album.Eof() || album.IsNull(QStringLiteral("AlbumPicture")))
    return GetResourcePath(QLatin1String(kNoAlbumImage));
  const qint64 albumId = album.FieldByName(QStringLiteral("Album_ID")).toLongLong();
  const auto known = FAlbumPictures.constFind(albumId);
  if (known != FAlbumPictures.constEnd())
    return *known;
  const QString folder = pictureFolder();
  QDir().mkpath(folder);
  const QString target = folder + QString::number(albumId) + QStringLiteral(".jpg");
  const QByteArray picture = album.FieldByName(QStringLiteral("AlbumPicture")).toByteArray();
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(picture) != picture.size())
    return GetResourcePath(QLatin1String(kNoAlbumImage));
  file.close();
  const QString path = reportPath(target);
  FAlbumPictures.insert(albumId, path);
  return path;
}

QString TMLWDBTemplateParser::tagPictures(TReportRows &Rows)
{
  const int itemType = int(ReportInteger(Rows.Text("ItemType"))) & 0x7F;
  const int tags = int(ReportInteger(Rows.Text("Tags")));
  QString text;
  if (itemType == 0 || itemType == 5 || itemType == 9) {
    for (const TTagBit &bit : kMpegTagBits)
      text += imageTag(GetResourcePath(QLatin1String((tags & bit.Bit) ? bit.Picture : kNoTagPicture)));
    return text;
  }
  for (const TTagPictures &entry : kSingleTagPictures)
    if (std::find(entry.ItemTypes.begin(), entry.ItemTypes.end(), itemType) != entry.ItemTypes.end())
      return imageTag(GetResourcePath(QLatin1String(tags == 1 ? entry.Picture : kNoTagPicture)));
  return text;
}

QString TMLWDBTemplateParser::GetCommandText(const TReportNode &Node, TReportRows &)
{
  return Node.Kind == rnkCharset ? QStringLiteral("charset") : QString();
}

std::unique_ptr<TReportRows> TMLWDBTemplateParser::OpenSubtracks(TReportRows &Track)
{
  TAdoDataSet subtracks(FConnection);
  subtracks.Open(QStringLiteral("SELECT tblDetail.Detail_id, tblSubtracks.* FROM tblDetail AS tblSubtracks "
                                "INNER JOIN tblDetail ON tblSubtracks.Parent_Detail_ID = tblDetail.Detail_ID "
                                "WHERE tblDetail.Detail_ID = ? ORDER BY tblSubtracks.Detail_ID"),
                 {Track.Value(Track.Columns().Find(QStringLiteral("Detail_ID")))});
  std::unique_ptr<TReportRowSet> rows = TReportRowSet::Read(subtracks);
  subtracks.Close();
  return rows;
}

QString TMLWDBTemplateParser::GetFieldValue(const TReportNode &Node, TReportRows &Rows)
{
  const QString &argument = Node.Name;
  switch (Node.FieldId) {
  case rft_lyrics: return ReadLyrics(fileOf(Rows));
  case rft_image:
  case rft_image_name: {
    const QString path =
        argument.isEmpty() ? GetAlbumPicture(Rows.Value(Rows.Columns().Find(QStringLiteral("Detail_ID"))).toLongLong())
                           : GetTagPicture(fileOf(Rows), argument);
    return Node.FieldId == rft_image ? imageTag(path) : path;
  }
  case rft_page_title: return QStringLiteral("Lumora generated report");
  case rft_counter: return QString::number(GetCounterValue(argument));
  case rft_odd: return GetCounterValue(argument) % 2 != 0 ? QStringLiteral("1") : QStringLiteral("0");
  case rft_total: return QString::number(GetCounterTotal(argument));
  case rft_resource_dir: return GetResourcePath(argument);
  default: break;
  }
  const char *column = tokenColumn(Node.FieldId);
  const QString value = column ? Rows.Text(column) : QString();
  switch (Node.FieldId) {
  case rft_year: {
    // Written for an album as a whole (inside its loop, outside a loop over its tracks), the year
    // is the album's, as its tiles, rows and pages show it, not that of the track read first.
    const TReportNode *loop = Node.Parent;
    while (loop && loop->Kind != rnkRepeatBegin)
      loop = loop->Parent;
    if (loop && loop->LoopField == rlf_album) {
      const QString album = Rows.Text("AlbumReleaseYear");
      if (!isNone(album))
        return album;
    }
    const QString year = isNone(value) ? Rows.Text("relyear") : value;
    return noneToEmpty(year);
  }
  case rft_rec_year:
  case rft_rel_year:
  case rft_current_track:
  case rft_total_tracks:
  case rft_current_cd:
  case rft_total_cds:
  case rft_original_year: return noneToEmpty(value);
  case rft_track:
  case rft_cd: {
    if (isNone(value))
      return QString();
    const QString total = Rows.Text(Node.FieldId == rft_track ? "total_tracks" : "total_cds");
    return isNone(total) ? value : value + QLatin1Char('/') + total;
  }
  case rft_time:
  case rft_album_time: {
    const qint64 seconds = ReportInteger(value);
    return TVXAClassHelper::FormatDuration(seconds >= 3600, seconds);
  }
  case rft_size: return TVXAClassHelper::FormatSize(ReportInteger(value), true);
  case rft_rating:
  case rft_album_rating: return FormatRating(value, argument);
  case rft_releasetype: return FormatReleaseType(value, argument);
  case rft_quality: return FormatQuality(value, argument);
  case rft_format: return FormatFileType(Rows.Text("filename"), argument);
  case rft_original_image: return value.isEmpty() ? GetResourcePath(QLatin1String(kNoAlbumImage)) : value;
  case rft_link: return fileOf(Rows);
  case rft_file_date: {
    const qint64 stamp = ReportInteger(Rows.Text("file_timestamp"));
    if (stamp == 0)
      return QString();
    return TVXAClassHelper::FileDateToDateTime(qint32(quint32(stamp))).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  case rft_tags: return tagPictures(Rows);
  default: return value;
  }
}
