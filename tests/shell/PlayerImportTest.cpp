// From the program's start: the Add Music Wizard imports an iTunes library into the volume chosen
// in "Select Volume", leaving the audio files as they were.

#include "FileDialogChoice.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/StartupManagerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "shell/program/LumoraCompositionRootUnit.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace PlayerImportTest_cpp {

using namespace lumora::test;

namespace {

// The same 1920x1080 rectangle is given twice, so the geometry the program sees is fixed and does
// not follow the display of the machine running the test.
TDesktopGeometry FullHD() { return {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}; }

class PlayerImportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    InstallDesktopGeometryProvider(FullHD);
    // The quick guide of a fresh start would open a second wizard of its own while this one runs.
    TLumoraMainForm::SetStartupWindows({{}, {}, [] {}});
    // These hooks are static and outlive a single test; empty values drop whatever an earlier test
    // in the same process left in them.
    TLumoraMainForm::SetQuestion({});
    TLumoraMainForm::SetBrowserFrameHooks({});
    TLumoraMainForm::SetClock({});
    InstallProgram();
  }
};

// The test writes five files and a library naming them, then lets a timer answer each modal dialog
// while the wizard runs inside the program's main loop. The result is read from the database once
// the program has ended.
TEST_F(PlayerImportTest, TheWizardImportsAnITunesLibraryIntoTheChosenVolume)
{
  LUMORA_REQUIRE_CORPUS();
  const QString folder = MakeTempDir(QStringLiteral("itunes"));
  const QByteArray sample = ReadFile(CorpusDir() + "/tinytag/vbr44.mp3");
  ASSERT_FALSE(sample.isEmpty());
  QStringList files;
  QString tracks;
  for (int i = 1; i <= 5; ++i) {
    const QString file = QDir(folder).filePath(QStringLiteral("Music/Song %1.mp3").arg(i));
    WriteFile(file, sample);
    files << file;
    // Each pass adds one Python dict entry. The number fills every %1, so song 3 gets track ID 3
    // and a total time of 180000. Python quotes the path, turning the space in "Song 3.mp3" into
    // %20. The path stands in single quotes, so it must hold no quote or backslash.
    tracks += QStringLiteral(
                  "'%1': {'Track ID': %1, 'Name': 'Song %1', 'Artist': 'Band', 'Album': 'Record', 'Track Number': %1, "
                  "'Total Time': %2, 'Bit Rate': 128, 'Sample Rate': 44100, 'Location': 'file://localhost' + "
                  "urllib.parse.quote(%3)},\n")
                  .arg(i)
                  .arg(i * 60000)
                  .arg(QStringLiteral("'") + file + QStringLiteral("'"));
  }
  const QString library = QDir(folder).filePath(QStringLiteral("iTunes Music Library.xml"));
  const QString script =
      QStringLiteral("import plistlib, sys, urllib.parse\ntracks = {%1}\n"
                     "plistlib.dump({'Application Version': '4.5', 'Tracks': tracks}, open(sys.argv[1], 'wb'))\n")
          .arg(tracks);
  QByteArray err;
  ASSERT_EQ(RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, library}, nullptr, &err), 0)
      << err.toStdString();
  // Taken after the last write and before the program starts, so that any later touch by the
  // import shows up in the comparison at the end.
  QList<QDateTime> times;
  for (const QString &file : files)
    times << QFileInfo(file).lastModified();

  // Declared outside the block so that its record of questions can still be printed after the
  // shell is gone.
  TScriptedMessageBoxService boxes;
  QString database;
  {
    TTestStartupShell shell;
    shell.InLoop = [&](TLumoraMainForm &Form) {
      // Activation is run by hand only if the loop has not delivered it yet, which avoids a second
      // one.
      if (!TLumoraSession::GetSession()->MainFormActivated())
        Form.FormActivate();
      TLumoraDataModule &collection = TLumoraDataModules::Get()->Collection();
      database = collection.DBEConnection().Info().FileName;
      const int volume =
          collection.DBEConnection()
              .ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE VolumeName = 'My Music Volume'"))
              .toInt();
      const int libraryId =
          collection.DBEConnection()
              .ExecuteScalar(QStringLiteral("SELECT Library_ID FROM tblVolumes WHERE Volume_ID = ?"), {volume})
              .toInt();
      // 0 waits for the wizard, 1 means the import was triggered, 3 that the volume was confirmed,
      // and 4 that the wizard was closed; 2 is not used.
      int stage = 0;
      QStringList shown;
      QTimer driver;
      QObject::connect(&driver, &QTimer::timeout, [&] {
        // With no modal window this is null, each cast below gives null too, and the tick does
        // nothing.
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog is answered again at each tick until it is gone: under load the first answer
        // may come before it is ready for it.
        if (auto *wizard = qobject_cast<TAddMusicWizardForm *>(modal)) {
          if (stage == 0) {
            // Set before the action is triggered, so later ticks that still find the wizard do not
            // start a second import.
            stage = 1;
            wizard->grab().save(BinaryDir() + "/add-music-wizard.png");
            // The trigger is deferred so that this slot returns first; a timer does not tick again
            // while its own slot is still held in a dialog's nested loop.
            for (QAction *action : wizard->ImportMenu()->actions())
              if (action->objectName() == QLatin1String("ImportItunesAction"))
                QTimer::singleShot(0, action, &QAction::trigger);
          } else if (stage == 3) {
            stage = 4;
            wizard->reject();
          }
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
          lumora::test::ChooseInFileDialog(*dialog, library);
          QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
          // A message the program shows itself is answered and reported, never left waiting.
          shown << box->text();
          box->done(QMessageBox::Ok);
        } else if (auto *select = qobject_cast<TSelectVolumeDialogForm *>(modal)) {
          // The tree is filled once the dialog shows; OK follows the choice.
          select->Page()->Select(libraryId, volume);
          QPushButton *ok = select->Buttons()->button(QDialogButtonBox::Ok);
          // The next tick, 50 ms later, selects the volume again.
          if (!ok->isEnabled())
            return;
          select->grab().save(BinaryDir() + "/import-select-volume.png");
          stage = 3;
          ok->click();
        }
      });
      // Started before the wizard opens, since the next call returns only after the wizard has
      // closed.
      driver.start(50);
      Form.ShowAddMusicWizard();
      driver.stop();
      EXPECT_EQ(stage, 4);
      EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    };
    EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
  }
  ASSERT_FALSE(database.isEmpty());
  QByteArray out;
  EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"),
                       {database, QStringLiteral("SELECT COUNT(*) FROM tblDetail d JOIN tblVolumes v ON "
                                                 "v.Volume_ID = d.Volume_ID WHERE v.VolumeName = 'My Music Volume';")},
                       &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("5"))
      << boxes.Asked().join(QStringLiteral(" | ")).toStdString();
  for (int i = 0; i < files.size(); ++i) {
    EXPECT_EQ(ReadFile(files.at(i)), sample);
    EXPECT_EQ(QFileInfo(files.at(i)).lastModified(), times.at(i));
  }
}

} // namespace

} // namespace PlayerImportTest_cpp
