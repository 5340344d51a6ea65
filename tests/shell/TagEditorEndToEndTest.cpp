// From a collection the adding job filled to the files on disk: three tracks selected in the
// running program are opened with "Edit Tags...", the first one's title is changed and the locked
// album is carried into all three, and a front cover is set on the first through the pictures
// tab's Add button; Finish updates the rows and the background writer the files.

#include "JobActionsTestSupport.h"
#include "PluginTestSupport.h"
#include "tests/tageditor/GridTemplateFixture.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/PluginResultFileUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "tageditor/grid/TrackInfoPluginResultFormUnit.h"

#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/fields/APICEditFormUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/FileListTaggerFormUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "core/EventCodes.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "ui/trees/VirtualButtonTree.h"
#include "tageditor/templates/TagEditorAdjustTemplateFormUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/FRWTemplateUnit.h"
#include "tagtools/rename/FileRenameWizardUnit.h"
#include "tagtools/BPMCounterToolBaseFormUnit.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"

#include <QApplication>
#include <QFileInfo>
#include <QDir>
#include <QKeyEvent>
#include <QScreen>
#include <QHeaderView>
#include <QPainter>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QCryptographicHash>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <type_traits>
#include <QTableWidget>

using namespace lumora::test;

namespace {

// The object name is the fixed prefix plus the field's code, so "TITL" looks for "ctrl_cmb_zzTITL"
// among all descendants of the dialog. The result is null when the layout shown has no such field,
// so a caller that uses it directly relies on the field being there.
TVXACombo *comboOf(QWidget *Dialog, const char *Code)
{
  return Dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zz") + QLatin1String(Code));
}

// Runs Script on the modal window of type T once it shows; a timer of its own answers the message
// boxes that open meanwhile with their default button (a timer does not fire again inside its own
// slot).
template <typename T = TTagEditorWizardDialog>
void whenModal(const std::type_identity_t<std::function<void(T &)>> &Script, bool &Ran)
{
  // Both timers live on the heap because this function returns before the window opens: the caller
  // arms it first and triggers the action afterwards. They are released at the end of the slot
  // below, once the script has run.
  auto *answer = new QTimer;
  answer->setInterval(20);
  QObject::connect(answer, &QTimer::timeout, [] {
    // A box without a default button is accepted, so it cannot keep the test waiting. The cast
    // gives null for other windows and when no modal window is open, and then the tick does
    // nothing.
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
      box->defaultButton() ? box->defaultButton()->click() : box->accept();
  });
  answer->start();
  auto *timer = new QTimer;
  timer->setInterval(20);
  // Script is copied into the slot since the caller's argument is gone by the time the timer
  // fires. Ran is held by reference, so the caller's flag must live until the window has been
  // handled, which it does when the action is triggered in the same scope.
  QObject::connect(timer, &QTimer::timeout, [timer, answer, Script, &Ran] {
    auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!dialog || Ran)
      return;
    // Set before the script runs, so true means that the window showed, not that the script got to
    // its end. An ASSERT that fails in the script returns from the script alone, and the clean-up
    // below still runs.
    Ran = true;
    timer->stop();
    Script(*dialog);
    answer->stop();
    answer->deleteLater();
    timer->deleteLater();
  });
  timer->start();
}

// Opens a window with Open and runs Script on it once it is the modal window; true when it showed.
template <typename TForm> bool runOnModal(const std::function<void()> &Open, const std::function<void(TForm &)> &Script)
{
  // Unlike whenModal, the timer and the flag can be plain locals here: Open is expected to block
  // until the window is closed, so the slot fires inside that call. If Open returns without having
  // shown the window, the flag is still false and the caller learns it from the result.
  bool shown = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
    if (!form || shown)
      return;
    // Marked before the script runs, so later ticks leave the form alone even if it stays open for
    // a while after the script returns.
    shown = true;
    Script(*form);
  });
  timer.start();
  Open();
  timer.stop();
  return shown;
}

// One track, "Ona Vale - Song 1", added to the collection by the adding job.
void addOneTrack(const char *Scratch, const QString &Collection, QString &File)
{
  // Each caller passes a folder name of its own. The path of the new file is handed back through
  // File, and the sources are made before the track that is built in the same scratch folder.
  const QString scratch = MakeTempDir(Scratch);
  const QString root = scratch + "/music";
  MakeSources(scratch);
  File = root + QStringLiteral("/Ona Vale/01.mp3");
  MakeTracks(scratch, {{File, "Ona Vale", "First Light", "Song 1", "1", "2005"}});
  AddToCollection(Collection, root, scratch);
  // A failed ASSERT ends this helper but not the test that called it, which is why the callers
  // wrap the call in ASSERT_NO_FATAL_FAILURE. The later tests also read tblDetail without a WHERE
  // clause, which needs this single row.
  ASSERT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail"), "1");
}

} // namespace

// The setup gives three files but four rows, so that row updates and file writes can be told
// apart. The edits are made in a script that runs while the modal editor is open, and the results
// are then checked in three places: the collection's rows, the tags in the files, and the audio,
// which must still decode.
TEST(TagEditorEndToEnd, TitleAndLockedAlbumReachTheRowsAndTheFiles)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("tageditor-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  QList<TTestTrack> tracks;
  QStringList files;
  for (int i = 1; i <= 3; ++i) {
    // The number is padded to two digits, giving 01.mp3 to 03.mp3, so ordering by file name later
    // gives the same order as the track numbers.
    files << root + QStringLiteral("/Ona Vale/%1.mp3").arg(i, 2, 10, QChar('0'));
    tracks.append(
        {files.last(), "Ona Vale", "First Light", QStringLiteral("Song %1").arg(i), QString::number(i), "2005"});
  }
  MakeTracks(scratch, tracks);
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "3");
  // A second row of the first file, listed under another artist (so that it is not selected): the
  // file's rows are all updated.
  Sqlite(collection, "INSERT INTO tblDetail (path, filename, artist, title, album) SELECT path, filename, 'Copy Band', "
                     "title, album FROM tblDetail WHERE title = 'Song 1'");
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "4");
  const QString cover = scratch + "/sunrise.png";
  // The size is chosen here and comes back in the pictures tab, where the width of 120 shows that
  // the dialog really loaded this image.
  QImage sunrise(120, 90, QImage::Format_RGB32);
  sunrise.fill(QColor(230, 140, 40));
  ASSERT_TRUE(sunrise.save(cover, "PNG"));

  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'");
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetSelectedCount(), 3);
    TActionDataModule &actions = *Form.ActionDataModule();
    QAction *edit = actions.FindAction(QStringLiteral("TagEditorAction"));
    ASSERT_NE(edit, nullptr);

    bool ran = false;
    QStringList titles;
    // Armed before the action is triggered, because trigger() does not return until the editor is
    // closed.
    whenModal(
        [&](TTagEditorWizardDialog &Dialog) {
          EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Tag Editor"));
          EXPECT_EQ(Dialog.PageCount(), 3);
          TVXACombo *title = comboOf(&Dialog, "TITL");
          TVXACombo *album = comboOf(&Dialog, "TALB");
          ASSERT_TRUE(title && album);
          EXPECT_EQ(album->EditText(), QStringLiteral("First Light"));
          // The first file's title, then the album locked for all three.
          title->SetEditText(QStringLiteral("Dawn Chorus"));
          album->SetEditText(QStringLiteral("Second Light"));
          // The lock is what carries the album to the other two files. The title is changed
          // without a lock, so it must stay with the first file, and the list of titles collected
          // below checks that.
          album->SetLocked(true);
          Dialog.grab().save(BinaryDir() + "/tag-editor.png");
          // The Tools menu of the toolbar: the analyzer, the examiner, the locks and the player.
          QMenu *tools = Dialog.ToolsMenu();
          ASSERT_NE(tools, nullptr);
          QStringList player;
          // The last five entries are taken, so entries added further up in the menu do not
          // disturb this check, while the order of the player commands is still fixed.
          for (QAction *item : tools->actions().mid(tools->actions().size() - 5))
            player << item->objectName();
          EXPECT_EQ(player, (QStringList{"RewindAction", "actPlay", "actPause", "actStop", "ForwardAction"}));
          // popup() returns at once, unlike exec(), so the script can go on. The events have to be
          // processed before the menu is grabbed, or the picture may be taken before it is laid
          // out and painted.
          tools->popup(Dialog.mapToGlobal(QPoint(240, 420)));
          QApplication::processEvents();
          tools->grab().save(BinaryDir() + "/tag-editor-tools-menu.png");
          tools->hide();
          // The artist's "..." button opens the multiple-artists editor; cancelled, nothing changes.
          EXPECT_TRUE(runOnModal<TEditMultipleArtistsForm>(
              [&] { Dialog.findChild<QAction *>(QStringLiteral("EditMultipleArtistsAction"))->trigger(); },
              [](TEditMultipleArtistsForm &Form) {
                EXPECT_EQ(Form.Grid()->item(0, 1)->text(), QStringLiteral("Ona Vale"));
                Form.grab().save(BinaryDir() + "/tag-editor-multiple-artists.png");
                Form.reject();
              }));
          // "Manual BPM" opens the tap-along counter; three taps half a second apart are 120.
          EXPECT_TRUE(runOnModal<TBPMCounterToolBaseForm>(
              [&] { Dialog.findChild<QAction *>(QStringLiteral("actBPMCounter"))->trigger(); },
              [](TBPMCounterToolBaseForm &Form) {
                // The times are handed over in milliseconds, so no real waiting is needed: two
                // gaps of 500 ms make 60000 / 500 = 120 beats a minute.
                for (qint64 at : {0, 500, 1000})
                  Form.Tap(at);
                Form.grab().save(BinaryDir() + "/tag-editor-bpm-counter.png");
                Form.reject();
              }));
          Dialog.TabBar()->setCurrentIndex(1);
          QApplication::processEvents();
          Dialog.grab().save(BinaryDir() + "/tag-editor-extended-tab.png");
          Dialog.TabBar()->setCurrentIndex(2);
          QApplication::processEvents();
          Dialog.grab().save(BinaryDir() + "/tag-editor-comments-tab.png");
          Dialog.TabBar()->setCurrentIndex(3);
          QApplication::processEvents();
          // "Add..." opens "Attached Picture": the file, a description, the front cover type.
          auto *add = Dialog.findChild<TVXABitBtn *>(QStringLiteral("ctrl_apicaddbtn_zzTPIC"));
          ASSERT_NE(add, nullptr);
          EXPECT_TRUE(runOnModal<TAPICEditForm>([&] { add->click(); },
                                                [&](TAPICEditForm &Form) {
                                                  Form.PictureEdit()->setText(cover);
                                                  Form.DescriptionEdit()->setText(QStringLiteral("Sunrise"));
                                                  // The index in the box is also the picture type
                                                  // stored in the tag: 3 is the front cover in ID3,
                                                  // and the check on the file expects its text to
                                                  // begin with "3|".
                                                  Form.PictureTypeComboBox()->setCurrentIndex(3);
                                                  Form.grab().save(BinaryDir() + "/tag-editor-attached-picture.png");
                                                  Form.OKButton()->click();
                                                }))
              << "the Add button opened the picture dialog";
          auto *pictures = Dialog.findChild<TVXAPictureList *>(QStringLiteral("ctrl_picctrl_zzTPIC"));
          ASSERT_NE(pictures, nullptr);
          // One row also says that the file had no picture before, since the list would otherwise
          // hold the old one too.
          ASSERT_EQ(pictures->RowCount(), 1);
          EXPECT_EQ(pictures->Item(0)->Width, 120);
          QApplication::processEvents();
          Dialog.grab().save(BinaryDir() + "/tag-editor-pictures-tab.png");
          Dialog.TabBar()->setCurrentIndex(5);
          QApplication::processEvents();
          Dialog.grab().save(BinaryDir() + "/tag-editor-links-tab.png");
          Dialog.TabBar()->setCurrentIndex(0);
          // There is one page of values per file, so the third click finishes the editor. The
          // title is read before each click, as it shows the file that is about to be left, and
          // the box is looked up again on each round.
          for (int i = 0; i < 3; ++i) {
            titles << comboOf(&Dialog, "TITL")->EditText();
            Dialog.NextButton()->click();
          }
        },
        ran);
    // Blocks until the editor has been finished by the script, so the flag and the titles can be
    // checked on the next lines.
    edit->trigger();
    EXPECT_TRUE(ran) << "the tag editor opened";
    EXPECT_EQ(titles, (QStringList{"Dawn Chorus", "Song 2", "Song 3"}));
    // Finish leaves the files to the background writer. The wait has to happen in here, while the
    // program is still running, and before the files are read below.
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });

  // The first file has two rows, its own and the one of "Copy Band", so the new title is expected
  // twice. Ordering by detail_id as well keeps the result fixed for rows with the same file name.
  EXPECT_EQ(Sqlite(collection, "SELECT title FROM tblDetail ORDER BY filename, detail_id"),
            "Dawn Chorus\nDawn Chorus\nSong 2\nSong 3");
  // Three selected tracks and the unselected copy of the first one make 4: rows are matched by
  // their file and not by the selection.
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Second Light'"), "4");
  // The album the tracks moved to had no picture: it takes the cover.
  EXPECT_EQ(Sqlite(collection,
                   "SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'Second Light' AND length(AlbumPicture) > 0"),
            "1");
  const QJsonObject read = ReadTags(files);
  EXPECT_EQ(read.value(files.at(0)).toObject().value("title").toString(), QStringLiteral("Dawn Chorus"));
  for (const QString &file : files) {
    EXPECT_EQ(read.value(file).toObject().value("album").toString(), QStringLiteral("Second Light"))
        << file.toStdString();
    // The whole file is decoded and the output thrown away, which shows that rewriting the tag
    // left the audio intact. The exit code is not enough, as ffmpeg can report decoding errors and
    // still return 0, so its error output must be empty too.
    QByteArray err;
    EXPECT_EQ(RunProgram("ffmpeg", {"-v", "error", "-i", file, "-f", "null", "-"}, nullptr, &err), 0);
    EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
  }
  // The cover is in the first file only, as the picture file holds it.
  QByteArray out, err;
  // The script prints one line per file, with the pictures of a file joined by semicolons. A file
  // without pictures gives an empty line, so it is still counted in the output.
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       QStringList{"-c", "import sys, hashlib\nfrom mutagen.id3 import ID3\n"
                                         "for f in sys.argv[1:]:\n"
                                         "  print(';'.join('%d|%s|%s' % (p.type, p.desc, "
                                         "hashlib.md5(p.data).hexdigest()) for p in ID3(f).getall('APIC')))"} +
                           files,
                       &out, &err),
            0)
      << err.toStdString();
  QFile coverFile(cover);
  ASSERT_TRUE(coverFile.open(QIODevice::ReadOnly));
  // Comparing digests keeps binary data out of the script's text output and still shows that the
  // picture was stored byte for byte, not encoded again.
  const QString md5 =
      QString::fromLatin1(QCryptographicHash::hash(coverFile.readAll(), QCryptographicHash::Md5).toHex());
  // The first line holds the one picture and its line end, and the other two files add an empty
  // line each, which makes three line ends in a row.
  EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("3|Sunrise|%1\n\n\n").arg(md5));
}

// "Track Information" of the tag editor asks a track plug-in the program loaded: "Download
// Information", then "Retrieved Tracks"; the accepted titles reach the rows and the files.
TEST(TagEditorEndToEnd, TheTracksAPluginFindsForTheFilesReachTheRowsAndTheFiles)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tageditor-tracks-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QStringList files{root + "/Ona Vale/01.mp3", root + "/Ona Vale/02.mp3"};
  MakeTracks(scratch, {{files[0], "Ona Vale", "First Light", "Song 1", "1", "2005"},
                       {files[1], "Ona Vale", "First Light", "Song 2", "2", "2005"}});
  AddToCollection(collection, root, scratch);
  // The plug-in is copied into a folder of the test's own under the name tracks.so. That name has
  // to agree with the setting below, and the log it writes begins with "tracks".
  const QString plugins = plugintest::PluginFolder("tageditor-track-plugins");
  plugintest::CopyPlugin(plugintest::TestPluginFile("current"), plugins, "tracks.so");
  const QString log = scratch + "/calls.txt";
  ::setenv("TESTPLUGIN_LOG", QFile::encodeName(log).constData(), 1);
  ::setenv("TESTPLUGIN_RESULT", QFile::encodeName(PluginResultFile::FileName()).constData(), 1);
  ::setenv("TESTPLUGIN_tracks_ANSWER",
           "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata><artist name=\"Ona Vale\"><albums><album "
           "name=\"First Light\">"
           "<albuminfo/><tracks><track number=\"1\"><field name=\"title\" content=\"Morning Glow\"/></track>"
           "<track number=\"2\"><field name=\"title\" content=\"Evening "
           "Glow\"/></track></tracks></album></albums></artist></xmldata>",
           1);
  // The settings and the environment variables are in place before the program starts, so they are
  // there when it looks for its plug-ins and when the plug-in is asked.
  TRegLumora settings;
  settings.SetPluginsTrackInformation("tracks.so;");
  settings.SetActiveCustomFileTemplate(
      gridtest::WriteGridTemplate(scratch + "/grid.xml", QStringLiteral("#lumora_fg"),
                                  {{"cn_title", true}, {"cn_currenttrack", true}, {"cn_filename", false}}));

  bool ran = false, queried = false, retrieved = false;
  QString shownTitle;
  Start(
      [&](TLumoraMainForm &Form) {
        TLumoraSession::GetSession()->SetThreadedTagging(true);
        Form.resize(1280, 800);
        TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'");
        ASSERT_TRUE(container);
        ASSERT_EQ(container->GetSelectedCount(), 2);
        TActionDataModule &actions = *Form.ActionDataModule();
        whenModal(
            [&](TTagEditorWizardDialog &Dialog) {
              QAction *tracks = Dialog.findChild<QAction *>(QStringLiteral("DownloadTracksAction"));
              ASSERT_TRUE(tracks && tracks->isEnabled());
              // The two windows of the download, one after the other.
              QTimer answer;
              // One timer serves both windows, because trigger() further down returns after the
              // second one has closed. The two flags make each branch run once, however many ticks
              // pass while its window is still open.
              answer.setInterval(20);
              QObject::connect(&answer, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                // The cast gives null when another window, or none, is modal, so the tick falls
                // through to the next branch and then does nothing.
                if (auto *query = qobject_cast<TPluginQueryExForm *>(modal); query && !queried) {
                  queried = true;
                  EXPECT_TRUE(query->KindButton(qkTracks)->isChecked());
                  EXPECT_TRUE(query->KindButton(qkAudioCD)->isEnabled());
                  EXPECT_FALSE(query->KindButton(qkAlbum)->isEnabled());
                  query->OkButton()->click();
                } else if (auto *result = qobject_cast<TTrackInfoPluginResultForm *>(modal); result && !retrieved) {
                  retrieved = true;
                  // One row for each track element in the plug-in's answer, which is also one for
                  // each selected file.
                  EXPECT_EQ(result->Frame()->RowCount(), 2);
                  QApplication::processEvents();
                  EXPECT_TRUE(result->grab().save(BinaryDir() + "/tag-editor-retrieved-tracks.png"));
                  result->accept();
                }
              });
              answer.start();
              tracks->trigger();
              answer.stop();
              // Read after both download windows have closed. The editor still stands on its first
              // file, so this must be the title the answer gives for track 1.
              shownTitle = comboOf(&Dialog, "TITL")->EditText();
              // The first click moves on to the second file. Both files are thus passed through
              // the editor before it finishes.
              Dialog.NextButton()->click();
              Dialog.NextButton()->click(); // Finish
            },
            ran);
        actions.FindAction(QStringLiteral("TagEditorAction"))->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
      },
      {}, {"lumorastudio"}, [plugins] { L2Global()->SetPluginFolder(plugins); });
  // The variables belong to the whole test process and would otherwise still be set for later
  // tests. This line is reached even when an ASSERT in the script fails, because that leaves the
  // lambda alone.
  for (const char *name : {"TESTPLUGIN_LOG", "TESTPLUGIN_RESULT", "TESTPLUGIN_tracks_ANSWER"})
    ::unsetenv(name);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(queried);
  EXPECT_TRUE(retrieved);
  EXPECT_EQ(shownTitle, "Morning Glow");
  // The plug-in was asked about both files with their lengths.
  const QString calls = QString::fromUtf8(ReadFile(log));
  EXPECT_TRUE(calls.startsWith("tracks GetTrackInfo ")) << calls.toStdString();
  // The two paths must follow each other, separated by bars, in the order of the files.
  EXPECT_TRUE(calls.contains("|" + files[0] + "|" + files[1])) << calls.toStdString();
  EXPECT_EQ(Sqlite(collection, "SELECT title FROM tblDetail ORDER BY filename"), "Morning Glow\nEvening Glow");
  const QJsonObject read = ReadTags(files);
  // Read from the files as well as from the rows, because the collection and the tags are updated
  // on separate ways and one could be right without the other.
  EXPECT_EQ(read.value(files[0]).toObject().value("title").toString(), "Morning Glow");
  EXPECT_EQ(read.value(files[1]).toObject().value("title").toString(), "Evening Glow");
}

// "Edit Template" from the running program: the Links tab is renamed and emptied, the file owner
// joins the first tab, the layout is saved under a name of its own and OK shows it at once; the
// owner typed into the new row reaches the file.
TEST(TagEditorEndToEnd, TheTemplateDesignerChangesTheLayoutThePageShows)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  QString file;
  // The wrapper is needed because an ASSERT inside the helper returns from the helper only.
  // Without it the test would go on with an empty path.
  ASSERT_NO_FATAL_FAILURE(addOneTrack("tageditor-designer-e2e", collection, file));

  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'");
    ASSERT_TRUE(container);
    TActionDataModule &actions = *Form.ActionDataModule();
    QAction *edit = actions.FindAction(QStringLiteral("TagEditorAction"));
    ASSERT_NE(edit, nullptr);
    // Kept for the comparison further down, where the name of the saved layout is put directly
    // behind it.
    const QString folder = L2Global()->GetTagEditorTemplateFolder();

    bool ran = false;
    whenModal(
        [&](TTagEditorWizardDialog &Dialog) {
          ASSERT_EQ(Dialog.TabBar()->count(), 6);
          // The starting point for the later checks: the layout has the artist link and lacks the
          // owner field. After the designer closes it must be the other way round.
          ASSERT_NE(Dialog.FindField(QStringLiteral("WOAR")), nullptr);
          EXPECT_EQ(Dialog.FindField(QStringLiteral("TOWN")), nullptr);
          // The designer is expected to open on the tab that is shown, so a tab other than the
          // first is chosen here to make that visible.
          Dialog.TabBar()->setCurrentIndex(5);
          bool designed = false;
          // Armed inside the editor's script, so a second pair of timers watches for the designer
          // while the outer script is still running. The window type has to be named: it is not
          // deduced from the lambda, and the default is the tag editor.
          whenModal<TTagEditorAdjustTemplateForm>(
              [&](TTagEditorAdjustTemplateForm &Form) {
                TTagEditorAdjustWizardPageFrame *frame = Form.Frame();
                EXPECT_EQ(frame->SelectedTab(), 5) << "opened on the tab shown";
                EXPECT_EQ(frame->TabsComboBox()->currentText(), QStringLiteral("Links"));
                // Stands in for the window that asks for a name: the reference is filled with the
                // new text and true means that the user agreed. The rename below then finishes
                // without another modal window.
                frame->SetTextAsker([](const QString &, const QString &, QString &Value) {
                  Value = QStringLiteral("Web & Links");
                  return true;
                });
                frame->Action(TTagEditorAdjustWizardPageFrame::cmRenameTab)->trigger();
                frame->Action(TTagEditorAdjustWizardPageFrame::cmRemoveAll)->trigger();
                // The selection moves to the first tab before the field is added, because the
                // field goes to the tab that is selected. Staying on the Links tab would put it
                // there.
                frame->SelectTab(0);
                QTreeWidget *unused = frame->UnusedList();
                // Each entry is set, not just the wanted one, so a selection left from before is
                // cleared. The entries are told apart by their tooltip, which holds the field's
                // code, and not by the text shown.
                for (int i = 0; i < unused->topLevelItemCount(); ++i)
                  unused->topLevelItem(i)->setSelected(unused->topLevelItem(i)->toolTip(0) == QLatin1String("TOWN"));
                frame->Action(TTagEditorAdjustWizardPageFrame::cmAddSelected)->trigger();
                QApplication::processEvents();
                Form.grab().save(BinaryDir() + "/tag-editor-template-designer.png");
                // "Save Template" names the layout in the template list.
                bool named = false;
                // The third level of nested modal windows: editor, designer, save dialog. The
                // trigger below returns when the save dialog has closed, so the flag can be
                // checked right after it.
                whenModal<TSaveWizardTemplateDialogForm>(
                    [](TSaveWizardTemplateDialogForm &Save) {
                      Save.DescriptionEdit()->setText(QStringLiteral("Owner Layout"));
                      Save.OKButton()->click();
                    },
                    named);
                frame->Action(TTagEditorAdjustWizardPageFrame::cmSaveTemplate)->trigger();
                EXPECT_TRUE(named);
                // The designer itself must take over the new name. That the editor does so too is
                // checked further down, through the settings and the templates menu.
                EXPECT_EQ(frame->TemplateNameLabel()->text(), QStringLiteral("Owner Layout"));
                Form.OKButton()->click();
              },
              designed);
          // The command has to be the first entry of the menu. Its text is checked before it is
          // triggered, so a changed order is reported as such and not as a designer that failed to
          // open.
          QAction *adjust = Dialog.TemplatesMenu()->actions().first();
          EXPECT_EQ(adjust->text(), QStringLiteral("Edit Template"));
          adjust->trigger();
          EXPECT_TRUE(designed) << "Edit Template opened the designer";
          // The page is the saved layout, on the tab that was shown.
          ASSERT_EQ(Dialog.TabBar()->count(), 6);
          // The page was rebuilt from the new layout, yet the editor must stay on the tab that was
          // open before.
          EXPECT_EQ(Dialog.TabBar()->currentIndex(), 5);
          // A single & in a tab's text marks a keyboard shortcut in Qt, so the name "Web & Links"
          // has to be doubled to "Web && Links" to show one &. The blanks at both ends are part of
          // the expected text.
          EXPECT_EQ(Dialog.TabBar()->tabText(5), QStringLiteral(" Web && Links "));
          EXPECT_EQ(Dialog.FindField(QStringLiteral("WOAR")), nullptr);
          ASSERT_NE(Dialog.FindField(QStringLiteral("TOWN")), nullptr);
          EXPECT_EQ(L2Global()->Settings().GetDynamicLastTemplate(), folder + QStringLiteral("Owner Layout.xml"));
          // The saved layout must appear in the menu at once, without the editor being opened
          // again.
          QStringList listed;
          for (QAction *item : Dialog.TemplatesMenu()->actions())
            listed << item->text();
          EXPECT_TRUE(listed.contains(QStringLiteral("Owner Layout"))) << listed.join(", ").toStdString();
          // The owner field was added to the first tab, so that tab is shown before the field is
          // filled in and the window is grabbed.
          Dialog.TabBar()->setCurrentIndex(0);
          TVXACombo *owner = comboOf(&Dialog, "TOWN");
          ASSERT_NE(owner, nullptr);
          owner->SetEditText(QStringLiteral("Vale Records"));
          QApplication::processEvents();
          Dialog.grab().save(BinaryDir() + "/tag-editor-designed-layout.png");
          // One track was selected, so the first click on this button already finishes the editor.
          Dialog.NextButton()->click();
        },
        ran);
    edit->trigger();
    EXPECT_TRUE(ran) << "the tag editor opened";
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });

  QByteArray out, err;
  // The script asks for the frame directly, so a file without it makes Python stop with an error.
  // The exit code then fails the check, and the message is printed from the error output.
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", "import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1])['TOWN'].text[0])", file},
                       &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("Vale Records"));
}

// "Edit Tags (Spreadsheet mode)" on five selected tracks: a genre typed on the first row and
// applied down reaches the five rows at OK and, through the background writer, the five files.
TEST(TagEditorEndToEnd, TheSpreadsheetModeWritesAGenreAppliedDownIntoRowsAndFiles)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("spreadsheet-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  // Tracks of a few seconds, so that the length editor has a length to show.
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", scratch + "/long.wav", "synth", "3", "sine",
                               "440"}),
            0);
  // The three-second tone goes to base.mp3 in the scratch folder, after MakeSources and before the
  // tracks are made, so that they come out with a length above zero for the length checks below.
  ASSERT_EQ(RunProgram("lame", {"--quiet", scratch + "/long.wav", scratch + "/base.mp3"}), 0);
  QList<TTestTrack> tracks;
  QStringList files;
  for (int i = 1; i <= 5; ++i) {
    files << root + QStringLiteral("/Ona Vale/%1.mp3").arg(i, 2, 10, QChar('0'));
    tracks.append(
        {files.last(), "Ona Vale", "First Light", QStringLiteral("Song %1").arg(i), QString::number(i), "2005"});
  }
  MakeTracks(scratch, tracks);
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "5");

  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    // The user's column set: the length shown, the tempo too.
    QString columns;
    // Eight columns, all visible and 70 wide. The width matters later: it is what Auto-Fit must
    // move away from.
    for (const char *id :
         {"cn_artist", "cn_title", "cn_album", "cn_genre", "cn_bpm", "cn_length", "cn_rating", "cn_releasetype"})
      columns +=
          QStringLiteral("<column name=\"%1\" displayname=\"\" width=\"70\" visible=\"1\"/>\n").arg(QLatin1String(id));
    // The window's column set is a file at this path. It is written before the window is opened,
    // and the check for an empty path comes first because the next lines create the folder and the
    // file from it.
    const QString columnSet = FormSettings().GetActiveCustomFileTemplate();
    ASSERT_FALSE(columnSet.isEmpty());
    QDir().mkpath(QFileInfo(columnSet).absolutePath());
    lumora::test::WriteFile(columnSet, QStringLiteral("<?xml version=\"1.0\"?>\n<template id=\"#lumora_tesm\" "
                                                      "description=\"Mine\" version=\"2.3\">\n%1</template>\n")
                                           .arg(columns)
                                           .toUtf8());
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'");
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetSelectedCount(), 5);
    TActionDataModule &actions = *Form.ActionDataModule();
    QAction *sheet = actions.FindAction(QStringLiteral("FileListTaggerAction"));
    ASSERT_NE(sheet, nullptr);
    bool ran = false;
    QStringList titles;
    whenModal<TFileListTaggerForm>(
        [&](TFileListTaggerForm &Window) {
          EXPECT_EQ(Window.windowTitle(), QStringLiteral("Tag Editor (Spreadsheet Mode)"));
          TDataEnterFrame *grid = Window.Frame();
          ASSERT_EQ(grid->RowCount(), 5);
          // Opened the first time, the window is as wide as its columns, as far as the screen lets it.
          {
            // Hidden columns count as 0, so the sum is the width the visible ones need. Either
            // they fit into the view, or the window has to reach nine tenths of the screen less
            // one pixel. On a screen 1280 wide that is 1280 * 9 / 10 - 1 = 1151.
            const QHeaderView *header = grid->Grid()->header();
            int columns = 0;
            for (int i = 0; i < header->count(); ++i)
              columns += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
            const int screen = Window.screen()->availableGeometry().width();
            EXPECT_TRUE(columns <= grid->Grid()->viewport()->width() || Window.width() >= screen * 9 / 10 - 1)
                << columns << " columns in " << grid->Grid()->viewport()->width() << ", window " << Window.width()
                << " of " << screen;
            EXPECT_GT(Window.width(), 592);
            Window.grab().save(lumora::test::BinaryDir() + "/grid-editor-first-open.png");
          }
          // Collected row by row and compared after the window has closed, to show that the grid
          // lists the tracks in the order of their names.
          for (int row = 0; row < 5; ++row)
            titles << grid->GetCellText(QStringLiteral("cn_title"), row);
          // Looked up by name, as the position depends on the column set. The value must not be
          // negative before it is used as an index.
          const int genre = grid->IndexOfColumn(QStringLiteral("cn_genre"));
          ASSERT_GE(genre, 0);
          // Makes the cell current, selects its whole row in place of any earlier selection, and
          // gives the grid the keyboard focus. The grid's commands and edit() below work from this
          // current cell, so each step calls it first.
          const auto focus = [&](int Row, const char *Field) {
            grid->Grid()->selectionModel()->setCurrentIndex(
                grid->Model()->index(Row, grid->IndexOfColumn(QLatin1String(Field))),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            grid->Grid()->setFocus();
          };
          // The events go straight to the widget with sendEvent, so the window need not be the
          // active one on the desktop. sendEvent delivers at once and does not take ownership,
          // which allows events on the stack. The events processed at the end let the editor open
          // or close before the next check.
          const auto typeKey = [](QWidget *Target, int Key, const QString &Text = QString()) {
            QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
            QApplication::sendEvent(Target, &press);
            QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
            QApplication::sendEvent(Target, &release);
            QApplication::processEvents();
          };
          // Typing on the genre cell opens its list of genres; Enter keeps what was typed.
          focus(0, "cn_genre");
          // The key must carry its text: the letter is what starts the editing, as it would for a
          // user. The genre is then set as a whole, which replaces the letter.
          typeKey(grid->Grid(), Qt::Key_C, QStringLiteral("C"));
          auto *genreEditor = qobject_cast<QComboBox *>(grid->Delegate()->OpenEditor());
          ASSERT_NE(genreEditor, nullptr) << "typing opens the genre list";
          EXPECT_TRUE(genreEditor->isEditable());
          genreEditor->setEditText(QStringLiteral("Chamber Pop"));
          // Sent to the line edit inside the box, which is where a user's typing would go. The
          // editor must then be closed and the value stored in the cell, as the next two checks
          // require.
          typeKey(genreEditor->lineEdit(), Qt::Key_Return);
          EXPECT_EQ(grid->Delegate()->OpenEditor(), nullptr);
          EXPECT_EQ(grid->GetCellText(QStringLiteral("cn_genre"), 0), QStringLiteral("Chamber Pop"));
          // Chosen again because the command copies the value of the current row to the rows below
          // it, so row 0 has to be the current one for all five rows to get the genre.
          focus(0, "cn_genre");
          grid->ApplyDownAction->trigger();
          QApplication::processEvents();

          // The length editor shows hours, minutes and seconds; Escape leaves the length alone.
          const int lengthColumn = grid->IndexOfColumn(QStringLiteral("cn_length"));
          // Read from the model before the editor opens, both to compare the text the editor shows
          // and to see after Escape that the number is unchanged.
          const int length = grid->Model()->Cell(1, lengthColumn).toInt();
          EXPECT_GT(length, 0) << "the files' lengths are loaded";
          focus(1, "cn_length");
          // Opened through edit() and not by a key, so nothing is typed into the field and its
          // text is the stored length.
          grid->Grid()->edit(grid->Grid()->currentIndex());
          auto *lengthEditor = qobject_cast<QLineEdit *>(grid->Delegate()->OpenEditor());
          ASSERT_NE(lengthEditor, nullptr);
          EXPECT_EQ(lengthEditor->displayText(), TVXAClassHelper::FormatDuration(true, length));
          Window.grab().save(BinaryDir() + "/spreadsheet-length-editor.png");
          typeKey(lengthEditor, Qt::Key_Escape);
          EXPECT_EQ(grid->Model()->Cell(1, lengthColumn).toInt(), length);

          // The headers carry their pictures; Auto-Fit sizes the columns to what they hold.
          EXPECT_TRUE(grid->Model()->headerData(genre, Qt::Horizontal, Qt::DecorationRole).isValid());
          grid->AutoFitAction->trigger();
          // These two columns end at fixed widths of 80 and 120, not at the 70 of the column set,
          // which shows that the command was carried out.
          EXPECT_EQ(grid->Grid()->header()->sectionSize(grid->IndexOfColumn(QStringLiteral("cn_rating"))), 80);
          EXPECT_EQ(grid->Grid()->header()->sectionSize(grid->IndexOfColumn(QStringLiteral("cn_releasetype"))), 120);

          // Calculate BPM reads the first file's tempo beside its progress window.
          focus(0, "cn_bpm");
          ASSERT_TRUE(grid->GetBPMAction->isEnabled());
          grid->GetBPMAction->trigger();
          // No particular tempo is expected. The check accepts -1, 0 or a value from 45 to 245,
          // and so rejects just numbers that cannot be a result.
          const int bpm = grid->GetCellInteger(QStringLiteral("cn_bpm"), 0);
          EXPECT_TRUE(bpm == -1 || bpm == 0 || (bpm >= 45 && bpm <= 245)) << bpm;
          // The progress window must be gone as an object, not just hidden: findChild would still
          // find a hidden one.
          EXPECT_EQ(Window.findChild<TSmallProgressForm *>(), nullptr);
          // "Download" offers the two lookups of the information plug-ins and the page they come from.
          QAction *download = Window.findChild<QAction *>(QStringLiteral("DownloadAction"));
          ASSERT_NE(download, nullptr);
          ASSERT_NE(download->menu(), nullptr);
          QStringList offered;
          // Separators are left out, so the comparison covers the commands and their order but not
          // how they are grouped.
          for (const QAction *item : download->menu()->actions())
            if (!item->isSeparator())
              offered << item->text();
          EXPECT_EQ(offered, (QStringList{"Track Information", "Audio CD Information", "Download Plugins..."}));
          Window.grab().save(BinaryDir() + "/spreadsheet-tag-editor.png");
          // OK closes the window, which lets the trigger below return. The rows are updated then,
          // and the files follow through the background writer.
          Window.Buttons()->button(QDialogButtonBox::Ok)->click();
        },
        ran);
    sheet->trigger();
    EXPECT_TRUE(ran) << "the spreadsheet window opened";
    EXPECT_EQ(titles, (QStringList{"Song 1", "Song 2", "Song 3", "Song 4", "Song 5"}));
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));

    // Opened again, the genre cell's list offers the genre used before.
    bool again = false;
    // A new flag is needed: the script is skipped while the flag it was given is true, and the
    // first one has been true since the window was opened before.
    whenModal<TFileListTaggerForm>(
        [&](TFileListTaggerForm &Window) {
          TDataEnterFrame *grid = Window.Frame();
          grid->Grid()->selectionModel()->setCurrentIndex(
              grid->Model()->index(0, grid->IndexOfColumn(QStringLiteral("cn_genre"))),
              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
          grid->Grid()->edit(grid->Grid()->currentIndex());
          auto *genreEditor = qobject_cast<QComboBox *>(grid->Delegate()->OpenEditor());
          ASSERT_NE(genreEditor, nullptr);
          QStringList offered;
          // All entries are gathered, since the genre's place in the list does not matter here,
          // just that it is offered.
          for (int i = 0; i < genreEditor->count(); ++i)
            offered << genreEditor->itemText(i);
          EXPECT_TRUE(offered.contains(QStringLiteral("Chamber Pop"))) << offered.join(',').toStdString();
          EXPECT_EQ(genreEditor->currentText(), QStringLiteral("Chamber Pop"));
          genreEditor->showPopup();
          QApplication::processEvents();
          // The list is a window of its own: it is drawn onto the picture where it shows.
          QPixmap shot = Window.grab();
          // The popup's corner is translated from its own coordinates to the screen and from there
          // to the window's, so the list lands on the picture where a user would see it. Painting
          // has to end before the pixmap is saved.
          QPainter painter(&shot);
          QWidget *popup = genreEditor->view()->window();
          painter.drawPixmap(Window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
          painter.end();
          shot.save(BinaryDir() + "/spreadsheet-dropdown-editor.png");
          // The list is closed and the cell's editing ended before OK is clicked, so that no
          // editor is open when the window closes.
          genreEditor->hidePopup();
          grid->EndCellEdit();
          // OK never asks.
          Window.Buttons()->button(QDialogButtonBox::Ok)->click();
        },
        again);
    sheet->trigger();
    EXPECT_TRUE(again);
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });

  // Counted without naming tracks, because the collection holds the five selected ones and nothing
  // else.
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE genre = 'Chamber Pop'"), "5");
  const QJsonObject read = ReadTags(files);
  for (const QString &file : files) {
    QByteArray listed;
    // mid3v2 lists one frame per line. The line breaks around the expected text make it a whole
    // line, so a longer genre that starts the same way would not pass. The album is checked as
    // well, to show that a field nobody edited survived the writing.
    EXPECT_EQ(RunProgram("mid3v2", {"-l", file}, &listed), 0);
    EXPECT_TRUE(listed.contains("\nTCON=Chamber Pop\n")) << listed.toStdString();
    EXPECT_EQ(read.value(file).toObject().value("album").toString(), QStringLiteral("First Light"))
        << file.toStdString();
  }
}

// "Filename to Tag (Non Verbose)" from the spreadsheet window's toolbar on four tracks whose tags
// say nothing: the three names that fit a template give artist, title and track number, the one
// that fits none keeps its row; OK writes the rows, and the background writer the files.
TEST(TagEditorEndToEnd, TheSpreadsheetModeReadsTagsOutOfFileNamesAndWritesThem)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("spreadsheet-fn2t-e2e");
  const QString root = scratch + "/music/Untagged";
  MakeSources(scratch);
  // Three file types and one name that fits no template. "take=4" has none of the separators of
  // the others, so its row must come through unchanged.
  const QStringList files{root + "/01 - Ona Vale - Morning Tide.mp3", root + "/02 - Rue Lamp - Small Hours.flac",
                          root + "/03 - Ona Vale - Dusk.ogg", root + "/take=4.mp3"};
  QList<TTestTrack> tracks;
  // The old values differ from those in the file names: the number is 9 for each track, while the
  // names give 1, 2 and 3. A cell that was not filled from its name is therefore easy to spot.
  for (int i = 0; i < files.size(); ++i)
    tracks.append({files.at(i), "Nobody", "Untagged", QStringLiteral("Track %1").arg(i + 1), "9", "2001"});
  MakeTracks(scratch, tracks);
  // The file mask has to name all three types, and the 4 is the number of files expected from
  // them.
  AddToCollection(collection, scratch + "/music", scratch, 4, "*.mp3;*.flac;*.ogg;");
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "4");

  QHash<QString, QStringList> rows;
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    // Written before the window is opened, so the three columns read below, and the album, are in
    // its column set.
    gridtest::WriteGridTemplate(
        FormSettings().GetActiveCustomFileTemplate(), QStringLiteral("#lumora_tesm"),
        {{"cn_artist", true}, {"cn_title", true}, {"cn_album", true}, {"cn_currenttrack", true}});
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.album = 'Untagged'");
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetSelectedCount(), 4);
    TActionDataModule &actions = *Form.ActionDataModule();
    QAction *sheet = actions.FindAction(QStringLiteral("FileListTaggerAction"));
    ASSERT_NE(sheet, nullptr);
    bool ran = false;
    whenModal<TFileListTaggerForm>(
        [&](TFileListTaggerForm &Window) {
          TDataEnterFrame *grid = Window.Frame();
          ASSERT_EQ(grid->RowCount(), 4);
          Window.resize(760, 460);
          // The toolbar's "Filename to Tag" opens the grid's submenu of both modes.
          auto *bar = Window.findChild<QToolBar *>(QStringLiteral("SpreadsheetToolBar"));
          ASSERT_NE(bar, nullptr);
          // The toolbar makes a button of its own for the submenu's action, and this is how to get
          // it. The cast gives null when the button is not on the bar.
          auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(grid->FN2TTBXSubmenuItem->menuAction()));
          ASSERT_NE(button, nullptr);
          EXPECT_EQ(button->text(), QStringLiteral("Filename to Tag"));
          grid->Grid()->clearSelection();
          // A click opens the submenu; Return on its first item runs it over every row.
          bool chosen = false;
          // Queued before the click, because showing a button's menu can keep the click from
          // returning until the menu is closed. If the wrong menu is open, the ASSERT leaves this
          // slot with chosen still false, and the wait below reports it.
          QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_EQ(menu, grid->FN2TTBXSubmenuItem);
            // The item is made active and then confirmed with Return, which goes through the
            // menu's own handling and closes it, as with a user at the keyboard.
            menu->setActiveAction(grid->FN2TAction);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            chosen = true;
          });
          button->click();
          ASSERT_TRUE(WaitUntil([&] { return chosen; }));
          QApplication::processEvents();
          for (int row = 0; row < 4; ++row) {
            QStringList cells;
            for (const char *id : {"cn_artist", "cn_title", "cn_currenttrack"})
              cells << grid->Model()->DisplayText(row, grid->IndexOfColumn(QLatin1String(id)));
            // Stored under the bare file name, so the checks after the run do not depend on the
            // order of the rows. The texts are those the grid displays, taken before OK closes the
            // window.
            rows.insert(QFileInfo(grid->FileList()->GetFileName(row)).fileName(), cells);
          }
          // The filled grid, its columns fitted to what they hold, with the submenu open below its button.
          grid->AutoFitAction->trigger();
          // The submenu is opened here for the picture alone. popup() does not block, so the grid
          // and the menu can be grabbed separately and put together.
          grid->FN2TTBXSubmenuItem->popup(button->mapToGlobal(QPoint(0, button->height())));
          QApplication::processEvents();
          QPixmap shot = Window.grab();
          QPainter painter(&shot);
          painter.drawPixmap(Window.mapFromGlobal(grid->FN2TTBXSubmenuItem->mapToGlobal(QPoint(0, 0))),
                             grid->FN2TTBXSubmenuItem->grab());
          painter.end();
          shot.save(BinaryDir() + "/spreadsheet-filename-to-tag.png");
          grid->FN2TTBXSubmenuItem->close();
          Window.Buttons()->button(QDialogButtonBox::Ok)->click();
        },
        ran);
    sheet->trigger();
    EXPECT_TRUE(ran) << "the spreadsheet window opened";
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });

  // The number is read as a number: "01" in the file name becomes 1 in the cell, and the same 1 is
  // expected in the file's tag.
  EXPECT_EQ(rows.value("01 - Ona Vale - Morning Tide.mp3"), (QStringList{"Ona Vale", "Morning Tide", "1"}));
  EXPECT_EQ(rows.value("02 - Rue Lamp - Small Hours.flac"), (QStringList{"Rue Lamp", "Small Hours", "2"}));
  EXPECT_EQ(rows.value("03 - Ona Vale - Dusk.ogg"), (QStringList{"Ona Vale", "Dusk", "3"}));
  EXPECT_EQ(rows.value("take=4.mp3"), (QStringList{"Nobody", "Track 4", "9"}));
  // The row of take=4.mp3 comes last and keeps both of its old values, also after OK has written
  // the grid back.
  EXPECT_EQ(Sqlite(collection, "SELECT artist || '|' || title FROM tblDetail ORDER BY filename"),
            "Ona Vale|Morning Tide\nRue Lamp|Small Hours\nOna Vale|Dusk\nNobody|Track 4");
  // What mutagen reads from the files themselves.
  QByteArray out, err;
  // The easy mode gives the same key names for MP3, FLAC and Ogg files, so one script can read all
  // of them. A missing key prints as empty text, which keeps four fields on each line. The album
  // was not in any file name and must still be "Untagged".
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys, mutagen\nfor f in sys.argv[1:]:\n    t = mutagen.File(f, easy=True)\n"
                        "    print('|'.join(t.get(k, [''])[0] for k in ('artist', 'title', 'tracknumber', 'album')))",
                        files.at(0), files.at(1), files.at(2), files.at(3)},
                       &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).trimmed().split('\n'),
            (QStringList{"Ona Vale|Morning Tide|1|Untagged", "Rue Lamp|Small Hours|2|Untagged",
                         "Ona Vale|Dusk|3|Untagged", "Nobody|Track 4|9|Untagged"}));
}

// The browser's "Quick Edit" tab: the track focused in the list is loaded when the tab shows, with
// the release year the list shows (the file's one date), and "Apply" writes a new title into the
// file and its row without making that year a release date of its own.
TEST(TagEditorEndToEnd, TheQuickEditTabLoadsTheFocusedTrackAndAppliesATitle)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  QString file;
  ASSERT_NO_FATAL_FAILURE(addOneTrack("quick-edit-e2e", collection, file));

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'");
    ASSERT_TRUE(container);
    TQuickEditFrame *panel = Form.QuickEdit();
    ASSERT_NE(panel, nullptr);
    // The panel learns of its file through this event, sent before the tab is shown. Showing the
    // tab is then what loads the track, and the wait below gives that time to happen.
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged, file);
    Form.BrowserFrame()->RightSidebarViews().ShowView(QStringLiteral("Quick Edit"));
    ASSERT_TRUE(WaitUntil([&] { return panel->CurrentFile() == file; }));
    EXPECT_EQ(panel->Box(QStringLiteral("Title"))->currentText(), QStringLiteral("Song 1"));
    // The file has one date, 2005. The recording year is read from it and the release year falls
    // back to it, so both boxes show the same number.
    EXPECT_EQ(panel->RecordingYearEdit()->value(), 2005);
    EXPECT_EQ(panel->ReleaseYearEdit()->value(), 2005);
    // A positive id says that the file was matched to its row in the collection, which Apply needs
    // in order to update the title there.
    EXPECT_GT(panel->DetailId(), 0);
    panel->Box(QStringLiteral("Title"))->setEditText(QStringLiteral("Morning Song"));
    // Switched off so that the title is stored exactly as typed and the comparison below does not
    // depend on the capitalisation rules.
    panel->UseCapitalizerAction->setChecked(false);
    panel->grab().save(BinaryDir() + "/quick-edit-e2e.png");
    panel->ApplyAction->trigger();
  });
  // The release year of the row must stay at 2005 although the panel did not write it as a date of
  // its own.
  EXPECT_EQ(Sqlite(collection, "SELECT title || '|' || relyear FROM tblDetail"), "Morning Song|2005");
  EXPECT_EQ(ReadTag(file).value("title").toString(), QStringLiteral("Morning Song"));
  QByteArray frames;
  // Keys in mutagen can carry a description behind the frame's name, as in "TXXX:name", so they
  // are cut to the four letters of the name. TDRC is the recording date, which must be there, and
  // TDRL the release date, which must not have been added.
  ASSERT_EQ(RunProgram(
                "/usr/bin/python3",
                {"-c", "import sys\nfrom mutagen.id3 import ID3\nprint(sorted(k[:4] for k in ID3(sys.argv[1])))", file},
                &frames),
            0);
  EXPECT_TRUE(frames.contains("'TDRC'")) << frames.toStdString();
  EXPECT_FALSE(frames.contains("'TDRL'")) << frames.toStdString();
}

// The quick edit panel follows its file when the rename wizard renames it, so that its Apply
// writes the file under its new name.
TEST(TagEditorEndToEnd, TheQuickEditPanelFollowsItsFileThatTheRenameWizardRenamed)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  QString file;
  ASSERT_NO_FATAL_FAILURE(addOneTrack("quick-edit-rename-e2e", collection, file));
  // Same folder, new name: the prefix "Renamed " set below and the title "Song 1" give "Renamed
  // Song 1", and the extension stays.
  const QString renamed = QFileInfo(file).absolutePath() + "/Renamed Song 1.mp3";

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'");
    ASSERT_TRUE(container);
    TQuickEditFrame *panel = Form.QuickEdit();
    ASSERT_NE(panel, nullptr);
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged, file);
    Form.BrowserFrame()->RightSidebarViews().ShowView(QStringLiteral("Quick Edit"));
    ASSERT_TRUE(WaitUntil([&] { return panel->CurrentFile() == file; }));
    bool shown = false;
    // Queued before the wizard is opened, since the trigger further down returns when it has
    // closed. The flag tells the outer code that the wizard was really the modal window.
    QTimer::singleShot(0, [&] {
      auto *wizard = qobject_cast<TFileRenameWizardDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(wizard, nullptr);
      shown = true;
      wizard->SetPageIndex(1);
      const TFRWParserObject parser;
      TFRW_Field title;
      // The field is named by its display name, so the parser is asked for it and the text is not
      // written out here.
      title.Name = parser.GetDisplayName(QStringLiteral("FIELD_TITLE_MAIN"));
      title.Prefix = QStringLiteral("Renamed ");
      TFRW_Template tpl;
      tpl.FileFields = {title};
      tpl.RenameMode = 0;
      TFilerenameWizardPreviewFrame &page = *wizard->Page2();
      // The page is set up before the preview is built from the template. The rename that follows
      // takes its new names from that preview, so the order of these calls matters.
      page.Mode = 0;
      page.UseFolders = false;
      page.ShowFullPath = false;
      page.BuildPreview(tpl);
      // Carries out the rename. The outer code then looks for the new file on disk before it asks
      // what the panel did.
      wizard->GoNext();
    });
    Form.ActionDataModule()->FindAction("actFRWizard")->trigger();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QFileInfo::exists(renamed));
    // The panel hears of the rename on its own, without a new selection. The wait allows for that
    // news to arrive later than the end of the wizard.
    EXPECT_TRUE(WaitUntil([&] { return panel->CurrentFile() == renamed; })) << panel->CurrentFile().toStdString();
    // The box shows the name without its extension. The title next to it must still be the old
    // one, because a rename changes the file's name and not its tag.
    EXPECT_EQ(panel->FileNameEdit()->text(), QStringLiteral("Renamed Song 1"));
    EXPECT_EQ(panel->Box(QStringLiteral("Title"))->currentText(), QStringLiteral("Song 1"));
    panel->Box(QStringLiteral("Title"))->setEditText(QStringLiteral("Evening Song"));
    panel->UseCapitalizerAction->setChecked(false);
    panel->grab().save(BinaryDir() + "/quick-edit-after-rename.png");
    // Apply has to use the path the panel has just taken over. With the old path the change would
    // miss the renamed file, and the last check makes sure that no file of the old name is there
    // afterwards.
    panel->ApplyAction->trigger();
  });
  EXPECT_EQ(Sqlite(collection, "SELECT filename || '|' || title FROM tblDetail"), "Renamed Song 1.mp3|Evening Song");
  EXPECT_EQ(ReadTag(renamed).value("title").toString(), QStringLiteral("Evening Song"));
  EXPECT_FALSE(QFileInfo::exists(file));
}

namespace {

// The artist frame and the program's own multiple-artists text of a file, as mutagen reads them.
QString artistsOf(const QString &File)
{
  // The two texts are joined by an equals sign, so one comparison covers both. A file without the
  // extra frame gives nothing behind the sign. The check is an EXPECT since an ASSERT cannot be
  // used in a function that returns a value.
  QByteArray out, err;
  EXPECT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                        "m = [x.text[0] for x in t.getall('TXXX') if x.desc == '#Lumora Multiple Artists']\n"
                        "print(str(t['TPE1'].text[0]) + '=' + (m[0] if m else ''))",
                        File},
                       &out, &err),
            0)
      << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

} // namespace

// The quick edit panel's button beside the artist box opens "Edit Multiple Artists"; the list it
// gives reaches the file with "Apply".
TEST(TagEditorEndToEnd, TheQuickEditPanelEditsTheTracksMultipleArtists)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  QString file;
  ASSERT_NO_FATAL_FAILURE(addOneTrack("quick-edit-artists-e2e", collection, file));
  QString shown;
  // Starts as true, the opposite of what is expected, so the check after the run cannot pass when
  // the script stopped early.
  bool artistEnabled = true;

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'"));
    TQuickEditFrame *panel = Form.QuickEdit();
    ASSERT_NE(panel, nullptr);
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged, file);
    Form.BrowserFrame()->RightSidebarViews().ShowView(QStringLiteral("Quick Edit"));
    ASSERT_TRUE(WaitUntil([&] { return panel->CurrentFile() == file; }));
    ASSERT_TRUE(panel->EditMultipleArtistsAction->isEnabled());
    auto *button = panel->findChild<QToolButton *>(QStringLiteral("QEEditMultipleArtistsButton"));
    ASSERT_NE(button, nullptr) << "the button beside the artist box";
    // The click blocks until the artists' window is closed, so the script works on it meanwhile
    // and the panel's new state can be read on the lines after this call.
    EXPECT_TRUE(runOnModal<TEditMultipleArtistsForm>([button] { button->click(); },
                                                     [](TEditMultipleArtistsForm &Artists) {
                                                       ASSERT_EQ(Artists.Grid()->rowCount(), 1);
                                                       EXPECT_EQ(Artists.Grid()->item(0, 1)->text(), "Ona Vale");
                                                       // The new row is filled in two cells: column 0 takes
                                                       // the words that join it to the artist before it,
                                                       // and column 1 the name. The first artist has its
                                                       // name in column 1 as well.
                                                       Artists.AddRow();
                                                       Artists.Grid()->item(1, 0)->setText("feat.");
                                                       Artists.Grid()->item(1, 1)->setText("Guest Star");
                                                       Artists.OKButton()->click();
                                                     }))
        << "\"Edit Multiple Artists\" opened";
    shown = panel->Box(QStringLiteral("Artist"))->currentText();
    artistEnabled = panel->Box(QStringLiteral("Artist"))->isEnabled();
    // Switched off before Apply, so that "feat." and the names are written as they were entered.
    panel->UseCapitalizerAction->setChecked(false);
    panel->grab().save(BinaryDir() + "/quick-edit-multiple-artists.png");
    panel->ApplyAction->trigger();
  });
  EXPECT_EQ(shown, "Ona Vale feat. Guest Star");
  EXPECT_FALSE(artistEnabled) << "a list of artists is edited in its editor only";
  // The artist frame holds the readable text. Behind the equals sign stands the list, with names
  // and joining words in turn and a bar at both ends: |Ona Vale|feat.|Guest Star|.
  EXPECT_EQ(artistsOf(file), "Ona Vale feat. Guest Star=|Ona Vale|feat.|Guest Star|");
}

// "Extract Multiple Artists" of the spreadsheet window's Extract menu splits the artist cell
// into the row's artists, which OK writes into the file.
TEST(TagEditorEndToEnd, TheSpreadsheetModeExtractsMultipleArtistsFromTheArtistCell)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("spreadsheet-artists-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString file = root + "/Ona Vale/01.mp3";
  // The artist is stored as one plain text and no list comes with it, so the list found at the end
  // must be the work of the extraction.
  MakeTracks(scratch, {{file, "Ona Vale feat. Guest Star", "First Light", "Song 1", "1", "2005"}});
  AddToCollection(collection, root, scratch);
  bool ran = false;
  QString stored;
  bool marked = false;

  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.title = 'Song 1'"));
    TActionDataModule &actions = *Form.ActionDataModule();
    whenModal<TFileListTaggerForm>(
        [&](TFileListTaggerForm &Window) {
          TDataEnterFrame *grid = Window.Frame();
          ASSERT_EQ(grid->RowCount(), 1);
          const int artist = grid->IndexOfColumn(QStringLiteral("cn_artist"));
          ASSERT_GE(artist, 0);
          // The command works on the selected row, so the row is selected first.
          grid->Grid()->selectionModel()->setCurrentIndex(
              grid->Model()->index(0, artist), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
          auto *extract = Window.findChild<QMenu *>(QStringLiteral("ExtractSubmenu"));
          ASSERT_NE(extract, nullptr);
          ASSERT_TRUE(extract->actions().contains(grid->ExtractArtistsAction)) << "offered in the Extract menu";
          EXPECT_EQ(grid->ExtractArtistsAction->text(), "Extract Multiple Artists");
          grid->ExtractArtistsAction->trigger();
          // The list and its mark are read from cells of the model under fixed numbers, not
          // through IndexOfColumn as with the columns shown. Both are copied into outer variables
          // because the window is closed by the time they are checked.
          stored = grid->Model()->Cell(0, kArtistsCell).toString();
          marked = grid->Model()->Cell(0, kMultipleArtistsCell).toBool();
          Window.grab().save(BinaryDir() + "/spreadsheet-extract-multiple-artists.png");
          Window.Buttons()->button(QDialogButtonBox::Ok)->click();
        },
        ran);
    actions.FindAction(QStringLiteral("FileListTaggerAction"))->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });
  EXPECT_TRUE(ran) << "the spreadsheet window opened";
  EXPECT_TRUE(marked);
  EXPECT_EQ(stored, "|Ona Vale|feat.|Guest Star|");
  // The same text as the quick edit panel's test expects: both ways to a list of artists must
  // leave the same two frames in the file.
  EXPECT_EQ(artistsOf(file), "Ona Vale feat. Guest Star=|Ona Vale|feat.|Guest Star|");
}
