/*
 * Measures a tempo from presses of the Beat button and hands it back as text. Each press reaches
 * Tap with the clock's reading: the first opens a count, and later ones work out the tempo from
 * the start time and the beat number. The enabled state of the Stop action doubles as the flag
 * that a count is running, so stopping or showing the form makes the next press a first one. The
 * timer only refreshes the labels and has no part in the tempo.
 */
#include "tagtools/BPMCounterToolBaseFormUnit.h"

#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TBPMCounterToolBaseForm::TBPMCounterToolBaseForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("BPMCounterToolBaseForm"))
{
  setWindowTitle(QStringLiteral("Beats Per Minute Counter"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Beats Per Minute Counter"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Click the Beat button to count the beat"));
  resize(400, 250);
  FElapsed.start();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  auto *grid = new QGridLayout;
  FBPMEdit = new QLineEdit(this);
  FBPMEdit->setObjectName(QStringLiteral("bpmEdit"));
  FBPMEdit->setReadOnly(true);
  FBPMEdit->setFixedWidth(80);
  auto *bpmLabel = new QLabel(QStringLiteral("B&eats Per Minute:"), this);
  bpmLabel->setBuddy(FBPMEdit);
  FTimeLabel = new QLabel(this);
  FTimeLabel->setObjectName(QStringLiteral("timeLabel"));
  FBeatsLabel = new QLabel(this);
  FBeatsLabel->setObjectName(QStringLiteral("beatsLabel"));
  grid->addWidget(bpmLabel, 0, 0);
  grid->addWidget(FBPMEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Elapsed Time:"), this), 1, 0);
  grid->addWidget(FTimeLabel, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Number Of Beats:"), this), 2, 0);
  grid->addWidget(FBeatsLabel, 2, 1);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  layout->addStretch(1);

  FBeat = new QAction(QStringLiteral("&Beat"), this);
  FBeat->setObjectName(QStringLiteral("actBeat"));
  FStop = new QAction(QStringLiteral("&Stop"), this);
  FStop->setObjectName(QStringLiteral("actStop"));
  FClear = new QAction(QStringLiteral("&Clear"), this);
  FClear->setObjectName(QStringLiteral("actClear"));
  connect(FBeat, &QAction::triggered, this, &TBPMCounterToolBaseForm::actBeatExecute);
  connect(FStop, &QAction::triggered, this, &TBPMCounterToolBaseForm::actStopExecute);
  connect(FClear, &QAction::triggered, this, &TBPMCounterToolBaseForm::actClearExecute);
  auto *buttons = new QHBoxLayout;
  // The button follows its action both ways: a click triggers the action, and a change of the
  // action's enabled state is copied to the button, so the slots need only switch the action.
  const auto actionButton = [this, buttons](QAction *Action, const char *Name) {
    auto *button = new QPushButton(Action->text(), this);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoDefault(false);
    button->setEnabled(Action->isEnabled());
    connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    connect(Action, &QAction::changed, button, [button, Action] { button->setEnabled(Action->isEnabled()); });
    buttons->addWidget(button);
    return button;
  };
  FBeatButton = actionButton(FBeat, "BeatButton");
  actionButton(FStop, "StopButton");
  actionButton(FClear, "ClearButton");
  buttons->addStretch(1);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setAutoDefault(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  buttons->addWidget(FOKButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  FTimer = new QTimer(this);
  FTimer->setInterval(50);
  connect(FTimer, &QTimer::timeout, this, &TBPMCounterToolBaseForm::TimerTimer);
  actClearExecute();
  FStop->setEnabled(false);
  DialogCreated();
}

int TBPMCounterToolBaseForm::Execute(QString &BPMText, QWidget *Parent)
{
  TBPMCounterToolBaseForm form(Parent);
  const int result = form.exec() == QDialog::Accepted ? 1 : 2;
  BPMText = form.GetBPMText();
  return result;
}

// Each showing starts a fresh count. The focus goes to Beat last so that the space bar can tap the
// beat.
void TBPMCounterToolBaseForm::showEvent(QShowEvent *Event)
{
  actClearExecute();
  FStop->setEnabled(false);
  FTimer->stop();
  FClear->setEnabled(true);
  TDialogBaseForm::showEvent(Event);
  FBeatButton->setFocus();
}

void TBPMCounterToolBaseForm::actBeatExecute() { Tap(now()); }

void TBPMCounterToolBaseForm::Tap(qint64 Milliseconds)
{
  if (!FTimer->isActive())
    FTimer->start();
  // A disabled Stop means no count is running. This press is beat 1 and gives no tempo yet, as
  // there is no interval to measure.
  if (!FStop->isEnabled()) {
    FStop->setEnabled(true);
    FClear->setEnabled(false);
    FBeats = 1;
    FStartTime = Milliseconds;
    TimerTimer();
    return;
  }
  // The time of this press, not of the last label update: the tempo is exact to the clock.
  const qint64 elapsed = Milliseconds - FStartTime;
  // A press within the same millisecond as the first would divide by zero; it is not counted as a
  // beat.
  if (elapsed <= 0)
    return;
  // FBeats still holds the number of earlier presses, which is the number of intervals. With
  // presses at 0, 500 and 1000 ms the second gives 60 / 0.5 * 1 = 120 and the third 60 / 1.0 * 2 =
  // 120.
  const double bpm = 60.0 / (double(elapsed) / 1000.0) * FBeats;
  QLocale locale;
  // GetBPMText cuts only at the decimal separator, so a group separator would stay in its result:
  // 1200 must not become "1,200".
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  FBPMEdit->setText(locale.toString(bpm, 'f', 2));
  ++FBeats;
  FBeatsLabel->setText(QString::number(FBeats));
}

void TBPMCounterToolBaseForm::TimerTimer()
{
  // The lower bound keeps a clock that reads less than the start time from showing negative
  // figures. 65000 ms gives "01:05".
  const qint64 elapsed = std::max<qint64>(0, now() - FStartTime);
  FTimeLabel->setText(QStringLiteral("%1:%2")
                          .arg(elapsed / 60000, 2, 10, QLatin1Char('0'))
                          .arg((elapsed / 1000) % 60, 2, 10, QLatin1Char('0')));
  FBeatsLabel->setText(QString::number(FBeats));
}

// Leaves the tempo and the count on display; the next press of Beat begins again at 1.
void TBPMCounterToolBaseForm::actStopExecute()
{
  FStop->setEnabled(false);
  FTimer->stop();
  FClear->setEnabled(true);
}

void TBPMCounterToolBaseForm::actClearExecute()
{
  FBeats = 0;
  FBPMEdit->clear();
  FTimeLabel->setText(QStringLiteral("00:00"));
  FBeatsLabel->setText(QStringLiteral("0"));
}

QString TBPMCounterToolBaseForm::GetBPMText() const
{
  // The separator must come from the same default locale that Tap formats with. "98.36" becomes
  // "98" and then "098"; an empty field stays empty.
  QString text = FBPMEdit->text();
  const qsizetype separator = text.indexOf(QLocale().decimalPoint());
  if (separator >= 0)
    text.truncate(separator);
  if (text.size() == 1 || text.size() == 2)
    text = text.rightJustified(3, QLatin1Char('0'));
  return text;
}
