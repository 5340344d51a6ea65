// "Edit Subtracks..." in the running program on a collection the adding job filled: a cue sheet
// imported on the editor's first page, Finish, and the tag writer taking the saved subtracks into
// the file (read back by mutagen) while the collection lists them (read back by sqlite3).

#include "JobActionsTestSupport.h"

#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/grid/SubtrackWizardDialogUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace lumora::test;

// The sheet is fed to the wizard from a slot that runs while the wizard is open, and the outcome
// is then read back from outside the program: the tag frame through mutagen, the rows through
// sqlite3. Both readings come after Start returns, so they see what was stored and not what a
// window still held.
TEST(SubtrackEditorEndToEnd, ACueSheetImportedForTheSelectedTrackReachesItsTagAndTheCollection)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("subtracks-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString mix = root + "/DJ Mixer/Night Set.mp3";
  MakeTracks(scratch, {{mix, "DJ Mixer", "Night Sets", "Night Set", "1", "2006"}});
  AddToCollection(collection, root, scratch);
  const QString sheet = scratch + "/night.cue";
  WriteFile(sheet,
            "PERFORMER \"DJ Mixer\"\r\nFILE \"Night Set.mp3\" MP3\r\n"
            "  TRACK 01 AUDIO\r\n    TITLE \"Opening\"\r\n    PERFORMER \"Ona Vale\"\r\n    INDEX 01 00:00:00\r\n"
            "  TRACK 02 AUDIO\r\n    TITLE \"Middle & More\"\r\n    PERFORMER \"Ben Ito\"\r\n    INDEX 00 03:58:00\r\n"
            "    INDEX 01 04:00:00\r\n"
            "  TRACK 03 AUDIO\r\n    TITLE \"Closing\"\r\n    PERFORMER \"Ona Vale\"\r\n    INDEX 01 09:30:00\r\n");

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.artist = 'DJ Mixer'"));
    TActionDataModule &actions = *Form.ActionDataModule();
    QAction *edit = actions.FindAction("actNewSTE");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    bool driven = false;
    // Queued before the action is triggered, because trigger() returns with the wizard already
    // done: driven is checked straight after it. An ASSERT in here leaves just this lambda, so
    // driven is what tells the outer code that the steps were reached.
    QTimer::singleShot(0, [&] {
      TSubtrackWizardDialog *wizard = TSubtrackWizardDialog::Active();
      ASSERT_NE(wizard, nullptr);
      ASSERT_TRUE(wizard->isVisible());
      TSubtrackWizardAddPageFrame *add = wizard->AddPage();
      EXPECT_FALSE(add->ModifyExistingRadioButton->isEnabled());
      EXPECT_TRUE(add->ImportFromCUERadioButton->isChecked());
      add->CUEFilenameEdit->setText(sheet);
      wizard->grab().save(BinaryDir() + "/subtracks-e2e-add-page.png");
      wizard->GetNextButton()->click();
      TDataEnterFrame *grid = wizard->EditPage()->Grid();
      EXPECT_EQ(grid->RowCount(), 3);
      EXPECT_EQ(grid->GetCellText("cn_artist", 1), QStringLiteral("Ben Ito"));
      // Row 1 is the second track, as rows count from 0. Its length runs from its INDEX 01 to the
      // next one: 09:30 - 04:00 = 330 seconds. Counting from INDEX 00 at 03:58 would give 332.
      EXPECT_EQ(grid->GetCellInteger("cn_length", 1), 330);
      wizard->grab().save(BinaryDir() + "/subtracks-e2e-edit-page.png");
      driven = true;
      wizard->GetNextButton()->click();
    });
    edit->trigger();
    ASSERT_TRUE(driven);
    // The tag is written in the background after the wizard closes. Without this wait the mutagen
    // script below could read the file before its new frame is there.
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });

  QByteArray read;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys\nfrom mutagen.id3 import ID3\n"
                        "f = [x for x in ID3(sys.argv[1]).getall('TXXX') if x.desc == '#Lumora2 MixTag']\n"
                        "print(f[0].text[0] if f else '<none>')",
                        mix},
                       &read),
            0);
  const QString text = QString::fromUtf8(read);
  EXPECT_EQ(text.count("<Track>"), 3) << text.toStdString();
  EXPECT_TRUE(text.contains("<Artist>Ben&#32;Ito</Artist>")) << text.toStdString();
  // The parent row is found by its title, which works because no subtrack of the sheet is called
  // "Night Set".
  const QString parent = Sqlite(collection, "SELECT detail_id FROM tblDetail WHERE title = 'Night Set'");
  EXPECT_EQ(Sqlite(collection, "SELECT mixmaster FROM tblDetail WHERE detail_id = " + parent), "1");
  EXPECT_EQ(Sqlite(collection, "SELECT current_track || '/' || total_tracks || ' ' || title FROM tblDetail WHERE "
                               "parent_detail_id = " +
                                   parent + " ORDER BY current_track"),
            "1/3 Opening\n2/3 Middle & More\n3/3 Closing");
}
