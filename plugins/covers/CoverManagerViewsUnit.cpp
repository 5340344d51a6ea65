/*
 * Draws the album grid and routes typing, drags and drops in the cover manager's views. The model,
 * the delegate and the list hold no albums themselves: each reaches through its form reference and
 * uses a row number directly as an index into FAlbums. A change to that list therefore has to run
 * inside the model's Reset, or rows and albums drift apart. A drag starts in startDrag, is
 * screened cell by cell in dragMoveEvent and ends in the form's DropOnAlbum.
 */
#include "plugins/covers/CoverManagerViewsUnit.h"

#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "plugins/covers/CoverManagerFormUnit.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace CoverManagerFormUnit_h {

// The search starts at the top on every key and visits a root, then its children, then the next
// root. Because only the shorter length is compared, a node "B" already stops the search for "bea"
// if it stands before "Beatles". Without a match the current node stays.
void TCoverArtistTree::keyboardSearch(const QString &Search)
{
  if (Search.isEmpty())
    return;
  // The timer is invalid until the first key. It restarts with every key, so the limit is the
  // pause between two keys, not the whole typing time.
  if (!FTyping.isValid() || FTyping.elapsed() > 500)
    FTyped.clear();
  FTyped += Search;
  FTyping.start();
  const auto matches = [this](const QModelIndex &Index) {
    const QString text = Index.data().toString();
    const qsizetype length = std::min(text.size(), FTyped.size());
    // An empty caption would compare equal over zero characters and catch every search.
    return !text.isEmpty() &&
           QStringView(text).left(length).compare(QStringView(FTyped).left(length), Qt::CaseInsensitive) == 0;
  };
  for (int top = 0; model() && top < model()->rowCount(); ++top) {
    const QModelIndex root = model()->index(top, 0);
    if (matches(root)) {
      setCurrentIndex(root);
      return;
    }
    for (int row = 0; row < model()->rowCount(root); ++row)
      if (const QModelIndex child = model()->index(row, 0, root); matches(child)) {
        setCurrentIndex(child);
        return;
      }
  }
}

TCoverAlbumModel::TCoverAlbumModel(TCoverManagerForm &Form) : QAbstractListModel(&Form), FForm(Form) {}

int TCoverAlbumModel::rowCount(const QModelIndex &Parent) const
{
  return Parent.isValid() ? 0 : int(FForm.FAlbums.size());
}

QVariant TCoverAlbumModel::data(const QModelIndex &Index, int Role) const
{
  if (!Index.isValid() || Index.row() >= FForm.FAlbums.size())
    return {};
  if (Role == Qt::DisplayRole || Role == Qt::ToolTipRole)
    return FForm.CellCaption(Index.row());
  return {};
}

TCoverAlbumListView::TCoverAlbumListView(TCoverManagerForm &Form) : QListView(&Form), FForm(Form) {}

void TCoverAlbumListView::startDrag(Qt::DropActions)
{
  QMimeData *data = FForm.StartCoverDrag();
  if (!data)
    return;
  auto *drag = new QDrag(this);
  drag->setMimeData(data);
  // exec returns only when the drag is over, so EndCoverDrag cannot run before the drop is
  // handled.
  drag->exec(Qt::CopyAction);
  FForm.EndCoverDrag();
}

// Qt sends move events only after the enter event is accepted, so the choice of cell is left to
// dragMoveEvent.
void TCoverAlbumListView::dragEnterEvent(QDragEnterEvent *Event) { Event->acceptProposedAction(); }

void TCoverAlbumListView::dragMoveEvent(QDragMoveEvent *Event)
{
  const QModelIndex target = indexAt(Event->position().toPoint());
  // While FDragSource is negative any cell will do; otherwise the cell of the album with that ID
  // refuses.
  const bool refused =
      !target.isValid() || (FForm.FDragSource >= 0 && FForm.FAlbums.value(target.row()).AlbumID == FForm.FDragSource);
  if (refused)
    Event->ignore();
  else
    Event->acceptProposedAction();
}

void TCoverAlbumListView::dropEvent(QDropEvent *Event)
{
  const QModelIndex target = indexAt(Event->position().toPoint());
  if (target.isValid() && FForm.DropOnAlbum(target.row(), Event->mimeData()))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TCoverAlbumDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
  const int row = Index.row();
  if (row < 0 || row >= FForm.FAlbums.size())
    return;
  const TCoverManagerForm::TAlbum &album = FForm.FAlbums.at(row);
  const QRect cell = Option.rect;
  // Centred across the cell: (144 - 128) / 2 leaves 8 pixels on either side.
  const QRect picture(cell.left() + (kCellWidth - kThumbnail) / 2, cell.top() + 4, kThumbnail, kThumbnail);
  Painter->save();
  const TLumoraSession *session = TLumoraSession::GetSession();
  // While the form loads or the session is busy no thumbnail is requested; the highlight is still
  // drawn.
  if (!FForm.FLoading && !(session && session->Busy())) {
    const TCoverManagerDataModule::TItem *thumbnail = FForm.FCovers->GetThumbnail(album.AlbumID);
    if (thumbnail && !thumbnail->Failed)
      Painter->drawImage(picture.topLeft(), thumbnail->Picture);
    else
      Painter->drawImage(picture.topLeft(), FForm.FEmptyAlbum);
    // QRect's right and bottom are the last pixels inside, hence the + 1 before stepping back 16
    // for the corner icon. A type outside the list draws none.
    if (album.ReleaseType >= 0 && album.ReleaseType < FForm.FReleaseTypes.size())
      Painter->drawPixmap(picture.right() + 1 - 16, picture.bottom() + 1 - 16,
                          FForm.FReleaseTypes.at(album.ReleaseType));
  }
  const bool selected = Option.state & QStyle::State_Selected;
  const bool hot = Option.state & QStyle::State_MouseOver;
  if (selected || hot) {
    QColor highlight = Option.palette.color(FForm.AlbumList()->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                            QPalette::Highlight);
    highlight.setAlpha(128);
    Painter->fillRect(picture, highlight);
  }
  if (!FForm.FLoading) {
    // In a cell 170 high the picture ends at 131, so the caption gets 34 pixels from 135 on. The
    // text is elided at 2 * 140 - 8 = 272 pixels, to wrap into about two lines.
    const QRect caption(cell.left() + 2, picture.bottom() + 4, kCellWidth - 4, cell.bottom() - picture.bottom() - 4);
    Painter->setPen(Option.palette.color(QPalette::Text));
    Painter->drawText(
        caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
        Painter->fontMetrics().elidedText(FForm.CellCaption(row), Qt::ElideRight, caption.width() * 2 - 8));
  }
  Painter->restore();
}

} // namespace CoverManagerFormUnit_h
