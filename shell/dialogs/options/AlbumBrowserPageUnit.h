#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

// Album browser: its filter, tooltips, multiple selection, logical sorting, picture size, the file
// types removed with an album and its thumbnail cache.
class TAlbumBrowserPage : public TBoundOptionsPage
{
public:
  TAlbumBrowserPage(TOptionsDialogState &State, QWidget *Parent);
};
