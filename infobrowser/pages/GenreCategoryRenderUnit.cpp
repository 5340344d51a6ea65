#include "infobrowser/pages/GenreCategoryRenderUnit.h"

#include "platform/AdoDataSet.h"

TGenreCategoryRenderClass::TGenreCategoryRenderClass(const QString &Charset, TAdoConnection *Connection,
                                                     const IDatabaseSession *Session)
    : TGenreTreeRenderClass(Charset, Connection, Session)
{}

void TGenreCategoryRenderClass::WriteXML(qint64 CategoryId, const QString &StatisticsPicture, QString &Xml)
{
  FLines.clear();
  FGenres.clear();
  FLines << Header()
         << QStringLiteral("<Category name=\"%1\" id=\"%2\" statistics=\"%3\">")
                .arg(Esc(Scalar(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_id=?"),
                                {CategoryId})))
                .arg(CategoryId)
                .arg(Esc(StatisticsPicture));
  TMIBPageSections::WriteDefinition(FLines, Definition(CategoryId));
  FLines << QStringLiteral("<styles>");
  {
    TAdoDataSet data(Connection());
    Open(
        data,
        QStringLiteral(
            "SELECT tblGenreStyles.genre_style_id, tblGenreStyles.genre_style_name, tblGenres.Genre_ID, "
            "tblGenres.GenreName FROM tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
            "tblGenres.genre_style_id WHERE tblGenreStyles.genre_style_parent_id=? AND EXISTS (SELECT 1 FROM tblDetail "
            "WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY tblGenreStyles.genre_style_name, "
            "tblGenreStyles.genre_style_id, tblGenres.GenreName, tblGenres.Genre_ID"),
        {CategoryId});
    QVariant previous;
    for (; !data.Eof(); data.Next()) {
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
  WriteFeaturedAndHighlights(
      QStringLiteral(
          "SELECT DISTINCT TOP 5 tblAlbums.AvgRating, tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.ReleaseYear, "
          "tblDetail.genre, tblAlbums.AlbumArtist FROM (tblGenreStyles INNER JOIN tblGenres ON "
          "tblGenreStyles.genre_style_id = "
          "tblGenres.genre_style_id) INNER JOIN (tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
          "tblDetail.Album_ID) ON "
          "tblGenres.GenreName = tblDetail.genre WHERE tblGenreStyles.genre_style_parent_id=? AND "
          "tblAlbums.Releasetype IN "
          "(2, 3, 5, 6, 8) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID, "
          "tblDetail.genre"),
      CategoryId, QStringLiteral("_categoryalbum_"));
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
