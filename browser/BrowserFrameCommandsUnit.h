#pragma once

#include <QString>

#include <functional>
#include <utility>

class QAction;
class TLumoraBrowserViewFrame;

// Which commands of the program suit the track list and the view the browser frame shows: the
// track-list kinds' table, the commands the information browser turns off or hides, and its page
// commands on the command tool bar. The frame owns them; the commands are the frame's own and
// those of the program's action list.
class TBrowserFrameCommands
{
public:
  explicit TBrowserFrameCommands(TLumoraBrowserViewFrame &Frame);
  TBrowserFrameCommands(const TBrowserFrameCommands &) = delete;
  TBrowserFrameCommands &operator=(const TBrowserFrameCommands &) = delete;

  // The main window's "details" and "thumbnails" actions, run by the track-list tabs.
  void SetTrackListKindActions(QAction *Details, QAction *Thumbnails);
  QAction *DetailsAction() const { return FViewDetailsAction; }
  QAction *ThumbnailsAction() const { return FViewThumbnailsAction; }
  // Where the commands of the action list are found by name (for the track-list kind table).
  void SetListActionLookup(std::function<QAction *(const QString &Name)> Lookup) { FListAction = std::move(Lookup); }
  // The commands that suit the track list shown: a database list, the file browser, thumbnails.
  // A command is only enabled again when this table disabled it.
  void EnableDatabaseCommands();
  void EnableFileBrowserCommands();
  void EnableThumbnailCommands();
  void EnableInformationBrowserCommands(bool InformationBrowser);
  // Back and Next of the command tool bar follow the information browser's page view.
  void FollowInformationHistory();
  // The frame's command of that name, else the action list's, else a submenu of the command tool bar.
  QAction *ListOrOwnAction(const char *Name) const;
  // The information browser's page view's command of that name; nullptr without a page view.
  QAction *InformationPageAction(const char *Name) const;

private:
  void enableCommandsFor(int Kind);

  TLumoraBrowserViewFrame &FFrame;
  std::function<QAction *(const QString &Name)> FListAction;
  QAction *FViewDetailsAction = nullptr;
  QAction *FViewThumbnailsAction = nullptr;
};
