/*
 * Shows playlists or smart playlists in a tree that loads folder by folder, and either returns the
 * chosen one or exports the checked ones to files. The base form holds the tree, the export panel
 * and the rules for OK. The derived forms supply LoadChildren(), from the database or from a
 * template folder, and ExportChecked(). Their constructors fill the top level; SetExportMode() may
 * then switch the form from choosing to exporting before it runs. In that mode accept() saves the
 * options, exports and reports the result.
 */
#include "management/SelectPlaylistFormsUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/management/ManagementDialogSql.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "playlists/SmartPlaylistManagerUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "viewkit/PlaylistIOUnit.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace SelectPlaylistFormsUnit_cpp {

// Text numbers handed to GetMiscString() for the two export dialogs; both share kExportExtra.
enum : int {
  kExportPlaylistsCaption = 167,
  kExportPlaylistsInfo = 168,
  kExportExtra = 169,
  kExportSmartCaption = 170,
  kExportSmartInfo = 171,
};

// The pictures of the small image list: a folder (open while it is selected), a playlist, a smart playlist.
enum : int { kFolderImage = 88, kSelectedFolderImage = 152, kPlaylistImage = 24, kSmartPlaylistImage = 194 };

// The smart playlist's name as shown: its template's file name without ".xml".
QString smartPlaylistShownName(const QString &FileName) { return FileName.left(FileName.size() - 4); }

// Does nothing for an empty list, so accept() can call it after each export.
void showExportProblems(const QStringList &Problems)
{
  if (!Problems.isEmpty())
    MessageDlg(QStringLiteral("These playlists could not be exported:\n\n") + Problems.join(QLatin1Char('\n')), mtError,
               mbOK);
}

// Item views tell a screen reader only that their data changed, so that it keeps saying a box
// is unchecked after the user checked it: the box's own state change is sent.
void announceCheckState(QTreeWidget *Tree, QTreeWidgetItem *Node, int Column)
{
  // Finding the cell walks the tree, so this is skipped while no assistive technology is active,
  // and for nodes without a check box.
  if (!QAccessible::isActive() || !(Node->flags() & Qt::ItemIsUserCheckable))
    return;
  QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(Tree);
  QAccessibleTableInterface *table = tree ? tree->tableInterface() : nullptr;
  if (!table)
    return;
  // The accessible rows are the rows shown, folders opened.
  int row = 0;
  // indexAbove() steps over the rows on display and leaves out those in closed folders. A node
  // with two displayed rows above it gets row 2.
  for (QModelIndex above = Tree->indexAbove(Tree->indexFromItem(Node, Column)); above.isValid();
       above = Tree->indexAbove(above))
    ++row;
  QAccessibleInterface *cell = table->cellAt(row, Column);
  if (!cell)
    return;
  QAccessible::State changed;
  // The flag names the state that changed, not its new value, so it is true for unchecking as
  // well; the new value is read from the cell.
  changed.checked = true;
  QAccessibleStateChangeEvent event(cell, changed);
  QAccessible::updateAccessibility(&event);
}

void showWritten(const QString &Folder, const QStringList &Written)
{
  if (Written.isEmpty())
    return;
  QStringList names;
  for (const QString &file : Written)
    names << QFileInfo(file).fileName();
  // A single file is named with its full path; for several, the folder is given once and bare file
  // names follow. Folder and names go into one arg() call, so a "%3" in the folder's name is not
  // replaced.
  MessageDlg(Written.size() == 1
                 ? QStringLiteral("The playlist was written to %1.").arg(QDir::toNativeSeparators(Written.first()))
                 : QStringLiteral("%1 playlists were written to the folder %2:\n\n%3")
                       .arg(Written.size())
                       .arg(QDir::toNativeSeparators(Folder), names.join(QLatin1Char('\n'))),
             mtInformation, mbOK);
}

} // namespace SelectPlaylistFormsUnit_cpp

using namespace SelectPlaylistFormsUnit_cpp;

// ============================================================================ shared

TSelectPlaylistBaseForm::TSelectPlaylistBaseForm(QWidget *Parent, const QString &Name) : TDialogBaseForm(Parent, Name)
{
  resize(560, 480);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  VST = new QTreeWidget(this);
  VST->setObjectName(QStringLiteral("VST"));
  VST->setHeaderHidden(true);
  VST->setColumnCount(2);
  // The name takes what it needs, check box and picture included; the comment stands after it.
  VST->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  VST->header()->setStretchLastSection(true);
  layout->addWidget(VST, 1);

  ExportPanel = new QWidget(this);
  ExportPanel->setObjectName(QStringLiteral("ExportPanel"));
  auto *grid = new QGridLayout(ExportPanel);
  grid->setContentsMargins(0, 4, 0, 0);
  auto *destination = new QLabel(QStringLiteral("Destination:"), ExportPanel);
  destination->setObjectName(QStringLiteral("DestinationLabel"));
  ExportDestEdit = new QLineEdit(ExportPanel);
  ExportDestEdit->setObjectName(QStringLiteral("ExportDestEdit"));
  destination->setBuddy(ExportDestEdit);
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), ExportPanel);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  auto *type = new QLabel(QStringLiteral("&Type:"), ExportPanel);
  type->setObjectName(QStringLiteral("TypeLabel"));
  TypeComboBox = new QComboBox(ExportPanel);
  TypeComboBox->setObjectName(QStringLiteral("TypeComboBox"));
  TypeComboBox->addItems({QStringLiteral("M3U"), QStringLiteral("PLS")});
  TypeComboBox->setCurrentIndex(0);
  type->setBuddy(TypeComboBox);
  RelativePathCheckbox = new QCheckBox(QStringLiteral("Use &relative paths"), ExportPanel);
  RelativePathCheckbox->setObjectName(QStringLiteral("RelativePathCheckbox"));
  ExtendedInfoCheckBox = new QCheckBox(QStringLiteral("Include &extended information"), ExportPanel);
  ExtendedInfoCheckBox->setObjectName(QStringLiteral("ExtendedInfoCheckBox"));
  grid->addWidget(destination, 0, 0);
  grid->addWidget(ExportDestEdit, 0, 1);
  grid->addWidget(BrowseButton, 0, 2);
  grid->addWidget(type, 1, 0);
  grid->addWidget(TypeComboBox, 1, 1, Qt::AlignLeft);
  grid->addWidget(RelativePathCheckbox, 2, 1, 1, 2);
  grid->addWidget(ExtendedInfoCheckBox, 3, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  // The panel stays hidden while the form is used for choosing; SetExportMode() shows it.
  ExportPanel->hide();
  layout->addWidget(ExportPanel);

  layout->addSpacing(6);
  QDialogButtonBox *buttons = ManagementForms::OkCancelButtons(this, layout);
  OKButton = buttons->button(QDialogButtonBox::Ok);
  CancelButton = buttons->button(QDialogButtonBox::Cancel);
  OKButton->setEnabled(false);

  connect(VST, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *Node) { expanded(Node); });
  // When choosing, the current node decides about OK. In export mode the check marks and the
  // destination do, so moving through the tree changes nothing.
  connect(VST, &QTreeWidget::currentItemChanged, this, [this] {
    if (!FExportMode)
      updateOKButton();
  });
  // itemChanged is sent for a change of text, icon, flags or data too, not just for check marks.
  // Code that builds or alters nodes therefore blocks the tree's signals first.
  connect(VST, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Node, int Column) {
    if (!FExportMode)
      return;
    announceCheckState(VST, Node, Column);
    updateOKButton();
  });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { browse(); });
  // A folder typed in counts as one chosen through "Browse...".
  connect(ExportDestEdit, &QLineEdit::textChanged, this, [this] { updateOKButton(); });
}

// Makes a node under Parent, or at the top level when Parent is null, with the data that the rest
// of the form relies on. Playlist nodes get a check box here only if export mode is already on;
// those made earlier get theirs from SetExportMode().
QTreeWidgetItem *TSelectPlaylistBaseForm::AddNode(QTreeWidgetItem *Parent, TNodeKind Kind, const QString &Text)
{
  auto *node = Parent ? new QTreeWidgetItem(Parent, {Text}) : new QTreeWidgetItem(VST, {Text});
  node->setData(0, KindRole, int(Kind));
  if (Kind == nkFolder) {
    node->setIcon(0, SmallImageIcon(kFolderImage, kSelectedFolderImage));
    node->setData(0, LoadedRole, false);
    // The arrow is shown although the folder has no children yet; opening it is what makes
    // expanded() load them.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Folders take no check mark, so an export covers just the playlists that were checked one by
    // one.
    node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
  } else if (FExportMode) {
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
  } else {
    node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
  }
  return node;
}

// Called by the derived constructors once their data source is set. The base constructor could not
// do it, since the derived LoadChildren() is not reachable from there.
void TSelectPlaylistBaseForm::Populate()
{
  const QSignalBlocker block(VST);
  LoadChildren(nullptr);
}

void TSelectPlaylistBaseForm::expanded(QTreeWidgetItem *Node)
{
  // Folders are read once, on first opening; closing and reopening keeps the nodes and their check
  // marks.
  if (Node->data(0, KindRole).toInt() != nkFolder || Node->data(0, LoadedRole).toBool())
    return;
  {
    // Blocking the tree's signals keeps the itemChanged handler from running for each new node.
    const QSignalBlocker block(VST);
    Node->setData(0, LoadedRole, true);
    LoadChildren(Node);
    // A folder that turns out to be empty loses its arrow.
    if (Node->childCount() == 0)
      Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }
}

// Meant to be called after the constructor has filled the tree and before exec(). FExportMode is
// set first, so that folders opened later get playlist nodes with check boxes from AddNode().
void TSelectPlaylistBaseForm::SetExportMode(const QString &Caption, const QString &Info, const QString &Extra)
{
  FExportMode = true;
  setWindowTitle(Caption);
  TopHeaderPanel()->SetTitle(Caption);
  TopHeaderPanel()->SetInfoCaption(Info);
  TopHeaderPanel()->SetExtraCaption(Extra);
  // Where, in which type and how the last export wrote its files.
  TRegLumora settings;
  // The stored format is the value of Kind(): 2 selects PLS at index 1, and other values fall back
  // to M3U at index 0.
  TypeComboBox->setCurrentIndex(settings.GetPlaylistExportFormat() == 2 ? 1 : 0);
  RelativePathCheckbox->setChecked(settings.GetPlaylistExportRelative());
  ExtendedInfoCheckBox->setChecked(settings.GetPlaylistExportExtended());
  const QString last = settings.GetPlaylistExportLastPath();
  // The last folder is offered only if it still exists; otherwise the field stays empty and OK
  // stays disabled.
  if (!last.isEmpty() && QFileInfo(last).isDir())
    SetDestination(last);
  ExportPanel->show();
  {
    const QSignalBlocker block(VST);
    // Gives check boxes to the playlists that were loaded before the mode changed.
    for (QTreeWidgetItemIterator it(VST); *it; ++it)
      if ((*it)->data(0, KindRole).toInt() == nkPlaylist) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
      }
  }
  // The window grows by the panel's height, so the tree does not have to give up its own space.
  resize(width(), height() + ExportPanel->sizeHint().height());
  updateOKButton();
}

void TSelectPlaylistBaseForm::SetDestination(const QString &Folder)
{
  // "/home/me//out" becomes "/home/me/out/"; an empty folder clears the field.
  ExportDestEdit->setText(Folder.isEmpty() ? QString() : QDir::cleanPath(Folder) + QLatin1Char('/'));
  updateOKButton();
}

QString TSelectPlaylistBaseForm::DestinationFolder() const
{
  // Ends in "/" however the folder was typed. An empty field would give "/", so this relies on
  // updateOKButton() refusing an empty destination before accept() gets here.
  return QDir::cleanPath(ExportDestEdit->text().trimmed()) + QLatin1Char('/');
}

QString TSelectPlaylistBaseForm::Extension() const
{
  // Index 1 gives ".pls", built from the text of the combo box, so a type added there also needs a
  // text that is its extension.
  return TypeComboBox->currentIndex() == 0 ? TPlaylistIOClass::M3UExtension()
                                           : QLatin1Char('.') + TypeComboBox->currentText().toLower();
}

void TSelectPlaylistBaseForm::NoteWritten(const QString &Name, const QString &Target, QStringList &Written,
                                          QStringList &Problems)
{
  // The writers' calls give no result that is used here, so the file itself shows whether
  // something was written.
  if (QFileInfo::exists(Target))
    Written << Target;
  else
    Problems << QStringLiteral("%1: it holds no tracks, so no file was written").arg(Name);
}

// Index 0, M3U, gives 1 and index 1, PLS, gives 2. The number goes to the writers and into the
// settings, so the order of the combo box entries must stay.
int TSelectPlaylistBaseForm::Kind() const { return TypeComboBox->currentIndex() + 1; }

QList<QTreeWidgetItem *> TSelectPlaylistBaseForm::CheckedNodes() const
{
  QList<QTreeWidgetItem *> nodes;
  // Walks the loaded nodes in tree order, including those in folders that were closed again.
  // Folders that were not opened have no nodes yet and add nothing.
  for (QTreeWidgetItemIterator it(VST); *it; ++it)
    if ((*it)->data(0, KindRole).toInt() == nkPlaylist && (*it)->checkState(0) == Qt::Checked)
      nodes << *it;
  return nodes;
}

void TSelectPlaylistBaseForm::updateOKButton()
{
  if (FExportMode) {
    const QString destination = ExportDestEdit->text().trimmed();
    // An export needs an existing folder and at least one checked playlist. The folder is tested
    // again with each change of the text, so OK follows the typing.
    OKButton->setEnabled(!destination.isEmpty() && QFileInfo(destination).isDir() && !CheckedNodes().isEmpty());
    return;
  }
  const QTreeWidgetItem *focused = VST->currentItem();
  OKButton->setEnabled(focused && focused->data(0, KindRole).toInt() == nkPlaylist);
}

void TSelectPlaylistBaseForm::browse()
{
  TVXAFolderDialog dialog(this);
  dialog.SetFolder(ExportDestEdit->text());
  // Cancelling the folder dialog leaves the typed destination untouched.
  if (dialog.Execute(this))
    SetDestination(dialog.Folder());
  updateOKButton();
}

void TSelectPlaylistBaseForm::accept()
{
  // accept() can be reached without a click on the button, so the button's state is tested here
  // again.
  if (!OKButton->isEnabled())
    return;
  if (FExportMode) {
    TRegLumora settings;
    // The options are stored before the export starts, so they are kept even when it fails.
    settings.SetPlaylistExportLastPath(QDir::cleanPath(DestinationFolder()));
    settings.SetPlaylistExportFormat(Kind());
    settings.SetPlaylistExportRelative(RelativePathCheckbox->isChecked());
    settings.SetPlaylistExportExtended(ExtendedInfoCheckBox->isChecked());
    QStringList problems, written;
    // ExportChecked() handles failures of single playlists itself; this catches what it lets
    // through. Because written is filled by reference, files finished before the exception are
    // still reported.
    try {
      problems = ExportChecked(written);
    } catch (const std::exception &Error) {
      problems << QString::fromUtf8(Error.what());
    }
    showExportProblems(problems);
    showWritten(QDir::cleanPath(DestinationFolder()), written);
  }
  // The dialog closes even when some playlists failed, since the messages above have already named
  // them. Both messages can appear for one export.
  TDialogBaseForm::accept();
}

// ============================================================================ playlists

TSelectPlaylistForm::TSelectPlaylistForm(TAdoConnection &Connection, QWidget *Parent)
    : TSelectPlaylistBaseForm(Parent, QStringLiteral("SelectPlaylistForm")), FConnection(Connection)
{
  setWindowTitle(QStringLiteral("Select Playlist"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Playlist"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select a playlist from the tree below"));
  // Needs FConnection, which the initialiser list has set by now.
  Populate();
  DialogCreated();
}

void TSelectPlaylistForm::LoadChildren(QTreeWidgetItem *Folder)
{
  const bool root = Folder == nullptr;
  // An invalid QVariant stands for the top level, where there is no folder id.
  const QVariant folder = root ? QVariant() : Folder->data(0, IdRole);
  // Folders are added before playlists and so stand above them. Both kinds keep their id in
  // IdRole; KindRole tells which sort of id it is.
  for (const ManagementDialogSql::TIdNameRow &row : ManagementDialogSql::PlaylistFoldersIn(FConnection, folder)) {
    QTreeWidgetItem *node = AddNode(Folder, nkFolder, row.Name);
    node->setData(0, IdRole, row.Id);
  }
  for (const ManagementDialogSql::TIdNameRow &row : ManagementDialogSql::PlaylistsIn(FConnection, folder)) {
    const QString name = row.Name;
    QTreeWidgetItem *node = AddNode(Folder, nkPlaylist, name);
    node->setIcon(0, SmallImageIcon(kPlaylistImage));
    node->setData(0, IdRole, row.Id);
    node->setData(0, NameRole, name);
    const QString comment = row.Comment;
    if (!comment.isEmpty()) {
      // The comment goes into the second column in the colour of disabled text, while NameRole
      // keeps the bare name for Choose() and the export.
      node->setText(1, QStringLiteral("(%1)").arg(comment));
      node->setForeground(1, palette().color(QPalette::Disabled, QPalette::Text));
    }
  }
}

QStringList TSelectPlaylistForm::ExportChecked(QStringList &Written)
{
  QStringList problems;
  const QString extension = Extension();
  for (QTreeWidgetItem *node : CheckedNodes()) {
    const QString name = node->data(0, NameRole).toString();
    const QString target = TVXAClassHelper::MakeUniqueFileName(DestinationFolder(), name, QString(), extension);
    // A writer that throws costs just this playlist: the error is listed with its name and the
    // loop goes on. NoteWritten() is inside the try, so a failed playlist is not reported twice.
    try {
      if (Writers.ExportQueryToPlaylistFile)
        Writers.ExportQueryToPlaylistFile(TLumoraPLSDataModule::GetPlaylistExportSQL(node->data(0, IdRole).toInt()),
                                          target, ExtendedInfoCheckBox->isChecked(), RelativePathCheckbox->isChecked(),
                                          Kind());
      NoteWritten(name, target, Written, problems);
    } catch (const std::exception &Error) {
      problems << QStringLiteral("%1: %2").arg(name, QString::fromUtf8(Error.what()));
    }
  }
  return problems;
}

bool TSelectPlaylistForm::Choose(TAdoConnection &Connection, QString &Name, int &PlaylistID, QWidget *Parent)
{
  Name.clear();
  TSelectPlaylistForm form(Connection, Parent);
  // OK is enabled only while a playlist is current, so the node read below is not a folder. On
  // Cancel, Name is empty and PlaylistID keeps its old value.
  if (form.exec() != QDialog::Accepted || !form.VST->currentItem())
    return false;
  Name = form.VST->currentItem()->data(0, NameRole).toString();
  PlaylistID = form.VST->currentItem()->data(0, IdRole).toInt();
  return true;
}

void TSelectPlaylistForm::ExportPlaylists(TAdoConnection &Connection, const TPlaylistExportWriters &Writers,
                                          QWidget *Parent)
{
  TSelectPlaylistForm form(Connection, Parent);
  // The writers must be in place before exec(), because accept() exports while the dialog is still
  // running. That is also why the result of exec() is not needed.
  form.Writers = Writers;
  form.SetExportMode(GetMiscString(kExportPlaylistsCaption), GetMiscString(kExportPlaylistsInfo),
                     GetMiscString(kExportExtra));
  form.exec();
}

// ============================================================================ smart playlists

TSelectSMPForm::TSelectSMPForm(QWidget *Parent, const QString &RootFolder)
    : TSelectPlaylistBaseForm(Parent, QStringLiteral("SelectSMPForm"))
{
  // The program's template folder is used only when no folder was given. With neither a folder nor
  // a global object FRoot stays empty, and LoadChildren() then leaves the tree empty.
  FRoot = RootFolder.isEmpty() && L2Global() ? L2Global()->GetSmartPlaylistsTemplateFolder() : RootFolder;
  if (!FRoot.isEmpty() && !FRoot.endsWith(QLatin1Char('/')))
    FRoot += QLatin1Char('/');
  setWindowTitle(QStringLiteral("Select Smart Playlist"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Smart Playlist"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select a Smart Playlist from the tree below"));
  Populate();
  DialogCreated();
}

// Joins the names from the top node down to Node behind FRoot and puts "/" after each. With FRoot
// "/smp/", the node Calm.xml in Mood gives "/smp/Mood/Calm.xml/", so callers that want a file cut
// off the last character. A null Node gives FRoot itself.
QString TSelectSMPForm::NodePath(const QTreeWidgetItem *Node) const
{
  QStringList names;
  for (const QTreeWidgetItem *n = Node; n; n = n->parent())
    names.prepend(n->data(0, NameRole).toString());
  QString path = FRoot;
  for (const QString &name : names)
    path += name + QLatin1Char('/');
  return path;
}

void TSelectSMPForm::LoadChildren(QTreeWidgetItem *Folder)
{
  const QString folder = NodePath(Folder);
  if (folder.isEmpty())
    return;
  for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
    QTreeWidgetItem *node = AddNode(Folder, nkFolder, name);
    // The name on disk is what NodePath() builds the path from, so it must be set before the
    // folder can be opened.
    node->setData(0, NameRole, name);
  }
  QStringList templates;
  GetSmartPlaylistManager().ListSmartPlaylists(folder, templates);
  // Sorted without regard to case, so "ambient.xml" comes before "Zen.xml".
  std::sort(templates.begin(), templates.end(),
            [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  for (const QString &file : templates) {
    const QString name = QFileInfo(file).fileName();
    // The tree shows the name without its extension; NameRole below keeps the full file name for
    // the path.
    QTreeWidgetItem *node = AddNode(Folder, nkPlaylist, smartPlaylistShownName(name));
    node->setIcon(0, SmallImageIcon(kSmartPlaylistImage));
    node->setData(0, NameRole, name);
  }
}

QStringList TSelectSMPForm::ExportChecked(QStringList &Written)
{
  QStringList problems;
  const QString extension = Extension();
  for (QTreeWidgetItem *node : CheckedNodes()) {
    const QString name = node->data(0, NameRole).toString();
    QString file = NodePath(node);
    file.chop(1);
    try {
      QString subtracks, condition;
      TQueryLimiter limiter;
      TSmartPlaylistManager::GetWhereClauses(file, subtracks, condition, limiter);
      // Thrown inside the try, so a template without conditions becomes one line in the problem
      // list and no writer is called for it.
      if (condition.trimmed().isEmpty())
        throw std::runtime_error("the smart playlist has no conditions");
      const QString target =
          TVXAClassHelper::MakeUniqueFileName(DestinationFolder(), smartPlaylistShownName(name), QString(), extension);
      if (Writers.ExportSmartPlaylistToFile)
        Writers.ExportSmartPlaylistToFile(TSqlCondition(condition), limiter, ExtendedInfoCheckBox->isChecked(),
                                          RelativePathCheckbox->isChecked(), Kind(), target);
      NoteWritten(smartPlaylistShownName(name), target, Written, problems);
    } catch (const std::exception &Error) {
      problems << QStringLiteral("%1: %2").arg(smartPlaylistShownName(name), QString::fromUtf8(Error.what()));
    }
  }
  return problems;
}

bool TSelectSMPForm::Choose(QString &FileName, QString &Name, QWidget *Parent)
{
  FileName.clear();
  Name.clear();
  TSelectSMPForm form(Parent);
  if (form.exec() != QDialog::Accepted || !form.VST->currentItem())
    return false;
  // FileName becomes the template's full path once the closing "/" is cut off, and Name the text
  // shown in the tree, without ".xml". Both stay empty on Cancel.
  FileName = form.NodePath(form.VST->currentItem());
  FileName.chop(1);
  Name = form.VST->currentItem()->text(0);
  return true;
}

void TSelectSMPForm::ExportSmartPlaylists(const TPlaylistExportWriters &Writers, QWidget *Parent)
{
  TSelectSMPForm form(Parent);
  form.Writers = Writers;
  // Comes after the constructor, which has already loaded the top level; the playlists found there
  // get their check boxes now.
  form.SetExportMode(GetMiscString(kExportSmartCaption), GetMiscString(kExportSmartInfo), GetMiscString(kExportExtra));
  form.exec();
}
