/*
 * Lays out and paints a dialog header from child labels at fixed positions, without a layout. The
 * setters store a value and then resize a label, switch the bevel or ask for a repaint.
 * resizeEvent keeps the picture at the right edge and the bevel at the bottom, while paintEvent
 * draws the gradient and the bottom line itself.
 */
#include "ui/controls/VXAHeaderPanelUnit.h"

#include "core/journal/LoggerUnit.h"
#include "ui/look/ProgramPicturesUnit.h"
#include "ui/controls/VXAGradientPanelUnit.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

TVXAHeaderPanel::TVXAHeaderPanel(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("TopHeaderPanel"));
  // A child widget does not fill its own background by default, so without this the Window colour
  // set below would not show.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clWindow));
  pal.setColor(QPalette::WindowText, ToQColor(clWindowText));
  setPalette(pal);
  // The panel is still hidden, so Qt holds back the resize event. That matters because resizeEvent
  // uses FImageControl and FBevel, which are created further down.
  resize(360, 64);
  setMinimumHeight(64);

  FImageControl = new QLabel(this);
  FImageControl->setObjectName(QStringLiteral("HeaderImage"));
  FImageControl->setAlignment(Qt::AlignCenter);
  FImageControl->setGeometry(width() - 56, 8, 48, 48);
  FBevel = new QFrame(this);
  FBevel->setObjectName(QStringLiteral("HeaderBevel"));
  FBevel->setFrameShape(QFrame::HLine);
  FBevel->setFrameShadow(QFrame::Sunken);
  FTitleLabel = new QLabel(this);
  FTitleLabel->setObjectName(QStringLiteral("HeaderTitleLabel"));
  QFont bold = FTitleLabel->font();
  bold.setBold(true);
  FTitleLabel->setFont(bold);
  FInfoLabel = new QLabel(this);
  FInfoLabel->setObjectName(QStringLiteral("HeaderInfoLabel"));
  FExtraLabel = new QLabel(this);
  FExtraLabel->setObjectName(QStringLiteral("HeaderExtraLabel"));
  FExtraLabel->hide();
  // Plain text keeps captions that contain markup characters from being read as rich text.
  for (QLabel *label : {FTitleLabel, FInfoLabel, FExtraLabel})
    label->setTextFormat(Qt::PlainText);
  FTitleLabel->move(8, 8);
  FInfoLabel->move(16, 24);
  FExtraLabel->move(16, 40);
  updateBevel();
}

QString TVXAHeaderPanel::Title() const { return FTitleLabel->text(); }
void TVXAHeaderPanel::SetTitle(const QString &Value)
{
  FTitleLabel->setText(Value);
  // No layout manages the labels, so each setter has to fit its label to the new text or a longer
  // one would be cut off.
  FTitleLabel->adjustSize();
}

QString TVXAHeaderPanel::InfoCaption() const { return FInfoLabel->text(); }
void TVXAHeaderPanel::SetInfoCaption(const QString &Value)
{
  FInfoLabel->setText(Value);
  FInfoLabel->adjustSize();
}

QString TVXAHeaderPanel::ExtraCaption() const { return FExtraLabel->text(); }
void TVXAHeaderPanel::SetExtraCaption(const QString &Value)
{
  FExtraLabel->setText(Value);
  FExtraLabel->adjustSize();
  FExtraLabel->setVisible(!Value.isEmpty());
}

void TVXAHeaderPanel::SetResName(const QString &Value)
{
  FResName = Value;
  try {
    // If loading throws, SetImage is not reached and the old picture stays, although ResName()
    // already returns the new name.
    SetImage(LoadProgramPicture(QStringLiteral("DLG"), Value));
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Load Resource Error: ") + QString::fromUtf8(e.what()), llWarning, true);
  }
}

void TVXAHeaderPanel::SetImage(const QImage &Value)
{
  FImage = Value;
  FImageControl->setPixmap(QPixmap::fromImage(Value));
}

int TVXAHeaderPanel::NeededWidth() const
{
  int right = 0;
  // isHidden() is used rather than isVisible() so that the result is also right before the dialog
  // is shown. An info text 200 pixels wide at x = 16 ends at 216, which gives 280 with a picture
  // and 224 without.
  for (const QLabel *label : {FTitleLabel, FInfoLabel, FExtraLabel})
    if (!label->isHidden() && !label->text().isEmpty())
      right = std::max(right, label->x() + label->sizeHint().width());
  // The picture keeps the right 56 pixels.
  return right + (FImage.isNull() ? 8 : 64);
}

void TVXAHeaderPanel::SetNoBottomLine(bool Value)
{
  FNoBottomLine = Value;
  updateBevel();
  update();
}

void TVXAHeaderPanel::SetGradientLine(bool Value)
{
  FGradientLine = Value;
  updateBevel();
  update();
}

void TVXAHeaderPanel::SetBottomLineColor(TColor Value)
{
  FBottomLineColor = Value;
  update();
}

void TVXAHeaderPanel::SetGradientWidth(int Value)
{
  FGradientWidth = Value;
  update();
}

void TVXAHeaderPanel::SetGradientStartColor(TColor Value)
{
  FGradientStartColor = Value;
  update();
}

void TVXAHeaderPanel::SetGradientEndColor(TColor Value)
{
  FGradientEndColor = Value;
  update();
}

// The bevel gives way to the gradient, and NoBottomLine hides it too; both setters must call this
// to keep the three in step.
void TVXAHeaderPanel::updateBevel() { FBevel->setVisible(!FNoBottomLine && !FGradientLine); }

void TVXAHeaderPanel::resizeEvent(QResizeEvent *Event)
{
  QWidget::resizeEvent(Event);
  FImageControl->move(width() - 56, 8);
  FBevel->setGeometry(0, height() - 4, width(), 4);
}

void TVXAHeaderPanel::paintEvent(QPaintEvent *Event)
{
  QWidget::paintEvent(Event);
  QPainter painter(this);
  if (FGradientLine) {
    const TColor start = ColorToRGB(FGradientStartColor), end = ColorToRGB(FGradientEndColor);
    // Dividing by 256.0 keeps the fraction for rounding: a channel going from 170 to 255 is 212.5
    // at i = 128 and becomes 213.
    auto channel = [](int from, int to, int i) { return int(std::lround(from + (to - from) * i / 256.0)); };
    for (int i = 0; i < 256; ++i) {
      const QColor c(channel(TVXAClassHelper::RedOf(start), TVXAClassHelper::RedOf(end), i),
                     channel(TVXAClassHelper::GreenOf(start), TVXAClassHelper::GreenOf(end), i),
                     channel(TVXAClassHelper::BlueOf(start), TVXAClassHelper::BlueOf(end), i));
      // Each band ends where the next begins, so rounding leaves no gaps or overlaps. With a width
      // of 350, band 128 starts at 175.
      const int x0 = MulDiv(i, FGradientWidth, 256);
      painter.fillRect(QRect(x0, height() - 4, MulDiv(i + 1, FGradientWidth, 256) - x0, 4), c);
    }
  }
  // Drawn after the gradient, so the line covers its lowest row. NoBottomLine does not switch the
  // gradient off.
  if (!FNoBottomLine) {
    painter.setPen(ToQColor(FBottomLineColor));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
}
