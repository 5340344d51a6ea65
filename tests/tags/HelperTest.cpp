/*
 * Pins down the text, number, date and stream conversions of TVXAAudioFileHelper, largely through
 * tables of inputs and expected results. A missing number or date part is -1, and text that cannot
 * be parsed yields such defaults instead of an error. The stream tests work on memory buffers,
 * where each read starts at the position the one before it left. The last test needs a real file,
 * whose permissions it changes, and a scripted message box that answers in place of a user.
 */
#include "platform/MessageBoxService.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/VXADateHelperUnit.h"

#include "TestEnvironment.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using H = TVXAAudioFileHelper;

TEST(AudioFileHelper, NumberPairs)
{
  struct Case
  {
    const char *Text;
    int Number, Count;
  };
  // Each side of the slash is judged alone: "/12" keeps its count without a number, and letters
  // give -1. Spaces around the numbers are ignored.
  const Case Cases[] = {{"", -1, -1},    {"7", 7, -1},    {"7/12", 7, 12},
                        {"/12", -1, 12}, {"a/b", -1, -1}, {" 3 / 9", 3, 9}};
  for (const Case &C : Cases) {
    const TTagNumberPair P = H::SplitNumberPair(QString::fromLatin1(C.Text));
    EXPECT_EQ(P.Number, C.Number) << C.Text;
    EXPECT_EQ(P.Count, C.Count) << C.Text;
  }
  EXPECT_EQ(H::NumberPairToText({3, -1}), "3");
  EXPECT_EQ(H::NumberPairToText({3, 12}), "3/12");
  // Zero counts as missing when writing. With a count of 12 the missing number is written as -1 to
  // hold its place; with both missing the text is empty.
  EXPECT_EQ(H::NumberPairToText({0, 12}), "-1/12");
  EXPECT_EQ(H::NumberPairToText({0, 0}), "");
}

TEST(AudioFileHelper, BPMAndRatings)
{
  // The result has three characters: "5" is padded to "005", "1234" is cut to "123", and a
  // fraction is dropped. Empty text stays empty rather than becoming "000".
  const char *Cases[][2] = {{"5", "005"}, {"95", "095"}, {"128", "128"}, {"1234", "123"}, {"128.50", "128"}, {"", ""}};
  for (const auto &C : Cases)
    EXPECT_EQ(H::NormalizeBPM(QString::fromLatin1(C[0])), QString::fromLatin1(C[1])) << C[0];
  // One star is worth 51, so 3 gives 153 and 5 gives 255. A rating beyond five stars, or a text
  // that is no number, gives 0.
  EXPECT_EQ(H::RatingToByte(0), 0);
  EXPECT_EQ(H::RatingToByte(6), 0);
  EXPECT_EQ(H::RatingToByte(3), 153);
  EXPECT_EQ(H::RatingTextToByteText("5"), "255");
  EXPECT_EQ(H::RatingTextToByteText("x"), "0");
}

TEST(AudioFileHelper, DatesFromText)
{
  struct Case
  {
    const char *Text;
    TTagDateTime Date;
  };
  // Month and day need two digits: "2004-3-7" keeps just its year, while "12-31" is read as month
  // and day without a year. Digits run together, as in "200403", give an empty date, not the year
  // 2004.
  const Case Cases[] = {
      {"2004-03-07T08:05:09", {2004, 3, 7, 8, 5, 9}},
      {"2004/03/07 08.05.09", {2004, 3, 7, 8, 5, 9}},
      {"12-31", {-1, 12, 31, -1, -1, -1}},
      {"2004-3-7", {2004, -1, -1, -1, -1, -1}},
      {"200403", {}},
      {"200", {}},
      {"", {}},
      // Zone and fraction carry nothing the date keeps; the date itself is not lost.
      {"2004-03-07T08:05:09Z", {2004, 3, 7, 8, 5, 9}},
      {"2004-03-07T08:05:09.250+01:00", {2004, 3, 7, 8, 5, 9}},
      {"2004-03-07T08:05+0100", {2004, 3, 7, 8, 5, -1}},
      {"1998", {1998, -1, -1, -1, -1, -1}},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(H::TextToDate(QString::fromLatin1(C.Text)), C.Date) << C.Text;
}

TEST(AudioFileHelper, DatesToText)
{
  const TTagDateTime Full{2004, 3, 7, 8, 5, 9};
  EXPECT_EQ(H::DateToText(Full, false), "2004-03-07");
  EXPECT_EQ(H::DateToText(Full, true), "2004-03-07 08:05:09");
  EXPECT_EQ(H::DateToText({2004, -1, -1, -1, -1, -1}, true), "2004");
  EXPECT_EQ(H::DateToText({}, true), "");
  EXPECT_EQ(H::DateToISOText(Full), "2004-03-07T08:05:09");
  // The ISO text leaves out the time when the hour is 0, even with minutes and seconds set.
  // Without a day the month goes too, yet a valid time stays, hence "2004T08:05:09".
  EXPECT_EQ(H::DateToISOText({2004, 3, 7, 0, 5, 9}), "2004-03-07");
  EXPECT_EQ(H::DateToISOText({2004, 3, -1, 8, 5, 9}), "2004T08:05:09");
  EXPECT_EQ(H::DateToISOText({2004, 3, -1, -1, -1, -1}), "2004");
  // A time alone does not make a date, and a time without its minute does not count as one.
  EXPECT_TRUE(H::DateIsEmpty({0, 0, 0, 1, 1, 1}));
  EXPECT_FALSE(H::DateHasTime({2004, 1, 1, 1, -1, 1}));
}

TEST(AudioFileHelper, FeaturedArtist)
{
  struct Case
  {
    const char *Text, *Prefix, *Artists;
  };
  // The first bar splits prefix from artists, so "with|A|B" keeps "A|B" whole. Text without a bar
  // is taken as the artist with "feat." assumed, and without an artist the prefix is dropped too.
  const Case Cases[] = {
      {"feat.|B", "feat.", "B"}, {"B", "feat.", "B"}, {"x|", "", ""}, {"", "", ""}, {"with|A|B", "with", "A|B"}};
  for (const Case &C : Cases)
    EXPECT_EQ(H::SplitFeaturedArtist(QString::fromLatin1(C.Text)),
              (TVXAFeaturedArtistRecord{QString::fromLatin1(C.Prefix), QString::fromLatin1(C.Artists)}))
        << C.Text;
  EXPECT_EQ(H::JoinFeaturedArtist({"with", ""}), "");
  EXPECT_EQ(H::JoinFeaturedArtist({"with", "X"}), "with|X");
}

TEST(AudioFileHelper, SyncSafeAndStreamInts)
{
  QByteArray Out;
  QBuffer B(&Out);
  B.open(QIODevice::ReadWrite);
  // Sync-safe bytes carry seven bits each: 257 is 2 * 128 + 1, written as 00 00 02 01. The second
  // number uses the full eight bits of each byte.
  H::WriteSyncSafeInt(B, 257);
  H::WriteBigEndianInt(B, 0x01020304);
  EXPECT_EQ(Out.toHex(), "0000020101020304");
  const uchar S1[] = {0, 0, 2, 1}, S2[] = {0, 0, 0, 0x80};
  EXPECT_EQ(H::SyncSafeToInt(S1), 257u);
  EXPECT_EQ(H::SyncSafeToInt(S2), 128u); // the top bit is not masked
  B.seek(0);
  QString Id;
  // The four bytes are read once and returned in two forms, as a number and as raw text. The next
  // read therefore starts at the second number.
  EXPECT_EQ(H::ReadSyncSafeIntAndId(B, Id), 257u);
  EXPECT_EQ(Id, QString::fromLatin1("\0\0\2\1", 4));
  EXPECT_EQ(H::ReadBigEndianInt(B), 0x01020304u);
  // Past the end: missing bytes read as zeros, nothing is read beyond the stream.
  EXPECT_EQ(H::ReadBigEndianInt(B), 0u);
  EXPECT_EQ(H::ReadText(B, 3), QString(3, QChar(0)));
  // A huge size gives an empty result at the end of the stream, unlike ReadText, which fills up to
  // the length asked for.
  EXPECT_TRUE(H::ReadBytes(B, 1 << 30).isEmpty());
  // The size counts the closing zero, and a text that already is a single zero does not get a
  // second one.
  EXPECT_EQ(H::TerminatedTextSize(""), 1);
  EXPECT_EQ(H::TerminatedTextSize(QString(1, QChar(0))), 1);
  EXPECT_EQ(H::TerminatedTextSize("abc"), 4);
}

TEST(AudioFileHelper, StreamTexts)
{
  // The narrow text and its zero fill bytes 0 to 5, so the wide text begins at 6 with its byte
  // order mark. The explicit length 6 keeps the zero in the array.
  QByteArray Data = QByteArray("abc  \0", 6) + QByteArray::fromHex("fffe41004200000043") + QByteArray("tail");
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  EXPECT_EQ(H::ReadTerminatedText(B), "abc");
  EXPECT_EQ(H::ReadTerminatedWideText(B), "AB");
  B.seek(6);
  EXPECT_FALSE(H::IsEmptyWideText(B));
  // The check for emptiness must leave the position alone, as the read after it starts from there.
  // Its 6 bytes are the mark and two characters.
  EXPECT_EQ(B.pos(), 6);
  EXPECT_EQ(H::ReadWideText(B, 6), "AB");
  B.seek(Data.size() - 2);
  EXPECT_EQ(H::ReadTerminatedText(B), "il"); // ends at the stream's end
}

TEST(AudioFileHelper, UnicodeConversions)
{
  EXPECT_EQ(H::UTF8ToWide(QByteArray::fromHex("41c3a9")), QString::fromUtf8("A\xc3\xa9"));
  // Invalid bytes are replaced, not the end of the text: nothing after them is lost.
  EXPECT_EQ(H::UTF8ToWide(QByteArray::fromHex("41c3")), QString::fromUtf8("A\xef\xbf\xbd"));
  EXPECT_EQ(H::UTF8ToWide(QByteArray::fromHex("41c34142")), QString::fromUtf8("A\xef\xbf\xbd"
                                                                              "AB"));
  EXPECT_EQ(H::UTF8ToWide(QByteArray::fromHex("f09f8eb5")), QString::fromUtf8("\xf0\x9f\x8e\xb5"));
  EXPECT_EQ(H::WideToUTF8(QString::fromUtf8("\xc3\xa9")).toHex(), "c3a9");
  EXPECT_EQ(H::WideToUTF8(QString(QChar(0x20AC))).toHex(), "e282ac");
  // This character is a surrogate pair in a QString. Both halves must be joined into one four-byte
  // sequence, not encoded one by one.
  EXPECT_EQ(H::WideToUTF8(QString::fromUtf8("\xf0\x9f\x8e\xb5")).toHex(), "f09f8eb5");
}

TEST(AudioFileHelper, TextForms)
{
  // The closing zero adds no empty line: four items give three line breaks.
  EXPECT_EQ(H::ZeroSeparatedToLines(QString::fromLatin1("a\0b\0c\0d\0", 8)), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(H::ToXMLCData("C:\\it's"), "<![CDATA[C:\\\\it\\'s]]>");
  // A name holding the section's end cannot close it early.
  const QString Cdata = H::ToXMLCData("a]]><b>");
  // The name's own end is divided between two sections, so the result holds two ends, one for each
  // section.
  EXPECT_EQ(Cdata.count("]]>"), 2);
  EXPECT_FALSE(Cdata.contains("]]><b>"));
  // The accent in the directory stays, since changing it would point to another path; just the
  // file name is replaced.
  EXPECT_EQ(H::ToSafeFileName(QString::fromUtf8("/m\xc3\xa9/a\xc3\xa9.png")), QString::fromUtf8("/m\xc3\xa9/a_.png"));
  EXPECT_EQ(H::FormatPaddedNumber(1234, 6), "001234");
  EXPECT_TRUE(H::IsOwnTXXXDescription("#Lumora Rating"));
  EXPECT_FALSE(H::IsOwnTXXXDescription("#lumora rating"));
  EXPECT_FALSE(H::IsOwnTXXXDescription("#Lumora Featured Artist"));
}

TEST(AudioFileHelper, SaveChecks)
{
  const QString Dir = lumora::test::MakeTempDir("savechecks");
  const QString File = Dir + "/ro.mp3";
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QByteArray(5000, 'x'));
  }
  EXPECT_EQ(H::GetFileSize(File), 5000);
  QFile::setPermissions(File, QFileDevice::ReadOwner);
  // Both flags start as the opposite of what is expected, so a call that leaves them untouched
  // fails the checks.
  bool WasReadOnly = false, WasHidden = true;
  EXPECT_TRUE(H::PrepareFileForWrite(File, WasReadOnly, WasHidden));
  EXPECT_TRUE(WasReadOnly);
  EXPECT_FALSE(WasHidden);
  EXPECT_TRUE(QFile::permissions(File) & QFileDevice::WriteOwner);
  H::RestoreFileAttributes(File, false);
  EXPECT_FALSE(QFile::permissions(File) & QFileDevice::WriteOwner);

  EXPECT_EQ(H::CheckFreeDiskSpace(File, 1024), mrOk);
  TScriptedMessageBoxService Boxes({mrAbort});
  // No volume has that much room, so the question is asked and the scripted mrAbort comes back as
  // the result. The call before it, with 1024 bytes, has to pass without a question.
  EXPECT_EQ(H::CheckFreeDiskSpace(File, std::numeric_limits<qint64>::max()), mrAbort);
  ASSERT_EQ(Boxes.Asked().size(), 1);
  EXPECT_TRUE(Boxes.Asked()[0].startsWith("There is to few bytes free available on Volume "));
}
