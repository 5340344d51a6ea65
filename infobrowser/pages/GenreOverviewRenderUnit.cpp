/*
 * Writes the whole genre tree as XML from two queries: the genres placed under a category and
 * style, then those without a style. The first result is flat, and WriteXML nests it by watching
 * for a change of category or style name from row to row, so the rows must arrive grouped by
 * category and, within it, by style.
 */
#include "infobrowser/pages/GenreOverviewRenderUnit.h"

#include "infobrowser/pagedata/GenreOverviewPageSql.h"
#include "platform/AdoDataSet.h"

TGenreOverviewRenderClass::TGenreOverviewRenderClass(const QString &Charset, TAdoConnection *Connection,
                                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TGenreOverviewRenderClass::WriteXML(QString &Xml)
{
  FLines.clear();
  FLines << Header() << QStringLiteral("<GenreOverview>") << QStringLiteral("<categories>");
  {
    TAdoDataSet data(Connection());
    Open(data, GenreOverviewPageSql::CategorisedGenres());
    QString category, style;
    // The flags, not the names, tell whether an element is open, so a first row with an empty name
    // still opens its elements.
    bool categoryOpen = false, styleOpen = false;
    for (; !data.Eof(); data.Next()) {
      if (!categoryOpen || data.Field(1).toString() != category) {
        if (styleOpen)
          FLines << QStringLiteral("    </style>");
        if (categoryOpen)
          FLines << QStringLiteral("  </category>");
        FLines << QStringLiteral("  <category id=\"%1\" name=\"%2\">")
                      .arg(data.Field(0).toLongLong())
                      .arg(Esc(data.Field(1)));
        category = data.Field(1).toString();
        categoryOpen = true;
        // A new category needs a new style element even if the style's name is unchanged: after
        // Rock/Classic, a row Pop/Classic must open Classic again inside Pop.
        styleOpen = false;
      }
      if (!styleOpen || data.Field(3).toString() != style) {
        if (styleOpen)
          FLines << QStringLiteral("    </style>");
        FLines << QStringLiteral("    <style id=\"%1\" name=\"%2\">")
                      .arg(data.Field(2).toLongLong())
                      .arg(Esc(data.Field(3)));
        style = data.Field(3).toString();
        styleOpen = true;
      }
      FLines << QStringLiteral("      <genre id=\"%1\" name=\"%2\"/>")
                    .arg(data.Field(4).toLongLong())
                    .arg(Esc(data.Field(5)));
    }
    // The loop closes an element only when a later row replaces it, so the last style and category
    // are closed here, inner one first. Without rows both flags are false and nothing is closed.
    if (styleOpen)
      FLines << QStringLiteral("    </style>");
    if (categoryOpen)
      FLines << QStringLiteral("  </category>");
  }
  FLines << QStringLiteral("</categories>") << QStringLiteral("<uncategorized>");
  {
    TAdoDataSet data(Connection());
    Open(data, GenreOverviewPageSql::UncategorisedGenres());
    for (; !data.Eof(); data.Next())
      FLines
          << QStringLiteral("  <genre id=\"%1\" name=\"%2\"/>").arg(data.Field(0).toLongLong()).arg(Esc(data.Field(1)));
  }
  FLines << QStringLiteral("</uncategorized>") << QStringLiteral("</GenreOverview>");
  Xml = Page();
}

void TGenreOverviewRenderClass::RenderXML(const IDatabaseSession &Session, const QString &Charset, QString &Xml)
{
  TGenreOverviewRenderClass renderer(Charset, nullptr, &Session);
  QString xml;
  renderer.WriteXML(xml);
  Xml = xml;
}
