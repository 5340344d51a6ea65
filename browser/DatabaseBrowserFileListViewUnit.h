#pragma once

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "database/DatabaseSqlHelpers.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTreeView;
class TLumoraDataModule;
class TManagementDataModule;
class TVXADBEContainer;

// The track list of the database views: turns browser events into track queries on the collection,
// reports the selection in the status bar and offers the track commands (remove, rename, the
// double-click command) and the column templates.
class TDatabaseBrowserFileListView : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // What the view needs of the program around it; unset members answer "none".
  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    TManagementDataModule *Management = nullptr;
    // A command of the action list by name.
    std::function<QAction *(const QString &Name)> ListAction;
    // The remove question: true for OK; FilesToo preselects moving the files to the trash, and
    // DatabaseOnly tells what was chosen. Unset: the remove form.
    TOptionalHook<bool(int Count, bool FilesToo, bool &DatabaseOnly)> AskRemove;
    // The new name of a file (without extension); false when cancelled. Unset: an input box.
    TOptionalHook<bool(const QString &Proposed, QString &Answer)> AskNewName;
    // The play queue forgets removed tracks. Unset: the now-playing list of the playlist module.
    TOptionalHook<void(const QList<int> &DetailIds)> ForgetDetailIds;
    // The playlist the list shows (the frame's focused playlist); unset or -1: none.
    std::function<int()> FocusedPlaylistId;
    // Writes and forgets the quick tag editor's pending edits (a file changed outside).
    std::function<void()> FlushQuickTagEditorCache;
    std::function<int()> ActiveSubViewNumber;
    std::function<void(const QString &FileName, int Track)> PlaySubtrack;
    std::function<void()> LaunchDefaultApplication;
    // Fills the context menu's playlist submenus: add to a playlist, play a playlist, play a smart
    // playlist.
    std::function<void(QMenu *Add, QMenu *Play, QMenu *Smart)> FillPlaylistMenus;
    // Fills the context menu's external-applications submenu with the applications.
    std::function<void(QMenu *Menu)> FillAppLinkSubmenu;
    LUMORA_HOOKS(TServices, Collection, Management, ListAction, AskRemove, AskNewName, ForgetDetailIds,
                 FocusedPlaylistId, FlushQuickTagEditorCache, ActiveSubViewNumber, PlaySubtrack,
                 LaunchDefaultApplication, FillPlaylistMenus, FillAppLinkSubmenu)
  };

  explicit TDatabaseBrowserFileListView(TServices Services);
  ~TDatabaseBrowserFileListView() override;

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  void UpdateSettings() override;
  void DeleteSelected() override;

  void LoadTracks(const TSqlCondition &Where, bool UseStoredQuery = false, bool Distinct = false,
                  const TSqlCondition &FullSQL = {});
  void LoadTracksWhere(const TSqlCondition &Where);
  void UpdateSelectionInfo();
  void ShowSelectionStatus();
  void UpdateRemoveActions();
  QString GetFocusedFileName() const;
  // The row of a file renamed elsewhere (the quick edit panel) shows the new name; the collection
  // was renamed by the renamer.
  void RenameFileRow(const QString &OldName, const QString &NewName);

  TVXADBEContainer *Container() const { return FContainer.get(); }
  QTreeView *Tree() const { return FTree; }
  QAction *RemoveAction() const { return FRemoveAction; }
  QAction *RenameFileAction() const { return FRenameFileAction; }
  QAction *DoubleClickActionAction() const { return FDoubleClickAction; }
  QMenu *ContextMenu() const { return FContextMenu; }
  QMenu *ColumnsMenu() const { return FColumnsMenu; }
  // The statement of the last load and the condition the view keeps for re-runs.
  TSqlCondition LastQuery() const { return FLastQuery; }
  TSqlCondition StoredCondition() const { return FStoredCondition; }
  // The quick filter of browser events 118/119, joined to every load of a condition.
  TSqlCondition QuickFilter() const { return FQuickFilter; }
  int SelectedCount() const { return FSelectedCount; }

  // The name a rename proposes: the file name without its final extension.
  static QString ProposedName(const QString &FileName);

  bool FilesToo = false;
  bool ShowProgress = false;
  bool QuietLoad = false;
  QString StoredOrderBy;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void buildActions();
  void buildMenus();
  void fillColumnsMenu();
  void runQuery(const TSqlCondition &Sql);
  bool progressWindowWanted() const;
  void fillEnded();
  void updatePlayingRating();
  void emptyList();
  // Runs the last load again, keeping the rows selected and the scroll position.
  void reread();
  void removeExecute();
  void renameExecute();
  void doubleClickExecute();
  void selectionChanged();

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TDatabaseBrowserFileListView::TServices"), FServices};
  QTreeView *FTree;
  std::unique_ptr<TVXADBEContainer> FContainer;
  QAction *FRemoveAction;
  QAction *FRenameFileAction;
  QAction *FDoubleClickAction;
  QMenu *FContextMenu = nullptr;
  QMenu *FHeaderMenu = nullptr;
  QMenu *FColumnsMenu = nullptr;
  TSqlCondition FStoredCondition;
  TSqlCondition FLastQuery;
  TSqlCondition FQuickFilter;
  // Browser event 133 waits for the end of a fill that runs without the progress window.
  bool FNodeLoadedPending = false;
  // Files were added: the next refresh lists the collection when nothing was listed before.
  bool FFilesAdded = false;
  int FSelectedCount = 0;
  TInfoStruct FSelectedTrack;
  bool FSelectedExists = false;
};
