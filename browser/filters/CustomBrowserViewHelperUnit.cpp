/*
 * Answers questions about tree node codes from constant tables: column, caption, icon and whether
 * a user may place the code. A field code is looked up by findField, which the column, caption and
 * icon methods share; root nodes take their captions from a table of their own. Icons for a few
 * codes depend on the node's value instead. The drive methods ask the system about a path. The
 * class keeps no state.
 */
#include "browser/filters/CustomBrowserViewHelperUnit.h"
#include "browser/filters/NodeFieldCodes.h"

#include "core/app/LumoraSessionUnit.h"
#include "platform/drives/Drives.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QStorageInfo>

namespace {

using LumoraNodeFields::csCV;
using LumoraNodeFields::csQBLF;
using LumoraNodeFields::kFieldCodes;
using LumoraNodeFields::kOtherFieldCodes;
using LumoraNodeFields::TCaptionSource;
using LumoraNodeFields::TFieldCode;

// Captions of the special nodes 69 to 92, as (source, text number); 93 is the computer folder.
constexpr std::pair<TCaptionSource, quint8> kSpecialCaptions[] = {
    {csCV, 100}, {csCV, 1},  {csCV, 2},  {csCV, 52}, {csCV, 3},  {csQBLF, 9}, {csQBLF, 32}, {csCV, 5},
    {csCV, 11},  {csCV, 12}, {csCV, 18}, {csCV, 9},  {csCV, 30}, {csCV, 42},  {csCV, 47},   {csCV, 99},
    {csCV, 49},  {csCV, 7},  {csCV, 53}, {csCV, 29}, {csCV, 46}, {csCV, 48},  {csCV, 54},   {csCV, 55},
};

// Entries with a negative code in the first table can never match. The first table wins when both
// hold the code; nullptr means the code is unknown.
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

// Only exact values match, and the first matching pair wins.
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
// Higher values have lower icon numbers, except for 0. A value between the listed steps, such as
// 26, gets icon 297.
const TValueIcons kObscureIcons{
    {{0, 0}, {25, 10}, {51, 9}, {76, 8}, {102, 7}, {127, 6}, {153, 5}, {178, 4}, {204, 3}, {229, 2}, {255, 1}}, 297};

} // namespace

// An unknown code gives an empty column name.
QString TCustomBrowserViewHelper::GetFieldColumn(int Code)
{
  const TFieldCode *field = findField(Code);
  return field ? QLatin1String(field->Column) : QString();
}

QString TCustomBrowserViewHelper::GetFieldCaption(int Code)
{
  if (const TFieldCode *field = findField(Code))
    return captionOf(field->Source, field->Caption);
  // The table starts at code 69, so code 70 reads entry 1. Its 24 entries must stay in step with
  // this range.
  if (Code >= 69 && Code <= 92) {
    const auto &[source, index] = kSpecialCaptions[Code - 69];
    return captionOf(source, index);
  }
  if (Code == 93)
    return TLumoraSession::GetSession()->MyComputerName();
  return QStringLiteral("undefined");
}

// Release type, quality, item type and the values of code 120 have icons per value: code 41 with
// value 4 gives 101. Other codes have one fixed icon, and unknown ones get 148.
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
  // Of the special nodes 69 to 93 this leaves out 69, 80, 85, 87 to 90, 92 and 93.
  return (Code >= 70 && Code <= 79) || (Code >= 81 && Code <= 84) || Code == 86 || Code == 91;
}

// Appends to Target without clearing it, in ascending order of code. Codes 2, 3 and 58 are not
// offered.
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
    // The resource image may be absent, either because there is no module or because its index is
    // negative; 146 stands in then.
    const TResourceDataModule *resources = ResourceDataModule();
    return resources && resources->RemoteDriveImage >= 0 ? resources->RemoteDriveImage : 146;
  }
  case LumoraDrives::TDriveKind::Optical: return 144;
  default: return 147;
  }
}

QString TCustomBrowserViewHelper::GetVolumeLabel(const QString &Path)
{
  // An empty path is looked up as the root folder.
  const QStorageInfo storage(Path.isEmpty() ? QStringLiteral("/") : Path);
  if (!storage.isValid())
    return QString();
  // For a network drive the device, meaning the share it is mounted from, is returned in place of
  // a label.
  if (LumoraDrives::DriveKindOf(Path) == LumoraDrives::TDriveKind::Network)
    return QString::fromLocal8Bit(storage.device());
  return storage.name();
}

QString TCustomBrowserViewHelper::ExtractParenthesisText(const QString &Text)
{
  const qsizetype open = Text.lastIndexOf(QLatin1Char('('));
  if (open < 0)
    return Text;
  // Every ")" after the last "(" is removed, not just the final one: "Live (1) (Disk A)" gives
  // "Disk A", and "a (b) c" gives "b c".
  return Text.mid(open + 1).remove(QLatin1Char(')'));
}
