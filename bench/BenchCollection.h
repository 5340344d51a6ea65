#pragma once

// A new SQLite collection for a benchmark: the database file in a folder of the benchmark's own,
// and the session that names it.

#include "database/DatabaseEnvironment.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"

#include <QString>
#include <QStringList>

#include <functional>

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

// Count rows inserted by Head ("INSERT INTO t (columns)") with the values Row gives for each
// index: 500 rows a statement, 10,000 a transaction.
inline void InsertRows(TAdoConnection &C, const QString &Head, int Count, const std::function<QString(int)> &Row)
{
  for (int start = 0; start < Count; start += 10000) {
    TAdoTransaction transaction(C);
    for (int batch = start; batch < std::min(Count, start + 10000); batch += 500) {
      QStringList rows;
      for (int i = batch; i < std::min(Count, batch + 500); ++i)
        rows << QLatin1Char('(') + Row(i) + QLatin1Char(')');
      C.Execute(Head + QStringLiteral(" VALUES ") + rows.join(QLatin1Char(',')));
    }
    transaction.Commit();
  }
}

} // namespace benchcollection
