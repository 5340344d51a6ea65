/*
 * Runs the browser frame's side bars: their toggles and least widths, the move of the queue panel
 * between the bottom bar and the right side bar, and the job report. Install creates the actions,
 * matches them to the settings and to where the queue view already is, and then connects the
 * handlers; the docks, the tab set and the actions it looks up must exist by then. From there
 * signals drive the work: toggles store settings, and tab, view or filter changes recompute the
 * widths. The queue's place is held in the view managers, a session flag and a setting, which the
 * two docking functions change together.
 */
#include "browser/BrowserFrameSidebarsUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/JobListUnit.h"
#include "ui/controls/JzNavBar.h"
#include "ui/views/ViewManagerUnit.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QTabBar>
#include <QToolBar>

#include <stdexcept>

namespace BrowserFrameSidebars {

namespace {

// Doubles as the mark for "no particular width needed": fitDock does not resize a dock for it.
constexpr int kNarrow = 16;
constexpr int kFilterWidth = 320;
constexpr int kSearchWidth = 240;
constexpr int kQuickEditWidth = 310;
// Position of "Quick Edit" in kRightViews, which has to stay in step with the tab order.
constexpr int kQuickEditTab = 2;
const QString kQueueView = QStringLiteral("Now Playing");

TRegLumora &sidebarSettings() { return L2Global()->Settings(); }

QAction *frameAction(TLumoraBrowserViewFrame &Frame, const char *Name) { return Frame.FindAction(QLatin1String(Name)); }

// Raises a dock's width to its new least width; a wider dock keeps its width.
void fitDock(TLumoraBrowserViewFrame &Frame, QDockWidget *Dock, int MinWidth)
{
  Dock->setMinimumWidth(MinWidth);
  // With MinWidth 310 a dock 250 wide grows to 310 and one 400 wide stays. When the minimum falls
  // back to 16 the dock keeps the width it has.
  if (MinWidth != kNarrow && Dock->width() < MinWidth)
    Frame.Inner()->resizeDocks({Dock}, {MinWidth}, Qt::Horizontal);
}

} // namespace

// SubView is the view number of kNavigationViews, not a tab position. Only the shown view's own
// filter counts: view 2 with LibraryFilter on gives 320, whatever the other two flags say, and
// views 4 and 5 fall to the narrow default.
int LeftSidebarMinWidth(int SubView, bool AlbumFilter, bool LibraryFilter, bool ArtistFilter)
{
  switch (SubView) {
  case 1: return AlbumFilter ? kFilterWidth : kNarrow;
  case 2: return LibraryFilter ? kFilterWidth : kNarrow;
  case 6: return ArtistFilter ? kFilterWidth : kNarrow;
  case 3: return kSearchWidth;
  default: return kNarrow;
  }
}

int RightSidebarMinWidth(int Tab, bool InformationBrowser)
{
  return Tab == kQuickEditTab && !InformationBrowser ? kQuickEditWidth : kNarrow;
}

// Running jobs come first, then the pending ones, each ended by a lone carriage return. Job kinds
// without a case add nothing, so the text can be empty although the lists are not.
QString JobReportText()
{
  QString text;
  const TJobList &jobs = GetJobList();
  for (int i = 0; i < jobs.GetCount(); ++i) {
    const TJobItem job = jobs.GetItem(i);
    switch (job.Kind) {
    case jkAddingFiles: text += QStringLiteral("Job: Adding files running\r"); break;
    case jkSynchronizing: text += QStringLiteral("Job: Synchronizing files running\r"); break;
    case jkTagging: text += QStringLiteral("Job: Tagging file:") + job.Name + QLatin1Char('\r'); break;
    case jkSubtrack: text += QStringLiteral("Job: Pending Subtrack update:") + job.Name + QLatin1Char('\r'); break;
    default: break;
    }
  }
  const TPendingJobList &pending = GetPendingJobList();
  for (int i = 0; i < pending.GetCount(); ++i) {
    // The result is optional and must be tested before it is dereferenced; an index without a job
    // is passed over.
    const std::optional<TPendingJobItem> job = pending.GetJob(i);
    if (!job)
      continue;
    if (job->Kind == 1)
      text += QStringLiteral("Apply tag pending: ") + job->FileName + QLatin1Char('\r');
    else if (job->Kind == pjkUpdateValue)
      text += QStringLiteral("Pending update: ") + job->FileName + QStringLiteral(" type: ") +
              QString::number(job->ValueKind) + QLatin1Char('\r');
  }
  return text;
}

// Replaces the previous report and returns its path. A failed write is thrown as
// std::runtime_error, so a caller run from a signal has to catch it.
QString WriteJobReport()
{
  const QString file = QDir(TRegLumora::GetUserAppDataFolder(false)).filePath(QStringLiteral("job-log.txt"));
  if (!LumoraFileOps::ReplaceFileContents(file, JobReportText().toUtf8()))
    throw std::runtime_error(QStringLiteral("The job report could not be written to \"%1\".").arg(file).toStdString());
  return file;
}

QString JobReportMessage()
{
  const QString text = JobReportText();
  // Trimming serves only the test for emptiness; the text is returned with its line ends.
  return text.trimmed().isEmpty() ? QStringLiteral("No pending jobs") : text;
}

// Reads the current view, tab and filter states afresh on each call, so it can follow any change.
// The three filter actions must exist, as they are dereferenced directly.
void UpdateMinWidths(TLumoraBrowserViewFrame &Frame)
{
  fitDock(Frame, Frame.LeftSidebar(),
          LeftSidebarMinWidth(Frame.GetActiveSubViewNumber(), frameAction(Frame, "AlbumViewFilterAction")->isChecked(),
                              frameAction(Frame, "CustomViewFilterAction")->isChecked(),
                              frameAction(Frame, "ArtistBrowserFilterAction")->isChecked()));
  fitDock(Frame, Frame.RightSidebar(),
          RightSidebarMinWidth(Frame.RightTabSet()->currentIndex(), Frame.IsInformationBrowserActive()));
}

void DockQueueInSidebar(TLumoraBrowserViewFrame &Frame)
{
  // The queue is looked for in the manager it would leave, so a repeated call, or one without a
  // queue panel, changes nothing.
  TView *queue = Frame.BottomViews().FindView(kQueueView);
  if (TLumoraSession::GetSession()->NowPlayingInSidebar() || !queue)
    return;
  // Fetched while the bottom manager still holds the view; after ClearViews the queue pointer is
  // not used again.
  QWidget *control = queue->Control();
  // The queue's tab is the fourth, index 3. The count check keeps a second one from being added
  // when it is already there.
  if (Frame.RightTabSet()->count() < 4)
    Frame.RightTabSet()->addTab(frameAction(Frame, "BottomBarAction")->text());
  frameAction(Frame, "BottomBarAction")->setEnabled(false);
  frameAction(Frame, "DockAPInRSBAction")->setEnabled(false);
  frameAction(Frame, "DockAPInMainViewAction")->setEnabled(true);
  Frame.BottomViews().ClearViews();
  Frame.RightSidebarViews().AddView(control, kQueueView, 0);
  // Only the bar is hidden. BottomBarAction keeps its check mark, from which DockQueueInMainView
  // later restores the bar's visibility.
  Frame.BottomBar()->hide();
  TLumoraSession::GetSession()->SetNowPlayingInSidebar(true);
  sidebarSettings().SetDockAPInRSB(true);
}

void DockQueueInMainView(TLumoraBrowserViewFrame &Frame)
{
  TView *queue = Frame.RightSidebarViews().FindView(kQueueView);
  if (!TLumoraSession::GetSession()->NowPlayingInSidebar() || !queue)
    return;
  QWidget *control = queue->Control();
  // Removes the queue's tab only when all four are present, so index 3 cannot hit another view's
  // tab.
  if (Frame.RightTabSet()->count() == 4)
    Frame.RightTabSet()->removeTab(3);
  Frame.RightTabSet()->setCurrentIndex(0);
  QAction *bottom = frameAction(Frame, "BottomBarAction");
  bottom->setEnabled(true);
  Frame.BottomBar()->setVisible(bottom->isChecked());
  sidebarSettings().SetBottomBar(bottom->isChecked());
  frameAction(Frame, "DockAPInRSBAction")->setEnabled(true);
  frameAction(Frame, "DockAPInMainViewAction")->setEnabled(false);
  // Taken out of the right manager before it is added to the bottom one, so that the two never
  // list the same widget at once.
  Frame.RightSidebarViews().RemoveView(kQueueView);
  Frame.BottomViews().AddView(control, kQueueView, 0);
  Frame.BottomViews().ShowView(kQueueView);
  TLumoraSession::GetSession()->SetNowPlayingInSidebar(false);
  sidebarSettings().SetDockAPInRSB(false);
}

void ShowViewToolbars(TLumoraBrowserViewFrame &Frame, bool On)
{
  sidebarSettings().SetShowToolbars(On);
  TViewManager &views = Frame.NavigationViews();
  // Views without a control are passed over, so this call leaves their tool bars untouched.
  for (int i = 0; i < views.GetViewCount(); ++i)
    if (QWidget *control = views.GetView(i)->Control())
      // The view itself or the view its placeholder holds; the playlist view's is its smart-playlist bar.
      for (const char *name : {"TBXToolbar", "SMartTBXToolbar"})
        if (auto *toolbar = control->findChild<QToolBar *>(QLatin1String(name)))
          toolbar->setVisible(On);
}

void Install(TLumoraBrowserViewFrame &Frame)
{
  // The object name is what the docking functions later pass to frameAction, so the two must
  // match. The frame is the parent and owns the action.
  const auto add = [&Frame](const char *Name, const QString &Text, const char *Keys = nullptr, bool Checkable = false) {
    auto *action = new QAction(Text, &Frame);
    action->setObjectName(QLatin1String(Name));
    action->setCheckable(Checkable);
    if (Keys)
      action->setShortcut(QKeySequence(QLatin1String(Keys)));
    Frame.addAction(action);
    return action;
  };
  TRegLumora &settings = sidebarSettings();
  // The handlers outlive this call and capture this pointer by value. Frame is also their context
  // object in most connections, which ends those when it is destroyed.
  TLumoraBrowserViewFrame *frame = &Frame;

  QAction *showToolbars = Frame.FindAction(QStringLiteral("ShowToolbarsAction"));
  showToolbars->setText(QStringLiteral("Show Sidebar Toolbars"));
  // Uses triggered, not toggled, so a check mark set by code does not run the handler.
  QObject::connect(showToolbars, &QAction::triggered, &Frame, [frame](bool On) { ShowViewToolbars(*frame, On); });

  QAction *left = add("LeftSidebarAction", QStringLiteral("Left Sidebar"), "Ctrl+F11", true);
  // Set before the connection is made, so that restoring the stored state does not write it back.
  left->setChecked(settings.GetLeftSidebar());
  Frame.LeftSidebar()->setVisible(left->isChecked());
  QObject::connect(left, &QAction::toggled, &Frame, [frame](bool On) {
    frame->LeftSidebar()->setVisible(On);
    sidebarSettings().SetLeftSidebar(On);
  });
  QAction *right = add("RightSidebarAction", QStringLiteral("Right Sidebar"), "Ctrl+F12", true);
  right->setChecked(settings.GetRightSidebar());
  QObject::connect(right, &QAction::toggled, &Frame, [frame](bool On) {
    frame->RightSidebar()->setVisible(On);
    sidebarSettings().SetRightSidebar(On);
    if (On)
      frame->RefreshRightSidebar();
  });
  // Closing a panel by its own button is switching it off.
  for (const std::pair<QDockWidget *, QAction *> &panel :
       {std::pair{Frame.LeftSidebar(), left}, std::pair{Frame.RightSidebar(), right}})
    QObject::connect(
        panel.first, &QDockWidget::visibilityChanged, panel.second, [dock = panel.first, action = panel.second](bool) {
          // The signal also comes when the whole window is hidden or the dock is merely covered.
          // Only an explicitly hidden dock in a visible parent counts as closed; unchecking then
          // runs the toggled handler, which stores the setting.
          if (dock->isHidden() && action->isChecked() && dock->parentWidget() && dock->parentWidget()->isVisible())
            action->setChecked(false);
        });
  QObject::connect(frameAction(Frame, "BottomBarAction"), &QAction::toggled, &Frame,
                   [](bool On) { sidebarSettings().SetBottomBar(On); });

  QAction *inSidebar = add("DockAPInRSBAction", QStringLiteral("Dock Active Playlist in Right Sidebar"));
  QAction *inMainView = add("DockAPInMainViewAction", QStringLiteral("Dock Active Playlist in below the Track List"));
  QObject::connect(inSidebar, &QAction::triggered, &Frame, [frame] { DockQueueInSidebar(*frame); });
  QObject::connect(inMainView, &QAction::triggered, &Frame, [frame] { DockQueueInMainView(*frame); });
  L2Global()->SetQueueDockActions(inSidebar, inMainView);
  // Where the view really is decides, not the stored setting. The flag and the actions follow from
  // it, leaving exactly one of the two docking commands enabled.
  const bool queueInSidebar = Frame.RightSidebarViews().FindView(kQueueView) != nullptr;
  TLumoraSession::GetSession()->SetNowPlayingInSidebar(queueInSidebar);
  frameAction(Frame, "BottomBarAction")->setEnabled(!queueInSidebar);
  inSidebar->setEnabled(!queueInSidebar);
  inMainView->setEnabled(queueInSidebar);
  // The stored tool-bar layout holds the docks' visibility too; the settings decide. An outside
  // player that owns its queue has no queue panel.
  const bool outsideQueue = settings.GetPlayerType() == 4;
  // The bar shows only if it is switched on, still holds the queue and the player does not keep
  // its own.
  Frame.BottomBar()->setVisible(frameAction(Frame, "BottomBarAction")->isChecked() && !queueInSidebar && !outsideQueue);
  frameAction(Frame, "BottomBarAction")->setVisible(!outsideQueue);

  QAction *more = add("MoreButtonsAction", QStringLiteral("Show more buttons"));
  QAction *less = add("LessButtonsAction", QStringLiteral("Show less buttons"));
  QObject::connect(more, &QAction::triggered, &Frame,
                   [frame] { frame->NavPane()->SetToolsInBar(frame->NavPane()->ToolsInBar() + 1); });
  // Clamped at zero: with no tools in the bar, 0 - 1 would otherwise pass -1 on.
  QObject::connect(less, &QAction::triggered, &Frame,
                   [frame] { frame->NavPane()->SetToolsInBar(std::max(0, frame->NavPane()->ToolsInBar() - 1)); });

  QObject::connect(frameAction(Frame, "DebugJobsAction"), &QAction::triggered, &Frame, [] {
    // Caught here because an exception must not escape from a slot into Qt's event loop.
    try {
      WriteJobReport();
    } catch (const std::exception &Error) {
      MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
    }
  });

  // These connections cover the inputs of UpdateMinWidths: the right tab, the navigation view and
  // the filters. The signals' arguments are ignored, since the function reads the state from the
  // frame.
  QObject::connect(Frame.RightTabSet(), &QTabBar::currentChanged, &Frame, [frame](int) { UpdateMinWidths(*frame); });
  QObject::connect(&Frame, &TLumoraBrowserViewFrame::NavigationViewChanged, &Frame,
                   [frame](int) { UpdateMinWidths(*frame); });
  for (const char *filter : {"AlbumViewFilterAction", "CustomViewFilterAction", "ArtistBrowserFilterAction"})
    QObject::connect(frameAction(Frame, filter), &QAction::toggled, &Frame, [frame](bool) { UpdateMinWidths(*frame); });
}

} // namespace BrowserFrameSidebars
