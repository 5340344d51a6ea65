/*
 * Builds the window that tells the user about an unexpected exception and where its text report
 * went. Execute saves the report first, hands the resulting file name to the constructor and shows
 * the window without waiting, so its caller goes on while the window is open. An empty file name
 * is how a failed save reaches the label text.
 */
#include "shell/ExceptionReportFormUnit.h"

#include <QDir>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TExceptionReportForm::TExceptionReportForm(const TExceptionReport &Report, const QString &ReportFile, QWidget *Parent)
  : QDialog(Parent)
{
  setObjectName(QStringLiteral("BugForm"));
  setWindowTitle(QStringLiteral("Lumora Music Manager - Application Exception"));
  auto *layout = new QVBoxLayout(this);
  auto *heading = new QLabel(QStringLiteral("Lumora Music Manager met an error it did not expect."), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto *errorClass = new QLabel(QStringLiteral("Error class: ") + Report.ErrorClass, this);
  errorClass->setObjectName(QStringLiteral("ErrorClassLabel"));
  errorClass->setTextFormat(Qt::PlainText);
  layout->addWidget(errorClass);
  auto *message = new QLabel(Report.ErrorMessage, this);
  message->setObjectName(QStringLiteral("ErrorMessageLabel"));
  // QLabel guesses the text format by default, so an error text that looks like HTML would
  // otherwise be rendered instead of shown literally.
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  message->setToolTip(Report.ErrorMessage);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(message);
  auto *saved = new QLabel(this);
  saved->setObjectName(QStringLiteral("ReportFileLabel"));
  saved->setTextFormat(Qt::PlainText);
  saved->setWordWrap(true);
  saved->setTextInteractionFlags(Qt::TextSelectableByMouse);
  saved->setText(ReportFile.isEmpty()
                   ? QStringLiteral("The report of this error could not be saved; the journal holds the error.")
                   : QStringLiteral("A report of this error, with the place in the program where it occurred, was "
                                    "saved to:\n") +
                       QDir::toNativeSeparators(ReportFile) +
                       QStringLiteral("\n\nYou can go on working; the play queue was saved first."));
  layout->addWidget(saved);
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("OKButton"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  setMinimumWidth(480);
}

TExceptionReportForm *TExceptionReportForm::Execute(const TExceptionReport &Report, QWidget *Parent)
{
  const QString file = WriteExceptionReport(Report);
  auto *form = new TExceptionReportForm(Report, file, Parent);
  // The window deletes itself when it is closed, so the returned pointer must not be used after
  // that.
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Set before show(), because Qt ignores a change of modality while a window is visible.
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
  form->raise();
  return form;
}
