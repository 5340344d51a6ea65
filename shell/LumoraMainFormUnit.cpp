#include "shell/LumoraMainFormUnit.h"

#include "core/L2DataTypesUnit.h"
#include "core/L2EditionUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/RegLumoraDatabaseSettings.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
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
  TL2Global &global = *L2Global();
  TSystemDatabaseOptions options;
  options.DataFolder = TRegLumora::GetUserDataFolder();
  options.Hooks.MiscString = [](int Index) { return GetMiscString(Index); };
  options.Hooks.StartupString = [](int Index) { return GetStartupString(Index); };
  options.Hooks.SetSplashStatus = [&global](const QString &Text) { global.SetSplashStatus(Text); };
  options.PasswordKey = global.Settings().GetPasswordKey();
  FStandardDataModule = std::make_unique<TStandardDatabaseDataModule>(options);
  SetStandardDataModule(FStandardDataModule.get());
  global.CreateDataModules();
  if (!FStandardDataModule->Connected()) {
    LogMessage(QStringLiteral("Standard database not connected."), llError);
    FEndsAtOnce = true;
    return;
  }

  FDatabaseSettings = std::make_unique<TRegLumoraDatabaseSettings>(global.Settings());
  FDatabaseSession = std::make_unique<TLumoraDatabaseSession>(global.Session());
  TDatabaseUiHooks hooks = options.Hooks;
  hooks.ChooseDatabaseFile = [this](const QString &CurrentFile) {
    QFileDialog dialog(this, QStringLiteral("Choose or create a music database"), QFileInfo(CurrentFile).path());
    dialog.setObjectName(QStringLiteral("ChooseDatabaseDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is opened, never replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({QStringLiteral("Music databases (*.sqlite)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("sqlite"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
  };
  FLumoraDataModule = std::make_unique<TLumoraDataModule>(*FDatabaseSettings, *FDatabaseSession, hooks);
  if (!FLumoraDataModule->Startup()) {
    LogMessage(QStringLiteral("Music database not connected."), llError);
    FEndsAtOnce = true;
  }
}

TLumoraMainForm::~TLumoraMainForm()
{
  FLumoraDataModule.reset();
  SetStandardDataModule(nullptr);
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
