/*
 * Makes the OK and Cancel buttons of a dialog in two variants that differ in how the dialog ends.
 * The plain row closes it at once with a fixed result, while the button box goes through the
 * dialog's virtual accept and reject.
 */
#include "ui/dialogs/DialogButtonsUnit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *MakeOKCancelRow(QDialog *Dialog, QPushButton *&OKButton, QPushButton *&CancelButton)
{
  OKButton = new QPushButton(QStringLiteral("OK"), Dialog);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), Dialog);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // Calling done() bypasses any accept() override. Escape normally ends a QDialog with 0, so
  // callers should expect 0 as well as 2 for a cancelled dialog.
  QObject::connect(OKButton, &QPushButton::clicked, Dialog, [Dialog] { Dialog->done(1); });
  QObject::connect(CancelButton, &QPushButton::clicked, Dialog, [Dialog] { Dialog->done(2); });
  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(OKButton);
  row->addWidget(CancelButton);
  return row;
}

QDialogButtonBox *MakeAcceptRejectButtons(QDialog *Dialog)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  return buttons;
}
