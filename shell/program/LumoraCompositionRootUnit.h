#pragma once

// The one place that wires the program. Every lower layer declares in one header what it asks of
// the layers above it (platform/PlatformSeams.h, core/CoreSeams.h, tags/TagLibrarySettings.h,
// audiofile/PlayerGuardViewUnit.h, database/DatabaseEnvironment.h, and the hooks of the views and
// tools); this unit answers all of them, one function per header called in order from
// InstallProgramSeams, and builds the data modules. Nothing else installs a seam.

#include "shell/ProgramModulesUnit.h"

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

// The data modules of the running program, built once the application object exists (the main
// window asks for them) and freed before it goes. The system database is opened at once; the
// collection database is opened by its users.
class TLumoraDataModules : public ILumoraDataModules
{
public:
  TLumoraDataModules();
  ~TLumoraDataModules() override;

  TStandardDatabaseDataModule &System() override;
  TLumoraDataModule &Collection() override;
  TManagementDataModule &Management() override;
  TPluginController &Plugins() override;
  TAlbumDetailUpdateDataModule &AlbumDetailUpdate() override;
  TAlbumViewDataModule &AlbumView() override;
  void CreatePlaylists(bool LoadRecent, std::function<QString()> TaggedFileName) override;
  TPLSDataModule *Playlists() override;
  IDatabaseSettings &DatabaseSettings() override;
  const IDatabaseSession &DatabaseSession() const override;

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
