#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class TRegLumora;

// The switch of auto correction in the tag editors.
class TAutoCorrectPage : public TBoundOptionsPage
{
public:
  TAutoCorrectPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
};
