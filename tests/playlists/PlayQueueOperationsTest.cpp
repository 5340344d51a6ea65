/*
 * Runs the play queue operations of the data module against a test database, with a fake player, a
 * fake outside list and a recorder for the events sent to the views. Tracks are put into the
 * database, with or without a file on disk, then enqueued, inserted, played or exported through
 * Plays. The tests check the returned index or count, the queue's titles and the recorded event
 * numbers. SetUp fills the hooks before the module is made, and hook texts land in Messages, so a
 * test can tell whether the user was told something.
 */
#include "DataModuleFixture.h"
#include "PlayQueueTestSupport.h"

#include "core/types/IntegerListUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/PlaylistIOUnit.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace {

class PlayQueueOperationsTest : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before Lumora is dereferenced.
    if (IsSkipped() || HasFatalFailure())
      return;
    Hooks.UserDataFolder = Folder + QLatin1Char('/');
    Hooks.ShowUnsupported = [this](const QString &Text) { Messages << Text; };
    Hooks.ShowInformation = [this](const QString &Text) { Messages << QStringLiteral("info ") + Text; };
    Hooks.MiscString = [](int Index) { return QStringLiteral("Misc %1").arg(Index); };
    // Reads the member at the time of the call, so a test can name the file being tagged after the
    // module was made.
    Hooks.TaggedFileName = [this] { return Tagged; };
    Hooks.Seed = [] { return 17u; };
    // Tests that want the saved queue loaded make their own module with true as the last argument.
    Plays = std::make_unique<TLumoraPLSDataModule>(*Lumora, State, Hooks, false);
  }
  void TearDown() override
  {
    // The module was built on *Lumora, so it goes before the base fixture is torn down.
    Plays.reset();
    DataModuleFixture::TearDown();
  }

  // A file on disk and its track row.
  int Track(const QString &Name, int AlbumId = -1, bool OnDisk = true)
  {
    // With OnDisk false the database row exists but its file does not, which stands for a vanished
    // track. The title is the name up to its first dot, so "b1.mp3" becomes "b1".
    const QString file = Folder + QStringLiteral("/music/") + Name;
    if (OnDisk)
      lumora::test::WriteFile(file, "ID3");
    return AddTrack(Folder + QStringLiteral("/music"), Name, AlbumId,
                    {{QStringLiteral("title"), Name.section('.', 0, 0)}, {QStringLiteral("songlength"), 100}});
  }
  QString File(const QString &Name) const { return Folder + QStringLiteral("/music/") + Name; }
  TNowPlayingList &Queue() { return Plays->GetNowPlayingList(); }
  QStringList Titles()
  {
    QStringList titles;
    for (int i = 0; i < Queue().GetCount(); ++i)
      titles << Queue().GetEntry(i).Title;
    return titles;
  }
  // Queue entries q0 .. q(n-1) that are no database tracks.
  void FillQueue(int Count)
  {
    // Each entry gets a real file, so that it can be played and is not passed over as missing.
    for (int i = 0; i < Count; ++i) {
      const QString file = File(QStringLiteral("q%1.mp3").arg(i));
      lumora::test::WriteFile(file, "ID3");
      Queue().AddEntry(-1, file, 1, QString(), QStringLiteral("q%1").arg(i), 0, 0, QString(), QString());
    }
  }
  void WaitForHistory()
  {
    // Keeps an event loop running while the play is recorded, asking every 10 ms whether it is
    // done. After 30 seconds the loop ends anyway and the assertion reports the failure instead of
    // hanging the test.
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      if (!Plays->RecordingPlay())
        loop.quit();
    });
    tick.start(10);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(Plays->RecordingPlay());
  }

  TLumoraSession State{QStringList()};
  TPLSDataModuleHooks Hooks;
  std::unique_ptr<TLumoraPLSDataModule> Plays;
  TFakePlayer Player;
  // Each event is kept as text, its number first and its values after it, as in "97 5 1".
  TBrowserEventRecorder Events;
  QStringList Messages;
  QString Tagged;
};

TEST_F(PlayQueueOperationsTest, InsertedTracksGoAfterTheCurrentEntryInTheirOrder)
{
  FillQueue(5);
  Queue().SetCurrentIndex(1);
  TIntegerList ids;
  ids.Add(Track(QStringLiteral("x.mp3")));
  ids.Add(Track(QStringLiteral("gone.mp3"), -1, false));
  ids.Add(Track(QStringLiteral("y.mp3")));
  ids.Add(Track(QStringLiteral("z.mp3")));
  // With q1 current the first free place is index 2. The track without a file is left out, so x, y
  // and z take 2 to 4 and q2 moves to 5. One event covers all three.
  EXPECT_EQ(Plays->InsertTracks(ids, -1), 2);
  EXPECT_EQ(Titles(), QStringList({"q0", "q1", "x", "y", "z", "q2", "q3", "q4"}));
  EXPECT_EQ(Queue().GetEntry(2).DetailId, ids.Get(0));
  EXPECT_EQ(Queue().GetEntry(2).FileName, File(QStringLiteral("x.mp3")));
  EXPECT_EQ(Events.Events, QStringList({"45"}));

  // No entry current: after the last.
  Queue().SetCurrentIndex(-1);
  TIntegerList one;
  one.Add(ids.Get(0));
  // The queue has 8 entries by now, so appending answers index 8.
  EXPECT_EQ(Plays->InsertTracks(one, -1), 8);
  EXPECT_EQ(Plays->InsertTrackAfter(ids.Get(3), 0), 1);
  EXPECT_EQ(Queue().GetEntry(1).Title, QStringLiteral("z"));
  // Tracks whose files are missing are skipped without a message, unlike the refused formats in
  // the next test.
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PlayQueueOperationsTest, RefusedFilesAreNamedOnceEachAndNothingStarts)
{
  FillQueue(2);
  Player.Refused = QStringLiteral(".ogg");
  TIntegerList ids;
  ids.Add(Track(QStringLiteral("a.ogg")));
  ids.Add(Track(QStringLiteral("b.ogg")));
  // Two refused tracks give two messages and the single insert below gives a third. With nothing
  // added the answer is -1 and no event is raised.
  EXPECT_EQ(Plays->InsertTracks(ids, -1), -1);
  EXPECT_EQ(Plays->InsertTrackAfter(ids.Get(0), -1), -1);
  const QString text = QStringLiteral("The selected music format is not supported.\rPress F1 for more information.");
  EXPECT_EQ(Messages, QStringList({text, text, text}));
  EXPECT_EQ(Queue().GetCount(), 2);
  EXPECT_TRUE(Events.Events.isEmpty());

  // A list whose start row is refused still tells the views about the rows that were added.
  TFakeRows rows;
  rows.Add(1, File(QStringLiteral("q0.mp3")), QStringLiteral("first"));
  const void *start = rows.Add(2, File(QStringLiteral("a.ogg")), QStringLiteral("refused"));
  rows.Add(3, File(QStringLiteral("q1.mp3")), QStringLiteral("last"));
  // The answer stands for the start row, so it is -1 here although two rows were added. Callers
  // can't take -1 to mean that the queue is unchanged.
  EXPECT_EQ(Plays->EnqueueContainerFiles(rows, false, false, start), -1);
  EXPECT_EQ(Titles(), QStringList({"q0", "q1", "first", "last"}));
  EXPECT_EQ(Events.Events, QStringList({"45"}));
}

TEST_F(PlayQueueOperationsTest, FileListRowsTakeTheirTracksParentsAndStartRows)
{
  TFakeRows rows;
  const QString a = File(QStringLiteral("a.mp3")), b = File(QStringLiteral("b.mp3"));
  lumora::test::WriteFile(a, "ID3");
  lumora::test::WriteFile(b, "ID3");
  // Both sub-tracks point at their parent's file, which decides how they are queued below.
  const void *parent = rows.Add(1, a, QStringLiteral("album side"));
  const void *sub1 = rows.Add(2, a, QStringLiteral("part 1"), parent);
  const void *sub2 = rows.Add(3, a, QStringLiteral("part 2"), parent);
  const void *other = rows.Add(4, b, QStringLiteral("other"));
  rows.Select(sub1);
  rows.Select(sub2);
  rows.Select(other);
  rows.Focus(other);
  // Two sub-tracks of one file give the file once.
  EXPECT_EQ(Plays->EnqueueContainerFiles(rows, true, false, nullptr), 0);
  // The two selected parts are replaced by their parent, record 1, so three selected rows make two
  // entries.
  EXPECT_EQ(Titles(), QStringList({"album side", "other"}));
  EXPECT_EQ(Queue().GetEntry(0).DetailId, 1);
  // All top-level rows, from the focused one.
  EXPECT_EQ(Plays->EnqueueContainerFiles(rows, false, true, nullptr), 3);
  // The selection inserted after entry 0, each row with its own record.
  EXPECT_EQ(Plays->InsertContainerSelection(rows, 0, false), 1);
  // The second call had appended "album side" and "other" at 2 and 3 and answered 3 for the
  // focused row. The insert then put both parts and "other" at 1 to 3, without replacing the parts
  // by their parent.
  EXPECT_EQ(Titles(), QStringList({"album side", "part 1", "part 2", "other", "other", "album side", "other"}));
}

TEST_F(PlayQueueOperationsTest, PlayingRaisesItsEventsAndRespectsTheTagWriter)
{
  FillQueue(3);
  Plays->PlayEntryAt(1);
  EXPECT_EQ(Player.Calls, QStringList({QStringLiteral("Play ") + File(QStringLiteral("q1.mp3"))}));
  // Event 54 comes before 53, and the order is part of the check.
  EXPECT_EQ(Events.Events, QStringList({"54", "53"}));
  EXPECT_EQ(Queue().GetCurrentIndex(), 1);

  Events.Events.clear();
  Player.Calls.clear();
  // The current entry's file is now the one being tagged, so playing it is turned down with a
  // message, before the player is called or an event is raised.
  Tagged = File(QStringLiteral("q1.mp3"));
  Plays->PlayCurrentEntry(false);
  EXPECT_EQ(Messages, QStringList({"info Misc 344"}));
  EXPECT_TRUE(Player.Calls.isEmpty());
  EXPECT_TRUE(Events.Events.isEmpty());

  // A player that does not start leaves no entry current.
  Tagged.clear();
  Player.PlaysWhenAsked = false;
  Plays->PlayCurrentEntry(false);
  EXPECT_EQ(Queue().GetCurrentIndex(), -1);
  // Event 54 is raised even so; 53 is missing because nothing plays.
  EXPECT_EQ(Events.Events, QStringList({"54"}));

  Player.Calls.clear();
  // With true the player gets a Stop and no Play.
  Plays->PlayCurrentEntry(true);
  EXPECT_EQ(Player.Calls, QStringList({"Stop"}));
  Player.PlaysWhenAsked = true;
  Player.Calls.clear();
  // No entry is current after the failed start, so playing begins with the first one, q0.
  Plays->PlayCurrentEntry(false);
  EXPECT_EQ(Player.Calls, QStringList({QStringLiteral("Play ") + File(QStringLiteral("q0.mp3"))}));
}

TEST_F(PlayQueueOperationsTest, AlbumsPlaylistsAndStreamsAnswerTheirStartIndexes)
{
  const int album = AddAlbum(QStringLiteral("Blue"));
  Track(QStringLiteral("b1.mp3"), album);
  const int missing = Track(QStringLiteral("b2.mp3"), album, false);
  const int b3 = Track(QStringLiteral("b3.mp3"), album);
  FillQueue(2);
  // The album has three tracks but b2 has no file, so two entries are appended from index 2.
  EXPECT_EQ(Plays->EnqueueAlbum(album, -1), 2);
  // A second argument of 1 is the index to insert at: b1 and b3 land between q0 and q1.
  EXPECT_EQ(Plays->EnqueueAlbum(album, 1), 1);
  EXPECT_EQ(Titles(), QStringList({"q0", "b1", "b3", "q1", "b1", "b3"}));

  const int playlist = Plays->CreatePlaylist(QStringLiteral("List"), QString(), -1, QString());
  Plays->AddPlaylistEntry(playlist, b3, 0);
  Plays->AddPlaylistEntry(playlist, missing, 1);
  Queue().SetCurrentIndex(0);
  // Inserted after the current entry 0, so the list starts at index 1. Unlike an album, a playlist
  // keeps its missing track and marks it unavailable.
  EXPECT_EQ(Plays->LoadPlaylistToNowPlaying(playlist, true), 1);
  EXPECT_EQ(Queue().GetEntry(2).Title, QStringLiteral("b2"));
  EXPECT_FALSE(Queue().GetEntry(2).Available);
  // With false the list goes to the end: six entries plus the two just inserted give start index
  // 8.
  EXPECT_EQ(Plays->LoadPlaylistToNowPlaying(playlist, false), 8);
  EXPECT_EQ(Queue().GetCount(), 10);

  EXPECT_EQ(Plays->EnqueueStream(QStringLiteral("http://radio.example/jazz"), QString(), 3), 3);
  // Without a title, the last part of the address is used.
  EXPECT_EQ(Queue().GetEntry(3).Title, QStringLiteral("jazz"));
  EXPECT_TRUE(Queue().GetEntry(3).Available);
  const int channel = Plays->CreateWebradio(QStringLiteral("mms://radio.example/a"), QStringLiteral("Channel A"), -1);
  // Ten entries and the stream make 11, so the channel gets index 11. An id without a channel
  // answers -1.
  EXPECT_EQ(Plays->EnqueueWebradio(channel), 11);
  EXPECT_EQ(Queue().GetEntry(11).Title, QStringLiteral("Channel A"));
  EXPECT_EQ(Plays->EnqueueWebradio(channel + 100), -1);
}

TEST_F(PlayQueueOperationsTest, QueryResultsGoThroughTheLimiterAfterTheCurrentEntryOrAtTheEnd)
{
  const int album = AddAlbum(QStringLiteral("Mix"));
  // No files are written for these rows, yet they are queued below: query results are taken
  // without a look at the disk.
  for (const char *artist : {"cedar", "Alder", "birch"})
    AddTrack(Folder + QStringLiteral("/music"), QLatin1String(artist) + QStringLiteral(".mp3"), album,
             {{QStringLiteral("title"), QLatin1String(artist)},
              {QStringLiteral("artist"), QLatin1String(artist)},
              {QStringLiteral("songlength"), 100}});
  // The album id is bound to the question mark and not written into the SQL text.
  const TSqlCondition mix(QStringLiteral("tblDetail.album_id = ?"), {album});
  FillQueue(3);
  Queue().SetCurrentIndex(1);
  Events.Events.clear();
  // Two tracks by artist, right after the current entry.
  EXPECT_EQ(Plays->EnqueueQueryResult(mix, {1, 2, 3, true}, true), 2);
  EXPECT_EQ(Titles(), QStringList({"q0", "q1", "Alder", "birch", "q2"}));
  EXPECT_EQ(Events.Events, QStringList({"45"}));
  // An unused limiter appends every row in the query's order; nothing taken still says so.
  EXPECT_EQ(Plays->EnqueueQueryResult(mix, {1, 1, 3, false}, false), 5);
  // The order is that of the rows' creation. The last limiter field is false, so its amount of 1
  // does not cut the result.
  EXPECT_EQ(Titles().mid(5), QStringList({"cedar", "Alder", "birch"}));
  EXPECT_EQ(Plays->EnqueueQueryResult(mix, {1, 0, 0, true}, false), -1);
  EXPECT_EQ(Events.Events, QStringList({"45", "45", "45"}));
}

TEST_F(PlayQueueOperationsTest, QueryResultsAreExportedListedAndPickedAtRandom)
{
  const int album = AddAlbum(QStringLiteral("Mix"));
  const struct
  {
    const char *Name;
    bool OnDisk;
  } tracks[] = {{"one", true}, {"two", false}, {"three", true}};
  int track = 0;
  for (const auto &t : tracks) {
    const QString name = QLatin1String(t.Name) + QStringLiteral(".mp3");
    if (t.OnDisk)
      lumora::test::WriteFile(File(name), "ID3");
    // Values inside braces are evaluated from left to right, so songlength sees the number already
    // raised: 60, 120 and 180 seconds for tracks 1, 2 and 3.
    AddTrack(Folder + QStringLiteral("/music"), name, album,
             {{QStringLiteral("title"), QLatin1String(t.Name)},
              {QStringLiteral("artist"), QStringLiteral("Band")},
              {QStringLiteral("current_track"), ++track},
              {QStringLiteral("songlength"), 60 * track}});
  }
  const TSqlCondition mix(QStringLiteral("tblDetail.album_id = ?"), {album});

  // The export: a file a Python reader finds with the mask's titles.
  TM3UClass m3u;
  m3u.ExtendedInfo = true;
  // An entry from before the export; the output below must not show it, so the export has to empty
  // the list first.
  m3u.AddEntry(QStringLiteral("/stale.mp3"), QStringLiteral("stale"), 1);
  // The limit of 2 leaves "one" and "two". The second has no file but is exported all the same.
  Plays->ExportQueryResult(mix, {1, 2, 0, true}, QStringLiteral("%ctr - %art - %tit"), m3u);
  const QString list = Folder + QStringLiteral("/mix.m3u");
  m3u.SaveToFile(list);
  QByteArray out;
  // The script prints what follows the first comma of each #EXTINF line, which is the title after
  // the length.
  ASSERT_EQ(lumora::test::RunProgram(
                QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\nfor l in open(sys.argv[1], encoding='latin-1'):\n"
                                "  l = l.strip()\n  if l.startswith('#EXTINF:'): print(l.split(',', 1)[1])"),
                 list},
                &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed().split(QLatin1Char('\n')),
            QStringList({"1 - Band - one", "2 - Band - two"}));

  QStringList files;
  // Here the missing file does count: "two" is left out of the list of files.
  Plays->GetQueryResultFiles(mix, {2, 0, 0, true}, files);
  EXPECT_EQ(files, QStringList({File(QStringLiteral("one.mp3")), File(QStringLiteral("three.mp3"))}));

  // More wanted than there are: every existing one, in query order.
  Events.Events.clear();
  // The answer is the number of entries added, not a start index: 2 for the empty queue, then 1
  // for the call that brings it to 3.
  EXPECT_EQ(Plays->EnqueueRandomTracks(mix, 5, false), 2);
  EXPECT_EQ(Titles(), QStringList({"one", "three"}));
  EXPECT_EQ(Events.Events, QStringList({"53"}));
  EXPECT_EQ(Plays->EnqueueRandomTracks(mix, 1, false), 1);
  EXPECT_EQ(Queue().GetCount(), 3);

  // One album row is left, so the random choice has a single possible answer. Its tracks are gone,
  // so an album without tracks can be picked too.
  Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblDetail"));
  Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblAlbums WHERE album_id <> ?"), {album});
  EXPECT_EQ(Plays->GetRandomAlbumId(-1), album);
  Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblAlbums"));
  EXPECT_EQ(Plays->GetRandomAlbumId(-1), -1);
  // An empty table answers -1 whatever the argument is.
  EXPECT_EQ(Plays->GetRandomAlbumId(3), -1);
}

TEST_F(PlayQueueOperationsTest, PlaysAreRecordedOneByOne)
{
  const int id = Track(QStringLiteral("played.mp3"));
  bool exists = false;
  EXPECT_EQ(Plays->EnqueueTrack(id, exists, true, false), 0);
  EXPECT_TRUE(exists);
  Queue().SetCurrentIndex(0);
  Events.Events.clear();
  Plays->RecordPlayedTrack();
  // Asked for again without waiting, while the first play may still be in progress. Neither may be
  // lost or merged, hence two history rows and a play counter of 2.
  Plays->RecordPlayedTrack();
  WaitForHistory();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE Detail_ID = ?"), {id}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = ?"), {id}), 2);
  ASSERT_EQ(Events.Events.size(), 2);
  // The last number is the play counter after that play, 1 and then 2. Contains is used, so the
  // order of arrival is left open.
  EXPECT_TRUE(Events.Events.contains(QStringLiteral("97 %1 1").arg(id)));
  EXPECT_TRUE(Events.Events.contains(QStringLiteral("97 %1 2").arg(id)));

  // A track the database no longer has: the entry forgets its id, and no one hears of a play.
  Events.Events.clear();
  // No track row has this id, so recording finds nothing to count and resets the entry's DetailId
  // to -1.
  Queue().GetEntry(0).SetDetailId(4711);
  Plays->RecordPlayedTrack();
  WaitForHistory();
  EXPECT_EQ(Queue().GetEntry(0).DetailId, -1);
  EXPECT_TRUE(Events.Events.isEmpty());
}

TEST_F(PlayQueueOperationsTest, TheQueueComesBackFromRecentXml)
{
  const int id = Track(QStringLiteral("twice.mp3"));
  bool exists = false;
  Plays->EnqueueTrack(id, exists, false, false);
  Plays->EnqueueTrack(id, exists, false, false);
  // The ampersand in the title has to be escaped in the XML file and come back unchanged.
  Plays->EnqueueStream(QStringLiteral("https://radio.example/x"), QStringLiteral("X & Y"), -1);
  Queue().SetCurrentIndex(1);
  const QString first = Queue().GetEntry(0).EntryId;
  Plays->SaveRecentPlaylist();

  // Loads the file just written, while the first module still exists on the same database.
  TLumoraPLSDataModule again(*Lumora, State, Hooks, true);
  TNowPlayingList &queue = again.GetNowPlayingList();
  ASSERT_EQ(queue.GetCount(), 3);
  // Index 1 was current on saving, but the loaded queue starts with no current entry. Entry ids
  // are made anew as well, even for the two entries of one track.
  EXPECT_EQ(queue.GetCurrentIndex(), -1);
  EXPECT_NE(queue.GetEntry(0).EntryId, first);
  EXPECT_NE(queue.GetEntry(0).EntryId, queue.GetEntry(1).EntryId);
  EXPECT_EQ(queue.GetEntry(1).DetailId, id);
  EXPECT_EQ(queue.GetEntry(1).FileName, File(QStringLiteral("twice.mp3")));
  EXPECT_EQ(queue.GetEntry(2).Title, QStringLiteral("X & Y"));
  // One system playlist, however often the module is made.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblPlaylists WHERE System = 1")), 1);
  EXPECT_EQ(again.DatabasePlaylists().NowPlayingPlaylistId(), Plays->DatabasePlaylists().NowPlayingPlaylistId());

  // A damaged file gives an empty queue.
  lumora::test::WriteFile(Plays->GetRecentPlaylistFileName(), "<?xml version=\"1.0\"?><xmldata><entries><entry fi");
  // The text breaks off inside its first entry; the constructor must still finish.
  TLumoraPLSDataModule damaged(*Lumora, State, Hooks, true);
  EXPECT_EQ(damaged.GetNowPlayingList().GetCount(), 0);
}

TEST_F(PlayQueueOperationsTest, AnOutsidePlayerPlaysTheFileJustHandedOver)
{
  TFakeOutsideList outside;
  State.SetWinampPlayer(true);
  // One file is already in the outside list, so what is handed over next starts at position 1. The
  // missing track takes no place.
  outside.Files << File(QStringLiteral("earlier.mp3"));
  const int missing = Track(QStringLiteral("missing.mp3"), -1, false);
  const int id = Track(QStringLiteral("new.mp3"));
  TIntegerList ids;
  ids.Add(missing);
  ids.Add(id);
  const int start = Plays->InsertTracks(ids, -1);
  EXPECT_EQ(start, 1);
  // With an outside player this sets the position in its list, so 1 is valid although the module's
  // own queue is empty.
  Queue().SetCurrentIndex(start);
  Plays->PlayCurrentEntry(false);
  EXPECT_EQ(outside.Played, QStringList({File(QStringLiteral("new.mp3"))}));
  EXPECT_EQ(Queue().GetCount(), 0); // the outside player's list is the queue

  bool exists = false;
  // The outside list holds the earlier file and the new one, so the track handed over again gets
  // position 2.
  EXPECT_EQ(Plays->EnqueueTrack(id, exists, true, false), 2);
  // Clearing reaches the outside player's list as well, including the file that was there before
  // the test handed anything over.
  Plays->ClearNowPlaying();
  EXPECT_TRUE(outside.Files.isEmpty());
}

} // namespace
