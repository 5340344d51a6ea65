// The jobs behind the action list, run in the program on a collection the adding job filled from
// generated files: tag write-back, value and removal commands, adding and synchronising folders,
// pending jobs. Files are checked with mutagen, rows with sqlite3.

#include "JobActionsTestSupport.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "browser/album/SelectAlbumBaseFormUnit.h"
#include "browser/album/ViewAlbumContentsFormUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/journal/LoggerUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "Typing.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/collection/TrackCategoryFormsUnit.h"
#include "management/adding/FolderTreeBinding.h"
#include "management/adding/SynchronizeFilesFormUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/drives/Drives.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/BatchTagActionsUnit.h"
#include "shell/actions/CategoryActionsUnit.h"
#include "shell/actions/PendingJobActionsUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tagtools/DBToTagFormUnit.h"
#include "tagtools/FilePropertiesFormUnit.h"
#include "tagtools/adjust/TagActionModelUnit.h"
#include "tagtools/adjust/TagAdjustFormUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <QThread>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include <sys/resource.h>
#include <sys/wait.h>

namespace JobActionsTest_cpp {

using namespace lumora::test;

namespace {

// Reads the program's own message text from the translation engine, so an expectation names a
// message by its index and still holds when the wording changes. The tests use 2 for "nothing
// new", 3 for a command refused while a job runs, 5 for the question on cancelling the adding, 32
// for the ambiguous volume and 42 for a folder that is no drive.
QString actionText(int Index) { return TLumoraTranslationEngine::GetInstance().GetCategoryString("ActionDM", Index); }

// Records the file lists it was given; waits for Release before it ends when Hold is set.
class TRecordingWriter : public TThrededTagUpdateManager
{
public:
  // The writer keeps references to the test's vector and flag, so both must outlive it. The tests
  // declare them before Start and wait until no writer runs before the lambda ends.
  TRecordingWriter(const TToolFileList &List, std::vector<QStringList> &Written, std::atomic<bool> &Hold)
      : TThrededTagUpdateManager(List, true, false, std::nullopt), FWritten(Written), FHold(Hold)
  {}

protected:
  // Replaces the base class's run without calling it, so no file is touched: a test that uses this
  // writer checks the order and content of the lists, never the tags.
  void run() override
  {
    // The name is published before the wait below, so a test can wait until CurrentFileName()
    // reports the file and then knows that the writer is held with that file in work. An empty
    // list has no name at index 0.
    if (FileList().GetCount() > 0)
      SetCurrentFileName(FileList().GetFileName(0));
    // Runs on the writer's thread, so the main thread goes on meanwhile. Once the flag is false
    // the loop ends within about 5 ms; a writer made after that does not wait at all.
    while (FHold.load())
      QThread::msleep(5);
    QStringList files;
    for (int i = 0; i < FileList().GetCount(); ++i)
      files << FileList().GetFileName(i);
    // Added only after the release, so the order of the entries is the order in which the writers
    // finished. The tests read the vector when no writer runs any more.
    FWritten.push_back(files);
  }

private:
  std::vector<QStringList> &FWritten;
  std::atomic<bool> &FHold;
};

// A player that is nothing but a file name: it counts as playing while FileName is not empty. A
// test makes a file busy by setting the name and frees it by clearing it. Stop and SuspendPlayback
// do nothing, so the program cannot free the file by itself.
class TFakePlayer : public TPlayerGuardView
{
public:
  QString FileName;
  QString GetFileName() const override { return FileName; }
  bool IsPlaying() const override { return !FileName.isEmpty(); }
  bool CanPlay(const QString &) const override { return true; }
  // Leaves the name behind as evidence, so a test sees from FileName whether the program really
  // started the file.
  void Play(const QString &File) override { FileName = File; }
  void Stop() override {}
  void SuspendPlayback() override {}
  void ResumePlayback(bool, const QString &) override {}
  bool IsSuspended() const override { return false; }
};

// Every browser event of the program while it exists.
class TBrowserEvents : public ILumoraEventListener
{
public:
  TBrowserEvents() { TLumoraBrowserEventManager::Get()->AddListener(this); }
  // The listener is removed by its name, not by its pointer, so the name must stay the same for
  // the whole life of the object and two of these must not be registered at once.
  ~TBrowserEvents() override { TLumoraBrowserEventManager::Get()->RemoveListener(GetListenerName()); }
  QString GetListenerName() const override { return QStringLiteral("job test events"); }
  // Codes and Values grow together, so an event has the same index in both. ValueOf relies on
  // this; a test that clears only Codes may afterwards ask just which codes arrived.
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    Codes << Code;
    Values << Value;
  }
  // Gives the value of the first event with this code. Without such an event indexOf returns -1
  // and the list answers with an invalid QVariant, whose text is empty; tests therefore assert
  // that the code arrived first.
  QVariant ValueOf(int Code) const { return Values.value(Codes.indexOf(Code)); }
  QList<int> Codes;
  QVariantList Values;
};

// All tests share one generated collection through the static members, and SetUp puts the
// untouched copy back before each. A test may therefore change, move or delete files and rows
// freely, but anything it sets in the program's global objects it must undo itself or leave to
// TearDown.
class JobActionsTest : public ::testing::Test
{
protected:
  // The music folder as a watched folder of the automatic synchronisation.
  static void watchRootForAutoSync()
  {
    // The row needs a volume, and the collection's lowest volume id serves for that. Both callers
    // insert it before Start, so it is there when the program comes up.
    Sqlite(Collection,
           QStringLiteral(
               "INSERT INTO tblAutoSyncPaths (path, volume_id) VALUES ('%1', (SELECT MIN(Volume_ID) FROM tblVolumes))")
               .arg(Root));
  }
  // The collection and its files are made once; every test starts from a copy of them.
  static void SetUpTestSuite()
  {
    // Six tracks in two albums of three: "Alpha" holds 01.mp3, 02.mp3 and 03.flac, "Beta" holds
    // 01.mp3, 04.mp3 and the 05.ogg added here. The name 01.mp3 exists in both folders, which
    // several tests depend on, and the 6 is the count that SetUp checks again. Changing the set
    // changes the numbers expected all over the tests.
    Suite.Make("job-actions",
               AlphaBetaTracks() +
                   QList<TTestTrack>{
                       {"Beta/05.ogg", "Bo Berg", "Beta", "Sixth", "5", "2002"},
                   },
               6, "*.mp3;*.flac;*.ogg");
    // Short names for the paths of the suite; the helpers and tests build file names and SQL from
    // them.
    Collection = Suite.Collection;
    Scratch = Suite.Scratch;
    Root = Suite.Root;
  }
  static void TearDownTestSuite() { Suite.Remove(); }
  void SetUp() override
  {
    // The restore comes first, and the count then proves that the copy is complete. If it fails,
    // GoogleTest does not run the test body, so no test reports errors that only come from a
    // broken start.
    Suite.Restore();
    ASSERT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail"), "6");
  }
  void TearDown() override
  {
    // The factories installed by tests capture local variables by reference. They are replaced by
    // empty ones here, before another test could call a lambda whose variables are gone.
    TTagWriteBackActions::SetWriterFactory({});
    TTagEditorActions::SetRunnerFactory({});
    // Both job lists are global. An entry left by a failed test would make the next one refuse its
    // commands or start with pending jobs of files it does not know.
    GetPendingJobList().Clear();
    GetJobList().Clear();
  }

  static TActionDataModule &module(TLumoraMainForm &Form) { return *Form.ActionDataModule(); }
  // Rates the MP3 files of "Alpha" in the background while Player plays Playing (and the caller
  // holds another file locked): their changes wait as pending jobs, which the test runs itself.
  static void rateWhilePlaying(TLumoraMainForm &Form, TFakePlayer &Player, const QString &Playing)
  {
    // The timer is stopped so that no tick takes a pending job between two expectations; the tests
    // call the tick's handler themselves. As this helper uses ASSERT, a failure only returns from
    // the helper, and callers must wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    Form.PendingJobTimer().stop();
    InstallCurrentPlayer(&Player);
    // With threaded tagging and no progress window the rating command returns while its writer
    // still runs, which is why the helper waits for the writer at its end.
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    L2Global()->Settings().SetShowTagProgress(false);
    // The file must count as playing before the rating starts, otherwise the writer would write it
    // at once and no pending job would arise for it.
    Player.FileName = Playing;
    // The filter leaves out 03.flac, so exactly 01.mp3 and 02.mp3 are rated and the callers can
    // expect two pending jobs.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha' AND tblDetail.filename LIKE '%.mp3'"));
    module(Form).BatchTags().SetValueOfSelection(TBatchTagActions::bvRating, 255);
    ASSERT_TRUE(WaitUntil([&] { return !module(Form).TagWriteBack().WriterRunning(); }));
  }
  // Reads one value of a track's row. The table keeps folder and file name apart, so the full path
  // is split first. Column goes into the statement as it is and may be an expression: "artist ||
  // '|' || title" returns both fields in one text. The values are put in by one arg call, so a
  // percent sign in a path is not taken for a placeholder.
  QString rowValue(const QString &Column, const QString &File)
  {
    const QFileInfo info(File);
    return Sqlite(Collection, QStringLiteral("SELECT %1 FROM tblDetail WHERE path = '%2' AND filename = '%3'")
                                  .arg(Column, info.absolutePath(), info.fileName()));
  }

  // Inline statics, because SetUpTestSuite runs before any fixture object exists and the values
  // must last over all tests of the suite.
  static inline TSuiteCollection Suite;
  static inline QString Collection, Scratch, Root;
};

} // namespace

// The unthreaded path: nothing here waits for a writer, since the command has to be finished when
// it returns. Event, job list and rows are checked right after it, the files after the program has
// ended.
TEST_F(JobActionsTest, RatingWrittenInTheMainThreadIsInFilesAndRowsBeforeTheCommandReturns)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(false);
    TBrowserEvents events;
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    module(Form).BatchTags().SetValueOfSelection(TBatchTagActions::bvRating, 153);
    EXPECT_FALSE(GetJobList().HasTaggingJob());
    EXPECT_TRUE(module(Form).TagWriteBack().TagJobList().GetCount() == 0);
    // Asserted before the value is read: without the event ValueOf would return an empty text and
    // the next line would fail with a misleading message.
    ASSERT_TRUE(events.Codes.contains(60));
    EXPECT_TRUE(events.ValueOf(60).toString().contains(Root + "/Alpha/02.mp3"));
    EXPECT_EQ(TLumoraSession::GetSession()->LastRating(), -1);
  });
  // Each file is compared on both sides, the tag in the file and the row in the collection,
  // because a write-back that reaches only one of them is the error this test looks for.
  for (const char *file : {"/Alpha/01.mp3", "/Alpha/02.mp3"}) {
    EXPECT_EQ(ReadTag(Root + file).value("rating").toInt(), 153) << file;
    EXPECT_EQ(rowValue("rating", Root + file), "153") << file;
  }
  EXPECT_EQ(ReadTag(Root + "/Alpha/03.flac").value("rating").toInt(), 153);
  EXPECT_NE(rowValue("rating", Root + "/Beta/01.mp3"), "153") << "not selected";
}

// Two write-backs in a row with a writer that is held: the first must return at once, the second
// must show the waiting window until the first is done and then run its own list. The lists are
// not merged, and none is lost.
TEST_F(JobActionsTest, ASecondWriteBackWaitsForTheRunningWriterAndThenWritesItsOwnList)
{
  TScriptedMessageBoxService answers;
  std::vector<QStringList> written;
  std::atomic<bool> hold{true};
  // The factory makes a new writer for each write-back, both with the same vector and flag. The
  // test keeps no pointer to them and follows them only through WriterRunning.
  TTagWriteBackActions::SetWriterFactory(
      [&](const TToolFileList &List, bool) { return new TRecordingWriter(List, written, hold); });
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    L2Global()->Settings().SetShowTagProgress(false);
    TTagWriteBackActions &writeBack = module(Form).TagWriteBack();
    TToolFileList first, second;
    first.AddFile(Root + "/Alpha/01.mp3", -1, false);
    first.AddFile(Root + "/Alpha/02.mp3", -1, false);
    second.AddFile(Root + "/Beta/01.mp3", -1, false);
    writeBack.StartTagUpdateForList(first);
    // No window: the command returns while the writer runs, its files listed as running jobs.
    EXPECT_TRUE(writeBack.WriterRunning());
    EXPECT_EQ(writeBack.ProgressForm(), nullptr);
    EXPECT_TRUE(GetJobList().IsNameInJobs(Root + "/Alpha/01.mp3", false));
    EXPECT_TRUE(GetJobList().IsNameInJobs(Root + "/Alpha/02.mp3", false));

    QString waitCaption, waitStatus;
    // The timer must be set before the second write-back, because that call does not return while
    // the first writer is held. Only this callback clears the flag, from inside the waiting
    // window's event loop; without it both sides would wait for ever. The 300 ms leave the window
    // time to appear and to show its status.
    QTimer::singleShot(300, [&] {
      if (QWidget *form = QApplication::activeModalWidget()) {
        waitCaption = form->windowTitle();
        form->grab().save(BinaryDir() + "/tag-update-wait.png");
        // If another window or none is active, the texts stay empty and the expectations below
        // fail, while the flag is still cleared and the test ends.
        if (auto *status = qobject_cast<TWorkerProgressForm *>(form))
          waitStatus = status->CurrentStatusDynamicLabel()->text();
      }
      hold = false;
    });
    // When this returns, the first writer has finished, but the second may still run. Its end is
    // waited for separately below.
    writeBack.StartTagUpdateForList(second);
    EXPECT_EQ(waitCaption, "Waiting for update");
    EXPECT_TRUE(waitStatus.startsWith("Processing item ")) << waitStatus.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !writeBack.WriterRunning(); }));
    EXPECT_FALSE(GetJobList().HasTaggingJob());
    EXPECT_EQ(writeBack.TagJobList().GetCount(), 0);
  });
  // The size is asserted because the next lines index into the vector; with one entry too few they
  // would read past its end.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], QStringList({Root + "/Alpha/01.mp3", Root + "/Alpha/02.mp3"}));
  EXPECT_EQ(written[1], QStringList({Root + "/Beta/01.mp3"}));
}

// A file must not be played while its tags are being written. The test holds the writer on one
// file, asks the queue to play it, and repeats the same call once the writer is done.
TEST_F(JobActionsTest, TheQueueDoesNotPlayTheFileTheTagWriterIsWriting)
{
  TScriptedMessageBoxService answers;
  std::vector<QStringList> written;
  std::atomic<bool> hold{true};
  TTagWriteBackActions::SetWriterFactory(
      [&](const TToolFileList &List, bool) { return new TRecordingWriter(List, written, hold); });
  Start([&](TLumoraMainForm &Form) {
    TFakePlayer player;
    InstallCurrentPlayer(&player);
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    L2Global()->Settings().SetShowTagProgress(false);
    const QString busy = Root + "/Alpha/01.mp3";
    TTagWriteBackActions &writeBack = module(Form).TagWriteBack();
    TToolFileList list;
    list.AddFile(busy, -1, false);
    writeBack.StartTagUpdateForList(list);
    // WriterRunning alone would not do: the writer may have started without having taken up its
    // file. The recording writer publishes the name before it waits, so from here on the file is
    // certainly in work.
    ASSERT_TRUE(WaitUntil([&] { return writeBack.CurrentFileName() == busy; }));

    TPLSDataModule *playlists = GetPLSDataModule();
    ASSERT_TRUE(playlists);
    bool exists = false;
    // The queue takes tracks by the id of their row, so the id is looked up from the path. A
    // negative index would mean that the track did not get into the queue.
    const int index = playlists->EnqueueTrack(rowValue("detail_id", busy).toInt(), exists, false, false);
    ASSERT_GE(index, 0);
    playlists->GetNowPlayingList().SetCurrentIndex(index);
    // Created after the track was queued, so only events from the two attempts to play are
    // recorded.
    TBrowserEvents events;
    playlists->PlayCurrentEntry(false);
    // Three signs that playing was refused: exactly one message, no event 54, and a player that
    // was given no file.
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_EQ(answers.Asked()[0], GetMiscString(344));
    EXPECT_FALSE(events.Codes.contains(54));
    EXPECT_TRUE(player.FileName.isEmpty());

    hold = false;
    ASSERT_TRUE(WaitUntil([&] { return !writeBack.WriterRunning(); }));
    playlists->PlayCurrentEntry(false);
    EXPECT_EQ(player.FileName, busy) << "written: the file plays";
    EXPECT_TRUE(events.Codes.contains(54));
    // Still one message, so the second attempt went through without asking.
    EXPECT_EQ(answers.Asked().size(), 1);
    // The player lives in this lambda; the program must drop its pointer before the object is
    // destroyed.
    InstallCurrentPlayer(nullptr);
  });
}

// Offline mode must win over threaded tagging, which is switched on here on purpose: the rating
// goes into the rows at once, and the files are left alone.
TEST_F(JobActionsTest, OfflineTheRatingChangesOnlyTheRowsAndNoWriterStarts)
{
  TScriptedMessageBoxService answers;
  bool writerMade = false;
  // The factory returns a real writer instead of the recording one. If it were asked for one, the
  // flag would show it and the tag in the file would change as well.
  TTagWriteBackActions::SetWriterFactory([&](const TToolFileList &List, bool) {
    writerMade = true;
    return new TThrededTagUpdateManager(List, true, false, std::nullopt);
  });
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    TLumoraSession::GetSession()->SetOfflineMode(true);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta'"));
    module(Form).BatchTags().SetValueOfSelection(TBatchTagActions::bvRating, 102);
    EXPECT_FALSE(module(Form).TagWriteBack().WriterRunning());
    // Offline mode covers just the command under test and is switched off before the run ends.
    TLumoraSession::GetSession()->SetOfflineMode(false);
  });
  EXPECT_FALSE(writerMade);
  EXPECT_EQ(rowValue("rating", Root + "/Beta/04.mp3"), "102");
  // -1 stands for a file without a rating, as the pending job test also expects before its file is
  // written.
  EXPECT_EQ(ReadTag(Root + "/Beta/04.mp3").value("rating").toInt(), -1) << "the file stays as it was";
}

// Removes single fields, the album field and the whole tag through the action list. The album is a
// special case, because a track's album decides to which album row it belongs.
TEST_F(JobActionsTest, RemoveFieldsClearsYearsAndTextsAndAllTagsLeavesNoTag)
{
  TScriptedMessageBoxService answers;
  // Kept from before the change, so that the end of the test can show that the track belongs to
  // another album row.
  const QString firstAlbum = rowValue("album_id", Root + "/Alpha/01.mp3");
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    // 02.mp3 exists only in "Alpha", so the name is enough. The selections below also name the
    // album, since 01.mp3 exists in both.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.filename = '02.mp3'"));
    actions.FindAction("actDeleteRecYear")->trigger();
    actions.FindAction("actDeleteTitle")->trigger();
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha' AND tblDetail.filename = '01.mp3'"));
    actions.FindAction("actDeleteAlbum")->trigger();
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta' AND tblDetail.filename = '04.mp3'"));
    actions.FindAction("actDeleteAllTags")->trigger();
  });
  const QJsonObject cleared = ReadTag(Root + "/Alpha/02.mp3");
  EXPECT_EQ(cleared.value("date").toString(), "");
  EXPECT_EQ(cleared.value("title").toString(), "");
  EXPECT_EQ(cleared.value("artist").toString(), "Ann Arbor") << "other fields stay";
  // A removed year is stored as the number 0, a removed title as an empty text; the tag in the
  // file has neither.
  EXPECT_EQ(rowValue("recyear", Root + "/Alpha/02.mp3"), "0");
  EXPECT_EQ(rowValue("title", Root + "/Alpha/02.mp3"), "");
  // The track without album is read again at once and leaves its album.
  EXPECT_EQ(ReadTag(Root + "/Alpha/01.mp3").value("album").toString(), "");
  EXPECT_EQ(rowValue("album", Root + "/Alpha/01.mp3"), "");
  EXPECT_NE(rowValue("album_id", Root + "/Alpha/01.mp3"), firstAlbum);
  const QJsonObject none = ReadTag(Root + "/Beta/04.mp3");
  // Both tag versions are checked, because a file can hold ID3v1 and ID3v2 side by side and
  // removing one leaves the other.
  EXPECT_FALSE(none.value("id3v2").toBool());
  EXPECT_FALSE(none.value("id3v1").toBool());
  EXPECT_TRUE(ReadTag(Root + "/Beta/01.mp3").value("id3v2").toBool()) << "not selected";
}

// Two files move from "Beta" to "Alpha", with one success and one conflict: 04.mp3 has no namesake
// there, 01.mp3 has. The conflict must leave the file, its tag and its row in agreement with each
// other and must not touch the file already in place.
TEST_F(JobActionsTest, MovingToAnAlbumMovesTheFilesAndAMoveTheFileSystemRefusesChangesNothing)
{
  TScriptedMessageBoxService answers;
  // Both ids are read before the move, when the rows are certain to belong to the albums of the
  // generated files.
  const int alpha = rowValue("album_id", Root + "/Alpha/01.mp3").toInt();
  const int beta = rowValue("album_id", Root + "/Beta/04.mp3").toInt();
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(false);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta' AND tblDetail.filename LIKE '%.mp3'"));
    QStringList listed, highlighted;
    // trigger() blocks while the chooser is open, so the callback that serves the chooser has to
    // be queued first. With 0 ms it runs as soon as the dialog's event loop starts.
    QTimer::singleShot(0, [&] {
      auto *chooser = qobject_cast<TSelectAlbumBaseForm *>(QApplication::activeModalWidget());
      ASSERT_NE(chooser, nullptr);
      EXPECT_FALSE(chooser->OKButton()->isEnabled());
      for (int row = 0; row < chooser->VST()->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = chooser->VST()->topLevelItem(row);
        listed << item->text(1);
        // A row with a background brush is a highlighted one. The test expects this just for
        // "Beta", the album the selected tracks are in.
        if (item->background(1).style() != Qt::NoBrush)
          highlighted << item->text(1);
      }
      chooser->grab().save(BinaryDir() + "/move-tracks-to-album.png");
      // The filter matches inside the name.
      chooser->FilterEdit()->setText("lph");
      chooser->ApplyFilter();
      ASSERT_EQ(chooser->VST()->topLevelItemCount(), 1);
      // Filtering leaves no row chosen, so "Details..." is disabled until a row becomes the
      // current one.
      EXPECT_FALSE(chooser->DetailsButton()->isEnabled());
      chooser->VST()->setCurrentItem(chooser->VST()->topLevelItem(0));
      EXPECT_TRUE(chooser->OKButton()->isEnabled());
      ASSERT_TRUE(chooser->DetailsButton()->isEnabled());
      // "Details..." shows the album's data and tracks before the choice.
      QTimer::singleShot(0, [&] {
        auto *contents = qobject_cast<TViewAlbumContentsForm *>(QApplication::activeModalWidget());
        ASSERT_NE(contents, nullptr);
        EXPECT_EQ(contents->windowTitle(), "View Album Contents");
        EXPECT_EQ(contents->AlbumLabel()->text(), "Alpha");
        EXPECT_EQ(contents->VST()->topLevelItem(2)->text(1), "3");
        ASSERT_EQ(contents->VST()->topLevelItemCount(), 3);
        EXPECT_EQ(contents->VST()->topLevelItem(0)->text(0), Root + "/Alpha/01.mp3");
        EXPECT_EQ(contents->VST()->topLevelItem(0)->text(3), "First");
        contents->grab().save(BinaryDir() + "/view-album-contents.png");
        contents->accept();
      });
      chooser->DetailsButton()->click();
      chooser->OKButton()->click();
    });
    module(Form).FindAction("MoveToAlbumAction")->trigger();
    // Filled by the callback, and complete here because trigger() returns only after the chooser
    // has closed.
    EXPECT_EQ(listed, (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(highlighted, QStringList{"Beta"});
  });
  ASSERT_TRUE(QFileInfo::exists(Root + "/Alpha/04.mp3"));
  // The old path must be gone as well, otherwise the file would have been copied, not moved.
  EXPECT_FALSE(QFileInfo::exists(Root + "/Beta/04.mp3"));
  EXPECT_EQ(rowValue("album_id", Root + "/Alpha/04.mp3"), QString::number(alpha));
  EXPECT_EQ(ReadTag(Root + "/Alpha/04.mp3").value("album").toString(), "Alpha");
  // "Alpha/01.mp3" exists: the second file stays where it was, with its album tag and row.
  EXPECT_TRUE(answers.Asked().contains("The file could not be moved, try to change the filename and try again."));
  EXPECT_TRUE(QFileInfo::exists(Root + "/Beta/01.mp3"));
  EXPECT_EQ(ReadTag(Root + "/Beta/01.mp3").value("album").toString(), "Beta");
  EXPECT_EQ(rowValue("album_id", Root + "/Beta/01.mp3"), QString::number(beta));
  EXPECT_EQ(ReadTag(Root + "/Alpha/01.mp3").value("title").toString(), "First") << "the file in the way is untouched";
}

// The whole way of adding from the menu: refusal while a job runs, the folder dialog, the progress
// window with a refused cancel, the result, the picture warning, and a second run that finds
// nothing new.
TEST_F(JobActionsTest, AddingFromTheMenuRunsTheJobWithItsWindowAndEndsWithTheBalloon)
{
  TScriptedMessageBoxService answers;
  MakeTracks(Scratch, {{Scratch + "/new/Gamma/01.mp3", "Cy Cole", "Gamma", "New one", "1", "2003"},
                       {Scratch + "/new/Gamma/02.mp3", "Cy Cole", "Gamma", "New two", "2", "2003"}});
  // The album's folder picture is too large for a thumbnail: the job makes its thumbnails on
  // threads of its own, and the message still reaches the user from the main thread.
  QImage huge(2100, 2100, QImage::Format_Mono);
  huge.fill(0);
  ASSERT_TRUE(huge.save(Scratch + "/new/Gamma/cover.png"));
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TBrowserEvents events;
    L2Global()->Settings().SetShowAddProgress(true);
    // Any running job refuses the start before the dialog opens.
    GetJobList().AddJob(jkSynchronizing, QString(), QString());
    actions.FindAction("AddFilesWizardAction")->trigger();
    ASSERT_FALSE(answers.Asked().isEmpty());
    EXPECT_EQ(answers.Asked().last(), actionText(3));
    GetJobList().RemoveJob(jkSynchronizing, QString());

    bool windowSeen = false, jobListed = false;
    // Kept in a variable because it serves the dialog twice: for the run that adds the album and
    // for the one that finds nothing new.
    const auto chooseNewFolder = [&] {
      auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // The folder typed into the box above the tree, and Enter: the tree goes there and the
      // dialog stays open. The keys go where the user's keys go: a click into the box gives the
      // focus to the box itself, whose line edit is only handed what the box passes on.
      QLineEdit *typed = dialog->PlacesBox()->lineEdit();
      ASSERT_NE(typed, nullptr);
      typed->setFocus();
      typed->selectAll();
      ASSERT_EQ(dialog->focusWidget(), dialog->PlacesBox());
      TypeKeys(dialog->focusWidget(), Scratch + "/new");
      PressKey(dialog->focusWidget(), Qt::Key_Return);
      // Enter in the folder box must not press the dialog's default button; a closed dialog here
      // would mean that the typed folder was taken as the final choice.
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(dialog->FolderModel()->PathOf(dialog->FolderTree()->currentIndex()), Scratch + "/new");
      EXPECT_EQ(dialog->PlacesBox()->currentText(), Scratch + "/new");
      dialog->grab().save(BinaryDir() + "/add-files-typed-folder.png");
      dialog->SetInitialFolder(Scratch + "/new");
      dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
    };
    QTimer::singleShot(0, chooseNewFolder);
    QTimer poll;
    // The window appears at some point during the job, so it is polled for. The windowSeen flag
    // lets the body run once; otherwise each tick would ask the cancel question again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (TAddToDBProgressForm *form = actions.AddSync().AddProgressForm(); form && form->isVisible() && !windowSeen) {
        windowSeen = true;
        // Read while the window is open, since the entry is gone from the job list when the job
        // has ended.
        jobListed = GetJobList().HasAddingJob();
        form->grab().save(BinaryDir() + "/add-files-progress.png");
        // Cancel asks first; No (the default answer) lets the job go on.
        actions.AddSync().StopAddThreadAction();
      }
    });
    poll.start(1);
    actions.FindAction("AddFilesWizardAction")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().AddJobRunning(); }));
    poll.stop();
    EXPECT_TRUE(windowSeen);
    EXPECT_TRUE(jobListed);
    EXPECT_FALSE(GetJobList().HasAddingJob());
    EXPECT_TRUE(events.Codes.contains(84));
    ASSERT_NE(actions.AddSync().LastAddResult(), nullptr);
    EXPECT_EQ(actions.AddSync().LastAddResult()->AddedFiles, 2);
    // The cancel question was asked, as the check for text 5 shows, and was answered with No. A
    // job that stopped anyway would report itself as terminated here.
    EXPECT_FALSE(actions.AddSync().LastAddResult()->Terminated);
    EXPECT_TRUE(answers.Asked().contains(actionText(5)));
    EXPECT_FALSE(TLumoraSession::GetSession()->AddingFiles());
    // The status bar counts the collection with the new album, not as it was before the job.
    EXPECT_EQ(Form.PanelText(0, 0),
              QStringLiteral("%1 albums - %2 items")
                  .arg(Sqlite(Collection, "SELECT COUNT(*) FROM tblAlbums WHERE Downloaded = 0"),
                       Sqlite(Collection, "SELECT SUM(TotalItems) FROM tblAlbums WHERE TotalItems > 0")));
    // The thumbnails are made on other threads and may finish after the adding job, so this
    // message is waited for and not expected at once.
    EXPECT_TRUE(WaitUntil([&] { return !answers.Asked().filter("cover.png\" (2100 x 2100 pixels)").isEmpty(); }));

    // The same folder again: nothing new.
    QTimer::singleShot(0, chooseNewFolder);
    actions.FindAction("AddFilesWizardAction")->trigger();
    // No wait is needed here: with nothing to add the command gives its message before it returns.
    EXPECT_EQ(answers.Asked().last(), actionText(2));
  });
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Gamma'"), "2");
  // The album itself was added, but the picture that was too large is not stored with it.
  EXPECT_EQ(Sqlite(Collection, "SELECT AlbumPicture IS NULL FROM tblAlbums WHERE AlbumName = 'Gamma'"), "1");
}

// An empty file and one that holds no audio: the add report and the journal name each and say
// what is wrong with it in words; the good file beside them is added. Of more than twenty, the
// report names twenty and counts the rest, which the journal names.
TEST_F(JobActionsTest, FilesThatCannotBeAddedAreNamedWithWhatIsWrong)
{
  TScriptedMessageBoxService answers;
  MakeTracks(Scratch, {{Scratch + "/bad/Theta/01.mp3", "Tia Toll", "Theta", "Fine", "1", "2005"}});
  const QString empty = Scratch + "/bad/Theta/02.mp3", junk = Scratch + "/bad/Theta/03.mp3";
  {
    // Opening for writing creates the file and closing it at the end of the block leaves it with 0
    // bytes.
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  {
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 45 characters repeated 40 times give 1800 bytes: a file that is not empty, so it must be
    // refused for its content and not for its size.
    file.write(QByteArray("these are not the sounds you are looking for\n").repeated(40));
  }
  // More than the report's twenty: it names the first and says how many more the journal names.
  QStringList others;
  QString journalFile;
  // Together with the empty and the junk file these 22 make 24 refusals: 20 are named and 4 are
  // only counted. The names x00.mp3 to x21.mp3 sort behind 02.mp3 and 03.mp3, so in name order the
  // two special files are among those the report names.
  for (int i = 0; i < 22; ++i) {
    others << Scratch + QStringLiteral("/bad/Theta/x%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
    QFile file(others.last());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // The folder above "Theta" is chosen, so the files are found only if sub-folders are
      // searched as well.
      dialog->SetInitialFolder(Scratch + "/bad");
      dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    actions.FindAction("AddFilesWizardAction")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().AddJobRunning(); }));
    ASSERT_NE(actions.AddSync().LastAddResult(), nullptr);
    EXPECT_EQ(actions.AddSync().LastAddResult()->AddedFiles, 1);
    // Taken while the program still runs, because the report that is checked after Start names
    // this file.
    journalFile = GetJournalFileName();
  });
  const QString emptyText = QStringLiteral("\"%1\" was not added: it is empty (0 bytes)").arg(empty);
  const QString junkText =
      QStringLiteral("\"%1\" was not added: it holds no audio in a format the program knows").arg(junk);
  // One message for all files together; 24 single messages would be unusable.
  const QStringList report = answers.Asked().filter("could not be added");
  ASSERT_EQ(report.size(), 1) << answers.Asked().join("\n").toStdString();
  EXPECT_TRUE(report.first().contains(emptyText)) << report.first().toStdString();
  EXPECT_TRUE(report.first().contains(junkText)) << report.first().toStdString();
  // Counts the sentences, so a report that named all 24 files and added the remark about the rest
  // would fail here.
  EXPECT_EQ(report.first().count("was not added"), 20);
  EXPECT_TRUE(report.first().contains(
      QStringLiteral("4 more files could not be added; the journal \"%1\" names them all.").arg(journalFile)))
      << report.first().toStdString();
  const QString journal = JournalTexts().join(QLatin1Char('\n'));
  EXPECT_TRUE(journal.contains(emptyText)) << journal.right(2000).toStdString();
  EXPECT_TRUE(journal.contains(junkText));
  // Every one of the 22, including those the report only counted.
  for (const QString &other : others)
    EXPECT_TRUE(journal.contains(QStringLiteral("\"%1\" was not added: it is empty (0 bytes)").arg(other)));
  // All file names in the folder joined into one text: a row for any refused file would show up
  // beside 01.mp3.
  EXPECT_EQ(Sqlite(Collection, "SELECT group_concat(filename) FROM tblDetail WHERE path LIKE '%/bad/Theta'"), "01.mp3");
}

// A folder that lies under the roots of two volumes cannot be assigned to one of them. Such an
// entry must be named and skipped without stopping the others of the same command.
TEST_F(JobActionsTest, FilesOnAnAmbiguousVolumeAreNamedAndTheRestIsAdded)
{
  TScriptedMessageBoxService answers;
  MakeTracks(Scratch, {{Scratch + "/two/One/01.mp3", "Di Dahl", "Delta", "One", "1", "2004"},
                       {Root + "/Epsilon/01.mp3", "Ed Eng", "Epsilon", "Two", "1", "2004"}});
  // A second volume whose root holds the folder the first volume's root lies in.
  Sqlite(Collection, "INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (77, (SELECT MIN(Library_ID) "
                     "FROM tblVolumes), 'Other')");
  // The second volume's root is the folder above the music folder. "Epsilon" in the music folder
  // therefore lies under both roots, while "two" lies only under the new one and stays
  // unambiguous.
  Sqlite(Collection, QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (77, '%1')").arg(Scratch));
  Start([&](TLumoraMainForm &Form) {
    TAddSyncActions &adding = module(Form).AddSync();
    TToolFileList entries;
    // The ambiguous folder comes first in the list, so the test also shows that the entries after
    // it are still handled.
    entries.AddFile(Root + "/Epsilon", -1, false);
    entries.AddFile(Scratch + "/two", -1, false);
    adding.AddFoldersToDatabase(entries, QString(), true, -1);
    ASSERT_TRUE(WaitUntil([&] { return !adding.AddJobRunning(); }));
  });
  ASSERT_FALSE(answers.Asked().isEmpty());
  // The message must list just the folder that was skipped; naming the other one would suggest
  // that it was not added either.
  const QString named = answers.Asked().first();
  EXPECT_TRUE(named.startsWith(actionText(32))) << named.toStdString();
  EXPECT_TRUE(named.contains(Root + "/Epsilon"));
  EXPECT_FALSE(named.contains(Scratch + "/two"));
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Delta'"), "1");
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Epsilon'"), "0");
}

// One synchronisation with both kinds of change: a whole album vanished from the disk and a new
// one appeared. The removed rows belong to the sync job, the new files are handed to an adding
// job.
TEST_F(JobActionsTest, SynchronizingFromTheMenuRemovesVanishedTracksAndAddsNewFilesSilently)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    L2Global()->Settings().SetShowSyncProgress(true);
    // All three files of "Beta" go, so the album is left without tracks and its own row has to
    // disappear too. The files change only after the program has started with the complete
    // collection.
    QFile::remove(Root + "/Beta/01.mp3");
    QFile::remove(Root + "/Beta/04.mp3");
    QFile::remove(Root + "/Beta/05.ogg");
    MakeTracks(Scratch, {{Root + "/Zeta/01.mp3", "Zo Zane", "Zeta", "Late", "1", "2005"}});
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TSynchronizeFilesForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      QTreeWidgetItem *root = form->Binding()->FindItem(Root);
      ASSERT_NE(root, nullptr);
      // Checking the root takes in everything below it, both the emptied folder and the new one.
      root->setCheckState(0, Qt::Checked);
      form->accept();
    });
    // Seen as it is shown: a quick job can end before any timer of the test runs.
    bool windowSeen = false, jobListed = false;
    TShowWatch watch([&](QWidget *Shown) {
      if (auto *form = qobject_cast<TSyncProgressForm *>(Shown); form && !windowSeen) {
        windowSeen = true;
        jobListed = GetJobList().HasSyncJob();
        form->grab().save(BinaryDir() + "/synchronize-progress.png");
      }
    });
    actions.FindAction("SynchronizeWizardAction")->trigger();
    // Both jobs have to be over: the new files are added by the second one, and waiting for the
    // sync job alone could end before "Zeta" is in the collection.
    ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().SyncJobRunning() && !actions.AddSync().AddJobRunning(); }));
    EXPECT_TRUE(windowSeen);
    EXPECT_TRUE(jobListed);
    EXPECT_FALSE(GetJobList().HasSyncJob());
    EXPECT_FALSE(GetJobList().HasAddingJob());
    EXPECT_EQ(actions.AddSync().AddProgressForm(), nullptr) << "new files join without a window";
  });
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Beta'"), "0");
  // An album row without any track would stay visible in the lists, so it is checked apart from
  // the track rows.
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'Beta'"), "0");
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Zeta'"), "1");
}

// The automatic synchronisation with a clock the test moves by hand: too early at 4 minutes, due
// just after 5, and without any window or question to the user.
TEST_F(JobActionsTest, TheIdleTimerSynchronisesTheWatchedFoldersOnceTheUserIsIdleWithoutAWindow)
{
  TScriptedMessageBoxService answers;
  watchRootForAutoSync();
  QDateTime clock;
  // The program reads the time through this lambda, which refers to the local variable. It is set
  // before Start, so the program never sees the real time, and taken out again before the variable
  // goes out of scope.
  TLumoraMainForm::SetClock([&] { return clock; });
  clock = QDateTime::currentDateTime();
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TLumoraSession::GetSession()->SetUseAutoSync(true);
    TLumoraSession::GetSession()->SetAutoSyncInterval(5);
    MakeTracks(Scratch, {{Root + "/Zeta/01.mp3", "Zo Zane", "Zeta", "Late", "1", "2005"}});
    // The track list's first fill keeps the program busy, and a busy program has no idle work.
    ASSERT_TRUE(WaitUntil([] { return !TLumoraSession::GetSession()->Busy(); }));
    // The start's last step starts the idle timer.
    Form.QuickGuideTimerTimer();
    ASSERT_EQ(Form.LastUserInput(), clock);
    // 4 minutes are below the interval of 5, so this tick must not start anything.
    clock = clock.addSecs(4 * 60);
    Form.IdleTimerTimer();
    EXPECT_FALSE(actions.AddSync().SyncJobRunning()) << "the user was idle for less than the interval";
    // One second past the interval, counted from the last input and not from the previous tick.
    clock = Form.LastUserInput().addSecs(5 * 60 + 1);
    Form.IdleTimerTimer();
    EXPECT_TRUE(actions.AddSync().SyncJobRunning());
    // Starting the synchronisation moves the time of the last input to now, so the next one is due
    // a full interval later and not at the next tick.
    EXPECT_EQ(Form.LastUserInput(), clock);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().SyncJobRunning() && !actions.AddSync().AddJobRunning(); }));
    EXPECT_EQ(actions.AddSync().SyncProgressForm(), nullptr);
    EXPECT_EQ(actions.AddSync().AddProgressForm(), nullptr);
  });
  TLumoraMainForm::SetClock({});
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join('\n').toStdString();
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Zeta'"), "1");
}

// Two things hang on the same idle timer: saving the queue, measured from the last save, and the
// synchronisation, measured from the last input. Saving must not push back the time of the last
// input, or a long interval would never be reached.
TEST_F(JobActionsTest, TheQueueIsSavedEveryThreeIdleMinutesAndAnHourLongSyncIntervalStillComesDue)
{
  TScriptedMessageBoxService answers;
  watchRootForAutoSync();
  QDateTime clock;
  TLumoraMainForm::SetClock([&] { return clock; });
  clock = QDateTime::currentDateTime();
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    auto *queue = dynamic_cast<TLumoraPLSDataModule *>(GetPLSDataModule());
    ASSERT_TRUE(queue);
    const QString saved = queue->GetRecentPlaylistFileName();
    TLumoraSession::GetSession()->SetUseAutoSync(true);
    TLumoraSession::GetSession()->SetAutoSyncInterval(60);
    ASSERT_TRUE(WaitUntil([] { return !TLumoraSession::GetSession()->Busy(); }));
    Form.QuickGuideTimerTimer();
    const QDateTime input = Form.LastUserInput();
    // Any earlier save is removed, so that the file can only exist again if a tick in the loop
    // wrote it.
    QFile::remove(saved);
    // The timer ticks every minute; the queue goes to disk once more than 3 minutes passed without
    // input or a save.
    for (int minute = 1; minute <= 7; ++minute) {
      clock = input.addSecs(minute * 60 + 1);
      Form.IdleTimerTimer();
      EXPECT_EQ(QFileInfo::exists(saved), minute == 3 || minute == 7) << "minute " << minute;
      // Removed after each tick, so the next check sees only what its own tick has written.
      QFile::remove(saved);
    }
    EXPECT_EQ(Form.LastUserInput(), input) << "saving the queue is not input";
    EXPECT_FALSE(actions.AddSync().SyncJobRunning());
    // 3601 seconds after the input, just over the 60 minutes. This is due only because the saves
    // in between left the time of the last input alone.
    clock = input.addSecs(60 * 60 + 1);
    Form.IdleTimerTimer();
    EXPECT_TRUE(actions.AddSync().SyncJobRunning()) << "an hour without input";
    // The job must end inside the run, while the clock set for this test is still in place.
    ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().SyncJobRunning() && !actions.AddSync().AddJobRunning(); }));
  });
  TLumoraMainForm::SetClock({});
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join('\n').toStdString();
}

// Two files are busy for different reasons, one played and one locked. Their jobs have to wait,
// run as soon as the file is free, and stay in the list when writing fails for the lock.
TEST_F(JobActionsTest, APendingJobWaitsForItsFileAndApplyJobsKeepsTheOneThatCannotBeWritten)
{
  TScriptedMessageBoxService answers;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TFakePlayer player;
    const QString playing = Root + "/Alpha/01.mp3", locked = Root + "/Alpha/02.mp3";
    // Taken before the rating starts, so the writer already finds the file locked; released by
    // hand further down, when the test wants it free.
    TFileLock lock(locked);
    ASSERT_NO_FATAL_FAILURE(rateWhilePlaying(Form, player, playing));
    ASSERT_EQ(GetPendingJobList().GetCount(), 2);
    // The file must be untouched as long as its change is only a pending job.
    EXPECT_EQ(ReadTag(playing).value("rating").toInt(), -1);

    // Both files busy: the timer's tick takes no job.
    EXPECT_FALSE(actions.PendingJobs().RunFirstPendingJob());
    // Clearing the name ends playing for the fake player. Of the two jobs only this one can run
    // now, whatever their order in the list.
    player.FileName.clear();
    EXPECT_TRUE(actions.PendingJobs().RunFirstPendingJob()) << "free now: the playing file's job";
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
    EXPECT_EQ(ReadTag(playing).value("rating").toInt(), 255);
    EXPECT_EQ(GetPendingJobList().GetCount(), 1);

    // "Apply Jobs" cannot write the locked file: it says so and keeps the job.
    actions.PendingJobs().RunPendingJobs();
    ASSERT_FALSE(answers.Asked().isEmpty());
    EXPECT_TRUE(answers.Asked().last().contains(locked)) << answers.Asked().last().toStdString();
    EXPECT_EQ(GetPendingJobList().GetCount(), 1);
    lock.Release();
    // The timer itself was stopped by the helper, so its handler is called directly, now with the
    // last file free.
    Form.PendingJobTimerTimer();
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
    EXPECT_EQ(GetPendingJobList().GetCount(), 0);
    InstallCurrentPlayer(nullptr);
  });
  EXPECT_EQ(ReadTag(Root + "/Alpha/02.mp3").value("rating").toInt(), 255);
}

// A change that waits as a pending job was made for the file as it was then: "Apply Jobs" refuses a
// file that another program replaced or wrote into meanwhile, says so, and leaves it as it is.
TEST_F(JobActionsTest, APendingChangeIsNeverWrittenIntoAFileAnotherProgramChangedMeanwhile)
{
  TScriptedMessageBoxService answers;
  const QString playing = Root + "/Alpha/01.mp3", locked = Root + "/Alpha/02.mp3";
  QByteArray replaced, written;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TFakePlayer player;
    {
      // The lock is needed only while the jobs come into being. It ends with this block, so that
      // the refusal below comes from the changed file and not from a lock.
      TFileLock lock(locked);
      ASSERT_NO_FATAL_FAILURE(rateWhilePlaying(Form, player, playing));
      ASSERT_EQ(GetPendingJobList().GetCount(), 2);
    }
    player.FileName.clear();
    InstallCurrentPlayer(nullptr);
    // Another program puts a file of its own in the playing one's place and appends to the other.
    {
      QFile source(playing);
      ASSERT_TRUE(source.open(QIODevice::ReadOnly));
      // The replacement gets exactly the same bytes. Content and size therefore say nothing about
      // the exchange, and the program has to notice that this is another file.
      replaced = source.readAll();
      QFile copy(playing + ".other");
      ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
      copy.write(replaced);
    }
    // rename puts the copy in the place of the existing file in one step, as programs do that save
    // through a temporary file.
    ASSERT_EQ(::rename(QFile::encodeName(playing + ".other").constData(), QFile::encodeName(playing).constData()), 0);
    {
      QFile file(locked);
      // The other file stays the same one and only grows by 8 bytes. It is closed and opened again
      // to read it, so the comparison at the end uses what is really on the disk.
      ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
      file.write("appended");
      file.close();
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      written = file.readAll();
    }
    const qsizetype asked = answers.Asked().size();
    actions.PendingJobs().RunPendingJobs();
    // Exactly two new messages, counted from before the command, one for each file.
    ASSERT_EQ(answers.Asked().size(), asked + 2);
    for (const QString &file : {playing, locked})
      EXPECT_TRUE(answers.Asked().filter(file + ": the file was changed by another program").size() == 1)
          << answers.Asked().join('\n').toStdString();
    // A refused job is dropped, unlike one whose file is only locked: the file will not return to
    // its old state, so waiting would not help.
    EXPECT_EQ(GetPendingJobList().GetCount(), 0);
  });
  // Byte for byte, since a tag written into either file would be the very loss this test guards
  // against.
  for (const auto &[file, bytes] : {std::pair{playing, replaced}, std::pair{locked, written}}) {
    QFile now(file);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), bytes) << file.toStdString();
  }
}

// Resets the counters of one album and checks three places: the track rows, the history and the
// counter in the files. The other album shows that the reset stays with the selection.
TEST_F(JobActionsTest, ResettingPlayCountersClearsRowsHistoryAndTheID3v2CounterOnly)
{
  TScriptedMessageBoxService answers;
  Sqlite(Collection, "UPDATE tblDetail SET PlayCounter = 9, LastPlayed = 45000");
  // One history row for each of the six tracks; after the reset the three of "Alpha" must remain.
  Sqlite(Collection, "INSERT INTO tblHistory (detail_id, PlayedDate) SELECT detail_id, 45000 FROM tblDetail");
  // The whole file is kept for comparison, because an Ogg file must not be written at all by this
  // command.
  const QByteArray oggBefore = ReadFile(Root + "/Beta/05.ogg");
  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta'"));
    module(Form).FindAction("ResetPlayCounterAction")->trigger();
  });
  EXPECT_EQ(Sqlite(Collection, "SELECT SUM(PlayCounter) FROM tblDetail WHERE album = 'Beta'"), "0");
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Beta' AND LastPlayed IS NOT NULL"), "0");
  EXPECT_EQ(
      Sqlite(Collection,
             "SELECT COUNT(*) FROM tblHistory h JOIN tblDetail d ON d.detail_id = h.detail_id WHERE d.album = 'Beta'"),
      "0");
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblHistory"), "3") << "other tracks keep their history";
  const QJsonObject mp3 = ReadTag(Root + "/Beta/04.mp3");
  // Accepts a counter of 0 as well as one that is missing, since toInt gives 0 for a value that is
  // not there.
  EXPECT_LE(mp3.value("pcnt").toInt(), 0);
  EXPECT_EQ(mp3.value("title").toString(), "Fifth");
  EXPECT_FALSE(mp3.value("id3v1").toBool()) << "no ID3v1 tag is added";
  EXPECT_EQ(ReadFile(Root + "/Beta/05.ogg"), oggBefore);
}

namespace {

// Stands for the tag tools' action manager: records the script it loads and the files it runs on.
class TRecordingRunner : public IActionScriptRunner
{
public:
  TRecordingRunner(QStringList &Loaded, QStringList &Ran) : FLoaded(Loaded), FRan(Ran) {}
  void LoadFromFile(const QString &FileName) override
  {
    FLoaded << FileName;
    // The content is copied at the moment of loading, so it is what the runner was given even if
    // the file is written again later.
    Script = ReadFile(FileName);
  }
  void ExecuteOnFiles(const QString &FileNamesText) override { FRan << FileNamesText; }
  // Static because each run gets a runner of its own from the factory and the test holds no
  // pointer to it; the content has to be readable after that runner is gone. It is the script
  // loaded last.
  static inline QByteArray Script;

private:
  QStringList &FLoaded;
  QStringList &FRan;
};

} // namespace

// Checks what a built-in command hands to the runner: the script file, its exact text and the
// selected files. The second half puts the same selection into a category.
TEST_F(JobActionsTest, ABuiltInScriptRunsOnTheSelectionAndCategoriesTakeTheSelectedTracks)
{
  TScriptedMessageBoxService answers;
  QStringList loaded, ran;
  TTagEditorActions::SetRunnerFactory([&] { return std::make_unique<TRecordingRunner>(loaded, ran); });
  // A category at the top level, the only one the dialog can show, so the first node of its tree
  // is certain to be this one.
  Sqlite(Collection,
         "INSERT INTO tblCategories (Category_ID, Category_parent_ID, Category_name) VALUES (5, -1, 'Favourites')");
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    TBrowserEvents events;
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    actions.FindAction("SwitchArtistTitleAction")->trigger();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0], L2Global()->GetTempFolder() + "~acm.xml");
    QByteArray err;
    // xmllint ends with 0 only for a well-formed file, which the searches for single pieces of
    // text below would not show.
    EXPECT_EQ(RunProgram("xmllint", {"--noout", loaded[0]}, nullptr, &err), 0) << err.toStdString();
    const QByteArray &script = TRecordingRunner::Script;
    EXPECT_TRUE(script.contains("<template id=\"#Lumora2_action_file\" name=\"Artist - Title\" version=\"1.0\">\r\n"));
    EXPECT_TRUE(script.contains(
        "<Action type=\"6\">\r\n  <Param1 value=\"\"/>\r\n  <Param2 value=\"\"/>\r\n"
        "  <TagField1 value=\"1\"/>\r\n  <TagField2 value=\"2\"/>\r\n  <DeleteTagField value=\"0\"/>\r\n"
        "  <DeleteType value=\"0\"/>\r\n  <ExecToolType value=\"203\"/>\r\n</Action>"));
    ASSERT_EQ(ran.size(), 1);
    // Three names divided by line breaks. The size of 3 also shows that no break follows the last
    // name, as this would give an empty fourth part.
    EXPECT_EQ(ran[0].split("\r\n").size(), 3);
    EXPECT_TRUE(ran[0].contains(Root + "/Alpha/03.flac"));
    EXPECT_TRUE(events.Codes.contains(83));

    // With a job running the script is refused.
    GetJobList().AddJob(jkAddingFiles, QString(), QString());
    actions.FindAction("CopyID3v1ToID3v2Action")->trigger();
    GetJobList().RemoveJob(jkAddingFiles, QString());
    EXPECT_EQ(answers.Asked().last(), actionText(3));
    EXPECT_EQ(ran.size(), 1);

    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TAddToCategoryForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->CategoryTree()->setCurrentItem(form->CategoryTree()->topLevelItem(0));
      form->grab().save(BinaryDir() + "/add-to-category.png");
      form->accept();
    });
    // Event 83 has already arrived from the script run, so the codes are cleared to make sure that
    // the next one comes from the category command.
    events.Codes.clear();
    actions.FindAction("AddToCategoryAction")->trigger();
    EXPECT_TRUE(events.Codes.contains(83));
    // No category node is selected in the music library: nothing is taken out.
    actions.FindAction("RemoveFromCategoryAction")->trigger();
  });
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblCategory_x_Detail WHERE Category_ID = 5"), "3");
}

// Runs the real tag tools from the action list, one after the other on the same files, so each
// step starts from what the one before has left.
TEST_F(JobActionsTest, TheTagToolsRunFromTheActionListOnTheSelection)
{
  TScriptedMessageBoxService answers;
  const QString first = Root + "/Beta/01.mp3", second = Root + "/Beta/04.mp3";
  // Exchanging artist and title undoes itself when run twice. The test uses this: the first run
  // comes from the dialog, the second from the menu, and the first file ends as it began.
  TTagActionObject swap;
  swap.ActionType = tatSwitch;
  swap.TagField1 = kTagFieldArtist;
  swap.TagField2 = kTagFieldTitle;
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    const QString scripts = L2Global()->GetActionManagerTemplateFolder();
    TL2ActionManager saved;
    saved.AddAction(swap);
    ASSERT_TRUE(QDir().mkpath(scripts));
    // Written into the folder of the saved scripts before the menu is opened. The name has an "&"
    // on purpose, as Qt menus take a single one as the mark of a shortcut key.
    saved.SaveToFile(scripts + "swap.xml", "Swap & back");
    TLumoraSession::GetSession()->SetThreadedTagging(false);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta'"));

    // "Edit Actions..." runs the list of the "Action Manager" on the selection.
    QTimer::singleShot(0, [&] {
      auto *manager = qobject_cast<TTagAdjustForm *>(QApplication::activeModalWidget());
      ASSERT_NE(manager, nullptr);
      manager->Actions().AddAction(swap);
      manager->UpdateActions();
      manager->grab().save(BinaryDir() + "/edit-actions.png");
      manager->OKButton()->click();
    });
    actions.FindAction("AdjustTagsAction")->trigger();
    // The track had the title "Fourth", which is now its artist.
    EXPECT_EQ(ReadTag(first).value("artist").toString(), "Fourth");
    EXPECT_EQ(ReadTag(Root + "/Beta/05.ogg").value("title").toString(), "Bo Berg");

    // The script menu offers the saved script, "&" shown as itself, and runs it.
    QMenu *menu = actions.FindAction("ActionScriptMenuAction")->menu();
    ASSERT_NE(menu, nullptr);
    // The menu is filled when it is about to open. Emitting the signal does this without showing
    // the menu, whose entries would otherwise not be there.
    emit menu->aboutToShow();
    QAction *item = nullptr;
    for (QAction *entry : menu->actions())
      if (entry->text() == "Swap && back")
        item = entry;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(menu->actions().first(), actions.FindAction("AdjustTagsAction"));
    // The second exchange, which puts the first file back as it was.
    item->trigger();
    EXPECT_EQ(ReadTag(first).value("artist").toString(), "Bo Berg");

    // The examiner shows the first two selected files side by side, the properties the first.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta' AND tblDetail.filename LIKE '%.mp3'"));
    QStringList examined;
    QTimer::singleShot(0, [&] {
      auto *examiner = qobject_cast<TTagExaminerForm *>(QApplication::activeModalWidget());
      ASSERT_NE(examiner, nullptr);
      // The rows of both sides go into one list, so the two checks below hold only if each of the
      // two selected files is shown.
      examined << examiner->TagExaminerFrame1()->GroupRows("Audio Properties")
               << examiner->TagExaminerFrame2()->GroupRows("Audio Properties");
      examiner->grab().save(BinaryDir() + "/examine-tags-action.png");
      examiner->reject();
    });
    actions.FindAction("TagExaminerAction")->trigger();
    EXPECT_TRUE(examined.contains("Filename | 01.mp3 | ")) << examined.join('\n').toStdString();
    EXPECT_TRUE(examined.contains("Filename | 04.mp3 | ")) << examined.join('\n').toStdString();
    QString inLibrary;
    QTimer::singleShot(0, [&] {
      auto *properties = qobject_cast<TFilePropertiesForm *>(QApplication::activeModalWidget());
      ASSERT_NE(properties, nullptr);
      inLibrary = properties->LabelText("ExistsInDBLabel");
      properties->grab().save(BinaryDir() + "/properties-action.png");
      properties->reject();
    });
    actions.FindAction("actProperties")->trigger();
    EXPECT_EQ(inLibrary, "Yes");

    // The release-type and quality submenus set the value of their entry.
    TLumoraSession::GetSession()->SetOfflineMode(true);
    // The entry at index 2 sets the release type 2, the one at index 3 the quality 3, as the "2|3"
    // read from the row at the end confirms. The position of an entry is thus its value.
    actions.FindAction("SetReleaseTypeAction")->menu()->actions().at(2)->trigger();
    actions.FindAction("actSetQuality")->menu()->actions().at(3)->trigger();
    TLumoraSession::GetSession()->SetOfflineMode(false);

    // "ID3v2" goes through the tag deletion, which reads the row again.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta' AND tblDetail.filename = '04.mp3'"));
    actions.FindAction("actDeleteID32")->trigger();
  });
  // Both fields in one text, back in their first order after the two exchanges.
  EXPECT_EQ(rowValue("artist || '|' || title", first), "Bo Berg|Fourth");
  EXPECT_EQ(rowValue("artist", Root + "/Beta/05.ogg"), "Bo Berg");
  EXPECT_EQ(rowValue("releasetype || '|' || quality", first), "2|3");
  EXPECT_FALSE(ReadTag(second).value("id3v2").toBool());
  EXPECT_EQ(rowValue("title", second), "") << "the row is read again from the file";
}

// Two albums, one with a single picture in its second file and one without any. The picture has to
// be found behind a file without one, and the search must not leave its working files behind.
TEST_F(JobActionsTest, TheAlbumPictureComesFromTheFirstFileWithACoverAndLeavesNoTemporaryFile)
{
  TScriptedMessageBoxService answers;
  const QString cover = Scratch + "/cover.png";
  {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(cover));
  }
  QByteArray err;
  // mutagen puts the picture into 04.mp3 only, as ID3v2.3 and without an ID3v1 tag, so the file is
  // prepared independently of the program's own tag code.
  ASSERT_EQ(
      RunProgram("/usr/bin/python3",
                 {"-c",
                  "import sys\nfrom mutagen.id3 import ID3, APIC\nt = ID3(sys.argv[1])\n"
                  "t.add(APIC(encoding=3, mime='image/png', type=3, desc='', data=open(sys.argv[2], 'rb').read()))\n"
                  "t.save(sys.argv[1], v2_version=3, v1=0)\n",
                  Root + "/Beta/04.mp3", cover},
                 nullptr, &err),
      0)
      << err.toStdString();
  const int beta = rowValue("album_id", Root + "/Beta/04.mp3").toInt();
  const int alpha = rowValue("album_id", Root + "/Alpha/01.mp3").toInt();
  Start([&](TLumoraMainForm &Form) {
    TCategoryActions &categories = module(Form).Categories();
    const QString temp = L2Global()->GetTempFolder();
    // Hidden files are listed as well. The list is compared as a whole, so the test does not
    // depend on what else lies in the temporary folder.
    const QStringList before = QDir(temp).entryList(QDir::Files | QDir::Hidden);
    // No file has a picture: the call must say so, and the album's row must stay without one.
    EXPECT_FALSE(categories.SetAlbumPictureFromFiles({Root + "/Alpha/01.mp3", Root + "/Alpha/02.mp3"}, alpha));
    // 01.mp3 has no picture and is passed over; the one of 04.mp3 is taken.
    EXPECT_TRUE(categories.SetAlbumPictureFromFiles({Root + "/Beta/01.mp3", Root + "/Beta/04.mp3"}, beta));
    EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), before);
  });
  EXPECT_EQ(
      Sqlite(Collection,
             QStringLiteral(
                 "SELECT AlbumPicture IS NOT NULL AND length(AlbumPicture) > 0 FROM tblAlbums WHERE Album_ID = %1")
                 .arg(beta)),
      "1");
  EXPECT_EQ(Sqlite(Collection,
                   QStringLiteral(
                       "SELECT AlbumPicture IS NULL OR length(AlbumPicture) = 0 FROM tblAlbums WHERE Album_ID = %1")
                       .arg(alpha)),
            "1");
}

// The drive was mounted elsewhere, and the rows have to follow it. Only the paths in the
// collection change; the new folder is empty, and the music files stay where they are.
TEST_F(JobActionsTest, TheHiddenDriveLetterCommandMovesTheSelectedFoldersToTheChosenMountPoint)
{
  TScriptedMessageBoxService answers;
  // The music folder stands for a drive; a second drive is mounted beside it, and a plain folder
  // is no drive at all.
  const QString newDrive = Scratch + "/second-drive";
  const QString plain = Scratch + "/plain-folder";
  ASSERT_TRUE(QDir().mkpath(newDrive + "/Alpha"));
  ASSERT_TRUE(QDir().mkpath(plain));
  // Two ordinary folders are declared as drives for the test. The plain folder gets no such entry,
  // which is what the refusal below depends on.
  LumoraDrives::OverrideDrive(Root, LumoraDrives::TDriveKind::Removable, true);
  LumoraDrives::OverrideDrive(newDrive, LumoraDrives::TDriveKind::Removable, true);
  const auto chooseFolder = [&](const QString &Folder) {
    // The folder is captured by value, because the callback runs after chooseFolder has returned
    // and its parameter is gone.
    QTimer::singleShot(0, [Folder] {
      auto *form = qobject_cast<TVXAFolderDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->windowTitle(), "Choose the folder the drive is mounted on now");
      ASSERT_TRUE(form->SelectFolder(Folder));
      form->grab().save(BinaryDir() + "/change-drive-letter.png");
      form->accept();
    });
  };
  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = module(Form);
    // Hidden: no menu shows it, so its handler is run as the hidden command would run it.
    EXPECT_FALSE(actions.FindAction("ChangeDriveLetterAction")->isVisible());
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));

    chooseFolder(plain);
    actions.Categories().ChangeDriveLetterAction();
    // The folder that is no drive is refused with one message; the last check of the test shows
    // that no row was moved there.
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_EQ(answers.Asked()[0], actionText(42));

    TBrowserEvents events;
    chooseFolder(newDrive);
    actions.Categories().ChangeDriveLetterAction();
    EXPECT_TRUE(events.Codes.contains(83));
  });
  // The overrides are global and would make the same folders count as drives in later tests.
  LumoraDrives::ClearDriveOverrides();
  // All three tracks of the selected album have the new path, and the sub-folder "Alpha" is kept
  // below the new root.
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE path = '" + newDrive + "/Alpha'"), "3");
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE path = '" + Root + "/Beta'"), "3")
      << "not selected";
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE path LIKE '" + plain + "%'"), "0");
}

// Two batch commands on the same selection, a picture and an artist, checked in an MP3 and a FLAC
// file because the two formats store both differently. The second album gets its artist offline.
TEST_F(JobActionsTest, TheFrontCoverAndTheArtistReachTheSelectedFilesAndRows)
{
  TScriptedMessageBoxService answers;
  const QString cover = Scratch + "/cover.jpg";
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(cover, "JPG"));
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(false);
    TBatchTagActions &batch = module(Form).BatchTags();
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Alpha'"));
    TBrowserEvents events;
    // Without a picture file the command writes nothing.
    module(Form).FindAction("actApplyFrontCover")->trigger();
    batch.SetFrontCoverFile(cover);
    module(Form).FindAction("actApplyFrontCover")->trigger();
    EXPECT_TRUE(events.Codes.contains(83));

    batch.SetArtistOfSelection("Cy Cole");
    // Offline only the rows change.
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.album = 'Beta'"));
    TLumoraSession::GetSession()->SetOfflineMode(true);
    batch.SetArtistOfSelection("Di Dale");
    TLumoraSession::GetSession()->SetOfflineMode(false);
  });
  // The three files are read in one call; the result holds one object for each path.
  const QJsonObject tags = ReadTags({Root + "/Alpha/01.mp3", Root + "/Alpha/03.flac", Root + "/Beta/01.mp3"});
  for (const char *file : {"/Alpha/01.mp3", "/Alpha/03.flac"}) {
    SCOPED_TRACE(file);
    const QJsonObject tag = tags.value(Root + file).toObject();
    EXPECT_EQ(tag.value("pictures").toInt(), 1);
    EXPECT_EQ(tag.value("artist").toString(), "Cy Cole");
    EXPECT_EQ(rowValue("artist", Root + file), "Cy Cole");
  }
  // Offline the file keeps its artist while the row has the new one, so the two differ here as
  // intended.
  EXPECT_EQ(tags.value(Root + "/Beta/01.mp3").toObject().value("artist").toString(), "Bo Berg");
  EXPECT_EQ(rowValue("artist", Root + "/Beta/01.mp3"), "Di Dale");
}

// Writes in the opposite direction, from rows to files. Only checked folders are written, and with
// the option for timestamps only files for which the database is newer.
TEST_F(JobActionsTest, SynchronizingTheDatabaseToFilesWritesTheStoredValuesIntoTheCheckedFolders)
{
  TScriptedMessageBoxService answers;
  // Changed directly in the table, one track in each album. The files and the stored dates stay as
  // they were, so the rows differ from the files without counting as newer.
  Sqlite(Collection, "UPDATE tblDetail SET title = 'Stored Title' WHERE filename IN ('02.mp3', '04.mp3')");
  // The dialog: the volume path as the root, its folders below it once it is opened.
  const auto answer = [&](bool SameTimestamps, const QString &Screenshot) {
    QTimer::singleShot(0, [=] {
      auto *form = qobject_cast<TDBToTagForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      ASSERT_EQ(form->VST()->topLevelItemCount(), 1);
      QTreeWidgetItem *root = form->VST()->topLevelItem(0);
      EXPECT_EQ(form->NodePath(root), Root);
      root->setCheckState(0, Qt::Checked);
      // The sub-folders are put into the tree when the node is opened, so the children can be
      // counted only after this line. The root is checked before, which is why they come checked.
      root->setExpanded(true);
      ASSERT_EQ(root->childCount(), 2);
      EXPECT_EQ(root->child(0)->text(0), "Alpha");
      EXPECT_EQ(root->child(1)->checkState(0), Qt::Checked) << "a checked folder's sub-folders come checked";
      // "Beta" is taken out again, so its changed title must not reach 04.mp3. The root then shows
      // the partial state.
      root->child(1)->setCheckState(0, Qt::Unchecked);
      EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
      form->CheckTimestampCheckBox()->setChecked(SameTimestamps);
      if (!Screenshot.isEmpty())
        form->grab().save(BinaryDir() + "/" + Screenshot);
      form->accept();
    });
  };
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(false);
    QAction *command = module(Form).FindAction("WriteTagsFromDatabaseAction");
    ASSERT_TRUE(command->isEnabled());
    // The stored dates are the files' own: nothing is newer in the database.
    answer(true, QString());
    command->trigger();
    // The first run with the timestamp option must leave the old title in the file, otherwise the
    // second run would prove nothing.
    EXPECT_EQ(ReadTag(Root + "/Alpha/02.mp3").value("title").toString(), "Second");
    answer(false, "synchronize-database-to-files.png");
    command->trigger();

    TLumoraSession::GetSession()->SetOfflineMode(true);
    // No callback is queued this time: offline the command must answer with a message before it
    // opens the dialog.
    command->trigger();
    TLumoraSession::GetSession()->SetOfflineMode(false);
    ASSERT_FALSE(answers.Asked().isEmpty());
    EXPECT_EQ(answers.Asked().last(), GetMiscString(337));
  });
  const QJsonObject tags = ReadTags({Root + "/Alpha/01.mp3", Root + "/Alpha/02.mp3", Root + "/Beta/04.mp3"});
  EXPECT_EQ(tags.value(Root + "/Alpha/02.mp3").toObject().value("title").toString(), "Stored Title");
  // A checked file whose row was not changed keeps its values, as the row holds the same ones.
  EXPECT_EQ(tags.value(Root + "/Alpha/01.mp3").toObject().value("title").toString(), "First");
  EXPECT_EQ(tags.value(Root + "/Alpha/01.mp3").toObject().value("artist").toString(), "Ann Arbor");
  EXPECT_EQ(tags.value(Root + "/Beta/04.mp3").toObject().value("title").toString(), "Fifth") << "not checked";
}

// What saves that a kill ended left: the start puts back the old content of a file whose write in
// place did not finish (here a file with a second name, cut short by the size limit), and clears
// the temporary files a killed replacement left beside the collection's files, off the window's
// thread.
TEST_F(JobActionsTest, TheStartPutsBackAnUnfinishedSaveAndClearsWhatKilledSavesLeftBeside)
{
  const QString file = Root + "/Alpha/02.mp3";
  const QString leftover = Root + "/Beta/01.mp3.lumora-ab12cd34~";
  WriteFile(leftover, "what a killed save left");
  // With a second name the file cannot simply be exchanged for a new one, as the other name would
  // keep the old content. This makes the save write in place, the case that can leave a
  // half-written file.
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(Scratch + "/second name.mp3").constData()),
            0);
  const QByteArray original = ReadFile(file);
  const pid_t child = ::fork();
  if (child == 0) {
    // The kill by the size limit would normally write a core file; a limit of 0 prevents this.
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    LumoraFileOps::TFileReplacement replacement(file);
    if (!replacement.Open())
      ::_exit(3);
    // Four times the old size, so that writing it into the file is sure to pass the limit. It is
    // flushed now, because the limit set below would otherwise already stop the new content from
    // being written out.
    replacement.File().write(QByteArray(original.size() * 4, 'n'));
    replacement.File().flush();
    // Lets the write go on a little beyond the old size and then stops it. For a file of 10,000
    // bytes the new content has 40,000, and the write ends at 14,096, where the system kills the
    // process with SIGXFSZ.
    const rlimit limit = {rlim_t(original.size() + 4096), rlim_t(original.size() + 4096)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Must not return. If it does, the child leaves normally with 0, and the parent's check for a
    // signal fails. _exit is used so that the child does not run the parent's clean-up.
    replacement.Commit();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  // Proves that the child died while the file was being overwritten; with an unchanged file there
  // would be nothing to put back.
  ASSERT_NE(ReadFile(file), original);

  Start([&](TLumoraMainForm &) {
    QElapsedTimer waited;
    waited.start();
    // The repair and the clearing run beside the window's thread, so the start can be over before
    // they are. The loop keeps the program's events going and gives up after 20 seconds, leaving
    // the checks below to report what is missing.
    while (waited.elapsed() < 20000 && (QFileInfo::exists(leftover) || ReadFile(file) != original)) {
      QCoreApplication::processEvents();
      QThread::msleep(20);
    }
  });
  EXPECT_EQ(ReadFile(file), original);
  // Both names must show the old content, so the repair wrote into the same file and did not put a
  // new one under the first name.
  EXPECT_EQ(ReadFile(Scratch + "/second name.mp3"), original);
  EXPECT_FALSE(QFileInfo::exists(leftover));
  // The stored old content has served its purpose and must be gone, both beside the file and in
  // the folder where interrupted writes are noted. Otherwise a later start could put it back over
  // newer content.
  EXPECT_EQ(QDir(Root + "/Alpha").entryList(QDir::Files | QDir::Hidden).filter(".lumora-undo-"), QStringList());
  EXPECT_TRUE(QDir(LumoraFileOps::InterruptedWritesFolder()).entryList(QDir::Files).isEmpty());
}

} // namespace JobActionsTest_cpp
