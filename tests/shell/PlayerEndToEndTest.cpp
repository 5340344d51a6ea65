// The built-in player in the running program: two tracks of the collection, selected in the track
// list and double-clicked, play one after the other through the player the main window made
// (into a WAV file on a test clock), the queue follows the player's switches, Previous and Next (at
// once, whatever the fade, and from a pause), Stop
// leaves the queue where it is, each play reaches the history and the play counter, and the
// player stops after the last track.

#include "JobActionsTestSupport.h"
#include "PlayerTestSupport.h"
#include "PrivateSessionBus.h"
#include "RemoteClientProcess.h"
#include "WavPlayerFactory.h"

#include "core/app/L2GlobalUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/EqualizerFormUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "platform/hotkeys/MediaKeys.h"
#include "shell/services/LumoraControllerUnit.h"
#include "ui/controls/VXAGraphicSliderVertUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "player/engine/PlayerClockUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace lumora::test;
using namespace player_test;

namespace {

constexpr long kRate = 44100;

// One FLAC track of Seconds at Frequency below Root, tagged for the collection.
QString makeTrack(const QString &Scratch, const QString &Root, const QString &Name, double Frequency, int Number,
                  double Seconds = 20)
{
  const QString folder = Scratch + "/" + Name;
  QDir().mkpath(folder);
  QFile::copy(ToneFile(QStringLiteral("e2e-%1-%2").arg(Name).arg(Seconds), Frequency, 0.25, Seconds),
              folder + "/base.flac");
  const QString file = Root + QStringLiteral("/Aster Vale/%1.flac").arg(Number, 2, 10, QChar('0'));
  MakeTracks(folder, {{file, "Aster Vale", "First Light", Name, QString::number(Number), "2006"}});
  return file;
}

} // namespace

TEST(PlayerEndToEnd, DoubleClickedTracksPlayOneAfterTheOtherAndEachPlayIsCounted)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("player-e2e");
  const QString root = scratch + "/music";
  const QMap<QString, double> tones{{makeTrack(scratch, root, "Morning", 440, 1), 440},
                                    {makeTrack(scratch, root, "Evening", 1000, 2), 1000}};
  AddToCollection(collection, root, scratch, 2, "*.flac;");
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "2");

  {
    TRegLumora settings;
    settings.SetPlayerType(1);
    settings.SetBASSUseCrossfader(true);
    settings.SetBASSCrossfadeInterval(6);
    settings.SetBASSCrossfadeStart(10);
    settings.SetEqualizer(false);
    settings.SetDoubleClickAction(2);
  }
  TVirtualPlayerClock clock;
  const QString wav = BinaryDir() + "/player-e2e.wav";
  QFile::remove(wav);
  const TPlayerManager::TPlayerFactory factory = WavPlayerFactory(clock, wav);

  QStringList order;
  Start(
      [&](TLumoraMainForm &Form) {
        Form.resize(1280, 800);
        TPlayerHost *host = TPlayerHost::Get();
        ASSERT_TRUE(host);
        TBassPlayer *player = host->BuiltInPlayer();
        ASSERT_TRUE(player) << "\"Player Type\" 1 is the built-in player";
        EXPECT_EQ(L2Global()->GetPlayer(), player);
        player->SetVolume(255);
        TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Aster Vale'");
        ASSERT_TRUE(container);
        ASSERT_EQ(container->GetSelectedCount(), 2);

        QTreeView *tree = Form.DatabaseList()->Tree();
        emit tree->doubleClicked(container->Model()->index(0, 0));
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        ASSERT_EQ(queue.GetCount(), 2);
        order = {queue.GetEntry(0).FileName, queue.GetEntry(1).FileName};
        EXPECT_EQ(queue.GetCurrentIndex(), 0);
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_EQ(player->GetFileName(), order[0]);
        clock.Advance(3000);
        Form.grab().save(BinaryDir() + "/player-main-window.png");

        // The Player menu holds the transport commands, now enabled, and the equalizer.
        for (const char *name : {"PlayAction", "PauseAction", "StopAction", "NextAction", "PreviousAction"})
          EXPECT_TRUE(Form.ActionDataModule()->FindAction(QLatin1String(name))->isEnabled()) << name;
        auto *menu = Form.findChild<QMenu *>("PlayerMenu");
        ASSERT_TRUE(menu);
        QStringList entries;
        for (QAction *entry : menu->actions())
          entries << entry->objectName();
        EXPECT_TRUE(entries.contains("EqualizerAction"));
        EXPECT_TRUE(entries.contains("PlayFileListAction"));
        menu->adjustSize();
        menu->grab().save(BinaryDir() + "/player-menu.png");

        // The equalizer opens large enough to read its captions and to take its sliders.
        bool equalizerShown = false;
        QTimer::singleShot(0, [&] {
          auto *equalizer = dynamic_cast<TEqualizerForm *>(QApplication::activeModalWidget());
          ASSERT_TRUE(equalizer);
          equalizerShown = true;
          EXPECT_GE(equalizer->width(), 380);
          EXPECT_GE(equalizer->height(), 230);
          EXPECT_GE(equalizer->Slider(0)->height(), 100);
          EXPECT_TRUE(equalizer->grab().save(BinaryDir() + "/player-equalizer.png"));
          equalizer->reject();
        });
        QAction *equalizerAction = nullptr;
        for (QAction *entry : menu->actions())
          if (entry->objectName() == "EqualizerAction")
            equalizerAction = entry;
        ASSERT_TRUE(equalizerAction);
        equalizerAction->trigger();
        EXPECT_TRUE(equalizerShown);

        // Preloaded 10 s before the end and faded over 6 s: the second track is current at 16 s.
        clock.Advance(14000);
        EXPECT_EQ(player->GetFileName(), order[1]);
        EXPECT_EQ(queue.GetCurrentIndex(), 1) << "the queue follows the player's own switch";
        // The first play was recorded at its half.
        EXPECT_TRUE(WaitUntil([&] { return Sqlite(collection, "SELECT COUNT(*) FROM tblHistory") == "1"; }));

        // Stop and Play from the Player menu: the queue stays where it was and the track starts again.
        TActionDataModule &actions = *Form.ActionDataModule();
        actions.FindAction("StopAction")->trigger();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(queue.GetCurrentIndex(), 1);
        actions.FindAction("PlayAction")->trigger();
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_EQ(player->GetFileName(), order[1]);

        // Previous: the first track is the current one at once, for the queue and the player panel,
        // while the second fades out behind it.
        TInternalPlayerFrame *strip = Form.PlayerPanel();
        ASSERT_TRUE(strip);
        const auto stripShows = [&](const char *Title) {
          return WaitUntil([&] { return strip->TitleLabel()->text().contains(QLatin1String(Title)); }, 1000);
        };
        clock.Advance(1000);
        actions.FindAction("PreviousAction")->trigger();
        EXPECT_EQ(player->GetFileName(), order[0]);
        EXPECT_EQ(queue.GetCurrentIndex(), 0);
        EXPECT_TRUE(stripShows("Morning")) << strip->TitleLabel()->text().toStdString();
        Form.grab().save(BinaryDir() + "/player-previous-at-once.png");
        clock.Advance(7000);
        EXPECT_EQ(player->GetFileName(), order[0]);
        EXPECT_EQ(queue.GetCurrentIndex(), 0);
        EXPECT_FALSE(player->Crossfading);

        // Paused, Next and Previous move to the other track and play it from its start.
        actions.FindAction("PauseAction")->trigger();
        ASSERT_TRUE(player->IsPaused());
        actions.FindAction("NextAction")->trigger();
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_EQ(player->GetFileName(), order[1]);
        EXPECT_EQ(queue.GetCurrentIndex(), 1);
        EXPECT_EQ(player->GetPosition(), 0);
        EXPECT_TRUE(stripShows("Evening")) << strip->TitleLabel()->text().toStdString();
        clock.Advance(2000);
        actions.FindAction("PauseAction")->trigger();
        ASSERT_TRUE(player->IsPaused());
        actions.FindAction("PreviousAction")->trigger();
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_EQ(player->GetFileName(), order[0]);
        EXPECT_EQ(queue.GetCurrentIndex(), 0);
        EXPECT_EQ(player->GetPosition(), 0);
        clock.Advance(1000);

        // Next, long before the first track's half (that hearing does not count): the second track
        // is current at once and the fade goes on behind it.
        actions.FindAction("NextAction")->trigger();
        EXPECT_EQ(player->GetFileName(), order[1]);
        EXPECT_EQ(queue.GetCurrentIndex(), 1);
        EXPECT_TRUE(stripShows("Evening")) << strip->TitleLabel()->text().toStdString();
        clock.Advance(7000);
        EXPECT_EQ(player->GetFileName(), order[1]);
        EXPECT_EQ(queue.GetCurrentIndex(), 1);

        // The last track plays out and the player stops.
        clock.Advance(15000);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(queue.GetCurrentIndex(), -1);
        EXPECT_TRUE(WaitUntil([&] { return Sqlite(collection, "SELECT COUNT(*) FROM tblHistory") == "2"; }));
      },
      factory);

  ASSERT_EQ(order.size(), 2);
  const QString counted = "SELECT PlayCounter FROM tblDetail WHERE filename = '%1'";
  EXPECT_EQ(Sqlite(collection, counted.arg(QFileInfo(order[0]).fileName())), "1");
  EXPECT_EQ(Sqlite(collection, counted.arg(QFileInfo(order[1]).fileName())), "1");
  const std::vector<short> samples = ReadWavLeft(wav);
  ASSERT_GT(samples.size(), size_t(30 * kRate));
  const double first = tones.value(order[0]), second = tones.value(order[1]);
  // Alone, together during the fade, then the second alone.
  EXPECT_GT(ToneLevel(samples, 2 * kRate, kRate / 2, first), 4000);
  EXPECT_LT(ToneLevel(samples, 2 * kRate, kRate / 2, second), 300);
  EXPECT_GT(ToneLevel(samples, 13 * kRate, kRate / 2, first), 800);
  EXPECT_GT(ToneLevel(samples, 13 * kRate, kRate / 2, second), 800);
  EXPECT_LT(ToneLevel(samples, 17 * kRate + kRate / 5, kRate / 4, first), 300);
  EXPECT_GT(ToneLevel(samples, 17 * kRate + kRate / 5, kRate / 4, second), 4000);
}

namespace {

// Four tracks of 30 s in the collection, with their tones, and the built-in player with the
// cross-fader as it comes (6 s, from 10 s before the end, also into a chosen track).
struct TFadeCollection
{
  QString Collection = StartedCollection();
  TCollectionRemover Remover{Collection};
  QString Scratch = MakeTempDir("player-choices-e2e");
  QMap<QString, double> Tones;
  QMap<QString, QString> Titles;

  TFadeCollection()
  {
    const QString root = Scratch + "/music";
    const std::pair<const char *, double> tracks[] = {
        {"Morning", 440}, {"Evening", 1000}, {"Night", 660}, {"Dawn", 1500}};
    int number = 0;
    for (const auto &[title, tone] : tracks) {
      const QString file = makeTrack(Scratch, root, QLatin1String(title), tone, ++number, 30);
      Tones[file] = tone;
      Titles[file] = QLatin1String(title);
    }
    AddToCollection(Collection, root, Scratch, 4, "*.flac;");
    TRegLumora settings;
    settings.SetPlayerType(1);
    settings.SetBASSUseCrossfader(true);
    settings.SetBASSCrossfadeInterval(6);
    settings.SetBASSCrossfadeStart(10);
    settings.SetBASSCrossfadeOnDoubleclick(true);
    settings.SetEqualizer(false);
    settings.SetDoubleClickAction(2);
    settings.SetClearPlaylistOnPlay(false);
  }
};

TRemoteRun playerctl(const QStringList &Arguments)
{
  return RunServing("playerctl", QStringList{"-p", "lumorastudio"} + Arguments);
}

} // namespace

// Tracks chosen in turn while a fade runs, through the track list, the queue view, the automation
// call PlayFile and the desktop's Next: each is heard from the moment it is chosen, and the strip,
// the now-playing data, the queue's mark and place and the desktop all name it at once.
TEST(PlayerEndToEnd, EveryTrackChosenDuringAFadePlaysAndIsNamedEverywhere)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  TFadeCollection tracks;
  TVirtualPlayerClock clock;
  const QString wav = BinaryDir() + "/player-choices-e2e.wav";
  QFile::remove(wav);
  struct TChoice
  {
    qint64 AtMs;
    QString File;
  };
  QList<TChoice> choices;
  Start(
      [&](TLumoraMainForm &Form) {
        Form.resize(1280, 800);
        TBassPlayer *player = TPlayerHost::Get()->BuiltInPlayer();
        ASSERT_TRUE(player);
        player->SetVolume(255);
        ASSERT_TRUE(Form.MediaKeys()->Register(
            QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "player-choices-e2e")));
        ASSERT_TRUE(Form.Controller()->Register(
            QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "player-choices-e2e-automation")));
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        auto *view = Form.findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame"));
        ASSERT_TRUE(view);
        TInternalPlayerFrame *strip = Form.PlayerPanel();
        TNowPlayingMetaDataManager &manager = GetNowPlayingMetaDataManager();

        // Everything names File: the player, the queue's current entry and its marked row, the
        // queue place in the strip's title, the strip, the now-playing data and the desktop.
        const auto named = [&](const QString &File) {
          SCOPED_TRACE(tracks.Titles.value(File).toStdString());
          EXPECT_EQ(player->GetFileName(), File);
          ASSERT_TRUE(queue.GetCurrentEntry());
          EXPECT_EQ(queue.GetCurrentEntry()->FileName, File);
          EXPECT_TRUE(view->Rows()->IsCurrentRow(queue.GetCurrentIndex()));
          const QString place = QStringLiteral("%1/%2. ").arg(queue.GetCurrentIndex() + 1).arg(queue.GetCount());
          const QString title = tracks.Titles.value(File);
          EXPECT_TRUE(WaitUntil([&] {
            return strip->TitleLabel()->text().startsWith(place) && strip->TitleLabel()->text().contains(title) &&
                   manager.Data().FileName == File;
          })) << strip->TitleLabel()->text().toStdString();
          TRemoteRun run;
          EXPECT_TRUE(WaitUntil([&] {
            run = playerctl({"metadata", "xesam:title"});
            return run.Output.trimmed() == title;
          })) << run.Output.toStdString();
        };

        // The four tracks go into the queue from a double click in the list; the first plays.
        TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Aster Vale'");
        ASSERT_TRUE(container);
        QTreeView *tree = Form.DatabaseList()->Tree();
        emit tree->doubleClicked(container->Model()->index(0, 0));
        ASSERT_EQ(queue.GetCount(), 4);
        QStringList order;
        for (int i = 0; i < 4; ++i)
          order << queue.GetEntry(i).FileName;
        ASSERT_TRUE(player->IsPlaying());
        clock.Advance(8000);
        // About 8 s in, the second track from a double click in the list,
        container = ListAndSelect(Form, "tblDetail.artist = 'Aster Vale'", {1});
        emit tree->doubleClicked(container->Model()->index(1, 0));
        choices << TChoice{clock.NowMs(), player->GetFileName()};
        EXPECT_EQ(choices.last().File, order[1]);
        named(order[1]);
        // half a second later the third from a double click in the queue view,
        clock.Advance(500);
        int row = -1;
        for (int i = 0; i < queue.GetCount(); ++i)
          if (queue.GetEntry(i).FileName == order[2])
            row = i;
        ASSERT_GE(row, 0);
        const QModelIndex third = view->Rows()->index(row, 2);
        view->Tree()->setCurrentIndex(third);
        emit view->Tree()->doubleClicked(third);
        choices << TChoice{clock.NowMs(), order[2]};
        named(order[2]);
        // a second later the desktop's Next,
        clock.Advance(1000);
        EXPECT_EQ(playerctl({"next"}).ExitCode, 0);
        choices << TChoice{clock.NowMs(), order[3]};
        named(order[3]);
        // and 4.5 s later the first track again, through the automation call.
        clock.Advance(4500);
        const TRemoteRun call =
            RunServing("gdbus", {"call", "--session", "--dest", TLumoraController::kServiceName, "--object-path",
                                 TLumoraController::kObjectPath, "--method",
                                 "com.tessolvane.Lumorastudio.ILumoraController.PlayFile", order[0]});
        EXPECT_EQ(call.ExitCode, 0) << call.Output.toStdString();
        choices << TChoice{clock.NowMs(), order[0]};
        named(order[0]);
        Form.grab().save(BinaryDir() + "/player-choices-during-a-fade.png");
        clock.Advance(8000);
        named(order[0]);
        EXPECT_FALSE(player->Crossfading);
        Form.ActionDataModule()->FindAction("StopAction")->trigger();
      },
      WavPlayerFactory(clock, wav));

  // On the samples: each choice rises from the moment it is made, and once the fades are over
  // only the last one is heard.
  ASSERT_EQ(choices.size(), 4);
  const std::vector<short> samples = ReadWavLeft(wav);
  const auto level = [&](qint64 AtMs, double Tone) {
    return ToneLevel(samples, static_cast<long>(AtMs * kRate / 1000), kRate / 10, Tone);
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const double tone = tracks.Tones.value(choices[i].File);
    EXPECT_GT(level(choices[i + 1].AtMs - 150, tone), level(choices[i].AtMs + 50, tone) + 200);
  }
  const TChoice &last = choices.last();
  for (auto it = tracks.Tones.cbegin(); it != tracks.Tones.cend(); ++it) {
    if (it.key() != last.File) {
      EXPECT_LT(level(last.AtMs + 7000, it.value()), 100) << it.value();
    }
  }
  EXPECT_GT(level(last.AtMs + 7000, tracks.Tones.value(last.File)), 4000);
}

// A Stop from the window or the desktop stops whatever the player is doing: right after the
// desktop's Next (the next track starting and fading in), while the end of a track fades into the
// next one, and during the fade into a chosen track.
TEST(PlayerEndToEnd, AStopAlwaysStops)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  TFadeCollection tracks;
  TVirtualPlayerClock clock;
  Start(
      [&](TLumoraMainForm &Form) {
        TBassPlayer *player = TPlayerHost::Get()->BuiltInPlayer();
        ASSERT_TRUE(player);
        ASSERT_TRUE(Form.MediaKeys()->Register(
            QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "player-stop-e2e")));
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        TActionDataModule &actions = *Form.ActionDataModule();
        TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Aster Vale'");
        ASSERT_TRUE(container);
        emit Form.DatabaseList()->Tree()->doubleClicked(container->Model()->index(0, 0));
        ASSERT_EQ(queue.GetCount(), 4);
        const auto stoppedForGood = [&](const char *When) {
          SCOPED_TRACE(When);
          EXPECT_EQ(player->GetState(), psStopped);
          EXPECT_EQ(playerctl({"status"}).Output.trimmed(), "Stopped");
          const int current = queue.GetCurrentIndex();
          clock.Advance(12000);
          EXPECT_EQ(player->GetState(), psStopped) << "nothing starts again by itself";
          EXPECT_EQ(queue.GetCurrentIndex(), current);
        };
        const struct
        {
          const char *When;
          std::function<void()> Before;
          std::function<void()> Stop;
        } moments[] = {
            {"right after the desktop's Next", [&] { EXPECT_EQ(playerctl({"next"}).ExitCode, 0); },
             [&] { EXPECT_EQ(playerctl({"stop"}).ExitCode, 0); }},
            {"while the end of the track fades into the next one", [&] { clock.Advance(22000); },
             [&] { actions.FindAction("StopAction")->trigger(); }},
            {"during the fade into a chosen track",
             [&] {
               GetPLSDataModule()->PlayEntryAt(2);
               clock.Advance(2000);
             },
             [&] { EXPECT_EQ(playerctl({"stop"}).ExitCode, 0); }},
        };
        for (const auto &moment : moments) {
          actions.FindAction("PlayAction")->trigger();
          ASSERT_TRUE(player->IsPlaying()) << moment.When;
          clock.Advance(3000);
          moment.Before();
          EXPECT_TRUE(player->Crossfading) << moment.When;
          moment.Stop();
          stoppedForGood(moment.When);
        }
      },
      WavPlayerFactory(clock, BinaryDir() + "/player-stop-e2e.wav"));
}

// A sound server that never answers (a stale lock of its shared data, a server that hangs) holds
// neither the start nor the window: the program comes up, its views work, a Play plays nothing at
// once, and the strip says that the audio output does not answer.
TEST(PlayerEndToEnd, AnAudioOutputThatDoesNotAnswerHoldsNeitherTheStartNorTheWindow)
{
  RegisterHangingSink();
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("player-hanging-output-e2e");
  const QString root = scratch + "/music";
  makeTrack(scratch, root, "Morning", 440, 1);
  AddToCollection(collection, root, scratch, 1, "*.flac;");
  {
    TRegLumora settings;
    settings.SetPlayerType(1);
    settings.SetDoubleClickAction(2);
  }
  TVirtualPlayerClock clock;
  const QString answer = "The audio output (lumorahangingsink) does not answer; another Device can be chosen in the "
                         "Options, under Internal Player.";
  Start(
      [&](TLumoraMainForm &Form) {
        Form.resize(1280, 800);
        EXPECT_TRUE(Form.isVisible());
        EXPECT_TRUE(HangingSinkHeld());
        TBassPlayer *player = TPlayerHost::Get()->BuiltInPlayer();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->OutputProblem(), answer);
        TInternalPlayerFrame *strip = Form.PlayerPanel();
        EXPECT_EQ(strip->InfoLabel()->text(), answer);
        // The collection lists, and a double click asks the output again without waiting for it.
        TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Aster Vale'");
        ASSERT_TRUE(container);
        EXPECT_EQ(container->GetSelectedCount(), 1);
        emit Form.DatabaseList()->Tree()->doubleClicked(container->Model()->index(0, 0));
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_TRUE(WaitUntil([&] { return strip->InfoLabel()->text() == answer; }, 2000))
            << strip->InfoLabel()->text().toStdString();
        Form.grab().save(BinaryDir() + "/player-output-does-not-answer.png");
      },
      [&clock](int Type) -> std::unique_ptr<TAbstractPlayer> {
        if (Type != 1)
          return nullptr;
        return std::make_unique<TBassPlayer>(&clock,
                                             std::make_unique<TGstAudioOutput>(clock, "lumorahangingsink", 500));
      });
  ReleaseHangingSink();
}
