#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QElapsedTimer>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// "Beats Per Minute Counter": the user presses Beat in time with the music; the tempo is the
// number of beats between the first press and this one over the time between them.
class TBPMCounterToolBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TBPMCounterToolBaseForm(QWidget *Parent = nullptr);

  // The modal result (1 after OK, 2 after Cancel); BPMText is set whatever the result.
  static int Execute(QString &BPMText, QWidget *Parent = nullptr);

  // The tempo before the locale's decimal separator, three digits at least ("098").
  QString GetBPMText() const;
  // Milliseconds of a monotonic clock; each press reads it.
  void SetClock(std::function<qint64()> Clock) { FClock = std::move(Clock); }

  // A press of Beat at Milliseconds on the form's clock.
  void Tap(qint64 Milliseconds);
  void actBeatExecute();
  void actStopExecute();
  void actClearExecute();
  void TimerTimer();

  QLineEdit *bpmEdit() const { return FBPMEdit; }
  QLabel *timeLabel() const { return FTimeLabel; }
  QLabel *beatsLabel() const { return FBeatsLabel; }
  QAction *actBeat() const { return FBeat; }
  QAction *actStop() const { return FStop; }
  QAction *actClear() const { return FClear; }
  QTimer *Timer() const { return FTimer; }
  QPushButton *BeatButton() const { return FBeatButton; }
  QPushButton *OKButton() const { return FOKButton; }

protected:
  void showEvent(QShowEvent *Event) override;

private:
  qint64 now() const { return FClock ? FClock() : FElapsed.elapsed(); }

  QElapsedTimer FElapsed;
  std::function<qint64()> FClock;
  int FBeats = 0;
  qint64 FStartTime = 0;
  QLineEdit *FBPMEdit;
  QLabel *FTimeLabel, *FBeatsLabel;
  QAction *FBeat, *FStop, *FClear;
  QTimer *FTimer;
  QPushButton *FBeatButton, *FOKButton;
};
