/*
 * Builds ID3v1 tags byte by byte in memory, reads them with TVXAID3v1Tag and checks the fields and
 * the bytes written back. A tag is 128 bytes with fixed places, which the writing test relies on
 * when it cuts up its output: title at 3, year at 93, comment at 97, track at 126 and genre at
 * 127.
 */
#include "tags/id3v1/VXAAudioFileID3v1TagUnit.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Fields are cut or filled with zeros to their fixed width, so a wrong length in a case cannot
// shift the fields after it. The 1000 bytes in front play the audio, which puts the tag at offset
// 1000.
QByteArray V1(const QByteArray &Title, const QByteArray &Year, const QByteArray &Comment30, char Genre)
{
  QByteArray B("TAG");
  B += Title.leftJustified(30, '\0', true) + QByteArray("Artist").leftJustified(30, '\0') +
       QByteArray("Album").leftJustified(30, '\0') + Year.leftJustified(4, '\0', true) +
       Comment30.leftJustified(30, '\0', true) + Genre;
  return QByteArray(1000, 'a') + B;
}

void Load(TVXAID3v1Tag &Tag, QByteArray Bytes)
{
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  Tag.LoadFromStream(B);
}

QByteArray Save(TVXAID3v1Tag &Tag)
{
  QByteArray Out;
  QBuffer B(&Out);
  B.open(QIODevice::WriteOnly);
  Tag.SaveToStream(B);
  return Out;
}

} // namespace

TEST(ID3v1, Cases)
{
  struct Case
  {
    const char *Name;
    QByteArray Bytes;
    QString Title, Version;
    int Year, Track;
    QString Comment, Genre;
    int GenreByte;
  };
  // A zero in byte 28 of the comment marks version 1.1 and makes byte 29 the track; 30 filled
  // bytes leave no room for that and read as 1.0 with track -1. Short comments are padded with
  // zeros and so read as 1.1 with track 0. Genre 200 keeps its byte though it has no name, while
  // 255 means no genre.
  const Case Cases[] = {
      {"v1.0 comment of 30 bytes", V1("T", "1999", QByteArray(30, 'c'), 17), "T", "1.0", 1999, -1, QString(30, 'c'),
       "Rock", 17},
      {"v1.1 track 5", V1("T", "1999", QByteArray(28, 'c') + QByteArray("\0\5", 2), 8), "T", "1.1", 1999, 5,
       QString(28, 'c'), "Jazz", 8},
      {"spaces kept", V1("Spaced   ", "2000", "c", 0), "Spaced   ", "1.1", 2000, 0, "c", "Blues", 0},
      {"year with a space", V1("T", "19 9", "", char(200)), "T", "1.1", -1, 0, "", "", 200},
      {"track 255 is none", V1("T", "", QByteArray(28, 'x') + QByteArray("\0\xff", 2), char(255)), "T", "1.1", -1, -1,
       QString(28, 'x'), "", 255},
      {"Windows-1252 bytes", V1("Caf\xe9 \x80", "1999", "", 1), QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"), "1.1",
       1999, 0, "", "Classic Rock", 1},
  };
  for (const Case &C : Cases) {
    TVXAID3v1Tag Tag;
    Load(Tag, C.Bytes);
    ASSERT_TRUE(Tag.Present) << C.Name;
    EXPECT_EQ(Tag.TagOffset, 1000) << C.Name;
    EXPECT_EQ(Tag.Title.Text, C.Title) << C.Name;
    EXPECT_EQ(Tag.GetVersionText(), C.Version) << C.Name;
    EXPECT_EQ(Tag.Year.Value, C.Year) << C.Name;
    EXPECT_EQ(Tag.Track.Value, C.Track) << C.Name;
    EXPECT_EQ(Tag.Comment.Text, C.Comment) << C.Name;
    EXPECT_EQ(Tag.Genre.Text, C.Genre) << C.Name;
    EXPECT_EQ(Tag.Genre.GenreByte, C.GenreByte) << C.Name;
    EXPECT_TRUE(Tag.Genre.Exists() == (C.GenreByte != 255)) << C.Name;
    // Writing what was read gives the same bytes, except fields that do not exist (track 0,
    // a year that is no number), which are written as zeros.
    const QByteArray Out = Save(Tag);
    EXPECT_EQ(Out.size(), 128);
    TVXAID3v1Tag Back;
    // Save wrote the tag alone, so this load also covers a stream that consists of nothing but the
    // tag.
    Load(Back, Out);
    EXPECT_EQ(Back.Title.Text, C.Title) << C.Name;
    EXPECT_EQ(Back.Genre.GenreByte, C.GenreByte) << C.Name;
  }
  TVXAID3v1Tag None;
  Load(None, QByteArray(100, 'T'));
  EXPECT_FALSE(None.Present);
  EXPECT_EQ(None.TagOffset, -1);
  EXPECT_EQ(None.GetSize(), 0);
}

TEST(ID3v1, Writing)
{
  TVXAID3v1Tag Tag;
  Tag.SetFieldText("Title", QString(40, 't'));
  Tag.SetFieldText("Genre", "jazz");
  Tag.SetFieldValue("Track", 300);
  Tag.SetFieldValue("Year", 2004);
  Tag.SetFieldText("Comment", QString(30, 'c'));
  const QByteArray Out = Save(Tag);
  // The 40 letters are cut to the field's 30. The comment loses its last two bytes to the zero
  // marker and the track number.
  EXPECT_EQ(Out.mid(3, 30), QByteArray(30, 't'));
  EXPECT_EQ(Out.mid(93, 4), "2004");
  EXPECT_EQ(Out.mid(97, 28), QByteArray(28, 'c'));
  EXPECT_EQ(Out[125], 0);
  // One byte holds the track, so 300 is stored as 300 - 256 = 44. The genre is matched without
  // regard to case: "jazz" gives 8.
  EXPECT_EQ(uchar(Out[126]), 44);
  EXPECT_EQ(uchar(Out[127]), 8);
  Tag.SetFieldText("Genre", "Unknown Style");
  Tag.SetFieldValue("Track", 0);
  const QByteArray Out2 = Save(Tag);
  EXPECT_EQ(uchar(Out2[127]), 255);
  // Track 0 counts as no track, so the comment gets its two bytes back. All 30 letters return,
  // which shows that the earlier save shortened its output and not the field.
  EXPECT_EQ(Out2.mid(97, 30), QByteArray(30, 'c'));
  Tag.ClearFields();
  // A cleared tag is still written in full, 3 + 124 + 1 bytes. Genre must be 255 here, because 0
  // is Blues.
  EXPECT_EQ(Save(Tag), QByteArray("TAG") + QByteArray(124, 0) + char(255));
}
