// The grid tag editor's costs a user of "Tag Editor (Spreadsheet Mode)" waits for:
//  - loading COUNT generated MP3 files into rows, beside the facade reading the same files alone;
//  - the first screen painted with COUNT rows;
//  - the memory a row takes;
//  - the spreadsheet apply of APPLY files (pending tags plus their rows in one transaction on a
//    new SQLite collection);
//  - a snapshot and an undo at COUNT rows.
// Each time is the best of REPEATS passes; the facade's, the reads' and the load's passes take turns.
//
// A second reference reads every value a grid row can show through the facade's getters, to tell
// the cost of those reads from the grid's own.
//
//   bench_gridtageditor [FOLDER] [COUNT] [APPLY] [REPEATS]
//     FOLDER defaults to $TMPDIR/lumora-bench-grid; COUNT to 5000; APPLY to 1000; REPEATS to 5.
//     Needs sox and lame. Measure with a Release build.

#include "bench/BenchCollection.h"
#include "bench/BenchMp3Corpus.h"
#include "bench/BenchTiming.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace GridTagEditorBench_cpp {

using namespace benchcorpus;
using namespace benchtiming;

namespace {

TToolFileList fileListOf(const QStringList &Files, const QList<int> &Ids = {})
{
  TToolFileList list;
  for (int i = 0; i < Files.size(); ++i)
    list.AddFile(Files.at(i), Ids.value(i, -1), false);
  return list;
}

// The bytes the heap has handed out.
qint64 heapInUse() { return qint64(mallinfo2().uordblks); }

} // namespace

} // namespace GridTagEditorBench_cpp

int main(int argc, char **argv)
{
  using namespace GridTagEditorBench_cpp;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_gridtageditor")});
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-grid"));
  const int count = args.value(2, QStringLiteral("5000")).toInt();
  const int applyCount = std::min(count, args.value(3, QStringLiteral("1000")).toInt());
  const int repeats = std::max(1, args.value(4, QStringLiteral("5")).toInt());
  const QStringList files = MakeCorpus(folder, count);
  QTemporaryDir temp;
  const QString templateFile = temp.path() + QStringLiteral("/sheet.xml");

  const auto facadePass = [&] {
    for (const QString &file : files) {
      TVXAAudioFile audio;
      audio.LoadFromFile(file);
    }
  };

  const auto valuesPass = [&] {
    using TGetter = QString (TVXAAudioFile::*)() const;
    static const TGetter texts[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...)                   \
  &TVXAAudioFile::Get##Property,
#include "core/TrackFieldTable.def"
        &TVXAAudioFile::GetArtist,         &TVXAAudioFile::GetComment,        &TVXAAudioFile::GetArtistSortOrder,
        &TVXAAudioFile::GetAlbumSortOrder, &TVXAAudioFile::GetTitleSortOrder, &TVXAAudioFile::GetMultipleArtists,
    };
    qint64 sink = 0;
    for (const QString &file : files) {
      TVXAAudioFile audio;
      audio.LoadFromFile(file);
      for (const auto get : texts)
        sink += (audio.*get)().size();
      sink += audio.GetObscure() + audio.GetRecordingYear().Year + audio.GetReleaseYear().Year +
              audio.GetOriginalReleaseYear().Year + audio.GetTrackNumber() + audio.GetTrackCount() +
              audio.GetDiscNumber() + audio.GetDiscCount() + audio.GetBPM().size() + audio.GetRating() +
              audio.GetReleaseType() + audio.GetQuality() + audio.GetStreamInfo().SongLength;
    }
    if (sink == 42)
      std::printf(" ");
  };

  // The facade, the reads and the grid take turns, so that a change in the machine's load between
  // them weighs on all three alike; each keeps its best pass.
  const auto keepBest = [](double &Kept, double Ms) { Kept = Kept < 0 ? Ms : std::min(Kept, Ms); };
  TToolFileList list = fileListOf(files);
  double facadeMs = -1, valuesMs = -1, loadMs = -1, paintMs = -1, snapshotMs = -1, undoMs = -1;
  qint64 perRowBytes = 0;
  for (int r = 0; r < repeats; ++r) {
    keepBest(facadeMs, TimeMs(facadePass));
    keepBest(valuesMs, TimeMs(valuesPass));
    const qint64 before = heapInUse();
    TDataEnterFrame frame;
    frame.LoadColumnTemplate(templateFile, gtkSpreadsheet);
    frame.SetUsageMode(demFiles);
    keepBest(loadMs, TimeMs([&] { frame.Files().LoadFilesIntoRows(list); }));
    perRowBytes = std::max<qint64>(0, (heapInUse() - before) / std::max(1, count));
    frame.resize(1000, 700);
    keepBest(paintMs, TimeMs([&] {
               frame.show();
               frame.grab();
             }));
    keepBest(snapshotMs, TimeMs([&] { frame.TakeSnapshot(); }));
    frame.SetCellText(QStringLiteral("cn_genre"), QStringLiteral("Changed"), false, 0);
    keepBest(undoMs, TimeMs([&] { frame.Undo(); }));
  }

  benchcollection::TBenchCollection scratch(temp.path());
  TAdoConnection main(scratch.Info);
  TManagementHooks hooks;
  hooks.TempFolder = temp.path() + QLatin1Char('/');
  TManagementDataModule management(main, scratch.Session, hooks);
  QList<int> ids;
  {
    const QVariant volume = main.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes"));
    TAdoTransaction rows(main);
    for (const QString &file : files.mid(0, applyCount)) {
      const QFileInfo where(file);
      main.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, ?, ?)"),
                   {volume, where.absolutePath(), where.fileName()});
      ids << main.ExecuteScalar(QStringLiteral("SELECT MAX(detail_id) FROM tblDetail")).toInt();
    }
    rows.Commit();
  }
  double applyMs = -1;
  for (int r = 0; r < repeats; ++r) {
    TToolFileList applied = fileListOf(files.mid(0, applyCount), ids);
    TDataEnterFrame frame;
    frame.LoadColumnTemplate(templateFile, gtkSpreadsheet);
    frame.SetUsageMode(demFiles);
    frame.Files().SetCollection(&management, nullptr);
    frame.Files().LoadFilesIntoRows(applied);
    for (int row = 0; row < frame.RowCount(); ++row)
      frame.SetCellText(QStringLiteral("cn_genre"), QStringLiteral("Pass %1").arg(r), false, row);
    keepBest(applyMs, TimeMs([&] { frame.Files().ApplyToFiles(); }));
    for (int i = 0; i < applied.GetCount(); ++i)
      for (const QString &name :
           {applied.GetID3v2BackupFile(i), applied.GetID3v1BackupFile(i), applied.GetLyrics3BackupFile(i)})
        QFile::remove(name);
  }
  const QString updated = main.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE genre = ?"),
                                             {QStringLiteral("Pass %1").arg(repeats - 1)})
                              .toString();

  const double facadeRate = count / (facadeMs / 1000.0), loadRate = count / (loadMs / 1000.0);
  Report(qPrintable(QStringLiteral("facade alone: %1 files").arg(count)), facadeRate, "f/s", "reference");
  const double valuesRate = count / (valuesMs / 1000.0);
  Report(qPrintable(QStringLiteral("facade reading every value: %1 files").arg(count)), valuesRate, "f/s", "reference");
  Report(qPrintable(QStringLiteral("LoadFilesIntoRows: %1 files (%2% of the facade, %3% of the reads)")
                        .arg(count)
                        .arg(100.0 * loadRate / facadeRate, 0, 'f', 1)
                        .arg(100.0 * loadRate / valuesRate, 0, 'f', 1)),
         loadRate, "f/s", ">= 80% of the facade");
  Report(qPrintable(QStringLiteral("first screen painted at %1 rows").arg(count)), paintMs, "ms", "< 150 ms");
  Report("memory per row", perRowBytes / 1024.0, "KB", "<= 4 KB");
  Report(qPrintable(QStringLiteral("spreadsheet apply: %1 files (%2 rows updated)").arg(applyCount).arg(updated)),
         applyCount / (applyMs / 1000.0), "f/s", ">= 150 files/s");
  Report(qPrintable(QStringLiteral("snapshot at %1 rows").arg(count)), snapshotMs, "ms", "< 50 ms");
  Report(qPrintable(QStringLiteral("undo at %1 rows").arg(count)), undoMs, "ms", "< 50 ms");
  std::printf("best of %d passes\n", repeats);
  return 0;
}
