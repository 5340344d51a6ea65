#pragma once

// Brings a collection database from the schema version it holds to the current one, one step at a
// time, and seeds the default genre styles.
//
// Each step can run again without harm: every column, table, index and key is added or dropped only
// when it is (not) there yet, data copies are guarded, and where the engine keeps DDL inside a
// transaction (SQL Server, PostgreSQL) the whole step runs in one. The version is written last.
//
// UpgradeDataModule.cpp runs the chain and holds the table of steps; the larger steps are in
// UpgradeSteps2To11.cpp, UpgradeSteps13To22.cpp and UpgradeSteps26To29.cpp, the idempotent changes
// they are made of in UpgradeStatements.cpp, and the default genre styles in UpgradeGenreStyles.cpp.

#include "database/schema/MapListUnit.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TAdoConnection;

struct TUpgradeContext
{
  // The file database, copied with "~" appended before an upgrade of a file database.
  QString DatabaseFile;
  std::function<void(const QString &)> SetSplashStatus;
  // The placeholder of the several-artists text (Misc 145).
  QString SeveralArtistsText;
  // Albums whose summary is due; worked off at once when the main window was activated.
  QList<int> *AlbumRefreshList = nullptr;
  bool MainWindowActivated = false;
  std::function<void(int AlbumId)> UpdateAlbumSummary;
  // MySQL: tables whose named indexes the steps and the later indexes leave out, because the caller
  // reads those tables first (it makes them then with AddMissingIndexes, while it works on). A later
  // run at the current version makes whatever is still missing.
  QStringList IndexesAfterUpgrade;
};

// The step whose From is exactly Version (1 to 30), 0 when none.
int UpgradeStepFrom(const QString &Version);
QString UpgradeStepFromVersion(int Step);
QString UpgradeStepToVersion(int Step);

// Stored versions are compared as texts (so "2.4" counts as newer than "2.30"); a version that
// sorts before the lowest accepted one is refused, the empty one too.
bool IsSchemaVersionAccepted(const QString &Version);

class TUpgradeDataModule
{
public:
  TUpgradeDataModule(TAdoConnection &Connection, int DatabaseType, TUpgradeContext Context = {});
  ~TUpgradeDataModule();

  // Runs the chain and then deletes albums without tracks; raises nothing. Returns False when a
  // step failed (LastError then holds the reason).
  static bool UpgradeDatabase(TAdoConnection &Connection, int DatabaseType, const TUpgradeContext &Context,
                              QString *LastError = nullptr);
  // The default genre styles of a new database. Raises database errors.
  static void FillGenreStyles(TAdoConnection &Connection, int DatabaseType);

  // The version steps, then the later indexes of a collection at the current version.
  bool RunUpgradeSteps();
  // Creates the indexes added after the current version's schema that the collection lacks; a
  // failure is logged and leaves the collection as it is.
  void AddLaterIndexes();
  // The named indexes of the current schema (the later ones included) that the given tables lack;
  // on MySQL those of a table in one statement. Raises database errors.
  void AddMissingIndexes(const QStringList &Tables);
  void RunStep(int Step);
  QString ReadVersion();
  void WriteVersion(const QString &Version);
  void DeleteUnmatchedRecords();
  void BackupDatabaseFile();

  void ImportDefaultGenreStyles();
  qint64 InsertGenreStyle(const QString &Name, qint64 ParentId);
  // Each row a genre name and the id of its style.
  void InsertGenreStyleMappings(const QList<QPair<QString, qint64>> &Rows);
  void LinkGenresToStyles();

  QString LastError() const { return FLastError; }

private:
  bool RunVersionSteps();
  void Exec(const QString &Sql, const QVariantList &Params = {});
  // Sets Columns of the rows of Table whose KeyColumn holds a given key; each row of Rows holds the
  // values of Columns, then the key. One transaction (unless the caller runs one); on MySQL, where
  // every statement is a trip to the server, many rows go in one statement, and many such
  // statements of distinct keys outside a transaction of the caller's go to several connections at
  // once, a transaction each. With SkipFailures a row that cannot be written is passed over.
  void UpdateRows(const QString &Table, const QString &KeyColumn, const QStringList &Columns,
                  const QList<QVariantList> &Rows, bool SkipFailures = false);
  QString AddWord() const;
  bool HasColumn(const QString &Table, const QString &Column);
  bool HasTable(const QString &Table);
  bool HasIndex(const QString &Table, const QString &Index);
  bool HasForeignKey(const QString &Table, const QString &Name);
  void AddColumn(const QString &Table, const QString &Column, const QString &Definition);
  void DropColumn(const QString &Table, const QString &Column);
  void CreateTable(const QString &Table, const QString &Sql);
  void CreateIndex(const QString &Name, const QString &Table, const QString &Column);
  struct TNewIndex
  {
    QString Name, Table, Column;
  };
  // The missing ones of several indexes; on MySQL those of a table in one statement, which reads
  // the table once for all of them.
  void CreateIndexes(const QList<TNewIndex> &Indexes);
  // Every named index of the current schema, the later ones included.
  static QList<TNewIndex> CurrentNamedIndexes();
  bool IndexLeftToCaller(const QString &Table) const;
  void DropIndex(const QString &Table, const QString &Name);
  void AddForeignKey(const QString &Table, const QString &Name, const QString &Definition);
  void DropForeignKey(const QString &Table, const QString &Name);
  void RenameColumn(const QString &Table, const QString &From, const QString &To, const QString &Definition);
  void JoinUpdate(const QString &Table, const QString &Join, const QString &Set, const QString &Where);
  // MySQL: runs Sql, whose "%1" stands for a condition on the key column Key of Table, over
  // consecutive ranges of the keys on several connections at once. For statements that write each
  // row from that row and from tables the statement does not write: the rows come out as one
  // statement over the whole table leaves them.
  void ExecOverKeyRanges(const QString &Table, const QString &Key, const QString &Sql);
  // Runs Work(connection, 0 .. Count - 1) on Count connections of its own at once; raises the first
  // failure once all are done.
  void OnConnectionsAtOnce(int Count, const std::function<void(TAdoConnection &, int)> &Work);
  // MySQL, when Allowed and outside a transaction: Aside on a connection of its own while Rest runs
  // here, for work that touches no row the other writes; else Aside, then Rest. Raises what either
  // raised once both are done.
  void RunAlongside(const std::function<void(TAdoConnection &)> &Aside, const std::function<void()> &Rest,
                    bool Allowed);
  QString KeyType() const;

  void Step2();
  void Step3();
  void Step6();
  void Step7();
  void Step9();
  // The history's dates from their parts, into PlayedDate.
  void WriteHistoryDates();
  void Step10();
  void Step11();
  void Step13();
  void Step17();
  void Step18();
  void Step18Links();
  void Step19();
  void Step20();
  void Step21();
  void Step21Counts();
  void Step22();
  void Step26();
  void Step27();
  void Step28();
  void Step29();

  TAdoConnection &FConnection;
  int FDatabaseType;
  TUpgradeContext FContext;
  QString FLastError;
  // The first step of the run through to the last one (0 when steps are run one at a time): a step
  // leaves out a rewrite of a large table that a later step of the same run undoes.
  int FFirstStepOfRun = 0;
  bool RunGoesOnTo(int Step) const { return FFirstStepOfRun >= 1 && FFirstStepOfRun <= Step; }
  // The history's dates were written ahead of their step in this run.
  bool FHistoryDatesWritten = false;
  // The unrated tracks' ratings of 0 were made empty earlier in this run.
  bool FRatingsCleared = false;
};
