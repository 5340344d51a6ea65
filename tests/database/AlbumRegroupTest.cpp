/*
 * Checks how tracks are shared out among albums by their album text and their folder. Albums and
 * tracks are inserted straight into the tables, the album text is then changed by SQL where a test
 * needs it, and RegroupAlbums runs on a worker thread over a list of file paths. The outcome is
 * read back from tblDetail and tblAlbums: the album a track points to, and the album's name, item
 * count and picture. The paths passed in have to match the folder and file name of the rows, so
 * AddTracks builds both from the same values.
 */
#include "ManagementFixture.h"

#include "TestEnvironment.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

namespace {

class AlbumRegroupTest : public ManagementEngineFixture
{
protected:
  // Runs the regrouping on a worker thread, as folder synchronisation does.
  bool RegroupOnWorker(const QStringList &Files, QString *Error = nullptr)
  {
    // The worker writes these two locals by reference. They are read only after wait() has
    // returned, so no lock is needed.
    bool result = false;
    QString error;
    // The module object is created inside the lambda and so lives and dies on the worker thread.
    // Only the pointer Module is shared with the main thread.
    QThread *worker = QThread::create([&] {
      TAlbumDetailUpdateDataModule regroup(*Module);
      result = regroup.RegroupAlbums(Files, true, &error);
    });
    worker->start();
    worker->wait();
    delete worker;
    // What the worker announced reaches the views through the main thread's event loop.
    QCoreApplication::sendPostedEvents();
    // Copied even when the run succeeded, so a caller's earlier text never survives the call.
    if (Error != nullptr)
      *Error = error;
    return result;
  }
  int AlbumOf(int DetailId)
  {
    return Count(QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID=?"), {DetailId});
  }
  QString NameOf(int AlbumId)
  {
    return Value(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE Album_ID=?"), {AlbumId}).toString();
  }
  int Tracks(int AlbumId)
  {
    return Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Album_ID=?"), {AlbumId});
  }
  // Adds N tracks named 0.mp3 to N-1.mp3 and returns their full paths in that order. Ids is
  // appended to, not cleared, so its positions match the returned list only if it was empty
  // before.
  QStringList AddTracks(const QString &Path, int AlbumId, const QString &AlbumText, int N, QList<int> *Ids = nullptr)
  {
    QStringList files;
    for (int i = 0; i < N; ++i) {
      const QString name = QStringLiteral("%1.mp3").arg(i);
      const int id = AddTrack(Path, name, AlbumId, {{"album", AlbumText}});
      if (Ids != nullptr)
        *Ids << id;
      files << Path + QLatin1Char('/') + name;
    }
    return files;
  }
};

} // namespace

TEST_P(AlbumRegroupTest, NewSpellingOfTheWholeAlbumRenamesIt)
{
  const int live = AddAlbum(QStringLiteral("Live"));
  QList<int> ids;
  const QStringList files = AddTracks(QStringLiteral("/m/Live"), live, QStringLiteral("live"), 3, &ids);
  QString error;
  EXPECT_TRUE(RegroupOnWorker(files, &error)) << error.toStdString();
  // The album row keeps its id and takes the new spelling; no second album that differs only in
  // case may appear.
  EXPECT_EQ(NameOf(live), QStringLiteral("live"));
  EXPECT_EQ(Tracks(live), 3);
  // One announcement for the run, not one for each of the three tracks.
  EXPECT_EQ(Notifications, 1);
}

TEST_P(AlbumRegroupTest, TracksWithAnotherAlbumTextMoveToThatAlbum)
{
  const int five = AddAlbum(QStringLiteral("Five"));
  QList<int> ids;
  QStringList files = AddTracks(QStringLiteral("/m/Five"), five, QStringLiteral("Five"), 10, &ids);
  // Only the text in the track rows changes here; Album_ID still points to Five until the
  // regrouping runs.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET album='Bonus' WHERE Detail_ID IN (?, ?)"), {ids.at(0), ids.at(1)});
  EXPECT_TRUE(RegroupOnWorker(files));
  const int bonus = AlbumOf(ids.at(0));
  EXPECT_NE(bonus, five);
  EXPECT_EQ(NameOf(bonus), QStringLiteral("Bonus"));
  EXPECT_EQ(AlbumOf(ids.at(1)), bonus);
  EXPECT_EQ(Tracks(five), 8);
  // The stored item counts of both sides have to follow the move: 10 tracks become 2 in the new
  // album and 8 in the old one.
  EXPECT_EQ(Count(QStringLiteral("SELECT TotalItems FROM tblAlbums WHERE Album_ID=?"), {bonus}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT TotalItems FROM tblAlbums WHERE Album_ID=?"), {five}), 8);

  // All tracks renamed to the name of another album in the same folder join that album.
  const int nine = AddAlbum(QStringLiteral("Nine"));
  AddTrack(QStringLiteral("/m/Five"), QStringLiteral("nine.mp3"), nine, {{"album", QStringLiteral("Nine")}});
  // This touches the 8 tracks still in Five. With the one track Nine already has, that makes 9,
  // while the two Bonus tracks in the same file list stay where they are.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET album='Nine' WHERE Album_ID=?"), {five});
  EXPECT_TRUE(RegroupOnWorker(files));
  EXPECT_EQ(Tracks(nine), 9);
  EXPECT_EQ(Tracks(five), 0);
}

TEST_P(AlbumRegroupTest, NumberedSiblingFoldersMergeOthersStayApart)
{
  const int cd1 = AddAlbum(QStringLiteral("Best Of"));
  const int cd2 = AddAlbum(QStringLiteral("Best Of"));
  QStringList files = AddTracks(QStringLiteral("/m/Best Of/CD1"), cd1, QStringLiteral("Best Of"), 2);
  files += AddTracks(QStringLiteral("/m/Best Of/CD2"), cd2, QStringLiteral("Best Of"), 2);
  const int y2001 = AddAlbum(QStringLiteral("Greatest"));
  const int y2002 = AddAlbum(QStringLiteral("Greatest"));
  files += AddTracks(QStringLiteral("/m/2001/Greatest"), y2001, QStringLiteral("Greatest"), 2);
  files += AddTracks(QStringLiteral("/m/2002/Greatest"), y2002, QStringLiteral("Greatest"), 2);
  // Album paths as the summaries leave them.
  for (const int album : {cd1, cd2, y2001, y2002})
    Module->UpdateAlbumSummary(album);
  QString error;
  EXPECT_TRUE(RegroupOnWorker(files, &error)) << error.toStdString();
  // The four disc tracks end up in the album of CD2, and the album of CD1 is left without tracks.
  EXPECT_EQ(Tracks(cd2), 4);
  EXPECT_EQ(Tracks(cd1), 0);
  // Here the number is in the parent folder and the last folder is the same, so equal names alone
  // must not merge the two albums.
  EXPECT_EQ(Tracks(y2001), 2);
  EXPECT_EQ(Tracks(y2002), 2);
}

TEST_P(AlbumRegroupTest, NothingToDoAndFailuresReturnFalse)
{
  EXPECT_FALSE(RegroupOnWorker({}));
  EXPECT_FALSE(RegroupOnWorker({QStringLiteral("/m/none/x.mp3")}));
  EXPECT_EQ(Notifications, 0);

  const int album = AddAlbum(QStringLiteral("Broken"));
  const QStringList files = AddTracks(QStringLiteral("/m/Broken"), album, QStringLiteral("Broken"), 1);
  // Breaks the schema on purpose to reach the error path. It comes last because nothing after it
  // in this test could rely on the tables.
  Main->Execute(QStringLiteral("DROP TABLE tblArtist_x_Detail"));
  QString error;
  EXPECT_FALSE(RegroupOnWorker(files, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Album Upgrade Exception: "))) << error.toStdString();
}

TEST_P(AlbumRegroupTest, TracksWithoutAlbumTextTakeTheFolderName)
{
  const int album = AddAlbum(QStringLiteral("X"));
  const QStringList files = AddTracks(QStringLiteral("/m/Artist/Night Songs"), album, QString(), 2);
  EXPECT_TRUE(RegroupOnWorker(files));
  // The album is renamed in place from X to the last folder of the path, so both tracks keep their
  // album id.
  EXPECT_EQ(NameOf(album), QStringLiteral("Night Songs"));
  EXPECT_EQ(Tracks(album), 2);
}

// Googletest pairs tests with their instantiations when the run starts, so the test that follows
// is covered too.
LUMORA_INSTANTIATE_ENGINES(AlbumRegroupTest);

TEST_P(AlbumRegroupTest, AnAlbumSplitOffByATagEditShowsItsFoldersPicture)
{
  // The folder's cover.jpg, which the adding job gave the album; a picture from a track's tags
  // (no file) or a file of another folder stays with its own album.
  const QString folder = QDir::cleanPath(Folder + QStringLiteral("/Five"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/../Elsewhere")));
  const QString cover = folder + QStringLiteral("/cover.jpg"), other = Folder + QStringLiteral("/Elsewhere/x.jpg");
  lumora::test::WriteFile(cover, "jpeg");
  lumora::test::WriteFile(other, "jpeg");
  const struct
  {
    QString PicturePath;
    bool Taken;
  } cases[] = {{cover, true}, {QString(), false}, {other, false}};
  for (const auto &c : cases) {
    // Each round adds the same file paths again, so the track rows of the round before have to go
    // first.
    Main->Execute(QStringLiteral("DELETE FROM tblDetail"));
    const int five = AddAlbum(QStringLiteral("Five"), folder);
    Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = ? WHERE Album_ID = ?"),
                  {QByteArray("thumbnail"), c.PicturePath, five});
    QList<int> ids;
    const QStringList files = AddTracks(folder, five, QStringLiteral("Five"), 3, &ids);
    Main->Execute(QStringLiteral("UPDATE tblDetail SET album='Bonus' WHERE Detail_ID = ?"), {ids.at(0)});
    ASSERT_TRUE(RegroupOnWorker(files));
    const int bonus = AlbumOf(ids.at(0));
    ASSERT_NE(bonus, five);
    EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {bonus}).toByteArray(),
              c.Taken ? QByteArray("thumbnail") : QByteArray())
        << c.PicturePath.toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {bonus}).toString(),
              c.Taken ? cover : QString());
    // The album that was split keeps its own picture path in all three cases; the picture is
    // copied, not moved.
    EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {five}).toString(),
              c.PicturePath);
  }
}
