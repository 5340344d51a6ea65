/*
 * Lays out and paints the pictures of the album browser: tiles, hint cards and the pictures used
 * where a cover is absent. LayoutAlbumTile only does arithmetic; DrawAlbumTile fetches the
 * thumbnail, gives its size to that layout and then paints in layers, from the background up to
 * the text. TAlbumTilePictures::Load supplies the marks and has to run before a tile or hint card
 * is drawn. Colours are read from the application palette at each call, so a changed palette shows
 * in the next picture painted. Showing and hiding a hint card act on one shared window, and a
 * QApplication must exist before that window or a pixmap is created.
 */
#include "browser/album/AlbumBrowserHelperUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTimer>

namespace AlbumBrowserHelperUnit_cpp {

QColor windowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
// The inactive colour group lets the style show a selection differently while the tree lacks the
// focus. The text colour makes no such difference and stays in the active group.
QColor highlightColour(bool Focused)
{
  return QApplication::palette().color(Focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
}
QColor textColour(bool Selected)
{
  return QApplication::palette().color(QPalette::Active, Selected ? QPalette::HighlightedText : QPalette::Text);
}

// A tooltip window that shows a hint card.
class THintCard : public QLabel
{
public:
  THintCard() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
  {
    setObjectName(QStringLiteral("AlbumHintCard"));
  }
};

THintCard &hintCard()
{
  // Created at the first call, when a QApplication must already exist, and never deleted, so the
  // reference stays valid until the program ends and no widget is destroyed during static cleanup.
  static THintCard *card = new THintCard;
  return *card;
}

// A picture of the size with a record drawn on it, for lists the program has not loaded.
QPixmap drawnMark(QSize Size, QColor Colour)
{
  QPixmap pixmap(Size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Colour);
  painter.setPen(Colour.darker(150));
  // A one-pixel pen covers one pixel more than the rectangle's size. For 16 x 16 the ellipse is 13
  // x 13 from (1, 1) and its outline reaches pixel 14, which leaves a clear pixel on each side.
  painter.drawEllipse(QRect(QPoint(1, 1), Size - QSize(3, 3)));
  return pixmap;
}

// Draws a dark disc with a light centre on the grey ground, scaled to the size. For 128 the margin
// is 21, the disc 86 across and the centre has a radius of 16, as this drawEllipse overload takes
// radii.
QImage emptyAlbumPicture(int Size)
{
  QImage image = TAlbumBrowserHelper::EmptyPictureGround(Size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const int margin = Size / 6;
  painter.setBrush(QColor(0x50, 0x50, 0x50));
  painter.drawEllipse(QRect(margin, margin, Size - 2 * margin, Size - 2 * margin));
  painter.setBrush(QColor(0xD0, 0xD0, 0xD0));
  const int hole = Size / 8;
  painter.drawEllipse(QPoint(Size / 2, Size / 2), hole, hole);
  return image;
}

} // namespace AlbumBrowserHelperUnit_cpp

using namespace AlbumBrowserHelperUnit_cpp;

TAlbumTilePictures TAlbumTilePictures::Load(int Size)
{
  TAlbumTilePictures pictures;
  // Without a resource module the lists stay empty and the loops below draw each mark. With one,
  // they only add what is short of the counts that the painting code indexes, so a partly filled
  // list keeps its own pictures at the front.
  if (const TResourceDataModule *resources = ResourceDataModule()) {
    pictures.ReleaseTypes = resources->ReleaseTypePngImageList;
    pictures.SmallRatings = resources->RatingSmallPngImageList;
    pictures.RatingStrips = resources->RatingPngImageList;
  }
  while (pictures.ReleaseTypes.size() < 14)
    pictures.ReleaseTypes << drawnMark({16, 16}, QColor(0x40, 0x80, 0xC0));
  while (pictures.SmallRatings.size() < 3)
    pictures.SmallRatings << drawnMark({16, 16}, QColor(0x30, 0x30, 0x30));
  while (pictures.RatingStrips.size() < 11) {
    // The list's present length is both the index of the new strip and its number of bars. Strip 0
    // stays blank; strip 3 gets bars at x = 0, 8 and 16, each 7 wide with a gap of one pixel.
    const int n = int(pictures.RatingStrips.size());
    QPixmap strip(80, 16);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setBrush(QColor(0xF0, 0xB0, 0x20));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i)
      painter.drawRect(i * 8, 4, 7, 8);
    // The painter has to let go of the pixmap before it is copied into the list.
    painter.end();
    pictures.RatingStrips << strip;
  }
  if (pictures.LentOut.isNull())
    pictures.LentOut = drawnMark({16, 16}, QColor(0xC0, 0x40, 0x40));
  pictures.EmptyAlbum = emptyAlbumPicture(Size);
  pictures.EmptyAlbumLarge = emptyAlbumPicture(128);
  return pictures;
}

QImage TAlbumBrowserHelper::EmptyPictureGround(int Size)
{
  QImage image(Size, Size, QImage::Format_RGB32);
  image.fill(QColor(0xE4, 0xE4, 0xE4));
  QPainter painter(&image);
  painter.setPen(QColor(0xB0, 0xB0, 0xB0));
  // The frame is drawn at Size - 1 because the pen adds a pixel; with the full size its right and
  // bottom edges would fall outside the image.
  painter.drawRect(0, 0, Size - 1, Size - 1);
  return image;
}

QFont TAlbumBrowserHelper::TileFont(bool Bold)
{
  QFont font(QStringLiteral("Tahoma"));
  // pointSize() is -1 when the application font was set in pixels; 8 points are used then.
  font.setPointSize(QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 8);
  font.setBold(Bold);
  return font;
}

void TAlbumBrowserHelper::ShowHintCard(const QImage &Card, const QPoint &GlobalPos)
{
  // The label takes the exact size of the card, so a smaller card after a larger one leaves no
  // border. The offset of (12, 16) keeps the window from opening right under the mouse pointer.
  hintCard().setPixmap(QPixmap::fromImage(Card));
  hintCard().resize(Card.size());
  hintCard().move(GlobalPos + QPoint(12, 16));
  hintCard().show();
  QTimer::singleShot(5000, &hintCard(), &QWidget::hide);
}

void TAlbumBrowserHelper::HideHintCard() { hintCard().hide(); }

QString TAlbumBrowserHelper::AlbumViewText(int Index, const char *Fallback)
{
  // An empty translation counts as missing and gives way to the fallback, which is read as UTF-8.
  const QString text = L2TranslationEngine().GetCategoryString(QStringLiteral("AlbumView"), Index);
  return text.isEmpty() ? QString::fromUtf8(Fallback) : text;
}

QString TAlbumBrowserHelper::GroupCaption(const QString &Value)
{
  return Value.isEmpty() || Value == QLatin1String("-1") ? QStringLiteral("N/A") : Value;
}

int TAlbumBrowserHelper::RatingStripX(quint8 Rating, bool RightAligned, const QRect &Rect)
{
  const int n = TVXAClassHelper::ByteToRatingValue(Rating);
  // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge just
  // behind it. Each half-star takes 8 pixels, which moves the strip further left as the rating
  // grows.
  return RightAligned ? Rect.right() + 1 - 8 * n + 8 : Rect.left();
}

// Works out positions only and paints nothing, so it can be checked without a painter. S is the
// side of the cover square; the thresholds below tell the tile sizes 32, 64, 96 and 128 apart.
TAlbumTileLayout TAlbumBrowserHelper::LayoutAlbumTile(int S, const TDBAlbumItem &Item, const QSize &Content,
                                                      const TAlbumBrowserTemplateRecord &Template, bool ShowMissing,
                                                      const QSize &ThumbnailSize)
{
  const int W = Content.width();
  const int H = Content.height();
  TAlbumTileLayout layout;
  layout.Cover = QPoint(0, 4);
  // A thumbnail smaller than the tile sits in the middle of the cover square.
  if (ThumbnailSize.isValid() && !ThumbnailSize.isEmpty() && (ThumbnailSize.width() < S || ThumbnailSize.height() < S))
    layout.CoverPicture =
        QRect(QPoint((S - ThumbnailSize.width()) / 2, 4 + (S - ThumbnailSize.height()) / 2), ThumbnailSize);
  else
    layout.CoverPicture = QRect(0, 4, S, S);
  layout.MissingMark = ShowMissing && !Item.PictureFileExists;
  layout.MissingMarkAt = QPoint(0, S - 16);
  layout.LentOutMark = !Item.LendOutTo.isEmpty();
  layout.LentOutMarkAt = QPoint(0, H - 20);
  // A 32-pixel tile is too low for a separate bottom row, so its marks share the top line with the
  // first field; larger tiles keep them 20 pixels above the bottom.
  const int y = S < 64 ? 4 : H - 20;
  layout.ReleaseTypeIcon = Item.ReleaseType < 13;
  layout.ReleaseTypeIconAt = QPoint(W - 20, y);
  // Further discs are placed to the left in steps of 9 pixels, so the 16-pixel marks overlap like
  // a stack. No discs means no marks.
  for (int i = 0; i < Item.TotalCDs; ++i)
    layout.DiscMarks << QPoint(W - 38 - 9 * i, y);
  int x64 = W;
  // The strip is shifted so that its filled part ends at the right edge. For a non-zero rating the
  // two 8s cancel out: with W = 300 and ten half-stars, x64 = 292 - 80 + 8 = 220, and the 80-pixel
  // strip fills columns 220 to 299.
  if (S == 64) {
    const int right = Item.AvgRating != 0 ? W - 8 : W;
    x64 = right - 8 * TVXAClassHelper::ByteToRatingValue(Item.AvgRating) + 8;
    layout.RatingStrip = true;
    layout.RatingStripAt = QPoint(x64, 2);
  } else if (S == 96 || S == 128) {
    layout.RatingStrip = true;
    layout.RatingStripAt = QPoint(S + 16, H - 20);
  }
  layout.RatingStripIndex = TVXAClassHelper::ByteToRatingValue(Item.AvgRating);

  // The first line must stop before whatever shares its row. At S = 32 with W = 300 and two discs
  // it ends before 300 - 53 = 247, and the leftmost disc mark starts at 253. At S = 64 it ends
  // where the rating strip begins; larger tiles have their marks at the bottom and leave it the
  // full width.
  int end1 = W;
  if (S == 32)
    end1 = W - (9 * Item.TotalCDs + 35);
  else if (S == 64)
    end1 = x64;
  TAlbumTileLayout::TLine first;
  first.Code = Template.VisualFields[0];
  // A QRect made of two points includes both corners, hence the - 1 on the right and bottom.
  first.Value = QRect(QPoint(S + 10, 4), QPoint(end1 - 1, H - 1));
  first.Bold = true;
  layout.Lines << first;
  // Slot is the index in VisualFields, one less than the field number the user sees. The lambda
  // reads the tile's size by reference and appends, so the calls below also fix the order of the
  // lines.
  const auto line = [&](int Slot, int Top, int ValueLeft) {
    TAlbumTileLayout::TLine l;
    l.Code = Template.VisualFields[size_t(Slot)];
    l.Caption = QRect(QPoint(S + 16, Top), QPoint(W - 1, H - 1));
    l.Value = QRect(QPoint(ValueLeft, Top), QPoint(W - 1, H - 1));
    layout.Lines << l;
  };
  line(1, 18, S == 32 ? S + 56 : S + 86);
  // Size decides how many fields fit, at 13 pixels a line: two at 32, five at 64, six at 96 and
  // eight at 128. The notes beside the fields in the sort dialog state the same limits, so change
  // both together.
  if (S > 32) {
    line(2, 31, S + 86);
    line(3, 44, S + 86);
    line(4, 57, S + 86);
  }
  if (S >= 96)
    line(5, 70, S + 86);
  if (S == 128) {
    line(6, 83, S + 86);
    line(7, 96, S + 86);
  }
  return layout;
}

void TAlbumBrowserHelper::PaintTileBackground(QPainter &Painter, const QRect &Rect, bool Selected, bool TreeFocused,
                                              bool CellMode)
{
  // In cell mode the selection is ignored here, and a caller that wants one has to lay
  // PaintSelectionOverlay over the finished cell.
  if (!CellMode && Selected) {
    Painter.fillRect(Rect, highlightColour(TreeFocused));
    return;
  }
  Painter.fillRect(Rect, windowColour());
  const TLumoraStyleManager &style = GetLumoraStyleManager();
  // The style's palette forms a gradient from the top, one colour per pixel row. The height check
  // stops it in a rectangle lower than the palette is long.
  for (int i = 0; i < style.PaletteCount && i < Rect.height(); ++i) {
    Painter.setPen(ToQColor(style.GetPaletteColor(i)));
    Painter.drawLine(Rect.left(), Rect.top() + i, Rect.right(), Rect.top() + i);
  }
}

void TAlbumBrowserHelper::PaintSelectionOverlay(QPainter &Painter, const QRect &Rect, bool TreeFocused)
{
  QColor colour = highlightColour(TreeFocused);
  // Half transparent, so that the pictures already painted below still show through.
  colour.setAlpha(128);
  Painter.fillRect(Rect, colour);
}

void TAlbumBrowserHelper::DrawClippedText(QPainter &Painter, const QString &Text, const QRect &Rect)
{
  if (Text.isEmpty() || Rect.width() <= 0)
    return;
  // Measured with the font set in the painter, so the caller has to choose the font before this
  // call.
  const QFontMetrics metrics(Painter.font());
  const QString shown =
      metrics.horizontalAdvance(Text) > Rect.width() ? metrics.elidedText(Text, Qt::ElideRight, Rect.width()) : Text;
  // setClipRect replaces the clip in force; save and restore give the caller its own clip back.
  Painter.save();
  Painter.setClipRect(Rect);
  // Drawn as plain text: "&" shows as itself.
  Painter.drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
  Painter.restore();
}

QImage TAlbumBrowserHelper::DrawAlbumTile(int S, TDBAlbumItem &Item, const QSize &Content, TAlbumViewDataModule &Module,
                                          const TAlbumTilePictures &Pictures,
                                          const TAlbumBrowserTemplateRecord &Template, bool ShowMissing, bool Selected,
                                          bool TreeFocused)
{
  const TLumoraImageCacheController::TItem *thumbnail = Module.GetCachedThumbnail(Item, true);
  // A missing, failed or empty thumbnail is treated alike: the layout gets an invalid size and the
  // empty album picture is drawn.
  const bool usable = thumbnail && !thumbnail->Failed && !thumbnail->Picture.isNull();
  const TAlbumTileLayout layout =
      LayoutAlbumTile(S, Item, Content, Template, ShowMissing, usable ? thumbnail->Picture.size() : QSize());
  QImage tile(Content, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&tile);
  const QRect all(QPoint(0, 0), Content);
  // A new QImage holds undefined pixels, so the background has to cover the whole tile before
  // anything else is drawn.
  PaintTileBackground(painter, all, Selected, TreeFocused, false);
  if (usable)
    painter.drawImage(layout.CoverPicture.topLeft(), thumbnail->Picture);
  else
    painter.drawImage(layout.Cover, Pictures.EmptyAlbum);
  // The pictures are fetched with value(), which returns a null pixmap for an index outside the
  // list, so nothing is drawn in that case.
  if (layout.MissingMark)
    painter.drawPixmap(layout.MissingMarkAt, Pictures.ReleaseTypes.value(13));
  if (layout.LentOutMark)
    painter.drawPixmap(layout.LentOutMarkAt, Pictures.LentOut);
  if (layout.ReleaseTypeIcon)
    painter.drawPixmap(layout.ReleaseTypeIconAt, Pictures.ReleaseTypes.value(Item.ReleaseType));
  for (const QPoint &at : layout.DiscMarks)
    painter.drawPixmap(at, Pictures.SmallRatings.value(2));
  if (layout.RatingStrip)
    painter.drawPixmap(layout.RatingStripAt, Pictures.RatingStrips.value(layout.RatingStripIndex));
  // The overlay comes after the cover and marks to tint them, and before the text so that the text
  // keeps its full colour. It leaves the last 32 columns free: 268 of 300 are tinted. A tile of 32
  // or narrower is tinted up to its last column.
  if (Selected) {
    const int x = Content.width() - 32 > 0 ? Content.width() - 32 : Content.width() - 1;
    PaintSelectionOverlay(painter, QRect(0, 0, x, Content.height()), TreeFocused);
  }
  painter.setPen(textColour(Selected));
  for (const TAlbumTileLayout::TLine &line : layout.Lines) {
    painter.setFont(TileFont(line.Bold));
    if (!line.Caption.isNull())
      DrawClippedText(painter, TDBAlbumItem::GetFieldCaption(line.Code), line.Caption);
    // Code 0 stands for an unused field and has no value to print.
    if (line.Code != 0)
      DrawClippedText(painter, Item.GetFieldText(line.Code), line.Value);
  }
  painter.end();
  return tile;
}

// Uses fixed positions instead of a template, and takes the picture from the caller instead of
// asking the module for it.
QImage TAlbumBrowserHelper::DrawAlbumHint(const TDBAlbumItem &Item, const QImage &Picture,
                                          const TAlbumTilePictures &Pictures)
{
  const int W = 408, H = 136;
  QImage card(W, H, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&card);
  PaintTileBackground(painter, card.rect(), false, false, true);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, W - 1, H - 1);
  // Scaling keeps the proportions and the result starts at the top left corner: 200 x 100 becomes
  // 128 x 64 at (4, 4).
  painter.drawImage(4, 4,
                    Item.NoPicture || Picture.isNull() ? Pictures.EmptyAlbumLarge
                                                       : Picture.scaled(128, 128, Qt::KeepAspectRatio));
  if (!Item.LendOutTo.isEmpty())
    painter.drawPixmap(4, H - 20, Pictures.LentOut);
  if (Item.ReleaseType < 9)
    painter.drawPixmap(W - 20, H - 20, Pictures.ReleaseTypes.value(Item.ReleaseType));
  for (int i = 0; i < Item.TotalCDs; ++i)
    painter.drawPixmap(W - 38 - 9 * i, H - 20, Pictures.SmallRatings.value(2));
  painter.drawPixmap(144, H - 20, Pictures.RatingStrips.value(TVXAClassHelper::ByteToRatingValue(Item.AvgRating)));
  painter.setPen(textColour(false));
  painter.setFont(TileFont(true));
  DrawClippedText(painter, Item.GetCaption(), QRect(138, 4, W - 142, 14));
  painter.setFont(TileFont(false));
  const QString lent = Item.LendOutTo.isEmpty()
                           ? QStringLiteral("N/A")
                           : Item.LendOutDateText + QStringLiteral(" (") + Item.LendOutTo + QLatin1Char(')');
  // One entry per text row: its top, the index of the translated caption, the caption used without
  // a translation, and the value. Tops are 13 apart, the height of the rectangles below, so a new
  // row has to keep that step.
  const struct
  {
    int Top, Caption;
    const char *Fallback;
    QString Value;
  } rows[] = {
      {18, 20, "Artist:", Item.AlbumArtist},
      {31, 22, "Year:", Item.ReleaseYear > 0 ? QString::number(Item.ReleaseYear) : QStringLiteral("N/A")},
      {44, 14, "Length:", TVXAClassHelper::FormatDuration(true, Item.TotalLength)},
      {57, 12, "Tracks:", QString::number(Item.TotalItems)},
      {70, 23, "Publisher:", Item.AlbumLabel.isEmpty() ? QStringLiteral("N/A") : Item.AlbumLabel},
      {83, 13, "Size:", QString::number(Item.TotalSize) + QStringLiteral(" MB")},
      {96, 24, "Lent out:", lent},
  };
  // Captions end at 212 and values run from 214 to 404, the same right edge as the title, which
  // leaves 4 pixels to the card's border.
  for (const auto &row : rows) {
    DrawClippedText(painter, AlbumViewText(row.Caption, row.Fallback), QRect(144, row.Top, 68, 13));
    DrawClippedText(painter, row.Value, QRect(214, row.Top, W - 218, 13));
  }
  painter.end();
  return card;
}
