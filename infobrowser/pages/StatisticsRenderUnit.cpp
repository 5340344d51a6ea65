#include "infobrowser/pages/StatisticsRenderUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "infobrowser/pagedata/StatisticsPageSql.h"
#include "platform/AdoDataSet.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

TStatisticsRenderClass::TStatisticsRenderClass(const QString &Charset, TAdoConnection *Connection,
                                               const IDatabaseSession *Session, TRenderConnection Use)
    : TMIBPageRenderClass(Charset, Connection, Session, Use), FSession(Session)
{}

void TStatisticsRenderClass::WriteMostPlayed()
{
  FLines << QStringLiteral("<MostPlayed>");
  struct TItem
  {
    QString Head;
    int Id;
  };
  QList<TItem> items;
  {
    // The five most played top-level tracks that have an artist link, each with the artist of its
    // first link. Nearly every track has a link, so the leading tracks are read first and their
    // links looked up one by one; only when too few of them have one does the statement that
    // joins every track's links run.
    constexpr int shown = 5;
    constexpr int leading = 20;
    // The rows looked at, until the shown ones are found.
    const auto readLinked = [&](const TSqlCondition &Query) {
      TAdoDataSet data(Connection());
      Open(data, Query);
      int read = 0;
      for (; !data.Eof() && items.size() < shown; data.Next(), ++read) {
        TAdoDataSet link(Connection());
        Open(link, StatisticsPageSql::ArtistLinks(data.Field(1)));
        if (link.Eof())
          continue;
        const QVariant artistId = link.Field(0);
        items.append({QStringLiteral("<item dbid=\"%1\" available=\"%2\" artist=\"%3\" title=\"%4\" rating=\"%5\" "
                                     "times=\"%6\" artistid=\"id_%7\">")
                          .arg(data.Field(1).toLongLong())
                          .arg(TMIBHelper::FlagText(TrackExists(data.Field(5), data.Field(6))), Esc(data.Field(2)),
                               Esc(data.Field(3)))
                          .arg(RatingValue(data.Field(4)))
                          .arg(data.Field(0).toLongLong())
                          .arg(artistId.isNull() ? -1 : artistId.toLongLong()),
                      data.Field(1).toInt()});
      }
      return read;
    };
    // Fewer rows than asked for: every top-level track has been looked at.
    if (readLinked(StatisticsPageSql::MostPlayedTracks(DatabaseType(), leading, false)) == leading &&
        items.size() < shown) {
      items.clear();
      readLinked(StatisticsPageSql::MostPlayedTracks(DatabaseType(), shown, true));
    }
  }
  for (const TItem &item : items) {
    FLines << item.Head;
    TLumoraDataModule::AddTrackArtistsXml(item.Id, Connection(), FLines);
    FLines << QStringLiteral("</item>");
  }
  FLines << QStringLiteral("</MostPlayed>");
}

void TStatisticsRenderClass::WriteTotals()
{
  const auto count = [this](const TSqlCondition &Query) { return QueryScalar(Query, 0).toLongLong(); };
  QString length;
  TMIBHelper::FormatDuration(true, true, length, count(StatisticsPageSql::TotalLength()));
  FLines << QStringLiteral("<Totals>")
         << QStringLiteral("  <TotalTracks value=\"%1\"/>").arg(count(StatisticsPageSql::TotalTracks()))
         << QStringLiteral("  <TotalArtists value=\"%1\"/>").arg(count(StatisticsPageSql::TotalArtists()))
         << QStringLiteral("  <TotalAlbums value=\"%1\"/>").arg(count(StatisticsPageSql::TotalAlbums()))
         << QStringLiteral("  <TotalGenres value=\"%1\"/>").arg(count(StatisticsPageSql::TotalGenres()))
         << QStringLiteral("  <TotalPublishers value=\"%1\"/>").arg(count(StatisticsPageSql::TotalPublishers()))
         << QStringLiteral("  <TotalLength value=\"%1\"/>").arg(length) << QStringLiteral("</Totals>");
}

void TStatisticsRenderClass::WriteTopList(const QString &Element, const QString &Child, const TSqlCondition &Query,
                                          int CountColumn, int NameColumn)
{
  FLines << QLatin1Char('<') + Element + QLatin1Char('>');
  TAdoDataSet data(Connection());
  Open(data, Query);
  for (int written = 0; !data.Eof() && written < 5; data.Next(), ++written)
    FLines << QStringLiteral("  <%1 name=\"%2\" items=\"%3\"/>")
                  .arg(Child, Esc(data.Field(NameColumn)))
                  .arg(data.Field(CountColumn).toLongLong());
  FLines << QStringLiteral("</") + Element + QLatin1Char('>');
}

void TStatisticsRenderClass::WriteRecentlyAdded()
{
  FLines << QStringLiteral("<RecentlyAddedAlbums>");
  TAdoDataSet data(Connection());
  Open(data, StatisticsPageSql::RecentlyAddedAlbums(DatabaseType()));
  for (int written = 0; !data.Eof() && written < 5; data.Next(), ++written) {
    const QVariant added = QueryScalar(StatisticsPageSql::AlbumAddedDate(data.Field(4)));
    const QString addedText =
        added.isNull() ? QString() : QLocale().toString(AdoValueToDateTime(added), QLocale::ShortFormat);
    QString length;
    TMIBHelper::FormatDuration(false, false, length, data.Field(3).toLongLong());
    FLines << QStringLiteral(
                  "  <Album artist=\"%1\" title=\"%2\" added=\"%3\" tracks=\"%4\" length=\"%5\" albumid=\"%6\"/>")
                  .arg(Esc(data.Field(1)), Esc(data.Field(0)), Esc(addedText))
                  .arg(data.Field(2).toLongLong())
                  .arg(length)
                  .arg(data.Field(4).toLongLong());
  }
  FLines << QStringLiteral("</RecentlyAddedAlbums>");
}

void TStatisticsRenderClass::WriteTopYears()
{
  // The years as whole numbers, counts of the same year added, most tracks first.
  QList<TYearItem> years;
  {
    TAdoDataSet data(Connection());
    Open(data, StatisticsPageSql::TrackYears());
    for (; !data.Eof(); data.Next()) {
      const qint32 year = data.Field(1).toInt();
      const auto at =
          std::find_if(years.begin(), years.end(), [year](const TYearItem &Item) { return Item.Year == year; });
      if (at != years.end())
        at->Count += data.Field(0).toInt();
      else
        years.append({year, data.Field(0).toInt()});
    }
  }
  std::stable_sort(years.begin(), years.end(), [](const TYearItem &A, const TYearItem &B) {
    return A.Count != B.Count ? A.Count > B.Count : A.Year < B.Year;
  });
  FLines << QStringLiteral("<TopYears>");
  for (qsizetype i = 0; i < years.size() && i < 5; ++i)
    FLines << QStringLiteral("  <Year name=\"%1\" items=\"%2\"/>").arg(years.at(i).Year).arg(years.at(i).Count);
  FLines << QStringLiteral("</TopYears>");
}

QList<TStatisticsRenderClass::TFavourite> TStatisticsRenderClass::ReadFavourites(const TSqlCondition &Query,
                                                                                 bool WithId)
{
  QList<TFavourite> rows;
  TAdoDataSet data(Connection());
  Open(data, Query);
  for (; !data.Eof() && rows.size() < 5; data.Next()) {
    // No plays at all (every counter NULL) come after any number, as the servers order them.
    const QVariant plays = data.Field(WithId ? 3 : 2);
    rows.append({data.Field(0), WithId ? data.Field(1) : QVariant(), data.Field(WithId ? 2 : 1).toDouble(),
                 plays.isNull() ? -std::numeric_limits<double>::infinity() : plays.toDouble()});
  }
  return rows;
}

void TStatisticsRenderClass::WriteFavourites(const QString &Element, const QList<TFavourite> &Rows, bool WithId)
{
  FLines << QLatin1Char('<') + Element + QLatin1Char('>');
  for (const TFavourite &row : Rows) {
    const int average = int(std::lround(std::clamp(row.Average, 0.0, 255.0)));
    const int rating = TVXAClassHelper::ByteToRatingValue(TMIBHelper::RoundRating(quint8(average)));
    if (WithId)
      FLines << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" rating=\"%3\"/>")
                    .arg(Esc(row.Name))
                    .arg(row.Id.toLongLong())
                    .arg(rating);
    else
      FLines << QStringLiteral("  <Genre name=\"%1\" rating=\"%2\"/>").arg(Esc(row.Name)).arg(rating);
  }
  FLines << QStringLiteral("</") + Element + QLatin1Char('>');
}

QList<TStatisticsRenderClass::TFavourite> TStatisticsRenderClass::ReadFavouriteArtistsInRanges()
{
  // A MySQL server looks up the track of every rated link one by one, which no index spares:
  // the links are read in ranges of their text side by side. The ranges split the artist names
  // into equal shares (those of one statement, so that they come in order); a group of one text
  // falls into one range, since the server compares with the column's own collation. Each range
  // gives its own best five in the page's order, and the ranges come in text order, so equal
  // averages and plays stay in text order when the five of all ranges are taken by average and
  // plays. The server rounds the averages it orders by as it returns them.
  constexpr int ranges = 3;
  const qint64 named = QueryScalar(StatisticsPageSql::NamedArtistCount(), 0).toLongLong();
  if (named < ranges)
    return ReadFavourites(StatisticsPageSql::FavouriteArtists(DatabaseType()), true);
  QVariantList bounds;
  {
    TAdoDataSet data(Connection());
    Open(data, StatisticsPageSql::ArtistRangeBounds(named, ranges));
    for (int range = 1; range < ranges; ++range)
      bounds << Cell(data, range - 1);
  }
  for (const QVariant &bound : bounds)
    if (bound.isNull())
      return ReadFavourites(StatisticsPageSql::FavouriteArtists(DatabaseType()), true);
  std::array<QList<TFavourite>, ranges> rows;
  std::array<std::exception_ptr, ranges> failures;
  const auto read = [&](int Range, TStatisticsRenderClass &Renderer) {
    try {
      rows[Range] = Renderer.ReadFavourites(StatisticsPageSql::FavouriteArtistsBetween(
                                                Renderer.DatabaseType(), Range > 0 ? bounds.at(Range - 1) : QVariant(),
                                                Range < ranges - 1 ? bounds.at(Range) : QVariant()),
                                            true);
    } catch (...) {
      failures[Range] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (int range = 1; range < ranges; ++range)
    threads.emplace_back([&, range] {
      try {
        TStatisticsRenderClass renderer(QString(), nullptr, FSession, TRenderConnection::SideBySide);
        read(range, renderer);
      } catch (...) {
        failures[range] = std::current_exception();
      }
    });
  read(0, *this);
  for (std::thread &thread : threads)
    thread.join();
  for (const std::exception_ptr &failure : failures)
    if (failure)
      std::rethrow_exception(failure);
  QList<TFavourite> all;
  for (const QList<TFavourite> &range : rows)
    all << range;
  std::stable_sort(all.begin(), all.end(), [](const TFavourite &A, const TFavourite &B) {
    return A.Average != B.Average ? A.Average > B.Average : A.Plays > B.Plays;
  });
  return all.mid(0, 5);
}

void TStatisticsRenderClass::WriteSection(int Section)
{
  switch (Section) {
  case 0: WriteMostPlayed(); break;
  case 1: WriteTotals(); break;
  case 2:
    WriteTopList(QStringLiteral("TopPublishers"), QStringLiteral("Publisher"),
                 StatisticsPageSql::TopPublishers(DatabaseType()), 0, 1);
    break;
  case 3: WriteRecentlyAdded(); break;
  case 4:
    WriteTopList(QStringLiteral("TopGenres"), QStringLiteral("Genre"), StatisticsPageSql::TopGenres(DatabaseType()), 0,
                 1);
    break;
  case 5: WriteTopYears(); break;
  case 6:
    WriteTopList(QStringLiteral("TopArtists"), QStringLiteral("Artist"), StatisticsPageSql::TopArtists(DatabaseType()),
                 0, 1);
    break;
  case 7:
    WriteFavourites(QStringLiteral("FavouriteGenres"),
                    ReadFavourites(StatisticsPageSql::FavouriteGenres(DatabaseType()), false), false);
    break;
  case 8:
    WriteFavourites(QStringLiteral("FavouriteArtists"),
                    DatabaseType() == 3 && FSession != nullptr
                        ? ReadFavouriteArtistsInRanges()
                        : ReadFavourites(StatisticsPageSql::FavouriteArtists(DatabaseType()), true),
                    true);
    break;
  case 9:
    WriteTopList(QStringLiteral("TopCountries"), QStringLiteral("Country"),
                 StatisticsPageSql::TopCountries(DatabaseType()), 1, 0);
    break;
  default: break;
  }
}

void TStatisticsRenderClass::WriteXML(QString &Xml)
{
  FLines.clear();
  FLines << Header() << QStringLiteral("<StatisticsData>");
  for (int section = 0; section < kSectionCount; ++section)
    WriteSection(section);
  FLines << QStringLiteral("</StatisticsData>");
  Xml = Page();
}

void TStatisticsRenderClass::RenderXML(const IDatabaseSession &Session, const QString &, const QString &Charset,
                                       QString &Xml)
{
  // Each section reads the whole collection; the groups run side by side, each on a connection of
  // its own, and their lines go into the page in section order. Groups of about equal work.
  static constexpr int kGroups[][kSectionCount + 1] = {{8, -1},    {0, -1},    {7, -1},
                                                       {6, 4, -1}, {5, 2, -1}, {1, 3, 9, -1}};
  constexpr int groupCount = int(std::size(kGroups));
  std::array<QStringList, kSectionCount> sections;
  std::array<std::exception_ptr, groupCount> failures;
  QString header;
  const auto run = [&](int Group) {
    try {
      TStatisticsRenderClass renderer(Charset, nullptr, &Session, TRenderConnection::SideBySide);
      if (Group == 0)
        header = renderer.Header();
      for (const int *section = kGroups[Group]; *section >= 0; ++section) {
        renderer.FLines.clear();
        renderer.WriteSection(*section);
        sections[*section] = renderer.FLines;
      }
    } catch (...) {
      failures[Group] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (int group = 1; group < groupCount; ++group)
    threads.emplace_back(run, group);
  run(0);
  Xml = JoinSideBySide(threads, failures, header, QStringLiteral("StatisticsData"), sections);
}
