// The detail pane offscreen: the manager's page in the HTML view, its reload while the pane is
// hidden, the menu of suggested and favourite tracks and what its commands do to the play queue.

#include "EventRecorder.h"
#include "NativeTexts.h"
#include "RecordingPlaylistFakes.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace EARFrameTest_cpp {

namespace {

using lumora::test::TRecording;

// Every value follows from the ID: track(1) is /music/s1.mp3, 201 long, by "Artist 1". The small
// IDs never meet those of the queue, which start at 101, so an expected list shows at once which
// entries were put in.
TNowPlayingTrack track(int Id)
{
  TNowPlayingTrack t;
  t.DetailId = Id;
  t.FileName = QStringLiteral("/music/s%1.mp3").arg(Id);
  t.Available = true;
  t.SongLength = 200 + Id;
  t.Artist = QStringLiteral("Artist %1").arg(Id);
  t.Title = QStringLiteral("Title %1").arg(Id);
  t.Rating = 51;
  return t;
}

// A frame over a recording play queue and a recorder for the browser events. The queue starts with
// ten entries, index 0 holding ID 101 and index 9 holding ID 110. Tests of PutIntoQueue need no
// frame, so a frame exists only after MakeFrame().
class EARFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TNativeTexts::Install();
    // The manager must exist before the recorder that listens to it. TearDown goes the other way
    // round: frame, recorder, manager.
    TLumoraBrowserEventManager::Create();
    Recorder = std::make_unique<TRecording<TLumoraBrowserEventManager>>();
    // The slash is added here because the tests append file names to Temp directly.
    Temp = lumora::test::MakeTempDir("ear-frame") + QLatin1Char('/');
    for (int i = 1; i <= 10; ++i)
      Playlists.Queue.AddEntry(100 + i, QStringLiteral("/music/q%1.mp3").arg(i), 180, QStringLiteral("Queue"),
                               QStringLiteral("Entry %1").arg(i), 0, 0, QString(), QString());
  }
  void TearDown() override
  {
    Frame.reset();
    Recorder.reset();
    TLumoraBrowserEventManager::Free();
  }
  void MakeFrame()
  {
    // The callbacks read the fixture's members each time they are called, so a test can change
    // Document or PaneShown after the frame was made. The frame also holds a pointer to Holder, so
    // it must not outlive the fixture.
    TEARFrame::TServices services;
    services.CurrentDocument = [this] { return Document; };
    services.PaneShown = [this] { return PaneShown; };
    services.DetailsShown = [] { return true; };
    services.Holder = &Holder;
    services.Playlists = [this] { return &Playlists; };
    services.TempFolder = Temp;
    Frame.reset(TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TEARFrame>(false, services));
    Frame->resize(320, 400);
  }
  QList<int> QueueIds()
  {
    QList<int> ids;
    for (int i = 0; i < Playlists.Queue.GetCount(); ++i)
      ids << Playlists.Queue.GetEntry(i).DetailId;
    return ids;
  }

  std::unique_ptr<TRecording<TLumoraBrowserEventManager>> Recorder;
  TRecordingPLSDataModule Playlists;
  TExternalDataHolder Holder;
  std::unique_ptr<TEARFrame> Frame;
  QString Temp;
  QString Document;
  bool PaneShown = true;
};

TEST_F(EARFrameTest, PlayNowPutsTheTracksAfterTheCurrentEntryInTheirOrderAndPlaysTheFirst)
{
  Playlists.Queue.SetCurrentIndex(4);
  // The current entry is index 4, ID 105. The three tracks go to indexes 5 to 7 in the order
  // given, and index 5 becomes current.
  TEARFrame::PutIntoQueue(Playlists, {track(1), track(2), track(3)}, TEARFrame::qmPlayNow);
  EXPECT_EQ(QueueIds(), QList<int>({101, 102, 103, 104, 105, 1, 2, 3, 106, 107, 108, 109, 110}));
  EXPECT_EQ(Playlists.Queue.GetCurrentIndex(), 5);
  EXPECT_EQ(Playlists.Queue.GetEntry(5).FileName, QStringLiteral("/music/s1.mp3"));
  EXPECT_EQ(Playlists.Calls, QStringList({"PlayCurrentEntry 0"}));
  // Code 45 is recorded once for the whole call, not once for each of the three tracks.
  EXPECT_EQ(Recorder->Codes(), QList<int>({45}));
}

TEST_F(EARFrameTest, EnqueueNextAndAddToTheEndLeaveThePlayingEntryAlone)
{
  Playlists.Queue.SetCurrentIndex(4);
  TEARFrame::PutIntoQueue(Playlists, {track(1), track(2)}, TEARFrame::qmEnqueueNext);
  EXPECT_EQ(QueueIds(), QList<int>({101, 102, 103, 104, 105, 1, 2, 106, 107, 108, 109, 110}));
  EXPECT_EQ(Playlists.Queue.GetCurrentIndex(), 4);
  TEARFrame::PutIntoQueue(Playlists, {track(3), track(4)}, TEARFrame::qmAddToEnd);
  // The queue had twelve entries after the first call, so the part from index 10 on shows the last
  // two old ones followed by the new ones.
  EXPECT_EQ(QueueIds().mid(10), QList<int>({109, 110, 3, 4}));
  EXPECT_TRUE(Playlists.Calls.isEmpty());
  EXPECT_EQ(Recorder->Codes(), QList<int>({45, 45}));

  // Without a current entry the tracks go to the end, and play now plays them from there.
  Playlists.Queue.SetCurrentIndex(-1);
  // Fourteen entries fill indexes 0 to 13, so the first new track lands on 14 and becomes the
  // current one.
  TEARFrame::PutIntoQueue(Playlists, {track(5), track(6)}, TEARFrame::qmPlayNow);
  EXPECT_EQ(QueueIds().mid(14), QList<int>({5, 6}));
  EXPECT_EQ(Playlists.Queue.GetCurrentIndex(), 14);
}

TEST_F(EARFrameTest, TheMenuOffersOnlyWhatThePageSuggests)
{
  MakeFrame();
  // With no tracks in the holder there is no menu at all, not an empty one.
  EXPECT_EQ(Frame->BuildContextMenu(), nullptr);

  // Only the first of the two lists is filled. The second keeps its submenu, but its commands are
  // disabled.
  Holder.Replace({track(1), track(2), track(3)}, {});
  QMenu *menu = Frame->BuildContextMenu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction *> lists = menu->actions();
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists.at(0)->text(), L2TranslationEngine().GetCategoryString("NowPlaying", 10));
  EXPECT_EQ(lists.at(1)->text(), L2TranslationEngine().GetCategoryString("NowPlaying", 14));
  const QList<QAction *> items = lists.at(0)->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items.at(i)->text(), L2TranslationEngine().GetCategoryString("NowPlaying", 11 + i));
    EXPECT_TRUE(items.at(i)->isEnabled());
    EXPECT_FALSE(lists.at(1)->menu()->actions().at(i)->isEnabled());
  }
  Playlists.Queue.SetCurrentIndex(4);
  // The first command is play now: the tracks follow the current entry 4 and playback moves to
  // index 5.
  items.at(0)->trigger();
  EXPECT_EQ(QueueIds().mid(5, 3), QList<int>({1, 2, 3}));
  EXPECT_EQ(Playlists.Queue.GetCurrentIndex(), 5);
  EXPECT_EQ(Playlists.Calls, QStringList({"PlayCurrentEntry 0"}));
}

TEST_F(EARFrameTest, ThePaneShowsTheManagersPageAndReloadsOnceItIsShown)
{
  Document = Temp + QStringLiteral("ear_{11111111-2222-3333-4444-555555555555}.html");
  lumora::test::WriteFile(Document, "<html><body><h1>Now playing: Holiday</h1></body></html>");
  MakeFrame();
  // The page loads asynchronously, so its text may be read only after the wait has succeeded.
  ASSERT_TRUE(Frame->WebView()->WaitForLoad());
  EXPECT_TRUE(Frame->WebView()->PageText().contains(QLatin1String("Now playing: Holiday")));
  EXPECT_EQ(Frame->CurrentDocument(), Document);

  // A new page while the pane is hidden waits until it is shown again.
  const QString next = Temp + QStringLiteral("ear_{66666666-2222-3333-4444-555555555555}.html");
  lumora::test::WriteFile(next, "<html><body><h1>Now playing: Cake</h1></body></html>");
  Document = next;
  PaneShown = false;
  Frame->Reload();
  // While hidden, Reload() only notes that a reload is due. The frame keeps the old document
  // although the service already names the new one.
  EXPECT_TRUE(Frame->NeedsReload());
  EXPECT_NE(Frame->CurrentDocument(), next);
  PaneShown = true;
  // Activate() makes up for the reload and clears the mark. A change of PaneShown alone tells the
  // frame nothing, since it is just read when asked for.
  Frame->Activate();
  EXPECT_FALSE(Frame->NeedsReload());
  ASSERT_TRUE(Frame->WebView()->WaitForLoad());
  EXPECT_TRUE(Frame->WebView()->PageText().contains(QLatin1String("Now playing: Cake")));
  // The offscreen grab holds no web content: the page is kept as PDF.
  EXPECT_TRUE(Frame->WebView()->SavePdf(lumora::test::BinaryDir() + QStringLiteral("/detail-pane.pdf")));
}

} // namespace

} // namespace EARFrameTest_cpp
