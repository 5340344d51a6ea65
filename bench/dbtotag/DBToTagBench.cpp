// Database-to-tag over 200,000 tracks: 5,000 folders of 36 tracks below the volume root and one
// folder of 20,000 tracks in 100 sub-folders. Prints the best of five rounds beside its aim. Then
// prepares the tag files of 2,000 generated MP3 files (17 seconds, a 30 KB cover) from their rows,
// beside the facade reading and saving the same files (best of three each).
//
//   bench_dbtotag [CORPUS_FOLDER]
//     CORPUS_FOLDER defaults to $TMPDIR/lumora-bench-writeback (the write-back benchmark's corpus,
//     made there when missing; needs sox and lame).

#include "bench/BenchCollection.h"
#include "bench/BenchMp3Corpus.h"
#include "bench/BenchTiming.h"

#include "core/files/ToolFileListUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "tagtools/DBToTagFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace DBToTagBench_cpp {

namespace {

// Searches the direct children alone, by the exact text of the first column, and returns null when
// none matches. The parent must have been expanded first for its folders to be there.
QTreeWidgetItem *child(QTreeWidgetItem *Node, const QString &Name)
{
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0) == Name)
      return Node->child(i);
  return nullptr;
}

// Compares the full path the form reports for a node, not the text shown. It is needed once the
// volume has two root paths and the position of a root no longer tells which it is.
QTreeWidgetItem *rootOf(QTreeWidget *Tree, const TDBToTagForm &Form, const QString &Path)
{
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    if (Form.NodePath(Tree->topLevelItem(i)) == Path)
      return Tree->topLevelItem(i);
  return nullptr;
}

} // namespace

} // namespace DBToTagBench_cpp

int main(int argc, char *argv[])
{
  using namespace DBToTagBench_cpp;
  // Qt picks its platform plugin while QApplication is constructed, so the variable has to be set
  // before that; no display is needed then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Declared before the collection, so that it is destroyed after it and the folder outlasts the
  // database inside.
  QTemporaryDir dir;
  benchcollection::TBenchCollection collection(dir.path());
  TAdoConnection c(collection.Info);
  TAdoDataSet volumes(c);
  volumes.Open(QStringLiteral("SELECT Volume_ID FROM tblVolumes"));
  // Uses a volume the new collection already has, and falls back to 1 when there is none.
  const int volume = volumes.Eof() ? 1 : volumes.Field(0).toInt();
  volumes.Close();
  c.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
            {volume, QStringLiteral("/bench")});
  constexpr int kSmall = 5000 * 36, kBig = 20000;
  const QString kHead = QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, file_timestamp)");
  // Rows are numbered from 0 here. Rows 0 to 35 go to folder0000, row 36 starts folder0001 and row
  // 179,999 ends folder4999.
  benchcollection::InsertRows(c, kHead, kSmall, [&](int i) {
    return QStringLiteral("%1, %2, '/bench/folder%3', 'track%4.mp3', 0")
        .arg(i + 1)
        .arg(volume)
        .arg(i / 36, 4, 10, QLatin1Char('0'))
        .arg(i);
  });
  // The IDs continue after the first block, from 180,001 to 200,000. Dividing by 200 gives part0
  // to part99 with 200 tracks each.
  benchcollection::InsertRows(c, kHead, kBig, [&](int i) {
    return QStringLiteral("%1, %2, '/bench/zbig/part%3', 'track%4.mp3', 0")
        .arg(kSmall + i + 1)
        .arg(volume)
        .arg(i / 200)
        .arg(i);
  });
  // Gathers the statistics SQLite's query planner uses, so it has to come after the bulk of the
  // rows.
  c.Execute(QStringLiteral("ANALYZE"));
  TManagementHooks hooks;
  hooks.TempFolder = dir.path() + QLatin1Char('/');
  TManagementDataModule management(c, collection.Session, hooks);

  // A new form for each round means that each one expands an untouched tree; building the form is
  // part of the time.
  const double expand = benchtiming::Best(5, [&] {
    TDBToTagForm form(management, c);
    form.ExpandNode(form.VST()->topLevelItem(0));
    // The 5,000 numbered folders and zbig. A wrong count ends the program, so no figure is printed
    // for a tree that was not fully read.
    if (form.VST()->topLevelItem(0)->childCount() != 5001)
      std::abort();
  });
  benchtiming::Report("expand a volume root with 5,001 sub-folders", expand, "ms", "< 200 ms");

  TDBToTagForm form(management, c);
  QTreeWidgetItem *root = form.VST()->topLevelItem(0);
  // The root must be expanded before child() can find zbig, whose result is used without a null
  // check.
  form.ExpandNode(root);
  child(root, QStringLiteral("zbig"))->setCheckState(0, Qt::Checked);
  form.CheckTimestampCheckBox()->setChecked(false);
  TToolFileList files;
  // One form and one list serve all five rounds, so the count also stops the run if Apply were to
  // add to the list instead of refilling it.
  const double collect = benchtiming::Best(5, [&] {
    form.Apply(files);
    if (files.GetCount() != kBig)
      std::abort();
  });
  benchtiming::Report("collect the 20,000 tracks below a folder (files missing)", collect, "ms", "< 300 ms");

  // The tag files of 2,000 real files, each with the values of its own row.
  const QString corpusFolder = app.arguments().value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-writeback"));
  const QStringList corpus = benchcorpus::MakeCorpus(corpusFolder, 2000);
  const QString prepared = dir.path() + QStringLiteral("/prepared");
  const QStringList copies = benchcorpus::FreshCopies(corpus, prepared);
  // The same volume gets a second root path. Forms built from here on read it, which is why the
  // ones below look up their root by path.
  c.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {volume, prepared});
  benchcollection::InsertRows(
      c,
      QStringLiteral(
          "INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, file_timestamp, artist, title, album, genre, "
          "recyear, current_track, comment)"),
      int(copies.size()), [&](int i) {
        // The two-argument call fills %3 and %4, and %4 serves both as the file name and in the
        // title. Row 305 gets Stored Artist 5, Stored Album 5 and track 6.
        return QStringLiteral(
                   "%1, %2, '%3', '%4', 0, 'Stored Artist %5', 'Stored Title %4', 'Stored Album %5', 'Jazz', 1999, %6, "
                   "'From the database'")
            .arg(kSmall + kBig + i + 1)
            .arg(volume)
            .arg(prepared, QFileInfo(copies[i]).fileName())
            .arg(i % 300)
            .arg(i % 20 + 1);
      });
  // Each mode gets its own form and list, so no tick or result of the first carries over into the
  // second.
  for (const bool merge : {false, true}) {
    TDBToTagForm prepare(management, c);
    QTreeWidgetItem *folder = rootOf(prepare.VST(), prepare, prepared);
    if (!folder)
      std::abort();
    folder->setCheckState(0, Qt::Checked);
    prepare.CheckTimestampCheckBox()->setChecked(false);
    prepare.MergeContentsCheckBox()->setChecked(merge);
    TToolFileList tagFiles;
    const double ms = benchtiming::Best(3, [&] {
      prepare.Apply(tagFiles);
      // Besides the count, the first prepared file must exist on disk: a list of names alone would
      // not show that any tag was written.
      if (tagFiles.GetCount() != copies.size() || !QFileInfo::exists(tagFiles.GetID3v2BackupFile(0)))
        std::abort();
    });
    {
      TVXAAudioFile tagFile;
      tagFile.LoadFromFile(tagFiles.GetID3v2BackupFile(0));
      // Merging keeps the file's own title and fills its empty comment.
      if (tagFile.GetTitle().startsWith(QLatin1String("Stored Title")) == merge ||
          tagFile.GetComment() != QLatin1String("From the database"))
        std::abort();
    }
    // A negative value marks that no round has been timed yet.
    double facadeMs = -1;
    // Saving changes the files, so each round needs fresh copies, made outside the timed call.
    // That is why the best is kept by hand here.
    for (int round = 0; round < 3; ++round) {
      const QStringList files = benchcorpus::FreshCopies(corpus, dir.path() + QStringLiteral("/facade"));
      const double roundMs = benchtiming::TimeMs([&] { benchcorpus::SaveEachFile(files); });
      facadeMs = facadeMs < 0 ? roundMs : std::min(facadeMs, roundMs);
    }
    std::printf("prepare the tag files of 2,000 files%s: %.0f files/s, facade read and save %.0f files/s\n",
                merge ? " (merge)" : "", 2000 * 1000.0 / ms, 2000 * 1000.0 / facadeMs);
    // A ratio below 1 means that preparing took less time than the facade; 1.3 allows it 30
    // percent more.
    benchtiming::Report(merge ? "preparing (merge) / facade read and save, time ratio"
                              : "preparing / facade read and save, time ratio",
                        ms / facadeMs, "x", "<= 1.3");
  }
  return 0;
}
