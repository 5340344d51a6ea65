/*
 * Stores and restores the frame's tool-bar and dock layout and, separately, the list of buttons on
 * the command tool bar. Buttons are saved as action names and matched on loading against the
 * actions ToolbarCommands gathers, so an action must be reachable there to come back. The
 * program's own commands arrive later through AddToolbarCommands, which then loads the stored
 * buttons a second time.
 */
#include "browser/BrowserFrameToolbarUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/BrowserFrameSidebarsUnit.h"
#include "browser/dialogs/EditToolbarFormUnit.h"

#include "core/EventCodes.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "core/journal/LoggerUnit.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "browser/BrowserFrameInternals.h"

// Keeps a reference, so Frame must outlive this object. The registry key starts empty, and saving
// does nothing until SetRegistryKey has given one.
TBrowserFrameToolbar::TBrowserFrameToolbar(TLumoraBrowserViewFrame &Frame) : FFrame(Frame) {}

void TBrowserFrameToolbar::LoadToolbarLayout()
{
  const QByteArray state = Settings().ReadBinarySetting(FRegistryKey, kToolbarLayoutValue, QByteArray());
  // An empty value just means nothing is stored and gives no warning. The buttons are loaded in
  // either case.
  if (!state.isEmpty() && !FFrame.FInner->restoreState(state))
    LogMessage(QStringLiteral("The stored tool-bar layout could not be read; the default layout is used."), llWarning);
  loadToolbarButtons();
}

void TBrowserFrameToolbar::loadToolbarButtons()
{
  // The command buttons, by action name, separators as empty lines; names the frame does not know
  // (yet) are passed over.
  const QByteArray buttons = Settings().ReadBinarySetting(FRegistryKey, kToolbarButtonsValue, QByteArray());
  if (buttons.isEmpty())
    return;
  // Gathered before the clear, because ToolbarCommands also reads the actions now on the tool bar;
  // afterwards those found only there would be missed.
  const QList<QAction *> commands = ToolbarCommands();
  FFrame.FCommandToolbar->clear();
  // Three lines "A", "" and "B" give button A, a separator and button B.
  for (const QString &name : QString::fromUtf8(buttons).split(QLatin1Char('\n'))) {
    if (name.isEmpty()) {
      FFrame.FCommandToolbar->addSeparator();
      continue;
    }
    for (QAction *action : commands)
      if (action->objectName() == name) {
        FFrame.FCommandToolbar->addAction(action);
        if (action->menu())
          if (auto *button = qobject_cast<QToolButton *>(FFrame.FCommandToolbar->widgetForAction(action)))
            button->setPopupMode(QToolButton::InstantPopup);
        break;
      }
  }
}

void TBrowserFrameToolbar::SaveToolbarLayout()
{
  if (FRegistryKey.isEmpty())
    return;
  Settings().WriteBinarySetting(FRegistryKey, kToolbarLayoutValue, FFrame.FInner->saveState());
  QStringList buttons;
  for (QAction *action : FFrame.FCommandToolbar->actions())
    buttons << (action->isSeparator() ? QString() : action->objectName());
  Settings().WriteBinarySetting(FRegistryKey, kToolbarButtonsValue, buttons.join(QLatin1Char('\n')).toUtf8());
}

QList<QAction *> TBrowserFrameToolbar::ToolbarCommands() const
{
  QList<QAction *> commands;
  // Keeps the first occurrence of an action and drops separators, submenu entries and actions
  // without a name, which could not be found again when loading.
  auto take = [&commands](QAction *Action) {
    if (Action && !Action->isSeparator() && !Action->menu() && !Action->objectName().isEmpty() &&
        !commands.contains(Action))
      commands << Action;
  };
  for (QAction *action : FFrame.actions())
    take(action);
  QList<QMenu *> menus = FFrame.FMenus;
  // The list grows while it is walked, as submenus are appended and visited in turn. The index and
  // the repeated size() allow that; iterators could be invalidated by the append.
  for (int i = 0; i < menus.size(); ++i)
    for (QAction *action : menus.at(i)->actions()) {
      if (action->menu())
        menus << action->menu();
      take(action);
    }
  for (QAction *action : FFrame.FCommandToolbar->actions())
    take(action);
  if (FFrame.FHooks.ListCommands)
    for (QAction *action : FFrame.FHooks.ListCommands())
      take(action);
  // The program's submenus are buttons too.
  for (QAction *action : FProgramToolbarCommands)
    if (action && !commands.contains(action))
      commands << action;
  return commands;
}

void TBrowserFrameToolbar::AddToolbarCommands(const QList<QAction *> &Commands)
{
  // Must come before loadToolbarButtons, which finds these actions through ToolbarCommands.
  FProgramToolbarCommands << Commands;
  // The docks stay as the start left them: only the stored buttons are put back.
  if (!Settings().ReadBinarySetting(FRegistryKey, kToolbarButtonsValue, QByteArray()).isEmpty()) {
    loadToolbarButtons();
  } else {
    for (QAction *action : Commands) {
      if (!action) {
        FFrame.FCommandToolbar->insertSeparator(FFrame.FPageCommandsSeparator);
        continue;
      }
      if (FFrame.FCommandToolbar->actions().contains(action))
        continue;
      // Inserting before the same separator keeps the given order: X, then Y, gives X, Y,
      // separator.
      FFrame.FCommandToolbar->insertAction(FFrame.FPageCommandsSeparator, action);
      // A submenu's whole button opens it: it has no command of its own.
      if (action->menu())
        if (auto *button = qobject_cast<QToolButton *>(FFrame.FCommandToolbar->widgetForAction(action)))
          button->setPopupMode(QToolButton::InstantPopup);
    }
  }
  ApplyToolbarLook();
}

void TBrowserFrameToolbar::ApplyToolbarLook()
{
  TEditToolbarForm::ApplyLook(FFrame.FCommandToolbar, Settings().GetSmallIcons(), Settings().GetToolbarTextMode());
}

void TBrowserFrameToolbar::CustomizeToolbar()
{
  if (FFrame.FHooks.MayCustomizeToolbar && !FFrame.FHooks.MayCustomizeToolbar())
    return;
  // The current visibility is written first, so a bar the customiser leaves alone gets its present
  // state back below. The dialog's result is not looked at: saving and applying follow however it
  // was closed.
  Settings().SetSearchBar(!FFrame.FSearchToolbar->isHidden());
  Settings().SetMainBar(!FFrame.FCommandToolbar->isHidden());
  Settings().SetNavigationBar(!FFrame.FViewsTabSet->isHidden());
  {
    TEditToolbarForm form(FFrame.FCommandToolbar, ToolbarCommands(), &FFrame);
    form.exec();
  }
  SaveToolbarLayout();
  ApplyToolbarLook();
  FFrame.FCommandToolbar->setVisible(Settings().GetMainBar());
  FFrame.FViewsTabSet->setVisible(Settings().GetNavigationBar());
  FFrame.FSearchToolbar->setVisible(Settings().GetSearchBar());
}
