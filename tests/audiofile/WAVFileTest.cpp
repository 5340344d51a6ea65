/*
 * Checks how TVXAWAVFile walks the chunks of a WAV file and how RewriteWithInfo replaces or
 * appends the INFO list without changing the rest. Most inputs are put together byte by byte from
 * small chunk builders, so expected files can be built the same way and compared whole. Loading a
 * tag takes two steps: the file reader finds position and size of the list, then TVXAWavTag reads
 * the items from there. Files tagged by ffmpeg and read back by ffprobe tie both directions to an
 * outside program.
 */
#include "audiofile/wav/VXAWAVFileUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/riff/VXAWavTagUnit.h"
#include "tests/tags/StreamTestTools.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

namespace WAVFileTest_cpp {

using namespace streamtest;

namespace {

// Lowest byte first: 44100 is 0xAC44 and becomes 44 AC 00 00.
QByteArray LE32(quint32 V)
{
  QByteArray b;
  for (int i = 0; i < 4; ++i)
    b += char(V >> (8 * i));
  return b;
}

// The size field holds the length without the pad byte: "abc" is stored with size 3 yet takes 8 +
// 3 + 1 = 12 bytes. A Pad other than zero shows whether a copy kept the original byte.
QByteArray Chunk(const QByteArray &Id, const QByteArray &Data, char Pad = '\0')
{
  QByteArray b = Id + LE32(quint32(Data.size())) + Data;
  if (Data.size() % 2)
    b += Pad;
  return b;
}

// Builds the 16-byte form of the format chunk. Channels, block size and bits are written as one
// byte and a zero, so they must stay below 256. Stereo at 16 bits gives a block of 2 * 16 / 8 = 4
// bytes.
QByteArray Fmt(quint16 Tag, quint16 Channels, quint32 Rate, quint16 Bits)
{
  QByteArray f;
  const quint16 align = quint16(Channels * Bits / 8);
  f += char(Tag & 0xFF);
  f += char(Tag >> 8);
  f += char(Channels);
  f += '\0';
  f += LE32(Rate) + LE32(Rate * align);
  f += char(align);
  f += '\0';
  f += char(Bits);
  f += '\0';
  return Chunk("fmt ", f);
}

// The size counts "WAVE" and the chunks but not the eight bytes of "RIFF" and the size itself.
QByteArray Riff(const QByteArray &Chunks) { return "RIFF" + LE32(quint32(Chunks.size() + 4)) + "WAVE" + Chunks; }

// An ASSERT leaves just this function, and needs it to return void. The caller goes on with a
// reader that was not loaded.
void LoadFile(TVXAWAVFile &Reader, const QString &Path)
{
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  Reader.LoadFromStream(f, Path, 0);
}

// Loads the INFO tag of a file the way the facade does.
void LoadTag(TVXAWavTag &Tag, const QString &Path)
{
  TVXAWAVFile reader;
  LoadFile(reader, Path);
  ASSERT_NE(reader.InfoPosition, 0);
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The list size has to be set before the load, and both it and the position come from the reader
  // above.
  Tag.SetListSize(reader.InfoSize);
  Tag.LoadFromStream(f, Path, reader.InfoPosition, TSeekOrigin::Beginning);
  Tag.Present = true;
}

QJsonObject FFprobeTags(const QString &Path)
{
  const QByteArray json = RunTool("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", Path});
  return QJsonDocument::fromJson(json).object()["format"].toObject()["tags"].toObject();
}

// Returns identifier, size field and audio without a pad byte. It takes the first "data" in the
// file and does not walk the chunks, so nothing in front may contain that word.
QByteArray DataChunk(const QByteArray &File)
{
  const qsizetype at = File.indexOf("data");
  if (at < 0)
    return {};
  // Without the uchar casts a byte from 0x80 up could be sign-extended and spoil the size.
  const quint32 size = quint32(uchar(File[at + 4])) | quint32(uchar(File[at + 5])) << 8 |
                       quint32(uchar(File[at + 6])) << 16 | quint32(uchar(File[at + 7])) << 24;
  return File.mid(at, 8 + size);
}

} // namespace

TEST(WAVFile, StreamPropertiesOfAPCMFile)
{
  // 44100 samples of 4 bytes are 176400 bytes, exactly one second. The bitrate is 176400 * 8 /
  // 1000 = 1411.2, kept as 1411.
  const QByteArray file = Riff(Fmt(1, 2, 44100, 16) + Chunk("data", QByteArray(176400, '\0')));
  QByteArray copy = file;
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  TVXAWAVFile r;
  r.LoadFromStream(b, "x.wav", 0);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.Frequency, 44100);
  EXPECT_EQ(r.BitsPerSample, 16);
  // Channels are counted from zero: stereo is 1, and the mono file below gives 0.
  EXPECT_EQ(r.Channels, 1);
  EXPECT_EQ(r.Bitrate, 1411);
  EXPECT_EQ(r.SongLength, 1);
  EXPECT_EQ(r.Encoder, "PCM/uncompressed");
  EXPECT_EQ(r.Format, "WAVE format");
  EXPECT_EQ(r.Size, file.size() - 8);
  EXPECT_EQ(r.InfoPosition, 0);

  // Identifiers in any letter case; an odd chunk in front of the list is stepped over with its pad.
  QByteArray mixed = Riff(Chunk("FMT ", Fmt(17, 1, 8000, 4).mid(8)) + Chunk("junk", "abc") +
                          Chunk("list", "info" + Chunk("INAM", QByteArray("T\0", 2))) + Chunk("data", "12"));
  QBuffer m(&mixed);
  m.open(QIODevice::ReadOnly);
  // The same reader object is used again, so a load must replace what the file before left in it.
  r.LoadFromStream(m, "y.wav", 0);
  EXPECT_EQ(r.Encoder, "IMA ADPCM");
  EXPECT_EQ(r.Channels, 0);
  // The position is that of the first item, behind the list type. Here it is 12 (RIFF header) + 24
  // (format) + 12 (padded junk) + 8 (list header) + 4 = 60.
  EXPECT_EQ(r.InfoPosition, mixed.indexOf("info") + 4);

  QByteArray notWave = "RIFF" + LE32(4) + "AVI ";
  QBuffer n(&notWave);
  n.open(QIODevice::ReadOnly);
  r.LoadFromStream(n, "z.wav", 0);
  EXPECT_FALSE(r.Valid);
}

TEST(WAVFile, InfoWrittenByFFmpegReadsAndARewriteReadsInFFprobe)
{
  if (!HaveProgram("ffmpeg") || !HaveProgram("ffprobe"))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = lumora::test::MakeTempDir("wav");
  const QString tone = MakeToneWav(dir, "tone.wav", 1, 22050, 1);
  const QString tagged = QDir(dir).filePath("tagged.wav");
  RunTool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", tone, "-metadata", "title=Old Title", "-metadata",
                     "artist=Old Artist", "-c", "copy", tagged});
  TVXAWavTag tag;
  LoadTag(tag, tagged);
  EXPECT_EQ(tag.PropertyGetter->GetTitle(), "Old Title");
  EXPECT_EQ(tag.PropertyGetter->GetArtist(), "Old Artist");

  const QByteArray audioBefore = DataChunk(ReadAll(tagged));
  // Starts empty and takes over the items that IsForeignChunk reports; title and artist are then
  // set anew.
  TVXAWavTag fresh;
  for (TVXAAbstractTagField *f : tag.Fields)
    if (static_cast<TVXAWAVCommentField *>(f)->IsForeignChunk())
      fresh.SetFieldText(f->Key, static_cast<TVXAWAVCommentField *>(f)->Text);
  fresh.SetFieldText("INAM", "New Title");
  fresh.SetFieldText("IART", "New Artist");
  // With its closing zero "even" is 5 bytes long and needs a pad byte, while "Album" comes to 6
  // and needs none. A missing pad would shift the items behind it.
  fresh.SetFieldText("ICMT", "even");
  fresh.SetFieldText("IPRD", "Album");
  TVXAWAVFile::RewriteWithInfo(tagged, fresh);

  const QJsonObject tags = FFprobeTags(tagged);
  EXPECT_EQ(tags["title"].toString(), "New Title");
  EXPECT_EQ(tags["artist"].toString(), "New Artist");
  EXPECT_EQ(tags["comment"].toString(), "even");
  EXPECT_EQ(tags["album"].toString(), "Album");
  const QByteArray after = ReadAll(tagged);
  EXPECT_EQ(DataChunk(after), audioBefore);
  // The rewrite must leave no file with a trailing "~" beside the result.
  EXPECT_FALSE(QFile::exists(tagged + "~"));
  TVXAWAVFile r;
  LoadFile(r, tagged);
  EXPECT_EQ(r.RIFFSize, quint32(after.size() - 8));
}

TEST(WAVFile, RewriteKeepsOddChunksAndAppendsAMissingList)
{
  const QString dir = lumora::test::MakeTempDir("wav");
  const QString path = QDir(dir).filePath("plain.wav");
  // The unusual pad byte must come through the rewrite unchanged, which a pad written anew as zero
  // would not show.
  const QByteArray odd = Chunk("junk", "abc", char(0x7E));
  const QByteArray data = Chunk("data", QByteArray(1000, 'd'));
  const QByteArray original = Riff(Fmt(1, 1, 8000, 8) + odd + data);
  WriteAll(path, original);

  TVXAWavTag tag;
  tag.SetFieldText("INAM", "Appended");
  TVXAWAVFile::RewriteWithInfo(path, tag);
  const QByteArray after = ReadAll(path);
  // The text takes 9 bytes with its closing zero, so the item is 8 + 9 + 1 = 18 bytes and the list
  // with "INFO" 22.
  const QByteArray list = "LIST" + LE32(quint32(tag.GetSize())) + "INFO" + Chunk("INAM", QByteArray("Appended\0", 9));
  // The new list goes to the end, and Riff() computes the outer size with it included.
  EXPECT_EQ(after, Riff(Fmt(1, 1, 8000, 8) + odd + data + list));

  // A second rewrite replaces that list instead of adding one.
  tag.SetFieldText("INAM", "Second");
  TVXAWAVFile::RewriteWithInfo(path, tag);
  EXPECT_EQ(ReadAll(path).count("LIST"), 1);
  TVXAWavTag back;
  LoadTag(back, path);
  EXPECT_EQ(back.PropertyGetter->GetTitle(), "Second");
}

TEST(WAVFile, RewriteRefusesWhatIsNotAWaveFile)
{
  const QString dir = lumora::test::MakeTempDir("wav");
  const QString path = QDir(dir).filePath("notwave.wav");
  // The sizes fit (4 + 8 = 12), so the form type "AVI " is the one reason to refuse the file.
  const QByteArray original = "RIFF" + LE32(12) + "AVI " + QByteArray(8, 'x');
  WriteAll(path, original);
  TVXAWavTag tag;
  tag.SetFieldText("INAM", "x");
  EXPECT_THROW(TVXAWAVFile::RewriteWithInfo(path, tag), EVXAAudioFile);
  EXPECT_EQ(ReadAll(path), original);
  EXPECT_FALSE(QFile::exists(path + "~"));
}

} // namespace WAVFileTest_cpp
