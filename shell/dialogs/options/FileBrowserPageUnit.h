#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <functional>

class QListWidget;
class QPushButton;

// File browser: the file types it shows besides audio files, the extra folders it offers and the
// colour of files that are not in the database.
class TFileBrowserPage : public TBoundOptionsPage
{
public:
  TFileBrowserPage(TOptionsDialogState &State, QWidget *Parent);

  QListWidget *PathsList() const { return FPaths; }
  void AddPath();
  void RemovePath();

  // Asks for a folder (empty when cancelled); replaceable in tests.
  static inline std::function<QString(QWidget *Parent)> ChooseFolder;

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  QListWidget *FPaths;
  QPushButton *FRemove;
};
