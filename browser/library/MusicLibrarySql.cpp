#include "browser/library/MusicLibrarySql.h"

#include "browser/filters/BrowserFilterSql.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/FolderSql.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/drives/Drives.h"

#include <algorithm>

namespace {

QString fromClause(const QString &Text)
{
  QString from;
  TDatabaseFromHelper::BuildFromClause(Text, true, from);
  return from;
}

// Integer division in the engine's SQL.
QString intDiv(const QString &Expression, int By)
{
  return BrowserFilterSql::DatabaseType() == 3 ? QStringLiteral("(%1 DIV %2)").arg(Expression).arg(By)
                                               : QStringLiteral("(%1 / %2)").arg(Expression).arg(By);
}

// The order of the path index: the file database folds the letters A to Z and compares the rest
// by code point, as the server's case-insensitive collation does for the characters of folders.
QByteArray indexOrderKey(const QString &Path) { return Path.toUtf8().toLower(); }

bool inIndexOrder(const QString &A, const QString &B) { return indexOrderKey(A) < indexOrderKey(B); }

// Folders at or below Folder fill two stretches of the path index: Folder itself, and
// [Folder + "/", Folder + "0"), "0" following "/". In between lie its siblings ("Folder-2").
QString belowStart(const QString &Folder) { return Folder == QLatin1String("/") ? Folder : Folder + QLatin1Char('/'); }
QString belowEnd(const QString &Folder)
{
  return Folder == QLatin1String("/") ? QStringLiteral("0") : Folder + QLatin1Char('0');
}

} // namespace

// Whether every track lies in a volume of a library, as the adding job keeps it: then the library
// join of the tree's statements changes nothing, and the track table alone answers. One pass over
// the volume index tells.
bool MusicLibrarySql::EveryTrackInALibrary(TAdoConnection &Connection)
{
  return Connection
             .ExecuteScalar(
                 QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM tblDetail WHERE tblDetail.Volume_ID IS NULL OR "
                                "tblDetail.Volume_ID "
                                "NOT IN (SELECT tblVolumes.Volume_ID FROM tblLibraries INNER JOIN tblVolumes ON "
                                "tblLibraries.Library_ID = tblVolumes.Library_ID) LIMIT 1) mlOutside"))
             .toInt() == 0;
}

// The stored folders that PathCondition (on tblDetail.path alone) selects, in path order, each
// once, that hold a track passing Filter. The folders are read distinct from the path index first
// and each is then asked for one such track: a collection has ten or more tracks per folder, and
// joining every track to its volume and library before the distinct costs most of the time.
//
// On the file database with no filter, when every track lies in a volume of a library (as the
// adding job keeps it; one pass over the volume index tells), the path index alone answers.
TSqlCondition MusicLibrarySql::DistinctFoldersQuery(TAdoConnection &Connection, const TSqlCondition &PathCondition,
                                                    const TSqlCondition &Filter, bool Exact)
{
  // Folder names differ by letter case on Linux: with Exact the file database's columns, which
  // ignore it, are read distinct by their exact text (the path index, which ignores case too,
  // then only finds the rows).
  const bool fileDatabase = BrowserFilterSql::DatabaseType() == 1;
  const QString exact = fileDatabase && Exact ? QStringLiteral(" COLLATE BINARY") : QString();
  if (Filter.IsEmpty() && fileDatabase && EveryTrackInALibrary(Connection))
    return QStringLiteral("SELECT DISTINCT tblDetail.path%1 FROM tblDetail WHERE ").arg(exact) + PathCondition +
           QStringLiteral(" ORDER BY tblDetail.path");
  const QString match = QStringLiteral("tblDetail.path = mlFolders.path") + exact;
  TSqlCondition exists =
      QStringLiteral("EXISTS (SELECT 1 %1 WHERE %2").arg(fromClause(Filter.Text() + QLatin1Char(' ') + match), match);
  if (!Filter.IsEmpty())
    exists += QStringLiteral(" AND ") + Filter.Parenthesized();
  return QStringLiteral("SELECT mlFolders.path FROM (SELECT DISTINCT tblDetail.path%1 AS path FROM tblDetail WHERE ")
             .arg(exact) +
         PathCondition + QStringLiteral(") mlFolders WHERE ") + exists + QStringLiteral(") ORDER BY mlFolders.path");
}

MusicLibrarySql::TMountPointSeeker::TMountPointSeeker(TAdoConnection &Connection, const TSqlCondition &Filter)
    : FConnection(Connection)
{
  // A track counts when it lies in a volume of a library and passes the filter, as in the
  // tree's other statements.
  const QString match = QStringLiteral("tblDetail.Detail_ID = mlTrack.Detail_ID");
  FExists =
      QStringLiteral("EXISTS (SELECT 1 %1 WHERE %2").arg(fromClause(Filter.Text() + QLatin1Char(' ') + match), match);
  if (!Filter.IsEmpty())
    FExists += QStringLiteral(" AND ") + Filter.Parenthesized();
  FExists += QStringLiteral(")");
  FMySql = BrowserFilterSql::DatabaseType() == 3;
}

QStringList MusicLibrarySql::TMountPointSeeker::Find()
{
  QStringList mounts = LumoraDrives::MountPoints();
  std::sort(mounts.begin(), mounts.end(), inIndexOrder);
  QStringList found;
  for (const QString &mount : mounts)
    if (holdsFolder(mount, innerMounts(mount, mounts)))
      found << mount;
  return found;
}

// The outermost mount points inside Mount, in index order.
QStringList MusicLibrarySql::TMountPointSeeker::innerMounts(const QString &Mount, const QStringList &All)
{
  QStringList inner;
  for (const QString &other : All)
    if (other != Mount && LumoraDrives::IsPathAtOrBelow(other, Mount) &&
        std::none_of(inner.begin(), inner.end(),
                     [&](const QString &Outer) { return LumoraDrives::IsPathAtOrBelow(other, Outer); }))
      inner << other;
  return inner;
}

bool MusicLibrarySql::TMountPointSeeker::holdsFolder(const QString &Mount, const QStringList &Inner)
{
  const bool root = Mount == QLatin1String("/");
  // Letter case counts: "/Media/x" is no folder of the mount point "/media".
  const QString exact = root ? QString() : Mount + QLatin1Char('/');
  if (!root && seek(Mount, true, QString(), Mount))
    return true;
  QString from = belowStart(Mount);
  bool inclusive = true;
  for (const QString &inner : Inner) {
    if (seek(from, inclusive, inner, exact) || seek(inner, false, belowStart(inner), exact))
      return true;
    from = belowEnd(inner);
    inclusive = true;
  }
  return seek(from, inclusive, belowEnd(Mount), exact);
}

// Whether the stretch from From (inclusive or not) to To (exclusive; empty: From alone) holds a
// folder beginning with Exact (letter case included) with a track in view.
bool MusicLibrarySql::TMountPointSeeker::seek(const QString &From, bool Inclusive, const QString &To,
                                              const QString &Exact)
{
  TSqlCondition sql(QStringLiteral("SELECT mlTrack.path FROM tblDetail mlTrack WHERE "));
  if (To.isEmpty())
    sql += TSqlCondition(QStringLiteral("mlTrack.path = ?"), {From});
  else
    sql += TSqlCondition(QStringLiteral("mlTrack.path %1 ? AND mlTrack.path < ?")
                             .arg(Inclusive ? QStringLiteral(">=") : QStringLiteral(">")),
                         {From, To});
  const QString prefix = To.isEmpty() ? From : Exact;
  if (!prefix.isEmpty()) {
    const qsizetype length = prefix.toUcs4().size();
    sql += FMySql
               ? TSqlCondition(QStringLiteral(" AND CAST(LEFT(mlTrack.path, ?) AS BINARY) = CAST(? AS BINARY)"),
                               {length, prefix})
               : TSqlCondition(QStringLiteral(" AND substr(mlTrack.path, 1, ?) = ? COLLATE BINARY"), {length, prefix});
  }
  sql += QStringLiteral(" AND ") + FExists + QStringLiteral(" ORDER BY mlTrack.path LIMIT 1");
  TAdoDataSet row(FConnection);
  row.Open(sql.Text(), sql.Values());
  return !row.Eof();
}

TSqlCondition MusicLibrarySql::FieldLevelQuery(int Code, int Root, const QString &Expression,
                                               const TSqlCondition &Condition)
{
  const QString order = (Code == 1 || Code == 44 || Code == 49) ? Expression + QStringLiteral(" DESC") : Expression;
  QString select = Expression;
  switch (Code) {
  case 4: select += QStringLiteral(", tblArtists.artist_id"); break;
  case 7: select += QStringLiteral(", tblDetail.Album_ID"); break;
  case 45: select += QStringLiteral(", tblLibraries.library_id, tblLibraries.IconIndex"); break;
  case 46: select += QStringLiteral(", tblVolumes.volume_id, tblVolumes.IconIndex"); break;
  default: break;
  }
  TSqlCondition where = QStringLiteral("WHERE (%1 IS NOT NULL) ").arg(Expression);
  if (!Condition.IsEmpty())
    where += QStringLiteral("AND ") + Condition + QStringLiteral(" ");
  static const int kNonZero[] = {12, 16, 17, 19, 41, 44, 64, 65};
  if (std::find(std::begin(kNonZero), std::end(kNonZero), Code) != std::end(kNonZero))
    where += QStringLiteral(" AND %1 <> 0 AND %1 <> -1").arg(Expression);
  QString from = fromClause(where.Text() + QStringLiteral(" ") + select);
  if (Root == 86) {
    // Empty libraries and volumes show too.
    from.replace(
        QStringLiteral(
            "(tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) INNER JOIN "
            "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID"),
        QStringLiteral(
            "(tblLibraries LEFT JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) LEFT JOIN "
            "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID"));
  }
  TSqlCondition sql;
  if (const QString artist = QStringLiteral("tblArtists.");
      (Code == 4 || Code == 59) && Root != 86 && BrowserFilterSql::DatabaseType() == 1) {
    // On the file database a level of the artists' own values reads the artist rows, each asked
    // once whether it has a track that passes the condition, instead of every track of the
    // collection: on 200,000 tracks the initials take milliseconds instead of a few hundred.
    // (MariaDB reads the join faster than this form.) The outer row has a name of its own, so
    // that a condition on the artists (the initial above an artist level) reads the joined row of
    // the same artist.
    const auto outer = [&](QString Text) {
      return Text.replace(artist, QStringLiteral("mlArtist."), Qt::CaseInsensitive);
    };
    const QString link = QStringLiteral("tblArtist_x_Detail.Artist_ID = mlArtist.Artist_ID");
    TSqlCondition exists = QStringLiteral("EXISTS (SELECT 1 %1 WHERE %2")
                               .arg(fromClause(Condition.Text() + QLatin1Char(' ') + link), link);
    if (!Condition.IsEmpty())
      exists += QStringLiteral(" AND ") + Condition.Parenthesized();
    exists += TSqlCondition(QStringLiteral(")"));
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblArtists AS mlArtist WHERE (%2 IS NOT NULL) AND ")
              .arg(outer(select), outer(Expression)) +
          exists + QStringLiteral(" ORDER BY ") + outer(order);
  } else {
    sql = QStringLiteral("SELECT DISTINCT %1 %2 ").arg(select, from) + where + QStringLiteral(" ORDER BY ") + order;
  }
  return sql;
}

TSqlCondition MusicLibrarySql::CategoriesQuery(int ParentId)
{
  return TSqlCondition(
      QStringLiteral("SELECT category_name, category_icon, category_id FROM tblCategories WHERE category_parent_id = ? "
                     "ORDER BY category_name"),
      {ParentId});
}

QString MusicLibrarySql::FileYearsQuery()
{
  return QStringLiteral(
             "WITH RECURSIVE mlYears(y) AS (SELECT (SELECT MIN(tblDetail.file_timestamp) FROM tblDetail WHERE "
             "tblDetail.file_timestamp > 0) / %1 UNION ALL SELECT (SELECT MIN(tblDetail.file_timestamp) FROM tblDetail "
             "WHERE tblDetail.file_timestamp >= (mlYears.y + 1) * %1) / %1 FROM mlYears WHERE mlYears.y IS NOT NULL) "
             "SELECT y + 1980 FROM mlYears WHERE y IS NOT NULL")
      .arg(1 << 25);
}

TSqlCondition MusicLibrarySql::DateAddedQuery(int Code, int NodeId, std::optional<int> ParentId,
                                              const TSqlCondition &Filter)
{
  // The parts of the DOS date in the high word: year (7 bits from 1980), month (4), day (5).
  const QString stamp = QStringLiteral("tblDetail.file_timestamp");
  const QString year = QStringLiteral("(%1 + 1980)").arg(intDiv(stamp, 1 << 25));
  const QString month = QStringLiteral("(%1 % 16)").arg(intDiv(stamp, 1 << 21));
  const QString day = QStringLiteral("(%1 % 32)").arg(intDiv(stamp, 1 << 16));
  const bool file = BrowserFilterSql::DatabaseType() == 1;
  // The range of a year or a month is read from the date index; "after 0" alone is not (the unary
  // plus: through the index the file database would read every track in date order).
  TSqlCondition where(QStringLiteral("(%1%2 > 0)").arg(file ? QStringLiteral("+") : QString(), stamp));
  QString part = year;
  if (Code == 67) {
    where += TSqlCondition(QStringLiteral(" AND ")) + BrowserFilterSql::BuildFileYearFilter(NodeId);
    part = month;
  } else if (Code == 68 && ParentId) {
    where += TSqlCondition(QStringLiteral(" AND ")) + BrowserFilterSql::BuildFileMonthFilter(*ParentId, NodeId);
    part = day;
  }
  if (!Filter.IsEmpty())
    where += QStringLiteral(" AND ") + Filter.Parenthesized();
  return QStringLiteral("SELECT DISTINCT %1 %2 WHERE ").arg(part, fromClause(where.Text())) + where +
         QStringLiteral(" ORDER BY 1");
}

TSqlCondition MusicLibrarySql::PlayHistoryQuery(int Code, int NodeId, std::optional<int> ParentId)
{
  const QString played = QStringLiteral("tblHistory.PlayedDate");
  TSqlCondition sql;
  if (Code == 115)
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblHistory WHERE %2 IS NOT NULL ORDER BY 1")
              .arg(BrowserFilterSql::DatePart("YEAR", played), played);
  else if (Code == 116)
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblHistory WHERE ").arg(BrowserFilterSql::DatePart("MONTH", played)) +
          BrowserFilterSql::BuildHistoryYearFilter(NodeId) + QStringLiteral(" ORDER BY 1");
  else if (ParentId)
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblHistory WHERE ").arg(BrowserFilterSql::DatePart("DAY", played)) +
          BrowserFilterSql::BuildHistoryMonthFilter(*ParentId, NodeId) + QStringLiteral(" ORDER BY 1");
  return sql;
}

TSqlCondition MusicLibrarySql::ArtistRelationQuery(int Code, const QString &Caption, int NodeId,
                                                   std::optional<int> ParentId, const TSqlCondition &Filter)
{
  const QString name = TLumoraSession::GetSession()->UseSortOrder() ? QStringLiteral("tblArtists.ArtistSortorder")
                                                                    : QStringLiteral("tblArtists.ArtistName");
  // Artists count when a track of theirs passes the filter panel.
  TSqlCondition withTracks;
  if (!Filter.IsEmpty())
    withTracks = QStringLiteral(" AND tblArtists.Artist_ID IN (SELECT tblArtist_x_Detail.Artist_ID %1 WHERE ")
                     .arg(fromClause(QStringLiteral("tblArtist_x_Detail ") + Filter.Text())) +
                 Filter + QStringLiteral(")");
  TSqlCondition sql;
  switch (Code) {
  case 109:
    sql = QStringLiteral("SELECT DISTINCT %1 FROM tblArtists INNER JOIN tblArtistRelations ON tblArtists.Artist_ID = "
                         "tblArtistRelations.Artist_ID WHERE %2 <> ''")
              .arg(BrowserFilterSql::FirstLetter(name), name) +
          withTracks + QStringLiteral(" ORDER BY 1");
    break;
  case 111:
    sql = QStringLiteral("SELECT DISTINCT %1, tblArtists.Artist_ID FROM tblArtists INNER JOIN tblArtistRelations ON "
                         "tblArtists.Artist_ID = tblArtistRelations.Artist_ID WHERE UPPER(%2) = ?")
              .arg(name, BrowserFilterSql::FirstLetter(name)) +
          TSqlCondition(QString(), {Caption.toUpper()}) + withTracks + QStringLiteral(" ORDER BY 1");
    break;
  case 112:
    sql = TSqlCondition(
        QStringLiteral("SELECT DISTINCT RelationType FROM tblArtistRelations WHERE Artist_ID = ? ORDER BY 1"),
        {NodeId});
    break;
  case 110:
    if (!ParentId)
      return {};
    sql = QStringLiteral(
              "SELECT DISTINCT %1, tblArtists.Artist_ID FROM tblArtistRelations INNER JOIN tblArtists ON "
              "tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID WHERE tblArtistRelations.Artist_ID = ? AND "
              "tblArtistRelations.RelationType = ?")
              .arg(name) +
          TSqlCondition(QString(), {*ParentId, NodeId}) + withTracks + QStringLiteral(" ORDER BY 1");
    break;
  case 113: {
    TSqlCondition where(QStringLiteral("tblArtist_x_Detail.Artist_ID=?"), {NodeId});
    if (!Filter.IsEmpty())
      where += QStringLiteral(" AND ") + Filter.Parenthesized();
    const QString album = TLumoraSession::GetSession()->UseSortOrder() ? QStringLiteral("tblAlbums.AlbumSortorder")
                                                                       : QStringLiteral("tblAlbums.AlbumName");
    sql = QStringLiteral("SELECT DISTINCT %1, tblAlbums.Album_ID %2 WHERE ")
              .arg(album, fromClause(QStringLiteral("tblArtist_x_Detail, tblAlbums ") + where.Text())) +
          where + QStringLiteral(" ORDER BY 1");
    break;
  }
  default: return {};
  }
  return sql;
}

QString MusicLibrarySql::GenresWithoutCategoryQuery()
{
  return QStringLiteral(
      "SELECT tblGenres.GenreName, tblGenres.Genre_ID FROM (tblGenres LEFT JOIN tblGenreStyles ON "
      "tblGenreStyles.genre_style_id = "
      "tblGenres.genre_style_id) LEFT JOIN tblGenreStyles AS tblGenreCategories ON tblGenreCategories.genre_style_id = "
      "tblGenreStyles.genre_style_parent_id WHERE tblGenres.GenreName <> '' AND tblGenreCategories.genre_style_name IS "
      "NULL "
      "ORDER BY tblGenres.GenreName");
}

TSqlCondition MusicLibrarySql::TrackListQuery(const QString &Columns, const TSqlCondition &Filter)
{
  TSqlCondition sql(QStringLiteral("SELECT ") + Columns + QStringLiteral(" ") + fromClause(Filter.Text()));
  if (!Filter.IsEmpty())
    sql += QStringLiteral(" WHERE ") + Filter;
  QString order;
  TDatabaseSortHelper::BuildOrderBy(order);
  if (!order.trimmed().isEmpty())
    sql += order;
  return sql;
}
