/*
 * Carries key presses and MPRIS requests to the handlers the program supplies, and reports the
 * player's state over D-Bus. Two adaptors, children of TMprisMediaKeys, receive the D-Bus calls:
 * toggle, next, previous and stop pass through THotKeyDispatcher with its busy and repeat checks,
 * the other transport requests go straight to the transport handler. State is read from the
 * providers on request; change signals go out only between a successful Register and the next
 * Unregister.
 */
#include "platform/hotkeys/MediaKeys.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>

THotKeyDispatcher::THotKeyDispatcher(THandler Handler, TBusy Busy, TClock Clock)
    : FHandler(std::move(Handler)), FBusy(std::move(Busy)), FClock(std::move(Clock))
{
  // Without a clock from the caller, time counts from construction. The shared pointer keeps the
  // timer alive as long as the function or a copy of it.
  if (!FClock) {
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    FClock = [started] { return started->elapsed(); };
  }
}

bool THotKeyDispatcher::Press(int KeyId)
{
  const qint64 now = FClock();
  // A Stop is never lost: it comes right after a Next as often as not (a desktop's own keys, a
  // script), and stopping twice does no harm.
  if (KeyId != mkStop) {
    if (FBusy && FBusy())
      return false;
    // Dropped presses do not move FLastHandled, so a held key still gets through now and then: of
    // presses at 0, 100, 200 and 300 ms, those at 0 and 300 are handled.
    if (FLastHandled && now - *FLastHandled < kRepeatMs)
      return false;
  }
  // Set before the handler runs, so a press made from inside it is measured against this one. A
  // Stop counts too: a Next 100 ms after it is dropped.
  FLastHandled = now;
  if (FHandler)
    FHandler(KeyId);
  return true;
}

namespace mediakeys {

// org.mpris.MediaPlayer2: who the player is. It neither quits nor raises on request.
class TRootAdaptor : public QDBusAbstractAdaptor
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
  explicit TRootAdaptor(TMprisMediaKeys *Parent) : QDBusAbstractAdaptor(Parent) {}
  bool CanQuit() const { return false; }
  bool CanRaise() const { return false; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Lumora 2007"); }
  QString DesktopEntry() const { return QStringLiteral("lumorastudio"); }
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }
public slots:
  void Raise() {}
  void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the transport keys.
class TPlayerAdaptor : public QDBusAbstractAdaptor
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanGoNext READ Yes)
  Q_PROPERTY(bool CanGoPrevious READ Yes)
  Q_PROPERTY(bool CanPlay READ Yes)
  Q_PROPERTY(bool CanPause READ Yes)
  Q_PROPERTY(bool CanSeek READ Yes)
  Q_PROPERTY(bool CanControl READ Yes)
public:
  explicit TPlayerAdaptor(TMprisMediaKeys *Parent) : QDBusAbstractAdaptor(Parent), FKeys(*Parent) {}
  QString PlaybackStatus() const { return FKeys.PlaybackStatus(); }
  double Rate() const { return 1.0; }
  QVariantMap Metadata() const { return FKeys.Metadata(); }
  double Volume() const { return FKeys.Volume(); }
  // The desktop sets a level (0.0 to 1.0); the player's scale is 0..255.
  void SetVolume(double Value)
  {
    // 0.5 gives 127.5, which rounds to 128. The signal that follows reads the level back from the
    // player, so the desktop learns the value in effect, not the one it asked for.
    FKeys.RunTransport(TMprisCommand::SetVolume, qRound(qBound(0.0, Value, 1.0) * 255));
    FKeys.NotifyVolume();
  }
  qlonglong Position() const { return FKeys.Position(); }
  bool Yes() const { return true; }
  bool No() const { return false; }
public slots:
  void PlayPause() { press(mkPlayPause); }
  // Play and Pause skip the dispatcher, so neither its busy check nor the 250 ms window holds them
  // back.
  void Play() { FKeys.RunTransport(TMprisCommand::Play, 0); }
  void Pause() { FKeys.RunTransport(TMprisCommand::Pause, 0); }
  void Next() { press(mkNextTrack); }
  void Previous() { press(mkPreviousTrack); }
  void Stop() { press(mkStop); }
  void Seek(qlonglong Offset) { FKeys.RunTransport(TMprisCommand::Seek, Offset); }
  // A position meant for another track is ignored: the track may have changed since the caller asked.
  void SetPosition(const QDBusObjectPath &Track, qlonglong Position)
  {
    // Compared with the raw map, where the id is still plain text. Without a track that text is
    // empty, so the NoTrack path that Metadata() reports matches nothing here.
    if (Track.path() == FKeys.RawMetadata().value(QStringLiteral("mpris:trackid")).toString())
      FKeys.RunTransport(TMprisCommand::SetPosition, Position);
  }
  void OpenUri(const QString &) {}

private:
  void press(int Key) { FKeys.Dispatcher().Press(Key); }
  TMprisMediaKeys &FKeys;
};

} // namespace mediakeys

TMprisMediaKeys::TMprisMediaKeys(THotKeyDispatcher &Dispatcher, std::function<int()> Volume, QObject *Parent)
    : QObject(Parent), FDispatcher(Dispatcher), FVolume(std::move(Volume))
{
  // No pointers are kept: as children, the adaptors are found by ExportAdaptors and deleted with
  // this object.
  new mediakeys::TRootAdaptor(this);
  new mediakeys::TPlayerAdaptor(this);
}

TMprisMediaKeys::~TMprisMediaKeys() { Unregister(); }

void TMprisMediaKeys::RunTransport(TMprisCommand Command, qint64 Argument) const
{
  if (FTransport)
    FTransport(Command, Argument);
}

QString TMprisMediaKeys::PlaybackStatus() const
{
  const QString status = FStatus ? FStatus() : QString();
  return status.isEmpty() ? QStringLiteral("Stopped") : status;
}

QVariantMap TMprisMediaKeys::Metadata() const
{
  // D-Bus values are typed, so the known keys are converted to an object path, a 64-bit integer
  // and a string list, whatever type the caller stored.
  QVariantMap map;
  for (auto it = FMetadata.constBegin(); it != FMetadata.constEnd(); ++it) {
    if (it.key() == QLatin1String("mpris:trackid"))
      map.insert(it.key(), QVariant::fromValue(QDBusObjectPath(it.value().toString())));
    else if (it.key() == QLatin1String("mpris:length"))
      map.insert(it.key(), QVariant::fromValue(qlonglong(it.value().toLongLong())));
    else if (it.key() == QLatin1String("xesam:artist"))
      map.insert(it.key(), QVariant::fromValue(it.value().toStringList()));
    else
      map.insert(it.key(), it.value().toString());
  }
  if (!map.contains(QStringLiteral("mpris:trackid")))
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
  return map;
}

void TMprisMediaKeys::SetMetadata(const QVariantMap &Metadata)
{
  FMetadata = Metadata;
  propertiesChanged({{QStringLiteral("Metadata"), QVariant::fromValue(this->Metadata())}});
}

void TMprisMediaKeys::NotifyPlaybackStatus()
{
  propertiesChanged({{QStringLiteral("PlaybackStatus"), PlaybackStatus()}});
}

void TMprisMediaKeys::NotifyVolume() { propertiesChanged({{QStringLiteral("Volume"), Volume()}}); }

void TMprisMediaKeys::propertiesChanged(const QVariantMap &Changed) const
{
  if (!FBus)
    return;
  // Qt's adaptors do not announce property changes themselves, so the signal is built by hand. The
  // empty list at its end names properties that changed without a value being sent.
  QDBusMessage signal =
      QDBusMessage::createSignal(QLatin1String(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << Changed << QStringList();
  FBus->send(signal);
}

// Clamped before scaling, so a level of 300 reads as 1.0.
double TMprisMediaKeys::Volume() const { return FVolume ? qBound(0, FVolume(), 255) / 255.0 : 0.0; }

bool TMprisMediaKeys::Register(std::optional<QDBusConnection> Target)
{
  Unregister();
  // Remembered before it is tried, so after a failure a call without an argument tries the same
  // bus again.
  if (Target)
    FLastBus = Target;
  else if (!FLastBus)
    FLastBus = QDBusConnection::sessionBus();
  QDBusConnection Bus = *FLastBus;
  if (!Bus.isConnected())
    return false;
  // The object goes up before the name, so a client that sees the name appear can call it at once.
  // If either step fails, the object is withdrawn and FBus stays empty.
  if (!Bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportAdaptors) ||
      !Bus.registerService(QLatin1String(kServiceName))) {
    Bus.unregisterObject(QLatin1String(kObjectPath));
    return false;
  }
  FBus = Bus;
  return true;
}

// Does nothing when not registered, so Register and the destructor call it unconditionally.
// FLastBus survives for the next Register.
void TMprisMediaKeys::Unregister()
{
  if (!FBus)
    return;
  FBus->unregisterObject(QLatin1String(kObjectPath));
  FBus->unregisterService(QLatin1String(kServiceName));
  FBus.reset();
}

#include "MediaKeys.moc"
