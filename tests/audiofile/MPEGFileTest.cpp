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

} // namespace MPEGFileTest_cpp
