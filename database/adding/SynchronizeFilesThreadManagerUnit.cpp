/*
 * Compares the stored rows of the chosen folders with the disk inside one transaction, then brings
 * artists, genres and albums up to date once that is committed. Execute runs the steps in a fixed
 * order over shared lists: the first fills FExisting, FMissing and FKnownNames, the third fills
 * FNew, the fourth takes moved files out of both FMissing and FNew, and the fifth may delete the
 * rows left in FMissing. The loops over files test Stopped, so a Terminate from another thread
 * takes effect between two items and leads to a rollback. Afterwards the starter reads the summary
 * and can turn FNew into an adding job, which then also announces what this run changed.
 */
#include "database/adding/SynchronizeFilesThreadManagerUnit.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/FolderSql.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/drives/Drives.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <utility>

using ManagementSql::ExceptionClassName;
using ManagementSql::ExceptionMessage;

namespace {

// File dates are packed DOS date-times: the year sits in the top bits, so they order as unsigned.
bool IsOlder(qint32 Stored, qint32 Current) { return static_cast<quint32>(Stored) < static_cast<quint32>(Current); }

QString NameOnly(const QString &FileName) { return ManagementSql::SplitFileName(FileName).second; }

} // namespace

// The two flags that re-read everything or delete rows are taken from the settings only for a
// start from the dialog; otherwise both keep their default of false, so a background start cannot
// remove rows.
TSynchronizeOptions TSynchronizeOptions::FromSettings(TRegLumora &Settings, bool FromDialog)
{
  TSynchronizeOptions options;
  if (FromDialog) {
    options.ForceSync = Settings.GetForceSync();
    options.RemoveUnavailable = Settings.GetRemoveUnavailableOnSync();
  }
  options.AudioMasks = Settings.GetAddFiletypeList();
  options.StartupLogging = Settings.GetLogStartup();
  return options;
}

TSynchronizeFilesManager::TSynchronizeFilesManager(const TFileVolumeList &Folders, TManagementDataModule &Module,
                                                   TSynchronizeOptions Options, QObject *Parent)
    : QThread(Parent), FModule(Module), FOptions(std::move(Options))
{
  // Progress carries this struct through a queued connection, which needs the type registered with
  // Qt. The static local makes that happen once, however many managers are built.
  static const int registered = qRegisterMetaType<TSynchronizeProgress>();
  Q_UNUSED(registered);
  FFolders.Assign(Folders);
  const QString folder = FOptions.LogFolder.isEmpty() ? LumoraPaths::UserDataFolder() : FOptions.LogFolder;
  FLogFile = QDir(folder).filePath(QStringLiteral("sync-log.txt"));
  FModule.ClearArtistQueue();
}

TSynchronizeFilesManager::~TSynchronizeFilesManager()
{
  // The worker uses the members of this object, so they may not go while it runs, and Qt aborts
  // the program when a running QThread is destroyed. Terminate makes the loops end early; wait
  // then blocks until the rollback is through.
  if (isRunning()) {
    Terminate();
    wait();
  }
  // Still set when no adding job took the changes over, either because none was asked for or
  // because nothing new was found. Without this call the views would keep showing the old rows.
  if (FChangesUnannounced)
    ChangeAnnouncements::TracksChanged();
}

void TSynchronizeFilesManager::Log(const QString &Text)
{
  FLog << QStringLiteral("[%1]%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                       Text);
}

void TSynchronizeFilesManager::Detail(const QString &Text)
{
  if (FOptions.StartupLogging)
    Log(Text);
}

void TSynchronizeFilesManager::SaveLog()
{
  // The file is rewritten whole from FLog each time, so a later save holds the lines of the
  // earlier ones too. A file that cannot be opened is passed over and does not disturb the run.
  if (!FOptions.StartupLogging)
    return;
  QFile file(FLogFile);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    file.write(FLog.join(QLatin1Char('\n')).toUtf8() + '\n');
}

void TSynchronizeFilesManager::ReportProgress()
{
  // Only the worker may wait here. When Execute was called directly on the owning thread, waiting
  // would block the very thread that has to lift the pause.
  if (QThread::currentThread() != thread())
    FPause.WaitWhilePaused();
  // A report per file would queue a hundred thousand of them for the window: each step and phase,
  // the end of each, and in between a few a second are shown.
  const bool turn = FProgress.Step != FReported.Step || FProgress.Phase != FReported.Phase ||
                    FProgress.Position >= FProgress.MaxPosition;
  // In between, 40 ms must have passed, which gives at most about 25 reports a second. For
  // example, 500 of 1000 coming 10 ms after the last report is dropped, while 1000 of 1000 is sent
  // at once because the position has reached its maximum.
  if (!turn && FReportedAt.isValid() && FReportedAt.elapsed() < 40)
    return;
  FReported = FProgress;
  FReportedAt.start();
  emit Progress(FProgress);
}

void TSynchronizeFilesManager::Step(int Number, int Phase, const QString &Title)
{
  // Step is 0 only before the first step of a run. From then on the log of the step just ended is
  // written before the next one begins, so the file shows how far a run came even if it breaks
  // off.
  if (FProgress.Step != 0) {
    Log(QString());
    SaveLog();
  }
  FProgress.Step = Number;
  // Steps passed with phase 0 have no phase of their own and go on showing the one before.
  if (Phase != 0)
    FProgress.Phase = Phase;
  // The maximum of the last step must not stay while the new one is still counting its work. With
  // 0 of 0 the position counts as having reached the end, so ReportProgress sends this report
  // without regard to the 40 ms.
  FProgress.Position = 0;
  FProgress.MaxPosition = 0;
  Log(Title);
  ReportProgress();
}

bool TSynchronizeFilesManager::AskInStarterThread(const QString &Text)
{
  // Starts as No, so that rows are kept unless the user clearly agreed.
  int answer = mrNo;
  const auto ask = [&] { answer = MessageDlg(Text, mtConfirmation, mbYes | mbNo, mrNo); };
  // A blocking queued call to the thread it is made from would wait for itself for ever, so on the
  // owning thread the question is asked directly. From the worker the call blocks until the answer
  // is there, which is also why the lambda may hold references to the locals of this method.
  if (QThread::currentThread() == thread())
    ask();
  else
    QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
  return answer == mrYes;
}

void TSynchronizeFilesManager::Execute()
{
  // The rows reread inside the transaction and the albums regrouped after it reach the views
  // once, at the end of the run.
  TChangeBatch announced;
  FChangesUnannounced = false;
  // A Terminate that came before the run is kept, as FTerminated is not reset here. The loop below
  // then runs no step and the empty transaction is rolled back.
  FTerminated = FTerminated || isInterruptionRequested();
  FSummary = TSynchronizeSummary();
  FProgress = TSynchronizeProgress();
  FChanged = false;
  FKnownNames.clear();
  FExisting.clear();
  FMissing.clear();
  FNew.clear();
  FAffected.clear();
  FResults.Clear();
  TAdoConnection *connection = nullptr;
  try {
    // The module works on the calling thread's connection: taking the same one puts the rows it
    // rewrites into this run's transaction.
    connection = &FModule.Connection();
    FConnection = connection;
    connection->BeginTrans();
    // The order is part of the logic. Finding new files needs the known names of step 1, matching
    // needs both the missing and the new list, and removal must come after matching, or the row of
    // a file that was only moved would be deleted together with its detail id.
    const struct
    {
      int Number;
      int Phase;
      const char *Title;
      void (TSynchronizeFilesManager::*Run)();
    } steps[] = {
        {1, TSynchronizeProgress::phFindStored, "Step 1 - Find all existing and removed available files",
         &TSynchronizeFilesManager::FindStoredFiles},
        {2, TSynchronizeProgress::phReRead, "Step 2 - Update all files that needs to be updated",
         &TSynchronizeFilesManager::ReReadChangedFiles},
        {3, TSynchronizeProgress::phFindNew, "Step 3 - Find new files", &TSynchronizeFilesManager::FindNewFiles},
        {4, TSynchronizeProgress::phMatchMoved, "Step 4 - Match new files with removed files",
         &TSynchronizeFilesManager::MatchMovedFiles},
        {5, TSynchronizeProgress::phRemoveMissing, "Step 5 - Remove files that no longer exists and are not matched",
         &TSynchronizeFilesManager::RemoveMissingFiles},
    };
    for (const auto &step : steps) {
      if (Stopped())
        break;
      Step(step.Number, step.Phase, QString::fromLatin1(step.Title));
      (this->*step.Run)();
    }
    // Matching has already taken moved files out of FNew, so a moved file is listed as moved and
    // not also as new.
    if (!Stopped()) {
      Step(6, 0, QStringLiteral("Step 6 - Add all files that should be added to the SynchronizeResult list"));
      for (const TSynchronizeItem &item : FNew)
        FResults.Add(item.FileName, srNewFile);
    }
    Step(6, 0, QStringLiteral("Step 6.5 - Applying transaction"));
    if (Stopped()) {
      connection->RollbackTrans();
      Log(QStringLiteral("Terminated: transaction rolled back"));
    } else {
      connection->CommitTrans();
      // Set only after CommitTrans has returned. If the commit throws, the flag stays false and
      // the code below treats the run as one that changed nothing.
      FSummary.Committed = true;
    }
  } catch (const std::exception &e) {
    FSummary.ErrorText = ExceptionMessage(e);
    Log(QStringLiteral("Exception: "));
    Log(QStringLiteral("----------------------------------"));
    Log(QStringLiteral("Class: ") + ExceptionClassName(e));
    Log(QStringLiteral("Message: ") + ExceptionMessage(e));
    Log(QString());
    SaveLog();
    LogMessage(QStringLiteral("Synchronisation failed: ") + FSummary.ErrorText, llError);
    // The rollback can fail as well, for instance when the connection is lost. Its exception is
    // caught here, since one that leaves the thread's run would end the whole program. The pointer
    // is still null when getting the connection was what failed.
    try {
      if (connection != nullptr && connection->InTransaction())
        connection->RollbackTrans();
    } catch (const std::exception &rollback) {
      Log(QStringLiteral("Rollback failed: ") + ExceptionMessage(rollback));
    }
  }

  // Upkeep comes after the commit, so an error in it is noted in UpkeepErrors and cannot undo the
  // synchronised rows. Steps 7 and 8 are still reported when it is skipped, which keeps the step
  // count of the display running to its end.
  const bool upkeep = FSummary.Committed && FChanged && !Stopped();
  Step(7, TSynchronizeProgress::phArtistsAndGenres, QStringLiteral("Step 7 - Update Artist and Genre Table"));
  if (upkeep) {
    try {
      FModule.UpdateArtistsAndGenres(false, connection);
    } catch (const std::exception &e) {
      FSummary.UpkeepErrors << QStringLiteral("Artists and genres: ") + ExceptionMessage(e);
      Log(FSummary.UpkeepErrors.constLast());
    }
  }
  Step(8, TSynchronizeProgress::phAlbums, QStringLiteral("Step 8 - Update album related information"));
  // Stopped is asked again because the user may have ended the run during step 7. The rows are
  // committed by then, so only the regrouping is left out.
  if (upkeep && !Stopped() && !FAffected.isEmpty()) {
    QString error;
    TAlbumDetailUpdateDataModule regrouping(FModule);
    regrouping.RegroupAlbums(FAffected, false, &error);
    if (!error.isEmpty()) {
      FSummary.UpkeepErrors << error;
      Log(error);
    }
  }
  FSummary.Terminated = Stopped();
  FSummary.Changed = FSummary.Committed && FChanged;
  // Removed, moved and reread files. The adding job that takes the new files announces these
  // changes with its own; without one they are announced when the run is dropped, together with
  // what its starter cleans up after it: the views read the collection once per synchronisation.
  if (!FSummary.Committed) {
    announced.Discard();
  } else if (FSummary.Changed) {
    announced.Discard();
    // The batch is dropped above and the duty to announce moves to this flag. Either
    // CreateAddingJob hands it on or the destructor settles it.
    FChangesUnannounced = true;
  }
  Step(9, 0, QStringLiteral("Step 9 - Synchronization done"));
  Log(QString());
  SaveLog();
  // The connection belongs to the thread that ran Execute and is borrowed for the length of one
  // run.
  FConnection = nullptr;
}

// An unplugged medium leaves its mount point empty or missing. A chosen folder that is there
// but empty is therefore offline; one that is gone counts as deleted only when a stored root
// that holds it can be read, else it may just be unplugged.
bool TSynchronizeFilesManager::IsFolderOnline(const QString &Folder, const std::vector<QString> &Roots)
{
  // The longest root that holds the folder decides. With the roots /mnt and /mnt/disk, the folder
  // /mnt/disk/rock is judged by /mnt/disk. A folder that is itself a root is left out of the
  // search, since it cannot vouch for its own disappearance.
  QString root;
  for (const QString &candidate : Roots)
    if (candidate != Folder && FolderSql::IsAtOrBelow(Folder, candidate) && candidate.size() > root.size())
      root = candidate;
  const bool rootOnline = !root.isEmpty() && LumoraDrives::IsRootAvailable(root);
  // A folder that is there must be available itself and, if a root holds it, that root must be
  // too. A folder that is gone and has no root above it ends as offline, because root is then
  // empty and rootOnline false.
  if (QFileInfo(Folder).isDir())
    return LumoraDrives::IsRootAvailable(Folder) && (root.isEmpty() || rootOnline);
  return rootOnline;
}

void TSynchronizeFilesManager::FindStoredFiles()
{
  std::vector<QString> roots;
  {
    TAdoDataSet data(*FConnection);
    data.Open(QStringLiteral("SELECT path FROM tblVolumePaths"));
    for (; !data.Eof(); data.Next()) {
      const QString root = FolderSql::StoredFolder(data.Field(0).toString());
      if (!root.isEmpty())
        roots.push_back(root);
    }
  }
  TFileVolumeList online;
  for (int i = 0; i < FFolders.GetCount(); ++i) {
    const TFileVolumeItem &item = FFolders.GetItem(i);
    const QString folder = FolderSql::StoredFolder(item.Path);
    if (folder.isEmpty())
      continue;
    if (!IsFolderOnline(folder, roots)) {
      FSummary.OfflineFolders << folder;
      Log(QStringLiteral("Folder offline, skipped: ") + folder);
      continue;
    }
    online.Add(folder, item.VolumeID, true);
  }
  // From here on the later steps see the online folders only. This is what keeps the scan and the
  // removal of folder paths away from an unplugged disk.
  FFolders.Assign(online);

  FProgress.MaxPosition = FFolders.GetCount();
  QSet<int> seen; // nested chosen folders read the same rows twice
  for (int i = 0; i < FFolders.GetCount() && !Stopped(); ++i) {
    FProgress.Position = i + 1;
    ReportProgress();
    const QString folder = FFolders.GetItem(i).Path;
    TAdoDataSet data(*FConnection);
    data.Open(
        QStringLiteral("SELECT filename, file_timestamp, Volume_ID, filesize, path, detail_id, TotalArtists, Artist "
                       "FROM tblDetail WHERE ") +
            FolderSql::BelowFolderCondition(),
        FolderSql::BelowFolderValues(folder));
    for (; !data.Eof() && !Stopped(); data.Next()) {
      const QString path = data.Field(4).toString();
      const int detailId = data.Field(5).toInt();
      // The path is tested again here, so that belonging to the folder does not rest on the SQL
      // condition alone. A row already met through another chosen folder is dropped by its detail
      // id; otherwise it would be listed, and later handled, twice.
      if (!FolderSql::IsAtOrBelow(path, folder) || seen.contains(detailId))
        continue;
      seen.insert(detailId);
      TSynchronizeItem item;
      item.FileName = FolderSql::StoredFileName(path, data.Field(0).toString());
      item.FileDate = data.Field(1).toInt();
      item.VolumeId = data.Field(2).toInt();
      item.FileSize = data.Field(3).toLongLong();
      item.DetailId = detailId;
      item.HasMultipleArtists = data.Field(6).toInt() > 1;
      item.Artist = data.Field(7).toString();
      // Names of missing files go in as well. A file that comes back between this step and the
      // scan is then not taken for a new one beside the row it already has.
      FKnownNames.insert(item.FileName);
      // One look at each file: whether it is there and its date.
      struct stat st = {};
      const bool isFile = ::stat(QFile::encodeName(item.FileName).constData(), &st) == 0 && S_ISREG(st.st_mode);
      // Brought into the same packed form as the stored date, as the two are compared directly in
      // step 2. The date stays -1 for a file that is not there.
      if (isFile)
        item.CurrentDate = TVXAAbstractFile::DosDateTimeOfSeconds(qint64(st.st_mtim.tv_sec));
      (isFile ? FExisting : FMissing).push_back(std::move(item));
    }
  }
}

// Serves both changed and moved files: Stored is the row as step 1 read it, FileName the place
// where the file is now. An error that the module returns as text is only logged. An exception
// passes through: in step 2 it rolls the whole run back, in step 4 the caller catches it.
void TSynchronizeFilesManager::ReRead(const TSynchronizeItem &Stored, const QString &FileName)
{
  FChanged = true;
  FResults.Add(FileName, srReRead);
  QString error;
  FModule.DBUpdateMP3DetailByFilename(FileName, error);
  if (!error.isEmpty())
    Detail(QStringLiteral("Res: ") + error);
  FAffected << FileName;
  // Stored still holds the artist from before the reread, so the artist the track may just have
  // left is queued for upkeep too.
  FModule.QueueArtistsOfTrack(Stored.DetailId, Stored.Artist, Stored.HasMultipleArtists);
}

void TSynchronizeFilesManager::ReReadChangedFiles()
{
  FProgress.MaxPosition = static_cast<int>(FExisting.size());
  for (size_t i = 0; i < FExisting.size() && !Stopped(); ++i) {
    const TSynchronizeItem &item = FExisting[i];
    FProgress.Position = static_cast<int>(i + 1);
    ReportProgress();
    // Equal dates count as unchanged, and so does a file older than its row, such as one restored
    // from a backup. ForceSync reads these again as well.
    if (!FOptions.ForceSync && !IsOlder(item.FileDate, item.CurrentDate))
      continue;
    const qint32 current = TVXAAbstractFile::FileDateOf(item.FileName);
    if (current == -1) // gone since step 1: the next run sees it missing
      continue;
    Detail(QStringLiteral("Update File: %1 db-ts: %2, file-ts: %3").arg(item.FileName).arg(item.FileDate).arg(current));
    ReRead(item, item.FileName);
  }
}

void TSynchronizeFilesManager::FindNewFiles()
{
  if (FOptions.StartupLogging)
    Log(QStringLiteral("Directories to process:\n") + FFolders.GetListText());
  FProgress.MaxPosition = FFolders.GetCount();
  QString masks = FOptions.AudioMasks;
  // Ends the list with a semicolon unless it has one: "*.MP3;*.OGG" becomes "*.MP3;*.OGG;".
  if (!masks.endsWith(QLatin1Char(';')))
    masks += QLatin1Char(';');
  for (int i = 0; i < FFolders.GetCount() && !Stopped(); ++i) {
    FProgress.Position = i + 1;
    ReportProgress();
    const TFileVolumeItem &folder = FFolders.GetItem(i);
    TRecursiveScan scan;
    scan.SkipSystemFiles = true;
    scan.Skip = [this](const QString &File) { return FKnownNames.contains(File); };
    scan.ScanFolder(folder.Path, masks);
    for (const QString &file : scan.Files) {
      if (Stopped())
        return;
      // The scan's own filter ran before this loop began adding names, so each file is tested once
      // more against what has been added since.
      if (FKnownNames.contains(file))
        continue;
      FKnownNames.insert(file); // nested chosen folders find it twice
      const qint64 size = QFileInfo(file).size();
      // An empty file is left out, and so is one that vanished after the scan, for which QFileInfo
      // gives size 0. Its name stays in FKnownNames, so a nested folder does not bring it up
      // again.
      if (size <= 0) {
        Detail(QStringLiteral("Found new file: ") + file + QStringLiteral(" but excluded because of path length"));
        continue;
      }
      // The values follow the order of the fields in TSynchronizeItem, so a field put in between
      // there must be added here too. Detail id -1 marks the file as not yet stored.
      FNew.push_back({file, TVXAAbstractFile::FileDateOf(file), size, folder.VolumeID, -1, false, false, QString()});
      Detail(QStringLiteral("Found new file: ") + file);
      FProgress.NewFileCount = static_cast<int>(FNew.size());
      // Reports at 31, 63, 95 and so on. This shows the count growing inside a large folder and
      // gives a pause the chance to take hold there.
      if (FProgress.NewFileCount % 32 == 31)
        ReportProgress();
    }
  }
}

// A moved file keeps its row (detail id, play counts, ratings): its path and volume follow the
// file. Linux names are case-sensitive, so the name is compared exactly.
void TSynchronizeFilesManager::MatchMovedFiles()
{
  FProgress.MaxPosition = static_cast<int>(FMissing.size());
  for (size_t i = 0; i < FMissing.size() && !Stopped(); ++i) {
    TSynchronizeItem &old = FMissing[i];
    FProgress.Position = static_cast<int>(i + 1);
    ReportProgress();
    const QString name = NameOnly(old.FileName);
    // Name and size must both be the same. A file moved from /a/x.mp3 to /b/x.mp3 is found, one
    // renamed on the way is not and counts as missing plus new. Each new file serves one row at
    // most; of several candidates the first in scan order is taken.
    auto found = std::find_if(FNew.begin(), FNew.end(), [&](const TSynchronizeItem &item) {
      return !item.Matched && item.FileSize == old.FileSize && NameOnly(item.FileName) == name;
    });
    if (found == FNew.end())
      continue;
    Detail(QStringLiteral("Match-item: new: ") + found->FileName + QStringLiteral(" old: ") + old.FileName);
    FResults.Add(old.FileName, srMoved);
    try {
      FConnection->Execute(QStringLiteral("UPDATE tblDetail SET path = ?, Volume_ID = ? WHERE detail_id = ?"),
                           {ManagementSql::SplitFileName(found->FileName).first, found->VolumeId, old.DetailId});
    } catch (const std::exception &e) {
      Log(QStringLiteral("M1 Exception: ") + ExceptionClassName(e) + QStringLiteral(" Msg: ") + ExceptionMessage(e));
      // Neither item is marked as matched, so both stay in their lists and the next step treats
      // the old one as missing.
      continue;
    }
    FAffected << found->FileName;
    // A move usually keeps the file's time, and then the new path is all the row needs. Only a
    // file that also became newer is read again.
    if (IsOlder(old.FileDate, found->FileDate)) {
      try {
        Detail(QStringLiteral("Before Update: ") + found->FileName);
        ReRead(old, found->FileName);
        Detail(QStringLiteral("After update"));
      } catch (const std::exception &e) {
        Log(QStringLiteral("M2 Exception: ") + ExceptionClassName(e) + QStringLiteral(" Msg: ") + ExceptionMessage(e));
      }
    }
    // Reached even when the reread failed, because the row already points at the new place. Both
    // items are marked here and erased only after the loop: erasing now would shift the vectors
    // under the running index and under the references old and found.
    old.Matched = true;
    found->Matched = true;
  }
  const auto matched = [](const TSynchronizeItem &item) { return item.Matched; };
  std::erase_if(FMissing, matched);
  Detail(QStringLiteral("Passed loop 1"));
  std::erase_if(FNew, matched);
  Detail(QStringLiteral("Passed loop 2"));
}

void TSynchronizeFilesManager::RemoveMissingFiles()
{
  if (!FOptions.RemoveUnavailable)
    return;
  // With the default limit of 5, five missing files go without a question and six bring it up.
  // Nothing has been changed by this step yet when it is asked.
  if (!FMissing.empty() && static_cast<int>(FMissing.size()) > FOptions.ConfirmRemovalAbove &&
      !AskInStarterThread(QStringLiteral("%1 files of the synchronised folders no longer exist.\n"
                                         "Remove them from the database?")
                              .arg(FMissing.size()))) {
    FSummary.RemovalDeclined = true;
    Log(QStringLiteral("Removal of %1 missing files declined").arg(FMissing.size()));
    // Leaves the stored folder paths alone too, not just the rows of the files.
    return;
  }
  if (!FMissing.empty()) {
    FChanged = true;
    FProgress.MaxPosition = static_cast<int>(FMissing.size());
    for (size_t i = 0; i < FMissing.size() && !Stopped(); ++i) {
      const TSynchronizeItem &item = FMissing[i];
      FProgress.Position = static_cast<int>(i + 1);
      ReportProgress();
      Detail(QStringLiteral("Deleting file: ") + item.FileName);
      // Queued while the detail id still names a row, that is, before the delete that follows.
      FModule.QueueArtistsOfTrack(item.DetailId, item.Artist, item.HasMultipleArtists);
      FConnection->Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {item.DetailId});
      FResults.Add(item.FileName, srRemoved);
    }
  }
  // Only online folders are left here: a folder that is gone below a reachable root was deleted.
  FProgress.MaxPosition = FFolders.GetCount();
  for (int i = 0; i < FFolders.GetCount() && !Stopped(); ++i) {
    FProgress.Position = i + 1;
    ReportProgress();
    const QString folder = FFolders.GetItem(i).Path;
    // Takes out the entry with exactly this path; entries for folders below it are not touched by
    // this statement.
    if (!QFileInfo(folder).isDir())
      FConnection->Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE path = ?"), {folder});
  }
}

void TSynchronizeFilesManager::GetNewFiles(TFileVolumeList &List) const
{
  List.Clear();
  for (const TSynchronizeItem &item : FNew)
    List.Add(item.FileName, item.VolumeId, true);
}

std::unique_ptr<TAddFilesManager> TSynchronizeFilesManager::CreateAddingJob(const IDatabaseSession &Session,
                                                                            const TAddFilesOptions &Options,
                                                                            IAddFilesProgress *Progress) const
{
  TFileVolumeList files;
  GetNewFiles(files);
  if (files.GetCount() == 0)
    return nullptr;
  // Album pictures lie beside the tracks or one level up (beside the disc folders).
  QStringList folders, pictures;
  QSet<QString> seen;
  for (const TSynchronizeItem &item : FNew) {
    const QString folder = ManagementSql::SplitFileName(item.FileName).first;
    // For /music/Album/CD1/01.flac this gives /music/Album/CD1 and /music/Album. The set keeps the
    // order of first sight and spares a second scan of a folder that many tracks share.
    for (const QString &f : {folder, ManagementSql::SplitFileName(folder).first})
      if (!f.isEmpty() && !seen.contains(f)) {
        seen.insert(f);
        folders << f;
      }
  }
  TRecursiveScan scan;
  for (const QString &folder : folders) {
    scan.ScanFolderFlat(folder, TFileAddThread::PictureMasks);
    pictures << scan.Files;
  }
  auto job = std::make_unique<TAddFilesManager>(files, Session, FModule, pictures, Options, Progress);
  // The flag is read and cleared in one go, so the destructor does not announce the same changes
  // again. It is mutable because this method is const. The early return for an empty list leaves
  // it set, and the destructor then does the work.
  if (std::exchange(FChangesUnannounced, false))
    job->TakeOverChanges();
  return job;
}
