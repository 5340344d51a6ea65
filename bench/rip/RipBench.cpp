// Rips the ten tracks of a generated 40-minute disc image (a cue sheet over one BIN file of noise
// under a tone per track, made once by sox) to FLAC level 5 with the encode job, as "CD Ripper"
// runs it, and beside it cd-paranoia writing each track to a WAVE file followed by flac -5 on that
// file, track after track. Prints seconds of audio per second for both and their ratio, the best
// of ROUNDS rounds each.
//
//   bench_rip [FOLDER] [ROUNDS]
//     FOLDER defaults to $TMPDIR/lumora-bench-rip; ROUNDS to 2.
// Needs sox, flac and cd-paranoia. Measure with a Release build.

#include "bench/BenchTiming.h"
#include "core/app/L2GlobalUnit.h"
#include "database/tagjobs/EncodeThreadUnit.h"
#include "platform/cdio/CDAudioReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace RipBench_cpp {

namespace {

constexpr int kTracks = 10;
constexpr int kTrackSeconds = 240;

// The cue sheet of the image; made once.
QString makeImage(const QString &Folder)
{
  QDir().mkpath(Folder);
  const QString cue = Folder + QStringLiteral("/disc.cue");
  if (QFileInfo::exists(cue))
    return cue;
  const QString bin = Folder + QStringLiteral("/disc.bin");
  QFile::remove(bin);
  QString sheet = QStringLiteral("FILE \"disc.bin\" BINARY\n");
  for (int t = 0; t < kTracks; ++t) {
    const QString part = Folder + QStringLiteral("/part.raw");
    if (!benchtiming::RunQuietly(QStringLiteral("sox"), {QStringLiteral("-n"),
                                                         QStringLiteral("-r"),
                                                         QStringLiteral("44100"),
                                                         QStringLiteral("-c"),
                                                         QStringLiteral("2"),
                                                         QStringLiteral("-b"),
                                                         QStringLiteral("16"),
                                                         QStringLiteral("-e"),
                                                         QStringLiteral("signed"),
                                                         QStringLiteral("-L"),
                                                         QStringLiteral("-t"),
                                                         QStringLiteral("raw"),
                                                         part,
                                                         QStringLiteral("synth"),
                                                         QString::number(kTrackSeconds),
                                                         QStringLiteral("pinknoise"),
                                                         QStringLiteral("sine"),
                                                         QString::number(220 + 30 * t),
                                                         QStringLiteral("vol"),
                                                         QStringLiteral("0.4")})) {
      std::printf("cannot make the image (sox is needed)\n");
      return {};
    }
    QFile in(part), out(bin);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::Append) || out.write(in.readAll()) < 0)
      return {};
    in.close();
    QFile::remove(part);
    const int start = t * kTrackSeconds;
    sheet += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
                 .arg(t + 1, 2, 10, QLatin1Char('0'))
                 .arg(start / 60, 2, 10, QLatin1Char('0'))
                 .arg(start % 60, 2, 10, QLatin1Char('0'));
  }
  QFile file(cue);
  if (!file.open(QIODevice::WriteOnly) || file.write(sheet.toUtf8()) < 0)
    return {};
  return cue;
}

} // namespace

} // namespace RipBench_cpp

int main(int argc, char **argv)
{
  using namespace RipBench_cpp;
  QCoreApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_rip")});
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-rip"));
  const int rounds = args.value(2, QStringLiteral("2")).toInt();
  const QString cue = makeImage(folder + QStringLiteral("/image"));
  if (cue.isEmpty())
    return 1;
  const QString out = folder + QStringLiteral("/out");
  const double audioSeconds = double(kTrackSeconds) * kTracks;

  bool failed = false;
  const double jobMs = benchtiming::Best(rounds, [&] {
    benchtiming::ClearFolder(out);
    TEncodeParams params;
    params.Format = efFLAC;
    params.FLACCompression = 5;
    params.OutputFolder = out;
    for (int t = 1; t <= kTracks; ++t)
      params.FileList.AddFile(CDDriveAccess::TrackLocator(cue, t), -1, true);
    TEncodeThread job(params);
    job.Execute();
    failed = failed || !job.GetErrors().isEmpty() || job.GetOutputFiles().size() != kTracks;
  });
  const double peerMs = benchtiming::Best(rounds, [&] {
    benchtiming::ClearFolder(out);
    for (int t = 1; t <= kTracks; ++t) {
      const QString wav = out + QStringLiteral("/track%1.wav").arg(t, 2, 10, QLatin1Char('0'));
      failed =
          !benchtiming::RunQuietly(QStringLiteral("cd-paranoia"), {QStringLiteral("-q"), QStringLiteral("-d"), cue,
                                                                   QStringLiteral("-w"), QString::number(t), wav}) ||
          !benchtiming::RunQuietly(QStringLiteral("flac"),
                                   {QStringLiteral("-5"), QStringLiteral("-s"), QStringLiteral("-f"), wav}) ||
          failed;
    }
  });
  QDir(out).removeRecursively();
  if (failed) {
    std::printf("a rip failed\n");
    return 1;
  }
  std::printf("%d tracks of %d s ripped to FLAC level 5\n", kTracks, kTrackSeconds);
  benchtiming::Report("encode job: seconds of audio per second", audioSeconds / (jobMs / 1000), "s/s", "-");
  benchtiming::Report("cd-paranoia + flac -5: seconds of audio per second", audioSeconds / (peerMs / 1000), "s/s", "-");
  benchtiming::Report("encode job time / cd-paranoia + flac time", jobMs / peerMs, "x", "<= 1.15");
  return 0;
}
