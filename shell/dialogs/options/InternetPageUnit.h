#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class QComboBox;
class QGroupBox;

// Internet: the proxy, the last.fm account and the automatic update check.
class TInternetPage : public TBoundOptionsPage
{
public:
  TInternetPage(TOptionsDialogState &State, QWidget *Parent);

  // last.fm reports only what the two built-in players play.
  void PlayerChosen(int PlayerType);

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  QGroupBox *FLastFMGroup;
  QComboBox *FUpdateInterval;
};
