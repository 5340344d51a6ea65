// Reads a generated corpus of WMA files (10-second wmav2 files with the usual attributes and a
// 30 KB cover, ten to a folder) through the audio-file facade, then lets python3-mutagen read the
// same files in one process that times itself the same way (one thread, warm page cache after a
// first pass, CPU time, best of three), and prints files per second of both and their ratio, with
// our read system calls and bytes per file (/proc/self/io).
//
//   bench_wmaread [FOLDER] [COUNT]
//     FOLDER defaults to $TMPDIR/lumora-bench-wma; the corpus is generated there when missing
//     (needs ffmpeg and python3-mutagen). COUNT defaults to 2000.
//   For the whole system-call picture: strace -c bench_wmaread FOLDER 200
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF).

#include "audiofile/VXAAudioFileUnit.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <cstdio>

namespace WMAReadBench_cpp {

namespace {

const char *const kPython = "/usr/bin/python3";

bool Run(const QString &Program, const QStringList &Arguments, QByteArray *Output = nullptr)
{
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(Program, Arguments);
  const bool ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (Output)
    *Output = p.readAllStandardOutput();
  return ok;
}

// The seed's attributes as a tagger leaves them: texts (some beyond Latin-1), numbers, a cover.
const char kTagSeed[] = R"(
import sys, struct
from mutagen.asf import ASF, ASFByteArrayAttribute, ASFDWordAttribute, ASFBoolAttribute
a = ASF(sys.argv[1])
a['Title'] = 'Ærøskøbing Привет'; a['Author'] = 'Björk'; a['WM/AlbumTitle'] = '東京 album'
a['WM/AlbumArtist'] = 'Various'; a['WM/Genre'] = 'Rock'; a['WM/Year'] = '2001'
a['WM/TrackNumber'] = [ASFDWordAttribute(7)]; a['WM/PartOfSet'] = '1/2'; a['WM/Composer'] = 'Composer'
a['Description'] = 'A comment'; a['IsVBR'] = [ASFBoolAttribute(False)]
cover = b'\xff\xd8\xff\xe0' + bytes(range(256)) * 120
a['WM/Picture'] = [ASFByteArrayAttribute(bytes([3]) + struct.pack('<I', len(cover)) +
                   'image/jpeg'.encode('utf-16-le') + b'\0\0' + b'\0\0' + cover)]
a.save()
)";

// Reads every file named on stdin as the facade is asked to: tags and stream details.
const char kMutagenRead[] = R"(
import sys, time
from mutagen.asf import ASF
files = sys.stdin.read().split('\n')[:-1]
sink = 0
def read(name):
    global sink
    f = ASF(name)
    t = f.tags
    for key in ('Title', 'Author', 'WM/AlbumTitle', 'WM/Genre', 'WM/Year', 'WM/TrackNumber'):
        v = t.get(key)
        if v: sink += len(str(v[0]))
    sink += int(f.info.length) + f.info.bitrate + f.info.sample_rate + f.info.channels
for name in files:
    read(name)
best = 1e300
for _ in range(3):
    start = time.process_time()
    for name in files:
        read(name)
    best = min(best, time.process_time() - start)
print(len(files) / best)
)";

QStringList MakeCorpus(const QString &Folder, int Count)
{
  QDir().mkpath(Folder);
  const QString seed = Folder + QStringLiteral("/seed.wma");
  if (!QFile::exists(seed)) {
    const QString raw = Folder + QStringLiteral("/raw.wma");
    if (!Run(QStringLiteral("ffmpeg"),
             {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=10", "-ac", "2",
              "-c:a", "wmav2", "-b:a", "128k", raw}) ||
        !Run(QString::fromLatin1(kPython), {"-c", QString::fromUtf8(kTagSeed), raw}) || !QFile::rename(raw, seed))
      qFatal("making the seed file failed (ffmpeg, python3-mutagen)");
  }
  QStringList files;
  for (int i = 0; i < Count; ++i) {
    const QString name =
        Folder + QStringLiteral("/%1/%2.wma").arg(i / 10, 5, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'));
    files << name;
    if (QFile::exists(name))
      continue;
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile::copy(seed, name);
  }
  return files;
}

// What both readers are asked for; the sum keeps the reads from being optimised away.
std::atomic<qint64> GSink{0};

void ReadWithFacade(const QString &Name)
{
  TVXAAudioFile file;
  file.LoadFromFile(Name);
  const TVXAAbstractFile &stream = file.GetStreamInfo();
  qint64 sum = stream.SongLength + stream.Bitrate + stream.Frequency + stream.Channels;
  for (const QString &text : {file.GetTitle(), file.GetArtist(), file.GetAlbum(), file.GetGenre()})
    sum += text.size();
  GSink += sum + file.GetTrackNumber() + file.GetReleaseYear().Year;
}

} // namespace

} // namespace WMAReadBench_cpp

int main(int argc, char **argv)
{
  using namespace WMAReadBench_cpp;
  using benchtiming::CpuSeconds;
  using benchtiming::ReadIo;
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-wma"));
  const int count = args.value(2, QStringLiteral("2000")).toInt();
  const QStringList files = MakeCorpus(folder, count);

  for (const QString &name : files) // warm the page cache
    ReadWithFacade(name);
  const benchtiming::TIo before = ReadIo();
  double best = 1e300;
  for (int pass = 0; pass < 3; ++pass) {
    const double start = CpuSeconds();
    for (const QString &name : files)
      ReadWithFacade(name);
    best = std::min(best, CpuSeconds() - start);
  }
  const benchtiming::TIo after = ReadIo();
  const double ours = files.size() / best;

  QProcess python;
  python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  python.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromUtf8(kMutagenRead)});
  python.write((files.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  python.closeWriteChannel();
  if (!python.waitForFinished(600000) || python.exitCode() != 0)
    qFatal("python3-mutagen failed");
  const double mutagen = python.readAllStandardOutput().trimmed().toDouble();

  std::printf("read wma facade  %9.0f files/s  %5.1f read calls/file  %8.0f bytes/file\n", ours,
              double(after.ReadCalls - before.ReadCalls) / (3.0 * files.size()),
              double(after.BytesRead - before.BytesRead) / (3.0 * files.size()));
  std::printf("read wma mutagen %9.0f files/s\n", mutagen);
  std::printf("read wma ratio facade/mutagen %.2f\n", mutagen > 0 ? ours / mutagen : 0.0);
  return GSink.load() == 42 ? 1 : 0;
}
