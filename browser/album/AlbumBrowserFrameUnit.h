#pragma once

#include "browser/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/album/AlbumBrowserTemplateUnit.h"
#include "browser/album/AlbumTreeModelUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoConnection.h"

#include <QElapsedTimer>
#include <QTreeView>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class TAlbumFilterFrame;
class TAlbumViewDataModule;
class TDBAlbumItem;
class TLumoraDataModule;
class TAlbumBrowserViewFrame;

// The tile tree: incremental search over the active field and the deferred announcement of the
// focused album while an arrow key is held.
class TAlbumTileTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TAlbumTileTree(TAlbumBrowserViewFrame &Frame);
  void keyboardSearch(const QString &Search) override;
  static constexpr int kIncrementalSearchTimeout = 550;

protected:
  void keyPressEvent(QKeyEvent *Event) override;
  void keyReleaseEvent(QKeyEvent *Event) override;
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  TAlbumBrowserViewFrame &FFrame;
  QString FSearch;
  QElapsedTimer FSearchClock;
  QTimer *FSearchEnd;
  QImage FEmptyMessage;
};

// The album browser: every album of the collection as a picture tile, flat or grouped by the
// active template, narrowed by the album filter; focusing a tile shows its tracks in the track list.
class TAlbumBrowserViewFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    TAlbumViewDataModule *AlbumView = nullptr;
    // Whether the main window has finished starting; unset: ready.
    std::function<bool()> ApplicationReady;
    // Runs the query editor for the filter's advanced mode.
    std::function<bool(QString &Condition, QString &QueryText, bool LoadFile, const QString &FileName)> EditQuery;
    // "Customize...": the sort dialog; unset: the program's own.
    std::function<bool()> RunSortDialog;
    // "Find Album": the find dialog; unset: the program's own.
    std::function<bool(bool HasSelection, QString &Text, bool &FromStart, bool &Forward)> AskFind;
    // Whether party mode allows the guarded commands; unset: allowed.
    std::function<bool()> PartyModeAccess;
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

  // ---- list building
  void LoadAlbumList();
  void BuildFlatTree();
  void BuildGroupedTree();
  // The natural order of the album list over the template's sort columns.
  static void SortAlbumList(std::vector<std::unique_ptr<TDBAlbumItem>> &Albums, const TAlbumBrowserTemplateRecord &Template);
  static int CompareAlbumItems(const TDBAlbumItem &A, const TDBAlbumItem &B, const TAlbumBrowserTemplateRecord &Template);
  static bool IsNumericSortColumn(const QString &Column);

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
  void buildGroupedTree(const std::vector<std::pair<QVariant, int>> &Groups);
  void focusNode(TAlbumNode *Node);

  TServices FServices;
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
  bool FStoredAlbumRestored = false;
  QString FGroupSortColumn;
};
