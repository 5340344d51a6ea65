// From generated MP3 files to the album browser of the running program: the adding job fills the
// collection, the user opens the album browser, sees a tile per album, focuses one and its tracks
// fill the track list; "Find Album" finds an album by part of its name.

#include "CollectionTestSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumFindFormUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/RegLumoraUnit.h"
#include "plugins/AdvancedPluginOptionsFormUnit.h"
#include "plugins/PluginQueryExFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace AlbumBrowserEndToEndTest_cpp {

using namespace lumora::test;

namespace {

QStringList TileNames(TAlbumBrowserViewFrame &Browser)
{
  QStringList names;
  for (const auto &node : Browser.Model()->Roots())
    if (const TDBAlbumItem *item = Browser.AlbumView().Album(node->AlbumIndex))
      names << item->AlbumName;
  return names;
}

} // namespace

TEST(AlbumBrowserEndToEnd, TheAlbumsShowAsTilesAndAFocusedAlbumListsItsTracks)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("album-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Coral Reef", "Deep Blue Sea", 3}, {"Coral Reef", "Album 10", 2}, {"Nova Sky", "Album 2", 2}});
  AddToCollection(collection, root, scratch, 7);
  TRegLumora().SetPicSize(96);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    Form.BrowserFrame()->ViewAction(1)->trigger();
    QCoreApplication::processEvents();
    TAlbumBrowserViewFrame *browser = Form.AlbumBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(browser->isVisible());
    // Natural order by default: "Album 2" before "Album 10".
    const QStringList names = TileNames(*browser);
    ASSERT_TRUE(names.contains("Deep Blue Sea")) << names.join(", ").toStdString();
    EXPECT_LT(names.indexOf("Album 2"), names.indexOf("Album 10"));

    // The user clicks the tile of "Deep Blue Sea": its three tracks fill the track list.
    const TAlbumNode *deep = browser->Model()->FindNode([&](const TAlbumNode &Node) {
      const TDBAlbumItem *item = browser->AlbumView().Album(Node.AlbumIndex);
      return item && item->AlbumName == "Deep Blue Sea";
    });
    ASSERT_TRUE(deep);
    browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(deep));
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    container.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 3);
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(container.Model()->Top(row)->Info.Text(itAlbum), "Deep Blue Sea");
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/album-browser-96.png");

    // View > "Album Filter" shows the album filter above the tiles.
    Form.BrowserFrame()->FindAction("AlbumViewFilterAction")->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser->AlbumFilterFrame()->isVisible());
    Form.grab().save(BinaryDir() + "/album-browser-filter.png");
    Form.BrowserFrame()->FindAction("AlbumViewFilterAction")->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(browser->AlbumFilterFrame()->isVisible());

    // At 128 pixels the tiles show all eight lines.
    browser->SetTileSize(128);
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/album-browser-128.png");
    browser->SetTileSize(96);

    // "Find Album" with "blue" finds the album whatever the letter case.
    browser->Tree()->setCurrentIndex(browser->Model()->index(0, 0));
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TAlbumFindForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->SearchEdit()->setText("  ");
      EXPECT_FALSE(form->OKButton()->isEnabled());
      form->SearchEdit()->setText("blue");
      form->FromStartRadioButton()->setChecked(true);
      form->grab().save(BinaryDir() + "/album-find.png");
      form->OKButton()->click();
    });
    browser->FindAction("FindAlbumAction")->trigger();
    ASSERT_TRUE(browser->GetFocusedAlbum());
    EXPECT_EQ(browser->GetFocusedAlbum()->AlbumName, "Deep Blue Sea");

    // "Download Picture" asks the information plug-ins through "Download Information" first,
    // preset with the focused album; Cancel asks nothing.
    bool downloadShown = false;
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TPluginQueryExForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      downloadShown = true;
      EXPECT_TRUE(form->KindButton(qkAlbum)->isChecked());
      bool named = false;
      for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        named = named || edit->text() == "Deep Blue Sea";
      EXPECT_TRUE(named);
      QCoreApplication::processEvents();
      form->grab().save(BinaryDir() + "/download-information-window.png");
      // "Advanced..." lists the program's plug-ins that answer album questions; with none the
      // list says how to get some.
      QTimer::singleShot(0, [&] {
        auto *advanced = qobject_cast<TAdvancedPluginOptionsForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(advanced);
        EXPECT_EQ(advanced->windowTitle(), "Advanced Download Options");
        QCoreApplication::processEvents();
        advanced->grab().save(BinaryDir() + "/advanced-download-options-window.png");
        advanced->reject();
      });
      form->AdvancedButton()->click();
      form->reject();
    });
    browser->FindAction("DownloadPictureAction")->trigger();
    EXPECT_TRUE(downloadShown);

    // "Album Sorting and Grouping" opens on the active template.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TAlbumBrowserSortForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->grab().save(BinaryDir() + "/album-sorting-and-grouping.png");
      form->findChild<QPushButton *>("CancelButton")->click();
    });
    browser->FindAction("SortingAction")->trigger();

    // The collection database is reopened with an album renamed meanwhile: the shown browser drops
    // the old tiles and shows the new database's albums.
    Sqlite(collection, "UPDATE tblAlbums SET AlbumName = 'Deeper Blue Sea', AlbumSortOrder = 'Deeper Blue Sea' "
                       "WHERE AlbumName = 'Deep Blue Sea'");
    Form.HandleLumoraEvent(8, QVariant(), nullptr);
    QCoreApplication::processEvents();
    const QStringList reopened = TileNames(*browser);
    EXPECT_TRUE(reopened.contains("Deeper Blue Sea")) << reopened.join(", ").toStdString();
    EXPECT_FALSE(reopened.contains("Deep Blue Sea"));
    EXPECT_EQ(reopened.size(), names.size());
  });
}

} // namespace AlbumBrowserEndToEndTest_cpp
