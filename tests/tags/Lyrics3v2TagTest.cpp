/*
 * Checks how a Lyrics3 v2 tag is found from its end, read, and written back. The helpers build a
 * tag by hand, with its field sizes and trailing total, and load it from memory at an offset
 * counted from the end of the data. Damaged tags come from wrong sizes put in there. The last test
 * needs no tag: it turns image links into paths beside the audio file.
 */
#include "tags/lyrics3/VXALyrics3v2TagUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QBuffer>

namespace {

QByteArray Field(const QByteArray &Id, const QByteArray &Text)
{
  // The size counts bytes and is padded to five digits, so Hello is stored as 00005Hello. A text
  // over 99999 bytes would get a sixth digit, as the padding does not cut.
  return Id + QByteArray::number(Text.size()).rightJustified(5, '0') + Text;
}

QByteArray Lyrics3(const QByteArray &Fields)
{
  const QByteArray body = "LYRICSBEGIN" + Fields;
  // The total covers LYRICSBEGIN and the fields, but not the 15 bytes of digits and LYRICS200
  // behind them.
  return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

QByteArray ID3v1() { return "TAG" + QByteArray(125, 'v'); }

void Load(TVXALyrics3v2Tag &Tag, QByteArray Bytes, qint64 EndOffset)
{
  QBuffer b(&Bytes);
  b.open(QIODevice::ReadOnly);
  Tag.LoadFromStream(b, QString(), EndOffset, TSeekOrigin::End);
}

} // namespace

TEST(Lyrics3v2Tag, ReadsTheFieldsInFrontOfAnID3v1Tag)
{
  const QByteArray fields = Field("IND", "10") + Field("LYR", "[00:01]Hello\r\nWorld") + Field("XYZ", "junk") +
                            Field("EAR", "Artist") + Field("IMG", "cover.jpg||Front||[00:10]\r\nback.jpg||Back");
  const QByteArray tagBytes = Lyrics3(fields);
  const QByteArray file = QByteArray(1000, char(0xFF)) + tagBytes + ID3v1();
  TVXALyrics3v2Tag tag;
  Load(tag, file, -128);
  ASSERT_TRUE(tag.Present);
  EXPECT_EQ(tag.TagOffset, 1000);
  EXPECT_EQ(tag.GetSize(), tagBytes.size());
  EXPECT_EQ(tag.GetVersionText(), "2.0");
  EXPECT_EQ(tag.GetFieldText("LYR"), "[00:01]Hello\r\nWorld");
  EXPECT_EQ(tag.GetFieldText("ear"), "Artist"); // the unknown field in between is stepped over
  EXPECT_EQ(tag.GetFieldText("IND"), "10");
  EXPECT_TRUE(tag.HasLyrics());
  auto *img = dynamic_cast<TVXALyrics3v2ImageField *>(tag.FindField("IMG"));
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->ImageCount(), 2);
  EXPECT_EQ(img->GetImage(0).FileName, "cover.jpg");
  EXPECT_EQ(img->GetImage(0).Description, "Front");
  EXPECT_EQ(img->GetImage(0).TimeStamp, "[00:10]");
  EXPECT_EQ(img->GetImage(1).TimeStamp, "");
  for (TVXAAbstractTagField *f : tag.Fields)
    EXPECT_NE(f->Key, "TAG");

  // Without the ID3v1 offset nothing is found.
  Load(tag, file, 0);
  EXPECT_FALSE(tag.Present);
}

TEST(Lyrics3v2Tag, ASizeThatDoesNotPointAtTheBeginMarkerIsNoTag)
{
  // A wrong size would move where the audio ends; a rewrite would then cut audio.
  const QByteArray fields = Field("LYR", "Text");
  QByteArray bad = Lyrics3(fields);
  // The true total is 000023: 11 for the marker and 12 for the field. With 400 the start falls
  // among the 0xFF bytes, where no marker stands.
  bad.replace(bad.size() - 15, 6, "000400");
  TVXALyrics3v2Tag tag;
  Load(tag, QByteArray(2000, char(0xFF)) + bad, 0);
  EXPECT_FALSE(tag.Present);
  EXPECT_EQ(tag.GetSize(), 0);

  // A total of zero, one with a letter in it, and one larger than the data.
  const char *const trailers[] = {"000000LYRICS200", "99999xLYRICS200", "999999LYRICS200"};
  for (const char *t : trailers) {
    Load(tag, QByteArray(100, 'a') + t, 0);
    EXPECT_FALSE(tag.Present) << t;
  }
  // A field size beyond the tag reads what the tag holds.
  Load(tag, Lyrics3("LYR99999short"), 0);
  ASSERT_TRUE(tag.Present);
  EXPECT_EQ(tag.GetFieldText("LYR"), "short");
}

TEST(Lyrics3v2Tag, WritesIndicationsFieldsAndImageLinks)
{
  TVXALyrics3v2Tag tag;
  tag.SetFieldText("LYR", "Words");
  tag.SetFieldText("ETT", QString(120000, QLatin1Char('t')));
  tag.SetFieldText("INF", "");
  auto *img = new TVXALyrics3v2ImageField;
  // The zero time stamp is left out on writing, and the link with no file name is dropped. What
  // remains is 12 + 2 + 20 = 34 bytes, hence IMG00034.
  img->ParseImageLinks("a.jpg||Front||[00:00]\r\n||NoFile||[00:05]\r\nb.jpg||Back||[01:02]");
  tag.Fields.append(img);
  const QByteArray bytes = tag.ToBytes();

  EXPECT_TRUE(bytes.startsWith("LYRICSBEGININD0000211LYR00005Words"));
  // Five digits hold 99999 at most, so the text of 120000 is cut to that.
  EXPECT_TRUE(bytes.contains("ETT99999ttt"));
  EXPECT_TRUE(bytes.contains("INF00000"));
  EXPECT_TRUE(bytes.contains("IMG00034a.jpg||Front\r\nb.jpg||Back||[01:02]"));
  EXPECT_EQ(bytes.right(15).left(6).toInt(), bytes.size() - 15);

  TVXALyrics3v2Tag back;
  Load(back, bytes, 0);
  ASSERT_TRUE(back.Present);
  EXPECT_EQ(back.GetSize(), bytes.size());
  EXPECT_EQ(back.GetFieldText("ETT").size(), 99999);

  TVXALyrics3v2Tag empty;
  empty.SetFieldText("INF", "info");
  EXPECT_TRUE(empty.ToBytes().startsWith("LYRICSBEGININD0000200INF00004info"));
}

TEST(Lyrics3v2Tag, ImageLinksResolveInsideTheAudioFilesFolder)
{
  struct TCase
  {
    const char *Link;
    const char *Path;
    bool Outside;
  };
  const TCase cases[] = {{"cover.jpg", "/music/album/cover.jpg", false},
                         {"art\\front.png", "/music/album/art/front.png", false},
                         {"../other/x.jpg", "/music/other/x.jpg", true},
                         {"/etc/passwd", "/etc/passwd", true}};
  for (const TCase &c : cases) {
    TInternalLyrics3ImageItem item;
    item.FileName = QString::fromLatin1(c.Link);
    bool outside = false;
    // Backslashes count as folder separators. A link that leads out of the song's folder still
    // gets its path, and the flag reports it.
    EXPECT_EQ(item.ResolvedPath("/music/album/song.mp3", &outside), c.Path) << c.Link;
    EXPECT_EQ(outside, c.Outside) << c.Link;
  }
}
