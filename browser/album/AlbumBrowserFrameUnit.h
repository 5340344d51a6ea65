#pragma once

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/album/AlbumBrowserTemplateUnit.h"
#include "browser/album/AlbumEditsUnit.h"
#include "browser/album/AlbumListLoaderUnit.h"
#include "browser/album/AlbumOperationsUnit.h"
#include "browser/album/AlbumPictureCommandsUnit.h"
#include "browser/album/AlbumTileTreeUnit.h"
#include "browser/album/AlbumTreeModelUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoConnection.h"

#include <QElapsedTimer>
#include <QTreeView>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMimeData;
class IQueueRowSource;
class QMenu;
class QTimer;
class QToolBar;
class TAlbumFilterFrame;
class TAlbumViewDataModule;
class TChangeBatch;
class TDBAlbumItem;
class TLumoraDataModule;
class TAlbumBrowserViewFrame;

// The album browser: every album of the collection as a picture tile, flat or grouped by the
// active template, narrowed by the album filter; focusing a tile shows its tracks in the track list.
class TAlbumBrowserViewFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices : TAlbumCommandServices
  {
    // Whether the main window has finished starting; unset: ready.
    std::function<bool()> ApplicationReady;
    // Runs the query editor for the filter's advanced mode.
    TOptionalHook<bool(QString &Condition, QString &QueryText, bool LoadFile, const QString &FileName)> EditQuery;
    // "Customize...": the sort dialog; unset: the program's own.
    TOptionalHook<bool()> RunSortDialog;
    // "Find Album": the find dialog; unset: the program's own.
    TOptionalHook<bool(bool HasSelection, QString &Text, bool &FromStart, bool &Forward)> AskFind;
    // The browser's track list (it shows the focused album): "Enqueue Last" appends its rows.
    std::function<const IQueueRowSource *()> TrackList;
    // Whether a drag comes from the browser's track list, and moving its selected tracks into an
    // album; unset: no drag is one of the track list's.
    std::function<bool(const QObject *Source)> IsTrackListDrag;
    std::function<void(int AlbumID)> AddSelectionToAlbum;
    // "Add/Update Picture...": the picture file, empty when cancelled; unset: a file dialog.
    TOptionalHook<QString(const QString &Folder)> AskPictureFile;
    // The front cover into the tags of the track list's files (ApplyToAlbum -1), or of that
    // album's files as pending tag writes; unset: nothing is written.
    std::function<void(const QString &PictureFile, int AlbumID)> ApplyFrontCover;
    // Starts the pending tag writes that ApplyFrontCover gathered.
    std::function<void()> StartPendingTagWrites;
    // The file the player has loaded; unset: none.
    std::function<QString()> PlayingFile;
    // The remove dialogs: for one album (Count 1) with the folder option, or for several; false
    // when cancelled. Unset: the program's dialog.
    TOptionalHook<bool(int AlbumID, int Count, bool &DatabaseOnly, bool &FolderFiles)> AskRemove;
    LUMORA_HOOKS_WITH_BASE(TServices, TAlbumCommandServices, ApplicationReady, EditQuery, RunSortDialog, AskFind,
                           TrackList, IsTrackListDrag, AddSelectionToAlbum, AskPictureFile, ApplyFrontCover,
                           StartPendingTagWrites, PlayingFile, AskRemove)
  };

  explicit TAlbumBrowserViewFrame(TServices Services);
  ~TAlbumBrowserViewFrame() override;

  // ---- the sub-view
  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  QString GetViewCaption() const override;
  void Activate() override;
  void UpdateSettings() override;

  // ---- what the browser frame and the commands ask
  TDBAlbumItem *GetFocusedAlbum() const;
  void StoreFocusedAlbum();
  void ForgetFocusedAlbum();
  QString GetAlbumCaption(const TDBAlbumItem &Item) const;

  // ---- focus
  void RefreshActionExecute();
  void RememberFocus();
  void ForgetRememberedFocus();
  void FocusAlbumById(int AlbumID, bool Force);
  void FocusAlbumByIndex(int Index);
  void VDTFocusChanged(TAlbumNode *Node);
  // Deferred announcements: while set, focus changes are not announced.
  void SetKeyScrolling(bool Value);
  void SetIncrementalSearch(bool Value);
  void AnnounceFocused();

  // ---- templates and filter
  void ApplyTemplate(const QString &FileName);
  void BuildTemplateMenus();
  void SortingActionExecute();
  void FilterActionExecute();
  void ResetActionExecute();
  void FindAlbumActionExecute();
  // Focuses the next album whose caption by the active field contains Text (ignoring case).
  bool FindAlbum(const QString &Text, bool FromStart, bool Forward);
  void SetTileSize(int Size);

  // ---- check marks and navigation
  bool AnyAlbumChecked() const;
  int CheckedAlbumCount() const;
  // The checked album nodes' album ids in tree order (an album under two headers twice).
  QList<int> CheckedAlbumIds() const;
  // The same, each album once.
  QList<int> CheckedAlbumIdsOnce() const;
  bool ConfirmMultiAlbumOperation();
  void EnableCheckBoxes();
  void SelectAll();
  void SelectNone();
  void InvertSelection();
  void SelectWithPictures(bool With);
  // The text commands: album name or album artist, at its start or anywhere, in any case.
  void SelectMatching(bool Artist, bool StartingWith);
  // "Browse Selected Albums"; implicit when run by a check or a selection command.
  void BrowseMultipleAlbumsActionExecute(bool Implicit);
  void ExpandCollapseActionExecute();
  // The navigation commands on the focused album, by action name.
  void NavigateActionExecute(const QString &Action);
  // A drop onto the album of that node; false when it took nothing.
  bool CanDropOn(const TAlbumNode *Node, const QObject *Source) const;
  bool DropOnAlbum(const QMimeData *Data, const QObject *Source, TAlbumNode *Node);
  // The popup menu waiting for the track list (event 133), with its screen point.
  bool PopupPending() const { return FPopupPending; }

  void DeleteSelected() override { FAlbumEdits.DeleteAlbumActionExecute(); }
  TAlbumPictureCommands &PictureCommands() { return FPictureCommands; }
  TAlbumEdits &AlbumEdits() { return FAlbumEdits; }
  TAlbumListLoader &ListLoader() { return FListLoader; }
  TAlbumOperations &Operations() { return FOperations; }
  TServices &ServicesForTests() { return FServices; }

  TAlbumFilterFrame *AlbumFilterFrame() const { return FFilter; }
  TAlbumTileTree *Tree() const { return FTree; }
  TAlbumTreeModel *Model() const { return FModel; }
  TAlbumViewDataModule &AlbumView() const { return *FServices.AlbumView; }
  const TAlbumBrowserTemplateRecord &Template() const { return FTemplate; }
  const TAlbumTilePictures &Pictures() const { return FPictures; }
  int TileSize() const { return FTileSize; }
  bool ShowMissing() const;
  QAction *FindAction(const QString &Name) const;
  QMenu *PopupMenu() const { return FPopupMenu; }
  QMenu *TemplatesMenu() const { return FTemplatesMenu; }
  QToolBar *Toolbar() const { return FToolbar; }
  int LastAlbumId() const { return FLastAlbumId; }
  // The empty-view message texts.
  QStringList EmptyMessage() const;

private:
  bool ready() const { return !FServices.ApplicationReady || FServices.ApplicationReady(); }
  int rememberedIndex() const;
  TSqlCondition filterCondition() const;
  void buildActions();
  void fireFocused(TDBAlbumItem *Item);
  void focusNode(TAlbumNode *Node);
  void buildCommands();
  bool partyModeAllows() const { return FOperations.PartyModeAllows(); }
  void setAlbumChecks(const std::function<Qt::CheckState(const TAlbumNode &, const TDBAlbumItem &)> &State);
  void afterSelectionCommand();
  TAlbumRef refOf(const TDBAlbumItem &Item) const;
  QList<TDBAlbumItem *> itemsOf(const QList<int> &AlbumIds) const;
  bool viewportEvent(QObject *Watched, QEvent *Event);
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void startAlbumDrag();

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TAlbumBrowserViewFrame::TServices"), FServices};
  TAlbumFilterFrame *FFilter;
  TAlbumTileTree *FTree;
  TAlbumTreeModel *FModel;
  QToolBar *FToolbar;
  QMenu *FPopupMenu;
  QMenu *FTemplatesMenu;
  QMenu *FToolbarTemplatesMenu;
  QList<QAction *> FSizeActions;
  TAlbumBrowserTemplateRecord FTemplate = TAlbumBrowserTemplate::Defaults();
  TAlbumTilePictures FPictures;
  int FTileSize = 96;
  int FLastAlbumId = -1;
  bool FForceAnnounce = false;
  bool FKeyScrolling = false;
  bool FIncrementalSearch = false;
  bool FRemembered = false;
  int FRememberedId = -1, FRememberedPrevious = -1, FRememberedNext = -1;
  bool FReloadOnRefresh = false;
  bool FSuppressRefresh = false;
  // Albums' values changed while the view was hidden: they are read again when it is shown.
  bool FAlbumValuesStale = false;
  bool FStoredAlbumRestored = false;
  QString FGroupSortColumn;
  TAlbumOperations FOperations{FServices};
  TAlbumPictureCommands FPictureCommands{*this};
  TAlbumEdits FAlbumEdits{*this};
  TAlbumListLoader FListLoader{*this};
  bool FExpandState = false;
  bool FCheckChanged = false;
  bool FPopupPending = false;
  QPoint FPopupPoint;
  bool FSuppressPopup = false;
  bool FTileDragging = false;
  friend class TAlbumTileTree;
  friend class TAlbumPictureCommands;
  friend class TAlbumEdits;
  friend class TAlbumListLoader;
};
