#pragma once

#include <QString>
#include <QStringList>

// Facts about the machine and the outside components the program once registered there.
class TMachineInfo
{
public:
  TMachineInfo() = delete;

  static QString GetWindowsVersionText();
  static bool IsWindowsVista();
  static bool IsWindowBlindsInstalled();
  static bool IsMessengerRunning();
  static bool ThemesEnabled();
  static bool ThemesActive();
  static bool FindDotNet2Folder(QString &Folder, QStringList &RuntimeFolders);
  static bool RegisterDurvanel(const QString &ProgramFolder);
  static bool IsComponentClassRegistered();
  static void RegisterLyrelink();
  static void RegisterJetComponents();
  static void RegisterADOComponents();
};
