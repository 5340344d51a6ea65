#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPushButton;

// "Beats Per Minute Counter": the user taps along with the music (the Tap button, or any key);
// the tempo is the number of beats between the first and the last tap over the time between them.
class TBPMCounterToolBaseForm : public QDialog
{
  Q_OBJECT

public:
  explicit TBPMCounterToolBaseForm(QWidget *Parent = nullptr);

  // The modal result (1 after OK) and the counted tempo as text (empty before two taps).
  static int Execute(QString &BPM, QWidget *Parent = nullptr);

  // A tap at Milliseconds on the form's clock.
  void Tap(qint64 Milliseconds);
  void Reset();
  // The counted tempo, rounded; 0 before two taps.
  int BPM() const;
  QPushButton *TapButton() const { return FTapButton; }
  QPushButton *OKButton() const { return FOKButton; }

protected:
  void keyPressEvent(QKeyEvent *Event) override;

private:
  void update();

  QElapsedTimer FClock;
  qint64 FFirst = -1, FLast = -1;
  int FTaps = 0;
  QLabel *FValue;
  QPushButton *FTapButton;
  QPushButton *FOKButton;
};
