/*
 * Analyses MP3 files that are encoded or damaged on the spot and compares the checker's fields,
 * XML report and repairs with known values. The fixture encodes one constant bitrate file with an
 * ID3v2 tag; its tests insert bytes into copies of that file, so each expected fault follows from
 * a known edit. A small helper runs the analysis first and fetches the XML afterwards, and outside
 * programs serve as a second opinion where they are installed. The last two tests need no encoder,
 * because they build their bytes in memory.
 */
#include "audiofile/mp3tools/MPEGCheckerUnit.h"
#include "audiofile/mp3tools/MP3FileRewrite.h"

#include "tests/audiofile/MP3TestTools.h"

#include <QBuffer>
#include <QRegularExpression>

namespace MP3CheckerTest_cpp {

using namespace mp3test;

namespace {

// Keeps the checker together with everything one analysis fills in, so a test can still read the
// counters after the XML has been fetched.
struct TCheck
{
  TMPEGCheckerObject Checker;
  TBitrateItem Distribution;
  QString Quality;
  QString XML;
};

void Check(const QString &File, TCheck &Result)
{
  Result.Checker.Analyze(File, &Result.Distribution, Result.Quality, false);
  Result.XML = Result.Checker.GetXML();
}

int MP3ValStreamErrors(const QString &File)
{
  QByteArray out;
  lumora::test::RunProgram("mp3val", {File}, &out);
  // Counts the phrase in the program's output and ignores its exit status, so a run that prints
  // nothing counts as 0 errors.
  return int(QString::fromLocal8Bit(out).count(QStringLiteral("MPEG stream error")));
}

// A frame header starts with the byte 0xFF, so a run of 0x55 can never contain a sync by chance.
QByteArray Junk(int Size) { return QByteArray(Size, char(0x55)); }

class MP3Checker : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The skip returns from SetUp at once and the test body does not run, so the empty paths are
    // never used.
    if (!HaveEncoders())
      GTEST_SKIP() << "lame or sox missing";
    Dir = lumora::test::MakeTempDir("checker");
    Wav = MakeMusicWav(Dir, "music.wav", 44100, 2);
    // The forced ID3v2 tag moves the first frame away from offset 0, which the tests that insert
    // bytes between tag and audio rely on.
    CBR = Encode(Wav, "cbr.mp3", {"-b", "128", "--add-id3v2", "--tt", "Title <&>"});
  }
  QString Dir, Wav, CBR;
};

} // namespace

TEST_F(MP3Checker, CleanConstantBitrateFile)
{
  TCheck r;
  Check(CBR, r);
  EXPECT_EQ(r.Checker.SyncErrors, 0);
  EXPECT_EQ(r.Checker.Score, 0);
  EXPECT_EQ(r.Checker.QualityCode(), 1);
  EXPECT_TRUE(r.Checker.CompleteFile());
  EXPECT_FALSE(r.Checker.BadLeadingData || r.Checker.BadVBR || r.Checker.NullFile || r.Checker.BrokenXing);
  // This must stop the test on failure, since the next line indexes the list. With a single
  // bitrate in the file, its share in the report is 100.00 percent.
  ASSERT_EQ(r.Distribution.Items.size(), 1);
  EXPECT_EQ(r.Distribution.Items[0].Number, 128);
  EXPECT_TRUE(r.XML.contains("<Percent value=\"100.00\"/>"));
  EXPECT_EQ(r.Checker.CalculatedBitrate, 128);
  // The LAME encoder writes an "Info" frame with its tag in front of the audio.
  EXPECT_TRUE(r.Checker.FirstFrame.XingFound);
  EXPECT_FALSE(r.Checker.FirstFrame.XingMisplaced);
  EXPECT_TRUE(r.Checker.FirstFrame.LAMEFound);
  EXPECT_TRUE(r.Checker.FirstFrame.LAMEVersion.startsWith("LAME"));
  EXPECT_TRUE(r.XML.contains("<lame-tag>"));
  EXPECT_TRUE(r.XML.contains("<ID3v2 value=\"1\""));

  const QString xml = QDir(Dir).filePath("report.xml");
  WriteAll(xml, r.XML.toUtf8());
  QByteArray out, err;
  // The exit status is 0 only for well-formed XML, and the parser's message is shown when it is
  // not.
  EXPECT_EQ(lumora::test::RunProgram("xmllint", {"--noout", xml}, &out, &err), 0) << err.toStdString();
}

TEST_F(MP3Checker, DamagedFilesAreFlaggedAsTheirFaults)
{
  // LAME varies the frame bitrate with -V2, while -t keeps it from writing the Xing frame, so
  // nothing in the stream announces the variable bitrate.
  const QString vbr = Encode(Wav, "vbr.mp3", {"-V2", "-t"});
  const QByteArray clean = ReadAll(CBR);
  const qint64 id3 = clean.indexOf(QByteArray::fromHex("FFFB"));
  // Both a missing header (-1) and a missing tag (0) end the test here, because the inserts below
  // need a real boundary between tag and audio.
  ASSERT_GT(id3, 0);

  QByteArray twoPlaces = clean;
  // The later place is filled first. Both offsets are measured in the unchanged data, so an insert
  // at frame 20 would leave the offset for frame 80 pointing 300 bytes too early.
  twoPlaces.insert(FrameOffset(clean, id3, 80), Junk(300));
  twoPlaces.insert(FrameOffset(clean, id3, 20), Junk(300));
  QByteArray leading = clean;
  leading.insert(id3, Junk(100));
  QByteArray farLeading = clean;
  farLeading.insert(id3, Junk(20000));
  QByteArray zeros = clean;
  zeros.insert(id3, QByteArray(500, '\0'));
  QByteArray riff = clean.mid(id3);
  // The explicit length 16 is needed because the literal contains zero bytes, at which a plain
  // conversion would stop. With 56 filler bytes the prefix is 72 bytes long, and it must not count
  // as bad leading data.
  riff.prepend(QByteArray("RIFF\0\0\0\0WAVEfmt ", 16) + QByteArray(72 - 16, '\x01'));

  struct TCase
  {
    const char *Name;
    QByteArray Bytes;
    int SyncErrors;
    bool BadLeading;
    qint64 LeadingBytes;
    int ScoreAtLeast;
    int Quality;
    // mp3val also counts any bytes in front of the first frame as one stream error.
    int MP3valErrors;
  };
  // The amount of junk matters: 100 bytes before the first frame give a score of at least 100 and
  // quality 4, while 20000 bytes give quality 2. Zero bytes and a RIFF header leave the quality at
  // 1, although mp3val still reports the zeros.
  const TCase cases[] = {
      {"two.mp3", twoPlaces, 2, false, 0, 2, 3, 2},     {"leading.mp3", leading, 0, true, 100, 100, 4, 1},
      {"far.mp3", farLeading, 0, true, 20000, 1, 2, 1}, {"zeros.mp3", zeros, 0, false, 0, 0, 1, 1},
      {"riff.mp3", riff, 0, false, 0, 0, 1, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = QDir(Dir).filePath(c.Name);
    WriteAll(file, c.Bytes);
    TCheck r;
    Check(file, r);
    EXPECT_EQ(r.Checker.SyncErrors, c.SyncErrors);
    EXPECT_EQ(r.Checker.BadLeadingData, c.BadLeading);
    EXPECT_EQ(r.Checker.LeadingBytes, c.LeadingBytes);
    EXPECT_GE(r.Checker.Score, c.ScoreAtLeast);
    EXPECT_EQ(r.Checker.QualityCode(), c.Quality);
    if (HaveProgram("mp3val")) {
      EXPECT_EQ(c.MP3valErrors, MP3ValStreamErrors(file));
    }
    // Only the file with two damaged places gets here. Its two errors are scored differently, low
    // for the first and medium for the second, so their order in the report matters.
    if (c.SyncErrors == 2) {
      const QRegularExpression scores("<MPEGSyncError score=\"(\\w+)\">");
      QStringList found;
      for (auto it = scores.globalMatch(r.XML); it.hasNext();)
        found << it.next().captured(1);
      EXPECT_EQ(found, QStringList({"low", "medium"}));
    }
  }
  // A checker that has analysed nothing must still return a closed document.
  EXPECT_TRUE(TCheck().Checker.GetXML().endsWith("</Analysis>"));

  TCheck v;
  Check(vbr, v);
  EXPECT_TRUE(v.Checker.BadVBR);
  EXPECT_GT(v.Distribution.Items.size(), 3);
  // The missing Xing frame alone lifts the score to 100 or more and the quality code to 4, the
  // same code as for the short leading junk.
  EXPECT_GE(v.Checker.Score, 100);
  EXPECT_EQ(v.Checker.QualityCode(), 4);
  EXPECT_TRUE(v.XML.contains("<BadVBR value=\"1\"/>"));

  const QString silent = QDir(Dir).filePath("silent.mp3");
  WriteAll(silent, QByteArray(40000, '\0'));
  TCheck n;
  Check(silent, n);
  EXPECT_TRUE(n.Checker.NullFile);
  EXPECT_EQ(n.Checker.NumberOfSyncs(), 0);
}

TEST_F(MP3Checker, FileNamesAreEscapedInTheReport)
{
  // The name holds the end mark of a CDATA section, an opening element, both kinds of quotes and
  // an ampersand, so plain quoting or a CDATA wrapper would not be enough.
  const QString odd = QDir(Dir).filePath("a]]><b x=\"1\">&'.mp3");
  ASSERT_TRUE(QFile::copy(CBR, odd));
  TCheck r;
  Check(odd, r);
  const QString xml = QDir(Dir).filePath("odd.xml");
  WriteAll(xml, r.XML.toUtf8());
  QByteArray out, err;
  // XPath returns the attribute with its escapes resolved, so comparing it with the real path
  // checks the whole way there and back. The trim below removes the line break that xmllint
  // prints.
  ASSERT_EQ(lumora::test::RunProgram("xmllint", {"--xpath", "string(//FullFilename/@value)", xml}, &out, &err), 0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).trimmed().toStdString(), QFileInfo(odd).absoluteFilePath().toStdString());
}

TEST_F(MP3Checker, RemoveLeadingBytesKeepsTheTagAndABackup)
{
  const QByteArray clean = ReadAll(CBR);
  const qint64 id3 = clean.indexOf(QByteArray::fromHex("FFFB"));
  QByteArray leading = clean;
  leading.insert(id3, Junk(100));
  const QString file = QDir(Dir).filePath("song.mp3");
  WriteAll(file, leading);

  TMPEGCheckerObject checker;
  checker.RemoveLeadingBytes(file, true);
  // The junk sits between tag and audio, so equality with the clean bytes shows that exactly those
  // 100 bytes went and the tag stayed.
  EXPECT_EQ(ReadAll(file), clean);
  EXPECT_EQ(ReadAll(QDir(Dir).filePath("(backup)song.mp3")), leading);
  EXPECT_FALSE(QFileInfo::exists(file + "~"));

  // A second run finds nothing to remove and keeps the first backup.
  checker.RemoveLeadingBytes(file, true);
  // A backup written again by the second run would hold the cleaned bytes, not the ones with junk.
  EXPECT_EQ(ReadAll(QDir(Dir).filePath("(backup)song.mp3")), leading);
  EXPECT_EQ(ReadAll(file), clean);
}

TEST(MP3Rewrite, AShortReadLeavesTheFileAsItWas)
{
  const QString file = QDir(lumora::test::MakeTempDir("rewrite")).filePath("a.mp3");
  WriteAll(file, "0123456789");
  QString error;
  // The last number is the offset at which copying resumes. Offset 20 lies beyond the ten bytes,
  // so the call fails; with 6, the bytes 0123 stay, xx follows and 6789 is copied, which drops 45.
  EXPECT_FALSE(MP3FileRewrite::Rewrite(file, 4, "xx", 20, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(file), QByteArray("0123456789"));
  EXPECT_TRUE(MP3FileRewrite::Rewrite(file, 4, "xx", 6, &error));
  EXPECT_EQ(ReadAll(file), QByteArray("0123xx6789"));
}

TEST(MPEGFrame, HeadersReadFromBytes)
{
  // MPEG 1 Layer III stereo, 128 kbit/s: a Xing header 17 bytes behind the header is misplaced;
  // without the TOC flag the quality follows the byte count.
  QByteArray frame(417, '\0');
  frame.replace(0, 4, QByteArray::fromHex("FFFB9064"));
  // Stereo side information takes 32 bytes, so the tag belongs at offset 36. Offset 21 is the
  // place for a mono frame.
  frame.replace(4 + 17, 4, "Xing");
  // The flags 0x0B are 1 + 2 + 8: frames, bytes and quality, without 4 for the TOC. The values
  // behind them are 100, 4096 and 78.
  frame.replace(4 + 17 + 4, 16,
                QByteArray::fromHex("0000000B"
                                    "00000064"
                                    "00001000"
                                    "0000004E"));
  // The byte 04 holds revision 0 and method 4, 160 is the lowpass in units of 100 Hz, and 240240
  // packs delay and padding as two 12-bit values of 0x240, which is 576.
  QByteArray lame = QByteArray("LAME3.100") + QByteArray::fromHex("04") + char(160) + QByteArray(8, '\0') +
                    QByteArray::fromHex("3F"
                                        "00"
                                        "240240"
                                        "4C"
                                        "80"
                                        "0000"
                                        "00010000"
                                        "0000");
  // The LAME data follows the four identifier bytes and four 32-bit fields, hence 20. A TOC would
  // push it back by another 100 bytes.
  frame.replace(4 + 17 + 20, lame.size(), lame);
  QBuffer buffer(&frame);
  buffer.open(QIODevice::ReadOnly);
  TMPEGFrame f;
  f.ReadMPEGFrameHeader(buffer);
  ASSERT_TRUE(f.Valid);
  EXPECT_EQ(f.Bitrate, 128);
  EXPECT_EQ(f.SampleRate, 44100);
  EXPECT_EQ(int(f.FrameLength), 417);
  // A tag in the wrong place is still found and read; it is only marked as misplaced, and the side
  // information size stays the 32 that the header implies.
  f.ReadXingHeader(buffer);
  EXPECT_TRUE(f.XingFound);
  EXPECT_TRUE(f.XingMisplaced);
  EXPECT_EQ(f.SideInfoSize, 32);
  EXPECT_EQ(f.XingFrames, 100);
  EXPECT_TRUE(f.XingHasBytes);
  EXPECT_FALSE(f.XingHasTOC);
  EXPECT_EQ(f.XingQuality, 78);
  f.ReadLAMETag(buffer);
  ASSERT_TRUE(f.LAMEFound);
  EXPECT_EQ(f.LAMEVBRMethod, "vbr mtrh");
  EXPECT_EQ(f.LAMERevision, "rev0");
  EXPECT_EQ(f.LAMELowpass, 16000);
  EXPECT_EQ(f.LAMEEncoderDelay, 576);
  EXPECT_EQ(f.LAMEPaddedSamples, 576);
  EXPECT_EQ(f.LAMEStereoMode, "joint");
  EXPECT_EQ(f.LAMEGain, "0 dB");
  QStringList xml;
  f.WriteXingTagXML(xml);
  EXPECT_EQ(xml, QStringList({"<xing-tag>", "<frames value=\"100\"/>", "<bytes value=\"4096\"/>",
                              "<quality value=\"78\"/>", "</xing-tag>"}));
}

} // namespace MP3CheckerTest_cpp
