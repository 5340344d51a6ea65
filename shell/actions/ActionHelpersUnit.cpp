#include "shell/actions/ActionHelpersUnit.h"

#include "core/L2GlobalUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LumoraSessionUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"

namespace ActionHelpers {

TLumoraSession &session() { return *TLumoraSession::GetSession(); }
TLumoraTranslationEngine &texts() { return TLumoraTranslationEngine::GetInstance(); }
TRegLumora &settings() { return L2Global()->Settings(); }
TLumoraDataModules *modules() { return TLumoraDataModules::Get(); }

void fireBrowserEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, Sender);
}

void showInformation(const QString &Text) { MessageDlg(Text, mtInformation, mbOK); }

} // namespace ActionHelpers
