/*
 * Builds the music library page, whose main part is a list of groupings that can be reordered and
 * hidden. The check boxes use the binding table. The groupings are stored as two parallel lists,
 * codes and visibility flags, which AfterLoad turns into tree items and AfterSave reads back from
 * them. Up, Down, Toggle and Customize are actions on the current item, with buttons that mirror
 * them, and updateActions keeps them in step with the selection.
 */
#include "shell/dialogs/options/MusicLibraryPageUnit.h"

#include "browser/dialogs/CustomizeMLNodeFormUnit.h"
#include "browser/filters/CustomBrowserViewHelperUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace MusicLibraryPageUnit_cpp {

// Each item carries its grouping code here. The caption is only for display and is never turned
// back into a code.
constexpr int kCodeRole = Qt::UserRole;

// Accepts semicolons and line breaks alike: "3;5" and the same numbers on two lines both give 3
// and 5. Empty entries in the middle are kept, so positions in the two lists still correspond. An
// empty text gives no entries, where split would give one empty entry.
QStringList splitList(const QString &Text)
{
  if (Text.isEmpty())
    return {};
  QString lines = Text;
  lines.replace(QLatin1Char(';'), QLatin1Char('\n'));
  return lines.split(QLatin1Char('\n'));
}

} // namespace MusicLibraryPageUnit_cpp

using namespace MusicLibraryPageUnit_cpp;

TMusicLibraryPage::TMusicLibraryPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 11, Parent,
                        {
                            LUMORA_OPTION(Check, "ShowCVFilterCheckBox", CVFilter),
                            LUMORA_OPTION(Check, "DBEApplyFilterCheckBox", UseFilterOnFilelists),
                            LUMORA_OPTION(Check, "CVAutoRecurseCheckBox", AutoRecurseCV),
                        }),
      FTree(new QTreeWidget(this))
{
  setObjectName(QStringLiteral("DBECVTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Music Library "));
  QCheckBox *filter = build.Check("ShowCVFilterCheckBox", QStringLiteral("Show Music Library Filter"));
  QCheckBox *apply = build.Check("DBEApplyFilterCheckBox", QStringLiteral("Apply Music Library Filter to track list"));
  build.Check("CVAutoRecurseCheckBox", QStringLiteral("Auto Recurse nodes"));
  build.EndGroup();
  build.Group(QStringLiteral(" Change the order/visibility of the predefined groupings "));
  FTree->setObjectName(QStringLiteral("VSTCVOrder"));
  FTree->setHeaderHidden(true);
  FTree->setRootIsDecorated(false);
  FTree->setMinimumHeight(200);
  auto *row = new QHBoxLayout;
  row->addWidget(FTree, 1);
  auto *buttons = new QVBoxLayout;
  const std::pair<const char *, const char *> actions[] = {
      {"actUp", "Up"}, {"actDown", "Down"}, {"actToggle", "Toggle"}, {"CustomizeMLNodeAction", "Customize..."}};
  for (const auto &[name, caption] : actions) {
    auto *action = new QAction(QLatin1String(caption), this);
    action->setObjectName(QLatin1String(name));
    addAction(action);
    auto *button = new QPushButton(QLatin1String(caption), this);
    button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button copies the action's enabled state, so updateActions has to deal with the actions
    // only. The connection must exist before the first call to updateActions, or the buttons would
    // start enabled.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  row->addLayout(buttons);
  build.Layout()->addLayout(row);
  build.EndGroup();
  build.Link("GotoFileBrowserAction", QStringLiteral("Configure File Browser"), 35);
  build.Stretch();

  // Applying the filter to the track list makes sense only while the filter is shown, so the
  // second box is greyed with the first.
  FollowSwitch(filter, apply);
  connect(FTree, &QTreeWidget::currentItemChanged, this, &TMusicLibraryPage::updateActions);
  connect(FindAction(QStringLiteral("actUp")), &QAction::triggered, this, [this] { move(-1); });
  connect(FindAction(QStringLiteral("actDown")), &QAction::triggered, this, [this] { move(1); });
  connect(FindAction(QStringLiteral("actToggle")), &QAction::triggered, this, [this] {
    if (QTreeWidgetItem *item = FTree->currentItem())
      item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  // Customize is checked again here although updateActions greys it, because the action can be
  // triggered without its button.
  connect(FindAction(QStringLiteral("CustomizeMLNodeAction")), &QAction::triggered, this, [this] {
    QTreeWidgetItem *item = FTree->currentItem();
    if (!item)
      return;
    const int code = item->data(0, kCodeRole).toInt();
    // The customisation dialog stores its own result.
    if (TCustomBrowserViewHelper::IsCustomizableNodeCode(code))
      CustomizeNode ? CustomizeNode(code, this) : TCustomizeMLNodeForm::Execute(code, this);
  });
  // The tree is still empty, so this switches all four actions off until an item is current.
  updateActions();
}

// Looks among the actions added to this page and returns null for an unknown name. The callers in
// this class use the result at once, so the names there must match those in the constructor.
QAction *TMusicLibraryPage::FindAction(const QString &Name) const
{
  const auto all = actions();
  for (QAction *action : all)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// Without a current item the row is -1, which also keeps Up off. The first row cannot go up and
// the last cannot go down.
void TMusicLibraryPage::updateActions()
{
  QTreeWidgetItem *item = FTree->currentItem();
  const int row = item ? FTree->indexOfTopLevelItem(item) : -1;
  FindAction(QStringLiteral("actUp"))->setEnabled(row > 0);
  FindAction(QStringLiteral("actDown"))->setEnabled(item && row < FTree->topLevelItemCount() - 1);
  FindAction(QStringLiteral("actToggle"))->setEnabled(item);
  FindAction(QStringLiteral("CustomizeMLNodeAction"))
      ->setEnabled(item && TCustomBrowserViewHelper::IsCustomizableNodeCode(item->data(0, kCodeRole).toInt()));
}

// Step is -1 for up and 1 for down; a target outside the list is ignored.
void TMusicLibraryPage::move(int Step)
{
  QTreeWidgetItem *item = FTree->currentItem();
  if (!item)
    return;
  const int row = FTree->indexOfTopLevelItem(item);
  const int target = row + Step;
  if (target < 0 || target >= FTree->topLevelItemCount())
    return;
  // Taking the item out does not delete it, and its code and check mark go with it. The target
  // needs no correction: moving B down in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
  FTree->takeTopLevelItem(row);
  FTree->insertTopLevelItem(target, item);
  // Removing the item made another one current. Selecting it again lets the user press Up or Down
  // repeatedly on the same grouping.
  FTree->setCurrentItem(item);
  updateActions();
}

void TMusicLibraryPage::AfterLoad()
{
  TRegLumora &settings = OptionsSettings();
  // The lists match by position: order "3;5;7" with visible "1;0" shows 3, hides 5 and shows 7.
  // The order list decides how many items there are; surplus visibility flags are ignored.
  const QStringList order = splitList(settings.GetRootOrderList());
  const QStringList visible = splitList(settings.GetRootVisibleList());
  // Loading again starts from an empty tree, otherwise the groupings would appear twice.
  FTree->clear();
  for (int i = 0; i < order.size(); ++i) {
    // An entry that is not a number is the code 0, as it always was read.
    const int code = order[i].trimmed().toInt();
    auto *item = new QTreeWidgetItem(FTree, {TCustomBrowserViewHelper::GetFieldCaption(code)});
    item->setData(0, kCodeRole, code);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
    // A grouping the visible list does not reach yet is shown.
    item->setCheckState(0, i >= visible.size() || visible[i] == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
  }
  updateActions();
}

// Writes both lists from the same loop, so they come out equally long and in the order on screen.
// Three items with the middle one unchecked give "3;5;7" and "1;0;1".
void TMusicLibraryPage::AfterSave()
{
  QStringList order, visible;
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = FTree->topLevelItem(i);
    order << QString::number(item->data(0, kCodeRole).toInt());
    visible << (item->checkState(0) == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
  }
  TRegLumora &settings = OptionsSettings();
  settings.SetRootOrderList(order.join(QLatin1Char(';')));
  settings.SetRootVisibleList(visible.join(QLatin1Char(';')));
}
