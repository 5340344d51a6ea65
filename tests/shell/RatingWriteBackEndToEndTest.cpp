// From a collection the adding job filled to the files on disk: five tracks listed and selected in
// the running program get four stars from the track list's Tags menu; the background writer
// shows its progress window, a file another program holds locked waits as a pending job and the
// pending-job timer writes it once the lock is gone.

#include "JobActionsTestSupport.h"

#include "core/app/L2GlobalUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QMenu>
#include <QProgressBar>

using namespace lumora::test;

TEST(RatingWriteBackEndToEnd, FourStarsFromTheTagsMenuReachTheFilesAndALockedFileWaitsAsAPendingJob)
{
  // The list of pending jobs lives as long as the process: jobs an earlier test of the same run left
  // are not this session's.
  GetPendingJobList().Clear();
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("rating-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  QList<TTestTrack> tracks;
  QStringList files;
  for (int i = 1; i <= 5; ++i) {
    files << root + QStringLiteral("/Kara Lind/%1.mp3").arg(i, 2, 10, QChar('0'));
    tracks.append(
        {files.last(), "Kara Lind", "Northern Lights", QStringLiteral("Song %1").arg(i), QString::number(i), "2006"});
  }
  tracks.append({root + "/Other/01.mp3", "Other", "Other Album", "Other song", "1", "2006"});
  MakeTracks(scratch, tracks);
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "6");

  TScriptedMessageBoxService answers;
  const QString locked = files.at(2);
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    L2Global()->Settings().SetShowTagProgress(true);
    Form.resize(1280, 800);
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Kara Lind'");
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetSelectedCount(), 5);
    Form.grab().save(BinaryDir() + "/rating-selection.png");

    auto *context = Form.DatabaseList()->findChild<QMenu *>("ListviewTBXPopupMenu");
    ASSERT_NE(context, nullptr);
    QAction *tags = FindMenuEntry(context, "Tags");
    ASSERT_TRUE(tags && tags->menu());
    QAction *fourStars = FindMenuEntry(tags->menu(), "SetRating4Action");
    ASSERT_NE(fourStars, nullptr) << "Set Rating is offered in the Tags menu";

    TActionDataModule &actions = *Form.ActionDataModule();
    TTagWriteBackActions &writeBack = actions.TagWriteBack();
    bool windowSeen = false, jobsListed = false;
    QString statusText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TTagProgressForm *form = writeBack.ProgressForm();
      if (form && form->isVisible() && !windowSeen && form->ProgressBar()->value() > 0) {
        windowSeen = true;
        form->grab().save(BinaryDir() + "/tag-write-back-progress.png");
      }
      if (GetJobList().HasTaggingJob())
        jobsListed = true;
      if (const QString text = Form.PanelText(0, 0); text.contains(QStringLiteral(" (")) && statusText.isEmpty())
        statusText = text;
    });
    poll.start(1);
    {
      TFileLock lock(locked);
      fourStars->trigger();
      ASSERT_TRUE(WaitUntil([&] { return !writeBack.WriterRunning(); }));
      poll.stop();
      EXPECT_TRUE(windowSeen) << "the progress window showed the writer's progress";
      EXPECT_TRUE(jobsListed);
      EXPECT_TRUE(statusText.contains(QStringLiteral("/5) "))) << statusText.toStdString();
      EXPECT_FALSE(GetJobList().HasTaggingJob()) << "the job list is empty afterwards";
      ASSERT_EQ(GetPendingJobList().GetCount(), 1);
      EXPECT_TRUE(GetPendingJobList().ContainsFile(locked));
      EXPECT_EQ(ReadTag(locked).value("rating").toInt(), -1) << "a locked file is not written";
    }
    // The lock is gone: the pending-job timer writes the file at its next tick.
    Form.PendingJobTimer().setInterval(50);
    Form.PendingJobTimer().start();
    ASSERT_TRUE(WaitUntil([&] { return GetPendingJobList().GetCount() == 0 && !writeBack.WriterRunning(); }));
  });

  const QJsonObject read = ReadTags(files);
  for (const QString &file : files)
    EXPECT_EQ(read.value(file).toObject().value("rating").toInt(), 204) << file.toStdString();
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE artist = 'Kara Lind' AND rating = 204"), "5");
  EXPECT_EQ(Sqlite(collection, "SELECT COALESCE(rating, 0) FROM tblDetail WHERE artist = 'Other'"), "0");
}
