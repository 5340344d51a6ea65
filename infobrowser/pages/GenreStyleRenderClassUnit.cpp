/*
 * Writes the genre style page, and holds the base class that the category page shares with it. A
 * page first lists its genres through WriteGenre, which gathers their ids in FGenres;
 * WriteFeaturedAndHighlights then draws one of them and adds the two album lists. A page must
 * therefore clear FGenres at its start and finish its genre list before asking for the featured
 * genre.
 */
#include "infobrowser/pages/GenreStyleRenderClassUnit.h"

#include "infobrowser/pagedata/GenreStylePageSql.h"
#include "platform/AdoDataSet.h"

// Writing the element and noting the id in one place keeps FGenres equal to what the page shows,
// so a genre that is not listed can't be featured.
void TGenreTreeRenderClass::WriteGenre(const QVariant &Id, const QVariant &Name, const QString &Indent)
{
  FLines << QStringLiteral("%1<genre id=\"%2\" name=\"%3\"/>").arg(Indent).arg(Id.toLongLong()).arg(Esc(Name));
  FGenres << Id.toLongLong();
}

QString TGenreTreeRenderClass::Definition(qint64 Id)
{
  const TSqlCondition sql = GenreStylePageSql::Definition(Id);
  return Scalar(sql.Text(), sql.Values()).toString();
}

// Runs one query per album, called from the row loop below while that loop's data set is still
// open on the connection.
QByteArray TGenreTreeRenderClass::AlbumPicture(const QVariant &AlbumId)
{
  const TSqlCondition sql = GenreStylePageSql::AlbumPicture(AlbumId);
  return Scalar(sql.Text(), sql.Values()).toByteArray();
}

void TGenreTreeRenderClass::WriteFeaturedAndHighlights(const QString &HighlightSql, qint64 Id,
                                                       const QString &PicturePart)
{
  // Turns at most five rows into samples titled "artist - album", however many the statement
  // returns. The column numbers are parameters because the two statements differ: id, name and
  // artist are columns 0, 1 and 3 for the featured genre, but 1, 2 and 5 for the highlights.
  const auto rows = [&](TAdoDataSet &Data, int IdColumn, int NameColumn, int ArtistColumn) {
    QList<TMIBSampleRow> result;
    for (; !Data.Eof() && result.size() < 5; Data.Next())
      result.append({Data.Field(ArtistColumn).toString() + QStringLiteral(" - ") + Data.Field(NameColumn).toString(),
                     Data.Field(IdColumn).toString(), AlbumPicture(Data.Field(IdColumn)),
                     TMIBPageSections::PictureName(Data.Field(IdColumn).toString(), PicturePart)});
    return result;
  };
  const int index = DrawIndex(int(FGenres.size()));
  // A negative index means that nothing was drawn; the featured-genre element is then left out,
  // and the highlights still follow.
  if (index >= 0) {
    const qint64 genreId = FGenres.at(index);
    // FGenres holds ids only, while the album statement selects by name, so the name is read
    // first.
    const TSqlCondition nameSql = GenreStylePageSql::GenreName(genreId);
    const QString name = Scalar(nameSql.Text(), nameSql.Values()).toString();
    FLines << QStringLiteral("<featured-genre name=\"%1\" id=\"%2\">").arg(Esc(name)).arg(genreId);
    TAdoDataSet data(Connection());
    const TSqlCondition sql = GenreStylePageSql::FeaturedAlbums(DatabaseType(), name);
    Open(data, sql.Text(), sql.Values());
    TMIBPageSections::WriteSampleList(FLines, QStringLiteral("SampleAlbums"), QStringLiteral("SampleAlbum"),
                                      rows(data, 0, 1, 3), FTempFolder);
    FLines << QStringLiteral("</featured-genre>");
  }
  TAdoDataSet data(Connection());
  // Id is the only value bound, so a page's highlight statement must take exactly one parameter,
  // the style or category id.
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
    const TSqlCondition sql = GenreStylePageSql::Style(StyleId);
    Open(data, sql.Text(), sql.Values());
    // The opening element is written inside this block because its attributes come from the row. A
    // null category becomes -1, as a plain conversion would turn it into 0.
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
    const TSqlCondition sql = GenreStylePageSql::Genres(StyleId);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next())
      WriteGenre(data.Field(0), data.Field(1), QStringLiteral("  "));
  }
  FLines << QStringLiteral("</genres>");
  WriteFeaturedAndHighlights(GenreStylePageSql::HighlightAlbums(), StyleId, QStringLiteral("_stylealbum_"));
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
