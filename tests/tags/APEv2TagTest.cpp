/*
 * Checks the APEv2 tag in both directions against mutagen, a separate implementation, and against
 * tags built byte by byte. Tags made by ToBytes go behind filler audio and are read by mutagen or
 * by Load, and mutagen's tags are read here and written again. Item and Block build blocks by
 * hand, including ones whose length fields are wrong. Python with mutagen must therefore be
 * installed for the first two tests.
 */
#include "tags/ape/VXAAPEv2TagUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

using namespace streamtest;

namespace {

// Filler of 4000 equal bytes in place of audio; a tag appended to it has to report 4000 as its
// offset.
QByteArray AudioBytes() { return QByteArray(4000, char(0x5A)); }

// Loads from memory with the end of the tag given relative to the end of the stream: 0 means the
// tag comes last, -128 that 128 bytes follow it. Bytes is taken by value because QBuffer wants a
// pointer to a non-const array.
void Load(TVXAAPEv2Tag &Tag, QByteArray Bytes, qint64 EndOffset = 0)
{
  QBuffer b(&Bytes);
  b.open(QIODevice::ReadOnly);
  Tag.LoadFromStream(b, QString(), EndOffset, TSeekOrigin::End);
}

// Reads a little-endian number: D0 07 00 00 is 2000. Without the uchar casts, bytes from 0x80 up
// could be sign-extended and spoil the higher bits.
quint32 U32At(const QByteArray &B, qsizetype At)
{
  return quint32(uchar(B[At])) | quint32(uchar(B[At + 1])) << 8 | quint32(uchar(B[At + 2])) << 16 |
         quint32(uchar(B[At + 3])) << 24;
}

// Lays out value size, flags, key, a zero byte and the value, both numbers little-endian.
// Item("Title", "Old") takes 8 + 5 + 1 + 3 = 17 bytes.
QByteArray Item(const QByteArray &Key, const QByteArray &Value, quint32 Flags = 0)
{
  QByteArray b;
  for (quint32 v : {quint32(Value.size()), Flags})
    for (int i = 0; i < 4; ++i)
      b += char(v >> (8 * i));
  return b + Key + '\0' + Value;
}

// Makes the 32 bytes used for a footer: 8 for the name, 16 for four numbers and 8 zero bytes. Size
// and Count are written as given, so a test can announce wrong ones.
QByteArray Block(quint32 Version, quint32 Size, quint32 Count, quint32 Flags)
{
  QByteArray b("APETAGEX");
  for (quint32 v : {Version, Size, Count, Flags})
    for (int i = 0; i < 4; ++i)
      b += char(v >> (8 * i));
  return b + QByteArray(8, '\0');
}

// The APEv2 items of a file as mutagen reads them: key -> text, or "<bin:N>" and a hex dump.
QJsonObject MutagenItems(const QString &Path)
{
  // Binary items come back as "bin:" and their bytes in hex. Several text values are joined with a
  // zero character, which keeps them apart from one text containing a comma.
  const QByteArray json = Python("import sys,json\n"
                                 "from mutagen.apev2 import APEv2\n"
                                 "t=APEv2(sys.argv[1]); out={}\n"
                                 "for k,v in t.items():\n"
                                 "  out[k]=('bin:'+bytes(v.value).hex()) if v.kind==1 else '\\u0000'.join(list(v))\n"
                                 "print(json.dumps(out))\n",
                                 {Path});
  return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(APEv2Tag, ItemsWrittenHereReadBackInMutagen)
{
  const QString dir = lumora::test::MakeTempDir("ape");
  TVXAAPEv2Tag tag;
  tag.SetFieldText("Artist", QStringLiteral("Bj\u00F6rk & \u20AC"));
  tag.SetFieldText("Title", "Joga");
  tag.SetFieldText("Track", "3/12");
  tag.SetFieldText("L2_Rating", "153");
  tag.SetFieldText("L2_Lyrics", "line one\r\nline two");
  tag.SetFieldText("Comment", ""); // empty: not written
  const QString path = QDir(dir).filePath("written.mp3");
  WriteAll(path, AudioBytes() + tag.ToBytes());

  const QJsonObject items = MutagenItems(path);
  EXPECT_EQ(items.size(), 5);
  EXPECT_EQ(items["Artist"].toString(), QStringLiteral("Bj\u00F6rk & \u20AC"));
  EXPECT_EQ(items["Title"].toString(), "Joga");
  EXPECT_EQ(items["Track"].toString(), "3/12");
  EXPECT_EQ(items["L2_Rating"].toString(), "153");
  EXPECT_EQ(items["L2_Lyrics"].toString(), "line one\r\nline two");

  // Header and footer as the published layout has them: version 2000, the size counting the
  // items and the footer, the header flagged as such.
  const QByteArray bytes = tag.ToBytes();
  // n covers header, items and footer, 32 bytes each for the first and last. The size field leaves
  // out the header, hence n - 32 in both places.
  const qsizetype n = bytes.size();
  EXPECT_TRUE(bytes.startsWith("APETAGEX"));
  EXPECT_EQ(bytes.mid(n - 32, 8), "APETAGEX");
  EXPECT_EQ(U32At(bytes, 8), 2000u);
  EXPECT_EQ(U32At(bytes, 12), quint32(n - 32));
  EXPECT_EQ(U32At(bytes, 16), 5u);
  // Bit 31 says that the tag has a header and bit 29 that this block is the header. The footer
  // carries bit 31 alone, which is 0x80000000.
  EXPECT_EQ(U32At(bytes, 20), 0xA0000000u);
  EXPECT_EQ(U32At(bytes, n - 32 + 12), quint32(n - 32));
  EXPECT_EQ(U32At(bytes, n - 32 + 20), 0x80000000u);
  // The first item follows the 32-byte header, and its flags come after the 4 bytes of its value
  // size.
  EXPECT_EQ(U32At(bytes, 32 + 4), 0u); // item flags: UTF-8 text

  TVXAAPEv2Tag back;
  Load(back, AudioBytes() + bytes);
  ASSERT_TRUE(back.Present);
  EXPECT_EQ(back.TagOffset, AudioBytes().size());
  EXPECT_EQ(back.GetSize(), n - 32);
  EXPECT_EQ(back.GetVersionText(), "2.0");
  EXPECT_EQ(back.PropertyGetter->GetArtist(), QStringLiteral("Bj\u00F6rk & \u20AC"));
  EXPECT_EQ(back.PropertyGetter->GetTrackNumber(), 3);
  EXPECT_EQ(back.PropertyGetter->GetTrackCount(), 12);
  EXPECT_EQ(back.PropertyGetter->GetRating(), 153);
}

TEST(APEv2Tag, MutagenItemsReadHereAndBinaryItemsSurviveARewrite)
{
  const QString dir = lumora::test::MakeTempDir("ape");
  const QString path = QDir(dir).filePath("mutagen.mp3");
  WriteAll(path, AudioBytes());
  Python("import sys\n"
         "from mutagen.apev2 import APEv2, APEValue, BINARY\n"
         "t=APEv2()\n"
         "t['ARTIST']=['One','Two']\n"
         "t['Title']='T\\u00eatu'\n"
         "t['Cover Art (Front)']=APEValue(b'cover.jpg\\x00\\xff\\xd8\\xff\\x00\\x01binary', BINARY)\n"
         "t['Year']='2004-03-07'\n"
         "t.save(sys.argv[1])\n",
         {path});

  TVXAAPEv2Tag tag;
  Load(tag, ReadAll(path));
  ASSERT_TRUE(tag.Present);
  // Several values become one text; keys are found in any letter case.
  EXPECT_EQ(tag.PropertyGetter->GetArtist(), "One, Two");
  EXPECT_EQ(tag.PropertyGetter->GetTitle(), QStringLiteral("T\u00EAtu"));
  // The parts of the date that the text does not give are -1.
  EXPECT_EQ(tag.PropertyGetter->GetRecordingYear(), (TTagDateTime{2004, 3, 7, -1, -1, -1}));
  auto *cover = dynamic_cast<TVXAAPE2TextField *>(tag.FindField("Cover Art (Front)"));
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->IsRaw());
  EXPECT_TRUE(cover->IsForeignItem());

  // A rewrite carries the binary item over byte for byte, flags included.
  const QString rewritten = QDir(dir).filePath("rewritten.mp3");
  WriteAll(rewritten, AudioBytes() + tag.ToBytes());
  const QJsonObject items = MutagenItems(rewritten);
  // The literal holds zero bytes, so its length is given: 9 + 6 + 6 = 21. It is split after \x01
  // because the "b" of "binary" would otherwise be read as another hex digit.
  const QByteArray coverBytes = QByteArray("cover.jpg\x00\xff\xd8\xff\x00\x01"
                                           "binary",
                                           21);
  EXPECT_EQ(items["Cover Art (Front)"].toString().toStdString(), "bin:" + coverBytes.toHex().toStdString());
  // The two artists were joined when read, so the rewrite stores one text and not two values.
  EXPECT_EQ(items["ARTIST"].toString(), "One, Two");
  EXPECT_EQ(items["Year"].toString(), "2004-03-07");
}

TEST(APEv2Tag, FooterOnlyMissingHeaderAndItemRules)
{
  // A version 1000 tag has no header: found through its footer, positioned at its first item.
  const QByteArray items = Item("Title", "Old") + Item("L2_CD", "2") + Item("Multi", QByteArray("a\0b", 3));
  // The items take 17 + 15 + 17 = 49 bytes, so the size is 49 + 32 = 81. Flags of 0 announce no
  // header.
  const QByteArray v1 = items + Block(1000, quint32(items.size() + 32), 3, 0);
  TVXAAPEv2Tag tag;
  // The 128 bytes behind the tag are skipped by the end offset of -128; the footer is then
  // expected right before them.
  Load(tag, AudioBytes() + v1 + QByteArray(128, 'T'), -128);
  ASSERT_TRUE(tag.Present);
  EXPECT_FALSE(tag.HasHeader);
  EXPECT_EQ(tag.TagOffset, AudioBytes().size());
  EXPECT_EQ(tag.GetVersionText(), "1.0");
  EXPECT_EQ(tag.GetFieldText("title"), "Old");
  EXPECT_EQ(tag.GetFieldText("Multi"), "a, b");
  EXPECT_EQ(tag.GetFieldValue("L2_CD"), 2);
  EXPECT_EQ(tag.GetFieldValue("Nothing"), -1);

  // A footer announcing a header that is not there: no tag.
  const QByteArray lying = items + Block(2000, quint32(items.size() + 32), 3, 0x80000000u);
  // The same object is loaded a second time, so Present from the first load must be cleared as
  // well.
  Load(tag, AudioBytes() + lying);
  EXPECT_FALSE(tag.Present);
  EXPECT_TRUE(tag.HeaderMissing);

  // "L2_Rating" "0" is not written, an empty "L2_Rating" is, an empty other item is not.
  TVXAAPEv2Tag out;
  out.SetFieldText("L2_Rating", "0");
  out.SetFieldText("L2_Quality", "");
  out.SetFieldText("Genre", "");
  out.SetFieldText("Track", "3/12");
  TVXAAPEv2Tag back;
  Load(back, out.ToBytes());
  // Of four items set, the "0" rating and the empty genre are dropped. The empty L2_Quality and
  // Track remain, in the order they were set.
  ASSERT_EQ(back.Fields.size(), 2);
  EXPECT_EQ(back.Fields[0]->Key, "L2_Quality");
  EXPECT_EQ(back.GetFieldValue("Track"), 3);
}

TEST(APEv2Tag, LengthFieldsNeverReachOutsideTheTag)
{
  struct TCase
  {
    const char *Name;
    QByteArray Tag;
  };
  const QByteArray item = Item("Title", "x");
  QByteArray hugeValue = Item("Title", "abc");
  // Turns the value size 3 into 0x7F00FFFF, far more than the three bytes that follow.
  hugeValue[0] = char(0xFF);
  hugeValue[1] = char(0xFF);
  hugeValue[3] = char(0x7F);
  // The flags are 0 throughout, so no case fails merely for a missing header. In the last one the
  // size is right, 8 + 5 + 32 = 45, and only the zero byte after the key is absent.
  const TCase cases[] = {
      {"count far above the items", item + Block(2000, quint32(item.size() + 32), 0x7FFFFFFF, 0)},
      {"value size beyond the tag", hugeValue + Block(2000, quint32(hugeValue.size() + 32), 1, 0)},
      {"size beyond the stream", item + Block(2000, 0xFFFFFFF0u, 1, 0)},
      {"size below the footer", item + Block(2000, 8, 1, 0)},
      {"key without its zero byte", QByteArray(8, '\0') + "Title" + Block(2000, 45, 1, 0)},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TVXAAPEv2Tag tag;
    Load(tag, c.Tag);
    // A case may be refused or partly read; either passes. No tag here holds more than one item,
    // and no text may be longer than the bytes supplied.
    EXPECT_LE(tag.Fields.size(), 1);
    for (TVXAAbstractTagField *f : tag.Fields)
      EXPECT_LE(static_cast<TVXAAPE2TextField *>(f)->Text.size(), c.Tag.size());
  }
}

TEST(APEv2Tag, ForeignItemsAndClearing)
{
  struct TCase
  {
    const char *Key;
    bool Foreign;
  };
  // Whether an item is foreign depends on the exact spelling: "Artist" is not, "artist" is.
  // Looking up a field ignores letter case, as the "title" lookup above shows.
  const TCase cases[] = {{"Artist", false},  {"artist", true},       {"REPLAYGAIN_TRACK_GAIN", true},
                         {"ISBN", true},     {"l2_subtracks", true}, {"L2_Obscure", true},
                         {"L2_Mood", false}, {"Unknown Thing", true}};
  for (const TCase &c : cases) {
    TVXAAPE2TextField f{QString::fromLatin1(c.Key)};
    EXPECT_EQ(f.IsForeignItem(), c.Foreign) << c.Key;
  }
  TVXAAPEv2Tag tag;
  tag.SetFieldText("L2_Rating", "153");
  tag.SetFieldText("Artist", "A");
  // Clearing removes the items but not the tag: ToBytes still gives a block that loads as present,
  // with no fields.
  tag.ClearFields();
  TVXAAPEv2Tag back;
  Load(back, tag.ToBytes());
  EXPECT_TRUE(back.Present);
  EXPECT_TRUE(back.Fields.isEmpty());
}
