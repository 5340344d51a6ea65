// Other players' libraries: the iTunes library file, MediaMonkey's database through mdbtools, and
// Windows Media Player, which has no library here.

#include "ManagementUiFixture.h"

#include "core/text/L2TranslationUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "management/adding/AddFilesContext.h"
#include "management/playdata/PlayDataExchangeUnit.h"
#include "management/adding/PlayerImportersUnit.h"
#include "platform/MessageBoxService.h"

#include "RecordingHttpServer.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A library as iTunes writes it, made by Python's plistlib; Layout "4.0" or "4.5".
QString WriteLibrary(const QString &Folder, const QString &Layout, const QString &TracksPython)
{
  // The layout is part of the name, so the 4.0 and the 4.5 library can lie in one folder; the
  // script beside them is overwritten by each call.
  const QString file = QDir(Folder).filePath(QStringLiteral("library-%1.xml").arg(Layout));
  const QString script = QStringLiteral(R"(
import plistlib, sys
tracks = %1
if sys.argv[2] == '4.5':
    top = {'Application Version': '4.5', 'Features': 5, 'Music Folder': 'file://localhost/C:/Music/', 'Tracks': tracks, 'Playlists': []}
else:
    top = {'Major Version': 1, 'Minor Version': 1, 'Application Version': '4.0', 'Tracks': tracks}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(top, f, sort_keys=False)
)")
                             .arg(TracksPython);
  const QString scriptFile = QDir(Folder).filePath(QStringLiteral("make-library.py"));
  lumora::test::WriteFile(scriptFile, script.toUtf8());
  QByteArray err;
  // A failed run is recorded with Python's error text, but the path is still returned: ASSERT
  // cannot be used in a function that returns a value.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"), {scriptFile, file, Layout}, nullptr, &err), 0)
      << err.toStdString();
  return file;
}

const char *const kTracks = R"({
 '101': {'Track ID': 101, 'Name': 'Caf\u00e9 Song', 'Artist': 'Abba', 'Album': 'Arrival', 'Genre': 'Pop', 'Composer': 'Benny',
         'Disc Number': 1, 'Disc Count': 2, 'Track Number': 3, 'Track Count': 12, 'Year': 1976, 'BPM': 120, 'Comments': 'Nice one',
         'Total Time': 215999, 'Bit Rate': 192, 'Sample Rate': 44100, 'Rating': 20, 'Compilation': True, 'Volume Adjustment': 1.5,
         'Location': 'file://localhost/C:/Music/Caf%C3%A9/01.mp3'},
 '102': {'Track ID': 102, 'Name': 'Local', 'Artist': 'Me', 'Rating': 50, 'Total Time': 1000, 'Location': 'file://localhost/home/u/Music/a.mp3'},
 '103': {'Track ID': 103, 'Name': 'Shouting', 'Rating': 100, 'Location': 'file://localhost/C:/Music/LOUD.MP3'},
 '104': {'Track ID': 104, 'Name': 'AAC', 'Location': 'file://localhost/C:/Music/x.m4a'},
})";

// Prints one KEY=value line per ID3 frame, in the fixed order of the list. A missing frame raises
// in Python, so the exit code turns non-zero and the expectation fails with the traceback. Of the
// comments only one with an empty description is taken.
QString Mutagen(const QString &File)
{
  const QString script =
      QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                     "for k in ['TIT2','TPE1','TALB','TCON','TPOS','TRCK','TBPM']: print(k + '=' + str(t[k].text[0]))\n"
                     "print('COMM=' + [c.text[0] for c in t.getall('COMM') if c.desc == ''][0])\n");
  QByteArray out, err;
  EXPECT_EQ(
      lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, File}, &out, &err), 0)
      << err.toStdString();
  return QString::fromUtf8(out);
}

class PlayerImportersTest : public ManagementUiFixture
{
protected:
  TAddFilesContext Context() { return {*Lumora, *Module, Session}; }
};

// Follows the tracks the whole way: library file, importer items, tagged cache files, rows of
// tblDetail. Both passes add to the same volume, which is why six rows are counted after the loop.
TEST_F(PlayerImportersTest, AnITunesLibraryInEitherLayoutGivesItsMpegTracks)
{
  for (const char *layout : {"4.0", "4.5"}) {
    SCOPED_TRACE(layout);
    TITunesImporter importer(WriteLibrary(Folder, QString::fromLatin1(layout), QString::fromUtf8(kTracks)));
    ASSERT_EQ(importer.Count(), 3);
    // Looked up by name, so the test does not depend on the order in which the importer lists the
    // tracks.
    QHash<QString, TITunesItem> byName;
    for (int i = 0; i < importer.Count(); ++i)
      byName.insert(importer.GetItem(i).Name, importer.GetItem(i));
    // QHash::value returns a copy; binding it to a const reference keeps that copy alive to the
    // end of the loop body.
    const TITunesItem &cafe = byName.value(QStringLiteral("Caf\u00E9 Song"));
    // The percent escapes are decoded as UTF-8 (%C3%A9 is é). The slash before a drive letter
    // goes, but the one that starts /home/u has to stay.
    EXPECT_EQ(cafe.Location, QStringLiteral("C:/Music/Caf\u00E9/01.mp3"));
    EXPECT_EQ(byName.value(QStringLiteral("Local")).Location, QStringLiteral("/home/u/Music/a.mp3"));
    EXPECT_EQ(byName.value(QStringLiteral("Shouting")).Location, QStringLiteral("C:/Music/LOUD.MP3"));
    // iTunes rates from 0 to 100, the database up to 255: 20 * 255 / 100 = 51 and 100 gives 255.
    // The 50 of Local is expected as 0, not as 127.
    EXPECT_EQ(cafe.Rating, 51);
    EXPECT_EQ(byName.value(QStringLiteral("Local")).Rating, 0);
    EXPECT_EQ(byName.value(QStringLiteral("Shouting")).Rating, 255);
    // Milliseconds are cut to whole seconds, not rounded: 215999 gives 215.
    EXPECT_EQ(cafe.TotalTime, 215);
    EXPECT_EQ(importer.Unhandled(), QStringList{QStringLiteral("Volume Adjustment 1.5")});
    // The cache file must be read here, because adding the items below removes it.
    EXPECT_EQ(Mutagen(cafe.CacheFile),
              QStringLiteral("TIT2=Caf\u00E9 Song\nTPE1=Abba\nTALB=Arrival\nTCON=Pop\nTPOS=1/2\nTRCK=3/12\n"
                             "TBPM=120\nCOMM=Nice one\n"));
    const TImportedTracks tracks = importer.Tracks();
    const TAddFilesResult result = Module->AddITunesItems(tracks.CacheFiles, tracks.Items, VolumeId);
    EXPECT_TRUE(result.Errors.isEmpty()) << result.Errors.join(QLatin1Char('\n')).toStdString();
    for (const QString &cache : tracks.CacheFiles)
      EXPECT_FALSE(QFileInfo::exists(cache));
  }
  // Each layout's tracks were added.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Volume_ID = ?"), {VolumeId}), 6);
  // Two rows carry this title, one from each layout, and LIMIT 1 looks at one of them. Joining the
  // columns into one string lets a single comparison show which value differs.
  EXPECT_EQ(Value(QStringLiteral("SELECT path || '/' || filename || '|' || songlength || '|' || bitrate || '|' || "
                                 "frequency || '|' || rating || "
                                 "'|' || releasetype FROM tblDetail WHERE title = ? LIMIT 1"),
                  {QStringLiteral("Caf\u00E9 Song")})
                .toString()
                .toStdString(),
            "C:/Music/Caf\u00E9/01.mp3|215|192|44100|51|8");
}

// Libraries and play data come from other programs and other people: what their entities name
// is neither fetched nor read, and a library with the DTD line iTunes writes is read as before.
TEST_F(PlayerImportersTest, EntitiesOfImportedFilesFetchAndReadNothing)
{
  // Has to listen before the prolog is built, since its address goes into the DTD and the
  // parameter entity.
  lumora::test::TRecordingHttpServer server;
  ASSERT_TRUE(server.IsListening());
  const QByteArray secret = "OUTSIDE-SECRET-42";
  const QString secretFile = QDir(Folder).filePath(QStringLiteral("secret.txt"));
  lumora::test::WriteFile(secretFile, secret);
  // Three outside references in one DOCTYPE: the DTD itself, the general entity e for a local
  // file, and the parameter entity p, which %p; uses at once inside the DTD.
  const QByteArray prolog = "<!DOCTYPE plist SYSTEM \"" + server.Url(QStringLiteral("/dtd")).toUtf8() +
                            "\" [<!ENTITY e SYSTEM \"" + QUrl::fromLocalFile(secretFile).toEncoded() +
                            "\"><!ENTITY % p SYSTEM \"" + server.Url(QStringLiteral("/parameter")).toUtf8() +
                            "\"> %p;]>";

  const QString library = WriteLibrary(Folder, QStringLiteral("4.5"), QString::fromUtf8(kTracks));
  QByteArray text = lumora::test::ReadFile(library);
  // Without this check a library written with no DOCTYPE would make indexOf return -1, and the
  // replacement below would not test what it is meant to.
  ASSERT_TRUE(text.contains("<!DOCTYPE plist PUBLIC"));
  const qsizetype doctype = text.indexOf("<!DOCTYPE");
  // Cuts from "<!DOCTYPE" up to and including the next '>'. That is the whole declaration, as the
  // one plistlib writes has no internal subset with a '>' of its own.
  text.replace(doctype, text.indexOf('>', doctype) + 1 - doctype, prolog);
  text.replace("<string>Local</string>", "<string>&e;</string>");
  lumora::test::WriteFile(library, text);
  TITunesImporter importer(library);
  // The library must still load with its three MPEG tracks; refusing the file would also keep the
  // text out, but is not what is expected.
  EXPECT_EQ(importer.Count(), 3);
  for (int i = 0; i < importer.Count(); ++i)
    EXPECT_FALSE(importer.GetItem(i).Name.toUtf8().contains(secret));

  const QString plays = QDir(Folder).filePath(QStringLiteral("plays.xml"));
  QByteArray playText = prolog;
  // The DOCTYPE has to name the root element, which is "items" in a play data file.
  playText.replace("plist", "items");
  lumora::test::WriteFile(
      plays,
      playText + "<items id=\"lmm-syncdata\"><item><title>&e;</title><filename>x/a.mp3</filename></item></items>");
  const std::vector<TPlayDataImportNode> rows = PlayDataExchange::LoadImportFile(plays, *Main);
  // One row proves that the item was parsed, so the loop below does not pass merely because it had
  // nothing to look at.
  EXPECT_EQ(rows.size(), 1u);
  for (const TPlayDataImportNode &row : rows)
    EXPECT_FALSE((row.Title + row.SongInfo).toUtf8().contains(secret));

  // Checked last, so that it covers both imports.
  EXPECT_EQ(server.Requests(), QStringList());
}

TEST_F(PlayerImportersTest, WithoutAChosenVolumeNothingIsRead)
{
  TScriptedMessageBoxService boxes;
  // Queued before the import because Import blocks in the volume dialog's own event loop; the
  // timer fires there and rejects the dialog.
  QTimer::singleShot(0, [] {
    if (QWidget *dialog = QApplication::activeModalWidget())
      static_cast<QDialog *>(dialog)->reject();
  });
  // The file named here is never created, so the single message expected below must come from the
  // missing volume and not from reading.
  TItunesImportManager::Import(Context(), QDir(Folder).filePath(QStringLiteral("missing.xml")));
  EXPECT_EQ(boxes.Asked(), QStringList{GetMiscString(298)});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), 0);
}

TEST_F(PlayerImportersTest, WindowsMediaPlayerSaysItHasNoLibraryHere)
{
  TScriptedMessageBoxService boxes;
  TWMPImportManager::Import(Context());
  EXPECT_EQ(boxes.Asked(), QStringList{GetMiscString(299)});
}

TEST_F(PlayerImportersTest, MediaMonkeyIsReadThroughMdbtools)
{
  // Stand-ins for mdbtools that print a recorded small library.
  const QString bin = QDir(Folder).filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  const QString tables = QDir(Folder).filePath(QStringLiteral("tables"));
  QDir().mkpath(tables);
  // The shell loop leaves the last argument, the table name, in t, and the script prints the CSV
  // file of that name. Other options the importer passes are ignored.
  lumora::test::WriteFile(
      QDir(bin).filePath(QStringLiteral("mdb-export")),
      QStringLiteral("#!/bin/sh\n# the last argument is the table\nfor a; do t=$a; done\nexec cat \"%1/$t.csv\"\n")
          .arg(tables)
          .toUtf8());
  // Without the execute permission the script could not be started from the PATH.
  QFile::setPermissions(QDir(bin).filePath(QStringLiteral("mdb-export")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const auto table = [&](const char *Name, const char *Csv) {
    lumora::test::WriteFile(QDir(tables).filePath(QLatin1String(Name) + ".csv"), Csv);
  };
  // Drive letters count from 0 for A, so 2 is C. The songs' paths begin with the colon, and
  // ":\Music\a.mp3" becomes "C:/Music/a.mp3".
  table("Medias", "IDMedia,DriveLetter\n1,2\n");
  table("Genres", "IDGenre,GenreName\n1,\"Pop\"\n");
  table("Artists", "ID,Artist\n1,\"Abba\"\n");
  table("Albums", "ID,Album\n1,\"Arrival\"\n");
  // Song 3 points to album 99, which the Albums table lacks, and is not expected among the items.
  // Song 2 has doubled quotes, the CSV form of a quote inside a quoted field.
  table("Songs",
        "ID,IDMedia,IDArtist,IDAlbum,Genre,SongTitle,SongPath,Year,FileLength,SongLength,Rating,Bitrate,"
        "SamplingFrequency,VBR,"
        "BPM,PlayCounter,LastTimePlayed\n"
        "1,1,1,1,1,\"Song A\",\":\\Music\\a.mp3\",1976,4000000,215500,45,192000,44100,1,120,3,\"2006-04-01 12:00:00\"\n"
        "2,1,1,1,1,\"Song \"\"B\"\"\",\":\\Music\\b.mp3\",1977,1,1000,60,128000,48000,0,0,0,\n"
        "3,1,1,99,1,\"Orphan\",\":\\Music\\c.mp3\",1977,1,1000,60,128000,48000,0,0,0,\n");
  const QByteArray path = qgetenv("PATH");
  // Put in front of the old PATH, so this mdb-export is found before an installed one while sh and
  // cat are still found.
  qputenv("PATH", bin.toUtf8() + ':' + path);
  TMMImporter importer;
  const QString library = QDir(Folder).filePath(QStringLiteral("MediaMonkey.mdb"));
  lumora::test::WriteFile(library, "stand-in");
  // EXPECT_NO_THROW catches an exception, so the PATH is restored on the next line in that case
  // too, and before the ASSERT that may leave the test.
  EXPECT_NO_THROW(importer.ReadDatabase(library));
  qputenv("PATH", path);
  ASSERT_EQ(importer.Count(), 2);
  const bool firstIsA = importer.GetItem(0).Title == QLatin1String("Song A");
  const TMMImportItem &a = importer.GetItem(firstIsA ? 0 : 1);
  const TMMImportItem &b = importer.GetItem(firstIsA ? 1 : 0);
  EXPECT_EQ(a.Path, QStringLiteral("C:/Music/a.mp3"));
  // A rating of 45 lies between the steps of 20 and gives 0; 60 gives 60 * 255 / 100 = 153.
  EXPECT_EQ(a.Rating, 0);
  EXPECT_EQ(b.Rating, 153);
  EXPECT_EQ(b.Title, QStringLiteral("Song \"B\""));
  // Units change on the way: 215500 milliseconds become 215 seconds and 192000 bits per second
  // become 192.
  EXPECT_EQ(a.SongLength, 215);
  EXPECT_EQ(a.Bitrate, 192);
  EXPECT_TRUE(a.VBR);
  const TImportedTracks tracks = importer.Tracks();
  Module->AddMediaMonkeyItems(tracks.CacheFiles, tracks.Items, VolumeId);
  // The songs hold only IDs for artist, album and genre, so the names in this row show that the
  // tables were joined.
  EXPECT_EQ(
      Value(
          QStringLiteral(
              "SELECT title || '|' || artist || '|' || album || '|' || genre || '|' || frequency FROM tblDetail WHERE "
              "filename = 'b.mp3'"))
          .toString(),
      QStringLiteral("Song \"B\"|Abba|Arrival|Pop|48000"));
}

} // namespace
