/*
 * Writes the XML of one year page: the year's share of the tracks, its artists, the artists formed
 * or disbanded in it, and sample albums. The key is parsed first, and a key that is no number ends
 * early with the same elements left empty. Otherwise each list runs its own query and appends to
 * the shared FLines, which Page() joins at the end. RenderXML sets the temporary folder before it
 * calls WriteXML, because the sample albums are written with it.
 */
#include "infobrowser/pages/YearRenderClassUnit.h"

#include "infobrowser/pagedata/YearPageSql.h"
#include "platform/AdoDataSet.h"

#include <utility>

TYearRenderClass::TYearRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TYearRenderClass::WriteXML(const QString &Year, QString &Xml)
{
  FLines.clear();
  bool isYear = false;
  // " 1999 " is accepted, while "199x" leaves isYear false and year 0. The count condition is then
  // built but not run.
  const int year = Year.trimmed().toInt(&isYear);
  // Not a year: no track's unknown year (-1) stands for it.
  const TSqlCondition count = YearPageSql::TrackCount(year);
  const QString percent =
      isYear ? Percent(count.Text(), count.Values())
             : TMIBPageSections::PercentText(0, Scalar(YearPageSql::AllTracksCount().Text(), {}, 0).toLongLong());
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
  const TSqlCondition artists = YearPageSql::Artists(DatabaseType(), year);
  ArtistList(artists.Text(), artists.Values());
  FLines << QStringLiteral("<ArtistYears>");
  // Two passes over the same query form: formed artists get type 0, disbanded ones type 1. Nothing
  // here removes an artist found by both.
  for (const auto &[disbanded, type] : {std::pair{false, 0}, std::pair{true, 1}}) {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = YearPageSql::ArtistsFormedOrDisbanded(disbanded, year);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next())
      FLines << QStringLiteral("  <ArtistYear artist=\"%1\" artistid=\"%2\" type=\"%3\"/>")
                    .arg(Esc(data.Field(0)))
                    .arg(data.Field(1).toLongLong())
                    .arg(type);
  }
  FLines << QStringLiteral("</ArtistYears>");
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = YearPageSql::SampleAlbums(DatabaseType(), year);
    Open(data, sql.Text(), sql.Values());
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
