/*
 * Switches program commands on, off or out of sight to suit the track list and view on show,
 * driven by the constant tables of BrowserFrameInternals.h. Actions are found by name, and a name
 * that leads to no action is skipped. The track-list kinds and the information browser share one
 * mark per action for "turned off by a table", so for an action listed in both the later call
 * decides.
 */
#include "browser/BrowserFrameCommandsUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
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

TBrowserFrameCommands::TBrowserFrameCommands(TLumoraBrowserViewFrame &Frame) : FFrame(Frame) {}

void TBrowserFrameCommands::SetTrackListKindActions(QAction *Details, QAction *Thumbnails)
{
  FViewDetailsAction = Details;
  FViewThumbnailsAction = Thumbnails;
}

QAction *TBrowserFrameCommands::ListOrOwnAction(const char *Name) const
{
  QAction *action = FFrame.FindAction(QLatin1String(Name));
  if (!action && FListAction)
    action = FListAction(QLatin1String(Name));
  // The command tool bar's submenus belong to neither.
  if (!action && FFrame.CommandToolbar())
    for (QAction *item : FFrame.CommandToolbar()->actions())
      if (item->menu() && item->objectName() == QLatin1String(Name))
        return item;
  return action;
}

// Kind is the column of State: 0 database lists, 1 file browser, 2 thumbnails.
void TBrowserFrameCommands::enableCommandsFor(int Kind)
{
  // MoveUpAction has {1, 0, 0}: kind 1 turns it off and marks it, and kind 0 turns it on again
  // only because of that mark. actFRWizard has -1 for kind 2, so thumbnails leave it alone.
  for (const TKindCommand &entry : kKindCommands)
    if (QAction *action = ListOrOwnAction(entry.Name); action && entry.State[Kind] >= 0)
      SetOffByTable(action, entry.State[Kind] == 0);
}

void TBrowserFrameCommands::EnableInformationBrowserCommands(bool InformationBrowser)
{
  for (const char *name : kOffInInformationBrowser)
    if (QAction *action = ListOrOwnAction(name))
      SetOffByTable(action, InformationBrowser);
  for (const char *name : kHiddenInInformationBrowser)
    if (QAction *action = ListOrOwnAction(name))
      action->setVisible(!InformationBrowser);
  if (FFrame.PageCommandsSeparator())
    FFrame.PageCommandsSeparator()->setVisible(InformationBrowser);
  for (const TPageCommand &command : kPageCommands)
    if (QAction *action = FFrame.FindAction(QLatin1String(command.Name)))
      action->setVisible(InformationBrowser);
  // Making Back and Next visible does not set whether they are enabled, so that is taken from the
  // page view here.
  FollowInformationHistory();
}

QAction *TBrowserFrameCommands::InformationPageAction(const char *Name) const
{
  QWidget *pages = FFrame.View(QStringLiteral("MIBBrowserFileList"));
  return pages ? pages->findChild<QAction *>(QLatin1String(Name)) : nullptr;
}

void TBrowserFrameCommands::FollowInformationHistory()
{
  // Back and Next follow the page view's, which follow its history; without a page view, off.
  const std::pair<const char *, const char *> commands[] = {{"MIBBackAction", "BackAction"},
                                                            {"MIBNextAction", "NextAction"}};
  for (const auto &[name, pageName] : commands) {
    // A null page, from a missing view or name, ends as a disabled button below.
    const QAction *page = InformationPageAction(pageName);
    if (QAction *action = FFrame.FindAction(QLatin1String(name)))
      action->setEnabled(page && page->isEnabled());
  }
}

void TBrowserFrameCommands::EnableDatabaseCommands() { enableCommandsFor(0); }
void TBrowserFrameCommands::EnableFileBrowserCommands() { enableCommandsFor(1); }
void TBrowserFrameCommands::EnableThumbnailCommands() { enableCommandsFor(2); }
