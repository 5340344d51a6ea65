/*
 * Lists the template files of one kind in a modal dialog, where the user picks one to load, names
 * one to save or deletes one. A table indexed by the kind supplies the folder and the root id, and
 * the static methods use it to find files without any dialog. Inside the dialog, the visible rows
 * and FFiles are filled together, so a row's index is also the index of its path. Selecting a row
 * copies its caption into the description, and in save mode that text determines the target file,
 * the overwrite warning and whether OK is enabled. ExecuteLoad and ExecuteSave share one helper
 * that runs the dialog and hands the result back.
 */
#include "viewkit/SaveWizardTemplateDialogUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/TemplateParserUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LanguageManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <array>

namespace {

using TFolderGetter = QString (TL2Global::*)() const;

// Per kind: the folder getter (nullptr: no folder of its own) and the root id of its files.
struct TKindInfo
{
  // Called on the global object. A getter's result is passed on unchanged, so it has to end in "/"
  // itself, because TargetFileName appends the name directly.
  TFolderGetter Folder;
  // Handed to the header reader while listing. nullptr becomes an empty string in
  // GetKindIdentifier.
  const char *Identifier;
};
// The position is the TWizardTemplateKind value, so entries must stay in the order of that enum
// and a new kind needs its entry at the same place. Kinds 3 and 4 share a folder and differ by id;
// kinds 11 and 16 share both and therefore list the same files.
constexpr std::array<TKindInfo, 17> kKinds = {{
    {nullptr, nullptr},
    {&TL2Global::GetFileRenameTemplateFolder, "#Lumora2_rename_template"},
    {nullptr, nullptr},
    {&TL2Global::GetColumnsTemplateFolder, "#l2_columns_afe"},
    {&TL2Global::GetColumnsTemplateFolder, "#l2_columns_dbe"},
    {&TL2Global::GetTagEditorTemplateFolder, "#l2dtetemplate"},
    {nullptr, "#Lumora2_translation_file"}, // the active language file's folder
    {&TL2Global::GetActionManagerTemplateFolder, "#Lumora2_action_file"},
    {&TL2Global::GetSmartPlaylistsTemplateFolder, "#Lumora2_dbq"},
    {&TL2Global::GetCustomItemsTemplateFolder, "#lumora_custom_items"},
    {&TL2Global::GetAudioCDTemplateFolder, "#lumora_audio_cd_items"},
    {&TL2Global::GetTracksEditorTemplateFolder, "#lumora_tesm"},
    {&TL2Global::GetAlbumBrowserTemplateFolder, "#lumora_albumbrowser"},
    {&TL2Global::GetAdvancedSearchesTemplateFolder, "#Lumora2_advsearch"},
    {&TL2Global::GetSubtracksTemplateFolder, "#lumora_subtracks"},
    {&TL2Global::GetDeviceSyncTemplateFolder, "#lumora_device_sync"},
    {&TL2Global::GetTracksEditorTemplateFolder, "#lumora_tesm"},
}};

// Guards the table lookups; kinds arrive as plain int and may be outside 0 to 16.
bool validKind(int Kind) { return Kind >= 0 && Kind < int(kKinds.size()); }

QString miscText(int Index) { return TLumoraTranslationEngine::GetInstance().GetMiscString(Index); }

// Common body of ExecuteLoad and ExecuteSave. The output strings are assigned after the dialog was
// accepted, so a cancelled dialog leaves the caller's values as they were.
int run(int Kind, bool Saving, QString &FileName, const QString &Folder, QString &Description)
{
  TSaveWizardTemplateDialogForm dialog(Kind, Saving, Folder);
  if (Saving) {
    // The name is what the user types first.
    dialog.DescriptionEdit()->setText(Description);
    // The proposed description is selected, so typing replaces it. Setting it after construction
    // matters, since filling the list clears the edit.
    dialog.DescriptionEdit()->selectAll();
    dialog.DescriptionEdit()->setFocus();
  }
  if (dialog.exec() != QDialog::Accepted)
    return mrCancel;
  if (Saving) {
    Description = dialog.DescriptionEdit()->text();
    FileName = dialog.TargetFileName();
  } else {
    // The path is rebuilt with a lower-case ".xml". completeBaseName drops just the last suffix,
    // so "Rock.v2.xml" keeps its "Rock.v2".
    FileName =
        QDir(QFileInfo(dialog.GetSelectedFileName()).path())
            .absoluteFilePath(QFileInfo(dialog.GetSelectedFileName()).completeBaseName() + QStringLiteral(".xml"));
    // currentItem() is not tested for null: in load mode OK is enabled only with a row selected,
    // and accept() refuses while OK is disabled.
    Description = dialog.TemplatesListView()->currentItem()->text(0);
  }
  return mrOk;
}

} // namespace

TSaveWizardTemplateDialogForm::TSaveWizardTemplateDialogForm(int Kind, bool Saving, const QString &Folder,
                                                             QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SaveWizardTemplateDialogForm")), FKind(Kind), FSaving(Saving),
      FFolderArgument(Folder)
{
  // The two modes share one set of widgets. Saving gives the list 150 pixels and uses the space
  // below for the description and the warning; loading hides those and lets the list take 289.
  resize(420, Saving ? 350 : 420);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("TemplatesListView"));
  FList->setColumnCount(1);
  FList->setHeaderLabels({miscText(20)});
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->header()->setSectionsClickable(false);
  FList->header()->setStretchLastSection(true);
  FList->setGeometry(12, 72, 396, Saving ? 150 : 289);

  FDescriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
  FDescriptionLabel->setObjectName(QStringLiteral("Label2"));
  FDescriptionLabel->setGeometry(12, 230, 396, 16);
  FDescription = new QLineEdit(this);
  FDescription->setObjectName(QStringLiteral("DescriptionEdit"));
  FDescription->setGeometry(12, 248, 396, 22);
  FDescriptionLabel->setBuddy(FDescription);
  FWarningImage = new QLabel(this);
  FWarningImage->setObjectName(QStringLiteral("WarningImage"));
  FWarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FWarningImage->setGeometry(12, 274, 16, 16);
  FWarningLabel = new QLabel(
      QStringLiteral("A template with that name already exists. It will be overwritten if you press OK"), this);
  FWarningLabel->setObjectName(QStringLiteral("WarningLabel"));
  FWarningLabel->setWordWrap(true);
  FWarningLabel->setGeometry(32, 272, 376, 30);
  FWarningImage->hide();
  FWarningLabel->hide();
  // In load mode the edit is hidden but still exists, because selecting a row writes to it in both
  // modes.
  if (!Saving) {
    FDescriptionLabel->hide();
    FDescription->hide();
  }

  const int buttonsTop = height() - 33;
  FDelete = new QPushButton(QStringLiteral("Delete"), this);
  FDelete->setObjectName(QStringLiteral("DeleteButton"));
  FDelete->setGeometry(12, buttonsTop, 75, 25);
  FDeleteAction = new QAction(QStringLiteral("Delete"), this);
  FDeleteAction->setObjectName(QStringLiteral("DeleteAction"));
  FDeleteAction->setEnabled(false);
  FDelete->setEnabled(false);
  // The action holds the enabled state and the button follows it. Code that wants to change it
  // should set the action.
  connect(FDeleteAction, &QAction::changed, FDelete, [this] { FDelete->setEnabled(FDeleteAction->isEnabled()); });
  connect(FDelete, &QPushButton::clicked, FDeleteAction, &QAction::trigger);
  connect(FDeleteAction, &QAction::triggered, this, [this] { DeleteActionExecute(); });
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FOK->setEnabled(false);
  FOK->setGeometry(252, buttonsTop, 75, 25);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(333, buttonsTop, 75, 25);
  // accept is virtual, so this reaches the override below and its check of the OK button.
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { TemplatesListViewSelectItem(); });
  // Goes through the button so that a double click does nothing while OK is disabled. In save mode
  // it accepts with the name of the clicked template, which the selection has already copied into
  // the description.
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (FList->currentItem() && FList->currentItem()->isSelected())
      FOK->click();
  });
  connect(FDescription, &QLineEdit::textChanged, this, [this] { FilenameEditChange(); });

  if (Saving) {
    setWindowTitle(miscText(41));
    TopHeaderPanel()->SetTitle(miscText(41));
    TopHeaderPanel()->SetInfoCaption(miscText(44));
    TopHeaderPanel()->SetExtraCaption(miscText(45));
  } else {
    setWindowTitle(miscText(40));
    TopHeaderPanel()->SetTitle(miscText(42));
    TopHeaderPanel()->SetInfoCaption(miscText(43));
  }
  // Has to come after all widgets and the delete action exist, because filling the list ends by
  // updating every one of these that depends on the selection.
  FillTemplateList();
  DialogCreated();
}

// An empty result stands for "no folder": an invalid kind, no global object, a kind without a
// getter, or no active language file. Callers test for it instead of checking the kind themselves.
QString TSaveWizardTemplateDialogForm::GetKindFolder(int Kind, const QString &Folder)
{
  TL2Global *global = L2Global();
  if (!global || !validKind(Kind))
    return {};
  // Only this kind takes the caller's folder. absolutePath() gives no trailing slash for an
  // ordinary folder, so "/lists" becomes "/lists/".
  if (Kind == wtkQuery && !Folder.isEmpty())
    return QDir(Folder).absolutePath() + QLatin1Char('/');
  // Translations have no getter in the table; their folder is wherever the active language file
  // lies.
  if (Kind == wtkLanguage) {
    const QString language = global->Settings().GetActiveLanguageFile();
    return language.isEmpty() ? QString() : QFileInfo(language).absolutePath() + QLatin1Char('/');
  }
  const TFolderGetter getter = kKinds[std::size_t(Kind)].Folder;
  return getter ? (global->*getter)() : QString();
}

QString TSaveWizardTemplateDialogForm::GetKindIdentifier(int Kind)
{
  return validKind(Kind) && kKinds[std::size_t(Kind)].Identifier
             ? QString::fromLatin1(kKinds[std::size_t(Kind)].Identifier)
             : QString();
}

// Both lists grow by one entry per accepted file, so equal indexes belong together. Nothing is
// cleared, so a caller that reuses lists must empty them first; a kind without a folder adds
// nothing.
void TSaveWizardTemplateDialogForm::GetTemplateList(int Kind, QStringList &Captions, QStringList &FileNames,
                                                    const QString &Folder)
{
  const QString folder = GetKindFolder(Kind, Folder);
  if (folder.isEmpty())
    return;
  const QString identifier = GetKindIdentifier(Kind);
  TRecursiveScan scan;
  scan.SkipSystemFiles = true;
  scan.ScanFolder(folder, QStringLiteral("*.xml;"));
  for (const QString &file : scan.Files) {
    if (QFileInfo(file).fileName().contains(QLatin1Char('?')))
      continue;
    QString caption;
    if (Kind == wtkLanguage) {
      if (file.contains(QLatin1String("_trindex.xml")))
        continue;
      caption = TLanguageManager::GetLanguageName(file);
    } else {
      QString version;
      // A file whose header is not accepted for this id is passed over. This is what separates
      // kinds that share one folder.
      if (!TTemplateParser::ReadTemplateHeader(file, identifier, caption, version))
        continue;
    }
    caption = TVXAClassHelper::XMLDecode(caption);
    // A template without a description is listed under its file name, so that no row is blank.
    if (caption.isEmpty())
      caption = QFileInfo(file).fileName();
    Captions << caption;
    FileNames << file;
  }
}

QString TSaveWizardTemplateDialogForm::GetTemplateDescription(const QString &FileName)
{
  return TTemplateParser::GetTemplateDescription(FileName);
}

// GetTemplateList appends, so FFiles has to be emptied along with the rows or the indexes would no
// longer match.
void TSaveWizardTemplateDialogForm::FillTemplateList()
{
  FFiles.clear();
  FList->clear();
  QStringList captions;
  GetTemplateList(FKind, captions, FFiles, FFolderArgument);
  for (const QString &caption : captions)
    FList->addTopLevelItem(new QTreeWidgetItem({caption}));
  // After a refill nothing is selected. Calling the handler directly clears the description and
  // disables Delete even if no selection signal was emitted.
  TemplatesListViewSelectItem();
}

QString TSaveWizardTemplateDialogForm::GetTemplateFileName(int Index) const
{
  return Index >= 0 && Index < FFiles.size() ? FFiles.at(Index) : QString();
}

// Relies on the rows standing in the order of FFiles. Sorting the list widget would make it return
// another template's path.
QString TSaveWizardTemplateDialogForm::GetSelectedFileName() const
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  return selected.isEmpty() ? QString() : GetTemplateFileName(FList->indexOfTopLevelItem(selected.first()));
}

// For a folder "/t/" and the description "Rock" the result is "/t/Rock.xml". An empty description
// still gives a path, "/t/.xml", so FilenameEditChange tests the text as well.
QString TSaveWizardTemplateDialogForm::TargetFileName() const
{
  const QString folder = GetKindFolder(FKind, FFolderArgument);
  if (folder.isEmpty())
    return {};
  return folder + TL2Global::ReplaceInvalidFileNameChars(FDescription->text(), QStringLiteral("_")) +
         QStringLiteral(".xml");
}

void TSaveWizardTemplateDialogForm::FilenameEditChange()
{
  // In load mode the hidden edit also changes with each selection. Without this return its text,
  // not the selection, would rule the OK button.
  if (!FSaving)
    return;
  const QString target = TargetFileName();
  // An existing file brings up the warning but does not block OK; overwriting is the user's
  // choice.
  const bool exists = !FDescription->text().isEmpty() && !target.isEmpty() && QFileInfo::exists(target);
  FWarningImage->setVisible(exists);
  FWarningLabel->setVisible(exists);
  FOK->setEnabled(!FDescription->text().isEmpty() && !target.isEmpty());
}

// In save mode OK is left to the edit: a changed text emits textChanged, and FilenameEditChange
// then decides. In load mode the selection alone decides.
void TSaveWizardTemplateDialogForm::TemplatesListViewSelectItem()
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  if (!selected.isEmpty())
    FDescription->setText(selected.first()->text(0));
  else
    FDescription->clear();
  if (!FSaving)
    FOK->setEnabled(!selected.isEmpty());
  FDeleteAction->setEnabled(!selected.isEmpty());
}

void TSaveWizardTemplateDialogForm::DeleteActionExecute()
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  if (selected.isEmpty())
    return;
  // The path is looked up before the list is refilled, since the refill rebuilds FFiles.
  const QString file = GetSelectedFileName();
  if (MessageDlg(Format(miscText(243), {selected.first()->text(0)}), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  QFile::remove(file);
  // The list is read from disk again, so a file that could not be removed is still shown.
  FillTemplateList();
}

// Other ways of accepting a dialog than the OK button end here too, so the button's state is
// checked once for all of them.
void TSaveWizardTemplateDialogForm::accept()
{
  if (!FOK->isEnabled())
    return;
  TDialogBaseForm::accept();
}

// A kind without a folder still opens the dialog, but with an empty list and OK disabled, so it
// can only be cancelled.
int TSaveWizardTemplateDialogForm::ExecuteLoad(int Kind, QString &FileName, const QString &Folder, QString &Description)
{
  return run(Kind, false, FileName, Folder, Description);
}

int TSaveWizardTemplateDialogForm::ExecuteSave(int Kind, QString &FileName, const QString &Folder, QString &Description)
{
  // Without a folder TargetFileName is empty and OK could never be enabled, so the dialog is not
  // opened.
  if (GetKindFolder(Kind, Folder).isEmpty())
    return mrCancel;
  return run(Kind, true, FileName, Folder, Description);
}
