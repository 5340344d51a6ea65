#pragma once

// A fresh collection database with its data module on the main connection, for the windows.

#include "database/collection/DataModuleLumora.h"
#include "tests/database/ManagementFixture.h"

class ManagementUiFixture : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    Settings.UserDataFolder = Folder + QLatin1Char('/');
    Settings.RecentDatabase = Session.GetConnectionInfo().FileName;
    Lumora = std::make_unique<TLumoraDataModule>(Settings, Session);
    ASSERT_TRUE(Lumora->ConnectDBE(QString()));
    LibraryId = Value(QStringLiteral("SELECT Library_ID FROM tblVolumes WHERE Volume_ID = ?"), {VolumeId}).toInt();
  }
  void TearDown() override
  {
    Lumora.reset();
    ManagementFixture::TearDown();
  }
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

  TMemoryDatabaseSettings Settings;
  std::unique_ptr<TLumoraDataModule> Lumora;
  int LibraryId = -1;
};
