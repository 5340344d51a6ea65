// Copying, moving and removing the files behind the selection, and saving their pictures, in the
// program on a collection the adding job filled: files on disk, rows with sqlite3, pictures with
// mutagen, the trash by its freedesktop info files.

#include "JobActionsTestSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/dialogs/FileListSortFormUnit.h"
#include "browser/dialogs/SelectColumnsDialogBaseFormUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "plugins/covers/PictureDestDirFormUnit.h"
#include "shell/services/LumoraControllerUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/FileOperationActionsUnit.h"
#include "shell/actions/HelpWebActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "shell/dialogs/ErrorLogDialogFormUnit.h"
#include "platform/PlatformSeams.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "playlists/PlaylistNameDialogsUnit.h"
#include "tagtools/FRWTemplateUnit.h"
#include "tagtools/rename/FileRenameWizardUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QToolBar>
#include <QSettings>
#include <QTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

namespace FileOperationsTest_cpp {

using namespace lumora::test;

namespace {

// Fetches the wording by index from the same translation table as the program, so an expectation
// does not repeat the text. Where the wording itself is the point, a test spells it out as well,
// as the rename wizard test does for 9 and 14.
QString actionText(int Index) { return TLumoraTranslationEngine::GetInstance().GetCategoryString("ActionDM", Index); }
QString miscText(int Index) { return TLumoraTranslationEngine::GetInstance().GetCategoryString("Misc Strings", Index); }

// A file that cannot be opened gives an empty array, just as an empty file does, so two missing
// files would compare equal. Where existence matters, check it separately.
QByteArray contents(const QString &File)
{
  QFile file(File);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The original paths of everything in the freedesktop trash of the test's home.
QStringList trashedPaths()
{
  QStringList paths;
  // The freedesktop trash keeps one .trashinfo file under info for each trashed item, with the
  // place it came from in it. Directory iteration promises no order, so a caller that compares the
  // whole list sorts it first.
  QDirIterator it(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/info", {"*.trashinfo"}, QDir::Files);
  while (it.hasNext()) {
    QSettings info(it.next(), QSettings::IniFormat);
    // The Path entry is percent-encoded by the trash specification, so a name with blanks such as
    // "Copy%20of%2003.flac" has to be decoded to "Copy of 03.flac" before it can equal a real
    // path.
    paths << QUrl::fromPercentEncoding(info.value("Trash Info/Path").toByteArray());
  }
  return paths;
}

// Adds two pictures to an MP3 and one picture block to a FLAC (argv[1], argv[2]); prints the
// bytes of every picture as hex, in tag order, per file.
const char kAddPictures[] = R"PY(
import sys, json
from mutagen.id3 import ID3, APIC
from mutagen.flac import FLAC, Picture
def png(seed):
    import zlib, struct
    raw = b''.join(b'\x00' + bytes([(seed + x) % 256 for x in range(3 * 8)]) for _ in range(8))
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 8, 8, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
t = ID3(sys.argv[1])
t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=png(1)))
t.add(APIC(encoding=3, mime='image/png', type=4, desc='back', data=png(90)))
t.save(sys.argv[1], v2_version=3)
f = FLAC(sys.argv[2])
p = Picture(); p.type = 3; p.mime = 'image/png'; p.desc = 'cover'; p.data = png(200)
f.add_picture(p); f.save()
print(json.dumps({'mp3': [x.data.hex() for x in ID3(sys.argv[1]).getall('APIC')],
                  'flac': [x.data.hex() for x in FLAC(sys.argv[2]).pictures]}))
)PY";

// A file browser whose selection the test sets.
class TFakeFileBrowser : public IActionSubView
{
public:
  // The count follows Files, so a test that fills the list has set both the selection and the
  // number of entries. Files is read at call time and may change between two commands.
  int EntryCount() const override { return int(Files.size()); }
  QAction *OwnAction(const QString &) const override { return nullptr; }
  QStringList SelectedAudioFiles() const override { return Files; }
  QStringList Files;
};

// The codes of every event of one manager while it exists.
template <class TManager> class TEventRecorder : public ILumoraEventListener
{
public:
  TEventRecorder() { TManager::Get()->AddListener(this); }
  // Listeners are removed by name and every recorder has the same name, so keep at most one
  // recorder alive per manager. One of each kind may live side by side, as in the launcher test,
  // because they register with different managers.
  ~TEventRecorder() override { TManager::Get()->RemoveListener(GetListenerName()); }
  QString GetListenerName() const override { return QStringLiteral("file operation test events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender) override
  {
    // The code is stored first, whatever the sender is, so Codes holds the full sequence in order
    // of arrival. Tests rely on that when they look at the first code or at the order of several.
    Codes << Code;
    // The cast gives null for a null sender as well as for a sender of another type, so ordinary
    // events leave only their code and Popups stays a list of balloons.
    if (auto *popup = dynamic_cast<TInfoPopupHelper *>(Sender))
      Popups << popup->Caption + "|" + popup->Message;
  }
  QList<int> Codes;
  QStringList Popups; // caption|text of each information balloon
};
using TBrowserEvents = TEventRecorder<TLumoraBrowserEventManager>;
using TApplicationEvents = TEventRecorder<TLumoraApplicationEventManager>;

// One collection is made for the whole suite and Suite.Restore runs before each test, because the
// tests move, retag and delete files and rows and still count on the same starting set. Most
// expected numbers come from that set: three tracks in Alpha, two in Beta and three in Gamma.
class FileOperationsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The Gamma tracks carry a blank and double quotes in a file name, and an ampersand and shell
    // syntax in titles. The external application tests need these to show that a value reaches the
    // program as one unchanged argument, so keep them when changing the track set.
    Suite.Make("file-operations",
               AlphaBetaTracks() +
                   QList<TTestTrack>{
                       {"Gamma/a b \"c\".mp3", "Cy Cole", "Gamma", "Plain", "1", "2003"},
                       {"Gamma/b.mp3", "Cy Cole", "Gamma", "$(touch x);", "2", "2003"},
                       {"Gamma/c.mp3", "Cy Cole", "Gamma", "Third & last", "3", "2003"},
                   },
               8, "*.mp3;*.flac", [] {
                 // The pictures go into the tags while the collection is being made, so that the
                 // rows know of them: a later test finds the files by tblDetail.pics > 0.
                 QByteArray out, err;
                 // Suite.Root is read here and not the fixture's own Root, which is assigned only
                 // after Make has returned and is still empty while this callback runs.
                 const QString root = Suite.Root;
                 ASSERT_EQ(RunProgram("/usr/bin/python3",
                                      {"-c", kAddPictures, root + "/Beta/01.mp3", root + "/Alpha/03.flac"}, &out, &err),
                           0)
                     << err.toStdString();
                 Pictures = QJsonDocument::fromJson(out).object();
               });
    Collection = Suite.Collection;
    Scratch = Suite.Scratch;
    Root = Suite.Root;
  }
  static void TearDownTestSuite() { Suite.Remove(); }
  void SetUp() override
  {
    Suite.Restore();
    // The trash lies in the data home and not in the collection's folder, so it is emptied on its
    // own. Without this, trashedPaths would also list what an earlier test removed, and the exact
    // comparisons would fail.
    QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash").removeRecursively();
  }
  static TActionDataModule &module(TLumoraMainForm &Form) { return *Form.ActionDataModule(); }
  static TNowPlayingList &queue() { return TLumoraDataModules::Get()->Playlists()->GetNowPlayingList(); }
  // The folder dialog the next command opens chooses Folder (and is saved as Shot when given).
  static void chooseFolder(const QString &Folder, const QString &Shot = {})
  {
    // The answer is queued before the command is triggered, because the modal dialog runs its own
    // event loop and the trigger returns only after it closes. Call this directly before the
    // trigger: if events were processed in between, the timer would fire with no dialog open. The
    // values are captured by copy since this function has returned by then.
    QTimer::singleShot(0, [Folder, Shot] {
      auto *form = qobject_cast<TVXAFolderDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      ASSERT_TRUE(form->SelectFolder(Folder));
      if (!Shot.isEmpty())
        form->grab().save(BinaryDir() + "/" + Shot);
      form->accept();
    });
  }
  // The condition goes into the SQL as it stands, and the result is the text sqlite3 prints, so
  // counts are compared with strings such as "3" and not with numbers.
  QString rows(const QString &Where) { return Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE " + Where); }
  // The folder is put between single quotes without escaping, so it must not contain one. The
  // comparison is exact: files in subfolders are not counted, and a trailing slash would match
  // nothing.
  QString rowsIn(const QString &Folder) { return rows("path = '" + Folder + "'"); }

  static inline TSuiteCollection Suite;
  static inline QString Collection, Scratch, Root;
  // The JSON object the picture script printed: "mp3" and "flac" each hold an array of hex
  // strings, one for each picture. It is the reference for the extraction test, taken from the
  // tags by mutagen and not by the program.
  static inline QJsonObject Pictures;
};

} // namespace

// Two copies run one after the other into a folder that already holds a file named 01.mp3. The
// first goes through the menu and the folder dialog, the second calls the method behind it, so
// both ways have to choose free names by the same rule.
TEST_F(FileOperationsTest, CopiesTakeFreeNamesBesideFilesOfTheSameNameAndLeaveTheRowsAlone)
{
  const QString target = Scratch + "/copies";
  QDir().mkpath(target);
  QFile existing(target + "/01.mp3");
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("someone else's file");
  existing.close();
  // Path, name and volume of every row, in a fixed order, so that one comparison afterwards shows
  // that copying neither changed nor added a row.
  const QString before = Sqlite(Collection, "SELECT path, filename, volume_id FROM tblDetail ORDER BY detail_id");
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'", {0, 1}));
    chooseFolder(target);
    module(Form).FindAction("CopyFilesAction")->trigger();
    // Again: each name now has its copy, so the next free one is taken.
    module(Form).FileOperations().CopyFilesToFolder({Root + "/Alpha/01.mp3"}, target);
  });
  EXPECT_EQ(contents(target + "/01.mp3"), "someone else's file");
  // How the names come about: 01.mp3 is taken, so the first copy becomes "Copy of 01.mp3"; in the
  // second run both names are taken, so it becomes "Copy (1) of 01.mp3". 02.mp3 meets no other
  // file and keeps its name.
  EXPECT_EQ(contents(target + "/Copy of 01.mp3"), contents(Root + "/Alpha/01.mp3"));
  EXPECT_EQ(contents(target + "/Copy (1) of 01.mp3"), contents(Root + "/Alpha/01.mp3"));
  EXPECT_EQ(contents(target + "/02.mp3"), contents(Root + "/Alpha/02.mp3"));
  EXPECT_TRUE(QFileInfo::exists(Root + "/Alpha/01.mp3"));
  EXPECT_EQ(Sqlite(Collection, "SELECT path, filename, volume_id FROM tblDetail ORDER BY detail_id"), before);
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join("|").toStdString();
}

TEST_F(FileOperationsTest, AMoveOutsideEveryVolumeIsRefusedAndMovesNothing)
{
  // The folder exists but is not entered as a volume path, unlike the second volume's folder in
  // the next test, which gets its rows in tblVolumes and tblVolumePaths first. Existence alone
  // must not be enough for a move.
  const QString outside = Scratch + "/outside";
  QDir().mkpath(outside);
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    chooseFolder(outside);
    module(Form).FindAction("actMoveFiles")->trigger();
  });
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_EQ(answers.Asked()[0], actionText(1));
  EXPECT_TRUE(QDir(outside).isEmpty());
  EXPECT_EQ(rowsIn(Root + "/Alpha"), "3");
}

// The move of the selection from the menu through the folder dialog, then its removal: files,
// rows, queue entries and the trash.
TEST_F(FileOperationsTest, MovedFilesTakeTheirRowsAndQueueEntriesAlongAndRemovedOnesGoToTheTrash)
{
  // A folder of another volume.
  const QString target = Scratch + "/second/Target";
  QDir().mkpath(target);
  Sqlite(Collection,
         "INSERT INTO tblVolumes (Library_ID, VolumeName) SELECT MIN(Library_ID), 'Second' FROM tblVolumes");
  const QString second = Sqlite(Collection, "SELECT Volume_ID FROM tblVolumes WHERE VolumeName = 'Second'");
  // The registered path is the parent of the target, so the move has to recognise a folder below a
  // volume's path and not just the path itself. The rows are later expected to carry this volume's
  // id.
  Sqlite(Collection, QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (%1, '%2')")
                         .arg(second, Scratch + "/second"));
  // Takes the name 03.flac in the target beforehand. The moved file has to become "Copy of
  // 03.flac", and the content written here must still be there at the end.
  QFile clash(target + "/03.flac");
  ASSERT_TRUE(clash.open(QIODevice::WriteOnly));
  clash.write("a file already there");
  clash.close();
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TVXAContainer *container = ListAndSelect(Form, "tblDetail.album = 'Alpha'");
    ASSERT_TRUE(container);
    // ListAndSelect without row numbers selects the whole list. The count is checked here because
    // every later number in this test, up to the "3 files" in the question, rests on it.
    ASSERT_EQ(container->GetSelectedCount(), 3);
    // The entries are addressed by index below, so the queue has to start empty. The fourth entry
    // added after this is a Beta file outside the selection, which shows that only moved files get
    // a new path in the queue.
    queue().Clear();
    for (const char *name : {"/Alpha/01.mp3", "/Alpha/02.mp3", "/Alpha/03.flac", "/Beta/04.mp3"})
      queue().AddEntry(-1, Root + name, 1, "a", "t", 0, 0, "", "");
    chooseFolder(target, "move-files-folder-dialog.png");
    actions.FindAction("MoveFilesAction")->trigger();
    EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join("|").toStdString();
    // Entries are changed in place: the index stays and only the path is new. The third one must
    // carry the name the file really got, "Copy of 03.flac", and not the name it had before.
    EXPECT_EQ(queue().GetEntry(0).FileName, target + "/01.mp3");
    EXPECT_EQ(queue().GetEntry(1).FileName, target + "/02.mp3");
    EXPECT_EQ(queue().GetEntry(2).FileName, target + "/Copy of 03.flac");
    EXPECT_EQ(queue().GetEntry(3).FileName, Root + "/Beta/04.mp3") << "not moved";
    // The list shows the new folder at once.
    QStringList listed;
    // The selection has to survive the move, and the paths come from the list itself. Rows that
    // still pointed at the old folder would make the removal further down work on files that are
    // gone.
    container->GetSelectedFiles(listed, true, false);
    EXPECT_EQ(listed.size(), 3);
    for (const QString &file : listed)
      EXPECT_TRUE(file.startsWith(target + "/")) << file.toStdString();
    Form.grab().save(BinaryDir() + "/move-files-moved.png");
    // Path and volume have to change together. A row with the new path but the old volume_id would
    // not be counted here.
    EXPECT_EQ(rows("path = '" + target + "' AND volume_id = " + second), "3");
    EXPECT_EQ(Sqlite(Collection, "SELECT filename FROM tblDetail WHERE path = '" + target + "' ORDER BY filename"),
              "01.mp3\n02.mp3\nCopy of 03.flac");

    // Remove answered No changes nothing; Yes puts exactly these files into the trash.
    answers.SetAnswers({mrNo});
    // The two removal actions, actDeleteFiles and SendToRecycleBinAction, ask the same kind of
    // question before they act. The first is answered No and the second Yes, so both are covered
    // with one selection.
    actions.FindAction("actDeleteFiles")->trigger();
    EXPECT_EQ(rowsIn(target), "3");
    EXPECT_TRUE(trashedPaths().isEmpty());
    answers.SetAnswers({mrYes});
    actions.FindAction("SendToRecycleBinAction")->trigger();
    // Checked while the program still runs: the rows have to leave the list at once, not only the
    // collection.
    EXPECT_EQ(container->GetTotalCount(), 0);
  });
  EXPECT_EQ(contents(target + "/03.flac"), "a file already there");
  QStringList trashed = trashedPaths();
  trashed.sort();
  EXPECT_EQ(trashed, QStringList({target + "/01.mp3", target + "/02.mp3", target + "/Copy of 03.flac"}));
  EXPECT_FALSE(QFileInfo::exists(target + "/01.mp3"));
  EXPECT_EQ(rowsIn(target), "0");
  EXPECT_EQ(rowsIn(Root + "/Alpha"), "0");
  // Two Beta and three Gamma rows make five. Together with the next count, which has no condition,
  // it shows that no Alpha row is left under any path.
  EXPECT_EQ(rows("album <> 'Alpha'"), "5") << "the other rows stay";
  EXPECT_EQ(rows("1=1"), "5");
  // One question for each of the two removals; the move before them asked nothing. The second
  // question, at index 1, is the one answered Yes, and it names the number of files.
  ASSERT_EQ(answers.Asked().size(), 2);
  EXPECT_TRUE(answers.Asked()[1].contains("3 files")) << answers.Asked()[1].toStdString();
}

TEST_F(FileOperationsTest, AFileThatCannotBeMovedKeepsItsRowAndQueueEntryAndIsNamed)
{
  // This target lies below the collection's own root, so the move needs no further volume and
  // nothing but the vanished file can go wrong.
  const QString target = Root + "/Target";
  QDir().mkpath(target);
  TScriptedMessageBoxService answers;
  QString moved;
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta'"));
    queue().Clear();
    queue().AddEntry(-1, Root + "/Beta/01.mp3", 1, "a", "t", 0, 0, "", "");
    queue().AddEntry(-1, Root + "/Beta/04.mp3", 1, "a", "t", 0, 0, "", "");
    // Gone since the list was filled: nothing to move.
    ASSERT_TRUE(QFile::remove(Root + "/Beta/04.mp3"));
    // Calls the method behind the menu directly, with one file that exists and one that does not.
    // The failure neither stops nor undoes the other move: 01.mp3 changes place together with its
    // row and queue entry, while 04.mp3 keeps both as they were.
    module(Form).FileOperations().MoveFilesToFolder({Root + "/Beta/01.mp3", Root + "/Beta/04.mp3"}, target);
    EXPECT_EQ(queue().GetEntry(0).FileName, target + "/01.mp3");
    EXPECT_EQ(queue().GetEntry(1).FileName, Root + "/Beta/04.mp3");
  });
  EXPECT_EQ(rows("path = '" + target + "' AND filename = '01.mp3'"), "1");
  EXPECT_EQ(rows("path = '" + Root + "/Beta' AND filename = '04.mp3'"), "1");
  // One message covers the whole call. It begins with the general text and then names the failed
  // path with its reason, so the user can tell which of the files stayed behind.
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_TRUE(answers.Asked()[0].startsWith(miscText(15))) << answers.Asked()[0].toStdString();
  EXPECT_TRUE(answers.Asked()[0].contains(Root + "/Beta/04.mp3: the file does not exist"))
      << answers.Asked()[0].toStdString();
}

// The file browser shows no rows, but the moved file's row follows it all the same.
TEST_F(FileOperationsTest, AMoveFromTheFileBrowserTakesTheRowAlongAndTellsTheBrowser)
{
  const QString target = Root + "/Target";
  QDir().mkpath(target);
  TScriptedMessageBoxService answers;
  TFakeFileBrowser browser;
  browser.Files = {Root + "/Beta/01.mp3"};
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    const TActionViews views = actions.Views();
    // A copy of the real views in which only the file browser is replaced, so the rest of the
    // program goes on working with its own frames while the command reads its selection from the
    // fake.
    TActionViews withBrowser = views;
    withBrowser.FileBrowserFrame = [&browser] { return &browser; };
    actions.SetViews(withBrowser);
    // The session decides where the commands take their selection from. The flag outlives this
    // command, so it is set back right after the trigger, as are the views, whose replacement
    // refers to a local object of this test.
    TLumoraSession::GetSession()->SetFileBrowserActive(true);
    // Created after the views are switched and before the command, so the recorded codes belong to
    // the move and not to the preparation.
    TBrowserEvents events;
    chooseFolder(target);
    actions.FindAction("actMoveFiles")->trigger();
    TLumoraSession::GetSession()->SetFileBrowserActive(false);
    actions.SetViews(views);
    EXPECT_TRUE(events.Codes.contains(158));
  });
  EXPECT_TRUE(QFileInfo::exists(target + "/01.mp3"));
  EXPECT_EQ(rows("path = '" + Root + "/Beta' AND filename = '01.mp3'"), "0");
  EXPECT_EQ(rows("path = '" + target + "' AND filename = '01.mp3'"), "1");
}

TEST_F(FileOperationsTest, ExtractedPicturesAreTheBytesOfTheTagsAndNoneAsksForNoFolder)
{
  const QString target = Scratch + "/pictures";
  QDir().mkpath(target);
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    // The script put pictures into Beta/01.mp3 and Alpha/03.flac only, so 02.mp3 has none and the
    // command has to answer with a message before it opens any dialog.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.filename = '02.mp3'"));
    // No dialog opens: a folder dialog would wait here for ever.
    actions.FindAction("actExtractAttachedPictures")->trigger();
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_EQ(answers.Asked()[0], miscText(56));
    // Selects the files by their picture count in the collection, which gives the two files with
    // pictures: one with two of them and one with a single one.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.pics > 0"));
    QTimer::singleShot(0, [target] {
      auto *form = qobject_cast<TPictureDestDirForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr) << "Select Destination Folder";
      form->DestinationEdit()->setText(target);
      ASSERT_TRUE(form->OkButton()->isEnabled());
      form->grab().save(BinaryDir() + "/Select Destination Folder window.png");
      form->OkButton()->click();
    });
    actions.FindAction("actExtractAttachedPictures")->trigger();

    // The album of the first file with a picture takes it, and the views hear of it.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta'"));
    TBrowserEvents events;
    actions.FindAction("LoadAlbumPictureFromTagsAction")->trigger();
    // The views' own events while they refresh reach the recorder before the refresh itself.
    ASSERT_FALSE(events.Codes.isEmpty());
    EXPECT_EQ(events.Codes.first(), 113);
    EXPECT_TRUE(events.Codes.contains(83));
  });
  // The picture is found through the album of the Beta rows. The comparison gives 1 only for data
  // that is not empty; a null picture would print nothing and fail.
  EXPECT_EQ(Sqlite(Collection, "SELECT length(AlbumPicture) > 0 FROM tblAlbums WHERE Album_ID = "
                               "(SELECT album_id FROM tblDetail WHERE album = 'Beta' LIMIT 1)"),
            "1");
  // The pictures are compared as hex text without regard to file names. The MP3 gives two and the
  // FLAC one, so three files have to be written, byte for byte as in the tags.
  QStringList expected;
  for (const char *kind : {"mp3", "flac"})
    for (const QJsonValue &hex : Pictures.value(kind).toArray())
      expected << hex.toString();
  QStringList written;
  for (const QFileInfo &file : QDir(target).entryInfoList(QDir::Files))
    written << QString::fromLatin1(contents(file.filePath()).toHex());
  // Both lists are sorted because the order of the written files depends on how they are named,
  // which this test leaves open.
  expected.sort();
  written.sort();
  EXPECT_EQ(expected.size(), 3);
  EXPECT_EQ(written, expected);
}

// ============================================================================ external applications

namespace {

// An executable Python script with Body, its first line the interpreter.
QString makeScript(const QString &File, const QString &Body)
{
  QFile script(File);
  // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(("#!/usr/bin/python3\n" + Body).toUtf8());
  script.close();
  // The execute right is added to the rights the file already has. Without it the script could not
  // be started as a program of its own, which is how the application links use it.
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  return File;
}

// Writes its argument vector as one JSON line per run.
QString makeRecorder(const QString &Folder, const QString &Log)
{
  // The log path becomes a Python string literal by way of JSON: the array ["/tmp/a b/runs.json"]
  // loses its brackets and leaves "/tmp/a b/runs.json" with quotes and any escapes in place. The
  // script opens the log for appending, so each run adds a line. Its own file name holds a blank,
  // so the program path is tested as well as the arguments.
  return makeScript(
      Folder + "/record args.py",
      QStringLiteral("import sys, json\nwith open(%1, 'a') as f:\n    f.write(json.dumps(sys.argv[1:]) + '\\n')\n")
          .arg(QString::fromUtf8(QJsonDocument(QJsonArray{Log}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
}

QList<QStringList> recordedRuns(const QString &Log)
{
  // A missing log means that nothing ran and gives an empty list, so the caller's check of the
  // count reports it.
  QList<QStringList> runs;
  QFile file(Log);
  if (!file.open(QIODevice::ReadOnly))
    return runs;
  // Splitting leaves an empty piece after the last newline, which is dropped. A run without
  // arguments is the line [] and is kept as an empty list, so it still counts as a run.
  for (const QByteArray &line : file.readAll().split('\n'))
    if (!line.isEmpty()) {
      QStringList args;
      for (const QJsonValue &arg : QJsonDocument::fromJson(line).array())
        args << arg.toString();
      runs << args;
    }
  return runs;
}

} // namespace

TEST_F(FileOperationsTest, ExternalApplicationsGetEachFileAndTagValueAsArgumentTextAndNoShell)
{
  const QString log = Scratch + "/runs.json";
  const QString recorder = makeRecorder(Scratch, log);
  TScriptedMessageBoxService answers;
  QStringList selected, one;
  Start([&](TLumoraMainForm &Form) {
    TAppLinkActions &links = module(Form).AppLinks();
    TVXAContainer *container = ListAndSelect(Form, "tblDetail.album = 'Gamma'");
    ASSERT_TRUE(container);
    container->GetSelectedFiles(selected, false, false);
    ASSERT_EQ(selected.size(), 3);
    // %wait% makes the call return only when the program has ended. Without it the runs could
    // write their lines in any order, and the log could be read before the last one is there.
    links.RunAppLink(recorder, "--first \"%files%\" %wait%");
    links.RunAppLink(recorder, "%wafiles% %wait%");
    links.RunAppLink(recorder, "%wait%");
    // The focused file's tag value and names inside their arguments.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.filename = 'b.mp3'"));
    container->GetSelectedFiles(one, false, false);
    // The title stands outside quotes in the template and contains a blank, yet must stay in one
    // argument: the template is split before the values go in. %FILENAME% in capitals shows that
    // placeholders are recognised in any case.
    links.RunAppLink(recorder, "--title=%title% \"%directory%/%FILENAME%\" %title_encoded% %wait%");
  });
  const QList<QStringList> runs = recordedRuns(log);
  // One run for the whole selection, three for %wafiles%, one without parameters and one for the
  // focused file make six.
  ASSERT_EQ(runs.size(), 6);
  EXPECT_EQ(runs[0], QStringList{"--first"} + selected);
  EXPECT_TRUE(selected.contains(Root + "/Gamma/a b \"c\".mp3"));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(runs[1 + i], QStringList{selected[i]}) << "one run per file, in selection order";
  EXPECT_EQ(runs[4], QStringList()) << "no parameters: no arguments";
  // The encoded title turns the blank into a plus sign and the other special characters into
  // percent codes: "$(touch x);" becomes "%24%28touch+x%29%3B".
  EXPECT_EQ(runs[5], QStringList({"--title=$(touch x);", Root + "/Gamma/b.mp3", "%24%28touch+x%29%3B"}));
  // Had a shell seen the title, it would have run touch and left a file named x in its working
  // folder. Both places where that could be are checked.
  EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/x"));
  EXPECT_FALSE(QFileInfo::exists(Scratch + "/x"));
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join("|").toStdString();
}

TEST_F(FileOperationsTest, TheApplicationsMenuRunsItsEntriesAndTheDefaultOneRunsOnTheFocusedFile)
{
  const QString log = Scratch + "/runs.json";
  const QString recorder = makeRecorder(Scratch, log);
  TScriptedMessageBoxService answers;
  QString focused;
  Start([&](TLumoraMainForm &Form) {
    TAppLinkActions &links = module(Form).AppLinks();
    TAdoConnection &system = TLumoraDataModules::Get()->System().Connection();
    // The links are kept in the system database and not in the collection, so restoring the
    // collection does not remove them. The table is emptied first to make the menu's size exact,
    // and again at the end because the launcher test counts on there being no default application.
    system.Execute("DELETE FROM tblAppLinks");
    system.Execute(
        "INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, 0), (?, ?, ?, 1)",
        {"Tag & list", recorder, "--all %files% %wait%", "Open", recorder, "--one \"%directory%/%filename%\" %wait%"});
    TVXAContainer *container = ListAndSelect(Form, "tblDetail.album = 'Alpha'", {1});
    ASSERT_TRUE(container);
    focused = container->GetSelectedFileName();
    QMenu *menu = links.AppLinkMenu();
    links.FillAppLinkMenus(menu, links.AppsToolbarPopupMenu());
    // The entry for the settings comes first and the applications start at index 2, in the order
    // they were inserted.
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0], module(Form).FindAction("ExtAppsSettingsAction"));
    // A single ampersand in a menu text marks a shortcut letter and would vanish from view, so the
    // menu has to double it.
    EXPECT_EQ(menu->actions()[2]->text(), "Tag && list");
    menu->actions()[2]->trigger();
    // The default is chosen by the isdefault column and not by position: "Open" was inserted
    // second. Its log line starts with --one, which tells it apart from the menu entry's --all.
    module(Form).FindAction("actLaunchDefaultApp")->trigger();
    system.Execute("DELETE FROM tblAppLinks");
  });
  const QList<QStringList> runs = recordedRuns(log);
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(runs[0], QStringList({"--all", focused}));
  EXPECT_EQ(runs[1], QStringList({"--one", focused}));
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join("|").toStdString();
}

TEST_F(FileOperationsTest, TheTrackListsMenuAndTheCommandToolbarOfferTheApplicationsOnTheSelection)
{
  const QString log = Scratch + "/runs.json";
  const QString recorder = makeRecorder(Scratch, log);
  TScriptedMessageBoxService answers;
  QStringList selected;
  Start([&](TLumoraMainForm &Form) {
    TAdoConnection &system = TLumoraDataModules::Get()->System().Connection();
    system.Execute("DELETE FROM tblAppLinks");
    system.Execute("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, 0)",
                   {"Loudness", recorder, "%files% %wait%"});
    TVXAContainer *container = ListAndSelect(Form, "tblDetail.album = 'Alpha'", {0, 1});
    ASSERT_TRUE(container);
    container->GetSelectedFiles(selected, false, false);
    // The track list's own submenu holds the applications only; the tool bar's also their settings.
    auto *listMenu = Form.DatabaseList()->findChild<QMenu *>("SMExtAppsTBXSubmenuItem");
    ASSERT_TRUE(listMenu);
    EXPECT_EQ(listMenu->title(), "External Applications");
    // The submenu is filled and switched on or off when its parent is about to show. Emitting the
    // signal does that without opening a popup; without it the entries checked below would not be
    // up to date.
    emit Form.DatabaseList()->ContextMenu()->aboutToShow();
    EXPECT_TRUE(listMenu->menuAction()->isEnabled());
    ASSERT_EQ(listMenu->actions().size(), 1);
    EXPECT_EQ(listMenu->actions()[0]->text(), "Loudness");
    QToolBar *bar = Form.BrowserFrame()->findChild<QToolBar *>("CommandSpTBXToolbar");
    ASSERT_TRUE(bar);
    // The submenu on the tool bar is found through the action that carries it. If the name matches
    // nothing, the pointer stays null and the next assertion stops the test before it is used.
    QMenu *barMenu = nullptr;
    for (QAction *action : bar->actions())
      if (action->objectName() == "ApplicationsSpTBXSubmenuItem")
        barMenu = action->menu();
    ASSERT_TRUE(barMenu);
    emit barMenu->aboutToShow();
    QStringList barEntries;
    for (QAction *action : barMenu->actions())
      if (!action->isSeparator())
        barEntries << action->text();
    // Separators are left out of the comparison, so this checks just the entries and their order:
    // the settings first, then the application.
    EXPECT_EQ(barEntries, QStringList({module(Form).FindAction("ExtAppsSettingsAction")->text(), "Loudness"}));
    listMenu->actions()[0]->trigger();
    // Without applications the submenu is offered disabled.
    system.Execute("DELETE FROM tblAppLinks");
    emit Form.DatabaseList()->ContextMenu()->aboutToShow();
    EXPECT_FALSE(listMenu->menuAction()->isEnabled());
  });
  const QList<QStringList> runs = recordedRuns(log);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0], selected);
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join("|").toStdString();
}

// The file browser's list has the submenu too, and runs the application on the files chosen there.
TEST_F(FileOperationsTest, TheFileBrowsersMenuOffersTheApplicationsOnItsSelectedFiles)
{
  const QString log = Scratch + "/runs.json";
  const QString recorder = makeRecorder(Scratch, log);
  TScriptedMessageBoxService answers;
  QStringList selected;
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TAdoConnection &system = TLumoraDataModules::Get()->System().Connection();
    system.Execute("DELETE FROM tblAppLinks");
    system.Execute("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, 0)",
                   {"Loudness", recorder, "%files% %wait%"});
    FireBrowserEvent(BrowserEvent::evShowFileBrowser);
    FireBrowserEvent(BrowserEvent::evShowFolder, Root + "/Gamma");
    TFBFileList *files = Form.FileBrowser();
    ASSERT_TRUE(files);
    // The folder has to be read completely, and the pending events handled, before the selection
    // is made. Selecting earlier could catch a list that is still being filled, and the count of
    // three would not be certain.
    files->GetContainer()->WaitForReading();
    QCoreApplication::processEvents();
    ASSERT_TRUE(files->isVisible());
    files->FindAction("SelectAllAction")->trigger();
    selected = files->GetSelectedAudioFiles();
    ASSERT_EQ(selected.size(), 3);
    auto *popup = files->findChild<QMenu *>("FBPopupMenu");
    auto *applications = files->findChild<QMenu *>("SMExtAppsTBXSubmenuItem");
    ASSERT_TRUE(popup && applications);
    EXPECT_EQ(applications->title(), "External Applications");
    // popup returns at once, unlike exec, so the test can go on while the menu is open. Showing it
    // also sends aboutToShow, which brings the applications submenu up to date.
    popup->popup(files->Tree()->viewport()->mapToGlobal(QPoint(40, 20)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(applications->menuAction()->isEnabled());
    ASSERT_EQ(applications->actions().size(), 1);
    EXPECT_EQ(applications->actions()[0]->text(), "Loudness");
    // The geometry of the entry is relative to the menu, so the menu's own position is added to
    // get screen coordinates. The submenu then opens at the right edge of its entry, as it would
    // for a user.
    applications->popup(popup->actionGeometry(applications->menuAction()).topRight() + popup->pos());
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup->grab().save(BinaryDir() + "/file-browser-menu.png"));
    EXPECT_TRUE(applications->grab().save(BinaryDir() + "/file-browser-applications.png"));
    applications->close();
    popup->close();
    applications->actions()[0]->trigger();
    // Without applications the submenu is offered disabled.
    system.Execute("DELETE FROM tblAppLinks");
    emit popup->aboutToShow();
    EXPECT_FALSE(applications->menuAction()->isEnabled());
    // Leaves the file browser for the details view again, so the browser opened here does not stay
    // the active view.
    FireBrowserEvent(BrowserEvent::evShowDetails);
    QCoreApplication::processEvents();
  });
  const QList<QStringList> runs = recordedRuns(log);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0], selected);
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join("|").toStdString();
}

TEST_F(FileOperationsTest, RefreshWaitsForTheProgramAndReadsTheFilesIntoTheirRows)
{
  // The script changes the files behind the program's back and never touches the collection, so
  // the new title can reach the rows only if the program reads the files again.
  const QString retag =
      makeScript(Scratch + "/retag.py", "import sys\nfrom mutagen.id3 import ID3, TIT2\n"
                                        "for f in sys.argv[1:]:\n"
                                        "    t = ID3(f); t.add(TIT2(encoding=3, text='Retagged')); t.save(f)\n");
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Gamma'", {0, 1}));
    TBrowserEvents events;
    // The template has %refresh% but no %wait%. Refresh includes waiting, since the files must be
    // finished before they are read again.
    module(Form).AppLinks().RunAppLink(retag, "%files% %refresh%");
    EXPECT_TRUE(events.Codes.contains(83));
  });
  // Two of the three Gamma tracks were selected. The next count shows that the third kept its
  // title, so only the files passed to the program were changed.
  EXPECT_EQ(rows("album = 'Gamma' AND title = 'Retagged'"), "2");
  EXPECT_EQ(rows("album = 'Gamma' AND title <> 'Retagged'"), "1");
}

TEST_F(FileOperationsTest, TheMp3GainTemplateStoresTheGainOfEverySelectedFile)
{
  TScriptedMessageBoxService answers;
  QStringList selected;
  Start([&](TLumoraMainForm &Form) {
    TVXAContainer *container = ListAndSelect(Form, "tblDetail.album = 'Gamma'");
    ASSERT_TRUE(container);
    container->GetSelectedFiles(selected, false, false);
    // The template's parameters with the refresh marker the dialog explains.
    module(Form).AppLinks().RunAppLink("/usr/bin/mp3gain", "-r -c %files% %refresh%");
  });
  ASSERT_EQ(selected.size(), 3);
  QByteArray out;
  // With -s c mp3gain prints the values stored in the tags and does not analyse anything. Three
  // result lines therefore show that the run started by the program stored a gain in each of the
  // three files.
  ASSERT_EQ(RunProgram("mp3gain", QStringList{"-s", "c"} + selected, &out), 0);
  EXPECT_EQ(out.count("Recommended \"Track\" dB change:"), 3) << out.toStdString();
  EXPECT_EQ(rows("album = 'Gamma'"), "3") << "read again, the rows stay";
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join("|").toStdString();
}

// Checks the expansion alone, without starting a program: the plan holds the arguments for each
// run and whether to wait and to read the files again.
TEST_F(FileOperationsTest, ExpandingKeepsQuotedGroupsAndPlaceholdersInsideTheirArguments)
{
  struct TCase
  {
    const char *Parameters;
    QStringList Arguments;
    bool Wait, Refresh;
  };
  const QStringList files = {"/m/a b.mp3", "/m/c\"d.mp3"};
  // %files% multiplies the argument it stands in, so "--in=%files%" gives two arguments that both
  // start with --in=. %filename% and %directory% mean the focused file only. The closing percent
  // sign of %refresh may be missing. In the last case the artist is itself "Ann %filename%" and
  // stays so: inserted values are not expanded a second time.
  const TCase cases[] = {
      {"", {}, false, false},
      {"%refresh%", {}, true, true},
      {"-a -s %files%", {"-a", "-s", "/m/a b.mp3", "/m/c\"d.mp3"}, false, false},
      {"--in=%files% %refresh", {"--in=/m/a b.mp3", "--in=/m/c\"d.mp3"}, true, true},
      {"\"%directory%/%filename%\"", {"/m/a b.mp3"}, false, false},
      {"%artist% \"by %Album%\" %wait%", {"Ann %filename%", "by A & B"}, true, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Parameters);
    // The tags come through a callback and not as values. The focused file is passed separately
    // from the list, as it is the one %directory% and %filename% refer to.
    const TAppLinkPlan plan = TAppLinkActions::ExpandAppLink("/bin/tool", c.Parameters, files, files[0], [] {
      return TAppLinkTags{"Ann %filename%", "A & B", "T"};
    });
    ASSERT_EQ(plan.Runs.size(), 1u);
    EXPECT_EQ(plan.Runs[0].Program, "/bin/tool");
    EXPECT_EQ(plan.Runs[0].Arguments, c.Arguments);
    EXPECT_EQ(plan.Wait, c.Wait);
    EXPECT_EQ(plan.Refresh, c.Refresh);
  }
  // No callback for tags is needed here, as the template names none. With %wafiles% the other
  // parameters are repeated for each file, so both runs start with -x.
  const TAppLinkPlan each = TAppLinkActions::ExpandAppLink("/bin/tool", "-x %wafiles% %refresh", files, files[0], {});
  ASSERT_EQ(each.Runs.size(), 2u);
  EXPECT_EQ(each.Runs[1].Arguments, QStringList({"-x", "/m/c\"d.mp3"}));
  EXPECT_FALSE(each.Refresh) << "a run per file re-reads nothing";
}

// ============================================================================ launchers

namespace {

// Every window a launcher opens, recorded by name (and page or artist).
struct TRecordingWindows
{
  QStringList Opened;
  std::function<void()> OnDatabaseManagement;
  // The functions capture this object, so it has to outlive their use. Tests that install them set
  // the windows back to an empty set before the recorder goes out of scope.
  TToolWindows Make()
  {
    TToolWindows windows;
    windows.ShowOptions = [this](int Page) {
      Opened << QStringLiteral("Options %1").arg(Page);
      return true;
    };
    windows.AddAudioCD = [this] {
      Opened << "Add Audio CD";
      return true;
    };
    windows.CoverManager = [this] { Opened << "Cover Manager"; };
    windows.Backup = [this] { Opened << "Backup"; };
    windows.AutoEnqueue = [this] { Opened << "Auto Enqueue"; };
    windows.DatabaseManagement = [this] {
      Opened << "Database Management";
      // Stands for what a user changes while the window is open: it runs before the window
      // returns, so the launcher sees the settings from before and after the change. Left empty,
      // the window changes nothing.
      if (OnDatabaseManagement)
        OnDatabaseManagement();
      return 1;
    };
    // Writes id, name and page in this order, so "Artist 7 Zed Zero 0" would be artist 7 opened on
    // page 0. Tests compare the whole text and so check all three at once.
    windows.EditArtistInfo = [this](int Id, const QString &Name, int Page) {
      Opened << QStringLiteral("Artist %1 %2 %3").arg(Id).arg(Name).arg(Page);
      return true;
    };
    return windows;
  }
};

} // namespace

TEST_F(FileOperationsTest, LaunchersOpenTheirWindowsBehindTheirGuardsAndSayWhatChanged)
{
  TScriptedMessageBoxService answers;
  TRecordingWindows recorded;
  TToolLauncherActions::SetToolWindows(recorded.Make());
  QList<QUrl> opened;
  LumoraFileOps::InstallUrlOpener([&opened](const QUrl &Url) {
    opened << Url;
    return true;
  });
  int asked = 0;
  // Refuses each request and counts it, so a launcher in party mode must ask once and then open
  // nothing. The function is static and stays set until it is replaced, which is why the test
  // clears it at the end.
  TActionDataModule::SetPartyModePasswordRequest([&asked](QWidget *) {
    ++asked;
    return false;
  });
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TLumoraSession &session = *TLumoraSession::GetSession();
    TApplicationEvents application;
    TBrowserEvents browser;
    // Triggering a disabled action does nothing in Qt. The check that it is enabled keeps the
    // later checks that nothing opened from passing merely because the command never ran.
    const auto trigger = [&](const char *Name) {
      QAction *action = actions.FindAction(Name);
      ASSERT_TRUE(action && action->isEnabled()) << Name;
      action->trigger();
    };
    trigger("actSettings");
    trigger("ExtAppsSettingsAction");
    trigger("WordReplacerAction");
    // No default application: the options open on the applications page.
    trigger("actLaunchDefaultApp");
    EXPECT_EQ(recorded.Opened, QStringList({"Options 1", "Options 4", "Options 8", "Options 4"}));
    // Each says that the settings changed; the window, re-applying them, announces the theme (27).
    application.Codes.removeAll(27);
    EXPECT_EQ(application.Codes, QList<int>({24, 24, 24, 24}));

    recorded.Opened.clear();
    // While files are being added, the audio CD and backup commands have to refuse, each with its
    // own message and without opening a window. The flag belongs to the session and is taken back
    // before the commands are tried again.
    session.SetAddingFiles(true);
    trigger("actAddAudioCD");
    trigger("actBackup");
    EXPECT_TRUE(recorded.Opened.isEmpty());
    ASSERT_EQ(answers.Asked().size(), 2);
    EXPECT_EQ(answers.Asked()[0], actionText(4));
    session.SetAddingFiles(false);
    // With no adding running the window opens; the adding job it starts tells the views of the
    // disc's tracks (AddAudioCDEndToEnd).
    trigger("actAddAudioCD");
    EXPECT_EQ(recorded.Opened, QStringList({"Add Audio CD"}));
    browser.Codes.clear();
    TRegLumora store;
    // The same command is run with thumbnail mode off and on, since the event 111 may be sent only
    // in the second case. The setting is then switched off again for the rest of the test.
    store.SetThumbnailMode(false);
    trigger("AddAlbumPicturesWizardAction");
    EXPECT_FALSE(browser.Codes.contains(111));
    store.SetThumbnailMode(true);
    trigger("AddAlbumPicturesWizardAction");
    store.SetThumbnailMode(false);
    EXPECT_TRUE(browser.Codes.contains(111));
    recorded.Opened.clear();
    trigger("ConfigureAutoEnqueueAction");
    EXPECT_EQ(recorded.Opened, QStringList({"Auto Enqueue"}));

    // A management run that changes only a PostgreSQL database's name switches nothing; one that
    // changes the file database does.
    const int type = store.GetDatabaseType();
    // These settings are changed below to imitate a visit to the database window. They are kept
    // and written back afterwards, because the running program and later tests go on using them.
    const QString name = store.GetDatabaseName(), recent = store.GetRecentDatabase();
    store.SetDatabaseType(4);
    recorded.OnDatabaseManagement = [&store] { store.SetDatabaseName("other"); };
    application.Codes.clear();
    browser.Codes.clear();
    trigger("DatabaseManagementAction");
    EXPECT_TRUE(application.Codes.isEmpty());
    EXPECT_TRUE(browser.Codes.isEmpty());
    store.SetDatabaseType(1);
    // The recent database names the same file again, written otherwise: the main window's
    // reconnect on the switch finds the collection it has.
    recorded.OnDatabaseManagement = [&store, recent] {
      // With a recent database /data/a.sqlite this stores /data/./a.sqlite: another text, so the
      // launcher sees a change, but the same file on disk.
      store.SetRecentDatabase(QFileInfo(recent).path() + "/./" + QFileInfo(recent).fileName());
    };
    trigger("DatabaseManagementAction");
    store.SetDatabaseType(type);
    store.SetDatabaseName(name);
    store.SetRecentDatabase(recent);
    // What the views do in answer fires more events; these come first and in this order.
    ASSERT_FALSE(application.Codes.isEmpty());
    EXPECT_EQ(application.Codes.first(), 8);
    // Views that refresh add codes of their own in between, so only these five are picked out. The
    // comparison then requires each of them exactly once and in this order.
    QList<int> switched;
    for (int code : browser.Codes)
      if (QList<int>({96, 80, 79, 83, 103}).contains(code))
        switched << code;
    EXPECT_EQ(switched, QList<int>({96, 80, 79, 83, 103}));

    // Party mode: the help and web commands open their pages without asking, every launcher asks.
    session.SetPartyMode(true);
    recorded.Opened.clear();
    for (const char *help : {"ForumsAction", "TellAFriendAction", "OfficialWebSiteAction", "HelpOnlineAction",
                             "TutorialsAction", "HelpTOCAction", "QuickGuideAction"})
      trigger(help);
    EXPECT_EQ(asked, 0);
    // Each of these has to ask for the password before doing anything else. A new launcher with
    // this guard belongs in the list; the expected number of requests follows from its size.
    const char *const launchers[] = {"actSettings",
                                     "ExtAppsSettingsAction",
                                     "actAddAudioCD",
                                     "actBackup",
                                     "AddAlbumPicturesWizardAction",
                                     "DatabaseManagementAction",
                                     "MIBEditBiographyAction",
                                     "SFVManagerAction",
                                     "AddCustomItemsAction",
                                     "actMPEGAnalyzer",
                                     "actFRWizard",
                                     "ImportItunesDBAction",
                                     "ImportWMPDBAction",
                                     "ImportMMDBAction",
                                     "ConfigureAutoEnqueueAction"};
    for (const char *launcher : launchers)
      trigger(launcher);
    session.SetPartyMode(false);
    EXPECT_EQ(asked, int(std::size(launchers)));
    EXPECT_TRUE(recorded.Opened.isEmpty()) << recorded.Opened.join("|").toStdString();
  });
  // The replaced windows, password request and URL opener are static and refer to local objects of
  // this test. They are cleared only after the program has ended, and before those objects go.
  TActionDataModule::SetPartyModePasswordRequest({});
  TToolLauncherActions::SetToolWindows({});
  LumoraFileOps::InstallUrlOpener({});
  // The addresses arrive in the order of the seven help commands above, so index 1 belongs to
  // TellAFriendAction and 5 and 6 to the help contents and the quick guide. Reordering that list
  // changes these indexes.
  ASSERT_EQ(opened.size(), 7);
  EXPECT_TRUE(opened[0].toString().endsWith("/forum/")) << opened[0].toString().toStdString();
  // Catches a base address ending in a slash being joined to a path starting with one.
  EXPECT_FALSE(opened[0].toString().contains("//forum")) << opened[0].toString().toStdString();
  EXPECT_EQ(opened[1].scheme(), "mailto");
  // The help and the quick guide are the contents page of the help shipped with the program.
  for (const int i : {5, 6}) {
    EXPECT_TRUE(opened[i].isLocalFile()) << opened[i].toString().toStdString();
    EXPECT_EQ(QFileInfo(opened[i].toLocalFile()).fileName().toStdString(), "index.html");
    EXPECT_TRUE(QFileInfo::exists(opened[i].toLocalFile())) << opened[i].toString().toStdString();
  }
}

TEST_F(FileOperationsTest, ToolsOnTheSelectionRefuseWhatTheyCannotWorkOn)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.filename = '03.flac'"));
    // A window would wait here for ever: none opens.
    actions.FindAction("actMPEGAnalyzer")->trigger();
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_EQ(answers.Asked()[0], miscText(309));
    // A rename while tags are being written would work on the same files, so the wizard has to
    // refuse with a message. The flag is set by hand here and taken back at once, as it belongs to
    // the session.
    TLumoraSession::GetSession()->SetApplyingTags(true);
    actions.FindAction("actFRWizard")->trigger();
    TLumoraSession::GetSession()->SetApplyingTags(false);
    ASSERT_EQ(answers.Asked().size(), 2);
    EXPECT_EQ(answers.Asked()[1], actionText(3));
  });
}

TEST_F(FileOperationsTest, TheRenameWizardSaysWhenItFinishedAndNothingWhenCancelled)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    TApplicationEvents application;
    int shown = 0;
    // Queues what to do in the wizard and then triggers the action, which returns only when the
    // wizard has closed. The counter shown proves that a wizard really opened both times;
    // otherwise the check for no balloon after cancelling would prove little.
    const auto runWizard = [&](bool Finish) {
      QTimer::singleShot(0, [&shown, Finish] {
        auto *wizard = qobject_cast<TFileRenameWizardDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        ++shown;
        if (!Finish) {
          wizard->GetCancelButton()->click();
          return;
        }
        // The last page with nothing to rename: finishing renames nothing.
        wizard->SetPageIndex(1);
        wizard->GoNext();
      });
      module(Form).FindAction("actFRWizard")->trigger();
    };
    runWizard(false);
    EXPECT_TRUE(application.Popups.isEmpty());
    runWizard(true);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(application.Popups, QStringList({actionText(8) + "|" + actionText(9)}));
    // Nothing failed: the balloon speaks of no files left unrenamed.
    EXPECT_EQ(actionText(9), "The files have been renamed.");

    // A file renamed onto the name of another: the log lists it, and the balloon says so.
    application.Popups.clear();
    bool logShown = false;
    QTimer closeLog;
    // A repeating timer, because the log opens only after the wizard has tried to rename, at a
    // moment the test cannot know. While another window is the active one the cast gives null and
    // the tick does nothing.
    QObject::connect(&closeLog, &QTimer::timeout, [&] {
      if (auto *log = qobject_cast<TErrorLogDialogForm *>(QApplication::activeModalWidget())) {
        logShown = true;
        log->reject();
      }
    });
    closeLog.start(10);
    QTimer::singleShot(0, [&] {
      auto *wizard = qobject_cast<TFileRenameWizardDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(wizard, nullptr);
      wizard->SetPageIndex(1);
      TFilerenameWizardPreviewFrame &page = *wizard->Page2();
      TFRW_Field title;
      title.Name = TFRWParserObject().GetDisplayName(QStringLiteral("FIELD_TITLE_MAIN"));
      TFRW_Template names;
      names.FileFields = {title};
      page.BuildPreview(names);
      // Records the failure and cancels the wizard where an assertion would only leave this
      // function: the modal window would stay open and the test would never end. Row 2 is read
      // below, so the rows must exist first.
      if (page.Rows().size() < 4) {
        ADD_FAILURE() << page.Rows().size() << " preview rows";
        wizard->GetCancelButton()->click();
        return;
      }
      // The even rows from 2 on are given action 2, so that the file whose name is borrowed below
      // keeps that name.
      for (std::size_t row = 2; row < page.Rows().size(); row += 2)
        page.SetRowAction(int(row), 2);
      // Row 0 gets the present file name of row 2. The selected files share one folder, so the new
      // name is already in use there and this rename has to fail.
      page.SetRowName(0, QFileInfo(page.Rows()[2].OldName).fileName());
      page.SetRowAction(0, 1);
      wizard->GoNext();
    });
    module(Form).FindAction("actFRWizard")->trigger();
    closeLog.stop();
    EXPECT_TRUE(logShown);
    EXPECT_EQ(application.Popups, QStringList({actionText(8) + "|" + actionText(14)}));
    EXPECT_EQ(actionText(14), "The rename wizard has finished; files it could not rename were listed in its log.");
  });
  // Neither cancelling, nor finishing with nothing to do, nor the failed rename may cost a row.
  EXPECT_EQ(rows("album = 'Alpha'"), "3");
}

TEST_F(FileOperationsTest, EditArtistInfoFindsOrMakesTheArtistAndOpensTheRelationsPageOnce)
{
  TScriptedMessageBoxService answers;
  TRecordingWindows recorded;
  TToolLauncherActions::SetToolWindows(recorded.Make());
  // The artist can be given by name or as "id_" followed by the number. This id serves for the
  // second form, while Zed Zero, who is not in the collection yet, is given by name.
  const QString ann = Sqlite(Collection, "SELECT Artist_ID FROM tblArtists WHERE ArtistName = 'Ann Arbor'");
  ASSERT_FALSE(ann.isEmpty());
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TLumoraSession &session = *TLumoraSession::GetSession();
    TBrowserEvents events;
    session.SetActionArtistName("Zed Zero");
    actions.FindAction("MIBEditBiographyAction")->trigger();
    session.SetActionArtistName("id_" + ann);
    // The page is used up by one opening. Of the two triggers that follow, the first opens page 1
    // and the second page 0, although the artist is still the same.
    session.SetEditRelationsPage(1);
    actions.FindAction("MIBEditBiographyAction")->trigger();
    actions.FindAction("MIBEditBiographyAction")->trigger();
    EXPECT_EQ(events.Codes.count(163), 3);
    // Automation clients ask for the relations page by its own method.
    ASSERT_TRUE(Form.Controller());
    Form.Controller()->EditRelations("id_" + ann);
    Form.Controller()->EditBiography("id_" + ann);
    // The editor opens once the caller has its answer.
    QCoreApplication::processEvents();
    // The artist set for the action has to be gone once the editor has opened, so that a later
    // command does not pick up an old one.
    EXPECT_EQ(session.ActionArtistName(), "");
  });
  TToolLauncherActions::SetToolWindows({});
  const QString zed = Sqlite(Collection, "SELECT Artist_ID FROM tblArtists WHERE ArtistName = 'Zed Zero'");
  ASSERT_FALSE(zed.isEmpty()) << "the missing artist was made";
  // Five openings in order: three from the menu action, then the relations and the biography asked
  // for through the controller. The last two show that the page of one request does not leak into
  // the next.
  EXPECT_EQ(recorded.Opened, QStringList({"Artist " + zed + " Zed Zero 0", "Artist " + ann + " Ann Arbor 1",
                                          "Artist " + ann + " Ann Arbor 0", "Artist " + ann + " Ann Arbor 1",
                                          "Artist " + ann + " Ann Arbor 0"}));
}

TEST_F(FileOperationsTest, SelectionCommandsChangeTheSelectionAndTheOrderOfTheList)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    // No track has this album, so the list is empty but its container exists. Selecting everything
    // in an empty list has to say so and not pass in silence.
    TVXAContainer *container = ListAndSelect(Form, "tblDetail.album = 'Nowhere'");
    ASSERT_TRUE(container);
    actions.FindAction("SelectAllAction")->trigger();
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_EQ(answers.Asked()[0], miscText(63));

    container = ListAndSelect(Form, "tblDetail.album = 'Gamma'", {1, 2});
    QStringList before;
    // The order is read from the top level of the container's model, which is what the command
    // changes, and before and after are read in the same way.
    for (int row = 0; row < container->GetTotalCount(); ++row)
      before << TVXAContainer::GetNodeFileName(container->Model()->Top(row));
    // Rows 1 and 2 are selected and move as one block: from a, b, c the order becomes b, c, a.
    actions.FindAction("MoveUpAction")->trigger();
    QStringList after;
    for (int row = 0; row < container->GetTotalCount(); ++row)
      after << TVXAContainer::GetNodeFileName(container->Model()->Top(row));
    EXPECT_EQ(after, QStringList({before[1], before[2], before[0]})) << "the selected block went up one row";

    // Every file is there: nothing is unavailable.
    actions.FindAction("SelectUnavailableAction")->trigger();
    // Two rows were selected before, so a count of zero also shows that the command replaces the
    // old selection and does not add to it.
    EXPECT_EQ(container->GetSelectedCount(), 0);
  });
}

// ============================================================================ playlist menus

namespace {

// The captions of a menu, sub-menus as "caption[...]", a disabled one marked "(off)".
QString menuText(const QMenu *Menu)
{
  QStringList items;
  // Works through the submenus recursively, so one string describes the whole tree: a submenu
  // Moods holding Calm with Night reads "Moods[Calm[Night]]". Only submenus get the "(off)" mark;
  // a plain entry that is disabled is not marked.
  for (QAction *action : Menu->actions()) {
    if (action->isSeparator())
      items << "-";
    else if (action->menu())
      items << action->text() + (action->menu()->isEnabled() ? "" : "(off)") + "[" + menuText(action->menu()) + "]";
    else
      items << action->text();
  }
  return items.join(", ");
}

} // namespace

TEST_F(FileOperationsTest, ColumnsSavedUnderANameLoadBackIntoTheListsColumnFile)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    TVXAContainer *container = module(Form).GetBrowserContainer();
    ASSERT_NE(container, nullptr);
    // The column file the list had at the start. Both halves of the test need it: saving switches
    // the setting to the new file, while loading has to leave the list on this one.
    const QString own = container->ColumnFile();
    QTimer::singleShot(0, [] {
      auto *form = qobject_cast<TSaveWizardTemplateDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->DescriptionEdit()->setText("Narrow set");
      form->OKButton()->click();
    });
    module(Form).FindAction("actSaveColumnsAs")->trigger();
    const QString saved = TSaveWizardTemplateDialogForm::GetKindFolder(wtkColumnsDBE) + "Narrow set.xml";
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(TSaveWizardTemplateDialogForm::GetTemplateDescription(saved), "Narrow set");
    EXPECT_EQ(TRegLumora().GetColumnFile(), saved);

    // The list's own file takes the chosen template's text.
    TRegLumora().SetColumnFile(own);
    // Saving made the new template the current one. Going back to the old file first is what lets
    // the loading below show a difference.
    container->CreateColumnsFromFile(own);
    // If the list's own file already had this description, the check after loading would hold even
    // if nothing had been loaded.
    ASSERT_NE(container->ColumnDescription(), "Narrow set");
    QTimer::singleShot(0, [saved] {
      auto *form = qobject_cast<TSaveWizardTemplateDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      QTreeWidget *list = form->TemplatesListView();
      // The template is found by its file name, since the folder may hold others and their order
      // is not known.
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (form->GetTemplateFileName(i) == saved)
          list->setCurrentItem(list->topLevelItem(i));
      form->OKButton()->click();
    });
    module(Form).FindAction("actLoadColumns")->trigger();
    EXPECT_EQ(container->ColumnFile(), own);
    EXPECT_EQ(container->ColumnDescription(), "Narrow set");
    // The comparison is byte for byte: the text of the template is taken over into the list's own
    // file, and the template stays as it is.
    QFile a(own), b(saved);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
  });
}

TEST_F(FileOperationsTest, TheSortAndColumnDialogsChangeTheShownTrackList)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TVXAContainer *container = ListAndSelect(Form, "tblDetail.album = 'Alpha'");
    ASSERT_NE(container, nullptr);
    QTreeView *tree = container->GetTree();
    const auto shownTitles = [&] {
      QStringList titles;
      // The column is looked up by its id on each call, because its position depends on the column
      // file in use. The titles are read as the view shows them, after sorting.
      const int column = container->IndexOfColumn("cn_title");
      for (int row = 0; row < tree->model()->rowCount(); ++row)
        titles << tree->model()->index(row, column).data().toString();
      return titles;
    };
    const TColumnTranslator translator(2);

    // The title, descending, as the only key: the list takes it at once.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TFileListSortForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      // Before changing anything, checks that the dialog opens with the key the list is sorted by
      // now and not with a fixed default.
      EXPECT_EQ(form->SortComboBox(0)->currentText(), translator.GetCaption(container->SortLevel(0).ColumnId));
      form->SortComboBox(0)->setCurrentText(translator.GetCaption("cn_title"));
      form->DescendingButton(0)->setChecked(true);
      // The first choice means no key, as the empty second sort setting shows afterwards. With
      // both cleared, the order depends on the title alone.
      form->SortComboBox(1)->setCurrentIndex(0);
      form->SortComboBox(2)->setCurrentIndex(0);
      form->OKButton()->click();
    });
    module(Form).FindAction("SortingAction")->trigger();
    EXPECT_EQ(TRegLumora().GetSort1(), "cn_title");
    EXPECT_FALSE(TRegLumora().GetAsc1());
    EXPECT_EQ(TRegLumora().GetSort2(), "");
    // Alphabetically the titles are First, Second, Third, so descending gives them in reverse. The
    // rows are read straight after the action, without a new query by the test.
    EXPECT_EQ(shownTitles(), (QStringList{"Third", "Second", "First"}));

    // The title column unticked and the list's own column file rewritten with it.
    const QString own = container->ColumnFile();
    // The column has to be visible at first, or unticking it would change nothing and the test
    // would prove nothing.
    ASSERT_FALSE(tree->header()->isSectionHidden(container->IndexOfColumn("cn_title")));
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TSelectColumnsDialogBaseForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->FileName(), own);
      for (int row = 0; row < form->Rows()->rowCount(); ++row)
        if (form->Rows()->item(row, 0)->data(Qt::UserRole).toString() == "cn_title")
          form->Rows()->item(row, 0)->setCheckState(Qt::Unchecked);
      form->grab().save(BinaryDir() + "/change-columns-window.png");
      form->OKButton()->click();
    });
    module(Form).FindAction("actConfigureColumns")->trigger();
    EXPECT_EQ(container->ColumnFile(), own);
    const int title = container->IndexOfColumn("cn_title");
    // Either result counts as gone: the column is no longer in the list, or it is there but
    // hidden.
    EXPECT_TRUE(title < 0 || tree->header()->isSectionHidden(title));
    // Looks for the line of this column in the rewritten file. If there is none, value(0) gives an
    // empty string and the next check fails instead of reading past the end.
    const QString titleLine = QString::fromUtf8(contents(own)).split('\n').filter("\"cn_title\"").value(0);
    EXPECT_TRUE(titleLine.contains("visible=\"0\"")) << titleLine.toStdString();
  });
}

TEST_F(FileOperationsTest, PlaylistMenusListFoldersBeforePlaylistsAndSmartPlaylistsWithoutEmptyTemplates)
{
  // Calm lies inside Moods and Empty holds nothing, so nesting and an empty folder are both
  // covered.
  Sqlite(Collection, "INSERT INTO tblPlaylistFolders (folder_id, folder_name, folder_parent_id) VALUES "
                     "(1, 'Moods', NULL), (2, 'Empty', NULL), (3, 'Calm', 1)");
  Sqlite(Collection,
         "INSERT INTO tblPlaylists (Playlist_ID, Name, System, folder_id) VALUES "
         "(11, 'Zeta', 0, NULL), (12, 'Alpha list', 0, NULL), (13, 'Rock & Roll', 0, 1), (14, 'Night', 0, 3), "
         "(15, 'Recent', 1, NULL)");
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TPlaylistMenuActions &menus = module(Form).PlaylistMenus();
    QMenu add, play;
    // One call fills both menus. Only the first gets the entry for a new playlist; the two flags
    // choose which action stands there, and a null second menu is simply left out.
    menus.FillAddToPlaylistMenu(&add, &play, false, false);
    // Folders come before playlists on each level, both by name and not by id: Alpha list stands
    // before Zeta although its id is higher. Recent, entered with System 1, does not appear, and
    // the ampersand in Rock & Roll is doubled for the menu.
    EXPECT_EQ(menuText(&add),
              "Add to New Playlist..., -, Empty(off)[], Moods[Calm[Night], Rock && Roll], Alpha list, Zeta");
    EXPECT_EQ(add.actions().first(), module(Form).FindAction("AddToNewPlaylistAction"));
    EXPECT_EQ(menuText(&play), "Empty(off)[], Moods[Calm[Night], Rock && Roll], Alpha list, Zeta");
    // Each playlist entry carries its id as a property, so the command does not have to find the
    // playlist by its text. The last one is Zeta with id 11.
    EXPECT_EQ(play.actions().last()->property("lumoraPlaylistId").toInt(), 11);
    menus.FillAddToPlaylistMenu(&add, nullptr, true, false);
    EXPECT_EQ(add.actions().first(), module(Form).FindAction("AddToNewPlaylistAPAction"));
    menus.FillAddToPlaylistMenu(&add, nullptr, false, true);
    EXPECT_EQ(add.actions().first(), module(Form).FindAction("AddToNewPlaylistIPAction"));

    // Adding the selection appends its tracks to the playlist.
    menus.FillAddToPlaylistMenu(&add, nullptr, false, false);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    // The last entry is again Zeta, because the menu was filled anew. The three selected tracks
    // are counted in tblEntries after the program has ended.
    add.actions().last()->trigger();

    const QString root = L2Global()->GetSmartPlaylistsTemplateFolder();
    // Removes templates that are already there, so the menu holds just the three files made here.
    QDir(root).removeRecursively();
    QDir().mkpath(root + "/Decades");
    // Broken.xml is created but left with no content, and a template of size zero must not be
    // offered. The other two need only a minimal root element to be listed.
    for (const char *name : {"/Top rated.xml", "/Decades/Eighties.xml", "/Broken.xml"}) {
      QFile file(root + name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      if (QLatin1String(name) != QLatin1String("/Broken.xml"))
        file.write("<SmartPlaylist/>");
    }
    QMenu smart;
    menus.FillSmartPlaylistMenu(&smart);
    EXPECT_EQ(menuText(&smart), "Decades[Eighties], Top rated");
    // The status tip carries the template's path. Both sides are cleaned because the folder may
    // end in a slash, which would give a double one when the name is appended.
    EXPECT_EQ(QDir::cleanPath(smart.actions().last()->statusTip()), QDir::cleanPath(root + "/Top rated.xml"));
    QDir(root).removeRecursively();

    menus.FillAddToPlaylistMenu(&add, &play, false, false);
    add.move(0, 0);
    add.show();
    add.grab().save(BinaryDir() + "/playlist-add-menu.png");
    add.hide();
  });
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblEntries WHERE playlist_id = 11"), "3");
}

TEST_F(FileOperationsTest, AddToNewPlaylistRefusesATakenNameAndCreatesTheNamedPlaylistWithTheSelection)
{
  Sqlite(Collection, "INSERT INTO tblPlaylists (Playlist_ID, Name, System, folder_id) VALUES (11, 'Zeta', 0, NULL)");
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    QAction *add = module(Form).FindAction("AddToNewPlaylistAction");
    ASSERT_NE(add, nullptr);

    // Cancel creates nothing.
    QTimer::singleShot(0, [] {
      auto *form = qobject_cast<TNewPlaylistDialogBaseForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->NameComboBox()->setEditText("Never");
      form->reject();
    });
    add->trigger();

    // A taken name (in any case) or blanks keep OK disabled; a free name with a comment is created.
    TApplicationEvents events;
    // Set in the last line of the answer, so it is true only if the dialog opened and none of the
    // assertions in between ended the function early.
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
      auto *form = qobject_cast<TNewPlaylistDialogBaseForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      auto *warning = form->findChild<QWidget *>("WarningLabel");
      ASSERT_NE(warning, nullptr);
      // The same name, the name in other letter case, and blanks only, which count as no name.
      for (const char *taken : {"Zeta", "zeta", "   "}) {
        form->NameComboBox()->setEditText(taken);
        EXPECT_FALSE(form->OkButton()->isEnabled()) << taken;
      }
      // The loop ended with blanks, so the taken name is entered again before the warning is
      // checked. A free name then has to hide the warning as well as enable the button.
      form->NameComboBox()->setEditText("Zeta");
      EXPECT_TRUE(warning->isVisibleTo(form));
      form->NameComboBox()->setEditText("Road trip");
      form->CommentEdit()->setText("Summer & sun");
      EXPECT_TRUE(form->OkButton()->isEnabled());
      EXPECT_FALSE(warning->isVisibleTo(form));
      form->grab().save(BinaryDir() + "/new-playlist-dialog.png");
      form->OkButton()->click();
      checked = true;
    });
    add->trigger();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(events.Codes.contains(47));
  });
  // The name typed before cancelling must not have reached the collection.
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblPlaylists WHERE Name = 'Never'"), "0");
  EXPECT_EQ(Sqlite(Collection, "SELECT Comment FROM tblPlaylists WHERE Name = 'Road trip'"), "Summer & sun");
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblEntries e JOIN tblPlaylists p ON p.Playlist_ID = e.playlist_id "
                               "WHERE p.Name = 'Road trip'"),
            "3");
}

TEST_F(FileOperationsTest, ExportingTheSelectionStoresTheChoiceAndWritesOneEntryPerRow)
{
  const QString playlist = Scratch + "/lists/alpha.m3u";
  QDir().mkpath(Scratch + "/lists");
  TPlaylistMenuActions::TExportChoice answer;
  QString focused;
  TPlaylistMenuActions::SetExportDialog([&](const QString &Focused, const TPlaylistMenuActions::TExportChoice &) {
    focused = Focused;
    return answer;
  });
  TScriptedMessageBoxService answers;
  TRegLumora store;
  // Start values that differ from the later choice, so that both unchanged settings after
  // cancelling and changed ones after exporting can be told apart.
  store.SetPlaylistExportFormat(0);
  store.SetPlaylistExportExtended(false);
  const QString lastPath = store.GetPlaylistExportLastPath();
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    module(Form).FindAction("actExportPlaylist")->trigger();
    EXPECT_EQ(TRegLumora().GetPlaylistExportFormat(), 0) << "cancelled: no setting changes";
    EXPECT_EQ(TRegLumora().GetPlaylistExportLastPath(), lastPath);
    // File, format, relative paths and extended lines, in this order. The settings read after the
    // program ends have to show the same values.
    answer = {playlist, 1, false, true};
    module(Form).FindAction("actExportPlaylist")->trigger();
  });
  TPlaylistMenuActions::SetExportDialog({});
  EXPECT_TRUE(focused.startsWith(Root + "/Alpha/")) << focused.toStdString();
  EXPECT_EQ(store.GetPlaylistExportFormat(), 1);
  EXPECT_TRUE(store.GetPlaylistExportExtended());
  EXPECT_FALSE(store.GetPlaylistExportRelative());
  // The folder is remembered and not the file, so the next export can start in the same place.
  EXPECT_EQ(store.GetPlaylistExportLastPath(), Scratch + "/lists");
  // The playlist is read back through the program's own M3U class. The names are sorted, as the
  // test checks which files are in it and not their order, and they are full paths because
  // relative ones were not chosen.
  TM3UClass written;
  written.LoadFromFile(playlist);
  QStringList files;
  written.GetFileNames(files);
  files.sort();
  EXPECT_EQ(files, QStringList({Root + "/Alpha/01.mp3", Root + "/Alpha/02.mp3", Root + "/Alpha/03.flac"}));
  // The extended lines carry the naming pattern's text.
  const QByteArray text = contents(playlist);
  // One extended line for each of the three rows, with the artist and title from the collection in
  // its text.
  EXPECT_EQ(text.count("#EXTINF:"), 3) << text.toStdString();
  EXPECT_TRUE(text.contains("Ann Arbor - First")) << text.toStdString();
}

} // namespace FileOperationsTest_cpp
