/*
 * Builds a fixed-size progress window whose public widgets are updated by the code that runs the
 * job. The window holds no job state: a wish to close it arrives in reject(), which turns it into
 * a click on CancelButton, and the owner's handler for that click takes over. The window goes away
 * when the owner calls accept(), as reject() never closes it.
 */
#include "cd/TranscodeProgressFormUnit.h"

#include "ui/controls/EllipsLabelUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAGradientPanelUnit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace TranscodeProgressFormUnit_cpp {

QLabel *boldLabel(QWidget *Parent, const char *Name, const QString &Text)
{
  auto *label = new QLabel(Text, Parent);
  label->setObjectName(QLatin1String(Name));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

} // namespace TranscodeProgressFormUnit_cpp

using namespace TranscodeProgressFormUnit_cpp;

TTranscodeProgressForm::TTranscodeProgressForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("TranscodeProgressForm"));
  setWindowTitle(QStringLiteral("Please wait. Transcoding files."));
  // With CustomizeWindowHint only the hints listed here apply, so the title bar has no close
  // button; Escape still arrives in reject().
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(420, 230);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  GradientPanel = new TVXAGradientPanel(this);
  GradientPanel->setObjectName(QStringLiteral("GradientPanel"));
  GradientPanel->SetGradientStyle(gsVertical);
  const TLumoraStyleManager &styles = GetLumoraStyleManager();
  GradientPanel->SetBeginColor(styles.HeaderEndColor);
  GradientPanel->SetEndColor(styles.HeaderColor);
  outer->addWidget(GradientPanel);

  auto *layout = new QVBoxLayout(GradientPanel);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(4);
  CurrentFileLabel = boldLabel(GradientPanel, "CurrentFileLabel", QStringLiteral("Current file:"));
  Label5 = new TEllipsLabel(GradientPanel);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->SetEllipsType(etPathEllips);
  ProgressBar2 = new QProgressBar(GradientPanel);
  ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
  // A report of 100 percent leaves the bar one step short of full.
  ProgressBar2->setRange(0, 101);
  ProgressBar2->setTextVisible(false);
  Label4 = new QLabel(GradientPanel);
  Label4->setObjectName(QStringLiteral("Label4"));
  OverallLabel = boldLabel(GradientPanel, "OverallLabel", QStringLiteral("Overall progress"));
  ProgressBar1 = new QProgressBar(GradientPanel);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  auto *status = new TEllipsLabel(GradientPanel);
  // The ellipsis mode is set through the local pointer because Label2 is declared as a plain
  // QLabel.
  status->SetEllipsType(etEndEllips);
  Label2 = status;
  Label2->setObjectName(QStringLiteral("Label2"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"), GradientPanel);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  for (QWidget *widget : std::initializer_list<QWidget *>{CurrentFileLabel, Label5, ProgressBar2, Label4})
    layout->addWidget(widget);
  layout->addSpacing(8);
  for (QWidget *widget : std::initializer_list<QWidget *>{OverallLabel, ProgressBar1, Label2})
    layout->addWidget(widget);
  layout->addStretch();
  layout->addWidget(CancelButton, 0, Qt::AlignRight);
  // Comes last, when the widgets and their texts exist to be translated.
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

void TTranscodeProgressForm::SetRippingCaption() { setWindowTitle(QStringLiteral("Please wait. Ripping CD-Tracks.")); }

void TTranscodeProgressForm::reject()
{
  // A disabled button means that cancelling was already requested, so further Escape presses do
  // nothing. The base reject() is left out on purpose: it would close the window under a running
  // job.
  if (CancelButton->isEnabled())
    CancelButton->click();
}
