#pragma once

// The way from the add-files dialog into the collection: the dialog, the scan for files not yet
// stored and the adding job with its progress window and job-list entry.

#include "database/adding/AddFilesThreadManagerUnit.h"

#include <optional>

class IDatabaseSession;
class QWidget;
class TLumoraDataModule;
class TManagementDataModule;
class TAddToDBProgressForm;

struct TAddFilesContext
{
  TLumoraDataModule &Collection;
  TManagementDataModule &Management;
  const IDatabaseSession &Session;
};

namespace AddFilesStarter {

// Shows the dialog and adds what was chosen. Nothing when the dialog was cancelled or found no
// new files; otherwise the job's result. Window, when given, receives the progress window while
// the job runs.
std::optional<TAddFilesResult> Run(const TAddFilesContext &Context, const QString &InitialFolder = QString(),
                                   QWidget *Parent = nullptr,
                                   const std::function<void(TAddToDBProgressForm *)> &Window = {});
// Adds the files of chosen folders (the dialog's result) with the progress window.
std::optional<TAddFilesResult> AddFolders(const TAddFilesContext &Context, const TFileVolumeList &Folders,
                                          QWidget *Parent = nullptr,
                                          const std::function<void(TAddToDBProgressForm *)> &Window = {});

} // namespace AddFilesStarter
