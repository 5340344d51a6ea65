// The update check against a stand-in of the maker's service on 127.0.0.1: what it asks, what it
// stores, and what the user is told.

#include "HostileServer.h"
#include "ServiceServer.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "shell/ServiceRequestUnit.h"
#include "shell/dialogs/UpdateCheckFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace UpdateCheckTest_cpp {

using namespace lumora::test;

namespace {

// A fixed time lets the stored dates be compared exactly instead of within a tolerance.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));
// A mark that no choice computes: reading it back proves that the next date was left alone.
constexpr double kStoredNext = 46000.25;

class UpdateCheckTest : public ::testing::Test
{
protected:
  // The globals come first, because settings() reaches the settings through them. Tests with
  // several cases call this again so that each case starts from the same values: checking on, 7
  // days, kStoredNext.
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    TUpdateCheckForm::SetClock([] { return kNow; });
    settings().SetAutoCheckForUpdates(true);
    settings().SetUpdateInterval(7);
    settings().SetNextUpdateCheck(kStoredNext);
  }
  void TearDown() override
  {
    // The clock is static and would otherwise keep its fixed time for tests that run later; an
    // empty function takes it away.
    TUpdateCheckForm::SetClock({});
    FreeL2Global();
  }
  static TRegLumora &settings() { return L2Global()->Settings(); }
  // Counted from the fixed clock: 7 days lead to 21 March 2026 at 9:30 and 30 days to 13 April at
  // 9:30.
  static double daysAhead(int Days) { return DateTimeToDayNumber(kNow.addDays(Days)); }

  enum TChoice { chProceed, chSkipMonth, chDisable, chCancel };
  // Runs the check, answering the dialog with Choice; Shot names a screenshot of the dialog.
  static void run(TChoice Choice, const QString &Shot = {})
  {
    bool shown = false;
    // Execute blocks in the modal dialog, so the answer is queued first and runs inside the
    // dialog's event loop. The captured locals are still alive then, as Execute has not returned.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TUpdateCheckForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      shown = true;
      EXPECT_FALSE(form->AskComboBox->isEnabled()) << "asking again is for skipping only";
      if (!Shot.isEmpty())
        form->grab().save(BinaryDir() + "/" + Shot);
      switch (Choice) {
      case chProceed: form->PerformRadioButton->setChecked(true); break;
      case chSkipMonth:
        form->SkipRadioButton->setChecked(true);
        // Choosing to skip is what enables the box. Index 1 is the month, which the cases below
        // expect to be stored as 30 days.
        EXPECT_TRUE(form->AskComboBox->isEnabled());
        form->AskComboBox->setCurrentIndex(1);
        break;
      case chDisable: form->DisableRadioButton->setChecked(true); break;
      // Cancel first picks the month as well, so an interval that is still 7 afterwards shows that
      // the dialog's entries were dropped.
      case chCancel: form->SkipRadioButton->setChecked(true), form->AskComboBox->setCurrentIndex(1); break;
      }
      (Choice == chCancel ? form->CancelButton : form->OKButton)->click();
    });
    TUpdateCheckForm::Execute();
    // If the dialog never opened, none of the expectations in the timer ran; this makes such a run
    // fail.
    EXPECT_TRUE(shown);
  }
};

} // namespace

TEST(WebVersionCheck, TheQueryCarriesTheVersionWithAFourDigitBuildAndTheBuildType)
{
  // The build number is padded to four digits, so 37 becomes 0037, while 1512 below is already
  // long enough and stays as it is.
  EXPECT_EQ(TWebVersionCheck::BuildQuery("https://service.example/application_check_updates.php?%s", 2, 0, 1, 37, 0),
            "https://service.example/application_check_updates.php?lmm_version=2.0.1.0037&custom_build_id=0");
  EXPECT_EQ(TWebVersionCheck::BuildQuery("x?%s", 2, 1, 0, 1512, 3), "x?lmm_version=2.1.0.1512&custom_build_id=3");
  // A null template falls back to the built-in address. replace() changes base in place, and
  // appending the build type to the result is right only as long as %s stands at the end of that
  // address.
  QString base = TL2Global::GetUpdateServiceURL();
  EXPECT_EQ(TWebVersionCheck::BuildQuery(QString(), 1, 2, 3, 4, 0),
            base.replace("%s", "lmm_version=1.2.3.0004") + "&custom_build_id=0");
}

TEST_F(UpdateCheckTest, EachChoiceStoresItsSettingsAndOnlyProceedingAsks)
{
  TServiceServer server(200, "Lumora 2007 version 9.9 is available at the download page.");
  settings().SetReportService(server.Address());
  // Each row names a choice and what has to be true after it; a null Message means that no message
  // box may appear.
  struct TCase
  {
    const char *Name;
    TChoice Choice;
    bool Asks;
    bool Auto;
    int Interval;
    double Next;
    const char *Message;
  };
  // Proceeding and cancelling both move the next check 7 days on, but only the first asks the
  // server. Skipping stores the 30 days as the new interval, and disabling keeps both interval and
  // date.
  const TCase cases[] = {
      {"proceed", chProceed, true, true, 7, daysAhead(7), "Lumora 2007 version 9.9 is available at the download page."},
      {"skip for a month", chSkipMonth, false, true, 30, daysAhead(30), nullptr},
      {"disable", chDisable, false, false, 7, kStoredNext, nullptr},
      {"cancel", chCancel, false, true, 7, daysAhead(7), nullptr},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    // SetUp has just created the globals again, so the address of the local server is put in after
    // it.
    settings().SetReportService(server.Address());
    // The server gathers requests over all the cases, so each case compares the count before and
    // after its own run.
    const int before = int(server.Requests().size());
    // A new recorder for each round keeps the messages of earlier cases out of the comparison.
    TScriptedMessageBoxService messages;
    run(c.Choice, c.Choice == chProceed ? "update-check.png" : QString());
    EXPECT_EQ(int(server.Requests().size()) - before, c.Asks ? 1 : 0);
    EXPECT_EQ(settings().GetAutoCheckForUpdates(), c.Auto);
    EXPECT_EQ(settings().GetUpdateInterval(), c.Interval);
    EXPECT_DOUBLE_EQ(settings().GetNextUpdateCheck(), c.Next);
    EXPECT_EQ(messages.Asked(), c.Message ? QStringList{c.Message} : QStringList{});
  }
  // What was asked: the version of this program and its build type.
  ASSERT_FALSE(server.Requests().isEmpty());
  // Proceeding is the first case and the only one that asks, so the first request is its own.
  const QJsonObject request = server.Requests().first();
  EXPECT_EQ(request.value("method").toString(), "GET");
  quint16 major = 0, minor = 0, release = 0, build = 0;
  // The version is read from the running executable instead of being written down here, so the
  // expectation follows whatever version is built.
  GetFileVersion(QCoreApplication::applicationFilePath(), major, minor, release, build);
  EXPECT_EQ(
      request.value("path").toString(),
      QString("/application_check_updates.php?") +
          QUrl(TWebVersionCheck::BuildQuery("?%s", major, minor, release, build, TRegLumora::ReadBuildType())).query());
}

// One address answers with status 500, the other has no service behind it. Both have to end in the
// same kind of message and must not hold back the next date.
TEST_F(UpdateCheckTest, AServerThatFailsOrIsGoneIsReportedAndTheNextDateIsSetAnyway)
{
  TServiceServer failing(500, "Internal error text");
  for (const QString &address : {failing.Address(), QString("http://127.0.0.1:9")}) {
    SCOPED_TRACE(address.toStdString());
    SetUp();
    settings().SetReportService(address);
    TScriptedMessageBoxService messages;
    run(chProceed);
    // The message names the server and what went wrong with it.
    ASSERT_EQ(messages.Asked().size(), 1);
    EXPECT_TRUE(messages.Asked().first().startsWith("Unable to communicate with server\r\n\r\nDetails: "));
    // authority() includes the port, so the message has to name the exact server and not only its
    // host.
    EXPECT_TRUE(messages.Asked().first().contains(QUrl(address).authority())) << messages.Asked().first().toStdString();
    EXPECT_DOUBLE_EQ(settings().GetNextUpdateCheck(), daysAhead(7));
  }
  // One request over both rounds: the failed one was not repeated, and the second round went to
  // the other address.
  EXPECT_EQ(failing.Requests().size(), 1);
}

// A service that sends without end, or too slowly, is read no further than the size cap or the
// time; the message the user gets names the server and the cap it passed.
TEST_F(UpdateCheckTest, AnEndlessOrStalledAnswerEndsAtItsCapAndTheMessageNamesIt)
{
  lumora::test::THostileServer hostile(QStringLiteral("/huge"));
  ASSERT_FALSE(hostile.Port.isEmpty());
  settings().SetReportService(QStringLiteral("http://127.0.0.1:") + hostile.Port);
  TScriptedMessageBoxService messages;
  // The watch starts before the run, so it covers the endless answer as well as the slow one after
  // it.
  lumora::test::TLoopWatch watch;
  run(chProceed);
  ASSERT_EQ(messages.Asked().size(), 1);
  EXPECT_TRUE(messages.Asked().first().contains(hostile.Server())) << messages.Asked().first().toStdString();
  EXPECT_TRUE(messages.Asked().first().contains("larger than 1 MB")) << messages.Asked().first().toStdString();
  // The limit of 64 << 20 is 67108864 bytes, far above the 1 MB cap to leave room for ordinary
  // allocations, yet low enough to catch an answer that is stored without end.
  EXPECT_LT(watch.GrowthBytes(), 64 << 20);

  // The limit is passed in milliseconds, and the 2000 comes back in the error text as 2 seconds.
  const TServiceReply stalled = ServiceGet(QUrl(hostile.Url("/trickle")), 2000);
  EXPECT_FALSE(stalled.Ok);
  EXPECT_TRUE(stalled.Error.contains("did not finish its answer within 2 seconds")) << stalled.Error.toStdString();
  // The wait lasts 2 seconds but no pause may reach 1.5, so the event loop has to keep running
  // while the answer is awaited.
  EXPECT_LT(watch.LongestPauseMs(), 1500);
}

// Unencrypted http is accepted for this machine, as the other tests use it, but not for another
// host. The address used here is reserved for documentation, and the message has to name it.
TEST_F(UpdateCheckTest, APlainAddressElsewhereIsRefused)
{
  TServiceServer server(200, "answer");
  settings().SetReportService("http://192.0.2.1:" + QString::number(server.Port()));
  TScriptedMessageBoxService messages;
  run(chProceed);
  ASSERT_EQ(messages.Asked().size(), 1);
  EXPECT_TRUE(messages.Asked().first().startsWith("Unable to communicate with server\r\n\r\nDetails: "));
  EXPECT_TRUE(messages.Asked().first().contains("192.0.2.1")) << messages.Asked().first().toStdString();
}

TEST_F(UpdateCheckTest, ThroughAProxyTheRequestCarriesTheProxysCredentials)
{
  TServiceServer proxy(200, "Up to date.", {"proxy-auth", "proxy-user:proxy-pw"});
  // No service answers at this address, so the expected text can only have come through the proxy.
  settings().SetReportService("http://127.0.0.1:9");
  TLumoraSession &session = L2Global()->Session();
  session.SetProxyAddress("127.0.0.1");
  session.SetProxyPort(proxy.Port());
  session.SetProxyUser("proxy-user");
  session.SetProxyPassword("proxy-pw");
  TScriptedMessageBoxService messages;
  run(chProceed);
  // The proxy is taken out before the first assertion, since a failing ASSERT would leave the test
  // early with it still set.
  session.SetProxyAddress(QString());
  EXPECT_EQ(messages.Asked(), QStringList{"Up to date."});
  const QList<QJsonObject> requests = proxy.Requests();
  ASSERT_FALSE(requests.isEmpty());
  // A request to an HTTP proxy carries the full address instead of the path alone, which shows
  // that it was really sent as a proxy request. The last request is looked at because a client may
  // send its credentials only after the proxy has asked for them.
  EXPECT_TRUE(requests.last().value("path").toString().startsWith(
      "http://127.0.0.1:9/application_check_updates.php?lmm_version="));
  // Basic authentication is the Base64 form of user and password joined by a colon.
  EXPECT_EQ(requests.last().value("headers").toObject().value("Proxy-Authorization").toString(),
            "Basic " + QByteArray("proxy-user:proxy-pw").toBase64());
}

} // namespace UpdateCheckTest_cpp
