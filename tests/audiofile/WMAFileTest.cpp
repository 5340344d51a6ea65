/*
 * Checks TASFPropertyReader on ASF headers built in memory and TVXAAudioFileWMAFile on files
 * encoded by ffmpeg. The builders nest: an object wraps its body with identifier and size, and
 * Header joins the objects and states their number. That lets a test damage a single size or count
 * and see that the walk still ends. The encoded files are compared with what ffprobe reports.
 */
#include "audiofile/wma/VXAAudioFileWMAFileUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace WMAFileTest_cpp {

using namespace streamtest;

namespace {

// The first three groups are stored lowest byte first and the last two as written, so 75B22630
// becomes 30 26 B2 75. The text must give 16 bytes, since they are picked by index.
QByteArray GUID(const char *Text)
{
  // "75B22630-668E-11CF-A6D9-00AA0062CE6C" in the byte order of the file.
  const QByteArray hex = QByteArray(Text).replace('-', "");
  const QByteArray raw = QByteArray::fromHex(hex);
  QByteArray b;
  for (int i : {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15})
    b += raw[i];
  return b;
}

// Appends the low bytes of V, lowest first: 0x1234 in two bytes is 34 12. Bytes may be 8 at most,
// as a shift by 64 is undefined.
void Put(QByteArray &B, quint64 V, int Bytes)
{
  for (int i = 0; i < Bytes; ++i)
    B += char(V >> (8 * i));
}

// The size includes the 24 bytes of identifier and size field, so a body of 7 bytes is stored as
// 31.
QByteArray Object(const char *Guid, const QByteArray &Body)
{
  QByteArray b = GUID(Guid);
  Put(b, quint64(24 + Body.size()), 8);
  return b + Body;
}

// The duration is in units of 100 ns and goes in twice, as play and as send duration; the preroll
// is in milliseconds. The order of the Put calls is the layout.
QByteArray FileProperties(quint64 Duration100ns, quint64 PrerollMs, quint32 MaxBitrate)
{
  QByteArray b(16, 'f');
  Put(b, 123456, 8); // file size
  Put(b, 0, 8);
  Put(b, 10, 8);
  Put(b, Duration100ns, 8);
  Put(b, Duration100ns, 8);
  Put(b, PrerollMs, 8);
  Put(b, 2, 4);
  Put(b, 3200, 4);
  Put(b, 3200, 4);
  Put(b, MaxBitrate, 4);
  return Object("8CABDCA1-A947-11CF-8EE4-00C00C205365", b);
}

// The count is in UTF-16 units, not bytes, and no closing zero is written: "ab" becomes 02 00 61
// 00 62 00.
QByteArray Counted(const QString &Text)
{
  QByteArray b;
  Put(b, quint64(Text.size()), 2);
  for (QChar c : Text)
    Put(b, c.unicode(), 2);
  return b;
}

QByteArray CodecList(const QList<std::pair<int, QString>> &Entries)
{
  QByteArray b = GUID("86D15241-311D-11D0-A3A4-00A0C90348F6");
  Put(b, quint64(Entries.size()), 4);
  for (const auto &[type, description] : Entries) {
    Put(b, quint64(type), 2);
    b += Counted(type == 2 ? "Windows Media Audio 9" : "Video Codec") + Counted(description);
    // Each entry ends with its codec data, a two-byte length and here the filler "ab". The reader
    // has to step over it to reach the next entry.
    Put(b, 2, 2);
    b += "ab";
  }
  return Object("86D15240-311D-11D0-A3A4-00A0C90348F6", b);
}

QByteArray Header(const QList<QByteArray> &Objects)
{
  QByteArray body;
  for (const QByteArray &o : Objects)
    body += o;
  QByteArray b = GUID("75B22630-668E-11CF-A6D9-00AA0062CE6C");
  // The header's own part is 16 + 8 + 4 + 2 = 30 bytes, which puts the object count at offset 24.
  Put(b, quint64(30 + body.size()), 8);
  Put(b, quint64(Objects.size()), 4);
  b += QByteArray("\x01\x02", 2);
  return b + body;
}

} // namespace

TEST(WMAFile, HeaderWalkOverHandMadeObjects)
{
  EXPECT_EQ(TASFPropertyReader::GUIDText(QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C")),
            "75B22630-668E-11CF-A6D9-00AA0062CE6C");

  // A video entry in front of the audio entry: the audio entry still describes the stream.
  QByteArray file =
      Header({FileProperties(2000000000, 3000, 0), CodecList({{1, "video"}, {2, "64 kbps, 44 kHz, stereo"}}),
              Object("75B22633-668E-11CF-A6D9-00AA0062CE6C", "skipped")});
  QBuffer b(&file);
  b.open(QIODevice::ReadOnly);
  TASFPropertyReader reader;
  reader.ReadHeader(b);
  ASSERT_TRUE(reader.Valid);
  // 2000000000 units of 100 ns are 200 s; the 3000 ms of preroll are taken off, which leaves 197.
  EXPECT_EQ(reader.Duration, 197);
  // CodecKind is not the type number of the file: the audio entry has type 2 there.
  EXPECT_EQ(reader.CodecKind, 1);
  EXPECT_EQ(reader.CodecName, "Windows Media Audio 9");
  // The maximum bitrate is 0 and the header has no stream properties, so bitrate, rate and
  // channels can come just from the description text. Its "44 kHz" stands for 44100.
  EXPECT_EQ(reader.GetBitrateKbps(), 64);
  EXPECT_EQ(reader.SampleRate, 44100);
  EXPECT_EQ(reader.Channels, 2);
  EXPECT_EQ(reader.FileSize, 123456);
}

TEST(WMAFile, BrokenObjectSizesEndTheWalk)
{
  QByteArray props = FileProperties(10000000, 0, 128000);
  // A size of 0 would keep a walk that steps by object size on the same spot for good.
  QByteArray zeroSized = GUID("86D15240-311D-11D0-A3A4-00A0C90348F6") + QByteArray(8, '\0');
  QByteArray huge = CodecList({{2, "128 kbps"}});
  // Bytes 16 to 23 hold the size, lowest first. These two changes turn 112 into 0x7F0000FF, over
  // two billion bytes.
  huge[16] = char(0xFF);
  huge[19] = char(0x7F);
  // Forty bytes are the header's 30 and the first 10 of the file properties, not even a whole
  // identifier.
  const QByteArray cases[] = {Header({props, zeroSized}), Header({props, huge}), Header({props}).left(40),
                              Header({props}) + QByteArray(1000, '\0')};
  // The loop takes a copy because the array is const and the count is overwritten below.
  for (QByteArray c : cases) {
    // One object count far above what the header holds, as in damaged files.
    c[24] = char(0xFF);
    c[25] = char(0xFF);
    QBuffer b(&c);
    b.open(QIODevice::ReadOnly);
    TASFPropertyReader reader;
    reader.ReadHeader(b);
    // The header counts as valid even when the walk breaks off. The duration has just an upper
    // limit, because the cut header never gets as far as the one second stored in the properties.
    EXPECT_TRUE(reader.Valid);
    EXPECT_LE(reader.Duration, 1);
  }
}

TEST(WMAFile, StreamPropertiesAgreeWithFFprobe)
{
  if (!HaveProgram("ffmpeg") || !HaveProgram("ffprobe"))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = lumora::test::MakeTempDir("wma");
  struct TCase
  {
    const char *Name;
    int Rate, Channels;
    const char *Bitrate;
  };
  const TCase cases[] = {{"stereo.wma", 44100, 2, "64k"}, {"mono.wma", 22050, 1, "32k"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = QDir(dir).filePath(c.Name);
    RunTool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                       QStringLiteral("sine=frequency=440:duration=3:sample_rate=%1").arg(c.Rate), "-ac",
                       QString::number(c.Channels), "-c:a", "wmav2", "-b:a", c.Bitrate, path});
    const QJsonObject probe =
        QJsonDocument::fromJson(
            RunTool("ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,channels,bit_rate:format=duration",
                                "-of", "json", path}))
            .object();
    const QJsonObject stream = probe["streams"].toArray().first().toObject();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TVXAAudioFileWMAFile r;
    r.LoadFromStream(f, path, 0);
    ASSERT_TRUE(r.Valid);
    EXPECT_TRUE(r.AudioStream);
    // ffprobe writes the sample rate as a JSON string but the channels as a number. toInt() on the
    // string value itself would return 0, hence the way through toString().
    EXPECT_EQ(r.Frequency, stream["sample_rate"].toString().toInt());
    EXPECT_EQ(r.Channels, stream["channels"].toInt());
    EXPECT_NEAR(r.SongLength, probe["format"].toObject()["duration"].toString().toDouble(), 0.6);
    EXPECT_GT(r.Bitrate, 0);
    EXPECT_EQ(r.Size, f.size());
    EXPECT_EQ(r.Format, "WMA (Unknown Version)");
    EXPECT_FALSE(r.Encoder.isEmpty());
    EXPECT_TRUE(r.HasAttributes());
  }
}

} // namespace WMAFileTest_cpp
