/*
 * Tests the window that follows a failed start: how it shows the journal, sends it as a report and
 * reacts to the answer. Reports go over real HTTP to a small server in the same process, which
 * keeps the raw request for inspection. Server and window share one thread, so the server works
 * only while the window's send method lets events run. Messages are caught by a scripted service,
 * which must exist before the click that causes them.
 */
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "shell/StartupErrorFormUnit.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A one-page web server: keeps each request and answers with a fixed body.
class TReportServer : public QObject
{
public:
  explicit TReportServer(QByteArray Answer) : FAnswer(std::move(Answer))
  {
    // No port is named, so the system picks a free one; Port() tells the tests which.
    FServer.listen(QHostAddress::LocalHost);
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
      QTcpSocket *socket = FServer.nextPendingConnection();
      // A request may arrive in several pieces, each with its own readyRead. The buffer therefore
      // lives on the heap, one for each connection, and is deleted once the request is complete.
      auto *buffer = new QByteArray;
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        // An empty line ends the HTTP headers. Until it has arrived the length of the body is
        // unknown, and the handler waits for more data.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
          return;
        static const QRegularExpression length("Content-Length: *(\\d+)", QRegularExpression::CaseInsensitiveOption);
        const auto m = length.match(QString::fromLatin1(buffer->left(end)));
        // The 4 counts the bytes of the empty line's two line breaks. With headers ending at 200
        // and a Content-Length of 50, the request is complete at 254 bytes.
        if (!m.hasMatch() || buffer->size() < end + 4 + m.captured(1).toLongLong())
          return;
        Requests << *buffer;
        delete buffer;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(FAnswer.size()) + "\r\n\r\n" + FAnswer);
        // Closes the connection only after the answer has been written out.
        socket->disconnectFromHost();
      });
    });
  }
  quint16 Port() const { return FServer.serverPort(); }
  QList<QByteArray> Requests;

private:
  QTcpServer FServer;
  QByteArray FAnswer;
};

class StartupErrorFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    // A known password in the settings gives the later check something to look for in the request.
    L2Global()->Settings().SetDatabasePassword("s3cret-pw");
  }
  void TearDown() override { FreeL2Global(); }

  void setService(const QString &Address) { L2Global()->Settings().SetReportService(Address); }
};

} // namespace

TEST_F(StartupErrorFormTest, TheReportCarriesItsFieldsInOrderAndNoSecret)
{
  TReportServer server("<html>Your bug report has been sent</html>");
  // The address is given without a path; the window adds the name of the report page itself, as
  // the request line below shows.
  setService(QStringLiteral("http://127.0.0.1:%1").arg(server.Port()));
  const QString journal = lumora::test::MakeTempDir("report") + "/lumorastudio-log_x.mjf~";
  QFile file(journal);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[2026-12-16 10:00:00][Error  ] General Error: broken start std::runtime_error\r\n");
  // Closing flushes the text to disk before the window reads the file by its name.
  file.close();

  TScriptedMessageBoxService answers;
  TStartupErrorForm form;
  form.LoadJournal(journal);
  form.AddInfoMemo->setPlainText("It happened after the update.");
  // Returns after the server's answer has been handled, so request, result and message can be
  // checked at once.
  form.SendButtonClick();

  ASSERT_EQ(server.Requests.size(), 1);
  const QByteArray request = server.Requests.first();
  EXPECT_TRUE(request.startsWith("POST /application_report_issue.php "));
  EXPECT_TRUE(request.contains("multipart/form-data"));
  QStringList names;
  static const QRegularExpression field("form-data; name=\"([^\"]+)\"");
  // Collects the field names in the order they occur, so the comparison below fails on a missing,
  // an extra and a moved field alike.
  for (auto it = field.globalMatch(QString::fromUtf8(request)); it.hasNext();)
    names << it.next().captured(1);
  EXPECT_EQ(names, QStringList({"title", "description", "l2_ver", "os_ver", "database_type", "custom_build_id"}));
  EXPECT_TRUE(request.contains("General Error: broken start std::runtime_error"));
  EXPECT_TRUE(request.contains("\r\n\r\nAdditional info: \r\nIt happened after the update."));
  EXPECT_TRUE(request.contains("Exception when starting Lumora (Sent from StartupErrorFormUnit)"));
  // Looks for the password itself, then for the word in any case, so that a field naming it would
  // be noticed too.
  EXPECT_FALSE(request.contains("s3cret-pw"));
  EXPECT_FALSE(request.toLower().contains("password"));

  // The success page closes the window as accepted, and the user sees a thank-you instead of the
  // page's text.
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_TRUE(answers.Asked().first().contains("Thank you for sending us your bug report."));
}

TEST_F(StartupErrorFormTest, AnyOtherAnswerIsShownAndTheWindowStays)
{
  TReportServer server("Database busy, try later");
  // This time the host goes by name and the address ends with a slash; the window takes both
  // forms.
  setService(QStringLiteral("http://localhost:%1/").arg(server.Port()));
  TScriptedMessageBoxService answers;
  TStartupErrorForm form;
  form.SendButtonClick();
  // The server's text is shown word for word, with nothing added.
  EXPECT_EQ(answers.Asked(), QStringList({"Database busy, try later"}));
  EXPECT_NE(form.result(), QDialog::Accepted);

  // The journal goes out in the clear only to this machine.
  setService("http://reports.example.invalid");
  form.SendButtonClick();
  EXPECT_EQ(answers.Asked().last(), "Unspecified error.\r\n\r\nDetails: The service address "
                                    "\"http://reports.example.invalid/application_report_issue.php\" is not allowed.");
  EXPECT_EQ(server.Requests.size(), 1);
}

TEST_F(StartupErrorFormTest, TheJournalOfTheStartBeforeIsShownAndTheJournalCanBeOpened)
{
  const QString folder = lumora::test::MakeTempDir("journals");
  const QString copy = folder + "/lumorastudio-log_2026-12-17.mjf~";
  lumora::test::WriteFile(copy, "[2026-12-17 10:01:00][Error  ] General Error: second failure std::runtime_error\r\n");
  // The earlier journal has the name of the copy with "-previous" added and without the "~". The
  // window is given the copy alone and has to derive this name from it.
  lumora::test::WriteFile(folder + "/lumorastudio-log_2026-12-17-previous.mjf",
                          "[2026-12-17 10:00:00][Error  ] General Error: first failure std::runtime_error\r\n");
  QList<QUrl> opened;
  // Records the address instead of opening a viewer, and reports success.
  LumoraFileOps::InstallUrlOpener([&opened](const QUrl &Url) {
    opened << Url;
    return true;
  });

  TStartupErrorForm form;
  // Without a loaded journal there is nothing to open.
  EXPECT_FALSE(form.ViewJournalButton->isEnabled());
  form.LoadJournal(copy);
  const QString shown = form.ErrorMemo->toPlainText();
  EXPECT_TRUE(shown.contains("second failure"));
  EXPECT_TRUE(shown.contains("first failure"));
  // The newer failure comes first, the one of the start before follows.
  EXPECT_LT(shown.indexOf("second failure"), shown.indexOf("first failure"));
  form.show();
  EXPECT_TRUE(form.grab().save(lumora::test::BinaryDir() + "/startup-error-window.png"));
  ASSERT_TRUE(form.ViewJournalButton->isEnabled());
  form.ViewJournalButton->click();
  // The opener refers to the local list, so it is removed before the ASSERT below could leave the
  // test and end that list's life.
  LumoraFileOps::InstallUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().toLocalFile(), copy);
}
