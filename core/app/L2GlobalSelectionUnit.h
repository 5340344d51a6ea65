#pragma once

#include <QString>

#include <functional>

class IL2FileContainer;
class TIntegerList;
class TLumoraSession;
class TRegLumora;
class TToolFileList;

// The selection, job and status-bar services of the application object: they ask the owners above
// the core (installed with InstallL2SelectionOwners) for the browser's lists, the running and
// pending jobs, the status bars and the browser view frame, and answer "none" for an owner that is
// not installed. The application object derives from it and hands it the settings and the session
// when it has them.
class TL2GlobalSelection
{
public:
  TL2GlobalSelection(const TL2GlobalSelection &) = delete;
  TL2GlobalSelection &operator=(const TL2GlobalSelection &) = delete;

  // ---- Selection and jobs
  // Called with a file name and its database id; true counts the file as processed.
  using TFileCallback = std::function<bool(const QString &FileName, qint32 DatabaseID)>;
  IL2FileContainer *GetBrowserContainer() const;
  // The file browser's list while the file browser is active, otherwise the browser container.
  IL2FileContainer *GetActiveContainer() const;
  bool HasBrowserContainer() const { return GetBrowserContainer() != nullptr; }
  // Something is selected in the active list, after selecting all (with the setting "Auto Select
  // Items", or when the user agrees). Closing the question counts as No.
  bool EnsureFilesSelected(bool Ask, bool A, bool B, bool C) const;
  // Runs Callback over the browser's selected files, once per file, stopping at a file that a
  // running job holds or whose pending jobs the user does not want applied first.
  bool ForEachSelectedFile(bool AllowMissing, bool Quiet, const TFileCallback &Callback) const;
  bool ForEachToolFile(const TToolFileList &List, bool AllowMissing, const TFileCallback &Callback) const;
  void CollectSelectedAlbumIds(TIntegerList &AlbumIds) const;
  bool IsJobRunning(bool Any, bool Kind1, bool Kind2, bool Kind4, bool Kind3) const;
  bool IsFileInJobList(const QString &FileName, bool Show) const;
  bool IsFileInPendingJobs(const QString &FileName, bool Show) const;

  // ---- Status bars
  // The caption of Panel of the main status bar and of panel 0 of the second bar, kept until the
  // restore puts them back (with no picture).
  void SaveStatusBarTexts(int Panel);
  // The progress area and the Cancel buttons of the status bars (nothing without them).
  void ShowStatusProgress(bool Show) const;
  void SetStatusCancelHandler(std::function<void()> Handler) const;
  void RestoreStatusBarTexts(int Panel);

  // ---- The browser view frame: answers for the frame while it is the active top view; 0, false,
  // empty or -1 otherwise.
  int GetActiveBrowserSubView() const;
  bool IsInformationBrowserActive() const;
  // The right side bar shows the summary (3) or the now-playing page (4).
  bool IsSubView3Active() const;
  bool IsSubView4Active() const;
  void GetBrowserFocusedFile(QString &FileName) const;
  QString GetBrowserFrameSelection() const;
  int GetCurrentCategoryId() const;
  void UpdateStatusBarCounts() const;

protected:
  TL2GlobalSelection() = default;
  ~TL2GlobalSelection() = default;
  // Takes the settings and the session, which outlive this object.
  void SetUpSelection(TRegLumora &Settings, TLumoraSession &Session);

private:
  TRegLumora *FSettings = nullptr;
  TLumoraSession *FSession = nullptr;
  QString FSavedStatusTexts[2];
};
