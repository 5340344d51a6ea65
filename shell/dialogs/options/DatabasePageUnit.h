#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <functional>

class QComboBox;
class QPlainTextEdit;
class TStandardDatabaseDataModule;

// The database's behaviour and the editor of the drop-down value tables of the tag editors.
// "Apply" and "Synchronize" change the system database at once; OK then only reloads the lists.
class TDatabasePage : public TBoundOptionsPage
{
public:
  // Synchronize rebuilds every drop-down table from the collection after asking; it answers
  // whether the user agreed and returns only when the rebuild has ended.
  TDatabasePage(TOptionsDialogState &State, TRegLumora &Settings, TStandardDatabaseDataModule &System,
                std::function<bool()> Synchronize, QWidget *Parent = nullptr);

  // The table of each item of the table box; the first item has none.
  static const QStringList &TableNames();
  void ShowTable();
  void ApplyToTable();
  void SynchronizeTables();

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  TStandardDatabaseDataModule &FSystem;
  std::function<bool()> FSynchronize;
  TOptionsRadioGroup FBrowseMode;
  QComboBox *FTables;
  QPlainTextEdit *FContent;
};
