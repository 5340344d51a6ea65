// The tag editor with "Enable Filename To Tag" on: the values of a file's name fill its fields,
// and Finish writes them into the collection and the file's pending tag.

#include "tests/database/ManagementFixture.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXATrack.h"
#include "tagtools/filename/FN2TFrameUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "EventWait.h"
#include "Typing.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

// Follows a file's name from the frame into the editor's fields and on to the stored result.
// OneTrack makes a real MP3 with a row in the collection; the results of Finish are read back with
// the sqlite3 and mid3v2 programs rather than with the application's own code.
class FilenameToTagEndToEnd : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    // The global object may still be there from an earlier test, with that test's settings, so the
    // ones that matter here are set one by one below.
    if (!L2Global())
      CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    TRegLumora &settings = L2Global()->Settings();
    settings.SetFN2TVisible(true);
    settings.SetFN2TCollapsed(false);
    settings.SetAutomaticFilenameReading(true);
    settings.SetOverwriteExistingTagData(false);
    settings.SetUseFullPath(false);
    settings.SetVerboseMode(false);
    settings.SetAutoIncTrack(false);
    settings.SetAutoTotalTrack(false);
    settings.SetDynamicAutoPlay(false);
    settings.SetAutoBPMActive(false);
    // A template list stored by an earlier test could put another template before the expected
    // one; closing the editor writes this file again.
    QFile::remove(L2Global()->GetFilenameToTagTemplateFolder() + QStringLiteral("fn2tsettings.xml"));
    InstallMessageBoxService(&Answers);
  }
  void TearDown() override
  {
    // Answers is a member of the fixture, so the service has to be taken out before the fixture is
    // destroyed.
    InstallMessageBoxService(nullptr);
    ManagementFixture::TearDown();
  }
  // Runs as a separate process with its own connection, so it sees only what has been committed.
  QString Sqlite(const QString &Sql)
  {
    QByteArray out;
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sqlite3"), {Session.GetConnectionInfo().FileName, Sql}, &out),
              0);
    return QString::fromUtf8(out).trimmed();
  }

  // A short MP3 of that name in the folder and the collection, as the list the tag editor opens.
  void OneTrack(const QString &Name, TToolFileList &Files, int &Id)
  {
    const QString wav = Folder + "/base.wav";
    ASSERT_EQ(lumora::test::RunProgram(
                  "sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "0.2", "sine", "440"}),
              0);
    // No tag options are passed, so the MP3 carries no artist or title, and the values found in
    // the fields have to come from its name.
    ASSERT_EQ(lumora::test::RunProgram("lame", {"--quiet", wav, Folder + "/" + Name}), 0);
    Id = AddTrack(Folder, Name, -1, {});
    Files.AddFile(Folder + "/" + Name, Id, true);
    // Index 0 is the new file only if the list was empty on entry.
    Files.GetItem(0).Exists = true;
  }

  TScriptedMessageBoxService Answers;
};

TEST_F(FilenameToTagEndToEnd, TheFrameFillsTrackArtistAndTitleFromTheFileNameAndFinishKeepsThem)
{
  int id = -1;
  TToolFileList files;
  ASSERT_NO_FATAL_FAILURE(OneTrack(QStringLiteral("03 - Artist - Title.mp3"), files, id));

  TTagEditorWizardDialog dialog(files, Module.get(), nullptr);
  dialog.resize(760, 720);
  dialog.show();
  QAction *toggle = dialog.ToolbarAction(QStringLiteral("ToggleFN2TAction"));
  ASSERT_TRUE(toggle);
  EXPECT_TRUE(toggle->isEnabled());
  EXPECT_TRUE(toggle->isChecked());
  TFN2TFrame *frame = dialog.FN2TFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(dialog.FN2TPanel()->isVisible());
  EXPECT_EQ(dialog.FN2TPanel()->height(), 89);
  EXPECT_FALSE(frame->GreenImage()->isHidden());
  // The extension is dropped first; "%ctr - %art - %tit" then splits the rest into 03, Artist and
  // Title, and the track field holds the number 3.
  EXPECT_EQ(frame->StrippedFilenameEdit()->text(), QStringLiteral("03 - Artist - Title"));
  EXPECT_EQ(frame->TemplateCombo()->currentText(), QStringLiteral("%ctr - %art - %tit"));
  EXPECT_EQ(dialog.GetFieldText(QStringLiteral("TMART")), QStringLiteral("Artist"));
  EXPECT_EQ(dialog.GetFieldText(QStringLiteral("TITL")), QStringLiteral("Title"));
  auto *track = dialog.findChild<TVXATrack *>();
  ASSERT_TRUE(track);
  EXPECT_EQ(track->CurrentTrack(), 3);
  QElapsedTimer painted;
  painted.start();
  // Lets events run for 300 ms so that the window is painted before the picture is taken. The
  // picture is saved, not compared.
  while (painted.elapsed() < 300)
    lumora::test::AwaitEvents();
  EXPECT_TRUE(dialog.grab().save(lumora::test::BinaryDir() + "/fn2t-tag-editor.png"));

  // Switched off and on again, the frame reads the name once more.
  toggle->trigger();
  EXPECT_FALSE(dialog.FN2TPanel()->isVisible());
  toggle->trigger();
  EXPECT_TRUE(dialog.FN2TPanel()->isVisible());
  EXPECT_FALSE(frame->GreenImage()->isHidden());

  ASSERT_TRUE(dialog.Finish());
  // Joining the columns checks all three at once: in SQLite a NULL in one of them makes the whole
  // text NULL, and the comparison fails.
  EXPECT_EQ(
      Sqlite(QStringLiteral("SELECT artist || '|' || title || '|' || current_track FROM tblDetail WHERE Detail_ID=%1")
                 .arg(id)),
      QStringLiteral("Artist|Title|3"));
  QByteArray tag;
  // Finish leaves the tag in the pending ID3v2 file, so that file is read and not the MP3. The
  // track is written from the number, without the zero of "03".
  ASSERT_EQ(lumora::test::RunProgram("mid3v2", {"-l", files.GetID3v2BackupFile(0)}, &tag), 0);
  EXPECT_TRUE(tag.contains("TPE1=Artist")) << tag.toStdString();
  EXPECT_TRUE(tag.contains("TIT2=Title")) << tag.toStdString();
  EXPECT_TRUE(tag.contains("TRCK=3")) << tag.toStdString();
  // Closing stored the frame's state.
  EXPECT_TRUE(L2Global()->Settings().GetFN2TVisible());
  EXPECT_TRUE(QFile::exists(L2Global()->GetFilenameToTagTemplateFolder() + QStringLiteral("fn2tsettings.xml")));
  // Nothing in this test writes the pending tags back, so their files are removed here.
  for (const QString &pending :
       {files.GetID3v2BackupFile(0), files.GetID3v1BackupFile(0), files.GetLyrics3BackupFile(0)})
    QFile::remove(pending);
}

// A template typed by hand and Enter: the values of the name fill the fields at once, and the tag
// editor stays open.
TEST_F(FilenameToTagEndToEnd, EnterInTheTemplateBoxAppliesTheTypedTemplateAndKeepsTheEditorOpen)
{
  // Set before the dialog is made, so that the frame opens in manual mode and Enter is what
  // applies the template.
  L2Global()->Settings().SetAutomaticFilenameReading(false);
  int id = -1;
  TToolFileList files;
  ASSERT_NO_FATAL_FAILURE(OneTrack(QStringLiteral("Fen Moor ~ Reeds.mp3"), files, id));

  TTagEditorWizardDialog dialog(files, Module.get(), nullptr);
  dialog.resize(760, 720);
  dialog.show();
  TFN2TFrame *frame = dialog.FN2TFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(frame->ManualFilenameReadingAction()->isChecked());
  QLineEdit *box = frame->TemplateCombo()->lineEdit();
  ASSERT_TRUE(box);
  box->setFocus();
  box->clear();
  lumora::test::TypeKeys(box, QStringLiteral("%art ~ %tit"));
  // A QDialog takes a Return that nobody handled as a click on its default button, so the template
  // box has to keep the key for itself.
  lumora::test::PressKey(box, Qt::Key_Return);
  lumora::test::AwaitEvents();
  EXPECT_TRUE(dialog.isVisible()) << "Enter in the template box closed the tag editor";
  EXPECT_EQ(dialog.GetFieldText(QStringLiteral("TMART")), QStringLiteral("Fen Moor"));
  EXPECT_EQ(dialog.GetFieldText(QStringLiteral("TITL")), QStringLiteral("Reeds"));
  EXPECT_FALSE(frame->GreenImage()->isHidden());
  EXPECT_TRUE(dialog.grab().save(lumora::test::BinaryDir() + "/fn2t-typed-template.png"));
  dialog.reject();
}

} // namespace
