/*
 * Shortens text to a pixel width and draws two labels, one using that shortening and one changing
 * its look under the pointer. The first label works out its text anew at each paint, so it follows
 * changes of width and font. The second saves its look on entry and puts it back on leaving.
 */
#include "ui/controls/EllipsLabelUnit.h"

#include "ui/look/XPThemeColorsUnit.h"

#include <QPainter>

QString EllipsText(const QFontMetrics &Metrics, const QString &Text, int Width, TEllipsType Type)
{
  if (Type == etNone || Metrics.horizontalAdvance(Text) <= Width)
    return Text;
  if (Type == etEndEllips)
    return Metrics.elidedText(Text, Qt::ElideRight, Width);
  const QString ellipsis = QStringLiteral("...");
  const int cut = Text.lastIndexOf(QLatin1Char('/'));
  if (cut < 0)
    return Metrics.elidedText(Text, Qt::ElideRight, Width);
  // The tail keeps its slash. "/music/rock/song.mp3" is cut at 11, so the loop tries
  // "/music/rock.../song.mp3", then "/music/roc.../song.mp3", and so on down to ".../song.mp3".
  const QString tail = Text.mid(cut);
  // Keep as much of the start as fits before the ellipsis and the last component.
  for (int keep = cut; keep >= 0; --keep) {
    const QString candidate = Text.left(keep) + ellipsis + tail;
    if (Metrics.horizontalAdvance(candidate) <= Width)
      return candidate;
  }
  // Even with nothing kept of the start the tail is too wide, so the file name itself is
  // shortened.
  return Metrics.elidedText(ellipsis + tail, Qt::ElideRight, Width);
}

TEllipsLabel::TEllipsLabel(QWidget *Parent) : QLabel(Parent) {}

void TEllipsLabel::SetEllipsType(TEllipsType Value)
{
  FEllipsType = Value;
  update();
}

QString TEllipsLabel::DisplayedText() const
{
  return wordWrap() && FEllipsType == etNone ? text()
                                             : EllipsText(fontMetrics(), text(), contentsRect().width(), FEllipsType);
}

void TEllipsLabel::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  if (autoFillBackground())
    painter.fillRect(rect(), palette().color(backgroundRole()));
  int flags = int(alignment());
  if (wordWrap())
    flags |= Qt::TextWordWrap;
  else
    flags |= Qt::TextSingleLine;
  const QString shown = DisplayedText();
  const QRect area = contentsRect();
  if (!isEnabled()) {
    // The light copy goes first, one pixel down and right, so that the dark text lies over it and
    // looks engraved.
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawText(area.translated(1, 1), flags, shown);
    painter.setPen(ToQColor(clBtnShadow));
  } else {
    painter.setPen(palette().color(foregroundRole()));
  }
  painter.drawText(area, flags, shown);
}

TVXAURLLabel::TVXAURLLabel(QWidget *Parent) : QLabel(Parent)
{
  setCursor(Qt::PointingHandCursor);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::blue);
  setPalette(pal);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  HoverColor = ToQColor(clBtnFace);
  // Taken after the underline was set, so the hover font differs from the normal one only in
  // lacking it.
  HoverFont = font();
  HoverFont.setUnderline(false);
}

void TVXAURLLabel::enterEvent(QEnterEvent *Event)
{
  QLabel::enterEvent(Event);
  emit MouseEnter();
  // Saved after MouseEnter, so changes a handler makes to the look are kept and come back on
  // leaving.
  FNormalAlignment = alignment();
  FNormalPalette = palette();
  FNormalFont = font();
  FHovering = true;
  setAlignment((HoverAlignment & Qt::AlignHorizontal_Mask) | (HoverLayout & Qt::AlignVertical_Mask));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, HoverColor);
  pal.setColor(QPalette::WindowText, Qt::red);
  setPalette(pal);
  setFont(HoverFont);
}

void TVXAURLLabel::leaveEvent(QEvent *Event)
{
  QLabel::leaveEvent(Event);
  emit MouseLeave();
  if (!FHovering)
    return;
  FHovering = false;
  setAlignment(FNormalAlignment);
  setPalette(FNormalPalette);
  setFont(FNormalFont);
}
