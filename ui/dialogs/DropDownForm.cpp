#include "ui/dialogs/DropDownForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <cmath>

int DropDownTop(int Y, int Height, int WorkBottom, TDropDownPosition &Position)
{
  Position = ddpBelow;
  int top = Y;
  if (Y + Height > WorkBottom) {
    top = Y - Height;
    if (top + Height > WorkBottom)
      top = WorkBottom - Height;
    Position = ddpAbove;
  }
  return top;
}

TRollDownFrames RollDownFrames(int Height, int Resolution)
{
  TRollDownFrames frames;
  frames.Step = int(std::nearbyint(double(Height) / std::max(1, Resolution)));
  if (frames.Step == 0) {
    frames.Step = 1;
    frames.Count = std::max(0, Height);
  } else {
    frames.Count = int(std::nearbyint(double(Height) / frames.Step));
  }
  return frames;
}

TfmDropDown::TfmDropDown(QWidget *Parent) : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint)
{
  resize(410, 222);
  setMouseTracking(true);
}

void TfmDropDown::SetDropShadow(bool Value)
{
  FDropShadow = Value;
  setWindowFlag(Qt::NoDropShadowWindowHint, !Value);
}

void TfmDropDown::Open(QWidget *ParentForm, int X, int Y, int Width, int Height)
{
  if (!ParentForm)
    throw std::runtime_error("DropDownForm must have a parent form.");
  if (Width >= 0)
    resize(Width, height());
  if (Height >= 0)
    resize(width(), Height);
  QScreen *screen = QGuiApplication::screenAt(QPoint(X, Y));
  if (!screen)
    screen = ParentForm->screen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  // The work area's bottom edge is one past its last row, as the desktop reports it.
  move(X, DropDownTop(Y, height(), work.top() + work.height(), FPosition));
  FParentForm = ParentForm;
  FRollDownHeights.clear();
  if (FAnimateDropDown)
    rollDown();
  show();
  FShown = true;
  setForwarding(true);
}

void TfmDropDown::rollDown()
{
  ensurePolished();
  if (layout())
    layout()->activate();
  const QPixmap picture = grab();
  const int w = width(), h = height();
  const TRollDownFrames frames = RollDownFrames(h, FAnimationResolution);
  // The frames are shown by a window of their own above where the form will stand, so the form
  // slides out of its top edge without being shown half laid out.
  QLabel curtain(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  curtain.setAttribute(Qt::WA_ShowWithoutActivating);
  curtain.setObjectName(QStringLiteral("RollDownCurtain"));
  curtain.move(pos());
  for (int i = 1; i <= frames.Count; ++i) {
    const int rows = std::min(frames.Step * i, h);
    curtain.setPixmap(picture.copy(0, h - rows, w, rows));
    curtain.resize(w, rows);
    curtain.show();
    curtain.repaint();
    FRollDownHeights.append(rows);
    // No events run meanwhile: a timer or a key must not find the form half open.
    if (FRollDownSpeed > 0)
      QThread::msleep(FRollDownSpeed);
  }
}

void TfmDropDown::setForwarding(bool On)
{
  if (On == FForwarding)
    return;
  FForwarding = On;
  if (On)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

bool TfmDropDown::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease)
    return QWidget::eventFilter(Watched, Event);
  auto *target = qobject_cast<QWidget *>(Watched);
  if (!target || !FShown)
    return false;
  const bool inside = target == this || isAncestorOf(target);
  const bool onParent = FParentForm && (target == FParentForm || FParentForm->isAncestorOf(target));
  if (!inside && !onParent)
    return false;
  auto *key = static_cast<QKeyEvent *>(Event);
  // Escape closes the form wherever in it the focus is, even on a control that would take it.
  if (Event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (inside)
    return false;
  // Keys still aimed at the parent form belong to the open drop-down.
  QWidget *receiver = focusWidget() ? focusWidget() : this;
  QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
  QCoreApplication::sendEvent(receiver, &copy);
  return true;
}

void TfmDropDown::DropDown(QWidget *ParentForm, int X, int Y, int Width, int Height)
{
  Open(ParentForm, X, Y, Width, Height);
  QEventLoop loop;
  FLoop = &loop;
  if (isVisible())
    loop.exec();
  FLoop = nullptr;
  FShown = false;
  hide();
  ParentForm->activateWindow();
  ParentForm->setFocus();
}

void TfmDropDown::hideEvent(QHideEvent *Event)
{
  QWidget::hideEvent(Event);
  setForwarding(false);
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
    if (FResizeEdges & Qt::RightEdge)
      frame.setWidth(std::max(20, FResizeSize.width() + delta.x()));
    if (FResizeEdges & Qt::BottomEdge)
      frame.setHeight(std::max(20, FResizeSize.height() + delta.y()));
    setGeometry(frame);
  }
  QWidget::mouseMoveEvent(Event);
}
