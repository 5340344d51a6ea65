#pragma once

#include "core/files/VXAClassHelperUnit.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QFontMetrics;
class QKeyEvent;
class QPainter;

// The drawing members of the class helpers, kept apart because they need Qt Gui.
class TVXAClassHelperGui
{
public:
  TVXAClassHelperGui() = delete;

  // The window colour when Plain, else the highlight colour lightened by 60 percent.
  static TColor GetThemedPanelColor(bool Plain);
  // A vertical two-part orange gradient, one row at a time; a rectangle of one row gets the
  // colour of the upper part's start.
  static void PaintGradientBar(QPainter &Painter, const QRect &Rect);
  // Themes are not drawn on this platform: nothing is painted.
  static void DrawThemedPushButton(QPainter &Painter, const QRect &Rect, bool Hot, bool Pressed);
  // Fits Picture into a Width x Height box keeping its aspect ratio (unless the box already holds
  // it and Force is off); Centre pads it on a canvas of the window colour.
  static void StretchGraphicToBitmap(const QImage &Picture, QImage &Target, bool UseGDIStretching, int Width,
                                     int Height, bool Centre, bool Force);
  // The longest start of Text that fits into MaxWidth with "..." behind it; EllipsisWidth 0
  // measures "...".
  static QString FitTextWithEllipsis(const QFontMetrics &Metrics, const QString &Text, int EllipsisWidth, int MaxWidth);
  static void DrawTextEllipsis(QPainter &Painter, const QString &Text, const QRect &Rect);
  // The background picture of a tree that shows a message instead of items: the caption in bold
  // in the band Top..Top+20, the first line below it, the second line (when given) below that.
  static QImage MakeTreeMessageImage(const QSize &Size, const QFont &Font, const QString &Caption,
                                     const QString &FirstLine, const QString &SecondLine, int Top);
  // The character a key press types under the current keyboard layout; a null character for keys
  // that type none.
  static QChar VirtualKeyToChar(const QKeyEvent &Event);
  // Saves the picture file as a new progressive JPEG in the private temporary folder and returns
  // its name; throws std::runtime_error when the picture cannot be loaded or saved.
  static QString ConvertPictureToJPEG(const QString &FileName);
};
