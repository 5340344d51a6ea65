#include "browser/LumoraBrowserViewFrameUnit.h"

// Which commands of the program suit the track list and the view the browser frame shows.

#include "browser/BrowserFrameSidebarsUnit.h"
#include "browser/dialogs/EditToolbarFormUnit.h"

#include "core/EventCodes.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "browser/filters/QuickFilterFrameUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "ui/controls/JzNavBar.h"

#include <QAction>
#include <QToolBar>

#include "browser/BrowserFrameInternals.h"

void TLumoraBrowserViewFrame::SetTrackListKindActions(QAction *Details, QAction *Thumbnails)
{
  FViewDetailsAction = Details;
  FViewThumbnailsAction = Thumbnails;
}

QAction *TLumoraBrowserViewFrame::listOrOwnAction(const char *Name) const
{
  QAction *action = FindAction(QLatin1String(Name));
  if (!action && FListAction)
    action = FListAction(QLatin1String(Name));
  // The command tool bar's submenus belong to neither.
  if (!action && FCommandToolbar)
    for (QAction *item : FCommandToolbar->actions())
      if (item->menu() && item->objectName() == QLatin1String(Name))
        return item;
  return action;
}

void TLumoraBrowserViewFrame::enableCommandsFor(int Kind)
{
  for (const TKindCommand &entry : kKindCommands)
    if (QAction *action = listOrOwnAction(entry.Name); action && entry.State[Kind] >= 0)
      SetOffByTable(action, entry.State[Kind] == 0);
}

void TLumoraBrowserViewFrame::enableInformationBrowserCommands(bool InformationBrowser)
{
  for (const char *name : kOffInInformationBrowser)
    if (QAction *action = listOrOwnAction(name))
      SetOffByTable(action, InformationBrowser);
  for (const char *name : kHiddenInInformationBrowser)
    if (QAction *action = listOrOwnAction(name))
      action->setVisible(!InformationBrowser);
  if (FPageCommandsSeparator)
    FPageCommandsSeparator->setVisible(InformationBrowser);
  for (const TPageCommand &command : kPageCommands)
    if (QAction *action = FindAction(QLatin1String(command.Name)))
      action->setVisible(InformationBrowser);
  followInformationHistory();
}

QAction *TLumoraBrowserViewFrame::informationPageAction(const char *Name) const
{
  QWidget *pages = View(QStringLiteral("MIBBrowserFileList"));
  return pages ? pages->findChild<QAction *>(QLatin1String(Name)) : nullptr;
}

void TLumoraBrowserViewFrame::followInformationHistory()
{
  // Back and Next follow the page view's, which follow its history; without a page view, off.
  const std::pair<const char *, const char *> commands[] = {{"MIBBackAction", "BackAction"},
                                                            {"MIBNextAction", "NextAction"}};
  for (const auto &[name, pageName] : commands) {
    const QAction *page = informationPageAction(pageName);
    if (QAction *action = FindAction(QLatin1String(name)))
      action->setEnabled(page && page->isEnabled());
  }
}

void TLumoraBrowserViewFrame::EnableDatabaseCommands() { enableCommandsFor(0); }
void TLumoraBrowserViewFrame::EnableFileBrowserCommands() { enableCommandsFor(1); }
void TLumoraBrowserViewFrame::EnableThumbnailCommands() { enableCommandsFor(2); }
