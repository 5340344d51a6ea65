#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

// Music information browser: links, charts and the lists of an artist's page.
class TMusicInformationBrowserPage : public TBoundOptionsPage
{
public:
  TMusicInformationBrowserPage(TOptionsDialogState &State, QWidget *Parent);

protected:
  void AfterSave() override;
};
