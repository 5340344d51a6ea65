// The Summary tab of the running program: three tracks selected in the music library's track list
// show their several-tracks summary, with their total size, in the right side bar.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "EventWait.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTabBar>
#include <QTreeView>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "ui/html/LumoraHtmlViewUnit.h"

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// Done is asked before the first wait, so a condition that already holds costs nothing. After 30
// seconds the loop gives up without reporting it, so callers must check the result themselves.
void spinSummaryUntil(const std::function<bool()> &Done)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < 30000)
    lumora::test::AwaitEvents();
}

// The page hands over its text through a callback, so the event loop has to turn until it arrives.
// simplified() folds line breaks and runs of blanks into single spaces, which is what lets a label
// and its value match as one phrase such as "Number of tracks 3".
QString summaryText(TSummaryViewFrame &Summary)
{
  QString text;
  bool done = false;
  Summary.WebView()->page()->toPlainText([&](const QString &Text) {
    text = Text.simplified();
    done = true;
  });
  spinSummaryUntil([&] { return done; });
  return text;
}

} // namespace

TEST(SummaryEndToEnd, ThreeSelectedTracksShowTheirSummaryWithTheirTotalSize)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("summary-e2e");
  const QString root = scratch + "/music";
  QJsonArray tracks;
  // Four tracks are made and three are selected, so a summary over the whole list would show 4 and
  // fail.
  for (int i = 1; i <= 4; ++i)
    tracks.append(QJsonArray{root + QStringLiteral("/Nola Reed/%1.mp3").arg(i), "Nola Reed", "Salt Roads",
                             QStringLiteral("Salt Roads song %1").arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
  AddToCollection(collection, root, scratch, 4);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    auto *summary = Form.findChild<TSummaryViewFrame *>();
    ASSERT_TRUE(summary);
    frame.RightSidebar()->show();
    frame.RightTabSet()->setCurrentIndex(frame.RightTabSet()->count() > 1 ? 1 : 0);
    ASSERT_EQ(frame.RightSidebarViews().GetActiveViewName(), "Summary");

    TDatabaseBrowserFileListView *list = Form.DatabaseList();
    ASSERT_TRUE(list);
    NotifyLumoraEvent<TLumoraBrowserEventManager>(160, QStringLiteral("tblDetail.artist = 'Nola Reed'"), nullptr);
    TVXADBEContainer &container = *list->Container();
    container.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 4);
    list->Tree()->setFocus();
    // The flags add each row to the selection instead of replacing it. Row 2 is left out, so the
    // selection has a gap and is not a plain range.
    for (int row : {0, 1, 3})
      list->Tree()->selectionModel()->select(container.Model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The expected size comes from the files on disk. QFileInfo gives 0 for a file that does not
    // exist, so the check for a positive sum keeps wrong paths from passing as "0 bytes".
    qint64 total = 0;
    for (const TTrackNode *node : container.SelectedNodes())
      total += QFileInfo(TVXAContainer::GetNodeFileName(node)).size();
    ASSERT_GT(total, 0);

    QString text;
    // The page loads on its own time, so its text is fetched anew on each round until the summary
    // of three tracks is there. The condition spins the event loop itself while it waits for that
    // text.
    spinSummaryUntil([&] {
      text = summaryText(*summary);
      return text.contains("Number of tracks 3");
    });
    EXPECT_TRUE(text.contains("Number of tracks 3")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total size %1 bytes").arg(total))) << text.toStdString();
    // The engine paints the page a moment after it loaded.
    QElapsedTimer painted;
    painted.start();
    spinSummaryUntil([&] { return painted.elapsed() > 1000; });
    Form.grab().save(BinaryDir() + "/summary-several-tracks.png");
    summary->grab().save(BinaryDir() + "/summary-tab.png");
  });
}
