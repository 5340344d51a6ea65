#include "shell/LumoraMainFormUnit.h"

#include "core/L2DataTypesUnit.h"
#include "core/L2EditionUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "shell/LumoraCompositionRootUnit.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QWindow>

namespace {
constexpr quint8 kStatusTextEvent = 12;
}

TLumoraMainForm::TLumoraMainForm(QWidget *Parent) : QMainWindow(Parent)
{
  setObjectName(QStringLiteral("LumoraMainForm"));
  setWindowTitle(L2Edition::ProductTitle + ' ' + L2Edition::ProductSubtitle);
  auto *client = new QLabel(this);
  client->setObjectName(QStringLiteral("ClientPanel"));
  client->setAlignment(Qt::AlignCenter);
  client->setText(L2Edition::ProductTitle);
  setCentralWidget(client);
  FStatusLabel = new QLabel(this);
  statusBar()->addWidget(FStatusLabel, 1);
  resize(960, 640);

  if (TL2Global *global = L2Global()) {
    global->SetMainForm(this);
    createDataModules();
    global->Session().SetMainFormBuilt(true);
  }
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);
}

void TLumoraMainForm::createDataModules()
{
  FDataModules = std::make_unique<TLumoraDataModules>();
  L2Global()->CreateDataModules();
  if (!FDataModules->System().Connected()) {
    LogMessage(QStringLiteral("Standard database not connected."), llError);
    FEndsAtOnce = true;
    return;
  }

  if (!FDataModules->Collection().Startup()) {
    LogMessage(QStringLiteral("Music database not connected."), llError);
    FEndsAtOnce = true;
  }
}

TLumoraMainForm::~TLumoraMainForm()
{
  FDataModules.reset();
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(GetListenerName());
  if (TL2Global *global = L2Global()) {
    global->ClearTempFolder();
    global->SetMainForm(nullptr);
  }
}

void TLumoraMainForm::HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender)
{
  if (Code == kStatusTextEvent)
    if (auto *updater = dynamic_cast<TStatusBarUpdater *>(Sender); updater && updater->PanelIndex == 0)
      FStatusLabel->setText(updater->Text);
}

bool TLumoraMainForm::event(QEvent *Event)
{
  if (Event->type() == QEvent::WindowActivate && !FActivated) {
    FActivated = true;
    if (TL2Global *global = L2Global()) {
      global->Session().SetMainFormActivated(true);
      global->Session().SetStartingUp(false);
    }
    emit FirstActivation();
  }
  return QMainWindow::event(Event);
}

void TLumoraMainForm::BringToFront(const QString &ActivationToken)
{
  if (isMinimized())
    showNormal();
  show();
  raise();
  if (!ActivationToken.isEmpty())
    qputenv("XDG_ACTIVATION_TOKEN", ActivationToken.toUtf8());
  activateWindow();
  if (QWindow *window = windowHandle())
    window->requestActivate();
}
