#pragma once

// What a node of the music-library tree stands for in SQL: the conditions of a node and its
// ancestors, of a folder, a category, an artist, a file date, a play date or an empty field, and
// the complete duplicates statement; and, per tree level code, the column it groups by, its
// caption and its icon. Every value is bound: the texts hold "?" and the values travel with them.
// The statements follow the session's database type (1 the SQLite file, 2 SQL Server, 3 MySQL).

#include "database/DatabaseSqlHelpers.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

class TQueryFieldDataController;

// The data of one node of the music-library tree.
struct TMusicLibraryNode
{
  QString Caption;
  int SelectedImageIndex = -1;
  int ImageIndex = -1;
  quint8 Code = 0;
  bool Loaded = false;
  int Id = -1;
};

// A node and its ancestors below the root, the node first; each with its level (1 = child of the
// root).
using TNodeChain = std::vector<std::pair<int, const TMusicLibraryNode *>>;

class TCustomBrowserViewHelper
{
public:
  TCustomBrowserViewHelper() = delete;

  static QString GetFieldColumn(int Code);
  static QString GetFieldCaption(int Code);
  static int GetNodeImageIndex(int Code, int Value);
  static QString GetGroupExpression(int Code, const QString &Column);

  static TSqlCondition BuildNodePathFilter(const QList<int> &Levels, const TQueryFieldDataController &Fields,
                                           const TNodeChain &Chain, const TSqlCondition &Extra);
  // The missing-information node codes 95 to 107; an empty condition for any other code.
  static TSqlCondition BuildEmptyFieldFilter(int NodeCode, const TSqlCondition &Extra);
  static TSqlCondition BuildFolderFilter(const QString &Path, const TSqlCondition &Extra = {});
  static TSqlCondition BuildExactPathFilter(const QString &Path, const TSqlCondition &Extra);
  static TSqlCondition BuildCategoryFilter(int CategoryId, const TSqlCondition &Extra);
  static TSqlCondition BuildArtistFilter(int ArtistId);
  static TSqlCondition BuildArtistAlbumFilter(int ArtistId, int AlbumId);
  static TSqlCondition BuildFileYearFilter(int Year);
  static TSqlCondition BuildFileMonthFilter(int Year, int Month);
  static TSqlCondition BuildFileDayFilter(int Year, int Month, int Day);
  static TSqlCondition BuildHistoryYearFilter(int Year);
  static TSqlCondition BuildHistoryMonthFilter(int Year, int Month);
  static TSqlCondition BuildHistoryDayFilter(int Year, int Month, int Day);
  static TSqlCondition BuildHistoryYearDelete(int Year);
  static TSqlCondition BuildHistoryMonthDelete(int Year, int Month);
  static TSqlCondition BuildHistoryDayDelete(int Year, int Month, int Day);
  // Kind 0 path and file name, 1 artist and title, 2 artist, title and remix, 3 artist, album and
  // title, 4 title and length; any other kind gives an empty statement.
  static TSqlCondition BuildDuplicatesQuery(int Kind, const TSqlCondition &Filter);

  // ---- The statements of the tree's commands on the tracks that Where (a folder or node
  // condition) takes
  static TSqlCondition BuildTrackCountQuery(const TSqlCondition &Where);
  // Folder, file name, track id and album id.
  static TSqlCondition BuildTrackFilesQuery(const TSqlCondition &Where);
  static TSqlCondition BuildTracksDelete(const TSqlCondition &Where);
  static TSqlCondition BuildTracksVolumeUpdate(int VolumeId, const TSqlCondition &Where);
  static TSqlCondition BuildTrackRatingUpdate(int Rating, int DetailId);
  static TSqlCondition BuildTrackReleaseTypeUpdate(int ReleaseType, int DetailId);
  // The Columns of the tracks of a library (Code 45), a volume (46) or of every library (86);
  // empty for another code.
  static TSqlCondition BuildLibraryTracksQuery(const QString &Columns, int Code, int Id);
  // The volumes of a library in id order.
  static TSqlCondition BuildLibraryVolumesQuery(int LibraryId);
  // Every volume of every library by library and volume name: library name, volume name, volume
  // icon, library id, volume id, library icon.
  static QString BuildLibraryVolumeListQuery();

  static bool IsSpecialNodeCode(int Code) { return Code >= 69 && Code <= 93; }
  static bool IsCustomizableNodeCode(int Code);
  static void AddUnusedFieldCodes(const QList<int> &Used, QList<int> &Target);
  static int GetDriveImageIndex(const QString &Path);
  static QString GetVolumeLabel(const QString &Path);
  // The text after the last "(" without its ")"; a text without "(" is returned as it is.
  static QString ExtractParenthesisText(const QString &Text);

  // The engine's spelling of the first character, of a year / month / day of a stored date-time
  // and of the whole days of one.
  static QString FirstLetter(const QString &Expression);
  static QString DatePart(const char *Part, const QString &Expression);

  // The database type the statements are written for (the session's; 1 when none is set).
  static int DatabaseType();
};
