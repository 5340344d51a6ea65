#pragma once

// The collection database fixture, with the helpers the windows' tests need.

#include "tests/database/DataModuleFixture.h"

#include "core/settings/RegLumoraUnit.h"
#include "platform/Registry.h"

class ManagementUiFixture : public DataModuleFixture
{
protected:
  // The windows read the add-file type list from the settings: each test starts with the default
  // list, whatever an earlier test of the same process stored.
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(REG_ROOT + "Preferences", false))
      registry.DeleteValue(QStringLiteral("Add Filetype List"));
  }
  // A track row in Path on Volume.
  void AddTrackOn(int Volume, const QString &Path, const QString &Name)
  {
    Lumora->DBEConnection().Execute(
        QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, ?, ?)"), {Volume, Path, Name});
  }
  int VolumeOfRoot(const QString &Path)
  {
    return Lumora->DBEConnection()
        .ExecuteScalar(QStringLiteral("SELECT volume_id FROM tblVolumePaths WHERE path = ?"), {Path})
        .toInt();
  }
};
