#include "shell/actions/ActionDataModuleUnit.h"

#include "core/L2GlobalUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/RegLumoraUnit.h"
#include "ui/ThemeIconsUnit.h"

#include <QAction>
#include <QActionGroup>

namespace {

TActionDataModule *GModule = nullptr;

enum : quint8 { evShowDetails = 108, evShowThumbnails = 109, evShowFileBrowser = 110 };

void fireBrowserEvent(quint8 Code) { NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, -1, nullptr); }

} // namespace

TActionDataModule::TActionDataModule(QObject *Owner) : QObject(Owner)
{
  setObjectName(QStringLiteral("ActionDataModule"));
  auto *kinds = new QActionGroup(this);
  FViewDetails = add("ViewDetailsAction", QStringLiteral("Details"), "view-list", true);
  FViewThumbnails = add("ViewThumbnailsAction", QStringLiteral("Thumbnails"), "view-grid", true);
  kinds->addAction(FViewDetails);
  kinds->addAction(FViewThumbnails);
  connect(FViewDetails, &QAction::triggered, this, [] {
    L2Global()->Settings().SetThumbnailMode(false);
    fireBrowserEvent(evShowDetails);
  });
  connect(FViewThumbnails, &QAction::triggered, this, [] {
    L2Global()->Settings().SetThumbnailMode(true);
    fireBrowserEvent(evShowThumbnails);
  });
  FViewFB = add("ViewFBAction", QStringLiteral("File Browser"), "folder");
  connect(FViewFB, &QAction::triggered, this, [] { fireBrowserEvent(evShowFileBrowser); });
  FInternalPlayer = add("InternalPlayerAction", QStringLiteral("Player"), "audio-x-generic", true);
  for (const char *name : {"CDRipAction", "CompareDatabaseAction", "DatabaseManagementAction"}) {
    QAction *action = add(name, QString::fromLatin1(name).chopped(6), nullptr);
    action->setVisible(false);
    action->setEnabled(false);
  }
  GModule = this;
}

TActionDataModule::~TActionDataModule()
{
  if (GModule == this)
    GModule = nullptr;
}

TActionDataModule *TActionDataModule::Get() { return GModule; }

QAction *TActionDataModule::add(const char *Name, const QString &Text, const char *Icon, bool Checkable)
{
  auto *action = new QAction(Text, this);
  action->setObjectName(QLatin1String(Name));
  action->setCheckable(Checkable);
  if (Icon)
    action->setIcon(ThemeIcon(QLatin1String(Icon)));
  FActions << action;
  return action;
}

QAction *TActionDataModule::FindAction(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}
