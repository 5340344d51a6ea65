/*
 * Writes prepared tag change sets into audio files, either on a worker thread or on the calling
 * one. Both ways end in ApplyRequest, which checks the file, hands the request to TTagWriteBack
 * and then brings the file's tblDetail row up to date if a row and a connection were given. The
 * worker walks its own file list: it waits while suspended, prepares an item, applies it and
 * reports progress. A file that is playing or cannot be written just now becomes a pending job,
 * while other write failures are gathered in an error list. Pausing rests on FSuspended and
 * FInItem, both guarded by FPauseLock; hooks and the step functions are to be set before the
 * thread starts.
 */
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"

#include "core/seams/HookSetUnit.h"
#include "audiofile/PlayerGuardViewUnit.h"
#include "audiofile/CacheHandlerUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tags/TagLibrarySettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>

namespace {

// Guards GHooks. Readers take a copy under the lock and call the hooks from that copy, so no hook
// runs with the lock held.
std::mutex GHooksLock;
TTagJobHooks GHooks;
THookSetRegistration GHooksAnnounced{QStringLiteral("TTagJobHooks"), GHooks};

// Turns a typeid name into a readable one, for example St13runtime_error into std::runtime_error.
// A name that does not demangle comes back unchanged.
QString Demangled(const QString &Name)
{
  int status = 0;
  char *plain = abi::__cxa_demangle(Name.toLatin1().constData(), nullptr, nullptr, &status);
  if (status != 0 || !plain)
    return Name;
  const QString result = QString::fromLatin1(plain);
  // __cxa_demangle allocates its result with malloc, so it is released with free, not delete.
  std::free(plain);
  return result;
}

bool CanOpenForWriting(const QString &FileName)
{
  // ExistingOnly keeps this probe from creating a missing file, and ReadWrite does not truncate
  // one that exists.
  QFile file(FileName);
  return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

// The writers replace a file through a working file beside it: a folder that takes no new file
// makes the file as unwritable as a file that does not open.
bool CannotBeCreatedOrOpened(const QString &FileName)
{
  return !CanOpenForWriting(FileName) || !QFileInfo(QFileInfo(FileName).absolutePath()).isWritable();
}

// With a list the failure is only collected for the caller; without one a report is written to
// disk at once.
void RecordFailure(const QString &FileName, const QString &Message, const QString &ClassName, TSaveErrorList *ErrorList)
{
  const QStringList report = TThrededTagUpdateManager::BuildErrorReport(FileName, Message, ClassName);
  if (ErrorList)
    ErrorList->push_back({Message, ClassName, FileName, report.join(QStringLiteral("\r\n"))});
  else
    TThrededTagUpdateManager::SaveErrorReport(report);
}

// Must run after the tags are written: size, timestamp and tag flags are all read back from the
// file as it now stands. Exceptions are left to ApplyRequest.
void UpdateDetailRow(const QString &FileName, qint32 DetailID, TAdoConnection &Command)
{
  TVXAAudioFile file;
  file.LoadFromFile(FileName);
  const QFileInfo info(FileName);
  Command.Execute(
      QStringLiteral("UPDATE tblDetail SET filesize = ?, file_timestamp = ?, tags = ? WHERE detail_id = ?"),
      {info.size(), TVXAClassHelper::DateTimeToFileDate(info.lastModified()), int(file.GetTagFlags()), DetailID});
}

} // namespace

void InstallTagJobHooks(const TTagJobHooks &Hooks)
{
  std::lock_guard lock(GHooksLock);
  GHooks = Hooks;
}

bool TagJobHooksInstalled()
{
  std::lock_guard lock(GHooksLock);
  // This single hook stands for the whole set: hooks installed without it count as not installed.
  return bool(GHooks.IsAnyFileInRunningJobs);
}

TTagJobHooks GetTagJobHooks()
{
  std::lock_guard lock(GHooksLock);
  return GHooks;
}

// ============================================================================ one change set

namespace {

// One change set, from files or from memory, through the write guard; the checks and the
// bookkeeping around the write.
bool ApplyRequest(TTagWriteBackRequest Request, qint32 DetailID, TAdoConnection *Command, TSaveErrorList *ErrorList,
                  bool *FileBusy)
{
  // A reference into the by-value copy of the request, so the paths cleared further down do not
  // change the caller's request.
  const QString &FileName = Request.FileName;
  bool busy = false;
  // The returns below go through here, so that FileBusy is filled in on success and on failure
  // alike. False with busy set means "try again later"; false without it means the change was
  // refused or failed.
  const auto finish = [&](bool Result) {
    if (FileBusy)
      *FileBusy = busy;
    return Result;
  };
  // CD tracks count as done although nothing is written.
  if (FileName.endsWith(QStringLiteral(".cda"), Qt::CaseInsensitive))
    return finish(true);

  // A refused read-only file would otherwise vanish without a trace.
  if (!TagLibrarySettings().OverrideReadonly() && TVXAClassHelper::IsReadOnlyFile(FileName)) {
    const QString message = QStringLiteral("The file is read-only");
    LogMessage(QStringLiteral("Could not apply tags to file: %1. Message: %2, Class: %3")
                   .arg(FileName, message, QStringLiteral("TCacheHandler")),
               llWarning);
    RecordFailure(FileName, message, QStringLiteral("TCacheHandler"), ErrorList);
    return finish(false);
  }
  // Another program's lock means it is writing the file too: the change waits for it.
  if (TVXAClassHelper::IsFileInUse(FileName)) {
    busy = true;
    LogMessage(QStringLiteral("File in use, tags not applied: %1").arg(FileName), llWarning);
    return finish(false);
  }

  // A change set file that is named but does not exist is treated as not given, for ID3v1 here and
  // for Lyrics3 below.
  if (!Request.ID3v1File.isEmpty() && !QFileInfo::exists(Request.ID3v1File))
    Request.ID3v1File.clear();
  if (!Request.Lyrics3File.isEmpty() && !QFileInfo::exists(Request.Lyrics3File))
    Request.Lyrics3File.clear();
  // A server collection whose tables hold only latin1 refuses text beyond it only when the row is
  // written, after the file: the file's old bytes are kept until the row took the change.
  QString kept;
  if (DetailID != -1 && Command && TLumoraDataModule::TextCharsetIsNarrow()) {
    kept = QDir(QDir::tempPath())
               .filePath(QStringLiteral("lumora-kept-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QFileInfo(FileName).fileName()));
    // QFile::copy does not overwrite, so a leftover of the same name has to go first.
    QFile::remove(kept);
    // Without a copy the write still goes ahead; the empty name later tells that the old bytes
    // cannot be put back.
    if (!QFile::copy(FileName, kept))
      kept.clear();
  }
  // Deletes the kept copy on whichever return is taken. It refers to kept, so it must be declared
  // after it and is destroyed before it.
  struct TKeptRemover
  {
    QString &File;
    ~TKeptRemover()
    {
      if (!File.isEmpty())
        QFile::remove(File);
    }
  } keptRemover{kept};
  QString message, className;
  if (!TTagWriteBack::ApplyTagsToFile(Request, &message, &className)) {
    // Both cases are taken as a passing obstacle: the file is reported busy and no failure is
    // recorded, so that ApplyItem can queue it. What remains is recorded as a real failure.
    if (className == QLatin1String("TCacheHandler") || CannotBeCreatedOrOpened(FileName)) {
      busy = true;
      return finish(false);
    }
    RecordFailure(FileName, message, Demangled(className), ErrorList);
    return finish(false);
  }

  if (DetailID != -1 && Command) {
    // The file is already written here, so a row that fails to update does not turn the result
    // into a failure, except for text the row cannot hold.
    try {
      UpdateDetailRow(FileName, DetailID, *Command);
    } catch (const std::exception &E) {
      if (const auto *refused = dynamic_cast<const EAdoError *>(&E);
          refused && refused->Kind() == TAdoErrorKind::TextNotStored) {
        // The file goes back to what it was, so that the file and its row still agree.
        const bool restored = !kept.isEmpty() && QFile::remove(FileName) && QFile::copy(kept, FileName);
        LogMessage(QStringLiteral("The row of %1 cannot hold the new text: %2").arg(FileName, refused->Message()),
                   llWarning);
        MessageDlg(refused->Message() +
                       QStringLiteral("\r\n\r\n\"%1\" %2")
                           .arg(FileName, restored ? QStringLiteral("was left as it was.")
                                                   : QStringLiteral("holds the new tag; its row the old one.")),
                   mtError, mbOK);
        return finish(false);
      }
      const QString text = QString::fromUtf8(E.what());
      LogMessage(QStringLiteral("Could not update the row of file: %1. Message: %2").arg(FileName, text), llWarning);
      // With an ErrorList the row failure goes to the log only; without one it gets a report file
      // as well.
      if (!ErrorList)
        TThrededTagUpdateManager::SaveErrorReport(TThrededTagUpdateManager::BuildErrorReport(
            FileName, text, Demangled(QString::fromLatin1(typeid(E).name()))));
    }
  }
  return finish(true);
}

} // namespace

bool TThrededTagUpdateManager::ApplyTagsToFile(const QString &FileName, const QString &ID3v2TagFile,
                                               const QString &ID3v1TagFile, const QString &Lyrics3TagFile,
                                               qint32 DetailID, bool OverrideReadOnly, TAdoConnection *Command,
                                               bool KeepExistingFields, bool Interactive, TSaveErrorList *ErrorList,
                                               bool *FileBusy, const LumoraFileOps::TFileStamp &Expected)
{
  TTagWriteBackRequest request;
  request.Expected = Expected;
  request.FileName = FileName;
  request.ID3v2File = ID3v2TagFile;
  request.ID3v1File = ID3v1TagFile;
  request.Lyrics3File = Lyrics3TagFile;
  request.OverrideReadOnly = OverrideReadOnly;
  // The caller's KeepExistingFields travels on as WriteSubtracks, here and in
  // ApplyTagImagesToFile.
  request.WriteSubtracks = KeepExistingFields;
  request.Interactive = Interactive;
  return ApplyRequest(request, DetailID, Command, ErrorList, FileBusy);
}

// Takes the change set from memory instead of from files. No row is touched, and with no error
// list a failure ends up as a report file. The request only points to Images and Loaded, so both
// must stay alive until the call returns.
bool TThrededTagUpdateManager::ApplyTagImagesToFile(const QString &FileName, const TTagImages &Images,
                                                    TVXAAudioFile *Loaded, bool OverrideReadOnly,
                                                    bool KeepExistingFields, bool Interactive, bool *FileBusy)
{
  TTagWriteBackRequest request;
  request.FileName = FileName;
  request.Images = &Images;
  request.Loaded = Loaded;
  request.OverrideReadOnly = OverrideReadOnly;
  request.WriteSubtracks = KeepExistingFields;
  request.Interactive = Interactive;
  return ApplyRequest(request, -1, nullptr, nullptr, FileBusy);
}

QStringList TThrededTagUpdateManager::BuildErrorReport(const QString &FileName, const QString &Message,
                                                       const QString &ClassName)
{
  // No call-stack source on this platform: the block stays empty.
  return {QStringLiteral("Exception whilst saving file: ") + FileName, QStringLiteral("Exception: ") + Message,
          QStringLiteral("Exception-class: ") + ClassName, QStringLiteral("<callstack-items>"),
          QStringLiteral("</callstack-items>")};
}

// Returns the path of the report, or an empty string when none could be created.
QString TThrededTagUpdateManager::SaveErrorReport(const QStringList &Report)
{
  QString stamp = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                  QDateTime::currentDateTime().toString(QStringLiteral(" ss.zzz"));
  // The stamp becomes part of a file name, so separators are replaced: 3/4/24 5:06 07.089 becomes
  // 3_4_24 5_06 07.089.
  for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
    stamp.replace(c, QLatin1Char('_'));
  const QString folder = LumoraPaths::WithSlash(LumoraPaths::UserDataFolder());
  LumoraFileOps::MakePrivatePath(folder);
  const QByteArray text = (Report.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  // Created exclusively: a report of the same moment (another thread or process) takes the next
  // number instead of overwriting this one.
  for (int attempt = 1; attempt < 1000; ++attempt) {
    // The first attempt has no number; the second ends in " (2).txt", the third in " (3).txt".
    const QString name = folder + QStringLiteral("tagexception %1%2.txt")
                                      .arg(stamp, attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      file.write(text);
      return name;
    }
    // If the open failed though no such file exists, the name was not the obstacle and further
    // numbers would fail too.
    if (!QFileInfo::exists(name))
      break;
  }
  LogMessage(QStringLiteral("Could not save a tag error report in %1").arg(folder), llWarning);
  return QString();
}

// ============================================================================ background writer

TThrededTagUpdateManager::TThrededTagUpdateManager(const TToolFileList &FileList, bool CopyList, bool OverrideReadOnly,
                                                   const std::optional<TAdoConnectionInfo> &Connection)
    : FOverrideReadOnly(OverrideReadOnly), FConnectionInfo(Connection), FFileList(std::make_unique<TToolFileList>())
{
  // Without CopyList the list starts empty and holds only the subtrack change sets added below.
  if (CopyList)
    FFileList->Assign(FileList, false);
  // The wizard's tag file is named by the item identifier, braces included. File names compare
  // exactly here, so the identifier keeps the spelling of the file that holds the change set.
  if (const TTagJobHooks hooks = GetTagJobHooks(); hooks.TakeSubtrackChangeSets) {
    const QList<TSubtrackChangeSet> sets = hooks.TakeSubtrackChangeSets();
    // Each set is inserted at position 0, so going backwards keeps their order: A, B, C end up as
    // A, B, C ahead of the copied items.
    for (qsizetype i = sets.size() - 1; i >= 0; --i) {
      QString id = QFileInfo(sets[i].ID3v2TagFile).fileName();
      // Drops the five characters of the extension: {1F}.ID32 gives {1F}.
      if (id.endsWith(QStringLiteral(".ID32"), Qt::CaseInsensitive))
        id.chop(5);
      FFileList->InsertItem(0, QString(), sets[i].FileName, true, true, true, -1, id);
    }
    // The items at the front already have their change sets; PrepareItem skips the preparation
    // step for indexes below this count.
    FPreparedAhead = int(sets.size());
  }
}

TThrededTagUpdateManager::~TThrededTagUpdateManager()
{
  // Resume must come before wait: a suspended worker would otherwise never finish. No stop is
  // requested here, so unless the owner has asked for an interruption, the destructor waits until
  // the rest of the list is done.
  Resume();
  wait();
  // Clearing this flag is also what ends the loop of TWaitForTagThread.
  TLumoraSession::GetSession()->SetApplyingTags(false);
}

void TThrededTagUpdateManager::SetProgressEvent(std::function<void(TThrededTagUpdateManager &)> Event)
{
  // Stored without a lock while run reads it, so set it before the thread starts; the same holds
  // for SetPrepareStep.
  FOnProgress = std::move(Event);
}

void TThrededTagUpdateManager::SetPrepareStep(TPrepareStep Step) { FPrepare = std::move(Step); }

QString TThrededTagUpdateManager::CurrentFileName() const
{
  QMutexLocker lock(&FNameLock);
  return FCurrentFileName;
}

void TThrededTagUpdateManager::SetCurrentFileName(const QString &FileName)
{
  QMutexLocker lock(&FNameLock);
  FCurrentFileName = FileName;
}

// Asks for a pause and, from another thread, returns only once no item is being worked on or the
// thread has finished.
void TThrededTagUpdateManager::Suspend()
{
  {
    QMutexLocker lock(&FPauseLock);
    FSuspended = true;
  }
  // The worker cannot wait for its own item to end; it stops at the next WaitWhileSuspended
  // instead.
  if (QThread::currentThread() == this)
    return;
  // The item being written may wait for this thread: its calls are let through meanwhile.
  for (;;) {
    {
      QMutexLocker lock(&FPauseLock);
      if (!FInItem || isFinished())
        return;
      // The short timeout gets the loop to processEvents even when nobody signals.
      FPauseChanged.wait(&FPauseLock, 5);
      if (!FInItem)
        return;
    }
    // Runs with FPauseLock released, since an event handler may call Resume or Suspended, which
    // take the same lock.
    QCoreApplication::processEvents();
  }
}

void TThrededTagUpdateManager::Resume()
{
  QMutexLocker lock(&FPauseLock);
  FSuspended = false;
  FPauseChanged.wakeAll();
}

bool TThrededTagUpdateManager::Suspended() const
{
  QMutexLocker lock(&FPauseLock);
  return FSuspended;
}

// The gap between two items. Clearing FInItem and waking the waiters lets Suspend return; the loop
// checks FSuspended again because a wake-up alone does not mean Resume was called.
void TThrededTagUpdateManager::WaitWhileSuspended()
{
  QMutexLocker lock(&FPauseLock);
  FInItem = false;
  FPauseChanged.wakeAll();
  while (FSuspended)
    FPauseChanged.wait(&FPauseLock);
  // Set under the same lock as the FSuspended check, so Suspend cannot see an idle worker that is
  // about to start an item.
  FInItem = true;
}

void TThrededTagUpdateManager::run()
{
  // Opened on the worker itself. If that fails, the files are still written, only without row
  // updates, because ApplyItem then passes a null connection.
  std::unique_ptr<TAdoConnection> connection;
  if (FConnectionInfo) {
    try {
      connection = std::make_unique<TAdoConnection>(*FConnectionInfo);
      connection->Open();
    } catch (const std::exception &E) {
      LogMessage(QStringLiteral("Tag write-back without row updates: %1").arg(QString::fromUtf8(E.what())), llWarning);
      connection.reset();
    }
  }
  FTotalCount = FFileList->GetCount();
  // The written files leave the pending jobs on disk about once a second, not at each file: a job
  // that a kill finds there once more writes its file again, with the same tags.
  QElapsedTimer sinceSave;
  sinceSave.start();
  for (int i = 0; i < FFileList->GetCount(); ++i) {
    WaitWhileSuspended();
    // Checked after the pause, so an interruption requested while suspended takes effect on Resume
    // before another file is touched.
    if (isInterruptionRequested()) {
      FStopped = true;
      break;
    }
    if (FWriteBack && sinceSave.elapsed() >= 1000) {
      GetPendingJobList().Flush();
      sinceSave.restart();
    }
    FCurrentIndex = i;
    SetCurrentFileName(FFileList->GetFileName(i));
    // A missing file, or one the preparation step declines, is passed over but still counts as
    // progress.
    if (FFileList->GetExists(i) && PrepareItem(i))
      ApplyItem(i, connection.get());
    if (FOnProgress)
      OnMainThread([this] { FOnProgress(*this); });
  }
  // Also reached after an interruption, so jobs finished since the last timed flush leave the disk
  // too.
  if (FWriteBack)
    GetPendingJobList().Flush();
  ChangeAnnouncements::TagsWritten();
  QMutexLocker lock(&FPauseLock);
  // Lets a Suspend that is still waiting return once there are no more items.
  FInItem = false;
  FPauseChanged.wakeAll();
}

// True means the item can be applied. False from the step skips it silently; an exception is
// logged and added to FErrorList, and the run goes on with the next file.
bool TThrededTagUpdateManager::PrepareItem(int Index)
{
  if (!FPrepare || Index < FPreparedAhead)
    return true;
  const QString file = FFileList->GetFileName(Index);
  try {
    return FPrepare(*FFileList, Index);
  } catch (const std::exception &E) {
    const QString message = QString::fromUtf8(E.what());
    LogMessage(QStringLiteral("Could not prepare the tags of file: %1. Message: %2").arg(file, message), llError);
    RecordFailure(file, message, Demangled(QString::fromLatin1(typeid(E).name())), &FErrorList);
  }
  return false;
}

void TThrededTagUpdateManager::ApplyItem(int Index, TAdoConnection *Command)
{
  const TFileListItemEx &item = FFileList->GetItem(Index);
  const QString id3v2 = FFileList->GetID3v2BackupFile(Index);
  const QString id3v1 = FFileList->GetID3v1BackupFile(Index);
  const QString lyrics3 = FFileList->GetLyrics3BackupFile(Index);
  QString playing;
  // The player is asked on the main thread. Without a player the name stays empty.
  OnMainThread([&] {
    if (TPlayerGuardView *player = GetCurrentPlayer())
      playing = player->GetFileName();
  });
  // A file that is playing is not written at all; it goes straight to the pending jobs below.
  bool busy = playing == item.FileName;
  if (!busy &&
      ApplyTagsToFile(item.FileName, id3v2, id3v1, lyrics3, item.DatabaseID, FOverrideReadOnly, Command,
                      item.KeepExistingFields, false, &FErrorList, &busy, item.Expected) &&
      FWriteBack)
    GetPendingJobList().WrittenByWriteBack(FWriteBack, item.FileName);
  // Queues the change set with its expected file stamp, for a playing file as well as one
  // ApplyTagsToFile found busy. ID3v1 and Lyrics3 files are named only if they exist.
  if (busy)
    GetPendingJobList().AddJob(pjkApplyTags, item.FileName, id3v2, QFileInfo::exists(id3v1) ? id3v1 : QString(),
                               QFileInfo::exists(lyrics3) ? lyrics3 : QString(), -1, 0, item.ID,
                               item.KeepExistingFields ? 1 : 0, item.DatabaseID, item.Expected);
}

// ============================================================================ calling thread

void TNonThreadedTagManager::ApplyTagsFromFilelist(const TToolFileList &FileList, bool ShowProgress)
{
  // Works through the list on the calling thread. The null connection leaves the rows alone, and
  // the null error list turns each recorded failure into a report file.
  const TTagJobHooks hooks = GetTagJobHooks();
  // Progress depends on ProgressOpen; the step and close hooks are optional and tested on their
  // own.
  const bool progress = ShowProgress && hooks.ProgressOpen;
  if (progress)
    hooks.ProgressOpen(FileList.GetCount(), 2);
  for (int i = 0; i < FileList.GetCount(); ++i) {
    if (progress && hooks.ProgressStep)
      hooks.ProgressStep(FileList.GetFileName(i));
    TThrededTagUpdateManager::ApplyTagsToFile(
        FileList.GetFileName(i), FileList.GetID3v2BackupFile(i), FileList.GetID3v1BackupFile(i),
        FileList.GetLyrics3BackupFile(i), FileList.GetDatabaseID(i), TagLibrarySettings().OverrideReadonly(), nullptr,
        FileList.GetKeepExistingFields(i), true, nullptr, nullptr, FileList.GetExpected(i));
  }
  if (progress && hooks.ProgressClose)
    hooks.ProgressClose();
}

// ============================================================================ waiting

TWaitForTagThread::TWaitForTagThread(std::function<void()> Callback) : FCallback(std::move(Callback)) {}

// Polls the session flag about every 100 ms and runs the callback on the main thread in each
// round. If the flag is already clear, it ends without calling it.
void TWaitForTagThread::run()
{
  while (TLumoraSession::GetSession()->ApplyingTags()) {
    if (FCallback)
      OnMainThread([this] { FCallback(); });
    QThread::msleep(100);
  }
}
