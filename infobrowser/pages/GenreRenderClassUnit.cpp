/*
 * Builds the page XML of one genre, identified by its name alone: the name goes to the statements
 * for the share, years, definition, artists and related genres, and to the lookup of its place in
 * the tree. The values for the opening Genre element are read before the first line is written,
 * since they become its attributes; the later sections are appended to FLines in page order.
 * RenderXML does this with a renderer that lives for one call.
 */
#include "infobrowser/pages/GenreRenderClassUnit.h"

#include "infobrowser/pagedata/GenrePageSql.h"
#include "platform/AdoDataSet.h"

TGenreRenderClass::TGenreRenderClass(const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TGenreRenderClass::WriteXML(const QString &GenreName, const QString &StatisticsPicture, QString &Xml)
{
  FLines.clear();
  const TSqlCondition count = GenrePageSql::TrackCount(GenreName);
  const QString percent = Percent(count.Text(), count.Values());
  const TGenrePlace place = ReadGenrePlace(GenreName);
  // Each arg call fills the lowest placeholders still open, so the calls must follow the
  // numbering: the first takes %1 to %3, the next two %4 and %5, the last %6 and %7.
  FLines << Header()
         << QStringLiteral("<Genre name=\"%1\" style=\"%2\" category=\"%3\" styleid=\"%4\" categoryid=\"%5\" "
                           "percent=\"%6\" statistics=\"%7\">")
                .arg(Esc(GenreName), Esc(place.Style), Esc(place.Category))
                .arg(place.StyleId)
                .arg(place.CategoryId)
                .arg(Esc(percent), Esc(StatisticsPicture));
  const TSqlCondition years = GenrePageSql::ActiveYearsWhere(GenreName);
  // The condition and its values come from the same TSqlCondition and must stay paired; the result
  // holds the start year first and the end year second.
  const auto active = ActiveYears(GenrePageSql::ActiveYearsFrom(), years.Text(), years.Values());
  FLines << QStringLiteral("<ActiveYears start=\"%1\" end=\"%2\"/>").arg(active.first, active.second);
  const TSqlCondition definition = GenrePageSql::Definition(GenreName);
  TMIBPageSections::WriteDefinition(FLines, Scalar(definition.Text(), definition.Values()).toString());
  const TSqlCondition artists = GenrePageSql::Artists(DatabaseType(), GenreName);
  ArtistList(artists.Text(), artists.Values());
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = GenrePageSql::SampleArtists(DatabaseType(), GenreName);
    Open(data, sql.Text(), sql.Values());
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleArtists"), QStringLiteral("SampleArtist"),
                                      SampleRows(data, 0, 1, 2, -1, QStringLiteral("_genreartist_")), FTempFolder);
  }
  // The element is written even when the genre has no related genres. In this query the name is
  // column 0 and the id column 1.
  FLines << QStringLiteral("<RelatedGenres>");
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = GenrePageSql::RelatedGenres(GenreName);
    Open(data, sql.Text(), sql.Values());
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
