#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <functional>

class QLabel;

// General: read-only files, help and hot keys at start, logical sorting, the character encoding,
// the active language and where the window shows in the task bar and the tray.
class TGeneralPage : public TBoundOptionsPage
{
public:
  TGeneralPage(TOptionsDialogState &State, QWidget *Parent);

  // "Restore Warnings": every message the user chose not to see again is shown again, at once.
  void ClearWarnings();
  // "Change...": a language chosen is stored at once and the program ends without saving the
  // dialog (its texts are loaded only at start).
  void ChangeLanguage();

  // The template dialog of the translations (1 on OK, FileName set); replaceable in tests.
  static inline std::function<int(QString &FileName)> ChooseLanguageFile;
  // Ends the program after a language change; replaceable in tests.
  static inline std::function<void()> TerminateApplication;

protected:
  void AfterLoad() override;

private:
  QLabel *FLanguageLabel;
};
