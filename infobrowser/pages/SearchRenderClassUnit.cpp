/*
 * Builds the XML of a search page by turning query rows into one-line elements. WriteXML makes one
 * LIKE pattern from the search text, then calls the writers that the flags select, in a fixed
 * order that is also the order of the page. The writers collect their lines in local lists and
 * pass them to Group, which appends them to FLines. Page() makes the final text once the closing
 * tag is in FLines. UseSortOrder goes into the artist, album and track queries, so RenderXML sets
 * it before it calls WriteXML.
 */
#include "infobrowser/pages/SearchRenderClassUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "database/DatabaseEnvironment.h"
#include "infobrowser/pagedata/SearchPageSql.h"
#include "platform/AdoDataSet.h"

#include <QSet>

TSearchRenderClass::TSearchRenderClass(const QString &Charset, TAdoConnection *Connection,
                                       const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TSearchRenderClass::Group(const QString &Element, const QStringList &Lines)
{
  // A search without hits leaves no empty element behind: the page has no Genres element at all
  // when no genre matched.
  if (Lines.isEmpty())
    return;
  // One line in the list gives three in FLines: the opening tag, the line, the closing tag.
  FLines << QLatin1Char('<') + Element + QLatin1Char('>') << Lines << QStringLiteral("</") + Element + QLatin1Char('>');
}

// One query serves both artist groups; the count in column 2 decides which of them a row goes to.
void TSearchRenderClass::WriteArtists(const QString &Pattern)
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = SearchPageSql::Artists(DatabaseType(), UseSortOrder, Pattern);
  Open(data, sql.Text(), sql.Values());
  QStringList found, unavailable;
  for (; !data.Eof(); data.Next()) {
    const qint64 count = data.Field(2).toLongLong();
    // A NULL count converts to 0, so it lands here as well. A count of 0 gives an
    // UnavailableArtist with name, id and count; a count of 1 gives a full Artist.
    if (count < 1) {
      unavailable << QStringLiteral("  <UnavailableArtist name=\"%1\" id=\"%2\" count=\"%3\"/>")
                         .arg(Esc(data.Field(1)))
                         .arg(data.Field(0).toLongLong())
                         .arg(count);
      continue;
    }
    // A call to arg fills the lowest markers still open, so the calls must follow the numbers in
    // the text, not the columns: the name (column 1) comes first and the id (column 0) second.
    found << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" count=\"%3\" country=\"%4\" formed=\"%5\" "
                            "disbanded=\"%6\" picture=\"%7\" "
                            "bio=\"%8\"/>")
                 .arg(Esc(data.Field(1)))
                 .arg(data.Field(0).toLongLong())
                 .arg(count)
                 .arg(Esc(data.Field(3)), Esc(data.Field(4)), Esc(data.Field(5)))
                 .arg(data.Field(6).toInt())
                 .arg(data.Field(7).toInt());
  }
  Group(QStringLiteral("Artists"), found);
  Group(QStringLiteral("UnavailableArtists"), unavailable);
}

// Unlike the artists, the two album groups come from two statements. The first data set goes out
// of scope before the second is opened, and both groups are written only after both reads, so a
// failing second query leaves neither in FLines.
void TSearchRenderClass::WriteAlbums(const QString &Pattern)
{
  QStringList found, unavailable;
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = SearchPageSql::Albums(DatabaseType(), UseSortOrder, Pattern);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next())
      found << QStringLiteral("  <Album name=\"%1\" id=\"%2\" artist=\"%3\" tracks=\"%4\" length=\"%5\" reltype=\"%6\" "
                              "rating=\"%7\" "
                              "publisher=\"%8\"/>")
                   .arg(Esc(data.Field(1)))
                   .arg(data.Field(0).toLongLong())
                   .arg(Esc(data.Field(2)), Esc(data.Field(3)), Esc(data.Field(4)), Esc(data.Field(5)))
                   .arg(RatingValue(data.Field(6)))
                   .arg(Esc(data.Field(7)));
  }
  TAdoDataSet data(Connection());
  const TSqlCondition sql = SearchPageSql::UnavailableAlbums(DatabaseType(), UseSortOrder, Pattern);
  Open(data, sql.Text(), sql.Values());
  for (; !data.Eof(); data.Next())
    unavailable << QStringLiteral(
                       "  <UnavailableAlbum name=\"%1\" id=\"%2\" artist=\"%3\" reltype=\"%4\" publisher=\"%5\"/>")
                       .arg(Esc(data.Field(1)))
                       .arg(data.Field(0).toLongLong())
                       .arg(Esc(data.Field(2)), Esc(data.Field(3)), Esc(data.Field(4)));
  Group(QStringLiteral("Albums"), found);
  Group(QStringLiteral("UnavailableAlbums"), unavailable);
}

// The rows hold the style id before the style and the category id before the category, while the
// element names the text first. That is why columns 2 and 1, then 4 and 3, are passed in swapped
// order.
void TSearchRenderClass::WriteGenres(const QString &Pattern)
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = SearchPageSql::Genres(DatabaseType(), Pattern);
  Open(data, sql.Text(), sql.Values());
  QStringList found;
  for (; !data.Eof(); data.Next())
    found
        << QStringLiteral(
               "  <Genre name=\"%1\" style=\"%2\" styleid=\"%3\" category=\"%4\" categoryid=\"%5\" occurances=\"%6\"/>")
               .arg(Esc(data.Field(0)), Esc(data.Field(2)), Esc(data.Field(1)), Esc(data.Field(4)), Esc(data.Field(3)))
               .arg(data.Field(5).toLongLong());
  Group(QStringLiteral("Genres"), found);
}

// Works like WriteAlbums, with a statement for each group. A label is identified by its name here,
// as neither element carries an id.
void TSearchRenderClass::WriteLabels(const QString &Pattern)
{
  QStringList found, unavailable;
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = SearchPageSql::Labels(DatabaseType(), Pattern);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next())
      found << QStringLiteral("  <Label name=\"%1\" country=\"%2\" albumcount=\"%3\"/>")
                   .arg(Esc(data.Field(0)), Esc(data.Field(1)))
                   .arg(data.Field(2).toLongLong());
  }
  TAdoDataSet data(Connection());
  const TSqlCondition sql = SearchPageSql::UnavailableLabels(DatabaseType(), Pattern);
  Open(data, sql.Text(), sql.Values());
  for (; !data.Eof(); data.Next())
    unavailable << QStringLiteral("  <UnavailableLabel name=\"%1\"/>").arg(Esc(data.Field(0)));
  Group(QStringLiteral("Labels"), found);
  Group(QStringLiteral("UnavailableLabels"), unavailable);
}

void TSearchRenderClass::WriteCountries(const QString &Pattern)
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = SearchPageSql::Countries(DatabaseType(), Pattern);
  Open(data, sql.Text(), sql.Values());
  QStringList found;
  for (; !data.Eof(); data.Next())
    found << QStringLiteral("  <Country name=\"%1\" artists=\"%2\"/>")
                 .arg(Esc(data.Field(0)))
                 .arg(data.Field(2).toLongLong());
  Group(QStringLiteral("Countries"), found);
}

// Takes no pattern: the search text plays no part in the list of years.
void TSearchRenderClass::WriteYears()
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = SearchPageSql::Years();
  Open(data, sql.Text(), sql.Values());
  QStringList found;
  for (; !data.Eof(); data.Next())
    found << QStringLiteral("  <Year value=\"%1\"/>").arg(data.Field(0).toLongLong());
  Group(QStringLiteral("Years"), found);
}

// A row holds a track in its first columns and, when column 9 is not NULL, a subtrack in columns 9
// to 15. The two are tested against the search text separately, so a row can give two lines, one
// or none.
void TSearchRenderClass::WriteTracks(const QString &SearchText, const QString &Pattern)
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = SearchPageSql::Tracks(DatabaseType(), UseSortOrder, Pattern);
  Open(data, sql.Text(), sql.Values());
  QString match = SearchText;
  // The titles are compared as plain text in upper case, so the percent signs of the pattern have
  // to go: "%Love%" becomes "LOVE" and is found in "Lovely Day". Text made of percent signs alone
  // becomes empty, which every title contains.
  match = match.remove(QLatin1Char('%')).toUpper();
  // A year of NULL or -1 counts as unknown and gives an empty attribute; 1999 gives "1999".
  const auto year = [](const QVariant &Year) {
    return Year.isNull() || Year.toInt() == -1 ? QString() : Year.toString();
  };
  QStringList found;
  // A track with several subtracks comes once per subtrack; it is listed once.
  QSet<qint64> listed;
  for (; !data.Eof(); data.Next()) {
    if (!data.Field(9).isNull() && data.Field(11).toString().toUpper().contains(match))
      found << QStringLiteral(
                   "  <Track id=\"%1\" artist=\"%2\" title=\"%3\" album=\"%4\" year=\"%5\" length=\"%6\" rating=\"%7\" "
                   "publisher=\"%8\" available=\"0\"/>")
                   .arg(data.Field(9).toLongLong())
                   .arg(Esc(data.Field(10)), Esc(data.Field(11)), Esc(data.Field(3)), Esc(year(data.Field(5))),
                        TMIBHelper::DurationText(data.Field(13)))
                   .arg(RatingValue(data.Field(14)))
                   .arg(Esc(data.Field(15)));
    const qint64 id = data.Field(0).toLongLong();
    // The track's own title must match too; a row whose subtrack alone matches adds no line for
    // the track.
    if (listed.contains(id) || (!match.isEmpty() && !data.Field(2).toString().toUpper().contains(match)))
      continue;
    // Ids are noted only for tracks that were written, so the set holds the track ids in the list
    // and none of the subtrack ids.
    listed.insert(id);
    found << QStringLiteral(
                 "  <Track id=\"%1\" artist=\"%2\" title=\"%3\" album=\"%4\" year=\"%5\" length=\"%6\" rating=\"%7\" "
                 "publisher=\"%8\" available=\"%9\"/>")
                 .arg(id)
                 .arg(Esc(data.Field(1)), Esc(data.Field(2)), Esc(data.Field(3)), Esc(year(data.Field(5))),
                      TMIBHelper::DurationText(data.Field(6)))
                 .arg(RatingValue(data.Field(7)))
                 .arg(Esc(data.Field(8)), TMIBHelper::FlagText(TrackExists(data.Field(16), data.Field(17))));
  }
  Group(QStringLiteral("Tracks"), found);
}

// Fills Xml only at the end, so an exception from a query leaves the caller's string as it was.
void TSearchRenderClass::WriteXML(const QString &SearchText, int Flags, QString &Xml)
{
  FLines.clear();
  FLines << Header() << QStringLiteral("<Search>");
  const QString pattern = SearchPageSql::Pattern(DatabaseType(), SearchText);
  // The years are compared with the whole value, not tested as a bit. Flags of 16 give the years;
  // 17 (sfYears and sfArtists) goes to the other branch and gives the artists without any years.
  if (Flags == sfYears) {
    WriteYears();
  } else {
    if (Flags & sfArtists)
      WriteArtists(pattern);
    if (Flags & sfAlbums)
      WriteAlbums(pattern);
    if (Flags & sfGenres)
      WriteGenres(pattern);
    if (Flags & sfLabels)
      WriteLabels(pattern);
    if (Flags & sfCountries)
      WriteCountries(pattern);
    // The tracks need the raw text besides the pattern, since WriteTracks checks the titles
    // itself.
    if (Flags & sfTracks)
      WriteTracks(SearchText, pattern);
  }
  FLines << QStringLiteral("</Search>");
  Xml = Page();
}

void TSearchRenderClass::RenderXML(const IDatabaseSession &Session, const QString &SearchText, int Flags, QString &Xml,
                                   const QString &Charset)
{
  TSearchRenderClass renderer(Charset, nullptr, &Session);
  // Without a current session UseSortOrder keeps the value it was constructed with.
  if (const TLumoraSession *session = TLumoraSession::GetSession())
    renderer.UseSortOrder = session->UseSortOrder();
  QString xml;
  renderer.WriteXML(SearchText, Flags, xml);
  Xml = xml;
}
