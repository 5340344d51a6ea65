#pragma once

#include "tagtools/filename/FilenameToTagSubUnit.h"

#include <QPointer>
#include <QWidget>

class TTemplateSelectionForm;

// The matcher that also chooses a template: of all templates (the user's first) those that fit the
// prepared name with the most fields win; the selection dialog settles a tie when allowed.
class TFilenameToTag : public TFilenameToTagSubClass
{
public:
  // Owner parents the selection dialog. Matches anchored at the first character (mode 1).
  TFilenameToTag(QWidget *Owner, bool UseFullPath, const QString &SettingsFolder);
  ~TFilenameToTag() override;

  // The chosen template; empty when none fits; kAbort when the user left the selection dialog
  // without OK. Sets no values: the caller matches the result.
  QString FindTemplate(bool ShowDialog);

  static inline const QString kAbort = QStringLiteral("ABORT");

private:
  QPointer<QWidget> FOwner;
  QPointer<TTemplateSelectionForm> FDialog;
};
