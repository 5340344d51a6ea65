/*
 * Checks how the now-playing manager turns a playing file, stream, cue point or collection row
 * into display texts, a rendered page and the values published to the desktop. A fake host, with a
 * fake player inside it, stands for the program: a test sets plain fields, and the manager reads
 * them back through the host interface. LoadTrack and LoadFromFile are checked right after the
 * call. UpdateNowPlayingMetaData and RefreshNowPlayingInfo deliver by signal, so the event loop
 * has to run before their results can be checked. The audio files are real ones, made with ffmpeg
 * and tagged through Python's mutagen.
 */
#include "core/app/L2GlobalUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoConnection.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "tests/infobrowser/NativeTexts.h"

#include "TestEnvironment.h"
#include "EventWait.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using lumora::test::MakeTempDir;
using lumora::test::ReadFile;
using lumora::test::RunProgram;

// Done is asked before the clock, so a condition that already holds returns without handling
// events, and it is asked once more at the end, so one met during the last pass still counts. With
// a Done that stays false this becomes a plain "handle events for this long".
bool waitForMetaData(const std::function<bool()> &Done, int Milliseconds = 20000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < Milliseconds)
    lumora::test::AwaitEvents();
  return Done();
}

// A player that only says what it plays; every question is recorded with its thread.
class TMetaDataFakePlayer : public TAbstractPlayer
{
public:
  void GetFileName(QString &FileName) const override
  {
    note();
    FileName = File;
  }
  // The comma operator runs note() first, drops its result and returns the right-hand value, which
  // keeps each recorded question to one line.
  bool IsStream() const override { return note(), Stream; }
  TPlayerState GetState() const override { return note(), State; }
  int GetLength() const override { return note(), Length; }
  int GetPosition() const override { return note(), Position; }
  // The lock is needed because a question may come from a reading thread while the test's thread
  // looks at the set. Lock and Threads are mutable since the player's getters are const.
  void note() const
  {
    QMutexLocker lock(&Lock);
    Threads.insert(QThread::currentThread());
  }
  QString File;
  bool Stream = false;
  TPlayerState State = psPlaying;
  // In seconds. It differs on purpose from the 200 seconds of a collection row and the 3 seconds
  // of the test MP3, so a checked length tells which source it came from.
  int Length = 180;
  int Position = 0;
  mutable QMutex Lock;
  mutable QSet<QThread *> Threads;
};

// The play queue, the collection and the program's folders, as a test sets them.
class TMetaDataFakeHost : public INowPlayingHost
{
public:
  // The pointer goes to a member, so the host keeps ownership and must outlive whoever holds it.
  TAbstractPlayer *Player() override { return note(), &Fake; }
  // Index counts from 0, while the title prefix counts from 1: index 0 of 2 is shown as "1/2.".
  void QueuePosition(int &Index, int &Count) override
  {
    note();
    Index = QueueIndex;
    Count = QueueCount;
  }
  int QueueCurrentDetailId() override { return note(), QueueDetailId; }
  // Any file listed in InCollection gets id 7, any other gets -1. The rows written by
  // metaDataCollection start at 1 instead, so an id of 7 in a result can be traced to the host
  // rather than to the database.
  int DetailIdByFileName(const QString &FileName) override { return note(), InCollection.contains(FileName) ? 7 : -1; }
  void SetReplayGain(double Factor) override
  {
    note();
    Gains << Factor;
  }
  // From here on the answers that do not call note() leave no trace in allThreads, so they may be
  // used from a reading thread without upsetting the check of the main-thread rule.
  QString TemplateFolder() override { return lumora::test::SourceDir() + "/resources/templates/Now Playing/Default/"; }
  QString TempFolder() override { return Temp; }
  QString Charset() override { return "ISO-8859-1"; }
  bool WMASupported() override { return false; }
  QString StreamTitle() override { return "Radio Song"; }
  // An empty DatabaseFile means there is no collection and gives null. Otherwise each call builds
  // a new connection that the caller owns, so a reading thread need not share one.
  std::unique_ptr<TAdoConnection> OpenConnection() override
  {
    if (DatabaseFile.isEmpty())
      return nullptr;
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = DatabaseFile;
    return std::make_unique<TAdoConnection>(info);
  }
  // Knows only id 1, the row metaDataCollection gives to its first file. Asked with the host's id
  // 7 it would answer -1 and an empty picture, so an album in the result shows that the row's own
  // id was used.
  int AlbumOfTrack(int DetailId, QString &PictureFile) override
  {
    PictureFile = DetailId == 1 ? Picture : QString();
    return DetailId == 1 ? Album : -1;
  }
  const IDatabaseSession *DatabaseSession() override { return nullptr; }
  void NowPlayingInfoReady() override { ++InfoReady; }

  void note()
  {
    QMutexLocker lock(&Lock);
    Threads.insert(QThread::currentThread());
  }
  QSet<QThread *> allThreads()
  {
    // The two locks are taken one after the other and never together: the inner block frees the
    // host's lock before the player's is taken. That way no order between them can lead to a
    // deadlock.
    QSet<QThread *> all;
    {
      QMutexLocker lock(&Lock);
      all = Threads;
    }
    QMutexLocker lock(&Fake.Lock);
    return all + Fake.Threads;
  }

  TMetaDataFakePlayer Fake;
  int QueueIndex = 0;
  int QueueCount = 2;
  int QueueDetailId = 7;
  QSet<QString> InCollection;
  // The factors in the order they were set, so a test can check the number of calls as well as the
  // values.
  QList<double> Gains;
  QString Temp;
  QString DatabaseFile;
  int Album = -1;
  QString Picture;
  int InfoReady = 0;
  QMutex Lock;
  QSet<QThread *> Threads;
};

// A 192 kbit/s constant-bitrate MP3 per case, tagged by python3-mutagen with the case's frames.
QStringList metaDataTaggedFiles(const QString &Folder, const QJsonArray &Frames)
{
  const QString base = Folder + "/base.mp3";
  // The tone is encoded once per folder and then only copied, so a second call with the same
  // Folder reuses it.
  if (!QFile::exists(base)) {
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // cannot be used in a function that returns a list.
    EXPECT_EQ(RunProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a",
                                    "libmp3lame", "-b:a", "192k", "-ar", "44100", base}),
              0);
  }
  QStringList files;
  for (int i = 0; i < Frames.size(); ++i) {
    files << Folder + QStringLiteral("/track %1.mp3").arg(i + 1);
    // QFile::copy does not overwrite, so a track left by an earlier call in the same folder has to
    // go first.
    QFile::remove(files.last());
    EXPECT_TRUE(QFile::copy(base, files.last()));
  }
  // The script gets the cases as JSON in its first argument and the file names after it, and pairs
  // them by position. A key such as "COMM:Songs-DB_Preference" becomes a comment frame with the
  // part after the colon as its description; "TXXX:" works the same way, and any other key must be
  // the name of a text frame that mutagen knows.
  const char *script = R"(
import json, sys
from mutagen.id3 import ID3, COMM, TXXX, Frames
cases = json.loads(sys.argv[1])
for name, frames in zip(sys.argv[2:], cases):
    tag = ID3()
    for key, value in frames.items():
        if key.startswith('COMM:'):
            tag.add(COMM(encoding=3, lang='eng', desc=key[5:], text=value))
        elif key.startswith('TXXX:'):
            tag.add(TXXX(encoding=3, desc=key[5:], text=value))
        else:
            tag.add(Frames[key](encoding=3, text=value))
    tag.save(name, v2_version=3)
)";
  // Python's error output is kept so that a failed run shows its traceback in the test's message.
  QByteArray err;
  EXPECT_EQ(RunProgram("/usr/bin/python3",
                       QStringList{"-c", script, QJsonDocument(Frames).toJson(QJsonDocument::Compact)} + files, nullptr,
                       &err),
            0)
      << err.toStdString();
  return files;
}

// A collection file with one row per file (ids from 1), each "Nina Vale - Blue Hour".
void metaDataCollection(const QString &DatabaseFile, const QStringList &Files)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = DatabaseFile;
  info.CreateIfMissing = true;
  TAdoConnection db(info);
  db.Execute(
      "CREATE TABLE tblDetail (detail_id INTEGER PRIMARY KEY, path TEXT, filename TEXT, artist TEXT, title TEXT, "
      "subtitle TEXT, remix TEXT, album TEXT, AlbumSubtitle TEXT, relyear INT, recyear INT, rating INT, Quality INT, "
      "releasetype INT, total_cds INT, publisher TEXT, total_tracks INT, current_track INT, songlength INT, genre "
      "TEXT, "
      "Obscure INT, comment TEXT, bitrate INT, vbr_cbr INT)");
  // Ids follow the order of Files, so a test can name a row by its place: the second file is row
  // 2.
  int id = 1;
  for (const QString &file : Files) {
    // Folder and name are split with the program's own function, so the rows hold them in the form
    // the lookup by path uses.
    const auto [folder, name] = ManagementSql::SplitFileName(file);
    // The release year is 0 and the recording year 1987, so a title showing "(1987)" had to fall
    // back to the recording year. Quality 3 is shown as "Good", and the last two values, 160 and
    // 1, as "160 kBps (VBR)".
    db.Execute(
        "INSERT INTO tblDetail VALUES (?, ?, ?, 'Nina Vale', 'Blue Hour', '', '', 'Late', '', 0, 1987, 204, 3, 1, 1, "
        "'Label', 9, 4, 200, 'Jazz', 0, 'liner', 160, 1)",
        {id++, folder, name});
  }
}

// Gives each test its own folders, host and manager. Most tests set Host's fields first and then
// load, because the manager asks the host at the time of the call.
class NowPlayingMetaDataTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The global object is shared by the suite and made only when no earlier test in the process
    // left one.
    if (!L2Global())
      CreateL2Global({"lumorastudio"});
    TNativeTexts::Install();
  }
  void SetUp() override
  {
    Folder = MakeTempDir("nowplaying");
    // The slash at the end is part of the value: names such as "ear.xml" are appended to it
    // directly.
    Host.Temp = MakeTempDir("nowplaying-temp") + "/";
    Manager.SetHost(&Host);
  }
  void TearDown() override
  {
    // A worker that is still reading must end before the fixture is destroyed, since the manager
    // works with a pointer to Host.
    waitForMetaData([this] { return !Manager.InfoWorkerRunning(); });
  }

  QString title()
  {
    QString text;
    Manager.GetTitleText(text);
    return text;
  }

  QString Folder;
  TMetaDataFakeHost Host;
  // Declared after Host so that it is destroyed before it; the other order would leave the manager
  // with a dangling host pointer during its destruction.
  TNowPlayingMetaDataManager Manager;
};

// Each case leaves out different tags to show the fallbacks. With both TDRL 2001 and TDRC 1999 the
// title shows 2001; with only TDRC it shows 1999. A missing year is dropped, while a missing album
// becomes "Unknown Album". The subtitle has a space before its bracket in the full title, but none
// in the artist and title text.
TEST_F(NowPlayingMetaDataTest, TheDisplayTextsOfATrack)
{
  const struct
  {
    const char *Frames;
    const char *Title;       // after the queue prefix; "%f" stands for the file's name
    const char *ArtistTitle; // GetArtistTitleText
    const char *Info;        // after "Rock - 192 kBps (CBR), " and before the format text
    const char *Popularity;  // what follows the format text
    const char *TrackNumber;
  } cases[] = {
      {R"({"TPE1":"Artist","TIT2":"Title","TIT3":"Sub","TPE4":"Remix","TALB":"Album","TSST":"Disc 2","TDRC":"1999",
         "TCON":"Rock","COMM:Songs-DB_Preference":"Good copy","TRCK":"3/12"})",
       "Artist - Title [Sub] (Remix) (1999) from Album[Disc 2]", "Artist - Title[Sub]", "Good, ", "", "3/12"},
      {R"({"TPE1":"Artist","TIT2":"Title","TDRL":"2001","TDRC":"1999","TCON":"Rock","TXXX:#Lumora Obscure":"127","TRCK":"3"})",
       "Artist - Title (2001) from Unknown Album", "Artist - Title", "", " Popularity: Below Well Known", "3"},
      {R"({"TIT2":"Title","TCON":"Rock"})", "Unknown Artist - Title from Unknown Album", "Unknown Artist - Title", "",
       "", ""},
      {R"({"TCON":"Rock"})", "%f", "Unknown Artist - Unknown Title", "", "", ""},
      // An artist without a title: joined to the file's name as titles are, not run into it.
      {R"({"TPE1":"Miles Davis","TCON":"Rock"})", "Miles Davis - %f", "Miles Davis - Unknown Title", "", "", ""},
  };
  QJsonArray frames;
  for (const auto &c : cases)
    frames << QJsonDocument::fromJson(c.Frames).object();
  // All cases are tagged in one call, so Python starts only once; files[i] belongs to cases[i].
  const QStringList files = metaDataTaggedFiles(Folder, frames);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const auto &c = cases[i];
    SCOPED_TRACE(c.Frames);
    // Player and manager must name the same file, because the texts are put together from what
    // both of them say.
    Host.Fake.File = files[i];
    Manager.LoadTrack(files[i]);
    // For the fourth case "%f" becomes the file's name, so the whole title is "1/2. track 4.mp3".
    EXPECT_EQ(title(), "1/2. " + QString(c.Title).replace("%f", QFileInfo(files[i]).fileName()));
    QString text;
    Manager.GetArtistTitleText(text);
    EXPECT_EQ(text, c.ArtistTitle);
    Manager.GetInfoText(text);
    // The format text is taken from the loaded data and only has to be non-empty here; its wording
    // has a test of its own. The second case then expects "Rock - 192 kBps (CBR), ", the format
    // and " Popularity: Below Well Known".
    const QString format = Manager.Data().FormatText;
    EXPECT_FALSE(format.isEmpty());
    EXPECT_EQ(text.toStdString(), (QString("Rock - 192 kBps (CBR), ") + c.Info + format + c.Popularity).toStdString());
    Manager.GetTrackNumberText(text);
    EXPECT_EQ(text, c.TrackNumber);
  }
  EXPECT_EQ(TNowPlayingMetaDataManager::GetUnknownArtistTitle(), "Unknown Artist - Unknown Title");
  // The queue's place in the prefix.
  Host.QueueIndex = 11;
  // Nothing is loaded again. The last case's track is still there, and the title asks the host for
  // its queue place each time, so index 11 of 40 shows up at once as "12/40.".
  Host.QueueCount = 40;
  EXPECT_TRUE(title().startsWith("12/40. Miles Davis - "));
}

// No track is loaded here before the texts are asked for; they come from the player's answers and
// its cue sheet alone.
TEST_F(NowPlayingMetaDataTest, StreamsAndCuePointsTellTheirOwnTexts)
{
  Host.Fake.File = "http://127.0.0.1:1/radio";
  Host.Fake.Stream = true;
  QString text;
  EXPECT_EQ(title(), "1/2. Radio Song");
  Manager.GetInfoText(text);
  EXPECT_EQ(text, "Playing from URL: http://127.0.0.1:1/radio");

  Host.Fake.Stream = false;
  Host.Fake.File = Folder + "/mix.mp3";
  Host.Fake.CueHandler().LoadFromText(
      "<cue><t><Artist>A</Artist><Title>One</Title><SongLength>100</SongLength></t><t><Artist>B</Artist><Title>Two</"
      "Title>"
      "<Remix>Dub</Remix><SongLength>200</SongLength></t><t><SongLength>50</SongLength></t></cue>");
  Host.Fake.HasCuePoints = true;
  // The cue points last 100, 200 and 50 seconds, so the second covers 100 to 300 and second 150
  // falls inside it.
  Host.Fake.Position = 150;
  // What last.fm submits: the cue point's values.
  Manager.GetArtist(text);
  EXPECT_EQ(text, "B");
  Manager.GetTitle(text);
  // GetTitle adds the remix in brackets, whereas the cue point's title text below leaves it out.
  EXPECT_EQ(text, "Two (Dub)");
  // The length of the cue point, not the player's 180 seconds.
  EXPECT_EQ(Manager.GetLength(), 200);
  // The argument counts from 0 and the text from 1, so cue point 1 is "Subtrack 2". The third
  // point has neither artist nor title and shows the fallback names.
  Manager.GetCuePointTitleText(1, text);
  EXPECT_EQ(text, "1/2. B - Two from Unknown Album (Subtrack 2)");
  Manager.GetCuePointTitleText(2, text);
  EXPECT_EQ(text, "1/2. Unknown Artist - Unknown Title from Unknown Album (Subtrack 3)");
  // Loading a cue point makes its place in the sheet the track number: index 1 of three points
  // gives "2/3".
  Manager.LoadCuePoint(1);
  EXPECT_EQ(Manager.Data().TrackNumber, 2);
  EXPECT_EQ(Manager.Data().TotalTracks, 3);
  Manager.GetTrackNumberText(text);
  EXPECT_EQ(text, "2/3");
}

TEST_F(NowPlayingMetaDataTest, TheFormatTextNamesTheFormatOnce)
{
  const QString mp3 = metaDataTaggedFiles(Folder, {QJsonObject{{"TPE1", "Ivy Marsh"}}})[0];
  const QString flac = Folder + "/track.flac", ogg = Folder + "/track.ogg";
  // ffmpeg picks the format from the file's ending, so one command line serves both.
  for (const QString &file : {flac, ogg})
    ASSERT_EQ(RunProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", file}), 0);
  const struct
  {
    QString File;
    const char *Format;
  } cases[] = {
      // The readers' own texts begin with the format's name: "MPEG 1 (Layer III)", "FLAC".
      {mp3, "MPEG 1 (Layer III)"},
      {flac, "FLAC"},
      {ogg, "OGG Vorbis"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    Host.Fake.File = c.File;
    Manager.LoadTrack(c.File);
    EXPECT_EQ(Manager.Data().FormatText.toStdString(), c.Format);
  }
}

// Follows one track change from the request through the background read to the signals, the
// desktop's values and the page.
TEST_F(NowPlayingMetaDataTest, ATrackChangeReadsInTheBackgroundAndAsksTheProgramOnlyOnTheMainThread)
{
  const QStringList files =
      metaDataTaggedFiles(Folder, {QJsonObject{{"TPE1", "Ivy Marsh"}, {"TIT2", "Lanterns"}, {"TCON", "Folk"}}});
  Host.Fake.File = files[0];
  Host.InCollection << files[0];
  // The track's album and its picture come from the collection, on the read's own connection.
  Host.DatabaseFile = Folder + "/collection.sqlite";
  metaDataCollection(Host.DatabaseFile, files);
  Host.Album = 3;
  Host.Picture = Folder + "/cover.jpg";
  // The picture's content is never decoded here; only its path travels through the result, so any
  // bytes will do.
  lumora::test::WriteFile(Host.Picture, "jpeg");
  QList<QVariantMap> published;
  Manager.SetPublisher([&published](const QVariantMap &Metadata) { published << Metadata; });
  TMetaDataCacheResult ready;
  // The manager is given as the context object, so the slot runs in its thread, the test's own,
  // and the captured variables need no lock. The empty FileName serves as the "not here yet" mark
  // for the wait below.
  QObject::connect(&Manager, &TNowPlayingMetaDataManager::TrackReady, &Manager,
                   [&ready](const TMetaDataCacheResult &Result) { ready = Result; });
  QString page;
  QObject::connect(&Manager, &TNowPlayingMetaDataManager::PageReady, &Manager,
                   [&page](const QString &Page) { page = Page; });
  Manager.UpdateNowPlayingMetaData();
  ASSERT_TRUE(waitForMetaData([&] { return !ready.FileName.isEmpty(); }));
  EXPECT_EQ(ready.FileName, files[0]);
  EXPECT_EQ(title(), "1/2. Ivy Marsh - Lanterns from Unknown Album");
  // Id 7 is the host's answer, although the file's row in the database has id 1.
  EXPECT_EQ(Manager.GetDetailId(), 7);
  EXPECT_EQ(Host.Gains, QList<double>{1.0});
  EXPECT_EQ(QFileInfo(Manager.GetXSLFile()).fileName(), "ear.xsl");
  EXPECT_EQ(ready.AlbumId, 3);
  EXPECT_EQ(ready.PictureFile, Host.Picture);
  ASSERT_EQ(published.size(), 1);
  const QVariantMap desktop = published.first();
  EXPECT_EQ(desktop.value("xesam:title").toString(), "Lanterns");
  EXPECT_EQ(desktop.value("xesam:artist").toStringList(), QStringList{"Ivy Marsh"});
  // A missing album is left out of the desktop's values, while the title text above fills in
  // "Unknown Album".
  EXPECT_FALSE(desktop.contains("xesam:album"));
  // MPRIS counts in microseconds: the player's 180 seconds become 180,000,000. The LL keeps the
  // product in 64 bits.
  EXPECT_EQ(desktop.value("mpris:length").toLongLong(), 180LL * 1000000);
  EXPECT_EQ(desktop.value("mpris:trackid").toString(), "/org/lumorastudio/track/7");
  EXPECT_EQ(desktop.value("mpris:artUrl").toString(), QUrl::fromLocalFile(Host.Picture).toString());
  ASSERT_TRUE(waitForMetaData([&] { return !page.isEmpty(); }));
  // Checked only after the page has arrived, so the questions asked for the read and for the page
  // are both in the set.
  EXPECT_EQ(Host.allThreads(), QSet<QThread *>{QThread::currentThread()});
  // With true the desktop is handed an empty map, which clears what it shows.
  Manager.PublishNowPlaying(true);
  EXPECT_TRUE(published.last().isEmpty());
}

TEST_F(NowPlayingMetaDataTest, AReadThatTheNextTrackOvertookChangesNothing)
{
  const QStringList files = metaDataTaggedFiles(
      Folder, {QJsonObject{{"TPE1", "First"}, {"TIT2", "One"}}, QJsonObject{{"TPE1", "Second"}, {"TIT2", "Two"}}});
  Host.Fake.File = files[1];
  // The second track is loaded first, so there is a known state that the late read of the first
  // could spoil.
  Manager.LoadTrack(files[1]);
  Host.Fake.File = files[0];
  int ready = 0;
  QObject::connect(&Manager, &TNowPlayingMetaDataManager::TrackReady, &Manager, [&ready] { ++ready; });
  Manager.UpdateNowPlayingMetaData();
  // The player moves on before any event is handled, so the result of the first file's read can
  // only arrive when it is already out of date.
  Host.Fake.File = files[1];
  // The condition never holds: this just gives the late result 1.5 seconds to arrive, so that a
  // count of 0 means something.
  waitForMetaData([] { return false; }, 1500);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(title(), "1/2. Second - Two from Unknown Album");
}

TEST_F(NowPlayingMetaDataTest, TracksTheProgramCannotReadComeFromTheirRows)
{
  Host.DatabaseFile = Folder + "/collection.sqlite";
  const QString wma = Folder + "/it's here.wma", cda = Folder + "/Track01.cda";
  for (const QString &file : {wma, cda})
    lumora::test::WriteFile(file, "not decodable here");
  metaDataCollection(Host.DatabaseFile, {wma, cda});
  const struct
  {
    // Both files hold plain text, so the fields have to come from the rows. With queue id -1 the
    // row is found by path; id 2 is the row of the second file.
    QString File;
    int QueueDetailId;
    const char *Info;
  } cases[] = {
      // Found by its folder and name (bound, so the apostrophe is only a character).
      {wma, -1, "Jazz - 160 kBps (VBR), Good, Windows Media Audio"},
      {cda, 2, "Jazz - 1411 kBps (CBR), Good, CD Audio"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    Host.Fake.File = c.File;
    Host.QueueDetailId = c.QueueDetailId;
    Manager.LoadTrack(c.File);
    QString text;
    Manager.GetInfoText(text);
    EXPECT_EQ(text.toStdString(), c.Info);
    // The CD track's row also says 160 and VBR, yet its text gives 1411 kBps (CBR), the fixed rate
    // of CD audio: 44,100 samples x 16 bits x 2 channels is 1,411,200 bits a second.
    EXPECT_EQ(title(), "1/2. Nina Vale - Blue Hour (1987) from Late");
    EXPECT_EQ(Manager.GetRating(), 204);
    EXPECT_EQ(Manager.GetLength(), 180) << "the player's length";
    // The loaded data keep the row's 200 seconds even though GetLength prefers the player.
    EXPECT_EQ(Manager.Data().Length, 200);
  }
  EXPECT_EQ(Host.Gains, (QList<double>{1.0, 1.0}));
}

// LoadFromFile replaces the tag fields of the track that is loaded, but not its identity or its
// stream's values, so a LoadTrack has to come first.
TEST_F(NowPlayingMetaDataTest, AQuickEditFollowsTheTagFileAndKeepsTheStream)
{
  const QStringList files =
      metaDataTaggedFiles(Folder, {QJsonObject{{"TPE1", "Ivy Marsh"}, {"TIT2", "Lanterns"}},
                                   QJsonObject{{"TPE1", "Ivy Marsh"}, {"TIT2", "Lanterns (Edit)"}}});
  Host.Fake.File = files[0];
  Host.InCollection << files[0];
  Manager.LoadTrack(files[0]);
  // A copy by value, so the later load cannot change what it is compared with.
  const TNowPlayingData before = Manager.Data();
  Manager.LoadFromFile(files[1]);
  const TNowPlayingData after = Manager.Data();
  EXPECT_EQ(after.Title, "Lanterns (Edit)");
  EXPECT_EQ(after.FileName, before.FileName);
  EXPECT_EQ(after.DetailId, 7);
  EXPECT_EQ(after.XSLFile, before.XSLFile);
  EXPECT_EQ(after.Bitrate, before.Bitrate);
  EXPECT_EQ(after.FormatText, before.FormatText);
  // A tag file that is gone empties the fields but leaves the document alone.
  Manager.LoadFromFile(Folder + "/gone.tag");
  EXPECT_TRUE(Manager.IsMissing());
  EXPECT_TRUE(Manager.Data().Artist.isEmpty());
  // The collection id goes with the fields, while the stylesheet stays, so the page shown does not
  // change.
  EXPECT_EQ(Manager.GetDetailId(), -1);
  EXPECT_EQ(Manager.GetXSLFile(), before.XSLFile);
}

// The page a stylesheet of the template made; empty when there is none.
QString metaDataPageText(const QString &Page) { return QString::fromUtf8(ReadFile(Page)); }

TEST_F(NowPlayingMetaDataTest, TheEmptyPageAndAHeldDocument)
{
  Manager.RenderEmptyPage();
  const QString document = Host.Temp + "ear.xml";
  EXPECT_EQ(Manager.GetDocumentFile(), document);
  // Compared byte for byte: the declared charset is the host's, and each line ends in CR LF.
  EXPECT_EQ(ReadFile(document), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<EARData>\r\n</EARData>\r\n");
  EXPECT_EQ(QFileInfo(Manager.GetXSLFile()).fileName(), "nofile.xsl");
  const QString page = Manager.GetPageFile();
  EXPECT_TRUE(QFileInfo(page).fileName().startsWith("ear_"));
  EXPECT_TRUE(metaDataPageText(page).contains("No Track Playing")) << page.toStdString();

  // While the page view holds the document, the next name of the series takes its place, for good.
  const int held = ::open(QFile::encodeName(document).constData(), O_RDONLY);
  ASSERT_GE(held, 0);
  // A flock belongs to the open file description, not to the process. A lock held through this
  // descriptor therefore counts against the manager's own opening of the file, and the test can
  // play the page view without a second process.
  ASSERT_EQ(::flock(held, LOCK_SH), 0);
  Manager.RenderEmptyPage();
  EXPECT_EQ(Manager.GetDocumentFile(), Host.Temp + "ear00.xml");
  EXPECT_TRUE(metaDataPageText(Manager.GetPageFile()).contains("No Track Playing"));
  ::close(held);
  // Closing the descriptor has freed the lock, but the manager keeps the new name and does not go
  // back to the first.
  Manager.RenderEmptyPage();
  EXPECT_EQ(Manager.GetDocumentFile(), Host.Temp + "ear00.xml");
  EXPECT_EQ(ReadFile(Host.Temp + "ear00.xml"), ReadFile(document));
}

// The stylesheet depends on three things: whether the file exists, whether it is in the collection
// and whether the player plays. A file outside the collection gets its own page only while it
// plays.
TEST_F(NowPlayingMetaDataTest, MissingFilesAndFilesOutsideTheCollectionGetTheirOwnPages)
{
  const QStringList files = metaDataTaggedFiles(Folder, {QJsonObject{{"TPE1", "Ivy Marsh"}, {"TIT2", "Lanterns"}}});
  const struct
  {
    QString File;
    bool Playing;
    const char *Stylesheet;
    const char *Heading;
  } cases[] = {
      {Folder + "/gone.mp3", true, "nofile.xsl", "No Track Playing"},
      {files[0], true, "notindatabase.xsl", "Not in the Collection"},
      {files[0], false, "nofile.xsl", "No Track Playing"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File.toStdString() + " " + c.Stylesheet);
    Host.Fake.File = c.File;
    Host.Fake.State = c.Playing ? psPlaying : psStopped;
    Manager.LoadTrack(c.File);
    const TNowPlayingData data = Manager.Data();
    EXPECT_EQ(QFileInfo(data.XSLFile).fileName(), c.Stylesheet);
    // QueueDetailId is still 7 here. InCollection is empty, so the lookup by name gives -1, and
    // that is what counts.
    EXPECT_EQ(data.DetailId, -1);
    EXPECT_EQ(data.Missing, !QFile::exists(c.File));
    if (data.Missing) {
      EXPECT_TRUE(data.Artist.isEmpty() && data.Title.isEmpty() && data.Genre.isEmpty());
      // Numbers that are unknown become -1, but the length becomes 0.
      EXPECT_EQ(data.ReleaseYear, -1);
      EXPECT_EQ(data.TrackNumber, -1);
      EXPECT_EQ(data.Length, 0);
    } else {
      EXPECT_EQ(data.Artist, "Ivy Marsh");
    }
    EXPECT_TRUE(ReadFile(data.DocumentFile).contains("<EARData>"));
    QString page;
    auto connection = QObject::connect(&Manager, &TNowPlayingMetaDataManager::PageReady, &Manager,
                                       [&page](const QString &Page) { page = Page; });
    Manager.RefreshNowPlayingInfo();
    ASSERT_TRUE(waitForMetaData([&] { return !page.isEmpty(); }));
    // The slot holds a reference to this round's page variable, so it must be disconnected before
    // the variable goes out of scope.
    QObject::disconnect(connection);
    EXPECT_EQ(Manager.GetPageFile(), page);
    EXPECT_TRUE(metaDataPageText(page).contains(c.Heading));
  }
  // One notice for each of the three rounds.
  EXPECT_EQ(Host.InfoReady, 3);
}

} // namespace

// FLAC tracks whose covers are kept in the tags only, with no description (every such cover is
// saved under the same name), read one right after the other: the cover the desktop is given
// for the track that plays is a file that is there and shows that track's picture.
TEST_F(NowPlayingMetaDataTest, TheDesktopsCoverOfAFlacTrackIsAFileThatIsThere)
{
  QStringList files;
  // Two plain colours far apart, so one pixel is enough to tell whose cover a file holds.
  const QList<QColor> colours{Qt::red, Qt::blue};
  for (int i = 0; i < colours.size(); ++i) {
    const QString jpeg = Folder + QStringLiteral("/cover%1.jpg").arg(i);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colours[i]);
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    files << Folder + QStringLiteral("/track %1.flac").arg(i + 1);
    ASSERT_EQ(
        RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", files[i]}), 0);
    QByteArray err;
    // Picture type 3 is the front cover. The title is set too, since the wait below recognises the
    // track by it.
    ASSERT_EQ(RunProgram("/usr/bin/python3",
                         {"-c",
                          "import sys\nfrom mutagen.flac import FLAC, Picture\nf = FLAC(sys.argv[1])\n"
                          "f['TITLE'] = sys.argv[3]\np = Picture()\np.type = 3\np.mime = 'image/jpeg'\n"
                          "p.data = open(sys.argv[2], 'rb').read()\nf.add_picture(p)\nf.save()",
                          files[i], jpeg, QStringLiteral("Song %1").arg(i + 1)},
                         nullptr, &err),
              0)
        << err.toStdString();
  }
  QList<QVariantMap> published;
  Manager.SetPublisher([&published](const QVariantMap &Metadata) { published << Metadata; });
  // The outcome depends on how the two reads overlap, so the same change is repeated to give it
  // more chances to go wrong.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The first track starts, and the second follows before the first one's read is done.
    Host.Fake.File = files[0];
    Manager.UpdateNowPlayingMetaData();
    Host.Fake.File = files[1];
    Manager.UpdateNowPlayingMetaData();
    ASSERT_TRUE(waitForMetaData(
        [&] { return !published.isEmpty() && published.last().value("xesam:title").toString() == "Song 2"; }));
    // The overtaken read ends too.
    waitForMetaData([] { return false; }, 1000);
    const QString art = QUrl(published.last().value("mpris:artUrl").toString()).toLocalFile();
    ASSERT_FALSE(art.isEmpty());
    EXPECT_TRUE(QFileInfo(art).isFile()) << art.toStdString();
    const QImage shown(art);
    ASSERT_FALSE(shown.isNull()) << art.toStdString();
    // JPEG is lossy, so the middle pixel is compared with limits and not with pure blue. The first
    // track's red cover would fail both checks.
    EXPECT_GT(qBlue(shown.pixel(32, 32)), 200);
    EXPECT_LT(qRed(shown.pixel(32, 32)), 60);
  }
}
