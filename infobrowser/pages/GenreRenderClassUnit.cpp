#include "infobrowser/pages/GenreRenderClassUnit.h"

#include "platform/AdoDataSet.h"

TGenreRenderClass::TGenreRenderClass(const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TGenreRenderClass::WriteXML(const QString &GenreName, const QString &StatisticsPicture, QString &Xml)
{
  FLines.clear();
  const QString percent = Percent(
      QStringLiteral("SELECT Count(tblDetail.Detail_ID) AS AntalförDetail_ID FROM tblDetail WHERE tblDetail.genre=?"),
      {GenreName});
  const TGenrePlace place = ReadGenrePlace(GenreName);
  FLines << Header()
         << QStringLiteral("<Genre name=\"%1\" style=\"%2\" category=\"%3\" styleid=\"%4\" categoryid=\"%5\" "
                           "percent=\"%6\" statistics=\"%7\">")
                .arg(Esc(GenreName), Esc(place.Style), Esc(place.Category))
                .arg(place.StyleId)
                .arg(place.CategoryId)
                .arg(Esc(percent), Esc(StatisticsPicture));
  const auto years = ActiveYears(QStringLiteral("tblDetail"), QStringLiteral("tblDetail.genre=?"), {GenreName});
  FLines << QStringLiteral("<ActiveYears start=\"%1\" end=\"%2\"/>").arg(years.first, years.second);
  TMIBPageSections::WriteDefinition(
      FLines,
      Scalar(QStringLiteral("SELECT GenreDefinition FROM tblGenres WHERE GenreName=? ORDER BY Genre_ID"), {GenreName})
          .toString());
  ArtistList(
      QStringLiteral(
          "SELECT TOP 2000 Count(tblDetail.genre) AS CountOfgenre, tblArtist_x_Detail.artist, "
          "tblArtist_x_Detail.Artist_ID "
          "FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
          "tblArtist_x_Detail.artist <> '' AND tblDetail.genre=? GROUP BY tblArtist_x_Detail.artist, "
          "tblArtist_x_Detail.Artist_ID ORDER BY CountOfgenre DESC, tblArtist_x_Detail.artist, "
          "tblArtist_x_Detail.Artist_ID"),
      {GenreName});
  {
    TAdoDataSet data(Connection());
    Open(data,
         Top(QStringLiteral(
             "SELECT TOP 5 tblArtists.Artist_ID, tblArtists.ArtistName, tblArtists.ArtistPicture FROM tblArtists "
             "INNER JOIN (SELECT tblArtist_x_Detail.Artist_ID, Count(tblDetail.genre) AS Antal FROM tblDetail INNER "
             "JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE tblDetail.genre=? "
             "AND tblArtist_x_Detail.artist <> '' GROUP BY tblArtist_x_Detail.Artist_ID) AS tbl1 ON "
             "tblArtists.Artist_ID = tbl1.Artist_ID ORDER BY tbl1.Antal DESC, tblArtists.ArtistName, "
             "tblArtists.Artist_ID")),
         {GenreName});
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleArtists"), QStringLiteral("SampleArtist"),
                                      SampleRows(data, 0, 1, 2, -1, QStringLiteral("_genreartist_")), FTempFolder);
  }
  FLines << QStringLiteral("<RelatedGenres>");
  {
    TAdoDataSet data(Connection());
    Open(
        data,
        QStringLiteral("SELECT tblGenres.GenreName, tblGenres.Genre_ID FROM tblGenres WHERE tblGenres.GenreName<>? AND "
                       "tblGenres.genre_style_id = (SELECT MIN(genre_style_id) FROM tblGenres WHERE GenreName=?) "
                       "ORDER BY tblGenres.GenreName, tblGenres.Genre_ID"),
        {GenreName, GenreName});
    for (; !data.Eof(); data.Next())
      FLines << QStringLiteral("  <RelatedGenre id=\"%1\" name=\"%2\"/>")
                    .arg(data.Field(1).toLongLong())
                    .arg(Esc(data.Field(0)));
  }
  FLines << QStringLiteral("</RelatedGenres>") << QStringLiteral("</Genre>");
  Xml = Page();
}

void TGenreRenderClass::RenderXML(const IDatabaseSession &Session, const QString &GenreName, const QString &TempFolder,
                                  QString &Xml, const QString &Charset, const QString &StatisticsPicture)
{
  TGenreRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  QString xml;
  renderer.WriteXML(GenreName, StatisticsPicture, xml);
  Xml = xml;
}
