#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TEllipsLabel;
class TVXAGradientPanel;

// The progress window of every encode job (converting, ripping, preparing a disc): the current
// file with its own bar and times, the overall bar and a status line. Cancel has no action of its
// own: the window that runs the job connects it.
class TTranscodeProgressForm : public QDialog
{
  Q_OBJECT

public:
  explicit TTranscodeProgressForm(QWidget *Parent = nullptr);

  // The caption while CD tracks are ripped.
  void SetRippingCaption();

  TVXAGradientPanel *GradientPanel;
  QLabel *CurrentFileLabel;
  TEllipsLabel *Label5;
  QProgressBar *ProgressBar2;
  QLabel *Label4;
  QLabel *OverallLabel;
  QProgressBar *ProgressBar1;
  QLabel *Label2;
  QPushButton *CancelButton;

protected:
  // Closing the window is Cancel: the job decides when the window goes.
  void reject() override;
};
