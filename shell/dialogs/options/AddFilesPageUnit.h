#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

// Adding files to the database: picture look-ups, the adding mode and its progress window. On a
// SQL Server 2000 collection only the normal mode works.
class TAddFilesPage : public TBoundOptionsPage
{
public:
  TAddFilesPage(TOptionsDialogState &State, TRegLumora &Settings, bool SQLServer2000, QWidget *Parent = nullptr);

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  bool FSQLServer2000;
  TOptionsRadioGroup FMode;
};
