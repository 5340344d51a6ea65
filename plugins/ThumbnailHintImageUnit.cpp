/*
 * Implements a small pop-up that shows a picture, opens its file on a double-click and closes when
 * the mouse leaves. The label covers nearly the whole window and receives the mouse events, so
 * they are caught through an event filter.
 */
#include "plugins/ThumbnailHintImageUnit.h"

#include "platform/FileOps.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

TThumbnailHintImage::TThumbnailHintImage(QWidget *Parent) : QWidget(Parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("ThumbnailHintImage"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(130, 130);
  FImage = new QLabel(this);
  FImage->setObjectName(QStringLiteral("Image1"));
  // 128 pixels at offset 1 in a window of 130 leave one pixel on each side for the frame drawn by
  // paintEvent().
  FImage->setGeometry(1, 1, 128, 128);
  FImage->setAlignment(Qt::AlignCenter);
  FImage->setCursor(Qt::PointingHandCursor);
  FImage->setToolTip(TLumoraTranslationEngine::GetInstance().GetMiscString(372));
  FImage->installEventFilter(this);
}

void TThumbnailHintImage::SetPictureFile(const QString &FileName)
{
  FPictureFile = FileName;
  // Tested once here; the double-click relies on the stored answer.
  FOpens = QFileInfo(FileName).isFile();
  if (FOpens)
    FImage->setCursor(Qt::PointingHandCursor);
  else
    FImage->unsetCursor();
}

bool TThumbnailHintImage::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FImage) {
    if (Event->type() == QEvent::MouseButtonDblClick && FOpens) {
      LumoraFileOps::OpenDocument(FPictureFile);
      return true;
    }
    if (Event->type() == QEvent::Leave)
      close();
  }
  return QWidget::eventFilter(Watched, Event);
}

void TThumbnailHintImage::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  close();
}

void TThumbnailHintImage::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(Qt::gray);
  // drawRect() with a thin pen reaches one pixel past the width, so 130 is cut to 129 to keep the
  // right and bottom lines inside.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
