/*
 * Implements a two-page wizard that renames, moves or copies audio files by patterns built from
 * their tags. The first page edits a chain of folder patterns that ends in a file pattern, and
 * turns it into a template when the wizard moves on or saves. The second page builds a pair of
 * rows per file from that template, lets the user change names and actions, and carries the rows
 * out when the dialog finishes. After the files it updates companion files, album picture paths,
 * queue entries and album summaries, then removes emptied folders and shows an error log. The file
 * list shared by dialog and preview records which files were processed and their old and new
 * names.
 */
#include "tagtools/FileRenameWizardUnit.h"

#include "audiofile/AbstractPlayerUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

const TLumoraTranslationEngine &engine() { return TLumoraTranslationEngine::GetInstance(); }
// Two of these texts also act as markers on the pattern page. Text 22 in the template label means
// that no named template is active, and the code compares against it. Text 21 in the destination
// label means that no folder is chosen; it drops out later because it does not pass the directory
// test.
QString dialogText(int Index) { return engine().GetFRWDialogString(Index); }
QString misc(int Index) { return engine().GetMiscString(Index); }

// An empty folder stays empty instead of turning into "/", so callers can still tell an unset
// folder from the root of the file system.
QString withSlash(const QString &Folder)
{
  return Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}
// The result ends in "/", so a bare file name can be appended directly: "/music/a/b.mp3" gives
// "/music/a/". Folders compared as text in this unit rely on that ending.
QString folderOf(const QString &FileName) { return withSlash(QFileInfo(FileName).path()); }
// Without a slash lastIndexOf returns -1, so the cut starts at 0 and the whole string is returned.
QString namePart(const QString &FileName) { return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1); }
// At or below Root: a prefix test on normalised absolute paths ending in "/".
bool isBelow(const QString &Path, const QString &Root)
{
  // The closing slash keeps "/music2/" from counting as below "/music/". Because cleanPath
  // resolves ".." parts first, a path such as "/music/../etc/" is compared as "/etc/" and fails.
  // The test works on text alone and does not follow symbolic links.
  const QString root = withSlash(QDir::cleanPath(QDir(Root).absolutePath()));
  return withSlash(QDir::cleanPath(QDir(Path).absolutePath())).startsWith(root);
}

// Longer than a name component (NAME_MAX bytes) or a whole path (PATH_MAX) may be.
bool isTooLong(const QString &FileName)
{
  // Lengths are measured in encoded bytes, not characters, since the system limits count bytes: in
  // UTF-8 an umlaut takes two. PATH_MAX includes the terminating null, hence >= here, while
  // NAME_MAX does not, hence > below.
  if (QFile::encodeName(FileName).size() >= PATH_MAX)
    return true;
  for (const QString &part : FileName.split(QLatin1Char('/')))
    if (QFile::encodeName(part).size() > NAME_MAX)
      return true;
  return false;
}

// Matches a complete folder name such as "CD1", "disc 02" or "Disc 1234". "CD", "CD1 live" and
// "Disc 12345" do not match. The static keeps one compiled pattern for the repeated folder checks.
const QRegularExpression &discFolderPattern()
{
  static const QRegularExpression pattern(QStringLiteral("^(cd|disc)\\s*\\d{1,4}$"), QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// The pattern tree is a single chain in which a node has at most one child, so the depth of a node
// equals its index in FItems. A depth past the end gives null. A negative depth skips the loop and
// gives the top item, so a caller for whom -1 means "nothing" has to test that itself.
QTreeWidgetItem *chainItem(QTreeWidget *Tree, int Depth)
{
  QTreeWidgetItem *item = Tree->topLevelItemCount() ? Tree->topLevelItem(0) : nullptr;
  for (int i = 0; item && i < Depth; ++i)
    item = item->childCount() ? item->child(0) : nullptr;
  return item;
}

// The inverse of chainItem: the number of ancestors is the index in FItems, and a null item gives
// -1.
int depthOf(QTreeWidgetItem *Item)
{
  int depth = 0;
  for (QTreeWidgetItem *p = Item ? Item->parent() : nullptr; p; p = p->parent())
    ++depth;
  return Item ? depth : -1;
}

} // namespace

// ================================================================ Edit Field

TFileRenameWizardEditFieldForm::TFileRenameWizardEditFieldForm(QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("FileRenameWizardEditFieldForm"))
{
  setWindowTitle(QStringLiteral("Edit Field"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Edit Field"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select a field from the Field drop down list and set the preferred settings."));
  resize(480, 372);
  const auto label = [this](const QString &Text, int Top) {
    auto *l = new QLabel(Text, this);
    l->setGeometry(12, Top + 3, 90, 16);
    return l;
  };
  label(QStringLiteral("Field:"), 76);
  FFieldCombo = new QComboBox(this);
  FFieldCombo->setObjectName(QStringLiteral("FieldComboBox"));
  FFieldCombo->setGeometry(104, 76, 364, 22);
  label(QStringLiteral("Prefix:"), 106);
  FPrefix = new QLineEdit(this);
  FPrefix->setObjectName(QStringLiteral("PrefixEdit"));
  FPrefix->setGeometry(104, 106, 364, 22);
  label(QStringLiteral("Suffix:"), 136);
  FSuffix = new QLineEdit(this);
  FSuffix->setObjectName(QStringLiteral("SuffixEdit"));
  FSuffix->setGeometry(104, 136, 364, 22);
  FExcludeIfEmpty = new QRadioButton(QStringLiteral("Exclude field if empty"), this);
  FExcludeIfEmpty->setObjectName(QStringLiteral("ExcludeIfEmptyRadioButton"));
  FExcludeIfEmpty->setGeometry(12, 170, 456, 20);
  FExcludeIfEmpty->setChecked(true);
  FExcludeText = new QRadioButton(QStringLiteral("Set the following default text if field is empty"), this);
  FExcludeText->setObjectName(QStringLiteral("ExcludeTextRadio"));
  FExcludeText->setGeometry(12, 192, 456, 20);
  FEmptyText = new QLineEdit(this);
  FEmptyText->setObjectName(QStringLiteral("EmptyTextEdit"));
  FEmptyText->setGeometry(30, 214, 438, 22);
  FEmptyText->setEnabled(false);
  // The clicked signal comes from the user and not from setChecked. SetField can therefore set
  // both radio buttons without running these handlers, and it sets the enabled state of the text
  // box itself.
  connect(FExcludeIfEmpty, &QRadioButton::clicked, this, [this] {
    FEmptyText->clear();
    FEmptyText->setEnabled(false);
  });
  connect(FExcludeText, &QRadioButton::clicked, this, [this] { FEmptyText->setEnabled(true); });
  const auto spin = [this](const char *Name, const QString &Before, const QString &After, int Top) {
    auto *before = new QLabel(Before, this);
    before->setGeometry(12, Top + 3, 110, 16);
    auto *box = new QSpinBox(this);
    box->setObjectName(QLatin1String(Name));
    // The box clamps what it is given, so a template with a limit of 300 is shown, and returned by
    // GetField, as 255. Zero switches the setting off.
    box->setRange(0, 255);
    box->setGeometry(124, Top, 60, 22);
    auto *after = new QLabel(After, this);
    after->setGeometry(192, Top + 3, 276, 16);
    return box;
  };
  FLimit = spin("LimitLengthSpin", QStringLiteral("Limit length"), QStringLiteral("characters (0=disable limit)"), 248);
  FPadding = spin("PaddingLengthSpin", QStringLiteral("Pad numbers with"), QStringLiteral("leading zeros (0=disable padding)"), 278);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FOK->setGeometry(312, 334, 75, 25);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(393, 334, 75, 25);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Shown in the active language, stored by the native name of the same text.
  const TFRWParserObject parser;
  QList<QPair<QString, QString>> names;
  for (int i = 0; i < parser.Count(); ++i) {
    const TFRWField &field = parser.Field(i);
    // A parser field without a text index is not offered in the list.
    if (field.TextIndex == 0)
      continue;
    QString shown = engine().GetCategoryString(QString::fromLatin1(kFRWStringsCategory), field.TextIndex);
    // An untranslated field falls back to its native name, so it still appears in the list with
    // readable text.
    if (shown.isEmpty() || shown == QLatin1String("<not found>"))
      shown = field.DisplayName;
    names.append({shown, field.DisplayName});
  }
  // Sorting goes by the translated text, so the order changes with the language. An entry must
  // therefore be found by its data, the native name, and not by a remembered position.
  std::sort(names.begin(), names.end(), [](const auto &A, const auto &B) { return A.first.localeAwareCompare(B.first) < 0; });
  // Entry 0 carries empty data and stands for "no field chosen". SetField and GetField both treat
  // index 0 in that sense, so it has to stay first.
  FFieldCombo->addItem(dialogText(5), QString());
  for (const auto &[shown, native] : names)
    FFieldCombo->addItem(shown, native);
  FFieldCombo->setCurrentIndex(0);
  DialogCreated();
}

// Loads a field into the controls. A name the list does not know gives -1 from findData and ends
// on entry 0.
void TFileRenameWizardEditFieldForm::SetField(const TFRW_Field &Field)
{
  const int index = FFieldCombo->findData(Field.Name);
  FFieldCombo->setCurrentIndex(index > 0 ? index : 0);
  FPrefix->setText(Field.Prefix);
  FSuffix->setText(Field.Suffix);
  FEmptyText->setText(Field.EmptyText);
  FLimit->setValue(Field.LimitLength);
  FPadding->setValue(Field.PaddingLength);
  // The field has no flag of its own for the two radio buttons: an empty default text means that
  // an empty field is left out. The choice is derived from the text here, and GetField turns it
  // back into a text.
  const bool withText = !Field.EmptyText.isEmpty();
  FExcludeText->setChecked(withText);
  FExcludeIfEmpty->setChecked(!withText);
  FEmptyText->setEnabled(withText);
}

TFRW_Field TFileRenameWizardEditFieldForm::GetField() const
{
  TFRW_Field field;
  // With entry 0 still selected the first real entry is taken, so the result has a field name as
  // long as the parser offers one.
  const int index = FFieldCombo->currentIndex() > 0 ? FFieldCombo->currentIndex() : 1;
  field.Name = FFieldCombo->itemData(index).toString();
  field.Prefix = FPrefix->text();
  field.Suffix = FSuffix->text();
  // Text left in the box counts only while its radio button is on. Choosing default text but
  // leaving the box empty gives the same field as excluding it.
  field.EmptyText = FExcludeText->isChecked() ? FEmptyText->text() : QString();
  field.LimitLength = FLimit->value();
  field.PaddingLength = FPadding->value();
  return field;
}

// ================================================================ Edit File/Folder Item

TFilerenameWizardEditForm::TFilerenameWizardEditForm(QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("FilerenameWizardEditForm"))
{
  setWindowTitle(QStringLiteral("Edit File/Folder Item"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Edit File/Folder Item"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("The fields of this item, in the order they are joined."));
  resize(600, 400);
  auto *bar = new QToolBar(this);
  bar->setGeometry(12, 68, 576, 28);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto action = [this, bar](const char *Name, const QString &Text) {
    auto *a = new QAction(Text, this);
    a->setObjectName(QLatin1String(Name));
    bar->addAction(a);
    return a;
  };
  FAdd = action("actAddField", QStringLiteral("Add Field..."));
  FRemove = action("actDelField", QStringLiteral("Remove Field"));
  FEdit = action("actEditField", QStringLiteral("Edit Field..."));
  FUp = action("actMoveUp", QStringLiteral("Move Up"));
  FDown = action("actMoveDown", QStringLiteral("Move Down"));
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("FieldsListView"));
  FList->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Prefix"), QStringLiteral("Suffix"),
                          QStringLiteral("Default Text"), QStringLiteral("Max Length"), QStringLiteral("Pad Numbers")});
  FList->setRootIsDecorated(false);
  FList->setGeometry(12, 100, 576, 200);
  for (int column = 0; column < 6; ++column)
    FList->header()->resizeSection(column, column == 0 ? 140 : column == 3 ? 100 : 80);
  FPreview = new QLabel(this);
  FPreview->setObjectName(QStringLiteral("PreviewLabel"));
  FPreview->setGeometry(12, 308, 576, 36);
  FPreview->setWordWrap(true);
  FPreview->setFrameShape(QFrame::StyledPanel);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FOK->setGeometry(432, 362, 75, 25);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(513, 362, 75, 25);
  // The check repeats what the disabled OK button already enforces, so an accepted dialog hands
  // its caller at least one field.
  connect(FOK, &QPushButton::clicked, this, [this] {
    if (!FFields.isEmpty())
      accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { FEdit->trigger(); });
  connect(FAdd, &QAction::triggered, this, [this] { editField(-1); });
  connect(FEdit, &QAction::triggered, this, [this] {
    if (FList->currentItem())
      editField(FList->indexOfTopLevelItem(FList->currentItem()));
  });
  connect(FRemove, &QAction::triggered, this, [this] {
    const int row = FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
    if (row < 0)
      return;
    FFields.removeAt(row);
    // Selects the row that moved into the gap, or the new last row. Removing row 2 of three gives
    // min(2, 1) = 1; removing the sole row gives -1, which selects nothing.
    refill(std::min(row, int(FFields.size()) - 1));
  });
  connect(FUp, &QAction::triggered, this, [this] { MoveSelected(-1); });
  connect(FDown, &QAction::triggered, this, [this] { MoveSelected(1); });
  refill(-1);
  DialogCreated();
}

void TFilerenameWizardEditForm::SetFields(const TFRW_NodeInfo &Fields)
{
  FFields = Fields;
  refill(FFields.isEmpty() ? -1 : 0);
}

// Rebuilds the whole list from FFields, so row numbers and indexes in FFields stay equal. The
// other methods rely on that when they turn the current row into an index. It also refreshes the
// buttons and the preview, so callers change FFields and then need just this one call.
void TFilerenameWizardEditForm::refill(int Select)
{
  FList->clear();
  // Zero means that a limit or padding is off, so it is shown as a blank cell.
  const auto number = [](int Value) { return Value ? QString::number(Value) : QString(); };
  for (const TFRW_Field &field : FFields)
    FList->addTopLevelItem(new QTreeWidgetItem(
      {field.Name, field.Prefix, field.Suffix, field.EmptyText, number(field.LimitLength), number(field.PaddingLength)}));
  if (Select >= 0 && Select < FList->topLevelItemCount())
    FList->setCurrentItem(FList->topLevelItem(Select));
  UpdateActions();
  UpdatePreview();
}

void TFilerenameWizardEditForm::UpdateActions()
{
  // A tree widget can have a current item that is not selected, so both conditions are tested
  // before the row actions are enabled.
  const bool selected = FList->currentItem() && FList->currentItem()->isSelected();
  for (QAction *a : {FRemove, FEdit, FUp, FDown})
    a->setEnabled(selected);
  FOK->setEnabled(!FFields.isEmpty());
}

// Joins the fields in list order with the names in braces: prefix "(", name "Year" and suffix ")"
// give "({Year})". Length limits and padding do not appear in this text.
void TFilerenameWizardEditForm::UpdatePreview()
{
  QString text;
  for (const TFRW_Field &field : FFields)
    text += field.Prefix + QLatin1Char('{') + field.Name + QLatin1Char('}') + field.Suffix;
  FPreview->setText(text.isEmpty() ? dialogText(23) : text);
}

void TFilerenameWizardEditForm::MoveSelected(int Delta)
{
  const int row = FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
  const int target = row + Delta;
  // The row is tested separately from the target: with nothing selected row is -1, and moving down
  // would give target 0, which looks valid.
  if (row < 0 || target < 0 || target >= FFields.size())
    return;
  FFields.swapItemsAt(row, target);
  refill(target);
}

// A negative Row appends a new field, any other replaces the field in that place. The dialog works
// on its own copy and FFields is written only after OK, so cancelling leaves the item as it was.
void TFilerenameWizardEditForm::editField(int Row)
{
  TFileRenameWizardEditFieldForm dialog(this);
  if (Row >= 0)
    dialog.SetField(FFields.at(Row));
  if (dialog.exec() != QDialog::Accepted)
    return;
  if (Row >= 0) {
    FFields[Row] = dialog.GetField();
  } else {
    FFields.append(dialog.GetField());
    Row = int(FFields.size()) - 1;
  }
  refill(Row);
}

// ================================================================ Pattern page

TFileRenameWizardCustomFolderFrame::TFileRenameWizardCustomFolderFrame(QWidget *Wizard)
  : TAbstractWizardPageFrame(Wizard, QStringLiteral("FileRenameWizardCustomFolderFrame"))
{
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto action = [this](const char *Name, const QString &Text) {
    auto *a = new QAction(Text, this);
    a->setObjectName(QLatin1String(Name));
    FActions << a;
    return a;
  };
  bar->addAction(action("actSettings", QStringLiteral("Options...")));
  bar->addSeparator();
  bar->addAction(action("actNewDirectory", QStringLiteral("Add Folder...")));
  bar->addAction(action("actRemove", QStringLiteral("Remove Folder...")));
  bar->addAction(action("actEdit", QStringLiteral("Edit...")));
  bar->addAction(action("actClear", QStringLiteral("Clear...")));
  bar->addSeparator();
  bar->addAction(action("actMoveUp", QStringLiteral("Move Up")));
  bar->addAction(action("actMoveDown", QStringLiteral("Move Down")));
  layout->addWidget(bar);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("RenameStringTree"));
  FTree->setHeaderLabels({QStringLiteral("Preview")});
  FTree->setMinimumHeight(120);
  layout->addWidget(FTree, 1);

  auto *lower = new QHBoxLayout;
  auto *settings = new QGroupBox(QStringLiteral(" Rename Settings "), this);
  auto *settingsLayout = new QVBoxLayout(settings);
  FRenameRadio = new QRadioButton(QStringLiteral("Rename files"), settings);
  FRenameRadio->setObjectName(QStringLiteral("RenameFilesRadio"));
  FRenameRadio->setChecked(true);
  FMoveRadio = new QRadioButton(QStringLiteral("Rename and move files into folders"), settings);
  FMoveRadio->setObjectName(QStringLiteral("MoveRadioButton"));
  FCopyRadio = new QRadioButton(QStringLiteral("Rename and copy files into folders"), settings);
  FCopyRadio->setObjectName(QStringLiteral("CopyRadioButton"));
  FDestinationCaption = new QLabel(QStringLiteral("Destination root-folder:"), settings);
  FDestinationCaption->setObjectName(QStringLiteral("DestinationLabel"));
  auto *destinationRow = new QHBoxLayout;
  FDestination = new QLabel(settings);
  FDestination->setObjectName(QStringLiteral("DestinationFolderLabel"));
  FDestination->setFrameShape(QFrame::StyledPanel);
  FDestination->setMinimumWidth(160);
  FBrowse = new QPushButton(QStringLiteral("Browse..."), settings);
  FBrowse->setObjectName(QStringLiteral("BrowseForDestinationButton"));
  auto *clearDestination = new QPushButton(QStringLiteral("Clear..."), settings);
  clearDestination->setObjectName(QStringLiteral("ClearDestinationButton"));
  destinationRow->addWidget(FDestination, 1);
  destinationRow->addWidget(FBrowse);
  destinationRow->addWidget(clearDestination);
  for (QWidget *w : std::initializer_list<QWidget *>{FRenameRadio, FMoveRadio, FCopyRadio, FDestinationCaption})
    settingsLayout->addWidget(w);
  settingsLayout->addLayout(destinationRow);
  lower->addWidget(settings, 3);
  auto *templateBox = new QGroupBox(QStringLiteral(" Template "), this);
  auto *templateLayout = new QVBoxLayout(templateBox);
  FTemplateLabel = new QLabel(templateBox);
  FTemplateLabel->setObjectName(QStringLiteral("ActiveTemplateLabel"));
  FLoad = new QPushButton(QStringLiteral("Load..."), templateBox);
  FLoad->setObjectName(QStringLiteral("LoadVXABitBtn"));
  FSave = new QPushButton(QStringLiteral("Save..."), templateBox);
  FSave->setObjectName(QStringLiteral("SaveTemplateButton"));
  templateLayout->addWidget(FTemplateLabel);
  templateLayout->addWidget(FLoad);
  templateLayout->addWidget(FSave);
  templateLayout->addStretch();
  lower->addWidget(templateBox, 1);
  layout->addLayout(lower);

  connect(Action("actSettings"), &QAction::triggered, this, [this] {
    if (ShowOptions)
      ShowOptions();
  });
  connect(Action("actNewDirectory"), &QAction::triggered, this, [this] { AddFolderItem(); });
  connect(Action("actRemove"), &QAction::triggered, this, [this] { RemoveSelectedFolder(); });
  connect(Action("actEdit"), &QAction::triggered, this, [this] { EditSelectedItem(); });
  connect(Action("actClear"), &QAction::triggered, this, [this] { ClearItems(); });
  connect(Action("actMoveUp"), &QAction::triggered, this, [this] { MoveSelected(-1); });
  connect(Action("actMoveDown"), &QAction::triggered, this, [this] { MoveSelected(1); });
  // Translates the tree selection into FSelected, the index that the editing methods use. This
  // works because depth in the chain equals index in FItems.
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
    FSelected = selected.isEmpty() ? -1 : depthOf(selected.first());
    UpdateControls();
  });
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedItem(); });
  for (QRadioButton *radio : {FRenameRadio, FMoveRadio, FCopyRadio})
    connect(radio, &QRadioButton::clicked, this, [this] {
      changed();
      UpdateControls();
    });
  connect(FBrowse, &QPushButton::clicked, this, [this] { BrowseForDestination(); });
  connect(clearDestination, &QPushButton::clicked, this, [this] {
    FDestination->setText(dialogText(21));
    FDestination->setToolTip(QString());
  });
  connect(FLoad, &QPushButton::clicked, this, [this] { LoadWithDialog(); });
  connect(FSave, &QPushButton::clicked, this, [this] { SaveWithDialog(); });
  FDestination->setText(dialogText(21));
  PageCreated();
}

// Finds an action by its object name and returns null for an unknown one. The constructor and
// UpdateControls dereference the result unchecked, so the names they pass must match those given
// when the actions are created.
QAction *TFileRenameWizardCustomFolderFrame::Action(const char *Name) const
{
  for (QAction *a : FActions)
    if (a->objectName() == QLatin1String(Name))
      return a;
  return nullptr;
}

void TFileRenameWizardCustomFolderFrame::changed() { Modified = true; }

void TFileRenameWizardCustomFolderFrame::InitPage()
{
  TL2Global *global = L2Global();
  LoadTemplate(global ? global->Settings().GetRenameLastTemplate() : QString());
}

// Shows a template and makes it the current file. When it has no name, a default file item is
// added unless the list already ends in one, so a first start has a pattern to work with.
void TFileRenameWizardCustomFolderFrame::LoadTemplate(const QString &FileName)
{
  LoadTemplateIntoTree(FileName);
  if (FTemplate.Template.Name.isEmpty()) {
    FTemplateLabel->setText(dialogText(22));
    if (FItems.isEmpty() || FItems.last().Kind != 1)
      AddFileItem(false);
  } else {
    FTemplateLabel->setText(FTemplate.Template.Name);
  }
  FTemplateLabel->setToolTip(FTemplateLabel->text());
  CurrentFile = FileName;
  // Has to come last, because LoadTemplateIntoTree and AddFileItem both set Modified, and a
  // freshly loaded template would otherwise ask to be saved.
  Modified = false;
}

void TFileRenameWizardCustomFolderFrame::LoadTemplateIntoTree(const QString &FileName)
{
  // An empty name loads nothing; the tree is then filled from FTemplate as it stands.
  if (!FileName.isEmpty())
    FTemplate.LoadFromFile(FileName);
  // Sets up the order the page depends on: folder items (kind 0) from the outermost inwards, then
  // at most one file item (kind 1) at the end. A template with two folder levels and a file
  // pattern gives kinds 0, 0, 1 and levels 0, 1, -1.
  FItems.clear();
  for (int level = 0; level < FTemplate.Template.DirFields.size(); ++level)
    FItems.append({FTemplate.Template.DirFields.at(level), 0, level});
  if (!FTemplate.Template.FileFields.isEmpty())
    FItems.append({FTemplate.Template.FileFields, 1, -1});
  FSelected = FItems.isEmpty() ? -1 : int(FItems.size()) - 1;
  SetDestination(FTemplate.Template.DestinationDir);
  (FTemplate.Template.RenameMode == 1 ? FCopyRadio : FTemplate.Template.RenameMode == 2 ? FMoveRadio : FRenameRadio)
    ->setChecked(true);
  // The tree is rebuilt before the controls are updated, since UpdateControls greys the folder
  // nodes and new nodes would lose that state.
  rebuildTree();
  UpdateControls();
  Modified = true;
}

void TFileRenameWizardCustomFolderFrame::SetDestination(const QString &Folder)
{
  FDestination->setText(Folder.isEmpty() ? dialogText(21) : Folder);
  FDestination->setToolTip(Folder);
}

// With KeepFields the pattern comes from FTemplate, where AddFolderItem has just put it. Otherwise
// the template is cleared completely and the pattern starts with a single default field. The item
// is appended, so a previous file item must already be out of FItems.
void TFileRenameWizardCustomFolderFrame::AddFileItem(bool KeepFields)
{
  TFRW_NodeInfo fields;
  if (KeepFields) {
    fields = FTemplate.Template.FileFields;
  } else {
    FTemplate.Clear();
    TFRW_Field title;
    title.Name = engine().GetFRWString(11);
    fields.append(title);
    FTemplate.Template.FileFields = fields;
  }
  FItems.append({fields, 1, -1});
  FSelected = int(FItems.size()) - 1;
  rebuildTree();
  Modified = true;
}

QString TFileRenameWizardCustomFolderFrame::FormatFieldPreview(const TFRW_Field &Field)
{
  // The form of arg with three arguments fills the places in one pass, so a prefix that itself
  // contains "%2" is not replaced again. Prefix " - ", name "Title" and limit 30 come out as " -
  // {Title}(30)".
  QString text = QStringLiteral("%1{%2}%3").arg(Field.Prefix, Field.Name, Field.Suffix);
  if (Field.LimitLength != 0)
    text += QStringLiteral("(%1)").arg(Field.LimitLength);
  return text;
}

QString TFileRenameWizardCustomFolderFrame::FormatItemPreview(const TFRW_NodeInfo &Fields)
{
  QString text;
  for (const TFRW_Field &field : Fields)
    text += FormatFieldPreview(field);
  return text;
}

void TFileRenameWizardCustomFolderFrame::rebuildTree()
{
  // Clearing the tree would otherwise raise a selection change, and its handler would set
  // FSelected to -1 before the selection can be restored below.
  const QSignalBlocker blocker(FTree);
  FTree->clear();
  QTreeWidgetItem *parent = nullptr;
  for (const TRenameItem &item : FItems) {
    auto *node = new QTreeWidgetItem({FormatItemPreview(item.Fields)});
    node->setIcon(0, style()->standardIcon(item.Kind == 1 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    if (parent)
      parent->addChild(node);
    else
      FTree->addTopLevelItem(node);
    parent = node;
  }
  FTree->expandAll();
  // The test of FSelected is needed as well, because chainItem returns the top item for a negative
  // index. An index past the end gives null and resets FSelected.
  if (QTreeWidgetItem *selected = chainItem(FTree, FSelected); selected && FSelected >= 0)
    FTree->setCurrentItem(selected);
  else
    FSelected = -1;
}

void TFileRenameWizardCustomFolderFrame::SelectItem(int Index)
{
  if (QTreeWidgetItem *item = chainItem(FTree, Index))
    FTree->setCurrentItem(item);
}

// Looking at the first item is enough, since folder items stand before the file item. In plain
// rename mode the folder items stay in the list but have no effect.
bool TFileRenameWizardCustomFolderFrame::UsesFolders() const
{
  return !FItems.isEmpty() && FItems.first().Kind == 0 && !FRenameRadio->isChecked();
}

// The reverse of LoadTemplateIntoTree. The page's edits live in FItems and the controls, so this
// must run before the template is saved or handed to the preview. Clearing first matters because
// the folder patterns are appended.
void TFileRenameWizardCustomFolderFrame::TreeToTemplate()
{
  FTemplate.Clear();
  const QString destination = FDestination->text();
  // The label may hold the "no folder" text or a folder that has since disappeared; both become an
  // empty destination, and the preview then starts from the folder of each file.
  FTemplate.Template.DestinationDir = QFileInfo(destination).isDir() ? destination : QString();
  FTemplate.Template.Name = FTemplateLabel->text() == dialogText(22) ? QString() : FTemplateLabel->text();
  // The mode numbers are 0 for renaming in place, 1 for copying and 2 for moving. The preview page
  // uses the same numbers.
  FTemplate.Template.RenameMode = FMoveRadio->isChecked() ? 2 : FCopyRadio->isChecked() ? 1 : 0;
  for (const TRenameItem &item : FItems) {
    if (item.Kind == 0)
      FTemplate.Template.DirFields.append(item.Fields);
    else
      FTemplate.Template.FileFields = item.Fields;
  }
}

// Brings buttons, labels and tree nodes in line with the mode, the selection and the items. Plain
// rename mode also resets the destination text, so a folder chosen earlier does not reach the
// template.
void TFileRenameWizardCustomFolderFrame::UpdateControls()
{
  const bool rename = FRenameRadio->isChecked();
  if (rename)
    FDestination->setText(dialogText(21));
  for (QWidget *w : std::initializer_list<QWidget *>{FDestination, FDestinationCaption, FBrowse})
    w->setEnabled(!rename);
  for (int i = 0; i < FItems.size(); ++i)
    if (QTreeWidgetItem *item = chainItem(FTree, i))
      item->setDisabled(rename && FItems.at(i).Kind == 0);
  const bool selected = FSelected >= 0 && FSelected < FItems.size();
  Action("actEdit")->setEnabled(selected);
  Action("actRemove")->setEnabled(selected && FItems.at(FSelected).Kind == 0);
  Action("actMoveUp")->setEnabled(selected && FSelected > 0);
  // The file item must remain last, so a folder directly above it cannot move down.
  Action("actMoveDown")->setEnabled(selected && FSelected + 1 < FItems.size() && FItems.at(FSelected + 1).Kind != 1);
  Action("actSettings")->setEnabled(bool(ShowOptions));
  const bool any = !FItems.isEmpty();
  Action("actClear")->setEnabled(any);
  FSave->setEnabled(any);
  // The Next button belongs to the whole wizard and is touched only while this page is shown. It
  // needs a file item at the end of the list, because the new file names are built from that item.
  if (IWizardMainForm *wizard = GetWizardMainForm(); wizard && wizard->GetPageIndex() == 0)
    wizard->SetNextEnabled(any && FItems.last().Kind == 1);
  FTree->header()->resizeSection(0, std::max(100, FTree->width() - 20));
}

void TFileRenameWizardCustomFolderFrame::AddFolderItem()
{
  TFilerenameWizardEditForm dialog(this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // The new level goes below the deepest one; the file item follows it again.
  TFRW_NodeInfo kept;
  if (!FItems.isEmpty() && FItems.last().Kind == 1)
    kept = FItems.takeLast().Fields;
  // The file item has been taken off by now, so the size of the list is the number of folder
  // levels and thus the level of the new one. A list of A and the file item becomes A, B and the
  // file item.
  FItems.append({dialog.GetFields(), 0, int(FItems.size())});
  // Folder items are ignored in plain rename mode, so adding one switches the page to moving.
  if (FRenameRadio->isChecked())
    FMoveRadio->setChecked(true);
  // AddFileItem reads the pattern from here when told to keep it, so this assignment must come
  // before the call.
  FTemplate.Template.FileFields = kept;
  if (!kept.isEmpty())
    AddFileItem(true);
  FSelected = int(FItems.size()) - 1;
  rebuildTree();
  Modified = true;
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::EditSelectedItem()
{
  if (FSelected < 0 || FSelected >= FItems.size())
    return;
  TFilerenameWizardEditForm dialog(this);
  dialog.SetFields(FItems.at(FSelected).Fields);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // Only the pattern is replaced; kind and level stay, so the order of the items is unaffected.
  FItems[FSelected].Fields = dialog.GetFields();
  rebuildTree();
  Modified = true;
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::RemoveSelectedFolder()
{
  if (FSelected < 0 || FSelected >= FItems.size() || FItems.at(FSelected).Kind != 0)
    return;
  if (MessageDlg(dialogText(16), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  RemoveFolderLevel(FSelected);
}

// In memory: the levels below move up one, everything else stays as the page shows it.
void TFileRenameWizardCustomFolderFrame::RemoveFolderLevel(int Level)
{
  FItems.removeAt(Level);
  int level = 0;
  // Levels are numbered again without gaps after the removal. The file item keeps its -1.
  for (TRenameItem &item : FItems)
    if (item.Kind == 0)
      item.Level = level++;
  // The item that moved into the gap becomes selected. Removing level 1 from two folders and a
  // file item selects index 1, now the file item.
  FSelected = std::min(Level, int(FItems.size()) - 1);
  rebuildTree();
  Modified = true;
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::ClearItems()
{
  if (MessageDlg(dialogText(20), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  FItems.clear();
  // Clearing leaves a default file item behind instead of an empty list, so the wizard can still
  // go on.
  AddFileItem(false);
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::MoveSelected(int Delta)
{
  const int other = FSelected + Delta;
  if (FSelected < 0 || other < 0 || other >= FItems.size())
    return;
  // The patterns change places; kind and level stay with the items.
  std::swap(FItems[FSelected].Fields, FItems[other].Fields);
  FSelected = other;
  rebuildTree();
  Modified = true;
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::BrowseForDestination()
{
  TVXAFolderDialog dialog(this);
  dialog.SetNewFolderVisible(true);
  dialog.SetFolder(QFileInfo(FDestination->text()).isDir() ? FDestination->text() : QString());
  if (!dialog.Execute(this))
    return;
  SetDestination(withSlash(dialog.Folder()));
  Modified = true;
}

void TFileRenameWizardCustomFolderFrame::LoadWithDialog()
{
  QString file, description;
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(wtkFileRename, file, QString(), description) == mrOk)
    LoadTemplate(file);
}

void TFileRenameWizardCustomFolderFrame::SaveWithDialog()
{
  QString file, description = FTemplateLabel->text() == dialogText(22) ? QString() : FTemplateLabel->text();
  if (TSaveWizardTemplateDialogForm::ExecuteSave(wtkFileRename, file, QString(), description) != mrOk)
    return;
  Modified = false;
  TreeToTemplate();
  // Must follow TreeToTemplate, which clears the template and takes its name from the label; set
  // earlier, the description entered in the dialog would be lost.
  FTemplate.Template.Name = description;
  QString error;
  if (!FTemplate.SaveToFile(QFileInfo(file).fileName(), -1, &error)) {
    MessageDlg(error, mtError, mbOK);
    return;
  }
  FTemplateLabel->setText(QFileInfo(file).completeBaseName());
  FTemplateLabel->setToolTip(FTemplateLabel->text());
  CurrentFile = file;
}

// Decides whether the wizard may leave the pattern page. Cancel keeps the user here. No leaves
// without saving, but the edits still take effect, because the preview is built from the page and
// not from the saved file. A save that fails is reported and does not hold the user back.
bool TFileRenameWizardCustomFolderFrame::CheckLeavePage()
{
  if (!Modified)
    return true;
  if (!FRenameRadio->isChecked() && !QFileInfo(FDestination->text()).isDir()) {
    MessageDlg(dialogText(29), mtError, mbOK);
    return false;
  }
  const int answer = MessageDlg(dialogText(24), mtConfirmation, mbYes | mbNo | mbCancel);
  if (answer == mrCancel)
    return false;
  if (answer == mrYes) {
    if (CurrentFile.isEmpty()) {
      SaveWithDialog();
    } else {
      Modified = false;
      TreeToTemplate();
      QString error;
      if (!FTemplate.SaveToFile(QFileInfo(CurrentFile).fileName(), -1, &error))
        MessageDlg(error, mtError, mbOK);
    }
  }
  return true;
}

// ================================================================ Preview page

TFilerenameWizardPreviewFrame::TFilerenameWizardPreviewFrame(QWidget *Wizard, TToolFileList &FileList,
                                                             const TFileRenameWizardContext &Context)
  : TAbstractWizardPageFrame(Wizard, QStringLiteral("FilerenameWizardPreviewFrame")), FFileList(FileList),
    FContext(Context)
{
  auto *layout = new QVBoxLayout(this);
  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("PageControl"));
  auto *filesTab = new QWidget;
  filesTab->setObjectName(QStringLiteral("FilesTabSheet"));
  auto *filesLayout = new QVBoxLayout(filesTab);
  FList = new QTreeWidget(filesTab);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setHeaderLabels({QStringLiteral("Files"), QStringLiteral("Action"), QStringLiteral("Volume")});
  FList->setRootIsDecorated(false);
  // Editing starts by key alone, which leaves the double click free to switch the action of a row.
  FList->setEditTriggers(QAbstractItemView::EditKeyPressed);
  filesLayout->addWidget(FList, 1);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Select the appropiate action:"), filesTab));
  FActionCombo = new QComboBox(filesTab);
  FActionCombo->setObjectName(QStringLiteral("ActionComboBox"));
  FActionCombo->setEnabled(false);
  row->addWidget(FActionCombo);
  FAll = new QPushButton(QStringLiteral("Apply to all"), filesTab);
  FAll->setObjectName(QStringLiteral("AllButton"));
  FAll->setEnabled(false);
  FApplyToAll = new QAction(QStringLiteral("Apply to all"), this);
  FApplyToAll->setObjectName(QStringLiteral("actApplyToAll"));
  row->addWidget(FAll);
  row->addStretch();
  filesLayout->addLayout(row);
  FTabs->addTab(filesTab, QStringLiteral("File Preview"));
  FFolders = new QTreeWidget;
  FFolders->setObjectName(QStringLiteral("FolderVST"));
  FFolders->setHeaderLabels({QStringLiteral("Directory/Filename"), QStringLiteral("Volume")});
  FTabs->addTab(FFolders, QStringLiteral("Folder Preview"));
  layout->addWidget(FTabs);

  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so updating
  // the box in SetRowAction does not lead back here. Entry 0 means action 1, carry out; entry 1
  // means action 2, skip. Rows with action 0 show the old name and cannot be changed.
  connect(FActionCombo, &QComboBox::activated, this, [this](int Index) {
    const int row = FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
    if (row >= 0 && FRows[std::size_t(row)].Action != 0)
      SetRowAction(row, Index == 0 ? 1 : 2);
  });
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item) {
    const int row = FList->indexOfTopLevelItem(Item);
    if (row >= 0 && FRows[std::size_t(row)].Action != 0)
      SetRowAction(row, FRows[std::size_t(row)].Action == 1 ? 2 : 1);
  });
  connect(FList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Item, int Column) {
    // Setting texts from code raises itemChanged too. FFilling marks those changes, so just the
    // user's own edits of the name column reach SetRowName.
    if (FFilling || Column != 0)
      return;
    const int row = FList->indexOfTopLevelItem(Item);
    if (row >= 0 && FRows[std::size_t(row)].Action != 0)
      SetRowName(row, Item->text(0));
  });
  connect(FAll, &QPushButton::clicked, FApplyToAll, &QAction::trigger);
  connect(FApplyToAll, &QAction::triggered, this, [this] { applyToAll(); });
  PageCreated();
}

// Steps from a disc folder up to the album that holds it: "/music/Album/CD1/" gives
// "/music/Album/", while "/music/Album/" comes back unchanged. A disc folder directly under "/"
// has its last slash at position 0 and is kept as it is.
QString TFilerenameWizardPreviewFrame::GetAlbumFolder(const QString &Folder)
{
  const QString folder = withSlash(Folder);
  const QString clean = QDir::cleanPath(folder);
  const int cut = int(clean.lastIndexOf(QLatin1Char('/')));
  if (cut <= 0 || !discFolderPattern().match(clean.mid(cut + 1)).hasMatch())
    return folder;
  return clean.left(cut) + QLatin1Char('/');
}

// Computes the new name of each existing file and fills both tabs. UseFolders, Mode and
// ShowFullPath must be set beforehand, since names and texts depend on them. The rows are built
// anew, so edits made in an earlier preview are gone.
void TFilerenameWizardPreviewFrame::BuildPreview(const TFRW_Template &Template)
{
  FTemplate = Template;
  TL2Global *global = L2Global();
  FList->setColumnHidden(2, !(global && global->Settings().GetShowVolumeColumn()));
  FFolders->setColumnHidden(1, FList->isColumnHidden(2));
  FRows.clear();
  FTabs->setTabVisible(1, UseFolders);
  FTabs->setCurrentIndex(UseFolders ? 1 : 0);

  TParseObject parse;
  parse.LoadCharacterReplacements();
  parse.PrepareFor(Template);
  // The volume of each new folder and the name of each volume, looked up once per preview.
  QHash<QString, std::pair<int, bool>> folderVolumes;
  QHash<int, QString> volumeNames;
  QHash<int, std::pair<int, QString>> trackVolumes;
  if (FContext.Collection) {
    QList<int> ids;
    for (int p = 0; p < FFileList.GetCount(); ++p)
      if (FFileList.GetDatabaseID(p) != -1)
        ids << FFileList.GetDatabaseID(p);
    // The volumes of the listed tracks are fetched in one query. A failure is merely logged, and
    // the preview goes on without the old volumes.
    try {
      trackVolumes = FContext.Collection->GetVolumesOfTracks(ids);
    } catch (const std::exception &e) {
      LogMessage(QStringLiteral("File rename preview: ") + QString::fromUtf8(e.what()), llWarning);
    }
  }
  if (FContext.Collection)
    parse.AlbumArtistOfFile = [this](const QString &FileName) { return FContext.Collection->GetAlbumArtistOfFile(FileName); };
  TVXAAudioFile file;
  const int count = FFileList.GetCount();
  TNewProgressForm::ShowProgressForm(count, 28, false, {});
  // The window is brought up to date some twenty times a second rather than for every file:
  // painting it per file cost more than reading the tags.
  QElapsedTimer shown;
  shown.start();
  for (int p = 0; p < count; ++p) {
    const QString current = FFileList.GetFileName(p);
    // A file that no longer exists gets no rows, so a row number cannot be turned into a position
    // in the file list. The row therefore stores that position in Index.
    if (!QFileInfo::exists(current))
      continue;
    if (shown.elapsed() >= 50 || p + 1 == count) {
      TNewProgressForm::UpdateProgressForm(current, p + 1, -1, Format(misc(8), {p + 1, count}));
      QCoreApplication::processEvents();
      shown.restart();
    }
    TPreviewRow action;
    action.OldName = current;
    action.Action = 1;
    action.Index = p;
    action.InDatabase = FFileList.GetDatabaseID(p) != -1;
    QString name, folders;
    try {
      if (!file.LoadFromFile(current))
        throw std::runtime_error("the file cannot be opened for reading");
      parse.SetFieldValues(file, current, p + 1);
      name = parse.BuildFileName(Template);
      if (UseFolders)
        folders = parse.BuildFolderPath(Template);
    } catch (const std::exception &e) {
      // A file whose tags cannot be read is set to "skip" with the reason, and keeps its current
      // name. The loop goes on, so one bad file does not stop the preview.
      action.Action = 2;
      action.Reason = QStringLiteral("The tags could not be read: %1").arg(QString::fromUtf8(e.what()));
    }
    // In rename mode, or without a destination, the file's own folder is the base. The new folders
    // and the new name are appended to it.
    const QString base = withSlash(Template.DestinationDir.isEmpty() || Mode == 0 ? folderOf(current) : Template.DestinationDir);
    const QString suffix = QFileInfo(current).suffix();
    if (action.Action == 1 && name.isEmpty()) {
      // An empty name would leave only the extension: a hidden file every such file collides on.
      action.Action = 2;
      action.Reason = QStringLiteral("The tags give this file no name");
    }
    // The original extension is put back on the name. Base "/music/", folders "A/B/", name "01 X"
    // and extension "mp3" give "/music/A/B/01 X.mp3".
    action.Name = action.Action == 2 ? current : base + folders + name + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // Text from tags can bring path parts such as ".." into the name. A result that leaves the
    // base folder is marked unrenamable, and ApplyRename passes over it.
    if (action.Action == 1 && !isBelow(folderOf(action.Name), base)) {
      action.Unrenamable = true;
      action.Reason = QStringLiteral("The new name lies outside %1").arg(base);
    }
    TPreviewRow info;
    info.Name = current;
    info.InDatabase = action.InDatabase;
    if (action.InDatabase && FContext.Collection) {
      try {
        const QString newFolder = folderOf(action.Name);
        auto known = folderVolumes.constFind(newFolder);
        if (known == folderVolumes.constEnd()) {
          bool unmatched = false;
          const int id = FContext.Collection->GetVolumeIdForFile(action.Name, unmatched);
          known = folderVolumes.insert(newFolder, {id, unmatched});
        }
        action.VolumeId = known->first;
        // Set when the collection reports the folder as unmatched by its volumes. carryOut then
        // registers the folder as a further path of the volume.
        action.NewVolumeRoot = known->second;
        if (action.VolumeId == -1) {
          action.Unrenamable = true;
          action.Reason = QStringLiteral("No volume of the collection can hold the new name");
        } else {
          if (!volumeNames.contains(action.VolumeId))
            volumeNames.insert(action.VolumeId, FContext.Collection->GetVolumeName(action.VolumeId));
          action.VolumeName = volumeNames.value(action.VolumeId);
        }
        const auto volume = trackVolumes.constFind(FFileList.GetDatabaseID(p));
        // The second row of a pair keeps the volume the track has now. carryOut compares it with
        // the volume in the first row to see whether the track changes volume.
        if (volume != trackVolumes.constEnd())
          std::tie(info.VolumeId, info.VolumeName) = *volume;
      } catch (const std::exception &e) {
        // A database error affects this file alone: it becomes unrenamable and shows the error as
        // its reason.
        action.Unrenamable = true;
        action.Reason = QString::fromUtf8(e.what());
      }
    }
    // Rows are stored in pairs, the new name with its action at an even index and the old name
    // with action 0 right after it. ApplyRename walks the rows in steps of two and depends on this
    // order.
    FRows.push_back(action);
    FRows.push_back(info);
  }
  TNewProgressForm::CloseProgressForm();

  FFilling = true;
  FList->clear();
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    auto *item = new QTreeWidgetItem;
    // Just the first row of a pair can be edited; the row with the old name is for comparison.
    if (FRows[i].Action != 0)
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    FList->addTopLevelItem(item);
    refreshRow(int(i));
  }
  FFilling = false;
  for (int c = 0; c < FList->columnCount(); ++c)
    if (!FList->isColumnHidden(c))
      FList->resizeColumnToContents(c);
  // Set after the automatic sizing, because a long reason in the action column would otherwise
  // determine its width.
  FList->setColumnWidth(1, 120);
  BuildFolderTree(Template.DestinationDir);
  selectionChanged();
}

void TFilerenameWizardPreviewFrame::refreshRow(int Row)
{
  const TPreviewRow &row = FRows[std::size_t(Row)];
  QTreeWidgetItem *item = FList->topLevelItem(Row);
  if (!item)
    return;
  // The flag is saved and restored instead of simply cleared. Called from BuildPreview it must
  // remain true for the rest of the filling; called on its own it returns to false.
  const bool filling = FFilling;
  FFilling = true;
  item->setText(0, ShowFullPath ? row.Name : namePart(row.Name));
  QString action;
  if (row.Action == 1)
    action = dialogText(Mode == 1 ? 19 : Mode == 2 ? 18 : 14);
  else if (row.Action == 2)
    action = dialogText(15);
  if (!row.Reason.isEmpty())
    action += QStringLiteral(" (%1)").arg(row.Reason);
  item->setText(1, action);
  // "Not in database" takes precedence over "unrenamable", so a row that is both is recognisable
  // as unrenamable by its colour and reason.
  item->setText(2, !row.InDatabase ? QStringLiteral("<Not In Database>")
                   : row.Unrenamable ? QStringLiteral("<Unrenamable>")
                                     : row.VolumeName);
  item->setToolTip(0, row.Reason.isEmpty() ? row.Name : row.Reason);
  for (int c = 0; c < 3; ++c) {
    if (row.Action == 0)
      item->setForeground(c, FList->palette().color(QPalette::Disabled, QPalette::Text));
    if (row.Unrenamable)
      item->setBackground(c, QColor(255, 221, 204));
  }
  FFilling = filling;
}

void TFilerenameWizardPreviewFrame::SetRowAction(int Row, quint8 Action)
{
  FRows[std::size_t(Row)].Action = Action;
  refreshRow(Row);
  // The box shows the action of the current row, so it follows only when that row is the one
  // changed.
  if (FList->currentItem() == FList->topLevelItem(Row))
    FActionCombo->setCurrentIndex(Action == 1 ? 0 : 1);
}

void TFilerenameWizardPreviewFrame::SetRowName(int Row, const QString &Name)
{
  TPreviewRow &row = FRows[std::size_t(Row)];
  // While short names are shown the edited text is a bare name, and the folder is kept:
  // "/m/a/x.mp3" edited to "y.mp3" gives "/m/a/y.mp3".
  row.Name = ShowFullPath ? Name : folderOf(row.Name) + Name;
  refreshRow(Row);
}

void TFilerenameWizardPreviewFrame::selectionChanged()
{
  const int row = FList->currentItem() && FList->currentItem()->isSelected() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
  FActionCombo->clear();
  // The entries are filled again on each selection, because the text of the first depends on the
  // mode.
  FActionCombo->addItems({dialogText(Mode == 1 ? 19 : Mode == 2 ? 18 : 14), dialogText(15)});
  const bool actionRow = row >= 0 && FRows[std::size_t(row)].Action != 0;
  if (actionRow)
    FActionCombo->setCurrentIndex(FRows[std::size_t(row)].Action == 1 ? 0 : 1);
  FActionCombo->setEnabled(actionRow);
  FAll->setEnabled(actionRow);
  FApplyToAll->setEnabled(actionRow);
}

void TFilerenameWizardPreviewFrame::applyToAll()
{
  const quint8 action = FActionCombo->currentIndex() == 0 ? 1 : 2;
  // Unrenamable rows take the action as well, but ApplyRename still leaves them out by their own
  // flag.
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Action != 0) {
      FRows[i].Action = action;
      refreshRow(int(i));
    }
}

// Shows the new names as a folder tree below Root. It reads FRows as they are at the time of the
// call, so BuildPreview calls it after the rows are complete.
void TFilerenameWizardPreviewFrame::BuildFolderTree(const QString &Root)
{
  FFolders->clear();
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  auto *root = new QTreeWidgetItem({Root});
  root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
  FFolders->addTopLevelItem(root);
  // The children of each item by their text.
  QHash<QTreeWidgetItem *, QHash<QString, QTreeWidgetItem *>> children;
  const QString rootFolder = withSlash(Root);
  for (const TPreviewRow &row : FRows) {
    if (row.Action == 0)
      continue;
    // A name below the root is shown relative to it. Any other name, and every name when the root
    // is empty, is listed with its full path from the first folder on.
    const QString relative = !rootFolder.isEmpty() && row.Name.startsWith(rootFolder) ? row.Name.mid(rootFolder.size()) : row.Name;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QTreeWidgetItem *parent = root;
    for (int i = 0; i < parts.size(); ++i) {
      const bool isFile = i == parts.size() - 1;
      // The reference creates an empty entry at the first visit, which is filled just below. Two
      // files in "/music/A/" thus share one node "A", and siblings need no search.
      QTreeWidgetItem *&child = children[parent][parts.at(i)];
      if (!child) {
        child = new QTreeWidgetItem({parts.at(i), isFile ? (!row.InDatabase ? QStringLiteral("<Not In Database>") : row.VolumeName) : QString()});
        child->setIcon(0, isFile ? fileIcon : folderIcon);
        parent->addChild(child);
      }
      parent = child;
    }
  }
  FFolders->expandAll();
  FFolders->resizeColumnToContents(0);
}

// ---- Apply

void TFilerenameWizardPreviewFrame::logFailure(int MiscText, const QString &Old, const QString &New, const QStringList &Causes)
{
  // The log is HTML, so texts and paths are escaped; a file name may contain "&" or "<", which
  // would otherwise break the table.
  FLog << QStringLiteral("<table border=\"0\">")
       << QStringLiteral("<tr><td><b>Error:</b></td><td>%1</td></tr>").arg(misc(MiscText).toHtmlEscaped())
       << QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(misc(18).toHtmlEscaped(), Old.toHtmlEscaped())
       << QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(misc(19).toHtmlEscaped(), New.toHtmlEscaped());
  for (const QString &cause : Causes)
    FLog << QStringLiteral("<tr><td><b>Cause:</b></td><td>%1</td></tr>").arg(cause.toHtmlEscaped());
  FLog << QStringLiteral("</table><br>");
}

void TFilerenameWizardPreviewFrame::ApplyRename()
{
  const bool unrenamable = std::any_of(FRows.begin(), FRows.end(), [](const TPreviewRow &Row) { return Row.Action != 0 && Row.Unrenamable; });
  // Declining stops before any file or any state of an earlier run is touched.
  if (unrenamable && MessageDlg(dialogText(28), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  FAudioMasks.clear();
  if (TLumoraSession *session = TLumoraSession::GetSession())
    FAudioMasks = session->GetSupportedFileMask().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  FLog.clear();
  FCompanions.clear();
  FSourceFolders.clear();
  FRegisteredRoots.clear();
  FHandled = 0;
  // Translates the setting for companion files into a pattern. Empty gives an empty pattern, which
  // moveCompanionFiles reads as "off"; "*" matches any name; "jpg, txt" becomes a pattern for
  // names ending in ".jpg" or ".txt" in either case. The extensions are escaped, so a "+" counts
  // as a plain character.
  const QString remaining = L2Global() ? L2Global()->Settings().GetRemainingFilesToMove().trimmed() : QString();
  if (remaining.isEmpty()) {
    FRemaining = QRegularExpression();
  } else if (remaining == QLatin1String("*")) {
    FRemaining = QRegularExpression(QStringLiteral("^.+$"));
  } else {
    QStringList extensions;
    for (const QString &extension : remaining.split(QLatin1Char(','), Qt::SkipEmptyParts))
      extensions << QRegularExpression::escape(extension.trimmed());
    FRemaining = QRegularExpression(QStringLiteral("^.+\\.(?:%1)$").arg(extensions.join(QLatin1Char('|'))),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TNewProgressForm::ShowProgressForm(FFileList.GetCount(), 19, false, {});
  // Closes the progress window and restores the cursor however the method ends, also by an
  // exception. Override cursors are stacked, so one that is not removed would leave the
  // application with the wait cursor.
  struct TCloser
  {
    ~TCloser()
    {
      TNewProgressForm::CloseProgressForm();
      QApplication::restoreOverrideCursor();
    }
  } closer;

  for (std::size_t i = 0; i + 1 < FRows.size(); i += 2)
    if (FRows[i].Action == 1 && !FRows[i].Unrenamable)
      carryOut(FRows[i], FRows[i + 1]);

  TNewProgressForm::UpdateProgressForm(dialogText(25), 0, -1, dialogText(26));
  // A copy leaves the original files in place, so picture paths, queue entries and albums still
  // point to the right files and are left alone. In the other modes the steps share one try block:
  // the first error is logged and the remaining steps are skipped.
  if (Mode != 1) {
    TAdoConnection *connection = FContext.Collection ? &FContext.Collection->DBEConnection() : nullptr;
    try {
      if (connection)
        for (const auto &[oldPath, newPath] : FCompanions)
          connection->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=? WHERE AlbumPicturePath=?"), {newPath, oldPath});
      if (FContext.Queue)
        for (int e = 0; e < FContext.Queue->GetCount(); ++e) {
          const int item = FFileList.IndexOfOldFileName(FContext.Queue->GetEntryFileName(e));
          // Only entries whose file was really processed get the new name; after a failure
          // carryOut has reset that flag.
          if (item >= 0 && FFileList.GetProcessed(item))
            FContext.Queue->SetEntryFileName(e, FFileList.GetFileName(item));
        }
      if (FContext.Management && FHandled > 0) {
        QList<int> albums;
        FContext.Management->GetAlbumIdsOfTracks(FFileList.GetDatabaseIDsText(), albums);
        for (int album : albums)
          FContext.Management->UpdateAlbumSummary(album);
        QString error;
        TAlbumDetailUpdateDataModule(*FContext.Management)
          .RegroupAlbums(FFileList.GetFileNamesText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), true, &error);
        if (!error.isEmpty())
          FLog << QStringLiteral("<p><b>%1</b></p>").arg(error.toHtmlEscaped());
      }
    } catch (const std::exception &e) {
      FLog << QStringLiteral("<p><b>%1</b></p>").arg(QString::fromUtf8(e.what()).toHtmlEscaped());
    }
  }
  // Without global settings the cleanup runs. After a copy the source folders still hold their
  // files, so the emptiness test leaves them alone.
  if (!L2Global() || L2Global()->Settings().GetRemoveEmptyFolders()) {
    TNewProgressForm::UpdateProgressForm(dialogText(25), 0, -1, dialogText(27));
    removeEmptySourceFolders();
  }
  if (!FLog.isEmpty())
    writeLog();
}

// Carries out one pair of rows: file, database row, companion files and player, in that order. A
// failure is logged and ends with the file list showing the old name as unprocessed, so
// ApplyRename can go on with the next file.
void TFilerenameWizardPreviewFrame::carryOut(const TPreviewRow &Row, const TPreviewRow &Info)
{
  const QString &oldName = Row.OldName;
  const QString &newName = Row.Name;
  const int index = Row.Index;
  TNewProgressForm::StepProgressForm(oldName);
  // Success is entered in the file list in advance, and the fail helper below takes it back. Each
  // failing path must call that helper, because the queue update and the count of handled files
  // read these entries.
  FFileList.SetProcessed(index, true);
  if (!FSourceFolders.contains(folderOf(oldName)))
    FSourceFolders << folderOf(oldName);
  FFileList.SetFileNames(index, oldName, newName);
  const auto fail = [&] {
    FFileList.SetProcessed(index, false);
    FFileList.SetFileNames(index, oldName, oldName);
  };
  // An unchanged name counts as handled without touching disk, database or player.
  if (oldName == newName) {
    ++FHandled;
    return;
  }

  TPlayerGuardView *player = GetCurrentPlayer();
  bool suspended = false, paused = false;
  // Playback of this very file is suspended before the file changes and resumed at the end under
  // the name that is valid then.
  if (player && player->GetFileName() == oldName) {
    paused = player->IsPaused();
    player->SuspendPlayback();
    suspended = true;
  }
  // Becomes true only when the file has left its old place. After a copy it stays false, so the
  // database row, the companion files and the player keep to the original.
  bool moved = false;
  const QString newFolder = folderOf(newName);
  if (!QDir().mkpath(newFolder)) {
    fail();
    FLog << QStringLiteral("<p>") << QStringLiteral("<b>%1</b><br>").arg(misc(16).toHtmlEscaped()) << newFolder.toHtmlEscaped()
         << QStringLiteral("</p>");
  } else {
    // Called after an operation has failed, this looks for likely causes. The list can be empty,
    // and the log entry then has no cause line.
    const auto causes = [&] {
      QStringList list;
      if (QFileInfo::exists(newName))
        list << QStringLiteral("The destination file already exists");
      if (isTooLong(newName))
        list << QStringLiteral("The destination path and filename is too long (255 characters is maximum)");
      return list;
    };
    if (Mode == 1) {
      if (!LumoraFileOps::CopyNoReplace(oldName, newName)) {
        logFailure(14, oldName, newName, causes());
        fail();
      }
    } else if (!QFileInfo::exists(oldName)) {
      logFailure(15, oldName, newName, {QStringLiteral("The source file does not exist")});
      fail();
    } else if (!LumoraFileOps::MoveNoReplace(oldName, newName)) {
      logFailure(15, oldName, newName, causes());
      fail();
    } else {
      moved = true;
    }
  }

  // The database row follows the file; when it cannot, the file goes back where it was.
  if (moved && Row.InDatabase && FContext.Collection) {
    try {
      FContext.Collection->RenameFileInDatabase(oldName, newName);
      // A new folder is added to the volume once per run, however many files go there.
      if (Row.NewVolumeRoot && !FRegisteredRoots.contains(newFolder)) {
        FContext.Collection->AddVolumePath(Row.VolumeId, newFolder);
        FRegisteredRoots << newFolder;
      }
      if (Row.VolumeId != Info.VolumeId) {
        FContext.Collection->SetVolumeOfFile(newName, Row.VolumeId);
        FFileList.SetVolumeID(index, Row.VolumeId);
        FFileList.SetVolumeName(index, Row.VolumeName);
      }
    } catch (const std::exception &e) {
      // The undo of the database row has its own try block, so an error in it does not prevent the
      // file from being moved back.
      try {
        FContext.Collection->RenameFileInDatabase(newName, oldName);
      } catch (const std::exception &) {
      }
      // If the way back fails too, the log names the place where the file now lies.
      const bool back = LumoraFileOps::MoveNoReplace(newName, oldName);
      FLog << QStringLiteral("<p>") << QStringLiteral("<b>%1</b><br>").arg(misc(17).toHtmlEscaped())
           << QStringLiteral("%1<br>").arg(oldName.toHtmlEscaped())
           << QStringLiteral("%1<br>").arg(QString::fromUtf8(e.what()).toHtmlEscaped());
      if (!back)
        FLog << QStringLiteral("The file stays at %1<br>").arg(newName.toHtmlEscaped());
      FLog << QStringLiteral("</p>");
      moved = false;
      fail();
    }
  }
  if (moved)
    moveCompanionFiles(oldName, newName);
  // The flag is still set unless one of the failure paths cleared it, so it serves as the result
  // of the whole operation.
  if (FFileList.GetProcessed(index))
    ++FHandled;
  if (suspended) {
    if (moved)
      player->SetFileName(newName);
    // Passes on the state from before, so a paused file stays paused, and the name under which the
    // file can now be found.
    player->ResumePlayback(!paused, moved ? newName : oldName);
  }
}

// Moves files such as covers after the music, according to the pattern built in ApplyRename. It is
// called after the music file has moved, so the old folder no longer contains that file when it is
// searched.
void TFilerenameWizardPreviewFrame::moveCompanionFiles(const QString &Old, const QString &New)
{
  if (!FRemaining.isValid() || FRemaining.pattern().isEmpty())
    return;
  const QString oldFolder = folderOf(Old);
  const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
  // With an empty list of masks QDir applies no name filter, so any remaining file then counts as
  // music.
  const auto holdsMusic = [&](const QString &Folder) { return !QDir(Folder).entryList(FAudioMasks, files).isEmpty(); };
  // Companion files follow only the last music file that leaves a folder.
  if (holdsMusic(oldFolder))
    return;
  // Companion files go to the album folder, not to a disc folder. If a track moves to "/lib/X/Disc
  // 2/", its companions land in "/lib/X/".
  const QString target = GetAlbumFolder(folderOf(New));
  QStringList collected;
  const auto collect = [&](const QString &Folder) {
    for (const QString &name : QDir(Folder).entryList(files))
      if (FRemaining.match(name).hasMatch())
        collected << Folder + name;
  };
  collect(oldFolder);
  const QString album = GetAlbumFolder(oldFolder);
  // The two differ only when the old folder is a disc folder. Its album folder is then searched as
  // well.
  if (album != oldFolder) {
    // The album folder's pictures stay while a sibling disc folder still holds music.
    bool siblingMusic = false;
    for (const QString &sub : QDir(album).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (withSlash(album + sub) != oldFolder && discFolderPattern().match(sub).hasMatch() && holdsMusic(album + sub + QLatin1Char('/')))
        siblingMusic = true;
    if (!siblingMusic && !holdsMusic(album))
      collect(album);
  }
  for (const QString &file : collected) {
    const QString destination = target + QFileInfo(file).fileName();
    if (LumoraFileOps::MoveNoReplace(file, destination))
      FCompanions.append({file, destination});
  }
}

// Finds the library root that holds the folder; the longest match wins. With roots "/music/" and
// "/music/live/", the folder "/music/live/2001/" belongs to the second. If the collection gives
// none, the destination of the template is tried, and an empty result means that no root is known.
QString TFilerenameWizardPreviewFrame::libraryRootOf(const QString &Folder) const
{
  QString best;
  if (FContext.Collection) {
    try {
      for (const auto &[path, volume] : FContext.Collection->GetRootPathsWithVolumes()) {
        Q_UNUSED(volume);
        const QString root = withSlash(path);
        if (isBelow(Folder, root) && root.size() > best.size())
          best = root;
      }
    } catch (const std::exception &) {
    }
  }
  if (best.isEmpty() && !FTemplate.DestinationDir.isEmpty() && isBelow(Folder, FTemplate.DestinationDir))
    best = withSlash(FTemplate.DestinationDir);
  return best;
}

void TFilerenameWizardPreviewFrame::removeEmptySourceFolders()
{
  // Climbs from each source folder while the folders are empty. With root "/music/" and source
  // "/music/A/B/", B goes first, then A if nothing else is in it, and the climb ends at the root.
  // A parent listed before its child is still occupied then, but is reached again from the child.
  for (const QString &source : FSourceFolders) {
    const QString root = withSlash(QDir::cleanPath(libraryRootOf(source)));
    QString folder = withSlash(QDir::cleanPath(source));
    // Never the library root itself nor above it; without a root, the folder alone.
    while (QDir(folder).exists() && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) &&
           folder != root && (root == QLatin1String("/") || root.isEmpty() || folder.startsWith(root))) {
      // The closing slash is cut off for the call, and again below, where folderOf would otherwise
      // return the same folder instead of its parent.
      if (!LumoraFileOps::MoveToTrash(folder.chopped(1)))
        break;
      if (root.isEmpty() || root == QLatin1String("/"))
        break;
      folder = folderOf(folder.chopped(1));
    }
  }
}

void TFilerenameWizardPreviewFrame::writeLog()
{
  QStringList lines{QStringLiteral("<html><head><style type=\"text/css\">BODY,TD{font-family: Verdana; font-size: 7.5pt;}</style></head><body>")};
  lines << FLog << QStringLiteral("</body></html>");
  const QString folder = L2Global() ? L2Global()->GetTempFolder() : QDir::tempPath() + QLatin1Char('/');
  // The name is fixed, so a later run replaces the log of the earlier one.
  const QString file = withSlash(folder) + QStringLiteral("ffwlog.html");
  if (!LumoraFileOps::ReplaceFileContents(file, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"))
    return;
  // A handler supplied by the caller takes over the display; without one the log opens in a simple
  // dialog here.
  if (FContext.ShowErrorLog) {
    FContext.ShowErrorLog(file);
    return;
  }
  QDialog viewer(this);
  viewer.setObjectName(QStringLiteral("RenameErrorLog"));
  viewer.setWindowTitle(QStringLiteral("View Errors"));
  viewer.resize(560, 380);
  auto *layout = new QVBoxLayout(&viewer);
  auto *text = new QTextBrowser(&viewer);
  QFile log(file);
  text->setHtml(log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
  layout->addWidget(text);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
  connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
  layout->addWidget(buttons);
  viewer.exec();
}

// ================================================================ Wizard

TFileRenameWizardDialog::TFileRenameWizardDialog(QWidget *Parent, const TFileRenameWizardContext &Context)
  : TAbstractWizardDialog(Parent, false, QStringLiteral("FileRenameWizardDialog")), FContext(Context)
{
  setWindowTitle(QStringLiteral("File Rename Wizard"));
  GetHeaderPanel()->SetTitle(QStringLiteral("File Rename Wizard"));
  GetHeaderPanel()->SetInfoCaption(QStringLiteral("This wizard will help you to rename your Audio files using data from the tags."));
  FPage1 = new TFileRenameWizardCustomFolderFrame(this);
  // Must be set before InitPage, because loading the template updates the controls, and the
  // options action is enabled only when this handler exists.
  FPage1->ShowOptions = Context.ShowOptions;
  FPage2 = new TFilerenameWizardPreviewFrame(this, FFileList, FContext);
  FPage1->InitPage();
  AddPage(FPage1, dialogText(1), dialogText(2));
  AddPage(FPage2, dialogText(3), dialogText(4));
  if (TL2Global *global = L2Global())
    resize(global->Settings().GetWindowWidth(), global->Settings().GetWindowHeight());
}

TFileRenameWizardDialog::~TFileRenameWizardDialog()
{
  // The window size is stored only after the wizard was finished; closing it in another way leaves
  // the saved size unchanged.
  if (Finished)
    if (TL2Global *global = L2Global()) {
      global->Settings().SetWindowWidth(width());
      global->Settings().SetWindowHeight(height());
    }
}

bool TFileRenameWizardDialog::AddFile(const QString &FileName, qint32 DatabaseID)
{
  FFileList.AddFile(FileName, DatabaseID, true);
  return true;
}

void TFileRenameWizardDialog::ShowCurrentPage()
{
  TAbstractWizardDialog::ShowCurrentPage();
  if (GetPageIndex() == 0) {
    GetNextButton()->setDefault(true);
    GetNextButton()->setFocus();
    FPage1->UpdateControls();
  } else if (GetPageIndex() == 1) {
    // The edits have to be written into the template before it is fetched in the next line,
    // otherwise the preview would show an outdated pattern.
    FPage1->TreeToTemplate();
    const TFRW_Template tpl = FPage1->GetTemplate();
    if (tpl.RenameMode == 0)
      FPage2->ShowFullPath = false;
    else if (!tpl.DestinationDir.isEmpty() || FPage1->UsesFolders())
      FPage2->ShowFullPath = true;
    // Both values must be in place before BuildPreview, which reads them to choose the base folder
    // and to decide on the folder tab.
    FPage2->UseFolders = FPage1->UsesFolders();
    FPage2->Mode = tpl.RenameMode;
    FPage2->BuildPreview(tpl);
  }
}

void TFileRenameWizardDialog::GoNext()
{
  // Only the first page can hold the user back, when its check fails or is cancelled.
  if (GetPageIndex() == 0 && !FPage1->CheckLeavePage())
    return;
  TAbstractWizardDialog::GoNext();
}

void TFileRenameWizardDialog::Finish()
{
  try {
    CopyMode = FPage1->CopyRadioButton()->isChecked();
    FPage2->ApplyRename();
    // Reached only when ApplyRename did not throw, so the last template is remembered after a run
    // that came to its end.
    if (TL2Global *global = L2Global())
      global->Settings().SetRenameLastTemplate(FPage1->CurrentFile);
  } catch (const std::exception &e) {
    // Part of the files may already have been changed when an exception arrives, so the message
    // gives the number handled, and the dialog still closes as finished.
    MessageDlg(QStringLiteral("There was some errors when performing the rename operation. E:%1 %2")
                 .arg(QString::fromUtf8(e.what()), QString::fromLatin1(typeid(e).name())) +
                 QStringLiteral("\n%1 of the files were handled; the error log lists the others.").arg(FPage2->HandledCount()),
               mtError, mbOK);
  }
  Finished = true;
  SetFinished(true);
  accept();
}
