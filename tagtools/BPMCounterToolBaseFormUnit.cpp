#include "tagtools/BPMCounterToolBaseFormUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TBPMCounterToolBaseForm::TBPMCounterToolBaseForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("BPMCounterToolBaseForm"));
  setWindowTitle(QStringLiteral("Beats Per Minute Counter"));
  resize(340, 170);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Tap along with the beat (click Tap or press any key)."), this));
  FValue = new QLabel(this);
  FValue->setObjectName(QStringLiteral("BPMLabel"));
  QFont big = FValue->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  FValue->setFont(big);
  FValue->setAlignment(Qt::AlignCenter);
  layout->addWidget(FValue, 1);
  auto *buttons = new QHBoxLayout;
  FTapButton = new QPushButton(QStringLiteral("&Tap"), this);
  FTapButton->setObjectName(QStringLiteral("TapButton"));
  auto *reset = new QPushButton(QStringLiteral("&Reset"), this);
  reset->setObjectName(QStringLiteral("ResetButton"));
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  for (QPushButton *button : {FTapButton, reset, FOKButton, cancel})
    button->setAutoDefault(false);
  buttons->addWidget(FTapButton);
  buttons->addWidget(reset);
  buttons->addStretch(1);
  buttons->addWidget(FOKButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FTapButton, &QPushButton::clicked, this, [this] { Tap(FClock.elapsed()); });
  connect(reset, &QPushButton::clicked, this, &TBPMCounterToolBaseForm::Reset);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FClock.start();
  update();
}

int TBPMCounterToolBaseForm::Execute(QString &BPM, QWidget *Parent)
{
  TBPMCounterToolBaseForm form(Parent);
  const int result = form.exec() == QDialog::Accepted ? 1 : 2;
  BPM = form.BPM() > 0 ? QString::number(form.BPM()) : QString();
  return result;
}

void TBPMCounterToolBaseForm::Tap(qint64 Milliseconds)
{
  if (FTaps == 0)
    FFirst = Milliseconds;
  FLast = Milliseconds;
  ++FTaps;
  update();
}

void TBPMCounterToolBaseForm::Reset()
{
  FTaps = 0;
  FFirst = FLast = -1;
  update();
}

int TBPMCounterToolBaseForm::BPM() const
{
  if (FTaps < 2 || FLast <= FFirst)
    return 0;
  return int(std::lround(60000.0 * (FTaps - 1) / double(FLast - FFirst)));
}

void TBPMCounterToolBaseForm::keyPressEvent(QKeyEvent *Event)
{
  // Return and Escape keep their meaning; every other key is a tap.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter || Event->key() == Qt::Key_Escape) {
    QDialog::keyPressEvent(Event);
    return;
  }
  if (!Event->isAutoRepeat())
    Tap(FClock.elapsed());
}

void TBPMCounterToolBaseForm::update()
{
  const int bpm = BPM();
  FValue->setText(bpm > 0 ? QStringLiteral("%1 BPM").arg(bpm) : QStringLiteral("--- BPM"));
  FOKButton->setEnabled(bpm > 0);
}
