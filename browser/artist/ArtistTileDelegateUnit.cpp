/*
 * Connects the artist tree to the painting helper: for each row it looks up the model's node and
 * picks the tile, group or album drawing. Sizes, check boxes, clicks and hint cards are handled
 * here as well, with the frame supplying model, tree, tile size and artist data. CheckBoxRect
 * gives paint the box position that the base class uses for clicks. Icons are loaded once per tile
 * size and kept in FPictures.
 */
#include "browser/artist/ArtistTileDelegateUnit.h"

#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTreeView>

namespace ArtistTileDelegateUnit_cpp {

// Without a session, artists are shown by name.
bool artistsBySortOrder()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return session && session->UseSortOrder();
}

} // namespace ArtistTileDelegateUnit_cpp

using namespace ArtistTileDelegateUnit_cpp;

// The frame is both the Qt parent and the referenced object, so it owns the delegate and outlives
// its use of the reference.
TArtistTileDelegate::TArtistTileDelegate(TArtistBrowserFrame &Frame) : QStyledItemDelegate(&Frame), FFrame(Frame) {}

const TArtistTilePictures &TArtistTileDelegate::Pictures() const
{
  // Size starts at 0, so the first use loads. A later change of tile size replaces the set in
  // place, and references returned earlier then show the new pictures.
  if (FPictures.Size != FFrame.TileSize())
    FPictures = TArtistTilePictures::Load(FFrame.TileSize());
  return FPictures;
}

QSize TArtistTileDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
  const TArtistNode *node = FFrame.Model()->Node(Index);
  // The picture starts 4 pixels below the top of the tile, so the extra 8 leave 4 above and 4
  // below it.
  if (node && node->Kind == TArtistNode::nkArtist)
    return {Option.rect.width(), FFrame.TileSize() + 8};
  return {Option.rect.width(), 18};
}

// A null rectangle means that the row has no box; paint tests for this and then gives the tile the
// full width.
QRect TArtistTileDelegate::CheckBoxRect(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
  const TArtistNode *node = FFrame.Model()->Node(Index);
  if (!node || node->Kind != TArtistNode::nkArtist || !FFrame.Model()->Checkable())
    return {};
  // The place the item view's own check handling uses, so that a click there toggles the box.
  QStyleOptionViewItem check = Option;
  initStyleOption(&check, Index);
  // The flag is set by hand because the style reserves room for a box only when the option claims
  // to have one.
  check.features |= QStyleOptionViewItem::HasCheckIndicator;
  return QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, FFrame.Tree());
}

void TArtistTileDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
  const TArtistNode *node = FFrame.Model()->Node(Index);
  if (!node)
    return;
  // What the helpers call focused is the selected state of the row; keyboard focus is passed
  // separately.
  const bool focused = Option.state & QStyle::State_Selected;
  const bool treeFocused = FFrame.Tree()->hasFocus();
  QRect content = Option.rect;
  if (node->Kind != TArtistNode::nkArtist) {
    // Group rows keep the tiles' ground; album rows the tree's own, but for the focus.
    if (focused || node->Kind == TArtistNode::nkGroup)
      TAlbumBrowserHelper::PaintTileBackground(*Painter, content, focused, treeFocused, !focused);
    if (node->Kind == TArtistNode::nkGroup)
      TArtistBrowserHelper::DrawGroupRow(*Painter, content.adjusted(2, 0, -2, 0), node->Caption, node->Value,
                                         node->Count, Pictures(), focused);
    else
      TArtistBrowserHelper::DrawAlbumRow(*Painter, content.adjusted(2, 0, -2, 0), node->Caption, Pictures(), focused);
    return;
  }
  // The node holds an index into the view's artists, not the artist itself. If none is found, the
  // row stays unpainted.
  const TArtistDBItem *artist = FFrame.ArtistView().Artist(node->Index);
  if (!artist)
    return;
  if (const QRect box = CheckBoxRect(Option, Index); !box.isNull()) {
    // The strip under the box is painted as unfocused, so the selection begins beside it. With
    // box.right() at 20 the strip ends at 23 and the tile starts at 24, without gap or overlap.
    TAlbumBrowserHelper::PaintTileBackground(
        *Painter, QRect(content.topLeft(), QPoint(box.right() + 3, content.bottom())), false, treeFocused, true);
    QStyleOptionViewItem indicator = Option;
    initStyleOption(&indicator, Index);
    indicator.rect = box;
    // The focus flag is removed so that the style draws no focus mark on the box.
    indicator.state = (indicator.state & ~QStyle::State_HasFocus) |
                      (node->Check == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &indicator, Painter, FFrame.Tree());
    content.setLeft(box.right() + 4);
  }
  // A very narrow column can leave no room beside the box, and an image without width cannot be
  // painted.
  if (content.width() <= 0)
    return;
  const QImage tile =
      TArtistBrowserHelper::DrawArtistTile(FFrame.TileSize(), *artist, content.size(), FFrame.ArtistView(), Pictures(),
                                           FDates, artistsBySortOrder(), focused, treeFocused);
  Painter->drawImage(content.topLeft(), tile);
}

bool TArtistTileDelegate::editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                                      const QModelIndex &Index)
{
  const TArtistNode *node = FFrame.Model()->Node(Index);
  // The base class does the toggling through the model. The state is noted beforehand and compared
  // afterwards, so the frame hears of real changes only and not of every mouse or key event.
  const Qt::CheckState before = node ? node->Check : Qt::Unchecked;
  const bool handled = QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
  if (node && node->Check != before)
    FFrame.ArtistCheckClicked();
  return handled;
}

bool TArtistTileDelegate::helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                                    const QModelIndex &Index)
{
  const TArtistNode *node = FFrame.Model()->Node(Index);
  const bool tooltips = L2Global() && L2Global()->Settings().GetArtistBrowserShowTooltips();
  const TArtistDBItem *artist =
      node && node->Kind == TArtistNode::nkArtist ? FFrame.ArtistView().Artist(node->Index) : nullptr;
  // A card needs a tooltip event over an artist row, the setting switched on and a view that is
  // not busy. In other cases an open card is hidden and the base class decides.
  if (Event->type() != QEvent::ToolTip || !artist || !tooltips || FFrame.ArtistView().Busy()) {
    TAlbumBrowserHelper::HideHintCard();
    return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
  }
  // The stored picture is read for the card alone, at its own size.
  const QImage picture = artist->HasPicture ? FFrame.ArtistView().LoadArtistPictureImage(artist->ArtistID) : QImage();
  // Here focus means the tree's current index, whereas paint goes by the selected state.
  const bool focused = FFrame.Tree()->currentIndex() == Index;
  TAlbumBrowserHelper::ShowHintCard(TArtistBrowserHelper::DrawArtistHint(*artist, picture, Pictures(),
                                                                         artistsBySortOrder(), focused,
                                                                         FFrame.Tree()->hasFocus()),
                                    Event->globalPos());
  // Reports the event as handled, so no ordinary tooltip appears beside the card.
  return true;
}
