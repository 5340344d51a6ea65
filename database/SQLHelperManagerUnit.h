#pragma once

// Statements whose form differs by engine. Each builder writes the statement for the database
// type into SQL; for a type it does not handle, SQL is left as the caller passed it. Type 1 is the
// SQLite file database: joined deletes become sub-queries and joined updates UPDATE ... FROM.

#include <QString>

class TSQLHelperManager
{
public:
  static void GetDeleteChildStylesSQL(int DatabaseType, int StyleId, QString &SQL);
  static void GetDeleteEmptyAlbumsSQL(int DatabaseType, QString &SQL);
  static void GetDeleteOrphanedSubtracksSQL(int DatabaseType, QString &SQL);
  // Where begins with "WHERE" (or is empty), Set with "SET". For type 1 the join must be one
  // INNER JOIN between Table and another table; any other join leaves SQL unchanged.
  static void GetUpdateJoinSQL(int DatabaseType, const QString &Table, const QString &Where, const QString &Set,
                               const QString &Join, QString &SQL);
  static void GetRelatedArtistsSQL(int DatabaseType, int ArtistId, QString &SQL);
  static void GetMarkUnusedArtistsSQL(int DatabaseType, QString &SQL);
  static void GetDeleteUnusedCountriesSQL(int DatabaseType, QString &SQL);
  static void GetMarkUnusedGenresSQL(int DatabaseType, QString &SQL);
  static void GetMarkUnusedLabelsSQL(int DatabaseType, QString &SQL);
  static void GetLinkGenreStylesSQL(int DatabaseType, QString &SQL);
  static void GetFillAlbumSortOrderSQL(int DatabaseType, QString &SQL);
  // The same for the tracks whose key is the bound value or higher.
  static void GetFillNewAlbumSortOrderSQL(int DatabaseType, QString &SQL);
  static void GetLinkArtistIdsSQL(int DatabaseType, QString &SQL);
  static void GetLinkSubtrackArtistIdsSQL(int DatabaseType, QString &SQL);
  static void GetFillArtistSortOrderSQL(int DatabaseType, QString &SQL);
  static void GetResetMissingGenreStylesSQL(int DatabaseType, int StyleId, QString &SQL);

  // "TOP 1000" / "LIMIT 1000" engines: SQLite and MySQL put the row limit at the end.
  static bool IsLimitEngine(int DatabaseType) { return DatabaseType == 1 || DatabaseType == 3; }
};
