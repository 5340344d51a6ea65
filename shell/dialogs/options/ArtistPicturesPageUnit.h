#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class TRegLumora;

// The folder of added and downloaded artist pictures.
class TArtistPicturesPage : public TBoundOptionsPage
{
public:
  TArtistPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();
};
