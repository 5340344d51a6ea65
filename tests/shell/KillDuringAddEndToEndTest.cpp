// The program killed (SIGKILL) while it adds a folder: what it leaves is a sound collection of whole
// tracks with every index in place, and the next start opens it without a word and adds the rest.
// Ctrl+C (SIGINT) and a closed terminal (SIGHUP) end it as the session's end does: the tracks added
// so far and the queue are kept.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "database/schema/DatabaseCreatorUnit.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace lumora::test;

namespace {

// Enough files that the adding outlasts a few of the watcher's looks at the collection in the
// optimised build, which adds about ten thousand files a second.
constexpr int kArtists = 10, kAlbumsEach = 5, kTracksEach = 80;
constexpr int kFiles = kArtists * kAlbumsEach * kTracksEach;

// The folder of tagged files, made once a process: every case adds the same one.
QString MusicFolder()
{
  static QString made;
  if (made.isEmpty()) {
    const QString root = MakeTempDir("kill-add-music");
    QJsonArray tracks;
    for (int artist = 1; artist <= kArtists; ++artist)
      for (int album = 1; album <= kAlbumsEach; ++album)
        for (int track = 1; track <= kTracksEach; ++track)
          tracks.append(QJsonArray{QStringLiteral("%1/Artist %2/Album %3/%4.mp3")
                                       .arg(root)
                                       .arg(artist)
                                       .arg(album)
                                       .arg(track, 2, 10, QChar('0')),
                                   QStringLiteral("Artist %1").arg(artist),
                                   QStringLiteral("Album %1-%2").arg(artist).arg(album),
                                   QStringLiteral("Song %1").arg(track), QString::number(track)});
    MakeTaggedFiles(tracks);
    if (!::testing::Test::HasFatalFailure())
      made = root;
  }
  return made;
}

// sqlite3's answer on Collection; ReadOnly as a watcher beside the running program.
QString Query(const QString &Collection, const QString &Sql, bool ReadOnly = false)
{
  QStringList arguments{"-cmd", ".timeout 5000"};
  if (ReadOnly)
    arguments << "-readonly";
  QByteArray out;
  if (RunProgram("sqlite3", arguments << Collection << Sql, &out) != 0)
    return QStringLiteral("(sqlite3 failed)");
  return QString::fromUtf8(out).trimmed();
}

// The program's own folders (settings, data, cache, temporary) below a fresh folder.
struct TProgramHome
{
  QString Root = MakeTempDir("kill-add-home");
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();

  TProgramHome()
  {
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CONFIG_DIRS", "etc-xdg"},
        {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},   {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto &[name, folder] : folders) {
      QDir().mkpath(Root + '/' + folder);
      Environment.insert(name, Root + '/' + folder);
    }
    QFile::setPermissions(Root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
  }

  // The collection the program made in its data folder.
  QString Collection() const
  {
    QDirIterator it(Root + "/data", {"*.sqlite"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      if (!file.contains("systemdb"))
        return file;
    }
    return {};
  }

  QStringList Journal() const
  {
    QStringList lines;
    QDirIterator it(Root + "/data", {"lumorastudio-log_*.mjf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      lines << JournalTexts(it.next());
    return lines;
  }

  void StartAdding(QProcess &Program, const QString &Folder) const
  {
    Program.setProcessEnvironment(Environment);
    Program.setWorkingDirectory(Root + "/home");
    Program.start(BinaryDir() + "/bin/lumorastudio", {"-NO_SPLASH_FADE", "--autoplay-add", Folder});
  }
};

// Polls Collection read-only until Reached says yes of its track count, while Program runs.
bool WaitForRows(const TProgramHome &Home, QProcess &Program, const std::function<bool(int)> &Reached, int &Rows)
{
  const QDeadlineTimer deadline(180000);
  while (!deadline.hasExpired() && Program.state() == QProcess::Running) {
    const QString collection = Home.Collection();
    if (!collection.isEmpty()) {
      bool number = false;
      const int rows = Query(collection, "SELECT COUNT(*) FROM tblDetail", true).toInt(&number);
      if (number && (Rows = rows, Reached(rows)))
        return true;
    }
    // Waiting on the process, not only sleeping: a program that ends early is seen at once.
    Program.waitForFinished(10);
  }
  return false;
}

QString Indexes(const QString &Collection)
{
  return Query(Collection, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
}

// Tracks without their album, without an artist link, or linked to an artist that is not there.
void ExpectWholeTracks(const QString &Collection, bool ArtistsLinked)
{
  EXPECT_EQ(Query(Collection, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Query(Collection, "PRAGMA foreign_key_check"), "");
  EXPECT_EQ(Query(Collection,
                  "SELECT COUNT(*) FROM tblDetail LEFT JOIN tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID "
                  "WHERE tblAlbums.Album_ID IS NULL"),
            "0");
  EXPECT_EQ(Query(Collection, "SELECT COUNT(*) FROM tblDetail WHERE NOT EXISTS (SELECT 1 FROM tblArtist_x_Detail "
                              "WHERE tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID)"),
            "0");
  EXPECT_EQ(Query(Collection, "SELECT COUNT(*) FROM tblArtist_x_Detail LEFT JOIN tblArtists ON tblArtists.Artist_ID = "
                              "tblArtist_x_Detail.Artist_ID WHERE tblArtist_x_Detail.Artist_ID IS NOT NULL AND "
                              "tblArtists.Artist_ID IS NULL"),
            "0");
  EXPECT_EQ(Query(Collection, "SELECT COUNT(*) FROM tblArtist_x_Detail WHERE NOT EXISTS (SELECT 1 FROM tblDetail "
                              "WHERE tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID)"),
            "0");
  if (ArtistsLinked) {
    EXPECT_EQ(Query(Collection, "SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL"), "0");
  }
}

struct TKillMoment
{
  const char *Name;
  int Rows; // killed once the collection holds at least this many tracks
};

void PrintTo(const TKillMoment &Moment, std::ostream *Out) { *Out << Moment.Name; }

class KillDuringAddEndToEndTest : public ::testing::TestWithParam<TKillMoment>
{};

} // namespace

TEST_P(KillDuringAddEndToEndTest, LeavesASoundCollectionThatTheNextStartCompletes)
{
  const QString music = MusicFolder();
  ASSERT_FALSE(music.isEmpty());
  const TProgramHome home;
  {
    QProcess setup;
    setup.setProcessEnvironment(home.Environment);
    setup.start(BinaryDir() + "/bin/lumora-setup");
    ASSERT_TRUE(setup.waitForFinished(120000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
  }

  QProcess first;
  home.StartAdding(first, music);
  ASSERT_TRUE(first.waitForStarted(10000));
  int rows = 0;
  const bool reached = WaitForRows(
      home, first, [&](int Rows) { return Rows >= GetParam().Rows; }, rows);
  first.kill();
  first.waitForFinished(10000);
  ASSERT_TRUE(reached) << rows << " tracks when the program ended: " << first.readAllStandardError().toStdString();
  ASSERT_LT(rows, kFiles) << "the adding was over before the kill";

  const QString collection = home.Collection();
  const QString fresh = MakeTempDir("kill-add-fresh") + "/fresh.sqlite";
  CreateNewDatabase(fresh);
  const QStringList freshIndexes = Indexes(fresh).split('\n');
  ASSERT_GT(freshIndexes.size(), 10);
  const QStringList killedIndexes = Indexes(collection).split('\n');
  for (const QString &index : freshIndexes)
    EXPECT_TRUE(killedIndexes.contains(index)) << index.toStdString() << " is missing after the kill";
  const int kept = Query(collection, "SELECT COUNT(*) FROM tblDetail").toInt();
  EXPECT_GE(kept, 1);
  RecordProperty("TracksAtTheKill", rows);
  RecordProperty("TracksKept", kept);
  // The links to artists are made in the chunk's second transaction: a kill between the two leaves
  // them to the next adding.
  ExpectWholeTracks(collection, false);

  QProcess second;
  home.StartAdding(second, music);
  ASSERT_TRUE(second.waitForStarted(10000));
  const bool completed = WaitForRows(
      home, second,
      [&](int Rows) {
        return Rows >= kFiles &&
               Query(collection, "SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL", true) == "0";
      },
      rows);
  second.kill();
  second.waitForFinished(10000);
  const QString errors = QString::fromLocal8Bit(second.readAllStandardError());
  ASSERT_TRUE(completed) << rows << " of " << kFiles << " tracks: " << errors.toStdString();
  EXPECT_EQ(Query(collection, "SELECT COUNT(*) FROM tblDetail"), QString::number(kFiles));
  EXPECT_EQ(Query(collection, "SELECT COUNT(DISTINCT path || filename) FROM tblDetail"), QString::number(kFiles));
  ExpectWholeTracks(collection, true);
  EXPECT_FALSE(errors.contains("damaged", Qt::CaseInsensitive)) << errors.toStdString();
  for (const QString &line : home.Journal())
    EXPECT_FALSE(line.contains("damaged", Qt::CaseInsensitive)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachMoment, KillDuringAddEndToEndTest,
                         ::testing::Values(TKillMoment{"AtTheFirstTracks", 1}, TKillMoment{"HalfWay", kFiles / 2}),
                         [](const ::testing::TestParamInfo<TKillMoment> &Info) {
                           return std::string(Info.param.Name);
                         });

TEST(InterruptDuringAddEndToEndTest, AnInterruptOrAHangUpEndsTheProgramAsTheSessionsEndDoes)
{
  const QString music = MusicFolder();
  ASSERT_FALSE(music.isEmpty());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP");
    const TProgramHome home;
    // Whatever the umask lets through, the program's own folders and files are its user's alone.
    const auto noUmask = [] { ::umask(0); };
    {
      QProcess setup;
      setup.setProcessEnvironment(home.Environment);
      setup.setChildProcessModifier(noUmask);
      setup.start(BinaryDir() + "/bin/lumora-setup");
      ASSERT_TRUE(setup.waitForFinished(120000));
      ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    }
    QProcess program;
    program.setChildProcessModifier(noUmask);
    home.StartAdding(program, music);
    ASSERT_TRUE(program.waitForStarted(10000));
    int rows = 0;
    const bool reached = WaitForRows(
        home, program, [&](int Rows) { return Rows >= 1; }, rows);
    ::kill(pid_t(program.processId()), signal);
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
      program.kill();
      program.waitForFinished(10000);
    }
    ASSERT_TRUE(reached) << rows << " tracks when the program ended: " << program.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << "the signal did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString collection = home.Collection();
    EXPECT_GE(Query(collection, "SELECT COUNT(*) FROM tblDetail").toInt(), rows);
    // The signal came while a later batch of rows was being added: what was kept of it has its albums.
    ExpectWholeTracks(collection, false);
    QDirIterator queue(home.Root + "/data", {"recent.xml"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(queue.hasNext()) << "the queue was not written";
    const QStringList journal = home.Journal();
    EXPECT_TRUE(journal.contains("Session end")) << journal.join('\n').toStdString();
    QStringList open;
    for (const char *root :
         {"/config/Tessolvane Design", "/data/Tessolvane Design", "/cache/Tessolvane Design", "/runtime/Lumora 2007"}) {
      QDirIterator it(home.Root + root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
      QStringList entries{home.Root + root};
      while (it.hasNext())
        entries << it.next();
      for (const QString &entry : entries) {
        struct stat st = {};
        if (::lstat(QFile::encodeName(entry).constData(), &st) != 0 || S_ISLNK(st.st_mode))
          continue;
        const mode_t rights = st.st_mode & 07777;
        if (S_ISDIR(st.st_mode) ? rights != 0700 : (rights & 0677) != 0600)
          open << QStringLiteral("%1 %2").arg(rights, 4, 8, QChar('0')).arg(entry);
      }
    }
    EXPECT_TRUE(open.isEmpty()) << open.join('\n').toStdString();
  }
}
