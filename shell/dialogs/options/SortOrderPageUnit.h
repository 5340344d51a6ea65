#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

// Sort order: whether lists and the music library use the sort-order fields, and how the tag
// editors fill them.
class TSortOrderPage : public TBoundOptionsPage
{
public:
  TSortOrderPage(TOptionsDialogState &State, QWidget *Parent);
};
