// Libraries, volumes and their root paths: which volume a file belongs to, and the removal of
// libraries and volumes with everything stored below them.

#include "database/collection/CollectionVolumesUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/FolderSql.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"
#include "platform/Paths.h"
#include "platform/drives/Drives.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace ManagementSql;

namespace {

// Brings a folder into the spelling that root and track paths are stored in. Comparing and storing
// both go through it, so that two spellings of one folder do not count as two.
QString StoredRoot(const QString &Path)
{
  const QString root = FolderSql::StoredFolder(Path);
  // An empty result becomes a null string; callers test isEmpty(), which holds for both.
  return root.isEmpty() ? QString() : root;
}

// Missing stands for two cases alike: the query gave no row, or the column is NULL. Callers choose
// 0 or -1 for it, so check each method's "not found" value before comparing.
int IntOr(const QVariant &Value, int Missing) { return Value.isValid() && !Value.isNull() ? Value.toInt() : Missing; }

// No row and NULL both give a null string, so a caller cannot tell a missing record from one
// without a name.
QString TextOr(const QVariant &Value) { return Value.isValid() && !Value.isNull() ? Value.toString() : QString(); }

// The folder of a file as it is stored ("" for a file in "/" becomes "/").
QString FolderOfFile(const QString &FileName)
{
  const QString folder = SplitFileName(FileName).first;
  return folder.isEmpty() ? QStringLiteral("/") : folder;
}

} // namespace

// ---------------------------------------------------------------------------------- libraries

void TCollectionVolumes::GetLibraryNames(QStringList &Lines)
{
  // Names are appended to whatever Lines holds already, in the order the database returns them.
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT LibraryName FROM tblLibraries"));
  for (; !data.Eof(); data.Next())
    Lines << data.Field(0).toString();
}

QString TCollectionVolumes::GetLibraryName(int LibraryId)
{
  return TextOr(DBEConnection().ExecuteScalar(QStringLiteral("SELECT LibraryName FROM tblLibraries WHERE library_id=?"),
                                              {LibraryId}));
}

// An unknown name gives 0 here, not the -1 of FindFileLibrary.
int TCollectionVolumes::GetLibraryIdByName(const QString &LibraryName)
{
  return IntOr(DBEConnection().ExecuteScalar(QStringLiteral("SELECT library_id FROM tblLibraries WHERE LibraryName=?"),
                                             {LibraryName}),
               0);
}

// Finds a library by name only among those with LibraryType 0; a library of another type with this
// name gives -1, though GetLibraryIdByName would return its id.
int TCollectionVolumes::FindFileLibrary(const QString &LibraryName)
{
  if (LibraryName.isEmpty())
    return -1;
  return IntOr(
      DBEConnection().ExecuteScalar(QStringLiteral("SELECT tblLibraries.Library_ID FROM tblLibraries WHERE "
                                                   "(tblLibraries.LibraryName=?) AND (tblLibraries.LibraryType=0)"),
                                    {LibraryName}),
      -1);
}

// The lowest library id, or -1 when the table is empty; GetDefaultVolumeId takes -1 as the sign to
// create a library. AdaptSelectTop fits the TOP 1 form to the database type in use.
int TCollectionVolumes::GetFirstLibraryId()
{
  return IntOr(
      DBEConnection().ExecuteScalar(AdaptSelectTop(
          FDatabaseType,
          QStringLiteral("SELECT TOP 1 tblLibraries.Library_ID FROM tblLibraries ORDER BY tblLibraries.Library_ID"))),
      -1);
}

// A missing library gives 0 just as an unset icon does; GetVolumeIconIndex raises for a missing
// volume instead.
int TCollectionVolumes::GetLibraryIconIndex(int LibraryId)
{
  return IntOr(DBEConnection().ExecuteScalar(QStringLiteral("SELECT IconIndex FROM tblLibraries WHERE library_id=?"),
                                             {LibraryId}),
               0);
}

void TCollectionVolumes::SetLibraryIconIndex(int LibraryId, int IconIndex)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblLibraries SET IconIndex=? WHERE library_id=?"),
                          {IconIndex, LibraryId});
}

// With Clear false the names are added to the list, so the volumes of several libraries can be
// gathered by repeated calls.
void TCollectionVolumes::GetLibraryVolumeNames(int LibraryId, QStringList &Lines, bool Clear)
{
  if (Clear)
    Lines.clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE library_id=?"), {LibraryId});
  for (; !data.Eof(); data.Next())
    Lines << data.Field(0).toString();
}

// The inner join makes a volume whose library row is gone count as missing (-1). GetAddVolumeId
// relies on this to check that a volume can still be used.
int TCollectionVolumes::GetLibraryIdOfVolume(int VolumeId)
{
  return IntOr(DBEConnection().ExecuteScalar(
                   QStringLiteral("SELECT tblLibraries.Library_ID FROM tblLibraries INNER JOIN tblVolumes ON "
                                  "tblLibraries.Library_ID = tblVolumes.Library_ID WHERE (tblVolumes.Volume_ID=?)"),
                   {VolumeId}),
               -1);
}

// True means the caller must stop, and the user has then been told if the message hook is set.
// Without an IsJobRunning hook nothing is refused.
bool TCollectionVolumes::RefuseWhileJobsRun()
{
  if (!VolumeHooks.IsJobRunning || !VolumeHooks.IsJobRunning())
    return false;
  if (VolumeHooks.ShowJobRunningMessage)
    VolumeHooks.ShowJobRunningMessage();
  return true;
}

bool TCollectionVolumes::DeleteLibrary(int LibraryId)
{
  if (RefuseWhileJobsRun())
    return false;
  // The ids are collected first and the data set is closed at the end of the block, so no reader
  // is open on tblVolumes while DeleteVolume removes rows from it.
  QList<int> volumes;
  {
    TAdoDataSet data(DBEConnection());
    data.Open(QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE (tblVolumes.Library_ID=?)"), {LibraryId});
    for (; !data.Eof(); data.Next())
      volumes << data.Field(0).toInt();
  }
  // False holds back the artist totals for each volume; they are worked out once, after the
  // library row is gone.
  for (const int volume : volumes)
    DeleteVolume(volume, false);
  DBEConnection().Execute(QStringLiteral("DELETE FROM tblLibraries WHERE (tblLibraries.Library_ID=?)"), {LibraryId});
  if (VolumeHooks.UpdateAllArtistTotals)
    VolumeHooks.UpdateAllArtistTotals();
  // DeleteVolume sets this too, but a library without volumes never gets there.
  FLibrariesChanged = true;
  return true;
}

// Reads the flag and resets it in one step: a second call returns false until something changes
// again, so the answer reaches one caller only.
bool TCollectionVolumes::TakeLibrariesChanged() { return std::exchange(FLibrariesChanged, false); }

// ---------------------------------------------------------------------------------- volumes

QString TCollectionVolumes::GetVolumeName(int VolumeId)
{
  return TextOr(
      DBEConnection().ExecuteScalar(QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE volume_id=?"), {VolumeId}));
}

// Also empty when the volume exists but belongs to another library.
QString TCollectionVolumes::GetVolumeNameInLibrary(int LibraryId, int VolumeId)
{
  return TextOr(DBEConnection().ExecuteScalar(
      QStringLiteral(
          "SELECT tblVolumes.VolumeName FROM tblVolumes WHERE (tblVolumes.Library_ID=?) AND (tblVolumes.Volume_ID=?)"),
      {LibraryId, VolumeId}));
}

// Two different failures: -1 when no library is given, 0 when the library has no volume of that
// name. Callers must be ready for both.
int TCollectionVolumes::GetVolumeIdByName(int LibraryId, const QString &VolumeName)
{
  if (LibraryId == -1)
    return -1;
  return IntOr(DBEConnection().ExecuteScalar(
                   QStringLiteral("SELECT volume_id FROM tblVolumes WHERE library_id=? AND VolumeName=?"),
                   {LibraryId, VolumeName}),
               0);
}

bool TCollectionVolumes::VolumeExists(int VolumeId)
{
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT volume_id FROM tblVolumes WHERE volume_id = ?"), {VolumeId})
      .isValid();
}

// An invalid variant means there is no such row and raises; a row whose icon is NULL is valid and
// gives 0.
int TCollectionVolumes::GetVolumeIconIndex(int VolumeId)
{
  const QVariant icon =
      DBEConnection().ExecuteScalar(QStringLiteral("SELECT IconIndex FROM tblVolumes WHERE volume_id=?"), {VolumeId});
  if (!icon.isValid())
    throw EAdoError(QStringLiteral("Volume %1 does not exist").arg(VolumeId));
  return icon.toInt();
}

void TCollectionVolumes::GetVolumeOfTrack(int DetailId, int &VolumeId, QString &VolumeName)
{
  // Set before the query, so that a track without a volume leaves -1 and an empty name rather than
  // the caller's old values.
  VolumeId = -1;
  VolumeName.clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT tblVolumes.VolumeName, tblVolumes.Volume_ID FROM tblVolumes INNER JOIN tblDetail ON "
                           "tblVolumes.Volume_ID = tblDetail.Volume_ID WHERE tblDetail.Detail_ID=?"),
            {DetailId});
  if (data.Eof())
    return;
  VolumeName = data.Field(0).toString();
  VolumeId = data.Field(1).toInt();
}

QHash<int, std::pair<int, QString>> TCollectionVolumes::GetVolumesOfTracks(const QList<int> &DetailIds)
{
  QHash<int, std::pair<int, QString>> volumes;
  // Keeps each IN list bounded: 1200 ids run as three queries of 500, 500 and 200. An empty list
  // runs none.
  constexpr qsizetype kChunk = 500;
  for (qsizetype start = 0; start < DetailIds.size(); start += kChunk) {
    // The ids are integers: spliced as numbers, never as text.
    QStringList ids;
    // The smaller bound ends the last chunk at the end of the list.
    for (qsizetype i = start; i < std::min(DetailIds.size(), start + kChunk); ++i)
      ids << QString::number(DetailIds.at(i));
    TAdoDataSet data(DBEConnection());
    data.Open(QStringLiteral(
                  "SELECT tblDetail.Detail_ID, tblVolumes.Volume_ID, tblVolumes.VolumeName FROM tblVolumes INNER JOIN "
                  "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID WHERE tblDetail.Detail_ID IN (%1)")
                  .arg(ids.join(QLatin1Char(','))));
    for (; !data.Eof(); data.Next())
      volumes.insert(data.Field(0).toInt(), {data.Field(1).toInt(), data.Field(2).toString()});
  }
  return volumes;
}

// Goes by the tracks stored directly in the folder, not by root paths: subfolders do not count,
// and a folder without tracks gives -1. FindRootOfFolder answers by root path.
int TCollectionVolumes::GetVolumeIdOfFolder(const QString &Folder)
{
  return IntOr(DBEConnection().ExecuteScalar(
                   QStringLiteral("SELECT DISTINCT tblDetail.Volume_ID FROM tblDetail WHERE (tblDetail.path=?)"),
                   {StoredRoot(Folder)}),
               -1);
}

int TCollectionVolumes::AddVolume(int LibraryId, const QString &VolumeName, int IconIndex)
{
  const QDateTime now = QDateTime::currentDateTime();
  // Date and time are stored as plain integers whose decimal digits are year, month, day and hour,
  // minute, second, so they sort in time order. 14:05:09 becomes 140000 + 500 + 9 = 140509, and
  // 00:05:09 becomes 509, without leading zeros.
  const int date = now.date().year() * 10000 + now.date().month() * 100 + now.date().day();
  const int time = now.time().hour() * 10000 + now.time().minute() * 100 + now.time().second();
  const qint64 id = DBEConnection().InsertAndGetKey(
      QStringLiteral(
          "INSERT INTO tblVolumes (library_id, VolumeName, IconIndex, CreateDate, CreateTime) VALUES (?, ?, ?, ?, ?)"),
      {LibraryId, VolumeName, IconIndex, date, time}, QStringLiteral("tblVolumes"));
  // Callers get -1 when the insert yields no usable key.
  return id > 0 ? static_cast<int>(id) : -1;
}

// Only the library reference changes. Tracks and root paths refer to the volume id, so they follow
// without being touched.
void TCollectionVolumes::MoveVolumeToLibrary(int VolumeId, int LibraryId)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblVolumes SET Library_ID = ? WHERE Volume_ID = ?"),
                          {LibraryId, VolumeId});
}

bool TCollectionVolumes::DeleteVolume(int VolumeId, bool RefreshArtists)
{
  if (RefuseWhileJobsRun())
    return false;
  // Clears the busy flag in its destructor, so the flag also goes down when one of the statements
  // below throws.
  struct TBusy
  {
    // A reference to the hook, not a copy: the hook has to stay in place until the guard is gone.
    const std::function<void(bool)> &Set;
    explicit TBusy(const std::function<void(bool)> &S) : Set(S)
    {
      if (Set)
        Set(true);
    }
    ~TBusy()
    {
      if (Set)
        Set(false);
    }
  } busy(VolumeHooks.SetBusy);
  // Tracks go in steps, so that no single statement (with its cascades into comments, lyrics,
  // history and playlist entries) grows with the size of the volume.
  const int max =
      IntOr(DBEConnection().ExecuteScalar(
                QStringLiteral("SELECT Max(Detail_ID) FROM tblDetail WHERE (tblDetail.volume_id=?)"), {VolumeId}),
            -1);
  // Each pass removes the volume's tracks up to bound. With a highest id of 12000 the bounds are
  // 5000, 10000 and 15000; with exactly 5000 one pass is enough. A volume without tracks has max
  // -1 and skips the loop. The steps follow the ids, not the number of tracks, so a small volume
  // with high ids still takes many passes.
  for (int bound = 5000; max > 0 && bound - 5000 < max; bound += 5000)
    DBEConnection().Execute(
        QStringLiteral("DELETE FROM tblDetail WHERE (tblDetail.volume_id=?) AND tblDetail.Detail_ID <= ?"),
        {VolumeId, bound});
  // The volume row goes last, when its tracks are already gone in small steps; otherwise this one
  // statement would have to deal with them all.
  DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumes WHERE (tblVolumes.volume_id=?)"), {VolumeId});
  FLibrariesChanged = true;
  // DeleteLibrary passes false and refreshes the totals itself.
  if (RefreshArtists && VolumeHooks.UpdateAllArtistTotals)
    VolumeHooks.UpdateAllArtistTotals();
  return true;
}

int TCollectionVolumes::GetDefaultVolumeId()
{
  // The volume with the lowest id is the default one, whatever its name or library.
  const QVariant first = DBEConnection().ExecuteScalar(AdaptSelectTop(
      FDatabaseType,
      QStringLiteral("SELECT TOP 1 tblVolumes.Volume_ID FROM tblVolumes ORDER BY tblVolumes.Volume_ID")));
  if (first.isValid() && !first.isNull())
    return first.toInt();
  // An existing library is reused when it merely has no volume; a new one is made only if there is
  // none at all.
  int library = GetFirstLibraryId();
  if (library == -1) {
    DBEConnection().Execute(
        QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, ?, ?)"),
        {QStringLiteral("Default Library"), 0, 0});
    // Execute is not asked for the new key, so the id is read back; the table was empty, which
    // makes the new row the first.
    library = GetFirstLibraryId();
  }
  return AddVolume(library, QStringLiteral("Default Volume"), 0);
}

// The active volume's id is held outside the database and may outlive its row, so it is looked up
// before use. If it is unset or gone the default volume serves, which may insert rows.
int TCollectionVolumes::GetAddVolumeId()
{
  const int active = VolumeHooks.ActiveAddVolumeID ? VolumeHooks.ActiveAddVolumeID() : -1;
  if (active != -1 && GetLibraryIdOfVolume(active) != -1)
    return active;
  return GetDefaultVolumeId();
}

// ---------------------------------------------------------------------------------- root paths

void TCollectionVolumes::AddVolumePath(int VolumeId, const QString &Path)
{
  // Inserts without looking for a duplicate or an enclosing root; SetVolumePaths does that.
  DBEConnection().Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                          {VolumeId, StoredRoot(Path)});
}

void TCollectionVolumes::GetVolumePaths(QStringList &Lines, int VolumeId)
{
  Lines.clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ?"), {VolumeId});
  for (; !data.Eof(); data.Next())
    Lines << LumoraPaths::WithSlash(data.Field(0).toString());
}

void TCollectionVolumes::GetAllVolumePaths(TFileVolumeList &List)
{
  List.Clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT volume_id, path FROM tblVolumePaths"));
  for (; !data.Eof(); data.Next())
    List.Add(LumoraPaths::WithSlash(data.Field(1).toString()), data.Field(0).toInt(), true);
}

void TCollectionVolumes::SetVolumePaths(const QString &Paths, int VolumeId)
{
  // The stored paths are read in first because all rows of the volume are rewritten below. New
  // paths are therefore added to the old ones: leaving a path out of Paths does not remove it.
  QStringList folders, kept;
  {
    TAdoDataSet data(DBEConnection());
    data.Open(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ?"), {VolumeId});
    for (; !data.Eof(); data.Next())
      folders << StoredRoot(data.Field(0).toString());
  }
  // An added tree brings thousands of folders at once.
  QSet<QString> known(folders.cbegin(), folders.cend());
  // Splits at runs of CR and LF, so Windows line ends and blank lines leave no empty entries.
  for (const QString &line : Paths.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
    const QString folder = StoredRoot(line);
    if (!folder.isEmpty() && !known.contains(folder)) {
      known.insert(folder);
      folders << folder;
    }
  }
  // With "/m/Rock" stored and "/m" added, only "/m" is kept, as it covers the other.
  TVXAClassHelper::RemoveNestedFolders(folders, kept);
  // The delete and the inserts belong together: committing between them could leave the volume
  // without roots.
  TAdoTransaction transaction(DBEConnection());
  DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE volume_id = ?"), {VolumeId});
  // The file database takes the rows of an added tree's thousands of folders a hundred a
  // statement, each statement's rows in their order and so with the keys one at a time gives.
  constexpr qsizetype kRowsPerStatement = 100;
  // With 250 folders SQLite gets statements of 100, 100 and 50 rows; other engines get one row per
  // statement.
  const qsizetype step = DBEConnection().Engine() == TAdoEngine::SQLite ? kRowsPerStatement : 1;
  for (qsizetype from = 0; from < kept.size(); from += step) {
    const qsizetype rows = std::min(step, kept.size() - from);
    // The text starts with one pair of placeholders and gains a pair for each further row. The
    // values are added in the same loop, volume id then path, so that both stay in step.
    QString sql = QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)");
    QVariantList values;
    values.reserve(rows * 2);
    for (qsizetype i = 0; i < rows; ++i) {
      if (i > 0)
        sql += QStringLiteral(", (?, ?)");
      values << VolumeId << kept.at(from + i);
    }
    DBEConnection().Execute(sql, values);
  }
  transaction.Commit();
}

// A file belongs to the volume of the innermost root path that holds it; roots are compared by
// whole path components, so "/m/Rock" is no root of "/m/Rockabilly".
int TCollectionVolumes::FindRootOfFolder(const QString &Folder, QString &Root)
{
  // Folder and roots are both brought to the stored form, as a closing "/" on one side would upset
  // the comparison and the lengths.
  const QString folder = StoredRoot(Folder);
  int volume = -1;
  Root.clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT volume_id, path FROM tblVolumePaths"));
  for (; !data.Eof(); data.Next()) {
    const QString root = StoredRoot(data.Field(1).toString());
    // Roots that hold the same folder lie within each other, so the longest is the innermost. For
    // "/m/Rock/Live" the root "/m/Rock" beats "/m" in whichever order the rows come. If two
    // volumes share a root, the strict comparison keeps the first row read.
    if (!root.isEmpty() && FolderSql::IsAtOrBelow(folder, root) && root.size() > Root.size()) {
      Root = root;
      volume = data.Field(0).toInt();
    }
  }
  return volume;
}

int TCollectionVolumes::GetVolumeIdForFolder(const QString &Folder, bool &Unmatched)
{
  QString root;
  const int volume = FindRootOfFolder(Folder, root);
  // Unmatched tells the caller that the volume is a fallback and not found by path. The fallback
  // can create the default library and volume, so this call may write to the database.
  Unmatched = volume == -1;
  return Unmatched ? GetAddVolumeId() : volume;
}

bool TCollectionVolumes::IsFolderOnline(const QString &Folder)
{
  // Asks FindRootOfFolder directly, since GetVolumeIdForFolder could create a default volume
  // during a mere check.
  QString root;
  FindRootOfFolder(Folder, root);
  // Without a stored root the folder stands for itself: a folder that is gone keeps its rows.
  return LumoraDrives::IsRootAvailable(root.isEmpty() ? StoredRoot(Folder) : root);
}

int TCollectionVolumes::NewLibrary()
{
  const QString name = VolumeHooks.NewLibraryDialog ? VolumeHooks.NewLibraryDialog() : QString();
  if (name.isEmpty())
    return -1;
  // The dialog has inserted the row by now and hands back only its name, so the change is noted
  // here and the id is looked up by that name.
  FLibrariesChanged = true;
  return GetLibraryIdByName(name);
}

// IconIndex goes to the dialog by reference, so a value set there reaches the caller. Cancelling
// gives -1 and leaves the change flag alone.
int TCollectionVolumes::NewVolume(int LibraryId, int &IconIndex)
{
  const QString name = VolumeHooks.NewVolumeDialog ? VolumeHooks.NewVolumeDialog(LibraryId, IconIndex) : QString();
  if (name.isEmpty())
    return -1;
  FLibrariesChanged = true;
  return GetVolumeIdByName(LibraryId, name);
}

// Only the folder part decides; the file itself need not be stored yet. The fallback of
// GetVolumeIdForFolder applies here too.
int TCollectionVolumes::GetVolumeIdForFile(const QString &FileName, bool &Unmatched)
{
  return GetVolumeIdForFolder(FolderOfFile(FileName), Unmatched);
}

void TCollectionVolumes::SetVolumeOfFile(const QString &FileName, int VolumeId)
{
  const auto [folder, name] = SplitFileName(FileName);
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET volume_id = ? WHERE path=? AND filename=?"),
                          {VolumeId, folder, name});
}

// The track is found by its id, so this works whatever folder it is stored under now. The file
// name stays as it is.
void TCollectionVolumes::SetTrackFolderAndVolume(int DetailId, const QString &Folder, int VolumeId)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET path=?, volume_id=? WHERE detail_id = ?"),
                          {StoredRoot(Folder), VolumeId, DetailId});
}

// Condition is the caller's own SQL (built by the program, never from outside input).
void TCollectionVolumes::MoveTracksToFolder(const QString &Condition, const QString &Folder)
{
  // A failure is logged as a warning and goes no further, so the caller gets no sign that the
  // tracks were not moved.
  try {
    const QString folder = StoredRoot(Folder);
    bool unmatched = false;
    const int volume = GetVolumeIdForFolder(folder, unmatched);
    if (volume == -1)
      return;
    // Makes the target folder a root of the volume before any track points to it, so that later
    // lookups by folder find the same volume. If a root already covers the folder, the nested
    // entry drops out again. This is committed on its own, before the update below.
    SetVolumePaths(folder, volume);
    // Condition becomes part of the statement text. It must hold no "?" of its own, as only the
    // folder and the volume are bound.
    DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET path=?, volume_id=? WHERE %1").arg(Condition),
                            {folder, volume});
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("MoveTracksToFolder: ") + ExceptionMessage(e), llWarning);
  }
}

// The volume's root paths, and the folders of its tracks that lie under none of them (tracks
// added before the volume had roots), reduced to the outermost folders.
void TCollectionVolumes::GetVolumeFolders(int VolumeId, TFileVolumeList &List)
{
  List.Clear();
  QStringList roots, folders, kept;
  GetVolumePaths(roots, VolumeId);
  // GetVolumePaths returns the roots with a closing "/", which has to go before they are compared
  // with track folders.
  for (QString &root : roots)
    root = StoredRoot(root);
  folders = roots;
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE volume_id = ?"), {VolumeId});
  for (; !data.Eof(); data.Next()) {
    const QString path = StoredRoot(data.Field(0).toString());
    if (path.isEmpty() || folders.contains(path))
      continue;
    // Tests against the roots only, so track folders within each other are still collected and
    // reduced below. With root "/m" and track folders "/m/a", "/n" and "/n/b", the list holds
    // "/m", "/n" and "/n/b", and "/m" and "/n" remain.
    if (std::none_of(roots.cbegin(), roots.cend(), [&](const QString &r) { return FolderSql::IsAtOrBelow(path, r); }))
      folders << path;
  }
  TVXAClassHelper::RemoveNestedFolders(folders, kept);
  for (const QString &folder : kept)
    List.Add(folder, VolumeId, true);
}

void TCollectionVolumes::GetAutoSyncPaths(TFileVolumeList &List)
{
  List.Clear();
  for (const auto &[path, volume] : ReadAutoSyncPaths(DBEConnection()))
    List.Add(path, volume, true);
}

// Static and tied to the given connection, so it can be used without a data module. Paths come
// back exactly as stored.
QList<std::pair<QString, int>> TCollectionVolumes::ReadAutoSyncPaths(TAdoConnection &Connection)
{
  TAdoDataSet data(Connection);
  data.Open(QStringLiteral("SELECT path, volume_id FROM tblAutoSyncPaths"));
  QList<std::pair<QString, int>> paths;
  for (; !data.Eof(); data.Next())
    paths.append({data.Field(0).toString(), data.Field(1).toInt()});
  return paths;
}

// Replaces the whole table, for all volumes: Paths must be the complete list, and an empty one
// clears it. The transaction runs on the same connection as the statements.
void TCollectionVolumes::ReplaceAutoSyncPaths(TAdoConnection &Connection, const QList<std::pair<QString, int>> &Paths)
{
  TAdoTransaction transaction(Connection);
  Connection.Execute(QStringLiteral("DELETE FROM tblAutoSyncPaths"));
  for (const auto &[path, volume] : Paths)
    Connection.Execute(QStringLiteral("INSERT INTO tblAutoSyncPaths (path, volume_id) VALUES (?, ?)"), {path, volume});
  transaction.Commit();
}

// ---------------------------------------------------------------------------- window queries

namespace {

// Reads from the current row to the end and expects the text in column 0 and the id in column 1;
// the SELECT lists of its callers must keep that order.
TCollectionVolumes::TNamedIds NamedIds(TAdoDataSet &Data)
{
  TCollectionVolumes::TNamedIds rows;
  for (; !Data.Eof(); Data.Next())
    rows.append({Data.Field(0).toString(), Data.Field(1).toInt()});
  return rows;
}

} // namespace

void TCollectionVolumes::GetLibraryAndVolumeName(int VolumeId, QString &LibraryName, QString &VolumeName)
{
  TAdoDataSet data(DBEConnection());
  data.Open(
      QStringLiteral("SELECT tblLibraries.LibraryName, tblVolumes.VolumeName FROM tblLibraries INNER JOIN tblVolumes "
                     "ON tblLibraries.Library_ID = tblVolumes.Library_ID WHERE (tblVolumes.Volume_ID = ?)"),
      {VolumeId});
  // Both values are set on either path, so names left from an earlier call do not survive a
  // missing volume.
  LibraryName = data.Eof() ? QString() : data.Field(0).toString();
  VolumeName = data.Eof() ? QString() : data.Field(1).toString();
}

TCollectionVolumes::TNamedIds TCollectionVolumes::GetLibrariesByName()
{
  TAdoDataSet data(DBEConnection());
  // The id is part of the DISTINCT row, so two libraries of the same name both appear.
  data.Open(QStringLiteral("SELECT DISTINCT LibraryName, library_id FROM tblLibraries ORDER BY LibraryName"));
  return NamedIds(data);
}

TCollectionVolumes::TNamedIds TCollectionVolumes::GetVolumesOfLibraryByName(int LibraryId)
{
  TAdoDataSet data(DBEConnection());
  data.Open(
      QStringLiteral("SELECT DISTINCT VolumeName, volume_id FROM tblVolumes WHERE library_id = ? ORDER BY VolumeName"),
      {LibraryId});
  return NamedIds(data);
}

TCollectionVolumes::TNamedIds TCollectionVolumes::GetRootPathsWithVolumes()
{
  TAdoDataSet data(DBEConnection());
  // A path stored for two volumes gives two rows, one for each.
  data.Open(QStringLiteral("SELECT DISTINCT path, volume_id FROM tblVolumePaths ORDER BY path"));
  return NamedIds(data);
}

TCollectionVolumes::TNamedIds TCollectionVolumes::GetTrackFoldersBelow(const QString &Folder)
{
  TAdoDataSet data(DBEConnection());
  // Grouping gives one row per folder even if its tracks lie in several volumes: with volumes 7
  // and 3 the row shows 3. The condition and its values come from the paired FolderSql helpers, so
  // that placeholders and bound values match.
  data.Open(QStringLiteral("SELECT DISTINCT path, MIN(Volume_ID) FROM tblDetail WHERE ") +
                FolderSql::BelowFolderCondition() + QStringLiteral(" GROUP BY path ORDER BY path"),
            FolderSql::BelowFolderValues(Folder));
  return NamedIds(data);
}

int TCollectionVolumes::CountTracksBelowFolder(const QString &Folder)
{
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE ") + FolderSql::BelowFolderCondition(),
                     FolderSql::BelowFolderValues(Folder))
      .toInt();
}

// Pass Path without its closing "/": the second comparison adds it, so "/m/Rock" finds both
// "/m/Rock" and "/m/Rock/". Only the root path changes hands; tracks stored below it keep their
// volume id.
void TCollectionVolumes::MoveRootPathToVolume(const QString &Path, int VolumeId)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblVolumePaths SET volume_id = ? WHERE path = ? OR path = ?"),
                          {VolumeId, Path, Path + QLatin1Char('/')});
}

QList<std::pair<QString, int>> TCollectionVolumes::GetVolumeRootFolders(TAdoConnection &Connection)
{
  QList<std::pair<QString, int>> folders;
  TAdoDataSet data(Connection);
  data.Open(QStringLiteral("SELECT DISTINCT path, volume_id FROM tblVolumePaths ORDER BY path"));
  for (; !data.Eof(); data.Next())
    folders.append({data.Field(0).toString(), data.Field(1).toInt()});
  return folders;
}

// The same listing as the member of this name, but on the caller's connection instead of the
// collection's own.
QList<std::pair<QString, int>> TCollectionVolumes::GetTrackFoldersBelow(TAdoConnection &Connection,
                                                                        const QString &Folder)
{
  QList<std::pair<QString, int>> folders;
  TAdoDataSet data(Connection);
  data.Open(QStringLiteral("SELECT DISTINCT path, MIN(volume_id) FROM tblDetail WHERE %1 GROUP BY path ORDER BY path")
                .arg(FolderSql::BelowFolderCondition()),
            FolderSql::BelowFolderValues(Folder));
  for (; !data.Eof(); data.Next())
    folders.append({data.Field(0).toString(), data.Field(1).toInt()});
  return folders;
}

QList<TCollectionVolumes::TStoredTrackFile> TCollectionVolumes::GetTrackFilesBelow(TAdoConnection &Connection,
                                                                                   const QString &Folder)
{
  QList<TStoredTrackFile> files;
  TAdoDataSet data(Connection);
  data.Open(
      QStringLiteral("SELECT filename, file_timestamp, path, detail_id FROM tblDetail WHERE %1 ORDER BY path, filename")
          .arg(FolderSql::BelowFolderCondition()),
      FolderSql::BelowFolderValues(Folder));
  for (; !data.Eof(); data.Next())
    files.append({data.Field(0).toString(), data.Field(2).toString(), data.Field(1).toInt(), data.Field(3).toInt()});
  return files;
}
