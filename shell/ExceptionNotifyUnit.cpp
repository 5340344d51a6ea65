/*
 * Decides what the user, the journal and the report folder get to see of an exception. The Notify
 * functions build a report first; respond then asks ClassifyException for a response and carries
 * it out with a message box, an installed hook or a report file. Both steps run inside notify,
 * which admits one notification at a time through a shared flag and journals exceptions thrown
 * meanwhile. The message is masked when the report is made, so boxes and files take their text
 * from the report.
 */
#include "shell/ExceptionNotifyUnit.h"

#include "core/seams/HookSetUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Registry.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

#include <new>

namespace exceptionnotifyunit {

const char *const kFileMovedHint = "The file could have been moved from outside Lumora.";

TExceptionNotifyHooks &hooks()
{
  // The registration is constructed from installed and so has to come second; static locals are
  // destroyed in reverse order, so it also goes first.
  static TExceptionNotifyHooks installed;
  static THookSetRegistration installedAnnounced{QStringLiteral("TExceptionNotifyHooks"), installed};
  return installed;
}

// True while notify runs a response; it is what stops re-entry from the loop of a message box.
bool gNotifying = false;

// "ns::EFOpenError" gives "EFOpenError", so the name table in ClassOfException matches in whatever
// namespace the class lies.
QString lastNameComponent(const QString &ClassName)
{
  const qsizetype colons = ClassName.lastIndexOf(QLatin1String("::"));
  return colons >= 0 ? ClassName.mid(colons + 2) : ClassName;
}

// Message serves only to choose the response; what is shown or stored comes from Report, whose
// text is masked.
void respond(TExceptionClass Class, const QString &Message, const TExceptionReport &Report)
{
  const TExceptionNotifyHooks &installed = hooks();
  switch (ClassifyException(Class, Message)) {
  case TExceptionResponse::FileMovedMessage:
    MessageDlg(Report.ErrorMessage + QStringLiteral("\r\n\r\n") + QLatin1String(kFileMovedHint), mtError, mbOK);
    break;
  case TExceptionResponse::BugReport:
    // The queue is saved before the bug report is shown. Each hook may be unset; without
    // ShowBugReport the report goes to a file instead.
    if (installed.SaveQueue)
      installed.SaveQueue();
    if (installed.ShowBugReport)
      installed.ShowBugReport(Report);
    else
      WriteExceptionReport(Report);
    break;
  case TExceptionResponse::DatabaseMessage: MessageDlg(Report.ErrorMessage, mtError, mbOK); break;
  case TExceptionResponse::DatabaseDamaged:
    if (installed.DatabaseDamaged)
      installed.DatabaseDamaged(Report.ErrorMessage);
    else
      MessageDlg(Report.ErrorMessage, mtError, mbOK);
    break;
  case TExceptionResponse::MessageAndReport:
    MessageDlg(Report.ErrorMessage, mtError, mbOK);
    WriteExceptionReport(Report);
    break;
  case TExceptionResponse::ReportOnly: WriteExceptionReport(Report); break;
  }
}

void notify(const std::function<void()> &Respond)
{
  // An exception while the user is being told of another one (a message box runs its own loop)
  // is only journalled: one message at a time.
  if (gNotifying) {
    LogMessage(QStringLiteral("Exception during the exception notification"), llError);
    return;
  }
  gNotifying = true;
  // The destructor clears the flag however the function is left; a flag left set would silence all
  // later notifications.
  struct TDone
  {
    ~TDone() { gNotifying = false; }
  } done;
  try {
    Respond();
  } catch (const std::exception &Inner) {
    LogMessage(QStringLiteral("Exception notification: ") + QString::fromUtf8(Inner.what()), llError);
  } catch (...) {
    LogMessage(QStringLiteral("Exception notification failed"), llError);
  }
}

} // namespace exceptionnotifyunit

// The order of the tests is the rule. The database classes are settled by class alone, and an
// audio file exception is reported whatever its text unless the file was not found. Only then do
// the exceptions kept out of reportable get their milder responses.
TExceptionResponse ClassifyException(TExceptionClass Class, const QString &Message)
{
  using C = TExceptionClass;
  if (Class == C::Database)
    return TExceptionResponse::DatabaseMessage;
  if (Class == C::DatabaseDamaged)
    return TExceptionResponse::DatabaseDamaged;
  const bool databaseGone = Message.contains(QLatin1String("MySQL server has gone away"));
  const bool browserComponent = Message.contains(QLatin1String("ieframe.dll"), Qt::CaseInsensitive);
  const bool quiet = Class == C::Registry || Class == C::InvalidGraphic || Class == C::InvalidGraphicOperation ||
                     Class == C::FileOpen || Class == C::FileCreate;
  // The last comparison is for the whole text; a longer message that merely contains it stays
  // reportable.
  const bool reportable = !databaseGone && !browserComponent && !quiet && Class != C::OutOfMemory &&
                          Class != C::OutOfResources && Message != QLatin1String("Error writing FLAC file");
  if (Class == C::AudioFile && Message.contains(QLatin1String("File not found")))
    return TExceptionResponse::FileMovedMessage;
  if (Class == C::AudioFile || reportable)
    return TExceptionResponse::BugReport;
  if (databaseGone)
    return TExceptionResponse::DatabaseMessage;
  // FileOpen with an ordinary text ends here as ReportOnly. OutOfMemory, OutOfResources and the
  // FLAC text get MessageAndReport, unless the browser component is named too.
  return browserComponent || quiet ? TExceptionResponse::ReportOnly : TExceptionResponse::MessageAndReport;
}

// typeid on a reference to a polymorphic type names the object's real class, so a bad_alloc caught
// as std::exception still gives "std::bad_alloc".
QString ExceptionClassName(const std::exception &Error) { return DemangledName(typeid(Error).name()); }

// The casts also accept derived classes: std::bad_array_new_length counts as OutOfMemory. The name
// table further down compares the most derived class name exactly, so a class derived from a
// listed one does not match it.
TExceptionClass ClassOfException(const std::exception &Error)
{
  using C = TExceptionClass;
  if (dynamic_cast<const EVXAAudioFile *>(&Error))
    return C::AudioFile;
  if (dynamic_cast<const ERegistryException *>(&Error))
    return C::Registry;
  if (dynamic_cast<const std::bad_alloc *>(&Error))
    return C::OutOfMemory;
  if (const auto *database = dynamic_cast<const EAdoError *>(&Error)) {
    switch (database->Kind()) {
    case TAdoErrorKind::Damaged: return C::DatabaseDamaged;
    case TAdoErrorKind::ConnectionLost:
    case TAdoErrorKind::Busy:
    case TAdoErrorKind::DiskFull:
    case TAdoErrorKind::TextNotStored: return C::Database;
    // Leaves the switch for the name table; with no match there the result is C::Other, and the
    // message text decides the response.
    case TAdoErrorKind::Other: break;
    }
  }
  static constexpr struct
  {
    const char *Name;
    TExceptionClass Class;
  } kByName[] = {
      {"EFOpenError", C::FileOpen},           {"EFCreateError", C::FileCreate},
      {"EOutOfMemory", C::OutOfMemory},       {"EOutOfResources", C::OutOfResources},
      {"EInvalidGraphic", C::InvalidGraphic}, {"EInvalidGraphicOperation", C::InvalidGraphicOperation},
  };
  const QString name = exceptionnotifyunit::lastNameComponent(ExceptionClassName(Error));
  for (const auto &entry : kByName)
    if (name == QLatin1String(entry.Name))
      return entry.Class;
  return C::Other;
}

// Two reports within the same second get the same name, and WriteExceptionReport truncates, so the
// later one replaces the earlier.
QString ExceptionReportFileName(const QDateTime &When)
{
  // The date as the user writes it, the time to the second.
  const QString shown = QLocale().toString(When.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                        When.time().toString(QStringLiteral("HH:mm:ss"));
  QString stamp = TVXAClassHelper::ReplaceInvalidFileNameChars(shown, QStringLiteral("_"));
  // Control characters are replaced here whatever the locale's date format brings in.
  for (QChar &c : stamp)
    if (c.unicode() < 32)
      c = QLatin1Char('_');
  return QStringLiteral("exception %1.txt").arg(stamp);
}

// Frames without debug information have no unit name and are left out; an empty stack still gives
// the opening and closing tags. The names are encoded because template arguments, as in
// "Bar<int>", bring angle brackets.
QString CallStackXml(const QList<TCallStackEntry> &Stack)
{
  QStringList lines{QStringLiteral("<callstack-items>")};
  for (const TCallStackEntry &entry : Stack) {
    if (entry.UnitName.isEmpty())
      continue;
    lines << QStringLiteral("<item>")
          << QStringLiteral("<unitname>%1</unitname>").arg(TVXAClassHelper::XMLEncode(entry.UnitName))
          << QStringLiteral("<class>%1</class>").arg(TVXAClassHelper::XMLEncode(entry.ClassName))
          << QStringLiteral("<procedure>%1</procedure>").arg(TVXAClassHelper::XMLEncode(entry.ProcedureName))
          << QStringLiteral("<line>%1</line>").arg(entry.Line) << QStringLiteral("</item>");
  }
  lines << QStringLiteral("</callstack-items>");
  return lines.join(QStringLiteral("\r\n"));
}

QString WithoutSecrets(const QString &Text)
{
  // The braced form is tried first because such a value may hold semicolons:
  // "UID=u;PWD={a;b};DB=m" becomes "UID=u;PWD=***;DB=m". An unbraced value runs to the next
  // semicolon or to the end of the text.
  static const QRegularExpression connectionPassword(QStringLiteral("\\b(PWD|Password)\\s*=\\s*(\\{[^}]*\\}|[^;]*)"),
                                                     QRegularExpression::CaseInsensitiveOption);
  QString text = QString(Text).replace(connectionPassword, QStringLiteral("\\1=***"));
  // The session's own passwords are masked wherever they occur, with no keyword needed. Empty ones
  // are skipped, as an empty search text would match between all characters. Without a session
  // only the pattern above applies.
  if (TLumoraSession *session = TLumoraSession::GetSession())
    for (const QString &secret : {session->LastFMPassword(), session->ProxyPassword()})
      if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
  return text;
}

namespace exceptionnotifyunit {

// Must run before a message box opens, since the box would then be the active window. With no
// active window both form fields stay empty.
TExceptionReport reportOfNow(const QString &ErrorClass, const QString &Message, const QList<TCallStackEntry> &Stack)
{
  TExceptionReport report;
  report.ErrorClass = ErrorClass;
  report.ErrorMessage = WithoutSecrets(Message);
  if (const QWidget *active = QApplication::activeWindow()) {
    report.ActiveForm = active->objectName();
    report.ActiveFormClass = QString::fromLatin1(active->metaObject()->className());
  }
  report.Version = GetAppVersionString();
  report.OSVersion = TVXAClassHelper::GetWindowsVersionText();
  report.CallStack = CallStackXml(Stack);
  return report;
}

} // namespace exceptionnotifyunit

// Call it on the thread that threw, while the exception is being handled: the recorded stack is
// looked up by thread and by object address.
TExceptionReport MakeExceptionReport(const std::exception &Error)
{
  return exceptionnotifyunit::reportOfNow(ExceptionClassName(Error), QString::fromUtf8(Error.what()),
                                          RecordedCallStack(Error));
}

QString ExceptionReportText(const TExceptionReport &Report)
{
  // The entries point into Report and are written in this order, label and value on lines of their
  // own; an empty value leaves a blank line.
  const std::pair<const char *, const QString *> entries[] = {
      {"Error Class:", &Report.ErrorClass}, {"Error Message:", &Report.ErrorMessage},
      {"Active Form:", &Report.ActiveForm}, {"Active Form Class:", &Report.ActiveFormClass},
      {"Lumora Version:", &Report.Version}, {"OS Version:", &Report.OSVersion},
      {"Callstack:", &Report.CallStack},
  };
  QString text;
  for (const auto &[label, value] : entries)
    text += QLatin1String(label) + QStringLiteral("\r\n") + *value + QStringLiteral("\r\n");
  return text;
}

// Returns the path of the written file, or an empty string on failure. A failure is only
// journalled, as the caller is already dealing with an error.
QString WriteExceptionReport(const TExceptionReport &Report, const QDateTime &When)
{
  const QString folder = TRegLumora::GetUserAppDataFolder(false);
  LumoraFileOps::MakePrivatePath(folder);
  const QString fileName = QDir(folder).filePath(ExceptionReportFileName(When));
  QFile file(fileName);
  // A report holds paths and the database's name: its owner's only.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(ExceptionReportText(Report).toUtf8()) < 0) {
    LogMessage(QStringLiteral("The exception report could not be written: ") + fileName, llError);
    return QString();
  }
  return fileName;
}

// Replaces the whole set: a hook left empty in Hooks is unset afterwards, even if an earlier call
// had installed it.
void SetExceptionNotifyHooks(TExceptionNotifyHooks Hooks) { exceptionnotifyunit::hooks() = std::move(Hooks); }

// Error is captured by reference, which holds because notify runs the lambda before it returns.
// The journal lines come before the response, so they are written even while a message box is
// still waiting for the user.
void NotifyHandledException(const std::exception &Error)
{
  exceptionnotifyunit::notify([&Error] {
    LogMessage(QStringLiteral("Handled Exception"), llInfo);
    const TExceptionReport report = MakeExceptionReport(Error);
    LogMessage(report.ErrorClass + QStringLiteral(": ") + report.ErrorMessage, llError);
    // The statement is for the journal only; the user reads the message.
    if (const auto *database = dynamic_cast<const EAdoError *>(&Error); database && !database->Statement().isEmpty())
      LogMessage(QStringLiteral("Statement: ") + WithoutSecrets(database->Statement()), llError);
    // The unmasked text is passed for the choice of response: masking could change the very words
    // ClassifyException looks for.
    exceptionnotifyunit::respond(ClassOfException(Error), QString::fromUtf8(Error.what()), report);
  });
}

// For a thrown object that is no std::exception: there is no class name and no address to find a
// stack by, so the report carries a fixed text and an empty stack. Class Other with this text is
// classified as BugReport.
void NotifyUnknownException()
{
  exceptionnotifyunit::notify([] {
    LogMessage(QStringLiteral("Handled Exception"), llInfo);
    const TExceptionReport report = exceptionnotifyunit::reportOfNow(
        QStringLiteral("Unknown"), QStringLiteral("An error of an unknown kind occurred."), {});
    exceptionnotifyunit::respond(TExceptionClass::Other, report.ErrorMessage, report);
  });
}
