#include "management/ManagementFormsUnit.h"

#include "management/AddFilesModelUnit.h"
#include "ui/FormSettingsUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"

#include <QVBoxLayout>

namespace ManagementForms {

TRegLumora &Settings() { return FormSettings(); }

QVBoxLayout *BodyLayout(QWidget *Dialog)
{
  auto *layout = new QVBoxLayout(Dialog);
  layout->setContentsMargins(8, 72, 8, 8);
  return layout;
}

QString VolumeCaption(TLumoraDataModule &Module, int VolumeId)
{
  if (VolumeId == -1)
    return QString();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  return AddFilesModel::VolumeLabel(Module, VolumeId, texts.GetAddToDBWizardString(15), texts.GetAddToDBWizardString(16));
}

} // namespace ManagementForms
