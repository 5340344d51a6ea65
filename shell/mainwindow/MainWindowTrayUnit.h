#pragma once

#include "shell/QuickBrowseUnit.h"

#include <QPoint>
#include <QRect>
#include <QTimer>

#include <functional>

class QAction;
class QEvent;
class QMenu;
class QObject;
class QSystemTrayIcon;
class TLumoraMainForm;

// The main window's tray icon with its menu and quick browser, the hot keys and media keys, the
// minimised state and the compact player mode. The window owns it; the tray and the keys are
// built once the window's actions are there.
class TMainWindowTray
{
public:
  explicit TMainWindowTray(TLumoraMainForm &Form) : FForm(Form) {}
  TMainWindowTray(const TMainWindowTray &) = delete;
  TMainWindowTray &operator=(const TMainWindowTray &) = delete;

  // The player panel's rating of the playing track (0..10), which the rating chords use; unset:
  // the chords rate nothing.
  static void SetPlayerPanelRating(std::function<void(int Rating)> Rate);

  void BuildTrayIcon();
  // The tray icon: a click starts the double-click wait, at whose end the pointer's stroke since
  // the click is a transport command; a double click minimises or restores the window.
  QSystemTrayIcon *TrayIcon() const { return FTrayIcon; }
  QMenu *TrayMenu() const { return FTrayMenu; }
  QTimer &TrayClickTimer() { return FTrayClickTimer; }
  void TrayIconClick(QPoint Cursor);
  void TrayIconDblClick();
  void TrayClickTimerTimer(QPoint Cursor);
  void MinimizeRestoreTBXItemClick();
  // Shows the tray icon and the window as "Systray Mode" (or "Systray Mode Minimized") says.
  void ApplyTrayMode();
  void ApplicationEventsMinimize();
  void ApplicationEventsRestore();
  // A track chosen in the quick browser: played as "NowPlaying PlayMode" says, or handed to the
  // outside player that owns the queue.
  void PlayQuickBrowseTrack(int DetailId);

  // The media keys and, on X11, the chords: taken from the desktop, or given back to it.
  void RegisterHotKeys();
  void UnregisterHotKeys();
  // A hot key or media key, after the dispatcher let it through.
  void HotKeyManagerHotKeyPressed(int KeyId);

  // The compact player (application events 22 and 23): only the player panel, borderless, at
  // "Player Position"; leaving writes that position and restores the window as it was.
  void EnterPlayerMode();
  void LeavePlayerMode();
  void SavePlayerPosition();
  // A double click on the compact player (or on the tray icon meanwhile) brings it to the front.
  void PlayerModeDoubleClickHandler();
  // A press in the compact player's caption strip moves the window, in its corner resizes it.
  bool PlayerModePress(QObject *Watched, QEvent *Event);

private:
  TQuickBrowseMenu::TServices quickBrowseServices();
  void setTrayMinimized(bool Minimized);

  TLumoraMainForm &FForm;
  QMenu *FTrayMenu = nullptr;
  QSystemTrayIcon *FTrayIcon = nullptr;
  QAction *FTrayMinimizeItem = nullptr;
  QAction *FTrayStandardModeItem = nullptr;
  QTimer FTrayClickTimer;
  QPoint FTrayMouseDown;
  bool FTraySingleClick = false;
  bool FTrayDoubleClick = false;
  // The window's area before the compact player, given back when it ends.
  QRect FSavedGeometry;
};
