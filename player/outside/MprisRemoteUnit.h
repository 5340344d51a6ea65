#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// A client of one outside player's MPRIS 2 service: the bus name of the player and the command that
// starts it are settings, so any desktop player that offers the service can be steered. Every call
// waits for the player's answer (a short timeout); a player that is gone answers nothing, so queries
// read as empty, 0 or false and commands are lost, as they are with a player that is not running.
class TMprisRemote
{
public:
  TMprisRemote(QDBusConnection Bus, QString BusName, QString StartCommand);

  const QString &BusName() const { return FBusName; }
  const QDBusConnection &Bus() const { return FBus; }
  // The bus name has an owner.
  bool IsRunning() const;
  // Starts the configured command (program and arguments, no shell); false when there is none or it
  // cannot start.
  bool Start() const;

  // org.mpris.MediaPlayer2.Player
  bool CallPlayer(const QString &Method, const QVariantList &Args = {}) const;
  QVariant PlayerProperty(const char *Name) const;
  bool SetPlayerProperty(const char *Name, const QVariant &Value) const;
  QVariantMap Metadata() const;
  // "Playing", "Paused", "Stopped"; empty when the player does not answer.
  QString PlaybackStatus() const;
  // Microseconds.
  qint64 PositionUs() const;

  // org.mpris.MediaPlayer2.TrackList; HasTrackList is read from the root's "HasTrackList".
  bool HasTrackList() const;
  QStringList Tracks() const;
  // The local file of each track id ("xesam:url"); empty for ids the player does not know.
  QStringList TrackFiles(const QStringList &TrackIds) const;
  bool CallTrackList(const QString &Method, const QVariantList &Args) const;

  // A local file of an MPRIS "xesam:url" (file:// address or plain path); empty for other addresses.
  static QString FileOfUrl(const QString &Url);
  static QString UrlOfFile(const QString &FileName);

  // The object path of a track id as the bus carries it.
  static QVariant TrackIdArg(const QString &TrackId);

private:
  QVariant property(const char *Interface, const char *Name) const;

  QDBusConnection FBus;
  QString FBusName;
  QString FStartCommand;
};
