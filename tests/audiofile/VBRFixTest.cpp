/*
 * Lets TVBRFix write a Xing header frame into real encoder output and analyzes the file before and
 * after with TMPEGCheckerObject. The frame count taken before the fix is the yardstick for what
 * the new header must claim afterwards. One test starts from a VBR stream without a header, the
 * other from a stream with a hand-made misplaced header in front. The encoders are external
 * programs, so the tests skip where they are missing.
 */
#include "audiofile/mp3tools/MPEGCheckerUnit.h"
#include "audiofile/mp3tools/VBRFixUnit.h"

#include "tests/audiofile/MP3TestTools.h"

namespace VBRFixTest_cpp {

using namespace mp3test;

namespace {

// Output that is not a number gives 0.
double Seconds(const QString &Program, const QStringList &Arguments)
{
  return QString::fromUtf8(RunTool(Program, Arguments)).trimmed().toDouble();
}

} // namespace

TEST(VBRFix, NewXingFrameMatchesTheStream)
{
  if (!HaveEncoders() || !HaveProgram("mpg123") || !HaveProgram("ffprobe"))
    GTEST_SKIP() << "lame, sox, mpg123 or ffprobe missing";
  const QString dir = lumora::test::MakeTempDir("vbrfix");
  struct TCase
  {
    int Rate;
    int Channels;
    QStringList Arguments;
    int Version;
  };
  // The lame option -t leaves out the Xing frame, which makes the VBR stream one that needs
  // fixing. Version 3 stands for MPEG-1 and 2 for MPEG-2, which 22050 Hz calls for.
  const TCase cases[] = {{44100, 2, {"-V2", "-t"}, 3}, {22050, 1, {"-V2", "-t", "-m", "m"}, 2}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Rate);
    const QString wav = MakeMusicWav(dir, QStringLiteral("in%1.wav").arg(c.Rate), c.Rate, c.Channels);
    const QString mp3 = Encode(wav, QStringLiteral("song%1.mp3").arg(c.Rate), c.Arguments);
    TMPEGCheckerObject before;
    TBitrateItem distribution;
    QString quality;
    before.Analyze(mp3, &distribution, quality, false);
    ASSERT_TRUE(before.BadVBR);
    // Taken before the fix, when the file has no header frame, so it counts audio frames alone.
    const int frames = int(before.FramePositions.size());

    QString error;
    // The second argument asks for a backup, which the next check finds beside the file under a
    // "(backup)" prefix.
    ASSERT_TRUE(TVBRFix::WriteNewHeader(mp3, true, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("(backup)song%1.mp3").arg(c.Rate))));

    TMPEGCheckerObject after;
    after.Analyze(mp3, &distribution, quality, false);
    const TMPEGFrame &x = after.FirstFrame;
    ASSERT_TRUE(x.XingFound);
    EXPECT_FALSE(x.XingMisplaced);
    EXPECT_TRUE(x.XingHasFrames && x.XingHasBytes && x.XingHasTOC && x.XingHasQuality);
    // The header frame counts itself: 300 audio frames give 301. FramePositions leaves it out,
    // which is why its size must still equal the old count further down.
    EXPECT_EQ(x.XingFrames, frames + 1);
    // The byte count runs from the first byte of the header frame to the end of the audio, so it
    // includes the header frame too.
    EXPECT_EQ(x.XingBytes, after.AudioEnd - x.FilePosition);
    EXPECT_EQ(x.XingQuality, 48);
    EXPECT_EQ(x.VersionID, c.Version);
    EXPECT_EQ(x.SampleRate, c.Rate);
    // Channel mode 3 is mono.
    EXPECT_EQ(x.ChannelMode == 3, c.Channels == 1);
    EXPECT_EQ(x.XingTOC[0], 0);
    EXPECT_FALSE(after.BadVBR);
    EXPECT_EQ(after.SyncErrors, 0);
    EXPECT_EQ(int(after.FramePositions.size()), frames);

    RunTool("mpg123", {"-q", "-t", mp3});
    // For a VBR file the duration follows from the frame count in the Xing header, so a wrong
    // count would show as a gap to the length of the source WAV.
    const double duration =
        Seconds("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", mp3});
    EXPECT_NEAR(duration, Seconds("soxi", {"-D", wav}), 1.0);

    // A second fix replaces the frame it wrote before and keeps its quality.
    ASSERT_TRUE(TVBRFix::WriteNewHeader(mp3, false, &error)) << error.toStdString();
    TMPEGCheckerObject again;
    again.Analyze(mp3, &distribution, quality, false);
    EXPECT_EQ(again.FirstFrame.XingFrames, frames + 1);
    // One header frame plus the audio frames. If the second fix had added a frame instead of
    // replacing the first, this would be frames + 2.
    EXPECT_EQ(again.NumberOfSyncs(), frames + 1);
  }
}

TEST(VBRFix, MisplacedHeaderIsReplaced)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("vbrfix");
  const QString wav = MakeMusicWav(dir, "in.wav", 44100, 2);
  const QString mp3 = Encode(wav, "song.mp3", {"-V2", "-t"});
  QByteArray data = ReadAll(mp3);
  // A 128 kbit/s frame whose Xing header stands 17 bytes behind the header, quality 78.
  QByteArray frame(417, '\0');
  // An MPEG-1 Layer III header at 44100 Hz without padding, so the frame takes 144 * 128000 /
  // 44100 = 417 bytes. Its mode is joint stereo, whose side information is 32 bytes; offset 17
  // would be right for mono.
  frame.replace(0, 4, QByteArray::fromHex("FFFB9064"));
  frame.replace(4 + 17, 12,
                QByteArray("Xing") + QByteArray::fromHex("00000009"
                                                         "00000001"));
  // Flags 9 announce a frame count (1) and a quality (8) but no byte count or table, so the
  // quality follows directly on the count, 12 bytes behind "Xing".
  frame.replace(4 + 17 + 12, 4, QByteArray::fromHex("0000004E"));
  data.prepend(frame);
  WriteAll(mp3, data);

  TMPEGCheckerObject before;
  QString quality;
  TBitrateItem distribution;
  before.Analyze(mp3, &distribution, quality, false);
  ASSERT_TRUE(before.BrokenXing);
  const int frames = int(before.FramePositions.size());

  QString error;
  ASSERT_TRUE(TVBRFix::ReplaceBrokenHeader(mp3, false, &error)) << error.toStdString();
  TMPEGCheckerObject after;
  after.Analyze(mp3, &distribution, quality, false);
  EXPECT_FALSE(after.BrokenXing);
  EXPECT_EQ(after.FirstFrame.XingFrames, frames + 1);
  // The 78 of the broken frame is not carried over.
  EXPECT_EQ(after.FirstFrame.XingQuality, 48);
  EXPECT_EQ(after.SyncErrors, 0);
  // The 417 bytes of the broken frame are gone and the new frame stands in their place; the audio
  // behind it has kept its length.
  EXPECT_EQ(ReadAll(mp3).size(), data.size() - 417 + qint64(after.FirstFrame.FrameLength));
}

} // namespace VBRFixTest_cpp
