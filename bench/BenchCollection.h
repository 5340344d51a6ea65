#pragma once

// A new SQLite collection for a benchmark: the database file in a folder of the benchmark's own,
// and the session that names it.

#include "database/DatabaseEnvironment.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"

#include <QString>

namespace benchcollection {

struct TBenchCollection
{
  explicit TBenchCollection(const QString &Folder)
  {
    Info.Engine = TAdoEngine::SQLite;
    Info.FileName = Folder + QStringLiteral("/collection.sqlite");
    CreateNewDatabase(Info.FileName);
    Session.SetConnectionInfo(Info);
  }
  TAdoConnectionInfo Info;
  TMemoryDatabaseSession Session;
};

// Points the program's database settings at a benchmark's collection: the file, or the database
// on the scratch server.
inline void PointSettingsAt(TMemoryDatabaseSettings &Settings, const TAdoConnectionInfo &Info)
{
  Settings.RecentDatabase = Info.FileName;
  if (Info.Engine == TAdoEngine::MySQL) {
    Settings.DatabaseType = dtMySQL;
    Settings.ServerName = Info.HostName;
    Settings.UserName = Info.UserName;
    Settings.DatabaseName = Info.DatabaseName;
  }
}

} // namespace benchcollection
