// Times the reports. Prints one line per measurement with its aim.
//
//   bench_report [TRACKS [DATABASE]]
//                    TRACKS generated collection rows (200,000 unless given); DATABASE keeps the
//                    generated collection in that file, and a later run with the same file reuses it
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF).
// The peak memory of a written report is taken in a child process of its own ("--write"), beside
// a child that only opens the collection ("--base").

#include "database/schema/DatabaseCreatorUnit.h"
#include "management/reports/ReportDataSetParserUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace ReportBench_cpp {

namespace {

constexpr char kLinear[] =
    "<html><body>\n<!-- {repeat_begin(albums, album)} -->\n<h2>{counter(albums)}. {album} - {album_artist}</h2>\n"
    "<table>\n<!-- {repeat_begin(tracks, track)} "
    "-->\n<tr><td>{track}</td><td>{title}</td><td>{artist}</td><td>{time}</td>"
    "<td>{size}</td><td>{rating}</td><td>{genre}</td><td>{year}</td></tr>\n<!-- {repeat_end} -->\n</table>\n"
    "<!-- {repeat_end} -->\n<p>{total(albums)} albums</p></body></html>\n";
// Two outer loops follow each other, the first grouping the tracks by album and the second
// grouping them by genre, so one ordering of the rows cannot serve both.
constexpr char kSiblings[] =
    "<!-- {repeat_begin(albums, album)} -->{album}: <!-- {repeat_begin(t, track)} -->{title};<!-- {repeat_end} -->\n"
    "<!-- {repeat_end} -->\n<!-- {repeat_begin(genres, genre)} -->{genre}: <!-- {repeat_begin(g, track)} -->{title};"
    "<!-- {repeat_end} -->\n<!-- {repeat_end} -->\n";

void Report(const char *What, double Value, const char *Unit, const char *Aim)
{
  std::printf("%-58s %12.2f %-6s (aim: %s)\n", What, Value, Unit, Aim);
  std::fflush(stdout);
}

// Reads this process's peak resident memory from the kernel's status text: a line such as "VmHWM:
// 20480 kB" loses its six-character label and its unit and gives 20480. Gives -1 when the text
// cannot be opened or has no such line.
qint64 PeakKiB()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

TAdoConnectionInfo InfoOf(const QString &File)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = File;
  return info;
}

// Values are computed from the row index, with no randomness, so runs with the same count measure
// the same rows. A full album has 15 tracks and a full artist 8 albums.
void Generate(const QString &File, int Count)
{
  CreateNewDatabase(File);
  TAdoConnection connection(InfoOf(File));
  const QVariant volume = connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes"));
  // One transaction spans all the inserts; without it SQLite would commit each statement by
  // itself.
  TAdoTransaction transaction(connection);
  // Rounds up, so a last short album still gets its row: 31 tracks make 45 / 15 = 3 albums, the
  // third with one track.
  const int albums = (Count + 14) / 15;
  for (int a = 0; a < albums; ++a)
    connection.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (?, ?, ?)"),
                       {a + 1, QStringLiteral("Album %1").arg(a), QStringLiteral("Artist %1").arg(a / 8)});
  // The inclusive bound covers a last group of fewer than eight albums: 20 albums need artists 0
  // to 2. An exact multiple of eight adds one artist without albums.
  for (int a = 0; a <= albums / 8; ++a)
    connection.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (?, ?)"),
                       {a + 1, QStringLiteral("Artist %1").arg(a)});
  const QString sql = QStringLiteral(
      "INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, rating, path, filename, artist, title, album, genre, "
      "songlength, "
      "filesize, current_track, total_tracks, recyear) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 15, ?)");
  const char *genres[] = {"Rock", "Jazz", "Pop", "", "Blues"};
  for (int i = 0; i < Count; ++i) {
    const int album = i / 15;
    // Indexes count from 0 and ids from 1. As 53 and 256 share no factor, 256 tracks in a row get
    // 256 different ratings: index 5 gets 265 % 256 = 9.
    connection.Execute(sql, {i + 1, volume, album + 1, (i * 53) % 256,
                             QStringLiteral("/music/Artist %1/Album %2").arg(album / 8).arg(album),
                             QStringLiteral("%1 Track.mp3").arg(i % 15 + 1, 2, 10, QLatin1Char('0')),
                             QStringLiteral("Artist %1").arg(album / 8), QStringLiteral("Title %1").arg(i),
                             QStringLiteral("Album %1").arg(album), QLatin1String(genres[album % 5]), 180 + i % 120,
                             qint64(4000000 + (i % 1000) * 1000), i % 15 + 1, 1990 + i % 30});
    connection.Execute(
        QStringLiteral(
            "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 1)"),
        {album / 8 + 1, i + 1, QStringLiteral("Artist %1").arg(album / 8)});
  }
  transaction.Commit();
}

TReportFolders FoldersIn(const QString &Folder)
{
  TReportFolders folders;
  folders.Resources = Folder + QStringLiteral("/resources");
  folders.Temp = Folder + QStringLiteral("/temp");
  QDir().mkpath(folders.Resources);
  QDir().mkpath(folders.Temp);
  return folders;
}

// The child modes: "--base DB" opens the collection only; "--write DB TEMPLATE OUT" writes a report;
// "--preview DB TEMPLATE [PAGE]" makes the text of a preview (for a profiler; it prints the time taken
// and writes the page to PAGE if given).
int Child(const QStringList &Arguments)
{
  TAdoConnection connection(InfoOf(Arguments.at(2)));
  // Runs in every mode, so the memory taken by opening the database and making a query is in the
  // base figure too and drops out of the difference.
  connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumes"));
  if (Arguments.at(1) == QLatin1String("--preview")) {
    QElapsedTimer timer;
    timer.start();
    TMLWDBTemplateParser parser(Arguments.at(3), connection, nullptr,
                                FoldersIn(QDir::tempPath() + QStringLiteral("/bench-report")));
    QString text;
    parser.RenderReport(QString(), text);
    std::printf("preview of %lld characters made in %.1f ms\n", qint64(text.size()), timer.nsecsElapsed() / 1e6);
    if (Arguments.size() > 4) {
      QFile page(Arguments.at(4));
      if (!page.open(QIODevice::WriteOnly) || page.write(text.toUtf8()) < 0)
        return 1;
    }
    return 0;
  }
  if (Arguments.at(1) == QLatin1String("--write")) {
    // FoldersIn also brings the output's own folder into being, since it makes subfolders in it;
    // main passes a path whose folder it has not made.
    TMLWDBTemplateParser parser(Arguments.at(3), connection, nullptr, FoldersIn(QFileInfo(Arguments.at(4)).path()));
    QString text, file = Arguments.at(4);
    if (!parser.WriteReport(QString(), text, file))
      return 1;
  }
  // Standard output must hold this number alone, as ChildPeak parses all of it.
  std::printf("%lld\n", PeakKiB());
  return 0;
}

// The peak is a high-water mark for the whole life of a process, so each figure needs a fresh one;
// here, earlier work would already have raised it. Output that does not parse as a number, empty
// output included, gives 0.
qint64 ChildPeak(const QStringList &Arguments)
{
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), Arguments);
  child.waitForFinished(-1);
  return child.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

} // namespace ReportBench_cpp

int main(int argc, char **argv)
{
  using namespace ReportBench_cpp;
  // Child modes branch off before any GUI or web engine setup, which would otherwise add to the
  // memory they report.
  if (argc > 1 && argv[1][0] == '-') {
    QCoreApplication app(argc, argv);
    return Child(app.arguments());
  }
  // Chromium refuses to start as root with its sandbox on. The final 0 keeps a value the user has
  // already set, and both variables must be in place before the application object exists.
  if (::geteuid() == 0)
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt requires this attribute to be set before the application object is created.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The rates below are worked out from this figure even when an existing database is reused, so
  // it has to be the count that file was generated with.
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 200000;
  QTemporaryDir scratch;
  const QString db = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.filePath(QStringLiteral("collection.sqlite"));
  QElapsedTimer timer;
  timer.start();
  if (QFileInfo::exists(db)) {
    std::printf("reusing the collection in %s\n", qPrintable(db));
  } else {
    Generate(db, tracks);
    std::printf("generated %d tracks in %.1f s (the machine is shared: figures are noisy)\n", tracks,
                timer.elapsed() / 1000.0);
  }

  const QString linear = scratch.filePath(QStringLiteral("linear.html"));
  const QString siblings = scratch.filePath(QStringLiteral("siblings.txt"));
  {
    // The end of this block destroys the two QFile objects, which flushes and closes both
    // templates before a parser is given them.
    QFile f(linear);
    f.open(QIODevice::WriteOnly);
    f.write(kLinear);
    QFile g(siblings);
    g.open(QIODevice::WriteOnly);
    g.write(kSiblings);
  }
  TAdoConnection connection(InfoOf(db));
  const TReportFolders folders = FoldersIn(scratch.path());

  // The linear template into a file.
  {
    TMLWDBTemplateParser parser(linear, connection, nullptr, folders);
    QString text, file = scratch.filePath(QStringLiteral("out/linear.html"));
    QDir().mkpath(scratch.filePath(QStringLiteral("out")));
    // The parser is already constructed, so only WriteReport is on the clock.
    timer.restart();
    parser.WriteReport(QString(), text, file);
    const double seconds = timer.nsecsElapsed() / 1e9;
    Report("linear album/track report to a file, rows per second", tracks / seconds, "rows/s", "at least 20,000");
    Report("linear album/track report to a file", seconds * 1000, "ms", "-");
    const QString query = parser.MainQuery(QString());
    // This figure includes starting the sqlite3 process and opening the database, as well as the
    // query and the CSV output.
    timer.restart();
    QProcess sqlite;
    sqlite.setStandardOutputFile(scratch.filePath(QStringLiteral("out/sqlite.csv")));
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), db, query});
    sqlite.waitForFinished(-1);
    Report("peer: sqlite3 -csv writing the same main query", timer.nsecsElapsed() / 1e6, "ms", "-");
    Report("peer: sqlite3 rows per second", tracks / (timer.nsecsElapsed() / 1e9), "rows/s", "-");
  }
  {
    const qint64 base = ChildPeak({QStringLiteral("--base"), db});
    const qint64 written =
        ChildPeak({QStringLiteral("--write"), db, linear, scratch.filePath(QStringLiteral("child/linear.html"))});
    // The peaks are in KiB: 61440 written over a base of 40960 gives 20480 / 1024 = 20 MB.
    Report("peak memory of a written report above the base", (written - base) / 1024.0, "MB", "flat, under 50 MB");
  }

  // Two sibling loops over 20,000 tracks.
  {
    TMLWDBTemplateParser parser(siblings, connection, nullptr, folders);
    QString text, file = scratch.filePath(QStringLiteral("out/siblings.txt"));
    timer.restart();
    parser.WriteReport(QStringLiteral("WHERE tblDetail.Detail_ID <= 20000"), text, file);
    Report("two sibling loops over 20,000 tracks to a file", timer.nsecsElapsed() / 1e9, "s", "under 5 s");
  }

  // The 500-row preview up to the finished page.
  {
    // The wizard's own view: its profile (no scripts, local content only).
    QWebEngineView view;
    view.setPage(new QWebEnginePage(ReportPreviewProfile(), &view));
    view.resize(800, 600);
    view.show();
    QEventLoop warm;
    // This connection also ends the second warm.exec(). It is still there for the last load, where
    // quitting a loop that is not running does nothing.
    QObject::connect(&view, &QWebEngineView::loadFinished, &warm, &QEventLoop::quit);
    const QString warmPage = scratch.filePath(QStringLiteral("warm.html"));
    QFile w(warmPage);
    w.open(QIODevice::WriteOnly);
    w.write("<html><body>warm</body></html>");
    w.close();
    // The first load also pays for bringing up the web engine's processes, so it goes unmeasured.
    view.load(QUrl::fromLocalFile(warmPage));
    warm.exec();
    // What a navigation to a local page costs by itself.
    timer.restart();
    view.load(QUrl::fromLocalFile(warmPage));
    warm.exec();
    Report("500-row preview: a navigation to an empty local page", timer.nsecsElapsed() / 1e6, "ms", "-");
    // The clock runs from here to the finished page, through parser construction, rendering,
    // writing the file and loading it. The "report made" figure is a reading on the way, so the
    // later figure contains it.
    timer.restart();
    TMLWDBTemplateParser parser(linear, connection, nullptr, folders);
    QString text;
    parser.RenderReport(QString(), text);
    const QString page = scratch.filePath(QStringLiteral("preview.html"));
    QFile f(page);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    f.close();
    const double rendered = timer.nsecsElapsed() / 1e6;
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    // Ends the wait after 30 seconds if the load has not finished; the page figure is then about
    // 30,000 ms plus the time of making the report.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    view.load(QUrl::fromLocalFile(page));
    loop.exec();
    Report("500-row preview: report made", rendered, "ms", "-");
    Report("500-row preview: finished page", timer.nsecsElapsed() / 1e6, "ms", "under 300 ms");
  }
  return 0;
}
