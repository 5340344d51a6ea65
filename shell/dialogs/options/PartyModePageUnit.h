#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"

class QCheckBox;
class QLineEdit;

// Party mode: whether it is on, and the password that ends it. The stored password is never shown:
// an empty field keeps it, a typed one replaces it.
class TPartyModePage : public TOptionsPage
{
public:
  TPartyModePage(TOptionsDialogState &State, QWidget *Parent);

  void LoadSettings() override;
  void SaveSettings() override;

private:
  QCheckBox *FEnabled;
  QLineEdit *FPassword;
};
