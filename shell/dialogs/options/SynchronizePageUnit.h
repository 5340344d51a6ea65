#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <functional>

class QComboBox;
class QTreeWidget;
class TAdoConnection;
class TFileVolumeList;
class TLumoraSession;

// Synchronisation: the automatic synchronisation with its interval and watched folders (kept in
// the collection's tblAutoSyncPaths) and how synchronising behaves.
class TSynchronizePage : public TBoundOptionsPage
{
public:
  // ChangeFolders shows the folder choice over Folders and answers whether it was confirmed.
  TSynchronizePage(TOptionsDialogState &State, TRegLumora &Settings, TLumoraSession &Session,
                   TAdoConnection &Collection, std::function<bool(TFileVolumeList &Folders)> ChangeFolders,
                   QWidget *Parent = nullptr);

  // "Change...".
  void ChangeFolders();
  QTreeWidget *Folders() const { return FFolders; }

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  void addFolder(const QString &Path, int VolumeId);

  TLumoraSession &FSession;
  TAdoConnection &FCollection;
  std::function<bool(TFileVolumeList &)> FChangeFolders;
  QComboBox *FInterval;
  QTreeWidget *FFolders;
};
