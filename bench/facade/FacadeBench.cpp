// Reads a generated corpus (17-second files, 273 KB as MP3, each with a 30 KB cover, ten to a
// folder) through the audio-file facade and through TagLib's FileRef with average audio
// properties in the same run (one thread, warm page cache after a first pass, CPU time, best of
// three) and prints files per second, the ratio, and read system calls and bytes read per file
// (/proc/self/io). Then times saves of a tag that fits its
// padding and of one that grows, for both.
//
//   bench_facade [FOLDER] [MP3_COUNT] [FLAC_COUNT]
//     FOLDER defaults to $TMPDIR/lumora-bench-facade-17s; the corpus is generated there when missing
//     (needs lame and flac). Counts default to 10000 and 5000.
//   For the whole system-call picture: strace -c -f bench_facade FOLDER
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF).

#include "audiofile/VXAAudioFileUnit.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/xiphcomment.h>

#include <atomic>
#include <malloc.h>
#include <cstdio>
#include <ctime>
#include <functional>

namespace FacadeBench_cpp {

namespace {

using benchtiming::CpuSeconds;
using benchtiming::ReadIo;
using benchtiming::TIo;

bool Run(const QString &Program, const QStringList &Arguments)
{
  QProcess p;
  p.start(Program, Arguments);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray RandomBytes(int Size)
{
  QByteArray bytes(Size, '\0');
  QRandomGenerator gen(7);
  for (char &c : bytes)
    c = char(gen.bounded(256));
  return bytes;
}

TagLib::ByteVector Cover()
{
  // A JPEG start and end around random data: 30 KB, as a scanned cover would be.
  QByteArray data = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000") + RandomBytes(30 * 1024) +
                    QByteArray::fromHex("ffd9");
  return TagLib::ByteVector(data.constData(), uint(data.size()));
}

QStringList MakeCorpus(const QString &Folder, const QString &Kind, int Count)
{
  QDir().mkpath(Folder);
  const QString base = Folder + QStringLiteral("/base.wav");
  if (!QFile::exists(base) &&
      !Run(QStringLiteral("sox"),
           {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
            QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), base, QStringLiteral("synth"),
            QStringLiteral("17"), QStringLiteral("sine"), QStringLiteral("440")}))
    qFatal("sox failed");
  const QString seed = Folder + QStringLiteral("/seed.") + Kind;
  if (!QFile::exists(seed)) {
    const bool ok = Kind == QLatin1String("mp3")
                        ? Run(QStringLiteral("lame"),
                              {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), base, seed})
                        : Run(QStringLiteral("flac"),
                              {QStringLiteral("--silent"), QStringLiteral("-f"), QStringLiteral("-o"), seed, base});
    if (!ok)
      qFatal("encoder failed");
  }
  const TagLib::ByteVector cover = Cover();
  QStringList files;
  for (int i = 0; i < Count; ++i) {
    // Ten files a folder, as albums lie on a disk.
    const QString name =
        Folder +
        QStringLiteral("/%1/%2/%3.%1").arg(Kind).arg(i / 10, 5, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'));
    files << name;
    if (QFile::exists(name))
      continue;
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile::copy(seed, name);
    const QByteArray path = QFile::encodeName(name);
    const auto fillCommon = [i](TagLib::Tag &Tag) {
      Tag.setTitle(TagLib::String(QStringLiteral("Title %1").arg(i).toStdString(), TagLib::String::UTF8));
      Tag.setArtist("Artist " + TagLib::String::number(i % 500));
      Tag.setAlbum("Album " + TagLib::String::number(i % 1000));
      Tag.setTrack(uint(i % 20 + 1));
      Tag.setYear(uint(1970 + i % 50));
      Tag.setGenre("Rock");
    };
    if (Kind == QLatin1String("mp3")) {
      TagLib::MPEG::File file(path.constData());
      TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
      fillCommon(*tag);
      tag->setComment("A comment");
      auto *composer = new TagLib::ID3v2::TextIdentificationFrame("TCOM", TagLib::String::UTF8);
      composer->setText("Composer");
      tag->addFrame(composer);
      auto *picture = new TagLib::ID3v2::AttachedPictureFrame;
      picture->setMimeType("image/jpeg");
      picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
      picture->setPicture(cover);
      tag->addFrame(picture);
      file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4);
    } else {
      TagLib::FLAC::File file(path.constData());
      TagLib::Ogg::XiphComment *tag = file.xiphComment(true);
      fillCommon(*tag);
      tag->addField("REPLAYGAIN_TRACK_GAIN", "-6.50 dB");
      auto *picture = new TagLib::FLAC::Picture;
      picture->setMimeType("image/jpeg");
      picture->setType(TagLib::FLAC::Picture::FrontCover);
      picture->setData(cover);
      file.addPicture(picture);
      file.save();
    }
  }
  return files;
}

// Keeps the reads from being optimised away.
std::atomic<qint64> GSink{0};

void ReadWithFacade(const QString &Name)
{
  TVXAAudioFile file;
  file.LoadFromFile(Name);
  GSink += file.GetTitle().size() + file.GetArtist().size() + file.GetAlbum().size() + file.GetTrackNumber() +
           file.GetRecordingYear().Year + file.GetGenre().size() + file.GetStreamInfo().SongLength +
           file.GetStreamInfo().Bitrate;
}

void ReadWithTagLib(const QString &Name)
{
  const QByteArray path = QFile::encodeName(Name);
  TagLib::FileRef ref(path.constData(), true, TagLib::AudioProperties::Average);
  if (ref.isNull() || !ref.tag())
    return;
  const TagLib::Tag *tag = ref.tag();
  GSink += tag->title().size() + tag->artist().size() + tag->album().size() + tag->track() + tag->year() +
           tag->genre().size();
  if (const TagLib::AudioProperties *audio = ref.audioProperties())
    GSink += audio->lengthInSeconds() + audio->bitrate();
}

struct TRun
{
  double FilesPerSecond = 0;
  double ReadCallsPerFile = 0;
  double BytesPerFile = 0;
};

// The best of three passes over a warm page cache.
TRun Measure(const QStringList &Files, const std::function<void(const QString &)> &Read)
{
  for (const QString &name : Files) // warm the page cache
    Read(name);
  const TIo before = ReadIo();
  double best = 1e300;
  for (int pass = 0; pass < 3; ++pass) {
    const double start = CpuSeconds();
    for (const QString &name : Files)
      Read(name);
    best = std::min(best, CpuSeconds() - start);
  }
  const TIo after = ReadIo();
  TRun run;
  run.FilesPerSecond = Files.size() / best;
  run.ReadCallsPerFile = double(after.ReadCalls - before.ReadCalls) / (3.0 * Files.size());
  run.BytesPerFile = double(after.BytesRead - before.BytesRead) / (3.0 * Files.size());
  return run;
}

void Report(const char *Kind, const TRun &Ours, const TRun &Theirs)
{
  std::printf("read %-4s facade %9.0f files/s  %5.1f read calls/file  %8.0f bytes/file\n", Kind, Ours.FilesPerSecond,
              Ours.ReadCallsPerFile, Ours.BytesPerFile);
  std::printf("read %-4s taglib %9.0f files/s  %5.1f read calls/file  %8.0f bytes/file\n", Kind, Theirs.FilesPerSecond,
              Theirs.ReadCallsPerFile, Theirs.BytesPerFile);
  std::printf("read %-4s ratio facade/taglib %.2f\n", Kind, Ours.FilesPerSecond / Theirs.FilesPerSecond);
  std::fflush(stdout);
}

// Saves are timed by the wall clock: their cost lies in the kernel and the disk as much as here.
double TimeSaves(const QStringList &Files, const std::function<void(const QString &, int)> &Save)
{
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < Files.size(); ++i)
    Save(Files[i], i);
  return Files.size() / (double(timer.nsecsElapsed()) / 1e9);
}

QStringList Copies(const QStringList &Files, const QString &Folder, int Count)
{
  QDir(Folder).removeRecursively();
  QDir().mkpath(Folder);
  QStringList copies;
  for (int i = 0; i < Count && i < Files.size(); ++i) {
    copies << Folder + QLatin1Char('/') + QFileInfo(Files[i]).fileName();
    QFile::copy(Files[i], copies.last());
  }
  return copies;
}

} // namespace

} // namespace FacadeBench_cpp

int main(int argc, char **argv)
{
  using namespace FacadeBench_cpp;
  // glibc hands the heap's top back to the kernel after every file whose buffers (a 30 KB cover)
  // were freed, and how often that happens swings the read figures by a third from run to run.
  // Both libraries run under the same setting.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-facade-17s"));
  const int mp3Count = args.value(2, QStringLiteral("10000")).toInt();
  const int flacCount = args.value(3, QStringLiteral("5000")).toInt();

  const QStringList mp3 = MakeCorpus(folder, QStringLiteral("mp3"), mp3Count);
  const QStringList flac = MakeCorpus(folder, QStringLiteral("flac"), flacCount);
  Report("mp3", Measure(mp3, ReadWithFacade), Measure(mp3, ReadWithTagLib));
  Report("flac", Measure(flac, ReadWithFacade), Measure(flac, ReadWithTagLib));

  const int saves = std::min<int>(500, int(mp3.size()));
  const QString grown = QString(8000, QLatin1Char('g'));
  for (const auto &[what, lyrics] : {std::pair{"fits", QStringLiteral("short")}, std::pair{"grows", grown}}) {
    const QStringList ours = Copies(mp3, folder + QStringLiteral("/save-facade"), saves);
    const double facade = TimeSaves(ours, [&, &lyrics = lyrics](const QString &Name, int I) {
      TVXAAudioFile file;
      file.LoadFromFile(Name);
      file.SetTitle(QStringLiteral("Saved %1").arg(I, 5, 10, QLatin1Char('0')));
      file.SetLyrics(lyrics);
      file.SaveToFile();
    });
    const QStringList theirs = Copies(mp3, folder + QStringLiteral("/save-taglib"), saves);
    const double taglib = TimeSaves(theirs, [&, &lyrics = lyrics](const QString &Name, int I) {
      const QByteArray path = QFile::encodeName(Name);
      TagLib::MPEG::File file(path.constData());
      TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
      tag->setTitle(QStringLiteral("Saved %1").arg(I, 5, 10, QLatin1Char('0')).toStdString());
      tag->removeFrames("USLT");
      TagLib::PropertyMap properties = tag->properties();
      properties.replace("LYRICS", TagLib::String(lyrics.toStdString(), TagLib::String::UTF8));
      tag->setProperties(properties);
      file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4);
    });
    std::printf("save mp3 tag that %-5s facade %7.0f files/s  taglib %7.0f files/s  ratio %.2f\n", what, facade, taglib,
                facade / taglib);
  }
  return GSink.load() == 42 ? 1 : 0;
}
