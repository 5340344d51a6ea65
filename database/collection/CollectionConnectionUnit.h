#pragma once

// The lowest part of the collection data module (TLumoraDataModule, DataModuleLumora.h): opens the
// configured database with its fall-backs, upgrades and verifies it, measures the engine's date
// numbering, and compacts the file database at exit. Everything here runs on the main thread;
// workers open their own connection from the description that a successful connect leaves in the
// session.
//
// A fall-back (a server that cannot be reached, a file that cannot be opened, written or verified)
// holds for this run only: the user's database settings are not rewritten, and the file that
// failed is left as it is. For a file database the user may choose or create another one instead.

#include "core/seams/HookSetUnit.h"
#include "database/DatabaseEnvironment.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class TAdoConnection;
struct TAdoConnectionInfo;

// Appends the connection's error collection: "#<number> <source>\r\r<description>\r<state>\r" each.
void AppendADOErrors(const TAdoConnection &Connection, QString &Text);

// The connection of the collection and its life. Only TLumoraDataModule is made; it derives from
// this class through the other parts, and its destructor shuts the connection down.
class TCollectionConnection
{
public:
  TCollectionConnection(const TCollectionConnection &) = delete;
  TCollectionConnection &operator=(const TCollectionConnection &) = delete;

  // The start: creates the default database when "Recent Database" names no file, then connects.
  // False: no database can be used; the caller ends the program with exit code 1.
  bool Startup();
  // (Re)opens the main connection for the configured type.
  bool ConnectDBE(const QString &FileName);
  void Reconnect();
  // The open file database turned out damaged while the program ran (Message: the engine's
  // words): the user is told which file and what is wrong and may choose another one; otherwise an
  // empty one is used for this run, and the damaged file is left as it is. True: a collection is open.
  bool DatabaseTurnedOutDamaged(const QString &Message);
  // A server collection whose tables keep a character set narrower than Unicode (latin1): the
  // message the user is given once when it opens, and whether a text fits into it. Every text fits
  // elsewhere.
  QString NarrowTextCharset() const { return FNarrowTextCharset; }
  QString NarrowTextMessage() const;
  bool CanStoreText(const QString &Text) const;
  // Whether the open collection is such a one, for the workers that write its rows.
  static bool TextCharsetIsNarrow();
  // Closes the connection and compacts the file database when the setting asks for it. Runs once;
  // TLumoraDataModule's destructor calls it.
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

protected:
  TCollectionConnection(IDatabaseSettings &Settings, IDatabaseSession &Session, TDatabaseUiHooks Hooks = {});
  ~TCollectionConnection();

  // The translated texts of the data module ("Misc" strings), with the words below when the
  // language file has none.
  QString Misc(int Index) const;

  IDatabaseSettings &FSettings;
  IDatabaseSession &FSession;

private:
  bool OpenFileFallback();
  // The file database FileName failed (Lead says how): tells the user that an empty database is
  // used for this run and offers to choose or create another one instead. Answers the file the
  // user chose, or an empty text for the fall-back.
  QString OfferAnotherDatabase(const QString &Lead, const QString &FileName, const QString &Details);
  bool OpenUserFileDatabase();
  // The server of the settings cannot be reached at the start: the user may try again, choose
  // another (file) collection or work on the local one. Opens what the user chose; answers an
  // empty text.
  QString ServerUnreachable(const TAdoConnectionInfo &Info, const std::exception &Error);
  void OpenConnection(const TAdoConnectionInfo &Info);
  void CheckTextCharset();
  void ErrorDialog(const QString &Text);
  QString StartupText(int Index) const;
  void Splash(const QString &Text);

  TDatabaseUiHooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TDatabaseUiHooks"), FHooks};
  std::unique_ptr<TAdoConnection> FConnection;

protected:
  int FDatabaseType = dtFile;

private:
  bool FDatabaseUsable = false;
  bool FShutDown = false;
  QString FCurrentFile;
  QString FLastUpgradeError;
  QString FLastCreateError; // why the default CreateDatabaseFile could not make its file
  QString FNarrowTextCharset;
  QList<int> FAlbumRefreshList;
};
