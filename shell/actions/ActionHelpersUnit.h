#pragma once

// What the command units of the action list share: the program-wide objects they reach, the
// browser events they fire and the message they show most.

#include "core/EventCodes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QMenu;
class ILumoraDataModules;
class TLumoraEventObject;
class TLumoraSession;
class TLumoraTranslationEngine;
class TRegLumora;

namespace ActionHelpers {

// The commands fire the browser events by their names in the one table.
using namespace LumoraEvent;

TLumoraSession &session();
TLumoraTranslationEngine &texts();
TRegLumora &settings();
// nullptr while no main window has made the data modules.
ILumoraDataModules *modules();

void fireBrowserEvent(TEventCode Code, const QVariant &Value = -1, TLumoraEventObject *Sender = nullptr);
void showInformation(const QString &Text);

// Whether an entry's command has anything to act on now; false when the judge does not know the
// entry (its state is left alone).
using TWorkJudge = std::function<bool(const QAction &Entry, bool &HasWork)>;
// While a menu that offers one of Entries is open, the entries Judge knows are enabled only
// where they have work; once it closes they are enabled again, so that keys, buttons and other
// menus always reach the commands.
void ShowWorkWhileOpen(const QList<QAction *> &Entries, const TWorkJudge &Judge);

} // namespace ActionHelpers
