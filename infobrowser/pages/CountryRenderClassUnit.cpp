/*
 * Builds the page XML of one country, collecting lines in FLines while one query after another is
 * read, and taking the finished text from Page(). The track share is looked up by country name,
 * but the artists, sample artists and publishers by country id, so a caller must pass a name and
 * an id that belong together. RenderXML wraps a complete run: it makes a renderer for the single
 * call, sets the temporary folder and lets WriteXML do the work.
 */
#include "infobrowser/pages/CountryRenderClassUnit.h"

#include "infobrowser/pagedata/CountryPageSql.h"
#include "platform/AdoDataSet.h"

TCountryRenderClass::TCountryRenderClass(const QString &Charset, TAdoConnection *Connection,
                                         const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TCountryRenderClass::WriteXML(const QString &CountryName, qint64 CountryId, QString &Xml)
{
  // FLines is a member, so without this a second call would repeat the previous page's lines.
  FLines.clear();
  const TSqlCondition count = CountryPageSql::TrackCount(CountryName);
  const QString percent = Percent(count.Text(), count.Values());
  FLines << Header() << QStringLiteral("<Country name=\"%1\" percent=\"%2\">").arg(Esc(CountryName), Esc(percent))
         << QStringLiteral("<Artists>");
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = CountryPageSql::Artists(CountryId);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next())
      FLines << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" num=\"%3\"/>")
                    .arg(Esc(data.Field(0)))
                    .arg(data.Field(1).toLongLong())
                    .arg(data.Field(2).toLongLong());
  }
  FLines << QStringLiteral("</Artists>");
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = CountryPageSql::SampleArtists(DatabaseType(), CountryId);
    Open(data, sql.Text(), sql.Values());
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleArtists"), QStringLiteral("SampleArtist"),
                                      SampleRows(data, 0, 1, 2, -1, QStringLiteral("_countryartist_")), FTempFolder);
  }
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = CountryPageSql::Publishers(CountryId);
    Open(data, sql.Text(), sql.Values());
    // A country without publishers gets no Publishers element, while Artists is written even when
    // it is empty.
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
  // The result is handed over last, so an exception while rendering leaves Xml as it was.
  QString xml;
  renderer.WriteXML(CountryName, CountryId, xml);
  Xml = xml;
}
