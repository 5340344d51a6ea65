#include "infobrowser/pages/PublisherRenderClassUnit.h"

#include "platform/AdoDataSet.h"

TPublisherRenderClass::TPublisherRenderClass(const QString &Charset, TAdoConnection *Connection,
                                             const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TPublisherRenderClass::WriteXML(const QString &LabelName, const QString &StatisticsPicture, QString &Xml)
{
  FLines.clear();
  FLines << Header()
         << QStringLiteral("<Label name=\"%1\" statistics=\"%2\">").arg(Esc(LabelName), Esc(StatisticsPicture));
  {
    // A label row whose country is missing still has its profile.
    TAdoDataSet data(Connection());
    Open(data,
         QStringLiteral(
             "SELECT tblLabels.Profile, tblLabels.LabelURL, tblCountries.CountryName, tblLabels.LabelPicture, "
             "tblLabels.LabelPicturePath, tblLabels.Label_ID FROM tblLabels LEFT JOIN tblCountries ON "
             "tblCountries.Country_ID = tblLabels.Country_ID WHERE tblLabels.LabelName=? ORDER BY tblLabels.Label_ID"),
         {LabelName});
    if (data.Eof()) {
      FLines << QStringLiteral("<Profile country=\"\">") << QStringLiteral("</Profile>");
    } else {
      const QByteArray bytes = data.Field(3).toByteArray();
      const QString picture =
          bytes.isEmpty()
              ? QString()
              : TMIBHelper::WritePictureFile(
                    FTempFolder, TMIBPageSections::PictureName(data.Field(5).toString(), QStringLiteral("_label_")),
                    bytes);
      FLines << QStringLiteral("<Profile country=\"%1\">").arg(Esc(data.Field(2)))
             << QStringLiteral("  <WebPage url=\"%1\"/>").arg(Esc(data.Field(1)))
             // The profile stands on a line of its own inside the section (its "]]>" split, as CData writes it).
             << QStringLiteral("  <Picture filename=\"%1\"/>").arg(Esc(picture))
             << QStringLiteral("  <LabelInfo><![CDATA[")
             << TMIBHelper::HtmlCData(data.Field(0).toString()).mid(9).chopped(3) << QStringLiteral("]]></LabelInfo>")
             << QStringLiteral("</Profile>");
    }
  }
  FLines << QStringLiteral("<Albums>");
  {
    // Albums of the label or holding a track of it; totalitems counts the album's own tracks.
    TAdoDataSet data(Connection());
    Open(data,
         QStringLiteral(
             "SELECT tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.ReleaseYear, tblAlbums.AvgRating, "
             "tblAlbums.Album_ID, (SELECT Count(tblDetail.Detail_ID) FROM tblDetail WHERE tblDetail.Album_ID = "
             "tblAlbums.Album_ID) AS AntalPoster, tblAlbums.Releasetype, CASE WHEN EXISTS (SELECT 1 FROM tblDetail "
             "WHERE "
             "tblDetail.artist = tblAlbums.AlbumArtist) THEN 1 ELSE 0 END AS AntalArtister FROM tblAlbums WHERE "
             "tblAlbums.AlbumLabel=? OR EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID "
             "AND "
             "tblDetail.publisher=?) ORDER BY tblAlbums.Releasetype, tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID"),
         {LabelName, LabelName});
    for (; !data.Eof(); data.Next())
      FLines << QStringLiteral(
                    "  <Album name=\"%1\" artist=\"%2\" year=\"%3\" rating=\"%4\" albumid=\"%5\" totalitems=\"%6\" "
                    "availableartist=\"%7\" type=\"%8\"/>")
                    .arg(Esc(data.Field(0)), Esc(data.Field(1)), Esc(data.Field(2)))
                    .arg(RatingValue(data.Field(3)))
                    .arg(data.Field(4).toLongLong())
                    .arg(data.Field(5).toLongLong())
                    .arg(TMIBHelper::FlagText(data.Field(7).toInt() > 0))
                    .arg(data.Field(6).toInt());
  }
  FLines << QStringLiteral("</Albums>");
  {
    TAdoDataSet data(Connection());
    Open(data,
         Top(QStringLiteral(
             "SELECT TOP 5 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPicture, tblAlbums.AlbumArtist FROM "
             "tblAlbums WHERE tblAlbums.AlbumLabel=? AND tblAlbums.Downloaded=0 ORDER BY tblAlbums.AvgRating, "
             "tblAlbums.Album_ID")),
         {LabelName});
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleAlbums"), QStringLiteral("SampleAlbum"),
                                      SampleRows(data, 0, 1, 2, 3, QStringLiteral("_labelalbums_")), FTempFolder);
  }
  ArtistList(QStringLiteral(
                 "SELECT TOP 2000 Count(tblDetail.publisher) AS CountOfpublisher, tblArtist_x_Detail.artist, "
                 "tblArtist_x_Detail.Artist_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                 "tblArtist_x_Detail.Detail_ID WHERE tblDetail.publisher=? AND tblDetail.artist <> '' GROUP BY "
                 "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID ORDER BY CountOfpublisher DESC, "
                 "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID"),
             {LabelName});
  FLines << QStringLiteral("</Label>");
  Xml = Page();
}

void TPublisherRenderClass::RenderXML(const IDatabaseSession &Session, const QString &LabelName,
                                      const QString &TempFolder, QString &Xml, const QString &Charset,
                                      const QString &StatisticsPicture)
{
  TPublisherRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  QString xml;
  renderer.WriteXML(LabelName, StatisticsPicture, xml);
  Xml = xml;
}
