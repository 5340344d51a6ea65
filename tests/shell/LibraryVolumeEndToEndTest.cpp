// From the music library's library and volume commands of the running program to the collection
// file: a new library and a new volume, the library's properties, and the volume's properties
// with a split of its root folder and a move to another library, written on OK.

#include "CollectionTestSupport.h"
#include "ModalDialogs.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "management/collection/GenreFormsUnit.h"
#include "management/collection/LibraryVolumeFormsUnit.h"
#include "management/collection/RemapPathFormUnit.h"
#include "management/collection/TrackCategoryFormsUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace LibraryVolumeEndToEndTest_cpp {

using namespace lumora::test;

namespace {

// Looks only at direct children and returns the first match in child order; an empty Caption
// accepts any caption. A null Parent gives null, so the caller's one assertion covers a missing
// parent as well as a missing child. The result points into the parent's own child list and stays
// valid only while the parent keeps that child.
TCustomBrowserViewFrame::TItem *ChildWithCode(TCustomBrowserViewFrame::TItem *Parent, int Code,
                                              const QString &Caption = {})
{
  if (!Parent)
    return nullptr;
  for (const auto &child : Parent->Children)
    if (child->Data.Code == Code && (Caption.isEmpty() || child->Data.Caption == Caption))
      return child.get();
  return nullptr;
}

// Null when no modal window is open or when the innermost one is of another type, so a handler can
// assert on the result to learn that the expected window did not come up.
template <class TForm> TForm *Modal() { return qobject_cast<TForm *>(QApplication::activeModalWidget()); }

// Goes through the real button, so a disabled OK leaves the dialog open instead of accepting it.
// The dialog must have a button box named "Buttons" that holds an OK button, since neither lookup
// is checked.
void ClickOk(QDialog *Dialog)
{
  Dialog->findChild<QDialogButtonBox *>("Buttons")->button(QDialogButtonBox::Ok)->click();
}

} // namespace

// Each command opens a modal window and its trigger returns only when that window has closed. The
// code that fills in and closes the window is therefore queued before the trigger, and the results
// are read from the tree after it and from the collection file once the program has ended.
TEST(LibraryVolumeEndToEnd, LibrariesAndVolumesAreMadeRenamedSplitAndMovedFromTheMusicLibrary)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("libvol-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Alpha Lane", "First Light", 2}, {"Bravo Vox", "Open Air", 2}});
  AddToCollection(collection, root, scratch, 4);
  const QString volume = Sqlite(collection, "SELECT MIN(Volume_ID) FROM tblVolumes");
  // Leaves the volume with exactly one root, the music folder, so the later counts start from a
  // known state: one root in the properties window, two after the split. Both values go in with a
  // single arg call, which fills the two uses of the volume id and does not scan the inserted path
  // for further place markers.
  Sqlite(collection,
         QStringLiteral("DELETE FROM tblVolumePaths WHERE volume_id = %1; INSERT INTO tblVolumePaths (volume_id, path) "
                        "VALUES (%1, '%2')")
             .arg(volume, root));
  // The id is kept because the library's name changes during the test; both the tree lookup and
  // the final queries go by it.
  const QString firstLibrary = Sqlite(collection, "SELECT Library_ID FROM tblVolumes WHERE Volume_ID = " + volume);

  // Counts the windows whose handler got past its type check. An assertion inside a handler leaves
  // only that handler, and a handler that never runs reports nothing itself, so the total is
  // compared after the run.
  int shown = 0;
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library);
    TCustomBrowserViewFrame::TItem *libraries = library->FindRoot(86);
    ASSERT_TRUE(libraries);
    // The children are looked up only after the node has been expanded and pending events have
    // run; keep that order.
    library->Tree()->expand(library->Model()->IndexOf(libraries));
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame::TItem *first = nullptr;
    // Matched by id rather than caption, because this library is renamed further down. The pointer
    // found here is used until the end of the run, so the tree must keep the same item while
    // libraries and volumes are added.
    for (const auto &child : libraries->Children)
      if (child->Data.Code == 45 && child->Data.Id == firstLibrary.toInt())
        first = child.get();
    ASSERT_TRUE(first);

    // "New Library...": a listed name in other letter case keeps OK disabled.
    library->SelectNode(first);
    // A zero timer queued now fires inside the event loop of the window that the trigger below
    // opens. Queued after the trigger, it would come too late: the window would wait with nothing
    // to close it. Capturing by reference works because the trigger runs while these locals still
    // exist.
    QTimer::singleShot(0, [&] {
      auto *form = Modal<TNewCollectionToolBaseForm>();
      ASSERT_TRUE(form) << "no New Library window";
      ++shown;
      form->NameBox()->setEditText(first->Data.Caption.toUpper());
      EXPECT_FALSE(form->OkButton()->isEnabled());
      form->NameBox()->setEditText("Vinyl Shelf");
      form->IconBox()->setCurrentIndex(8);
      EXPECT_TRUE(form->OkButton()->isEnabled());
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/new-library.png"));
      form->OkButton()->click();
    });
    library->FindAction("NewLibraryAction")->trigger();
    // The new library must show up under the same parent item without the tree being rebuilt by
    // the test.
    TCustomBrowserViewFrame::TItem *vinyl = ChildWithCode(libraries, 45, "Vinyl Shelf");
    ASSERT_TRUE(vinyl) << "the tree did not learn of the new library";

    // "New Volume..." in the first library.
    library->SelectNode(first);
    QTimer::singleShot(0, [&] {
      auto *form = Modal<TNewVolumeDialogForm>();
      ASSERT_TRUE(form) << "no New Volume window";
      ++shown;
      form->NameBox()->setEditText("Crate");
      form->IconBox()->setCurrentIndex(8);
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/new-volume.png"));
      form->OkButton()->click();
    });
    library->FindAction("NewVolumeAction")->trigger();

    // "Properties..." of the first library: rename it.
    library->SelectNode(first);
    QTimer::singleShot(0, [&] {
      auto *form = Modal<TLibraryDialogBaseForm>();
      ASSERT_TRUE(form) << "no Library Properties window";
      ++shown;
      // Two albums of two tracks each were added, 2 + 2 = 4, and all of them belong to this
      // library.
      EXPECT_EQ(form->TracksLabel()->text(), "4");
      form->NameEdit()->setText("Home Music");
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/library-properties.png"));
      ClickOk(form);
    });
    library->FindAction("PropertiesAction")->trigger();
    // Read through the pointer taken before the rename, so the existing tree item itself has to
    // carry the new name.
    EXPECT_EQ(first->Data.Caption, "Home Music");

    // "Properties..." of the volume: split its root by artist and move it to the new library.
    library->Tree()->expand(library->Model()->IndexOf(first));
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame::TItem *node = nullptr;
    // The library now also holds "Crate", so the volume with the tracks is picked by its id.
    for (const auto &child : first->Children)
      if (child->Data.Code == 46 && child->Data.Id == volume.toInt())
        node = child.get();
    ASSERT_TRUE(node);
    library->SelectNode(node);
    QTimer::singleShot(0, [&] {
      auto *form = Modal<TVolumeDialogBaseForm>();
      ASSERT_TRUE(form) << "no Volume Properties window";
      ++shown;
      ASSERT_EQ(form->List()->count(), 1);
      EXPECT_FALSE(form->RemoveAction()->isEnabled()) << "the root holds tracks";
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/volume-properties.png"));
      // Prepared before the split action is triggered, for the same reason as the timers: the
      // action does not return until its window is closed.
      OnModal<TSplitRootsForm>([&](TSplitRootsForm &Split) {
        ++shown;
        Split.Tree()->setCurrentItem(Split.NodeOf("Alpha Lane"));
        // The music folder holds two artist folders. Splitting at "Alpha Lane" replaces the one
        // root with that folder and its sibling "Bravo Vox", giving 2.
        EXPECT_EQ(Split.List()->count(), 2);
        EXPECT_TRUE(Split.grab().save(BinaryDir() + "/split-volume-root.png"));
        ClickOk(&Split);
      });
      form->SplitRootAction()->trigger();
      EXPECT_EQ(form->List()->count(), 2);
      // Queued only after the split window has closed, so that the innermost modal window is the
      // library chooser when it fires.
      QTimer::singleShot(0, [&] {
        auto *select = Modal<TSelectLibForm>();
        ASSERT_TRUE(select) << "no Select Library window";
        ++shown;
        select->LibraryBox()->setCurrentIndex(select->LibraryBox()->findText("Vinyl Shelf"));
        EXPECT_TRUE(select->grab().save(BinaryDir() + "/select-library.png"));
        ClickOk(select);
      });
      form->ChangeLibraryAction()->trigger();
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/volume-properties-changed.png"));
      ClickOk(form);
    });
    library->FindAction("PropertiesAction")->trigger();
  });
  // New library, new volume, library properties, volume properties, split and library choice make
  // six.
  EXPECT_EQ(shown, 6);

  EXPECT_EQ(
      Sqlite(collection, "SELECT LibraryType || '|' || IconIndex FROM tblLibraries WHERE LibraryName = 'Vinyl Shelf'"),
      "0|8");
  // Found by its old id, which shows that the rename changed the row in place.
  EXPECT_EQ(Sqlite(collection, "SELECT LibraryName FROM tblLibraries WHERE Library_ID = " + firstLibrary),
            "Home Music");
  EXPECT_EQ(Sqlite(collection,
                   "SELECT IconIndex FROM tblVolumes WHERE VolumeName = 'Crate' AND Library_ID = " + firstLibrary),
            "8");
  // The paths are sorted before they are joined, which gives the text a fixed order. Comparing the
  // whole text also proves that the unsplit music folder is no longer stored as a root.
  EXPECT_EQ(Sqlite(collection,
                   "SELECT group_concat(path, ';') FROM (SELECT path FROM tblVolumePaths WHERE volume_id = " + volume +
                       " ORDER BY path)"),
            root + "/Alpha Lane;" + root + "/Bravo Vox");
  EXPECT_EQ(
      Sqlite(collection, "SELECT LibraryName FROM tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                         "tblVolumes.Library_ID WHERE Volume_ID = " +
                             volume),
      "Vinyl Shelf");
}

TEST(LibraryVolumeEndToEnd, RemapPathFromTheToolsMenuMovesTheStoredFoldersOfMovedFiles)
{
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("remap-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Alpha Lane", "First Light", 2}});
  AddToCollection(collection, root, scratch, 2);
  // The files move outside the program.
  const QString moved = scratch + "/mnt/music";
  // A rename does not create missing parent folders, so the target's parent has to exist first.
  ASSERT_TRUE(QDir().mkpath(scratch + "/mnt"));
  ASSERT_TRUE(QDir().rename(root, moved));
  const QString volume = Sqlite(collection, "SELECT MIN(Volume_ID) FROM tblVolumes");
  // The windows the program's start installs (among them "Remap Path").
  InstallProgramSeams({"lumorastudio"});

  bool shown = false;
  Start([&](TLumoraMainForm &Form) {
    QAction *action = Form.ActionDataModule()->FindAction(QStringLiteral("RemapPathAction"));
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    QTimer::singleShot(0, [&] {
      auto *form = Modal<TRemapPathForm>();
      ASSERT_TRUE(form) << "no Remap Path window";
      shown = true;
      EXPECT_FALSE(form->OkButton()->isEnabled());
      // These two callbacks answer in place of the folder choosers. The source ends in a slash and
      // the destination does not, so the stored paths must come out with neither a doubled nor a
      // missing separator.
      form->PickSource = [&] { return root + "/"; };
      form->PickDestination = [&](const QString &) { return moved; };
      form->BrowseSourceButton()->click();
      form->BrowseDestButton()->click();
      EXPECT_TRUE(form->OkButton()->isEnabled());
      EXPECT_FALSE(form->StatusLabel()->text().contains("%s"));
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/remap-path.png"));
      form->OkButton()->click();
    });
    action->trigger();
  });
  ASSERT_TRUE(shown);
  // The path column holds the folder without the file name, so both tracks of the album share one
  // value and the count is 2. The volume id in the condition shows that they stayed in their
  // volume.
  EXPECT_EQ(Sqlite(collection,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM tblDetail WHERE path = '%1/Alpha Lane/First Light' AND Volume_ID = %2")
                       .arg(moved, volume)),
            "2");
  // Only %1 is replaced; the last percent sign remains as the LIKE wildcard. The new folder lies
  // under /mnt/music, so it does not match the old prefix.
  EXPECT_EQ(Sqlite(collection, QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path LIKE '%1/%'").arg(root)), "0");
  // The volume's own root has to move along with the tracks.
  EXPECT_EQ(Sqlite(collection, QStringLiteral("SELECT volume_id FROM tblVolumePaths WHERE path = '%1'").arg(moved)),
            volume);
}

TEST(LibraryVolumeEndToEnd, GenresAreFiledUnderStylesAndTracksCategoriesAreNamedFromTheProgramsCommands)
{
  const QString collection = StartedCollection();
  InstallProgramSeams({"lumorastudio"});
  // A category is a style row without a parent, and a style names its category as parent. The
  // second insert reads the id of the row made by the first, so the order matters. The genre
  // starts with no style at all.
  Sqlite(collection,
         "INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES ('ZZ Test Category', NULL); "
         "INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) SELECT 'ZZ Test Style', genre_style_id "
         "FROM "
         "tblGenreStyles WHERE genre_style_name = 'ZZ Test Category'; "
         "INSERT INTO tblGenres (GenreName, genre_style_id) VALUES ('ZZ Loose Genre', NULL)");
  const QString style =
      Sqlite(collection, "SELECT genre_style_id FROM tblGenreStyles WHERE genre_style_name = 'ZZ Test Style'");

  int shown = 0;
  Start([&](TLumoraMainForm &Form) {
    QAction *manage = Form.ActionDataModule()->FindAction(QStringLiteral("MIBManageGenresAction"));
    ASSERT_TRUE(manage);
    ASSERT_TRUE(manage->isEnabled());
    QTimer::singleShot(0, [&] {
      auto *form = Modal<TManageGenresForm>();
      ASSERT_TRUE(form) << "no Manage Genres window";
      ++shown;
      QTreeWidget *right = form->RightTree();
      QTreeWidgetItem *loose = nullptr;
      for (int i = 0; i < right->topLevelItemCount(); ++i)
        if (right->topLevelItem(i)->text(0) == "ZZ Loose Genre")
          loose = right->topLevelItem(i);
      ASSERT_TRUE(loose) << "the uncategorized genres are listed first";
      loose->setSelected(true);
      form->FocusRight();
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/manage-genres.png"));
      // Queued from within the first window's handler, it fires in the nested loop of the chooser
      // that the move action opens.
      QTimer::singleShot(0, [&] {
        auto *chooser = Modal<TSelectCategoryStyleForm>();
        ASSERT_TRUE(chooser) << "no Select Category/Style window";
        ++shown;
        chooser->CategoryBox()->setCurrentIndex(chooser->CategoryBox()->findText("ZZ Test Category"));
        // Choosing the category must refill the style box; the category has one style, so that one
        // becomes current.
        EXPECT_EQ(chooser->StyleBox()->currentText(), "ZZ Test Style");
        EXPECT_TRUE(chooser->grab().save(BinaryDir() + "/select-category-style.png"));
        ClickOk(chooser);
      });
      form->Action("MoveGenreToGenreStyleAction")->trigger();
      // The style's category through "Move Genre Style to Genre Category...": kept where it is.
      QTreeWidgetItem *category = nullptr;
      // The item is looked up by caption because the test has not read the category's id; IdOf
      // then supplies it for finding the style's node.
      for (int i = 0; i < form->LeftTree()->topLevelItemCount(); ++i)
        if (form->LeftTree()->topLevelItem(i)->text(0) == "ZZ Test Category")
          category = form->LeftTree()->topLevelItem(i);
      ASSERT_TRUE(category);
      form->FocusLeft(form->StyleNode(TManageGenresForm::IdOf(category), style.toInt()));
      QTimer::singleShot(0, [&] {
        auto *chooser = Modal<TSelectCategoryForm>();
        ASSERT_TRUE(chooser) << "no Select Category window";
        ++shown;
        // The style already belongs to this category, so the choice must leave it, and the genre
        // just filed under it, unchanged.
        chooser->CategoryBox()->setCurrentIndex(chooser->CategoryBox()->findText("ZZ Test Category"));
        EXPECT_TRUE(chooser->grab().save(BinaryDir() + "/select-category.png"));
        ClickOk(chooser);
      });
      form->Action("ChangeCategoryAction")->trigger();
      ClickOk(form);
    });
    manage->trigger();

    // "New Category..." on the categories of the music library.
    Form.BrowserFrame()->ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library);
    TCustomBrowserViewFrame::TItem *categories = library->FindRoot(85);
    ASSERT_TRUE(categories);
    library->SelectNode(categories);
    QTimer::singleShot(0, [&] {
      auto *form = Modal<TModifyCategoryForm>();
      ASSERT_TRUE(form) << "no category window";
      ++shown;
      // With no name entered yet, OK must stay disabled.
      EXPECT_FALSE(form->OkButton()->isEnabled());
      form->NameEdit()->setText("Party");
      form->IconBox()->setCurrentIndex(2);
      EXPECT_TRUE(form->grab().save(BinaryDir() + "/track-category.png"));
      form->OkButton()->click();
    });
    library->FindAction("NewCategoryAction")->trigger();
  });
  // Manage genres, the category and style chooser, the category chooser and the track category
  // window make four.
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(Sqlite(collection, "SELECT genre_style_id FROM tblGenres WHERE GenreName = 'ZZ Loose Genre'"), style);
  // Made with the categories root selected, the new category is stored with parent -1; 2 is the
  // icon index chosen in the window.
  EXPECT_EQ(
      Sqlite(collection,
             "SELECT category_parent_id || '|' || category_icon FROM tblCategories WHERE category_name = 'Party'"),
      "-1|2");
}

} // namespace LibraryVolumeEndToEndTest_cpp
