/*
 * Supplies the SQL text of statements that join tables, which SQLite, SQL Server, MySQL and
 * PostgreSQL each write in their own way. The thin builders hand a constant record of ready texts
 * to BuildJoinedDelete or BuildJoinedUpdate, which choose by database type: 1 SQLite, 2 SQL
 * Server, 3 MySQL, 4 PostgreSQL (deletes only). GetUpdateJoinSQL and GetRelatedArtistsSQL assemble
 * theirs from parts instead. Nothing is run here: the caller runs the text and has to mind the
 * order where one statement reads what another changes.
 */
#include "database/SQLHelperManagerUnit.h"

#include "core/text/FormatUnit.h"

#include <QRegularExpression>

namespace {

// A genre-style statement names its style at most twice.
QString WithStyleId(const QString &Template, int Id) { return Format(Template, {Id, Id}); }

// A delete that joins tables: %s is the engine's word, SQLite and PostgreSQL have their own text.
struct TJoinedDelete
{
  // The %s stands right after DELETE, where both server engines expect the target of a joined
  // delete to be named.
  const char *Template;
  const char *ServerWord; // SQL Server: "FROM <table>"
  const char *MySqlWord;  // MySQL: "<table>"
  // SQLite takes no join in a DELETE, so this text finds the same rows through a sub-query. A
  // change to the condition in Template has to be made here and in PostgreSql as well.
  const char *Sqlite;
  const char *PostgreSql; // nullptr: no statement
};

// Types 1 and 4 take their text as it stands; 2 and 3 share Template and differ in the word put in
// for %s. For kEmptyAlbums, type 2 begins "DELETE FROM tblAlbums FROM tblAlbums LEFT JOIN" and
// type 3 "DELETE tblAlbums FROM tblAlbums LEFT JOIN".
void BuildJoinedDelete(const TJoinedDelete &D, int DatabaseType, QString &SQL)
{
  switch (DatabaseType) {
  case 1: SQL = QString::fromUtf8(D.Sqlite); break;
  case 2: SQL = Format(QString::fromUtf8(D.Template), {QString::fromUtf8(D.ServerWord)}); break;
  case 3: SQL = Format(QString::fromUtf8(D.Template), {QString::fromUtf8(D.MySqlWord)}); break;
  case 4:
    // Without this test a missing text would become a null string and wipe what the caller had in
    // SQL.
    if (D.PostgreSql != nullptr)
      SQL = QString::fromUtf8(D.PostgreSql);
    break;
  default: break;
  }
}

// Deletes the direct children of a style: tblGenreStyles is the child, tblGenreStyles_1 the
// parent. With style 5 as parent of 12 and 13, the rows 12 and 13 go, while 5 itself and any
// children of 12 stay. The parent's row is part of the match, so this has to run before style 5 is
// deleted; afterwards it finds nothing.
const TJoinedDelete kChildStyles{"DELETE %s FROM tblGenreStyles INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                                 "tblGenreStyles.genre_style_parent_id = "
                                 "tblGenreStyles_1.genre_style_id WHERE (tblGenreStyles_1.genre_style_id=%d);",
                                 "FROM tblGenreStyles", "tblGenreStyles",
                                 "DELETE FROM tblGenreStyles WHERE genre_style_parent_id IN (SELECT "
                                 "tblGenreStyles_1.genre_style_id FROM tblGenreStyles "
                                 "AS tblGenreStyles_1 WHERE tblGenreStyles_1.genre_style_id=%d);",
                                 "DELETE FROM tblGenreStyles USING tblGenreStyles AS tblGenreStyles_1 WHERE   "
                                 "tblGenreStyles.genre_style_parent_id = "
                                 "tblGenreStyles_1.genre_style_id AND   (tblGenreStyles_1.genre_style_id=%d);"};

// An album goes when no track refers to it and its Downloaded is 0. A NULL in Downloaded is not
// equal to 0, so such an album stays.
const TJoinedDelete kEmptyAlbums{
    "DELETE %s FROM tblAlbums LEFT JOIN tblDetail ON tblAlbums.album_id = tblDetail.album_id WHERE (tblDetail.album_id "
    "Is "
    "Null) AND tblAlbums.Downloaded = 0;",
    "FROM tblAlbums", "tblAlbums",
    "DELETE FROM tblAlbums WHERE tblAlbums.Downloaded = 0 AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE "
    "tblDetail.album_id "
    "= tblAlbums.album_id);",
    // NOT IN would match nothing once any track has a NULL album_id (every sub-track row has).
    "DELETE FROM tblAlbums WHERE tblAlbums.Downloaded = 0 AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE "
    "tblDetail.album_id "
    "= tblAlbums.album_id);"};

// Deletes the sub-tracks whose parent track is gone. In the server text the sub-track is the alias
// tblDetail_1, on the side the RIGHT JOIN keeps, so the alias is the word after DELETE; naming
// tblDetail there would point at the missing parent. The PostgreSQL text needs no test for a NULL
// parent: NULL NOT IN a list that has entries is not true, so ordinary tracks stay.
const TJoinedDelete kOrphanedSubtracks{
    "DELETE %s FROM tblDetail RIGHT JOIN tblDetail AS tblDetail_1 ON tblDetail.Detail_ID = "
    "tblDetail_1.Parent_Detail_ID "
    "WHERE (((tblDetail_1.Parent_Detail_ID) Is Not Null) AND ((tblDetail.Detail_ID) Is Null));",
    "FROM tblDetail_1", "tblDetail_1",
    "DELETE FROM tblDetail WHERE tblDetail.Parent_Detail_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tblDetail AS "
    "tblDetail_1 WHERE tblDetail_1.Detail_ID = tblDetail.Parent_Detail_ID);",
    "DELETE FROM tblDetail WHERE   tblDetail.Parent_Detail_ID NOT IN (SELECT DISTINCT tblDetail.detail_id FROM "
    "tblDetail) "};

// A country goes when neither an artist nor a label refers to it; one reference from either table
// keeps it. There is no PostgreSQL text, so type 4 leaves the caller's SQL alone.
const TJoinedDelete kUnusedCountries{
    "DELETE %s FROM (tblCountries LEFT JOIN tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID) LEFT JOIN "
    "tblLabels ON tblCountries.Country_ID = tblLabels.Country_ID WHERE (((tblArtists.Country_ID) Is Null) AND "
    "((tblLabels.Country_ID) Is Null));",
    "FROM tblCountries", "tblCountries",
    "DELETE FROM tblCountries WHERE NOT EXISTS (SELECT 1 FROM tblArtists WHERE tblArtists.Country_ID = "
    "tblCountries.Country_ID) AND NOT EXISTS (SELECT 1 FROM tblLabels WHERE tblLabels.Country_ID = "
    "tblCountries.Country_ID);",
    nullptr};

// A joined update: one text for Jet-style engines (types 1 of old and 3), one for SQL Server,
// and the SQLite form.
struct TJoinedUpdate
{
  const char *MySql;
  const char *SqlServer;
  const char *Sqlite;
};

// Type 4 has no text and ends in the default branch like an unknown type. The texts are copied as
// they stand, so a %d or ? in them is still there for the builder or the caller to fill.
void BuildJoinedUpdate(const TJoinedUpdate &U, int DatabaseType, QString &SQL)
{
  switch (DatabaseType) {
  case 1: SQL = QString::fromUtf8(U.Sqlite); break;
  case 2: SQL = QString::fromUtf8(U.SqlServer); break;
  case 3: SQL = QString::fromUtf8(U.MySql); break;
  default: break;
  }
}

// Clears the name of an unused artist; the row itself stays. Unused means no track link, no
// relation in either direction and NULL in each of the listed columns; an empty string there
// counts as data and keeps the name. The servers join tblArtistRelations twice, once for each
// direction, where SQLite has one sub-query with OR. A new column that should protect an artist
// has to be added to all three texts.
const TJoinedUpdate kUnusedArtists{
    "UPDATE tblArtistRelations AS tblArtistRelations_1 RIGHT JOIN ((tblArtists LEFT JOIN tblArtist_x_Detail ON "
    "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) LEFT JOIN tblArtistRelations ON tblArtists.Artist_ID = "
    "tblArtistRelations.Artist_ID) ON tblArtistRelations_1.RelatedArtist_ID = tblArtists.Artist_ID SET "
    "tblArtists.ArtistName = Null WHERE (((tblArtist_x_Detail.Detail_ID) Is Null) AND ((tblArtists.ArtistPicture) Is "
    "Null) "
    "AND ((tblArtists.ArtistPicturePath) Is Null) AND ((tblArtists.Biography) Is Null) AND ((tblArtists.Formed) Is "
    "Null) AND "
    "((tblArtists.Disbanded) Is Null) AND ((tblArtists.FormedDate) Is Null) AND ((tblArtists.DisbandedDate) Is Null) "
    "AND "
    "((tblArtists.ArtistURL) Is Null) AND ((tblArtistRelations_1.ArtistRelation_ID) Is Null) AND "
    "((tblArtistRelations.ArtistRelation_ID) Is Null));",
    "UPDATE tblArtists SET tblArtists.ArtistName = Null FROM tblArtistRelations AS tblArtistRelations_1 RIGHT JOIN "
    "((tblArtists LEFT JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) LEFT JOIN "
    "tblArtistRelations ON tblArtists.Artist_ID = tblArtistRelations.Artist_ID) ON "
    "tblArtistRelations_1.RelatedArtist_ID = "
    "tblArtists.Artist_ID WHERE (((tblArtist_x_Detail.Detail_ID) Is Null) AND ((tblArtists.ArtistPicture) Is Null) AND "
    "((tblArtists.ArtistPicturePath) Is Null) AND ((tblArtists.Biography) Is Null) AND ((tblArtists.Formed) Is Null) "
    "AND "
    "((tblArtists.Disbanded) Is Null) AND ((tblArtists.FormedDate) Is Null) AND ((tblArtists.DisbandedDate) Is Null) "
    "AND "
    "((tblArtists.ArtistURL) Is Null) AND ((tblArtistRelations_1.ArtistRelation_ID) Is Null) AND "
    "((tblArtistRelations.ArtistRelation_ID) Is Null))",
    "UPDATE tblArtists SET ArtistName = NULL WHERE ArtistPicture IS NULL AND ArtistPicturePath IS NULL AND Biography "
    "IS NULL "
    "AND Formed IS NULL AND Disbanded IS NULL AND FormedDate IS NULL AND DisbandedDate IS NULL AND ArtistURL IS NULL "
    "AND NOT "
    "EXISTS (SELECT 1 FROM tblArtist_x_Detail WHERE tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID) AND NOT "
    "EXISTS "
    "(SELECT 1 FROM tblArtistRelations WHERE tblArtistRelations.Artist_ID = tblArtists.Artist_ID OR "
    "tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID);"};

// Tracks refer to a genre by its name, not by an id, so the join compares texts. A genre with a
// definition keeps its name even when no track uses it. Rows whose name is already NULL match
// again on a later run and stay as they are.
const TJoinedUpdate kUnusedGenres{
    "UPDATE tblDetail RIGHT JOIN tblGenres ON tblDetail.genre = tblGenres.GenreName SET tblGenres.GenreName = Null "
    "WHERE "
    "(((tblDetail.Detail_ID) Is Null) AND ((tblGenres.GenreDefinition) Is Null));",
    "UPDATE tblGenres SET tblGenres.GenreName = Null FROM tblDetail RIGHT JOIN tblGenres ON tblDetail.genre = "
    "tblGenres.GenreName WHERE (((tblDetail.Detail_ID) Is Null) AND ((tblGenres.GenreDefinition) Is Null));",
    "UPDATE tblGenres SET GenreName = NULL WHERE GenreDefinition IS NULL AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE "
    "tblDetail.genre = tblGenres.GenreName);"};

// Tracks name their label in publisher, so this join is by text too. Anything stored about the
// label, even just a country, keeps its name.
const TJoinedUpdate kUnusedLabels{
    "UPDATE tblDetail RIGHT JOIN tblLabels ON tblDetail.publisher = tblLabels.LabelName SET tblLabels.LabelName = Null "
    "WHERE (((tblDetail.Detail_ID) Is Null) AND ((tblLabels.Profile) Is Null) AND ((tblLabels.Country_ID) Is Null) AND "
    "((tblLabels.LabelURL) Is Null) AND ((tblLabels.LabelPicture) Is Null) AND ((tblLabels.LabelPicturePath) Is Null) "
    ");",
    "UPDATE tblLabels SET tblLabels.LabelName = Null FROM tblDetail RIGHT JOIN tblLabels ON tblDetail.publisher = "
    "tblLabels.LabelName WHERE (((tblDetail.Detail_ID) Is Null) AND ((tblLabels.Profile) Is Null) AND "
    "((tblLabels.Country_ID) Is Null) AND ((tblLabels.LabelURL) Is Null) AND ((tblLabels.LabelPicture) Is Null) AND "
    "((tblLabels.LabelPicturePath) Is Null) );",
    "UPDATE tblLabels SET LabelName = NULL WHERE Profile IS NULL AND Country_ID IS NULL AND LabelURL IS NULL AND "
    "LabelPicture IS NULL AND LabelPicturePath IS NULL AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE "
    "tblDetail.publisher = "
    "tblLabels.LabelName);"};

// Gives a genre the style that tblGenreStyleMap lists for its name. A genre that already has a
// style is not touched, so earlier assignments survive a rerun. The join to tblGenreStyles drops
// map entries whose style no longer exists; without it a genre could get an id that leads nowhere.
// Entries with -1 never link.
const TJoinedUpdate kLinkGenreStyles{
    "UPDATE (tblGenreStyleMap INNER JOIN tblGenres ON tblGenreStyleMap.genre_name = tblGenres.GenreName) INNER JOIN "
    "tblGenreStyles ON tblGenreStyleMap.genre_style_id = tblGenreStyles.genre_style_id SET tblGenres.genre_style_id = "
    "tblGenreStyleMap.genre_style_id WHERE tblGenres.genre_style_id is NULL AND tblGenreStyleMap.genre_style_id <> "
    "-1; ",
    "UPDATE tblGenres SET tblGenres.genre_style_id = tblGenreStyleMap.genre_style_id FROM (tblGenreStyleMap INNER JOIN "
    "tblGenres ON tblGenreStyleMap.genre_name = tblGenres.GenreName) INNER JOIN tblGenreStyles ON "
    "tblGenreStyleMap.genre_style_id = tblGenreStyles.genre_style_id WHERE tblGenres.genre_style_id is NULL AND "
    "tblGenreStyleMap.genre_style_id <> -1; ",
    "UPDATE tblGenres SET genre_style_id = tblGenreStyleMap.genre_style_id FROM tblGenreStyleMap INNER JOIN "
    "tblGenreStyles "
    "ON tblGenreStyleMap.genre_style_id = tblGenreStyles.genre_style_id WHERE tblGenreStyleMap.genre_name = "
    "tblGenres.GenreName AND tblGenres.genre_style_id IS NULL AND tblGenreStyleMap.genre_style_id <> -1; "};

// Copies the album's sort order to tracks that have none, NULL or empty; a track with its own
// value keeps it. In the SQLite text the join condition stands in WHERE beside the OR, so the
// brackets matter: AND binds tighter, and without them a track with an empty value would pair with
// every album.
const TJoinedUpdate kFillAlbumSortOrder{
    "UPDATE tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID SET tblDetail.albumsortorder = "
    "tblAlbums.AlbumSortOrder WHERE (((tblDetail.albumsortorder) Is Null)) OR (((tblDetail.albumsortorder)=''));",
    "UPDATE tblDetail SET tblDetail.albumsortorder = tblAlbums.albumsortorder FROM tblAlbums INNER JOIN tblDetail ON "
    "tblAlbums.Album_ID = tblDetail.Album_ID WHERE (((tblDetail.albumsortorder) Is Null)) OR "
    "(((tblDetail.albumsortorder)=''));",
    "UPDATE tblDetail SET albumsortorder = tblAlbums.AlbumSortOrder FROM tblAlbums WHERE tblAlbums.Album_ID = "
    "tblDetail.Album_ID AND (tblDetail.albumsortorder IS NULL OR tblDetail.albumsortorder = '');"};

// The same for the tracks from a key on (the rows an adding job has just written): every track
// without an album has an empty sort order, and a walk of that index cost as much as the
// collection has such tracks. On SQLite the unary plus keeps the planner on the key.
const TJoinedUpdate kFillNewAlbumSortOrder{
    "UPDATE tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID SET tblDetail.albumsortorder = "
    "tblAlbums.AlbumSortOrder WHERE tblDetail.Detail_ID >= ? AND (tblDetail.albumsortorder IS NULL OR "
    "tblDetail.albumsortorder = '');",
    "UPDATE tblDetail SET tblDetail.albumsortorder = tblAlbums.albumsortorder FROM tblAlbums INNER JOIN tblDetail ON "
    "tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID >= ? AND (tblDetail.albumsortorder IS NULL OR "
    "tblDetail.albumsortorder = '');",
    "UPDATE tblDetail SET albumsortorder = tblAlbums.AlbumSortOrder FROM tblAlbums WHERE tblAlbums.Album_ID = "
    "tblDetail.Album_ID AND tblDetail.Detail_ID >= ? AND (+tblDetail.albumsortorder IS NULL OR "
    "+tblDetail.albumsortorder = '');"};

// Fills the missing artist id of a track link by comparing names. A name without an artist row
// stays NULL and is picked up by a later run once the artist exists. Run this before
// kUnusedArtists: that statement looks for links by id, so an artist whose links are still NULL
// seems unused, loses its name and can then no longer be matched here.
const TJoinedUpdate kLinkArtistIds{
    "UPDATE tblArtist_x_Detail INNER JOIN tblArtists ON tblArtist_x_Detail.artist = tblArtists.ArtistName SET "
    "tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID WHERE (((tblArtist_x_Detail.Artist_ID) Is Null));",
    "UPDATE tblArtist_x_Detail SET tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID FROM tblArtist_x_Detail INNER "
    "JOIN "
    "tblArtists ON tblArtist_x_Detail.artist = tblArtists.ArtistName WHERE (((tblArtist_x_Detail.Artist_ID) Is Null));",
    "UPDATE tblArtist_x_Detail SET Artist_ID = tblArtists.Artist_ID FROM tblArtists WHERE tblArtist_x_Detail.artist = "
    "tblArtists.ArtistName AND tblArtist_x_Detail.Artist_ID IS NULL;"};

// The same match by name for the rows of tblSubtracks; an id already set is kept.
const TJoinedUpdate kLinkSubtrackArtistIds{
    "UPDATE tblSubtracks INNER JOIN tblArtists ON tblSubtracks.artist = tblArtists.ArtistName SET "
    "tblSubtracks.Artist_ID = "
    "tblArtists.Artist_ID WHERE (((tblSubtracks.Artist_ID) Is Null));",
    "UPDATE tblSubtracks SET tblSubtracks.Artist_ID = tblArtists.Artist_ID FROM tblSubtracks INNER JOIN tblArtists ON "
    "tblSubtracks.artist = tblArtists.ArtistName WHERE (((tblSubtracks.Artist_ID) Is Null));",
    "UPDATE tblSubtracks SET Artist_ID = tblArtists.Artist_ID FROM tblArtists WHERE tblSubtracks.artist = "
    "tblArtists.ArtistName AND tblSubtracks.Artist_ID IS NULL;"};

// Works like kFillAlbumSortOrder, by way of the track's Artist_ID, so a track whose Artist_ID is
// NULL gets nothing. The brackets around the OR in the SQLite text are needed for the same reason.
const TJoinedUpdate kFillArtistSortOrder{
    "UPDATE tblArtists INNER JOIN tblDetail ON tblArtists.Artist_ID = tblDetail.Artist_ID SET "
    "tblDetail.artistsortorder = "
    "tblArtists.ArtistSortOrder WHERE (((tblDetail.artistsortorder) Is Null)) OR (((tblDetail.artistsortorder)=''));",
    "UPDATE tblDetail SET tblDetail.artistsortorder = tblArtists.ArtistSortOrder FROM tblArtists INNER JOIN tblDetail "
    "ON "
    "tblArtists.Artist_ID = tblDetail.Artist_ID WHERE (((tblDetail.artistsortorder) Is Null)) OR "
    "(((tblDetail.artistsortorder)=''));",
    "UPDATE tblDetail SET artistsortorder = tblArtists.ArtistSortOrder FROM tblArtists WHERE tblArtists.Artist_ID = "
    "tblDetail.Artist_ID AND (tblDetail.artistsortorder IS NULL OR tblDetail.artistsortorder = '');"};

// Takes a style and its direct children away from the genres that use them. With style 5 as parent
// of 12 and 13, genres set to 5, 12 or 13 become NULL. The children are found through
// tblGenreStyles, so this has to run before kChildStyles deletes them, or genres set to 12 and 13
// would keep ids without a style. Each text has two %d, both the same id.
const TJoinedUpdate kResetMissingGenreStyles{
    "UPDATE (tblGenreStyles LEFT JOIN tblGenreStyles AS tblGenreStyles_1 ON tblGenreStyles.genre_style_parent_id = "
    "tblGenreStyles_1.genre_style_id) RIGHT JOIN tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id "
    "SET "
    "tblGenres.genre_style_id = NULL WHERE (tblGenreStyles_1.genre_style_id=%d) OR (tblGenres.genre_style_id=%d);",
    "UPDATE tblGenres SET tblGenres.genre_style_id = NULL FROM (tblGenreStyles LEFT JOIN tblGenreStyles AS "
    "tblGenreStyles_1 "
    "ON tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id) RIGHT JOIN tblGenres ON "
    "tblGenreStyles.genre_style_id = tblGenres.genre_style_id WHERE (tblGenreStyles_1.genre_style_id=%d) OR "
    "(tblGenres.genre_style_id=%d);",
    "UPDATE tblGenres SET genre_style_id = NULL WHERE genre_style_id = %d OR genre_style_id IN (SELECT genre_style_id "
    "FROM "
    "tblGenreStyles WHERE genre_style_parent_id = %d);"};

// The other names first, then their tracks: joined the other way round, the engines read every
// track link to find the few that belong to them.
const char *const kRelatedArtists =
    "SELECT DISTINCT tblRelatedArtists.ArtistName, tblRelatedArtists.RelationType, tblRelatedArtists.Artist_ID, "
    "tblArtist_x_Detail.Artist_ID FROM (    SELECT DISTINCT %s tblRelatedArtists.ArtistName,  "
    "      tblArtistRelations.RelationType, tblRelatedArtists.Artist_ID    FROM tblArtists INNER JOIN (tblArtists AS "
    "tblRelatedArtists INNER JOIN        tblArtistRelations ON tblRelatedArtists.Artist_ID =        "
    "tblArtistRelations.RelatedArtist_ID) ON tblArtists.Artist_ID =        tblArtistRelations.Artist_ID    WHERE "
    "(tblArtistRelations.Artist_ID IN (        SELECT %s tblArtistRelations.Artist_ID        FROM tblArtists INNER "
    "JOIN "
    "tblArtistRelations ON tblArtists.Artist_ID =          tblArtistRelations.Artist_ID        WHERE "
    "tblArtistRelations.RelationType=99 AND          (tblArtistRelations.Artist_ID=%d OR          "
    "tblArtistRelations.RelatedArtist_ID=%d)        )      ) and (tblArtistRelations.RelationType=99) and      "
    "(tblArtistRelations.Artist_ID = %d )    ORDER BY tblRelatedArtists.ArtistName %s ) as tblRelatedArtists LEFT JOIN "
    "tblArtist_x_Detail ON tblArtist_x_Detail.Artist_ID = tblRelatedArtists.Artist_ID; ";

// Takes the table name off the left side of each assignment and leaves the right side alone. For
// tblDetail, "SET tblDetail.genre = 'Rock', tblDetail.year = 1999" becomes "SET genre = 'Rock',
// year = 1999".
QString StripTablePrefix(const QString &Assignments, const QString &Table)
{
  // SQLite names the target's columns without the table in SET.
  QString result = Assignments;
  // A column counts as a target when it follows the opening SET or a comma and is followed by "=".
  // SET has to be the very first characters, as the text is trimmed only at the end.
  const QRegularExpression lhs(QStringLiteral("(^SET|,)\\s*") + QRegularExpression::escape(Table) +
                                   QStringLiteral("\\.(\\w+)\\s*="),
                               QRegularExpression::CaseInsensitiveOption);
  result.replace(lhs, QStringLiteral("\\1 \\2 ="));
  return result.trimmed();
}

} // namespace

// The text is built in a local string because the id is filled in afterwards. For an unhandled
// type the local stays empty and SQL is not touched; building straight into SQL would run the
// caller's old text through Format.
void TSQLHelperManager::GetDeleteChildStylesSQL(int DatabaseType, int StyleId, QString &SQL)
{
  QString sql;
  BuildJoinedDelete(kChildStyles, DatabaseType, sql);
  if (!sql.isEmpty())
    SQL = WithStyleId(sql, StyleId);
}

void TSQLHelperManager::GetDeleteEmptyAlbumsSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedDelete(kEmptyAlbums, DatabaseType, SQL);
}

void TSQLHelperManager::GetDeleteOrphanedSubtracksSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedDelete(kOrphanedSubtracks, DatabaseType, SQL);
}

void TSQLHelperManager::GetDeleteUnusedCountriesSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedDelete(kUnusedCountries, DatabaseType, SQL);
}

// The same four parts go into a different order for each engine: MySQL puts the join before SET,
// SQL Server after it in FROM, and SQLite needs the join taken apart. The arg calls with several
// values fill their places in one pass, so a "%1" inside Set or Where, as in a LIKE pattern, is
// not taken for a placeholder.
void TSQLHelperManager::GetUpdateJoinSQL(int DatabaseType, const QString &Table, const QString &Where,
                                         const QString &Set, const QString &Join, QString &SQL)
{
  switch (DatabaseType) {
  case 3: SQL = QStringLiteral("UPDATE %1 %2 %3").arg(Join, Set, Where); break;
  case 2: SQL = QStringLiteral("UPDATE %1 %2 FROM %3 %4").arg(Table, Set, Join, Where); break;
  case 1: {
    // Captures the first table, the second table and the ON condition. Table names have to be
    // plain words: a quoted name, an alias or a schema prefix does not match.
    static const QRegularExpression single(QStringLiteral("^\\s*(\\w+)\\s+INNER\\s+JOIN\\s+(\\w+)\\s+ON\\s+(.+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = single.match(Join);
    // The last group takes everything after ON, a further join included, so that case has to be
    // caught here.
    if (!m.hasMatch() || m.captured(3).contains(QStringLiteral(" JOIN "), Qt::CaseInsensitive))
      return;
    // The target may stand on either side of the join; the other table is the one for FROM. SQLite
    // joins the updated table by itself, and naming it again in FROM would add a second, unrelated
    // copy.
    QString other;
    if (m.captured(1).compare(Table, Qt::CaseInsensitive) == 0)
      other = m.captured(2);
    else if (m.captured(2).compare(Table, Qt::CaseInsensitive) == 0)
      other = m.captured(1);
    else
      return;
    // The ON condition moves into WHERE, since FROM now holds a single table. Both parts get
    // brackets so that an OR in one cannot reach into the other.
    QString condition = QStringLiteral("(%1)").arg(m.captured(3).trimmed());
    QString where = Where.trimmed();
    // The 5 is the length of "WHERE". With an empty Where the join condition stands alone and each
    // joined row is updated.
    if (where.startsWith(QStringLiteral("WHERE"), Qt::CaseInsensitive))
      condition += QStringLiteral(" AND (%1)").arg(where.mid(5).trimmed());
    // Example: Table tblDetail, Set "SET tblDetail.year = 1999", Join "tblDetail INNER JOIN
    // tblAlbums ON tblDetail.Album_ID = tblAlbums.Album_ID" and Where "WHERE tblAlbums.Album_ID =
    // 7" give "UPDATE tblDetail SET year = 1999 FROM tblAlbums WHERE (tblDetail.Album_ID =
    // tblAlbums.Album_ID) AND (tblAlbums.Album_ID = 7)".
    SQL = QStringLiteral("UPDATE %1 %2 FROM %3 WHERE %4").arg(Table, StripTablePrefix(Set, Table), other, condition);
    break;
  }
  default: break;
  }
}

void TSQLHelperManager::GetRelatedArtistsSQL(int DatabaseType, int ArtistId, QString &SQL)
{
  // One of the two stays empty and leaves just a blank in the text. SQL Server accepts the ORDER
  // BY inside the sub-query only together with TOP, so the limit there is more than a cap.
  QString top, limit;
  switch (DatabaseType) {
  case 2: top = QStringLiteral("TOP 1000"); break;
  case 1:
  case 3: limit = QStringLiteral("LIMIT 1000"); break;
  default: return;
  }
  // The values follow the order of the placeholders: two for TOP, three times the artist, then
  // LIMIT. The limit sits inside the sub-query and so counts related names; the tracks are joined
  // outside it, and a related artist without tracks has NULL in the last column.
  SQL = Format(QString::fromUtf8(kRelatedArtists), {top, top, ArtistId, ArtistId, ArtistId, limit});
}

void TSQLHelperManager::GetMarkUnusedArtistsSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kUnusedArtists, DatabaseType, SQL);
}

void TSQLHelperManager::GetMarkUnusedGenresSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kUnusedGenres, DatabaseType, SQL);
}

void TSQLHelperManager::GetMarkUnusedLabelsSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kUnusedLabels, DatabaseType, SQL);
}

void TSQLHelperManager::GetLinkGenreStylesSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kLinkGenreStyles, DatabaseType, SQL);
}

void TSQLHelperManager::GetFillAlbumSortOrderSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kFillAlbumSortOrder, DatabaseType, SQL);
}

// The text comes back with one open ?, the lowest Detail_ID to fill. Bound to 501, it leaves track
// 500 alone even if its sort order is empty.
void TSQLHelperManager::GetFillNewAlbumSortOrderSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kFillNewAlbumSortOrder, DatabaseType, SQL);
}

void TSQLHelperManager::GetLinkArtistIdsSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kLinkArtistIds, DatabaseType, SQL);
}

void TSQLHelperManager::GetLinkSubtrackArtistIdsSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kLinkSubtrackArtistIds, DatabaseType, SQL);
}

void TSQLHelperManager::GetFillArtistSortOrderSQL(int DatabaseType, QString &SQL)
{
  BuildJoinedUpdate(kFillArtistSortOrder, DatabaseType, SQL);
}

// Built in a local first, as in GetDeleteChildStylesSQL, so that SQL stays untouched for a type
// without a text.
void TSQLHelperManager::GetResetMissingGenreStylesSQL(int DatabaseType, int StyleId, QString &SQL)
{
  QString sql;
  BuildJoinedUpdate(kResetMissingGenreStyles, DatabaseType, sql);
  if (!sql.isEmpty())
    SQL = WithStyleId(sql, StyleId);
}
