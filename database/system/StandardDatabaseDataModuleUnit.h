#pragma once

// The system database "systemdb2007.dat": a SQLite file in the user's data folder with the value
// lists of the tag fields, the picture-exclusion words, the known collection databases and its own
// schema version. Every value reaches SQL as a bound parameter; table names come only from the
// value lists of the track-field table (core/TrackFieldTable.def).

#include "database/DatabaseEnvironment.h"
#include "platform/AdoConnection.h"
#include "platform/DamagedFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct TSystemDatabaseOptions
{
  // The folder of "systemdb2007.dat", ending with "/".
  QString DataFolder;
  // Texts of the language file (Startup 1 to 3, Misc 264) and the splash window's status line.
  TDatabaseUiHooks Hooks;
  // The key of the password scrambler (the setting "Password Key"), used only where no keyring
  // answers.
  QByteArray PasswordKey;
};

// One row of the known databases.
struct TKnownDatabase
{
  int Id = 0;
  QString Path;
  QString FileName;
  bool Active = false;
  QDateTime LastTime;
  int StoredType = 0; // 0 (NULL) file database, 1 SQL Server, 3 MySQL, 4 PostgreSQL
  QString User;
  int Port = 0;
};

class TStandardDatabaseDataModule
{
public:
  // Opens the file (copied from the older version's "lumora.dat" when missing) and upgrades it.
  // A damaged file is, when the user agrees, kept aside and replaced by a new one; a file that
  // cannot be opened otherwise is reported and leaves the module unconnected.
  explicit TStandardDatabaseDataModule(TSystemDatabaseOptions Options);
  ~TStandardDatabaseDataModule();
  TStandardDatabaseDataModule(const TStandardDatabaseDataModule &) = delete;
  TStandardDatabaseDataModule &operator=(const TStandardDatabaseDataModule &) = delete;

  static QString FileNameIn(const QString &DataFolder);
  // Creates the file as the program ships it, at the current schema version. Raises EAdoError;
  // refuses to touch a file that exists.
  static void CreateSystemDatabase(const QString &FileName);
  static QString CurrentVersion() { return QStringLiteral("3.0"); }

  bool Connected() const;
  QString FileName() const { return FFileName; }
  TAdoConnection &Connection() { return *FConnection; }

  // ---- Value lists. Adding a value that is there already (in any letter case), or any other
  // failure of the insert, is silent.
  void AddValue(const QString &Table, const QString &Value);
  void GetValues(const QString &Table, QStringList &List);
  // The list becomes Values, in one transaction: a failure half way keeps it as it was.
  void ReplaceValues(const QString &Table, const QStringList &Values);
  // The table of a column identifier (case-insensitive); empty for a field without a list.
  static QString TableOfField(const QString &ColumnId);
  static const QStringList &ValueListTables();
  // An adder and a getter for each value list of the track-field table.
#define LUMORA_TRACK_VALUE_LIST(Id, Single, Plural, Table, Sync, Shown, Place)                                         \
  void Add##Single(const QString &Value) { AddValue(QStringLiteral(Table), Value); }                                   \
  void Get##Plural(QStringList &List) { GetValues(QStringLiteral(Table), List); }
#include "core/TrackFieldTable.def"
  QString GetGenresText();

  // ---- Picture-exclusion words
  void GetPictureExcludeWords(QStringList &Words);
  QString GetPictureExcludeWordsText();
  void SetPictureExcludeWords(const QStringList &Words);

  // ---- The programs the user opens files with ("Open with"), in the order they were stored; at
  // most one is the default.
  struct TAppLink
  {
    int Id = -1;
    QString Name;
    QString Path;
    QString Parameters;
    bool IsDefault = false;
  };
  QList<TAppLink> GetAppLinks();
  // False when no program is the default.
  bool GetDefaultAppLink(QString &Path, QString &Parameters);
  // The list becomes Links (their ids are new), in one transaction: a failure leaves the old list whole.
  void ReplaceAppLinks(const QList<TAppLink> &Links);

  // ---- Known databases. Types are the program's codes (1 file, 2 SQL Server, 3 MySQL,
  // 4 PostgreSQL). The password of a server database goes to the keyring, the row keeps only its
  // key; without a keyring it is kept scrambled.
  void RegisterActiveDatabase(const QString &Name, int DatabaseType, const QString &Server, const QString &User,
                              const QString &Password, int Port);
  void MarkCurrentDatabaseActive(IDatabaseSettings &Settings);
  void UnregisterDatabase(const QString &First, const QString &Second, int DatabaseType);
  void MoveDatabaseEntry(const QString &OldFileName, const QString &NewFileName);
  QStringList GetAccessDatabaseFiles();
  QList<TKnownDatabase> GetKnownDatabases();
  // The login password of a known database in the clear; a value an older version left scrambled
  // moves into the keyring when one answers.
  QString GetKnownDatabasePassword(int DatabaseId);

private:
  void open();
  bool tryOpen(QString &Error);
  // Asks whether to keep a damaged file aside and start with a new one; true when that was done.
  bool replaceDamagedFile(const LumoraDamagedFiles::TFileCheck &Check);
  QString misc(int Index) const;
  QString startupText(int Index) const;
  void splash(int StartupIndex) const;
  QVariant storePassword(const QString &KeyName, const QString &Password);

  TSystemDatabaseOptions FOptions;
  QString FFileName;
  std::unique_ptr<TAdoConnection> FConnection;
};

// Brings the system database to the current schema version, one step at a time. Each step runs
// in one transaction together with its new version.
class TUpgradeStandardDataModule
{
public:
  explicit TUpgradeStandardDataModule(TAdoConnection &Connection) : FConnection(Connection) {}

  // Does nothing when the module is not connected. Raises EAdoError when a step fails; the
  // version then stays at the last step that succeeded.
  static void UpgradeSystemDatabase(TStandardDatabaseDataModule &StandardModule);
  void RunSteps();
  QString ReadVersion();

private:
  void writeVersion(const QString &Version);
  void addColumn(const QString &Table, const QString &Column, const QString &Definition);
  void createValueTable(const QString &Table, int Length);
  void insertArtistCommands(const QStringList &Words);
  void setExcludeWords(const QString &Text);

  TAdoConnection &FConnection;
};

// The system database of the running program, handed over by its owner (the main window);
// nullptr while there is none.
TStandardDatabaseDataModule *GetStandardDataModule();
void SetStandardDataModule(TStandardDatabaseDataModule *Module);
