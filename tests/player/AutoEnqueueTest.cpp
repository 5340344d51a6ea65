// Auto-enqueue on a collection and the real queue: how many tracks are asked for, old played
// entries dropped, what each mode picks, one run at a time, and the end of the queue going on
// with the first picked entry.

#include "DataModuleFixture.h"
#include "PlayQueueTestSupport.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "player/NowPlayingAutoEnqueueUnit.h"
#include "playlists/AutoEnqueueWorkerThreadUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <set>

namespace {

// Runs auto-enqueue for real: a check on the frame drops old played entries at once and, if tracks
// are wanted, starts a thread whose picks reach the queue while events are handled. The fixture
// stacks a collection, a playlist module over it and a frame over that, with hooks that fill in
// each request and record notifications. A typical test stores its options, fills the queue,
// checks, waits for the run to end and compares the queue, the frame's rows and the player's
// calls. The options live in the settings store and not in the fixture, so they are put back
// before each test.
class AutoEnqueueTest : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so without this test
    // the lines below would go on with a collection that may not be open.
    if (IsSkipped() || HasFatalFailure())
      return;
    QDir().mkpath(TRegLumora::GetUserDataFolder());
    // A filter file left behind by an earlier test would narrow the picks of mode 4, whose test
    // first counts on having none.
    QFile::remove(TRegLumora::GetUserDataFolder() + QStringLiteral("autoenqueue.xml"));
    Hooks.UserDataFolder = Folder + QLatin1Char('/');
    Hooks.Seed = [] { return 5u; };
    Plays = std::make_unique<TLumoraPLSDataModule>(*Lumora, State, Hooks, false);
    TNowPlayingFrame::THooks frameHooks;
    frameHooks.ShowMessage = [](const QString &) {};
    // Each notification is kept as text: code 53 becomes "53", or "app 53" when it is sent to the
    // application, so a search for "53" matches the first kind only.
    frameHooks.Notify = [this](bool Application, int Code, const QVariant &, TLumoraEventObject *) {
      Events << QStringLiteral("%1%2").arg(Application ? "app " : "").arg(Code);
    };
    // Called when a run is prepared. Artist is read at that moment, so a test can change it
    // between runs, and the seed goes up with each call (1, 2, 3 ...), which gives every run a
    // different but repeatable draw.
    frameHooks.PrepareAutoEnqueue = [this](TAutoEnqueueRequest &Request) {
      Request.Connection = Session.GetConnectionInfo();
      Request.Artist = Artist;
      Request.Genre = QStringLiteral("Jazz");
      Request.Year = 1999;
      Request.Seed = ++Seed;
      return true;
    };
    Frame = std::make_unique<TNowPlayingFrame>(*Plays, frameHooks);
    Album = AddAlbum(QStringLiteral("Main"));
    // The starting point for the tests: mode 5 picks by artist, one upcoming track is wanted, 9
    // keeps all the played entries these queues have, and -1 sets no lower limit for the rating.
    TRegLumora settings;
    settings.SetAutoEnqueueMode(5);
    settings.SetAutoEnqueueNumTracks(1);
    settings.SetAutoEnqueueRetainTracks(9);
    settings.SetAutoEnqueueMinimumRating(-1);
    settings.SetAutoEnqueueFilterVolumes(QString());
    settings.SetAutoEnqueueFilename(QString());
    settings.SetAutoEnqueueSQLRandomTrack(QString());
    State.SetAutoEnqueueMode(0);
    State.SetQueueEnded(false);
  }
  void TearDown() override
  {
    // Taken down in the reverse order of building: the frame works on the module, and the module
    // on the collection that the base TearDown closes.
    Frame.reset();
    Plays.reset();
    DataModuleFixture::TearDown();
  }

  // A track of the collection; its file exists unless Missing.
  int Track(const QString &Name, QVariantMap Fields, bool Missing = false, int AlbumId = -1)
  {
    const QString path = Folder + QStringLiteral("/music");
    if (!Missing)
      lumora::test::WriteFile(path + QLatin1Char('/') + Name, "ID3");
    // The title defaults to the file name, so the tests can compare titles in the queue with the
    // names they created.
    if (!Fields.contains(QStringLiteral("title")))
      Fields.insert(QStringLiteral("title"), Name);
    return AddTrack(path, Name, AlbumId == -1 ? Album : AlbumId, Fields);
  }
  // Entries q0 .. q(n-1) outside the collection, Current of them current.
  void FillQueue(int Count, int Current)
  {
    // The number in the title is the entry's first position. It stays with the entry when others
    // are dropped, so a title tells how far the queue has moved.
    for (int i = 0; i < Count; ++i)
      Queue().AddEntry(-1, Folder + QStringLiteral("/q%1.mp3").arg(i), 60, QStringLiteral("Q"),
                       QStringLiteral("q%1").arg(i), 0, 0, QString(), QString());
    Queue().SetCurrentIndex(Current);
    // The entries went straight into the queue, so the frame is told to build its rows anew before
    // they are compared.
    Frame->Rebuild();
  }
  // Runs a check and waits for its thread; the entries it added.
  QStringList CheckAndWait()
  {
    // Added entries are told by position alone: whatever stands behind the old count is new. This
    // holds only while the check drops nothing from the front, so callers keep the retained number
    // high enough.
    const int before = Queue().GetCount();
    Frame->AutoEnqueue().CheckAutoEnqueue();
    WaitForRun();
    QStringList added;
    // Should the queue have become shorter, the loop starts at its new end and the result is
    // empty.
    for (int i = qMin(before, Queue().GetCount()); i < Queue().GetCount(); ++i)
      added << Queue().GetEntry(i).Title;
    return added;
  }
  // Handles events until the run is over, since its result arrives through them; sleeping alone
  // would never finish it. This is a void function of its own because ASSERT_FALSE can't be used
  // in one that returns a value. A failure here leaves only this function, and the caller goes on.
  void WaitForRun()
  {
    QDeadlineTimer deadline(30000);
    while (Frame->AutoEnqueue().AutoEnqueueRunning() && !deadline.hasExpired())
      lumora::test::AwaitEvents();
    ASSERT_FALSE(Frame->AutoEnqueue().AutoEnqueueRunning());
  }
  TNowPlayingList &Queue() { return Plays->GetNowPlayingList(); }
  QStringList Titles()
  {
    QStringList titles;
    for (int i = 0; i < Queue().GetCount(); ++i)
      titles << Queue().GetEntry(i).Title;
    return titles;
  }

  // Declared before the module that is built on it, so it is also destroyed after it.
  TLumoraSession State{QStringList()};
  TPLSDataModuleHooks Hooks;
  std::unique_ptr<TLumoraPLSDataModule> Plays;
  std::unique_ptr<TNowPlayingFrame> Frame;
  TFakePlayer Player;
  QString Artist = QStringLiteral("A");
  quint32 Seed = 0;
  int Album = -1;
  QStringList Events;
};

TEST_F(AutoEnqueueTest, AsksForTheMissingUpcomingEntries)
{
  // Eight are more than any case below asks for, so a short result can't come from running out of
  // tracks.
  for (int i = 0; i < 8; ++i)
    Track(QStringLiteral("a%1.mp3").arg(i), {{QStringLiteral("artist"), QStringLiteral("A")}});
  struct TCase
  {
    int NumTracks, Count, Current, Added;
  };
  // Upcoming entries are Count - 1 - Current, and the check asks for NumTracks less those, never
  // below none. With 10 entries and entry 8 current, one is upcoming, so 3 wanted gives 2. With no
  // current entry (-1) all 3 are upcoming, so 5 wanted gives 2 and 2 wanted gives none.
  const TCase cases[] = {{3, 10, 8, 2}, {3, 10, 9, 3}, {1, 10, 8, 0}, {2, 3, -1, 0}, {5, 3, -1, 2}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.NumTracks << " " << c.Count << " " << c.Current);
    Queue().Clear();
    TRegLumora().SetAutoEnqueueNumTracks(c.NumTracks);
    FillQueue(c.Count, c.Current);
    EXPECT_EQ(CheckAndWait().size(), c.Added);
    EXPECT_EQ(Frame->Rows()->rowCount(), c.Count + c.Added);
  }
  // Stop and Repeat pick nothing.
  for (const int mode : {1, 2}) {
    // NumTracks is still 5 from the last case and the current entry is the last one, so only the
    // mode can be the reason that nothing is added.
    TRegLumora().SetAutoEnqueueMode(mode);
    Queue().Clear();
    FillQueue(2, 1);
    EXPECT_TRUE(CheckAndWait().isEmpty()) << mode;
  }
}

TEST_F(AutoEnqueueTest, DropsPlayedEntriesBeyondTheRetainedNumber)
{
  // With no tracks wanted, the count changes only through dropping.
  TRegLumora().SetAutoEnqueueNumTracks(0);
  struct TCase
  {
    int Retain, Current, Removed;
  };
  // Retain is a choice and not the number itself: 4 leaves five of the twelve played entries (12 -
  // 7), 5 keeps at least ten, 8 and 9 at least twelve. 0 keeps none, and 42, which is no known
  // choice, acts like 0.
  const TCase cases[] = {{4, 12, 7}, {0, 12, 12}, {9, 12, 0}, {8, 12, 0}, {5, 10, 0}, {42, 3, 3}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Retain << " " << c.Current);
    Queue().Clear();
    TRegLumora().SetAutoEnqueueRetainTracks(c.Retain);
    FillQueue(15, c.Current);
    // No wait is needed: played entries are dropped within the call, not by the thread.
    Frame->AutoEnqueue().CheckAutoEnqueue();
    EXPECT_EQ(Queue().GetCount(), 15 - c.Removed);
    // The index goes down by the number dropped in front of it, so the same entry stays current:
    // with 7 dropped, q12 moves from 12 to 5.
    EXPECT_EQ(Queue().GetCurrentIndex(), c.Current - c.Removed);
    EXPECT_EQ(Queue().GetCurrentEntry()->Title, QStringLiteral("q%1").arg(c.Current));
    EXPECT_EQ(Queue().GetEntry(0).Title, QStringLiteral("q%1").arg(c.Removed));
    EXPECT_EQ(Frame->Rows()->rowCount(), Queue().GetCount());
  }
}

TEST_F(AutoEnqueueTest, SameArtistPicksOnlyExistingTracksOfThatArtistOnce)
{
  Track(QStringLiteral("a1.mp3"), {{QStringLiteral("artist"), QStringLiteral("A")}, {QStringLiteral("rating"), 255}});
  Track(QStringLiteral("a2.mp3"), {{QStringLiteral("artist"), QStringLiteral("A")}, {QStringLiteral("rating"), 229}});
  Track(QStringLiteral("a3.mp3"), {{QStringLiteral("artist"), QStringLiteral("A")}, {QStringLiteral("rating"), 0}});
  // It has the artist and the highest rating, so only its missing file can keep it out.
  Track(QStringLiteral("gone.mp3"), {{QStringLiteral("artist"), QStringLiteral("A")}, {QStringLiteral("rating"), 255}},
        true);
  Track(QStringLiteral("b1.mp3"), {{QStringLiteral("artist"), QStringLiteral("B")}, {QStringLiteral("rating"), 255}});
  Track(QStringLiteral("odd.mp3"), {{QStringLiteral("artist"), QStringLiteral("A' OR '1'='1")}});
  // More than there are matches, so the whole matching set must come and the draw can't change the
  // outcome.
  TRegLumora().SetAutoEnqueueNumTracks(10);
  struct TCase
  {
    int MinimumRating;
    std::set<QString> Expected;
  };
  // The minimum uses a coarser scale than the stored rating of 0 to 255: 229 passes at 9 but not
  // at 10, where 255 still does. Both -1 and 0 let a3 through with its rating of 0.
  const TCase cases[] = {{-1, {"a1.mp3", "a2.mp3", "a3.mp3"}},
                         {0, {"a1.mp3", "a2.mp3", "a3.mp3"}},
                         {10, {"a1.mp3"}},
                         {9, {"a1.mp3", "a2.mp3"}}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.MinimumRating);
    Queue().Clear();
    Frame->Rebuild();
    TRegLumora().SetAutoEnqueueMinimumRating(c.MinimumRating);
    const QStringList added = CheckAndWait();
    EXPECT_EQ(std::set<QString>(added.begin(), added.end()), c.Expected);
    // The set above hides duplicates; comparing the sizes brings them out.
    EXPECT_EQ(size_t(added.size()), c.Expected.size()); // none twice
    for (int i = 0; i < Queue().GetCount(); ++i) {
      EXPECT_EQ(Queue().GetEntry(i).Artist, "A");
      EXPECT_TRUE(Queue().GetEntry(i).Available);
      EXPECT_FALSE(Queue().GetEntry(i).EntryId.isEmpty());
    }
  }
  // The artist's text is a value, never SQL.
  Artist = QStringLiteral("A' OR '1'='1");
  // The last case left the minimum at 9, which would shut out odd.mp3, as it was added without a
  // rating.
  TRegLumora().SetAutoEnqueueMinimumRating(-1);
  Queue().Clear();
  Frame->Rebuild();
  EXPECT_EQ(CheckAndWait(), QStringList{"odd.mp3"});
}

TEST_F(AutoEnqueueTest, RandomAlbumAddsAWholeAlbumInDiscAndTrackOrder)
{
  TRegLumora().SetAutoEnqueueMode(3);
  // Of the albums here only this one has files on disk: one has nothing but missing files, and
  // "Empty" and the fixture's "Main" have no tracks at all. A draw that hits one of those must not
  // end the run with nothing.
  const int album = AddAlbum(QStringLiteral("Whole"));
  const int gone = AddAlbum(QStringLiteral("Gone"));
  AddAlbum(QStringLiteral("Empty"));
  // Added out of order on purpose, so that the order of insertion can't pass for sorting. The two
  // tracks that share disc 1 and track 1 come in as b before a, and must leave by name.
  Track(QStringLiteral("d2t1.mp3"), {{QStringLiteral("current_cd"), 2}, {QStringLiteral("current_track"), 1}}, false,
        album);
  Track(QStringLiteral("d1t2.mp3"), {{QStringLiteral("current_cd"), 1}, {QStringLiteral("current_track"), 2}}, false,
        album);
  Track(QStringLiteral("d1t1b.mp3"), {{QStringLiteral("current_cd"), 1}, {QStringLiteral("current_track"), 1}}, false,
        album);
  Track(QStringLiteral("d1t1a.mp3"), {{QStringLiteral("current_cd"), 1}, {QStringLiteral("current_track"), 1}}, false,
        album);
  Track(QStringLiteral("missing.mp3"), {{QStringLiteral("current_cd"), 1}, {QStringLiteral("current_track"), 3}}, true,
        album);
  Track(QStringLiteral("g1.mp3"), {}, true, gone);
  Track(QStringLiteral("g2.mp3"), {}, true, gone);
  // Whatever the generator draws, the album that has files comes, whole, though one was wanted.
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    Queue().Clear();
    Frame->Rebuild();
    EXPECT_EQ(CheckAndWait(), QStringList({"d1t1a.mp3", "d1t1b.mp3", "d1t2.mp3", "d2t1.mp3"}));
  }
}

TEST_F(AutoEnqueueTest, FilterAndSmartPlaylistConditionsPickTheirTracks)
{
  const int other = static_cast<int>(
      Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, ?)"),
                            {LibraryId, QStringLiteral("Other")}, QStringLiteral("tblVolumes")));
  const int third = static_cast<int>(
      Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, ?)"),
                            {LibraryId, QStringLiteral("Third")}, QStringLiteral("tblVolumes")));
  Track(QStringLiteral("jazz1.mp3"), {{QStringLiteral("genre"), QStringLiteral("Jazz")}});
  Track(QStringLiteral("rock1.mp3"), {{QStringLiteral("genre"), QStringLiteral("Rock")}});
  // Tracks are created on the fixture's own volume and moved from there by their Detail_ID. In the
  // end that volume and "Other" hold one jazz and one rock track each, and "Third" holds jazz3
  // alone.
  const auto onVolume = [this](int Detail, int Volume) {
    Main->Execute(QStringLiteral("UPDATE tblDetail SET Volume_ID = ? WHERE Detail_ID = ?"), {Volume, Detail});
  };
  onVolume(Track(QStringLiteral("jazz2.mp3"), {{QStringLiteral("genre"), QStringLiteral("Jazz")}}), other);
  onVolume(Track(QStringLiteral("rock2.mp3"), {{QStringLiteral("genre"), QStringLiteral("Rock")}}), other);
  onVolume(Track(QStringLiteral("jazz3.mp3"), {{QStringLiteral("genre"), QStringLiteral("Jazz")}}), third);
  const auto writeTemplate = [](const QString &File) {
    lumora::test::WriteFile(
        File, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Lumora2_dbq\" description=\"J\" "
              "version=\"1\">\r\n"
              "<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n<subtracks value=\"0\"/>\r\n<fields>\r\n"
              "<field type=\"1\" name=\"tblDetail.genre\" argument=\"0\" value=\"Jazz\" operator=\"AND\"/>\r\n"
              "</fields>\r\n\r\n<limiter type=\"1\" value=\"1\" select-by=\"13\" use=\"0\"/>\r\n</template>\r\n");
  };
  TRegLumora settings;
  settings.SetAutoEnqueueNumTracks(10);
  settings.SetAutoEnqueueMode(4);
  // The "x" is no number and is passed over, while the ids around it still count. The third volume
  // is not listed, so jazz3 must stay out.
  settings.SetAutoEnqueueFilterVolumes(QStringLiteral("%1, x,%2").arg(VolumeId).arg(other));
  // The stored SQL text is never run; without the filter file the volumes alone choose.
  settings.SetAutoEnqueueSQLRandomTrack(QStringLiteral("1=1); DELETE FROM tblDetail; --"));
  QStringList added = CheckAndWait();
  EXPECT_EQ(std::set<QString>(added.begin(), added.end()),
            std::set<QString>({"jazz1.mp3", "rock1.mp3", "jazz2.mp3", "rock2.mp3"}));
  // All five tracks are still there; a lower count would mean that the stored DELETE had run.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), 5);

  writeTemplate(TRegLumora::GetUserDataFolder() + QStringLiteral("autoenqueue.xml"));
  // Emptied so that ten tracks are asked for again; the four just added would count as upcoming.
  Queue().Clear();
  Frame->Rebuild();
  added = CheckAndWait();
  // File and volumes apply together: the genre removes the rock tracks, and the volume list still
  // keeps jazz3 out.
  EXPECT_EQ(std::set<QString>(added.begin(), added.end()), std::set<QString>({"jazz1.mp3", "jazz2.mp3"}));

  // A smart playlist: its condition over every volume, its limiter not used.
  settings.SetAutoEnqueueMode(8);
  const QString smart = Folder + QStringLiteral("/Jazz.xml");
  settings.SetAutoEnqueueFilename(smart);
  Queue().Clear();
  Frame->Rebuild();
  EXPECT_TRUE(CheckAndWait().isEmpty()); // no file yet
  writeTemplate(smart);
  added = CheckAndWait();
  // The volume list is still set, yet jazz3 comes from a volume outside it: this mode doesn't use
  // the list.
  EXPECT_EQ(std::set<QString>(added.begin(), added.end()), std::set<QString>({"jazz1.mp3", "jazz2.mp3", "jazz3.mp3"}));
}

TEST_F(AutoEnqueueTest, VolumeListsAndConditions)
{
  // Only a comma separates, spaces around an item are ignored, and an item that is not wholly a
  // number is dropped. So "1;2" gives nothing, and "7 OR 1=1" doesn't even give 7.
  const std::pair<const char *, QList<int>> lists[] = {
      {"", {}}, {"3", {3}}, {"1,2", {1, 2}}, {" 4 , x, 5,", {4, 5}}, {"1;2", {}}, {"7 OR 1=1", {}}};
  for (const auto &[text, ids] : lists)
    EXPECT_EQ(TAutoEnqueueThread::ParseVolumeList(QString::fromLatin1(text)), ids) << text;
  EXPECT_EQ(TAutoEnqueueThread::VolumeCondition({}), "");
  EXPECT_EQ(TAutoEnqueueThread::VolumeCondition({3}), "(tblVolumes.volume_id=3)");
  // Several volumes get an outer pair of brackets, so that the OR stays together when the text is
  // joined to other conditions with AND.
  EXPECT_EQ(TAutoEnqueueThread::VolumeCondition({1, 2}), "((tblVolumes.volume_id=1) OR (tblVolumes.volume_id=2))");
}

TEST_F(AutoEnqueueTest, ASecondCheckDuringARunStartsNothing)
{
  // Enough for three runs of two tracks each, so a second or third run would show as a count above
  // 2.
  for (int i = 0; i < 6; ++i)
    Track(QStringLiteral("a%1.mp3").arg(i), {{QStringLiteral("artist"), QStringLiteral("A")}});
  TRegLumora().SetAutoEnqueueNumTracks(2);
  Frame->AutoEnqueue().CheckAutoEnqueue();
  // No events are handled between here and WaitForRun, so the run can't be finished off in between
  // and both further checks meet it still under way.
  ASSERT_TRUE(Frame->AutoEnqueue().AutoEnqueueRunning());
  Frame->AutoEnqueue().CheckAutoEnqueue();
  Frame->AutoEnqueue().CheckAutoEnqueue();
  WaitForRun();
  EXPECT_EQ(Queue().GetCount(), 2);
}

TEST_F(AutoEnqueueTest, TheEndedQueueGoesOnWithTheFirstPickedEntryOnce)
{
  for (int i = 0; i < 4; ++i)
    Track(QStringLiteral("a%1.mp3").arg(i), {{QStringLiteral("artist"), QStringLiteral("A")}});
  TRegLumora().SetAutoEnqueueNumTracks(2);
  FillQueue(3, 2);
  // The player has played the last entry to its end.
  EXPECT_TRUE(Queue().GetNextFileName().isEmpty());
  ASSERT_TRUE(State.QueueEnded());
  State.SetAdvancingQueue(true);
  Player.Playing = false;
  // The check comes before the move, while entry 2 is current and nothing is upcoming, so both
  // tracks are asked for. They are added only in WaitForRun, so MoveNext still finds three
  // entries.
  Frame->AutoEnqueue().CheckAutoEnqueue();
  Queue().MoveNext(); // past the end, as the player's end handling does
  WaitForRun();
  ASSERT_EQ(Queue().GetCount(), 5);
  EXPECT_EQ(Queue().GetCurrentIndex(), 3);
  // The whole list is compared, so a second Play call would fail here as well.
  EXPECT_EQ(Player.Calls.filter(QStringLiteral("Play ")),
            QStringList{QStringLiteral("Play ") + Queue().GetEntry(3).FileName});
  EXPECT_EQ(Frame->Rows()->CurrentRow(), 3);
  // Both marks must be cleared once play goes on, or the next picked tracks would look like
  // another restart of an ended queue.
  EXPECT_FALSE(State.QueueEnded());
  EXPECT_FALSE(State.AdvancingQueue());
  EXPECT_TRUE(Events.contains("53"));

  // Picked while a track still plays: the queue only grows.
  Player.Calls.clear();
  // Again the last entry, so two more tracks are wanted; the difference from before is that the
  // queue has not ended and the player is busy.
  Queue().SetCurrentIndex(4);
  Player.Playing = true;
  CheckAndWait();
  EXPECT_EQ(Queue().GetCurrentIndex(), 4);
  EXPECT_TRUE(Player.Calls.filter(QStringLiteral("Play ")).isEmpty());
}

} // namespace
