// Finish rewrites the collection rows of the edited files while a running tag writer waits
// between two files, drops the subtrack change sets left for those files and hands them to the
// writer as whole tags.

#include "tests/database/ManagementFixture.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "ui/progress/JobListUnit.h"

#include <QFile>

using TagEditorFinishTest = ManagementFixture;

TEST_F(TagEditorFinishTest, FinishRewritesTheRowsWithTheWriterPausedAndHandsOverWholeTags)
{
  const QString sine = Folder + "/base.wav";
  ASSERT_EQ(lumora::test::RunProgram("sox",
                                     {"-n", "-r", "44100", "-c", "1", "-b", "16", sine, "synth", "0.2", "sine", "440"}),
            0);
  const QStringList names = {"edited.mp3", "visited.mp3"};
  TToolFileList files;
  QList<int> ids;
  for (const QString &name : names) {
    ASSERT_EQ(lumora::test::RunProgram("lame", {"--quiet", sine, Folder + "/" + name}), 0);
    ids << AddTrack(Folder, name, -1, {{QStringLiteral("title"), QStringLiteral("Old")}});
    // As the track list hands them over: the writer would lay a change set over the file's fields.
    files.AddFile(Folder + "/" + name, ids.last(), true);
    files.GetItem(files.GetCount() - 1).Exists = true;
  }
  const QString edited = files.GetFileName(0), visited = files.GetFileName(1);
  TJobList &jobs = GetJobList();
  jobs.Clear();
  // The change sets are tag files the editor reads the subtracks from.
  for (const char *changeSet : {"/wizard-1.ID32", "/wizard-2.ID32", "/wizard-3.ID32"})
    ASSERT_TRUE(QFile::copy(edited, Folder + changeSet));
  jobs.AddJob(jkSubtrack, edited, Folder + "/wizard-1.ID32");
  jobs.AddJob(jkSubtrack, edited, Folder + "/wizard-2.ID32");
  jobs.AddJob(jkSubtrack, visited, Folder + "/wizard-3.ID32");
  jobs.AddJob(jkTagging, edited, QString());

  TLumoraSession *session = TLumoraSession::GetSession();
  QStringList steps;
  {
    TTagEditorWizardDialog dialog(files, Module.get(), nullptr);
    dialog.SetTagWriterPause(
        [&] {
          steps << QStringLiteral("suspend");
          EXPECT_TRUE(session->TagEditorApplying());
          EXPECT_FALSE(Main->InTransaction()) << "the writer is paused before the rows are touched";
        },
        [&] {
          steps << QStringLiteral("resume");
          EXPECT_FALSE(Main->InTransaction()) << "the writer goes on after the commit";
          EXPECT_EQ(Value(QStringLiteral("SELECT title FROM tblDetail WHERE Detail_ID=?"), {ids[0]}).toString(),
                    QStringLiteral("New"));
        });
    auto *title = dialog.findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
    ASSERT_NE(title, nullptr);
    title->SetEditText(QStringLiteral("New"));

    // A writer runs: it is paused once and let go once.
    session->SetApplyingTags(true);
    ASSERT_TRUE(dialog.Finish());
    session->SetApplyingTags(false);
    EXPECT_EQ(steps, (QStringList{"suspend", "resume"}));
  }
  EXPECT_FALSE(session->TagEditorApplying());
  EXPECT_TRUE(files.GetProcessed(0));
  EXPECT_FALSE(files.GetProcessed(1));
  EXPECT_FALSE(files.GetKeepExistingFields(0)) << "the pending tag replaces the file's fields";
  EXPECT_TRUE(files.GetKeepExistingFields(1)) << "a file left as it was keeps its flag";
  EXPECT_EQ(jobs.IndexOfJob(jkSubtrack, edited), -1) << "both change sets of the edited file are dropped";
  EXPECT_NE(jobs.IndexOfJob(jkSubtrack, visited), -1);
  EXPECT_NE(jobs.IndexOfJob(jkTagging, edited), -1);
  EXPECT_EQ(Value(QStringLiteral("SELECT title FROM tblDetail WHERE Detail_ID=?"), {ids[1]}).toString(),
            QStringLiteral("Old"));
  jobs.Clear();
  for (int i = 0; i < files.GetCount(); ++i)
    for (const QString &name :
         {files.GetID3v2BackupFile(i), files.GetID3v1BackupFile(i), files.GetLyrics3BackupFile(i)})
      QFile::remove(name);
}
