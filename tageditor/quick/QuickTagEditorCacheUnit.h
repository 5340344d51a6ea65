#pragma once

#include <QStringList>

class TManagementDataModule;

// The files whose tags the quick edit panel wrote, so that their albums are regrouped once,
// later, instead of after every edit.
class TQuickTagEditorCache
{
public:
  // File names compare exactly: names that differ in letter case are different files.
  void Add(const QString &FileName);
  bool HasFiles() const { return !FFiles.isEmpty(); }
  const QStringList &Files() const { return FFiles; }
  // Regroups the albums of the collected files, then forgets them in every case. An error of the
  // regrouping is returned, never shown.
  bool Flush(QString *ErrorText = nullptr);

  // The module the regrouping runs on (the application's); without one Flush only forgets.
  void SetManagement(TManagementDataModule *Management) { FManagement = Management; }

private:
  QStringList FFiles;
  TManagementDataModule *FManagement = nullptr;
};

// The one cache of the process, made on first use.
TQuickTagEditorCache &GetQuickTagEditorCache();
void FreeQuickTagEditorCache();
