/*
 * Builds the dialogs in which a user puts together an ordered list of tag actions, and keeps the
 * list of saved action scripts. The main dialog holds the actions in FActions; its commands change
 * that list first and then have FillList rebuild the tree from it, so that tree row i stands for
 * action i. Adding or editing opens a second dialog, which shows the option page of the chosen
 * action type and turns its controls into a TTagActionObject. Users see translated captions while
 * the records hold numeric codes, and TTagAdjustFieldCombo converts between the two. Confirming
 * the main dialog performs no action itself: it writes the list to a script file and hands the
 * path to the caller.
 */
#include "tagtools/adjust/TagAdjustFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returns the label so that a caller can chain setObjectName to it; Parent owns the widget, and
// the height is fixed at 18 pixels.
QLabel *label(const QString &Text, QWidget *Parent, int X, int Y, int Width)
{
  auto *result = new QLabel(Text, Parent);
  result->setGeometry(X, Y, Width, 18);
  return result;
}

// The option form shown for each action type.
enum TOptionPage { opNone, opTagField, opDeleteField, opDeleteTag, opSwitch, opCopyTags, opCopyFields };
// Indexed by action type, with one entry more than there are types because type 0 has a page too.
// Types 4 and 5 take no options and share the empty page, and 7 and 8 share the copy options. A
// new action type needs its entry here at the same position as its code.
constexpr std::array<TOptionPage, kTagActionTypeCount + 1> kPageOfType{
    opNone, opTagField, opDeleteField, opDeleteTag, opNone, opNone, opSwitch, opCopyTags, opCopyTags, opCopyFields};

// The toolbar actions of the list: object name and caption.
constexpr std::array<std::pair<const char *, const char *>, 6> kListActions{{{"AddAction", "Add..."},
                                                                             {"EditAction", "Edit"},
                                                                             {"RemoveAction", "Remove"},
                                                                             {"ClearAction", "Clear"},
                                                                             {"UpAction", "Up"},
                                                                             {"DownAction", "Down"}}};

} // namespace

// ---- Option forms

TTagAdjustOptionForm::TTagAdjustOptionForm(const QString &Name, const QString &Caption, QWidget *Parent)
    : QWidget(Parent)
{
  setObjectName(Name);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Derived forms place their controls on this group box with fixed coordinates; only the box
  // itself is managed by the layout.
  FGroup = new QGroupBox(Caption, this);
  FGroup->setObjectName(QStringLiteral("GroupBox1"));
  layout->addWidget(FGroup);
}

// Fills a combo with the captions of a code table in the user's alphabetical order. Sorting breaks
// the link between item index and code, so the index must not be stored; Code and Show go through
// the caption text instead.
QComboBox *TTagAdjustFieldCombo::Create(const QString &Name, const TTagActionCaptionList &Captions, QWidget *Parent)
{
  auto *combo = new QComboBox(Parent);
  combo->setObjectName(Name);
  // Caption 0 is the placeholder of code 0 and is no valid choice. Empty captions are dropped as
  // well, since they could not be told apart in the list or looked up again.
  QStringList items = Captions.Captions().mid(1);
  items.removeAll(QString());
  std::sort(items.begin(), items.end(), [](const QString &A, const QString &B) { return A.localeAwareCompare(B) < 0; });
  combo->addItems(items);
  combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
  return combo;
}

// Gives 0, the code of no field, when nothing is selected or the text is not in Captions. Captions
// has to be the same table the combo was created from, or the text would resolve to a code of
// another table. Where two codes share a caption, the lower one is returned.
int TTagAdjustFieldCombo::Code(const QComboBox *Combo, const TTagActionCaptionList &Captions)
{
  return Combo->currentIndex() < 0 ? 0 : Captions.IndexOfCaption(Combo->currentText());
}

// A code whose caption is not among the items makes findText return -1, which clears the
// selection; Code then reports 0 for the combo. Code 0 is such a case, because Create leaves its
// placeholder out.
void TTagAdjustFieldCombo::Show(QComboBox *Combo, const TTagActionCaptionList &Captions, int Code)
{
  Combo->setCurrentIndex(Combo->findText(Captions.GetCaption(Code)));
}

TTagAdjustSelectTagFieldForm::TTagAdjustSelectTagFieldForm(QWidget *Parent)
    : TTagAdjustOptionForm(QStringLiteral("TagAdjustSelectTagFieldForm"), QStringLiteral(" Select Tag Field "), Parent)
{
  label(QStringLiteral("Field:"), FGroup, 12, 24, 80);
  // The caption list may be a temporary: the combo keeps its own copy of the texts, and later
  // lookups build a fresh list.
  FieldComboBox = TTagAdjustFieldCombo::Create(QStringLiteral("FieldComboBox"), TTagFieldsActionList(), FGroup);
  FieldComboBox->setGeometry(96, 22, 260, 22);
  label(QStringLiteral("Content"), FGroup, 12, 56, 80)->setObjectName(QStringLiteral("ContentLabel"));
  ContentEdit = new QLineEdit(FGroup);
  ContentEdit->setObjectName(QStringLiteral("ContentEdit"));
  ContentEdit->setGeometry(96, 54, 260, 22);
}

TTagAdjustSelectTagDeleteFieldForm::TTagAdjustSelectTagDeleteFieldForm(QWidget *Parent)
    : TTagAdjustOptionForm(QStringLiteral("TagAdjustSelectTagDeleteFieldForm"),
                           QStringLiteral(" Select Field To Remove"), Parent)
{
  label(QStringLiteral("Field:"), FGroup, 12, 24, 80);
  FieldComboBox = TTagAdjustFieldCombo::Create(QStringLiteral("FieldComboBox"), TTagDeleteFieldsList(), FGroup);
  FieldComboBox->setGeometry(96, 22, 260, 22);
}

TTagAdjustSelectTagDeleteForm::TTagAdjustSelectTagDeleteForm(QWidget *Parent)
    : TTagAdjustOptionForm(QStringLiteral("TagAdjustSelectTagDeleteForm"), QStringLiteral(" Select Tag To Remove "),
                           Parent)
{
  // The order is part of the logic: button i stands for delete type i + 1 of TTagActionDeleteType,
  // so APEv2 at index 3 means tdtAPEv2, which is 4. Reordering the rows would change which tag an
  // action removes.
  constexpr std::array<std::pair<const char *, const char *>, 6> buttons{{{"ID3v1RadioButton", "ID3v1"},
                                                                          {"ID3v2RadioButton", "ID3v2"},
                                                                          {"Lyrics3RadioButton", "Lyrics3v2"},
                                                                          {"APE2RadioButton", "APEv2"},
                                                                          {"OggRadioButton", "Vorbis Comments"},
                                                                          {"WMARadioButton", "WMA/ASF"}}};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto *button = new QRadioButton(QString::fromLatin1(buttons[i].second), FGroup);
    button->setObjectName(QString::fromLatin1(buttons[i].first));
    // Fills two columns of three, top to bottom: index 4 lands in column 1, row 1, at x = 12 + 170
    // = 182 and y = 22 + 24 = 46.
    button->setGeometry(12 + int(i / 3) * 170, 22 + int(i % 3) * 24, 160, 20);
    RadioButtons << button;
  }
}

// Turns the checked button's position back into a delete type; no button is checked on a new form,
// which reads as tdtNone.
quint8 TTagAdjustSelectTagDeleteForm::DeleteType() const
{
  for (int i = 0; i < RadioButtons.size(); ++i)
    if (RadioButtons.at(i)->isChecked())
      return quint8(i + 1);
  return tdtNone;
}

// The inverse of DeleteType. A value outside 1 to 6, as a script may hold, leaves the buttons as
// they are instead of indexing past the list.
void TTagAdjustSelectTagDeleteForm::SetDeleteType(quint8 Type)
{
  if (Type >= 1 && Type <= RadioButtons.size())
    RadioButtons.at(Type - 1)->setChecked(true);
}

TTagAdjustTwoFieldsForm::TTagAdjustTwoFieldsForm(const QString &Name, const QString &Caption, const QString &First,
                                                 const QString &Second, QWidget *Parent)
    : TTagAdjustOptionForm(Name, Caption, Parent)
{
  const TTagFieldsActionList fields;
  label(First, FGroup, 12, 24, 80);
  // The captions double as the stems of the object names, giving for instance SwitchComboBox and
  // WithComboBox, so changing a caption also changes the name by which the combo can be found.
  FirstComboBox = TTagAdjustFieldCombo::Create(First + QStringLiteral("ComboBox"), fields, FGroup);
  FirstComboBox->setGeometry(96, 22, 260, 22);
  label(Second, FGroup, 12, 56, 80);
  SecondComboBox = TTagAdjustFieldCombo::Create(Second + QStringLiteral("ComboBox"), fields, FGroup);
  SecondComboBox->setGeometry(96, 54, 260, 22);
}

TTagAdjustSwitchTagsForm::TTagAdjustSwitchTagsForm(QWidget *Parent)
    : TTagAdjustTwoFieldsForm(QStringLiteral("TagAdjustSwitchTagsForm"), QStringLiteral(" Select Tag Fields "),
                              QStringLiteral("Switch"), QStringLiteral("With"), Parent)
{}

TTagAdjustCopyFiledsForm::TTagAdjustCopyFiledsForm(QWidget *Parent)
    : TTagAdjustTwoFieldsForm(QStringLiteral("TagAdjustCopyFiledsForm"), QStringLiteral(" Copy Tag Fields "),
                              QStringLiteral("Copy"), QStringLiteral("To"), Parent)
{}

TTagAdjustCopyTagsOptionsForm::TTagAdjustCopyTagsOptionsForm(QWidget *Parent)
    : TTagAdjustOptionForm(QStringLiteral("TagAdjustCopyTagsOptionsForm"), QStringLiteral(" Copy Tags Options "),
                           Parent)
{
  OverwriteRadioButton = new QRadioButton(QStringLiteral("Overwrite old contents"), FGroup);
  OverwriteRadioButton->setObjectName(QStringLiteral("OverwriteRadioButton"));
  OverwriteRadioButton->setGeometry(12, 22, 300, 20);
  OverwriteEmptyRadioButton = new QRadioButton(QStringLiteral("Overwrite only empty fields"), FGroup);
  OverwriteEmptyRadioButton->setObjectName(QStringLiteral("OverwriteEmptyRadioButton"));
  OverwriteEmptyRadioButton->setGeometry(12, 46, 300, 20);
  // The choice that keeps existing contents is the default, so replacing filled fields takes a
  // deliberate click. GetAction stores this default as an empty Param1.
  OverwriteEmptyRadioButton->setChecked(true);
}

TTagAdjustNoOptionsForm::TTagAdjustNoOptionsForm(QWidget *Parent)
    : TTagAdjustOptionForm(QStringLiteral("TagAdjustNoOptionsForm"), QString(), Parent)
{
  FGroup->setFlat(true);
  label(QStringLiteral("There are no options for this action"), FGroup, 12, 24, 340)
      ->setObjectName(QStringLiteral("Label1"));
}

// ---- "Select Action"

TTagAdjustSelectActionForm::TTagAdjustSelectActionForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("TagAdjustSelectActionForm"))
{
  setWindowTitle(QStringLiteral("Select Action"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Action"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select an Action to be performed"));
  setFixedSize(400, 290);
  label(QStringLiteral("Select Action:"), this, 12, 76, 100)->setObjectName(QStringLiteral("Label1"));
  FActionCombo = new QComboBox(this);
  FActionCombo->setObjectName(QStringLiteral("ActionComboBox"));
  FActionCombo->setGeometry(116, 74, 272, 22);
  // Not sorted: the item index is the action type.
  FActionCombo->addItems(TTagAdjustActionList().Captions());
  FPanel = new QStackedWidget(this);
  FPanel->setObjectName(QStringLiteral("ActionEmbedPanel"));
  FPanel->setGeometry(12, 106, 376, 130);
  FNoOptions = new TTagAdjustNoOptionsForm(FPanel);
  FTagField = new TTagAdjustSelectTagFieldForm(FPanel);
  FDeleteField = new TTagAdjustSelectTagDeleteFieldForm(FPanel);
  FDeleteTag = new TTagAdjustSelectTagDeleteForm(FPanel);
  FSwitch = new TTagAdjustSwitchTagsForm(FPanel);
  FCopyTags = new TTagAdjustCopyTagsOptionsForm(FPanel);
  FCopyFields = new TTagAdjustCopyFiledsForm(FPanel);
  // The order in which the pages are added gives them their index in the stack, and it has to
  // match TOptionPage, because ActionComboBoxChange passes those enum values to setCurrentIndex.
  for (QWidget *form : std::initializer_list<QWidget *>{FNoOptions, FTagField, FDeleteField, FDeleteTag, FSwitch,
                                                        FCopyTags, FCopyFields})
    FPanel->addWidget(form);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FOK->setGeometry(232, 254, 75, 25);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(313, 254, 75, 25);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FActionCombo, &QComboBox::currentIndexChanged, this, [this] { ActionComboBoxChange(); });
  FActionCombo->setCurrentIndex(0);
  // Adding the items already made index 0 current, before the signal was connected, so the line
  // above emits nothing. Without this direct call OK would start out enabled although no action is
  // chosen.
  ActionComboBoxChange();
  DialogCreated();
}

QWidget *TTagAdjustSelectActionForm::ShownOptionForm() const { return FPanel->currentWidget(); }

// Brings the option page and the OK button in line with the chosen type. An index of -1 falls back
// to the empty page, and OK stays disabled for it as well as for type 0, the placeholder.
void TTagAdjustSelectActionForm::ActionComboBoxChange()
{
  const int type = FActionCombo->currentIndex();
  FPanel->setCurrentIndex(type >= 0 && type <= kTagActionTypeCount ? kPageOfType[std::size_t(type)] : opNone);
  FOK->setEnabled(type > 0);
}

// Loads an existing action into the page of its type and then selects that type. The other pages
// keep their defaults, so switching the type while editing starts from a fresh form.
void TTagAdjustSelectActionForm::SetAction(const TTagActionObject &Action)
{
  const TTagFieldsActionList fields;
  switch (Action.ActionType) {
  case tatAddModify:
    TTagAdjustFieldCombo::Show(FTagField->FieldComboBox, fields, Action.TagField1);
    FTagField->ContentEdit->setText(Action.Param1);
    break;
  case tatDeleteField:
    TTagAdjustFieldCombo::Show(FDeleteField->FieldComboBox, TTagDeleteFieldsList(), Action.DeleteTagField);
    break;
  case tatDeleteTag: FDeleteTag->SetDeleteType(Action.DeleteType); break;
  case tatSwitch:
  case tatCopyField: {
    // The two forms are sibling classes, so the conditional needs one side cast to their common
    // base to have a type at all.
    TTagAdjustTwoFieldsForm *form =
        Action.ActionType == tatSwitch ? static_cast<TTagAdjustTwoFieldsForm *>(FSwitch) : FCopyFields;
    TTagAdjustFieldCombo::Show(form->FirstComboBox, fields, Action.TagField1);
    TTagAdjustFieldCombo::Show(form->SecondComboBox, fields, Action.TagField2);
    break;
  }
  // Any non-empty Param1 counts as overwrite here, whatever its text; GetAction writes the word
  // "Overwrite" for it.
  case tatCopyID3v2ToID3v1:
  case tatCopyID3v1ToID3v2:
    (Action.Param1.isEmpty() ? FCopyTags->OverwriteEmptyRadioButton : FCopyTags->OverwriteRadioButton)
        ->setChecked(true);
    break;
  default: break;
  }
  // An action type above 9 has no item in the combo and is shown as type 0, which leaves OK
  // disabled until the user picks an action.
  FActionCombo->setCurrentIndex(Action.ActionType <= kTagActionTypeCount ? Action.ActionType : 0);
  // Needed when the index did not change, since the combo then sends no signal.
  ActionComboBoxChange();
}

// Builds the record from the page of the selected type only. It starts from an empty object, so
// values the type does not use come back as 0 or empty, even if the edited action carried others.
// A type that needs a field but has none selected is turned into tatNone, which the action list
// refuses to add or to use as a replacement.
TTagActionObject TTagAdjustSelectActionForm::GetAction() const
{
  TTagActionObject result;
  // The combo index is the action type; the maximum maps -1, no selection, to tatNone rather than
  // letting it wrap to 255 in the unsigned byte.
  result.ActionType = quint8(std::max(0, FActionCombo->currentIndex()));
  const TTagFieldsActionList fields;
  // Shared by switch and copy field: both sides need a valid code, and one missing field is enough
  // to void the action. Clearing the type inside the switch below is harmless, as the switch has
  // already taken its branch.
  const auto twoFields = [&](const TTagAdjustTwoFieldsForm *Form) {
    result.TagField1 = quint8(TTagAdjustFieldCombo::Code(Form->FirstComboBox, fields));
    result.TagField2 = quint8(TTagAdjustFieldCombo::Code(Form->SecondComboBox, fields));
    if (result.TagField1 == 0 || result.TagField2 == 0)
      result.ActionType = tatNone;
  };
  switch (result.ActionType) {
  case tatAddModify:
    result.TagField1 = quint8(TTagAdjustFieldCombo::Code(FTagField->FieldComboBox, fields));
    result.Param1 = FTagField->ContentEdit->text();
    if (result.TagField1 == 0)
      result.ActionType = tatNone;
    break;
  case tatDeleteField:
    result.DeleteTagField = quint8(TTagAdjustFieldCombo::Code(FDeleteField->FieldComboBox, TTagDeleteFieldsList()));
    if (result.DeleteTagField == 0)
      result.ActionType = tatNone;
    break;
  case tatDeleteTag: result.DeleteType = FDeleteTag->DeleteType(); break;
  case tatSwitch: twoFields(FSwitch); break;
  case tatCopyField: twoFields(FCopyFields); break;
  case tatCopyID3v2ToID3v1:
  case tatCopyID3v1ToID3v2:
    result.Param1 = FCopyTags->OverwriteRadioButton->isChecked() ? QStringLiteral("Overwrite") : QString();
    break;
  default: break;
  }
  return result;
}

// Runs the dialog modally. Result must be a different object from Current, because its type is
// cleared before Current is read. After a cancel Result has type tatNone; after mrOk it can still
// be tatNone when no field was selected, so callers have to allow for both.
int TTagAdjustSelectActionForm::Execute(const TTagActionObject &Current, TTagActionObject &Result, QWidget *Parent)
{
  Result.ActionType = tatNone;
  TTagAdjustSelectActionForm form(Parent);
  if (Current.ActionType != tatNone)
    form.SetAction(Current);
  if (form.exec() != QDialog::Accepted)
    return mrCancel;
  Result = form.GetAction();
  return mrOk;
}

// ---- "Action Manager"

TTagAdjustForm::TTagAdjustForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("TagAdjustForm"))
{
  setWindowTitle(QStringLiteral("Action Manager"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Action Manager"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Construct your reusable action templates here"));
  setFixedSize(520, 400);
  auto *group = new QGroupBox(QStringLiteral(" Actions To Perform "), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  group->setGeometry(12, 72, 496, 280);
  auto *toolbar = new QToolBar(group);
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolbar->setGeometry(8, 18, 480, 28);
  // The object names have to be set before the connections below, since Action finds each toolbar
  // action by name among the children of the form.
  for (const auto &[name, caption] : kListActions) {
    QAction *action = toolbar->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
  }
  connect(Action("AddAction"), &QAction::triggered, this, [this] { AddActionExecute(); });
  connect(Action("EditAction"), &QAction::triggered, this, [this] { EditActionExecute(); });
  connect(Action("RemoveAction"), &QAction::triggered, this, [this] { RemoveActionExecute(); });
  connect(Action("ClearAction"), &QAction::triggered, this, [this] { ClearActionExecute(); });
  connect(Action("UpAction"), &QAction::triggered, this, [this] { UpActionExecute(); });
  connect(Action("DownAction"), &QAction::triggered, this, [this] { DownActionExecute(); });
  FList = new QTreeWidget(group);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setGeometry(8, 50, 480, 222);
  FList->setHeaderHidden(true);
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  // This handler uses FRun, which is created further down; that works because the list has no
  // items yet and so no current item can change before the constructor is done.
  connect(FList, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { EditActionExecute(); });

  auto *load = new QPushButton(QStringLiteral("Load..."), this);
  load->setObjectName(QStringLiteral("LoadButton"));
  load->setGeometry(12, 364, 75, 25);
  auto *loadAction = new QAction(QStringLiteral("Load..."), this);
  loadAction->setObjectName(QStringLiteral("LoadActionScriptAction"));
  connect(load, &QPushButton::clicked, loadAction, &QAction::trigger);
  connect(loadAction, &QAction::triggered, this, [this] { LoadActionScriptActionExecute(); });
  auto *save = new QPushButton(QStringLiteral("Save..."), this);
  save->setObjectName(QStringLiteral("SaveButton"));
  save->setGeometry(93, 364, 75, 25);
  auto *saveAction = new QAction(QStringLiteral("Save..."), this);
  saveAction->setObjectName(QStringLiteral("SaveActionScriptAction"));
  connect(save, &QPushButton::clicked, saveAction, &QAction::trigger);
  connect(saveAction, &QAction::triggered, this, [this] { SaveActionScriptActionExecute(); });
  addAction(loadAction);
  addAction(saveAction);
  FRun = new QPushButton(QStringLiteral("Run"), this);
  FRun->setObjectName(QStringLiteral("OKButton"));
  FRun->setDefault(true);
  FRun->setGeometry(352, 364, 75, 25);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(433, 364, 75, 25);
  // accept is virtual, so a click reaches the override in this class, which writes the script file
  // before the dialog closes.
  connect(FRun, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateActions();
  DialogCreated();
}

// Gives nullptr for an unknown name, and UpdateActions uses the result unchecked, so the names
// there must match those in kListActions.
QAction *TTagAdjustForm::Action(const char *Name) const { return findChild<QAction *>(QString::fromLatin1(Name)); }

// Equals the index into FActions only while the tree matches the list, so commands read it before
// they change FActions. It is -1 when no row is current.
int TTagAdjustForm::FocusedRow() const
{
  return FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
}

// Rebuilds all rows and makes row Focused current; -1 or an index past the end leaves none
// current. The old items are deleted here, so a caller that wants to keep the focus has to work
// out the row beforehand.
void TTagAdjustForm::FillList(int Focused)
{
  FList->clear();
  for (int i = 0; i < FActions.GetCount(); ++i)
    FList->addTopLevelItem(new QTreeWidgetItem({FActions.GetAction(i)->GetDescription()}));
  if (Focused >= 0 && Focused < FActions.GetCount()) {
    FList->setCurrentItem(FList->topLevelItem(Focused));
    FList->topLevelItem(Focused)->setSelected(true);
  }
  // Called directly because a rebuild that makes no row current, such as after clearing the list,
  // cannot be relied on to send currentItemChanged.
  UpdateActions();
}

// Enables each command only where it has something to act on. With three actions and row 2
// focused, Up is on and Down is off, since 2 < 3 - 1 is false; with row 0 focused it is the other
// way round.
void TTagAdjustForm::UpdateActions()
{
  const int count = FActions.GetCount();
  const int focused = FocusedRow();
  FRun->setEnabled(count > 0);
  Action("ClearAction")->setEnabled(count > 0);
  Action("RemoveAction")->setEnabled(focused >= 0);
  Action("EditAction")->setEnabled(focused >= 0);
  Action("UpAction")->setEnabled(focused > 0);
  Action("DownAction")->setEnabled(focused >= 0 && focused < count - 1);
}

void TTagAdjustForm::AddActionExecute()
{
  TTagActionObject result;
  if (TTagAdjustSelectActionForm::Execute({}, result, this) != mrOk)
    return;
  FActions.AddAction(result);
  // An action of type tatNone was not added, so the focus stays where it was; otherwise it moves
  // to the new last row. FocusedRow is evaluated before FillList empties the tree.
  FillList(result.ActionType == tatNone ? FocusedRow() : FActions.GetCount() - 1);
}

// Also reached by a double click, which does not go through the enabled state of the Edit action,
// hence the check of the row. If the dialog yields tatNone, ReplaceAction leaves the old action in
// place.
void TTagAdjustForm::EditActionExecute()
{
  const int row = FocusedRow();
  if (row < 0)
    return;
  TTagActionObject result;
  if (TTagAdjustSelectActionForm::Execute(*FActions.GetAction(row), result, this) == mrOk)
    FActions.ReplaceAction(result, row);
  FillList(row);
}

void TTagAdjustForm::RemoveActionExecute()
{
  const int row = FocusedRow();
  if (row < 0)
    return;
  FActions.DeleteAction(row);
  // Keeps the focus at the same position, or on the new last row when the last one was removed:
  // removing row 2 of three leaves two actions and focuses row 1. Removing the only action gives
  // min(0, -1) = -1, so nothing is focused.
  FillList(std::min(row, FActions.GetCount() - 1));
}

void TTagAdjustForm::ClearActionExecute()
{
  FActions.Clear();
  FillList(-1);
}

void TTagAdjustForm::UpActionExecute()
{
  const int row = FocusedRow();
  if (row <= 0)
    return;
  FActions.MoveUp(row);
  // The focus follows the moved action, so repeated clicks carry the same action further up.
  FillList(row - 1);
}

void TTagAdjustForm::DownActionExecute()
{
  const int row = FocusedRow();
  // The last row has no successor to change places with: with three actions, row 2 gives 2 + 1 >=
  // 3 and returns.
  if (row < 0 || row + 1 >= FActions.GetCount())
    return;
  FActions.MoveDown(row);
  FillList(row + 1);
}

void TTagAdjustForm::LoadActionScriptActionExecute()
{
  QString file, description;
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(wtkActionScript, file, QString(), description) != mrOk)
    return;
  try {
    // Loading replaces the current list, it does not append. A bad number raises an exception but
    // keeps the actions read before it, while a missing or malformed file just leaves the list
    // empty without a message.
    FActions.LoadFromFile(file);
  } catch (const std::exception &error) {
    MessageDlg(QStringLiteral("The action script %1 could not be read completely: %2")
                   .arg(file, QString::fromUtf8(error.what())),
               mtWarning, mbOK);
  }
  // Runs after a failed load too, so that the tree shows the actions that were read rather than
  // rows of the old list.
  FillList(FActions.GetCount() > 0 ? 0 : -1);
}

void TTagAdjustForm::SaveActionScriptActionExecute()
{
  QString file, description;
  if (TSaveWizardTemplateDialogForm::ExecuteSave(wtkActionScript, file, QString(), description) != mrOk)
    return;
  try {
    // The description entered in the save dialog becomes the name stored in the script.
    FActions.SaveToFile(file, description);
  } catch (const std::exception &error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
  }
}

// Writes the current list under a fresh GUID name, so that several runs do not overwrite each
// other's script. The name is appended directly to the folder, which therefore has to end in a
// separator. A failed write is raised to accept.
QString TTagAdjustForm::GetScriptFile() const
{
  const QString file = L2Global()->GetTempFolder() + TL2Global::NewGUIDString() + QStringLiteral(".xml");
  FActions.SaveToFile(file, QStringLiteral("Autosaved template"));
  return file;
}

// The script is written before the base class closes the dialog. If writing fails, the message is
// shown and the dialog stays open with its list intact, so an accepted dialog always has a script
// file to hand over.
void TTagAdjustForm::accept()
{
  try {
    FScriptFile = GetScriptFile();
  } catch (const std::exception &error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
    return;
  }
  TDialogBaseForm::accept();
}

// ScriptFile is set only on mrOk and keeps its old value after a cancel. The path is copied out
// before the form is destroyed; the file itself remains on disk for the caller.
int TTagAdjustForm::Execute(QString &ScriptFile, QWidget *Parent)
{
  TTagAdjustForm form(Parent);
  if (form.exec() != QDialog::Accepted)
    return mrCancel;
  ScriptFile = form.FScriptFile;
  return mrOk;
}

// ---- The saved scripts

void TActionManager::Refresh()
{
  // Cleared before the folder check, so without a script folder the list ends up empty instead of
  // showing old entries.
  FItems.clear();
  const QString folder = TSaveWizardTemplateDialogForm::GetKindFolder(wtkActionScript);
  if (folder.isEmpty())
    return;
  // Creates the folder on first use, parents included; an existing folder is left as it is.
  QDir().mkpath(folder);
  QStringList captions, files;
  // The two lists run in parallel: captions must have an entry for every file, as the loop pairs
  // them by index.
  TSaveWizardTemplateDialogForm::GetTemplateList(wtkActionScript, captions, files);
  for (int i = 0; i < files.size(); ++i)
    FItems.append({captions.at(i), files.at(i)});
}

// Creates the shared list on the first call and reads the folder just that once. Later calls
// return the same object without looking at the disk, so scripts added afterwards appear only
// after another Refresh.
TActionManager &GetActionManager()
{
  static TActionManager manager = [] {
    TActionManager list;
    list.Refresh();
    return list;
  }();
  return manager;
}
