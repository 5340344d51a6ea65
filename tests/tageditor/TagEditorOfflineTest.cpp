// A file that was missing when it was added is edited from its collection row: the page shows
// what the row says, the pending tag is built from it and Finish updates that row alone.

#include "tests/database/ManagementFixture.h"
#include "platform/MessageBoxService.h"

#include "core/files/ToolFileListUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXACombo.h"

#include <QFile>
#include <QPushButton>

using TagEditorOfflineTest = ManagementFixture;

// A single row and a single file are enough here: the dialog gets the file list and the data
// module, and the row's id is what ties the two together.
TEST_F(TagEditorOfflineTest, AMissingFileIsEditedFromItsRowAndFinishUpdatesTheRow)
{
  const int id = AddTrack(QStringLiteral("/gone/"), QStringLiteral("lost.mp3"), -1,
                          {{QStringLiteral("title"), QStringLiteral("Stored Title")},
                           {QStringLiteral("album"), QStringLiteral("Stored Album")}});
  TToolFileList files;
  // AddFile leaves Exists false, as the assertion below checks, and the dialog then takes the file
  // for a missing one.
  files.AddFile(QStringLiteral("/gone/lost.mp3"), id, false);
  ASSERT_EQ(files.GetCount(), 1);
  ASSERT_FALSE(files.GetItem(0).Exists);
  // The scripted answers have to be in place before the dialog is built, since its constructor is
  // what announces the missing file.
  TScriptedMessageBoxService answers;
  TTagEditorWizardDialog dialog(files, Module.get(), nullptr);
  EXPECT_EQ(answers.Asked().size(), 1) << "the missing file is announced";
  auto *title = dialog.findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->isEnabled());
  EXPECT_EQ(title->EditText(), QStringLiteral("Stored Title"));
  EXPECT_FALSE(title->State()) << "the row is what the page measures changes against";
  EXPECT_FALSE(dialog.FindField("TPIC")->Control->isEnabled()) << "the collection keeps no pictures of a track";
  title->SetEditText(QStringLiteral("Found Title"));
  // With one file in the list the Next button finishes the wizard.
  dialog.NextButton()->click(); // Finish
  EXPECT_TRUE(dialog.Finished());
  EXPECT_TRUE(files.GetProcessed(0));
  EXPECT_EQ(Value(QStringLiteral("SELECT title FROM tblDetail WHERE Detail_ID=?"), {id}).toString(),
            QStringLiteral("Found Title"));
  // The album was not edited, so it shows that Finish writes the row without losing the fields
  // left alone.
  EXPECT_EQ(Value(QStringLiteral("SELECT album FROM tblDetail WHERE Detail_ID=?"), {id}).toString(),
            QStringLiteral("Stored Album"));
  // Finish leaves the pending tag in backup files outside the test's folder handling. Removing a
  // name that has no file just returns false, so all three kinds are tried.
  for (const QString &name : {files.GetID3v2BackupFile(0), files.GetID3v1BackupFile(0), files.GetLyrics3BackupFile(0)})
    QFile::remove(name);
}
