/*
 * Opens the system database, a SQLite file apart from the music collection, and keeps in it the
 * value lists of the tag fields, the picture-exclusion words, the external applications and the
 * known databases. The constructor finds the file, opens it, offers to replace it if it is
 * damaged, and then runs the upgrade; the other methods work on that one connection. A new file is
 * built as the oldest version and goes through the same upgrade steps. Passwords of known
 * databases go to the keyring if there is one, otherwise scrambled into the row.
 */
#include "database/system/StandardDatabaseDataModuleUnit.h"

#include "core/text/FormatUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/PasswordVaultUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/DamagedFiles.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"

#include <QDir>
#include <QFileInfo>
#include <QVersionNumber>

namespace {

const QString kFileName = QStringLiteral("systemdb2007.dat");
// Copied to the newer name when that file does not exist yet, so an older installation keeps its
// lists.
const QString kOlderFileName = QStringLiteral("lumora.dat");
// The external applications of the menus.
const char kCreateAppLinks[] = "CREATE TABLE IF NOT EXISTS tblAppLinks (app_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "appname TEXT, apppath TEXT, appparams TEXT, isdefault INTEGER DEFAULT 0)";
// A password kept in the keyring is stored in the row as this prefix and the keyring entry's name
// (a text); a scrambled one is stored as bytes.
const QString kKeyringPrefix = QStringLiteral("keyring:");

// The default words the upgrade to 2.8 puts into tblDBPicsExclude. None may contain a semicolon,
// which separates the words in the stored text.
const QStringList &excludeWords()
{
  static const QStringList words = {
      "- back",   "- back_cover", "- backcover", "- backside",   "- baksida",  "- inlay",     "- insida",  "- inside",
      "(back)",   "(back_cover)", "(backcover)", "(backside)",   "(baksida)",  "(inlay)",     "(insida)",  "(inside)",
      "_back",    "_back_cover",  "_backcover",  "_backside",    "_baksida",   "_inlay",      "_insida",   "_inside",
      "-back",    "-back-",       "-back_cover", "-back_cover-", "-backcover", "-backcover-", "-backside", "-backside-",
      "-baksida", "-baksida-",    "-inlay",      "-inlay-",      "-insida",    "-insida-",    "-inside",   "-inside-"};
  return words;
}

// Puts a semicolon after each word, the last one too: "a" and "b" give "a;b;".
// GetPictureExcludeWords skips the empty part this leaves at the end. A word that holds a
// semicolon itself comes back as two.
QString joinWords(const QStringList &Words)
{
  QString text;
  for (const QString &word : Words)
    text += word + ';';
  return text;
}

// The stored code of a program database type: NULL for the file database, 1 for SQL Server.
QVariant storedType(int DatabaseType)
{
  // These codes stand in the users' files, so a code once given has to keep its meaning, whatever
  // the program's own constants are. GetKnownDatabasePassword turns the code back.
  switch (DatabaseType) {
  case dtFile: return QVariant();
  case dtSQLServer: return 1;
  case dtMySQL: return 3;
  case dtPostgreSQL: return 4;
  default: throw EAdoError(QStringLiteral("Unknown database type %1.").arg(DatabaseType));
  }
}

bool hasPort(int DatabaseType) { return DatabaseType == dtMySQL || DatabaseType == dtPostgreSQL; }

// The condition that finds one database's row, with its parameters after Params.
QString rowCondition(int DatabaseType, const QString &Path, const QString &FileName, int Port, QVariantList &Params)
{
  // Each value is appended in the order of its question mark. A caller whose statement has
  // placeholders ahead of the condition therefore puts those values in front, as the two UPDATE
  // statements do with the time.
  Params << Path << FileName;
  QString sql = QStringLiteral("database_path = ? AND database_filename = ?");
  if (hasPort(DatabaseType)) {
    sql += QStringLiteral(" AND database_port = ?");
    Params << Port;
  }
  // A file database has NULL as its type, and in SQL "= NULL" is never true, so it needs a
  // condition without a parameter.
  if (DatabaseType == dtFile)
    return sql + QStringLiteral(" AND database_type IS NULL");
  Params << storedType(DatabaseType);
  return sql + QStringLiteral(" AND database_type = ?");
}

// "/music//" becomes "/music", while the root "/" keeps its slash. Paths are compared as text in
// the table, so both spellings must end up the same.
QString withoutTrailingSlash(const QString &Folder)
{
  QString folder = Folder;
  while (folder.size() > 1 && folder.endsWith('/'))
    folder.chop(1);
  return folder;
}

// "/home/music/my.dat" gives "/home/music" and "my.dat"; a bare file name gives "." as its folder.
void splitFileName(const QString &Name, QString &Folder, QString &File)
{
  const QFileInfo info(Name);
  Folder = withoutTrailingSlash(info.path());
  File = info.fileName();
}

// The type here is the program's constant, not the stored code. Saving a password and moving it to
// the keyring later both build the name here, so they arrive at the same entry.
QString keyringName(int DatabaseType, const QString &Server, const QString &Name, int Port)
{
  return QStringLiteral("Known database %1 %2/%3:%4").arg(DatabaseType).arg(Server, Name).arg(Port);
}

// The spelling of a value-list table from the fixed list, or an empty text for any other name.
QString valueListTable(const QString &Table)
{
  // A table name cannot be bound as a parameter and is put into the SQL text. Returning the list's
  // own spelling, never the caller's text, keeps anything but a known table out of the statements.
  for (const QString &table : TStandardDatabaseDataModule::ValueListTables())
    if (table.compare(Table, Qt::CaseInsensitive) == 0)
      return table;
  return QString();
}

// Opens no transaction of its own; the caller holds one if the statements belong together.
void execAll(TAdoConnection &Connection, const QStringList &Statements)
{
  for (const QString &sql : Statements)
    Connection.Execute(sql);
}

// Not owned, and null until SetStandardDataModule is called.
TStandardDatabaseDataModule *g_standardDataModule = nullptr;

} // namespace

// ============================================================================ the module

TStandardDatabaseDataModule *GetStandardDataModule() { return g_standardDataModule; }
// Neither the constructor nor the destructor touches this pointer, so the owner of the module sets
// it and clears it again.
void SetStandardDataModule(TStandardDatabaseDataModule *Module) { g_standardDataModule = Module; }

// Finishes even if the database could not be opened; Connected tells whether it was. The order is
// fixed: the older file has to be copied before the opening, and the upgrade needs an open
// connection.
TStandardDatabaseDataModule::TStandardDatabaseDataModule(TSystemDatabaseOptions Options) : FOptions(std::move(Options))
{
  LogMessage(QStringLiteral("STDB - Entered."), llBegin);
  LogMessage(QStringLiteral("STDB - After inherited constructor."), llInfo, true);
  LogMessage(QStringLiteral("Owner set."), llInfo, true);
  splash(1);
  FFileName = FileNameIn(FOptions.DataFolder);
  LogMessage(QStringLiteral("STDB Connect to: ") + FFileName, llInfo, true);
  splash(2);
  if (!QFileInfo::exists(FFileName))
    LumoraFileOps::CopyNoReplace(QFileInfo(FFileName).path() + '/' + kOlderFileName, FFileName);
  open();
  splash(3);
  TUpgradeStandardDataModule::UpgradeSystemDatabase(*this);
  LogMessage(QStringLiteral("Exit point"), llInfo, true);
  LogMessage(QStringLiteral("STDB"), llEnd);
}

// The connection is missing only if construction got no further than the file name.
TStandardDatabaseDataModule::~TStandardDatabaseDataModule()
{
  if (FConnection)
    FConnection->Close();
}

// "/data" and "/data/" both give "/data/systemdb2007.dat"; an empty folder gives the bare file
// name.
QString TStandardDatabaseDataModule::FileNameIn(const QString &DataFolder)
{
  return DataFolder + (DataFolder.endsWith('/') || DataFolder.isEmpty() ? QString() : QStringLiteral("/")) + kFileName;
}

// Tries twice, then looks at the file itself. A damaged one can be replaced with the user's
// consent and is opened a third time; any other failure ends in a message, with the connection
// object there but closed.
void TStandardDatabaseDataModule::open()
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = FFileName;
  FConnection = std::make_unique<TAdoConnection>(info);
  LogMessage(QStringLiteral("Connect to DB"));
  // There are no libraries to register again here; the second attempt only outlasts a lock.
  QString error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (tryOpen(error)) {
      LogMessage(QStringLiteral("Connected to DB"), llInfo, true);
      return;
    }
    if (attempt == 0)
      LogMessage(QStringLiteral("Error connecting, run register DLLs"));
  }
  const LumoraDamagedFiles::TFileCheck check = LumoraDamagedFiles::CheckDatabaseFile(FFileName);
  // The conditions run from left to right: the user is asked only about a file found damaged, and
  // the last attempt is made only after a new file stands in its place.
  if (check.State == LumoraDamagedFiles::TFileState::Damaged && replaceDamagedFile(check) && tryOpen(error))
    return;
  QString problem = LumoraDamagedFiles::DescribeProblem(QStringLiteral("system database"), FFileName, check);
  if (problem.isEmpty())
    problem = QStringLiteral("The system database \"%1\" cannot be opened.").arg(FFileName);
  // The message text has two places to fill; the first stays empty and the second takes the
  // problem with its details.
  MessageDlg(Format(misc(264), {QString(), problem + QStringLiteral("\r\nDetails: ") + error + QStringLiteral("\r\n") +
                                               QStringLiteral("(System Database)")}),
             mtError, mbOK);
  LogMessage(QStringLiteral("Connected to DB failed"), llError);
}

// Closes the connection on failure, so the next attempt starts from a closed one. Error is written
// only then.
bool TStandardDatabaseDataModule::tryOpen(QString &Error)
{
  try {
    FConnection->Open();
    // The driver opens lazily: a file that is no database fails only at its first statement, and
    // one cut short only where its pages are read.
    const QString answer = FConnection->ExecuteScalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
    // The check answers "ok" or names the first problem it finds, and that answer becomes the
    // error text shown to the user.
    if (answer != QLatin1String("ok"))
      throw EAdoError(answer);
    return true;
  } catch (const EAdoError &e) {
    FConnection->Close();
    Error = e.Message();
    return false;
  }
}

// True means that the user agreed, the damaged file was moved aside and a new one was built at its
// path. The caller still has to open it.
bool TStandardDatabaseDataModule::replaceDamagedFile(const LumoraDamagedFiles::TFileCheck &Check)
{
  const QString aside = LumoraDamagedFiles::AsideName(FFileName);
  const QString question =
      LumoraDamagedFiles::DescribeProblem(QStringLiteral("system database"), FFileName, Check) +
      QStringLiteral(
          "\r\nIt holds the lists of values offered in the tag fields and the list of known music "
          "databases; your music database is not in it.\r\n\r\nLumora 2007 can keep the damaged file as "
          "\"%1\" and start with a new system database, whose lists begin again from the defaults. "
          "Choose No to end Lumora 2007 and leave the file as it is.\r\n\r\nStart with a new system database?")
          .arg(aside) +
      LumoraDamagedFiles::DetailsText(Check);
  if (MessageDlg(question, mtConfirmation, mbYes | mbNo, mrYes) != mrYes)
    return false;
  // The file has to be out of the way first, because CreateSystemDatabase refuses a path that
  // exists. The name returned here is the one that is logged as kept.
  const QString kept = LumoraDamagedFiles::SetAside(FFileName);
  if (kept.isEmpty()) {
    LogMessage(QStringLiteral("The damaged system database could not be moved aside: ") + FFileName, llError);
    return false;
  }
  // If building fails, the damaged file still exists under its new name, and the caller goes on to
  // its error message.
  try {
    CreateSystemDatabase(FFileName);
  } catch (const EAdoError &e) {
    LogMessage(QStringLiteral("A new system database could not be made: ") + e.Message(), llError);
    return false;
  }
  LogMessage(
      QStringLiteral("The system database was damaged (%1): kept as %2; a new one was made").arg(Check.Detail, kept),
      llWarning);
  return true;
}

bool TStandardDatabaseDataModule::Connected() const { return FConnection && FConnection->Connected(); }

// A text from the hook is used unless it is empty or "<not found>". The only text built in is 264,
// the one open needs when it has to report a failure; like the hook's text it is filled by Format.
QString TStandardDatabaseDataModule::misc(int Index) const
{
  if (FOptions.Hooks.MiscString) {
    const QString text = FOptions.Hooks.MiscString(Index);
    if (!text.isEmpty() && text != QLatin1String("<not found>"))
      return text;
  }
  return Index == 264 ? QStringLiteral("The database could not be opened.%s\r\n%s") : QStringLiteral("<not found>");
}

// The startup texts count from 1 and the array from 0: index 2 gives "Connecting to the system
// database...". An index outside 1 to 3 gives "<not found>".
QString TStandardDatabaseDataModule::startupText(int Index) const
{
  if (FOptions.Hooks.StartupString) {
    const QString text = FOptions.Hooks.StartupString(Index);
    if (!text.isEmpty() && text != QLatin1String("<not found>"))
      return text;
  }
  static const char *const texts[] = {"Opening the system database...", "Connecting to the system database...",
                                      "Updating the system database..."};
  return Index >= 1 && Index <= 3 ? QString::fromLatin1(texts[Index - 1]) : QStringLiteral("<not found>");
}

// Does nothing when no hook is set.
void TStandardDatabaseDataModule::splash(int StartupIndex) const
{
  if (FOptions.Hooks.SetSplashStatus)
    FOptions.Hooks.SetSplashStatus(startupText(StartupIndex));
}

// Works on a connection of its own, needs no module and throws EAdoError if the path is taken. The
// finished file is closed on return, so that the caller can move or open it.
void TStandardDatabaseDataModule::CreateSystemDatabase(const QString &FileName)
{
  // exists follows a link and answers false when its target is missing, so a link is tested for
  // separately; otherwise the database would be created wherever it points.
  if (QFileInfo::exists(FileName) || QFileInfo(FileName).isSymLink())
    throw EAdoError(QStringLiteral("The file %1 exists already.").arg(FileName));
  LumoraFileOps::MakePrivatePath(QFileInfo(FileName).path());
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = FileName;
  info.CreateIfMissing = true;
  TAdoConnection connection(info);
  connection.Open();
  {
    // The tables of the oldest version; the upgrade adds the rest, so a new file and an old one
    // end up alike.
    TAdoTransaction transaction(connection);
    // Version 2.0 is no version a later step starts from, so the first upgrade step takes this
    // file. That step also drops tblReplaceWords again.
    QStringList statements = {
        QStringLiteral("CREATE TABLE tblVersion (version TEXT)"),
        QStringLiteral("INSERT INTO tblVersion (version) VALUES ('2.0')"),
        QStringLiteral("CREATE TABLE tblDBPicsExclude (ExcludeString TEXT)"),
        QStringLiteral("CREATE TABLE tblDatabases (database_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "database_path TEXT, database_filename TEXT, database_is_active INTEGER DEFAULT 0, "
                       "database_last_time REAL)"),
        QStringLiteral("CREATE TABLE tblReplaceWords (Content TEXT COLLATE NOCASE NOT NULL PRIMARY KEY)")};
    // These three tables are made by upgrade steps with lengths of their own. Created here, they
    // would keep 255, because the steps leave an existing table alone.
    const QStringList upgraded = {"tblAlbumArtist", "tblArtistFunctions", "tblArtistCommands"};
    for (const QString &table : ValueListTables())
      if (!upgraded.contains(table))
        statements
            << QStringLiteral("CREATE TABLE %1 (content VARCHAR(255) COLLATE NOCASE NOT NULL PRIMARY KEY)").arg(table);
    execAll(connection, statements);
    // Committed before the upgrade, whose steps each open a transaction of their own.
    transaction.Commit();
  }
  TUpgradeStandardDataModule(connection).RunSteps();
  connection.Execute(QLatin1String(kCreateAppLinks));
  connection.Close();
}

// ---- value lists

const QStringList &TStandardDatabaseDataModule::ValueListTables()
{
  // The included table is expanded with the macro defined just above, which turns each of its
  // entries into one table name. A name added there gets its table in new databases through
  // CreateSystemDatabase; existing ones need an upgrade step that creates it.
  static const QStringList tables = {
#define LUMORA_TRACK_VALUE_LIST(Id, Single, Plural, Table, Sync, Shown, Place) QStringLiteral(Table),
#include "core/TrackFieldTable.def"
  };
  return tables;
}

// Compares without regard to case and returns an empty text for a column that has no value list.
QString TStandardDatabaseDataModule::TableOfField(const QString &ColumnId)
{
  static const std::pair<const char *, const char *> fields[] = {
#define LUMORA_TRACK_VALUE_LIST(Id, Single, Plural, Table, Sync, Shown, Place) {Id, Table},
#include "core/TrackFieldTable.def"
  };
  for (const auto &[field, table] : fields)
    if (ColumnId.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(table);
  return QString();
}

// The content column is a key that ignores case, so "rock" is refused while "Rock" is in the list,
// and the first spelling stays.
void TStandardDatabaseDataModule::AddValue(const QString &Table, const QString &Value)
{
  const QString table = valueListTable(Table);
  // An unknown table is passed over here, while GetValues and ReplaceValues throw. The empty
  // answer of TableOfField can thus be handed straight in.
  if (table.isEmpty())
    return;
  try {
    FConnection->Execute(QStringLiteral("INSERT INTO %1 (content) VALUES (?)").arg(table), {Value});
  } catch (const EAdoError &) {
    // The value is there already.
  }
}

// The list is emptied before the name is checked, so it is empty after an exception too. The
// values come sorted without regard to case, as the column's collation says.
void TStandardDatabaseDataModule::GetValues(const QString &Table, QStringList &List)
{
  List.clear();
  const QString table = valueListTable(Table);
  if (table.isEmpty())
    throw EAdoError(QStringLiteral("%1 is no value list.").arg(Table));
  TAdoDataSet rows(*FConnection);
  rows.Open(QStringLiteral("SELECT content FROM %1 ORDER BY content").arg(table));
  for (; !rows.Eof(); rows.Next())
    List << rows.Field(0).toString();
}

// The old list goes and the new one comes in one transaction. Values must differ by more than
// case: "Rock" and "rock" together break the key, and the exception leaves before the commit.
void TStandardDatabaseDataModule::ReplaceValues(const QString &Table, const QStringList &Values)
{
  const QString table = valueListTable(Table);
  if (table.isEmpty())
    throw EAdoError(QStringLiteral("%1 is no value list.").arg(Table));
  TAdoTransaction transaction(*FConnection);
  FConnection->Execute(QStringLiteral("DELETE FROM %1").arg(table));
  for (const QString &value : Values)
    FConnection->Execute(QStringLiteral("INSERT INTO %1 (content) VALUES (?)").arg(table), {value});
  transaction.Commit();
}

QString TStandardDatabaseDataModule::GetGenresText()
{
  QStringList genres;
  GetGenres(genres);
  QString text;
  for (const QString &genre : genres)
    text += genre + QStringLiteral("\r\n");
  // Removes the line break after the last genre, so "Pop" and "Rock" give two lines and no empty
  // third. Spaces at the end of the last genre go as well.
  while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
    text.chop(1);
  return text;
}

// ---- picture-exclusion words

void TStandardDatabaseDataModule::GetPictureExcludeWords(QStringList &Words)
{
  Words.clear();
  // All words stand in one row as a text parted by semicolons; without a row the text is empty and
  // so is the list.
  const QString text =
      FConnection->ExecuteScalar(QStringLiteral("SELECT ExcludeString FROM tblDBPicsExclude")).toString();
  Words = text.split(';', Qt::SkipEmptyParts);
}

// One word on each line, for showing the words as a text.
QString TStandardDatabaseDataModule::GetPictureExcludeWordsText()
{
  QStringList words;
  GetPictureExcludeWords(words);
  return words.join(QStringLiteral("\r\n"));
}

// Replaces the single row, so that reading the first row, as GetPictureExcludeWords does, gives
// the whole list.
void TStandardDatabaseDataModule::SetPictureExcludeWords(const QStringList &Words)
{
  TAdoTransaction transaction(*FConnection);
  FConnection->Execute(QStringLiteral("DELETE FROM tblDBPicsExclude"));
  FConnection->Execute(QStringLiteral("INSERT INTO tblDBPicsExclude (ExcludeString) VALUES (?)"), {joinWords(Words)});
  transaction.Commit();
}

// ---- the programs files are opened with

QList<TStandardDatabaseDataModule::TAppLink> TStandardDatabaseDataModule::GetAppLinks()
{
  TAdoDataSet data(Connection());
  data.Open(QStringLiteral("SELECT appname, apppath, appparams, app_id, isdefault FROM tblAppLinks"));
  QList<TAppLink> links;
  for (; !data.Eof(); data.Next())
    links.append({data.AsInteger(QStringLiteral("app_id")), data.AsString(QStringLiteral("appname")),
                  data.AsString(QStringLiteral("apppath")), data.AsString(QStringLiteral("appparams")),
                  data.AsInteger(QStringLiteral("isdefault")) == 1});
  return links;
}

bool TStandardDatabaseDataModule::GetDefaultAppLink(QString &Path, QString &Parameters)
{
  TAdoDataSet data(Connection());
  data.Open(QStringLiteral("SELECT apppath, appparams FROM tblAppLinks WHERE isdefault=1"));
  // Path and Parameters are left untouched when no entry is the default. Should several be marked,
  // the first row the query gives is taken.
  if (data.Eof())
    return false;
  Path = data.FieldByName(QStringLiteral("apppath")).toString();
  Parameters = data.FieldByName(QStringLiteral("appparams")).toString();
  return true;
}

// Deleting and inserting are committed together. The Id of each link is ignored: the new rows are
// numbered afresh, so a list read earlier no longer matches by id.
void TStandardDatabaseDataModule::ReplaceAppLinks(const QList<TAppLink> &Links)
{
  TAdoConnection &connection = Connection();
  TAdoTransaction transaction(connection);
  connection.Execute(QStringLiteral("DELETE FROM tblAppLinks"));
  for (const TAppLink &link : Links)
    connection.Execute(
        QStringLiteral("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, ?)"),
        {link.Name, link.Path, link.Parameters, link.IsDefault ? 1 : 0});
  transaction.Commit();
}

// ---- known databases

QVariant TStandardDatabaseDataModule::storePassword(const QString &KeyName, const QString &Password)
{
  // The form of the result tells the reader how the password is kept: NULL for none, a text with
  // the prefix for a keyring entry, bytes for a scrambled one. GetKnownDatabasePassword relies on
  // this difference.
  if (Password.isEmpty())
    return QVariant();
  if (const std::shared_ptr<TPasswordVault> vault = GetPasswordVault())
    if (vault->Write(KeyName, Password) == TPasswordVault::TResult::Ok)
      return kKeyringPrefix + KeyName;
  // Reached when there is no keyring or it did not take the password. The same function with the
  // same key turns the bytes back, so a changed PasswordKey makes stored passwords unreadable.
  return TVXAClassHelper::ScramblePassword(Password.toUtf8(), FOptions.PasswordKey);
}

// Makes the given database the one active entry and adds it if it is new. For a file database Name
// is the full file name; for a server it is the database's name and Server fills the path column.
void TStandardDatabaseDataModule::RegisterActiveDatabase(const QString &Name, int DatabaseType, const QString &Server,
                                                         const QString &User, const QString &Password, int Port)
{
  QString path;
  QString file;
  if (DatabaseType == dtFile)
    splitFileName(Name, path, file);
  else {
    path = Server;
    file = Name;
  }
  // An unknown type throws here, before any row has been changed.
  const QVariant type = storedType(DatabaseType);
  // Types without a port count as 0, in the keyring name too. This matches the reading side, where
  // the NULL in the row also turns into 0.
  const int port = hasPort(DatabaseType) ? Port : 0;
  const double now = DateTimeToDayNumber(QDateTime::currentDateTime());

  TAdoTransaction transaction(*FConnection);
  // The mark is taken from all rows first, so that exactly the one set below remains.
  FConnection->Execute(QStringLiteral("UPDATE tblDatabases SET database_is_active = 0"));
  QVariantList params;
  const QString condition = rowCondition(DatabaseType, path, file, port, params);
  const bool exists =
      FConnection->ExecuteScalar(QStringLiteral("SELECT database_id FROM tblDatabases WHERE ") + condition, params)
          .isValid();
  if (exists) {
    // The time belongs to the first question mark, ahead of those of the condition. A known entry
    // gets just the new time and the mark; the user and password passed in are stored only with a
    // new row.
    params.prepend(now);
    FConnection->Execute(
        QStringLiteral("UPDATE tblDatabases SET database_last_time = ?, database_is_active = 1 WHERE ") + condition,
        params);
  } else if (DatabaseType == dtFile) {
    FConnection->Execute(
        QStringLiteral("INSERT INTO tblDatabases (database_path, database_filename, database_is_active, "
                       "database_last_time, database_type) VALUES (?, ?, 1, ?, NULL)"),
        {path, file, now});
  } else {
    // The keyring is not part of the transaction: an entry written here stays even if the insert
    // below fails.
    const QVariant password = storePassword(keyringName(DatabaseType, path, file, port), Password);
    FConnection->Execute(
        QStringLiteral("INSERT INTO tblDatabases (database_path, database_filename, database_is_active, "
                       "database_last_time, database_type, database_user, database_password, "
                       "database_port) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
        {path, file, now, type, User, password, hasPort(DatabaseType) ? QVariant(port) : QVariant()});
  }
  transaction.Commit();
}

// Brings the time and mark of the current database's row up to date. It adds no row and clears no
// other mark, and an error, such as an unknown type, is dropped because the caller gets no answer
// about it.
void TStandardDatabaseDataModule::MarkCurrentDatabaseActive(IDatabaseSettings &Settings)
{
  try {
    const int type = Settings.GetDatabaseType();
    const QString file = QFileInfo(Settings.GetDatabaseName()).fileName();
    // A file's folder is taken without its trailing slash, the way RegisterActiveDatabase stored
    // it; otherwise the text comparison would find no row.
    const QString path = type == dtFile ? withoutTrailingSlash(QFileInfo(Settings.GetRecentDatabase()).path())
                                        : Settings.GetDatabaseServerName();
    // The list starts with the time because rowCondition appends its own values after it.
    QVariantList params = {DateTimeToDayNumber(QDateTime::currentDateTime())};
    const QString condition = rowCondition(type, path, file, Settings.GetDatabasePort(), params);
    FConnection->Execute(
        QStringLiteral("UPDATE tblDatabases SET database_last_time = ?, database_is_active = 1 WHERE ") + condition,
        params);
  } catch (const std::exception &) {}
}

void TStandardDatabaseDataModule::UnregisterDatabase(const QString &First, const QString &Second, int DatabaseType)
{
  // The file database: First is the file name and Second the folder; servers: the server, then the
  // database name.
  const QString path = DatabaseType == dtFile ? Second : First;
  const QString file = DatabaseType == dtFile ? First : Second;
  // The port takes no part in this condition, so entries for the same server and name on different
  // ports are removed together. That is why several keyring names may be collected.
  QVariantList params = {path, file};
  QString condition = QStringLiteral("database_path = ? AND database_filename = ?");
  if (DatabaseType == dtFile)
    condition += QStringLiteral(" AND database_type IS NULL");
  else {
    condition += QStringLiteral(" AND database_type = ?");
    params << storedType(DatabaseType);
  }
  TAdoDataSet rows(*FConnection);
  // The keyring names stand only in these rows, so they have to be read before the rows are
  // deleted.
  rows.Open(QStringLiteral("SELECT database_password FROM tblDatabases WHERE ") + condition, params);
  QStringList keys;
  for (; !rows.Eof(); rows.Next())
    if (const QVariant stored = rows.Field(0);
        stored.typeId() == QMetaType::QString && stored.toString().startsWith(kKeyringPrefix))
      keys << stored.toString().mid(kKeyringPrefix.size());
  // Closed before the delete, which changes the table this data set reads.
  rows.Close();
  FConnection->Execute(QStringLiteral("DELETE FROM tblDatabases WHERE ") + condition, params);
  // The keyring is cleared after the rows are gone, so that no row is left naming an entry that no
  // longer exists.
  if (const std::shared_ptr<TPasswordVault> vault = GetPasswordVault())
    for (const QString &key : keys)
      vault->Remove(key);
}

// Keeps a file database known after its file was moved or renamed; the id, the time and the mark
// stay. Without an entry for the old name nothing changes.
void TStandardDatabaseDataModule::MoveDatabaseEntry(const QString &OldFileName, const QString &NewFileName)
{
  QString oldPath, oldFile, newPath, newFile;
  splitFileName(OldFileName, oldPath, oldFile);
  splitFileName(NewFileName, newPath, newFile);
  FConnection->Execute(QStringLiteral("UPDATE tblDatabases SET database_path = ?, database_filename = ? "
                                      "WHERE database_path = ? AND database_filename = ?"),
                       {newPath, newFile, oldPath, oldFile});
}

// Lists the file databases, those with NULL as their type. Files that are not there at the moment
// are left out of the answer, but their rows stay.
QStringList TStandardDatabaseDataModule::GetAccessDatabaseFiles()
{
  QStringList files;
  TAdoDataSet rows(*FConnection);
  rows.Open(QStringLiteral("SELECT database_path, database_filename FROM tblDatabases WHERE database_type IS NULL"));
  for (; !rows.Eof(); rows.Next()) {
    const QString name = rows.Field(0).toString() + '/' + rows.Field(1).toString();
    if (QFileInfo(name).isFile())
      files << name;
  }
  return files;
}

QList<TKnownDatabase> TStandardDatabaseDataModule::GetKnownDatabases()
{
  QList<TKnownDatabase> list;
  TAdoDataSet rows(*FConnection);
  rows.Open(QStringLiteral("SELECT database_id, database_path, database_filename, database_is_active, "
                           "database_last_time, database_type, database_user, database_port FROM tblDatabases "
                           "ORDER BY database_id"));
  // The type is the stored code, with NULL read as 0 for a file database. Passwords are left out;
  // GetKnownDatabasePassword fetches one by the id given here.
  for (; !rows.Eof(); rows.Next())
    list.append({rows.Field(0).toInt(), rows.Field(1).toString(), rows.Field(2).toString(), rows.Field(3).toInt() != 0,
                 AdoValueToDateTime(rows.Field(4)), rows.Field(5).toInt(), rows.Field(6).toString(),
                 rows.Field(7).toInt()});
  return list;
}

// Returns an empty text when the entry is unknown, has no password or its keyring cannot be read.
// A scrambled password is moved to the keyring on the way, if there is one.
QString TStandardDatabaseDataModule::GetKnownDatabasePassword(int DatabaseId)
{
  TAdoDataSet rows(*FConnection);
  rows.Open(QStringLiteral("SELECT database_password, database_type, database_path, database_filename, database_port "
                           "FROM tblDatabases WHERE database_id = ?"),
            {DatabaseId});
  if (rows.Eof() || rows.Field(0).isNull())
    return QString();
  const QVariant stored = rows.Field(0);
  const std::shared_ptr<TPasswordVault> vault = GetPasswordVault();
  // A text with the prefix names a keyring entry. The type is checked first because a scrambled
  // password comes back as bytes, which could by chance begin with the same characters.
  if (stored.typeId() == QMetaType::QString && stored.toString().startsWith(kKeyringPrefix)) {
    QString password;
    if (vault && vault->Read(stored.toString().mid(kKeyringPrefix.size()), password) == TPasswordVault::TResult::Ok)
      return password;
    return QString();
  }
  const QString password =
      QString::fromUtf8(TVXAClassHelper::ScramblePassword(stored.toByteArray(), FOptions.PasswordKey));
  const int storedCode = rows.Field(1).toInt();
  // The reverse of storedType: SQL Server's code 1 is translated, the other codes are used as they
  // stand. The keyring name must be built from the program's type, as RegisterActiveDatabase does
  // it.
  const int type = storedCode == 1 ? dtSQLServer : storedCode;
  const QString key = keyringName(type, rows.Field(2).toString(), rows.Field(3).toString(), rows.Field(4).toInt());
  // The fields needed are copied by now; the data set is closed because the row it read may be
  // updated next.
  rows.Close();
  // The row is changed only after the keyring has accepted the password. The other way round, a
  // failed write would lose the only copy.
  if (!password.isEmpty() && vault && vault->Write(key, password) == TPasswordVault::TResult::Ok)
    FConnection->Execute(QStringLiteral("UPDATE tblDatabases SET database_password = ? WHERE database_id = ?"),
                         {kKeyringPrefix + key, DatabaseId});
  return password;
}

// ============================================================================ the upgrade

void TUpgradeStandardDataModule::UpgradeSystemDatabase(TStandardDatabaseDataModule &StandardModule)
{
  // A database that could not be opened was already reported by open, so there is nothing to say
  // here.
  if (!StandardModule.Connected())
    return;
  TUpgradeStandardDataModule(StandardModule.Connection()).RunSteps();
  // The external applications came with the shipped file of every version; files this program
  // made before it knew them get the table now.
  StandardModule.Connection().Execute(QLatin1String(kCreateAppLinks));
}

// Gives an empty text when tblVersion has no row, which RunSteps treats like a version before 2.1.
QString TUpgradeStandardDataModule::ReadVersion()
{
  return FConnection.ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion")).toString();
}

void TUpgradeStandardDataModule::writeVersion(const QString &Version)
{
  // Execute tells how many rows were changed; 0 means the table is empty and the version needs its
  // first row.
  if (FConnection.Execute(QStringLiteral("UPDATE tblVersion SET version = ?"), {Version}) == 0)
    FConnection.Execute(QStringLiteral("INSERT INTO tblVersion (version) VALUES (?)"), {Version});
}

void TUpgradeStandardDataModule::addColumn(const QString &Table, const QString &Column, const QString &Definition)
{
  // SQLite cannot add a column on the condition that it is missing, so this is asked first; a step
  // that runs again would fail otherwise.
  if (!FConnection.ColumnExists(Table, Column))
    FConnection.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(Table, Column, Definition));
}

// SQLite does not enforce the length, so Length only documents what is meant. The case-blind key
// is what keeps a value from standing there twice.
void TUpgradeStandardDataModule::createValueTable(const QString &Table, int Length)
{
  FConnection.Execute(
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Content VARCHAR(%2) COLLATE NOCASE NOT NULL PRIMARY KEY)")
          .arg(Table)
          .arg(Length));
}

// Words already there, in whatever case, are passed over, so commands the user added are not
// disturbed.
void TUpgradeStandardDataModule::insertArtistCommands(const QStringList &Words)
{
  for (const QString &word : Words)
    FConnection.Execute(QStringLiteral("INSERT OR IGNORE INTO tblArtistCommands (Content) VALUES (?)"), {word});
}

// Throws away the words stored so far. It is called by the step from 2.7 alone, so later changes
// of the user are kept.
void TUpgradeStandardDataModule::setExcludeWords(const QString &Text)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblDBPicsExclude"));
  FConnection.Execute(QStringLiteral("INSERT INTO tblDBPicsExclude (ExcludeString) VALUES (?)"), {Text});
}

void TUpgradeStandardDataModule::RunSteps()
{
  struct TStep
  {
    const char *From; // nullptr: any version that no later step starts from
    const char *To;
    std::function<void(TUpgradeStandardDataModule &)> Work;
  };
  // Holds each version a later step starts from, and the newest. If 3.0 were missing, the first
  // step would take an up-to-date file for an old one and set it back to 2.1. A new step needs its
  // version here and in the comparison with 3.0 below.
  static const QStringList known = {"2.1", "2.2", "2.3", "2.4", "2.5", "2.6", "2.7", "2.8", "2.9", "3.0"};
  // The order counts: each step starts from the version the one before it wrote.
  static const std::vector<TStep> steps = {
      {nullptr, "2.1",
       [](TUpgradeStandardDataModule &m) {
         m.addColumn(QStringLiteral("tblDatabases"), QStringLiteral("database_type"), QStringLiteral("INT NULL"));
         m.FConnection.Execute(QStringLiteral("DROP TABLE IF EXISTS tblReplaceWords"));
       }},
      {"2.1", "2.2", [](TUpgradeStandardDataModule &m) { m.createValueTable(QStringLiteral("tblAlbumArtist"), 64); }},
      {"2.2", "2.3",
       [](TUpgradeStandardDataModule &m) { m.createValueTable(QStringLiteral("tblArtistFunctions"), 128); }},
      {"2.3", "2.4",
       [](TUpgradeStandardDataModule &m) {
         m.addColumn(QStringLiteral("tblDatabases"), QStringLiteral("database_user"),
                     QStringLiteral("VARCHAR(255) NULL"));
         m.addColumn(QStringLiteral("tblDatabases"), QStringLiteral("database_password"), QStringLiteral("BLOB NULL"));
         m.addColumn(QStringLiteral("tblDatabases"), QStringLiteral("database_port"), QStringLiteral("INT NULL"));
       }},
      {"2.4", "2.5",
       [](TUpgradeStandardDataModule &m) {
         m.createValueTable(QStringLiteral("tblArtistCommands"), 128);
         m.insertArtistCommands({"feat.", "presents", "vs.", "meets", "battles", "joins"});
       }},
      {"2.5", "2.6", [](TUpgradeStandardDataModule &m) { m.insertArtistCommands({"&"}); }},
      {"2.6", "2.7", [](TUpgradeStandardDataModule &m) { m.insertArtistCommands({"with"}); }},
      {"2.7", "2.8", [](TUpgradeStandardDataModule &m) { m.setExcludeWords(joinWords(excludeWords())); }},
      {"2.8", "2.9",
       [](TUpgradeStandardDataModule &m) {
         m.insertArtistCommands({",", "/"});
       }},
      {"2.9", "3.0",
       [](TUpgradeStandardDataModule &m) {
         m.insertArtistCommands({"mit", "and"});
       }},
  };
  // A file written by a newer program is left as it is: running the first step on it again would
  // reset what the later steps and the user put there.
  const QVersionNumber stored = QVersionNumber::fromString(ReadVersion().trimmed());
  // A version that cannot be read as a number is null and goes on to the steps. "3.0" compares as
  // equal and passes too, but then no step matches it; "3.1" ends here.
  if (!stored.isNull() && QVersionNumber::compare(stored, QVersionNumber(3, 0)) > 0) {
    LogMessageFmt(QStringLiteral("System database version %s is newer than this program; not upgraded"),
                  {stored.toString()});
    return;
  }
  for (const TStep &step : steps) {
    TAdoTransaction transaction(FConnection);
    // Read anew for each step, since the step before has just changed it.
    const QString version = ReadVersion();
    // The first step has no From and runs for a version not in the list, such as 2.0; the others
    // want an exact match.
    if (step.From ? version != QLatin1String(step.From) : known.contains(version))
      continue;
    step.Work(*this);
    // The new version is committed together with the step's work, so a stopped run finds either
    // both or neither and starts again at the right step.
    writeVersion(QString::fromLatin1(step.To));
    transaction.Commit();
  }
}
