#pragma once

// The statements that fill the levels of the music-library tree: the folders and mount points of
// the stored tracks, the values of a field level, the categories, the dates added, the play
// history, the artist relations and the genres without a category. Each level's values are bound;
// the filter of the filter panel (Filter) and the conditions of a node's ancestors come in as
// conditions of their own.

#include "database/DatabaseSqlHelpers.h"

#include <QString>
#include <QStringList>

#include <optional>

class TAdoConnection;

namespace MusicLibrarySql {

// Whether every track lies in a volume of a library, as the adding job keeps it: then the library
// join of the tree's statements changes nothing, and the track table alone answers.
bool EveryTrackInALibrary(TAdoConnection &Connection);

// The stored folders that PathCondition (on tblDetail.path alone) selects, in path order, each
// once, that hold a track passing Filter; Exact: told apart by letter case.
TSqlCondition DistinctFoldersQuery(TAdoConnection &Connection, const TSqlCondition &PathCondition,
                                   const TSqlCondition &Filter, bool Exact);

// Finds the mount points that hold a stored folder with a track passing Filter by index seeks.
class TMountPointSeeker
{
public:
  TMountPointSeeker(TAdoConnection &Connection, const TSqlCondition &Filter);
  QStringList Find();

private:
  static QStringList innerMounts(const QString &Mount, const QStringList &All);
  bool holdsFolder(const QString &Mount, const QStringList &Inner);
  bool seek(const QString &From, bool Inclusive, const QString &To, const QString &Exact);

  TAdoConnection &FConnection;
  TSqlCondition FExists;
  bool FMySql = false;
};

// The values of a field level (Code) below Root whose tracks pass Condition (the node's ancestors
// and the filter): the grouped expression first, then the level's id (and icon) columns.
TSqlCondition FieldLevelQuery(int Code, int Root, const QString &Expression, const TSqlCondition &Condition);
// The categories below ParentId (-1: the top): name, icon, id.
TSqlCondition CategoriesQuery(int ParentId);
// The years of the dates added on the file database, stepped through the date index.
QString FileYearsQuery();
// The years (Code 66), months of a year (67, NodeId the year) or days of a month (68, NodeId the
// month, ParentId the year) of the dates added of the tracks passing Filter.
TSqlCondition DateAddedQuery(int Code, int NodeId, std::optional<int> ParentId, const TSqlCondition &Filter);
// The years (Code 115), months of a year (116) or days of a month (117, ParentId the year) of the
// play history; empty for a day level without a year.
TSqlCondition PlayHistoryQuery(int Code, int NodeId, std::optional<int> ParentId);
// The levels of the artist relations: initials (109), artists of an initial (111, Caption),
// relation types of an artist (112, NodeId), related artists (110, ParentId the artist, NodeId
// the type) and albums of an artist (113); artists count when a track of theirs passes Filter.
// Empty for another code.
TSqlCondition ArtistRelationQuery(int Code, const QString &Caption, int NodeId, std::optional<int> ParentId,
                                  const TSqlCondition &Filter);
// The Columns of the tracks that Filter takes (all without one), in the track list's sort order.
TSqlCondition TrackListQuery(const QString &Columns, const TSqlCondition &Filter);
// The genres that no category holds: name, id.
QString GenresWithoutCategoryQuery();

} // namespace MusicLibrarySql
