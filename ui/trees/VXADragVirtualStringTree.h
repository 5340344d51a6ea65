#pragma once

#include <QHeaderView>
#include <QTreeView>

#include <functional>

class IDropListener;
class QMimeData;
class QItemSelectionModel;

enum TDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };

// The row moves both drag trees share: the selected rows of a flat model move so that the first
// of them lands on Target. With SkipMissing, a row that would move past the end stays.
// Returns true when a row moved.
bool MoveSelectedRowsTo(QAbstractItemModel *Model, QItemSelectionModel *Selection, int Target, bool SkipMissing);
// Selected top-level rows in ascending order.
QList<int> SelectedRows(const QItemSelectionModel *Selection);

// What the queue hands to the playlists and browsers when their items are dropped on it. The
// defaults do nothing: the owners install the real services.
class TQueueDropServices
{
public:
  enum TDragKind {
    dkNone,
    dkTrackList,
    dkMusicLibrary,
    dkAlbum,
    dkWebradio,
    dkPlaylist,
    dkSmartPlaylist,
    dkAlbumBrowser
  };
  virtual ~TQueueDropServices() = default;
  // What of the program is being dragged now (session flags and the active track list).
  virtual TDragKind ActiveDragKind() const { return dkNone; }
  virtual bool IsMusicLibraryDragBlocked() const { return false; }
  // The active track list's tracks (selected or all) at Index (-1 at the end); their count.
  virtual int EnqueueContainerItems(int Index, bool SelectedOnly)
  {
    Q_UNUSED(Index);
    Q_UNUSED(SelectedOnly);
    return 0;
  }
  virtual void EnqueueMusicLibraryDrag() {}
  virtual void EnqueueDraggedAlbum(int Index) { Q_UNUSED(Index); }
  virtual void EnqueueDraggedWebradio() {}
  virtual void LoadDraggedPlaylist() {}
  // The dragged smart playlist is run by the query builder, which rebuilds its conditions with
  // bound values; no condition text of the file reaches SQL from here.
  virtual void EnqueueDraggedSmartPlaylist() {}
  virtual void InsertTrackAfter(int DetailId, int AfterIndex)
  {
    Q_UNUSED(DetailId);
    Q_UNUSED(AfterIndex);
  }
  virtual void EnqueueAlbum(int AlbumId, int Index)
  {
    Q_UNUSED(AlbumId);
    Q_UNUSED(Index);
  }
};

enum THeaderStyle { hsThickButtons, hsFlatButtons, hsXPStyle, hsPlates };

// The queue tree's header: each cell's background is the toolbar background of the current
// theme with an edge by the header style; the default painting draws the texts over it.
class TVXAQueueHeaderView : public QHeaderView
{
  Q_OBJECT

public:
  explicit TVXAQueueHeaderView(QWidget *Parent = nullptr);
  THeaderStyle HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(THeaderStyle Value);
  // The section shown pressed now, -1 for none.
  int PressedSection() const { return FPressedSection; }

protected:
  void paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent *Event) override;

private:
  THeaderStyle FHeaderStyle = hsFlatButtons;
  int FPressedSection = -1;
};

// A play link of the information pages: the id of "window.external.playitem('1234')" (track)
// or "...playalbum('77')" (album); -1 when the text is no play link or carries no number.
int ParsePlayLink(const QString &Link, bool &IsAlbum);

// The now-playing queue's list: the user reorders its rows by dragging them, and it takes drops
// of the program's own lists, of files and of play links.
class TVXADragVirtualStringTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TVXADragVirtualStringTree(QWidget *Parent = nullptr);
  ~TVXADragVirtualStringTree() override;

  bool AllowDragDrop() const { return FAllowDragDrop; }
  void SetAllowDragDrop(bool Value) { FAllowDragDrop = Value; }
  void SetDropListener(IDropListener *Listener) { FDropListener = Listener; }
  IDropListener *DropListener() const { return FDropListener; }
  void SetServices(TQueueDropServices *Services) { FServices = Services; }
  int DropIndex() const { return FDropIndex; }
  int DroppedCount() const { return FDroppedCount; }
  QString ColumnFile() const { return FColumnFile; }
  void SetColumnFile(const QString &Value) { FColumnFile = Value; }
  // Writes a tree's column layout as a column template file of a kind with its description.
  using TColumnTemplateSaver =
      std::function<void(QTreeView *Tree, const QString &FileName, int TemplateKind, const QString &Description)>;
  static constexpr int kColumnTemplateKind = 3;
  static inline const QString kColumnTemplateDescription = QStringLiteral("Palomir Column File");
  // The template writer of the browsers, for every queue tree; a tree's own saver goes first.
  static void SetColumnTemplateSaver(TColumnTemplateSaver Saver);
  // Saves the column layout into ColumnFile when the tree goes.
  void SetColumnSaver(TColumnTemplateSaver Saver) { FColumnSaver = std::move(Saver); }
  // Header style flat buttons, the header cells painted over the toolbar background.
  void ApplyHeaderStyle();
  // Whether the tool-bar customisation window is open: no row is dragged from or dropped on the
  // tree meanwhile. A tree's own query goes first; the program installs one for every tree.
  void SetToolbarCustomizing(std::function<bool()> Query) { FToolbarCustomizing = std::move(Query); }
  static void SetProgramToolbarCustomizing(std::function<bool()> Query);

  int LastSelectedIndex() const;
  void MoveSelectionTo(int Index);
  void MoveSelectedDown();
  void MoveSelectedUp();
  void MoveSelectedAfter(int Row);
  void InvertSelection();
  void UnselectAll();

  // ---- The drag logic, also reached by the view's own drag events
  // Mouse down on a row (or -1).
  void BeginPress(int Row) { FMouseDownIndex = Row; }
  // Start of a reorder; false when nothing may be dragged.
  bool BeginReorder();
  // Drag over: whether the drop is accepted and, for rows of this tree, the effect.
  bool DragOver(QObject *Source, const QPoint &Pos, int Row, TDropMode Mode, Qt::DropAction &Effect);
  // The drop itself; true when it was handled.
  bool Drop(QObject *Source, const QMimeData *Data, int Row, TDropMode Mode);
  void EndReorder();
  // A drag of this tree's own rows is under way.
  bool Reordering() const { return FReordering; }

signals:
  void MoveItems();
  void TreeDrop(QObject *Source);

protected:
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void startDrag(Qt::DropActions SupportedActions) override;
  void dragEnterEvent(QDragEnterEvent *Event) override;
  void dragMoveEvent(QDragMoveEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;

private:
  int rowCount() const;
  bool toolbarBeingCustomized() const;
  TDropMode dropModeAt(const QPoint &Pos, int &Row) const;
  void addFiles(const QStringList &Files, int Row, TDropMode Mode);

  bool FAllowDragDrop = false;
  IDropListener *FDropListener = nullptr;
  TQueueDropServices FDefaultServices;
  TQueueDropServices *FServices = &FDefaultServices;
  int FDropIndex = -1;
  int FDroppedCount = 0;
  QString FColumnFile;
  TColumnTemplateSaver FColumnSaver;
  std::function<bool()> FToolbarCustomizing;
  int FMouseDownIndex = -1;
  int FStartFirst = -1;
  int FDistanceFirst = 0; // grabbed row - first selected row at the start
  int FDistanceLast = 0;  // grabbed row - last selected row at the start
  bool FReordering = false;
  bool FRowsMoved = false;
};
