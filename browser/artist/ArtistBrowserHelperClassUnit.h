#pragma once

// Painting of the artist browser: the artist tile, the release-type group and album rows, and the
// hint card over a tile. Tiles and cards are composed in one off-screen picture and copied, so
// that nothing flickers while their layers are drawn.

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class TArtistDBItem;
class TArtistViewDataModule;
class TDateClass;

struct TArtistTilePictures
{
  QList<QPixmap> RatingStrips; // 0..10 half-stars, 80 wide
  QList<QPixmap> ReleaseTypes; // one per release type code
  QPixmap PersonMark;
  QPixmap GroupMark;
  QPixmap AlbumMark;
  QImage EmptyArtist;      // S x S
  QImage EmptyArtistLarge; // 128 x 128, for the hint card
  int Size = 0;
  // The program's image lists, or drawn marks where the program has none (tests).
  static TArtistTilePictures Load(int Size);
};

// Where the parts of a tile or hint card go, in its own coordinates, and the texts they show.
struct TArtistTileLayout
{
  QPoint Picture;
  QPoint Mark; // the person or group mark
  bool Person = false;
  bool RatingStrip = false;
  QPoint RatingStripAt;
  int RatingStripIndex = 0;
  struct TLine
  {
    QRect Caption; // null on line 1, which has no caption
    QString CaptionText;
    QRect Value;
    QString Text;
    bool Bold = false;
    bool Link = false; // the web address, in its own colour
  };
  QList<TLine> Lines;
  // The line whose value is Text's, or nullptr.
  const TLine *LineWithText(const QString &Text) const;
  const TLine *LineWithCaption(const QString &Caption) const;
};

class TArtistBrowserHelper
{
public:
  TArtistBrowserHelper() = delete;

  static TArtistTileLayout LayoutArtistTile(int Size, const TArtistDBItem &Item, const QSize &Content,
                                            const TDateClass &Dates, bool UseSortOrder);
  static TArtistTileLayout LayoutArtistHint(const TArtistDBItem &Item, bool UseSortOrder);
  // Focused: the node is the tree's focused one; TreeFocused: the tree has the keyboard focus.
  static QImage DrawArtistTile(int Size, const TArtistDBItem &Item, const QSize &Content, TArtistViewDataModule &Module,
                               const TArtistTilePictures &Pictures, const TDateClass &Dates, bool UseSortOrder,
                               bool Focused, bool TreeFocused);
  // The hint card of 408 x 136; Picture is the stored picture, null for none.
  static QImage DrawArtistHint(const TArtistDBItem &Item, const QImage &Picture, const TArtistTilePictures &Pictures,
                               bool UseSortOrder, bool Focused, bool TreeFocused);
  // A group row: the release-type icon, the caption and its album count; an album row: the album
  // mark and the caption.
  static void DrawGroupRow(QPainter &Painter, const QRect &Rect, const QString &Caption, int ReleaseType, int Count,
                           const TArtistTilePictures &Pictures, bool Focused);
  static void DrawAlbumRow(QPainter &Painter, const QRect &Rect, const QString &Caption,
                           const TArtistTilePictures &Pictures, bool Focused);

  // The tile's date: the full date in the user's order, else the year, else "-".
  static QString FormatYearDate(int Year, const QString &DateText, const TDateClass &Dates);
  // The hint's date: year, month and day in this order with the date separator; "-" without a year.
  static QString FormatHintDate(int Year, const QString &DateText, QChar Separator);
  // The born (person) or formed (group) value: a person's born name goes first.
  static QString BornValue(const TArtistDBItem &Item, const QString &Date);
  // The caption of a group row ("No Release Type" for none) and of an album row.
  static QString GroupCaption(const QString &Caption);
  static QString AlbumCaption(const QString &Caption);
  static QString ArtistCaption(const TArtistDBItem &Item, bool UseSortOrder);
};
