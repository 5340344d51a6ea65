/*
 * Shows the directories in a tree whose check marks live in a store keyed by folder path, apart
 * from the file system model. The proxy model answers check state reads from that store, writes
 * clicks into it and then tells the views to read the marks again. The dialog adds a folder box,
 * the file types and the target volume, and a zero-delay timer keeps the current folder visible
 * while directories load. On OK, Validate() tests the marked folders against the volume, stores
 * the choices and fills a list that accept() copies to the caller.
 */
#include "management/adding/AddFilesDialogFormUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "management/ManagementFormsUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "management/adding/SynchronizeFilesFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "platform/drives/Drives.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

TCheckableFolderModel::TCheckableFolderModel(QObject *Parent) : QIdentityProxyModel(Parent)
{
  FFileSystem = new QFileSystemModel(this);
  // Only directories are listed; files never appear as rows.
  FFileSystem->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FFileSystem->setRootPath(QStringLiteral("/"));
  setSourceModel(FFileSystem);
}

// Paths pass through StoredFolder here, in IndexOf() and in loadedChildren(), so that a mark is
// set and looked up under the same spelling of a folder.
QString TCheckableFolderModel::PathOf(const QModelIndex &Index) const
{
  return FolderSql::StoredFolder(FFileSystem->filePath(mapToSource(Index)));
}

QModelIndex TCheckableFolderModel::IndexOf(const QString &Folder) const
{
  return mapFromSource(FFileSystem->index(FolderSql::StoredFolder(Folder)));
}

// QFileSystemModel reads directories in the background as they are needed, so this returns the
// children read so far. A folder that has not been read gives an empty list.
QStringList TCheckableFolderModel::loadedChildren(const QString &Folder) const
{
  QStringList children;
  const QModelIndex parent = FFileSystem->index(Folder);
  for (int i = 0; i < FFileSystem->rowCount(parent); ++i)
    children << FolderSql::StoredFolder(FFileSystem->filePath(FFileSystem->index(i, 0, parent)));
  return children;
}

// Walks down the loaded rows and signals each one, so its cost grows with the part of the tree
// that has been opened.
void TCheckableFolderModel::announce(const QModelIndex &Index)
{
  emit dataChanged(Index, Index, {Qt::CheckStateRole});
  for (int i = 0; i < rowCount(Index); ++i)
    announce(index(i, 0, Index));
}

// One mark can change how the folders above and below it are shown, so the announcement starts at
// the topmost ancestor. Checking /home/a climbs to / and refreshes the loaded rows from there. A
// folder without an index still gets its mark, but no view is told.
void TCheckableFolderModel::SetState(const QString &Folder, Qt::CheckState State)
{
  FStates.SetState(Folder, State, [this](const QString &F) { return loadedChildren(F); });
  QModelIndex top = IndexOf(Folder);
  while (top.parent().isValid())
    top = top.parent();
  if (top.isValid())
    announce(top);
}

QVariant TCheckableFolderModel::data(const QModelIndex &Index, int Role) const
{
  if (Role == Qt::CheckStateRole && Index.column() == 0)
    return FStates.State(PathOf(Index));
  return QIdentityProxyModel::data(Index, Role);
}

bool TCheckableFolderModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
  if (Role != Qt::CheckStateRole || Index.column() != 0)
    return QIdentityProxyModel::setData(Index, Value, Role);
  const auto wanted = static_cast<Qt::CheckState>(Value.toInt());
  // A partial state is never set directly: anything but Unchecked is stored as Checked, and
  // partial marks come out of the store itself.
  SetState(PathOf(Index), wanted == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
  return true;
}

Qt::ItemFlags TCheckableFolderModel::flags(const QModelIndex &Index) const
{
  Qt::ItemFlags f = QIdentityProxyModel::flags(Index);
  // The tristate flag is not added, so a click on a partly checked folder asks for Checked and
  // does not step through the partial state.
  if (Index.column() == 0)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

TAddFilesDialogForm::TAddFilesDialogForm(QWidget *Parent, TLumoraDataModule &Module)
    : TDialogBaseForm(Parent, QStringLiteral("AddFilesDialogForm")), FModule(Module)
{
  setWindowTitle(QStringLiteral("Add Files To Database"));
  resize(560, 640);
  TopHeaderPanel()->SetTitle(QStringLiteral("Add Files To Database"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Check the folders to add, the types of files and the volume that receives them."));
  IsRemovable = [](const QString &Folder) { return LumoraDrives::IsRemovableOrOptical(Folder); };
  TRegLumora &settings = ManagementForms::Settings();
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);

  FPlaces = new QComboBox(this);
  FPlaces->setObjectName(QStringLiteral("PlacesComboBox"));
  FPlaces->setEditable(true);
  // Without this, Enter would add the typed text as an item. Such an item carries no path as its
  // data, and goToPlace() could not open it.
  FPlaces->setInsertPolicy(QComboBox::NoInsert);
  // The box itself receives the keys (its line edit hands the focus to it and is given only what
  // the box passes on, past any filter), so Enter is caught on both.
  FPlaces->installEventFilter(this);
  FPlaces->lineEdit()->installEventFilter(this);
  // The item data holds the path and the text is for display. The home folder has to stay first,
  // because the constructor ends with goToPlace(0).
  FPlaces->addItem(QDir::homePath(), QDir::homePath());
  FPlaces->addItem(QStringLiteral("/"), QStringLiteral("/"));
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    // The root is skipped because it was added above. A disk mounted at /media/disk is listed
    // under its name with the path in brackets, while a system mount such as /boot is left out.
    if (volume.isValid() && volume.isReady() && root != QLatin1String("/") &&
        (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/")) ||
         root.startsWith(QLatin1String("/run/media/"))))
      FPlaces->addItem(volume.displayName() + QLatin1String(" (") + root + QLatin1Char(')'), root);
  }
  layout->addWidget(FPlaces);

  FModel = new TCheckableFolderModel(this);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VET"));
  FTree->setModel(FModel);
  // Only the name column stays, which is also the one that carries the check box.
  for (int c = 1; c < FModel->columnCount(); ++c)
    FTree->hideColumn(c);
  FTree->setHeaderHidden(true);
  // The view starts one level above /, so that / is itself a row that can be checked. Rooted at /,
  // the tree would show only the folders inside it.
  FTree->setRootIndex(FModel->IndexOf(QStringLiteral("/")).parent());
  layout->addWidget(FTree, 1);

  FTypes = new QTreeWidget(this);
  FTypes->setObjectName(QStringLiteral("VST"));
  FTypes->setHeaderHidden(true);
  FTypes->setMaximumHeight(170);
  FillFileTypeList(FTypes, settings.GetAddFiletypeList());
  layout->addWidget(FTypes);
  layout->addLayout(FileTypeButtons(FTypes, this));

  auto *volumeRow = new QHBoxLayout;
  FVolumeLabel = new QLabel(this);
  FVolumeLabel->setObjectName(QStringLiteral("VolumeLabel"));
  FSelectVolume = new QPushButton(QStringLiteral("Select..."), this);
  FSelectVolume->setObjectName(QStringLiteral("SelectVolumeButton"));
  FOptions = new QPushButton(QStringLiteral("Options"), this);
  FOptions->setObjectName(QStringLiteral("OptionsButton"));
  // ShowOptions is read once here, so it has to be assigned before the dialog is built for the
  // button to be enabled.
  FOptions->setEnabled(static_cast<bool>(ShowOptions));
  volumeRow->addWidget(FVolumeLabel, 1);
  volumeRow->addWidget(FSelectVolume);
  volumeRow->addWidget(FOptions);
  layout->addLayout(volumeRow);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(FButtons);
  connect(FButtons, &QDialogButtonBox::accepted, this, &TAddFilesDialogForm::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FSelectVolume, &QPushButton::clicked, this, [this] { selectVolume(); });
  connect(FOptions, &QPushButton::clicked, this, [] {
    if (ShowOptions)
      ShowOptions(24);
  });
  connect(FPlaces, &QComboBox::activated, this, [this](int Index) { goToPlace(Index); });
  // The box shows the folder the tree is at, so that it can be typed on from there.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &Current) {
    const QString path = FModel->PathOf(Current);
    // While the user is typing in the box, a change of the tree's current folder must not
    // overwrite the text.
    if (!path.isEmpty() && !FPlaces->lineEdit()->hasFocus())
      FPlaces->setEditText(QDir::toNativeSeparators(path));
  });

  // The folders above the chosen one are read in the background and push it down as they fill,
  // and are sorted only after they are read: the tree keeps it in sight until the user scrolls
  // himself, once the view has laid the rows out anew.
  FSightTimer = new QTimer(this);
  // Starting a running timer again only restarts it, so a burst of inserted rows ends in a single
  // scroll once the pending events are handled.
  FSightTimer->setSingleShot(true);
  FSightTimer->setInterval(0);
  connect(FSightTimer, &QTimer::timeout, this, [this] { keepCurrentInSight(); });
  connect(FModel->FileSystem(), &QFileSystemModel::directoryLoaded, FSightTimer, qOverload<>(&QTimer::start));
  connect(FModel, &QAbstractItemModel::rowsInserted, FSightTimer, qOverload<>(&QTimer::start));
  connect(FModel, &QAbstractItemModel::layoutChanged, FSightTimer, qOverload<>(&QTimer::start));
  // actionTriggered comes from the user's use of the scroll bar, not from the value that
  // scrollTo() sets, so the tree's own scrolling does not clear the flag.
  connect(FTree->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { FKeepInSight = false; });
  FTree->installEventFilter(this);

  // Needs the label and the OK button, which it updates, so it has to follow their creation.
  SetTargetVolume(AddFilesModel::ResolveTargetVolume(FModule, settings.GetActiveAddVolumeID()));
  DialogCreated();
  goToPlace(0);
}

void TAddFilesDialogForm::showCurrent(const QModelIndex &Index)
{
  for (QModelIndex p = Index.parent(); p.isValid(); p = p.parent())
    FTree->expand(p);
  FTree->setCurrentIndex(Index);
  // Set again for each folder shown this way, even if the user's scrolling had turned it off for
  // the one before.
  FKeepInSight = true;
  keepCurrentInSight();
}

void TAddFilesDialogForm::keepCurrentInSight()
{
  if (FKeepInSight && FTree->currentIndex().isValid())
    FTree->scrollTo(FTree->currentIndex(), QAbstractItemView::PositionAtCenter);
}

// Runs after Cancel too, so a volume picked in a cancelled dialog is still the one offered first
// next time.
TAddFilesDialogForm::~TAddFilesDialogForm() { ManagementForms::Settings().SetActiveAddVolumeID(FVolumeId); }

void TAddFilesDialogForm::goToPlace(int Index) { goToFolder(FPlaces->itemData(Index).toString()); }

// Returns false and leaves the tree as it was when the text is empty, names no directory or has no
// place in the model. A relative path is resolved against the program's working directory.
bool TAddFilesDialogForm::goToFolder(const QString &Folder)
{
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
    return false;
  const QModelIndex index = FModel->IndexOf(QDir(Folder).absolutePath());
  if (!index.isValid())
    return false;
  // Opens the folder itself; showCurrent() opens only the ones above it.
  FTree->expand(index);
  showCurrent(index);
  return true;
}

bool TAddFilesDialogForm::eventFilter(QObject *Watched, QEvent *Event)
{
  // Before the tree is shown it has no height to scroll in.
  if (Watched == FTree && Event->type() == QEvent::Show)
    FSightTimer->start();
  // Enter in the folder box goes to the typed folder; it does not close the dialog.
  if ((Watched == FPlaces || Watched == FPlaces->lineEdit()) && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const QString typed = QDir::fromNativeSeparators(FPlaces->currentText().trimmed());
      if (!goToFolder(typed))
        QApplication::beep();
      // The key is consumed even when the folder is refused. Passed on, it could reach the dialog
      // and press its default button.
      return true;
    }
  }
  return TDialogBaseForm::eventFilter(Watched, Event);
}

void TAddFilesDialogForm::SetTargetVolume(int VolumeId)
{
  FVolumeId = VolumeId;
  FVolumeLabel->setText(ManagementForms::VolumeCaption(FModule, VolumeId));
  // OK is available only with a volume; accept() tests for -1 once more.
  FButtons->button(QDialogButtonBox::Ok)->setEnabled(VolumeId != -1);
}

// Runs after the constructor has gone to the home folder and takes its place as the current one.
// An empty name leaves home current and nothing checked.
void TAddFilesDialogForm::SetInitialFolder(const QString &Folder)
{
  if (Folder.isEmpty())
    return;
  const QString folder = FolderSql::StoredFolder(QDir(Folder).absolutePath());
  FModel->SetState(folder, Qt::Checked);
  showCurrent(FModel->IndexOf(folder));
}

void TAddFilesDialogForm::selectVolume()
{
  int library = -1;
  bool cancelled = true;
  const int volume = TSelectVolumeDialogForm::Execute(FModule, library, cancelled, true, false, this);
  // Only a cancel keeps the old volume. Any other result, -1 included, goes through
  // ResolveTargetVolume.
  if (cancelled)
    return;
  SetTargetVolume(AddFilesModel::ResolveTargetVolume(FModule, volume));
}

bool TAddFilesDialogForm::Validate(TFileVolumeList &Folders)
{
  const TFolderCheckStates &states = FModel->States();
  TFileVolumeList known;
  FModule.GetAllVolumePaths(known);
  // The conflict test comes before anything is stored, so a refused choice changes neither the
  // file type setting nor the volume's paths.
  const QList<AddFilesModel::TVolumeConflict> conflicts =
      AddFilesModel::CheckFolders(FModule, states.MarkedFolders(), FVolumeId, known, IsRemovable);
  if (!conflicts.isEmpty()) {
    const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
    MessageDlg(AddFilesModel::ConflictText(conflicts, texts.GetMiscString(331), texts.GetMiscString(332)), mtError,
               mbOK);
    return false;
  }
  ManagementForms::Settings().SetAddFiletypeList(CheckedFileTypes(FTypes));
  states.GetFolderItems(Folders, FVolumeId);
  QStringList paths;
  for (int i = 0; i < Folders.GetCount(); ++i)
    paths << FolderSql::StoredFolder(Folders.GetItem(i).Path);
  // With no folder marked, the volume keeps the paths it has and the result is still true, with an
  // empty list.
  if (!paths.isEmpty()) {
    try {
      FModule.SetVolumePaths(paths.join(QLatin1Char('\n')), FVolumeId);
    } catch (const EAdoError &Error) {
      // A collection that refuses the change for a reason the user can act on (another program
      // holds it, its server is away, its disk is full) says so here; the dialog stays open.
      if (Error.Kind() == TAdoErrorKind::Other)
        throw;
      MessageDlg(Error.Message(), mtError, mbOK);
      return false;
    }
  }
  return true;
}

void TAddFilesDialogForm::accept()
{
  // A local list is filled first, so the caller's list is assigned only after the checks and the
  // storing have succeeded.
  TFileVolumeList folders;
  if (FVolumeId == -1 || !Validate(folders))
    return;
  if (FResult)
    FResult->Assign(folders);
  QDialog::accept();
}

bool TAddFilesDialogForm::Execute(TLumoraDataModule &Module, TFileVolumeList &Folders, const QString &InitialFolder,
                                  QWidget *Parent)
{
  TAddFilesDialogForm dialog(Parent, Module);
  dialog.SetInitialFolder(InitialFolder);
  dialog.FResult = &Folders;
  if (dialog.exec() != QDialog::Accepted) {
    // Clears whatever the caller passed in, so that old entries are not taken for a choice after a
    // cancel.
    Folders.Clear();
    return false;
  }
  return true;
}
