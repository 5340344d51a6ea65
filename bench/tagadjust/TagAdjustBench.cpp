// Times, over the same generated MP3 files (17 seconds, ID3v2.4 with a 30 KB cover, and an ID3v1
// tag), three writes of every file: the facade's two-stage save of one changed title, a switch
// of artist and title as tag adjusting runs it, and the removal of the ID3v1 tag. Each pass works
// on fresh copies, with a warm page cache; prints files per second and the ratio to the save.
//
//   bench_tagadjust [FOLDER] [COUNT]
//     FOLDER defaults to $TMPDIR/lumora-bench-tagadjust; COUNT to 2000. Needs sox and lame.
// Measure with a Release build; the library rows are left out (no database), as in bench_facade.

#include "bench/BenchMp3Corpus.h"
#include "core/app/L2GlobalUnit.h"
#include "tagtools/adjust/TagActionModelUnit.h"
#include "tagtools/TagDeleteManagerUnit.h"

#include <QApplication>

#include <cstdio>

namespace TagAdjustBench_cpp {

using namespace benchcorpus;

} // namespace TagAdjustBench_cpp

int main(int argc, char **argv)
{
  using namespace TagAdjustBench_cpp;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_tagadjust")});
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-tagadjust"));
  const QStringList corpus = MakeCorpus(folder, args.value(2, QStringLiteral("2000")).toInt());
  const QString work = folder + QStringLiteral("/work");

  const double save = FilesPerSecond(FreshCopies(corpus, work), SaveEachFile);
  TL2ActionManager actions;
  actions.AddAction({tatSwitch, 1, 2, 0, {}, {}, 0, 0});
  const double switched = FilesPerSecond(FreshCopies(corpus, work), [&actions](const QStringList &Files) {
    actions.Execute(Files.join(QStringLiteral("\r\n")), nullptr);
  });
  TTagDeleteChoices id3v1;
  id3v1.ID3v1 = true;
  const double deleted = FilesPerSecond(FreshCopies(corpus, work), [&id3v1](const QStringList &Files) {
    TTagDeleteManager::DeleteTagsFromList(Files, id3v1, true, false, nullptr);
  });
  std::printf("two-stage save      %7.0f files/s\n", save);
  std::printf("switch action       %7.0f files/s  ratio to the save %.2f\n", switched, save / switched);
  std::printf("delete ID3v1 tags   %7.0f files/s  ratio to the save %.2f\n", deleted, save / deleted);
  QDir(work).removeRecursively();
  return 0;
}
