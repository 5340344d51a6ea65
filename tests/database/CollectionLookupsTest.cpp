/*
 * Runs the collection's lookups and batch writes against a real test database and checks both
 * their answers and the rows they leave. Each test adds its own tracks, calls the data module
 * through Lumora and reads the result back, either through another lookup or with SQL on Main.
 * Steps within a test build on the rows left by earlier ones, so their order matters. Whether the
 * collection counts as offline is decided by a flag in the fixture that the module asks for
 * through a callback.
 */
#include "DataModuleFixture.h"

#include "core/types/IntegerListUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/collection/DataModuleLumora.h"

#include <QFile>

namespace {

class CollectionLookupsTest : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    // The base has to run first, since the next lines already use Lumora.
    DataModuleFixture::SetUp();
    Lumora->TempFolder = Folder;
    // Captures the fixture and not the value, so a test can flip Offline between two calls.
    Lumora->IsOffline = [this] { return Offline; };
  }
  // Sorted by id, which is the order of adding: the entry at index 6 is the track with id 7.
  QStringList Paths()
  {
    QStringList paths;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT path FROM tblDetail ORDER BY detail_id"));
    for (; !data.Eof(); data.Next())
      paths << data.Field(0).toString();
    return paths;
  }

  bool Offline = false;
};

} // namespace

TEST_F(CollectionLookupsTest, FoldersAreMatchedByWholeComponents)
{
  // Names picked to trip a plain prefix or LIKE search. "Rock and Roll" and "Rock_" merely begin
  // like "Rock", and "100%_Pure" used as a raw pattern would also match "1000xPure", with % taking
  // the 0 and _ the x.
  const QStringList folders = {QStringLiteral("/m/Rock"),          QStringLiteral("/m/Rock/Live"),
                               QStringLiteral("/m/Rock and Roll"), QStringLiteral("/m/Rock_"),
                               QStringLiteral("/m/100%_Pure"),     QStringLiteral("/m/100%_Pure/CD1"),
                               QStringLiteral("/m/1000xPure")};
  for (const QString &f : folders)
    AddTrack(f, QStringLiteral("a.mp3"));
  const struct
  {
    const char *Folder;
    bool Subfolders;
    // The expected paths, one per line. A folder given with a trailing slash finds nothing, as the
    // stored paths have none.
    const char *Files;
  } cases[] = {
      {"/m/Rock", true, "/m/Rock/a.mp3\n/m/Rock/Live/a.mp3"},
      {"/m/Rock", false, "/m/Rock/a.mp3"},
      {"/m/Rock/", false, ""},
      {"/m/100%_Pure", true, "/m/100%_Pure/a.mp3\n/m/100%_Pure/CD1/a.mp3"},
  };
  for (const auto &c : cases) {
    QString files;
    Lumora->GetFolderFiles(QLatin1String(c.Folder), c.Subfolders, false, files);
    EXPECT_EQ(files, QLatin1String(c.Files)) << c.Folder;
  }

  Lumora->ReplaceFolderInPaths(QStringLiteral("/m/Rock"), QStringLiteral("/n/Rock"));
  EXPECT_EQ(Paths().mid(0, 4), (QStringList{QStringLiteral("/n/Rock"), QStringLiteral("/n/Rock/Live"),
                                            QStringLiteral("/m/Rock and Roll"), QStringLiteral("/m/Rock_")}));

  // A new mount point for the listed tracks only.
  Lumora->ChangeDriveLetter(QStringLiteral("/m"), QStringLiteral("/media/usb"), QStringLiteral("3,4,7,"));
  // The comma at the end of the id list does no harm. Tracks 5 and 6 also lie below /m but are not
  // listed, so they stay.
  EXPECT_EQ(Paths(), (QStringList{QStringLiteral("/n/Rock"), QStringLiteral("/n/Rock/Live"),
                                  QStringLiteral("/media/usb/Rock and Roll"), QStringLiteral("/media/usb/Rock_"),
                                  QStringLiteral("/m/100%_Pure"), QStringLiteral("/m/100%_Pure/CD1"),
                                  QStringLiteral("/media/usb/1000xPure")}));
  // The root file system as the old or the new mount point.
  Lumora->ChangeDriveLetter(QStringLiteral("/media/usb/"), QStringLiteral("/"), QStringLiteral("7"));
  // The trailing slash of the old mount point is ignored, and the root adds no second one.
  EXPECT_EQ(Paths().at(6), QStringLiteral("/1000xPure"));
  Lumora->ChangeDriveLetter(QStringLiteral("/"), QStringLiteral("/mnt/old"), QStringLiteral("7"));
  EXPECT_EQ(Paths().at(6), QStringLiteral("/mnt/old/1000xPure"));
  Lumora->ChangeDriveLetter(QStringLiteral("/mnt/old/1000xPure"), QStringLiteral("/"), QStringLiteral("7"));
  // The path was the old mount point itself, with nothing left after it. The result is the root
  // and not an empty text.
  EXPECT_EQ(Paths().at(6), QStringLiteral("/"));
  EXPECT_EQ(Lumora->GetDetailIdByFileName(QStringLiteral("/n/Rock/Live/a.mp3")), 2);
  EXPECT_EQ(Lumora->GetDetailIdByFileName(QStringLiteral("/n/Rock/Live/b.mp3")), -1);
}

// Covers an id list too long for one piece, then a text that is no id list, and last what the
// lookups answer for a deleted track.
TEST_F(CollectionLookupsTest, DeletesInPiecesAndSwallowsBadPieces)
{
  QList<int> ids;
  for (int i = 0; i < 3; ++i)
    ids << AddTrack(QStringLiteral("/m/d"), QStringLiteral("%1.mp3").arg(i));
  QStringList list;
  // Six digits and a comma per id make 7n - 1 characters, so the loop stops at 5715 ids and 40004
  // characters. None of them belongs to a row.
  for (int i = 0; list.join(QLatin1Char(',')).size() < 40000; ++i)
    list << QString::number(900000 + i);
  // The real ids stand at the very end, so they are deleted only if the last piece is handled too.
  list << QString::number(ids.at(0)) << QString::number(ids.at(1));
  Lumora->DeleteTracks(list.join(QLatin1Char(',')));
  EXPECT_EQ(Lumora->GetTrackCount(), 1);
  // Pasted into an IN (...) list, this text would match every row. The call must neither throw nor
  // delete the remaining track.
  Lumora->DeleteTracks(QStringLiteral("0) OR (1=1"));
  EXPECT_EQ(Lumora->GetTrackCount(), 1);
  // For a row that is gone the length is the text "0", while the release year further down is -1.
  EXPECT_EQ(Lumora->GetSongLength(ids.at(0)), QStringLiteral("0"));
  // Needs no WHERE, since one track is left: 2.mp3, the third one added.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET artist='Art', title='Tit', songlength=61"));
  QStringList entries;
  Lumora->FillPlaylistFromQuery([&](const QString &File, const QString &Title,
                                    int Length) { entries << QStringLiteral("%1|%2|%3").arg(File, Title).arg(Length); },
                                QStringLiteral("%art - %tit"), QStringLiteral("SELECT * FROM tblDetail"));
  EXPECT_EQ(entries, QStringList{QStringLiteral("/m/d/2.mp3|Art - Tit|61")});
  EXPECT_EQ(Lumora->GetTrackReleaseYear(ids.at(0)), -1);
}

// While online, a file that exists keeps its row unchanged by the setter and a missing file has
// its row written directly. While offline, rows are written for both.
TEST_F(CollectionLookupsTest, BatchSettersFollowTheOfflineRule)
{
  const QString onDisk = QDir(Folder).filePath(QStringLiteral("here.mp3"));
  QFile(onDisk).open(QIODevice::WriteOnly);
  const int here = AddTrack(Folder, QStringLiteral("here.mp3"));
  const int gone = AddTrack(Folder, QStringLiteral("gone.mp3"));
  const QStringList names = {onDisk, QDir(Folder).filePath(QStringLiteral("gone.mp3"))};
  Lumora->SetRatingForFileNames(names, 204);
  // Null and not 0: the setter has not touched this row.
  EXPECT_TRUE(Value(QStringLiteral("SELECT rating FROM tblDetail WHERE Detail_ID=?"), {here}).isNull());
  EXPECT_EQ(Count(QStringLiteral("SELECT rating FROM tblDetail WHERE Detail_ID=?"), {gone}), 204);
  Offline = true;
  Lumora->SetGenreForFileNames(names, QStringLiteral("Jazz"));
  EXPECT_EQ(Lumora->GetTrackGenre(here), QStringLiteral("Jazz"));

  Offline = false;
  TToolFileList files;
  files.AddItem(QString(), names.at(1), false, false, false, gone, QString());
  Lumora->SetArtistForFiles(files, QStringLiteral("Nobody Known"));
  // No artist of this name was set up, and the sort order falls back to the name itself.
  EXPECT_EQ(Value(QStringLiteral("SELECT artistsortorder FROM tblDetail WHERE Detail_ID=?"), {gone}).toString(),
            QStringLiteral("Nobody Known"));
  EXPECT_EQ(Lumora->GetFirstTrackArtist(gone), QStringLiteral("Nobody Known"));
}

TEST_F(CollectionLookupsTest, AlbumAndArtistLookups)
{
  QString albums, items;
  Lumora->GetAlbumStatistics(albums, items);
  EXPECT_EQ(albums, QStringLiteral("0 albums"));
  EXPECT_EQ(items, QStringLiteral("0 items"));

  const int album = AddAlbum(QStringLiteral(""));
  const int four = AddTrack(QStringLiteral("/m/a"), QStringLiteral("4.mp3"), album,
                            {{"artist", QStringLiteral("A")}, {"TotalArtists", 3}});
  const int nine = AddTrack(QStringLiteral("/m/a"), QStringLiteral("9.mp3"), album,
                            {{"artist", QStringLiteral("A")}, {"TotalArtists", 1}});
  // Each id is followed by a comma, the last one included.
  EXPECT_EQ(Lumora->GetAlbumTrackIdText(album), QStringLiteral("%1,%2,").arg(four).arg(nine));
  QString name, artist;
  Lumora->GetAlbumNameAndArtist(album, name, artist);
  // Both placeholders come from the album: its name is empty, and the artist "A" of its tracks is
  // not used in its stead.
  EXPECT_EQ(name, QStringLiteral("[Unknown Album]"));
  EXPECT_EQ(artist, QStringLiteral("[Unknown Artist]"));

  TMultipleArtists three;
  // The first argument is the text that joins an artist to the one before, so it is empty for the
  // first. It comes out as the function attribute below.
  three.AddArtist(QString(), QStringLiteral("A"));
  three.AddArtist(QStringLiteral("feat."), QStringLiteral("B & \"C\""));
  three.AddArtist(QStringLiteral(","), QStringLiteral("D"));
  Module->WriteTrackArtists(four, three, nullptr, true);
  TMultipleArtists one;
  one.AddArtist(QString(), QStringLiteral("A"));
  Module->WriteTrackArtists(nine, one, nullptr, true);
  QStringList lines;
  Lumora->AddArtistNameArtistsXml(QStringLiteral("A"), *Main, lines);
  // An assertion that stops the test, because the next line reads index 2.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines.at(2), QStringLiteral("<artist id=\"0\" name=\"B &amp; &quot;C&quot;\" function=\"feat.\"/>"));

  EXPECT_EQ(Lumora->ExtractArtistPicture(QStringLiteral("A")), QString());
  // The UPDATE below needs a row named A in tblArtists; without one it would change nothing and
  // report no error.
  Module->UpdateArtistsAndGenres();
  // The length is given explicitly: four bytes of header and the seven letters of "picture".
  const QByteArray jpeg("\xff\xd8\xff\xe0picture", 11);
  Main->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture=? WHERE ArtistName='A'"), {jpeg});
  const QString file = Lumora->ExtractArtistPicture(QStringLiteral("A"));
  QFile picture(file);
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << file.toStdString();
  EXPECT_EQ(picture.readAll(), jpeg);
  EXPECT_TRUE(file.endsWith(QStringLiteral("}.jpg")));

  // Artists without tracks go with the housekeeping.
  Main->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('Orphan')"));
  Lumora->PurgeUnusedEntries();
  EXPECT_EQ(Lumora->GetArtistIdByName(QStringLiteral("Orphan")), -1);
  // A still has tracks, so the purge must leave it.
  EXPECT_NE(Lumora->GetArtistIdByName(QStringLiteral("A")), -1);
}
