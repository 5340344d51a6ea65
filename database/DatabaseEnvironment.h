#pragma once

// What the database layer asks of the settings store, the session and the layers above it, as
// narrow interfaces and hook structs: the layer stays free of them, and tests drive it with the
// small in-memory implementations below. The program fills every one of them in
// shell/program/LumoraCompositionRootUnit.h.

#include "core/seams/HookSetUnit.h"
#include "platform/AdoConnection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// Database type codes: the switch of every engine-dependent statement. Type 1, the file
// database, is a SQLite file.
enum TDatabaseType : quint8 {
  dtUnknown = 0,
  dtFile = 1, // SQLite (the file database)
  dtSQLServer = 2,
  dtMySQL = 3,
  dtPostgreSQL = 4,
};

class IDatabaseSettings
{
public:
  virtual ~IDatabaseSettings() = default;
  virtual int GetDatabaseType() = 0; // 1 when missing
  virtual void SetDatabaseType(int Value) = 0;
  virtual QString GetDatabaseName() = 0;
  virtual QString GetDatabaseServerName() = 0;
  virtual QString GetDatabaseUserName() = 0;
  virtual QString GetDatabasePassword() = 0; // in the clear
  virtual int GetDatabasePort() = 0;
  virtual QString GetPostgreSQLUserName() = 0;
  virtual QString GetPostgreSQLPassword() = 0;
  virtual QString GetRecentDatabase() = 0;
  virtual void SetRecentDatabase(const QString &FileName) = 0;
  virtual bool GetCompressDatabase() = 0;
  virtual QString GetUserDataFolder() = 0; // ends with "/"
};

// The session values that opening the collection database writes and reads. Nothing is persisted.
class IDatabaseSession
{
public:
  virtual ~IDatabaseSession() = default;
  virtual void SetDatabaseType(int Value) = 0;
  virtual int GetDatabaseType() const = 0;
  // The connection of the open collection database, from which every worker opens its own.
  virtual void SetConnectionInfo(const TAdoConnectionInfo &Info) = 0;
  virtual TAdoConnectionInfo GetConnectionInfo() const = 0;
  // The connection text of the open database, passwords removed (for the journal and reports).
  virtual void SetConnectionString(const QString &Text) = 0;
  virtual void SetSQLServerDatabase(bool Value) = 0;
  virtual bool GetSQLServerDatabase() const = 0;
  virtual void SetDatabaseReplaced(bool Value) = 0;
  virtual void SetNewDatabaseCreated(bool Value) = 0;
  virtual void SetDateOffset(int Days) = 0;
  // Today's day number in the program minus the database's day number of the same moment.
  virtual int GetDateOffset() const = 0;
  virtual bool GetMainWindowActivated() const = 0;
};

// Plain settings values, for tests and for code that tests a connection before saving it.
class TMemoryDatabaseSettings : public IDatabaseSettings
{
public:
  int DatabaseType = dtFile;
  QString DatabaseName;
  QString ServerName;
  QString UserName;
  QString Password;
  int Port = 0;
  QString PostgreSQLUserName;
  QString PostgreSQLPassword;
  QString RecentDatabase;
  bool CompressDatabase = false;
  QString UserDataFolder;
  int DatabaseTypeWrites = 0;

  int GetDatabaseType() override { return DatabaseType; }
  void SetDatabaseType(int Value) override
  {
    DatabaseType = Value;
    ++DatabaseTypeWrites;
  }
  QString GetDatabaseName() override { return DatabaseName; }
  QString GetDatabaseServerName() override { return ServerName; }
  QString GetDatabaseUserName() override { return UserName; }
  QString GetDatabasePassword() override { return Password; }
  int GetDatabasePort() override { return Port; }
  QString GetPostgreSQLUserName() override { return PostgreSQLUserName; }
  QString GetPostgreSQLPassword() override { return PostgreSQLPassword; }
  QString GetRecentDatabase() override { return RecentDatabase; }
  void SetRecentDatabase(const QString &FileName) override { RecentDatabase = FileName; }
  bool GetCompressDatabase() override { return CompressDatabase; }
  QString GetUserDataFolder() override { return UserDataFolder; }
};

class TMemoryDatabaseSession : public IDatabaseSession
{
public:
  using TGuard = std::lock_guard<std::mutex>;
  void SetDatabaseType(int Value) override
  {
    TGuard g(FLock);
    FDatabaseType = Value;
  }
  int GetDatabaseType() const override
  {
    TGuard g(FLock);
    return FDatabaseType;
  }
  void SetConnectionInfo(const TAdoConnectionInfo &Info) override
  {
    TGuard g(FLock);
    FInfo = Info;
  }
  TAdoConnectionInfo GetConnectionInfo() const override
  {
    TGuard g(FLock);
    return FInfo;
  }
  void SetConnectionString(const QString &Text) override
  {
    TGuard g(FLock);
    FConnectionString = Text;
  }
  QString GetConnectionString() const
  {
    TGuard g(FLock);
    return FConnectionString;
  }
  void SetSQLServerDatabase(bool Value) override
  {
    TGuard g(FLock);
    FSQLServer = Value;
  }
  bool GetSQLServerDatabase() const override
  {
    TGuard g(FLock);
    return FSQLServer;
  }
  void SetDatabaseReplaced(bool Value) override
  {
    TGuard g(FLock);
    FReplaced = Value;
  }
  bool GetDatabaseReplaced() const
  {
    TGuard g(FLock);
    return FReplaced;
  }
  void SetNewDatabaseCreated(bool Value) override
  {
    TGuard g(FLock);
    FNewCreated = Value;
  }
  bool GetNewDatabaseCreated() const
  {
    TGuard g(FLock);
    return FNewCreated;
  }
  void SetDateOffset(int Days) override
  {
    TGuard g(FLock);
    FDateOffset = Days;
  }
  int GetDateOffset() const override
  {
    TGuard g(FLock);
    return FDateOffset;
  }
  bool GetMainWindowActivated() const override { return false; }

private:
  mutable std::mutex FLock;
  int FDatabaseType = dtFile;
  TAdoConnectionInfo FInfo;
  QString FConnectionString;
  bool FSQLServer = false;
  bool FReplaced = false;
  bool FNewCreated = false;
  int FDateOffset = 0;
};

// Texts the opening shows that come from the language files (Misc 118, 264, 265, 267, 268 and
// Startup 11), and the splash window's status line. Unset members give built-in English texts.
struct TDatabaseUiHooks
{
  std::function<QString(int Index)> MiscString;
  std::function<QString(int Index)> StartupString;
  std::function<void(const QString &Text)> SetSplashStatus;
  // Lets the user pick another file database or name a new one instead of CurrentFile; an empty
  // text when the user cancels. Unset: no choice is offered.
  std::function<QString(const QString &CurrentFile)> ChooseDatabaseFile;
  LUMORA_HOOKS(TDatabaseUiHooks, MiscString, StartupString, SetSplashStatus, ChooseDatabaseFile)
};

// What the management data module needs of the settings, the session and the layers above it.
// Unset members give the defaults named beside them.
struct TManagementHooks
{
  std::function<QString(int Index)> MiscString; // "Misc Strings" 140, 141, 145; built-in English
  std::function<bool()> IsAdding;               // the session's adding flag; false
  std::function<bool()> IsOffline;              // tags are edited in the database only; false
  std::function<bool()> StartupLogging;         // Preferences "LogStartup"; false
  std::function<bool()> AutoSetSortOrder;       // Wizards\Dynamic "Auto Set Sort Order"; false
  std::function<bool()> CompatibleMode;         // Preferences "Compatible Mode"; false
  std::function<QString()> AutoSortWordList;    // the words MakeSortName moves to the end; "The"
  QString TempFolder;                           // ends with "/"; QDir::tempPath()
  QString LogFolder;                            // the user's data folder for the step logs
  // Moves an artist picture into the artist-picture folder and returns where it is now (its old
  // name when the move failed); unset: the picture stays where it is.
  std::function<QString(const QString &File, const QString &ArtistName)> MoveArtistPicture;
  // The stored form of an artist picture (JPEG, fitted into 128 x 128); unset: the file's bytes.
  std::function<QByteArray(const QString &File)> MakeArtistThumbnail;
  LUMORA_HOOKS(TManagementHooks, MiscString, IsAdding, IsOffline, StartupLogging, AutoSetSortOrder, CompatibleMode,
               AutoSortWordList, TempFolder, LogFolder, MoveArtistPicture, MakeArtistThumbnail)
};

struct TSubtrackChangeSet;

// What the tag jobs need of the user interface, which lies above the library and fills these in;
// unset members do nothing (headless).
struct TTagJobHooks
{
  // Removes the subtrack wizard's change sets from the running-job list and returns them in list
  // order.
  std::function<QList<TSubtrackChangeSet>()> TakeSubtrackChangeSets;
  // True when any of the files is the file of a running job.
  std::function<bool(const QStringList &Files)> IsAnyFileInRunningJobs;
  // The shared progress window of the calling thread: opened for Count steps of the progress kind,
  // stepped with a file name, closed.
  std::function<void(int Count, int Kind)> ProgressOpen;
  std::function<void(const QString &FileName)> ProgressStep;
  std::function<void()> ProgressClose;
  LUMORA_HOOKS(TTagJobHooks, TakeSubtrackChangeSets, IsAnyFileInRunningJobs, ProgressOpen, ProgressStep, ProgressClose)
};
void InstallTagJobHooks(const TTagJobHooks &Hooks);
bool TagJobHooksInstalled();
TTagJobHooks GetTagJobHooks();
