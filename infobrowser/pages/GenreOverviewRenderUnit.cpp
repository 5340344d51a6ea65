#include "infobrowser/pages/GenreOverviewRenderUnit.h"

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
    Open(
        data,
        QStringLiteral(
            "SELECT categories.genre_style_id, categories.genre_style_name, tblGenreStyles.genre_style_id, "
            "tblGenreStyles.genre_style_name, tblGenres.Genre_ID, tblGenres.GenreName FROM (tblGenreStyles INNER JOIN "
            "tblGenreStyles AS categories ON tblGenreStyles.genre_style_parent_id = categories.genre_style_id) INNER "
            "JOIN "
            "tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id WHERE EXISTS (SELECT 1 FROM "
            "tblDetail "
            "WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY categories.genre_style_name, "
            "categories.genre_style_id, "
            "tblGenreStyles.genre_style_name, tblGenreStyles.genre_style_id, tblGenres.GenreName, tblGenres.Genre_ID"));
    QString category, style;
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
    if (styleOpen)
      FLines << QStringLiteral("    </style>");
    if (categoryOpen)
      FLines << QStringLiteral("  </category>");
  }
  FLines << QStringLiteral("</categories>") << QStringLiteral("<uncategorized>");
  {
    TAdoDataSet data(Connection());
    Open(data, QStringLiteral("SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE "
                              "tblGenres.genre_style_id IS NULL ORDER BY "
                              "tblGenres.GenreName, tblGenres.Genre_ID"));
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
