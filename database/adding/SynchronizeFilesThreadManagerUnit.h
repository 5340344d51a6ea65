#pragma once

// Folder synchronisation: brings the stored rows of the chosen folders in line with the disk.
// Files whose time moved on are read again, files that moved to another chosen folder are
// pointed at their new place (keeping their detail id), files that vanished are removed when
// asked for, and new files are collected for the adding job. Steps 1 to 5 run in one
// transaction on the worker's own connection; ending the worker rolls that transaction back.
//
// A chosen folder that is empty, or whose stored root is missing or empty, is offline: an
// unplugged disk looks exactly like a deleted folder, so nothing below it is read as missing
// and nothing is removed. A folder that is gone while a root holding it can be read was deleted.
//
// Run it as a thread (start(), then finished()) or call Execute() on the calling thread. Artist,
// genre and album upkeep run on the worker's connection too; their errors are returned in the
// summary, never shown from the worker. The one question it asks (before removing many rows)
// is put to the message-box service on the starter's thread, whose event loop must run then.

#include "core/types/CooperativePauseUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "database/adding/SynchronizeResutlListUnit.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class TAddFilesManager;
class TAdoConnection;
class TManagementDataModule;
class TRegLumora;
class IAddFilesProgress;
class IDatabaseSession;
struct TAddFilesOptions;

struct TSynchronizeItem
{
  QString FileName;
  qint32 FileDate = 0;
  qint64 FileSize = 0;
  int VolumeId = -1;
  int DetailId = -1; // -1: a new file
  bool Matched = false;
  bool HasMultipleArtists = false;
  QString Artist;
  qint32 CurrentDate = -1; // the file's own date when it was looked at; -1: not there
};

struct TSynchronizeOptions
{
  bool ForceSync = false;         // re-read every existing file
  bool RemoveUnavailable = false; // remove rows of missing files and vanished folder paths
  bool StartupLogging = false;    // "sync-log.txt" is written
  QString LogFolder;              // empty: the user's data folder
  // Removing more rows than this is asked for first (the message-box service; headless: No).
  int ConfirmRemovalAbove = 5;
  QString AudioMasks = QStringLiteral("*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.FLAC;*.FLA;*.APE;*.M4A;*.M4P;*.MP4;*.M4B;*.WMA");

  // The dialog starters' options: DBE "Force Sync", DBE "Remove Unavailable On Sync",
  // Preferences "Add Filetype List" and "LogStartup". The idle-timer start leaves both flags off.
  static TSynchronizeOptions FromSettings(TRegLumora &Settings, bool FromDialog);
};

struct TSynchronizeProgress
{
  enum TPhase : quint8 {
    phFindStored = 1,
    phReRead = 2,
    phFindNew = 3,
    phMatchMoved = 4,
    phRemoveMissing = 5,
    phArtistsAndGenres = 6,
    phAlbums = 7,
  };
  int Step = 0;
  int StepCount = 9;
  int Phase = 0;
  int Position = 0;
  int MaxPosition = 0;
  int NewFileCount = 0;
};
Q_DECLARE_METATYPE(TSynchronizeProgress)

struct TSynchronizeSummary
{
  QStringList OfflineFolders; // chosen folders skipped because their root is not reachable
  bool Committed = false;     // steps 1 to 5 were committed
  bool Terminated = false;
  bool RemovalDeclined = false; // the user kept the rows of missing files
  bool Changed = false;         // rows were re-read or removed: the browsers show stale albums
  QString ErrorText;            // the exception that rolled the run back
  QStringList UpkeepErrors;     // artist, genre and album upkeep that failed after the commit
};

class TSynchronizeFilesManager : public QThread
{
  Q_OBJECT

public:
  // Folders: the chosen folders with their volume ids (copied). Module must outlive the worker.
  TSynchronizeFilesManager(const TFileVolumeList &Folders, TManagementDataModule &Module, TSynchronizeOptions Options,
                           QObject *Parent = nullptr);
  ~TSynchronizeFilesManager() override;

  void Execute();
  // Ends the current step's loop; the open transaction is rolled back and the upkeep skipped.
  void Terminate()
  {
    FTerminated = true;
    requestInterruption();
  }
  // Held while the starter asks the user something: the worker waits before its next report.
  TCooperativePause &PauseControl() { return FPause; }

  // The new files with their volume ids; read after the end.
  void GetNewFiles(TFileVolumeList &List) const;
  // The adding job for the new files and the pictures of their folders (not started); null when
  // nothing new was found. Called on the starter's thread after the end. The job announces what
  // this run changed together with the files it adds.
  std::unique_ptr<TAddFilesManager> CreateAddingJob(const IDatabaseSession &Session, const TAddFilesOptions &Options,
                                                    IAddFilesProgress *Progress = nullptr) const;

  const TSynchronizeResultList &Results() const { return FResults; }
  const TSynchronizeSummary &Summary() const { return FSummary; }
  const QStringList &LogLines() const { return FLog; }
  const TSynchronizeProgress &ProgressValues() const { return FProgress; }

signals:
  // Queued to the starter's thread: the values are a copy.
  void Progress(TSynchronizeProgress Values);

protected:
  void run() override { Execute(); }

private:
  bool Stopped() const { return FTerminated; }
  void Log(const QString &Text);
  void Detail(const QString &Text); // only with start-up logging on
  void SaveLog();
  void Step(int Number, int Phase, const QString &Title);
  void ReportProgress();
  bool AskInStarterThread(const QString &Text);

  bool IsFolderOnline(const QString &Folder, const std::vector<QString> &Roots);
  void FindStoredFiles();
  void ReReadChangedFiles();
  void FindNewFiles();
  void MatchMovedFiles();
  void RemoveMissingFiles();
  void ReRead(const TSynchronizeItem &Stored, const QString &FileName);

  TFileVolumeList FFolders; // the online ones once step 1 has run
  TManagementDataModule &FModule;
  TSynchronizeOptions FOptions;
  TAdoConnection *FConnection = nullptr;
  std::atomic<bool> FTerminated{false};
  TCooperativePause FPause;
  bool FChanged = false;
  // Committed changes left for the adding job of the new files to announce with its own; this
  // job announces them itself when it ends without having made one.
  mutable bool FChangesUnannounced = false;
  QSet<QString> FKnownNames;
  std::vector<TSynchronizeItem> FExisting;
  std::vector<TSynchronizeItem> FMissing;
  std::vector<TSynchronizeItem> FNew;
  QStringList FAffected;
  QStringList FLog;
  QString FLogFile;
  TSynchronizeResultList FResults;
  TSynchronizeProgress FProgress;
  TSynchronizeProgress FReported; // the values last reported
  QElapsedTimer FReportedAt;
  TSynchronizeSummary FSummary;
};
