#pragma once

// The view of the play queue, the "Active Playlist": one row per queue entry, the playing entry
// marked, rows played, reordered, removed and shuffled, and files, folders, playlist files and the
// track lists' rows dropped on it. The queue stays the playlist data module's; a row holds only the
// entry's queue index at the time the rows were filled and its entry id. The view keeps the rows,
// their columns, tool bar and events and the commands on the queue itself; the commands on the
// selected rows, what enters the queue and the auto-enqueue are classes of their own that it owns.

#include "core/EventCodes.h"
#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TNowPlayingList;
class TPLSDataModule;
class TPLSEntryItem;
class TPlaylistIOClass;
class TVXADragVirtualStringTree;
class TNowPlayingAutoEnqueue;
class TNowPlayingEnqueue;
class TNowPlayingSelectionCommands;

// The rows of the view over the queue.
class TNowPlayingRowsModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  struct TRow
  {
    int Index = -1; // queue index when the rows were filled
    QString EntryId;
  };

  explicit TNowPlayingRowsModel(TNowPlayingList &Queue, QObject *Parent = nullptr);

  // Column 0 is always "#"; the others as Columns says (hidden ones included).
  void SetColumns(const std::vector<TAPColumn> &Columns);
  int ColumnId(int Column) const;
  int ColumnOfId(int Id) const;
  const TAPColumn &Column(int Column) const { return FColumns[size_t(Column)]; }

  void Fill(int Count);
  const TRow &Row(int Row) const { return FRows[size_t(Row)]; }
  // The entry a row stands for: by its stored index, as long as that entry still has the row's id;
  // else found by id; nullptr when the entry is gone.
  TPLSEntryItem *Entry(int Row) const;
  // The row of the queue's current entry, by entry id; -1 when none.
  int CurrentRow() const;
  bool IsCurrentRow(int Row) const;
  // Rows in a new order (a permutation of the row numbers).
  void Reorder(const std::vector<int> &Order);
  // What a cell shows as text (the "#" column its 1-based row number).
  QString CellText(int Row, int ColumnId) const;

  int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;
  bool moveRows(const QModelIndex &SourceParent, int SourceRow, int Count, const QModelIndex &DestinationParent,
                int DestinationChild) override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  QStringList mimeTypes() const override;

private:
  TNowPlayingList &FQueue;
  std::vector<TAPColumn> FColumns;
  std::vector<TRow> FRows;
};

// The rating images and the current row's gradient and frame.
class TNowPlayingRowDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit TNowPlayingRowDelegate(TNowPlayingRowsModel &Rows, QObject *Parent = nullptr);
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
  // The image of a rating byte; -1 for a byte that draws none.
  static int RatingImageIndex(quint8 Rating);
  // Index of the last visible column, for the current row's right edge.
  void SetLastVisibleColumn(int Column) { FLastVisibleColumn = Column; }

private:
  TNowPlayingRowsModel &FRows;
  int FLastVisibleColumn = 0;
};

class TNowPlayingFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // What the view asks of the program around it; unset members do the least.
  struct THooks
  {
    // Whether the user may use the player now (party mode asks for the password).
    std::function<bool()> PlayAllowed;
    // A message the user may switch off; the default is the don't-show-again dialog.
    TOptionalHook<void(const QString &Text)> ShowMessage;
    // The caption of the queue's panel.
    std::function<void(const QString &Caption)> SetCaption;
    // The track list the program's own drags come from (as rows for the queue), nullptr when none.
    std::function<const class IQueueRowSource *()> BrowserContainer;
    // The shown browser sub-view (1 album browser .. 4 playlists, 6 artist browser, -1 none).
    std::function<int()> ActiveBrowserSubView;
    // Browser (false) or application (true) events; the default notifies the event managers.
    TOptionalHook<void(bool Application, int Code, const QVariant &Value, TLumoraEventObject *Sender)> Notify;
    // Whether the user may write tags, the collection or files now (party mode asks first).
    std::function<bool()> WriteAllowed;
    // An information message, and a Yes/No question (true for Yes); the defaults are dialogs.
    TOptionalHook<void(const QString &Text)> Inform;
    TOptionalHook<bool(const QString &Question)> Ask;
    // "Create new Playlist" on a proposed name and comment; false when cancelled. Unset: the
    // playlist dialog.
    TOptionalHook<bool(QString &Name, QString &Comment)> EditNewPlaylist;
    // The export file and its format (1 M3U, 2 PLS) with the extended and relative switches;
    // false when cancelled. Unset: the export dialog.
    TOptionalHook<bool(QString &FileName, int &Format, bool &Extended, bool &Relative)> ChooseExportFile;
    // The album summaries of these files' albums after their rating changed.
    std::function<void(const QStringList &Files)> UpdateAlbumSummaries;
    // Opens an existing folder in the desktop's file manager; unset: through the desktop's opener.
    TOptionalHook<void(const QString &Folder)> OpenFolder;
    // "Select Track" on the collection: the chosen track ids; false when cancelled.
    std::function<bool(class TIntegerList &DetailIds)> SelectTracks;
    // The open dialogs of "Enqueue Files..." and "Enqueue Folders..." (empty when cancelled);
    // unset: the file dialogs.
    TOptionalHook<QStringList(const QString &Filter)> ChooseFiles;
    TOptionalHook<QString()> ChooseFolder;
    // What an auto-enqueue run reads besides the settings: the collection's connection and the
    // playing track's artist, genre and year; false without a collection.
    std::function<bool(struct TAutoEnqueueRequest &Request)> PrepareAutoEnqueue;
    // A tool of the action list ("EditTagsAction", "TEsmAction", "RenameFilesAction",
    // "AnalyzeFilesAction", "InternalCDBAction") on files.
    std::function<void(const QString &Tool, class TToolFileList &Files)> RunTool;
    // The tag examiner and the file properties on an existing file; the defaults open the windows.
    TOptionalHook<void(const QString &FileName)> ExamineTags;
    TOptionalHook<void(const QString &FileName)> ShowProperties;
    // The open collection, for the searches; nullptr when none.
    std::function<class TLumoraDataModule *()> Collection;
    // Fills the menus given (the others are nullptr): add the selected entries to a playlist, play
    // a playlist, play a smart playlist.
    std::function<void(QMenu *AddTo, QMenu *Play, QMenu *Smart)> FillPlaylistMenus;
    // A command of the program the queue's menu also offers (player, enqueue); nullptr when none.
    std::function<QAction *(const QString &Name)> ProgramAction;
    // "Enqueue Similar Tracks..." for the focused entry's track (-1: outside the collection).
    std::function<void(int DetailId)> EnqueueSimilar;
    // "Send to Player": whether the player takes lists of files (the iTunes player), and handing
    // it one under a list name.
    std::function<bool()> PlayerTakesLists;
    std::function<void(const QString &ListName, const QStringList &Files)> SendToPlayer;
    LUMORA_HOOKS(THooks, PlayAllowed, ShowMessage, SetCaption, BrowserContainer, ActiveBrowserSubView, Notify,
                 WriteAllowed, Inform, Ask, EditNewPlaylist, ChooseExportFile, UpdateAlbumSummaries, OpenFolder,
                 SelectTracks, ChooseFiles, ChooseFolder, PrepareAutoEnqueue, RunTool, ExamineTags, ShowProperties,
                 Collection, FillPlaylistMenus, ProgramAction, EnqueueSimilar, PlayerTakesLists, SendToPlayer)
  };

  explicit TNowPlayingFrame(TPLSDataModule &Module, THooks Hooks = {});
  ~TNowPlayingFrame() override;

  static inline const QString kUnsupportedFormat =
      QStringLiteral("The selected music format is not supported.\rPress F1 for more information.");

  TVXADragVirtualStringTree *Tree() const { return FTree; }
  TNowPlayingRowsModel *Rows() const { return FRows; }
  QAction *FindAction(const QString &Name) const;
  int EntryCount() const;

  void FillRows(int Count);
  void Rebuild();
  void UpdateActionStates();
  void ShowQueueStatus();
  QString QueueStatusText() const;
  void ScrollToCurrent();

  void PlayItemAt(int Index);
  void RefreshFileEntries(const QString &FileName);

  // The last file: written when the view goes, restored once after the main window showed.
  QString LastFileText() const;
  void RestoreLastFile(const QString &Text);

  QStringList GetSelectedFileNames() const;
  QString GetFocusedFileName() const;

  // Rewrites the queue in the rows' visual order after the tree moved rows.
  void VSTMoveItems();

  // The commands on the queue itself.
  void PlayActionExecute();
  void RemoveSelectedActionExecute();
  void ClearActionExecute();
  void MoveUpActionExecute();
  void MoveDownActionExecute();
  void MoveNextActionExecute();
  void RandomizeActionExecute();
  void RefreshActionExecute();
  void SelectAllActionExecute();
  void ClearSelectionActionExecute();
  void InvertSelectionActionExecute();
  void SelectUnavailableActionExecute();
  void SelectColumnsActionExecute();
  QMenu *HeaderMenu() const { return FHeaderMenu; }
  // The tool bar below the rows ("Show Toolbars"), ending with the program's two commands that
  // dock this view in the right side bar or below the track list.
  QToolBar *Toolbar() const { return FToolbar; }

  // The commands on the selected rows, what enters the queue (commands and drops), and the
  // auto-enqueue that keeps the queue from running dry.
  TNowPlayingSelectionCommands &Commands() const { return *FCommands; }
  TNowPlayingEnqueue &Enqueue() const { return *FEnqueue; }
  TNowPlayingAutoEnqueue &AutoEnqueue() const { return *FAutoEnqueue; }

  // TLumoraAbstractBrowserSubViewFrame
  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  void UpdateSettings() override;

private:
  friend class TNowPlayingSelectionCommands;
  friend class TNowPlayingEnqueue;
  friend class TNowPlayingAutoEnqueue;

  QAction *addAction(const QString &Name, const QString &Text, const QKeySequence &Key,
                     void (TNowPlayingFrame::*Slot)());
  QAction *addAction(const QString &Name, const QString &Text, const QKeySequence &Key,
                     const std::function<void()> &Run);
  void notify(bool Application, LumoraEvent::TEventCode Code, const QVariant &Value,
              TLumoraEventObject *Sender = nullptr);
  QList<int> selectedRows() const;
  void selectRows(const QStringList &EntryIds);
  void loadColumns();
  void saveColumns() const;
  void paintEmptyQueue();
  void createToolbar();
  // The program's docking commands on the tool bar and at the end of the row menu.
  void assignDockActions();
  void inform(const QString &Text);
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void moveSelectionBy(int Step);
  // The rows in a new order, the queue rewritten after them; the selected rows stay selected.
  void reorderRows(const std::vector<int> &Order, const QList<int> &Selected);
  // The queue in the rows' order; these entries selected afterwards.
  void rewriteQueue(const QStringList &SelectedIds);

  TPLSDataModule &FModule;
  TNowPlayingList &FQueue;
  THooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TNowPlayingFrame::THooks"), FHooks};
  TVXADragVirtualStringTree *FTree;
  // The playing entry's place and the queue's length as the player strip last heard them.
  std::pair<int, int> FToldPlace{-1, 0};
  QMenu *FHeaderMenu = nullptr;
  QToolBar *FToolbar = nullptr;
  QAction *FDockMenuSeparator = nullptr;
  QPointer<QAction> FDockActions[2]; // in the right side bar, below the track list
  TNowPlayingRowsModel *FRows;
  TNowPlayingRowDelegate *FDelegate;
  std::unique_ptr<TNowPlayingEnqueue> FEnqueue;
  std::unique_ptr<TNowPlayingSelectionCommands> FCommands;
  std::unique_ptr<TNowPlayingAutoEnqueue> FAutoEnqueue;
  bool FLastFileRestored = false;
  QString FEmptyCaption, FEmptyLine;
};
