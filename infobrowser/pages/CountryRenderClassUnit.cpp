#include "infobrowser/pages/CountryRenderClassUnit.h"

#include "platform/AdoDataSet.h"

TCountryRenderClass::TCountryRenderClass(const QString &Charset, TAdoConnection *Connection,
                                         const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TCountryRenderClass::WriteXML(const QString &CountryName, qint64 CountryId, QString &Xml)
{
  FLines.clear();
  const QString percent = Percent(
      QStringLiteral(
          "SELECT Count(tblArtist_x_Detail.Detail_ID) AS AntalförDetail_ID FROM (tblCountries INNER JOIN tblArtists ON "
          "tblCountries.Country_ID = tblArtists.Country_ID) INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = "
          "tblArtist_x_Detail.Artist_ID WHERE tblCountries.CountryName=?"),
      {CountryName});
  FLines << Header() << QStringLiteral("<Country name=\"%1\" percent=\"%2\">").arg(Esc(CountryName), Esc(percent))
         << QStringLiteral("<Artists>");
  {
    TAdoDataSet data(Connection());
    Open(data,
         QStringLiteral(
             "SELECT tblArtists.ArtistName, tblArtists.Artist_ID, tblArtists.TotalItems FROM tblArtists WHERE "
             "tblArtists.Country_ID=? ORDER BY tblArtists.TotalItems, tblArtists.ArtistName, tblArtists.Artist_ID"),
         {CountryId});
    for (; !data.Eof(); data.Next())
      FLines << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" num=\"%3\"/>")
                    .arg(Esc(data.Field(0)))
                    .arg(data.Field(1).toLongLong())
                    .arg(data.Field(2).toLongLong());
  }
  FLines << QStringLiteral("</Artists>");
  {
    TAdoDataSet data(Connection());
    Open(data,
         Top(QStringLiteral(
             "SELECT TOP 5 tblArtists.Artist_ID, tblArtists.ArtistName, tblArtists.ArtistPicture FROM tblArtists WHERE "
             "tblArtists.Country_ID=? ORDER BY tblArtists.TotalItems DESC, tblArtists.ArtistName, "
             "tblArtists.Artist_ID")),
         {CountryId});
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleArtists"), QStringLiteral("SampleArtist"),
                                      SampleRows(data, 0, 1, 2, -1, QStringLiteral("_countryartist_")), FTempFolder);
  }
  {
    TAdoDataSet data(Connection());
    Open(
        data,
        QStringLiteral(
            "SELECT tblLabels.LabelName, (SELECT Count(tblDetail.Detail_ID) FROM tblDetail WHERE tblDetail.publisher = "
            "tblLabels.LabelName) AS Antal FROM tblLabels WHERE tblLabels.Country_ID=? ORDER BY Antal DESC, "
            "tblLabels.LabelName"),
        {CountryId});
    if (!data.Eof()) {
      FLines << QStringLiteral("<Publishers>");
      for (; !data.Eof(); data.Next())
        FLines << QStringLiteral("  <Publisher name=\"%1\" num=\"%2\"/>")
                      .arg(Esc(data.Field(0)))
                      .arg(data.Field(1).toLongLong());
      FLines << QStringLiteral("</Publishers>");
    }
  }
  FLines << QStringLiteral("</Country>");
  Xml = Page();
}

void TCountryRenderClass::RenderXML(const IDatabaseSession &Session, const QString &CountryName,
                                    const QString &TempFolder, QString &Xml, const QString &Charset, qint64 CountryId)
{
  TCountryRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  QString xml;
  renderer.WriteXML(CountryName, CountryId, xml);
  Xml = xml;
}
