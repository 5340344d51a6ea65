#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"

// Adding files to the database: picture look-ups, the adding mode and its progress window. On a
// SQL Server 2000 collection only the normal mode works.
class TAddFilesPage : public TOptionsPage
{
public:
  TAddFilesPage(TOptionsDialogState &State, TRegLumora &Settings, bool SQLServer2000, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

private:
  TRegLumora &FSettings;
  bool FSQLServer2000;
  TOptionsRadioGroup FMode;
};
