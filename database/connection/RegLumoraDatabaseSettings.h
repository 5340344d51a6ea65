#pragma once

// The database settings of the program's settings store.

#include "database/DatabaseEnvironment.h"

class TRegLumora;
class TLumoraSession;

class TRegLumoraDatabaseSettings : public IDatabaseSettings
{
public:
  explicit TRegLumoraDatabaseSettings(TRegLumora &Store) : FStore(Store) {}
  int GetDatabaseType() override;
  void SetDatabaseType(int Value) override;
  QString GetDatabaseName() override;
  QString GetDatabaseServerName() override;
  QString GetDatabaseUserName() override;
  QString GetDatabasePassword() override;
  int GetDatabasePort() override;
  // Preferences "PostgreSQLUserName"; the PostgreSQL password has no setting of its own (empty).
  QString GetPostgreSQLUserName() override;
  QString GetPostgreSQLPassword() override;
  QString GetRecentDatabase() override;
  void SetRecentDatabase(const QString &FileName) override;
  bool GetCompressDatabase() override;
  QString GetUserDataFolder() override;

private:
  TRegLumora &FStore;
};

// The database values of the program's session: the type and the new-database flag go to the
// session the other parts read; the rest is kept here.
class TLumoraDatabaseSession : public TMemoryDatabaseSession
{
public:
  explicit TLumoraDatabaseSession(TLumoraSession &Session) : FSession(Session) {}
  void SetDatabaseType(int Value) override;
  void SetNewDatabaseCreated(bool Value) override;
  bool GetMainWindowActivated() const override;

private:
  TLumoraSession &FSession;
};
