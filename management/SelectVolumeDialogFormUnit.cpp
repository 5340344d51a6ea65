/*
 * Shows libraries and their volumes as a two-level tree, usable as a wizard page or inside a modal
 * dialog. FillTree rebuilds the tree from the data module, and selectionChanged turns the current
 * row into a library id and a volume id, with -1 for what is not chosen. From there the pair goes
 * to the Host callback, the wizard's Next state and the SelectionChanged signal, which the dialog
 * uses to enable OK. Creating or deleting an entry changes the database first, then refills the
 * tree and selects a row by id, because a refill destroys the old items.
 */
#include "management/SelectVolumeDialogFormUnit.h"

#include "core/EventCodes.h"
#include "management/ManagementFormsUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/IWizardInterfaceUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both roles are stored in column 0. An id alone does not tell a library from a volume, so read
// the level with it: 0 is a library, 1 a volume.
enum { VolumeIdRole = Qt::UserRole, VolumeLevelRole = Qt::UserRole + 1 };

// Falls back to the library's own row when the volume is not below it, so a VolumeId of -1 is the
// way to ask for the library itself. Null only when the library is not in the tree.
QTreeWidgetItem *ItemOf(QTreeWidget *Tree, int LibraryId, int VolumeId)
{
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *library = Tree->topLevelItem(i);
    if (library->data(0, VolumeIdRole).toInt() != LibraryId)
      continue;
    for (int j = 0; j < library->childCount(); ++j)
      if (library->child(j)->data(0, VolumeIdRole).toInt() == VolumeId)
        return library->child(j);
    return library;
  }
  return nullptr;
}

} // namespace

TSelectLibraryVolumePageFrame::TSelectLibraryVolumePageFrame(QWidget *Owner, TLumoraDataModule &Module)
    : TAbstractWizardPageFrame(Owner, QStringLiteral("SelectLibraryVolumePageFrame")), FModule(Module)
{
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  FNewLibrary = new QAction(QStringLiteral("New &Library"), this);
  FNewLibrary->setObjectName(QStringLiteral("NewLibraryAction"));
  FNewLibrary->setToolTip(QStringLiteral("Create a new Library"));
  FNewVolume = new QAction(QStringLiteral("New &Volume"), this);
  FNewVolume->setObjectName(QStringLiteral("NewVolumeAction"));
  FNewVolume->setToolTip(QStringLiteral("Create a new Volume"));
  FRemove = new QAction(QStringLiteral("Remove"), this);
  FRemove->setObjectName(QStringLiteral("RemoveAction"));
  FRemove->setToolTip(QStringLiteral("Remove the selected item"));
  FRemove->setShortcut(QKeySequence::Delete);
  bar->addAction(FNewLibrary);
  bar->addAction(FNewVolume);
  bar->addAction(FRemove);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setHeaderHidden(true);
  layout->addWidget(bar);
  layout->addWidget(FTree);
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
  connect(FNewLibrary, &QAction::triggered, this, [this] { newLibrary(); });
  connect(FNewVolume, &QAction::triggered, this, [this] { newVolume(); });
  connect(FRemove, &QAction::triggered, this, [this] { remove(); });
  PageCreated();
  FillTree();
}

// Depends on the parent's object name: renaming that dialog would turn the -1 into 0.
int TSelectLibraryVolumePageFrame::GetPreviousPageIndex()
{
  return parent() && parent()->objectName() == QLatin1String("AddAudioCDWizardDialog") ? -1 : 0;
}

// While the wizard shows another page this one does not object. Otherwise both ids must be set
// before Host is asked, and Host has the last word; with no Host the answer is false.
bool TSelectLibraryVolumePageFrame::CanLeave() const
{
  IWizardMainForm *wizard = GetWizardMainForm();
  if (wizard && !wizard->IsCurrentPage(objectName()))
    return true;
  return Host && FLibraryId != -1 && FVolumeId != -1 && Host(FLibraryId, FVolumeId);
}

void TSelectLibraryVolumePageFrame::FillTree()
{
  // Clearing the tree and setting the current item would otherwise run selectionChanged on a
  // half-built tree. The page's own signal is not blocked, so the single call at the end still
  // reaches listeners.
  const QSignalBlocker block(FTree);
  FTree->clear();
  for (const auto &[name, id] : FModule.GetLibrariesByName()) {
    auto *item = new QTreeWidgetItem(FTree, {name});
    item->setData(0, VolumeIdRole, id);
    item->setData(0, VolumeLevelRole, 0);
  }
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *library = FTree->topLevelItem(i);
    for (const auto &[name, id] : FModule.GetVolumesOfLibraryByName(library->data(0, VolumeIdRole).toInt())) {
      auto *item = new QTreeWidgetItem(library, {name});
      item->setData(0, VolumeIdRole, id);
      item->setData(0, VolumeLevelRole, 1);
    }
    library->setExpanded(true);
  }
  FLibraryId = FVolumeId = -1;
  // A sole library is preselected through its first volume, or by itself when it has none. With
  // several libraries nothing is current and both ids stay -1.
  if (FTree->topLevelItemCount() == 1) {
    QTreeWidgetItem *library = FTree->topLevelItem(0);
    FTree->setCurrentItem(library->childCount() > 0 ? library->child(0) : library);
  }
  selectionChanged();
}

void TSelectLibraryVolumePageFrame::Select(int LibraryId, int VolumeId)
{
  if (QTreeWidgetItem *item = ItemOf(FTree, LibraryId, VolumeId))
    FTree->setCurrentItem(item);
  // Needed when the item was already current or was not found, as the tree then emits nothing.
  // When the row does change, Host and the listeners get the same pair twice.
  selectionChanged();
}

void TSelectLibraryVolumePageFrame::SetEditAllowed(bool Allowed)
{
  FEditAllowed = Allowed;
  updateActions();
}

void TSelectLibraryVolumePageFrame::updateActions()
{
  QTreeWidgetItem *item = FTree->currentItem();
  FNewLibrary->setEnabled(FEditAllowed);
  // A volume can only be added while a library row is current, as newVolume takes its parent from
  // that row.
  FNewVolume->setEnabled(FEditAllowed && item && item->data(0, VolumeLevelRole).toInt() == 0);
  FRemove->setEnabled(FEditAllowed && item);
}

void TSelectLibraryVolumePageFrame::selectionChanged()
{
  QTreeWidgetItem *item = FTree->currentItem();
  if (!item) {
    FLibraryId = FVolumeId = -1;
  } else if (item->data(0, VolumeLevelRole).toInt() == 0) {
    FLibraryId = item->data(0, VolumeIdRole).toInt();
    FVolumeId = -1;
  } else {
    FLibraryId = item->parent()->data(0, VolumeIdRole).toInt();
    FVolumeId = item->data(0, VolumeIdRole).toInt();
  }
  updateActions();
  // Host also hears of a bare library here, with volume -1; for a full pair CanLeave may call it
  // again just below.
  if (item && Host)
    Host(FLibraryId, FVolumeId);
  if (IWizardMainForm *wizard = GetWizardMainForm())
    wizard->SetNextEnabled(CanLeave());
  emit SelectionChanged();
}

void TSelectLibraryVolumePageFrame::newLibrary()
{
  // The New Library dialog announces the library itself.
  const int id = FModule.NewLibrary();
  // Without a reported change the tree and the selection stay as they are.
  if (!FModule.TakeLibrariesChanged())
    return;
  FillTree();
  Select(id, -1);
}

void TSelectLibraryVolumePageFrame::newVolume()
{
  QTreeWidgetItem *item = FTree->currentItem();
  if (!item || item->data(0, VolumeLevelRole).toInt() != 0)
    return;
  // Read before FillTree, which deletes the item.
  const int library = item->data(0, VolumeIdRole).toInt();
  int icon = 0;
  const int id = FModule.NewVolume(library, icon);
  if (!FModule.TakeLibrariesChanged())
    return;
  FillTree();
  Select(library, id);
}

void TSelectLibraryVolumePageFrame::remove()
{
  QTreeWidgetItem *item = FTree->currentItem();
  if (!item || !FEditAllowed)
    return;
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  const int id = item->data(0, VolumeIdRole).toInt();
  if (item->data(0, VolumeLevelRole).toInt() == 0) {
    if (MessageDlg(texts.GetMiscString(109), mtConfirmation, mbYes | mbNo) != mrYes)
      return;
    // Looks for the next library below, skipping volume rows, then for the one above. With A (a1)
    // and B (b1), removing B finds only b1 below, so it goes up to a1 and climbs to A.
    QTreeWidgetItem *next = FTree->itemBelow(item);
    while (next && next->parent())
      next = FTree->itemBelow(next);
    if (!next)
      next = FTree->itemAbove(item);
    while (next && next->parent())
      next = next->parent();
    const int nextLibrary = next ? next->data(0, VolumeIdRole).toInt() : -1;
    const QString name = item->text(0);
    if (!FModule.DeleteLibrary(id))
      return;
    // The carrier lives on the stack, so a listener must not keep the pointer.
    TNewLibraryItem carrier(name, id);
    NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evLibraryRemoved, -1, &carrier);
    FillTree();
    // Replaces FillTree's own choice: if one library remains, its row becomes current instead of
    // its first volume.
    Select(nextLibrary, -1);
  } else {
    if (MessageDlg(texts.GetMiscString(110), mtConfirmation, mbYes | mbNo) != mrYes)
      return;
    QTreeWidgetItem *library = item->parent();
    const int libraryId = library->data(0, VolumeIdRole).toInt();
    const int index = library->indexOfChild(item);
    // child() gives null outside its range, so both ends are covered: of three volumes, removing
    // index 2 picks index 1, and removing an only volume leaves -1, which selects the library.
    QTreeWidgetItem *next = library->child(index + 1) ? library->child(index + 1) : library->child(index - 1);
    const int nextVolume = next ? next->data(0, VolumeIdRole).toInt() : -1;
    const QString name = item->text(0);
    if (!FModule.DeleteVolume(id, true))
      return;
    TNewVolumeItem carrier(name, library->text(0), id, 0, libraryId);
    NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evVolumeRemoved, -1, &carrier);
    FillTree();
    Select(libraryId, nextVolume);
  }
}

TSelectVolumeDialogForm::TSelectVolumeDialogForm(QWidget *Parent, TLumoraDataModule &Module, bool AllowEdit,
                                                 bool LibraryOnly)
    : TDialogBaseForm(Parent, QStringLiteral("SelectVolumeDialogForm"))
{
  setWindowTitle(QStringLiteral("Select Volume"));
  FPage = new TSelectLibraryVolumePageFrame(this, Module);
  FPage->LibraryOnly = LibraryOnly;
  FPage->RemoveAction()->setText(QStringLiteral("Remove..."));
  FPage->SetEditAllowed(AllowEdit);
  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  layout->addWidget(FPage);
  layout->addWidget(FButtons);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto update = [this] { FButtons->button(QDialogButtonBox::Ok)->setEnabled(FPage->SelectionComplete()); };
  connect(FPage, &TSelectLibraryVolumePageFrame::SelectionChanged, this, update);
  // The page made its first selection in its constructor, before the connection above existed, so
  // OK has to be set once by hand.
  update();
  DialogCreated();
  TLumoraTranslationEngine::GetInstance().TranslateFrame(FPage, QStringLiteral("SelectLibraryVolumePageFrame"));
}

int TSelectVolumeDialogForm::Execute(TLumoraDataModule &Module, int &LibraryId, bool &Cancelled, bool AllowEdit,
                                     bool LibraryOnly, QWidget *Parent)
{
  // Set up front so that every exit but OK reports a cancel. Callers should test Cancelled rather
  // than the result, since -1 is also the volume id while a library row is current.
  Cancelled = true;
  LibraryId = -1;
  TSelectVolumeDialogForm dialog(Parent, Module, AllowEdit, LibraryOnly);
  if (dialog.exec() != QDialog::Accepted)
    return -1;
  Cancelled = false;
  LibraryId = dialog.Page()->LibraryId();
  return dialog.Page()->VolumeId();
}
