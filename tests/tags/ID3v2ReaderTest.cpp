/*
 * Gives the reader damaged, unusual and version-specific tags built byte by byte, and checks which
 * frames survive and with what content. Load reads a tag with audio behind it, and one test
 * compares that with a tag held alone in its buffer. The writer tests save tags made in memory,
 * look at the raw bytes for padding, ids and sizes, and mostly load them again. Sizes matter
 * throughout: 2.4 writes them sync-safe with seven bits per byte, and 2.3 writes frame sizes as
 * plain big-endian numbers.
 */
#include "ID3v2TestSupport.h"

#include "tags/VXAAudioFileHelperUnit.h"

#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace id3test;

namespace {

// Order counts in Texts, and a frame that was skipped must be missing from it.
struct TReaderCase
{
  const char *Name;
  QByteArray Bytes;
  // Expected text frames, "ID=content", in list order (other frame kinds are left out).
  QStringList Texts;
};

// Takes the length from the array type, so zeros inside the literal survive; N - 1 leaves out the
// terminator.
template <size_t N> QByteArray Bytes(const char (&Literal)[N]) { return QByteArray(Literal, N - 1); }

// Unsynchronisation as a writer applies it: a zero after every FF that precedes E0-FF or 00.
QByteArray Unsynchronise(const QByteArray &D)
{
  QByteArray Out;
  for (qsizetype i = 0; i < D.size(); ++i) {
    Out += D[i];
    // FF at the very end gets a zero too, and testing for the end first keeps the index in range.
    // FF E0 FF 00 becomes FF 00 E0 FF 00 00.
    if (uchar(D[i]) == 0xFF && (i + 1 == D.size() || uchar(D[i + 1]) >= 0xE0 || D[i + 1] == 0))
      Out += '\0';
  }
  return Out;
}

// Zeros between the values of one frame are shown as "|", so "A\0B" reads A|B in the expected
// lists.
QStringList TextFrames(const TVXAAudioFileID3v2TagClass &Tag)
{
  QStringList L;
  for (TVXAAbstractTagField *F : Tag.Fields)
    if (auto *T = dynamic_cast<TVXAID3v2TextField *>(F))
      L << F->Key + "=" + QString(T->Content).replace(QChar(0), "|");
  return L;
}

} // namespace

// Damage in one frame must not cost the frames after it. The exception is the MP3ext block, which
// ends the list although a proper frame follows it.
TEST(ID3v2Reader, TolerantCases)
{
  const QByteArray Title = Text("TIT2", "Title");
  const QByteArray Artist = Text("TPE1", "Artist");
  // Frame's fourth argument falsifies the stated size. With -4 the six bytes of TIT2 claim to be
  // two, the encoding byte and "T", and the reader has to find TPE1 behind the leftover "itle".
  // With 5000 the frame is cut at the end of the tag. The 201-byte title in 2.4 has size bytes 01
  // 49, since 1 * 128 + 73 = 201. TDAT is day then month, so 0703 is 7 March. The 2.2 tag states
  // 0x23 = 35 bytes, which is 12 + 10 + 13 for its three frames.
  const TReaderCase Cases[] = {
      {"plain", Tag(Title + Artist), {"TIT2=Title", "TPE1=Artist"}},
      {"frame size 4 bytes short",
       Tag(Frame("TIT2", QByteArray("\0Title", 6), 3, -4) + Artist),
       {"TIT2=T", "TPE1=Artist"}},
      {"zero padding", Tag(Title + Artist, 3, 300), {"TIT2=Title", "TPE1=Artist"}},
      {"TYER before TDRC", Tag(Text("TYER", "1999") + Text("TDRC", "2001")), {"TDRC=1999", "TDRC=2001"}},
      {"TDRC before TYER", Tag(Text("TDRC", "2001") + Text("TYER", "1999")), {"TDRC=2001"}},
      {"junk MP3ext block ends the frames", Tag(Title + QByteArray("\0\0MP3ext junk", 13) + Artist), {"TIT2=Title"}},
      {"compressed frame skipped",
       Tag(Title + Frame("TALB", QByteArray(12, 'z'), 3, 0, char(0x80)) + Artist),
       {"TIT2=Title", "TPE1=Artist"}},
      {"oversized unknown frame is a false header",
       Tag(Title + QByteArray("QQQQ\x7f\0\0\0\0\0", 10) + Artist),
       {"TIT2=Title", "TPE1=Artist"}},
      {"frame larger than the tag",
       Tag(Title + Frame("TPE1", QByteArray("\0Art", 4), 3, 5000)),
       {"TIT2=Title", "TPE1=Art"}},
      {"empty frame before the next header", Tag(Frame("TALB", {}, 3, 0) + Title), {"TALB=", "TIT2=Title"}},
      {"frame data spelling a frame id in small letters",
       Tag(Title + Frame("POPM", QByteArray("user@example.org\0\xc4", 18)) + Artist),
       {"TIT2=Title", "TPE1=Artist"}},
      {"version 2.4 multi-value and sync-safe sizes",
       Tag(Frame("TPE1", QByteArray("\3A\0B", 4), 4) + Frame("TIT2", QByteArray(1, 3) + QByteArray(200, 'x'), 4), 4),
       {"TPE1=A|B", "TIT2=" + QString(200, 'x')}},
      {"TIPL keeps its pairs", Tag(Frame("TIPL", QByteArray("\0role\0name", 10), 4), 4), {"TIPL=role|name"}},
      {"v2.3 date with TDAT and TIME",
       Tag(Text("TYER", "2004") + Text("TDAT", "0703") + Text("TIME", "0805")),
       {"TDRC=2004-03-07T08:05"}},
      {"BPM rules", Tag(Text("TBPM", "12000") + Text("TBPM", "abc")), {"TBPM=120", "TBPM=000"}},
      {"version 2.2 frame outside the list between two text frames",
       QByteArray("ID3\2\0\0\0\0\0\x23", 10) + Bytes("TT2\0\0\6\0Title") + Bytes("XYZ\0\0\4junk") +
           Bytes("TP1\0\0\7\0Artist"),
       {"TIT2=Title", "TPE1=Artist"}},
  };
  for (const TReaderCase &C : Cases) {
    TVXAAudioFileID3v2TagClass Tag;
    Load(Tag, C.Bytes);
    // A bad frame does not make the tag itself count as absent.
    EXPECT_TRUE(Tag.Present) << C.Name;
    EXPECT_EQ(TextFrames(Tag), C.Texts) << C.Name;
  }
}

TEST(ID3v2Reader, HeaderChecks)
{
  struct Case
  {
    QByteArray Bytes;
    bool Valid;
  };
  const Case Cases[] = {
      {Tag(Text("TIT2", "x")), true},
      {QByteArray("ID3\5\0\0\0\0\0\x10") + QByteArray(16, 0), false},   // unknown version
      {QByteArray("ID3\3\0\0\0\0\0\0"), false},                         // size 0
      {QByteArray("ID3\3\0\0\0\0\x7f\x7f") + QByteArray(40, 0), false}, // larger than the stream
      {QByteArray("TAG\3\0\0\0\0\0\x10") + QByteArray(16, 0), false},
      {QByteArray("ID3"), false},
  };
  for (const Case &C : Cases) {
    TVXAAudioFileID3v2TagClass Tag;
    Load(Tag, C.Bytes);
    EXPECT_EQ(Tag.Present, C.Valid) << C.Bytes.left(10).toHex().constData();
    // The size includes the ten header bytes, and a rejected header reports 0, so a caller would
    // skip nothing.
    EXPECT_EQ(Tag.GetSize(), C.Valid ? C.Bytes.size() : 0);
  }
  // Footer flag: bits 4, 3, 2 or 0; bit 1 is not looked at.
  for (int Flags : {0x02, 0x10, 0x08, 0x04, 0x01}) {
    // B has to be a named variable that outlives Buf, because QBuffer works on the array it is
    // pointed to.
    QByteArray B = Tag(Text("TIT2", "x"), 4, 0, char(Flags));
    QBuffer Buf(&B);
    Buf.open(QIODevice::ReadOnly);
    TInternalID3v2TagHeader Hd;
    Hd.Read(Buf);
    EXPECT_EQ(Hd.Footer, Flags != 0x02) << Flags;
  }
  // Frame size bytes 00 00 01 7F: 255 sync-safe, 383 big-endian.
  QByteArray F = QByteArray("TIT2\0\0\1\x7f\0\0", 10);
  // The option decides how the same four bytes are read: 1 * 128 + 127 = 255 or 1 * 256 + 127 =
  // 383.
  for (auto [Opts, Size] : {std::pair{TID3v2Options(id3V24Sizes), 255}, std::pair{TID3v2Options(0), 383}}) {
    QBuffer Buf(&F);
    Buf.open(QIODevice::ReadOnly);
    TID3v2FrameHeader Hd;
    Hd.Read(Buf, Opts);
    EXPECT_EQ(Hd.Size, Size);
  }
}

TEST(ID3v2Reader, UnsynchronisedAndExtendedHeaders)
{
  // Version 2.3: the whole tag is unsynchronised (FF 00 stands for FF).
  const QByteArray Pic = QByteArray(1, 0) + "image/png" + QByteArray(1, 0) + char(3) + QByteArray(1, 0) +
                         QByteArray::fromHex("ffe0ff00") + QByteArray(100, 'p');
  // Two zeros are inserted, one after each FF of the picture data, so 117 bytes become 119.
  const QByteArray Unsync = Unsynchronise(Pic);
  // Makes sure that the sample really needs the scheme; if nothing were inserted, the checks below
  // would prove nothing.
  ASSERT_GT(Unsync.size(), Pic.size());
  TVXAAudioFileID3v2TagClass V3;
  // The header is taken from the frame before the zeros went in, so it states 117 bytes: in 2.3
  // the size counts the restored data.
  Load(V3, Tag(Text("TIT2", "U") + Frame("APIC", Pic).left(10) + Unsync, 3, 0, char(0x80)));
  ASSERT_EQ(V3.GetID3v2Iterator()->GetPictureCount(), 1);
  // The picture starts after 1 + 9 + 1 + 1 + 1 = 13 bytes: encoding, MIME type, its zero, picture
  // type and an empty description.
  EXPECT_EQ(V3.GetID3v2Iterator()->GetPicture(0)->Data, Pic.mid(13));

  // Version 2.4: per frame, with a data length indicator.
  QByteArray Data = QByteArray(1, 0) + QByteArray::fromHex("ff00e0") + "x";
  // Flags 03 announce both the scheme and the length. The length is 4, although five bytes follow,
  // because it counts the data once the inserted zero is gone.
  TVXAAudioFileID3v2TagClass V4;
  Load(V4, Tag(Frame("TIT2", SyncSafe(4) + Data, 4, 0, char(0x03)), 4));
  EXPECT_EQ(FrameText(V4, "TIT2"), QString::fromLatin1("\xff\xe0x"));

  // Extended headers of both versions are stepped over.
  TVXAAudioFileID3v2TagClass E3, E4;
  // The two versions count differently. The 2.3 size of 6 leaves out its own four bytes, so ten
  // are skipped; the 2.4 size of 6 includes them, so two more follow. Mixing them up would start
  // the frame search at the wrong byte.
  Load(E3, Tag(BigEndian(6) + QByteArray(6, 0) + Text("TIT2", "ext3"), 3, 0, char(0x40)));
  Load(E4, Tag(SyncSafe(6) + QByteArray("\1\0", 2) + Frame("TIT2", QByteArray("\0ext4", 5), 4), 4, 0, char(0x40)));
  EXPECT_EQ(FrameText(E3, "TIT2"), "ext3");
  EXPECT_EQ(FrameText(E4, "TIT2"), "ext4");
}

// A buffer that holds a tag alone (as a save's own image does) is read where it lies; it must give
// the frames that the same tag gives with audio behind it, read by copy.
TEST(ID3v2Reader, ATagHeldAloneReadsAsTheSameTagBeforeAudio)
{
  const QByteArray Pic = QByteArray(1, 0) + "image/png" + QByteArray(1, 0) + char(3) + QByteArray(1, 0) +
                         QByteArray::fromHex("ffe0ff00") + QByteArray(100, 'p');
  // The plain tag with padding is joined by those whose bytes must be changed or skipped, where
  // reading in place and reading a copy could differ most easily.
  const QByteArray Tags[] = {
      Tag(Text("TIT2", "plain") + Text("TPE1", "artist"), 3, 40),
      Tag(Text("TIT2", "U") + Frame("APIC", Pic).left(10) + Unsynchronise(Pic), 3, 0, char(0x80)),
      Tag(Frame("TIT2", SyncSafe(6) + QByteArray(1, 0) + QByteArray::fromHex("ff00e0") + "xy", 4, 0, char(0x03)), 4),
      Tag(BigEndian(6) + QByteArray(6, 0) + Text("TIT2", "ext3"), 3, 0, char(0x40)),
      Tag(SyncSafe(6) + QByteArray("\1\0", 2) + Frame("TIT2", QByteArray("\0ext4", 5), 4), 4, 0, char(0x40)),
  };
  for (const QByteArray &Bytes : Tags) {
    TVXAAudioFileID3v2TagClass BeforeAudio, Alone;
    Load(BeforeAudio, Bytes);
    // The tag gets its own array, with nothing behind it, instead of going through Load.
    QByteArray Held = Bytes;
    QBuffer Buffer(&Held);
    Buffer.open(QIODevice::ReadOnly);
    Alone.LoadFromStream(Buffer, "test.mp3", 0, TSeekOrigin::Beginning);
    ASSERT_TRUE(BeforeAudio.Present) << Bytes.toHex().constData();
    EXPECT_TRUE(Alone.Present) << Bytes.toHex().constData();
    EXPECT_EQ(FrameText(Alone, "TIT2"), FrameText(BeforeAudio, "TIT2")) << Bytes.toHex().constData();
    // Two empty titles would pass the comparison above.
    EXPECT_FALSE(FrameText(Alone, "TIT2").isEmpty()) << Bytes.toHex().constData();
    EXPECT_EQ(Alone.GetID3v2Iterator()->GetPictureCount(), BeforeAudio.GetID3v2Iterator()->GetPictureCount());
    // Saving both compares whatever the single checks leave out.
    EXPECT_EQ(Save(Alone), Save(BeforeAudio)) << Bytes.toHex().constData();
    // Reading in place must leave the caller's bytes as they were, also where inserted zeros have
    // to be undone.
    EXPECT_EQ(Held, Bytes);
  }
}

TEST(ID3v2Reader, FramesAndEncodings)
{
  // Writes the byte order mark FF FE and then each unit low byte first. No terminator is added, so
  // descriptions are followed by two zero bytes at the call.
  auto Utf16 = [](const QString &S) {
    QByteArray B("\xff\xfe", 2);
    for (QChar C : S)
      B += char(C.unicode() & 0xFF), B += char(C.unicode() >> 8);
    return B;
  };
  const QString Ru = QString::fromUtf8("\xd0\x9a\xd0\xbe\xd0\xbc");
  const QByteArray Frames =
      Frame("TIT2", QByteArray(1, 1) + Utf16(Ru)) + Frame("TALB", QByteArray(1, 2) + QByteArray::fromHex("00410042")) +
      Frame("COMM", QByteArray(1, 1) + "eng" + Utf16("d") + QByteArray(2, 0) + Utf16(Ru)) +
      Frame("COMM", QByteArray(1, 0) + "ENG" + "Songs-DB_Custom1" + QByteArray(1, 0) + "x") +
      Frame("COMM", QByteArray(1, 0) + "deu" + "Songs-DB_Custom1" + QByteArray(1, 0) + "y") +
      Frame("PCNT", QByteArray::fromHex("00000100")) + Frame("POPM", QByteArray("a@b\0", 4) + char(0)) +
      Frame("APIC", QByteArray(1, 1) + "image/jpeg" + QByteArray(1, 0) + char(25) + Utf16("c") + QByteArray(2, 0) +
                        QByteArray(2000, 'j')) +
      Frame("APIC", QByteArray(1, 0) + "image/jpg" + QByteArray(1, 0) + char(4) + QByteArray(1, 0) + "GIF89a" +
                        QByteArray(100, 'g')) +
      Frame("APIC",
            QByteArray(1, 0) + "image/png" + QByteArray(1, 0) + char(4) + QByteArray(1, 0) + QByteArray(60, 's')) +
      Frame("USLT", QByteArray(1, 1) + "eng" + Utf16("Lyrics") + QByteArray(2, 0) + Utf16("a\nb"));
  TVXAAudioFileID3v2TagClass Tag;
  Load(Tag, id3test::Tag(Frames));
  auto *It = Tag.GetID3v2Iterator();
  EXPECT_EQ(FrameText(Tag, "TIT2"), Ru);
  EXPECT_EQ(FrameText(Tag, "TALB"), "AB");
  // The three comments stay separate although two share a description. Those two differ in
  // language and content, and the ENG one counts as not native while the deu one does.
  ASSERT_EQ(It->GetCommentCount(), 3);
  EXPECT_EQ(It->GetComment(0)->Description, "d");
  EXPECT_EQ(It->GetComment(0)->Content, Ru);
  EXPECT_FALSE(It->GetComment(1)->IsNative());
  EXPECT_TRUE(It->GetComment(2)->IsNative());
  EXPECT_EQ(Tag.GetPlayCounter(), 256u); // big-endian, as the standard and other programs write it
  EXPECT_EQ(It->GetPOPMCount(), 1);
  // A rating of 0 is still kept in the list but says that it does not exist.
  EXPECT_FALSE(It->GetPOPM(0)->Exists());
  ASSERT_EQ(It->GetPictureCount(), 2); // the 60-byte picture does not exist and is dropped
  // Type 25 is outside the standard's range of 0 to 20 and falls back to 0.
  EXPECT_EQ(It->GetPicture(0)->PictureType, 0);
  EXPECT_EQ(It->GetPicture(0)->Description, "c");
  // The data begins with GIF89a, which outweighs the image/jpg that the frame declares.
  EXPECT_EQ(It->GetPicture(1)->MIMEType, "image/gif");
  ASSERT_EQ(It->GetUSLTCount(), 1);
  EXPECT_EQ(It->GetUSLT(0)->Description, "Lyrics");
  // A lone line feed is turned into a carriage return and line feed on reading.
  EXPECT_EQ(It->GetUSLT(0)->Content, "a\r\nb");
}

TEST(ID3v2Writer, PaddingAndVersions)
{
  // FrameBytes counts the whole frame: ten header bytes, one encoding byte and the text, hence the
  // - 11. A 250-byte frame is padded to 2048, while one of 2100 is past that and gets no padding.
  for (auto [FrameBytes, HeaderSize] : {std::pair{250, 2048}, std::pair{2100, 2100}}) {
    TVXAAudioFileID3v2TagClass Tag;
    Tag.SetTextFrame("TIT2", QString(FrameBytes - 11, 'a'));
    const QByteArray Out = Save(Tag);
    EXPECT_EQ(Out.size(), HeaderSize + 10);
    // The size at offset 6 leaves out the ten-byte header itself: 2048 is 16 * 128 and is stored
    // as 00 00 10 00.
    EXPECT_EQ(TVXAAudioFileHelper::SyncSafeToInt(reinterpret_cast<const uchar *>(Out.constData()) + 6),
              quint32(HeaderSize));
    EXPECT_FALSE(Tag.OnlyHeaderWritten);
  }
  // An empty text is not written, so the tag shrinks to its bare header and the flag tells the
  // caller so.
  TVXAAudioFileID3v2TagClass Empty;
  Empty.SetTextFrame("TIT2", "");
  EXPECT_EQ(Save(Empty).size(), 10);
  EXPECT_TRUE(Empty.OnlyHeaderWritten);

  // Version 2.3: the date as TYER/TDAT/TIME, sort orders kept, involved people as IPLS.
  TVXAAudioFileID3v2TagClass V3;
  // Version 2.3 has no place for seconds: TIME holds 0805, and the 09 is gone when the tag is read
  // back.
  V3.SetTextFrame("TDRC", "2004-03-07T08:05:09");
  V3.SetTextFrame("TSOP", "Beatles, The");
  V3.SetTextFrame("TIPL", QString::fromLatin1("mix\0Someone", 11));
  // Compatible mode writes the tempo with two more digits, and reading removes them: 120 goes out
  // as 12000 and returns as 120.
  V3.SetTextFrame("TBPM", "120");
  V3.Options = id3CompatibleMode;
  const QByteArray Out3 = Save(V3);
  EXPECT_TRUE(Out3.contains(Text("TYER", "2004")));
  EXPECT_TRUE(Out3.contains(Text("TDAT", "0703")));
  EXPECT_TRUE(Out3.contains(Text("TIME", "0805")));
  EXPECT_TRUE(Out3.contains(Text("TSOP", "Beatles, The")));
  EXPECT_TRUE(Out3.contains(Text("IPLS", QByteArray("mix\0Someone", 11))));
  EXPECT_TRUE(Out3.contains(Text("TBPM", "12000")));
  // Saving as 2.3 also renames the date frame in memory, so code that runs after a save must be
  // ready for TYER.
  EXPECT_EQ(V3.FindFrame("TYER") != nullptr, true);
  EXPECT_EQ(FrameText(V3, "TBPM"), "120"); // the memory keeps the plain value: saving twice adds nothing
  TVXAAudioFileID3v2TagClass Back;
  Load(Back, Out3);
  EXPECT_EQ(FrameText(Back, "TDRC"), "2004-03-07T08:05");
  EXPECT_EQ(FrameText(Back, "TSOP"), "Beatles, The");
  EXPECT_EQ(FrameText(Back, "TIPL"), QString::fromLatin1("mix\0Someone", 11));
  EXPECT_EQ(FrameText(Back, "TBPM"), "120");

  // Text that ISO-8859-1 cannot hold is written as UTF-16 (2.3) or UTF-8 (2.4), never as "?".
  const QString Jp = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac");
  for (TID3v2Options O : {TID3v2Options(0), TID3v2Options(id3WriteV24)}) {
    TVXAAudioFileID3v2TagClass U;
    U.SetTextFrame("TIT2", Jp);
    U.AddCommentFrame("", Jp);
    U.Options = O;
    TVXAAudioFileID3v2TagClass R;
    Load(R, Save(U));
    // Without the option the tag is written as version 2.3.
    EXPECT_EQ(R.VersionMajor, (O & id3WriteV24) ? 4 : 3);
    EXPECT_EQ(FrameText(R, "TIT2"), Jp);
    EXPECT_EQ(R.GetID3v2Iterator()->GetComment(0)->Content, Jp);
  }
}

// Adds the pictures as 4, 0, 3, so the front cover has to move from last to first place.
TEST(ID3v2Writer, PicturesFirstAndDeletions)
{
  TVXAAudioFileID3v2TagClass Tag;
  Tag.SetTextFrame("TIT2", "t");
  for (int Type : {4, 0, 3}) {
    auto *P = new TVXAID3v2AttachedPictureField(QStringLiteral("APIC"));
    P->MIMEType = "image/png";
    P->PictureType = quint8(Type);
    P->Data = QByteArray(100, char('a' + Type));
    Tag.AddFrame(P);
  }
  Tag.GetID3v2Iterator()->RebuildFrameLists();
  TVXAAudioFileID3v2TagClass Back;
  Load(Back, Save(Tag));
  auto *It = Back.GetID3v2Iterator();
  ASSERT_EQ(It->GetPictureCount(), 3);
  EXPECT_EQ(It->GetPicture(0)->PictureType, 3);
  EXPECT_EQ(It->GetPicture(1)->PictureType, 0);
  // Deleting must clear both the iterator's list and the tag's own fields, where the title is left
  // as the single entry.
  Back.DeletePictures();
  EXPECT_EQ(Back.GetID3v2Iterator()->GetPictureCount(), 0);
  EXPECT_EQ(Back.Fields.size(), 1);
  // -1 is a request to count one up, not a value to store: starting without a counter, two calls
  // give 2.
  Back.SetPlayCounter(-1);
  Back.SetPlayCounter(-1);
  EXPECT_EQ(Back.GetPlayCounter(), 2u);
}

// The point is that Load returns. A reader that failed to advance past a bad header would hang
// here, before the check is reached.
TEST(ID3v2Reader, DamagedHeadersNearTheEndDoNotLoop)
{
  QFile F(lumora::test::FixturePath("tags/damaged-frame-headers.id3"));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  TVXAAudioFileID3v2TagClass Tag;
  Load(Tag, F.readAll());
  EXPECT_TRUE(Tag.Present);
}
