#include "tags/riff/VXAWavTagUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QBuffer>

namespace {

QByteArray Chunk(const QByteArray &Id, const QByteArray &Data)
{
  QByteArray b = Id;
  for (int i = 0; i < 4; ++i)
    b += char(quint32(Data.size()) >> (8 * i));
  b += Data;
  if (Data.size() % 2)
    b += '\0';
  return b;
}

// Loads the sub-chunks of Info as the facade does: list size first, then from behind "INFO".
void Load(TVXAWavTag &Tag, QByteArray File, qint64 InfoPosition, qint64 ListSize)
{
  QBuffer b(&File);
  b.open(QIODevice::ReadOnly);
  Tag.SetListSize(ListSize);
  Tag.LoadFromStream(b, QString(), InfoPosition, TSeekOrigin::Beginning);
}

} // namespace

TEST(WavTag, SubChunksPaddingAndSizes)
{
  TVXAWavTag tag;
  tag.SetFieldText("INAM", "abc");
  EXPECT_EQ(tag.GetSize(), 16);
  tag.SetFieldText("IART", "ab");
  tag.SetFieldText("RELT", "0"); // a numeric field holding 0 is not written
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  tag.SaveToStream(b);
  EXPECT_EQ(out, QByteArray("INAM\x04\0\0\0abc\0"
                            "IART\x03\0\0\0ab\0\0",
                            12 + 12));
  EXPECT_EQ(tag.GetSize(), 4 + out.size());

  TVXAWavTag back;
  Load(back, "LIST" + QByteArray(4, '\0') + "INFO" + out, 12, 4 + out.size());
  ASSERT_EQ(back.Fields.size(), 2);
  EXPECT_EQ(back.PropertyGetter->GetTitle(), "abc");
  EXPECT_EQ(back.PropertyGetter->GetArtist(), "ab");
  EXPECT_EQ(back.GetFieldText("INAM"), "");
}

TEST(WavTag, ListEndsAtCueOrSamplerChunks)
{
  const QByteArray info = Chunk("INAM", QByteArray("Title\0", 6)) + Chunk("ITRK", QByteArray("5\0", 2)) +
                          Chunk("TRKN", QByteArray("0\0", 2));
  const QByteArray tail = Chunk("cue ", QByteArray(24, 'c'));
  TVXAWavTag tag;
  // A list size far too large stops at the "cue " chunk.
  Load(tag, "LIST" + QByteArray(4, '\0') + "INFO" + info + tail, 12, 100000);
  ASSERT_EQ(tag.Fields.size(), 3);
  EXPECT_EQ(tag.PropertyGetter->GetTrackNumber(), 5); // "TRKN" 0 falls back to "ITRK"
  EXPECT_EQ(tag.PropertyGetter->GetTrackCount(), -1);

  Load(tag, "LIST" + QByteArray(4, '\0') + "INFO" + info + Chunk("smpl", QByteArray(60, 's')), 12, 100000);
  EXPECT_EQ(tag.Fields.size(), 3);

  // A sub-chunk whose size reaches past the list and the file reads what is there.
  QByteArray huge = Chunk("ICMT", "comment");
  huge[4] = char(0xFF);
  huge[7] = char(0x7F);
  Load(tag, "LIST" + QByteArray(4, '\0') + "INFO" + huge, 12, 4 + huge.size());
  ASSERT_EQ(tag.Fields.size(), 1);
  EXPECT_EQ(tag.PropertyGetter->GetComment(), "comment");
}

TEST(WavTag, FieldRulesAndForeignChunks)
{
  struct TCase
  {
    const char *Id;
    const char *Text;
    bool Exists;
    bool Foreign;
  };
  const TCase cases[] = {{"INAM", "x", true, false}, {"RELT", "0", false, false},  {"ICRD", "", false, false},
                         {"ICMT", "0", true, false}, {"SBTR", "<x/>", true, true}, {"LCF1", "c", true, true},
                         {"inam", "x", true, true}};
  for (const TCase &c : cases) {
    TVXAWAVCommentField f{QString::fromLatin1(c.Id)};
    f.Text = QString::fromLatin1(c.Text);
    EXPECT_EQ(f.Exists(), c.Exists) << c.Id;
    EXPECT_EQ(f.IsForeignChunk(), c.Foreign) << c.Id;
  }
  TVXAWAVCommentField subtracks{QStringLiteral("sbtr")};
  subtracks.Text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Subtracks/>";
  EXPECT_EQ(subtracks.GetXMLLine(), "  <TagField name=\"SBTR\" description=\"\"><Subtracks/></TagField>");
  TVXAWAVCommentField lyrics{QStringLiteral("LYRI")};
  EXPECT_EQ(lyrics.GetXMLLine(), "");
  lyrics.Text = "a & b";
  EXPECT_EQ(lyrics.GetXMLLine(), "  <TagField name=\"LYRI\" language=\"\" description=\"\" content=\"a &amp; b\"/>");

  TVXAWavTag tag;
  for (const char *id : {"ICRD", "INAM", "TRKN", "DISC", "OBSC"})
    tag.SetFieldText(QString::fromLatin1(id), "1");
  tag.DeleteNumericFields();
  ASSERT_EQ(tag.Fields.size(), 1);
  EXPECT_EQ(tag.Fields[0]->Key, "INAM");
}

// Text is written as UTF-8, which ffmpeg, GStreamer and TagLib show as typed, and read as UTF-8
// when its bytes are UTF-8, else in the code page of the programs that wrote INFO lists before.
TEST(WavTag, TextIsWrittenAsUTF8AndOldCodePageTextStillReads)
{
  const struct
  {
    const char *Typed; // UTF-8
    QByteArray Legacy; // as a program writing the Windows code page stored it; empty: it cannot
  } cases[] = {
      {"\xc3\x86r\xc3\xb8sk\xc3\xb8"
       "bing",
       QByteArray("\xC6r\xF8sk\xF8"
                  "bing")},
      {"Caf\xc3\xa9 \xe2\x82\xac 5", QByteArray("Caf\xE9 \x80 5")},
      {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", {}},
      {"\xe6\x9d\xb1\xe4\xba\xac", {}},
      {"\xf0\x9f\x8e\xb5 Party", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed);
    const QString typed = QString::fromUtf8(c.Typed);
    TVXAWavTag tag;
    tag.SetFieldText("INAM", typed);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    tag.SaveToStream(b);
    EXPECT_EQ(out.mid(8, qstrlen(c.Typed)), QByteArray(c.Typed));
    EXPECT_EQ(tag.GetSize(), 4 + out.size());
    TVXAWavTag back;
    Load(back, "LIST" + QByteArray(4, '\0') + "INFO" + out, 12, 4 + out.size());
    EXPECT_EQ(back.PropertyGetter->GetTitle(), typed);
    if (!c.Legacy.isEmpty()) {
      TVXAWavTag old;
      const QByteArray list = Chunk("INAM", c.Legacy + '\0');
      Load(old, "LIST" + QByteArray(4, '\0') + "INFO" + list, 12, 4 + list.size());
      EXPECT_EQ(old.PropertyGetter->GetTitle(), typed);
    }
  }
}

// The track number as ffmpeg and TagLib write it ("IPRT") and as others do ("ITRK"), behind the
// program's own "TRKN".
TEST(WavTag, TrackNumberFromTRKNThenITRKThenIPRT)
{
  const struct
  {
    QByteArray List;
    int Number, Count;
  } cases[] = {
      {Chunk("IPRT", QByteArray("5\0", 2)), 5, -1},
      {Chunk("IPRT", QByteArray("5/12\0", 5)), 5, 12},
      {Chunk("ITRK", QByteArray("3\0", 2)) + Chunk("IPRT", QByteArray("5\0", 2)), 3, -1},
      {Chunk("TRKN", QByteArray("7/9\0", 4)) + Chunk("IPRT", QByteArray("5/12\0", 5)), 7, 9},
      {Chunk("TRKN", QByteArray("0\0", 2)) + Chunk("IPRT", QByteArray("4\0", 2)), 4, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.List.toStdString());
    TVXAWavTag tag;
    Load(tag, "LIST" + QByteArray(4, '\0') + "INFO" + c.List, 12, 4 + c.List.size());
    EXPECT_EQ(tag.PropertyGetter->GetTrackNumber(), c.Number);
    EXPECT_EQ(tag.PropertyGetter->GetTrackCount(), c.Count);
  }
}
