// Times the searches and filters of the browser from the search to the first painted rows of the
// track list (the aim), and to the end of the fill, when the progress window closes. Prints each
// with sqlite3 running the same statement beside the first. Then a search typed while the whole
// list is still read: its first painted rows, and that the older fill was cancelled.
//
//   bench_search [TRACKS]   TRACKS generated rows (200,000 unless given)
//   LUMORA_BENCH_SHOW_SQL=1 also prints each statement with its values written in
// Measure with a Release build. The MariaDB half runs when LUMORA_TEST_MYSQL_SOCKET names the
// scratch server's socket (scripts/test-services start).

#include "bench/BenchScratchServer.h"

#include "bench/BenchCollection.h"
#include "bench/BenchFirstPaint.h"
#include "bench/BenchHome.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/filters/VXADropDownTreeUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/PlannerStatistics.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"
#include "viewkit/query/QueryFieldClassesUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

namespace SearchBench_cpp {

namespace {

// A negative Sqlite means there is no figure to set beside the value, so that column is left out.
// The aim is only printed: a time above it doesn't change the exit code.
void Report(const char *Engine, const char *What, double Value, double Sqlite, const char *Aim)
{
  if (Sqlite >= 0)
    std::printf("%-8s %-58s %9.1f ms  sqlite3 %9.1f ms  (aim: %s)\n", Engine, What, Value, Sqlite, Aim);
  else
    std::printf("%-8s %-58s %9.1f ms  (aim: %s)\n", Engine, What, Value, Aim);
  // Flushed at once so that each result shows as soon as it is measured, even when the output goes
  // to a pipe or a file.
  std::fflush(stdout);
}

// Artists of 2,000 names (one in 20 begins with "Beat"), 15,000 albums, 10 volumes; sizes spread
// over 3 to 8 MB whatever the number of rows.
QList<int> Generate(TAdoConnection &Connection, int Count)
{
  // Needs a database that already holds one library and one volume. That volume becomes the first
  // of the ten, and the new ones join the same library.
  const int library = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Library_ID) FROM tblLibraries")).toInt();
  QList<int> volumes{Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt()};
  // One transaction spans all the inserts; with a commit for each row, filling the collection
  // would take far longer.
  TAdoTransaction transaction(Connection);
  // Nine more volumes make ten with the existing one, the number that album % 10 relies on below.
  for (int v = 1; v < 10; ++v) {
    Connection.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex) VALUES (?, ?, 0)"),
                       {library, QStringLiteral("Volume %1").arg(v)});
    volumes << Connection.ExecuteScalar(QStringLiteral("SELECT MAX(Volume_ID) FROM tblVolumes")).toInt();
  }
  static const char *const kSyllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to",
                                           "vi", "be", "da", "fe", "go", "ha"};
  const int artists = 2000, albums = 15000;
  const QString insert = QStringLiteral(
      "INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, rating, path, filename, artist, title, album, genre, "
      "recyear, "
      "file_timestamp, ItemType, songlength, filesize) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Rock', ?, ?, 0, ?, ?)");
  for (int b = 0; b < albums; ++b)
    Connection.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName) VALUES (?, ?)"),
                       {b + 1, QStringLiteral("Album %1").arg(b)});
  for (int i = 0; i < Count; ++i) {
    // Rows of one album follow one another, and so do albums of one artist. With 200,000 rows, row
    // 100,000 falls in album 7,500 and so to artist 1,000. The product is taken in 64 bits because
    // 200,000 * 15,000 is already beyond an int.
    const int album = int(qint64(i) * albums / Count);
    const int artist = album * artists / albums;
    // Artist 1,000 divides by 20 and becomes "Beat 1000"; artist 27 becomes "Blomi 27". The number
    // at the end keeps names apart when the syllables repeat.
    const QString name = artist % 20 == 0
                             ? QStringLiteral("Beat %1").arg(artist)
                             : QString(QChar('A' + artist % 26)) + QLatin1String(kSyllables[artist % 13]) +
                                   QLatin1String(kSyllables[(artist / 13) % 13]) + QStringLiteral(" %1").arg(artist);
    // The day stays within 1 to 28, so it exists in every month and the date is always valid.
    const QDateTime stamp(QDate(2000 + i % 20, 1 + i % 12, 1 + i % 28), QTime(12, 0));
    // The volume comes from the album, so an album never spans two volumes. Lengths run from 120
    // to 419 seconds and years from 1970 to 2019. Sizes run from 3,000,000 to 7,999,999 bytes: row
    // 1,000 gets 5,919,000. That product is 64-bit too, since an int would overflow beyond some
    // 271,000 rows.
    Connection.Execute(insert, {i + 1, volumes.at(album % 10), album + 1, (i * 51) % 256,
                                QStringLiteral("/bench/Folder %1/Album %2").arg(album % 500).arg(album),
                                QStringLiteral("%1.mp3").arg(i), name, QStringLiteral("Title %1").arg(i),
                                QStringLiteral("Album %1").arg(album), 1970 + i % 50,
                                TVXAClassHelper::DateTimeToFileDate(stamp), 120 + i % 300,
                                3000000 + (qint64(i) * 7919) % 5000000});
  }
  transaction.Commit();
  return volumes;
}

// The statement with its values written in, for the sqlite3 program.
QString Inlined(const TSqlCondition &Sql)
{
  // Walks the text once and puts the values in place of the question marks, in order. With the
  // value Beat, "artist = ?" becomes "artist = 'Beat'". Strings are quoted with inner quotes
  // doubled; other values are written as their plain text.
  QString text = Sql.Text();
  QString out;
  int value = 0;
  bool quoted = false;
  for (const QChar c : text) {
    // A doubled quote inside a literal flips the flag twice and leaves it as it was, so a question
    // mark within a literal is copied and takes no value.
    if (c == QLatin1Char('\''))
      quoted = !quoted;
    if (c == QLatin1Char('?') && !quoted && value < Sql.Values().size()) {
      const QVariant v = Sql.Values().at(value++);
      out += v.typeId() == QMetaType::QString
                 ? QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'')
                 : v.toString();
    } else {
      out += c;
    }
  }
  return out;
}

// Gives the best of three runs, which leaves out the cost of a cold first read. Each run includes
// starting the program and opening the file.
double SqliteMs(const QString &File, const TSqlCondition &Sql)
{
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    QProcess sqlite;
    // The rows are still formatted by sqlite3, but nothing here has to read them, so no pipe slows
    // the run.
    sqlite.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    sqlite.start(QStringLiteral("sqlite3"), {File, Inlined(Sql) + QLatin1Char(';')});
    // Also false when the program can't be started. The -1 then makes Report drop the sqlite3
    // column instead of failing the bench.
    if (!sqlite.waitForFinished(120000))
      return -1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    best = best < 0 ? ms : std::min(best, ms);
  }
  return best;
}

// The condition the filter control hands over for one field of that kind.
template <typename TField>
std::function<TSqlCondition()> QuickFilter(const char *FieldName, quint8 Op, std::function<void(TField &)> Values)
{
  // The field is built anew on each call, and the dialect is the one current at that moment, not
  // when the case was listed. FieldName is kept as a bare pointer, so it must outlive the
  // function, as a string literal does.
  return [FieldName, Op, Values] {
    TField field;
    field.FieldName = QLatin1String(FieldName);
    field.Op = Op;
    Values(field);
    return TSqlCondition(field.SQL(TQueryDialect::Current()));
  };
}

// A newer search while the list of an older one is still being read, as a search run while the
// user types gives it: from the newer search to its first painted rows, the older fill cancelled.
struct TNewerTimes
{
  double FirstRows = -1;
  bool OlderCancelled = false;
  int Rows = 0;
};

TNewerTimes NewerWhileOlderFills(TDatabaseBrowserFileListView &List, const TSqlCondition &Older,
                                 const std::function<TSqlCondition()> &Newer)
{
  TNewerTimes times;
  TVXADBEContainer &container = *List.Container();
  List.QuietLoad = true;
  QList<bool> ends;
  // Connected before the first load so that no end is missed. The entries keep the order in which
  // the fills ended.
  const auto finished = QObject::connect(&container, &TVXADBEContainer::FillFinished, &container,
                                         [&ends](bool Cancelled) { ends << Cancelled; });
  List.LoadTracks(Older);
  QElapsedTimer wait;
  wait.start();
  // Lets the older fill deliver at least one row, so that the newer search meets a list in the
  // middle of its reading. The wait also stops when the fill ends by itself or after ten seconds.
  while (container.IsFilling() && container.GetTotalCount() == 0 && wait.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  QElapsedTimer timer;
  // The paint watcher is in place before the clock starts, so the first paint can't slip by
  // unseen.
  benchfirstpaint::TFirstPaint paint(container.GetTree(), timer);
  // Started before Newer() is called, so building the condition counts towards the time, as it
  // would for a user typing.
  timer.start();
  List.LoadTracks(Newer());
  container.WaitForFill();
  paint.WaitForPaint();
  // The slot writes to the local list of ends, so it must be gone before this function returns.
  QObject::disconnect(finished);
  List.QuietLoad = false;
  times.FirstRows = paint.Ms;
  // Exactly two ends are accepted: the older fill cancelled, then the newer one complete. Had the
  // older one finished first, the list would be false, false and the check would fail.
  times.OlderCancelled = ends == QList<bool>({true, false});
  times.Rows = int(container.GetTotalCount());
  return times;
}

// Returns 0 when every case gave a condition and rows and the older fill was cancelled, otherwise
// 1.
int Run(const char *Engine, const TAdoConnectionInfo &Info, int Count)
{
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(Info);
  TMemoryDatabaseSettings settings;
  QList<int> volumes;
  {
    TAdoConnection generate(Info);
    // Only the MySQL engine needs its tables made here; the SQLite file comes with them from
    // CreateNewDatabase in main.
    if (Info.Engine == TAdoEngine::MySQL) {
      TDBCreatorSQL::CreateTables(3, generate);
      TDBCreatorSQL::CreateIndexes(3, generate, false);
    }
    volumes = Generate(generate, Count);
    // As the adding job leaves a collection it filled.
    KeepPlannerStatistics(generate);
  }
  benchcollection::PointSettingsAt(settings, Info);
  TLumoraDataModule collection(settings, session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("%s: the collection could not be opened\n", Engine);
    return 1;
  }
  const bool sqlite = Info.Engine == TAdoEngine::SQLite;
  TLumoraSession::GetSession()->SetDatabaseType(sqlite ? 1 : 3);
  TDBEContainerServices lists;
  // Holds a reference to the local session, which is why the services are emptied again before
  // this function returns.
  lists.ConnectionInfo = [&session] { return session.GetConnectionInfo(); };
  TVXADBEContainer::InstallServices(lists);
  TDatabaseBrowserFileListView::TServices listServices;
  listServices.Collection = &collection;
  auto *list = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TDatabaseBrowserFileListView>(true, listServices);
  list->resize(1000, 800);
  list->show();
  TSimpleSearchBrowserViewFrame::TServices searchServices;
  searchServices.Collection = &collection;
  auto *search =
      TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSimpleSearchBrowserViewFrame>(true, searchServices);
  // Handles the events of showing the list now, so that they don't fall into the first
  // measurement.
  QApplication::processEvents();

  // The returned function sets both the field and the word on each call, so a case doesn't depend
  // on what the one before left in the form.
  const auto form = [search](TSimpleSearchBrowserViewFrame::TField Field, const char *Word) {
    return [search, Field, Word] {
      search->SetCheckedField(Field);
      search->SearchWordEdit()->setText(QLatin1String(Word));
      return search->BuildSearchClause();
    };
  };
  TVXADropDownTree drop;
  drop.HideAllVolumesEntry();
  drop.LoadVolumes(collection.DBEConnection());
  // Albums are dealt to the volumes in turn, so three of ten volumes hold about 60,000 of 200,000
  // rows.
  drop.SetCheckedVolumes(QStringLiteral("%1,%2,%3").arg(volumes.at(1)).arg(volumes.at(4)).arg(volumes.at(7)));

  // The generated data gives each case matches to find. Of 200,000 rows, about 10,000 belong to a
  // "Beat" artist, and 39,960 last 360 seconds or more.
  const struct
  {
    const char *What, *Aim;
    std::function<TSqlCondition()> Build;
  } cases[] = {
      {"\"Artist\" search for \"Beat\"", sqlite ? "<= 50" : "-", form(TSimpleSearchBrowserViewFrame::sfArtist, "Beat")},
      {"\"All Fields\" search for \"Beat\"", sqlite ? "<= 50" : "-",
       form(TSimpleSearchBrowserViewFrame::sfAllFields, "Beat")},
      {"volume filter: 3 of 10 volumes", "<= 50", [&] { return TSqlCondition(drop.GetVolumeFilterSQL()); }},
      // The conditions the filter control hands over: rating "at least" four stars, and one field
      // of each other kind.
      {"quick filter: rating at least 4 stars", "<= 50",
       QuickFilter<TRatingQueryField>("tblDetail.rating", 2, [](auto &F) { F.Value1 = 8; })},
      {"quick filter: title contains \"77\"", "<= 50",
       QuickFilter<TTextQueryField>("tblDetail.title", 0, [](auto &F) { F.Value = QStringLiteral("77"); })},
      {"quick filter: year 1990 to 1994", "<= 50",
       QuickFilter<TValueQueryField>("tblDetail.recyear", 4, [](auto &F) { F.Value1 = 1990, F.Value2 = 1994; })},
      {"quick filter: length at least 6 minutes", "<= 50",
       QuickFilter<TTimeQueryField>("tblDetail.songlength", 2, [](auto &F) { F.Value1 = QStringLiteral("00:06:00"); })},
      {"quick filter: size at least 7 MB", "<= 50",
       QuickFilter<TSizeQueryField>("tblDetail.filesize", 2, [](auto &F) { F.Value1 = 7, F.Unit = 2; })},
  };
  int result = 0;
  for (const auto &c : cases) {
    // An empty condition loads the whole list, as the last measurement below does on purpose, so
    // timing it here would measure the wrong thing.
    if (c.Build().IsEmpty()) {
      std::printf("%s %s: the filter gives no condition\n", Engine, c.What);
      result = 1;
      continue;
    }
    // The condition is built again inside the timed call, so its cost is part of the result.
    const benchfirstpaint::TFillTimes times =
        benchfirstpaint::FillTimes(*list, [&](int) { list->LoadTracks(c.Build()); });
    // LastQuery is read after the fill, so sqlite3 gets the statement the list really ran. The
    // program opens a database file, so there is no such figure for the server.
    const double cli = sqlite ? SqliteMs(Info.FileName, list->LastQuery()) : -1;
    if (qEnvironmentVariableIsSet("LUMORA_BENCH_SHOW_SQL"))
      std::printf("%s\n", qPrintable(Inlined(list->LastQuery())));
    Report(Engine,
           QStringLiteral("%1 (%2 rows), first rows").arg(QLatin1String(c.What)).arg(times.Rows).toUtf8().constData(),
           times.FirstRows, cli, c.Aim);
    Report(Engine, "  all rows", times.AllRows, -1, "-");
    // Times for an empty result say nothing about painting rows, so the run counts as failed.
    if (times.Rows == 0)
      result = 1;
  }
  const TNewerTimes newer =
      NewerWhileOlderFills(*list, TSqlCondition(), form(TSimpleSearchBrowserViewFrame::sfArtist, "Beat"));
  Report(Engine,
         QStringLiteral("\"Artist\" search typed while the whole list is read (%1 rows), first rows")
             .arg(newer.Rows)
             .toUtf8()
             .constData(),
         newer.FirstRows, -1, sqlite ? "<= 50" : "-");
  std::printf("%-8s   the older fill cancelled: %s (aim: yes)\n", Engine, newer.OlderCancelled ? "yes" : "no");
  if (!newer.OlderCancelled)
    result = 1;
  // Both views were given a pointer to the local collection, so they go before it is destroyed at
  // the end of this function.
  delete search;
  delete list;
  TVXADBEContainer::InstallServices({});
  return result;
}

} // namespace

} // namespace SearchBench_cpp

int main(int argc, char **argv)
{
  using namespace SearchBench_cpp;
  QTemporaryDir folder;
  // Done before the application object and the global state exist, so that nothing they set up
  // lands in the real home folder.
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraBrowserEventManager::Create();
  TLumoraApplicationEventManager::Create();
  // Text that isn't a number gives 0. No tracks are generated then, and the cases fail for want of
  // rows.
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;

  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = folder.filePath(QStringLiteral("collection.sqlite"));
  CreateNewDatabase(info.FileName);
  int result = Run("SQLite", info, count);
  // Without a scratch server this half is skipped and the exit code rests on SQLite alone. With
  // one, a failure of either engine is kept.
  if (const auto server = FreshScratchServerDatabase(QStringLiteral("lumora_bench_search")))
    result |= Run("MariaDB", *server, count);
  TLumoraApplicationEventManager::Free();
  TLumoraBrowserEventManager::Free();
  FreeL2Global();
  return result;
}
