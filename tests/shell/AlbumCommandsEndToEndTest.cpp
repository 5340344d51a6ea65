// From tagged MP3 files to the album browser's commands in the running program: a right click on
// another tile opens the menu once the track list shows that album; the album is enqueued and
// plays, gets a rating that lands in its files' tags (read back by python3-mutagen) and rows, and
// a picture dropped onto another tile becomes that album's picture in the collection database.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "browser/album/ThumbnailGridViewUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QDrag>
#include <QTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <gtest/gtest.h>

namespace AlbumCommandsEndToEndTest_cpp {

using namespace lumora::test;

const TAlbumNode *TileOf(TAlbumBrowserViewFrame &Browser, const QString &Name)
{
  return Browser.Model()->FindNode([&](const TAlbumNode &Node) {
    const TDBAlbumItem *item = Node.Kind == TAlbumNode::nkAlbum ? Browser.AlbumView().Album(Node.AlbumIndex) : nullptr;
    return item && item->AlbumName == Name;
  });
}

// The POPM rating bytes of a file's tags, joined with ",".
QString Ratings(const QString &File)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys\nfrom mutagen.id3 import ID3\nprint(','.join(str(f.rating) for f in "
                        "ID3(sys.argv[1]).getall('POPM')))",
                        File},
                       &out, &err),
            0)
      << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

// Two albums of tagged files in a started collection ("Deep Blue Sea" of 3 tracks by Coral Reef,
// "Album 2" of 2 by Nova Sky) and a PNG of one colour beside them.
struct TAlbumScene
{
  QString Collection, Root, Picture;
};
TAlbumScene MakeAlbumScene(const char *Name, const QColor &Colour)
{
  TAlbumScene scene;
  scene.Collection = StartedCollection();
  EXPECT_TRUE(QFileInfo::exists(scene.Collection)) << scene.Collection.toStdString();
  const QString scratch = MakeTempDir(Name);
  scene.Root = scratch + "/music";
  MakeAlbumFiles(scene.Root, {{"Coral Reef", "Deep Blue Sea", 3}, {"Nova Sky", "Album 2", 2}});
  AddToCollection(scene.Collection, scene.Root, scratch, 5);
  TRegLumora().SetCopyCovers(false);
  QImage cover(240, 240, QImage::Format_RGB32);
  cover.fill(Colour);
  scene.Picture = scratch + "/cover.png";
  EXPECT_TRUE(cover.save(scene.Picture, "PNG"));
  return scene;
}

// The album browser shown in the running program.
TAlbumBrowserViewFrame *ShowAlbumBrowser(TLumoraMainForm &Form)
{
  Form.resize(1280, 800);
  Form.BrowserFrame()->ViewAction(1)->trigger();
  QCoreApplication::processEvents();
  return Form.AlbumBrowser();
}

TEST(AlbumCommandsEndToEnd, AnAlbumIsPlayedRatedIntoItsTagsAndAnotherGetsADroppedPicture)
{
  const TAlbumScene scene = MakeAlbumScene("album-commands-e2e", QColor(30, 120, 200));
  ASSERT_FALSE(::testing::Test::HasFailure());
  const QString &collection = scene.Collection, &root = scene.Root, &picture = scene.Picture;
  TRegLumora().SetPicSize(96);

  Start([&](TLumoraMainForm &Form) {
    TAlbumBrowserViewFrame *browser = ShowAlbumBrowser(Form);
    ASSERT_TRUE(browser && browser->isVisible());
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    const TAlbumNode *deep = TileOf(*browser, "Deep Blue Sea");
    const TAlbumNode *two = TileOf(*browser, "Album 2");
    ASSERT_TRUE(deep && two);
    browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(two));
    container.WaitForFill();
    QCoreApplication::processEvents();

    // A right click on "Deep Blue Sea": the menu waits for its tracks, then opens.
    const QModelIndex deepIndex = browser->Model()->IndexOf(deep);
    browser->Tree()->scrollTo(deepIndex);
    const QPoint at = browser->Tree()->visualRect(deepIndex).center();
    QWidget *viewport = browser->Tree()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    ASSERT_TRUE(WaitUntil([&] { return browser->PopupMenu()->isVisible(); }))
        << "the menu opens once the track list shows the album";
    container.WaitForFill();
    EXPECT_EQ(container.GetTotalCount(), 3);
    EXPECT_EQ(browser->GetFocusedAlbum()->AlbumName.toStdString(), "Deep Blue Sea");
    QCoreApplication::processEvents();
    browser->PopupMenu()->grab().save(BinaryDir() + "/album-commands-menu.png");
    browser->PopupMenu()->hide();

    // "Enqueue and Play": the album's three tracks, the first one plays.
    browser->FindAction("PlayAlbumAction")->trigger();
    TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
    ASSERT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetCurrentIndex(), 0);
    EXPECT_TRUE(queue.GetEntry(0).FileName.endsWith("Deep Blue Sea/01.mp3"))
        << queue.GetEntry(0).FileName.toStdString();

    // "Set Rating" > "Awesome": every file's tag and row, and the album's average.
    QMenu *rating = nullptr;
    for (QAction *action : browser->PopupMenu()->actions())
      if (action->menu() && action->menu()->title() == "Set Rating")
        rating = action->menu();
    ASSERT_TRUE(rating);
    rating->actions().first()->trigger();
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(
          Ratings(root + QStringLiteral("/Coral Reef/Deep Blue Sea/%1.mp3").arg(i, 2, 10, QChar('0'))).toStdString(),
          "255")
          << i;
    ASSERT_TRUE(WaitUntil([&] {
      return Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Deep Blue Sea' AND rating = 255") == "3";
    }));
    EXPECT_EQ(Sqlite(collection, "SELECT AvgRating FROM tblAlbums WHERE AlbumName = 'Deep Blue Sea'").toStdString(),
              "255");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(queue.GetEntry(i).Rating, 255) << "the queue shows the rating of entry " << i;
    ASSERT_TRUE(browser->GetFocusedAlbum());
    EXPECT_EQ(browser->GetFocusedAlbum()->AvgRating, 255) << "the tile shows the album's new average";

    // A PNG dropped onto "Album 2" becomes its picture where it lies.
    two = TileOf(*browser, "Album 2");
    ASSERT_TRUE(two);
    const QModelIndex twoIndex = browser->Model()->IndexOf(two);
    browser->Tree()->scrollTo(twoIndex);
    const QPoint onto = browser->Tree()->visualRect(twoIndex).center();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    QDragEnterEvent enter(onto, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(onto), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumName = 'Album 2'"), picture);
    EXPECT_NE(Sqlite(collection, "SELECT length(AlbumPicture) FROM tblAlbums WHERE AlbumName = 'Album 2'"), "");
    EXPECT_TRUE(QFileInfo::exists(picture));
    ASSERT_TRUE(WaitUntil([&] {
      QCoreApplication::processEvents();
      return !browser->AlbumView().ThumbnailLoadRunning();
    }));
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/album-commands-after.png");
  });
}

// The same from the thumbnail browser: the album chosen in the album browser is the track list's
// and so the thumbnail view's cell; its menu has the album commands above "Grouping"; "Enqueue
// Last" appends the album with "Clear playlist on play" on, "Set Rating" writes the tags and a
// picture dropped onto the cell becomes the album's picture.
TEST(AlbumCommandsEndToEnd, TheThumbnailBrowsersCellEnqueuesRatesAndTakesADroppedPicture)
{
  const TAlbumScene scene = MakeAlbumScene("thumbnail-commands-e2e", QColor(200, 80, 30));
  ASSERT_FALSE(::testing::Test::HasFailure());
  const QString &collection = scene.Collection, &root = scene.Root, &picture = scene.Picture;
  TRegLumora().SetThumbnailGrouping(0);

  Start([&](TLumoraMainForm &Form) {
    TAlbumBrowserViewFrame *browser = ShowAlbumBrowser(Form);
    ASSERT_TRUE(browser);
    const TAlbumNode *deepNode = TileOf(*browser, "Deep Blue Sea");
    ASSERT_TRUE(deepNode);
    browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(deepNode));
    Form.DatabaseList()->Container()->WaitForFill();
    QCoreApplication::processEvents();
    // The notice about the thumbnail view is answered.
    QTimer::singleShot(0, [] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        box->buttons().first()->click();
    });
    Form.ActionDataModule()->ViewThumbnailsAction()->trigger();
    TThumbnailBrowserFileList *view = Form.ThumbnailBrowser();
    ASSERT_TRUE(view);
    ASSERT_TRUE(WaitUntil([&] {
      QCoreApplication::processEvents();
      return view->CellCount() == 1;
    })) << view->CellCount();
    ASSERT_EQ(view->CellAlbum(0)->AlbumName.toStdString(), "Deep Blue Sea");

    const auto entry = [&](QMenu *Menu, const QString &Text) -> QAction * {
      for (QAction *action : Menu ? Menu->actions() : QList<QAction *>())
        if (action->text() == Text)
          return action;
      return nullptr;
    };
    QMenu *popup = view->PopupMenu();
    QAction *tools = entry(popup, "Tools");
    ASSERT_TRUE(tools && tools->menu());
    EXPECT_FALSE(tools->menu()->actions().isEmpty()) << "the shared tag tools are in it";
    ASSERT_TRUE(entry(popup, "Pictures") && entry(popup, "Browse && Search"));

    // The shared tag editor edits the selected cell's album: one page per track.
    view->ELV()->SelectOnly(0);
    int pages = -1;
    QStringList others;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *editor = qobject_cast<TTagEditorWizardDialog *>(modal)) {
        pages = editor->PageCount();
        editor->reject();
      } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        others << box->text();
        box->buttons().first()->click();
      } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        others << QString::fromLatin1(dialog->metaObject()->className());
        dialog->reject();
      }
    });
    closer.start();
    Form.ActionDataModule()->FindAction("TagEditorAction")->trigger();
    closer.stop();
    EXPECT_EQ(pages, 3) << others.join(" | ").toStdString();

    // "Enqueue Last" twice: appended, nothing cleared.
    TLumoraSession::GetSession()->SetClearPlaylistOnPlay(true);
    view->ELV()->SelectOnly(0);
    TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
    const int before = queue.GetCount();
    ASSERT_TRUE(entry(popup, "Enqueue Last"));
    entry(popup, "Enqueue Last")->trigger();
    entry(popup, "Enqueue Last")->trigger();
    ASSERT_EQ(queue.GetCount(), before + 6);
    EXPECT_TRUE(queue.GetEntry(before + 3).FileName.endsWith("Deep Blue Sea/01.mp3"))
        << queue.GetEntry(before + 3).FileName.toStdString();
    TLumoraSession::GetSession()->SetClearPlaylistOnPlay(false);

    // The cell dragged onto the queue: the drag carries the album, not its files, and the queue
    // appends the album's tracks. (The offscreen desktop ends a drag at once, so the drop comes
    // while the session says what the drag says.)
    {
      auto *queueView = Form.findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame"));
      ASSERT_TRUE(queueView);
      const int count = queue.GetCount();
      view->ELV()->SelectOnly(0);
      view->ELV()->StartDrag();
      const QDrag *drag = view->ELV()->findChild<QDrag *>();
      ASSERT_TRUE(drag && drag->mimeData());
      EXPECT_EQ(drag->mimeData()->text().toStdString(), "DDItem");
      EXPECT_FALSE(drag->mimeData()->hasUrls());
      TLumoraSession *session = TLumoraSession::GetSession();
      EXPECT_FALSE(session->DraggingAlbum()) << "the drag is over";
      EXPECT_FALSE(session->CoverDragActive());
      session->SetDraggedAlbumId(view->CellAlbum(0)->AlbumID);
      session->SetDraggingAlbum(true);
      EXPECT_TRUE(queueView->Tree()->Drop(view->ELV(), drag->mimeData(), -1, dmNowhere));
      session->SetDraggingAlbum(false);
      ASSERT_EQ(queue.GetCount(), count + 3);
      EXPECT_TRUE(queue.GetEntry(count).FileName.endsWith("Deep Blue Sea/01.mp3"))
          << queue.GetEntry(count).FileName.toStdString();
    }

    // "Set Rating" > "Awesome".
    QAction *rating = entry(popup, "Set Rating");
    ASSERT_TRUE(rating && rating->menu());
    entry(rating->menu(), "Awesome")->trigger();
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(
          Ratings(root + QStringLiteral("/Coral Reef/Deep Blue Sea/%1.mp3").arg(i, 2, 10, QChar('0'))).toStdString(),
          "255")
          << i;
    ASSERT_TRUE(WaitUntil([&] {
      return Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Deep Blue Sea' AND rating = 255") == "3";
    }));
    EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Album 2' AND rating = 255"), "0");

    // The PNG dropped onto the cell.
    TThumbnailGridView *grid = view->ELV();
    const QPoint onto = grid->CellRect(0).center();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    QDragEnterEvent enter(onto, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(onto, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QDropEvent drop(QPointF(onto), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumName = 'Deep Blue Sea'"), picture);
    EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumName = 'Album 2'"), "");
    const TCoverManagerDataModule::TItem *shown =
        view->CoverManager().FindThumbnail(view->CellAlbum(0)->AlbumID, false);
    ASSERT_TRUE(shown && !shown->Failed) << "the cell shows the new picture at once";
    const QColor middle = shown->Picture.pixelColor(shown->Picture.width() / 2, shown->Picture.height() / 2);
    EXPECT_NEAR(middle.red(), 200, 6) << "the dropped orange, not the empty album's grey";
    EXPECT_NEAR(middle.blue(), 30, 6);
    WaitUntil(
        [&] {
          QCoreApplication::processEvents();
          return false;
        },
        1500);
    Form.grab().save(BinaryDir() + "/thumbnail-commands-after.png");
    popup->grab().save(BinaryDir() + "/thumbnail-commands-menu.png");
  });
}

} // namespace AlbumCommandsEndToEndTest_cpp
