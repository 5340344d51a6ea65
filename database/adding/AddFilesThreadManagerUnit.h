#pragma once

// The adding job: writes one tblDetail row per new file, finds or creates the album of every new
// row, matches and stores album pictures and brings album summaries, artists and genres up to
// date. It runs as a thread with its own connection (start(), then finished()), or on the calling
// thread through Execute(). In chunk mode the files are written in chunks of about ChunkSize
// files, each in its own transactions; a chunk never cuts the discs of one album apart.
//
// The starter sees the job only through an IAddFilesProgress, called on the starter's thread
// (the latest values, while the job goes on; the end while the job waits), and through the
// TAddFilesResult handed to it at the end: files that were
// skipped and chunks that were rolled back are counted there, never only logged.

#include "core/types/CooperativePauseUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/StepLogUnit.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TAdoConnection;
class TAdoDataSet;
class TManagementDataModule;
class TTrackColumns;
class TVXAAudioFile;
class TAddFilesReadAhead;
struct TPreparedTrackRow;
class TAddFilesSavedCover;
class TAddFilesThumbnails;

// An album that received rows of the current chunk, or a front cover found in the tags of a file
// (AlbumPath is then the file's folder, TagAlbum the file's album tag).
struct TAddedAlbum
{
  int AlbumId = -1;
  QString AlbumName;
  QString AlbumPath;
  QString AlbumArtist;
  QString PictureFile;
  QString TagAlbum;
  bool PictureFromTag = false;
  bool PictureStored = false; // with the chunk's albums, as one of the first screen's
};

struct TAddFilesProgress
{
  enum TPhase : quint8 {
    phAddingRows = 1,
    phAlbums = 2,
    phMatchingPictures = 3,
    phStoringPictures = 4,
    phAlbumSummaries = 5,
    phArtistsAndGenres = 6,
    phCommitting = 7,
  };
  int Phase = 0;
  int Position = 0;
  int MaxPosition = 0;
  int CurrentIndex = 0;
  int FileCount = 0;
};

struct TAddFilesResult
{
  int FileCount = 0;
  int AddedFiles = 0;         // rows committed
  int SkippedFiles = 0;       // files that could not be loaded or written, or of no known format
  int RolledBackChunks = 0;   // chunks whose rows were all rolled back
  int RolledBackFiles = 0;    // rows lost with those chunks
  int FailedPictureSteps = 0; // picture steps (pictures, artists, genres) undone
  bool Terminated = false;
  QStringList Errors; // one line per failure, as logged
  bool Succeeded() const { return SkippedFiles == 0 && RolledBackChunks == 0 && FailedPictureSteps == 0; }
};

// The starter's side: a progress window, the job list, or THeadlessAddFilesProgress.
class IAddFilesProgress
{
public:
  virtual ~IAddFilesProgress() = default;
  virtual void SetProgress(const TAddFilesProgress &Values) = 0;
  virtual void Finished(const TAddFilesResult &Result) = 0;
  // A starter that acts on a phase (a stop asked for at a commit) has each new phase before the job
  // goes on; one that only shows the values answers false, and the job never waits on it.
  virtual bool WaitsForEachPhase() const { return true; }
};

// Keeps the last values; at the end it journals what went wrong.
class THeadlessAddFilesProgress : public IAddFilesProgress
{
public:
  void SetProgress(const TAddFilesProgress &Values) override
  {
    Last = Values;
    ++Calls;
  }
  void Finished(const TAddFilesResult &Result) override;

  TAddFilesProgress Last;
  int Calls = 0;
  bool HasFinished = false;
  TAddFilesResult Result;
};

// What a job adds. In every mode but the first the file of an item is a tag file (a grid row's
// temporary tag file, an imported track) and its custom item says what to store besides the tags.
enum TAddMode : quint8 {
  amAudioFiles = 1,
  amAudioCDItems = 2,
  amCustomItems = 3,
  amITunesItems = 4,
  amWMPItems = 5,
  amMediaMonkeyItems = 6,
};

struct TAddFilesOptions
{
  quint8 AddMode = amAudioFiles;
  TAddCustomItemList CustomItems; // item N belongs to file N (every mode but amAudioFiles)
  bool ChunkMode = true;          // Preferences "Add To DB Chunk Mode"
  int ChunkSize = 200;
  bool LookForTagPictures = false; // DBE "ADBW Look For APIC"
  bool StartupLogging = false;     // the session's start-up logging flag: "add-log.txt" is written
  QString LogFolder;               // the user's data folder; empty: LumoraPaths::UserDataFolder()
  // Turns a picture file into the stored thumbnail (JPEG bytes); run on threads of the job's own,
  // several at once, while the job goes on (it must be safe from any thread). Unset: the picture
  // file's own bytes are stored.
  std::function<QByteArray(const QString &PictureFile)> OnThumbnail;
};

class TAddFilesManager : public QThread
{
  Q_OBJECT

public:
  // Files: full file names with their volume ids, in folder order. PictureFiles: candidate album
  // pictures (the new-file scan's Pictures). The connection is tried at once, so that a database
  // that cannot be reached fails here, on the starter's thread (EAdoError). Module and Progress
  // must outlive the job; Progress may be null. A starter that has no more use for the lists
  // moves them in: a hundred thousand files are then held once, not twice, for the whole job.
  TAddFilesManager(TFileVolumeList Files, const IDatabaseSession &Session, TManagementDataModule &Module,
                   QStringList PictureFiles, TAddFilesOptions Options, IAddFilesProgress *Progress = nullptr,
                   QObject *Parent = nullptr);
  ~TAddFilesManager() override;

  void Execute();
  // Asks the job to stop between files, steps and chunks; committed rows stay.
  void Terminate() { requestInterruption(); }
  // Held while the starter asks the user something: the job waits before its next report.
  TCooperativePause &PauseControl() { return FPause; }
  // Changes its starter committed and left for this job to announce: the views read the
  // collection once for both, when the job ends, or when it is dropped without having run.
  void TakeOverChanges() { FChangesTakenOver = true; }

  const TAddFilesResult &Result() const { return FResult; }
  // The log's lines, read back from "add-log.txt" (empty while start-up logging is off).
  QStringList LogLines() const { return FLog->Lines(); }

  // Where a chunk that would end at file Index (the first file beyond it) really ends: just before
  // the first following file whose folder is neither Index's folder nor a numbered sibling of it.
  static int NextChunkEnd(const QStringList &Folders, int Index);
  // The name of an album without album tag: the last folder name, prefixed by its parent folder
  // and " - " when it is a disc folder ("CD2", "CD 2").
  static QString AlbumNameFromPath(const QString &Path);
  // The folder of an album whose discs lie in P and Q (numbered siblings): their parent when the
  // last folder name is short, else P.
  static QString CommonAlbumPath(const QString &P, const QString &Q);

protected:
  void run() override { Execute(); }

private:
  bool Stopped() const { return isInterruptionRequested(); }
  void Log(const QString &Text);
  void Fail(const QString &Text);
  void ReportProgress();
  void RunInStarterThread(const std::function<void()> &Call);

  void ProcessChunk(int First, int End);
  int AddRows(int First, int End);
  bool AddOneFile(int Index);
  // These may run on a reading thread: they read the job's options and files, which do not change.
  void CompleteRow(TTrackColumns &Row, int Index, const TFileVolumeItem &Item, const QString &StoredFile,
                   TVXAAudioFile &File) const;
  void WriteCustomItemColumns(TTrackColumns &Row, int Index, TVXAAudioFile &File) const;
  // On the reading thread: the columns of file Index's new row, or why they cannot be read.
  void PrepareRow(int Index, TVXAAudioFile &File, bool Offline, std::unique_ptr<TPreparedTrackRow> &Row,
                  QString &Error) const;
  bool SavesCoverAhead(int Index) const;
  QString CoverPrefix(int Index) const;
  // SavedAhead: the cover the reading thread saved, when it saved this file's.
  void CollectTagPicture(int Index, const QString &Album, TAddFilesSavedCover &SavedAhead);
  // All: at the job's end, every cover goes, also those whose thumbnail is still being made.
  void RemoveTempCovers(bool All = false);
  bool IsGridMode() const { return FOptions.AddMode == amAudioCDItems || FOptions.AddMode == amCustomItems; }
  bool IsImportMode() const { return FOptions.AddMode >= amITunesItems; }
  // The file name the row stores: the audio file, or the custom item's name.
  QString StoredFileName(int Index) const;

  void HandleAlbums();
  void AddAlbumsFrom(const QString &Sql);
  void AssignAlbumsByFolderAndName();
  void JoinNumberedSiblingAlbums();
  void NameAlbumsFromFolders();
  void MergeNumberedAlbums();
  void SkipUnreadable(const QString &File, const QString &LogLine, const QString &Problem);
  void AttachTagPictures();
  void MatchFolderPictures();
  // WaitForAll: the last chunk stores every thumbnail; the others store those that are ready and
  // leave the rest to a later chunk.
  void StoreAlbumPictures(bool WaitForAll);
  void StoreAlbumPicture(const TAddedAlbum &Album);
  // In the transaction of the chunk's albums: the first screen's thumbnails that are ready go in
  // with their albums, instead of after the chunk's summaries or with a later chunk.
  void StoreFirstScreenPictures();
  // True once the thumbnail of a requested picture is made; one of the first screen's is waited
  // for within what is left of the job's wait for them.
  bool IsThumbnailReady(const QString &PictureFile);
  // After a stop: the thumbnails earlier chunks left, for albums that are committed.
  void StoreDeferredPictures();
  void RollBackQuietly();
  // Inside the transaction that is open; false when a failure took the whole transaction with it.
  bool UpdateAlbumSummaries();
  // After such a loss: the summaries in a transaction of their own.
  void KeepSummariesAlone();
  // Album rows carry their pictures in the middle: a scan of every album reads every picture. The
  // first and the last chunk look at every album; the chunks between only at the albums that can
  // be concerned, those made since the chunk began and those left unsummed before.
  QString AlbumScope() const;
  QString ScopedGroupColumn(const QString &Column) const;
  void DeleteEmptyAlbums();
  void NotePendingAlbums();

  TFileVolumeList FFiles;
  QStringList FFolders; // the folder of each file, in file order
  const IDatabaseSession &FSession;
  TManagementDataModule &FModule;
  QStringList FPictureFiles;
  TAddFilesOptions FOptions;
  IAddFilesProgress *FProgressReceiver;
  TCooperativePause FPause;
  std::unique_ptr<TStepLog> FLog;
  std::unique_ptr<TAdoConnection> FConnection;
  std::unique_ptr<TVXAAudioFile> FAudioFile;
  std::unique_ptr<TAddFilesReadAhead> FReadAhead;   // loads the next files while the rows are written
  std::unique_ptr<TPreparedTrackRow> FRow;          // the columns of the row being written, when read ahead
  std::unique_ptr<TAddFilesThumbnails> FThumbnails; // with OnThumbnail: makes them while the rows are written
  int FDatabaseType = 1;
  QString FAssignAlbumsSql; // the statement that gives new rows the albums of their folder and name
  std::vector<TAddedAlbum> FAddedAlbums;
  std::vector<TAddedAlbum> FTagPictures;
  QStringList FTempCovers;
  std::vector<TAddedAlbum> FDeferredPictures; // albums of earlier chunks whose thumbnails were not ready
  QStringList FLingeringCovers;               // covers of earlier chunks whose thumbnails are still needed
  // Thumbnails left for later at most: past these the oldest are waited for, so that a machine too
  // busy for the thumbnail threads neither piles them up nor keeps every cover.
  static constexpr size_t kMostDeferredPictures = 256;
  // About a screen of the album browser's tiles.
  static constexpr int kFirstScreenAlbums = 24;
  int FNewAlbums = 0; // the albums the job has made so far
  // What the writer may still wait, in all, for the first screen's thumbnails: about their own
  // making on the two thumbnail threads, once in a job of thousands of files (a busy machine can
  // leave a few of the first chunk's covers undone when its albums go in, and then after its
  // summaries too).
  std::chrono::steady_clock::duration FFirstScreenWait = std::chrono::milliseconds(15);
  QSet<QString> FTagPictureKeys; // folder and album of the chunk's tag covers
  int FJobSerial;
  bool FChangesTakenOver = false;
  bool FAllAlbums = true;       // this chunk looks at every album
  int FFirstDetailId = 0;       // the lowest track key the chunk wrote; 0: none yet
  qint64 FAlbumsBefore = 0;     // the highest album key before the chunk made its albums
  QList<qint64> FPendingAlbums; // albums of earlier chunks or jobs still marked as new (TotalItems -1)
  TAddFilesProgress FProgress;
  std::mutex FProgressMutex;
  TAddFilesProgress FPostedProgress;                       // the values the starter is to show next
  bool FProgressPosted = false;                            // a call to show them is on its way
  int FShownPhase = -1;                                    // the phase the starter was last shown, from the job's side
  std::chrono::steady_clock::time_point FLastProgressPost; // when the job last posted values of a phase
  TAddFilesResult FResult;
};
