/*
 * Turns one artist record into a picture in two steps: a layout step computes positions and texts,
 * then a draw step paints them. LayoutArtistTile and LayoutArtistHint fill a TArtistTileLayout,
 * and DrawArtistTile and DrawArtistHint paint it over a background with the picture, mark and
 * rating strip, sending the text through paintLines last. Group and album rows skip the layout
 * step and paint straight onto the caller's painter. The caption and date functions are pure text
 * rules that the layouts share. Icons come ready loaded in a TArtistTilePictures, which must have
 * been loaded for the same tile size as the one being drawn.
 */
#include "browser/artist/ArtistBrowserHelperClassUnit.h"

#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/artist/ArtistDBItemClassUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/text/DateClass.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace ArtistBrowserHelperClassUnit_cpp {

// LayoutArtistHint and DrawArtistHint both take the card size from here, so the right and bottom
// edges of the layout match those of the image.
constexpr int kHintWidth = 408;
constexpr int kHintHeight = 136;
const QColor kLinkColour(0, 0, 128);

QString artistMiscText(int Index, const char *Fallback)
{
  // Without a language file the built-in wording stands in.
  const QString text = GetMiscString(Index);
  // Two answers count as missing: an empty text and the kTextNotFound marker. Without the second
  // test the marker itself would appear as a caption.
  return text.isEmpty() || text == QLatin1String(kTextNotFound) ? QString::fromUtf8(Fallback) : text;
}

// The palette is read on each call, so a changed colour scheme takes effect at the next paint.
QColor artistTextColour(bool Focused)
{
  return QApplication::palette().color(QPalette::Active, Focused ? QPalette::HighlightedText : QPalette::Text);
}

// The empty-artist picture: a grey square with a head and shoulders.
QImage emptyArtistPicture(int Size)
{
  QImage image = TAlbumBrowserHelper::EmptyPictureGround(Size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xB8, 0xB8, 0xB8));
  const qreal s = Size;
  // The sizes are fractions of the square. At 64 the head is centred at about (32, 24.3) with a
  // radius of about 10.9.
  painter.drawEllipse(QPointF(s / 2, s * 0.38), s * 0.17, s * 0.17);
  // Angles are in sixteenths of a degree, so this is the upper half of the ellipse. Its flat edge
  // lies at 0.6 + 0.35 = 0.95 of the height, just inside the picture.
  painter.drawChord(QRectF(s * 0.2, s * 0.6, s * 0.6, s * 0.7), 0, 180 * 16);
  return image;
}

// Appends one plain-weight line. A null Caption leaves the caption rectangle null, and paintLines
// then paints the value alone. An empty but non-null caption would still get a rectangle.
void addLine(TArtistTileLayout &Layout, int CaptionLeft, int ValueLeft, int Top, int Right, int Bottom,
             const QString &Caption, const QString &Value, bool Link = false)
{
  TArtistTileLayout::TLine line;
  if (!Caption.isNull()) {
    // The caption ends where its value starts, so that a long caption never runs into it.
    line.Caption = QRect(QPoint(CaptionLeft, Top), QPoint(std::max(CaptionLeft, ValueLeft - 3), Bottom));
    line.CaptionText = Caption;
  }
  // A QRect built from two points includes both corners, which is why callers pass W - 1 and H -
  // 1.
  line.Value = QRect(QPoint(ValueLeft, Top), QPoint(Right, Bottom));
  line.Text = Value;
  line.Link = Link;
  Layout.Lines << line;
}

// Paints the lines in the order they were added. Font and pen are set anew for each line, because
// a bold title or a link would otherwise pass its style on to the next one.
void paintLines(QPainter &Painter, const TArtistTileLayout &Layout, bool Focused)
{
  for (const TArtistTileLayout::TLine &line : Layout.Lines) {
    Painter.setFont(TAlbumBrowserHelper::TileFont(line.Bold));
    Painter.setPen(artistTextColour(Focused));
    if (!line.Caption.isNull())
      TAlbumBrowserHelper::DrawClippedText(Painter, line.CaptionText, line.Caption);
    // The link colour is left out on a focused tile, where the text has to keep the palette's
    // highlighted colour to stay readable on the selection.
    if (line.Link && !Focused)
      Painter.setPen(kLinkColour);
    TAlbumBrowserHelper::DrawClippedText(Painter, line.Text, line.Value);
  }
}

} // namespace ArtistBrowserHelperClassUnit_cpp

using namespace ArtistBrowserHelperClassUnit_cpp;

// Gathers what the draw functions need for one tile size. The large empty picture does not depend
// on Size, since the hint card has a fixed picture area of 128.
TArtistTilePictures TArtistTilePictures::Load(int Size)
{
  // The strips and release-type icons are the album tiles' (drawn ones without the program's lists).
  const TAlbumTilePictures album = TAlbumTilePictures::Load(Size);
  TArtistTilePictures pictures;
  pictures.RatingStrips = album.RatingStrips;
  pictures.ReleaseTypes = album.ReleaseTypes;
  if (const TResourceDataModule *resources = ResourceDataModule()) {
    // value() gives a null pixmap for an index beyond the list, where at() would require the index
    // to exist.
    pictures.PersonMark = resources->SmallPngImageList.value(siPerson);
    pictures.GroupMark = resources->SmallPngImageList.value(siGroup);
    pictures.AlbumMark = resources->SmallPngImageList.value(siCDDrive);
  }
  pictures.EmptyArtist = emptyArtistPicture(Size);
  pictures.EmptyArtistLarge = emptyArtistPicture(128);
  // Records the size the pictures were made for. TArtistTileDelegate::Pictures compares it with
  // the frame's tile size to decide whether to load again.
  pictures.Size = Size;
  return pictures;
}

// The result points into Lines, so it is valid only while this layout lives and its list stays
// unchanged. With equal texts the first line wins: if both country and death date are "-", the
// country line is returned.
const TArtistTileLayout::TLine *TArtistTileLayout::LineWithText(const QString &Text) const
{
  for (const TLine &line : Lines)
    if (line.Text == Text)
      return &line;
  return nullptr;
}

// Lines without a caption have an empty CaptionText, so searching for an empty caption finds the
// title line first.
const TArtistTileLayout::TLine *TArtistTileLayout::LineWithCaption(const QString &Caption) const
{
  for (const TLine &line : Lines)
    if (line.CaptionText == Caption)
      return &line;
  return nullptr;
}

// Chooses among four forms by which of year and day are known. DateText is month and day as four
// digits.
QString TArtistBrowserHelper::FormatYearDate(int Year, const QString &DateText, const TDateClass &Dates)
{
  // The year is padded to four digits so that the joined text has eight: 1987 and "0412" give
  // "19870412", and 85 gives "00850412".
  if (!DateText.isEmpty() && Year > 0)
    return Dates.FormatDateText(QString::number(Year).rightJustified(4, QLatin1Char('0')) + DateText);
  // Reached with a year but no day, and also with a negative year, whose day is then dropped.
  if (Year != 0)
    return QString::number(Year);
  // A day without its year is still worth showing.
  return DateText.size() == 4 ? Dates.FormatDayMonth(DateText) : QStringLiteral("-");
}

// Works without TDateClass formatting, so the order is fixed: 1987, "0412" and '.' give
// "1987.04.12". Unlike on the tile, a day without a year is not shown.
QString TArtistBrowserHelper::FormatHintDate(int Year, const QString &DateText, QChar Separator)
{
  if (Year <= 0)
    return QStringLiteral("-");
  QString text = QString::number(Year);
  if (!DateText.isEmpty())
    text += Separator + DateText.mid(0, 2) + Separator + DateText.mid(2, 2);
  return text;
}

// Date is already formatted by the caller, so "-" means unknown here just as an empty text does. A
// person born as "Ann Example" gets "Ann Example, 1950", or the name alone when the date is "-".
// For a group the born name is ignored.
QString TArtistBrowserHelper::BornValue(const TArtistDBItem &Item, const QString &Date)
{
  QString value = Date;
  if (Item.IsArtist && !Item.BornName.isEmpty())
    value = Date.isEmpty() || Date == QLatin1String("-") ? Item.BornName : Item.BornName + QStringLiteral(", ") + Date;
  return DashIfEmpty(value);
}

QString TArtistBrowserHelper::GroupCaption(const QString &Caption)
{
  // The text "-1" is treated as no release type, the same as an empty caption.
  return Caption.isEmpty() || Caption == QLatin1String("-1") ? artistMiscText(319, "No Release Type") : Caption;
}

QString TArtistBrowserHelper::AlbumCaption(const QString &Caption)
{
  return Caption.isEmpty() || Caption == QLatin1String("-1") ? QStringLiteral("N/A") : Caption;
}

// An empty sort order does not fall back to the artist name, or the other way round. Either one
// leads to the unknown-artist text, first from the global object and then from the translated or
// built-in wording.
QString TArtistBrowserHelper::ArtistCaption(const TArtistDBItem &Item, bool UseSortOrder)
{
  const QString name = UseSortOrder ? Item.ArtistSortOrder : Item.ArtistName;
  if (!name.isEmpty())
    return name;
  const QString unknown = L2Global() ? L2Global()->EmptyToUnknownArtist(QString()) : QString();
  return unknown.isEmpty() ? artistMiscText(141, "[Unknown Artist]") : unknown;
}

// S, the tile size, decides how much is shown. Up to 32 there are name and country; above 32 the
// two dates are added, above 64 the track count and a differing sort order, and above 96 the web
// address. Coordinates are relative to the tile's own top left corner, not to the tree.
TArtistTileLayout TArtistBrowserHelper::LayoutArtistTile(int S, const TArtistDBItem &Item, const QSize &Content,
                                                         const TDateClass &Dates, bool UseSortOrder)
{
  const int W = Content.width();
  const int H = Content.height();
  TArtistTileLayout layout;
  layout.Picture = QPoint(0, 4);
  layout.Person = Item.IsArtist;
  layout.Mark = QPoint(W - 20, H - 20);
  layout.RatingStripIndex = TVXAClassHelper::ByteToRatingValue(Item.AvgRating);
  // At 64 the strip goes to the top, at an x worked out by the album helper; at 96 and 128 it sits
  // at the bottom, in line with the captions. Other sizes leave RatingStrip false, and
  // DrawArtistTile skips it.
  if (S == 64) {
    layout.RatingStrip = true;
    layout.RatingStripAt = QPoint(TAlbumBrowserHelper::RatingStripX(Item.AvgRating, true, QRect(0, 0, W, H)), 2);
  } else if (S == 96 || S == 128) {
    layout.RatingStrip = true;
    layout.RatingStripAt = QPoint(S + 16, H - 20);
  }
  TArtistTileLayout::TLine first;
  first.Value = QRect(QPoint(S + 10, 4), QPoint(W - 1, H - 1));
  first.Text = ArtistCaption(Item, UseSortOrder);
  first.Bold = true;
  layout.Lines << first;
  const int captionLeft = S + 16;
  const int valueLeft = S + 86;
  // A link has no caption, so its value starts in the caption column and gains the 70 pixels that
  // captions take up.
  const auto line = [&](int Top, const QString &Caption, const QString &Value, bool Link = false) {
    addLine(layout, captionLeft, Link ? captionLeft : valueLeft, Top, W - 1, H - 1, Caption, Value, Link);
  };
  line(18, artistMiscText(320, "Country:"), DashIfEmpty(Item.CountryName));
  // Tracks the last used row, so that the web address can follow directly whether or not the sort
  // order is there. Rows are 13 pixels apart: the address lands at 70 without a sort order line
  // and at 83 with one.
  int top = 18;
  if (S > 32) {
    line(top = 31, Item.IsArtist ? artistMiscText(321, "Born:") : artistMiscText(322, "Formed:"),
         BornValue(Item, FormatYearDate(Item.Formed, Item.FormedDate, Dates)));
    line(top = 44, Item.IsArtist ? artistMiscText(323, "Died:") : artistMiscText(324, "Disbanded:"),
         FormatYearDate(Item.Disbanded, Item.DisbandedDate, Dates));
  }
  if (S > 64) {
    line(top = 57, artistMiscText(325, "Tracks:"), QString::number(Item.TotalItems));
    // A sort order equal to the name would only repeat the title, so the line is left out and its
    // row stays free.
    if (Item.ArtistSortOrder != Item.ArtistName)
      line(top += 13, artistMiscText(326, "Sort Order:"), Item.ArtistSortOrder);
  }
  if (S > 96 && !Item.ArtistURL.isEmpty())
    line(top + 13, QString(), Item.ArtistURL, true);
  return layout;
}

// Uses the columns of a 128 tile: title at 138, captions at 144, values at 214. A change to the
// column offsets in LayoutArtistTile has to be repeated here to keep the two alike.
TArtistTileLayout TArtistBrowserHelper::LayoutArtistHint(const TArtistDBItem &Item, bool UseSortOrder)
{
  const int W = kHintWidth;
  const int H = kHintHeight;
  TArtistTileLayout layout;
  layout.Picture = QPoint(0, 4);
  layout.Person = Item.IsArtist;
  layout.Mark = QPoint(W - 20, H - 20);
  layout.RatingStrip = true;
  layout.RatingStripAt = QPoint(144, H - 20);
  layout.RatingStripIndex = TVXAClassHelper::ByteToRatingValue(Item.AvgRating);
  TArtistTileLayout::TLine first;
  first.Value = QRect(QPoint(138, 4), QPoint(W - 1, H - 1));
  first.Text = ArtistCaption(Item, UseSortOrder);
  first.Bold = true;
  layout.Lines << first;
  // Fixed English captions and dates in year-month-day order, whatever the user's locale.
  const QChar separator = TDateClass().Separator();
  const auto line = [&](int Top, const char *Caption, const QString &Value) {
    addLine(layout, 144, 214, Top, W - 1, H - 1, QString::fromUtf8(Caption), Value);
  };
  line(18, "Country:", DashIfEmpty(Item.CountryName));
  line(31,
       Item.IsArtist ? "Born:" : "Formed:", BornValue(Item, FormatHintDate(Item.Formed, Item.FormedDate, separator)));
  line(44, Item.IsArtist ? "Died:" : "Disbanded:", FormatHintDate(Item.Disbanded, Item.DisbandedDate, separator));
  line(57, "Tracks:", QString::number(Item.TotalItems));
  int top = 57;
  if (Item.ArtistSortOrder != Item.ArtistName)
    line(top = 70, "Sort Order:", Item.ArtistSortOrder);
  if (!Item.ArtistURL.isEmpty())
    addLine(layout, 144, 144, top + 13, W - 1, H - 1, QString(), Item.ArtistURL, true);
  return layout;
}

// Layers go from back to front: background, picture, mark, rating strip, selection overlay, text.
// Content must not be empty, since a painter cannot work on an image without pixels; the delegate
// checks the width beforehand.
QImage TArtistBrowserHelper::DrawArtistTile(int S, const TArtistDBItem &Item, const QSize &Content,
                                            TArtistViewDataModule &Module, const TArtistTilePictures &Pictures,
                                            const TDateClass &Dates, bool UseSortOrder, bool Focused, bool TreeFocused)
{
  const TArtistTileLayout layout = LayoutArtistTile(S, Item, Content, Dates, UseSortOrder);
  // A new QImage holds undefined pixels, so the background has to be painted over the whole area
  // before anything else.
  QImage tile(Content, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&tile);
  const QRect all(QPoint(0, 0), Content);
  TAlbumBrowserHelper::PaintTileBackground(painter, all, Focused, TreeFocused, false);
  // The cached thumbnail is fitted into the tile size: a smaller one sits in the middle.
  const TLumoraImageCacheController::TItem *thumbnail = Module.GetCachedThumbnail(Item, true);
  // An absent, failed or empty thumbnail leads to the empty-artist picture, so the tile can be
  // drawn at any stage of loading.
  if (thumbnail && !thumbnail->Failed && !thumbnail->Picture.isNull()) {
    const QImage &picture = thumbnail->Picture;
    // Half the spare room goes to each side. A 96 x 64 thumbnail on a 96 tile moves down by 16, to
    // y = 20.
    painter.drawImage(layout.Picture + QPoint((S - picture.width()) / 2, (S - picture.height()) / 2), picture);
  } else {
    painter.drawImage(layout.Picture, Pictures.EmptyArtist);
  }
  painter.drawPixmap(layout.Mark, layout.Person ? Pictures.PersonMark : Pictures.GroupMark);
  if (layout.RatingStrip)
    painter.drawPixmap(layout.RatingStripAt, Pictures.RatingStrips.value(layout.RatingStripIndex));
  // The overlay comes after the picture but before the text, so it tints the picture and leaves
  // the lettering clear. The 16 pixels at the right edge are kept out of it.
  if (Focused)
    TAlbumBrowserHelper::PaintSelectionOverlay(
        painter, QRect(0, 0, std::max(0, Content.width() - 16), Content.height()), TreeFocused);
  paintLines(painter, layout, Focused);
  // Painting is ended before the image is handed out, so that no painter is still active on it.
  painter.end();
  return tile;
}

QImage TArtistBrowserHelper::DrawArtistHint(const TArtistDBItem &Item, const QImage &Picture,
                                            const TArtistTilePictures &Pictures, bool UseSortOrder, bool Focused,
                                            bool TreeFocused)
{
  const TArtistTileLayout layout = LayoutArtistHint(Item, UseSortOrder);
  QImage card(kHintWidth, kHintHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&card);
  TAlbumBrowserHelper::PaintTileBackground(painter, card.rect(), Focused, TreeFocused, false);
  // Scaling works both ways, so small pictures are enlarged too. A 256 x 128 picture becomes 128 x
  // 64 and is then centred 32 pixels lower.
  const QImage shown = Picture.isNull() ? Pictures.EmptyArtistLarge
                                        : Picture.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawImage(layout.Picture + QPoint((128 - shown.width()) / 2, (128 - shown.height()) / 2), shown);
  painter.drawPixmap(layout.Mark, layout.Person ? Pictures.PersonMark : Pictures.GroupMark);
  painter.drawPixmap(layout.RatingStripAt, Pictures.RatingStrips.value(layout.RatingStripIndex));
  if (Focused)
    TAlbumBrowserHelper::PaintSelectionOverlay(painter, QRect(0, 0, kHintWidth - 16, kHintHeight), TreeFocused);
  paintLines(painter, layout, Focused);
  painter.setPen(QColor(0xA0, 0xA0, 0xA0));
  // An outline of one pixel covers one column and row more than the size given, hence the - 1. It
  // is drawn last so that no other layer hides it.
  painter.drawRect(0, 0, kHintWidth - 1, kHintHeight - 1);
  painter.end();
  return card;
}

// The painter belongs to the caller, so font and pen are restored at the end.
void TArtistBrowserHelper::DrawGroupRow(QPainter &Painter, const QRect &Rect, const QString &Caption, int ReleaseType,
                                        int Count, const TArtistTilePictures &Pictures, bool Focused)
{
  const QRect row = Rect.adjusted(0, 1, 0, 0);
  Painter.save();
  // A release type with no icon gives a null pixmap, which paints nothing; the caption keeps its
  // place.
  Painter.drawPixmap(row.left(), row.top(), Pictures.ReleaseTypes.value(ReleaseType));
  const QString caption = GroupCaption(Caption);
  const QFont normal = TAlbumBrowserHelper::TileFont(false);
  Painter.setFont(normal);
  Painter.setPen(artistTextColour(Focused));
  const QRect text(QPoint(row.left() + 18, row.top()), row.bottomRight());
  TAlbumBrowserHelper::DrawClippedText(Painter, caption, text);
  // The caption is measured in the normal font it was drawn with, before the bold font is set.
  // That width moves the count to the caption's end.
  const int width = QFontMetrics(normal).horizontalAdvance(caption);
  Painter.setFont(TAlbumBrowserHelper::TileFont(true));
  Painter.setPen(Focused ? artistTextColour(true) : QColor(Qt::blue));
  TAlbumBrowserHelper::DrawClippedText(Painter, QStringLiteral(" (%1)").arg(Count), text.adjusted(width, 0, 0, 0));
  Painter.restore();
}

void TArtistBrowserHelper::DrawAlbumRow(QPainter &Painter, const QRect &Rect, const QString &Caption,
                                        const TArtistTilePictures &Pictures, bool Focused)
{
  const QRect row = Rect.adjusted(0, 1, 0, 0);
  Painter.save();
  // Icon and text use the same offsets as a group row, so captions line up at 18 pixels in both.
  Painter.drawPixmap(row.left(), row.top(), Pictures.AlbumMark);
  Painter.setFont(TAlbumBrowserHelper::TileFont(false));
  Painter.setPen(artistTextColour(Focused));
  TAlbumBrowserHelper::DrawClippedText(Painter, AlbumCaption(Caption),
                                       QRect(QPoint(row.left() + 18, row.top()), row.bottomRight()));
  Painter.restore();
}
