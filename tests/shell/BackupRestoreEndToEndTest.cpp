// From the running program's action list: "Backup" packs the collection into an archive, the
// collection and a setting change, "Restore" puts the archive back and ends the program, which
// then stores no setting over the restored ones.

#include "CollectionTestSupport.h"

#include "management/BackupToolUnit.h"
#include "management/RestoreToolUnit.h"
#include "platform/Registry.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace BackupRestoreEndToEndTest_cpp {

using namespace lumora::test;

const QString kPreferences = QStringLiteral("\\Software\\Tessolvane Design\\Lumora 2007\\Preferences");

void WritePreference(const QString &Name, const QString &Value)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kPreferences, true));
  registry.WriteString(Name, Value);
}

bool PreferenceExists(const QString &Name)
{
  TRegistry registry;
  return registry.OpenKey(kPreferences, false) && registry.ValueExists(Name);
}

QString Preference(const QString &Name)
{
  TRegistry registry;
  return registry.OpenKey(kPreferences, false) ? registry.ReadString(Name) : QString();
}

TEST(BackupRestoreEndToEnd, BackupThenRestoreFromTheWindowBringsBackTheCollectionAndEndsTheProgram)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  InstallProgramSeams({"lumorastudio"});
  const QString destination = MakeTempDir("backups");
  WritePreference("Backed", "before the backup");

  QString archive;
  QStringList shown;
  bool backupShown = false, restoreShown = false;
  Start([&](TLumoraMainForm &Form) {
    QTimer driver;
    // Each window is answered again at each tick until it is gone.
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *backup = qobject_cast<TBackupToolBaseForm *>(modal)) {
        if (!backup->OKButton()->isEnabled())
          return;
        backupShown = true;
        backup->DestEdit()->setText(destination);
        EXPECT_TRUE(backup->grab().save(BinaryDir() + "/backup-window.png"));
        backup->OKButton()->click();
      } else if (auto *restore = qobject_cast<TRestoreToolBaseForm *>(modal)) {
        if (!restore->OKButton()->isEnabled())
          return;
        restoreShown = true;
        restore->RestoreEdit()->setText(archive);
        EXPECT_TRUE(restore->grab().save(BinaryDir() + "/restore-window.png"));
        restore->OKButton()->click();
      } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        shown << box->text();
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
          yes->click();
        else
          box->done(QMessageBox::Ok);
      }
    });
    driver.start(50);
    QAction *backup = Form.ActionDataModule()->FindAction(QStringLiteral("actBackup"));
    ASSERT_TRUE(backup && backup->isEnabled());
    backup->trigger();
    const QStringList made = QDir(destination).entryList({"lumora backup *.zip"}, QDir::Files);
    ASSERT_EQ(made.size(), 1) << shown.join(" | ").toStdString();
    archive = QDir(destination).filePath(made.first());

    // The collection and a setting change after the backup.
    EXPECT_EQ(Sqlite(collection, "INSERT INTO tblDetail (filename) VALUES ('after the backup.mp3'); SELECT changes();"), "1");
    WritePreference("Backed", "after the backup");
    // The closing work writes the window's placement; after a restore it must write nothing.
    {
      TRegistry registry;
      ASSERT_TRUE(registry.OpenKey(kPreferences, true));
      registry.DeleteValue("Window Options");
    }
    QAction *restore = Form.ActionDataModule()->FindAction(QStringLiteral("actRestore"));
    ASSERT_TRUE(restore && restore->isEnabled());
    restore->trigger();
    driver.stop();
  });
  const bool suspended = LumoraRegistry::UserSettingsWritesSuspended();
  LumoraRegistry::SuspendUserSettingsWrites(false);
  ASSERT_TRUE(backupShown);
  ASSERT_TRUE(restoreShown);
  EXPECT_TRUE(suspended);
  EXPECT_FALSE(PreferenceExists("Window Options"));
  EXPECT_EQ(Preference("Backed"), "before the backup");
  TRegLumora store;
  const QString restored = QFileInfo(collection).absolutePath() + "/Copy of " + QFileInfo(collection).fileName();
  EXPECT_EQ(store.GetRecentDatabase(), restored) << shown.join(" | ").toStdString();
  EXPECT_EQ(Sqlite(restored, "SELECT COUNT(*) FROM tblDetail WHERE filename = 'after the backup.mp3'"), "0");
  EXPECT_EQ(Sqlite(restored, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Sqlite(TRegLumora::GetUserDataFolder() + "systemdb2007.dat",
                   "SELECT database_filename FROM tblDatabases WHERE database_is_active <> 0 AND database_type IS NULL"),
            QFileInfo(restored).fileName());
  // The file in use when the restore ran is left as it was.
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE filename = 'after the backup.mp3'"), "1");
}

} // namespace BackupRestoreEndToEndTest_cpp
