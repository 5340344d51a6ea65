/*
 * Builds the synchronization page and moves the watched folders between the collection database
 * and the tree on the page. The tree is the working copy: AfterLoad fills it, ChangeFolders
 * replaces its rows after a confirmed choice, and AfterSave writes it out as a whole. Every row
 * carries the path as text and the volume id as item data, and both make the full round trip. The
 * check boxes go through the binding table, while the interval is handled here.
 */
#include "shell/dialogs/options/SynchronizePageUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/AdoConnection.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "database/collection/DataModuleLumora.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace SynchronizePageUnit_cpp {

const std::vector<TOptionBinding> &synchronizeBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Check, "UseAutoSynchronizationCheckBox", UseAutoSync),
      LUMORA_OPTION(Check, "SyncRemoveUnavailableCheckBox", RemoveUnavailableOnSync),
      LUMORA_OPTION(Check, "ForceSyncCheckBox", ForceSync),
      LUMORA_OPTION(Check, "ShowSyncProgressCheckBox", ShowSyncProgress),
  };
  return table;
}

// Roles for the data on column 0 of a folder row. They start at Qt::UserRole, where Qt leaves room
// for application data, and must differ from each other.
constexpr int kVolumeRole = Qt::UserRole;
constexpr int kExistsRole = Qt::UserRole + 1;

} // namespace SynchronizePageUnit_cpp

using namespace SynchronizePageUnit_cpp;

// Session and Collection are kept as references and have to outlive the page. ChangeFolders may be
// empty; the button then does nothing.
TSynchronizePage::TSynchronizePage(TOptionsDialogState &State, TRegLumora &Settings, TLumoraSession &Session,
                                   TAdoConnection &Collection, std::function<bool(TFileVolumeList &)> ChangeFolders,
                                   QWidget *Parent)
    : TBoundOptionsPage(State, 16, Parent, synchronizeBindings(), Settings), FSession(Session), FCollection(Collection),
      FChangeFolders(std::move(ChangeFolders))
{
  setObjectName(QStringLiteral("SynchronizeTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *watched = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Automatic Synchronization ")));
  AddOptionsCheck(watched, "UseAutoSynchronizationCheckBox", QStringLiteral("Use automatic synchronization"));
  auto *intervalRow = new QHBoxLayout;
  intervalRow->addWidget(
      new QLabel(QStringLiteral("Start automatic synchronization after the computer has been idle for:")));
  FInterval = new QComboBox;
  FInterval->setObjectName(QStringLiteral("AutoSyncComboBox"));
  // AfterLoad looks the interval up by text and AfterSave turns the text back into a number, so
  // the entries have to be plain whole numbers.
  FInterval->addItems({"1", "5", "10", "20", "30", "60", "90", "120"});
  intervalRow->addWidget(FInterval);
  intervalRow->addWidget(new QLabel(QStringLiteral("minutes.")));
  intervalRow->addStretch(1);
  watched->addLayout(intervalRow);
  watched->addWidget(new QLabel(QStringLiteral("Folders selected for automatic synchronizing")));
  FFolders = new QTreeWidget;
  FFolders->setObjectName(QStringLiteral("VSTAutoSync"));
  FFolders->setHeaderHidden(true);
  FFolders->setRootIsDecorated(false);
  watched->addWidget(FFolders, 1);
  auto *change = new QPushButton(QStringLiteral("Change..."));
  change->setObjectName(QStringLiteral("ChangeFoldersAction"));
  connect(change, &QPushButton::clicked, this, &TSynchronizePage::ChangeFolders);
  auto *changeRow = new QHBoxLayout;
  changeRow->addWidget(change);
  changeRow->addStretch(1);
  watched->addLayout(changeRow);
  QBoxLayout *sync = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Synchronize ")));
  AddOptionsCheck(sync, "SyncRemoveUnavailableCheckBox", QStringLiteral("Remove unavailable items"));
  AddOptionsCheck(sync, "ForceSyncCheckBox", QStringLiteral("Force synchronization of all files "));
  AddOptionsCheck(sync, "ShowSyncProgressCheckBox", QStringLiteral("Show Progress Dialog when synchronizing files"));
}

void TSynchronizePage::addFolder(const QString &Path, int VolumeId)
{
  auto *item = new QTreeWidgetItem(QStringList{Path});
  item->setData(0, kVolumeRole, VolumeId);
  // Looked up when the row is made; a folder that appears or vanishes later does not change the
  // row.
  item->setData(0, kExistsRole, QFileInfo(Path).isDir());
  // The row simply has no icon if there is no image module or its list is too short for index 252.
  if (TResourceDataModule *images = ResourceDataModule(); images && images->SmallPngImageList.size() > 252)
    item->setIcon(0, images->SmallPngImageList.at(252));
  FFolders->addTopLevelItem(item);
}

void TSynchronizePage::AfterLoad()
{
  // An interval that is not among the entries, such as 45, gives index -1 and leaves the box
  // empty.
  FInterval->setCurrentIndex(FInterval->findText(QString::number(FSession.AutoSyncInterval())));
  // Loading can happen again on a filled tree, so the old rows go first.
  FFolders->clear();
  for (const auto &[path, volume] : TLumoraDataModule::ReadAutoSyncPaths(FCollection))
    addFolder(path, volume);
}

void TSynchronizePage::ChangeFolders()
{
  // The choice works on a separate list built from the rows. If it is cancelled, the tree has not
  // been touched.
  TFileVolumeList folders;
  for (int i = 0; i < FFolders->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = FFolders->topLevelItem(i);
    folders.Add(item->text(0), item->data(0, kVolumeRole).toInt(), true);
  }
  if (!FChangeFolders || !FChangeFolders(folders))
    return;
  FFolders->clear();
  for (int i = 0; i < folders.GetCount(); ++i) {
    const TFileVolumeItem &folder = folders.GetItem(i);
    QString path = folder.Path;
    // Strips trailing slashes, so "/music/" becomes "/music". The length test keeps the root "/"
    // from becoming an empty path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
      path.chop(1);
    // Only the tree changes here; the database gets the new folders in AfterSave.
    addFolder(path, folder.VolumeID);
  }
}

void TSynchronizePage::AfterSave()
{
  bool number = false;
  const int interval = FInterval->currentText().toInt(&number);
  // An empty box is not a number and stores 60 minutes. So a loaded 45, which has no entry, is
  // saved as 60 unless another entry is picked.
  Store().SetAutoSyncInterval(number ? interval : 60);
  QList<std::pair<QString, int>> paths;
  for (int i = 0; i < FFolders->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = FFolders->topLevelItem(i);
    // The volume id comes from the role that addFolder filled, so a folder that was not changed
    // keeps its id.
    paths.append({item->text(0), item->data(0, kVolumeRole).toInt()});
  }
  // One transaction: a failure half way keeps the folders as they were.
  TLumoraDataModule::ReplaceAutoSyncPaths(FCollection, paths);
}
