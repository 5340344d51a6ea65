/*
 * Checks reading and writing of Vorbis comment lists, the properties derived from them, and the
 * FLAC picture block. The helpers build a list byte by byte and pass it through a buffer in
 * memory. Loading starts at the vendor length, while saving puts a seven-byte packet header in
 * front unless FLAC mode is set. Loading also renames some keys and derives one rating field from
 * another, so the tests compare the stored fields as well as what the property getter makes of
 * them.
 */
#include "tags/vorbis/StrCommentsUnit.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentPropertyGetterUnit.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

#include "TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vorbis/codec.h>

namespace {

void PutLE32(QByteArray &B, quint32 V)
{
  for (int i = 0; i < 4; ++i)
    B += char((V >> (8 * i)) & 0xFF);
}

// A comment list as it stands in a file: vendor, count, then each raw comment.
QByteArray CommentList(const QByteArray &Vendor, const QList<QByteArray> &Comments, qint64 Count = -1)
{
  QByteArray b;
  PutLE32(b, quint32(Vendor.size()));
  b += Vendor;
  // A Count of 0 or more is stored as given, so a test can claim more comments than follow.
  PutLE32(b, quint32(Count < 0 ? Comments.size() : Count));
  for (const QByteArray &c : Comments) {
    PutLE32(b, quint32(c.size()));
    b += c;
  }
  return b;
}

void Load(TVXAAudioFileVorbisCommentTag &Tag, QByteArray Bytes)
{
  QBuffer buffer(&Bytes);
  buffer.open(QIODevice::ReadOnly);
  Tag.LoadFromStream(buffer, QString(), 0);
}

QByteArray Save(TVXAAudioFileVorbisCommentTag &Tag)
{
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  Tag.SaveToStream(buffer);
  return out;
}

TEST(VorbisCommentTag, KeysAreFoundWithoutRegardToCaseFirstOrLast)
{
  TVXAAudioFileVorbisCommentTag tag;
  // Spaces around a name are trimmed, so the last comment is found as ALBUM. Of the two ARTIST
  // comments, GetFieldText gives the last and the property getter the first.
  Load(tag, CommentList("v", {"title=Song", "ARTIST=One", "ARTIST=Two", "no equals sign", " ALBUM =X"}));
  EXPECT_EQ(tag.Fields.size(), 4); // the comment without "=" is dropped
  EXPECT_EQ(tag.Fields[0]->Key, "title");
  EXPECT_EQ(tag.GetFieldText("TITLE"), "Song");
  EXPECT_EQ(tag.GetFieldText("artist"), "Two");
  EXPECT_EQ(tag.PropertyGetter->GetArtist(), "One");
  EXPECT_EQ(tag.GetFieldText("ALBUM"), "X");
  EXPECT_EQ(tag.Vendor, "v");
}

TEST(VorbisCommentTag, DamagedListsAreBoundedByTheStream)
{
  // A huge count, a length past the end: nothing is read beyond the bytes there are.
  QByteArray bytes = CommentList("vendor", {"A=1"}, 0x7FFFFFFF);
  // This is the length of a second comment that has only three bytes behind it. It is not taken,
  // and A=1 is kept.
  PutLE32(bytes, 0x7FFFFFF0);
  bytes += "B=2";
  TVXAAudioFileVorbisCommentTag tag;
  Load(tag, bytes);
  ASSERT_EQ(tag.Fields.size(), 1);
  EXPECT_EQ(tag.GetFieldText("A"), "1");
  TVXAAudioFileVorbisCommentTag vendorPastEnd;
  QByteArray broken;
  PutLE32(broken, 1000);
  Load(vendorPastEnd, broken + "abc");
  EXPECT_TRUE(vendorPastEnd.Fields.isEmpty());
}

TEST(VorbisCommentTag, RatingsStayInStep)
{
  // One step of RATING is worth 51 in L2_RATING, so 3 becomes 153 and 5 becomes 255. The 200 is
  // already on the larger scale and stays. A RATING that is no number leaves both texts empty.
  struct Case
  {
    QList<QByteArray> Comments;
    QString OwnRating, Rating;
  } cases[] = {
      {{"L2_RATING=3"}, "153", "3"},
      {{"L2_RATING=200"}, "200", "3"},
      {{"RATING=5"}, "255", "5"},
      {{"RATING=abc"}, "", ""},
  };
  for (const Case &c : cases) {
    TVXAAudioFileVorbisCommentTag tag;
    Load(tag, CommentList("v", c.Comments));
    EXPECT_EQ(tag.GetFieldText("L2_RATING"), c.OwnRating) << c.Comments[0].constData();
    if (c.Comments[0].startsWith("RATING")) {
      EXPECT_EQ(tag.GetFieldText("RATING"), c.Rating);
    }
  }
  TVXAAudioFileVorbisCommentTag tag;
  tag.SetFieldText("L2_RATING", "128");
  // Setting L2_RATING fills RATING as well: 128 / 51 is about 2.5, and the fraction is dropped.
  EXPECT_EQ(tag.GetFieldText("RATING"), "2");
  EXPECT_EQ(tag.PropertyGetter->GetRating(), 128);
}

TEST(VorbisCommentTag, SavingKeepsVendorAndWritesOnlyValues)
{
  TVXAAudioFileVorbisCommentTag tag;
  // IMAGE in capitals holds raw bytes, which come back unchanged. Image in mixed case is text: a
  // lone FF is not valid UTF-8, so it is read as Latin-1 and written as C3 BF.
  Load(tag, CommentList("Xiph.Org libVorbis I 20200704 (Reducing Environment)",
                        {"TITLE=\xC3\xA9t\xC3\xA9", "EMPTY=x", "IMAGE=\xFF\x80", "Image=\xFF"}));
  // An emptied field is left out on saving, while ALBUM, a new key, goes to the end of the list.
  tag.SetFieldText("EMPTY", QString());
  tag.SetFieldText("ALBUM", QStringLiteral("\u20AC"));
  const QByteArray out = Save(tag);
  EXPECT_EQ(out.left(7), QByteArray("\x03vorbis", 7));
  EXPECT_EQ(out.mid(7),
            CommentList("Xiph.Org libVorbis I 20200704 (Reducing Environment)",
                        {"TITLE=\xC3\xA9t\xC3\xA9", "IMAGE=\xFF\x80", "Image=\xC3\xBF", "ALBUM=\xE2\x82\xAC"}));
  EXPECT_EQ(tag.GetSize(), out.size() - 7);

  TVXAAudioFileVorbisCommentTag flac;
  // FLAC mode writes the bare list. No vendor was loaded here, so the default one is written.
  flac.SetFLACMode(true);
  flac.SetFieldText("TITLE", "x");
  EXPECT_EQ(Save(flac), CommentList("reference libFLAC 1.1.0 20030126", {"TITLE=x"}));
}

TEST(VorbisCommentTag, AliasesAreReadUnderTheProgramsKeys)
{
  TVXAAudioFileVorbisCommentTag tag;
  Load(tag, CommentList("v", {"ORGANIZATION=Label", "L2_MOOD=calm", "L2_CD=2/3", "l2_bpm=99"}));
  // The stored key itself is replaced on loading, not just matched at look-up.
  EXPECT_EQ(tag.Fields[0]->Key, "PUBLISHER");
  auto &get = *tag.PropertyGetter;
  EXPECT_EQ(get.GetPublisher(), "Label");
  EXPECT_EQ(get.GetMood(), "calm");
  EXPECT_EQ(get.GetDiscNumber(), 2);
  EXPECT_EQ(get.GetDiscCount(), 3);
  EXPECT_EQ(tag.Fields[3]->Key, "l2_bpm"); // aliases compare exactly
  EXPECT_TRUE(TVXAVorbisCommentField::IsPreservedField("replaygain_track_gain"));
  EXPECT_TRUE(TVXAVorbisCommentField::IsPreservedField("MY_OWN_KEY"));
  EXPECT_FALSE(TVXAVorbisCommentField::IsPreservedField("TITLE"));
}

TEST(VorbisCommentGetter, PropertyTable)
{
  using Getter = TVXAAudioFileVorbisCommentPropertyGetter;
  // What a missing comment gives depends on the property: -1 for track numbers and the rating, 0
  // for the release type. An empty ALBUM_ARTIST counts as missing, so L2_ALBUM_ARTIST is used. The
  // zero byte in L2_TIPL comes out as a line break; the length of 11 is given because the literal
  // would otherwise end at that byte.
  struct Case
  {
    QList<QByteArray> Comments;
    std::function<QString(Getter &)> Get;
    QString Expected;
  } cases[] = {
      {{"TRACKNUMBER=7/12"},
       [](Getter &g) { return QString("%1 %2").arg(g.GetTrackNumber()).arg(g.GetTrackCount()); },
       "7 12"},
      {{"TRACKNUMBER=7"},
       [](Getter &g) { return QString("%1 %2").arg(g.GetTrackNumber()).arg(g.GetTrackCount()); },
       "7 -1"},
      {{}, [](Getter &g) { return QString("%1 %2").arg(g.GetTrackNumber()).arg(g.GetTrackCount()); }, "-1 -1"},
      {{"ALBUM_ARTIST=A", "L2_ALBUM_ARTIST=B"}, [](Getter &g) { return g.GetAlbumArtist(); }, "A"},
      {{"ALBUM_ARTIST=", "L2_ALBUM_ARTIST=B"}, [](Getter &g) { return g.GetAlbumArtist(); }, "B"},
      {{"WM/ALBUMARTIST=C"}, [](Getter &g) { return g.GetAlbumArtist(); }, "C"},
      {{"ENCODED BY=E"}, [](Getter &g) { return g.GetEncodedBy(); }, "E"},
      {{"SOURCE=Vinyl"}, [](Getter &g) { return g.GetMedia(); }, "Vinyl"},
      {{"BPM=95"}, [](Getter &g) { return g.GetBPM(); }, "095"},
      {{}, [](Getter &g) { return QString::number(g.GetRating()); }, "-1"},
      {{}, [](Getter &g) { return QString::number(g.GetReleaseType()); }, "0"},
      {{"L2_RELEASE_TYPE=3"}, [](Getter &g) { return QString::number(g.GetReleaseType()); }, "3"},
      {{"L2_QUALITY=x"}, [](Getter &g) { return QString::number(g.GetQuality()); }, "0"},
      {{"L2_OBSCURE=4"}, [](Getter &g) { return QString::number(g.GetObscure()); }, "4"},
      {{"LOCATION=Studio 1"}, [](Getter &g) { return g.GetStudio(); }, "Studio 1"},
      {{"LABELNO=CAT-1"}, [](Getter &g) { return g.GetCatalogNumber(); }, "CAT-1"},
      {{"L2_CUSTOM_5=five"}, [](Getter &g) { return g.GetCustomField5(); }, "five"},
      {{QByteArray("L2_TIPL=a\0b", 11)}, [](Getter &g) { return g.GetInvolvedPeople(); }, "a\r\nb"},
      {{"DATE=2004-03-07T08:05:09"},
       [](Getter &g) {
         auto d = g.GetRecordingYear();
         return QString("%1 %2 %3 %4").arg(d.Year).arg(d.Month).arg(d.Day).arg(d.Second);
       },
       "2004 3 7 9"},
      {{"L2_TAGGING_TIME=2005"}, [](Getter &g) { return QString::number(g.GetTaggingTime().Year); }, "2005"},
  };
  for (const Case &c : cases) {
    TVXAAudioFileVorbisCommentTag tag;
    Load(tag, CommentList("v", c.Comments));
    EXPECT_EQ(c.Get(static_cast<Getter &>(*tag.PropertyGetter)), c.Expected)
        << (c.Comments.isEmpty() ? "(none)" : c.Comments[0].constData());
  }
}

TEST(VorbisCommentTag, XMLLines)
{
  // This value is XML already, so its declaration is removed, as one may stand only at the start
  // of a document, and the rest goes in unescaped. Lyrics are plain text and are escaped.
  TVXAVorbisCommentField subtracks("l2_subtracks");
  subtracks.Text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>";
  EXPECT_EQ(subtracks.GetXMLLine(), "  <TagField name=\"L2_SUBTRACKS\" description=\"\"><a/></TagField>");
  TVXAVorbisCommentField lyrics("Lyrics");
  EXPECT_EQ(lyrics.GetXMLLine(), "");
  lyrics.Text = "a&b";
  EXPECT_EQ(lyrics.GetXMLLine(), "  <TagField name=\"LYRICS\" language=\"\" description=\"\" content=\"a&amp;b\"/>");
}

TEST(StrComments, SplitsNamesAndConvertsValues)
{
  const char *raw[] = {"ARTIST=Foo", "no name", "N\xC3\xA4me=x", "=v", "T=\xC3\xA9"};
  // Lengths count bytes, not characters: the third comment has six characters but seven bytes.
  int lengths[] = {10, 7, 7, 2, 4};
  vorbis_comment vc{};
  // The structure only borrows the literals, so it must not go to vorbis_comment_clear, which
  // would free them.
  vc.user_comments = const_cast<char **>(raw);
  vc.comment_lengths = lengths;
  vc.comments = 5;
  // With 1 the bytes are read as UTF-8. A name with a character beyond ASCII is not accepted: Name
  // stays empty and the whole comment becomes the value. With 0, as in the last check, the two
  // bytes of the accented letter give two question marks.
  const TStrComments utf8 = TStrComments::CreateFrom(vc, 1);
  ASSERT_EQ(utf8.size(), 5);
  EXPECT_EQ(utf8[0].Name, "ARTIST");
  EXPECT_EQ(utf8[0].Value, "Foo");
  EXPECT_EQ(utf8[0].Text, "ARTIST=Foo");
  EXPECT_EQ(utf8[1].Name, "");
  EXPECT_EQ(utf8[1].Text, "no name");
  EXPECT_EQ(utf8[2].Name, "");
  EXPECT_EQ(utf8[2].Value, QStringLiteral("N\u00E4me=x"));
  EXPECT_EQ(utf8[3].Value, "v");
  EXPECT_EQ(utf8[4].Value, QStringLiteral("\u00E9"));
  EXPECT_EQ(TStrComments::CreateFrom(vc, 0)[4].Value, "??");
}

TEST(FLACPicture, BlockRoundTripAndNames)
{
  TFLACPicture picture;
  // Assign corrects the MIME type, so its length is 10 and not 9. The description has four
  // characters but takes 5 bytes in UTF-8.
  picture.Assign(3, "image/jpg", QStringLiteral("caf\u00E9"), QByteArray("\xFF\xD8\xFF\xD9", 4));
  EXPECT_EQ(picture.MimeType, "image/jpeg");
  EXPECT_EQ(picture.MimeLength, 10u);
  EXPECT_EQ(picture.DescriptionLength, 5u);
  QByteArray block;
  {
    QBuffer out(&block);
    out.open(QIODevice::WriteOnly);
    picture.SaveToStream(out);
  }
  // GetSize leaves out the four-byte block header, which holds the type and a three-byte length.
  // Reading therefore starts at offset 4.
  EXPECT_EQ(block.size(), 4 + picture.GetSize());
  EXPECT_EQ(block.left(4), QByteArray("\x06\x00\x00\x33", 4)); // 10 + 5 + 4 + 32 = 51
  TFLACPicture read;
  QBuffer in(&block);
  in.open(QIODevice::ReadOnly);
  ASSERT_TRUE(read.LoadFromFileStream(in, 4));
  EXPECT_EQ(read.Description, QStringLiteral("caf\u00E9"));
  EXPECT_EQ(read.Data, picture.Data);
  EXPECT_EQ(read.PictureType, 3u);
  // A block whose data length runs past the block is not taken.
  TFLACPicture cut;
  // The limit is 55 - 6 = 49, less than the 51 bytes the picture needs.
  EXPECT_FALSE(cut.LoadFromFileStream(in, 4, block.size() - 6));
  EXPECT_FALSE(cut.Exists());

  TFLACPicture upper;
  // The members are set directly here, without Assign, so the type keeps its spelling and
  // DataLength has to be set by hand.
  upper.MimeType = "image/JPG";
  EXPECT_EQ(upper.GetExtension(), "jpg");
  upper.Data = "data";
  upper.DataLength = 4;
  const QString folder = lumora::test::MakeTempDir("pictures");
  QString name;
  ASSERT_TRUE(upper.SaveToFile(folder, 0, name, QString(), false, false));
  // Index 0 is shown as 1, and a fixed text stands in for the empty description.
  EXPECT_EQ(QFileInfo(name).fileName(), "No Description. (Index 1).jpg");
}

TEST(FLACPicture, ImageInfoFromHeaders)
{
  // PNG 3 x 2, 8-bit RGBA; GIF 5 x 4.
  QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x03\x00\x00\x00\x02\x08\x06\x00\x00\x00", 29);
  TFLACPicture picture;
  picture.MimeType = "image/png";
  picture.ReadImageInfo(png);
  EXPECT_EQ(picture.Width, 3u);
  EXPECT_EQ(picture.Height, 2u);
  // Four channels of 8 bits each.
  EXPECT_EQ(picture.ColorDepth, 32u);
  QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x20\x00\x40\x03", 18);
  picture.MimeType = "image/jpeg";
  // The first segment has to be stepped over by its length to reach the FF C0 header. That one
  // stores the height before the width: 0x20 is 32 and 0x40 is 64. Three components of 8 bits make
  // a depth of 24.
  picture.ReadImageInfo(jpeg);
  EXPECT_EQ(picture.Width, 64u);
  EXPECT_EQ(picture.Height, 32u);
  EXPECT_EQ(picture.ColorDepth, 24u);
  picture.MimeType = "image/x-unknown";
  picture.ReadImageInfo(QByteArray());
  // A type that is not recognised leaves the earlier values standing.
  EXPECT_EQ(picture.Width, 64u);
}

} // namespace
