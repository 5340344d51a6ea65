#pragma once

#include "audiofile/mp3tools/SFVCheckerUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "SFV Checker": checks files against SFV lists. The upper list holds the SFV files, the lower one
// the files of the focused list with their results.
class TSFVCheckerForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  explicit TSFVCheckerForm(QWidget *Parent = nullptr);

  static void Execute(QWidget *Parent = nullptr);

  bool AddSFVFile(const QString &FileName);
  // Every "*.sfv" file in the folder and its sub-folders.
  int AddFolder(const QString &Folder);
  void VerifyRows(const QList<int> &Rows);
  void VerifySelected();
  void VerifyAll();
  void RemoveAll();

  int GetCount() const { return int(FLists.size()); }
  const TSFVList &List(int Row) const { return FLists.at(size_t(Row)); }
  QTreeWidget *SFVTree() const { return FSFVTree; }
  QTreeWidget *FileTree() const { return FFileTree; }
  QString LegendText(int State) const;

private:
  void ShowFiles(int Row);
  void UpdateFileRow(int Index, const TSFVList &List);
  void UpdateSFVRow(int Row);
  void UpdateLegend();
  void UpdateButtons();
  // Asks once per list whether files outside its folder may be read.
  bool MayCheckOutside(const TSFVList &List);

  std::vector<TSFVList> FLists;
  QTreeWidget *FSFVTree;
  QTreeWidget *FFileTree;
  QProgressBar *FSFVProgress;
  QProgressBar *FFileProgress;
  QLabel *FLegend[4];
  QPushButton *FVerifySelectedButton;
  QPushButton *FVerifyAllButton;
  QPushButton *FRemoveAllButton;
};
