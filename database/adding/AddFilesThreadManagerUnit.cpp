#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/AddFilesThumbnails.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "database/FolderSql.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"
#include "database/PlannerStatistics.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/Paths.h"
#include "platform/ProcessMemory.h"
#include "platform/ThreadPriority.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

using namespace ManagementSql;

namespace {

// The item type of a track row by the audio format; -1: the column stays empty.
int ItemTypeOf(int FileType)
{
  switch (FileType) {
  case aftMPEG: return 0;
  case aftFLAC: return 1;
  case aftMP4: return 2;
  case aftMusepack: return 5;
  case aftOggVorbis: return 6;
  case aftWMA: return 7;
  case aftMonkey: return 9;
  case aftWAV: return 11;
  default: return -1;
  }
}

QString CutAtNul(const QString &Text)
{
  const qsizetype nul = Text.indexOf(QChar(0));
  return nul < 0 ? Text : Text.left(nul);
}

// A failed row must leave nothing behind, so that the next file starts from a clean insert.
struct TRowSavepoint
{
  TAdoConnection &C;
  bool SqlServer;
  bool Open = true;
  TRowSavepoint(TAdoConnection &Connection, int DatabaseType) : C(Connection), SqlServer(DatabaseType == dtSQLServer)
  {
    C.Execute(SqlServer ? QStringLiteral("SAVE TRANSACTION lumora_add_row")
                        : QStringLiteral("SAVEPOINT lumora_add_row"));
  }
  void Release()
  {
    if (!SqlServer)
      C.Execute(QStringLiteral("RELEASE SAVEPOINT lumora_add_row"));
    Open = false;
  }
  ~TRowSavepoint()
  {
    if (!Open)
      return;
    try {
      C.Execute(SqlServer ? QStringLiteral("ROLLBACK TRANSACTION lumora_add_row")
                          : QStringLiteral("ROLLBACK TO SAVEPOINT lumora_add_row"));
      if (!SqlServer)
        C.Execute(QStringLiteral("RELEASE SAVEPOINT lumora_add_row"));
    } catch (const std::exception &) {
      // The chunk's transaction fails at its commit and is rolled back as a whole.
    }
  }
};

std::atomic<int> GJobSerial{0};

QString ErrorText(const std::exception &E) { return ExceptionMessage(E) + QLatin1Char(' ') + ExceptionClassName(E); }

} // namespace

// A cover saved ahead for the job: it goes with this object unless the job takes it.
class TAddFilesSavedCover
{
public:
  TAddFilesSavedCover() = default;
  explicit TAddFilesSavedCover(QString File) : FFile(std::move(File)) {}
  TAddFilesSavedCover(TAddFilesSavedCover &&Other) noexcept : FFile(std::exchange(Other.FFile, QString())) {}
  TAddFilesSavedCover &operator=(TAddFilesSavedCover &&Other) noexcept
  {
    Drop();
    FFile = std::exchange(Other.FFile, QString());
    return *this;
  }
  TAddFilesSavedCover(const TAddFilesSavedCover &) = delete;
  TAddFilesSavedCover &operator=(const TAddFilesSavedCover &) = delete;
  ~TAddFilesSavedCover() { Drop(); }
  QString Take() { return std::exchange(FFile, QString()); }

private:
  void Drop()
  {
    if (!FFile.isEmpty())
      QFile::remove(FFile);
    FFile.clear();
  }
  QString FFile;
};

// Reading a file's tags and its row's columns is half the cost of a row and needs neither the
// database nor the job's state: threads of their own load the files a few dozen ahead while the
// job writes the rows, and hand them over in file order. One thread alone keeps only just ahead of
// the writing, so that any pause of it (a busy machine) holds the job up. Each audio-file object
// belongs to one thread at a time; the job hands it back when its row is done, so that a handful
// of them serve the whole job.
class TAddFilesReadAhead
{
public:
  struct TLoaded
  {
    std::unique_ptr<TVXAAudioFile> File;
    QString Error;                          // why the file could not be loaded; empty: loaded
    QString Reason;                         // the same for the user, without the exception's class
    std::unique_ptr<TPreparedTrackRow> Row; // the row's columns, when the reading thread read them
    QString RowError;                       // why they could not be read; the file is skipped as a failed row
    TAddFilesSavedCover Cover;              // the file's cover in a temporary file, when it is the first of its folder
    bool Empty = false;                     // the file holds no byte
  };
  // Reads a loaded file's row on a reading thread; it touches nothing the writing thread changes.
  using TPrepare = std::function<void(int Index, TLoaded &Loaded)>;

  // Files must outlive the reading threads.
  TAddFilesReadAhead(const TFileVolumeList &Files, int Depth, int Threads, TPrepare Prepare)
      : FFiles(Files), FDepth(Depth), FPrepare(std::move(Prepare))
  {
    for (int i = 0; i < Threads; ++i)
      FThreads.emplace_back([this] { Run(); });
  }
  ~TAddFilesReadAhead()
  {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FForReaders.notify_all();
    for (std::thread &thread : FThreads)
      thread.join();
    RemoveFiles(FSpentCovers);
  }
  TAddFilesReadAhead(const TAddFilesReadAhead &) = delete;
  TAddFilesReadAhead &operator=(const TAddFilesReadAhead &) = delete;

  // The files are asked for in order, each once.
  TLoaded Take(int Index)
  {
    std::unique_lock<std::mutex> lock(FMutex);
    FReady.erase(FReady.begin(), FReady.lower_bound(Index));
    FWanted = std::max(FWanted, Index);
    if (FReady.count(Index) == 0) {
      if (FReadersWaiting > 0)
        FForReaders.notify_all();
      FJobWaiting = true;
      FForJob.wait(lock, [this, Index] { return FReady.count(Index) > 0; });
      FJobWaiting = false;
    }
    const auto found = FReady.find(Index);
    TLoaded loaded = std::move(found->second);
    FReady.erase(found);
    FWanted = Index + 1;
    // Readers that ran a whole window ahead wait until a part of it is free again: a wake-up per
    // file would cost the job more than the reading.
    const bool wake = FReadersWaiting > 0 && FNext + kRefill <= FWanted + FDepth;
    lock.unlock();
    if (wake)
      FForReaders.notify_all();
    return loaded;
  }

  // Gives back an audio-file object and the row the job has written: the reading threads use the
  // one again and free the other, whose memory they took.
  void GiveBack(std::unique_ptr<TVXAAudioFile> File, std::unique_ptr<TPreparedTrackRow> Row)
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    if (File)
      FSpare.push_back(std::move(File));
    if (Row)
      FSpentRows.push_back(std::move(Row));
  }

  // Gives back the temporary covers that a chunk's albums have taken: the reading threads remove
  // them, so that the job does not wait on the file system for each album.
  void GiveBackCovers(const QStringList &Covers)
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    FSpentCovers << Covers;
  }

private:
  static void RemoveFiles(const QStringList &Files)
  {
    for (const QString &file : Files)
      QFile::remove(file);
  }

  void Run()
  {
    // Apart from the writing thread in a list of the process's threads.
    LumoraThreadPriority::NameCurrentThread("TAddFilesReader");
    const int count = FFiles.GetCount();
    for (;;) {
      std::unique_ptr<TVXAAudioFile> file;
      std::vector<std::unique_ptr<TPreparedTrackRow>> spent;
      QStringList covers;
      int i = 0;
      {
        std::unique_lock<std::mutex> lock(FMutex);
        if (!FStop && FNext < count && FNext >= FWanted + FDepth) {
          ++FReadersWaiting;
          FForReaders.wait(lock,
                           [this, count] { return FStop || FNext >= count || FNext + kRefill <= FWanted + FDepth; });
          --FReadersWaiting;
        }
        if (FStop || FNext >= count)
          return;
        i = FNext++;
        if (!FSpare.empty()) {
          file = std::move(FSpare.back());
          FSpare.pop_back();
        }
        spent.swap(FSpentRows);
        covers.swap(FSpentCovers);
      }
      spent.clear();
      RemoveFiles(covers);
      TLoaded loaded;
      try {
        if (!file)
          file = std::make_unique<TVXAAudioFile>();
        // A row needs the number of pictures, not their images: only the cover an album takes is
        // read, when it is saved.
        file->SkipPictureData = true;
        const QString &path = FFiles.GetItem(i).Path;
        if (!file->LoadFromFile(path))
          throw EVXAAudioFile(QStringLiteral("The file cannot be opened for reading."));
        // The length the load found: the writing thread asks the file system nothing per file.
        loaded.Empty = file->GetLoadedFileSize() == 0;
      } catch (const std::exception &e) {
        loaded.Error = ErrorText(e);
        loaded.Reason = ExceptionMessage(e);
      }
      loaded.File = std::move(file);
      if (loaded.Error.isEmpty() && FPrepare)
        FPrepare(i, loaded);
      bool wake = false;
      {
        const std::lock_guard<std::mutex> lock(FMutex);
        FReady.emplace(i, std::move(loaded));
        wake = FJobWaiting;
      }
      if (wake)
        FForJob.notify_one();
    }
  }

  const TFileVolumeList &FFiles;
  const int FDepth;
  const TPrepare FPrepare;
  static constexpr int kRefill = 16;
  std::mutex FMutex;
  std::condition_variable FForJob;     // a file the job waits for is ready
  std::condition_variable FForReaders; // a part of the window is free again, or the job ends
  std::map<int, TLoaded> FReady;
  std::vector<std::unique_ptr<TVXAAudioFile>> FSpare;
  std::vector<std::unique_ptr<TPreparedTrackRow>> FSpentRows;
  QStringList FSpentCovers;
  int FNext = 0;   // the next file a reading thread takes up
  int FWanted = 0; // the next file the job asks for
  int FReadersWaiting = 0;
  bool FJobWaiting = false;
  bool FStop = false;
  std::vector<std::thread> FThreads;
};

void THeadlessAddFilesProgress::Finished(const TAddFilesResult &Value)
{
  Result = Value;
  HasFinished = true;
  if (!Value.Succeeded())
    LogMessage(QStringLiteral("Adding files: %1 of %2 files added, %3 skipped, %4 chunks (%5 files) rolled back")
                   .arg(Value.AddedFiles)
                   .arg(Value.FileCount)
                   .arg(Value.SkippedFiles)
                   .arg(Value.RolledBackChunks)
                   .arg(Value.RolledBackFiles),
               llWarning);
}

TAddFilesManager::TAddFilesManager(TFileVolumeList Files, const IDatabaseSession &Session,
                                   TManagementDataModule &Module, QStringList PictureFiles, TAddFilesOptions Options,
                                   IAddFilesProgress *Progress, QObject *Parent)
    : QThread(Parent), FFiles(std::move(Files)), FSession(Session), FModule(Module),
      FPictureFiles(std::move(PictureFiles)), FOptions(std::move(Options)), FProgressReceiver(Progress),
      FJobSerial(++GJobSerial)
{
  // The files of a folder follow one another: they share one copy of its name.
  // (Compared in place, without a copy of each file's folder.)
  FFolders.reserve(FFiles.GetCount());
  for (int i = 0; i < FFiles.GetCount(); ++i) {
    const QString &file = FFiles.GetItem(i).Path;
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const QStringView folder = slash < 0 ? QStringView() : QStringView(file).left(slash);
    if (!FFolders.isEmpty() && FFolders.constLast() == folder)
      FFolders << FFolders.constLast();
    else
      FFolders << folder.toString();
  }
  FPictureFiles.removeAll(QString());
  if (FOptions.ChunkSize < 1)
    FOptions.ChunkSize = 1;
  const QString folder = FOptions.LogFolder.isEmpty() ? LumoraPaths::UserDataFolder() : FOptions.LogFolder;
  FLog = std::make_unique<TStepLog>(QDir(folder).filePath(QStringLiteral("add-log.txt")), FOptions.StartupLogging);
  // Connections belong to one thread: this one only proves that the database can be reached.
  TDatabaseCommandHelper::CreateConnection(FSession, ilCursorStability)->Open();
}

TAddFilesManager::~TAddFilesManager()
{
  if (isRunning()) {
    Terminate();
    wait();
  }
  if (FChangesTakenOver)
    ChangeAnnouncements::TracksChanged();
}

void TAddFilesManager::Log(const QString &Text)
{
  if (!FLog->Enabled())
    return;
  FLog->Add(
      QStringLiteral("[%1]%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), Text));
}

void TAddFilesManager::Fail(const QString &Text)
{
  Log(Text);
  FResult.Errors << Text;
}

// The job's log keeps its own line; the user reads the file and what is wrong with it in the add
// report and the journal.
void TAddFilesManager::SkipUnreadable(const QString &File, const QString &LogLine, const QString &Problem)
{
  Log(LogLine);
  const QString text = QStringLiteral("\"%1\" was not added: it ").arg(QDir::toNativeSeparators(File)) + Problem;
  FResult.Errors << text;
  LogMessage(text, llWarning);
  ++FResult.SkippedFiles;
}

void TAddFilesManager::RunInStarterThread(const std::function<void()> &Call)
{
  if (QThread::currentThread() == thread())
    Call();
  else
    QMetaObject::invokeMethod(this, Call, Qt::BlockingQueuedConnection);
}

void TAddFilesManager::ReportProgress()
{
  if (QThread::currentThread() != thread())
    FPause.WaitWhilePaused();
  if (FProgressReceiver == nullptr)
    return;
  if (QThread::currentThread() == thread()) {
    FProgressReceiver->SetProgress(FProgress);
    return;
  }
  // A new phase (reading, committing, ...) reaches a starter that waits for it before the job goes
  // on, so that what it does on it (a stop asked for at a commit) takes effect at that point; a
  // starter that only shows the values is sent the new phase at once without the job waiting (a
  // chunk has several phases: the round trips cost the program about a tenth of the job). Within a
  // phase the starter shows the latest values whenever it comes to them while the job goes on (a
  // round trip per file would cost as much as the file's row).
  const bool newPhase = FProgress.Phase != FShownPhase;
  FShownPhase = FProgress.Phase;
  if (newPhase && FProgressReceiver->WaitsForEachPhase()) {
    {
      const std::lock_guard<std::mutex> lock(FProgressMutex);
      FPostedProgress = FProgress;
    }
    const TAddFilesProgress values = FProgress;
    RunInStarterThread([this, values] { FProgressReceiver->SetProgress(values); });
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(FProgressMutex);
    FPostedProgress = FProgress;
    if (FProgressPosted)
      return;
    // A window shows a few values a second: a post per file wakes the starter thousands of times.
    const auto now = std::chrono::steady_clock::now();
    if (!newPhase && now - FLastProgressPost < std::chrono::milliseconds(40))
      return;
    FLastProgressPost = now;
    FProgressPosted = true;
  }
  QMetaObject::invokeMethod(
      this,
      [this] {
        TAddFilesProgress values;
        {
          const std::lock_guard<std::mutex> lock(FProgressMutex);
          values = FPostedProgress;
          FProgressPosted = false;
        }
        FProgressReceiver->SetProgress(values);
      },
      Qt::QueuedConnection);
}

int TAddFilesManager::NextChunkEnd(const QStringList &Folders, int Index)
{
  const int count = static_cast<int>(Folders.size());
  if (Index >= count)
    return count;
  if (Index + 1 == count)
    return Index;
  const QString &folder = Folders.at(Index);
  int end = Index + 1;
  while (end < count && IsSameFolderExceptNumber(Folders.at(end), folder))
    ++end;
  return end;
}

void TAddFilesManager::Execute()
{
  // The scan that found the files built and dropped lists of every path: what they leave free in
  // the heap is returned before the job's own caches and rows take their place.
  LumoraProcessMemory::ReturnFreePages();
  FResult = TAddFilesResult();
  FResult.FileCount = FFiles.GetCount();
  FProgress = TAddFilesProgress();
  FProgress.FileCount = FFiles.GetCount();
  Log(QStringLiteral("---Adding Started---"));
  Log(QStringLiteral("Total Files: %1").arg(FFiles.GetCount()));
  try {
    FConnection = TDatabaseCommandHelper::CreateConnection(FSession, ilCursorStability);
    FConnection->Open();
    FDatabaseType = TDatabaseConnection::TypeOfEngine(FConnection->Engine());
    // Thousands of rows in a row: the file database folds its log back less often meanwhile, and
    // on a thread of its own, whose copying and syncing took an eighth of the job's time. The
    // rows go to the ends of the tables and to scattered places in the indexes, so an eighth of
    // the usual page cache writes them as fast (measured at 100,000 files, beside two and four
    // times as much) and keeps the job within its memory.
    if (FConnection->Engine() == TAdoEngine::SQLite) {
      FConnection->ExecuteScalar(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
      FConnection->FoldLogInBackground(10000);
      FConnection->ExecuteScalar(QStringLiteral("PRAGMA cache_size = -4096"));
    }
    FAudioFile = std::make_unique<TVXAAudioFile>();
    // The rows' columns are read on the reading thread too, unless a step log is kept for each row
    // (its lines follow one another from one thread).
    TAddFilesReadAhead::TPrepare prepare;
    if (!FModule.TrackStepLogging())
      prepare = [this, offline = FModule.IsOffline(),
                 engine = FConnection->Engine()](int Index, TAddFilesReadAhead::TLoaded &Loaded) {
        PrepareRow(Index, *Loaded.File, offline, Loaded.Row, Loaded.RowError);
        // The row's texts are encoded for the database here, beside the other readers, instead of
        // on the one thread that writes.
        if (Loaded.Row)
          Loaded.Row->EncodeFor(engine);
        if (Loaded.Row && SavesCoverAhead(Index))
          Loaded.Cover = TAddFilesSavedCover(Loaded.File->SaveCoverToTempFile(CoverPrefix(Index)));
      };
    // Three threads: with two, a busy machine left the writing waiting for files now and then.
    FReadAhead = std::make_unique<TAddFilesReadAhead>(FFiles, 64, 3, std::move(prepare));
    if (FOptions.OnThumbnail)
      FThumbnails = std::make_unique<TAddFilesThumbnails>(FOptions.OnThumbnail);
  } catch (const std::exception &e) {
    Fail(QStringLiteral("Err: ") + ErrorText(e));
    FResult.SkippedFiles = FFiles.GetCount();
  }
  const int count = FFiles.GetCount();
  if (FConnection && count > 0) {
    const int size = FOptions.ChunkSize;
    int first = 0;
    int end = !FOptions.ChunkMode || count <= size ? count : NextChunkEnd(FFolders, size);
    while (first < count && !Stopped()) {
      FAllAlbums = first == 0 || end >= count;
      ProcessChunk(first, end);
      first = end;
      end = end + size >= count ? count : std::min(NextChunkEnd(FFolders, end + size), count);
    }
    Log(QStringLiteral("j: %1 - EndIndex. %2").arg(end).arg(count));
    // Many new rows change the best way to read them: the statistics follow at once, not only
    // when the collection is next closed.
    if (FResult.AddedFiles > 0)
      KeepPlannerStatistics(*FConnection);
  }
  // A stop leaves the thumbnails of committed albums that were not ready yet: they are few.
  StoreDeferredPictures();
  RemoveTempCovers(true);
  FThumbnails.reset();
  FReadAhead.reset();
  FRow.reset();
  FAudioFile.reset();
  FConnection.reset();
  FResult.Terminated = Stopped();
  Log(QStringLiteral("---Adding finished---"));
  // Every chunk is committed or rolled back by now; what its starter hears next may rely on the
  // views showing the new rows.
  if (FResult.AddedFiles > 0)
    ChangeAnnouncements::FilesAdded();
  else if (FChangesTakenOver)
    ChangeAnnouncements::TracksChanged();
  FChangesTakenOver = false;
  if (FProgressReceiver != nullptr) {
    const TAddFilesResult result = FResult;
    RunInStarterThread([this, result] { FProgressReceiver->Finished(result); });
  }
}

namespace {

// A step of a chunk's transaction that may fail alone: what it wrote goes back to where it began,
// and the steps before it are committed with the rest.
class TChunkStep
{
public:
  TChunkStep(TAdoConnection &Connection, int DatabaseType, const QString &Name)
      : FConnection(Connection), FSqlServer(DatabaseType == dtSQLServer), FName(Name)
  {
    FConnection.Execute((FSqlServer ? QStringLiteral("SAVE TRANSACTION ") : QStringLiteral("SAVEPOINT ")) + FName);
  }
  TChunkStep(const TChunkStep &) = delete;
  TChunkStep &operator=(const TChunkStep &) = delete;
  void Keep()
  {
    if (!FSqlServer)
      FConnection.Execute(QStringLiteral("RELEASE SAVEPOINT ") + FName);
  }
  // False when the engine gave up the whole transaction with the failure (a full disk, a
  // deadlock): the steps before it are gone too.
  bool Undo()
  {
    try {
      FConnection.Execute(FSqlServer ? QStringLiteral("ROLLBACK TRANSACTION ") + FName
                                     : QStringLiteral("ROLLBACK TO SAVEPOINT ") + FName);
      if (!FSqlServer)
        FConnection.Execute(QStringLiteral("RELEASE SAVEPOINT ") + FName);
      return true;
    } catch (const std::exception &) {
      return false;
    }
  }

private:
  TAdoConnection &FConnection;
  bool FSqlServer;
  QString FName;
};

} // namespace

void TAddFilesManager::ProcessChunk(int First, int End)
{
  Log(QStringLiteral("---ProcessChunk: %1 to %2---").arg(First).arg(End));
  FAddedAlbums.clear();
  FTagPictures.clear();
  FFirstDetailId = 0;
  TAdoConnection &c = *FConnection;
  bool rowsDone = false;
  int added = 0;
  try {
    c.BeginTrans();
    Log(QStringLiteral("Add Files Start (tblDetail)"));
    added = AddRows(First, End);
    Log(QStringLiteral("Add Files End (tblDetail)"));
    rowsDone = true;
    // The rows written so far are kept when the job is stopped (a cancel, the end of the session),
    // and a row goes in only with its album: the albums are made whether stopped or not.
    HandleAlbums();
    StoreFirstScreenPictures();
    c.CommitTrans();
    FResult.AddedFiles += added;
  } catch (const std::exception &e) {
    Fail(QStringLiteral("Err: ") + ErrorText(e));
    if (rowsDone)
      Log(QStringLiteral("perform album handling error"));
    else
      Log(QStringLiteral("active file: %1 index: %2")
              .arg(FProgress.CurrentIndex < FFiles.GetCount() ? FFiles.GetItem(FProgress.CurrentIndex).Path : QString())
              .arg(FProgress.CurrentIndex));
    RollBackQuietly();
    // Rows written before the failure are gone with the transaction.
    ++FResult.RolledBackChunks;
    FResult.RolledBackFiles += rowsDone ? added : FProgress.CurrentIndex - First;
    FAddedAlbums.clear();
  }

  // The summaries and the pictures share one commit: a failed picture step is undone alone, and
  // when the whole transaction is lost the summaries go in again by themselves.
  bool summariesKept = false;
  try {
    c.BeginTrans();
    summariesKept = UpdateAlbumSummaries();
    if (!summariesKept) {
      RollBackQuietly();
      c.BeginTrans();
    }
    TChunkStep step(c, FDatabaseType, QStringLiteral("lumora_add_pictures"));
    try {
      if (!Stopped())
        MatchFolderPictures();
      if (!Stopped())
        StoreAlbumPictures(End >= FFiles.GetCount());
      if (!Stopped()) {
        FProgress.Phase = TAddFilesProgress::phArtistsAndGenres;
        ReportProgress();
        try {
          // The first and the last chunk look at every track, the others only at their own.
          FModule.UpdateArtistsAndGenres(true, &c, FAllAlbums ? 0 : FFirstDetailId);
        } catch (const std::exception &e) {
          Fail(QStringLiteral("Err: UpdateArtistGenre: ") + ErrorText(e));
        }
      }
      step.Keep();
    } catch (const std::exception &e) {
      Fail(QStringLiteral("Err: Gen: ") + ErrorText(e));
      ++FResult.FailedPictureSteps;
      if (!step.Undo()) {
        summariesKept = false;
        RollBackQuietly();
      }
    }
    if (c.InTransaction()) {
      FProgress.Phase = TAddFilesProgress::phCommitting;
      ReportProgress();
      c.CommitTrans();
    }
  } catch (const std::exception &e) {
    Fail(QStringLiteral("Err: Gen: ") + ErrorText(e));
    ++FResult.FailedPictureSteps;
    summariesKept = false;
    RollBackQuietly();
  }
  if (!summariesKept)
    KeepSummariesAlone();
  NotePendingAlbums();
  // The chunk's albums have taken their covers.
  RemoveTempCovers();
}

void TAddFilesManager::KeepSummariesAlone()
{
  TAdoConnection &c = *FConnection;
  try {
    c.BeginTrans();
    if (UpdateAlbumSummaries())
      c.CommitTrans();
    else
      RollBackQuietly();
  } catch (const std::exception &e) {
    Fail(QStringLiteral("Err: AlbumSummary: ") + ErrorText(e));
    RollBackQuietly();
  }
}

void TAddFilesManager::RollBackQuietly()
{
  try {
    FConnection->RollbackTrans();
  } catch (const std::exception &) {}
}

bool TAddFilesManager::UpdateAlbumSummaries()
{
  FProgress.Phase = TAddFilesProgress::phAlbumSummaries;
  FProgress.MaxPosition = static_cast<int>(FAddedAlbums.size());
  FProgress.Position = 0;
  ReportProgress();
  QList<int> ids;
  for (const TAddedAlbum &album : FAddedAlbums)
    ids << album.AlbumId;
  TAdoConnection &c = *FConnection;
  try {
    TChunkStep all(c, FDatabaseType, QStringLiteral("lumora_add_summaries"));
    try {
      FModule.UpdateAlbumSummaries(ids, true, &c);
      all.Keep();
    } catch (const std::exception &e) {
      if (!all.Undo()) {
        Fail(QStringLiteral("Err: AlbumSummary: ") + ErrorText(e));
        return false;
      }
      // One album at a time then, so that only the albums that fail keep their mark.
      QList<int> done;
      for (const int id : std::as_const(ids)) {
        if (done.contains(id))
          continue;
        done << id;
        TChunkStep one(c, FDatabaseType, QStringLiteral("lumora_add_summary"));
        try {
          FModule.UpdateAlbumSummary(id, true, &c);
          one.Keep();
        } catch (const std::exception &failure) {
          Fail(QStringLiteral("Err: AlbumSummary: ") + ErrorText(failure));
          if (!one.Undo())
            return false;
        }
      }
    }
  } catch (const std::exception &e) {
    // The savepoint itself could not be set or let go.
    Fail(QStringLiteral("Err: AlbumSummary: ") + ErrorText(e));
    return false;
  }
  FProgress.Position = FProgress.MaxPosition;
  ReportProgress();
  Log(QStringLiteral("After album summaries"));
  return true;
}

int TAddFilesManager::AddRows(int First, int End)
{
  if (FLog->Enabled()) {
    QString list;
    for (int i = First; i < End; ++i)
      list += QStringLiteral("%1 %2\r\n").arg(i, 2, 10, QLatin1Char('0')).arg(FFiles.GetItem(i).Path);
    Log(QStringLiteral("Filelist: \r\n") + list);
  }
  FProgress.Phase = TAddFilesProgress::phAddingRows;
  FProgress.MaxPosition = End;
  int added = 0;
  for (int a = First; a < End && !Stopped(); ++a) {
    FProgress.CurrentIndex = FProgress.Position = a;
    if (AddOneFile(a))
      ++added;
    Log(QStringLiteral("File added to DB"));
    ReportProgress();
  }
  return added;
}

QString TAddFilesManager::StoredFileName(int Index) const
{
  if (FOptions.AddMode == amAudioFiles)
    return FFiles.GetItem(Index).Path;
  return FOptions.CustomItems.at(static_cast<size_t>(Index)).Item.FileName;
}

bool TAddFilesManager::AddOneFile(int Index)
{
  const TFileVolumeItem &item = FFiles.GetItem(Index);
  const QString &file = item.Path;
  if (FLog->Enabled())
    Log(QStringLiteral("Adding: Index: %1, File: %2").arg(Index).arg(file));
  if (FOptions.AddMode != amAudioFiles && static_cast<size_t>(Index) >= FOptions.CustomItems.size()) {
    Fail(QStringLiteral("AddFileErr: Gen: (%1): no custom item for this file").arg(file));
    ++FResult.SkippedFiles;
    return false;
  }
  Log(QStringLiteral("Loading file"));
  TAddFilesReadAhead::TLoaded loaded = FReadAhead->Take(Index);
  FReadAhead->GiveBack(std::move(FAudioFile), std::move(FRow));
  FAudioFile = std::move(loaded.File);
  FRow = std::move(loaded.Row);
  if (!loaded.Error.isEmpty()) {
    SkipUnreadable(file, QStringLiteral("AddFileErr: Gen: (%1): ").arg(file) + loaded.Error,
                   QFileInfo::exists(file) ? QStringLiteral("could not be read: ") + loaded.Reason
                                           : QStringLiteral("is not there any more"));
    return false;
  }
  Log(QStringLiteral("File loaded"));
  const bool empty = FOptions.AddMode == amAudioFiles && loaded.Empty;
  if (FAudioFile->IsUnknownFileValid() || FAudioFile->FileType == aftUnknown || empty) {
    SkipUnreadable(
        file,
        QStringLiteral("AddFileErr: Gen: (%1): ").arg(file) +
            (empty ? QStringLiteral("empty file") : QStringLiteral("no known audio format")),
        empty ? QStringLiteral("is empty (0 bytes)")
              : QStringLiteral("holds no audio in a format the program knows (it is damaged or not an audio file)"));
    return false;
  }
  // The file database undoes a failed statement by itself, and a savepoint there costs a copy of
  // every page the row touches (the track table has many indexes): a row whose later steps fail is
  // deleted instead. The servers keep the savepoint.
  const bool removeByHand = FConnection->Engine() == TAdoEngine::SQLite;
  if (!loaded.RowError.isEmpty()) {
    Fail(QStringLiteral("AddToDBErr (%1): ").arg(file) + loaded.RowError);
    ++FResult.SkippedFiles;
    return false;
  }
  int detailId = 0;
  try {
    std::optional<TRowSavepoint> savepoint;
    if (!removeByHand)
      savepoint.emplace(*FConnection, FDatabaseType);
    const QString stored = StoredFileName(Index);
    if (FRow)
      FModule.InsertPreparedTrackRow(*FConnection, *FAudioFile, stored, *FRow, &detailId);
    else
      FModule.InsertTrackRow(
          *FConnection, *FAudioFile, stored,
          [this, Index, &item, &stored](TTrackColumns &Row) { CompleteRow(Row, Index, item, stored, *FAudioFile); },
          &detailId);
    if (detailId > 0 && (FFirstDetailId == 0 || detailId < FFirstDetailId))
      FFirstDetailId = detailId;
    CollectTagPicture(Index, FAudioFile->GetAlbum(), loaded.Cover);
    if (savepoint)
      savepoint->Release();
  } catch (const std::exception &e) {
    // A refusal the user can act on (text the tables cannot hold, a full disk) reads as its words.
    const auto *refused = dynamic_cast<const EAdoError *>(&e);
    Fail(QStringLiteral("AddToDBErr (%1): ").arg(file) +
         (refused && refused->Kind() != TAdoErrorKind::Other ? refused->Message() : ErrorText(e)));
    ++FResult.SkippedFiles;
    // When the row cannot be taken out either, the chunk is rolled back as a whole.
    if (removeByHand && detailId > 0)
      FModule.RemoveNewTrackRow(*FConnection, detailId);
    return false;
  }
  return true;
}

void TAddFilesManager::PrepareRow(int Index, TVXAAudioFile &File, bool Offline, std::unique_ptr<TPreparedTrackRow> &Row,
                                  QString &Error) const
{
  // The writing thread refuses these files before it looks at a row.
  if ((FOptions.AddMode != amAudioFiles && static_cast<size_t>(Index) >= FOptions.CustomItems.size()) ||
      File.IsUnknownFileValid() || File.FileType == aftUnknown)
    return;
  try {
    auto row = std::make_unique<TPreparedTrackRow>();
    const QString stored = StoredFileName(Index);
    FModule.PrepareTrackRow(*row, File, stored, Offline);
    CompleteRow(row->Columns, Index, FFiles.GetItem(Index), stored, File);
    Row = std::move(row);
  } catch (const std::exception &e) {
    Error = ErrorText(e);
  }
}

void TAddFilesManager::CompleteRow(TTrackColumns &Row, int Index, const TFileVolumeItem &Item,
                                   const QString &StoredFile, TVXAAudioFile &File) const
{
  TVXAAudioFile &f = File;
  const auto [folder, name] = SplitFileName(StoredFile);
  Row.Set("Volume_ID", Item.VolumeID);
  Row.Set("path", NotNullText(folder));
  Row.Set("filename", NotNullText(name));

  if (FOptions.AddMode == amAudioFiles) {
    const int itemType = ItemTypeOf(f.FileType);
    Row.Set("itemtype", itemType < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(itemType));
  } else {
    WriteCustomItemColumns(Row, Index, f);
  }
  Row.Set("AddedDate", TVXAAbstractFile::CurrentLocalTime());
  Row.Set("PlayCounter", static_cast<qint64>(f.GetPlayCounter()));

  // Texts that hold a NUL are stored up to it (rare: a copy of the few columns concerned).
  std::vector<std::pair<QLatin1String, QString>> cut;
  for (qsizetype i = 0; i < Row.Count(); ++i)
    if (const QVariant &value = Row.Value(i); value.typeId() == QMetaType::QString)
      if (const QString text = value.toString(); text.contains(QChar(0)))
        cut.emplace_back(Row.Column(i), CutAtNul(text));
  for (const auto &[column, text] : cut)
    Row.Set(column, text);

  const QString subtracks = f.GetSubtracks();
  const int rating = f.GetRating();
  if ((rating < 1 || rating > 255) && !subtracks.isEmpty()) {
    const int derived = TSubtrackManager::CreateFromXML(subtracks).GetAverageRating();
    if (derived >= 1)
      Row.Set("rating", derived);
  }
  if (f.GetTrackReplayGain() == 0.0)
    Row.Set("track_gain", QVariant(QMetaType::fromType<double>()));
  if (f.GetAlbumReplayGain() == 0.0)
    Row.Set("album_gain", QVariant(QMetaType::fromType<double>()));
}

void TAddFilesManager::WriteCustomItemColumns(TTrackColumns &Row, int Index, TVXAAudioFile &File) const
{
  const TAddCustomDBItemHelper &item = FOptions.CustomItems.at(static_cast<size_t>(Index)).Item;
  const QVariant none(QMetaType::fromType<int>());
  Row.Set("songlength", item.SongLength);
  Row.Set("bitrate", item.Bitrate);
  Row.Set("frequency", item.Frequency);
  Row.Set("vbr_cbr", static_cast<int>(item.VBR));
  if (QFileInfo(item.FileName).isFile())
    Row.Set("file_timestamp", TVXAAbstractFile::FileDateOf(item.FileName));
  switch (FOptions.AddMode) {
  case amAudioCDItems: Row.Set("itemtype", 3); break;
  case amCustomItems: Row.Set("itemtype", 10); break;
  default: Row.Set("itemtype", item.ItemType); break;
  }
  // The size of the tag file the row was read from says nothing about the item.
  if (IsImportMode())
    Row.Set("filesize", File.GetStreamInfo().Size);
  else
    Row.Set("filesize", none);
}

// The cover of a folder's first file is saved on the reading thread: most often it is the one its
// album takes. The job saves the others itself when it needs them.
bool TAddFilesManager::SavesCoverAhead(int Index) const
{
  return FOptions.LookForTagPictures && FOptions.AddMode == amAudioFiles &&
         (Index == 0 || FFolders.at(Index) != FFolders.at(Index - 1));
}

// Each cover gets a name of its own at once: covers without a description all share one.
QString TAddFilesManager::CoverPrefix(int Index) const { return QStringLiteral("%1-%2 ").arg(FJobSerial).arg(Index); }

void TAddFilesManager::CollectTagPicture(int Index, const QString &Album, TAddFilesSavedCover &SavedAhead)
{
  const bool import = IsImportMode();
  if (!import && (!FOptions.LookForTagPictures || IsGridMode()))
    return;
  const QString file = import ? StoredFileName(Index) : FFiles.GetItem(Index).Path;
  const QString folder = SplitFileName(file).first;
  const QString tagAlbum = CutAtNul(Album);
  // An album takes the first cover found for its folder and name, so later ones need no saving.
  const QString key = FolderSql::StoredFolder(folder) + QLatin1Char('\n') + tagAlbum.toCaseFolded();
  if (FTagPictureKeys.contains(key))
    return;
  const QString prefix = CoverPrefix(Index);
  QString cover;
  if (import) {
    TVXAAudioFile own;
    try {
      if (own.LoadFromFile(file))
        cover = own.SaveCoverToTempFile(prefix);
    } catch (const std::exception &) {
      // An imported track whose file is gone has no picture to give.
    }
  } else if (FRow && SavesCoverAhead(Index)) {
    cover = SavedAhead.Take();
  } else {
    cover = FAudioFile->SaveCoverToTempFile(prefix);
  }
  if (cover.isEmpty())
    return;
  FTagPictureKeys.insert(key);
  FTempCovers << cover;
  if (FThumbnails)
    FThumbnails->Request(cover);
  TAddedAlbum entry;
  entry.AlbumPath = folder;
  entry.PictureFile = cover;
  entry.TagAlbum = tagAlbum;
  entry.PictureFromTag = true;
  FTagPictures.push_back(entry);
}

void TAddFilesManager::RemoveTempCovers(bool All)
{
  // A cover stays while an album waits for its thumbnail or one is still being made of it (the
  // job does not wait for a thumbnail it has no use for).
  QSet<QString> needed;
  if (!All)
    for (const TAddedAlbum &album : FDeferredPictures)
      needed.insert(album.PictureFile);
  QStringList gone;
  QStringList lingering;
  for (const QStringList *covers : {&FLingeringCovers, &FTempCovers})
    for (const QString &cover : *covers) {
      if (!All && (needed.contains(cover) || (FThumbnails && FThumbnails->IsBusyWith(cover)))) {
        lingering << cover;
        continue;
      }
      if (FThumbnails)
        FThumbnails->Forget(cover);
      gone << cover;
    }
  if (All && FThumbnails)
    FThumbnails->Forget();
  if (FReadAhead)
    FReadAhead->GiveBackCovers(gone);
  else
    for (const QString &cover : std::as_const(gone))
      QFile::remove(cover);
  FLingeringCovers = std::move(lingering);
  FTempCovers.clear();
  FTagPictureKeys.clear();
}

// ============================================================================ album phases
// New rows get their albums (inside the chunk's first transaction), albums get folder or tag
// pictures (inside the second).
//
// Folder and album names come from the file system and the tags: every statement takes them as
// bound values.

namespace {

// The rows still without album: the new ones. Without statistics the file database would walk them
// by the parent index, which holds every track as NULL; the unary plus leaves it the album index.
QString WithoutAlbumCondition(int DatabaseType)
{
  return DatabaseType == dtFile ? QStringLiteral("+tblDetail.Parent_Detail_ID IS NULL AND tblDetail.Album_ID IS NULL")
                                : QStringLiteral("tblDetail.Parent_Detail_ID IS NULL AND tblDetail.Album_ID IS NULL");
}
const QString kFolderAndNameJoin = QStringLiteral("tblDetail INNER JOIN tblAlbums ON (tblAlbums.AlbumPath = "
                                                  "tblDetail.path) AND (tblDetail.album = tblAlbums.AlbumName)");

// The words that mark a front cover in a picture's name, the joined "artist - album" first.
bool NamesFrontCover(const QString &LowerName, const QString &LowerArtistAlbum)
{
  static const QString words[] = {QStringLiteral("front"), QStringLiteral("f-"), QStringLiteral("cover"),
                                  QStringLiteral("_a")};
  if (LowerName.contains(LowerArtistAlbum))
    return true;
  for (const QString &w : words)
    if (LowerName.contains(w))
      return true;
  return false;
}

QString FolderOf(const QString &File) { return ManagementSql::SplitFileName(File).first; }

} // namespace

QString TAddFilesManager::AlbumNameFromPath(const QString &Path)
{
  const QString folder = FolderSql::StoredFolder(Path);
  const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
  const QString last = folder.mid(slash + 1);
  const bool disc = (last.size() == 3 && last.startsWith(QLatin1String("CD"), Qt::CaseInsensitive)) ||
                    (last.size() >= 4 && last.startsWith(QLatin1String("CD "), Qt::CaseInsensitive));
  if (!disc || slash <= 0)
    return last;
  const QString parent = folder.left(slash);
  return parent.mid(parent.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(" - ") + last;
}

QString TAddFilesManager::CommonAlbumPath(const QString &P, const QString &Q)
{
  if (P.compare(Q, Qt::CaseInsensitive) == 0 || !IsSameFolderExceptNumber(P, Q))
    return P;
  const qsizetype slash = P.lastIndexOf(QLatin1Char('/'));
  if (slash <= 0 || P.size() - slash - 1 > 10)
    return P;
  return P.left(slash);
}

void TAddFilesManager::AddAlbumsFrom(const QString &Sql)
{
  TAdoDataSet data(*FConnection);
  data.Open(Sql);
  for (; !data.Eof(); data.Next()) {
    TAddedAlbum album;
    album.AlbumId = data.Field(0).toInt();
    album.AlbumName = data.Field(1).toString();
    album.AlbumPath = data.Field(2).toString();
    album.AlbumArtist = data.Field(3).toString();
    FAddedAlbums.push_back(album);
  }
}

void TAddFilesManager::AssignAlbumsByFolderAndName()
{
  // Made once a job: every chunk runs it twice.
  if (FAssignAlbumsSql.isEmpty())
    TSQLHelperManager::GetUpdateJoinSQL(
        FDatabaseType, QStringLiteral("tblDetail"), QStringLiteral("WHERE ") + WithoutAlbumCondition(FDatabaseType),
        QStringLiteral("SET tblDetail.Album_ID = tblAlbums.Album_ID"), kFolderAndNameJoin, FAssignAlbumsSql);
  FConnection->Execute(FAssignAlbumsSql);
}

// Rows of a disc folder join the album that a numbered sibling folder already holds. Each row
// takes one album, however many tracks and albums of the same name there are.
void TAddFilesManager::JoinNumberedSiblingAlbums()
{
  TAdoDataSet data(*FConnection);
  data.Open(QStringLiteral(
                "SELECT DISTINCT tblDetail.Detail_ID, tblDetail.path, tblAlbums.Album_ID, tblAlbums.AlbumName, "
                "tblDetail_1.path, tblAlbums.AlbumArtist, tblAlbums.AlbumPath FROM (tblDetail INNER JOIN tblAlbums "
                "ON tblDetail.album = tblAlbums.AlbumName) INNER JOIN tblDetail AS tblDetail_1 ON "
                "tblAlbums.Album_ID = tblDetail_1.Album_ID WHERE ") +
            WithoutAlbumCondition(FDatabaseType) + QStringLiteral(" ORDER BY tblDetail.Detail_ID, tblAlbums.Album_ID"));
  QSet<int> assigned;
  QSet<int> albums;
  QList<std::pair<int, int>> updates;
  for (; !data.Eof(); data.Next()) {
    const int detailId = data.Field(0).toInt();
    if (assigned.contains(detailId) || !IsSameFolderExceptNumber(data.Field(1).toString(), data.Field(4).toString()))
      continue;
    assigned.insert(detailId);
    const int albumId = data.Field(2).toInt();
    updates.append({albumId, detailId});
    if (albums.contains(albumId))
      continue;
    albums.insert(albumId);
    TAddedAlbum album;
    album.AlbumId = albumId;
    album.AlbumName = data.Field(3).toString();
    album.AlbumPath = data.Field(6).toString();
    album.AlbumArtist = data.Field(5).toString();
    FAddedAlbums.push_back(album);
  }
  data.Close();
  for (const auto &[albumId, detailId] : updates)
    FConnection->Execute(QStringLiteral("UPDATE tblDetail SET Album_ID = ? WHERE Detail_ID = ?"), {albumId, detailId});
}

void TAddFilesManager::NameAlbumsFromFolders()
{
  QList<std::pair<int, QString>> names;
  {
    TAdoDataSet data(*FConnection);
    data.Open(QStringLiteral("SELECT Album_ID, AlbumPath FROM tblAlbums WHERE AlbumName = '' AND TotalItems = -1"));
    for (; !data.Eof(); data.Next())
      names.append({data.Field(0).toInt(), AlbumNameFromPath(data.Field(1).toString())});
  }
  for (const auto &[id, name] : names)
    FConnection->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = ? WHERE Album_ID = ?"), {name, id});
}

void TAddFilesManager::MergeNumberedAlbums()
{
  struct TRow
  {
    int Id;
    QString Name;
    QString Path;
  };
  QList<TRow> rows;
  {
    TAdoDataSet data(*FConnection);
    data.Open(
        QStringLiteral(
            "SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPath FROM (SELECT tblAlbums.AlbumName, "
            "Count(tblAlbums.Album_ID) AS CountOfAlbum_ID FROM tblAlbums WHERE tblAlbums.AlbumName <> '' AND "
            "tblAlbums.TotalItems = -1") +
        AlbumScope() + QStringLiteral(" GROUP BY ") + ScopedGroupColumn(QStringLiteral("tblAlbums.AlbumName")) +
        QStringLiteral(" HAVING Count(tblAlbums.Album_ID) > 1) AS tbl1 INNER JOIN "
                       "tblAlbums ON tbl1.AlbumName = tblAlbums.AlbumName "
                       "ORDER BY tblAlbums.AlbumName, tblAlbums.AlbumPath"));
    for (; !data.Eof(); data.Next())
      rows.append({data.Field(0).toInt(), data.Field(1).toString(), data.Field(2).toString()});
  }
  int previousId = -1;
  QString previousName;
  QString previousPath;
  for (TRow &row : rows) {
    if (previousId != -1 && row.Name == previousName && IsSameFolderExceptNumber(row.Path, previousPath)) {
      FConnection->Execute(QStringLiteral("UPDATE tblDetail SET Album_ID = ? WHERE Album_ID = ?"),
                           {previousId, row.Id});
      row.Id = previousId;
      FConnection->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPath = ? WHERE Album_ID = ?"),
                           {CommonAlbumPath(row.Path, previousPath), row.Id});
    }
    previousId = row.Id;
    previousName = row.Name;
    previousPath = row.Path;
  }
}

QString TAddFilesManager::AlbumScope() const
{
  if (FAllAlbums)
    return QString();
  QString scope = QStringLiteral(" AND (tblAlbums.Album_ID > %1").arg(FAlbumsBefore);
  if (!FPendingAlbums.isEmpty()) {
    QStringList ids;
    for (const qint64 id : FPendingAlbums)
      ids << QString::number(id);
    scope += QStringLiteral(" OR tblAlbums.Album_ID IN (%1)").arg(ids.join(QLatin1Char(',')));
  }
  return scope + QLatin1Char(')');
}

// A chunk's scope names a few albums by their keys; grouping by an indexed column would make the
// file database walk that column's index, and with it every album row, instead. The unary plus
// keeps the column's collation.
QString TAddFilesManager::ScopedGroupColumn(const QString &Column) const
{
  return !FAllAlbums && FDatabaseType == dtFile ? QLatin1Char('+') + Column : Column;
}

void TAddFilesManager::DeleteEmptyAlbums()
{
  if (FAllAlbums) {
    QString sql;
    TSQLHelperManager::GetDeleteEmptyAlbumsSQL(FDatabaseType, sql);
    FConnection->Execute(sql);
    return;
  }
  QList<qint64> empty;
  {
    TAdoDataSet data(*FConnection);
    data.Open(
        QStringLiteral("SELECT tblAlbums.Album_ID FROM tblAlbums WHERE tblAlbums.Downloaded = 0") + AlbumScope() +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.album_id = tblAlbums.album_id)"));
    for (; !data.Eof(); data.Next())
      empty << data.Field(0).toLongLong();
  }
  for (const qint64 id : empty)
    FConnection->Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID = ?"), {id});
}

// Albums whose summary failed keep their mark: the next chunk takes them up again.
void TAddFilesManager::NotePendingAlbums()
{
  try {
    const QList<QVariant> ids = ManagementSql::Values(
        *FConnection, QStringLiteral("SELECT tblAlbums.Album_ID FROM tblAlbums WHERE TotalItems = -1") + AlbumScope());
    FPendingAlbums.clear();
    for (const QVariant &id : ids)
      FPendingAlbums << id.toLongLong();
  } catch (const std::exception &e) {
    // Without the list the next chunk looks at every album again.
    FAllAlbums = true;
    Fail(QStringLiteral("Err: AlbumSummary: ") + ManagementSql::ExceptionMessage(e));
  }
}

void TAddFilesManager::AttachTagPictures()
{
  if (FTagPictures.empty())
    return;
  for (TAddedAlbum &album : FAddedAlbums) {
    if (Stopped())
      return;
    for (const TAddedAlbum &tag : FTagPictures)
      if (tag.TagAlbum.compare(album.AlbumName, Qt::CaseInsensitive) == 0 &&
          FolderSql::StoredFolder(tag.AlbumPath) == FolderSql::StoredFolder(album.AlbumPath)) {
        album.PictureFile = tag.PictureFile;
        album.PictureFromTag = true;
        break;
      }
  }
}

void TAddFilesManager::HandleAlbums()
{
  FProgress.Phase = TAddFilesProgress::phAlbums;
  FProgress.Position = 0;
  ReportProgress();
  TAdoConnection &c = *FConnection;

  AddAlbumsFrom(QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPath, "
                               "tblAlbums.AlbumArtist FROM ") +
                kFolderAndNameJoin + QStringLiteral(" WHERE ") + WithoutAlbumCondition(FDatabaseType));
  if (!FAddedAlbums.empty())
    AssignAlbumsByFolderAndName();

  JoinNumberedSiblingAlbums();

  // One album per (album name, folder): the artist of its tracks, or "Various Artists". The new
  // rows are grouped once; the albums of one artist take their keys first, each kind in the order
  // of the groups.
  static const QString insert = QStringLiteral(
      "INSERT INTO tblAlbums (AlbumName, AlbumPath, TotalItems, AlbumArtist) SELECT tbl1.album, tbl1.path, -1, CASE "
      "WHEN Count(tbl1.artist) = 1 THEN Max(tbl1.artist) ELSE 'Various Artists' END FROM (SELECT tblDetail.album, "
      "tblDetail.path, tblDetail.artist FROM tblDetail WHERE tblDetail.album IS NOT NULL AND tblDetail.path IS NOT "
      "NULL AND %1 GROUP BY tblDetail.album, tblDetail.path, tblDetail.artist) AS tbl1 GROUP BY tbl1.album, tbl1.path "
      "HAVING Count(tbl1.artist) > 0 ORDER BY CASE WHEN Count(tbl1.artist) = 1 THEN 0 ELSE 1 END, tbl1.album, "
      "tbl1.path");
  FAlbumsBefore = c.ExecuteScalar(QStringLiteral("SELECT Max(Album_ID) FROM tblAlbums")).toLongLong();
  c.Execute(insert.arg(WithoutAlbumCondition(FDatabaseType)));
  AssignAlbumsByFolderAndName();

  // A stop does not cut these short: they are statements on the rows of the chunk, which go in
  // with them, and an album left without its name or merged half would stay so.
  NameAlbumsFromFolders();
  MergeNumberedAlbums();
  DeleteEmptyAlbums();
  AddAlbumsFrom(
      QStringLiteral("SELECT Album_ID, AlbumName, AlbumPath, AlbumArtist FROM tblAlbums WHERE TotalItems = -1") +
      AlbumScope());
  AttachTagPictures();
}

// Folders come from one file system, whose names are case-sensitive: they compare exactly, and
// "around the folder" means at or below it, or above it, by whole path components.
void TAddFilesManager::MatchFolderPictures()
{
  FProgress.Phase = TAddFilesProgress::phMatchingPictures;
  FProgress.MaxPosition = 2 * static_cast<int>(FAddedAlbums.size());
  FProgress.Position = 0;
  // Rows entered in a grid have no folder to take pictures from.
  if (FAddedAlbums.empty() || FPictureFiles.isEmpty() || IsGridMode())
    return;
  QStringList folders;
  for (const QString &picture : std::as_const(FPictureFiles))
    folders << FolderOf(picture);

  for (TAddedAlbum &album : FAddedAlbums) {
    if (Stopped())
      return;
    ++FProgress.Position;
    ReportProgress();
    if (!album.PictureFile.isEmpty())
      continue;
    const QString path = FolderSql::StoredFolder(album.AlbumPath);
    const QString joined = QStringLiteral("%1 - %2").arg(album.AlbumArtist, album.AlbumName).toLower();
    QString first;
    for (qsizetype i = 0; i < FPictureFiles.size(); ++i) {
      if (folders.at(i) != path)
        continue;
      const QString &picture = FPictureFiles.at(i);
      if (first.isEmpty())
        first = picture;
      if (NamesFrontCover(QFileInfo(picture).fileName().toLower(), joined)) {
        album.PictureFile = picture;
        break;
      }
    }
    if (album.PictureFile.isEmpty())
      album.PictureFile = first;
  }

  QSet<QString> used;
  for (const TAddedAlbum &album : FAddedAlbums)
    if (!album.PictureFile.isEmpty())
      used.insert(album.PictureFile);
  for (TAddedAlbum &album : FAddedAlbums) {
    if (Stopped())
      return;
    ++FProgress.Position;
    ReportProgress();
    if (!album.PictureFile.isEmpty())
      continue;
    const QString path = FolderSql::StoredFolder(album.AlbumPath);
    const QString joined = QStringLiteral("%1 - %2").arg(album.AlbumArtist, album.AlbumName).toLower();
    qsizetype best = -1;
    for (qsizetype i = 0; i < FPictureFiles.size(); ++i) {
      const QString &folder = folders.at(i);
      const QString &picture = FPictureFiles.at(i);
      if (used.contains(picture) || !(FolderSql::IsAtOrBelow(folder, path) || FolderSql::IsAtOrBelow(path, folder)))
        continue;
      if (best < 0 || folder.size() > folders.at(best).size())
        best = i;
      else if (folder.size() == folders.at(best).size() && NamesFrontCover(picture.toLower(), joined))
        best = i;
    }
    if (best >= 0) {
      album.PictureFile = FPictureFiles.at(best);
      used.insert(album.PictureFile);
    }
  }
}

void TAddFilesManager::StoreAlbumPictures(bool WaitForAll)
{
  FProgress.Phase = TAddFilesProgress::phStoringPictures;
  FProgress.Position = 0;
  FProgress.MaxPosition = static_cast<int>(
      FDeferredPictures.size() + std::count_if(FAddedAlbums.cbegin(), FAddedAlbums.cend(),
                                               [](const TAddedAlbum &a) { return !a.PictureFile.isEmpty(); }));
  if (FProgress.MaxPosition == 0 || IsGridMode())
    return;
  // The thumbnails are made side by side; covers from the tags are under way since they were found.
  std::vector<const TAddedAlbum *> chosen;
  QSet<int> stored;
  for (const TAddedAlbum &album : FAddedAlbums)
    if (!album.PictureFile.isEmpty()) {
      if (album.PictureStored) {
        stored.insert(album.AlbumId);
        chosen.push_back(nullptr);
        continue;
      }
      const bool store = !stored.contains(album.AlbumId) && QFileInfo::exists(album.PictureFile);
      if (store)
        stored.insert(album.AlbumId);
      chosen.push_back(store ? &album : nullptr);
      if (store && FThumbnails)
        FThumbnails->Request(album.PictureFile);
    }
  // Those earlier chunks left go first: a later picture of the same album is stored after them.
  std::vector<TAddedAlbum> earlier;
  earlier.swap(FDeferredPictures);
  const auto storeOrDefer = [this, WaitForAll](const TAddedAlbum &Album) {
    if (!WaitForAll && FThumbnails && !IsThumbnailReady(Album.PictureFile))
      FDeferredPictures.push_back(Album);
    else
      StoreAlbumPicture(Album);
  };
  for (size_t i = 0; i < earlier.size(); ++i) {
    if (Stopped()) {
      FDeferredPictures.insert(FDeferredPictures.begin(), earlier.begin() + qsizetype(i), earlier.end());
      return;
    }
    ++FProgress.Position;
    storeOrDefer(earlier[i]);
    ReportProgress();
  }
  for (const TAddedAlbum *stores : chosen) {
    if (Stopped())
      return;
    ++FProgress.Position;
    if (stores != nullptr)
      storeOrDefer(*stores);
    ReportProgress();
  }
  if (FDeferredPictures.size() > kMostDeferredPictures) {
    const auto oldest = FDeferredPictures.begin() + qsizetype(FDeferredPictures.size() - kMostDeferredPictures);
    for (auto it = FDeferredPictures.begin(); it != oldest; ++it)
      StoreAlbumPicture(*it);
    FDeferredPictures.erase(FDeferredPictures.begin(), oldest);
  }
}

// Each album keeps the picture the picture step would give it: the first of its entries, after
// what earlier chunks left of it; an album with an earlier picture still waiting, or one whose
// first entry gets its picture only from its folder, is left to that step, which stores its
// picture over this one.
void TAddFilesManager::StoreFirstScreenPictures()
{
  if (!FThumbnails || IsGridMode() || Stopped())
    return;
  if (FNewAlbums < kFirstScreenAlbums) {
    QSet<int> made;
    for (const TAddedAlbum &album : std::as_const(FAddedAlbums))
      if (album.AlbumId > FAlbumsBefore)
        made.insert(album.AlbumId);
    FNewAlbums += static_cast<int>(made.size());
    // The covers found from here on are made at the background weight.
    if (FNewAlbums >= kFirstScreenAlbums)
      FThumbnails->EndFirstScreen();
  }
  if (!FThumbnails->HasFirstScreen())
    return;
  QSet<int> waiting;
  for (auto it = FDeferredPictures.begin(); it != FDeferredPictures.end();) {
    if (waiting.contains(it->AlbumId) || !FThumbnails->IsFirstScreen(it->PictureFile) ||
        !IsThumbnailReady(it->PictureFile)) {
      waiting.insert(it->AlbumId);
      ++it;
      continue;
    }
    StoreAlbumPicture(*it);
    it = FDeferredPictures.erase(it);
  }
  QSet<int> seen;
  for (TAddedAlbum &album : FAddedAlbums) {
    if (album.PictureFile.isEmpty() || seen.contains(album.AlbumId))
      continue;
    seen.insert(album.AlbumId);
    if (!waiting.contains(album.AlbumId) && FThumbnails->IsFirstScreen(album.PictureFile) &&
        QFileInfo::exists(album.PictureFile) && IsThumbnailReady(album.PictureFile)) {
      StoreAlbumPicture(album);
      album.PictureStored = true;
    }
  }
}

// The last covers of a chunk are found just before its albums are made: one of the first screen
// still being made would go in only after the chunk's summaries, or a whole chunk later. The
// writer waits for those, at most about the first screen's own making in all in a job.
bool TAddFilesManager::IsThumbnailReady(const QString &PictureFile)
{
  if (FThumbnails->IsReady(PictureFile))
    return true;
  if (FFirstScreenWait <= std::chrono::steady_clock::duration::zero() || !FThumbnails->IsFirstScreen(PictureFile))
    return false;
  const auto from = std::chrono::steady_clock::now();
  const bool made = FThumbnails->WaitFor(PictureFile, FFirstScreenWait);
  FFirstScreenWait -= std::chrono::steady_clock::now() - from;
  return made;
}

void TAddFilesManager::StoreAlbumPicture(const TAddedAlbum &Album)
{
  try {
    QByteArray picture;
    if (FThumbnails) {
      picture = FThumbnails->Take(Album.PictureFile);
    } else {
      QFile f(Album.PictureFile);
      if (f.open(QIODevice::ReadOnly))
        picture = f.readAll();
    }
    // A cover from the tags lives in a temporary file that goes when the job ends.
    if (!picture.isEmpty())
      FConnection->Execute(
          QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ?, AlbumPicture = ? WHERE Album_ID = ?"),
          {Album.PictureFromTag ? QStringLiteral("") : Album.PictureFile, picture, Album.AlbumId});
  } catch (const std::exception &e) {
    Log(QStringLiteral("Err: StorePicture (%1): ").arg(Album.PictureFile) + ManagementSql::ExceptionMessage(e));
  }
}

void TAddFilesManager::StoreDeferredPictures()
{
  if (FDeferredPictures.empty() || !FConnection)
    return;
  TAdoConnection &c = *FConnection;
  try {
    c.BeginTrans();
    for (const TAddedAlbum &album : std::as_const(FDeferredPictures))
      StoreAlbumPicture(album);
    c.CommitTrans();
  } catch (const std::exception &e) {
    Fail(QStringLiteral("Err: Gen: ") + ManagementSql::ExceptionMessage(e));
    ++FResult.FailedPictureSteps;
    try {
      c.RollbackTrans();
    } catch (const std::exception &) {}
  }
  FDeferredPictures.clear();
}
