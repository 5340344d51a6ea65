#pragma once

#include "shell/ExceptionNotifyUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QPair>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// What both report windows share: the short and the long description, the length check of the
// description, and the post of the report's fields to the maker's report service.
class TBugReportBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  using TFields = QList<QPair<QString, QString>>;

  // The description counts with more than 20 characters after trimming; a shorter one is shown
  // light red and blocks sending.
  void DescriptionMemoChange();
  bool DescriptionLongEnough() const;
  // The report's form fields, in the order they are posted.
  virtual TFields ReportFields() const = 0;
  // Posts the fields and tells the user the outcome; true when the service took the report.
  bool SendReport();

  QLineEdit *ShortDescEdit = nullptr;
  QPlainTextEdit *DescriptionMemo = nullptr;
  QLabel *HelperLabel = nullptr;
  QTabWidget *Pages = nullptr;
  // Everything that goes out besides what the user types, shown before it is sent.
  QPlainTextEdit *SentDetailsMemo = nullptr;

protected:
  TBugReportBaseForm(QWidget *Owner, const QString &Name);
  // The fields of the table, the exception's own ones given.
  TFields fields(const QString &Title, const QString &ErrorClass, const QString &ErrorMessage, const QString &FormClass,
                 const QString &FormName, const QString &CallStack) const;
  void showSentDetails();
};

// "Submit Bug Report", opened by "Report a Bug".
class TBugReporterForm : public TBugReportBaseForm
{
  Q_OBJECT

public:
  explicit TBugReporterForm(QWidget *Owner = nullptr);
  // Shows the window; closing it with "Report" sends the report.
  static void Execute(QWidget *Owner = nullptr);

  TFields ReportFields() const override;
  // OK is refused while the description is too short.
  void done(int Result) override;

  QPushButton *OKButton = nullptr;
  QPushButton *CancelButton = nullptr;
};

// "Lumora Music Manager - Application Exception": an exception the program did not expect, with
// the text copy of its report already saved, which the user can send.
class TBugForm : public TBugReportBaseForm
{
  Q_OBJECT

public:
  TBugForm(const TExceptionReport &Report, const QString &ReportFile, QWidget *Owner = nullptr);
  // Writes the text copy and shows the window, modal to the program without waiting.
  static TBugForm *Execute(const TExceptionReport &Report, QWidget *Owner = nullptr);

  TFields ReportFields() const override;
  void ReportButtonClick();

  QLabel *ErrorClassLabel = nullptr;
  QLabel *ErrorMessageLabel = nullptr;
  QLabel *ReportFileLabel = nullptr;
  QPushButton *ReportButton = nullptr;
  QPushButton *OKButton = nullptr;

private:
  TExceptionReport FReport;
  QString FReportFile;
};
