/*
 * Runs the playlist data module against a collection database and checks what it leaves there. The
 * parameterised fixture builds the module over the same database that the tests open through Main,
 * so a test writes with Plays and then reads the tables back with its own SQL. Callbacks in Hooks
 * answer the volume question and enter new files in the library, and they record what was asked of
 * them. A second fixture at the end forces an error in the middle of a shuffle and compares the
 * stored rows before and after it.
 */
#include "CollectionSettingsSupport.h"
#include "ManagementFixture.h"

#include "core/types/IntegerListUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "playlists/dialogs/EnqueueSimiliarFormUnit.h"
#include "playlists/dialogs/ImportPlaylistsFormUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"

#include <QDir>

#include <algorithm>

namespace {

// The playlist data module over the collection database of each engine.
class PlaylistDatabaseTest : public ManagementEngineFixture
{
protected:
  // The steps build on one another: the base class opens Session, Settings is pointed at that
  // database, the collection module connects, and the playlist module is made last from the
  // finished hooks.
  void SetUp() override
  {
    ManagementEngineFixture::SetUp();
    // A skip or fatal failure inside the base SetUp ends just that function, so it has to be asked
    // for again here. Without this check the lines below would run without a usable session.
    if (IsSkipped() || HasFatalFailure())
      return;
    PointSettingsAtDatabase(Session.GetConnectionInfo(), Folder, Settings);
    Lumora = std::make_unique<TLumoraDataModule>(Settings, Session);
    ASSERT_TRUE(Lumora->ConnectDBE(QString()));
    Hooks.UserDataFolder = Settings.UserDataFolder;
    // The same number on every call, so random choices that draw on it repeat from run to run.
    Hooks.Seed = [] { return 99u; };
    // A cancelled question is answered in two ways at once, with the flag and with -1.
    // CancelVolume is read when the question is put, so a test can change its answer after Plays
    // has been built.
    Hooks.SelectVolume = [this](bool &Cancelled) {
      ++VolumeQuestions;
      Cancelled = CancelVolume;
      return CancelVolume ? -1 : VolumeId;
    };
    // Stands in for the real import: it notes the file and inserts its library row directly. The
    // row has to exist when this returns, because the new track's id is then needed for the
    // playlist entry.
    Hooks.AddFilesToVolume = [this](const QStringList &Files, int Volume) {
      for (const QString &file : Files) {
        Added << file;
        AddTrack(QFileInfo(file).path(), QFileInfo(file).fileName());
      }
      EXPECT_EQ(Volume, VolumeId);
    };
    Plays = std::make_unique<TLumoraPLSDataModule>(*Lumora, State, Hooks, false);
  }
  // Plays was made from *Lumora and Lumora from Session, so they are released in the reverse order
  // before the base class cleans up. GoogleTest calls this even after a skipped SetUp, when both
  // pointers are still null and reset does nothing.
  void TearDown() override
  {
    Plays.reset();
    Lumora.reset();
    ManagementEngineFixture::TearDown();
  }
  // Gives the order numbers alone, sorted. Compared with 0, 1, 2 and so on, the result shows gaps
  // and duplicates but not which track holds which number.
  QList<int> Orders(int Playlist)
  {
    QList<int> orders;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT order_id FROM tblEntries WHERE playlist_id = ? ORDER BY order_id"), {Playlist});
    for (; !data.Eof(); data.Next())
      orders << data.Field(0).toInt();
    return orders;
  }
  // Sorted by track id and not by position, with a track that was entered twice listed twice. Use
  // it to check which tracks a playlist holds; a check of their order needs order_id, as the
  // import test does it.
  QList<int> Tracks(int Playlist)
  {
    QList<int> ids;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT detail_id FROM tblEntries WHERE playlist_id = ? ORDER BY detail_id"), {Playlist});
    for (; !data.Eof(); data.Next())
      ids << data.Field(0).toInt();
    return ids;
  }

  // Members are destroyed from the last to the first, so Plays goes before the hooks, the session
  // state, the collection module and the settings it was built with. Keep this order when adding a
  // member.
  TMemoryDatabaseSettings Settings;
  std::unique_ptr<TLumoraDataModule> Lumora;
  TLumoraSession State{QStringList()};
  TPLSDataModuleHooks Hooks;
  std::unique_ptr<TLumoraPLSDataModule> Plays;
  bool CancelVolume = false;
  int VolumeQuestions = 0;
  QStringList Added;
};

// Single quotes, double quotes and backslashes would break or change the text if it were pasted
// into SQL or escaped twice, so each text must come back exactly as given.
TEST_P(PlaylistDatabaseTest, TextsAreStoredAsTypedAndFoldersAreOptional)
{
  const QString name = QStringLiteral("Rock 'n' Roll \\ Live");
  const int id = Plays->CreatePlaylist(name, QStringLiteral("it's \"fine\""), -1, QStringLiteral("C:\\pics\\a.jpg"));
  ASSERT_GT(id, 0);
  const std::unique_ptr<TPlaylistItem> item = Plays->GetPlaylist(id);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Name, name);
  EXPECT_EQ(item->Comment, QStringLiteral("it's \"fine\""));
  EXPECT_EQ(item->Picture, QStringLiteral("C:\\pics\\a.jpg"));
  // Read with plain SQL because a folder of -1 must be stored as NULL, which an item returned by
  // the module would not show.
  EXPECT_TRUE(Value(QStringLiteral("SELECT folder_id FROM tblPlaylists WHERE playlist_id = ?"), {id}).isNull());
  EXPECT_EQ(Count(QStringLiteral("SELECT System FROM tblPlaylists WHERE playlist_id = ?"), {id}), 0);

  const int folder =
      int(Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblPlaylistFolders (folder_name) VALUES (?)"),
                                {QStringLiteral("F")}, QStringLiteral("tblPlaylistFolders")));
  const int inFolder = Plays->CreatePlaylist(QStringLiteral("In a folder"), QString(), folder, QString());
  EXPECT_EQ(Count(QStringLiteral("SELECT folder_id FROM tblPlaylists WHERE playlist_id = ?"), {inFolder}), folder);
  // The new values go to the playlist in the folder, which leaves the first one with its quoted
  // name for the deletion further down.
  Plays->UpdatePlaylist(inFolder, QStringLiteral("Renamed"), QStringLiteral("c"), QString());
  EXPECT_EQ(Plays->GetPlaylist(inFolder)->Name, QStringLiteral("Renamed"));

  // For a web radio the address takes the place of the name and the descriptive text that of the
  // comment, as the two checks below show.
  const QString address = QStringLiteral("http://radio.example/a'b\\c");
  const int channel = Plays->CreateWebradio(address, QStringLiteral("Tom's \\ radio"), -1);
  const std::unique_ptr<TPlaylistItem> radio = Plays->GetWebradio(channel);
  ASSERT_TRUE(radio);
  EXPECT_EQ(radio->Name, address);
  EXPECT_EQ(radio->Comment, QStringLiteral("Tom's \\ radio"));
  Plays->DeleteWebradio(channel);
  EXPECT_FALSE(Plays->GetWebradio(channel));

  // The list is filled by this call, so it comes after the creations and the renaming. "Renamed"
  // was created second and is still expected first, so the list does not follow the order of
  // creation.
  Plays->DatabasePlaylists().LoadPlaylists();
  ASSERT_EQ(Plays->DatabasePlaylists().Playlists().size(), 2u); // the system playlist is never listed
  EXPECT_EQ(Plays->DatabasePlaylists().Playlists()[0].Name, QStringLiteral("Renamed"));
  Plays->DeletePlaylist(id);
  EXPECT_FALSE(Plays->GetPlaylist(id));
  // One user playlist is left, so the result is its bare name. It also shows that the system
  // playlist is missing from the names.
  EXPECT_EQ(Plays->GetPlaylistNames(), QStringLiteral("Renamed"));
}

TEST_P(PlaylistDatabaseTest, UniqueNamesAndOrderIds)
{
  Plays->CreatePlaylist(QStringLiteral("Mix"), QString(), -1, QString());
  // Written in lower case on purpose. "Mix" is taken, and "Mix (1)" counts as taken by "mix (1)"
  // since case is ignored, so the first free name is "Mix (2)".
  Plays->CreatePlaylist(QStringLiteral("mix (1)"), QString(), -1, QString());
  EXPECT_EQ(Plays->GetUniquePlaylistName(QStringLiteral("Mix")), QStringLiteral("Mix (2)"));
  EXPECT_EQ(Plays->GetUniquePlaylistName(QStringLiteral("Other")), QStringLiteral("Other"));
  // The system playlist's name is free for the user.
  EXPECT_EQ(Plays->GetUniquePlaylistName(QStringLiteral("Now Playing")), QStringLiteral("Now Playing"));

  const int list = Plays->CreatePlaylist(QStringLiteral("Orders"), QString(), -1, QString());
  // An empty playlist starts at 0. Later the next number is the highest one plus one, not the
  // number of entries: orders 0, 1 and 5 give 6, where counting would give 3.
  EXPECT_EQ(Plays->DatabasePlaylists().GetNextOrderId(list), 0);
  const int a = AddTrack(QStringLiteral("/m"), QStringLiteral("a.mp3"));
  for (int order : {0, 1, 5})
    Plays->AddPlaylistEntry(list, a, order);
  EXPECT_EQ(Plays->DatabasePlaylists().GetNextOrderId(list), 6);

  const int b = AddTrack(QStringLiteral("/m"), QStringLiteral("b.mp3"));
  Plays->AddPlaylistEntry(list, b, 6);
  // The list holds track ids, not entry ids, so the single id a removes all three of its entries.
  // 999 belongs to no entry here and must not keep the others from being removed.
  TIntegerList remove;
  remove.Add(a);
  remove.Add(999);
  Plays->DatabasePlaylists().RemovePlaylistEntries(remove, list);
  EXPECT_EQ(Tracks(list), QList<int>({b}));
}

TEST_P(PlaylistDatabaseTest, StatisticsRoundRatingsAndCountWholeMegabytes)
{
  const int empty = Plays->CreatePlaylist(QStringLiteral("Empty"), QString(), -1, QString());
  // A playlist without entries reports -1 tracks, not 0, and empty texts for length and size.
  // Callers that show or add up the count have to allow for that.
  const TPLSStatistics none = Plays->GetPlaylistStatistics(empty);
  EXPECT_EQ(none.TrackCount, -1);
  EXPECT_EQ(none.AverageRating, 0);
  EXPECT_TRUE(none.TotalLength.isEmpty());
  EXPECT_TRUE(none.TotalSize.isEmpty());

  const int rated = Plays->CreatePlaylist(QStringLiteral("Rated"), QString(), -1, QString());
  Plays->AddPlaylistEntry(
      rated, AddTrack(QStringLiteral("/m"), QStringLiteral("r1.mp3"), -1, {{"rating", 255}, {"songlength", 100}}), 0);
  Plays->AddPlaylistEntry(
      rated, AddTrack(QStringLiteral("/m"), QStringLiteral("r2.mp3"), -1, {{"rating", 204}, {"songlength", 25}}), 1);
  // The mean of 255 and 204 is 229.5 and is expected as 229, so the fraction is dropped. The
  // lengths add up to 125 seconds, shown as 02:05.
  const TPLSStatistics stars = Plays->GetPlaylistStatistics(rated);
  EXPECT_EQ(stars.TrackCount, 2);
  EXPECT_EQ(stars.AverageRating, 229);
  EXPECT_EQ(stars.TotalLength, QStringLiteral("02:05"));

  // Files under a megabyte each still add up.
  const int sized = Plays->CreatePlaylist(QStringLiteral("Sized"), QString(), -1, QString());
  // Three files of 700000 bytes make 2100000 bytes, just over two megabytes of 1048576. If each
  // size were cut to whole megabytes before adding, the total would be 0.
  for (int i = 0; i < 3; ++i)
    Plays->AddPlaylistEntry(
        sized, AddTrack(QStringLiteral("/m"), QStringLiteral("s%1.mp3").arg(i), -1, {{"filesize", 700000}}), i);
  EXPECT_EQ(Plays->GetPlaylistStatistics(sized).TotalSize, QStringLiteral("2.00 MB"));
}

TEST_P(PlaylistDatabaseTest, ShufflingKeepsEveryEntryAndNumbersThemAnew)
{
  const int list = Plays->CreatePlaylist(QStringLiteral("Shuffle"), QString(), -1, QString());
  QList<int> ids;
  for (int i = 0; i < 6; ++i)
    ids << AddTrack(QStringLiteral("/m"), QStringLiteral("t%1.mp3").arg(i));
  // A playlist may hold a track more than once, so shuffling must carry over entries and not
  // distinct tracks. The seven entries get the orders 0, 3, 6 up to 18, and the shuffle has to
  // close those gaps.
  ids << ids[2]; // the same track twice
  for (int i = 0; i < ids.size(); ++i)
    Plays->AddPlaylistEntry(list, ids[i], i * 3);
  Plays->ShufflePlaylist(list);
  // Tracks returns ids in ascending order, so the expected ids are sorted as well. The comparison
  // proves that no entry was lost or doubled; it says nothing about the new sequence.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(Tracks(list), ids);
  EXPECT_EQ(Orders(list), QList<int>({0, 1, 2, 3, 4, 5, 6}));

  const int empty = Plays->CreatePlaylist(QStringLiteral("Nothing"), QString(), -1, QString());
  // With nothing to reorder the call must simply return and add nothing.
  Plays->ShufflePlaylist(empty);
  EXPECT_TRUE(Tracks(empty).isEmpty());
}

// Three kinds of file lie in the folder: one in the library, one in a subfolder that the library
// lacks, and a text file that is no music. Folders are searched with their subfolders.
TEST_P(PlaylistDatabaseTest, AddingFilesTakesEachOnceAndUnknownFilesFirstJoinTheLibrary)
{
  const QString music = QDir(Folder).filePath(QStringLiteral("music"));
  const QString known = music + QStringLiteral("/known.mp3");
  const QString fresh = music + QStringLiteral("/sub/fresh.mp3");
  lumora::test::WriteFile(known, "ID3");
  lumora::test::WriteFile(fresh, "ID3");
  lumora::test::WriteFile(music + QStringLiteral("/notes.txt"), "text");
  const int knownId = AddTrack(music, QStringLiteral("known.mp3"));
  const int list = Plays->CreatePlaylist(QStringLiteral("Files"), QString(), -1, QString());

  CancelVolume = true;
  // The unknown file found in the folder raises the volume question, once for the whole call.
  // Cancelling gives up everything, which is why the known track is passed by itself too.
  Plays->AddFilesToPlaylist(list, {music, known});
  EXPECT_EQ(VolumeQuestions, 1);
  EXPECT_TRUE(Tracks(list).isEmpty()) << "a cancelled volume adds nothing, not even the known files";

  CancelVolume = false;
  // The known file arrives twice, by its own path and through the folder, and must yield one
  // entry. The path that does not exist is dropped without stopping the rest.
  Plays->AddFilesToPlaylist(list, {known, music, QStringLiteral("/nowhere/x.mp3")});
  EXPECT_EQ(Added, QStringList({fresh}));
  // The row was inserted inside the hook, which does not hand its id back, so the id is looked up
  // by file name.
  const int freshId =
      Value(QStringLiteral("SELECT detail_id FROM tblDetail WHERE filename = ?"), {QStringLiteral("fresh.mp3")})
          .toInt();
  EXPECT_EQ(Tracks(list), QList<int>({knownId, freshId}));
  EXPECT_EQ(Orders(list), QList<int>({0, 1}));
}

TEST_P(PlaylistDatabaseTest, ImportedPlaylistFilesBecomeUniquelyNamedPlaylistsOfTheirFilesInOrder)
{
  const QString music = QDir(Folder).filePath(QStringLiteral("import"));
  QStringList outside;
  for (const char *name : {"one.mp3", "two.mp3", "three.mp3"}) {
    outside << music + QStringLiteral("/outside/") + QLatin1String(name);
    lumora::test::WriteFile(outside.last(), "ID3");
  }
  lumora::test::WriteFile(music + QStringLiteral("/inside.mp3"), "ID3");
  // Entered before the import, so its track id is lower than those of the outside files. Entries
  // sorted by id instead of by place in the list would put it first.
  const int insideId = AddTrack(music, QStringLiteral("inside.mp3"));
  Plays->CreatePlaylist(QStringLiteral("Rock"), QString(), -1, QString());
  // The library's file stands between the outside ones; the file order is the playlist's.
  const QString rock = music + QStringLiteral("/Rock.m3u");
  lumora::test::WriteFile(rock, (QStringLiteral("#EXTM3U\n%1\n%2\n%3\n%4\n")
                                     .arg(outside[0], music + QStringLiteral("/inside.mp3"), outside[1], outside[2]))
                                    .toUtf8());
  // The list file's base name has 130 letters, and its first 128 are already taken as a playlist
  // name. The import therefore has to shorten the name and make it unique as well.
  const QString longName = QString(130, QLatin1Char('n'));
  Plays->CreatePlaylist(longName.left(128), QString(), -1, QString());
  const QString longFile = music + QStringLiteral("/") + longName + QStringLiteral(".pls");
  lumora::test::WriteFile(
      longFile, (QStringLiteral("[playlist]\nFile1=%1\n").arg(music + QStringLiteral("/inside.mp3"))).toUtf8());
  const QString empty = music + QStringLiteral("/empty.m3u");
  lumora::test::WriteFile(empty, "#EXTM3U\n");

  QStringList failed;
  // Five paths go in and two playlists come out, in the order of their files. Only the missing
  // list counts as a failure; the empty list and the .txt path are passed over without a message.
  const QList<int> made = TImportPlaylistsForm::ImportPlaylists(
      *Plays, {music + QStringLiteral("/gone.m3u"), rock, empty, music + QStringLiteral("/notes.txt"), longFile},
      &failed);
  ASSERT_EQ(made.size(), 2) << "the unreadable, the empty and the unknown file make none, and the import goes on";
  ASSERT_EQ(failed.size(), 1);
  EXPECT_TRUE(failed[0].contains(QStringLiteral("gone.m3u"))) << failed[0].toStdString();

  EXPECT_EQ(Plays->GetPlaylist(made[0])->Name, QStringLiteral("Rock (1)"));
  EXPECT_EQ(Added, outside) << "the files outside the library join it first";
  QList<int> ordered;
  // Joined with the track table and sorted by order_id, because Tracks would hide the sequence
  // that matters here.
  TAdoDataSet entries(*Main);
  entries.Open(
      QStringLiteral("SELECT e.order_id, d.filename FROM tblEntries e JOIN tblDetail d ON d.detail_id = e.detail_id "
                     "WHERE e.playlist_id = ? ORDER BY e.order_id"),
      {made[0]});
  QStringList files;
  for (; !entries.Eof(); entries.Next()) {
    ordered << entries.Field(0).toInt();
    files << entries.Field(1).toString();
  }
  EXPECT_EQ(ordered, QList<int>({0, 1, 2, 3}));
  EXPECT_EQ(files, QStringList({"one.mp3", "inside.mp3", "two.mp3", "three.mp3"}));
  EXPECT_EQ(Tracks(made[1]), QList<int>({insideId}));

  // A name at the length limit is cut before its suffix is added, so the suffix stays.
  const QString cut = Plays->GetPlaylist(made[1])->Name;
  // 124 letters and the four characters of " (1)" make exactly 128. Adding the suffix first and
  // cutting afterwards would lose it and bring back the taken name.
  EXPECT_EQ(cut, longName.left(124) + QStringLiteral(" (1)"));
}

TEST_P(PlaylistDatabaseTest, SimilarTracksAreThoseOfArtistsRelatedToTheTracksArtistByTheListedTypes)
{
  const QString music = QDir(Folder).filePath(QStringLiteral("similar"));
  // Track file, its artist, and the relation type from the seed's artist (0: none).
  const struct
  {
    const char *File, *Artist;
    int Relation;
  } rows[] = {{"seed.mp3", "Seed", 0},
              {"one.mp3", "Member", 1},
              {"ninety.mp3", "Similar", 99},
              {"seven.mp3", "Other", 7},
              {"lone.mp3", "Lone", 0}};
  QMap<QString, int> tracks;
  // Stays -1 until the first row has been stored, which makes that row's artist the one the
  // relations start from. The seed therefore has to remain first in the table.
  int seedArtist = -1;
  for (const auto &row : rows) {
    lumora::test::WriteFile(music + QLatin1Char('/') + QLatin1String(row.File), "ID3");
    const int track = AddTrack(music, QLatin1String(row.File));
    tracks[QLatin1String(row.File)] = track;
    const int artist = int(Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"),
                                                 {QLatin1String(row.Artist)}, QStringLiteral("tblArtists")));
    Main->Execute(QStringLiteral(
                      "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 0)"),
                  {artist, track, QLatin1String(row.Artist)});
    // Relations run from the seed's artist to the other one. Types 1 and 99 are expected to count
    // as similar and type 7 is not, while the lone artist gets no relation at all.
    if (seedArtist == -1)
      seedArtist = artist;
    else if (row.Relation)
      Main->Execute(
          QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, ?)"),
          {seedArtist, artist, row.Relation});
  }
  TNowPlayingList &queue = Plays->GetNowPlayingList();
  // 50 is far more than can match, so the returned number is that of the matching tracks: two. The
  // seed's own track is not among them.
  EXPECT_EQ(Plays->EnqueueRandomTracks(TEnqueueSimiliarForm::SimilarTracksQuery(tracks["seed.mp3"]), 50, true), 2);
  QStringList queued;
  for (int i = 0; i < queue.GetCount(); ++i)
    queued << QFileInfo(queue.GetEntry(i).FileName).fileName();
  // The tracks are queued in random order, so the names are sorted before they are compared.
  queued.sort();
  EXPECT_EQ(queued, QStringList({"ninety.mp3", "one.mp3"}));
  // An artist without relations gives an empty result, and the two tracks queued before stay in
  // place.
  EXPECT_EQ(Plays->EnqueueRandomTracks(TEnqueueSimiliarForm::SimilarTracksQuery(tracks["lone.mp3"]), 50, true), 0);
  EXPECT_EQ(queue.GetCount(), 2);
}

LUMORA_INSTANTIATE_ENGINES(PlaylistDatabaseTest);

// An error halfway through rewriting a playlist leaves it as it was.
class PlaylistShuffleFailureTest : public ManagementFixture
{};

// Not run for each engine, since it depends on an SQLite trigger and on the sqlite3 program
// reading the database file.
TEST_F(PlaylistShuffleFailureTest, AFailingInsertLeavesThePlaylistAsItWas)
{
  TMemoryDatabaseSettings settings;
  settings.UserDataFolder = Folder + QLatin1Char('/');
  settings.RecentDatabase = Session.GetConnectionInfo().FileName;
  TLumoraDataModule lumora(settings, Session);
  ASSERT_TRUE(lumora.ConnectDBE(QString()));
  TLumoraSession state{QStringList()};
  TLumoraPLSDataModule plays(lumora, state, {}, false);
  const int list = plays.CreatePlaylist(QStringLiteral("Fragile"), QString(), -1, QString());
  for (int i = 0; i < 5; ++i)
    plays.AddPlaylistEntry(list, AddTrack(QStringLiteral("/m"), QStringLiteral("f%1.mp3").arg(i)), i * 10);
  // The counter and the trigger are set up after the five entries are in; set up earlier, they
  // would make the third of those inserts fail instead of the shuffle's.
  Main->Execute(QStringLiteral("CREATE TABLE shuffle_count (n INTEGER)"));
  Main->Execute(QStringLiteral("INSERT INTO shuffle_count VALUES (0)"));
  // Each insert raises n by one, and the third is refused. ABORT undoes just the failing statement
  // and leaves the transaction open, so the rows changed before it come back only if the module
  // rolls back itself.
  Main->Execute(QStringLiteral("CREATE TRIGGER third_insert_fails BEFORE INSERT ON tblEntries BEGIN "
                               "UPDATE shuffle_count SET n = n + 1; "
                               "SELECT RAISE(ABORT, 'third insert') WHERE (SELECT n FROM shuffle_count) = 3; END"));
  QByteArray before;
  const QString file = Session.GetConnectionInfo().FileName;
  const QString query = QStringLiteral("SELECT detail_id, order_id FROM tblEntries ORDER BY entry_id");
  // A separate process sees committed data alone, so changes still pending in the module's own
  // connection cannot pass for the stored state.
  lumora::test::RunProgram(QStringLiteral("sqlite3"), {file, query}, &before);
  EXPECT_THROW(plays.ShufflePlaylist(list), std::exception);
  QByteArray after;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sqlite3"), {file, query}, &after), 0);
  EXPECT_EQ(after, before);
  // Two empty outputs would be equal as well; five lines prove that the rows were really read.
  EXPECT_EQ(after.count('\n'), 5);
}

} // namespace
