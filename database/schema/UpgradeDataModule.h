#pragma once

// Brings a collection database from the schema version it holds to the current one, one step at a
// time, and seeds the default genre styles.
//
// Each step can run again without harm: every column, table, index and key is added or dropped only
// when it is (not) there yet, data copies are guarded, and where the engine keeps DDL inside a
// transaction (SQL Server, PostgreSQL) the whole step runs in one. The version is written last.
//
// The module runs the chain and holds the table of steps with the smaller steps; the larger steps
// are classes of their own by the versions they lead to (TUpgradeSteps2To11, TUpgradeSteps13To22,
// TUpgradeSteps26To29), made of the idempotent changes of TUpgradeStatements; the default genre
// styles are TUpgradeGenreStyles.

#include "database/schema/UpgradeStatements.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TAdoConnection;
class TUpgradeSteps2To11;
class TUpgradeSteps13To22;
class TUpgradeSteps26To29;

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

// What a step must know of the steps before it in the same run.
struct TUpgradeRunState
{
  // The first step of the run through to the last one (0 when steps are run one at a time): a step
  // leaves out a rewrite of a large table that a later step of the same run undoes.
  int FirstStep = 0;
  bool GoesOnTo(int Step) const { return FirstStep >= 1 && FirstStep <= Step; }
  // The history's dates were written ahead of their step in this run.
  bool HistoryDatesWritten = false;
  // The unrated tracks' ratings of 0 were made empty earlier in this run.
  bool RatingsCleared = false;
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

  QString LastError() const { return FLastError; }

private:
  using TNewIndex = TUpgradeStatements::TNewIndex;

  bool RunVersionSteps();
  // Every named index of the current schema, the later ones included.
  static QList<TNewIndex> CurrentNamedIndexes();

  TAdoConnection &FConnection;
  int FDatabaseType;
  TUpgradeContext FContext;
  QString FLastError;
  TUpgradeRunState FRun;
  // The changes the steps are made of, then the larger steps, which work through them.
  TUpgradeStatements FSql;
  const std::unique_ptr<TUpgradeSteps2To11> FSteps2To11;
  const std::unique_ptr<TUpgradeSteps13To22> FSteps13To22;
  const std::unique_ptr<TUpgradeSteps26To29> FSteps26To29;
};
