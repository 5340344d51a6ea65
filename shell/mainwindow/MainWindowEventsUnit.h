#pragma once

#include <QString>
#include <QVariant>

class QObject;
class TLumoraEventObject;
class TLumoraMainForm;
class TStatusBarUpdater;

// The main window's answers to the program's application events: the start requests, the status
// texts, the navigation views, the player's and the options' changes, a switched or damaged
// collection. The window owns it and hands it every event it hears.
class TMainWindowEvents
{
public:
  explicit TMainWindowEvents(TLumoraMainForm &Form) : FForm(Form) {}
  TMainWindowEvents(const TMainWindowEvents &) = delete;
  TMainWindowEvents &operator=(const TMainWindowEvents &) = delete;

  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender);

  // A medium was mounted or unmounted: once the window is ready the music library reads its drives again.
  void DeviceChange();
  // Event 24 (the options changed): hot keys, session copies, caches, theme and tray follow them.
  void ApplySettings();
  // The player commands the "Player Type" offers; the built-in player's cross-fade settings.
  void UpdatePlayerActions();
  // The status bar names the collection that is open now.
  void ShowOpenCollection();
  // The open collection turned out damaged (Message: which file and how): its way out, then the
  // views show the collection that is open after it.
  void CollectionDamaged(const QString &Message);
  bool SpaceTogglesPlayback(QObject *Target);
  // The pictures a thumbnail cache keeps: at least as many as fit on the desktop in the browsers' cells.
  static int ThumbnailCacheCapacity(int Setting);

private:
  void showStatusText(const TStatusBarUpdater &Item);
  void switchDatabase();
  void showNavigationView(int Number);
  // The start requests of the desktop's AutoPlay and of the command line: play files and folders, add a folder.
  void playStartRequest(const QString &Names);
  void addStartRequest(const QString &Folder);

  TLumoraMainForm &FForm;
  bool FCollectionDamagedShown = false;
};
