// Files of the file-browser list dragged onto a disk folder of the music library, in the program as
// lumorastudio starts it: a plain drop moves the list's selected files there (their rows and the
// list follow), a drop with Ctrl held copies them (the originals and their rows stay).

#include "CollectionTestSupport.h"

#include "core/EventCodes.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryTreeModelUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace FileBrowserDropEndToEndTest_cpp {

using namespace lumora::test;

namespace {

using TItem = TCustomBrowserViewFrame::TItem;

// The disk folder Captions below the computer's root of the music library, opened down to it.
TItem *diskFolder(TCustomBrowserViewFrame &Library, const QStringList &Captions)
{
  TItem *node = Library.FindRoot(93);
  for (const QString &caption : Captions) {
    if (!node || !Library.ExpandNode(node))
      return nullptr;
    node = TCustomBrowserViewFrame::FindChild(node, caption);
  }
  return node;
}

// The file names the file-browser list shows, sorted.
QStringList listed(TFBFileList &Files)
{
  Files.GetContainer()->WaitForReading();
  QCoreApplication::processEvents();
  QStringList names;
  for (int row = 0; row < Files.GetContainer()->Model()->TopCount(); ++row)
    names << Files.GetContainer()->Model()->Top(row)->Info.Text(itFileName);
  names.sort();
  return names;
}

// The list's row of Name selected alone, as a click on it does.
void selectFile(TFBFileList &Files, const QString &Name)
{
  QTreeView &tree = *Files.Tree();
  for (int row = 0; row < tree.model()->rowCount(); ++row)
    if (Files.GetContainer()->Model()->Top(row)->Info.Text(itFileName) == Name) {
      tree.selectionModel()->select(tree.model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      return;
    }
  ADD_FAILURE() << Name.toStdString() << " is not in the file-browser list";
}

// The list's selection dragged over Target and dropped there (Ctrl held: Copy). The offscreen
// platform runs no drag loop, so the events it would deliver to the tree are sent here, with the
// data the list's drag carries, while the list's drag flag is up as during its drag.
Qt::DropAction dragSelectionOnto(TFBFileList &Files, TCustomBrowserViewFrame &Library, TItem *Target, bool Copy)
{
  QTreeView &from = *Files.Tree();
  const std::unique_ptr<QMimeData> data(from.model()->mimeData(from.selectionModel()->selectedRows()));
  QTreeView &tree = *Library.Tree();
  const QModelIndex index = Library.Model()->IndexOf(Target);
  tree.scrollTo(index);
  const QPoint onto = tree.visualRect(index).center();
  const Qt::KeyboardModifiers keys = Copy ? Qt::ControlModifier : Qt::NoModifier;
  TLumoraSession::GetSession()->SetFileBrowserDragging(true);
  QDragEnterEvent enter(onto, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
  QApplication::sendEvent(tree.viewport(), &enter);
  QDragMoveEvent move(onto, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
  QApplication::sendEvent(tree.viewport(), &move);
  const Qt::DropAction offered = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
  QDropEvent drop(QPointF(onto), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::NoButton, keys);
  QApplication::sendEvent(tree.viewport(), &drop);
  TLumoraSession::GetSession()->SetFileBrowserDragging(false);
  QCoreApplication::processEvents();
  return offered;
}

} // namespace

TEST(FileBrowserDropEndToEnd, ListFilesDroppedOnADiskFolderMoveWithTheirRowsOrCopyWithCtrl)
{
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("fb-drop-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Coral Reef", "Deep Blue Sea", 3}});
  AddToCollection(collection, root, scratch, 3);
  Sqlite(collection,
         QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) SELECT MIN(Volume_ID), '%1' FROM tblVolumes")
             .arg(root));
  const QString album = root + "/Coral Reef/Deep Blue Sea";
  QDir().mkpath(root + "/Moved");
  QDir().mkpath(root + "/Copied");
  TRegLumora().SetFBExtraPaths(root);
  InstallProgramSeams({"lumorastudio"});
  const auto row = [&](const QString &Folder, const char *Name) {
    return Sqlite(collection, QStringLiteral("SELECT title FROM tblDetail WHERE path = '%1' AND filename = '%2'")
                                  .arg(Folder, QLatin1String(Name)));
  };

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TActionDataModule::Get()->FindAction("ViewFBAction")->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    TFBFileList *files = Form.FileBrowser();
    ASSERT_TRUE(library && files);
    // The album's folder chosen in the tree fills the list.
    library->SelectNode(diskFolder(*library, {root, "Coral Reef", "Deep Blue Sea"}));
    ASSERT_EQ(listed(*files), QStringList({"01.mp3", "02.mp3", "03.mp3"}));
    ASSERT_TRUE(files->isVisible());

    selectFile(*files, "01.mp3");
    TItem *moved = diskFolder(*library, {root, "Moved"});
    ASSERT_TRUE(moved);
    EXPECT_EQ(dragSelectionOnto(*files, *library, moved, false), Qt::MoveAction) << "one file system: a move";
    EXPECT_EQ(listed(*files), QStringList({"02.mp3", "03.mp3"})) << "the moved file left the list";
    Form.grab().save(BinaryDir() + "/file-browser-after-drop.png");

    selectFile(*files, "02.mp3");
    TItem *copied = diskFolder(*library, {root, "Copied"});
    ASSERT_TRUE(copied);
    EXPECT_EQ(dragSelectionOnto(*files, *library, copied, true), Qt::CopyAction);
    EXPECT_EQ(listed(*files), QStringList({"02.mp3", "03.mp3"}));

    // The moved file is the collection's at its new place: the folder lists it as known.
    library->SelectNode(diskFolder(*library, {root, "Moved"}));
    EXPECT_EQ(listed(*files), QStringList({"01.mp3"}));
    EXPECT_EQ(files->KnownFiles().size(), 1);
    // Back to the track list, which takes the file commands again.
    FireBrowserEvent(BrowserEvent::evShowDetails);
    QCoreApplication::processEvents();
    EXPECT_FALSE(TActionDataModule::Get()->IsFileBrowserActive());
  });

  EXPECT_FALSE(QFileInfo::exists(album + "/01.mp3"));
  EXPECT_TRUE(QFileInfo::exists(root + "/Moved/01.mp3"));
  EXPECT_EQ(row(root + "/Moved", "01.mp3"), "Deep Blue Sea song 1") << "the row followed the file";
  EXPECT_EQ(row(album, "01.mp3"), "");
  EXPECT_TRUE(QFileInfo::exists(album + "/02.mp3"));
  EXPECT_EQ(ReadFile(root + "/Copied/02.mp3"), ReadFile(album + "/02.mp3"));
  EXPECT_EQ(row(album, "02.mp3"), "Deep Blue Sea song 2") << "the original keeps its row";
  EXPECT_EQ(row(root + "/Copied", "02.mp3"), "") << "a copy is not added by itself";
  ResetProgramState();
}

} // namespace FileBrowserDropEndToEndTest_cpp
