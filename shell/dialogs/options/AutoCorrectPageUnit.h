#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"

class TRegLumora;

// The switch of auto correction in the tag editors.
class TAutoCorrectPage : public TOptionsPage
{
public:
  TAutoCorrectPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

private:
  TRegLumora &FSettings;
};
