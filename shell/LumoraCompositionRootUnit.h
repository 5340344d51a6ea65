#pragma once

// The one place that wires the program. Every lower layer declares in one header what it asks of
// the layers above it (platform/PlatformSeams.h, core/CoreSeams.h, tags/TagLibrarySettings.h,
// audiofile/PlayerGuardViewUnit.h, database/DatabaseEnvironment.h, and the hooks of the views and
// tools); this unit answers all of them, one function per header called in order from
// InstallProgramSeams, and builds the data modules. Nothing else installs a seam.

#include <QScopedPointer>
#include <QStringList>

#include <functional>
#include <memory>

class TAlbumViewDataModule;
class IDatabaseSettings;
class IDatabaseSession;
class TAlbumDetailUpdateDataModule;
class TLumoraDataModule;
class TManagementDataModule;
class TMIBDataModule;
class TMIBHistory;
class TPluginLibraryData;
class TPLSDataModule;
class TPluginController;
class TPluginResultWriter;
class TStandardDatabaseDataModule;

// The process-wide seams, before the application object exists: message boxes, translation and
// sorting, the desktop (keyring, screens, opener of documents), the tag library's settings, the
// selection and job owners, the tag jobs' hooks. Arguments are the program's command line.
void InstallProgramSeams(const QStringList &Arguments);
// The part of the wiring the user interface answers for the layers below it: translation and
// natural sorting, the owners of the jobs, the options dialog and the tag save report's poster;
// part of InstallProgramSeams.
void InstallShellServices();
// Message boxes as dialogs of the user interface.
void InstallWidgetMessageBoxService();
// The information browser's editors (descriptions, discography, management) as the launchers'
// windows, on the program's information data; part of InstallProgramSeams.
void InstallInformationEditorWindows();
// The download actions of the album review and discography editors, through the information
// plug-ins of the running program when it has any (off otherwise); run as those editors open.
void InstallInformationEditorDownloads();
// "CD Ripper" and "Add Audio-CD Wizard" as the launchers' windows, on the program's data modules;
// part of InstallProgramSeams.
void InstallAudioCDWindows();
// "Device Synchronization" as the launchers' window, on the program's playlists and collection;
// part of InstallProgramSeams.
void InstallDeviceSyncWindow();

class TLumoraMainForm;

// The seams the main window answers while it stands, each installed by the window once what it
// answers with is built and removed as it goes: its icons and pictures (ui/ResourceDataModuleUnit.h),
// the owners of the selection its views hold (core/CoreSeams.h), the last stop of an exception
// (shell/ExceptionNotifyUnit.h) and the artist editor of the information browser
// (shell/actions/ToolLauncherActionsUnit.h; false when another editor is installed already, which
// then stays).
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

// The data modules of the running program, built once the application object exists (the main
// window asks for them) and freed before it goes. The system database is opened at once; the
// collection database is opened by its users.
class TLumoraDataModules
{
public:
  TLumoraDataModules();
  ~TLumoraDataModules();
  TLumoraDataModules(const TLumoraDataModules &) = delete;
  TLumoraDataModules &operator=(const TLumoraDataModules &) = delete;

  TStandardDatabaseDataModule &System();
  TLumoraDataModule &Collection();
  TManagementDataModule &Management();
  // The information plug-ins of the program's plugins folder, their answers written into the library.
  TPluginController &Plugins();
  TAlbumDetailUpdateDataModule &AlbumDetailUpdate();
  // The album browser's data: thumbnails and the pictures the plug-ins' answers store.
  TAlbumViewDataModule &AlbumView();
  // The playlists and the play queue, made once the collection database is open (LoadRecent:
  // restore the queue of the last run); nullptr before. TaggedFileName: the file the background tag
  // writer is at, which the queue will not play.
  void CreatePlaylists(bool LoadRecent, std::function<QString()> TaggedFileName);
  TPLSDataModule *Playlists();
  // The settings the database layer reads the active database's login from.
  IDatabaseSettings &DatabaseSettings();
  const IDatabaseSession &DatabaseSession() const;

  // The modules of the process; nullptr while there are none.
  static TLumoraDataModules *Get();

private:
  struct TAdapters;
  // The modules, in the order they are made (and freed in reverse), declared with the code that
  // makes them: their owners' templates cost each source that reads this header more than the class
  // does (QScopedPointer costs a tenth of std::unique_ptr).
  struct TModules;
  const QScopedPointer<TModules> FModules;
};
