// What the program's own wiring does for a user from a fresh start with music added: a new
// playlist from the track list's menu, Edit Tags on a music-library album, Synchronize Folder on a
// folder node, Remove in a playlist the track list shows, a double click on a sub-track, the
// album summary of the album browser, and the CD ripper from the Add Music Wizard.

#include "CollectionTestSupport.h"
#include "EventWait.h"
#include "ModalWindow.h"
#include "PlaylistTreeSupport.h"
#include "RecordingPlayerStart.h"
#include "RipImage.h"
#include "TrackListSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/AlbumTreeModelUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "cd/CDRipFormUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/adding/SynchronizeFilesFormUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "playlists/PlaylistNameDialogsUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QTabBar>
#include <QTreeView>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace ProgramWiringEndToEndTest_cpp {

using namespace lumora::test;

namespace {

// The music library shown in a window of a usual size.
TCustomBrowserViewFrame &showMusicLibrary(TLumoraMainForm &Form)
{
  Form.resize(1280, 800);
  Form.BrowserFrame()->ViewAction(2)->trigger();
  // Work queued by the view switch runs here, because the next line dereferences MusicLibrary()
  // without a check and callers go straight on to its nodes.
  QCoreApplication::processEvents();
  return *Form.MusicLibrary();
}

// The album node Artist / Album of the music library's artists branch, opened down to it.
TCustomBrowserViewFrame::TItem *albumNode(TCustomBrowserViewFrame &Library, const QString &Artist, const QString &Album)
{
  // Goes down one caption at a time. For "Alpha Lane" and "First Light" the captions are "A",
  // "Alpha Lane" and "First Light". Each node is expanded before its children are searched. A
  // caption that is not found gives nullptr, also for the last one, so callers must check the
  // result.
  TCustomBrowserViewFrame::TItem *node = Library.FindRoot(70);
  for (const QString &caption : {Artist.left(1), Artist, Album}) {
    if (!node || !Library.ExpandNode(node))
      return nullptr;
    node = TCustomBrowserViewFrame::FindChild(node, caption);
  }
  return node;
}

// The text of the page as one line. simplified() turns line breaks and runs of blanks into single
// spaces, so a title that wraps in the page can still be found with contains().
QString pageText(TLumoraHtmlView &View)
{
  QString text;
  bool done = false;
  // toPlainText returns at once and hands the text over later through this callback. The flag is
  // set after the text, and the wait below keeps the event loop running until then.
  View.page()->toPlainText([&](const QString &Text) {
    text = Text.simplified();
    done = true;
  });
  AwaitCondition([&] { return done; });
  return text;
}

// The program as lumorastudio starts it, on a collection with the albums below Root.
class ProgramWiringEndToEnd : public ::testing::Test
{
protected:
  // Runs before each test body. A failed ASSERT here keeps the body from running at all. The seams
  // are installed last but still ahead of Start, which the tests call themselves.
  void SetUp() override
  {
    Collection = StartedCollection();
    ASSERT_TRUE(QFileInfo::exists(Collection)) << Collection.toStdString();
    Scratch = MakeTempDir("wiring-e2e");
    Root = Scratch + "/music";
    InstallProgramSeams({"lumorastudio"});
  }
  // Runs even when an assertion has ended the test body early, so the next test does not depend on
  // this one finishing.
  void TearDown() override { ResetProgramState(); }
  // Writes the files, adds them to the collection and records Root as a volume path. Count is the
  // total of tracks over all the albums, for example 3 + 2 = 5 for two albums. MIN without GROUP
  // BY yields a single row, so one path is inserted however many volumes there are. The tests call
  // this before Start, so the program opens a collection that already has the music.
  void addAlbums(std::initializer_list<TTestAlbum> Albums, int Count)
  {
    MakeAlbumFiles(Root, Albums);
    AddToCollection(Collection, Root, Scratch, Count);
    // The program's own adding keeps the added folder as a root of its volume.
    Sqlite(Collection,
           QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) SELECT MIN(Volume_ID), '%1' FROM tblVolumes")
               .arg(Root));
  }
  // The path of a track below Root, its number padded to two digits: ("Alpha Lane", "First Light",
  // 1) gives Root/Alpha Lane/First Light/01.mp3. The first arg call fills %1 and %2 together, the
  // second fills %3. The layout has to stay the same as that of the files MakeAlbumFiles writes,
  // since tests compare these paths with the program's.
  QString trackFile(const char *Artist, const char *Album, int Track) const
  {
    return Root + QStringLiteral("/%1/%2/%3.mp3")
                      .arg(QLatin1String(Artist), QLatin1String(Album))
                      .arg(Track, 2, 10, QChar('0'));
  }

  // Set in SetUp: the database file, the temporary folder of the test, and the music folder inside
  // that one.
  QString Collection, Scratch, Root;
};

} // namespace

TEST_F(ProgramWiringEndToEnd, SelectedTracksGoToANewPlaylistFromTheTrackListsMenuAndShowThere)
{
  addAlbums({{"Harbor Ash", "Low Tide", 3}}, 3);
  // Kept outside the lambda and checked after Start. An ASSERT that fails inside the lambda leaves
  // only the lambda, so the flag then stays false and the checks below still run.
  bool named = false;
  Start([&](TLumoraMainForm &Form) {
    TDatabaseBrowserFileListView &list = *Form.DatabaseList();
    TVXADBEContainer &container = ListTracks(Form, "tblDetail.artist = 'Harbor Ash'");
    ASSERT_EQ(container.GetTotalCount(), 3);
    // The first and third rows, with a gap between them, so that taking the whole range or only
    // the current row would show up in the result.
    SelectRows(list, {0, 2});

    // Playlists > Add to Playlist > Add to New Playlist... of the track list's menu.
    QMenu &menu = *list.ContextMenu();
    // The menu is never shown; sending its signal runs whatever prepares it for opening, before
    // the submenu is looked up.
    emit menu.aboutToShow();
    auto *playlists = menu.findChild<QMenu *>("PlaylistContextSpTBXSubmenuItem");
    ASSERT_TRUE(playlists);
    // The submenu lists the playlists there are as it opens.
    emit playlists->aboutToShow();
    QAction *addNew = nullptr;
    // Submenus without entries are passed over, because first() needs a list that is not empty.
    // Without a match addNew stays nullptr and the ASSERT below ends the lambda.
    for (QAction *item : playlists->actions())
      if (item->menu() && item->text() == "Add to Playlist" && !item->menu()->actions().isEmpty())
        addNew = item->menu()->actions().first();
    ASSERT_TRUE(addNew);
    EXPECT_EQ(addNew->text(), "Add to New Playlist...");
    named = OnModal<TNewPlaylistDialogBaseForm>([&] { addNew->trigger(); },
                                                [&](TNewPlaylistDialogBaseForm &Dialog) {
                                                  Dialog.NameComboBox()->setEditText("Sea Walk");
                                                  // Taken before OK, while the typed name is still in
                                                  // the dialog. The pictures are for looking at; no
                                                  // check reads them.
                                                  Dialog.grab().save(BinaryDir() + "/wiring-new-playlist.png");
                                                  Dialog.OkButton()->click();
                                                });
    QCoreApplication::processEvents();

    // The playlist browser shows the new playlist with the two tracks.
    Form.BrowserFrame()->ViewAction(4)->trigger();
    QCoreApplication::processEvents();
    TPlaylistFrame &frame = *Form.PlaylistBrowser();
    // ChildNamed loads a branch only while the model says there is more to fetch, so it would not
    // refresh one that is already loaded. Rebuilding first lets it find the playlist made a moment
    // ago.
    frame.RebuildPlaylistsRoot();
    TPlaylistNode *walk = ChildNamed(frame, frame.Model()->Root(1), "Sea Walk");
    ASSERT_TRUE(walk);
    frame.SelectNode(walk);
    // Selecting the node changes what the track list holds, so its count is read only after the
    // list has been filled.
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(container.GetTotalCount(), 2);
    Form.grab().save(BinaryDir() + "/wiring-new-playlist-shown.png");
  });
  EXPECT_TRUE(named) << "Add to New Playlist... asked for no name";
  // Read from the database once Start has returned, so the stored entries count and not just what
  // the list displayed. Rows 0 and 2 are songs 1 and 3; song 2 must be absent.
  EXPECT_EQ(
      Sqlite(Collection,
             "SELECT GROUP_CONCAT(d.title, '|') FROM tblEntries e JOIN tblPlaylists p ON p.Playlist_ID = e.playlist_id "
             "JOIN tblDetail d ON d.Detail_ID = e.detail_id WHERE p.Name = 'Sea Walk' ORDER BY e.order_id"),
      "Low Tide song 1|Low Tide song 3");
}

TEST_F(ProgramWiringEndToEnd, EditTagsOnAMusicLibraryAlbumOpensTheTagEditorOnItsTracks)
{
  // Both albums have the same artist, so a tag editor opened on all of the artist's tracks would
  // list five files instead of three.
  addAlbums({{"Alpha Lane", "First Light", 3}, {"Alpha Lane", "Second Wind", 2}}, 5);
  bool opened = false;
  Start([&](TLumoraMainForm &Form) {
    TCustomBrowserViewFrame &library = showMusicLibrary(Form);
    TCustomBrowserViewFrame::TItem *album = albumNode(library, "Alpha Lane", "First Light");
    ASSERT_TRUE(album);
    library.SelectNode(album);
    QCoreApplication::processEvents();
    QAction *editTags = library.FindAction("EditTagsNodeAction");
    // Triggering a disabled action does nothing, so this check tells a disabled action apart from
    // a dialog that failed to open.
    ASSERT_TRUE(editTags->isEnabled());
    opened =
        OnModal<TTagEditorWizardDialog>([&] { editTags->trigger(); },
                                        [&](TTagEditorWizardDialog &Dialog) {
                                          EXPECT_EQ(Dialog.PageCount(), 3);
                                          QStringList files;
                                          for (int i = 0; i < Dialog.GetFileList().GetCount(); ++i)
                                            files << Dialog.GetFileList().GetFileName(i);
                                          // The order of the editor's list is not part of the
                                          // check. The padded numbers make the sorted names follow
                                          // the track order.
                                          files.sort();
                                          EXPECT_EQ(files, QStringList({trackFile("Alpha Lane", "First Light", 1),
                                                                        trackFile("Alpha Lane", "First Light", 2),
                                                                        trackFile("Alpha Lane", "First Light", 3)}));
                                          Dialog.grab().save(BinaryDir() + "/wiring-edit-tags-from-library.png");
                                          Dialog.reject();
                                        });
  });
  EXPECT_TRUE(opened) << "Edit Tags on the album node opened no tag editor";
}

TEST_F(ProgramWiringEndToEnd, NoCategoryRemoveTakesTheSelectedTrackOutOfTheCategoryShownInTheMusicLibrary)
{
  addAlbums({{"Iris Fold", "Pale Moon", 2}}, 2);
  // The category gets a fixed id, so the next statement and the count can refer to 7 directly. It
  // is written before Start, so the program finds it in the collection when it opens.
  Sqlite(Collection,
         "INSERT INTO tblCategories (Category_ID, Category_parent_ID, Category_name) VALUES (7, -1, 'Night')");
  Sqlite(Collection, "INSERT INTO tblCategory_x_Detail (category_id, detail_id) SELECT 7, Detail_ID FROM tblDetail "
                     "WHERE artist = 'Iris Fold'");
  const QString members = "SELECT COUNT(*) FROM tblCategory_x_Detail WHERE category_id = 7";
  ASSERT_EQ(Sqlite(Collection, members), "2");
  Start([&](TLumoraMainForm &Form) {
    TCustomBrowserViewFrame &library = showMusicLibrary(Form);
    TCustomBrowserViewFrame::TItem *categories = library.FindRoot(85);
    // The null check comes first, so ExpandNode never gets a missing root.
    ASSERT_TRUE(categories && library.ExpandNode(categories));
    TCustomBrowserViewFrame::TItem *night = TCustomBrowserViewFrame::FindChild(categories, "Night");
    ASSERT_TRUE(night);
    library.SelectNode(night);
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    // Row 0 can be selected only once the category's tracks are in the list.
    container.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 2);
    SelectRows(*Form.DatabaseList(), {0});
    TActionDataModule::Get()->FindAction("RemoveFromCategoryAction")->trigger();
  });
  // One of two members was selected, so 1 is the only right answer: 2 would mean that nothing was
  // removed, 0 that the whole category was emptied.
  EXPECT_EQ(Sqlite(Collection, members), "1");
}

TEST_F(ProgramWiringEndToEnd, SynchronizeFolderOnAFolderNodeAddsTheFolderFilesThatAreNew)
{
  addAlbums({{"Bravo Vox", "Open Air", 2}, {"Coda Line", "Last Call", 2}}, 4);
  // A file that came into the folder after it was added, and one in the other folder.
  MakeAlbumFiles(Root, {{"Bravo Vox", "Open Air", 3}, {"Coda Line", "Last Call", 3}});
  // arg() replaces %1 and leaves the last percent sign as the LIKE wildcard, so the condition
  // becomes path LIKE 'Root%' with the real folder in place of Root. Track 3 exists only as a file
  // so far, as MakeAlbumFiles alone does not touch the collection, and the count starts at 0.
  const QString newcomers =
      QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE filename = '03.mp3' AND path LIKE '%1%'").arg(Root);
  ASSERT_EQ(Sqlite(Collection, newcomers), "0");
  bool asked = false;
  Start([&](TLumoraMainForm &Form) {
    TCustomBrowserViewFrame &library = showMusicLibrary(Form);
    library.LocateFolder(Root + "/Bravo Vox/Open Air");
    TCustomBrowserViewFrame::TItem *folder = library.FocusedNode();
    ASSERT_TRUE(folder);
    // Makes sure the focus landed on the wanted folder before the action, which takes no folder
    // argument, is triggered.
    ASSERT_EQ(library.Fillers().GetFolderPath(folder), Root + "/Bravo Vox/Open Air");
    asked = OnModal<TSynchronizeFilesForm>([&] { library.FindAction("SynchronizeFolderAction")->trigger(); },
                                           [&](TSynchronizeFilesForm &Form) {
                                             // Form is the dialog in this function and hides the
                                             // main form of the same name outside it.
                                             TFileVolumeList chosen;
                                             Form.GetFolders(chosen);
                                             ASSERT_EQ(chosen.GetCount(), 1);
                                             EXPECT_EQ(chosen.GetItem(0).Path, Root + "/Bravo Vox/Open Air");
                                             Form.grab().save(BinaryDir() + "/wiring-synchronize-folder.png");
                                             Form.Buttons()->button(QDialogButtonBox::Ok)->click();
                                           });
    TAddSyncActions &jobs = TActionDataModule::Get()->AddSync();
    // Both kinds of job must be idle, as new files may still be on their way into the collection
    // when the comparison of the folder is over. The wait stays inside Start, while the program is
    // still running.
    AwaitCondition([&] { return !jobs.SyncJobRunning() && !jobs.AddJobRunning(); });
    // The result of the wait is not used, so the state is asked for again here; a wait that gave
    // up is then reported.
    EXPECT_FALSE(jobs.SyncJobRunning() || jobs.AddJobRunning()) << "the synchronisation did not end";
  });
  EXPECT_TRUE(asked) << "Synchronize Folder... opened no dialog";
  // The extra condition is appended to the WHERE clause of newcomers. Both folders hold a new
  // 03.mp3, but only the one from the chosen folder may have been added.
  EXPECT_EQ(Sqlite(Collection, newcomers + " AND artist = 'Bravo Vox'"), "1");
  EXPECT_EQ(Sqlite(Collection, newcomers + " AND artist = 'Coda Line'"), "0")
      << "only the chosen folder is synchronised";
}

TEST_F(ProgramWiringEndToEnd, RemoveInAPlaylistShownInTheTrackListTakesTheTrackOutOfThePlaylistOnly)
{
  addAlbums({{"Dune Sea", "Footpath", 3}}, 3);
  Sqlite(Collection, "INSERT INTO tblPlaylists (Name, Comment, system) VALUES ('Evening', '', 0)");
  // One playlist combined with the album's three tracks gives three entries. The track ids also
  // serve as order numbers, which makes them distinct and ascending.
  Sqlite(Collection,
         "INSERT INTO tblEntries (playlist_id, detail_id, order_id) SELECT p.Playlist_ID, d.Detail_ID, d.Detail_ID "
         "FROM tblPlaylists p, tblDetail d WHERE p.Name = 'Evening' AND d.album = 'Footpath'");
  const QString entries =
      "SELECT COUNT(*) FROM tblEntries e JOIN tblPlaylists p ON p.Playlist_ID = e.playlist_id WHERE p.Name = 'Evening'";
  ASSERT_EQ(Sqlite(Collection, entries), "3");
  QString removed;
  bool asked = false;
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(4)->trigger();
    QCoreApplication::processEvents();
    TPlaylistFrame &frame = *Form.PlaylistBrowser();
    TPlaylistNode *evening = ChildNamed(frame, frame.Model()->Root(1), "Evening");
    ASSERT_TRUE(evening);
    frame.SelectNode(evening);
    TDatabaseBrowserFileListView &list = *Form.DatabaseList();
    TVXADBEContainer &container = *list.Container();
    container.WaitForFill();
    QCoreApplication::processEvents();
    // The same Remove action is used whatever the list shows, so the test goes on only when the
    // list knows that it is showing a playlist.
    ASSERT_TRUE(container.PlaylistMode());
    ASSERT_EQ(container.GetTotalCount(), 3);
    SelectRows(list, {0});
    // Remembered before the removal, because afterwards row 0 is a different track.
    removed = TVXAContainer::GetNodeFileName(container.Model()->Top(0));
    ASSERT_TRUE(list.RemoveAction()->isEnabled());
    // Any QDialog is accepted here, and its button is found by object name, so renaming "OKButton"
    // would break this step.
    asked = OnModal<QDialog>([&] { list.RemoveAction()->trigger(); },
                             [&](QDialog &Form) {
                               Form.grab().save(BinaryDir() + "/wiring-remove-from-playlist.png");
                               Form.findChild<QPushButton *>("OKButton")->click();
                             });
    QCoreApplication::processEvents();
    EXPECT_EQ(container.GetTotalCount(), 2);
    Form.grab().save(BinaryDir() + "/wiring-playlist-after-remove.png");
  });
  EXPECT_TRUE(asked) << "Remove asked nothing";
  EXPECT_EQ(Sqlite(Collection, entries), "2");
  // The collection keeps folder and file name in separate columns. A name ending in
  // /Footpath/01.mp3 is split into a path ending in /Footpath, without the slash, and the file
  // name 01.mp3.
  const int slash = int(removed.lastIndexOf('/'));
  EXPECT_EQ(Sqlite(Collection, QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path = '%1' AND filename = '%2'")
                                   .arg(removed.left(slash), removed.mid(slash + 1))),
            "1")
      << "the track stays in the collection";
  EXPECT_TRUE(QFileInfo::exists(removed));
}

TEST_F(ProgramWiringEndToEnd, ADoubleClickOnASubtrackPlaysItsFile)
{
  addAlbums({{"Echo Mix", "Long Night", 1}}, 1);
  const QString mix = trackFile("Echo Mix", "Long Night", 1);
  // Done before the sub-tracks are inserted, while the artist's name matches just the one track
  // that will be their parent.
  Sqlite(Collection, "UPDATE tblDetail SET mixmaster = 1 WHERE artist = 'Echo Mix'");
  // %1 stands in two places, so the second round inserts the title 'Part 2' with track number 2.
  // Sub-tracks have an empty artist and a parent id, so the SELECT of a later round still finds
  // only the parent and does not copy them.
  for (int part = 1; part <= 3; ++part)
    Sqlite(Collection,
           QStringLiteral(
               "INSERT INTO tblDetail (Volume_ID, Parent_Detail_ID, path, filename, artist, title, current_track, "
               "mixmaster) SELECT Volume_ID, Detail_ID, '', '', '', 'Part %1', %1, 1 FROM tblDetail "
               "WHERE artist = 'Echo Mix' AND Parent_Detail_ID IS NULL")
               .arg(part));
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    TDatabaseBrowserFileListView &list = *Form.DatabaseList();
    TVXADBEContainer &container = ListTracks(Form, "tblDetail.artist = 'Echo Mix'");
    ASSERT_EQ(container.Model()->TopCount(), 1);
    TTrackNode *parent = container.Model()->Top(0);
    list.Tree()->expand(container.Model()->IndexOf(parent));
    // The sub-tracks are read when the row is expanded, so they are counted and indexed only after
    // the fill.
    container.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(parent->ChildCount(), 3);
    const QModelIndex second = container.Model()->IndexOf((*parent->Children)[1].get());
    // The row has to be in view first: visualRect gives viewport coordinates, and the events below
    // are sent to the viewport at that point.
    list.Tree()->scrollTo(second);
    list.Tree()->setCurrentIndex(second);
    const QPoint at = list.Tree()->visualRect(second).center();
    QWidget *viewport = list.Tree()->viewport();
    // The order of a real double click in Qt: press, release, double click in place of the second
    // press, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      // The buttons argument is the state after the event, hence no button for a release and the
      // left one for the others.
      QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    }
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/wiring-subtrack-double-click.png");
    // The sub-track has no path or file name of its own, so the parent's file is expected.
    // Comparing the whole list also fails if the file was started twice.
    EXPECT_EQ(Player.Played, QStringList({mix})) << "the double click played no sub-track";
  });
}

TEST_F(ProgramWiringEndToEnd, TheFocusedAlbumOfTheAlbumBrowserShowsItsSummaryAndTheStatusBarItsCounts)
{
  addAlbums({{"Fjord Bell", "Glass Harbour", 2}, {"Fjord Bell", "Iron Coast", 2}}, 4);
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    frame.ViewAction(1)->trigger();
    QCoreApplication::processEvents();
    frame.RightSidebar()->show();
    // Takes the second tab when there is one, otherwise the first. The check below confirms that
    // this is the summary.
    frame.RightTabSet()->setCurrentIndex(frame.RightTabSet()->count() > 1 ? 1 : 0);
    ASSERT_EQ(frame.RightSidebarViews().GetActiveViewName(), "Summary");
    auto *summary = Form.findChild<TSummaryViewFrame *>();
    ASSERT_TRUE(summary);

    TAlbumBrowserViewFrame &browser = *Form.AlbumBrowser();
    // A node may have no album item behind it, so the item is tested before its name is read.
    const TAlbumNode *glass = browser.Model()->FindNode([&](const TAlbumNode &Node) {
      const TDBAlbumItem *item = browser.AlbumView().Album(Node.AlbumIndex);
      return item && item->AlbumName == "Glass Harbour";
    });
    ASSERT_TRUE(glass);
    browser.Tree()->setCurrentIndex(browser.Model()->IndexOf(glass));
    Form.DatabaseList()->Container()->WaitForFill();
    QString text;
    // The page changes some time after the focus does, so its text is fetched anew at each try.
    // The last text read is kept for the failure messages.
    AwaitCondition([&] {
      text = pageText(*summary->WebView());
      return text.contains("Glass Harbour");
    });
    EXPECT_TRUE(text.contains("Glass Harbour")) << text.toStdString();
    // Both albums are by the same artist, so this shows that the summary covers the focused album
    // alone.
    EXPECT_FALSE(text.contains("Iron Coast")) << text.toStdString();
    // The status bar counts the collection's albums and tracks and the albums the browser shows.
    EXPECT_EQ(Form.PanelText(0, 0), "2 albums - 4 items (2 shown)");
    // Gives the web view a second to paint before the picture is taken; the checks are already
    // done.
    QElapsedTimer painted;
    painted.start();
    AwaitCondition([&] { return painted.elapsed() > 1000; });
    Form.grab().save(BinaryDir() + "/wiring-album-summary.png");
  });
}

TEST_F(ProgramWiringEndToEnd, TheAddMusicWizardsRipButtonOpensTheCDRipperOnTheDisc)
{
  // Comes before the image is made and the variable is set, so a skipped test leaves nothing to
  // undo.
  if (QStandardPaths::findExecutable("sox").isEmpty())
    GTEST_SKIP() << "sox is not installed";
  const TRipImage image = MakeRipImage("wiring-e2e image");
  // Set before Start so that the program sees the image as soon as it looks for its devices, and
  // taken back after Start so that later tests in this process do not inherit it.
  qputenv("LUMORA_CD_DEVICES", image.Cue.toUtf8());
  // Stays -1 if the ripper never opens, which tells that case apart from a ripper with an empty
  // list.
  int rows = -1;
  bool ripper = false;
  Start([&](TLumoraMainForm &Form) {
    const bool wizard = OnModal<TAddMusicWizardForm>(
        [&] { Form.ShowAddMusicWizard(); },
        [&](TAddMusicWizardForm &Wizard) {
          Wizard.grab().save(BinaryDir() + "/wiring-add-music-wizard.png");
          // A dialog within a dialog: the ripper is opened from the wizard's button and rejected
          // while the wizard is still there, and only then is the wizard rejected.
          ripper = OnModal<TCDRipForm>([&] { Wizard.Button(4)->click(); },
                                       [&](TCDRipForm &Ripper) {
                                         AwaitCondition([&] { return Ripper.DataEnterFrame->RowCount() == 2; }, 20000);
                                         // Read again after the wait, so a disc that was not
                                         // listed in time is reported with the number of rows it
                                         // did reach.
                                         rows = Ripper.DataEnterFrame->RowCount();
                                         Ripper.grab().save(BinaryDir() + "/wiring-cd-ripper-from-wizard.png");
                                         Ripper.reject();
                                       });
          Wizard.reject();
        });
    EXPECT_TRUE(wizard) << "the Add Music Wizard did not open";
  });
  qunsetenv("LUMORA_CD_DEVICES");
  EXPECT_TRUE(ripper) << "\"Rip an Audio CD\" opened no CD ripper";
  EXPECT_EQ(rows, 2) << "the ripper lists the disc's two tracks";
}

} // namespace ProgramWiringEndToEndTest_cpp
