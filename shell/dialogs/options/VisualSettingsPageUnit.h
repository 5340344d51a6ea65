#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class QComboBox;
class QLabel;

// Visual settings: the theme and its colour, the track lists' colours and the desktop alerts.
class TVisualSettingsPage : public TBoundOptionsPage
{
public:
  TVisualSettingsPage(TOptionsDialogState &State, QWidget *Parent);

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  void themeChanged();

  QComboBox *FTheme;
  QComboBox *FThemeColor;
  QLabel *FThemeColorLabel;
};
