#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

// Artist browser: its filter, tooltips, multiple selection, picture size and thumbnail cache.
class TArtistBrowserPage : public TBoundOptionsPage
{
public:
  TArtistBrowserPage(TOptionsDialogState &State, QWidget *Parent);
};
