#pragma once

// Pieces the playlist dialogs share.

class QBoxLayout;
class QDialog;
class QPushButton;
class QString;
class QWidget;
class TVXASpinEditXP;

// OK (the default button, named "OKButton") and Cancel at the right of a new last row of Layout;
// OK accepts the dialog, Cancel rejects it. Answers OK.
QPushButton *AddOkCancelRow(QDialog &Dialog, QBoxLayout &Layout);
// A count box of Min to Max showing Value, wide enough for four digits.
TVXASpinEditXP *MakeCountEdit(QWidget *Parent, const QString &Name, int Min, int Max, int Value);
