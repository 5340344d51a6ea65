#include "audiofile/mpeg/MPEGFrameHeader.h"
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QBuffer>

namespace MPEGFileTest_cpp {

using namespace streamtest;

namespace {

struct TLoaded
{
  TVXAAudioFileMPEGFile Reader;
};

void LoadBytes(TVXAAudioFileMPEGFile &Reader, QByteArray Bytes, qint64 AudioStart = 0)
{
  QBuffer buffer(&Bytes);
  buffer.open(QIODevice::ReadOnly);
  Reader.LoadFromStream(buffer, QStringLiteral("memory.mp3"), AudioStart);
}

void LoadFile(TVXAAudioFileMPEGFile &Reader, const QString &Path)
{
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  Reader.LoadFromStream(f, Path, 0);
}

// A frame of MPEG 1 Layer III, 128 kbit/s, 44.1 kHz, joint stereo, original: 417 bytes.
QByteArray Frame(bool ZeroSideInfo = false, quint8 Byte3 = 0x64)
{
  QByteArray f(417, char(0x11));
  f[0] = char(0xFF);
  f[1] = char(0xFB);
  f[2] = char(0x90);
  f[3] = char(Byte3);
  if (ZeroSideInfo)
    f.replace(4, 32, QByteArray(32, '\0'));
  return f;
}

QByteArray BigEndian(quint32 V)
{
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[i] = char(V >> (24 - 8 * i));
  return b;
}

} // namespace

TEST(MPEGFile, LameEncodingsGiveTheirStreamProperties)
{
  if (!HaveProgram("lame") || !HaveProgram("soxi") || !HaveProgram("ffmpeg"))
    GTEST_SKIP() << "lame, sox or ffmpeg missing";
  const QString dir = lumora::test::MakeTempDir("mpeg");
  const QString stereo = MakeToneWav(dir, "s44.wav", 4, 44100, 2);
  const QString mono22 = MakeToneWav(dir, "m22.wav", 4, 22050, 1);

  struct TCase
  {
    const char *Name;
    QString Source;
    QStringList Args;
    const char *Format;
    int Bitrate; // 0: a variable bitrate, checked against the file's average
    bool VBR;
    int Mode;
    int Frequency;
    const char *Encoder;
  };
  // LAME marks its frames original and writes an "Info" frame (zero side information) in front
  // of CBR streams: the encoder guess of such a stream is "Xing", unless LAME's own mark lands
  // in the ancillary data of the last frames.
  const TCase cases[] = {
      {"cbr", stereo, {"-b", "128"}, "MPEG 1 (Layer III)", 128, false, 1, 44100, "Xing"},
      {"vbr", stereo, {"-V", "2"}, "MPEG 1 (Layer III)", 0, true, 1, 44100, "LAME 3.10"},
      {"mono", stereo, {"-m", "m", "-b", "64"}, "MPEG 1 (Layer III)", 64, false, 3, 44100, "Xing"},
      {"mpeg2", mono22, {"-b", "64"}, "MPEG 2 (Layer III)", 64, false, 3, 22050, "Xing"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString mp3 = QDir(dir).filePath(QString::fromLatin1(c.Name) + ".mp3");
    RunTool("lame", QStringList{"--quiet"} + c.Args + QStringList{c.Source, mp3});
    TVXAAudioFileMPEGFile r;
    LoadFile(r, mp3);
    ASSERT_TRUE(r.Valid);
    EXPECT_EQ(r.Format, c.Format);
    EXPECT_EQ(r.IsVBR(), c.VBR);
    EXPECT_EQ(r.Channels, c.Mode);
    EXPECT_EQ(r.Frequency, c.Frequency);
    EXPECT_EQ(r.BitsPerSample, 16);
    EXPECT_EQ(r.Size, QFileInfo(mp3).size());
    const bool lame = r.Encoder.startsWith("LAME 3.") && r.Encoder.size() == 9;
    if (c.VBR)
      EXPECT_TRUE(lame) << r.Encoder.toStdString();
    else
      EXPECT_TRUE(lame || r.Encoder == c.Encoder) << r.Encoder.toStdString();
    const double soxLength = RunTool("soxi", {"-D", mp3}).trimmed().toDouble();
    EXPECT_LE(std::abs(r.SongLength - soxLength), 1.0) << r.SongLength << " vs " << soxLength;
    if (c.Bitrate > 0) {
      EXPECT_EQ(r.Bitrate, c.Bitrate);
    } else {
      const double average = QFileInfo(mp3).size() * 8 / soxLength / 1000;
      EXPECT_NEAR(r.Bitrate, average, average * 0.1);
    }
  }
}

TEST(MPEGFile, SilenceInFrontOfTheFirstFrameIsSkipped)
{
  QByteArray stream;
  for (int i = 0; i < 20; ++i)
    stream += Frame();
  TVXAAudioFileMPEGFile r;
  LoadBytes(r, QByteArray(20000, '\0') + stream);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.FrameInfo.Position, 0);
  EXPECT_EQ(r.SearchStart, 20000);
  // 20 frames of 417 bytes at 128 kbit/s: the zero bytes do not count as audio.
  EXPECT_EQ(r.SongLength, 1);

  // With an ID3v2 tag in front the search starts at the audio.
  LoadBytes(r, QByteArray(300, 'x') + stream, 300);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.FrameInfo.Position, 0);
}

TEST(MPEGFile, FirstFrameNeedsASecondHeaderOrZeroSideInformation)
{
  // A lone header followed by garbage is stepped over; the real pair behind it is taken.
  QByteArray lone = Frame();
  lone[417 - 1] = char(0x22);
  QByteArray data = lone.left(100) + Frame() + Frame() + Frame();
  TVXAAudioFileMPEGFile r;
  LoadBytes(r, data);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.FrameInfo.Position, 100);

  // An "Info" frame written at 64 kbit/s in front of 128 kbit/s frames (as ffmpeg writes them):
  // a CBR stream whose bitrate and length are those of the frames behind it.
  QByteArray info = Frame(true).left(208);
  info[2] = char(0x50);
  info.replace(36, 4, "Info");
  QByteArray cbr = info;
  for (int i = 0; i < 106; ++i)
    cbr += Frame();
  LoadBytes(r, cbr);
  ASSERT_TRUE(r.Valid);
  EXPECT_FALSE(r.IsVBR());
  EXPECT_EQ(r.FrameInfo.BitRateID, 5);
  EXPECT_EQ(r.Bitrate, 128);
  EXPECT_EQ(r.SongLength, 3); // 106 frames of 1152 samples: 2.77 s

  // Free format (bitrate index 0) is no frame at all.
  QByteArray free;
  for (int i = 0; i < 10; ++i) {
    QByteArray f = Frame();
    f[2] = char(0x00);
    free += f;
  }
  LoadBytes(r, free);
  EXPECT_FALSE(r.Valid);
  EXPECT_EQ(r.SongLength, 0);
  EXPECT_TRUE(r.Format.isEmpty());
}

TEST(MPEGFile, XingAndVBRIHeaders)
{
  struct TCase
  {
    const char *Id;
    const char *Vendor;
    const char *Encoder;
  };
  const TCase cases[] = {
      {"Xing", "LAME3.97", "LAME 3.97"}, {"Xing", "GOGO1.0 ", "GoGo"}, {"Xing", "", "Xing"}, {"VBRI", "", "FhG"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Id) + c.Vendor);
    QByteArray first = Frame(true);
    QByteArray h = QByteArray(c.Id);
    if (h == "Xing") {
      h += BigEndian(15) + BigEndian(200) + BigEndian(200 * 300);
      h += QByteArray(100, '\0') + BigEndian(57) + QByteArray(c.Vendor).leftJustified(8, '\0', true);
    } else {
      h += QByteArray("\x00\x01\x00\x00\x00\x4B", 6) + BigEndian(200 * 300) + BigEndian(200);
    }
    first.replace(36, h.size(), h);
    QByteArray data = first;
    for (int i = 0; i < 5; ++i)
      data += Frame();
    TVXAAudioFileMPEGFile r;
    LoadBytes(r, data);
    ASSERT_TRUE(r.Valid);
    EXPECT_TRUE(r.IsVBR());
    EXPECT_EQ(r.VBRData.ID, c.Id);
    EXPECT_EQ(r.VBRData.Frames, 200);
    EXPECT_EQ(r.Encoder, c.Encoder);
    // 300 bytes a frame at 44.1 kHz: 300 * 44100 / 144 / 1000 = 91.875; 200 frames of 1152 samples.
    EXPECT_EQ(r.Bitrate, 92);
    EXPECT_EQ(r.SongLength, 5);
  }
}

TEST(MPEGFile, EncoderMarkAtTheEndAndHeaderBits)
{
  // No VBR header: a "LAME" mark near the end names the encoder and its version.
  QByteArray data;
  for (int i = 0; i < 10; ++i)
    data += Frame();
  QByteArray marked = data;
  marked.replace(marked.size() - 40, 8, "LAME3.98");
  TVXAAudioFileMPEGFile r;
  LoadBytes(r, marked);
  EXPECT_EQ(r.Encoder, "LAME 3.98");
  EXPECT_EQ(r.EncoderCode(), 3);

  // Stereo (mode 0) at 128 kbit/s without CRC: Blade; dual channel with CRC: Shine; mono 3.
  struct TCase
  {
    quint8 Byte1, Byte3;
    const char *Encoder;
    int Mode;
  };
  const TCase cases[] = {{0xFB, 0x04, "Blade", 0},
                         {0xFA, 0x84, "Shine", 2},
                         {0xFB, 0xC4, "FhG", 3},
                         {0xFB, 0x4C, "Xing", 1},
                         {0xFA, 0x44, "LAME", 1}};
  for (const TCase &c : cases) {
    QByteArray frames;
    for (int i = 0; i < 10; ++i) {
      QByteArray f = Frame(false, c.Byte3);
      f[1] = char(c.Byte1);
      frames += f;
    }
    LoadBytes(r, frames);
    ASSERT_TRUE(r.Valid);
    EXPECT_EQ(r.Encoder, c.Encoder) << int(c.Byte3);
    EXPECT_EQ(r.Channels, c.Mode);
    EXPECT_FALSE(r.IsVBR());
  }
}

// Layer II keeps frames of 1152 samples at the lower sample rates of MPEG 2, where Layer III
// halves them: read with Layer III's frame length, no second header is found and the stream is
// refused. The streams are checked against ffprobe.
TEST(MPEGFile, LayerIIStreamsOfEveryVersionAgreeWithFfprobe)
{
  LUMORA_REQUIRE_CORPUS();
  if (!HaveProgram("ffmpeg") || !HaveProgram("ffprobe"))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = lumora::test::MakeTempDir("mpeg-layer2");
  const QString mpeg2 = QDir(dir).filePath("m22.mp2");
  const QString mpeg1 = QDir(dir).filePath("s44.mp2");
  RunTool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", MakeToneWav(dir, "m22.wav", 5, 22050, 1), "-c:a", "mp2",
                     "-b:a", "64k", mpeg2});
  RunTool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", MakeToneWav(dir, "s44.wav", 3, 44100, 2), "-c:a", "mp2",
                     "-b:a", "192k", mpeg1});
  struct TCase
  {
    QString File;
    const char *Format;
    int Frequency;
  };
  const TCase cases[] = {{CorpusFile("mpeg2_16khz.mp2"), "MPEG 2 (Layer II)", 16000},
                         {mpeg2, "MPEG 2 (Layer II)", 22050},
                         {mpeg1, "MPEG 1 (Layer II)", 44100}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    // The stream's bitrate, the one its frames name: the container's counts in what lies around them.
    const QStringList probe =
        QString::fromLatin1(RunTool("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=bit_rate",
                                                "-of", "default=nw=1", c.File}))
            .split('\n', Qt::SkipEmptyParts);
    const auto value = [&](const QString &Key) {
      for (const QString &line : probe)
        if (line.startsWith(Key + '='))
          return line.mid(Key.size() + 1);
      return QString();
    };
    TVXAAudioFileMPEGFile r;
    LoadFile(r, c.File);
    ASSERT_TRUE(r.Valid);
    EXPECT_EQ(r.Format, c.Format);
    EXPECT_EQ(r.Frequency, c.Frequency);
    EXPECT_EQ(r.FrameInfo.Position, 0);
    EXPECT_EQ(r.Bitrate, value("bit_rate").toInt() / 1000);
    EXPECT_LE(std::abs(r.SongLength - value("duration").toDouble()), 0.5) << r.SongLength;
  }
}

TEST(MPEGFile, FrameLengthOfEachVersionAndLayer)
{
  struct TCase
  {
    quint8 Byte1, Byte2;
    int Length;
  };
  // The second and third header bytes: version and layer, bitrate and sample rate.
  const TCase cases[] = {
      {0xFB, 0x90, 417},  // MPEG 1 Layer III, 128 kbit/s, 44.1 kHz
      {0xFD, 0xA0, 626},  // MPEG 1 Layer II, 192 kbit/s, 44.1 kHz
      {0xFF, 0x40, 136},  // MPEG 1 Layer I, 128 kbit/s, 44.1 kHz: 34 whole words of 4 bytes
      {0xF3, 0x80, 208},  // MPEG 2 Layer III, 64 kbit/s, 22.05 kHz
      {0xF5, 0xE8, 1440}, // MPEG 2 Layer II, 160 kbit/s, 16 kHz
      {0xF7, 0xE4, 512},  // MPEG 2 Layer I, 256 kbit/s, 24 kHz
      {0xE5, 0x88, 1152}, // MPEG 2.5 Layer II, 64 kbit/s, 8 kHz
  };
  for (const TCase &c : cases) {
    const uchar header[4] = {0xFF, c.Byte1, c.Byte2, 0x04};
    ASSERT_TRUE(MPEGFrameHeader::IsFrameHeader(header));
    EXPECT_EQ(MPEGFrameHeader::FrameLength(MPEGFrameHeader::Decode(header)), c.Length) << std::hex << int(c.Byte1);
  }
}

} // namespace MPEGFileTest_cpp
