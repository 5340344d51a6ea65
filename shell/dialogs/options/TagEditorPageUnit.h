#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class TRegLumora;

// The tag editor's settings, with links to the pages of its tools.
class TTagEditorPage : public TBoundOptionsPage
{
public:
  TTagEditorPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();
};
