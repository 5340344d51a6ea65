/*
 * Shows the journal of a failed start in a modal dialog and, on request, posts it with the user's
 * notes to a report service. ShowStartupErrorWindow creates the dialog, LoadJournal fills the
 * read-only memo, and a click on Send runs postReport with the fields that ReportFields gathers
 * from both memos and the program's state. Each click on Send also writes the shown text to a
 * local file, whatever the service answered. Both the sending and the gathering allow for a global
 * object that does not exist.
 */
#include "shell/StartupErrorFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LumoraJournalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "shell/ServiceRequestUnit.h"

#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kReportPath = QStringLiteral("/application_report_issue.php");
const QString kFAQPath = QStringLiteral("/faq.php");
// Success is recognised by finding this phrase in the service's answer, so it has to match the
// service's own wording, letter case included, and must stay untranslated.
const QString kSentAnswer = QStringLiteral("Your bug report has been sent");
const QString kUnspecifiedError = QStringLiteral("Unspecified error.");

} // namespace

TStartupErrorForm::TStartupErrorForm(QWidget *Owner) : QDialog(Owner)
{
  setObjectName(QStringLiteral("StartupErrorForm"));
  setWindowTitle(QStringLiteral("Startup Error"));
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(QStringLiteral("<b>Startup Error</b>"), this);
  header->setObjectName(QStringLiteral("HeaderPanel"));
  layout->addWidget(header);

  ErrorMemo = new QPlainTextEdit(this);
  ErrorMemo->setObjectName(QStringLiteral("ErrorMemo"));
  ErrorMemo->setReadOnly(true);
  ErrorMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(ErrorMemo, 3);

  Label1 = new QLabel(QStringLiteral("Additional notes that may help the report reviewer:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1);
  AddInfoMemo = new QPlainTextEdit(this);
  AddInfoMemo->setObjectName(QStringLiteral("AddInfoMemo"));
  layout->addWidget(AddInfoMemo, 1);

  Label2 = new QLabel(
      QStringLiteral("Please attach any further details which may be useful when we investigate your problem."), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  layout->addWidget(Label2);
  Label3 =
      new QLabel(QStringLiteral("Solution to the most common errors can be found at the following location:"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  layout->addWidget(Label3);

  // The address is the label's text as well as what eventFilter hands to ShellOpen, so the label
  // must show the bare address and nothing around it.
  const QString faq = TL2Global::GetWebBaseURL() + kFAQPath;
  Label4 = new QLabel(faq, this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setCursor(Qt::PointingHandCursor);
  Label4->setTextInteractionFlags(Qt::NoTextInteraction);
  // A QLabel has no clicked signal and its text interaction is off, so hovering and clicking reach
  // the form through eventFilter.
  Label4->installEventFilter(this);
  layout->addWidget(Label4);

  auto *buttons = new QHBoxLayout;
  ViewJournalButton = new QPushButton(QStringLiteral("View Journal"), this);
  ViewJournalButton->setObjectName(QStringLiteral("ViewJournalButton"));
  // Stays off until LoadJournal has read a file and stored its name; before that there is nothing
  // to open.
  ViewJournalButton->setEnabled(false);
  buttons->addWidget(ViewJournalButton);
  buttons->addStretch();
  SendButton = new QPushButton(QStringLiteral("Send"), this);
  SendButton->setObjectName(QStringLiteral("SendButton"));
  OKButton = new QPushButton(QStringLiteral("Close"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  buttons->addWidget(SendButton);
  buttons->addWidget(OKButton);
  layout->addLayout(buttons);
  connect(ViewJournalButton, &QPushButton::clicked, this, &TStartupErrorForm::ViewJournalButtonClick);
  connect(SendButton, &QPushButton::clicked, this, &TStartupErrorForm::SendButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);

  // A branded edition sends no reports, so the notes that would only go into one are hidden too
  // and Close becomes the default button.
  if (TL2Global::IsBrandedEdition()) {
    SendButton->hide();
    OKButton->setDefault(true);
    Label1->hide();
    AddInfoMemo->hide();
  }
  resize(640, 520);
}

// Makes Label4 behave like a link: underlined while the pointer is over it, opened when a mouse
// button is released on it. The event still goes on to the base class, so the label itself handles
// it as usual.
bool TStartupErrorForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == Label4) {
    QFont font = Label4->font();
    switch (Event->type()) {
    case QEvent::Enter:
      font.setUnderline(true);
      Label4->setFont(font);
      break;
    case QEvent::Leave:
      font.setUnderline(false);
      Label4->setFont(font);
      break;
    case QEvent::MouseButtonRelease: TL2Global::ShellOpen(Label4->text()); break;
    default: break;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

// When the journal copy cannot be opened, the memo stays empty and the View Journal button stays
// off. The earlier journal is optional: if it is missing, the text simply ends after the first
// one.
void TStartupErrorForm::LoadJournal(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return;
  QString text = QString::fromUtf8(file.readAll());
  QFile previous(TLumoraJournal::PreviousFileName(FileName));
  if (previous.open(QIODevice::ReadOnly))
    text += QStringLiteral("\r\n--- The start before (%1) ---\r\n").arg(previous.fileName()) +
            QString::fromUtf8(previous.readAll());
  ErrorMemo->setPlainText(text);
  // Just the newer file is remembered, so View Journal opens that one although the memo may show
  // both.
  FJournalFile = FileName;
  ViewJournalButton->setEnabled(true);
}

void TStartupErrorForm::ViewJournalButtonClick()
{
  if (!FJournalFile.isEmpty())
    LumoraFileOps::OpenDocument(FJournalFile);
}

QList<QPair<QString, QString>> TStartupErrorForm::ReportFields() const
{
  QString description = ErrorMemo->toPlainText();
  const QString notes = AddInfoMemo->toPlainText();
  if (!notes.isEmpty())
    description += "\r\n\r\nAdditional info: \r\n" + notes;
  TL2Global *global = L2Global();
  // Without the global object there is no session to ask, and the report names database type 1.
  const int databaseType = global ? global->Session().DatabaseType() : 1;
  return {
      {QStringLiteral("title"), QStringLiteral("Exception when starting Lumora (Sent from StartupErrorFormUnit)")},
      {QStringLiteral("description"), description},
      {QStringLiteral("l2_ver"), GetAppBuildString()},
      {QStringLiteral("os_ver"), TVXAClassHelper::GetWindowsVersionText()},
      {QStringLiteral("database_type"), TDatabaseConnection::GetDatabaseTypeName(databaseType)},
      {QStringLiteral("custom_build_id"), QString::number(TRegLumora::ReadBuildType())},
  };
}

// Success and failure both come back as plain text to show; SendButtonClick tells them apart by
// looking for kSentAnswer. Without the global object there is no service address, so nothing is
// posted.
QString TStartupErrorForm::postReport()
{
  TL2Global *global = L2Global();
  if (!global)
    return kUnspecifiedError;
  const TServiceReply reply = ServicePost(QUrl(global->GetReportServiceURL(kReportPath)), ReportFields());
  return reply.Ok ? reply.Text() : reply.Failure(kUnspecifiedError);
}

void TStartupErrorForm::saveLocalCopy() const
{
  // The short date format can contain slashes and colons, which would break a file name, hence the
  // replacement by "_". The folder and the name are joined without a separator, so the folder text
  // must end with one.
  const QString stamp = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  const QString name = TVXAClassHelper::ReplaceInvalidFileNameChars(QStringLiteral("exception %1.txt").arg(stamp), "_");
  LumoraFileOps::ReplaceFileContents(TRegLumora::GetUserAppDataFolder(false) + name, ErrorMemo->toPlainText().toUtf8());
}

// The local copy is written before the answer is judged, so it exists after a failed post as well.
// Success closes the dialog; after a failure it stays open with the notes intact, and the user can
// try again.
void TStartupErrorForm::SendButtonClick()
{
  const QString answer = postReport();
  saveLocalCopy();
  if (answer.contains(kSentAnswer)) {
    // The translation may not have been loaded when the start failed, so an English text stands in
    // for it.
    const QString thanks =
        L2TranslationEngine().Loaded()
            ? GetMiscString(302)
            : QStringLiteral("Your bug report has been sent!\r\nThank you for sending us your bug report.");
    MessageDlg(thanks, mtInformation, mbOK);
    accept();
    return;
  }
  MessageDlg(answer, mtError, mbOK);
}

void ShowStartupErrorWindow(const QString &JournalCopy)
{
  TStartupErrorForm form;
  form.LoadJournal(JournalCopy);
  form.exec();
}
