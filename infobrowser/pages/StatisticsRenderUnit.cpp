#include "infobrowser/pages/StatisticsRenderUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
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
                                               const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session), FSession(Session)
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
    // joins every track's links run. MySQL would find the top-level tracks (nearly all) through
    // the parent index, one row lookup each, at twice the time of reading the table: the
    // condition in a form that no index answers keeps it to the table.
    const QString topLevel = DatabaseType() == 3 ? QStringLiteral("(tblDetail.Parent_Detail_ID IS NULL) IS TRUE")
                                                 : QStringLiteral("tblDetail.Parent_Detail_ID IS NULL");
    const auto mostPlayed = [&](const QString &Condition, int Count) {
      return Top(
          QStringLiteral("SELECT TOP %1 tblDetail.PlayCounter, tblDetail.Detail_ID, tblDetail.artist, tblDetail.title, "
                         "tblDetail.rating, tblDetail.path, tblDetail.filename FROM tblDetail WHERE %2 ORDER BY "
                         "tblDetail.PlayCounter DESC, tblDetail.Detail_ID")
              .arg(Count)
              .arg(Condition));
    };
    constexpr int shown = 5;
    constexpr int leading = 20;
    // The rows looked at, until the shown ones are found.
    const auto readLinked = [&](const QString &Sql) {
      TAdoDataSet data(Connection());
      Open(data, Sql);
      int read = 0;
      for (; !data.Eof() && items.size() < shown; data.Next(), ++read) {
        TAdoDataSet link(Connection());
        Open(link, QStringLiteral("SELECT Artist_ID FROM tblArtist_x_Detail WHERE Detail_ID=? ORDER BY OrderNumber"),
             {data.Field(1)});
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
    if (readLinked(mostPlayed(topLevel, leading)) == leading && items.size() < shown) {
      items.clear();
      readLinked(mostPlayed(
          topLevel +
              QStringLiteral(" AND EXISTS (SELECT 1 FROM tblArtist_x_Detail WHERE tblArtist_x_Detail.Detail_ID = "
                             "tblDetail.Detail_ID)"),
          shown));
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
  const auto count = [this](const QString &Sql) { return Scalar(Sql, {}, 0).toLongLong(); };
  QString length;
  TMIBHelper::FormatDuration(true, true, length,
                             count(QStringLiteral("SELECT Sum(tblDetail.songlength) FROM tblDetail")));
  FLines << QStringLiteral("<Totals>")
         << QStringLiteral("  <TotalTracks value=\"%1\"/>")
                .arg(count(QStringLiteral("SELECT SUM(tblAlbums.TotalItems) AS AntalförTotalItems FROM tblAlbums WHERE "
                                          "tblAlbums.TotalItems > 0")))
         << QStringLiteral("  <TotalArtists value=\"%1\"/>")
                .arg(count(
                    QStringLiteral("SELECT Count(tblArtists.Artist_ID) AS Antal FROM tblArtists WHERE TotalItems > 0")))
         << QStringLiteral("  <TotalAlbums value=\"%1\"/>")
                .arg(count(QStringLiteral(
                    "SELECT Count(DISTINCT tblDetail.Album_ID) AS Antal FROM tblDetail INNER JOIN tblAlbums ON "
                    "tblAlbums.Album_ID = tblDetail.Album_ID")))
         << QStringLiteral("  <TotalGenres value=\"%1\"/>")
                .arg(count(QStringLiteral("SELECT Count(DISTINCT genre) AS Antal FROM tblDetail WHERE genre <> ''")))
         << QStringLiteral("  <TotalPublishers value=\"%1\"/>")
                .arg(count(
                    QStringLiteral("SELECT Count(DISTINCT publisher) AS Antal FROM tblDetail WHERE publisher <> ''")))
         << QStringLiteral("  <TotalLength value=\"%1\"/>").arg(length) << QStringLiteral("</Totals>");
}

void TStatisticsRenderClass::WriteTopList(const QString &Element, const QString &Child, const QString &Sql,
                                          int CountColumn, int NameColumn)
{
  FLines << QLatin1Char('<') + Element + QLatin1Char('>');
  TAdoDataSet data(Connection());
  Open(data, Top(Sql));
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
  Open(data,
       Top(QStringLiteral(
           "SELECT TOP 5 tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, tblAlbums.TotalLength, "
           "tblAlbums.Album_ID FROM tblAlbums WHERE tblAlbums.Downloaded = 0 ORDER BY tblAlbums.Album_ID DESC")));
  for (int written = 0; !data.Eof() && written < 5; data.Next(), ++written) {
    const QVariant added = Scalar(
        QStringLiteral("SELECT Max(tblDetail.AddedDate) AS MaxOfAddedDate FROM tblDetail WHERE tblDetail.Album_ID=?"),
        {data.Field(4)});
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
    Open(data,
         QStringLiteral("SELECT Count(tblDetail.relyear) AS CountOfrelyear, tblDetail.relyear FROM tblDetail WHERE "
                        "tblDetail.relyear > 0 GROUP BY tblDetail.relyear"));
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

QList<TStatisticsRenderClass::TFavourite>
TStatisticsRenderClass::ReadFavourites(const QString &Sql, const QVariantList &Params, bool WithId)
{
  QList<TFavourite> rows;
  TAdoDataSet data(Connection());
  Open(data, Top(Sql), Params);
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

QString TStatisticsRenderClass::FavouriteArtistsSql(const QString &Condition)
{
  return QStringLiteral("SELECT TOP 5 tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID, Avg(tblDetail.rating) "
                        "AS Medelförrating, "
                        "Sum(tblDetail.PlayCounter) AS SummaförPlayCounter, Count(tblDetail.rating) AS Antalförrating "
                        "FROM tblDetail "
                        "INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                        "tblDetail.rating > 0%1 "
                        "GROUP BY tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID HAVING "
                        "Count(tblDetail.rating) >= 5 ORDER BY "
                        "Medelförrating DESC, SummaförPlayCounter DESC, tblArtist_x_Detail.artist")
      .arg(Condition);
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
  const qint64 named =
      Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName IS NOT NULL"), {}, 0).toLongLong();
  if (named < ranges)
    return ReadFavourites(FavouriteArtistsSql(QString()), {}, true);
  QStringList picks;
  for (int range = 1; range < ranges; ++range)
    picks
        << QStringLiteral(
               "(SELECT ArtistName FROM tblArtists WHERE ArtistName IS NOT NULL ORDER BY ArtistName LIMIT 1 OFFSET %1)")
               .arg(named * range / ranges);
  QVariantList bounds;
  {
    TAdoDataSet data(Connection());
    Open(data, QStringLiteral("SELECT ") + picks.join(QStringLiteral(", ")));
    for (int range = 1; range < ranges; ++range)
      bounds << Cell(data, range - 1);
  }
  for (const QVariant &bound : bounds)
    if (bound.isNull())
      return ReadFavourites(FavouriteArtistsSql(QString()), {}, true);
  std::array<QList<TFavourite>, ranges> rows;
  std::array<std::exception_ptr, ranges> failures;
  const auto read = [&](int Range, TStatisticsRenderClass &Renderer) {
    try {
      QStringList conditions;
      QVariantList params;
      if (Range > 0) {
        conditions << QStringLiteral("tblArtist_x_Detail.artist >= ?");
        params << bounds.at(Range - 1);
      }
      if (Range < ranges - 1) {
        conditions << QStringLiteral("tblArtist_x_Detail.artist < ?");
        params << bounds.at(Range);
      }
      QString condition = conditions.join(QStringLiteral(" AND "));
      if (Range == 0)
        condition = QStringLiteral("(%1 OR tblArtist_x_Detail.artist IS NULL)").arg(condition);
      rows[Range] = Renderer.ReadFavourites(FavouriteArtistsSql(QStringLiteral(" AND ") + condition), params, true);
    } catch (...) {
      failures[Range] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (int range = 1; range < ranges; ++range)
    threads.emplace_back([&, range] {
      try {
        TStatisticsRenderClass renderer(QString(), nullptr, FSession);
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
    // MySQL reads the tracks in label order through the label index, one row lookup each, and
    // counts the distinct albums of a label slowly: there the table is read once for the distinct
    // pairs of label and album, and those are counted.
    WriteTopList(
        QStringLiteral("TopPublishers"), QStringLiteral("Publisher"),
        DatabaseType() == 3
            ? QStringLiteral(
                  "SELECT TOP 5 Count(tblPublished.Album_ID) AS antal, tblPublished.publisher FROM (SELECT DISTINCT "
                  "tblDetail.publisher, tblDetail.Album_ID FROM tblDetail USE INDEX () WHERE tblDetail.publisher <> "
                  "'') "
                  "tblPublished GROUP BY tblPublished.publisher ORDER BY antal DESC, tblPublished.publisher")
            : QStringLiteral(
                  "SELECT TOP 5 Count(DISTINCT tblDetail.Album_ID) AS antal, tblDetail.publisher FROM tblDetail WHERE "
                  "tblDetail.publisher <> '' GROUP BY tblDetail.publisher ORDER BY antal DESC, tblDetail.publisher"),
        0, 1);
    break;
  case 3: WriteRecentlyAdded(); break;
  case 4:
    WriteTopList(
        QStringLiteral("TopGenres"), QStringLiteral("Genre"),
        QStringLiteral(
            "SELECT TOP 5 Count(tblDetail.genre) AS CountOfgenre, tblDetail.genre FROM tblDetail WHERE tblDetail.genre "
            "<> '' GROUP BY tblDetail.genre ORDER BY CountOfgenre DESC, tblDetail.genre"),
        0, 1);
    break;
  case 5: WriteTopYears(); break;
  case 6:
    WriteTopList(
        QStringLiteral("TopArtists"), QStringLiteral("Artist"),
        QStringLiteral(
            "SELECT TOP 5 Count(tblArtist_x_Detail.Detail_ID) AS AntalförArtist_ID, tblArtist_x_Detail.artist FROM "
            "tblArtist_x_Detail WHERE tblArtist_x_Detail.artist <> '' AND tblArtist_x_Detail.artist <> 'Various "
            "Artists' GROUP BY tblArtist_x_Detail.artist ORDER BY AntalförArtist_ID DESC, tblArtist_x_Detail.artist"),
        0, 1);
    break;
  case 7:
    // Only rated tracks (a rating above 0) count towards an average and the five needed. MySQL
    // would read the tracks in genre order through the genre index, one row lookup each, at twice
    // the time of reading the table and grouping: "USE INDEX ()" keeps it to the table.
    WriteFavourites(
        QStringLiteral("FavouriteGenres"),
        ReadFavourites(
            QStringLiteral("SELECT TOP 5 tblDetail.genre, Avg(tblDetail.rating) AS Medelförrating, "
                           "Sum(tblDetail.PlayCounter) AS SummaförPlayCounter, Count(tblDetail.rating) AS "
                           "Antalförrating FROM tblDetail%1 WHERE tblDetail.rating > 0 GROUP BY tblDetail.genre "
                           "HAVING Count(tblDetail.rating) >= 5 ORDER BY Medelförrating DESC, SummaförPlayCounter "
                           "DESC, tblDetail.genre")
                .arg(DatabaseType() == 3 ? QStringLiteral(" USE INDEX ()") : QString()),
            {}, false),
        false);
    break;
  case 8:
    WriteFavourites(QStringLiteral("FavouriteArtists"),
                    DatabaseType() == 3 && FSession != nullptr
                        ? ReadFavouriteArtistsInRanges()
                        : ReadFavourites(FavouriteArtistsSql(QString()), {}, true),
                    true);
    break;
  case 9:
    WriteTopList(
        QStringLiteral("TopCountries"), QStringLiteral("Country"),
        QStringLiteral(
            "SELECT TOP 5 tblCountries.CountryName, Count(tblArtists.Artist_ID) AS AntalförArtist_ID FROM "
            "(tblCountries "
            "INNER JOIN tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID) INNER JOIN tblArtist_x_Detail "
            "ON "
            "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID WHERE tblCountries.CountryName <> '' GROUP BY "
            "tblCountries.CountryName ORDER BY AntalförArtist_ID DESC, tblCountries.CountryName"),
        1, 0);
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
      TStatisticsRenderClass renderer(Charset, nullptr, &Session);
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
