#pragma once

// What the command units of the action list share: the program-wide objects they reach, the
// browser events they fire and the message they show most.

#include <QString>
#include <QVariant>

class TLumoraDataModules;
class TLumoraEventObject;
class TLumoraSession;
class TLumoraTranslationEngine;
class TRegLumora;

namespace ActionHelpers {

// Browser events the commands fire.
enum : quint8 {
  evSeveralRated = 60,
  evRefresh = 83,
  evFilesAdded = 84,
  evScriptsChanged = 94,
  evTagsWritten = 101,
  evShowDetails = 108,
  evShowThumbnails = 109,
  evShowFileBrowser = 110,
  evAlbumsChanged = 131,
};

TLumoraSession &session();
TLumoraTranslationEngine &texts();
TRegLumora &settings();
// nullptr while no main window has made the data modules.
TLumoraDataModules *modules();

void fireBrowserEvent(quint8 Code, const QVariant &Value = -1, TLumoraEventObject *Sender = nullptr);
void showInformation(const QString &Text);

} // namespace ActionHelpers
