// The built-in player in the running program: two tracks of the collection, selected in the track
// list and double-clicked, play one after the other through the player the main window made
// (into a WAV file on a test clock), the queue follows the player's switches, Previous and Next (at
// once, whatever the fade, and from a pause), Stop
// leaves the queue where it is, each play reaches the history and the play counter, and the
// player stops after the last track.

#include "JobActionsTestSupport.h"
#include "PlayerTestSupport.h"
#include "WavPlayerFactory.h"

#include "core/app/L2GlobalUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/EqualizerFormUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "ui/controls/VXAGraphicSliderVertUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/PlayerHostUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace lumora::test;
using namespace player_test;

namespace {

constexpr long kRate = 44100;

// One FLAC track of Seconds at Frequency below Root, tagged for the collection.
QString makeTrack(const QString &Scratch, const QString &Root, const QString &Name, double Frequency, int Number)
{
  const QString folder = Scratch + "/" + Name;
  QDir().mkpath(folder);
  QFile::copy(ToneFile("e2e-" + Name, Frequency, 0.25, 20), folder + "/base.flac");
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
