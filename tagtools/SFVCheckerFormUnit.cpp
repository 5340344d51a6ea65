/*
 * Drives a dialog that loads SFV lists into memory, verifies them on the calling thread and shows
 * the results in two trees. A list's index in FLists is also its row number in the upper tree, so
 * both must grow and empty together. The lower tree is refilled from whichever list becomes
 * current. Verification writes into the stored list, and the rows, the progress bars and the
 * legend are then redrawn from it, with Qt events processed between files so that the window
 * repaints.
 */
#include "tagtools/SFVCheckerFormUnit.h"

#include "core/text/FormatUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The position is the state number of a list: 0 unchecked, 1 good, 2 errors, 3 not found.
// UpdateLegend relies on this order.
const char *const kLegendFormats[] = {"Unckecked (%d files)", "Good (%d files)", "Errors (%d files)",
                                      "Not Found (%d files)"};

} // namespace

TSFVCheckerForm::TSFVCheckerForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("SFVCheckerForm"))
{
  setWindowTitle(QStringLiteral("SFV Checker"));
  TopHeaderPanel()->SetTitle(windowTitle());
  auto *layout = new QVBoxLayout(this);
  // Below the header panel, which keeps its own place.
  layout->setContentsMargins(8, 72, 8, 8);
  FSFVTree = new QTreeWidget(this);
  FSFVTree->setHeaderLabels({QStringLiteral("SFV File"), QStringLiteral("Files")});
  FSFVTree->setRootIsDecorated(false);
  FSFVTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The current item is null once the tree has been emptied, and the lower tree is then left to
  // the caller.
  connect(FSFVTree, &QTreeWidget::currentItemChanged, this, [this] {
    if (QTreeWidgetItem *item = FSFVTree->currentItem())
      ShowFiles(FSFVTree->indexOfTopLevelItem(item));
  });
  FFileTree = new QTreeWidget(this);
  FFileTree->setHeaderLabels({QStringLiteral("File"), QStringLiteral("CRC"), QStringLiteral("State")});
  FFileTree->setRootIsDecorated(false);
  // The names take the room the counts, sums and states leave.
  for (QTreeWidget *tree : {FSFVTree, FFileTree}) {
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  FSFVProgress = new QProgressBar(this);
  FFileProgress = new QProgressBar(this);
  FSFVProgress->hide();
  FFileProgress->hide();
  layout->addWidget(FSFVTree, 1);
  layout->addWidget(FSFVProgress);
  layout->addWidget(FFileTree, 1);
  layout->addWidget(FFileProgress);
  auto *legend = new QHBoxLayout;
  // A reference to the array slot, so that the new label is stored in FLegend and not in a copy of
  // the pointer.
  for (QLabel *&label : FLegend) {
    label = new QLabel(this);
    legend->addWidget(label);
  }
  layout->addLayout(legend);

  auto *buttons = new QHBoxLayout;
  // Returns the button so that the ones UpdateButtons switches can be kept in fields; the others
  // need no pointer.
  auto button = [&](const QString &Caption, auto Slot) {
    auto *b = new QPushButton(Caption, this);
    connect(b, &QPushButton::clicked, this, Slot);
    buttons->addWidget(b);
    return b;
  };
  button(QStringLiteral("Add File.."), [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select SFV File"), QString(),
                                                      QStringLiteral("SFV Files (*.sfv)"));
    if (!file.isEmpty())
      AddSFVFile(file);
  });
  button(QStringLiteral("Add Files..."), [this] {
    const QString folder = QFileDialog::getExistingDirectory(this);
    if (!folder.isEmpty())
      AddFolder(folder);
  });
  FVerifySelectedButton = button(QStringLiteral("Verify Selected"), [this] { VerifySelected(); });
  FVerifyAllButton = button(QStringLiteral("Verify All"), [this] { VerifyAll(); });
  FRemoveAllButton = button(QStringLiteral("Remove All"), [this] { RemoveAll(); });
  FVerifySelectedButton->setObjectName(QStringLiteral("VerifySelectedButton"));
  FVerifyAllButton->setObjectName(QStringLiteral("VerifyAllButton"));
  FRemoveAllButton->setObjectName(QStringLiteral("RemoveAllButton"));
  // Connected after the three buttons exist, because UpdateButtons dereferences them.
  connect(FSFVTree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  buttons->addStretch();
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  UpdateLegend();
  UpdateButtons();
  DialogCreated();
}

void TSFVCheckerForm::Execute(QWidget *Parent)
{
  TSFVCheckerForm form(Parent);
  form.exec();
}

// A list that fails to load leaves the form unchanged. Names are not compared with those already
// held, so adding the same file twice gives two rows.
bool TSFVCheckerForm::AddSFVFile(const QString &FileName)
{
  TSFVList list;
  if (!list.Load(QFileInfo(FileName).absoluteFilePath()))
    return false;
  FLists.push_back(list);
  // The empty item goes in right after the list, at the same index, and UpdateSFVRow then fills it
  // by that number.
  FSFVTree->addTopLevelItem(new QTreeWidgetItem);
  UpdateSFVRow(int(FLists.size()) - 1);
  FSFVProgress->setMaximum(int(FLists.size()));
  UpdateLegend();
  // Adding a row selects nothing, so no selection signal would enable Verify All and Remove All.
  UpdateButtons();
  return true;
}

// Returns how many lists were loaded, not how many were found: three files of which one fails to
// load give 2.
int TSFVCheckerForm::AddFolder(const QString &Folder)
{
  TRecursiveScan scan;
  scan.ScanFolder(Folder, QStringLiteral("*.sfv;"));
  int added = 0;
  for (const QString &file : scan.Files)
    added += AddSFVFile(file) ? 1 : 0;
  return added;
}

void TSFVCheckerForm::UpdateSFVRow(int Row)
{
  const TSFVList &list = FLists[size_t(Row)];
  QTreeWidgetItem *item = FSFVTree->topLevelItem(Row);
  item->setText(0, list.SFVFile);
  item->setText(1, QString::number(list.Files.size()));
  static const char *const states[] = {"Unchecked", "Good", "Errors"};
  item->setToolTip(0, QLatin1String(states[list.State < 3 ? list.State : 0]));
  item->setData(0, Qt::UserRole, list.State);
}

void TSFVCheckerForm::UpdateFileRow(int Index, const TSFVList &List)
{
  // topLevelItem gives null for an index beyond the rows shown, and the update is then dropped.
  QTreeWidgetItem *item = FFileTree->topLevelItem(Index);
  if (!item)
    return;
  // The canonical path shows where a name of the list really leads.
  item->setText(0, QFileInfo(List.Files[Index]).fileName());
  item->setToolTip(0, List.Files[Index]);
  item->setText(1, List.ExpectedCRCs[Index]);
  item->setText(2, TSFVList::StateText(List.States[Index]));
}

void TSFVCheckerForm::ShowFiles(int Row)
{
  // Cleared before the check, so that an invalid row such as -1 leaves the lower tree empty.
  FFileTree->clear();
  if (Row < 0 || size_t(Row) >= FLists.size())
    return;
  const TSFVList &list = FLists[size_t(Row)];
  for (int i = 0; i < list.Files.size(); ++i) {
    FFileTree->addTopLevelItem(new QTreeWidgetItem);
    UpdateFileRow(i, list);
  }
}

bool TSFVCheckerForm::MayCheckOutside(const TSFVList &List)
{
  // With nothing outside the folder there is no question to ask, and false excludes no file.
  if (List.OutsideCount() == 0)
    return false;
  const QString text = Format("The SFV file %s names %d files outside its folder.\rCheck them as well?",
                              {List.SFVFile, List.OutsideCount()});
  return MessageDlg(text, mtConfirmation, mbYes | mbNo, mrNo) == mrYes;
}

void TSFVCheckerForm::VerifyRows(const QList<int> &Rows)
{
  FSFVProgress->setRange(0, int(Rows.size()));
  FSFVProgress->setValue(0);
  FSFVProgress->show();
  for (int row : Rows) {
    // Taken by reference, so that the results land in the stored list, which UpdateSFVRow and
    // UpdateLegend read afterwards.
    TSFVList &list = FLists[size_t(row)];
    QTreeWidgetItem *item = FSFVTree->topLevelItem(row);
    FSFVTree->setCurrentItem(item);
    FSFVTree->scrollToItem(item);
    // Called directly because setCurrentItem sends no change signal when the row is already
    // current.
    ShowFiles(row);
    const bool outside = MayCheckOutside(list);
    // A list without files gives the range 0 to 0, which Qt draws as a busy bar.
    FFileProgress->setRange(0, int(list.Files.size()));
    FFileProgress->setValue(0);
    FFileProgress->show();
    QApplication::processEvents();
    list.Verify(outside, [&](int Index) {
      UpdateFileRow(Index, list);
      // Index counts from 0, so the last of three files, index 2, brings the bar to 3 of 3.
      FFileProgress->setValue(Index + 1);
      QApplication::processEvents();
      return true;
    });
    UpdateSFVRow(row);
    FSFVProgress->setValue(FSFVProgress->value() + 1);
  }
  FSFVProgress->hide();
  FFileProgress->hide();
  UpdateLegend();
}

void TSFVCheckerForm::VerifySelected()
{
  // The row numbers are gathered before the work starts, since VerifyRows makes each row current
  // and so alters the selection.
  QList<int> rows;
  for (QTreeWidgetItem *item : FSFVTree->selectedItems())
    rows << FSFVTree->indexOfTopLevelItem(item);
  // selectedItems promises no order; sorting makes the lists run from top to bottom.
  std::sort(rows.begin(), rows.end());
  VerifyRows(rows);
}

void TSFVCheckerForm::VerifyAll()
{
  QList<int> rows;
  for (int i = 0; i < int(FLists.size()); ++i)
    rows << i;
  VerifyRows(rows);
}

void TSFVCheckerForm::RemoveAll()
{
  FLists.clear();
  FSFVTree->clear();
  FFileTree->clear();
  UpdateLegend();
  // Needed even with the tree empty: if no row was selected, clearing it changes no selection and
  // sends no signal.
  UpdateButtons();
}

void TSFVCheckerForm::UpdateButtons()
{
  // Each acts on the lists added: on the chosen ones, or on all.
  FVerifySelectedButton->setEnabled(!FSFVTree->selectedItems().isEmpty());
  FVerifyAllButton->setEnabled(!FLists.empty());
  FRemoveAllButton->setEnabled(!FLists.empty());
}

// State indexes the labels unchecked and must be 0 to 3.
QString TSFVCheckerForm::LegendText(int State) const { return FLegend[State]->text(); }

void TSFVCheckerForm::UpdateLegend()
{
  // Counts lists, not the files they name. Lists with the states 0, 1, 1 and 2 give 1, 2, 1 and 0;
  // a state of 4 or more is counted as unchecked.
  int counts[4] = {};
  for (const TSFVList &list : FLists)
    ++counts[list.State < 4 ? list.State : 0];
  for (int s = 0; s < 4; ++s)
    FLegend[s]->setText(Format(kLegendFormats[s], {counts[s]}));
}
