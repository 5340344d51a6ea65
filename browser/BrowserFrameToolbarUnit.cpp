#include "browser/LumoraBrowserViewFrameUnit.h"

// The browser frame's column files and the layout of its tool bars, kept per user.

#include "browser/BrowserFrameSidebarsUnit.h"
#include "browser/dialogs/EditToolbarFormUnit.h"

#include "core/EventCodes.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/journal/LoggerUnit.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "browser/BrowserFrameInternals.h"

// ============================================================================ column files

QString TLumoraBrowserViewFrame::ColumnsResourceFor(const QString &FileName)
{
  const QString name = QFileInfo(FileName).fileName();
  for (const TColumnFile &file : kColumnFiles)
    if (name.compare(QLatin1String(file.Name) + QStringLiteral(".xml"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("DBE/") + QLatin1String(file.Resource);
  return QStringLiteral("DBE/AlbumBrowserColumns");
}

void TLumoraBrowserViewFrame::EnsureColumnsFile(const QString &FileName)
{
  if (FileName.isEmpty() || QFileInfo::exists(FileName))
    return;
  try {
    const QByteArray text = BuiltinTemplateText(ColumnsResourceFor(FileName));
    QFile file(FileName);
    // The settings store made the folder; a file that appeared meanwhile is left as it is.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      file.write(text);
    else
      LogMessage(QStringLiteral("Could not write the column file ") + FileName + QStringLiteral(": ") +
                     file.errorString(),
                 llError);
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Column file ") + FileName + QStringLiteral(": ") + QString::fromUtf8(error.what()),
               llError);
  }
}

// ============================================================================ tool-bar layout

void TLumoraBrowserViewFrame::LoadToolbarLayout()
{
  const QByteArray state = Settings().ReadBinarySetting(FToolbarRegistryKey, kToolbarLayoutValue, QByteArray());
  if (!state.isEmpty() && !FInner->restoreState(state))
    LogMessage(QStringLiteral("The stored tool-bar layout could not be read; the default layout is used."), llWarning);
  loadToolbarButtons();
}

void TLumoraBrowserViewFrame::loadToolbarButtons()
{
  // The command buttons, by action name, separators as empty lines; names the frame does not know
  // (yet) are passed over.
  const QByteArray buttons = Settings().ReadBinarySetting(FToolbarRegistryKey, kToolbarButtonsValue, QByteArray());
  if (buttons.isEmpty())
    return;
  const QList<QAction *> commands = ToolbarCommands();
  FCommandToolbar->clear();
  for (const QString &name : QString::fromUtf8(buttons).split(QLatin1Char('\n'))) {
    if (name.isEmpty()) {
      FCommandToolbar->addSeparator();
      continue;
    }
    for (QAction *action : commands)
      if (action->objectName() == name) {
        FCommandToolbar->addAction(action);
        if (action->menu())
          if (auto *button = qobject_cast<QToolButton *>(FCommandToolbar->widgetForAction(action)))
            button->setPopupMode(QToolButton::InstantPopup);
        break;
      }
  }
}

void TLumoraBrowserViewFrame::SaveToolbarLayout()
{
  if (FToolbarRegistryKey.isEmpty())
    return;
  Settings().WriteBinarySetting(FToolbarRegistryKey, kToolbarLayoutValue, FInner->saveState());
  QStringList buttons;
  for (QAction *action : FCommandToolbar->actions())
    buttons << (action->isSeparator() ? QString() : action->objectName());
  Settings().WriteBinarySetting(FToolbarRegistryKey, kToolbarButtonsValue, buttons.join(QLatin1Char('\n')).toUtf8());
}

QList<QAction *> TLumoraBrowserViewFrame::ToolbarCommands() const
{
  QList<QAction *> commands;
  auto take = [&commands](QAction *Action) {
    if (Action && !Action->isSeparator() && !Action->menu() && !Action->objectName().isEmpty() &&
        !commands.contains(Action))
      commands << Action;
  };
  for (QAction *action : actions())
    take(action);
  QList<QMenu *> menus = FMenus;
  for (int i = 0; i < menus.size(); ++i)
    for (QAction *action : menus.at(i)->actions()) {
      if (action->menu())
        menus << action->menu();
      take(action);
    }
  for (QAction *action : FCommandToolbar->actions())
    take(action);
  if (FHooks.ListCommands)
    for (QAction *action : FHooks.ListCommands())
      take(action);
  // The program's submenus are buttons too.
  for (QAction *action : FProgramToolbarCommands)
    if (action && !commands.contains(action))
      commands << action;
  return commands;
}

void TLumoraBrowserViewFrame::AddToolbarCommands(const QList<QAction *> &Commands)
{
  FProgramToolbarCommands << Commands;
  // The docks stay as the start left them: only the stored buttons are put back.
  if (!Settings().ReadBinarySetting(FToolbarRegistryKey, kToolbarButtonsValue, QByteArray()).isEmpty()) {
    loadToolbarButtons();
  } else {
    for (QAction *action : Commands) {
      if (!action) {
        FCommandToolbar->insertSeparator(FPageCommandsSeparator);
        continue;
      }
      if (FCommandToolbar->actions().contains(action))
        continue;
      FCommandToolbar->insertAction(FPageCommandsSeparator, action);
      // A submenu's whole button opens it: it has no command of its own.
      if (action->menu())
        if (auto *button = qobject_cast<QToolButton *>(FCommandToolbar->widgetForAction(action)))
          button->setPopupMode(QToolButton::InstantPopup);
    }
  }
  ApplyToolbarLook();
}

void TLumoraBrowserViewFrame::ApplyToolbarLook()
{
  TEditToolbarForm::ApplyLook(FCommandToolbar, Settings().GetSmallIcons(), Settings().GetToolbarTextMode());
}

void TLumoraBrowserViewFrame::CustomizeToolbar()
{
  if (FHooks.MayCustomizeToolbar && !FHooks.MayCustomizeToolbar())
    return;
  Settings().SetSearchBar(!FSearchToolbar->isHidden());
  Settings().SetMainBar(!FCommandToolbar->isHidden());
  Settings().SetNavigationBar(!FViewsTabSet->isHidden());
  {
    TEditToolbarForm form(FCommandToolbar, ToolbarCommands(), this);
    form.exec();
  }
  SaveToolbarLayout();
  ApplyToolbarLook();
  FCommandToolbar->setVisible(Settings().GetMainBar());
  FViewsTabSet->setVisible(Settings().GetNavigationBar());
  FSearchToolbar->setVisible(Settings().GetSearchBar());
}
