/*
 * Implements the queue list, which reorders its own rows live while they are dragged and passes
 * foreign drops to a services object and a drop listener. BeginReorder records where the block was
 * grabbed, DragOver moves it along through MoveSelectionTo, and Drop finds the rows already in
 * place; EndReorder then emits a single MoveItems if rows have moved. The row helpers at the top
 * also serve the simpler drag tree, and the header class paints its cells from the theme's
 * colours. The template saver and the toolbar query exist once for the program, and a tree's own
 * one takes precedence.
 */
#include "ui/trees/VXADragVirtualStringTree.h"

#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "ui/dragdrop/DropListenerInterfaceUnit.h"
#include "ui/dragdrop/EnumFormatUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionHeader>

#include <algorithm>

QList<int> SelectedRows(const QItemSelectionModel *Selection)
{
  QList<int> rows;
  if (!Selection)
    return rows;
  // The selection model promises no order, and a child row's number counts within its parent, so
  // children are left out and the rest is sorted.
  for (const QModelIndex &index : Selection->selectedRows())
    if (!index.parent().isValid())
      rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

namespace {

// Moves one top-level row so that it ends up at Destination (an index of the list after the move).
void moveRow(QAbstractItemModel *Model, int From, int Destination)
{
  if (From == Destination)
    return;
  // takeRow closes the gap first, so Destination already counts in the shortened list: moving row
  // 0 to 2 in A, B, C leaves B, C and puts A behind them.
  if (auto *standard = qobject_cast<QStandardItemModel *>(Model)) {
    const QList<QStandardItem *> items = standard->takeRow(From);
    standard->insertRow(Destination, items);
    return;
  }
  // QAbstractItemModel::moveRow wants the row to insert before, counted with the moved row still
  // in place, hence one more when moving down: from 0 to 2 passes 3.
  Model->moveRow(QModelIndex(), From, QModelIndex(), Destination > From ? Destination + 1 : Destination);
}

} // namespace

bool MoveSelectedRowsTo(QAbstractItemModel *Model, QItemSelectionModel *Selection, int Target, bool SkipMissing)
{
  const QList<int> rows = SelectedRows(Selection);
  if (!Model || rows.isEmpty())
    return false;
  // The shift is the same for the whole selection, so gaps within it are kept: rows 2 and 5 with
  // Target 3 aim at 3 and 6.
  const int d = Target - rows.first();
  const int count = Model->rowCount();
  bool moved = false;
  // QStandardItemModel's take/insert loses the selection; restore it afterwards.
  QList<int> result;
  // Moving up starts with the topmost row, so that a moved row does not shift one still waiting:
  // rows 2 and 3 by -1 go as 2 to 1, then 3 to 2.
  if (d < 0) {
    for (int row : rows) {
      const int to = std::max(0, row + d);
      moveRow(Model, row, to);
      result << to;
      moved = moved || to != row;
    }
  } else if (d > 0) {
    // Moving down starts with the lowest row for the same reason: rows 1 and 2 by 1 go as 2 to 3,
    // then 1 to 2.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
      int to = *it + d;
      if (to > count - 1) {
        if (SkipMissing) {
          result << *it;
          continue;
        }
        to = count - 1;
      }
      moveRow(Model, *it, to);
      result << to;
      moved = moved || to != *it;
    }
  }
  if (moved && qobject_cast<QStandardItemModel *>(Model)) {
    Selection->clearSelection();
    for (int row : result)
      Selection->select(Model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  return moved;
}

int ParsePlayLink(const QString &Link, bool &IsAlbum)
{
  // Lower-casing makes the match ignore case. IsAlbum is left as it was when neither call name is
  // found.
  const QString text = Link.toLower();
  if (text.contains(QLatin1String("window.external.playitem")))
    IsAlbum = false;
  else if (text.contains(QLatin1String("window.external.playalbum")))
    IsAlbum = true;
  else
    return -1;
  // The number between "('" and the closing quote or parenthesis, whatever follows them.
  const qsizetype open = text.indexOf(QLatin1String("('"));
  if (open < 0)
    return -1;
  // For "('77')" the scan starts at the first 7 and stops at the closing quote, which leaves 77.
  qsizetype end = open + 2;
  while (end < text.size() && text.at(end) != QLatin1Char('\'') && text.at(end) != QLatin1Char(')'))
    ++end;
  bool ok = false;
  // Text that is no integer, or one too large for an int, clears ok and yields -1.
  const int id = text.mid(open + 2, end - open - 2).trimmed().toInt(&ok);
  return ok ? id : -1;
}

namespace {

TVXADragVirtualStringTree::TColumnTemplateSaver &columnTemplateSaver()
{
  // A function-local static is built at first use, so a saver can be installed however early the
  // call comes.
  static TVXADragVirtualStringTree::TColumnTemplateSaver saver;
  return saver;
}

std::function<bool()> &toolbarCustomizing()
{
  static std::function<bool()> query;
  return query;
}

// One side set of a cell edge: each ring in its top-left and bottom-right colours.
struct TEdgeRing
{
  TColor TopLeft, BottomRight;
};

// Paints the rings from the outside in, shrinking Rect by a pixel after each. Without AllSides the
// right side is neither drawn nor shrunk, so the rings run up to the next cell.
void drawEdge(QPainter &Painter, QRect Rect, std::initializer_list<TEdgeRing> Rings, bool AllSides, bool Middle)
{
  for (const TEdgeRing &ring : Rings) {
    const QColor light = ToQColor(ring.TopLeft), dark = ToQColor(ring.BottomRight);
    Painter.setPen(light);
    Painter.drawLine(Rect.topLeft(), Rect.bottomLeft());
    Painter.drawLine(Rect.topLeft(), Rect.topRight());
    Painter.setPen(dark);
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
    if (AllSides)
      Painter.drawLine(Rect.topRight(), Rect.bottomRight());
    Rect.adjust(1, 1, AllSides ? -1 : 0, -1);
  }
  if (Middle)
    Painter.fillRect(Rect, ToQColor(clBtnFace));
}

} // namespace

void TVXADragVirtualStringTree::SetColumnTemplateSaver(TColumnTemplateSaver Saver)
{
  columnTemplateSaver() = std::move(Saver);
}

void TVXADragVirtualStringTree::SetProgramToolbarCustomizing(std::function<bool()> Query)
{
  toolbarCustomizing() = std::move(Query);
}

bool TVXADragVirtualStringTree::toolbarBeingCustomized() const
{
  // The tree's own query replaces the shared one rather than adding to it; with neither set the
  // answer is no.
  const std::function<bool()> &query = FToolbarCustomizing ? FToolbarCustomizing : toolbarCustomizing();
  return query && query();
}

TVXAQueueHeaderView::TVXAQueueHeaderView(QWidget *Parent) : QHeaderView(Qt::Horizontal, Parent)
{
  setSectionsClickable(true);
  setHighlightSections(false);
  connect(this, &QHeaderView::sectionPressed, this, [this](int Section) {
    FPressedSection = Section;
    viewport()->update();
  });
}

void TVXAQueueHeaderView::SetHeaderStyle(THeaderStyle Value)
{
  FHeaderStyle = Value;
  viewport()->update();
}

void TVXAQueueHeaderView::mouseReleaseEvent(QMouseEvent *Event)
{
  // The section stays marked while the base class finishes the click, and only then loses its
  // pressed look.
  QHeaderView::mouseReleaseEvent(Event);
  FPressedSection = -1;
  viewport()->update();
}

void TVXAQueueHeaderView::paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const
{
  if (!Rect.isValid())
    return;
  const TLumoraStyleManager &styles = GetLumoraStyleManager();
  // The gradient runs vertically, with the three theme colours at the top, the middle and the
  // bottom of the cell.
  QLinearGradient toolbar(Rect.topLeft(), Rect.bottomLeft());
  toolbar.setColorAt(0, ToQColor(styles.ThemeRow[0]));
  toolbar.setColorAt(0.5, ToQColor(styles.ThemeRow[1]));
  toolbar.setColorAt(1, ToQColor(styles.ThemeRow[2]));
  Painter->fillRect(Rect, toolbar);
  const QRect cell = Rect;
  const bool pressed = LogicalIndex == FPressedSection;
  switch (FHeaderStyle) {
  case hsThickButtons:
    if (pressed)
      drawEdge(*Painter, cell, {{clBtnShadow, clBtnShadow}}, true, false); // flat
    else
      drawEdge(*Painter, cell, {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}}, false, false);
    break;
  case hsFlatButtons:
    // Swapping the two edge colours makes the cell look pressed in.
    if (pressed)
      drawEdge(*Painter, cell, {{clBtnShadow, clBtnHighlight}}, true, false);
    else
      drawEdge(*Painter, cell, {{clBtnHighlight, clBtnShadow}}, false, false);
    break;
  // The remaining styles draw all four sides and fill the inside with the button face, so the
  // gradient does not show through.
  default:
    if (pressed)
      drawEdge(*Painter, cell, {{clBtnShadow, clBtnHighlight}}, true, true);
    else
      drawEdge(*Painter, cell, {{clBtnHighlight, clBtnShadow}}, true, true);
    break;
  }
  // Only the background is this header's own; the label is drawn as usual.
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = Rect;
  option.section = LogicalIndex;
  option.text = model() ? model()->headerData(LogicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
  option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  style()->drawControl(QStyle::CE_HeaderLabel, &option, Painter, this);
}

TVXADragVirtualStringTree::TVXADragVirtualStringTree(QWidget *Parent) : QTreeView(Parent)
{
  // The header must be in place before ApplyHeaderStyle, which looks for this class and does
  // nothing for another header.
  setHeader(new TVXAQueueHeaderView(this));
  ApplyHeaderStyle();
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  header()->setHighlightSections(false);
}

TVXADragVirtualStringTree::~TVXADragVirtualStringTree()
{
  // The layout is saved in the destructor body, while the header still exists, as child widgets go
  // later in the base destructor. Without a file name or a saver nothing is written.
  if (FColumnFile.isEmpty())
    return;
  const TColumnTemplateSaver &saver = FColumnSaver ? FColumnSaver : columnTemplateSaver();
  if (saver)
    saver(this, FColumnFile, kColumnTemplateKind, kColumnTemplateDescription);
}

void TVXADragVirtualStringTree::ApplyHeaderStyle()
{
  if (auto *queueHeader = qobject_cast<TVXAQueueHeaderView *>(header()))
    queueHeader->SetHeaderStyle(hsFlatButtons);
}

int TVXADragVirtualStringTree::rowCount() const { return model() ? model()->rowCount() : 0; }

int TVXADragVirtualStringTree::LastSelectedIndex() const
{
  const QList<int> rows = SelectedRows(selectionModel());
  return rows.isEmpty() ? -1 : rows.last();
}

void TVXADragVirtualStringTree::MoveSelectionTo(int Index)
{
  // Rows move only while a reorder is on. FRowsMoved collects the result over several calls, so
  // that one signal can report them together.
  if (!FReordering)
    return;
  if (MoveSelectedRowsTo(model(), selectionModel(), Index, true))
    FRowsMoved = true;
}

void TVXADragVirtualStringTree::MoveSelectedDown()
{
  const QList<int> rows = SelectedRows(selectionModel());
  if (rows.isEmpty())
    return;
  // The flag is raised just to let MoveSelectionTo through. std::exchange reads and clears
  // FRowsMoved in one step, so the same move is not reported twice.
  FReordering = true;
  MoveSelectionTo(rows.first() + 1);
  FReordering = false;
  if (std::exchange(FRowsMoved, false))
    emit MoveItems();
}

void TVXADragVirtualStringTree::MoveSelectedUp()
{
  const QList<int> rows = SelectedRows(selectionModel());
  if (rows.isEmpty())
    return;
  FReordering = true;
  MoveSelectionTo(rows.first() - 1);
  FReordering = false;
  if (std::exchange(FRowsMoved, false))
    emit MoveItems();
}

void TVXADragVirtualStringTree::MoveSelectedAfter(int Row)
{
  const QList<int> rows = SelectedRows(selectionModel());
  if (Row < 0 || rows.isEmpty() || !model())
    return;
  const int first = rows.first();
  // Only the first selected row moves. Taken from above Row it shifts Row up by one: row 1 put
  // after row 4 ends at 4, while row 5 put after row 2 ends at 3.
  moveRow(model(), first, first > Row ? Row + 1 : Row);
  emit MoveItems();
}

void TVXADragVirtualStringTree::InvertSelection()
{
  // Without a model rowCount is 0, so the selection model, which is then null, is not touched.
  for (int row = 0; row < rowCount(); ++row)
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TVXADragVirtualStringTree::UnselectAll() { selectionModel()->clearSelection(); }

bool TVXADragVirtualStringTree::BeginReorder()
{
  const QList<int> rows = SelectedRows(selectionModel());
  // The tool-bar customiser takes drags of its buttons meanwhile, never rows.
  if (rows.isEmpty() || !FAllowDragDrop || toolbarBeingCustomized())
    return false;
  // Measured once, before the live moves change the row numbers; DragOver relies on these values
  // for the whole drag.
  FStartFirst = rows.first();
  FDistanceFirst = FMouseDownIndex - rows.first();
  FDistanceLast = FMouseDownIndex - rows.last();
  FReordering = true;
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetInternalDragActive(true);
  return true;
}

// Runs after a mouse release as well as after the drag loop; a second call finds both flags
// cleared and does nothing.
void TVXADragVirtualStringTree::EndReorder()
{
  // The drag that BeginReorder announced is over.
  if (FReordering)
    if (TLumoraSession *session = TLumoraSession::GetSession())
      session->SetInternalDragActive(false);
  FReordering = false;
  if (std::exchange(FRowsMoved, false))
    emit MoveItems();
}

bool TVXADragVirtualStringTree::DragOver(QObject *Source, const QPoint &Pos, int Row, TDropMode Mode,
                                         Qt::DropAction &Effect)
{
  if (toolbarBeingCustomized() || !FAllowDragDrop)
    return false;
  // A library drag is decided by the services alone, whatever widget it comes from and wherever it
  // hovers.
  if (FServices->ActiveDragKind() == TQueueDropServices::dkMusicLibrary)
    return !FServices->IsMusicLibraryDragBlocked();
  if (Source != this) {
    // When another source turns up during this tree's own reorder, the block is put back to the
    // row where it started.
    if (FReordering && Source) {
      const QList<int> rows = SelectedRows(selectionModel());
      if (!rows.isEmpty())
        MoveSelectionTo(FStartFirst);
    }
    return true;
  }
  if (Pos == QPoint(0, 0) || Mode == dmNowhere || Row < 0)
    return false;
  if (FDropListener)
    FDropListener->DragOverIndex(Row);
  const QList<int> rows = SelectedRows(selectionModel());
  if (rows.isEmpty())
    return false;
  // The block may have moved since the press, so the grabbed row is worked out anew. Take 8 rows,
  // rows 2 to 4 selected and distances 1 and -1: over Row 6 the block fits, as 6 + 1 is the last
  // index 7, and moves to 5 to 7. Over Row 7 it would reach 8 and is refused.
  const int grabbed = rows.first() + FDistanceFirst;
  const bool allowed = (Row < grabbed && Row - FDistanceFirst >= 0) || Row == grabbed ||
                       (Row > grabbed && Row - FDistanceLast <= rowCount() - 1);
  if (allowed) {
    Effect = Qt::CopyAction;
    MoveSelectionTo(Row - FDistanceFirst);
  } else {
    Effect = Qt::IgnoreAction;
  }
  return true;
}

// Needs a drop listener, which both call sites in Drop check for. Three files dropped on row 4 are
// inserted at 4, 5 and 6, which keeps their order; without a row they are handed over with no
// position.
void TVXADragVirtualStringTree::addFiles(const QStringList &Files, int Row, TDropMode Mode)
{
  FDroppedCount = int(Files.size());
  if (Mode == dmNowhere || Row < 0) {
    FDropListener->BeginDrop(0, -1);
    for (const QString &file : Files)
      FDropListener->AddFile(file);
  } else {
    FDropListener->BeginDrop(1, Row);
    for (int i = 0; i < Files.size(); ++i)
      FDropListener->InsertFile(Files.at(i), Row + i);
  }
  FDropListener->EndDrop(int(Files.size()));
}

bool TVXADragVirtualStringTree::Drop(QObject *Source, const QMimeData *Data, int Row, TDropMode Mode)
{
  if (!FAllowDragDrop)
    return false;
  LogMessage(QStringLiteral("---- Drag and Drop ----"), llInfo);
  const int r = Mode == dmNowhere ? -1 : Row;
  const int atRow = Mode == dmNowhere ? -1 : Row;
  // A drag announced by the program itself wins over Source and Data, which are examined only when
  // the kind is dkNone.
  switch (FServices->ActiveDragKind()) {
  case TQueueDropServices::dkTrackList: {
    LogMessage(QStringLiteral("(Glo.GetActiveListView <> nil) and (Glo.GetActiveListView.Dragging)"), llInfo);
    // The position is the row itself for a drop above it and the next one otherwise: row 4 gives 4
    // for dmAbove, but 5 for dmOnNode and dmBelow.
    const int target = Mode == dmNowhere ? -1 : Mode == dmAbove ? Row : Row + 1;
    if (FDropListener)
      FDropListener->BeginDrop(0, -1);
    const int count = FServices->EnqueueContainerItems(target, true);
    if (FDropListener)
      FDropListener->EndDrop(count);
    return true;
  }
  case TQueueDropServices::dkMusicLibrary:
    LogMessage(QStringLiteral("Glo.Session.MusicLibraryDragging"), llInfo);
    FServices->EnqueueMusicLibraryDrag();
    return true;
  case TQueueDropServices::dkAlbum:
    LogMessage(QStringLiteral("Glo.Session.DraggingAlbum"), llInfo);
    FServices->EnqueueDraggedAlbum(atRow);
    return true;
  case TQueueDropServices::dkWebradio:
    LogMessage(QStringLiteral("Glo.Session.PlaylistBrowserWebradioDragging"), llInfo);
    FServices->EnqueueDraggedWebradio();
    return true;
  case TQueueDropServices::dkPlaylist:
    LogMessage(QStringLiteral("Glo.Session.PlaylistDragging"), llInfo);
    FServices->LoadDraggedPlaylist();
    return true;
  case TQueueDropServices::dkSmartPlaylist:
    LogMessage(QStringLiteral("Glo.Session.SmartPlaylistDragging"), llInfo);
    FServices->EnqueueDraggedSmartPlaylist();
    return true;
  case TQueueDropServices::dkAlbumBrowser: {
    LogMessage(QStringLiteral("Glo.Session.AlbumBrowserDragging"), llInfo);
    const int count = FServices->EnqueueContainerItems(atRow, false);
    if (FDropListener)
      FDropListener->EndDrop(count);
    return true;
  }
  case TQueueDropServices::dkNone: break;
  }
  // DragOver has already moved the rows, so all that is left is to say whether the drop hit a row.
  if (Source == this) {
    LogMessage(QStringLiteral("TBaseVirtualTree(Sender).Name = self.Name"), llInfo);
    return r >= 0;
  }
  // Qt gives no source object for a drag that comes from another application.
  if (!Source && Data && FDropListener) {
    LogMessage(QStringLiteral("IDataObject supported"), llInfo);
    TEnumFormats formats(Data);
    const bool hasUrl = formats.HasURL();
    LogMessage(hasUrl ? QStringLiteral("Enum: HasURL - ") + formats.GetURL() : QStringLiteral("Enum: HasURL = false"),
               llInfo);
    const bool hasFiles = formats.HasFiles();
    LogMessage(hasFiles ? QStringLiteral("Enum: HasFormat(CF_HDROP)")
                        : QStringLiteral("Enum: HasFormat(CF_HDROP) = false"),
               llInfo);
    // Files win when both formats are present. A bare URL is used only as a play link, and counts
    // as handled even if it carries no id.
    if (hasUrl && !hasFiles) {
      const QString url = formats.GetURL();
      LogMessage(QStringLiteral("URL: ") + url, llInfo);
      bool isAlbum = false;
      const int id = ParsePlayLink(url, isAlbum);
      LogMessage(QStringLiteral("DetailID: %1").arg(id), llInfo);
      LogMessage(QStringLiteral("IsAlbum: %1").arg(isAlbum ? 1 : 0), llInfo);
      if (id >= 0) {
        if (isAlbum)
          FServices->EnqueueAlbum(id, r);
        else
          FServices->InsertTrackAfter(id, r);
      }
      return true;
    }
    if (hasFiles) {
      QStringList files;
      GetDataObjectFileNames(Data, QStringLiteral("/"), files);
      // A single GIF is accepted without queueing anything; a GIF among several files is passed on
      // with the rest.
      if (files.size() == 1 &&
          QFileInfo(files.first()).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0)
        return true;
      addFiles(files, r, Mode);
      return true;
    }
    return false;
  }
  if (qobject_cast<QTreeView *>(Source)) {
    LogMessage(QStringLiteral("(source is TVirtualStringTree) and (source<>self)"), llInfo);
    // Set before the signal, so that a directly connected slot can read DropIndex.
    FDropIndex = r;
    emit TreeDrop(Source);
    return true;
  }
  if (Source && Data && FDropListener) {
    LogMessage(QStringLiteral("(Source<>self) and Assigned(FDropListener)"), llInfo);
    QStringList files;
    GetDataObjectFileNames(Data, QStringLiteral("/"), files);
    if (!files.isEmpty())
      addFiles(files, r, Mode);
    return true;
  }
  return false;
}

// The top and bottom quarter of a row, at least 2 pixels each, count as above and below. In a row
// 20 pixels high that is 5 pixels at either end, with the 10 between them on the row. Child rows
// and empty space give dmNowhere and -1.
TDropMode TVXADragVirtualStringTree::dropModeAt(const QPoint &Pos, int &Row) const
{
  const QModelIndex index = indexAt(Pos);
  Row = index.isValid() && !index.parent().isValid() ? index.row() : -1;
  if (Row < 0)
    return dmNowhere;
  const QRect rect = visualRect(index);
  const int margin = std::max(2, rect.height() / 4);
  if (Pos.y() - rect.top() < margin)
    return dmAbove;
  if (rect.bottom() - Pos.y() < margin)
    return dmBelow;
  return dmOnNode;
}

void TVXADragVirtualStringTree::mousePressEvent(QMouseEvent *Event)
{
  const QModelIndex index = indexAt(Event->position().toPoint());
  BeginPress(index.isValid() ? index.row() : -1);
  QTreeView::mousePressEvent(Event);
}

void TVXADragVirtualStringTree::mouseReleaseEvent(QMouseEvent *Event)
{
  QTreeView::mouseReleaseEvent(Event);
  EndReorder();
}

void TVXADragVirtualStringTree::startDrag(Qt::DropActions SupportedActions)
{
  Q_UNUSED(SupportedActions);
  if (!BeginReorder())
    return;
  auto *data = new QMimeData;
  QStringList lines;
  for (int row : SelectedRows(selectionModel()))
    lines << model()->index(row, 0).data().toString();
  data->setText(lines.join(QLatin1Char('\n')));
  auto *drag = new QDrag(this);
  drag->setMimeData(data);
  // exec returns only when the drag has ended, and dragMoveEvent moves the rows meanwhile.
  // EndReorder must follow, to report the moves and clear the session flag.
  drag->exec(Qt::CopyAction);
  EndReorder();
}

void TVXADragVirtualStringTree::dragEnterEvent(QDragEnterEvent *Event)
{
  // Only the general permission is checked on entry; dragMoveEvent then decides for each position.
  if (FAllowDragDrop)
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TVXADragVirtualStringTree::dragMoveEvent(QDragMoveEvent *Event)
{
  int row = -1;
  const QPoint pos = Event->position().toPoint();
  const TDropMode mode = dropModeAt(pos, row);
  Qt::DropAction effect = Event->proposedAction();
  // DragOver can return true and still refuse the row by setting the effect to IgnoreAction, so
  // both are tested.
  if (DragOver(Event->source(), pos, row, mode, effect) && effect != Qt::IgnoreAction) {
    Event->setDropAction(effect);
    Event->accept();
  } else {
    Event->ignore();
  }
}

void TVXADragVirtualStringTree::dropEvent(QDropEvent *Event)
{
  int row = -1;
  const TDropMode mode = dropModeAt(Event->position().toPoint(), row);
  if (Drop(Event->source(), Event->mimeData(), row, mode)) {
    // A copy is reported, so that a source which deletes its data after a move keeps it.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
  } else {
    Event->ignore();
  }
}
