// From generated MP3 files to the music library of the running program: choosing a disk folder
// below "Computer" shows the file browser with that folder's files, choosing a node of the
// collection shows the track list again, and the list, the status bar and the View menu follow
// each change; a track of the collection chosen in the file browser shows its summary.

#include "CollectionTestSupport.h"
#include "EventWait.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "tagtools/FilePropertiesFormUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTreeView>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace DiskFolderBrowsingEndToEndTest_cpp {

using namespace lumora::test;

namespace {

using TItem = TCustomBrowserViewFrame::TItem;

// Goes through the tree's view with a click on the node's index, so the choice takes the same path
// as a user's.
void ClickNode(TCustomBrowserViewFrame &Library, TItem *Node)
{
  ClickTreeIndex(Library.Tree(), Library.Model()->IndexOf(Node));
}

// What the user sees after a choice: which list, its rows, the status bar's count and the View
// menu's entries (enabled, checked).
struct TShown
{
  QString List;
  // Stays -1 when neither list is visible, which keeps that case apart from a visible but empty
  // list with 0 rows, as the computer node gives.
  int Rows = -1;
  QString Status;
  QMap<QString, QPair<bool, bool>> View;
};

TShown Shown(TLumoraMainForm &Form)
{
  // Pending events run first, so that a change of view set off by the click is done before
  // visibility is asked.
  QCoreApplication::processEvents();
  TShown shown;
  TFBFileList *files = Form.FileBrowser();
  TDatabaseBrowserFileListView *tracks = Form.DatabaseList();
  if (files && files->isVisible()) {
    // The folder is read in the background. The wait makes the row count final, and the events
    // handled after it let the status bar catch up before its text is read.
    files->GetContainer()->WaitForReading();
    QCoreApplication::processEvents();
    shown.List = "file browser";
    shown.Rows = files->GetContainer()->Model()->TopCount();
  } else if (tracks && tracks->isVisible()) {
    tracks->Container()->WaitForFill();
    QCoreApplication::processEvents();
    shown.List = "details";
    shown.Rows = tracks->Container()->GetTotalCount();
  }
  if (auto *panel = Form.findChild<QLabel *>("MainStatusPanel3"))
    shown.Status = panel->text();
  // Only the four named entries are recorded, so other entries of the menu do not affect the
  // comparison. Without a menu the map stays empty and differs from both expected ones.
  QMenu *view = Form.BrowserFrame()->MainMenu("ViewMenu");
  for (QAction *action : view ? view->actions() : QList<QAction *>())
    if (QStringList{"ViewDetailsAction", "ViewThumbnailsAction", "ViewFBAction", "ToggleQuickFilterAction"}.contains(
            action->objectName()))
      shown.View[action->objectName()] = {action->isEnabled(), action->isChecked()};
  return shown;
}

// Text for failure messages, for example: details, 4 rows, status "4 tracks";
// ToggleQuickFilterAction on, ViewDetailsAction on checked. The entries come sorted by name
// because QMap keeps its keys in order.
std::string Describe(const TShown &Shown)
{
  QStringList view;
  for (auto it = Shown.View.cbegin(); it != Shown.View.cend(); ++it)
    view << QStringLiteral("%1 %2%3").arg(it.key(), it->first ? "on" : "off", it->second ? " checked" : "");
  return QStringLiteral("%1, %2 rows, status \"%3\"; %4")
      .arg(Shown.List)
      .arg(Shown.Rows)
      .arg(Shown.Status, view.join(", "))
      .toStdString();
}

// Reads the summary page as plain text again and again until it contains Wanted or 30 seconds have
// passed. The last text read is returned either way, so a caller whose check fails can print what
// the page did show.
QString SummaryText(TSummaryViewFrame &Summary, const QString &Wanted)
{
  QString text;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 30000) {
    bool done = false;
    // The page delivers its text later through this callback, so the inner loop handles events
    // until "done" is set and only then looks at the text.
    Summary.WebView()->page()->toPlainText([&](const QString &Text) {
      // Collapses line breaks and runs of blanks, so Wanted matches even where the page wraps it.
      text = Text.simplified();
      done = true;
    });
    while (!done && timer.elapsed() < 30000)
      AwaitEvents();
    if (text.contains(Wanted))
      break;
    AwaitEvents();
  }
  return text;
}

} // namespace

TEST(DiskFolderBrowsingEndToEnd, DiskFoldersShowTheFileBrowserAndCollectionNodesTheTrackListWithTheViewMenuFollowing)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("disk-folder-e2e");
  const QString root = scratch + "/music";
  // Artist, album and number of files. Alpha Lane has 3 + 3 = 6 tracks and Bravo Vox 4, which are
  // the row counts of the walk below and add up to the 10 files of the collection.
  MakeAlbumFiles(root,
                 {{"Alpha Lane", "First Light", 3}, {"Alpha Lane", "Second Wind", 3}, {"Bravo Vox", "Open Air", 4}});
  AddToCollection(collection, root, scratch, 10);
  // The music folder as one of the computer's places, beside the drives.
  TRegLumora().SetFBExtraPaths(root);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    // The library view is brought up first, and the pending events are handled, before its frame
    // is asked for.
    frame.ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library);
    TItem *artists = library->FindRoot(70);
    TItem *computer = library->FindRoot(93);
    ASSERT_TRUE(artists && computer);
    // A node's children are looked up only after the node has been expanded, here and on the
    // levels below: root, then initial, then artist.
    ASSERT_TRUE(library->ExpandNode(artists));
    TItem *initialA = TCustomBrowserViewFrame::FindChild(artists, "A");
    TItem *initialB = TCustomBrowserViewFrame::FindChild(artists, "B");
    ASSERT_TRUE(initialA && initialB && library->ExpandNode(initialA) && library->ExpandNode(initialB));
    TItem *alpha = TCustomBrowserViewFrame::FindChild(initialA, "Alpha Lane");
    TItem *bravo = TCustomBrowserViewFrame::FindChild(initialB, "Bravo Vox");
    ASSERT_TRUE(alpha && bravo);
    ASSERT_TRUE(library->ExpandNode(computer));
    // A place is found by its full path, while the folders below it are found by their bare names.
    TItem *place = TCustomBrowserViewFrame::FindChild(computer, root);
    ASSERT_TRUE(place) << "the music folder is not below Computer";
    ASSERT_TRUE(library->ExpandNode(place));
    TItem *alphaFolder = TCustomBrowserViewFrame::FindChild(place, "Alpha Lane");
    TItem *bravoFolder = TCustomBrowserViewFrame::FindChild(place, "Bravo Vox");
    ASSERT_TRUE(alphaFolder && bravoFolder);

    // The first value is enabled, the second checked.
    const QPair<bool, bool> onChecked{true, true}, on{true, false}, off{false, false};
    const QMap<QString, QPair<bool, bool>> trackListMenu{{"ViewDetailsAction", onChecked},
                                                         {"ViewThumbnailsAction", on},
                                                         {"ViewFBAction", on},
                                                         {"ToggleQuickFilterAction", on}};
    const QMap<QString, QPair<bool, bool>> fileBrowserMenu{{"ViewDetailsAction", off},
                                                           {"ViewThumbnailsAction", off},
                                                           {"ViewFBAction", onChecked},
                                                           {"ToggleQuickFilterAction", off}};
    // Database node, disk folder, database node, disk folder, the computer itself, database node.
    // A disk folder below a place lists the collection's files under it (the music library's
    // "Auto Recurse" default).
    const struct
    {
      // The item pointers and the map references point at objects made above, which have to
      // outlive the table.
      TItem *Node;
      const char *List;
      int Rows;
      const char *Status;
      const QMap<QString, QPair<bool, bool>> &View;
      const char *Picture;
    } walk[] = {
        {bravo, "details", 4, "4 tracks", trackListMenu, "disk-folder-walk-1-artist.png"},
        {alphaFolder, "file browser", 6, "6 tracks", fileBrowserMenu, "disk-folder-walk-2-folder.png"},
        {alpha, "details", 6, "6 tracks", trackListMenu, "disk-folder-walk-3-artist.png"},
        {bravoFolder, "file browser", 4, "4 tracks", fileBrowserMenu, "disk-folder-walk-4-folder.png"},
        {computer, "file browser", 0, "0 tracks", fileBrowserMenu, "disk-folder-walk-5-computer.png"},
        {bravo, "details", 4, "4 tracks", trackListMenu, "disk-folder-walk-6-artist.png"},
    };
    // The steps build on each other: each starts from the list the previous one left, so both
    // directions of the change are covered and the last step repeats the first after the computer
    // node has emptied the list.
    for (const auto &step : walk) {
      ClickNode(*library, step.Node);
      const TShown shown = Shown(Form);
      // The picture's name tells in a failure message which step of the walk went wrong.
      SCOPED_TRACE(step.Picture);
      EXPECT_EQ(shown.List, step.List) << Describe(shown);
      EXPECT_EQ(shown.Rows, step.Rows) << Describe(shown);
      EXPECT_EQ(shown.Status, step.Status) << Describe(shown);
      EXPECT_EQ(shown.View, step.View) << Describe(shown);
      Form.grab().save(BinaryDir() + "/" + step.Picture);
    }
    QMenu *view = frame.MainMenu("ViewMenu");
    ASSERT_TRUE(view);
    view->popup(Form.mapToGlobal(QPoint(40, 40)));
    view->grab().save(BinaryDir() + "/disk-folder-walk-view-menu.png");
    view->close();

    // From the file browser to another view: its track list with its commands.
    ClickNode(*library, bravoFolder);
    // Makes sure the switch below really starts from the file browser; otherwise finding the track
    // list afterwards would prove nothing.
    ASSERT_EQ(Shown(Form).List, "file browser");
    frame.ViewAction(1)->trigger();
    const TShown album = Shown(Form);
    EXPECT_EQ(album.List, "details") << Describe(album);
    EXPECT_EQ(album.View, trackListMenu) << Describe(album);
    frame.ViewAction(2)->trigger();
    QCoreApplication::processEvents();
  });
}

TEST(DiskFolderBrowsingEndToEnd, ATrackOfTheCollectionChosenInTheFileBrowserShowsItsSummary)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("disk-folder-summary-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Corra Vell", "Low Tide", 2}});
  AddToCollection(collection, root, scratch, 2);
  const QString folder = root + "/Corra Vell/Low Tide";
  // The folder's own files, not the collection's below it.
  TRegLumora().SetAutoRecurseCV(false);
  // The album folder itself is the place, so it can be chosen right below the computer node. With
  // recursion off it lists its own two files.
  TRegLumora().SetFBExtraPaths(folder);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    frame.RightSidebar()->show();
    // The tab is chosen by index, so the next line confirms by name that it really is the summary.
    frame.RightTabSet()->setCurrentIndex(1);
    ASSERT_EQ(frame.RightSidebarViews().GetActiveViewName(), "Summary");
    auto *summary = Form.findChild<TSummaryViewFrame *>();
    ASSERT_TRUE(summary);
    frame.ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library);
    TItem *computer = library->FindRoot(93);
    ASSERT_TRUE(computer && library->ExpandNode(computer));
    TItem *place = TCustomBrowserViewFrame::FindChild(computer, folder);
    ASSERT_TRUE(place);
    ClickNode(*library, place);
    TFBFileList *files = Form.FileBrowser();
    ASSERT_TRUE(files && files->isVisible());
    // The rows are searched below, so the reading of the folder has to be finished first.
    files->GetContainer()->WaitForReading();
    QCoreApplication::processEvents();
    TVXAAFEContainer &container = *files->GetContainer();
    // The file is searched by name, which keeps the test independent of the sort order. A value of
    // -1 means it was not found and stops the test before the index is used.
    int row = -1;
    for (int i = 0; i < container.Model()->TopCount(); ++i)
      if (container.Model()->Top(i)->Info.Text(itFileName) == "02.mp3")
        row = i;
    ASSERT_GE(row, 0);
    files->Tree()->setFocus();
    files->Tree()->setCurrentIndex(container.Model()->index(row, 0));
    // Sets the selection as well as the current row and clears what was selected before, so the
    // summary has exactly one track to follow.
    files->Tree()->selectionModel()->select(container.Model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Waits for the album name; the artist must then stand in that same text.
    const QString text = SummaryText(*summary, "Low Tide");
    EXPECT_TRUE(text.contains("Corra Vell")) << text.toStdString();
    EXPECT_TRUE(text.contains("Low Tide")) << text.toStdString();
    // The page can hold its text before it is drawn. Handling events for a full second gives the
    // web view time to paint before the picture is taken.
    QElapsedTimer painted;
    painted.start();
    while (painted.elapsed() < 1000)
      AwaitEvents();
    Form.grab().save(BinaryDir() + "/disk-folder-summary.png");
    // Puts back the default that the walk through the disk folders relies on for its row counts.
    TRegLumora().SetAutoRecurseCV(true);
  });
}

TEST(DiskFolderBrowsingEndToEnd, PropertiesOfADiskFolderOpenTheFileManagersWindowOrElseTheProgramsOwn)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("disk-folder-properties-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Dara Moss", "Field Notes", 1}});
  TRegLumora().SetFBExtraPaths(root);
  const QString folder = root + "/Dara Moss";
  QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
  ASSERT_TRUE(bus) << "no session bus";
  // With a file manager already on the bus the second pass would reach that one instead of falling
  // back to the program's own window.
  ASSERT_FALSE(bus->isServiceRegistered("org.freedesktop.FileManager1").value());

  for (const bool fileManager : {true, false}) {
    SCOPED_TRACE(fileManager ? "with a file manager" : "without one");
    const QString log = MakeTempDir("file-manager") + "/calls.txt";
    QProcess service;
    if (fileManager) {
      service.start("/usr/bin/python3", {SourceDir() + "/tests/fixtures/shell/file_manager_service.py", log});
      // Waits for the script's first output, so the program is not started before the service is
      // up.
      ASSERT_TRUE(service.waitForReadyRead(10000)) << service.readAllStandardError().toStdString();
    }
    // Filled by the timer inside the run and checked after it. It stays empty if no properties
    // window of the program opens.
    QString ownWindow;
    Start([&](TLumoraMainForm &Form) {
      Form.resize(1280, 800);
      Form.BrowserFrame()->ViewAction(2)->trigger();
      QCoreApplication::processEvents();
      TCustomBrowserViewFrame *library = Form.MusicLibrary();
      ASSERT_TRUE(library);
      TItem *computer = library->FindRoot(93);
      ASSERT_TRUE(computer && library->ExpandNode(computer));
      TItem *place = TCustomBrowserViewFrame::FindChild(computer, root);
      ASSERT_TRUE(place && library->ExpandNode(place));
      TItem *node = TCustomBrowserViewFrame::FindChild(place, "Dara Moss");
      ASSERT_TRUE(node);
      QMenu *menu = library->ContextClick(node, false);
      ASSERT_TRUE(menu);
      QAction *properties = nullptr;
      for (QAction *action : menu->actions())
        if (action->text() == "Properties")
          properties = action;
      ASSERT_TRUE(properties && properties->isEnabled());
      // Queued before the action is triggered, because the program's own window is modal and would
      // hold up the test. In the pass with a file manager no such window is found and the timer
      // does nothing.
      QTimer::singleShot(0, [&] {
        if (auto *form = qobject_cast<TFilePropertiesForm *>(QApplication::activeModalWidget())) {
          ownWindow = form->findChild<QLineEdit *>("FilenameEdit")->text() + " | " + form->LabelText("FormatLabel");
          form->grab().save(BinaryDir() + "/disk-folder-properties.png");
          form->close();
        }
      });
      properties->trigger();
      QCoreApplication::processEvents();
    });
    if (fileManager) {
      // Ending the service, and waiting until it has ended, takes its name off the bus before the
      // second pass begins.
      service.kill();
      service.waitForFinished();
      QFile calls(log);
      ASSERT_TRUE(calls.open(QIODevice::ReadOnly)) << "the file manager was not asked";
      // The service is handed a file URL rather than a path, in encoded form: the folder "Dara
      // Moss" ends the URL as "Dara%20Moss".
      EXPECT_EQ(QString::fromUtf8(calls.readAll()).trimmed().toStdString(),
                QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toStdString());
      EXPECT_TRUE(ownWindow.isEmpty()) << ownWindow.toStdString();
    } else {
      // Name and format label joined by the timer above. "Folder" shows that the window describes
      // the directory and not a track in it.
      EXPECT_EQ(ownWindow, "Dara Moss | Folder");
    }
  }
}

} // namespace DiskFolderBrowsingEndToEndTest_cpp
