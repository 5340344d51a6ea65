#pragma once

// The file browser's list: the files of a folder on disk, whether or not the collection holds
// them, with the tag tools, the play queue, copy, move and delete on them. The folder tree of the
// music library's file-system view chooses the folder.

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTreeView;
class TLumoraDataModule;
class TPLSDataModule;
class TToolFileList;
class TVXAAFEContainer;

// The sender of the file browser's show-folder event when the folder's sub-folders are shown too.
class TStoredFilesUnderRequest : public TLumoraEventObject
{};

class TFBFileList : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // Typing within this many milliseconds of the last key continues the incremental search.
  static constexpr int kIncrementalSearchTimeout = 1000;

  // What the list needs of the program around it; unset members answer "none".
  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    // The play queue; unset: the program's playlist module.
    TPLSDataModule *Queue = nullptr;
    // Party mode: true when the command may run.
    std::function<bool()> PartyModeAccess;
    // A tool on the prepared files: "MP3Analyzer", "TagEditor", "TagEditorSm", "TagExaminer",
    // "FileRenameWizard".
    std::function<void(const QString &Tool, TToolFileList &Files)> RunTool;
    // "Add to Database" for the shown folder.
    std::function<void(const QString &Folder, TToolFileList &Files)> AddToDatabase;
    std::function<void(const QStringList &Files, const QString &Folder)> MoveFiles;
    std::function<void(const QStringList &Files, const QString &Folder)> CopyFiles;
    std::function<void()> LaunchDefaultApplication;
    // A command of the action list by name (the menu's shared commands).
    std::function<QAction *(const QString &Name)> ListAction;
    // Writes the pending tag jobs (asked for before a tool runs on a file that has some).
    std::function<void()> RunPendingJobs;
    // The question before files go to the trash; unset: a message box.
    TOptionalHook<bool(int Count)> AskDelete;
    // The file the player plays (browser event 66).
    std::function<QString()> PlayingFile;
    // Fills the "External Applications" submenu with the applications the collection lists.
    std::function<void(QMenu *Menu)> FillAppLinkSubmenu;
    LUMORA_HOOKS(TServices, Collection, Queue, PartyModeAccess, RunTool, AddToDatabase, MoveFiles, CopyFiles,
                 LaunchDefaultApplication, ListAction, RunPendingJobs, AskDelete, PlayingFile, FillAppLinkSubmenu)
  };

  explicit TFBFileList(TServices Services);
  ~TFBFileList() override;

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  void UpdateSettings() override;
  void DeleteSelected() override;

  // ---- what other parts call
  // The stored files of the folder and of its sub-folders.
  void ShowStoredFilesUnder(const QString &Folder);
  QString Folder() const { return FFolder; }
  TVXAAFEContainer *GetContainer() const { return FContainer.get(); }
  bool IsBusy() const { return FBusy; }
  int GetSelectedCount() const;
  QString GetFocusedFileName() const;
  QStringList GetSelectedAudioFiles() const;
  int GetFocusedDetailId() const;
  void MoveSelectedFilesTo(const QString &TargetFolder);
  void CopySelectedFilesTo(const QString &TargetFolder);
  void SetKeepCurrentSort(bool Flag);
  void Resort();
  QAction *FindAction(const QString &Name) const;
  QMenu *PopupMenu() const { return FPopupMenu; }
  QTreeView *Tree() const { return FTree; }
  const QStringList &Masks() const { return FMasks; }
  // The rows of the folder's files the database holds: full name -> detail id.
  const QHash<QString, qint32> &KnownFiles() const { return FKnownFiles; }
  // Shows the reading progress window (off for views that cannot wait on it).
  bool ProgressWindow = true;
  // The selection summary of the status bar, as shown last.
  QString SelectionSummary() const { return FSummary; }

  // ---- commands
  // The tool list of the selection (all supported files when nothing is selected and "Auto
  // Select Items" is on); with CheckJobs a file in the job list or with pending jobs may stop it.
  // False when stopped.
  bool PrepareToolFiles(bool CheckJobs, TToolFileList &Files);
  void RunTool(const QString &Tool);
  void Enqueue(bool Play, bool AtEnd);
  void DoubleClick();
  // "Remove": the selected files go to the trash; only rows of files that went are removed, and
  // only their database rows are deleted. The files that stayed are reported.
  void DeleteFiles();
  void OpenFocused();
  void BrowsePathInMusicLibrary();
  void UpdateSelectionSummary();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void showEvent(QShowEvent *Event) override;

private:
  void buildActions();
  void readKnownFiles(bool Recursive);
  void showFolderFiles(bool Recursive);
  void selectionChanged();
  void configureColumns();
  // "Change Columns...", then one item per column template of the file lists.
  void fillColumnsMenu();
  void ensureColumns();

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TFBFileList::TServices"), FServices};
  QTreeView *FTree;
  std::unique_ptr<TVXAAFEContainer> FContainer;
  QString FFolder;
  QHash<QString, qint32> FKnownFiles;
  QStringList FMasks;
  QString FPlayFile;
  QString FSummary;
  bool FAborted = false;
  bool FBusy = false;
  bool FKeepCurrentSort = false;
  bool FColumnsLoaded = false;
  QMenu *FPopupMenu = nullptr;
  QMenu *FColumnsMenu = nullptr;
  QList<QAction *> FActions;
};
