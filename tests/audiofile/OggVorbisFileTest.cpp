/*
 * Checks the reading and rewriting of Ogg Vorbis comment headers against independent programs. A
 * fixture encodes a short tone, LoadTag fills a reader and a tag from the file, the test edits the
 * tag, and SaveComment writes it back. The result is then judged from outside by vorbiscomment,
 * ogginfo, ffprobe and mutagen, and by comparing the bytes behind the headers. Those bytes depend
 * on the headers: a comment header that takes more or fewer pages shifts the sequence number, and
 * with it the checksum, of the stream's later pages. The last test compares loaded values with
 * mutagen's over a folder of samples.
 */
#include "audiofile/ogg/VXAOggFileUnit.h"
#include "tags/ByteOrder.h"
#include "tags/vorbis/OggCommentRewriter.h"
#include "tags/vorbis/VXAAudioFileDeleteOggVorbisTagsHelperUnit.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

#include "XiphM4ATestTools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace OggVorbisFileTest_cpp {

namespace {

using namespace xiphtest;

// A failed ASSERT here leaves LoadTag but not the calling test, so callers that depend on the
// outcome check Reader.Valid themselves. With an empty comment packet the tag stays as it was
// passed in.
void LoadTag(const QString &File, TVXAAudioFileOGGVorbisFile &Reader, TVXAAudioFileVorbisCommentTag &Tag)
{
  QFile f(File);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  Reader.LoadFromStream(f, File, 0);
  if (!Reader.CommentPacket.isEmpty())
    Tag.LoadFromCommentPacket(Reader.CommentPacket);
}

class OggVorbisFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip raised in SetUp keeps the test body from running, so the tests need not check for
    // these programs again.
    if (!HaveProgram("oggenc") || !HaveProgram("vorbiscomment") || !HaveProgram("ffmpeg"))
      GTEST_SKIP() << "vorbis-tools or ffmpeg missing";
    Folder = lumora::test::MakeTempDir("ogg");
    // Three seconds at 44100 Hz give the 132300 samples that the tests expect. The WAV stays in
    // the folder, as later tests encode it again with ffmpeg.
    const QString wav = MakeToneWav(Folder, "tone.wav", 3, 44100, 2);
    Path = QDir(Folder).filePath("tone.ogg");
    Tool("oggenc", {"-Q", "-t", "Old title", "-a", "Old artist", "-c", "REPLAYGAIN_TRACK_GAIN=-3 dB", wav, "-o", Path});
  }

  static QStringList VorbisComments(const QString &File)
  {
    // The raw listing keeps the text in UTF-8 whatever the locale. One line is taken as one
    // comment, so a value with a line break in it would come back as several entries.
    return QString::fromUtf8(Tool("vorbiscomment", {"-l", "-R", File})).split('\n', Qt::SkipEmptyParts);
  }

  // Goes by the words in ogginfo's output, as its exit status is not looked at here. This is what
  // notices a wrong page number or checksum after a rewrite.
  static void ExpectOgginfoClean(const QString &File)
  {
    QByteArray out, err;
    lumora::test::RunProgram("ogginfo", {File}, &out, &err);
    EXPECT_FALSE(out.contains("WARNING") || out.contains("ERROR") || err.contains("WARNING"))
        << out.toStdString() << err.toStdString();
  }

  static qint64 SampleCount(const QString &File)
  {
    // For Vorbis the duration counts in units of one sample, so no rounding hides a lost packet.
    // Text that is no number gives 0, which fails the comparison.
    return Tool("ffprobe", {"-v", "error", "-show_entries", "stream=duration_ts", "-of", "csv=p=0", File})
        .split(',')
        .first()
        .trimmed()
        .toLongLong();
  }

  // The page bytes behind the headers.
  static QByteArray AudioPages(const QString &File, qint64 Offset = 0)
  {
    // Offset is where the Ogg stream begins, past a leading ID3v2 tag for example, while
    // AudioStart counts from the start of the file and is sought to directly.
    QFile f(File);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    OggCommentRewriter::THeaderPackets headers;
    EXPECT_TRUE(OggCommentRewriter::ReadHeaderPackets(f, Offset, headers));
    f.seek(headers.AudioStart);
    return f.readAll();
  }

  QString Folder, Path;
};

TEST_F(OggVorbisFile, RewrittenCommentsReadBackInPeers)
{
  TVXAAudioFileOGGVorbisFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  LoadTag(Path, reader, tag);
  ASSERT_TRUE(reader.Valid);
  EXPECT_EQ(reader.Channels, 2);
  EXPECT_EQ(reader.Frequency, 44100);
  EXPECT_EQ(reader.SongLength, 3);
  EXPECT_EQ(reader.Samples, 132300);
  EXPECT_GT(reader.CommentPosition, 0);
  EXPECT_EQ(tag.GetFieldText("TITLE"), "Old title");
  // Taken before the save, to show at the end that a rewrite leaves the encoder's vendor string
  // alone.
  const QString vendor = tag.Vendor;
  EXPECT_TRUE(vendor.startsWith("Xiph.Org libVorbis"));

  const QByteArray audioBefore = AudioPages(Path);
  tag.SetFieldText("TITLE", QStringLiteral("Neuer Titel \u00E9\u20AC"));
  tag.SetFieldText("ALBUM", "An album");
  tag.SetFieldText("TRACKNUMBER", "5/12");
  ASSERT_TRUE(reader.SaveComment(Path, tag));
  EXPECT_FALSE(QFile::exists(Path + "~"));
  ExpectOgginfoClean(Path);
  // A changed field keeps its place and the spelling of its key: setting "TITLE" edits the "title"
  // that oggenc wrote. New fields go to the end, spelled as they were given.
  EXPECT_EQ(VorbisComments(Path),
            QStringList({"REPLAYGAIN_TRACK_GAIN=-3 dB", QStringLiteral("title=Neuer Titel \u00E9\u20AC"),
                         "artist=Old artist", "ALBUM=An album", "TRACKNUMBER=5/12"}));
  // Byte equality can be asked for because the small header still fits the same number of pages,
  // so no audio page needs a new number.
  EXPECT_EQ(AudioPages(Path), audioBefore);
  EXPECT_EQ(SampleCount(Path), 132300);
  const QByteArray mutagenVendor =
      Python("import sys,mutagen.oggvorbis as o; print(o.OggVorbis(sys.argv[1]).tags.vendor)", {Path});
  EXPECT_EQ(QString::fromUtf8(mutagenVendor.trimmed()), vendor);
}

TEST_F(OggVorbisFile, CommentHeaderOverManyPages)
{
  TVXAAudioFileOGGVorbisFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  LoadTag(Path, reader, tag);
  // A page carries at most 255 segments of 255 bytes, 65025 in all, so 200000 characters need at
  // least four pages. The audio pages then get new numbers, and the sample count is compared in
  // place of their bytes.
  const QString big(200000, QLatin1Char('x'));
  tag.SetFieldText("COMMENT", big);
  ASSERT_TRUE(reader.SaveComment(Path, tag));
  ExpectOgginfoClean(Path);
  EXPECT_EQ(SampleCount(Path), 132300);
  EXPECT_EQ(Python("import sys,mutagen.oggvorbis as o; print(len(o.OggVorbis(sys.argv[1]).tags['COMMENT'][0]))", {Path})
                .trimmed(),
            "200000");

  // Read back both ways: from the reassembled packet and through the file.
  TVXAAudioFileOGGVorbisFile again;
  TVXAAudioFileVorbisCommentTag fromPacket, fromFile;
  LoadTag(Path, again, fromPacket);
  EXPECT_TRUE(again.CommentSpansPages);
  fromFile.LoadThroughVcedit(Path);
  EXPECT_EQ(fromPacket.GetFieldText("COMMENT"), big);
  EXPECT_EQ(fromFile.GetFieldText("COMMENT"), big);
  EXPECT_EQ(fromFile.GetFieldText("ARTIST"), "Old artist");

  // And shrink it again: the pages after the headers are renumbered back to the original.
  fromPacket.SetFieldText("COMMENT", "short");
  ASSERT_TRUE(again.SaveComment(Path, fromPacket));
  ExpectOgginfoClean(Path);
  EXPECT_EQ(VorbisComments(Path).last(), "COMMENT=short");
}

// A packet ends at the first lacing value below 255. One whose length is a multiple of 255
// therefore needs a closing 0, without which the setup header behind it would be read as its
// continuation.
TEST_F(OggVorbisFile, LacingOfAPacketOfWholeSegments)
{
  TVXAAudioFileOGGVorbisFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  LoadTag(Path, reader, tag);
  tag.ClearValues();
  // 7 + 4 + vendor + 4 + (4 + "C=" + n) + framing bit = 510.
  const int n = 510 - 7 - 4 - int(tag.Vendor.toUtf8().size()) - 4 - 4 - 2 - 1;
  tag.SetFieldText("C", QString(n, QLatin1Char('y')));
  ASSERT_TRUE(reader.SaveComment(Path, tag));
  const QByteArray file = ReadAll(Path);
  const qint64 second = reader.SecondPagePosition;
  ASSERT_EQ(file.mid(second, 4), "OggS");
  // The segment table follows the 27 fixed bytes of the page header: 255 + 255 + 0 is the packet
  // of 510 bytes. The explicit length of 3 is needed because the literal holds a zero byte.
  EXPECT_EQ(file.mid(second + 27, 3), QByteArray("\xFF\xFF\x00", 3));
  ExpectOgginfoClean(Path);
}

TEST_F(OggVorbisFile, LeadingID3v2TagIsKept)
{
  // An ID3v2 size has seven bits to a byte: 0x07 * 128 + 0x76 = 896 + 118 = 1014. The length of 10
  // keeps the zero bytes in the literal.
  QByteArray id3("ID3\x03\x00\x00\x00\x00\x07\x76", 10); // body of 1014 bytes
  id3 += QByteArray(1014, '\0');
  const QByteArray ogg = ReadAll(Path);
  WriteAll(Path, id3 + ogg);
  TVXAAudioFileOGGVorbisFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  tag.SetFieldText("TITLE", "With ID3");
  // The reader has loaded nothing before this call, so SaveComment has to find the stream behind
  // the ID3 tag by itself. The fresh tag replaces the old comments, which is why one entry is
  // expected below.
  ASSERT_TRUE(reader.SaveComment(Path, tag));
  const QByteArray after = ReadAll(Path);
  EXPECT_EQ(after.left(id3.size()), id3);
  const QString stripped = QDir(Folder).filePath("stripped.ogg");
  WriteAll(stripped, after.mid(id3.size()));
  EXPECT_EQ(VorbisComments(stripped), QStringList{"TITLE=With ID3"});
  EXPECT_EQ(AudioPages(stripped), AudioPages(Path, id3.size()));
}

TEST_F(OggVorbisFile, RemoveTagsKeepsTheWholeVendor)
{
  TVXAAudioFileOGGVorbisFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  LoadTag(Path, reader, tag);
  // The equals sign makes the vendor look like a comment, so code that told the two apart by that
  // character would cut it or drop it.
  tag.Vendor = "Encoder=1.0 (with an equals sign)";
  for (int i = 0; i < 10; ++i)
    tag.SetFieldText(QStringLiteral("KEY%1").arg(i), "value");
  ASSERT_TRUE(reader.SaveComment(Path, tag));
  // Three comments from oggenc and the ten added here.
  ASSERT_EQ(VorbisComments(Path).size(), 13);
  const QByteArray audioBefore = AudioPages(Path);
  ASSERT_TRUE(TRemoveOggVorbisTagsHelper::RemoveTags(Path));
  EXPECT_TRUE(VorbisComments(Path).isEmpty());
  EXPECT_EQ(Python("import sys,mutagen.oggvorbis as o; print(o.OggVorbis(sys.argv[1]).tags.vendor)", {Path}).trimmed(),
            "Encoder=1.0 (with an equals sign)");
  EXPECT_EQ(AudioPages(Path), audioBefore);
  ExpectOgginfoClean(Path);
}

// The pictures go behind the texts, so that a later title change of the same length lies in the
// first sector of its page, beside the page's checksum, and is written where it stands.
TEST_F(OggVorbisFile, ATitleChangeBesideACoverIsWrittenWhereItStands)
{
  // 40000 bytes become 53336 base64 characters, enough to reach far past the first sector yet less
  // than the 65025 bytes one page can carry. The content is filler; just its text is compared.
  const QByteArray picture = QByteArray(40000, 'p').toBase64();
  {
    TVXAAudioFileOGGVorbisFile reader;
    TVXAAudioFileVorbisCommentTag tag;
    LoadTag(Path, reader, tag);
    // A cover in front of the texts, as other taggers leave it.
    auto *cover = new TVXAVorbisCommentField(QStringLiteral("METADATA_BLOCK_PICTURE"));
    cover->Text = QString::fromLatin1(picture);
    tag.Fields.prepend(cover);
    ASSERT_TRUE(reader.SaveComment(Path, tag));
  }
  const QStringList comments = VorbisComments(Path);
  ASSERT_FALSE(comments.isEmpty());
  EXPECT_TRUE(comments.last().startsWith("METADATA_BLOCK_PICTURE=")) << qPrintable(comments.join('|').left(200));
  const QByteArray audio = AudioPages(Path);
  struct stat before = {};
  ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &before), 0);
  TVXAAudioFileOGGVorbisFile reader;
  TVXAAudioFileVorbisCommentTag tag;
  LoadTag(Path, reader, tag);
  // Nine characters, as "Old title" has, so nothing behind the title moves.
  tag.SetFieldText("TITLE", "New title");
  ASSERT_TRUE(reader.SaveComment(Path, tag));
  struct stat after = {};
  ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &after), 0);
  // Replacing the file by a new one would give another inode; the same inode shows that the
  // existing file was written to.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(VorbisComments(Path).contains("title=New title"));
  EXPECT_TRUE(VorbisComments(Path).contains(QStringLiteral("METADATA_BLOCK_PICTURE=") + QString::fromLatin1(picture)));
  EXPECT_EQ(AudioPages(Path), audio);
  ExpectOgginfoClean(Path);
}

// A file of two logical streams, the second one's pages among the first one's header pages: a
// change of the first one's comments, of the same size or larger, keeps every page of the second
// (and the key "title" as ffmpeg wrote it).
TEST_F(OggVorbisFile, PagesOfAnotherStreamAmongTheHeadersAreKept)
{
  const QString wav = QDir(Folder).filePath("tone.wav");
  // Walks the file page by page and collects those whose serial number, four bytes at offset 14,
  // differs from the first page's. The walk ends at the first bytes that are no page.
  const auto foreignPages = [](const QString &File) {
    const QByteArray bytes = ReadAll(File);
    const QByteArray first = bytes.mid(14, 4);
    QList<QByteArray> pages;
    for (qsizetype at = 0; at + 27 <= bytes.size() && bytes.mid(at, 4) == "OggS";) {
      const int segments = quint8(bytes[at + 26]);
      // A page is its 27 fixed bytes, the segment table and the sum of the table's values: a table
      // of 255 and 10 gives 27 + 2 + 265 = 294. The cast to quint8 matters, as 255 in a signed
      // char would count as -1.
      qsizetype size = 27 + segments;
      for (int i = 0; i < segments; ++i)
        size += quint8(bytes[at + 27 + i]);
      if (bytes.mid(at + 14, 4) != first)
        pages << bytes.mid(at, size);
      at += size;
    }
    return pages;
  };
  for (const char *title : {"New title", "A title longer than the old one, in a page of its own"}) {
    SCOPED_TRACE(title);
    const QString two = QDir(Folder).filePath("two.ogg");
    // Made anew for each title, so the second round does not start from the first one's result.
    // Both streams come from the same WAV, and the title goes to the first one.
    Tool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", wav, "-i", wav, "-map", "0:a", "-map", "1:a",
                    "-metadata:s:a:0", "title=Old title", "-c:a", "libvorbis", two});
    const QList<QByteArray> before = foreignPages(two);
    ASSERT_FALSE(before.isEmpty());
    TVXAAudioFileOGGVorbisFile reader;
    TVXAAudioFileVorbisCommentTag tag;
    LoadTag(two, reader, tag);
    ASSERT_TRUE(reader.Valid);
    tag.SetFieldText("TITLE", QString::fromLatin1(title));
    ASSERT_TRUE(reader.SaveComment(two, tag));
    // Whole pages are compared, numbers and checksums included: page numbers run separately in
    // each logical stream, so growth in the first must not shift those of the second.
    EXPECT_EQ(foreignPages(two), before);
    EXPECT_TRUE(VorbisComments(two).contains(QStringLiteral("title=") + QString::fromLatin1(title)))
        << qPrintable(VorbisComments(two).join('|'));
    ExpectOgginfoClean(two);
  }
}

// A header that grows by pages renumbers every audio page behind it, which the rewrite does a
// block of a megabyte at a time: bytes that are no page (junk with a false capture pattern, ending
// where the next page's capture pattern runs over the first block's end, and a trailing tag) stay as
// they stand, every page is renumbered, and a shrink back gives every byte of the audio as it was.
TEST_F(OggVorbisFile, RenumberedPagesKeepTheBytesBetweenThemAcrossBlocks)
{
  // About 100 s * 160000 bit/s / 8 = 2000000 bytes, so the audio reaches well past one block of
  // 1048576. Noise keeps the encoder near the asked bit rate.
  const QString noise = QDir(Folder).filePath("noise.ogg");
  Tool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=d=100:c=pink", "-ac", "2", "-c:a",
                  "libvorbis", "-b:a", "160k", noise});
  const auto save = [&](const QString &Comment) {
    TVXAAudioFileOGGVorbisFile reader;
    TVXAAudioFileVorbisCommentTag tag;
    LoadTag(noise, reader, tag);
    ASSERT_TRUE(reader.Valid);
    tag.SetFieldText("COMMENT", Comment);
    ASSERT_TRUE(reader.SaveComment(noise, tag));
  };
  // The header pages as our saves lay them out.
  save("short");
  QByteArray bytes = ReadAll(noise);
  OggCommentRewriter::THeaderPackets headers;
  {
    QFile f(noise);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(OggCommentRewriter::ReadHeaderPackets(f, 0, headers));
  }
  const qint64 blockEnd = headers.AudioStart + (1 << 20);
  // The largest page is 27 + 255 + 65025 = 65307 bytes, so 70000 leaves room for a whole page
  // behind the block's end.
  ASSERT_GT(bytes.size(), blockEnd + 70000);
  // The last page that begins well before the first block's end.
  qint64 boundary = headers.AudioStart;
  // The margin of 200 keeps the filler length below positive: boundary is at most blockEnd - 201,
  // and 201 - 2 - 77 leaves at least 122 bytes.
  for (qint64 at = headers.AudioStart; at + 27 <= bytes.size() && at < blockEnd - 200;) {
    boundary = at;
    qint64 size = 27 + quint8(bytes[at + 26]);
    for (int i = 0; i < quint8(bytes[at + 26]); ++i)
      size += quint8(bytes[at + 27 + i]);
    at += size;
  }
  // A page header of no segments whose checksum does not match.
  const QByteArray falseCapture = "OggS" + QByteArray(23, '\0');
  QByteArray junk = QByteArray(50, 'j') + falseCapture;
  // The junk ends two bytes before the block does, so the next page's "Og" closes the first block
  // and its "gS" opens the second. A search within single blocks would miss that page.
  junk += QByteArray(blockEnd - 2 - boundary - junk.size(), 'k');
  const QByteArray trailer = "TAG" + QByteArray(125, 't');
  // Boundary is the start of a page, so the junk lies between two pages and splits neither.
  bytes.insert(boundary, junk);
  WriteAll(noise, bytes + trailer);
  const QByteArray audio = AudioPages(noise);

  save(QString(200000, QLatin1Char('x')));
  const QByteArray grown = ReadAll(noise);
  // Finding the junk unchanged also shows that the false page in it was given no number or
  // checksum.
  ASSERT_EQ(grown.count(junk), 1);
  ASSERT_TRUE(grown.endsWith(trailer));
  // Without the bytes that are no page, a stream whose every page has its number and checksum.
  const QString pagesOnly = QDir(Folder).filePath("pages-only.ogg");
  // Removing works in place, hence the copy of grown.
  WriteAll(pagesOnly, QByteArray(grown).remove(grown.indexOf(junk), junk.size()).chopped(trailer.size()));
  ExpectOgginfoClean(pagesOnly);
  const QByteArray pages = ReadAll(pagesOnly);
  quint32 expected = 0;
  for (qsizetype at = 0; at + 27 <= pages.size() && pages.mid(at, 4) == "OggS";) {
    // The number is a little-endian 32-bit value at offset 18 and counts from 0 with the first
    // header page.
    EXPECT_EQ(LittleEndian::U32At(pages, at + 18), expected++) << "page at " << at;
    qsizetype size = 27 + quint8(pages[at + 26]);
    for (int i = 0; i < quint8(pages[at + 26]); ++i)
      size += quint8(pages[at + 27 + i]);
    at += size;
  }
  // Guards against a walk that stopped early and so compared next to nothing.
  EXPECT_GT(expected, 100u);
  EXPECT_EQ(
      Python("import sys,mutagen.oggvorbis as o; print(len(o.OggVorbis(sys.argv[1]).tags['COMMENT'][0]))", {noise})
          .trimmed(),
      "200000");
  save("short");
  EXPECT_EQ(AudioPages(noise), audio);
}

// Opus is a sound Ogg stream of another codec, and the junk has the capture pattern but, at 21
// bytes, not even a whole page header. Load, save and removal must refuse both without changing a
// byte.
TEST_F(OggVorbisFile, OtherFilesAreLeftUntouched)
{
  const QString opus = QDir(Folder).filePath("tone.opus");
  Tool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", QDir(Folder).filePath("tone.wav"), "-c:a", "libopus", opus});
  const QByteArray notOgg = "OggS but nothing more";
  const QString junk = QDir(Folder).filePath("junk.ogg");
  WriteAll(junk, notOgg);
  for (const QString &file : {opus, junk}) {
    const QByteArray before = ReadAll(file);
    TVXAAudioFileOGGVorbisFile reader;
    TVXAAudioFileVorbisCommentTag tag;
    LoadTag(file, reader, tag);
    EXPECT_FALSE(reader.Valid);
    EXPECT_EQ(reader.CommentPosition, -1);
    tag.SetFieldText("TITLE", "x");
    EXPECT_FALSE(reader.SaveComment(file, tag));
    EXPECT_FALSE(TRemoveOggVorbisTagsHelper::RemoveTags(file));
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_FALSE(QFile::exists(file + "~"));
  }
}

TEST(OggVorbisCorpus, AgreesWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QDir dir(lumora::test::CorpusDir() + "/tinytag");
  const QStringList files = dir.entryList({"*.ogg", "*.opus"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  // One Python run covers the whole folder. A file that mutagen cannot read or takes for another
  // format gets null, and keys are put in upper case, as Vorbis comment names ignore case.
  const QByteArray json = Python(R"(
import sys, json, mutagen
out = {}
for p in sys.argv[1:]:
    try:
        f = mutagen.File(p)
        if f is None or type(f).__name__ != 'OggVorbis':
            out[p] = None; continue
        out[p] = {'rate': f.info.sample_rate, 'channels': f.info.channels, 'length': f.info.length,
                  'tags': {k.upper(): v for k, v in f.tags.items()} if f.tags else {}}
    except Exception:
        out[p] = None
print(json.dumps(out))
)",
                                 [&] {
                                   QStringList l;
                                   // These paths come back as the keys of the JSON object, so the
                                   // lookup below must build them in the same way.
                                   for (const QString &f : files)
                                     l << dir.filePath(f);
                                   return l;
                                 }());
  const QJsonObject expected = QJsonDocument::fromJson(json).object();
  for (const QString &name : files) {
    const QString path = dir.filePath(name);
    TVXAAudioFileOGGVorbisFile reader;
    TVXAAudioFileVorbisCommentTag tag;
    LoadTag(path, reader, tag);
    const QJsonValue peer = expected.value(path);
    if (!peer.isObject())
      continue; // mutagen does not take it as Ogg Vorbis either; loading it without a fault is the test
    const QJsonObject info = peer.toObject();
    EXPECT_TRUE(reader.Valid) << name.toStdString();
    EXPECT_EQ(reader.Frequency, info["rate"].toInt()) << name.toStdString();
    EXPECT_EQ(reader.Channels, info["channels"].toInt()) << name.toStdString();
    EXPECT_NEAR(reader.SongLength, info["length"].toDouble(), 1.0) << name.toStdString();
    const QJsonObject tags = info["tags"].toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it) {
      // Ratings are converted and a few keys renamed on loading.
      static const QStringList converted = {"L2_RATING", "RATING", "ORGANIZATION", "L2_MOOD",   "L2_ISRC",
                                            "L2_CD",     "L2_BPM", "L2_COMP",      "L2_LYRICS", "L2_MEDIA"};
      // mutagen names comments without "=" UNKNOWN0 and so on; they are dropped here.
      if (converted.contains(it.key()) || it.key().startsWith("UNKNOWN") ||
          it.value().toArray().first().toString().isEmpty())
        continue;
      // A missing field, or one that is not a text field, gives null and compares as an empty
      // string. That fails, as empty expected values were skipped above. Of several values the
      // first is compared.
      auto *field = dynamic_cast<TVXAAbstractTextField *>(tag.FindField(it.key()));
      EXPECT_EQ(field ? field->Text : QString(), it.value().toArray().first().toString())
          << name.toStdString() << " " << it.key().toStdString();
    }
  }
}

} // namespace

} // namespace OggVorbisFileTest_cpp
