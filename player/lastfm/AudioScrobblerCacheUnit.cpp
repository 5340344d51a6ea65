/*
 * Keeps the submission queue as a list in memory and mirrors it to an XML file. Construction reads
 * the file back; after that, each call that adds, removes or moves an entry writes the whole file
 * again while still holding FLock, so the file follows the list's order. A failed write is logged
 * and costs no entry, since the next successful save writes the full list. FLock is not recursive,
 * which is why these methods call saveLocked: Save would wait for a lock its own thread holds.
 */
#include "player/lastfm/AudioScrobblerCacheUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/Paths.h"
#include "platform/xml/XmlDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

TAudioScrobblerCache::TAudioScrobblerCache(const QString &Folder) : FFolder(Folder)
{
  // The file names are joined to the folder by plain concatenation, so the slash is needed. An
  // empty folder stays empty, because a slash alone would point at the root directory.
  if (!FFolder.isEmpty() && !FFolder.endsWith(QLatin1Char('/')))
    FFolder += QLatin1Char('/');
  QFile::remove(GetLogFileName());
  load();
}

// Leaves the queue empty when the file is absent, cannot be parsed or carries another root id; the
// file itself stays as it is until the next save replaces it.
void TAudioScrobblerCache::load()
{
  if (!QFile::exists(GetFileName()))
    return;
  // A file people may pass around: read without a DTD, entities or the network.
  LumoraXml::TXmlDocument document;
  if (!document.LoadFromFile(GetFileName()) || document.IsEmpty())
    return;
  const LumoraXml::TXmlElement root = document.Root();
  if (root.Attribute(QStringLiteral("id")) != QLatin1String(kRootId))
    return;
  const LumoraXml::TXmlElement entries = root.ChildElement(0);
  if (entries.IsNull())
    return;
  QMutexLocker lock(&FLock);
  for (const LumoraXml::TXmlElement &entry : entries.ChildElements()) {
    // By position, as the file has always been read.
    if (entry.ChildElementCount() < 5)
      break;
    TAudioScrobblerItem item;
    item.Artist = entry.ChildElement(0).Text();
    item.Title = entry.ChildElement(1).Text();
    item.Album = entry.ChildElement(2).Text();
    bool ok = false;
    // Text that is no number, such as "3:35", gives 0 and the entry is still kept.
    item.Length = entry.ChildElement(3).Text().trimmed().toInt(&ok);
    if (!ok)
      item.Length = 0;
    item.TimeStamp = entry.ChildElement(4).Text();
    FItems << item;
  }
}

bool TAudioScrobblerCache::Add(const QString &Artist, const QString &Title, int Length, const QString &Album)
{
  if (Artist.trimmed().isEmpty() || Title.trimmed().isEmpty())
    return false;
  TAudioScrobblerItem item;
  item.Artist = Artist;
  item.Title = Title;
  item.Album = Album;
  item.Length = Length;
  item.TimeStamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  QMutexLocker lock(&FLock);
  FItems << item;
  QString error;
  if (!saveLocked(&error))
    LogMessage(error, llWarning);
  return true;
}

int TAudioScrobblerCache::GetCount() const
{
  QMutexLocker lock(&FLock);
  return int(FItems.size());
}

std::optional<TAudioScrobblerItem> TAudioScrobblerCache::GetItem(int Index) const
{
  QMutexLocker lock(&FLock);
  if (Index < 0 || Index >= FItems.size())
    return std::nullopt;
  return FItems.at(Index);
}

void TAudioScrobblerCache::DeleteFirst()
{
  QMutexLocker lock(&FLock);
  if (FItems.isEmpty())
    return;
  FItems.removeFirst();
  QString error;
  if (!saveLocked(&error))
    LogMessage(error, llWarning);
}

bool TAudioScrobblerCache::RefuseFirst()
{
  QMutexLocker lock(&FLock);
  if (FItems.isEmpty())
    return false;
  // The count rises before the size is checked: a lone track refused five times stays put, and
  // once a second one is queued its sixth refusal moves it. With other tracks waiting from the
  // start, refusals 1 and 2 return false and the third moves it.
  if (++FItems.first().Failures < kFailuresBeforeRequeue || FItems.size() == 1)
    return false;
  TAudioScrobblerItem item = FItems.takeFirst();
  item.Failures = 0;
  FItems << item;
  QString error;
  if (!saveLocked(&error))
    LogMessage(error, llWarning);
  return true;
}

void TAudioScrobblerCache::SetCharset(const QString &Charset)
{
  QMutexLocker lock(&FLock);
  FCharset = Charset.isEmpty() ? QStringLiteral("ISO-8859-1") : Charset;
}

bool TAudioScrobblerCache::Save(QString *ErrorText) const
{
  QMutexLocker lock(&FLock);
  return saveLocked(ErrorText);
}

bool TAudioScrobblerCache::saveLocked(QString *ErrorText) const
{
  auto encode = [](const QString &Text) { return TVXAClassHelper::XMLEncode(Text); };
  QString text = TVXAClassHelper::GetXMLHeader(FCharset) +
                 QStringLiteral("<xmldata id=\"%1\">\r\n").arg(QLatin1String(kRootId)) +
                 QStringLiteral("<entries>\r\n");
  // One arg() call fills the five places at once, so a title that contains "%1" is not taken for a
  // place marker.
  for (const TAudioScrobblerItem &item : FItems)
    text += QStringLiteral("<cache-item>\r\n  <artist>%1</artist>\r\n  <title>%2</title>\r\n  <album>%3</album>\r\n"
                           "  <length>%4</length>\r\n  <time-stamp>%5</time-stamp>\r\n</cache-item>\r\n")
                .arg(encode(item.Artist), encode(item.Title), encode(item.Album), QString::number(item.Length),
                     encode(item.TimeStamp));
  text += QStringLiteral("</entries>\r\n</xmldata>\r\n");
  QDir().mkpath(FFolder);
  QSaveFile file(GetFileName());
  const QByteArray bytes = text.toLatin1();
  // commit() is reached only after a full write; until then the previous file stays in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (ErrorText)
      *ErrorText =
          QStringLiteral("The last.fm queue could not be saved to %1: %2").arg(GetFileName(), file.errorString());
    return false;
  }
  return true;
}

TAudioScrobblerCache &GetAudioScrobblerCache()
{
  static TAudioScrobblerCache cache(LumoraPaths::UserDataFolder());
  // Runs once, on the first call. Without a session at that moment the default character set
  // stays.
  static const bool charsetSet = [] {
    if (TLumoraSession *session = TLumoraSession::GetSession())
      cache.SetCharset(session->CharSet());
    return true;
  }();
  (void)charsetSet;
  return cache;
}
