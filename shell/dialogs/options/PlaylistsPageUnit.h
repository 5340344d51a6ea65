#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"

class QLineEdit;

// The playlist export format and how the browsers enqueue tracks.
class TPlaylistsPage : public TOptionsPage
{
public:
  TPlaylistsPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  // Puts Code into the export format at the caret position the edit had when it was last
  // clicked or typed in.
  void InsertCode(const QString &Code);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  TRegLumora &FSettings;
  QLineEdit *FFormat;
  int FCaret = 0;
  TOptionsRadioGroup FEnqueue;
};
