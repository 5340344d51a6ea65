/*
 * Starts the real program inside the test process and checks its main window from within the
 * running event loop. Most tests hand a script to the fixture's start method, which runs the
 * program to its end, so what a script leaves in settings, files and journal can be looked at once
 * start returns. Tests that need the start itself to behave otherwise call RunLumorastudio with a
 * shell of their own, and a few check placement, column file or registration functions without any
 * window. The program's state lives in process-wide objects, the session, the settings and the
 * form's static hooks, so it is reset before each test and partly by hand before a second run.
 * Whatever the start reads must therefore be stored before start is called.
 */
#include "EventRecorder.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/BrowserFrameCommandsUnit.h"
#include "browser/tracklist/TrackListColumnFileUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "database/connection/RegLumoraDatabaseSettings.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "shell/mainwindow/MainFormPlacementUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "ui/controls/JzNavBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace lumora::test;

namespace {

// A fixed desktop for the placement checks: the limits 1920 and 1080 in their expected numbers
// come from here and not from the screen of the machine that runs the tests.
TDesktopGeometry FullHD() { return {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}; }

// Gives a test a freshly installed program and a way to run a script in it. The script runs as a
// callback in the program's loop, so an ASSERT that fails there leaves the script alone: the
// program still ends normally and the test body goes on after start.
class MainWindowTest : public ::testing::Test
{
protected:
  // Runs before each test, so that neither session flags nor hooks of an earlier one reach the
  // next start. The program is installed last, when state, services and desktop are already in
  // place.
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    InstallDesktopGeometryProvider(FullHD);
    // The form's hooks are static and outlive a test, while the lambdas put there capture the
    // test's locals by reference. Emptying all four here keeps a later start from calling into
    // variables that are gone.
    TLumoraMainForm::SetStartupWindows({});
    TLumoraMainForm::SetQuestion({});
    TLumoraMainForm::SetBrowserFrameHooks({});
    TLumoraMainForm::SetClock({});
    InstallProgram();
  }

  // Starts the program and runs Script with its shown and activated main window.
  void start(const std::function<void(TLumoraMainForm &)> &Script)
  {
    // The shell calls InLoop with the main window once the program's loop runs; RunLumorastudio
    // comes back after the script has finished and the program has ended.
    TTestStartupShell shell;
    // If the start ended early the script would be skipped and its checks with it, and the test
    // would pass for nothing. The flag, checked after the run, turns that into a failure.
    bool ran = false;
    shell.InLoop = [&](TLumoraMainForm &Form) {
      // Some desktops have activated the window by now and others never do. The activation is
      // called by hand just in the second case, so its work is not done twice.
      if (!TLumoraSession::GetSession()->MainFormActivated())
        Form.FormActivate();
      // The quick guide opens modally a second after the window shows, which a script that runs
      // longer (a loaded machine) would wait on for ever: the tests that want it call it themselves.
      settings().SetShowQuickGuide(false);
      // Delivers what the activation has queued, so the script starts on a settled window.
      QCoreApplication::processEvents();
      ran = true;
      Script(Form);
    };
    EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
    EXPECT_TRUE(ran) << "the main window was not shown";
  }

  // The settings object of the running program, used from within scripts. Checks before or after a
  // run make a TRegLumora of their own instead.
  static TRegLumora &settings() { return L2Global()->Settings(); }
};

// Ends the journal line that closes a timed step. The measured figure comes after it, so the
// expected texts stop here and do not depend on how fast the machine is.
const QString kEnd = QStringLiteral(" - Elapsed time: ");

} // namespace

// Events go to listeners in the order of their registration, so the order in which the views are
// made is part of the behaviour. The test pins it down, and checks the start's journal and column
// files after the run.
TEST_F(MainWindowTest, StartsIntoTheBrowserWithItsViewsListeningInOrder)
{
  // Takes the place of the message boxes and has no answer prepared. After the run its list of
  // questions must be empty: a plain start asks the user nothing.
  TScriptedMessageBoxService answers;
  start([&](TLumoraMainForm &Form) {
    // No installed theme has the program's icon here: the window shows the copy built in.
    EXPECT_FALSE(Form.windowIcon().pixmap(32, 32).isNull());
    TLumoraBrowserViewFrame *frame = Form.BrowserFrame();
    ASSERT_NE(frame, nullptr);
    TLumoraBrowserEventManager &events = *TLumoraBrowserEventManager::Get();
    // Collects the listener positions in the expected order: the frame first, then its views, then
    // the player, which is found by object name in the window.
    QList<int> order = {events.IndexOfListener(frame->GetListenerID())};
    for (const char *name : {"DatabaseBrowserFileList", "ThumbnailsFileList", "FBFileList", "MIBBrowserFileList",
                             "AlbumBrowser", "ArtistBrowser", "CustomBrowser", "SimpleSearch", "Playlists",
                             "Now Playing", "EAR", "Quick Edit", "Summary"}) {
      ASSERT_NE(frame->View(name), nullptr) << name;
      order << events.IndexOfListener(frame->View(name)->GetListenerID());
    }
    auto *player = Form.findChild<TLumoraAbstractBrowserSubViewFrame *>(QStringLiteral("TInternalPlayerFrame"));
    ASSERT_NE(player, nullptr);
    order << events.IndexOfListener(player->GetListenerID());
    for (int i = 0; i < order.size(); ++i) {
      // A position of -1 means not registered. Positions need not be neighbours, just rising: 3,
      // 5, 9 passes, while 3, 9, 5 fails at the last one.
      EXPECT_GE(order[i], 0) << i;
      if (i > 0) {
        EXPECT_GT(order[i], order[i - 1]) << i;
      }
    }
    // The information browser's start page gets no events, and freeing such a view removes nobody.
    EXPECT_FALSE(frame->View("MIB")->GetListenerID().isEmpty());
    // The start page does have a listener ID, so -1 here says that it was never added, not that
    // there was nothing to look up.
    EXPECT_EQ(events.IndexOfListener(frame->View("MIB")->GetListenerID()), -1);
    // Counted before the extra view is made, so the comparison covers making and freeing it
    // together.
    const int count = events.GetListenerCount();
    delete TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TLumoraPlaceholderSubView>(false, "X", "TX", "X");
    EXPECT_EQ(events.GetListenerCount(), count);

    // Long work shows the Cancel button, which runs what the work handed over.
    int cancelled = 0;
    // The handler holds a reference to the local counter. It is replaced by an empty one further
    // down, before the counter goes out of scope.
    L2Global()->SetStatusCancelHandler([&] { ++cancelled; });
    L2Global()->ShowStatusProgress(true);
    auto *cancel = Form.findChild<QPushButton *>("StatusBarButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    cancel->click();
    EXPECT_EQ(cancelled, 1);
    L2Global()->ShowStatusProgress(false);
    L2Global()->SetStatusCancelHandler({});
    EXPECT_FALSE(cancel->isVisible());
    // The text has an ampersand on purpose: many Qt widgets take it as the mark of a shortcut key
    // and hide it, but the panel must give the text back unchanged.
    TL2Global::ShowStatusText("Ready & waiting", 0, -1);
    EXPECT_EQ(Form.PanelText(0, 0), "Ready & waiting");

    // A fresh home opens the music library.
    EXPECT_EQ(frame->GetActiveSubViewNumber(), 2);
    // The sidebar's caption comes from the view that fills it, which for the music library is
    // CustomBrowser.
    EXPECT_EQ(frame->LeftSidebarCaption(), frame->View("CustomBrowser")->GetViewCaption());
    EXPECT_TRUE(Form.MainStatusBar()->isVisible());
    // A window of a common size, for the picture.
    Form.showNormal();
    Form.resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.grab().save(BinaryDir() + "/mainwindow.png"));
  });
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join('\n').toStdString();

  // Read after start has returned, so the lines of the whole run are there.
  const QStringList journal = JournalTexts();
  // Steps are nested: a plain name opens a step and the same name with the elapsed time closes it.
  // The view frame is therefore made within the form's constructor, and the activation begins
  // after the constructor has ended.
  ExpectInOrder(journal,
                {"MainFormConstructor", "Create Datamodules", "Create Data Modules", "Create Data Modules" + kEnd,
                 "Register View Manager", "TLumoraBrowserViewFrame.Create", "RegisterListener",
                 "DatabaseBrowserListView", "RSB Initiated", "TLumoraBrowserViewFrame.Create" + kEnd,
                 "Exec browser View", "Setup hotkeys", "MainFormConstructor" + kEnd, "Activate", "Activate" + kEnd});
  // These lines appear when the start is logged; a normal start must leave them out. The test with
  // -LOG_STARTUP expects three of them.
  for (const char *verbose : {"Owner Set", "Initialize Database connections", "Extend sysmenu", "Window State"})
    EXPECT_FALSE(journal.contains(QLatin1String(verbose))) << verbose;

  // The column files were written from the built-in templates before the views were made.
  for (const char *name :
       {"AlbumBrowser", "ArtistBrowser", "MusicLibrary", "PlaylistBrowser", "SimpleSearch", "FileBrowser"}) {
    const QString file = TRegLumora::GetUserAppDataFolder(false) + "Templates/Columns/" + name + ".xml";
    // The template's name follows from the file's: AlbumBrowser.xml is compared with
    // DBE/AlbumBrowserColumns.
    const QByteArray builtin = BuiltinTemplateText(QStringLiteral("DBE/") + name + "Columns");
    // The other five files must equal their template byte for byte.
    if (QLatin1String(name) != QLatin1String("MusicLibrary")) {
      EXPECT_EQ(ReadFile(file), builtin) << name;
      continue;
    }
    // The track list shows this file's columns and, closing, saves them in the current template
    // version (with the columns added since): every built-in column is kept as it was.
    const QByteArray saved = ReadFile(file);
    // Compares column lines alone and without their indentation, so further columns, another
    // layout or a changed header do not matter, but a built-in column that is lost or altered
    // does.
    for (const QByteArray &line : builtin.split('\n')) {
      if (line.trimmed().startsWith("<column ")) {
        EXPECT_TRUE(saved.contains(line.trimmed())) << line.toStdString();
      }
    }
  }
}

// A desktop that never activates the new window (no window manager, or focus-stealing
// prevention): the start goes on without the activation, makes the player and ends.
TEST_F(MainWindowTest, StartsFullyWhenTheDesktopNeverActivatesTheWindow)
{
  TScriptedMessageBoxService answers;
  // Swallows the activation event of the main window: returning true from an event filter ends the
  // delivery. Other widgets still get theirs.
  class TNoActivation : public QObject
  {
  public:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
      return Event->type() == QEvent::WindowActivate && qobject_cast<TLumoraMainForm *>(Watched);
    }
  } noActivation;
  // A filter on the application object sees the events of all objects in the main thread, so it is
  // in place before the window exists. Qt drops the filter when the object is destroyed at the end
  // of the test.
  qApp->installEventFilter(&noActivation);
  // The fixture's start is not used here, because it would call FormActivate itself and so hide
  // the very case under test.
  TTestStartupShell shell;
  bool ran = false;
  shell.InLoop = [&](TLumoraMainForm &Form) {
    ran = true;
    TLumoraSession &session = *TLumoraSession::GetSession();
    // Asked before waiting, since a signal sent before the connection is made would be missed. The
    // timer bounds the wait to 20 seconds; if it runs out, the expectations below fail instead of
    // the test hanging.
    if (!session.MainFormActivated()) {
      QEventLoop wait;
      QObject::connect(&Form, &TLumoraMainForm::FirstActivation, &wait, &QEventLoop::quit);
      QTimer::singleShot(20000, &wait, &QEventLoop::quit);
      wait.exec();
    }
    EXPECT_TRUE(session.MainFormActivated());
    EXPECT_FALSE(session.StartingUp());
    EXPECT_NE(L2Global()->GetPlayer(), nullptr) << "the player is made at the first activation";
  };
  EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
  EXPECT_TRUE(ran) << "the main window was not shown";
}

TEST_F(MainWindowTest, WithTheStartLoggedTheVerboseLinesAreWritten)
{
  // No script is needed: the shell runs without InLoop, and the journal left by the run is what
  // counts.
  TTestStartupShell shell;
  EXPECT_EQ(RunLumorastudio({"lumorastudio", "-LOG_STARTUP"}, shell), 0);
  const QStringList journal = JournalTexts();
  // The expected text of the last known database stops after the colon, as the value depends on
  // the machine.
  ExpectInOrder(journal, {"Owner Set", "LastKnownDB: ", "Initialize Database connections", "Create Data Modules" + kEnd,
                          "Extend sysmenu", "Register View Manager", "ViewManager.SetParentControls",
                          "MainFormConstructor" + kEnd});
}

// Three cases of one function: a missing file with a template of its own, a missing file with an
// unknown name, and a file that exists.
TEST_F(MainWindowTest, ColumnFilesAreWrittenOnlyWhenMissing)
{
  const QString folder = MakeTempDir("columns");
  const QString missing = folder + "/MusicLibrary.xml";
  EnsureColumnsFile(missing);
  EXPECT_EQ(ReadFile(missing), BuiltinTemplateText("DBE/MusicLibraryColumns"));
  // No template belongs to the name Mine, so the album browser's columns are used.
  const QString other = folder + "/Mine.xml";
  EnsureColumnsFile(other);
  EXPECT_EQ(ReadFile(other), BuiltinTemplateText("DBE/AlbumBrowserColumns"));
  // The content is not even XML. That the file exists is enough for it to be left alone; what it
  // holds is not judged.
  WriteFile(folder + "/FileBrowser.xml", "edited by the user");
  EnsureColumnsFile(folder + "/FileBrowser.xml");
  EXPECT_EQ(ReadFile(folder + "/FileBrowser.xml"), "edited by the user");
}

// Checks the functions behind placement and theme directly, without starting the program.
TEST_F(MainWindowTest, PlacementAndThemeFollowTheirSettings)
{
  TRegLumora store;
  const QRect screen = FullHD().PrimaryScreen;
  {
    // Takes away a stored placement, so the next read shows the default. OpenKey gets false and so
    // does not create the key; if there is no key, there is nothing to delete.
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(REG_ROOT + "Preferences", false))
      registry.DeleteValue("Window Options");
  }
  TWindowPlacement placement = ReadWindowPlacement(store.GetWindowOptions(), screen);
  // With nothing stored the window gets state 2, which carries no bounds to apply.
  EXPECT_EQ(placement.State, 2);
  EXPECT_FALSE(placement.AppliesBounds());

  // Stored is state|left|top|width|height. A left of 2500 lies beyond the screen and becomes 0, as
  // negative positions do. Sizes are cut at the screen's edge: at left 100 a width of 3000 becomes
  // 1920 - 100 = 1820, at top 100 a height of 2000 becomes 1080 - 100 = 980. In "0|5" the missing
  // fields become top 0 and the full screen size, which is not cut by the left of 5.
  const struct
  {
    const char *Stored;
    int State, Left, Top, Width, Height;
  } cases[] = {
      {"0|2500|10|800|600", 0, 0, 10, 800, 600},    {"0|-20|-5|800|600", 0, 0, 0, 800, 600},
      {"0|100|10|3000|600", 0, 100, 10, 1820, 600}, {"0|10|100|800|2000", 0, 10, 100, 800, 980},
      {"1|30|40|800|600", 1, 30, 40, 800, 600},     {"0|5", 0, 5, 0, 1920, 1080},
  };
  for (const auto &c : cases) {
    store.SetWindowOptions(c.Stored);
    placement = ReadWindowPlacement(store.GetWindowOptions(), screen);
    EXPECT_EQ(placement.State, c.State) << c.Stored;
    EXPECT_EQ(QRect(placement.Left, placement.Top, placement.Width, placement.Height),
              QRect(c.Left, c.Top, c.Width, c.Height))
        << c.Stored;
    // Four separators mean five fields, also for the short "0|5": what is written back is complete
    // even if what was read was not.
    EXPECT_EQ(FormatWindowPlacement(placement).count('|'), 4);
  }
  // The minimised state takes no bounds.
  QWidget window;
  // The window has a size that differs from the stored 900 by 700, so bounds applied by mistake
  // would show.
  window.setGeometry(50, 60, 400, 300);
  window.show();
  ApplyWindowPlacement(window, ReadWindowPlacement("1|300|300|900|700", screen));
  EXPECT_TRUE(window.isMinimized());
  EXPECT_EQ(window.size(), QSize(400, 300));

  // The text is red, green, blue, while the number has blue in the highest byte: 7b, 82, 94
  // becomes 0x94827B. A short text counts as if filled with zeros on the left, so "ff" is 0000ff,
  // pure blue, or 0xFF0000.
  EXPECT_EQ(ParseThemeColor("7b8294"), 0x94827B);
  EXPECT_EQ(ParseThemeColor("ff"), 0xFF0000);
  // The second argument comes back as the colour scheme for theme 9.
  EXPECT_EQ(ResolveMainFormTheme(9, 3, 1).ColorScheme, 3);
  EXPECT_EQ(ResolveMainFormTheme(9, 3, 1).ToolbarTheme, "Office2003Ex");
  // Below 10 the player's own colour theme, here 4, is kept, its menu is shown and there are no
  // window colours. From 10 on the window's theme decides: 12 gives player theme 12 - 10 = 2, a
  // hidden menu and seven colours.
  for (int theme = 0; theme <= 17; ++theme) {
    const TMainFormTheme resolved = ResolveMainFormTheme(theme, 0, 4);
    EXPECT_EQ(resolved.PlayerThemeMenuVisible, theme < 10) << theme;
    EXPECT_EQ(resolved.PlayerColorTheme, theme < 10 ? 4 : theme - 10) << theme;
    EXPECT_EQ(resolved.Colors.size(), theme < 10 ? 0 : 7) << theme;
  }
  // Theme 10: the first two colours lightened by a quarter, the last two made from the third and fourth.
  const TMainFormTheme blue = ResolveMainFormTheme(10, 0, 0);
  EXPECT_EQ(blue.ToolbarTheme, "OfficeC");
  EXPECT_EQ(blue.Colors[2], ParseThemeColor("b5f3ff"));
  EXPECT_EQ(blue.Colors[4], ParseThemeColor("0055c6"));
  // The low byte is red and the next one green. The checks ask for the direction of the
  // lightening, not its amount: Colors[2] is b5f3ff with a green of f3, so the green of Colors[5]
  // must be f4 or more.
  EXPECT_GT(blue.Colors[1] & 0xFF, 0x7B);
  EXPECT_GT((blue.Colors[5] >> 8) & 0xFF, (blue.Colors[2] >> 8) & 0xFF);
}

// Looks at the menus as they stand after the start, without opening them, so entries that a menu
// adds while opening are not covered here.
TEST_F(MainWindowTest, TheMainMenusShowEachCommandByACaptionThatSaysWhatItDoes)
{
  start([&](TLumoraMainForm &Form) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    // No menu shows an empty line.
    std::function<void(const QMenu *)> walk = [&](const QMenu *Menu) {
      for (const QAction *action : Menu->actions()) {
        // A hidden entry is skipped together with its submenu, as the user can reach neither.
        if (action->isSeparator() || !action->isVisible())
          continue;
        EXPECT_FALSE(action->text().isEmpty())
            << Menu->objectName().toStdString() << " " << action->objectName().toStdString();
        if (action->menu())
          walk(action->menu());
      }
    };
    for (const char *name :
         {"FileMenu", "ViewMenu", "TagsMenu", "PlaylistsMenu", "BrowseMenu", "PlayerMenu", "ToolsMenu", "HelpMenu"}) {
      const QMenu *menu = frame.MainMenu(QLatin1String(name));
      ASSERT_TRUE(menu) << name;
      walk(menu);
    }
    QMenu *tools = frame.MainMenu(QStringLiteral("ToolsMenu"));
    // A command that the first activation shows is in its menu.
    QAction *compare = Form.ActionDataModule()->FindAction(QStringLiteral("CompareDBAction"));
    EXPECT_TRUE(compare->isVisible());
    EXPECT_TRUE(tools->actions().contains(compare));
    // "ID3v1" and "All Tags" stand in the tags menu's "Remove Tags", not among the tools.
    QMenu *tags = frame.MainMenu(QStringLiteral("TagsMenu"));
    // Found by object name among the children. Being a child does not put it in the menu, so the
    // next checks ask for its entry as well.
    auto *remove = tags->findChild<QMenu *>(QStringLiteral("RemoveTagsMenu"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(tags->actions().contains(remove->menuAction()));
    EXPECT_EQ(remove->title(), "Remove Tags");
    for (const char *name : {"actDeleteID31", "actDeleteAllTags"}) {
      // The same action object is looked for in all three menus: it must stand in the submenu and
      // in neither of the others.
      QAction *command = Form.ActionDataModule()->FindAction(QLatin1String(name));
      EXPECT_TRUE(remove->actions().contains(command)) << name;
      EXPECT_FALSE(tools->actions().contains(command)) << name;
      EXPECT_FALSE(tags->actions().contains(command)) << name;
    }
    // The information browser's own tools stand in Tools while its pages are shown.
    QAction *genres = Form.ActionDataModule()->FindAction(QStringLiteral("MIBManageGenresAction"));
    const QList<QAction *> entries = tools->actions();
    // The submenu is found by the command it holds and not by its caption, because the caption is
    // one of the things checked.
    const auto information = std::find_if(entries.begin(), entries.end(), [&](const QAction *Entry) {
      return Entry->menu() && Entry->menu()->actions().contains(genres);
    });
    ASSERT_NE(information, entries.end()) << "Manage Genres... is in no menu";
    EXPECT_EQ((*information)->text(), "Music Information Browser");
    EXPECT_FALSE((*information)->isVisible()) << "the music library is shown";
  });
}

// Walks through all six navigation views and then the kinds of track list, and checks what each
// switch sends, saves, enables and shows.
TEST_F(MainWindowTest, TheViewActionsSwitchTheNavigationView)
{
  // Stored before the start, which reads it. The value 7 comes back as mode 2, and mode 2 is the
  // second entry of the group, at index 1.
  WriteMachineValue(REG_ROOT + "Preferences", "QuickBrowse Mode", TRegValue::Dword(7));
  start([&](TLumoraMainForm &Form) {
    EXPECT_EQ(Form.QuickBrowseMode(), 2);
    EXPECT_TRUE(Form.QuickBrowseGroup()->actions().at(1)->isChecked());
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    TRecording<TLumoraApplicationEventManager> application;
    TRecording<TLumoraBrowserEventManager> browser;
    // The setting names for the sidebar's width, indexed by view number. Views count from 1, so
    // the first entry is an empty filler.
    const char *lsb[] = {"",
                         "AlbumBrowser LSB Size",
                         "MediaLibrary LSB Size",
                         "Search LSB Size",
                         "PlaylistBrowser LSB Size",
                         "MIB LSB Size",
                         "ArtistBrowser LSB Size"};
    // Remembered before the first switch, to check that leaving the information browser restores
    // this state and does not simply enable the command.
    const bool renameWizard = Form.ActionDataModule()->FindAction("actFRWizard")->isEnabled();
    // The program starts in view 2, so beginning with 1 makes the first step a real change, as is
    // each later one. View 5 is followed by 2, which shows that its special state is undone.
    for (int number : {1, 6, 4, 3, 5, 2}) {
      SCOPED_TRACE(number);
      // View and width are read before the switch, because the width is saved for the view being
      // left.
      const int left = frame.GetActiveSubViewNumber();
      const int width = frame.LeftSidebar()->width();
      // Emptied in each round, so the counts below belong to this switch alone.
      application.Events.clear();
      browser.Events.clear();
      frame.ViewAction(number)->trigger();
      ASSERT_EQ(frame.GetActiveSubViewNumber(), number);
      for (int other = 1; other <= 6; ++other)
        EXPECT_EQ(frame.ViewAction(other)->isChecked(), other == number) << other;
      // Entering view 5 sends 31 and entering another view sends 32, each exactly once and never
      // both.
      EXPECT_EQ(application.Codes().count(number == 5 ? 31 : 32), 1);
      EXPECT_EQ(application.Codes().count(number == 5 ? 32 : 31), 0);
      // The list of views counts from 0 and the view numbers from 1.
      EXPECT_EQ(frame.LeftSidebarCaption(),
                frame.View(BrowserNavigationViews()[number - 1].ViewName)->GetViewCaption());
      EXPECT_FALSE(frame.LeftSidebarCaption().isEmpty());
      // In the first round the program goes from 2 to 1, so the width must be stored under
      // "MediaLibrary LSB Size". The default of -1 is no possible width, so a missing value fails
      // too.
      EXPECT_EQ(settings().ReadIntegerSetting(REG_ROOT + "Preferences", lsb[left], -1), width);
      EXPECT_EQ(L2Global()->GetActiveBrowserSubView(), number);
      if (number == 1) {
        // View 1 announces itself with 74 and no sender. The others, except view 5, send 72 with
        // the value -1.
        ASSERT_NE(browser.Find(74), nullptr);
        EXPECT_EQ(browser.Find(74)->Sender, nullptr);
      } else if (number == 5) {
        EXPECT_EQ(browser.Find(72), nullptr);
        // The information browser has its own commands for these.
        EXPECT_FALSE(Form.ActionDataModule()->FindAction("actFRWizard")->isEnabled());
        EXPECT_FALSE(Form.ActionDataModule()->ViewDetailsAction()->isVisible());
        EXPECT_TRUE(Form.MIBStatusBar()->isVisible());
        EXPECT_FALSE(Form.MainStatusBar()->isVisible());
      } else {
        EXPECT_EQ(Form.ActionDataModule()->FindAction("actFRWizard")->isEnabled(), renameWizard)
            << "as before the information browser";
        EXPECT_TRUE(Form.ActionDataModule()->ViewDetailsAction()->isVisible());
        ASSERT_NE(browser.Find(72), nullptr);
        EXPECT_EQ(browser.Find(72)->Value.toInt(), -1);
      }
    }
    // The tab of the active view switches nothing.
    application.Events.clear();
    // Calls the handler with the index already chosen, as a tab bar might report it again.
    frame.ViewsTabSetChange(frame.ViewsTabSet()->currentIndex());
    EXPECT_TRUE(application.Events.empty());
    // The navigation pane switches too.
    frame.NavPane()->SelectPage(frame.NavPane()->GetPage(1));
    EXPECT_EQ(frame.GetActiveSubViewNumber(), 6);
    // The search shows a hidden left side bar.
    frame.LeftSidebar()->hide();
    frame.ViewAction(3)->trigger();
    EXPECT_FALSE(frame.LeftSidebar()->isHidden());

    // The kinds of track list.
    frame.ViewAction(1)->trigger();
    TLumoraSession &session = *TLumoraSession::GetSession();
    int shown = 0;
    // Answers the thumbnail notice, which is modal and blocks the code that opens it. The timer
    // has to be set before that code runs; it then fires in the box's own event loop, ticks the
    // check box and presses the first button. With no box open it does nothing.
    auto answerThumbnailNotice = [&] {
      QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
          ++shown;
          if (box->checkBox())
            box->checkBox()->setChecked(true);
          box->buttons().first()->click();
        }
      });
    };
    browser.Events.clear();
    Form.ActionDataModule()->ViewDetailsAction()->trigger();
    EXPECT_FALSE(session.ThumbnailMode());
    EXPECT_EQ(frame.TrackLists().GetActiveViewName(), "DatabaseBrowserFileList");
    EXPECT_TRUE(browser.Codes().contains(107));
    answerThumbnailNotice();
    Form.ActionDataModule()->ViewThumbnailsAction()->trigger();
    EXPECT_TRUE(session.ThumbnailMode());
    EXPECT_TRUE(settings().GetThumbnailMode());
    EXPECT_EQ(frame.TrackLists().GetActiveViewName(), "ThumbnailsFileList");
    EXPECT_EQ(frame.FileListTabSet()->currentIndex(), 1);
    EXPECT_EQ(shown, 1);
    const auto enabled = [&](const char *Name) { return Form.ActionDataModule()->FindAction(Name)->isEnabled(); };
    EXPECT_TRUE(enabled("SetRatingAction")) << "thumbnails keep the rating";
    EXPECT_FALSE(enabled("SetReleaseTypeAction"));
    EXPECT_FALSE(frame.FindAction("ToggleQuickFilterAction")->isEnabled());
    // Armed again although no notice should come, since the box was ticked before. Should one come
    // all the same, it is answered and counted as a second, so the test fails instead of hanging.
    answerThumbnailNotice();
    NotifyLumoraEvent<TLumoraBrowserEventManager>(109, -1, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    Form.ActionDataModule()->ViewFBAction()->trigger();
    EXPECT_TRUE(session.FileBrowserActive());
    EXPECT_EQ(session.ActiveFileListName(), "FBFileList");
    EXPECT_EQ(frame.TrackLists().GetActiveViewName(), "FBFileList");
    EXPECT_TRUE(frame.TabEmbedPanel()->isHidden());
    EXPECT_FALSE(enabled("ViewDetailsAction"));
    EXPECT_FALSE(enabled("SetRatingAction"));
    // Leaving the file browser by the menus alone, the commands no longer go to its hidden list.
    for (const int view : {2, 1}) {
      // The rounds go from view 1 to 2 and back to 1, so the file browser is left by a real change
      // of view each time.
      Form.ActionDataModule()->ViewFBAction()->trigger();
      frame.ViewAction(view)->trigger();
      EXPECT_FALSE(Form.ActionDataModule()->IsFileBrowserActive()) << view;
      EXPECT_NE(session.ActiveFileListName(), "FBFileList") << view;
    }
    Form.ActionDataModule()->ViewFBAction()->trigger();
    // Called directly while the file browser is still shown, to see the commands come back.
    // EnableFileBrowserCommands below restores the state that fits the shown list before the
    // picture is taken.
    frame.Commands().EnableDatabaseCommands();
    EXPECT_TRUE(enabled("ViewDetailsAction"));
    EXPECT_TRUE(enabled("SetReleaseTypeAction"));
    EXPECT_TRUE(frame.FindAction("ToggleQuickFilterAction")->isEnabled());
    frame.Commands().EnableFileBrowserCommands();
    Form.grab().save(BinaryDir() + "/mainwindow-album-browser.png");
  });
}

// The information browser was the last view, but its engine cannot be used: the program must open
// another view and keep this one out of reach by action, tab and event.
TEST_F(MainWindowTest, WithoutTheHTMLEngineTheInformationBrowserStaysShut)
{
  WriteMachineValue(REG_ROOT + "Preferences", "Last View", TRegValue::Dword(5));
  // The engine check fails here; the program's own message tells the user.
  TScriptedMessageBoxService answers;
  // The hook is set before the start, as the engine is checked while the frame is set up.
  TLumoraMainForm::SetBrowserFrameHooks(
      [&](TLumoraBrowserViewFrame::THooks &Hooks) { Hooks.HTMLEngineUsable = [] { return false; }; });
  start([&](TLumoraMainForm &Form) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    EXPECT_EQ(frame.GetActiveSubViewNumber(), 1);
    EXPECT_FALSE(frame.ViewAction(5)->isEnabled());
    // The tabs are not in the order of the view numbers: view 5 has the tab at index 3.
    EXPECT_FALSE(frame.ViewsTabSet()->isTabEnabled(3));
    NotifyLumoraEvent<TLumoraBrowserEventManager>(100, -1, nullptr);
    EXPECT_EQ(frame.GetActiveSubViewNumber(), 1);
  });
  // One message for the whole run: event 100, sent above, must not bring a second one.
  EXPECT_EQ(answers.Asked().size(), 1) << answers.Asked().join("\n").toStdString();
}

// Covers both ways of the timer's handler: with a stored request it passes that on and opens no
// window; without one it shows the start windows that are due.
TEST_F(MainWindowTest, TheStartupTimerReplaysOneStoredRequest)
{
  int tips = 0, updates = 0, wizards = 0;
  TLumoraMainForm::SetStartupWindows({[&] { ++tips; }, [&] { ++updates; }, [&] { ++wizards; }});
  // A fixed clock, so that "due now" can be compared exactly and does not change while the test
  // runs.
  const QDateTime now(QDate(2026, 12, 17), QTime(9, 0));
  TLumoraMainForm::SetClock([now] { return now; });
  TLumoraSession &session = *TLumoraSession::GetSession();
  // Two requests and two files are stored before the start, to show that just one request for the
  // first file goes out and that the rest is dropped.
  session.SetRipAudioCDRequest(true);
  session.SetAddToDatabaseRequest(true);
  session.SetStartupFileList("/music/first.flac\n/music/second.flac");
  start([&](TLumoraMainForm &Form) {
    TRecording<TLumoraApplicationEventManager> application;
    EXPECT_TRUE(Form.QuickGuideTimer().isActive());
    // The handler is called directly instead of waiting for the timer.
    Form.QuickGuideTimerTimer();
    QList<TEventRecorder::TEvent> requests;
    // Other events may be recorded as well, so the requests are picked out by their codes 4 to 6.
    for (const auto &event : application.Events)
      if (event.Code >= 4 && event.Code <= 6)
        requests << event;
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Code, 6);
    EXPECT_EQ(requests[0].Value.toString(), "/music/first.flac");
    EXPECT_FALSE(session.RipAudioCDRequest() || session.AddToDatabaseRequest() || session.PlayMusicRequest());
    EXPECT_TRUE(session.StartupFileList().isEmpty());
    EXPECT_EQ(tips + updates + wizards, 0);
    EXPECT_FALSE(Form.QuickGuideTimer().isActive());
    EXPECT_TRUE(Form.IdleTimer().isActive());
    EXPECT_EQ(Form.LastUserInput(), now);

    // A next check equal to this number is already due, while one a day later is not. With the
    // automatic check switched off, even a date in the past opens nothing.
    const double today = DateTimeToDayNumber(now);
    const struct
    {
      bool AutoCheck;
      double NextCheck;
      bool QuickGuide;
      int Updates, Wizards;
    } cases[] = {
        {true, today + 1, false, 0, 0},
        {true, today, false, 1, 0},
        {false, today - 1, true, 0, 1},
    };
    for (const auto &c : cases) {
      tips = updates = wizards = 0;
      settings().SetAutoCheckForUpdates(c.AutoCheck);
      settings().SetNextUpdateCheck(c.NextCheck);
      settings().SetShowQuickGuide(c.QuickGuide);
      // The stored request was used up by the first call, so from here on the handler gets as far
      // as the windows. The tip comes each time, while the other two depend on the settings.
      Form.QuickGuideTimerTimer();
      EXPECT_EQ(tips, 1);
      EXPECT_EQ(updates, c.Updates) << c.NextCheck - today;
      EXPECT_EQ(wizards, c.Wizards);
    }
  });
}

TEST_F(MainWindowTest, ClosingAsksAndThenCleansUp)
{
  // The answers are taken from the front, one per question. An empty list answers Cancel, so a
  // question the test did not expect keeps the window open and is noticed.
  QList<int> answers;
  QStringList asked;
  TLumoraMainForm::SetQuestion([&](const QString &Text, TMsgDlgButtons, const QString &) {
    asked << Text;
    return answers.isEmpty() ? mrCancel : answers.takeFirst();
  });
  int applied = 0;
  start([&](TLumoraMainForm &Form) {
    // In place of the window's own pending-job runner.
    TL2SelectionOwners owners = L2SelectionOwners();
    owners.ApplyPendingJobs = [&] { ++applied; };
    InstallL2SelectionOwners(owners);
    // Saying No to the first question keeps the window open, and no further question follows.
    answers = {mrNo};
    EXPECT_FALSE(Form.close());
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(asked, QStringList({GetMiscString(159)}));

    // A waiting job brings a second question after the first. Cancelling there stops the closing
    // too: the job is not applied and its timer runs on.
    GetPendingJobList().AddJob(pjkUpdateValue, TestRoot() + "/song.mp3", {}, {}, {}, 5, 1, {}, 0, 1);
    asked.clear();
    answers = {mrYes, mrCancel};
    EXPECT_FALSE(Form.close());
    EXPECT_EQ(asked, QStringList({GetMiscString(159), GetMiscString(380)}));
    EXPECT_TRUE(Form.PendingJobTimer().isActive());
    EXPECT_EQ(applied, 0);

    // Two files with the same ending, so the ending cannot be what decides: closing removes the
    // one whose name begins with a tilde and leaves the other.
    const QString temp = L2Global()->GetTempFolder();
    WriteFile(temp + "~session.tmp", "x");
    WriteFile(temp + "kept.tmp", "x");
    // View and position are changed just before closing, so the stored values must come from the
    // closing itself.
    Form.BrowserFrame()->ViewAction(4)->trigger();
    Form.move(40, 50);
    answers = {mrYes, mrYes};
    EXPECT_TRUE(Form.close());
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(QFileInfo::exists(temp + "~session.tmp"));
    EXPECT_TRUE(QFileInfo::exists(temp + "kept.tmp"));
    // Five fields: state, left, top, width and height. Left and top are the two that the move
    // above has set.
    const QStringList stored = settings().GetWindowOptions().split('|');
    ASSERT_EQ(stored.size(), 5);
    EXPECT_EQ(stored.mid(1, 2), QStringList({"40", "50"}));
    EXPECT_EQ(settings().GetLastView(), 4);
  });
  // The list belongs to the process, and the replaced runner merely counts, so the job is taken
  // out here before it can reach another test.
  GetPendingJobList().Clear();
}

// Runs the program twice in one process. The first run changes view, geometry and tool bar and
// closes; the second must come up with them.
TEST_F(MainWindowTest, ASecondStartRestoresViewPlacementAndToolBars)
{
  TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
  start([&](TLumoraMainForm &Form) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    // Leaves the music library first, so that choosing it in the pane is a real switch.
    frame.ViewAction(1)->trigger();
    // The user picks the music library in the navigation pane.
    frame.NavPane()->SelectPage(frame.NavPane()->GetPage(0));
    EXPECT_EQ(frame.GetActiveSubViewNumber(), 2);
    // A fresh program starts in a state without bounds of its own, so the window is made normal
    // before it gets its geometry.
    Form.showNormal();
    Form.setGeometry(120, 90, 1000, 700);
    auto *search = frame.Inner()->findChild<QToolBar *>("SearchSpTBXToolbar");
    frame.Inner()->addToolBar(Qt::BottomToolBarArea, search);
    EXPECT_TRUE(Form.close());
  });
  QString stored;
  {
    // A settings object made after the run shows what was really stored, not what the ended
    // program held in memory.
    TRegLumora store;
    EXPECT_EQ(store.GetLastView(), 2);
    stored = store.GetWindowOptions();
  }

  // A new run of the program: the settings stay, the session starts afresh.
  TLumoraSession &session = *TLumoraSession::GetSession();
  // The session is one object for the process and keeps its flags. If it still said that the form
  // was activated, start would skip the activation of the new window, and the closing flag would
  // carry over as well.
  session.SetMainFormBuilt(false);
  session.SetMainFormActivated(false);
  session.SetStartingUp(true);
  session.SetClosing(false);
  start([&](TLumoraMainForm &Form) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    EXPECT_EQ(frame.GetActiveSubViewNumber(), 2);
    // Writes the new window's placement in the stored form, so state and all four bounds are
    // compared in one go.
    EXPECT_EQ(FormatWindowPlacement(CurrentWindowPlacement(Form)), stored);
    EXPECT_EQ(Form.geometry().size(), QSize(1000, 700));
    auto *search = frame.Inner()->findChild<QToolBar *>("SearchSpTBXToolbar");
    EXPECT_EQ(frame.Inner()->toolBarArea(search), Qt::BottomToolBarArea);
  });
}

TEST_F(MainWindowTest, AnUnusableSystemDatabaseEndsTheStartBeforeTheViews)
{
  // The user keeps the damaged file instead of starting with a new one.
  TScriptedMessageBoxService answers({mrNo});
  const QString systemDatabase = TStandardDatabaseDataModule::FileNameIn(TRegLumora::GetUserDataFolder());
  // A file of the right name that is no database.
  QFile::remove(systemDatabase);
  // The file exists and is not empty, so it takes opening it to find out that it is unusable.
  WriteFile(systemDatabase, QByteArray(4096, 'x'));
  // The fixture's start expects the script to run; here it must not, so the shell is used
  // directly.
  TTestStartupShell shell;
  bool ran = false;
  shell.InLoop = [&](TLumoraMainForm &) { ran = true; };
  RunLumorastudio({"lumorastudio"}, shell);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(shell.WindowVisibleInLoop);
  const QStringList journal = JournalTexts();
  // The start has to end by its own check of the database, with its own message, and not through
  // an unexpected error; the last two checks show that it stopped before any view was made.
  EXPECT_TRUE(journal.filter("General Error").isEmpty()) << journal.join('\n').toStdString();
  EXPECT_FALSE(journal.filter("Standard database not connected.").isEmpty()) << journal.join('\n').toStdString();
  EXPECT_TRUE(journal.filter("Register View Manager").isEmpty());
  EXPECT_TRUE(journal.filter("TLumoraBrowserViewFrame.Create").isEmpty());
}

// Works on a system database made for this test and a local session object, without starting the
// program.
TEST_F(MainWindowTest, TheActiveDatabaseIsRegisteredByItsType)
{
  const QString folder = MakeTempDir("system") + "/";
  TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(folder));
  TSystemDatabaseOptions options;
  options.DataFolder = folder;
  TStandardDatabaseDataModule system(options);
  ASSERT_TRUE(system.Connected());
  TRegLumora store;
  TRegLumoraDatabaseSettings database(store);
  TLumoraSession session;
  store.SetRecentDatabase(folder + "music.sqlite");
  // Type 4 goes with a server database, which has no file; the list of known databases must stay
  // empty.
  store.SetDatabaseType(4);
  TAdoConnectionInfo open;
  open.Engine = TAdoEngine::PostgreSQL;
  open.DatabaseName = "music";
  open.HostName = "server";
  RegisterActiveDatabase(system, database, session, open);
  EXPECT_TRUE(system.GetKnownDatabases().isEmpty());
  store.SetDatabaseType(1);
  // Clears the server's names before the same variable describes a file, so nothing of the first
  // case is left in the second.
  open = {};
  open.Engine = TAdoEngine::SQLite;
  open.FileName = folder + "music.sqlite";
  RegisterActiveDatabase(system, database, session, open);
  const QList<TKnownDatabase> known = system.GetKnownDatabases();
  ASSERT_EQ(known.size(), 1);
  // The entry holds the bare file name, although the full path was handed over.
  EXPECT_EQ(known[0].FileName, "music.sqlite");
  EXPECT_TRUE(known[0].Active);
}

TEST_F(MainWindowTest, HousekeepingAtTheStartRemovesWhatNoTrackUses)
{
  // This run has nothing to check; it makes the collection that the rows below are put into.
  start([](TLumoraMainForm &) {});
  QString collection;
  {
    TRegLumora store;
    collection = store.GetRecentDatabase();
  }
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  // Asks the collection from outside with the sqlite3 tool, which waits up to ten seconds if the
  // file is locked. Failed output would read as 0, a valid count here, so the exit code is checked
  // too.
  auto count = [&](const QString &Sql) {
    QByteArray out;
    EXPECT_EQ(RunProgram("sqlite3", {"-cmd", ".timeout 10000", collection, Sql}, &out), 0);
    return out.trimmed().toInt();
  };
  QByteArray out;
  // Put in once, before the loop: the first round, without housekeeping, must keep the genre, so
  // that the second has it to remove.
  ASSERT_EQ(
      RunProgram("sqlite3",
                 {"-cmd", ".timeout 10000", collection, "INSERT INTO tblGenres (GenreName) VALUES ('Unused Genre');"},
                 &out),
      0);
  for (bool housekeeping : {false, true}) {
    // An album without tracks is added in each round. Whether it survives without housekeeping is
    // left open; with it none of that name may remain, whichever round it came from.
    ASSERT_EQ(RunProgram("sqlite3",
                         {"-cmd", ".timeout 10000", collection,
                          "INSERT INTO tblAlbums (AlbumName, Downloaded) VALUES ('Empty', 0);"},
                         &out),
              0);
    {
      TRegLumora store;
      store.SetHousekeepDatabase(housekeeping);
    }
    TLumoraSession &session = *TLumoraSession::GetSession();
    // Puts the session back to a program not yet started, as the next run happens in the same
    // process.
    session.SetMainFormBuilt(false);
    session.SetMainFormActivated(false);
    session.SetStartingUp(true);
    start([](TLumoraMainForm &) {});
    if (housekeeping) {
      EXPECT_EQ(count("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'Empty'"), 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblGenres WHERE GenreName = 'Unused Genre'"), housekeeping ? 0 : 1);
  }
}
