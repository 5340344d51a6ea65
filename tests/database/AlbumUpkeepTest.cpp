/*
 * Checks the upkeep that derives album, artist and genre rows from the track rows. Tests insert
 * tracks and artist links, call the upkeep methods of the management module, and read the derived
 * columns back by SQL. WriteTrackArtists stores the links of a track; UpdateArtistsAndGenres later
 * gives them their artist ids, creates the artist and genre rows and empties the artist queue, so
 * it has to run before artist rows are checked. Other tests cover runs limited to later tracks,
 * calls from several threads, work put off while tracks are being added, and the rows of
 * sub-tracks.
 */
#include "ManagementFixture.h"

#include <QFile>
#include <QThread>

#include <atomic>

namespace {

// Adds nothing to the fixture. Googletest names a suite after its class, so the tests here and the
// instantiation at the end need a class of their own.
class AlbumUpkeepTest : public ManagementEngineFixture
{};

// Count is a length in characters, not a number of ids. Ids have six digits, so n of them take 7n
// - 1 characters, and the loop stops at the first length that reaches Count: 14000 gives 2001 ids
// and 14006 characters, 15000 gives 2143 ids and exactly 15000.
QString Ids(int Count)
{
  QStringList ids;
  for (int i = 0; ids.join(QLatin1Char(',')).size() < Count; ++i)
    ids << QString::number(100000 + i);
  return ids.join(QLatin1Char(','));
}

} // namespace

TEST_P(AlbumUpkeepTest, AlbumSummaries)
{
  struct TTrack
  {
    const char *Path;
    QVariantMap Fields;
  };
  struct TCase
  {
    // Also used as the name of the album, so it is part of the data: the case "no sort order"
    // expects its own name back as the sort order.
    const char *Name;
    QList<TTrack> Tracks;
    const char *Column;
    // An invalid variant means that the column must be NULL.
    QVariant Expected;
    const char *FirstArtist = nullptr; // every track's first linked artist, also as its sort name
  };
  // Average ratings snap to fixed steps: 140 still falls to 127, 141 rises to 153, and 10 falls to
  // no rating, stored as NULL. Folders named CD1 and CD2 give their common parent as the path;
  // otherwise the alphabetically first folder wins, whatever the order of insertion. An album
  // artist counts only if all tracks carry the same one; one track without it is enough for
  // Various Artists. Sizes are summed before rounding: 1572864 + 1048576 bytes are 2.5 MB, stored
  // as 2. The sort name "The Band" is turned into "Band, The".
  const TCase cases[] = {
      {"rating 127.5", {{"/m/a", {{"rating", 127}}}, {"/m/a", {{"rating", 128}}}}, "AvgRating", 127},
      {"rating 140", {{"/m/a", {{"rating", 140}}}}, "AvgRating", 127},
      {"rating 141", {{"/m/a", {{"rating", 141}}}}, "AvgRating", 153},
      {"rating 10", {{"/m/a", {{"rating", 10}}}}, "AvgRating", QVariant()},
      {"disc folders", {{"/m/Album/CD1", {}}, {"/m/Album/CD2", {}}}, "AlbumPath", QStringLiteral("/m/Album")},
      {"long disc names",
       {{"/m/A/Some Album Disc 1", {}}, {"/m/A/Some Album Disc 2", {}}},
       "AlbumPath",
       QStringLiteral("/m/A/Some Album Disc 1")},
      {"unrelated folders", {{"/m/Zeta", {}}, {"/m/Alpha", {}}}, "AlbumPath", QStringLiteral("/m/Alpha")},
      {"numbered parents",
       {{"/m/2001/Best Of", {}}, {"/m/2002/Best Of", {}}},
       "AlbumPath",
       QStringLiteral("/m/2001/Best Of")},
      {"two album artists",
       {{"/m/a", {{"AlbumArtist", QStringLiteral("X")}}}, {"/m/a", {{"AlbumArtist", QStringLiteral("Y")}}}},
       "AlbumArtist",
       QStringLiteral("Various Artists")},
      {"one album artist",
       {{"/m/a", {{"AlbumArtist", QStringLiteral("X")}}}, {"/m/a", {{"AlbumArtist", QStringLiteral("X")}}}},
       "AlbumArtist",
       QStringLiteral("X")},
      {"album artist beside none",
       {{"/m/a", {{"AlbumArtist", QStringLiteral("X")}}}, {"/m/a", {}}},
       "AlbumArtist",
       QStringLiteral("Various Artists")},
      {"no album artist, no links", {{"/m/a", {}}}, "AlbumArtist", QStringLiteral("Various Artists")},
      {"no album artist, one first artist",
       {{"/m/a", {}}, {"/m/a", {}}},
       "AlbumArtist",
       QStringLiteral("The Band"),
       "The Band"},
      {"sort order from the first artist", {{"/m/a", {}}}, "ArtistSortOrder", QStringLiteral("Band, The"), "The Band"},
      // One column from the tracks, the other from the links, of the same album.
      {"album artist beside a linked sort order",
       {{"/m/a", {{"AlbumArtist", QStringLiteral("X")}}}},
       "AlbumArtist",
       QStringLiteral("X"),
       "The Band"},
      {"linked sort order beside an album artist",
       {{"/m/a", {{"AlbumArtist", QStringLiteral("X")}}}},
       "ArtistSortOrder",
       QStringLiteral("Band, The"),
       "The Band"},
      {"no sort order", {{"/m/a", {}}}, "AlbumSortorder", QStringLiteral("no sort order")},
      {"size", {{"/m/a", {{"filesize", 1572864}}}, {"/m/a", {{"filesize", 1048576}}}}, "TotalSize", 2}, // 2.5 to even
  };
  // Builds a fresh album for a case and returns its id. File names restart at 1.mp3 for every
  // album, so the same path occurs in many cases and only the album id keeps their tracks apart.
  const auto addCase = [this](const TCase &c) {
    const int album = AddAlbum(QLatin1String(c.Name));
    int n = 0;
    for (const TTrack &t : c.Tracks) {
      const int track = AddTrack(QLatin1String(t.Path), QStringLiteral("%1.mp3").arg(++n), album, t.Fields);
      if (c.FirstArtist != nullptr) {
        TMultipleArtists artists;
        artists.AddArtist(QString(), QLatin1String(c.FirstArtist), QLatin1String(c.FirstArtist));
        Module->WriteTrackArtists(track, artists, nullptr, true);
      }
    }
    return album;
  };
  // The column name is put into the SQL text because a placeholder can bind only values. Both
  // sides are compared as text, so the number type an engine returns for the column does not
  // matter. How tells the two rounds apart in a failure message.
  const auto check = [this](const TCase &c, int Album, const char *How) {
    const QVariant stored =
        Value(QStringLiteral("SELECT %1 FROM tblAlbums WHERE Album_ID=?").arg(QLatin1String(c.Column)), {Album});
    if (c.Expected.isValid())
      EXPECT_EQ(stored.toString(), c.Expected.toString()) << c.Name << ", " << How;
    else
      EXPECT_TRUE(stored.isNull()) << c.Name << ", " << How << ": " << stored.toString().toStdString();
  };
  for (const TCase &c : cases) {
    const int album = addCase(c);
    Module->UpdateAlbumSummary(album);
    check(c, album, "alone");
  }
  // All at once, as the adding job summarises a chunk's albums: no album takes another's values.
  QList<int> albums;
  // New albums instead of those of the first round, whose columns are already filled and would
  // hide a batch that writes nothing.
  for (const TCase &c : cases)
    albums << addCase(c);
  // Every id is passed twice; a repeated id must not double the sums or counts.
  Module->UpdateAlbumSummaries(albums + albums);
  for (size_t i = 0; i < std::size(cases); ++i)
    check(cases[i], albums.at(static_cast<qsizetype>(i)), "together");
}

TEST_P(AlbumUpkeepTest, TheAlbumsOfAFileAreSummedUpAgain)
{
  // One file on two albums (a row and a second row of the same file), another file alone.
  const int first = AddAlbum(QStringLiteral("First")), second = AddAlbum(QStringLiteral("Second")),
            other = AddAlbum(QStringLiteral("Other"));
  AddTrack(QStringLiteral("/m/a"), QStringLiteral("1.mp3"), first);
  AddTrack(QStringLiteral("/m/a"), QStringLiteral("1.mp3"), second);
  AddTrack(QStringLiteral("/m/a"), QStringLiteral("2.mp3"), second);
  AddTrack(QStringLiteral("/m/b"), QStringLiteral("3.mp3"), other);
  // Reads a missing total as 0, the same value that stale() writes.
  const auto items = [this](int Album) {
    return Count(QStringLiteral("SELECT COALESCE(TotalItems, 0) FROM tblAlbums WHERE Album_ID=?"), {Album});
  };
  // Resets the totals of all albums, so any value other than 0 afterwards shows that this album
  // was summed up again.
  const auto stale = [this] { Main->Execute(QStringLiteral("UPDATE tblAlbums SET TotalItems = 0")); };

  stale();
  Module->UpdateAlbumSummaryOfFile(QStringLiteral("/m/a/1.mp3"));
  EXPECT_EQ(items(first), 1);
  // The second album is summed up as a whole, not just for the file named: it holds 1.mp3 and
  // 2.mp3.
  EXPECT_EQ(items(second), 2);
  EXPECT_EQ(items(other), 0) << "an album without the file stays as it was";

  stale();
  Module->UpdateAlbumOfFile(QStringLiteral("/m/b/3.mp3"));
  EXPECT_EQ(items(other), 1);
  EXPECT_EQ(items(first) + items(second), 0);

  // A file outside the collection changes nothing.
  stale();
  Module->UpdateAlbumOfFile(QStringLiteral("/m/c/4.mp3"));
  Module->UpdateAlbumSummaryOfFile(QStringLiteral("/m/c/4.mp3"));
  EXPECT_EQ(items(first) + items(second) + items(other), 0);
}

TEST_P(AlbumUpkeepTest, ItemsArtistsAndCaseInsensitiveNames)
{
  // Ten tracks, one of them with three sub-tracks: twelve items.
  const int album = AddAlbum(QStringLiteral("Mix"));
  // Ends up as the id of the tenth track, which becomes the one with sub-tracks. The artist loop
  // further down counts back from it.
  int parent = -1;
  for (int i = 0; i < 10; ++i)
    parent = AddTrack(QStringLiteral("/m/mix"), QStringLiteral("%1.mp3").arg(i), album,
                      {{"genre", i % 2 ? QStringLiteral("Rock") : QStringLiteral("rock")}, {"TotalArtists", 1}});
  Main->Execute(QStringLiteral("UPDATE tblDetail SET mixmaster=1 WHERE Detail_ID=?"), {parent});
  Module->InsertSubtrackRows(
      parent, QStringLiteral("<s><t><Title>1</Title></t><t><Title>2</Title></t><t><Title>3</Title></t></s>"));
  Module->UpdateAlbumSummary(album);
  // The parent of the sub-tracks is not counted itself: 9 plain tracks plus 3 sub-tracks are 12.
  EXPECT_EQ(Count(QStringLiteral("SELECT TotalItems FROM tblAlbums WHERE Album_ID=?"), {album}), 12);

  // One first artist on every track: the album artist is that artist; names in two spellings
  // give one artist row and one genre row.
  for (int i = 0; i < 10; ++i) {
    TMultipleArtists artists;
    artists.AddArtist(QString(), i % 2 ? QStringLiteral("ABBA") : QStringLiteral("Abba"));
    // Relies on the ten tracks having consecutive ids, which holds only while nothing else is
    // added to tblDetail inside the loop that creates them.
    Module->WriteTrackArtists(parent - i, artists, nullptr, true);
  }
  // Either spelling may be the one that is kept, so the comparison ignores case.
  EXPECT_EQ(Module->GetAlbumArtistOfAlbum(album).toLower(), QStringLiteral("abba"));
  Module->UpdateArtistsAndGenres();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE lower(GenreName) = 'rock'")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE lower(ArtistName) = 'abba'")), 1);
  // Ten and not twelve: the links were written for the ten track rows, not for the sub-tracks.
  EXPECT_EQ(Count(QStringLiteral("SELECT TotalItems FROM tblArtists WHERE lower(ArtistName) = 'abba'")), 10);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL")), 0);
  EXPECT_TRUE(Module->ArtistQueue().isEmpty());
  // The lookup by name ignores case as well; otherwise it would add a second row for the other
  // spelling.
  EXPECT_EQ(Module->GetOrAddArtistId(QStringLiteral("abba")), Module->GetOrAddArtistId(QStringLiteral("ABBA")));
  // A second pass adds nothing, also not for tracks without a genre.
  AddTrack(QStringLiteral("/m/other"), QStringLiteral("x.mp3"));
  Module->UpdateArtistsAndGenres();
  Module->UpdateArtistsAndGenres();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE GenreName IS NULL")), 0);
}

// The middle chunks of an adding job look only at their own tracks: the genres of tracks from the
// given key on, the artists of links that have no artist yet, and the album sort orders of those
// tracks (tracks without an album, whose sort order is empty too, are left alone).
TEST_P(AlbumUpkeepTest, LaterTracksBringTheirGenresAndArtistsAlone)
{
  const int album = AddAlbum(QStringLiteral("Sorted"));
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumSortOrder = 'Sorted, The' WHERE Album_ID = ?"), {album});
  // The order of creation matters: this track and the one without an album must get lower ids than
  // the track whose id is used as the starting key.
  const int earlier = AddTrack(QStringLiteral("/m/a"), QStringLiteral("1.mp3"), album,
                               {{"genre", QStringLiteral("Earlier Genre")}, {"albumsortorder", QVariant()}});
  const int loose =
      AddTrack(QStringLiteral("/m/b"), QStringLiteral("4.mp3"), -1, {{"albumsortorder", QString(QLatin1String(""))}});
  const int first =
      AddTrack(QStringLiteral("/m/a"), QStringLiteral("2.mp3"), album,
               {{"genre", QStringLiteral("Later Genre")}, {"albumsortorder", QString(QLatin1String(""))}});
  const int second = AddTrack(QStringLiteral("/m/a"), QStringLiteral("3.mp3"), album,
                              {{"genre", QStringLiteral("Later Genre")}, {"albumsortorder", QVariant()}});
  const auto sortOrder = [this](int Track) {
    return Value(QStringLiteral("SELECT albumsortorder FROM tblDetail WHERE Detail_ID = ?"), {Track});
  };
  for (const auto &[track, name] : {std::pair{first, "Later Artist"}, std::pair{second, "Later Artist"}}) {
    TMultipleArtists artists;
    artists.AddArtist(QString(), QLatin1String(name));
    Module->WriteTrackArtists(track, artists, nullptr, true);
  }
  const auto genres = [this](const char *Name) {
    return Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE GenreName = ?"), {QLatin1String(Name)});
  };
  // The second pass must leave everything as it is: one genre row, one artist row and a total of
  // 2, not 4.
  for (int pass = 0; pass < 2; ++pass) {
    // The last argument is the lowest track id to look at. It is included, since the first track
    // itself is expected to get its genre and sort order.
    Module->UpdateArtistsAndGenres(true, nullptr, first);
    EXPECT_EQ(genres("Later Genre"), 1) << pass;
    EXPECT_EQ(genres("Earlier Genre"), 0) << pass;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Later Artist'")), 1) << pass;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL")), 0) << pass;
    EXPECT_EQ(Count(QStringLiteral("SELECT TotalItems FROM tblArtists WHERE ArtistName = 'Later Artist'")), 2) << pass;
    EXPECT_EQ(sortOrder(first).toString(), QStringLiteral("Sorted, The")) << pass;
    EXPECT_EQ(sortOrder(second).toString(), QStringLiteral("Sorted, The")) << pass;
    // This track is in the same album, but its id lies below the key, so its sort order has to
    // stay NULL until the full pass.
    EXPECT_TRUE(sortOrder(earlier).isNull()) << pass;
  }
  // The whole collection again, as the last chunk does.
  Module->UpdateArtistsAndGenres(true);
  EXPECT_EQ(genres("Earlier Genre"), 1);
  EXPECT_EQ(genres("Later Genre"), 1);
  EXPECT_EQ(sortOrder(earlier).toString(), QStringLiteral("Sorted, The"));
  EXPECT_EQ(sortOrder(loose).toString(), QString());
}

TEST_P(AlbumUpkeepTest, RatingZeroIsNullOnEveryPath)
{
  const int album = AddAlbum(QStringLiteral("Low"));
  // A rating of 10 is too low for the first step and so counts as none.
  const int track =
      AddTrack(QStringLiteral("/m/low"), QStringLiteral("a.mp3"), album, {{"rating", 10}, {"TotalArtists", 1}});
  TMultipleArtists artists;
  artists.AddArtist(QString(), QStringLiteral("Quiet"));
  Module->WriteTrackArtists(track, artists, nullptr, true);
  Module->UpdateArtistsAndGenres();
  EXPECT_TRUE(Value(QStringLiteral("SELECT AvgRating FROM tblArtists WHERE ArtistName='Quiet'")).isNull());
  // The second path to the same column; it must also store NULL and not 0.
  Module->UpdateAllArtistTotals();
  EXPECT_TRUE(Value(QStringLiteral("SELECT AvgRating FROM tblArtists WHERE ArtistName='Quiet'")).isNull());
  // Shows that the artist row exists and was summed up. Without this, the NULL checks could pass
  // for an artist that was never written.
  EXPECT_EQ(Count(QStringLiteral("SELECT TotalItems FROM tblArtists WHERE ArtistName='Quiet'")), 1);
}

TEST_P(AlbumUpkeepTest, LongIdListsAreCutAtCommas)
{
  // The lengths lie around the limit of 15000 characters: exactly 15000 still fits in one piece,
  // while 40000 needs three.
  const struct
  {
    int Length;
    int Pieces;
  } cases[] = {{14000, 1}, {40000, 3}, {15000, 1}};
  for (const auto &c : cases) {
    const QString ids = Ids(c.Length);
    const QStringList pieces = SplitIdList(ids);
    EXPECT_EQ(pieces.size(), c.Pieces) << c.Length;
    // Joining the pieces gives the input back, so no id is lost, repeated or cut in two.
    EXPECT_EQ(pieces.join(QLatin1Char(',')), ids);
    // A piece may run past 15000 to the next comma, which with six-digit ids is at most 7
    // characters more.
    for (const QString &piece : pieces)
      EXPECT_LE(piece.size(), 15007);
  }
  // A comma at the end must not produce an empty piece, which would leave a gap in an SQL list.
  EXPECT_EQ(SplitIdList(QStringLiteral("12,"), 100), QStringList{QStringLiteral("12")});

  // A long selection still finds the albums and artists of its tracks.
  const int album = AddAlbum(QStringLiteral("Far"));
  const int track = AddTrack(QStringLiteral("/m/far"), QStringLiteral("a.mp3"), album);
  TMultipleArtists artists;
  artists.AddArtist(QString(), QStringLiteral("Far Away"));
  Module->WriteTrackArtists(track, artists, nullptr, true);
  // Starts from an empty queue, so the name found later can come only from QueueArtistsOfTracks.
  Module->ClearArtistQueue();
  // The one real track stands at the very end, so it is found only if the last piece is searched
  // too.
  const QString list = Ids(40000) + QStringLiteral(",%1").arg(track);
  QList<int> albums;
  Module->GetAlbumIdsOfTracks(list, albums);
  EXPECT_EQ(albums, QList<int>{album});
  Module->QueueArtistsOfTracks(list);
  EXPECT_EQ(Module->ArtistQueue(), QStringList{QStringLiteral("Far Away")});
  // Text that is not a plain list of ids has to end in an exception instead of selecting other
  // tracks.
  EXPECT_THROW(Module->QueueArtistsOfTracks(QStringLiteral("1) OR (1=1")), EAdoError);
}

TEST_P(AlbumUpkeepTest, EmptyAlbumsGoExceptDownloadedOnes)
{
  const int empty = AddAlbum(QStringLiteral("Empty"));
  const int kept = AddAlbum(QStringLiteral("Kept"));
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET Downloaded=1 WHERE Album_ID=?"), {kept});
  const int used = AddAlbum(QStringLiteral("Used"));
  AddTrack(QStringLiteral("/m/u"), QStringLiteral("a.mp3"), used);
  // In SQL, NOT IN over a list with a NULL in it is never true. A delete written that way would
  // remove no album at all as soon as one track has none.
  AddTrack(QStringLiteral("/m/u"), QStringLiteral("b.mp3")); // no album: NULL album_id
  Module->DeleteEmptyAlbums();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID=?"), {empty}), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID IN (?, ?)"), {kept, used}), 2);
}

TEST_P(AlbumUpkeepTest, WorkersUseTheirOwnConnection)
{
  const int album = AddAlbum(QStringLiteral("Threads"));
  AddTrack(QStringLiteral("/m/t"), QStringLiteral("a.mp3"), album, {{"songlength", 61}});
  // Kept only to compare addresses after the thread has ended; it must not be dereferenced then,
  // as the worker's connection may be gone.
  TAdoConnection *workerConnection = nullptr;
  QString error;
  QThread *worker = QThread::create([&] {
    // An exception that left the thread function would end the whole test program, so it is
    // carried out as text and checked on the main thread.
    try {
      workerConnection = &Module->Connection();
      Module->UpdateAlbumSummary(album);
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    }
  });
  worker->start();
  worker->wait();
  delete worker;
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_NE(workerConnection, Main.get());
  // The same call on the main thread still returns the main connection: the choice depends on the
  // calling thread.
  EXPECT_EQ(&Module->Connection(), Main.get());
  EXPECT_EQ(Count(QStringLiteral("SELECT TotalLength FROM tblAlbums WHERE Album_ID=?"), {album}), 61);
}

TEST_P(AlbumUpkeepTest, CallsFromSeveralThreadsDoNotOverlap)
{
  const int album = AddAlbum(QStringLiteral("Shared"));
  QList<int> tracks;
  for (int i = 0; i < 3; ++i)
    tracks << AddTrack(QStringLiteral("/m/s"), QStringLiteral("%1.mp3").arg(i), album, {{"TotalArtists", 1}});
  // Counted instead of asserted in the workers, because the function runs on three threads at
  // once.
  std::atomic<int> failures{0};
  // Each caller has a track of its own, but all of them share the album, the artist queue and the
  // derived tables. The names run through the suffixes 0 to 2 twice, so artists are created in the
  // first three rounds and found again in the last three.
  auto work = [&](int Track, const QString &Name) {
    try {
      for (int i = 0; i < 6; ++i) {
        TMultipleArtists artists;
        artists.AddArtist(QString(), Name + QString::number(i % 3));
        Module->WriteTrackArtists(Track, artists, nullptr, true);
        Module->QueueArtistUpdate(Name);
        Module->UpdateArtistsAndGenres();
        Module->UpdateAlbumSummary(album);
      }
    } catch (const std::exception &) {
      ++failures;
    }
  };
  QThread *first = QThread::create(work, tracks.at(0), QStringLiteral("First"));
  QThread *second = QThread::create(work, tracks.at(1), QStringLiteral("Second"));
  first->start();
  second->start();
  // The main thread does the same work while both workers run, so its connection takes part in the
  // contention too.
  work(tracks.at(2), QStringLiteral("Main"));
  first->wait();
  second->wait();
  delete first;
  delete second;
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(Module->ArtistQueue().isEmpty());
  // Each write replaces the artists of its track: 18 writes leave one link for each of the 3
  // tracks.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail")), 3);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL")), 0);
}

TEST_P(AlbumUpkeepTest, ArtistPicturesAndBiographiesFromTags)
{
  QStringList movedAs;
  TManagementHooks hooks;
  // Records the name it is given and returns the path unchanged, so the picture is still found at
  // its original place.
  hooks.MoveArtistPicture = [&](const QString &File, const QString &Name) {
    movedAs << Name;
    return File;
  };
  TManagementDataModule module(*Main, Session, hooks);
  const QString picture = QDir(Folder).filePath(QStringLiteral("p.jpg"));
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\xff\xd8\xff\xe0jpeg");
  // Closed before use, so that the buffered bytes are on disk when the module reads the picture.
  file.close();
  const char *names[] = {"..", ".hidden", "../../etc/x", "AC/DC: Live?"};
  for (const char *name : names) {
    module.SetArtistBiography(QLatin1String(name), QStringLiteral("Bio"));
    module.SetArtistPicture(QLatin1String(name), picture);
  }
  // Three names for four artists: ".." has nothing left once its leading dots are gone, so the
  // hook is not called for it. In the others, leading dots go and the characters / : ? become
  // underscores, so "../../etc/x" turns into "_.._etc_x".
  EXPECT_EQ(movedAs,
            (QStringList{QStringLiteral("hidden"), QStringLiteral("_.._etc_x"), QStringLiteral("AC_DC_ Live_")}));
  // All four rows are filled, also the one whose picture was not passed to the hook, and they are
  // found under their unchanged names.
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE Biography = 'Bio' AND ArtistPicture IS NOT NULL")),
      4);
  module.UpdateArtistFlags();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE HasPicture = 1 AND HasBiography = 1")), 4);
}

// A pass over the later tracks alone puts right the flags of the biographies and pictures its cache
// writes, as a pass over the whole collection does.
TEST_P(AlbumUpkeepTest, LaterTracksFlagTheBiographiesTheirCacheWrites)
{
  const int track = AddTrack(QStringLiteral("/m/a"), QStringLiteral("1.mp3"), -1);
  TMultipleArtists artists;
  artists.AddArtist(QString(), QStringLiteral("Told"));
  Module->WriteTrackArtists(track, artists, nullptr, true);
  // The text is only in the cache at this point. The query at the end reads the table, so the pass
  // has to write the text and set the flag in the same run.
  Module->BiographyCache().Remember(QStringLiteral("Told"), QString(), QStringLiteral("Bio"));
  Module->UpdateArtistsAndGenres(true, nullptr, track);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Told' AND Biography = 'Bio' AND "
                                 "HasBiography = 1")),
            1);
}

TEST_P(AlbumUpkeepTest, AddingDefersTheUpkeepUntilForced)
{
  bool adding = true;
  TManagementHooks hooks;
  // The hook reads the variable by reference when it is called, so the variable has to outlive the
  // module.
  hooks.IsAdding = [&] { return adding; };
  TManagementDataModule module(*Main, Session, hooks);
  const int album = AddAlbum(QStringLiteral("Later"));
  AddTrack(QStringLiteral("/m/later"), QStringLiteral("a.mp3"), album, {{"songlength", 61}});
  const int empty = AddAlbum(QStringLiteral("Empty"));
  module.QueueArtistUpdate(QStringLiteral("Queued"));
  module.UpdateAlbumSummary(album);
  module.UpdateArtistsAndGenres();
  module.DeleteEmptyAlbums();
  // NULL and not 0 or 61 shows that the summary was skipped, not computed.
  EXPECT_TRUE(Value(QStringLiteral("SELECT TotalLength FROM tblAlbums WHERE Album_ID=?"), {album}).isNull());
  // A pass that is put off must leave the queue alone, or the name would be lost for the later
  // run.
  EXPECT_EQ(module.ArtistQueue(), QStringList{QStringLiteral("Queued")});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID=?"), {empty}), 1);

  // Adding is still true here, so it is the argument that makes the upkeep run, not the end of the
  // adding.
  module.UpdateAlbumSummary(album, true);
  module.UpdateArtistsAndGenres(true);
  module.DeleteEmptyAlbums(true);
  EXPECT_EQ(Count(QStringLiteral("SELECT TotalLength FROM tblAlbums WHERE Album_ID=?"), {album}), 61);
  EXPECT_TRUE(module.ArtistQueue().isEmpty());
  // A queued name without tracks still gets its artist row.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName='Queued' AND TotalItems=0")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID=?"), {empty}), 0);
}

TEST_P(AlbumUpkeepTest, SubtrackValuesOfThePlayingFile)
{
  const int parent = AddTrack(QStringLiteral("/m/mix"), QStringLiteral("mix.mp3"));
  Module->InsertSubtrackRows(parent,
                             QStringLiteral("<m><t><Title>1</Title></t><t><Title>2</Title><Genre>Pop</Genre></t></m>"));
  const QString file = QStringLiteral("/m/mix/mix.mp3");
  // Finds a sub-track by its number, which counts from 1 in the table, whereas the setters take an
  // index from 0: index 1 is the row with current_track 2.
  auto sub = [&](int Track, const char *Column) {
    return Value(QStringLiteral("SELECT %1 FROM tblDetail WHERE Parent_Detail_ID=? AND current_track=?")
                     .arg(QLatin1String(Column)),
                 {parent, Track});
  };
  Module->SetSubtrackRating(file, 1, 204);
  EXPECT_EQ(sub(2, "rating").toInt(), 204);
  // The neighbouring sub-track must not be touched, which also shows up an index that is off by
  // one.
  EXPECT_TRUE(sub(1, "rating").isNull());
  // A rating of 0 clears the column to NULL, as elsewhere in the upkeep.
  Module->SetSubtrackRating(file, 1, 0);
  EXPECT_TRUE(sub(2, "rating").isNull());
  Module->SetSubtrackGenre(file, 1, QString());
  EXPECT_TRUE(sub(2, "genre").isNull());
  // The file name is the same but the folder is not, so the whole path has to match before a
  // sub-track is changed.
  Module->SetSubtrackObscure(QStringLiteral("/m/other/mix.mp3"), 0, 1);
  EXPECT_TRUE(sub(1, "obscure").toInt() == 0);
  // The sub-tracks are removed through the id of their parent, not through the file path.
  Module->DeleteSubtrackRows(parent);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Parent_Detail_ID=?"), {parent}), 0);
}

LUMORA_INSTANTIATE_ENGINES(AlbumUpkeepTest);
