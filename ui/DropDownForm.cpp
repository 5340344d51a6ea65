/*
 * A popup window that is placed below or above a given point and can be resized with the mouse.
 * Open only shows it; DropDown also blocks in a local event loop until hideEvent, reached however
 * the popup closes, ends that loop. The side chosen in Open is kept in FPosition and decides which
 * edges a mouse press can grab.
 */
#include "ui/DropDownForm.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

int DropDownTop(int Y, int Height, int WorkBottom, TDropDownPosition &Position)
{
  Position = ddpBelow;
  int top = Y;
  // An exact fit stays below. With Y 900, height 222 and bottom 1080, 1122 is too low, so the top
  // becomes 678.
  if (Y + Height > WorkBottom) {
    top = Y - Height;
    // True only when Y itself lies under the work area: Y 1400 gives 1178, which is pulled up to
    // 858.
    if (top + Height > WorkBottom)
      top = WorkBottom - Height;
    Position = ddpAbove;
  }
  return top;
}

TfmDropDown::TfmDropDown(QWidget *Parent) : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint)
{
  resize(410, 222);
  setMouseTracking(true);
}

void TfmDropDown::SetDropShadow(bool Value)
{
  FDropShadow = Value;
  // Qt hides a window whose flags change, so this belongs before Open.
  setWindowFlag(Qt::NoDropShadowWindowHint, !Value);
}

void TfmDropDown::Open(QWidget *ParentForm, int X, int Y, int Width, int Height)
{
  if (!ParentForm)
    throw std::runtime_error("DropDownForm must have a parent form.");
  // A negative width or height keeps the current one.
  if (Width >= 0)
    resize(Width, height());
  if (Height >= 0)
    resize(width(), Height);
  // screenAt() gives null for a point outside every screen; the parent's screen then serves.
  QScreen *screen = QGuiApplication::screenAt(QPoint(X, Y));
  if (!screen)
    screen = ParentForm->screen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  // The work area's bottom edge is one past its last row, as the desktop reports it.
  move(X, DropDownTop(Y, height(), work.top() + work.height(), FPosition));
  show();
  FShown = true;
}

void TfmDropDown::DropDown(QWidget *ParentForm, int X, int Y, int Width, int Height)
{
  Open(ParentForm, X, Y, Width, Height);
  QEventLoop loop;
  FLoop = &loop;
  // If the popup is already hidden again, its hideEvent came before FLoop was set and nothing
  // would end the loop.
  if (isVisible())
    loop.exec();
  // Cleared before hide(), so that a later hideEvent cannot reach the local loop after it is gone.
  FLoop = nullptr;
  FShown = false;
  hide();
  ParentForm->activateWindow();
  ParentForm->setFocus();
}

void TfmDropDown::hideEvent(QHideEvent *Event)
{
  QWidget::hideEvent(Event);
  FShown = false;
  if (FLoop)
    FLoop->quit();
}

void TfmDropDown::keyPressEvent(QKeyEvent *Event)
{
  if (Event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(Event);
}

void TfmDropDown::mousePressEvent(QMouseEvent *Event)
{
  const QPoint pos = Event->position().toPoint();
  FResizeEdges = {};
  if (FSizable && Event->button() == Qt::LeftButton) {
    if (pos.x() >= width() - 5)
      FResizeEdges |= Qt::RightEdge;
    if (FPosition == ddpBelow && pos.y() >= height() - 5)
      FResizeEdges |= Qt::BottomEdge;
    if (FPosition == ddpAbove && pos.y() < 5)
      FResizeEdges |= Qt::TopEdge;
  }
  // Start point and size are kept so that each move works from the total distance. Global
  // coordinates stay valid while the window changes under the pointer.
  FResizeStart = Event->globalPosition().toPoint();
  FResizeSize = size();
  // A press outside a popup closes it in Qt without reaching the window under the pointer.
  QWidget::mousePressEvent(Event);
}

void TfmDropDown::mouseMoveEvent(QMouseEvent *Event)
{
  if (FResizeEdges && (Event->buttons() & Qt::LeftButton)) {
    const QPoint delta = Event->globalPosition().toPoint() - FResizeStart;
    QRect frame = geometry();
    // Neither side shrinks below 20 pixels: a width of 410 dragged left by 400 would be 10 and
    // becomes 20.
    if (FResizeEdges & Qt::RightEdge)
      frame.setWidth(std::max(20, FResizeSize.width() + delta.x()));
    if (FResizeEdges & Qt::BottomEdge)
      frame.setHeight(std::max(20, FResizeSize.height() + delta.y()));
    setGeometry(frame);
  }
  QWidget::mouseMoveEvent(Event);
}
