// The player strip in the running program: two tracks of the collection wait in the queue, Play in
// the strip plays the first through the built-in player (into a WAV file on a test clock), the
// strip shows its title line, pauses it, and looks as its colour themes and the compact window
// make it look.

#include "EventRecorder.h"
#include "FileDialogChoice.h"
#include "JobActionsTestSupport.h"
#include "PlayerTestSupport.h"
#include "RecordingPlayerStart.h"

#include "PrivateSessionBus.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/MessageBoxService.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "player/MSNDetectUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerSkinUnit.h"
#include "player/InternalPlayerMenuUnit.h"
#include "player/PlayerManagerUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "player/outside/WinampPlayerUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QDBusConnectionInterface>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

using namespace lumora::test;
using namespace player_test;

namespace playerstripe2e {

// The collection of the test: two tagged MP3 tracks of 20 seconds, not yet played.
struct TStripCollection
{
  TStripCollection()
  {
    Collection = StartedCollection();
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

// The collection file of the running script.
QString &CollectionFile()
{
  static QString file;
  return file;
}

// Runs Script in the started program with the built-in player writing into a WAV file and the two
// tracks in the queue, the first current.
void RunWithQueue(
    const std::function<void(TLumoraMainForm &, TBassPlayer &, TVirtualPlayerClock &, const QStringList &)> &Script)
{
  TStripCollection tracks;
  ASSERT_EQ(Sqlite(tracks.Collection, "SELECT COUNT(*) FROM tblDetail"), "2");
  CollectionFile() = tracks.Collection;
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
          queue->AddFileEntry(file, QString(), false, false, QString(), QString(), QString(), 0, 0, 0, QString(),
                              QString(), QString());
        queue->GetNowPlayingList().SetCurrentIndex(0);
        Script(Form, *player, clock, tracks.Files);
      },
      factory);
}

void Click(QWidget *Target)
{
  const QPoint at(Target->width() / 2, Target->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, Target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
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
    // Both tracks enqueued again from the track list while the first plays: the strip counts
    // the longer queue at once.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.filename LIKE '%'"));
    Form.ActionDataModule()->FindAction("EnqueueAction")->trigger();
    EXPECT_TRUE(WaitUntil([&] { return GetPLSDataModule()->GetNowPlayingList().GetCount() == 4; }));
    EXPECT_TRUE(WaitUntil(
        [&] { return strip->TitleLabel()->text() == "1/4. Aster Vale - Morning (2006) from First Light"; }, 1000))
        << strip->TitleLabel()->text().toStdString();
    EXPECT_EQ(Player.GetFileName(), Files[0]);
    EXPECT_TRUE(strip->PositionSlider()->isEnabled());
    EXPECT_TRUE(strip->InfoLabel()->text().contains("kBps")) << strip->InfoLabel()->text().toStdString();
    Clock.Advance(3000);
    QCoreApplication::processEvents();
    NotifyLumoraEvent<TLumoraApplicationEventManager>(36, -1, nullptr);
    EXPECT_EQ(strip->TimeDisplay()->Caption(), Player.GetTimeText());
    EXPECT_GT(strip->PositionSlider()->Position(), 0);

    // The screenshots: the strip in its own colours and in Blue, and the compact window.
    EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-default.png"));
    strip->Skin().SetColorTheme(5);
    EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-blue.png"));
    strip->Skin().SetColorTheme(0);
    QMenu *menu = strip->PopupMenu();
    emit menu->aboutToShow();
    menu->adjustSize();
    EXPECT_TRUE(menu->grab().save(BinaryDir() + "/player-strip-menu.png"));
    QStringList entries;
    for (QAction *entry : menu->actions())
      if (!entry->isSeparator() && entry->isVisible())
        entries << entry->text();
    EXPECT_EQ(entries,
              (QStringList{"Internal Player", "Tools", "Playlists && Smart Playlists", "Options", "Player Mode"}));

    // The Player menu's "Player Mode" switches to the compact window.
    auto *playerMenu = Form.findChild<QMenu *>("PlayerMenu");
    ASSERT_TRUE(playerMenu);
    EXPECT_TRUE(playerMenu->actions().contains(strip->FindOwnAction("PlayerModeAction")));
    strip->FindOwnAction("PlayerModeAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.PlayerMode());
    EXPECT_TRUE(strip->Skin().CompactMode());
    EXPECT_TRUE(Form.grab().save(BinaryDir() + "/player-strip-compact.png"));
    strip->FindOwnAction("StandardModeAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form.PlayerMode());
    EXPECT_FALSE(strip->Skin().CompactMode());

    // Play again pauses.
    Click(strip->PlayButton());
    EXPECT_EQ(Player.GetState(), psPaused);
    EXPECT_TRUE(strip->PlayButton()->Toggled());
    Click(strip->PlayButton());
    EXPECT_TRUE(Player.IsPlaying());
  });
}

// The last track of the queue plays to its end: the strip reads as before anything was played.
TEST(PlayerStripEndToEnd, WhenTheQueueEndsTheStripSaysNoTrackPlaying)
{
  RunWithQueue([](TLumoraMainForm &Form, TBassPlayer &Player, TVirtualPlayerClock &Clock, const QStringList &Files) {
    TInternalPlayerFrame *strip = Form.PlayerPanel();
    ASSERT_TRUE(strip);
    GetPLSDataModule()->GetNowPlayingList().SetCurrentIndex(1);
    Click(strip->PlayButton());
    ASSERT_EQ(Player.GetFileName(), Files[1]);
    ASSERT_TRUE(WaitUntil([&] { return strip->TitleLabel()->text().startsWith("2/2. "); }))
        << strip->TitleLabel()->text().toStdString();
    Clock.Advance(25000);
    // The end for good takes the position slider away last of all.
    ASSERT_TRUE(WaitUntil([&] { return !Player.IsPlaying() && !strip->PositionSlider()->isEnabled(); }));
    EXPECT_EQ(strip->TitleLabel()->text(), "No Track Playing");
    EXPECT_EQ(strip->InfoLabel()->text(), "");
    EXPECT_EQ(strip->TimeDisplay()->Caption(), "00:00/00:00");
    EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-queue-ended.png"));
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
    EXPECT_TRUE(strip->Skin().CompactMode());
    EXPECT_TRUE(strip->findChild<QAction *>("AlwaysOnTopTBXItem")->isVisible());
    fire(23);
    EXPECT_FALSE(strip->Skin().CompactMode());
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

// A click on the stars at Rating (0..10 half stars).
void ClickStars(TVXARatingControl *Stars, int Rating)
{
  const QPointF at(Stars->width() * Rating / 10.0, Stars->height() / 2.0);
  QMouseEvent move(QEvent::MouseMove, at, Stars->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Stars, &move);
  QMouseEvent press(QEvent::MouseButtonPress, at, Stars->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Stars, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Stars->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(Stars, &release);
}

// The entry of Menu, or of a menu below it, with that text.
QAction *MenuEntry(QMenu *Menu, const QString &Text)
{
  for (QAction *action : Menu->actions()) {
    if (action->text() == Text)
      return action;
    if (action->menu())
      if (QAction *inner = MenuEntry(action->menu(), Text))
        return inner;
  }
  return nullptr;
}

QVariant PendingValue(const QString &File, int ValueKind)
{
  const int index = GetPendingJobList().IndexOfJob(2, File, quint8(ValueKind));
  const std::optional<TPendingJobItem> job = index < 0 ? std::nullopt : GetPendingJobList().GetJob(index);
  return job ? job->Value : QVariant();
}

// Plays File from the strip and waits until its data is read.
void PlayInStrip(TLumoraMainForm &Form, TBassPlayer &Player, const QString &File, int Index)
{
  TInternalPlayerFrame *strip = Form.PlayerPanel();
  GetPLSDataModule()->GetNowPlayingList().SetCurrentIndex(Index);
  if (Player.IsPlaying())
    Player.Stop();
  Click(strip->PlayButton());
  ASSERT_EQ(Player.GetFileName(), File);
  ASSERT_TRUE(WaitUntil(
      [&] { return strip->RatingControl()->isEnabled() && !strip->TitleLabel()->text().startsWith("No Track"); }));
}

TEST(PlayerStripEndToEnd, TheStarsRateThePlayingTrackInTheCollectionAndInTheTagsOfAnOutsideFile)
{
  RunWithQueue([](TLumoraMainForm &Form, TBassPlayer &Player, TVirtualPlayerClock &, const QStringList &Files) {
    TInternalPlayerFrame *strip = Form.PlayerPanel();
    ASSERT_TRUE(strip);
    PlayInStrip(Form, Player, Files[0], 0);
    TRecording<TLumoraBrowserEventManager> browser;
    TRecording<TLumoraApplicationEventManager> application;

    // A track of the collection: the row at once, the file through a pending job.
    ClickStars(strip->RatingControl(), 8);
    EXPECT_EQ(Sqlite(CollectionFile(), "SELECT rating FROM tblDetail WHERE filename = '01 Morning.mp3'"), "204");
    EXPECT_EQ(PendingValue(Files[0], 5), QVariant(204));
    EXPECT_EQ(strip->RatingControl()->Rating(), 8);
    EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
    EXPECT_EQ(TLumoraSession::GetSession()->PendingRating(), -1);
    QList<int> order;
    for (int code : browser.Codes())
      if (code == 57 || code == 66 || code == 58)
        order << code;
    EXPECT_EQ(order, (QList<int>{57, 66, 58}));
    ASSERT_TRUE(browser.Find(66));
    EXPECT_EQ(browser.Find(66)->Value.toInt(), 204);
    ASSERT_TRUE(application.Find(66));
    EXPECT_EQ(application.Find(66)->Value.toInt(), 204);
    EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-rated.png"));

    // Once the player lets go of the file the pending job writes it.
    Player.Stop();
    Form.PendingJobTimer().setInterval(50);
    Form.PendingJobTimer().start();
    ASSERT_TRUE(WaitUntil([&] { return GetPendingJobList().GetCount() == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return ReadTag(Files[0]).value("rating").toInt() == 204; }))
        << ReadTag(Files[0]).value("rating").toInt();

    // A file outside the collection gets the rating in its tags directly.
    const QString outside = MakeTempDir("strip-e2e-outside") + "/Outside.mp3";
    ASSERT_TRUE(QFile::copy(Files[1], outside));
    GetPLSDataModule()->AddFileEntry(outside, QString(), false, false, QString(), QString(), QString(), 0, 0, 0,
                                     QString(), QString(), QString());
    PlayInStrip(Form, Player, outside, 2);
    ClickStars(strip->RatingControl(), 8);
    EXPECT_EQ(ReadTag(outside).value("rating").toInt(), 204);
    EXPECT_FALSE(PendingValue(outside, 5).isValid());
    EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
  });
}

TEST(PlayerStripEndToEnd, GenrePopularityAndQualityFromTheStripsMenus)
{
  RunWithQueue([](TLumoraMainForm &Form, TBassPlayer &Player, TVirtualPlayerClock &, const QStringList &Files) {
    TInternalPlayerFrame *strip = Form.PlayerPanel();
    ASSERT_TRUE(strip);
    // A genre with an ampersand and no style, and one below a style of a category.
    Sqlite(CollectionFile(), "INSERT INTO tblGenres (GenreName) VALUES ('R&B')");
    PlayInStrip(Form, Player, Files[0], 0);
    QMenu *genres = strip->Menu().GenreMenu();
    // The genres are read when the menu is first shown after the collection opened.
    emit strip->PopupMenu()->aboutToShow();
    QStringList tail;
    for (QAction *entry : genres->actions())
      if (!entry->isSeparator())
        tail << entry->text();
    ASSERT_GE(tail.size(), 3);
    EXPECT_EQ(tail.mid(tail.size() - 3), (QStringList{"Uncategorized", "Clear Genre", "Refresh"}));
    QAction *rnb = MenuEntry(genres, "R&&B");
    ASSERT_TRUE(rnb) << "the ampersand is doubled in the caption";
    rnb->trigger();
    EXPECT_EQ(Sqlite(CollectionFile(), "SELECT genre FROM tblDetail WHERE filename = '01 Morning.mp3'"), "R&B");
    EXPECT_EQ(PendingValue(Files[0], 1), QVariant("R&B"));
    EXPECT_FALSE(TLumoraSession::GetSession()->Busy());

    // "Obscure" is 8 on the rating scale.
    MenuEntry(strip->PopupMenu(), "Obscure")->trigger();
    EXPECT_EQ(Sqlite(CollectionFile(), "SELECT obscure FROM tblDetail WHERE filename = '01 Morning.mp3'"), "204");
    EXPECT_EQ(PendingValue(Files[0], 21), QVariant(204));

    // The quality goes into the tags only, while the track plays.
    const QString quality = Sqlite(CollectionFile(), "SELECT quality FROM tblDetail WHERE filename = '01 Morning.mp3'");
    QAction *excellent = MenuEntry(strip->PopupMenu(), "Excellent");
    ASSERT_TRUE(excellent);
    excellent->trigger();
    EXPECT_EQ(Sqlite(CollectionFile(), "SELECT quality FROM tblDetail WHERE filename = '01 Morning.mp3'"), quality);
    EXPECT_FALSE(TLumoraSession::GetSession()->Busy());

    // A database that fails the statement: nothing stored, and the busy flag does not stay set.
    Sqlite(CollectionFile(), "ALTER TABLE tblDetail RENAME TO tblDetailAway");
    MenuEntry(strip->PopupMenu(), "Famous")->trigger();
    EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
    Sqlite(CollectionFile(), "ALTER TABLE tblDetailAway RENAME TO tblDetail");
    EXPECT_EQ(Sqlite(CollectionFile(), "SELECT obscure FROM tblDetail WHERE filename = '01 Morning.mp3'"), "204");

    // No messenger on this desktop takes the album picture.
    QString messenger = "x";
    TMSNDetect::GetMessengerPath(messenger);
    EXPECT_TRUE(messenger.isEmpty());
    EXPECT_FALSE(TMSNDetect::IsMessenger8OrNewer());
  });
}

TEST(PlayerStripEndToEnd, InPartyModeTheStarsAskForThePasswordFirst)
{
  RunWithQueue([](TLumoraMainForm &Form, TBassPlayer &Player, TVirtualPlayerClock &, const QStringList &Files) {
    TInternalPlayerFrame *strip = Form.PlayerPanel();
    ASSERT_TRUE(strip);
    PlayInStrip(Form, Player, Files[0], 0);
    L2Global()->Settings().SetPartyModePassword("Secret");
    TLumoraSession::GetSession()->SetPartyMode(true);
    const auto rating = [] {
      return Sqlite(CollectionFile(), "SELECT rating FROM tblDetail WHERE filename = '01 Morning.mp3'");
    };
    const QString before = rating();

    // Typed: the entries and whether OK was enabled for each; Escape or OK at the end.
    const auto answer = [](const QStringList &Typed, bool Accept, QList<bool> &OkEnabled, bool Screenshot) {
      QTimer::singleShot(0, [=, &OkEnabled] {
        auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), "Partymode Password Request");
        auto *edit = form->findChild<QLineEdit *>("PasswordEdit");
        auto *check = form->findChild<QTimer *>("PasswordCheckTimer");
        QPushButton *ok = nullptr;
        for (QPushButton *button : form->findChildren<QPushButton *>())
          if (button->text() == "OK")
            ok = button;
        ASSERT_TRUE(edit && check && ok);
        for (const QString &text : Typed) {
          edit->setText(text);
          ASSERT_TRUE(WaitUntil([check] { return !check->isActive(); }, 5000));
          OkEnabled << ok->isEnabled();
        }
        if (Screenshot) {
          EXPECT_TRUE(form->grab().save(BinaryDir() + "/party-mode-password.png"));
        }
        if (Accept)
          ok->click();
        else {
          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QApplication::sendEvent(form, &escape);
        }
      });
    };
    QList<bool> enabled;
    answer({"secret"}, false, enabled, false);
    ClickStars(strip->RatingControl(), 6);
    EXPECT_EQ(enabled, QList<bool>{false});
    EXPECT_EQ(rating(), before) << "Escape runs nothing";

    enabled.clear();
    answer({"secret", "Secret"}, true, enabled, true);
    ClickStars(strip->RatingControl(), 6);
    EXPECT_EQ(enabled, (QList<bool>{false, true}));
    EXPECT_EQ(rating(), "153");

    // The next edit asks again.
    enabled.clear();
    answer({}, false, enabled, false);
    ClickStars(strip->RatingControl(), 2);
    EXPECT_EQ(rating(), "153");
    TLumoraSession::GetSession()->SetPartyMode(false);
    ClickStars(strip->RatingControl(), 2);
    EXPECT_EQ(rating(), "51") << "with party mode off nothing asks";
    L2Global()->Settings().SetPartyModePassword("");
  });
}

TEST(PlayerStripEndToEnd, TheSmallPicturesMenuSetsAndRemovesTheAlbumsPicture)
{
  RunWithQueue([](TLumoraMainForm &Form, TBassPlayer &Player, TVirtualPlayerClock &, const QStringList &Files) {
    TInternalPlayerFrame *strip = Form.PlayerPanel();
    ASSERT_TRUE(strip);
    PlayInStrip(Form, Player, Files[0], 0);
    const QString picture = MakeTempDir("strip-e2e-picture") + "/front.png";
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    const auto stored = [] {
      return Sqlite(CollectionFile(), "SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = (SELECT album_id FROM "
                                      "tblDetail WHERE filename = '01 Morning.mp3')");
    };

    // The file dialog opens in the album's folder; the picture is copied into the store.
    QString folder;
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      folder = dialog->directory().absolutePath();
      lumora::test::ChooseInFileDialog(*dialog, picture);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    emit strip->MiniImageMenu()->aboutToShow();
    QAction *add = strip->MiniImageMenu()->findChild<QAction *>("AddUpdateImageAction");
    ASSERT_TRUE(add);
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    EXPECT_EQ(folder, QFileInfo(Files[0]).absolutePath());
    const QString path = stored();
    EXPECT_FALSE(path.isEmpty());
    EXPECT_NE(QFileInfo(path).absoluteFilePath(), QFileInfo(picture).absoluteFilePath()) << "a copy is stored";
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(picture)) << "the user's picture stays where it was";
    EXPECT_FALSE(TLumoraSession::GetSession()->Busy());

    EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-picture.png"));

    // The mouse resting on the small picture shows it enlarged, with the stored picture's file.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(strip->MiniImage(), &enter);
    ASSERT_TRUE(WaitUntil(
        [&] { return strip->Skin().EnlargedPicture() && strip->Skin().EnlargedPicture()->isVisible(); }, 10000));
    TThumbnailHintImage *enlarged = strip->Skin().EnlargedPicture();
    EXPECT_EQ(enlarged->PictureFile(), path);
    EXPECT_FALSE(enlarged->Image1()->pixmap().isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(enlarged->grab().save(BinaryDir() + "/player-enlarged-picture.png"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(enlarged, &leave);
    EXPECT_TRUE(WaitUntil([&] { return !strip->Skin().EnlargedPicture(); }, 5000));

    // Removing asks first.
    emit strip->MiniImageMenu()->aboutToShow();
    EXPECT_TRUE(strip->MiniImageMenu()->findChild<QAction *>("RemovePictureAction")->isEnabled());
    EXPECT_TRUE(strip->MiniImageMenu()->findChild<QAction *>("ViewOriginalPictureAction")->isEnabled());
    TScriptedMessageBoxService messages({mrNo, mrYes});
    strip->MiniImageMenu()->findChild<QAction *>("RemovePictureAction")->trigger();
    EXPECT_EQ(stored(), path) << "No keeps it";
    strip->MiniImageMenu()->findChild<QAction *>("RemovePictureAction")->trigger();
    EXPECT_EQ(stored(), "");
    ASSERT_EQ(messages.Asked().size(), 2);
    EXPECT_EQ(messages.Asked().first(),
              "Remove the album picture from the collection? The picture file itself is kept.");
  });
}

} // namespace playerstripe2e

namespace playerstripe2e {

// mpv with its MPRIS script on the test's own bus, idle until the program hands it a file.
class TMpvOnBus
{
public:
  explicit TMpvOnBus(const QByteArray &Address) : FAddress(Address)
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(Address));
    FProcess.setProcessEnvironment(environment);
    FProcess.start("mpv", {"--no-config", "--idle=yes", "--ao=null", "--vo=null", "--no-terminal",
                           "--script=/usr/lib/mpv-mpris/mpris.so"});
  }
  ~TMpvOnBus()
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  bool Started() { return FProcess.waitForStarted(); }
  QString Playerctl(const QStringList &Args)
  {
    QProcess process;
    process.setProcessEnvironment(FProcess.processEnvironment());
    process.start("playerctl", QStringList{"-p", "mpv"} + Args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }

private:
  QByteArray FAddress;
  QProcess FProcess;
};

// "Player Type" 4 with mpv as the outside player: a track played from the track list plays in mpv,
// the strip follows it, and the strip's pause and next buttons steer mpv; a stop made in mpv is
// the user's.
TEST(PlayerStripEndToEnd, TheStripSteersAnOutsideMprisPlayer)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString busName = "org.mpris.MediaPlayer2.mpv";
  QDBusConnection connection = QDBusConnection::connectToBus(QString::fromLatin1(bus.Address), "strip-outside-e2e");
  ASSERT_TRUE(connection.isConnected());
  TMpvOnBus mpv(bus.Address);
  ASSERT_TRUE(mpv.Started()) << "mpv did not start";
  ASSERT_TRUE(WaitUntil([&] { return connection.interface()->isServiceRegistered(busName).value(); }));

  TStripCollection tracks;
  {
    TRegLumora settings;
    settings.SetPlayerType(4);
    settings.SetWinampBusName(busName);
    // The test started mpv: the program has nothing to start.
    settings.SetWinampCommand("");
    settings.SetPlayerTheme(0);
    settings.SetPlayerVisible(true);
  }
  // The program's outside player as the settings make it, on the test's bus.
  auto factory = [&](int Type) -> std::unique_ptr<TAbstractPlayer> {
    if (Type != 4)
      return MakeSilentPlayer(Type);
    TRegLumora settings;
    return std::make_unique<TWinampPlayer>(
        TMprisRemote(connection, settings.GetWinampBusName(), settings.GetWinampCommand()));
  };
  // mpv names its file by the address it was handed, encoded.
  const QString morning = QUrl::fromLocalFile(tracks.Files[0]).toString(QUrl::FullyEncoded);
  const QString evening = QUrl::fromLocalFile(tracks.Files[1]).toString(QUrl::FullyEncoded);
  Start(
      [&](TLumoraMainForm &Form) {
        Form.resize(1100, 760);
        auto *player = dynamic_cast<TWinampPlayer *>(TPlayerHost::Get()->Player());
        ASSERT_TRUE(player) << "\"Player Type\" 4 is the outside player";
        TInternalPlayerFrame *strip = Form.PlayerPanel();
        ASSERT_TRUE(strip);
        GetPLSDataModule()->GetNowPlayingList().Clear();

        // Both tracks from the track list, enqueued and played: the first plays in mpv.
        ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'First Light'"));
        Form.ActionDataModule()->FindAction("PlayFileListAction")->trigger();
        ASSERT_TRUE(WaitUntil([&] {
          return mpv.Playerctl({"metadata", "xesam:url"}) == morning;
        })) << mpv.Playerctl({"metadata", "xesam:url"}).toStdString();
        EXPECT_TRUE(WaitUntil([&] { return mpv.Playerctl({"status"}) == "Playing"; }))
            << mpv.Playerctl({"status"}).toStdString();
        EXPECT_EQ(GetPLSDataModule()->GetNowPlayingList().GetCount(), 2);
        EXPECT_TRUE(WaitUntil([&] {
          return strip->TitleLabel()->text() == "1/2. Aster Vale - Morning (2006) from First Light";
        })) << strip->TitleLabel()->text().toStdString();
        EXPECT_TRUE(WaitUntil([&] { return !strip->PlayButton()->Toggled(); }))
            << "the play button shows its pause face";
        // The strip's clock follows mpv's.
        ASSERT_TRUE(WaitUntil([&] { return strip->PositionSlider()->Position() > 0; }));
        EXPECT_TRUE(strip->grab().save(BinaryDir() + "/player-strip-outside-player.png"));

        // Pause in the strip pauses mpv, and the strip shows it.
        Click(strip->PlayButton());
        EXPECT_TRUE(WaitUntil([&] { return mpv.Playerctl({"status"}) == "Paused"; }));
        EXPECT_TRUE(WaitUntil([&] { return strip->PlayButton()->Toggled(); })) << "the play button shows its play face";
        Click(strip->PlayButton());
        EXPECT_TRUE(WaitUntil([&] { return mpv.Playerctl({"status"}) == "Playing"; }));

        // Next in the strip: mpv plays the queue's second track.
        Click(strip->NextButton());
        ASSERT_TRUE(WaitUntil([&] { return mpv.Playerctl({"metadata", "xesam:url"}) == evening; }));
        EXPECT_TRUE(WaitUntil([&] { return mpv.Playerctl({"status"}) == "Playing"; }))
            << mpv.Playerctl({"status"}).toStdString();
        EXPECT_TRUE(WaitUntil([&] { return strip->TitleLabel()->text().startsWith("2/2. "); }))
            << strip->TitleLabel()->text().toStdString();
        EXPECT_EQ(GetPLSDataModule()->GetNowPlayingList().GetCurrentIndex(), 1);

        // A stop made in mpv halfway through the track is the user's: nothing else plays.
        // Past the track's first seconds, so that the player's half-second looks have seen it play.
        ASSERT_TRUE(WaitUntil([&] { return player->GetPosition() >= 3; }));
        TRecording<TLumoraApplicationEventManager> events;
        mpv.Playerctl({"stop"});
        ASSERT_TRUE(WaitUntil([&] { return events.Find(TPlayerManager::aePlayEnd) != nullptr; }));
        EXPECT_TRUE(player->StoppedByUser);
        // A moment in which a wrongly started next track would show.
        WaitUntil([] { return false; }, 1000);
        EXPECT_EQ(mpv.Playerctl({"status"}), "Stopped");
        EXPECT_EQ(GetPLSDataModule()->GetNowPlayingList().GetCurrentIndex(), 1);
      },
      factory);
}

} // namespace playerstripe2e
