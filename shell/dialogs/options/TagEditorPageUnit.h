#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class TRegLumora;

// The tag editor's settings, with links to the pages of its tools.
class TTagEditorPage : public TOptionsPage
{
public:
  TTagEditorPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

private:
  TRegLumora &FSettings;
};
