#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class QGroupBox;

// Tags: which tags MP3 files get, the ID3v2 version and padding, and how tags are applied.
class TTagsPage : public TBoundOptionsPage
{
public:
  TTagsPage(TOptionsDialogState &State, QWidget *Parent);

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  QGroupBox *FID3v2Group;
};
