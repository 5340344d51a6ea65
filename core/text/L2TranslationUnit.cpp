#include "core/text/L2TranslationUnit.h"

#include "core/seams/HookSetUnit.h"
#include "core/seams/CoreSeams.h"

namespace {

class TNoTranslationEngine : public IL2TranslationEngine
{
public:
  void LoadTranslation(const QString &, const QString &) override {}
  bool Loaded() const override { return false; }
  QString GetCategoryString(const QString &, int) const override { return QStringLiteral("<not found>"); }
  int GetCategoryCount(const QString &) const override { return -1; }
  QString GetCategoryItem(const QString &, int) const override { return {}; }
};

TL2UiServices &services()
{
  static TL2UiServices installed;
  static THookSetRegistration installedAnnounced{QStringLiteral("TL2UiServices"), installed};
  return installed;
}

} // namespace

void InstallL2UiServices(const TL2UiServices &Services) { services() = Services; }

const TL2UiServices &InstalledL2UiServices() { return services(); }

IL2TranslationEngine &L2TranslationEngine()
{
  static TNoTranslationEngine none;
  IL2TranslationEngine *engine = services().TranslationEngine;
  return engine ? *engine : none;
}
