#pragma once

// What the query tests share: the built-in language (the catalogue keeps the captions of its first
// use) and a small collection of tracks on SQLite or on the scratch MariaDB server.

#include "platform/AdoConnection.h"
#include "viewkit/query/QuerySqlDialectUnit.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

void LoadNativeLanguage();

struct TFixtureTrack
{
  int Id;
  QString Artist;
  QString Title;
  QString Album;
  QVariant Genre;  // null: no genre
  QVariant Rating; // null: no rating
  int CurrentTrack;
  int TotalCDs;
  qint64 FileSize;
  int SongLength;
  int VbrCbr;
  QDateTime AddedDate;
  QVariant LastPlayed; // QDateTime or null
  QString Lyrics;      // empty: no lyrics row
};

// The tracks every query test runs on; dates are relative to Today().
QList<TFixtureTrack> FixtureTracks();
QDate FixtureToday();

class TQueryCollection
{
public:
  // SQLite always; MySQL only where the scratch server runs (Available() tells).
  explicit TQueryCollection(TAdoEngine Engine);
  ~TQueryCollection();
  bool Available() const { return FConnection != nullptr; }
  TAdoConnection &Connection() const { return *FConnection; }
  // The dialect of this connection, with its driver quoting the literals.
  TQueryDialect Dialect() const;
  // The detail ids a track condition selects (and a sub-track condition, over the alias).
  QList<int> Select(const QString &Condition) const;
  QStringList Tables() const;

private:
  std::unique_ptr<TAdoConnection> FConnection;
  QString FServerDatabase;
  TAdoConnectionInfo FServer;
};

#define SKIP_WITHOUT_SERVER(c)                                                                                         \
  if (!(c).Available())                                                                                                \
  GTEST_SKIP() << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server"
