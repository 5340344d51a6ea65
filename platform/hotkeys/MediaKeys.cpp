#include "platform/hotkeys/MediaKeys.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>

THotKeyDispatcher::THotKeyDispatcher(THandler Handler, TBusy Busy, TClock Clock)
  : FHandler(std::move(Handler)), FBusy(std::move(Busy)), FClock(std::move(Clock))
{
  if (!FClock) {
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    FClock = [started] { return started->elapsed(); };
  }
}

bool THotKeyDispatcher::Press(int KeyId)
{
  if (FBusy && FBusy())
    return false;
  const qint64 now = FClock();
  if (FLastHandled && now - *FLastHandled < kRepeatMs)
    return false;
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
  Q_PROPERTY(bool CanSeek READ No)
  Q_PROPERTY(bool CanControl READ Yes)
public:
  explicit TPlayerAdaptor(TMprisMediaKeys *Parent) : QDBusAbstractAdaptor(Parent), FKeys(*Parent) {}
  QString PlaybackStatus() const { return QStringLiteral("Stopped"); }
  double Rate() const { return 1.0; }
  QVariantMap Metadata() const { return {}; }
  double Volume() const { return FKeys.Volume(); }
  // A volume set by the desktop is a step in its direction.
  void SetVolume(double Value)
  {
    if (Value > Volume())
      press(mkVolumeUp);
    else if (Value < Volume())
      press(mkVolumeDown);
  }
  qlonglong Position() const { return 0; }
  bool Yes() const { return true; }
  bool No() const { return false; }
public slots:
  void PlayPause() { press(mkPlayPause); }
  // Play, Pause and seeking belong to the now-playing side of the player.
  void Play() {}
  void Pause() {}
  void Next() { press(mkNextTrack); }
  void Previous() { press(mkPreviousTrack); }
  void Stop() { press(mkStop); }
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath &, qlonglong) {}
  void OpenUri(const QString &) {}

private:
  void press(int Key) { FKeys.Dispatcher().Press(Key); }
  TMprisMediaKeys &FKeys;
};

} // namespace mediakeys

TMprisMediaKeys::TMprisMediaKeys(THotKeyDispatcher &Dispatcher, std::function<int()> Volume, QObject *Parent)
  : QObject(Parent), FDispatcher(Dispatcher), FVolume(std::move(Volume))
{
  new mediakeys::TRootAdaptor(this);
  new mediakeys::TPlayerAdaptor(this);
}

TMprisMediaKeys::~TMprisMediaKeys() { Unregister(); }

double TMprisMediaKeys::Volume() const { return FVolume ? qBound(0, FVolume(), 255) / 255.0 : 0.0; }

bool TMprisMediaKeys::Register(std::optional<QDBusConnection> Target)
{
  Unregister();
  if (Target)
    FLastBus = Target;
  else if (!FLastBus)
    FLastBus = QDBusConnection::sessionBus();
  QDBusConnection Bus = *FLastBus;
  if (!Bus.isConnected())
    return false;
  if (!Bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportAdaptors) ||
      !Bus.registerService(QLatin1String(kServiceName))) {
    Bus.unregisterObject(QLatin1String(kObjectPath));
    return false;
  }
  FBus = Bus;
  return true;
}

void TMprisMediaKeys::Unregister()
{
  if (!FBus)
    return;
  FBus->unregisterObject(QLatin1String(kObjectPath));
  FBus->unregisterService(QLatin1String(kServiceName));
  FBus.reset();
}

#include "MediaKeys.moc"
