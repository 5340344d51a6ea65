#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

// Where downloaded album pictures go, and whether found pictures are copied.
class TDownloadedPicturesPage : public TOptionsPage
{
public:
  TDownloadedPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

private:
  TRegLumora &FSettings;
  TOptionsRadioGroup FTarget;
};
