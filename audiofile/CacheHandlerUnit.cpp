/*
 * Gets one audio file ready to be rewritten and, on destruction, gives back what it changed.
 * PrepareFile suspends the player if it holds that file, deals with the read-only state, then
 * proves by a real open that the file can be written. With KeepOpen the descriptor stays in
 * FWritable until TakeWritableFile hands it over. The object must outlive the save, because its
 * destructor sets the read-only state again and resumes playback.
 */
#include "audiofile/CacheHandlerUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "tags/TagLibrarySettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace {

// Atomic because the static setter may run on one thread while a worker in PrepareFile reads the
// delay.
std::atomic<int> GRetryDelayMs{1500};

// The file open for reading and writing, or -1 with the system's reason.
int OpenForWriting(const QString &FileName, QString *Reason)
{
  // Neither O_CREAT nor O_TRUNC is given, so the test leaves the contents alone and a missing file
  // fails. O_NONBLOCK keeps the open from hanging on a FIFO.
  const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    *Reason = QString::fromLocal8Bit(std::strerror(errno));
  return fd;
}

} // namespace

void OnMainThread(const std::function<void()> &Step)
{
  QCoreApplication *app = QCoreApplication::instance();
  // A blocking queued call to the caller's own thread would deadlock, so the main thread runs the
  // step directly.
  if (!app || QThread::currentThread() == app->thread()) {
    Step();
    return;
  }
  QMetaObject::invokeMethod(app, Step, Qt::BlockingQueuedConnection);
}

// The cast also gives nullptr for a player that is not a TPlayerGuardView, so callers have one
// null test for both cases.
TPlayerGuardView *GetCurrentPlayer() { return dynamic_cast<TPlayerGuardView *>(L2CurrentPlayer()); }
void InstallCurrentPlayer(TPlayerGuardView *Player) { SetL2CurrentPlayer(Player); }

void TCacheHandler::SetRetryDelayMs(int Milliseconds) { GRetryDelayMs.store(Milliseconds); }

bool TCacheHandler::PrepareFile(const QString &FileName, bool Interactive, bool KeepOpen)
{
  FPlayingFile.clear();
  FFailure.clear();
  OnMainThread([&] {
    TPlayerGuardView *player = GetCurrentPlayer();
    if (player && player->GetFileName() == FileName) {
      FPlayingFile = FileName;
      // Read before the suspend, which stops playback. Stop comes last because SuspendPlayback
      // acts only while playing or paused and has to save the position first.
      FWasPlaying = player->IsPlaying();
      player->SuspendPlayback();
      player->Stop();
    }
  });

  if (TagLibrarySettings().OverrideReadonly()) {
    bool cleared = false;
    if (!ClearReadOnly(FileName, cleared, Interactive))
      return false;
  } else if (!KeepOpen && TVXAClassHelper::IsReadOnlyFile(FileName)) {
    FFailure = QStringLiteral("it is read-only");
    return false;
  }

  // A descriptor left from an earlier PrepareFile that nobody took is closed here, so reusing the
  // object leaks none.
  if (FWritable >= 0)
    ::close(std::exchange(FWritable, -1));
  FWritableLook.reset();
  // A file kept open is looked at once, through the open: its write bit then tells a read-only
  // file, which the name's look tells only where the open fails.
  const bool lookFirst = !KeepOpen || TagLibrarySettings().OverrideReadonly();
  while ((FWritable = OpenForWriting(FileName, &FFailure)) < 0) {
    if (!lookFirst && TVXAClassHelper::IsReadOnlyFile(FileName)) {
      FFailure = QStringLiteral("it is read-only");
      return false;
    }
    if (!Interactive)
      return false;
    bool retry = false;
    OnMainThread([&] {
      const QString text = Format(GetMiscString(68), {FileName});
      // Headless, the question answers Cancel: a worker must never retry for ever.
      retry = MessageDlg(text, mtConfirmation, mbRetry | mbCancel, mrCancel) == mrRetry;
      if (retry)
        if (TPlayerGuardView *player = GetCurrentPlayer())
          player->Stop();
    });
    if (!retry)
      return false;
    QThread::msleep(ulong(GRetryDelayMs.load()));
  }
  // A failed attempt before a successful retry has left its reason here.
  FFailure.clear();
  if (!KeepOpen) {
    ::close(std::exchange(FWritable, -1));
    return true;
  }
  auto look = std::make_unique<struct stat>();
  const bool looked = ::fstat(FWritable, look.get()) == 0;
  // A privileged process can open a file of mode 0444 for writing, so the successful open alone
  // does not show that the owner's write bit is set.
  if (!lookFirst && (!looked || (look->st_mode & S_IWUSR) == 0)) {
    ::close(std::exchange(FWritable, -1));
    FFailure = QStringLiteral("it is read-only");
    return false;
  }
  if (looked)
    FWritableLook = std::move(look);
  return true;
}

// Leaves -1 behind, so the destructor won't close the caller's descriptor and a second call gets
// -1.
int TCacheHandler::TakeWritableFile() { return std::exchange(FWritable, -1); }

bool TCacheHandler::ClearReadOnly(const QString &FileName, bool &Cleared, bool Interactive)
{
  FGuardedFile = FileName;
  Cleared = false;
  const QFileDevice::Permissions permissions = QFile::permissions(FileName);
  if (permissions & QFileDevice::WriteOwner)
    return true;
  if (!QFile::setPermissions(FileName, permissions | QFileDevice::WriteOwner)) {
    FFailure = QStringLiteral("it is read-only, and that cannot be changed: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (Interactive)
      OnMainThread([&] {
        MessageDlg(QStringLiteral("Couldn't save file:\r\r%1\r\rThis file is write protected.\r\rPossible reasons "
                                  "for this is that the file might be placed on an CD-ROM")
                       .arg(FileName),
                   mtError, mbOK);
      });
    return false;
  }
  Cleared = true;
  FReadOnlyCleared = true;
  return true;
}

void TCacheHandler::SetReadOnly(const QString &FileName)
{
  // Qt sets the owner's bit from either of its two owner flags.
  QFile::setPermissions(FileName, QFile::permissions(FileName) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));
}

TCacheHandler::TCacheHandler() = default;

// The write bit goes back before the player reopens the file. FWasPlaying is passed on so that a
// player that was paused ends up paused again.
TCacheHandler::~TCacheHandler()
{
  if (FWritable >= 0)
    ::close(FWritable);
  if (FReadOnlyCleared)
    SetReadOnly(FGuardedFile);
  OnMainThread([&] {
    TPlayerGuardView *player = GetCurrentPlayer();
    if (player && player->IsSuspended())
      player->ResumePlayback(FWasPlaying, FPlayingFile);
  });
}
