#include "infobrowser/pages/GenreStyleRenderClassUnit.h"

#include "platform/AdoDataSet.h"

void TGenreTreeRenderClass::WriteGenre(const QVariant &Id, const QVariant &Name, const QString &Indent)
{
  FLines << QStringLiteral("%1<genre id=\"%2\" name=\"%3\"/>").arg(Indent).arg(Id.toLongLong()).arg(Esc(Name));
  FGenres << Id.toLongLong();
}

QString TGenreTreeRenderClass::Definition(qint64 Id)
{
  return Scalar(QStringLiteral("SELECT genre_style_definition FROM tblGenreStyles WHERE genre_style_id=?"), {Id})
      .toString();
}

QByteArray TGenreTreeRenderClass::AlbumPicture(const QVariant &AlbumId)
{
  return Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID=?"), {AlbumId}).toByteArray();
}

void TGenreTreeRenderClass::WriteFeaturedAndHighlights(const QString &HighlightSql, qint64 Id,
                                                       const QString &PicturePart)
{
  const auto rows = [&](TAdoDataSet &Data, int IdColumn, int NameColumn, int ArtistColumn) {
    QList<TMIBSampleRow> result;
    for (; !Data.Eof() && result.size() < 5; Data.Next())
      result.append({Data.Field(ArtistColumn).toString() + QStringLiteral(" - ") + Data.Field(NameColumn).toString(),
                     Data.Field(IdColumn).toString(), AlbumPicture(Data.Field(IdColumn)),
                     TMIBPageSections::PictureName(Data.Field(IdColumn).toString(), PicturePart)});
    return result;
  };
  const int index = DrawIndex(int(FGenres.size()));
  if (index >= 0) {
    const qint64 genreId = FGenres.at(index);
    const QString name =
        Scalar(QStringLiteral("SELECT GenreName FROM tblGenres WHERE Genre_ID=?"), {genreId}).toString();
    FLines << QStringLiteral("<featured-genre name=\"%1\" id=\"%2\">").arg(Esc(name)).arg(genreId);
    TAdoDataSet data(Connection());
    Open(data,
         Top(QStringLiteral(
             "SELECT TOP 5 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AvgRating, tblAlbums.AlbumArtist FROM "
             "tblAlbums WHERE EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID AND "
             "tblDetail.genre=?) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.Album_ID")),
         {name});
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleAlbums"), QStringLiteral("SampleAlbum"),
                                      rows(data, 0, 1, 3), FTempFolder);
    FLines << QStringLiteral("</featured-genre>");
  }
  TAdoDataSet data(Connection());
  Open(data, Top(HighlightSql), {Id});
  TMIBPageSections::WriteSampleList(FLines, QStringLiteral("AlbumHighlights"), QStringLiteral("Album"),
                                    rows(data, 1, 2, 5), FTempFolder);
}

TGenreStyleRenderClass::TGenreStyleRenderClass(const QString &Charset, TAdoConnection *Connection,
                                               const IDatabaseSession *Session)
    : TGenreTreeRenderClass(Charset, Connection, Session)
{}

void TGenreStyleRenderClass::WriteXML(qint64 StyleId, const QString &StatisticsPicture, QString &Xml)
{
  FLines.clear();
  FGenres.clear();
  {
    TAdoDataSet data(Connection());
    Open(data,
         QStringLiteral("SELECT tblGenreStyles.genre_style_name, tblGenreStyles_1.genre_style_name, "
                        "tblGenreStyles_1.genre_style_id "
                        "FROM tblGenreStyles LEFT JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                        "tblGenreStyles.genre_style_parent_id = "
                        "tblGenreStyles_1.genre_style_id WHERE tblGenreStyles.genre_style_id=?"),
         {StyleId});
    const QVariant categoryId = Cell(data, 2);
    FLines << Header()
           << QStringLiteral("<Style name=\"%1\" id=\"%2\" category=\"%3\" categoryid=\"%4\" statistics=\"%5\">")
                  .arg(Esc(Cell(data, 0)))
                  .arg(StyleId)
                  .arg(Esc(Cell(data, 1)))
                  .arg(categoryId.isNull() ? -1 : categoryId.toLongLong())
                  .arg(Esc(StatisticsPicture));
  }
  TMIBPageSections::WriteDefinition(FLines, Definition(StyleId));
  FLines << QStringLiteral("<genres>");
  {
    TAdoDataSet data(Connection());
    Open(
        data,
        QStringLiteral(
            "SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE tblGenres.genre_style_id=? AND EXISTS "
            "(SELECT 1 FROM tblDetail WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY tblGenres.GenreName, "
            "tblGenres.Genre_ID"),
        {StyleId});
    for (; !data.Eof(); data.Next())
      WriteGenre(data.Field(0), data.Field(1), QStringLiteral("  "));
  }
  FLines << QStringLiteral("</genres>");
  WriteFeaturedAndHighlights(
      QStringLiteral(
          "SELECT DISTINCT TOP 5 tblAlbums.AvgRating, tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.ReleaseYear, "
          "tblDetail.genre, tblAlbums.AlbumArtist FROM tblGenres INNER JOIN (tblAlbums INNER JOIN tblDetail ON "
          "tblAlbums.Album_ID "
          "= tblDetail.Album_ID) ON tblGenres.GenreName = tblDetail.genre WHERE tblGenres.genre_style_id=? AND "
          "tblAlbums.Releasetype IN (2, 3, 5, 6, 8) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.ReleaseYear DESC, "
          "tblAlbums.Album_ID, tblDetail.genre"),
      StyleId, QStringLiteral("_stylealbum_"));
  FLines << QStringLiteral("</Style>");
  Xml = Page();
}

void TGenreStyleRenderClass::RenderXML(const IDatabaseSession &Session, const QString &, const QString &TempFolder,
                                       QString &Xml, const QString &Charset, const QString &StatisticsPicture,
                                       qint64 StyleId)
{
  TGenreStyleRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  QString xml;
  renderer.WriteXML(StyleId, StatisticsPicture, xml);
  Xml = xml;
}
