/*
 * Runs the MPEG, WAV and WMA stream readers over the files of the tinytag corpus folder and holds
 * what they report against mutagen. Each test sends its whole file list to one Python process,
 * gets back a JSON object keyed by path, then loads the files one by one and looks up the peer's
 * answer under the same path. The tag readers run on the same open file, mostly without a check of
 * their values. A file that one side cannot read is passed over, so a count of real comparisons at
 * the end keeps a test from passing with nothing compared.
 */
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"
#include "audiofile/wav/VXAWAVFileUnit.h"
#include "audiofile/wma/VXAAudioFileWMAFileUnit.h"
#include "tags/ape/VXAAPEv2TagUnit.h"
#include "tags/asf/VXAAudioFileASFTagUnit.h"
#include "tags/lyrics3/VXALyrics3v2TagUnit.h"
#include "tags/riff/VXAWavTagUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace StreamCorpusTest_cpp {

using namespace streamtest;

namespace {

// The full paths returned here go to Python as arguments and come back as the JSON keys, so they
// must be used unchanged for the lookup.
QStringList CorpusFiles(const QStringList &Patterns)
{
  QStringList files;
  const QDir dir(QDir(lumora::test::CorpusDir()).filePath("tinytag"));
  for (const QString &name : dir.entryList(Patterns, QDir::Files, QDir::Name))
    files.append(dir.filePath(name));
  return files;
}

// What mutagen reads of each file's stream: null where it cannot read the file.
QJsonObject MutagenInfo(const QStringList &Files, const char *Module, const char *Class)
{
  // The try block stands inside the loop, so one unreadable file costs its own entry and not the
  // whole answer. A null entry turns into an empty object through toObject(), which the tests
  // detect with isEmpty(). The getattr defaults cover attributes that not every mutagen info class
  // has.
  const QByteArray json =
      Python(QStringLiteral("import sys,json,importlib\n"
                            "cls=getattr(importlib.import_module('%1'),'%2'); out={}\n"
                            "for f in sys.argv[1:]:\n"
                            "  try:\n"
                            "    i=cls(f).info\n"
                            "    out[f]={'rate':i.sample_rate,'channels':i.channels,'length':i.length,"
                            "'bitrate':getattr(i,'bitrate',0),'mode':getattr(i,'mode',-1),"
                            "'vbr':str(getattr(i,'bitrate_mode','')),'bits':getattr(i,'bits_per_sample',0)}\n"
                            "  except Exception as e: out[f]=None\n"
                            "print(json.dumps(out))\n")
                 .arg(QLatin1String(Module), QLatin1String(Class)),
             Files);
  return QJsonDocument::fromJson(json).object();
}

// Length of a leading ID3v2 tag, or 0 if there is none or the file is shorter than the ten header
// bytes. The MPEG reader starts its search at this offset.
qint64 ID3v2Size(const QByteArray &Head)
{
  if (Head.size() < 10 || !Head.startsWith("ID3"))
    return 0;
  auto b = [&](int i) { return qint64(uchar(Head[i]) & 0x7F); };
  // The size is four bytes of seven bits each: 00 00 02 01 is 2 * 128 + 1 = 257. The ten header
  // bytes are not counted in it, so the tag ends at 267, or at 277 if flag 0x10 announces a
  // footer.
  return (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + 10 + ((uchar(Head[5]) & 0x10) ? 10 : 0);
}

} // namespace

TEST(StreamCorpus, MPEGFilesAgreeWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QStringList files = CorpusFiles({"*.mp3", "*.mp2", "*.mp1", "*.x"});
  const QJsonObject peer = MutagenInfo(files, "mutagen.mp3", "MP3");
  int compared = 0;
  for (const QString &path : files) {
    SCOPED_TRACE(path.toStdString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // peek() leaves the read position alone and may return fewer than ten bytes, which ID3v2Size
    // takes as no tag.
    const qint64 start = ID3v2Size(f.peek(10));
    TVXAAudioFileMPEGFile r;
    r.LoadFromStream(f, path, start);
    // The trailing tags are read as the facade reads them: ID3v1, then Lyrics3v2, then APEv2.
    qint64 end = 0;
    if (f.size() >= 128 && f.seek(f.size() - 128) && f.read(3) == "TAG")
      end = -128;
    TVXALyrics3v2Tag lyrics;
    lyrics.LoadFromStream(f, path, end, TSeekOrigin::End);
    TVXAAPEv2Tag ape;
    // Offsets count back from the end of the file. With an ID3v1 tag and 200 bytes of lyrics the
    // APEv2 search starts at -128 - 200 = -328, so the lyrics tag has to be loaded first.
    ape.LoadFromStream(f, path, end - lyrics.GetSize(), TSeekOrigin::End);

    const QJsonObject m = peer[path].toObject();
    if (m.isEmpty() || !r.Valid || !path.endsWith(".mp3") || m["rate"].toInt() == 0)
      continue;
    EXPECT_EQ(r.Frequency, m["rate"].toInt());
    // Channels is the mode code of the frame header here, not a count: 0 is stereo and 3 is mono,
    // the same numbering as mutagen's mode.
    EXPECT_EQ(r.Channels, m["mode"].toInt());
    // Seconds times bits per second over 8 gives the bytes the audio should fill. 180 s at 128000
    // need 2880000 bytes, so such a file is passed over if it is smaller than 1920000 bytes.
    const double length = m["length"].toDouble();
    // mutagen takes the length of a CBR file from its "Info" frame count, which this reader does
    // not read: a cut-off file (the frames counted are not there) is no comparison.
    if (length * m["bitrate"].toInt() / 8 > 1.5 * f.size())
      continue;
    // The tolerance is 5 percent but at least one second: 10 s for a song of 200 s, 1 s for one of
    // 10 s.
    EXPECT_LE(std::abs(r.SongLength - length), std::max(1.0, length * 0.05)) << r.SongLength << " vs " << length;
    if (!r.IsVBR() && !m["vbr"].toString().contains("VBR")) {
      EXPECT_NEAR(r.Bitrate, m["bitrate"].toInt() / 1000.0, 1.0);
    }
    ++compared;
  }
  EXPECT_GT(compared, 30);
}

TEST(StreamCorpus, WAVFilesAgreeWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QStringList files = CorpusFiles({"*.wav", "*.x"});
  const QJsonObject peer = MutagenInfo(files, "mutagen.wave", "WAVE");
  int compared = 0;
  for (const QString &path : files) {
    SCOPED_TRACE(path.toStdString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TVXAWAVFile r;
    r.LoadFromStream(f, path, 0);
    if (r.InfoPosition != 0) {
      TVXAWavTag tag;
      // The tag reader gets the list size from the WAV reader, before it loads.
      tag.SetListSize(r.InfoSize);
      tag.LoadFromStream(f, path, r.InfoPosition, TSeekOrigin::Beginning);
      for (TVXAAbstractTagField *field : tag.Fields)
        EXPECT_EQ(field->Key.size(), 4);
    }
    const QJsonObject m = peer[path].toObject();
    if (m.isEmpty() || !r.Valid || m["rate"].toInt() == 0)
      continue;
    EXPECT_EQ(r.Frequency, m["rate"].toInt());
    // This reader counts channels from zero, so stereo is 1.
    EXPECT_EQ(r.Channels + 1, m["channels"].toInt());
    EXPECT_EQ(r.BitsPerSample, m["bits"].toInt());
    EXPECT_LE(std::abs(r.SongLength - m["length"].toDouble()), 1.0);
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

TEST(StreamCorpus, WMAFilesAgreeWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QStringList files = CorpusFiles({"*.wma", "*.asf", "*.x"});
  const QJsonObject peer = MutagenInfo(files, "mutagen.asf", "ASF");
  int compared = 0;
  for (const QString &path : files) {
    SCOPED_TRACE(path.toStdString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TVXAAudioFileWMAFile r;
    r.LoadFromStream(f, path, 0);
    // No value of this tag is checked; loading it just has to come through whatever the corpus
    // file holds.
    TVXAAudioFileASFTag tag;
    tag.LoadFromStream(f, path, 0, TSeekOrigin::Beginning);
    const QJsonObject m = peer[path].toObject();
    if (m.isEmpty() || !r.AudioStream)
      continue;
    EXPECT_EQ(r.Frequency, m["rate"].toInt());
    // Unlike the WAV reader, this one holds the plain number of channels.
    EXPECT_EQ(r.Channels, m["channels"].toInt());
    EXPECT_LE(std::abs(r.SongLength - m["length"].toDouble()), 1.0);
    ++compared;
  }
  EXPECT_GT(compared, 3);
}

} // namespace StreamCorpusTest_cpp
