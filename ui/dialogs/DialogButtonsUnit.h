#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The right-aligned "OK" (default, modal result 1) and "Cancel" (modal result 2) of the small
// dialogs, named OKButton and CancelButton for the translation.
QHBoxLayout *MakeOKCancelRow(QDialog *Dialog, QPushButton *&OKButton, QPushButton *&CancelButton);

class QDialogButtonBox;
// The standard OK and Cancel box, named OKButton and CancelButton, wired to the dialog's accept()
// and reject() (so that a dialog that checks its input in accept() can refuse).
QDialogButtonBox *MakeAcceptRejectButtons(QDialog *Dialog);
