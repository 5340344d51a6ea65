// The add-music wizard as the main window shows it at the start (the quick guide), its Add button
// wired to the program's own add command: the add dialog opens with the collection's volume as the
// target, and the chosen folder's files end up in the collection through the adding job, its
// progress window and its job-list entry.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"

#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace lumora::test;

TEST(AddMusicWizardEndToEnd, TheAddButtonOpensTheDialogAndTheChosenFolderEndsUpInTheCollection)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("add-music-wizard");
  MakeSources(scratch);
  const QString root = scratch + "/music";
  MakeTracks(scratch, {{root + "/A/one.mp3", "Artist", "Album", "one.mp3", "1", "2007"},
                       {root + "/A/two.mp3", "Artist", "Album", "two.mp3", "2", "2007"},
                       {root + "/B/three.mp3", "Artist", "Album", "three.mp3", "3", "2007"}});
  const QString volume = Sqlite(collection, "SELECT MIN(Volume_ID) FROM tblVolumes");
  ASSERT_FALSE(volume.isEmpty());
  TScriptedMessageBoxService answers;

  Start([&](TLumoraMainForm &Form) {
    TAddSyncActions &adding = Form.ActionDataModule()->AddSync();
    bool clicked = false, dialogSeen = false, windowSeen = false, jobListed = false, jobEnded = false;
    int targetVolume = -1;
    // The job of two files may show its progress window for less than a look of the driver.
    const TShowWatch watch([&](QWidget *Shown) {
      if (auto *form = qobject_cast<TAddToDBProgressForm *>(Shown); form && !windowSeen) {
        windowSeen = true;
        jobListed = GetJobList().HasAddingJob();
        form->grab().save(BinaryDir() + "/add-music-wizard-progress.png");
      }
    });
    QElapsedTimer waited;
    waited.start();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *wizard = qobject_cast<TAddMusicWizardForm *>(modal)) {
        if (!clicked) {
          clicked = true;
          wizard->grab().save(BinaryDir() + "/add-music-wizard.png");
          // The click runs the dialog and the job in windows of their own: it goes through the
          // event loop, so that this driver goes on looking at them.
          QMetaObject::invokeMethod(wizard->Button(1), "click", Qt::QueuedConnection);
        } else if (jobEnded) {
          wizard->reject();
        }
      } else if (auto *dialog = qobject_cast<TAddFilesDialogForm *>(modal); dialog && !dialogSeen) {
        dialogSeen = true;
        targetVolume = dialog->TargetVolume();
        dialog->SetInitialFolder(root + "/A");
        dialog->grab().save(BinaryDir() + "/add-music-wizard-dialog.png");
        dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
      }
      // The job is over once it left its result; a wizard still open after a minute closes, so that
      // a failing add fails the checks below instead of waiting for ever.
      jobEnded = jobEnded || (adding.LastAddResult() && !adding.AddJobRunning()) || waited.elapsed() > 60000;
    });
    driver.start(20);
    Form.ShowAddMusicWizard();
    driver.stop();

    ASSERT_TRUE(dialogSeen) << "the Add button did not open the add dialog";
    EXPECT_EQ(QString::number(targetVolume), volume);
    ASSERT_NE(adding.LastAddResult(), nullptr);
    EXPECT_TRUE(adding.LastAddResult()->Succeeded());
    EXPECT_EQ(adding.LastAddResult()->AddedFiles, 2);
    EXPECT_TRUE(windowSeen);
    EXPECT_TRUE(jobListed);
    EXPECT_FALSE(GetJobList().HasAddingJob());
  });
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE path = '" + root + "/A' AND Artist = 'Artist'"),
            "2");
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "2") << "B was not chosen";
  EXPECT_EQ(Sqlite(collection, "SELECT volume_id FROM tblVolumePaths WHERE path = '" + root + "/A'"), volume)
      << "the chosen folder becomes a root of the volume";
}
