/*
 * Drives the tag editor wizard through its real widgets over short sample files and checks what it
 * shows and what it saves. A fixture makes the files and a TToolFileList; the dialog loads one
 * file per page, and Next, Back, All or Finish puts a changed page into a pending tag file beside
 * a Processed flag, which the tests read back with mutagen, independently of the editor's own tag
 * code. Sample files are not written by the editor here, so they remain the reference for what
 * counts as changed. Tests that need stored settings call CreateL2Global first and FreeL2Global
 * last, and a settings object or URL handler installed for the whole program is taken out again
 * before it goes out of scope. Pending tag files outlive the dialog and have to be removed by the
 * test or its fixture.
 */
#include "core/settings/DesktopGeometryUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/wizard/DTEControlCreatorUnit.h"
#include "tageditor/templates/DTETemplateUnit.h"
#include "tags/TagLibrarySettings.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXACommentUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAIPLEditUnit.h"
#include "tageditor/fields/VXAImageComboUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXATXXXListUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "ui/controls/VXASpinEx.h"
#include "tageditor/fields/VXATrack.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QMenu>
#include <functional>

#include "BoxAnswerer.h"
#include "SampleAudioFiles.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QDesktopServices>
#include <QLabel>
#include <QKeySequence>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

using lumora::test::MakeTempDir;
using lumora::test::RunProgram;

namespace {

// Finds a text row by its object name: "TALB" gives "ctrl_cmb_zzTALB". The result is null when the
// present layout has no such row, which some tests check for. Look the row up again after a new
// layout has been built, as the old widgets are replaced.
TVXACombo *comboOf(QWidget *Dialog, const QString &Code)
{
  return Dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zz") + Code);
}

// Uses EXPECT because an ASSERT cannot be used in a function that returns a value. If the program
// fails, the caller still gets whatever text was printed, and its own checks on that text then
// fail as well.
QString mid3v2List(const QString &File)
{
  QByteArray out;
  EXPECT_EQ(RunProgram("mid3v2", {"-l", File}, &out), 0);
  return QString::fromUtf8(out);
}

// A fresh folder with two short untagged files, Folder/one.mp3 and Folder/two.flac.
void makeMp3AndFlac(const char *Name, QString &Folder, QString &Mp3, QString &Flac)
{
  Folder = MakeTempDir(Name);
  MakeMp3AndFlac(Folder, Mp3, Flac);
}

// An MP3 with an ID3v2.3 tag and a front cover, and a FLAC with a picture block.
struct TTagEditorFixture
{
  QString Folder, Mp3, Flac;
  // The dialog works on this very list, not on a copy, so the tests can read the Processed flags
  // and pending file names here. Declare the fixture before the dialog so that the list is
  // destroyed after it.
  TToolFileList Files;

  // A void method instead of a constructor, because the ASSERT macros leave by a plain return.
  // That return ends only this method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
  // as well.
  void Make()
  {
    ASSERT_NO_FATAL_FAILURE(makeMp3AndFlac("tageditor-dialog", Folder, Mp3, Flac));
    QByteArray err;
    // Several tests count on these values. TDAT is day and month, so 1705 with TYER 2001 is 17 May
    // 2001. The MusicMatch_Mood comment plays the part of another program's entry that must
    // survive editing. The FLAC gets a title, an album and a picture but no track number or date,
    // so its rows show whether values of the MP3 are left over on the page.
    const char *script = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TPE1, APIC, TRCK, TYER, TDAT, TCON, COMM
from mutagen.flac import FLAC, Picture
png = bytes.fromhex('89504e470d0a1a0a0000000d4948445200000001000000010806000000'
                    '1f15c4890000000d49444154789c6360000002000154a24f5d0000000049454e44ae426082')
t = ID3()
t.add(TIT2(encoding=3, text='Old Title'))
t.add(TALB(encoding=3, text='Old Album'))
t.add(TPE1(encoding=3, text='Old Artist'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='', data=png))
t.add(TRCK(encoding=3, text='3/12'))
t.add(TYER(encoding=3, text='2001'))
t.add(TDAT(encoding=3, text='1705'))
t.add(TCON(encoding=3, text='Rock'))
t.add(COMM(encoding=3, lang='eng', desc='', text='Plain note'))
t.add(COMM(encoding=3, lang='eng', desc='MusicMatch_Mood', text='Calm'))
t.save(sys.argv[1], v2_version=3)
f = FLAC(sys.argv[2])
f['title'] = 'Flac Title'
f['album'] = 'Old Album'
p = Picture(); p.type = 3; p.mime = 'image/png'; p.data = png
f.add_picture(p)
f.save()
)PY";
    ASSERT_EQ(RunProgram("/usr/bin/python3", {"-c", QString::fromLatin1(script), Mp3, Flac}, nullptr, &err), 0)
        << err.toStdString();
    // The order matters to the tests: the MP3 is file 0 and the first page, the FLAC is file 1 and
    // the second.
    Files.AddFile(Mp3, -1, false);
    Files.AddFile(Flac, -1, false);
    for (int i = 0; i < Files.GetCount(); ++i)
      Files.GetItem(i).Exists = true;
  }

  // Tries all three pending names of each file. QFile::remove merely returns false for one that
  // was not made, so this can be called whatever was saved. The Processed flags stay as they are.
  void RemovePending()
  {
    for (int i = 0; i < Files.GetCount(); ++i)
      for (const QString &name :
           {Files.GetID3v2BackupFile(i), Files.GetID3v1BackupFile(i), Files.GetLyrics3BackupFile(i)})
        QFile::remove(name);
  }

  QString Mid3v2(const QString &File) { return mid3v2List(File); }
};

} // namespace

TEST(TagEditorDialog, BuildsTheTabsAndRowsOfTheBuiltInTemplate)
{
  // An empty file list is enough here: the constructor builds the rows of the built-in template
  // even when there is no file to load.
  TToolFileList none;
  TTagEditorWizardDialog dialog(none, nullptr, nullptr);
  // The scroll areas are numbered from 0 with two digits, EmbedFrame00 to EmbedFrame05, while the
  // tab ids in a template count from 1.
  for (int i = 0; i <= 5; ++i)
    EXPECT_NE(dialog.findChild<QScrollArea *>(QString::asprintf("EmbedFrame%.2d", i)), nullptr) << i;
  EXPECT_EQ(dialog.TabBar()->count(), 6);
  // "&" in a tab name shows as itself.
  EXPECT_EQ(dialog.TabBar()->tabText(2), QStringLiteral(" Classification && Comments "));
  TVXACombo *album = comboOf(&dialog, "TALB");
  TVXACombo *title = comboOf(&dialog, "TITL");
  TVXACombo *subtitle = comboOf(&dialog, "TSUB");
  ASSERT_TRUE(album && title && subtitle);
  EXPECT_EQ(subtitle->y(), title->y() + 24) << "one combo step below the previous row";
  EXPECT_EQ(title->CheckCaption(), QStringLiteral("Title"));
  TVXACombo *isrc = comboOf(&dialog, "TISRC");
  ASSERT_NE(isrc, nullptr);
  // An ISRC has twelve characters, and the field takes no more.
  EXPECT_EQ(isrc->Combo()->lineEdit()->maxLength(), 12);
  EXPECT_TRUE(dialog.FindField("TALB")->IsComboBox());
}

TEST(TagEditorDialog, TheHeaderShowsItsPictureAndF1OpensTheTagEditorsHelpPage)
{
  TToolFileList none;
  TTagEditorWizardDialog dialog(none, nullptr, nullptr);
  auto *picture = dialog.findChild<QLabel *>(QStringLiteral("HeaderImage"));
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->pixmap().isNull());
  EXPECT_EQ(dialog.property("HelpContext").toInt(), 35);
  QShortcut *help = nullptr;
  // The shortcut has no object name to look for, so it is found by its key among all shortcuts of
  // the dialog.
  for (QShortcut *shortcut : dialog.findChildren<QShortcut *>())
    if (shortcut->key() == QKeySequence(Qt::Key_F1))
      help = shortcut;
  ASSERT_NE(help, nullptr);
  // Opened addresses land in a browser of the test instead of the desktop's.
  QTextBrowser opened;
  const QUrl expected = TTagEditorWizardDialog::HelpPage(35);
  ASSERT_TRUE(expected.isValid());
  // The handler holds for the whole program and for one scheme. It is taken off directly after the
  // key's signal, because it points to a local browser that is gone when the test ends.
  QDesktopServices::setUrlHandler(expected.scheme(), &opened, "setSource");
  emit help->activated();
  QDesktopServices::unsetUrlHandler(expected.scheme());
  EXPECT_EQ(opened.source(), expected);
}

TEST(TagEditorDialog, FieldsOnUnknownTabsLandOnTheFirstAndUnusedFieldsGetNothing)
{
  // Three fields, three cases: Album names the existing tab 2, Title names tab 9, which is not
  // there, and Composer is switched off by InUse="0".
  auto layout = TXMLDTETemplateType::LoadFromText(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="t" id="#l2dtetemplate" version="3.3"><tabs><tab name="A" id="1"/><tab name="B" id="2"/></tabs>
<fields><field DisplayName="Album" ControlName="TALB" Type="0" Order="1" InUse="1" Tab="2"/>
<field DisplayName="Title" ControlName="TITL" Type="0" Order="0" InUse="1" Tab="9"/>
<field DisplayName="Composer" ControlName="TCOM" Type="0" Order="1" InUse="0" Tab="1"/></fields></DTETemplate>)");
  TToolFileList none;
  TTagEditorWizardDialog dialog(none, nullptr, nullptr);
  // Replaces the six tabs the constructor has just built. Tab id 1 becomes EmbedFrame00 and id 2
  // EmbedFrame01, so Title falls back to EmbedFrame00.
  dialog.Layout().BuildFromTemplate(*layout);
  EXPECT_EQ(dialog.TabBar()->count(), 2);
  TVXACombo *title = comboOf(&dialog, "TITL");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(dialog.findChild<QScrollArea *>("EmbedFrame00")->isAncestorOf(title));
  EXPECT_TRUE(dialog.findChild<QScrollArea *>("EmbedFrame01")->isAncestorOf(comboOf(&dialog, "TALB")));
  EXPECT_EQ(comboOf(&dialog, "TCOM"), nullptr);
  // The unused field is left out of the field list too, not just hidden, so two of the three
  // entries remain.
  EXPECT_EQ(dialog.Fields().Count(), 2);
}

TEST(TagEditorDialog, NextWritesThePendingTagOfAChangedFileOnlyAndBackShowsTheChange)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  EXPECT_EQ(dialog.NextButton()->text(), QStringLiteral("&Next >"));
  // The same widgets serve each page: moving to another file only loads new values into them. That
  // is why this pointer can be used for both files below.
  TVXACombo *title = comboOf(&dialog, "TITL");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->EditText(), QStringLiteral("Old Title"));
  EXPECT_FALSE(title->State());
  title->SetEditText(QStringLiteral("New Title"));
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 1);
  // This is the pending tag's name. The name exists from the start, but the file behind it is made
  // when a changed page is left.
  const QString id32 = fx.Files.GetID3v2BackupFile(0);
  ASSERT_TRUE(QFileInfo::exists(id32));
  const QString listed = fx.Mid3v2(id32);
  EXPECT_TRUE(listed.contains(QStringLiteral("TIT2=New Title"))) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("TALB=Old Album"))) << "the rest of the tag is kept";
  EXPECT_TRUE(listed.contains(QStringLiteral("APIC"))) << "the cover is kept";
  EXPECT_TRUE(fx.Files.GetProcessed(0));
  EXPECT_FALSE(fx.Files.GetProcessed(1));
  EXPECT_EQ(title->EditText(), QStringLiteral("Flac Title"));
  EXPECT_EQ(dialog.NextButton()->text(), QStringLiteral("Finish"));

  dialog.BackButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 0);
  EXPECT_EQ(title->EditText(), QStringLiteral("New Title"));
  EXPECT_TRUE(title->State()) << "the saved value shows as changed against the file";
  EXPECT_FALSE(fx.Files.GetProcessed(1)) << "the untouched FLAC stays unprocessed";
  EXPECT_FALSE(QFileInfo::exists(fx.Files.GetID3v2BackupFile(1)));

  // Typing the file's own value again takes the change back.
  title->SetEditText(QStringLiteral("Old Title"));
  // The comparison is made with the file's own tags, not with what was saved last. A page equal to
  // the file therefore loses its Processed flag and the pending file written earlier, instead of
  // getting a pending tag without a difference.
  dialog.NextButton()->click();
  EXPECT_FALSE(fx.Files.GetProcessed(0));
  EXPECT_FALSE(QFileInfo::exists(id32));
  dialog.BackButton()->click();
  title->SetEditText(QStringLiteral("New Title"));
  dialog.NextButton()->click();
  dialog.BackButton()->click();
  ASSERT_TRUE(fx.Files.GetProcessed(0));
  // "Revert to stored" drops the saved change and its pending tag file.
  dialog.RevertButton()->click();
  EXPECT_EQ(title->EditText(), QStringLiteral("Old Title"));
  EXPECT_FALSE(title->State());
  EXPECT_FALSE(fx.Files.GetProcessed(0));
  EXPECT_FALSE(QFileInfo::exists(id32));
  // Finish can be called from the first page as well. Nothing is changed any more, so it ends the
  // wizard without a pending tag for file 0.
  EXPECT_TRUE(dialog.Finish());
  EXPECT_TRUE(dialog.Finished());
  fx.RemovePending();
}

// "Revert to stored" is offered exactly while there is something to revert: a field that differs
// from the file, or edits kept for it when the page was left.
TEST(TagEditorDialog, RevertToStoredIsOfferedWhileTheFileShownDiffersFromItsTags)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  QPushButton *revert = dialog.RevertButton();
  TVXACombo *title = comboOf(&dialog, "TITL");
  auto *track = dialog.findChild<TVXATrack *>(QStringLiteral("ctrl_track_zzTRCK"));
  auto *lyrics = dialog.findChild<TVXAMemo *>(QStringLiteral("ctrl_memo_zzTLYRI"));
  ASSERT_TRUE(title && track && lyrics);
  const QString storedTitle = title->EditText();
  const int storedTrack = track->CurrentTrack();
  const QString storedLyrics = lyrics->Memo()->toPlainText();
  // One row for each kind of control, as the button has to learn of a change from each of them. A
  // round starts and ends with the button off, so a row that is not fully reverted also shows up
  // in the next round.
  const struct
  {
    const char *What;
    std::function<void()> Change;
  } edits[] = {
      {"a typed title", [&] { title->SetEditText(QStringLiteral("Typed Title")); }},
      {"another track number", [&] { track->SetCurrentTrack(storedTrack + 4); }},
      {"typed lyrics", [&] { lyrics->Memo()->setPlainText(QStringLiteral("New words")); }},
  };
  for (const auto &edit : edits) {
    EXPECT_FALSE(revert->isEnabled()) << edit.What << ": the page shows the file's tags";
    // The track row goes from 3 to 7. The lyrics are set in the inner QPlainTextEdit, so the
    // change has to be noticed from that text box and not from TVXAMemo's own setter.
    edit.Change();
    EXPECT_TRUE(revert->isEnabled()) << edit.What;
    revert->click();
    EXPECT_FALSE(revert->isEnabled()) << edit.What;
    // All three values are compared after each round, so a revert that brings back one field and
    // disturbs another is caught.
    EXPECT_EQ(title->EditText(), storedTitle) << edit.What;
    EXPECT_EQ(track->CurrentTrack(), storedTrack) << edit.What;
    EXPECT_EQ(lyrics->Memo()->toPlainText(), storedLyrics) << edit.What;
  }
  // An edit kept in the pending tag when the page was left is offered for reverting on return.
  title->SetEditText(QStringLiteral("Kept Title"));
  // Leaving the page writes the pending tag. Coming back, the page shows that tag, yet the button
  // compares with the file and is on without any new typing.
  dialog.NextButton()->click();
  EXPECT_FALSE(revert->isEnabled()) << "the next file is shown as stored";
  dialog.BackButton()->click();
  EXPECT_TRUE(revert->isEnabled());
  dialog.grab().save(lumora::test::BinaryDir() + "/tag-editor-revert-offered.png");
  revert->click();
  EXPECT_EQ(title->EditText(), storedTitle);
  EXPECT_FALSE(fx.Files.GetProcessed(0));
  EXPECT_FALSE(revert->isEnabled());
  fx.RemovePending();
}

TEST(TagEditorDialog, ALockedValueIsCarriedIntoTheNextFileWithOneNotice)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  TVXACombo *album = comboOf(&dialog, "TALB");
  ASSERT_NE(album, nullptr);
  album->SetEditText(QStringLiteral("Shared Album"));
  album->SetLocked(true);
  EXPECT_TRUE(dialog.HasLockedField());
  // Stands in for the message boxes from here to the end of its scope and keeps the texts in
  // Asked(). It has to exist before the click that brings up the notice.
  TScriptedMessageBoxService answers;
  dialog.NextButton()->click();
  EXPECT_EQ(answers.Asked().size(), 1) << "the notice about locked fields";
  ASSERT_EQ(dialog.PageIndex(), 1);
  EXPECT_EQ(album->EditText(), QStringLiteral("Shared Album"));
  EXPECT_TRUE(album->State());
  // Nothing was typed on the second page, but the album carried over differs from the FLAC's own
  // "Old Album". That makes it a change, and Finish saves it.
  EXPECT_TRUE(dialog.Finish());
  for (int i = 0; i < fx.Files.GetCount(); ++i) {
    EXPECT_TRUE(fx.Files.GetProcessed(i)) << i;
    EXPECT_TRUE(fx.Mid3v2(fx.Files.GetID3v2BackupFile(i)).contains(QStringLiteral("TALB=Shared Album"))) << i;
  }
  // The pending tag of a FLAC is an ID3v2 file as well. Its title comes from the Vorbis comment,
  // which shows that the other values are copied into it along with the locked one.
  EXPECT_TRUE(fx.Mid3v2(fx.Files.GetID3v2BackupFile(1)).contains(QStringLiteral("TIT2=Flac Title")));
  fx.RemovePending();
}

TEST(TagEditorDialog, AllWithLockedFieldsAsksFirstAndCarriesThemIntoEveryFile)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  TVXACombo *album = comboOf(&dialog, "TALB");
  album->SetEditText(QStringLiteral("Everywhere"));
  album->SetLocked(true);
  TScriptedMessageBoxService answers;
  // All takes the remaining pages in one go and finishes. With two files, a notice at each page
  // change would make a second entry in Asked(), so the count of one checks that the question
  // replaces the notices.
  dialog.AllButton()->click();
  EXPECT_EQ(answers.Asked().size(), 1) << "asked once, no notice per file";
  EXPECT_TRUE(dialog.Finished());
  for (int i = 0; i < fx.Files.GetCount(); ++i)
    EXPECT_TRUE(fx.Mid3v2(fx.Files.GetID3v2BackupFile(i)).contains(QStringLiteral("TALB=Everywhere"))) << i;
  fx.RemovePending();
}

TEST(TagEditorDialog, AutomaticTrackNumbersCountOnFromTheNumberShownInTheDirectionMoved)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  // An empty half reads -1.
  const auto numbers = [](TTagEditorWizardDialog &Dialog) {
    auto *track = dynamic_cast<TTrackContainer *>(Dialog.FindField("TRCK"));
    return track ? std::pair{track->Track()->CurrentTrack(), track->Track()->TotalTrack()} : std::pair{-1, -1};
  };
  {
    // The MP3 says 3/12, the FLAC has no number.
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    dialog.ToggleAction(TTagEditorWizardDialog::tgAutoIncTrack)->setChecked(true);
    // The number shown is 3 of 12, so the next file gets 3 + 1 = 4 and the same total of 12,
    // although the FLAC has neither.
    dialog.NextButton()->click();
    EXPECT_EQ(numbers(dialog), (std::pair{4, 12}));
    EXPECT_TRUE(dialog.FindField("TRCK")->IsModified());
    // Moving back saves the FLAC's 4/12 first. On the MP3, counting down from 4 gives 3 again,
    // which is what the file says, so the page stays unchanged.
    dialog.BackButton()->click();
    EXPECT_TRUE(fx.Files.GetProcessed(1)) << "the number given is saved as a change";
    EXPECT_EQ(numbers(dialog), (std::pair{3, 12})) << "the first file keeps its own number";
    EXPECT_FALSE(fx.Files.GetProcessed(0));
    dialog.NextButton()->click();
    EXPECT_EQ(numbers(dialog), (std::pair{4, 12}));
    // Reloading the file (a template change, Revert) is no move: the file's own number shows.
    dialog.RevertToStored();
    EXPECT_EQ(numbers(dialog), (std::pair{-1, -1})) << "both halves empty";
  }
  fx.RemovePending();
  // The same two files the other way round: now the file without a number comes first, and there
  // is nothing to count on from.
  TToolFileList reversed;
  reversed.AddFile(fx.Flac, -1, false);
  reversed.AddFile(fx.Mp3, -1, false);
  for (int i = 0; i < 2; ++i)
    reversed.GetItem(i).Exists = true;
  {
    TTagEditorWizardDialog dialog(reversed, nullptr, nullptr);
    dialog.ToggleAction(TTagEditorWizardDialog::tgAutoIncTrack)->setChecked(true);
    dialog.NextButton()->click();
    EXPECT_EQ(numbers(dialog), (std::pair{3, 12})) << "an empty number shown leaves the file's own";
    // Back from 3 to the first file. Counting down would give 2, but a first file without a number
    // takes 1, and its total stays empty.
    dialog.BackButton()->click();
    EXPECT_EQ(numbers(dialog), (std::pair{1, -1})) << "a first file without number starts at 1";
  }
  for (int i = 0; i < reversed.GetCount(); ++i)
    for (const QString &name :
         {reversed.GetID3v2BackupFile(i), reversed.GetID3v1BackupFile(i), reversed.GetLyrics3BackupFile(i)})
      QFile::remove(name);
}

TEST(TagEditorDialog, AllAsksAboutTheAutomaticTrackNumbersAndLocksAsTheTogglesSay)
{
  struct TCase
  {
    bool AutoInc, AutoTotal, Locked;
    QStringList Expected;
  };
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  // The expected questions come from the translation engine by index, as the dialog's do, so the
  // test holds no copy of their wording.
  const auto textOf = [&engine](int Index) { return engine.GetCategoryString(QStringLiteral("Tag Editor"), Index); };
  // Each switch that is on adds one text, in the order track numbers, total, locked fields. With
  // all of them off, All goes ahead without asking.
  const TCase cases[] = {
      {false, false, false, {}},
      {true, false, false, {textOf(32)}},
      {false, true, true, {textOf(33), textOf(39)}},
      {true, true, true, {textOf(32), textOf(33), textOf(39)}},
  };
  CreateL2Global();
  {
    // Switched on by the user, the total of the track row is the number of files at once.
    TTagEditorFixture fx;
    ASSERT_NO_FATAL_FAILURE(fx.Make());
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    auto *track = dynamic_cast<TTrackContainer *>(dialog.FindField("TRCK"));
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->Track()->TotalTrack(), 12);
    // trigger() acts like a click by the user and also emits triggered(), while setChecked() emits
    // only toggled(). The total changes at once from 12 to 2, the number of files, before any page
    // is left.
    dialog.ToggleAction(TTagEditorWizardDialog::tgAutoSetTotalTracks)->trigger();
    EXPECT_EQ(track->Track()->TotalTrack(), 2);
    EXPECT_TRUE(track->IsModified());
    // Switched off again before the dialog goes, because closing stores the toggle and the cases
    // below start from the stored settings.
    dialog.ToggleAction(TTagEditorWizardDialog::tgAutoSetTotalTracks)->setChecked(false);
    fx.RemovePending();
  }
  for (const TCase &c : cases) {
    TTagEditorFixture fx;
    ASSERT_NO_FATAL_FAILURE(fx.Make());
    {
      // The inner block ends the first dialog before the checks below. Its closing is what stores
      // the toggles, and the second dialog then has to read them.
      TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
      dialog.ToggleAction(TTagEditorWizardDialog::tgAutoIncTrack)->setChecked(c.AutoInc);
      dialog.ToggleAction(TTagEditorWizardDialog::tgAutoSetTotalTracks)->setChecked(c.AutoTotal);
      comboOf(&dialog, "TALB")->SetLocked(c.Locked);
      TScriptedMessageBoxService answers;
      dialog.AllButton()->click();
      EXPECT_EQ(answers.Asked(), c.Expected) << c.AutoInc << c.AutoTotal << c.Locked;
      EXPECT_TRUE(dialog.Finished());
    }
    // The toggles are stored when the window closes and read by the next one.
    EXPECT_EQ(L2Global()->Settings().GetAutoIncTrack(), c.AutoInc);
    TTagEditorWizardDialog next(fx.Files, nullptr, nullptr);
    EXPECT_EQ(next.ToggleAction(TTagEditorWizardDialog::tgAutoSetTotalTracks)->isChecked(), c.AutoTotal);
    fx.RemovePending();
  }
  // Both settings are put back while L2Global() still exists, so no later test starts with
  // automatic numbering on.
  L2Global()->Settings().SetAutoIncTrack(false);
  L2Global()->Settings().SetAutoTotalTrack(false);
  FreeL2Global();
}

TEST(TagEditorDialog, ATemplateOfTheTemplatesMenuShowsTheCurrentFilesEditsAndLocksInItsLayout)
{
  CreateL2Global();
  const QString folder = L2Global()->GetTagEditorTemplateFolder();
  QDir().mkpath(folder);
  const QString layout = folder + QStringLiteral("short-layout.xml");
  {
    // Written and closed before the dialog is made, so that the layout is complete on disk when
    // the templates menu is searched for it.
    QFile file(layout);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="Short layout" id="#l2dtetemplate" version="3.3"><tabs><tab name="Only" id="1"/></tabs>
<fields><field DisplayName="Title" ControlName="TITL" Type="0" Order="0" InUse="1" Tab="1"/>
<field DisplayName="Album" ControlName="TALB" Type="0" Order="1" InUse="1" Tab="1"/></fields></DTETemplate>)");
  }
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  {
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    ASSERT_GT(dialog.TabBar()->count(), 1);
    comboOf(&dialog, "TITL")->SetEditText(QStringLiteral("Edited Before"));
    // A locked album of the new layout keeps its lock and value; the locked artist it has no
    // field for is gone with its row.
    comboOf(&dialog, "TALB")->SetEditText(QStringLiteral("Locked Album"));
    comboOf(&dialog, "TALB")->SetLocked(true);
    auto *artist = dialog.findChild<TVXAComboButton *>(QStringLiteral("ctrl_cmbma_zzTMART"));
    ASSERT_NE(artist, nullptr);
    artist->SetLocked(true);
    QAction *item = nullptr;
    // Looks the entry up by the description inside the file, "Short layout", not by the file name
    // "short-layout.xml".
    for (QAction *action : dialog.TemplatesMenu()->actions())
      if (action->text() == QStringLiteral("Short layout"))
        item = action;
    ASSERT_NE(item, nullptr) << "listed by its description";
    EXPECT_EQ(item->toolTip(), layout);
    EXPECT_EQ(dialog.TemplatesMenu()->actions().first()->text(), QStringLiteral("Edit Template"));
    EXPECT_TRUE(dialog.TemplatesMenu()->actions().first()->isEnabled());
    TBoxAnswerer answerer;
    // Choosing the template builds new rows, so the artist pointer taken above must not be used
    // any more and the other rows are looked up afresh. The typed title survives because the page
    // is saved first, which is also why file 0 counts as processed below.
    item->trigger();
    EXPECT_EQ(dialog.TabBar()->count(), 1);
    EXPECT_EQ(dialog.Fields().Count(), 2);
    EXPECT_EQ(L2Global()->Settings().GetDynamicLastTemplate(), layout);
    ASSERT_NE(comboOf(&dialog, "TITL"), nullptr);
    EXPECT_EQ(comboOf(&dialog, "TITL")->EditText(), QStringLiteral("Edited Before"));
    // The title was edited but not locked, the album both. Checking the two separately shows that
    // the new layout takes over values and locks each for itself.
    EXPECT_FALSE(comboOf(&dialog, "TITL")->Locked());
    EXPECT_TRUE(comboOf(&dialog, "TALB")->Locked());
    EXPECT_EQ(comboOf(&dialog, "TALB")->EditText(), QStringLiteral("Locked Album"));
    EXPECT_EQ(dialog.findChild<TVXAComboButton *>(QStringLiteral("ctrl_cmbma_zzTMART")), nullptr);
    EXPECT_TRUE(fx.Files.GetProcessed(0));
    dialog.NextButton()->click();
    EXPECT_EQ(comboOf(&dialog, "TITL")->EditText(), QStringLiteral("Flac Title"));
    EXPECT_EQ(comboOf(&dialog, "TALB")->EditText(), QStringLiteral("Locked Album")) << "carried into the next file";
    // Leaving the FLAC's page writes its pending tag with the carried album. Without this step the
    // check of file 1 after the block would find no file.
    dialog.BackButton()->click();
  }
  const QString pending = fx.Mid3v2(fx.Files.GetID3v2BackupFile(0));
  EXPECT_TRUE(pending.contains(QStringLiteral("TIT2=Edited Before"))) << pending.toStdString();
  EXPECT_TRUE(pending.contains(QStringLiteral("TALB=Locked Album"))) << pending.toStdString();
  EXPECT_TRUE(fx.Mid3v2(fx.Files.GetID3v2BackupFile(1)).contains(QStringLiteral("TALB=Locked Album")));
  fx.RemovePending();
  QFile::remove(layout);
  // The setting still names the layout file just deleted, so it is cleared before the settings
  // object is freed.
  L2Global()->Settings().SetDynamicLastTemplate(QString());
  FreeL2Global();
}

TEST(TagEditorDialog, TheWindowOpensWhereItWasClosedInsideTheDesktop)
{
  CreateL2Global();
  TRegLumora &settings = L2Global()->Settings();
  const QRect desktop = GetDesktopGeometry().PrimaryScreen;
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  // No position stored: centred, and the position is stored.
  settings.SetDynamicLeft(-1);
  // A stored position of -1 for both sides stands for none, while the size is used as it is.
  settings.SetDynamicTop(-1);
  settings.SetDynamicWidth(720);
  settings.SetDynamicHeight(420);
  {
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    // On a screen of 1920 by 1080, a window of 720 by 420 opens at (1920 - 720) / 2 = 600 and
    // (1080 - 420) / 2 = 330.
    EXPECT_EQ(dialog.pos(), QPoint((desktop.width() - 720) / 2, (desktop.height() - 420) / 2));
    EXPECT_EQ(dialog.size(), QSize(720, 420));
    EXPECT_EQ(settings.GetDynamicLeft(), (desktop.width() - 720) / 2);
    // Closing stores where the window is and how big.
    dialog.move(10, 20);
    dialog.resize(730, 450);
    // done() closes the window without it ever having been shown, and the position and size set
    // just before are stored by it.
    dialog.done(QDialog::Rejected);
  }
  EXPECT_EQ(settings.GetDynamicLeft(), 10);
  EXPECT_EQ(settings.GetDynamicTop(), 20);
  EXPECT_EQ(settings.GetDynamicWidth(), 730);
  EXPECT_EQ(settings.GetDynamicHeight(), 450);
  // A position off the desktop starts at its edge, a size too large ends at the other one.
  settings.SetDynamicLeft(-40);
  settings.SetDynamicTop(30);
  settings.SetDynamicWidth(desktop.width() + 500);
  settings.SetDynamicHeight(desktop.height());
  {
    TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
    EXPECT_EQ(dialog.pos(), QPoint(0, 30));
    // The left edge moves from -40 to 0 and the top stays at 30. On 1920 by 1080 the width of 2420
    // is cut to 1920 and the height to 1080 - 30 = 1050. The window keeps at least 704 by 400, so
    // on a smaller desktop these values win over the cut, which the two max calls allow for.
    EXPECT_EQ(dialog.size(), QSize(std::max(704, desktop.width()), std::max(400, desktop.height() - 30)));
  }
  // Puts neutral values back so that the next dialog using these settings is not placed by this
  // test's numbers.
  settings.SetDynamicLeft(-1);
  settings.SetDynamicTop(-1);
  settings.SetDynamicWidth(656);
  settings.SetDynamicHeight(584);
  FreeL2Global();
}

TEST(TagEditorDialog, CancelAfterChangesAsksAndRemovesThePendingTagFiles)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  comboOf(&dialog, "TITL")->SetEditText(QStringLiteral("Changed"));
  // Saves without leaving the page. There has to be a pending file before the dialog is cancelled,
  // or its removal would prove nothing.
  ASSERT_TRUE(dialog.SaveCurrentPage());
  ASSERT_TRUE(QFileInfo::exists(fx.Files.GetID3v2BackupFile(0)));
  TScriptedMessageBoxService answers;
  // The scripted service answers the question, so reject() goes through to the end. The flag and
  // the pending file then go together, and Finished() stays false to tell a cancelled run from a
  // completed one.
  dialog.reject();
  EXPECT_EQ(answers.Asked().size(), 1) << "the question before closing";
  EXPECT_FALSE(fx.Files.GetProcessed(0));
  EXPECT_FALSE(QFileInfo::exists(fx.Files.GetID3v2BackupFile(0)));
  EXPECT_FALSE(dialog.Finished());
}

TEST(TagEditorDialog, AnUnwritableTemporaryFolderLeavesTheFileUnprocessed)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  // An item whose pending tag file cannot be made (its name is a folder).
  QDir().mkpath(fx.Files.GetID3v2BackupFile(0));
  // The folder made in place of the pending file exists before the dialog, so the first attempt to
  // write there fails.
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  comboOf(&dialog, "TITL")->SetEditText(QStringLiteral("Changed"));
  TScriptedMessageBoxService answers;
  EXPECT_FALSE(dialog.SaveCurrentPage());
  // Stops the test if there is no message, since at(0) on an empty list is not allowed. The
  // message has to name the edited file, not the pending one, along with the system's reason.
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_TRUE(answers.Asked().at(0).contains(fx.Mp3)) << answers.Asked().at(0).toStdString();
  EXPECT_TRUE(answers.Asked().at(0).contains(QStringLiteral("Is a directory")));
  EXPECT_FALSE(fx.Files.GetProcessed(0));
  // The obstacle is a folder, which QFile::remove does not delete, so the fixture's RemovePending
  // would leave it behind.
  QDir(fx.Files.GetID3v2BackupFile(0)).removeRecursively();
}

TEST(TagEditorDialog, AddressButtonsOpenOnlyWebAndMailAddresses)
{
  const struct
  {
    const char *Text;
    bool Opens;
  } cases[] = {
      {"https://example.org/a?b=1", true},
      {"http://example.org", true},
      {" mailto:someone@example.org ", true},
      {"file:///usr/bin/xterm", false},
      {"/usr/bin/xterm", false},
      {"xterm", false},
      {"javascript:alert(1)", false},
      {"smb://server/share", false},
      {"https://", false},
      {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TTagEditorWizardDialog::IsOpenableURL(QString::fromUtf8(c.Text)), c.Opens) << c.Text;
}

TEST(TagEditorDialog, AddressFieldsLoadAndSaveLikeTextFields)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *artistUrl = dialog.findChild<TVXAButtonEdit *>(QStringLiteral("ctrl_btnedit_zzWOAR"));
  ASSERT_NE(artistUrl, nullptr);
  EXPECT_TRUE(dialog.findChild<QScrollArea *>("EmbedFrame05")->isAncestorOf(artistUrl));
  EXPECT_TRUE(artistUrl->EditText().isEmpty());
  // The row and its button fit the tab the user switches to.
  dialog.show();
  dialog.TabBar()->setCurrentIndex(5);
  QApplication::processEvents();
  auto *host = dialog.findChild<QScrollArea *>("EmbedFrame05");
  ASSERT_TRUE(artistUrl->Button());
  // Turns the button's right edge into a position inside the visible part of the scroll area, so
  // it can be compared with the width there.
  const QPoint right = artistUrl->Button()->mapTo(host->viewport(), QPoint(artistUrl->Button()->width(), 0));
  EXPECT_LE(right.x(), host->viewport()->width());
  EXPECT_FALSE(host->verticalScrollBar()->isVisible()) << "five rows need no scrolling";
  artistUrl->SetEditText(QStringLiteral("https://example.org/artist"));
  ASSERT_TRUE(dialog.SaveCurrentPage());
  EXPECT_TRUE(fx.Mid3v2(fx.Files.GetID3v2BackupFile(0)).contains(QStringLiteral("WOAR=https://example.org/artist")));
  fx.RemovePending();
}

TEST(TagEditorDialog, LyricsAreEditedInATextBoxAndAMemoRowTakesItsStep)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *lyrics = dialog.findChild<TVXAMemo *>(QStringLiteral("ctrl_memo_zzTLYRI"));
  ASSERT_NE(lyrics, nullptr);
  // The built-in layout puts the lyrics below the pictures; on their own they start the tab.
  EXPECT_TRUE(dialog.findChild<QScrollArea *>("EmbedFrame03")->isAncestorOf(lyrics));
  // The line break checks that text of several lines reaches the USLT frame, the ID3v2 frame for
  // lyrics, in full.
  lyrics->SetEditText(QStringLiteral("first line\nsecond line"));
  ASSERT_TRUE(dialog.SaveCurrentPage());
  const QString listed = fx.Mid3v2(fx.Files.GetID3v2BackupFile(0));
  EXPECT_TRUE(listed.contains(QStringLiteral("USLT")) && listed.contains(QStringLiteral("second line")))
      << listed.toStdString();
  fx.RemovePending();

  auto layout = TXMLDTETemplateType::LoadFromText(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="t" id="#l2dtetemplate" version="3.3"><tabs><tab name="A" id="1"/></tabs>
<fields><field DisplayName="Lyrics" ControlName="TLYRI" Type="11" Order="0" InUse="1" Tab="1"/>
<field DisplayName="Title" ControlName="TITL" Type="0" Order="1" InUse="1" Tab="1"/></fields></DTETemplate>)");
  dialog.Layout().BuildFromTemplate(*layout);
  // The first memo belongs to the layout that has just been replaced, so the row is looked up
  // again under the same name.
  auto *memo = dialog.findChild<TVXAMemo *>(QStringLiteral("ctrl_memo_zzTLYRI"));
  ASSERT_TRUE(memo && comboOf(&dialog, "TITL"));
  // The memo row takes 192 pixels, eight times the 24 of a combo row. A fixed step of one combo
  // row would put the title on top of the lyrics.
  EXPECT_EQ(comboOf(&dialog, "TITL")->y(), memo->y() + 192);
}

// Only makes the text for a failed check: the state and value of a date row, or both numbers of a
// track row. Other fields, and a code without a field, give an empty string, because dynamic_cast
// of a null pointer gives null again.
std::string fieldDebug(TTagEditorWizardDialog &D, const char *Code)
{
  auto *f = D.FindField(QString::fromLatin1(Code));
  if (auto *d = dynamic_cast<TSpinContainer *>(f))
    return QStringLiteral("spin %1 %2 md %3 %4")
        .arg(d->Spin()->State())
        .arg(d->Spin()->Value())
        .arg(d->MonthDayEdit->State())
        .arg(d->MonthDayEdit->EditFullText())
        .toStdString();
  if (auto *t = dynamic_cast<TTrackContainer *>(f))
    return QStringLiteral("track %1 %2").arg(t->GetCurrent()).arg(t->GetTotal()).toStdString();
  return {};
}

TEST(TagEditorDialog, TrackDateAndGenreRowsLoadTheFileAndSaveWhatWasChanged)
{
  TToolFileList none;
  {
    // Without files the rows stand as they were built. This part checks their positions, kinds and
    // empty values before any tag has been loaded.
    TTagEditorWizardDialog empty(none, nullptr, nullptr);
    auto *monthDay = empty.findChild<TVXASpeedButtonMaskEdit *>(QStringLiteral("ctrl_momonthedit_zzTRELY"));
    ASSERT_NE(monthDay, nullptr);
    // The empty month and day show as zeros around the separator of the locale, for example 00/00.
    // That text must not count as a change.
    EXPECT_EQ(monthDay->EditFullText(), QStringLiteral("00") + LocaleDateSeparator() + QStringLiteral("00"));
    EXPECT_FALSE(monthDay->State()) << "a fresh date row is unchanged";
    auto *year = empty.findChild<TVXASpeedButtonSpin *>(QStringLiteral("ctrl_moedityear_zzTRELY"));
    auto *track = empty.findChild<TVXATrack *>(QStringLiteral("ctrl_track_zzTRCK"));
    auto *disc = empty.findChild<TVXATrack *>(QStringLiteral("ctrl_track_zzTCD"));
    ASSERT_TRUE(year && track && disc);
    // Rows of their own step one below the other.
    EXPECT_EQ(empty.findChild<TVXASpeedButtonSpin *>(QStringLiteral("ctrl_moedityear_zzTRECY"))->y(), year->y() + 24);
    EXPECT_EQ(disc->y(), track->y() + 24);
    EXPECT_EQ(monthDay->y(), year->y());
    EXPECT_EQ(track->width(), 392);
    EXPECT_EQ(empty.FindField("TRCK")->Kind, 4);
    EXPECT_EQ(empty.FindField("TRELY")->Kind, 2);
    EXPECT_EQ(empty.FindField("TGEN")->Kind, 9);
    EXPECT_FALSE(empty.FindField("TGEN")->IsComboBox());
    EXPECT_TRUE(empty.FindField("TRCK")->GetText().isEmpty());
  }

  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *track = static_cast<TTrackContainer *>(dialog.FindField("TRCK"));
  auto *date = static_cast<TSpinContainer *>(dialog.FindField("TRECY"));
  auto *genre = static_cast<TGenreContainer *>(dialog.FindField("TGEN"));
  ASSERT_TRUE(track && date && genre);
  EXPECT_EQ(track->GetCurrent(), 3);
  EXPECT_EQ(track->GetTotal(), 12);
  // The three parts come from two frames: the year from TYER, and the day 17 and the month 05 from
  // TDAT 1705.
  EXPECT_EQ(date->GetText(), QStringLiteral("2001"));
  EXPECT_EQ(date->GetMonth(), QStringLiteral("05"));
  EXPECT_EQ(date->GetDay(), QStringLiteral("17"));
  EXPECT_EQ(genre->GetText(), QStringLiteral("Rock"));
  EXPECT_TRUE(genre->Genre()->ComboItems().contains(QStringLiteral("Jazz"))) << "the standard genres are listed";
  // Loading must not look like editing. If a row counted as modified here, merely leafing through
  // the files would write pending tags.
  for (const char *code : {"TRCK", "TCD", "TRECY", "TRELY", "TGEN"})
    EXPECT_FALSE(dialog.FindField(QString::fromLatin1(code))->IsModified()) << code << " " << fieldDebug(dialog, code);

  // Each edit touches one part of its row: the current number but not the total, the year and the
  // day but not the month. What is saved has to join them with the parts left alone, giving 4/12
  // and 9 May 2002.
  track->Track()->Spin1()->SetValue(4);
  date->Spin()->SetValue(2002);
  date->SetDay(QStringLiteral("09"));
  EXPECT_EQ(date->GetMonth(), QStringLiteral("05")) << "setting the day keeps the month";
  genre->Genre()->SetGenreText(QStringLiteral("Jazz"));
  EXPECT_TRUE(track->IsModified() && date->IsModified() && genre->IsModified());
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 1);
  QByteArray out, err;
  // mutagen turns TYER and TDAT of an ID3v2.3 tag into one TDRC when it loads the file. The checks
  // therefore accept the date either way, as 2002 with 0905 or as 2002-05-09. Missing frames print
  // as nothing, which keeps five parts between the bars.
  ASSERT_EQ(RunProgram(
                "/usr/bin/python3",
                {"-c",
                 QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                "print('|'.join(str(t.get(k, '')) for k in ('TRCK', 'TYER', 'TDAT', 'TDRC', 'TCON')))"),
                 fx.Files.GetID3v2BackupFile(0)},
                &out, &err),
            0)
      << err.toStdString();
  const QStringList frames = QString::fromUtf8(out).trimmed().split(QLatin1Char('|'));
  ASSERT_EQ(frames.size(), 5) << out.toStdString();
  EXPECT_EQ(frames.at(0), QStringLiteral("4/12"));
  EXPECT_TRUE(frames.at(1) == QStringLiteral("2002") || frames.at(3).startsWith(QStringLiteral("2002")))
      << out.toStdString();
  EXPECT_TRUE(frames.at(2) == QStringLiteral("0905") || frames.at(3) == QStringLiteral("2002-05-09"))
      << out.toStdString();
  EXPECT_EQ(frames.at(4), QStringLiteral("Jazz"));
  // The FLAC has no numbers: its rows are empty, not the MP3's.
  EXPECT_EQ(track->GetCurrent(), -1);
  EXPECT_TRUE(date->IsEmpty());

  dialog.BackButton()->click();
  EXPECT_EQ(track->GetCurrent(), 4);
  EXPECT_EQ(track->GetTotal(), 12);
  EXPECT_EQ(date->GetDay(), QStringLiteral("09"));
  EXPECT_EQ(genre->GetText(), QStringLiteral("Jazz"));
  // The values now come from the pending tag but are still compared with the MP3, so the rows show
  // as modified without a new edit.
  EXPECT_TRUE(track->IsModified() && date->IsModified() && genre->IsModified()) << "saved values show as changed";
  fx.RemovePending();
}

TEST(TagEditorDialog, TheCommentListShowsTheUsersCommentsAndSavesItsRowsOnly)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *comments = dynamic_cast<TCommentContainer *>(dialog.FindField("TCOMM"));
  ASSERT_NE(comments, nullptr) << "the comments are a list although the template says type 0";
  EXPECT_NE(dialog.findChild<TVXABitBtn *>(QStringLiteral("ctrl_commaddbtn_zzTCOMM")), nullptr);
  // Each entry reads as description, bar, text. The note has no description, so its entry begins
  // with the bar.
  EXPECT_EQ(comments->GetText(), QStringLiteral("|Plain note")) << "another program's comment is not listed";
  EXPECT_FALSE(comments->IsModified());
  comments->Comments()->AddComment(QStringLiteral("Live"), QStringLiteral("Recorded on stage"));
  EXPECT_TRUE(comments->IsModified());
  // Leaving the page saves the list into the COMM frames. Entries that the list does not show have
  // to be kept from the old tag, or the hidden one would be lost with this save.
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 1);
  EXPECT_FALSE(comments->Control->isEnabled()) << "a FLAC keeps no comment frames";
  const QString listed = fx.Mid3v2(fx.Files.GetID3v2BackupFile(0));
  EXPECT_TRUE(listed.contains(QStringLiteral("Plain note"))) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("Recorded on stage"))) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("Calm"))) << "the other program's comment stays";
  EXPECT_FALSE(listed.contains(QStringLiteral("#Lumora Comment=Recorded"))) << listed.toStdString();
  dialog.BackButton()->click();
  // Two entries stand one behind the other in this text: "|Plain note" and "Live|Recorded on
  // stage".
  EXPECT_EQ(comments->GetText(), QStringLiteral("|Plain noteLive|Recorded on stage"));
  EXPECT_TRUE(comments->IsModified());
  fx.RemovePending();
}

namespace {

// An MP3 whose ID3v2.3 tag has a 40 x 30 front cover described "Front", and a FLAC whose picture
// block is a back cover "Back side".
struct TPictureFixture
{
  // Cover and Back keep the paths of the two source pictures, so that tests can compare a saved
  // picture's size with them or add one of them again.
  QString Folder, Mp3, Flac, Cover, Back;
  TToolFileList Files;

  void Make()
  {
    ASSERT_NO_FATAL_FAILURE(makeMp3AndFlac("tageditor-pictures", Folder, Mp3, Flac));
    Cover = Folder + "/cover.png";
    Back = Folder + "/back.png";
    // The two images have different sizes and colours. The tests tell them apart by width and by
    // the number of bytes in the tag.
    QImage front(40, 30, QImage::Format_RGB32);
    front.fill(Qt::darkRed);
    ASSERT_TRUE(front.save(Cover, "PNG"));
    QImage back(20, 50, QImage::Format_RGB32);
    back.fill(Qt::darkBlue);
    ASSERT_TRUE(back.save(Back, "PNG"));
    QByteArray err;
    const char *script = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, APIC
from mutagen.flac import FLAC, Picture
t = ID3()
t.add(TIT2(encoding=3, text='Pictured'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='Front', data=open(sys.argv[3], 'rb').read()))
t.save(sys.argv[1], v2_version=3)
f = FLAC(sys.argv[2])
f['title'] = 'Flac Title'
p = Picture(); p.type = 4; p.mime = 'image/png'; p.desc = 'Back side'; p.data = open(sys.argv[4], 'rb').read()
p.width = 20; p.height = 50; p.depth = 24
f.add_picture(p)
f.save()
)PY";
    ASSERT_EQ(
        RunProgram("/usr/bin/python3", {"-c", QString::fromLatin1(script), Mp3, Flac, Cover, Back}, nullptr, &err), 0)
        << err.toStdString();
    Files.AddFile(Mp3, -1, false);
    Files.AddFile(Flac, -1, false);
    for (int i = 0; i < Files.GetCount(); ++i)
      Files.GetItem(i).Exists = true;
  }

  // Removes the pending files even when an ASSERT ends the test early. The dialog is declared
  // after the fixture and so is destroyed before this runs.
  ~TPictureFixture()
  {
    for (int i = 0; i < Files.GetCount(); ++i)
      for (const QString &name :
           {Files.GetID3v2BackupFile(i), Files.GetID3v1BackupFile(i), Files.GetLyrics3BackupFile(i)})
        QFile::remove(name);
  }

  // "type|description|size" per APIC frame of a pending tag, in the tag's order.
  QStringList Pictures(const QString &TagFile)
  {
    QByteArray out, err;
    // Reads the pending tag through mutagen and prints one line per picture, for example
    // "3|Front|" followed by the number of bytes.
    EXPECT_EQ(
        RunProgram("/usr/bin/python3",
                   {"-c",
                    QStringLiteral(
                        "import sys\nfrom mutagen.id3 import ID3\n"
                        "for p in ID3(sys.argv[1]).getall('APIC'): print('%d|%s|%d' % (p.type, p.desc, len(p.data)))"),
                    TagFile},
                   &out, &err),
        0)
        << err.toStdString();
    // SkipEmptyParts makes a tag without pictures an empty list. Otherwise the split would give
    // one blank entry, and the line end after the last picture another.
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

} // namespace

TEST(TagEditorDialog, ThePictureListShowsTheFilesPicturesAndSavesTheListFrontCoverFirst)
{
  TPictureFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *field = dynamic_cast<TPictureContainer *>(dialog.FindField("TPIC"));
  ASSERT_NE(field, nullptr);
  TVXAPictureList *list = field->Pictures();
  EXPECT_EQ(list->objectName(), QStringLiteral("ctrl_picctrl_zzTPIC"));
  auto *extract = dialog.findChild<TVXABitBtn *>(QStringLiteral("ctrl_apicextractbtn_zzTPIC"));
  ASSERT_NE(extract, nullptr);
  EXPECT_EQ(extract->text(), QStringLiteral("Extract..."));
  EXPECT_EQ(extract->width(), 93);
  EXPECT_EQ(dialog.findChild<TVXABitBtn *>(QStringLiteral("ctrl_apicaddbtn_zzTPIC"))->text(), QStringLiteral("Add..."));
  // The panel with the buttons stands 160 pixels below the top of the list, which leaves that much
  // room for the rows.
  EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("ctrl_picctrlpanel_zzTPIC"))->y(), list->y() + 160);

  ASSERT_EQ(list->RowCount(), 1);
  EXPECT_EQ(list->Item(0)->PictureType, 3);
  EXPECT_EQ(list->Item(0)->Description, QStringLiteral("Front"));
  EXPECT_EQ(list->Item(0)->Width, 40);
  EXPECT_FALSE(field->IsModified()) << "a file's own pictures are no change";
  // Ticked: carried into the next file.
  list->SetTicked(0, true);
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 1);
  // Ticking a picture marks it for the next file but does not alter this one, so neither the flag
  // nor a pending file may appear for the MP3.
  EXPECT_FALSE(fx.Files.GetProcessed(0)) << "the MP3 was only looked at";
  EXPECT_FALSE(QFile::exists(fx.Files.GetID3v2BackupFile(0)));

  // The FLAC's back cover keeps its type and description; the carried front cover follows it.
  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->Item(0)->PictureType, 4);
  EXPECT_EQ(list->Item(0)->Description, QStringLiteral("Back side"));
  EXPECT_EQ(list->Item(1)->Description, QStringLiteral("Front"));
  EXPECT_TRUE(field->IsModified()) << "a carried picture is a change of this file";
  EXPECT_TRUE(dialog.AddPictureAction()->isEnabled());
  dialog.NextButton()->click(); // Finish
  EXPECT_TRUE(dialog.Finished());
  EXPECT_TRUE(fx.Files.GetProcessed(1));
  // An APIC frame holds the picture file's bytes unchanged, so the file sizes are the expected
  // lengths.
  const qint64 coverSize = QFileInfo(fx.Cover).size(), backSize = QFileInfo(fx.Back).size();
  // On the page the FLAC's back cover is row 0 and the carried front cover row 1. The saved tag
  // has them the other way round.
  EXPECT_EQ(fx.Pictures(fx.Files.GetID3v2BackupFile(1)),
            (QStringList{QStringLiteral("3|Front|%1").arg(coverSize), QStringLiteral("4|Back side|%1").arg(backSize)}))
      << "the front cover is written first";
}

TEST(TagEditorDialog, RemovingAndReplacingACoverIsSavedAndShownAgainOnBack)
{
  TPictureFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *field = static_cast<TPictureContainer *>(dialog.FindField("TPIC"));
  TVXAPictureList *list = field->Pictures();
  ASSERT_EQ(list->RowCount(), 1);
  // The remove action works on the current row of the tree, so a row has to be made current first.
  list->Tree()->setCurrentItem(list->Tree()->topLevelItem(0));
  dialog.RemovePictureAction()->trigger();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(field->IsModified());
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 1);
  EXPECT_TRUE(fx.Files.GetProcessed(0));
  // An empty picture list is a change like any other. The frame has to go from the pending tag,
  // while the title shows that the rest of the tag was written.
  EXPECT_TRUE(fx.Pictures(fx.Files.GetID3v2BackupFile(0)).isEmpty())
      << "the removed cover is gone from the pending tag";
  EXPECT_TRUE(mid3v2List(fx.Files.GetID3v2BackupFile(0)).contains(QStringLiteral("TIT2=Pictured")));

  dialog.BackButton()->click();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(field->IsModified()) << "the saved list shows as changed";
  // Replaced by another picture.
  ASSERT_TRUE(list->AddPicture(QStringLiteral("New cover"), fx.Back, 3));
  // The second save must replace the pending tag made before. The new cover is then its single
  // picture, with the size of the other image file.
  dialog.NextButton()->click();
  EXPECT_EQ(fx.Pictures(fx.Files.GetID3v2BackupFile(0)),
            QStringList{QStringLiteral("3|New cover|%1").arg(QFileInfo(fx.Back).size())});
}

TEST(TagEditorDialog, ExtractAndThePictureProgramGetThePictureFileAndNoShell)
{
  TPictureFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  CreateL2Global();
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  TVXAPictureList *list = static_cast<TPictureContainer *>(dialog.FindField("TPIC"))->Pictures();
  // A picture without description; its file name holds a double quote and blanks.
  const QString odd = fx.Folder + "/my \"best\" cover.png";
  // The odd name is there to show that the path reaches the other program in one piece. A command
  // line put together as text would split it at the blanks or stumble over the quotes.
  ASSERT_TRUE(QFile::copy(fx.Cover, odd));
  ASSERT_TRUE(list->AddPicture(QString(), odd, 0));
  list->Tree()->setCurrentItem(list->Tree()->topLevelItem(list->RowCount() - 1));

  QString proposed, filter;
  const QString target = fx.Folder + "/extracted";
  // Takes the place of the file dialog, keeps what was proposed and returns a name without an
  // extension. It has to be set before the action is triggered.
  dialog.SetSaveFileChooser([&](const QString &Proposed, const QString &Filter) {
    proposed = Proposed;
    filter = Filter;
    return target;
  });
  dialog.ExtractPictureAction()->trigger();
  // With no description to build a name from, the proposal falls back to "Untitled"; the extension
  // and the filter follow the picture's PNG format.
  EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("Untitled.png"));
  EXPECT_EQ(filter, QStringLiteral("png files (*.png)"));
  QFile copy(target + ".png");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "the extension is added to a name without one";
  QFile original(fx.Cover);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), original.readAll());

  // The picture program receives the path as its one argument.
  const QString stub = fx.Folder + "/picture-editor";
  const QString record = fx.Folder + "/arguments";
  {
    QFile script(stub);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The stub writes the number of its arguments and the first of them to a temporary name and
    // then renames that file. The record therefore appears complete, and the test can take its
    // mere existence as the sign that it may be read.
    script.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(record).toUtf8());
  }
  QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  L2Global()->Settings().SetUseExtPicApp(true);
  L2Global()->Settings().SetExtPicApp(stub);
  dialog.EditPictureInAssociatedApplicationAction()->trigger();
  QFile arguments(record);
  // The program runs on its own while the test goes on, so the test looks for the record up to 500
  // times with 10 ms between, about five seconds, before it fails.
  for (int i = 0; i < 500 && !arguments.exists(); ++i)
    QThread::msleep(10);
  ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
  // The "1" is the count of arguments. Blanks or quotes that split the path would raise it or cut
  // the path short.
  EXPECT_EQ(QString::fromUtf8(arguments.readAll()), QStringLiteral("1\n") + odd + QStringLiteral("\n"));
  L2Global()->Settings().SetUseExtPicApp(false);
  FreeL2Global();
}

TEST(TagEditorDialog, TheBuiltInTemplateGetsItsNumberPeopleCodedAndArtistRows)
{
  TToolFileList none;
  TTagEditorWizardDialog dialog(none, nullptr, nullptr);
  // Beats per minute with the detection buttons on its row.
  auto *bpm = dialog.findChild<TVXASpeedButtonSpin *>(QStringLiteral("ctrl_bpm_zzTBPM"));
  auto *autoButton = dialog.findChild<QPushButton *>(QStringLiteral("ctrl_bpmautobtn_zzTBPM"));
  auto *manualButton = dialog.findChild<QPushButton *>(QStringLiteral("ctrl_bpmmanualbtn_zzTBPM"));
  ASSERT_TRUE(bpm && autoButton && manualButton);
  EXPECT_EQ(autoButton->text(), QStringLiteral("Auto BPM"));
  EXPECT_EQ(autoButton->y(), bpm->y());
  EXPECT_GE(autoButton->x(), bpm->x() + bpm->width()) << "the buttons do not cover the number";
  EXPECT_TRUE(manualButton->isEnabled()) << "the tap-along counter";
  EXPECT_EQ(dialog.FindField("TBPM")->Kind, 6);
  EXPECT_TRUE(dialog.FindField("TBPM")->GetText().isEmpty());
  EXPECT_FALSE(dialog.FindField("TBPM")->HasValue()) << "0 beats per minute is no value";

  EXPECT_EQ(dialog.FindField("TMART")->Kind, 16);
  EXPECT_NE(dialog.findChild<QWidget *>(QStringLiteral("ctrl_cmbma_zzTMART")), nullptr);
  EXPECT_TRUE(dialog.FindField("TMART")->IsComboBox());
  auto *people = dialog.findChild<TVXAIPLEdit *>(QStringLiteral("ctrl_ipledityear_zzTIPL"));
  auto *musicians = dialog.findChild<TVXAIPLEdit *>(QStringLiteral("ctrl_ipledityear_zzTMCL"));
  ASSERT_TRUE(people && musicians);
  // Both rows are the same kind of control. The tool tip shows that each got the text for its own
  // field.
  EXPECT_EQ(people->Button()->toolTip(), QStringLiteral("Click to edit the involved people"));
  EXPECT_EQ(musicians->Button()->toolTip(), QStringLiteral("Click to edit the musicians"));
  EXPECT_TRUE(people->IsReadOnly());

  // Coded rows: the release types sorted by name, each keeping its code; the first item is the
  // named "none".
  auto *release = dialog.findChild<TVXAImageCombo *>(QStringLiteral("ctrl_piccmb_zzTRTY"));
  ASSERT_NE(release, nullptr);
  const TReleaseTypeFields types;
  // The list has one item per release type, with the "none" entry counted in. The loops below
  // start at 1 because that entry stays in front and takes no part in the sorting.
  ASSERT_EQ(release->Count(), types.Count());
  QStringList shown;
  for (int i = 1; i < release->Count(); ++i)
    shown << release->Combo()->itemText(i);
  QStringList sorted = shown;
  // Sorted with the same locale rules a reader expects, so names with accents fall where the
  // language puts them. A comparison by character codes could give another order.
  std::sort(sorted.begin(), sorted.end(),
            [](const QString &A, const QString &B) { return A.localeAwareCompare(B) < 0; });
  EXPECT_EQ(shown, sorted);
  release->SetItemIndex(0);
  EXPECT_EQ(release->SelectedCode(), 0);
  EXPECT_EQ(release->Combo()->itemText(0), TReleaseTypeFields::GetNoneText());
  EXPECT_FALSE(release->Combo()->itemText(0).isEmpty());
  // Goes from position to code and back to the name. As the list is sorted by name, position and
  // code need not agree, and a mix-up would show as a wrong text. The -1 is there because shown
  // leaves out item 0.
  for (int i = 1; i < release->Count(); ++i) {
    release->SetItemIndex(i);
    EXPECT_NE(release->SelectedCode(), 0) << i;
    EXPECT_EQ(types.GetText(release->SelectedCode()), shown.at(i - 1)) << i;
  }
  auto *rating = static_cast<TImageComboBoxContainer *>(dialog.FindField("TRAT"));
  ASSERT_NE(rating, nullptr);
  EXPECT_EQ(rating->Kind, 15);
  // Item 0 of the rating means no rating, so it does not count as a value, while item 1 does.
  rating->Combo()->SetItemIndex(0);
  EXPECT_FALSE(rating->HasValue());
  rating->Combo()->SetItemIndex(1);
  EXPECT_TRUE(rating->HasValue());

  // Fixed lists of the text rows.
  QComboBox *media = comboOf(&dialog, "TMED")->Combo();
  ASSERT_GT(media->count(), 10);
  EXPECT_TRUE(media->itemText(0).isEmpty()) << "an empty item first";
  // Languages and media come from fixed lists and are there without a session. The album's list
  // would come from values used before, so it is empty here.
  EXPECT_GT(comboOf(&dialog, "TLAN")->Combo()->count(), 100) << "the languages whatever the session says";
  EXPECT_EQ(comboOf(&dialog, "TALB")->Combo()->count(), 0) << "no values used before without the session's flag";
  // Rows stand one step below the other.
  EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("ctrl_cmb_zzTALBART"))->y(),
            dialog.findChild<QWidget *>(QStringLiteral("ctrl_cmbma_zzTMART"))->y() + 24);
}

TEST(TagEditorDialog, NumberPeopleCodedAndUserTextRowsLoadTheFileAndSaveTheirChanges)
{
  QString folder, mp3, flac;
  ASSERT_NO_FATAL_FAILURE(makeMp3AndFlac("tageditor-rows", folder, mp3, flac));
  QByteArray err;
  // Four TXXX frames: two are the user's own, the two whose names begin with # belong to the
  // program. The second of those holds the release type that the TRTY row reads.
  const char *script = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TBPM, TIPL, TXXX, POPM, TCOM
t = ID3()
t.add(TIT2(encoding=3, text='Rows'))
t.add(TBPM(encoding=3, text='128'))
t.add(TIPL(encoding=3, people=[['producer', 'Ann Lee']]))
t.add(TXXX(encoding=3, desc='Mood Board', text='blue'))
t.add(TXXX(encoding=3, desc='Catalogue Note', text='first press'))
t.add(TXXX(encoding=3, desc='#Lumora AlbumID', text='{0F2B}'))
t.add(TXXX(encoding=3, desc='#Lumora2 ReleaseType', text='2'))
t.save(sys.argv[1], v2_version=3)
)PY";
  ASSERT_EQ(RunProgram("/usr/bin/python3", {"-c", QString::fromLatin1(script), mp3}, nullptr, &err), 0)
      << err.toStdString();
  TToolFileList files;
  files.AddFile(mp3, -1, false);
  files.AddFile(flac, -1, false);
  auto layout = TXMLDTETemplateType::LoadFromText(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="t" id="#l2dtetemplate" version="3.3"><tabs><tab name="A" id="1"/></tabs>
<fields><field DisplayName="File" ControlName="TFDT" Type="12" Order="0" InUse="1" Tab="1"/>
<field DisplayName="BPM" ControlName="TBPM" Type="7" Order="1" InUse="1" Tab="1"/>
<field DisplayName="People" ControlName="TIPL" Type="14" Order="2" InUse="1" Tab="1"/>
<field DisplayName="Release Type" ControlName="TRTY" Type="16" Order="3" InUse="1" Tab="1"/>
<field DisplayName="Rating" ControlName="TRAT" Type="16" Order="4" InUse="1" Tab="1"/>
<field DisplayName="Texts" ControlName="TMULTXXX" Type="19" Order="5" InUse="1" Tab="1"/>
<field DisplayName="Composer" ControlName="TCOM" Type="2" Order="6" InUse="1" Tab="1"/></fields></DTETemplate>)");
  TTagEditorWizardDialog dialog(files, nullptr, nullptr);
  // The file is already loaded when the layout is replaced. The values checked below show that the
  // new rows are filled from it again.
  dialog.Layout().BuildFromTemplate(*layout);
  // The file information panel comes first and takes its own step.
  auto *info = dynamic_cast<TStaticContainer *>(dialog.FindField("TFDT"));
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(info->IsLocked() || info->IsModified() || info->HasValue());
  EXPECT_EQ(info->FileNameEdit->text(), QStringLiteral("one.mp3"));
  EXPECT_EQ(info->ValueLabels[3]->text(), QStringLiteral("two.flac")) << "the next file";
  EXPECT_FALSE(info->ValueLabels[0]->text().isEmpty()) << "the play length";
  // The information panel takes 148 pixels, so the BPM row below it starts there and not one combo
  // step down.
  EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("ctrl_bpm_zzTBPM"))->y(), info->Control->y() + 148);

  auto *bpm = static_cast<TBPMContainerEx *>(dialog.FindField("TBPM"));
  auto *people = static_cast<TIPLContainer *>(dialog.FindField("TIPL"));
  auto *release = static_cast<TImageComboBoxContainer *>(dialog.FindField("TRTY"));
  auto *rating = static_cast<TImageComboBoxContainer *>(dialog.FindField("TRAT"));
  auto *texts = dynamic_cast<TTXXXMultiContainer *>(dialog.FindField("TMULTXXX"));
  ASSERT_TRUE(bpm && people && release && rating && texts);
  EXPECT_EQ(dialog.FindField("TCOM")->Kind, 3);
  EXPECT_EQ(bpm->GetText(), QStringLiteral("128"));
  // The field's text puts role and name on lines of their own, separated by CR LF. The edit shows
  // the same pair in the form "role: name".
  EXPECT_EQ(people->GetText(), QStringLiteral("producer\r\nAnn Lee"));
  EXPECT_EQ(people->People()->EditText(), QStringLiteral("producer: Ann Lee"));
  EXPECT_EQ(release->GetSelectedCode(), 2);
  EXPECT_EQ(rating->GetItemIndex(), 0);
  EXPECT_EQ(texts->Texts()->Content(), QStringLiteral("Mood Board|blue\r\nCatalogue Note|first press\r\n"))
      << texts->Texts()->Content().toStdString() << " (the program's own frames are not listed)";
  // No row may count as modified right after loading, whatever its kind. The failing row is named
  // by its code.
  for (int i = 0; i < dialog.Fields().Count(); ++i)
    EXPECT_FALSE(dialog.Fields().At(i)->IsModified()) << dialog.Fields().At(i)->Code.toStdString();

  bpm->Spin()->SetValue(130);
  // The pairs are given in the field's own form, role then name. Four lines are two people, and
  // both must come out of the tag as pairs.
  people->People()->SetEditText(QStringLiteral("producer\r\nAnn Lee\r\nmixer\r\nBo Ek"));
  release->Combo()->SelectCode(5);
  rating->Combo()->SetItemIndex(8);
  // The first row goes, one is added.
  texts->Texts()->Tree()->setCurrentItem(texts->Texts()->Tree()->topLevelItem(0));
  // Remove works on the row made current just before, "Mood Board". "Catalogue Note" stays
  // untouched, so the save has to cope with a removed, a kept and a new row at once.
  texts->Texts()->Remove();
  texts->Texts()->AddItem(QStringLiteral("Session"), QStringLiteral("night"));
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 1);
  EXPECT_FALSE(texts->Control->isEnabled()) << "a FLAC keeps no user-defined text frames";
  QByteArray out;
  // mutagen turns the IPLS frame of an ID3v2.3 tag into TIPL when loading, so this lookup holds
  // for both versions. The TXXX frames are sorted by description, so the check does not depend on
  // their order in the tag.
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                       "print(t['TBPM'].text[0])\nprint(t['TIPL'].people)\n"
                                       "print(sorted((x.desc, x.text[0]) for x in t.getall('TXXX')))\n"
                                       "print([p.rating for p in t.getall('POPM')])"),
                        files.GetID3v2BackupFile(0)},
                       &out, &err),
            0)
      << err.toStdString();
  const QStringList lines = QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4) << out.toStdString();
  EXPECT_EQ(lines.at(0), QStringLiteral("130"));
  EXPECT_EQ(lines.at(1), QStringLiteral("[['producer', 'Ann Lee'], ['mixer', 'Bo Ek']]"));
  EXPECT_EQ(lines.at(2),
            QStringLiteral("[('#Lumora AlbumID', '{0F2B}'), ('#Lumora2 ReleaseType', '5'), ('Catalogue Note', "
                           "'first press'), ('Session', 'night')]"))
      << "the program's frames stay, the removed one is gone";
  // The tag holds a byte, not the position in the list. The expected value goes through the
  // program's own conversion of rating 8.
  EXPECT_EQ(lines.at(3), QStringLiteral("[%1]").arg(TVXAClassHelper::RatingToByteValue(8)));

  dialog.BackButton()->click();
  EXPECT_EQ(bpm->GetText(), QStringLiteral("130"));
  EXPECT_EQ(release->GetSelectedCode(), 5);
  EXPECT_EQ(rating->GetItemIndex(), 8);
  EXPECT_TRUE(bpm->IsModified() && people->IsModified() && release->IsModified() && rating->IsModified() &&
              texts->IsModified());
  for (const QString &name : {files.GetID3v2BackupFile(0), files.GetID3v1BackupFile(0), files.GetLyrics3BackupFile(0)})
    QFile::remove(name);
}

TEST(TagEditorDialog, TimeStampsGoBehindTheLeadingStampsAndComeOutAroundTheCaret)
{
  // In each row the stamp lands right behind the last closing bracket, or at the front of a line
  // that has none. So a new stamp follows those already there, while an opening bracket alone
  // changes nothing.
  const struct
  {
    const char *Line, *Result;
  } inserts[] = {
      {"Hello", "[00:05]Hello"},
      {"[00:12]Hello", "[00:12][00:05]Hello"},
      {"[00:12][00:30]Hello", "[00:12][00:30][00:05]Hello"},
      {"Say [loud] it", "Say [loud][00:05] it"},
      {"only [", "[00:05]only ["},
  };
  for (const auto &row : inserts)
    EXPECT_EQ(TTagEditorTextFiles::InsertTimeStamp(QString::fromLatin1(row.Line), QStringLiteral("[00:05]")),
              QString::fromLatin1(row.Result))
        << row.Line;

  // X: the caret's column; the stamp "[01:23]" stands at columns 2 to 8 of "ab[01:23]cd".
  const struct
  {
    // Column 2 is in front of the opening bracket and column 9 behind the closing one: both are
    // outside. From 3 to 8 the caret stands between the brackets, and the stamp is found.
    int X;
    bool Found;
  } carets[] = {{2, false}, {3, true}, {5, true}, {8, true}, {9, false}, {0, false}};
  for (const auto &row : carets) {
    int start = -1, end = -1;
    EXPECT_EQ(TTagEditorTextFiles::FindTimeStampAtCaret(QStringLiteral("ab[01:23]cd"), row.X, start, end), row.Found)
        << row.X;
    if (row.Found) {
      // Both positions belong to the stamp: 2 is the opening bracket and 8 the closing one, seven
      // characters in all.
      EXPECT_EQ(start, 2);
      EXPECT_EQ(end, 8);
    }
  }
  int start = 0, end = 0;
  // An empty line has no character to look at, so the search must end without reading one.
  EXPECT_FALSE(TTagEditorTextFiles::FindTimeStampAtCaret(QString(), 0, start, end));
}

TEST(TagEditorDialog, LyricsButtonsLoadSaveAndStampTheText)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *lyrics = static_cast<TMemoContainer *>(dialog.FindField("TLYRI"));
  ASSERT_NE(lyrics, nullptr);
  for (const char *name : {"ctrl_memoloadbtn_zzTLYRI", "ctrl_memosavebtn_zzTLYRI", "ctrl_memoaddtsbtn_zzTLYRI",
                           "ctrl_memodeltsbtn_zzTLYRI"})
    EXPECT_NE(dialog.findChild<TVXABitBtn *>(QString::fromLatin1(name)), nullptr) << name;

  // Any line ends read alike; text that is no UTF-8 is read as Windows-1252.
  const struct
  {
    QByteArray Bytes;
    const char *Text;
  } files[] = {
      {"one\ntwo\n", "one\ntwo\n"},
      {"one\r\ntwo", "one\ntwo\n"},
      {"one\rtwo\r", "one\ntwo\n"},
      {"caf\xe9\r\n", "caf\xc3\xa9\n"},
  };
  QString chosen;
  // The chooser returns the variable as it is at the time of the call, so it is set once and the
  // loop below merely changes the path.
  dialog.TextFiles().SetOpenFileChooser([&](const QString &) { return chosen; });
  for (const auto &row : files) {
    chosen = fx.Folder + "/lyrics.txt";
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(row.Bytes);
    // Closed before the button is clicked, so that all bytes are on disk when the dialog reads the
    // file.
    file.close();
    dialog.findChild<TVXABitBtn *>(QStringLiteral("ctrl_memoloadbtn_zzTLYRI"))->click();
    EXPECT_EQ(lyrics->Memo()->EditText(), QString::fromUtf8(row.Text)) << row.Bytes.toStdString();
  }

  // Stamps from the player's position.
  dialog.TextFiles().SetTimeStampSource([] { return QStringLiteral("[01:23]"); });
  lyrics->Memo()->SetEditText(QStringLiteral("first\n\nthird\n"));
  QTextCursor cursor = lyrics->Memo()->Memo()->textCursor();
  // textCursor() returns a copy. Moving it has no effect on the text box until it is handed back
  // with setTextCursor().
  cursor.setPosition(0);
  lyrics->Memo()->Memo()->setTextCursor(cursor);
  dialog.TextFiles().AddTimeStamp();
  dialog.TextFiles().AddTimeStamp();
  EXPECT_EQ(lyrics->Memo()->EditText(), QStringLiteral("[01:23][01:23]first\n\nthird\n"));
  // The first line with its two stamps and line end has 7 + 7 + 5 + 1 = 20 characters, so this
  // puts the caret on the empty second line. A stamp asked for there goes to a line of its own at
  // the end.
  cursor.setPosition(QStringLiteral("[01:23][01:23]first\n").size());
  lyrics->Memo()->Memo()->setTextCursor(cursor);
  dialog.TextFiles().AddTimeStamp();
  EXPECT_EQ(lyrics->Memo()->EditText(), QStringLiteral("[01:23][01:23]first\n\nthird\n[01:23]\n"))
      << "an empty line stays as it is";
  // Position 3 is inside the first of two equal stamps. One stamp goes and the other stays, so the
  // removal follows the caret and not the text of the stamp.
  cursor.setPosition(3);
  lyrics->Memo()->Memo()->setTextCursor(cursor);
  dialog.TextFiles().DeleteTimeStamp();
  EXPECT_EQ(lyrics->Memo()->EditText(), QStringLiteral("[01:23]first\n\nthird\n[01:23]\n"));

  // Saved as UTF-8 with CR LF after every line, under "artist - title".
  QString proposed;
  const QString target = fx.Folder + "/saved.txt";
  dialog.SetSaveFileChooser([&](const QString &Proposed, const QString &) {
    proposed = Proposed;
    return target;
  });
  // The saved bytes show both conversions: é becomes the two bytes C3 A9, and each line feed
  // becomes CR LF.
  lyrics->Memo()->SetEditText(QStringLiteral("caf\u00e9\nend\n"));
  dialog.findChild<TVXABitBtn *>(QStringLiteral("ctrl_memosavebtn_zzTLYRI"))->click();
  EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("Old Artist - Old Title.txt"));
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("caf\xc3\xa9\r\nend\r\n"));

  // A folder that cannot be written says so.
  TScriptedMessageBoxService answers;
  // A folder cannot be made below /proc, so opening the file fails whatever rights the test runs
  // with.
  dialog.SetSaveFileChooser(
      [](const QString &, const QString &) { return QStringLiteral("/proc/no-such/lyrics.txt"); });
  dialog.findChild<TVXABitBtn *>(QStringLiteral("ctrl_memosavebtn_zzTLYRI"))->click();
  EXPECT_EQ(answers.Asked(), QStringList{QStringLiteral("Error saving Lyrics (wrong filename?)")});
  fx.RemovePending();
}

TEST(TagEditorDialog, FieldsAreEditedWhereTheFilesTagsCanHoldThem)
{
  // Comments and user texts live in ID3v2 tags, pictures in ID3v2, FLAC, WMA and MP4 files, the
  // people lists in every tag but ID3v1 and Lyrics3v2, the language not in WMA.
  const struct
  {
    const char *File;
    bool UseAPE2, Comments, UserTexts, Pictures, People, Language, MonthDay;
  } rows[] = {
      {"a.mp3", false, true, true, true, true, true, true},
      {"a.mp3", true, false, false, false, true, true, false},
      {"a.flac", false, false, false, true, true, true, false},
      {"a.m4a", false, false, false, true, true, true, false},
      {"a.wma", false, false, false, true, true, false, false},
      {"a.wav", false, false, false, false, true, true, false},
      {"Track01.cda", false, true, false, false, false, true, false},
  };
  for (const auto &row : rows) {
    // The flags are worked out from the name and the APE2 switch; none of these files exists.
    // Month and day need ID3v2, so that column is compared with the flag itself.
    const auto flags = TTagEditorFieldTools::FormatFlagsOf(QString::fromLatin1(row.File), row.UseAPE2);
    const auto enabled = [&](const char *Code) {
      return TTagEditorFieldTools::IsFieldEnabledForFormat(QString::fromLatin1(Code), flags);
    };
    EXPECT_EQ(enabled("TCOMM"), row.Comments) << row.File << " " << row.UseAPE2;
    EXPECT_EQ(enabled("TMULTXXX"), row.UserTexts) << row.File << " " << row.UseAPE2;
    EXPECT_EQ(enabled("TPIC"), row.Pictures) << row.File << " " << row.UseAPE2;
    EXPECT_EQ(enabled("TIPL"), row.People) << row.File << " " << row.UseAPE2;
    EXPECT_EQ(enabled("TLAN"), row.Language) << row.File << " " << row.UseAPE2;
    EXPECT_EQ(flags.ID3v2, row.MonthDay) << row.File << " " << row.UseAPE2;
    EXPECT_TRUE(enabled("TITL")) << row.File;
  }

  // On the page: a FLAC's ID3v2-only rows are off, the month and day too; the address fields of
  // an MP3 after it are writable again.
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  const QString third = fx.Folder + "/three.mp3";
  // A second MP3 behind the FLAC is needed to see the rows come back on after they were switched
  // off for a file that cannot hold them.
  ASSERT_TRUE(QFile::copy(fx.Mp3, third));
  fx.Files.AddFile(third, -1, false);
  ASSERT_EQ(fx.Files.GetCount(), 3);
  fx.Files.GetItem(2).Exists = true;
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *address = static_cast<TWEBContainer *>(dialog.FindField("WOAR"));
  auto *date = static_cast<TSpinContainer *>(dialog.FindField("TRECY"));
  ASSERT_TRUE(address && date);
  EXPECT_FALSE(address->Edit()->IsReadOnly());
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 1);
  EXPECT_FALSE(dialog.FindField("TCOMM")->Control->isEnabled());
  EXPECT_TRUE(dialog.FindField("TPIC")->Control->isEnabled());
  EXPECT_TRUE(date->Control->isEnabled());
  // The date row is split: a FLAC keeps the year, so the row stays enabled and just its month and
  // day part is off.
  EXPECT_FALSE(date->MonthDayEdit->isEnabled());
  EXPECT_TRUE(address->Control->isEnabled()) << "Vorbis comments keep addresses";
  dialog.NextButton()->click();
  ASSERT_EQ(dialog.PageIndex(), 2);
  EXPECT_TRUE(dialog.FindField("TCOMM")->Control->isEnabled());
  EXPECT_TRUE(date->MonthDayEdit->isEnabled());
  EXPECT_FALSE(address->Edit()->IsReadOnly());
  // The enabling itself: off makes the address read-only, on writable again.
  dialog.FieldTools().SetFieldEnabled(address, false);
  EXPECT_TRUE(address->Edit()->IsReadOnly());
  dialog.FieldTools().SetFieldEnabled(address, true);
  EXPECT_FALSE(address->Edit()->IsReadOnly());
  fx.RemovePending();
}

namespace {

// Answers the tag library's two questions from plain members. They are read at each call, so a
// test can change them between saves without installing the object again.
struct TTaggingTimeSettings : ITagLibrarySettings
{
  bool Strict = false, Stamp = false;
  bool TrueID3v23() const override { return Strict; }
  bool SaveTaggingTime() const override { return Stamp; }
};

} // namespace

TEST(TagEditorDialog, TheTaggingTimeFollowsTheSettingsAndMissingSortOrdersFollowTheirChangedFields)
{
  QString folder, mp3, flac;
  ASSERT_NO_FATAL_FAILURE(makeMp3AndFlac("tageditor-tdtg", folder, mp3, flac));
  QByteArray err;
  // Saved as ID3v2.4 because TDTG and TSOT are frames of that version. The title has a sort order
  // of its own, the artist has none, which gives one case to keep and one to derive.
  const char *script = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TDTG, TSOT
t = ID3()
t.add(TIT2(encoding=3, text='Sorted'))
t.add(TPE1(encoding=3, text='Old Band'))
t.add(TSOT(encoding=3, text='Sorted, kept'))
t.add(TDTG(encoding=3, text='2001-02-03T04:05:06'))
t.save(sys.argv[1], v2_version=4)
)PY";
  ASSERT_EQ(RunProgram("/usr/bin/python3", {"-c", QString::fromLatin1(script), mp3}, nullptr, &err), 0)
      << err.toStdString();
  CreateL2Global();
  // The leading words that move to the end of a sort name. With "The" in the list, "The Quiet
  // Ones" sorts as "Quiet Ones, The".
  TLumoraSession::GetSession()->SetAutoSortWordList(QStringLiteral("The,A"));
  auto layout = TXMLDTETemplateType::LoadFromText(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="t" id="#l2dtetemplate" version="3.3"><tabs><tab name="A" id="1"/></tabs>
<fields><field DisplayName="Artist" ControlName="TMART" Type="18" Order="0" InUse="1" Tab="1"/>
<field DisplayName="Title" ControlName="TITL" Type="0" Order="1" InUse="1" Tab="1"/></fields></DTETemplate>)");
  TTaggingTimeSettings settings;
  // The library keeps the pointer, and the object is local. It has to be taken out with nullptr
  // before the test ends, or later tests would read through a dangling pointer.
  InstallTagLibrarySettings(&settings);
  const QString year = QString::number(QDate::currentDate().year());
  // Stamp, strict, neither: now, the file's own, none.
  const struct
  {
    bool Strict, Stamp;
    QString Expected;
  } rows[] = {{false, true, year}, {true, true, QStringLiteral("2001-02-03")}, {false, false, QStringLiteral("none")}};
  // The rows give three results: with Stamp alone the time starts with this year, with Strict
  // added the file's 2001-02-03 stays, and with neither the frame is gone.
  for (const auto &row : rows) {
    settings.Strict = row.Strict;
    settings.Stamp = row.Stamp;
    // A new list and dialog for each row. The MP3 itself is not written, so each round starts from
    // the same tag.
    TToolFileList files;
    files.AddFile(mp3, -1, false);
    TTagEditorWizardDialog dialog(files, nullptr, nullptr);
    dialog.Layout().BuildFromTemplate(*layout);
    auto *artist = static_cast<TArtistComboBoxContainer *>(dialog.FindField("TMART"));
    ASSERT_NE(artist, nullptr);
    // The artist is changed and the title left alone, so one save shows both rules for sort
    // orders: a missing one is derived for a changed field, and an existing one of an unchanged
    // field is kept.
    artist->Combo()->SetEditText(QStringLiteral("The Quiet Ones"));
    ASSERT_TRUE(dialog.SaveCurrentPage());
    QByteArray out;
    ASSERT_EQ(
        RunProgram("/usr/bin/python3",
                   {"-c",
                    QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                   "print(str(t['TDTG']) if 'TDTG' in t else 'none')\n"
                                   "print(t['TSOP'] if 'TSOP' in t else '')\nprint(t['TSOT'] if 'TSOT' in t else '')"),
                    files.GetID3v2BackupFile(0)},
                   &out, &err),
        0)
        << err.toStdString();
    // Empty parts are kept, because a missing sort order prints a blank line. Skipping it would
    // move the title's sort order up into the artist's place.
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(row.Expected))
        << out.toStdString() << " strict " << row.Strict << " stamp " << row.Stamp;
    EXPECT_EQ(lines.at(1), QStringLiteral("Quiet Ones, The")) << "derived from the changed artist";
    EXPECT_EQ(lines.at(2), QStringLiteral("Sorted, kept")) << "the title was not changed";
    // Removed in each round, so that no pending tag of one settings row is left for the next.
    for (const QString &name :
         {files.GetID3v2BackupFile(0), files.GetID3v1BackupFile(0), files.GetLyrics3BackupFile(0)})
      QFile::remove(name);
  }
  InstallTagLibrarySettings(nullptr);
  FreeL2Global();
}

TEST(TagEditorDialog, AutoTrackNumberingNumbersEveryFileAndShowsTheCurrentOneAgain)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  const QString third = fx.Folder + "/three.mp3";
  ASSERT_TRUE(QFile::copy(fx.Mp3, third));
  fx.Files.AddFile(third, -1, false);
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  comboOf(&dialog, "TITL")->SetEditText(QStringLiteral("Typed First"));
  // Numbers all files from 5 on and sets the total. The current page is saved on the way, so the
  // typed title has to be in the pending tag beside the number.
  dialog.NumberTracks(5, true);
  auto *track = static_cast<TTrackContainer *>(dialog.FindField("TRCK"));
  EXPECT_EQ(track->GetCurrent(), 5) << "the page shows the new number";
  EXPECT_EQ(track->GetTotal(), 3);
  EXPECT_TRUE(track->IsModified());
  EXPECT_EQ(comboOf(&dialog, "TITL")->EditText(), QStringLiteral("Typed First")) << "what was typed stays";
  QStringList numbers;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(fx.Files.GetProcessed(i)) << i;
    QByteArray out, err;
    EXPECT_EQ(
        RunProgram("/usr/bin/python3",
                   {"-c",
                    QStringLiteral(
                        "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\nprint(t['TRCK'], t['TIT2'])"),
                    fx.Files.GetID3v2BackupFile(i)},
                   &out, &err),
        0)
        << err.toStdString();
    numbers << QString::fromUtf8(out).trimmed();
  }
  // The total is the number of files, 3, and not the highest number given. File i gets 5 + i, and
  // titles that were not edited are those of the files.
  EXPECT_EQ(numbers, (QStringList{"5/3 Typed First", "6/3 Flac Title", "7/3 Old Title"}));
  // Without the total: the count is removed.
  dialog.NumberTracks(1, false);
  // The first file now has number 1, so the next page shows 2. An empty total reads as -1.
  dialog.NextButton()->click();
  EXPECT_EQ(track->GetCurrent(), 2);
  EXPECT_EQ(track->GetTotal(), -1);
  fx.RemovePending();
}

TEST(TagEditorDialog, TheHeaderNamesTheTagsTheFileHolds)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  const QString only24 = fx.Folder + "/only24.mp3", both = fx.Folder + "/both.mp3", bare = fx.Folder + "/bare.mp3";
  for (const QString &copy : {only24, both, bare})
    ASSERT_TRUE(QFile::copy(fx.Mp3, copy));
  QByteArray err;
  // Three states of one MP3: resaved as ID3v2.4, saved as ID3v2.3 with an ID3v1 tag added by v1=2,
  // and with its tags deleted.
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys\nfrom mutagen.id3 import ID3, TIT2\n"
                        "t = ID3(sys.argv[1]); t.save(v2_version=4)\n"
                        "t = ID3(sys.argv[2]); t.save(v1=2, v2_version=3)\n"
                        "ID3(sys.argv[3]).delete()\n",
                        only24, both, bare},
                       nullptr, &err),
            0)
      << err.toStdString();
  TToolFileList files;
  // The rows stand in the order of the file list, so the page index also picks the expected text.
  const struct
  {
    QString File, Tags;
  } cases[] = {{only24, "ID3v2.4"}, {both, "ID3v1 and ID3v2.3"}, {bare, "none"}, {fx.Flac, "Vorbis Comments"}};
  for (const auto &c : cases)
    files.AddFile(c.File, -1, false);
  for (int i = 0; i < files.GetCount(); ++i)
    files.GetItem(i).Exists = true;
  TTagEditorWizardDialog dialog(files, nullptr, nullptr);
  dialog.resize(900, 700);
  dialog.show();
  ITagEditor &editor = dialog;
  for (int i = 0; i < files.GetCount(); ++i) {
    // Page 0 is shown from the start, so Next is clicked from the second round on. Four files take
    // three clicks, and the last page is reached without finishing.
    if (i > 0)
      dialog.NextButton()->click();
    ASSERT_EQ(editor.GetCurrentFileName(), cases[i].File);
    TInfoCacheItem *info = editor.GetInfoCacheItem(i);
    ASSERT_NE(info, nullptr);
    // Compares the end of the text, as the header puts details of the sound before the tags.
    EXPECT_TRUE(info->FormatText.endsWith(QStringLiteral("Tags: ") + cases[i].Tags))
        << cases[i].File.toStdString() << ": " << info->FormatText.toStdString();
    if (i == 0) {
      EXPECT_TRUE(dialog.grab().save(lumora::test::BinaryDir() + "/tag-editor-header-tags.png"));
    }
  }
  dialog.reject();
  for (int i = 0; i < files.GetCount(); ++i)
    for (const QString &pending :
         {files.GetID3v2BackupFile(i), files.GetID3v1BackupFile(i), files.GetLyrics3BackupFile(i)})
      if (!pending.isEmpty())
        QFile::remove(pending);
}

TEST(TagEditorDialog, TheReleaseYearShowsTheYearTheCollectionListsAndIsWrittenOnlyWhenChanged)
{
  // The MP3 carries one date, 2001-05-17, which the collection lists as its release year too.
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  auto *released = static_cast<TSpinContainer *>(dialog.FindField("TRELY"));
  auto *recorded = static_cast<TSpinContainer *>(dialog.FindField("TRECY"));
  ASSERT_TRUE(released && recorded);
  // The file has no release date of its own. The row shows the year of the recording date, as the
  // collection does, and this borrowed value must not count as an edit.
  EXPECT_EQ(released->Spin()->Value(), 2001);
  EXPECT_EQ(recorded->Spin()->Value(), 2001);
  EXPECT_FALSE(released->IsModified());
  // Another field changed: the pending tag holds the recording date alone, as the file did.
  comboOf(&dialog, "TITL")->SetEditText(QStringLiteral("New Title"));
  dialog.NextButton()->click();
  ASSERT_TRUE(fx.Files.GetProcessed(0));
  QByteArray out, err;
  // Prints the title, whether a release date exists, and the recording date. TDRL must be missing:
  // writing the borrowed year would give the file a date it never had.
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                        "print(t['TIT2'], 'TDRL' in t, t.get('TDRC') or t.get('TYER'))",
                        fx.Files.GetID3v2BackupFile(0)},
                       &out, &err),
            0)
      << err.toStdString();
  // Only the beginning is compared, since mutagen may give the date as 2001 or, joined with TDAT,
  // as 2001-05-17.
  EXPECT_TRUE(QString::fromUtf8(out).startsWith(QStringLiteral("New Title False 2001"))) << out.toStdString();
  fx.RemovePending();
}

TEST(TagEditorDialog, ThePagesToolsReachTheDialogThroughItsInterface)
{
  TTagEditorFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make());
  TTagEditorWizardDialog dialog(fx.Files, nullptr, nullptr);
  // Used through the interface from here on, while the dialog itself serves to read the widgets
  // and see what each call did.
  ITagEditor &editor = dialog;
  EXPECT_EQ(&editor.GetFileList(), &fx.Files);
  EXPECT_EQ(editor.GetCurrentFileName(), fx.Mp3);
  EXPECT_EQ(editor.GetNextFileName(), fx.Flac);
  EXPECT_TRUE(editor.IsEditPageActive());
  TInfoCacheItem *info = editor.GetInfoCacheItem(0);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->Filled);
  EXPECT_TRUE(info->FormatText.endsWith(QStringLiteral("Tags: ID3v2.3"))) << info->FormatText.toStdString();
  // The list has two files, so index 2 is past its end and gives null instead of an entry.
  EXPECT_EQ(editor.GetInfoCacheItem(2), nullptr);

  // Values parsed from a file name: an empty field is filled, a filled one only with Overwrite,
  // a locked one never.
  editor.SetComboFieldValue(QStringLiteral("Parsed Album"), QStringLiteral("TALB"), false, QStringLiteral("%alb"));
  EXPECT_EQ(comboOf(&dialog, "TALB")->EditText(), QStringLiteral("Old Album"));
  editor.SetComboFieldValue(QStringLiteral("Parsed Album"), QStringLiteral("TALB"), true, QStringLiteral("%alb"));
  EXPECT_EQ(comboOf(&dialog, "TALB")->EditText(), QStringLiteral("Parsed Album"));
  editor.SetComboFieldValue(QStringLiteral("Jazz"), QStringLiteral("TGEN"), true, QString());
  EXPECT_EQ(dialog.FindField("TGEN")->GetText(), QStringLiteral("Jazz"));
  comboOf(&dialog, "TSUB")->SetLocked(true);
  // Overwrite is true here, and the field is empty as well, so the lock alone keeps the value out.
  editor.SetComboFieldValue(QStringLiteral("Parsed"), QStringLiteral("TSUB"), true, QString());
  EXPECT_TRUE(comboOf(&dialog, "TSUB")->EditText().isEmpty());
  comboOf(&dialog, "TSUB")->SetLocked(false);
  // No field has this code. The call has to pass without effect, because a file name pattern can
  // name fields that the layout lacks.
  editor.SetComboFieldValue(QStringLiteral("Parsed"), QStringLiteral("TNONE"), true, QString());
  editor.SetComboButtonFieldValue(QStringLiteral("Parsed Artist"), QStringLiteral("TMART"), true,
                                  QStringLiteral("%art"));
  EXPECT_EQ(dialog.FindField("TMART")->GetText(), QStringLiteral("Parsed Artist"));
  auto *track = static_cast<TTrackContainer *>(dialog.FindField("TRCK"));
  // The last argument picks the half of the row: %ctr the current number, %ttr the total. Blanks
  // around the 7 are dropped.
  editor.SetTrackFieldValue(QStringLiteral(" 7 "), QStringLiteral("TRCK"), true, QStringLiteral("%ctr"));
  editor.SetTrackFieldValue(QStringLiteral("x"), QStringLiteral("TRCK"), false, QStringLiteral("%ttr"));
  EXPECT_EQ(track->GetCurrent(), 7);
  EXPECT_EQ(track->GetTotal(), 12) << "not a number: the total stays";
  editor.SetYearFieldValue(QStringLiteral("1999"), QStringLiteral("TRECY"), QString());
  EXPECT_EQ(dialog.FindField("TRECY")->GetText(), QStringLiteral("1999"));
  editor.SetSpinFieldValue(QStringLiteral("abc"), QStringLiteral("TBPM"), QString());
  EXPECT_TRUE(dialog.FindField("TBPM")->GetText().isEmpty()) << "not a number: 0";
  // A number after the rejected text shows that the row still takes values.
  editor.SetSpinFieldValue(QStringLiteral("96"), QStringLiteral("TBPM"), QString());
  EXPECT_EQ(dialog.FindField("TBPM")->GetText(), QStringLiteral("96"));

  // Reverting shows the file's own tags again.
  editor.LoadCurrentFile(true, false);
  EXPECT_EQ(comboOf(&dialog, "TALB")->EditText(), QStringLiteral("Old Album"));
  EXPECT_EQ(track->GetCurrent(), 3);
  // The first click goes to the FLAC, the second finishes. The index then equals the file count,
  // one past the last file, so there is no current file name left to give.
  dialog.NextButton()->click();
  dialog.NextButton()->click();
  EXPECT_EQ(editor.GetPageIndex(), 2) << "finished: the file count";
  EXPECT_EQ(editor.GetCurrentIndex(), 2);
  EXPECT_TRUE(editor.GetCurrentFileName().isEmpty());
  fx.RemovePending();
}
