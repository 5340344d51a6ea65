#include "player/outside/WinampPlayerUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace WinampPlayerUnit_cpp {

// No file is named so: the first file seen counts as a change.
const QString kNoFileYet = QStringLiteral("{F64F1C6A-3ED1-43B8-A8FA-32C31F9A9B11}");

// Waits in steps of StepMs until Done answers true or TimeoutMs has passed; the result of Done.
bool winampWaitFor(int TimeoutMs, int StepMs, const std::function<bool()> &Done)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done()) {
    if (timer.elapsed() >= TimeoutMs)
      return false;
    QThread::msleep(StepMs);
  }
  return true;
}

} // namespace WinampPlayerUnit_cpp

using namespace WinampPlayerUnit_cpp;

TMprisRemote WinampRemoteFromSettings()
{
  TRegLumora &settings = L2Global()->Settings();
  return TMprisRemote(QDBusConnection::sessionBus(), settings.GetWinampBusName(), settings.GetWinampCommand());
}

TMprisRemote ITunesRemoteFromSettings()
{
  TRegLumora &settings = L2Global()->Settings();
  return TMprisRemote(QDBusConnection::sessionBus(), settings.GetITunesBusName(), settings.GetITunesCommand());
}

TWinampPlayer::TWinampPlayer(TMprisRemote Remote, TPlayerClock *Clock)
    : TAbstractPlayer(Clock), FCtr(std::make_unique<TWinAmpCtr>(std::move(Remote))), FCurrentFile(kNoFileYet)
{
  FCtr->SetOnTrackChange([this] { onTrackChange(); });
  FCtr->SetOnPlayChange([this] { onPlayChange(); });
  FCtr->SetOnOpened([this] { onOpened(); });
  FCtr->SetEntryChangeHooks([this] { BeginEntryChange(); }, [this](const QString &File) { SetEntryFile(File); },
                            [this] { EndEntryChange(); });
  FLastVolume = GetWaveOutVolume();
  if (FCtr->WinampIsRunning()) {
    FConnected = true;
    FCtr->WinampSetShuffle(false);
    FLastVolume = FCtr->WinampGetVolume();
    adoptTrackList();
  }
}

TWinampPlayer::~TWinampPlayer()
{
  FCtr->SetOnTrackChange(nullptr);
  FCtr->SetOnPlayChange(nullptr);
  FCtr->SetOnOpened(nullptr);
  FCtr->SetEntryChangeHooks(nullptr, nullptr, nullptr);
}

void TWinampPlayer::adoptTrackList()
{
  if (FCtr->WinampHasTrackList()) {
    InstallOutsidePlayerList(FCtr.get());
    return;
  }
  if (GetOutsidePlayerList() == FCtr.get())
    InstallOutsidePlayerList(nullptr);
  if (!FNoTrackListLogged) {
    FNoTrackListLogged = true;
    LogMessage(QStringLiteral("The outside player %1 keeps no track list: the play queue stays this program's own, "
                              "and its entries are handed to the player one by one.")
                   .arg(FCtr->Remote().BusName()),
               llInfo);
  }
}

bool TWinampPlayer::EnsureStarted()
{
  FConnected = false;
  bool started = false;
  if (!FCtr->WinampIsRunning()) {
    started = FCtr->WinampStart();
    if (!started)
      LogMessage(QStringLiteral("The outside player could not be started: \"%1\" (check the command in the settings).")
                     .arg(L2Global() ? L2Global()->Settings().GetWinampCommand() : QString()),
                 llInfo);
  }
  if (!winampWaitFor(started ? StartTimeoutMs : 0, 50, [this] { return FCtr->WinampIsRunning(); }))
    return false;
  FConnected = true;
  adoptTrackList();
  if (!started)
    return false;
  FCtr->WinampSetShuffle(false);
  FireExternalChange();
  QThread::msleep(50);
  return true;
}

void TWinampPlayer::Play(const QString &FileName)
{
  TAbstractPlayer::Play(FileName);
  EnsureStarted();
  // The given file is what plays: it is added to the player's list and gone to. A player without a
  // list replaces its file; stopping it first would only make it announce its stop after the new
  // file started (mpv then reads as stopped while it plays).
  if (FCtr->WinampHasTrackList())
    FCtr->WinampStop();
  // The file now playing is known: the tick does not report it again, and the stop before it is
  // no end of a track.
  FCurrentFile = FileName;
  FPosition = FPlayedPosition = 0;
  FLength = 0;
  FOpenedTold = false;
  FCtr->WinampPlayFile(FileName);
  // A player without a track list takes its time to load the file: the change is told once it
  // plays it (onOpened), so that what follows the change finds the file in the player.
  if (FConnected && !FCtr->IsOpening() && !FOpenedTold) {
    GetLength();
    DoTrackChange();
  }
}

void TWinampPlayer::onOpened()
{
  FOpenedTold = true;
  if (FMonitorSuspended || !FConnected)
    return;
  GetLength();
  DoTrackChange();
}

void TWinampPlayer::PlaySingleFile(const QString &FileName)
{
  TAbstractPlayer::PlaySingleFile(FileName);
  EnsureStarted();
  FCtr->WinampStop();
  if (GetFileName() != FileName)
    FCtr->WinampPlayFile(FileName);
  else
    FCtr->WinampPlay();
}

void TWinampPlayer::RestartCurrent() { FCtr->PlayPlaylistEntry(FCtr->WinampGetPlaylistPos()); }
void TWinampPlayer::Stop() { FCtr->WinampStop(); }

void TWinampPlayer::TogglePause()
{
  const TWinAmpCtr::TPlayState state = FCtr->PlayState();
  if (state == TWinAmpCtr::psPause || state == TWinAmpCtr::psReserved)
    FCtr->WinampUnpause();
  else
    FCtr->WinampPause();
}

TPlayerState TWinampPlayer::GetState() const
{
  // A file the player was handed and is still taking up plays, as far as the program is
  // concerned: the queue and the strip treat it as started, and the player's own report follows.
  if (FCtr->IsOpening())
    return psPlaying;
  switch (FCtr->PlayState()) {
  case TWinAmpCtr::psStop: return psStopped;
  case TWinAmpCtr::psPlay: return psPlaying;
  case TWinAmpCtr::psPause:
  case TWinAmpCtr::psReserved: return psPaused;
  }
  return psUnknown;
}

void TWinampPlayer::GetFileName(QString &FileName) const { FileName = FCtr->GetCurrentFile(); }

int TWinampPlayer::GetLength() const
{
  const_cast<TWinampPlayer *>(this)->FLength = FCtr->WinampGetTrackLength();
  return FLength;
}

int TWinampPlayer::GetPosition() const { return FCtr->WinampGetPosition() / 1000; }
void TWinampPlayer::SetPosition(int Seconds) { FCtr->WinampSeek(Seconds * 1000); }

int TWinampPlayer::GetVolume() const
{
  FLastVolume = FCtr->WinampGetVolume();
  return FLastVolume;
}

void TWinampPlayer::SetVolume(int Volume)
{
  if (Muted)
    Unmute();
  FCtr->WinampSetVolume(Volume);
  FLastVolume = Volume;
}

void TWinampPlayer::WaitForPlayback()
{
  if (!winampWaitFor(StartTimeoutMs, 20, [this] { return FCtr->WinampGetPosition() >= 50; }))
    FConnected = false;
}

void TWinampPlayer::DoTrackChange()
{
  FConnected = FCtr->WinampIsRunning();
  if (!FConnected)
    return;
  FLength = FCtr->WinampGetTrackLength();
  TAbstractPlayer::DoTrackChange();
}

void TWinampPlayer::SendToPlayer(const QString & /*PlaylistName*/, const QStringList &Files)
{
  EnsureStarted();
  if (!FCtr->WinampHasTrackList()) {
    // Without a list of its own the player can take one file: the list's first.
    if (!Files.isEmpty())
      Play(Files.constFirst());
    return;
  }
  const int first = FCtr->GetPlaylistLength();
  for (const QString &file : Files)
    FCtr->EnqueueFile(file);
  if (FCtr->GetPlaylistLength() > first)
    FCtr->PlayPlaylistEntry(first);
}

void TWinampPlayer::BeginEntryChange()
{
  FMonitorSuspended = true;
  FCtr->SetOnTrackChange(nullptr);
  FCtr->SetOnPlayChange(nullptr);
}

void TWinampPlayer::EndEntryChange()
{
  FCtr->SetOnTrackChange([this] { onTrackChange(); });
  FCtr->SetOnPlayChange([this] { onPlayChange(); });
  FMonitorSuspended = false;
}

void TWinampPlayer::SetEntryFile(const QString &FileName)
{
  ResetPlayCounters();
  FCurrentFile = FileName;
  FPosition = FPlayedPosition = 0;
  FCtr->ResetTrack();
}

void TWinampPlayer::TimerTick()
{
  if (FMonitorSuspended || !FConnected)
    return;
  if (!FCtr->WinampIsRunning()) {
    FConnected = false;
    return;
  }
  const int previousVolume = FLastVolume;
  if (GetVolume() != previousVolume)
    FireExternalChange();
  // While the player takes up a file it was handed, it still shows the one before and may read as
  // stopped: neither is a change of track nor the end of one.
  if (FCtr->IsOpening()) {
    TAbstractPlayer::TimerTick();
    return;
  }
  // The player may report the position of a stop (0) a look before it reports the stop: the last
  // position seen while it played is kept apart, so that such a stop is still an end.
  FPosition = GetPosition();
  if (FPosition != 0)
    FPlayedPosition = FPosition;
  const TPlayerState state = GetState();
  // A player that has only just taken up a file may not know its length yet when the track
  // change is seen; without it a stop by the user would pass for the track running out.
  if (FLength == 0 && state != psStopped)
    FLength = FCtr->WinampGetTrackLength();
  if (state == psStopped)
    checkEnd();
  const QString file = GetFileName();
  if (file != FCurrentFile && !file.isEmpty() && file != kNoFileYet) {
    FCurrentFile = file;
    DoTrackChange();
  }
  TAbstractPlayer::TimerTick();
}

void TWinampPlayer::onPlayChange()
{
  if (FMonitorSuspended)
    return;
  if (FCtr->PlayState() == TWinAmpCtr::psStop)
    checkEnd();
  FireStateChange();
}

void TWinampPlayer::onTrackChange()
{
  if (FMonitorSuspended)
    return;
  FConnected = true;
  DoTrackChange();
  ResetPlayCounters();
}

void TWinampPlayer::checkEnd()
{
  if (FPlayedPosition == 0)
    return;
  // The last position seen while it played: a player that ran out may report 0 once it stopped,
  // and that is not a stop by the user when the track had reached its last three seconds.
  const int last = FPlayedPosition;
  const bool early = FLength != 0 && last < FLength - 3;
  SetStoppedByUser(early || !FCtr->WinampIsRunning());
  FirePlayEnd();
  // One end per stop: the next tick does not see the same stop again.
  FPosition = FPlayedPosition = 0;
}
