/*
 * Collects a problem description and posts it with program details to a report service. The base
 * class builds the tabbed report page, checks the length and sends; each subclass supplies
 * ReportFields, which feeds both the read-only preview and the post. The plain reporter sends
 * after its modal window was accepted, while the exception window runs without blocking its caller
 * and sends from its own button. The base constructor cannot call the pure virtual ReportFields,
 * so each subclass constructor places Pages and then calls DescriptionMemoChange and
 * showSentDetails itself.
 */
#include "shell/dialogs/BugReportFormsUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "shell/ServiceRequestUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace BugReportFormsUnit_cpp {

const QString kReportIssuePath = QStringLiteral("/application_report_issue.php");
// Searched for in the service's answer, so it has to match the service's wording and must not be
// translated; the user sees a separate text.
const QString kReportTaken = QStringLiteral("Your bug report has been sent");
const QString kReportFailed = QStringLiteral("Unspecified error.");
// The lowest length that passes: "It crashed on startup" has 21 characters and is enough, "It
// crashed on start" has 19 and is not.
constexpr int kShortestDescription = 21;
const char *const kGuidance =
    "Please write in English or German. Say what you did just before the problem, what you "
    "expected and what happened instead; if it happens every time, say how to make it happen.";

// Returns the translated string, or Fallback when no translation is loaded or the entry is empty,
// so a message box never comes up blank. Fallback is read as Latin-1.
QString miscText(int Index, const char *Fallback)
{
  const QString text = L2TranslationEngine().Loaded() ? GetMiscString(Index) : QString();
  return text.isEmpty() ? QString::fromLatin1(Fallback) : text;
}

} // namespace BugReportFormsUnit_cpp

using namespace BugReportFormsUnit_cpp;

TBugReportBaseForm::TBugReportBaseForm(QWidget *Owner, const QString &Name) : TDialogBaseForm(Owner, Name)
{
  // Pages is created here but put into no layout: each subclass adds it below its own widgets.
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("PageControl"));
  auto *report = new QWidget(Pages);
  report->setObjectName(QStringLiteral("ReportTabSheet"));
  auto *layout = new QVBoxLayout(report);
  layout->addWidget(new QLabel(QStringLiteral("Short description:"), report));
  ShortDescEdit = new QLineEdit(report);
  ShortDescEdit->setObjectName(QStringLiteral("ShortDescEdit"));
  layout->addWidget(ShortDescEdit);
  layout->addWidget(new QLabel(QStringLiteral("Description:"), report));
  DescriptionMemo = new QPlainTextEdit(report);
  DescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
  // Stretch 2 here against 1 for the sent details gives the description two shares of the spare
  // height and the details one.
  layout->addWidget(DescriptionMemo, 2);
  HelperLabel = new QLabel(report);
  HelperLabel->setObjectName(QStringLiteral("HelperLabel"));
  HelperLabel->setWordWrap(true);
  HelperLabel->setText(miscText(301, "Describe what you did, what you expected and what happened instead."));
  layout->addWidget(HelperLabel);
  layout->addWidget(new QLabel(QStringLiteral("Sent with the report:"), report));
  SentDetailsMemo = new QPlainTextEdit(report);
  SentDetailsMemo->setObjectName(QStringLiteral("SentDetailsMemo"));
  SentDetailsMemo->setReadOnly(true);
  layout->addWidget(SentDetailsMemo, 1);
  Pages->addTab(report, QStringLiteral("Report"));
  auto *information = new QLabel(QString::fromLatin1(kGuidance), Pages);
  information->setObjectName(QStringLiteral("InformationTabSheet"));
  information->setWordWrap(true);
  information->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  information->setMargin(8);
  Pages->addTab(information, QStringLiteral("Information"));
  // This reports later edits only; the colour for the still empty memo comes from the direct call
  // in the subclass constructors.
  connect(DescriptionMemo, &QPlainTextEdit::textChanged, this, &TBugReportBaseForm::DescriptionMemoChange);
}

bool TBugReportBaseForm::DescriptionLongEnough() const
{
  // Blanks and line breaks at both ends do not count, so padding cannot reach the limit. The size
  // is in UTF-16 units, so a character outside the basic plane counts as two.
  return DescriptionMemo->toPlainText().trimmed().size() >= kShortestDescription;
}

void TBugReportBaseForm::DescriptionMemoChange()
{
  // Light red (0xEFEFFF) while too short, light green (0xEFFFEF) once long enough.
  QPalette palette = DescriptionMemo->palette();
  palette.setColor(QPalette::Base, DescriptionLongEnough() ? QColor(0xEF, 0xFF, 0xEF) : QColor(0xFF, 0xEF, 0xEF));
  // A new palette leaves the text alone, so this does not fire textChanged again.
  DescriptionMemo->setPalette(palette);
}

// Builds the one list both windows send; a list of pairs, not a map, keeps the posting order. The
// subclasses pass what differs, and empty strings for what they do not have. The description goes
// out as typed, untrimmed, unlike in the length check.
TBugReportBaseForm::TFields TBugReportBaseForm::fields(const QString &Title, const QString &ErrorClass,
                                                       const QString &ErrorMessage, const QString &FormClass,
                                                       const QString &FormName, const QString &CallStack) const
{
  // Without the global object there is no session to ask; type 1 then stands in, so that the list
  // can still be built.
  const int databaseType = L2Global() ? L2Global()->Session().DatabaseType() : 1;
  return {
      {QStringLiteral("project_id"), QStringLiteral("5")},
      {QStringLiteral("title"), Title},
      {QStringLiteral("description"), DescriptionMemo->toPlainText()},
      {QStringLiteral("eclass"), ErrorClass},
      {QStringLiteral("emessage"), ErrorMessage},
      {QStringLiteral("formclass"), FormClass},
      {QStringLiteral("formname"), FormName},
      {QStringLiteral("l2_ver"), GetAppVersionString()},
      {QStringLiteral("os_ver"), TVXAClassHelper::GetWindowsVersionText()},
      {QStringLiteral("database_type"), TDatabaseConnection::GetDatabaseTypeName(databaseType)},
      {QStringLiteral("callstack"), CallStack},
      {QStringLiteral("custom_build_id"), QString::number(TRegLumora::ReadBuildType())},
  };
}

// Lists the fields as "name: value" lines, leaving out the two the user types and those that are
// empty. In the plain reporter the five exception fields are empty and vanish, and the first line
// is "project_id: 5". It calls the virtual ReportFields, so it may run only once the subclass's
// own members are set.
void TBugReportBaseForm::showSentDetails()
{
  QStringList lines;
  for (const auto &[name, value] : ReportFields())
    if (name != QLatin1String("title") && name != QLatin1String("description") && !value.isEmpty())
      lines << name + QStringLiteral(": ") + value;
  SentDetailsMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

bool TBugReportBaseForm::SendReport()
{
  // With no global object the address is empty; the post is still made and its reply decides the
  // outcome.
  const QUrl address(L2Global() ? L2Global()->GetReportServiceURL(kReportIssuePath) : QString());
  // The window takes no input during the post, so the button cannot be pressed a second time for
  // the same report.
  setEnabled(false);
  const TServiceReply reply = ServicePost(address, ReportFields());
  setEnabled(true);
  // A completed request is not yet success: the answer must also contain the kReportTaken
  // sentence. If the service replies "Database busy", that text appears in the error box and the
  // result is false.
  const QString answer = reply.Ok ? reply.Text() : reply.Failure(kReportFailed);
  if (answer.contains(kReportTaken)) {
    MessageDlg(miscText(302, "Your bug report has been sent.\r\nThank you for sending us your bug report."),
               mtInformation, mbOK);
    return true;
  }
  MessageDlg(answer, mtError, mbOK);
  return false;
}

// ============================================================================ the bug reporter

TBugReporterForm::TBugReporterForm(QWidget *Owner) : TBugReportBaseForm(Owner, QStringLiteral("BugReporterForm"))
{
  setWindowTitle(QStringLiteral("Submit Bug Report"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Submit Bug Report"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Tell us about a problem you found in the program."));
  resize(540, 520);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  layout->addWidget(Pages, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  OKButton = new QPushButton(QStringLiteral("Report"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  // QDialog::accept calls the virtual done, so the length check in this class's override applies
  // to this button.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Inside this constructor virtual calls already reach this class's ReportFields, which is why
  // these two calls stand here and not in the base.
  DescriptionMemoChange();
  showSentDetails();
  DialogCreated();
}

TBugReportBaseForm::TFields TBugReporterForm::ReportFields() const
{
  const QString title = ShortDescEdit->text().trimmed();
  // The five empty arguments are the exception fields, which a report written by hand does not
  // have.
  return fields(title.isEmpty() ? QStringLiteral("Untitled Report") : title, {}, {}, {}, {}, {});
}

// Accepting and rejecting both pass through here. Returning without the base call keeps the window
// open with its text; Cancel goes through whatever the length.
void TBugReporterForm::done(int Result)
{
  if (Result == QDialog::Accepted && !DescriptionLongEnough()) {
    MessageDlg(miscText(314, "Please describe the problem in more detail."), mtWarning, mbOK);
    return;
  }
  TBugReportBaseForm::done(Result);
}

void TBugReporterForm::Execute(QWidget *Owner)
{
  // The form lives on the stack until the function ends, so SendReport can still read the fields
  // after exec has closed the window.
  TBugReporterForm form(Owner);
  if (form.exec() == QDialog::Accepted)
    form.SendReport();
}

// ============================================================================ the exception report

TBugForm::TBugForm(const TExceptionReport &Report, const QString &ReportFile, QWidget *Owner)
    : TBugReportBaseForm(Owner, QStringLiteral("BugForm")), FReport(Report), FReportFile(ReportFile)
{
  // The report and its file name are held as members by value, since the window stays open after
  // Execute has returned and the caller's report may be gone.
  setWindowTitle(QStringLiteral("Lumora Music Manager - Application Exception"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Application Exception"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Lumora Music Manager met an error it did not expect."));
  resize(560, 600);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  ErrorClassLabel = new QLabel(QStringLiteral("Error class: ") + Report.ErrorClass, this);
  ErrorClassLabel->setObjectName(QStringLiteral("ErrorClassLabel"));
  // A label guesses the format by default; plain text keeps an error text containing tags from
  // being shown as formatted text.
  ErrorClassLabel->setTextFormat(Qt::PlainText);
  layout->addWidget(ErrorClassLabel);
  ErrorMessageLabel = new QLabel(Report.ErrorMessage, this);
  ErrorMessageLabel->setObjectName(QStringLiteral("ErrorMessageLabel"));
  ErrorMessageLabel->setTextFormat(Qt::PlainText);
  ErrorMessageLabel->setWordWrap(true);
  ErrorMessageLabel->setToolTip(Report.ErrorMessage);
  ErrorMessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(ErrorMessageLabel);
  ReportFileLabel = new QLabel(this);
  ReportFileLabel->setObjectName(QStringLiteral("ReportFileLabel"));
  ReportFileLabel->setTextFormat(Qt::PlainText);
  ReportFileLabel->setWordWrap(true);
  ReportFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // An empty name is how a failed save reaches the window.
  ReportFileLabel->setText(
      ReportFile.isEmpty()
          ? QStringLiteral("The report of this error could not be saved; the journal holds the error.")
          : QStringLiteral("A report of this error was saved to:\n") + QDir::toNativeSeparators(ReportFile));
  layout->addWidget(ReportFileLabel);
  layout->addWidget(Pages, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  ReportButton = new QPushButton(QStringLiteral("Report"), this);
  ReportButton->setObjectName(QStringLiteral("ReportButton"));
  OKButton = new QPushButton(QStringLiteral("Close"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  buttons->addWidget(ReportButton);
  buttons->addWidget(OKButton);
  layout->addLayout(buttons);
  // Report goes to its own handler, so a refused report leaves the window open. Close uses accept
  // directly and needs no description, as this class does not override done.
  connect(ReportButton, &QPushButton::clicked, this, &TBugForm::ReportButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  DescriptionMemoChange();
  showSentDetails();
  DialogCreated();
  ReportButton->setFocus();
}

TBugReportBaseForm::TFields TBugForm::ReportFields() const
{
  // Without a short description the exception's message becomes the title, where the plain
  // reporter uses "Untitled Report".
  const QString title = ShortDescEdit->text().trimmed();
  // The component name goes as "formclass" and the class name as "formname", as the service
  // has always received them.
  return fields(title.isEmpty() ? FReport.ErrorMessage : title, FReport.ErrorClass, FReport.ErrorMessage,
                FReport.ActiveForm, FReport.ActiveFormClass, FReport.CallStack);
}

void TBugForm::ReportButtonClick()
{
  // The check stands here and not in done because Close ends in done as well and must work with an
  // empty description.
  if (!DescriptionLongEnough()) {
    MessageDlg(miscText(314, "Please describe the problem in more detail."), mtWarning, mbOK);
    return;
  }
  // The text copy written when the window opened gets what the user typed.
  if (!FReportFile.isEmpty())
    LumoraFileOps::ReplaceFileContents(FReportFile,
                                       (QStringLiteral("Title:\r\n") + ShortDescEdit->text().trimmed() +
                                        QStringLiteral("\r\nDescription:\r\n") + DescriptionMemo->toPlainText() +
                                        QStringLiteral("\r\n") + ExceptionReportText(FReport))
                                           .toUtf8());
  // Sending comes before accept: the form from Execute deletes itself once closed, so the fields
  // have to be read first and nothing may use the form afterwards.
  SendReport();
  accept();
}

// Returns at once, with the window still open. The form owns itself, so the caller must neither
// delete the pointer nor rely on it after the window closes.
TBugForm *TBugForm::Execute(const TExceptionReport &Report, QWidget *Owner)
{
  // Written before the window is built, so the copy is on disk whatever the user does next, and
  // the constructor can show its path.
  const QString file = WriteExceptionReport(Report);
  auto *form = new TBugForm(Report, file, Owner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Modality must be set before show, as changing it on a visible window has no effect.
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
  form->raise();
  return form;
}
