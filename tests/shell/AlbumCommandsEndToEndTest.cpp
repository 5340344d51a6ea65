// From tagged MP3 files to the album browser's commands in the running program: a right click on
// another tile opens the menu once the track list shows that album; the album is enqueued and
// plays, gets a rating that lands in its files' tags (read back by python3-mutagen) and rows, and
// a picture dropped onto another tile becomes that album's picture in the collection database.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/RegLumoraUnit.h"
#include "playlists/NowPlayingListUnit.h"
#include "playlists/PLSDataModuleUnit.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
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
                       {"-c", "import sys\nfrom mutagen.id3 import ID3\nprint(','.join(str(f.rating) for f in ID3(sys.argv[1]).getall('POPM')))", File},
                       &out, &err),
            0)
    << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

TEST(AlbumCommandsEndToEnd, AnAlbumIsPlayedRatedIntoItsTagsAndAnotherGetsADroppedPicture)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("album-commands-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, scratch, {{"Coral Reef", "Deep Blue Sea", 3}, {"Nova Sky", "Album 2", 2}});
  AddToCollection(collection, root, scratch, 5);
  TRegLumora().SetPicSize(96);
  TRegLumora().SetCopyCovers(false);
  QImage cover(300, 300, QImage::Format_RGB32);
  cover.fill(QColor(30, 120, 200));
  const QString picture = scratch + "/cover.png";
  ASSERT_TRUE(cover.save(picture, "PNG"));

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(1)->trigger();
    QCoreApplication::processEvents();
    TAlbumBrowserViewFrame *browser = Form.AlbumBrowser();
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
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    ASSERT_TRUE(WaitUntil([&] { return browser->PopupMenu()->isVisible(); })) << "the menu opens once the track list shows the album";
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
    EXPECT_TRUE(queue.GetEntry(0).FileName.endsWith("Deep Blue Sea/01.mp3")) << queue.GetEntry(0).FileName.toStdString();

    // "Set Rating" > "Awesome": every file's tag and row, and the album's average.
    QMenu *rating = nullptr;
    for (QAction *action : browser->PopupMenu()->actions())
      if (action->menu() && action->menu()->title() == "Set Rating")
        rating = action->menu();
    ASSERT_TRUE(rating);
    rating->actions().first()->trigger();
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(Ratings(root + QStringLiteral("/Coral Reef/Deep Blue Sea/%1.mp3").arg(i, 2, 10, QChar('0'))).toStdString(), "255") << i;
    ASSERT_TRUE(WaitUntil([&] {
      return Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Deep Blue Sea' AND rating = 255") == "3";
    }));
    EXPECT_EQ(Sqlite(collection, "SELECT AvgRating FROM tblAlbums WHERE AlbumName = 'Deep Blue Sea'").toStdString(), "255");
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

} // namespace AlbumCommandsEndToEndTest_cpp
