/*
 * Lets the user pick library folders, and with them file types and options, in a tree that loads
 * one level at a time. The roots come from the database when the dialog is built; a folder's
 * children are read when it is expanded or when ensureItem walks down to a preselected folder.
 * Tick states live in the binding's States() under the folder's path, not on the items alone.
 * Execute runs the whole course: tick the given folders, show the dialog, then on OK store the
 * settings and hand back the choice.
 */
#include "management/adding/SynchronizeFilesFormUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "management/adding/FolderTreeBinding.h"
#include "management/ManagementFormsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both roles sit in column 0 next to TFolderTreeBinding::PathRole, so the three numbers must stay
// different. This one keeps the volume id that GetFolders hands back with the folder.
constexpr int VolumeRole = Qt::UserRole + 11;
// True once loadChildren has read the folder's children, even if it found none.
constexpr int LoadedRole = Qt::UserRole + 12;

} // namespace

// Row i stands for AddFileTypes[i], and CheckedFileTypes turns row numbers back into the stored
// list, so the rows must be neither sorted nor filtered.
void FillFileTypeList(QTreeWidget *Types, const QString &FiletypeList)
{
  Types->clear();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  for (int i = 0; i < static_cast<int>(std::size(AddFileTypes)); ++i) {
    auto *item = new QTreeWidgetItem(
        Types, {AddFilesModel::TypeCaption(texts.GetFormatsString(AddFileTypes[i].FormatString), i)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, AddFilesModel::IsTypeChecked(FiletypeList, i) ? Qt::Checked : Qt::Unchecked);
  }
  // Without WMA support the row stays in place, so that the row numbers still fit, but it is
  // unticked and disabled. Settings stored afterwards therefore hold no WMA.
  if (L2Global() && !L2Global()->IsWMASupported()) {
    QTreeWidgetItem *wma = Types->topLevelItem(WMAFileTypeIndex);
    wma->setCheckState(0, Qt::Unchecked);
    wma->setFlags(wma->flags() & ~Qt::ItemIsEnabled);
    L2Global()->ShowDurvanelMissing();
  }
}

// Disabled rows are looked at as well; an unsupported WMA drops out only because FillFileTypeList
// has unticked it.
QString CheckedFileTypes(const QTreeWidget *Types)
{
  QList<int> checked;
  for (int i = 0; i < Types->topLevelItemCount(); ++i)
    if (Types->topLevelItem(i)->checkState(0) == Qt::Checked)
      checked << i;
  return AddFilesModel::BuildFiletypeList(checked);
}

// The buttons belong to Owner, while the returned row has no parent until the caller adds it to a
// layout.
QHBoxLayout *FileTypeButtons(QTreeWidget *Types, QWidget *Owner)
{
  auto *row = new QHBoxLayout;
  auto *selectAll = new QPushButton(QStringLiteral("Select All"), Owner);
  selectAll->setObjectName(QStringLiteral("SelectAllButton"));
  auto *clear = new QPushButton(QStringLiteral("Clear Selection"), Owner);
  clear->setObjectName(QStringLiteral("ClearSelectionButton"));
  row->addWidget(selectAll);
  row->addWidget(clear);
  row->addStretch();
  // Passes over disabled rows, or Select All would tick a type that FillFileTypeList has switched
  // off.
  auto setAll = [Types](Qt::CheckState State) {
    for (int i = 0; i < Types->topLevelItemCount(); ++i)
      if (Types->topLevelItem(i)->flags() & Qt::ItemIsEnabled)
        Types->topLevelItem(i)->setCheckState(0, State);
  };
  QObject::connect(selectAll, &QPushButton::clicked, Types, [setAll] { setAll(Qt::Checked); });
  QObject::connect(clear, &QPushButton::clicked, Types, [setAll] { setAll(Qt::Unchecked); });
  // Each button is there while it has a type to tick or untick.
  const auto follow = [Types, selectAll, clear] {
    // Disabled rows are left out as in setAll; an unticked one would keep Select All enabled with
    // nothing to do. With three enabled rows and two ticked, both buttons are on; with all three
    // ticked, only Clear Selection is.
    bool unticked = false, ticked = false;
    for (int i = 0; i < Types->topLevelItemCount(); ++i)
      if (const QTreeWidgetItem *item = Types->topLevelItem(i); item->flags() & Qt::ItemIsEnabled)
        (item->checkState(0) == Qt::Checked ? ticked : unticked) = true;
    selectAll->setEnabled(unticked);
    clear->setEnabled(ticked);
  };
  // Ticks arrive as itemChanged and rows added later as rowsInserted; the direct call covers the
  // rows already there.
  QObject::connect(Types, &QTreeWidget::itemChanged, selectAll, follow);
  QObject::connect(Types->model(), &QAbstractItemModel::rowsInserted, selectAll, follow);
  follow();
  return row;
}

// Builds the same controls in each mode and only hides the groups for FolderOnly and PickOne, so
// the accessors always have widgets to return. The binding has to exist before fillRoots, which
// asks it for states. With both flags set, PickOne decides the texts.
TSynchronizeFilesForm::TSynchronizeFilesForm(QWidget *Parent, TLumoraDataModule &Module, bool FolderOnly, bool PickOne)
    : TDialogBaseForm(Parent, QStringLiteral("SynchronizeFilesForm")), FModule(Module), FPickOne(PickOne)
{
  setWindowTitle(QStringLiteral("Synchronize Folders"));
  resize(520, 600);
  TRegLumora &settings = ManagementForms::Settings();
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setHeaderHidden(true);
  FBinding = new TFolderTreeBinding(FTree);
  layout->addWidget(FTree, 1);

  FOptions = new QGroupBox(QStringLiteral("Options"), this);
  FOptions->setObjectName(QStringLiteral("OptionsGroupBox"));
  auto *options = new QVBoxLayout(FOptions);
  FRemoveUnavailable = new QCheckBox(QStringLiteral("Remove files that are no longer available"), FOptions);
  FRemoveUnavailable->setObjectName(QStringLiteral("RemoveUnavailableCheckBox"));
  FRemoveUnavailable->setChecked(settings.GetRemoveUnavailableOnSync());
  FForceSync = new QCheckBox(QStringLiteral("Read every file again"), FOptions);
  FForceSync->setObjectName(QStringLiteral("ForceSyncCheckBox"));
  FForceSync->setChecked(settings.GetForceSync());
  FLookForAPIC = new QCheckBox(QStringLiteral("Look for pictures in the folders"), FOptions);
  FLookForAPIC->setObjectName(QStringLiteral("LookForAPICCheckBox"));
  FLookForAPIC->setChecked(settings.GetADBWLookForAPIC());
  options->addWidget(FRemoveUnavailable);
  options->addWidget(FForceSync);
  options->addWidget(FLookForAPIC);
  layout->addWidget(FOptions);

  FTypesGroup = new QGroupBox(QStringLiteral("File types"), this);
  FTypesGroup->setObjectName(QStringLiteral("TypesGroupBox"));
  auto *types = new QVBoxLayout(FTypesGroup);
  FTypes = new QTreeWidget(FTypesGroup);
  FTypes->setObjectName(QStringLiteral("VSTTypes"));
  FTypes->setHeaderHidden(true);
  FillFileTypeList(FTypes, settings.GetAddFiletypeList());
  types->addWidget(FTypes);
  types->addLayout(FileTypeButtons(FTypes, FTypesGroup));
  layout->addWidget(FTypesGroup);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(FButtons);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *Item) { loadChildren(Item); });

  fillRoots();
  DialogCreated();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  if (FolderOnly || PickOne) {
    FOptions->hide();
    FTypesGroup->hide();
    FTree->setMinimumHeight(339);
    setWindowTitle(texts.GetMiscString(PickOne ? 349 : 223));
    TopHeaderPanel()->SetTitle(texts.GetMiscString(PickOne ? 350 : 224));
  }
}

// Made whole before it joins the tree, so that the tree reports no half-made item as changed.
QTreeWidgetItem *TSynchronizeFilesForm::newFolderItem(const QString &Caption, const QString &Path, int VolumeId) const
{
  auto *item = new QTreeWidgetItem({Caption});
  item->setData(0, TFolderTreeBinding::PathRole, Path);
  item->setData(0, VolumeRole, VolumeId);
  // Shows the expander before anything is known about subfolders; loadChildren takes it away if
  // there are none.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  // A single pick goes by the tree's current item and needs no check box. Otherwise the item
  // starts with the state already held for its path, so a folder loaded late shows it too.
  if (FPickOne)
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  else
    item->setCheckState(0, FBinding->States().State(Path));
  return item;
}

// Stored roots that StoredFolder turns into the same path give one item, with the volume of the
// first.
void TSynchronizeFilesForm::fillRoots()
{
  FTree->clear();
  QStringList roots;
  for (const auto &[stored, volume] : FModule.GetRootPathsWithVolumes()) {
    const QString path = FolderSql::StoredFolder(stored);
    if (roots.contains(path))
      continue;
    roots << path;
    FTree->addTopLevelItem(newFolderItem(path, path, volume));
  }
  // The items above were made before the states were given these roots, hence the refresh after
  // it.
  FBinding->States().SetRoots(roots);
  FBinding->Refresh();
}

// The database rows can lie several levels deep; only the first part below the folder becomes a
// child. For the folder /m, the row /m/Rock/A gives the name Rock, the path /m/Rock and that row's
// volume.
void TSynchronizeFilesForm::loadChildren(QTreeWidgetItem *Item)
{
  if (Item->data(0, LoadedRole).toBool())
    return;
  // Set before reading, so that a folder is read once: ensureItem calls this method and then
  // expands the item, which brings the itemExpanded handler here again.
  Item->setData(0, LoadedRole, true);
  const QString folder = Item->data(0, TFolderTreeBinding::PathRole).toString();
  // The root folder already ends in a slash; a second one would give a prefix that no normal path
  // starts with.
  const QString prefix = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
  QString previous;
  for (const auto &[stored, volume] : FModule.GetTrackFoldersBelow(folder)) {
    const QString path = FolderSql::StoredFolder(stored);
    if (!path.startsWith(prefix))
      continue;
    const QString name = path.mid(prefix.size()).section(QLatin1Char('/'), 0, 0);
    // Compares with the last name only, so it counts on GetTrackFoldersBelow giving the rows of
    // one child one after another.
    if (name.isEmpty() || name == previous)
      continue;
    previous = name;
    Item->addChild(newFolderItem(name, prefix + name, volume));
  }
  if (Item->childCount() == 0)
    Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  FBinding->Refresh();
}

// Walks from the first root at or above Folder down to its item, loading and expanding the levels
// on the way: for /m/Rock/A that is /m, then Rock, then A. If a level has no matching child the
// result is null, and the levels opened so far stay open.
QTreeWidgetItem *TSynchronizeFilesForm::ensureItem(const QString &Folder)
{
  const QString folder = FolderSql::StoredFolder(Folder);
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = FTree->topLevelItem(i);
    if (!FolderSql::IsAtOrBelow(folder, item->data(0, TFolderTreeBinding::PathRole).toString()))
      continue;
    while (item->data(0, TFolderTreeBinding::PathRole).toString() != folder) {
      loadChildren(item);
      item->setExpanded(true);
      QTreeWidgetItem *next = nullptr;
      for (int j = 0; j < item->childCount() && !next; ++j)
        if (FolderSql::IsAtOrBelow(folder, item->child(j)->data(0, TFolderTreeBinding::PathRole).toString()))
          next = item->child(j);
      if (!next)
        return nullptr;
      item = next;
    }
    return item;
  }
  return nullptr;
}

// Folders the tree does not have are passed over. With PickOne each folder found becomes the
// current item in turn, so the last one remains.
void TSynchronizeFilesForm::CheckFolders(const TFileVolumeList &Folders)
{
  TFileVolumeList copy;
  copy.Assign(Folders);
  for (int i = 0; i < copy.GetCount(); ++i)
    if (QTreeWidgetItem *item = ensureItem(copy.GetItem(i).Path)) {
      if (FPickOne)
        FTree->setCurrentItem(item);
      else
        FBinding->SetState(item->data(0, TFolderTreeBinding::PathRole).toString(), Qt::Checked);
    }
}

// Replaces what Folders held. The result can be empty even after OK, when nothing is ticked or
// current.
void TSynchronizeFilesForm::GetFolders(TFileVolumeList &Folders) const
{
  Folders.Clear();
  QStringList chosen;
  if (FPickOne) {
    if (QTreeWidgetItem *item = FTree->currentItem())
      chosen << item->data(0, TFolderTreeBinding::PathRole).toString();
  } else {
    QStringList checked;
    // Only a state of Checked counts as chosen; a mark in another state is not passed on.
    for (const QString &folder : FBinding->States().MarkedFolders())
      if (FBinding->States().State(folder) == Qt::Checked)
        checked << folder;
    TVXAClassHelper::RemoveNestedFolders(checked, chosen);
  }
  for (const QString &folder : chosen) {
    const QString path = FolderSql::StoredFolder(folder);
    // The volume is kept on the item, so a folder without an item in the tree gets -1.
    QTreeWidgetItem *item = FBinding->FindItem(path);
    Folders.Add(path, item ? item->data(0, VolumeRole).toInt() : -1, true);
  }
}

void TSynchronizeFilesForm::StoreSettings() const
{
  TRegLumora &settings = ManagementForms::Settings();
  settings.SetAddFiletypeList(CheckedFileTypes(FTypes));
  settings.SetRemoveUnavailableOnSync(FRemoveUnavailable->isChecked());
  settings.SetForceSync(FForceSync->isChecked());
  settings.SetADBWLookForAPIC(FLookForAPIC->isChecked());
}

// Folders is both input and output. On Cancel it comes back empty, not as it was passed in, so a
// caller that still needs the old list must keep a copy.
bool TSynchronizeFilesForm::Execute(TLumoraDataModule &Module, TFileVolumeList &Folders, bool FolderOnly, bool PickOne,
                                    QWidget *Parent)
{
  TSynchronizeFilesForm form(Parent, Module, FolderOnly, PickOne);
  form.CheckFolders(Folders);
  if (form.exec() != QDialog::Accepted) {
    Folders.Clear();
    return false;
  }
  // The groups are hidden in the other modes, and storing would write back values the user never
  // saw.
  if (!FolderOnly && !PickOne)
    form.StoreSettings();
  form.GetFolders(Folders);
  return true;
}
