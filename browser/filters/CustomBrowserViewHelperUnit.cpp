#include "browser/filters/CustomBrowserViewHelperUnit.h"

#include "viewkit/ColumnTranslatorUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSqlUnit.h"
#include "platform/drives/Drives.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QDateTime>
#include <QStorageInfo>

namespace {

enum TCaptionSource : quint8 { csQBLF, csCV };

struct TFieldCode
{
  quint8 Code;
  const char *Column;
  TCaptionSource Source;
  quint8 Caption;
  qint16 Icon; // -1: by value
};

constexpr TFieldCode kFieldCodes[] = {
    {0, "", csCV, 92, 148},
    {1, "tblDetail.rating", csQBLF, 1, 31},
    {2, "tblDetail.path", csQBLF, 2, 244},
    {3, "tblDetail.filename", csQBLF, 3, 148},
    {4, "tblArtists.ArtistName", csQBLF, 4, 131},
    {5, "tblDetail.title", csQBLF, 5, 128},
    {6, "tblDetail.subtitle", csQBLF, 6, 128},
    {7, "tblAlbums.AlbumName", csQBLF, 7, 184},
    {8, "tblDetail.remix", csQBLF, 8, 148},
    {9, "tblDetail.recyear", csQBLF, 9, 149},
    {10, "tblDetail.songlength", csQBLF, 10, 148},
    {11, "tblDetail.filesize", csQBLF, 11, 148},
    {12, "tblDetail.bpm", csQBLF, 12, 148},
    {13, "tblDetail.genre", csQBLF, 13, 29},
    {14, "tblDetail.current_track", csQBLF, 14, 148},
    {15, "tblDetail.total_tracks", csQBLF, 15, 148},
    {16, "tblDetail.current_cd", csQBLF, 16, 148},
    {17, "tblDetail.total_cds", csQBLF, 17, 148},
    {18, "tblDetail.vbr_cbr", csQBLF, 18, 148},
    {19, "tblDetail.bitrate", csQBLF, 19, 148},
    {20, "tblDetail.frequency", csQBLF, 20, 148},
    {21, "tblDetail.tempo", csQBLF, 21, 190},
    {22, "tblDetail.mood", csQBLF, 22, 156},
    {23, "tblDetail.preference", csQBLF, 23, 148},
    {24, "tblDetail.situation", csQBLF, 24, 157},
    {25, "tblDetail.comment", csQBLF, 26, 148},
    {26, "tblDetail.composer", csQBLF, 27, 148},
    {27, "tblDetail.copyright", csQBLF, 28, 148},
    {28, "tblDetail.encoded_by", csQBLF, 29, 148},
    {29, "tblDetail.produced", csQBLF, 30, 148},
    {30, "tblDetail.publisher", csQBLF, 31, 223},
    {31, "tblDetail.relyear", csQBLF, 32, 149},
    {32, "tblDetail.lyricist", csQBLF, 33, 148},
    {33, "tblDetail.AlbumSubtitle", csQBLF, 34, 148},
    {34, "tblDetail.lang", csQBLF, 35, 148},
    {35, "tblDetail.org_artist", csQBLF, 36, 131},
    {36, "tblDetail.org_title", csQBLF, 37, 128},
    {37, "tblDetail.org_lyricist", csQBLF, 38, 148},
    {38, "tblDetail.orgyear", csQBLF, 39, 149},
    {39, "tblDetail.band_orch", csQBLF, 40, 148},
    {40, "tblDetail.conductor", csQBLF, 41, 148},
    {41, "tblDetail.releasetype", csQBLF, 42, -1},
    {42, "tblDetail.partofseries", csQBLF, 43, 148},
    {43, "tblAlbums.AlbumArtist", csQBLF, 44, 131},
    {44, "tblDetail.quality", csQBLF, 45, -1},
    {45, "tblLibraries.LibraryName", csQBLF, 46, 148},
    {46, "tblVolumes.VolumeName", csQBLF, 47, 148},
    {47, "tblDetail.grouping", csQBLF, 50, 148},
    {48, "tblDetail.catalog_id", csQBLF, 51, 148},
    {49, "tblAlbums.AvgRating", csQBLF, 52, 31},
    {50, "tblDetail.ISRC", csQBLF, 53, 148},
    {51, "tblDetail.Media", csQBLF, 57, 148},
    {52, "tblDetail.Software_Settings", csQBLF, 58, 148},
    {53, "tblDetail.ItemType", csQBLF, 59, -1},
    {54, "tblDetail.PlayCounter", csQBLF, 60, 148},
    {55, "tblDetail.AddedDate", csQBLF, 61, 148},
    {56, "tblDetail.LastPlayed", csQBLF, 62, 148},
    {57, "tblCountries.CountryName", csQBLF, 66, 148},
    {58, "", csCV, 93, 148},
    {59, "tblArtists.ArtistName", csCV, 94, 131},
    {60, "tblAlbums.AlbumName", csCV, 95, 184},
    {61, "tblDetail.title", csCV, 96, 128},
    {62, "tblGenreCategories.genre_style_name", csQBLF, 64, 29},
    {63, "tblGenreStyles.genre_style_name", csQBLF, 65, 29},
    {64, "tblDetail.recyear", csCV, 97, 149},
    {65, "tblDetail.relyear", csCV, 98, 149},
    {120, "tblDetail.Obscure", csQBLF, 74, -1},
};

// Captions of the special nodes 69 to 92, as (source, text number); 93 is the computer folder.
constexpr std::pair<TCaptionSource, quint8> kSpecialCaptions[] = {
    {csCV, 100}, {csCV, 1},  {csCV, 2},  {csCV, 52}, {csCV, 3},  {csQBLF, 9}, {csQBLF, 32}, {csCV, 5},
    {csCV, 11},  {csCV, 12}, {csCV, 18}, {csCV, 9},  {csCV, 30}, {csCV, 42},  {csCV, 47},   {csCV, 99},
    {csCV, 49},  {csCV, 7},  {csCV, 53}, {csCV, 29}, {csCV, 46}, {csCV, 48},  {csCV, 54},   {csCV, 55},
};

const TFieldCode *findField(int Code)
{
  for (const TFieldCode &field : kFieldCodes)
    if (field.Code == Code)
      return &field;
  return nullptr;
}

QString captionOf(TCaptionSource Source, int Index)
{
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  return Source == csCV ? engine.GetCategoryString(QStringLiteral("Custom View"), Index)
                        : engine.GetCategoryString(QStringLiteral("QueryBuilderListFields"), Index);
}

// Icons chosen by the node's value: (value, icon) pairs and the icon for any other value.
struct TValueIcons
{
  std::initializer_list<std::pair<int, int>> Pairs;
  int Other;
};

int iconByValue(const TValueIcons &Icons, int Value)
{
  for (const auto &[value, icon] : Icons.Pairs)
    if (value == Value)
      return icon;
  return Icons.Other;
}

const TValueIcons kReleaseTypeIcons{
    {{1, 33}, {2, 34}, {3, 35}, {4, 101}, {5, 102}, {6, 103}, {7, 111}, {8, 126}, {9, 227}, {10, 228}}, 155};
const TValueIcons kQualityIcons{{{1, 121}, {2, 122}, {3, 123}, {4, 124}, {5, 125}}, 119};
const TValueIcons kItemTypeIcons{
    {{0, 231}, {1, 234}, {2, 235}, {3, 233}, {5, 232}, {6, 114}, {7, 117}, {8, 160}, {9, 115}, {11, 306}}, 148};
const TValueIcons kObscureIcons{
    {{0, 0}, {25, 10}, {51, 9}, {76, 8}, {102, 7}, {127, 6}, {153, 5}, {178, 4}, {204, 3}, {229, 2}, {255, 1}}, 297};

TSqlCondition joinExtra(TSqlCondition Result, const TSqlCondition &Extra)
{
  if (!Extra.IsEmpty())
    Result += QStringLiteral(" AND ") + Extra;
  return Result;
}

// Text comparisons ignore case on every engine; SQLite's column collation is lost in expressions.
QString textEquals(const QString &Expression)
{
  return TCustomBrowserViewHelper::DatabaseType() == 1 ? Expression + QStringLiteral(" = ? COLLATE NOCASE")
                                                       : Expression + QStringLiteral("=?");
}

qint32 fileDate(int Year, int Month, int Day, const QTime &Time)
{
  return TVXAClassHelper::DateTimeToFileDate(QDateTime(QDate(Year, Month, Day), Time));
}

QDate nextMonth(int Year, int Month) { return Month == 12 ? QDate(Year + 1, 1, 1) : QDate(Year, Month + 1, 1); }

TSqlCondition fileRange(const QDate &From, const QDate &To)
{
  return TSqlCondition(QStringLiteral("(tblDetail.file_timestamp BETWEEN ? AND ?)"),
                       {fileDate(From.year(), From.month(), From.day(), QTime(0, 0)),
                        fileDate(To.year(), To.month(), To.day(), QTime(23, 59, 59, 999))});
}

// The play-date terms: each part of Parts compared to the value of the same position.
TSqlCondition historyTerms(std::initializer_list<const char *> Parts, const QVariantList &Values)
{
  QStringList terms;
  for (const char *part : Parts)
    terms << QStringLiteral("(%1=?)").arg(
        TCustomBrowserViewHelper::DatePart(part, QStringLiteral("tblHistory.PlayedDate")));
  return TSqlCondition(terms.join(QStringLiteral(" AND ")), Values);
}

struct TEmptyField
{
  quint8 Code;
  const char *Column;
  bool Numeric; // 0 counts as empty
  bool Signed;  // values at or below 0 count as empty
};

constexpr TEmptyField kEmptyFields[] = {
    {95, "title", false, false},       {96, "artist", false, false},     {97, "album", false, false},
    {98, "genre", false, false},       {99, "rating", true, false},      {100, "mood", false, false},
    {101, "preference", false, false}, {102, "situation", false, false}, {103, "tempo", false, false},
    {104, "releasetype", true, false}, {105, "recyear", true, true},     {106, "relyear", true, true},
    {107, "quality", true, true},
};

} // namespace

int TCustomBrowserViewHelper::DatabaseType()
{
  const int type = TLumoraSession::GetSession()->DatabaseType();
  return type == 0 ? 1 : type;
}

QString TCustomBrowserViewHelper::GetFieldColumn(int Code)
{
  const TFieldCode *field = findField(Code);
  return field ? QLatin1String(field->Column) : QString();
}

QString TCustomBrowserViewHelper::GetFieldCaption(int Code)
{
  if (const TFieldCode *field = findField(Code))
    return captionOf(field->Source, field->Caption);
  if (Code >= 69 && Code <= 92) {
    const auto &[source, index] = kSpecialCaptions[Code - 69];
    return captionOf(source, index);
  }
  if (Code == 93)
    return TLumoraSession::GetSession()->MyComputerName();
  return QStringLiteral("undefined");
}

int TCustomBrowserViewHelper::GetNodeImageIndex(int Code, int Value)
{
  switch (Code) {
  case 41: return iconByValue(kReleaseTypeIcons, Value);
  case 44: return iconByValue(kQualityIcons, Value);
  case 53: return iconByValue(kItemTypeIcons, Value);
  case 120: return iconByValue(kObscureIcons, Value);
  default: break;
  }
  const TFieldCode *field = findField(Code);
  return field ? field->Icon : 148;
}

QString TCustomBrowserViewHelper::FirstLetter(const QString &Expression)
{
  return DatabaseType() == 1 ? QStringLiteral("substr(%1,1,1)").arg(Expression)
                             : QStringLiteral("LEFT(%1,1)").arg(Expression);
}

QString TCustomBrowserViewHelper::DatePart(const char *Part, const QString &Expression)
{
  const QLatin1String part(Part);
  switch (DatabaseType()) {
  case 1: {
    // Day numbers count from 30 December 1899, Julian day 2415018.5.
    const QString format = part == QLatin1String("YEAR")    ? QStringLiteral("%Y")
                           : part == QLatin1String("MONTH") ? QStringLiteral("%m")
                                                            : QStringLiteral("%d");
    return QStringLiteral("CAST(strftime('%1', %2 + 2415018.5) AS INTEGER)").arg(format, Expression);
  }
  case 2: return QStringLiteral("DATEPART(%1, %2)").arg(part, Expression);
  default: return QStringLiteral("%1(%2)").arg(part, Expression);
  }
}

QString TCustomBrowserViewHelper::GetGroupExpression(int Code, const QString &Column)
{
  QString expression = Column;
  if (TLumoraSession::GetSession()->UseSortOrder()) {
    if (Code == 4 || Code == 59)
      expression = QStringLiteral("tblArtists.ArtistSortOrder");
    else if (Code == 5 || Code == 61)
      expression = Column + QStringLiteral("sortorder");
    else if (Code == 7 || Code == 60)
      expression = QStringLiteral("tblAlbums.AlbumSortOrder");
    else if (Code == 43)
      expression = QStringLiteral("tblAlbums.ArtistSortOrder");
  }
  if (Code == 59 || Code == 60 || Code == 61)
    expression = FirstLetter(expression);
  if (Code == 64 || Code == 65)
    expression = QStringLiteral("((%1/10) - ((%1 %2 10)/10))").arg(expression, QStringLiteral("%"));
  return expression;
}

TSqlCondition TCustomBrowserViewHelper::BuildNodePathFilter(const QList<int> &Levels,
                                                            const TQueryFieldDataController &Fields,
                                                            const TNodeChain &Chain, const TSqlCondition &Extra)
{
  TSqlCondition terms;
  for (const auto &[level, node] : Chain) {
    if (level <= 0 || level > Levels.size())
      continue;
    const int code = Levels.at(level - 1);
    const QString column = GetFieldColumn(code);
    const QString expression = GetGroupExpression(code, column);
    const int value = node->Id;
    const QString &text = node->Caption;
    TSqlCondition term;
    switch (code) {
    case 4: term = TSqlCondition(QStringLiteral("tblArtists.Artist_ID=?"), {value}); break;
    case 7: term = TSqlCondition(QStringLiteral("tblDetail.Album_ID=?"), {value}); break;
    case 10: term = TSqlCondition(expression + QStringLiteral("=?"), {value}); break;
    case 45: term = TSqlCondition(textEquals(QStringLiteral("tblLibraries.LibraryName")), {text}); break;
    case 46: term = TSqlCondition(textEquals(QStringLiteral("tblVolumes.VolumeName")), {text}); break;
    case 64:
    case 65: term = TSqlCondition(QStringLiteral("(((%1) Between ? AND ?))").arg(column), {value, value + 9}); break;
    default: {
      const int index = Fields.IndexOfFieldName(column);
      if (index < 0) {
        term = TSqlCondition(textEquals(expression), {text});
        break;
      }
      switch (Fields.GetField(index).FieldType) {
      case qfkText: term = TSqlCondition(textEquals(expression), {text}); break;
      case qfkValue:
      case qfkBoolean:
      case qfkSize:
      case qfkTime:
      case qfkRelType:
      case qfkFormat:
      case qfkQuality:
      case qfkObscure: term = TSqlCondition(expression + QStringLiteral("=?"), {value}); break;
      case qfkDate: {
        // The day numbers of the file database start where the engines' own do: no offset.
        const int days = value;
        switch (DatabaseType()) {
        case 2:
          term = TSqlCondition(QStringLiteral("Cast(Convert(Float, %1) AS INT) = ?").arg(expression), {days});
          break;
        case 3: term = TSqlCondition(QStringLiteral("datediff(%1, '1899-12-30') = ?").arg(expression), {days}); break;
        default: term = TSqlCondition(QStringLiteral("CAST(%1 AS INTEGER) = ?").arg(expression), {days}); break;
        }
        break;
      }
      case qfkRating:
        term = TSqlCondition(expression + QStringLiteral("=?"), {TVXAClassHelper::RatingToByteValue(value)});
        break;
      default: break;
      }
    }
    }
    if (term.IsEmpty())
      continue;
    if (!terms.IsEmpty())
      terms += QStringLiteral(" AND ");
    terms += term.Parenthesized();
  }
  if (!Extra.IsEmpty())
    return QStringLiteral(" (") + Extra + QStringLiteral(") AND (") + terms + QStringLiteral(")");
  return QStringLiteral(" ") + terms;
}

TSqlCondition TCustomBrowserViewHelper::BuildEmptyFieldFilter(int NodeCode, const TSqlCondition &Extra)
{
  for (const TEmptyField &field : kEmptyFields) {
    if (field.Code != NodeCode)
      continue;
    const QString column = QStringLiteral("tblDetail.") + QLatin1String(field.Column);
    const QString empty = !field.Numeric ? QStringLiteral("%1 = ''")
                          : field.Signed ? QStringLiteral("%1 <= 0")
                                         : QStringLiteral("%1 = 0");
    return joinExtra(QStringLiteral("  ((%1 IS NULL) OR (%2))").arg(column, empty.arg(column)), Extra);
  }
  return {};
}

TSqlCondition TCustomBrowserViewHelper::BuildFolderFilter(const QString &Path, const TSqlCondition &Extra)
{
  // The folder matches itself and whatever lies below it at a "/" boundary, "%" and "_" in its
  // name taken literally. The file database's text columns ignore case, but folder names on
  // Linux do not: there the letters are compared exactly too ("/music/rock" is not
  // "/music/Rock"), by the byte range of the names that begin with the folder and "/".
  if (DatabaseType() == 1) {
    QVariantList values = FolderSql::BelowFolderValues(Path);
    const QString folder = FolderSql::StoredFolder(Path);
    const QString prefix = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
    QString end = prefix;
    end.back() = QChar(prefix.back().unicode() + 1);
    values << prefix << end;
    return joinExtra(
        TSqlCondition(
            QStringLiteral("(tblDetail.path = ? COLLATE BINARY OR (tblDetail.path LIKE ?%1 AND tblDetail.path >= ? "
                           "COLLATE BINARY AND tblDetail.path < ? COLLATE BINARY))")
                .arg(QLatin1String(kLikeEscapeClause)),
            values),
        Extra);
  }
  return joinExtra(
      TSqlCondition(
          QStringLiteral("(tblDetail.path = ? OR tblDetail.path LIKE ?%1)").arg(QLatin1String(kLikeEscapeClause)),
          FolderSql::BelowFolderValues(Path)),
      Extra);
}

TSqlCondition TCustomBrowserViewHelper::BuildExactPathFilter(const QString &Path, const TSqlCondition &Extra)
{
  return joinExtra(TSqlCondition(QStringLiteral("tblDetail.path=?"), {FolderSql::StoredFolder(Path)}), Extra);
}

TSqlCondition TCustomBrowserViewHelper::BuildCategoryFilter(int CategoryId, const TSqlCondition &Extra)
{
  TSqlCondition result(QStringLiteral("(((tblCategory_x_Detail.category_id)=?))"), {CategoryId});
  if (!Extra.IsEmpty())
    result += QStringLiteral(" AND (") + Extra + QStringLiteral(")");
  return result;
}

TSqlCondition TCustomBrowserViewHelper::BuildArtistFilter(int ArtistId)
{
  return TSqlCondition(QStringLiteral("tblArtist_x_Detail.Artist_ID=?"), {ArtistId});
}

TSqlCondition TCustomBrowserViewHelper::BuildArtistAlbumFilter(int ArtistId, int AlbumId)
{
  return TSqlCondition(QStringLiteral("((tblArtist_x_Detail.Artist_ID=?) AND (tblAlbums.album_id=?))"),
                       {ArtistId, AlbumId});
}

TSqlCondition TCustomBrowserViewHelper::BuildFileYearFilter(int Year)
{
  return fileRange(QDate(Year, 1, 1), QDate(Year, 12, 31));
}

TSqlCondition TCustomBrowserViewHelper::BuildFileMonthFilter(int Year, int Month)
{
  const QDate next = nextMonth(Year, Month);
  return TSqlCondition(QStringLiteral("(tblDetail.file_timestamp>=?) AND (tblDetail.file_timestamp<?)"),
                       {fileDate(Year, Month, 1, QTime(0, 0)), fileDate(next.year(), next.month(), 1, QTime(0, 0))});
}

TSqlCondition TCustomBrowserViewHelper::BuildFileDayFilter(int Year, int Month, int Day)
{
  return fileRange(QDate(Year, Month, Day), QDate(Year, Month, Day));
}

TSqlCondition TCustomBrowserViewHelper::BuildHistoryYearFilter(int Year) { return historyTerms({"YEAR"}, {Year}); }

TSqlCondition TCustomBrowserViewHelper::BuildHistoryMonthFilter(int Year, int Month)
{
  return historyTerms({"YEAR", "MONTH"}, {Year, Month});
}

TSqlCondition TCustomBrowserViewHelper::BuildHistoryDayFilter(int Year, int Month, int Day)
{
  return historyTerms({"YEAR", "MONTH", "DAY"}, {Year, Month, Day});
}

TSqlCondition TCustomBrowserViewHelper::BuildHistoryYearDelete(int Year)
{
  return QStringLiteral("DELETE FROM tblHistory WHERE ") + BuildHistoryYearFilter(Year);
}

TSqlCondition TCustomBrowserViewHelper::BuildHistoryMonthDelete(int Year, int Month)
{
  return QStringLiteral("DELETE FROM tblHistory WHERE ") + BuildHistoryMonthFilter(Year, Month);
}

TSqlCondition TCustomBrowserViewHelper::BuildHistoryDayDelete(int Year, int Month, int Day)
{
  return QStringLiteral("DELETE FROM tblHistory WHERE ") + BuildHistoryDayFilter(Year, Month, Day);
}

TSqlCondition TCustomBrowserViewHelper::BuildDuplicatesQuery(int Kind, const TSqlCondition &Filter)
{
  static const std::initializer_list<const char *> kKeys[] = {{"path", "filename"},
                                                              {"artist", "title"},
                                                              {"artist", "title", "remix"},
                                                              {"artist", "album", "title"},
                                                              {"title", "songlength"}};
  if (Kind < 0 || Kind > 4)
    return {};
  QStringList columns, nonEmpty, joins;
  for (const char *key : kKeys[Kind]) {
    const QLatin1String name(key);
    columns << QStringLiteral("tblDetail.") + name;
    if (name != QLatin1String("songlength"))
      nonEmpty << QStringLiteral("tblDetail.%1 <> ''").arg(name);
    joins << QStringLiteral("(tmp.%1 = tblDetail.%1)").arg(name);
  }
  QString from, join;
  TDatabaseFromHelper::BuildFromClause(Filter.Text(), true, from);
  TDatabaseFromHelper::BuildFromClause(Filter.Text(), false, join);
  const QString list = columns.join(QStringLiteral(", "));
  TSqlCondition sql(QStringLiteral("SELECT ") + TVXADBEContainer::TrackColumns() + QStringLiteral(" FROM (   SELECT ") +
                    list + QStringLiteral("  ") + from + QStringLiteral("   WHERE ") +
                    nonEmpty.join(QStringLiteral(" AND ")));
  if (!Filter.IsEmpty())
    sql += QStringLiteral(" AND ") + Filter.Parenthesized();
  sql += QStringLiteral("   GROUP BY ") + list + QStringLiteral("   HAVING Count(*)>1 ) AS tmp INNER JOIN ( ") + join +
         QStringLiteral(" )  ON ") + joins.join(QStringLiteral(" AND "));
  if (!Filter.IsEmpty())
    sql += QStringLiteral(" WHERE ") + Filter.Parenthesized();
  sql += QStringLiteral(" ORDER BY ") + list + QStringLiteral(", tblLibraries.LibraryName, tblVolumes.VolumeName");
  return sql;
}

bool TCustomBrowserViewHelper::IsCustomizableNodeCode(int Code)
{
  return (Code >= 70 && Code <= 79) || (Code >= 81 && Code <= 84) || Code == 86 || Code == 91;
}

void TCustomBrowserViewHelper::AddUnusedFieldCodes(const QList<int> &Used, QList<int> &Target)
{
  QList<int> selectable{1};
  for (int code = 4; code <= 57; ++code)
    selectable << code;
  for (int code = 59; code <= 65; ++code)
    selectable << code;
  selectable << 120;
  for (int code : selectable)
    if (!Used.contains(code))
      Target << code;
}

int TCustomBrowserViewHelper::GetDriveImageIndex(const QString &Path)
{
  switch (LumoraDrives::DriveKindOf(Path)) {
  case LumoraDrives::TDriveKind::Fixed: return 143;
  case LumoraDrives::TDriveKind::Network: {
    const TResourceDataModule *resources = ResourceDataModule();
    return resources && resources->RemoteDriveImage >= 0 ? resources->RemoteDriveImage : 146;
  }
  case LumoraDrives::TDriveKind::Optical: return 144;
  default: return 147;
  }
}

QString TCustomBrowserViewHelper::GetVolumeLabel(const QString &Path)
{
  const QStorageInfo storage(Path.isEmpty() ? QStringLiteral("/") : Path);
  if (!storage.isValid())
    return QString();
  if (LumoraDrives::DriveKindOf(Path) == LumoraDrives::TDriveKind::Network)
    return QString::fromLocal8Bit(storage.device());
  return storage.name();
}

QString TCustomBrowserViewHelper::ExtractParenthesisText(const QString &Text)
{
  const qsizetype open = Text.lastIndexOf(QLatin1Char('('));
  if (open < 0)
    return Text;
  return Text.mid(open + 1).remove(QLatin1Char(')'));
}

// ---- The statements of the tree's commands

TSqlCondition TCustomBrowserViewHelper::BuildTrackCountQuery(const TSqlCondition &Where)
{
  return QStringLiteral("SELECT count(detail_id) FROM tblDetail WHERE ") + Where;
}

TSqlCondition TCustomBrowserViewHelper::BuildTrackFilesQuery(const TSqlCondition &Where)
{
  return QStringLiteral("SELECT path, filename, detail_id, album_id FROM tblDetail WHERE ") + Where;
}

TSqlCondition TCustomBrowserViewHelper::BuildTracksDelete(const TSqlCondition &Where)
{
  return QStringLiteral("DELETE FROM tblDetail WHERE ") + Where;
}

TSqlCondition TCustomBrowserViewHelper::BuildTracksVolumeUpdate(int VolumeId, const TSqlCondition &Where)
{
  return TSqlCondition(QStringLiteral("UPDATE tblDetail SET volume_id=? WHERE "), {VolumeId}) + Where;
}

TSqlCondition TCustomBrowserViewHelper::BuildTrackRatingUpdate(int Rating, int DetailId)
{
  return TSqlCondition(QStringLiteral("UPDATE tblDetail SET rating=? WHERE detail_id=?"), {Rating, DetailId});
}

TSqlCondition TCustomBrowserViewHelper::BuildTrackReleaseTypeUpdate(int ReleaseType, int DetailId)
{
  return TSqlCondition(QStringLiteral("UPDATE tblDetail SET releasetype=? WHERE detail_id=?"), {ReleaseType, DetailId});
}

TSqlCondition TCustomBrowserViewHelper::BuildLibraryTracksQuery(const QString &Columns, int Code, int Id)
{
  const QString base =
      QStringLiteral("SELECT ") + Columns +
      QStringLiteral(
          " FROM   (tblLibraries INNER JOIN tblVolumes   ON tblLibraries.library_id = tblVolumes.library_id) "
          "INNER JOIN   tblDetail ON   tblVolumes.volume_id = tblDetail.volume_id");
  switch (Code) {
  case 45: return TSqlCondition(base + QStringLiteral(" WHERE tblLibraries.library_id=? "), {Id});
  case 46: return TSqlCondition(base + QStringLiteral(" WHERE tblVolumes.volume_id=? "), {Id});
  case 86: return TSqlCondition(base);
  default: return {};
  }
}

TSqlCondition TCustomBrowserViewHelper::BuildLibraryVolumesQuery(int LibraryId)
{
  return TSqlCondition(QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE Library_ID=? ORDER BY Volume_ID"),
                       {LibraryId});
}

QString TCustomBrowserViewHelper::BuildLibraryVolumeListQuery()
{
  return QStringLiteral("SELECT   tblLibraries.LibraryName,   tblVolumes.VolumeName,   tblVolumes.IconIndex,   "
                        "tblLibraries.Library_ID,   "
                        "tblVolumes.Volume_ID,   tblLibraries.IconIndex FROM tblLibraries INNER JOIN tblVolumes ON "
                        "tblLibraries.Library_ID = "
                        "tblVolumes.Library_ID ORDER BY tblLibraries.LibraryName, tblVolumes.VolumeName");
}
