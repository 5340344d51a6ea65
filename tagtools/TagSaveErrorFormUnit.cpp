/*
 * Shows the files whose tags could not be saved and lets the user report them. Execute fills a
 * modal dialog through LoadErrors, and that one copy of the errors feeds the row list, the
 * read-only preview, the posted fields and the saved file. Sending goes through a poster function
 * that has to be installed beforehand; with none installed the report is still written to a file
 * and the user gets an error message. LoadErrors must run before SendReport, since it supplies the
 * errors and decides whether Send is available.
 */
#include "tagtools/TagSaveErrorFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tagsaveerrorformunit {

const QString kReportPath = QStringLiteral("/application_report_issue.php");
// Searched for inside the service's reply to recognise success, so it has to match the service's
// wording and is not translated.
const QString kReportTaken = QStringLiteral("Your bug report has been sent");
const QString kReportFailed = QStringLiteral("Unspecified error.");

// A function-local static is built on first use, so a poster can be installed even during static
// initialisation. It stays empty until then, and SendReport tests for that.
TTagSaveReportPoster &installedPoster()
{
  static TTagSaveReportPoster poster;
  return poster;
}

// The fallback covers both an engine that has loaded no language and an index whose text is empty.
QString saveErrorMiscString(int Index, const char *Fallback)
{
  const QString text = L2TranslationEngine().Loaded() ? GetMiscString(Index) : QString();
  return text.isEmpty() ? QString::fromLatin1(Fallback) : text;
}

// Starting above Qt::UserRole keeps these roles clear of the ones Qt itself reads from an item.
enum TErrorRole { erFileName = Qt::UserRole + 1, erMessage };

// Two lines a row: the file in bold, "Info: " and the message below it.
class TErrorRowDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The height of 40 belongs to the offsets in paint: the first line starts at 2 and the second at
  // 18. Change them together.
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 40}; }

  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    const bool selected = Option.state & QStyle::State_Selected;
    // The view paints its rows with one painter, so the pen and font set here must be undone
    // before the next row.
    Painter->save();
    Painter->fillRect(Option.rect, Option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    // The desktop's own warning sign: the shared image list holds no such picture.
    const QPixmap warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
    const QRect row = Option.rect;
    Painter->drawPixmap(row.left() + 2, row.top() + 2, warning);
    Painter->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = Option.font;
    bold.setBold(true);
    Painter->setFont(bold);
    // Measured on the bold font and used for both lines.
    const int lineHeight = QFontMetrics(bold).height();
    Painter->drawText(QRect(row.left() + 20, row.top() + 2, row.width() - 22, lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, Index.data(erFileName).toString());
    Painter->setFont(Option.font);
    Painter->drawText(QRect(row.left() + 26, row.top() + 18, row.width() - 28, lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Info: ") + Index.data(erMessage).toString());
    Painter->restore();
  }
};

// "exception <date and time>.txt" in the user's data folder, created anew: a second report of the
// same second takes a number instead of replacing the first.
QString saveReportFile(const QStringList &Lines)
{
  // A short date usually holds slashes and colons, which cannot stand in a file name. In many
  // locales it has no seconds, so equal stamps are to be expected.
  const QString stamp = TVXAClassHelper::ReplaceInvalidFileNameChars(
      QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), QStringLiteral("_"));
  const QString folder = LumoraPaths::WithSlash(LumoraPaths::UserDataFolder());
  LumoraFileOps::MakePrivatePath(folder);
  const QByteArray text = (Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  for (int attempt = 1; attempt < 1000; ++attempt) {
    // The first attempt gives "exception <stamp>.txt", the second "exception <stamp> (2).txt". The
    // folder is joined outside arg, so a percent sign in its path is never taken for a place
    // marker.
    const QString name = folder + QStringLiteral("exception %1%2.txt")
                                      .arg(stamp, attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt));
    QFile file(name);
    // NewOnly makes the existence test and the creation one step, so a file that appears in
    // between is not overwritten. The permissions let the owner alone read and write the report.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      // The flush brings out write errors, such as a full disk, while they can still be logged;
      // otherwise they would surface only when the file closes.
      if (file.write(text) == text.size() && file.flush())
        return name;
      LogMessage(QStringLiteral("Could not write the tag error report %1: %2").arg(name, file.errorString()),
                 llWarning);
      return QString();
    }
    // A name already taken leads to the next number. If the name does not exist, opening failed
    // for another reason, such as a folder without write access, and further numbers would fail
    // too.
    if (!QFileInfo::exists(name))
      break;
  }
  LogMessage(QStringLiteral("Could not save a tag error report in %1").arg(folder), llWarning);
  return QString();
}

} // namespace tagsaveerrorformunit

using namespace tagsaveerrorformunit;

// Replaces any earlier poster; installing an empty function turns posting off again.
void InstallTagSaveReportPoster(TTagSaveReportPoster Poster) { installedPoster() = std::move(Poster); }

TTagSaveErrorForm::TTagSaveErrorForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("TagSaveErrorForm"))
{
  setWindowTitle(QStringLiteral("Error Saving Tags"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Error Saving Tags"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral(
      "One or more errors have occurred when applying tags to the selected files. These files can be seen below."));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("Click the \"Send\" button to send this information to Tessolvane Design for further analysis."));
  resize(720, 520);
  setMinimumSize(480, 420);
  auto *layout = new QVBoxLayout(this);
  // The header panel is not part of this layout, so the top margin of 72 leaves it its room.
  layout->setContentsMargins(8, 72, 8, 8);
  auto *split = new QSplitter(Qt::Vertical, this);
  FList = new QListWidget(split);
  FList->setObjectName(QStringLiteral("VDT"));
  // setItemDelegate does not take ownership; the list as parent deletes the delegate.
  FList->setItemDelegate(new TErrorRowDelegate(FList));
  FList->setUniformItemSizes(true);
  // What a report would carry, readable before anything is sent.
  FReport = new QPlainTextEdit(split);
  FReport->setObjectName(QStringLiteral("ReportMemo"));
  FReport->setReadOnly(true);
  FReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);
  FPanel = new QWidget(this);
  FPanel->setObjectName(QStringLiteral("Panel1"));
  auto *panel = new QVBoxLayout(FPanel);
  panel->setContentsMargins(0, 4, 0, 0);
  panel->addWidget(new QLabel(QStringLiteral("Additional notes that may help the report reviewer:"), FPanel));
  FNotes = new QPlainTextEdit(FPanel);
  FNotes->setObjectName(QStringLiteral("AddInfoMemo"));
  FNotes->setFixedHeight(70);
  panel->addWidget(FNotes);
  layout->addWidget(FPanel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FSend = new QPushButton(QStringLiteral("Send"), this);
  FSend->setObjectName(QStringLiteral("SendButton"));
  FSend->setDefault(true);
  FClose = new QPushButton(QStringLiteral("Close"), this);
  FClose->setObjectName(QStringLiteral("CloseButton"));
  buttons->addWidget(FSend);
  buttons->addWidget(FClose);
  layout->addLayout(buttons);
  connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
  // The name of the saved file that SendReport returns is not used here.
  connect(FSend, &QPushButton::clicked, this, [this] { SendReport(); });
  DialogCreated();
}

// Blocks until the dialog is closed. An empty error list shows nothing at all.
void TTagSaveErrorForm::Execute(const std::vector<TSaveErrorItem> &Errors, QWidget *Parent)
{
  if (Errors.empty())
    return;
  TTagSaveErrorForm form(Parent);
  form.LoadErrors(Errors);
  form.exec();
}

bool TTagSaveErrorForm::IsWorthReporting(const TSaveErrorItem &Error)
{
  // The class may come with its namespace.
  const QString className = Error.ExceptionClass.section(QStringLiteral("::"), -1);
  return !Error.ExceptionMessage.contains(QLatin1String("does not contain a valid FLAC"), Qt::CaseInsensitive) &&
         className.compare(QLatin1String("EFOpenError"), Qt::CaseInsensitive) != 0;
}

// One error worth reporting is enough to enable Send, and the report then carries the whole list,
// including errors that would not count by themselves.
void TTagSaveErrorForm::LoadErrors(const std::vector<TSaveErrorItem> &Errors)
{
  FSend->setEnabled(false);
  FErrors = Errors;
  FList->clear();
  bool worth = false;
  for (const TSaveErrorItem &error : FErrors) {
    // Giving the list as parent appends the item and hands over its ownership.
    auto *item = new QListWidgetItem(FList);
    item->setData(erFileName, error.FileName);
    item->setData(erMessage, error.ExceptionMessage);
    item->setToolTip(error.FileName);
    worth = worth || IsWorthReporting(error);
  }
  FReport->setPlainText(ReportLines().join(QLatin1Char('\n')));
  FSend->setEnabled(worth);
  // isHidden reads the panel's own flag. isVisible would be false here, because Execute loads the
  // errors before the dialog is shown. The test also keeps a second load from shrinking the dialog
  // twice.
  if (!worth && !FPanel->isHidden()) {
    const int freed = FPanel->sizeHint().height();
    FPanel->hide();
    // The minimum has to drop before the resize. With a panel of 110, the height goes from 520 to
    // 410; the old minimum of 420 would stop it there.
    setMinimumHeight(std::max(0, minimumHeight() - freed));
    resize(width(), height() - freed);
  }
  FSend->setVisible(!TL2Global::IsBrandedEdition());
}

QStringList TTagSaveErrorForm::AddErrorLines(const TSaveErrorItem &Error)
{
  QStringList lines{QStringLiteral("File: %1").arg(Error.FileName),
                    QStringLiteral("Message: %1").arg(Error.ExceptionMessage),
                    QStringLiteral("ClassName: %1").arg(Error.ExceptionClass)};
  // "\r\n" comes first in the pattern so that a Windows line end is one break, not two. Empty
  // details still give one empty line.
  lines << Error.ErrorReport.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  return lines;
}

QStringList TTagSaveErrorForm::ReportLines() const
{
  QStringList lines;
  for (const TSaveErrorItem &error : FErrors)
    lines << AddErrorLines(error);
  return lines;
}

QList<QPair<QString, QString>> TTagSaveErrorForm::ReportFields() const
{
  const QString notes = FNotes->toPlainText();
  // Without the global object there is no session to ask, so type 1 is used.
  const int databaseType = L2Global() ? L2Global()->Session().DatabaseType() : 1;
  return {
      {QStringLiteral("title"), QStringLiteral("Exception when applying tags (Sent from TagSaveErrorFormUnit)")},
      {QStringLiteral("description"),
       notes.isEmpty() ? QStringLiteral("No additional information") : QStringLiteral("Additional info: \r\n") + notes},
      {QStringLiteral("l2_ver"), GetAppVersionString()},
      {QStringLiteral("os_ver"), TVXAClassHelper::GetWindowsVersionText()},
      {QStringLiteral("database_type"), TDatabaseConnection::GetDatabaseTypeName(databaseType)},
      {QStringLiteral("custom_build_id"), QString::number(TRegLumora::ReadBuildType())},
      {QStringLiteral("callstack"), ReportLines().join(QStringLiteral("\r\n"))},
  };
}

QString TTagSaveErrorForm::SendReport()
{
  const QStringList lines = ReportLines();
  // Ok starts as false, so a report that could not be posted takes the same path as a failed one.
  TTagSaveReportReply reply;
  if (installedPoster() && L2Global()) {
    // Disabled while the poster runs, so that events handled meanwhile cannot press Send again or
    // change the notes.
    setEnabled(false);
    reply = installedPoster()(L2Global()->GetReportServiceURL(kReportPath), ReportFields());
    setEnabled(true);
  }
  // Saved whatever the service answered, and before the message box appears. The file holds the
  // error lines, not the notes or the version fields.
  const QString saved = saveReportFile(lines);
  const QString answer = reply.Ok ? reply.Body : kReportFailed;
  // A reply that arrives without the expected sentence is shown as an error in the service's own
  // words.
  if (answer.contains(kReportTaken))
    MessageDlg(saveErrorMiscString(302, "Your bug report has been sent."), mtInformation, mbOK);
  else
    MessageDlg(answer, mtError, mbOK);
  return saved;
}
