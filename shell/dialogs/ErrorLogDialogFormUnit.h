#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>

class QPushButton;
class QTextBrowser;

// "View Errors": an HTML log of the problems a job found, shown without scripts, and saved on
// request as the page that is shown.
class TErrorLogDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TErrorLogDialogForm(QWidget *Owner, const QString &LogFileName);
  ~TErrorLogDialogForm() override;

  static TErrorLogDialogForm *OpenDialog() { return FOpenDialog; }
  // Shows the log modally.
  static void Execute(const QString &LogFileName, QWidget *Owner = nullptr);

  QTextBrowser *LogBrowser() const { return FBrowser; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *SaveLogButton() const { return FSaveLog; }
  // "Save Log...": the chosen file gets the page; nothing is written when none is chosen.
  void SaveLogButtonClick();

  // Asks for the file to save to; empty: cancelled. Tests replace it.
  std::function<QString()> ChooseSaveFile;

private:
  static TErrorLogDialogForm *FOpenDialog;
  QString FPage;
  QTextBrowser *FBrowser;
  QPushButton *FOK;
  QPushButton *FSaveLog;
};
