#pragma once

// The statements of the play-history charts: the conditions on a play's date, the artists,
// albums or tracks played most under such a condition, the pictures of the first rows, and what
// the history holds to choose how MySQL counts. Each returns the statement with its bound values;
// the chart runs it on its own connection, so that its statement log sees it. Every statement
// takes the database type, whose server words dates, row limits and index hints its own way.

#include "database/DatabaseSqlHelpers.h"

namespace ChartPageSql {

// ---- The period (a condition over tblHistory; day numbers in the database's day scale)
// The plays from the start of FirstDay to the end of LastDay.
TSqlCondition PlayedBetween(int DatabaseType, int FirstDay, int LastDay);
// The plays from the start of FirstDay on.
TSqlCondition PlayedSince(int DatabaseType, int FirstDay);

// (day number of the first play, whether the history's track index is there) on MySQL.
TSqlCondition HistoryStartAndTrackIndex();

// ---- The lists of the Count most played, under Played (empty: all time)
// (artist, plays), by plays and artist.
TSqlCondition Artists(int DatabaseType, int Count, const TSqlCondition &Played);
// (album id, album, plays), by plays, album and id.
TSqlCondition Albums(int DatabaseType, int Count, const TSqlCondition &Played);
// (track id, artist, title, subtitle, remix, plays), by plays, artist and id; StoredCounter: the
// tracks played at least once by their stored play counter (Played is then not asked);
// ByTrackIndex: MySQL counts along the history's track index.
TSqlCondition Tracks(int DatabaseType, int Count, const TSqlCondition &Played, bool StoredCounter, bool ByTrackIndex);

// ---- Pictures
// (picture path, picture, name, id) of the albums, by id.
TSqlCondition AlbumPictures(const QVariantList &AlbumIds);
// (picture path, picture, name) of the artists named Names, by artist id.
TSqlCondition ArtistPictures(const QVariantList &Names);

} // namespace ChartPageSql
