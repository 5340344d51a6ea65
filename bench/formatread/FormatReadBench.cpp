// Reads a generated corpus of one format (10-second files with the usual tags and a 30 KB cover,
// ten to a folder) through the audio-file facade, then lets python3-mutagen read the same files in
// one process that times itself the same way (one thread, warm page cache after a first pass, CPU
// time, best of three), and prints files per second of both and their ratio, with our read system
// calls and bytes per file (/proc/self/io), and the whole process of each beside its aim.
//
//   bench_formatread [FORMAT] [FOLDER] [COUNT]
//     FORMAT is wma or ogg (default wma); FOLDER defaults to $TMPDIR/lumora-bench-FORMAT; the
//     corpus is generated there when missing (needs ffmpeg and python3-mutagen). COUNT defaults
//     to 2000.
//   For the whole system-call picture: strace -c bench_formatread ogg FOLDER 200
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF).

#include "audiofile/VXAAudioFileUnit.h"
#include "bench/BenchTiming.h"
#include "platform/ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <cstdio>

namespace FormatReadBench_cpp {

namespace {

const char *const kPython = "/usr/bin/python3";

// One format of the corpus: how its seed is encoded and tagged as a tagger leaves it (texts, some
// beyond Latin-1, numbers, a cover), and how mutagen reads what the facade is asked for.
struct TFormat
{
  const char *Name;
  const char *Codec;
  const char *TagSeed;
  const char *MutagenRead;
  double AimRatio;
};

const TFormat kFormats[] = {
    {"wma", "wmav2", R"(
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
)",
     R"(
from mutagen.asf import ASF as Reader
keys = ('Title', 'Author', 'WM/AlbumTitle', 'WM/Genre', 'WM/Year', 'WM/TrackNumber')
)",
     1.0},
    {"ogg", "libvorbis", R"(
import sys, base64
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import Picture
a = OggVorbis(sys.argv[1])
a['TITLE'] = 'Ærøskøbing Привет'; a['ARTIST'] = 'Björk'; a['ALBUM'] = '東京 album'
a['ALBUMARTIST'] = 'Various'; a['GENRE'] = 'Rock'; a['DATE'] = '2001'; a['TRACKNUMBER'] = '7'
a['DISCNUMBER'] = '1/2'; a['COMPOSER'] = 'Composer'; a['COMMENT'] = 'A comment'
p = Picture(); p.type = 3; p.mime = 'image/jpeg'; p.data = b'\xff\xd8\xff\xe0' + bytes(range(256)) * 120
a['METADATA_BLOCK_PICTURE'] = base64.b64encode(p.write()).decode('ascii')
a.save()
)",
     R"(
from mutagen.oggvorbis import OggVorbis as Reader
keys = ('TITLE', 'ARTIST', 'ALBUM', 'GENRE', 'DATE', 'TRACKNUMBER')
)",
     2.0},
};

// Reads every file named on stdin as the facade is asked to: tags and stream details.
const char kMutagenLoop[] = R"(
import sys, time
files = sys.stdin.read().split('\n')[:-1]
sink = 0
def read(name):
    global sink
    f = Reader(name)
    t = f.tags
    for key in keys:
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

QStringList MakeCorpus(const TFormat &Format, const QString &Folder, int Count)
{
  QDir().mkpath(Folder);
  const QString ext = QString::fromLatin1(Format.Name);
  const QString seed = Folder + QStringLiteral("/seed.") + ext;
  if (!QFile::exists(seed)) {
    const QString raw = Folder + QStringLiteral("/raw.") + ext;
    if (!benchtiming::RunProgram(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                            "sine=frequency=440:duration=10", "-ac", "2", "-c:a",
                                                            QString::fromLatin1(Format.Codec), "-b:a", "128k", raw}) ||
        !benchtiming::RunProgram(QString::fromLatin1(kPython), {"-c", QString::fromUtf8(Format.TagSeed), raw}) ||
        !QFile::rename(raw, seed))
      qFatal("making the seed file failed (ffmpeg, python3-mutagen)");
  }
  QStringList files;
  for (int i = 0; i < Count; ++i) {
    const QString name =
        Folder +
        QStringLiteral("/%1/%2.%3").arg(i / 10, 5, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0')).arg(ext);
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

} // namespace FormatReadBench_cpp

int main(int argc, char **argv)
{
  using namespace FormatReadBench_cpp;
  using benchtiming::CpuSeconds;
  using benchtiming::ReadIo;
  // As the program sets its allocator before it reads a file.
  LumoraProcessMemory::KeepFreedMemoryForReuse();
  QElapsedTimer wall;
  wall.start();
  const double processStart = CpuSeconds();
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString name = args.value(1, QStringLiteral("wma"));
  const TFormat *format = nullptr;
  for (const TFormat &f : kFormats)
    if (name == QLatin1String(f.Name))
      format = &f;
  if (!format)
    qFatal("unknown format (wma or ogg)");
  const QString folder = args.value(2, QDir::tempPath() + QStringLiteral("/lumora-bench-") + name);
  const int count = args.value(3, QStringLiteral("2000")).toInt();
  const QStringList files = MakeCorpus(*format, folder, count);

  // The whole process as a one-off reader of the corpus would be: start-up and one cold pass.
  for (const QString &file : files) // warm the page cache
    ReadWithFacade(file);
  const double oursProcess = CpuSeconds() - processStart;
  const benchtiming::TIo before = ReadIo();
  double best = 1e300;
  for (int pass = 0; pass < 3; ++pass) {
    const double start = CpuSeconds();
    for (const QString &file : files)
      ReadWithFacade(file);
    best = std::min(best, CpuSeconds() - start);
  }
  const benchtiming::TIo after = ReadIo();
  const double ours = files.size() / best;

  const QByteArray script = QByteArray(format->MutagenRead) + kMutagenLoop;
  QProcess python;
  python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  python.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromUtf8(script)});
  python.write((files.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  python.closeWriteChannel();
  if (!python.waitForFinished(600000) || python.exitCode() != 0)
    qFatal("python3-mutagen failed");
  const double mutagen = python.readAllStandardOutput().trimmed().toDouble();

  const QByteArray tag = name.toLatin1();
  std::printf("read %s facade  %9.0f files/s  %5.1f read calls/file  %8.0f bytes/file\n", tag.constData(), ours,
              double(after.ReadCalls - before.ReadCalls) / (3.0 * files.size()),
              double(after.BytesRead - before.BytesRead) / (3.0 * files.size()));
  std::printf("read %s mutagen %9.0f files/s\n", tag.constData(), mutagen);
  std::printf("read %s whole process, start-up and first pass: %.0f ms CPU (%lld ms wall)\n", tag.constData(),
              oursProcess * 1000, qint64(wall.elapsed()));
  char aim[32];
  std::snprintf(aim, sizeof aim, ">= %.1f", format->AimRatio);
  benchtiming::Report(qPrintable(QStringLiteral("read %1 ratio facade/mutagen").arg(name)),
                      mutagen > 0 ? ours / mutagen : 0.0, "x", aim);
  return GSink.load() == 42 ? 1 : 0;
}
