/*
 * Writes a genre category as XML, turning flat rows of style and genre into nested style elements
 * in a single pass. WriteGenre also notes each genre id in FGenres, and the base class draws the
 * featured genre from that list, so the styles must be written before WriteFeaturedAndHighlights
 * is called.
 */
#include "infobrowser/pages/GenreCategoryRenderUnit.h"

#include "infobrowser/pagedata/GenreCategoryPageSql.h"
#include "platform/AdoDataSet.h"

TGenreCategoryRenderClass::TGenreCategoryRenderClass(const QString &Charset, TAdoConnection *Connection,
                                                     const IDatabaseSession *Session)
    : TGenreTreeRenderClass(Charset, Connection, Session)
{}

void TGenreCategoryRenderClass::WriteXML(qint64 CategoryId, const QString &StatisticsPicture, QString &Xml)
{
  FLines.clear();
  // Ids left from an earlier call could otherwise be drawn as this category's featured genre.
  FGenres.clear();
  FLines << Header()
         << QStringLiteral("<Category name=\"%1\" id=\"%2\" statistics=\"%3\">")
                .arg(Esc(QueryScalar(GenreCategoryPageSql::CategoryName(CategoryId))))
                .arg(CategoryId)
                .arg(Esc(StatisticsPicture));
  TMIBPageSections::WriteDefinition(FLines, Definition(CategoryId));
  FLines << QStringLiteral("<styles>");
  {
    TAdoDataSet data(Connection());
    Open(data, GenreCategoryPageSql::StyleGenres(CategoryId));
    QVariant previous;
    for (; !data.Eof(); data.Next()) {
      // Rows are grouped by style name, so rows of one style must arrive together: Rock, Rock,
      // Jazz gives two style elements, and Rock, Jazz, Rock would give three. An invalid previous
      // means that no style is open yet.
      if (!previous.isValid() || data.Field(1).toString() != previous.toString()) {
        if (previous.isValid())
          FLines << QStringLiteral("  </style>");
        FLines << QStringLiteral("  <style id=\"%1\" name=\"%2\">")
                      .arg(data.Field(0).toLongLong())
                      .arg(Esc(data.Field(1)));
        previous = data.Field(1).toString();
      }
      WriteGenre(data.Field(2), data.Field(3), QStringLiteral("    "));
    }
    if (previous.isValid())
      FLines << QStringLiteral("  </style>");
  }
  FLines << QStringLiteral("</styles>");
  const TSqlCondition highlights = GenreCategoryPageSql::HighlightAlbums(DatabaseType(), CategoryId);
  // Only the statement's text is passed on; the base class binds CategoryId as its single value.
  WriteFeaturedAndHighlights(highlights.Text(), CategoryId, QStringLiteral("_categoryalbum_"));
  FLines << QStringLiteral("</Category>");
  Xml = Page();
}

void TGenreCategoryRenderClass::RenderXML(const IDatabaseSession &Session, const QString &, const QString &TempFolder,
                                          QString &Xml, const QString &Charset, const QString &StatisticsPicture,
                                          qint64 CategoryId)
{
  TGenreCategoryRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  QString xml;
  renderer.WriteXML(CategoryId, StatisticsPicture, xml);
  Xml = xml;
}
