/*
 * Drives view switching, drag and drop, the folder dialog, icon lists, the button tree and the
 * drop-down form through real Qt objects. Drops and drags are direct calls with prepared MIME
 * data, and mouse and key input is sent as events, so no real pointer or second program is needed.
 * Calls that block in a modal loop are ended by a zero-delay timer queued before them. Results are
 * read from the models, from recorded callbacks and from the state of the objects. Most steps
 * build on the state left by the step before, so their order matters.
 */
#include "TestEnvironment.h"

#include "ui/dragdrop/DropListenerInterfaceUnit.h"
#include "ui/dragdrop/EnumFormatUnit.h"
#include "ui/trees/VXADragTree.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/views/ViewManagerUnit.h"
#include "ui/dialogs/DropDownForm.h"
#include <QLabel>
#include <QKeyEvent>
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/ThemeIconsUnit.h"
#include "ui/trees/VirtualButtonTree.h"
#include <QMouseEvent>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Writes each call down as a short text, so that the calls, their arguments and their order can be
// compared as one list. Directories are cut off to keep the expected texts short.
struct TRecordingListener : IDropListener
{
  QStringList Calls;
  void DragOverIndex(int Index) override { Calls << QStringLiteral("over %1").arg(Index); }
  void AddFile(const QString &FileName) override { Calls << "add " + QFileInfo(FileName).fileName(); }
  void InsertFile(const QString &FileName, int Index) override
  {
    Calls << QStringLiteral("insert %1 %2").arg(QFileInfo(FileName).fileName()).arg(Index);
  }
  void EndDrop(int Count) override { Calls << QStringLiteral("end %1").arg(Count); }
  void BeginDrop(int Mode, int Index) override { Calls << QStringLiteral("begin %1 %2").arg(Mode).arg(Index); }
};

struct TQueueFixture
{
  // Declared before Tree, so the model is destroyed after the view that shows it.
  QStringListModel Model{QStringList{"a", "b", "c", "d", "e"}};
  TVXADragVirtualStringTree Tree;
  TRecordingListener Listener;
  TQueueFixture()
  {
    Tree.setModel(&Model);
    Tree.SetDropListener(&Listener);
    Tree.SetAllowDragDrop(true);
  }
  // Clears first, so that exactly the given rows are selected. Whole rows are selected because the
  // tree's selection is read back by row.
  void Select(std::initializer_list<int> Rows)
  {
    Tree.selectionModel()->clearSelection();
    for (int row : Rows)
      Tree.selectionModel()->select(Model.index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};

} // namespace

TEST(ViewManager, SwitchesByNameAndForgetsRemovedActiveView)
{
  QWidget owner;
  // Must come after owner: locals are destroyed in reverse order, so host goes first and takes
  // itself off owner's child list. The other way round, owner would delete a widget that lives on
  // the stack.
  QWidget host(&owner);
  auto *frame = new QWidget(&owner);
  auto *second = new QWidget(&owner);
  // Has no parent and is a window of its own, unlike the two frames, so that docking has to change
  // both.
  auto form = std::make_unique<QWidget>(nullptr, Qt::Window);
  TViewManager manager;
  manager.SetHost(&host);
  manager.AddView(frame, "AlbumBrowser", 0);
  manager.AddView(second, "AlbumBrowser", 1); // a second view of the same name is never found
  manager.AddView(form.get(), "MIB", 0);
  int before = 0, after = 0;
  manager.SetOnBeforeChange([&](TViewManager *) { ++before; });
  manager.SetOnAfterChange([&](TViewManager *) { ++after; });

  manager.ShowView("AlbumBrowser");
  EXPECT_EQ(manager.GetActiveViewName(), "AlbumBrowser");
  EXPECT_EQ(frame->parentWidget(), &host);
  EXPECT_TRUE(manager.FindView("AlbumBrowser")->Docked());
  EXPECT_EQ(manager.GetActiveView()->Control(), frame);
  manager.ShowView("AlbumBrowser");
  EXPECT_EQ(before, 1) << "showing the active view again does nothing";
  // With this set, showing the active view again runs the whole switch once more, including both
  // callbacks.
  manager.SetAlwaysSwitch(true);
  manager.ShowView("AlbumBrowser");
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);

  manager.ShowView("MIB");
  EXPECT_FALSE(form->isWindow()) << "a form view is docked without its frame";
  EXPECT_EQ(form->parentWidget(), &host);
  EXPECT_EQ(frame->parentWidget(), &owner) << "an undocked view goes back to its owner";
  EXPECT_FALSE(manager.FindView("AlbumBrowser")->Docked());

  // An unknown name is a switch as well: the old view goes, no view is active, and the callbacks
  // run. The count of 4 is made of two switches to "AlbumBrowser", one to "MIB" and this one.
  manager.ShowView("Nothing");
  EXPECT_EQ(manager.GetActiveView(), nullptr);
  EXPECT_EQ(after, 4);

  // The view is made active first, because the point is that removing the active view also clears
  // the active view and its name.
  manager.ShowView("MIB");
  manager.RemoveView("MIB");
  EXPECT_EQ(manager.GetActiveView(), nullptr);
  EXPECT_EQ(manager.GetActiveViewName(), "");
  EXPECT_EQ(manager.IndexOfView("MIB"), -1);
  manager.ShowView("AlbumBrowser");
  manager.ClearViews(false);
  EXPECT_EQ(manager.GetViewCount(), 0);
  EXPECT_EQ(manager.GetActiveViewName(), "");
  // Takes the form from whatever parent docking left it with; the unique_ptr is then its one
  // owner.
  form->setParent(nullptr);
}

TEST(DataObjectFormats, FilesUrlsAndBitmapsRoundTrip)
{
  // The names cover a space, a non-ASCII letter and a path part of 300 characters, all of which
  // must come back unchanged.
  const QStringList files{"/music/b side/02 ä.mp3", "/music/a.flac", "/" + QString(300, 'x') + "/long.ogg"};
  std::unique_ptr<QMimeData> data(MakeFileDropData(files));
  TEnumFormats formats(data.get());
  // The object remembers the format that the last Has call found, and the Get calls read that one.
  // So HasURL comes before GetURL, and a failed check leaves nothing to read.
  EXPECT_EQ(formats.GetURL(), "") << "no URL before HasURL found one";
  ASSERT_TRUE(formats.HasFiles());
  EXPECT_EQ(formats.GetFiles(), files);
  EXPECT_EQ(DragFileCount(data.get()), 3);
  EXPECT_EQ(DragFileName(data.get(), 2), files.at(2)) << "no length limit on paths";
  EXPECT_FALSE(formats.HasURL());
  EXPECT_EQ(formats.FormatName(99), "unknown format (99)");
  EXPECT_FALSE(formats.HasDIB());
  EXPECT_TRUE(formats.GetData().isEmpty()) << "no current format after a failed HasFormat";

  QMimeData link;
  // The data is UTF-16 text with the address on the first line and a title on the second; GetURL
  // returns the first line alone. The terminating zero is taken off the size because the array
  // includes it.
  static constexpr char16_t mozUrl[] = u"javascript:window.external.PlayAlbum('77');\nAlbum";
  link.setData(CFSTR_MOZURL, QByteArray(reinterpret_cast<const char *>(mozUrl), sizeof(mozUrl) - sizeof(char16_t)));
  TEnumFormats linkFormats(&link);
  EXPECT_TRUE(linkFormats.HasURL());
  EXPECT_EQ(linkFormats.GetURL(), "javascript:window.external.PlayAlbum('77');");
  EXPECT_FALSE(linkFormats.HasFiles());

  // A bare device-independent bitmap gets a complete file header.
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "BMP");
  QMimeData dib;
  // A BMP file starts with a file header of 14 bytes, which the DIB format doesn't have. Cutting
  // it off makes GetDIBBitmap build that header itself before the picture can be read.
  dib.setData(CF_DIB, bmp.mid(14));
  TEnumFormats dibFormats(&dib);
  const QImage read = dibFormats.GetDIBBitmap();
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.size(), QSize(3, 2));
  EXPECT_EQ(QColor(read.pixel(2, 1)), QColor(10, 200, 30));
}

TEST(DataObjectFormats, DroppedFileListsReplaceTheListInDropOrder)
{
  // Deliberately not in alphabetical order, so that a sorted result would fail. The "old line" in
  // the list below shows that the list is replaced and not added to.
  const QStringList dropped{"/pics/c.jpg", "/pics/a.jpg", "/pics/b side.png"};
  std::unique_ptr<QMimeData> data(MakeFileDropData(dropped));
  QStringList list{"old line"};
  GetDataObjectFileNames(data.get(), QStringLiteral("/"), list);
  EXPECT_EQ(list, dropped);
  // Plain text carries no file list: the list stays as it was.
  QMimeData text;
  text.setText(QStringLiteral("/pics/c.jpg"));
  GetDataObjectFileNames(&text, QStringLiteral("/"), list);
  EXPECT_EQ(list, dropped);
  // Null data is accepted and leaves the list alone, just like data without files.
  GetDataObjectFileNames(nullptr, QStringLiteral("/"), list);
  EXPECT_EQ(list, dropped);
}

TEST(DragTree, PlayLinksReadTheirNumber)
{
  // The closing semicolon and a trailing blank are optional. An empty number or a link of another
  // kind gives -1.
  const struct
  {
    const char *Link;
    int Id;
    bool Album;
  } cases[] = {
      {"javascript:window.external.playitem('1234');", 1234, false},
      {"javascript:window.external.PlayAlbum('77');", 77, true},
      {"javascript:window.external.PlayAlbum('77')", 77, true},
      {"javascript:window.external.PlayAlbum('77') ", 77, true},
      {"javascript:window.external.playitem('');", -1, false},
      {"http://example.org/", -1, false},
  };
  for (const auto &c : cases) {
    bool album = false;
    EXPECT_EQ(ParsePlayLink(c.Link, album), c.Id) << c.Link;
    // The flag is compared for links with a number; what it holds after a failed parse is left
    // open.
    if (c.Id >= 0) {
      EXPECT_EQ(album, c.Album) << c.Link;
    }
  }
}

TEST(DragTree, QueueReorderAcceptsOnlyPositionsThatFit)
{
  TQueueFixture f;
  f.Select({2, 3});
  // The grabbed row decides how far the whole selection moves: target row minus grabbed row, added
  // to each selected row.
  f.Tree.BeginPress(3);
  ASSERT_TRUE(f.Tree.BeginReorder());
  Qt::DropAction effect = Qt::CopyAction;
  // Target 0 minus grabbed row 3 is -3, which would put row 2 at -1. The drag is still handled,
  // hence true, but the effect becomes IgnoreAction and the model stays as it is.
  EXPECT_TRUE(f.Tree.DragOver(&f.Tree, QPoint(5, 5), 0, dmOnNode, effect));
  EXPECT_EQ(effect, Qt::IgnoreAction) << "the first row would go to -1";
  EXPECT_EQ(f.Model.stringList(), QStringList({"a", "b", "c", "d", "e"}));
  // The shift is 1 - 3 = -2, so rows 2 and 3 move to 0 and 1. The model changes during the drag
  // and not at its end, and the selection goes along.
  EXPECT_TRUE(f.Tree.DragOver(&f.Tree, QPoint(5, 5), 1, dmOnNode, effect));
  EXPECT_EQ(effect, Qt::CopyAction);
  EXPECT_EQ(f.Model.stringList(), QStringList({"c", "d", "a", "b", "e"}));
  EXPECT_EQ(SelectedRows(f.Tree.selectionModel()), QList<int>({0, 1}));
  EXPECT_FALSE(f.Tree.DragOver(&f.Tree, QPoint(0, 0), 1, dmOnNode, effect));
  EXPECT_FALSE(f.Tree.DragOver(&f.Tree, QPoint(5, 5), -1, dmNowhere, effect));
  // The grabbed row is now 1, after the move before. The shift is 4 - 1 = 3, so "c" and "d" go
  // from rows 0 and 1 to 3 and 4, the last place where both fit.
  EXPECT_TRUE(f.Tree.DragOver(&f.Tree, QPoint(5, 5), 4, dmOnNode, effect));
  EXPECT_EQ(effect, Qt::CopyAction);
  EXPECT_EQ(f.Model.stringList(), QStringList({"a", "b", "e", "c", "d"}));
  // The rows have already moved by now. The signal reports the finished reorder once, however many
  // steps the drag took.
  int moves = 0;
  QObject::connect(&f.Tree, &TVXADragVirtualStringTree::MoveItems, [&] { ++moves; });
  f.Tree.EndReorder();
  EXPECT_EQ(moves, 1);

  // Switching it off stops all three ways in: starting a reorder, dragging over the tree and
  // dropping files from outside.
  f.Tree.SetAllowDragDrop(false);
  EXPECT_FALSE(f.Tree.BeginReorder());
  EXPECT_FALSE(f.Tree.DragOver(nullptr, QPoint(5, 5), 1, dmOnNode, effect));
  std::unique_ptr<QMimeData> data(MakeFileDropData({"/m/x.mp3"}));
  EXPECT_FALSE(f.Tree.Drop(nullptr, data.get(), 1, dmOnNode));
  EXPECT_TRUE(f.Listener.Calls.filter("insert").isEmpty());
}

TEST(DragTree, FileDropsFromOtherPrograms)
{
  TQueueFixture f;
  // The capital extension shows that pictures are recognised whatever the case. The drop counts as
  // handled although nothing is added.
  std::unique_ptr<QMimeData> gif(MakeFileDropData({"/pics/cover.GIF"}));
  EXPECT_TRUE(f.Tree.Drop(nullptr, gif.get(), 2, dmOnNode));
  EXPECT_TRUE(f.Listener.Calls.isEmpty()) << "a lone picture adds nothing";

  std::unique_ptr<QMimeData> two(MakeFileDropData({"/pics/cover.gif", "/m/song.mp3"}));
  // Next to a song the picture is passed on as well. The insert position starts at the row and
  // grows by one per file, 2 and then 3, which keeps the files in the order of the drop.
  EXPECT_TRUE(f.Tree.Drop(nullptr, two.get(), 2, dmOnNode));
  EXPECT_EQ(f.Listener.Calls, QStringList({"begin 1 2", "insert cover.gif 2", "insert song.mp3 3", "end 2"}));
  EXPECT_EQ(f.Tree.DroppedCount(), 2);

  f.Listener.Calls.clear();
  // Without a row the drop begins with mode 0 and index -1, and the files go through AddFile,
  // which has no position.
  EXPECT_TRUE(f.Tree.Drop(nullptr, two.get(), -1, dmNowhere));
  EXPECT_EQ(f.Listener.Calls, QStringList({"begin 0 -1", "add cover.gif", "add song.mp3", "end 2"}));

  // A play link dropped on a row goes to the playlists at that row.
  struct TServices : TQueueDropServices
  {
    QStringList Calls;
    void EnqueueAlbum(int AlbumId, int Index) override
    {
      Calls << QStringLiteral("album %1 at %2").arg(AlbumId).arg(Index);
    }
  } services;
  f.Tree.SetServices(&services);
  QMimeData link;
  // Written in lower case here, while the links parsed above say "PlayAlbum": the name is matched
  // without regard to case.
  link.setUrls({QUrl("javascript:window.external.playalbum('77')")});
  EXPECT_TRUE(f.Tree.Drop(nullptr, &link, 3, dmOnNode));
  EXPECT_EQ(services.Calls, QStringList({"album 77 at 3"}));

  // Another tree dropped here reports the row.
  QTreeView other;
  QObject *dropped = nullptr;
  QObject::connect(&f.Tree, &TVXADragVirtualStringTree::TreeDrop, [&](QObject *Source) { dropped = Source; });
  // No MIME data is needed for this: the tree takes nothing over itself but raises TreeDrop with
  // the source, and the receiver reads the row from DropIndex.
  EXPECT_TRUE(f.Tree.Drop(&other, nullptr, 4, dmBelow));
  EXPECT_EQ(dropped, &other);
  EXPECT_EQ(f.Tree.DropIndex(), 4);
}

TEST(DragTree, ColumnListMovesAtTheDropAndChecksAll)
{
  QStringListModel model(QStringList{"a", "b", "c", "d"});
  TVXADragTree tree;
  tree.setObjectName("ColumnTree");
  tree.setModel(&model);
  tree.SetMaxItemIndex(4);
  tree.selectionModel()->select(model.index(0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The first row can't go higher, so this changes nothing.
  tree.MoveSelectedUp();
  EXPECT_EQ(model.stringList(), QStringList({"a", "b", "c", "d"}));
  // The row changes places with the one below and stays selected, so "a" is now row 1 and is what
  // the drag below picks up.
  tree.MoveSelectedDown();
  EXPECT_EQ(model.stringList(), QStringList({"b", "a", "c", "d"}));
  tree.BeginPress(1);
  ASSERT_TRUE(tree.BeginReorder());
  EXPECT_FALSE(tree.DragOver(1)) << "the grabbed row itself";
  // Unlike the queue tree, this one just says whether the row is a possible target. The model
  // changes in Drop.
  EXPECT_TRUE(tree.DragOver(3));
  // Drop compares the given name with the tree's own object name. A foreign name is ignored and
  // the reorder goes on, so the next call can still finish it.
  tree.Drop("SomeOtherTree", 3);
  EXPECT_EQ(model.stringList(), QStringList({"b", "a", "c", "d"}));
  // Row 1 is taken out and put back at row 3, which moves "c" and "d" up by one.
  tree.Drop("ColumnTree", 3);
  EXPECT_EQ(model.stringList(), QStringList({"b", "c", "d", "a"}));

  QStandardItemModel checks(3, 1);
  for (int row = 0; row < 3; ++row) {
    checks.setItem(row, new QStandardItem("x"));
    checks.item(row)->setCheckable(true);
  }
  tree.setModel(&checks);
  tree.CheckAll();
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(checks.item(row)->checkState(), Qt::Checked);
  tree.UncheckAll();
  EXPECT_EQ(checks.item(1)->checkState(), Qt::Unchecked);
}

TEST(FolderDialog, NewFolderIsCreatedAndSelected)
{
  const QString root = lumora::test::MakeTempDir("browse");
  TVXAFolderDialogForm form(nullptr, "Current folder:", "New folder");
  ASSERT_TRUE(form.SelectFolder(root));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  ASSERT_TRUE(form.CreateNewFolder("Fresh"));
  EXPECT_TRUE(QFileInfo(root + "/Fresh").isDir());
  // Compared after cleanPath, since the dialog returns the cleaned form of a path.
  EXPECT_EQ(form.CurrentSelection(), QDir::cleanPath(root + "/Fresh"));

  // The caption is chosen in steps: the entry for the given language, else "Default", else an
  // entry of another language, else an empty text.
  EXPECT_EQ(ChooseFolderDialogCaption({"Default=New folder", "0407=Neuer Ordner"}, "0407"), "Neuer Ordner");
  EXPECT_EQ(ChooseFolderDialogCaption({"Default=New folder", "0407=Neuer Ordner"}, "041D"), "New folder");
  EXPECT_EQ(ChooseFolderDialogCaption({"0407=Neuer Ordner"}, "041D"), "Neuer Ordner");
  EXPECT_EQ(ChooseFolderDialogCaption({}, "0407"), "");

  TVXAFolderDialog dialog;
  dialog.SetFiltersExt({"*.mp3"});
  // One filter is set, so index 3 is past the end and the filter is empty.
  dialog.SetFilterIndex(3);
  EXPECT_EQ(dialog.Filter(), "");
  dialog.SetFolder(root + "/Fresh");
  // Execute blocks until the dialog closes. The timer is queued before that call and fires inside
  // its event loop, where the open dialog is found as the active modal widget.
  QTimer::singleShot(0, [] {
    auto *active = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    ASSERT_TRUE(active);
    // The built-in label caption stands before the chosen folder, not in the window's title.
    EXPECT_EQ(active->windowTitle(), "Browse for Folder");
    const auto *status = active->findChild<QLabel *>("StatusLabel");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text().startsWith("Current folder: /")) << status->text().toStdString();
    active->accept();
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Folder(), QDir::cleanPath(root + "/Fresh"));
  dialog.SetFolder(root + "/missing");
  QTimer::singleShot(0, [] {
    if (auto *active = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
      active->reject();
  });
  EXPECT_FALSE(dialog.Execute());
  // A rejected dialog leaves the folder as it was set, even though that folder doesn't exist.
  EXPECT_EQ(dialog.Folder(), root + "/missing");
}

TEST(ImageLists, CountsAndShellIconPositions)
{
  TResourceDataModule module;
  EXPECT_EQ(module.SmallPngImageList.size(), siSmallImageCount);
  EXPECT_EQ(module.PngImageList.first().size(), QSize(24, 24));
  EXPECT_EQ(module.RatingPngImageList.size(), 11);
  EXPECT_EQ(module.RatingPngImageList.first().size(), QSize(80, 16));
  // Folders and drives are the desktop theme's pictures.
  ASSERT_FALSE(ThemeIcon("folder").isNull());
  EXPECT_EQ(module.SmallPngImageList[siClosedFolder].toImage(), ThemeIcon("folder").pixmap(16, 16).toImage());

  // With this switch the drive and folder pictures get fixed positions in the list instead of
  // positions that depend on the desktop.
  module.LoadShellIcons({"lumorastudio", "/NOSYSICONS"}, {});
  EXPECT_EQ(QList<int>({module.ComputerImage, module.DesktopImage, module.DocumentsImage, module.CDDriveImage,
                        module.FixedDriveImage, module.RemoteDriveImage}),
            QList<int>({328, 329, 330, 144, 143, 331}));

  TResourceDataModule desktop;
  // The mounts are passed in, so the result doesn't depend on the machine that runs the test.
  // Without a network mount the built-in picture is used, but without a CD drive the position is
  // -1, so callers must expect both.
  desktop.LoadShellIcons({"lumorastudio"}, {{"/dev/sda1", "/", "ext4"}, {"proc", "/proc", "proc"}});
  EXPECT_EQ(desktop.RemoteDriveImage, siNetworkDrive) << "no network mount";
  EXPECT_EQ(desktop.FixedDriveImage, siFixedDrive);
  EXPECT_EQ(desktop.CDDriveImage, -1);
  TResourceDataModule stale;
  stale.LoadShellIcons({"lumorastudio"}, {{"server:/music", "/nonexistent/nfs", "nfs4"}});
  EXPECT_GE(stale.RemoteDriveImage, 0) << "a network mount counts without being probed";
  EXPECT_EQ(MountKindOfType("iso9660"), mkCD);
}

TEST(ButtonTree, ClicksOnlyInsideTheButton)
{
  QStringListModel model(QStringList{"one", "two"});
  TVirtualButtonTree tree;
  tree.setModel(&model);
  tree.resize(200, 100);
  // Shown before the cell's rectangle is asked for, so that the rows have been laid out.
  tree.show();
  // The tree hands over the cell's rectangle, and the callback narrows it to the button. An
  // invalid index, such as one for empty space, is left without a button.
  tree.SetOnGetButtonInfo([](const QModelIndex &Index, QRect &Rect, bool &HasButton, QString &) {
    if (!Index.isValid())
      return;
    Rect.setLeft(Rect.right() - 20); // the right 21 pixels of the cell
    HasButton = true;
  });
  int clicks = 0;
  QObject::connect(&tree, &TVirtualButtonTree::ButtonClick, [&](const QModelIndex &) { ++clicks; });
  const QRect cell = tree.visualRect(model.index(1));
  // Mouse events of an item view arrive at its viewport, not at the view. On release the left
  // button is the one that changed but is no longer held, hence NoButton in the second place.
  auto send = [&](QEvent::Type Type, QPoint Pos) {
    QMouseEvent event(Type, QPointF(Pos), tree.viewport()->mapToGlobal(QPointF(Pos)), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &event);
  };
  // The button reaches 20 pixels left of the cell's right edge: 5 pixels from the edge is on it,
  // 40 is beside it but still in the same cell.
  const QPoint onButton(cell.right() - 5, cell.center().y());
  const QPoint leftOfIt(cell.right() - 40, cell.center().y());
  // Stands in for the mouse move that would come before a real click. The press relies on the
  // button found here, so this call comes first.
  tree.UpdateHotButton(onButton);
  send(QEvent::MouseButtonPress, onButton);
  send(QEvent::MouseButtonRelease, onButton);
  EXPECT_EQ(clicks, 1);
  tree.UpdateHotButton(leftOfIt);
  send(QEvent::MouseButtonPress, leftOfIt);
  send(QEvent::MouseButtonRelease, leftOfIt);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(tree.currentIndex(), model.index(1));
}

TEST(DropDownForm, OpensBelowOrAboveAndClosesOnEscape)
{
  TDropDownPosition position = ddpBelow;
  // The position is set through the reference. 100 + 222 = 322 fits into 1000, so the form opens
  // at the wanted top.
  EXPECT_EQ(DropDownTop(100, 222, 1000, position), 100);
  EXPECT_EQ(position, ddpBelow);
  // 900 + 222 = 1122 is too low, so the form ends where it should have started: 900 - 222 = 678.
  EXPECT_EQ(DropDownTop(900, 222, 1000, position), 678);
  EXPECT_EQ(position, ddpAbove);
  // Opening above 1500 would still end outside the area, so the form is put at its lower edge:
  // 1000 - 222 = 778.
  EXPECT_EQ(DropDownTop(1500, 222, 1000, position), 778); // opened below the work area: pulled up into it

  TfmDropDown form;
  // The height is divided by the resolution to get the steps, so at least 1 is kept.
  form.SetAnimationResolution(0);
  EXPECT_EQ(form.AnimationResolution(), 1);
  EXPECT_THROW(form.DropDown(nullptr, 0, 0, -1, -1), std::runtime_error);
  QWidget parent;
  parent.show();
  // DropDown doesn't return before the form is closed, so Escape has to be queued first. With the
  // form as the timer's context, the lambda can't run after the form is gone.
  QTimer::singleShot(0, &form, [&form] {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &escape);
  });
  form.DropDown(&parent, 10, 10, 300, -1);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.IsShown());
  // The given width of 300 is taken over, while -1 for the height keeps the form's own 222.
  EXPECT_EQ(form.size(), QSize(300, 222));
}

TEST(DropDownForm, RollsDownAndTakesTheKeysWhileOpen)
{
  const struct
  {
    int Height, Resolution, Step, Count;
  } frames[] = {{222, 16, 14, 16}, {222, 1, 222, 1}, {10, 16, 1, 10}, {5, 16, 1, 5}, {24, 16, 2, 12}};
  for (const auto &f : frames) {
    // 222 / 16 = 13.875 gives steps of 14, and 222 / 14 = 15.9 gives 16 frames, the last one
    // shorter. A step is at least 1 pixel, so a height of 5 takes 5 frames even at resolution 16.
    const TRollDownFrames result = RollDownFrames(f.Height, f.Resolution);
    EXPECT_EQ(result.Step, f.Step) << f.Height << "/" << f.Resolution;
    EXPECT_EQ(result.Count, f.Count) << f.Height << "/" << f.Resolution;
  }

  QWidget parent;
  auto *parentEdit = new QLineEdit(&parent);
  parent.show();
  TfmDropDown form;
  auto *edit = new QLineEdit(&form);
  edit->setGeometry(10, 10, 100, 20);
  // Chosen before the form opens, because forwarded keys go to the control that has the form's
  // focus.
  edit->setFocus();
  form.SetRollDownSpeed(0);
  form.SetAnimationResolution(4);
  // Open returns while the form is still showing, unlike DropDown, so the test can go on with the
  // open form. 222 / 4 = 55.5 gives steps of 56; the fourth would reach 224 and is cut to the full
  // 222.
  form.Open(&parent, 10, 10, -1, -1);
  // The form slides out of its top edge: the last frame is the whole form.
  EXPECT_EQ(form.LastRollDownHeights(), (QList<int>{56, 112, 168, 222}));
  ASSERT_TRUE(form.isVisible());

  // Keys still aimed at the parent form reach the drop-down.
  QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  // Sent straight to the parent's edit, whatever has the focus. The key must be caught before that
  // edit handles it, which is why its text stays empty.
  QCoreApplication::sendEvent(parentEdit, &x);
  EXPECT_EQ(edit->text(), "x");
  EXPECT_TRUE(parentEdit->text().isEmpty());
  // Escape on a control of the form closes it.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &escape);
  EXPECT_FALSE(form.isVisible());
  // Closed, it forwards nothing.
  QCoreApplication::sendEvent(parentEdit, &x);
  // The same event now reaches its real target, so closing has also ended the catching of keys.
  EXPECT_EQ(parentEdit->text(), "x");

  form.SetAnimateDropDown(false);
  form.Open(&parent, 10, 10, -1, -1);
  // An opening without animation also clears the frame heights of the opening before.
  EXPECT_TRUE(form.LastRollDownHeights().isEmpty());
  form.close();
}
