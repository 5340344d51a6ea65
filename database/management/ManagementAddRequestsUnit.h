#pragma once

// The add requests of the management data module: files not yet in the collection, added by the
// adding job in one chunk with the pictures found below their folders, rows entered in a grid, and
// the tracks of another player's library. The adding job stands above this folder, so the code of
// this class stands beside it, in database/adding/ManagementAddRequestsUnit.cpp; the module derives
// from this class, so callers reach it through the module.

#include "core/types/L2DataTypesUnit.h"

#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class IAddFilesProgress;
class TManagementDataModule;
struct TAddFilesResult;

class TManagementAddRequests
{
public:
  explicit TManagementAddRequests(TManagementDataModule &Module) : FModule(Module) {}
  TManagementAddRequests(const TManagementAddRequests &) = delete;
  TManagementAddRequests &operator=(const TManagementAddRequests &) = delete;

  // Files not yet in the collection, added by the adding job in one chunk with the pictures found
  // below their folders. Waits for the job (serving its calls to this thread) and returns what it
  // did; an empty list does nothing. Not to be called with the module's lock held.
  TAddFilesResult AddFilesWithProgress(const QStringList &Files, int VolumeId, IAddFilesProgress *Progress = nullptr);
  // Rows entered in a grid (custom items, audio-CD tracks): TagFiles are the rows' temporary tag
  // files, CustomItems what each row stores besides its tags. Starts the adding job and returns at
  // once; OnFinished runs on this thread when the job has ended, after the tag files are deleted.
  // A job that cannot start (the database cannot be reached) is not waited for: its result is
  // returned, the tag files are deleted and OnFinished is not called. Empty lists do nothing.
  std::optional<TAddFilesResult> AddGridRowsToDatabase(const QStringList &TagFiles,
                                                       const TAddCustomItemList &CustomItems, bool IsCustomItems,
                                                       int VolumeId,
                                                       std::function<void(const TAddFilesResult &)> OnFinished = {});
  // Tracks of another player's library: CacheFiles are their prepared tag files (deleted
  // afterwards), Items the real files with their stream values, in the same order. The audio
  // files are never opened for writing; the pictures in their folders are offered to the albums.
  // Waits for the job like AddFilesWithProgress.
  TAddFilesResult AddITunesItems(const QStringList &CacheFiles, const TAddCustomItemList &Items, int VolumeId,
                                 IAddFilesProgress *Progress = nullptr);
  TAddFilesResult AddWMPItems(const QStringList &CacheFiles, const TAddCustomItemList &Items, int VolumeId,
                              IAddFilesProgress *Progress = nullptr);
  TAddFilesResult AddMediaMonkeyItems(const QStringList &CacheFiles, const TAddCustomItemList &Items, int VolumeId,
                                      IAddFilesProgress *Progress = nullptr);
  bool HasBackgroundJobs() const;
  // Serves the background jobs until they have ended; the module's destructor does this too, so
  // that no entered row is lost when the program closes.
  void WaitForBackgroundJobs();

  TAddFilesResult AddImportedItems(quint8 Mode, const QStringList &CacheFiles, const TAddCustomItemList &Items,
                                   int VolumeId, IAddFilesProgress *Progress);

private:
  struct TBackgroundAdd;

  TManagementDataModule &FModule;
  std::list<std::shared_ptr<TBackgroundAdd>> FBackgroundJobs;
};
