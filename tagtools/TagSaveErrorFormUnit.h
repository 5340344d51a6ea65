#pragma once

#include "core/types/L2DataTypesUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QPair>

#include <functional>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// What the maker's report service answered: the reply's text, or nothing when no answer came.
struct TTagSaveReportReply
{
  bool Ok = false;
  QString Body;
};
// Posts the fields, in their order, as a form to the address (the shell's web-service client:
// its proxy, time-out and address checks).
using TTagSaveReportPoster =
    std::function<TTagSaveReportReply(const QString &Url, const QList<QPair<QString, QString>> &Fields)>;
void InstallTagSaveReportPoster(TTagSaveReportPoster Poster);

// "Error Saving Tags": the files whose tags the background writer could not save, each with the
// reason, and a report of them to the maker with the user's notes.
class TTagSaveErrorForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TTagSaveErrorForm(QWidget *Parent = nullptr);
  static void Execute(const std::vector<TSaveErrorItem> &Errors, QWidget *Parent = nullptr);

  void LoadErrors(const std::vector<TSaveErrorItem> &Errors);
  // An open failure or a file that is no FLAC file is no fault of the program's.
  static bool IsWorthReporting(const TSaveErrorItem &Error);
  // "File: ", "Message: ", "ClassName: " and the details of one error.
  static QStringList AddErrorLines(const TSaveErrorItem &Error);
  QStringList ReportLines() const;
  QList<QPair<QString, QString>> ReportFields() const;
  // Posts the report and saves it into the user's data folder; the name of the saved file.
  QString SendReport();

  QListWidget *VDT() const { return FList; }
  QWidget *Panel1() const { return FPanel; }
  QPlainTextEdit *AddInfoMemo() const { return FNotes; }
  QPlainTextEdit *ReportMemo() const { return FReport; }
  QPushButton *SendButton() const { return FSend; }
  QPushButton *CloseButton() const { return FClose; }

private:
  std::vector<TSaveErrorItem> FErrors;
  QListWidget *FList;
  QWidget *FPanel;
  QPlainTextEdit *FNotes;
  QPlainTextEdit *FReport;
  QPushButton *FSend;
  QPushButton *FClose;
};
