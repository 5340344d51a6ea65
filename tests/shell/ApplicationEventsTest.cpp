// The application events the main window acts on, with the test's player in the running program
// and the window's clock in the test's hand: status texts, view requests, the start requests of
// the desktop's AutoPlay, the end of a track, the play-count point and the last.fm submission.

#include "CollectionTestSupport.h"
#include "EventRecorder.h"
#include "JobActionsTestSupport.h"
#include "RecordingPlayerStart.h"
#include "StartupTestSupport.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "player/LastFMControllerUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/IdleWorkUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "browser/tracklist/TrackListModelUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "platform/drives/Drives.h"
#include "platform/drives/MountWatch.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QCursor>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QLabel>
#include <QStatusBar>

using namespace lumora::test;

namespace applicationeventstest {

// Sends one application event to every subscriber. The tests check the result right after the
// call, so they rely on the handlers having run by the time it returns. Value defaults to -1 for
// events that carry no data.
void fire(quint8 Code, const QVariant &Value = -1, TLumoraEventObject *Sender = nullptr)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, Sender);
}

// Stands in for the last.fm controller and notes what the window asks of it. It reports itself
// enabled and keeps artist and title of a cached track; the last two arguments are ignored.
struct TRecordingLastFM : ILastFMController
{
  bool Enabled() const override { return true; }
  void CacheTrack(const QString &Artist, const QString &Title, const QString &, int) override
  {
    Cached << Artist + " - " + Title;
  }
  // Counts calls, not tracks: a call with nothing cached counts as well.
  void Submit() override { ++Submits; }
  QStringList Cached;
  int Submits = 0;
};

// The program started with the test's player and a clock the test moves.
class ApplicationEventsTest : public ::testing::Test
{
protected:
  // The state is reset before the services and the program are installed, so nothing of a previous
  // test reaches them. The question hook answers yes at once; a real message box would wait for a
  // user and hang the run.
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    InstallProgram();
    TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
    // The function reads the member at each call, so a test that assigns Clock moves the window's
    // time. It holds a pointer to this fixture, which is why TearDown has to take it out again.
    TLumoraMainForm::SetClock([this] { return Clock; });
    Scratch = MakeTempDir("app-events");
  }
  // These hooks are static and outlive the fixture. Left in place, the clock would read a
  // destroyed object, and the last.fm pointer would lead to a local variable of the finished test.
  // The job list is shared by the whole process too, so jobs left here would show up in the next
  // test.
  void TearDown() override
  {
    TLumoraMainForm::SetClock({});
    TLumoraMainForm::SetQuestion({});
    SetLastFMController(nullptr);
    GetPendingJobList().Clear();
  }
  // Starts the program and runs Script inside it. A failed ASSERT in the script leaves just the
  // script: statements after run() in the test body are still reached, so clean-up that must
  // happen in any case belongs there.
  void run(const std::function<void(TLumoraMainForm &, TRecordingPlayer &)> &Script)
  {
    StartWithRecordingPlayer(Script, &PlayerClock);
  }
  // Files that pass for audio by their names; the test's player never opens them.
  QStringList makeFiles(const QString &Folder, const QStringList &Names)
  {
    QStringList files;
    for (const QString &name : Names) {
      WriteFile(Folder + "/" + name, "x");
      files << Folder + "/" + name;
    }
    return files;
  }
  // Reads the queue anew at each call and returns the names in queue order, which need not be the
  // order in which makeFiles() got them.
  QStringList queueFiles() const
  {
    QStringList files;
    TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
    for (int i = 0; i < queue.GetCount(); ++i)
      files << queue.GetEntry(i).FileName;
    return files;
  }

  // What the window takes for the current time. It is independent of PlayerClock: advancing one
  // leaves the other where it stands.
  QDateTime Clock = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
  TVirtualPlayerClock PlayerClock;
  QString Scratch;
};

// The picture number passed in counts for panel 0, which shows the 5 it is given. The job panel
// ignores its 7: it shows 192 while it has a text and -1, no picture, once the text is empty.
TEST_F(ApplicationEventsTest, StatusTextsWaitForTheReadyWindowAndTheJobPanelIsBoldWithItsPicture)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    auto *jobs = Form.findChild<QLabel *>("MainStatusPanel2");
    auto *first = Form.findChild<QLabel *>("MainStatusPanel0");
    ASSERT_TRUE(jobs && first);
    TLumoraSession &session = *TLumoraSession::GetSession();
    // With the flag off the text is dropped. It has to be on again before the next call, or the
    // checks below would see the old texts.
    session.SetMainFormActivated(false);
    TL2Global::ShowStatusText("too early", 0, 5);
    EXPECT_NE(first->text(), "too early");
    session.SetMainFormActivated(true);

    TL2Global::ShowStatusText("Writing tags (3)", 2, 7);
    EXPECT_EQ(jobs->text(), "Writing tags (3)");
    EXPECT_TRUE(jobs->font().bold());
    EXPECT_EQ(jobs->property("imageIndex").toInt(), 192);
    EXPECT_EQ(jobs->toolTip(), "Writing tags (3)");
    // Kept for looking at; no check compares the picture.
    Form.grab().save(BinaryDir() + "/status-job-panel.png");
    TL2Global::ShowStatusText("", 2, 7);
    EXPECT_FALSE(jobs->font().bold());
    EXPECT_EQ(jobs->property("imageIndex").toInt(), -1);
    TL2Global::ShowStatusText("12 tracks", 0, 5);
    EXPECT_EQ(first->text(), "12 tracks");
    EXPECT_EQ(first->property("imageIndex").toInt(), 5);
  });
}

TEST_F(ApplicationEventsTest, TheInformationBrowsersWorkRunsTheMarqueeAndAHiddenProgressWindowComesBack)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    auto *information = Form.findChild<QStatusBar *>("MIBTBXStatusBar");
    auto *main = Form.findChild<QStatusBar *>("MainStatusBar");
    auto *panel = Form.findChild<QLabel *>("MIBStatusPanel0");
    auto *marquee = Form.findChild<TMarqueeBar *>("MarqueeBar");
    ASSERT_TRUE(information && main && panel && marquee);
    // Events 31 and 32 swap the two status bars, 33 starts the work, 35 reports its progress and
    // 34 ends it. The checks use isHidden(), which tells a widget's own state and does not depend
    // on its parents being on screen.
    fire(31);
    EXPECT_FALSE(information->isHidden());
    EXPECT_TRUE(main->isHidden());
    fire(33, QStringLiteral("Reading the artist's files"));
    EXPECT_TRUE(marquee->Active());
    EXPECT_FALSE(marquee->isHidden());
    EXPECT_EQ(panel->text(), "Reading the artist's files");
    EXPECT_EQ(panel->property("imageIndex").toInt(), 213);
    // A progress text replaces the starting text and takes its picture away, but the marquee has
    // to go on running until event 34.
    fire(35, QStringLiteral("12 of 40 files"));
    EXPECT_EQ(panel->text(), "12 of 40 files");
    EXPECT_EQ(panel->property("imageIndex").toInt(), -1);
    EXPECT_TRUE(marquee->Active());
    fire(34);
    EXPECT_FALSE(marquee->Active());
    EXPECT_TRUE(marquee->isHidden());
    EXPECT_EQ(panel->text(), "");
    fire(32);
    EXPECT_TRUE(information->isHidden());
    EXPECT_FALSE(main->isHidden());

    // The shared progress window, hidden behind the main window, is shown again.
    TNewProgressForm::ShowProgressForm(10, 0, false, {});
    ASSERT_TRUE(TNewProgressForm::Instance());
    TNewProgressForm::Instance()->hide();
    fire(70);
    EXPECT_TRUE(TNewProgressForm::Instance()->isVisible());
    TNewProgressForm::CloseProgressForm();
    // With the shared window closed the event must not bring one up. The check accepts both
    // outcomes of closing: no instance at all, or one that stays hidden.
    fire(70);
    EXPECT_FALSE(TNewProgressForm::Instance() && TNewProgressForm::Instance()->isVisible());
  });
}

TEST_F(ApplicationEventsTest, AnotherDatabaseOpenedMovesTheCollectionsConnectionToIt)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    TRegLumora &settings = L2Global()->Settings();
    const QString first = settings.GetRecentDatabase();
    const QString other = Scratch + "/other.db";
    // Writes a complete copy of the first database. The country added to the copy is the one
    // difference between the two files, so counting it tells which file the connection reads: 0 in
    // the first, 1 in the other.
    EXPECT_EQ(RunProgram("sqlite3", {first, "VACUUM INTO '" + other + "'"}), 0);
    EXPECT_EQ(RunProgram("sqlite3", {other, "INSERT INTO tblCountries (CountryName) VALUES ('Elsewhere')"}), 0);
    TLumoraDataModule &collection = TLumoraDataModules::Get()->Collection();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE CountryName = 'Elsewhere'");
    EXPECT_EQ(collection.DBEConnection().ExecuteScalar(count).toInt(), 0);

    // The status bar counts the collection it moved to, not the one before.
    const QString counts = Form.PanelText(0, 0);
    // Both files hold the same tracks, so the right text after the move equals the text before it.
    // Without this marker the wait below would succeed on the old text even if nobody had counted
    // again.
    Form.SetPanel(0, 0, QStringLiteral("counts of the collection before"), -1);
    settings.SetRecentDatabase(other);
    fire(8);
    EXPECT_EQ(collection.CurrentDatabaseFile(), other);
    EXPECT_EQ(collection.DBEConnection().ExecuteScalar(count).toInt(), 1);
    // The connection has moved when fire() returns, but the counts may arrive later, hence the
    // wait.
    EXPECT_TRUE(WaitUntil([&] { return Form.PanelText(0, 0) == counts; }, 5000)) << Form.PanelText(0, 0).toStdString();
    // Going back shows that the move works in both directions, and leaves the setting on the
    // database the program was started with.
    settings.SetRecentDatabase(first);
    fire(8);
    EXPECT_EQ(collection.DBEConnection().ExecuteScalar(count).toInt(), 0);
  });
}

TEST_F(ApplicationEventsTest, AMountChangeRefreshesTheMusicLibrarysDrivesOnceTheWindowIsReady)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library && Form.MountWatch());
    // Looks up the icon of "/" in the list the library filled last, so it changes after a refresh
    // and not when the drive itself changes. It gives -1 when "/" is not listed.
    const auto rootIcon = [library] {
      for (const TDriveIconItem &drive : library->Fillers().DriveList())
        if (drive.Root == "/")
          return drive.IconIndex;
      return -1;
    };
    const int before = rootIcon();
    // Preconditions of the test: "/" must be listed, and must not already have the icon 144 of an
    // optical drive, or the change below could not be seen.
    ASSERT_NE(before, -1);
    ASSERT_NE(before, 144);
    LumoraDrives::OverrideDrive("/", LumoraDrives::TDriveKind::Optical, true);
    TLumoraSession &session = *TLumoraSession::GetSession();
    // The override is already in force here, so an unchanged icon means that the handler did
    // nothing while the window was not ready. The same call with the flag on then picks the change
    // up.
    session.SetMainFormActivated(false);
    Form.Events().DeviceChange();
    EXPECT_EQ(rootIcon(), before);
    session.SetMainFormActivated(true);
    Form.Events().DeviceChange();
    EXPECT_EQ(rootIcon(), 144);
    // The mount table's watch reaches the same handler.
    LumoraDrives::ClearDriveOverrides();
    emit Form.MountWatch()->Changed();
    EXPECT_EQ(rootIcon(), before);
    // A mount that changes no drive of the list (another program's scratch file system) leaves
    // the tree, and the nodes the user opened, as they are.
    int resets = 0;
    QObject::connect(library->Model(), &QAbstractItemModel::modelReset, library, [&resets] { ++resets; });
    emit Form.MountWatch()->Changed();
    EXPECT_EQ(resets, 0);
  });
  // Repeated outside the script because the overrides are shared by the process, and a failed
  // ASSERT above would skip the clearing inside it.
  LumoraDrives::ClearDriveOverrides();
}

TEST_F(ApplicationEventsTest, ReapplyingTheSettingsRefreshesTheSessionsCopiesAndTheTrackListsLook)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    TRegLumora &settings = L2Global()->Settings();
    TLumoraSession &session = *TLumoraSession::GetSession();
    ASSERT_TRUE(Form.DatabaseList() && Form.DatabaseList()->Container());
    TTrackListModel &list = *Form.DatabaseList()->Container()->Model();
    // Mode 2 is the offline one; 0 further down switches it off again. The next settings are
    // derived from the present values (negated, or 7 more), so each differs from the session's
    // copy and the comparisons cannot hold without a refresh.
    settings.SetDBBrowseMode(2);
    settings.SetAlbumBrowserShowMultiple(!session.AlbumBrowserShowMultiple());
    settings.SetDesktopAlertDuration(session.DesktopAlertDuration() + 7);
    settings.SetItalicize(!list.Look.Italicize);
    // Taken before the event, while the list still has its old look. Worked out afterwards it
    // would be the opposite of the new value.
    const bool italic = !list.Look.Italicize;
    fire(24);
    EXPECT_TRUE(session.OfflineMode());
    EXPECT_EQ(session.AlbumBrowserShowMultiple(), settings.GetAlbumBrowserShowMultiple());
    EXPECT_EQ(session.DesktopAlertDuration(), settings.GetDesktopAlertDuration());
    EXPECT_EQ(list.Look.Italicize, italic);
    settings.SetDBBrowseMode(0);
    fire(24);
    EXPECT_FALSE(session.OfflineMode());

    // An outside player with its own queue hides the queue's commands.
    TActionDataModule &actions = *Form.ActionDataModule();
    // Type 4 hides the commands for the queue and the internal player, and disables the random
    // enqueueing. Type 1 below has to bring them back, so the handler must set both states and not
    // just hide.
    settings.SetPlayerType(4);
    fire(24);
    EXPECT_FALSE(actions.FindAction("PlayNextAction")->isVisible());
    EXPECT_FALSE(actions.FindAction("ConfigureAutoEnqueueAction")->isVisible());
    EXPECT_FALSE(actions.InternalPlayerAction()->isVisible());
    EXPECT_FALSE(actions.FindAction("EnqueueRandomAction")->isEnabled());
    EXPECT_FALSE(session.UseBassPlayer());
    settings.SetPlayerType(1);
    fire(24);
    EXPECT_TRUE(actions.FindAction("PlayNextAction")->isVisible());
    EXPECT_TRUE(actions.InternalPlayerAction()->isVisible());
    EXPECT_TRUE(actions.FindAction("EnqueueSimiliarAction")->isEnabled());
    EXPECT_TRUE(session.UseBassPlayer());
  });
}

TEST_F(ApplicationEventsTest, ViewRequestsBringTheirPageToTheFront)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    // Event codes and view numbers do not run in step: 15 opens view 6, while 18 opens view 4.
    // Event 17 comes twice to show that asking for the page already in front leaves it there, and
    // the closing 16 returns to a page visited before.
    const struct
    {
      quint8 Code;
      int View;
    } cases[] = {{14, 1}, {15, 6}, {16, 2}, {18, 4}, {17, 3}, {17, 3}, {16, 2}};
    for (const auto &c : cases) {
      if (!frame.ViewAction(c.View)->isEnabled())
        continue; // a view whose engine is missing here
      fire(c.Code);
      EXPECT_EQ(frame.GetActiveSubViewNumber(), c.View) << "event " << int(c.Code);
    }
  });
}

TEST_F(ApplicationEventsTest, AutoPlayRequestsPlayAFoldersMusicAndRipFromTheNamedDrive)
{
  // Given in the reverse of the expected order: files[1], "a/01 First.mp3", must come first and be
  // the one played. The music lies in sub-folders, so the search has to go down into them.
  const QStringList files =
      makeFiles(Scratch + "/disc", {"b/02 Second.flac", "a/01 First.mp3", "cover.jpg", "notes.txt"});
  run([&](TLumoraMainForm &, TRecordingPlayer &Player) {
    fire(4, Scratch + "/disc");
    EXPECT_EQ(queueFiles(), QStringList({files[1], files[0]})) << "only the audio files, in name order";
    EXPECT_EQ(Player.Played, QStringList{files[1]});
    // No such folder is made, and the request must leave the queue with its two files.
    fire(4, Scratch + "/empty-or-missing");
    EXPECT_EQ(queueFiles().size(), 2);

    fire(6, "/media/cdrom0");
    EXPECT_EQ(TLumoraSession::GetSession()->RipAudioCDPath(), "/media/cdrom0");
  });
}

TEST_F(ApplicationEventsTest, TheEndOfATrackMovesTheQueueOnOnceEvenWhenReportedTwice)
{
  const QStringList files = makeFiles(Scratch, {"a.mp3", "b.mp3", "c.mp3"});
  run([&](TLumoraMainForm &, TRecordingPlayer &Player) {
    fire(4, Scratch);
    TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
    ASSERT_EQ(queue.GetCount(), 3);
    ASSERT_EQ(queue.GetCurrentIndex(), 0);

    // The recording player does not play anything, so the test sets the state that a finished
    // track would leave behind.
    Player.State = psStopped; // the track ran out
    fire(38);
    // The player's clock has not moved since the first report, and this one must not skip "b.mp3":
    // the index stays 1 and no third file is played. After an advance of 1500 a new report counts
    // again.
    fire(38);
    EXPECT_EQ(queue.GetCurrentIndex(), 1);
    EXPECT_EQ(Player.Played, QStringList({files[0], files[1]}));
    PlayerClock.Advance(1500);
    Player.State = psStopped;
    fire(38);
    EXPECT_EQ(queue.GetCurrentIndex(), 2);

    // Stopped by the user: the queue stays.
    Player.StoppedByUser = true;
    Player.State = psStopped;
    // More than the 1500 that let the last report through, so too short a gap cannot be the reason
    // why the queue stays.
    PlayerClock.Advance(5000);
    fire(38);
    EXPECT_EQ(queue.GetCurrentIndex(), 2);
    EXPECT_EQ(Player.Played.size(), 3);
  });
}

TEST_F(ApplicationEventsTest, ThePlayCountPointQueuesAPlayCounterJobForMp3FilesOnly)
{
  const QStringList files = makeFiles(Scratch, {"one.mp3", "two.MP3", "three.flac"});
  // Switched on before the program starts and off again after run(), where a failed ASSERT in the
  // script cannot skip it.
  TRegLumora().SetSavePCNT(true);
  run([&](TLumoraMainForm &, TRecordingPlayer &Player) {
    fire(4, Scratch);
    TPendingJobList &jobs = GetPendingJobList();
    // Starting the first track may have left jobs behind; the counts below are to start from zero.
    jobs.Clear();
    TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
    // Brings the queue and the player to the same file before it reports the play-count point. The
    // position is searched for because the queue is in name order: files[1], "two.MP3", stands
    // behind "three.flac", at 2 and not at 1.
    auto countAt = [&](const QString &File, bool CuePoints) {
      queue.SetCurrentIndex(int(queueFiles().indexOf(File)));
      Player.File = File;
      Player.HasCuePoints = CuePoints;
      fire(42);
    };
    // Returns a copy, so its ItemID can still be compared after the list has changed. When the
    // file has no job the result is an empty item.
    auto jobOf = [&](const QString &File) {
      for (int i = 0; i < jobs.GetCount(); ++i)
        if (jobs.GetJob(i)->FileName == File)
          return *jobs.GetJob(i);
      return TPendingJobItem();
    };
    countAt(files[0], false);
    ASSERT_EQ(jobs.GetCount(), 1);
    // A copy as well: its ItemID is needed at the end, when the same file has been counted a
    // second time.
    const TPendingJobItem job = *jobs.GetFirstJob();
    EXPECT_EQ(job.Kind, pjkUpdatePCNT);
    EXPECT_EQ(job.FileName, files[0]);
    EXPECT_EQ(job.ValueKind, 22);
    EXPECT_EQ(job.Value.toInt(), -1);
    EXPECT_TRUE(job.ItemID.startsWith('{'));
    countAt(files[2], false); // ".flac": its counter is not written
    EXPECT_EQ(jobs.GetCount(), 1);

    // A file with cue points counts once while its tracks play on; others at every play.
    countAt(files[1], true);
    ASSERT_EQ(jobs.GetCount(), 2);
    // The ItemID tells one job from another. The same ID after a second report means that no new
    // job was made for the file; a different one means that it was counted again.
    const QString cueJob = jobOf(files[1]).ItemID;
    countAt(files[1], true);
    EXPECT_EQ(jobOf(files[1]).ItemID, cueJob) << "counted again";
    countAt(files[0], false);
    EXPECT_NE(jobOf(files[0]).ItemID, job.ItemID) << "not counted again";
  });
  TRegLumora().SetSavePCNT(false);
}

TEST_F(ApplicationEventsTest, TheSubmissionPointCachesOnlyTracksWithArtistAndTitle)
{
  // Passed on as a plain pointer, so it is declared outside the script and lives until the program
  // has ended. TearDown takes the pointer out.
  TRecordingLastFM lastFM;
  SetLastFMController(&lastFM);
  makeFiles(Scratch, {"a.mp3"});
  run([&](TLumoraMainForm &, TRecordingPlayer &) {
    fire(4, Scratch);
    TPLSEntryItem *entry = GetPLSDataModule()->GetNowPlayingList().GetCurrentEntry();
    ASSERT_TRUE(entry);
    // Two blanks: an artist of nothing but spaces counts as missing.
    entry->Artist = "  ";
    fire(41);
    EXPECT_TRUE(lastFM.Cached.isEmpty());
    entry->Artist = "Ivy Marsh";
    fire(41);
    // The file holds no tags, so the title expected is its name without the extension.
    EXPECT_EQ(lastFM.Cached, QStringList{"Ivy Marsh - a"});
    // Two events, two calls: the one with the blank artist cached nothing but still submitted what
    // might be waiting.
    EXPECT_EQ(lastFM.Submits, 2);
    // While the tag editor rewrites the collection the track is cached and waits.
    TLumoraSession::GetSession()->SetTagEditorApplying(true);
    fire(41);
    TLumoraSession::GetSession()->SetTagEditorApplying(false);
    EXPECT_EQ(lastFM.Cached.size(), 2);
    EXPECT_EQ(lastFM.Submits, 2);
  });
}

TEST_F(ApplicationEventsTest, TheVolumeStepsStopAtTheEndsAndTheTraysTellThePanel)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    TActionDataModule &actions = *Form.ActionDataModule();
    // The plain actions move the volume by 8, the tray's by 25, within 0 to 255. So 250 + 8 = 258
    // becomes 255 and 24 - 25 = -1 becomes 0, while 230 + 25 reaches 255 exactly and 9 - 8 leaves
    // 1.
    const struct
    {
      const char *Action;
      int From, To;
    } cases[] = {
        {"VolumeUpAction", 250, 255},      {"VolumeUpAction", 100, 108},     {"VolumeDownAction", 8, 0},
        {"VolumeDownAction", 9, 1},        {"TrayVolumeUpAction", 230, 255}, {"TrayVolumeUpAction", 231, 255},
        {"TrayVolumeUpAction", 100, 125},  {"TrayVolumeDownAction", 24, 0},  {"TrayVolumeDownAction", 25, 0},
        {"TrayVolumeDownAction", 100, 75},
    };
    for (const auto &c : cases) {
      Player.Volume = c.From;
      // New for each case, so an event found in it comes from this trigger and not from the case
      // before.
      TRecording<TLumoraApplicationEventManager> events;
      actions.FindAction(QLatin1String(c.Action))->trigger();
      EXPECT_EQ(Player.Volume, c.To) << c.Action << " from " << c.From;
      // Checks both directions: a tray action must send event 3, a plain one must not.
      EXPECT_EQ(events.Find(3) != nullptr, QByteArray(c.Action).startsWith("Tray")) << c.Action;
    }
  });
}

TEST(TitleScrollTest, TheTitleShowsTwentyFiveCharactersFromThePositionAndGoesOnFromTheStart)
{
  // Positions count from 1. From 8 come "HIJ" and then the whole title once: 13 characters,
  // neither filled up to 25 nor repeated further.
  EXPECT_EQ(ScrolledTitle("ABCDEFGHIJ", 8), "HIJABCDEFGHIJ");
  EXPECT_EQ(ScrolledTitle("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 1), "ABCDEFGHIJKLMNOPQRSTUVWXY");
  // From the 20th character on 11 are left, "TUVWXYZ0123"; 14 from the start make up the 25.
  EXPECT_EQ(ScrolledTitle("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 20), "TUVWXYZ0123ABCDEFGHIJKLMN");
  EXPECT_EQ(NextTitleScrollPos(0, "ABCDEFGHIJ"), 1);
  EXPECT_EQ(NextTitleScrollPos(8, "ABCDEFGHIJ"), 9);
  // The title has 10 characters. A step that would reach 10 goes to 1 instead, so the last
  // character does not get a turn at the front.
  EXPECT_EQ(NextTitleScrollPos(9, "ABCDEFGHIJ"), 1);
}

TEST_F(ApplicationEventsTest, ThePlayingTrackScrollsThroughTheTitleUntilChangedSettingsTurnItOff)
{
  makeFiles(Scratch, {"Harbour Lights At Dawn.mp3"});
  TRegLumora().SetScrollPlayerTitle(true);
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    const QString program = Form.windowTitle();
    // Nothing plays: the title stays.
    Form.TitleScrollTimerTimer();
    EXPECT_EQ(Form.windowTitle(), program);
    fire(4, Scratch);
    fire(37);
    Form.TitleScrollTimerTimer();
    EXPECT_EQ(Form.windowTitle(), " *** Harbour Lights At Da");
    Form.TitleScrollTimerTimer();
    EXPECT_EQ(Form.windowTitle(), "*** Harbour Lights At Daw");
    // The end of the text goes on with its start; at the text's length it starts again.
    for (int i = 0; i < 24; ++i)
      Form.TitleScrollTimerTimer();
    EXPECT_EQ(Form.windowTitle(), "wn *** Harbour Lights At ");
    Form.TitleScrollTimerTimer();
    EXPECT_EQ(Form.windowTitle(), " *** Harbour Lights At Da");
    // The options changed: the title is the program's again, and the views' copies follow.
    TRegLumora settings;
    settings.SetScrollPlayerTitle(false);
    settings.SetDBBrowseMode(2);
    settings.SetAlbumBrowserShowMultiple(true);
    // A single event has to apply all three settings: the title goes back to the program's name,
    // and the session takes over the other two.
    fire(24);
    EXPECT_EQ(Form.windowTitle(), program);
    EXPECT_TRUE(TLumoraSession::GetSession()->OfflineMode());
    EXPECT_TRUE(TLumoraSession::GetSession()->AlbumBrowserShowMultiple());
    settings.SetDBBrowseMode(1);
    fire(24);
    EXPECT_FALSE(TLumoraSession::GetSession()->OfflineMode());
  });
}

TEST_F(ApplicationEventsTest, TheApplyJobsHintSaysWhatRunsFirstAndIsRenewedWhileThePointerStays)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    GetPendingJobList().Clear();
    auto *button = Form.findChild<QPushButton *>("ApplyJobsButton");
    ASSERT_TRUE(button);
    button->show();
    const QPoint inside = button->rect().center();
    // The pointer is really moved onto the button, because the hint is renewed while it stays
    // there. The help event is sent by hand, which spares the delay before a tooltip opens.
    QCursor::setPos(button->mapToGlobal(inside));
    QHelpEvent hint(QEvent::ToolTip, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &hint);
    EXPECT_EQ(QToolTip::text(), "No pending jobs");
    // No second help event follows: the open hint has to take up the new job by itself.
    GetPendingJobList().AddJob(pjkUpdatePCNT, Scratch + "/a.mp3", QString(), QString(), QString(), -1, 22, "{1}", 0,
                               -1);
    const QString first = GetPendingJobList().GetDescription();
    // Were the description still the old text, the wait below would succeed at once and prove
    // nothing.
    ASSERT_NE(first, "No pending jobs");
    EXPECT_TRUE(WaitUntil([&] { return QToolTip::text() == first; }, 3000)) << QToolTip::text().toStdString();
    GetPendingJobList().Clear();
  });
}

TEST_F(ApplicationEventsTest, LongOperationsShowOnTheInformationBarAndTheProgressWindowStaysInFront)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    auto *marquee = Form.findChild<TMarqueeBar *>("MarqueeBar");
    auto *panel = Form.findChild<QLabel *>("MIBStatusPanel0");
    ASSERT_TRUE(marquee && panel);
    fire(33, "Reading the artist's pages");
    // isVisibleTo() asks whether the marquee would show if its bar did. Event 31, which brings
    // that bar up, is not sent in this test, so a plain isVisible() could fail for the bar's sake.
    EXPECT_TRUE(marquee->isVisibleTo(Form.MIBStatusBar()) && marquee->Active());
    EXPECT_EQ(Form.PanelText(1, 0), "Reading the artist's pages");
    EXPECT_EQ(panel->property("imageIndex").toInt(), 213);
    fire(35, "Page 2 of 3");
    EXPECT_EQ(Form.PanelText(1, 0), "Page 2 of 3");
    EXPECT_EQ(panel->property("imageIndex").toInt(), -1);
    fire(34);
    EXPECT_FALSE(marquee->isVisibleTo(Form.MIBStatusBar()) || marquee->Active());
    EXPECT_EQ(Form.PanelText(1, 0), "");

    // The shared progress window of a job comes back when a click on the window hid it.
    TNewProgressForm::ShowProgressForm(10, 1, false, {});
    ASSERT_TRUE(TNewProgressForm::Instance());
    // Hidden but not closed: the instance still exists, and event 70 has to show that same window
    // again.
    TNewProgressForm::Instance()->hide();
    fire(70);
    EXPECT_TRUE(TNewProgressForm::Instance()->isVisible());
    TNewProgressForm::CloseProgressForm();
  });
}

} // namespace applicationeventstest
