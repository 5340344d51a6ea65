#include "infobrowser/pages/YearRenderClassUnit.h"

#include "platform/AdoDataSet.h"

#include <utility>

TYearRenderClass::TYearRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TYearRenderClass::WriteXML(const QString &Year, QString &Xml)
{
  FLines.clear();
  bool isYear = false;
  const int year = Year.trimmed().toInt(&isYear);
  const QString countSql =
      QStringLiteral("SELECT Count(tblDetail.Detail_ID) AS AntalförDetail_ID FROM tblDetail WHERE tblDetail.relyear=?");
  // Not a year: no track's unknown year (-1) stands for it.
  const QString percent = isYear ? Percent(countSql, {year})
                                 : TMIBPageSections::PercentText(
                                       0, Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail"), {}, 0).toLongLong());
  FLines << Header()
         << QStringLiteral("<Year name=\"%1\" percent=\"%2\">")
                .arg(isYear ? Esc(Year) : QStringLiteral("N/A"), Esc(percent));
  if (!isYear) {
    FLines << QStringLiteral("<Artists>") << QStringLiteral("</Artists>") << QStringLiteral("<ArtistYears>")
           << QStringLiteral("</ArtistYears>") << QStringLiteral("<SampleAlbums>") << QStringLiteral("</SampleAlbums>")
           << QStringLiteral("</Year>");
    Xml = Page();
    return;
  }
  ArtistList(
      QStringLiteral(
          "SELECT TOP 2000 Count(tblDetail.artist) AS CountOfartist, tblArtist_x_Detail.artist, "
          "tblArtist_x_Detail.Artist_ID "
          "FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
          "(tblDetail.recyear=? OR tblDetail.relyear=?) AND tblArtist_x_Detail.artist<>'' GROUP BY "
          "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID ORDER BY CountOfartist DESC, "
          "tblArtist_x_Detail.artist, "
          "tblArtist_x_Detail.Artist_ID"),
      {year, year});
  FLines << QStringLiteral("<ArtistYears>");
  for (const auto &[column, type] :
       {std::pair{QStringLiteral("Formed"), 0}, std::pair{QStringLiteral("Disbanded"), 1}}) {
    TAdoDataSet data(Connection());
    Open(data,
         QStringLiteral("SELECT ArtistName, Artist_ID FROM tblArtists WHERE %1=? ORDER BY ArtistName, Artist_ID")
             .arg(column),
         {year});
    for (; !data.Eof(); data.Next())
      FLines << QStringLiteral("  <ArtistYear artist=\"%1\" artistid=\"%2\" type=\"%3\"/>")
                    .arg(Esc(data.Field(0)))
                    .arg(data.Field(1).toLongLong())
                    .arg(type);
  }
  FLines << QStringLiteral("</ArtistYears>");
  {
    TAdoDataSet data(Connection());
    Open(data,
         Top(QStringLiteral(
             "SELECT TOP 5 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPicture, tblAlbums.AlbumArtist FROM "
             "tblAlbums WHERE tblAlbums.ReleaseYear=? AND tblAlbums.Downloaded=0 ORDER BY tblAlbums.AvgRating, "
             "tblAlbums.Album_ID")),
         {year});
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleAlbums"), QStringLiteral("SampleAlbum"),
                                      SampleRows(data, 0, 1, 2, 3, QStringLiteral("_yearalbums_")), FTempFolder);
  }
  FLines << QStringLiteral("</Year>");
  Xml = Page();
}

void TYearRenderClass::RenderXML(const IDatabaseSession &Session, const QString &Year, const QString &TempFolder,
                                 QString &Xml, const QString &Charset)
{
  TYearRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  QString xml;
  renderer.WriteXML(Year, xml);
  Xml = xml;
}
