/*
 * Turns database values into the text forms of the page XML and gives the renderers their
 * connection, queries and random picks. A renderer borrows the connection handed to it or opens
 * one from the session, and takes the database type from whichever it got. Scalar runs its
 * statement through Open, so the statement log sees those queries too. Drawing and seeding share
 * one generator per process, and both hold the same mutex while they use it.
 */
#include "infobrowser/AbstractRenderClassUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "infobrowser/MIBHtmlSanitizerUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QDir>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// Pads to a width of two and never cuts: 7 gives "07", 123 stays "123".
QString TwoDigits(qint64 Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); }

QMutex &RandomLock()
{
  static QMutex lock;
  return lock;
}

QRandomGenerator &PageRandom()
{
  // The generator does no locking itself, so RandomLock has to be held for as long as the returned
  // reference is used.
  static QRandomGenerator generator(QRandomGenerator::system()->generate());
  return generator;
}

} // namespace

void TMIBHelper::FormatDuration(bool ShowHours, bool ShowDays, QString &Text, qint64 Seconds)
{
  // The comparison is strict: with both flags set, 86400 gives "24:00:00" and 90061 gives "1 days
  // 01:01:01". Without hours the minutes simply run on, so 3600 gives "60:00".
  if (ShowDays && Seconds > 86400) {
    const qint64 rest = Seconds % 86400;
    Text = QStringLiteral("%1 days %2:%3:%4")
               .arg(Seconds / 86400)
               .arg(TwoDigits(rest / 3600), TwoDigits(rest % 3600 / 60), TwoDigits(rest % 60));
  } else if (ShowHours) {
    Text = QStringLiteral("%1:%2:%3")
               .arg(TwoDigits(Seconds / 3600), TwoDigits(Seconds % 3600 / 60), TwoDigits(Seconds % 60));
  } else {
    Text = QStringLiteral("%1:%2").arg(TwoDigits(Seconds / 60), TwoDigits(Seconds % 60));
  }
}

QString TMIBHelper::EscapeLikeBracket(const QString &Text)
{
  QString result = Text;
  // An opening bracket starts a character set in a pattern, and a set that holds only the bracket
  // matches it literally: "a[1" becomes "a[[]1".
  return result.replace(QLatin1String("["), QLatin1String("[[]"));
}

quint8 TMIBHelper::RoundRating(quint8 Rating)
{
  // Each bound is the highest rating that still goes to the step at the same index: 26 gives 25,
  // 27 gives 51. The last bound is 255, so the loop finds a step for every rating above 0.
  static constexpr quint8 kUpper[] = {26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
  static constexpr quint8 kStep[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  if (Rating == 0)
    return 0;
  for (int i = 0; i < 10; ++i)
    if (Rating <= kUpper[i])
      return kStep[i];
  return 255;
}

QString TMIBHelper::YearText(const QVariant &Year)
{
  if (Year.isNull() || Year.toString().isEmpty())
    return QString();
  // Text that is not a number converts to 0 and therefore comes out empty too.
  const int year = Year.toInt();
  return year == 0 || year == -1 ? QString() : QString::number(year);
}

QString TMIBHelper::DurationText(const QVariant &Seconds)
{
  if (Seconds.isNull() || Seconds.toString().isEmpty())
    return QString();
  QString text;
  const qint64 seconds = Seconds.toLongLong();
  // 3599 gives "59:59" and 3600 gives "01:00:00"; days are off, so 90000 gives "25:00:00".
  FormatDuration(seconds >= 3600, false, text, seconds);
  return text;
}

QString TMIBHelper::CData(const QString &Text)
{
  QString body = Text;
  // The first section ends after the two brackets and the next begins with the angle bracket, so a
  // parser that joins them gets the original text back.
  body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
  return QStringLiteral("<![CDATA[") + body + QStringLiteral("]]>");
}

QString TMIBHelper::HtmlCData(const QString &Html) { return CData(TMIBHtmlSanitizer::Sanitize(Html)); }

QString TMIBHelper::WritePictureFile(const QString &Folder, const QString &Name, const QByteArray &Bytes)
{
  // Without a folder of its own a picture would land in whatever folder the process runs in.
  if (Folder.isEmpty())
    return QString();
  const QString fileName = QDir(Folder).filePath(Name);
  QSaveFile file(fileName);
  // The bytes stay in a temporary file until commit, so a failed write leaves an earlier picture
  // of that name as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
    return QString();
  return fileName;
}

QByteArray TMIBHelper::EncodeDeclared(QString &Text)
{
  static const QRegularExpression declared(QStringLiteral("(encoding=\"|charset=)([A-Za-z0-9_.:-]+)"));
  // The search covers the first 512 characters, so a charset mentioned further down in the text is
  // not taken for the declaration.
  const QRegularExpressionMatch match = declared.match(Text.left(512));
  if (!match.hasMatch())
    return Text.toUtf8();
  QStringEncoder encoder(match.captured(2).toUtf8().constData());
  if (encoder.isValid()) {
    const QByteArray bytes = encoder.encode(Text);
    QStringDecoder decoder(match.captured(2).toUtf8().constData());
    // Decoding the bytes again and comparing catches characters that the charset cannot hold, even
    // when the encoder reports no error.
    if (!encoder.hasError() && decoder.isValid() && QString(decoder.decode(bytes)) == Text)
      return bytes;
  }
  // The match began at the start of Text, so its offsets are valid here. The caller's text changes
  // along with the bytes and the two keep agreeing.
  Text.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("UTF-8"));
  return Text.toUtf8();
}

TAbstractRenderClass::TAbstractRenderClass(const QString &Charset, TAdoConnection *Connection,
                                           const IDatabaseSession *Session, TRenderConnection Use)
    : FCharset(Charset)
{
  if (Connection) {
    FConnection = Connection;
  } else {
    if (!Session)
      throw EAdoError(QStringLiteral("No database is open for the information page."));
    TAdoConnectionInfo info = Session->GetConnectionInfo();
    // The limit can only lower the cache: a session set to 2048 KiB keeps 2048.
    if (Use == TRenderConnection::SideBySide)
      info.CacheKilobytes = std::min(info.CacheKilobytes, kSideBySideCacheKilobytes);
    FOwnConnection = TDatabaseCommandHelper::CreateConnectionFromInfo(info, ilReadCommitted);
    FConnection = FOwnConnection.get();
  }
  FDatabaseType = TDatabaseConnection::TypeOfEngine(FConnection->Engine());
}

// Defined here because deleting the owned connection needs its complete type, which the header
// only declares.
TAbstractRenderClass::~TAbstractRenderClass() = default;

QString TAbstractRenderClass::Header() const { return TVXAClassHelper::GetXMLHeader(FCharset); }

void TAbstractRenderClass::Open(TAdoDataSet &Data, const QString &Sql, const QVariantList &Params)
{
  // Logged before it runs, so a statement that fails is in the log as well.
  if (StatementLog)
    StatementLog->append({Sql, Params});
  Data.Open(Sql, Params);
}

QVariant TAbstractRenderClass::Scalar(const QString &Sql, const QVariantList &Params, const QVariant &Default)
{
  TAdoDataSet data(Connection());
  Open(data, Sql, Params);
  return data.Eof() || data.Field(0).isNull() ? Default : data.Field(0);
}

int TAbstractRenderClass::DrawIndex(int Count)
{
  if (Count <= 0)
    return -1;
  QMutexLocker locker(&RandomLock());
  return int(PageRandom().bounded(quint32(Count)));
}

void TAbstractRenderClass::SeedRandom(quint32 Seed)
{
  QMutexLocker locker(&RandomLock());
  PageRandom().seed(Seed);
}
