#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

// Where downloaded album pictures go, and whether found pictures are copied.
class TDownloadedPicturesPage : public TBoundOptionsPage
{
public:
  TDownloadedPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  TOptionsRadioGroup FTarget;
};
