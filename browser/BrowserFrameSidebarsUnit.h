#pragma once

#include <QString>

class TLumoraBrowserViewFrame;

// The side bars of the browser view frame: showing and sizing them, where the play queue is
// docked, the page buttons of the navigation pane, and the report of the jobs.
namespace BrowserFrameSidebars {

// The least width of the left side bar for the active navigation view (1 album browser,
// 2 music library, 3 search, 6 artist browser; the others need none) and its filter panel.
int LeftSidebarMinWidth(int SubView, bool AlbumFilter, bool LibraryFilter, bool ArtistFilter);
// The least width of the right side bar: quick edit (tab 2) needs room, except beside the
// information browser.
int RightSidebarMinWidth(int Tab, bool InformationBrowser);

// The running and pending jobs, one line each ending with a carriage return.
QString JobReportText();
// Writes the report as "job-log.txt" in the user's data folder, also when it is empty; the file's
// name. Raises std::runtime_error naming the file when it cannot be written.
QString WriteJobReport();
// The report as a message: "No pending jobs" when there is nothing in it.
QString JobReportMessage();

// "Show Sidebar Toolbars": stores "Show Toolbars" and shows or hides the own tool bars of the
// album browser and the music library.
void ShowViewToolbars(TLumoraBrowserViewFrame &Frame, bool On);
// Adds the side-bar commands to the frame and applies the stored panel settings.
void Install(TLumoraBrowserViewFrame &Frame);
// Refits both side bars to the active view and tab.
void UpdateMinWidths(TLumoraBrowserViewFrame &Frame);
void DockQueueInSidebar(TLumoraBrowserViewFrame &Frame);
void DockQueueInMainView(TLumoraBrowserViewFrame &Frame);

} // namespace BrowserFrameSidebars
