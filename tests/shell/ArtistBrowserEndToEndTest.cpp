// From generated MP3 files to the artist browser of the running program: the adding job fills the
// collection, the user opens the artist browser, sees a tile per artist, opens one into its
// release-type groups and albums, and the focused artist or album fills the track list.

#include "CollectionTestSupport.h"
#include "ModalDialogs.h"
#include "PlayQueueTestSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistBrowserCommandsUnit.h"
#include "browser/artist/ArtistBrowserHelperClassUnit.h"
#include "browser/artist/ArtistTileDropUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "ui/dragdrop/EnumFormatUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "ui/controls/VXASpinEx.h"
#include "browser/artist/ArtistFilterFrameUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"

#include <QAction>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QComboBox>
#include <QSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QMimeData>
#include <QThread>
#include <QTreeView>

#include <gtest/gtest.h>

namespace ArtistBrowserEndToEndTest_cpp {

using namespace lumora::test;

TEST(ArtistBrowserEndToEnd, TheArtistsShowAsTilesThatOpenIntoGroupsAndFillTheTrackList)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("artist-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root,
                 {{"Coral Reef", "Deep Blue Sea", 3}, {"Coral Reef", "Shallows", 2}, {"Nova & Sky", "Album 2", 2}});
  AddToCollection(collection, root, scratch, 7);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(6)->trigger();
    QCoreApplication::processEvents();
    TArtistBrowserFrame *browser = Form.ArtistBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(browser->isVisible());
    browser->LoadArtistList();
    TArtistViewDataModule &artists = browser->ArtistView();
    ASSERT_EQ(artists.Count(), 2);
    EXPECT_EQ(artists.Artist(0)->ArtistName.toStdString(), "Coral Reef");
    EXPECT_EQ(artists.Artist(1)->ArtistName.toStdString(), "Nova & Sky");

    // Shown again, the view has the track list list its tracks in their own order.
    Form.DatabaseList()->Container()->SetPlaylistMode(true);
    browser->Activate();
    EXPECT_FALSE(Form.DatabaseList()->Container()->PlaylistMode());

    // The user focuses "Coral Reef": its five tracks fill the track list.
    browser->Tree()->setCurrentIndex(browser->Model()->index(0, 0));
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(container.GetTotalCount(), 5);

    // Opened, the artist shows its group, already open on both albums; an album lists its tracks.
    const QModelIndex coral = browser->Model()->index(0, 0);
    browser->Tree()->expand(coral);
    QCoreApplication::processEvents();
    ASSERT_EQ(browser->Model()->rowCount(coral), 1);
    const QModelIndex group = browser->Model()->index(0, 0, coral);
    browser->Tree()->expand(group);
    ASSERT_EQ(browser->Model()->rowCount(group), 2);
    EXPECT_EQ(browser->Model()->Node(group)->Count, 2);
    const QModelIndex deep = browser->Model()->index(0, 0, group);
    EXPECT_EQ(browser->Model()->data(deep, Qt::DisplayRole).toString().toStdString(), "Deep Blue Sea");
    browser->Tree()->setCurrentIndex(deep);
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(container.GetTotalCount(), 3);

    // An artist tile is dragged as the artist's name; its groups and albums stay where they are.
    EXPECT_TRUE(browser->Tree()->dragEnabled());
    EXPECT_TRUE(browser->Model()->flags(coral) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(browser->Model()->flags(group) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(browser->Model()->flags(deep) & Qt::ItemIsDragEnabled);
    {
      std::unique_ptr<QMimeData> dragged(browser->Model()->mimeData({coral, group, deep}));
      ASSERT_TRUE(dragged);
      EXPECT_EQ(dragged->text().toStdString(), "Coral Reef");
      EXPECT_FALSE(browser->Model()->mimeData({group, deep}));
    }

    // A picture for "Coral Reef", check boxes on: the tile shows the thumbnail once it is loaded.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xB0));
    const QString pictureFile = scratch + "/coral.png";
    ASSERT_TRUE(picture.save(pictureFile));
    ASSERT_EQ(artists.SetArtistPictureFromFile(pictureFile, artists.Artist(0)->ArtistID, nullptr, true),
              TArtistViewDataModule::prStored);
    browser->SelectNone();
    const auto showPictures = [&] {
      for (int i = 0; i < 100; ++i) {
        browser->Tree()->viewport()->repaint();
        QCoreApplication::processEvents();
        if (!artists.ThumbnailLoadRunning() && artists.Cache().Find(artists.Artist(0)->ArtistID))
          return;
        QThread::msleep(10);
      }
    };
    showPictures();
    ASSERT_TRUE(artists.Cache().Find(artists.Artist(0)->ArtistID));
    Form.grab().save(BinaryDir() + "/artist-browser-96.png");
    TArtistTilePictures pictures = TArtistTilePictures::Load(96);
    TArtistBrowserHelper::DrawArtistHint(
        *artists.Artist(0), artists.LoadArtistPictureImage(artists.Artist(0)->ArtistID), pictures, false, false, false)
        .save(BinaryDir() + "/artist-hint.png");

    browser->SetTileSize(64);
    showPictures();
    Form.grab().save(BinaryDir() + "/artist-browser-64.png");
    browser->SetTileSize(128);
    showPictures();
    Form.grab().save(BinaryDir() + "/artist-browser-128.png");

    // The album's tracks, selected in the track list and dropped on the tile of "Nova & Sky",
    // get that artist.
    TLumoraSession::GetSession()->SetThreadedTagging(false);
    Form.DatabaseList()->Tree()->selectAll();
    auto *target = browser->findChild<TArtistTileDropTarget *>();
    ASSERT_TRUE(target);
    std::unique_ptr<QMimeData> drag(MakeFileDropData({}));
    EXPECT_TRUE(target->Drop(drag.get(), container.GetTree(), 1));
    EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE artist = 'Nova & Sky'").toStdString(), "5");

    // A picture the management module stores (a downloaded or imported one) follows the artist
    // browser's rules: moved into the artist pictures, fitted, flagged; a too large one is not kept.
    TManagementDataModule &management = TLumoraDataModules::Get()->Management();
    QImage large(600, 400, QImage::Format_RGB32);
    large.fill(QColor(0xC0, 0x60, 0x20));
    ASSERT_TRUE(large.save(scratch + "/nova.png"));
    management.SetArtistPicture("Nova & Sky", scratch + "/nova.png");
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(
        QByteArray::fromHex(
            Sqlite(collection, "SELECT hex(ArtistPicture) FROM tblArtists WHERE ArtistName = 'Nova & Sky'").toLatin1()),
        "JPEG"));
    EXPECT_EQ(stored.size(), QSize(128, 128));
    EXPECT_EQ(Sqlite(collection, "SELECT HasPicture FROM tblArtists WHERE ArtistName = 'Nova & Sky'").toStdString(),
              "1");
    const QString kept = Sqlite(collection, "SELECT ArtistPicturePath FROM tblArtists WHERE ArtistName = 'Nova & Sky'");
    EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch + "/nova.png")) << "moved into the artist pictures";
    QImage huge(2048, 2048, QImage::Format_RGB32);
    huge.fill(Qt::black);
    ASSERT_TRUE(huge.save(scratch + "/huge.png"));
    management.SetArtistPicture("Nova & Sky", scratch + "/huge.png");
    EXPECT_EQ(Sqlite(collection, "SELECT ArtistPicturePath FROM tblArtists WHERE ArtistName = 'Nova & Sky'"), kept);

    // F2 on an artist opens its editor; OK stores the country and the year formed, and the tile
    // shows the new country.
    browser->Tree()->setCurrentIndex(browser->Model()->index(0, 0));
    container.WaitForFill();
    QCoreApplication::processEvents();
    QAction *edit = browser->FindAction("EditArtistInfoAction");
    ASSERT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->shortcut(), QKeySequence(Qt::Key_F2));
    bool edited = false;
    // The editor loads its biography before it is shown.
    OnModal<TEditArtistInfoForm>([&](TEditArtistInfoForm &Editor) {
      Editor.CountryBox()->setCurrentText("New Zealand");
      Editor.FormedBox()->SetSpinEditText(QStringLiteral("1987"));
      Editor.grab().save(BinaryDir() + "/artist-editor.png");
      edited = true;
      Editor.accept();
    });
    edit->trigger();
    EXPECT_TRUE(edited);
    EXPECT_EQ(Sqlite(collection, "SELECT CountryName, Formed FROM tblArtists JOIN tblCountries USING (Country_ID) "
                                 "WHERE ArtistName = 'Coral Reef'"),
              "New Zealand|1987");
    EXPECT_EQ(artists.Artist(artists.IndexOfArtistName("Coral Reef"))->CountryName.toStdString(), "New Zealand");
    Form.grab().save(BinaryDir() + "/artist-browser-edited.png");

    // The window's "Artist Filter" command shows the filter panel; its close button hides it and
    // unchecks the command; the choice is kept.
    QAction *filterCommand = Form.BrowserFrame()->FindAction("ArtistBrowserFilterAction");
    ASSERT_TRUE(filterCommand && filterCommand->isVisible());
    EXPECT_TRUE(browser->ArtistFilterFrame()->isHidden());
    filterCommand->trigger();
    EXPECT_FALSE(browser->ArtistFilterFrame()->isHidden());
    EXPECT_TRUE(TRegLumora().GetArtistBrowserFilterVisible());
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/artist-browser-filter.png");
    emit browser->ArtistFilterFrame()->CaptionPanel()->BtnClick();
    EXPECT_TRUE(browser->ArtistFilterFrame()->isHidden());
    EXPECT_FALSE(filterCommand->isChecked());
    EXPECT_FALSE(TRegLumora().GetArtistBrowserFilterVisible());

    // Browsing an artist by name in another letter case focuses that artist.
    browser->HandleEvent(125, QString("NOVA & SKY"), nullptr);
    QCoreApplication::processEvents();
    const TArtistNode *focused = browser->Model()->Node(browser->Tree()->currentIndex());
    ASSERT_TRUE(focused);
    EXPECT_EQ(artists.Artist(focused->Index)->ArtistName.toStdString(), "Nova & Sky");
  });
}

// The popup menu's entry of that caption, looked for in its sub-menus too.
QAction *MenuEntry(QMenu &Menu, const QString &Caption)
{
  for (QAction *action : Menu.actions()) {
    if (action->text() == Caption)
      return action;
    if (QMenu *sub = action->menu())
      if (QAction *found = MenuEntry(*sub, Caption))
        return found;
  }
  return nullptr;
}

TEST(ArtistBrowserEndToEnd, TheClickedArtistIsTheHighlightedOne)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("artist-click-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Coral Reef", "Shallows", 2}, {"Nova & Sky", "Album 2", 2}, {"Opal Gate", "Moss", 1}});
  AddToCollection(collection, root, scratch, 5);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(6)->trigger();
    QCoreApplication::processEvents();
    TArtistBrowserFrame *browser = Form.ArtistBrowser();
    ASSERT_TRUE(browser);
    browser->LoadArtistList();
    QCoreApplication::processEvents();
    QTreeView *tree = browser->Tree();
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    for (const int row : {1, 2, 0}) {
      const QModelIndex artist = browser->Model()->index(row, 0);
      ClickTreeIndex(tree, artist);
      container.WaitForFill();
      QCoreApplication::processEvents();
      QStringList highlighted;
      for (const QModelIndex &index : tree->selectionModel()->selectedIndexes())
        highlighted << browser->Model()->data(index, Qt::DisplayRole).toString();
      EXPECT_EQ(highlighted.join(", ").toStdString(),
                browser->Model()->data(artist, Qt::DisplayRole).toString().toStdString());
      EXPECT_EQ(tree->currentIndex(), artist);
      if (row == 1)
        Form.grab().save(BinaryDir() + "/artist-browser-clicked.png");
    }
  });
}

// A mouse event of Type with Button at Point of Widget.
void SendMouse(QWidget *Widget, QEvent::Type Type, Qt::MouseButton Button, const QPoint &Point)
{
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
  QMouseEvent event(Type, QPointF(Point), Widget->mapToGlobal(QPointF(Point)), Button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(Widget, &event);
}

void RightClick(QWidget *Viewport, const QPoint &At)
{
  SendMouse(Viewport, QEvent::MouseButtonPress, Qt::RightButton, At);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, At, Viewport->mapToGlobal(At));
  QCoreApplication::sendEvent(Viewport, &menu);
  SendMouse(Viewport, QEvent::MouseButtonRelease, Qt::RightButton, At);
}

TEST(ArtistBrowserEndToEnd, ThePopupMenuEnqueuesPlaysAndChangesPicturesOfTheArtistUnderTheMouse)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("artist-menu-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Coral Reef", "Deep Blue Sea", 3}, {"Nova & Sky", "Album 2", 2}});
  AddToCollection(collection, root, scratch, 5);
  const QString picture = scratch + "/nova.png";
  QImage image(400, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(image.rect(), QColor(30, 90, 160));
  painter.fillRect(QRect(100, 60, 200, 180), QColor(240, 200, 40));
  painter.end();
  ASSERT_TRUE(image.save(picture));

  TFakePlayer player;
  Start([&](TLumoraMainForm &Form) {
    InstallCurrentPlayer(&player); // the test's player stands in for the program's
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(6)->trigger();
    QCoreApplication::processEvents();
    TArtistBrowserFrame *browser = Form.ArtistBrowser();
    ASSERT_TRUE(browser && browser->isVisible());
    browser->LoadArtistList();
    TArtistViewDataModule &artists = browser->ArtistView();
    ASSERT_EQ(artists.Count(), 2);
    QTreeView *tree = browser->Tree();
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    const auto settle = [&] {
      container.WaitForFill();
      QCoreApplication::processEvents();
    };
    tree->setCurrentIndex(browser->Model()->index(0, 0));
    settle();

    // The first right-click on "Nova & Sky" focuses it (its tracks fill the list), the second
    // opens the menu.
    const QModelIndex nova = browser->Model()->index(1, 0);
    const QPoint at = tree->visualRect(nova).center();
    RightClick(tree->viewport(), at);
    settle();
    EXPECT_FALSE(browser->Commands().PopupMenu()->isVisible());
    EXPECT_EQ(container.GetTotalCount(), 2);
    RightClick(tree->viewport(), at);
    QMenu &menu = *browser->Commands().PopupMenu();
    ASSERT_TRUE(menu.isVisible());
    QCoreApplication::processEvents();
    menu.grab().save(BinaryDir() + "/artist-browser-popup.png");
    if (QAction *pictures = MenuEntry(menu, "Pictures"); pictures && pictures->menu()) {
      menu.setActiveAction(pictures);
      pictures->menu()->popup(menu.mapToGlobal(menu.actionGeometry(pictures).topRight()));
      QCoreApplication::processEvents();
      pictures->menu()->grab().save(BinaryDir() + "/artist-browser-popup-pictures.png");
      pictures->menu()->hide();
    }
    ASSERT_TRUE(MenuEntry(menu, "Browse Album In Album Browser"));
    EXPECT_FALSE(MenuEntry(menu, "Browse Album In Album Browser")->isEnabled()) << "on an artist";
    EXPECT_TRUE(MenuEntry(menu, "Remove Picture")->isEnabled());

    // Enqueue Last: the tracks the track list shows.
    TNowPlayingList &queue = TLumoraDataModules::Get()->Playlists()->GetNowPlayingList();
    ASSERT_EQ(queue.GetCount(), 0);
    MenuEntry(menu, "Enqueue Last")->trigger();
    menu.hide();
    QCoreApplication::processEvents();
    ASSERT_EQ(queue.GetCount(), 2);

    // A picture added through the menu is stored and drawn in the tile.
    browser->ServicesForTests().AskPictureFile = [&] { return picture; };
    MenuEntry(menu, "Add/Update Picture")->trigger();
    EXPECT_EQ(
        Sqlite(collection, "SELECT HasPicture, ArtistPicturePath FROM tblArtists WHERE ArtistName = 'Nova & Sky'"),
        "1|" + picture);
    // The tile asks for its thumbnail when it is painted; the load runs in the background.
    tree->viewport()->repaint();
    QElapsedTimer clock;
    clock.start();
    while (!artists.GetCachedThumbnail(*artists.Artist(1), false) && clock.elapsed() < 10000) {
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
    QCoreApplication::processEvents();
    const auto *cached = artists.GetCachedThumbnail(*artists.Artist(1), false);
    ASSERT_TRUE(cached);
    EXPECT_FALSE(cached->Failed);
    // With "Show Toolbars" on, the same commands stand in the bar below the tiles.
    TRegLumora().SetShowToolbars(true);
    browser->UpdateSettings();
    QCoreApplication::processEvents();
    ASSERT_TRUE(browser->Commands().Toolbar()->isVisible());
    Form.grab().save(BinaryDir() + "/artist-browser-picture.png");

    // A double-click on an album plays it: its tracks come next and the first one plays.
    const QModelIndex coral = browser->Model()->index(0, 0);
    tree->expand(coral);
    QCoreApplication::processEvents();
    const QModelIndex album = browser->Model()->index(0, 0, browser->Model()->index(0, 0, coral));
    ASSERT_EQ(browser->Model()->Node(album)->Kind, TArtistNode::nkAlbum);
    tree->scrollTo(album);
    const QPoint row = tree->visualRect(album).center();
    SendMouse(tree->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, row);
    SendMouse(tree->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, row);
    SendMouse(tree->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, row);
    SendMouse(tree->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, row);
    settle();
    ASSERT_EQ(queue.GetCount(), 5);
    EXPECT_EQ(queue.GetCurrentIndex(), 2);
    EXPECT_EQ(queue.GetEntry(2).FileName, root + "/Coral Reef/Deep Blue Sea/01.mp3");
    EXPECT_EQ(player.Calls.filter("Play "), QStringList({"Play " + root + "/Coral Reef/Deep Blue Sea/01.mp3"}));

    // Removing the picture through the menu, on the focused artist.
    // The settings change above read the list again: the tree has new nodes.
    const QModelIndex novaAgain = browser->Model()->index(1, 0);
    tree->setCurrentIndex(novaAgain);
    settle();
    RightClick(tree->viewport(), tree->visualRect(novaAgain).center());
    ASSERT_TRUE(menu.isVisible());
    MenuEntry(menu, "Remove Picture")->trigger();
    menu.hide();
    EXPECT_EQ(Sqlite(collection, "SELECT coalesce(HasPicture, 'none') FROM tblArtists WHERE ArtistName = 'Nova & Sky'"),
              "none");
    ASSERT_TRUE(MenuEntry(menu, "Edit Tags..."));
    EXPECT_TRUE(MenuEntry(menu, "Analyze MP3 Files..."));
  });
  // The artist focused at the end is the one the next start focuses.
  EXPECT_EQ(QString::number(TRegLumora().GetStoredArtistID()),
            Sqlite(collection, "SELECT Artist_ID FROM tblArtists WHERE ArtistName = 'Nova & Sky'"));
}

} // namespace ArtistBrowserEndToEndTest_cpp
