#include "browser/filters/CustomBrowserViewHelperUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "platform/drives/Drives.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QStorageInfo>

namespace {

enum TCaptionSource : quint8 { csQBLF, csCV };

struct TFieldCode
{
  qint16 Code; // -1: the track field is no node field
  const char *Column;
  TCaptionSource Source;
  qint16 Caption;
  qint16 Icon; // -1: by value
};

constexpr const char *FieldColumn(const char *Own, const char *Column) { return *Own ? Own : Column; }

// The node fields that are no field of a track, and the codes stored layouts give them.
constexpr TFieldCode kOtherFieldCodes[] = {
    {0, "", csCV, 92, 148},
    {18, "tblDetail.vbr_cbr", csQBLF, 18, 148},
    {45, "tblLibraries.LibraryName", csQBLF, 46, 148},
    {46, "tblVolumes.VolumeName", csQBLF, 47, 148},
    {49, "tblAlbums.AvgRating", csQBLF, 52, 31},
    {53, "tblDetail.ItemType", csQBLF, 59, -1},
    {55, "tblDetail.AddedDate", csQBLF, 61, 148},
    {57, "tblCountries.CountryName", csQBLF, 66, 148},
    {58, "", csCV, 93, 148},
    {59, "tblArtists.ArtistName", csCV, 94, 131},
    {60, "tblAlbums.AlbumName", csCV, 95, 184},
    {61, "tblDetail.title", csCV, 96, 128},
    {62, "tblGenreCategories.genre_style_name", csQBLF, 64, 29},
    {63, "tblGenreStyles.genre_style_name", csQBLF, 65, 29},
    {64, "tblDetail.recyear", csCV, 97, 149},
    {65, "tblDetail.relyear", csCV, 98, 149},
};

constexpr TFieldCode kFieldCodes[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn)                                                                    \
  {Browse, FieldColumn(BrowseColumn, "tblDetail." QueryField), csQBLF, PageCaption, BrowseIcon},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, ...)                                                              \
  {Browse, FieldColumn(BrowseColumn, "tblDetail." QueryField), csQBLF, PageCaption, BrowseIcon},
#include "core/TrackFieldTable.def"
};

// A stored layout names a node field by its code alone.
constexpr bool CodesAreUnique()
{
  const auto clash = [](const TFieldCode &A, const TFieldCode &B) {
    return &A != &B && A.Code >= 0 && A.Code == B.Code;
  };
  for (const TFieldCode &a : kFieldCodes) {
    for (const TFieldCode &b : kFieldCodes)
      if (clash(a, b))
        return false;
    for (const TFieldCode &b : kOtherFieldCodes)
      if (clash(a, b))
        return false;
  }
  return true;
}
static_assert(CodesAreUnique(), "two node fields with one code");

// Captions of the special nodes 69 to 92, as (source, text number); 93 is the computer folder.
constexpr std::pair<TCaptionSource, quint8> kSpecialCaptions[] = {
    {csCV, 100}, {csCV, 1},  {csCV, 2},  {csCV, 52}, {csCV, 3},  {csQBLF, 9}, {csQBLF, 32}, {csCV, 5},
    {csCV, 11},  {csCV, 12}, {csCV, 18}, {csCV, 9},  {csCV, 30}, {csCV, 42},  {csCV, 47},   {csCV, 99},
    {csCV, 49},  {csCV, 7},  {csCV, 53}, {csCV, 29}, {csCV, 46}, {csCV, 48},  {csCV, 54},   {csCV, 55},
};

const TFieldCode *findField(int Code)
{
  for (const TFieldCode &field : kFieldCodes)
    if (field.Code >= 0 && field.Code == Code)
      return &field;
  for (const TFieldCode &field : kOtherFieldCodes)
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

} // namespace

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
