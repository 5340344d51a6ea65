// The desktop's AutoPlay actions: the three desktop entries, a request handed to a ready or a
// starting main window, a start for a request that is replayed by the start-up timer, and a
// second copy started for a request that the running copy acts on at once.

#include "EventRecorder.h"
#include "JobActionsTestSupport.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/StartArgumentsUnit.h"
#include "shell/AutoPlayUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>

using namespace lumora::test;

namespace autoplaytest {

// The table ties each desktop file to the switch it passes and the media types it offers. The
// second half feeds the same kinds of switches to ParseAutoPlayArguments, because a switch that
// the desktop file sends and the parser does not take would start the program without its request.
TEST(AutoPlayTest, TheDesktopEntriesAreValidAndStartTheProgramForTheirRequest)
{
  const struct
  {
    const char *File;
    // Looked for directly behind "Exec=lumorastudio ", so the switch has to be the first argument
    // in the desktop file.
    const char *Switch;
    // Looked for directly behind "MimeType=", so the order of the types counts. A type put in
    // front of these fails the test, one appended behind them does not.
    const char *Types;
  } entries[] = {
      {"lumorastudio-autoplay-play.desktop", "--autoplay-play %u", "x-content/audio-cdda;x-content/audio-player;"},
      {"lumorastudio-autoplay-add.desktop", "--autoplay-add %u", "x-content/audio-player;"},
      {"lumorastudio-autoplay-rip.desktop", "--autoplay-rip %u", "x-content/audio-cdda;"},
  };
  for (const auto &entry : entries) {
    const QString file = SourceDir() + "/resources/autoplay/" + entry.File;
    QByteArray out, err;
    // Needs desktop-file-validate on the test machine; what it prints goes into the failure
    // message.
    EXPECT_EQ(RunProgram("desktop-file-validate", {file}, &out, &err), 0)
        << entry.File << out.constData() << err.constData();
    const QString text = QString::fromUtf8(ReadFile(file));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=lumorastudio ") + entry.Switch)) << entry.File;
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=") + entry.Types)) << entry.File;
  }
  QString kind;
  QStringList names;
  // An ordinary switch before the AutoPlay one is passed over, and both paths behind it become
  // names.
  EXPECT_TRUE(ParseAutoPlayArguments({"lumorastudio", "-no_splash_fade", "--autoplay-add", "/media/a", "/media/b"},
                                     kind, names));
  EXPECT_EQ(kind, "add");
  EXPECT_EQ(names, QStringList({"/media/a", "/media/b"}));
  // The switch is matched without regard to case and the kind comes back in lower case. The list
  // of names ends before "--other".
  EXPECT_TRUE(ParseAutoPlayArguments({"lumorastudio", "--AutoPlay-Rip", "/dev/sr0", "--other"}, kind, names));
  EXPECT_EQ(kind, "rip");
  EXPECT_EQ(names, QStringList({"/dev/sr0"}));
  EXPECT_FALSE(ParseAutoPlayArguments({"lumorastudio", "--autoplay-format", "/"}, kind, names));
  EXPECT_FALSE(ParseAutoPlayArguments({"--autoplay-play"}, kind, names)) << "the program's name is not a switch";
}

// Each case puts the session into a known state, drops a request and looks in both places it can
// end up: an event for a ready window, or the session's start-up list for one that is still
// starting. A case with no usable name or an unknown kind must leave both empty.
TEST(AutoPlayTest, ARequestReachesAReadyWindowAtOnceAndAStartingOneThroughTheSession)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  Start([](TLumoraMainForm &) {
    TLumoraSession &session = *TLumoraSession::GetSession();
    TRecording<TLumoraApplicationEventManager> events;
    const struct
    {
      const char *Kind;
      QStringList Names;
      // Goes into SetMainFormActivated and so decides between the event and the session.
      bool Ready;
      // The codes are 4 for play, 5 for add and 6 for rip.
      int Event; // 0: none
      // The names as the session keeps them, joined by line feeds: "/media/a" and "/media/b"
      // become "/media/a\n/media/b".
      const char *Stored;
    } cases[] = {
        {"play", {"/media/disc", "/media/other"}, true, 4, ""},
        {"add", {"file:///media/player%20one"}, true, 5, ""},
        {"rip", {"/dev/sr0"}, true, 6, ""},
        {"add", {}, true, 0, ""},
        {"add", {"  "}, false, 0, ""},
        {"format", {"/media/disc"}, true, 0, ""},
        {"play", {"/media/a", "/media/b"}, false, 0, "/media/a\n/media/b"},
    };
    for (const auto &c : cases) {
      // The recorder and the session outlive a round, so without this reset a case would see the
      // events, list or play flag of the one before.
      events.Events.clear();
      session.SetStartupFileList(QString());
      session.SetPlayMusicRequest(false);
      session.SetMainFormActivated(c.Ready);
      TLMMAutoPlayHandler::Drop(QLatin1String(c.Kind), c.Names);
      QList<int> requests;
      // The recorder may hold other application events as well, so only the three request codes
      // are picked out.
      for (const auto &event : events.Events)
        if (event.Code >= 4 && event.Code <= 6)
          requests << event.Code;
      // Comparing whole lists also catches a request sent twice: "play" with two names on a ready
      // window must give exactly one event 4.
      EXPECT_EQ(requests, c.Event ? QList<int>{c.Event} : QList<int>{}) << c.Kind;
      EXPECT_EQ(session.StartupFileList(), QLatin1String(c.Stored)) << c.Kind;
    }
    // This reads what the last case left behind. Each round clears the flag first, so the "play"
    // case for a starting window has to stay at the end of the table.
    EXPECT_TRUE(session.PlayMusicRequest());
    session.SetPlayMusicRequest(false);
    session.SetStartupFileList(QString());
    // The last case left the window marked as not ready; without this the next request would go
    // into the session and send no event.
    session.SetMainFormActivated(true);
    // The name handed on is the path of the medium, whatever the desktop handed over.
    events.Events.clear();
    TLMMAutoPlayHandler::Drop("add", {"file:///media/player%20one"});
    ASSERT_TRUE(events.Find(5));
    // The scheme is gone and "%20" has become a space.
    EXPECT_EQ(events.Find(5)->Value.toString(), "/media/player one");
  });
}

// The arguments handed to Start leave the request waiting in the session. The test then calls the
// timer's handler itself instead of waiting for the timer, so the state can be compared before and
// after the replay.
TEST(AutoPlayTest, AStartForARipRequestReplaysItOnceInsteadOfTheStartWindows)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  Start(
      [](TLumoraMainForm &Form) {
        TLumoraSession &session = *TLumoraSession::GetSession();
        EXPECT_TRUE(session.RipAudioCDRequest());
        EXPECT_EQ(session.StartupFileList(), "/media/cd");
        int windows = 0;
        // Counters stand in for the three start windows, so opening any of them shows up in the
        // count below.
        TLumoraMainForm::SetStartupWindows({[&] { ++windows; }, [&] { ++windows; }, [&] { ++windows; }});
        TRecording<TLumoraApplicationEventManager> events;
        Form.QuickGuideTimerTimer();
        ASSERT_TRUE(events.Find(6));
        EXPECT_EQ(events.Find(6)->Value.toString(), "/media/cd");
        EXPECT_EQ(session.RipAudioCDPath(), "/media/cd");
        EXPECT_EQ(windows, 0) << "no tips, update check or wizard";
        // The replay uses up the flag, while the path stays readable in RipAudioCDPath.
        EXPECT_FALSE(session.RipAudioCDRequest());
        // The setter belongs to the class and the counters refer to a local variable, so functions
        // that do nothing take their place at the end.
        TLumoraMainForm::SetStartupWindows({[] {}, [] {}, [] {}});
      },
      {}, {"lumorastudio", "--autoplay-rip", "/media/cd"});
}

// The album pictures are those in the new files' folders and below them: a picture in a folder
// above them (the player's own) is no album's.
TEST(AutoPlayTest, ASecondCopyStartedToAddAFolderHandsItToTheRunningCopy)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("autoplay-add");
  const QString root = scratch + "/player";
  QJsonArray tracks;
  for (int i = 1; i <= 3; ++i)
    tracks.append(QJsonArray{root + QStringLiteral("/Music/%1.mp3").arg(i), "Ivy Marsh", "Night Trains",
                             QStringLiteral("Platform %1").arg(i), QString::number(i)});
  // This album has no picture in its own folder. The only one a search could still reach from
  // there is poster.jpg one level up, which must not be taken.
  tracks.append(QJsonArray{root + "/Other/1.mp3", "Ivy Marsh", "Day Boats", "Harbour", "1"});
  MakeTaggedFiles(tracks);
  ASSERT_TRUE(QDir().mkpath(root + "/Music/Scans"));
  // Lies one folder below the tracks of "Night Trains", so it is found only if the search goes
  // down into subfolders.
  ASSERT_EQ(RunProgram("convert", {"-size", "120x120", "xc:navy", root + "/Music/Scans/front.jpg"}), 0);
  ASSERT_EQ(RunProgram("convert", {"-size", "120x120", "xc:gray", root + "/poster.jpg"}), 0);
  // Answers questions with Yes so that the add does not wait for a user. It is set on the class,
  // hence the reset after Start.
  TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
  Start([&](TLumoraMainForm &Form) {
    TRecording<TLumoraApplicationEventManager> events;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the second copy run without a display; the rest of the environment is passed on as it
    // is.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(BinaryDir() + "/bin/lumorastudio", {"--autoplay-add", root});
    ASSERT_TRUE(second.waitForStarted(5000));
    // The second copy must end by itself with status 0 once its request is handed over, rather
    // than open a window of its own.
    EXPECT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return events.Find(5) != nullptr; }, 10000));
    ASSERT_TRUE(events.Find(5));
    EXPECT_EQ(events.Find(5)->Value.toString(), root);
    EXPECT_TRUE(WaitUntil([&] { return Sqlite(collection, "SELECT COUNT(*) FROM tblDetail") == "4"; }, 60000));
    // Four rows in the table do not yet show that the job has ended, so its end is awaited too
    // before the albums and their pictures are read.
    EXPECT_TRUE(WaitUntil([&] { return !Form.ActionDataModule()->AddSync().AddJobRunning(); }, 30000));
    // Gives one "name:picture path:has picture" item per album, in name order. The ifnull is
    // needed because joining a NULL path would make the whole item NULL, and group_concat leaves
    // NULLs out: "Day Boats" would vanish instead of reading "Day Boats::0".
    EXPECT_EQ(Sqlite(collection, "SELECT group_concat(AlbumName || ':' || ifnull(AlbumPicturePath, '') || ':' || "
                                 "(AlbumPicture IS NOT NULL), '|') FROM (SELECT * FROM tblAlbums WHERE AlbumName IN "
                                 "('Day Boats', 'Night Trains') ORDER BY AlbumName)"),
              "Day Boats::0|Night Trains:" + root + "/Music/Scans/front.jpg:1");
    Form.grab().save(BinaryDir() + "/autoplay-added.png");
    EXPECT_TRUE(Form.close());
  });
  TLumoraMainForm::SetQuestion({});
}

// A start to add a medium lists it while the splash waits; the add, once the window is up, stores
// what that listing found, in the order a walk of its own gives.
TEST(AutoPlayTest, AStartToAddAFolderListsItWhileTheSplashWaitsAndStoresWhatItFound)
{
  ResetProgramState();
  InstallProgram();
  const QString root = MakeTempDir("autoplay-walk-ahead") + "/player";
  QJsonArray tracks;
  // Written in an order that is neither the expected one nor plain text order. The result must be
  // 1, 2, 10: folder A before folder B, and 2 before 10 by number, where a text comparison would
  // put "10.mp3" first.
  for (const char *name : {"B/10.mp3", "B/2.mp3", "A/1.mp3"})
    tracks.append(QJsonArray{root + '/' + name, "Ivy Marsh", "Dawn", QString::fromLatin1(name), "1"});
  MakeTaggedFiles(tracks);
  // The medium's folders were written well before it was put in.
  const timespec hourAgo = {time(nullptr) - 3600, 0};
  // utimensat takes the access time first and the modification time second; both are set to an
  // hour ago.
  const timespec times[2] = {hourAgo, hourAgo};
  // Has to come after the files are made, because creating an entry in a folder renews that
  // folder's modification time.
  for (const QString &folder : {root + "/A", root + "/B", root})
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);

  QProcess program;
  ASSERT_TRUE(StartProgramOffscreen(program, {"-NO_SPLASH_FADE", "--autoplay-add", root}));
  // Ends the program on every way out of the test, a failed check included. Declared after the
  // process, it runs before the QProcess is destroyed.
  const auto stopProgram = qScopeGuard([&program] {
    program.kill();
    program.waitForFinished(5000);
  });
  // Polled while the program is still starting, so it gives an empty string until a collection is
  // registered and its file exists. Sorting by Detail_ID shows the order in which the tracks were
  // stored.
  const auto stored = [] {
    const QString collection = TRegLumora().GetRecentDatabase();
    return collection.isEmpty() || !QFile::exists(collection)
               ? QString()
               : Sqlite(collection,
                        "SELECT group_concat(Filename, '|') FROM (SELECT * FROM tblDetail ORDER BY Detail_ID)");
  };
  EXPECT_TRUE(WaitUntil([&] { return stored() == "1.mp3|2.mp3|10.mp3"; }, 120000))
      << stored().toStdString() << "\n"
      << JournalTexts().join('\n').toStdString();
  // A fresh walk would store the same rows in the same order, so only the journal shows that the
  // early listing was used.
  EXPECT_TRUE(JournalTexts().join('\n').contains("the listing made while the program started is used for " + root))
      << JournalTexts().join('\n').toStdString();
}

// The table runs the parser alone; the end of the test starts the real program with a bad switch.
// In the table, absolute paths and URLs stay as given, while a bare name such as "Album" is made
// absolute against the current folder. Behind "--" even "--bogus" is a name, and behind
// "--autoplay-add" so is "-LOG_STARTUP".
TEST(AutoPlayTest, TheCommandLineAsksForFilesToPlayAndRefusesSwitchesItDoesNotKnow)
{
  const struct
  {
    QStringList Arguments;
    const char *Error; // words of the error; empty: none
    const char *Kind;
    QStringList Names;
  } cases[] = {
      {{"lumorastudio"}, "", "", {}},
      {{"lumorastudio", "-NO_SPLASH_FADE", "/LOG_STARTUP", "-regserver"}, "", "", {}},
      {{"lumorastudio", "/music/a.mp3", "file:///music/b%20c.ogg", "Album"},
       "",
       "play",
       {"/music/a.mp3", "file:///music/b%20c.ogg", QDir::current().absoluteFilePath("Album")}},
      // "/" starts a path unless it starts one of the program's switches.
      {{"lumorastudio", "/regserver", "/DisableWMAfile.wma"}, "", "play", {"/DisableWMAfile.wma"}},
      {{"lumorastudio", "--autoplay-add", "/media/a", "-LOG_STARTUP"}, "", "add", {"/media/a", "-LOG_STARTUP"}},
      {{"lumorastudio", "--", "-dash.mp3", "--bogus"},
       "",
       "play",
       {QDir::current().absoluteFilePath("-dash.mp3"), QDir::current().absoluteFilePath("--bogus")}},
      // Qt's own options and their values are Qt's.
      {{"lumorastudio", "-platform", "offscreen", "--style", "Fusion", "-reverse", "x.mp3"},
       "",
       "play",
       {QDir::current().absoluteFilePath("x.mp3")}},
      {{"lumorastudio", "--bogus"}, "unknown switch \"--bogus\"", "", {}},
      {{"lumorastudio", "x.mp3", "-NOSPLASH"}, "unknown switch \"-NOSPLASH\"", "", {}},
      {{"lumorastudio", "--LOG_STARTUP"}, "unknown switch \"--LOG_STARTUP\"", "", {}},
      {{"lumorastudio", "--autoplay-format", "/"}, "unknown switch \"--autoplay-format\"", "", {}},
      {{"lumorastudio", "-"}, "unknown switch \"-\"", "", {}},
  };
  for (const auto &c : cases) {
    const TStartArguments start = ParseStartArguments(c.Arguments);
    const std::string line = c.Arguments.join(' ').toStdString();
    // A non-empty text marks a line that must be refused. Its kind and names are not compared,
    // hence the continue.
    if (*c.Error) {
      EXPECT_TRUE(start.Error.contains(QLatin1String(c.Error))) << line << ": " << start.Error.toStdString();
      EXPECT_TRUE(start.Error.contains("lumorastudio --help")) << line;
      continue;
    }
    EXPECT_EQ(start.Error, "") << line;
    EXPECT_EQ(start.Kind, QLatin1String(c.Kind)) << line;
    EXPECT_EQ(start.Names, c.Names) << line;
  }

  // The program itself: one line on standard error, status 2, and nothing of it ran.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  // A new, empty folder for data and settings, so that any "data" or "config" found in it
  // afterwards was made by this start.
  const QString home = MakeTempDir("bogus-switch");
  environment.insert("XDG_DATA_HOME", home + "/data");
  environment.insert("XDG_CONFIG_HOME", home + "/config");
  QProcess program;
  program.setProcessEnvironment(environment);
  // The playable name comes first on purpose: one unknown switch refuses the whole line, not just
  // the arguments behind it.
  program.start(BinaryDir() + "/bin/lumorastudio", {"song.mp3", "--bogus"});
  ASSERT_TRUE(program.waitForFinished(60000));
  // Checked before the status, since an exit code means nothing after a crash.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 2);
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  // The whole output is compared, so any further line on standard error fails the test.
  EXPECT_EQ(errors, "lumorastudio: unknown switch \"--bogus\"; \"lumorastudio --help\" lists the switches\n");
  EXPECT_FALSE(QFileInfo::exists(home + "/data"));
  EXPECT_FALSE(QFileInfo::exists(home + "/config"));
}

// "Open With" of a file manager (Exec=lumorastudio %U), or files and folders on the command line:
// the first start plays them and puts them into the queue, a second copy hands its own to the
// running one, and what cannot be played is named.
TEST(AutoPlayTest, FilesAndFoldersGivenToTheProgramArePlayedAndQueuedAlsoByTheRunningCopy)
{
  const QString desktop = QString::fromUtf8(ReadFile(SourceDir() + "/resources/lumorastudio.desktop"));
  // The line feeds on both sides make this match a complete line, with nothing behind %U.
  EXPECT_TRUE(desktop.contains("\nExec=lumorastudio %U\n"));
  for (const char *type : {"audio/mpeg;", "audio/mp4;", "audio/x-ms-wma;", "audio/ogg;", "audio/flac;", "audio/x-wav;"})
    EXPECT_TRUE(desktop.contains(QLatin1String(type))) << type;

  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  const QString scratch = MakeTempDir("open-with");
  QJsonArray tracks;
  // "2 Second" is written before "1 First", so the queue order checked below cannot come from the
  // order of creation.
  for (const char *file : {"/album/2 Second.mp3", "/album/1 First.mp3", "/single.mp3", "/later.mp3"})
    tracks.append(
        QJsonArray{scratch + file, "Ivy Marsh", "Night Trains", QString::fromLatin1(file).section('/', -1), "1"});
  MakeTaggedFiles(tracks);
  WriteFile(scratch + "/notes.txt", "not music");
  // Never created. Together with notes.txt it covers both refusals: a path that does not exist and
  // a file that is not audio.
  const QString missing = scratch + "/gone.mp3";
  TScriptedMessageBoxService messages;
  Start(
      [&](TLumoraMainForm &Form) {
        TNowPlayingList &queue = TLumoraDataModules::Get()->Playlists()->GetNowPlayingList();
        Form.QuickGuideTimerTimer();
        // Four arguments give three entries: single.mp3, then the folder's two tracks by name in
        // the folder's place, while the missing file and the text file add none. The first entry
        // is the current one.
        ASSERT_EQ(queue.GetCount(), 3);
        EXPECT_EQ(queue.GetEntry(0).FileName, scratch + "/single.mp3");
        EXPECT_EQ(queue.GetEntry(1).FileName, scratch + "/album/1 First.mp3");
        EXPECT_EQ(queue.GetEntry(2).FileName, scratch + "/album/2 Second.mp3");
        EXPECT_EQ(queue.GetCurrentIndex(), 0);
        // Both refused names arrive in a single message, not one message each.
        ASSERT_EQ(messages.Asked().size(), 1);
        EXPECT_TRUE(messages.Asked().first().contains(missing + ": no such file or folder"))
            << messages.Asked().first().toStdString();
        EXPECT_TRUE(messages.Asked().first().contains(scratch + "/notes.txt: not an audio file"));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess second;
        second.setProcessEnvironment(environment);
        // Handed over as a file URL, the form a file manager may use for %U; the queue must still
        // hold the plain path.
        second.start(BinaryDir() + "/bin/lumorastudio", {QUrl::fromLocalFile(scratch + "/later.mp3").toString()});
        ASSERT_TRUE(second.waitForStarted(5000));
        EXPECT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(WaitUntil([&] { return queue.GetCount() == 4; }, 10000));
        EXPECT_EQ(queue.GetEntry(3).FileName, scratch + "/later.mp3");
        // The new file goes behind the three already queued and becomes the current one, so the
        // earlier entries are kept.
        EXPECT_EQ(queue.GetCurrentIndex(), 3);
        Form.grab().save(BinaryDir() + "/open-with-queue.png");
        EXPECT_TRUE(Form.close());
      },
      {}, {"lumorastudio", scratch + "/single.mp3", scratch + "/album", missing, scratch + "/notes.txt"});
}

} // namespace autoplaytest
