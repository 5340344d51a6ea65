#include "management/ManagementFormsUnit.h"

#include "core/L2GlobalUnit.h"
#include "core/RegLumoraUnit.h"

#include <QVBoxLayout>

#include <memory>

namespace ManagementForms {

TRegLumora &Settings()
{
  if (L2Global())
    return L2Global()->Settings();
  static std::unique_ptr<TRegLumora> own = std::make_unique<TRegLumora>();
  return *own;
}

QVBoxLayout *BodyLayout(QWidget *Dialog)
{
  auto *layout = new QVBoxLayout(Dialog);
  layout->setContentsMargins(8, 72, 8, 8);
  return layout;
}

} // namespace ManagementForms
