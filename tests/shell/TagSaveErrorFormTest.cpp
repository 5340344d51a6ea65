// "Error Saving Tags" against a stand-in of the maker's report service on 127.0.0.1: which
// failures may be reported, the posted fields and their order, the answers, the report file and the
// proxy with a login.

#include "ServiceServer.h"
#include "StartupTestSupport.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/PlatformSeams.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "tagtools/TagSaveErrorFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace TagSaveErrorFormTest_cpp {

using namespace lumora::test;

using TFields = QList<QPair<QString, QString>>;

// The one failure here that makes a list reportable. Its last field carries a CRLF of its own,
// which must come out unchanged in the posted callstack and in the saved file.
const TSaveErrorItem kWriteFailure{
    "Error writing the ID3v2 tag", "EVXAAudioFile", "/music/a/song.mp3",
    "Exception whilst saving file: /music/a/song.mp3\r\nException: Error writing the ID3v2 tag"};
const TSaveErrorItem kOpenFailure{"Cannot open file \"/music/b.mp3\"", "EFOpenError", "/music/b.mp3", "open"};
// Carries the same class name as kWriteFailure and still may not be reported, so the class name
// alone cannot decide.
const TSaveErrorItem kNoFlac{"The file does not contain a valid FLAC stream", "EVXAAudioFile", "/music/c.flac", "flac"};

class TagSaveErrorFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The session is reached through L2Global(), so CreateL2Global must come before the database
    // type is set. Type 1 is what the posted database_type field later names "SQLite".
    InstallShellServices();
    CreateL2Global({"lumorastudio"});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    L2Global()->Session().SetDatabaseType(1);
    InstallMessageBoxService(&Messages);
    // Report files stay on disk between tests. The folder is emptied because the tests count the
    // files in it exactly, two after two presses and three after three.
    QDir(LumoraPaths::UserDataFolder()).removeRecursively();
  }
  void TearDown() override
  {
    // The service points at the member Messages, so it is taken out before the fixture and its
    // member are destroyed.
    InstallMessageBoxService(nullptr);
    FreeL2Global();
  }
  // Sorted by name, and an empty list if the folder was never created.
  static QStringList reportFiles()
  {
    return QDir(LumoraPaths::UserDataFolder()).entryList({"exception *.txt"}, QDir::Files, QDir::Name);
  }

  TScriptedMessageBoxService Messages;
};

TEST_F(TagSaveErrorFormTest, OnlyFailuresOfTheProgramMayBeReportedAndTheReportIsShownBeforeSending)
{
  // The lower case "efopenerror" shows that the class name is compared without regard to case. The
  // last case shows that one reportable failure is enough, even beside one that is not.
  struct TCase
  {
    std::vector<TSaveErrorItem> Errors;
    bool Send;
  } cases[] = {
      {{kOpenFailure, kNoFlac}, false},
      {{TSaveErrorItem{"x", "efopenerror", "/m/d.mp3", ""}}, false},
      {{kOpenFailure, kWriteFailure}, true},
  };
  for (const TCase &c : cases) {
    TTagSaveErrorForm form;
    form.LoadErrors(c.Errors);
    // Needed before the check of Panel1: isVisible() is false for every child of a window that is
    // not shown.
    form.show();
    EXPECT_EQ(form.SendButton()->isEnabled(), c.Send);
    EXPECT_EQ(form.Panel1()->isVisible(), c.Send);
    EXPECT_EQ(form.VDT()->count(), int(c.Errors.size()));
    // Each failure stands in the report text, also when nothing may be sent.
    for (const TSaveErrorItem &error : c.Errors)
      EXPECT_TRUE(form.ReportMemo()->toPlainText().contains("File: " + error.FileName));
    if (c.Send)
      form.grab().save(BinaryDir() + "/tag-save-errors.png");
    else
      form.grab().save(BinaryDir() + "/tag-save-errors-not-reportable.png");
  }
}

TEST_F(TagSaveErrorFormTest, SendPostsTheFieldsInOrderAndSavesTheReportWhateverTheAnswer)
{
  TServiceServer server(200, "Your bug report has been sent");
  L2Global()->Settings().SetReportService(server.Address());
  TTagSaveErrorForm form;
  form.LoadErrors({kWriteFailure, kOpenFailure});
  // Sent once with the extra text empty and once with it filled, because the description field has
  // a different wording for each.
  form.SendReport();
  form.AddInfoMemo()->setPlainText("It was the second disc.");
  form.SendReport();
  // Must be an ASSERT: at(0) and at(1) below would abort the whole run on a shorter list.
  ASSERT_EQ(server.Requests().size(), 2);
  const TFields first = PostedFormFields(server.Requests().at(0)), second = PostedFormFields(server.Requests().at(1));
  // Each failure gives File, Message and ClassName followed by its detail text, all joined by
  // CRLF. The detail of the first failure is two lines long, so the two failures make nine lines.
  const QString lines =
      "File: /music/a/song.mp3\r\nMessage: Error writing the ID3v2 tag\r\nClassName: EVXAAudioFile\r\n"
      "Exception whilst saving file: /music/a/song.mp3\r\nException: Error writing the ID3v2 tag\r\n"
      "File: /music/b.mp3\r\nMessage: Cannot open file \"/music/b.mp3\"\r\nClassName: EFOpenError\r\nopen";
  const TFields expected{
      {"title", "Exception when applying tags (Sent from TagSaveErrorFormUnit)"},
      {"description", "No additional information"},
      {"l2_ver", GetAppVersionString()},
      {"os_ver", TVXAClassHelper::GetWindowsVersionText()},
      {"database_type", "SQLite"},
      {"custom_build_id", "0"},
      {"callstack", lines},
  };
  EXPECT_EQ(first, expected);
  // The pairs keep the posted order, so index 1 is the description.
  EXPECT_EQ(second.value(1).second, "Additional info: \r\nIt was the second disc.");
  EXPECT_EQ(server.Requests().at(0).value("path").toString(), "/application_report_issue.php");
  EXPECT_EQ(Messages.Asked(), (QStringList{GetMiscString(302), GetMiscString(302)}));
  // Two presses within one second keep both reports.
  const QStringList files = reportFiles();
  ASSERT_EQ(files.size(), 2);
  // None of the characters that Windows forbids in a file name may appear.
  EXPECT_FALSE(files.first().contains(QRegularExpression("[\\\\/:*?\"<>|]")));
  // The saved file is the callstack text plus one closing CRLF, in UTF-8.
  EXPECT_EQ(ReadFile(LumoraPaths::UserDataFolder() + "/" + files.first()), (lines + "\r\n").toUtf8());
}

TEST_F(TagSaveErrorFormTest, AnotherAnswerIsShownAsAnErrorAndNoAnswerAsUnspecified)
{
  // A 200 with another text shows that text. A 500 gives the general message even though its body
  // is the text that counts as success with 200, so the status is judged too. The last case relies
  // on nothing listening on port 9.
  TServiceServer refusing(200, "Too many reports today");
  TServiceServer failing(500, "Your bug report has been sent");
  struct TCase
  {
    QString Address;
    QString Shown;
  } cases[] = {
      {refusing.Address(), "Too many reports today"},
      {failing.Address(), "Unspecified error."},
      {"http://127.0.0.1:9", "Unspecified error."},
  };
  int saved = 0;
  for (const TCase &c : cases) {
    L2Global()->Settings().SetReportService(c.Address);
    TTagSaveErrorForm form;
    form.LoadErrors({kWriteFailure});
    // The path of the saved report comes back even when the sending failed.
    EXPECT_FALSE(form.SendReport().isEmpty());
    // Messages collects over all rounds, so the index moves on with them. value() gives an empty
    // string, not an abort, if no message was shown.
    EXPECT_EQ(Messages.Asked().value(saved), c.Shown);
    ++saved;
  }
  EXPECT_EQ(reportFiles().size(), 3);
}

TEST_F(TagSaveErrorFormTest, ThroughAProxyWithALoginTheReportCarriesTheCredentialsAndTheJournalDoesNot)
{
  TServiceServer proxy(200, "Your bug report has been sent", {"proxy-auth", "relay:relay-pw"});
  // Nothing is expected to answer at this address, so the success message below can only have come
  // through the proxy.
  L2Global()->Settings().SetReportService("http://127.0.0.1:9");
  TLumoraSession &session = L2Global()->Session();
  session.SetProxyAddress("127.0.0.1");
  session.SetProxyPort(proxy.Port());
  session.SetProxyUser("relay");
  session.SetProxyPassword("relay-pw");
  TTagSaveErrorForm form;
  form.LoadErrors({kWriteFailure});
  const QString report = form.SendReport();
  // Emptied before the ASSERT below, which may leave the test early.
  session.SetProxyAddress(QString());
  EXPECT_EQ(Messages.Asked(), QStringList{GetMiscString(302)});
  ASSERT_FALSE(proxy.Requests().isEmpty());
  // The last request is the one checked, since a client may first send one without a login and
  // repeat it after a 407. Basic authentication is the Base64 form of "user:password".
  EXPECT_EQ(proxy.Requests().last().value("headers").toObject().value("Proxy-Authorization").toString(),
            "Basic " + QByteArray("relay:relay-pw").toBase64());
  EXPECT_FALSE(proxy.Requests().last().value("body").toString().contains("relay-pw"));
  EXPECT_FALSE(JournalTexts().join("\n").contains("relay-pw"));
  EXPECT_FALSE(ReadFile(report).contains("relay-pw"));
}

} // namespace TagSaveErrorFormTest_cpp
