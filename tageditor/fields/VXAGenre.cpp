/*
 * Offers the genre as an editable combo whose text, not its index, is the value, so a genre
 * outside the list is possible. Edits repaint the field through editTextChanged, except while
 * FLoading marks a change made by the code itself.
 */
#include "tageditor/fields/VXAGenre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

TVXASimpleGenre::TVXASimpleGenre(QWidget *Parent) : TAbstractVXAGenre(Parent, {}, 21)
{
  resize(218, 21);
  FCheckBox->setGeometry(0, 0, 81, 21);
  FCheckBox->setText(QStringLiteral("&Genre"));
  FCombo = new QComboBox(this);
  FCombo->setEditable(true);
  FCombo->setInsertPolicy(QComboBox::NoInsert);
  // Typing happens in the combo's inner line edit, so both are watched for Alt+L and for losing
  // the focus.
  AttachEditor(FCombo, 21, {FCombo, FCombo->lineEdit()});
  FCombo->setGeometry(118, 0, 100, 21);
  // AttachEditor measured the combo at its default place; the margin is taken again for the new
  // one: 218 - (118 + 100) = 0.
  RememberAnchors();
  FCombo->setEnabled(false);
  FEnabled = false;
  connect(FCombo, &QComboBox::editTextChanged, this, [this] {
    if (!FLoading)
      UpdateStateColor();
  });
  UpdateStateColor();
}

bool TVXASimpleGenre::eventFilter(QObject *Watched, QEvent *Event)
{
  // Focus that stays within the combo is not an exit.
  if (Event->type() == QEvent::FocusOut && (Watched == FCombo || Watched == FCombo->lineEdit()) && !FCombo->hasFocus())
    emit OnEditExit();
  return TAbstractVXAGenre::eventFilter(Watched, Event);
}

QStringList TVXASimpleGenre::ComboItems() const
{
  QStringList items;
  for (int i = 0; i < FCombo->count(); ++i)
    items << FCombo->itemText(i);
  return items;
}

void TVXASimpleGenre::SetComboItems(const QStringList &Items)
{
  // Clearing the combo also clears its text, so it is saved and put back, with FLoading holding
  // off repaints meanwhile.
  const QString text = FCombo->currentText();
  QStringList sorted = Items;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString &A, const QString &B) { return A.localeAwareCompare(B) < 0; });
  FLoading = true;
  FCombo->clear();
  FCombo->addItems(sorted);
  FCombo->setEditText(text);
  FLoading = false;
}

QString TVXASimpleGenre::GetGenreText() const { return FCombo->currentText(); }

void TVXASimpleGenre::SetGenreText(const QString &Text)
{
  FCombo->setEditText(Text);
  UpdateStateColor();
}

void TVXASimpleGenre::LoadValue(const QString &Value, const QString &Reference)
{
  if (Locked())
    return;
  // State compares with Reference, not Value: loading "Rock" with reference "Pop" counts as
  // changed.
  FReference = Reference;
  FLoading = true;
  FCombo->setEditText(Value);
  FLoading = false;
}

void TVXASimpleGenre::AdjustComboWidth()
{
  FCombo->resize(width() - 118, FCombo->height());
  RememberAnchors();
}

bool TVXASimpleGenre::State() const { return FCombo->currentText() != FReference; }

void TVXASimpleGenre::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FCombo->setEnabled(Value);
  UpdateStateColor();
}
