// The side bars of the browser frame in the running program: their least widths, the place of the
// play queue, the queue panel with an outside player, and the report of the jobs.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/BrowserFrameSidebarsUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "platform/MessageBoxService.h"
#include "core/seams/CoreSeams.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/views/ViewManagerUnit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QMainWindow>
#include <QTabBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace BrowserSidebarsTest_cpp {

using namespace lumora::test;
namespace Sidebars = BrowserFrameSidebars;

namespace {

// Each test gets the shell services, a fixed screen and an installed program, but no running one:
// the main form exists only while start() runs its script. A test may therefore run the program
// more than once, with stored settings carried from one run to the next.
class BrowserSidebarsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    // Both rectangles are the same 1920x1080 area, so the width checks do not depend on the screen
    // of the machine that runs the tests.
    InstallDesktopGeometryProvider([] { return TDesktopGeometry{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}; });
    // These four are set on the class and not on a form, so a value left by an earlier test of the
    // process would still hold here. Empty values clear them before the program is installed.
    TLumoraMainForm::SetStartupWindows({});
    TLumoraMainForm::SetQuestion({});
    TLumoraMainForm::SetBrowserFrameHooks({});
    TLumoraMainForm::SetClock({});
    InstallProgram();
  }

  // The form and its frame are handed over by reference and must not be kept after the script. A
  // failed ASSERT inside a script leaves only the script, not the test that called start().
  static void start(const std::function<void(TLumoraMainForm &, TLumoraBrowserViewFrame &)> &Script)
  {
    Start([&](TLumoraMainForm &Form) { Script(Form, *Form.BrowserFrame()); });
  }
};

} // namespace

// The width rules are plain functions of their arguments, so this test needs neither the fixture
// nor a running program.
TEST(BrowserSidebars, TheLeastWidthsFollowTheViewItsFilterAndTheTab)
{
  struct TLeft
  {
    int SubView;
    bool Album, Library, Artist;
    int Width;
  };
  // Views 1, 2 and 6 each follow one flag: Album, Library and Artist in that order. Each has a row
  // with only its own flag on (320) and one with only the other two on (16), so reading the wrong
  // flag fails. View 3 gives 240 with all flags off or all on, and views 5, 4 and 0 stay at 16
  // even with every flag on.
  const TLeft left[] = {
      {1, true, false, false, 320},  {1, false, true, true, 16},   {2, false, true, false, 320},
      {2, true, false, true, 16},    {6, false, false, true, 320}, {6, true, true, false, 16},
      {3, false, false, false, 240}, {3, true, true, true, 240},   {5, true, true, true, 16},
      {4, true, true, true, 16},     {0, true, true, true, 16},
  };
  for (const TLeft &c : left)
    EXPECT_EQ(Sidebars::LeftSidebarMinWidth(c.SubView, c.Album, c.Library, c.Artist), c.Width)
        << c.SubView << c.Album << c.Library << c.Artist;
  struct TRight
  {
    int Tab;
    bool InformationBrowser;
    int Width;
  };
  // Only tab 2 without the information browser asks for 310. The same tab beside the information
  // browser falls back to 16, like the other tabs.
  for (const TRight &c :
       {TRight{2, false, 310}, TRight{2, true, 16}, TRight{1, false, 16}, TRight{0, false, 16}, TRight{3, false, 16}})
    EXPECT_EQ(Sidebars::RightSidebarMinWidth(c.Tab, c.InformationBrowser), c.Width) << c.Tab << c.InformationBrowser;
}

TEST_F(BrowserSidebarsTest, ShowSidebarToolbarsShowsAndHidesTheViewsOwnToolbarsAndIsStored)
{
  start([&](TLumoraMainForm &, TLumoraBrowserViewFrame &Frame) {
    QAction *action = Frame.FindAction("ShowToolbarsAction");
    EXPECT_EQ(action->text(), "Show Sidebar Toolbars");
    EXPECT_FALSE(action->isChecked());
    // The action starts unchecked, so three triggers give on, off, on. The third proves that
    // hidden toolbars come back.
    for (bool on : {true, false, true}) {
      action->trigger();
      EXPECT_EQ(action->isChecked(), on);
      EXPECT_EQ(L2Global()->Settings().GetShowToolbars(), on);
      QStringList shown, hidden;
      TViewManager &views = Frame.NavigationViews();
      for (int i = 0; i < views.GetViewCount(); ++i) {
        // isHidden() tells whether the toolbar itself was hidden. isVisible() would also be false
        // for a toolbar whose view is not the one on screen, and the loop goes through views that
        // are not active. Views without such a toolbar land in neither list.
        if (auto *toolbar = views.GetView(i)->Control()->findChild<QToolBar *>("TBXToolbar"))
          (toolbar->isHidden() ? hidden : shown) << views.GetView(i)->Name();
      }
      // The two lists swap roles with the state: when on, both names must be in shown and hidden
      // must be empty; when off, the reverse. Checking both catches a toolbar that did not follow
      // the others.
      EXPECT_EQ((on ? shown : hidden).join(',').toStdString(), "AlbumBrowser,CustomBrowser") << on;
      EXPECT_EQ((on ? hidden : shown).join(',').toStdString(), "") << on;
    }
  });
}

TEST_F(BrowserSidebarsTest, TheQueueDocksOnceAndTheSideBarsFitTheirViews)
{
  start([&](TLumoraMainForm &Form, TLumoraBrowserViewFrame &Frame) {
    // The rest of the test counts from this state: queue below the track list, three tabs at the
    // right.
    ASSERT_FALSE(TLumoraSession::GetSession()->NowPlayingInSidebar());
    ASSERT_EQ(Frame.RightTabSet()->count(), 3);
    QAction *inSidebar = Frame.FindAction("DockAPInRSBAction");
    QAction *inMainView = Frame.FindAction("DockAPInMainViewAction");
    EXPECT_TRUE(inSidebar->isEnabled());
    EXPECT_FALSE(inMainView->isEnabled());

    // Twice into the side bar: one tab, the queue there and not below.
    Sidebars::DockQueueInSidebar(Frame);
    // The repeat must find the queue already docked: the tabs go from 3 to 4 and stay at 4.
    Sidebars::DockQueueInSidebar(Frame);
    EXPECT_EQ(Frame.RightTabSet()->count(), 4);
    // The queue's tab is added last, at index 3, and takes its caption from the action that shows
    // the bottom bar.
    EXPECT_EQ(Frame.RightTabSet()->tabText(3), Frame.FindAction("BottomBarAction")->text());
    EXPECT_NE(Frame.RightSidebarViews().FindView("Now Playing"), nullptr);
    // The view has to leave the bottom manager as well as enter the side bar's, or the queue would
    // exist twice.
    EXPECT_EQ(Frame.BottomViews().FindView("Now Playing"), nullptr);
    EXPECT_TRUE(Frame.BottomBar()->isHidden());
    EXPECT_FALSE(Frame.FindAction("BottomBarAction")->isEnabled());
    EXPECT_FALSE(inSidebar->isEnabled());
    EXPECT_TRUE(inMainView->isEnabled());
    EXPECT_TRUE(L2Global()->Settings().GetDockAPInRSB());
    Frame.RightTabSet()->setCurrentIndex(3);
    EXPECT_EQ(Frame.RightSidebarViews().GetActiveViewName(), "Now Playing");
    Form.grab().save(BinaryDir() + "/browser-queue-in-right-sidebar.png");

    // And back below the track list, twice.
    inMainView->trigger();
    inMainView->trigger();
    EXPECT_EQ(Frame.RightTabSet()->count(), 3);
    // Tab 3 was the current one and has just been removed, so the selection must move to a tab
    // that still exists.
    EXPECT_EQ(Frame.RightTabSet()->currentIndex(), 0);
    EXPECT_EQ(Frame.RightSidebarViews().FindView("Now Playing"), nullptr);
    EXPECT_EQ(Frame.BottomViews().GetActiveViewName(), "Now Playing");
    // Docking the queue below does not force the bar open; whether it shows still follows its
    // action.
    EXPECT_EQ(Frame.BottomBar()->isVisible(), Frame.FindAction("BottomBarAction")->isChecked());
    EXPECT_FALSE(L2Global()->Settings().GetDockAPInRSB());
    EXPECT_TRUE(inSidebar->isEnabled());

    // Quick edit widens a narrow right side bar, but not beside the information browser.
    Frame.FindAction("RightSidebarAction")->setChecked(true);
    Frame.ViewAction(2)->trigger();
    // 200 is below the 310 that quick edit needs, so the width check further down can only pass if
    // the side bar was really widened.
    Frame.Inner()->resizeDocks({Frame.RightSidebar()}, {200}, Qt::Horizontal);
    Frame.RightTabSet()->setCurrentIndex(2);
    // The minimum is set at once, but the dock's actual width changes only when the layout has
    // run, so events are processed before width() is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame.RightSidebar()->minimumWidth(), 310);
    EXPECT_GE(Frame.RightSidebar()->width(), 310);
    Frame.RightTabSet()->setCurrentIndex(0);
    EXPECT_EQ(Frame.RightSidebar()->minimumWidth(), 16);

    // The artist browser's side bar narrows to 16 without its filter, 320 with it.
    Frame.ViewAction(6)->trigger();
    // Switched off first and then on, so that both limits are seen to change: 16, then 320.
    Frame.FindAction("ArtistBrowserFilterAction")->setChecked(false);
    EXPECT_EQ(Frame.LeftSidebar()->minimumWidth(), 16);
    Frame.FindAction("ArtistBrowserFilterAction")->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame.LeftSidebar()->minimumWidth(), 320);
    EXPECT_GE(Frame.LeftSidebar()->width(), 320);
    Frame.ViewAction(3)->trigger();
    EXPECT_EQ(Frame.LeftSidebar()->minimumWidth(), 240);

    // The side-bar commands store what they show.
    Frame.FindAction("LeftSidebarAction")->setChecked(false);
    EXPECT_TRUE(Frame.LeftSidebar()->isHidden());
    EXPECT_FALSE(L2Global()->Settings().GetLeftSidebar());
    Frame.FindAction("LeftSidebarAction")->setChecked(true);
    EXPECT_TRUE(L2Global()->Settings().GetLeftSidebar());
  });
}

TEST_F(BrowserSidebarsTest, AnOutsidePlayerOwningItsQueueHasNoQueuePanel)
{
  // Player 4 is the case without a queue panel, player 1 the contrast that keeps it.
  for (const int player : {4, 1}) {
    SCOPED_TRACE(player);
    start([&](TLumoraMainForm &, TLumoraBrowserViewFrame &) {
      // The settings are written in one run and checked in the next, because the frame must honour
      // them when it is built. The bottom bar is stored as shown, so with player 4 it is hidden in
      // spite of its own setting.
      L2Global()->Settings().SetBottomBar(true);
      L2Global()->Settings().SetPlayerType(player);
    });
    start([&](TLumoraMainForm &, TLumoraBrowserViewFrame &Frame) {
      EXPECT_EQ(Frame.BottomBar()->isHidden(), player == 4);
      EXPECT_EQ(Frame.FindAction("BottomBarAction")->isVisible(), player != 4);
    });
  }
}

TEST_F(BrowserSidebarsTest, TheJobReportListsRunningAndPendingJobsAndIsWrittenEvenWhenEmpty)
{
  start([&](TLumoraMainForm &, TLumoraBrowserViewFrame &Frame) {
    // Both lists are reached through global functions and outlive a script, so they are emptied
    // before the report and again at the end.
    GetJobList().Clear();
    GetPendingJobList().Clear();
    const QString file = Sidebars::WriteJobReport();
    EXPECT_EQ(file, QDir(TRegLumora::GetUserAppDataFolder(false)).filePath("job-log.txt"));
    EXPECT_TRUE(QFileInfo::exists(file));
    // With no jobs the file and the message differ: the file is empty, while the message says so
    // in words.
    EXPECT_EQ(ReadFile(file), "") << "an empty report is still written";
    EXPECT_EQ(Sidebars::JobReportMessage(), "No pending jobs");

    GetJobList().AddJob(jkAddingFiles, QString(), QString());
    GetJobList().AddJob(jkTagging, "/music/a.mp3", QString());
    // This kind has no line in the expected report, so the file named here must not turn up in it.
    GetJobList().AddJob(jkKind4, "/music/ignored.mp3", QString());
    GetJobList().AddJob(jkSubtrack, "/music/b.flac", "/tmp/b.ID32");
    GetJobList().AddJob(jkSynchronizing, QString(), QString());
    // The report prints the 3 as the type, not the 5 before it.
    GetPendingJobList().AddJob(pjkUpdateValue, TestRoot() + "/song.mp3", {}, {}, {}, 5, 3, {}, 0, 1);
    Frame.FindAction("DebugJobsAction")->trigger();
    // Every entry ends with a lone carriage return. Running jobs come first in the order they were
    // added, then the pending ones. The subtrack line names the music file and leaves out the
    // temporary one.
    const QByteArray expected = "Job: Adding files running\r"
                                "Job: Tagging file:/music/a.mp3\r"
                                "Job: Pending Subtrack update:/music/b.flac\r"
                                "Job: Synchronizing files running\r"
                                "Pending update: " +
                                (TestRoot() + "/song.mp3").toUtf8() + " type: 3\r";
    EXPECT_EQ(ReadFile(file), expected);
    EXPECT_EQ(Sidebars::JobReportMessage().toUtf8(), expected);
    GetJobList().Clear();
    GetPendingJobList().Clear();
  });
}

} // namespace BrowserSidebarsTest_cpp
