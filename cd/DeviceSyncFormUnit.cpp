/*
 * Makes a device folder mirror a selection of playlists, smart playlists and folders, and provides
 * the dialog that puts the selection together. A run refuses device folders that overlap the
 * collection, lists the device and the sources, plans one target per file from its tags, copies
 * what is new or newer, and only then deletes what the plan does not keep. That order matters:
 * deletion relies on a complete plan and is skipped when a copy failed or an item could not be
 * listed. Threads read tags and copy files, while the log, the result and the progress callbacks
 * stay on the calling thread. The dialog holds each item in its tree node, and builds both the
 * template and the run's item list from there.
 */
#include "cd/DeviceSyncFormUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "management/ManagementFormsUnit.h"
#include "management/SelectPlaylistFormsUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/drives/Drives.h"
#include "platform/drives/RemovableMounts.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/ThemeIconsUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DeviceSyncFormUnit_cpp {

// The values serve three different calls: the first ones go to syncText, kMiscContinue goes to
// GetMiscString and kProgressKind to ShowProgressForm.
enum : int {
  kNameMissing = 1,
  kFolderMissing = 2,
  kSaveChanged = 4,
  kScanning = 5,
  kCollecting = 6,
  kNamingCounter = 7,
  kCheckingCounter = 8,
  kCopyingCounter = 9,
  kFinishing = 10,
  kMiscContinue = 345,
  kProgressKind = 29,
};
// Each tree node carries its whole item under these roles, so SaveTemplate and Synchronize can
// rebuild the items from the tree alone.
enum { kItemTypeRole = Qt::UserRole, kItemIdRole, kItemFileNameRole, kItemDescriptionRole };

const QLatin1String kLogLineEnd("\r\n");
const QString kSyncLogFile = QStringLiteral("dev-synclog.txt");
// Progress updates cost a repaint each: a run over thousands of files shows a few per second.
constexpr int kProgressIntervalMs = 40;
// The final message names this many problems; the log holds all of them.
constexpr int kShownProblems = 15;
// At most this many threads read the tags of the set, and this many copy.
constexpr int kTagReaders = 8;
constexpr int kCopiers = 4;

// The texts are looked up at each call, so nothing here holds on to a translated string.
QString syncText(int Index) { return TLumoraTranslationEngine::GetInstance().GetDeviceSyncString(Index); }

// Gives an absolute path without a trailing slash or dot parts: /media/p/x/../Music/ becomes
// /media/p/Music. An empty folder would turn into the current directory, so callers have to rule
// that out first.
QString cleanDeviceFolder(const QString &Folder) { return QDir::cleanPath(QDir(Folder).absolutePath()); }

// The key for lookups by name. Each set and hash that is asked without regard to case has to be
// filled and queried through this function, or entries are missed and kept files could be deleted.
QString foldedName(const QString &Text) { return Text.toCaseFolded(); }

// Names that differ only in case are ordered by an exact comparison, so the order is the same in
// each run. PlanTargets depends on that when two files want one target.
bool lessIgnoringCase(const QString &A, const QString &B)
{
  const int c = A.compare(B, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : A < B;
}

// CopyFiles compares the dates of source and copy in this form, so both sides go through the same
// conversion.
qint32 dosFileDate(const QString &FileName)
{
  return TVXAClassHelper::DateTimeToFileDate(QFileInfo(FileName).lastModified());
}

// Whether a file of any kind lies anywhere below Folder.
bool holdsAnyFile(const QString &Folder)
{
  QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  return it.hasNext();
}

// Runs Work for the indices 0 .. Count - 1 on up to Threads threads of its own (Work must not
// raise), and Progress with the number done on this thread meanwhile, last with Count.
void runShared(int Count, int Threads, const std::function<void(int Index)> &Work,
               const std::function<void(int Done)> &Progress)
{
  // next hands out each index once, and finished counts completed work. They differ while work is
  // under way, and only finished may end the waiting loop.
  std::atomic<int> next{0}, finished{0};
  const auto worker = [&] {
    // A thread stops when the index it draws is past the end. With a Count of 3 and 8 allowed
    // threads, three threads start, and the draws after index 2 end them.
    for (int i = next++; i < Count; i = next++) {
      Work(i);
      ++finished;
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < std::min(Count, Threads); ++i)
    pool.emplace_back(worker);
  // The calling thread reports and sleeps 20 ms in turn, so callbacks that touch widgets run on
  // the thread that called. With a Count of 0 this loop is skipped and Progress is called once,
  // with 0.
  while (finished < Count) {
    Progress(finished);
    std::this_thread::sleep_for(std::chrono::milliseconds(kProgressIntervalMs / 2));
  }
  // After the joins everything the workers wrote is visible to the caller, which is why the result
  // vectors need no lock.
  for (std::thread &thread : pool)
    thread.join();
  Progress(Count);
}

TRegLumora *syncSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// A smart playlist is known by its file, so its description is shown. A playlist has its name in
// FileName, and a folder shows its path.
QString syncNodeText(quint8 Type, const QString &FileName, const QString &Description)
{
  return Type == ditSmartPlaylist ? Description : FileName;
}

// The pictures of the small image list.
enum : int { kPlaylistImage = 24, kSmartPlaylistImage = 194, kFolderImage = 88 };

// Any type other than the two kinds of playlist gets the folder picture.
QIcon syncNodeIcon(quint8 Type)
{
  switch (Type) {
  case ditPlaylist: return SmallImageIcon(kPlaylistImage);
  case ditSmartPlaylist: return SmallImageIcon(kSmartPlaylistImage);
  default: return SmallImageIcon(kFolderImage);
  }
}

} // namespace DeviceSyncFormUnit_cpp

using namespace DeviceSyncFormUnit_cpp;

// ============================================================================ the run

TDeviceSynchronizer::TDeviceSynchronizer(TDeviceSyncSources Sources, TDeviceSyncProgress Progress)
    : FSources(std::move(Sources)), FProgress(std::move(Progress))
{
  // The same mask serves the scan of the device and the scan of selected folders. Files on the
  // device that it does not match never enter FDeviceFiles and so are never deleted.
  FMask = TLumoraSession::GetSession()->GetSupportedFileMask();
}

// This and the next two helpers allow a callback to be left unset, so a run works without any
// display.
void TDeviceSynchronizer::step(const QString &Text)
{
  if (FProgress.Step)
    FProgress.Step(Text);
}

void TDeviceSynchronizer::reset(int Max)
{
  if (FProgress.Reset)
    FProgress.Reset(Max);
}

void TDeviceSynchronizer::update(const QString &Text, int Position, int Max, const QString &Counter)
{
  if (FProgress.Update)
    FProgress.Update(Text, Position, Max, Counter);
}

// Splits the text into lines for FLog and writes the same lines to the file with its own line
// ends: a text of A, line end, B gives two entries and two written lines. FLog is filled even when
// the log file could not be opened.
void TDeviceSynchronizer::AddLog(const QString &Text)
{
  const QStringList lines = QString(Text).replace(kLogLineEnd, QStringLiteral("\n")).split(QLatin1Char('\n'));
  FLog << lines;
  if (!FLogFile.isOpen())
    return;
  QByteArray bytes;
  for (const QString &line : lines)
    bytes += line.toUtf8() + "\r\n";
  FLogFile.write(bytes);
  // Flushed after each entry, so the log shows how far a run came even if the program ends in the
  // middle of it.
  FLogFile.flush();
}

// Returns the first listed folder that lies in the device folder, holds it or equals it, and an
// empty string when there is none. With the device folder /media/p/Music, both /media/p and
// /media/p/Music/Jazz are reported, while /media/p/Video is not.
QString TDeviceSynchronizer::OverlappingFolder(const QString &DeviceFolder, const QStringList &Folders)
{
  // As written and as the file system resolves them: a link must not hide that they overlap.
  const auto forms = [](const QString &Folder) {
    // canonicalFilePath is empty for a path that does not exist, so such a folder is compared only
    // as written.
    QStringList paths{cleanDeviceFolder(Folder)};
    if (const QString real = QFileInfo(Folder).canonicalFilePath(); !real.isEmpty() && real != paths.first())
      paths << real;
    return paths;
  };
  const QStringList device = forms(DeviceFolder);
  for (const QString &folder : Folders) {
    // A blank entry would be taken for the current directory by cleanDeviceFolder and could cause
    // a false refusal.
    if (folder.trimmed().isEmpty())
      continue;
    // Every form of one side is tested against every form of the other, and in both directions,
    // because either folder may hold the other.
    for (const QString &a : device)
      for (const QString &b : forms(folder))
        if (LumoraDrives::IsPathAtOrBelow(a, b) || LumoraDrives::IsPathAtOrBelow(b, a))
          return cleanDeviceFolder(folder);
  }
  return QString();
}

// Shared by the dialog and the run, so both refuse in the same words. Both paths go into one arg
// call, which replaces them in a single pass; a folder name that contains a percent sign and a
// digit is left alone.
QString TDeviceSynchronizer::RefusalText(const QString &DeviceFolder, const QString &Folder)
{
  return QStringLiteral(
             "The device folder %1 lies inside the folder %2 of your music collection, or holds it. The "
             "synchronization deletes the audio files of the device folder that are not part of the selection, so "
             "it must be a folder of its own on the device.")
      .arg(QDir::toNativeSeparators(cleanDeviceFolder(DeviceFolder)), QDir::toNativeSeparators(Folder));
}

TDeviceSyncResult TDeviceSynchronizer::Synchronize(const QList<TDeviceItem> &Items, const QString &DeviceFolder,
                                                   const QString &LogFile)
{
  TDeviceSyncResult result;
  // The state of the previous run is dropped first. A leftover entry in FKeptTargets or
  // FFolderInside would change what this run deletes or accepts.
  FLog.clear();
  FDeviceFiles.clear();
  FDeviceByFolded.clear();
  FFolderInside.clear();
  FSourceFiles.clear();
  FSyncItems.clear();
  FKeptTargets.clear();
  FUnreadableNames.clear();
  FListingFailed = false;
  // A refused run returns without closing its log, so the file may still be open here, and the
  // name of an open QFile must not be changed.
  if (FLogFile.isOpen())
    FLogFile.close();
  if (!LogFile.isEmpty()) {
    QDir().mkpath(QFileInfo(LogFile).path());
    FLogFile.setFileName(LogFile);
    // A log that cannot be written does not stop the run; the lines are still gathered in FLog.
    if (!FLogFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
      LogMessage(QStringLiteral("The device synchronization log %1 cannot be written").arg(LogFile), 6, false);
  }
  // The trailing slash matters, because PlanTargets appends the artist folder directly to this
  // string.
  const QString device = LumoraPaths::WithSlash(cleanDeviceFolder(DeviceFolder));
  // The resolved path that insideDevice compares with. It is empty when the folder does not exist;
  // then no folder counts as inside, and nothing is scanned or copied.
  FDeviceRoot = QFileInfo(device).canonicalFilePath();

  // A device folder that overlaps the collection would lose the collection's files.
  QStringList guarded = FSources.VolumeRoots ? FSources.VolumeRoots() : QStringList();
  for (const TDeviceItem &item : Items)
    if (item.Type == ditFolder)
      guarded << item.FileName;
  // The dialog has made this check before closing. It is repeated here because the run may be
  // started by another caller, and it comes before anything on the device is touched.
  if (const QString overlap = OverlappingFolder(device, guarded); !overlap.isEmpty()) {
    AddLog(RefusalText(device, overlap));
    result.Refused = true;
    result.Problems << RefusalText(device, overlap);
    return result;
  }

  step(syncText(kScanning));
  ScanDeviceFiles(device);
  CollectSources(Items, result);
  // A playlist can name files anywhere, also outside the guarded folders, so each source is
  // checked by itself. Nothing has been copied or deleted yet, so the run can still stop without a
  // trace on the device.
  for (const QString &source : FSourceFiles)
    if (LumoraDrives::IsPathAtOrBelow(source, cleanDeviceFolder(device))) {
      AddLog(RefusalText(device, QFileInfo(source).path()));
      result.Refused = true;
      result.Problems << RefusalText(device, QFileInfo(source).path());
      return result;
    }
  PlanTargets(device, result);
  const int failedCopies = CopyFiles(result);
  // With a copy missing, an old file on the device may be the only one there, and with an item
  // unread the kept set is too small. Both cases leave the device's files in place. A file with
  // unreadable tags does not count here; its name is spared in DeleteFiles instead.
  if (failedCopies > 0 || FListingFailed) {
    result.DeletionSkipped = true;
    AddLog(failedCopies > 0
               ? QStringLiteral("Nothing was deleted from the device: %1 files could not be copied.").arg(failedCopies)
               : QStringLiteral("Nothing was deleted from the device: an item of the selection could not be read."));
  } else {
    DeleteFiles(result);
  }
  update(syncText(kFinishing), 1, 1, QString());
  // Runs after the deletion, as that is what leaves folders empty, but also when the deletion was
  // skipped.
  RemoveEmptyFolders(device, result);
  AddLog(QStringLiteral("Files copied: %1, files deleted: %2, problems: %3")
             .arg(result.Copied)
             .arg(result.Deleted)
             .arg(result.Problems.size()));
  FLogFile.close();
  return result;
}

// Tells whether Folder, with links resolved, lies in the device folder. It writes to the cache
// FFolderInside without a lock of its own, so threads must not call it at the same time; CopyFiles
// calls it under folderLock.
bool TDeviceSynchronizer::insideDevice(const QString &Folder)
{
  // Many files share a folder, so the answer is kept per folder for the length of the run.
  const auto known = FFolderInside.constFind(Folder);
  if (known != FFolderInside.cend())
    return known.value();
  // A folder yet to be made is judged by the nearest one that is there.
  QString existing = Folder;
  // Climbs until something exists: for a missing /media/p/New/Album it ends at /media/p. The
  // second condition ends the loop at the root, whose parent path is itself.
  while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
    existing = QFileInfo(existing).path();
  const QString real = QFileInfo(existing).canonicalFilePath();
  // If either path cannot be resolved the answer is no, so that in doubt nothing is copied to or
  // deleted from the folder.
  const bool inside = !FDeviceRoot.isEmpty() && !real.isEmpty() && LumoraDrives::IsPathAtOrBelow(real, FDeviceRoot);
  FFolderInside.insert(Folder, inside);
  return inside;
}

// Fills FDeviceFiles, the list that DeleteFiles later works through, and FDeviceByFolded, which
// finds a file of the device whatever its letter case.
void TDeviceSynchronizer::ScanDeviceFiles(const QString &Device)
{
  TRecursiveScan scan;
  scan.ScanFolder(Device, FMask);
  // A folder of the device that links elsewhere (into the collection, say) is not the device's:
  // nothing there is deleted or taken for a copy.
  FDeviceFiles.clear();
  for (const QString &file : scan.Files)
    if (insideDevice(QFileInfo(file).path()))
      FDeviceFiles << file;
  std::sort(FDeviceFiles.begin(), FDeviceFiles.end(), lessIgnoringCase);
  FDeviceByFolded.reserve(FDeviceFiles.size());
  // When two files differ only in case, the later one in the sorted list stays in the hash: of
  // Song.mp3 and song.mp3 it is song.mp3. Both stay in FDeviceFiles.
  for (const QString &file : FDeviceFiles)
    FDeviceByFolded.insert(foldedName(file), file);
  AddLog(QStringLiteral("Tracks found on device: ") + kLogLineEnd + FDeviceFiles.join(kLogLineEnd));
}

// Gathers the files of all items in FSourceFiles, each path once even if several items contain it.
// Paths are compared exactly here; clashes that differ only in case are settled by target in
// PlanTargets.
void TDeviceSynchronizer::CollectSources(const QList<TDeviceItem> &Items, TDeviceSyncResult &Result)
{
  reset(int(Items.size()));
  QSet<QString> seen;
  const auto add = [&](const QStringList &Files) {
    for (const QString &file : Files)
      if (!seen.contains(file)) {
        seen.insert(file);
        FSourceFiles << file;
      }
  };
  for (qsizetype i = 0; i < Items.size(); ++i) {
    const TDeviceItem &item = Items.at(i);
    step(Format(syncText(kCollecting), {int(i + 1)}));
    // Caught per item, so one that cannot be read is logged and the others are still collected and
    // copied.
    try {
      switch (item.Type) {
      case ditPlaylist:
        if (FSources.PlaylistFiles)
          add(FSources.PlaylistFiles(item.ID));
        break;
      case ditSmartPlaylist:
        if (FSources.SmartPlaylistFiles)
          add(FSources.SmartPlaylistFiles(item.FileName));
        break;
      case ditFolder: {
        // Raising makes a missing folder count as a listing failure. Taken for an empty one, it
        // would let the deletion remove all copies that came from it.
        if (!QFileInfo(item.FileName).isDir())
          throw std::runtime_error("the folder does not exist");
        TRecursiveScan scan;
        scan.ScanFolder(item.FileName, FMask);
        add(scan.Files);
        break;
      }
      default: break;
      }
    } catch (const std::exception &Error) {
      // Without the item's files the set is incomplete: their device copies must not be deleted.
      FListingFailed = true;
      const QString line =
          QStringLiteral("Error reading item: %1: %2").arg(item.FileName, QString::fromUtf8(Error.what()));
      AddLog(line);
      Result.Problems << line;
    }
  }
  // The order now depends on the paths alone and not on the order of the selection, so the same
  // selection gives the same plan each time.
  std::sort(FSourceFiles.begin(), FSourceFiles.end(), lessIgnoringCase);
  AddLog(QStringLiteral("Files to add to device: ") + kLogLineEnd + FSourceFiles.join(kLogLineEnd));
}

// Decides for each source where its copy goes and whether the device already has one. It only
// plans: it fills FSyncItems for CopyFiles and FKeptTargets for DeleteFiles, and writes nothing to
// the device but the log lines it passes to AddLog.
void TDeviceSynchronizer::PlanTargets(const QString &Device, TDeviceSyncResult &Result)
{
  const int count = int(FSourceFiles.size());
  reset(count);
  const QString deviceRoot = cleanDeviceFolder(Device);
  const QString counterText = syncText(kNamingCounter);

  // Reading the tags is most of the time of a run that copies little: a few threads read them,
  // each with its own audio file, while this one shows how far they got.
  struct TTags
  {
    bool Read = false;
    QString Artist, Album;
  };
  // Sized before the threads start, so each one writes only to the element of its own index and no
  // lock is needed.
  std::vector<TTags> tags(static_cast<size_t>(count));
  // The thread count follows the machine within 1 to 8: two cores give 2 readers, sixteen give 8.
  runShared(
      count, std::clamp(QThread::idealThreadCount(), 1, kTagReaders),
      [&](int Index) {
        // One audio object per thread, reused for all files that the thread draws and gone when
        // the thread ends.
        thread_local TVXAAudioFile audio;
        TTags &t = tags[size_t(Index)];
        // An exception that left the work function would end the program, so it is turned into an
        // unread file here.
        try {
          t.Read = audio.LoadFromFile(FSourceFiles.at(Index));
        } catch (const std::exception &) {
          t.Read = false;
        }
        if (t.Read) {
          t.Album = audio.GetAlbum();
          t.Artist = audio.GetAlbumArtist();
          // The album artist goes first, so that the tracks of a compilation share one folder; the
          // track's artist is used only when there is none.
          if (t.Artist.isEmpty())
            t.Artist = audio.GetArtist();
        }
      },
      [&](int Done) {
        // Files finish out of order, so the name shown only approximates the one being read. value
        // instead of at covers the call with an empty set, where there is no first entry.
        update(FSourceFiles.value(std::max(0, Done - 1)), Done, count, Format(counterText, {Done, count}));
      });

  QHash<QString, qsizetype> byTarget;
  // From here on one thread goes through the files in sorted order, so the log and the choice
  // between clashing files do not depend on how fast the tags were read.
  for (int i = 0; i < count; ++i) {
    const QString &source = FSourceFiles.at(i);
    const TTags &t = tags[size_t(i)];
    if (!t.Read) {
      AddLog(QStringLiteral("Error reading file: ") + source);
      Result.Problems << QStringLiteral("Error reading file: ") + source;
      // Without tags the artist and album folders are unknown, so only the bare file name can be
      // protected: any file of that name on the device survives the deletion, whatever its folder.
      FUnreadableNames.insert(foldedName(QFileInfo(source).fileName()));
      continue;
    }
    const QString album = t.Album.trimmed().isEmpty() ? QStringLiteral("Unknown Album") : t.Album;
    const QString artist = t.Artist.trimmed().isEmpty() ? QStringLiteral("Unknown Artist") : t.Artist;
    // The layout is artist, album, file name. For the device folder /media/p/, a track 01.mp3
    // without an artist and with the album Blue goes to /media/p/Unknown Artist/Blue/01.mp3.
    QString target = Device + TVXAClassHelper::MakeFileNameComponent(artist, QString()) + QLatin1Char('/') +
                     TVXAClassHelper::MakeFileNameComponent(album, QString()) + QLatin1Char('/') +
                     QFileInfo(source).fileName();
    // Checked on the cleaned path, since a dot-dot component is harmless to a plain prefix
    // comparison but leads upwards: /media/p/../Blue/01.mp3 is really /media/Blue/01.mp3.
    if (!LumoraDrives::IsPathAtOrBelow(QDir::cleanPath(target), deviceRoot) || QDir::cleanPath(target) == deviceRoot) {
      const QString line = QStringLiteral("Not copied, its name leads out of the device folder: ") + source;
      AddLog(line);
      Result.Problems << line;
      continue;
    }
    const QString key = foldedName(target);
    // The device keeps its own spelling of a file that differs only in letter case.
    const auto existing = FDeviceByFolded.constFind(key);
    const bool isNew = existing == FDeviceByFolded.cend();
    // Only the spelling changes; the key stays the same, because both spellings fold to it.
    if (!isNew)
      target = existing.value();
    // Only the source of the planned item is replaced. Its target and IsNew stay right, as both
    // come from the shared key, and there is still one copy per target.
    if (const auto taken = byTarget.constFind(key); taken != byTarget.cend()) {
      // Two files of the set share a target: the later one is the copy, in every run alike.
      FSyncItems[taken.value()].SourceFile = source;
      continue;
    }
    if (isNew)
      AddLog(QStringLiteral("Sync item: ") + source);
    // The size before the append is the index that the new item will get, so this line has to come
    // before the append.
    byTarget.insert(key, FSyncItems.size());
    // Entered for copies that are already up to date too; otherwise DeleteFiles would remove them.
    FKeptTargets.insert(key);
    FSyncItems.append({isNew, source, target});
  }
}

// Carries out the plan and returns the number of failed copies, which Synchronize uses to decide
// about the deletion. The threads leave their outcomes in copies, and the log and Result are
// written after they have ended.
int TDeviceSynchronizer::CopyFiles(TDeviceSyncResult &Result)
{
  const int count = int(FSyncItems.size());
  reset(count);
  const QString counterText = syncText(kCopyingCounter);
  // A few copies at once: most of the time of a copy is the file system's work on each file. The
  // targets are all different, also without regard to case.
  struct TCopy
  {
    bool Attempted = false;
    QString Error;
  };
  std::vector<TCopy> copies(static_cast<size_t>(count));
  std::mutex folderLock;
  QSet<QString> folders;
  runShared(
      count, kCopiers,
      [&](int Index) {
        const TSyncFilenameItem &item = FSyncItems.at(Index);
        // A copy that is at least as new as its source is left alone. It counts neither as copied
        // nor as failed, since Attempted stays false.
        if (!item.IsNew && dosFileDate(item.TargetFile) >= dosFileDate(item.SourceFile))
          return;
        TCopy &copy = copies[size_t(Index)];
        copy.Attempted = true;
        const QString folder = QFileInfo(item.TargetFile).path();
        {
          // The lock covers the folder set, the cache in insideDevice and the creation of the
          // folder, so each folder is checked and made once. It is released before the copy
          // itself, or the copies would run one after another.
          const std::lock_guard<std::mutex> guard(folderLock);
          if (!folders.contains(folder)) {
            // Asked before mkpath, because a linked artist folder would otherwise have folders
            // made in the place it points to.
            if (!insideDevice(folder)) {
              copy.Error = QStringLiteral("the folder %1 links out of the device folder").arg(folder);
              return;
            }
            if (!QDir().mkpath(folder)) {
              copy.Error = QStringLiteral("the folder %1 cannot be created").arg(folder);
              return;
            }
            folders.insert(folder);
          }
        }
        // The copy gets its name only when it is complete: a full device leaves no cut file behind
        // under the real name, and an older copy stays until the new one is there.
        const QString part = item.TargetFile + QStringLiteral(".part");
        // The first attempt fails if the temporary name is taken. Only then is the leftover
        // removed and the copy tried once more, with the first error cleared so that a success is
        // not counted as a failure.
        bool copied = LumoraFileOps::CopyNoReplace(item.SourceFile, part, false, &copy.Error);
        // What an interrupted run left under that name goes.
        if (!copied && QFileInfo(part).isFile() && QFile::remove(part)) {
          copy.Error.clear();
          copied = LumoraFileOps::CopyNoReplace(item.SourceFile, part, false, &copy.Error);
        }
        // The temporary file lies beside its target, so this is a rename within one folder, and on
        // a POSIX system it replaces an existing copy in one step.
        if (copied &&
            std::rename(QFile::encodeName(part).constData(), QFile::encodeName(item.TargetFile).constData()) != 0) {
          // The error text is taken before the temporary file is removed, because that call may
          // change errno.
          copy.Error = QStringLiteral("the copy cannot take its name: ") + QString::fromLocal8Bit(std::strerror(errno));
          QFile::remove(part);
        }
      },
      [&](int Done) {
        // At the first report nothing may be done yet, and the list may be empty, so no item is
        // looked up for 0.
        update(Done > 0 ? FSyncItems.at(Done - 1).SourceFile : QString(), Done, count,
               Format(counterText, {Done, count}));
      });

  int failed = 0;
  for (int i = 0; i < count; ++i) {
    const TCopy &copy = copies[size_t(i)];
    if (!copy.Attempted)
      continue;
    const TSyncFilenameItem &item = FSyncItems.at(i);
    AddLog(QStringLiteral("Copy item: ") + item.SourceFile);
    // An empty Error is the only mark of success, so each way to fail above has to leave a text
    // here.
    if (copy.Error.isEmpty()) {
      ++Result.Copied;
      continue;
    }
    ++failed;
    const QString line = QStringLiteral("Copy failed: %1 to %2: %3").arg(item.SourceFile, item.TargetFile, copy.Error);
    AddLog(line);
    Result.Problems << line;
  }
  return failed;
}

// Removes the audio files found by the scan that the plan does not keep. Synchronize calls it only
// when every copy succeeded and every item was read, because these files are removed for good and
// do not go to the Trash.
void TDeviceSynchronizer::DeleteFiles(TDeviceSyncResult &Result)
{
  const int count = int(FDeviceFiles.size());
  reset(count);
  const QString counterText = syncText(kCheckingCounter);
  for (int i = 0; i < count; ++i) {
    const QString &file = FDeviceFiles.at(i);
    update(file, i + 1, count, Format(counterText, {i + 1, count}));
    // The kept targets are compared by full path and the unreadable sources by bare name. Both
    // ignore case, so a kept Song.mp3 also spares a song.mp3 in the same folder.
    if (FKeptTargets.contains(foldedName(file)) || FUnreadableNames.contains(foldedName(QFileInfo(file).fileName())))
      continue;
    QFile target(file);
    if (target.remove()) {
      ++Result.Deleted;
      AddLog(QStringLiteral("Deleted file: ") + file);
    } else {
      // A file that cannot be deleted becomes a problem in the result, and the loop goes on with
      // the next one.
      const QString line = QStringLiteral("Delete failed: %1: %2").arg(file, target.errorString());
      AddLog(line);
      Result.Problems << line;
    }
  }
}

// Looks only at the folders directly below the device folder. An artist folder with nothing but an
// empty album goes as a whole; if another album in it still has a file, the folder stays together
// with the empty album. Folders that were empty before the run go too.
void TDeviceSynchronizer::RemoveEmptyFolders(const QString &Device, TDeviceSyncResult &Result)
{
  // The device's own hidden folders (a Trash, a player's database) are not the program's.
  const QFileInfoList folders = QDir(Device).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo &folder : folders) {
    // Files of any kind count, not just audio, so a folder that still has a cover picture stays. A
    // linked folder is left out because its content lies elsewhere.
    if (folder.isSymLink() || holdsAnyFile(folder.filePath()))
      continue;
    if (!LumoraFileOps::MoveToTrash(folder.filePath())) {
      const QString line = QStringLiteral("The empty folder %1 could not be moved to the Trash").arg(folder.filePath());
      AddLog(line);
      Result.Problems << line;
    }
  }
  AddLog(QStringLiteral("Removed remaining folders"));
}

// ============================================================================ the dialog

TDeviceSyncForm::TDeviceSyncForm(QWidget *Parent, THost Host)
    : TDialogBaseForm(Parent, QStringLiteral("DeviceSyncForm")), FHost(std::move(Host))
{
  setWindowTitle(QStringLiteral("Device Synchronization"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Device Synchronization"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral(
      "Select the Playlists, Smart Playlists and Folders that you would like to synchronize with your device"));
  resize(680, 520);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);

  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  AddPlaylistAction = ToolBar->addAction(syncNodeIcon(ditPlaylist), QStringLiteral("Add Playlist"));
  AddPlaylistAction->setObjectName(QStringLiteral("AddPlaylistAction"));
  AddSmartPlaylistAction = ToolBar->addAction(syncNodeIcon(ditSmartPlaylist), QStringLiteral("Add Smart Playlist"));
  AddSmartPlaylistAction->setObjectName(QStringLiteral("AddSmartPlaylistAction"));
  AddFolderAction = ToolBar->addAction(syncNodeIcon(ditFolder), QStringLiteral("Add Folder"));
  AddFolderAction->setObjectName(QStringLiteral("AddFolderAction"));
  auto *spacer = new QWidget(ToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ToolBar->addWidget(spacer);
  RemoveAction = ToolBar->addAction(ThemeIcon(QStringLiteral("list-remove")), QStringLiteral("Remove"));
  RemoveAction->setObjectName(QStringLiteral("RemoveAction"));
  RemoveAction->setShortcut(QKeySequence::Delete);
  layout->addWidget(ToolBar);

  VST = new QTreeWidget(this);
  VST->setObjectName(QStringLiteral("VST"));
  VST->setHeaderHidden(true);
  VST->setRootIsDecorated(false);
  VST->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(VST, 1);
  // Remove acts on the chosen items.
  RemoveAction->setEnabled(false);
  connect(VST, &QTreeWidget::itemSelectionChanged, this,
          [this] { RemoveAction->setEnabled(!VST->selectedItems().isEmpty()); });

  auto *group = new QGroupBox(QStringLiteral(" Device Settings "), this);
  group->setObjectName(QStringLiteral("DeviceSettingsGroupBox"));
  auto *grid = new QGridLayout(group);
  auto *nameLabel = new QLabel(QStringLiteral("Device Name"), group);
  nameLabel->setObjectName(QStringLiteral("DeviceNameLabel"));
  DeviceNameEdit = new QLineEdit(group);
  DeviceNameEdit->setObjectName(QStringLiteral("DeviceNameEdit"));
  nameLabel->setBuddy(DeviceNameEdit);
  auto *pathLabel = new QLabel(QStringLiteral("Device Folder:"), group);
  pathLabel->setObjectName(QStringLiteral("DevicePathLabel"));
  DevicePathEdit = new QLineEdit(group);
  DevicePathEdit->setObjectName(QStringLiteral("DevicePathEdit"));
  // The path can only be set by choosing a folder or loading a template, not by typing.
  DevicePathEdit->setReadOnly(true);
  DevicePathEdit->setBackgroundRole(QPalette::Button);
  DevicePathEdit->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), group);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  LoadButton = new QPushButton(QStringLiteral("Load"), group);
  LoadButton->setObjectName(QStringLiteral("LoadButton"));
  SaveButton = new QPushButton(QStringLiteral("Save"), group);
  SaveButton->setObjectName(QStringLiteral("SaveButton"));
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(DeviceNameEdit, 0, 1, 1, 2);
  grid->addWidget(pathLabel, 1, 0);
  grid->addWidget(DevicePathEdit, 1, 1);
  grid->addWidget(BrowseButton, 1, 2);
  auto *templateRow = new QHBoxLayout;
  templateRow->addStretch(1);
  templateRow->addWidget(LoadButton);
  templateRow->addWidget(SaveButton);
  grid->addLayout(templateRow, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  layout->addWidget(group);

  auto *buttons = new QDialogButtonBox(this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  SynchronizeButton = buttons->addButton(QStringLiteral("Synchronize"), QDialogButtonBox::AcceptRole);
  SynchronizeButton->setObjectName(QStringLiteral("SynchronizeButton"));
  SynchronizeButton->setDefault(true);
  CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  layout->addSpacing(6);
  layout->addWidget(buttons);
  // Both buttons end up in done, where an accepted close is checked.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(AddPlaylistAction, &QAction::triggered, this, [this] { AddPlaylistActionExecute(); });
  connect(AddSmartPlaylistAction, &QAction::triggered, this, [this] { AddSmartPlaylistActionExecute(); });
  connect(AddFolderAction, &QAction::triggered, this, [this] { AddFolderActionExecute(); });
  connect(RemoveAction, &QAction::triggered, this, [this] { RemoveActionExecute(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
  connect(LoadButton, &QPushButton::clicked, this, [this] { LoadButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });

  // The template used last is loaded again. If that fails, the reason is only logged, so a damaged
  // template does not keep the dialog from opening.
  if (TRegLumora *settings = syncSettings()) {
    const QString last = settings->GetDeviceSyncTemplate();
    if (!last.isEmpty() && QFileInfo(last).isFile()) {
      try {
        LoadTemplate(last);
      } catch (const std::exception &Error) {
        LogMessage(QString::fromUtf8(Error.what()), 6, false);
      }
    }
  }
  DialogCreated();
}

// The run starts after the dialog has closed, but the form still exists then, and Synchronize
// reads the items and the folder from its widgets.
void TDeviceSyncForm::Execute(QWidget *Parent, THost Host)
{
  TDeviceSyncForm form(Parent, std::move(Host));
  if (form.exec() == QDialog::Accepted)
    form.Synchronize();
}

// One fixed file, which each run overwrites from the start.
QString TDeviceSyncForm::LogFileName() { return TRegLumora::GetUserDataFolder() + kSyncLogFile; }

QString TDeviceSyncForm::devicePath() const { return DevicePathEdit->text().trimmed(); }

// Adds a node and leaves the template's saved state alone, so LoadTemplate can use it. The actions
// of the user call SetSaved(false) themselves.
void TDeviceSyncForm::AddItemNode(quint8 Type, qint32 ID, const QString &FileName, const QString &Description)
{
  auto *node = new QTreeWidgetItem(VST, {syncNodeText(Type, FileName, Description)});
  node->setIcon(0, syncNodeIcon(Type));
  node->setData(0, kItemTypeRole, Type);
  node->setData(0, kItemIdRole, ID);
  node->setData(0, kItemFileNameRole, FileName);
  node->setData(0, kItemDescriptionRole, Description);
  // The FileName of a playlist is a name and not a path, so its separators are not converted.
  node->setToolTip(0, Type == ditPlaylist ? FileName : QDir::toNativeSeparators(FileName));
}

// Raises when the file cannot be read; both callers catch that. Reading comes first, so after a
// failure the stored template setting, the fields and the tree are as before.
void TDeviceSyncForm::LoadTemplate(const QString &FileName)
{
  FTemplate.LoadFromFile(FileName);
  if (TRegLumora *settings = syncSettings())
    settings->SetDeviceSyncTemplate(FileName);
  DeviceNameEdit->setText(FTemplate.DeviceName);
  DevicePathEdit->setText(FTemplate.DevicePath);
  VST->clear();
  // An item without a description gets the last part of its path. cleanPath removes a trailing
  // slash first, as /music/Jazz/ would otherwise give an empty name instead of Jazz.
  for (const TDeviceItem &item : FTemplate.Items())
    AddItemNode(item.Type, item.ID, item.FileName,
                item.Description.isEmpty() ? QFileInfo(QDir::cleanPath(item.FileName)).fileName() : item.Description);
}

void TDeviceSyncForm::SaveTemplate(const QString &FileName, const QString &Description)
{
  // The items are built anew from the tree, which holds the current selection; additions and
  // removals in the dialog do not reach the template before this point.
  FTemplate.ClearItems();
  for (int i = 0; i < VST->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *node = VST->topLevelItem(i);
    FTemplate.AddItem(quint8(node->data(0, kItemTypeRole).toInt()), node->data(0, kItemIdRole).toInt(),
                      node->data(0, kItemFileNameRole).toString(), node->data(0, kItemDescriptionRole).toString());
  }
  FTemplate.SetDeviceName(DeviceNameEdit->text());
  FTemplate.SetDevicePath(DevicePathEdit->text());
  FTemplate.SaveToFile(FileName, Description);
  // Remembered only after the file has been written; if writing raises, the earlier template stays
  // the one to load next time.
  if (TRegLumora *settings = syncSettings())
    settings->SetDeviceSyncTemplate(FileName);
}

// The name is needed only for saving a template, so a synchronization goes ahead without one. The
// folder has to exist in both cases, which catches a device that is not mounted.
bool TDeviceSyncForm::Validate(bool NameRequired)
{
  if (NameRequired && DeviceNameEdit->text().trimmed().isEmpty()) {
    MessageDlg(syncText(kNameMissing), mtError, mbOK);
    return false;
  }
  if (devicePath().isEmpty() || !QFileInfo(devicePath()).isDir()) {
    MessageDlg(syncText(kFolderMissing), mtError, mbOK);
    return false;
  }
  return true;
}

// An accepted close has to pass the checks; each return before the call of the base keeps the
// dialog open. Cancel goes straight to the base.
void TDeviceSyncForm::done(int Result)
{
  if (Result == QDialog::Accepted) {
    if (!Validate(false))
      return;
    // The volumes and the selected folders are gathered as in the run itself, so an overlap is
    // reported while the user can still choose another folder.
    QStringList guarded = FHost.Sources.VolumeRoots ? FHost.Sources.VolumeRoots() : QStringList();
    for (int i = 0; i < VST->topLevelItemCount(); ++i)
      if (VST->topLevelItem(i)->data(0, kItemTypeRole).toInt() == ditFolder)
        guarded << VST->topLevelItem(i)->data(0, kItemFileNameRole).toString();
    if (const QString overlap = TDeviceSynchronizer::OverlappingFolder(devicePath(), guarded); !overlap.isEmpty()) {
      MessageDlg(TDeviceSynchronizer::RefusalText(devicePath(), overlap), mtError, mbOK);
      return;
    }
    // Offered only for changes that are not saved. Whatever comes of the saving, even a cancelled
    // file dialog, the dialog goes on to close and the run follows.
    if (!FTemplate.Saved && MessageDlg(syncText(kSaveChanged), mtConfirmation, mbYes | mbNo, mrYes) == mrYes)
      SaveButtonClick();
  }
  TDialogBaseForm::done(Result);
}

void TDeviceSyncForm::AddPlaylistActionExecute()
{
  if (!FHost.Connection)
    return;
  QString name;
  int id = -1;
  if (!TSelectPlaylistForm::Choose(*FHost.Connection, name, id, this))
    return;
  // A playlist is found again by its id; the name serves for display and for messages.
  AddItemNode(ditPlaylist, id, name, name);
  FTemplate.SetSaved(false);
}

void TDeviceSyncForm::AddSmartPlaylistActionExecute()
{
  QString file, name;
  if (!TSelectSMPForm::Choose(file, name, this))
    return;
  // A smart playlist is found by its file, so the id is 0 and has no use.
  AddItemNode(ditSmartPlaylist, 0, file, name);
  FTemplate.SetSaved(false);
}

void TDeviceSyncForm::AddFolderActionExecute()
{
  TVXAFolderDialog dialog(this);
  if (!dialog.Execute(this))
    return;
  const QString folder = QDir::cleanPath(dialog.Folder());
  AddItemNode(ditFolder, 0, folder, QFileInfo(folder).fileName());
  FTemplate.SetSaved(false);
}

void TDeviceSyncForm::RemoveActionExecute()
{
  const QList<QTreeWidgetItem *> selected = VST->selectedItems();
  if (selected.isEmpty())
    return;
  // Deleting a tree item also takes it out of the tree. selectedItems returned a list of its own,
  // so the deletions do not disturb the loop.
  qDeleteAll(selected);
  RemoveAction->setEnabled(!VST->selectedItems().isEmpty());
  FTemplate.SetSaved(false);
}

void TDeviceSyncForm::SetDeviceFolder(const QString &Folder, const QString &Label, const QString &Serial)
{
  // Stored with one trailing slash, whatever form the folder was chosen in.
  DevicePathEdit->setText(LumoraPaths::WithSlash(QDir::cleanPath(Folder)));
  // The label of the device only fills a blank name; a name the user has entered stays.
  if (DeviceNameEdit->text().trimmed().isEmpty() && !Label.isEmpty())
    DeviceNameEdit->setText(Label);
  if (!Serial.isEmpty())
    FTemplate.Serial = Serial;
}

void TDeviceSyncForm::browseFolder()
{
  TVXAFolderDialog dialog(this);
  dialog.SetFolder(devicePath());
  if (dialog.Execute(this))
    SetDeviceFolder(dialog.Folder());
}

void TDeviceSyncForm::BrowseButtonClick()
{
  const QList<LumoraDrives::TRemovableMount> mounts = LumoraDrives::RemovableMounts();
  // With no removable device mounted a menu would have a single useful entry, so the folder dialog
  // opens directly.
  if (mounts.isEmpty()) {
    browseFolder();
    return;
  }
  // The mounted devices first; any other folder through the folder dialog.
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("DeviceMenu"));
  for (const LumoraDrives::TRemovableMount &mount : mounts) {
    const QString caption =
        mount.Label.isEmpty() ? QDir::toNativeSeparators(mount.MountPoint)
                              : QStringLiteral("%1 (%2)").arg(mount.Label, QDir::toNativeSeparators(mount.MountPoint));
    // A menu takes a single ampersand for a shortcut mark, so a device labelled R&B is entered as
    // R&&B to be shown correctly.
    QAction *entry = menu.addAction(ThemeIcon(QStringLiteral("drive-removable-media")),
                                    QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(entry, &QAction::triggered, this,
            [this, mount] { SetDeviceFolder(mount.MountPoint, mount.Label, mount.Serial); });
  }
  menu.addSeparator();
  QAction *other = menu.addAction(QStringLiteral("Other Folder..."));
  other->setObjectName(QStringLiteral("OtherFolderAction"));
  connect(other, &QAction::triggered, this, [this] { browseFolder(); });
  // exec returns only after the menu has closed, so the menu can live on the stack while its
  // entries are in use.
  menu.exec(BrowseButton->mapToGlobal(QPoint(0, BrowseButton->height())));
}

void TDeviceSyncForm::LoadButtonClick()
{
  QString file, description;
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(wtkDeviceSync, file, QString(), description) != 1)
    return;
  try {
    LoadTemplate(file);
  } catch (const std::exception &Error) {
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
  }
}

void TDeviceSyncForm::SaveButtonClick()
{
  // The name is required here, unlike for a synchronization.
  if (!Validate(true))
    return;
  QString file, description;
  if (TSaveWizardTemplateDialogForm::ExecuteSave(wtkDeviceSync, file, QString(), description) != 1)
    return;
  try {
    SaveTemplate(file, description);
  } catch (const std::exception &Error) {
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
  }
}

// Asks for consent, runs the synchronizer with the progress window and reports the outcome. An
// empty tree or a refused question gives an empty result, and nothing on the device is touched.
TDeviceSyncResult TDeviceSyncForm::Synchronize()
{
  if (VST->topLevelItemCount() == 0)
    return {};
  if (DSAMessageDlgEx(GetMiscString(kMiscContinue), mtConfirmation, mbYes | mbNo, 0, QString(),
                      QStringLiteral("DeviceSync continue"), mrYes) != mrYes)
    return {};
  QList<TDeviceItem> items;
  for (int i = 0; i < VST->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *node = VST->topLevelItem(i);
    items.append({quint8(node->data(0, kItemTypeRole).toInt()), node->data(0, kItemIdRole).toInt(),
                  node->data(0, kItemFileNameRole).toString(), node->data(0, kItemDescriptionRole).toString()});
  }
  TDeviceSyncProgress progress;
  QElapsedTimer shown;
  shown.start();
  progress.Step = [](const QString &Text) { TNewProgressForm::StepProgressForm(Text); };
  progress.Reset = [](int Max) { TNewProgressForm::UpdateProgressForm(QString(), 0, Max, QString()); };
  // The timer is captured by reference; that holds because the synchronizer that calls this lives
  // only within this method.
  progress.Update = [&shown](const QString &Text, int Position, int Max, const QString &Counter) {
    // Updates that come less than 40 ms after the last one shown are dropped, except the final
    // one: 10 of 500 after 12 ms is skipped, while 500 of 500 is always shown.
    if (Position != Max && shown.elapsed() < kProgressIntervalMs)
      return;
    shown.restart();
    TNewProgressForm::UpdateProgressForm(Text, Position, Max, Counter);
  };
  TNewProgressForm::ShowProgressForm(0, kProgressKind, false, {});
  TDeviceSyncResult result;
  try {
    TDeviceSynchronizer synchronizer(FHost.Sources, progress);
    result = synchronizer.Synchronize(items, devicePath(), LogFileName());
  } catch (const std::exception &Error) {
    // The progress window is closed before a message appears, on this path as on the normal one.
    TNewProgressForm::CloseProgressForm();
    LogMessage(QStringLiteral("Device synchronization: ") + QString::fromUtf8(Error.what()), 6, false);
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
    return result;
  }
  TNewProgressForm::CloseProgressForm();
  if (result.Refused) {
    MessageDlg(result.Problems.value(0), mtError, mbOK);
  } else if (!result.Problems.isEmpty()) {
    // With 20 problems the message lists the first 15 and adds a line about 5 more.
    QStringList shownProblems = result.Problems.mid(0, kShownProblems);
    if (result.Problems.size() > kShownProblems)
      shownProblems << QStringLiteral("... and %1 more.").arg(result.Problems.size() - kShownProblems);
    QString text = QStringLiteral("The device was synchronized with problems (%1 files copied, %2 deleted):\n\n%3")
                       .arg(result.Copied)
                       .arg(result.Deleted)
                       .arg(shownProblems.join(QLatin1Char('\n')));
    if (result.DeletionSkipped)
      text += QStringLiteral("\n\nNothing was deleted from the device.");
    text += QStringLiteral("\n\nThe log %1 holds every step.").arg(QDir::toNativeSeparators(LogFileName()));
    MessageDlg(text, mtWarning, mbOK);
  }
  return result;
}
