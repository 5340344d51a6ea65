#pragma once

// What a node of the music-library tree stands for in SQL: the conditions of a node and its
// ancestors, of a folder, a category, an artist, a file date, a play date or an empty field, the
// complete duplicates statement, and the statements of the tree's commands. Every value is bound:
// the texts hold "?" and the values travel with them. The statements follow the session's
// database type (1 the SQLite file, 2 SQL Server, 3 MySQL).

#include "browser/filters/CustomBrowserViewHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"

#include <QList>
#include <QString>

class TQueryFieldDataController;

namespace BrowserFilterSql {

// The database type the statements are written for (the session's; 1 when none is set).
int DatabaseType();
// The engine's spelling of the first character, of a year / month / day of a stored date-time
// and of the whole days of one.
QString FirstLetter(const QString &Expression);
QString DatePart(const char *Part, const QString &Expression);
// The expression a tree level (Code) groups its column by: the sort forms when the session reads
// names by them, first letters and decades for the levels of those.
QString GetGroupExpression(int Code, const QString &Column);

TSqlCondition BuildNodePathFilter(const QList<int> &Levels, const TQueryFieldDataController &Fields,
                                  const TNodeChain &Chain, const TSqlCondition &Extra);
// The missing-information node codes 95 to 107; an empty condition for any other code.
TSqlCondition BuildEmptyFieldFilter(int NodeCode, const TSqlCondition &Extra);
TSqlCondition BuildFolderFilter(const QString &Path, const TSqlCondition &Extra = {});
TSqlCondition BuildExactPathFilter(const QString &Path, const TSqlCondition &Extra);
TSqlCondition BuildCategoryFilter(int CategoryId, const TSqlCondition &Extra);
TSqlCondition BuildArtistFilter(int ArtistId);
TSqlCondition BuildArtistAlbumFilter(int ArtistId, int AlbumId);
TSqlCondition BuildFileYearFilter(int Year);
TSqlCondition BuildFileMonthFilter(int Year, int Month);
TSqlCondition BuildFileDayFilter(int Year, int Month, int Day);
TSqlCondition BuildHistoryYearFilter(int Year);
TSqlCondition BuildHistoryMonthFilter(int Year, int Month);
TSqlCondition BuildHistoryDayFilter(int Year, int Month, int Day);
TSqlCondition BuildHistoryYearDelete(int Year);
TSqlCondition BuildHistoryMonthDelete(int Year, int Month);
TSqlCondition BuildHistoryDayDelete(int Year, int Month, int Day);
// Kind 0 path and file name, 1 artist and title, 2 artist, title and remix, 3 artist, album and
// title, 4 title and length; any other kind gives an empty statement.
TSqlCondition BuildDuplicatesQuery(int Kind, const TSqlCondition &Filter);

// ---- The statements of the tree's commands on the tracks that Where (a folder or node
// condition) takes
TSqlCondition BuildTrackCountQuery(const TSqlCondition &Where);
// Folder, file name, track id and album id.
TSqlCondition BuildTrackFilesQuery(const TSqlCondition &Where);
TSqlCondition BuildTracksDelete(const TSqlCondition &Where);
TSqlCondition BuildTracksVolumeUpdate(int VolumeId, const TSqlCondition &Where);
TSqlCondition BuildTrackRatingUpdate(int Rating, int DetailId);
TSqlCondition BuildTrackReleaseTypeUpdate(int ReleaseType, int DetailId);
// The Columns of the tracks of a library (Code 45), a volume (46) or of every library (86);
// empty for another code.
TSqlCondition BuildLibraryTracksQuery(const QString &Columns, int Code, int Id);
// The volumes of a library in id order.
TSqlCondition BuildLibraryVolumesQuery(int LibraryId);
// Every volume of every library by library and volume name: library name, volume name, volume
// icon, library id, volume id, library icon.
QString BuildLibraryVolumeListQuery();

} // namespace BrowserFilterSql
