#pragma once

// The database settings of the program's settings store.

#include "database/DatabaseEnvironment.h"

class TRegLumora;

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
  // Preferences "PostgreSQLUserName"; the PostgreSQL password has no setting yet (empty).
  QString GetPostgreSQLUserName() override;
  QString GetPostgreSQLPassword() override;
  QString GetRecentDatabase() override;
  void SetRecentDatabase(const QString &FileName) override;
  bool GetCompressDatabase() override;
  QString GetUserDataFolder() override;

private:
  TRegLumora &FStore;
};
