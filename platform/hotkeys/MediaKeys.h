#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

// The keyboard's media keys and the program's hot keys reach the program as key ids (the
// numbers of the keys they stand for); the dispatcher drops a press while the program is busy
// or while another press was handled less than 250 ms ago, except a Stop, which always stops.
enum TMediaKey : int {
  mkBrowserBack = 166,
  mkBrowserForward = 167,
  mkVolumeDown = 174,
  mkVolumeUp = 175,
  mkNextTrack = 176,
  mkPreviousTrack = 177,
  mkStop = 178,
  mkPlayPause = 179,
};

// The program's own chords: the modifier flags (Alt 1, Shift 4, Win 8) times 256 plus the key's
// code, as the X11 grabs take them.
enum THotKeyChord : int {
  hkShiftWin = 0xC00,
  hkAltShiftWin = 0xD00,
  hkShiftWin1 = hkShiftWin + '1',
  hkShiftWin2 = hkShiftWin + '2',
  hkShiftWin3 = hkShiftWin + '3',
  hkShiftWin4 = hkShiftWin + '4',
  hkShiftWin5 = hkShiftWin + '5',
  hkShiftWinLeft = hkShiftWin + 0x25,
  hkShiftWinRight = hkShiftWin + 0x27,
  hkAltShiftWin1 = hkAltShiftWin + '1',
  hkAltShiftWin2 = hkAltShiftWin + '2',
  hkAltShiftWin3 = hkAltShiftWin + '3',
  hkAltShiftWin4 = hkAltShiftWin + '4',
  hkAltShiftWin5 = hkAltShiftWin + '5',
};

class THotKeyDispatcher
{
public:
  using THandler = std::function<void(int KeyId)>;
  using TClock = std::function<qint64()>; // milliseconds, steady
  using TBusy = std::function<bool()>;

  static constexpr qint64 kRepeatMs = 250;

  THotKeyDispatcher(THandler Handler, TBusy Busy = {}, TClock Clock = {});

  // True when the press was handed on.
  bool Press(int KeyId);

private:
  THandler FHandler;
  TBusy FBusy;
  TClock FClock;
  std::optional<qint64> FLastHandled;
};

// The transport requests of the desktop that are not media keys.
enum class TMprisCommand { Play, Pause, Seek, SetPosition, SetVolume };

// The program as an MPRIS 2 player, org.mpris.MediaPlayer2.lumorastudio at /org/mpris/MediaPlayer2:
// desktops send the media keys to it as PlayPause, Next, Previous and Stop; these go to the
// dispatcher. Play, Pause, Seek, SetPosition and a level of Volume go to the transport handler. The desktop reads what plays (Metadata), the state and the position.
class TMprisMediaKeys : public QObject
{
  Q_OBJECT
public:
  static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.lumorastudio";
  static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

  // Volume reads the player's volume, 0..255.
  TMprisMediaKeys(THotKeyDispatcher &Dispatcher, std::function<int()> Volume, QObject *Parent = nullptr);
  ~TMprisMediaKeys() override;

  // Registers on Bus; without one on the bus of the last registration (the session bus at first).
  bool Register(std::optional<QDBusConnection> Bus = std::nullopt);
  void Unregister();
  bool Registered() const { return FBus.has_value(); }

  THotKeyDispatcher &Dispatcher() const { return FDispatcher; }
  double Volume() const;

  // Argument: microseconds (the offset of Seek, the position of SetPosition), the level 0..255 of
  // SetVolume; 0 otherwise.
  using TTransportHandler = std::function<void(TMprisCommand Command, qint64 Argument)>;
  void SetTransportHandler(TTransportHandler Handler) { FTransport = std::move(Handler); }
  void RunTransport(TMprisCommand Command, qint64 Argument) const;
  // "Playing", "Paused" or "Stopped".
  void SetStatusProvider(std::function<QString()> Provider) { FStatus = std::move(Provider); }
  QString PlaybackStatus() const;
  // Microseconds into the track.
  void SetPositionProvider(std::function<qint64()> Provider) { FPosition = std::move(Provider); }
  qint64 Position() const { return FPosition ? FPosition() : 0; }
  // The playing track: "mpris:trackid" (an object path as text), "mpris:length" (microseconds),
  // "xesam:artist" (a list), other texts as they are. Empty: nothing plays.
  void SetMetadata(const QVariantMap &Metadata);
  QVariantMap Metadata() const;
  const QVariantMap &RawMetadata() const { return FMetadata; }
  // Tell the desktop that the state or the volume changed.
  void NotifyPlaybackStatus();
  void NotifyVolume();

private:
  void propertiesChanged(const QVariantMap &Changed) const;

  THotKeyDispatcher &FDispatcher;
  std::function<int()> FVolume;
  TTransportHandler FTransport;
  std::function<QString()> FStatus;
  std::function<qint64()> FPosition;
  QVariantMap FMetadata;
  std::optional<QDBusConnection> FBus;
  std::optional<QDBusConnection> FLastBus;
};
