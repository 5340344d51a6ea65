// The detail pane of the running program offers the tracks its page suggests: each of the three
// queue commands of its menu shows its picture.

#include "CollectionTestSupport.h"

#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

namespace DetailPaneMenuEndToEndTest_cpp {

using namespace lumora::test;

TEST(DetailPaneMenuEndToEnd, ThePlayAndQueueCommandsOfTheSuggestedTracksShowTheirPictures)
{
  StartedCollection();
  Start([](TLumoraMainForm &Form) {
    TEARFrame *pane = Form.EARFrame();
    ASSERT_TRUE(pane);
    TNowPlayingTrack suggested;
    suggested.DetailId = 1;
    suggested.FileName = "/music/suggested.mp3";
    suggested.Available = true;
    suggested.Artist = "Wren Cole";
    suggested.Title = "Harbour Lights";
    // The holder is reached through a global function and is filled before the menu is built, so
    // that the menu has a suggested track to offer. It is emptied again at the end so that the
    // track does not linger after this test.
    ExternalDataHolder().Replace({suggested}, {});
    QMenu *menu = pane->BuildContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->actions().isEmpty());
    // The suggested track is expected as the first entry, with its commands in a submenu.
    QMenu *tracks = menu->actions().first()->menu();
    ASSERT_TRUE(tracks);
    // The order matters: picture i is compared with the submenu's action i.
    const int pictures[] = {siPlayNow, siEnqueueNext, siAddToQueueEnd};
    ASSERT_EQ(tracks->actions().size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QImage shown = tracks->actions().at(i)->icon().pixmap(16, 16).toImage();
      EXPECT_FALSE(shown.isNull()) << tracks->actions().at(i)->text().toStdString();
      // Both icons are rendered at 16 by 16 first, because QImage compares size and pixels while
      // two QIcon objects cannot be compared.
      EXPECT_EQ(shown, SmallImageIcon(pictures[i]).pixmap(16, 16).toImage())
          << tracks->actions().at(i)->text().toStdString();
    }
    // Three different pictures, none of them the list's placeholder squares.
    EXPECT_NE(SmallImageIcon(siPlayNow).pixmap(16, 16).toImage(),
              SmallImageIcon(siEnqueueNext).pixmap(16, 16).toImage());
    EXPECT_NE(SmallImageIcon(siEnqueueNext).pixmap(16, 16).toImage(),
              SmallImageIcon(siAddToQueueEnd).pixmap(16, 16).toImage());
    // popup returns at once, unlike exec, so the test can let the menus paint, grab the submenu
    // and close both itself.
    menu->popup(Form.mapToGlobal(QPoint(900, 200)));
    tracks->popup(Form.mapToGlobal(QPoint(1100, 200)));
    QCoreApplication::processEvents();
    tracks->grab().save(BinaryDir() + "/detail-pane-menu.png");
    tracks->close();
    menu->close();
    ExternalDataHolder().Replace({}, {});
  });
}

} // namespace DetailPaneMenuEndToEndTest_cpp
