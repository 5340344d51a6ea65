// Times the artist page of the artist with most tracks and of a typical one (best of five runs),
// with the settings' default lists and with all five, over a generated collection; on SQLite
// beside the sqlite3 shell running the page's statements into /dev/null, and the query plans that
// scan tblDetail.
//
//   bench_infobrowser [TRACKS]

#include "bench/BenchScratchServer.h"
#include "database/schema/DBCreatorSQL.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "infobrowser/ArtistRenderClassUnit.h"
#include "platform/AdoDataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const char *const kGenres[] = {"Jazz", "Rock", "Pop", "Blues", "Soul", "Techno", "Folk", "Classical"};
const int kRelationTypes[] = {1, 2, 4, 6, 7, 99};

QString Quote(const QString &Text) { return QLatin1Char('\'') + QString(Text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// Rows go in as multi-row INSERTs of generated values (no outside text), 500 a statement.
void InsertRows(TAdoConnection &C, const QString &Head, int Count, const std::function<QString(int)> &Row)
{
  for (int start = 0; start < Count; start += 10000) {
    TAdoTransaction transaction(C);
    for (int batch = start; batch < std::min(Count, start + 10000); batch += 500) {
      QStringList rows;
      for (int i = batch; i < std::min(Count, batch + 500); ++i)
        rows << QLatin1Char('(') + Row(i) + QLatin1Char(')');
      C.Execute(Head + QStringLiteral(" VALUES ") + rows.join(QLatin1Char(',')));
    }
    transaction.Commit();
  }
}

// Artist 0 has the 200 first albums (2,000 tracks); the others share the rest.
int AlbumArtist(int Album) { return Album < 200 ? 0 : 1 + (Album - 200) % 7999; }

void Fill(TAdoConnection &C, int Tracks)
{
  QRandomGenerator random(2007);
  const int albums = Tracks / 10;
  const int volume = C.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  C.Execute(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES ('')"));
  const int country = C.ExecuteScalar(QStringLiteral("SELECT MIN(Country_ID) FROM tblCountries")).toInt();
  InsertRows(C, QStringLiteral("INSERT INTO tblArtists (Artist_ID, Country_ID, ArtistName, ArtistSortorder, Biography, IsArtist)"), 8000,
             [&](int i) {
               return QStringLiteral("%1, %2, 'Artist %3', 'Artist %3', '<p>About <b>artist %3</b></p>', 1").arg(i + 1).arg(country).arg(i);
             });
  InsertRows(C, QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumLabel, ReleaseYear, Releasetype, TotalItems, AvgRating, AlbumPicture)"),
             albums, [&](int a) {
               return QStringLiteral("%1, 'Album %1', 'Artist %2', 'Label %3', %4, 1, 10, 127, %5")
                 .arg(a + 1)
                 .arg(AlbumArtist(a))
                 .arg(a % 500)
                 .arg(1960 + a % 60)
                 .arg(a % 20 == 0 ? QStringLiteral("X'FFD8FFE000104A464946'") : QStringLiteral("NULL"));
             });
  InsertRows(C, QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title, genre, publisher, relyear, recyear, remix, rating, current_track, TotalArtists)"),
             Tracks, [&](int t) {
               const int album = t / 10;
               const QString remix = random.bounded(50) == 0 ? QStringLiteral("'Artist %1 Remix'").arg(random.bounded(8000))
                                                             : QStringLiteral("NULL");
               return QStringLiteral("%1, %2, %3, '/music/album%3', '%4.mp3', 'Artist %5', 'Track %1', '%6', 'Label %7', %8, %9, %10, %11, %12, 1")
                 .arg(t + 1)
                 .arg(volume)
                 .arg(album + 1)
                 .arg(t % 10 + 1)
                 .arg(AlbumArtist(album))
                 .arg(QLatin1String(kGenres[t % 8]))
                 .arg(album % 500)
                 .arg(1960 + album % 60)
                 .arg(1959 + album % 60)
                 .arg(remix)
                 .arg(random.bounded(11) * 25)
                 .arg(t % 10 + 1);
             });
  InsertRows(C, QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber)"), Tracks + Tracks / 10, [&](int i) {
    if (i < Tracks)
      return QStringLiteral("%1, %2, 'Artist %3', 1").arg(AlbumArtist(i / 10) + 1).arg(i + 1).arg(AlbumArtist(i / 10));
    const int guest = random.bounded(8000);
    return QStringLiteral("%1, %2, 'Artist %3', 2").arg(guest + 1).arg((i - Tracks) * 10 + 1).arg(guest);
  });
  InsertRows(C, QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType)"), 50000, [&](int) {
    return QStringLiteral("%1, %2, %3").arg(1 + random.bounded(8000)).arg(1 + random.bounded(8000)).arg(kRelationTypes[random.bounded(6)]);
  });
  InsertRows(C, QStringLiteral("INSERT INTO tblHistory (Detail_ID)"), 500000,
             [&](int) { return QString::number(1 + random.bounded(Tracks)); });
}

struct TPage
{
  const char *Label;
  QString Artist;
  TArtistPageLists Lists;
};

double BestOfFive(const std::function<void()> &Run)
{
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer timer;
    timer.start();
    Run();
    best = std::min(best, timer.nsecsElapsed() / 1e6);
  }
  return best;
}

QString Render(TAdoConnection &C, const TPage &Page, const QString &Pictures, QList<QPair<QString, QVariantList>> *Log = nullptr)
{
  TArtistRenderClass renderer(QStringLiteral("ISO-8859-1"), &C);
  renderer.Lists = Page.Lists;
  renderer.SetPictureFolder(Pictures);
  renderer.StatementLog = Log;
  QString xml;
  renderer.WriteArtistXML(Page.Artist, QString(), xml);
  return xml;
}

// The statement with its values written in, for the sqlite3 shell.
QString Literal(const QString &Sql, const QVariantList &Params)
{
  QString out;
  int next = 0;
  for (const QChar ch : Sql) {
    if (ch == QLatin1Char('?') && next < Params.size()) {
      const QVariant &v = Params.at(next++);
      out += v.typeId() == QMetaType::QString ? Quote(v.toString()) : v.toString();
    } else {
      out += ch;
    }
  }
  return out + QStringLiteral(";\n");
}

void Measure(const char *Engine, TAdoConnection &C, const QString &File, const QString &Pictures)
{
  TArtistPageLists defaults;
  const QList<TPage> pages = {{"largest artist, default lists", QStringLiteral("Artist 0"), defaults},
                              {"largest artist, all five lists", QStringLiteral("Artist 0"), TArtistPageLists::All()},
                              {"typical artist, default lists", QStringLiteral("Artist 4321"), defaults},
                              {"typical artist, all five lists", QStringLiteral("Artist 4321"), TArtistPageLists::All()}};
  for (const TPage &page : pages) {
    const double ms = BestOfFive([&] { Render(C, page, Pictures); });
    if (File.isEmpty()) {
      std::printf("%-8s %-32s %8.1f ms\n", Engine, page.Label, ms);
      continue;
    }
    QList<QPair<QString, QVariantList>> log;
    Render(C, page, Pictures, &log);
    QString script;
    for (const auto &[sql, params] : log)
      script += Literal(sql, params);
    const double shell = BestOfFive([&] {
      QProcess sqlite;
      sqlite.setStandardOutputFile(QStringLiteral("/dev/null"));
      sqlite.start(QStringLiteral("sqlite3"), {File});
      sqlite.write(script.toUtf8());
      sqlite.closeWriteChannel();
      sqlite.waitForFinished(-1);
    });
    std::printf("%-8s %-32s %8.1f ms   sqlite3 shell, %2lld statements: %8.1f ms   ratio %.2f\n", Engine, page.Label, ms,
                static_cast<long long>(log.size()), shell, ms / shell);
  }
  if (File.isEmpty())
    return;
  QList<QPair<QString, QVariantList>> log;
  Render(C, pages.at(1), Pictures, &log);
  std::printf("full scans in the query plans of the largest artist's page (tblRelatedArtists: the other names' sub-query):\n");
  for (const auto &[sql, params] : log) {
    TAdoDataSet plan(C);
    plan.Open(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    for (; !plan.Eof(); plan.Next()) {
      const QString detail = plan.Field(3).toString();
      if (qEnvironmentVariableIsSet("LUMORA_BENCH_PLANS"))
        std::printf("    %s\n", qPrintable(detail));
      if (detail.startsWith(QLatin1String("SCAN ")))
        std::printf("  %s   <- %s...\n", qPrintable(detail), qPrintable(sql.left(70)));
    }
  }
}

} // namespace

int main(int argc, char *argv[])
{
  QCoreApplication app(argc, argv);
  const int tracks = argc > 1 ? std::max(10000, QString::fromLatin1(argv[1]).toInt()) : 200000;
  QTemporaryDir dir;
  const QString pictures = dir.filePath(QStringLiteral("pictures"));
  QDir().mkpath(pictures);
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = dir.filePath(QStringLiteral("collection.sqlite"));
    CreateNewDatabase(info.FileName);
    TAdoConnection c(info);
    QElapsedTimer timer;
    timer.start();
    Fill(c, tracks);
    std::printf("SQLite   %d tracks generated in %.1f s\n", tracks, timer.elapsed() / 1000.0);
    Measure("SQLite", c, info.FileName, pictures);
  }
  if (const std::optional<TAdoConnectionInfo> server = FreshScratchServerDatabase(QStringLiteral("lumora_bench_infobrowser"))) {
    TAdoConnection c(*server);
    TDBCreatorSQL::CreateTables(3, c);
    TDBCreatorSQL::CreateIndexes(3, c, false);
    QElapsedTimer timer;
    timer.start();
    Fill(c, tracks);
    std::printf("MariaDB  %d tracks generated in %.1f s\n", tracks, timer.elapsed() / 1000.0);
    Measure("MariaDB", c, QString(), pictures);
    c.Execute(QStringLiteral("DROP DATABASE lumora_bench_infobrowser"));
  }
  return 0;
}
