/*
 * Builds the start page from three sections that take the same steps: collect candidate ids, draw
 * one, write its element with the most played tracks inside. WriteXML does this section after
 * section on one renderer. RenderXML gives each section a thread and a renderer of its own, and
 * the calling thread makes the draws between the two halves of their work. Promises carry the
 * candidates to the calling thread and the picks back. An id below 0 stands for no pick and leaves
 * the section out.
 */
#include "infobrowser/pages/StartRenderClassUnit.h"

#include "infobrowser/pagedata/PageSectionsSql.h"
#include "infobrowser/pagedata/StartPageSql.h"
#include "platform/AdoDataSet.h"

#include <QUuid>

#include <array>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace {

// A NULL id becomes "id_-1" and 7 becomes "id_7", so the attribute has the same form with or
// without an artist.
QString IdText(const QVariant &Id)
{
  return QStringLiteral("id_") + QString::number(Id.isNull() ? -1 : Id.toLongLong());
}

} // namespace

TStartRenderClass::TStartRenderClass(const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session, TRenderConnection Use)
    : TMIBPageRenderClass(Charset, Connection, Session, Use)
{}

QList<qint64> TStartRenderClass::Candidates(int Section)
{
  QList<qint64> candidates;
  for (const TSqlCondition &statement : StartPageSql::Candidates(Section)) {
    // The size is checked before a statement, not for each row. With 19 ids from the first
    // statement the second is run and its rows are all appended, so the list can grow well past
    // 20; with 20 ids it is not run.
    if (candidates.size() >= 20)
      break;
    TAdoDataSet data(Connection());
    Open(data, statement);
    for (; !data.Eof(); data.Next())
      candidates << data.Field(0).toLongLong();
  }
  return candidates;
}

// Turns the drawn position into the id at that position; a negative position becomes -1, which
// WriteSection skips. It is static, so RenderXML can draw without a renderer.
int TStartRenderClass::Draw(const QList<qint64> &Candidates)
{
  const int index = DrawIndex(int(Candidates.size()));
  return index < 0 ? -1 : int(Candidates.at(index));
}

void TStartRenderClass::WriteSection(int Section, int Id)
{
  if (Id < 0)
    return;
  switch (Section) {
  case 0: WriteArtist(Id); break;
  case 1: WriteAlbum(Id); break;
  default: WriteGenre(Id); break;
  }
}

// Writes the picture into the temp folder and gives the result for the picture attribute; a NULL
// or empty picture writes no file and gives an empty string. The new UUID in each name keeps
// sections that run at the same time from using the same file. SetTempFolder has to be called
// before.
QString TStartRenderClass::ExportPicture(const QVariant &Bytes)
{
  const QByteArray picture = Bytes.toByteArray();
  if (picture.isEmpty())
    return QString();
  return TMIBHelper::WritePictureFile(
      FTempFolder, QStringLiteral("mib_") + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"),
      picture);
}

// The query must deliver play count, artist, title, rating, the two values that locate the file,
// and the track id in columns 0 to 6. Column 7, the artist id, is read only when WithArtistId is
// set.
void TStartRenderClass::WriteMostPlayed(const TSqlCondition &Query, bool WithArtistId)
{
  TAdoDataSet data(Connection());
  Open(data, Query);
  // Tested before the opening tag, so that a section without played tracks has no MostPlayed
  // element.
  if (data.Eof())
    return;
  FLines << QStringLiteral("<MostPlayed>");
  for (int written = 0; !data.Eof() && written < 5; data.Next(), ++written) {
    const QString file = Esc(TrackFile(data.Field(4), data.Field(5)));
    const QString available = TrackExists(data.Field(4), data.Field(5)) ? QStringLiteral("1") : QStringLiteral("0");
    if (WithArtistId)
      FLines << QStringLiteral("  <Item filename=\"%1\" artist=\"%2\" title=\"%3\" rating=\"%4\" times=\"%5\" "
                               "dbid=\"%6\" artistid=\"%7\" "
                               "available=\"%8\"/>")
                    .arg(file, Esc(data.Field(1)), Esc(data.Field(2)))
                    .arg(RatingValue(data.Field(3)))
                    .arg(data.Field(0).toLongLong())
                    .arg(data.Field(6).toLongLong())
                    .arg(IdText(data.Field(7)), available);
    else
      FLines << QStringLiteral("  <Item dbid=\"%1\" filename=\"%2\" artist=\"%3\" title=\"%4\" rating=\"%5\" "
                               "times=\"%6\" available=\"%7\"/>")
                    .arg(data.Field(6).toLongLong())
                    .arg(file, Esc(data.Field(1)), Esc(data.Field(2)))
                    .arg(RatingValue(data.Field(3)))
                    .arg(data.Field(0).toLongLong())
                    .arg(available);
  }
  FLines << QStringLiteral("</MostPlayed>");
}

// The artist row is looked up by id, but the album count and the active years by the name read
// from it. The name therefore has to be read first, and it outlives the data set, which is closed
// at the end of the inner block.
void TStartRenderClass::WriteArtist(int ArtistId)
{
  QString name;
  {
    TAdoDataSet data(Connection());
    Open(data, StartPageSql::Artist(ArtistId));
    name = Cell(data, 1).toString();
    FLines << QStringLiteral("<ArtistOfToday name=\"%1\" picture=\"%2\" country=\"%3\" formed=\"%4\" disbanded=\"%5\" "
                             "artistid=\"id_%6\" "
                             "isartist=\"%7\">")
                  .arg(Esc(name), Esc(ExportPicture(Cell(data, 2))), Esc(Cell(data, 0)), Esc(Cell(data, 3)),
                       Esc(Cell(data, 4)))
                  .arg(ArtistId)
                  .arg(Cell(data, 5).toInt());
  }
  const qint64 albums = QueryScalar(StartPageSql::AlbumCount(name), 0).toLongLong();
  const auto years = ActiveYears(PageSectionsSql::ArtistActiveYears(name));
  FLines << QStringLiteral("<Information total-albums=\"%1\" year-start=\"%2\" year-end=\"%3\"/>")
                .arg(albums)
                .arg(years.first, years.second);
  WriteMostPlayed(StartPageSql::ArtistMostPlayed(DatabaseType(), ArtistId), false);
  FLines << QStringLiteral("</ArtistOfToday>");
}

void TStartRenderClass::WriteAlbum(int AlbumId)
{
  TAdoDataSet data(Connection());
  Open(data, StartPageSql::Album(AlbumId));
  const QString picture = ExportPicture(Cell(data, 2));
  // The album row gives the artist as a name, so the id takes a query of its own. If that yields
  // NULL, IdText makes it "id_-1".
  const QVariant artistId = QueryScalar(StartPageSql::ArtistIds(Cell(data, 1).toString()));
  QString length;
  TMIBHelper::FormatDuration(false, false, length, Cell(data, 4).toLongLong());
  FLines
      << QStringLiteral(
             "<AlbumOfToday artist=\"%1\" title=\"%2\" picture=\"%3\" albumid=\"%4\" artistid=\"%5\" publisher=\"%6\">")
             .arg(Esc(Cell(data, 1)), Esc(Cell(data, 0)), Esc(picture))
             .arg(AlbumId)
             .arg(IdText(artistId), Esc(Cell(data, 10)))
      << QStringLiteral(
             "<Information tracks=\"%1\" total-time=\"%2\" year=\"%3\" cds=\"%4\" rating=\"%5\" release-type=\"%6\"/>")
             .arg(Cell(data, 3).toLongLong())
             .arg(length)
             .arg(Cell(data, 6).toLongLong())
             .arg(Cell(data, 7).toLongLong())
             .arg(RatingValue(Cell(data, 8)))
             .arg(Cell(data, 5).toInt());
  // The album's values are all in FLines by now, so the data set can be closed before the next
  // query is opened.
  data.Close();
  WriteMostPlayed(StartPageSql::AlbumMostPlayed(DatabaseType(), AlbumId), true);
  FLines << QStringLiteral("</AlbumOfToday>");
}

// Copies the name and the definition out of the row and closes it before the further lookups. The
// style, the category and the most played tracks are found by the genre's name, not by GenreId.
// The definition goes into a CDATA section instead of through Esc.
void TStartRenderClass::WriteGenre(int GenreId)
{
  TAdoDataSet data(Connection());
  Open(data, StartPageSql::Genre(GenreId));
  const QString genre = Cell(data, 0).toString();
  const QString definition = Cell(data, 1).toString();
  data.Close();
  const TGenrePlace place = ReadGenrePlace(genre);
  FLines << QStringLiteral(
                "<GenreOfToday genre=\"%1\" id=\"%2\" style=\"%3\" category=\"%4\" styleid=\"%5\" categoryid=\"%6\">")
                .arg(Esc(genre))
                .arg(GenreId)
                .arg(Esc(place.Style), Esc(place.Category))
                .arg(place.StyleId)
                .arg(place.CategoryId)
         << QStringLiteral("<Info>") + TMIBHelper::HtmlCData(definition) + QStringLiteral("</Info>");
  WriteMostPlayed(StartPageSql::GenreMostPlayed(DatabaseType(), genre), true);
  FLines << QStringLiteral("</GenreOfToday>");
}

void TStartRenderClass::WriteXML(QString &Xml)
{
  FLines.clear();
  FLines << Header() << QStringLiteral("<StartData>");
  // Candidates, draw and writing are finished for one section before the next begins, so the draws
  // come in the order artist, album, genre. RenderXML keeps to the same order.
  for (int section = 0; section < kSectionCount; ++section)
    WriteSection(section, Draw(Candidates(section)));
  FLines << QStringLiteral("</StartData>");
  Xml = Page();
}

void TStartRenderClass::RenderXML(const IDatabaseSession &Session, const QString &TempFolder, const QString &Charset,
                                  QString &Xml)
{
  // The three sections side by side, each on a connection of its own; the picks are drawn in page
  // order once every section has its candidates, so that a seeded generator picks as one after
  // the other would.
  std::array<std::promise<QList<qint64>>, kSectionCount> candidates;
  // These arrays and the header are shared with the threads without a lock. That works because a
  // thread touches only the slots of its own section and the header is set by section 0 alone; a
  // new section has to keep to this.
  std::array<std::promise<int>, kSectionCount> picks;
  std::array<QStringList, kSectionCount> sections;
  std::array<std::exception_ptr, kSectionCount> failures;
  QString header;
  const auto run = [&](int Section) {
    // Tells the catch block whether the candidates were already delivered. A promise takes one
    // result: setting an exception after the value would throw out of the thread and end the
    // program.
    bool listed = false;
    try {
      TStartRenderClass renderer(Charset, nullptr, &Session, TRenderConnection::SideBySide);
      renderer.SetTempFolder(TempFolder);
      if (Section == 0)
        header = renderer.Header();
      candidates[Section].set_value(renderer.Candidates(Section));
      listed = true;
      // Waits here until the calling thread has drawn. The connection is this renderer's own, so
      // the other sections can go on reading meanwhile.
      renderer.WriteSection(Section, picks[Section].get_future().get());
      sections[Section] = renderer.FLines;
    } catch (...) {
      failures[Section] = std::current_exception();
      // The calling thread waits for these candidates, so a failure before they are delivered,
      // even in the constructor, has to be passed on in their place.
      if (!listed)
        candidates[Section].set_exception(failures[Section]);
    }
  };
  std::vector<std::thread> threads;
  for (int section = 0; section < kSectionCount; ++section)
    threads.emplace_back(run, section);
  // Takes the sections in page order, whichever finishes first: if the genres are ready before the
  // artists, their draw still waits for the first two.
  for (int section = 0; section < kSectionCount; ++section) {
    int pick = -1;
    try {
      pick = Draw(candidates[section].get_future().get());
    } catch (...) {}
    // Set on every pass, also after a failure: a thread that gets no pick would wait forever and
    // could not be joined.
    picks[section].set_value(pick);
  }
  Xml = JoinSideBySide(threads, failures, header, QStringLiteral("StartData"), sections);
}
