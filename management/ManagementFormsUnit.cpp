#include "management/ManagementFormsUnit.h"

#include "ui/FormSettingsUnit.h"

#include <QVBoxLayout>

namespace ManagementForms {

TRegLumora &Settings() { return FormSettings(); }

QVBoxLayout *BodyLayout(QWidget *Dialog)
{
  auto *layout = new QVBoxLayout(Dialog);
  layout->setContentsMargins(8, 72, 8, 8);
  return layout;
}

} // namespace ManagementForms
