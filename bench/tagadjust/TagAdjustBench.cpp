// Times, over the same generated MP3 files (17 seconds, ID3v2.4 with a 30 KB cover, and an ID3v1
// tag), three writes of every file: the facade's two-stage save of one changed title, a switch
// of artist and title as tag adjusting runs it, and the removal of the ID3v1 tag. Each pass works
// on fresh copies, with a warm page cache; prints files per second and the ratio to the save.
//
//   bench_tagadjust [FOLDER] [COUNT]
//     FOLDER defaults to $TMPDIR/lumora-bench-tagadjust; COUNT to 2000. Needs sox and lame.
// Measure with a Release build; the library rows are left out (no database), as in bench_facade.

#include "audiofile/VXAAudioFileUnit.h"
#include "core/L2GlobalUnit.h"
#include "tagtools/TagActionModelUnit.h"
#include "tagtools/TagDeleteManagerUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {

bool Run(const QString &Program, const QStringList &Arguments)
{
  QProcess p;
  p.start(Program, Arguments);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray Cover()
{
  QByteArray data(30 * 1024, '\0');
  QRandomGenerator gen(7);
  for (char &c : data)
    c = char(gen.bounded(256));
  return QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000") + data + QByteArray::fromHex("ffd9");
}

QStringList MakeCorpus(const QString &Folder, int Count)
{
  QDir().mkpath(Folder + QStringLiteral("/corpus"));
  const QString wav = Folder + QStringLiteral("/base.wav");
  const QString seed = Folder + QStringLiteral("/seed.mp3");
  if (!QFile::exists(seed) &&
      !(Run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                    QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("17"), QStringLiteral("sine"),
                                    QStringLiteral("440")}) &&
        Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, seed})))
    qFatal("sox or lame failed");
  const QByteArray cover = Cover();
  QStringList files;
  for (int i = 0; i < Count; ++i) {
    const QString name = Folder + QStringLiteral("/corpus/%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
    files << name;
    if (QFile::exists(name))
      continue;
    QFile::copy(seed, name);
    TVXAAudioFile file;
    file.LoadFromFile(name);
    file.SetArtist(QStringLiteral("Artist %1").arg(i % 300));
    file.SetTitle(QStringLiteral("Title %1").arg(i));
    file.SetAlbum(QStringLiteral("Album %1").arg(i % 200));
    file.SetID3v2Picture(3, QString(), QStringLiteral("image/jpeg"), cover);
    file.SaveToFile();
    TVXAAudioFile saved;
    saved.LoadFromFile(name);
    const QString id3v1 = Folder + QStringLiteral("/v1.tmp");
    saved.SaveID3v1TagToFile(id3v1, false, false);
    saved.WriteTagFilesIntoFile(name, QString(), id3v1, QString());
  }
  return files;
}

QStringList FreshCopies(const QStringList &Files, const QString &Folder)
{
  QDir(Folder).removeRecursively();
  QDir().mkpath(Folder);
  QStringList copies;
  for (const QString &file : Files) {
    copies << Folder + QLatin1Char('/') + QFileInfo(file).fileName();
    QFile::copy(file, copies.last());
    QFile copy(copies.last());
    if (copy.open(QIODevice::ReadOnly))
      copy.readAll();
  }
  return copies;
}

double FilesPerSecond(const QStringList &Files, const std::function<void(const QStringList &)> &Work)
{
  QElapsedTimer timer;
  timer.start();
  Work(Files);
  return Files.size() * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_tagadjust")});
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-tagadjust"));
  const QStringList corpus = MakeCorpus(folder, args.value(2, QStringLiteral("2000")).toInt());
  const QString work = folder + QStringLiteral("/work");

  const double save = FilesPerSecond(FreshCopies(corpus, work), [](const QStringList &Files) {
    for (const QString &name : Files) {
      TVXAAudioFile file;
      file.LoadFromFile(name);
      file.SetTitle(file.GetArtist());
      file.SaveToFile();
    }
  });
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
