#include "infobrowser/pages/SearchRenderClassUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "database/DatabaseEnvironment.h"
#include "platform/AdoDataSet.h"

#include <QSet>

TSearchRenderClass::TSearchRenderClass(const QString &Charset, TAdoConnection *Connection,
                                       const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

QString TSearchRenderClass::Like() const
{
  return DatabaseType() == 2 ? QStringLiteral("LIKE ?") : QStringLiteral("LIKE ? ESCAPE '!'");
}

QString TSearchRenderClass::Pattern(const QString &SearchText) const
{
  // SQL Server reads "[" as a character class; SQLite and MySQL (with "!" as the escape, so that
  // MySQL's backslash is a plain character) read it as itself.
  if (DatabaseType() == 2)
    return TMIBHelper::EscapeLikeBracket(SearchText);
  QString pattern = SearchText;
  return pattern.replace(QLatin1Char('!'), QStringLiteral("!!"));
}

void TSearchRenderClass::Group(const QString &Element, const QStringList &Lines)
{
  if (Lines.isEmpty())
    return;
  FLines << QLatin1Char('<') + Element + QLatin1Char('>') << Lines << QStringLiteral("</") + Element + QLatin1Char('>');
}

void TSearchRenderClass::WriteArtists(const QString &Pattern)
{
  const QString name =
      UseSortOrder ? QStringLiteral("tblArtists.ArtistSortorder") : QStringLiteral("tblArtists.ArtistName");
  TAdoDataSet data(Connection());
  Open(data,
       QStringLiteral(
           "SELECT tblArtists.Artist_ID, %1, Count(tblDetail.Detail_ID) AS Antal, tblCountries.CountryName, "
           "tblArtists.Formed, tblArtists.Disbanded, tblArtists.HasPicture, tblArtists.HasBiography FROM ((tblArtists "
           "LEFT JOIN tblCountries ON tblCountries.Country_ID = tblArtists.Country_ID) LEFT JOIN tblArtist_x_Detail ON "
           "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) LEFT JOIN tblDetail ON tblDetail.Detail_ID = "
           "tblArtist_x_Detail.Detail_ID WHERE (tblArtists.ArtistName %2) AND (tblArtists.ArtistName "
           "<> '') GROUP BY tblArtists.Artist_ID, %1, tblCountries.CountryName, tblArtists.Formed, "
           "tblArtists.Disbanded, "
           "tblArtists.HasPicture, tblArtists.HasBiography ORDER BY %1, tblArtists.Artist_ID")
           .arg(name, Like()),
       {Pattern});
  QStringList found, unavailable;
  for (; !data.Eof(); data.Next()) {
    const qint64 count = data.Field(2).toLongLong();
    if (count < 1) {
      unavailable << QStringLiteral("  <UnavailableArtist name=\"%1\" id=\"%2\" count=\"%3\"/>")
                         .arg(Esc(data.Field(1)))
                         .arg(data.Field(0).toLongLong())
                         .arg(count);
      continue;
    }
    found << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" count=\"%3\" country=\"%4\" formed=\"%5\" "
                            "disbanded=\"%6\" picture=\"%7\" "
                            "bio=\"%8\"/>")
                 .arg(Esc(data.Field(1)))
                 .arg(data.Field(0).toLongLong())
                 .arg(count)
                 .arg(Esc(data.Field(3)), Esc(data.Field(4)), Esc(data.Field(5)))
                 .arg(data.Field(6).toInt())
                 .arg(data.Field(7).toInt());
  }
  Group(QStringLiteral("Artists"), found);
  Group(QStringLiteral("UnavailableArtists"), unavailable);
}

void TSearchRenderClass::WriteAlbums(const QString &Pattern)
{
  const QString name =
      UseSortOrder ? QStringLiteral("tblAlbums.AlbumSortorder") : QStringLiteral("tblAlbums.AlbumName");
  QStringList found, unavailable;
  {
    // Albums with tracks: the album's own columns, asked for the albums that hold a track.
    TAdoDataSet data(Connection());
    Open(
        data,
        QStringLiteral(
            "SELECT tblAlbums.Album_ID, %1, tblAlbums.AlbumArtist, tblAlbums.TotalItems, tblAlbums.TotalLength, "
            "tblAlbums.Releasetype, tblAlbums.AvgRating, tblAlbums.AlbumLabel FROM tblAlbums WHERE tblAlbums.AlbumName "
            "%2 AND EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID) ORDER BY %1, "
            "tblAlbums.Album_ID")
            .arg(name, Like()),
        {Pattern});
    for (; !data.Eof(); data.Next())
      found << QStringLiteral("  <Album name=\"%1\" id=\"%2\" artist=\"%3\" tracks=\"%4\" length=\"%5\" reltype=\"%6\" "
                              "rating=\"%7\" "
                              "publisher=\"%8\"/>")
                   .arg(Esc(data.Field(1)))
                   .arg(data.Field(0).toLongLong())
                   .arg(Esc(data.Field(2)), Esc(data.Field(3)), Esc(data.Field(4)), Esc(data.Field(5)))
                   .arg(RatingValue(data.Field(6)))
                   .arg(Esc(data.Field(7)));
  }
  TAdoDataSet data(Connection());
  Open(data,
       QStringLiteral(
           "SELECT tblAlbums.Album_ID, %1, tblAlbums.AlbumArtist, tblAlbums.Releasetype, tblAlbums.AlbumLabel FROM "
           "tblAlbums WHERE %1 %2 AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = "
           "tblAlbums.Album_ID) "
           "ORDER BY %1, tblAlbums.Album_ID")
           .arg(name, Like()),
       {Pattern});
  for (; !data.Eof(); data.Next())
    unavailable << QStringLiteral(
                       "  <UnavailableAlbum name=\"%1\" id=\"%2\" artist=\"%3\" reltype=\"%4\" publisher=\"%5\"/>")
                       .arg(Esc(data.Field(1)))
                       .arg(data.Field(0).toLongLong())
                       .arg(Esc(data.Field(2)), Esc(data.Field(3)), Esc(data.Field(4)));
  Group(QStringLiteral("Albums"), found);
  Group(QStringLiteral("UnavailableAlbums"), unavailable);
}

void TSearchRenderClass::WriteGenres(const QString &Pattern)
{
  TAdoDataSet data(Connection());
  Open(
      data,
      QStringLiteral(
          "SELECT tblGenres.GenreName, tblGenres.genre_style_id, tblGenreStyles.genre_style_name, "
          "tblGenreStyles.genre_style_parent_id, tblGenreStyles_1.genre_style_name, Count(tblDetail.Detail_ID) AS "
          "Antal "
          "FROM ((tblGenres LEFT JOIN tblGenreStyles ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id) LEFT "
          "JOIN tblGenreStyles AS tblGenreStyles_1 ON tblGenreStyles_1.genre_style_id = "
          "tblGenreStyles.genre_style_parent_id) INNER JOIN tblDetail ON tblGenres.GenreName = tblDetail.genre WHERE "
          "(tblGenres.GenreName Is Not Null) AND (tblGenres.GenreName<>'') AND (tblDetail.genre %1) GROUP BY "
          "tblGenres.GenreName, tblGenres.genre_style_id, tblGenreStyles.genre_style_name, "
          "tblGenreStyles.genre_style_parent_id, tblGenreStyles_1.genre_style_name ORDER BY tblGenres.GenreName, "
          "tblGenres.genre_style_id")
          .arg(Like()),
      {Pattern});
  QStringList found;
  for (; !data.Eof(); data.Next())
    found
        << QStringLiteral(
               "  <Genre name=\"%1\" style=\"%2\" styleid=\"%3\" category=\"%4\" categoryid=\"%5\" occurances=\"%6\"/>")
               .arg(Esc(data.Field(0)), Esc(data.Field(2)), Esc(data.Field(1)), Esc(data.Field(4)), Esc(data.Field(3)))
               .arg(data.Field(5).toLongLong());
  Group(QStringLiteral("Genres"), found);
}

void TSearchRenderClass::WriteLabels(const QString &Pattern)
{
  QStringList found, unavailable;
  {
    // The publisher texts of the tracks, each with its label row's country and the number of
    // albums whose label it is.
    TAdoDataSet data(Connection());
    Open(data,
         QStringLiteral(
             "SELECT tbl1.LabelName, tblCountries.CountryName, (SELECT Count(tblAlbums.Album_ID) FROM tblAlbums WHERE "
             "tblAlbums.AlbumLabel = tbl1.LabelName) AS AntalAlbum FROM (SELECT DISTINCT tblDetail.publisher AS "
             "LabelName FROM tblDetail WHERE tblDetail.publisher <> '' AND tblDetail.publisher %1) AS tbl1 LEFT JOIN "
             "(tblLabels LEFT JOIN tblCountries ON tblCountries.Country_ID = tblLabels.Country_ID) ON "
             "tblLabels.LabelName = tbl1.LabelName ORDER BY tbl1.LabelName, tblCountries.CountryName")
             .arg(Like()),
         {Pattern});
    for (; !data.Eof(); data.Next())
      found << QStringLiteral("  <Label name=\"%1\" country=\"%2\" albumcount=\"%3\"/>")
                   .arg(Esc(data.Field(0)), Esc(data.Field(1)))
                   .arg(data.Field(2).toLongLong());
  }
  TAdoDataSet data(Connection());
  Open(data,
       QStringLiteral(
           "SELECT tblLabels.LabelName FROM tblLabels WHERE tblLabels.LabelName<>'' AND tblLabels.LabelName %1 AND NOT "
           "EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.publisher = tblLabels.LabelName) ORDER BY "
           "tblLabels.LabelName")
           .arg(Like()),
       {Pattern});
  for (; !data.Eof(); data.Next())
    unavailable << QStringLiteral("  <UnavailableLabel name=\"%1\"/>").arg(Esc(data.Field(0)));
  Group(QStringLiteral("Labels"), found);
  Group(QStringLiteral("UnavailableLabels"), unavailable);
}

void TSearchRenderClass::WriteCountries(const QString &Pattern)
{
  TAdoDataSet data(Connection());
  Open(
      data,
      QStringLiteral(
          "SELECT tblCountries.CountryName, tblCountries.Country_ID, Count(tblArtists.Artist_ID) AS AntalArtister FROM "
          "tblCountries LEFT JOIN tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID WHERE "
          "tblCountries.CountryName <> '' AND tblCountries.CountryName %1 GROUP BY tblCountries.CountryName, "
          "tblCountries.Country_ID ORDER BY tblCountries.CountryName, tblCountries.Country_ID")
          .arg(Like()),
      {Pattern});
  QStringList found;
  for (; !data.Eof(); data.Next())
    found << QStringLiteral("  <Country name=\"%1\" artists=\"%2\"/>")
                 .arg(Esc(data.Field(0)))
                 .arg(data.Field(2).toLongLong());
  Group(QStringLiteral("Countries"), found);
}

void TSearchRenderClass::WriteYears()
{
  TAdoDataSet data(Connection());
  Open(data,
       QStringLiteral(
           "SELECT relyear FROM tblDetail WHERE relyear > 0 UNION SELECT recyear FROM tblDetail WHERE recyear > 0 "
           "ORDER BY 1"));
  QStringList found;
  for (; !data.Eof(); data.Next())
    found << QStringLiteral("  <Year value=\"%1\"/>").arg(data.Field(0).toLongLong());
  Group(QStringLiteral("Years"), found);
}

void TSearchRenderClass::WriteTracks(const QString &SearchText, const QString &Pattern)
{
  const QString title = UseSortOrder ? QStringLiteral("tblDetail.titlesortorder") : QStringLiteral("tblDetail.title");
  TAdoDataSet data(Connection());
  Open(data,
       QStringLiteral(
           "SELECT tblDetail.Detail_ID, tblDetail.artist, %1, tblDetail.album, tblDetail.recyear, tblDetail.relyear, "
           "tblDetail.songlength, tblDetail.rating, tblDetail.publisher, tblSubtracks.Detail_ID, tblSubtracks.artist, "
           "tblSubtracks.title, tblSubtracks.recyear, tblSubtracks.songlength, tblSubtracks.rating, "
           "tblSubtracks.publisher, "
           "tblDetail.path, tblDetail.filename FROM tblDetail LEFT JOIN tblDetail AS tblSubtracks ON "
           "tblDetail.Detail_ID = "
           "tblSubtracks.Parent_Detail_ID WHERE (tblDetail.title %2 OR tblSubtracks.title %2) AND "
           "tblDetail.Parent_Detail_ID "
           "IS NULL ORDER BY %1, tblDetail.Detail_ID, tblSubtracks.current_track, tblSubtracks.Detail_ID")
           .arg(title, Like()),
       {Pattern, Pattern});
  QString match = SearchText;
  match = match.remove(QLatin1Char('%')).toUpper();
  const auto year = [](const QVariant &Year) {
    return Year.isNull() || Year.toInt() == -1 ? QString() : Year.toString();
  };
  QStringList found;
  // A track with several subtracks comes once per subtrack; it is listed once.
  QSet<qint64> listed;
  for (; !data.Eof(); data.Next()) {
    if (!data.Field(9).isNull() && data.Field(11).toString().toUpper().contains(match))
      found << QStringLiteral(
                   "  <Track id=\"%1\" artist=\"%2\" title=\"%3\" album=\"%4\" year=\"%5\" length=\"%6\" rating=\"%7\" "
                   "publisher=\"%8\" available=\"0\"/>")
                   .arg(data.Field(9).toLongLong())
                   .arg(Esc(data.Field(10)), Esc(data.Field(11)), Esc(data.Field(3)), Esc(year(data.Field(5))),
                        TMIBHelper::DurationText(data.Field(13)))
                   .arg(RatingValue(data.Field(14)))
                   .arg(Esc(data.Field(15)));
    const qint64 id = data.Field(0).toLongLong();
    if (listed.contains(id) || (!match.isEmpty() && !data.Field(2).toString().toUpper().contains(match)))
      continue;
    listed.insert(id);
    found << QStringLiteral(
                 "  <Track id=\"%1\" artist=\"%2\" title=\"%3\" album=\"%4\" year=\"%5\" length=\"%6\" rating=\"%7\" "
                 "publisher=\"%8\" available=\"%9\"/>")
                 .arg(id)
                 .arg(Esc(data.Field(1)), Esc(data.Field(2)), Esc(data.Field(3)), Esc(year(data.Field(5))),
                      TMIBHelper::DurationText(data.Field(6)))
                 .arg(RatingValue(data.Field(7)))
                 .arg(Esc(data.Field(8)), TMIBHelper::FlagText(TrackExists(data.Field(16), data.Field(17))));
  }
  Group(QStringLiteral("Tracks"), found);
}

void TSearchRenderClass::WriteXML(const QString &SearchText, int Flags, QString &Xml)
{
  FLines.clear();
  FLines << Header() << QStringLiteral("<Search>");
  const QString pattern = Pattern(SearchText);
  if (Flags == sfYears) {
    WriteYears();
  } else {
    if (Flags & sfArtists)
      WriteArtists(pattern);
    if (Flags & sfAlbums)
      WriteAlbums(pattern);
    if (Flags & sfGenres)
      WriteGenres(pattern);
    if (Flags & sfLabels)
      WriteLabels(pattern);
    if (Flags & sfCountries)
      WriteCountries(pattern);
    if (Flags & sfTracks)
      WriteTracks(SearchText, pattern);
  }
  FLines << QStringLiteral("</Search>");
  Xml = Page();
}

void TSearchRenderClass::RenderXML(const IDatabaseSession &Session, const QString &SearchText, int Flags, QString &Xml,
                                   const QString &Charset)
{
  TSearchRenderClass renderer(Charset, nullptr, &Session);
  if (const TLumoraSession *session = TLumoraSession::GetSession())
    renderer.UseSortOrder = session->UseSortOrder();
  QString xml;
  renderer.WriteXML(SearchText, Flags, xml);
  Xml = xml;
}
