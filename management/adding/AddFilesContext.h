#pragma once

// The data modules the adding forms and the importers put their tracks in with.

class IDatabaseSession;
class TLumoraDataModule;
class TManagementDataModule;

struct TAddFilesContext
{
  TLumoraDataModule &Collection;
  TManagementDataModule &Management;
  const IDatabaseSession &Session;
};
