/*
 * Asks in a modal dialog which part of the grid to copy and answers with a number, which Execute()
 * reads from the radio buttons only after OK, so that cancelling gives 0.
 */
#include "tageditor/grid/CopySelectFormUnit.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TCopySelectForm::TCopySelectForm(bool RowFocused, QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("CopySelectForm"));
  setWindowTitle(QStringLiteral("Select Data"));
  auto *layout = new QVBoxLayout(this);
  FColumn = new QRadioButton(QStringLiteral("Copy the selected column"), this);
  FAll = new QRadioButton(QStringLiteral("Copy all contents"), this);
  FRow = new QRadioButton(QStringLiteral("Copy the selected row"), this);
  // Without a focused row the other two buttons are disabled, so the default has to be the one
  // that can still be chosen.
  FAll->setChecked(true);
  FColumn->setEnabled(RowFocused);
  FRow->setEnabled(RowFocused);
  for (QRadioButton *button : {FColumn, FAll, FRow})
    layout->addWidget(button);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TCopySelectForm::Choice() const
{
  // The numbers do not follow the order on screen: the row button is the last of the three but
  // answers 2.
  if (FColumn->isChecked())
    return 1;
  if (FRow->isChecked())
    return 2;
  return FAll->isChecked() ? 3 : 0;
}

int TCopySelectForm::Execute(bool RowFocused, QWidget *Parent)
{
  TCopySelectForm form(RowFocused, Parent);
  return form.exec() == QDialog::Accepted ? form.Choice() : 0;
}
