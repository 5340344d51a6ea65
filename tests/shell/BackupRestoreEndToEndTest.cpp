// From the running program's action list: "Backup" packs the collection into an archive, the
// collection and a setting change, "Restore" puts the archive back and ends the program, which
// then stores no setting over the restored ones.

#include "CollectionTestSupport.h"

#include "management/backup/BackupToolUnit.h"
#include "management/backup/RestoreToolUnit.h"
#include "platform/PlatformSeams.h"
#include "platform/Registry.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include "Typing.h"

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
  // The restore's question is answered in its window: without one it would be answered No.
  InstallWidgetMessageBoxService();
  const QString destination = MakeTempDir("backups");
  WritePreference("Backed", "before the backup");

  QString archive;
  QStringList shown;
  bool backupShown = false, restoreShown = false;
  Start([&](TLumoraMainForm &Form) {
    QTimer driver;
    // Each window is answered again at each tick until it is gone. The answers are queued: the
    // work they start shows further windows, which the next ticks answer.
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *backup = qobject_cast<TBackupToolBaseForm *>(modal)) {
        if (!backup->OKButton()->isEnabled())
          return;
        backupShown = true;
        // The destination typed in, as a user does.
        backup->DestEdit()->selectAll();
        TypeKeys(backup->DestEdit(), destination);
        EXPECT_EQ(backup->DestEdit()->text(), destination);
        EXPECT_TRUE(backup->grab().save(BinaryDir() + "/backup-window.png"));
        QTimer::singleShot(0, backup->OKButton(), &QPushButton::click);
      } else if (auto *restore = qobject_cast<TRestoreToolBaseForm *>(modal)) {
        if (!restore->OKButton()->isEnabled())
          return;
        restoreShown = true;
        restore->RestoreEdit()->setText(archive);
        EXPECT_TRUE(restore->grab().save(BinaryDir() + "/restore-window.png"));
        QTimer::singleShot(0, restore->OKButton(), &QPushButton::click);
      } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        shown << box->text();
        // Yes to the restore's question, the first button to every other message.
        QAbstractButton *answer = box->buttons().value(0);
        for (QAbstractButton *button : box->buttons())
          if (button->text().remove('&') == QLatin1String("Yes"))
            answer = button;
        if (answer)
          QTimer::singleShot(0, answer, &QAbstractButton::click);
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
    EXPECT_EQ(Sqlite(collection, "INSERT INTO tblDetail (filename) VALUES ('after the backup.mp3'); SELECT changes();"),
              "1");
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
  InstallMessageBoxService(nullptr);
  const bool suspended = LumoraRegistry::UserSettingsWritesSuspended();
  LumoraRegistry::SuspendUserSettingsWrites(false);
  ASSERT_TRUE(backupShown);
  ASSERT_TRUE(restoreShown);
  EXPECT_TRUE(suspended);
  // The backup's message names the archive; the restore asked first and told its end.
  ASSERT_EQ(shown.size(), 3) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown.at(0).contains(QFileInfo(archive).fileName())) << shown.at(0).toStdString();
  EXPECT_FALSE(PreferenceExists("Window Options"));
  EXPECT_EQ(Preference("Backed"), "before the backup");
  TRegLumora store;
  const QString restored = QFileInfo(collection).absolutePath() + "/Copy of " + QFileInfo(collection).fileName();
  EXPECT_EQ(store.GetRecentDatabase(), restored) << shown.join(" | ").toStdString();
  EXPECT_EQ(Sqlite(restored, "SELECT COUNT(*) FROM tblDetail WHERE filename = 'after the backup.mp3'"), "0");
  EXPECT_EQ(Sqlite(restored, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(
      Sqlite(TRegLumora::GetUserDataFolder() + "systemdb2007.dat",
             "SELECT database_filename FROM tblDatabases WHERE database_is_active <> 0 AND database_type IS NULL"),
      QFileInfo(restored).fileName());
  // The file in use when the restore ran is left as it was.
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE filename = 'after the backup.mp3'"), "1");
}

} // namespace BackupRestoreEndToEndTest_cpp
