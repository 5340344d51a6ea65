/*
 * Feeds audio files generated by sox, and a few deliberately bad ones, to TGstDecoder::DecodeFile
 * and checks the two ways it reports back. While decoding, a callback receives blocks of float
 * samples along with their format and can end the run by returning false. Afterwards a
 * TGstDecodeResult carries the error code, a text, the format and the number of frames decoded.
 * The cases cover normal decoding, unreadable input, files with no samples and early stopping,
 * each in a temporary folder of its own.
 */
#include "platform/gst/GstDecoderUnit.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

using lumora::test::MakeTempDir;
using lumora::test::RunProgram;

namespace {

// A 1 s sine of 441 Hz at half scale, made by sox in the given format.
QString MakeTone(const QString &Folder, const QString &Name, int Rate, int Channels)
{
  const QString Path = Folder + QLatin1Char('/') + Name;
  // The input is sox's null source, and the output format follows from the extension of Path, so a
  // case picks its codec by file name alone.
  const int Rc = RunProgram(QStringLiteral("sox"),
                            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(Rate), QStringLiteral("-c"),
                             QString::number(Channels), QStringLiteral("-b"), QStringLiteral("16"), Path,
                             QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                             QStringLiteral("441"), QStringLiteral("vol"), QStringLiteral("0.5")});
  // An empty string means sox failed; callers assert on it before decoding.
  return Rc == 0 ? Path : QString();
}

void SkipWithoutSox()
{
  if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
    GTEST_SKIP() << "sox is not installed";
}

} // namespace

TEST(GstDecoderTest, DecodesEveryFormatToFloatBlocksWithItsRateAndChannels)
{
  SkipWithoutSox();
  const QString Folder = MakeTempDir(QStringLiteral("gst-formats"));
  struct TCase
  {
    const char *Name;
    int Rate;
    int Channels;
    bool Exact; // lossless: the frame count is exact
  };
  // The first name holds quotes, a space and a dollar sign, which would break a path pasted
  // unescaped into a textual pipeline or command.
  const TCase Cases[] = {
      {"tone's \"name\" $x.wav", 44100, 2, true},
      {"tone.flac", 48000, 1, true},
      {"tone.ogg", 22050, 2, false},
      {"tone.mp3", 44100, 1, false},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Path = MakeTone(Folder, QString::fromUtf8(Case.Name), Case.Rate, Case.Channels);
    ASSERT_FALSE(Path.isEmpty());
    double Peak = 0;
    int Blocks = 0;
    const TGstDecodeResult Result =
        TGstDecoder::DecodeFile(Path, [&](const TGstAudioFormat &Format, const float *Samples, std::int64_t Frames) {
          EXPECT_EQ(Format.Channels, Case.Channels);
          // Samples are interleaved and Frames counts per channel, so a stereo block of 1000
          // frames holds 2000 floats.
          for (std::int64_t I = 0; I < Frames * Format.Channels; ++I)
            Peak = std::max(Peak, std::fabs(static_cast<double>(Samples[I])));
          ++Blocks;
          return true;
        });
    ASSERT_TRUE(Result.Ok()) << Result.Text.toStdString();
    EXPECT_EQ(Result.Format.SampleRate, Case.Rate);
    EXPECT_EQ(Result.Format.Channels, Case.Channels);
    EXPECT_GT(Blocks, 1);
    // The tone is made at volume 0.5, so full scale must map to 1.0; the margin leaves room for
    // lossy codecs.
    EXPECT_NEAR(Peak, 0.5, 0.06);
    // One second of sound has as many frames as the sample rate: exactly 48000 for the FLAC case,
    // but 20727 to 23373 for the Ogg case at 22050.
    if (Case.Exact)
      EXPECT_EQ(Result.FramesDecoded, Case.Rate);
    else
      EXPECT_NEAR(static_cast<double>(Result.FramesDecoded), Case.Rate, Case.Rate * 0.06);
    EXPECT_NEAR(static_cast<double>(Result.Format.DurationNs) / 1e9, 1.0, 0.06);
  }
}

TEST(GstDecoderTest, ReportsUnreadableInputAsCodes)
{
  const QString Folder = MakeTempDir(QStringLiteral("gst-errors"));
  QFile Text(Folder + QStringLiteral("/notes.mp3"));
  ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
  // Plain text under an .mp3 name has to be rejected by its content, since the extension promises
  // audio.
  Text.write(QByteArray("these are just some words, not audio at all\n").repeated(200));
  Text.close();

  struct TCase
  {
    QString Path;
    TGstDecodeError Code;
  };
  const TCase Cases[] = {
      {Folder + QStringLiteral("/missing.flac"), TGstDecodeError::OpenFailed},
      {Text.fileName(), TGstDecodeError::FormatNotRecognised},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Path.toStdString());
    bool Called = false;
    const TGstDecodeResult Result =
        TGstDecoder::DecodeFile(Case.Path, [&](const TGstAudioFormat &, const float *, std::int64_t) {
          Called = true;
          return true;
        });
    EXPECT_EQ(Result.Code, Case.Code) << Result.Text.toStdString();
    EXPECT_FALSE(Result.Text.isEmpty());
    EXPECT_FALSE(Called);
  }
}

// A file with a header and no samples decodes to nothing, and at once.
TEST(GstDecoderTest, AFileWithoutSamplesDecodesToNothing)
{
  SkipWithoutSox();
  const QString Folder = MakeTempDir(QStringLiteral("gst-empty"));
  for (const char *Name : {"empty.aiff", "empty.wav", "empty.flac"}) {
    SCOPED_TRACE(Name);
    const QString Path = Folder + QLatin1Char('/') + QLatin1String(Name);
    // Trimming to a length of zero leaves a valid header with no audio behind it.
    ASSERT_EQ(RunProgram(QStringLiteral("sox"),
                         {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                          QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), Path, QStringLiteral("trim"),
                          QStringLiteral("0"), QStringLiteral("0")}),
              0);
    bool Called = false;
    const TGstDecodeResult Result =
        TGstDecoder::DecodeFile(Path, [&](const TGstAudioFormat &, const float *, std::int64_t) {
          Called = true;
          return true;
        });
    EXPECT_TRUE(Result.Ok()) << Result.Text.toStdString();
    EXPECT_EQ(Result.FramesDecoded, 0);
    EXPECT_FALSE(Called);
  }
}

TEST(GstDecoderTest, StopsOnTheAbortFlagAndOnTheCallbacksAnswer)
{
  SkipWithoutSox();
  const QString Path = MakeTone(MakeTempDir(QStringLiteral("gst-abort")), QStringLiteral("t.flac"), 44100, 2);
  ASSERT_FALSE(Path.isEmpty());

  std::atomic<bool> Abort{false};
  int Blocks = 0;
  TGstDecodeResult Result = TGstDecoder::DecodeFile(
      Path,
      [&](const TGstAudioFormat &, const float *, std::int64_t) {
        // The callback still returns true after setting the flag, so only the flag can end this
        // run, and a count of exactly 2 shows that no further block is delivered.
        if (++Blocks == 2)
          Abort = true;
        return true;
      },
      &Abort);
  EXPECT_EQ(Result.Code, TGstDecodeError::Aborted);
  EXPECT_EQ(Blocks, 2);

  // No flag is passed here, so the callback's false is what stops decoding; it gives the same
  // code, with fewer than the file's 44100 frames counted.
  Result = TGstDecoder::DecodeFile(Path, [](const TGstAudioFormat &, const float *, std::int64_t) { return false; });
  EXPECT_EQ(Result.Code, TGstDecodeError::Aborted);
  EXPECT_LT(Result.FramesDecoded, 44100);
}
