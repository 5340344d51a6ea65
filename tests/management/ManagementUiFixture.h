#pragma once

// The collection database fixture, with the helpers the windows' tests need.

#include "tests/database/DataModuleFixture.h"

class ManagementUiFixture : public DataModuleFixture
{
protected:
  // A track row in Path on Volume.
  void AddTrackOn(int Volume, const QString &Path, const QString &Name)
  {
    Lumora->DBEConnection().Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, ?, ?)"),
                                    {Volume, Path, Name});
  }
  int VolumeOfRoot(const QString &Path)
  {
    return Lumora->DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT volume_id FROM tblVolumePaths WHERE path = ?"), {Path})
      .toInt();
  }
};
