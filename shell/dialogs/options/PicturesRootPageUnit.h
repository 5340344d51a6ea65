#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class TOptionsList;
class TRegLumora;
class TStandardDatabaseDataModule;

// Thumbnail quality and the words that keep a picture file from being taken as an album picture
// (the system database's tblDBPicsExclude).
class TPicturesRootPage : public TOptionsPage
{
public:
  TPicturesRootPage(TOptionsDialogState &State, TRegLumora &Settings, TStandardDatabaseDataModule &System,
                    QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  TOptionsList &ExcludeList() const { return *FExclude; }

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

private:
  TRegLumora &FSettings;
  TStandardDatabaseDataModule &FSystem;
  TOptionsList *FExclude;
};
