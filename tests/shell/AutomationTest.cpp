// The automation object on the test's own session bus, called by gdbus as another program would:
// information pages, editors, the queue, the messages of Winamp mode and the MP3 analyzer, the
// pictures and settings a caller may name, the introspection data and start by bus activation;
// every call answered while a window waits for its user, editors only for what the collection holds.

#include "CollectionTestSupport.h"
#include "EventRecorder.h"
#include "PrivateSessionBus.h"
#include "RemoteClientProcess.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/app/RegistrationFilesUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/services/LumoraControllerUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "EventWait.h"
#include "JobActionsTestSupport.h"
#include "RipImage.h"
#include "cd/CDRipFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QThread>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

using namespace lumora::test;

namespace automationtest {

// Calls the automation object from a separate gdbus process, while this process runs the main
// window and serves the bus. Most tests here follow one path: start a private bus, open the
// program with Start, register its controller on that bus under a connection name, then send calls
// and compare exit code, output and error text. Windows and editors may open after the answer has
// gone out, so those checks wait for events with a time limit. Openers, tool windows and
// environment variables are shared by the whole process, so a test that replaces them puts them
// back at its end. The last test differs: the bus itself starts the program as another process.
struct TCall
{
  // Zero when the call was answered normally; an error reply makes gdbus end with another value,
  // and its text is then in Error.
  int ExitCode;
  // The reply as gdbus prints it, a tuple in text form: a single string comes out as ('...',),
  // with the trailing comma.
  QString Output;
  QString Error;
};

// The controller lives in the calling process, so RunServing has to keep that process answering
// while gdbus runs; simply blocking on the child would leave both sides waiting. Arguments follow
// the method name as gdbus words, so a value such as -5 needs "--" before it or gdbus reads it as
// an option. The default limit of 15 seconds is raised by the test whose call also has to start
// the program.
TCall call(const QString &Method, const QStringList &Arguments = {}, int TimeoutMs = 15000)
{
  QString error;
  const TRemoteRun run = RunServing("gdbus",
                                    QStringList{"call", "--session", "--dest", TLumoraController::kServiceName,
                                                "--object-path", TLumoraController::kObjectPath, "--method",
                                                "com.tessolvane.Lumorastudio.ILumoraController." + Method} +
                                        Arguments,
                                    TimeoutMs, &error);
  // gdbus ends its line with a newline; trimming it lets tests compare the output exactly.
  return {run.ExitCode, run.Output.trimmed(), error};
}

// Both event streams in one order.
struct TSequence : ILumoraEventListener
{
  // The name serves twice: as the prefix of the recorded entries and as the key by which
  // RemoveListener finds this listener.
  explicit TSequence(const QString &Name) : FName(Name) {}
  QString GetListenerName() const override { return FName; }
  // A value is recorded just when it is a string: code 19 without one from "app" becomes "app:19",
  // code 166 with X from "browser" becomes "browser:166 X". Events is used unchecked, so it must
  // be set before the listener is added.
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    (*Events) << QStringLiteral("%1:%2").arg(FName).arg(Code) +
                     (Value.typeId() == QMetaType::QString ? " " + Value.toString() : QString());
  }
  QString FName;
  // Not owned. Two listeners point to the same list, which is what makes the order between the two
  // streams visible.
  QStringList *Events = nullptr;
};

// The methods of the program's interface in introspection data, in their order.
QStringList methodsOf(QString Xml)
{
  // Introspection data of a live object also describes the standard D-Bus interfaces. Cutting out
  // this one block keeps their methods out of the comparison with the interface file.
  const QString start = QStringLiteral("<interface name=\"com.tessolvane.Lumorastudio.ILumoraController\">");
  Xml = Xml.mid(Xml.indexOf(start));
  // The end is searched after the front has been cut off, so the first closing tag found belongs
  // to this interface and not to an earlier one.
  Xml.truncate(Xml.indexOf(QStringLiteral("</interface>")));
  QStringList names;
  static const QRegularExpression method(QStringLiteral("<method name=\"(\\w+)\""));
  for (auto match = method.globalMatch(Xml); match.hasNext();)
    names << match.next().captured(1);
  return names;
}

// One started program goes through a series of calls, and later steps build on the state of
// earlier ones: the event list is cleared between uses, and the message count of the queue call is
// compared again after the analyzer call.
TEST(AutomationTest, ClientsOnTheSessionBusDriveTheRunningProgram)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  // The state is reset before the services and the program are installed, so that the installation
  // works on the fresh state.
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  const QString scratch = MakeTempDir("automation");
  const QString picture = scratch + "/cover.jpg";
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::darkRed);
  ASSERT_TRUE(image.save(picture, "JPEG"));
  WriteFile(scratch + "/run.sh", "#!/bin/sh\necho hi\n");
  // A shell script under a picture's name: the suffix alone must not be enough for ShowPicture.
  WriteFile(scratch + "/script.jpg", "#!/bin/sh\necho hi\n");
  WriteFile(scratch + "/open.desktop", "[Desktop Entry]\nType=Application\nName=x\nExec=sh\n");
  QList<QUrl> opened;
  // Stands in for the desktop: addresses are recorded instead of opened, and true reports success.
  // The function refers to the local list, so it is taken out again at the end of the test.
  TLumoraController::SetOpener([&](const QUrl &Url) {
    opened << Url;
    return true;
  });

  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(Form.Controller());
    // This process may have met another session bus before; the object goes on the test's own.
    ASSERT_TRUE(
        Form.Controller()->Register(QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "automation-test")));
    // The interface as the bus describes it: the 48 methods of the interface file, in its order.
    const TRemoteRun introspection =
        RunServing("gdbus", {"introspect", "--session", "--xml", "--dest", TLumoraController::kServiceName,
                             "--object-path", TLumoraController::kObjectPath});
    const QString declared =
        QString::fromUtf8(ReadFile(SourceDir() + "/resources/dbus/com.tessolvane.Lumorastudio.ILumoraController.xml"));
    // The count is checked apart from the comparison below, since two empty lists would also be
    // equal.
    EXPECT_EQ(methodsOf(declared).size(), 48);
    EXPECT_TRUE(methodsOf(introspection.Output) == methodsOf(declared)) << introspection.Output.toStdString();

    QStringList events;
    TSequence application("app"), browser("browser");
    // Both listeners get the one list before they are added, because an event may arrive as soon
    // as they are.
    application.Events = browser.Events = &events;
    TLumoraApplicationEventManager::Get()->AddListener(&application);
    TLumoraBrowserEventManager::Get()->AddListener(&browser);
    EXPECT_EQ(call("ShowArtist", {"X"}).ExitCode, 0);
    // Positions in the shared list give the order: with "app:19" at 0 and the page at 1 or later
    // the check holds. A missing entry has position -1 and fails it, whichever of the two is
    // missing.
    const qsizetype shown = events.indexOf("app:19"), page = events.indexOf("browser:166 X");
    EXPECT_TRUE(shown >= 0 && page > shown) << events.join(", ").toStdString();
    // The information browser shows the page (application event 34) before the next call.
    QElapsedTimer rendering;
    rendering.start();
    // The page is shown some time after the answer, so the loop handles events until code 34
    // arrives or 20 seconds have passed; the check after it tells the two apart.
    while (!events.contains("app:34") && rendering.elapsed() < 20000)
      lumora::test::AwaitEvents();
    EXPECT_TRUE(events.contains("app:34")) << events.join(", ").toStdString();
    // Starting from an empty list, JumpToPath must be answered without an event on either stream.
    events.clear();
    call("JumpToPath", {"/music"});
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
    // The listeners are local objects, so they are removed by name before their scope ends and an
    // event could reach them.
    TLumoraApplicationEventManager::Get()->RemoveListener("app");
    TLumoraBrowserEventManager::Get()->RemoveListener("browser");

    const TCall first = call("Search", {"Ivy", "1"});
    EXPECT_EQ(first.ExitCode, 0);
    EXPECT_EQ(first.Output, "('<xml><result><item name=\"none\"/></result></xml>',)");
    // A quote and SQL words are plain search text: the answer must be the same "none" item as for
    // a name that is not found, not an error.
    EXPECT_EQ(call("Search", {"'; DROP TABLE tblDetail; --", "7"}).Output, first.Output);

    // An id that is no number never reaches the action.
    TActionDataModule &actions = *Form.ActionDataModule();
    QString handedAlbum;
    // The handler is replaced by one that notes the album id in the session, so a refused call can
    // be told from one that reached the action.
    actions.SetHandler("FileListTaggerMIBAction", [&] { handedAlbum = TLumoraSession::GetSession()->ActionAlbumID(); });
    // Enabled on purpose: otherwise a disabled action could be the reason why the handler did not
    // run.
    actions.FindAction("FileListTaggerMIBAction")->setEnabled(true);
    const TCall noNumber = call("EditAlbumTagsTESM", {"abc"});
    EXPECT_NE(noNumber.ExitCode, 0);
    EXPECT_TRUE(noNumber.Error.contains("\"abc\" is not an id.")) << noNumber.Error.toStdString();
    EXPECT_TRUE(handedAlbum.isEmpty()) << handedAlbum.toStdString();

    {
      // Collects the messages in place of real boxes, so that a message does not wait for a user
      // and its text can be checked.
      TScriptedMessageBoxService messages;
      TLumoraSession::GetSession()->SetWinampPlayer(true);
      // Taken before the call, so the check below compares with what the list held and does not
      // assume that it was empty.
      const int entries = GetPLSDataModule()->GetNowPlayingList().GetCount();
      EXPECT_EQ(call("EnqueueAlbumNext", {"1"}).ExitCode, 0);
      // The message is a window of its own, shown after the answer.
      QElapsedTimer waited;
      waited.start();
      // The exit code of 0 says nothing about the message yet. Events are handled until one has
      // been asked or ten seconds are over, and the player mode is switched back only then.
      while (messages.Asked().isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      TLumoraSession::GetSession()->SetWinampPlayer(false);
      EXPECT_EQ(messages.Asked().size(), 1);
      EXPECT_TRUE(messages.Asked().value(0).startsWith("This function is not available for Winamp."));
      EXPECT_EQ(GetPLSDataModule()->GetNowPlayingList().GetCount(), entries);

      // A file the analyser cannot take is the call's error, not a window.
      WriteFile(scratch + "/song.flac", "fLaC");
      const TCall analyzed = call("AnalyzeFile", {scratch + "/song.flac"});
      EXPECT_NE(analyzed.ExitCode, 0);
      EXPECT_TRUE(analyzed.Error.contains("The MP3 Analyzer can only analyze MP3 files."))
          << analyzed.Error.toStdString();
      // Still the one message from the queue call: the analyzer's refusal went to the caller and
      // added no box.
      EXPECT_EQ(messages.Asked().size(), 1);
    }

    // Only a picture is handed to the desktop.
    for (const QString &refused : {scratch + "/run.sh", scratch + "/script.jpg", scratch + "/open.desktop",
                                   QString("http://example.com/cover.jpg"), QString("cover.jpg"), scratch})
      EXPECT_NE(call("ShowPicture", {refused}).ExitCode, 0) << refused.toStdString();
    // Checked once after all the refusals: an error answer alone would not show that the file was
    // left unopened.
    EXPECT_TRUE(opened.isEmpty()) << opened.value(0).toString().toStdString();
    call("ShowPicture", {picture});
    // Comparing the whole list also shows that the picture was opened exactly once.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(picture)});

    // Section states: only the pages' own names.
    call("SetCollapsedState", {"albkey", "1"});
    // The value 5 differs from the 0 read back for a name without a stored state, so a write that
    // got through would show below.
    call("SetCollapsedState", {"Window Options", "5"});
    call("SetCollapsedState", {"../Player Type", "5"});
    // The states are read from the settings rather than over the bus. The caller's name is stored
    // under "state_" plus that name: albkey is found as state_albkey.
    TRegLumora settings;
    EXPECT_EQ(settings.GetCollapsedState("state_albkey"), 1);
    EXPECT_EQ(settings.GetCollapsedState("state_Window Options"), 0);
    EXPECT_EQ(settings.GetCollapsedState("state_../Player Type"), 0);
  });
  // The connection is known by the name given to connectToBus, so the same name has to be used
  // here.
  QDBusConnection::disconnectFromBus("automation-test");
  TLumoraController::SetOpener({});
}

// The editor is replaced by a recorder, so the test sees which artist and page were asked for
// without a dialog to close. The second half makes the database itself fail and checks that the
// failure reaches the caller.
TEST(AutomationTest, TheArtistEditorOpensOnThePageACallerNamesAndAFailureIsTheCallsError)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString collection = StartedCollection();
  AddOneTrack(collection, "automation-editors", "Tide/1.mp3", {"Ann Arbor", "Tide", "Harbour", "1"});
  QStringList artistEditor;
  // The table of windows is shared by the process. The test changes one entry in a copy and keeps
  // the installed table to put back at the end.
  const TToolWindows installed = TToolLauncherActions::ToolWindows();
  TToolWindows windows = installed;
  // Records the name and page and returns false, so no editor is really shown: page 1 is expected
  // for relations, page 0 for the biography.
  windows.EditArtistInfo = [&](int, const QString &Name, int Page) {
    artistEditor << QStringLiteral("%1 page %2").arg(Name).arg(Page);
    return false;
  };
  TToolLauncherActions::SetToolWindows(windows);

  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(Form.Controller()->Register(
        QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "automation-editors")));
    call("EditRelations", {"Ann Arbor"});
    call("EditBiography", {"Ann Arbor"});
    // The editors open after their calls are answered.
    QElapsedTimer opened;
    opened.start();
    // Both openings are awaited together, for ten seconds at most. The comparison then also checks
    // that they came in the order of the calls.
    while (artistEditor.size() < 2 && opened.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(artistEditor, QStringList({"Ann Arbor page 1", "Ann Arbor page 0"}));

    // A method that fails answers the caller with the error; the program goes on.
    Sqlite(collection, "ALTER TABLE tblArtists RENAME TO tblArtistsGone");
    // The artist table has just been renamed, so the lookup of id 1 fails inside the database; the
    // error text must carry the table's name to the caller.
    const TCall failed = call("EditArtistInfo", {"1"});
    EXPECT_NE(failed.ExitCode, 0);
    EXPECT_TRUE(failed.Error.contains("tblArtists")) << failed.Error.toStdString();
    EXPECT_EQ(call("JumpToPath", {"/music"}).ExitCode, 0);
  });
  QDBusConnection::disconnectFromBus("automation-editors");
  TToolLauncherActions::SetToolWindows(installed);
}

// Here the real windows open. A timer closes them, and a helper reports which class appeared for
// each call, with an empty text for none.
TEST(AutomationTest, ExamineTagsAndEditFileOpenTheirWindowsOnAnAudioFileOnly)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  // Answers the main window's questions with yes, so that none waits for a user. The function is
  // taken out again at the end.
  TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("automation-files");
  const QString track = scratch + "/music/Dawn/1.mp3";
  // One track: a list of one list (braces around one list would copy it instead).
  QJsonArray tracks;
  tracks.append(QJsonArray{track, "Ivy Marsh", "Dawn", "Morning", "1"});
  MakeTaggedFiles(tracks);
  AddToCollection(collection, scratch + "/music", scratch, 1);
  // An existing file with .mp3 inside its name but another ending. It separates "the file is
  // there" from "the file is audio".
  WriteFile(scratch + "/notes.mp3.txt", "x");

  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(
        Form.Controller()->Register(QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "automation-files")));
    // The windows open after the answer, as dialogs: each is seen, pictured and cancelled.
    QStringList shown;
    // A modal dialog runs its own event loop, and this timer keeps firing in it. Without it the
    // first window would stay open and the test would not go on.
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      // There may be no modal window at a tick, or one that is no dialog; the cast gives null in
      // both cases and the tick does nothing.
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        // The class name is noted before the dialog is rejected; it is both the result the helper
        // returns and part of the picture's file name.
        shown << QString::fromLatin1(dialog->metaObject()->className());
        dialog->grab().save(BinaryDir() + "/automation-" + shown.last() + ".png");
        dialog->reject();
      }
    });
    closer.start();
    // A name that is not a file that is there is the call's error.
    const auto opened = [&](const QString &Method, const QString &File, bool Refused = false) {
      shown.clear();
      // Refused states whether an error is expected; comparing it with "exit code is not 0" covers
      // both outcomes in one check.
      EXPECT_EQ(call(Method, {File}).ExitCode != 0, Refused) << Method.toStdString() << " " << File.toStdString();
      // The window is queued before the answer goes out, so a call queued now runs after it has
      // opened (and been closed), or after the file was refused.
      // (Its context ends with this call, and a call still queued with it.)
      bool passed = false;
      QObject context;
      QMetaObject::invokeMethod(
          &context, [&passed] { passed = true; }, Qt::QueuedConnection);
      QElapsedTimer waited;
      waited.start();
      // Three ways out: a window was seen, the queued marker ran without one, or three seconds
      // passed. The marker keeps the cases without a window from waiting for the full time.
      while (shown.isEmpty() && !passed && waited.elapsed() < 3000)
        lumora::test::AwaitEvents();
      return shown.join(',');
    };
    EXPECT_EQ(opened("ExamineTags", track), "TTagExaminerForm");
    EXPECT_EQ(opened("ExamineTags", scratch + "/missing.mp3", true), "");
    EXPECT_EQ(opened("ExamineTags", scratch, true), "");
    EXPECT_EQ(opened("ExamineTags", "Dawn/1.mp3", true), "");
    EXPECT_EQ(opened("TEEditFile", track), "TTagEditorWizardDialog");
    // Unlike the missing files, this call is answered without an error and still opens nothing, so
    // Refused keeps its default of false.
    EXPECT_EQ(opened("TEEditFile", scratch + "/notes.mp3.txt"), "");
    EXPECT_EQ(opened("TEEditFile", scratch + "/missing.mp3", true), "");
    EXPECT_EQ(opened("TESMEditFile", scratch + "/missing.mp3", true), "");
  });
  QDBusConnection::disconnectFromBus("automation-files");
  TLumoraMainForm::SetQuestion({});
}

// A table of bad arguments goes through one loop, and the absence of side effects is checked after
// it: no message, no action, no new queue entry. A few good calls at the end show that the same
// methods work and that the recorders would have noticed something.
TEST(AutomationTest, AnArgumentThatNamesNothingIsTheCallsErrorAndOpensNoWindow)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString collection = StartedCollection();
  const QString track =
      AddOneTrack(collection, "automation-refusals", "Tide/1.mp3", {"Ann Arbor", "Tide", "Harbour", "1"});
  // This file exists but was not added to the collection, so its refusal has to come from the
  // database lookup and not from the check for the file.
  const QString stranger = MakeTempDir("automation-stranger") + "/not-added.mp3";
  WriteFile(stranger, "ID3");
  // The ids are read from the database instead of assumed, and stay text because they are passed
  // on as gdbus arguments.
  const QString album = Sqlite(collection, "SELECT album_id FROM tblDetail");
  const QString detail = Sqlite(collection, "SELECT detail_id FROM tblDetail");
  ASSERT_FALSE(album.isEmpty());

  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(Form.Controller()->Register(
        QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "automation-refusals")));
    TActionDataModule &actions = *Form.ActionDataModule();
    QStringList ran;
    for (const char *action : {"MIBEditAlbumReviewAction", "TagEditorMIBAction", "FileListTaggerMIBAction",
                               "MIBEditGenreStyleDefinitionAction", "MIBEditGenreCategoryDefinitionAction"}) {
      // The action name is captured by value because the loop variable changes with each round;
      // the list is captured by reference so that all handlers fill the same one.
      actions.SetHandler(action, [&ran, action] { ran << action; });
      actions.FindAction(action)->setEnabled(true);
    }
    TScriptedMessageBoxService messages;
    const int queued = GetPLSDataModule()->GetNowPlayingList().GetCount();
    // Each row holds a method, its arguments and a part of the expected error text. The ids
    // include 2147483647, the largest signed 32-bit number, and -1, so the edges of the range get
    // the same plain answer as an unused id. The "--" entries are for gdbus and do not reach the
    // method.
    const struct
    {
      const char *Method;
      QStringList Arguments;
      QString Says;
    } refused[] = {
        {"EnqueueFile", {"relative.flac"}, "\"relative.flac\" is not the full name of a file."},
        {"EnqueueFile", {stranger}, "is not in the music database."},
        {"EnqueueNext", {track + ".missing"}, "is not there."},
        {"PlayFile", {"http://example.com/a.mp3"}, "is not the full name of a file."},
        {"PlayFileFromOffset", {"--", track, "-5"}, "-5 is not a position in seconds."},
        {"PlayFileFromOffset", {"a.mp3", "5"}, "is not the full name of a file."},
        {"PlaySubtrack", {"2", "a.mp3"}, "is not the full name of a file."},
        {"EditAlbumReview", {"2147483647"}, "There is no album with the id 2147483647."},
        {"EditAlbumTagsTE", {"--", "-1"}, "There is no album with the id -1."},
        {"EditAlbumTagsTESM", {"99999"}, "There is no album with the id 99999."},
        {"EditGenreStyleDefinition", {"77777"}, "There is no genre style or category with the id 77777."},
        {"EditGenreCategoryDefinition", {"x"}, "\"x\" is not an id."},
        {"EditArtistInfo", {"424242"}, "There is no artist with the id 424242."},
        {"ExploreAlbumFolder", {"424242"}, "There is no album with the id 424242."},
        {"ExploreSourcePath", {"music/Tide"}, "is not the full name of a folder or file that is there."},
        {"ShowAlbumLink", {"424242"}, "There is no album with the id 424242."},
        {"ShowTrack", {"424242"}, "There is no track with the id 424242."},
        {"ShowGenreCategory", {"424242"}, "There is no genre style or category with the id 424242."},
        {"PlayAlbum", {"424242"}, "There is no album with the id 424242."},
        {"PlayItem", {"--", "-1"}, "There is no track with the id -1."},
        {"PlaySubtrackItem", {"1", "424242"}, "There is no track with the id 424242."},
        {"EnqueueAlbum", {"424242"}, "There is no album with the id 424242."},
        {"EnqueueAlbumNext", {"abc"}, "\"abc\" is not an id."},
        {"SetCollapsedState", {"../Player Type", "1"}, "is not a section of the pages."},
        {"SetCollapsedState", {"albkey", "7"}, "7 is not a section state (0 or 1)."},
        {"AnalyzeFile", {"song.mp3"}, "is not the full name of a file."},
    };
    for (const auto &c : refused) {
      const TCall answer = call(c.Method, c.Arguments);
      EXPECT_NE(answer.ExitCode, 0) << c.Method;
      // The standard D-Bus name for bad arguments; a client can rely on it without reading the
      // message text.
      EXPECT_TRUE(answer.Error.contains("org.freedesktop.DBus.Error.InvalidArgs"))
          << c.Method << ": " << answer.Error.toStdString();
      EXPECT_TRUE(answer.Error.contains(c.Says)) << c.Method << ": " << answer.Error.toStdString();
      // Checked inside the loop, so that a window is reported with the method that opened it.
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.Method;
    }
    // One check after the loop covers all rows, including boxes that appeared after their own call
    // was answered.
    EXPECT_TRUE(messages.Asked().isEmpty()) << messages.Asked().join(" | ").toStdString();
    EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
    EXPECT_EQ(GetPLSDataModule()->GetNowPlayingList().GetCount(), queued);
    const QStringList journal = JournalTexts();
    // The list must hold this exact entry: the method's name, "refused", and the same sentence the
    // caller got.
    EXPECT_TRUE(journal.contains("Automation EditAlbumReview refused: There is no album with the id 2147483647."))
        << journal.join("\n").toStdString();

    // The same methods go on with what is there.
    EXPECT_EQ(call("EditAlbumReview", {album}).ExitCode, 0);
    EXPECT_EQ(call("EnqueueFile", {track}).ExitCode, 0);
    EXPECT_EQ(call("ShowTrack", {detail}).ExitCode, 0);
    // One entry in all: the refused calls ran none of the handlers, and the good call ran its
    // handler once.
    EXPECT_EQ(ran, QStringList{"MIBEditAlbumReviewAction"});
    // Of the three good calls just EnqueueFile adds to the list, so it grows by one over the count
    // taken at the start.
    EXPECT_EQ(GetPLSDataModule()->GetNowPlayingList().GetCount(), queued + 1);
  });
  QDBusConnection::disconnectFromBus("automation-refusals");
}

// First the name lookup is tested with no window open, then the same kind of calls are sent from
// inside the ripper's modal loop. Recorders replace the editors in both parts, while the ripper
// stays the real one.
TEST(AutomationTest, EveryCallIsAnsweredWhileTheRipperIsOpenAndEditorsOpenOnlyForNamesTheCollectionHolds)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString collection = StartedCollection();
  AddOneTrack(collection, "automation-names", "Tide/1.mp3", {"Ann Arbor", "Tide", "Harbour", "1"});
  // Gives the one track a label and a genre, so that the rows with known names below have
  // something to find.
  Sqlite(collection, "UPDATE tblDetail SET publisher = 'Tide Records', genre = 'Shoegaze'");
  const TRipImage image = MakeRipImage("automation-ripper image");
  // The ripper gets a disc image in place of a drive. The variable is set before the program
  // starts and removed at the end of the test.
  qputenv("LUMORA_CD_DEVICES", image.Cue.toUtf8());
  InstallProgramSeams({"lumorastudio"});
  QStringList opened;
  const TToolWindows installed = TToolLauncherActions::ToolWindows();
  // The ripper's entry is kept in the copied table, so it has to be there; without it the second
  // half would have no window to wait in.
  ASSERT_TRUE(installed.RipAudioCD);
  TToolWindows windows = installed;
  windows.EditArtistInfo = [&](int, const QString &Name, int Page) {
    opened << QStringLiteral("artist %1 page %2").arg(Name).arg(Page);
    return false;
  };
  // The artist's id is given by the database and not known here, so just whether it is above zero
  // is recorded.
  windows.EditDiscography = [&](int Artist) {
    opened << QStringLiteral("discography %1").arg(Artist > 0 ? "of an artist" : "of none");
    return false;
  };
  windows.EditLabelProfile = [&](const QString &Label) {
    opened << "label " + Label;
    return false;
  };
  windows.EditGenreDefinition = [&](const QString &Genre) {
    opened << "genre " + Genre;
    return false;
  };
  TToolLauncherActions::SetToolWindows(windows);

  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(Form.Controller()->Register(
        QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "automation-answers")));
    // A name the collection does not hold opens nothing; one it holds opens its editor after the
    // answer.
    const struct
    {
      const char *Method;
      QString Name;
      QString Says; // the refusal, or the editor that opened
    } names[] = {
        {"EditBiography", "Nobody", "There is no artist \"Nobody\" in the collection."},
        {"EditRelations", "", "There is no artist \"\" in the collection."},
        {"EditDiscography", "id_424242", "There is no artist \"id_424242\" in the collection."},
        {"EditLabelProfile", "No Such Records", "There is no label \"No Such Records\" in the collection."},
        {"EditGenreDefinition", "Polka", "There is no genre \"Polka\" in the collection."},
        {"EditBiography", "Ann Arbor", "artist Ann Arbor page 0"},
        {"EditRelations", "Ann Arbor", "artist Ann Arbor page 1"},
        {"EditDiscography", "Ann Arbor", "discography of an artist"},
        {"EditLabelProfile", "Tide Records", "label Tide Records"},
        {"EditGenreDefinition", "Shoegaze", "genre Shoegaze"},
    };
    for (const auto &c : names) {
      opened.clear();
      const TCall answer = call(c.Method, {c.Name});
      // The expected text also decides the kind of row: "There is no..." means a refusal, anything
      // else is the entry a recorder will write.
      const bool refused = c.Says.startsWith("There is no");
      EXPECT_EQ(answer.ExitCode != 0, refused) << c.Method << ": " << answer.Error.toStdString();
      if (refused) {
        EXPECT_TRUE(answer.Error.contains("org.freedesktop.DBus.Error.InvalidArgs")) << answer.Error.toStdString();
        EXPECT_TRUE(answer.Error.contains(c.Says)) << c.Method << ": " << answer.Error.toStdString();
      }
      // Editors open after the answer, so events are handled before comparing. For a refused name
      // this also gives an editor that opens wrongly the time to show up.
      lumora::test::AwaitEvents();
      EXPECT_EQ(opened, refused ? QStringList() : QStringList{c.Says}) << c.Method;
    }

    // While the CD Ripper waits for its user, every call is answered: a window of its own is
    // refused with the reason, the rest is done.
    QStringList answers;
    // Lets the body below run once, and tells afterwards whether the ripper appeared at all.
    bool seen = false;
    TModalDriver driver([&](QWidget *Modal) {
      // Other modal windows give null here and are left alone until the ripper itself comes up.
      auto *ripper = qobject_cast<TCDRipForm *>(Modal);
      if (!ripper || seen)
        return;
      // Set before the first call, because each call handles events while it waits and the driver
      // may then run this function again.
      seen = true;
      opened.clear();
      const struct
      {
        const char *Method;
        QStringList Arguments;
        bool Refused;
      } calls[] = {
          {"SetCollapsedState", {"albkey", "1"}, false},
          {"Search", {"Ivy", "1"}, false},
          {"ShowStatistics", {}, false},
          {"EditBiography", {"Ann Arbor"}, true},
          {"EditLabelProfile", {"Tide Records"}, true},
          {"AddFilesWizard", {}, true},
          {"AddCDWizard", {}, true},
      };
      for (const auto &c : calls) {
        // The calls are made from inside the ripper's own event loop, which is the situation to be
        // tested: their answers must come while that window stays open.
        const TCall answer = call(c.Method, c.Arguments);
        answers << QStringLiteral("%1 %2").arg(QLatin1String(c.Method)).arg(answer.ExitCode == 0 ? "done" : "refused");
        if (c.Refused) {
          // A different error name from the one for bad arguments: the names in these calls are
          // known, and the same call would succeed once the window is closed.
          EXPECT_TRUE(answer.Error.contains("com.tessolvane.Lumorastudio.Error.WindowOpen"))
              << answer.Error.toStdString();
          EXPECT_TRUE(answer.Error.contains("is open: close it first.")) << answer.Error.toStdString();
        }
        EXPECT_EQ(answer.ExitCode != 0, c.Refused) << c.Method << ": " << answer.Error.toStdString();
      }
      // None of the calls may have closed the ripper or put another modal window on top of it.
      EXPECT_EQ(QApplication::activeModalWidget(), ripper);
      // Ends the modal loop. Without this the trigger below would not return.
      ripper->reject();
    });
    // Returns after the ripper has been closed, so everything in the driver's function has
    // happened by the next line.
    Form.ActionDataModule()->FindAction("CDRipAction")->trigger();
    // Stopped so that the driver does not run for windows that come later.
    driver.Timer.stop();
    EXPECT_TRUE(seen) << "the CD Ripper did not open";
    EXPECT_EQ(answers.size(), 7) << answers.join(", ").toStdString();
    // A refused editor must not have been put off until the ripper closed; handling events now
    // would bring such a one to light.
    lumora::test::AwaitEvents();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    // The call answered as done during the ripper really stored its value.
    EXPECT_EQ(TRegLumora().GetCollapsedState("state_albkey"), 1);
  });
  QDBusConnection::disconnectFromBus("automation-answers");
  TToolLauncherActions::SetToolWindows(installed);
  qunsetenv("LUMORA_CD_DEVICES");
}

// This test does not use Start and registers no controller, so the answer can come only from the
// program the bus starts through the service file written here.
TEST(AutomationTest, CallingTheServiceNameStartsTheProgram)
{
  const QString services = MakeTempDir("bus-services");
  // The Exec line points to the built program. ExecProgramWord writes its path in the form a D-Bus
  // service file needs.
  WriteFile(services + "/com.tessolvane.Lumorastudio.service",
            ("[D-BUS Service]\nName=com.tessolvane.Lumorastudio\nExec=" +
             LumoraRegistration::ExecProgramWord(BinaryDir() + "/bin/lumorastudio",
                                                 LumoraRegistration::TExecFileKind::DBusService) +
             " -NO_SPLASH_FADE\n")
                .toUtf8());
  // The installed file names the same service.
  const QString installed =
      QString::fromUtf8(ReadFile(SourceDir() + "/resources/dbus/com.tessolvane.Lumorastudio.service"));
  EXPECT_TRUE(installed.contains("Name=com.tessolvane.Lumorastudio\n"));
  EXPECT_TRUE(installed.contains("Exec="));
  // A program started by the bus daemon inherits the daemon's environment, so this has to be set
  // before the bus is started.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ResetProgramState();
  InstallProgram();
  TPrivateSessionBus bus(services);
  ASSERT_FALSE(bus.Address.isEmpty());
  // The first call includes the start of the program, hence 60 seconds instead of 15.
  const TCall answer = call("Search", {"x", "0"}, 60000);
  EXPECT_EQ(answer.ExitCode, 0) << answer.Error.toStdString();
  EXPECT_EQ(answer.Output, "('<xml><result><item name=\"none\"/></result></xml>',)");
  // The started program ends with the bus.
  QByteArray pid;
  RunProgram("gdbus",
             {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
              "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", TLumoraController::kServiceName},
             &pid);
  // gdbus prints the number with its type, such as (uint32 1234,), from which 1234 is taken.
  static const QRegularExpression number(QStringLiteral("uint32 (\\d+)"));
  const QRegularExpressionMatch match = number.match(QString::fromUtf8(pid));
  ASSERT_TRUE(match.hasMatch()) << pid.toStdString();
  // It ends as at the end of a session, and the next start of this process finds no copy running.
  const QString process = match.captured(1);
  // Without an option kill sends SIGTERM, which asks the program to end in its own way.
  RunProgram("kill", {process});
  QElapsedTimer timer;
  timer.start();
  // The entry under /proc lasts as long as the process does. It is looked at every 50 milliseconds
  // for up to 30 seconds.
  while (QFileInfo::exists("/proc/" + process) && timer.elapsed() < 30000)
    QThread::msleep(50);
  EXPECT_FALSE(QFileInfo::exists("/proc/" + process)) << "SIGTERM did not end the program";
  // Reached even after a failed check, since EXPECT does not leave the test: a program that
  // ignored SIGTERM is ended by force and does not outlive the test.
  if (QFileInfo::exists("/proc/" + process))
    RunProgram("kill", {"-9", process});
}

} // namespace automationtest
