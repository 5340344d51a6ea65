// The add requests of TManagementDataModule: files chosen elsewhere (the playlists) go through the
// adding job as one chunk.

#include "core/RecursiveScanUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/ManagementSqlUnit.h"

#include <QEventLoop>

TAddFilesResult TManagementDataModule::AddFilesWithProgress(const QStringList &Files, int VolumeId, IAddFilesProgress *Progress)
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
  options.StartupLogging = FHooks.StartupLogging && FHooks.StartupLogging();
  options.LogFolder = FHooks.LogFolder;
  THeadlessAddFilesProgress headless;
  IAddFilesProgress *receiver = Progress != nullptr ? Progress : &headless;
  // The job runs SetDatabaseData and the upkeep on its own thread; they take the module's lock.
  TAddFilesManager job(list, FSession, *this, pictures, options, receiver);
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  NotifyAlbumsChanged();
  return job.Result();
}
