// Converts MP3 files (4 minutes of stereo noise and tones, 192 kbit/s, made once by sox and lame)
// to Ogg Vorbis quality 3 with the encode job, as "Convert To Format" runs it, and beside it
// ffmpeg decoding each file into a pipe to oggenc with the same quality, one file after the
// other as the job does. Prints seconds of audio per second for both and their ratio, the best
// of ROUNDS rounds each.
//
//   bench_transcode [FOLDER] [COUNT] [ROUNDS]
//     FOLDER defaults to $TMPDIR/lumora-bench-transcode; COUNT to 20; ROUNDS to 2.
// Needs sox, lame, ffmpeg and oggenc. Measure with a Release build.

#include "bench/BenchTiming.h"
#include "core/app/L2GlobalUnit.h"
#include "database/tagjobs/EncodeThreadUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace TranscodeBench_cpp {

namespace {

constexpr int kSeconds = 240;

bool run(const QString &Program, const QStringList &Arguments)
{
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(Program, Arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList makeCorpus(const QString &Folder, int Count)
{
  QDir().mkpath(Folder);
  QStringList files;
  for (int i = 0; i < Count; ++i) {
    const QString mp3 = QStringLiteral("%1/track%2.mp3").arg(Folder).arg(i + 1, 2, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(mp3)) {
      const QString wav = Folder + QStringLiteral("/source.wav");
      // Noise under a tone whose pitch differs per file, so that no two files are the same.
      if (!run(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), wav, QStringLiteral("synth"),
                QString::number(kSeconds), QStringLiteral("pinknoise"), QStringLiteral("sine"),
                QString::number(220 + 20 * i), QStringLiteral("vol"), QStringLiteral("0.4")}) ||
          !run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("192"), wav,
                                        mp3 + QStringLiteral(".part")}) ||
          !QFile::rename(mp3 + QStringLiteral(".part"), mp3)) {
        std::printf("cannot make %s (sox and lame are needed)\n", qPrintable(mp3));
        return {};
      }
      QFile::remove(wav);
    }
    files << mp3;
  }
  return files;
}

void clearFolder(const QString &Folder)
{
  QDir(Folder).removeRecursively();
  QDir().mkpath(Folder);
}

// ffmpeg decodes into a pipe that oggenc encodes from.
bool peerConvert(const QString &Source, const QString &Target)
{
  QProcess decoder, encoder;
  decoder.setStandardOutputProcess(&encoder);
  decoder.setStandardErrorFile(QProcess::nullDevice());
  encoder.setStandardOutputFile(QProcess::nullDevice());
  encoder.setStandardErrorFile(QProcess::nullDevice());
  decoder.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-i"), Source,
                                           QStringLiteral("-f"), QStringLiteral("wav"), QStringLiteral("-")});
  encoder.start(QStringLiteral("oggenc"),
                {QStringLiteral("-Q"), QStringLiteral("-q"), QStringLiteral("3"), QStringLiteral("--ignorelength"),
                 QStringLiteral("-o"), Target, QStringLiteral("-")});
  const bool decoded = decoder.waitForFinished(-1) && decoder.exitCode() == 0;
  const bool encoded = encoder.waitForFinished(-1) && encoder.exitCode() == 0;
  return decoded && encoded;
}

} // namespace

} // namespace TranscodeBench_cpp

int main(int argc, char **argv)
{
  using namespace TranscodeBench_cpp;
  QCoreApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_transcode")});
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-transcode"));
  const int count = args.value(2, QStringLiteral("20")).toInt();
  const int rounds = args.value(3, QStringLiteral("2")).toInt();
  const QStringList corpus = makeCorpus(folder + QStringLiteral("/mp3"), count);
  if (corpus.isEmpty())
    return 1;
  const QString out = folder + QStringLiteral("/ogg");
  const double audioSeconds = double(kSeconds) * corpus.size();

  bool failed = false;
  const double jobMs = benchtiming::Best(rounds, [&] {
    clearFolder(out);
    TEncodeParams params;
    params.Format = efOgg;
    params.OggQuality = 3;
    params.OutputFolder = out;
    for (const QString &file : corpus)
      params.FileList.AddFile(file, -1, true);
    TEncodeThread job(params);
    job.Execute();
    failed = failed || !job.GetErrors().isEmpty() || job.GetOutputFiles().size() != corpus.size();
  });
  const double peerMs = benchtiming::Best(rounds, [&] {
    clearFolder(out);
    for (const QString &file : corpus)
      failed =
          !peerConvert(file, out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".ogg")) ||
          failed;
  });
  QDir(out).removeRecursively();
  if (failed) {
    std::printf("a conversion failed\n");
    return 1;
  }
  std::printf("%d MP3 files of %d s to Ogg Vorbis quality 3\n", int(corpus.size()), kSeconds);
  benchtiming::Report("encode job: seconds of audio per second", audioSeconds / (jobMs / 1000), "s/s", "-");
  benchtiming::Report("ffmpeg | oggenc: seconds of audio per second", audioSeconds / (peerMs / 1000), "s/s", "-");
  benchtiming::Report("encode job time / ffmpeg | oggenc time", jobMs / peerMs, "x", "<= 1.15");
  return 0;
}
