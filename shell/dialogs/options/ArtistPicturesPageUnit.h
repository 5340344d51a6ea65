#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class TRegLumora;

// The folder of added and downloaded artist pictures.
class TArtistPicturesPage : public TOptionsPage
{
public:
  TArtistPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

private:
  TRegLumora &FSettings;
};
