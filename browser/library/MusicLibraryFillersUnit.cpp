// The roots of the music-library tree and the fillers that give a node its children.

#include "browser/library/MusicLibraryFillersUnit.h"

#include "browser/filters/BrowserFilterSql.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"

#include "viewkit/ColumnTranslatorUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "browser/library/MusicLibrarySql.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/drives/Drives.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// Builds the library tree one level at a time from settings, database queries and the disk.
// BuildRootNodes makes the top nodes, and FillNode then picks a filler by the node's code; the
// code and id given to each child steer the next call and the query behind it. Field levels follow
// the list of levels set for their root, while folders, dates and relations follow fixed chains of
// codes. Folder paths are put together again from captions, so captions are data here as well as
// text. BuildDriveList has to run before the disk roots are filled, or they show no drives.
struct TRootDef
{
  quint8 Code;
  qint16 Icon;
};

// The icons of the roots 69 to 92; their captions are the helper's.
constexpr TRootDef kRoots[] = {
    {69, 244}, {70, 131}, {71, 184}, {72, 128}, {73, 29},  {74, 149}, {75, 149}, {76, 31},
    {77, 156}, {78, 157}, {79, 155}, {80, 128}, {81, 119}, {82, 159}, {83, 11},  {84, 151},
    {85, 208}, {86, 56},  {87, 264}, {88, 8},   {89, 188}, {90, 195}, {91, 223}, {92, 268},
};

// The missing-information nodes: code, caption (CV), icon.
constexpr std::tuple<quint8, quint8, qint16> kMissingNodes[] = {
    {95, 61, 128},  {96, 62, 131},  {97, 63, 184},  {98, 64, 29},   {99, 65, 31},   {100, 66, 156},
    {102, 67, 157}, {103, 68, 190}, {104, 69, 155}, {105, 70, 149}, {106, 71, 149}, {107, 72, 119},
};

QString cvText(int Index)
{
  return TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Custom View"), Index);
}

// Falls back to the system locale when the translation has no text for the month.
QString monthName(int Month)
{
  const QString text = TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Months"), Month);
  return text.isEmpty() ? QLocale().standaloneMonthName(Month) : text;
}

// Throws when no collection is open, so the fillers can use the result without a check of their
// own.
TAdoConnection &connectionOf(TLumoraDataModule *Collection)
{
  if (!Collection)
    throw EAdoError(QStringLiteral("No music database is open."));
  return Collection->DBEConnection();
}

bool lessForLists(const QString &A, const QString &B) { return L2Global()->CompareTextForLists(A, B) < 0; }

// The root folder already ends in a slash, so "/" and "home" give "/home" rather than "//home".
QString joinPath(const QString &Folder, const QString &Name)
{
  return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

// The release-type captions of the stored values 1 to 12.
constexpr quint8 kReleaseTypeCaptions[] = {15, 16, 17, 26, 27, 28, 43, 45, 50, 51, 102, 103};
// The entries are the whole parts of 25.5 times 1 to 10, for example 76 from 76.5. Their position
// picks the caption: 76 stands at index 2 and takes obscure string 4.
constexpr quint8 kObscureValues[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

} // namespace

TMusicLibraryFillers::TMusicLibraryFillers(TCustomBrowserViewFrame &Frame) : FFrame(Frame) {}

QList<int> TMusicLibraryFillers::GetRootLevels(int RootCode) const
{
  TIntegerList levels;
  L2Global()->Settings().GetMusicLibraryRootLevels(quint8(RootCode), levels);
  QList<int> result;
  for (int i = 0; i < levels.GetCount(); ++i)
    result << levels.Get(i);
  return result;
}

void TMusicLibraryFillers::BuildRootNodes()
{
  // The keys of FDiskRoots are pointers to nodes, so the map must be emptied together with the
  // model that holds them.
  FDiskRoots.clear();
  FFrame.FModel->Clear();
  // The two lists belong together by position. With order "70;71;72" and visible "1;0", root 70 is
  // shown, 71 is hidden, and 72 is shown because a missing or blank entry counts as visible.
  const QStringList order = L2Global()->Settings().GetRootOrderList().split(QLatin1Char(';'));
  const QStringList visible = L2Global()->Settings().GetRootVisibleList().split(QLatin1Char(';'));
  QSet<int> added;
  for (qsizetype i = 0; i < order.size(); ++i) {
    // Text that is no number becomes 0 and falls to the range check, as do codes outside 69 to 93.
    // A repeated code is used once.
    const int code = order.at(i).trimmed().toInt();
    if (code < 69 || code > 93 || added.contains(code))
      continue;
    if (i < visible.size() && !visible.at(i).trimmed().isEmpty() && visible.at(i).trimmed() != QLatin1String("1"))
      continue;
    added.insert(code);
    QString caption = TCustomBrowserViewHelper::GetFieldCaption(code);
    int icon = 148;
    // The icon table ends at 92, so this root must not reach the lookup in the other branch.
    if (code == 93) {
      const TResourceDataModule *resources = ResourceDataModule();
      icon = resources && resources->ComputerImage >= 0 ? resources->ComputerImage : 143;
      if (caption.isEmpty())
        caption = QStringLiteral("Computer");
    } else {
      // The table is indexed by distance from 69, so it must stay in order and without gaps: code
      // 84 reads index 15.
      icon = kRoots[code - 69].Icon;
    }
    // This root shows its configured levels in its caption, in brackets and joined by backslashes,
    // so a change of the setting needs the roots built again.
    if (code == 84) {
      QStringList levels;
      for (int level : GetRootLevels(84))
        levels << TCustomBrowserViewHelper::GetFieldCaption(level);
      caption = cvText(14) + QStringLiteral(" (") + levels.join(QLatin1Char('\\')) + QLatin1Char(')');
    }
    FFrame.AddNode(caption, icon, true, -1, nullptr, quint8(code), icon);
  }
}

// Adds the children of one node and does not clear any that are there. Codes without a filler are
// leaves and simply return.
void TMusicLibraryFillers::FillNode(TItem &Node)
{
  const int code = Node.Data.Code;
  switch (code) {
  case 2: fillSubfolders(Node); break;
  case 58:
  case 85: fillCategories(Node); break;
  // Both roots list the same drives, but children of code 2 open into subfolders through the first
  // case, while children of code 108 are leaves.
  case 69: fillDrives(Node, 2); break;
  case 90: fillDrives(Node, 108); break;
  // Each level creates the code that the next case handles: 80 gives years (66), these give months
  // (67), and those give days (68), which end the chain.
  case 80: fillDateAddedLevel(Node, 66); break;
  case 66: fillDateAddedLevel(Node, 67); break;
  case 67: fillDateAddedLevel(Node, 68); break;
  case 87: fillPlayHistoryLevel(Node, 115); break;
  case 115: fillPlayHistoryLevel(Node, 116); break;
  case 116: fillPlayHistoryLevel(Node, 117); break;
  case 88: fillDuplicateFinders(Node); break;
  case 89: fillMissingInformationNodes(Node); break;
  // The relation chain runs 92, 109, 111, 112, 110, 113, so the codes do not rise in step with the
  // depth.
  case 92: fillArtistRelationLevel(Node, 109); break;
  case 109: fillArtistRelationLevel(Node, 111); break;
  case 111: fillArtistRelationLevel(Node, 112); break;
  case 112: fillArtistRelationLevel(Node, 110); break;
  case 110: fillArtistRelationLevel(Node, 113); break;
  case 93: fillFileSystemRoots(Node); break;
  case 114: fillFileSystemFolders(Node); break;
  case 118: fillGenresWithoutCategory(Node); break;
  case 73:
    fillFieldLevel(Node);
    // The extra node makes sense only when categories (62) are the first level, since it gathers
    // the genres that no category holds.
    if (const QList<int> levels = GetRootLevels(73); !levels.isEmpty() && levels.first() == 62)
      addGenresWithoutCategoryNode(Node);
    break;
  // These codes have to be named, because the default branch would otherwise treat them as field
  // levels.
  case 0:
  case 68:
  case 113:
  case 117:
  case 119: break;
  default:
    if ((code >= 94 && code <= 108) || code >= 121)
      break;
    fillFieldLevel(Node);
    break;
  }
}

// The depth of the node selects the field of its children. With levels {4, 7}, the root gets
// children of code 4 that can be opened; those are at depth 1 and get children of code 7 that
// cannot, since no level follows.
void TMusicLibraryFillers::fillFieldLevel(TItem &Node)
{
  using H = TCustomBrowserViewHelper;
  const int root = TCustomBrowserViewFrame::GetRootKind(&Node);
  const QList<int> levels = GetRootLevels(root);
  const int k = Node.Level();
  // Below the last level there is nothing to query, so the node loses its expander.
  if (k >= levels.size()) {
    FFrame.FModel->SetHasChildren(Node, false);
    return;
  }
  const int code = levels.at(k);
  const QString column = H::GetFieldColumn(code);
  const QString expression = BrowserFilterSql::GetGroupExpression(code, column);
  if (expression.isEmpty())
    return;
  // Below the root the captions and ids of the chain of nodes narrow the query. At the root only
  // the filter of the view applies.
  const TSqlCondition condition =
      k > 0 ? BrowserFilterSql::BuildNodePathFilter(levels, *FFrame.FQueryFields,
                                                    TMusicLibraryTreeModel::ChainOf(&Node), FFrame.FFilter)
            : FFrame.FFilter;
  const TSqlCondition sql = MusicLibrarySql::FieldLevelQuery(code, root, expression, condition);
  const int fieldIndex = FFrame.FQueryFields->IndexOfFieldName(column);
  // A column unknown to the query fields counts as having no type, and its text is then shown as
  // the query returns it.
  const int fieldType = fieldIndex >= 0 ? int(FFrame.FQueryFields->GetField(fieldIndex).FieldType) : int(qfkNone);
  const bool hasChildren = k + 1 < levels.size();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  // Set once a date has been added; it switches off the text sort at the end, which would put
  // dates out of time order.
  bool dates = false;
  QSet<QString> seen;
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    const QVariant value = rows.Field(0);
    QString caption = value.toString();
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    const int integer = isNumber ? qRound(number) : -1;
    int id = -1;
    int icon = H::GetNodeImageIndex(code, integer);
    switch (code) {
    // For these codes the query must deliver the id as its second column.
    case 4:
    case 7: id = rows.Field(1).toInt(); break;
    case 44:
      // Only the low byte counts: 258 gives 2, which takes string 32. Values outside 1 to 5 keep
      // their own text as caption.
      id = integer & 0xFF;
      if (id >= 1 && id <= 5)
        caption = texts.GetCustomViewString(31 + id - 1);
      break;
    // Both id and icon come from the row here, replacing the icon chosen above.
    case 45:
    case 46:
      id = rows.Field(1).toInt();
      icon = rows.Field(2).toInt();
      break;
    case 53:
      if (isNumber)
        caption = texts.GetFormatsString(integer + 1);
      id = integer;
      break;
    case 59:
    case 60:
    case 61: caption = caption.toUpper(); break;
    case 64:
    case 65:
      // MySQL divides to decimals; the decade is the whole part.
      id = int(std::floor(number)) * 10;
      // A value of 199.5 gives 199, then 1990 and the caption "1990's".
      caption = QStringLiteral("%1's").arg(id);
      break;
    default:
      switch (fieldType) {
      case qfkValue:
      case qfkTime:
      case qfkSize:
      case qfkFormat:
        id = integer;
        caption = QString::number(integer);
        break;
      case qfkBoolean:
        id = integer;
        // An empty value also reads "No". It then merges with the stored 0 in the duplicate check
        // below, and the first of the two rows supplies the id.
        caption = caption != QLatin1String("0") && !caption.isEmpty() ? QStringLiteral("Yes") : QStringLiteral("No");
        break;
      case qfkDate:
        if (!caption.isEmpty()) {
          dates = true;
          const QDateTime time = value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
          // The id is a day count from 30 December 1899, whether the driver returns a date or a
          // number. A value of 3.75 loses its time of day and becomes day 3, 2 January 1900, so
          // all times of one day fold into one node.
          id = time.isValid() ? int(QDate(1899, 12, 30).daysTo(time.date())) : int(std::floor(number));
          caption = QLocale().toString(QDate(1899, 12, 30).addDays(id), QLocale::ShortFormat);
        }
        break;
      case qfkRating:
        // The blanks keep the caption from being empty, which would drop the row below. The rating
        // itself is in the id.
        caption = QString(23, QLatin1Char(' '));
        id = TVXAClassHelper::ByteToRatingValue(quint8(integer));
        break;
      case qfkRelType: {
        id = integer;
        // The top bit of the byte is ignored for the caption but stays in the id: 131 is type 3
        // and takes caption 17.
        const int type = integer & 127;
        if (type >= 1 && type <= 12)
          caption = texts.GetCustomViewString(kReleaseTypeCaptions[type - 1]);
        break;
      }
      case qfkObscure: {
        id = integer;
        if (integer == 0)
          caption = texts.GetCustomViewString(91);
        // A value that is neither 0 nor in the table keeps its number as caption.
        for (int i = 0; i < 10; ++i)
          if (kObscureValues[i] == integer)
            caption = texts.GetObscureString(i + 2);
        break;
      }
      case qfkQuality: id = integer; break;
      default: break;
      }
      break;
    }
    // Ratings (1) all have the same blank caption, so they must be told apart by id. Code 7 also
    // uses the id, which keeps entries with equal names but different ids separate. Elsewhere,
    // spellings that differ only in case become one node, and the first row decides how it is
    // written.
    const QString key = (code == 1 || code == 7 || code == 49) ? QString::number(id) : caption.toUpper();
    if (caption.isEmpty() || seen.contains(key))
      continue;
    seen.insert(key);
    FFrame.AddNode(caption, icon, hasChildren, id, &Node, quint8(code), icon);
  }
  if (TLumoraSession::GetSession()->UseXPSorting() && !dates)
    FFrame.FModel->SortChildren(Node, lessForLists);
}

// Code is given to the new nodes, and only drives of code 2 can be opened.
void TMusicLibraryFillers::fillDrives(TItem &Node, quint8 Code)
{
  QStringList mounts;
  if (BrowserFilterSql::DatabaseType() == 2) {
    // The server's word-sort collations order "Folder-2" among the folders below "Folder", so the
    // stretches of its path index are no guide: its folders are read whole.
    const TSqlCondition sql = MusicLibrarySql::DistinctFoldersQuery(
        connectionOf(FFrame.FServices.Collection), TSqlCondition(QStringLiteral("tblDetail.path <> ''")),
        FFrame.FFilter, false);
    TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
    rows.Open(sql.Text(), sql.Values());
    // Paths of one mount point need not be neighbours in path order ("/home", "/mnt/usb", "/srv").
    QString lastFolder;
    for (; !rows.Eof(); rows.Next()) {
      const QString path = rows.Field(0).toString();
      // Skipping folders below the last one looked up saves asking for their mount point again.
      // The contains check further down catches the repeats that this shortcut lets through.
      if (path.isEmpty() || (!lastFolder.isEmpty() && LumoraDrives::IsPathAtOrBelow(path, lastFolder)))
        continue;
      const QString mount = LumoraDrives::MountPointOf(path);
      lastFolder = path;
      if (!mount.isEmpty() && !mounts.contains(mount))
        mounts << mount;
    }
  } else {
    mounts = MusicLibrarySql::TMountPointSeeker(connectionOf(FFrame.FServices.Collection), FFrame.FFilter).Find();
  }
  for (const QString &mount : mounts) {
    const int icon = TCustomBrowserViewHelper::GetDriveImageIndex(mount);
    // GetFolderPath reads the mount point back out of the brackets, so this form must not change
    // on its own. Trimming removes the leading blank when the volume has no label.
    const QString caption =
        QStringLiteral("%1 (%2)").arg(TCustomBrowserViewHelper::GetVolumeLabel(mount), mount).trimmed();
    FFrame.AddNode(caption, icon, Code == 2, -1, &Node, Code, icon);
  }
}

// Walks up from the node, collecting captions until the drive at level 1 supplies the mount point.
// "Live" under "Rock" under "Disk (/mnt/usb)" gives /mnt/usb/Rock/Live. A root node gives an empty
// path, which fillSubfolders takes as nothing to fill.
QString TMusicLibraryFillers::GetFolderPath(const TItem *Node) const
{
  QStringList parts;
  QString mount;
  for (const TItem *item = Node; item && item->Parent; item = item->Parent) {
    const int level = item->Level();
    if (level == 0)
      break;
    if (level == 1)
      mount = TCustomBrowserViewHelper::ExtractParenthesisText(item->Data.Caption);
    else
      parts.prepend(item->Data.Caption);
  }
  QString path = mount;
  for (const QString &part : parts)
    path = joinPath(path, part);
  return path;
}

void TMusicLibraryFillers::fillSubfolders(TItem &Node)
{
  const QString folder = GetFolderPath(&Node);
  if (folder.isEmpty())
    return;
  const TSqlCondition sql = MusicLibrarySql::DistinctFoldersQuery(
      connectionOf(FFrame.FServices.Collection), BrowserFilterSql::BuildFolderFilter(folder), FFrame.FFilter, true);
  // A folder below another drive of the branch belongs to that drive.
  QStringList otherMounts;
  // The children of the root are the drives. With both "/" and "/home" listed, /home/a is left out
  // below "/" and appears only under its own drive.
  if (const TItem *root = Node.Root())
    for (const auto &drive : root->Children) {
      const QString mount = TCustomBrowserViewHelper::ExtractParenthesisText(drive->Data.Caption);
      if (mount != folder && LumoraDrives::IsPathAtOrBelow(mount, folder))
        otherMounts << mount;
    }
  QSet<QString> added;
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    // Stored folders never end in "/"; a row that does is passed over, not taken for the end.
    const QString path = rows.Field(0).toString();
    // The folder's own row is not one of its subfolders, so it is passed over too.
    if (path == folder || path.endsWith(QLatin1Char('/')) || !LumoraDrives::IsPathAtOrBelow(path, folder))
      continue;
    if (std::any_of(otherMounts.begin(), otherMounts.end(),
                    [&](const QString &Mount) { return LumoraDrives::IsPathAtOrBelow(path, Mount); }))
      continue;
    // Cuts off the folder and the slash after it: for /music, /music/Rock/Live leaves "Rock/Live",
    // of which "Rock" is the child. The root folder is itself the slash, so only one character
    // goes.
    const QString rest = path.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1);
    const QString name = rest.section(QLatin1Char('/'), 0, 0);
    // Many stored paths lead to the same child, which is added once. A folder that holds tracks
    // only further down still gets its node this way.
    if (name.isEmpty() || added.contains(name))
      continue;
    added.insert(name);
    FFrame.AddNode(name, 152, true, -1, &Node, 2, 88);
  }
  FFrame.FModel->SortChildren(Node, lessForLists);
}

// A root asks for the categories under -1, the top level; any other node asks by its own id.
// Children have code 58 and so return to this filler, which allows any depth.
void TMusicLibraryFillers::fillCategories(TItem &Node)
{
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  const TSqlCondition sql = MusicLibrarySql::CategoriesQuery(Node.Level() == 0 ? -1 : Node.Data.Id);
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    const int icon = rows.Field(1).toInt();
    FFrame.AddNode(rows.Field(0).toString(), icon, true, rows.Field(2).toInt(), &Node, 58, icon);
  }
}

void TMusicLibraryFillers::fillDateAddedLevel(TItem &Node, quint8 Code)
{
  // The file database with the whole collection in view steps through the date index from year
  // to year (a few dozen look-ups instead of every track).
  if (Code == 66 && BrowserFilterSql::DatabaseType() == 1 && FFrame.FFilter.IsEmpty() &&
      MusicLibrarySql::EveryTrackInALibrary(connectionOf(FFrame.FServices.Collection))) {
    TAdoDataSet years(connectionOf(FFrame.FServices.Collection));
    years.Open(MusicLibrarySql::FileYearsQuery());
    addDateAddedNodes(Node, Code, years);
    return;
  }
  // The parent's id matters for days: the node is then a month and its parent the year, and a
  // month number alone would match every year.
  const TSqlCondition sql =
      MusicLibrarySql::DateAddedQuery(Code, Node.Data.Id, Node.Parent ? Node.Parent->Data.Id : -1, FFrame.FFilter);
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  addDateAddedNodes(Node, Code, rows);
}

// Both date queries end here, so each must return the year, month or day in its first column.
void TMusicLibraryFillers::addDateAddedNodes(TItem &Node, quint8 Code, TAdoDataSet &Rows)
{
  QSet<int> seen;
  for (; !Rows.Eof(); Rows.Next()) {
    const int value = qRound(Rows.Field(0).toDouble());
    // Rows without a usable date come out as 0 and get no node.
    if (value <= 0 || seen.contains(value))
      continue;
    seen.insert(value);
    const QString caption = Code == 66   ? QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'))
                            : Code == 67 ? monthName(value)
                                         : QString::number(value);
    // The number goes into the id because the next level queries by it; the caption may be a
    // translated month name. Days cannot be opened.
    FFrame.AddNode(caption, 128, Code != 68, value, &Node, Code, 128);
  }
}

// Works like the date levels but does not pass on the filter of the view, so the history is the
// same whatever is filtered. As there, the parent's id supplies the year when days are asked for.
void TMusicLibraryFillers::fillPlayHistoryLevel(TItem &Node, quint8 Code)
{
  const TSqlCondition sql =
      MusicLibrarySql::PlayHistoryQuery(Code, Node.Data.Id, Node.Parent ? Node.Parent->Data.Id : -1);
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    const int value = rows.Field(0).toInt();
    FFrame.AddNode(Code == 116 ? monthName(value) : QString::number(value), 264, Code != 117, value, &Node, Code, 264);
  }
}

void TMusicLibraryFillers::fillDuplicateFinders(TItem &Node)
{
  // All five nodes share code 94, so the id from 0 to 4 is what tells them apart. Their captions
  // are strings 37 to 41.
  for (int kind = 0; kind < 5; ++kind)
    FFrame.AddNode(cvText(37 + kind), 134, false, kind, &Node, 94, 134);
}

// These nodes differ by code instead of id, and their codes lie in the range that FillNode treats
// as leaves.
void TMusicLibraryFillers::fillMissingInformationNodes(TItem &Node)
{
  for (const auto &[code, caption, icon] : kMissingNodes)
    FFrame.AddNode(cvText(caption), icon, false, -1, &Node, code, icon);
}

void TMusicLibraryFillers::fillArtistRelationLevel(TItem &Node, quint8 Code)
{
  // At this level the node is a kind of relation and its own id says only which one. The artist is
  // in the parent's id, so without a parent there is nothing to ask for.
  if (Code == 110 && !Node.Parent)
    return;
  const TSqlCondition sql = MusicLibrarySql::ArtistRelationQuery(
      Code, Node.Data.Caption, Node.Data.Id, Node.Parent ? Node.Parent->Data.Id : -1, FFrame.FFilter);
  // An empty statement means that the level has no query, so the node stays without children.
  if (sql.IsEmpty())
    return;
  const int icon = Code == 112 ? 268 : Code == 113 ? 184 : 131;
  // Pairs of relation number and custom string: relation 3 is captioned with string 78, relation
  // 99 with string 83.
  static const int kRelationCaptions[][2] = {{1, 76}, {2, 77}, {3, 78}, {4, 79}, {5, 80}, {6, 81}, {7, 82}, {99, 83}};
  QSet<QString> seen;
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    QString caption = rows.Field(0).toString();
    int id = -1;
    // This level reads a single column and folds values that differ only in case, as the
    // upper-case text is both caption and key.
    if (Code == 109) {
      caption = caption.toUpper();
      if (caption.isEmpty() || seen.contains(caption))
        continue;
      seen.insert(caption);
    } else if (Code == 112) {
      // The row holds just the relation number, which is kept as the id for the next level's
      // query.
      id = rows.Field(0).toInt();
      caption.clear();
      for (const auto &pair : kRelationCaptions)
        if (pair[0] == id)
          caption = cvText(pair[1]);
    } else {
      id = rows.Field(1).toInt();
      // Levels 110 and 111 list artists, so an empty name gets the text for an unknown artist.
      // Names at level 113 are shown as stored.
      if (Code != 113)
        caption = L2Global()->EmptyToUnknownArtist(caption);
    }
    FFrame.AddNode(caption, icon, true, id, &Node, Code, icon);
  }
}

// The query runs only to see whether there is at least one such genre, so an empty node never
// appears. The call comes after the field level has been filled and sorted, which keeps this node
// last.
void TMusicLibraryFillers::addGenresWithoutCategoryNode(TItem &Root)
{
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  rows.Open(MusicLibrarySql::GenresWithoutCategoryQuery());
  if (!rows.Eof())
    FFrame.AddNode(cvText(101), 29, true, 0, &Root, 118, 29);
}

// The children have code 119, which lets a drop recognise genres that have no style above them.
void TMusicLibraryFillers::fillGenresWithoutCategory(TItem &Node)
{
  TAdoDataSet rows(connectionOf(FFrame.FServices.Collection));
  rows.Open(MusicLibrarySql::GenresWithoutCategoryQuery());
  for (; !rows.Eof(); rows.Next())
    FFrame.AddNode(rows.Field(0).toString(), 29, false, rows.Field(1).toInt(), &Node, 119, 29);
}

// Takes a snapshot of the mounted volumes; a drive mounted later appears only after another call.
void TMusicLibraryFillers::BuildDriveList()
{
  FDriveList.clear();
  for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady())
      continue;
    const QString device = QString::fromLocal8Bit(storage.device());
    const QString root = storage.rootPath();
    // Real file systems: a block device or a network share; the kernel's own are left out.
    const bool network = LumoraDrives::DriveKindOf(root) == LumoraDrives::TDriveKind::Network;
    // The root folder is kept whatever its device is called, since some systems mount it from a
    // device outside /dev.
    if (!device.startsWith(QLatin1String("/dev/")) && !network && root != QLatin1String("/"))
      continue;
    TDriveIconItem item;
    item.Root = root;
    const QString label = storage.name().isEmpty() ? QStringLiteral("Local Disk") : storage.name();
    item.Caption = QStringLiteral("%1 (%2)").arg(label, root);
    item.IconIndex = TCustomBrowserViewHelper::GetDriveImageIndex(root);
    FDriveList.push_back(item);
  }
}

// Adds the desktop, the documents folder, the drives and the extra folders, in that order.
void TMusicLibraryFillers::fillFileSystemRoots(TItem &Node)
{
  const TResourceDataModule *resources = ResourceDataModule();
  const auto add = [&](const QString &Caption, int Icon, const QString &Path) {
    if (Path.isEmpty())
      return;
    // The caption need not be the path, so the path is kept in FDiskRoots under the node's
    // address. GetFileSystemPath depends on that entry for every folder below.
    TItem *item = FFrame.AddNode(Caption, Icon, true, -1, &Node, 114, Icon);
    item->Data.Id = -1;
    FDiskRoots.insert(item, Path);
  };
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  add(QDir(desktop).dirName(), resources && resources->DesktopImage >= 0 ? resources->DesktopImage : 147, desktop);
  add(QDir(documents).dirName(), resources && resources->DocumentsImage >= 0 ? resources->DocumentsImage : 147,
      documents);
  for (const TDriveIconItem &drive : FDriveList)
    add(drive.Caption, drive.IconIndex, drive.Root);
  // Each line of the extra paths is an absolute folder; its caption is the path itself.
  for (const QString &line : L2Global()->Settings().GetFBExtraPaths().split(
           QRegularExpression(QStringLiteral("[\r\n;]+")), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(line.trimmed()))
      add(line.trimmed(), 147, QDir::cleanPath(line.trimmed()));
}

// Collects captions up to level 1 and appends them to the path stored for that node: "Rock" below
// a node stored as /srv/music gives /srv/music/Rock. The root above, or no node at all, gives an
// empty path.
QString TMusicLibraryFillers::GetFileSystemPath(const TItem *Node) const
{
  QStringList parts;
  for (const TItem *item = Node; item && item->Parent; item = item->Parent) {
    const int level = item->Level();
    if (level <= 0)
      break;
    if (level == 1) {
      QString path = FDiskRoots.value(item);
      for (const QString &part : parts)
        path = joinPath(path, part);
      return path;
    }
    parts.prepend(item->Data.Caption);
  }
  return QString();
}

// Reads the disk itself, not the collection, so folders without tracks appear as well. Hidden
// folders are left out because the filter does not ask for them. Each folder gets an expander
// without a look inside, which saves one listing per child.
void TMusicLibraryFillers::fillFileSystemFolders(TItem &Node)
{
  const QString path = GetFileSystemPath(&Node);
  if (path.isEmpty())
    return;
  for (const QString &name : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    FFrame.AddNode(name, 152, true, -1, &Node, 114, 88);
  FFrame.FModel->SortChildren(Node, lessForLists);
}
