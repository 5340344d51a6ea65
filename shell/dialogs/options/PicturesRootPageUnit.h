#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class TOptionsList;
class TRegLumora;
class TStandardDatabaseDataModule;

// Thumbnail quality and the words that keep a picture file from being taken as an album picture
// (the system database's tblDBPicsExclude).
class TPicturesRootPage : public TBoundOptionsPage
{
public:
  TPicturesRootPage(TOptionsDialogState &State, TRegLumora &Settings, TStandardDatabaseDataModule &System,
                    QWidget *Parent = nullptr);

  TOptionsList &ExcludeList() const { return *FExclude; }

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  TStandardDatabaseDataModule &FSystem;
  TOptionsList *FExclude;
};
