#pragma once

// "Export/Import Playdata": writes the play data of a chosen set of tracks into a file, or reads
// such a file, matches its items to the collection's tracks, lets the user correct the proposal
// and writes the accepted values into the collection and the files' tags.

#include "core/seams/HookSetUnit.h"
#include "management/playdata/PlayDataExchangeUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class TLumoraDataModule;
class TToolFileList;

// The import's proposal: one row per item of the file, sorted so that the rows to change come
// first, then the identical ones, then those without a track.
class TPlayDataImportModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  static constexpr int kColumnCount = 13;

  void SetRows(std::vector<TPlayDataImportNode> Rows);
  const std::vector<TPlayDataImportNode> &Rows() const { return FRows; }
  TPlayDataImportNode &Row(int Index) { return FRows[size_t(Index)]; }
  void RowChanged(int Index);
  void SetShowPath(bool Value);
  int UnmatchedCount() const;

  int rowCount(const QModelIndex &Parent = {}) const override { return Parent.isValid() ? 0 : int(FRows.size()); }
  int columnCount(const QModelIndex &Parent = {}) const override { return Parent.isValid() ? 0 : kColumnCount; }
  QVariant data(const QModelIndex &Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
  std::vector<TPlayDataImportNode> FRows;
  bool FShowPath = true;
};

class TExportImportPlayDataForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  struct THooks
  {
    // Writes the prepared tags of the files into them (the tag writer).
    std::function<void(const TToolFileList &Files)> ApplyPreparedTags;
    // The file dialogs; empty when cancelled. Unset: the program's own dialogs.
    std::function<QString(const QString &Suggested)> AskSaveFile;
    std::function<QString()> AskOpenFile;
    // The track chooser for a row: a track id, -1 when cancelled. Unset: "Select Track".
    std::function<int(const QString &Title)> SelectTrack;
    // Today's day number; unset: the clock's.
    std::function<int()> Today;
    // Days by which the program's day numbers exceed the engine's.
    int DateOffset = 0;
    LUMORA_HOOKS(THooks, ApplyPreparedTags, AskSaveFile, AskOpenFile, SelectTrack, Today, DateOffset)
  };

  TExportImportPlayDataForm(TLumoraDataModule &Collection, THooks Hooks, QWidget *Parent = nullptr);

  // The whole dialog: after OK the chosen direction runs.
  static void Execute(TLumoraDataModule &Collection, THooks Hooks, QWidget *Parent = nullptr);

  // Export or apply, by the checked radio button; false when the dialog is to stay open.
  bool RunAction();
  void LoadImportFile(const QString &FileName);
  void ExportPlayData();
  void ApplyImport();

  QRadioButton *ExportRadio() const { return FExportRadio; }
  QRadioButton *ImportRadio() const { return FImportRadio; }
  QComboBox *ExportTypeBox() const { return FExportType; }
  QDateEdit *DatePicker() const { return FDatePicker; }
  QLineEdit *FileNameEdit() const { return FFileName; }
  QCheckBox *UpdateTagsBox() const { return FUpdateTags; }
  QCheckBox *ShowPathBox() const { return FShowPath; }
  QComboBox *ActionBox() const { return FActionBox; }
  QTreeView *List() const { return FList; }
  TPlayDataImportModel *Rows() const { return FModel; }
  QLabel *ItemsLabel() const { return FItemsLabel; }
  QLabel *UnmatchedLabel() const { return FUnmatchedLabel; }
  QAction *SelectTracksAction() const { return FSelectTracks; }
  QPushButton *OkButton() const { return FOk; }

protected:
  void done(int Result) override;

private:
  void radioChanged();
  void exportTypeChanged();
  void browse();
  void listChanged();
  void actionChanged();
  void selectTrack();
  QList<int> selectedRows() const;

  TLumoraDataModule &FCollection;
  THooks FHooks;
  QRadioButton *FExportRadio, *FImportRadio;
  QLabel *FExportTypeLabel;
  QComboBox *FExportType;
  QDateEdit *FDatePicker;
  QLabel *FFileLabel;
  QLineEdit *FFileName;
  QPushButton *FBrowse;
  QCheckBox *FUpdateTags, *FShowPath;
  QLabel *FActionLabel;
  QComboBox *FActionBox;
  QAction *FSelectTracks;
  QPushButton *FSelectButton;
  QTreeView *FList;
  TPlayDataImportModel *FModel;
  QLabel *FItemsLabel, *FUnmatchedLabel;
  QPushButton *FOk;
};
