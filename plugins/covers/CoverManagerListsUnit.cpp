/*
 * Builds the WHERE and ORDER BY text for the artist tree and the album list, and runs the queries
 * that fill them and the details of one album. CoverListClause turns a filter into SQL text plus
 * bound values; the caller hands both to ReadCoverListArtists or ReadCoverListAlbums, which put
 * their own SELECT and the shared joins in front. The clause and the reader must be given the same
 * UseSortOrder, since both name the artist column. The remaining functions look up one album by
 * its ID and need no clause.
 */
#include "plugins/covers/CoverManagerListsUnit.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

namespace {

// The inner joins drop albums without tracks and yield one row per track, which is why the list
// queries select DISTINCT. The trailing space separates the joins from the clause appended to
// them.
const char kJoins[] =
    "FROM (tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) INNER JOIN "
    "(tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID) ON tblVolumes.Volume_ID = "
    "tblDetail.Volume_ID ";

// A filter text as a LIKE pattern of its own letters: "%", "_" and the escape character match
// themselves.
QString likePatternOf(const QString &Text)
{
  // Typing 50%_a gives 50!%!_a%, where only the last "%" is a wildcard, so the text matches as a
  // prefix. The "!" must agree with the ESCAPE in CoverListClause.
  QString pattern;
  for (const QChar c : Text) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
      pattern += QLatin1Char('!');
    pattern += c;
  }
  return pattern + QLatin1Char('%');
}

QString artistColumnOf(bool UseSortOrder)
{
  return UseSortOrder ? QStringLiteral("tblAlbums.ArtistSortOrder") : QStringLiteral("tblAlbums.AlbumArtist");
}

} // namespace

TCoverListClause CoverListClause(const TCoverListFilter &Filter)
{
  TCoverListClause clause;
  QStringList conditions;
  // Goes into the SQL as it stands with no bound value added, so it must not contain a "?" of its
  // own.
  if (!Filter.VolumesSql.isEmpty())
    conditions << Filter.VolumesSql;
  const QString artistColumn = artistColumnOf(Filter.UseSortOrder);
  const QString filter = Filter.Text.trimmed();
  if (!filter.isEmpty()) {
    // Bound, with the filter's own "%" and "_" matching themselves.
    conditions << QStringLiteral("(%1 LIKE ? ESCAPE '!')").arg(artistColumn);
    // Values are bound by position: the filter text has to be appended before the artist, as their
    // conditions are.
    clause.Params << likePatternOf(filter);
  }
  if (Filter.ForAlbums) {
    if (Filter.WithPictures && !Filter.WithoutPictures)
      conditions << QStringLiteral("(tblAlbums.AlbumPicture IS NOT NULL)");
    else if (Filter.WithoutPictures && !Filter.WithPictures)
      conditions << QStringLiteral("(tblAlbums.AlbumPicture IS NULL)");
  } else if (Filter.ArtistsWithoutPictures) {
    // Applied to rows before DISTINCT, so one album lacking a picture is enough to keep its
    // artist.
    conditions << QStringLiteral("(tblAlbums.albumpicture IS NULL)");
  }
  // NoArtist wins over Artist. With neither set, albums of every artist are selected.
  if (Filter.NoArtist) {
    // The unknown artist is the album artist that is empty, whatever the sort order holds.
    conditions << QStringLiteral("((tblAlbums.AlbumArtist='') OR (tblAlbums.AlbumArtist IS NULL))");
  } else if (!Filter.Artist.isEmpty()) {
    // Compares with the sort order column when that is in use, so Artist must then hold a sort
    // order value, as ReadCoverListArtists returns it.
    conditions << QStringLiteral("(%1=?)").arg(artistColumn);
    clause.Params << Filter.Artist;
  }
  if (!conditions.isEmpty())
    clause.Text = QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
  // Appended even when there are no conditions, so the clause is never empty.
  clause.Text +=
      Filter.ForAlbums ? QStringLiteral("ORDER BY tblAlbums.AlbumName") : QStringLiteral("ORDER BY ") + artistColumn;
  return clause;
}

QStringList ReadCoverListArtists(TAdoConnection &Connection, bool UseSortOrder, const TCoverListClause &Clause)
{
  TAdoDataSet rows(Connection);
  // The two-argument arg() replaces both markers in one pass, so a "%1" inside the clause text
  // would stay untouched.
  rows.Open(
      QStringLiteral("SELECT DISTINCT   %1 %2").arg(artistColumnOf(UseSortOrder), QLatin1String(kJoins) + Clause.Text),
      Clause.Params);
  QStringList artists;
  for (; !rows.Eof(); rows.Next())
    artists << rows.Field(0).toString();
  return artists;
}

QList<TCoverListAlbum> ReadCoverListAlbums(TAdoConnection &Connection, bool UseSortOrder,
                                           const TCoverListClause &Clause)
{
  TAdoDataSet rows(Connection);
  rows.Open(
      QStringLiteral(
          "SELECT DISTINCT tblAlbums.album_id, tblAlbums.albumname, tblAlbums.AlbumPicturePath, tblAlbums.Releasetype, "
          "tblAlbums.AlbumSubtitle, %1 %2")
          .arg(artistColumnOf(UseSortOrder), QLatin1String(kJoins) + Clause.Text),
      Clause.Params);
  QList<TCoverListAlbum> albums;
  for (; !rows.Eof(); rows.Next()) {
    TCoverListAlbum album;
    // Fields are read by position and must follow the SELECT's order; the subtitle is field 4 and
    // the artist field 5.
    album.AlbumID = rows.Field(0).toInt();
    album.AlbumName = rows.Field(1).toString();
    const QString subtitle = rows.Field(4).toString();
    if (!subtitle.isEmpty())
      album.AlbumName += QStringLiteral(" (") + subtitle + QLatin1Char(')');
    album.PicturePath = rows.Field(2).toString();
    album.ReleaseType = rows.Field(3).toInt();
    album.Artist = rows.Field(5).toString();
    albums << album;
  }
  return albums;
}

TCoverAlbumDetails ReadCoverAlbumDetails(TAdoConnection &Connection, int AlbumID)
{
  TAdoDataSet row(Connection);
  row.Open(QStringLiteral("SELECT AlbumName, AlbumArtist, TotalLength, TotalItems, AlbumSubtitle, ReleaseYear, "
                          "TotalCDs  FROM tblAlbums WHERE Album_ID=?"),
           {AlbumID});
  TCoverAlbumDetails details;
  // Without a row the defaults go back, with Found still false.
  if (row.Eof())
    return details;
  details.Found = true;
  details.Name = row.Field(0);
  details.Artist = row.Field(1);
  details.TotalLength = row.Field(2);
  details.TotalItems = row.Field(3);
  details.Subtitle = row.Field(4);
  details.ReleaseYear = row.Field(5);
  details.TotalCDs = row.Field(6);
  return details;
}

QList<TCoverAlbumTrack> ReadCoverAlbumTracks(TAdoConnection &Connection, int AlbumID)
{
  TAdoDataSet tracks(Connection);
  tracks.Open(QStringLiteral("SELECT path, filename, current_track, artist, title, current_cd FROM tblDetail WHERE "
                             "album_ID=? ORDER BY current_cd, "
                             "current_track"),
              {AlbumID});
  QList<TCoverAlbumTrack> list;
  for (; !tracks.Eof(); tracks.Next())
    list << TCoverAlbumTrack{tracks.Field(0).toString(), tracks.Field(1).toString(), tracks.Field(2).toString(),
                             tracks.Field(3).toString(), tracks.Field(4).toString(), tracks.Field(5).toString()};
  return list;
}

QString ReadCoverAlbumPicturePath(TAdoConnection &Connection, int AlbumID)
{
  return Connection.ExecuteScalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID=?"), {AlbumID})
      .toString();
}
