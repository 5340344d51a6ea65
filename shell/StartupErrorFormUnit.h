#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Shown after the second failed start in a row: the journal copy of that start, which the user
// can send with a few notes to the maker's report service.
class TStartupErrorForm : public QDialog
{
  Q_OBJECT

public:
  explicit TStartupErrorForm(QWidget *Owner = nullptr);

  // Shows the journal copy, followed by the journal of the start before when one was kept beside
  // it, so that a first failure is in the report as well.
  void LoadJournal(const QString &FileName);
  // Opens the journal copy with the desktop's viewer for text files.
  void ViewJournalButtonClick();
  // The report's form fields, in the order they are sent.
  QList<QPair<QString, QString>> ReportFields() const;
  void SendButtonClick();

  QPlainTextEdit *ErrorMemo;
  QLabel *Label1;
  QPlainTextEdit *AddInfoMemo;
  QLabel *Label2;
  QLabel *Label3;
  QLabel *Label4;
  QPushButton *ViewJournalButton;
  QPushButton *SendButton;
  QPushButton *OKButton;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  // The service's answer, or "Unspecified error." when the post failed.
  QString postReport();
  void saveLocalCopy() const;

  QString FJournalFile;
};

// Creates the window without an owner, loads the journal copy, shows it modally and frees it.
void ShowStartupErrorWindow(const QString &JournalCopy);
