#include "platform/AdoConnection.h"

#include "platform/AdoSqliteFunctions.h"
#include "platform/FileOps.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <cmath>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QStringEncoder>
#include <QThread>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

QAtomicInteger<quint64> g_connectionCounter;

// SQLite counts every allocation it makes under one lock for the whole process unless it is told
// not to before its first use, and nothing here reads those counts: a track row's insert makes and
// frees some hundred blocks. Set while the program loads, ahead of any connection of Qt's driver.
[[maybe_unused]] const bool g_sqliteUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// SQLite's small blocks, kept for reuse by the thread that freed them. Each statement step makes
// and frees some hundred of them (its cursors, records and keys) in a few sizes, more of one size
// than the C library keeps at hand, which then sorts them into its bins and out again: a fifth of
// what SQLite itself did for each row of a large add. A thread keeps at most kKept blocks of each
// size, and gives them back when it ends.
namespace SqliteBlocks {

constexpr int kStep = 16;
constexpr int kSizes = 64; // blocks up to 1 KB
constexpr int kKept = 32;
// Before each block: its size, with room to keep what follows aligned as malloc aligns it.
constexpr size_t kHeader = 16;

struct TFree
{
  TFree *Next;
};

struct TCache
{
  TFree *Heads[kSizes] = {};
  int Counts[kSizes] = {};
  ~TCache();
};

thread_local bool t_ended = false;
thread_local TCache t_cache;

TCache::~TCache()
{
  t_ended = true;
  for (TFree *&head : Heads)
    while (head != nullptr) {
      TFree *const next = head->Next;
      std::free(reinterpret_cast<char *>(head) - kHeader);
      head = next;
    }
}

int Rounded(int Size) { return Size <= 0 ? kStep : (Size + kStep - 1) & ~(kStep - 1); }

int SizeOf(void *Block)
{
  int size = 0;
  std::memcpy(&size, static_cast<char *>(Block) - kHeader, sizeof size);
  return size;
}

void *Take(int Size)
{
  const int size = Rounded(Size);
  if (size <= kStep * kSizes && !t_ended) {
    TCache &cache = t_cache;
    const int which = size / kStep - 1;
    if (TFree *const block = cache.Heads[which]) {
      cache.Heads[which] = block->Next;
      --cache.Counts[which];
      return block;
    }
  }
  char *const block = static_cast<char *>(std::malloc(kHeader + size_t(size)));
  if (block == nullptr)
    return nullptr;
  std::memcpy(block, &size, sizeof size);
  return block + kHeader;
}

void Give(void *Block)
{
  if (Block == nullptr)
    return;
  const int size = SizeOf(Block);
  if (size <= kStep * kSizes && !t_ended) {
    TCache &cache = t_cache;
    const int which = size / kStep - 1;
    if (cache.Counts[which] < kKept) {
      auto *const kept = static_cast<TFree *>(Block);
      kept->Next = cache.Heads[which];
      cache.Heads[which] = kept;
      ++cache.Counts[which];
      return;
    }
  }
  std::free(static_cast<char *>(Block) - kHeader);
}

void *Resize(void *Block, int Size)
{
  if (Rounded(Size) == SizeOf(Block))
    return Block;
  void *const moved = Take(Size);
  if (moved == nullptr)
    return nullptr;
  std::memcpy(moved, Block, size_t(std::min(SizeOf(Block), Rounded(Size))));
  Give(Block);
  return moved;
}

int Start(void *) { return SQLITE_OK; }

void Stop(void *) {}

} // namespace SqliteBlocks

const QDateTime &DayZero()
{
  static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
  return zero;
}

QString EngineName(TAdoEngine Engine)
{
  switch (Engine) {
  case TAdoEngine::SQLite: return QStringLiteral("SQLite");
  case TAdoEngine::MySQL: return QStringLiteral("MySQL");
  case TAdoEngine::SqlServer: return QStringLiteral("SQL Server");
  case TAdoEngine::PostgreSQL: return QStringLiteral("PostgreSQL");
  case TAdoEngine::None: break;
  }
  return QStringLiteral("none");
}

QString ErrorMessage(const QSqlError &Error)
{
  QString text = Error.databaseText().trimmed();
  if (text.isEmpty())
    text = Error.driverText().trimmed();
  if (text.isEmpty())
    text = Error.text().trimmed();
  return text;
}

} // namespace

bool AdoKeepSqliteBlocksForReuse()
{
  // Under the address checker every block goes to the C library, which watches it.
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#endif
#endif
  static const sqlite3_mem_methods methods = {
      SqliteBlocks::Take,    SqliteBlocks::Give,  SqliteBlocks::Resize, SqliteBlocks::SizeOf,
      SqliteBlocks::Rounded, SqliteBlocks::Start, SqliteBlocks::Stop,   nullptr};
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

// ---- TAdoConnectionInfo ----------------------------------------------------------------------

QString TAdoConnectionInfo::Describe() const
{
  QStringList parts;
  parts << QStringLiteral("Engine=%1").arg(EngineName(Engine));
  if (Engine == TAdoEngine::SQLite) {
    parts << QStringLiteral("File=%1").arg(FileName);
  } else {
    parts << QStringLiteral("Server=%1").arg(HostName);
    if (Port != 0)
      parts << QStringLiteral("Port=%1").arg(Port);
    parts << QStringLiteral("Database=%1").arg(DatabaseName);
    if (!UserName.isEmpty())
      parts << QStringLiteral("User=%1").arg(UserName);
  }
  if (ReadOnly)
    parts << QStringLiteral("ReadOnly");
  return parts.join(QStringLiteral("; "));
}

// ---- EAdoError --------------------------------------------------------------------------------

EAdoError::EAdoError(const QString &Message, QList<TAdoError> Errors, TAdoErrorKind Kind, QString Statement,
                     QString Database)
    : std::runtime_error(Message.toStdString()), FMessage(Message), FErrors(std::move(Errors)), FKind(Kind),
      FStatement(std::move(Statement)), FDatabase(std::move(Database))
{}

TAdoErrorKind ClassifyAdoError(TAdoEngine Engine, const QString &NativeCode, const QString &Text)
{
  bool numeric = false;
  const int code = NativeCode.toInt(&numeric);
  switch (Engine) {
  case TAdoEngine::SQLite:
    if (numeric) {
      // The primary result code: its extended codes keep it in the low byte.
      switch (code & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED: return TAdoErrorKind::Busy;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB: return TAdoErrorKind::Damaged;
      case SQLITE_FULL: return TAdoErrorKind::DiskFull;
      default: break;
      }
    }
    if (Text.contains(QLatin1String("database or disk is full")))
      return TAdoErrorKind::DiskFull;
    if (Text.contains(QLatin1String("malformed")) || Text.contains(QLatin1String("file is not a database")))
      return TAdoErrorKind::Damaged;
    if (Text.contains(QLatin1String("database is locked")))
      return TAdoErrorKind::Busy;
    return TAdoErrorKind::Other;
  case TAdoEngine::MySQL:
    if (numeric) {
      switch (code) {
      case 1053: // the server is shutting down
      case 1927: // the connection was killed
      case 2002: // no server at the socket
      case 2003: // no server at the address
      case 2005: // unknown host
      case 2006: // gone away
      case 2013: // lost during the query
      case 2055: // lost at reading
      case 4031: // the server closed the idle connection
        return TAdoErrorKind::ConnectionLost;
      case 1366: // incorrect string value
      case 1267: // illegal mix of collations
      case 1300: // invalid string for the character set
        return TAdoErrorKind::TextNotStored;
      case 1021: // disk full
      case 1114: // the table is full
        return TAdoErrorKind::DiskFull;
      default: break;
      }
    }
    if (Text.contains(QLatin1String("gone away"), Qt::CaseInsensitive) ||
        Text.contains(QLatin1String("Lost connection"), Qt::CaseInsensitive))
      return TAdoErrorKind::ConnectionLost;
    if (Text.contains(QLatin1String("Incorrect string value"), Qt::CaseInsensitive))
      return TAdoErrorKind::TextNotStored;
    return TAdoErrorKind::Other;
  case TAdoEngine::SqlServer:
  case TAdoEngine::PostgreSQL:
    // SQLSTATE class 08: connection exceptions (08S01: communication link failure).
    if (NativeCode.startsWith(QLatin1String("08")) || Text.contains(QLatin1String("Communication link failure")) ||
        Text.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive))
      return TAdoErrorKind::ConnectionLost;
    if (NativeCode == QLatin1String("42000") && Text.contains(QLatin1String("1105")))
      return TAdoErrorKind::DiskFull;
    return TAdoErrorKind::Other;
  case TAdoEngine::None: break;
  }
  return TAdoErrorKind::Other;
}

QString DescribeAdoDatabase(const TAdoConnectionInfo &Info)
{
  if (Info.Engine == TAdoEngine::SQLite)
    return QStringLiteral("\"%1\"").arg(Info.FileName);
  QString server = Info.HostName;
  if (Info.Port != 0 && !server.startsWith(QLatin1Char('/')))
    server += QStringLiteral(":%1").arg(Info.Port);
  return QStringLiteral("database \"%1\" on the %2 server %3").arg(Info.DatabaseName, EngineName(Info.Engine), server);
}

namespace {

std::mutex g_observerLock;
std::function<void(const TAdoConnectionEvent &)> g_observer;
// A connection told the observer that its server went away, and none has reached it since: the
// program shows one state for the server, whichever connection saw it.
QAtomicInteger<int> g_serverLost;

void TellObserver(const TAdoConnectionEvent &Event)
{
  std::function<void(const TAdoConnectionEvent &)> observer;
  {
    const std::lock_guard<std::mutex> lock(g_observerLock);
    observer = g_observer;
  }
  if (observer)
    observer(Event);
}

} // namespace

namespace {

struct TLostMessage
{
  QString Text;
  QDeadlineTimer Until;
};
std::mutex g_lostMessagesLock;
QList<TLostMessage> g_lostMessages;

void RememberLostMessage(const QString &Text)
{
  const std::lock_guard<std::mutex> lock(g_lostMessagesLock);
  g_lostMessages.removeIf([&](const TLostMessage &M) { return M.Text == Text || M.Until.hasExpired(); });
  g_lostMessages.append({Text, QDeadlineTimer(10000)});
  if (g_lostMessages.size() > 8)
    g_lostMessages.removeFirst();
}

} // namespace

bool HoldsRecentConnectionLostMessage(const QString &Text)
{
  const std::lock_guard<std::mutex> lock(g_lostMessagesLock);
  for (const TLostMessage &message : g_lostMessages)
    if (!message.Until.hasExpired() && Text.contains(message.Text))
      return true;
  return false;
}

void InstallAdoConnectionObserver(std::function<void(const TAdoConnectionEvent &)> Observer)
{
  const std::lock_guard<std::mutex> lock(g_observerLock);
  g_observer = std::move(Observer);
}

// ---- helpers ----------------------------------------------------------------------------------

QString AdoDriverName(TAdoEngine Engine)
{
  switch (Engine) {
  case TAdoEngine::SQLite: return QStringLiteral("QSQLITE");
  case TAdoEngine::MySQL: return QStringLiteral("QMYSQL");
  case TAdoEngine::SqlServer: return QStringLiteral("QODBC");
  case TAdoEngine::PostgreSQL: return QStringLiteral("QPSQL");
  case TAdoEngine::None: break;
  }
  return {};
}

bool AdoDriverAvailable(TAdoEngine Engine)
{
  const QString name = AdoDriverName(Engine);
  return !name.isEmpty() && QSqlDatabase::isDriverAvailable(name);
}

bool IsSafeIdentifier(const QString &Name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
  return pattern.match(Name).hasMatch();
}

QString QuoteIdentifier(TAdoEngine Engine, const QString &Name)
{
  if (!IsSafeIdentifier(Name))
    throw EAdoError(QStringLiteral("Invalid name: only letters, digits and \"_\" are allowed (%1).").arg(Name));
  switch (Engine) {
  case TAdoEngine::SqlServer: {
    QString inner = Name;
    return QLatin1Char('[') + inner.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
  }
  case TAdoEngine::MySQL: {
    QString inner = Name;
    return QLatin1Char('`') + inner.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
  }
  case TAdoEngine::SQLite:
  case TAdoEngine::PostgreSQL:
  case TAdoEngine::None: {
    QString inner = Name;
    return QLatin1Char('"') + inner.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  }
  }
  return Name;
}

QString OdbcQuote(const QString &Value)
{
  QString inner = Value;
  return QLatin1Char('{') + inner.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

QString BuildOdbcConnectionText(const TAdoConnectionInfo &Info)
{
  QStringList items;
  items << QStringLiteral("DRIVER=%1").arg(OdbcQuote(Info.OdbcDriver));
  items << QStringLiteral("SERVER=%1").arg(OdbcQuote(Info.HostName));
  items << QStringLiteral("PORT=%1").arg(Info.Port != 0 ? Info.Port : 1433);
  if (!Info.DatabaseName.isEmpty())
    items << QStringLiteral("DATABASE=%1").arg(OdbcQuote(Info.DatabaseName));
  items << QStringLiteral("UID=%1").arg(OdbcQuote(Info.UserName));
  items << QStringLiteral("PWD=%1").arg(OdbcQuote(Info.Password));
  items << QStringLiteral("TDS_Version=7.4");
  items << QStringLiteral("ClientCharset=UTF-8");
  return items.join(QLatin1Char(';')) + QLatin1Char(';');
}

double DateTimeToDayNumber(const QDateTime &Value)
{
  if (!Value.isValid())
    return 0.0;
  // The wall-clock fields are read once: every local-time conversion asks the C library, which
  // looks at the zone file again, and this runs for every date bound in bulk writes.
  const QDate date = Value.date();
  const qint64 days = DayZero().date().daysTo(date);
  const double fraction = Value.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the day zero the fraction still counts forward from midnight, as the file database does.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DayNumberToDateTime(double Value)
{
  const double whole = Value >= 0 ? std::floor(Value) : std::ceil(Value);
  const double fraction = std::fabs(Value - whole);
  const QDate date = DayZero().date().addDays(static_cast<qint64>(whole));
  qint64 ms = static_cast<qint64>(std::llround(fraction * 86400000.0));
  if (ms >= 86400000)
    ms = 86400000 - 1;
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDateTime AdoValueToDateTime(const QVariant &Value)
{
  if (Value.isNull() || !Value.isValid())
    return {};
  switch (Value.typeId()) {
  case QMetaType::QDateTime: return Value.toDateTime();
  case QMetaType::QDate: return QDateTime(Value.toDate(), QTime(0, 0));
  case QMetaType::Double:
  case QMetaType::Float:
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::UInt:
  case QMetaType::ULongLong: return DayNumberToDateTime(Value.toDouble());
  default: break;
  }
  bool ok = false;
  const double number = Value.toString().toDouble(&ok);
  if (ok)
    return DayNumberToDateTime(number);
  QDateTime parsed = QDateTime::fromString(Value.toString(), Qt::ISODateWithMs);
  if (!parsed.isValid())
    parsed = QDateTime::fromString(Value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return parsed;
}

// ---- TAdoConnection ---------------------------------------------------------------------------

namespace {

// Texts longer than this are spliced lists, run once: they would only crowd the cache.
constexpr qsizetype kLongestCachedStatement = 4000;
constexpr size_t kCachedStatements = 256;

struct TCachedStatement
{
  std::unique_ptr<QSqlQuery> Query;
  quint64 Generation = 0;
};

} // namespace

struct TAdoConnection::TStatementCache
{
  std::unordered_map<QString, TCachedStatement> Statements;
  std::unordered_map<QString, sqlite3_stmt *> SqliteStatements;
  std::unordered_multimap<QString, sqlite3_stmt *> SqliteQueries;
  std::unordered_set<sqlite3_stmt *> SqliteTaken;
};

TAdoConnection::TAdoConnection(const TAdoConnectionInfo &Info, TIsolationLevel IsolationLevel)
    : FInfo(Info), FIsolationLevel(IsolationLevel), FOwner(QThread::currentThread()), FCache(new TStatementCache)
{
  FName = QStringLiteral("lumora-ado-%1").arg(++g_connectionCounter);
}

TAdoConnection::~TAdoConnection()
{
  Close();
  ClearStatements();
  if (QSqlDatabase::contains(FName))
    QSqlDatabase::removeDatabase(FName);
}

void TAdoConnection::SetInfo(const TAdoConnectionInfo &Info)
{
  Close();
  FInfo = Info;
}

void TAdoConnection::CheckThread() const
{
  if (QThread::currentThread() != FOwner)
    throw EAdoError(QStringLiteral("A database connection was used by a thread that does not own it."));
}

bool TAdoConnection::Connected() const
{
  return QSqlDatabase::contains(FName) && QSqlDatabase::database(FName, false).isOpen();
}

void TAdoConnection::Close()
{
  FLogFolder.reset();
  ClearStatements();
  if (!QSqlDatabase::contains(FName))
    return;
  {
    QSqlDatabase db = QSqlDatabase::database(FName, false);
    if (db.isOpen()) {
      if (FInTransaction)
        db.rollback();
      db.close();
    }
  }
  FInTransaction = false;
  QSqlDatabase::removeDatabase(FName);
}

void TAdoConnection::RaiseError(const QSqlError &Error, const QString &Context)
{
  TAdoError entry;
  entry.Number = Error.nativeErrorCode().toInt();
  entry.Source = AdoDriverName(FInfo.Engine);
  entry.Description = ErrorMessage(Error);
  const QString code = Error.nativeErrorCode();
  // ODBC reports a five-character SQLSTATE as its native code.
  static const QRegularExpression sqlState(QStringLiteral("^[0-9A-Z]{5}$"));
  if (sqlState.match(code).hasMatch() && FInfo.Engine == TAdoEngine::SqlServer)
    entry.SqlState = code;
  FErrors = {entry};
  TAdoErrorKind kind = ClassifyAdoError(FInfo.Engine, code, entry.Description);
  // A file that cannot be opened or written for want of room (its log and index beside it are
  // made at the open) is a full disk, whatever words SQLite found for it.
  if (kind == TAdoErrorKind::Other && FInfo.Engine == TAdoEngine::SQLite && !FInfo.FileName.isEmpty()) {
    const int primary = code.toInt() & 0xff;
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
        entry.Description.contains(QLatin1String("disk I/O error"))) {
      const QStorageInfo disk(QFileInfo(FInfo.FileName).absolutePath());
      if (disk.isValid() && disk.bytesAvailable() < 256 * 1024)
        kind = TAdoErrorKind::DiskFull;
    }
  }
  const QString database = DescribeAdoDatabase(FInfo);
  QString reason = entry.Description;
  if (reason.isEmpty())
    reason = QStringLiteral("Database error");
  QString message;
  switch (kind) {
  case TAdoErrorKind::ConnectionLost:
    message = QStringLiteral("The %1 cannot be reached: %2").arg(database, reason);
    break;
  case TAdoErrorKind::Busy:
    message = QStringLiteral("The music database %1 is in use by another program, which did not let go of it within "
                             "%2 seconds. Nothing was changed.\r\nClose the other program or wait until it is done, "
                             "then try again.")
                  .arg(database)
                  .arg((FInfo.BusyTimeoutMs + 999) / 1000);
    break;
  case TAdoErrorKind::Damaged:
    message = QStringLiteral("The music database %1 is damaged: %2").arg(database, reason);
    break;
  case TAdoErrorKind::DiskFull:
    message = FInfo.Engine == TAdoEngine::SQLite
                  ? QStringLiteral("The disk that holds the database %1 is full: nothing more can be written there. "
                                   "Nothing was changed.\r\nMake room on that disk, then try again.")
                        .arg(database)
                  : QStringLiteral("The %1 has no room left for the change: %2").arg(database, reason);
    break;
  case TAdoErrorKind::TextNotStored:
    // The server's own words name the bytes it refused; what the user can act on is which letters
    // the tables hold.
    if (const QString set = RefusingCharacterSet(reason); set.startsWith(QLatin1String("latin1")))
      message = QStringLiteral("The %1 cannot store this text: its tables keep their texts in the character set %2, "
                               "which holds only Western European letters. Nothing was changed.")
                    .arg(database, set);
    else if (!set.isEmpty())
      message = QStringLiteral("The %1 cannot store this text: its tables keep their texts in the character set %2, "
                               "which does not hold every letter of it. Nothing was changed.")
                    .arg(database, set);
    else
      message = QStringLiteral("The %1 cannot store this text: its tables hold only the characters of their "
                               "character set (%2). Nothing was changed.")
                    .arg(database, reason);
    break;
  case TAdoErrorKind::Other:
    // The statement goes to the journal (Statement), never into what the user reads.
    message = reason;
    break;
  }
  if (kind == TAdoErrorKind::ConnectionLost)
    RememberLostMessage(message);
  throw EAdoError(message, FErrors, kind, Context, database);
}

QString TAdoConnection::RefusingCharacterSet(const QString &Reason) const
{
  // MariaDB names the column whole ("... for column `db`.`table`.`column` at row 1"), MySQL the
  // column alone ("... for column 'Title' at row 1").
  static const QRegularExpression named(QStringLiteral("for column (?:`([^`]+)`\\.`([^`]+)`\\.`([^`]+)`|'([^']+)')"));
  const QRegularExpressionMatch match = named.match(Reason);
  if (FInfo.Engine != TAdoEngine::MySQL || !match.hasMatch() || !QSqlDatabase::contains(FName))
    return QString();
  QSqlDatabase db = QSqlDatabase::database(FName, false);
  if (!db.isOpen())
    return QString();
  QSqlQuery query(db);
  const bool whole = !match.captured(3).isEmpty();
  query.prepare(whole ? QStringLiteral("SELECT CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE "
                                       "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND COLUMN_NAME = ? LIMIT 1")
                      : QStringLiteral("SELECT CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE "
                                       "TABLE_SCHEMA = DATABASE() AND COLUMN_NAME = ? AND CHARACTER_SET_NAME IS NOT "
                                       "NULL AND CHARACTER_SET_NAME NOT LIKE 'utf8%' LIMIT 1"));
  if (whole) {
    query.addBindValue(match.captured(1));
    query.addBindValue(match.captured(2));
    query.addBindValue(match.captured(3));
  } else {
    query.addBindValue(match.captured(4));
  }
  if (!query.exec() || !query.next())
    return QString();
  return query.value(0).toString();
}

bool TAdoConnection::RecoverLostConnection(const EAdoError &Error)
{
  if (Error.Kind() != TAdoErrorKind::ConnectionLost || FInfo.Engine == TAdoEngine::SQLite || FReconnecting)
    return false;
  // Inside a transaction the server dropped what the transaction did: the action fails, and the
  // next one finds the connection made again.
  const bool inTransaction = FInTransaction;
  FInTransaction = false;
  Close();
  if (inTransaction)
    return false;
  FReconnecting = true;
  struct TDone
  {
    bool &Flag;
    ~TDone() { Flag = false; }
  } done{FReconnecting};
  Open();
  return true;
}

void TAdoConnection::ReportConnectionBack()
{
  if (FInfo.Engine != TAdoEngine::SQLite && g_serverLost.loadRelaxed() != 0 &&
      g_serverLost.fetchAndStoreOrdered(0) != 0)
    TellObserver({false, DescribeAdoDatabase(FInfo), QString()});
}

template <typename TWork> auto TAdoConnection::WithReconnect(TWork &&Work) -> decltype(Work())
{
  // A connection that was not open has just failed to open: trying again at once would only wait
  // for the server a second time.
  if (FInfo.Engine == TAdoEngine::SQLite || !Connected())
    return Work();
  try {
    return Work();
  } catch (const EAdoError &e) {
    if (!RecoverLostConnection(e))
      throw;
  }
  return Work();
}

void TAdoConnection::Open()
{
  CheckThread();
  if (Connected())
    return;
  if (FInfo.Engine == TAdoEngine::None)
    throw EAdoError(QStringLiteral("No database engine configured."));
  const QString driver = AdoDriverName(FInfo.Engine);
  if (!QSqlDatabase::isDriverAvailable(driver))
    throw EAdoError(QStringLiteral("The database driver %1 is not installed.").arg(driver));
  FLogFolder.reset();
  if (QSqlDatabase::contains(FName))
    QSqlDatabase::removeDatabase(FName);
  FErrors.clear();
  try {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, FName);
    switch (FInfo.Engine) {
    case TAdoEngine::SQLite: OpenSqlite(db); break;
    case TAdoEngine::MySQL: OpenMySql(db); break;
    case TAdoEngine::SqlServer: OpenOdbc(db); break;
    case TAdoEngine::PostgreSQL:
      db.setHostName(FInfo.HostName);
      db.setPort(FInfo.Port != 0 ? FInfo.Port : 5432);
      db.setDatabaseName(FInfo.DatabaseName);
      db.setUserName(FInfo.UserName);
      db.setPassword(FInfo.Password);
      db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(FInfo.ConnectTimeoutSeconds));
      break;
    case TAdoEngine::None: break;
    }
    const bool making = FInfo.Engine == TAdoEngine::SQLite && FInfo.CreateIfMissing &&
                        !QFileInfo(FInfo.FileName).exists() && !QFileInfo(FInfo.FileName).isSymLink();
    if (!db.open())
      RaiseError(
          db.lastError(),
          QStringLiteral("connecting to %1").arg(FInfo.Engine == TAdoEngine::SQLite ? FInfo.FileName : FInfo.HostName));
    // A database made here is the user's own. SQLite makes it readable by everyone; its side
    // files, made by the first write, take the rights the file has then.
    if (making && QFileInfo(FInfo.FileName).isFile())
      LumoraFileOps::MakePrivateFile(FInfo.FileName);
    AfterOpen(db);
    ++FOpenGeneration;
  } catch (const EAdoError &e) {
    if (QSqlDatabase::contains(FName)) {
      QSqlDatabase::database(FName, false).close();
      QSqlDatabase::removeDatabase(FName);
    }
    // A connection that worked and cannot be made again: its server went away. (One that never
    // worked is the caller's to report, as the start does.)
    if (e.Kind() == TAdoErrorKind::ConnectionLost && FOpenGeneration > 0 && g_serverLost.fetchAndStoreOrdered(1) == 0)
      TellObserver(
          {true, DescribeAdoDatabase(FInfo), e.Errors().isEmpty() ? e.Message() : e.Errors().first().Description});
    throw;
  } catch (...) {
    if (QSqlDatabase::contains(FName)) {
      QSqlDatabase::database(FName, false).close();
      QSqlDatabase::removeDatabase(FName);
    }
    throw;
  }
  ReportConnectionBack();
}

void TAdoConnection::OpenSqlite(QSqlDatabase &Db)
{
  const QFileInfo file(FInfo.FileName);
  if (FInfo.FileName.isEmpty())
    throw EAdoError(QStringLiteral("No database file given."));
  if (!file.exists() && !FInfo.CreateIfMissing)
    throw EAdoError(QStringLiteral("The database file does not exist (%1).").arg(FInfo.FileName));
  QStringList options;
  options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FInfo.BusyTimeoutMs);
  // A file without its owner's write bit is read-only even for a user whom the system lets write.
  if (file.exists() && !(file.permissions() & QFileDevice::WriteOwner))
    options << QStringLiteral("QSQLITE_OPEN_READONLY");
  Db.setConnectOptions(options.join(QLatin1Char(';')));
  Db.setDatabaseName(FInfo.FileName);
}

void TAdoConnection::OpenMySql(QSqlDatabase &Db)
{
  QStringList options;
  if (FInfo.HostName.startsWith(QLatin1Char('/'))) {
    if (FInfo.HostName.contains(QLatin1Char(';')) || FInfo.HostName.contains(QLatin1Char('=')))
      throw EAdoError(QStringLiteral("Invalid socket path."));
    options << QStringLiteral("UNIX_SOCKET=%1").arg(FInfo.HostName);
    Db.setHostName(QStringLiteral("localhost"));
  } else {
    Db.setHostName(FInfo.HostName);
    Db.setPort(FInfo.Port != 0 ? FInfo.Port : 3306);
  }
  options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(FInfo.ConnectTimeoutSeconds);
  Db.setConnectOptions(options.join(QLatin1Char(';')));
  Db.setDatabaseName(FInfo.DatabaseName);
  Db.setUserName(FInfo.UserName);
  Db.setPassword(FInfo.Password);
}

void TAdoConnection::OpenOdbc(QSqlDatabase &Db)
{
  // The whole login goes into the connection text with every value brace-quoted; Qt would append
  // user and password unquoted.
  Db.setDatabaseName(BuildOdbcConnectionText(FInfo));
  Db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(FInfo.ConnectTimeoutSeconds));
}

void TAdoConnection::AfterOpen(QSqlDatabase &Db)
{
  QSqlQuery query(Db);
  auto run = [&](const QString &sql) {
    if (!query.exec(sql))
      RaiseError(query.lastError(), sql);
  };
  switch (FInfo.Engine) {
  case TAdoEngine::SQLite: {
    RegisterAdoSqliteFunctions(Db);
    const bool readOnlyFile = Db.connectOptions().contains(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // Reading the schema here surfaces a file that is no database at once.
    run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!readOnlyFile)
      run(QStringLiteral("PRAGMA journal_mode=WAL"));
    run(QStringLiteral("PRAGMA foreign_keys=ON"));
    run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    run(QStringLiteral("PRAGMA cache_size=-%1").arg(std::max(FInfo.CacheKilobytes, 64)));
    run(QStringLiteral("PRAGMA temp_store=MEMORY"));
    if (FInfo.ReadOnly)
      run(QStringLiteral("PRAGMA query_only=1"));
    break;
  }
  case TAdoEngine::MySQL:
    run(QStringLiteral("SET NAMES utf8mb4"));
    run(FIsolationLevel == ilSerializable ? QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE")
                                          : QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    if (FInfo.ReadOnly)
      run(QStringLiteral("SET SESSION TRANSACTION READ ONLY"));
    break;
  case TAdoEngine::SqlServer:
    run(FIsolationLevel == ilSerializable ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE")
                                          : QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    break;
  case TAdoEngine::PostgreSQL:
    if (FInfo.ReadOnly)
      run(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    break;
  case TAdoEngine::None: break;
  }
}

QSqlDatabase TAdoConnection::Database()
{
  CheckThread();
  if (!Connected())
    Open();
  return QSqlDatabase::database(FName, false);
}

void TAdoConnection::BeginTrans()
{
  if (FInTransaction)
    throw EAdoError(QStringLiteral("A transaction is already running on this connection."));
  WithReconnect([&] {
    QSqlDatabase db = Database();
    if (!db.transaction())
      RaiseError(db.lastError(), QStringLiteral("BEGIN"));
  });
  FInTransaction = true;
}

void TAdoConnection::CommitTrans()
{
  QSqlDatabase db = Database();
  if (!FInTransaction)
    return;
  if (!db.commit())
    RaiseError(db.lastError(), QStringLiteral("COMMIT"));
  FInTransaction = false;
}

void TAdoConnection::RollbackTrans()
{
  if (!FInTransaction || !Connected())
    return;
  QSqlDatabase db = Database();
  FInTransaction = false;
  if (!db.rollback())
    RaiseError(db.lastError(), QStringLiteral("ROLLBACK"));
}

QVariant TAdoConnection::BindValue(TAdoEngine Engine, const QVariant &Value)
{
  if (!Value.isValid())
    return QVariant(QMetaType::fromType<QString>());
  if (Value.typeId() == QMetaType::QDateTime || Value.typeId() == QMetaType::QDate) {
    const QDateTime moment =
        Value.typeId() == QMetaType::QDate ? QDateTime(Value.toDate(), QTime(0, 0)) : Value.toDateTime();
    if (Value.isNull() || !moment.isValid())
      return QVariant(QMetaType::fromType<double>());
    if (Engine == TAdoEngine::SQLite)
      return DateTimeToDayNumber(moment);
    // Servers store local wall-clock time without a zone, as the day numbers do.
    return QDateTime(moment.date(), moment.time());
  }
  if (Value.typeId() == QMetaType::QString && Value.toString().isNull())
    return QVariant(QMetaType::fromType<QString>());
  return Value;
}

// Folds a writing connection's log back into the database file on a thread of its own. Each commit
// of the writer reports the log's length (the log hook, on the writer's thread); past the limit the
// thread runs a passive checkpoint through its own connection, which copies what no reader still
// needs and syncs the log and the file while the writer goes on. A log starts again from its
// beginning only when a writer begins while it is wholly folded back, which a writer that never
// pauses never sees: once the thread's round has left only the pages of the commits made meanwhile,
// the writer folds those few itself, a short checkpoint instead of a long one.
class TSqliteLogFolder
{
public:
  static std::unique_ptr<TSqliteLogFolder> Start(sqlite3 *Writer, int Pages)
  {
    const char *file = sqlite3_db_filename(Writer, "main");
    if (Pages < 1 || file == nullptr || *file == '\0' || PragmaText(Writer, "PRAGMA journal_mode") != "wal")
      return nullptr;
    sqlite3 *own = nullptr;
    if (sqlite3_open_v2(file, &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(own, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close(own);
      return nullptr;
    }
    // SQLite's own limit where the connection's cannot be read.
    const std::string automatic = PragmaText(Writer, "PRAGMA wal_autocheckpoint");
    return std::unique_ptr<TSqliteLogFolder>(
        new TSqliteLogFolder(Writer, own, Pages, automatic.empty() ? 1000 : std::atoi(automatic.c_str())));
  }
  TSqliteLogFolder(const TSqliteLogFolder &) = delete;
  TSqliteLogFolder &operator=(const TSqliteLogFolder &) = delete;
  ~TSqliteLogFolder()
  {
    // The writer's own checkpoints again, as the connection had them.
    sqlite3_wal_autocheckpoint(FWriter, FAutomatic);
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FWake.notify_one();
    FThread.join();
    sqlite3_close(FOwn);
  }

private:
  TSqliteLogFolder(sqlite3 *Writer, sqlite3 *Own, int Pages, int Automatic)
      : FWriter(Writer), FOwn(Own), FPages(Pages), FAutomatic(Automatic), FThread([this] { Run(); })
  {
    sqlite3_wal_hook(FWriter, &TSqliteLogFolder::Committed, this);
  }

  static std::string PragmaText(sqlite3 *Db, const char *Sql)
  {
    sqlite3_stmt *statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(Db, Sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      if (const unsigned char *value = sqlite3_column_text(statement, 0))
        text = reinterpret_cast<const char *>(value);
    sqlite3_finalize(statement);
    return text;
  }

  // The pages the writer folds itself. Its fold costs it two syncs whatever their number (about
  // 40 ms here), and the copying besides: the thread's rounds go on until only the commits made
  // during its last round are left (a chunk of an adding job writes a few hundred pages).
  int Tail() const { return std::max(2, FPages / 32); }

  static int Committed(void *Self, sqlite3 *Db, const char *Name, int Pages)
  {
    auto &self = *static_cast<TSqliteLogFolder *>(Self);
    if (std::strcmp(Name, "main") != 0)
      return SQLITE_OK;
    bool here = false;
    {
      std::unique_lock<std::mutex> lock(self.FMutex);
      // A shorter log started again: what the thread folded was of the one before.
      if (Pages < self.FLogPages)
        self.FFolded = 0;
      self.FLogPages = Pages;
      if (Pages < self.FPages)
        return SQLITE_OK;
      // A writer that outruns the thread waits for its round and folds the rest itself, as it
      // would without the thread: the log never grows past a few times the limit.
      const bool outrun = Pages >= 4 * self.FPages;
      if (self.FRunning && !outrun)
        return SQLITE_OK;
      self.FRoundDone.wait(lock, [&self] { return !self.FRunning; });
      here = outrun || (self.FFolded > 0 && Pages - self.FFolded <= self.Tail());
      self.FFolded = 0;
      self.FRunning = !here;
    }
    if (here)
      sqlite3_wal_checkpoint_v2(Db, Name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else
      self.FWake.notify_one();
    return SQLITE_OK;
  }

  void Run()
  {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FStop || FRunning; });
      if (FStop)
        return;
      lock.unlock();
      int log = 0;
      int folded = 0;
      // Busy when another connection checkpoints: the next commit asks again.
      const int rc = sqlite3_wal_checkpoint_v2(FOwn, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &folded);
      lock.lock();
      FFolded = rc == SQLITE_OK && FLogPages >= log ? folded : 0;
      // The writer went on meanwhile: shorter rounds follow until the few pages of its last
      // commits are left, which it folds itself (not while a reader holds pages back).
      if (!FStop && FFolded > 0 && folded == log && FLogPages - FFolded > Tail() / 2)
        continue;
      FRunning = false;
      FRoundDone.notify_one();
    }
  }

  sqlite3 *const FWriter;
  sqlite3 *const FOwn; // the thread's
  const int FPages;
  const int FAutomatic;
  std::mutex FMutex;
  std::condition_variable FWake;      // a round is wanted, or the end
  std::condition_variable FRoundDone; // the thread's round is over
  int FLogPages = 0;                  // the log's length at the writer's last commit
  int FFolded = 0;                    // the pages of that log the thread's last round folded back
  bool FRunning = false;
  bool FStop = false;
  std::thread FThread;
};

bool TAdoConnection::FoldLogInBackground(int Pages)
{
  if (FInfo.Engine != TAdoEngine::SQLite)
    return false;
  FLogFolder.reset();
  FLogFolder = TSqliteLogFolder::Start(SqliteHandle(), Pages);
  return FLogFolder != nullptr;
}

void TAdoConnection::ClearStatements()
{
  FCache->Statements.clear();
  ForgetLastSqliteStatement();
  for (const auto &entry : FCache->SqliteStatements)
    sqlite3_finalize(entry.second);
  FCache->SqliteStatements.clear();
  for (const auto &entry : FCache->SqliteQueries)
    sqlite3_finalize(entry.second);
  FCache->SqliteQueries.clear();
  // Datasets still reading see the new generation and leave their statements alone.
  for (sqlite3_stmt *taken : FCache->SqliteTaken)
    sqlite3_finalize(taken);
  FCache->SqliteTaken.clear();
  sqlite3_finalize(FSqliteOneOff);
  FSqliteOneOff = nullptr;
  FSqlite = nullptr;
}

sqlite3 *TAdoConnection::SqliteHandle()
{
  // The handle of this open goes with Close (ClearStatements): until then it is the one to use,
  // without asking Qt's list of connections, under its lock, for each statement.
  if (FSqlite != nullptr && FSqliteGeneration == FOpenGeneration) {
    CheckThread();
    return FSqlite;
  }
  QSqlDatabase db = Database();
  if (FSqlite == nullptr || FSqliteGeneration != FOpenGeneration) {
    ClearStatements();
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
      FSqlite = *static_cast<sqlite3 *const *>(handle.constData());
    if (FSqlite == nullptr)
      throw EAdoError(QStringLiteral("The database file has no connection handle."));
    FSqliteGeneration = FOpenGeneration;
  }
  return FSqlite;
}

sqlite3_stmt *TAdoConnection::PrepareSqlite(const QString &Sql)
{
  sqlite3_stmt *statement = nullptr;
  const void *tail = nullptr;
  const int rc = sqlite3_prepare16_v2(SqliteHandle(), Sql.utf16(), int(Sql.size() * 2), &statement, &tail);
  if (rc != SQLITE_OK)
    RaiseSqliteError(rc, Sql.left(200));
  if (statement == nullptr)
    throw EAdoError(QStringLiteral("The statement is empty."));
  // As Qt's driver does: a text holding a second statement is refused, not cut short.
  const QString rest = QString::fromUtf16(static_cast<const char16_t *>(tail)).trimmed();
  if (!rest.isEmpty() && rest != QLatin1String(";")) {
    sqlite3_finalize(statement);
    RaiseError(QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), QString(),
                         QSqlError::StatementError),
               Sql.left(200));
  }
  return statement;
}

sqlite3_stmt *TAdoConnection::SqliteStatement(const QString &Sql)
{
  SqliteHandle();
  // A writer that runs a few long statements row after row (a track row names some eighty columns)
  // hands in the same texts each time. Characters shared with a copy held here cannot change (a
  // change to a shared text makes a copy first): a text that shares them, from the same place and
  // as many, is that text, known without hashing and comparing them.
  for (const TRecentStatement &recent : FSqliteRecent)
    if (recent.Statement != nullptr && Sql.isSharedWith(recent.Sql) && Sql.constData() == recent.Sql.constData() &&
        Sql.size() == recent.Sql.size())
      return recent.Statement;
  if (const auto it = FCache->SqliteStatements.find(Sql); it != FCache->SqliteStatements.end()) {
    RememberSqliteStatement(it->first, it->second);
    return it->second;
  }
  sqlite3_stmt *statement = PrepareSqlite(Sql);
  if (Sql.size() > kLongestCachedStatement) {
    // Run once and finalized when the next such text comes.
    sqlite3_finalize(FSqliteOneOff);
    FSqliteOneOff = statement;
    return statement;
  }
  if (FCache->SqliteStatements.size() >= kCachedStatements) {
    ForgetLastSqliteStatement();
    for (const auto &entry : FCache->SqliteStatements)
      sqlite3_finalize(entry.second);
    FCache->SqliteStatements.clear();
  }
  FCache->SqliteStatements.emplace(Sql, statement);
  RememberSqliteStatement(Sql, statement);
  return statement;
}

sqlite3_stmt *TAdoConnection::TakeSqliteQuery(const QString &Sql, const QVariantList &Params, int &Result)
{
  SqliteHandle();
  sqlite3_stmt *statement = nullptr;
  if (const auto it = FCache->SqliteQueries.find(Sql); it != FCache->SqliteQueries.end()) {
    statement = it->second;
    FCache->SqliteQueries.erase(it);
  } else {
    statement = PrepareSqlite(Sql);
  }
  FCache->SqliteTaken.insert(statement);
  try {
    BindSqlite(statement, Sql, Params);
    Result = sqlite3_step(statement);
    if (Result != SQLITE_DONE && Result != SQLITE_ROW)
      RaiseSqliteError(Result, Sql.left(200), statement);
  } catch (...) {
    FCache->SqliteTaken.erase(statement);
    sqlite3_finalize(statement);
    throw;
  }
  return statement;
}

int TAdoConnection::StepSqliteQuery(sqlite3_stmt *Statement, quint64 Generation)
{
  if (Generation != FSqliteGeneration || FSqlite == nullptr || !FCache->SqliteTaken.contains(Statement))
    throw EAdoError(QStringLiteral("The database connection was closed while its rows were read."));
  const int rc = sqlite3_step(Statement);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW)
    RaiseSqliteError(rc, QStringLiteral("reading rows"), Statement);
  return rc;
}

void TAdoConnection::ReturnSqliteQuery(const QString &Sql, sqlite3_stmt *Statement, quint64 Generation)
{
  // A statement of an earlier open went with it.
  if (Statement == nullptr || Generation != FSqliteGeneration || FCache->SqliteTaken.erase(Statement) == 0)
    return;
  // A reset statement holds no lock and no read transaction open.
  sqlite3_reset(Statement);
  if (Sql.size() > kLongestCachedStatement || FCache->SqliteQueries.size() >= kCachedStatements) {
    sqlite3_finalize(Statement);
    return;
  }
  FCache->SqliteQueries.emplace(Sql, Statement);
}

QVariant TAdoConnection::SqliteColumn(sqlite3_stmt *Statement, int Column)
{
  // The values Qt's driver gives.
  switch (sqlite3_column_type(Statement, Column)) {
  case SQLITE_INTEGER: return qint64(sqlite3_column_int64(Statement, Column));
  case SQLITE_FLOAT: return sqlite3_column_double(Statement, Column);
  case SQLITE_BLOB:
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(Statement, Column)),
                      sqlite3_column_bytes(Statement, Column));
  case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
  default:
    // The stored UTF-8 as it is: asking SQLite for UTF-16 converts into a copy of its own first.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(Statement, Column)),
                             sqlite3_column_bytes(Statement, Column));
  }
}

namespace {

// Only dates and empty values change for the database; any other value is bound as it is.
bool ConvertedForBinding(const QVariant &Param)
{
  const int type = Param.typeId();
  return !Param.isValid() || type == QMetaType::QDateTime || type == QMetaType::QDate ||
         (type == QMetaType::QString && static_cast<const QString *>(Param.constData())->isNull());
}

// How SQLite is given a value that is not NULL: SQLITE_BLOB, SQLITE_INTEGER, SQLITE_FLOAT, or else
// as its text (SQLITE_TEXT).
int SqliteTypeOf(const QVariant &Value)
{
  switch (Value.typeId()) {
  case QMetaType::QByteArray: return SQLITE_BLOB;
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong: return SQLITE_INTEGER;
  case QMetaType::Double:
  case QMetaType::Float: return SQLITE_FLOAT;
  default: return SQLITE_TEXT;
  }
}

// The texts bound in place of a copy: those of the values themselves.
const QString *OwnText(const QVariant &Param)
{
  return Param.typeId() == QMetaType::QString && !ConvertedForBinding(Param)
             ? static_cast<const QString *>(Param.constData())
             : nullptr;
}

} // namespace

void TAdoConnection::BindSqlite(sqlite3_stmt *Statement, const QString &Sql, const QVariantList &Params, bool Once)
{
  sqlite3_clear_bindings(Statement);
  if (sqlite3_bind_parameter_count(Statement) != Params.size())
    RaiseError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError),
               Sql.left(200));
  // The buffer each text is encoded into for SQLite, which copies it: one allocation per thread
  // instead of one per value (a track row binds some sixty texts).
  thread_local QByteArray utf8;
  // A statement stepped once has its texts encoded side by side into the connection's buffer, made
  // large enough for all of them first, so that none moves; SQLite reads them there instead of
  // copying each. FinishSqliteStep clears the bindings before anything else is bound.
  qsizetype used = 0;
  // Which values are texts bound in place, looked at once (a track row has some sixty values).
  thread_local std::vector<const QString *> own;
  own.assign(size_t(Once ? Params.size() : 0), nullptr);
  // Whole valid texts leave the encoder in its first state: one serves every value.
  QStringEncoder encoder(QStringEncoder::Utf8);
  if (Once) {
    qsizetype needed = 0;
    for (qsizetype i = 0; i < Params.size(); ++i)
      if (const QString *text = OwnText(Params.at(i))) {
        own[size_t(i)] = text;
        needed += encoder.requiredSpace(text->size());
      }
    // A long text once (a book of lyrics) leaves no megabytes behind.
    if (FSqliteTexts.size() > 1024 * 1024 && needed <= 1024 * 1024)
      FSqliteTexts = QByteArray();
    if (FSqliteTexts.size() < needed)
      FSqliteTexts.resize(needed);
  }
  for (qsizetype i = 0; i < Params.size(); ++i) {
    const QVariant &param = Params.at(i);
    const int index = int(i + 1);
    if (const QString *text = Once ? own[size_t(i)] : nullptr; text != nullptr && QStringView(*text).isValidUtf16()) {
      int rc = SQLITE_OK;
      if (text->isEmpty()) {
        rc = sqlite3_bind_text64(Statement, index, "", 0, SQLITE_STATIC, SQLITE_UTF8);
      } else {
        char *const start = FSqliteTexts.data() + used;
        const qsizetype size = encoder.appendToBuffer(start, *text) - start;
        used += size;
        rc = sqlite3_bind_text64(Statement, index, start, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
      }
      if (rc != SQLITE_OK)
        RaiseSqliteError(rc, Sql.left(200), Statement);
      continue;
    }
    const bool converted = ConvertedForBinding(param);
    const QVariant conversion = converted ? BindValue(param) : QVariant();
    const QVariant &value = converted ? conversion : param;
    int rc = SQLITE_OK;
    if (value.isNull()) {
      rc = sqlite3_bind_null(Statement, index);
    } else {
      switch (SqliteTypeOf(value)) {
      case SQLITE_BLOB: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(Statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      case SQLITE_INTEGER: rc = sqlite3_bind_int64(Statement, index, value.toLongLong()); break;
      case SQLITE_FLOAT: rc = sqlite3_bind_double(Statement, index, value.toDouble()); break;
      default: {
        const QString text =
            value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData()) : value.toString();
        // The files hold UTF-8, and Qt's conversion is the quicker one; text with a lone surrogate
        // keeps SQLite's own, so that it is stored as it always was.
        if (QStringView(text).isValidUtf16()) {
          if (utf8.size() < encoder.requiredSpace(text.size()))
            utf8.resize(encoder.requiredSpace(text.size()));
          const qsizetype size = encoder.appendToBuffer(utf8.data(), text) - utf8.constData();
          rc = sqlite3_bind_text64(Statement, index, utf8.constData(), sqlite3_uint64(size), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
          // A long text once (a book of lyrics) leaves no megabytes behind.
          if (utf8.size() > 1024 * 1024)
            utf8 = QByteArray();
        } else {
          rc = sqlite3_bind_text16(Statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        }
        break;
      }
      }
    }
    if (rc != SQLITE_OK)
      RaiseSqliteError(rc, Sql.left(200), Statement);
  }
}

void TAdoBoundValues::Encode(TAdoEngine Engine, const QVariantList &Params)
{
  FEngine = Engine;
  FParams = Params;
  FValues.clear();
  FBytes.clear();
  FTexts16.clear();
  if (Engine != TAdoEngine::SQLite)
    return;
  // The values as BindSqlite gives them to SQLite, each text encoded side by side into one buffer
  // made large enough for all of them first.
  QStringEncoder encoder(QStringEncoder::Utf8);
  FValues.resize(size_t(Params.size()));
  qsizetype needed = 0;
  for (const QVariant &param : Params)
    if (param.typeId() == QMetaType::QString)
      needed += encoder.requiredSpace(static_cast<const QString *>(param.constData())->size());
    else if (param.typeId() == QMetaType::QByteArray)
      needed += static_cast<const QByteArray *>(param.constData())->size();
  FBytes.resize(needed);
  qsizetype used = 0;
  const auto text = [&](TValue &Value, const QString &Text) {
    if (!QStringView(Text).isValidUtf16()) {
      Value.Kind = kText16;
      Value.Integer = FTexts16.size();
      FTexts16 << Text;
      return;
    }
    // A text that is no QString encodes beyond the room counted for the texts.
    if (FBytes.size() - used < encoder.requiredSpace(Text.size()))
      FBytes.resize(used + encoder.requiredSpace(Text.size()));
    char *const start = FBytes.data() + used;
    Value.Kind = kText;
    Value.Integer = used;
    Value.Size = quint32(encoder.appendToBuffer(start, Text) - start);
    used += Value.Size;
  };
  for (qsizetype i = 0; i < Params.size(); ++i) {
    const QVariant &param = Params.at(i);
    TValue &bound = FValues[size_t(i)];
    const bool converted = ConvertedForBinding(param);
    const QVariant conversion = converted ? TAdoConnection::BindValue(Engine, param) : QVariant();
    const QVariant &value = converted ? conversion : param;
    if (value.isNull())
      continue;
    switch (SqliteTypeOf(value)) {
    case SQLITE_BLOB: {
      const QByteArray bytes = value.toByteArray();
      if (FBytes.size() - used < bytes.size())
        FBytes.resize(used + bytes.size());
      std::memcpy(FBytes.data() + used, bytes.constData(), size_t(bytes.size()));
      bound.Kind = kBlob;
      bound.Integer = used;
      bound.Size = quint32(bytes.size());
      used += bytes.size();
      break;
    }
    case SQLITE_INTEGER:
      bound.Kind = kInteger;
      bound.Integer = value.toLongLong();
      break;
    case SQLITE_FLOAT:
      bound.Kind = kReal;
      bound.Real = value.toDouble();
      break;
    default:
      text(bound,
           value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData()) : value.toString());
      break;
    }
  }
  // The room made for the longest encoding of each text goes back: the values may wait a while.
  FBytes.resize(used);
  FBytes.squeeze();
}

void TAdoConnection::BindSqlite(sqlite3_stmt *Statement, const QString &Sql, const TAdoBoundValues &Values)
{
  sqlite3_clear_bindings(Statement);
  if (sqlite3_bind_parameter_count(Statement) != qsizetype(Values.FValues.size()))
    RaiseError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError),
               Sql.left(200));
  // The bytes stay with Values until FinishSqliteStep lets go of them.
  const char *const bytes = Values.FBytes.constData();
  for (size_t i = 0; i < Values.FValues.size(); ++i) {
    const TAdoBoundValues::TValue &value = Values.FValues[i];
    const int index = int(i + 1);
    int rc = SQLITE_OK;
    switch (value.Kind) {
    case TAdoBoundValues::kNull: break; // as the clearing above left it
    case TAdoBoundValues::kInteger: rc = sqlite3_bind_int64(Statement, index, value.Integer); break;
    case TAdoBoundValues::kReal: rc = sqlite3_bind_double(Statement, index, value.Real); break;
    case TAdoBoundValues::kText:
      rc = sqlite3_bind_text64(Statement, index, value.Size > 0 ? bytes + value.Integer : "",
                               sqlite3_uint64(value.Size), SQLITE_STATIC, SQLITE_UTF8);
      break;
    case TAdoBoundValues::kText16: {
      const QString &text = Values.FTexts16.at(qsizetype(value.Integer));
      rc = sqlite3_bind_text16(Statement, index, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
      break;
    }
    case TAdoBoundValues::kBlob:
      rc = sqlite3_bind_blob64(Statement, index, value.Size > 0 ? bytes + value.Integer : "",
                               sqlite3_uint64(value.Size), SQLITE_STATIC);
      break;
    }
    if (rc != SQLITE_OK)
      RaiseSqliteError(rc, Sql.left(200), Statement);
  }
}

void TAdoConnection::FinishSqliteStep(sqlite3_stmt *Statement)
{
  sqlite3_reset(Statement);
  sqlite3_clear_bindings(Statement);
}

sqlite3_stmt *TAdoConnection::StepSqlite(const QString &Sql, const QVariantList &Params, int &Result)
{
  sqlite3_stmt *statement = SqliteStatement(Sql);
  BindSqlite(statement, Sql, Params, true);
  Result = sqlite3_step(statement);
  if (Result != SQLITE_DONE && Result != SQLITE_ROW)
    RaiseSqliteError(Result, Sql.left(200), statement);
  return statement;
}

void TAdoConnection::RaiseSqliteError(int Code, const QString &Context, sqlite3_stmt *Statement)
{
  const QString text = FSqlite != nullptr ? QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(FSqlite)))
                                          : QString::fromUtf8(sqlite3_errstr(Code));
  // A write the system refused for want of room is a full disk, whatever SQLite calls it.
  if ((Code & 0xff) == SQLITE_IOERR && FSqlite != nullptr && sqlite3_system_errno(FSqlite) == ENOSPC)
    Code = SQLITE_FULL;
  if (Statement != nullptr)
    FinishSqliteStep(Statement);
  RaiseError(
      QSqlError(QStringLiteral("Unable to execute statement"), text, QSqlError::StatementError, QString::number(Code)),
      Context);
}

std::unique_ptr<QSqlQuery> TAdoConnection::TakeStatement(const QString &Sql, bool Cached)
{
  QSqlDatabase db = Database();
  if (const auto it = Cached ? FCache->Statements.find(Sql) : FCache->Statements.end();
      it != FCache->Statements.end()) {
    TCachedStatement cached = std::move(it->second);
    FCache->Statements.erase(it);
    if (cached.Generation == FOpenGeneration)
      return std::move(cached.Query);
  }
  auto query = std::make_unique<QSqlQuery>(db);
  query->setForwardOnly(true);
  if (!query->prepare(Sql))
    RaiseError(query->lastError(), Sql.left(200));
  return query;
}

void TAdoConnection::ReturnStatement(const QString &Sql, std::unique_ptr<QSqlQuery> Query)
{
  if (!Query)
    return;
  // A finished statement holds no lock and no read transaction open.
  Query->finish();
  if (Sql.size() > kLongestCachedStatement || !Connected())
    return;
  if (FCache->Statements.size() >= kCachedStatements)
    FCache->Statements.clear();
  FCache->Statements[Sql] = TCachedStatement{std::move(Query), FOpenGeneration};
}

int TAdoConnection::Execute(const QString &Sql, const QVariantList &Params)
{
  if (FInfo.Engine == TAdoEngine::SQLite) {
    int rc = SQLITE_DONE;
    sqlite3_stmt *statement = StepSqlite(Sql, Params, rc);
    FinishSqliteStep(statement);
    if (const qint64 id = sqlite3_last_insert_rowid(FSqlite); id != 0)
      FLastInsertId = id;
    return sqlite3_changes(FSqlite);
  }
  return WithReconnect([&] {
    // Not every statement can be prepared on the servers (transaction control on some): texts
    // without values run there as they stand.
    if (Params.isEmpty()) {
      QSqlDatabase db = Database();
      QSqlQuery query(db);
      if (!query.exec(Sql))
        RaiseError(query.lastError(), Sql.left(200));
      const QVariant id = query.lastInsertId();
      if (id.isValid())
        FLastInsertId = id;
      return query.numRowsAffected();
    }
    std::unique_ptr<QSqlQuery> query = TakeStatement(Sql);
    for (qsizetype i = 0; i < Params.size(); ++i)
      query->bindValue(static_cast<int>(i), BindValue(Params.at(i)));
    if (!query->exec()) {
      const QSqlError error = query->lastError();
      query.reset();
      RaiseError(error, Sql.left(200));
    }
    const QVariant id = query->lastInsertId();
    if (id.isValid())
      FLastInsertId = id;
    const int rows = query->numRowsAffected();
    ReturnStatement(Sql, std::move(query));
    return rows;
  });
}

qint64 TAdoConnection::InsertAndGetKey(const QString &Sql, const QVariantList &Params, const QString &Table)
{
  FLastInsertId = QVariant();
  Execute(Sql, Params);
  QVariant id = FLastInsertId;
  if (!id.isValid() && FInfo.Engine == TAdoEngine::SqlServer && IsSafeIdentifier(Table))
    id = ExecuteScalar(QStringLiteral("SELECT IDENT_CURRENT('%1')").arg(Table));
  bool ok = false;
  const qint64 key = id.toLongLong(&ok);
  if (!ok)
    throw EAdoError(QStringLiteral("The database did not report the key of the new row in %1.").arg(Table));
  return key;
}

qint64 TAdoConnection::InsertEncodedAndGetKey(const QString &Sql, const TAdoBoundValues &Values, const QString &Table)
{
  if (FInfo.Engine != TAdoEngine::SQLite || Values.FEngine != TAdoEngine::SQLite)
    return InsertAndGetKey(Sql, Values.Params(), Table);
  sqlite3_stmt *statement = SqliteStatement(Sql);
  BindSqlite(statement, Sql, Values);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW)
    RaiseSqliteError(rc, Sql.left(200), statement);
  FinishSqliteStep(statement);
  const qint64 id = sqlite3_last_insert_rowid(FSqlite);
  if (id == 0)
    throw EAdoError(QStringLiteral("The database did not report the key of the new row in %1.").arg(Table));
  FLastInsertId = id;
  return id;
}

QVariant TAdoConnection::ExecuteScalar(const QString &Sql, const QVariantList &Params)
{
  if (FInfo.Engine == TAdoEngine::SQLite) {
    int rc = SQLITE_DONE;
    sqlite3_stmt *statement = StepSqlite(Sql, Params, rc);
    QVariant value;
    if (rc == SQLITE_ROW && sqlite3_column_count(statement) > 0)
      value = SqliteColumn(statement, 0);
    FinishSqliteStep(statement);
    return value;
  }
  return WithReconnect([&] {
    std::unique_ptr<QSqlQuery> query = TakeStatement(Sql, false);
    for (qsizetype i = 0; i < Params.size(); ++i)
      query->bindValue(static_cast<int>(i), BindValue(Params.at(i)));
    if (!query->exec()) {
      const QSqlError error = query->lastError();
      query.reset();
      RaiseError(error, Sql.left(200));
    }
    return query->next() ? query->value(0) : QVariant();
  });
}

QStringList TAdoConnection::GetTableNames()
{
  QSqlDatabase db = Database();
  QStringList names;
  if (FInfo.Engine == TAdoEngine::SQLite) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
                                   "ESCAPE '\\' ORDER BY name")))
      RaiseError(query.lastError(), QStringLiteral("table names"));
    while (query.next())
      names << query.value(0).toString();
    return names;
  }
  return db.tables(QSql::Tables);
}

QStringList TAdoConnection::GetColumnNames(const QString &Table)
{
  QSqlDatabase db = Database();
  QStringList names;
  if (FInfo.Engine == TAdoEngine::SQLite) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    query.addBindValue(Table);
    if (!query.exec())
      RaiseError(query.lastError(), QStringLiteral("columns of %1").arg(Table));
    while (query.next())
      names << query.value(0).toString();
    return names;
  }
  if (FInfo.Engine == TAdoEngine::MySQL) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"));
    query.addBindValue(Table);
    if (!query.exec())
      RaiseError(query.lastError(), QStringLiteral("columns of %1").arg(Table));
    while (query.next())
      names << query.value(0).toString();
    return names;
  }
  const QSqlRecord record = db.record(Table);
  for (int i = 0; i < record.count(); ++i)
    names << record.fieldName(i);
  return names;
}

bool TAdoConnection::TableExists(const QString &Table)
{
  const QStringList names = GetTableNames();
  return names.contains(Table, Qt::CaseInsensitive);
}

bool TAdoConnection::ColumnExists(const QString &Table, const QString &Column)
{
  return GetColumnNames(Table).contains(Column, Qt::CaseInsensitive);
}

// ---- TAdoTransaction --------------------------------------------------------------------------

TAdoTransaction::TAdoTransaction(TAdoConnection &Connection) : FConnection(Connection), FActive(true)
{
  FConnection.BeginTrans();
}

TAdoTransaction::~TAdoTransaction()
{
  if (!FActive)
    return;
  try {
    FConnection.RollbackTrans();
  } catch (...) {
    // A failed rollback leaves nothing more to undo here.
  }
}

void TAdoTransaction::Commit()
{
  FConnection.CommitTrans();
  FActive = false;
}
