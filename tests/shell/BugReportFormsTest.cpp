// The bug reporter and the exception report against a stand-in of the maker's report service on
// 127.0.0.1: the fields and their order, the length check, the answers, the proxy.

#include "CollectionTestSupport.h"
#include "ServiceServer.h"
#include "StartupTestSupport.h"

#include "core/seams/CoreSeams.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "shell/dialogs/StartupInfoFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QUrl>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace BugReportFormsTest_cpp {

using namespace lumora::test;

namespace {

using TFields = QList<QPair<QString, QString>>;

// Keeps the order and any repeats, so one comparison with kFieldOrder shows that no field is
// missing, doubled, added or moved.
QStringList names(const TFields &Fields)
{
  QStringList result;
  for (const auto &field : Fields)
    result << field.first;
  return result;
}

// The first field of that name wins. The marker for an absent field differs from an empty value,
// so a check against "" fails if the field was not sent at all.
QString value(const TFields &Fields, const QString &Name)
{
  for (const auto &field : Fields)
    if (field.first == Name)
      return field.second;
  return "<missing>";
}

// Both report windows must post exactly this list in this order, also when some of the values are
// empty.
const QStringList kFieldOrder{"project_id", "title",  "description", "eclass",        "emessage",  "formclass",
                              "formname",   "l2_ver", "os_ver",      "database_type", "callstack", "custom_build_id"};

// Runs the report windows without the main program: the global object, its settings and its
// session are enough. Each test starts its own local server and points the report service at it.
class BugReportFormsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallShellServices();
    // The global object has to exist before the settings and the session are touched below.
    CreateL2Global({"lumorastudio"});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    // A recognizable login, so that a test can search the posted body for it.
    L2Global()->Settings().SetDatabaseUserName("collector");
    L2Global()->Settings().SetDatabasePassword("s3cret-pw");
    // The posted database_type is compared with the name of this type.
    L2Global()->Session().SetDatabaseType(1);
  }
  void TearDown() override { FreeL2Global(); }

  // Types into the bug reporter and presses Report; Shot names a screenshot.
  static void report(const QString &Title, const QString &Description, const QString &Shot = {})
  {
    // Queued before Execute(), which shows the window modally and returns only once it is closed;
    // the timer then fires inside the window's own event loop. The arguments are captured by
    // value.
    QTimer::singleShot(0, [=] {
      auto *form = qobject_cast<TBugReporterForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->ShortDescEdit->setText(Title);
      form->DescriptionMemo->setPlainText(Description);
      if (!Shot.isEmpty())
        form->grab().save(BinaryDir() + "/" + Shot);
      // The click runs the whole check and sending before it returns, so the next lines can tell
      // from the active window whether the report was accepted.
      form->OKButton->click();
      // A refused description keeps the window open.
      if (QApplication::activeModalWidget() == form)
        form->CancelButton->click();
    });
    TBugReporterForm::Execute();
  }
};

} // namespace

TEST_F(BugReportFormsTest, TheBugReporterPostsItsFieldsInOrderWithoutTheDatabaseLogin)
{
  // The confirming sentence is wrapped in HTML here, so it has to be found inside the answer and
  // not matched as the whole of it.
  TServiceServer server(200, "<html>Your bug report has been sent. Thanks.</html>");
  L2Global()->Settings().SetReportService(server.Address());
  // Takes the place of the message boxes and records their texts, so no box waits for a user.
  TScriptedMessageBoxService messages;
  // A title of blanks only is posted as "Untitled Report", while the description goes out with its
  // outer blanks kept.
  report("  ", "  The album list stays empty after adding a folder.  ", "bug-reporter.png");
  ASSERT_EQ(server.Requests().size(), 1);
  const QJsonObject request = server.Requests().first();
  EXPECT_EQ(request.value("method").toString(), "POST");
  EXPECT_EQ(request.value("path").toString(), "/application_report_issue.php");
  const TFields fields = PostedFormFields(request);
  EXPECT_EQ(names(fields), kFieldOrder);
  EXPECT_EQ(value(fields, "project_id"), "5");
  EXPECT_EQ(value(fields, "title"), "Untitled Report");
  EXPECT_EQ(value(fields, "description"), "  The album list stays empty after adding a folder.  ");
  EXPECT_EQ(value(fields, "l2_ver"), GetAppVersionString());
  EXPECT_EQ(value(fields, "database_type"), TDatabaseConnection::GetDatabaseTypeName(1));
  EXPECT_EQ(value(fields, "custom_build_id"), QString::number(TRegLumora::ReadBuildType()));
  // A report typed by the user has no error behind it, yet these fields are still sent, with empty
  // values.
  for (const char *empty : {"eclass", "emessage", "formclass", "formname", "callstack"})
    EXPECT_EQ(value(fields, empty), "") << empty;
  const QString body = request.value("body").toString();
  EXPECT_FALSE(body.contains("s3cret-pw") || body.contains("collector")) << "no database login goes out";
  EXPECT_EQ(messages.Asked(), QStringList{GetMiscString(302)});
  EXPECT_TRUE(GetMiscString(302).startsWith("Your bug report has been sent.")) << GetMiscString(302).toStdString();
}

TEST_F(BugReportFormsTest, ADescriptionNeedsMoreThanTwentyCharactersAndEveryOtherAnswerIsAnError)
{
  // Status 200 alone does not count as success: without the confirming sentence the service's own
  // text is shown to the user.
  TServiceServer server(200, "Report refused: spam filter");
  // The reverse case: the text confirms but the status is 503, and the status decides.
  TServiceServer failing(503, "Your bug report has been sent");
  struct TCase
  {
    const char *Name;
    QString Address;
    QString Description;
    // Counts requests that reach the first server only. It is 0 for the failing server's case too,
    // although that server does answer a request.
    int Posted;
    QString Told;
  };
  // Untrimmed, the first description has 23 characters, which is over the limit, so its refusal
  // shows that the blanks are taken off before counting. The second has 21 and is posted. The last
  // case uses a local port where nothing is expected to listen, which gives the refused
  // connection.
  const TCase cases[] = {
      {"20 characters after trimming", server.Address(), "   exactly twenty ch.  ", 0, GetMiscString(314)},
      {"21 characters, the service refuses", server.Address(), "exactly twenty-one ch", 1,
       "Report refused: spam filter"},
      {"a failing status", failing.Address(), "long enough description here", 0,
       "Unspecified error.\r\n\r\nDetails: The server " + QUrl(failing.Address()).authority() + " answered " +
           failing.Address() + "/application_report_issue.php with the status 503 (Service Unavailable)."},
      {"no server", "http://127.0.0.1:9", "long enough description here", 0,
       "Unspecified error.\r\n\r\nDetails: The request to the server 127.0.0.1:9 failed: Connection refused"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    L2Global()->Settings().SetReportService(c.Address);
    // The server lives through all the cases, so each one is measured against the count before it.
    const int before = int(server.Requests().size());
    TScriptedMessageBoxService messages;
    report("Title", c.Description);
    EXPECT_EQ(int(server.Requests().size()) - before, c.Posted);
    // Comparing the whole list also proves that each case shows one message and no second one.
    EXPECT_EQ(messages.Asked(), QStringList{c.Told});
  }
  EXPECT_TRUE(GetMiscString(314).contains("more than 20 characters")) << GetMiscString(314).toStdString();
}

TEST_F(BugReportFormsTest, TheExceptionReportSendsTheErrorAndCrossesTheWindowNames)
{
  TServiceServer server(200, "Your bug report has been sent");
  L2Global()->Settings().SetReportService(server.Address());
  const QString folder = TRegLumora::GetUserAppDataFolder(false);
  // Copies of earlier runs are removed so that the one found later must come from this report. The
  // names are appended directly to the folder, which relies on its path ending with a separator.
  for (const QString &old : QDir(folder).entryList({"exception *.txt"}, QDir::Files))
    QFile::remove(folder + old);
  TExceptionReport report;
  report.ErrorClass = "EAdoError";
  report.ErrorMessage = "no such table: tblLyrics";
  report.ActiveForm = "LumoraMainForm";
  report.ActiveFormClass = "TLumoraMainForm";
  report.Version = GetAppVersionString();
  report.CallStack = "<callstack-items>\r\n</callstack-items>";
  TScriptedMessageBoxService messages;
  // Unlike the bug reporter, this call returns while the window is still open, so the test can
  // fill it in and press its button directly.
  TBugForm *form = TBugForm::Execute(report);
  ASSERT_NE(form, nullptr);
  // Becomes null if the window deletes itself after sending. The check below accepts a deleted
  // window as well as a hidden one.
  QPointer<TBugForm> alive(form);
  EXPECT_EQ(form->ErrorClassLabel->text(), "Error class: EAdoError");
  EXPECT_TRUE(form->SentDetailsMemo->toPlainText().contains("callstack: <callstack-items>"))
      << "what goes out is shown";
  // Read before anything is sent: the local copy already exists once the window is shown.
  const QStringList copies = QDir(folder).entryList({"exception *.txt"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  // Windows allows neither character in a file name, and a time written in the usual way would
  // bring colons in.
  EXPECT_FALSE(copies.first().contains(':') || copies.first().contains('/'));
  form->DescriptionMemo->setPlainText("It happened while the lyrics page was open.");
  form->grab().save(BinaryDir() + "/bug-form.png");
  form->ReportButton->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(alive.isNull() || !alive->isVisible()) << "sending closes the window";

  ASSERT_EQ(server.Requests().size(), 1);
  const TFields fields = PostedFormFields(server.Requests().first());
  EXPECT_EQ(names(fields), kFieldOrder);
  EXPECT_EQ(value(fields, "title"), "no such table: tblLyrics") << "the message stands in for an empty title";
  EXPECT_EQ(value(fields, "eclass"), "EAdoError");
  EXPECT_EQ(value(fields, "emessage"), "no such table: tblLyrics");
  // The form's name travels under formclass and its class under formname; the two checks pin this
  // assignment.
  EXPECT_EQ(value(fields, "formclass"), "LumoraMainForm");
  EXPECT_EQ(value(fields, "formname"), "TLumoraMainForm");
  EXPECT_EQ(value(fields, "callstack"), "<callstack-items>\r\n</callstack-items>");
  EXPECT_EQ(messages.Asked(), QStringList{GetMiscString(302)});
  // The description was typed after the copy was first found, so its presence shows that the copy
  // is written again on sending. The title stays empty here, although the posted one was filled
  // from the error message.
  const QString copy = QString::fromUtf8(ReadFile(folder + copies.first()));
  EXPECT_TRUE(copy.startsWith(
      "Title:\r\n\r\nDescription:\r\nIt happened while the lyrics page was open.\r\nError Class:\r\nEAdoError\r\n"))
      << copy.toStdString();
}

TEST_F(BugReportFormsTest, ThroughAProxyWithALoginTheReportCarriesTheProxysCredentials)
{
  TServiceServer proxy(200, "Your bug report has been sent", {"proxy-auth", "relay:relay-pw"});
  // Nothing is expected to listen at this address, so a successful report can only have come
  // through the proxy.
  L2Global()->Settings().SetReportService("http://127.0.0.1:9");
  TLumoraSession &session = L2Global()->Session();
  session.SetProxyAddress("127.0.0.1");
  session.SetProxyPort(proxy.Port());
  session.SetProxyUser("relay");
  session.SetProxyPassword("relay-pw");
  TScriptedMessageBoxService messages;
  report("Proxy", "sent through the office proxy server");
  session.SetProxyAddress(QString());
  EXPECT_EQ(messages.Asked(), QStringList{GetMiscString(302)});
  const QList<QJsonObject> requests = proxy.Requests();
  ASSERT_FALSE(requests.isEmpty());
  // An HTTP client may send a request without the login first and repeat it when the proxy asks,
  // so only the last one is checked. A request made through a proxy names the full address instead
  // of just the path.
  EXPECT_EQ(requests.last().value("path").toString(), "http://127.0.0.1:9/application_report_issue.php");
  EXPECT_EQ(requests.last().value("headers").toObject().value("Proxy-Authorization").toString(),
            "Basic " + QByteArray("relay:relay-pw").toBase64());
  // The proxy's password belongs in the header and must not appear among the report's fields.
  EXPECT_FALSE(requests.last().value("body").toString().contains("relay-pw"));
}

TEST(BugReportEndToEnd, ReportABugInTheRunningProgramSendsTheProgramsVersion)
{
  ResetProgramState();
  // Read before the seams and the program are installed, so that the earlier tool windows can be
  // put back at the end.
  const TToolWindows tools = TToolLauncherActions::ToolWindows();
  const bool ownScreens = DesktopGeometryProviderInstalled();
  InstallProgramSeams({"lumorastudio"});
  InstallProgram();
  TServiceServer server(200, "Your bug report has been sent");
  TScriptedMessageBoxService messages;
  Start([&](TLumoraMainForm &Form) {
    L2Global()->Settings().SetReportService(server.Address());
    // Queued before the action is triggered, because the trigger does not return until the bug
    // reporter is closed.
    QTimer::singleShot(0, [] {
      auto *form = qobject_cast<TBugReporterForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->ShortDescEdit->setText("Covers vanish");
      form->DescriptionMemo->setPlainText("The album covers vanish after the third refresh of the list.");
      form->OKButton->click();
    });
    Form.ActionDataModule()->FindAction("ReportABugAction")->trigger();
  });
  ASSERT_EQ(server.Requests().size(), 1);
  const TFields fields = PostedFormFields(server.Requests().first());
  EXPECT_EQ(value(fields, "title"), "Covers vanish");
  EXPECT_EQ(value(fields, "l2_ver"), GetAppVersionString());
  // Only asks that the confirmation is among the messages, as the running program may show others.
  EXPECT_TRUE(messages.Asked().contains(GetMiscString(302)));
  // The windows of the start and the tools go back to what the other tests of the process expect.
  TLumoraMainForm::SetStartupWindows({});
  TStartupInfoForm::SetHooks({});
  TToolLauncherActions::SetToolWindows(tools);
  // The provider is removed only if there was none at the start; one installed by an earlier test
  // stays.
  if (!ownScreens)
    InstallDesktopGeometryProvider(nullptr);
}

} // namespace BugReportFormsTest_cpp
