// From the running program's action list to a new collection file: "Database Management" opens,
// "New..." makes the file database and closes with OK, the program reconnects to it, the system
// database marks it active and "Recent Database" names it.

#include "CollectionTestSupport.h"
#include "FileDialogChoice.h"

#include "database/collection/DataModuleLumora.h"
#include "management/manager/DatabaseManagementFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace DatabaseManagementEndToEndTest_cpp {

using namespace lumora::test;

// Two modal windows are nested here, the manager and its file dialog. Each is answered by a timer
// queued before the action that opens it, since that action does not return while its window is
// open.
TEST(DatabaseManagementEndToEnd, NewMakesTheFileDatabaseThatTheProgramThenUses)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  const QString first = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(first)) << first.toStdString();
  // The windows the program's start installs (among them "Database Management").
  InstallProgramSeams({"lumorastudio"});
  const QString created = QFileInfo(first).absolutePath() + "/second collection.sqlite";
  // A file left by an earlier run would satisfy the check for existence at the end, and could make
  // the file dialog ask about overwriting.
  QFile::remove(created);

  bool shown = false, answered = false;
  QString connected;
  Start([&](TLumoraMainForm &Form) {
    QAction *action = Form.ActionDataModule()->FindAction(QStringLiteral("DatabaseManagementAction"));
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    QTimer::singleShot(0, [&] {
      auto *manager = qobject_cast<TDatabaseManagementForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(manager) << "no Database Management window";
      shown = true;
      EXPECT_EQ(manager->windowTitle(), "Database Management");
      EXPECT_EQ(manager->Pages()->currentIndex(), 0);
      // The running database is listed and bold.
      QTreeWidget *files = manager->List(TDatabaseManagementForm::lAccess);
      // Has to stop the callback when no row is active: topLevelItem() gives null for a negative
      // index, and the next line would use it.
      ASSERT_GE(manager->ActiveRow(TDatabaseManagementForm::lAccess), 0);
      EXPECT_EQ(files->topLevelItem(manager->ActiveRow(TDatabaseManagementForm::lAccess))->text(0),
                QFileInfo(first).fileName());
      QCoreApplication::processEvents();
      EXPECT_TRUE(manager->grab().save(BinaryDir() + "/database-management-window.png"));
      QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "no file dialog";
        EXPECT_EQ(dialog->objectName(), "NewDatabaseDialog");
        lumora::test::ChooseInFileDialog(*dialog, created);
        answered = true;
        // Called by name because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
      });
      manager->Action(QStringLiteral("TBNewDatabaseAction"))->trigger();
    });
    // Returns once the manager has closed. No code here closes it, so the test relies on "New..."
    // doing that after the file is made.
    action->trigger();
    // Read inside the callback, while the program is still running. If there are no data modules,
    // the name stays empty and the path comparison below fails.
    if (TLumoraDataModules *data = TLumoraDataModules::Get())
      connected = data->Collection().CurrentDatabaseFile();
  });
  ASSERT_TRUE(shown);
  ASSERT_TRUE(answered);
  ASSERT_TRUE(QFileInfo::exists(created));
  // Canonical paths are compared so that symbolic links do not matter; they are empty for missing
  // files, hence the check for existence first.
  EXPECT_EQ(QFileInfo(connected).canonicalFilePath(), QFileInfo(created).canonicalFilePath());
  EXPECT_EQ(Sqlite(created, "SELECT version FROM tblVersion"), "2.30");
  TRegLumora store;
  EXPECT_EQ(store.GetRecentDatabase(), created);
  EXPECT_EQ(store.GetDatabaseType(), 1);
  const QString system = TRegLumora::GetUserDataFolder() + "systemdb2007.dat";
  // Rows come back one per line, so a single name also proves that the first collection is no
  // longer marked active.
  EXPECT_EQ(Sqlite(system, "SELECT database_filename FROM tblDatabases WHERE database_is_active <> 0"),
            "second collection.sqlite");
}

} // namespace DatabaseManagementEndToEndTest_cpp
