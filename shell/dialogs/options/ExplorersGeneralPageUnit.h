#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class QCheckBox;
class QComboBox;

// Track lists in general: selection, lines, columns, the double-click action and the thumbnail cache.
class TExplorersGeneralPage : public TBoundOptionsPage
{
public:
  TExplorersGeneralPage(TOptionsDialogState &State, QWidget *Parent);

protected:
  void AfterLoad() override;

private:
  void doubleClickActionChanged();

  QComboBox *FDoubleClickAction;
  QCheckBox *FTransferAll;
};
