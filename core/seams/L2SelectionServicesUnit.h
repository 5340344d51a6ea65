#pragma once

#include "core/seams/HookSetUnit.h"

#include <QList>
#include <QString>

#include <functional>

// One item of a file list as the selection services of the application object see it.
struct TL2ListItem
{
  QString FileName;
  qint32 DatabaseID = -1;
  qint32 AlbumID = -1;
  // The item stands for a part of a file (a subtrack); ParentFileName is that file.
  bool IsSubtrack = false;
  QString ParentFileName;
};

// A list of files of the browser (the file list of the browser view frame or of the file
// browser); the browser implements it.
class IL2FileContainer
{
public:
  virtual ~IL2FileContainer() = default;
  virtual int ItemCount() const = 0;
  // The selected items in their order in the list.
  virtual QList<TL2ListItem> SelectedItems() const = 0;
  // Selects every item of the kinds named by the three flags of the callers.
  virtual void SelectAllItems(bool A, bool B, bool C) = 0;
  // Change notifications of the list's tree are held back between the two calls.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

// The status bars of the main window: bar 0 is the main bar, bar 1 the second one.
class IL2StatusBars
{
public:
  virtual ~IL2StatusBars() = default;
  virtual QString PanelText(int Bar, int Panel) const = 0;
  virtual void SetPanel(int Bar, int Panel, const QString &Text, int ImageIndex) = 0;
  // The progress area of both bars, with their Cancel buttons, while long work runs.
  virtual void ShowProgress(bool Show) { (void)Show; }
  // What the Cancel buttons run; an empty handler leaves them without a task.
  virtual void SetCancelHandler(std::function<void()> Handler) { (void)Handler; }
};

// What the selection and job services need of their owners above the core. Each owner installs
// its part when it exists; a part that is not installed answers "none" (no container, no job, no
// pending job, no album).
struct TL2SelectionOwners
{
  // The browser view frame's file list while it is the active top view, else nullptr.
  std::function<IL2FileContainer *()> BrowserContainer;
  // The file browser's list, else nullptr.
  std::function<IL2FileContainer *()> FileBrowserContainer;
  // The job list of running jobs.
  std::function<bool()> HasJobs;
  std::function<bool(int Kind)> HasJobOfKind;
  std::function<bool(const QString &FileName)> IsFileInJobList;
  // The pending tag jobs.
  std::function<bool(const QString &FileName)> IsFileInPendingJobs;
  std::function<void()> ApplyPendingJobs;
  // The album of a stored file, -1 when none.
  std::function<qint32(const QString &FileName)> GetAlbumIdByFileName;
  std::function<IL2StatusBars *()> StatusBars;
  // The browser view frame, while it is the main window's active top view: the number of its
  // shown navigation view (1..6), whether its right side bar shows the summary or the
  // now-playing page, whether the information browser is shown, the focused file, the selected
  // files (one per line) and the category of the focused music-library node (-1 for none).
  std::function<int()> ActiveBrowserSubView;
  std::function<bool()> BrowserSummaryShown;
  std::function<bool()> BrowserNowPlayingPageShown;
  std::function<bool()> InformationBrowserActive;
  std::function<QString()> BrowserFocusedFile;
  std::function<QString()> BrowserFrameSelection;
  std::function<int()> CurrentCategoryId;
  // Writes the count and size of the active track list into the status bar.
  std::function<void()> UpdateStatusBarCounts;
  LUMORA_HOOKS(TL2SelectionOwners, BrowserContainer, FileBrowserContainer, HasJobs, HasJobOfKind, IsFileInJobList,
               IsFileInPendingJobs, ApplyPendingJobs, GetAlbumIdByFileName, StatusBars, ActiveBrowserSubView,
               BrowserSummaryShown, BrowserNowPlayingPageShown, InformationBrowserActive, BrowserFocusedFile,
               BrowserFrameSelection, CurrentCategoryId, UpdateStatusBarCounts)
};

TL2SelectionOwners &L2SelectionOwners();
