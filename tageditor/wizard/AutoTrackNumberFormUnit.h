#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class TRegLumora;
class TVXASpinEditXP;

// Asks for the first track number and whether the total number of tracks is written too.
class TAutoTrackNumberForm : public QDialog
{
  Q_OBJECT

public:
  explicit TAutoTrackNumberForm(QWidget *Parent = nullptr);

  TVXASpinEditXP *InitialTrackEdit() const { return FSpin; }
  QCheckBox *IncludeTotalCheckBox() const { return FIncludeTotal; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

  // The modal result (1 OK, 2 Cancel). Only OK fills the outputs and stores "Include Total
  // Tracks" for the next time. Settings: the application's when nullptr.
  static int Execute(int &StartNumber, bool &IncludeTotal, TRegLumora *Settings = nullptr);

private:
  TVXASpinEditXP *FSpin;
  QCheckBox *FIncludeTotal;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};
