/*
 * Tests how FLAC files are read and rewritten, with flac, metaflac and mutagen as outside judges.
 * Helpers build metadata blocks byte by byte around the audio frames of a freshly encoded tone, so
 * a test picks the order and size of the blocks. The reader finds the positions of the comment and
 * picture blocks, the comment tag loads from them, and a save hands a tag back to the reader,
 * which rewrites the file. The rewrite tests then check the block order, the kept bytes and the
 * untouched audio. The corpus test reads sample files without saving and compares the fields with
 * mutagen's.
 */
#include "audiofile/flac/VXAAudioFileFLACFileUnit.h"
#include "platform/FileOps.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/vorbis/OggCommentRewriter.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

#include "XiphM4ATestTools.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace FLACFileTest_cpp {

namespace {

using namespace xiphtest;

// Builds the four bytes before a block: the top bit of the first marks the last block, the other
// seven hold the type, and the length follows in three bytes, highest first. A last padding block
// (type 1) of 4000 bytes gives 81 00 0F A0. The length leaves out the header itself.
QByteArray BlockHeader(quint8 Type, qint64 Length, bool Last)
{
  return QByteArray(1, char(Type | (Last ? 0x80 : 0))) + char((Length >> 16) & 0xFF) + char((Length >> 8) & 0xFF) +
         char(Length & 0xFF);
}

// Where the audio frames of a FLAC file begin.
qint64 MetadataEnd(const QByteArray &Flac)
{
  // Starts behind the "fLaC" marker and steps over header and body of each block until the one
  // flagged last. The data must begin with the marker, so a file with a leading ID3v2 tag cannot
  // be passed in.
  qint64 pos = 4;
  bool last = false;
  while (!last) {
    last = quint8(Flac[pos]) & 0x80;
    pos += 4 + (qint64(quint8(Flac[pos + 1])) << 16 | qint64(quint8(Flac[pos + 2])) << 8 | quint8(Flac[pos + 3]));
  }
  return pos;
}

// A FLAC file from flac, its metadata rebuilt as Blocks (type, body) in that order.
QByteArray WithBlocks(const QByteArray &Flac, const QList<std::pair<quint8, QByteArray>> &Blocks)
{
  // The STREAMINFO body lies behind the marker (4 bytes) and its own header (4 bytes). Its header
  // is built anew, because the last flag depends on whether Blocks is empty. The encoder's other
  // metadata blocks are dropped.
  const QByteArray streamInfo = Flac.mid(8, 34);
  const qint64 pos = MetadataEnd(Flac);
  QByteArray out = "fLaC" + BlockHeader(0, 34, Blocks.isEmpty()) + streamInfo;
  for (qsizetype i = 0; i < Blocks.size(); ++i)
    out += BlockHeader(Blocks[i].first, Blocks[i].second.size(), i + 1 == Blocks.size()) + Blocks[i].second;
  return out + Flac.mid(pos);
}

// Writes a Vorbis comment body: vendor length and text, number of comments, then each comment
// behind its length. These numbers are little endian, unlike the length in the block header, so
// "TITLE=Old" follows 09 00 00 00. With no comments the body is 4 + 9 + 4 = 17 bytes long.
QByteArray CommentBody(const QList<QByteArray> &Comments)
{
  QByteArray b;
  auto le = [&b](quint32 v) {
    for (int i = 0; i < 4; ++i)
      b += char((v >> (8 * i)) & 0xFF);
  };
  le(9);
  b += "OldVendor";
  le(quint32(Comments.size()));
  for (const QByteArray &c : Comments) {
    le(quint32(c.size()));
    b += c;
  }
  return b;
}

QByteArray PictureBody(const QByteArray &Data)
{
  TFLACPicture picture;
  picture.Assign(3, "image/png", "old", Data);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.SaveToStream(buffer);
  // The first four bytes that the picture writes are cut off, since WithBlocks puts its own block
  // header in front of the body.
  return bytes.mid(4);
}

// Encodes a stereo tone of two seconds at 44100 Hz for each test, or skips the test when flac or
// metaflac is missing. Tests overwrite the file at Path freely, while Encoded keeps the encoder's
// bytes for building variants and comparing the audio.
class FLACFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram("flac") || !HaveProgram("metaflac"))
      GTEST_SKIP() << "flac missing";
    Folder = lumora::test::MakeTempDir("flac");
    const QString wav = MakeToneWav(Folder, "tone.wav", 2, 44100, 2);
    Path = QDir(Folder).filePath("tone.flac");
    Tool("flac", {"-s", "-f", wav, "-o", Path});
    Encoded = ReadAll(Path);
  }

  // The reader has to load first, because it supplies the positions from which the tag reads.
  // Offset is where the "fLaC" marker stands, so it is the size of a leading ID3v2 tag or 0. A
  // failed ASSERT leaves this helper but not the calling test.
  void Load(TVXAAudioFileFLACFile &Reader, TVXAAudioFileVorbisCommentTag &Tag, qint64 Offset = 0)
  {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Reader.LoadFromStream(f, Path, Offset);
    // A negative position means that the file has no comment block; its pictures are still loaded.
    if (Reader.CommentPosition >= 0)
      Tag.LoadFromStream(f, Path, Reader.CommentPosition);
    Tag.LoadPictures(f, Reader.PictureBlockPositions);
  }

  // Turns the listing of metaflac into type names in file order, with "*" behind the block flagged
  // last. A type line counts just when it directly follows a "METADATA block" line, because a
  // picture block lists a type of its own further down. From "  type: 4 (VORBIS_COMMENT)" the
  // first 8 characters are skipped, then the second word is taken without its brackets.
  QStringList BlockTypes()
  {
    QStringList types;
    const QString list = QString::fromUtf8(Tool("metaflac", {"--list", Path}));
    bool blockStart = false;
    for (const QString &line : list.split('\n')) {
      if (line.startsWith("METADATA block"))
        blockStart = true;
      else if (blockStart && line.startsWith("  type: "))
        types << line.mid(8).section(' ', 1, 1).remove('(').remove(')');
      else if (line.startsWith("  is last: "))
        types.last() += line.endsWith("true") ? "*" : "";
      if (!line.startsWith("METADATA block"))
        blockStart = false;
    }
    return types;
  }

  QString Folder, Path;
  QByteArray Encoded;
};

TEST_F(FLACFile, StreamInfo)
{
  TVXAAudioFileFLACFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  Load(reader, tag);
  ASSERT_TRUE(reader.Valid);
  // These bytes lie 10 into the STREAMINFO body. The first 20 bits, 0AC44, are the rate 44100; the
  // next three, 001, are the channels less one; the next five, 01111, are the bits per sample less
  // one, so 16. The last four bits open the sample count.
  EXPECT_EQ(Encoded.mid(18, 4), QByteArray("\x0A\xC4\x42\xF0", 4));
  EXPECT_EQ(reader.Frequency, 44100);
  EXPECT_EQ(reader.Channels, 2);
  EXPECT_EQ(reader.BitsPerSample, 16);
  EXPECT_EQ(reader.TotalSamples, 88200);
  EXPECT_EQ(reader.SongLength, 2);
  // The rate is in kbit per second, rounded down, and counts the whole file with its metadata over
  // the 2 seconds.
  EXPECT_EQ(reader.Bitrate, int(QFileInfo(Path).size() * 8 / 2 / 1000));
  EXPECT_GT(reader.CommentPosition, 0);
}

TEST_F(FLACFile, RewriteOrdersBlocksAndFlagsTheLast)
{
  const QByteArray oldPicture(3000, 'p');
  // The comment block stands before the picture here, and the rewrite is expected to swap the two.
  // The 4000 bytes of padding make room for a new picture of 5008 bytes in place of 3000.
  WriteAll(Path, WithBlocks(Encoded, {{4, CommentBody({"TITLE=Old", "REPLAYGAIN_TRACK_GAIN=-1 dB"})},
                                      {6, PictureBody(oldPicture)},
                                      {1, QByteArray(4000, '\0')},
                                      {2, QByteArray("TEST", 4) + QByteArray(20, 'a')}}));
  const qint64 oldSize = QFileInfo(Path).size();
  TVXAAudioFileFLACFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  Load(reader, tag);
  ASSERT_EQ(tag.CommentIterator()->GetPictureCount(), 1);
  EXPECT_EQ(tag.CommentIterator()->GetPicture(0)->Data, oldPicture);
  EXPECT_EQ(tag.GetFieldText("TITLE"), "Old");

  // The facade rebuilds the tag: new comments and a new picture in place of the old one.
  TVXAAudioFileVorbisCommentTag save;
  save.SetFieldText("TITLE", QStringLiteral("Neu \u00E9"));
  save.SetFieldText("ARTIST", "Artist");
  // The new tag starts empty, so a field that should survive is copied over from the loaded tag.
  save.SetFieldText("REPLAYGAIN_TRACK_GAIN", tag.GetFieldText("REPLAYGAIN_TRACK_GAIN"));
  const QByteArray cover = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'c');
  save.AddPicture(3, "image/png", QStringLiteral("Cover \u00E9"), cover);
  // The third argument tells whether an ID3v1 tag ends the file; here there is none.
  reader.SaveComment(Path, save, false);
  EXPECT_FALSE(QFile::exists(Path + "~"));

  Tool("flac", {"-s", "-t", Path});
  EXPECT_EQ(BlockTypes(), QStringList({"STREAMINFO", "PICTURE", "VORBIS_COMMENT", "PADDING", "APPLICATION*"}));
  EXPECT_EQ(QString::fromUtf8(Tool("metaflac", {"--export-tags-to=-", Path})).split('\n', Qt::SkipEmptyParts),
            QStringList({QStringLiteral("TITLE=Neu \u00E9"), "ARTIST=Artist", "REPLAYGAIN_TRACK_GAIN=-1 dB"}));
  // The saved tag was never loaded from the file, so this vendor has to come from the old comment
  // block.
  EXPECT_EQ(Tool("metaflac", {"--show-vendor-tag", Path}).trimmed(), "OldVendor");
  const QByteArray peer = Python(R"(
import sys, json, hashlib, mutagen.flac as m
f = m.FLAC(sys.argv[1])
p = f.pictures[0]
print(json.dumps({'n': len(f.pictures), 'sha1': hashlib.sha1(p.data).hexdigest(), 'mime': p.mime, 'desc': p.desc,
                  'type': p.type, 'padding': [b.length for b in f.metadata_blocks if b.code == 1]}))
)",
                                 {Path});
  const QJsonObject o = QJsonDocument::fromJson(peer).object();
  EXPECT_EQ(o["n"].toInt(), 1);
  EXPECT_EQ(o["sha1"].toString(), QCryptographicHash::hash(cover, QCryptographicHash::Sha1).toHex());
  EXPECT_EQ(o["mime"].toString(), "image/png");
  EXPECT_EQ(o["desc"].toString(), QStringLiteral("Cover \u00E9"));
  EXPECT_EQ(o["type"].toInt(), 3);
  // The new blocks fit the old ones' room: the audio stays where it was, the padding takes the rest.
  EXPECT_EQ(QFileInfo(Path).size(), oldSize);
  EXPECT_EQ(o["padding"].toArray().size(), 1);
  EXPECT_GT(o["padding"].toArray().first().toInt(), 0);
  // The audio frames are those of the encoder.
  EXPECT_TRUE(ReadAll(Path).endsWith(Encoded.mid(MetadataEnd(Encoded))));

  // Blocks that outgrow the room move the audio, behind a padding of its own size.
  TVXAAudioFileVorbisCommentTag grown;
  grown.SetFieldText("TITLE", QStringLiteral("Grown"));
  // With 5008 + 8000 = 13008 bytes the picture no longer fits into the old picture and padding.
  // The reader was loaded before the first save, so this save has to go by the blocks as they now
  // stand in the file.
  grown.AddPicture(3, "image/png", QString(), cover + QByteArray(8000, 'g'));
  reader.SaveComment(Path, grown, false);
  Tool("flac", {"-s", "-t", Path});
  EXPECT_EQ(BlockTypes(), QStringList({"STREAMINFO", "PICTURE", "VORBIS_COMMENT", "PADDING", "APPLICATION*"}));
  const QJsonArray padding = QJsonDocument::fromJson(Python(R"(
import sys, json, mutagen.flac as m
print(json.dumps([b.length for b in m.FLAC(sys.argv[1]).metadata_blocks if b.code == 1]))
)",
                                                            {Path}))
                                 .array();
  EXPECT_EQ(padding, QJsonArray({2040}));
  EXPECT_GT(QFileInfo(Path).size(), oldSize);
  EXPECT_TRUE(ReadAll(Path).endsWith(Encoded.mid(MetadataEnd(Encoded))));
}

// Blocks that lie far behind a large old picture (past what one read of the metadata holds) keep
// their bytes and the comment block its vendor, whether the new blocks fit the old room or not.
TEST_F(FLACFile, BlocksBehindALargePictureKeepTheirBytes)
{
  const QByteArray application = QByteArray("TEST", 4) + QByteArray(300, 'a');
  // The picture of 2000 bytes fits into the room of the old 150000, the one of 300000 does not, so
  // both ways of saving are run.
  for (const qsizetype newPicture : {qsizetype(2000), qsizetype(300000)}) {
    WriteAll(Path, WithBlocks(Encoded, {{6, PictureBody(QByteArray(150000, 'p'))},
                                        {4, CommentBody({"TITLE=Old"})},
                                        {2, application},
                                        {1, QByteArray(100, '\0')}}));
    TVXAAudioFileFLACFile reader;
    TVXAAudioFileVorbisCommentTag save;
    save.SetFieldText("TITLE", QStringLiteral("New"));
    save.AddPicture(3, "image/png", QString(), QByteArray(newPicture, 'n'));
    // The reader has loaded nothing before; a save without loaded blocks reads them from the file
    // itself.
    reader.SaveComment(Path, save, false);
    Tool("flac", {"-s", "-t", Path});
    EXPECT_EQ(Tool("metaflac", {"--show-vendor-tag", Path}).trimmed(), "OldVendor") << newPicture;
    EXPECT_EQ(Tool("metaflac", {"--show-tag=TITLE", Path}).trimmed(), "TITLE=New") << newPicture;
    const QJsonObject blocks = QJsonDocument::fromJson(Python(R"(
import sys, json, mutagen.flac as m
f = m.FLAC(sys.argv[1])
print(json.dumps({'codes': [b.code for b in f.metadata_blocks],
                  'application': b''.join(b.data for b in f.metadata_blocks if b.code == 2).hex()}))
)",
                                                              {Path}))
                                   .object();
    // The codes are STREAMINFO, PICTURE, VORBIS_COMMENT, APPLICATION and PADDING. The padding
    // stays behind the application block, where the old one stood.
    EXPECT_EQ(blocks["codes"].toArray(), QJsonArray({0, 6, 4, 2, 1})) << newPicture;
    EXPECT_EQ(blocks["application"].toString(), QString::fromLatin1(application.toHex())) << newPicture;
    EXPECT_TRUE(ReadAll(Path).endsWith(Encoded.mid(MetadataEnd(Encoded)))) << newPicture;
  }
}

TEST_F(FLACFile, DroppedLastPictureAndMissingCommentBlock)
{
  // PICTURE last and no VORBIS_COMMENT: the rewrite adds the comment block and flags it last.
  WriteAll(Path, WithBlocks(Encoded, {{6, PictureBody("old picture")}}));
  TVXAAudioFileFLACFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  Load(reader, tag);
  EXPECT_EQ(reader.CommentPosition, -1);
  TVXAAudioFileVorbisCommentTag save;
  // No picture is added to this tag, which is why the old PICTURE block is gone after the save.
  save.SetFieldText("TITLE", "Inserted");
  reader.SaveComment(Path, save, false);
  Tool("flac", {"-s", "-t", Path});
  EXPECT_EQ(BlockTypes(), QStringList({"STREAMINFO", "VORBIS_COMMENT*"}));
  EXPECT_EQ(Tool("metaflac", {"--show-tag=TITLE", Path}).trimmed(), "TITLE=Inserted");
}

TEST_F(FLACFile, LeadingID3v2AndTrailingID3v1AreKept)
{
  // The tag size holds seven bits to a byte: 7 * 128 + 0x5E = 896 + 94 = 990, without the 10
  // header bytes.
  QByteArray id3v2("ID3\x03\x00\x00\x00\x00\x07\x5E", 10); // 990-byte body: 1000 bytes in all
  id3v2 += QByteArray(990, '\0');
  QByteArray id3v1 = "TAG" + QByteArray(125, 'x');
  WriteAll(Path, id3v2 + Encoded + id3v1);
  TVXAAudioFileFLACFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  // The marker follows the 1000 bytes of the ID3v2 tag, so loading starts there.
  Load(reader, tag, 1000);
  ASSERT_TRUE(reader.Valid);
  tag.SetFieldText("TITLE", "x");
  reader.SaveComment(Path, tag, true);
  const QByteArray after = ReadAll(Path);
  EXPECT_TRUE(after.startsWith(id3v2 + "fLaC"));
  EXPECT_TRUE(after.endsWith(Encoded.right(4000) + id3v1));
  const QString bare = QDir(Folder).filePath("bare.flac");
  // Cuts off both tags, 1000 bytes in front and 128 behind, so that flac tests the bare stream.
  WriteAll(bare, after.mid(1000, after.size() - 1000 - 128));
  Tool("flac", {"-s", "-t", bare});
}

TEST_F(FLACFile, FailuresLeaveTheFileAlone)
{
  const QString notFlac = QDir(Folder).filePath("not.flac");
  WriteAll(notFlac, "RIFF but not FLAC");
  TVXAAudioFileFLACFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  EXPECT_THROW(reader.SaveComment(notFlac, tag, false), EVXAAudioFile);
  EXPECT_EQ(ReadAll(notFlac), "RIFF but not FLAC");
  // Metadata that runs past the end of the file.
  QByteArray cut = WithBlocks(Encoded, {{4, CommentBody({})}, {1, QByteArray(100, '\0')}}).left(42 + 4 + 30);
  // The cut leaves 76 bytes: 42 up to the end of STREAMINFO, 21 for the comment block, 4 for the
  // padding header and 9 of the 100 padding bytes it declares.
  WriteAll(notFlac, cut);
  EXPECT_THROW(reader.SaveComment(notFlac, tag, false), EVXAAudioFile);
  EXPECT_EQ(ReadAll(notFlac), cut);
  EXPECT_FALSE(QFile::exists(notFlac + "~"));
}

// A save within a save's scope takes the old blocks from the load instead of reading them again:
// it writes what a save that reads them writes, and fails where that one fails, in every layout.
TEST_F(FLACFile, ASaveFromTheLoadedBlocksWritesWhatASaveThatReadsThemWrites)
{
  QByteArray id3v2("ID3\x03\x00\x00\x00\x00\x07\x5E", 10);
  id3v2 += QByteArray(990, '\0');
  const QByteArray id3v1 = "TAG" + QByteArray(125, 'x');
  const QByteArray application = QByteArray("TEST", 4) + QByteArray(300, 'a');
  // Offset is where the "fLaC" marker stands, for the load; HasID3v1 goes to both saves.
  struct TCase
  {
    const char *Name;
    QByteArray File;
    qint64 Offset;
    bool HasID3v1;
  };
  // The last two layouts are broken. One ends inside its padding: 126 bytes remain of the 167 that
  // the metadata declares. The other claims an ID3v1 tag of 128 bytes in a file of 76.
  const QList<TCase> cases = {
      {"comment, picture, padding, application",
       WithBlocks(Encoded, {{4, CommentBody({"TITLE=Old"})},
                            {6, PictureBody(QByteArray(3000, 'p'))},
                            {1, QByteArray(4000, '\0')},
                            {2, application}}),
       0, false},
      {"picture first, two comment blocks, seek table, cue sheet",
       WithBlocks(Encoded, {{6, PictureBody(QByteArray(70000, 'p'))},
                            {3, QByteArray(36, 's')},
                            {4, CommentBody({"TITLE=First"})},
                            {5, QByteArray(12, 'c')},
                            {4, CommentBody({"TITLE=Second"})},
                            {1, QByteArray(10, '\0')}}),
       0, false},
      {"no comment block", WithBlocks(Encoded, {{6, PictureBody("old picture")}}), 0, false},
      {"leading ID3v2 and trailing ID3v1", id3v2 + Encoded + id3v1, 1000, true},
      {"a padding that runs past the end",
       WithBlocks(Encoded, {{4, CommentBody({})}, {1, QByteArray(100, '\0')}}).left(42 + 4 + 30 + 50), 0, false},
      {"an ID3v1 tag that cuts into the blocks", WithBlocks(Encoded, {{4, CommentBody({})}}).left(42 + 4 + 30), 0,
       true},
  };
  // The picture of 200000 bytes is larger than the old blocks of every layout, so the audio has to
  // move; the one of 10 bytes covers small saves.
  for (const TCase &c : cases)
    for (const qsizetype picture : {qsizetype(10), qsizetype(200000)}) {
      SCOPED_TRACE(std::string(c.Name) + ", a picture of " + std::to_string(picture) + " bytes");
      const QString fromLoad = QDir(Folder).filePath("from-load.flac");
      const QString fromFile = QDir(Folder).filePath("from-file.flac");
      WriteAll(fromLoad, c.File);
      WriteAll(fromFile, c.File);
      // Saves the same tag with a fresh reader each time, so the two calls differ just in File and
      // Loaded. It returns an empty string on success, or the error text with the path replaced by
      // "FILE", because the two files have different names and their messages are compared.
      const auto save = [&](const QString &File, const TVXAAudioFileFLACFile *Loaded) {
        TVXAAudioFileFLACFile reader;
        TVXAAudioFileVorbisCommentTag tag;
        tag.SetFieldText("TITLE", QStringLiteral("New \u00E9"));
        tag.AddPicture(3, "image/png", QString(), QByteArray(picture, 'n'));
        try {
          reader.SaveComment(File, tag, c.HasID3v1, Loaded);
        } catch (const EVXAAudioFile &E) {
          return QString::fromUtf8(E.what()).replace(File, "FILE");
        }
        return QString();
      };
      TVXAAudioFileFLACFile loaded;
      {
        QFile f(fromLoad);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        loaded.LoadFromStream(f, fromLoad, c.Offset);
      }
      // The broken layouts have to be known as well, or the save would have no loaded blocks to
      // work from.
      ASSERT_TRUE(loaded.LayoutKnown);
      QString failedFromLoad;
      {
        // The stamp is taken after the file was written and loaded, and nothing changes the file
        // before the save. The inner braces end the scope before the second save runs and the
        // files are compared.
        LumoraFileOps::TExpectedFile scope(fromLoad, LumoraFileOps::FileStampOf(fromLoad));
        scope.Hold(::open(QFile::encodeName(fromLoad).constData(), O_RDWR | O_CLOEXEC));
        failedFromLoad = save(fromLoad, &loaded);
      }
      // Both saves must fail with the same text or both succeed, and the files must match even
      // after a failure.
      EXPECT_EQ(failedFromLoad, save(fromFile, nullptr));
      EXPECT_EQ(ReadAll(fromLoad), ReadAll(fromFile));
    }
}

TEST(FLACCorpus, AgreesWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QDir dir(lumora::test::CorpusDir() + "/tinytag");
  const QStringList files = dir.entryList({"*.flac"}, QDir::Files);
  QStringList paths;
  for (const QString &f : files)
    paths << dir.filePath(f);
  // One Python run handles all the files. A file that mutagen cannot open yields null, and a
  // missing title yields an empty string.
  const QJsonObject expected = QJsonDocument::fromJson(Python(R"(
import sys, json, mutagen.flac as m
out = {}
for p in sys.argv[1:]:
    try:
        f = m.FLAC(p)
        out[p] = {'rate': f.info.sample_rate, 'channels': f.info.channels, 'bits': f.info.bits_per_sample,
                  'samples': f.info.total_samples, 'title': (f.tags or {}).get('title', [''])[0],
                  'pictures': len(f.pictures)}
    except Exception:
        out[p] = None
print(json.dumps(out))
)",
                                                              paths))
                                   .object();
  for (const QString &path : paths) {
    TVXAAudioFileFLACFile reader;
    TVXAAudioFileVorbisCommentTag tag;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The samples may begin with an ID3v2 tag, so its size is measured first and passed on as the
    // offset of the marker.
    reader.LoadFromStream(f, path, OggCommentRewriter::LeadingID3v2Size(f));
    if (reader.CommentPosition >= 0)
      tag.LoadFromStream(f, path, reader.CommentPosition);
    tag.LoadPictures(f, reader.PictureBlockPositions);
    const QJsonValue peer = expected.value(path);
    // Without an answer from mutagen there is nothing to compare, but the file has still gone
    // through our own loading.
    if (!peer.isObject())
      continue;
    const QJsonObject o = peer.toObject();
    const std::string name = path.toStdString();
    EXPECT_TRUE(reader.Valid) << name;
    EXPECT_EQ(reader.Frequency, o["rate"].toInt()) << name;
    EXPECT_EQ(reader.Channels, o["channels"].toInt()) << name;
    EXPECT_EQ(reader.BitsPerSample, o["bits"].toInt()) << name;
    // JSON numbers are doubles, which hold the 36-bit sample count of FLAC exactly, while toInt
    // covers just 32 bits.
    EXPECT_EQ(reader.TotalSamples, qint64(o["samples"].toDouble())) << name;
    EXPECT_EQ(tag.PropertyGetter->GetTitle(), o["title"].toString()) << name;
    // mutagen reparses a comment block declared with length 0 and finds blocks behind it that
    // the declared lengths do not lead to.
    if (!path.endsWith("invalid_block_sizes.flac")) {
      EXPECT_EQ(tag.CommentIterator()->GetPictureCount(), o["pictures"].toInt()) << name;
    }
  }
}

} // namespace

} // namespace FLACFileTest_cpp
