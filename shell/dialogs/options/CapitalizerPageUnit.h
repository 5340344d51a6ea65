#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class TAutoCorrectManager;

// How auto correction capitalises, with its custom characters and word list. Saving also writes
// the auto correction rules to their file, in the character set WriteEncoding gives.
class TCapitalizerPage : public TOptionsPage
{
public:
  TCapitalizerPage(TOptionsDialogState &State, TAutoCorrectManager &Manager, std::function<QString()> WriteEncoding,
                   QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  const TOptionsRadioGroup &Modes() const { return FModes; }

private:
  void modeChanged();

  TAutoCorrectManager &FManager;
  std::function<QString()> FWriteEncoding;
  TOptionsRadioGroup FModes;
  QLineEdit *FCustom;
  QPlainTextEdit *FWords;
};
