// The player strip in the running program: two tracks of the collection wait in the queue, Play in
// the strip plays the first through the built-in player (into a WAV file on a test clock), the
// strip shows its title line, pauses it, and looks as its colour themes and the compact window
// make it look.

#include "JobActionsTestSupport.h"
#include "PlayerTestSupport.h"
#include "RecordingPlayerStart.h"

#include "core/L2GlobalUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "playlists/NowPlayingListUnit.h"
#include "playlists/PLSDataModuleUnit.h"
#include "shell/PlayerHostUnit.h"
#include "ui/EllipsLabelUnit.h"
#include "ui/VXABitmapButtonUnit.h"
#include "ui/VXAGraphicPanelUnit.h"
#include "ui/VXAGraphicSlider.h"

#include <QMenu>
#include <QMouseEvent>

using namespace lumora::test;
using namespace player_test;

namespace playerstripe2e {

// The collection of the test: two tagged MP3 tracks of 20 seconds, not yet played.
struct TStripCollection
{
  TStripCollection()
  {
    Collection = MakeCollection();
    const QString scratch = MakeTempDir("strip-e2e");
    const QString root = scratch + "/music";
    QFile::copy(ToneFile("strip-e2e", 440, 0.25, 20, "mp3"), scratch + "/base.mp3");
    Files = {root + "/Aster Vale/01 Morning.mp3", root + "/Aster Vale/02 Evening.mp3"};
    MakeTracks(scratch, {{Files[0], "Aster Vale", "First Light", "Morning", "1", "2006"},
                         {Files[1], "Aster Vale", "First Light", "Evening", "2", "2006"}});
    AddToCollection(Collection, root, scratch, 2, "*.mp3;");
  }
  ~TStripCollection() { QFile::remove(Collection); }
  QString Collection;
  QStringList Files;
};

// Runs Script in the started program with the built-in player writing into a WAV file and the two
// tracks in the queue, the first current.
void RunWithQueue(const std::function<void(TLumoraMainForm &, TBassPlayer &, TVirtualPlayerClock &, const QStringList &)> &Script)
{
  TStripCollection tracks;
  ASSERT_EQ(Sqlite(tracks.Collection, "SELECT COUNT(*) FROM tblDetail"), "2");
  {
    TRegLumora settings;
    settings.SetPlayerType(1);
    settings.SetBASSUseCrossfader(false);
    settings.SetPlayerTheme(0);
    settings.SetPlayerVisible(true);
  }
  TVirtualPlayerClock clock;
  const QString wav = BinaryDir() + "/player-strip-e2e.wav";
  auto factory = [&](int Type) -> std::unique_ptr<TAbstractPlayer> {
    if (Type != 1)
      return nullptr;
    return std::make_unique<TBassPlayer>(
      &clock, std::make_unique<TGstAudioOutput>(clock, "wavenc ! filesink location=\"" + wav + "\"", 500));
  };
  Start(
    [&](TLumoraMainForm &Form) {
      Form.resize(1100, 760);
      TBassPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr;
      ASSERT_TRUE(player);
      TPLSDataModule *queue = GetPLSDataModule();
      for (const QString &file : tracks.Files)
        queue->AddFileEntry(file, QString(), false, false, QString(), QString(), QString(), 0, 0, 0, QString(), QString(),
                            QString());
      queue->GetNowPlayingList().SetCurrentIndex(0);
      Script(Form, *player, clock, tracks.Files);
    },
    factory);
}

void Click(QWidget *Target)
{
  const QPoint at(Target->width() / 2, Target->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, Target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &release);
}

TEST(PlayerStripEndToEnd, PlayInTheStripPlaysTheQueueAndTheStripShowsTheTrack)
{
  RunWithQueue([](TLumoraMainForm &Form, TBassPlayer &Player, TVirtualPlayerClock &Clock, const QStringList &Files) {
    TInternalPlayerFrame *strip = Form.PlayerPanel();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible()) << "the strip is part of the main window";
    EXPECT_EQ(strip->TitleLabel()->text(), "No Track Playing");
    EXPECT_EQ(strip->TimeDisplay()->Caption(), "00:00/00:00");

    Click(strip->PlayButton());
    EXPECT_TRUE(Player.IsPlaying());
    EXPECT_EQ(Player.GetFileName(), Files[0]);
    ASSERT_TRUE(WaitUntil([&] { return strip->TitleLabel()->text().startsWith("1/2. "); }))
      << strip->TitleLabel()->text().toStdString();
    EXPECT_EQ(strip->TitleLabel()->text(), "1/2. Aster Vale - Morning (2006) from First Light");
    EXPECT_FALSE(strip->PlayButton()->Toggled()) << "the play button shows its pause face while it plays";
    EXPECT_TRUE(strip->PositionSlider()->isEnabled());
    EXPECT_TRUE(strip->InfoLabel()->text().contains("kBps")) << strip->InfoLabel()->text().toStdString();
    Clock.Advance(3000);
    QCoreApplication::processEvents();
    NotifyLumoraEvent<TLumoraApplicationEventManager>(36, -1, nullptr);
    EXPECT_EQ(strip->TimeDisplay()->Caption(), Player.GetTimeText());
    EXPECT_GT(strip->PositionSlider()->Position(), 0);

    // The screenshots: the strip in its own colours and in Blue, and the compact window.
    EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-default.png"));
    strip->SetColorTheme(5);
    EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-blue.png"));
    strip->SetColorTheme(0);
    QMenu *menu = strip->PopupMenu();
    emit menu->aboutToShow();
    menu->adjustSize();
    EXPECT_TRUE(menu->grab().save(BinaryDir() + "/player-strip-menu.png"));
    QStringList entries;
    for (QAction *entry : menu->actions())
      if (!entry->isSeparator() && entry->isVisible())
        entries << entry->text();
    EXPECT_EQ(entries, (QStringList{"Internal Player", "Tools", "Playlists && Smart Playlists", "Options", "Player Mode"}));

    // The Player menu's "Player Mode" switches to the compact window.
    auto *playerMenu = Form.findChild<QMenu *>("PlayerMenu");
    ASSERT_TRUE(playerMenu);
    EXPECT_TRUE(playerMenu->actions().contains(strip->FindOwnAction("PlayerModeAction")));
    strip->FindOwnAction("PlayerModeAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.PlayerMode());
    EXPECT_TRUE(strip->CompactMode());
    EXPECT_TRUE(Form.grab().save(BinaryDir() + "/player-strip-compact.png"));
    strip->FindOwnAction("StandardModeAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form.PlayerMode());
    EXPECT_FALSE(strip->CompactMode());

    // Play again pauses.
    Click(strip->PlayButton());
    EXPECT_EQ(Player.GetState(), psPaused);
    EXPECT_TRUE(strip->PlayButton()->Toggled());
    Click(strip->PlayButton());
    EXPECT_TRUE(Player.IsPlaying());
  });
}

TEST(PlayerStripEndToEnd, TheStripFollowsThePlayersEventsAndTheOptions)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  const auto fire = [](int Code) { NotifyLumoraEvent<TLumoraApplicationEventManager>(quint8(Code), -1, nullptr); };
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    TInternalPlayerFrame *strip = Form.PlayerPanel();
    ASSERT_TRUE(strip);
    // The volume of the player, told as a change from outside (40) or by the tray (3).
    for (const auto &[code, volume] : {std::pair{40, 64}, std::pair{3, 201}}) {
      Player.Volume = volume;
      fire(code);
      EXPECT_EQ(strip->VolumeSlider()->Position(), volume) << code;
    }
    // The player's state moves the play button between its faces (39).
    Player.setState(psPlaying);
    EXPECT_FALSE(strip->PlayButton()->Toggled());
    Player.setState(psStopped);
    EXPECT_TRUE(strip->PlayButton()->Toggled());
    // The compact window (22, 23) shows "Always on Top" only there.
    fire(22);
    EXPECT_TRUE(strip->CompactMode());
    EXPECT_TRUE(strip->findChild<QAction *>("AlwaysOnTopTBXItem")->isVisible());
    fire(23);
    EXPECT_FALSE(strip->CompactMode());
    EXPECT_FALSE(strip->findChild<QAction *>("AlwaysOnTopTBXItem")->isVisible());
    // Another player chosen in the options: no cross-fade and no lyrics program (24).
    L2Global()->Settings().SetPlayerType(3);
    fire(24);
    EXPECT_FALSE(strip->FindOwnAction("ToggleCrossfadeAction")->isEnabled());
    EXPECT_FALSE(strip->FindOwnAction("ToggleEvilLyricsAction")->isEnabled());
    L2Global()->Settings().SetPlayerType(1);
    fire(24);
    EXPECT_TRUE(strip->FindOwnAction("ToggleCrossfadeAction")->isEnabled());
    // Nothing plays any more (26).
    fire(26);
    EXPECT_EQ(strip->TitleLabel()->text(), "No Track Playing");
    EXPECT_EQ(strip->TimeDisplay()->Caption(), "00:00/00:00");
  });
}

} // namespace playerstripe2e
