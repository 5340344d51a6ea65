#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class QLineEdit;
class TOptionsList;

// The file rename wizard's settings and the replacements for characters that file names may not
// hold, kept in ReplacementFile ("CharacterReplacement.xml" of the rename template folder).
class TFileRenameWizardPage : public TBoundOptionsPage
{
public:
  TFileRenameWizardPage(TOptionsDialogState &State, TRegLumora &Settings, QString ReplacementFile,
                        QWidget *Parent = nullptr);

  TOptionsList &Replacements() const { return *FReplacements; }

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  void replacementChosen();

  QString FReplacementFile;
  TOptionsRadioGroup FRemaining;
  QLineEdit *FFileTypes;
  TOptionsList *FReplacements;
};
