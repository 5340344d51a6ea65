// The roots of the music-library tree and the fillers that give a node its children.

#include "browser/library/CustomBrowserViewFrameUnit.h"

#include "viewkit/ColumnTranslatorUnit.h"
#include "core/IntegerListUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "database/FolderSqlUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/drives/Drives.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/ResourceDataModuleUnit.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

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
  {95, 61, 128}, {96, 62, 131},  {97, 63, 184},  {98, 64, 29},   {99, 65, 31},   {100, 66, 156},
  {102, 67, 157}, {103, 68, 190}, {104, 69, 155}, {105, 70, 149}, {106, 71, 149}, {107, 72, 119},
};

QString cvText(int Index) { return TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Custom View"), Index); }

QString monthName(int Month)
{
  const QString text = TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Months"), Month);
  return text.isEmpty() ? QLocale().standaloneMonthName(Month) : text;
}

TAdoConnection &connectionOf(TLumoraDataModule *Collection)
{
  if (!Collection)
    throw EAdoError(QStringLiteral("No music database is open."));
  return Collection->DBEConnection();
}

QString fromClause(const QString &Text)
{
  QString from;
  TDatabaseFromHelper::BuildFromClause(Text, true, from);
  return from;
}

// Integer division in the engine's SQL.
QString intDiv(const QString &Expression, int By)
{
  return TCustomBrowserViewHelper::DatabaseType() == 3 ? QStringLiteral("(%1 DIV %2)").arg(Expression).arg(By)
                                                       : QStringLiteral("(%1 / %2)").arg(Expression).arg(By);
}

// Whether every track lies in a volume of a library, as the adding job keeps it: then the library
// join of the tree's statements changes nothing, and the track table alone answers. One pass over
// the volume index tells.
bool everyTrackInALibrary(TAdoConnection &Connection)
{
  return Connection
           .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM tblDetail WHERE tblDetail.Volume_ID IS NULL OR tblDetail.Volume_ID "
                                         "NOT IN (SELECT tblVolumes.Volume_ID FROM tblLibraries INNER JOIN tblVolumes ON "
                                         "tblLibraries.Library_ID = tblVolumes.Library_ID) LIMIT 1) mlOutside"))
           .toInt() == 0;
}

// The stored folders that PathCondition (on tblDetail.path alone) selects, in path order, each
// once, that hold a track passing Filter. The folders are read distinct from the path index first
// and each is then asked for one such track: a collection has ten or more tracks per folder, and
// joining every track to its volume and library before the distinct costs most of the time.
//
// On the file database with no filter, when every track lies in a volume of a library (as the
// adding job keeps it; one pass over the volume index tells), the path index alone answers.
TSqlCondition distinctFoldersSql(TAdoConnection &Connection, const TSqlCondition &PathCondition, const TSqlCondition &Filter, bool Exact)
{
  // Folder names differ by letter case on Linux: with Exact the file database's columns, which
  // ignore it, are read distinct by their exact text (the path index, which ignores case too,
  // then only finds the rows).
  const bool fileDatabase = TCustomBrowserViewHelper::DatabaseType() == 1;
  const QString exact = fileDatabase && Exact ? QStringLiteral(" COLLATE BINARY") : QString();
  if (Filter.IsEmpty() && fileDatabase && everyTrackInALibrary(Connection))
    return QStringLiteral("SELECT DISTINCT tblDetail.path%1 FROM tblDetail WHERE ").arg(exact) + PathCondition + QStringLiteral(" ORDER BY tblDetail.path");
  const QString match = QStringLiteral("tblDetail.path = mlFolders.path") + exact;
  TSqlCondition exists = QStringLiteral("EXISTS (SELECT 1 %1 WHERE %2").arg(fromClause(Filter.Text() + QLatin1Char(' ') + match), match);
  if (!Filter.IsEmpty())
    exists += QStringLiteral(" AND ") + Filter.Parenthesized();
  return QStringLiteral("SELECT mlFolders.path FROM (SELECT DISTINCT tblDetail.path%1 AS path FROM tblDetail WHERE ").arg(exact) + PathCondition +
         QStringLiteral(") mlFolders WHERE ") + exists + QStringLiteral(") ORDER BY mlFolders.path");
}

// The order of the path index: the file database folds the letters A to Z and compares the rest
// by code point, as the server's case-insensitive collation does for the characters of folders.
QByteArray indexOrderKey(const QString &Path) { return Path.toUtf8().toLower(); }

bool inIndexOrder(const QString &A, const QString &B) { return indexOrderKey(A) < indexOrderKey(B); }

// Folders at or below Folder fill two stretches of the path index: Folder itself, and
// [Folder + "/", Folder + "0"), "0" following "/". In between lie its siblings ("Folder-2").
QString belowStart(const QString &Folder) { return Folder == QLatin1String("/") ? Folder : Folder + QLatin1Char('/'); }
QString belowEnd(const QString &Folder) { return Folder == QLatin1String("/") ? QStringLiteral("0") : Folder + QLatin1Char('0'); }

// Finds the stored folders' mount points by index seeks. Each mount point of the machine is asked
// for one folder on it: a folder at or below it and on none of the mount points inside it, looked
// for in the stretches of the path index between those inner mount points. So the folders branch
// costs a few look-ups per mount point, however many folders and tracks the collection holds.
class TMountPointSeeker
{
public:
  TMountPointSeeker(TAdoConnection &Connection, const TSqlCondition &Filter) : FConnection(Connection)
  {
    // A track counts when it lies in a volume of a library and passes the filter, as in the
    // tree's other statements.
    const QString match = QStringLiteral("tblDetail.Detail_ID = mlTrack.Detail_ID");
    FExists = QStringLiteral("EXISTS (SELECT 1 %1 WHERE %2").arg(fromClause(Filter.Text() + QLatin1Char(' ') + match), match);
    if (!Filter.IsEmpty())
      FExists += QStringLiteral(" AND ") + Filter.Parenthesized();
    FExists += QStringLiteral(")");
    FMySql = TCustomBrowserViewHelper::DatabaseType() == 3;
  }

  QStringList Find()
  {
    QStringList mounts = LumoraDrives::MountPoints();
    std::sort(mounts.begin(), mounts.end(), inIndexOrder);
    QStringList found;
    for (const QString &mount : mounts)
      if (holdsFolder(mount, innerMounts(mount, mounts)))
        found << mount;
    return found;
  }

private:
  // The outermost mount points inside Mount, in index order.
  static QStringList innerMounts(const QString &Mount, const QStringList &All)
  {
    QStringList inner;
    for (const QString &other : All)
      if (other != Mount && LumoraDrives::IsPathAtOrBelow(other, Mount) &&
          std::none_of(inner.begin(), inner.end(), [&](const QString &Outer) { return LumoraDrives::IsPathAtOrBelow(other, Outer); }))
        inner << other;
    return inner;
  }

  bool holdsFolder(const QString &Mount, const QStringList &Inner)
  {
    const bool root = Mount == QLatin1String("/");
    // Letter case counts: "/Media/x" is no folder of the mount point "/media".
    const QString exact = root ? QString() : Mount + QLatin1Char('/');
    if (!root && seek(Mount, true, QString(), Mount))
      return true;
    QString from = belowStart(Mount);
    bool inclusive = true;
    for (const QString &inner : Inner) {
      if (seek(from, inclusive, inner, exact) || seek(inner, false, belowStart(inner), exact))
        return true;
      from = belowEnd(inner);
      inclusive = true;
    }
    return seek(from, inclusive, belowEnd(Mount), exact);
  }

  // Whether the stretch from From (inclusive or not) to To (exclusive; empty: From alone) holds a
  // folder beginning with Exact (letter case included) with a track in view.
  bool seek(const QString &From, bool Inclusive, const QString &To, const QString &Exact)
  {
    TSqlCondition sql(QStringLiteral("SELECT mlTrack.path FROM tblDetail mlTrack WHERE "));
    if (To.isEmpty())
      sql += TSqlCondition(QStringLiteral("mlTrack.path = ?"), {From});
    else
      sql += TSqlCondition(QStringLiteral("mlTrack.path %1 ? AND mlTrack.path < ?").arg(Inclusive ? QStringLiteral(">=") : QStringLiteral(">")),
                           {From, To});
    const QString prefix = To.isEmpty() ? From : Exact;
    if (!prefix.isEmpty()) {
      const qsizetype length = prefix.toUcs4().size();
      sql += FMySql ? TSqlCondition(QStringLiteral(" AND CAST(LEFT(mlTrack.path, ?) AS BINARY) = CAST(? AS BINARY)"), {length, prefix})
                    : TSqlCondition(QStringLiteral(" AND substr(mlTrack.path, 1, ?) = ? COLLATE BINARY"), {length, prefix});
    }
    sql += QStringLiteral(" AND ") + FExists + QStringLiteral(" ORDER BY mlTrack.path LIMIT 1");
    TAdoDataSet row(FConnection);
    row.Open(sql.Text(), sql.Values());
    return !row.Eof();
  }

  TAdoConnection &FConnection;
  TSqlCondition FExists;
  bool FMySql = false;
};

bool lessForLists(const QString &A, const QString &B) { return L2Global()->CompareTextForLists(A, B) < 0; }

QString joinPath(const QString &Folder, const QString &Name)
{
  return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

// The release-type captions of the stored values 1 to 12.
constexpr quint8 kReleaseTypeCaptions[] = {15, 16, 17, 26, 27, 28, 43, 45, 50, 51, 102, 103};
constexpr quint8 kObscureValues[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

} // namespace

// ============================================================================ roots

QList<int> TCustomBrowserViewFrame::GetRootLevels(int RootCode) const
{
  TIntegerList levels;
  L2Global()->Settings().GetMusicLibraryRootLevels(quint8(RootCode), levels);
  QList<int> result;
  for (int i = 0; i < levels.GetCount(); ++i)
    result << levels.Get(i);
  return result;
}

void TCustomBrowserViewFrame::BuildRootNodes()
{
  FModel->Clear();
  const QStringList order = L2Global()->Settings().GetRootOrderList().split(QLatin1Char(';'));
  const QStringList visible = L2Global()->Settings().GetRootVisibleList().split(QLatin1Char(';'));
  QSet<int> added;
  for (qsizetype i = 0; i < order.size(); ++i) {
    const int code = order.at(i).trimmed().toInt();
    if (code < 69 || code > 93 || added.contains(code))
      continue;
    if (i < visible.size() && !visible.at(i).trimmed().isEmpty() && visible.at(i).trimmed() != QLatin1String("1"))
      continue;
    added.insert(code);
    QString caption = TCustomBrowserViewHelper::GetFieldCaption(code);
    int icon = 148;
    if (code == 93) {
      const TResourceDataModule *resources = ResourceDataModule();
      icon = resources && resources->ComputerImage >= 0 ? resources->ComputerImage : 143;
      if (caption.isEmpty())
        caption = QStringLiteral("Computer");
    } else {
      icon = kRoots[code - 69].Icon;
    }
    if (code == 84) {
      QStringList levels;
      for (int level : GetRootLevels(84))
        levels << TCustomBrowserViewHelper::GetFieldCaption(level);
      caption = cvText(14) + QStringLiteral(" (") + levels.join(QLatin1Char('\\')) + QLatin1Char(')');
    }
    AddNode(caption, icon, true, -1, nullptr, quint8(code), icon);
  }
}

void TCustomBrowserViewFrame::fillNode(TItem &Node)
{
  const int code = Node.Data.Code;
  switch (code) {
  case 2:
    fillSubfolders(Node);
    break;
  case 58:
  case 85:
    fillCategories(Node);
    break;
  case 69:
    fillDrives(Node, 2);
    break;
  case 90:
    fillDrives(Node, 108);
    break;
  case 80:
    fillDateAddedLevel(Node, 66);
    break;
  case 66:
    fillDateAddedLevel(Node, 67);
    break;
  case 67:
    fillDateAddedLevel(Node, 68);
    break;
  case 87:
    fillPlayHistoryLevel(Node, 115);
    break;
  case 115:
    fillPlayHistoryLevel(Node, 116);
    break;
  case 116:
    fillPlayHistoryLevel(Node, 117);
    break;
  case 88:
    fillDuplicateFinders(Node);
    break;
  case 89:
    fillMissingInformationNodes(Node);
    break;
  case 92:
    fillArtistRelationLevel(Node, 109);
    break;
  case 109:
    fillArtistRelationLevel(Node, 111);
    break;
  case 111:
    fillArtistRelationLevel(Node, 112);
    break;
  case 112:
    fillArtistRelationLevel(Node, 110);
    break;
  case 110:
    fillArtistRelationLevel(Node, 113);
    break;
  case 93:
    fillFileSystemRoots(Node);
    break;
  case 114:
    fillFileSystemFolders(Node);
    break;
  case 118:
    fillGenresWithoutCategory(Node);
    break;
  case 73:
    fillFieldLevel(Node);
    if (const QList<int> levels = GetRootLevels(73); !levels.isEmpty() && levels.first() == 62)
      addGenresWithoutCategoryNode(Node);
    break;
  case 0:
  case 68:
  case 113:
  case 117:
  case 119:
    break;
  default:
    if ((code >= 94 && code <= 108) || code >= 121)
      break;
    fillFieldLevel(Node);
    break;
  }
}

// ============================================================================ the level builder

void TCustomBrowserViewFrame::fillFieldLevel(TItem &Node)
{
  using H = TCustomBrowserViewHelper;
  const int root = GetRootKind(&Node);
  const QList<int> levels = GetRootLevels(root);
  const int k = Node.Level();
  if (k >= levels.size()) {
    FModel->SetHasChildren(Node, false);
    return;
  }
  const int code = levels.at(k);
  const QString column = H::GetFieldColumn(code);
  const QString expression = H::GetGroupExpression(code, column);
  if (expression.isEmpty())
    return;
  const QString order = (code == 1 || code == 44 || code == 49) ? expression + QStringLiteral(" DESC") : expression;
  QString select = expression;
  switch (code) {
  case 4:
    select += QStringLiteral(", tblArtists.artist_id");
    break;
  case 7:
    select += QStringLiteral(", tblDetail.Album_ID");
    break;
  case 45:
    select += QStringLiteral(", tblLibraries.library_id, tblLibraries.IconIndex");
    break;
  case 46:
    select += QStringLiteral(", tblVolumes.volume_id, tblVolumes.IconIndex");
    break;
  default:
    break;
  }
  const TSqlCondition condition = k > 0 ? H::BuildNodePathFilter(levels, *FQueryFields, TMusicLibraryTreeModel::ChainOf(&Node), FFilter) : FFilter;
  TSqlCondition where = QStringLiteral("WHERE (%1 IS NOT NULL) ").arg(expression);
  if (!condition.IsEmpty())
    where += QStringLiteral("AND ") + condition + QStringLiteral(" ");
  static const int kNonZero[] = {12, 16, 17, 19, 41, 44, 64, 65};
  if (std::find(std::begin(kNonZero), std::end(kNonZero), code) != std::end(kNonZero))
    where += QStringLiteral(" AND %1 <> 0 AND %1 <> -1").arg(expression);
  QString from = fromClause(where.Text() + QStringLiteral(" ") + select);
  if (root == 86) {
    // Empty libraries and volumes show too.
    from.replace(QStringLiteral("(tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) INNER JOIN "
                                "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID"),
                 QStringLiteral("(tblLibraries LEFT JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) LEFT JOIN "
                                "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID"));
  }
  TSqlCondition sql;
  if (const QString artist = QStringLiteral("tblArtists."); (code == 4 || code == 59) && root != 86 &&
                                                          TCustomBrowserViewHelper::DatabaseType() == 1) {
    // On the file database a level of the artists' own values reads the artist rows, each asked
    // once whether it has a track that passes the condition, instead of every track of the
    // collection: on 200,000 tracks the initials take milliseconds instead of a few hundred.
    // (MariaDB reads the join faster than this form.) The outer row has a name of its own, so
    // that a condition on the artists (the initial above an artist level) reads the joined row of
    // the same artist.
    const auto outer = [&](QString Text) { return Text.replace(artist, QStringLiteral("mlArtist."), Qt::CaseInsensitive); };
    const QString link = QStringLiteral("tblArtist_x_Detail.Artist_ID = mlArtist.Artist_ID");
    TSqlCondition exists = QStringLiteral("EXISTS (SELECT 1 %1 WHERE %2").arg(fromClause(condition.Text() + QLatin1Char(' ') + link), link);
    if (!condition.IsEmpty())
      exists += QStringLiteral(" AND ") + condition.Parenthesized();
    exists += TSqlCondition(QStringLiteral(")"));
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblArtists AS mlArtist WHERE (%2 IS NOT NULL) AND ").arg(outer(select), outer(expression)) + exists +
          QStringLiteral(" ORDER BY ") + outer(order);
  } else {
    sql = QStringLiteral("SELECT DISTINCT %1 %2 ").arg(select, from) + where + QStringLiteral(" ORDER BY ") + order;
  }
  const int fieldIndex = FQueryFields->IndexOfFieldName(column);
  const int fieldType = fieldIndex >= 0 ? int(FQueryFields->GetField(fieldIndex).FieldType) : int(qfkNone);
  const bool hasChildren = k + 1 < levels.size();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  bool dates = false;
  QSet<QString> seen;
  TAdoDataSet rows(connectionOf(FServices.Collection));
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
    case 4:
    case 7:
      id = rows.Field(1).toInt();
      break;
    case 44:
      id = integer & 0xFF;
      if (id >= 1 && id <= 5)
        caption = texts.GetCustomViewString(31 + id - 1);
      break;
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
    case 61:
      caption = caption.toUpper();
      break;
    case 64:
    case 65:
      // MySQL divides to decimals; the decade is the whole part.
      id = int(std::floor(number)) * 10;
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
        caption = caption != QLatin1String("0") && !caption.isEmpty() ? QStringLiteral("Yes") : QStringLiteral("No");
        break;
      case qfkDate:
        if (!caption.isEmpty()) {
          dates = true;
          const QDateTime time = value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
          id = time.isValid() ? int(QDate(1899, 12, 30).daysTo(time.date())) : int(std::floor(number));
          caption = QLocale().toString(QDate(1899, 12, 30).addDays(id), QLocale::ShortFormat);
        }
        break;
      case qfkRating:
        caption = QString(23, QLatin1Char(' '));
        id = TVXAClassHelper::ByteToRatingValue(quint8(integer));
        break;
      case qfkRelType: {
        id = integer;
        const int type = integer & 127;
        if (type >= 1 && type <= 12)
          caption = texts.GetCustomViewString(kReleaseTypeCaptions[type - 1]);
        break;
      }
      case qfkObscure: {
        id = integer;
        if (integer == 0)
          caption = texts.GetCustomViewString(91);
        for (int i = 0; i < 10; ++i)
          if (kObscureValues[i] == integer)
            caption = texts.GetObscureString(i + 2);
        break;
      }
      case qfkQuality:
        id = integer;
        break;
      default:
        break;
      }
      break;
    }
    const QString key = (code == 1 || code == 7 || code == 49) ? QString::number(id) : caption.toUpper();
    if (caption.isEmpty() || seen.contains(key))
      continue;
    seen.insert(key);
    AddNode(caption, icon, hasChildren, id, &Node, quint8(code), icon);
  }
  if (TLumoraSession::GetSession()->UseXPSorting() && !dates)
    FModel->SortChildren(Node, lessForLists);
}

// ============================================================================ folders by drive

void TCustomBrowserViewFrame::fillDrives(TItem &Node, quint8 Code)
{
  QStringList mounts;
  if (TCustomBrowserViewHelper::DatabaseType() == 2) {
    // The server's word-sort collations order "Folder-2" among the folders below "Folder", so the
    // stretches of its path index are no guide: its folders are read whole.
    const TSqlCondition sql =
      distinctFoldersSql(connectionOf(FServices.Collection), TSqlCondition(QStringLiteral("tblDetail.path <> ''")), FFilter, false);
    TAdoDataSet rows(connectionOf(FServices.Collection));
    rows.Open(sql.Text(), sql.Values());
    // Paths of one mount point need not be neighbours in path order ("/home", "/mnt/usb", "/srv").
    QString lastFolder;
    for (; !rows.Eof(); rows.Next()) {
      const QString path = rows.Field(0).toString();
      if (path.isEmpty() || (!lastFolder.isEmpty() && LumoraDrives::IsPathAtOrBelow(path, lastFolder)))
        continue;
      const QString mount = LumoraDrives::MountPointOf(path);
      lastFolder = path;
      if (!mount.isEmpty() && !mounts.contains(mount))
        mounts << mount;
    }
  } else {
    mounts = TMountPointSeeker(connectionOf(FServices.Collection), FFilter).Find();
  }
  for (const QString &mount : mounts) {
    const int icon = TCustomBrowserViewHelper::GetDriveImageIndex(mount);
    const QString caption = QStringLiteral("%1 (%2)").arg(TCustomBrowserViewHelper::GetVolumeLabel(mount), mount).trimmed();
    AddNode(caption, icon, Code == 2, -1, &Node, Code, icon);
  }
}

QString TCustomBrowserViewFrame::GetFolderPath(const TItem *Node) const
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

void TCustomBrowserViewFrame::fillSubfolders(TItem &Node)
{
  const QString folder = GetFolderPath(&Node);
  if (folder.isEmpty())
    return;
  const TSqlCondition sql = distinctFoldersSql(connectionOf(FServices.Collection), TCustomBrowserViewHelper::BuildFolderFilter(folder), FFilter, true);
  // A folder below another drive of the branch belongs to that drive.
  QStringList otherMounts;
  if (const TItem *root = Node.Root())
    for (const auto &drive : root->Children) {
      const QString mount = TCustomBrowserViewHelper::ExtractParenthesisText(drive->Data.Caption);
      if (mount != folder && LumoraDrives::IsPathAtOrBelow(mount, folder))
        otherMounts << mount;
    }
  QSet<QString> added;
  TAdoDataSet rows(connectionOf(FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    // Stored folders never end in "/"; a row that does is passed over, not taken for the end.
    const QString path = rows.Field(0).toString();
    if (path == folder || path.endsWith(QLatin1Char('/')) || !LumoraDrives::IsPathAtOrBelow(path, folder))
      continue;
    if (std::any_of(otherMounts.begin(), otherMounts.end(), [&](const QString &Mount) { return LumoraDrives::IsPathAtOrBelow(path, Mount); }))
      continue;
    const QString rest = path.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1);
    const QString name = rest.section(QLatin1Char('/'), 0, 0);
    if (name.isEmpty() || added.contains(name))
      continue;
    added.insert(name);
    AddNode(name, 152, true, -1, &Node, 2, 88);
  }
  FModel->SortChildren(Node, lessForLists);
}

// ============================================================================ categories, dates, history

void TCustomBrowserViewFrame::fillCategories(TItem &Node)
{
  TAdoDataSet rows(connectionOf(FServices.Collection));
  rows.Open(QStringLiteral("SELECT category_name, category_icon, category_id FROM tblCategories WHERE category_parent_id = ? "
                           "ORDER BY category_name"),
            {Node.Level() == 0 ? -1 : Node.Data.Id});
  for (; !rows.Eof(); rows.Next()) {
    const int icon = rows.Field(1).toInt();
    AddNode(rows.Field(0).toString(), icon, true, rows.Field(2).toInt(), &Node, 58, icon);
  }
}

void TCustomBrowserViewFrame::fillDateAddedLevel(TItem &Node, quint8 Code)
{
  // The parts of the DOS date in the high word: year (7 bits from 1980), month (4), day (5).
  const QString stamp = QStringLiteral("tblDetail.file_timestamp");
  const QString year = QStringLiteral("(%1 + 1980)").arg(intDiv(stamp, 1 << 25));
  const QString month = QStringLiteral("(%1 % 16)").arg(intDiv(stamp, 1 << 21));
  const QString day = QStringLiteral("(%1 % 32)").arg(intDiv(stamp, 1 << 16));
  const bool file = TCustomBrowserViewHelper::DatabaseType() == 1;
  // The file database with the whole collection in view steps through the date index from year
  // to year (a few dozen look-ups instead of every track).
  if (Code == 66 && file && FFilter.IsEmpty() && everyTrackInALibrary(connectionOf(FServices.Collection))) {
    TAdoDataSet years(connectionOf(FServices.Collection));
    years.Open(QStringLiteral("WITH RECURSIVE mlYears(y) AS (SELECT (SELECT MIN(tblDetail.file_timestamp) FROM tblDetail WHERE "
                              "tblDetail.file_timestamp > 0) / %1 UNION ALL SELECT (SELECT MIN(tblDetail.file_timestamp) FROM tblDetail "
                              "WHERE tblDetail.file_timestamp >= (mlYears.y + 1) * %1) / %1 FROM mlYears WHERE mlYears.y IS NOT NULL) "
                              "SELECT y + 1980 FROM mlYears WHERE y IS NOT NULL")
                 .arg(1 << 25));
    addDateAddedNodes(Node, Code, years);
    return;
  }
  // The range of a year or a month is read from the date index; "after 0" alone is not (the unary
  // plus: through the index the file database would read every track in date order).
  TSqlCondition where(QStringLiteral("(%1%2 > 0)").arg(file ? QStringLiteral("+") : QString(), stamp));
  QString part = year;
  if (Code == 67) {
    where += TSqlCondition(QStringLiteral(" AND ")) + TCustomBrowserViewHelper::BuildFileYearFilter(Node.Data.Id);
    part = month;
  } else if (Code == 68 && Node.Parent) {
    where += TSqlCondition(QStringLiteral(" AND ")) + TCustomBrowserViewHelper::BuildFileMonthFilter(Node.Parent->Data.Id, Node.Data.Id);
    part = day;
  }
  if (!FFilter.IsEmpty())
    where += QStringLiteral(" AND ") + FFilter.Parenthesized();
  const TSqlCondition sql = QStringLiteral("SELECT DISTINCT %1 %2 WHERE ").arg(part, fromClause(where.Text())) + where +
                            QStringLiteral(" ORDER BY 1");
  TAdoDataSet rows(connectionOf(FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  addDateAddedNodes(Node, Code, rows);
}

void TCustomBrowserViewFrame::addDateAddedNodes(TItem &Node, quint8 Code, TAdoDataSet &Rows)
{
  QSet<int> seen;
  for (; !Rows.Eof(); Rows.Next()) {
    const int value = qRound(Rows.Field(0).toDouble());
    if (value <= 0 || seen.contains(value))
      continue;
    seen.insert(value);
    const QString caption = Code == 66 ? QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')) : Code == 67 ? monthName(value) : QString::number(value);
    AddNode(caption, 128, Code != 68, value, &Node, Code, 128);
  }
}

void TCustomBrowserViewFrame::fillPlayHistoryLevel(TItem &Node, quint8 Code)
{
  using H = TCustomBrowserViewHelper;
  const QString played = QStringLiteral("tblHistory.PlayedDate");
  TSqlCondition sql;
  if (Code == 115)
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblHistory WHERE %2 IS NOT NULL ORDER BY 1").arg(H::DatePart("YEAR", played), played);
  else if (Code == 116)
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblHistory WHERE ").arg(H::DatePart("MONTH", played)) +
          H::BuildHistoryYearFilter(Node.Data.Id) + QStringLiteral(" ORDER BY 1");
  else if (Node.Parent)
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblHistory WHERE ").arg(H::DatePart("DAY", played)) +
          H::BuildHistoryMonthFilter(Node.Parent->Data.Id, Node.Data.Id) + QStringLiteral(" ORDER BY 1");
  TAdoDataSet rows(connectionOf(FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    const int value = rows.Field(0).toInt();
    AddNode(Code == 116 ? monthName(value) : QString::number(value), 264, Code != 117, value, &Node, Code, 264);
  }
}

void TCustomBrowserViewFrame::fillDuplicateFinders(TItem &Node)
{
  for (int kind = 0; kind < 5; ++kind)
    AddNode(cvText(37 + kind), 134, false, kind, &Node, 94, 134);
}

void TCustomBrowserViewFrame::fillMissingInformationNodes(TItem &Node)
{
  for (const auto &[code, caption, icon] : kMissingNodes)
    AddNode(cvText(caption), icon, false, -1, &Node, code, icon);
}

// ============================================================================ artist relations

void TCustomBrowserViewFrame::fillArtistRelationLevel(TItem &Node, quint8 Code)
{
  using H = TCustomBrowserViewHelper;
  const QString name = TLumoraSession::GetSession()->UseSortOrder() ? QStringLiteral("tblArtists.ArtistSortorder")
                                                                    : QStringLiteral("tblArtists.ArtistName");
  // Artists count when a track of theirs passes the filter panel.
  TSqlCondition withTracks;
  if (!FFilter.IsEmpty())
    withTracks = QStringLiteral(" AND tblArtists.Artist_ID IN (SELECT tblArtist_x_Detail.Artist_ID %1 WHERE ")
                   .arg(fromClause(QStringLiteral("tblArtist_x_Detail ") + FFilter.Text())) +
                 FFilter + QStringLiteral(")");
  TSqlCondition sql;
  int icon = 131;
  switch (Code) {
  case 109:
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblArtists INNER JOIN tblArtistRelations ON tblArtists.Artist_ID = "
                         "tblArtistRelations.Artist_ID WHERE %2 <> ''")
            .arg(H::FirstLetter(name), name) +
          withTracks + QStringLiteral(" ORDER BY 1");
    break;
  case 111:
    sql = QStringLiteral("SELECT DISTINCT %1, tblArtists.Artist_ID FROM tblArtists INNER JOIN tblArtistRelations ON "
                         "tblArtists.Artist_ID = tblArtistRelations.Artist_ID WHERE UPPER(%2) = ?")
            .arg(name, H::FirstLetter(name)) +
          TSqlCondition(QString(), {Node.Data.Caption.toUpper()}) + withTracks + QStringLiteral(" ORDER BY 1");
    break;
  case 112:
    icon = 268;
    sql = TSqlCondition(QStringLiteral("SELECT DISTINCT RelationType FROM tblArtistRelations WHERE Artist_ID = ? ORDER BY 1"), {Node.Data.Id});
    break;
  case 110:
    if (!Node.Parent)
      return;
    sql = QStringLiteral("SELECT DISTINCT %1, tblArtists.Artist_ID FROM tblArtistRelations INNER JOIN tblArtists ON "
                         "tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID WHERE tblArtistRelations.Artist_ID = ? AND "
                         "tblArtistRelations.RelationType = ?")
            .arg(name) +
          TSqlCondition(QString(), {Node.Parent->Data.Id, Node.Data.Id}) + withTracks + QStringLiteral(" ORDER BY 1");
    break;
  case 113: {
    icon = 184;
    TSqlCondition where(QStringLiteral("tblArtist_x_Detail.Artist_ID=?"), {Node.Data.Id});
    if (!FFilter.IsEmpty())
      where += QStringLiteral(" AND ") + FFilter.Parenthesized();
    const QString album = TLumoraSession::GetSession()->UseSortOrder() ? QStringLiteral("tblAlbums.AlbumSortorder")
                                                                       : QStringLiteral("tblAlbums.AlbumName");
    sql = QStringLiteral("SELECT DISTINCT %1, tblAlbums.Album_ID %2 WHERE ")
            .arg(album, fromClause(QStringLiteral("tblArtist_x_Detail, tblAlbums ") + where.Text())) +
          where + QStringLiteral(" ORDER BY 1");
    break;
  }
  default:
    return;
  }
  static const int kRelationCaptions[][2] = {{1, 76}, {2, 77}, {3, 78}, {4, 79}, {5, 80}, {6, 81}, {7, 82}, {99, 83}};
  QSet<QString> seen;
  TAdoDataSet rows(connectionOf(FServices.Collection));
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    QString caption = rows.Field(0).toString();
    int id = -1;
    if (Code == 109) {
      caption = caption.toUpper();
      if (caption.isEmpty() || seen.contains(caption))
        continue;
      seen.insert(caption);
    } else if (Code == 112) {
      id = rows.Field(0).toInt();
      caption.clear();
      for (const auto &pair : kRelationCaptions)
        if (pair[0] == id)
          caption = cvText(pair[1]);
    } else {
      id = rows.Field(1).toInt();
      if (Code != 113)
        caption = L2Global()->EmptyToUnknownArtist(caption);
    }
    AddNode(caption, icon, true, id, &Node, Code, icon);
  }
}

// ============================================================================ genres without a category

namespace {
const QString kGenresWithoutCategory = QStringLiteral(
  "SELECT tblGenres.GenreName, tblGenres.Genre_ID FROM (tblGenres LEFT JOIN tblGenreStyles ON tblGenreStyles.genre_style_id = "
  "tblGenres.genre_style_id) LEFT JOIN tblGenreStyles AS tblGenreCategories ON tblGenreCategories.genre_style_id = "
  "tblGenreStyles.genre_style_parent_id WHERE tblGenres.GenreName <> '' AND tblGenreCategories.genre_style_name IS NULL "
  "ORDER BY tblGenres.GenreName");
} // namespace

void TCustomBrowserViewFrame::addGenresWithoutCategoryNode(TItem &Root)
{
  TAdoDataSet rows(connectionOf(FServices.Collection));
  rows.Open(kGenresWithoutCategory);
  if (!rows.Eof())
    AddNode(cvText(101), 29, true, 0, &Root, 118, 29);
}

void TCustomBrowserViewFrame::fillGenresWithoutCategory(TItem &Node)
{
  TAdoDataSet rows(connectionOf(FServices.Collection));
  rows.Open(kGenresWithoutCategory);
  for (; !rows.Eof(); rows.Next())
    AddNode(rows.Field(0).toString(), 29, false, rows.Field(1).toInt(), &Node, 119, 29);
}

// ============================================================================ the disk

void TCustomBrowserViewFrame::BuildDriveList()
{
  FDriveList.clear();
  for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady())
      continue;
    const QString device = QString::fromLocal8Bit(storage.device());
    const QString root = storage.rootPath();
    // Real file systems: a block device or a network share; the kernel's own are left out.
    const bool network = LumoraDrives::DriveKindOf(root) == LumoraDrives::TDriveKind::Network;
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

void TCustomBrowserViewFrame::fillFileSystemRoots(TItem &Node)
{
  const TResourceDataModule *resources = ResourceDataModule();
  const auto add = [&](const QString &Caption, int Icon, const QString &Path) {
    if (Path.isEmpty())
      return;
    TItem *item = AddNode(Caption, Icon, true, -1, &Node, 114, Icon);
    item->Data.Id = -1;
    FDiskRoots.insert(item, Path);
  };
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  add(QDir(desktop).dirName(), resources && resources->DesktopImage >= 0 ? resources->DesktopImage : 147, desktop);
  add(QDir(documents).dirName(), resources && resources->DocumentsImage >= 0 ? resources->DocumentsImage : 147, documents);
  for (const TDriveIconItem &drive : FDriveList)
    add(drive.Caption, drive.IconIndex, drive.Root);
  // Each line of the extra paths is an absolute folder; its caption is the path itself.
  for (const QString &line : L2Global()->Settings().GetFBExtraPaths().split(QRegularExpression(QStringLiteral("[\r\n;]+")), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(line.trimmed()))
      add(line.trimmed(), 147, QDir::cleanPath(line.trimmed()));
}

QString TCustomBrowserViewFrame::GetFileSystemPath(const TItem *Node) const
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

void TCustomBrowserViewFrame::fillFileSystemFolders(TItem &Node)
{
  const QString path = GetFileSystemPath(&Node);
  if (path.isEmpty())
    return;
  for (const QString &name : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    AddNode(name, 152, true, -1, &Node, 114, 88);
  FModel->SortChildren(Node, lessForLists);
}
