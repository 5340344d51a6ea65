/*
 * Declares an options page that edits a copy of a manager's replacement items and writes it back
 * on save; it holds the manager by reference, so the manager must outlive the page.
 */
#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

class TAutoCorrectManager;
class TOptionsList;

// The word and text replacements of auto correction.
class TWordReplacerPage : public TOptionsPage
{
public:
  TWordReplacerPage(TOptionsDialogState &State, TAutoCorrectManager &Manager, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  TOptionsList &List() const { return *FList; }
  // "Clear": asks first.
  void ClearList();

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

private:
  TAutoCorrectManager &FManager;
  TOptionsList *FList;
};
