/*
 * Gives the command units short ways to the program-wide objects, the browser events and the
 * information box, and lets menus grey out entries that have nothing to act on. That greying lives
 * in connections made on each menu, so it lasts only while the menu is open.
 */
#include "shell/actions/ActionHelpersUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace ActionHelpers {

TLumoraSession &session() { return *TLumoraSession::GetSession(); }
TLumoraTranslationEngine &texts() { return TLumoraTranslationEngine::GetInstance(); }
TRegLumora &settings() { return L2Global()->Settings(); }
ILumoraDataModules *modules() { return ILumoraDataModules::Get(); }

void fireBrowserEvent(TEventCode Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, Sender);
}

void showInformation(const QString &Text) { MessageDlg(Text, mtInformation, mbOK); }

void ShowWorkWhileOpen(const QList<QAction *> &Entries, const TWorkJudge &Judge)
{
  // An action can sit in several menus and a menu can hold several entries, so the set connects
  // each menu once per call. Only menus that already hold an entry are found.
  QSet<QMenu *> menus;
  for (const QAction *entry : Entries)
    for (QObject *holder : entry->associatedObjects())
      if (auto *menu = qobject_cast<QMenu *>(holder))
        menus.insert(menu);
  for (QMenu *menu : menus) {
    // The menu's actions are read at each opening, so entries added later are judged too.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, Judge] {
      for (QAction *entry : menu->actions())
        if (bool work = true; Judge(*entry, work))
          entry->setEnabled(work);
    });
    // Here the judge only tells which entries it knows; its verdict on work is ignored.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu, Judge] {
      for (QAction *entry : menu->actions())
        if (bool work = true; Judge(*entry, work))
          entry->setEnabled(true);
    });
  }
}

} // namespace ActionHelpers
