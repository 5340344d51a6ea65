#pragma once

// The data modules of the running program as the commands, dialogs and services see them: what
// they read and change, never how the program builds and wires them.

#include <QString>

#include <functional>
#include <memory>

class IDatabaseSettings;
class IDatabaseSession;
class TAlbumDetailUpdateDataModule;
class TAlbumViewDataModule;
class TLumoraDataModule;
class TManagementDataModule;
class TPLSDataModule;
class TPluginController;
class TStandardDatabaseDataModule;

class ILumoraDataModules
{
public:
  virtual ~ILumoraDataModules() = default;

  virtual TStandardDatabaseDataModule &System() = 0;
  virtual TLumoraDataModule &Collection() = 0;
  virtual TManagementDataModule &Management() = 0;
  // The information plug-ins of the program's plugins folder, their answers written into the library.
  virtual TPluginController &Plugins() = 0;
  virtual TAlbumDetailUpdateDataModule &AlbumDetailUpdate() = 0;
  // The album browser's data: thumbnails and the pictures the plug-ins' answers store.
  virtual TAlbumViewDataModule &AlbumView() = 0;
  // The playlists and the play queue, made once the collection database is open (LoadRecent:
  // restore the queue of the last run); nullptr before. TaggedFileName: the file the background tag
  // writer is at, which the queue will not play.
  virtual void CreatePlaylists(bool LoadRecent, std::function<QString()> TaggedFileName) = 0;
  virtual TPLSDataModule *Playlists() = 0;
  // The settings the database layer reads the active database's login from.
  virtual IDatabaseSettings &DatabaseSettings() = 0;
  virtual const IDatabaseSession &DatabaseSession() const = 0;

  // The modules of the process; nullptr while there are none.
  static ILumoraDataModules *Get();
  // The program's modules, built once the application object exists (the main window asks for
  // them) and freed before it goes. The system database is opened at once; the collection
  // database is opened by its users.
  static std::unique_ptr<ILumoraDataModules> Make();

protected:
  ILumoraDataModules() = default;
  ILumoraDataModules(const ILumoraDataModules &) = delete;
  ILumoraDataModules &operator=(const ILumoraDataModules &) = delete;
};
