// The compact player: where it goes on the desktop, what a press on it starts, and the running
// program entering and leaving it with its bounds, its state and "Player Position".

#include "RecordingPlayerStart.h"

#include "core/settings/DesktopGeometryUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "shell/mainwindow/MainFormPlacementUnit.h"
#include "shell/mainwindow/TrayAndHotKeysUnit.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>

using namespace lumora::test;

namespace compactplayertest {

TEST(CompactPlayerTest, ThePlayerPositionIsKeptOnTheDesktop)
{
  // The stored text is left, top, width and height separated by bars. The last two arguments below
  // are the height, which replaces the stored 40, and the least width. A position past an edge is
  // pulled back: left 1500 with width 800 becomes 1920 - 800 = 1120, and top 1031 becomes 1080 -
  // 50 = 1030. In the last case 1920 - 2000 = -80 is raised to 0, so the left edge wins over the
  // right one and the width is not cut.
  const QRect desktop(0, 0, 1920, 1080);
  const struct
  {
    const char *Stored;
    QRect Expected;
  } cases[] = {
      {"100|200|800|40", {100, 200, 800, 50}},
      {"-20|30|800|40", {0, 30, 800, 50}},
      {"10|-5|800|40", {10, 0, 800, 50}},
      {"10|1031|800|40", {10, 1030, 800, 50}},
      {"10|1030|800|40", {10, 1030, 800, 50}},
      {"1500|10|800|40", {1120, 10, 800, 50}},
      // Narrower than the compact player can be, and the defaults.
      {"5|6|460|40", {5, 6, 750, 50}},
      {"", {0, 0, 750, 50}},
      {"x|y", {0, 0, 750, 50}},
      // Wider than the desktop: the left edge stays on it.
      {"1|2|2000", {0, 2, 2000, 50}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CompactPlayerBounds(QLatin1String(c.Stored), desktop, 50, 750), c.Expected) << c.Stored;
}

TEST(CompactPlayerTest, ThePressThatMovesAndTheOneThatResizes)
{
  const QSize size(800, 50);
  // The points sit on both sides of the borders. At 800 by 50, 788,38 to 799,49 spans the 12 pixel
  // corner that resizes, and 787 is just outside it. Moving ends after column 739 and row 21, and
  // a press elsewhere starts nothing.
  const struct
  {
    QPoint At;
    TCompactPlayerHit Expected;
  } cases[] = {
      {{0, 0}, TCompactPlayerHit::Move},      {{739, 21}, TCompactPlayerHit::Move},
      {{740, 10}, TCompactPlayerHit::None},   {{100, 22}, TCompactPlayerHit::None},
      {{799, 49}, TCompactPlayerHit::Resize}, {{788, 38}, TCompactPlayerHit::Resize},
      {{787, 49}, TCompactPlayerHit::None},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CompactPlayerHitTest(size, c.At), c.Expected) << c.At.x() << "," << c.At.y();
}

// Finds an item by object name among the menu's top-level actions; submenus are not searched. The
// callers use the result unchecked, so the name has to exist in the tray menu.
QAction *trayItem(TLumoraMainForm &Form, const char *Name)
{
  for (QAction *action : Form.Tray().TrayMenu()->actions())
    if (action->objectName() == QLatin1String(Name))
      return action;
  ADD_FAILURE() << "no tray item " << Name;
  return nullptr;
}

TEST(CompactPlayerEndToEndTest, EnteringAndLeavingKeepTheWindowAndThePlayerPosition)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    TRegLumora &settings = L2Global()->Settings();
    const QRect screen = GetDesktopGeometry().PrimaryScreen;
    Form.showNormal();
    // Larger than the standard window's minimum of 790 by 560, so the size is not forced up and
    // can be compared after the return.
    Form.setGeometry(60, 70, 1000, 700);
    QCoreApplication::processEvents();
    const QRect before = Form.geometry();
    // Taken before the switch, as the reference for what closing saves from the compact player and
    // for the placement after leaving it.
    const QString placement = FormatWindowPlacement(CurrentWindowPlacement(Form));
    // Off the desktop to the left and far below it, so entering has to correct both coordinates.
    settings.SetPlayerPosition("-20|100000|800|40");

    // Event 22 enters the compact player; 23, used at the end, leaves it.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(22, -1, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Form.PlayerMode());
    EXPECT_TRUE(TLumoraSession::GetSession()->PlayerMode());
    EXPECT_TRUE(Form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_FALSE(Form.findChild<QWidget *>("ClientContainerPanel")->isVisible());
    EXPECT_FALSE(Form.MainStatusBar()->isVisible());
    EXPECT_FALSE(Form.MIBStatusBar()->isVisible());
    // Equal minimum and maximum heights fix the window vertically, which leaves only its width to
    // be resized.
    const int height = Form.findChild<QWidget *>("InternalPlayerEmbedPanel")->height();
    EXPECT_EQ(Form.minimumHeight(), height);
    EXPECT_EQ(Form.maximumHeight(), height);
    // Left -20 becomes 0 and top 100000 becomes the screen height less 50, so 1030 on a screen
    // 1080 high. The width of 800 is kept, while the height comes from the player panel and not
    // from the stored 40.
    EXPECT_EQ(Form.geometry(), QRect(0, screen.height() - 50, 800, height));
    EXPECT_TRUE(Form.Tray().TrayIcon()->isVisible());
    EXPECT_EQ(Form.Tray().TrayIcon()->toolTip(), GetMiscString(174));
    EXPECT_FALSE(trayItem(Form, "MinimizeRestoreItem")->isVisible());
    EXPECT_TRUE(trayItem(Form, "PlayerModeRestoreItem")->isVisible());
    EXPECT_TRUE(Form.grab().save(BinaryDir() + "/compact-player.png"));

    // Closed now, the window would come back as it was before the compact player.
    Form.RunClosingWork();
    EXPECT_EQ(settings.GetWindowOptions(), placement);

    // "Standard Mode" in the tray menu.
    Form.move(30, 40);
    QCoreApplication::processEvents();
    trayItem(Form, "PlayerModeRestoreItem")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form.PlayerMode());
    EXPECT_FALSE(TLumoraSession::GetSession()->PlayerMode());
    // Leaving stores where the compact player stood after the move to 30,40, with its real height,
    // and so replaces the out-of-range text set above.
    EXPECT_EQ(settings.GetPlayerPosition(), QStringLiteral("30|40|800|%1").arg(height));
    EXPECT_FALSE(Form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(Form.findChild<QWidget *>("ClientContainerPanel")->isVisible());
    // Just one of the two status bars may show; the test accepts either.
    EXPECT_NE(Form.MainStatusBar()->isVisible(), Form.MIBStatusBar()->isVisible());
    EXPECT_EQ(Form.geometry(), before);
    EXPECT_EQ(FormatWindowPlacement(CurrentWindowPlacement(Form)), placement);
    // The standard limits have to return as well, or the window would keep those of the compact
    // player.
    EXPECT_EQ(Form.minimumWidth(), 790);
    EXPECT_EQ(Form.minimumHeight(), 560);
    EXPECT_TRUE(trayItem(Form, "MinimizeRestoreItem")->isVisible());
    EXPECT_FALSE(trayItem(Form, "PlayerModeRestoreItem")->isVisible());

    // A maximised window is maximised again, at the position the compact player had.
    Form.showMaximized();
    QCoreApplication::processEvents();
    NotifyLumoraEvent<TLumoraApplicationEventManager>(22, -1, nullptr);
    QCoreApplication::processEvents();
    // This position was stored on leaving the first time; it is not the corner of the maximised
    // window.
    EXPECT_EQ(Form.geometry().topLeft(), QPoint(30, 40));
    EXPECT_FALSE(Form.isMaximized());
    NotifyLumoraEvent<TLumoraApplicationEventManager>(23, -1, nullptr);
    QCoreApplication::processEvents();
    // The compact player itself is not maximised, so the earlier state has to be remembered across
    // the switch for this to hold.
    EXPECT_TRUE(Form.isMaximized());
  });
}

} // namespace compactplayertest
