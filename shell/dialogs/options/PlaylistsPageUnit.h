#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class QLineEdit;

// The playlist export format and how the browsers enqueue tracks.
class TPlaylistsPage : public TBoundOptionsPage
{
public:
  TPlaylistsPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);

  // Puts Code into the export format at the caret position the edit had when it was last
  // clicked or typed in.
  void InsertCode(const QString &Code);

protected:
  void AfterLoad() override;
  void AfterSave() override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QLineEdit *FFormat;
  int FCaret = 0;
  TOptionsRadioGroup FEnqueue;
};
