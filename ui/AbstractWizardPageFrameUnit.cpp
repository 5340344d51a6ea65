/*
 * Base of the wizard pages: it keeps the owning wizard both as parent widget and as the object
 * through which a page reaches the wizard's interface.
 */
#include "ui/AbstractWizardPageFrameUnit.h"

#include "ui/IWizardInterfaceUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/VXAStyleManagerClassUnit.h"

TAbstractWizardPageFrame::TAbstractWizardPageFrame(QWidget *Wizard, const QString &Name)
  : QFrame(Wizard)
  , FWizard(Wizard)
{
  setObjectName(Name);
  resize(477, 328);
  // An explicitly hidden child stays hidden when the wizard is shown, until the page itself is
  // shown.
  hide();
}

void TAbstractWizardPageFrame::PageCreated()
{
  // The style goes to the whole wizard, the translation below to this page only.
  GetVXAStyleManager().ApplyStyle(FWizard, 0);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

IWizardMainForm *TAbstractWizardPageFrame::GetWizardMainForm() const
{
  // A cast across to an interface that QWidget knows nothing of; it gives null when the wizard
  // does not implement it.
  return dynamic_cast<IWizardMainForm *>(FWizard);
}
