/*
 * Lets the user move field codes between two one-column lists and stores the left list, top to
 * bottom, as the level list of one root. The constructor fills the left list from the settings and
 * the right one with the unused codes; six actions and the double clicks then move rows. Each
 * change of the rows ends in UpdateActions, which derives the enabled state of the actions and of
 * OK from the lists. The settings are written in Save, which Execute calls after an accepted
 * dialog with at least one selected row.
 */
#include "browser/dialogs/CustomizeMLNodeFormUnit.h"

#include "browser/filters/CustomBrowserViewHelperUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each row carries its field code under this role. Moving and saving read the code from here; the
// caption is display text and is never turned back into a code.
constexpr int kCodeRole = Qt::UserRole;

int customizeCompare(const QString &A, const QString &B)
{
  return L2Global() ? L2Global()->CompareTextForLists(A, B) : QString::localeAwareCompare(A, B);
}

QTreeWidget *customizeList(const QString &Name, const QString &Header, QWidget *Parent)
{
  auto *list = new QTreeWidget(Parent);
  list->setObjectName(Name);
  list->setColumnCount(1);
  list->setHeaderLabels({Header});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->header()->setSectionsClickable(false);
  return list;
}

} // namespace

TCustomizeMLNodeForm::TCustomizeMLNodeForm(int RootId, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("CustomizeMLNodeForm")), FRootId(RootId)
{
  setWindowTitle(QStringLiteral("Customize The Selected Node"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Customize The Selected Node"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Select the child nodes and the order they should appear under the selected root node."));
  resize(620, 440);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 72, 8, 8);
  auto *lists = new QHBoxLayout;
  FSelected = customizeList(QStringLiteral("VST1"), QStringLiteral("Selected Fields"), this);
  FAvailable = customizeList(QStringLiteral("VST2"), QStringLiteral("Available Fields"), this);
  auto *buttons = new QVBoxLayout;
  // The names are lookup keys: the connects below and UpdateActions find the actions through them
  // and dereference the result, so a name changed here must change at every lookup.
  struct TActionDef
  {
    const char *Name;
    const char *Caption;
  };
  static const TActionDef kActions[] = {{"AddAction", "< Add "},      {"AddAllAction", "<< Add All"},
                                        {"RemoveAction", "Remove >"}, {"RemoveAllAction", "Remove All >>"},
                                        {"MoveUpAction", "Move Up"},  {"MoveDownAction", "Move Down"}};
  buttons->addStretch();
  for (const TActionDef &def : kActions) {
    auto *action = new QAction(QString::fromLatin1(def.Caption), this);
    action->setObjectName(QLatin1String(def.Name));
    FActions << action;
    auto *button = new QPushButton(action->text(), this);
    button->setObjectName(QLatin1String(def.Name) + QStringLiteral("Button"));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is not bound to the action by Qt, so its enabled state is copied whenever the
    // action changes.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    buttons->addWidget(button);
    if (QLatin1String(def.Name) == QLatin1String("RemoveAllAction"))
      buttons->addSpacing(12);
  }
  buttons->addStretch();
  lists->addWidget(FSelected, 1);
  lists->addLayout(buttons);
  lists->addWidget(FAvailable, 1);
  outer->addLayout(lists, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  bottom->addWidget(FOK);
  bottom->addWidget(cancel);
  outer->addSpacing(10);
  outer->addLayout(bottom);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  connect(FindAction(QStringLiteral("AddAction")), &QAction::triggered, this,
          [this] { moveFocused(FAvailable, FSelected); });
  connect(FindAction(QStringLiteral("AddAllAction")), &QAction::triggered, this,
          [this] { moveAll(FAvailable, FSelected); });
  connect(FindAction(QStringLiteral("RemoveAction")), &QAction::triggered, this,
          [this] { moveFocused(FSelected, FAvailable); });
  connect(FindAction(QStringLiteral("RemoveAllAction")), &QAction::triggered, this,
          [this] { moveAll(FSelected, FAvailable); });
  connect(FindAction(QStringLiteral("MoveUpAction")), &QAction::triggered, this, [this] { shiftFocused(-1); });
  connect(FindAction(QStringLiteral("MoveDownAction")), &QAction::triggered, this, [this] { shiftFocused(1); });
  connect(FAvailable, &QTreeWidget::itemDoubleClicked, this, [this] { moveFocused(FAvailable, FSelected); });
  connect(FSelected, &QTreeWidget::itemDoubleClicked, this, [this] { moveFocused(FSelected, FAvailable); });
  // Connected only after the actions and FOK exist, because UpdateActions touches all of them.
  for (QTreeWidget *list : {FSelected, FAvailable})
    connect(list, &QTreeWidget::currentItemChanged, this, &TCustomizeMLNodeForm::UpdateActions);

  // Fill: the stored levels in their order, the other selectable fields sorted by caption.
  TIntegerList stored;
  // The id is narrowed to 8 bits here and in Save, so both address the same root. RootId must lie
  // in 0..255; 256 would read the levels of root 0.
  L2Global()->Settings().GetMusicLibraryRootLevels(quint8(FRootId), stored);
  QList<int> used;
  for (int i = 0; i < stored.GetCount(); ++i) {
    used << stored.Get(i);
    addRow(FSelected, stored.Get(i));
  }
  QList<int> unused;
  TCustomBrowserViewHelper::AddUnusedFieldCodes(used, unused);
  // Fields with equal captions keep the order in which AddUnusedFieldCodes delivered them.
  std::stable_sort(unused.begin(), unused.end(), [](int A, int B) {
    return customizeCompare(TCustomBrowserViewHelper::GetFieldCaption(A),
                            TCustomBrowserViewHelper::GetFieldCaption(B)) < 0;
  });
  for (int code : unused)
    addRow(FAvailable, code);
  // No row is current yet, so the signals have not set the states. With three stored levels this
  // leaves Remove All and OK enabled, and Add, Remove and both moves disabled.
  UpdateActions();
  DialogCreated();
}

QAction *TCustomizeMLNodeForm::FindAction(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// Building the item with the list as parent appends it at the end and makes the list its owner.
void TCustomizeMLNodeForm::addRow(QTreeWidget *List, int Code) const
{
  auto *item = new QTreeWidgetItem(List, {TCustomBrowserViewHelper::GetFieldCaption(Code)});
  item->setData(0, kCodeRole, Code);
}

void TCustomizeMLNodeForm::moveFocused(QTreeWidget *From, QTreeWidget *To)
{
  QTreeWidgetItem *item = From->currentItem();
  if (!item)
    return;
  // A moved row goes to the end of the other list, not to its sorted place.
  const int code = item->data(0, kCodeRole).toInt();
  // Taking the row out passes its ownership to the caller, hence the delete, and the code had to
  // be read before. Qt may make a neighbour current meanwhile, so UpdateActions can run while the
  // code is in neither list; the call at the end settles the states.
  delete From->takeTopLevelItem(From->indexOfTopLevelItem(item));
  addRow(To, code);
  UpdateActions();
}

void TCustomizeMLNodeForm::moveAll(QTreeWidget *From, QTreeWidget *To)
{
  // Row 0 is taken until none is left, so the moved rows keep their order and follow those already
  // in the other list.
  while (From->topLevelItemCount() > 0) {
    QTreeWidgetItem *item = From->takeTopLevelItem(0);
    addRow(To, item->data(0, kCodeRole).toInt());
    delete item;
  }
  UpdateActions();
}

void TCustomizeMLNodeForm::shiftFocused(int Delta)
{
  QTreeWidgetItem *item = FSelected->currentItem();
  if (!item)
    return;
  const int row = FSelected->indexOfTopLevelItem(item);
  // A target outside the list changes nothing: with four rows, row 3 and a Delta of 1 give 4,
  // which is refused.
  const int target = row + Delta;
  if (target < 0 || target >= FSelected->topLevelItemCount())
    return;
  // The item is taken, not deleted, and goes back in at its final index. Moving A in A, B, C by 1
  // leaves B, C after the take, and inserting at 1 gives B, A, C.
  FSelected->takeTopLevelItem(row);
  FSelected->insertTopLevelItem(target, item);
  // Taking the row moved the focus away; making it current again lets repeated clicks move the
  // same field on.
  FSelected->setCurrentItem(item);
  UpdateActions();
}

void TCustomizeMLNodeForm::UpdateActions()
{
  const int selectedCount = FSelected->topLevelItemCount();
  QTreeWidgetItem *focused = FSelected->currentItem();
  const int row = focused ? FSelected->indexOfTopLevelItem(focused) : -1;
  FindAction(QStringLiteral("AddAction"))->setEnabled(FAvailable->currentItem() != nullptr);
  FindAction(QStringLiteral("AddAllAction"))->setEnabled(FAvailable->topLevelItemCount() > 0);
  FindAction(QStringLiteral("RemoveAction"))->setEnabled(focused != nullptr);
  FindAction(QStringLiteral("RemoveAllAction"))->setEnabled(selectedCount > 0);
  // Without a focused row both moves are off. Of three rows, row 2 can go up but not down, since 2
  // < 2 fails.
  FindAction(QStringLiteral("MoveUpAction"))->setEnabled(focused && row > 0);
  FindAction(QStringLiteral("MoveDownAction"))->setEnabled(focused && row < selectedCount - 1);
  FOK->setEnabled(selectedCount > 0);
}

QList<int> TCustomizeMLNodeForm::SelectedCodes() const
{
  QList<int> codes;
  for (int i = 0; i < FSelected->topLevelItemCount(); ++i)
    codes << FSelected->topLevelItem(i)->data(0, kCodeRole).toInt();
  return codes;
}

// Writes whatever the left list holds, even nothing, so a direct caller has to check for an empty
// list as Execute does.
void TCustomizeMLNodeForm::Save() const
{
  TIntegerList levels;
  for (int code : SelectedCodes())
    levels.Add(code);
  L2Global()->Settings().SetMusicLibraryRootLevels(quint8(FRootId), levels);
}

bool TCustomizeMLNodeForm::Execute(int RootId, QWidget *Parent)
{
  // The form outlives exec on the stack, so its rows can still be read after the dialog has
  // closed.
  TCustomizeMLNodeForm form(RootId, Parent);
  // OK is only enabled with a level chosen; Enter must not save an empty list either.
  if (form.exec() != QDialog::Accepted || form.SelectedCodes().isEmpty())
    return false;
  form.Save();
  return true;
}
