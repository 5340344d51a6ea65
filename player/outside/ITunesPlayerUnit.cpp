/*
 * Turns the player interface into MPRIS calls and learns what happened by asking, not by signals.
 * Commands go out through FRemote, while TimerTick compares the state and file it reads with those
 * of the tick before to tell a new track from the end of playback. FPaused is the one piece of
 * playback state kept on this side: GetState trusts it before the remote status, so Play and Stop
 * have to clear it. Most queries first check that the player runs and otherwise return an empty or
 * unknown value.
 */
#include "player/outside/ITunesPlayerUnit.h"

#include "core/journal/LoggerUnit.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace ITunesPlayerUnit_cpp {

// A start value that differs from an empty file name too, so the first tick sees a difference even
// when nothing is loaded.
const QString kNoTrackSeen = QStringLiteral("{94C4299B-3EB8-473B-86C2-FC8D3DF74A94}");
constexpr const char *kPlaylistPath = "/org/gnome/Rhythmbox3/PlaylistManager";
constexpr const char *kPlaylistInterface = "org.gnome.Rhythmbox3.PlaylistManager";

} // namespace ITunesPlayerUnit_cpp

using namespace ITunesPlayerUnit_cpp;

TITunesPlayer::TITunesPlayer(TMprisRemote Remote, TPlayerClock *Clock)
    : TAbstractPlayer(Clock), FRemote(std::move(Remote)), FCurrentFile(kNoTrackSeen)
{
  // Choosing this player starts it.
  if (!FRemote.IsRunning())
    FRemote.Start();
}

bool TITunesPlayer::IsRunning() const { return FRemote.IsRunning(); }

void TITunesPlayer::Play(const QString &FileName)
{
  TAbstractPlayer::Play(FileName);
  if (!IsRunning()) {
    // Not running (closed since): it is started, and the file waits for the next Play.
    if (!FRemote.Start())
      LogMessage(QStringLiteral("The outside player %1 could not be started (check its command in the settings).")
                     .arg(FRemote.BusName()),
                 llInfo);
    return;
  }
  // Without this GetState would go on reporting a pause while the new file plays.
  FPaused = false;
  FRemote.CallPlayer(QStringLiteral("OpenUri"), {TMprisRemote::UrlOfFile(FileName)});
}

void TITunesPlayer::Stop()
{
  FPaused = false;
  FRemote.CallPlayer(QStringLiteral("Stop"));
}

void TITunesPlayer::TogglePause()
{
  // The flag, not the remote status, chooses between Play and Pause.
  if (FPaused) {
    FRemote.CallPlayer(QStringLiteral("Play"));
    FPaused = false;
  } else {
    FRemote.CallPlayer(QStringLiteral("Pause"));
    FPaused = true;
  }
}

TPlayerState TITunesPlayer::GetState() const
{
  // Comes before the pause test, so a player closed while paused reads as unknown, not as paused.
  if (!IsRunning())
    return psUnknown;
  if (FPaused)
    return psPaused;
  const QString status = FRemote.PlaybackStatus();
  // A pause made in the player itself reads as stopped: only this player's own pause is known.
  if (status == QLatin1String("Stopped") || status == QLatin1String("Paused"))
    return psStopped;
  if (status == QLatin1String("Playing"))
    return psPlaying;
  return psUnknown;
}

void TITunesPlayer::GetFileName(QString &FileName) const
{
  FileName.clear();
  if (IsRunning())
    FileName = TMprisRemote::FileOfUrl(FRemote.Metadata().value(QStringLiteral("xesam:url")).toString());
}

int TITunesPlayer::GetLength() const
{
  // MPRIS counts in microseconds; the division drops the fraction, so 215900000 gives 215 seconds.
  return IsRunning() ? int(FRemote.Metadata().value(QStringLiteral("mpris:length")).toLongLong() / 1000000) : 0;
}

int TITunesPlayer::GetPosition() const { return IsRunning() ? int(FRemote.PositionUs() / 1000000) : 0; }

void TITunesPlayer::SetPosition(int Seconds)
{
  // MPRIS wants the track's id with the position, and a player ignores the call when that id is no
  // longer the current track.
  const QVariant id = FRemote.Metadata().value(QStringLiteral("mpris:trackid"));
  // Widened before multiplying: from 2148 seconds on the product would overflow a 32-bit int.
  FRemote.CallPlayer(QStringLiteral("SetPosition"), {id, QVariant::fromValue(qint64(Seconds) * 1000000)});
}

int TITunesPlayer::GetVolume() const
{
  // The scale 0 to 255 passes through whole percents in both directions, so a value can shift a
  // little: 200 is sent as 0.78 and reads back as 199.
  const int sound = int(std::lround(FRemote.PlayerProperty("Volume").toDouble() * 100.0));
  return int(std::lround(sound * 2.55));
}

void TITunesPlayer::SetVolume(int Volume)
{
  if (Muted)
    Unmute();
  const int sound = int(std::lround(qBound(0, Volume, 255) / 2.55));
  FRemote.SetPlayerProperty("Volume", sound / 100.0);
}

bool TITunesPlayer::CanPlay(const QString &FileName) const
{
  static const QStringList kKinds = {QStringLiteral("M4A"), QStringLiteral("M4P"), QStringLiteral("MP3"),
                                     QStringLiteral("CDA"), QStringLiteral("M4B")};
  return kKinds.contains(QFileInfo(FileName).suffix().toUpper());
}

void TITunesPlayer::WaitForPlayback()
{
  if (!IsRunning())
    return;
  QElapsedTimer timer;
  timer.start();
  // Blocks the calling thread in steps of 10 ms and returns on timeout without a sign, so a caller
  // that needs certainty asks GetState afterwards.
  while (GetState() != psPlaying && timer.elapsed() < StartTimeoutMs)
    QThread::msleep(10);
}

void TITunesPlayer::SendToPlayer(const QString &PlaylistName, const QStringList &Files)
{
  if (!IsRunning())
    return;
  QDBusConnection bus = FRemote.Bus();
  const QDBusReply<bool> offered = bus.interface()->isServiceRegistered(PlaylistServiceName);
  if (!offered.isValid() || !offered.value()) {
    LogMessage(QStringLiteral("The outside player %1 offers no playlist service: the list \"%2\" is not handed over.")
                   .arg(FRemote.BusName(), PlaylistName),
               llInfo);
    return;
  }
  // True only for a proper reply; an error or 3 seconds of silence gives false.
  auto call = [&](const char *Method, const QVariantList &Args) {
    QDBusMessage message = QDBusMessage::createMethodCall(PlaylistServiceName, QLatin1String(kPlaylistPath),
                                                          QLatin1String(kPlaylistInterface), QLatin1String(Method));
    message.setArguments(Args);
    return bus.call(message, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
  };
  if (!call("CreatePlaylist", {PlaylistName}))
    return;
  // The results are ignored, so one refused file does not keep the rest from being added. Each
  // file can hold the caller for up to 3 seconds.
  for (const QString &file : Files)
    call("AddToPlaylist", {PlaylistName, TMprisRemote::UrlOfFile(file)});
}

void TITunesPlayer::TimerTick()
{
  FPreviousState = FState;
  FState = GetState();
  const QString file = GetFileName();
  if (file != FCurrentFile) {
    // A changed file on the very tick the player turns to stopped counts as the end of playback,
    // and FCurrentFile keeps its old value. If the next tick still finds it stopped with a
    // different file, the states are equal and the change is reported then.
    if (FState == FPreviousState || FState != psStopped) {
      FCurrentFile = file;
      DoTrackChange();
    } else {
      FirePlayEnd();
    }
  }
  // Read again because playback may have moved on during the calls above; the next tick takes this
  // value as its previous state.
  FState = GetState();
  TAbstractPlayer::TimerTick();
}
