#pragma once

#include "shell/ExceptionNotifyUnit.h"

#include <QDialog>

class QLabel;

// The window of an exception the program did not expect, while reports cannot be sent from the
// program: it names the error and the text report it saved for a report by hand. Closing it
// returns to the program.
class TExceptionReportForm : public QDialog
{
  Q_OBJECT

public:
  TExceptionReportForm(const TExceptionReport &Report, const QString &ReportFile, QWidget *Parent = nullptr);

  // Writes the text report and shows the window for it, modal to the program without waiting.
  static TExceptionReportForm *Execute(const TExceptionReport &Report, QWidget *Parent = nullptr);
};
