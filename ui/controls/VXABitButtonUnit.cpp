#include "ui/controls/VXABitButtonUnit.h"

#include "ui/look/XPThemeColorsUnit.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TVXABitBtn::TVXABitBtn(QWidget *Parent) : QPushButton(Parent) { setAttribute(Qt::WA_Hover); }

void TVXABitBtn::SetImageList(const QList<QPixmap> *Value)
{
  FImageList = Value;
  update();
}

void TVXABitBtn::SetImageIndex(int Value)
{
  FImageIndex = Value;
  update();
}

void TVXABitBtn::SetTextAlignment(TTextAlignment Value)
{
  FTextAlignment = Value;
  update();
}

void TVXABitBtn::SetDropDownMenu(QMenu *Value)
{
  FDropDownMenu = Value;
  update();
}

void TVXABitBtn::SetLayout(TButtonLayout Value)
{
  FLayout = Value;
  update();
}

void TVXABitBtn::SetMargin(int Value)
{
  if (Value < -1)
    return;
  FMargin = Value;
  update();
}

void TVXABitBtn::SetSpacing(int Value)
{
  FSpacing = Value;
  update();
}

void TVXABitBtn::SetStyle(TButtonStyle Value)
{
  FStyle = Value;
  update();
}

const QPixmap *TVXABitBtn::image() const
{
  if (!FImageList || FImageIndex < 0 || FImageIndex >= FImageList->size())
    return nullptr;
  return &FImageList->at(FImageIndex);
}

QRect TVXABitBtn::contentRect() const
{
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QRect TVXABitBtn::TextRect() const
{
  QRect r = contentRect();
  if (FImageIndex == -1) {
    r.setLeft(3);
  } else if (FImageList) {
    const int imageWidth = FImageList->isEmpty() ? 0 : FImageList->first().width();
    r.setLeft(r.left() + imageWidth + 3 + (FTextAlignment == taLeft ? 3 : 0));
  } else {
    r.setLeft(r.left() + 3);
  }
  if (FDropDownMenu)
    r.setRight(r.right() - 9);
  return r;
}

QPoint TVXABitBtn::ImagePos() const
{
  const QPixmap *picture = image();
  const int y = (height() - (picture ? picture->height() : 0)) / 2;
  return QPoint(y + 1, y);
}

QList<QPoint> TVXABitBtn::DropDownArrowPixels() const
{
  const int x = width() - 10;
  const int y = (height() - 3) / 2;
  return {{x - 2, y - 1}, {x - 1, y - 1}, {x, y - 1}, {x + 1, y - 1}, {x + 2, y - 1},
          {x - 1, y},     {x, y},         {x + 1, y}, {x, y + 1}};
}

void TVXABitBtn::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  if (FHot)
    option.state |= QStyle::State_MouseOver;
  if (FFocusedLook)
    option.features |= QStyleOptionButton::DefaultButton;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

  if (const QPixmap *picture = image()) {
    QPixmap shown = *picture;
    if (!isEnabled()) {
      QStyleOption plain;
      plain.initFrom(this);
      shown = style()->generatedIconPixmap(QIcon::Disabled, shown, &plain);
    }
    painter.drawPixmap(ImagePos(), shown);
  }
  const QRect textRect = TextRect();
  const Qt::Alignment alignment = Qt::AlignVCenter | (FTextAlignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
  const QString shownText = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
  style()->drawItemText(&painter, textRect, int(alignment) | Qt::TextShowMnemonic | Qt::TextSingleLine, palette(),
                        isEnabled(), shownText, QPalette::ButtonText);
  if (FDropDownMenu) {
    painter.setPen(ToQColor(clWindowText));
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    for (const QPoint &p : DropDownArrowPixels())
      painter.drawPoint(p + shift);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentRect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void TVXABitBtn::enterEvent(QEnterEvent *Event)
{
  QPushButton::enterEvent(Event);
  FHot = true;
  update();
}

void TVXABitBtn::leaveEvent(QEvent *Event)
{
  QPushButton::leaveEvent(Event);
  FHot = false;
  update();
}

void TVXABitBtn::mouseReleaseEvent(QMouseEvent *Event)
{
  const bool inside = rect().contains(Event->position().toPoint());
  const bool wasDown = isDown();
  QPointer<TVXABitBtn> self(this);
  QPushButton::mouseReleaseEvent(Event); // delivers the click once
  if (!self)
    return;
  if (Event->button() == Qt::LeftButton && inside && wasDown && FDropDownMenu)
    FDropDownMenu->popup(mapToGlobal(QPoint(0, height())));
  FHot = false;
  FFocusedLook = true;
  update();
}
