// Which exceptions become a bug report, a message, or only a text report; what the report says,
// with the call stack of the throw; and an exception leaving a real handler of the running
// program, which the program survives.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"
#include "RecordingPlayer.h"
#include "RemoteClientProcess.h"

#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "platform/Registry.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/ExceptionNotifyUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <new>

using namespace lumora::test;

namespace exceptionnotifytest {

// Follows an exception from its type to a class, from class and message to a response, then into
// the report text, the notifier's visible effects and finally a throw inside the running program.
// The message box service, the notify hooks and the proxy password are process-wide, so the tests
// that set them put them back. Report files are found in the user's data folder by their
// "exception *.txt" names. EFOpenError exists just for these tests and derives from
// std::runtime_error, yet it is classed as FileOpen where its base is Other, so the type's name
// decides.
class EFOpenError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

TEST(ExceptionNotifyTest, TheClassAndMessageDecideWhatTheUserSees)
{
  using C = TExceptionClass;
  using R = TExceptionResponse;
  // Neither class nor message is enough alone. "Error writing FLAC file" gives a message and a
  // report only as the whole text; with ": disk full" behind it, it becomes a bug report. The lost
  // MySQL server is a database message for class Other, but the same words in an AudioFile
  // exception stay a bug report.
  const struct
  {
    C Class;
    const char *Message;
    R Expected;
  } cases[] = {
      {C::AudioFile, "File not found: /m/a.mp3", R::FileMovedMessage},
      {C::AudioFile, "Bad header", R::BugReport},
      {C::Other, "Access violation", R::BugReport},
      {C::Other, "Error writing FLAC file: disk full", R::BugReport},
      {C::Other, "Error writing FLAC file", R::MessageAndReport},
      {C::FileOpen, "Cannot open file x", R::ReportOnly},
      {C::FileCreate, "Cannot create file x", R::ReportOnly},
      {C::Registry, "Failed to set data", R::ReportOnly},
      {C::InvalidGraphic, "Unknown picture", R::ReportOnly},
      {C::OutOfMemory, "Out of memory", R::MessageAndReport},
      {C::Other, "Navigation in ieframe.dll failed", R::ReportOnly},
      {C::Other, "Lost: MySQL server has gone away", R::DatabaseMessage},
      {C::Database, "The database server cannot be reached", R::DatabaseMessage},
      {C::DatabaseDamaged, "The music database is damaged", R::DatabaseDamaged},
      {C::AudioFile, "MySQL server has gone away", R::BugReport},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ClassifyException(c.Class, QString::fromLatin1(c.Message)), c.Expected) << c.Message;

  // The program's exception classes stand for the reference table's.
  EXPECT_EQ(ClassOfException(EVXAAudioFile("x")), C::AudioFile);
  EXPECT_EQ(ClassOfException(ERegistryException("x")), C::Registry);
  EXPECT_EQ(ClassOfException(std::bad_alloc()), C::OutOfMemory);
  EXPECT_EQ(ClassOfException(EFOpenError("x")), C::FileOpen);
  EXPECT_EQ(ClassOfException(std::runtime_error("x")), C::Other);
  // For EAdoError the kind picks the class, not the text: all three say "x". Without a kind it
  // counts as Other, and its message is then what decides.
  EXPECT_EQ(ClassOfException(EAdoError("x", {}, TAdoErrorKind::Busy)), C::Database);
  EXPECT_EQ(ClassOfException(EAdoError("x", {}, TAdoErrorKind::Damaged)), C::DatabaseDamaged);
  EXPECT_EQ(ClassOfException(EAdoError("x")), C::Other);
  EXPECT_EQ(ExceptionClassName(EVXAAudioFile("x")), "EVXAAudioFile");
}

TEST(ExceptionNotifyTest, TheReportNameHoldsNoCharacterAFileNameCannotHold)
{
  // A time with hours, minutes and seconds would normally bring colons into the name. The
  // characters tried below are those Windows refuses in file names.
  const QString name = ExceptionReportFileName(QDateTime(QDate(2026, 12, 17), QTime(23, 5, 9)));
  EXPECT_TRUE(name.startsWith("exception ") && name.endsWith(".txt")) << name.toStdString();
  for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
    EXPECT_FALSE(name.contains(c)) << name.toStdString();
}

// Line of the throw, taken at run time, so that edits elsewhere in the file do not break the
// expected call stack.
int gThrowLine = 0;

// Kept out of line so that the function has a stack frame of its own; inlined, it might not be
// named as the innermost entry.
[[gnu::noinline]] void throwFromDeepInside(const std::string &Message)
{
  // The throw must stay on the line directly below: anything put in between, even a comment, makes
  // the number differ from the one in the call stack.
  gThrowLine = __LINE__ + 1;
  throw EFOpenError(Message);
}

TEST(ExceptionNotifyTest, TheReportNamesTheErrorTheWindowAndWhereItWasThrownButNoPassword)
{
  ResetProgramState();
  // The message thrown below carries two secrets: this password, which can only be recognised by
  // its value, and one behind "PWD=" that the session does not know.
  TLumoraSession::GetSession()->SetProxyPassword("s3cr3t-proxy");
  QWidget window;
  window.setObjectName("PlaylistForm");
  // Shown and made active so that the report has a known window to name.
  window.show();
  QApplication::setActiveWindow(&window);
  TExceptionReport report;
  // A real throw is needed, because the report is to hold the call stack of the throw and not that
  // of the code that builds it.
  try {
    throwFromDeepInside("Cannot open DRIVER={MySQL};UID=me;PWD=hunter2;DATABASE=m through s3cr3t-proxy");
  } catch (const std::exception &Error) {
    report = MakeExceptionReport(Error);
  }
  // Cleared before the checks, since a failing ASSERT leaves the test at once and would keep the
  // password in the session.
  TLumoraSession::GetSession()->SetProxyPassword("");
  EXPECT_EQ(report.ErrorClass, "exceptionnotifytest::EFOpenError");
  // Only the secret values are masked: UID and DATABASE stay readable, and the semicolon after
  // PWD=*** is kept.
  EXPECT_EQ(report.ErrorMessage, "Cannot open DRIVER={MySQL};UID=me;PWD=***;DATABASE=m through ***");
  EXPECT_EQ(report.ActiveForm, "PlaylistForm");
  EXPECT_EQ(report.ActiveFormClass, "QWidget");
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(report.Version).hasMatch())
      << report.Version.toStdString();

  // The throw itself, innermost first, one element a line; entries without a source are left out.
  const QStringList lines = report.CallStack.split("\r\n");
  ASSERT_GE(lines.size(), 8) << report.CallStack.toStdString();
  EXPECT_EQ(lines.first(), "<callstack-items>");
  EXPECT_EQ(lines.last(), "</callstack-items>");
  EXPECT_EQ(lines.mid(1, 6),
            (QStringList{"<item>", "<unitname>ExceptionNotifyTest</unitname>", "<class>exceptionnotifytest</class>",
                         "<procedure>throwFromDeepInside</procedure>",
                         QStringLiteral("<line>%1</line>").arg(gThrowLine), "</item>"}))
      << report.CallStack.toStdString();
  EXPECT_FALSE(report.CallStack.contains("<unitname></unitname>"));

  // The time is passed in, so the file name can be worked out again and compared.
  const QString file = WriteExceptionReport(report, QDateTime(QDate(2026, 12, 18), QTime(1, 2, 3)));
  ASSERT_FALSE(file.isEmpty());
  EXPECT_TRUE(file.startsWith(TRegLumora::GetUserAppDataFolder(false))) << file.toStdString();
  EXPECT_EQ(QFileInfo(file).fileName(), ExceptionReportFileName(QDateTime(QDate(2026, 12, 18), QTime(1, 2, 3))));
  const QString text = QString::fromUtf8(ReadFile(file));
  EXPECT_TRUE(text.startsWith("Error Class:\r\nexceptionnotifytest::EFOpenError\r\nError Message:\r\nCannot open "))
      << text.toStdString();
  const QStringList labels = {"Error Class:",    "Error Message:", "Active Form:", "Active Form Class:",
                              "Lumora Version:", "OS Version:",    "Callstack:"};
  qsizetype at = 0;
  for (const QString &label : labels) {
    const qsizetype found = text.indexOf("\r\n" + label + "\r\n", at - 2);
    EXPECT_GE(found, at - 2) << label.toStdString();
    // Moves on behind the label just found, so the labels have to come in the order of the list.
    // The 4 counts the two line breaks around the label, two characters each.
    at = found + label.size() + 4;
  }
  EXPECT_TRUE(text.contains("Active Form:\r\nPlaylistForm\r\nActive Form Class:\r\nQWidget\r\n"));
  // Looked for in the file as well, since that is the text which leaves the program.
  EXPECT_FALSE(text.contains("hunter2") || text.contains("s3cr3t"));
}

// What the user sees for each kind, with the main window's part recorded.
TEST(ExceptionNotifyTest, EachKindOfErrorIsShownAsItsClassSays)
{
  ResetProgramState();
  TScriptedMessageBoxService boxes;
  InstallMessageBoxService(&boxes);
  QStringList done;
  TExceptionNotifyHooks hooks;
  hooks.SaveQueue = [&] { done << "queue saved"; };
  hooks.ShowBugReport = [&](const TExceptionReport &Report) { done << "bug report: " + Report.ErrorMessage; };
  hooks.CloseMainWindow = [&] { done << "window closed"; };
  hooks.DatabaseDamaged = [&](const QString &Message) { done << "damaged: " + Message; };
  SetExceptionNotifyHooks(hooks);
  const QString folder = TRegLumora::GetUserAppDataFolder(false);
  const auto reports = [&] { return QDir(folder).entryList({"exception *.txt"}, QDir::Files).size(); };

  // Shown lists the message box texts, Done the hooks called in order, and Reports the text files
  // added. For a bug report the queue has to be saved before the window hook runs, and with that
  // hook replaced no file is expected.
  const struct
  {
    std::function<void()> Throw;
    QStringList Shown;
    QStringList Done;
    qsizetype Reports;
  } cases[] = {
      {[] { throw EVXAAudioFile("File not found (/music/a.mp3)"); },
       {"File not found (/music/a.mp3)\r\n\r\nThe file could have been moved from outside Lumora."},
       {},
       0},
      {[] { throw std::runtime_error("Index out of range"); },
       {},
       {"queue saved", "bug report: Index out of range"},
       0},
      // The program goes on: the next action reaches the server again once it is back.
      {[] { throw std::runtime_error("Query failed: MySQL server has gone away"); },
       {"Query failed: MySQL server has gone away"},
       {},
       0},
      {[] {
         // The SQL statement passed along with the error must not turn up in the text the user
         // reads.
         throw EAdoError("The music database \"/m/c.sqlite\" is in use by another program.", {}, TAdoErrorKind::Busy,
                         "DELETE FROM tblVolumePaths WHERE volume_id = ?");
       },
       {"The music database \"/m/c.sqlite\" is in use by another program."},
       {},
       0},
      {[] { throw EAdoError("The music database \"/m/c.sqlite\" is damaged: malformed", {}, TAdoErrorKind::Damaged); },
       {},
       {"damaged: The music database \"/m/c.sqlite\" is damaged: malformed"},
       0},
      {[] { throw std::runtime_error("Error writing FLAC file"); }, {"Error writing FLAC file"}, {}, 1},
      {[] { throw EFOpenError("Cannot open file /x"); }, {}, {}, 1},
  };
  for (const auto &c : cases) {
    boxes.SetAnswers({});
    // The service keeps collecting over all cases, so what this case has shown is the part behind
    // the earlier entries. The report files are counted as a difference for the same reason.
    const QStringList before = boxes.Asked();
    done.clear();
    const qsizetype reportsBefore = reports();
    try {
      c.Throw();
    } catch (const std::exception &Error) {
      NotifyHandledException(Error);
    }
    EXPECT_EQ(boxes.Asked().mid(before.size()), c.Shown);
    EXPECT_EQ(done, c.Done);
    // Two reports of one second share a name: each case waits for a name of its own.
    EXPECT_EQ(reports() - reportsBefore, c.Reports) << (c.Shown.isEmpty() ? "" : c.Shown.first().toStdString());
    QThread::msleep(c.Reports ? 1100 : 0);
  }
  // Hooks and message boxes refer to locals of this test, so both are taken out before it returns.
  SetExceptionNotifyHooks({});
  InstallMessageBoxService(nullptr);
}

// The program's own handler of a remote client's query throws when the collection lost a table:
// the exception leaves the socket's signal, the program goes on, the user gets the report window
// and the text report.
TEST(ExceptionNotifyTest, AnExceptionLeavingARealHandlerIsReportedAndTheProgramGoesOn)
{
  const QString collection = StartedCollection();
  // Answers the main form's questions with Yes, so that none of them waits for a user.
  TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
  const QString file =
      AddOneTrack(collection, "exception-e2e", "Low Tide/1.mp3", {"Ivy Marsh", "Low Tide", "Harbour", "1"});
  const QString folder = TRegLumora::GetUserAppDataFolder(false);

  // Only observed here: the program owns the player, so the pointer is used inside the run and not
  // after it.
  TRecordingPlayer *player = nullptr;
  Start(
      [&](TLumoraMainForm &Form) {
        ASSERT_TRUE(player);
        EXPECT_EQ(RunRemoteClient({"802", "0", file}).ExitCode, 0);
        ASSERT_EQ(player->Played, QStringList{file});
        // Removed behind the running program's back, so that its next query for lyrics throws.
        Sqlite(collection, "DROP TABLE tblLyrics");
        // The client gets no answer: the handler did not end.
        RunRemoteClient({"801"}, 8000);
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
        auto *window = qobject_cast<TBugForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), "Lumora Music Manager - Application Exception");
        EXPECT_EQ(window->findChild<QLabel *>("ErrorClassLabel")->text(), "Error class: EAdoError");
        const QString message = window->findChild<QLabel *>("ErrorMessageLabel")->text();
        EXPECT_TRUE(message.contains("tblLyrics")) << message.toStdString();
        const QStringList reports = QDir(folder).entryList({"exception *.txt"}, QDir::Files);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(window->findChild<QLabel *>("ReportFileLabel")->text().contains(reports.first()));
        // Name and folder are joined without a slash, so the folder path has to end with one.
        const QString text = QString::fromUtf8(ReadFile(folder + reports.first()));
        EXPECT_TRUE(text.startsWith("Error Class:\r\nEAdoError\r\nError Message:\r\n")) << text.toStdString();
        // Where it was thrown: the lyrics query below the remote control's handler.
        EXPECT_TRUE(text.contains("<unitname>LyricsRowsUnit</unitname>")) << text.toStdString();
        // Class and procedure are matched as neighbouring lines, which ties both to the same stack
        // entry.
        EXPECT_TRUE(text.contains("<class>TRemoteControl</class>\r\n<procedure>HandleUserMessage</procedure>"))
            << text.toStdString();
        window->adjustSize();
        window->grab().save(BinaryDir() + "/exception-report.png");
        // The window is modal, so it has to be closed before the program can be tried again.
        window->findChild<QPushButton *>("OKButton")->click();
        EXPECT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5000));

        // The program still answers.
        EXPECT_EQ(RunRemoteClient({"117"}).Output, "1\n");
        // An answered query and a visible main window together show that the exception ended
        // neither the remote control nor the program.
        EXPECT_TRUE(Form.isVisible());
      },
      [&](int) -> std::unique_ptr<TAbstractPlayer> {
        auto made = std::make_unique<TRecordingPlayer>();
        player = made.get();
        return made;
      });
}

} // namespace exceptionnotifytest
