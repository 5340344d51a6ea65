/*
 * Builds the button row and the number box that several playlist dialogs have in common. The
 * widgets belong to the dialog or parent passed in, so callers must not delete them.
 */
#include "playlists/dialogs/PlaylistDialogPartsUnit.h"

#include "ui/controls/VXASpinEx.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

QPushButton *AddOkCancelRow(QDialog &Dialog, QBoxLayout &Layout)
{
  auto *buttons = new QHBoxLayout;
  auto *ok = new QPushButton(QStringLiteral("OK"), &Dialog);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), &Dialog);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  Layout.addLayout(buttons);
  // QDialog::accept ends in the virtual done, so a dialog that overrides done can still refuse to
  // close after OK.
  QObject::connect(ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
  return ok;
}

TVXASpinEditXP *MakeCountEdit(QWidget *Parent, const QString &Name, int Min, int Max, int Value)
{
  auto *edit = new TVXASpinEditXP(Parent);
  edit->setObjectName(Name);
  edit->SetMinValue(Min);
  edit->SetMaxValue(Max);
  edit->SetMaxLength(4);
  edit->SetValue(Value);
  edit->SetControlWidth(70);
  edit->setMinimumSize(70, 22);
  return edit;
}
