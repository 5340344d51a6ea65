#pragma once

// "Select Data": which part of the grid "Copy to Excel" puts on the clipboard.

#include <QDialog>

class QRadioButton;

class TCopySelectForm : public QDialog
{
  Q_OBJECT

public:
  explicit TCopySelectForm(bool RowFocused, QWidget *Parent = nullptr);
  // 0 cancelled, 1 the selected column, 2 the selected row, 3 all contents. Without a focused row
  // only all contents can be chosen.
  static int Execute(bool RowFocused, QWidget *Parent = nullptr);
  // The choice as Execute answers it after OK.
  int Choice() const;

  QRadioButton *ColumnButton() const { return FColumn; }
  QRadioButton *AllButton() const { return FAll; }
  QRadioButton *RowButton() const { return FRow; }

private:
  QRadioButton *FColumn;
  QRadioButton *FAll;
  QRadioButton *FRow;
};
