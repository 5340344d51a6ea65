#pragma once

// A thin ADO-like layer over Qt SQL.
//
// A connection is described by a small value (TAdoConnectionInfo) that can be handed between
// threads; a TAdoConnection made from it belongs to the thread that created it and opens its own
// Qt SQL connection, under a name of its own, on first use. Every outside value reaches SQL as a
// bound parameter; the only texts spliced into statements are identifiers that passed
// IsSafeIdentifier and were quoted by QuoteIdentifier.

#include <QDateTime>
#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class QThread;
struct sqlite3;
struct sqlite3_stmt;
class TSqliteLogFolder;

enum class TAdoEngine : quint8 {
  None = 0,
  SQLite,     // the file database (QSQLITE)
  MySQL,      // MySQL / MariaDB (QMYSQL)
  SqlServer,  // SQL Server through ODBC and FreeTDS (QODBC)
  PostgreSQL, // QPSQL, when the driver is installed
};

enum TIsolationLevel : quint8 { ilReadCommitted = 0, ilCursorStability = ilReadCommitted, ilSerializable = 1 };

struct TAdoConnectionInfo
{
  TAdoEngine Engine = TAdoEngine::None;
  QString FileName;     // SQLite: the database file
  QString HostName;     // servers; for MySQL a path beginning with "/" is the server's Unix socket
  int Port = 0;         // 0: the engine's default
  QString DatabaseName; // servers: the database (catalog)
  QString UserName;
  QString Password; // never logged; Describe() leaves it out
  QString OdbcDriver = QStringLiteral("FreeTDS");
  bool ReadOnly = false;        // SQLite: PRAGMA query_only; servers: a read-only transaction mode
  bool CreateIfMissing = false; // SQLite: create the file when it does not exist
  // SQLite: how long a statement waits for another program's lock before it is refused as busy.
  int BusyTimeoutMs = 5000;
  // SQLite: the pages this connection keeps in memory, in KiB. A collection of some 100,000 tracks
  // keeps its indexes in the default.
  int CacheKilobytes = 32768;
  int ConnectTimeoutSeconds = 30;

  // One line for the journal and for messages: every field except the password.
  QString Describe() const;
  bool operator==(const TAdoConnectionInfo &Other) const = default;
};

// One entry of a connection's error collection.
struct TAdoError
{
  int Number = 0;
  QString Source;
  QString Description;
  QString SqlState;
};

// What a failed statement means for the user: the kinds a message or a way out is made for.
enum class TAdoErrorKind : quint8 {
  Other = 0,
  ConnectionLost, // the server went away or cannot be reached
  Busy,           // the file database is locked by another program
  Damaged,        // the file database is damaged ("malformed", not a database)
  DiskFull,       // no room left for the write
  TextNotStored,  // the server's tables cannot hold the text (a character set narrower than the text)
};

class EAdoError : public std::runtime_error
{
public:
  // Message is what the user may read: it never holds the statement, which Statement keeps for
  // the journal.
  EAdoError(const QString &Message, QList<TAdoError> Errors = {}, TAdoErrorKind Kind = TAdoErrorKind::Other,
            QString Statement = {}, QString Database = {});
  QString Message() const { return FMessage; }
  const QList<TAdoError> &Errors() const { return FErrors; }
  TAdoErrorKind Kind() const { return FKind; }
  QString Statement() const { return FStatement; }
  // The file or the server (with its database) the statement ran on.
  QString Database() const { return FDatabase; }

private:
  QString FMessage;
  QList<TAdoError> FErrors;
  TAdoErrorKind FKind;
  QString FStatement;
  QString FDatabase;
};

// The kind of a failure by the engine's own error number (SQLite's result code, the MySQL client's
// or server's error number, SQL Server's SQLSTATE) and its text.
TAdoErrorKind ClassifyAdoError(TAdoEngine Engine, const QString &NativeCode, const QString &Text);

// What a connection tells the program about its server, from any thread: the server went away and
// could not be reached again (Lost, with the reason), or it answers again after that.
struct TAdoConnectionEvent
{
  bool Lost = false;
  QString Server; // "database "lumora" on server db.example.org"
  QString Reason;
};
// Installed once by the program (platform/PlatformSeams.h); called on the thread of the statement.
void InstallAdoConnectionObserver(std::function<void(const TAdoConnectionEvent &)> Observer);
// Whether Text holds the message of a lost server connection raised in the last seconds: the
// message boxes show one such message once for the several statements of one action.
bool HoldsRecentConnectionLostMessage(const QString &Text);
// How the user reads the database of a connection: the file, or the database and its server.
QString DescribeAdoDatabase(const TAdoConnectionInfo &Info);

// The values of one statement, made ready for the engine ahead of the statement and on any thread:
// for the file database each text is already encoded as SQLite stores it, so that the writer only
// hands the bytes over. Bound exactly as the same values given to Execute as a list.
// Called once at the start of a process, before its first connection (later it does nothing and
// says so): SQLite's small blocks are kept for reuse by the thread that freed them instead of
// going back to the C library each. Only the program itself calls it, never a plug-in, whose
// functions would go when it is unloaded.
bool AdoKeepSqliteBlocksForReuse();

class TAdoBoundValues
{
public:
  void Encode(TAdoEngine Engine, const QVariantList &Params);
  bool Holds(TAdoEngine Engine, const QVariantList &Params) const
  {
    return FEngine == Engine && FParams.constData() == Params.constData() && FParams.size() == Params.size();
  }
  const QVariantList &Params() const { return FParams; }

private:
  friend class TAdoConnection;
  enum TKind : quint8 { kNull, kInteger, kReal, kText, kText16, kBlob };
  // Sixteen bytes: a row of the adding job holds some eighty, and dozens of rows wait at once.
  struct TValue
  {
    union
    {
      qint64 Integer = 0; // kText, kBlob: where the bytes begin in FBytes; kText16: the index in FTexts16
      double Real;
    };
    quint32 Size = 0;
    TKind Kind = kNull;
  };
  TAdoEngine FEngine = TAdoEngine::None;
  QVariantList FParams;
  std::vector<TValue> FValues;
  QByteArray FBytes;
  QList<QString> FTexts16;
};

class TAdoConnection
{
public:
  explicit TAdoConnection(const TAdoConnectionInfo &Info, TIsolationLevel IsolationLevel = ilReadCommitted);
  ~TAdoConnection();
  TAdoConnection(const TAdoConnection &) = delete;
  TAdoConnection &operator=(const TAdoConnection &) = delete;

  const TAdoConnectionInfo &Info() const { return FInfo; }
  // Closes the connection first when it is open.
  void SetInfo(const TAdoConnectionInfo &Info);
  TAdoEngine Engine() const { return FInfo.Engine; }
  QString ConnectionName() const { return FName; }

  void Open(); // raises EAdoError
  void Close();
  bool Connected() const;
  // The Qt SQL connection, opened when needed.
  QSqlDatabase Database();

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return FInTransaction; }

  // Runs one statement that returns no records; returns the number of rows affected.
  int Execute(const QString &Sql, const QVariantList &Params = {});
  // The first column of the first row, or an invalid value when there is none.
  QVariant ExecuteScalar(const QString &Sql, const QVariantList &Params = {});
  // The key of the row that the last INSERT on this connection made.
  QVariant LastInsertId() const { return FLastInsertId; }
  // Runs an INSERT into Table and returns the new row's key (the engine's identity value).
  qint64 InsertAndGetKey(const QString &Sql, const QVariantList &Params, const QString &Table);
  // The same with the values made ready by Values.Encode for this connection's engine.
  qint64 InsertEncodedAndGetKey(const QString &Sql, const TAdoBoundValues &Values, const QString &Table);

  // User tables (no system tables), as the engine spells them.
  QStringList GetTableNames();
  // Column names of a table, in order; empty when the table does not exist.
  QStringList GetColumnNames(const QString &Table);
  bool TableExists(const QString &Table);
  bool ColumnExists(const QString &Table, const QString &Column);

  // The error collection of the last failure (empty after construction).
  const QList<TAdoError> &Errors() const { return FErrors; }

  // Internal use of the dataset and command classes.
  void CheckThread() const;
  [[noreturn]] void RaiseError(const QSqlError &Error, const QString &Context);
  // The character set of the column that a refusal of text names, asked of the server; empty
  // where the refusal names none or the server does not say.
  QString RefusingCharacterSet(const QString &Reason) const;
  // A server statement failed with Error: when it lost the connection outside a transaction, the
  // connection is made again (true: run the statement once more). A server that cannot be
  // reached raises EAdoError (ConnectionLost) naming the server and the reason.
  bool RecoverLostConnection(const EAdoError &Error);
  QVariant BindValue(const QVariant &Value) const { return BindValue(FInfo.Engine, Value); }
  static QVariant BindValue(TAdoEngine Engine, const QVariant &Value);
  // Counts the opens; a statement prepared under an earlier one is void.
  quint64 OpenGeneration() const { return FOpenGeneration; }
  // A statement prepared for Sql. Statements that return no records are kept, one per text, so
  // that one run again is not compiled again: whoever takes one hands it back with
  // ReturnStatement when done (a statement taken twice at once is prepared twice). Queries that
  // return records are prepared afresh (Cached false): Qt's drivers keep the shape of the first
  // result, which a changed table would no longer match. Raises EAdoError when it cannot be prepared.
  std::unique_ptr<QSqlQuery> TakeStatement(const QString &Sql, bool Cached = true);
  void ReturnStatement(const QString &Sql, std::unique_ptr<QSqlQuery> Query);
  void SetLastInsertId(const QVariant &Id) { FLastInsertId = Id; }
  // The file database reads the rows of datasets through SQLite itself, as Execute does. A query is
  // prepared once per text and kept; each is taken by one dataset at a time (a text open twice at
  // once is prepared twice), bound and stepped to its first row (Result: SQLITE_ROW or SQLITE_DONE).
  // Raises EAdoError. Generation tells statements of an earlier open apart.
  sqlite3_stmt *TakeSqliteQuery(const QString &Sql, const QVariantList &Params, int &Result);
  int StepSqliteQuery(sqlite3_stmt *Statement, quint64 Generation);
  void ReturnSqliteQuery(const QString &Sql, sqlite3_stmt *Statement, quint64 Generation);
  quint64 SqliteGeneration() const { return FSqliteGeneration; }
  // A column of the current row as Qt's driver gives it.
  static QVariant SqliteColumn(sqlite3_stmt *Statement, int Column);

  // The file database, for a long run of writes: once the log holds Pages pages it is folded back
  // into the database file by a thread with a connection of its own, so that the writer does not
  // wait for the copy and the syncs of each checkpoint. A commit still waits for its pages to reach
  // the log, as before. Until the connection closes; false (and the usual checkpoints) where the
  // file keeps no log or the second connection cannot be opened.
  bool FoldLogInBackground(int Pages);

private:
  void OpenSqlite(QSqlDatabase &Db);
  void OpenMySql(QSqlDatabase &Db);
  void OpenOdbc(QSqlDatabase &Db);
  void AfterOpen(QSqlDatabase &Db);
  void ClearStatements();
  // Runs Work; a lost server connection is made again once and Work runs once more.
  template <typename TWork> auto WithReconnect(TWork &&Work) -> decltype(Work());
  void ReportConnectionBack();
  // The file database runs the statements of Execute and ExecuteScalar through SQLite itself:
  // Qt's binding costs more than SQLite's work for a row of many columns.
  sqlite3_stmt *SqliteStatement(const QString &Sql);
  void ForgetLastSqliteStatement()
  {
    for (TRecentStatement &recent : FSqliteRecent)
      recent = TRecentStatement();
  }
  void RememberSqliteStatement(const QString &Sql, sqlite3_stmt *Statement)
  {
    // A literal text shares nothing with its copies, so it is never known again from here: it
    // would only push out a text that is.
    if (!Sql.isSharedWith(Sql))
      return;
    FSqliteRecent[FSqliteRecentNext] = {Sql, Statement};
    FSqliteRecentNext = (FSqliteRecentNext + 1) % kRecentStatements;
  }
  sqlite3 *SqliteHandle();
  sqlite3_stmt *PrepareSqlite(const QString &Sql);
  // Once: the statement is stepped once and then given to FinishSqliteStep, before anything else is
  // bound on this connection; its texts are bound from FSqliteTexts without a copy.
  void BindSqlite(sqlite3_stmt *Statement, const QString &Sql, const QVariantList &Params, bool Once = false);
  void BindSqlite(sqlite3_stmt *Statement, const QString &Sql, const TAdoBoundValues &Values);
  // Prepared (or cached), bound and stepped once; Result is SQLITE_ROW or SQLITE_DONE. The caller
  // reads what it needs and hands it to FinishSqliteStep.
  sqlite3_stmt *StepSqlite(const QString &Sql, const QVariantList &Params, int &Result);
  // Resets a statement and lets go of its values.
  static void FinishSqliteStep(sqlite3_stmt *Statement);
  [[noreturn]] void RaiseSqliteError(int Code, const QString &Context, sqlite3_stmt *Statement = nullptr);

  TAdoConnectionInfo FInfo;
  TIsolationLevel FIsolationLevel;
  QString FName;
  QThread *FOwner;
  bool FInTransaction = false;
  bool FReconnecting = false;
  quint64 FOpenGeneration = 0;
  QVariant FLastInsertId;
  QList<TAdoError> FErrors;
  sqlite3 *FSqlite = nullptr;
  quint64 FSqliteGeneration = 0;
  // The statements SqliteStatement gave last, in the kept ones, with their texts, held so that
  // their characters stay. A writer's row is a few statements in turn (the track, its artists,
  // its comments).
  struct TRecentStatement
  {
    QString Sql;
    sqlite3_stmt *Statement = nullptr;
  };
  static constexpr int kRecentStatements = 4;
  TRecentStatement FSqliteRecent[kRecentStatements];
  int FSqliteRecentNext = 0;
  sqlite3_stmt *FSqliteOneOff = nullptr;
  QByteArray FSqliteTexts; // the texts of the statement StepSqlite stepped last, until it is finished
  std::unique_ptr<TSqliteLogFolder> FLogFolder; // before the handle it watches goes
  // The kept statements. Their containers are declared with the code that uses them: most of the
  // program reads this header, and their templates cost each reader more than the class does (as
  // std::unique_ptr would: QScopedPointer costs a tenth of it).
  struct TStatementCache;
  const QScopedPointer<TStatementCache> FCache;
};

// Rolls back unless committed.
class TAdoTransaction
{
public:
  explicit TAdoTransaction(TAdoConnection &Connection);
  ~TAdoTransaction();
  void Commit();

private:
  TAdoConnection &FConnection;
  bool FActive;
};

// Qt SQL driver name of an engine ("QSQLITE", ...).
QString AdoDriverName(TAdoEngine Engine);
bool AdoDriverAvailable(TAdoEngine Engine);

// Identifiers that may be spliced into a statement: letters, digits and "_", at most 64.
bool IsSafeIdentifier(const QString &Name);
// The identifier quoted by the engine's rule; raises EAdoError for an unsafe name.
QString QuoteIdentifier(TAdoEngine Engine, const QString &Name);

// An ODBC connection-string value in braces, "}" doubled.
QString OdbcQuote(const QString &Value);
// The ODBC connection text of a SQL Server connection (password included: never log it).
QString BuildOdbcConnectionText(const TAdoConnectionInfo &Info);

// Date-times as day numbers: days since 30 December 1899, the time of day as the fraction
// (local time), as the file database stores them.
double DateTimeToDayNumber(const QDateTime &Value);
QDateTime DayNumberToDateTime(double Value);
// A stored date-time value of any engine (a day number, a date-time or its text) as QDateTime.
QDateTime AdoValueToDateTime(const QVariant &Value);
