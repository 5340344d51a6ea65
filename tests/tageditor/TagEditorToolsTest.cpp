// The tag editor's field handlers (auto correction on leaving a field, sort orders following their
// fields, parsed values marked), its locks, the toggles that act on loading a file, the player
// and tool commands, the collection's pictures and biography and the beats-per-minute detection.

#include "platform/MessageBoxService.h"
#include "tests/database/DataModuleFixture.h"
#include "BoxAnswerer.h"
#include "GridTemplateFixture.h"
#include "TestEnvironment.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "tageditor/templates/DTETemplateUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/grid/TrackInfoPluginResultFormUnit.h"
#include "tageditor/fields/VXAFieldControlUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/BPMCounterToolBaseFormUnit.h"
#include "tageditor/grid/SubtrackWizardDialogUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QTableWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using lumora::test::MakeTempDir;
using lumora::test::RunProgram;

namespace TagEditorToolsTest {

// Three short MP3 files in a fresh folder, tagged by mutagen with Tags (a Python dict literal of
// ID3 frame classes to texts) on the first; the others carry only their titles.
struct TToolFiles
{
  QString Folder;
  // Names and Files are filled in the same order, so an index into one is good for the other.
  QStringList Names;
  TToolFileList Files;

  // An ASSERT in here ends Make alone, not the test that called it. Callers therefore wrap the
  // call in ASSERT_NO_FATAL_FAILURE, or they would go on with half-made files.
  void Make(const char *Name, int Count = 3, double Seconds = 0.2)
  {
    Folder = MakeTempDir(Name);
    const QString wav = Folder + "/base.wav";
    // One mono tone is made once and encoded for all files, so the files differ in nothing but
    // their tags. Seconds matters to tests that look at tempo or track length.
    ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", QString::number(Seconds),
                                 "sine", "440"}),
              0);
    for (int i = 0; i < Count; ++i) {
      // File names count from 1 while indexes count from 0: index 0 is track1.mp3, with the title
      // "Title 1".
      Names << Folder + QStringLiteral("/track%1.mp3").arg(i + 1);
      ASSERT_EQ(RunProgram("lame", {"--quiet", wav, Names.last()}), 0);
    }
    // The album and artist go to the first file alone, so tests can tell a value read from a file
    // from one carried over. v1=0 keeps ID3v1 tags out, which the ID3v1 test relies on, and no
    // track number is written, which the numbering test relies on.
    const char *script = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TPE1
for i, name in enumerate(sys.argv[1:]):
    t = ID3()
    t.add(TIT2(encoding=3, text='Title %d' % (i + 1)))
    if i == 0:
        t.add(TALB(encoding=3, text='Old Album'))
        t.add(TPE1(encoding=3, text='Old Artist'))
    t.save(name, v2_version=3, v1=0)
)PY";
    QByteArray err;
    // The script's error output is caught so that a missing Python module shows up in the failure
    // message.
    ASSERT_EQ(RunProgram("/usr/bin/python3", QStringList{"-c", QString::fromLatin1(script)} + Names, nullptr, &err), 0)
        << err.toStdString();
    for (const QString &name : Names)
      Files.AddFile(name, -1, false);
    // Exists is set by hand after adding, otherwise the dialog would treat these files as missing
    // ones.
    for (int i = 0; i < Files.GetCount(); ++i)
      Files.GetItem(i).Exists = true;
  }
  // The tests declare this fixture before their dialog, so the dialog is destroyed first and the
  // pending tag files are removed when nothing on the page uses them any more.
  ~TToolFiles()
  {
    for (int i = 0; i < Files.GetCount(); ++i)
      for (const QString &name :
           {Files.GetID3v2BackupFile(i), Files.GetID3v1BackupFile(i), Files.GetLyrics3BackupFile(i)})
        QFile::remove(name);
  }
};

// The combo is found by its object name, for example "TITL" gives ctrl_cmb_zzTITL. The result is
// null when the page has no combo of that name, or when the control is of another type.
TVXACombo *fieldCombo(QWidget *Dialog, const char *Code)
{
  return Dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zz") + QLatin1String(Code));
}

// The cast gives null when the field is absent or is not a track field, so a test that
// dereferences the result at once counts on a layout with TRCK in it.
TTrackContainer *trackField(const TTagEditorWizardDialog &Dialog)
{
  return dynamic_cast<TTrackContainer *>(Dialog.FindField("TRCK"));
}

// The colour the page paints behind a value taken from a file name.
QColor parsedColour()
{
  // The colour is painted on a spare combo and read back the same way the tests read the page, so
  // both sides of a comparison have gone through the same two functions.
  QComboBox probe;
  PaintFieldEditor(&probe, 0xFFEFDF);
  return FieldEditorColor(&probe);
}

// Returns mid3v2's text listing, where a frame shows as "TRCK=7/9". An EXPECT is used because an
// ASSERT cannot stand in a function that returns a value; when the program fails, the caller goes
// on with whatever was printed.
QString pendingListing(const QString &File)
{
  QByteArray out;
  EXPECT_EQ(RunProgram("mid3v2", {"-l", File}, &out), 0);
  return QString::fromUtf8(out);
}

// A player that remembers what it was asked.
struct TRecordingPlayer : TPlayerGuardView
{
  // Current doubles as the playing state: IsPlaying is true as long as it is not empty.
  QString Current;
  QStringList Played;
  int Pauses = 0, Stops = 0;
  QString GetFileName() const override { return Current; }
  bool IsPlaying() const override { return !Current.isEmpty(); }
  void Stop() override { ++Stops; }
  void SuspendPlayback() override {}
  void ResumePlayback(bool, const QString &) override {}
  bool IsSuspended() const override { return false; }
  // Calls are appended in order, so a test can check both which files were played and that none
  // was played twice. Current is left alone, so playing a file does not change what the player
  // reports.
  void PlaySingleFile(const QString &FileName) override { Played << FileName; }
  void TogglePause() override { ++Pauses; }
};

} // namespace TagEditorToolsTest

using namespace TagEditorToolsTest;

// Corrector, word list and L2Global are process-wide, so they are set up first and put back at the
// end. The inner block makes sure the dialog and the files are gone before FreeL2Global.
TEST(TagEditorTools, LeavingATextFieldCorrectsItAndBaseFieldsCarryTheirSortOrders)
{
  CreateL2Global();
  // Upper case is a correction that cannot be mistaken for typed text, and the second argument is
  // ignored so the outcome depends on the text alone.
  InstallAutoCorrector([](const QString &Text, bool) { return Text.toUpper(); });
  // These are the leading words moved behind the name: "The Beatles" sorts as "Beatles, The" and
  // "A Night" as "Night, A".
  TLumoraSession::GetSession()->SetAutoSortWordList(QStringLiteral("The,A"));
  L2Global()->Settings().SetAutoSetSortOrder(true);
  {
    TToolFiles fx;
    ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-handlers", 1));
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    dialog.ToggleAction(TTagEditorWizardDialog::tgUseCapitalizer)->setChecked(true);
    TVXACombo *title = fieldCombo(&dialog, "TITL");
    ASSERT_NE(title, nullptr);
    title->SetEditText(QStringLiteral("quiet night"));
    // Setting the text does not count as leaving the field, so the exit signal is sent by hand.
    emit title->OnComboExit();
    EXPECT_EQ(title->EditText(), QStringLiteral("QUIET NIGHT"));
    // Locked, empty or with the capitalizer off a text is left as typed.
    title->SetEditText(QStringLiteral("kept"));
    title->SetLocked(true);
    emit title->OnComboExit();
    EXPECT_EQ(title->EditText(), QStringLiteral("kept"));
    // The lock is taken off before the capitalizer is switched off, so the second "kept" is owed
    // to the toggle and not to the lock.
    title->SetLocked(false);
    dialog.ToggleAction(TTagEditorWizardDialog::tgUseCapitalizer)->setChecked(false);
    emit title->OnComboExit();
    EXPECT_EQ(title->EditText(), QStringLiteral("kept"));
    dialog.ToggleAction(TTagEditorWizardDialog::tgUseCapitalizer)->setChecked(true);
    auto *genre = dynamic_cast<TGenreContainer *>(dialog.FindField("TGEN"));
    ASSERT_NE(genre, nullptr);
    genre->Genre()->SetGenreText(QStringLiteral("darkwave"));
    // The genre editor has an exit signal of its own, so its link to the corrector is checked
    // apart from the plain combos.
    emit genre->Genre()->OnEditExit();
    EXPECT_EQ(genre->Genre()->GetGenreText(), QStringLiteral("DARKWAVE"));
    auto *artistField = dynamic_cast<TArtistComboBoxContainer *>(dialog.FindField("TMART"));
    ASSERT_NE(artistField, nullptr);
    TVXAComboButton *artist = artistField->Combo();
    // The capitalizer is still on here, so the mark for several artists is the one thing that
    // keeps "one & two" from becoming upper case.
    artist->SetMultipleArtistsCurrent(true);
    artist->SetEditText(QStringLiteral("one & two"));
    emit artist->OnComboExit();
    EXPECT_EQ(artist->EditText(), QStringLiteral("one & two")) << "several artists are their editor's";
    artist->SetMultipleArtistsCurrent(false);
    dialog.ToggleAction(TTagEditorWizardDialog::tgUseCapitalizer)->setChecked(false);

    // The artist's sort order follows it, and is the file's again when the artist is.
    TVXACombo *artistSort = fieldCombo(&dialog, "TARSO");
    ASSERT_NE(artistSort, nullptr);
    // No exit signal is needed this time: the sort order follows as soon as the artist's text
    // changes.
    artist->SetEditText(QStringLiteral("The Beatles"));
    EXPECT_EQ(artistSort->EditText(), QStringLiteral("Beatles, The"));
    // "Old Artist" is the value stored in the file. Going back to it returns the sort order to its
    // loaded state, empty and unmodified, instead of making a new one from the name.
    artist->SetEditText(QStringLiteral("Old Artist"));
    EXPECT_TRUE(artistSort->EditText().isEmpty()) << "the file has no sort order of its own";
    EXPECT_FALSE(artistSort->State());
    // The lock is set while the sort order is empty, so "stays" means that it does not become
    // "Who, The".
    artistSort->SetLocked(true);
    artist->SetEditText(QStringLiteral("The Who"));
    EXPECT_TRUE(artistSort->EditText().isEmpty()) << "a locked sort order stays";
    // Unlocking alone fills nothing in. The artist is still "The Who", and its sort order appears
    // when the toggle is switched on again below.
    artistSort->SetLocked(false);
    // Switched off, nothing follows; switched on, every sort order is made at once.
    dialog.ToggleAction(TTagEditorWizardDialog::tgAutoSortOrder)->trigger();
    fieldCombo(&dialog, "TALB")->SetEditText(QStringLiteral("A Night"));
    EXPECT_TRUE(fieldCombo(&dialog, "TASO")->EditText().isEmpty());
    // Switching on catches up on edits made in the meantime: the album typed while the toggle was
    // off and the artist typed while its sort order was locked.
    dialog.ToggleAction(TTagEditorWizardDialog::tgAutoSortOrder)->trigger();
    EXPECT_EQ(fieldCombo(&dialog, "TASO")->EditText(), QStringLiteral("Night, A"));
    EXPECT_EQ(artistSort->EditText(), QStringLiteral("Who, The"));

    // A value taken from the file name is marked when it changes the field.
    const QColor normal = FieldEditorColor(fieldCombo(&dialog, "TCOM")->Combo());
    // The file has no composer, so any text is a change and gets the colour.
    dialog.SetComboFieldValue(QStringLiteral("Parsed Composer"), QStringLiteral("TCOM"), true, QStringLiteral("%com"));
    EXPECT_EQ(FieldEditorColor(fieldCombo(&dialog, "TCOM")->Combo()), parsedColour());
    // The field shows "A Night" at this point, so the new text does differ from what is shown. It
    // is not marked because the comparison is with the value in the file.
    dialog.SetComboFieldValue(QStringLiteral("Old Album"), QStringLiteral("TALB"), true, QStringLiteral("%alb"));
    EXPECT_NE(FieldEditorColor(fieldCombo(&dialog, "TALB")->Combo()), parsedColour())
        << "the file's own value is no change";
    // The file has no track number, so 4 is a change. The colour is read from the first spin box,
    // which holds the number and not the total.
    dialog.SetTrackFieldValue(QStringLiteral("4"), QStringLiteral("TRCK"), true, QStringLiteral("%ctr"));
    EXPECT_EQ(FieldEditorColor(trackField(dialog)->Track()->Spin1()), parsedColour());
    // Without this check the colour tests could pass on a page where a marked and an unmarked
    // field look the same.
    EXPECT_NE(normal, parsedColour());
  }
  // The corrector is global and would go on changing texts in later tests.
  InstallAutoCorrector(nullptr);
  TLumoraSession::GetSession()->SetAutoSortWordList(QString());
  FreeL2Global();
}

// The file is opened on the first tab, and the two lock buttons differ in reach: locking covers
// the tab shown, while after unlocking no field on the page may be locked.
TEST(TagEditorTools, LockAllLocksTheFieldsOfTheTabShownAndTheLockedRecordNamesThem)
{
  TToolFiles fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-locks", 1));
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  ASSERT_NE(dialog.ToolbarAction(QStringLiteral("LockAllAction")), nullptr);
  // Checked before the action, so the locks seen afterwards are known to come from it.
  EXPECT_FALSE(dialog.FieldTools().GetLockedFields().Title);
  dialog.ToolbarAction(QStringLiteral("LockAllAction"))->trigger();
  const TTagEditorFieldTools::TLockedFields locked = dialog.FieldTools().GetLockedFields();
  EXPECT_TRUE(locked.Title && locked.Artist && locked.Album && locked.Genre && locked.RecordingDate && locked.BPM);
  // Number and total have separate locks, so a loop that locks a field once could miss the second
  // one.
  EXPECT_TRUE(trackField(dialog)->Track()->Locked1() && trackField(dialog)->Track()->Locked2()) << "both halves";
  EXPECT_FALSE(locked.Publisher) << "on another tab";
  EXPECT_FALSE(locked.Comments || locked.Lyrics || locked.Language);
  // This field is asked directly through the page, as a second witness beside the record that
  // fields out of view are left alone.
  EXPECT_FALSE(dialog.FindField("TBAND")->IsLocked());
  dialog.ToolbarAction(QStringLiteral("LockNoneAction"))->trigger();
  EXPECT_FALSE(dialog.HasLockedField());
}

// The subtrack editor is modal, so the test has to reach into it from a timer while the trigger
// call is still waiting.
TEST(TagEditorTools, EditSubtracksOpensTheSubtrackEditorOnTheFileShown)
{
  TToolFiles fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-subtracks", 1));
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  QAction *subtracks = dialog.ToolbarAction(QStringLiteral("actSubtrackEditor"));
  ASSERT_NE(subtracks, nullptr);
  EXPECT_TRUE(subtracks->isEnabled()) << "an MP3 file holds subtracks in its ID3v2 tag";
  QString opened;
  // The timer is set before the trigger because trigger returns only when the editor closes; the
  // callback runs inside the editor's own event loop. If no editor is active, opened stays empty
  // and the comparison below fails.
  QTimer::singleShot(0, [&] {
    if (TSubtrackWizardDialog *wizard = TSubtrackWizardDialog::Active()) {
      opened = wizard->GetFileName();
      // The editor must be closed here, or the trigger below would wait forever.
      wizard->reject();
    }
  });
  subtracks->trigger();
  EXPECT_EQ(opened, fx.Names.first());
  // Once closed, the editor must no longer be reported as the active one.
  EXPECT_EQ(TSubtrackWizardDialog::Active(), nullptr);
}

// The numbers run 1, 2, 3 going forward. Going back shows what was kept for a file, and a lock
// stops the counting.
TEST(TagEditorTools, AutoTrackNumbersCountOnFromTheFileShownBefore)
{
  CreateL2Global();
  // The setting is made before the dialog is built because the first file already gets its number
  // on opening.
  L2Global()->Settings().SetAutoIncTrack(true);
  {
    TBoxAnswerer answers;
    TToolFiles fx;
    ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-autoinc"));
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    TTrackContainer *track = trackField(dialog);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetCurrent(), 1) << "the first file has no number: the numbering starts at 1";
    // The total is typed on the first file alone and has to travel with the numbering to the next
    // one.
    track->Track()->SetTotalTrack(9);
    dialog.NextButton()->click();
    EXPECT_EQ(track->GetCurrent(), 2);
    EXPECT_EQ(track->GetTotal(), 9) << "the total as shown before";
    EXPECT_TRUE(fx.Files.GetProcessed(0));
    dialog.NextButton()->click();
    EXPECT_EQ(track->GetCurrent(), 3);
    dialog.BackButton()->click();
    // The second file shows the 2 it was given before. Counting on from the third file would have
    // made it 4.
    EXPECT_EQ(track->GetCurrent(), 2);
    track->Track()->SetCurrentTrack(7);
    // With the number locked at 7 the third file shows 7 too, where counting on would give 8.
    track->Track()->SetLocked1(true);
    dialog.NextButton()->click();
    EXPECT_EQ(track->GetCurrent(), 7) << "a locked number stays";
    // Index 1 is the file left last. Its pending tag has the typed number and the carried total
    // together, 7/9.
    EXPECT_TRUE(pendingListing(fx.Files.GetID3v2BackupFile(1)).contains(QStringLiteral("TRCK=7/9")));
  }
  L2Global()->Settings().SetAutoIncTrack(false);
  FreeL2Global();
}

TEST(TagEditorTools, AutoPlayPlaysEveryFileShownAndThePlayerButtonsReachThePlayer)
{
  CreateL2Global();
  // L2Global is given the player's address, so the player stands outside the blocks to outlive
  // both dialogs, and is taken out again before the test ends.
  TRecordingPlayer player;
  // A file name here makes the player count as playing, which is why the dialog has a previous
  // track to remember.
  player.Current = QStringLiteral("/music/before.mp3");
  L2Global()->SetPlayer(&player);
  L2Global()->Settings().SetDynamicAutoPlay(true);
  {
    TToolFiles fx;
    ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-autoplay", 2));
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    EXPECT_EQ(dialog.Playback().PreviousTrack(), QStringLiteral("/music/before.mp3"));
    // Opening the dialog plays the first file once, with no button pressed.
    EXPECT_EQ(player.Played, QStringList{fx.Names.at(0)});
    dialog.NextButton()->click();
    EXPECT_EQ(player.Played, (QStringList{fx.Names.at(0), fx.Names.at(1)}));
    dialog.ToolbarAction(QStringLiteral("actPause"))->trigger();
    dialog.ToolbarAction(QStringLiteral("actStop"))->trigger();
    EXPECT_EQ(player.Pauses, 1);
    EXPECT_EQ(player.Stops, 1);
  }
  // Current still names a file, so the empty previous track in the next block comes from auto play
  // being off and not from a silent player.
  L2Global()->Settings().SetDynamicAutoPlay(false);
  {
    // An audio CD track is not played from here.
    TBoxAnswerer answers;
    TToolFileList cd;
    cd.AddFile(QStringLiteral("/media/cdrom/Track01.cda"), -1, false);
    TTagEditorWizardDialog dialog(cd, nullptr, nullptr);
    EXPECT_TRUE(dialog.Playback().PreviousTrack().isEmpty()) << "without auto play nothing is played again";
    // The two files played by the first dialog are still listed, and have to go before the check
    // that nothing more was played.
    player.Played.clear();
    dialog.ToolbarAction(QStringLiteral("actPlay"))->trigger();
    EXPECT_TRUE(player.Played.isEmpty());
  }
  L2Global()->SetPlayer(nullptr);
  FreeL2Global();
}

// Two things meet in the pending tags here: whether an ID3v1 tag is written beside the ID3v2 one,
// and subtracks that wait as a job for the second file.
TEST(TagEditorTools, TheTogglesAddID3v1TagsAndTheEditedSubtracksGoIntoThePendingTag)
{
  TToolFiles fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-id3v1", 2));
  // Subtracks edited for the second file wait in a tag file of their own.
  const QString subtracks = fx.Folder + "/subtracks.mp3";
  // The copy carries the second file's own tag as well, and the job points from the audio file to
  // this copy.
  ASSERT_TRUE(QFile::copy(fx.Names.at(1), subtracks));
  // mid3v2 splits at the first colon, so the description is "#Lumora2 MixTag" and the text is
  // "00:00 Intro", with its own colon kept. The listing below joins them with an equals sign.
  ASSERT_EQ(RunProgram("mid3v2", {"--TXXX", "#Lumora2 MixTag:00:00 Intro", subtracks}), 0);
  // The job is added before the dialog opens, so it is there whenever the second file is loaded or
  // saved.
  GetJobList().AddJob(jkSubtrack, fx.Names.at(1), subtracks);

  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  dialog.ToggleAction(TTagEditorWizardDialog::tgSaveID31)->setChecked(false);
  // An edit is needed, since a file that is merely visited gets no pending tag to look at.
  fieldCombo(&dialog, "TITL")->SetEditText(QStringLiteral("No Version One"));
  dialog.NextButton()->click();
  EXPECT_TRUE(QFileInfo::exists(fx.Files.GetID3v2BackupFile(0)));
  EXPECT_FALSE(QFileInfo::exists(fx.Files.GetID3v1BackupFile(0))) << "the file has none and the toggle is off";
  // Unlike setChecked, trigger also sends the triggered signal, as a click does, so the toggle's
  // action runs and not just its check mark changes.
  dialog.ToggleAction(TTagEditorWizardDialog::tgSaveID31)->trigger();
  ASSERT_TRUE(dialog.GetSaveID3v1());
  EXPECT_TRUE(fieldCombo(&dialog, "TITL")->isEnabled()) << "the fields are switched again";
  fieldCombo(&dialog, "TITL")->SetEditText(QStringLiteral("With Version One"));
  // Going back stores the file being left just as going forward does, so the second file gets its
  // pending tags here.
  dialog.BackButton()->click();
  QFile id3v1(fx.Files.GetID3v1BackupFile(1));
  ASSERT_TRUE(id3v1.open(QIODevice::ReadOnly));
  const QByteArray tag = id3v1.readAll();
  // An ID3v1 tag is always 128 bytes: the letters TAG, then the title in 30 bytes. "With Version
  // One" has 16 characters and fits uncut.
  ASSERT_EQ(tag.size(), 128);
  EXPECT_TRUE(tag.startsWith("TAGWith Version One"));
  const QString listed = pendingListing(fx.Files.GetID3v2BackupFile(1));
  EXPECT_TRUE(listed.contains(QStringLiteral("#Lumora2 MixTag=00:00 Intro"))) << listed.toStdString();
  // The job list is shared by the whole process, so the job is removed for the tests that follow.
  GetJobList().RemoveJob(jkSubtrack, fx.Names.at(1));
}

TEST(TagEditorTools, AutoBPMDetectsTheTempoOfAClickTrack)
{
  TToolFiles fx;
  // The tone can be very short, because this file is overwritten by the click track below.
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-bpm", 1, 0.05));
  // Clicks every half second: 120 beats per minute for 20 seconds.
  const QString wav = fx.Folder + "/clicks.wav";
  // One click is 0.03 s of tone and 0.47 s of silence, 0.5 s together, which gives 60 / 0.5 = 120
  // beats per minute. Repeating it 39 times after the first makes 40 clicks, or 20 seconds.
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "0.03", "sine", "1000", "pad",
                               "0", "0.47", "repeat", "39"}),
            0);
  // Encoding over the first file replaces it whole, so the tag written by Make is gone. The dialog
  // must be built after this to load the new sound.
  ASSERT_EQ(RunProgram("lame", {"--quiet", "-f", wav, fx.Names.at(0)}), 0);
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *bpm = dynamic_cast<TBPMContainerEx *>(dialog.FindField("TBPM"));
  ASSERT_NE(bpm, nullptr);
  dialog.AutoBPMAction()->trigger();
  // Detection works on encoded sound, so a deviation of 2 is allowed.
  EXPECT_NEAR(bpm->Spin()->Value(), 120, 2);
  EXPECT_TRUE(bpm->IsModified());
  // The window may not have been created at all, so a null instance is as good as a hidden one.
  EXPECT_TRUE(!TVoidProgressForm::Instance() || !TVoidProgressForm::Instance()->isVisible())
      << "the busy window closes";
  // A range chosen from the buttons' menu is stored and used at once.
  CreateL2Global();
  dialog.findChild<QAction *>(QStringLiteral("actSetFast"))->setChecked(false);
  // Zero is set so that a later reading near 120 proves a second detection and not a value left
  // from the first.
  bpm->Spin()->SetValue(0);
  QAction *slow = dialog.findChild<QAction *>(QStringLiteral("actSetSlow"));
  ASSERT_TRUE(slow && slow->isEnabled());
  EXPECT_TRUE(bpm->AutoButton->actions().contains(slow));
  slow->trigger();
  EXPECT_EQ(L2Global()->Settings().GetMinBPM(), 50);
  EXPECT_TRUE(slow->isChecked());
  EXPECT_NEAR(bpm->Spin()->Value(), 120, 2);
  // A range of no menu item checks none, and "Calculate BPM" then does nothing.
  bpm->Spin()->SetValue(7);
  // The 7 is no plausible result, so finding it unchanged shows that no detection ran for a range
  // without a menu item.
  dialog.FieldTools().SetBPMRange(100);
  for (QAction *action : dialog.BPMRangeActions())
    EXPECT_FALSE(action->isChecked()) << action->objectName().toStdString();
  EXPECT_EQ(bpm->Spin()->Value(), 7);
  // The manual range taps along: the counter's tempo after OK, nothing after Cancel.
  int counterResult = 2;
  // The counter hands back 97 on both calls. With result 2 the field keeps its 7, so it is the
  // result and not the text that decides. The result is captured by reference, so changing it
  // later needs no new counter.
  dialog.FieldTools().SetBPMCounter([&](QString &BPM) {
    BPM = QStringLiteral("97");
    return counterResult;
  });
  dialog.findChild<QAction *>(QStringLiteral("actSetManual"))->trigger();
  EXPECT_EQ(bpm->Spin()->Value(), 7);
  counterResult = 1;
  // The counter can also be started by its own action, which leads to the same function as the
  // manual range.
  dialog.findChild<QAction *>(QStringLiteral("actBPMCounter"))->trigger();
  EXPECT_EQ(bpm->Spin()->Value(), 97);
  L2Global()->Settings().SetMinBPM(120);
  FreeL2Global();
  dialog.NextButton()->click(); // Finish
  EXPECT_TRUE(
      pendingListing(fx.Files.GetID3v2BackupFile(0)).contains(QStringLiteral("TBPM=%1").arg(bpm->Spin()->Value())));
}

// A click on Auto BPM that finds no tempo (a steady tone) says so and leaves the field; the
// detection on loading a file stays quiet.
TEST(TagEditorTools, AutoBPMThatFindsNoTempoSaysSo)
{
  TToolFiles fx;
  // Two seconds of unchanging tone give the detection sound to work on but no beats to find.
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-no-tempo", 1, 2));
  TScriptedMessageBoxService answers({mrOk});
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *bpm = dynamic_cast<TBPMContainerEx *>(dialog.FindField("TBPM"));
  ASSERT_NE(bpm, nullptr);
  ASSERT_TRUE(bpm->AutoButton && bpm->AutoButton->isEnabled()) << "an MP3 file is there";
  // The value is noted instead of assumed, so the check does not depend on what an empty tempo
  // field shows.
  const int before = bpm->Spin()->Value();
  bpm->AutoButton->click();
  EXPECT_EQ(bpm->Spin()->Value(), before);
  EXPECT_FALSE(bpm->IsModified());
  // Exactly one box means that opening the dialog stayed quiet and the click spoke once. The
  // message names the file without its folder.
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_EQ(answers.Asked().first(), QStringLiteral("No tempo could be detected in track1.mp3."));
}

using TagEditorDatabaseExtras = DataModuleFixture;

// The page is filled from three places in the collection: the album's picture, the artist's
// picture, and the artist's biography and address.
TEST_F(TagEditorDatabaseExtras, TheCollectionsPicturesAndBiographyFillThePage)
{
  TToolFiles fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-extras", 1));
  // Pictures are made in memory as solid squares, so one pixel is enough to tell red, the album's,
  // from blue, the artist's.
  const auto png = [](Qt::GlobalColor Colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  // The names match the album and artist that Make writes into the first file, which is how the
  // page finds these rows.
  const int album = AddAlbum(QStringLiteral("Old Album"));
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture=? WHERE Album_ID=?"), {png(Qt::red), album});
  Main->Execute(
      QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistPicture, Biography, ArtistURL) VALUES (?, ?, ?, ?)"),
      {QStringLiteral("Old Artist"), png(Qt::blue), QStringLiteral("Formed in a garage."),
       QStringLiteral("https://old-artist.example/")});
  CreateL2Global();
  // L2Global is given the module's address, so the module has to stay alive until the pointer is
  // cleared at the end of the test.
  TMIBDataModule information(*Main, Session);
  L2Global()->SetMIBDataModule(&information);
  AddTrack(fx.Folder, QStringLiteral("track1.mp3"), album);
  Lumora->TempFolder = Folder + QLatin1Char('/');

  TTagEditorWizardDialog dialog(fx.Files, Module.get(), nullptr);
  dialog.Lookups().SetCollection(Lumora.get());
  // The layout holds just the five fields the test needs: artist and album to look things up by,
  // and three to receive what is found.
  auto layout = TXMLDTETemplateType::LoadFromText(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="t" id="#l2dtetemplate" version="3.3"><tabs><tab name="A" id="1"/></tabs>
<fields><field DisplayName="Artist" ControlName="TMART" Type="18" Order="0" InUse="1" Tab="1"/>
<field DisplayName="Album" ControlName="TALB" Type="0" Order="1" InUse="1" Tab="1"/>
<field DisplayName="Pictures" ControlName="TPIC" Type="8" Order="2" InUse="1" Tab="1"/>
<field DisplayName="Biography" ControlName="TBIO" Type="11" Order="3" InUse="1" Tab="1"/>
<field DisplayName="Artist URL" ControlName="WOAR" Type="13" Order="4" InUse="1" Tab="1"/></fields></DTETemplate>)");
  // Fields are looked up after this call, since building from a template makes the page anew.
  dialog.Layout().BuildFromTemplate(*layout);
  auto *pictures = dynamic_cast<TPictureContainer *>(dialog.FindField("TPIC"));
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->Pictures()->RowCount(), 0) << "the toggle is off";
  dialog.ToggleAction(TTagEditorWizardDialog::tgLoadDatabaseData)->setChecked(true);
  // Setting the check mark alone loads nothing, so the file is loaded again with the toggle on.
  dialog.LoadCurrentFile(false, false);
  ASSERT_EQ(pictures->Pictures()->RowCount(), 2);
  // In ID3v2 picture type 8 is the artist and 3 the front cover, and each description is the name
  // it was found under.
  EXPECT_EQ(pictures->Pictures()->Item(0)->PictureType, 8);
  EXPECT_EQ(pictures->Pictures()->Item(0)->Description, QStringLiteral("Old Artist"));
  EXPECT_EQ(pictures->Pictures()->Item(1)->PictureType, 3);
  EXPECT_EQ(pictures->Pictures()->Item(1)->Description, QStringLiteral("Old Album"));
  // The row gives a file name and not the bytes, so the picture is opened from disk. Red shows
  // that the album's picture was not swapped with the artist's.
  EXPECT_EQ(QImage(pictures->Pictures()->Item(1)->FileName).pixelColor(0, 0), QColor(Qt::red));
  auto *biography = dynamic_cast<TMemoContainer *>(dialog.FindField("TBIO"));
  ASSERT_NE(biography, nullptr);
  EXPECT_EQ(biography->Memo()->EditText(), QStringLiteral("Formed in a garage."));
  EXPECT_EQ(dialog.FindField("WOAR")->GetText(), QStringLiteral("https://old-artist.example/"));
  // An artist the collection does not know is looked up, not added.
  dynamic_cast<TArtistComboBoxContainer *>(dialog.FindField("TMART"))
      ->Combo()
      ->SetEditText(QStringLiteral("Nobody Yet"));
  dialog.Lookups().LoadDatabaseExtras();
  // Still one artist: a lookup that created missing rows would make this 2.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 1);
  EXPECT_EQ(pictures->Pictures()->RowCount(), 2);
  // The known name is put back before saving, so that the pending tag belongs to the artist whose
  // data is on the page.
  dynamic_cast<TArtistComboBoxContainer *>(dialog.FindField("TMART"))
      ->Combo()
      ->SetEditText(QStringLiteral("Old Artist"));
  // What the collection gave is saved with the file.
  dialog.NextButton()->click(); // Finish
  const QString listed = pendingListing(fx.Files.GetID3v2BackupFile(0));
  EXPECT_TRUE(listed.contains(QStringLiteral("APIC=artist, Old Artist (image/png"))) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("APIC=cover front, Old Album (image/png"))) << "named by what it holds";
  EXPECT_TRUE(listed.contains(QStringLiteral("WOAR=https://old-artist.example/")));
  // The pointer is cleared while the module still exists, since the module is destroyed when the
  // test returns.
  L2Global()->SetMIBDataModule(nullptr);
  FreeL2Global();
  EXPECT_TRUE(listed.contains(QStringLiteral("Formed in a garage."))) << listed.toStdString();
}

// The lookups are plain functions here, so no plug-in or network is needed. Each one notes what it
// was asked, which shows the page's texts and ids reaching it.
TEST(TagEditorTools, DownloadPutsThePlugInsAnswersIntoThePageAndSettingsReadsTheTogglesAgain)
{
  CreateL2Global();
  {
    TToolFiles fx;
    ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-download", 1));
    const QString cover = fx.Folder + "/answer.png";
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(cover, "PNG"));
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    EXPECT_FALSE(dialog.ToolbarAction(QStringLiteral("DownloadAction"))->isEnabled()) << "no plug-ins";
    EXPECT_FALSE(dialog.ToolbarAction(QStringLiteral("InternalSettingsAction"))->isEnabled()) << "no options window";

    QStringList asked;
    // The lookup captures this path by reference. The first download gets a file that does not
    // exist, and assigning the real picture later changes the answer without setting the lookups
    // again.
    QString answer = fx.Folder + "/missing.png";
    TTagEditorLookups::TInformationLookups lookups;
    // The answer is reported as found on both calls, so the page has to notice for itself that the
    // picture file is missing.
    lookups.Album = [&](const QString &Artist, const QString &Album, int AlbumID, QString &PictureFile) {
      asked << Artist + "/" + Album + "/" + QString::number(AlbumID);
      PictureFile = answer;
      return true;
    };
    lookups.Lyrics = [&](const QString &Artist, const QString &Title, int, QString &Lyrics) {
      asked << Artist + "/" + Title;
      Lyrics = QStringLiteral("First line\r\nSecond line");
      return true;
    };
    dialog.Lookups().SetInformationLookups(lookups);
    EXPECT_TRUE(dialog.ToolbarAction(QStringLiteral("DownloadAction"))->isEnabled());
    // The artist and track lookups were left empty, so their buttons stay off while the common
    // download button is on.
    EXPECT_FALSE(dialog.ToolbarAction(QStringLiteral("DownloadArtistAction"))->isEnabled());
    EXPECT_FALSE(dialog.ToolbarAction(QStringLiteral("DownloadTracksAction"))->isEnabled());
    auto *pictures = dynamic_cast<TPictureContainer *>(dialog.FindField("TPIC"));
    ASSERT_NE(pictures, nullptr);
    // An answer whose picture is not there changes nothing.
    dialog.ToolbarAction(QStringLiteral("DownloadAlbumAction"))->trigger();
    EXPECT_EQ(pictures->Pictures()->RowCount(), 0);
    EXPECT_FALSE(fx.Files.GetProcessed(0));
    answer = cover;
    dialog.ToolbarAction(QStringLiteral("DownloadAlbumAction"))->trigger();
    ASSERT_EQ(pictures->Pictures()->RowCount(), 1);
    EXPECT_EQ(pictures->Pictures()->Item(0)->PictureType, 3);
    dialog.ToolbarAction(QStringLiteral("DownloadLyricsAction"))->trigger();
    // The album was asked for twice, once for each attempt, and its id is -1 because no collection
    // stands behind this dialog.
    EXPECT_EQ(asked, (QStringList{"Old Artist/Old Album/-1", "Old Artist/Old Album/-1", "Old Artist/Title 1"}));
    auto *lyrics = dynamic_cast<TMemoContainer *>(dialog.FindField("TLYRI"));
    ASSERT_NE(lyrics, nullptr);
    // The start alone is compared, which leaves open how the memo keeps its line breaks.
    EXPECT_TRUE(lyrics->Memo()->EditText().startsWith(QStringLiteral("First line")));
    EXPECT_TRUE(lyrics->IsModified());

    // Settings: the toggles are stored, and read again after OK.
    int page = -1;
    // The window sees the stored value, changes it to false and reports OK. Since the toggle was
    // on before, finding it off afterwards proves that the settings were read again.
    dialog.SetOptionsWindow([&](int Page) {
      page = Page;
      EXPECT_TRUE(L2Global()->Settings().GetSaveL32()) << "stored before the window opened";
      L2Global()->Settings().SetSaveL32(false);
      return true;
    });
    dialog.ToggleAction(TTagEditorWizardDialog::tgSaveLyrics3)->setChecked(true);
    dialog.ToolbarAction(QStringLiteral("InternalSettingsAction"))->trigger();
    EXPECT_EQ(page, 21);
    EXPECT_FALSE(dialog.GetSaveLyrics3());
  }
  L2Global()->Settings().SetSaveL32(false);
  FreeL2Global();
}

// The retrieved list is accepted with a lock, cancelled, then accepted without a lock, each time
// from the same answer, so the differences come from the page alone.
TEST(TagEditorTools, TrackInformationShowsTheRetrievedTracksAndTheAcceptedOnesBecomeTheFilesChanges)
{
  CreateL2Global();
  // The active grid template is a stored setting, so the old one is kept and put back at the end.
  const QString kept = L2Global()->Settings().GetActiveCustomFileTemplate();
  {
    TToolFiles fx;
    // One second of sound gives each file a length that can be checked: the lookup is told "1|1".
    ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-tracks", 2, 1.0));
    L2Global()->Settings().SetActiveCustomFileTemplate(
        gridtest::WriteGridTemplate(fx.Folder + "/grid.xml", QStringLiteral("#lumora_fg"),
                                    {{"cn_title", true}, {"cn_genre", true}, {"cn_filename", false}}));
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    QStringList asked;
    TTagEditorLookups::TInformationLookups lookups;
    lookups.Tracks = [&](const QString &Artist, const QString &Album, const TTrackInputInformation &Input,
                         QString &ResultXml) {
      asked << Artist + "/" + Album << Input.TrackLengths << Input.FileNames;
      // The answer has one track for each file, numbered 1 and 2, with different titles and the
      // same genre.
      ResultXml = QStringLiteral("<xmldata><artist name=\"X\"><albums><album name=\"Gold\"><albuminfo/><tracks>"
                                 "<track number=\"1\"><field name=\"title\" content=\"Song 1\"/><field name=\"genre\" "
                                 "content=\"Jazz\"/></track>"
                                 "<track number=\"2\"><field name=\"title\" content=\"Song 2\"/><field name=\"genre\" "
                                 "content=\"Jazz\"/></track>"
                                 "</tracks></album></albums></artist></xmldata>");
      return true;
    };
    dialog.Lookups().SetInformationLookups(lookups);
    QAction *tracks = dialog.ToolbarAction(QStringLiteral("DownloadTracksAction"));
    ASSERT_TRUE(tracks->isEnabled());
    // Accepted in "Retrieved Tracks", with the title locked on the page: the genres come, the titles stay.
    const auto accept = [](bool Accept) {
      // The modal window is handled from a timer set before the trigger. Accept is captured by
      // value because the timer fires after this function has returned, when a reference to its
      // parameter would be dead.
      QTimer::singleShot(0, [Accept] {
        auto *shown = qobject_cast<TTrackInfoPluginResultForm *>(QApplication::activeModalWidget());
        // A failed check here leaves just the timer's function, since it is a function of its own.
        ASSERT_TRUE(shown) << "no Retrieved Tracks window";
        EXPECT_EQ(shown->Frame()->RowCount(), 2);
        Accept ? shown->accept() : shown->reject();
      });
    };
    auto *title = qobject_cast<TVXAFieldControl *>(dialog.FindField("TITL")->Control);
    ASSERT_TRUE(title);
    title->SetLocked(true);
    accept(true);
    tracks->trigger();
    EXPECT_EQ(asked, (QStringList{"Old Artist/Old Album", "1|1", fx.Names.join('|')}));
    EXPECT_EQ(dialog.FindField("TITL")->GetText(), "Title 1");
    EXPECT_EQ(dialog.FindField("TGEN")->GetText(), "Jazz");
    // The second file has not been shown yet, but its retrieved values already count as changes to
    // be written.
    EXPECT_TRUE(fx.Files.GetProcessed(1));
    title->SetLocked(false);

    // Cancelled: nothing changes.
    accept(false);
    tracks->trigger();
    // The title is unlocked now, so it is the cancelling that keeps "Title 1" and not the lock.
    EXPECT_EQ(dialog.FindField("TITL")->GetText(), "Title 1");
    accept(true);
    tracks->trigger();
    // The same answer now reaches the title too, since it is neither locked nor cancelled.
    EXPECT_EQ(dialog.FindField("TITL")->GetText(), "Song 1");
    dialog.NextButton()->click();
    EXPECT_EQ(dialog.FindField("TITL")->GetText(), "Song 2") << "the second file shows its retrieved track";
    dialog.NextButton()->click(); // Finish
    const QString listed = pendingListing(fx.Files.GetID3v2BackupFile(1));
    EXPECT_TRUE(listed.contains("TIT2=Song 2")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("TCON=Jazz")) << listed.toStdString();
  }
  L2Global()->Settings().SetActiveCustomFileTemplate(kept);
  FreeL2Global();
}

// The form is tested without being shown: a row is complete when it has a name and, below the
// first row, a joining word as well.
TEST(TagEditorTools, TheMultipleArtistsEditorTakesOnlyCompleteRows)
{
  TMultipleArtists artists;
  artists.AddArtist(QString(), QStringLiteral(" "));
  TEditMultipleArtistsForm form;
  form.LoadArtists(artists);
  QTableWidget *grid = form.Grid();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_FALSE(form.OKButton()->isEnabled()) << "an artist of blanks only";
  EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable) << "the main artist is joined to nothing";
  grid->item(0, 1)->setText(QStringLiteral("Alpha feat. Beta"));
  EXPECT_TRUE(form.OKButton()->isEnabled());
  // The text is split at the joining word. Alpha stays in row 0 with nothing before it, and Beta
  // becomes row 1 with "feat." as its joining word.
  form.ExtractArtists();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Alpha"));
  EXPECT_TRUE(grid->item(0, 0)->text().isEmpty());
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("Beta"));
  EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("feat."));
  form.AddRow();
  EXPECT_FALSE(form.OKButton()->isEnabled()) << "an empty row";
  // The blanks around Gamma and its joining word are left in on purpose, to see later where they
  // are trimmed.
  grid->item(2, 1)->setText(QStringLiteral("  Gamma "));
  EXPECT_FALSE(form.OKButton()->isEnabled()) << "no joining word";
  grid->item(2, 0)->setText(QStringLiteral(" vs. "));
  EXPECT_TRUE(form.OKButton()->isEnabled());
  // The main artist alone is not removed.
  grid->clearSelection();
  grid->setCurrentCell(0, 1);
  grid->selectRow(0);
  // Row 0 is selected while two more follow it, and the count must still be 3 afterwards.
  form.RemoveSelected();
  EXPECT_EQ(grid->rowCount(), 3);
  grid->setCurrentCell(2, 1);
  // The last row moves up one place, which puts Gamma at row 1 and Beta at row 2. The grid still
  // shows the typed blanks.
  form.MoveUp();
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("  Gamma "));
  // The rows replace what the list held, so the blank artist from the start is gone and the count
  // is 3. Names and joining words are trimmed at this point.
  form.ApplyToArtists(artists);
  ASSERT_EQ(artists.GetCount(), 3);
  EXPECT_EQ(artists.GetItem(1).Separator, QStringLiteral("vs."));
  EXPECT_EQ(artists.GetItem(1).Name, QStringLiteral("Gamma"));
  // Each joining word moves along with its artist: "vs." stays before Gamma and "feat." before
  // Beta in the new order.
  EXPECT_EQ(artists.GetDisplayText(), QStringLiteral("Alpha vs. Gamma feat. Beta"));
}

TEST(TagEditorTools, SeveralArtistsFromTheirEditorAreSavedAndShownAgain)
{
  TToolFiles fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-artists", 2));
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  QStringList started;
  // The editor is replaced by a function that notes the artists it gets, adds a guest and reports
  // OK, so no window has to be driven.
  dialog.FieldTools().SetArtistsEditor([&](TMultipleArtists &Artists) {
    started << Artists.GetDisplayText();
    Artists.AddArtist(QStringLiteral("feat."), QStringLiteral("Guest"));
    return true;
  });
  auto *artist = dynamic_cast<TArtistComboBoxContainer *>(dialog.FindField("TMART"));
  ASSERT_NE(artist, nullptr);
  dialog.findChild<QAction *>(QStringLiteral("EditMultipleArtistsAction"))->trigger();
  EXPECT_EQ(started, QStringList{"Old Artist"});
  EXPECT_EQ(artist->Combo()->EditText(), QStringLiteral("Old Artist feat. Guest"));
  // The inner combo box is what is disabled, so the joined text can be read but not typed over.
  EXPECT_FALSE(artist->Combo()->Combo()->isEnabled()) << "several artists are changed in their editor only";
  EXPECT_TRUE(artist->IsModified());
  dialog.NextButton()->click();
  const QString listed = pendingListing(fx.Files.GetID3v2BackupFile(0));
  EXPECT_TRUE(listed.contains(QStringLiteral("TPE1=Old Artist feat. Guest"))) << listed.toStdString();
  // The joined text goes into the ordinary artist frame for other programs, and an extra frame of
  // its own is written beside it.
  EXPECT_TRUE(listed.contains(QStringLiteral("TXXX=#Lumora Multiple Artists="))) << listed.toStdString();
  EXPECT_TRUE(artist->Combo()->Combo()->isEnabled()) << "the second file has one artist";
  dialog.BackButton()->click();
  EXPECT_EQ(artist->Combo()->EditText(), QStringLiteral("Old Artist feat. Guest"));
  // Coming back has to restore the list of artists and not just the joined text, or the box would
  // be open for typing again.
  EXPECT_FALSE(artist->Combo()->Combo()->isEnabled());
  // The editor starts from the artists kept for the file.
  dialog.findChild<QAction *>(QStringLiteral("EditMultipleArtistsAction"))->trigger();
  // The function notes the artists before it adds another guest, so one guest is seen here.
  EXPECT_EQ(started.last(), QStringLiteral("Old Artist feat. Guest"));
}

// The file name shown for an empty field is an offer: it is saved along with a real edit but does
// not count as one.
TEST(TagEditorTools, AFileWithoutOriginalNameGetsItsOwnWhenItIsWritten)
{
  TToolFiles fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make("tageditor-original", 2));
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  ASSERT_TRUE(dialog.ToggleAction(TTagEditorWizardDialog::tgGetOriginalFileName)->isChecked());
  TAbstractContainer *original = dialog.FindField("TOFN");
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->GetText(), QStringLiteral("track1.mp3"));
  EXPECT_FALSE(original->IsModified()) << "a visit changes nothing";
  dialog.NextButton()->click();
  // Leaving the first file unedited must not mark it as changed, although the page showed a name
  // that its tag does not have.
  EXPECT_FALSE(fx.Files.GetProcessed(0));
  EXPECT_EQ(original->GetText(), QStringLiteral("track2.mp3"));
  fieldCombo(&dialog, "TITL")->SetEditText(QStringLiteral("Renamed"));
  dialog.BackButton()->click();
  const QString listed = pendingListing(fx.Files.GetID3v2BackupFile(1));
  // The title was the one edit made, and the offered file name went into the pending tag with it.
  EXPECT_TRUE(listed.contains(QStringLiteral("TOFN=track2.mp3"))) << listed.toStdString();
}
