#include "ManagementFixture.h"

#include "database/StepLogUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "platform/Paths.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages for the QString and QStringList comparisons below.
static void PrintTo(const QString &Text, std::ostream *Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace {

// Copies one small MP3 to every target and tags it with mutagen, an outside writer:
// argv[1] the source MP3, argv[2] a JSON list of {file, artist, album, title, genre}.
const char kTagScript[] = R"PY(
import sys, json, shutil, os, base64
from mutagen.id3 import ID3, TPE1, TIT2, TALB, TCON, APIC
for t in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(t["file"]), exist_ok=True)
    shutil.copyfile(sys.argv[1], t["file"])
    tag = ID3()
    for key, frame in (("artist", TPE1), ("album", TALB), ("title", TIT2), ("genre", TCON)):
        if t.get(key):
            tag.add(frame(encoding=3, text=t[key]))
    if t.get("cover"):
        tag.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="", data=base64.b64decode(t["cover"])))
    tag.save(t["file"], v2_version=3)
)PY";

struct TTrack
{
  TTrack(QString F, QString Ar, QString Al, QString Ti, QString Ge, QString Co = QString())
      : File(std::move(F)), Artist(std::move(Ar)), Album(std::move(Al)), Title(std::move(Ti)), Genre(std::move(Ge)),
        Cover(std::move(Co))
  {}
  QString File; // below the music folder
  QString Artist;
  QString Album;
  QString Title;
  QString Genre;
  QString Cover; // a front cover in the tag, in Base64
};

void WriteFile(const QString &Name, const QByteArray &Data)
{
  QDir().mkpath(QFileInfo(Name).path());
  QFile f(Name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Data);
}

class AddFilesJobTest : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    Root = Folder + QStringLiteral("/music");
    LogFolder = Folder + QStringLiteral("/data");
    QDir().mkpath(LogFolder);
  }

  QString Base()
  {
    const QString mp3 = Folder + QStringLiteral("/base.mp3");
    if (QFileInfo::exists(mp3))
      return mp3;
    const QString wav = Folder + QStringLiteral("/base.wav");
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                        QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                        QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}),
              0);
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}), 0);
    return mp3;
  }

  void MakeTracks(const QList<TTrack> &Tracks)
  {
    QJsonArray list;
    for (const TTrack &t : Tracks)
      list.append(QJsonObject{{QStringLiteral("file"), Root + QLatin1Char('/') + t.File},
                              {QStringLiteral("artist"), t.Artist},
                              {QStringLiteral("album"), t.Album},
                              {QStringLiteral("title"), t.Title},
                              {QStringLiteral("genre"), t.Genre},
                              {QStringLiteral("cover"), t.Cover}});
    QByteArray err;
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), QString::fromUtf8(kTagScript), Base(),
                                        QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))},
                                       nullptr, &err),
              0)
        << err.toStdString();
  }

  struct TScan
  {
    TFileVolumeList Result;
    QStringList Pictures;
    bool Skipped = false;
    bool SomeKnown = false;
  };
  TScan Scan()
  {
    TScan scan;
    TFileVolumeList folders;
    folders.Add(Root, VolumeId, true);
    TFileAddThread worker(folders, Session, scan.Result, false, &scan.Pictures, {}, QStringLiteral("*.mp3;"));
    worker.Execute();
    scan.Skipped = worker.HasSkippedNames();
    scan.SomeKnown = worker.SomeAlreadyKnown();
    return scan;
  }

  // Two folders of two tracks each, scanned.
  TScan TwoAlbumsOfTwo()
  {
    MakeTracks({{"A/1.mp3", "A", "First", "1", ""},
                {"A/2.mp3", "A", "First", "2", ""},
                {"B/1.mp3", "B", "Second", "1", ""},
                {"B/2.mp3", "B", "Second", "2", ""}});
    return Scan();
  }

  // Album "Good" of one track and album Second of two, each with a folder picture; with a trigger
  // on the albums, scanned and added in one chunk.
  TAddFilesResult AddTwoAlbumsWithPictures(const QString &Second, const QString &Trigger)
  {
    MakeTracks(
        {{"A/1.mp3", "A", "Good", "1", ""}, {"B/1.mp3", "B", Second, "2", ""}, {"B/2.mp3", "B", Second, "3", ""}});
    WriteFile(Root + QStringLiteral("/A/folder.jpg"), "GOOD");
    WriteFile(Root + QStringLiteral("/B/folder.jpg"), Second.toUtf8());
    Main->Execute(Trigger);
    const TScan scan = Scan();
    EXPECT_EQ(scan.Result.GetCount(), 3);
    const TAddFilesResult result = Run(scan.Result, scan.Pictures, Options(200));
    EXPECT_EQ(result.AddedFiles, 3);
    EXPECT_EQ(result.RolledBackChunks, 0);
    EXPECT_EQ(Rows(), QStringList({"/A/1.mp3|1|Good|vol|0", QStringLiteral("/B/1.mp3|2|%1|vol|0").arg(Second),
                                   QStringLiteral("/B/2.mp3|3|%1|vol|0").arg(Second)}));
    return result;
  }

  TAddFilesOptions Options(int ChunkSize)
  {
    TAddFilesOptions options;
    options.ChunkSize = ChunkSize;
    options.StartupLogging = true;
    options.LogFolder = LogFolder;
    return options;
  }

  // Runs the job on its own thread while this one serves its progress and thumbnail calls.
  TAddFilesResult Run(const TFileVolumeList &Files, const QStringList &Pictures, TAddFilesOptions Options)
  {
    THeadlessAddFilesProgress progress;
    TAddFilesManager job(Files, Session, *Module, Pictures, std::move(Options), &progress);
    QEventLoop loop;
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    EXPECT_TRUE(progress.HasFinished);
    EXPECT_GT(progress.Calls, 0);
    Log = job.LogLines();
    return progress.Result;
  }

  // name | path below the music folder | artist | picture file name | tracks, one line per album.
  QStringList Albums()
  {
    QStringList albums;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT AlbumName, AlbumPath, AlbumArtist, AlbumPicturePath, TotalItems FROM tblAlbums "
                             "ORDER BY AlbumPath, AlbumName"));
    for (; !data.Eof(); data.Next())
      albums << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(data.Field(0).toString(), data.Field(1).toString().mid(Root.size()), data.Field(2).toString(),
                         QFileInfo(data.Field(3).toString()).fileName())
                    .arg(data.Field(4).toInt());
    return albums;
  }
  QStringList Rows()
  {
    QStringList rows;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT tblDetail.path, tblDetail.filename, tblDetail.title, tblAlbums.AlbumName, "
                             "tblDetail.Volume_ID, tblDetail.itemtype FROM tblDetail LEFT JOIN tblAlbums ON "
                             "tblDetail.Album_ID = tblAlbums.Album_ID ORDER BY tblDetail.path, tblDetail.filename"));
    for (; !data.Eof(); data.Next())
      rows << QStringLiteral("%1/%2|%3|%4|%5|%6")
                  .arg(data.Field(0).toString().mid(Root.size()), data.Field(1).toString(), data.Field(2).toString(),
                       data.Field(3).toString())
                  .arg(data.Field(4).toInt() == VolumeId ? QStringLiteral("vol") : data.Field(4).toString())
                  .arg(data.Field(5).toString());
    return rows;
  }
  QStringList Names(const char *Sql)
  {
    QStringList names;
    TAdoDataSet data(*Main);
    data.Open(QLatin1String(Sql));
    for (; !data.Eof(); data.Next())
      names << data.Field(0).toString();
    return names;
  }

  QString Root;
  QString LogFolder;
  QStringList Log;
};

class AddFilesJobEngineTest : public AddFilesJobTest, public ::testing::WithParamInterface<TAdoEngine>
{
protected:
  TAdoEngine Engine() const override { return GetParam(); }
};

} // namespace

TEST(AddFilesJobNames, AlbumNamesPathsAndChunkEnds)
{
  const struct
  {
    const char *Path;
    const char *Name;
  } names[] = {
      {"/m/Artist/Album", "Album"},           {"/m/Artist/Album/CD 2", "Album - CD 2"},
      {"/m/Artist/Album/CD2", "Album - CD2"}, {"/m/Artist/Album/CDs", "Album - CDs"},
      {"/m/Artist/CDROM", "CDROM"},           {"/m/Artist/Album/", "Album"},
  };
  for (const auto &c : names)
    EXPECT_EQ(TAddFilesManager::AlbumNameFromPath(QLatin1String(c.Path)), QLatin1String(c.Name)) << c.Path;

  const struct
  {
    const char *P;
    const char *Q;
    const char *Common;
  } paths[] = {
      {"/m/Album/CD2", "/m/Album/CD1", "/m/Album"},
      {"/m/Album/CD1", "/m/Album/CD1", "/m/Album/CD1"},
      {"/m/Album/Bonus Material", "/m/Album/CD1", "/m/Album/Bonus Material"},
      {"/m/Album/The Long Disc 2", "/m/Album/The Long Disc 1", "/m/Album/The Long Disc 2"},
  };
  for (const auto &c : paths)
    EXPECT_EQ(TAddFilesManager::CommonAlbumPath(QLatin1String(c.P), QLatin1String(c.Q)), QLatin1String(c.Common))
        << c.P;

  const QStringList folders = {"/m/A", "/m/A", "/m/B/CD1", "/m/B/CD1", "/m/B/CD2", "/m/C", "/m/D"};
  const struct
  {
    int Index;
    int End;
  } ends[] = {{1, 2}, {2, 5}, {3, 5}, {5, 6}, {6, 6}, {7, 7}};
  for (const auto &c : ends)
    EXPECT_EQ(TAddFilesManager::NextChunkEnd(folders, c.Index), c.End) << c.Index;
}

// A generated tree goes through the new-file scan and the job in small chunks.
TEST_P(AddFilesJobEngineTest, ScannedTreeBecomesRowsAlbumsArtistsAndGenres)
{
  QList<TTrack> tracks;
  for (const char *cd : {"CD1", "CD2"})
    for (const char *n : {"1", "2", "10"})
      tracks.append({QStringLiteral("Artist/Album/%1/Track %2.mp3").arg(QLatin1String(cd), QLatin1String(n)), "Artist",
                     "Album", QStringLiteral("%1-%2").arg(QLatin1String(cd), QLatin1String(n)), "Rock"});
  tracks.append({"Duets/one.mp3", "Ann", "Duets", "One", "Pop"});
  tracks.append({"Duets/two.mp3", "Bob", "Duets", "Two", "Pop"});
  tracks.append({".hidden/h.mp3", "Hidden", "Hidden", "H", "Rock"});
  MakeTracks(tracks);
  WriteFile(Root + QStringLiteral("/Artist/Album/back.jpg"), "BACK");
  WriteFile(Root + QStringLiteral("/Artist/Album/cover.jpg"), "COVER");
  WriteFile(Root + QStringLiteral("/empty.mp3"), QByteArray());
  ASSERT_EQ(symlink("..", QFile::encodeName(Root + QStringLiteral("/Duets/loop")).constData()), 0);
  {
    QFile one(Root + QStringLiteral("/Duets/one.mp3"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    const QByteArray bytes = one.readAll();
    FILE *raw = fopen((QFile::encodeName(Root) + "/bad\xff.mp3").constData(), "w");
    ASSERT_NE(raw, nullptr);
    fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), raw);
    fclose(raw);
  }

  TScan scan = Scan();
  EXPECT_TRUE(scan.Skipped);
  EXPECT_FALSE(scan.SomeKnown);
  // The empty file too: the job names it and skips it.
  ASSERT_EQ(scan.Result.GetCount(), 9);

  // The thumbnails are made beside the job: never on the starter's thread, which would wait.
  std::mutex thumbnailMutex;
  QSet<QThread *> thumbnailThreads;
  TAddFilesOptions options = Options(2);
  options.OnThumbnail = [&](const QString &File) {
    const std::lock_guard<std::mutex> lock(thumbnailMutex);
    thumbnailThreads.insert(QThread::currentThread());
    return QByteArray("THUMB:") + QFileInfo(File).fileName().toUtf8();
  };
  // The added date is the local wall clock, to the second (the server keeps no fractions).
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  const TAddFilesResult result = Run(scan.Result, scan.Pictures, options);
  const QDateTime after = QDateTime::currentDateTime().addSecs(1);
  EXPECT_EQ(result.Errors,
            QStringList{QStringLiteral("\"%1/empty.mp3\" was not added: it is empty (0 bytes)").arg(Root)});
  EXPECT_EQ(result.AddedFiles, 8);
  EXPECT_EQ(result.SkippedFiles, 1);
  EXPECT_FALSE(thumbnailThreads.isEmpty());
  EXPECT_FALSE(thumbnailThreads.contains(QThread::currentThread()));
  for (const char *bound : {"Min", "Max"}) {
    const QDateTime added =
        AdoValueToDateTime(Value(QStringLiteral("SELECT %1(AddedDate) FROM tblDetail").arg(QLatin1String(bound))));
    EXPECT_LE(before, added) << bound;
    EXPECT_LE(added, after) << bound;
  }

  EXPECT_EQ(Rows(),
            QStringList(
                {"/Artist/Album/CD1/Track 1.mp3|CD1-1|Album|vol|0", "/Artist/Album/CD1/Track 10.mp3|CD1-10|Album|vol|0",
                 "/Artist/Album/CD1/Track 2.mp3|CD1-2|Album|vol|0", "/Artist/Album/CD2/Track 1.mp3|CD2-1|Album|vol|0",
                 "/Artist/Album/CD2/Track 10.mp3|CD2-10|Album|vol|0", "/Artist/Album/CD2/Track 2.mp3|CD2-2|Album|vol|0",
                 "/Duets/one.mp3|One|Duets|vol|0", "/Duets/two.mp3|Two|Duets|vol|0"}));
  EXPECT_EQ(Albums(), QStringList({"Album|/Artist/Album|Artist|cover.jpg|6", "Duets|/Duets|Various Artists||2"}));
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE AlbumName = 'Album'")).toByteArray(),
            QByteArray("THUMB:cover.jpg"));
  EXPECT_EQ(Names("SELECT ArtistName FROM tblArtists ORDER BY ArtistName"), QStringList({"Ann", "Artist", "Bob"}));
  EXPECT_EQ(Names("SELECT GenreName FROM tblGenres ORDER BY GenreName"), QStringList({"Pop", "Rock"}));

  // The two discs of the album are written in one chunk though the chunk size is 2.
  QStringList chunks;
  for (const QString &line : Log.filter(QStringLiteral("---ProcessChunk:")))
    chunks << line.mid(line.indexOf(QLatin1Char(']')) + 1);
  EXPECT_EQ(chunks, QStringList({"---ProcessChunk: 0 to 7---", "---ProcessChunk: 7 to 9---"}));
  QFile file(LogFolder + QStringLiteral("/add-log.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList written = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
  EXPECT_TRUE(written.first().endsWith(QStringLiteral("]---Adding Started---")));
  EXPECT_TRUE(written.last().endsWith(QStringLiteral("]---Adding finished---")));

  // Only the empty file, which was not stored, is new again.
  const TScan again = Scan();
  ASSERT_EQ(again.Result.GetCount(), 1);
  EXPECT_EQ(again.Result.GetItem(0).Path, Root + QStringLiteral("/empty.mp3"));
  EXPECT_TRUE(again.SomeKnown);
}

// Disc folders, bonus folders, untagged discs and pictures around the folders; then a second
// addition whose rows join the albums already stored.
TEST_P(AddFilesJobEngineTest, AlbumsAndPicturesOfAddedFolders)
{
  MakeTracks({{"X/Live/CD1/a.mp3", "X", "Live", "a", ""},
              {"X/Live/Bonus Material/b.mp3", "X", "Live", "b", ""},
              {"X/Rare/CD 2/c.mp3", "X", "", "c", ""},
              {"Y/One/d.mp3", "Y", "One", "d", ""},
              {"Y/Two/e.mp3", "Y", "Two", "e", ""},
              {"Z/Solo/f.mp3", "Z", "Solo", "f", ""}});
  WriteFile(Root + QStringLiteral("/Y/folder.jpg"), "PARENT");
  WriteFile(Root + QStringLiteral("/Z/Solo/back.jpg"), "BACK");
  TScan scan = Scan();
  TAddFilesResult result = Run(scan.Result, scan.Pictures, Options(200));
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  const QStringList first = Albums();
  EXPECT_EQ(first,
            QStringList({"Live|/X/Live/Bonus Material|X||1", "Live|/X/Live/CD1|X||1", "Rare - CD 2|/X/Rare/CD 2|X||1",
                         "One|/Y/One|Y|folder.jpg|1", "Two|/Y/Two|Y||1", "Solo|/Z/Solo|Z|back.jpg|1"}));
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE AlbumName = 'Solo'")).toByteArray(),
            QByteArray("BACK"));

  MakeTracks({{"X/Live/CD2/g.mp3", "X", "Live", "g", ""}, {"Z/Solo/h.mp3", "Q", "Solo", "h", ""}});
  scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 2);
  result = Run(scan.Result, {}, Options(200));
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  // The disc joins its numbered sibling's album, whose summary then takes the common folder.
  EXPECT_EQ(Albums(),
            QStringList({"Live|/X/Live|X||2", "Live|/X/Live/Bonus Material|X||1", "Rare - CD 2|/X/Rare/CD 2|X||1",
                         "One|/Y/One|Y|folder.jpg|1", "Two|/Y/Two|Y||1", "Solo|/Z/Solo|Various Artists|back.jpg|2"}));
}

// The chunks between the first and the last look only at the albums they can concern: albums
// left marked as new from before, albums emptied by a merge and pre-existing empty albums end as
// they would in one chunk.
TEST_P(AddFilesJobEngineTest, ManySmallChunksEndAsOneChunkDoes)
{
  const QString empty = Root + QStringLiteral("/Old/Gone");
  Main->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath, Downloaded) VALUES (?, ?, 0)"),
                {QStringLiteral("Gone"), empty});
  // Chunks of one file, a folder never split: A B | C D/CD1 D/CD2 | E F | G.
  MakeTracks({{"A/One/a.mp3", "A", "One", "a", ""},
              {"B/Two/b.mp3", "B", "Two", "b", ""},
              {"C/Untitled/c.mp3", "C", "", "c", ""},
              {"D/Four/CD1/d.mp3", "D", "Four", "d", ""},
              {"D/Four/CD2/e.mp3", "D", "Four", "e", ""},
              {"E/Same/f.mp3", "E", "Same", "f", ""},
              {"F/Same/g.mp3", "F", "Same", "g", ""},
              {"G/Seven/h.mp3", "G", "Seven", "h", ""}});
  const TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 8);
  const TAddFilesResult result = Run(scan.Result, scan.Pictures, Options(1));
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Log.filter(QStringLiteral("---ProcessChunk:")).size(), 4);
  EXPECT_EQ(Albums(),
            QStringList({"One|/A/One|A||1", "Two|/B/Two|B||1", "Untitled|/C/Untitled|C||1", "Four|/D/Four|D||2",
                         "Same|/E/Same|E||1", "Same|/F/Same|F||1", "Seven|/G/Seven|G||1"}));
  EXPECT_EQ(Value(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE TotalItems = -1")).toInt(), 0);
}

// New albums take their keys one artist's albums first, then the various artists' ones, each in the
// order of their names and folders as the columns compare them (without regard to case).
TEST_P(AddFilesJobEngineTest, NewAlbumsTakeTheirKeysInTheirOrder)
{
  MakeTracks({{"X/banana/1.mp3", "P", "banana", "1", ""},
              {"X/Apple/1.mp3", "Q", "Apple", "2", ""},
              {"X/Apple/2.mp3", "R", "Apple", "3", ""},
              {"X/cherry/1.mp3", "S", "cherry", "4", ""},
              {"Y/apple/1.mp3", "T", "apple", "5", ""},
              {"Y/Mixed/1.mp3", "U", "Mixed", "6", ""},
              {"Y/Mixed/2.mp3", "V", "Mixed", "7", ""},
              {"Z/Apple/1.mp3", "W", "Apple", "8", ""}});
  const TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 8);
  const TAddFilesResult result = Run(scan.Result, {}, Options(200));
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  QStringList albums;
  TAdoDataSet data(*Main);
  data.Open(QStringLiteral("SELECT AlbumName, AlbumPath FROM tblAlbums ORDER BY Album_ID"));
  for (; !data.Eof(); data.Next())
    albums << data.Field(0).toString() + QLatin1Char('|') + data.Field(1).toString().mid(Root.size());
  EXPECT_EQ(albums, QStringList({"apple|/Y/apple", "Apple|/Z/Apple", "banana|/X/banana", "cherry|/X/cherry",
                                 "Apple|/X/Apple", "Mixed|/Y/Mixed"}));
}

// Everything the adding job decides about albums and artists, for a tree of disc sets, a compilation,
// one album name by two artists, tracks without tags and folders of two albums (no names that
// differ in case alone: the server picks either spelling of those), added in chunks of three and
// then topped up by a second addition into the stored collection, against the record of what the
// job made of it: keys, names, folders, album artists, sort orders, totals and the links of every
// track.
TEST_P(AddFilesJobEngineTest, AlbumsAndArtistsOfTwoAdditionsMatchTheirRecord)
{
  MakeTracks({{"Ann/Set/CD1/1.mp3", "Ann", "Set", "1", "Pop"},
              {"Ann/Set/CD1/2.mp3", "Ann", "Set", "2", "Pop"},
              {"Ann/Set/CD2/1.mp3", "Ann", "Set", "3", "Pop"},
              {"Comp/Hits/1.mp3", "Bob", "Hits", "4", "Rock"},
              {"Comp/Hits/2.mp3", "Cat", "Hits", "5", "Rock"},
              {"Comp/Hits/3.mp3", "Bob", "Hits", "6", "Rock"},
              {"Bob/Live/1.mp3", "Bob", "Live", "7", ""},
              {"Dan/Live/1.mp3", "The Dan", "Live", "8", ""},
              {"Misc/NoAlbum/1.mp3", "Eve", "", "9", ""},
              {"Misc/NoArtist/1.mp3", "", "Quiet", "10", ""},
              {"Misc/Bare/1.mp3", "", "", "", ""},
              {"Fay/Mix/1.mp3", "Fay", "Mix", "11", ""},
              {"Fay/Mix/2.mp3", "Fay", "Mix", "12", ""},
              {"Gus/Two/1.mp3", "Gus", "Alpha", "13", ""},
              {"Gus/Two/2.mp3", "Gus", "Beta", "14", ""}});
  const TScan first = Scan();
  ASSERT_EQ(first.Result.GetCount(), 15);
  const int albumsBefore = Value(QStringLiteral("SELECT Max(Album_ID) FROM tblAlbums")).toInt();
  const int artistsBefore = Value(QStringLiteral("SELECT Max(Artist_ID) FROM tblArtists")).toInt();
  TAddFilesResult result = Run(first.Result, {}, Options(3));
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  MakeTracks({{"Ann/Set/CD3/1.mp3", "Ann", "Set", "15", "Pop"},
              {"Bob/Live/2.mp3", "Bob", "Live", "16", ""},
              {"Hal/Hits/1.mp3", "Hal", "Hits", "17", ""},
              {"Misc/NoAlbum/2.mp3", "Eve", "", "18", ""},
              {"Misc/NoArtist/2.mp3", "Ivy", "Quiet", "19", ""}});
  const TScan second = Scan();
  ASSERT_EQ(second.Result.GetCount(), 5);
  result = Run(second.Result, {}, Options(3));
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();

  // Keys count from those the collection held before.
  const auto key = [](const QVariant &Id, int Before) {
    return Id.isNull() ? QStringLiteral("-") : QString::number(Id.toInt() - Before);
  };
  QStringList record;
  const auto add = [&](const QString &Sql, const std::function<QString(TAdoDataSet &)> &Line) {
    TAdoDataSet data(*Main);
    data.Open(Sql);
    for (; !data.Eof(); data.Next())
      record << Line(data);
  };
  add(QStringLiteral("SELECT Album_ID, AlbumName, AlbumPath, AlbumArtist, TotalItems, AlbumSortorder, "
                     "ArtistSortOrder FROM tblAlbums ORDER BY Album_ID"),
      [&](TAdoDataSet &D) {
        return QStringLiteral("album %1|%2|%3|%4|%5|%6|%7")
            .arg(key(D.Field(0), albumsBefore), D.Field(1).toString(), D.Field(2).toString().mid(Root.size()),
                 D.Field(3).toString(), D.Field(4).toString(), D.Field(5).toString(), D.Field(6).toString());
      });
  add(QStringLiteral("SELECT path, filename, Album_ID, album, artist, albumsortorder, ArtistSortOrder FROM tblDetail "
                     "ORDER BY Detail_ID"),
      [&](TAdoDataSet &D) {
        return QStringLiteral("track %1/%2|%3|%4|%5|%6|%7")
            .arg(D.Field(0).toString().mid(Root.size()), D.Field(1).toString(), key(D.Field(2), albumsBefore),
                 D.Field(3).toString(), D.Field(4).toString(), D.Field(5).toString(), D.Field(6).toString());
      });
  add(QStringLiteral("SELECT Artist_ID, ArtistName, ArtistSortorder, TotalItems, AvgRating FROM tblArtists "
                     "ORDER BY Artist_ID"),
      [&](TAdoDataSet &D) {
        return QStringLiteral("artist %1|%2|%3|%4|%5")
            .arg(key(D.Field(0), artistsBefore), D.Field(1).toString(), D.Field(2).toString(), D.Field(3).toString(),
                 D.Field(4).isNull() ? QStringLiteral("-") : QString::number(D.Field(4).toInt()));
      });
  add(QStringLiteral("SELECT tblDetail.path, tblDetail.filename, tblArtist_x_Detail.Artist_ID, "
                     "tblArtist_x_Detail.artist, tblArtist_x_Detail.OrderNumber FROM tblArtist_x_Detail INNER JOIN "
                     "tblDetail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID ORDER BY tblDetail.Detail_ID, "
                     "tblArtist_x_Detail.OrderNumber"),
      [&](TAdoDataSet &D) {
        return QStringLiteral("link %1/%2|%3|%4|%5")
            .arg(D.Field(0).toString().mid(Root.size()), D.Field(1).toString(), key(D.Field(2), artistsBefore),
                 D.Field(3).toString(), D.Field(4).toString());
      });
  // The server leaves gaps in the keys a statement of several rows takes: each engine has its record.
  QFile expected(lumora::test::FixturePath(QStringLiteral("database/added-albums-and-artists-%1.txt")
                                               .arg(GetParam() == TAdoEngine::MySQL ? "mariadb" : "sqlite")));
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << expected.fileName().toStdString();
  EXPECT_EQ(record, QString::fromUtf8(expected.readAll()).trimmed().split(QLatin1Char('\n')));
}

// A summary that the database refuses leaves its album marked as new and takes neither the chunk's
// rows nor the other albums' summaries and pictures along.
TEST_P(AddFilesJobEngineTest, ARefusedSummaryKeepsTheChunk)
{
  const TAddFilesResult result = AddTwoAlbumsWithPictures(
      QStringLiteral("Sum"),
      GetParam() == TAdoEngine::SQLite
          ? QStringLiteral("CREATE TRIGGER fail_summary BEFORE UPDATE OF TotalItems ON tblAlbums WHEN NEW.AlbumName = "
                           "'Sum' AND NEW.TotalItems <> -1 BEGIN SELECT RAISE(ABORT, 'summary refused'); END")
          : QStringLiteral("CREATE TRIGGER fail_summary BEFORE UPDATE ON tblAlbums FOR EACH ROW BEGIN IF NEW.AlbumName "
                           "= 'Sum' AND NEW.TotalItems <> -1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'summary "
                           "refused'; END IF; END"));
  EXPECT_EQ(result.FailedPictureSteps, 0);
  EXPECT_EQ(result.Errors.filter(QStringLiteral("summary refused")).size(), 1)
      << result.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Albums(), QStringList({"Good|/A|A|folder.jpg|1", "Sum|/B|B|folder.jpg|-1"}));
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE AlbumName = 'Sum'")).toByteArray(),
            QByteArray("Sum"));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM tblArtists WHERE ArtistName IN ('A', 'B')")), 2);
}

LUMORA_INSTANTIATE_ENGINES(AddFilesJobEngineTest);

// A picture step whose failure gives up its whole transaction loses only the pictures: the rows
// and every album's summary stay, as when the summaries had a commit of their own.
TEST_F(AddFilesJobTest, ALostPictureStepKeepsTheRowsAndTheSummaries)
{
  // A rollback from a trigger gives up the whole transaction, as a full disk does.
  const QString trigger = QStringLiteral("CREATE TRIGGER lose_pictures BEFORE UPDATE OF AlbumPicture ON tblAlbums "
                                         "WHEN NEW.AlbumName = 'Pic' BEGIN SELECT RAISE(ROLLBACK, 'lost'); END");
  const TAddFilesResult result = AddTwoAlbumsWithPictures(QStringLiteral("Pic"), trigger);
  EXPECT_EQ(result.FailedPictureSteps, 1);
  EXPECT_EQ(Albums(), QStringList({"Good|/A|A||1", "Pic|/B|B||2"}));
  EXPECT_TRUE(Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE AlbumName = 'Pic'")).isNull());
}

// A file that cannot be loaded and a row that cannot be written are skipped with their lines; a
// chunk whose album handling fails is rolled back whole. The starter is told all of it.
TEST_F(AddFilesJobTest, FailuresAreLoggedCountedAndReported)
{
  MakeTracks({{"A/1.mp3", "A", "Good", "1", ""},
              {"A/2.mp3", "A", "Good", "2", ""},
              {"B/gone.mp3", "B", "Bee", "gone", ""},
              {"B/bad.mp3", "B", "Bee", "Bad row", ""},
              {"B/ok.mp3", "B", "Bee", "ok", ""},
              {"B/link.mp3", "Refused", "Bee", "Linked", ""},
              {"C/1.mp3", "C", "Broken", "c1", ""},
              {"C/2.mp3", "C", "Broken", "c2", ""}});
  Main->Execute(QStringLiteral("CREATE TRIGGER fail_row BEFORE INSERT ON tblDetail WHEN NEW.title = 'Bad row' "
                               "BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
  Main->Execute(QStringLiteral("CREATE TRIGGER fail_album BEFORE INSERT ON tblAlbums WHEN NEW.AlbumName = 'Broken' "
                               "BEGIN SELECT RAISE(ABORT, 'album refused'); END"));
  // A step after the row's own INSERT fails: the row goes again, the chunk goes on.
  Main->Execute(
      QStringLiteral("CREATE TRIGGER fail_link BEFORE INSERT ON tblArtist_x_Detail WHEN NEW.Artist = 'Refused' "
                     "BEGIN SELECT RAISE(ABORT, 'link refused'); END"));
  TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 8);
  ASSERT_TRUE(QFile::remove(Root + QStringLiteral("/B/gone.mp3")));

  const TAddFilesResult result = Run(scan.Result, {}, Options(2));
  EXPECT_EQ(result.FileCount, 8);
  EXPECT_EQ(result.AddedFiles, 3);
  EXPECT_EQ(result.SkippedFiles, 3);
  EXPECT_EQ(result.RolledBackChunks, 1);
  EXPECT_EQ(result.RolledBackFiles, 2);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(Rows(), QStringList({"/A/1.mp3|1|Good|vol|0", "/A/2.mp3|2|Good|vol|0", "/B/ok.mp3|ok|Bee|vol|0"}));
  for (const char *table : {"tblArtist_x_Detail", "tblComments", "tblLyrics"})
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE detail_id NOT IN (SELECT Detail_ID FROM tblDetail)")
                        .arg(QLatin1String(table))),
              0)
        << table;

  const QString gone = QStringLiteral("AddFileErr: Gen: (%1/B/gone.mp3): ").arg(Root);
  const QString bad = QStringLiteral("AddToDBErr (%1/B/bad.mp3): ").arg(Root);
  const QString link = QStringLiteral("AddToDBErr (%1/B/link.mp3): ").arg(Root);
  ASSERT_EQ(result.Errors.size(), 4) << result.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(result.Errors.filter(QStringLiteral("\"%1/B/gone.mp3\" was not added: it is not there any more").arg(Root))
                .size(),
            1);
  EXPECT_EQ(result.Errors.filter(bad).filter(QStringLiteral("row refused")).size(), 1);
  EXPECT_EQ(result.Errors.filter(link).filter(QStringLiteral("link refused")).size(), 1);
  EXPECT_EQ(
      result.Errors.filter(QStringLiteral("album refused")).filter(QRegularExpression(QStringLiteral("^Err: "))).size(),
      1);
  EXPECT_EQ(Log.filter(gone).size(), 1);
  EXPECT_EQ(Log.filter(QStringLiteral("perform album handling error")).size(), 1);

  // A database that cannot be reached fails on the starter's thread, before anything runs.
  TMemoryDatabaseSession unreachable;
  TAdoConnectionInfo info = Session.GetConnectionInfo();
  info.FileName = Folder + QStringLiteral("/no such folder/collection.sqlite");
  unreachable.SetConnectionInfo(info);
  EXPECT_THROW(TAddFilesManager(scan.Result, unreachable, *Module, {}, Options(2)), EAdoError);
}

// Files whose tags and rows are read ahead on other threads while the rows are written come out as
// the writer on one thread makes them (it is used while a step log is kept for each row): every
// column of every row, each row with its own file's values, over more files than are read ahead
// at once, with a file that cannot be read among them.
TEST_F(AddFilesJobTest, RowsReadAheadMatchTheRowsOfTheOneThreadWriter)
{
  // Covers: in every file of the first folder; in the second file of the second folder only; in
  // the third folder, whose second album begins after the folder's first file, in every file.
  const auto cover = [](const char *Text) {
    return QString::fromLatin1((QByteArray("\xff\xd8\xff\xe0") + Text + QByteArray(64, 0)).toBase64());
  };
  QList<TTrack> tracks;
  for (int i = 0; i < 150; ++i) {
    const int folder = i / 12;
    QString album = QStringLiteral("Album %1").arg(folder);
    QString picture;
    if (folder == 0 || (folder == 1 && i == 13))
      picture = cover(folder == 0 ? "FIRST" : "SECOND");
    if (folder == 2) {
      if (i % 2 == 1)
        album += QStringLiteral("b");
      picture = cover(i % 2 == 1 ? "THIRD B" : "THIRD");
    }
    tracks.append({QStringLiteral("F%1x/%2.mp3").arg(folder).arg(i, 3, 10, QLatin1Char('0')),
                   QStringLiteral("Artist %1").arg(i % 7), album, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                   i % 3 == 0 ? QStringLiteral("Rock") : QString(), picture});
  }
  MakeTracks(tracks);
  WriteFile(Root + QStringLiteral("/F5x/060 broken.mp3"), QByteArray(64, 'x'));
  const TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 151);

  // Every column but the keys and the added date, with the album's name for its key.
  const auto stored = [this] {
    QStringList rows;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT tblDetail.*, tblAlbums.AlbumName FROM tblDetail LEFT JOIN tblAlbums ON "
                             "tblDetail.Album_ID = tblAlbums.Album_ID ORDER BY tblDetail.path, tblDetail.filename"));
    for (; !data.Eof(); data.Next()) {
      QStringList values;
      for (int i = 0; i < data.FieldCount(); ++i) {
        const QString name = data.FieldName(i).toLower();
        if (name != QLatin1String("detail_id") && name != QLatin1String("album_id") &&
            name != QLatin1String("addeddate"))
          values << name + QLatin1Char('=') + data.Field(i).toString();
      }
      rows << values.join(QLatin1Char('|'));
    }
    return rows;
  };
  const auto pictures = [this] {
    QStringList albums;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral(
        "SELECT AlbumName, AlbumPicture FROM tblAlbums WHERE AlbumPicture IS NOT NULL ORDER BY AlbumName"));
    for (; !data.Eof(); data.Next())
      albums << data.Field(0).toString() + QLatin1Char('=') +
                    QString::fromLatin1(data.Field(1).toByteArray().mid(4).constData());
    return albums;
  };
  TAddFilesOptions options = Options(40);
  options.LookForTagPictures = true;
  const QStringList temporaryBefore = QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files);
  const TAddFilesResult ahead = Run(scan.Result, scan.Pictures, options);
  EXPECT_EQ(ahead.AddedFiles, 150);
  EXPECT_EQ(ahead.SkippedFiles, 1);
  EXPECT_EQ(pictures(), QStringList({"Album 0=FIRST", "Album 1=SECOND", "Album 2=THIRD", "Album 2b=THIRD B"}));
  EXPECT_EQ(QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files), temporaryBefore);
  const QStringList aheadRows = stored();
  ASSERT_EQ(aheadRows.size(), 150);
  for (const QString &row : aheadRows) {
    const QString file = row.section(QStringLiteral("filename="), 1).section(QLatin1Char('|'), 0, 0);
    EXPECT_TRUE(row.contains(QStringLiteral("|title=") + file.chopped(4) + QLatin1Char('|'))) << row.toStdString();
  }

  // The same files into a second collection, with a step log for each row.
  Module.reset();
  Main.reset();
  TAdoConnectionInfo info = Session.GetConnectionInfo();
  info.FileName = QDir(Folder).filePath(QStringLiteral("one-thread.sqlite"));
  CreateNewDatabase(info.FileName);
  Session.SetConnectionInfo(info);
  Main = std::make_unique<TAdoConnection>(info);
  TManagementHooks hooks;
  hooks.TempFolder = Folder + QLatin1Char('/');
  hooks.StartupLogging = [] { return true; };
  hooks.LogFolder = LogFolder;
  Module = std::make_unique<TManagementDataModule>(*Main, Session, hooks);
  ASSERT_TRUE(Module->TrackStepLogging());
  const TAddFilesResult one = Run(scan.Result, scan.Pictures, options);
  EXPECT_EQ(one.AddedFiles, 150);
  EXPECT_EQ(one.SkippedFiles, 1);
  EXPECT_EQ(one.Errors, ahead.Errors);
  EXPECT_EQ(stored(), aheadRows);
  EXPECT_EQ(pictures(), QStringList({"Album 0=FIRST", "Album 1=SECOND", "Album 2=THIRD", "Album 2b=THIRD B"}));
}
// The add request of the playlists: one chunk, the pictures below the files' folders.
TEST_F(AddFilesJobTest, AddRequestAddsTheGivenFilesWithTheirPictures)
{
  EXPECT_EQ(Module->AddFilesWithProgress({}, VolumeId).FileCount, 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), 0);

  MakeTracks({{"P/1.mp3", "P", "Pics", "1", ""}, {"P/2.mp3", "P", "Pics", "2", ""}, {"P/3.mp3", "P", "Pics", "3", ""}});
  WriteFile(Root + QStringLiteral("/P/front.png"), "FRONT");
  THeadlessAddFilesProgress progress;
  const TAddFilesResult result = Module->AddFilesWithProgress(
      {Root + QStringLiteral("/P/2.mp3"), Root + QStringLiteral("/P/1.mp3")}, VolumeId, &progress);
  EXPECT_TRUE(progress.HasFinished);
  EXPECT_EQ(result.AddedFiles, 2);
  EXPECT_EQ(Rows(), QStringList({"/P/1.mp3|1|Pics|vol|0", "/P/2.mp3|2|Pics|vol|0"}));
  EXPECT_EQ(Albums(), QStringList({"Pics|/P|P|front.png|2"}));
}

// Tracks without an artist are counted under the one artist of no name, as the artist browser
// shows it ("[Unknown Artist]"); no second nameless artist is made.
TEST_F(AddFilesJobTest, TracksWithoutAnArtistAreCountedUnderTheNamelessArtist)
{
  MakeTracks({{"U/1.mp3", "", "Loose", "1", ""}, {"U/2.mp3", "", "Loose", "2", ""}, {"N/1.mp3", "Nia", "N", "1", ""}});
  const TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 3);
  EXPECT_EQ(Run(scan.Result, scan.Pictures, Options(200)).AddedFiles, 3);
  EXPECT_EQ(Names("SELECT quote(ArtistName) || '|' || TotalItems FROM tblArtists ORDER BY ArtistName"),
            QStringList({"''|2", "'Nia'|1"}));
}

// A front cover in the tags gives the album its picture (the first of its files that has one);
// its temporary file goes.
TEST_F(AddFilesJobTest, TagCoverComesBeforeFolderPictures)
{
  // The tag reader passes over pictures too small to be one.
  const QByteArray cover = QByteArray("\xff\xd8\xff\xe0TAGCOVER") + QByteArray(64, 0);
  const QString jpeg = QString::fromLatin1(cover.toBase64());
  const QString later = QString::fromLatin1((QByteArray("\xff\xd8\xff\xe0LATER") + QByteArray(64, 0)).toBase64());
  MakeTracks({{"T/1.mp3", "T", "Tagged", "1", "", jpeg},
              {"T/2.mp3", "T", "Tagged", "2", "", later},
              {"U/1.mp3", "U", "Plain", "1", ""},
              {"V/1.mp3", "V", "Both", "1", "", jpeg}});
  WriteFile(Root + QStringLiteral("/U/cover.jpg"), "FOLDER");
  WriteFile(Root + QStringLiteral("/V/cover.jpg"), "FOLDER");
  TScan scan = Scan();
  TAddFilesOptions options = Options(200);
  options.LookForTagPictures = true;
  // The job leaves no temporary cover behind (earlier tests of this process may have left files of their own).
  const QStringList temporaryBefore = QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files);
  const TAddFilesResult result = Run(scan.Result, scan.Pictures, options);
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  // The tag's cover comes first; folder pictures serve the albums still without one.
  EXPECT_EQ(Albums(), QStringList({"Tagged|/T|T||2", "Plain|/U|U|cover.jpg|1", "Both|/V|V||1"}));
  for (const char *album : {"Tagged", "Both"})
    EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE AlbumName = ?"), {QLatin1String(album)})
                  .toByteArray(),
              cover);
  EXPECT_EQ(QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files), temporaryBefore);
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE AlbumName = 'Plain'")).toByteArray(),
            QByteArray("FOLDER"));
}

// A thumbnail still being made holds no chunk up: the job writes the next albums and stores the
// picture when it is ready; its cover stays until then, and no temporary cover is left at the end.
TEST_F(AddFilesJobTest, ASlowThumbnailHoldsNoChunkUp)
{
  const auto cover = [](const char *Marker) {
    return QString::fromLatin1((QByteArray("\xff\xd8\xff\xe0") + Marker + QByteArray(64, 0)).toBase64());
  };
  MakeTracks({{"A/1.mp3", "A", "First", "1", "", cover("FIRST")},
              {"B/1.mp3", "B", "Second", "1", "", cover("SECOND")},
              {"C/1.mp3", "C", "Last", "1", "", cover("LAST")}});
  TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 3);
  TAddFilesOptions options = Options(1);
  options.LookForTagPictures = true;
  // The first album's thumbnail is made only once the last album's is begun: a job that waited
  // for it in the first chunk would never get there.
  std::promise<void> lastBegun;
  std::shared_future<void> lastSeen = lastBegun.get_future().share();
  std::once_flag lastOnce;
  std::atomic<bool> timedOut{false};
  options.OnThumbnail = [&](const QString &File) {
    QFile picture(File);
    const QByteArray bytes = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
    const QByteArray marker = bytes.mid(4, bytes.indexOf('\0', 4) - 4);
    if (marker == "LAST")
      std::call_once(lastOnce, [&] { lastBegun.set_value(); });
    if (marker == "FIRST" && lastSeen.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      timedOut = true;
    return QByteArray("THUMB:") + marker;
  };
  const QStringList temporaryBefore = QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files);
  const TAddFilesResult result = Run(scan.Result, scan.Pictures, options);
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(Names("SELECT AlbumName || '=' || AlbumPicture FROM tblAlbums ORDER BY AlbumName"),
            QStringList({"First=THUMB:FIRST", "Last=THUMB:LAST", "Second=THUMB:SECOND"}));
  EXPECT_EQ(QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files), temporaryBefore);
}

namespace {

// Calls OnPhase as each phase of the job begins, while the job waits for it.
class TPhaseProgress : public THeadlessAddFilesProgress
{
public:
  std::function<void(TAddFilesProgress::TPhase)> OnPhase;
  void SetProgress(const TAddFilesProgress &Values) override
  {
    THeadlessAddFilesProgress::SetProgress(Values);
    if (Values.Phase != FPhase && OnPhase)
      OnPhase(static_cast<TAddFilesProgress::TPhase>(Values.Phase));
    FPhase = Values.Phase;
  }

private:
  int FPhase = -1;
};

} // namespace

// The first screen of album tiles: a first chunk of more albums than a screen makes all of its
// thumbnails at the job's weight (its albums take their keys by name, so any of them can be on the
// first screen), and those that are ready are committed with their albums, not after the chunk's
// summaries. The covers of later chunks are made at the background weight and stored after them.
TEST_F(AddFilesJobTest, TheFirstScreensThumbnailsAreCommittedWithTheirAlbums)
{
  // Folder names without digits: numbered sibling folders would be written in one chunk.
  const auto name = [](int I) { return QStringLiteral("%1%2").arg(QChar(u'A' + I / 26)).arg(QChar(u'a' + I % 26)); };
  QList<TTrack> tracks;
  for (int i = 0; i < 28; ++i)
    tracks.append(
        {name(i) + QStringLiteral("/1.mp3"), QStringLiteral("A"), name(i), QStringLiteral("1"), QString(),
         QString::fromLatin1((QByteArray("\xff\xd8\xff\xe0") + name(i).toLatin1() + QByteArray(64, 0)).toBase64())});
  MakeTracks(tracks);
  TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 28);
  // Chunks of 26 files and then 2 (a chunk ends after the folder it reaches).
  TAddFilesOptions options = Options(25);
  options.LookForTagPictures = true;
  std::mutex mutex;
  std::condition_variable made;
  QHash<QString, int> weight; // the nice value each thumbnail was made at, by album
  options.OnThumbnail = [&](const QString &File) {
    QFile picture(File);
    const QByteArray bytes = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
    const QString album = QString::fromLatin1(bytes.mid(4, 2));
    const int nice = getpriority(PRIO_PROCESS, 0);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      weight.insert(album, nice);
    }
    made.notify_all();
    return QByteArray("THUMB:") + album.toLatin1();
  };
  TPhaseProgress progress;
  QStringList committed; // albums | albums with a picture, as each chunk's summaries begin
  qsizetype chunkEnd = 26;
  progress.OnPhase = [&](TAddFilesProgress::TPhase Phase) {
    // The chunk's rows are written: its thumbnails are given the time to be made.
    if (Phase == TAddFilesProgress::phAlbums) {
      std::unique_lock<std::mutex> lock(mutex);
      made.wait_for(lock, std::chrono::seconds(10), [&] { return weight.size() >= chunkEnd; });
      chunkEnd = 28;
    }
    if (Phase == TAddFilesProgress::phAlbumSummaries)
      committed << Value(QStringLiteral("SELECT Count(*) || ' | ' || Count(AlbumPicture) FROM tblAlbums")).toString();
  };
  TAddFilesManager job(scan.Result, Session, *Module, scan.Pictures, options, &progress);
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  EXPECT_TRUE(progress.Result.Succeeded()) << progress.Result.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(committed, QStringList({"26 | 26", "28 | 26"}));
  EXPECT_EQ(
      Value(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE CAST(AlbumPicture AS TEXT) = 'THUMB:' || AlbumName"))
          .toInt(),
      28);
  const int own = getpriority(PRIO_PROCESS, 0);
  QStringList weights;
  for (int i = 0; i < 28; ++i)
    weights << QStringLiteral("%1 %2").arg(name(i), weight.value(name(i), -100) == own ? "job" : "background");
  QStringList expected;
  for (int i = 0; i < 28; ++i)
    expected << QStringLiteral("%1 %2").arg(name(i), i < 26 ? "job" : "background");
  EXPECT_EQ(weights, expected);
}

// The job's log is written only while start-up logging is on; a log begun again starts its file anew.
TEST_F(AddFilesJobTest, LogIsWrittenOnlyWhenLoggingIsOn)
{
  MakeTracks({{"L/1.mp3", "L", "Logged", "1", ""}});
  TAddFilesOptions options = Options(200);
  options.StartupLogging = false;
  const TAddFilesResult result = Run(Scan().Result, {}, options);
  EXPECT_EQ(result.AddedFiles, 1);
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_FALSE(QFile::exists(LogFolder + QStringLiteral("/add-log.txt")));

  const QString file = LogFolder + QStringLiteral("/steps.txt");
  {
    TStepLog first(file, true);
    first.Add(QStringLiteral("one"));
    first.Add(QStringLiteral("two"));
    EXPECT_EQ(first.Lines(), QStringList({"one", "two"}));
  }
  TStepLog second(file, true);
  second.Add(QStringLiteral("three"));
  EXPECT_EQ(second.Lines(), QStringList({"three"}));
  TStepLog off(file, false);
  off.Add(QStringLiteral("four"));
  EXPECT_TRUE(off.Lines().isEmpty());
  EXPECT_EQ(second.Lines(), QStringList({"three"}));
}

namespace {

// Stops the job when the first chunk commits.
class TStoppingProgress : public THeadlessAddFilesProgress
{
public:
  TAddFilesManager *Job = nullptr;
  void SetProgress(const TAddFilesProgress &Values) override
  {
    THeadlessAddFilesProgress::SetProgress(Values);
    if (Values.Phase == TAddFilesProgress::phCommitting)
      Job->Terminate();
  }
};

// Runs a job that is stopped when its first chunk commits.
TAddFilesResult RunUntilFirstCommit(const TFileVolumeList &Files, const IDatabaseSession &Session,
                                    TManagementDataModule &Module, const QStringList &Pictures,
                                    const TAddFilesOptions &Options)
{
  TStoppingProgress progress;
  TAddFilesManager job(Files, Session, Module, Pictures, Options, &progress);
  progress.Job = &job;
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  return progress.Result;
}

} // namespace

TEST_F(AddFilesJobTest, TerminatedJobKeepsTheChunksItCommitted)
{
  TScan scan = TwoAlbumsOfTwo();
  const TAddFilesResult result = RunUntilFirstCommit(scan.Result, Session, *Module, scan.Pictures, Options(1));
  EXPECT_TRUE(result.Terminated);
  EXPECT_EQ(result.AddedFiles, 2);
  EXPECT_EQ(Rows(), QStringList({"/A/1.mp3|1|First|vol|0", "/A/2.mp3|2|First|vol|0"}));
  EXPECT_EQ(Albums(), QStringList({"First|/A|A||2"}));
}

// A job stopped at its first commit leaves none of the covers it read ahead for the files it did
// not come to.
TEST_F(AddFilesJobTest, StoppedJobLeavesNoCoverItReadAhead)
{
  const QString cover = QString::fromLatin1((QByteArray("\xff\xd8\xff\xe0"
                                                        "AHEAD") +
                                             QByteArray(64, 0))
                                                .toBase64());
  QList<TTrack> tracks;
  for (int i = 0; i < 40; ++i)
    tracks.append({QStringLiteral("F%1x/%2.mp3").arg(i).arg(i), QStringLiteral("A"), QStringLiteral("Album %1").arg(i),
                   QString::number(i), QString(), cover});
  MakeTracks(tracks);
  TScan scan = Scan();
  ASSERT_EQ(scan.Result.GetCount(), 40);
  TAddFilesOptions options = Options(1);
  options.LookForTagPictures = true;
  const QStringList temporaryBefore = QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files);
  const TAddFilesResult result = RunUntilFirstCommit(scan.Result, Session, *Module, scan.Pictures, options);
  EXPECT_TRUE(result.Terminated);
  EXPECT_LT(result.AddedFiles, 40);
  EXPECT_EQ(QDir(LumoraPaths::PrivateTempFolder()).entryList(QDir::Files), temporaryBefore);
}

namespace {

// A starter that only shows the values, as the program's progress window does.
class TShowingProgress : public THeadlessAddFilesProgress
{
public:
  bool WaitsForEachPhase() const override { return false; }
};

} // namespace

// A starter that only shows the values never holds the job up: while its thread serves nothing,
// every chunk (each with several phases) is still written; the job waits for it only to hand over
// its result, and the starter has been shown the job's values by then.
TEST_F(AddFilesJobTest, JobGoesOnWhileAStarterThatOnlyShowsIsBusy)
{
  TScan scan = TwoAlbumsOfTwo();
  TShowingProgress progress;
  TAddFilesManager job(scan.Result, Session, *Module, scan.Pictures, Options(1), &progress);
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  QStringList rows;
  for (int wait = 0; wait < 1000 && rows.size() < 4; ++wait) {
    QThread::msleep(10);
    try {
      rows = Rows();
    } catch (const std::exception &) {
      // The job is committing: read again.
    }
  }
  EXPECT_EQ(rows, QStringList({"/A/1.mp3|1|First|vol|0", "/A/2.mp3|2|First|vol|0", "/B/1.mp3|1|Second|vol|0",
                               "/B/2.mp3|2|Second|vol|0"}));
  EXPECT_EQ(progress.Calls, 0);
  EXPECT_FALSE(progress.HasFinished);
  loop.exec();
  EXPECT_TRUE(progress.HasFinished);
  EXPECT_EQ(progress.Result.AddedFiles, 4);
  EXPECT_GT(progress.Calls, 0);
  EXPECT_EQ(progress.Last.Phase, TAddFilesProgress::phCommitting);
}

// A text with a NUL in it (a Vorbis comment holds any bytes) is stored up to the NUL, in every
// text column and in the sort order derived from it.
TEST_F(AddFilesJobTest, TextsAreStoredUpToANul)
{
  const QString file = Root + QStringLiteral("/N/1.flac");
  QDir().mkpath(Root + QStringLiteral("/N"));
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("1"), file, QStringLiteral("synth"),
                                      QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}),
            0);
  const char script[] = R"PY(
import sys
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
f["ARTIST"] = "Solo"
f["TITLE"] = "First\x00Second"
f["COMPOSER"] = "Composer A\x00B"
f.save()
)PY";
  QByteArray err;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(script), file}, nullptr, &err),
            0)
      << err.toStdString();
  ASSERT_EQ(Module->AddFilesWithProgress({file}, VolumeId).AddedFiles, 1);
  EXPECT_EQ(Names("SELECT title || '|' || composer || '|' || titlesortorder || '|' || artist FROM tblDetail"),
            QStringList({"First|Composer A|First|Solo"}));
}
