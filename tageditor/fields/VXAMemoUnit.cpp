/*
 * Shows a multi-line text below its lock check box and counts it as changed while it differs from
 * FReference. Loaded texts and references both pass through memoText, so line ends alone make no
 * difference. Changes of the text repaint the state colour through the textChanged connection.
 */
#include "tageditor/fields/VXAMemoUnit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {
constexpr int kMemoCheckBoxHeight = 17;
constexpr int kMemoSpacer = 7;

// The memo keeps line feeds only; a stored CR LF must not count as a change.
QString memoText(QString Text)
{
  // The pair goes first: with the lone CR replaced before it, CR LF would turn into two line feeds
  // and add an empty line.
  return Text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
} // namespace

TVXAMemo::TVXAMemo(QWidget *Parent) : TVXAFieldControl(Parent, {true, true}, 125 + kMemoCheckBoxHeight + kMemoSpacer)
{
  resize(125, 125 + kMemoCheckBoxHeight + kMemoSpacer);
  FCheckBox->setGeometry(0, 0, 125, kMemoCheckBoxHeight);
  FMemo = new QPlainTextEdit(this);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FEditor = FMemo;
  ListenForLockKey(FMemo);
  resizeEvent(nullptr);
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { UpdateStateColor(); });
  UpdateStateColor();
}

void TVXAMemo::resizeEvent(QResizeEvent *Event)
{
  if (Event)
    QWidget::resizeEvent(Event);
  FCheckBox->resize(width(), kMemoCheckBoxHeight);
  FMemo->setGeometry(0, kMemoCheckBoxHeight + kMemoSpacer, width(),
                     std::max(0, height() - kMemoCheckBoxHeight - kMemoSpacer));
}

// An empty memo gives a list of one empty string, not an empty list.
QStringList TVXAMemo::Lines() const { return EditText().split(QLatin1Char('\n')); }
void TVXAMemo::SetLines(const QStringList &Value) { SetEditText(Value.join(QLatin1Char('\n'))); }
QString TVXAMemo::EditText() const { return FMemo->toPlainText(); }
void TVXAMemo::SetEditText(const QString &Value) { FMemo->setPlainText(memoText(Value)); }

void TVXAMemo::LoadValue(const QString &Value, const QString &Reference)
{
  if (!Locked()) {
    // The reference is set before the text, because setPlainText raises textChanged and State then
    // compares with FReference.
    FReference = memoText(Reference);
    FMemo->setPlainText(memoText(Value));
  }
  UpdateStateColor();
}

bool TVXAMemo::State() const { return EditText() != FReference; }

QPoint TVXAMemo::GetCaretPos() const
{
  const QTextCursor cursor = FMemo->textCursor();
  return {cursor.positionInBlock(), cursor.blockNumber()};
}
