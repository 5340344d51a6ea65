#pragma once

// What the file rename wizard works with besides the files, and what its pages share.

#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QString>

#include <functional>

class TLumoraDataModule;
class TManagementDataModule;

// The file names of the play queue's entries, as the wizard changes them.
class IRenameWizardQueue
{
public:
  virtual ~IRenameWizardQueue() = default;
  virtual int GetCount() const = 0;
  virtual QString GetEntryFileName(int Index) const = 0;
  virtual void SetEntryFileName(int Index, const QString &FileName) = 0;
};

// What the wizard works with besides the files; a member left empty is skipped. The player is the
// application's current one.
struct TFileRenameWizardContext
{
  TLumoraDataModule *Collection = nullptr;
  TManagementDataModule *Management = nullptr;
  IRenameWizardQueue *Queue = nullptr;
  // Shows the error log (an HTML file); without it the wizard shows the log in a window of its own.
  std::function<void(const QString &LogFile)> ShowErrorLog;
  // Opens the options on the rename wizard's page; without it "Options..." is disabled.
  std::function<void()> ShowOptions;
};

namespace FileRenameWizard {

inline const TLumoraTranslationEngine &engine() { return TLumoraTranslationEngine::GetInstance(); }
inline QString dialogText(int Index) { return engine().GetFRWDialogString(Index); }

inline QString withSlash(const QString &Folder)
{
  return Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

} // namespace FileRenameWizard
