// The tag tools in the running program on a small collection the adding job filled: "Edit
// Lyrics3v2 Tags..." and "Export/Import Tags..." opened from their commands with the selected
// tracks, down to the files (read back by mutagen and by the Lyrics3v2 block itself) and the rows;
// "Edit Multiple Artists" and the "Beats Per Minute Counter" from the tag editor, "Word Properties"
// from the options' word list, and "Synchronize Database Data To Files" through the background
// writer.

#include "JobActionsTestSupport.h"
#include "RecordingPlayerStart.h"

#include "PluginTestSupport.h"

#include "core/app/L2GlobalUnit.h"
#include "core/files/PluginResultFileUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tagtools/TagSaveErrorFormUnit.h"
#include "tagtools/Lyrics3ToolUnit.h"
#include "tagtools/TagExporterFormUnit.h"
#include "shell/dialogs/SettingsFormUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "tagtools/BPMCounterToolBaseFormUnit.h"
#include "tagtools/DBToTagFormUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tagtools/WordPropsUnit.h"
#include "FileDialogChoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace lumora::test;

namespace TagToolsEndToEndTest_cpp {

// Answers every message box that opens with its default button, while it lives.
struct TDefaultAnswers
{
  // A message box runs its own event loop inside the call that opened it, so the caller cannot
  // press a button. The timer keeps firing in that nested loop and does it instead. The lambda
  // holds this, so the object must stay where it was created; destroying it destroys the timer and
  // ends the answering.
  TDefaultAnswers()
  {
    Timer.setInterval(20);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      // Only the modal window on top is looked at, so other windows are left alone and a box is
      // answered when it is the active one.
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        Asked << box->text();
        // A box without a default button is accepted, otherwise the call that opened it would
        // never return.
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
      }
    });
    Timer.start();
  }
  QTimer Timer;
  QStringList Asked;
};

// Open blocks for as long as the modal window is up, so Script has to run from a timer inside the
// window's own event loop. The result tells whether a window of type TForm came up before Open
// returned; a window that opens later is not seen. Calls may be nested, one for each window on the
// stack, because each has its own timer and looks only for its own type.
template <typename TForm> bool runOnModal(const std::function<void()> &Open, const std::function<void(TForm &)> &Script)
{
  bool shown = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
    // Script runs at most once for each call, even if a second window of the same type opens
    // before Open returns.
    if (!form || shown)
      return;
    shown = true;
    Script(*form);
    // A script that stopped at a failed check leaves the window open: it goes, and the test ends.
    if (form->isVisible() && QApplication::activeModalWidget() == form)
      form->reject();
  });
  timer.start();
  Open();
  timer.stop();
  return shown;
}

// A null action gives false, so a command that cannot be found fails the caller's check and does
// not crash. A disabled action emits nothing when triggered, so it ends in false as well.
template <typename TForm> bool runOnModal(QAction *Open, const std::function<void(TForm &)> &Script)
{
  return Open && runOnModal<TForm>([Open] { Open->trigger(); }, Script);
}

// Reads the block from its end: an optional 128-byte ID3v1 tag, then "LYRICS200" (9 bytes)
// preceded by a six-digit size. The size counts from "LYRICSBEGIN" (11 bytes) to the end of the
// fields. Each field is a three-letter name, a five-digit length and the text. For "[00:00]Morning
// comes" alone the field is LYR00020 plus 20 characters, so the size is 11 + 28 = 39 and the body
// is the 28 bytes between the marker and the size.
const char kLyricsOf[] = R"PY(
import sys
d = open(sys.argv[1], 'rb').read()
end = len(d) - 128 if d[-128:-125] == b'TAG' else len(d)
if d[end - 9:end] != b'LYRICS200':
    print('none')
    sys.exit(0)
size = int(d[end - 15:end - 9])
body = d[end - 15 - size + 11:end - 15]
while body:
    k, n = body[:3].decode(), int(body[3:8])
    if k == 'LYR':
        print(body[8:8 + n].decode('latin-1'))
    body = body[8 + n:]
)PY";

// A script that exits with an error fails the test and shows its error output, but the caller
// still gets what was printed. The text is trimmed at both ends, so empty lines at the start or
// end disappear: callers that split it into lines must check the count before they index.
QString Py(const char *Code, const QStringList &Args)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram("/usr/bin/python3", QStringList{"-c", QString::fromUtf8(Code)} + Args, &out, &err), 0)
      << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

TEST(TagToolsEndToEnd, LyricsAndExportedTagsReachTheFilesFromTheCommands)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tagtools-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString first = root + "/Ona Vale/01.mp3", second = root + "/Ona Vale/02.mp3";
  // Lies beside the music folder and not in it, so the adding job does not take it in and the
  // count below stays 2.
  const QString copy = scratch + "/copies/01 copy.mp3";
  MakeTracks(scratch, {{first, "Ona Vale", "First Light", "Song 1", "1", "2005"},
                       {second, "Ona Vale", "First Light", "Song 2", "2", "2005"},
                       {copy, "Someone Else", "Old Album", "Old Title", "9", "1990"}});
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "2");
  // Kept to show later that the row was refreshed after the lyrics made the file larger.
  const QString sizeBefore = Sqlite(collection, "SELECT filesize FROM tblDetail WHERE title = 'Song 1'");

  // An ASSERT that fails inside this lambda leaves only the lambda. The program still closes and
  // the checks after Start still run, so one cause can show up as several failures.
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'"));
    TActionDataModule &actions = *Form.ActionDataModule();
    // Lives until the lambda ends, so it also answers the questions that the tool windows below
    // ask.
    TDefaultAnswers answers;

    // Lyrics for the first track, then Finish on the second: Yes writes them.
    EXPECT_TRUE(
        runOnModal<TLyrics3ToolBaseForm>(actions.FindAction("actLyrics3TagEditor"), [](TLyrics3ToolBaseForm &Lyrics) {
          EXPECT_EQ(Lyrics.Files().GetCount(), 2);
          // A stamp is a playing position: once the player stops (a test before may have left a
          // track playing) it is greyed, and typed.
          if (Lyrics.actStop->isEnabled())
            Lyrics.actStop->trigger();
          EXPECT_TRUE(WaitUntil([&] { return !Lyrics.actAddTS->isEnabled(); }));
          Lyrics.LyricsMemo->setPlainText("[00:00]Morning comes");
          Lyrics.grab().save(BinaryDir() + "/tag-tools-e2e-lyrics3-editor.png");
          // The first click goes on to the second track, the second one finishes. Nothing is typed
          // for the second track, which is why its file must still be without a lyrics block.
          Lyrics.NextButton->click();
          Lyrics.NextButton->click();
        }));

    // The first track's tags onto its copy outside the collection.
    EXPECT_TRUE(runOnModal<TTagExporterForm>(actions.FindAction("TagExporterAction"), [&](TTagExporterForm &Exporter) {
      ASSERT_EQ(Exporter.VST()->topLevelItemCount(), 2) << "the selected tracks are the sources";
      // The order of the sources is not taken for granted. There are exactly two, so if row 0 is
      // not the first track, row 1 is.
      const int row = Exporter.SourceFile(0) == first ? 0 : 1;
      // Only this row gets a destination; the other source is left without one.
      Exporter.SetDestinationFile(row, copy);
      Exporter.grab().save(BinaryDir() + "/tag-tools-e2e-tag-exporter.png");
      Exporter.accept();
    }));
  });

  // The files are read after Start has returned, by an external script and not by the program's
  // own reader.
  EXPECT_EQ(Py(kLyricsOf, {first}), "[00:00]Morning comes");
  EXPECT_EQ(Py(kLyricsOf, {second}), "none") << "the second track was not changed";
  EXPECT_NE(Sqlite(collection, "SELECT filesize FROM tblDetail WHERE title = 'Song 1'"), sizeBefore);
  // The size in the row must equal the size on disk, so the row has to be updated after the file
  // was written and not before.
  EXPECT_EQ(Sqlite(collection, "SELECT filesize FROM tblDetail WHERE title = 'Song 1'"),
            QString::number(QFileInfo(first).size()));
  const QJsonObject copied = ReadTag(copy);
  // The copy started out as "Old Title" by "Someone Else", so these values can only come from the
  // export.
  EXPECT_EQ(copied.value("title").toString(), "Song 1");
  EXPECT_EQ(copied.value("artist").toString(), "Ona Vale");
  EXPECT_EQ(copied.value("album").toString(), "First Light");
  EXPECT_EQ(Py(kLyricsOf, {copy}), "[00:00]Morning comes") << "the Lyrics3v2 tag goes with the rest";
}

TEST(TagToolsEndToEnd, AFileTheWriterCannotChangeIsListedInErrorSavingTags)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tagtools-e2e-errors");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString writable = root + "/Kara Lind/01.mp3", readOnly = root + "/Kara Lind/02.mp3";
  MakeTracks(scratch, {{writable, "Kara Lind", "North", "Song 1", "1", "2006"},
                       {readOnly, "Kara Lind", "North", "Song 2", "2", "2006"}});
  AddToCollection(collection, root, scratch);
  // Taken away after the job has added the file, so only the later write is refused. The refusal
  // depends on the file permissions, which do not hold for a process running as root.
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  // Also serves as the flag that the window was seen: while it is empty the poll below keeps
  // looking, and once filled it does nothing more. Both variables live outside the lambda because
  // they are checked after Start.
  QStringList listed;
  bool sendEnabled = false;
  Start([&](TLumoraMainForm &Form) {
    // Sends the rating through the background writer, whose failures are then listed in the
    // window.
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.artist = 'Kara Lind'"));
    TActionDataModule &actions = *Form.ActionDataModule();
    // A poll of its own and not runOnModal, which stops looking as soon as the opening call
    // returns. The write runs in the background, so the window may come up after trigger() is
    // done.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto *form = qobject_cast<TTagSaveErrorForm *>(QApplication::activeModalWidget());
      if (!form || !listed.isEmpty())
        return;
      // The tool tip is compared with the full path of the file below.
      for (int i = 0; i < form->VDT()->count(); ++i)
        listed << form->VDT()->item(i)->toolTip();
      sendEnabled = form->SendButton()->isEnabled();
      form->grab().save(BinaryDir() + "/tag-tools-e2e-error-saving-tags.png");
      form->CloseButton()->click();
    });
    poll.start();
    // The entry is taken from the list's context menu directly, so no popup has to be opened and
    // closed.
    auto *context = Form.DatabaseList()->findChild<QMenu *>("ListviewTBXPopupMenu");
    ASSERT_NE(context, nullptr);
    QAction *fourStars = FindMenuEntry(context, "SetRating4Action");
    ASSERT_NE(fourStars, nullptr);
    fourStars->trigger();
    // Both conditions are needed: the writer may have stopped before the window was seen, and the
    // window alone does not prove that the writer is done.
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning() && !listed.isEmpty(); }));
  });
  // Stands outside the lambda so that the permission returns even if an ASSERT in there left
  // early.
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Exactly one entry, so the writable file must not be listed beside the refused one.
  EXPECT_EQ(listed, QStringList{readOnly});
  EXPECT_TRUE(sendEnabled) << "a refused read-only file may be reported";
  // Four stars are 4 x 51 = 204 on the ID3v2 rating scale that ends at 255. One refused file must
  // not keep the other from being written, and the refused one still reads as -1.
  EXPECT_EQ(ReadTag(writable).value("rating").toInt(), 204);
  EXPECT_EQ(ReadTag(readOnly).value("rating").toInt(), -1);
}

// The ID3v2 artist and tempo frames of a file, as mutagen reads them.
const char kArtistAndTempo[] = R"PY(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(' / '.join(str(x) for x in t['TPE1'].text) if 'TPE1' in t else '')
print(str(t['TBPM'].text[0]) if 'TBPM' in t else '')
)PY";

// The rows of the word replacer's list in the Options dialog, after Script ran on that page.
QStringList wordRows(TSettingsForm &Dialog, const std::function<void(QWidget &Page)> &Script = {})
{
  // Goes through the navigation entries until the page called WordReplacerTS is the current one.
  // Script runs before the rows are read, so the result already contains what Script changed. A
  // row looks like "teh=the=Yes", its three columns joined by equals signs.
  QTreeWidget *tree = Dialog.NavigationTree();
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    // Choosing the entry is what switches the page, and the events are processed so that the
    // current index belongs to this entry when it is read.
    tree->setCurrentItem(*it);
    QCoreApplication::processEvents();
    TOptionsPage *page = Dialog.Page(Dialog.PageControl()->currentIndex());
    if (!page || page->objectName() != QLatin1String("WordReplacerTS"))
      continue;
    if (Script)
      Script(*page);
    QStringList rows;
    // If the list is not found the loop does not run, and the caller gets an empty result.
    auto *list = page->findChild<QTreeWidget *>("WordListView");
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1) + "=" +
                  list->topLevelItem(i)->text(2);
    return rows;
  }
  // Marks the test as failed but does not stop it; the caller goes on with an empty list.
  ADD_FAILURE() << "no word replacer page";
  return {};
}

TEST(TagToolsEndToEnd, ArtistsTempoWordsAndStoredValuesFromTheirCommandsReachFilesAndSettings)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tagtools-e2e-small");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString first = root + "/Ona Vale/01.mp3", second = root + "/Ona Vale/02.mp3";
  const QString other = root + "/Other/01.mp3";
  MakeTracks(scratch, {{first, "Ona Vale", "First Light", "Song 1", "1", "2005"},
                       {second, "Ona Vale", "First Light", "Song 2", "2", "2005"},
                       {other, "Kara Lind", "North", "Far Song", "1", "2006"}});
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "3");
  // Registers the music folder as a path of the first volume. The synchronizing window is later
  // expected to show exactly this folder as its single top node.
  Sqlite(collection,
         QStringLiteral(
             "INSERT INTO tblVolumePaths (volume_id, path) VALUES ((SELECT MIN(Volume_ID) FROM tblVolumes), '%1')")
             .arg(root));
  // Values only the database holds, for "Synchronize Database Data To Files".
  Sqlite(collection, "UPDATE tblDetail SET title = 'Stored Title', album = 'Stored Album' WHERE title = 'Song 2'");
  // This track differs from its file as well, but its folder stays unchecked later. The title in
  // the file must therefore remain "Far Song", which proves that the choice of folders is
  // respected.
  Sqlite(collection, "UPDATE tblDetail SET title = 'Not Written' WHERE title = 'Far Song'");
  QStringList wordsAfterOK;

  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    TActionDataModule &actions = *Form.ActionDataModule();
    TDefaultAnswers answers;

    // The tag editor on the first track: a second artist, and a tempo tapped at 120 beats a minute.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.title = 'Song 1'"));
    // Two more modal windows open on top of the editor. While they are up this outer call sees
    // another type on top, and the inner calls handle their own windows.
    EXPECT_TRUE(runOnModal<TTagEditorWizardDialog>(actions.FindAction("TagEditorAction"), [](TTagEditorWizardDialog
                                                                                                 &Dialog) {
      EXPECT_TRUE(runOnModal<TEditMultipleArtistsForm>(Dialog.findChild<QAction *>("EditMultipleArtistsAction"),
                                                       [](TEditMultipleArtistsForm &Artists) {
                                                         // The grid starts with the artist the file already
                                                         // has. These are ASSERTs because item() gives null
                                                         // for a row that does not exist, and the next lines
                                                         // use it directly.
                                                         ASSERT_EQ(Artists.Grid()->rowCount(), 1);
                                                         EXPECT_EQ(Artists.Grid()->item(0, 1)->text(), "Ona Vale");
                                                         Artists.AddRow();
                                                         ASSERT_EQ(Artists.Grid()->rowCount(), 2);
                                                         // Column 0 takes the joining word, column 1 the
                                                         // artist.
                                                         Artists.Grid()->item(1, 0)->setText("feat.");
                                                         Artists.Grid()->item(1, 1)->setText("Guest Star");
                                                         EXPECT_TRUE(Artists.OKButton()->isEnabled());
                                                         Artists.grab().save(BinaryDir() +
                                                                             "/tag-tools-e2e-multiple-artists.png");
                                                         Artists.OKButton()->click();
                                                       }))
          << "\"Edit Multiple Artists\" opened";
      EXPECT_TRUE(runOnModal<TBPMCounterToolBaseForm>(Dialog.findChild<QAction *>("actBPMCounter"),
                                                      [](TBPMCounterToolBaseForm &Counter) {
                                                        // The times are handed in, in milliseconds, so the
                                                        // speed of the test machine plays no part. Four taps
                                                        // make three gaps of 500 ms, and 60000 / 500 = 120
                                                        // beats a minute.
                                                        for (qint64 at : {0, 500, 1000, 1500})
                                                          Counter.Tap(at);
                                                        EXPECT_EQ(Counter.GetBPMText(), "120");
                                                        Counter.grab().save(BinaryDir() +
                                                                            "/tag-tools-e2e-bpm-counter.png");
                                                        Counter.OKButton()->click();
                                                      }))
          << "the \"Beats Per Minute Counter\" opened";
      // Ends the editing of the one selected track, so that the artist and tempo taken over from
      // the two windows go to the writer.
      Dialog.NextButton()->click();
    })) << "the tag editor opened";
    // The synchronizing step below writes into the same folder, so this first write has to be
    // finished before it.
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));

    // "Word Properties" from the word replacer's Add button; OK keeps the word in the settings.
    QAction *options = actions.FindAction("actSettings");
    EXPECT_TRUE(runOnModal<TSettingsForm>(options, [&](TSettingsForm &Dialog) {
      // An ASSERT in the inner lambda leaves only that lambda. wordRows still returns the rows,
      // and the check on them then fails too.
      const QStringList rows = wordRows(Dialog, [](QWidget &Page) {
        auto *add = Page.findChild<QPushButton *>("actAddWord");
        ASSERT_NE(add, nullptr);
        // The opener here is a button and not an action, so the form of runOnModal that takes a
        // function is used.
        EXPECT_TRUE(runOnModal<TWordPropsToolBaseForm>([add] { add->click(); },
                                                       [](TWordPropsToolBaseForm &Word) {
                                                         EXPECT_FALSE(Word.OKButton()->isEnabled());
                                                         Word.OriginalEdit()->setText("Teh");
                                                         // Setting the text from code does not move the focus
                                                         // out of the field, so the handler for leaving it is
                                                         // called by hand. The same goes for ExitHandler,
                                                         // after which OK must be enabled.
                                                         Word.OriginalEditExit();
                                                         Word.ReplaceEdit()->setText("the");
                                                         Word.TreatAsWordCheckBox()->setChecked(true);
                                                         Word.ExitHandler();
                                                         EXPECT_TRUE(Word.OKButton()->isEnabled());
                                                         Word.grab().save(BinaryDir() +
                                                                          "/tag-tools-e2e-word-properties.png");
                                                         Word.OKButton()->click();
                                                       }))
            << "\"Word Properties\" opened";
      });
      // The word typed as "Teh" is listed in lower case, and "Yes" is the mark for whole words.
      EXPECT_TRUE(rows.contains("teh=the=Yes")) << rows.join(", ").toStdString();
      Dialog.OKButton()->click();
    }));
    // The dialog is opened a second time to show that the word was stored by OK and was not just
    // left in the first window. Cancel then closes it without storing anything.
    EXPECT_TRUE(runOnModal<TSettingsForm>(options, [&](TSettingsForm &Dialog) {
      wordsAfterOK = wordRows(Dialog);
      Dialog.CancelButton()->click();
    }));

    // The database's values into the files of "Ona Vale" only, through the background writer.
    EXPECT_TRUE(runOnModal<TDBToTagForm>(actions.FindAction("WriteTagsFromDatabaseAction"), [&](TDBToTagForm &Sync) {
      ASSERT_EQ(Sync.VST()->topLevelItemCount(), 1);
      QTreeWidgetItem *top = Sync.VST()->topLevelItem(0);
      EXPECT_EQ(Sync.NodePath(top), root);
      top->setExpanded(true);
      // Looked up by name, because "Other" is a folder on the same level and the order is not
      // taken for granted.
      QTreeWidgetItem *ona = nullptr;
      for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->text(0) == "Ona Vale")
          ona = top->child(i);
      ASSERT_NE(ona, nullptr);
      ona->setCheckState(0, Qt::Checked);
      // One of the sub-folders is checked and another is not, so the parent must show the state in
      // between.
      EXPECT_EQ(top->checkState(0), Qt::PartiallyChecked);
      // With both options off, the stored title and album are expected to replace those in the
      // file.
      Sync.CheckTimestampCheckBox()->setChecked(false);
      Sync.MergeContentsCheckBox()->setChecked(false);
      Sync.grab().save(BinaryDir() + "/tag-tools-e2e-database-to-tag.png");
      Sync.accept();
    })) << "\"Synchronize Database Data To Files\" opened";
    // The window only hands the work over. The files may be read once the writer has stopped.
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });

  const QStringList firstTags = Py(kArtistAndTempo, {first}).split('\n');
  // A file without a tempo would print an empty second line, which Py trims away. The count is
  // then 1, and the test stops here before it indexes.
  ASSERT_EQ(firstTags.size(), 2);
  // Only the two names are asked for, so it does not matter whether they are stored as one text or
  // as two values.
  EXPECT_TRUE(firstTags[0].contains("Ona Vale") && firstTags[0].contains("Guest Star")) << firstTags[0].toStdString();
  EXPECT_EQ(firstTags[1], "120");
  EXPECT_TRUE(wordsAfterOK.contains("teh=the=Yes")) << wordsAfterOK.join(", ").toStdString();
  const QJsonObject tags = ReadTags({first, second, other});
  EXPECT_EQ(tags.value(second).toObject().value("title").toString(), "Stored Title");
  EXPECT_EQ(tags.value(second).toObject().value("album").toString(), "Stored Album");
  // This file is in the checked folder too, but its title was not changed in the database and so
  // stays the same.
  EXPECT_EQ(tags.value(first).toObject().value("title").toString(), "Song 1");
  EXPECT_EQ(tags.value(other).toObject().value("title").toString(), "Far Song") << "its folder was not checked";
}

// The quality comment of each file, as mutagen reads it.
const char kQualityComment[] = R"PY(
import sys
from mutagen.id3 import ID3
for f in sys.argv[1:]:
    c = [x for x in ID3(f).getall('COMM') if x.desc == 'Songs-DB_Preference']
    print(c[0].text[0] if c else '')
)PY";

// Answers the next folder dialog with Folder.
void chooseFolderNext(const QString &Folder, bool &Chosen)
{
  // The timer is on the heap because this function returns before the dialog opens. Call it ahead
  // of the command that opens the dialog, since that command blocks. Chosen is held by reference
  // and must live until the dialog has been answered; it stays false if no dialog came.
  auto *timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, Folder, &Chosen] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    // Stopped before the dialog is touched, so each call answers one dialog and no later one.
    timer->stop();
    timer->deleteLater();
    // The dialog is put into the parent folder, where the wanted folder is an entry that can be
    // chosen.
    dialog->setDirectory(QFileInfo(Folder).path());
    ChooseInFileDialog(*dialog, Folder);
    Chosen = true;
    // Queued, so the dialog closes after this handler has returned and not in the middle of it. It
    // is called by name because accept() is protected in QFileDialog.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
  timer->start();
}

TEST(TagToolsEndToEnd, TheMP3AnalyzerWritesQualitiesAndCopiesAndMovesTheAnalysedFiles)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tagtools-e2e-analyzer");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString first = root + "/Ona Vale/01.mp3", second = root + "/Ona Vale/02.mp3";
  MakeTracks(scratch, {{first, "Ona Vale", "First Light", "Song 1", "1", "2005"},
                       {second, "Ona Vale", "First Light", "Song 2", "2", "2005"}});
  AddToCollection(collection, root, scratch);
  Sqlite(collection,
         QStringLiteral(
             "INSERT INTO tblVolumePaths (volume_id, path) VALUES ((SELECT MIN(Volume_ID) FROM tblVolumes), '%1')")
             .arg(root));
  // Both targets are inside the music folder, so a moved file stays below the registered volume
  // path. They are created after the adding job has run.
  const QString copies = root + "/copies", moved = root + "/moved";
  ASSERT_TRUE(QDir().mkpath(copies) && QDir().mkpath(moved));
  QStringList expectedQuality;
  // The program's start installs the player, the options and the file commands the window uses.
  InstallProgramSeams({"lumorastudio"});

  // The player only records what it is asked to do. Its state does not change by itself when a
  // file is started, so the test sets it where needed.
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'"));
    TActionDataModule &actions = *Form.ActionDataModule();
    TDefaultAnswers answers;
    EXPECT_TRUE(runOnModal<TMPEGAnalyzeForm>(actions.FindAction("actMPEGAnalyzer"), [&](TMPEGAnalyzeForm &Analyzer) {
      ASSERT_EQ(Analyzer.GetFileCount(), 2);
      // Every command of the window is offered under its own caption.
      const QStringList captions = {"Remove Leading Bytes",
                                    "Correct VBR Header",
                                    "Remove Attached Pictures",
                                    "Remove APEv2 Tag",
                                    "Apply Quality Result to Tags",
                                    "Apply Quality Result to Tags (All Files)",
                                    "Save Report...",
                                    "Save All Reports...",
                                    "Save bad files to Text File...",
                                    "Copy Selected",
                                    "Move Selected Files",
                                    "Delete",
                                    "Remove File",
                                    "Play",
                                    "Pause",
                                    "Stop",
                                    "Options...",
                                    "Cancel"};
      // Only the presence of each caption is checked. Further actions and another order do not
      // matter.
      QStringList offered;
      for (QAction *action : Analyzer.findChildren<QAction *>())
        offered << action->text();
      for (const QString &caption : captions)
        EXPECT_TRUE(offered.contains(caption)) << caption.toStdString();
      // The program's player and options are behind these.
      for (const char *name : {"PlayAction", "actSettings", "CopyAction", "MoveSelectedAction"})
        EXPECT_TRUE(Analyzer.FindAction(name)->isEnabled()) << name;
      // Pause and Stop wait for a track that plays.
      for (const char *name : {"PauseAction", "StopAction"})
        EXPECT_FALSE(Analyzer.FindAction(name)->isEnabled()) << name;
      // The page has to be loaded before a script can be run in it further down.
      EXPECT_TRUE(Analyzer.ReportView()->WaitForLoad());
      Analyzer.grab().save(BinaryDir() + "/tag-tools-e2e-mp3-analyzer.png");

      // The focused file through the program's player, and the report's link from its offset.
      Analyzer.FindAction("PlayAction")->trigger();
      // The recorder lists each file it was told to play. Row 0 has the focus at this point,
      // although both rows were handed to the window.
      EXPECT_EQ(Player.SingleFiles, QStringList{Analyzer.Node(0).FileName});
      // Stands for a track that has begun to play, which is what enables Pause and Stop.
      Player.setState(psPlaying);
      ASSERT_TRUE(Analyzer.FindAction("PauseAction")->isEnabled());
      Analyzer.FindAction("PauseAction")->trigger();
      EXPECT_EQ(Player.State, psPaused);
      Analyzer.FindAction("StopAction")->trigger();
      EXPECT_EQ(Player.Stops, 1);
      // Calls from the page what the report's link calls. The request reaches the player through
      // the bridge some time later, so the result is waited for: a second entry beside the one
      // from Play, and position 12.
      Analyzer.ReportView()->RunScript(
          QString("window.lumoraBridge.PlayFileFromOffset('%1', 12)").arg(Analyzer.Node(0).FileName));
      EXPECT_TRUE(WaitUntil([&] { return Player.SingleFiles.size() == 2 && Player.Position == 12; }))
          << Player.SingleFiles.join(", ").toStdString();

      Analyzer.FindAction("actApplyToTags")->trigger();
      EXPECT_TRUE(Analyzer.TagsChanged());
      // The position in the list is the result of TagQuality, so 3 stands for "Good copy" and 0
      // for no comment. The expected words come from what the analyzer found, because the test
      // does not fix the quality of its sample files.
      const QStringList words = {"", "Poor copy", "Fair copy", "Good copy", "Very good copy", "Excellent copy"};
      for (int row = 0; row < 2; ++row)
        expectedQuality << words.value(TMPEGAnalyzeForm::TagQuality(Analyzer.Node(row).Quality));

      // The first row copied, then moved: its row goes, the other stays.
      const QString firstFile = Analyzer.Node(0).FileName;
      // Leaves only row 0 chosen, otherwise Copy and Move could take both files.
      Analyzer.Tree()->clearSelection();
      Analyzer.FocusRow(0);
      bool chosen = false;
      // Must come before the trigger, which does not return until the folder dialog is closed.
      chooseFolderNext(copies, chosen);
      Analyzer.FindAction("CopyAction")->trigger();
      EXPECT_TRUE(chosen);
      EXPECT_TRUE(QFileInfo::exists(copies + "/" + QFileInfo(firstFile).fileName()));
      // Set back so that the second check cannot pass on the answer to the first dialog.
      chosen = false;
      chooseFolderNext(moved, chosen);
      Analyzer.FindAction("MoveSelectedAction")->trigger();
      EXPECT_TRUE(chosen);
      EXPECT_TRUE(QFileInfo::exists(moved + "/" + QFileInfo(firstFile).fileName()));
      EXPECT_FALSE(QFileInfo::exists(firstFile));
      // With no row left, Node(0) below would have nothing to refer to.
      ASSERT_EQ(Analyzer.GetFileCount(), 1);
      EXPECT_NE(Analyzer.Node(0).FileName, firstFile);

      EXPECT_TRUE(runOnModal<TSettingsForm>(Analyzer.FindAction("actSettings"), [](TSettingsForm &Options) {
        Options.CancelButton()->click();
      })) << "\"Options...\" opened the options";
      Analyzer.accept();
    })) << "the MP3 analyzer opened";
  });
  // The list is filled inside the window's script. If that stopped early, the comparison below
  // would mean nothing, so the test ends here.
  ASSERT_EQ(expectedQuality.size(), 2);
  // The order must match the rows: row 0 was the file now in the "moved" folder, row 1 the one
  // that stayed. The comment therefore has to survive the move.
  EXPECT_EQ(Py(kQualityComment, {moved + "/01.mp3", second}).split('\n'), expectedQuality);
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE filename = '01.mp3' AND path LIKE '%/moved%'"),
            "1")
      << "the moved file's row followed it";
}

TEST(TagToolsEndToEnd, TheTagEditorsLyrics3EditorDownloadsLyricsFromAPluginIntoTheFile)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tagtools-e2e-lyrics-download");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString first = root + "/Ona Vale/01.mp3";
  MakeTracks(scratch, {{first, "Ona Vale", "First Light", "Song 1", "1", "2005"}});
  AddToCollection(collection, root, scratch);
  const QString plugins = plugintest::PluginFolder("tagtools-lyrics-plugins");
  // The name given to the copy counts: the setting below lists "lyrics.so", and the variable with
  // the prepared answer has "lyrics" in its name.
  plugintest::CopyPlugin(plugintest::TestPluginFile("current"), plugins, "lyrics.so");
  const QString log = scratch + "/calls.txt";
  ::setenv("TESTPLUGIN_LOG", QFile::encodeName(log).constData(), 1);
  ::setenv("TESTPLUGIN_RESULT", QFile::encodeName(PluginResultFile::FileName()).constData(), 1);
  ::setenv("TESTPLUGIN_lyrics_ANSWER",
           "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata><artist name=\"Ona Vale\"><albums><album "
           "name=\"First Light\">"
           "<tracks><track number=\"1\"><field name=\"lyrics\"><![CDATA[Sun "
           "rises]]></field></track></tracks></album></albums>"
           "</artist></xmldata>",
           1);
  // Chooses the plugin for lyrics before the program starts.
  TRegLumora().SetPluginsLyricsInformation("lyrics.so;");
  InstallProgramSeams({"lumorastudio"});
  bool queried = false;
  QString downloaded;

  // The last argument is a function that points the program to the folder with the copied plugin.
  // It captures the path by value, so it does not depend on when Start calls it.
  Start(
      [&](TLumoraMainForm &Form) {
        Form.resize(1280, 800);
        ASSERT_TRUE(ListAndSelect(Form, "tblDetail.title = 'Song 1'"));
        TActionDataModule &actions = *Form.ActionDataModule();
        TDefaultAnswers answers;
        EXPECT_TRUE(runOnModal<TTagEditorWizardDialog>(actions.FindAction("TagEditorAction"), [&](TTagEditorWizardDialog
                                                                                                      &Dialog) {
          QAction *editor = Dialog.findChild<QAction *>("Lyrics3EditorAction");
          // The action is checked before it is used, so that a file type without this tool gives a
          // clear message.
          ASSERT_TRUE(editor && editor->isEnabled()) << "the tools offer the Lyrics3 v2 editor for an MP3 file";
          EXPECT_TRUE(runOnModal<TLyrics3ToolBaseForm>(editor, [&](TLyrics3ToolBaseForm &Lyrics) {
            ASSERT_TRUE(Lyrics.DownloadLyricsAction->isEnabled());
            QTimer answer;
            answer.setInterval(20);
            // The query window opens within the trigger below and blocks it, so it is answered
            // from a timer. The flag queried makes sure it is answered only once and is checked
            // after the program has closed.
            QObject::connect(&answer, &QTimer::timeout, [&] {
              if (auto *query = qobject_cast<TPluginQueryExForm *>(QApplication::activeModalWidget());
                  query && !queried) {
                queried = true;
                // Opened from the lyrics editor, the query comes with lyrics already chosen and
                // does not offer the album.
                EXPECT_TRUE(query->KindButton(qkLyrics)->isChecked());
                EXPECT_FALSE(query->KindButton(qkAlbum)->isEnabled());
                query->OkButton()->click();
              }
            });
            answer.start();
            Lyrics.DownloadLyricsAction->trigger();
            answer.stop();
            // Read before the editor closes, to tell a failed download from a failed write: this
            // text comes from the memo, the last check of the test from the file.
            downloaded = Lyrics.LyricsMemo->toPlainText();
            Lyrics.grab().save(BinaryDir() + "/tag-tools-e2e-lyrics3-download.png");
            // The downloaded text is not stored yet when the editor is left. A question about it
            // is answered with its default button by TDefaultAnswers, and the lyrics must then be
            // in the file.
            Lyrics.ExitButton->click();
          })) << "the Lyrics3 v2 editor opened";
          Dialog.NextButton()->click();
        })) << "the tag editor opened";
        ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
      },
      {}, {"lumorastudio"}, [plugins] { L2Global()->SetPluginFolder(plugins); });
  // The variables belong to the whole process, so they are removed to keep the prepared answer out
  // of the tests that follow.
  for (const char *name : {"TESTPLUGIN_LOG", "TESTPLUGIN_RESULT", "TESTPLUGIN_lyrics_ANSWER"})
    ::unsetenv(name);
  EXPECT_TRUE(queried);
  EXPECT_EQ(downloaded, "Sun rises");
  // The plugin's own log shows that it was asked for lyrics, and with the artist and title of the
  // selected track.
  EXPECT_TRUE(QString::fromUtf8(ReadFile(log)).contains("GetLyrics Ona Vale|Song 1")) << ReadFile(log).toStdString();
  EXPECT_EQ(Py(kLyricsOf, {first}), "Sun rises");
}

} // namespace TagToolsEndToEndTest_cpp
