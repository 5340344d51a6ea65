/*
 * Checks the view that lists the files of a disk folder together with what the database knows
 * about them. The fixture makes a folder with one audio file that has a database row, one that has
 * none, a picture and a text file, plus a row for a track in another folder. Each test creates the
 * view with MakeView, fills it with Show or a browser event, and waits for the reading to finish
 * before looking at rows. Selections are made by file name, actions are found by name and
 * triggered, and the results are read from the disk, the table and the logs kept by the callbacks.
 */
#include "tests/database/DataModuleFixture.h"
#include "tests/support/RecordingPlaylistFakes.h"

#include "core/EventCodes.h"
#include "browser/album/FBFileListUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QTreeView>

namespace {

// Turns each event into one line of text, so a test can compare code and contents in a single
// step.
class TFileBrowserEvents : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("file-browser-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    // A library finder as sender carries the payload itself, so its kind and value are written in
    // place of the event's value: "87 69 /folder" against "106 -1" for a plain event.
    if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(Sender))
      Lines << QStringLiteral("%1 %2 %3").arg(Code).arg(finder->Kind).arg(finder->Value);
    else
      Lines << QStringLiteral("%1 %2").arg(Code).arg(Value.toString());
  }
  QStringList Lines;
};

// Keeps the view, the queue that records its calls, and the switches and logs behind the view's
// callbacks.
class FileBrowser : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    // This can end SetUp before anything has been built. GoogleTest still calls TearDown then,
    // which is why TearDown looks for the global object first.
    LUMORA_REQUIRE_CORPUS();
    DataModuleFixture::SetUp();
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraBrowserEventManager::Create();
    TLumoraApplicationEventManager::Create();
    TLumoraBrowserEventManager::Get()->AddListener(&Events);
    TLumoraSession::GetSession()->SetMainFormBuilt(true);
    // These extensions are listed in addition to the audio files. "txt" is not among them, so
    // notes.txt must stay out of the list.
    L2Global()->Settings().SetFBExtensions(QStringLiteral("cue,sfv,nfo,jpg"));
    // The lowest byte is the red part, so 255 is pure red, QColor(255, 0, 0).
    L2Global()->Settings().SetFBNotInDBColor(255);
    L2Global()->Settings().SetFileBrowserColumnsFile(Folder + QStringLiteral("/FileBrowser.xml"));
    Music = Folder + QStringLiteral("/music");
    QDir().mkpath(Music);
    const QString sample = lumora::test::CorpusDir() + QStringLiteral("/tinytag/cbr.mp3");
    ASSERT_TRUE(QFile::copy(sample, Music + "/known.mp3"));
    ASSERT_TRUE(QFile::copy(sample, Music + "/stranger.mp3"));
    // The space after \xE0 ends the hex escape; a hex digit directly behind it would be taken as
    // part of the same character.
    lumora::test::WriteFile(Music + "/cover.jpg", "\xFF\xD8\xFF\xE0 not much of a picture");
    lumora::test::WriteFile(Music + "/notes.txt", "liner notes");
    KnownId = AddTrack(Music, QStringLiteral("known.mp3"));
    // A row without a file, in another folder. It must not turn up among the known files and must
    // survive the removal of others.
    OtherId = AddTrack(Folder + QStringLiteral("/elsewhere"), QStringLiteral("other.mp3"));
  }
  void TearDown() override
  {
    if (!L2Global())
      return;
    // View is still null if the test never got as far as MakeView, and deleting null does nothing.
    delete View;
    // Listeners are removed by name, and this has to happen while the manager still exists.
    TLumoraBrowserEventManager::Get()->RemoveListener(Events.GetListenerName());
    TLumoraBrowserEventManager::Free();
    TLumoraApplicationEventManager::Free();
    TLumoraSession::GetSession()->SetMainFormBuilt(false);
    FreeL2Global();
    DataModuleFixture::TearDown();
  }
  // Not part of SetUp, so each test decides when the view appears. The fixture stays the owner and
  // deletes the one view it holds, so call this once per test.
  TFBFileList &MakeView()
  {
    TFBFileList::TServices services;
    services.Collection = Lumora.get();
    services.Queue = &Queue;
    // Read at each call, so a test can switch the access on and off while the view exists.
    services.PartyModeAccess = [this] { return PartyAccess; };
    services.AskDelete = [this](int Count) {
      DeleteQuestions << Count;
      return true;
    };
    // Writes a tool call as one line with name and database id of each file, for example
    // "TagEditor: known.mp3#1, stranger.mp3#-1".
    services.RunTool = [this](const QString &Tool, TToolFileList &Files) {
      QStringList names;
      for (int i = 0; i < Files.GetCount(); ++i)
        names << QFileInfo(Files.GetFileName(i)).fileName() + QStringLiteral("#%1").arg(Files.GetDatabaseID(i));
      Tools << Tool + ": " + names.join(", ");
    };
    View = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TFBFileList>(true, services);
    View->ProgressWindow = false;
    View->resize(600, 400);
    return *View;
  }
  // The wait is needed because the files are read apart from this call; without it the rows could
  // still be incomplete.
  void Show()
  {
    View->ShowStoredFilesUnder(Music);
    View->GetContainer()->WaitForReading();
  }
  QStringList Rows() const
  {
    QStringList names;
    TTrackListModel *model = View->GetContainer()->Model();
    for (int row = 0; row < model->TopCount(); ++row)
      names << model->Top(row)->Info.Text(itFileName);
    // Sorted by name, so the comparisons do not depend on the order in which the list shows the
    // files.
    names.sort();
    return names;
  }
  QStringList Selected() const
  {
    QStringList names;
    for (const TTrackNode *node : View->GetContainer()->SelectedNodes())
      names << node->Info.Text(itFileName);
    names.sort();
    return names;
  }
  // Gives the first top-level row with that file name, or -1. The number holds only until the list
  // is sorted or filled again, so look it up anew each time.
  int RowOf(const QString &Name) const
  {
    TTrackListModel *model = View->GetContainer()->Model();
    for (int row = 0; row < model->TopCount(); ++row)
      if (model->Top(row)->Info.Text(itFileName) == Name)
        return row;
    return -1;
  }
  // Replaces the selection; the names must be in the list.
  void Select(const QStringList &Names)
  {
    View->GetContainer()->ClearSelection();
    TTrackListModel *model = View->GetContainer()->Model();
    for (const QString &name : Names) {
      const QModelIndex index = model->index(RowOf(name), 0);
      View->Tree()->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Asked anew on every call, because the location follows XDG_DATA_HOME, which one test changes
  // for a while.
  static QString TrashFiles()
  {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
  }

  QString Music;
  int KnownId = -1;
  int OtherId = -1;
  TRecordingPLSDataModule Queue;
  TFBFileList *View = nullptr;
  TFileBrowserEvents Events;
  bool PartyAccess = true;
  QList<int> DeleteQuestions;
  QStringList Tools;
};

TEST_F(FileBrowser, ListsAudioFilesAndTheExtraExtensionsWithTheirDatabaseState)
{
  TFBFileList &view = MakeView();
  EXPECT_EQ(view.Masks(), QStringList({"*.cue", "*.sfv", "*.nfo", "*.jpg"}));
  Show();
  // The view keeps the folder with a slash at the end, though it was given without one.
  EXPECT_EQ(view.Folder(), Music + "/");
  EXPECT_EQ(Rows(), QStringList({"cover.jpg", "known.mp3", "stranger.mp3"}))
      << "the text file is no audio file and not listed";
  // The known files are looked up by full path and lead to the id of the database row.
  EXPECT_EQ(view.KnownFiles().value(Music + "/known.mp3"), KnownId);
  EXPECT_FALSE(view.KnownFiles().contains(Folder + "/elsewhere/other.mp3"));
  TTrackListModel *model = view.GetContainer()->Model();
  EXPECT_EQ(model->Top(RowOf("known.mp3"))->Info.DetailID, KnownId);
  EXPECT_EQ(model->Top(RowOf("stranger.mp3"))->Info.DetailID, -1);
  // The colour is read through the model's foreground role, the same way the tree gets it for
  // drawing.
  const QColor stranger = model->data(model->index(RowOf("stranger.mp3"), 0), Qt::ForegroundRole).value<QColor>();
  EXPECT_EQ(stranger, QColor(255, 0, 0)) << "a file that is not in the database is drawn in colour 255";
  EXPECT_NE(model->data(model->index(RowOf("known.mp3"), 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  // With nothing selected the summary gives the number of listed files, the picture included.
  EXPECT_EQ(view.SelectionSummary(), Format(GetMiscString(58), {3}));

  view.FindAction("SelectAllAction")->trigger();
  EXPECT_EQ(Selected(), QStringList({"known.mp3", "stranger.mp3"})) << "Select All takes the audio files only";
  EXPECT_EQ(view.GetSelectedAudioFiles().size(), 2);

  // The music library's folder choice shows a folder without its subfolders.
  QDir().mkpath(Music + "/sub");
  ASSERT_TRUE(QFile::copy(Music + "/known.mp3", Music + "/sub/deeper.mp3"));
  FireBrowserEvent(BrowserEvent::evShowFolder, Music + "/sub");
  // An event starts the reading just as Show does, so it needs the same wait.
  view.GetContainer()->WaitForReading();
  EXPECT_EQ(Rows(), QStringList({"deeper.mp3"}));
  FireBrowserEvent(BrowserEvent::evDatabaseClosed);
  EXPECT_TRUE(Rows().isEmpty());
  // Closing the database also makes the view report: an event 106 with the value -1 and no library
  // finder as its sender.
  EXPECT_TRUE(Events.Lines.contains("106 -1"));
}

TEST_F(FileBrowser, RemoveSendsBothFilesToTheTrashAndDeletesOnlyTheKnownRow)
{
  TFBFileList &view = MakeView();
  Show();
  Select({"known.mp3", "stranger.mp3"});
  // The refusal must come before the question, so the list of questions stays empty as well.
  PartyAccess = false;
  view.FindAction("DeleteAction")->trigger();
  EXPECT_TRUE(QFile::exists(Music + "/known.mp3")) << "party mode refuses the removal";
  EXPECT_TRUE(DeleteQuestions.isEmpty());

  PartyAccess = true;
  view.FindAction("DeleteAction")->trigger();
  // Both files are covered by one question that gives their number.
  EXPECT_EQ(DeleteQuestions, QList<int>({2}));
  EXPECT_FALSE(QFile::exists(Music + "/known.mp3"));
  EXPECT_FALSE(QFile::exists(Music + "/stranger.mp3"));
  EXPECT_TRUE(QFile::exists(TrashFiles() + "/known.mp3"));
  EXPECT_TRUE(QFile::exists(TrashFiles() + "/stranger.mp3"));
  // Only known.mp3 had a row; stranger.mp3 goes to the trash without any change to the table.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?", {KnownId}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?", {OtherId}), 1) << "other rows stay";
  EXPECT_EQ(Rows(), QStringList({"cover.jpg"}));
  // Copies left in the trash could satisfy the same checks in a later test or run, even if nothing
  // had been moved then.
  QFile::remove(TrashFiles() + "/known.mp3");
  QFile::remove(TrashFiles() + "/stranger.mp3");
}

TEST_F(FileBrowser, FilesThatCannotGoToTheTrashKeepTheirRows)
{
  TFBFileList &view = MakeView();
  Show();
  Select({"known.mp3", "stranger.mp3"});
  // A trash folder that cannot be made (its parent is a file), for root too.
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  // notes.txt is a plain file, so no folder can be made below it. Withdrawn write permission would
  // not stop root.
  qputenv("XDG_DATA_HOME", QFile::encodeName(Music + "/notes.txt/data"));
  view.FindAction("DeleteAction")->trigger();
  // Put back before the first check, so the changed environment lasts no longer than the one
  // action.
  qputenv("XDG_DATA_HOME", data);
  EXPECT_EQ(DeleteQuestions, QList<int>({2}));
  EXPECT_TRUE(QFile::exists(Music + "/known.mp3"));
  EXPECT_TRUE(QFile::exists(Music + "/stranger.mp3"));
  // The row may go only once its file is gone; otherwise a file still on disk would lose its
  // database entry.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?", {KnownId}), 1) << "the file is still there";
  EXPECT_EQ(Rows(), QStringList({"cover.jpg", "known.mp3", "stranger.mp3"}));
}

TEST_F(FileBrowser, ToolsAndTheQueueTakeTheSelectedAudioFiles)
{
  TFBFileList &view = MakeView();
  Show();
  // Nothing is selected here, so the tool gets each listed audio file: one with its database id,
  // the other with -1.
  view.FindAction("TagEditorAction")->trigger();
  ASSERT_EQ(Tools.size(), 1);
  EXPECT_TRUE(Tools[0].startsWith("TagEditor: ")) << Tools[0].toStdString();
  EXPECT_TRUE(Tools[0].contains(QStringLiteral("known.mp3#%1").arg(KnownId)));
  EXPECT_TRUE(Tools[0].contains("stranger.mp3#-1"));
  EXPECT_FALSE(Tools[0].contains("cover.jpg")) << "nothing selected: every audio file, and no other";
  PartyAccess = false;
  view.FindAction("FileRenameWizardAction")->trigger();
  // The count stays at 1 for the refused tool and rises to 2 for the analyzer, which only reads.
  EXPECT_EQ(Tools.size(), 1) << "party mode refuses a tool that changes files";
  view.FindAction("MP3AnalyzerAction")->trigger();
  EXPECT_EQ(Tools.size(), 2) << "looking is allowed";

  // Set for both actions below, to show that adding at the end leaves the queue alone even when
  // clearing is switched on.
  L2Global()->Settings().SetClearPlaylistOnPlay(true);
  Select({"stranger.mp3"});
  Queue.Calls.clear();
  view.FindAction("EnqueueLastAction")->trigger();
  EXPECT_EQ(Queue.Calls, QStringList({"EnqueueAudioFile " + Music + "/stranger.mp3 -1"}))
      << "only Enqueue and Play clears";
  Queue.Calls.clear();
  // The fake queue returns this as the position of the new entry, and the view must start exactly
  // that one: "PlayEntryAt 4".
  Queue.Answer = 4;
  view.FindAction("EnqueueAction")->trigger();
  // The order matters: clearing after the file was added would throw it out again, and the
  // position is known only after adding.
  EXPECT_EQ(Queue.Calls,
            QStringList({"ClearNowPlaying", "EnqueueAudioFile " + Music + "/stranger.mp3 -1", "PlayEntryAt 4"}));
  L2Global()->Settings().SetClearPlaylistOnPlay(false);
}

TEST_F(FileBrowser, IncrementalSearchMatchesTheBeginningOfTheSortColumnFromTheLastHit)
{
  TFBFileList &view = MakeView();
  Show();
  TTrackListModel *model = view.GetContainer()->Model();
  int fileName = -1;
  // The column is found by its code, since its position depends on the column set in use.
  for (int column = 0; column < model->columnCount(); ++column)
    if (model->Column(column).Code == ccFilename)
      fileName = column;
  ASSERT_GE(fileName, 0);
  QAbstractItemView *tree = view.Tree();
  // Reads the file name of the current row, whichever column the current index is in.
  const auto current = [&] { return tree->currentIndex().siblingAtColumn(fileName).data().toString(); };

  // The search looks at the sorted column, so sorting by file name decides what the typed keys are
  // compared with.
  view.GetContainer()->SortByColumn(model->Column(fileName).Id, Qt::AscendingOrder);
  tree->keyboardSearch(QStringLiteral("S"));
  EXPECT_EQ(current(), "stranger.mp3") << "compared without regard to case";
  tree->keyboardSearch(QStringLiteral("t"));
  EXPECT_EQ(current(), "stranger.mp3") << "the typed text grows from the last hit";
  // The typed text is now "stx". Without a match neither the current row nor its selection moves.
  tree->keyboardSearch(QStringLiteral("x"));
  EXPECT_EQ(current(), "stranger.mp3") << "no name begins with \"stx\": the current row stays";
  // Waits longer than the time after which typed text is dropped; otherwise the next key would
  // make it "stxk", which no name begins with.
  QThread::msleep(TFBFileList::kIncrementalSearchTimeout + 100);
  tree->keyboardSearch(QStringLiteral("k"));
  EXPECT_EQ(current(), "known.mp3") << "after the pause a new search starts, wrapping round to the top";
  // A hit replaces the selection, so the rows passed on the way do not stay selected.
  EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 1);

  // Another sort column: the names are no longer matched (the first column holds other text).
  int other = -1;
  for (int column = 0; column < model->columnCount(); ++column)
    if (column != fileName && model->Column(column).Code != ccFilename)
      other = column;
  ASSERT_GE(other, 0);
  // Makes sure that the other column really has no match, as the check at the end would prove
  // nothing otherwise.
  for (int row = 0; row < model->TopCount(); ++row)
    ASSERT_FALSE(model->index(row, other).data().toString().startsWith("stranger", Qt::CaseInsensitive));
  view.GetContainer()->SortByColumn(model->Column(other).Id, Qt::AscendingOrder);
  // Starts on a row other than stranger.mp3, so a wrong jump to it would be noticed. The pause
  // that follows drops the text typed before.
  tree->setCurrentIndex(model->index(RowOf("known.mp3"), 0));
  QThread::msleep(TFBFileList::kIncrementalSearchTimeout + 100);
  tree->keyboardSearch(QStringLiteral("stranger"));
  EXPECT_EQ(current(), "known.mp3");
}

TEST_F(FileBrowser, BrowsesTheFolderInTheMusicLibrary)
{
  TFBFileList &view = MakeView();
  Show();
  // Loading the folder may already have sent events; only those of the action are to be compared.
  Events.Lines.clear();
  view.FindAction("BrowsePathInMLAction")->trigger();
  // Exactly one event is expected: code 87 with a finder of kind 69. Its folder has no slash at
  // the end, unlike the one the view returns from Folder().
  EXPECT_EQ(Events.Lines, QStringList({"87 69 " + Music}));
}

} // namespace

namespace {

// A disk folder's node shows its own files; "Recurse Scan Folder" those of its sub-folders too.
TEST_F(FileBrowser, TheShownFolderAloneOrWithItsSubFolders)
{
  // The space in the folder name is there to be carried through the recursive reading as well.
  QDir().mkpath(Music + "/disc 2");
  ASSERT_TRUE(QFile::copy(Music + "/known.mp3", Music + "/disc 2/deeper.mp3"));
  MakeView();
  // Waits for the reading and keeps the MP3 files only, because cover.jpg is listed too and is of
  // no interest here.
  const auto audio = [this] {
    View->GetContainer()->WaitForReading();
    QStringList names;
    for (const QString &name : Rows())
      if (name.endsWith(QLatin1String(".mp3")))
        names << name;
    return names;
  };
  FireBrowserEvent(BrowserEvent::evShowFolder, Music);
  EXPECT_EQ(audio(), (QStringList{"known.mp3", "stranger.mp3"}));
  // The value of both events is the same folder. The request object passed as sender is what asks
  // for the sub-folders; without it the folder is shown alone.
  TStoredFilesUnderRequest recursive;
  FireBrowserEvent(BrowserEvent::evShowFolder, Music, &recursive);
  EXPECT_EQ(audio(), (QStringList{"deeper.mp3", "known.mp3", "stranger.mp3"}));
}

} // namespace
