#pragma once

// The data module of the collection database: opens the configured database with its fall-backs,
// upgrades and verifies it, measures the engine's date numbering, and compacts the file database at
// exit. Everything here runs on the main thread; workers open their own connection from the
// description that a successful connect leaves in the session.
//
// A fall-back (a server that cannot be reached, a file that cannot be opened, written or verified)
// holds for this run only: the user's database settings are not rewritten.

#include "database/DatabaseEnvironment.h"

#include <QString>

#include <functional>
#include <memory>

class TAdoConnection;

// Appends the connection's error collection: "#<number> <source>\r\r<description>\r<state>\r" each.
void AppendADOErrors(const TAdoConnection &Connection, QString &Text);

class TLumoraDataModule
{
public:
  TLumoraDataModule(IDatabaseSettings &Settings, IDatabaseSession &Session, TDatabaseUiHooks Hooks = {});
  ~TLumoraDataModule();
  TLumoraDataModule(const TLumoraDataModule &) = delete;
  TLumoraDataModule &operator=(const TLumoraDataModule &) = delete;

  // The start: creates the default database when "Recent Database" names no file, then connects.
  // False: no database can be used; the caller ends the program with exit code 1.
  bool Startup();
  // (Re)opens the main connection for the configured type.
  bool ConnectDBE(const QString &FileName);
  void Reconnect();
  // Closes the connection and compacts the file database when the setting asks for it. Runs once;
  // the destructor calls it.
  void Shutdown();

  bool VerifyDatabase(TAdoConnection &Connection, QString &Message);
  bool TestWriteAccess(TAdoConnection &Connection, QString &Message);
  QString GetDatabaseVersion(TAdoConnection &Connection);
  void MeasureDateOffset();
  // The MySQL client of the program is the QMYSQL driver; supported when it loads.
  bool IsMySQLConnectorSupported();
  void GetMySQLConnectorVersion(int &Major, int &Minor, int &Build, QString &VersionText);
  void PrepareDisconnect() {}

  // SQL Server tools.
  void BackupSQLServerDatabase(const QString &ServerFolder, const QString &TargetFolder, QString &ErrorText,
                               QString &BackupFile);
  void RestoreSQLServerDatabase(const QString &ServerName, const QString &DatabaseName, const QString &BackupFile,
                                QString &ErrorText, bool &ConnectFailed);
  bool IsSQLServer2000(TAdoConnection *Connection, bool OnlyForSQLServer);
  void EnableReadCommittedSnapshot(TAdoConnection *Connection);

  TAdoConnection &DBEConnection() { return *FConnection; }
  bool DatabaseUsable() const { return FDatabaseUsable; }
  // The file database that is open (type 1), else empty.
  QString CurrentDatabaseFile() const { return FCurrentFile; }
  QString LastUpgradeError() const { return FLastUpgradeError; }
  QList<int> &AlbumRefreshList() { return FAlbumRefreshList; }

  // Makes a new file database (the database manager's creation); replaceable in tests.
  std::function<bool(QString &FileName, const QString &FallbackFolder)> CreateDatabaseFile;

  // The compaction at exit, on its own: VACUUM INTO a fresh copy beside Source, verified, then
  // renamed over Source. Never raises; returns whether Source was replaced.
  static bool CompactDatabaseFile(const QString &Source);

private:
  bool OpenFileFallback();
  bool OpenUserFileDatabase();
  void OpenConnection(const TAdoConnectionInfo &Info);
  void ErrorDialog(const QString &Text);
  QString Misc(int Index) const;
  QString StartupText(int Index) const;
  void Splash(const QString &Text);

  IDatabaseSettings &FSettings;
  IDatabaseSession &FSession;
  TDatabaseUiHooks FHooks;
  std::unique_ptr<TAdoConnection> FConnection;
  int FDatabaseType = dtFile;
  bool FDatabaseUsable = false;
  bool FShutDown = false;
  QString FCurrentFile;
  QString FLastUpgradeError;
  QList<int> FAlbumRefreshList;
};
