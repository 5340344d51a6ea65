// Plays a 3-minute MP3 and then a 3-minute FLAC through the built-in player (virtual clock, no
// sound device, equalizer and gain stage on, a cross-fade between them) and prints the CPU seconds
// per minute of audio beside "gst-launch-1.0 uridecodebin ! audioconvert ! fakesink" on the same
// files, and the real-time factor. Then times preloads (open to the first decoded block) of MP3,
// FLAC, Ogg and M4A files, warm cache, best of five.
//
//   bench_player [FOLDER] [--realtime SECONDS]
// FOLDER defaults to $TMPDIR/lumora-bench-player; files are made there. With --realtime the MP3
// also plays for SECONDS through the system clock into a sink that keeps time (as a user hears
// it: the player's own timers and render steps included), beside gst-launch doing the same.
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF).

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/engine/PlayerClockUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace PlayerBench_cpp {

namespace {

double ProcessCpu()
{
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

double ChildrenCpu()
{
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

bool Run(const QStringList &Arguments)
{
  QProcess process;
  process.start(QStringLiteral("gst-launch-1.0"), Arguments);
  return process.waitForFinished(600000) && process.exitCode() == 0;
}

QString Make(const QString &Folder, const QString &Name, const QStringList &Encoder)
{
  const QString file = Folder + "/" + Name;
  if (QFileInfo::exists(file))
    return file;
  QStringList args{"-q",
                   "audiotestsrc",
                   "wave=pink-noise",
                   "volume=0.3",
                   "samplesperbuffer=441",
                   "num-buffers=18000",
                   "!",
                   "audio/x-raw,format=S16LE,rate=44100,channels=2",
                   "!",
                   "audioconvert",
                   "!"};
  args << Encoder << "!"
       << "filesink" << ("location=" + file);
  if (!Run(args))
    std::fprintf(stderr, "could not make %s\n", qPrintable(file));
  return file;
}

// Real time: CPU seconds per minute of playing File after its first two seconds (which load the
// decoder), from then on for Seconds.
constexpr int kSettleSeconds = 2;

void WaitSeconds(int Seconds)
{
  QEventLoop loop;
  QTimer::singleShot(Seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
}

double RealTimePlayerCpu(const QString &File, int Seconds)
{
  TSystemPlayerClock clock;
  TBassPlayer player(&clock, std::make_unique<TGstAudioOutput>(clock, "fakesink sync=true", 500));
  player.Initialize(nullptr);
  player.SetVolume(255);
  player.Play(File);
  WaitSeconds(kSettleSeconds);
  const double start = ProcessCpu();
  WaitSeconds(Seconds);
  const double cpu = ProcessCpu() - start;
  player.Stop();
  return cpu / Seconds * 60;
}

// gst-launch's own start and decoder loading are left out by timing a short run as well.
double RealTimePlainCpu(const QString &File, int Seconds)
{
  auto run = [&](int RunSeconds) {
    const double start = ChildrenCpu();
    QProcess process;
    process.start(QStringLiteral("gst-launch-1.0"),
                  {"-q", "uridecodebin", "uri=file://" + File, "!", "audioconvert", "!", "fakesink", "sync=true"});
    process.waitForFinished(RunSeconds * 1000);
    process.terminate();
    process.waitForFinished(10000);
    return ChildrenCpu() - start;
  };
  const double settle = run(kSettleSeconds);
  return (run(kSettleSeconds + Seconds) - settle) / Seconds * 60;
}

} // namespace

} // namespace PlayerBench_cpp

int main(int argc, char **argv)
{
  using namespace PlayerBench_cpp;
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int realTimeSeconds = 0;
  if (const qsizetype at = args.indexOf("--realtime"); at >= 0 && at + 1 < args.size()) {
    realTimeSeconds = args[at + 1].toInt();
    args.remove(at, 2);
  }
  const QString folder = !args.isEmpty() ? args[0] : QDir::tempPath() + "/lumora-bench-player";
  QDir().mkpath(folder + "/home");
  // The player reads and writes its settings: keep them away from the real ones.
  qputenv("XDG_CONFIG_HOME", (folder + "/home").toUtf8());
  qputenv("XDG_DATA_HOME", (folder + "/home").toUtf8());
  const QString mp3 = Make(folder, "a.mp3", {"lamemp3enc", "target=bitrate", "bitrate=192", "cbr=true"});
  const QString flac = Make(folder, "b.flac", {"flacenc"});
  const QString ogg = Make(folder, "c.ogg", {"vorbisenc", "!", "oggmux"});
  const QString m4a = Make(folder, "d.m4a", {"avenc_aac", "!", "mp4mux"});

  CreateL2Global({QStringLiteral("lumorastudio")});
  L2Global()->Settings().SetEqualizer(true);
  L2Global()->Settings().SetEqualizerSettings("8\r\n11\r\n19\r\n21\r\n18\r\n11\r\n7\r\n6\r\n6\r\n6\r\n15\r\n");
  bool served = false;
  L2Global()->SetQueueFileProviders(
      [&] {
        const QString next = served ? QString() : flac;
        served = true;
        return next;
      },
      nullptr);
  double playerCpu = 0;
  double audioSeconds = 0;
  {
    TVirtualPlayerClock clock;
    TBassPlayer player(&clock, std::make_unique<TGstAudioOutput>(clock, "fakesink sync=false", 500));
    player.Initialize(nullptr);
    player.SetVolume(255);
    const double start = ProcessCpu();
    player.Play(mp3);
    const qint64 stepMs = 1000;
    while (player.GetState() == psPlaying && clock.NowMs() < 400000) {
      clock.Advance(stepMs);
      if (player.LastTrack && player.GetFileName().isEmpty())
        break;
    }
    playerCpu = ProcessCpu() - start;
    audioSeconds = clock.NowMs() / 1000.0;
  }
  const double childStart = ChildrenCpu();
  for (const QString &file : {mp3, flac})
    Run({"-q", "uridecodebin", "uri=file://" + file, "!", "audioconvert", "!", "fakesink", "sync=false"});
  const double plainCpu = ChildrenCpu() - childStart;
  const double plainSeconds = 360;
  std::printf("player:   %.3f CPU s per minute of audio (%.0f s of audio, %.0fx real time)\n",
              playerCpu / audioSeconds * 60, audioSeconds, audioSeconds / playerCpu);
  std::printf("decode:   %.3f CPU s per minute of audio (gst-launch uridecodebin ! audioconvert ! fakesink)\n",
              plainCpu / plainSeconds * 60);
  std::printf("ratio:    %.2f (aim: at most 1.5)\n", (playerCpu / audioSeconds) / (plainCpu / plainSeconds));

  if (realTimeSeconds > 0) {
    served = true;
    const double player = RealTimePlayerCpu(mp3, realTimeSeconds);
    const double plain = RealTimePlainCpu(mp3, realTimeSeconds);
    std::printf("real time, %d s of the MP3: player %.3f, gst-launch %.3f CPU s per minute (ratio %.2f)\n",
                realTimeSeconds, player, plain, player / plain);
  }

  TVirtualPlayerClock clock;
  TAudioEngine engine(clock, std::make_unique<TGstAudioOutput>(clock, "fakesink sync=false", 500));
  engine.Initialise(nullptr);
  for (const QString &file : {mp3, flac, ogg, m4a}) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      QElapsedTimer timer;
      timer.start();
      const int deck = engine.Open(file, false);
      const double ms = timer.nsecsElapsed() / 1e6;
      if (deck)
        best = std::min(best, ms);
      engine.Free(deck);
    }
    std::printf("preload %-4s %.1f ms (aim: under 100 ms)\n", qPrintable(QFileInfo(file).suffix()), best);
  }
  FreeL2Global();
  return 0;
}
