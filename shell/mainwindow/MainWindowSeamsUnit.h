#pragma once

class TLumoraMainForm;

// The seams the main window answers while it stands, each installed by the window once what it
// answers with is built and removed as it goes: its icons and pictures (ui/ResourceDataModuleUnit.h),
// the owners of the selection its views hold (core/CoreSeams.h), the last stop of an exception
// (shell/ExceptionNotifyUnit.h) and the artist editor of the information browser
// (shell/actions/ToolLauncherActionsUnit.h; false when another editor is installed already, which
// then stays). The program's wiring answers each with what it installs.
struct TMainWindowSeams
{
  static void InstallResources(TLumoraMainForm &Window);
  static void RemoveResources(TLumoraMainForm &Window);
  static void InstallSelectionOwners(TLumoraMainForm &Window);
  static void RemoveSelectionOwners();
  static void InstallExceptionHooks(TLumoraMainForm &Window);
  static void RemoveExceptionHooks();
  static bool InstallArtistEditor(TLumoraMainForm &Window);
  static void RemoveArtistEditor();
};
