// The album browser's tile tree: incremental search over the active field, the deferred
// announcement of the focused album while an arrow key is held, the empty-view message and the
// tile drags.

#include "browser/album/AlbumTileTreeUnit.h"

#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumTreeModelUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

// The timer ends a search that is left alone: when it fires, the typed text is dropped and the
// frame is told that no search is running.
TAlbumTileTree::TAlbumTileTree(TAlbumBrowserViewFrame &Frame) : QTreeView(&Frame), FFrame(Frame)
{
  setObjectName(QStringLiteral("VDT"));
  setHeaderHidden(true);
  setIndentation(10);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  setExpandsOnDoubleClick(true);
  FSearchEnd = new QTimer(this);
  FSearchEnd->setSingleShot(true);
  FSearchEnd->setInterval(kIncrementalSearchTimeout);
  connect(FSearchEnd, &QTimer::timeout, this, [this] {
    FSearch.clear();
    FFrame.SetIncrementalSearch(false);
  });
}

void TAlbumTileTree::keyboardSearch(const QString &Search)
{
  if (Search.isEmpty())
    return;
  // The clock is read besides the timer, because a timeout is delivered only when the event loop
  // gets to it. With the limit of 550 ms, "a" followed by "b" after 300 ms searches for "ab",
  // after 600 ms for "b".
  if (!FSearchClock.isValid() || FSearchClock.elapsed() > kIncrementalSearchTimeout)
    FSearch.clear();
  FSearchClock.restart();
  FSearch += Search;
  FFrame.SetIncrementalSearch(true);
  // Starting a running timer restarts its interval, so the search ends 550 ms after the last key.
  FSearchEnd->start();
  const QString wanted = FSearch;
  // Group headers yield no item and are passed over. The scan begins at the top for each key, so
  // the first match in tree order wins.
  const TAlbumNode *found = FFrame.Model()->FindNode([&](const TAlbumNode &Node) {
    const TDBAlbumItem *item = Node.Kind == TAlbumNode::nkAlbum ? FFrame.AlbumView().Album(Node.AlbumIndex) : nullptr;
    return item && FFrame.GetAlbumCaption(*item).startsWith(wanted, Qt::CaseInsensitive);
  });
  if (found) {
    const QModelIndex index = FFrame.Model()->IndexOf(found);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
}

void TAlbumTileTree::keyPressEvent(QKeyEvent *Event)
{
  const bool arrow = Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down || Event->key() == Qt::Key_PageUp ||
                     Event->key() == Qt::Key_PageDown;
  // Set before the base class moves the current row, so that the frame already knows of the
  // scrolling when the selection changes.
  if (arrow)
    FFrame.SetKeyScrolling(true);
  QTreeView::keyPressEvent(Event);
}

void TAlbumTileTree::keyReleaseEvent(QKeyEvent *Event)
{
  QTreeView::keyReleaseEvent(Event);
  // A held key can send release events too; those marked as auto-repeat must not end the
  // scrolling.
  if (!Event->isAutoRepeat())
    FFrame.SetKeyScrolling(false);
}

void TAlbumTileTree::paintEvent(QPaintEvent *Event)
{
  if (model() && model()->rowCount() > 0) {
    QTreeView::paintEvent(Event);
    return;
  }
  // No albums: the message says why, and what to do.
  const QStringList texts = FFrame.EmptyMessage();
  if (FEmptyMessage.size() != viewport()->size())
    FEmptyMessage = TVXAClassHelperGui::MakeTreeMessageImage(viewport()->size(), font(), texts.value(0), texts.value(1),
                                                             texts.value(2), 20);
  QPainter painter(viewport());
  painter.drawImage(0, 0, FEmptyMessage);
}

void TAlbumTileTree::resizeEvent(QResizeEvent *Event)
{
  // A null image has size 0 x 0, so the next paint of an empty tree builds the message for the new
  // size.
  FEmptyMessage = QImage();
  QTreeView::resizeEvent(Event);
}

void TAlbumTileTree::startDrag(Qt::DropActions) { FFrame.startAlbumDrag(); }
