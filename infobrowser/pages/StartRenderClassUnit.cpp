#include "infobrowser/pages/StartRenderClassUnit.h"

#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoDataSet.h"

#include <QUuid>

#include <array>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace {

// Played tracks of one artist link each, most plays first. Tracks selects the Detail_IDs whose
// plays are counted, LinkWhere (may be empty) the artist links shown beside them; its values come
// twice, after those of Tracks. The plays are counted per track first and only the rows shown read
// the track's columns, which a track's id decides; a link that stands twice for one track, artist
// text and artist id is one row with the plays of both, as a grouping over every play would count
// it.
// Grouping every played track's links on the artist text is what costs on a large genre (the
// server's temporary table of wide keys no longer fits in memory), so the tracks are cut first on
// narrow keys: each track with a link has a row of at least its own plays, so the Rows-th most
// played such track bounds the last row shown from below, and a track whose plays times links
// stay under that bound cannot reach the rows shown. Ties at the bound are kept, so the rows are
// the same as grouping all of them.
// MySQL counts the plays of a WITH table once for each place that reads it: there the bound comes
// from a window over the one reading (the Rows-th value, none when fewer tracks are counted, and
// then every track stays); SQLite keeps the table and is quicker with the smallest of the top rows.
QString MostPlayedSql(int DatabaseType, const QString &Tracks, const QString &LinkWhere, int Rows)
{
  const QString links = LinkWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + LinkWhere;
  const QString reaching =
      DatabaseType == 3
          ? QStringLiteral("SELECT w.Detail_ID, w.Plays FROM (SELECT n.Detail_ID, n.Plays, n.Links, NTH_VALUE(n.Plays, "
                           "%1) OVER (ORDER BY "
                           "n.Plays DESC ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS Bound FROM n) w "
                           "WHERE w.Bound IS NULL OR "
                           "w.Plays * w.Links >= w.Bound")
                .arg(Rows)
          : QStringLiteral(
                "SELECT n.Detail_ID, n.Plays FROM n WHERE n.Plays * n.Links >= (SELECT Min(b.Plays) FROM (%1) b)")
                .arg(AdaptSelectTop(DatabaseType,
                                    QStringLiteral("SELECT TOP %1 n.Plays FROM n ORDER BY n.Plays DESC").arg(Rows)));
  const QString counted = AdaptSelectTop(
      DatabaseType,
      QStringLiteral(
          "SELECT TOP %1 Sum(c.Plays) AS Plays, tblArtist_x_Detail.artist, tblArtist_x_Detail.Detail_ID, "
          "tblArtist_x_Detail.Artist_ID FROM (%2) c INNER JOIN tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = "
          "c.Detail_ID%3 GROUP BY tblArtist_x_Detail.artist, tblArtist_x_Detail.Detail_ID, "
          "tblArtist_x_Detail.Artist_ID ORDER BY Plays DESC, tblArtist_x_Detail.Detail_ID, "
          "tblArtist_x_Detail.Artist_ID")
          .arg(Rows)
          .arg(reaching, links));
  return QStringLiteral(
             "WITH n AS (SELECT p.Detail_ID, p.Plays, Count(*) AS Links FROM (SELECT tblHistory.Detail_ID, "
             "Count(tblHistory.Detail_ID) AS Plays FROM tblHistory WHERE tblHistory.Detail_ID IN (%1) GROUP BY "
             "tblHistory.Detail_ID) p INNER JOIN tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = p.Detail_ID%2 "
             "GROUP BY "
             "p.Detail_ID, p.Plays) SELECT t.Plays, t.artist, tblDetail.title, tblDetail.rating, tblDetail.path, "
             "tblDetail.filename, t.Detail_ID, t.Artist_ID FROM (%3) t INNER JOIN tblDetail ON tblDetail.Detail_ID = "
             "t.Detail_ID ORDER BY t.Plays DESC, t.Detail_ID, t.Artist_ID")
      .arg(Tracks, links, counted);
}

QString IdText(const QVariant &Id)
{
  return QStringLiteral("id_") + QString::number(Id.isNull() ? -1 : Id.toLongLong());
}

} // namespace

TStartRenderClass::TStartRenderClass(const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

QList<qint64> TStartRenderClass::Candidates(int Section)
{
  static const char *const kStatements[kSectionCount][2] = {
      {"SELECT Artist_ID FROM tblArtists WHERE ArtistPicture IS NOT NULL ORDER BY Artist_ID",
       // Every link has its track (the links' foreign key), so the links alone are counted.
       "SELECT tblArtist_x_Detail.Artist_ID, Count(*) AS AntalförDetail_ID FROM tblArtist_x_Detail WHERE "
       "tblArtist_x_Detail.Artist_ID IS "
       "NOT NULL GROUP BY tblArtist_x_Detail.Artist_ID HAVING Count(*) > 5 ORDER BY tblArtist_x_Detail.Artist_ID"},
      {"SELECT Album_ID FROM tblAlbums WHERE AlbumPicture IS NOT NULL ORDER BY Album_ID",
       "SELECT tblAlbums.Album_ID FROM tblAlbums WHERE tblAlbums.TotalItems > 8 ORDER BY Album_ID"},
      {"SELECT Genre_ID FROM tblGenres WHERE GenreDefinition IS NOT NULL ORDER BY Genre_ID",
       "SELECT tblGenres.Genre_ID FROM tblDetail INNER JOIN tblGenres ON tblDetail.genre = tblGenres.GenreName GROUP "
       "BY "
       "tblGenres.Genre_ID HAVING Count(tblDetail.genre) > 15 ORDER BY tblGenres.Genre_ID"}};
  QList<qint64> candidates;
  for (const char *sql : kStatements[Section]) {
    if (candidates.size() >= 20)
      break;
    TAdoDataSet data(Connection());
    Open(data, QString::fromUtf8(sql));
    for (; !data.Eof(); data.Next())
      candidates << data.Field(0).toLongLong();
  }
  return candidates;
}

int TStartRenderClass::Draw(const QList<qint64> &Candidates)
{
  const int index = DrawIndex(int(Candidates.size()));
  return index < 0 ? -1 : int(Candidates.at(index));
}

void TStartRenderClass::WriteSection(int Section, int Id)
{
  if (Id < 0)
    return;
  switch (Section) {
  case 0: WriteArtist(Id); break;
  case 1: WriteAlbum(Id); break;
  default: WriteGenre(Id); break;
  }
}

QString TStartRenderClass::ExportPicture(const QVariant &Bytes)
{
  const QByteArray picture = Bytes.toByteArray();
  if (picture.isEmpty())
    return QString();
  return TMIBHelper::WritePictureFile(
      FTempFolder, QStringLiteral("mib_") + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"),
      picture);
}

void TStartRenderClass::WriteMostPlayed(const QString &Sql, const QVariantList &Params, bool WithArtistId)
{
  TAdoDataSet data(Connection());
  Open(data, Sql, Params);
  if (data.Eof())
    return;
  FLines << QStringLiteral("<MostPlayed>");
  for (int written = 0; !data.Eof() && written < 5; data.Next(), ++written) {
    const QString file = Esc(TrackFile(data.Field(4), data.Field(5)));
    const QString available = TrackExists(data.Field(4), data.Field(5)) ? QStringLiteral("1") : QStringLiteral("0");
    if (WithArtistId)
      FLines << QStringLiteral("  <Item filename=\"%1\" artist=\"%2\" title=\"%3\" rating=\"%4\" times=\"%5\" "
                               "dbid=\"%6\" artistid=\"%7\" "
                               "available=\"%8\"/>")
                    .arg(file, Esc(data.Field(1)), Esc(data.Field(2)))
                    .arg(RatingValue(data.Field(3)))
                    .arg(data.Field(0).toLongLong())
                    .arg(data.Field(6).toLongLong())
                    .arg(IdText(data.Field(7)), available);
    else
      FLines << QStringLiteral("  <Item dbid=\"%1\" filename=\"%2\" artist=\"%3\" title=\"%4\" rating=\"%5\" "
                               "times=\"%6\" available=\"%7\"/>")
                    .arg(data.Field(6).toLongLong())
                    .arg(file, Esc(data.Field(1)), Esc(data.Field(2)))
                    .arg(RatingValue(data.Field(3)))
                    .arg(data.Field(0).toLongLong())
                    .arg(available);
  }
  FLines << QStringLiteral("</MostPlayed>");
}

void TStartRenderClass::WriteArtist(int ArtistId)
{
  QString name;
  {
    TAdoDataSet data(Connection());
    Open(data,
         QStringLiteral(
             "SELECT tblCountries.CountryName, tblArtists.ArtistName, tblArtists.ArtistPicture, tblArtists.Formed, "
             "tblArtists.Disbanded, tblArtists.IsArtist FROM tblArtists LEFT JOIN tblCountries ON "
             "tblCountries.Country_ID = tblArtists.Country_ID WHERE tblArtists.Artist_ID=?"),
         {ArtistId});
    name = Cell(data, 1).toString();
    FLines << QStringLiteral("<ArtistOfToday name=\"%1\" picture=\"%2\" country=\"%3\" formed=\"%4\" disbanded=\"%5\" "
                             "artistid=\"id_%6\" "
                             "isartist=\"%7\">")
                  .arg(Esc(name), Esc(ExportPicture(Cell(data, 2))), Esc(Cell(data, 0)), Esc(Cell(data, 3)),
                       Esc(Cell(data, 4)))
                  .arg(ArtistId)
                  .arg(Cell(data, 5).toInt());
  }
  const qint64 albums =
      Scalar(QStringLiteral(
                 "SELECT Count(tblAlbums.Album_ID) AS CountOfAlbum_ID FROM tblAlbums WHERE tblAlbums.AlbumArtist=?"),
             {name}, 0)
          .toLongLong();
  const auto years = ActiveYears(
      QStringLiteral("tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID"),
      QStringLiteral("tblArtist_x_Detail.artist=?"), {name});
  FLines << QStringLiteral("<Information total-albums=\"%1\" year-start=\"%2\" year-end=\"%3\"/>")
                .arg(albums)
                .arg(years.first, years.second);
  WriteMostPlayed(
      MostPlayedSql(
          DatabaseType(),
          QStringLiteral("SELECT tblArtist_x_Detail.Detail_ID FROM tblArtist_x_Detail INNER JOIN tblDetail ON "
                         "tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID=?"),
          QStringLiteral("tblArtist_x_Detail.Artist_ID=?"), 5),
      {ArtistId, ArtistId, ArtistId}, false);
  FLines << QStringLiteral("</ArtistOfToday>");
}

void TStartRenderClass::WriteAlbum(int AlbumId)
{
  TAdoDataSet data(Connection());
  Open(
      data,
      QStringLiteral("SELECT tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.AlbumPicture, tblAlbums.TotalItems, "
                     "tblAlbums.TotalLength, tblAlbums.Releasetype, tblAlbums.ReleaseYear, tblAlbums.TotalCDs, "
                     "tblAlbums.AvgRating, "
                     "tblAlbums.Album_ID, tblAlbums.AlbumLabel FROM tblAlbums WHERE tblAlbums.Album_ID=?"),
      {AlbumId});
  const QString picture = ExportPicture(Cell(data, 2));
  const QVariant artistId =
      Scalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName=? ORDER BY Artist_ID"),
             {Cell(data, 1).toString()});
  QString length;
  TMIBHelper::FormatDuration(false, false, length, Cell(data, 4).toLongLong());
  FLines
      << QStringLiteral(
             "<AlbumOfToday artist=\"%1\" title=\"%2\" picture=\"%3\" albumid=\"%4\" artistid=\"%5\" publisher=\"%6\">")
             .arg(Esc(Cell(data, 1)), Esc(Cell(data, 0)), Esc(picture))
             .arg(AlbumId)
             .arg(IdText(artistId), Esc(Cell(data, 10)))
      << QStringLiteral(
             "<Information tracks=\"%1\" total-time=\"%2\" year=\"%3\" cds=\"%4\" rating=\"%5\" release-type=\"%6\"/>")
             .arg(Cell(data, 3).toLongLong())
             .arg(length)
             .arg(Cell(data, 6).toLongLong())
             .arg(Cell(data, 7).toLongLong())
             .arg(RatingValue(Cell(data, 8)))
             .arg(Cell(data, 5).toInt());
  data.Close();
  WriteMostPlayed(MostPlayedSql(DatabaseType(),
                                QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE tblDetail.Album_ID=?"),
                                QString(), 5),
                  {AlbumId}, true);
  FLines << QStringLiteral("</AlbumOfToday>");
}

void TStartRenderClass::WriteGenre(int GenreId)
{
  TAdoDataSet data(Connection());
  Open(data, QStringLiteral("SELECT GenreName, GenreDefinition FROM tblGenres WHERE Genre_ID=?"), {GenreId});
  const QString genre = Cell(data, 0).toString();
  const QString definition = Cell(data, 1).toString();
  data.Close();
  const TGenrePlace place = ReadGenrePlace(genre);
  FLines << QStringLiteral(
                "<GenreOfToday genre=\"%1\" id=\"%2\" style=\"%3\" category=\"%4\" styleid=\"%5\" categoryid=\"%6\">")
                .arg(Esc(genre))
                .arg(GenreId)
                .arg(Esc(place.Style), Esc(place.Category))
                .arg(place.StyleId)
                .arg(place.CategoryId)
         << QStringLiteral("<Info>") + TMIBHelper::HtmlCData(definition) + QStringLiteral("</Info>");
  WriteMostPlayed(MostPlayedSql(DatabaseType(),
                                QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE tblDetail.genre=?"),
                                QString(), 10),
                  {genre}, true);
  FLines << QStringLiteral("</GenreOfToday>");
}

void TStartRenderClass::WriteXML(QString &Xml)
{
  FLines.clear();
  FLines << Header() << QStringLiteral("<StartData>");
  for (int section = 0; section < kSectionCount; ++section)
    WriteSection(section, Draw(Candidates(section)));
  FLines << QStringLiteral("</StartData>");
  Xml = Page();
}

void TStartRenderClass::RenderXML(const IDatabaseSession &Session, const QString &TempFolder, const QString &Charset,
                                  QString &Xml)
{
  // The three sections side by side, each on a connection of its own; the picks are drawn in page
  // order once every section has its candidates, so that a seeded generator picks as one after
  // the other would.
  std::array<std::promise<QList<qint64>>, kSectionCount> candidates;
  std::array<std::promise<int>, kSectionCount> picks;
  std::array<QStringList, kSectionCount> sections;
  std::array<std::exception_ptr, kSectionCount> failures;
  QString header;
  const auto run = [&](int Section) {
    bool listed = false;
    try {
      TStartRenderClass renderer(Charset, nullptr, &Session);
      renderer.SetTempFolder(TempFolder);
      if (Section == 0)
        header = renderer.Header();
      candidates[Section].set_value(renderer.Candidates(Section));
      listed = true;
      renderer.WriteSection(Section, picks[Section].get_future().get());
      sections[Section] = renderer.FLines;
    } catch (...) {
      failures[Section] = std::current_exception();
      if (!listed)
        candidates[Section].set_exception(failures[Section]);
    }
  };
  std::vector<std::thread> threads;
  for (int section = 0; section < kSectionCount; ++section)
    threads.emplace_back(run, section);
  for (int section = 0; section < kSectionCount; ++section) {
    int pick = -1;
    try {
      pick = Draw(candidates[section].get_future().get());
    } catch (...) {}
    picks[section].set_value(pick);
  }
  Xml = JoinSideBySide(threads, failures, header, QStringLiteral("StartData"), sections);
}
