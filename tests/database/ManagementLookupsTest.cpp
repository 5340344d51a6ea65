/*
 * Checks the management module's questions about tracks, albums and volume paths against small
 * hand-made collections, on SQLite and on MariaDB. The first test builds one album with three
 * tracks, a second album of the same name and a track without album, and compares each answer,
 * including those for missing rows. The second moves a volume path to another volume and checks
 * that this happens just when no track lies beneath it.
 */
#include "ManagementFixture.h"

#include <QFile>

namespace {

class ManagementLookupsTest : public ManagementEngineFixture
{};

} // namespace

TEST_P(ManagementLookupsTest, TrackAndAlbumAnswers)
{
  const QString music = Folder + QStringLiteral("/m");
  QDir().mkpath(music);
  // Just these two files exist on disk; gone.mp3 and loose.mp3 below are rows without a file.
  for (const char *name : {"1.mp3", "2.mp3"}) {
    QFile f(music + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const int album = AddAlbum(QStringLiteral("Record"), music);
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumArtist = 'Band', AvgRating = 153, AlbumPicture = ?, "
                               "AlbumPicturePath = '/p/cover.jpg' WHERE Album_ID = ?"),
                {QByteArray("JPEG"), album});
  const int empty = AddAlbum(QStringLiteral("Record"));
  // The tracks are inserted as 2, 3, 1, so an answer in order of id differs from one in order of
  // Current_Track.
  const int second = AddTrack(music, QStringLiteral("2.mp3"), album, {{"Current_Track", 2}, {"genre", "Rock"}});
  const int gone = AddTrack(music, QStringLiteral("gone.mp3"), album, {{"Current_Track", 3}, {"genre", "Pop"}});
  const int first = AddTrack(music, QStringLiteral("1.mp3"), album,
                             {{"Current_Track", 1}, {"TitleSortorder", "Song, The"}, {"title", "The Song"}});
  const int loose = AddTrack(music, QStringLiteral("loose.mp3"));

  int id = 0;
  EXPECT_TRUE(Module->HasAlbumPicture(first, id));
  EXPECT_EQ(id, album);
  // The id still holds the album from the call before, so this also shows that a miss resets it to
  // -1.
  EXPECT_FALSE(Module->HasAlbumPicture(loose, id));
  EXPECT_EQ(id, -1);
  QString path;
  EXPECT_EQ(Module->GetAlbumPictureOfTrack(first, path), album);
  EXPECT_EQ(path, QStringLiteral("/p/cover.jpg"));
  EXPECT_EQ(Module->GetAlbumPictureOfTrack(loose, path), -1);
  EXPECT_TRUE(path.isEmpty());

  // A track without an album answers 0, an unknown track -1.
  const struct
  {
    int DetailId;
    int AlbumId;
  } albumOfTrack[] = {{first, album}, {loose, 0}, {loose + 100, -1}};
  for (const auto &c : albumOfTrack)
    EXPECT_EQ(Module->GetAlbumIdOfTrack(c.DetailId), c.AlbumId) << c.DetailId;

  QList<int> ids;
  // One answer per file, in the order asked and with the repeated file answered twice. Unlike
  // GetAlbumIdOfTrack, a known track without an album gives -1 here, the same as an unknown file.
  Module->GetAlbumIdsOfFiles({music + QStringLiteral("/1.mp3"), music + QStringLiteral("/none.mp3"),
                              music + QStringLiteral("/loose.mp3"), music + QStringLiteral("/2.mp3"),
                              music + QStringLiteral("/1.mp3")},
                             ids);
  EXPECT_EQ(ids, QList<int>({album, -1, -1, album, album}));

  // Two albums are called Record; the one with the tracks is expected.
  Module->GetAlbumIdByName(QStringLiteral("Record"), id, true);
  EXPECT_EQ(id, album);
  Module->GetAlbumIdByName(QStringLiteral("Nothing"), id, false);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(Module->CountAlbumsByName(QStringLiteral("Record")), 2);
  // An empty name stands for the album named by the text Misc(140), so adding that album makes the
  // count 1.
  AddAlbum(Module->Misc(140));
  EXPECT_EQ(Module->CountAlbumsByName(QString()), 1);
  EXPECT_EQ(Module->GetAlbumArtist(album), QStringLiteral("Band"));
  // An album without an artist and an album that does not exist both give the text Misc(141).
  EXPECT_EQ(Module->GetAlbumArtist(empty), Module->Misc(141));
  EXPECT_EQ(Module->GetAlbumArtist(album + 100), Module->Misc(141));
  // The tracks hold no genre, Rock and Pop in album order; Rock is expected.
  EXPECT_EQ(Module->GetAlbumGenre(album), QStringLiteral("Rock"));
  EXPECT_EQ(Module->GetAlbumGenre(empty), QString());
  EXPECT_EQ(Module->GetAlbumRating(album), 153);
  EXPECT_EQ(Module->GetAlbumRating(empty), 0);
  EXPECT_EQ(Module->GetTitleBySortOrder(QStringLiteral("Song, The")), QStringLiteral("The Song"));

  QStringList files;
  Module->GetAlbumTracks(album, files, &ids, false);
  EXPECT_EQ(ids, QList<int>({first, second, gone}));
  // With true the track whose file is missing is left out. The lists still hold three entries from
  // the call before, so they must be replaced and not appended to.
  Module->GetAlbumTracks(album, files, &ids, true);
  EXPECT_EQ(files, QStringList({music + QStringLiteral("/1.mp3"), music + QStringLiteral("/2.mp3")}));
  EXPECT_EQ(ids, QList<int>({first, second}));
  Module->GetAlbumDetailIds(album, ids);
  EXPECT_EQ(ids, QList<int>({first, second, gone}));

  // Both kinds of quotes must arrive unchanged in the album column, and the track's album id must
  // change with the text.
  Module->SetAlbumOfTracks({loose}, QStringLiteral("It's \"Record\""), empty);
  EXPECT_EQ(Value(QStringLiteral("SELECT album FROM tblDetail WHERE Detail_ID = ?"), {loose}).toString(),
            QStringLiteral("It's \"Record\""));
  EXPECT_EQ(Module->GetAlbumIdOfTrack(loose), empty);
}

// Folders compare by whole components; "%" and "_" in a name match only themselves.
TEST_P(ManagementLookupsTest, ReassignEmptyVolumePathLooksAtWholeFolders)
{
  AddTrack(QStringLiteral("/m/Music/Rock/Album"), QStringLiteral("a.mp3"));
  AddTrack(QStringLiteral("/m/Rockabilly"), QStringLiteral("b.mp3"));
  AddTrack(QStringLiteral("/m/100%x"), QStringLiteral("c.mp3"));
  const int other = static_cast<int>(Main->InsertAndGetKey(
      QStringLiteral("INSERT INTO tblVolumes (VolumeName) VALUES ('Other')"), {}, QStringLiteral("tblVolumes")));
  // /m/Rock is free although /m/Rockabilly starts with the same letters, and /m/100% is free
  // although as a LIKE pattern it would match /m/100%x. A trailing slash must make no difference.
  const struct
  {
    const char *Path;
    bool Result;
  } cases[] = {
      {"/m/Music", false}, {"/m/Music/Rock/Album/", false}, {"/m/Rock", true}, {"/m/100%", true}, {"/m/100%x", false}};
  for (const auto &c : cases) {
    // Each case starts with a single row, so the SELECT below can do without a condition.
    Main->Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
    // The path is stored without its trailing slash, while the call gets it as written in the
    // case.
    Main->Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, ?)"),
                  {VolumeId, QString::fromUtf8(c.Path).chopped(QByteArray(c.Path).endsWith('/') ? 1 : 0)});
    EXPECT_EQ(Module->ReassignEmptyVolumePath(QString::fromUtf8(c.Path), true, other), c.Result) << c.Path;
    EXPECT_EQ(Count(QStringLiteral("SELECT Volume_ID FROM tblVolumePaths")), c.Result ? other : VolumeId) << c.Path;
  }
  // This folder has neither tracks nor a row in tblVolumePaths, and the answer is still true.
  EXPECT_TRUE(Module->ReassignEmptyVolumePath(QStringLiteral("/m/Empty"), false, other));
}

LUMORA_INSTANTIATE_ENGINES(ManagementLookupsTest);
