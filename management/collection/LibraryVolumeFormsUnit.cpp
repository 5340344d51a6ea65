/*
 * Builds the modal dialogs that create, edit and pick libraries and volumes, and writes their
 * results through the data module and LibraryVolumeSql. Constructors load the current data and
 * build the widgets, and each static Execute shows its dialog and reports the outcome. The two
 * new-name dialogs share one body, and the icon boxes use the row number itself as the stored icon
 * index. The volume properties dialog collects path moves, deletions and additions in memory and
 * writes them together when OK is pressed, while it is still open. Browser events about new or
 * changed names and icons go out after the matching database writes.
 */
#include "management/collection/LibraryVolumeFormsUnit.h"

#include "management/ManagementFormsUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"

#include "core/text/DateClass.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/LibraryVolumeSql.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace LibraryVolumeFormsUnit_cpp {

const TLumoraTranslationEngine &Texts() { return TLumoraTranslationEngine::GetInstance(); }

// The order matters: the line edit exists only once the box is editable, and adding items to an
// empty box selects the first one, so the index and the text are reset afterwards. NoInsert keeps
// Enter from adding the typed text to the list of existing names. The box thus starts empty, with
// the existing names only in its drop-down.
QComboBox *EditableNameBox(QWidget *Parent, int MaxLength, const QStringList &Names)
{
  auto *box = new QComboBox(Parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(Names);
  box->setCurrentIndex(-1);
  box->lineEdit()->setMaxLength(MaxLength);
  box->lineEdit()->clear();
  return box;
}

// A folder as the root list shows it: stored form, without a trailing "/".
QString RootText(const QString &Path) { return FolderSql::StoredFolder(Path); }

// Avoids a doubled separator when the folder is the file system root: "/" and "Music" give
// "/Music", while "/Music" and "Rock" give "/Music/Rock".
QString JoinPath(const QString &Folder, const QString &Name)
{
  return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

// The callers pass the address of a local event object, so a receiver must not keep the pointer
// once the caller has returned.
void Fire(LumoraEvent::TEventCode Code, TLumoraEventObject *Item)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, -1, Item);
}

// Filled by position in braces, so the order of the fields is part of the contract with both
// callers. The texts are read as Latin-1; MaxLength limits the typed name in characters.
struct TNewNameTexts
{
  const char *Title, *Info, *Picture, *NameObject;
  int MaxLength;
};

// The body of the new-library and new-volume dialogs: the name box over the listed names, the
// icon box, and OK, which follows the name (Listed lives as long as the dialog).
QPushButton *NewNameBody(TDialogBaseForm *Dialog, const TNewNameTexts &Texts, const QStringList &Listed,
                         QComboBox *&Name, QComboBox *&Icon)
{
  // The parameter Texts hides the function Texts() in this body, so the strings used here are the
  // caller's English ones and not looked up in the translation engine.
  Dialog->setWindowTitle(QString::fromLatin1(Texts.Title));
  Dialog->TopHeaderPanel()->SetTitle(QString::fromLatin1(Texts.Title));
  Dialog->TopHeaderPanel()->SetInfoCaption(QString::fromLatin1(Texts.Info));
  Dialog->TopHeaderPanel()->SetResName(QString::fromLatin1(Texts.Picture));
  QVBoxLayout *layout = ManagementForms::BodyLayout(Dialog);
  auto *form = new QFormLayout;
  Name = EditableNameBox(Dialog, Texts.MaxLength, Listed);
  Name->setObjectName(QString::fromLatin1(Texts.NameObject));
  Icon = new QComboBox(Dialog);
  Icon->setObjectName(QStringLiteral("IconPictureComboBox"));
  // The box must already have its parent at this point, because FillIconBox translates the
  // captions through the parent widget.
  LibraryVolumeForms::FillIconBox(Icon);
  form->addRow(QStringLiteral("&Name:"), Name);
  form->addRow(QStringLiteral("&Icon:"), Icon);
  layout->addLayout(form);
  QPushButton *ok = ManagementForms::OkCancelButtons(Dialog, layout)->button(QDialogButtonBox::Ok);
  // The name box starts empty and no text change has been signalled yet, so OK has to be disabled
  // by hand; from then on the connection below decides.
  ok->setEnabled(false);
  QObject::connect(Name, &QComboBox::editTextChanged, ok,
                   [ok, &Listed](const QString &Text) { ok->setEnabled(LibraryVolumeForms::IsNewName(Text, Listed)); });
  Dialog->resize(380, 230);
  return ok;
}

} // namespace LibraryVolumeFormsUnit_cpp
using namespace LibraryVolumeFormsUnit_cpp;

// Adds exactly 20 rows whether or not images are available, because callers store and restore the
// row number as the icon index. Rows 0 to 11 carry a named caption and rows 12 to 19 are "Custom
// Item". Inserting, sorting or removing a row would give existing libraries and volumes a
// different icon.
void LibraryVolumeForms::FillIconBox(QComboBox *Box)
{
  static const char *const captions[] = {"Library",  "Hard Disc", "Compact Disc", "Removable Media",
                                         "Audio CD", "Cassette",  "DAT",          "MiniDisc",
                                         "Vinyl",    "DVD",       "Server",       "Network Drive"};
  const TResourceDataModule *resources = ResourceDataModule();
  for (int i = 0; i < 20; ++i) {
    const QString caption = i < 12 ? QString::fromLatin1(captions[i]) : QStringLiteral("Custom Item");
    // A missing image list, or one shorter than the captions, costs only the picture: the row is
    // still added, so the numbering of later rows doesn't shift.
    if (resources && i < resources->VolumeCategoryPngImageList.size())
      Box->addItem(QIcon(resources->VolumeCategoryPngImageList.at(i)), caption);
    else
      Box->addItem(caption);
  }
  // The captions as the language file words them (one list for every library and volume dialog).
  if (QWidget *owner = Box->parentWidget())
    Texts().TranslateFrame(owner, QStringLiteral("LibraryVolumeIcons"));
}

// The comparison ignores case but takes the text as typed: with "Jazz" listed, "jazz" is refused
// and "Jazz 2" is accepted. An empty name is refused as well.
bool LibraryVolumeForms::IsNewName(const QString &Name, const QStringList &Listed)
{
  return !Name.isEmpty() && !Listed.contains(Name, Qt::CaseInsensitive);
}

// =============================================================================== New Library

TNewCollectionToolBaseForm::TNewCollectionToolBaseForm(TLumoraDataModule &Module, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("NewCollectionToolBaseForm")), FModule(Module)
{
  // The names must be loaded before the body is built: the box copies them at once, while the
  // check behind OK keeps referring to FListed itself.
  FModule.GetLibraryNames(FListed);
  FOk =
      NewNameBody(this, {"New Library", "Please enter a name for the new Library", "library", "CollectionComboBox", 64},
                  FListed, FName, FIcon);
  FIcon->setCurrentIndex(0);
  DialogCreated();
}

// Looks the name up again in the data module, since FListed dates from when the dialog was built.
// If the name is found, the user gets a message, nothing is added and the result is false;
// LibraryName then already holds the refused name, but IconIndex is left as it was.
bool TNewCollectionToolBaseForm::Apply(int &IconIndex, QString &LibraryName)
{
  LibraryName = FName->currentText();
  if (FModule.FindFileLibrary(LibraryName) != -1) {
    MessageDlg(Texts().GetMiscString(260), mtInformation, mbOK);
    return false;
  }
  IconIndex = FIcon->currentIndex();
  LibraryVolumeSql::AddLibrary(FModule.DBEConnection(), LibraryName, IconIndex);
  // The id is looked up by name, so this has to come after AddLibrary. The event then carries the
  // name, the id and the icon of the new library.
  TNewLibraryItem item(LibraryName, FModule.GetLibraryIdByName(LibraryName));
  item.IconIndex = IconIndex;
  Fire(BrowserEvent::evLibraryAdded, &item);
  return true;
}

bool TNewCollectionToolBaseForm::Execute(TLumoraDataModule &Module, int &IconIndex, QString &LibraryName,
                                         QWidget *Parent)
{
  IconIndex = 0;
  LibraryName.clear();
  TNewCollectionToolBaseForm form(Module, Parent);
  // Apply runs only after OK, thanks to the short-circuit. False therefore means either that the
  // dialog was cancelled or that the name was already taken.
  return form.exec() == QDialog::Accepted && form.Apply(IconIndex, LibraryName);
}

// =============================================================================== New Volume

TNewVolumeDialogForm::TNewVolumeDialogForm(TLumoraDataModule &Module, int LibraryId, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("NewVolumeDialogForm")), FModule(Module), FLibraryId(LibraryId)
{
  FModule.GetLibraryVolumeNames(LibraryId, FListed, true);
  FOk = NewNameBody(this, {"New Volume", "Please enter a name for the new Volume", "volume", "NameComboBox", 48},
                    FListed, FName, FIcon);
  const int last = ManagementForms::Settings().GetDBELastIcon();
  // Falls back to row 1, "Hard Disc", when the remembered icon is unusable. With 20 rows, a
  // remembered 7 stays 7, while -1, 0 and 20 all become 1, so row 0, "Library", is not preselected
  // for a volume.
  FIcon->setCurrentIndex(last <= 0 || last >= FIcon->count() ? 1 : last);
  DialogCreated();
}

// Adds the volume first and then asks for its id by library and name, because the event and the
// return value both need that id. Both output parameters are filled from the widgets before the
// insert.
int TNewVolumeDialogForm::Apply(int &IconIndex, QString &VolumeName)
{
  VolumeName = FName->currentText();
  IconIndex = FIcon->currentIndex();
  FModule.AddVolume(FLibraryId, VolumeName, IconIndex);
  const int id = FModule.GetVolumeIdByName(FLibraryId, VolumeName);
  TNewVolumeItem item(VolumeName, QString(), id, IconIndex, FLibraryId);
  Fire(BrowserEvent::evVolumeAdded, &item);
  return id;
}

void TNewVolumeDialogForm::StoreLastIcon() { ManagementForms::Settings().SetDBELastIcon(FIcon->currentIndex()); }

bool TNewVolumeDialogForm::Execute(TLumoraDataModule &Module, int LibraryId, int &IconIndex, QString &VolumeName,
                                   QWidget *Parent)
{
  VolumeName.clear();
  TNewVolumeDialogForm form(Module, LibraryId, Parent);
  const bool ok = form.exec() == QDialog::Accepted;
  // Runs before the result is examined, so the icon last shown is remembered on Cancel too. The
  // out parameters for the name and icon, by contrast, are filled by Apply only after OK.
  form.StoreLastIcon();
  if (!ok)
    return false;
  form.Apply(IconIndex, VolumeName);
  return true;
}

// ========================================================================= Library Properties

TLibraryDialogBaseForm::TLibraryDialogBaseForm(TLumoraDataModule &Module, int LibraryId, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("LibraryDialogBaseForm")), FModule(Module), FLibraryId(LibraryId)
{
  setWindowTitle(QStringLiteral("Library Properties"));
  TopHeaderPanel()->SetResName(QStringLiteral("library"));
  TAdoConnection &db = FModule.DBEConnection();
  // The old name and icon are kept as the baseline: Apply compares against them to decide what to
  // write, and the old name also travels in the change event.
  FOldName = FModule.GetLibraryName(LibraryId);
  FOldIcon = FModule.GetLibraryIconIndex(LibraryId);
  const int volumes = LibraryVolumeSql::LibraryVolumeCount(db, LibraryId);
  const int tracks = LibraryVolumeSql::LibraryTrackCount(db, LibraryId);
  // The translated title has a "%s" placeholder, which is filled by plain text replacement and not
  // by a printf-style call, so percent signs in a library name do no harm to the formatting.
  TopHeaderPanel()->SetTitle(Texts().GetDBViewsString(18).replace(QStringLiteral("%s"), FOldName));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *properties = new QGroupBox(QStringLiteral("Properties"), this);
  auto *form = new QFormLayout(properties);
  FName = new QLineEdit(FOldName, properties);
  FName->setObjectName(QStringLiteral("CollectionNameEdit"));
  FName->setMaxLength(64);
  FIcon = new QComboBox(properties);
  FIcon->setObjectName(QStringLiteral("IconPictureComboBox"));
  LibraryVolumeForms::FillIconBox(FIcon);
  FIcon->setCurrentIndex(FOldIcon);
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("&Icon:"), FIcon);
  auto *statistics = new QGroupBox(QStringLiteral("Statistics"), this);
  auto *counts = new QFormLayout(statistics);
  FVolumes = new QLabel(QString::number(volumes), statistics);
  FVolumes->setObjectName(QStringLiteral("NumAliasesLabel"));
  FTracks = new QLabel(QString::number(tracks), statistics);
  FTracks->setObjectName(QStringLiteral("NumItemsLabel"));
  counts->addRow(QStringLiteral("Number of Volumes:"), FVolumes);
  counts->addRow(QStringLiteral("Number of Tracks:"), FTracks);
  layout->addWidget(properties);
  layout->addWidget(statistics);
  ManagementForms::OkCancelButtons(this, layout);
  resize(400, 330);
  DialogCreated();
}

// Name and icon are written independently, each only if it differs from the value loaded at the
// start. Changing just the icon thus leaves the name untouched in the database, yet the event
// carries both current values. With no difference there is no write and no event, and the result
// is false.
bool TLibraryDialogBaseForm::Apply()
{
  const QString name = FName->text();
  const int icon = FIcon->currentIndex();
  if (name != FOldName)
    LibraryVolumeSql::RenameLibrary(FModule.DBEConnection(), FLibraryId, name);
  if (icon != FOldIcon)
    FModule.SetLibraryIconIndex(FLibraryId, icon);
  if (name == FOldName && icon == FOldIcon)
    return false;
  TNewLibraryItem item(name, FLibraryId);
  item.OldName = FOldName;
  item.IconIndex = icon;
  Fire(BrowserEvent::evLibraryChanged, &item);
  return true;
}

void TLibraryDialogBaseForm::Execute(TLumoraDataModule &Module, int LibraryId, QWidget *Parent)
{
  TLibraryDialogBaseForm form(Module, LibraryId, Parent);
  if (form.exec() == QDialog::Accepted)
    form.Apply();
}

// ============================================================================ Select Library

TSelectLibForm::TSelectLibForm(TLumoraDataModule &Module, int ExcludedLibraryId, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SelectLibForm"))
{
  setWindowTitle(QStringLiteral("Select Library"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Library"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select a Library from the list"));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Available Libraries"), this));
  FLibraries = new QComboBox(this);
  FLibraries->setObjectName(QStringLiteral("LibComboBoxEx"));
  const TResourceDataModule *resources = ResourceDataModule();
  for (const LibraryVolumeSql::TLibraryRow &library :
       LibraryVolumeSql::LibrariesExcept(Module.DBEConnection(), ExcludedLibraryId)) {
    // The index comes from the database, so both ends of the range are checked before the image is
    // fetched. A library with an index outside the list still appears, just without a picture.
    const int icon = library.IconIndex;
    if (resources && icon >= 0 && icon < resources->VolumeCategoryPngImageList.size())
      FLibraries->addItem(QIcon(resources->VolumeCategoryPngImageList.at(icon)), library.Name, library.Id);
    else
      FLibraries->addItem(library.Name, library.Id);
  }
  // With no other library to offer, the index stays at -1, which SelectedLibraryId reports as
  // "none".
  FLibraries->setCurrentIndex(FLibraries->count() > 0 ? 0 : -1);
  layout->addWidget(FLibraries);
  ManagementForms::OkCancelButtons(this, layout);
  resize(380, 210);
  DialogCreated();
}

// The id travels as item data, so it doesn't depend on the row. The explicit check is needed
// because the data of an empty selection would convert to 0 and not to -1.
int TSelectLibForm::SelectedLibraryId() const
{
  return FLibraries->currentIndex() < 0 ? -1 : FLibraries->currentData().toInt();
}

// Cancel and an empty list end the same way: LibraryId is -1 and the result is false.
bool TSelectLibForm::Execute(TLumoraDataModule &Module, int ExcludedLibraryId, int &LibraryId, QWidget *Parent)
{
  TSelectLibForm form(Module, ExcludedLibraryId, Parent);
  LibraryId = form.exec() == QDialog::Accepted ? form.SelectedLibraryId() : -1;
  return LibraryId != -1;
}

// ========================================================================= Split Volume Root

TSplitRootsForm::TSplitRootsForm(TLumoraDataModule &Module, const QString &RootPath, int VolumeId, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SplitRootsForm")), FRoot(RootText(RootPath))
{
  setWindowTitle(QStringLiteral("Split Volume Root"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Split Volume Root"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("This tool enables you to replace a Volume Root by splitting it into multiple Volume Roots"));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("Splitting a Volume Root is required if you wish to move subfolders into different Volumes."));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *panels = new QHBoxLayout;
  auto panel = [this, panels](const QString &Caption, QWidget *Body) {
    auto *box = new QVBoxLayout;
    auto *header = new QLabel(Caption, this);
    header->setAutoFillBackground(true);
    header->setStyleSheet(
        QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 palette(highlight), "
                       "stop:1 palette(window)); color: palette(highlighted-text); padding: 3px; }"));
    box->addWidget(header);
    box->addWidget(Body);
    panels->addLayout(box);
  };
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setHeaderHidden(true);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("VSTList"));
  // Long folders show their beginning and their end.
  FList->setTextElideMode(Qt::ElideMiddle);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTree->setTextElideMode(Qt::ElideMiddle);
  panel(QStringLiteral("Existing Paths"), FTree);
  panel(QStringLiteral("New Root Paths"), FList);
  layout->addLayout(panels, 1);
  ManagementForms::OkCancelButtons(this, layout);

  // The whole tree at once, from the stored folders of the volume's tracks below the root, with
  // the shared progress window over a large volume.
  ManagementForms::TWaitCursor wait;
  // Ties the progress window to the scope, so it is closed when the constructor ends, also if a
  // database call throws while the tree is being built.
  struct TProgress
  {
    TProgress() { TNewProgressForm::ShowProgressForm(0, 5, false, {}); }
    ~TProgress() { TNewProgressForm::CloseProgressForm(); }
  } progress;
  const TResourceDataModule *resources = ResourceDataModule();
  const QIcon folderIcon = [resources] {
    QIcon icon;
    if (resources && resources->SmallPngImageList.size() > siOpenFolder) {
      icon.addPixmap(resources->SmallPngImageList.at(siOpenFolder), QIcon::Normal);
      icon.addPixmap(resources->SmallPngImageList.at(siClosedFolder), QIcon::Selected);
    }
    return icon;
  }();
  // The root is the single top-level item and shows the full root path, while the nodes below show
  // one folder name each. FullPath, NodeOf and FillList rely on this shape.
  auto *top = new QTreeWidgetItem(FTree, {FRoot});
  top->setIcon(0, folderIcon);
  // Maps a folder's path below the root to its node, so folders that share a beginning share their
  // nodes. For "Rock/Live" and "Rock/Studio" the keys are "/Rock", "/Rock/Live" and
  // "/Rock/Studio", and "/Rock" is created once.
  std::map<QString, QTreeWidgetItem *> nodes;
  QStringList paths;
  // Each folder is normalised before it is compared, the root itself is dropped, and the rest is
  // cut to its part below the root. With root "/M", "/M/Rock" loses 3 characters and becomes
  // "Rock"; with root "/" only 1 character is cut, since the root already ends in the separator.
  for (const QString &stored : LibraryVolumeSql::TrackFoldersBelow(Module.DBEConnection(), VolumeId, FRoot))
    if (const QString path = RootText(stored); FolderSql::IsAtOrBelow(path, FRoot) && path != FRoot)
      paths << path.mid(FRoot.endsWith(QLatin1Char('/')) ? FRoot.size() : FRoot.size() + 1);
  TNewProgressForm::SetProgressFormMax(int(paths.size()));
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString &relative = paths.at(i);
    // Updates the window at folders 0, 256, 512 and so on, so that repainting doesn't dominate the
    // work on a large volume.
    if (i % 256 == 0)
      TNewProgressForm::UpdateProgressForm(relative, int(i), -1, QString());
    QTreeWidgetItem *parent = top;
    QString key;
    // Walks down from the root one name at a time and creates whatever is missing, so intermediate
    // folders without tracks of their own get a node too. A folder that comes up twice finds its
    // existing node.
    for (const QString &name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      key += QLatin1Char('/') + name;
      auto found = nodes.find(key);
      if (found == nodes.end()) {
        auto *node = new QTreeWidgetItem(parent, {name});
        node->setIcon(0, folderIcon);
        found = nodes.emplace(key, node).first;
      }
      parent = found->second;
    }
  }
  FTree->sortItems(0, Qt::AscendingOrder);
  FTree->expandAll();
  // Connected only after the tree has been filled and sorted, so that building it can't trigger
  // FillList on a half-finished tree.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { FillList(); });
  resize(620, 460);
  DialogCreated();
}

// Collects the names from the node up to, but not including, the top item, whose text is the whole
// root path. For "Live" below "Rock" under "/M" the names are "Rock" and "Live", giving
// "/M/Rock/Live". The top item itself, or a null node, yields the root.
QString TSplitRootsForm::FullPath(const QTreeWidgetItem *Node) const
{
  QStringList names;
  for (; Node && Node->parent(); Node = Node->parent())
    names.prepend(Node->text(0));
  QString path = FRoot;
  for (const QString &name : names)
    path = JoinPath(path, name);
  return path;
}

// Compares names exactly, including case. Once a name isn't found, node becomes null and the guard
// in the inner loop lets the remaining names pass without a lookup, so the result is nullptr. An
// empty path gives the top item.
QTreeWidgetItem *TSplitRootsForm::NodeOf(const QString &RelativePath) const
{
  QTreeWidgetItem *node = FTree->topLevelItem(0);
  for (const QString &name : RelativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    QTreeWidgetItem *next = nullptr;
    for (int i = 0; node && i < node->childCount() && !next; ++i)
      if (node->child(i)->text(0) == name)
        next = node->child(i);
    node = next;
  }
  return node;
}

// Turns the focused tree level into the proposed new roots. Focusing the top item proposes the
// root alone, and focusing one of its children proposes all of its children. With "/M" holding A
// (with x and y) and an empty B, focusing x proposes "/M/A/x", "/M/A/y" and "/M/B".
void TSplitRootsForm::FillList()
{
  FList->clear();
  const QTreeWidgetItem *focused = FTree->currentItem();
  if (!focused)
    return;
  int level = 0;
  // The top item is level 0 and its direct children are level 1; only the depth of the focused
  // node counts, not which node of that depth it is.
  for (const QTreeWidgetItem *n = focused; n->parent(); n = n->parent())
    ++level;
  QStringList paths;
  if (level == 0) {
    paths << FRoot;
  } else if (level == 1) {
    const QTreeWidgetItem *top = FTree->topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i)
      paths << FullPath(top->child(i));
  } else {
    // Every node of the focused level, and the leaves above it, in tree order.
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *Node, int Level) {
      // A branch that ends before the focused level contributes its last folder; without that case
      // the shallower branch would be missing from the new roots. Returning here also keeps a
      // listed folder's subfolders out of the list, so no proposed root lies inside another.
      if (Level == level || (Level < level && Node->childCount() == 0)) {
        paths << FullPath(Node);
        return;
      }
      for (int i = 0; i < Node->childCount(); ++i)
        walk(Node->child(i), Level + 1);
    };
    walk(FTree->topLevelItem(0), 0);
  }
  // The item text stays the complete path, and eliding affects only how it is painted.
  // NewRootPaths reads the paths back from these texts, so they must not be shortened or decorated
  // here.
  for (const QString &path : paths)
    (new QListWidgetItem(path, FList))->setToolTip(path);
}

QStringList TSplitRootsForm::NewRootPaths() const
{
  QStringList paths;
  for (int i = 0; i < FList->count(); ++i)
    paths << FList->item(i)->text();
  // A single path wouldn't split anything, so fewer than two entries count as no split and come
  // back as an empty list.
  return paths.size() >= 2 ? paths : QStringList();
}

bool TSplitRootsForm::Execute(TLumoraDataModule &Module, const QString &RootPath, int VolumeId, int VolumePathId,
                              QWidget *Parent)
{
  TSplitRootsForm form(Module, RootPath, VolumeId, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  const QStringList paths = form.NewRootPaths();
  // OK without a real split is still reported as true, but the database isn't touched.
  if (paths.isEmpty())
    return true;
  TAdoConnection &db = Module.DBEConnection();
  // The old root is deleted and the new ones are added within one transaction, committed only
  // after the last path, so the volume isn't left with only part of its roots.
  TAdoTransaction transaction(db);
  LibraryVolumeSql::DeleteVolumePath(db, VolumePathId);
  for (const QString &path : paths)
    LibraryVolumeSql::AddVolumePath(db, VolumeId, path);
  transaction.Commit();
  return true;
}

// ========================================================================= Volume Properties

TVolumeDialogBaseForm::TVolumeDialogBaseForm(TLumoraDataModule &Module, int LibraryId, int VolumeId, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("VolumeDialogBaseForm")), FModule(Module), FLibraryId(LibraryId),
      FVolumeId(VolumeId)
{
  setWindowTitle(QStringLiteral("Volume Properties"));
  TopHeaderPanel()->SetResName(QStringLiteral("volume"));
  TAdoConnection &db = FModule.DBEConnection();
  FOldName = FModule.GetVolumeNameInLibrary(LibraryId, VolumeId);
  FOldIcon = LibraryVolumeSql::VolumeIconIndex(db, VolumeId);
  const int tracks = LibraryVolumeSql::VolumeTrackCount(db, VolumeId);
  const int created = LibraryVolumeSql::VolumeCreateDate(db, VolumeId);
  TopHeaderPanel()->SetTitle(Texts().GetDBViewsString(16).replace(QStringLiteral("%s"), FOldName));

  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *form = new QFormLayout;
  FName = new QLineEdit(FOldName, this);
  FName->setObjectName(QStringLiteral("AliasNameEdit"));
  FName->setMaxLength(64);
  FIcon = new QComboBox(this);
  FIcon->setObjectName(QStringLiteral("IconPictureComboBox"));
  LibraryVolumeForms::FillIconBox(FIcon);
  FIcon->setCurrentIndex(FOldIcon);
  FTracks = new QLabel(QString::number(tracks), this);
  FTracks->setObjectName(QStringLiteral("NumItemsLabel"));
  // A creation date of 0 or less is shown as an empty label and isn't passed to the formatter.
  FCreated = new QLabel(created > 0 ? TDateClass().FormatDateNumber(created) : QString(), this);
  FCreated->setObjectName(QStringLiteral("CreatedLabel"));
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("Icon:"), FIcon);
  form->addRow(QStringLiteral("Number of tracks in volume: "), FTracks);
  form->addRow(QStringLiteral("Created:"), FCreated);
  layout->addLayout(form);

  auto *group = new QGroupBox(QStringLiteral("Volume Root Paths"), this);
  auto *box = new QVBoxLayout(group);
  auto *bar = new QToolBar(group);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto action = [this, bar](const char *Name, const QString &Caption, const QString &Hint) {
    auto *a = new QAction(Caption, this);
    a->setObjectName(QString::fromLatin1(Name));
    a->setToolTip(Hint.isEmpty() ? Caption : Hint);
    bar->addAction(a);
    return a;
  };
  FMove = action("MoveAction", QStringLiteral("Move to Volume"),
                 QStringLiteral("Move the selected path to another Volume"));
  FAddPath = action("AddPathAction", QStringLiteral("Add Path"), QStringLiteral("Add sync path"));
  FSplit = action("SplitRootAction", QStringLiteral("Split Root"), QString());
  FRemove = action("RemoveAction", QStringLiteral("Remove"), QStringLiteral("Remove the selected path"));
  FList = new QListWidget(group);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setTextElideMode(Qt::ElideMiddle);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->addWidget(bar);
  box->addWidget(FList);
  layout->addWidget(group, 1);
  auto *change = new QPushButton(QStringLiteral("Change Library..."), this);
  change->setObjectName(QStringLiteral("ChangeLibraryButton"));
  FChangeLibrary = new QAction(QStringLiteral("Change Library..."), this);
  FChangeLibrary->setObjectName(QStringLiteral("ChangeLibraryAction"));
  // The button only triggers the action, so a click and a direct trigger of the action take the
  // same path to changeLibrary.
  connect(change, &QPushButton::clicked, FChangeLibrary, &QAction::trigger);
  auto *row = new QHBoxLayout;
  row->addWidget(change);
  row->addStretch();
  layout->addLayout(row);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  layout->addWidget(buttons);
  // Wired by hand because OK must write before the dialog closes. If Apply throws, the message is
  // shown and the dialog stays open with the pending changes still in its lists, so the user can
  // try again or cancel. The exception is caught here because it must not travel through Qt's
  // event loop.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    try {
      if (Apply())
        accept();
    } catch (const std::exception &e) {
      MessageDlg(ManagementForms::ErrorMessage(e), mtError, mbOK);
    }
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The four choosers are replaceable functions, so the path actions can run without opening their
  // dialogs. PickVolume and PickLibrary signal Cancel with -1, PickFolder with an empty string and
  // SplitRoot with an empty list.
  PickVolume = [this] {
    int library = -1;
    bool cancelled = true;
    const int volume = TSelectVolumeDialogForm::Execute(FModule, library, cancelled, false, false, this);
    return cancelled ? -1 : volume;
  };
  PickFolder = [this] {
    TVXAFolderDialog dialog;
    dialog.SetFolder(FEntries.isEmpty() ? QString() : FEntries.first().Path);
    return dialog.Execute(this) ? dialog.Folder() : QString();
  };
  PickLibrary = [this](int Excluded) {
    int library = -1;
    return TSelectLibForm::Execute(FModule, Excluded, library, this) ? library : -1;
  };
  // Shows the split form directly and not through its static Execute, which would write to the
  // database at once. Here the new roots are only returned and wait for Apply like the other
  // changes.
  SplitRoot = [this](const QString &RootPath) {
    TSplitRootsForm split(FModule, RootPath, FVolumeId, this);
    return split.exec() == QDialog::Accepted ? split.NewRootPaths() : QStringList();
  };
  connect(FMove, &QAction::triggered, this, [this] { moveToVolume(); });
  connect(FAddPath, &QAction::triggered, this, [this] { addPath(); });
  connect(FSplit, &QAction::triggered, this, [this] { splitRoot(); });
  connect(FRemove, &QAction::triggered, this, [this] { removePath(); });
  connect(FChangeLibrary, &QAction::triggered, this, [this] { changeLibrary(); });
  connect(FList, &QListWidget::currentRowChanged, this, [this] { updateActions(); });

  // Each entry keeps the id of its database row. Entries added later in the dialog carry -1
  // instead, and Apply takes that as the sign that the root still has to be inserted.
  for (const LibraryVolumeSql::TVolumePathRow &row : LibraryVolumeSql::VolumePaths(db, VolumeId)) {
    const QString path = RootText(row.Path);
    FEntries.append({path, row.Id, isRemovable(path)});
  }
  fillList();
  resize(480, 560);
  DialogCreated();
}

// A root may be removed only if the volume has no tracks below it. The count comes from the
// database, so moves still pending in the dialog aren't reflected in it.
bool TVolumeDialogBaseForm::isRemovable(const QString &Path) const
{
  return LibraryVolumeSql::TrackCountBelow(FModule.DBEConnection(), FVolumeId, Path) == 0;
}

// Row n of the list always stands for FEntries[n]; the actions index the entries by the current
// row, so every change to FEntries has to be followed by this method. Roots that still hold tracks
// are grey, which matches the disabled Remove action.
void TVolumeDialogBaseForm::fillList()
{
  FList->clear();
  for (const TRootEntry &entry : FEntries) {
    auto *item = new QListWidgetItem(entry.Path, FList);
    item->setToolTip(entry.Path);
    item->setForeground(entry.Removable ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
  }
  FList->setCurrentRow(FEntries.isEmpty() ? -1 : 0);
  // Called explicitly because setCurrentRow signals nothing when the row doesn't change, for
  // example when it is -1 on an already empty list.
  updateActions();
}

void TVolumeDialogBaseForm::SelectEntry(int Row) { FList->setCurrentRow(Row); }

void TVolumeDialogBaseForm::updateActions()
{
  const int row = FList->currentRow();
  // Checked against FEntries as well as for -1, because the row signal can arrive while the list
  // is being rebuilt.
  const bool selected = row >= 0 && row < FEntries.size();
  FSplit->setEnabled(!FEntries.isEmpty());
  FRemove->setEnabled(selected && FEntries.at(row).Removable);
  FMove->setEnabled(selected);
}

// Needs a valid current row, which both callers have checked beforehand. The focus goes back to
// the list so that the keyboard can continue there.
void TVolumeDialogBaseForm::dropSelected()
{
  FEntries.removeAt(FList->currentRow());
  fillList();
  FList->setFocus();
}

void TVolumeDialogBaseForm::moveToVolume()
{
  const int row = FList->currentRow();
  if (row < 0 || row >= FEntries.size())
    return;
  const int volume = PickVolume ? PickVolume() : -1;
  if (volume == -1)
    return;
  if (volume == FVolumeId) {
    MessageDlg(Texts().GetMiscString(241), mtError, mbOK);
    return;
  }
  const TRootEntry &entry = FEntries.at(row);
  // The entry is a reference into FEntries, so its values must be copied into FMoves before
  // dropSelected removes it. Nothing is moved in the database until Apply, and the root's id goes
  // into the move and not into FDeleted, since the row is to change volume and not disappear.
  FMoves.append({entry.VolumePathId, entry.Path, volume});
  dropSelected();
}

void TVolumeDialogBaseForm::addPath()
{
  const QString folder = RootText(PickFolder ? PickFolder() : QString());
  if (folder.isEmpty())
    return;
  bool unmatched = false;
  const int covering = FModule.GetVolumeIdForFolder(folder, unmatched);
  // A root moved away in this dialog still covers its folder for the other volume.
  const bool movedAway = std::any_of(FMoves.cbegin(), FMoves.cend(),
                                     [&](const TMove &M) { return FolderSql::IsAtOrBelow(folder, M.Path); });
  if (!(unmatched && !movedAway) && covering != FVolumeId) {
    MessageDlg(QStringLiteral("You cannot add the selected path to this \r\nvolume because that would cause a \r\n"
                              "violation of the data integrity."),
               mtError, mbOK);
    return;
  }
  // Merged as the stored roots are: nested folders give way to the outermost one.
  QStringList folders, kept;
  for (const TRootEntry &entry : FEntries)
    folders << entry.Path;
  // A folder that is already listed isn't added twice, so choosing an existing root leaves its
  // entry and its id as they are.
  if (!folders.contains(folder))
    folders << folder;
  TVXAClassHelper::RemoveNestedFolders(folders, kept);
  QList<TRootEntry> entries;
  // Surviving entries keep their ids, and swallowed ones are marked for deletion if they are
  // stored. With "/M/A" (id 4) and "/M/B" (id 5) listed, adding "/M" puts 4 and 5 into FDeleted
  // and leaves one new entry, "/M", with id -1. An unsaved entry that is swallowed simply
  // disappears.
  for (const TRootEntry &entry : FEntries)
    if (kept.contains(entry.Path))
      entries << entry;
    else if (entry.VolumePathId != -1)
      FDeleted << entry.VolumePathId;
  // The new folder is missing from the kept ones when an existing root already contains it; adding
  // "/M/A" below a listed "/M" therefore changes nothing.
  if (kept.contains(folder) &&
      std::none_of(FEntries.cbegin(), FEntries.cend(), [&](const TRootEntry &E) { return E.Path == folder; }))
    entries.append({folder, -1, isRemovable(folder)});
  // A new root is appended at the end, so the entries are sorted again to keep the display in path
  // order.
  std::sort(entries.begin(), entries.end(), [](const TRootEntry &A, const TRootEntry &B) { return A.Path < B.Path; });
  FEntries = entries;
  fillList();
}

void TVolumeDialogBaseForm::splitRoot()
{
  const int row = FList->currentRow();
  if (row < 0 || row >= FEntries.size() || !SplitRoot)
    return;
  const QStringList paths = SplitRoot(FEntries.at(row).Path);
  if (paths.size() < 2)
    return;
  // The id has to be noted before the entry is removed. Splitting "/M" with id 7 into "/M/A" and
  // "/M/B" records 7 for deletion and adds two entries with id -1; a root that was never stored
  // needs no deletion.
  if (FEntries.at(row).VolumePathId != -1)
    FDeleted << FEntries.at(row).VolumePathId;
  FEntries.removeAt(row);
  for (const QString &path : paths)
    FEntries.append({path, -1, isRemovable(path)});
  std::sort(FEntries.begin(), FEntries.end(), [](const TRootEntry &A, const TRootEntry &B) { return A.Path < B.Path; });
  fillList();
}

// Repeats the condition behind the action's enabled state, so a root that holds tracks stays even
// if this is reached another way. The row in the database is only marked here and deleted in
// Apply.
void TVolumeDialogBaseForm::removePath()
{
  const int row = FList->currentRow();
  if (row < 0 || row >= FEntries.size() || !FEntries.at(row).Removable)
    return;
  if (FEntries.at(row).VolumePathId != -1)
    FDeleted << FEntries.at(row).VolumePathId;
  dropSelected();
}

void TVolumeDialogBaseForm::changeLibrary()
{
  // A library already chosen in this dialog takes precedence over the stored one as the one to
  // leave out. If the volume is in library 3 and the user picks 5, the next time 5 is left out and
  // 3 is on offer again. Cancel keeps the earlier choice.
  const int current = FNewLibraryId != -1 ? FNewLibraryId : FModule.GetLibraryIdOfVolume(FVolumeId);
  const int library = PickLibrary ? PickLibrary(current) : -1;
  if (library != -1)
    FNewLibraryId = library;
}

// Carries out everything collected in the dialog in one transaction and throws on a database
// error, which the OK handler reports. Each removed, split or swallowed root is in FDeleted, each
// moved one in FMoves, and the entries left with id -1 are the new ones.
bool TVolumeDialogBaseForm::Apply()
{
  TAdoConnection &db = FModule.DBEConnection();
  const QString name = FName->text();
  const int icon = FIcon->currentIndex();
  {
    TAdoTransaction transaction(db);
    for (const TMove &move : FMoves) {
      // A stored root only changes its volume, while one added in this dialog has no row yet and
      // is inserted directly for the target volume. In both cases the tracks below the path have
      // to follow, or they would stay with a volume that no longer has that root.
      if (move.VolumePathId != -1)
        LibraryVolumeSql::MoveVolumePath(db, move.VolumePathId, move.Volume);
      else
        LibraryVolumeSql::AddVolumePath(db, move.Volume, move.Path);
      LibraryVolumeSql::MoveTracksBelow(db, FVolumeId, move.Volume, move.Path);
    }
    for (const int id : FDeleted)
      LibraryVolumeSql::DeleteVolumePath(db, id);
    for (const TRootEntry &entry : FEntries)
      if (entry.VolumePathId == -1)
        LibraryVolumeSql::AddVolumePath(db, FVolumeId, entry.Path);
    // -1 means that no other library was chosen, so the volume's library isn't written at all.
    if (FNewLibraryId != -1)
      LibraryVolumeSql::SetVolumeLibrary(db, FVolumeId, FNewLibraryId);
    if (name != FOldName || icon != FOldIcon)
      LibraryVolumeSql::SetVolumeNameAndIcon(db, FVolumeId, name, icon);
    transaction.Commit();
  }
  // Sent after the commit, so receivers that read the database find the new values. The event
  // names the newly chosen library if there is one, and otherwise the one the dialog was opened
  // with.
  if (name != FOldName || icon != FOldIcon) {
    TNewVolumeItem item(name, QString(), FVolumeId, icon, FNewLibraryId != -1 ? FNewLibraryId : FLibraryId);
    item.OldName = FOldName;
    Fire(BrowserEvent::evLibraryVolumeChanged, &item);
  }
  return true;
}

void TVolumeDialogBaseForm::Execute(TLumoraDataModule &Module, int LibraryId, int VolumeId, QWidget *Parent)
{
  TVolumeDialogBaseForm form(Module, LibraryId, VolumeId, Parent);
  // The result needs no check: by the time the dialog is accepted, its OK handler has already run
  // Apply, and Cancel just discards the pending lists.
  form.exec();
}
