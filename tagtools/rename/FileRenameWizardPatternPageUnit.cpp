/*
 * Keeps a rename pattern as a flat list, FItems, with the folder levels first and the file item
 * last, and shows it as a tree in which each item is the single child of the one before. An edit
 * changes FItems, sets FSelected, has rebuildTree draw the tree anew and then calls
 * UpdateControls. FSelected is thus a list index and a tree depth at once. The mode, the
 * destination and the template name live in their widgets until TreeToTemplate gathers them with
 * FItems into FTemplate, so it has to run before GetTemplate or a save. Modified decides whether
 * leaving the page asks about saving.
 */
#include "tagtools/rename/FileRenameWizardPatternPageUnit.h"

#include "tagtools/rename/FileRenameWizardContextUnit.h"
#include "tagtools/rename/FileRenameWizardEditFormsUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

using namespace FileRenameWizard;

namespace {

// Goes down from the first top-level item by first children, Depth steps. Null when the chain is
// shorter than that. A negative Depth takes no step and gives the top item, so callers that use -1
// for no selection must test for it themselves.
QTreeWidgetItem *chainItem(QTreeWidget *Tree, int Depth)
{
  QTreeWidgetItem *item = Tree->topLevelItemCount() ? Tree->topLevelItem(0) : nullptr;
  for (int i = 0; item && i < Depth; ++i)
    item = item->childCount() ? item->child(0) : nullptr;
  return item;
}

// Counts the parents of the item, which in this chain is its index in FItems: a file item below
// two folders has two parents and is FItems[2]. Null gives -1.
int depthOf(QTreeWidgetItem *Item)
{
  int depth = 0;
  for (QTreeWidgetItem *p = Item ? Item->parent() : nullptr; p; p = p->parent())
    ++depth;
  return Item ? depth : -1;
}

// The pattern's editor keeps Enter to itself: it ends the typing, and goes on to no default
// button of the wizard (which would leave the page before the pattern was taken).
class TPatternEditor : public QLineEdit
{
public:
  using QLineEdit::QLineEdit;

protected:
  void keyPressEvent(QKeyEvent *Event) override
  {
    // The base class goes first, so the line edit still does its own work for Enter. Accepting the
    // event afterwards overrides what the base left in it and stops it from going up to the parent
    // widgets.
    QLineEdit::keyPressEvent(Event);
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
      Event->accept();
  }
};

// Replaces just the creation of the editor. The base delegate still fills it and reads it back,
// through the line edit's user property, which is its text.
class TPatternDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &) const override
  {
    auto *editor = new TPatternEditor(Parent);
    editor->setObjectName(QStringLiteral("PatternEditor"));
    editor->setFrame(false);
    return editor;
  }
};

} // namespace

TFileRenameWizardCustomFolderFrame::TFileRenameWizardCustomFolderFrame(QWidget *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("FileRenameWizardCustomFolderFrame"))
{
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Each action is stored in FActions under its object name, which is how Action() finds it. The
  // names here must match those used in the connects below and in UpdateControls, which uses the
  // result without a null test.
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
  FClearDestination = new QPushButton(QStringLiteral("Clear..."), settings);
  QPushButton *clearDestination = FClearDestination;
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
  // Turns the tree's selection back into an index of FItems. With nothing selected FSelected
  // becomes -1, which switches off the item actions.
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
    FSelected = selected.isEmpty() ? -1 : depthOf(selected.first());
    UpdateControls();
  });
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedItem(); });
  // A double click is left out of the triggers because it opens the field dialog instead; typing
  // in place starts with F2 or any key.
  FTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  FTree->setItemDelegate(new TPatternDelegate(FTree));
  connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Item) {
    // Also a change of the item's look (enabled, icon) says the item changed.
    const int depth = depthOf(Item);
    // UpdateControls changes the enabled state of items and so comes back here. Comparing the text
    // with the preview of the stored fields ends that at once; without it each rebuild could
    // schedule the next.
    if (depth < 0 || depth >= FItems.size() || Item->text(0) == FormatItemPreview(FItems.at(depth).Fields))
      return;
    QString unknown;
    // The fields held so far go in as well, since the typed text does not show all their settings.
    const TFRW_NodeInfo fields = ParseItemPattern(Item->text(0), FItems.at(depth).Fields, &unknown);
    if (fields.isEmpty()) {
      // Put back what the item held before the message, which may take the focus away.
      QTimer::singleShot(0, this, [this] { rebuildTree(); });
      // An empty unknown name means that no field was found at all, or that the braces were empty;
      // otherwise the message names the word that matched no field.
      MessageDlg(unknown.isEmpty()
                     ? QStringLiteral("A pattern needs at least one field in braces, such as {%1}.")
                           .arg(engine().GetFRWString(11))
                     : QStringLiteral("\"%1\" is no field. Use the names the \"Edit...\" list offers, such as {%2}.")
                           .arg(unknown, engine().GetFRWString(11)),
                 mtError, mbOK);
      return;
    }
    FItems[depth].Fields = fields;
    FSelected = depth;
    Modified = true;
    // Put off until control is back in the event loop: rebuildTree deletes the very item whose
    // change is being reported, while the view is still finishing the edit.
    QTimer::singleShot(0, this, [this] {
      rebuildTree();
      UpdateControls();
    });
  });
  // The clicked signal comes from the user alone. Code that calls setChecked, as
  // LoadTemplateIntoTree and AddFolderItem do, does not come through here and has to call
  // UpdateControls itself.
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
  // The label is also the store of the destination. Text 21 is what SetDestination shows for an
  // empty folder, so readers of the label test for a real directory before they use it.
  FDestination->setText(dialogText(21));
  PageCreated();
}

// Searches by object name; null when no action has that name.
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
  // Without the global object the name is empty. LoadTemplate then reads nothing from disk and
  // shows FTemplate as it stands.
  TL2Global *global = L2Global();
  LoadTemplate(global ? global->Settings().GetRenameLastTemplate() : QString());
}

// A template without a name counts as none: the label gets text 22, and a file item with one
// default field is added if the list does not end in one. If loading throws, CurrentFile and
// Modified keep their former values.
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
  // Has to come last, because LoadTemplateIntoTree and AddFileItem both set Modified to true.
  Modified = false;
}

// Lays out the template as list items. Two folder patterns and a file pattern become kinds 0, 0, 1
// with levels 0, 1, -1, and FSelected ends at 2, the file item. An empty name skips the loading
// and shows what FTemplate already holds.
void TFileRenameWizardCustomFolderFrame::LoadTemplateIntoTree(const QString &FileName)
{
  if (!FileName.isEmpty())
    FTemplate.LoadFromFile(FileName);
  FItems.clear();
  for (int level = 0; level < FTemplate.Template.DirFields.size(); ++level)
    FItems.append({FTemplate.Template.DirFields.at(level), 0, level});
  if (!FTemplate.Template.FileFields.isEmpty())
    FItems.append({FTemplate.Template.FileFields, 1, -1});
  FSelected = FItems.isEmpty() ? -1 : int(FItems.size()) - 1;
  // The destination and the radio buttons must be set before UpdateControls, which reads the mode
  // and, for plain renaming, puts text 21 back into the label. Mode 1 is copy, 2 is move and any
  // other number is rename, the same numbers TreeToTemplate writes.
  SetDestination(FTemplate.Template.DestinationDir);
  (FTemplate.Template.RenameMode == 1   ? FCopyRadio
   : FTemplate.Template.RenameMode == 2 ? FMoveRadio
                                        : FRenameRadio)
      ->setChecked(true);
  rebuildTree();
  UpdateControls();
  Modified = true;
}

void TFileRenameWizardCustomFolderFrame::SetDestination(const QString &Folder)
{
  FDestination->setText(Folder.isEmpty() ? dialogText(21) : Folder);
  FDestination->setToolTip(Folder);
}

// Appends a file item without looking for an existing one, so the caller makes sure the list does
// not already end in one. With KeepFields the fields come from FTemplate, where AddFolderItem has
// just put them. Without it the whole of FTemplate is cleared and the item starts with a single
// field.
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
  // All three texts go into one arg call, so a "%1" inside a prefix or name is not taken for a
  // place to fill. A prefix " - ", the name "Title" and a limit of 20 give " - {Title}(20)"; a
  // limit of 0 is not shown.
  QString text = QStringLiteral("%1{%2}%3").arg(Field.Prefix, Field.Name, Field.Suffix);
  if (Field.LimitLength != 0)
    text += QStringLiteral("(%1)").arg(Field.LimitLength);
  return text;
}

// ParseItemPattern reads this form back, so the two must change together. The tree's change
// handler also compares against this text to see whether anything was typed.
QString TFileRenameWizardCustomFolderFrame::FormatItemPreview(const TFRW_NodeInfo &Fields)
{
  QString text;
  for (const TFRW_Field &field : Fields)
    text += FormatFieldPreview(field);
  return text;
}

// Each match of the expression is one field, and the text between two matches goes to the suffix
// of the earlier one. In "{Title}(30) live" the name is "Title", the limit 30 and the suffix "
// live". The first unknown name ends the parse and the fields read so far are dropped.
TFRW_NodeInfo TFileRenameWizardCustomFolderFrame::ParseItemPattern(const QString &Text, const TFRW_NodeInfo &Before,
                                                                   QString *Unknown)
{
  // The names the field list offers, in the active language and as templates store them.
  const TFRWParserObject parser;
  // Maps the case-folded name to the name templates store. Both the native and the translated name
  // lead there; where two fields share a key, the later insert wins.
  QHash<QString, QString> stored;
  for (int i = 0; i < parser.Count(); ++i) {
    const TFRWField &field = parser.Field(i);
    // Fields without a text index are left out, so typing their name counts as unknown.
    if (field.TextIndex == 0)
      continue;
    stored.insert(field.DisplayName.toCaseFolded(), field.DisplayName);
    const QString shown = engine().GetCategoryString(QString::fromLatin1(kFRWStringsCategory), field.TextIndex);
    // A text that is missing in the language must not become a name the user could type.
    if (!shown.isEmpty() && shown != QLatin1String("<not found>"))
      stored.insert(shown.toCaseFolded(), field.DisplayName);
  }
  // A name may hold no braces. A number in parentheses directly behind the closing brace is taken
  // as the limit, so such text cannot be typed as the start of a suffix.
  static const QRegularExpression fieldPattern(QStringLiteral("\\{([^{}]*)\\}(?:\\((\\d+)\\))?"));
  TFRW_NodeInfo fields;
  QString pending;
  qsizetype from = 0;
  for (auto it = fieldPattern.globalMatch(Text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString between = Text.mid(from, match.capturedStart() - from);
    if (fields.isEmpty())
      pending = between;
    else
      fields.last().Suffix = between;
    from = match.capturedEnd();
    // Spaces around the name and its case do not matter: "{ TITLE }" finds the same field as
    // "{Title}". A name that is not in the hash gives an empty string.
    const QString name = stored.value(match.captured(1).trimmed().toCaseFolded());
    if (name.isEmpty()) {
      if (Unknown)
        *Unknown = match.captured(1);
      return {};
    }
    TFRW_Field field;
    const qsizetype place = fields.size();
    // Settings the text does not show are carried over just where the field at the same place has
    // the same name. A field put in at the front shifts the others, and they then start with
    // default settings unless the names happen to match.
    const bool kept = place < Before.size() && Before.at(place).Name == name;
    if (kept)
      field = Before.at(place);
    field.Name = name;
    field.Prefix = fields.isEmpty() ? pending : QString();
    // The text between two fields that were there before stays split as it was, between the
    // suffix of the one and the prefix of the other (each is left out with its field).
    if (kept && place > 0 && Before.at(place - 1).Name == fields.last().Name &&
        between == Before.at(place - 1).Suffix + Before.at(place).Prefix) {
      // Example: a suffix " -" followed by a prefix " " shows as " - ". If that text is unchanged
      // the two parts are restored; otherwise all of it stays in the suffix set above.
      fields.last().Suffix = Before.at(place - 1).Suffix;
      field.Prefix = Before.at(place).Prefix;
    }
    // A kept field brings its old suffix along. The next match, or the end of the text, supplies
    // the new one.
    field.Suffix.clear();
    // The typed text decides the limit, so deleting "(20)" removes it. A number too large for an
    // int converts to 0, which also means no limit.
    if (!match.captured(2).isEmpty())
      field.LimitLength = match.captured(2).toInt();
    else
      field.LimitLength = 0;
    fields.append(field);
  }
  if (fields.isEmpty()) {
    // An empty Unknown lets the caller tell a text without fields from one with a wrong name.
    if (Unknown)
      Unknown->clear();
    return {};
  }
  // Whatever follows the last field is its suffix, stray braces included.
  fields.last().Suffix = Text.mid(from);
  return fields;
}

void TFileRenameWizardCustomFolderFrame::rebuildTree()
{
  // Clearing the tree would otherwise report an empty selection, and the handler would set
  // FSelected to -1 before it can be restored below. It also keeps the new items from being taken
  // for typed changes.
  const QSignalBlocker blocker(FTree);
  FTree->clear();
  QTreeWidgetItem *parent = nullptr;
  for (const TRenameItem &item : FItems) {
    auto *node = new QTreeWidgetItem({FormatItemPreview(item.Fields)});
    // The pattern can be typed over (F2, or any key), as the preview shows it.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setIcon(0, style()->standardIcon(item.Kind == 1 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    if (parent)
      parent->addChild(node);
    else
      FTree->addTopLevelItem(node);
    // The next item becomes the child of this one, which keeps depth and list index equal.
    parent = node;
  }
  FTree->expandAll();
  // The second test is needed because chainItem returns the top item for -1. An index beyond the
  // end finds no item and is reset to -1.
  if (QTreeWidgetItem *selected = chainItem(FTree, FSelected); selected && FSelected >= 0)
    FTree->setCurrentItem(selected);
  else
    FSelected = -1;
}

// Signals are live here, unlike in rebuildTree, so the selection handler sets FSelected and
// refreshes the controls.
void TFileRenameWizardCustomFolderFrame::SelectItem(int Index)
{
  if (QTreeWidgetItem *item = chainItem(FTree, Index))
    FTree->setCurrentItem(item);
}

bool TFileRenameWizardCustomFolderFrame::UsesFolders() const
{
  // Looking at the first item is enough since folder levels come before the file item. Plain
  // renaming ignores them even when the pattern has some.
  return !FItems.isEmpty() && FItems.first().Kind == 0 && !FRenameRadio->isChecked();
}

// Starts from a cleared template because the folder patterns are appended. A destination that is
// no existing directory is stored as empty, which also covers text 21, and text 22 in the name
// label is stored as an empty name.
void TFileRenameWizardCustomFolderFrame::TreeToTemplate()
{
  FTemplate.Clear();
  const QString destination = FDestination->text();
  FTemplate.Template.DestinationDir = QFileInfo(destination).isDir() ? destination : QString();
  FTemplate.Template.Name = FTemplateLabel->text() == dialogText(22) ? QString() : FTemplateLabel->text();
  FTemplate.Template.RenameMode = FMoveRadio->isChecked() ? 2 : FCopyRadio->isChecked() ? 1 : 0;
  for (const TRenameItem &item : FItems) {
    if (item.Kind == 0)
      FTemplate.Template.DirFields.append(item.Fields);
    else
      FTemplate.Template.FileFields = item.Fields;
  }
}

void TFileRenameWizardCustomFolderFrame::UpdateControls()
{
  const bool rename = FRenameRadio->isChecked();
  // Switching to plain renaming drops the chosen destination from the label; going back to move or
  // copy needs a new choice.
  if (rename)
    FDestination->setText(dialogText(21));
  for (QWidget *w : std::initializer_list<QWidget *>{FDestination, FDestinationCaption, FBrowse, FClearDestination})
    w->setEnabled(!rename);
  // Folder levels have no effect in plain renaming, so their rows are greyed while their patterns
  // stay in the list.
  for (int i = 0; i < FItems.size(); ++i)
    if (QTreeWidgetItem *item = chainItem(FTree, i))
      item->setDisabled(rename && FItems.at(i).Kind == 0);
  const bool selected = FSelected >= 0 && FSelected < FItems.size();
  Action("actEdit")->setEnabled(selected);
  Action("actRemove")->setEnabled(selected && FItems.at(FSelected).Kind == 0);
  Action("actMoveUp")->setEnabled(selected && FSelected > 0);
  // With two folders and a file item, index 0 can go down, but index 1 cannot because the next
  // item is the file item.
  Action("actMoveDown")->setEnabled(selected && FSelected + 1 < FItems.size() && FItems.at(FSelected + 1).Kind != 1);
  Action("actSettings")->setEnabled(bool(ShowOptions));
  const bool any = !FItems.isEmpty();
  Action("actClear")->setEnabled(any);
  FSave->setEnabled(any);
  // The Next button belongs to the wizard and serves the other pages too, so it is touched just
  // while this page is shown. The list must end in a file item before the user can go on.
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
  // Taken off the end so that the new folder can be appended in its place. The fields are kept
  // here because the item itself is gone.
  if (!FItems.isEmpty() && FItems.last().Kind == 1)
    kept = FItems.takeLast().Fields;
  // With the file item taken off, the size is the number of folder levels: with one folder
  // present, the new one gets level 1.
  FItems.append({dialog.GetFields(), 0, int(FItems.size())});
  // Folders have no effect in plain renaming, so adding one switches to moving; a chosen copy mode
  // is left alone.
  if (FRenameRadio->isChecked())
    FMoveRadio->setChecked(true);
  // AddFileItem reads the fields from here, so this must come before the call.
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
  // A double click reaches this too, whatever the state of the toolbar. The dialog works on its
  // own field list, and FItems changes after OK.
  if (FSelected < 0 || FSelected >= FItems.size())
    return;
  TFilerenameWizardEditForm dialog(this);
  dialog.SetFields(FItems.at(FSelected).Fields);
  if (dialog.exec() != QDialog::Accepted)
    return;
  FItems[FSelected].Fields = dialog.GetFields();
  rebuildTree();
  Modified = true;
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::RemoveSelectedFolder()
{
  // The file item is refused here, as the wizard cannot go on without it.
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
  // Numbers the folders afresh: after level 1 of 0, 1, 2 is removed, the last becomes 1. The file
  // item keeps -1.
  int level = 0;
  for (TRenameItem &item : FItems)
    if (item.Kind == 0)
      item.Level = level++;
  // The selection stays at the same place, now held by the item that moved up. If the last item
  // was removed it goes to the new last one, or to -1 for an empty list.
  FSelected = std::min(Level, int(FItems.size()) - 1);
  rebuildTree();
  Modified = true;
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::ClearItems()
{
  if (MessageDlg(dialogText(20), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  // AddFileItem only appends, so the list is emptied first. The mode and the labels on the page
  // are not touched.
  FItems.clear();
  AddFileItem(false);
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::MoveSelected(int Delta)
{
  // FSelected is tested as well as the sum, because -1 with a Delta of 1 would give a valid index
  // 0.
  const int other = FSelected + Delta;
  if (FSelected < 0 || other < 0 || other >= FItems.size())
    return;
  // The patterns change places; kind and level stay with the items.
  std::swap(FItems[FSelected].Fields, FItems[other].Fields);
  // The selection follows the pattern, so repeated moves carry the same one along.
  FSelected = other;
  rebuildTree();
  Modified = true;
  UpdateControls();
}

void TFileRenameWizardCustomFolderFrame::BrowseForDestination()
{
  TVXAFolderDialog dialog(this);
  dialog.SetNewFolderVisible(true);
  // The label may hold text 21 instead of a path, in which case the dialog starts without a
  // folder.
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
  // Must come before the name is set: it clears the template and takes the name from the label.
  TreeToTemplate();
  FTemplate.Template.Name = description;
  QString error;
  // Just the file name is handed over, without its folder.
  if (!FTemplate.SaveToFile(QFileInfo(file).fileName(), -1, &error)) {
    MessageDlg(error, mtError, mbOK);
    return;
  }
  FTemplateLabel->setText(QFileInfo(file).completeBaseName());
  FTemplateLabel->setToolTip(FTemplateLabel->text());
  CurrentFile = file;
}

// An unmodified page is left without a question. Otherwise move and copy need an existing
// destination directory before the question about saving comes up. No goes on without writing a
// template, and Cancel stays.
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
      // The template has a file already, so it is written there without the save dialog.
      Modified = false;
      TreeToTemplate();
      QString error;
      if (!FTemplate.SaveToFile(QFileInfo(CurrentFile).fileName(), -1, &error))
        MessageDlg(error, mtError, mbOK);
    }
  }
  return true;
}
