/*
 * Extends ManagementFixture by pointing the settings at its database file, connecting a data
 * module and looking up the volume's library; the module goes before the base cleans up.
 */
#pragma once

// A fresh collection database with its data module on the main connection.

#include "ManagementFixture.h"

#include "database/collection/DataModuleLumora.h"

class DataModuleFixture : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    // A skip raised in the base SetUp returns here, so it must be tested for.
    if (IsSkipped())
      return;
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

  TMemoryDatabaseSettings Settings;
  std::unique_ptr<TLumoraDataModule> Lumora;
  int LibraryId = -1;
};
