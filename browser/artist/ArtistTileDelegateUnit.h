#pragma once

#include "browser/artist/ArtistBrowserHelperClassUnit.h"
#include "core/text/DateClass.h"

#include <QStyledItemDelegate>

class TArtistBrowserFrame;

// Paints the artist tree's nodes: a tile per artist (behind its check box when the tree shows
// them), a row per release-type group and album; shows the hint card over a tile.
class TArtistTileDelegate : public QStyledItemDelegate
{
public:
  explicit TArtistTileDelegate(TArtistBrowserFrame &Frame);

  QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
  bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                   const QModelIndex &Index) override;
  bool helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                 const QModelIndex &Index) override;

  // The check box of a row, where a click toggles it; null without check boxes.
  QRect CheckBoxRect(const QStyleOptionViewItem &Option, const QModelIndex &Index) const;
  const TArtistTilePictures &Pictures() const;

private:
  TArtistBrowserFrame &FFrame;
  TDateClass FDates;
  mutable TArtistTilePictures FPictures;
};
