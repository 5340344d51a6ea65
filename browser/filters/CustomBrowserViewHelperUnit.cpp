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
