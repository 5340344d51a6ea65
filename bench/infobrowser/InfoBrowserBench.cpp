// Times the artist page of the artist with most tracks and of a typical one (best of five runs),
// with the settings' default lists and with all five, and the collection pages (statistics, the
// largest genre, label and year, the genre overview, two searches and the start page) over a
// generated collection; on SQLite beside the sqlite3 shell running the page's statements into
// /dev/null, with the slowest statement of each collection page and the query plans of the artist
// page that scan tblDetail.
//
// The lists of the information editors (lists mode): the artist, publisher and country lists of the
// management dialog, the discography of the artist with most albums and the artist and publisher
// lists of the link dialogs, each from creating its window to the first paint of the shown list, on
// the same collection with 20,000 artists, 3,000 labels and 200 countries.
//
// The shown pages: the start, artist and statistics pages from the page view's RequestPage (and
// from the worker's start) to the HTML view's load-finished, offscreen, and the statistics pictures of the largest genre and of a style of 40
// genres.
//
//   bench_infobrowser [TRACKS] [rendered|shown|lists|calls]   rendered: only the rendered pages
//   (worker, transform); shown: only the shown pages and the pictures; lists: only the editors'
//   lists; calls: 1,000 requests in a row of each whole-collection page, as an automation client
//   sends them, and the memory before and after (SQLite only)
//   LUMORA_BENCH_KEEP=FILE keeps a copy of the SQLite collection of the rendered pages in FILE, and
//   the MariaDB database.

#include "bench/BenchCollection.h"
#include "bench/BenchScratchServer.h"
#include "core/EventCodes.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/editing/ArtistManagementFormUnit.h"
#include "infobrowser/pages/ArtistRenderClassUnit.h"
#include "infobrowser/charts/ChartProducerFormUnit.h"
#include "infobrowser/editing/DiscographyFormUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "infobrowser/view/MIBHistoryUnit.h"
#include "infobrowser/pages/GenreOverviewRenderUnit.h"
#include "infobrowser/pages/GenreRenderClassUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "infobrowser/pages/MIBRenderWorkerThreadUnit.h"
#include "infobrowser/pages/PublisherRenderClassUnit.h"
#include "infobrowser/editing/RelationEditFormUnit.h"
#include "infobrowser/pages/SearchRenderClassUnit.h"
#include "infobrowser/pages/StartRenderClassUnit.h"
#include "infobrowser/pages/StatisticsRenderUnit.h"
#include "infobrowser/pages/YearRenderClassUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/Paths.h"
#include "ui/html/LumoraHtmlViewUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace InfoBrowserBench_cpp {

namespace {

const char *const kGenres[] = {"Jazz", "Rock", "Pop", "Blues", "Soul", "Techno", "Folk", "Classical"};
const int kRelationTypes[] = {1, 2, 4, 6, 7, 99};

QString Quote(const QString &Text)
{
  return QLatin1Char('\'') + QString(Text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Rows go in as multi-row INSERTs of generated values (no outside text), 500 a statement.
using benchcollection::InsertRows;

// Artist 0 has the 200 first albums (2,000 tracks); the others share the rest.
int AlbumArtist(int Album) { return Album < 200 ? 0 : 1 + (Album - 200) % 7999; }

void Fill(TAdoConnection &C, int Tracks)
{
  QRandomGenerator random(2007);
  const int albums = Tracks / 10;
  const int volume = C.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  C.Execute(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES ('')"));
  const int country = C.ExecuteScalar(QStringLiteral("SELECT MIN(Country_ID) FROM tblCountries")).toInt();
  InsertRows(C,
             QStringLiteral(
                 "INSERT INTO tblArtists (Artist_ID, Country_ID, ArtistName, ArtistSortorder, Biography, IsArtist)"),
             8000, [&](int i) {
               return QStringLiteral("%1, %2, 'Artist %3', 'Artist %3', '<p>About <b>artist %3</b></p>', 1")
                   .arg(i + 1)
                   .arg(country)
                   .arg(i);
             });
  InsertRows(C,
             QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumLabel, ReleaseYear, "
                            "Releasetype, TotalItems, AvgRating, AlbumPicture)"),
             albums, [&](int a) {
               return QStringLiteral("%1, 'Album %1', 'Artist %2', 'Label %3', %4, 1, 10, 127, %5")
                   .arg(a + 1)
                   .arg(AlbumArtist(a))
                   .arg(a % 500)
                   .arg(1960 + a % 60)
                   .arg(a % 20 == 0 ? QStringLiteral("X'FFD8FFE000104A464946'") : QStringLiteral("NULL"));
             });
  InsertRows(C,
             QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title, "
                            "genre, publisher, relyear, recyear, remix, rating, current_track, TotalArtists)"),
             Tracks, [&](int t) {
               const int album = t / 10;
               const QString remix = random.bounded(50) == 0
                                         ? QStringLiteral("'Artist %1 Remix'").arg(random.bounded(8000))
                                         : QStringLiteral("NULL");
               return QStringLiteral("%1, %2, %3, '/music/album%3', '%4.mp3', 'Artist %5', 'Track %1', '%6', 'Label "
                                     "%7', %8, %9, %10, %11, %12, 1")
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
  InsertRows(C, QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber)"),
             Tracks + Tracks / 10, [&](int i) {
               if (i < Tracks)
                 return QStringLiteral("%1, %2, 'Artist %3', 1")
                     .arg(AlbumArtist(i / 10) + 1)
                     .arg(i + 1)
                     .arg(AlbumArtist(i / 10));
               const int guest = random.bounded(8000);
               return QStringLiteral("%1, %2, 'Artist %3', 2").arg(guest + 1).arg((i - Tracks) * 10 + 1).arg(guest);
             });
  InsertRows(C, QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType)"), 50000,
             [&](int) {
               return QStringLiteral("%1, %2, %3")
                   .arg(1 + random.bounded(8000))
                   .arg(1 + random.bounded(8000))
                   .arg(kRelationTypes[random.bounded(6)]);
             });
  InsertRows(C, QStringLiteral("INSERT INTO tblHistory (Detail_ID)"), 500000,
             [&](int) { return QString::number(1 + random.bounded(Tracks)); });
  // The genre tree (in place of the new database's own): two categories of two styles each, every
  // genre in a style; labels with rows.
  C.Execute(QStringLiteral("DELETE FROM tblGenres"));
  C.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_parent_id = NULL"));
  C.Execute(QStringLiteral("DELETE FROM tblGenreStyles"));
  C.Execute(QStringLiteral(
      "INSERT INTO tblGenreStyles (genre_style_id, genre_style_name) VALUES (1, 'Popular'), (2, 'Art')"));
  C.Execute(
      QStringLiteral("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES "
                     "(3, 'Band', 1), (4, 'Dance', 1), (5, 'Roots', 2), (6, 'Concert', 2)"));
  InsertRows(C, QStringLiteral("INSERT INTO tblGenres (Genre_ID, GenreName, GenreDefinition, genre_style_id)"), 8,
             [&](int g) {
               return QStringLiteral("%1, '%2', '<p>About %2</p>', %3")
                   .arg(g + 1)
                   .arg(QLatin1String(kGenres[g]))
                   .arg(3 + g % 4);
             });
  InsertRows(C, QStringLiteral("INSERT INTO tblLabels (Label_ID, Country_ID, LabelName, Profile)"), 500, [&](int l) {
    return QStringLiteral("%1, %2, 'Label %3', '<p>Label %3</p>'").arg(l + 1).arg(country).arg(l);
  });
  C.Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = Detail_ID % 97"));
  C.Execute(QStringLiteral("UPDATE tblAlbums SET TotalLength = 2400"));
  C.Execute(QStringLiteral("UPDATE tblArtists SET TotalItems = 25"));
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

QString Render(TAdoConnection &C, const TPage &Page, const QString &Pictures,
               QList<QPair<QString, QVariantList>> *Log = nullptr)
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

// The sqlite3 shell running the statements into /dev/null, best of five.
double ShellTime(const QString &File, const QString &Script)
{
  return BestOfFive([&] {
    QProcess sqlite;
    sqlite.setStandardOutputFile(QStringLiteral("/dev/null"));
    sqlite.start(QStringLiteral("sqlite3"), {File});
    sqlite.write(Script.toUtf8());
    sqlite.closeWriteChannel();
    sqlite.waitForFinished(-1);
  });
}

void Measure(const char *Engine, TAdoConnection &C, const QString &File, const QString &Pictures)
{
  TArtistPageLists defaults;
  const QList<TPage> pages = {
      {"largest artist, default lists", QStringLiteral("Artist 0"), defaults},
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
    const double shell = ShellTime(File, script);
    std::printf("%-8s %-32s %8.1f ms   sqlite3 shell, %2lld statements: %8.1f ms   ratio %.2f\n", Engine, page.Label,
                ms, static_cast<long long>(log.size()), shell, ms / shell);
  }
  if (File.isEmpty())
    return;
  QList<QPair<QString, QVariantList>> log;
  Render(C, pages.at(1), Pictures, &log);
  std::printf(
      "full scans in the query plans of the largest artist's page (tblRelatedArtists: the other names' sub-query):\n");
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

using TLog = QList<QPair<QString, QVariantList>>;

struct TCollectionPage
{
  const char *Label;
  double AimMs;
  std::function<QString(TAdoConnection &, TLog *)> Render;
};

template <typename Renderer> Renderer &Logged(Renderer &R, TLog *Log, const QString &Pictures)
{
  R.StatementLog = Log;
  R.SetTempFolder(Pictures);
  return R;
}

QList<TCollectionPage> CollectionPages(const QString &Pictures)
{
  const QString charset = QStringLiteral("ISO-8859-1");
  // The largest genre, label and year of the generated collection.
  return {
      {"statistics page", 1000,
       [=](TAdoConnection &C, TLog *Log) {
         TStatisticsRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(x);
         return x;
       }},
      {"genre page, largest genre", 300,
       [=](TAdoConnection &C, TLog *Log) {
         TGenreRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(QStringLiteral("Jazz"), QString(), x);
         return x;
       }},
      {"label page, largest label", 300,
       [=](TAdoConnection &C, TLog *Log) {
         TPublisherRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(QStringLiteral("Label 0"), QString(), x);
         return x;
       }},
      {"year page, fullest year", 300,
       [=](TAdoConnection &C, TLog *Log) {
         TYearRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(QStringLiteral("1960"), x);
         return x;
       }},
      {"genre overview", 300,
       [=](TAdoConnection &C, TLog *Log) {
         TGenreOverviewRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(x);
         return x;
       }},
      {"search %love% flags 255", 700,
       [=](TAdoConnection &C, TLog *Log) {
         TSearchRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(QStringLiteral("%love%"), 255, x);
         return x;
       }},
      {"search %% flags 32", 300,
       [=](TAdoConnection &C, TLog *Log) {
         TSearchRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(QStringLiteral("%%"), 32, x);
         return x;
       }},
      {"start page", 300,
       [=](TAdoConnection &C, TLog *Log) {
         TStartRenderClass r(charset, &C);
         QString x;
         Logged(r, Log, Pictures).WriteXML(x);
         return x;
       }},
  };
}

// Each collection page's time beside its aim and the sqlite3 shell, and its slowest statement
// (each run alone and read to its end).
void MeasureCollectionPages(const char *Engine, TAdoConnection &C, const QString &File, const QString &Pictures)
{
  for (const TCollectionPage &page : CollectionPages(Pictures)) {
    const double ms = BestOfFive([&] { page.Render(C, nullptr); });
    TLog log;
    page.Render(C, &log);
    double slowest = 0;
    QString slowestSql;
    for (const auto &[sql, params] : log) {
      const double one = BestOfFive([&, &sql = sql, &params = params] {
        TAdoDataSet data(C);
        data.Open(sql, params);
        while (!data.Eof())
          data.Next();
      });
      if (one > slowest) {
        slowest = one;
        slowestSql = sql;
      }
    }
    QString shellText;
    if (!File.isEmpty()) {
      QString script;
      for (const auto &[sql, params] : log)
        script += Literal(sql, params);
      const double shell = ShellTime(File, script);
      shellText = QStringLiteral("   sqlite3 shell: %1 ms").arg(shell, 0, 'f', 1);
    }
    std::printf("%-8s %-28s %8.1f ms (aim %4.0f ms, %s)   %2lld statements%s\n", Engine, page.Label, ms, page.AimMs,
                ms < page.AimMs ? "met" : "MISSED", static_cast<long long>(log.size()), qPrintable(shellText));
    std::printf("         slowest statement %.1f ms: %s...\n", slowest, qPrintable(slowestSql.left(110)));
  }
}

// The information data module on a benchmark's connection, its temporary folder that of the pictures.
struct TBenchMIB
{
  TBenchMIB(TAdoConnection &C, const QString &Pictures)
  {
    Session.SetConnectionInfo(C.Info());
    Hooks.TempFolder = Pictures + QLatin1Char('/');
    Module = std::make_unique<TMIBDataModule>(C, Session, Hooks);
  }
  TMemoryDatabaseSession Session;
  TMIBDataModuleHooks Hooks;
  std::unique_ptr<TMIBDataModule> Module;
};

// The rendered pages: the page XML, our transformation with the default skin and xsltproc's on the
// same XML, and the whole path of the worker (XML, transformation, file). Plays are spread over
// the last 400 days first, so that the charts have something to count.
void MeasureRenderedPages(const char *Engine, TAdoConnection &C, const QString &Pictures)
{
  C.Execute(C.Engine() == TAdoEngine::MySQL
                ? QStringLiteral("UPDATE tblHistory SET PlayedDate = DATE_SUB(NOW(), INTERVAL (History_ID % 400) DAY)")
                : QStringLiteral("UPDATE tblHistory SET PlayedDate = %1 - (History_ID % 400)")
                      .arg(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
  // A copy of the filled collection for a look at the statements' plans in the sqlite3 shell.
  const QString keep = qEnvironmentVariable("LUMORA_BENCH_KEEP");
  if (!keep.isEmpty() && C.Engine() == TAdoEngine::SQLite) {
    QFile::remove(keep);
    C.Execute(QStringLiteral("VACUUM INTO ?"), {keep});
  }
  TBenchMIB mib(C, Pictures);
  TMIBDataModule &module = *mib.Module;
  TMIBRenderSettings settings;
  settings.SkinFolder = LumoraPaths::InstalledDataFolder() + QStringLiteral("templates/MiB Skins/Default/");
  settings.TempFolder = mib.Hooks.TempFolder;
  const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  struct TRendered
  {
    const char *Label;
    int Kind;
    QString Value;
    int Second;
    double AimMs;
  };
  const TRendered pages[] = {
      {"start page", 9, QString(), -1, 500},          {"largest artist", 1, QStringLiteral("Artist 0"), -1, 500},
      {"album", 2, QStringLiteral("1"), -1, 500},     {"track", 14, QString(), 1, 500},
      {"statistics", 10, QString(), -1, 1000},        {"week artist chart", 30, QString(), today, 500},
      {"360-day track chart", 25, QString(), -1, 500}};
  for (const TRendered &page : pages) {
    const TMIBPageKind *kind = TMIBRenderWorkerThread::FindPageKind(page.Kind);
    QString xml;
    const double xmlMs = BestOfFive([&] { kind->Render(module, page.Value, page.Second, QString(), xml); });
    QString text = xml;
    const QByteArray bytes = TMIBHelper::EncodeDeclared(text);
    const QString sheet = settings.SkinFolder + QLatin1String(kind->Stylesheet);
    const LumoraXml::TXslParameters parameters = TMIBRenderWorkerThread::SkinParameters(settings);
    const double transformMs = BestOfFive([&] {
      QString html;
      LumoraXml::TXslError error;
      LumoraXml::TransformWithFile(bytes, sheet, parameters, html, error);
    });
    const QString file = Pictures + QStringLiteral("/bench-page.xml");
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
      out.write(bytes);
    out.close();
    QStringList arguments = {QStringLiteral("--timing")};
    for (const auto &[name, value] : parameters)
      arguments << QStringLiteral("--stringparam") << name << value;
    arguments << sheet << file;
    // xsltproc's own timing of parsing both documents and applying, without its start.
    QProcess xsltproc;
    xsltproc.setStandardOutputFile(QStringLiteral("/dev/null"));
    xsltproc.start(QStringLiteral("xsltproc"), arguments);
    xsltproc.waitForFinished(-1);
    const QString timing = QString::fromUtf8(xsltproc.readAllStandardError());
    double xsltprocMs = 0;
    QRegularExpressionMatchIterator took =
        QRegularExpression(QStringLiteral("(Parsing stylesheet|Parsing document|Applying stylesheet) .*took (\\d+) ms"))
            .globalMatch(timing);
    while (took.hasNext())
      xsltprocMs += took.next().captured(2).toDouble();
    const double wholeMs = BestOfFive([&] {
      TMIBRenderWorkerThread worker(module, settings, page.Kind, QString(), page.Second, page.Value);
      worker.Render();
    });
    std::printf("%-8s %-22s whole %7.1f ms (aim %4.0f ms, %s)   XML %7.1f ms   transform %6.1f ms (aim 50 ms, %s)   "
                "xsltproc %5.1f ms\n",
                Engine, page.Label, wholeMs, page.AimMs, wholeMs < page.AimMs ? "met" : "MISSED", xmlMs, transformMs,
                transformMs < 50 ? "met" : "MISSED", xsltprocMs);
  }
}

// Each page from the start of its rendering to the view's load-finished: the worker's work (page
// XML, transformation, file) and the view loading the file through the program's scheme.
void MeasureShownPages(const char *Engine, TAdoConnection &C, const QString &Pictures)
{
  TBenchMIB mib(C, Pictures);
  TMIBDataModule &module = *mib.Module;
  TMIBRenderSettings settings;
  settings.SkinFolder = LumoraPaths::InstalledDataFolder() + QStringLiteral("templates/MiB Skins/Default/");
  settings.TempFolder = mib.Hooks.TempFolder;
  TLumoraHtmlView view;
  view.resize(1000, 800);
  view.SetPageFolder(settings.TempFolder);
  view.SetTemplateFolders({settings.SkinFolder});
  view.show();
  struct TShown
  {
    const char *Label;
    int Kind;
    QString Value;
    double AimMs;
  };
  const TShown pages[] = {{"start page", 9, QString(), 1000},
                          {"largest artist", 1, QStringLiteral("Artist 0"), 1000},
                          {"statistics", 10, QString(), 1500}};
  for (const TShown &page : pages) {
    // The best run, and the worker's part of that run.
    double ms = 1e9, renderMs = 0;
    bool loaded = true;
    for (int run = 0; run < 5; ++run) {
      QElapsedTimer timer;
      timer.start();
      TMIBRenderWorkerThread worker(module, settings, page.Kind, QString(), -1, page.Value);
      const TMIBRenderResult result = worker.Render();
      const double workerMs = timer.nsecsElapsed() / 1e6;
      view.ShowPage(result.ResultFile);
      loaded = view.WaitForLoad() && loaded;
      const double whole = timer.nsecsElapsed() / 1e6;
      if (whole < ms) {
        ms = whole;
        renderMs = workerMs;
      }
    }
    std::printf("%-8s %-22s worker + view %7.1f ms (aim %4.0f ms, %s)   of it the worker %7.1f ms%s\n", Engine,
                page.Label, ms, page.AimMs, ms < page.AimMs ? "met" : "MISSED", renderMs,
                loaded ? "" : "   (a load FAILED)");
  }

  // The same pages through the page view: from RequestPage to its view's load-finished, with the
  // history, the events and the clean-up of the earlier page's files.
  TMIBHistory history;
  TMIBBrowserFileList::TServices services;
  services.Module = &module;
  services.History = &history;
  services.RenderSettings = [settings] { return settings; };
  std::unique_ptr<TMIBBrowserFileList> pageView(
      TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBBrowserFileList>(false, services));
  pageView->resize(1000, 800);
  pageView->show();
  for (const TShown &page : pages) {
    bool shown = true;
    const double ms = BestOfFive([&] {
      pageView->RequestPage(quint8(page.Kind), page.Value, -1);
      QElapsedTimer limit;
      limit.start();
      while ((pageView->Rendering() || pageView->WebView()->IsLoading()) && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      shown = shown && pageView->ActivePage().PageKind() == page.Kind && pageView->WebView()->LastLoadOk();
    });
    std::printf("%-8s %-22s page view %7.1f ms (aim %4.0f ms, %s)%s\n", Engine, page.Label, ms, page.AimMs,
                ms < page.AimMs ? "met" : "MISSED", shown ? "" : "   (a page was NOT shown)");
  }
}

// The resident memory of this process, in bytes.
qint64 ResidentBytes()
{
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = status.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

// The highest resident memory of this process since the last ResetHighestResident(), in bytes
// (the kernel's own high-water mark, which sees a peak between two samples); 0 when unknown.
qint64 HighestResidentBytes()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

// Starts the high-water mark again from what the process holds now.
bool ResetHighestResident()
{
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// An automation client asking for the whole-collection pages again and again: 1,000 requests of
// each of the statistics, the genre overview and the publishers, as fast as the event loop takes
// them (one loop turn between two, as between two calls from the bus), each the browser event the
// automation object fires, handed to the page view as the event manager hands it. The memory the
// program holds before, at its highest (the kernel's high-water mark of this process, between the
// samples too) and once the pages are shown, against the aim of at most 100 MB more; and so for
// one render of each page alone.
void MeasureRepeatedRequests(const char *Engine, TAdoConnection &C, const QString &Pictures)
{
  using namespace LumoraEvent;
  TBenchMIB mib(C, Pictures);
  TMIBRenderSettings settings;
  settings.SkinFolder = LumoraPaths::InstalledDataFolder() + QStringLiteral("templates/MiB Skins/Default/");
  settings.TempFolder = mib.Hooks.TempFolder;
  TMIBHistory history;
  TMIBBrowserFileList::TServices services;
  services.Module = mib.Module.get();
  services.History = &history;
  services.RenderSettings = [settings] { return settings; };
  int workers = 0;
  services.WorkerMade = [&workers](TMIBRenderWorkerThread &) { ++workers; };
  std::unique_ptr<TMIBBrowserFileList> pageView(
      TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBBrowserFileList>(false, services));
  pageView->resize(1000, 800);
  pageView->show();
  qint64 peak = 0;
  const auto settle = [&] {
    QElapsedTimer limit;
    limit.start();
    while ((pageView->Rendering() || pageView->WebView()->IsLoading()) && limit.elapsed() < 120000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      peak = std::max(peak, ResidentBytes());
    }
    // The replaced renders end at their next step and are deleted from the loop.
    for (int i = 0; i < 50; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(20);
      peak = std::max(peak, ResidentBytes());
    }
  };
  // One page of each first: what a shown page holds is counted before.
  for (const quint8 event : {beShowStatistics, beShowGenreOverview, beShowAllPublishers}) {
    pageView->HandleEvent(event, -1, nullptr);
    settle();
  }
  // The renders of one page after another are measured alone as well: each one's highest point
  // beside what the program held before it.
  for (const quint8 event : {beShowStatistics, beShowGenreOverview, beShowAllPublishers}) {
    const qint64 pageBefore = ResidentBytes();
    const bool reset = ResetHighestResident();
    peak = pageBefore;
    pageView->HandleEvent(event, -1, nullptr);
    settle();
    if (reset)
      peak = std::max(peak, HighestResidentBytes());
    const double pagePeakMb = (peak - pageBefore) / 1048576.0;
    std::printf("%-8s one render of %-15s resident %.0f MB before, highest %+.0f MB (aim at most +100 MB, %s), "
                "after %+.0f MB\n",
                Engine,
                event == beShowStatistics      ? "the statistics"
                : event == beShowGenreOverview ? "the genres"
                                               : "the publishers",
                pageBefore / 1048576.0, pagePeakMb, pagePeakMb <= 100 ? "met" : "MISSED",
                (ResidentBytes() - pageBefore) / 1048576.0);
  }
  const qint64 before = ResidentBytes();
  const bool reset = ResetHighestResident();
  peak = before;
  workers = 0;
  QElapsedTimer timer;
  timer.start();
  for (const quint8 event : {beShowStatistics, beShowGenreOverview, beShowAllPublishers})
    for (int call = 0; call < 1000; ++call) {
      pageView->HandleEvent(event, -1, nullptr);
      QCoreApplication::processEvents();
      if (call % 10 == 0)
        peak = std::max(peak, ResidentBytes());
    }
  const double callsMs = timer.nsecsElapsed() / 1e6;
  settle();
  const qint64 after = ResidentBytes();
  peak = std::max({peak, after, reset ? HighestResidentBytes() : 0});
  const double grewMb = (after - before) / 1048576.0, peakMb = (peak - before) / 1048576.0;
  std::printf("%-8s 3 x 1,000 page requests in %.1f s: %d renders; resident %.0f MB before, %.0f MB after "
              "(%+.0f MB, aim at most +100 MB, %s), highest %+.0f MB (aim at most +100 MB, %s)\n",
              Engine, callsMs / 1000.0, workers, before / 1048576.0, after / 1048576.0, grewMb,
              grewMb <= 100 ? "met" : "MISSED", peakMb, peakMb <= 100 ? "met" : "MISSED");
}

// The statistics pictures of the largest genre and of a style of 40 genres (made here from the
// Techno tracks), best of five, on the main connection as the page view asks for them.
void MeasureCharts(const char *Engine, TAdoConnection &C, const QString &Pictures)
{
  TChartProducerForm producer(&C, Pictures);
  QString file;
  const double genreMs =
      BestOfFive([&] { producer.ProduceChart(TChartProducerForm::cmGenreYears, QStringLiteral("Jazz"), file); });
  const double queryMs = BestOfFive([&] {
    TAdoDataSet data(C);
    data.Open(TChartProducerForm::YearChartQuery(TChartProducerForm::cmGenreYears), {QStringLiteral("Jazz")});
    while (!data.Eof())
      data.Next();
  });
  std::printf("%-8s %-34s %6.1f ms (aim 100 ms, %s)   %d years, of it the statement %.1f ms\n", Engine,
              "chart picture, largest genre", genreMs, genreMs < 100 ? "met" : "MISSED",
              int(producer.Content().Entries.size()), queryMs);
  C.Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) "
                           "VALUES (7, 'Electronic', 1)"));
  InsertRows(C, QStringLiteral("INSERT INTO tblGenres (Genre_ID, GenreName, GenreDefinition, genre_style_id)"), 40,
             [&](int g) { return QStringLiteral("%1, 'Electro %2', '', 7").arg(100 + g).arg(g); });
  C.Execute(
      C.Engine() == TAdoEngine::MySQL
          ? QStringLiteral(
                "UPDATE tblDetail SET genre = CONCAT('Electro ', (Detail_ID DIV 8) % 40) WHERE genre = 'Techno'")
          : QStringLiteral("UPDATE tblDetail SET genre = 'Electro ' || ((Detail_ID / 8) % 40) WHERE genre = 'Techno'"));
  const double styleMs = BestOfFive([&] {
    producer.ProduceChart(TChartProducerForm::cmStyleGenres, QStringLiteral("7"), file, QStringLiteral("Electronic"));
  });
  std::printf("%-8s %-34s %6.1f ms (aim 100 ms, %s)   %d bars\n", Engine, "chart picture, style of 40 genres", styleMs,
              styleMs < 100 ? "met" : "MISSED", int(producer.Content().Entries.size()));
}

// What the editors' lists need beyond the pages' collection: 12,000 artists that no track names
// (every third in a relation), 2,500 labels that no track names (of them 100 on albums without
// tracks of the artist with most albums) and 200 countries spread over artists and labels.
void FillListExtras(TAdoConnection &C)
{
  QRandomGenerator random(13);
  InsertRows(C, QStringLiteral("INSERT INTO tblCountries (CountryName)"), 199,
             [](int i) { return QStringLiteral("'Country %1'").arg(i); });
  const int firstCountry = C.ExecuteScalar(QStringLiteral("SELECT MIN(Country_ID) FROM tblCountries")).toInt();
  InsertRows(C, QStringLiteral("INSERT INTO tblArtists (Artist_ID, Country_ID, ArtistName, ArtistSortorder, IsArtist)"),
             12000, [&](int i) {
               return QStringLiteral("%1, %2, 'Kept Artist %3', 'Kept Artist %3', 1")
                   .arg(8001 + i)
                   .arg(firstCountry + random.bounded(180))
                   .arg(i);
             });
  InsertRows(C, QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType)"), 4000,
             [&](int i) { return QStringLiteral("%1, %2, 99").arg(8001 + 3 * i).arg(1 + random.bounded(8000)); });
  InsertRows(C, QStringLiteral("INSERT INTO tblLabels (Label_ID, Country_ID, LabelName, Profile)"), 2500, [&](int i) {
    return QStringLiteral("%1, %2, 'Kept Label %3', ''").arg(501 + i).arg(firstCountry + random.bounded(190)).arg(i);
  });
  const int firstAlbum = C.ExecuteScalar(QStringLiteral("SELECT MAX(Album_ID) FROM tblAlbums")).toInt() + 1;
  InsertRows(C,
             QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumLabel, ReleaseYear, "
                            "Releasetype, TotalItems, AlbumPicture)"),
             100, [&](int i) {
               return QStringLiteral("%1, 'Kept Album %2', 'Artist 0', 'Kept Label %2', %3, 2, 0, %4")
                   .arg(firstAlbum + i)
                   .arg(i)
                   .arg(1950 + i % 70)
                   .arg(i % 4 == 0 ? QStringLiteral("X'FFD8FFE000104A464946'") : QStringLiteral("NULL"));
             });
  C.Execute(QStringLiteral("UPDATE tblArtists SET Country_ID = %1 + (Artist_ID % 150) WHERE Artist_ID <= 8000")
                .arg(firstCountry));
}

// Runs until the window has painted what it shows.
void ShowAndPaint(QWidget &Window)
{
  Window.show();
  QCoreApplication::processEvents();
  Window.repaint();
}

// Each list from creating its window (which loads it) to its first paint, best of five, beside its aim.
void MeasureLists(const char *Engine, TAdoConnection &C, const QString &Pictures)
{
  TBenchMIB mib(C, Pictures);
  TMIBDataModule &module = *mib.Module;
  const int mostAlbums =
      C.ExecuteScalar(
           QStringLiteral("SELECT a.Artist_ID FROM tblArtists a INNER JOIN tblAlbums b ON b.AlbumArtist = a.ArtistName "
                          "GROUP BY a.Artist_ID ORDER BY COUNT(*) DESC LIMIT 1"))
          .toInt();
  struct TList
  {
    const char *Label;
    double AimMs;
    std::function<int()> Show; // the rows shown
  };
  const auto management = [&](TArtistManagementForm::TMode Mode) {
    return [&module, Mode] {
      TArtistManagementForm form(module, Mode);
      ShowAndPaint(form);
      return int(form.List()->model()->rowCount());
    };
  };
  const auto links = [&](int Kind) {
    return [&module, Kind] {
      QString items;
      module.GetValueList(Kind, items);
      TLinkSelectForm form;
      form.LoadItems(items, QString());
      ShowAndPaint(form);
      return int(form.VST()->model()->rowCount());
    };
  };
  const TList lists[] = {
      {"management, artists", 1000, management(TArtistManagementForm::mmArtists)},
      {"management, publishers", 1000, management(TArtistManagementForm::mmPublishers)},
      {"management, countries", 1000, management(TArtistManagementForm::mmCountries)},
      {"discography, most albums", 100,
       [&] {
         TDiscographyForm form(module, mostAlbums);
         ShowAndPaint(form);
         return int(form.List()->model()->rowCount());
       }},
      {"discography entry, name lists", 1000,
       [&] {
         TEditDiscographyItemForm form(false, MIBEditHtml::ValueLines(module, 1), MIBEditHtml::ValueLines(module, 3));
         ShowAndPaint(form);
         return int(form.AlbumComboBox()->count());
       }},
      {"link dialog, artists (list 0)", 1000, links(0)},
      {"link dialog, publishers (list 3)", 1000, links(3)},
  };
  for (const TList &list : lists) {
    int rows = 0;
    const double ms = BestOfFive([&] { rows = list.Show(); });
    std::printf("%-8s %-34s %7.1f ms (aim %4.0f ms, %s)   %6d rows\n", Engine, list.Label, ms, list.AimMs,
                ms < list.AimMs ? "met" : "MISSED", rows);
  }
}

} // namespace

} // namespace InfoBrowserBench_cpp

int main(int argc, char *argv[])
{
  using namespace InfoBrowserBench_cpp;
  // The HTML view runs offscreen; its scheme is registered before the application exists.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  TLumoraHtmlView::PrepareEnvironment();
  TLumoraHtmlView::RegisterScheme();
  QApplication app(argc, argv);
  const int tracks = argc > 1 ? std::max(10000, QString::fromLatin1(argv[1]).toInt()) : 200000;
  const bool renderedOnly = argc > 2 && qstrcmp(argv[2], "rendered") == 0;
  const bool shownOnly = argc > 2 && qstrcmp(argv[2], "shown") == 0;
  const bool listsOnly = argc > 2 && qstrcmp(argv[2], "lists") == 0;
  const bool callsOnly = argc > 2 && qstrcmp(argv[2], "calls") == 0;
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
    if (callsOnly) {
      MeasureRepeatedRequests("SQLite", c, pictures);
      return 0;
    }
    if (listsOnly) {
      FillListExtras(c);
      MeasureLists("SQLite", c, pictures);
    }
    if (!listsOnly && !renderedOnly && !shownOnly) {
      Measure("SQLite", c, info.FileName, pictures);
      MeasureCollectionPages("SQLite", c, info.FileName, pictures);
    }
    if (!listsOnly && !shownOnly)
      MeasureRenderedPages("SQLite", c, pictures);
    if (!listsOnly && !renderedOnly) {
      MeasureShownPages("SQLite", c, pictures);
      MeasureCharts("SQLite", c, pictures);
    }
  }
  if (const std::optional<TAdoConnectionInfo> server =
          FreshScratchServerDatabase(QStringLiteral("lumora_bench_infobrowser"))) {
    TAdoConnection c(*server);
    TDBCreatorSQL::CreateTables(3, c);
    TDBCreatorSQL::CreateIndexes(3, c, false);
    QElapsedTimer timer;
    timer.start();
    Fill(c, tracks);
    std::printf("MariaDB  %d tracks generated in %.1f s\n", tracks, timer.elapsed() / 1000.0);
    if (listsOnly) {
      FillListExtras(c);
      MeasureLists("MariaDB", c, pictures);
    }
    if (!listsOnly && !renderedOnly && !shownOnly) {
      Measure("MariaDB", c, QString(), pictures);
      MeasureCollectionPages("MariaDB", c, QString(), pictures);
    }
    if (!listsOnly && !shownOnly)
      MeasureRenderedPages("MariaDB", c, pictures);
    if (!listsOnly && !renderedOnly) {
      MeasureShownPages("MariaDB", c, pictures);
      MeasureCharts("MariaDB", c, pictures);
    }
    if (!qEnvironmentVariableIsSet("LUMORA_BENCH_KEEP"))
      c.Execute(QStringLiteral("DROP DATABASE lumora_bench_infobrowser"));
  }
  return 0;
}
