#include "ui/controls/VXASpinEx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

QPixmap arrowGlyph(bool Up)
{
  QImage image(7, 4, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int row = 0; row < 4; ++row) {
    const int y = Up ? row : 3 - row;
    for (int x = 3 - row; x <= 3 + row; ++x)
      image.setPixel(x, y, qRgb(0, 0, 0));
  }
  return QPixmap::fromImage(image);
}

} // namespace

// ---- TTimerSpeedButton

TTimerSpeedButton::TTimerSpeedButton(QWidget *Parent) : QAbstractButton(Parent) { setFocusPolicy(Qt::NoFocus); }

void TTimerSpeedButton::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  QPainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  if (!FGlyph.isNull()) {
    const int offset = isDown() ? 1 : 0;
    painter.drawPixmap((width() - FGlyph.width()) / 2 + offset, (height() - FGlyph.height()) / 2 + offset, FGlyph);
  }
  if (FFocusRect) {
    const int offset = isDown() ? 1 : 0;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3 + offset, 3 + offset, -3 + offset, -3 + offset);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent *Event)
{
  QAbstractButton::mousePressEvent(Event);
  if (Event->button() == Qt::LeftButton && FRepeat) {
    if (!FTimer) {
      FTimer = new QTimer(this);
      connect(FTimer, &QTimer::timeout, this, &TTimerSpeedButton::tick);
    }
    FTimer->setInterval(RepeatDelay);
    FTimer->start();
  }
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent *Event)
{
  if (FTimer)
    FTimer->stop();
  QAbstractButton::mouseReleaseEvent(Event);
}

void TTimerSpeedButton::tick()
{
  FTimer->setInterval(RepeatInterval);
  if (isDown()) {
    try {
      emit clicked(false);
    } catch (...) {
      FTimer->stop();
      throw;
    }
  }
}

// ---- TSpinButton

TSpinButton::TSpinButton(QWidget *Parent) : QWidget(Parent)
{
  FUpButton = new TTimerSpeedButton(this);
  FDownButton = new TTimerSpeedButton(this);
  FDownButton->SetUp(false);
  FFocusedButton = FUpButton;
  SetUpGlyph({});
  SetDownGlyph({});
  connect(FUpButton, &QAbstractButton::pressed, this, [this] { pressed(FUpButton); });
  connect(FDownButton, &QAbstractButton::pressed, this, [this] { pressed(FDownButton); });
  connect(FUpButton, &QAbstractButton::clicked, this, &TSpinButton::UpClick);
  connect(FDownButton, &QAbstractButton::clicked, this, &TSpinButton::DownClick);
  setFocusPolicy(Qt::NoFocus);
  resize(21, 22);
}

void TSpinButton::SetControlEnabled(bool Value)
{
  FUpButton->setEnabled(Value);
  FDownButton->setEnabled(Value);
}

void TSpinButton::SetUpGlyph(const QPixmap &Glyph) { FUpButton->SetGlyph(Glyph.isNull() ? arrowGlyph(true) : Glyph); }
void TSpinButton::SetDownGlyph(const QPixmap &Glyph)
{
  FDownButton->SetGlyph(Glyph.isNull() ? arrowGlyph(false) : Glyph);
}

void TSpinButton::resizeEvent(QResizeEvent *Event)
{
  QWidget::resizeEvent(Event);
  const int w = std::max(15, width());
  FUpButton->setGeometry(0, 0, w, 11);
  FDownButton->setGeometry(0, 10, w, 11);
}

void TSpinButton::pressed(TTimerSpeedButton *Button)
{
  if (focusPolicy() != Qt::NoFocus && FFocusedButton != Button) {
    FFocusedButton->SetDrawFocusRect(false);
    FFocusedButton = Button;
    Button->SetDrawFocusRect(hasFocus());
  }
  if (FFocusControl && FFocusControl->focusPolicy() != Qt::NoFocus && FFocusControl->isEnabled() &&
      !FFocusControl->hasFocus())
    FFocusControl->setFocus(Qt::MouseFocusReason);
  else if (focusPolicy() != Qt::NoFocus && !hasFocus())
    setFocus(Qt::MouseFocusReason);
}

void TSpinButton::keyPressEvent(QKeyEvent *Event)
{
  switch (Event->key()) {
  case Qt::Key_Space: FFocusedButton->click(); break;
  case Qt::Key_Up:
    FFocusedButton = FUpButton;
    FUpButton->click();
    break;
  case Qt::Key_Down:
    FFocusedButton = FDownButton;
    FDownButton->click();
    break;
  default: QWidget::keyPressEvent(Event);
  }
}

// ---- TVXASpinEditEditControl

TVXASpinEditEditControl::TVXASpinEditEditControl(QWidget *Parent) : QLineEdit(Parent)
{
  setText(QStringLiteral("0"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  setFont(font);
}

int TVXASpinEditEditControl::GetValue() const
{
  bool ok = false;
  const int value = text().toInt(&ok);
  return ok ? value : -1;
}

int TVXASpinEditEditControl::ClampValue(int Value) const
{
  if (FMaxValue == FMinValue)
    return Value;
  return qBound(FMinValue, Value, FMaxValue);
}

void TVXASpinEditEditControl::SetValue(int Value) { setText(QString::number(ClampValue(Value))); }

bool TVXASpinEditEditControl::IsValidChar(QChar Char) const
{
  if (Char == QLatin1Char('\r'))
    return false;
  if (!FEditorEnabled && (Char == QLatin1Char('\b') || Char >= QLatin1Char(' ')))
    return false;
  if (Char.unicode() < 0x20 || Char.unicode() == 0x7F)
    return true;
  // An integer field: a decimal separator would only make the value unreadable.
  if (Char >= QLatin1Char('0') && Char <= QLatin1Char('9'))
    return true;
  return Char == QLatin1Char('-') && FMinValue < 0;
}

void TVXASpinEditEditControl::keyPressEvent(QKeyEvent *Event)
{
  if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
    if (isReadOnly()) {
      QApplication::beep();
      return;
    }
    const int value = GetValue();
    if (Event->key() == Qt::Key_Up)
      SetValue(value == -1 ? 1 : value + FIncrement);
    else
      SetValue(value - FIncrement);
    return;
  }
  if (Event->matches(QKeySequence::Paste) || Event->matches(QKeySequence::Cut)) {
    if (FEditorEnabled && !isReadOnly())
      QLineEdit::keyPressEvent(Event);
    return;
  }
  const QString text = Event->text();
  const bool editingKey = Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete;
  if (!text.isEmpty() && (text.at(0).isPrint() || editingKey)) {
    const QChar ch = Event->key() == Qt::Key_Backspace ? QLatin1Char('\b') : text.at(0);
    if (!IsValidChar(ch)) {
      QApplication::beep();
      return;
    }
  } else if (editingKey && !FEditorEnabled) {
    QApplication::beep();
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

void TVXASpinEditEditControl::focusInEvent(QFocusEvent *Event)
{
  QLineEdit::focusInEvent(Event);
  if (FAutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
    selectAll();
}

void TVXASpinEditEditControl::focusOutEvent(QFocusEvent *Event)
{
  const int value = GetValue();
  if (value != -1 && ClampValue(value) != value)
    SetValue(value);
  QLineEdit::focusOutEvent(Event);
}

// ---- TVXASpinEditXP

TVXASpinEditXP::TVXASpinEditXP(QWidget *Parent) : QWidget(Parent)
{
  FEdit = new TVXASpinEditEditControl(this);
  FEdit->setGeometry(0, 0, 30, 21);
  FSpinButton = new TSpinButton(this);
  FSpinButton->setGeometry(30, 0, 21, 22);
  FSpinButton->SetFocusControl(FEdit);
  connect(FSpinButton, &TSpinButton::UpClick, this, &TVXASpinEditXP::StepUp);
  connect(FSpinButton, &TSpinButton::DownClick, this, &TVXASpinEditXP::StepDown);
  connect(FEdit, &QLineEdit::textChanged, this, [this](const QString &Text) {
    FState = Text != FReferenceText;
    emit Change();
  });
  FReferenceText = FEdit->text();
  resize(80, 21);
  SetControlWidth(80);
}

void TVXASpinEditXP::SetControlWidth(int Width)
{
  FLayoutWidth = Width;
  if (width() != Width)
    resize(Width, height());
  FSpinButton->move(Width - FSpinButton->width(), 0);
  FEdit->resize(Width - FSpinButton->width(), FEdit->height());
}

void TVXASpinEditXP::resizeEvent(QResizeEvent *Event)
{
  QWidget::resizeEvent(Event);
  FSpinButton->move(width() - FSpinButton->width(), 0);
  FEdit->resize(width() - FSpinButton->width(), FEdit->height());
}

void TVXASpinEditXP::SetControlEnabled(bool Value)
{
  FEdit->setEnabled(Value);
  FEdit->SetEditorEnabled(Value);
  FSpinButton->SetControlEnabled(Value);
}

void TVXASpinEditXP::ResetValue(int Value)
{
  if (Value <= 0) {
    FEdit->SetValue(0);
    FEdit->clear();
  } else {
    FEdit->SetValue(Value);
  }
  FReferenceText = FEdit->text();
  FState = false;
}

void TVXASpinEditXP::StepUp()
{
  const int value = FEdit->GetValue();
  int next = value == -1 ? 1 : value + FEdit->Increment();
  if (FEdit->MaxValue() != 0 && next > FEdit->MaxValue())
    next = FEdit->MaxValue();
  FState = FEdit->text() != FReferenceText;
  if (FEdit->isReadOnly()) {
    QApplication::beep();
    return;
  }
  FEdit->SetValue(next);
}

void TVXASpinEditXP::StepDown()
{
  int next = FEdit->GetValue() - FEdit->Increment();
  if (next < FEdit->MinValue())
    next = FEdit->MinValue();
  FState = FEdit->text() != FReferenceText;
  if (FEdit->isReadOnly()) {
    QApplication::beep();
    return;
  }
  FEdit->SetValue(next);
}
