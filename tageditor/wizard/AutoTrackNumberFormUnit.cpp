#include "tageditor/wizard/AutoTrackNumberFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TAutoTrackNumberForm::TAutoTrackNumberForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("AutoTrackNumberForm"));
  setWindowTitle(QStringLiteral("Auto Track Numbering"));
  auto *group = new QGroupBox(QStringLiteral(" Auto Track Numbering "), this);
  auto *label = new QLabel(QStringLiteral("Initial track number:"), group);
  FSpin = new TVXASpinEditXP(group);
  FSpin->setObjectName(QStringLiteral("InitialTrackEdit"));
  FSpin->SetMinValue(1);
  FSpin->SetMaxValue(9999);
  FSpin->SetValue(1);
  FSpin->setFixedSize(80, 21);
  label->setBuddy(FSpin->Edit());
  FIncludeTotal = new QCheckBox(QStringLiteral("Include Total Tracks"), group);
  FIncludeTotal->setObjectName(QStringLiteral("IncludeTotalCheckBox"));
  auto *grid = new QGridLayout(group);
  grid->addWidget(label, 0, 0);
  grid->addWidget(FSpin, 0, 1);
  grid->addWidget(FIncludeTotal, 1, 0, 1, 2);

  QHBoxLayout *buttons = MakeOKCancelRow(this, FOKButton, FCancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

int TAutoTrackNumberForm::Execute(int &StartNumber, bool &IncludeTotal, TRegLumora *Settings)
{
  std::unique_ptr<TRegLumora> own;
  if (!Settings && L2Global())
    Settings = &L2Global()->Settings();
  if (!Settings) {
    own = std::make_unique<TRegLumora>();
    Settings = own.get();
  }
  TAutoTrackNumberForm form;
  form.FIncludeTotal->setChecked(Settings->GetAutoTUseMinMax());
  // Esc and the window's close button answer Cancel.
  const int result = form.exec() == 1 ? 1 : 2;
  if (result == 1) {
    StartNumber = form.FSpin->Value();
    IncludeTotal = form.FIncludeTotal->isChecked();
    Settings->SetAutoTUseMinMax(IncludeTotal);
  }
  return result;
}
