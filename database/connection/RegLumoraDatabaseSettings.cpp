/*
 * Adapts the program's settings store and session to the interfaces that the database code works
 * with. Most settings calls go straight to the store and nothing is cached, so each read sees its
 * current value. The session setters write twice, to the in-memory base and to the program's
 * session, to keep both in step. Both adapters hold plain references, so the store and the session
 * must outlive them.
 */
#include "database/connection/RegLumoraDatabaseSettings.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/Paths.h"

#include <QDir>

int TRegLumoraDatabaseSettings::GetDatabaseType() { return FStore.GetDatabaseType(); }
void TRegLumoraDatabaseSettings::SetDatabaseType(int Value) { FStore.SetDatabaseType(Value); }
QString TRegLumoraDatabaseSettings::GetDatabaseName() { return FStore.GetDatabaseName(); }
QString TRegLumoraDatabaseSettings::GetDatabaseServerName() { return FStore.GetDatabaseServerName(); }
QString TRegLumoraDatabaseSettings::GetDatabaseUserName() { return FStore.GetDatabaseUserName(); }
QString TRegLumoraDatabaseSettings::GetDatabasePassword() { return FStore.GetDatabasePassword(); }
int TRegLumoraDatabaseSettings::GetDatabasePort() { return FStore.GetDatabasePort(); }
QString TRegLumoraDatabaseSettings::GetPostgreSQLUserName()
{
  return FStore.ReadStringSetting(REG_ROOT + QStringLiteral("Preferences"), QStringLiteral("PostgreSQLUserName"),
                                  QString());
}
QString TRegLumoraDatabaseSettings::GetPostgreSQLPassword() { return {}; }
QString TRegLumoraDatabaseSettings::GetRecentDatabase() { return FStore.GetRecentDatabase(); }
void TRegLumoraDatabaseSettings::SetRecentDatabase(const QString &FileName) { FStore.SetRecentDatabase(FileName); }
bool TRegLumoraDatabaseSettings::GetCompressDatabase() { return FStore.GetCompressDatabase(); }
QString TRegLumoraDatabaseSettings::GetUserDataFolder()
{
  // The store's own GetUserDataFolder belongs here once its header declares it.
  const QString folder = LumoraPaths::WithSlash(LumoraPaths::UserDataFolder()) + QStringLiteral("Data/");
  // mkpath also creates missing parents and accepts an existing folder, so repeated calls do no
  // harm.
  QDir().mkpath(folder);
  return folder;
}

void TLumoraDatabaseSession::SetDatabaseType(int Value)
{
  // The class qualifier is essential: an unqualified call would call this override again without
  // end.
  TMemoryDatabaseSession::SetDatabaseType(Value);
  // The program's session receives only the low eight bits, so both copies agree for values from 0
  // to 255.
  FSession.SetDatabaseType(quint8(Value));
}

void TLumoraDatabaseSession::SetNewDatabaseCreated(bool Value)
{
  TMemoryDatabaseSession::SetNewDatabaseCreated(Value);
  FSession.SetNewDatabaseCreated(Value);
}

bool TLumoraDatabaseSession::GetMainWindowActivated() const { return FSession.MainFormActivated(); }
