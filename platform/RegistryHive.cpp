/*
 * Keeps registry hives in SQLite files and answers look-ups by hive file, key path and value name.
 * A call takes the calling thread's connection, opened on first use, and runs prepared statements
 * on it; key checks and value reads try the connection's remembered answers first. A writer
 * commits and then raises a counter that all connections to the hive share, which makes them drop
 * what they remember. The root key is the empty path: it has no row and counts as existing.
 * Without a connection the readers answer false or empty, while value writes and deletions throw.
 */
#include "platform/RegistryHive.h"

#include "platform/FileOps.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LumoraRegistry::Hive {

namespace {

// Keys and values are found by their upper-cased ("folded") full path, so that every look-up is
// one indexed query; the stored spelling travels in the name columns.
const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS keys(fpath TEXT NOT NULL PRIMARY KEY, fparent TEXT NOT NULL,"
    " name TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(fparent, fpath);"
    "CREATE TABLE IF NOT EXISTS vals(fpath TEXT NOT NULL, fname TEXT NOT NULL, name TEXT NOT NULL,"
    " type INTEGER NOT NULL, data, PRIMARY KEY(fpath, fname)) WITHOUT ROWID;";

// The values index kSql and the connection's statement slots, so an entry added or moved here has
// to be added or moved in kSql too; sStatementCount stays last because it sizes both arrays.
enum TStatement {
  sKeyExists,
  sKeyInsert,
  sKeyName,
  sKeyDeleteTree,
  sValDeleteTree,
  sValRead,
  sValWrite,
  sValDelete,
  sSubKeys,
  sHasSubKeys,
  sValueNames,
  sBegin,
  sCommit,
  sRollback,
  sStatementCount
};

// The value insert selects no row when the key is missing, which is how WriteValue learns of it;
// ?1='' admits the root, which has no row. On a conflict the type and data are replaced and the
// name keeps its first spelling. The key insert likewise ignores existing keys, so their spelling
// stays. BEGIN IMMEDIATE takes the write lock at the start, so a check made inside the transaction
// still holds when the changes follow.
const char *const kSql[sStatementCount] = {
    "SELECT 1 FROM keys WHERE fpath=?1",
    "INSERT OR IGNORE INTO keys(fpath, fparent, name) VALUES(?1, ?2, ?3)",
    "SELECT name FROM keys WHERE fpath=?1",
    // Every path below P starts with "P\" and so sorts from "P\" up to, but not including, "P]".
    "DELETE FROM keys WHERE fpath=?1 OR (fpath>=?2 AND fpath<?3)",
    "DELETE FROM vals WHERE fpath=?1 OR (fpath>=?2 AND fpath<?3)",
    "SELECT type, data FROM vals WHERE fpath=?1 AND fname=?2",
    "INSERT INTO vals(fpath, fname, name, type, data) SELECT ?1, ?2, ?3, ?4, ?5"
    " WHERE ?1='' OR EXISTS(SELECT 1 FROM keys WHERE fpath=?1)"
    " ON CONFLICT(fpath, fname) DO UPDATE SET type=excluded.type, data=excluded.data",
    "DELETE FROM vals WHERE fpath=?1 AND fname=?2",
    "SELECT name FROM keys WHERE fparent=?1 ORDER BY fpath",
    "SELECT 1 FROM keys WHERE fparent=?1 LIMIT 1",
    "SELECT name FROM vals WHERE fpath=?1 ORDER BY fname",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 15000;
constexpr int kMaxConnectionsPerThread = 8;

// The text comes from the latest error on Db, so this has to be called before another SQLite call
// on that connection.
[[noreturn]] void fail(sqlite3 *Db, const char *What)
{
  throw ERegistryException(std::string("Registry storage failed (") + What +
                           "): " + (Db ? sqlite3_errmsg(Db) : "cannot open"));
}

// A change counter shared by every process that uses a hive: a small file beside it, mapped into
// memory, counted up after every committed change. While it stands still, what a connection has
// read before is still what the hive holds, so reads are answered without touching the database
// (which costs file-lock system calls per transaction). A process killed between a commit and the
// count leaves the others' answers one change behind until the next change.
class TGeneration
{
public:
  // Gives the threads of this process one shared mapping per hive. The table holds weak pointers,
  // so the mapping goes away with the last connection that uses it. On nullptr the connection
  // still works but remembers nothing.
  static std::shared_ptr<TGeneration> For(const QString &HiveFile)
  {
    static std::mutex lock;
    static QHash<QString, std::weak_ptr<TGeneration>> open;
    std::lock_guard<std::mutex> guard(lock);
    if (auto existing = open.value(HiveFile).lock())
      return existing;
    const int fd =
        ::open(QFile::encodeName(HiveFile + QStringLiteral("-gen")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
      return nullptr;
    struct stat st = {};
    void *map = MAP_FAILED;
    // A new file is empty and is extended with zeros, so its count starts at 0; a file of 8 bytes
    // or more keeps its count. The mapping stays valid after the descriptor is closed.
    if (::fstat(fd, &st) == 0 && (st.st_size >= off_t(sizeof(quint64)) || ::ftruncate(fd, sizeof(quint64)) == 0))
      map = ::mmap(nullptr, sizeof(quint64), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
      return nullptr;
    auto generation = std::shared_ptr<TGeneration>(new TGeneration(static_cast<quint64 *>(map)));
    open.insert(HiveFile, generation);
    return generation;
  }
  ~TGeneration() { ::munmap(FCounter, sizeof(quint64)); }
  TGeneration(const TGeneration &) = delete;
  TGeneration &operator=(const TGeneration &) = delete;

  // Atomic, because other threads and processes add to the same number in shared memory.
  quint64 Load() const { return __atomic_load_n(FCounter, __ATOMIC_ACQUIRE); }
  void Count() { __atomic_fetch_add(FCounter, 1, __ATOMIC_ACQ_REL); }

private:
  explicit TGeneration(quint64 *Counter) : FCounter(Counter) {}
  quint64 *FCounter;
};

// Counts remembered keys and values together. On a connection with a change counter, 4097 answers
// make the next Caching() call empty both tables.
constexpr int kMaxCachedAnswers = 4096;

class TConnection
{
public:
  TConnection(sqlite3 *Db, bool ReadOnly, std::shared_ptr<TGeneration> Generation)
      : FDb(Db), FReadOnly(ReadOnly), FGeneration(std::move(Generation))
  {
    // A read-only hive is opened as unchanging; a writable one can answer from memory only with
    // the shared change counter.
    FCaching = FReadOnly || FGeneration;
    if (FGeneration)
      FCacheGeneration = FGeneration->Load();
  }
  ~TConnection()
  {
    // Slots that were never prepared are null, which sqlite3_finalize accepts.
    for (sqlite3_stmt *s : FStatements)
      sqlite3_finalize(s);
    sqlite3_close_v2(FDb);
  }
  TConnection(const TConnection &) = delete;
  TConnection &operator=(const TConnection &) = delete;

  sqlite3 *Db() const { return FDb; }
  bool ReadOnly() const { return FReadOnly; }

  // Forgets every remembered answer when the hive changed since they were read. Called before a
  // look-up, so that an answer read afterwards is remembered under the count seen before it.
  bool Caching()
  {
    if (!FCaching)
      return false;
    // A read-only connection has no counter and keeps its answers for as long as it lives.
    if (FGeneration) {
      const quint64 now = FGeneration->Load();
      if (now != FCacheGeneration || FKeys.size() + FValues.size() > kMaxCachedAnswers) {
        FKeys.clear();
        FValues.clear();
        FCacheGeneration = now;
      }
    }
    return true;
  }
  // Call this after the commit. If the count rose earlier, another connection could read the old
  // state and remember it under the new count. The writer's own tables are not edited either: when
  // the count goes from 7 to 8, its next Caching() call sees the difference and clears them.
  void Changed()
  {
    if (FGeneration)
      FGeneration->Count();
  }
  QHash<QString, bool> &Keys() { return FKeys; }
  QHash<QString, std::optional<TRegValue>> &Values() { return FValues; }

  sqlite3_stmt *Statement(TStatement Which)
  {
    sqlite3_stmt *&s = FStatements[Which];
    // Prepared on first use and kept until the connection closes. Two live TQuery objects for the
    // same statement on one connection would share its bindings and position, so one has to end
    // before the next begins.
    if (!s) {
      if (sqlite3_prepare_v3(FDb, kSql[Which], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(FDb, "prepare");
    }
    return s;
  }

private:
  sqlite3 *FDb;
  bool FReadOnly;
  sqlite3_stmt *FStatements[sStatementCount] = {};
  std::shared_ptr<TGeneration> FGeneration;
  bool FCaching = false;
  quint64 FCacheGeneration = 0;
  QHash<QString, bool> FKeys;                       // by the path as asked
  QHash<QString, std::optional<TRegValue>> FValues; // by path, NUL, name as asked
};

// Runs one prepared statement with its bound texts kept alive until it is reset.
class TQuery
{
public:
  TQuery(TConnection &Connection, TStatement Which) : FDb(Connection.Db()), FStmt(Connection.Statement(Which)) {}
  ~TQuery()
  {
    // The reset ends a read that was stopped after its first row and would otherwise keep its
    // transaction open. Both calls run before FTexts is destroyed, whose bytes the statement
    // refers to without a copy.
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
  }
  TQuery(const TQuery &) = delete;
  TQuery &operator=(const TQuery &) = delete;

  void BindText(int Index, const QString &Text)
  {
    // SQLite counts parameters from 1 and the array from 0. SQLITE_STATIC means that SQLite does
    // not copy the text, so the UTF-8 form has to live in the query object.
    FTexts[Index - 1] = Text.toUtf8();
    const QByteArray &bytes = FTexts[Index - 1];
    sqlite3_bind_text(FStmt, Index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
  }
  void BindInt(int Index, qint64 Value) { sqlite3_bind_int64(FStmt, Index, Value); }
  void BindBlob(int Index, const QByteArray &Bytes)
  {
    FTexts[Index - 1] = Bytes;
    // A null pointer given to sqlite3_bind_blob would store NULL; this stores a blob of length
    // zero.
    if (Bytes.isEmpty())
      sqlite3_bind_zeroblob(FStmt, Index, 0);
    else
      sqlite3_bind_blob(FStmt, Index, FTexts[Index - 1].constData(), int(Bytes.size()), SQLITE_STATIC);
  }

  // True while a row is there.
  bool Step()
  {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
      return true;
    if (rc == SQLITE_DONE)
      return false;
    // Anything but a row or the end throws, including a lock that outlasted the busy timeout.
    fail(FDb, "step");
  }
  void Run()
  {
    while (Step()) {}
  }
  // Counts the rows of the connection's latest insert, update or delete, so read it directly after
  // Run().
  int Changes() const { return sqlite3_changes(FDb); }

  QString Text(int Column) const
  {
    // The text is fetched before its length, so that the length is that of the UTF-8 form. Passing
    // it explicitly keeps the NULs that separate the strings of a REG_MULTI_SZ.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, Column));
    return QString::fromUtf8(p, sqlite3_column_bytes(FStmt, Column));
  }
  QByteArray Blob(int Column) const
  {
    const void *p = sqlite3_column_blob(FStmt, Column);
    return QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(FStmt, Column));
  }
  qint64 Int(int Column) const { return sqlite3_column_int64(FStmt, Column); }

private:
  sqlite3 *FDb;
  sqlite3_stmt *FStmt;
  // Five slots, for the five parameters of the value insert, the statement with the most.
  QByteArray FTexts[5];
};

void exec(sqlite3 *Db, const char *Sql)
{
  char *error = nullptr;
  // SQLite can report busy without waiting out the timeout, so up to 20 retries follow, 50 ms
  // apart, about one second of extra waiting. The mask reduces an extended result code to its
  // basic one.
  for (int attempt = 0;; ++attempt) {
    const int rc = sqlite3_exec(Db, Sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
      return;
    sqlite3_free(error);
    error = nullptr;
    if ((rc & 0xff) != SQLITE_BUSY || attempt >= 20)
      fail(Db, Sql);
    sqlite3_sleep(50);
  }
}

std::unique_ptr<TConnection> openConnection(const QString &File)
{
  const QFileInfo info(File);
  const QString folder = info.absolutePath();
  const bool exists = info.exists();
  // The machine-wide hive is read by every user; the others are their user's own.
  const bool shared = File == LumoraRegistry::HiveFileName(HKEY_LOCAL_MACHINE);
  // Write access to the folder matters as well as to the file, because the WAL side files and the
  // change counter are created beside the hive.
  const bool folderWritable =
      (shared ? QDir().mkpath(folder) : LumoraFileOps::MakePrivatePath(folder)) && QFileInfo(folder).isWritable();
  if (!folderWritable && !exists)
    return nullptr;
  // A user's hive is created here, before SQLite opens it; a missing machine-wide hive is left for
  // SQLite to create.
  if (!exists && !shared && !LumoraFileOps::CreatePrivateFile(File))
    return nullptr;

  sqlite3 *db = nullptr;
  bool readOnly = !folderWritable || (exists && !info.isWritable());
  int rc;
  if (!readOnly) {
    // SQLite's own locking is switched off, which holds as long as a connection stays with the
    // thread that opened it.
    rc = sqlite3_open_v2(QFile::encodeName(File).constData(), &db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  } else {
    // A hive that this account may not change (the installed machine-wide one): nothing writes
    // to it while the program runs, and WAL could not create its side files beside it.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(info.absoluteFilePath(), "/") + "?immutable=1";
    // The path in the URI is percent-encoded apart from "/", so a "?" or "#" in a folder name does
    // not cut it short.
    rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  if (rc != SQLITE_OK) {
    // SQLite may hand out a handle even when opening fails, and it has to be closed.
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  auto connection = std::make_unique<TConnection>(db, readOnly, readOnly ? nullptr : TGeneration::For(File));
  if (!readOnly) {
    exec(db, "PRAGMA journal_mode=WAL");
    // With WAL a committed write survives the end of the process at any moment; only a power
    // failure may lose the most recent commits.
    exec(db, "PRAGMA synchronous=NORMAL");
    exec(db, kSchema);
  }
  return connection;
}

struct TThreadConnections
{
  QHash<QString, std::shared_ptr<TConnection>> Connections;
};

// One set of connections per thread; they close when the thread ends.
thread_local TThreadConnections t_connections;

// The calling thread's connection to File, or nullptr when the hive cannot exist here.
TConnection *connectionFor(const QString &File)
{
  if (File.isEmpty())
    return nullptr;
  auto &map = t_connections.Connections;
  auto it = map.constFind(File);
  if (it != map.constEnd())
    return it.value().get();
  // A ninth hive file closes all earlier connections of this thread. A pointer from connectionFor
  // is therefore good for the current operation and must not be stored.
  if (map.size() >= kMaxConnectionsPerThread)
    map.clear();
  std::shared_ptr<TConnection> connection = openConnection(File);
  TConnection *result = connection.get();
  // A failed opening is not remembered, so the next call tries again.
  if (connection)
    map.insert(File, std::move(connection));
  return result;
}

// For operations that must not fail silently: a missing or read-only hive throws here.
TConnection &writableConnection(const QString &File)
{
  TConnection *c = connectionFor(File);
  if (!c || c->ReadOnly())
    throw ERegistryException("The registry hive cannot be written: " + File.toStdString());
  return *c;
}

// Stored paths and names were folded by this function, so a different folding would no longer find
// the rows of existing hives.
QString fold(const QString &Text) { return Text.toUpper(); }

// Normalises as well as folds: "\Software\\Foo\" becomes "SOFTWARE\FOO".
QString foldedPath(const QString &Path) { return fold(SplitKeyPath(Path).join('\\')); }

bool keyExists(TConnection &c, const QString &FoldedPath)
{
  // The root has no row in keys.
  if (FoldedPath.isEmpty())
    return true;
  TQuery q(c, sKeyExists);
  q.BindText(1, FoldedPath);
  return q.Step();
}

// Keeps one write transaction open and rolls it back unless committed.
class TWriteTransaction
{
public:
  explicit TWriteTransaction(TConnection &Connection) : FConnection(Connection) { TQuery(FConnection, sBegin).Run(); }
  ~TWriteTransaction()
  {
    // Also reached when Commit() throws, since FDone is set after it. The exception is caught
    // because one leaving a destructor would end the program.
    if (!FDone) {
      try {
        TQuery(FConnection, sRollback).Run();
      } catch (const ERegistryException &) {}
    }
  }
  void Commit()
  {
    TQuery(FConnection, sCommit).Run();
    FDone = true;
  }

private:
  TConnection &FConnection;
  bool FDone = false;
};

// Stores the member that belongs to the type. ReadValue has the matching switch, and the two have
// to change together. The strings "a" and "b" are stored as one text with a NUL between them.
void bindValueData(TQuery &q, int Index, const TRegValue &Value)
{
  switch (Value.Type) {
  case REG_SZ:
  case REG_EXPAND_SZ: q.BindText(Index, Value.Text); break;
  case REG_MULTI_SZ: q.BindText(Index, Value.Strings.join(QChar(0))); break;
  case REG_DWORD: q.BindInt(Index, Value.Number); break;
  default: q.BindBlob(Index, Value.Bytes); break;
  }
}

} // namespace

QStringList SplitKeyPath(const QString &Key) { return Key.split('\\', Qt::SkipEmptyParts); }

// Asking this opens the connection, which may create the hive file.
bool Writable(const QString &File)
{
  TConnection *c = connectionFor(File);
  return c && !c->ReadOnly();
}

namespace {

// Remembers absent keys as well as present ones. The table is searched by the path as given, which
// saves the folding on a hit; two spellings of one key simply take two entries.
bool cachedKeyExists(TConnection &c, const QString &Path)
{
  const bool caching = c.Caching();
  if (caching) {
    const auto it = c.Keys().constFind(Path);
    if (it != c.Keys().constEnd())
      return it.value();
  }
  const bool exists = keyExists(c, foldedPath(Path));
  if (caching)
    c.Keys().insert(Path, exists);
  return exists;
}

} // namespace

bool KeyExists(const QString &File, const QString &Path)
{
  TConnection *c = connectionFor(File);
  return c && cachedKeyExists(*c, Path);
}

bool CreateKey(const QString &File, const QString &Path)
{
  TConnection *c = connectionFor(File);
  if (!c)
    return false;
  // An existing key counts as created, even in a read-only hive.
  if (cachedKeyExists(*c, Path))
    return true;
  const QStringList parts = SplitKeyPath(Path);
  if (c->ReadOnly())
    return false;
  TWriteTransaction transaction(*c);
  QString spelled;
  QString parent;
  // Inserts the missing levels from the top down. "Soft\foo" gives the rows SOFT with an empty
  // parent and SOFT\FOO with the parent SOFT, while the name column keeps "Soft" and "foo". Levels
  // that exist, or that another process added since the check above, are ignored by the insert.
  for (const QString &part : parts) {
    spelled = spelled.isEmpty() ? part : spelled + '\\' + part;
    const QString folded = fold(spelled);
    TQuery q(*c, sKeyInsert);
    q.BindText(1, folded);
    q.BindText(2, parent);
    q.BindText(3, part);
    q.Run();
    parent = folded;
  }
  transaction.Commit();
  c->Changed();
  return true;
}

bool DeleteKeyTree(const QString &File, const QString &Path)
{
  TConnection &c = writableConnection(File);
  const QString folded = foldedPath(Path);
  // The root itself cannot be deleted.
  if (folded.isEmpty())
    return false;
  TWriteTransaction transaction(c);
  // Asks the database inside the transaction instead of the remembered answers, so no other writer
  // can come between check and deletion. The early return rolls back.
  if (!keyExists(c, folded))
    return false;
  // "]" is the character after "\", so for SOFT\FOO the range takes in SOFT\FOO\BAR but not
  // SOFT\FOOBAR. Keys and values go in one transaction, so no values are left without their key.
  for (TStatement which : {sKeyDeleteTree, sValDeleteTree}) {
    TQuery q(c, which);
    q.BindText(1, folded);
    q.BindText(2, folded + '\\');
    q.BindText(3, folded + ']');
    q.Run();
  }
  transaction.Commit();
  c.Changed();
  return true;
}

QString StoredKeyPath(const QString &File, const QString &Path)
{
  TConnection *c = connectionFor(File);
  if (!c)
    return QString();
  QStringList spelled;
  QString prefix;
  // One query per level, because a row holds the spelling of its own level alone. A missing level
  // makes the whole answer empty, and so does the root.
  for (const QString &part : SplitKeyPath(Path)) {
    prefix = prefix.isEmpty() ? part : prefix + '\\' + part;
    TQuery q(*c, sKeyName);
    q.BindText(1, fold(prefix));
    if (!q.Step())
      return QString();
    spelled << q.Text(0);
  }
  return spelled.join('\\');
}

bool ReadValue(const QString &File, const QString &Path, const QString &Name, TRegValue &Value)
{
  TConnection *c = connectionFor(File);
  if (!c)
    return false;
  const bool caching = c->Caching();
  // The NUL keeps path and name apart: "A" with "BC" and "AB" with "C" give different entries.
  const QString cacheKey = caching ? Path + QChar(0) + Name : QString();
  if (caching) {
    const auto it = c->Values().constFind(cacheKey);
    if (it != c->Values().constEnd()) {
      // An entry without a value records that the value is missing. Value is left untouched
      // whenever the answer is false.
      if (it.value())
        Value = *it.value();
      return it.value().has_value();
    }
  }
  TQuery q(*c, sValRead);
  q.BindText(1, foldedPath(Path));
  q.BindText(2, fold(Name));
  if (!q.Step()) {
    if (caching)
      c->Values().insert(cacheKey, std::nullopt);
    return false;
  }
  Value = TRegValue();
  Value.Type = quint32(q.Int(0));
  switch (Value.Type) {
  case REG_SZ:
  case REG_EXPAND_SZ: Value.Text = q.Text(1); break;
  case REG_MULTI_SZ: {
    const QString joined = q.Text(1);
    // Splitting an empty text would give one empty string, so an empty list is restored by not
    // splitting.
    if (!joined.isEmpty())
      Value.Strings = joined.split(QChar(0));
    break;
  }
  case REG_DWORD: Value.Number = quint32(q.Int(1)); break;
  default: Value.Bytes = q.Blob(1); break;
  }
  if (caching)
    c->Values().insert(cacheKey, Value);
  return true;
}

bool WriteValue(const QString &File, const QString &Path, const QString &Name, const TRegValue &Value)
{
  TConnection &c = writableConnection(File);
  TQuery q(c, sValWrite);
  q.BindText(1, foldedPath(Path));
  q.BindText(2, fold(Name));
  q.BindText(3, Name);
  q.BindInt(4, Value.Type);
  bindValueData(q, 5, Value);
  q.Run();
  // No row changes when the key does not exist. The statement checks the key and writes in one
  // step, so the key cannot vanish in between. It commits by itself when Run() ends, before the
  // count is raised.
  const bool written = q.Changes() > 0;
  if (written)
    c.Changed();
  return written;
}

bool DeleteValue(const QString &File, const QString &Path, const QString &Name)
{
  TConnection &c = writableConnection(File);
  TQuery q(c, sValDelete);
  q.BindText(1, foldedPath(Path));
  q.BindText(2, fold(Name));
  q.Run();
  const bool deleted = q.Changes() > 0;
  // Deleting a missing value leaves the count alone, so other connections keep their answers.
  if (deleted)
    c.Changed();
  return deleted;
}

QStringList SubKeyNames(const QString &File, const QString &Path)
{
  QStringList names;
  TConnection *c = connectionFor(File);
  if (!c)
    return names;
  // Asked from the database on each call, without remembered answers. The siblings share their
  // parent's path, so ordering by full path orders them by folded name.
  TQuery q(*c, sSubKeys);
  q.BindText(1, foldedPath(Path));
  while (q.Step())
    names << q.Text(0);
  return names;
}

QStringList ValueNames(const QString &File, const QString &Path)
{
  QStringList names;
  TConnection *c = connectionFor(File);
  if (!c)
    return names;
  TQuery q(*c, sValueNames);
  q.BindText(1, foldedPath(Path));
  while (q.Step())
    names << q.Text(0);
  return names;
}

bool HasSubKeys(const QString &File, const QString &Path)
{
  TConnection *c = connectionFor(File);
  if (!c)
    return false;
  TQuery q(*c, sHasSubKeys);
  q.BindText(1, foldedPath(Path));
  return q.Step();
}

// Affects the calling thread alone and drops its remembered answers with the connections.
void CloseThreadConnections() { t_connections.Connections.clear(); }

} // namespace LumoraRegistry::Hive
