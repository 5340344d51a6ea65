// Times the track list with many rows. Prints one line per measurement with its aim.
//
//   bench_tracklist [TRACKS]   TRACKS generated tracks (200,000 unless given), 15 per album sharing
//                              artist, album, genre and folder, appended in batches of 500.

#include "bench/BenchHome.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace TrackListBench_cpp {

namespace {

// Flushes after each line, so a figure appears at once even when the output goes to a pipe and a
// longer measurement follows.
void Report(const char *What, double Value, const char *Unit, const char *Aim)
{
  std::printf("%-44s %12.2f %-6s (aim: %s)\n", What, Value, Unit, Aim);
  std::fflush(stdout);
}

// The second field of statm is the resident size in pages, so 25000 pages of 4096 bytes give
// 102400000. Returns 0 if the file can't be opened or has too few fields.
qint64 ResidentBytes()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Gives one capital and then lowercase letters up to Length. The first letter is added
// unconditionally, so the result is not empty even for a Length of 0.
QString Word(QRandomGenerator &Random, int Length)
{
  QString word;
  word += QChar(u'A' + Random.bounded(26));
  for (int i = 1; i < Length; ++i)
    word += QChar(u'a' + Random.bounded(26));
  return word;
}

std::vector<TInfoStruct> Generate(int Count)
{
  // The fixed seed makes runs of one build sort and show the same rows. Another random draw
  // anywhere in the loop shifts all values after it, and figures taken before and after are then
  // no longer from the same data.
  QRandomGenerator random(2007);
  static const QStringList genres = {"Rock", "Pop", "Jazz", "Classical", "Electronic", "Folk", "Ambient", "Blues"};
  std::vector<TInfoStruct> records;
  records.reserve(size_t(Count));
  const QString library = QStringLiteral("Music"), volume = QStringLiteral("Disk 1"),
                format = QStringLiteral("MPEG Layer 3");
  QString artist, album, genre, path;
  for (int i = 0; i < Count; ++i) {
    // Runs from 1 to 15 and starts over: i = 14 gives 15, i = 15 gives 1. Row 0 has track 1, so
    // the shared texts are filled before their first use. A Count that is no multiple of 15 leaves
    // the last album short.
    const int track = i % 15 + 1;
    if (track == 1) {
      artist = Word(random, 6 + random.bounded(8)) + QLatin1Char(' ') + Word(random, 5 + random.bounded(6));
      album = Word(random, 5 + random.bounded(10)) + QLatin1Char(' ') + Word(random, 4 + random.bounded(8));
      genre = genres.at(random.bounded(genres.size()));
      path = QStringLiteral("/home/user/Music/%1/%2").arg(artist, album);
    }
    TInfoStruct info;
    const QString title = Word(random, 4 + random.bounded(10)) + QLatin1Char(' ') + Word(random, 3 + random.bounded(9));
    info.SetText(itLibraryName, library);
    info.SetText(itVolumeName, volume);
    info.SetText(itFormatName, format);
    info.SetText(itArtist, artist);
    info.SetText(itAlbum, album);
    info.SetText(itGenre, genre);
    info.SetText(itPath, path);
    info.SetText(itTitle, title);
    info.SetText(itFileName, QStringLiteral("%1 %2.mp3").arg(track, 2, 10, QLatin1Char('0')).arg(title));
    // Between 120 and 419. Set before the length text, which is formatted from it, so that number
    // and text agree.
    info.Length = 120 + random.bounded(300);
    info.SetText(itLengthText, TVXAClassHelper::FormatDuration(false, info.Length));
    info.TrackNumber = track;
    info.TrackCount = 15;
    info.DiscNumber = 1;
    info.DiscCount = 1;
    info.Bitrate = 192;
    info.Frequency = 44100;
    info.FileSize = 3000000 + random.bounded(9000000);
    info.Rating = quint8(random.bounded(256));
    info.TagFlags = 3;
    info.AudioFormat = 1;
    info.Available = 1;
    info.DetailID = i + 1;
    info.RelYear = 1960 + random.bounded(60);
    records.push_back(std::move(info));
  }
  return records;
}

} // namespace

} // namespace TrackListBench_cpp

int main(int argc, char **argv)
{
  using namespace TrackListBench_cpp;
  QTemporaryDir folder;
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
  const QString columns = folder.filePath(QStringLiteral("MusicLibrary.xml"));
  {
    // The block closes the file, and so flushes it, before the container reads the columns from
    // it.
    QFile file(columns);
    file.open(QIODevice::WriteOnly);
    file.write(BuiltinTemplateText(QStringLiteral("DBE/MusicLibraryColumns")));
  }
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *tree = new QTreeView(&window);
  layout->addWidget(tree);
  // Declared after the window that owns the tree, so the container is destroyed while the tree
  // still exists.
  TVXAContainer container(tree, 2);
  container.CreateWithParamsFile(false, true, columns);
  window.resize(1200, 800);
  window.show();
  // The empty list is shown and painted here, so the timed paint below doesn't include opening the
  // window.
  QApplication::processEvents();

  // Taken before Generate, because the records made there are moved into the model. A later
  // baseline would miss memory that the rows go on using.
  const qint64 before = ResidentBytes();
  std::vector<TInfoStruct> records = Generate(count);
  QElapsedTimer timer;
  timer.start();
  // The last batch takes what is left: 1200 rows go in as 500, 500 and 200. The time includes
  // moving the records into each batch.
  for (size_t first = 0; first < records.size(); first += 500) {
    std::vector<TInfoStruct> batch;
    const size_t end = std::min(records.size(), first + 500);
    batch.reserve(end - first);
    for (size_t i = first; i < end; ++i)
      batch.push_back(std::move(records[i]));
    container.Model()->AppendRecords(std::move(batch));
  }
  const double fill = double(timer.nsecsElapsed()) / 1e6;
  // Swapping with an empty vector gives its storage back, which clear() would not do. Otherwise
  // the moved-from records would count towards the memory per row.
  std::vector<TInfoStruct>().swap(records);
  timer.restart();
  // repaint() paints before it returns; update() would only queue the paint and leave it out of
  // the time.
  tree->viewport()->repaint();
  const double paint = double(timer.nsecsElapsed()) / 1e6;
  const qint64 after = ResidentBytes();
  std::printf("%d rows\n", container.GetTotalCount());
  Report("append in batches of 500", fill, "ms", "-");
  Report("first screen after the last batch", paint, "ms", "< 200 ms");
  Report("process memory per row", double(after - before) / count, "bytes", "< 800 bytes");

  // Looked up by name, since the position depends on the column file.
  const int artist = container.IndexOfColumn(QStringLiteral("cn_artist"));
  timer.restart();
  container.TreeHeaderClick(artist);
  Report("header click sort on cn_artist (locale)", double(timer.nsecsElapsed()) / 1e6, "ms", "< 500 ms");

  // The three levels are set before the clock restarts, so only RestoreSortOrder is timed.
  container.SetSortLevel(0, QStringLiteral("cn_artist"), true);
  container.SetSortLevel(1, QStringLiteral("cn_album"), false);
  container.SetSortLevel(2, QStringLiteral("cn_track"), true);
  timer.restart();
  container.RestoreSortOrder(true);
  Report("three-level RestoreSortOrder", double(timer.nsecsElapsed()) / 1e6, "ms", "-");

  timer.restart();
  // Both the summary and GetSelectedDetailIDs below work on this selection, so it has to come
  // before them.
  container.SelectAllVisible();
  TSelectionStruct summary;
  container.GetSelectionSummary(summary);
  Report("select all + GetSelectionSummary", double(timer.nsecsElapsed()) / 1e6, "ms", "< 100 ms");

  timer.restart();
  TIntegerList ids;
  container.GetSelectedDetailIDs(ids);
  Report("GetSelectedDetailIDs", double(timer.nsecsElapsed()) / 1e6, "ms", "-");
  // Printing the results lets a reader check the selected count against the row count printed
  // earlier.
  std::printf("selected %d, total %s\n", summary.SelectedCount, qPrintable(summary.TotalLength));
  return 0;
}
