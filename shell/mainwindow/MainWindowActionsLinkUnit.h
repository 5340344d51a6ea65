#pragma once

#include <memory>

class IActionSubView;
class TLumoraMainForm;

// The program's commands linked to the main window's views: the views as the commands see them,
// the handlers of the window's own commands, and the status bar's counts. The window owns it and
// links the commands once the views are made.
class TMainWindowActionsLink
{
public:
  explicit TMainWindowActionsLink(TLumoraMainForm &Form) : FForm(Form) {}
  TMainWindowActionsLink(const TMainWindowActionsLink &) = delete;
  TMainWindowActionsLink &operator=(const TMainWindowActionsLink &) = delete;

  void LinkActionList();
  bool DatabaseListShown() const;
  // The collection's album (artist, in the artist browser) and track counts in the status bar, with
  // the number of albums or artists the browser shows.
  void UpdateStatusBarCounts(bool FrameShown);

private:
  TLumoraMainForm &FForm;
  // The queue view, the file browser and the thumbnail view as the commands see them.
  std::shared_ptr<IActionSubView> FQueueCommands;
  std::shared_ptr<IActionSubView> FFileBrowserCommands;
  std::shared_ptr<IActionSubView> FThumbnailCommands;
};
