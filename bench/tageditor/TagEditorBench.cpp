// The tag editor's three costs a user waits for:
//  - building the edit page from the built-in layout template (the dialog made over one file);
//  - "&All >>" over COUNT generated MP3 files with the album locked: every file's pending tag files
//    written into the private temporary folder (no audio file is rewritten here);
//  - Finish after COUNT processed files: their collection rows updated from the pending tags in
//    one transaction on a new SQLite collection.
// Each figure is the best of REPEATS passes.
//
//   bench_tageditor [FOLDER] [COUNT] [REPEATS]
//     FOLDER defaults to $TMPDIR/lumora-bench-tageditor; COUNT to 200; REPEATS to 5. Needs sox and lame.
// Measure with a Release build.

#include "bench/BenchCollection.h"
#include "bench/BenchMp3Corpus.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "tageditor/wizard/FieldContainersUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace TagEditorBench_cpp {

using namespace benchcorpus;

namespace {

TToolFileList fileListOf(const QStringList &Files, const QList<int> &Ids = {})
{
  TToolFileList list;
  for (int i = 0; i < Files.size(); ++i) {
    list.AddFile(Files.at(i), Ids.value(i, -1), true);
    list.GetItem(i).Exists = true;
  }
  return list;
}

void removePendingOf(TToolFileList &List)
{
  for (int i = 0; i < List.GetCount(); ++i)
    for (const QString &name : {List.GetID3v2BackupFile(i), List.GetID3v1BackupFile(i), List.GetLyrics3BackupFile(i)})
      QFile::remove(name);
}

bool lockAlbum(TTagEditorWizardDialog &Dialog)
{
  TAbstractContainer *field = Dialog.FindField(QStringLiteral("TALB"));
  auto *album = field ? qobject_cast<TVXACombo *>(field->Control) : nullptr;
  if (!album)
    return false;
  album->SetEditText(QStringLiteral("Everywhere"));
  album->SetLocked(true);
  return true;
}

} // namespace

} // namespace TagEditorBench_cpp

int main(int argc, char **argv)
{
  using namespace TagEditorBench_cpp;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_tageditor")});
  // The confirmations of "&All >>" and the notice of locked fields are answered as ticked away.
  for (const char *ident : {"Tag Editor All Locked Control", "Tag Editor Locked Fields", "Tag Editor AutoIncTrack",
                            "Tag Editor AutoSetTotalTracks"})
    DSAIdentsSetState(QString(), QString::fromLatin1(ident), false);
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-tageditor"));
  const int count = args.value(2, QStringLiteral("200")).toInt();
  const int repeats = std::max(1, args.value(3, QStringLiteral("5")).toInt());
  const QStringList files = MakeCorpus(folder, count);

  double pageMs = std::numeric_limits<double>::max();
  for (int r = 0; r < repeats; ++r) {
    TToolFileList one = fileListOf(files.mid(0, 1));
    QElapsedTimer clock;
    clock.start();
    TTagEditorWizardDialog dialog(one, nullptr, nullptr);
    pageMs = std::min(pageMs, clock.nsecsElapsed() / 1e6);
  }

  double allMs = std::numeric_limits<double>::max();
  int allProcessed = 0;
  for (int r = 0; r < repeats; ++r) {
    TToolFileList list = fileListOf(files);
    {
      TTagEditorWizardDialog dialog(list, nullptr, nullptr);
      if (!lockAlbum(dialog)) {
        std::printf("the layout has no album field\n");
        return 1;
      }
      QElapsedTimer clock;
      clock.start();
      dialog.AllPages();
      allMs = std::min(allMs, clock.nsecsElapsed() / 1e6);
    }
    allProcessed = 0;
    for (int i = 0; i < list.GetCount(); ++i)
      allProcessed += list.GetProcessed(i) ? 1 : 0;
    removePendingOf(list);
  }

  QTemporaryDir temp;
  benchcollection::TBenchCollection scratch(temp.path());
  TAdoConnection main(scratch.Info);
  TManagementHooks hooks;
  hooks.TempFolder = temp.path() + QLatin1Char('/');
  TManagementDataModule management(main, scratch.Session, hooks);
  TAlbumDetailUpdateDataModule albums(management);
  QList<int> ids;
  {
    const QVariant volume = main.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes"));
    TAdoTransaction rows(main);
    for (const QString &file : files) {
      const QFileInfo where(file);
      main.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, ?, ?)"),
                   {volume, where.absolutePath(), where.fileName()});
      ids << main.ExecuteScalar(QStringLiteral("SELECT MAX(detail_id) FROM tblDetail")).toInt();
    }
    rows.Commit();
  }
  double applyMs = std::numeric_limits<double>::max();
  for (int r = 0; r < repeats; ++r) {
    TToolFileList list = fileListOf(files, ids);
    {
      TTagEditorWizardDialog dialog(list, &management, &albums);
      lockAlbum(dialog);
      while (dialog.PageIndex() < list.GetCount() - 1) {
        const int before = dialog.PageIndex();
        dialog.NextPage();
        if (dialog.PageIndex() == before)
          break;
      }
      QElapsedTimer clock;
      clock.start();
      const bool done = dialog.Finish();
      const double ms = clock.nsecsElapsed() / 1e6;
      if (!done) {
        std::printf("Finish failed\n");
        return 1;
      }
      applyMs = std::min(applyMs, ms);
    }
    removePendingOf(list);
  }
  const QString updated =
      main.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE album = 'Everywhere'")).toString();

  std::printf("edit page from the built-in template  %8.1f ms           (aim < 150 ms)\n", pageMs);
  std::printf("&All >> over %d files, album locked  %8.1f ms  %5.1f ms/file (aim < 30 ms/file; %d processed)\n", count,
              allMs, allMs / std::max(1, count), allProcessed);
  std::printf("Finish: rows of %d processed files     %8.1f ms           (aim < 2000 ms; %s rows updated)\n", count,
              applyMs, qPrintable(updated));
  std::printf("best of %d passes\n", repeats);
  return 0;
}
