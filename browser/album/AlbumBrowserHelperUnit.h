#pragma once

// Painting of the album browser: the album tile, the hint card and the empty-view message. Every
// tile is composed in one off-screen picture and copied, so that it never flickers.

#include "browser/album/AlbumBrowserTemplateUnit.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

class QFont;
class QPainter;
class TAlbumViewDataModule;
class TDBAlbumItem;

// Where the parts of a tile go, in tile coordinates (0, 0 is the content rectangle's top-left).
struct TAlbumTileLayout
{
  QPoint Cover;
  QRect CoverPicture; // the thumbnail (or the empty picture) inside the cover square
  bool MissingMark = false;
  QPoint MissingMarkAt;
  bool LentOutMark = false;
  QPoint LentOutMarkAt;
  bool ReleaseTypeIcon = false;
  QPoint ReleaseTypeIconAt;
  QList<QPoint> DiscMarks;
  bool RatingStrip = false;
  QPoint RatingStripAt;
  int RatingStripIndex = 0;
  // Line rectangles; a value's caption and value each get one. Caption rectangles are null on
  // line 1, which has no caption.
  struct TLine
  {
    int Code = 0;
    QRect Caption;
    QRect Value;
    bool Bold = false;
  };
  QList<TLine> Lines;
};

struct TAlbumTilePictures
{
  QList<QPixmap> ReleaseTypes; // 14: 0..12 one per type, 13 the missing-file mark
  QList<QPixmap> SmallRatings; // image 2: the disc mark
  QList<QPixmap> RatingStrips; // 0..10 half-stars, 80 wide
  QPixmap LentOut;
  QImage EmptyAlbum;      // S x S
  QImage EmptyAlbumLarge; // 128 x 128
  // The program's image lists, or drawn marks when the program has none (tests).
  static TAlbumTilePictures Load(int Size);
};

class TAlbumBrowserHelper
{
public:
  TAlbumBrowserHelper() = delete;

  // ThumbnailSize: the size of the picture in the cover square, 0 for the empty picture.
  static TAlbumTileLayout LayoutAlbumTile(int Size, const TDBAlbumItem &Item, const QSize &Content,
                                          const TAlbumBrowserTemplateRecord &Template, bool ShowMissing,
                                          const QSize &ThumbnailSize);
  static int RatingStripX(quint8 Rating, bool RightAligned, const QRect &Rect);
  // The tile of an album: Selected / Focused as the tree shows it.
  static QImage DrawAlbumTile(int Size, TDBAlbumItem &Item, const QSize &Content, TAlbumViewDataModule &Module,
                              const TAlbumTilePictures &Pictures, const TAlbumBrowserTemplateRecord &Template,
                              bool ShowMissing, bool Selected, bool TreeFocused);
  static void PaintTileBackground(QPainter &Painter, const QRect &Rect, bool Selected, bool TreeFocused, bool CellMode);
  static void PaintSelectionOverlay(QPainter &Painter, const QRect &Rect, bool TreeFocused);
  static void DrawClippedText(QPainter &Painter, const QString &Text, const QRect &Rect);
  // The ground of an empty picture: a light grey square in a frame.
  static QImage EmptyPictureGround(int Size);
  // The tiles' font: Tahoma at the program's point size.
  static QFont TileFont(bool Bold);
  // The one window that shows a hint card beside the mouse; it hides itself after five seconds.
  static void ShowHintCard(const QImage &Card, const QPoint &GlobalPos);
  static void HideHintCard();
  // The hint card of 408 x 136.
  static QImage DrawAlbumHint(const TDBAlbumItem &Item, const QImage &Picture, const TAlbumTilePictures &Pictures);
  // The header row: "N/A" for an empty or "-1" value.
  static QString GroupCaption(const QString &Value);
  static QString AlbumViewText(int Index, const char *Fallback);
};
