/*
 * Shows a modal dialog that blanks the rewritable disc in a writer and tells the caller whether
 * that worked. The constructor builds the controls and fills the speed list from the burner; OK
 * turns the choices into a TBlankJob, runs it through BurnOperation and closes the dialog.
 * FErasing guards the time in between: while it is set, a second OK does nothing and done()
 * refuses to close, so it must be cleared before the final done(). Execute takes the outcome from
 * Erased(), not from the dialog's result code.
 */
#include "cd/EraseDiscFormUnit.h"

#include "cd/BurnEngineUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TEraseDiscForm::TEraseDiscForm(IBurnEngine &Burner, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("EraseDiscForm")), FBurner(Burner)
{
  setWindowTitle(QStringLiteral("Erase CD-RW Disc"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Erase CD-RW Disc"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Blank the rewritable disc in the writer"));
  resize(460, 356);

  auto *body = new QWidget(this);
  body->setObjectName(QStringLiteral("BodyPanel"));
  body->setGeometry(12, 70, 436, 240);
  auto *layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *intro =
      new QLabel(QStringLiteral("Select erase type. Full erase takes much longer than fast erase. Fast erase is "
                                "preferred in most situations."),
                 body);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  // Both radio buttons have the same parent, which makes Qt treat them as one exclusive pair; OK
  // therefore needs to look at rbFullErase alone.
  rbFastErase = new QRadioButton(QStringLiteral("Fast erase (only TOC will be erased)"), body);
  rbFastErase->setObjectName(QStringLiteral("rbFastErase"));
  rbFastErase->setChecked(true);
  rbFullErase = new QRadioButton(QStringLiteral("Full erase (whole disc will be erased)"), body);
  rbFullErase->setObjectName(QStringLiteral("rbFullErase"));
  layout->addWidget(rbFastErase);
  layout->addWidget(rbFullErase);
  auto *speedRow = new QHBoxLayout;
  speedRow->addWidget(new QLabel(QStringLiteral("Erasing speed:"), body));
  cmbSpeed = new QComboBox(body);
  cmbSpeed->setObjectName(QStringLiteral("cmbSpeed"));
  speedRow->addWidget(cmbSpeed, 1);
  layout->addLayout(speedRow);
  chbEjectAfter = new QCheckBox(QStringLiteral("Eject disk after erasing"), body);
  chbEjectAfter->setObjectName(QStringLiteral("chbEjectAfter"));
  chbEjectAfter->setChecked(true);
  layout->addWidget(chbEjectAfter);
  auto *warning = new QLabel(QStringLiteral("WARNING: All existing data will be lost after erasing!"), body);
  warning->setObjectName(QStringLiteral("WarningLabel"));
  QFont bold = warning->font();
  bold.setBold(true);
  warning->setFont(bold);
  warning->setWordWrap(true);
  layout->addWidget(warning);
  ProgressCaption = new QLabel(QStringLiteral("Erasing disc, please wait"), body);
  ProgressCaption->setObjectName(QStringLiteral("ProgressCaption"));
  auto *progressRow = new QHBoxLayout;
  ProgressBar = new QProgressBar(body);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  ProgressLabel = new QLabel(QStringLiteral("0 %"), body);
  ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  progressRow->addWidget(ProgressBar, 1);
  progressRow->addWidget(ProgressLabel);
  layout->addWidget(ProgressCaption);
  layout->addLayout(progressRow);
  layout->addStretch(1);
  // The progress widgets are laid out now but stay hidden until OK starts the erase.
  for (QWidget *widget : std::initializer_list<QWidget *>{ProgressCaption, ProgressBar, ProgressLabel})
    widget->hide();

  auto *buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("ButtonPanel"));
  buttons->setGeometry(8, 356 - 38, 444, 32);
  auto *row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  OKButton = new QPushButton(QStringLiteral("OK"), buttons);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  row->addWidget(OKButton);
  row->addWidget(CancelButton);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  // 2 is also the code of an erase that failed; a successful one closes with 1.
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });

  // Each entry carries its two speed numbers as a two-element list, which OKButtonClick unpacks
  // again in the same order.
  for (const TBurnSpeed &speed : FBurner.GetSpeedList())
    cmbSpeed->addItem(speed.StrSpeed, QVariant::fromValue(QList<int>{speed.SpeedInPoint, speed.SpeedInSize}));
  // Selects the last speed of the list. With no speeds the index is -1, no entry is current, and
  // OKButtonClick then leaves job.Speed at its default.
  cmbSpeed->setCurrentIndex(cmbSpeed->count() - 1);
  DialogCreated();
}

bool TEraseDiscForm::Execute(IBurnEngine &Burner, QWidget *Parent)
{
  TEraseDiscForm form(Burner, Parent);
  form.exec();
  // Cancelled: the writer goes as the dialog does.
  Burner.Release(false);
  return form.Erased();
}

void TEraseDiscForm::OKButtonClick()
{
  // This method is public, so disabling the button alone would not stop a second call during an
  // erase.
  if (FErasing)
    return;
  TBlankJob job;
  job.FullErase = rbFullErase->isChecked();
  const QList<int> speed = cmbSpeed->currentData().value<QList<int>>();
  if (speed.size() == 2)
    job.Speed = {speed.at(0), speed.at(1), cmbSpeed->currentText()};
  job.EjectAfter = chbEjectAfter->isChecked();
  for (QWidget *widget : std::initializer_list<QWidget *>{ProgressCaption, ProgressBar, ProgressLabel})
    widget->show();
  CancelButton->setEnabled(false);
  OKButton->setEnabled(false);
  FErasing = true;
  TBurnCallbacks callbacks;
  callbacks.Progress = [this](int Percent) {
    // QProgressBar ignores a value outside its range, so a report of 104 would leave the bar where
    // it was; clamped, it shows 100.
    ProgressBar->setValue(qMin(Percent, 100));
    ProgressLabel->setText(QStringLiteral("%1 %").arg(qMin(Percent, 100)));
  };
  try {
    BurnOperation::Run([this, job](const TBurnCallbacks &Reports) { FBurner.Blank(job, Reports); }, callbacks);
    // Reached only when Run returns without throwing, so an EBurnEngine error leaves FErased false
    // and the dialog closes with 2.
    FErased = true;
  } catch (const EBurnEngine &Error) {
    MessageDlg(Error.Message(), mtError, mbOK);
  }
  // Must come before done() below, which would otherwise ignore the call and leave the dialog
  // open.
  FErasing = false;
  ProgressBar->setValue(100);
  ProgressLabel->setText(QStringLiteral("100 %"));
  FBurner.Release(false);
  done(FErased ? 1 : 2);
}

// QDialog sends accept, reject, Escape and the title bar's close button through done(), so this
// one test covers them all.
void TEraseDiscForm::done(int Result)
{
  // The window stays while the disc is being erased.
  if (!FErasing)
    TDialogBaseForm::done(Result);
}
