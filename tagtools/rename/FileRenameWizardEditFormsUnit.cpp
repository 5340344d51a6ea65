/*
 * Provides two dialogs for the file rename wizard: one edits a single field, the other an ordered
 * list of fields. In the list form FFields is the master and the tree only a picture of it, with
 * row numbers equal to list indexes. Each change is therefore made in FFields first, after which
 * refill rebuilds the rows, the selection, the buttons and the preview. Adding and editing open
 * the field form and take its values over only when it is accepted.
 */
#include "tagtools/rename/FileRenameWizardEditFormsUnit.h"

#include "tagtools/rename/FileRenameWizardContextUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>

#include <climits>

using namespace FileRenameWizard;

TFileRenameWizardEditFieldForm::TFileRenameWizardEditFieldForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("FileRenameWizardEditFieldForm"))
{
  setWindowTitle(QStringLiteral("Edit Field"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Edit Field"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Select a field from the Field drop down list and set the preferred settings."));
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
  // clicked comes from the user and not from setChecked, so SetField can set the buttons without
  // wiping the text it has just loaded.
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
    // 0 switches the setting off. setValue clamps to the range: a stored 300 would show, and come
    // back, as 255.
    box->setRange(0, 255);
    box->setGeometry(124, Top, 60, 22);
    auto *after = new QLabel(After, this);
    after->setGeometry(192, Top + 3, 276, 16);
    return box;
  };
  FLimit = spin("LimitLengthSpin", QStringLiteral("Limit length"), QStringLiteral("characters (0=disable limit)"), 248);
  FPadding = spin("PaddingLengthSpin", QStringLiteral("Pad numbers with"),
                  QStringLiteral("leading zeros (0=disable padding)"), 278);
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
    if (field.TextIndex == 0)
      continue;
    QString shown = engine().GetCategoryString(QString::fromLatin1(kFRWStringsCategory), field.TextIndex);
    // Without a translation the native name is shown, so the field stays recognisable instead of
    // carrying a blank or the marker text.
    if (shown.isEmpty() || shown == QLatin1String("<not found>"))
      shown = field.DisplayName;
    names.append({shown, field.DisplayName});
  }
  // Sorted by the shown text, so the order can differ between languages; the native name moves
  // along in the pair and keeps the link.
  std::sort(names.begin(), names.end(),
            [](const auto &A, const auto &B) { return A.first.localeAwareCompare(B.first) < 0; });
  // Entry 0 carries no field name; real fields start at 1, which SetField and GetField rely on.
  FFieldCombo->addItem(dialogText(5), QString());
  for (const auto &[shown, native] : names)
    FFieldCombo->addItem(shown, native);
  FFieldCombo->setCurrentIndex(0);
  DialogCreated();
}

void TFileRenameWizardEditFieldForm::SetField(const TFRW_Field &Field)
{
  const int index = FFieldCombo->findData(Field.Name);
  // findData gives -1 for a name that is not in the list; that and an empty name both end at entry
  // 0.
  FFieldCombo->setCurrentIndex(index > 0 ? index : 0);
  FPrefix->setText(Field.Prefix);
  FSuffix->setText(Field.Suffix);
  FEmptyText->setText(Field.EmptyText);
  FLimit->setValue(Field.LimitLength);
  FPadding->setValue(Field.PaddingLength);
  // No flag is stored for the choice: a default text that is not empty means the second button.
  // The buttons exclude each other, so the call that passes true also unchecks the other one.
  const bool withText = !Field.EmptyText.isEmpty();
  FExcludeText->setChecked(withText);
  FExcludeIfEmpty->setChecked(!withText);
  FEmptyText->setEnabled(withText);
}

TFRW_Field TFileRenameWizardEditFieldForm::GetField() const
{
  TFRW_Field field;
  // Entry 0 and no selection (-1) both fall to entry 1, the first field in sorted order, so the
  // nameless entry 0 is never read.
  const int index = FFieldCombo->currentIndex() > 0 ? FFieldCombo->currentIndex() : 1;
  field.Name = FFieldCombo->itemData(index).toString();
  field.Prefix = FPrefix->text();
  field.Suffix = FSuffix->text();
  // Text left in the box counts only with its button checked; checked with an empty box gives the
  // same result as excluding.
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
  // 140 + 80 + 80 + 100 + 80 + 80 makes 560, which fits the list's width of 576.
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
  connect(FOK, &QPushButton::clicked, this, [this] {
    if (!FFields.isEmpty())
      accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  // A disabled action ignores trigger, so a double click obeys the same rule as the toolbar.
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
    // Selects the field that moved into the gap, or the new last one: removing row 2 of 3 leaves 2
    // fields and selects row 1. Removing the only field gives -1, which selects nothing.
    refill(std::min(row, int(FFields.size()) - 1));
  });
  connect(FUp, &QAction::triggered, this, [this] { MoveSelected(-1); });
  connect(FDown, &QAction::triggered, this, [this] { MoveSelected(1); });
  // Has to wait until the widgets exist, because refill touches the list, the actions, the OK
  // button and the preview; it sets their state for an empty item.
  refill(-1);
  DialogCreated();
}

void TFilerenameWizardEditForm::SetFields(const TFRW_NodeInfo &Fields)
{
  FFields = Fields;
  refill(FFields.isEmpty() ? -1 : 0);
}

void TFilerenameWizardEditForm::refill(int Select)
{
  FList->clear();
  // 0 means off and is shown as an empty cell.
  const auto number = [](int Value) { return Value ? QString::number(Value) : QString(); };
  for (const TFRW_Field &field : FFields)
    FList->addTopLevelItem(new QTreeWidgetItem({field.Name, field.Prefix, field.Suffix, field.EmptyText,
                                                number(field.LimitLength), number(field.PaddingLength)}));
  if (Select >= 0 && Select < FList->topLevelItemCount())
    FList->setCurrentItem(FList->topLevelItem(Select));
  // Called outright, because the OK button depends on FFields: a rebuild that selects nothing must
  // still update it.
  UpdateActions();
  UpdatePreview();
}

void TFilerenameWizardEditForm::UpdateActions()
{
  // A row can stay current after it has been deselected, so both are checked.
  const bool selected = FList->currentItem() && FList->currentItem()->isSelected();
  for (QAction *a : {FRemove, FEdit, FUp, FDown})
    a->setEnabled(selected);
  FOK->setEnabled(!FFields.isEmpty());
}

void TFilerenameWizardEditForm::UpdatePreview()
{
  QString text;
  // Prefix (, name Year and suffix ) give ({Year}). Limits, padding and default text do not
  // appear.
  for (const TFRW_Field &field : FFields)
    text += field.Prefix + QLatin1Char('{') + field.Name + QLatin1Char('}') + field.Suffix;
  FPreview->setText(text.isEmpty() ? dialogText(23) : text);
}

void TFilerenameWizardEditForm::MoveSelected(int Delta)
{
  const int row = FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
  const int target = row + Delta;
  // Row needs its own check: with nothing current and Delta 1, target would be 0 and look valid.
  // Moves past either end are ignored here, as the actions stay enabled there.
  if (row < 0 || target < 0 || target >= FFields.size())
    return;
  FFields.swapItemsAt(row, target);
  // Selecting the moved field lets repeated clicks carry it on.
  refill(target);
}

void TFilerenameWizardEditForm::editField(int Row)
{
  TFileRenameWizardEditFieldForm dialog(this);
  // Only an existing row is loaded; for -1 the dialog keeps its constructor's defaults.
  if (Row >= 0)
    dialog.SetField(FFields.at(Row));
  if (dialog.exec() != QDialog::Accepted)
    return;
  if (Row >= 0) {
    FFields[Row] = dialog.GetField();
  } else {
    FFields.append(dialog.GetField());
    // The new field's index, so that refill selects it.
    Row = int(FFields.size()) - 1;
  }
  refill(Row);
}
