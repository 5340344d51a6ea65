/*
 * Checks how picture files are paired with albums by folder and name, from the scan for candidates
 * to the stored cover. The matching rules are tested on plain path strings without files or
 * database. The later tests run the same matching in its thread on a database fixture. Each album
 * carries its result in MatchedPicture, which StoreMatchedCoverPictures then takes over into the
 * database; an empty one means no match.
 */
#include "AlbumBrowserFixture.h"
#include "browser/album/AlbumOperationsUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/journal/LoggerUnit.h"
#include "plugins/covers/CoverPictureMatchingUnit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace CoverMatchingTest_cpp {

// Albums by folder; the key is "artist - album" in lower case.
struct TAlbumAt
{
  const char *Folder;
  const char *Key;
};

// Albums get the ids 1, 2, 3 and so on, so the lookup finds the folder of album 2 at index 1. No
// database is needed for that.
QList<TCoverMatchAlbum> MatchAlbums(const QStringList &Candidates, const QList<TAlbumAt> &Albums,
                                    QList<int> *Progress = nullptr)
{
  QList<TCoverMatchAlbum> albums;
  // Starts each album with a left-over match, so an album without a picture passes only if the
  // matching clears the old value.
  for (int i = 0; i < Albums.size(); ++i)
    albums << TCoverMatchAlbum{i + 1, QStringLiteral("Album %1").arg(i + 1), QStringLiteral("Artist"),
                               QStringLiteral("stale")};
  const TCoverPictureMatching matching(Candidates);
  matching.MatchAll(
      albums,
      [&](int AlbumID) -> std::optional<TCoverPictureMatching::TAlbumFolder> {
        const TAlbumAt &at = Albums.at(AlbumID - 1);
        return TCoverPictureMatching::TAlbumFolder{QString::fromUtf8(at.Folder), QString::fromUtf8(at.Key)};
      },
      [&](int Position) {
        // Callers that do not look at the progress pass nothing.
        if (Progress)
          *Progress << Position;
      });
  return albums;
}

// The default key fits "Abba - Gold.jpg", which lets that file name count as marked.
QString MatchOne(const QStringList &Candidates, const char *Folder, const char *Key = "abba - gold")
{
  return MatchAlbums(Candidates, {{Folder, Key}}).first().MatchedPicture;
}

TEST(CoverMatching, TheAlbumFolderWinsAndAMarkedNameWinsThere)
{
  const QStringList gold{"/music/Abba/Gold/back.jpg", "/music/Abba/Gold/Abba - Gold.jpg",
                         "/music/Abba/Gold/folder.jpg"};
  // Whatever the scan order, the only name with a marker is taken.
  QStringList order = gold;
  // next_permutation stops after the last order in sorting sequence, so only a sorted start goes
  // through all six. The do loop makes sure that the sorted order itself is tested as well.
  std::sort(order.begin(), order.end());
  do {
    EXPECT_EQ(MatchOne(order, "/music/Abba/Gold/"), "/music/Abba/Gold/Abba - Gold.jpg")
        << order.join(' ').toStdString();
  } while (std::next_permutation(order.begin(), order.end()));

  // These cases run with the key "x - y", which none of the file names contains. Only folders,
  // markers and the order of the candidates decide.
  const struct
  {
    QStringList Candidates;
    const char *Folder;
    const char *Expected;
  } cases[] = {
      // No marker: the first; the first that carries any marker, not the best one.
      {{"/m/A/back.jpg", "/m/A/inlay.jpg"}, "/m/A/", "/m/A/back.jpg"},
      {{"/m/A/cover.jpg", "/m/A/front.jpg"}, "/m/A/", "/m/A/cover.jpg"},
      // A picture above the album's folder: a marked one, else the first.
      {{"/music/A/x.jpg", "/music/A/front.jpg"}, "/music/A/CD1/", "/music/A/front.jpg"},
      {{"/music/A/x.jpg", "/music/A/y.jpg"}, "/music/A/CD1/", "/music/A/x.jpg"},
      // Below it, the deepest folder wins over a marker.
      {{"/music/A/Scans/front.jpg", "/music/A/Scans/Big/x.jpg"}, "/music/A/", "/music/A/Scans/Big/x.jpg"},
      // Folders that only share letters are not related, and letter case makes another folder.
      {{"/backup/music/A/front.jpg", "/A/front.jpg", "/music/AB/front.jpg", "/music/A.old/front.jpg"}, "/music/A/", ""},
      {{"/music/a/front.jpg"}, "/music/A/", ""},
      {{"/music/front.jpg", "/music/a/x.jpg"}, "/music/A/", "/music/front.jpg"},
      {{}, "/music/A/", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(MatchOne(c.Candidates, c.Folder, "x - y"), QString::fromUtf8(c.Expected))
        << c.Folder << " " << c.Candidates.join(' ').toStdString();
}

TEST(CoverMatching, APictureAboveTheFoldersGoesToTheFirstAlbumOnly)
{
  // Two reports are expected for each album, so four albums give eight, and the position never
  // goes back.
  QList<int> progress;
  const QList<TCoverMatchAlbum> albums = MatchAlbums(
      {"/music/A/front.jpg", "/music/B/x.jpg"},
      {{"/music/A/CD1/", "a - 1"}, {"/music/A/CD2/", "a - 2"}, {"/music/B/", "b - b"}, {"/music/B/", "b - c"}},
      &progress);
  // front.jpg lies above both CD folders. CD1 comes first and takes it, so CD2 is left with
  // nothing.
  EXPECT_EQ(albums[0].MatchedPicture, "/music/A/front.jpg");
  EXPECT_EQ(albums[1].MatchedPicture, "");
  // In their own folder two albums may share a picture.
  EXPECT_EQ(albums[2].MatchedPicture, "/music/B/x.jpg");
  EXPECT_EQ(albums[3].MatchedPicture, "/music/B/x.jpg");
  // Both passes count every album; the position ends at the number of albums.
  EXPECT_EQ(progress, QList<int>({0, 1, 1, 2, 2, 3, 3, 4}));
}

TEST(CoverMatching, ExclusionWordsAreCaseSensitiveSubstringsOfThePath)
{
  const QString root = lumora::test::MakeTempDir(QStringLiteral("cover-scan"));
  QDir().mkpath(root + "/Rock/Deep");
  QDir().mkpath(root + "/Jazz");
  for (const QString &file :
       {root + "/Rock/Deep/x.jpg", root + "/Jazz/y.PNG", root + "/Jazz/notes.txt", root + "/Jazz/z.jpeg"}) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x");
  }
  // "Rock" shuts out the picture in Rock/Deep too, as the word may stand anywhere in the path. The
  // ending .PNG is accepted in capitals, and the text file is not a candidate.
  QStringList found = TCoverPictureMatching::ScanCandidates(root, {"Rock"});
  // The order in which a scan finds files is not fixed, so the list is sorted before comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, QStringList({root + "/Jazz/y.PNG", root + "/Jazz/z.jpeg"}));
  // "rock" does not fit "Rock", and the empty word must be ignored: it is part of every path and
  // would otherwise exclude everything. All three pictures remain.
  EXPECT_EQ(TCoverPictureMatching::ScanCandidates(root, {"rock", ""}).size(), 3);
}

class CoverMatchingStore : public AlbumBrowserFixture
{
protected:
  void SetUp() override
  {
    AlbumBrowserFixture::SetUp();
    // The base class may have skipped the test, and then Lumora must not be used here.
    if (IsSkipped())
      return;
    Covers.SetCollection(Lumora.get());
    Services.Collection = Lumora.get();
    Services.AlbumView = &AlbumView;
  }
  QString Picture(const QString &File)
  {
    // QImage::save creates no folders, so the path is made first.
    QDir().mkpath(QFileInfo(File).path());
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(File, "JPEG"));
    return File;
  }
  // Moves an album's tracks into Folder.
  void PlaceAlbum(int Album, const QString &Folder)
  {
    // Changes the paths in the database only; no music files are involved.
    Main->Execute("UPDATE tblDetail SET path = ? WHERE Album_ID = ?", {Folder, Album});
  }
  // Keeps the order of Names, so the tests can address results by index. MatchedPicture starts
  // empty.
  QList<TCoverMatchAlbum> Albums(const QStringList &Names)
  {
    QList<TCoverMatchAlbum> albums;
    for (const QString &name : Names)
      albums << TCoverMatchAlbum{
          AlbumOf(name),
          name,
          Value("SELECT AlbumArtist FROM tblAlbums WHERE Album_ID = ?", {AlbumOf(name)}).toString(),
          {}};
    return albums;
  }
  static QList<TCoverMatchAlbum> Run(TCoverPictureMatchingThread &Thread)
  {
    Thread.start();
    // Waits for the end before the albums are read, so thread and test never use the list at the
    // same time. The wait blocks this thread and delivers no queued signals to it.
    EXPECT_TRUE(Thread.wait(QDeadlineTimer(60000)));
    return Thread.Albums();
  }
  TCoverManagerDataModule Covers;
  TAlbumCommandServices Services;
};

TEST_P(CoverMatchingStore, MatchedPicturesAreStoredThroughThePictureStoreAndAnnounced)
{
  const QString music = Folder + "/music";
  PlaceAlbum(AlbumOf("Arrival"), music + "/Abba/Arrival");
  PlaceAlbum(AlbumOf("Help"), music + "/Beatles/Help/CD1");
  const QStringList candidates{Picture(music + "/Abba/Arrival/back.jpg"), Picture(music + "/Abba/Arrival/front.jpg"),
                               Picture(music + "/Beatles/Help/scan.jpg")};
  TCoverPictureMatchingThread thread(Main->Info(), candidates, Albums({"Arrival", "Help", "Live"}));
  QList<int> progress;
  // The direct connection runs the lambda in the thread that emits. A queued call would stay
  // undelivered, as the test thread only waits. Reading the list afterwards is sound because the
  // thread has ended by then.
  QObject::connect(
      &thread, &TCoverPictureMatchingThread::Progress, &thread, [&](int Position) { progress << Position; },
      Qt::DirectConnection);
  const QList<TCoverMatchAlbum> matched = Run(thread);
  // Arrival gets the marked front.jpg rather than back.jpg. Help's tracks are in CD1, so it gets
  // the single picture from the folder above.
  EXPECT_EQ(matched[0].MatchedPicture, candidates[1]);
  EXPECT_EQ(matched[1].MatchedPicture, candidates[2]);
  EXPECT_EQ(matched[2].MatchedPicture, "");
  EXPECT_EQ(progress.last(), 3);

  // With copying on, the stored path must differ from the matched file, which is checked below.
  L2Global()->Settings().SetCopyCovers(true);
  Recorder.Codes.clear();
  TAlbumOperations operations(Services);
  // Counts the albums stored. Live has no match and is passed over.
  EXPECT_EQ(StoreMatchedCoverPictures(matched, operations, &AlbumView, Covers), 2);
  for (int i : {0, 1}) {
    const int album = matched[i].AlbumID;
    EXPECT_FALSE(Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {album}).toByteArray().isEmpty());
    const QString stored = Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {album}).toString();
    // A copy under the store's name; the matched file stays where it was.
    EXPECT_TRUE(QFileInfo(stored).isFile()) << stored.toStdString();
    EXPECT_NE(stored, matched[i].MatchedPicture);
    EXPECT_TRUE(QFileInfo(matched[i].MatchedPicture).isFile());
  }
  // The last stored album's thumbnail was read again at once.
  ASSERT_NE(Covers.FindThumbnail(matched[1].AlbumID, false), nullptr);
  EXPECT_FALSE(Covers.FindThumbnail(matched[1].AlbumID, false)->Failed);
  // One announcement for each stored picture.
  EXPECT_EQ(Recorder.Codes.count(113), 2);
  EXPECT_TRUE(Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {matched[2].AlbumID}).isNull());
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
}

TEST_P(CoverMatchingStore, AnErrorEndsTheRunKeepsEarlierMatchesAndIsJournalled)
{
  // The journal has to exist before the thread starts, or the error would have nowhere to be
  // written.
  CreateJournal(false);
  const QStringList candidates{"/m/A/front.jpg", "/m/B/front.jpg", "/m/C/front.jpg"};
  TCoverPictureMatchingThread thread(Main->Info(), candidates, Albums({"Arrival", "Help", "Live"}));
  int asked = 0;
  // Folders come from this function, so the candidates can be mere names without files. The first
  // two calls give A and B, and the third throws.
  thread.SetFolderLookup([&](int) -> std::optional<TCoverPictureMatching::TAlbumFolder> {
    if (++asked == 3)
      throw EAdoError(QStringLiteral("the server went away"));
    return TCoverPictureMatching::TAlbumFolder{asked == 1 ? QStringLiteral("/m/A/") : QStringLiteral("/m/B/"),
                                               QString()};
  });
  const QList<TCoverMatchAlbum> matched = Run(thread);
  // The name is taken while the journal is still open; the file itself is read after it has been
  // closed.
  const QString journal = GetJournalFileName();
  FreeJournal();
  EXPECT_EQ(matched[0].MatchedPicture, candidates[0]);
  EXPECT_EQ(matched[1].MatchedPicture, candidates[1]);
  // The run ended before this album had a folder, so it stays empty although /m/C/front.jpg is
  // among the candidates.
  EXPECT_EQ(matched[2].MatchedPicture, "");
  EXPECT_TRUE(
      QString::fromUtf8(lumora::test::ReadFile(journal)).contains("MatchByPath: the server went away. EAdoError"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CoverMatchingStore, ::testing::Values(TAdoEngine::SQLite));

} // namespace CoverMatchingTest_cpp
