/*
 * Talks to a media player over D-Bus with blocking method calls, all addressed to the stored bus
 * name and the one MPRIS object path. Reads go through property(), which returns an invalid
 * QVariant on failure, so the typed getters fall back to their empty values. Commands return true
 * only for a real reply message. The class stores nothing between calls except the connection, the
 * bus name and the start command, so each getter is a fresh round trip, and two reads in a row may
 * see different states of the player.
 */
#include "player/outside/MprisRemoteUnit.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QUrl>

namespace MprisRemoteUnit_cpp {

constexpr const char *kPath = "/org/mpris/MediaPlayer2";
constexpr const char *kRoot = "org.mpris.MediaPlayer2";
constexpr const char *kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char *kTrackList = "org.mpris.MediaPlayer2.TrackList";
constexpr const char *kProperties = "org.freedesktop.DBus.Properties";
// A player that does not answer within this time counts as not answering.
constexpr int kTimeoutMs = 1500;

QVariantMap mprisMapOf(const QVariant &Value)
{
  // QtDBus hands over a container nested in a variant as an undecoded QDBusArgument, which toMap()
  // cannot read; it has to be streamed out. An invalid value takes the other way and gives an
  // empty map.
  if (Value.canConvert<QDBusArgument>()) {
    QVariantMap map;
    Value.value<QDBusArgument>() >> map;
    return map;
  }
  return Value.toMap();
}

} // namespace MprisRemoteUnit_cpp

using namespace MprisRemoteUnit_cpp;

TMprisRemote::TMprisRemote(QDBusConnection Bus, QString BusName, QString StartCommand)
    : FBus(std::move(Bus)), FBusName(std::move(BusName)), FStartCommand(std::move(StartCommand))
{}

bool TMprisRemote::IsRunning() const
{
  // interface() is null without a connection, so it is tested before it is used below. The
  // question goes to the bus, not to the player.
  if (!FBus.isConnected() || FBusName.isEmpty() || !FBus.interface())
    return false;
  const QDBusReply<bool> reply = FBus.interface()->isServiceRegistered(FBusName);
  return reply.isValid() && reply.value();
}

bool TMprisRemote::Start() const
{
  // splitCommand honours double quotes: mpv "my list" gives the program mpv and the one argument
  // my list. True means only that the process was launched; its bus name may appear later, so
  // callers poll IsRunning().
  QStringList args = QProcess::splitCommand(FStartCommand);
  if (args.isEmpty())
    return false;
  const QString program = args.takeFirst();
  return QProcess::startDetached(program, args);
}

bool TMprisRemote::CallPlayer(const QString &Method, const QVariantList &Args) const
{
  QDBusMessage call = QDBusMessage::createMethodCall(FBusName, QLatin1String(kPath), QLatin1String(kPlayer), Method);
  call.setArguments(Args);
  // An error reply and a timeout both give false. The calling thread is blocked for up to
  // kTimeoutMs.
  return FBus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QVariant TMprisRemote::property(const char *Interface, const char *Name) const
{
  QDBusMessage call =
      QDBusMessage::createMethodCall(FBusName, QLatin1String(kPath), QLatin1String(kProperties), QStringLiteral("Get"));
  call.setArguments({QString::fromLatin1(Interface), QString::fromLatin1(Name)});
  const QDBusMessage reply = FBus.call(call, QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return {};
  // Get wraps its result in a D-Bus variant, and this takes off that layer. Lists and maps inside
  // may still be a QDBusArgument, which Metadata() and Tracks() decode.
  return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariant TMprisRemote::PlayerProperty(const char *Name) const { return property(kPlayer, Name); }

bool TMprisRemote::SetPlayerProperty(const char *Name, const QVariant &Value) const
{
  QDBusMessage call =
      QDBusMessage::createMethodCall(FBusName, QLatin1String(kPath), QLatin1String(kProperties), QStringLiteral("Set"));
  // Set expects a variant as its third argument. Without the QDBusVariant wrapper a double would
  // be sent as a plain double and the signature would not match.
  call.setArguments(
      {QString::fromLatin1(kPlayer), QString::fromLatin1(Name), QVariant::fromValue(QDBusVariant(Value))});
  return FBus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QVariantMap TMprisRemote::Metadata() const { return mprisMapOf(PlayerProperty("Metadata")); }
QString TMprisRemote::PlaybackStatus() const { return PlayerProperty("PlaybackStatus").toString(); }
qint64 TMprisRemote::PositionUs() const { return PlayerProperty("Position").toLongLong(); }

bool TMprisRemote::HasTrackList() const { return property(kRoot, "HasTrackList").toBool(); }

// The order of the player's list is kept, since TWinAmpCtr uses the index in it as the playlist
// position. A failed call looks the same as an empty list.
QStringList TMprisRemote::Tracks() const
{
  QStringList ids;
  const QVariant value = property(kTrackList, "Tracks");
  if (value.canConvert<QDBusArgument>()) {
    QList<QDBusObjectPath> paths;
    value.value<QDBusArgument>() >> paths;
    for (const QDBusObjectPath &path : paths)
      ids << path.path();
  } else {
    for (const QVariant &item : value.toList())
      ids << item.value<QDBusObjectPath>().path();
  }
  return ids;
}

// The result has one entry for each requested id, in the same order and with duplicates kept. When
// the call fails, each entry is an empty string.
QStringList TMprisRemote::TrackFiles(const QStringList &TrackIds) const
{
  QStringList files;
  if (TrackIds.isEmpty())
    return files;
  QList<QDBusObjectPath> paths;
  for (const QString &id : TrackIds)
    paths << QDBusObjectPath(id);
  QDBusMessage call = QDBusMessage::createMethodCall(FBusName, QLatin1String(kPath), QLatin1String(kTrackList),
                                                     QStringLiteral("GetTracksMetadata"));
  call.setArguments({QVariant::fromValue(paths)});
  const QDBusMessage reply = FBus.call(call, QDBus::Block, kTimeoutMs);
  // Answers are matched by track id and not by place, so a reply that is shorter or in another
  // order still gives the right file for each id.
  QHash<QString, QString> byId;
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
    // The const matters: on a const QDBusArgument beginArray and endArray read, while the
    // non-const endArray belongs to writing.
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
      QVariantMap map;
      arg >> map;
      byId.insert(map.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
                  FileOfUrl(map.value(QStringLiteral("xesam:url")).toString()));
    }
    arg.endArray();
  }
  for (const QString &id : TrackIds)
    files << byId.value(id);
  return files;
}

bool TMprisRemote::CallTrackList(const QString &Method, const QVariantList &Args) const
{
  QDBusMessage call = QDBusMessage::createMethodCall(FBusName, QLatin1String(kPath), QLatin1String(kTrackList), Method);
  call.setArguments(Args);
  return FBus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QString TMprisRemote::FileOfUrl(const QString &Url)
{
  // A plain path is returned before any URL parsing, so a '#' or '%' in a file name stays part of
  // the name.
  if (Url.startsWith(QLatin1Char('/')))
    return Url;
  const QUrl url(Url);
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString TMprisRemote::UrlOfFile(const QString &FileName)
{
  return QUrl::fromLocalFile(FileName).toString(QUrl::FullyEncoded);
}

// The wrapper makes the id travel as the D-Bus object path type; a bare QString would be sent as a
// string.
QVariant TMprisRemote::TrackIdArg(const QString &TrackId) { return QVariant::fromValue(QDBusObjectPath(TrackId)); }
