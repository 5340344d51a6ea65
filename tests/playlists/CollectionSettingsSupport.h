#pragma once

// The settings that make the collection data module open the fixture's database of either engine.

#include "database/DatabaseEnvironment.h"
#include "platform/AdoConnection.h"

inline void PointSettingsAtDatabase(const TAdoConnectionInfo &Info, const QString &DataFolder,
                                    TMemoryDatabaseSettings &Settings)
{
  Settings.UserDataFolder = DataFolder + QLatin1Char('/');
  if (Info.Engine == TAdoEngine::MySQL) {
    Settings.DatabaseType = 3;
    Settings.ServerName = Info.HostName;
    Settings.DatabaseName = Info.DatabaseName;
    Settings.UserName = Info.UserName;
  } else {
    Settings.RecentDatabase = Info.FileName;
  }
}
