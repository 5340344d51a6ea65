// The add requests of the management data module: files chosen elsewhere (the playlists) and rows
// entered in a grid go through the adding job as one chunk.

#include "database/management/ManagementAddRequestsUnit.h"

#include "core/files/RecursiveScanUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

TAddFilesResult TManagementAddRequests::AddFilesWithProgress(const QStringList &Files, int VolumeId,
                                                             IAddFilesProgress *Progress)
{
  if (Files.isEmpty())
    return {};
  TFileVolumeList list;
  QStringList folders;
  for (const QString &file : Files) {
    list.Add(file, VolumeId, true);
    const QString folder = ManagementSql::SplitFileName(file).first;
    if (!folders.contains(folder))
      folders << folder;
  }
  QStringList pictures;
  TRecursiveScan::CollectFiles(TFileAddThread::PictureMasks, folders, pictures);

  TAddFilesOptions options;
  options.ChunkMode = false;
  options.StartupLogging = FModule.FHooks.StartupLogging && FModule.FHooks.StartupLogging();
  options.LogFolder = FModule.FHooks.LogFolder;
  THeadlessAddFilesProgress headless;
  IAddFilesProgress *receiver = Progress != nullptr ? Progress : &headless;
  // The job runs SetDatabaseData and the upkeep on its own thread; they take the module's lock.
  TAddFilesManager job(list, FModule.FSession, FModule, pictures, options, receiver);
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  return job.Result();
}

// A grid's rows being added in the background: the job, the tag files it reads, and who hears of
// its end.
struct TManagementAddRequests::TBackgroundAdd : IAddFilesProgress
{
  std::unique_ptr<TAddFilesManager> Job;
  QStringList TagFiles;
  std::function<void(const TAddFilesResult &)> OnFinished;
  bool Ended = false; // the thread has finished; the entry goes at the next clean-up

  void SetProgress(const TAddFilesProgress &) override {}
  void Finished(const TAddFilesResult &Result) override
  {
    THeadlessAddFilesProgress().Finished(Result);
    for (const QString &file : std::as_const(TagFiles))
      QFile::remove(file);
    if (OnFinished)
      OnFinished(Result);
  }
};

std::optional<TAddFilesResult>
TManagementAddRequests::AddGridRowsToDatabase(const QStringList &TagFiles, const TAddCustomItemList &CustomItems,
                                              bool IsCustomItems, int VolumeId,
                                              std::function<void(const TAddFilesResult &)> OnFinished)
{
  if (TagFiles.isEmpty())
    return std::nullopt;
  FBackgroundJobs.remove_if([](const std::shared_ptr<TBackgroundAdd> &E) { return E->Ended; });
  TFileVolumeList list;
  for (const QString &file : TagFiles)
    list.Add(file, VolumeId, true);

  auto entry = std::make_shared<TBackgroundAdd>();
  entry->TagFiles = TagFiles;
  entry->OnFinished = std::move(OnFinished);
  TAddFilesOptions options;
  options.AddMode = IsCustomItems ? amCustomItems : amAudioCDItems;
  options.CustomItems = CustomItems;
  options.ChunkMode = false;
  options.StartupLogging = FModule.FHooks.StartupLogging && FModule.FHooks.StartupLogging();
  options.LogFolder = FModule.FHooks.LogFolder;
  try {
    entry->Job =
        std::make_unique<TAddFilesManager>(list, FModule.FSession, FModule, QStringList(), options, entry.get());
  } catch (const std::exception &e) {
    // The database cannot be reached: nothing was added, and the starter hears so at once.
    TAddFilesResult result;
    result.FileCount = result.SkippedFiles = static_cast<int>(TagFiles.size());
    result.Errors << QStringLiteral("Err: ") + ManagementSql::ExceptionMessage(e);
    entry->OnFinished = nullptr;
    entry->Finished(result);
    return result;
  }
  TAddFilesManager *job = entry->Job.get();
  TBackgroundAdd *key = entry.get();
  FBackgroundJobs.push_back(std::move(entry));
  // The entry is not freed here: the job is the sender of this very call.
  QObject::connect(
      job, &QThread::finished, job, [key] { key->Ended = true; }, Qt::QueuedConnection);
  job->start();
  return std::nullopt;
}

void TManagementAddRequests::WaitForBackgroundJobs()
{
  // The jobs call back into this thread while they run, so it serves them instead of blocking, and
  // sleeps between their calls: each job's end arrives as a queued call, and the timer wakes the
  // loop to look again whatever happens. (processEvents with a time limit drops WaitForMoreEvents
  // and comes back at once when nothing is pending: that kept a processor busy for as long as the
  // jobs ran.)
  QTimer wake;
  wake.start(50);
  while (HasBackgroundJobs())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  FBackgroundJobs.clear();
}

bool TManagementAddRequests::HasBackgroundJobs() const
{
  return std::any_of(FBackgroundJobs.cbegin(), FBackgroundJobs.cend(),
                     [](const std::shared_ptr<TBackgroundAdd> &E) { return !E->Ended; });
}

TAddFilesResult TManagementAddRequests::AddImportedItems(quint8 Mode, const QStringList &CacheFiles,
                                                         const TAddCustomItemList &Items, int VolumeId,
                                                         IAddFilesProgress *Progress)
{
  if (CacheFiles.isEmpty() || CacheFiles.size() != static_cast<qsizetype>(Items.size()))
    return {};
  TFileVolumeList list;
  QStringList folders;
  for (qsizetype i = 0; i < CacheFiles.size(); ++i) {
    list.Add(CacheFiles.at(i), VolumeId, true);
    const QString folder = ManagementSql::SplitFileName(Items.at(static_cast<size_t>(i)).Item.FileName).first;
    if (!folder.isEmpty() && !folders.contains(folder))
      folders << folder;
  }
  // Folders named by another player's library may be on another machine: only those there are searched.
  folders.erase(std::remove_if(folders.begin(), folders.end(), [](const QString &F) { return !QFileInfo(F).isDir(); }),
                folders.end());
  QStringList pictures;
  TRecursiveScan::CollectFiles(TFileAddThread::PictureMasks, folders, pictures);

  TAddFilesOptions options;
  options.AddMode = Mode;
  options.CustomItems = Items;
  options.ChunkMode = false;
  options.StartupLogging = FModule.FHooks.StartupLogging && FModule.FHooks.StartupLogging();
  options.LogFolder = FModule.FHooks.LogFolder;
  THeadlessAddFilesProgress headless;
  IAddFilesProgress *receiver = Progress != nullptr ? Progress : &headless;
  TAddFilesResult result;
  try {
    TAddFilesManager job(list, FModule.FSession, FModule, pictures, options, receiver);
    QEventLoop loop;
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    job.wait();
    result = job.Result();
  } catch (const std::exception &e) {
    result.FileCount = result.SkippedFiles = static_cast<int>(CacheFiles.size());
    result.Errors << QStringLiteral("Err: ") + ManagementSql::ExceptionMessage(e);
  }
  for (const QString &file : CacheFiles)
    QFile::remove(file);
  return result;
}

TAddFilesResult TManagementAddRequests::AddITunesItems(const QStringList &CacheFiles, const TAddCustomItemList &Items,
                                                       int VolumeId, IAddFilesProgress *Progress)
{
  return AddImportedItems(amITunesItems, CacheFiles, Items, VolumeId, Progress);
}

TAddFilesResult TManagementAddRequests::AddWMPItems(const QStringList &CacheFiles, const TAddCustomItemList &Items,
                                                    int VolumeId, IAddFilesProgress *Progress)
{
  return AddImportedItems(amWMPItems, CacheFiles, Items, VolumeId, Progress);
}

TAddFilesResult TManagementAddRequests::AddMediaMonkeyItems(const QStringList &CacheFiles,
                                                            const TAddCustomItemList &Items, int VolumeId,
                                                            IAddFilesProgress *Progress)
{
  return AddImportedItems(amMediaMonkeyItems, CacheFiles, Items, VolumeId, Progress);
}
