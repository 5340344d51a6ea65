#include "database/collection/QuickBrowseQueriesUnit.h"

#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <algorithm>

namespace quickbrowsequeries {

// The text that follows every text starting with Prefix: its last character's successor.
QString prefixEnd(const QString &Prefix)
{
  QList<uint> points = Prefix.toUcs4();
  if (points.isEmpty() || points.last() >= 0x10FFFF)
    return {};
  ++points.last();
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

// "artist LIKE 'Prefix%'" in any case, the prefix's "%" and "_" plain characters. The program's
// own like() on SQLite cannot use the artist index, so there the same rows are first narrowed to
// ranges of that index: the column compares without regard to the case of ASCII letters, so one
// range serves an ASCII prefix and one range per case a single other letter.
QString artistPrefixCondition(TAdoEngine Engine, const QString &Prefix, QVariantList &Values)
{
  const QString like = QStringLiteral("artist LIKE ?") + QLatin1String(kLikeEscapeClause);
  QStringList variants;
  if (Engine == TAdoEngine::SQLite) {
    bool ascii = true;
    for (QChar c : Prefix)
      ascii = ascii && c.unicode() < 0x80;
    // The column's comparison folds to lower case: so must the range's ends.
    if (ascii)
      variants << Prefix.toLower();
    else if (Prefix.toUcs4().size() == 1)
      variants << Prefix.toLower() << Prefix.toUpper();
    variants.removeDuplicates();
    for (const QString &variant : variants)
      if (prefixEnd(variant).isEmpty())
        variants.clear();
  }
  QStringList ranges;
  for (const QString &variant : variants) {
    ranges << QStringLiteral("(artist >= ? AND artist < ?)");
    Values << variant << prefixEnd(variant);
  }
  Values << EscapeLikeLiteral(Prefix) + QLatin1Char('%');
  return ranges.isEmpty() ? like : QStringLiteral("(%1) AND %2").arg(ranges.join(QStringLiteral(" OR ")), like);
}

// The artists that start with the filter.
void addArtistFilter(TAdoEngine Engine, QString &Sql, QVariantList &Values, const QString &ArtistFilter)
{
  if (!ArtistFilter.isEmpty())
    Sql += QStringLiteral(" AND ") + artistPrefixCondition(Engine, ArtistFilter, Values);
}

// The first column's non-empty values, sorted without regard to case; values that differ only in
// case (the first letters "a" and "A") are one.
QStringList readValues(TAdoConnection &Connection, const QString &Sql, const QVariantList &Values)
{
  TAdoDataSet data(Connection);
  data.Open(Sql, Values);
  QStringList list;
  for (; !data.Eof(); data.Next()) {
    const QVariant value = data.Field(0);
    if (!value.isNull() && !value.toString().isEmpty())
      list << value.toString();
  }
  std::sort(list.begin(), list.end(), [](const QString &A, const QString &B) {
    const int order = A.compare(B, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : A < B;
  });
  list.erase(std::unique(list.begin(), list.end(),
                         [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) == 0; }),
             list.end());
  return list;
}

} // namespace quickbrowsequeries

QStringList QuickBrowseFirstLevel(TAdoConnection &Connection, int Mode, const QString &ArtistFilter)
{
  QString sql;
  switch (Mode) {
  case qbmArtist:
    // Only SQLite lacks Left().
    sql =
        Connection.Engine() == TAdoEngine::SQLite
            ? QStringLiteral(
                  "SELECT DISTINCT substr(tblDetail.artist, 1, 1) FROM tblDetail WHERE Parent_Detail_ID IS NULL")
            : QStringLiteral("SELECT DISTINCT Left(tblDetail.artist, 1) FROM tblDetail WHERE Parent_Detail_ID IS NULL");
    break;
  case qbmYear:
    sql = QStringLiteral(
        "SELECT DISTINCT relyear FROM tblDetail WHERE (Parent_Detail_ID IS NULL) AND (relyear IS NOT NULL)");
    break;
  default: sql = QStringLiteral("SELECT DISTINCT genre FROM tblDetail WHERE Parent_Detail_ID IS NULL"); break;
  }
  QVariantList values;
  quickbrowsequeries::addArtistFilter(Connection.Engine(), sql, values, ArtistFilter);
  return quickbrowsequeries::readValues(Connection, sql, values);
}

QStringList QuickBrowseArtists(TAdoConnection &Connection, int Mode, const QString &Value, const QString &ArtistFilter)
{
  QString sql = QStringLiteral("SELECT DISTINCT artist FROM tblDetail WHERE ");
  QVariantList values;
  switch (Mode) {
  case qbmArtist: sql += quickbrowsequeries::artistPrefixCondition(Connection.Engine(), Value, values); break;
  case qbmYear:
    sql += QStringLiteral("relyear = ?");
    values << Value.toInt();
    break;
  default:
    sql += QStringLiteral("genre = ?");
    values << Value;
    break;
  }
  sql += QStringLiteral(" AND Parent_Detail_ID IS NULL");
  quickbrowsequeries::addArtistFilter(Connection.Engine(), sql, values, ArtistFilter);
  return quickbrowsequeries::readValues(Connection, sql, values);
}

QList<TQuickBrowseAlbum> QuickBrowseAlbums(TAdoConnection &Connection, const QString &Artist)
{
  TAdoDataSet data(Connection);
  data.Open(QStringLiteral("SELECT DISTINCT album, album_id, AlbumSubtitle, Relyear FROM tblDetail "
                           "WHERE (artist = ?) AND (Parent_Detail_ID IS NULL) ORDER BY album"),
            {Artist});
  QList<TQuickBrowseAlbum> albums;
  for (; !data.Eof(); data.Next())
    albums.append({data.Field(0).toString(), data.Field(1).toInt(), data.Field(2).toString(), data.Field(3).toInt()});
  return albums;
}

QList<TQuickBrowseTrack> QuickBrowseTracks(TAdoConnection &Connection, int AlbumId, const QString &Artist)
{
  TAdoDataSet data(Connection);
  data.Open(
      QStringLiteral(
          "SELECT current_cd, current_track, title, subtitle, remix, detail_id, rating, songlength FROM tblDetail "
          "WHERE album_id = ? AND artist = ? ORDER BY current_cd, current_track"),
      {AlbumId, Artist});
  QList<TQuickBrowseTrack> tracks;
  for (; !data.Eof(); data.Next())
    tracks.append({data.Field(0).toInt(), data.Field(1).toInt(), data.Field(2).toString(), data.Field(3).toString(),
                   data.Field(4).toString(), data.Field(5).toInt(), data.Field(6).toInt(), data.Field(7).toInt()});
  return tracks;
}
