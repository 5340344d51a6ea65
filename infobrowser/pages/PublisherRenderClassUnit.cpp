/*
 * Builds the XML of a label's page from the database: profile, albums, sample albums and artists,
 * in that order. WriteXML collects the lines in FLines through a series of queries and joins them
 * at the end with Page. The static RenderXML wraps this for callers that have just a session: it
 * makes a renderer, sets the folder for pictures and returns the finished text. Columns are read
 * by position, so the code depends on the column order of the statements in PublisherPageSql.
 */
#include "infobrowser/pages/PublisherRenderClassUnit.h"

#include "infobrowser/pagedata/PublisherPageSql.h"
#include "platform/AdoDataSet.h"

TPublisherRenderClass::TPublisherRenderClass(const QString &Charset, TAdoConnection *Connection,
                                             const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TPublisherRenderClass::WriteXML(const QString &LabelName, const QString &StatisticsPicture, QString &Xml)
{
  // Lets one renderer write several pages; without it the lines of the previous label would come
  // first.
  FLines.clear();
  FLines << Header()
         << QStringLiteral("<Label name=\"%1\" statistics=\"%2\">").arg(Esc(LabelName), Esc(StatisticsPicture));
  {
    // A label row whose country is missing still has its profile.
    TAdoDataSet data(Connection());
    // Each data set lives in a block of its own and is destroyed before the next one is opened on
    // the connection.
    const TSqlCondition sql = PublisherPageSql::Profile(LabelName);
    Open(data, sql.Text(), sql.Values());
    // A label without a row still gets a Profile element, with an empty country and no children.
    if (data.Eof()) {
      FLines << QStringLiteral("<Profile country=\"\">") << QStringLiteral("</Profile>");
    } else {
      // The picture is stored as bytes in the row and written to the temporary folder, since the
      // page refers to it by file name. Without bytes no file is written and the name stays empty.
      const QByteArray bytes = data.Field(3).toByteArray();
      const QString picture =
          bytes.isEmpty()
              ? QString()
              : TMIBHelper::WritePictureFile(
                    FTempFolder, TMIBPageSections::PictureName(data.Field(5).toString(), QStringLiteral("_label_")),
                    bytes);
      // HtmlCData returns a complete section, so mid(9) removes the opening "<![CDATA[" and
      // chopped(3) the closing "]]>"; "<![CDATA[abc]]>" becomes "abc". The markers are then
      // written around it again on separate lines.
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
    const TSqlCondition sql = PublisherPageSql::Albums(LabelName);
    Open(data, sql.Text(), sql.Values());
    // An empty result skips the loop and leaves an empty Albums element. Field 7 is a count
    // reduced to a flag: 0 means not available, 1 or more available.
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
    // This statement and the one for the artists depend on the database type, unlike the two
    // before.
    const TSqlCondition sql = PublisherPageSql::SampleAlbums(DatabaseType(), LabelName);
    Open(data, sql.Text(), sql.Values());
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleAlbums"), QStringLiteral("SampleAlbum"),
                                      SampleRows(data, 0, 1, 2, 3, QStringLiteral("_labelalbums_")), FTempFolder);
  }
  const TSqlCondition artists = PublisherPageSql::Artists(DatabaseType(), LabelName);
  ArtistList(artists.Text(), artists.Values());
  FLines << QStringLiteral("</Label>");
  Xml = Page();
}

void TPublisherRenderClass::RenderXML(const IDatabaseSession &Session, const QString &LabelName,
                                      const QString &TempFolder, QString &Xml, const QString &Charset,
                                      const QString &StatisticsPicture)
{
  // The renderer gets no connection, only the session, which must stay alive until the call
  // returns.
  TPublisherRenderClass renderer(Charset, nullptr, &Session);
  // Must be set before WriteXML, which writes the label's picture into this folder.
  renderer.SetTempFolder(TempFolder);
  // Filled separately, so that Xml keeps its old content if WriteXML throws.
  QString xml;
  renderer.WriteXML(LabelName, StatisticsPicture, xml);
  Xml = xml;
}
