// Synchronises a generated library of 20,000 tagged MP3 files (200 artists with 10 albums of 10
// tracks, each file a second of audio made once by lame, under an ID3v2.3 tag written here) into
// an empty device folder, as "Synchronize Device..." runs it with one folder item, beside cp -r of
// the same folder; the files land in the same artist and album folders either way. Then the same
// synchronisation once more, which finds every file on the device and copies nothing. Prints the
// best of ROUNDS rounds each and the ratio of the first run to cp -r.
//
//   bench_devicesync [FOLDER] [ROUNDS]
//     FOLDER defaults to $TMPDIR/lumora-bench-devicesync; ROUNDS to 4.
// Needs sox and lame. Measure with a Release build.

#include "bench/BenchTiming.h"
#include "cd/DeviceSyncFormUnit.h"
#include "core/app/L2GlobalUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace DeviceSyncBench_cpp {

namespace {

constexpr int kArtists = 200;
constexpr int kAlbums = 10;
constexpr int kTracks = 10;

QByteArray textFrame(const char *Id, const QByteArray &Text)
{
  const QByteArray body = '\0' + Text;
  const quint32 size = quint32(body.size());
  QByteArray frame(Id, 4);
  frame += char(size >> 24);
  frame += char(size >> 16);
  frame += char(size >> 8);
  frame += char(size);
  frame += QByteArray(2, '\0');
  return frame + body;
}

QByteArray id3v2Tag(const QByteArray &Artist, const QByteArray &Album, const QByteArray &Title)
{
  const QByteArray frames = textFrame("TPE1", Artist) + textFrame("TALB", Album) + textFrame("TIT2", Title);
  const quint32 size = quint32(frames.size());
  QByteArray header("ID3\x03\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7)
    header += char((size >> shift) & 0x7f);
  return header + frames;
}

// The library; made once.
bool makeLibrary(const QString &Folder, const QString &Library)
{
  if (QFileInfo::exists(Library + QStringLiteral("/.complete")))
    return true;
  QDir(Library).removeRecursively();
  QDir().mkpath(Folder);
  const QString wav = Folder + QStringLiteral("/tone.wav");
  const QString mp3 = Folder + QStringLiteral("/tone.mp3");
  if (!benchtiming::RunQuietly(QStringLiteral("sox"),
                               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")}) ||
      !benchtiming::RunQuietly(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3})) {
    std::printf("cannot make the audio (sox and lame are needed)\n");
    return false;
  }
  QFile tone(mp3);
  if (!tone.open(QIODevice::ReadOnly))
    return false;
  const QByteArray audio = tone.readAll();
  for (int a = 0; a < kArtists; ++a)
    for (int b = 0; b < kAlbums; ++b) {
      const QByteArray artist = QByteArray("Artist ") + QByteArray::number(a);
      const QByteArray album = QByteArray("Album ") + QByteArray::number(b);
      const QString folder =
          Library + QLatin1Char('/') + QString::fromLatin1(artist) + QLatin1Char('/') + QString::fromLatin1(album);
      QDir().mkpath(folder);
      for (int t = 0; t < kTracks; ++t) {
        const QByteArray title = QByteArray("Track ") + QByteArray::number(t);
        QFile file(folder + QStringLiteral("/%1.mp3").arg(t + 1, 2, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(id3v2Tag(artist, album, title) + audio) < 0)
          return false;
      }
    }
  QFile complete(Library + QStringLiteral("/.complete"));
  return complete.open(QIODevice::WriteOnly);
}

} // namespace

} // namespace DeviceSyncBench_cpp

int main(int argc, char **argv)
{
  using namespace DeviceSyncBench_cpp;
  QCoreApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_devicesync")});
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-devicesync"));
  const int rounds = args.value(2, QStringLiteral("4")).toInt();
  const QString library = folder + QStringLiteral("/library");
  if (!makeLibrary(folder, library))
    return 1;
  const QString device = folder + QStringLiteral("/device");
  const QString copy = folder + QStringLiteral("/copy");
  const QString log = folder + QStringLiteral("/dev-synclog.txt");
  const int files = kArtists * kAlbums * kTracks;
  const QList<TDeviceItem> items{{ditFolder, 0, library, QStringLiteral("library")}};

  bool failed = false;
  double syncMs = -1, copyMs = -1;
  for (int round = 0; round < rounds; ++round) {
    // Both start from empty folders with the deletions of the round before on the disk, and take
    // turns at going first, so that neither meets the other's fresh files or leftover work.
    QDir(copy).removeRecursively();
    benchtiming::ClearFolder(device);
    benchtiming::RunQuietly(QStringLiteral("sync"), {});
    const auto copyRun = [&] {
      return benchtiming::TimeMs([&] {
        failed = !benchtiming::RunQuietly(QStringLiteral("cp"), {QStringLiteral("-r"), library, copy}) || failed;
      });
    };
    const auto syncRun = [&] {
      TDeviceSyncResult result;
      const double ms = benchtiming::TimeMs([&] {
        TDeviceSynchronizer synchronizer({});
        result = synchronizer.Synchronize(items, device, log);
      });
      failed = failed || result.Copied != files || !result.Problems.isEmpty();
      return ms;
    };
    double cp = 0, sync = 0;
    if (round % 2 == 0) {
      cp = copyRun();
      sync = syncRun();
    } else {
      sync = syncRun();
      cp = copyRun();
    }
    copyMs = copyMs < 0 ? cp : std::min(copyMs, cp);
    syncMs = syncMs < 0 ? sync : std::min(syncMs, sync);
  }
  QDir(copy).removeRecursively();
  TDeviceSyncResult second;
  const double secondMs = benchtiming::Best(rounds, [&] {
    TDeviceSynchronizer synchronizer({});
    second = synchronizer.Synchronize(items, device, log);
  });
  failed = failed || second.Copied != 0 || second.Deleted != 0;
  QDir(device).removeRecursively();
  if (failed) {
    std::printf("a synchronisation failed\n");
    return 1;
  }
  std::printf("%d files in %d folders; the log of the last run: %lld bytes\n", files, kArtists * kAlbums,
              QFileInfo(log).size());
  benchtiming::Report("first run into an empty device folder", syncMs / 1000, "s", "-");
  benchtiming::Report("cp -r of the same files", copyMs / 1000, "s", "-");
  benchtiming::Report("first run / cp -r", syncMs / copyMs, "x", "<= 1.2");
  benchtiming::Report("unchanged second run", secondMs / 1000, "s", "< 10 s");
  return 0;
}
