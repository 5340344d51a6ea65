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

} // namespace benchcollection
