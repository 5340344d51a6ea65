// From generated MP3 files in two folders to the music library of the running program: the adding
// job fills the collection, the user opens the music library, expands the artists and clicks an
// album, right-clicks a folder and removes it from the database only.

#include "CollectionTestSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/filters/FilterFrameUnit.h"
#include "browser/filters/VXADropDownTreeUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryCommandsUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace MusicLibraryEndToEndTest_cpp {

using namespace lumora::test;

namespace {

// Two folders: "Alpha Lane" with two albums of three tracks, "Bravo Vox" with one album of four.
void MakeFiles(const QString &Root)
{
  // The counts are what the tests later check: 3 + 3 + 4 makes the 10 files handed to the adding
  // job, "Second Wind" alone gives 3 rows, and removing "Bravo Vox" takes 4 and leaves 6. The
  // artists start with different letters, so each stands under an initial of its own.
  MakeAlbumFiles(Root,
                 {{"Alpha Lane", "First Light", 3}, {"Alpha Lane", "Second Wind", 3}, {"Bravo Vox", "Open Air", 4}});
}

} // namespace

TEST(MusicLibraryEndToEnd, AnAlbumClickListsItsTracksAndAFolderIsRemovedFromTheDatabaseOnly)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("library-e2e");
  const QString root = scratch + "/music";
  MakeFiles(root);
  AddToCollection(collection, root, scratch, 10);
  // Earlier tests of this process may have left tracks of their own in the collection.
  const QString below = QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path LIKE '%1%'").arg(root);
  // The query gives its count as text. In its pattern only %1 is replaced and the outer percent
  // signs stay, so it counts the paths that contain this test's root; it runs again once the
  // program has ended.
  ASSERT_EQ(Sqlite(collection, below), "10");

  // A failed ASSERT in here leaves only this lambda, so the database and file checks after Start
  // run all the same.
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library);
    ASSERT_TRUE(library->isVisible());
    QTreeView *tree = library->Tree();
    TMusicLibraryTreeModel *model = library->Model();

    // The user opens the artists, an initial and an artist, and clicks an album.
    TCustomBrowserViewFrame::TItem *artists = library->FindRoot(70);
    ASSERT_TRUE(artists);
    // Each level is expanded before the next is looked up in it, from the root over "A" and "Alpha
    // Lane" to the album, and each lookup is checked for null before its node goes to IndexOf.
    tree->expand(model->IndexOf(artists));
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame::TItem *initial = TCustomBrowserViewFrame::FindChild(artists, "A");
    ASSERT_TRUE(initial);
    tree->expand(model->IndexOf(initial));
    TCustomBrowserViewFrame::TItem *artist = TCustomBrowserViewFrame::FindChild(initial, "Alpha Lane");
    ASSERT_TRUE(artist);
    tree->expand(model->IndexOf(artist));
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame::TItem *album = TCustomBrowserViewFrame::FindChild(artist, "Second Wind");
    ASSERT_TRUE(album);
    ClickTreeIndex(tree, model->IndexOf(album), Qt::LeftButton);
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    // The count is read only once the fill has ended and the pending events are handled. Three
    // rows mean the album alone; its artist would give six.
    container.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 3);
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(container.Model()->Top(row)->Info.Text(itAlbum), "Second Wind");
    Form.grab().save(BinaryDir() + "/music-library.png");

    // "Customize..." on the artists root shows its levels; Cancel keeps them.
    ClickTreeIndex(tree, model->IndexOf(artists), Qt::RightButton);
    library->Commands().PopupMenu("GenericRootTBXPopupMenu")->close();
    bool customized = false;
    // The trigger below blocks in a modal dialog, so the code that answers it is queued first and
    // runs from the dialog's own event loop. The flag shows afterwards that the expected dialog
    // really came up.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      customized = form->objectName() == "CustomizeMLNodeForm";
      auto *selected = form->findChild<QTreeWidget *>("VST1");
      ASSERT_TRUE(selected);
      // The same three levels the walk above went through: initial, artist, album.
      EXPECT_EQ(selected->topLevelItemCount(), 3);
      form->grab().save(BinaryDir() + "/music-library-customize-node.png");
      form->findChild<QPushButton *>("CancelButton")->click();
    });
    library->FindAction("CustomizeNodeAction")->trigger();
    EXPECT_TRUE(customized);
    // Neither the right click on the root nor the cancelled dialog has moved the focus from the
    // album.
    EXPECT_EQ(library->FocusedNode(), album);

    // A right click on a folder opens the folder menu and leaves the selection on the album.
    TCustomBrowserViewFrame::TItem *folders = library->FindRoot(69);
    ASSERT_TRUE(folders);
    // Locating the folder is just a way to get its node: it moves the focus there, so the album is
    // selected again before the right click. Otherwise the check that the focus stays on the album
    // would say nothing.
    library->LocateFolder(root + "/Bravo Vox");
    TCustomBrowserViewFrame::TItem *bravo = library->FocusedNode();
    ASSERT_TRUE(bravo);
    // This has to hold before going on, since the removal further down is meant for this very
    // folder.
    ASSERT_EQ(library->Fillers().GetFolderPath(bravo), root + "/Bravo Vox");
    library->SelectNode(album);
    ClickTreeIndex(tree, model->IndexOf(bravo), Qt::RightButton);
    QMenu *menu = library->Commands().PopupMenu("DrivesTBXPopupMenu");
    EXPECT_TRUE(menu->isVisible());
    // From here the focused node and the right-clicked one differ. The removal must follow the
    // click: the counts at the end expect "Bravo Vox" to be gone and the six tracks of "Alpha
    // Lane" to remain.
    EXPECT_EQ(library->FocusedNode(), album);
    menu->grab().save(BinaryDir() + "/music-library-folder-menu.png");
    menu->close();

    // "Remove..." from the database only.
    bool asked = false;
    // Queued before the trigger for the same reason as with the customize dialog. The choice is
    // made before OK, as it decides whether the files on disk stay.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      asked = true;
      form->findChild<QRadioButton *>("DBOnlyRadioButton")->setChecked(true);
      form->grab().save(BinaryDir() + "/music-library-remove-folder.png");
      form->findChild<QPushButton *>("OKButton")->click();
    });
    library->FindAction("PathDeleteAction")->trigger();
    EXPECT_TRUE(asked);
  });

  EXPECT_EQ(Sqlite(collection, below), "6");
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE artist = 'Bravo Vox'"), "0");
  // The number is padded to two digits, so 1 gives "01.mp3".
  for (int i = 1; i <= 4; ++i)
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Bravo Vox/Open Air/%1.mp3").arg(i, 2, 10, QChar('0'))));
}

TEST(MusicLibraryEndToEnd, TheLibraryFilterNarrowsTheTreeAndIsRestoredAtTheNextStart)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("library-filter-e2e");
  const QString root = scratch + "/music";
  MakeFiles(root);
  AddToCollection(collection, root, scratch, 10);
  // Counted over the whole collection, not just below the root: four shows that no other test left
  // an artist the filter would also match. The second start compares its track list with this
  // number.
  const QString bravo = Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE artist LIKE 'Bravo%'");
  ASSERT_EQ(bravo, "4");
  const QString filterFile = TRegLumora::GetUserDataFolder() + "MediaLibrary.xml";
  // A filter left by an earlier run would narrow the first tree. With the file gone, its existence
  // after Apply also shows that Apply wrote it.
  QFile::remove(filterFile);

  // The artists below the initials of the tree, as the user sees them after opening them.
  const auto artistsShown = [](TCustomBrowserViewFrame *Library) {
    QStringList shown;
    TCustomBrowserViewFrame::TItem *artists = Library->FindRoot(70);
    // A missing root or a failed expansion gives an empty list, which fails the caller's
    // comparison instead of reading a null node.
    if (!artists || !Library->ExpandNode(artists))
      return shown;
    for (const auto &initial : artists->Children)
      if (Library->ExpandNode(initial.get()))
        for (const auto &artist : initial->Children)
          shown << artist->Data.Caption;
    return shown;
  };

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(2)->trigger();
    Form.BrowserFrame()->FindAction("CustomViewFilterAction")->setChecked(true);
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library);
    TFilterFrame *panel = library->FilterFrame();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible());
    // Only "contains" here, as the unfiltered tree may also hold artists of earlier tests; with
    // the filter on, the list is compared exactly.
    EXPECT_TRUE(artistsShown(library).contains("Alpha Lane"));

    // The library/volume drop-down opens below its button with the collection's volumes.
    bool dropped = false;
    // Queued first because it has to run while DropDown is still busy: the flag is read as soon as
    // that call returns.
    QTimer::singleShot(0, [&] {
      TTreeDropDownForm *form = panel->TreeCombo()->DropDownForm();
      dropped = form->isVisible() && form->Model()->rowCount() > 0;
      form->grab().save(BinaryDir() + "/music-library-filter-volumes.png");
      form->hide();
    });
    panel->TreeCombo()->DropDown();
    EXPECT_TRUE(dropped);

    // Artist begins with "Bravo", Apply.
    TVXAFilterControl *control = panel->FilterControl();
    // Field positions count from one and the combo box from zero, so position 1 is index 0.
    control->FieldList()->setCurrentIndex(GetQueryFieldDataController().GetFilterFieldPosition("tblDetail.artist") - 1);
    control->OperatorList(TVXAFilterControl::olText)
        ->setCurrentIndex(TVXAFilterControl::OperatorEntry(TVXAFilterControl::olText, 4));
    control->TextBox()->setText("Bravo");
    panel->ApplyButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(artistsShown(library), QStringList{"Bravo Vox"});
    EXPECT_TRUE(QFileInfo::exists(filterFile));
    Form.grab().save(BinaryDir() + "/music-library-filter.png");
  });

  // The next start shows the same filter, and the artist's tracks under it.
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library);
    TFilterFrame *panel = library->FilterFrame();
    // This start never checks the filter action, so the panel's visibility comes from the previous
    // one.
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->FilterControl()->TextBox()->text(), "Bravo");
    // Listing the artists also expands the root and its initials, which the lookups of "B" and
    // "Bravo Vox" below build on.
    EXPECT_EQ(artistsShown(library), QStringList{"Bravo Vox"});
    TCustomBrowserViewFrame::TItem *initial = TCustomBrowserViewFrame::FindChild(library->FindRoot(70), "B");
    ASSERT_TRUE(initial);
    TCustomBrowserViewFrame::TItem *artist = TCustomBrowserViewFrame::FindChild(initial, "Bravo Vox");
    ASSERT_TRUE(artist);
    // The initial is opened in the view itself, so that the artist has a row to click.
    library->Tree()->expand(library->Model()->IndexOf(initial));
    ClickTreeIndex(library->Tree(), library->Model()->IndexOf(artist), Qt::LeftButton);
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::number(container.GetTotalCount()), bravo);
    Form.grab().save(BinaryDir() + "/music-library-filter-restored.png");

    // Reset leaves the next start without a filter.
    panel->ResetButton()->click();
    EXPECT_FALSE(QFileInfo::exists(filterFile));
    // The panel's visibility outlives a start too, so it is switched off separately for the tests
    // that follow.
    Form.BrowserFrame()->FindAction("CustomViewFilterAction")->setChecked(false);
  });
}

} // namespace MusicLibraryEndToEndTest_cpp
