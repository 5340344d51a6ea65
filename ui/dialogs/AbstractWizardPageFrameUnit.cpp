#include "ui/dialogs/AbstractWizardPageFrameUnit.h"

#include "ui/dialogs/IWizardInterfaceUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/VXAStyleManagerClassUnit.h"

TAbstractWizardPageFrame::TAbstractWizardPageFrame(QWidget *Wizard, const QString &Name)
    : QFrame(Wizard), FWizard(Wizard)
{
  setObjectName(Name);
  resize(477, 328);
  hide();
}

void TAbstractWizardPageFrame::PageCreated()
{
  GetVXAStyleManager().ApplyStyle(FWizard, 0);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

IWizardMainForm *TAbstractWizardPageFrame::GetWizardMainForm() const
{
  return dynamic_cast<IWizardMainForm *>(FWizard);
}

void TAbstractWizardPageFrame::SetVertScrollPosition(int Value)
{
  // childrenRect() is where the children stand now, already moved up by the current position.
  const int contentHeight = childrenRect().isNull() ? 0 : childrenRect().bottom() + 1 + FVertScrollPosition;
  const int position = std::clamp(Value, 0, std::max(0, contentHeight - height()));
  if (position == FVertScrollPosition)
    return;
  scroll(0, FVertScrollPosition - position);
  FVertScrollPosition = position;
}
