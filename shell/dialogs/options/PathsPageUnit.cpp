/*
 * Edits the user data folder and the list of external applications. The folder is handled by the
 * bound option of the base class, while the rows of the tree are themselves the working copy of
 * the applications: AfterLoad() fills them from the system database, the buttons, keys and double
 * clicks change only the rows, and AfterSave() hands the whole list back. Every change of a row's
 * texts or default mark goes through setRow(). Without a system database the tree stays empty and
 * disabled, and no list is written.
 */
#include "shell/dialogs/options/PathsPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "shell/dialogs/AppLinkDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace PathsPageUnit_cpp {

// The order must match the header labels set in the constructor; AfterLoad() also counts on the
// captions from acDescription to acDefault being numbered without a gap.
enum TAppColumn { acIcon, acDescription, acTarget, acParameters, acDefault };
// Both roles are stored on column 0, whatever column shows the related text.
constexpr int kAppIdRole = Qt::UserRole;
constexpr int kDefaultRole = Qt::UserRole + 1;
// Texts of the column captions 1 to 4.
constexpr int kFirstColumnText = 38;

} // namespace PathsPageUnit_cpp

using namespace PathsPageUnit_cpp;

// The option is tied to its field by object name, so the name given to the edit below has to stay
// "UserFolderEdit"; chooseUserFolder() looks it up by the same name.
TPathsPage::TPathsPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 2, Parent, {LUMORA_OPTION(Edit, "UserFolderEdit", UserFolder)}),
      FApps(new QTreeWidget(this)), FEdit(new QPushButton(QStringLiteral("Edit..."), this)),
      FRemove(new QPushButton(QStringLiteral("Remove"), this)),
      FSetDefault(new QPushButton(QStringLiteral("Set As Default"), this))
{
  setObjectName(QStringLiteral("PathsTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" User Data Folder "));
  auto *folderRow = new QHBoxLayout;
  auto *folder = new QLineEdit(this);
  folder->setObjectName(QStringLiteral("UserFolderEdit"));
  auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
  browse->setObjectName(QStringLiteral("SetUserDataFolderAction"));
  folderRow->addWidget(folder, 1);
  folderRow->addWidget(browse);
  build.Layout()->addLayout(folderRow);
  build.Note(QStringLiteral("Only the setting changes: the files already in the folder are not moved."));
  build.EndGroup();

  build.Group(QStringLiteral(" External Applications "));
  FApps->setObjectName(QStringLiteral("AppVirtualStringTree"));
  FApps->setRootIsDecorated(false);
  FApps->setColumnCount(5);
  FApps->setHeaderLabels({QStringLiteral("Icon"), QStringLiteral("Description"), QStringLiteral("Target"),
                          QStringLiteral("Parameters"), QStringLiteral("Default")});
  FApps->header()->resizeSection(acIcon, 40);
  FApps->header()->resizeSection(acDescription, 160);
  FApps->header()->resizeSection(acTarget, 160);
  FApps->setMinimumHeight(180);
  // Key presses reach the tree itself but mouse events reach its viewport, so the filter is needed
  // on both.
  FApps->installEventFilter(this);
  FApps->viewport()->installEventFilter(this);
  auto *add = new QPushButton(QStringLiteral("Add..."), this);
  add->setObjectName(QStringLiteral("ExtAppAddVXABitBtn"));
  FEdit->setObjectName(QStringLiteral("actEditApplication"));
  FRemove->setObjectName(QStringLiteral("actRemoveApplication"));
  FSetDefault->setObjectName(QStringLiteral("actSetDefault"));
  auto *buttons = new QHBoxLayout;
  for (QPushButton *button : {add, FEdit, FRemove, FSetDefault})
    buttons->addWidget(button);
  buttons->addStretch(1);
  build.Layout()->addWidget(FApps, 1);
  build.Layout()->addLayout(buttons);
  build.EndGroup();

  // Without the system database there is no list to edit.
  const bool listed = State.System != nullptr;
  FApps->setEnabled(listed);
  add->setEnabled(listed);
  connect(browse, &QPushButton::clicked, this, &TPathsPage::chooseUserFolder);
  connect(add, &QPushButton::clicked, this, &TPathsPage::AddApplication);
  connect(FEdit, &QPushButton::clicked, this, &TPathsPage::EditApplication);
  connect(FRemove, &QPushButton::clicked, this, &TPathsPage::RemoveApplication);
  connect(FSetDefault, &QPushButton::clicked, this, &TPathsPage::SetDefault);
  connect(FApps, &QTreeWidget::currentItemChanged, this, &TPathsPage::updateActions);
  // No row is current yet and no signal has fired, so the row buttons are disabled by hand here.
  updateActions();
}

// The buttons follow the current row, but the actions work on the selected one, and the two can
// differ. Callers therefore have to expect nullptr even when a button is enabled.
QTreeWidgetItem *TPathsPage::selectedItem() const
{
  const auto selected = FApps->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void TPathsPage::updateActions()
{
  const bool focused = FApps->currentItem() != nullptr;
  for (QPushButton *button : {FEdit, FRemove, FSetDefault})
    button->setEnabled(focused);
}

// Writes the default state three times: as data, which editing and saving read back, and as a star
// and a bold font, which are for display only.
void TPathsPage::setRow(QTreeWidgetItem *Item, const QString &Description, const QString &Target,
                        const QString &Parameters, bool Default)
{
  Item->setText(acDescription, Description);
  Item->setText(acTarget, Target);
  Item->setText(acParameters, Parameters);
  Item->setData(0, kDefaultRole, Default);
  Item->setText(acDefault, Default ? QStringLiteral("*") : QString());
  QFont font = FApps->font();
  font.setBold(Default);
  // An item has a separate font for each column, so setting one would leave the others unchanged.
  for (int column = 0; column < FApps->columnCount(); ++column)
    Item->setFont(column, font);
}

void TPathsPage::refreshIcons()
{
  // Every row gets the first icon of its program, an empty one when the program is not there.
  QFileIconProvider icons;
  for (int i = 0; i < FApps->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = FApps->topLevelItem(i);
    const QFileInfo program(item->text(acTarget));
    item->setIcon(acIcon, program.isFile() ? icons.icon(program) : QIcon());
  }
}

namespace PathsPageUnit_cpp {

// A test's replacement runs when one is set; otherwise the real dialog is shown.
bool runLinkDialog(TAppLinkDialogForm &Dialog)
{
  return TPathsPage::RunLinkDialog ? TPathsPage::RunLinkDialog(Dialog) : Dialog.exec() == QDialog::Accepted;
}

} // namespace PathsPageUnit_cpp

void TPathsPage::AddApplication()
{
  TAppLinkDialogForm dialog(this);
  if (!runLinkDialog(dialog))
    return;
  // Created only after OK, so a cancel leaves no blank row. Passing the tree as parent appends the
  // item at the end.
  auto *item = new QTreeWidgetItem(FApps);
  item->setData(0, kAppIdRole, 0);
  setRow(item, dialog.DescriptionEdit()->text(), dialog.TargetEdit()->text(), dialog.ParametersEdit()->text(), false);
  refreshIcons();
}

void TPathsPage::EditApplication()
{
  QTreeWidgetItem *item = selectedItem();
  if (!item)
    return;
  TAppLinkDialogForm dialog(this);
  dialog.DescriptionEdit()->setText(item->text(acDescription));
  dialog.TargetEdit()->setText(item->text(acTarget));
  dialog.ParametersEdit()->setText(item->text(acParameters));
  if (!runLinkDialog(dialog))
    return;
  // The default mark is not part of the dialog, so it is carried over from the row.
  setRow(item, dialog.DescriptionEdit()->text(), dialog.TargetEdit()->text(), dialog.ParametersEdit()->text(),
         item->data(0, kDefaultRole).toBool());
  refreshIcons();
}

void TPathsPage::RemoveApplication()
{
  // Deleting an item also takes it out of the tree, and deleting nullptr does nothing, so no check
  // is needed. When the default row goes, no other row takes its place as default.
  delete selectedItem();
  refreshIcons();
  updateActions();
}

// Rewrites all rows so that exactly one is the default: with three rows and the second chosen, the
// first and third lose their star and bold font. With nothing selected the old default stays.
void TPathsPage::SetDefault()
{
  QTreeWidgetItem *chosen = selectedItem();
  if (!chosen)
    return;
  for (int i = 0; i < FApps->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = FApps->topLevelItem(i);
    setRow(item, item->text(acDescription), item->text(acTarget), item->text(acParameters), item == chosen);
  }
}

// Returning true stops the tree from handling the event as well. The isEnabled() tests keep
// applications from being added or removed while there is no system database.
bool TPathsPage::eventFilter(QObject *Watched, QEvent *Event)
{
  // A double click edits the selected application, or adds one where none is selected.
  if (Watched == FApps->viewport() && Event->type() == QEvent::MouseButtonDblClick && FApps->isEnabled()) {
    selectedItem() ? EditApplication() : AddApplication();
    return true;
  }
  if (Watched == FApps && Event->type() == QEvent::KeyPress && FApps->isEnabled()) {
    const int key = static_cast<QKeyEvent *>(Event)->key();
    // Key_Return is the main key and Key_Enter the one on the number pad; both act like a double
    // click.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      selectedItem() ? EditApplication() : AddApplication();
      return true;
    }
    if (key == Qt::Key_Delete) {
      RemoveApplication();
      return true;
    }
  }
  return TBoundOptionsPage::eventFilter(Watched, Event);
}

// Changes only the text of the field; the setting follows on OK. A cancel leaves the folder empty
// and the field as it was.
void TPathsPage::chooseUserFolder()
{
  auto *edit = findChild<QLineEdit *>(QStringLiteral("UserFolderEdit"));
  QString folder;
  if (ChooseFolder)
    folder = ChooseFolder(edit->text(), this);
  else {
    TVXAFolderDialog dialog;
    dialog.SetFolder(edit->text());
    if (dialog.Execute(this))
      folder = dialog.Folder();
  }
  if (!folder.isEmpty())
    edit->setText(folder);
}

void TPathsPage::AfterLoad()
{
  TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  // The text numbers run from 38 for acDescription (38 + 1 - 1) to 41 for acDefault (38 + 4 - 1).
  // The icon column has no text, and a caption without a translation keeps its built-in label.
  for (int column = acDescription; column <= acDefault; ++column)
    if (const QString caption = texts.GetSettingsDialogString(kFirstColumnText + column - acDescription);
        !caption.isEmpty())
      FApps->headerItem()->setText(column, caption);
  // Comes before the database test, so that no old rows remain when there is no database.
  FApps->clear();
  if (!State().System)
    return;
  for (const TStandardDatabaseDataModule::TAppLink &link : State().System->GetAppLinks()) {
    auto *item = new QTreeWidgetItem(FApps);
    item->setData(0, kAppIdRole, link.Id);
    setRow(item, link.Name, link.Path, link.Parameters, link.IsDefault);
  }
  refreshIcons();
  updateActions();
}

void TPathsPage::AfterSave()
{
  if (!State().System)
    return;
  QList<TStandardDatabaseDataModule::TAppLink> links;
  for (int i = 0; i < FApps->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = FApps->topLevelItem(i);
    // Each link is passed with id -1, not the one it was loaded with, because the stored list is
    // replaced as a whole and not matched row by row. The links go out in the order of the rows.
    links.append({-1, item->text(acDescription), item->text(acTarget), item->text(acParameters),
                  item->data(0, kDefaultRole).toBool()});
  }
  // One transaction: a failure half way leaves the old list whole.
  State().System->ReplaceAppLinks(links);
}
