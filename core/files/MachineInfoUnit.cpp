#include "core/files/MachineInfoUnit.h"

#include <QSysInfo>

QString TMachineInfo::GetWindowsVersionText()
{
  return QStringLiteral("%1 (%2)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()).trimmed();
}

// The answers for Linux: none of these Windows programs and runtimes exist, and the components
// that were registered on Windows are built into the program, so registration succeeds.
bool TMachineInfo::IsWindowsVista() { return GetWindowsVersionText().contains(QLatin1String("Vista")); }
bool TMachineInfo::IsWindowBlindsInstalled() { return false; }
bool TMachineInfo::IsMessengerRunning() { return false; }
bool TMachineInfo::ThemesEnabled() { return false; }
bool TMachineInfo::ThemesActive() { return false; }

bool TMachineInfo::FindDotNet2Folder(QString &Folder, QStringList &RuntimeFolders)
{
  Folder.clear();
  RuntimeFolders.clear();
  return false;
}

bool TMachineInfo::RegisterDurvanel(const QString &ProgramFolder)
{
  Q_UNUSED(ProgramFolder)
  return true;
}

bool TMachineInfo::IsComponentClassRegistered() { return true; }
void TMachineInfo::RegisterLyrelink() {}
void TMachineInfo::RegisterJetComponents() {}
void TMachineInfo::RegisterADOComponents() {}
