#include "player/outside/WinAmpCtr.h"

#include <QDBusObjectPath>
#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace WinAmpCtr_cpp {

// "AfterTrack" of an AddTrack that inserts at the start of the list.
constexpr const char *kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// Looks at the player without its announcements, and with them.
constexpr int kDeafPollMs = 100;
constexpr int kFallbackPollMs = 1000;
// How often an opened file that the player reports as stopped is paused and resumed before the
// report is believed.
constexpr int kOpenNudges = 3;
// A handed file the player has not taken up in this time (a file it cannot read) is no longer
// waited for.
constexpr int kOpenGiveUpMs = 30000;

} // namespace WinAmpCtr_cpp

using namespace WinAmpCtr_cpp;

TWinAmpCtr::TWinAmpCtr(TMprisRemote Remote) : FRemote(std::move(Remote))
{
  FAnnouncedPoll.setSingleShot(true);
  FAnnouncedPoll.setInterval(0);
  connect(&FAnnouncedPoll, &QTimer::timeout, this, [this] { Poll(); });
  // The bus follows the name to whichever process owns it, also one started later. A bus that is
  // gone is not asked: Qt's D-Bus thread ends the program when a lost connection is given a match.
  QDBusConnection bus = FRemote.Bus();
  FHearsAnnouncements =
      !FRemote.BusName().isEmpty() && bus.isConnected() &&
      bus.connect(FRemote.BusName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                  QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  FPollTimer.setInterval(FHearsAnnouncements ? kFallbackPollMs : kDeafPollMs);
  connect(&FPollTimer, &QTimer::timeout, this, [this] { Poll(); });
  FPollTimer.start();
}

TWinAmpCtr::~TWinAmpCtr()
{
  FPollTimer.stop();
  FAnnouncedPoll.stop();
  QDBusConnection bus = FRemote.Bus();
  if (FHearsAnnouncements && bus.isConnected()) {
    bus.disconnect(FRemote.BusName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                   QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                   SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  }
  FOnPlayChange = nullptr;
  FOnTrackChange = nullptr;
  FOnListChange = nullptr;
  FOnOpened = nullptr;
  if (GetOutsidePlayerList() == this)
    InstallOutsidePlayerList(nullptr);
}

int TWinAmpCtr::WinampGetPlayState() const
{
  const QString status = FRemote.PlaybackStatus();
  if (status == QLatin1String("Playing"))
    return 1;
  if (status == QLatin1String("Paused"))
    return 3;
  return 0;
}

int TWinAmpCtr::WinampGetPosition() const { return int(FRemote.PositionUs() / 1000); }

int TWinAmpCtr::WinampGetTrackLength() const
{
  return int(FRemote.Metadata().value(QStringLiteral("mpris:length")).toLongLong() / 1000000);
}

void TWinAmpCtr::WinampSeek(int Ms) const
{
  const QVariant id = FRemote.Metadata().value(QStringLiteral("mpris:trackid"));
  FRemote.CallPlayer(QStringLiteral("SetPosition"), {id, QVariant::fromValue(qint64(Ms) * 1000)});
}

void TWinAmpCtr::WinampSetPlaylistPos(int Position) const
{
  const QStringList ids = tracks();
  if (Position >= 0 && Position < ids.size())
    FRemote.CallTrackList(QStringLiteral("GoTo"), {TMprisRemote::TrackIdArg(ids.at(Position))});
}

void TWinAmpCtr::WinampSetVolume(int Volume) const
{
  FRemote.SetPlayerProperty("Volume", double(qBound(0, Volume, 255)) / 255.0);
}

int TWinAmpCtr::WinampGetVolume() const
{
  const double volume = FRemote.PlayerProperty("Volume").toDouble();
  return qBound(0, int(std::lround(volume * 255.0)), 255);
}

int TWinAmpCtr::WinampGetPlaylistPos() const
{
  const QString current = FRemote.Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
  const int index = current.isEmpty() ? -1 : int(tracks().indexOf(current));
  return index < 0 ? 0 : index;
}

bool TWinAmpCtr::WinampGetShuffle() const { return FRemote.PlayerProperty("Shuffle").toBool(); }
void TWinAmpCtr::WinampSetShuffle(bool Value) const { FRemote.SetPlayerProperty("Shuffle", Value); }
void TWinAmpCtr::WinampPrevious() const { FRemote.CallPlayer(QStringLiteral("Previous")); }
void TWinAmpCtr::WinampNext() const { FRemote.CallPlayer(QStringLiteral("Next")); }
void TWinAmpCtr::WinampStop() const { FRemote.CallPlayer(QStringLiteral("Stop")); }

void TWinAmpCtr::WinampPlay() const
{
  if (WinampGetPlayState() == 3)
    FRemote.CallPlayer(QStringLiteral("Play"));
  else if (!FRemote.Metadata().isEmpty() || !tracks().isEmpty())
    FRemote.CallPlayer(QStringLiteral("Play"));
}

void TWinAmpCtr::WinampUnpause() const { FRemote.CallPlayer(QStringLiteral("Play")); }

void TWinAmpCtr::WinampPause() const
{
  if (WinampGetPlayState() == 1)
    FRemote.CallPlayer(QStringLiteral("Pause"));
}

void TWinAmpCtr::WinampPlayFile(const QString &FileName) const
{
  if (!QFileInfo(FileName).isFile())
    return;
  if (!FRemote.HasTrackList()) {
    auto *self = const_cast<TWinAmpCtr *>(this);
    FRemote.CallPlayer(QStringLiteral("OpenUri"), {TMprisRemote::UrlOfFile(FileName)});
    // The program opened this file itself: the watch does not report it as the player's change.
    self->FLastTrackFile = FileName;
    self->FLastTrackNumber = WinampGetTrackNumber();
    self->FOpening = FileName;
    self->FOpenStep = TOpenStep::Loading;
    self->FOpenNudges = 0;
    self->FOpenedAt.start();
    self->advanceOpening();
    return;
  }
  const_cast<TWinAmpCtr *>(this)->EnqueueFile(FileName);
  WinampSetPlaylistPos(int(tracks().size()) - 1);
  FRemote.CallPlayer(QStringLiteral("Play"));
}

bool TWinAmpCtr::WinampGetPlaylistFile(int Number, QString &FileName) const
{
  const QStringList ids = tracks();
  if (Number < 1 || Number > ids.size())
    return false;
  FileName = FRemote.TrackFiles({ids.at(Number - 1)}).value(0);
  return !FileName.isEmpty();
}

QString TWinAmpCtr::GetCurrentFile() const
{
  return TMprisRemote::FileOfUrl(FRemote.Metadata().value(QStringLiteral("xesam:url")).toString());
}

void TWinAmpCtr::ClearPlaylist()
{
  for (const QString &id : tracks())
    FRemote.CallTrackList(QStringLiteral("RemoveTrack"), {TMprisRemote::TrackIdArg(id)});
}

void TWinAmpCtr::EnqueueFile(const QString &FileName)
{
  if (!QFileInfo(FileName).isFile())
    return;
  const QStringList ids = tracks();
  const QString after = ids.isEmpty() ? QString::fromLatin1(kNoTrack) : ids.constLast();
  FRemote.CallTrackList(QStringLiteral("AddTrack"),
                        {TMprisRemote::UrlOfFile(FileName), TMprisRemote::TrackIdArg(after), false});
}

int TWinAmpCtr::GetPlaylistLength() { return int(tracks().size()); }

int TWinAmpCtr::GetPlaylistPosition()
{
  const QString current = FRemote.Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
  return current.isEmpty() ? -1 : int(tracks().indexOf(current));
}

QString TWinAmpCtr::GetPlaylistFile(int Position)
{
  QString file;
  return WinampGetPlaylistFile(Position + 1, file) ? file : QString();
}

void TWinAmpCtr::PlayPlaylistEntry(int Position)
{
  if (FBeginEntry)
    FBeginEntry();
  WinampStop();
  WinampSetPlaylistPos(Position);
  for (int attempt = 0; attempt < 3 && WinampGetPlaylistPos() != Position; ++attempt) {
    WinampSetPlaylistPos(Position);
    QThread::msleep(50);
  }
  WinampPlay();
  if (FEntryFile)
    FEntryFile(GetPlaylistFile(Position));
  if (FEndEntry)
    FEndEntry();
}

TWinAmpCtr::TPlayState TWinAmpCtr::PlayState() const
{
  // The player's paused reads as the reserved state, as the transport's own reply 3 does.
  return TPlayState(quint8(WinampGetPlayState()));
}

void TWinAmpCtr::SetPlayState(TPlayState State) const
{
  if (State == psStop)
    WinampStop();
  else if (State == psPlay)
    WinampPlay();
  else if (State == psPause)
    WinampPause();
}

void TWinAmpCtr::SetEntryChangeHooks(TNotify Begin, std::function<void(const QString &)> EntryFile, TNotify End)
{
  FBeginEntry = std::move(Begin);
  FEntryFile = std::move(EntryFile);
  FEndEntry = std::move(End);
}

// A player that was idle may play the file it was handed while it still reports "Stopped" (mpv's
// MPRIS script does). Once the file is loaded (its length is known), pausing it and, when the player
// has said "Paused", resuming it makes the player report the truth and starts a player that only
// loaded the file. Each step follows the player's own report, however slow the player is: a pause
// and a resume sent together may reach the script as no change at all. The file is told as opened
// once the player reports it playing (or has been nudged often enough).
void TWinAmpCtr::advanceOpening()
{
  if (FOpening.isEmpty())
    return;
  const QVariantMap metadata = FRemote.Metadata();
  if (TMprisRemote::FileOfUrl(metadata.value(QStringLiteral("xesam:url")).toString()) != FOpening ||
      !metadata.contains(QStringLiteral("mpris:length"))) {
    if (FOpenedAt.elapsed() > kOpenGiveUpMs)
      FOpening.clear();
    return;
  }
  const QString status = FRemote.PlaybackStatus();
  bool done = status == QLatin1String("Playing");
  if (!done) {
    const bool stopped = status == QLatin1String("Stopped");
    if (FOpenStep == TOpenStep::Loading || (FOpenStep == TOpenStep::Resuming && stopped)) {
      if (FOpenNudges++ == kOpenNudges) {
        done = true;
      } else {
        FOpenStep = TOpenStep::Pausing;
        FRemote.CallPlayer(QStringLiteral("Pause"));
      }
    } else if (FOpenStep == TOpenStep::Pausing && status == QLatin1String("Paused")) {
      FOpenStep = TOpenStep::Resuming;
      FRemote.CallPlayer(QStringLiteral("Play"));
    }
  }
  if (done) {
    FOpening.clear();
    if (FOnOpened)
      FOnOpened();
  }
}

void TWinAmpCtr::Poll()
{
  if (!FRemote.IsRunning())
    return;
  advanceOpening();
  const int length = GetPlaylistLength();
  if (length != FLastListLength) {
    FLastListLength = length;
    if (FOnListChange)
      FOnListChange();
  }
  // The pause and resume of a file being opened are no changes of state; what the open ends in is.
  const TPlayState state = FOpening.isEmpty() ? PlayState() : FLastPlayState;
  if (state != FLastPlayState) {
    if (FOnPlayChange)
      FOnPlayChange();
    FLastPlayState = state;
  }
  const int number = WinampGetTrackNumber();
  if (number != FLastTrackNumber) {
    FLastTrackNumber = number;
    const QString file = GetCurrentFile();
    if (!file.isEmpty() && file != FLastTrackFile) {
      FLastTrackFile = file;
      if (FOnTrackChange)
        FOnTrackChange();
    }
  }
}

void TWinAmpCtr::propertiesChanged(const QString &Interface, const QVariantMap & /*Changed*/,
                                   const QStringList & /*Invalidated*/)
{
  if (Interface == QLatin1String("org.mpris.MediaPlayer2.Player") ||
      Interface == QLatin1String("org.mpris.MediaPlayer2.TrackList"))
    FAnnouncedPoll.start();
}
