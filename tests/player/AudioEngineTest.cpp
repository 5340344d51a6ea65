#include "PlayerTestSupport.h"
#include "TestEnvironment.h"

#include "player/engine/AudioEngineUnit.h"
#include "player/engine/PlayerClockUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr qint64 kRampFrames = 5 * kEngineRate;

// Every frame says where it is: left = frame % 32768, right = frame / 32768.
QString RampWav(const QString &Name)
{
  const QString file = lumora::test::BinaryDir() + "/" + Name + ".wav";
  QByteArray data;
  for (qint64 frame = 0; frame < kRampFrames; ++frame) {
    const qint16 values[2] = {static_cast<qint16>(frame % 32768), static_cast<qint16>(frame / 32768)};
    for (qint16 value : values) {
      char bytes[2];
      qToLittleEndian(value, bytes);
      data.append(bytes, 2);
    }
  }
  auto le32 = [](quint32 Value) {
    char bytes[4];
    qToLittleEndian(Value, bytes);
    return QByteArray(bytes, 4);
  };
  auto le16 = [](quint16 Value) {
    char bytes[2];
    qToLittleEndian(Value, bytes);
    return QByteArray(bytes, 2);
  };
  QByteArray wav = "RIFF" + le32(36 + static_cast<quint32>(data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(2) +
                   le32(kEngineRate) + le32(kEngineRate * 4) + le16(4) + le16(16) + "data" +
                   le32(static_cast<quint32>(data.size())) + data;
  QFile out(file);
  if (out.open(QIODevice::WriteOnly))
    out.write(wav);
  return file;
}

// The same ramp as FLAC, whose decoder hands over blocks of thousands of frames.
QString RampFlac(const QString &Wav)
{
  const QString flac = QString(Wav).replace(".wav", ".flac");
  QProcess::execute("gst-launch-1.0", {"-q", "filesrc", "location=" + Wav, "!", "wavparse", "!", "flacenc", "!",
                                       "filesink", "location=" + flac});
  return flac;
}

// The same ramp as track 2 of a disc image (raw CD samples and a cue sheet; track 1 is a second of a
// constant), named as the program names a CD track.
QString RampCDTrack(const QString &Wav)
{
  const QString bin = QString(Wav).replace(".wav", ".bin"), cue = QString(Wav).replace(".wav", ".cue");
  QByteArray first;
  for (qint64 frame = 0; frame < kEngineRate; ++frame)
    first.append("\x77\x07\x77\x07", 4);
  QFile in(Wav);
  if (!in.open(QIODevice::ReadOnly))
    return QString();
  QFile out(bin);
  if (!out.open(QIODevice::WriteOnly))
    return QString();
  out.write(first + in.readAll().mid(44));
  QFile sheet(cue);
  if (!sheet.open(QIODevice::WriteOnly))
    return QString();
  sheet.write("FILE \"" + QFileInfo(bin).fileName().toUtf8() +
              "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
  return cue + "/Track02.cda";
}

// Keeps what the engine renders, at the pace of the virtual clock.
class TCaptureOutput : public TAudioOutput
{
public:
  TCaptureOutput(TPlayerClock &Clock, std::vector<qint16> &Samples) : FClock(Clock), FSamples(Samples) {}
  bool Open(QString *) override { return true; }
  qint64 FramesWanted() override { return FClock.NowMs() * kEngineRate / 1000 - FWritten; }
  qint64 PieceFrames() const override { return 1000; }
  void Write(const qint16 *Samples, qint64 Frames) override
  {
    FSamples.insert(FSamples.end(), Samples, Samples + Frames * kEngineChannels);
    FWritten += Frames;
  }
  void Close() override {}

private:
  TPlayerClock &FClock;
  std::vector<qint16> &FSamples;
  qint64 FWritten = 0;
};

qint64 FrameAt(const std::vector<qint16> &Samples, qint64 Index)
{
  return Samples[static_cast<std::size_t>(2 * Index + 1)] * 32768 + Samples[static_cast<std::size_t>(2 * Index)];
}

TEST(AudioEngine, EverySeekPlaysOnFromExactlyItsFrame)
{
  // The decoded audio crosses from the decoder's thread to the mixer in large pieces; whatever
  // is on its way when a deck seeks must be dropped, and nothing of the new position. A CD track
  // is read from its disc (an image here) by the program's own source.
  const QString wav = RampWav("engine-ramp");
  for (const QString &file : {wav, RampFlac(wav), RampCDTrack(wav)}) {
    SCOPED_TRACE(file.toStdString());
    TVirtualPlayerClock clock;
    std::vector<qint16> samples;
    struct TStep
    {
      qint64 SeekTo;   // -1: no seek
      qint64 PausedMs; // the deck waits this long first, its decoder filling up
      qint64 PlayMs;
    };
    const std::vector<TStep> steps{{-1, 0, 300},        {123457, 0, 200}, {20000, 0, 50},
                                   {180000, 2000, 200}, {7, 500, 100},    {kRampFrames - 1000, 0, 100}};
    std::vector<std::pair<qint64, qint64>> expected; // first output frame of a step, its ramp frame
    {
      TAudioEngine engine(clock, std::make_unique<TCaptureOutput>(clock, samples));
      ASSERT_TRUE(engine.Initialise(nullptr));
      QString error;
      const int deck = engine.Open(file, false, &error);
      ASSERT_NE(deck, 0) << error.toStdString();
      EXPECT_EQ(engine.Length(deck), kRampFrames);
      qint64 rendered = 0;
      for (const TStep &step : steps) {
        if (step.PausedMs > 0) {
          engine.Pause(deck);
          clock.Advance(step.PausedMs);
          rendered += step.PausedMs * kEngineRate / 1000;
        }
        if (step.SeekTo >= 0) {
          ASSERT_TRUE(engine.SetPosition(deck, step.SeekTo));
        }
        EXPECT_EQ(engine.Position(deck), step.SeekTo >= 0 ? step.SeekTo : 0);
        expected.emplace_back(rendered, engine.Position(deck));
        engine.Play(deck, false);
        clock.Advance(step.PlayMs);
        rendered += step.PlayMs * kEngineRate / 1000;
      }
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto [at, frame] = expected[i];
      const qint64 frames = std::min<qint64>(2000, kRampFrames - frame);
      qint64 wrong = -1;
      for (qint64 k = 0; k < frames && wrong < 0; ++k)
        if (FrameAt(samples, at + k) != frame + k)
          wrong = k;
      EXPECT_EQ(wrong, -1) << "step " << i << ": frame " << frame + wrong << " played as "
                           << FrameAt(samples, at + std::max<qint64>(wrong, 0));
    }
  }
}

} // namespace

// The automatic choice of output: the sound server's sink, then ALSA's, and a silent one on a
// machine without either; JACK only when it is chosen.
TEST(AudioOutput, TheAutomaticChoiceNeverTriesJack)
{
  const std::pair<QStringList, QStringList> cases[] = {
      {{"pulsesink", "pipewiresink", "alsasink", "jackaudiosink"},
       {"pulsesink", "pipewiresink", "alsasink", "fakesink sync=true"}},
      {{"alsasink", "jackaudiosink"}, {"alsasink", "fakesink sync=true"}},
      {{"jackaudiosink"}, {"fakesink sync=true"}},
  };
  for (const auto &c : cases) {
    const QStringList &installed = c.first;
    EXPECT_EQ(TGstAudioOutput::AutomaticSinks([&](const QString &Name) { return installed.contains(Name); }), c.second)
        << installed.join(' ').toStdString();
  }
  EXPECT_EQ(TGstAudioOutput::SinkForDevice(-1), TGstAudioOutput::kAutomaticSink);
  EXPECT_EQ(TGstAudioOutput::SinkForDevice(TGstAudioOutput::kJackDevice), "jackaudiosink");
  EXPECT_EQ(TGstAudioOutput::SinkForDevice(TGstAudioOutput::kPipeWireDevice), "pipewiresink");
}

// An output whose sink does not answer is given up on after the deadline, without holding the
// caller again when it looks a second time, and taken as soon as it answers.
TEST(AudioOutput, AnOutputThatDoesNotAnswerIsToldAndTakenOnceItAnswers)
{
  player_test::RegisterHangingSink();
  TVirtualPlayerClock clock;
  TGstAudioOutput output(clock, "lumorahangingsink", 500);
  const QString answer = "The audio output (lumorahangingsink) does not answer; another Device can be chosen in the "
                         "Options, under Internal Player.";
  QString error;
  EXPECT_FALSE(output.Open(&error));
  EXPECT_EQ(error, answer);
  EXPECT_TRUE(output.Waiting());
  EXPECT_TRUE(player_test::HangingSinkHeld());
  error.clear();
  EXPECT_FALSE(output.Open(&error));
  EXPECT_EQ(error, answer);
  player_test::ReleaseHangingSink();
  bool opened = false;
  for (int tries = 0; tries < 500 && !opened; ++tries) {
    opened = output.Open(&error);
    if (!opened)
      QThread::msleep(10);
  }
  EXPECT_TRUE(opened) << error.toStdString();
  EXPECT_FALSE(output.Waiting());
  clock.Advance(100);
  EXPECT_GT(output.FramesWanted(), 0);
}
