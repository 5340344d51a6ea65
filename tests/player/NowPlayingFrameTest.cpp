// The play-queue view over the real queue of a collection's playlist module: its columns and
// cells, the current row, the commands that reorder and remove, the last file, drops of folders,
// playlist files and track-list rows, and Play.

#include "DataModuleFixture.h"
#include "PlayQueueTestSupport.h"

#include "viewkit/FindSameQueryUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "player/NowPlayingSelectionCommandsUnit.h"
#include "player/NowPlayingEnqueueUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Fixture that puts a TNowPlayingFrame on a real TLumoraPLSDataModule and records what comes out
// of it. Hook calls end up as strings in Messages and Events, so a test compares lists instead of
// watching dialogs. Tests change the queue through Queue() and then call Frame->Rebuild(), because
// entries added directly to the queue are not taken over into the rows by that alone.
class NowPlayingFrameTest : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    // The base set-up can skip or fail fatally, and GoogleTest then returns here without stopping
    // this method. Going on would dereference a Lumora that may not have been made.
    if (IsSkipped() || HasFatalFailure())
      return;
    QDir().mkpath(TRegLumora::GetUserDataFolder());
    // Column settings left by an earlier test would change the widths and visibility the frame
    // starts with, so the file goes before the frame is built.
    QFile::remove(TRegLumora::GetUserDataFolder() + QStringLiteral("apcolumns.xml"));
    Hooks.UserDataFolder = Folder + QLatin1Char('/');
    Hooks.ShowUnsupported = [this](const QString &Text) { Messages << Text; };
    // A constant seed keeps a shuffled order the same from run to run.
    Hooks.Seed = [] { return 5u; };
    Plays = std::make_unique<TLumoraPLSDataModule>(*Lumora, State, Hooks, false);
    TNowPlayingFrame::THooks frameHooks;
    frameHooks.ShowMessage = [this](const QString &Text) { Messages << Text; };
    frameHooks.ActiveBrowserSubView = [this] { return SubView; };
    // The frame gets a pointer to the fixture's own member, so rows a test adds to TrackRows later
    // are seen without setting the hook again.
    frameHooks.BrowserContainer = [this]() -> const IQueueRowSource * { return &TrackRows; };
    // An application event becomes "app 28" and another one just "55". The value and the sender
    // are dropped here; NowPlayingCommandsTest installs a hook that keeps them.
    frameHooks.Notify = [this](bool Application, int Code, const QVariant &, TLumoraEventObject *) {
      Events << QStringLiteral("%1%2").arg(Application ? "app " : "").arg(Code);
    };
    Frame.reset(new TNowPlayingFrame(*Plays, frameHooks));
    Frame->resize(900, 400);
  }
  // Tears down in the reverse order of building: the frame works on *Plays, and Plays works on
  // *Lumora, which belongs to the base fixture.
  void TearDown() override
  {
    Frame.reset();
    Plays.reset();
    DataModuleFixture::TearDown();
  }

  QString File(const QString &Name) const { return Folder + QStringLiteral("/music/") + Name; }
  TNowPlayingList &Queue() { return Plays->GetNowPlayingList(); }
  // Entries t0 .. t(n-1), files on disk outside the collection.
  void FillQueue(int Count)
  {
    // Appends without clearing, so a test that fills twice calls Queue().Clear() first. The -1
    // marks an entry without a track of the collection, and the length of 61 seconds is what shows
    // as "01:01". The files are really written, because availability and Play depend on them being
    // on disk.
    for (int i = 0; i < Count; ++i) {
      const QString file = File(QStringLiteral("t%1.mp3").arg(i));
      lumora::test::WriteFile(file, "ID3");
      Queue().AddEntry(-1, file, 61, QStringLiteral("A"), QStringLiteral("t%1").arg(i), 0, 0, QString(), QString());
    }
    Frame->Rebuild();
  }
  // Titles in the order of the queue itself. Comparing them with RowTitles() shows that the view
  // and the queue still agree after a command.
  QStringList Titles()
  {
    QStringList titles;
    for (int i = 0; i < Queue().GetCount(); ++i)
      titles << Queue().GetEntry(i).Title;
    return titles;
  }
  // Titles in the order of the view's rows, read from the model's cells and not from the queue.
  QStringList RowTitles() const
  {
    QStringList titles;
    for (int row = 0; row < Frame->Rows()->rowCount(); ++row)
      titles << Frame->Rows()->CellText(row, apcTitle);
    return titles;
  }
  // Replaces the selection with the given rows. They are added one at a time in the order listed,
  // so Select({3, 0, 2}) also checks that a command sorts by row and not by the order of
  // selecting. An empty list just clears. The focused row is not touched; tests that need one call
  // setCurrentIndex on the tree.
  void Select(std::initializer_list<int> Rows)
  {
    QItemSelectionModel *selection = Frame->Tree()->selectionModel();
    selection->clearSelection();
    for (int row : Rows)
      selection->select(Frame->Rows()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Looks the action up by its object name and dereferences the result unchecked, so a misspelt
  // name crashes the test instead of failing it.
  void Run(const char *Action) { Frame->FindAction(QString::fromLatin1(Action))->trigger(); }
  bool Enabled(const char *Action) { return Frame->FindAction(QString::fromLatin1(Action))->isEnabled(); }

  // State and Hooks are declared before Plays, and Plays before Frame, as each is handed to the
  // next one when it is built.
  TLumoraSession State{QStringList()};
  TPLSDataModuleHooks Hooks;
  std::unique_ptr<TLumoraPLSDataModule> Plays;
  std::unique_ptr<TNowPlayingFrame> Frame;
  TFakePlayer Player;
  TFakeRows TrackRows;
  // The sub view the browser claims to show. The frame asks for it through the hook at the moment
  // of a drop, so a test can change it at any time.
  int SubView = 2;
  QStringList Messages, Events;
};

TEST_F(NowPlayingFrameTest, ColumnsAndCellsFollowTheEntries)
{
  const QHeaderView *header = Frame->Tree()->header();
  struct TColumn
  {
    const char *Name;
    int Width;
    bool Visible;
  };
  // Widths and visibility in the order of the columns, as a frame without saved settings shows
  // them.
  const TColumn expected[] = {{"#", 30, true},      {"Artist", 136, true},    {"Title", 177, true},
                              {"Rating", 80, true}, {"Length", 59, true},     {"Album", 235, true},
                              {"Genre", 89, true},  {"Filename", 102, false}, {"BPM", 43, false}};
  ASSERT_EQ(Frame->Rows()->columnCount(), int(std::size(expected)));
  for (int c = 0; c < int(std::size(expected)); ++c) {
    SCOPED_TRACE(expected[c].Name);
    EXPECT_EQ(Frame->Rows()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), expected[c].Name);
    // A hidden section reports a size of 0 in Qt, so the widths of Filename and BPM cannot be read
    // here; their entries in the table are not compared.
    EXPECT_EQ(header->sectionSize(c), expected[c].Visible ? expected[c].Width : 0);
    EXPECT_EQ(Frame->Tree()->isColumnHidden(c), !expected[c].Visible);
  }
  // Column 3 is Rating, whose cells are images, and the user cannot drag its width.
  EXPECT_EQ(header->sectionResizeMode(3), QHeaderView::Fixed);
  // SetUp removed this file, so its presence shows that the new frame wrote its columns out again.
  EXPECT_TRUE(QFileInfo::exists(TRegLumora::GetUserDataFolder() + QStringLiteral("apcolumns.xml")));

  FillQueue(1);
  // A stream becomes row 1, behind the one file. It has no length, so its cell stays empty, its
  // artist cell shows a translated text, and its title is set in italics to tell it from a file.
  Plays->EnqueueStream(QStringLiteral("http://radio.example/live"), QStringLiteral("Live"), -1);
  Frame->Rebuild();
  const TNowPlayingRowsModel &rows = *Frame->Rows();
  EXPECT_EQ(rows.CellText(0, apcNumber), "1");
  EXPECT_EQ(rows.CellText(0, apcLength), "01:01");
  EXPECT_EQ(rows.CellText(1, apcNumber), "2");
  EXPECT_EQ(rows.CellText(1, apcArtist), GetMiscString(187));
  EXPECT_EQ(rows.CellText(1, apcLength), "");
  EXPECT_TRUE(rows.data(rows.index(1, 2), Qt::FontRole).value<QFont>().italic());
  EXPECT_FALSE(rows.data(rows.index(0, 2), Qt::FontRole).value<QFont>().italic());
}

TEST_F(NowPlayingFrameTest, RatingBytesChooseTheirImages)
{
  // Image n belongs to the byte n * 255 / 10 with the fraction cut off: 7 * 255 / 10 = 178.5 gives
  // 178, and 10 gives 255. A byte between these steps, such as 100, is not rounded to a neighbour
  // but gives -1, for no image.
  const std::pair<int, int> cases[] = {{0, 0},   {25, 1},  {51, 2},  {76, 3},   {102, 4},  {127, 5}, {153, 6},
                                       {178, 7}, {204, 8}, {229, 9}, {255, 10}, {100, -1}, {1, -1},  {254, -1}};
  for (const auto &[rating, image] : cases)
    EXPECT_EQ(TNowPlayingRowDelegate::RatingImageIndex(quint8(rating)), image) << rating;
}

TEST_F(NowPlayingFrameTest, OnlyTheCurrentEntryOfAFileIsTheCurrentRow)
{
  FillQueue(2);
  // The copy has the same file as entry 0, and a new id makes it an entry of its own. A comparison
  // by file name would mark rows 0 and 2 both as current.
  Queue().AddEntryCopy(Queue().GetEntry(0));
  Queue().GetEntry(2).SetEntryId(QStringLiteral("{other}"));
  Frame->Rebuild();
  // Set after the Rebuild on purpose: the current row has to follow the queue without the rows
  // being built again.
  Queue().SetCurrentIndex(2);
  EXPECT_FALSE(Frame->Rows()->IsCurrentRow(0));
  EXPECT_TRUE(Frame->Rows()->IsCurrentRow(2));
  EXPECT_EQ(Frame->Rows()->CurrentRow(), 2);
  Frame->grab().save(lumora::test::BinaryDir() + "/queue-view-current-row.png");
}

TEST_F(NowPlayingFrameTest, SelectedBlocksMoveAsOneAndStaySelected)
{
  // Blocks of selected rows move as one and stay selected.
  struct TMove
  {
    const char *Action;
    std::initializer_list<int> Selected;
    QStringList Order;
  };
  // In the first case t1 and t2 go down as a block, which comes to t3 jumping over both. Moved
  // singly from the top, t1 would first change places with its selected neighbour t2. In the third
  // case rows 0 and 3 are two blocks, and each one passes the row below it: t0 goes behind t1 and
  // t3 behind t4.
  const TMove moves[] = {{"MoveDownAction", {1, 2}, {"t0", "t3", "t1", "t2", "t4"}},
                         {"MoveUpAction", {2, 3}, {"t0", "t2", "t3", "t1", "t4"}},
                         {"MoveDownAction", {0, 3}, {"t1", "t0", "t2", "t4", "t3"}},
                         {"MoveUpAction", {1, 4}, {"t1", "t0", "t2", "t4", "t3"}}};
  for (const TMove &m : moves) {
    // FillQueue appends, so without this the second case would start with ten entries.
    Queue().Clear();
    FillQueue(5);
    Queue().SetCurrentIndex(1);
    Frame->Rebuild();
    Select(m.Selected);
    // Read before the move, since afterwards the same row numbers show other entries. The rows of
    // each case are listed in ascending order, which is also the order GetSelectedFileNames()
    // returns.
    QStringList chosen;
    for (int row : m.Selected)
      chosen << Frame->Rows()->CellText(row, apcTitle);
    Run(m.Action);
    EXPECT_EQ(Titles(), m.Order) << m.Action;
    EXPECT_EQ(RowTitles(), Titles());
    QStringList selected;
    for (const QString &file : Frame->GetSelectedFileNames())
      selected << QFileInfo(file).completeBaseName();
    EXPECT_EQ(selected, chosen) << m.Action;
    // The current entry is t1 in each case, whether it is moved itself or pushed aside. What has
    // to stay is the entry and not its index: after the first move t1 stands at index 2.
    EXPECT_EQ(Queue().GetCurrentEntry()->Title, "t1");
  }
}

TEST_F(NowPlayingFrameTest, MovesRewriteTheQueueInTheRowsOrder)
{
  FillQueue(5);
  Queue().SetCurrentIndex(1);
  Frame->Rebuild();
  struct TCase
  {
    std::initializer_list<int> Selected;
    // A selection with the first row in it cannot go up, and one with the last row cannot go down.
    // Rows 0 and 4 together therefore switch off both commands, although each could move one way
    // by itself.
    bool Up, Down;
  } cases[] = {{{0}, false, true}, {{4}, true, false}, {{1, 3}, true, true}, {{0, 4}, false, false}};
  for (const TCase &c : cases) {
    Select(c.Selected);
    EXPECT_EQ(Enabled("MoveUpAction"), c.Up);
    EXPECT_EQ(Enabled("MoveDownAction"), c.Down);
  }

  Select({3});
  Run("MoveUpAction");
  EXPECT_EQ(Titles(), QStringList({"t0", "t1", "t3", "t2", "t4"}));
  EXPECT_EQ(RowTitles(), Titles());
  EXPECT_EQ(Queue().GetCurrentEntry()->Title, "t1");

  // Enqueue Next: the selection in its order right behind the current entry.
  Select({0, 4});
  // Rows 0 and 4 are t0 and t4, and the current entry is t1. Taking t0 away from in front of t1
  // moves the current index from 1 to 0, and the two then follow at 1 and 2 in the order they had.
  Run("MoveNextAction");
  EXPECT_EQ(Titles(), QStringList({"t1", "t0", "t4", "t3", "t2"}));
  EXPECT_EQ(Queue().GetCurrentIndex(), 0);
  EXPECT_EQ(Frame->GetSelectedFileNames(), QStringList({File("t0.mp3"), File("t4.mp3")}));

  // A drag within the tree: the model's row moves end in one rewrite.
  Select({4});
  // Row 4 is t2 by now, left last by the command before. It lands behind row 0, which is t1, and
  // the entries between move down by one.
  Frame->Tree()->MoveSelectedAfter(0);
  EXPECT_EQ(Titles(), QStringList({"t1", "t2", "t0", "t4", "t3"}));
  EXPECT_EQ(Queue().GetCurrentEntry()->Title, "t1");
  EXPECT_TRUE(Events.contains("55"));
}

TEST_F(NowPlayingFrameTest, RemoveKeepsTheCurrentEntryByIdAndRandomizeShowsWhatItRemoves)
{
  FillQueue(5);
  Queue().SetCurrentIndex(3);
  Frame->Rebuild();
  Select({0, 1});
  Run("RemoveSelectedAction");
  EXPECT_EQ(Titles(), QStringList({"t2", "t3", "t4"}));
  // Two entries in front of the current t3 went, so its index drops from 3 to 1 while the entry
  // stays the same.
  EXPECT_EQ(Queue().GetCurrentIndex(), 1);
  // Row 1 is the current entry itself. With it gone no entry is current, and the next one does not
  // take its place.
  Select({1});
  Run("RemoveSelectedAction");
  EXPECT_EQ(Queue().GetCurrentIndex(), -1);
  EXPECT_EQ(Titles(), QStringList({"t2", "t4"}));

  Queue().Clear();
  FillQueue(8);
  Queue().SetCurrentIndex(5);
  Frame->Rebuild();
  Run("RandomizeAction");
  // Randomize brings the current entry to the front: t5 goes from index 5 to 0 and stays current.
  EXPECT_EQ(Frame->Rows()->CurrentRow(), 0);
  EXPECT_EQ(Queue().GetCurrentEntry()->Title, "t5");
  EXPECT_EQ(RowTitles(), Titles());
  // The shuffled order is not asserted as such. It is copied from the rows, and the removal is
  // then measured against that copy, which shows that the rows on screen are the ones removed.
  const QStringList shown = RowTitles();
  Select({2, 4});
  Run("RemoveSelectedAction");
  QStringList left = shown;
  // The higher index goes first, as removing row 2 would shift row 4 to 3.
  left.removeAt(4);
  left.removeAt(2);
  EXPECT_EQ(Titles(), left);
  EXPECT_TRUE(Events.contains("app 28"));
}

TEST_F(NowPlayingFrameTest, SelectionCommandsPickTheirRows)
{
  FillQueue(4);
  // Rebuild has already run with all four files in place, so the refresh has to look at the disk
  // again to find t1 and t3 gone.
  QFile::remove(File("t1.mp3"));
  QFile::remove(File("t3.mp3"));
  Run("RefreshAction");
  // Reads the tree's selection anew at each call, as titles, so that the commands below can be
  // checked one after the other.
  const auto selected = [this] {
    QStringList titles;
    for (int row : SelectedRows(Frame->Tree()->selectionModel()))
      titles << Frame->Rows()->CellText(row, apcTitle);
    return titles;
  };
  Run("SelectUnavailableAction");
  EXPECT_EQ(selected(), QStringList({"t1", "t3"}));
  Run("InvertSelectionAction");
  EXPECT_EQ(selected(), QStringList({"t0", "t2"}));
  Run("SelectAllAction");
  EXPECT_EQ(selected().size(), 4);
  Run("ClearSelectionAction");
  EXPECT_TRUE(selected().isEmpty());
}

TEST_F(NowPlayingFrameTest, TheLastFileComesBackOnlyWhereItWas)
{
  FillQueue(5);
  struct TCase
  {
    // The text is the index, a bar and the full file name. Spaces around it are ignored. Index 3
    // with the path of t2 restores nothing, because the entry at that index has to be that very
    // file; a text without a bar, without a number or without content leaves the current index at
    // -1.
    QString Text;
    int Current;
  } cases[] = {{"3|" + File("t3.mp3"), 3},  {" 3|" + File("t3.mp3") + " ", 3},
               {"3|" + File("t2.mp3"), -1}, {"2", -1},
               {"x|" + File("t3.mp3"), -1}, {"", -1}};
  for (const TCase &c : cases) {
    // Back to none before each case, or an index restored by the case before would hide a text
    // that was wrongly accepted.
    Queue().SetCurrentIndex(-1);
    Frame->RestoreLastFile(c.Text);
    EXPECT_EQ(Queue().GetCurrentIndex(), c.Current) << c.Text.toStdString();
  }
  Queue().SetCurrentIndex(1);
  EXPECT_EQ(Frame->LastFileText(), "1|" + File("t1.mp3"));
}

TEST_F(NowPlayingFrameTest, DroppedFoldersAndPlaylistsKeepTheirOrderAtTheDropRow)
{
  FillQueue(3);
  Queue().SetCurrentIndex(0);
  const QString dropped = Folder + QStringLiteral("/dropped");
  // Written out of order, with one file in a subfolder and one that is no audio file. The folder's
  // entries arrive as a, b, c, sorted and with the subfolder behind the files, and notes.txt is
  // left out.
  for (const char *name : {"b.mp3", "a.mp3", "sub/c.mp3", "notes.txt"})
    lumora::test::WriteFile(dropped + "/" + name, "ID3");
  // Both items are inserted between BeginDrop and EndDrop as one drop behind row 1.
  Frame->Enqueue().BeginDrop(1, 2);
  Frame->Enqueue().InsertFile(dropped, 2);
  const QString m3u = Folder + QStringLiteral("/list.m3u");
  lumora::test::WriteFile(
      m3u, QString("#EXTM3U\n" + File("t0.mp3") + "\nhttp://one.example/a\nHTTPS://two.example/b\n").toUtf8());
  // The call names row 3, as if the folder had filled a single row. The folder's three files took
  // 2 to 4, so the playlist's entries have to land at 5 to 7, in front of t2.
  Frame->Enqueue().InsertFile(m3u, 3);
  Frame->Enqueue().EndDrop(2);
  EXPECT_EQ(Titles(), QStringList({"t0", "t1", "a", "b", "c", "t0", "a", "b", "t2"}));
  // Entries 6 and 7 are the playlist's two stream lines, titled with the last part of their
  // addresses. The scheme is recognised in capitals too, and the address is kept as written. A
  // stream counts as available although no file stands behind it.
  EXPECT_TRUE(TNowPlayingList::IsStreamAddress(Queue().GetEntry(6).FileName));
  EXPECT_TRUE(Queue().GetEntry(7).FileName.startsWith("HTTPS://"));
  EXPECT_TRUE(Queue().GetEntry(7).Available);
  EXPECT_EQ(Queue().GetCurrentIndex(), 0);
  EXPECT_EQ(RowTitles(), Titles());
}

TEST_F(NowPlayingFrameTest, TrackListRowsGoBehindTheDropRowOnlyFromTheBrowsersLists)
{
  FillQueue(4);
  const int id = AddTrack(Folder + QStringLiteral("/music"), QStringLiteral("t0.mp3"), -1, {{"title", "dragged"}});
  TrackRows.Select(TrackRows.Add(id, File("t0.mp3"), QStringLiteral("dragged")));
  // With this sub view the rows on offer are refused, and calling the drop directly adds nothing
  // either: the check holds in DropTrackListRows as well, not just in AcceptsTrackListDrop.
  SubView = 6;
  EXPECT_FALSE(Frame->Enqueue().AcceptsTrackListDrop());
  Frame->Enqueue().DropTrackListRows(2);
  EXPECT_EQ(Queue().GetCount(), 4);
  SubView = 1;
  EXPECT_TRUE(Frame->Enqueue().AcceptsTrackListDrop());
  // Dropped on row 2, the row goes behind t2 to index 3, and t3 moves down to 4.
  EXPECT_EQ(Frame->Enqueue().DropTrackListRows(2), 1);
  EXPECT_EQ(Titles(), QStringList({"t0", "t1", "t2", "dragged", "t3"}));
  EXPECT_EQ(RowTitles(), Titles());

  // A drag of the queue's own rows ends in a move, never in the track list's rows, and ends the
  // internal drag.
  Select({0});
  Frame->Tree()->BeginPress(0);
  ASSERT_TRUE(Frame->Tree()->BeginReorder());
  EXPECT_TRUE(TLumoraSession::GetSession()->InternalDragActive());
  // TrackRows still has its row selected and the sub view still accepts drops. If the source tree
  // were not recognised as the queue's own, "dragged" would be added a second time and the count
  // would be 6.
  EXPECT_TRUE(Frame->Tree()->Drop(Frame->Tree(), nullptr, 1, dmBelow));
  Frame->Tree()->EndReorder();
  EXPECT_FALSE(TLumoraSession::GetSession()->InternalDragActive());
  EXPECT_EQ(Queue().GetCount(), 5);
}

TEST_F(NowPlayingFrameTest, PlayStartsAvailableEntriesAndNamesRefusedFormats)
{
  FillQueue(3);
  Frame->PlayItemAt(1);
  EXPECT_EQ(Queue().GetCurrentIndex(), 1);
  // The fake player keeps its calls as text, so the exact file handed over can be compared.
  EXPECT_EQ(Player.Calls.last(), "Play " + File("t1.mp3"));
  EXPECT_TRUE(Events.contains("53"));

  QFile::remove(File("t2.mp3"));
  // The file is deleted behind the queue's back, so the check has to happen at the moment of
  // playing. The current entry is cleared, and the player gets no further call.
  Frame->PlayItemAt(2);
  EXPECT_EQ(Queue().GetCurrentIndex(), -1);
  EXPECT_EQ(Player.Calls.size(), 1);
  // The entry whose file went says so, naming the file.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(File("t2.mp3"))) << Messages[0].toStdString();

  Player.Refused = QStringLiteral(".mp3");
  Frame->PlayItemAt(0);
  // The first message is the one about the missing t2, so the comparison starts behind it. The
  // refused file does not reach the player, whose call count stays at 1.
  EXPECT_EQ(Messages.mid(1), QStringList({TNowPlayingFrame::kUnsupportedFormat}));
  EXPECT_EQ(Player.Calls.size(), 1);
}

TEST_F(NowPlayingFrameTest, TheToolbarAndMenuCarryTheProgramsDockingCommandsOfTheMoment)
{
  // The global object may already exist in this process. It is created just when it is absent, and
  // the same flag decides at the end whether to free it.
  const bool ownGlobal = L2Global() == nullptr;
  if (ownGlobal)
    CreateL2Global({});
  QToolBar *toolbar = Frame->Toolbar();
  ASSERT_TRUE(toolbar);
  // Names of the docking buttons in use. A button whose command has gone can still be a child of
  // the toolbar until its deferred deletion, so it counts just with a default action that is still
  // on the toolbar.
  const auto dockItems = [&] {
    QStringList items;
    for (const char *name : {"BTDockRSBTBXItem", "BTDockMFTBXItem"})
      if (auto *button = toolbar->findChild<QToolButton *>(QLatin1String(name));
          button && button->defaultAction() && toolbar->actions().contains(button->defaultAction()))
        items << button->defaultAction()->text();
    return items;
  };
  const auto menuItems = [&] {
    QStringList items;
    for (const QAction *action : Frame->Tree()->actions())
      if (action->text().startsWith("Dock"))
        items << action->text();
    return items;
  };
  EXPECT_TRUE(dockItems().isEmpty()) << "no browser view frame, no docking";
  EXPECT_TRUE(menuItems().isEmpty());

  // A browser view frame's commands, then those of the next one (the first is gone): each
  // appears once, the last ones only.
  for (const QString &owner : {QStringLiteral("first"), QStringLiteral("second")}) {
    // (the buttons of commands gone are deleted later)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stands for the browser view frame: both actions are its children and are destroyed with it,
    // in the first round at the end of the loop body.
    auto frame = std::make_unique<QObject>();
    auto *inSidebar = new QAction("Dock in side bar " + owner, frame.get());
    auto *inMainView = new QAction("Dock below " + owner, frame.get());
    inMainView->setEnabled(false);
    L2Global()->SetQueueDockActions(inSidebar, inMainView);
    // Called twice so that a second run without any change would show up as doubled buttons or
    // menu items.
    Frame->UpdateSettings();
    Frame->UpdateSettings();
    EXPECT_EQ(dockItems(), (QStringList{"Dock in side bar " + owner, "Dock below " + owner}));
    EXPECT_EQ(menuItems(), (QStringList{"Dock in side bar " + owner, "Dock below " + owner}));
    EXPECT_FALSE(toolbar->findChild<QToolButton *>("BTDockMFTBXItem")->isEnabled()) << "enabled as its command";
    bool docked = false;
    QObject::connect(inSidebar, &QAction::triggered, [&] { docked = true; });
    toolbar->findChild<QToolButton *>("BTDockRSBTBXItem")->click();
    EXPECT_TRUE(docked);
    if (owner == "second") {
      // Destroying the owner deletes both actions. Toolbar and menu have to be empty at once,
      // before any update, and the update that follows must not bring them back from pointers that
      // are no longer valid.
      frame.reset();
      EXPECT_TRUE(dockItems().isEmpty()) << "the owner's commands go with it";
      EXPECT_TRUE(menuItems().isEmpty());
      Frame->UpdateSettings();
      EXPECT_TRUE(dockItems().isEmpty());
    }
  }
  // Leaves no docking commands behind in a global object that other tests may share.
  L2Global()->SetQueueDockActions(nullptr, nullptr);
  if (ownGlobal)
    FreeL2Global();
}

} // namespace

namespace {

// The same fixture with a frame whose hooks cover the commands on the selection and the focused
// row. Answers come from members such as Answer and WriteAllowed, which a test sets before it
// triggers a command, and each question or effect is written to Messages, Events or Summaries.
class NowPlayingCommandsTest : public NowPlayingFrameTest
{
protected:
  void SetUp() override
  {
    NowPlayingFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    TNowPlayingFrame::THooks hooks;
    hooks.Inform = [this](const QString &Text) { Messages << "info " + Text; };
    // The question is recorded whatever the answer, so a test can also see that none was asked.
    // Answer starts as false, which refuses.
    hooks.Ask = [this](const QString &Text) {
      Messages << "ask " + Text;
      return Answer;
    };
    hooks.WriteAllowed = [this] { return WriteAllowed; };
    // Accepts the suggested name and comment unchanged, so that the message shows what the frame
    // proposed.
    hooks.EditNewPlaylist = [this](QString &Name, QString &Comment) {
      Messages << "playlist " + Name + " / " + Comment;
      return true;
    };
    hooks.ChooseExportFile = [this](QString &FileName, int &Format, bool &Extended, bool &Relative) {
      FileName = ExportFile;
      Format = 1;
      Extended = true;
      Relative = false;
      return true;
    };
    hooks.UpdateAlbumSummaries = [this](const QStringList &Files) { Summaries << Files; };
    hooks.OpenFolder = [this](const QString &Folder) { Messages << "open " + Folder; };
    // Writes the event with its value, as in "app 16 -1", and behind it a line for a sender of a
    // known type. A finder line therefore belongs to the event right above it. A value that has no
    // text form leaves the event with a trailing space, as in "86 ".
    hooks.Notify = [this](bool Application, int Code, const QVariant &Value, TLumoraEventObject *Sender) {
      Events << QStringLiteral("%1%2 %3").arg(Application ? "app " : "").arg(Code).arg(Value.toString());
      if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(Sender))
        Events << QStringLiteral("finder %1 %2").arg(finder->Kind).arg(finder->Value);
      if (const auto *search = dynamic_cast<const TFindMoreFromSameHelper *>(Sender))
        Events << QStringLiteral("search %1 %2 %3")
                      .arg(search->Kind)
                      .arg(search->Value)
                      .arg(Value.canConvert<TSqlCondition>() ? "condition" : "none");
    };
    hooks.RunTool = [this](const QString &Tool, TToolFileList &Files) {
      QStringList names;
      for (int i = 0; i < Files.GetCount(); ++i)
        names << QFileInfo(Files.GetFileName(i)).fileName();
      Messages << Tool + " " + names.join(',');
    };
    hooks.ExamineTags = [this](const QString &File) { Messages << "examine " + QFileInfo(File).fileName(); };
    hooks.ShowProperties = [this](const QString &File) { Messages << "properties " + QFileInfo(File).fileName(); };
    hooks.Collection = [this] { return Lumora.get(); };
    // Offers a single action of the program and null for any other name.
    hooks.ProgramAction = [this](const QString &Name) {
      return Name == QLatin1String("BrowseThisTitleAction") ? &BrowseTitle : nullptr;
    };
    // Reads the title from the global session when the action fires, so a test that gets here
    // needs L2Global() to exist.
    QObject::connect(&BrowseTitle, &QAction::triggered,
                     [this] { Events << "title " + L2Global()->Session().BrowseTitle(); });
    hooks.PlayerTakesLists = [this] { return PlayerTakesLists; };
    hooks.SendToPlayer = [this](const QString &ListName, const QStringList &Files) {
      QStringList names;
      for (const QString &file : Files)
        names << QFileInfo(file).fileName();
      Messages << "send " + ListName + " " + names.join(QLatin1Char(','));
    };
    // The replacement is built before reset() deletes the frame made by the base set-up, so both
    // are on the same Plays for a moment.
    Frame.reset(new TNowPlayingFrame(*Plays, hooks));
    TRegLumora settings;
    // This setting outlives a TRegLumora object, and one test turns it on. It is turned off here
    // so that each test starts with the question being asked.
    settings.SetAutoSelectItems(false);
  }

  bool Answer = false;
  QAction BrowseTitle;
  bool WriteAllowed = true;
  bool PlayerTakesLists = false;
  QString ExportFile;
  QStringList Summaries;
};

TEST_F(NowPlayingCommandsTest, SelectionCommandsAskForRowsFirst)
{
  EXPECT_FALSE(Frame->Commands().EnsureSelection());
  // An empty queue is reported and not asked about, as there is nothing to select.
  EXPECT_EQ(Messages, QStringList({"info No files available"}));
  FillQueue(3);
  Messages.clear();
  EXPECT_FALSE(Frame->Commands().EnsureSelection());
  // The first question was answered with no and left the selection empty, so the second call has
  // to ask again. The yes then selects all three rows.
  Answer = true;
  EXPECT_TRUE(Frame->Commands().EnsureSelection());
  EXPECT_EQ(Messages, QStringList({"ask No files selected, select all?", "ask No files selected, select all?"}));
  EXPECT_EQ(Frame->GetSelectedFileNames().size(), 3);
  Select({});
  Messages.clear();
  // With the setting on, the rows are selected without a question, so Messages stays empty.
  TRegLumora().SetAutoSelectItems(true);
  EXPECT_TRUE(Frame->Commands().EnsureSelection());
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(NowPlayingCommandsTest, RatingsGoIntoTheFilesAndEntriesOfTheSelection)
{
  LUMORA_REQUIRE_CORPUS();
  QStringList files;
  for (const char *name : {"one.mp3", "two.mp3"}) {
    files << File(QString::fromLatin1(name));
    QDir().mkpath(QFileInfo(files.last()).path());
    // The rating is written into the file's tag, so real audio is needed here; the three bytes
    // FillQueue writes would not do.
    ASSERT_TRUE(QFile::copy(lumora::test::CorpusDir() + "/tinytag/cbr.mp3", files.last()));
    Queue().AddEntry(-1, files.last(), 10, "A", name, 0, 0, QString(), QString());
  }
  // An entry whose file does not exist. It is selected along with the others later and must keep
  // its rating of 0.
  Queue().AddEntry(-1, File("missing.mp3"), 10, "A", "missing", 0, 0, QString(), QString());
  Frame->Rebuild();

  WriteAllowed = false;
  Select({0, 1});
  Frame->FindAction("Rating8Action")->trigger();
  // Without write permission the entry must not change either, or the queue would show a rating
  // its file does not have.
  EXPECT_EQ(Queue().GetEntry(0).Rating, 0);

  WriteAllowed = true;
  Select({0, 1, 2});
  Frame->FindAction("Rating8Action")->trigger();
  // Eight of ten steps give 8 * 255 / 10 = 204, the same byte that chooses image 8 in the rating
  // column.
  EXPECT_EQ(Queue().GetEntry(0).Rating, 204);
  EXPECT_EQ(Queue().GetEntry(1).Rating, 204);
  EXPECT_EQ(Queue().GetEntry(2).Rating, 0);
  // Holds the two written files in order. The missing file is not in it, and neither is anything
  // from the refused attempt before.
  EXPECT_EQ(Summaries, files);
  for (const QString &file : files) {
    QByteArray out;
    // Reads the rating back with another program's tag reader, so an error shared by the writing
    // and reading code here would not go unnoticed.
    ASSERT_EQ(
        lumora::test::RunProgram(
            "/usr/bin/python3",
            {"-c", "import sys, mutagen.id3 as i; print(max(f.rating for f in i.ID3(sys.argv[1]).getall('POPM')))",
             file},
            &out),
        0);
    EXPECT_EQ(out.trimmed(), "204") << file.toStdString();
  }
}

TEST_F(NowPlayingCommandsTest, PlaylistsAndPlaylistFilesTakeTheSelectionInTheRowsOrder)
{
  FillQueue(4);
  // An entry without an artist, to see how the export writes its line.
  Queue().GetEntry(2).SetArtist(QString());
  Select({1, 2, 3});
  const QString name = "Playlist created on " + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  // The suggested name and its first numbered form are both taken, so the frame has to count on to
  // "(2)".
  Plays->CreatePlaylist(name, QString(), -1, QString());
  Plays->CreatePlaylist(name + " (1)", QString(), -1, QString());
  Frame->FindAction("CreatePlaylistAction")->trigger();
  EXPECT_EQ(Messages, QStringList({"playlist " + name + " (2) / Created From Active Playlist"}));
  // The id is looked up by the new name, and the event has to carry that same id.
  const QString id = Value("SELECT Playlist_ID FROM tblPlaylists WHERE Name = ?", {name + " (2)"}).toString();
  EXPECT_FALSE(id.isEmpty());
  EXPECT_TRUE(Events.contains("app 47 " + id));

  // Exported in the rows' order, numbered from 1.
  Frame->Tree()->selectionModel()->clearSelection();
  Select({3, 0, 2});
  ExportFile = Folder + "/out.m3u";
  Frame->FindAction("ExportPlaylistAction")->trigger();
  const QString text = QString::fromUtf8(lumora::test::ReadFile(ExportFile));
  EXPECT_TRUE(text.contains("#EXTINF:61,1 - A - t0")) << text.toStdString();
  // With the artist empty, its text and the dash behind it are left out, which leaves two spaces
  // in front of the title. The number 2 is the place in the exported list, not the row in the
  // queue.
  EXPECT_TRUE(text.contains("#EXTINF:61,2 -  t2")) << text.toStdString();
  EXPECT_TRUE(text.contains("#EXTINF:61,3 - A - t3")) << text.toStdString();
  EXPECT_LT(text.indexOf("t0.mp3"), text.indexOf("t3.mp3"));

  // A name with a line break cannot be a line of the list: the rest is written and the name said.
  Queue().AddEntry(-1, Folder + "/music/two\nlines.mp3", 61, "A", "broken", 0, 0, QString(), QString());
  Frame->Rebuild();
  Frame->Tree()->selectionModel()->clearSelection();
  // Row 4 is the entry with the line break. It is selected together with a good one, so that the
  // rest of the list can be seen to arrive.
  Select({4, 0});
  Messages.clear();
  Frame->FindAction("ExportPlaylistAction")->trigger();
  const QString rest = QString::fromUtf8(lumora::test::ReadFile(ExportFile));
  EXPECT_TRUE(rest.contains("t0.mp3")) << rest.toStdString();
  EXPECT_FALSE(rest.contains("lines.mp3")) << rest.toStdString();
  ASSERT_EQ(Messages.size(), 1);
  // The message shows the line break as a backslash and an n, which keeps the name on one line,
  // and it names the list file as well.
  EXPECT_TRUE(Messages[0].startsWith("info ") && Messages[0].contains("two\\nlines.mp3") &&
              Messages[0].contains(ExportFile))
      << Messages[0].toStdString();

  WriteAllowed = false;
  // The list written above has to go first, or its presence would look like an export made without
  // permission.
  QFile::remove(ExportFile);
  Frame->FindAction("ExportPlaylistAction")->trigger();
  EXPECT_FALSE(QFile::exists(ExportFile));
}

TEST_F(NowPlayingCommandsTest, TheSourceFolderOpensOnlyWhenItIsThere)
{
  FillQueue(1);
  Queue().AddEntry(-1, Folder + "/gone/x.mp3", 1, "A", "x", 0, 0, QString(), QString());
  Frame->Rebuild();
  // Selecting does not move the focus, so the two results below differ by the selected row alone.
  Select({1});
  Frame->FindAction("ExploreSourceFolderAction")->trigger();
  Select({0});
  Frame->FindAction("ExploreSourceFolderAction")->trigger();
  // The folder that is gone is reported with its path, and a carriage return separates the two
  // parts. Nothing is opened for it.
  EXPECT_EQ(Messages, QStringList({"info Source folder not available.\rFolder: " + Folder + "/gone",
                                   "open " + Folder + "/music"}));
}

} // namespace

namespace {

TEST_F(NowPlayingCommandsTest, BrowseCommandsNameTheFocusedRowsItem)
{
  // The program's title page reads the title from the application's session.
  const bool ownGlobal = !L2Global();
  if (ownGlobal)
    CreateL2Global({});
  FillQueue(2);
  Queue().GetEntry(1).SetAlbum("Tides");
  // The years come from the collection's row of the entry's track.
  const int album = AddAlbum("Tides");
  // Ties the entry to a track of the collection. The track's title differs from the entry's,
  // "Tidal" against "t1", so the cases below show which of the two a command uses.
  Queue().GetEntry(1).SetDetailId(
      AddTrack(Folder + "/music", "t1.mp3", album,
               {{"recyear", 1999}, {"relyear", 2004}, {"publisher", "Harbour"}, {"title", "Tidal"}}));
  Queue().GetEntry(1).SetGenre("Folk");
  Frame->Tree()->setCurrentIndex(Frame->Rows()->index(1, 0));
  // Most commands first switch the view and then send the item. The commands with ML in their
  // names send a finder with text, such as kind 71 with "Tides", while album commands elsewhere
  // send the album's id. The ML title comes from the entry and the MIB title from the collection.
  // Both year commands for MIB use code 168, once with the release year 2004 and once with the
  // recording year 1999.
  const std::pair<const char *, QStringList> cases[] = {
      {"BrowseFolderInMLAction", {"app 16 -1", "87 -1", "finder 69 " + Folder + "/music/"}},
      {"BrowseAlbumInMLAction", {"app 16 -1", "87 -1", "finder 71 Tides"}},
      {"BrowseTitleInMLAction", {"app 16 -1", "87 -1", "finder 72 t1"}},
      {"BrowsePublisherInMLAction", {"app 16 -1", "87 -1", "finder 91 Harbour"}},
      {"BrowseRecYearInMLAction", {"app 16 -1", "87 -1", "finder 74 1999"}},
      {"BrowseRelYearInMLAction", {"app 16 -1", "87 -1", "finder 75 2004"}},
      {"BrowseGenreInMLAction", {"app 16 -1", "87 -1", "finder 73 Folk"}},
      {"BrowseMIBArtistAction", {"100 -1", "166 A"}},
      {"BrowseAlbumInMIBAction", {"100 -1", "165 " + QString::number(album)}},
      {"BrowseGenreInMIBAction", {"100 -1", "167 Folk"}},
      {"BrowseYearInMIBAction", {"100 -1", "168 2004"}},
      {"BrowseRecYearInMIBAction", {"100 -1", "168 1999"}},
      {"BrowseTitleInMIBAction", {"title Tidal"}},
      {"BrowsePublisherInMIBAction", {"100 -1", "170 Harbour"}},
      {"BrowseAlbumInAlbumBrowserAction", {"app 14 -1", "132 " + QString::number(album)}},
      {"BrowseArtistInArtistBrowserAction", {"app 15 -1", "125 A"}}};
  for (const auto &[action, expected] : cases) {
    Events.clear();
    Frame->FindAction(action)->trigger();
    EXPECT_EQ(Events, expected) << action;
  }
  // A file outside the collection has no publisher or years, and says so where a database
  // object is needed.
  Frame->Tree()->setCurrentIndex(Frame->Rows()->index(0, 0));
  // Entry 0 still has -1 as its track, and its file is not in the collection yet. An empty list
  // means that the command does nothing and says nothing.
  const std::pair<const char *, QStringList> outside[] = {
      {"BrowsePublisherInMLAction", {}},
      {"BrowseRecYearInMLAction", {}},
      {"BrowseRelYearInMLAction", {}},
      {"BrowseYearInMIBAction", {}},
      {"BrowseRecYearInMIBAction", {}},
      {"BrowsePublisherInMIBAction", {}},
      {"BrowseAlbumInMIBAction", {"info Album not found in database"}},
      {"BrowseAlbumInAlbumBrowserAction", {"info Album not found in database"}},
      {"BrowseTitleInMIBAction", {"info Track not found in database"}}};
  for (const auto &[action, expected] : outside) {
    Events.clear();
    Messages.clear();
    Frame->FindAction(action)->trigger();
    EXPECT_TRUE(Events.isEmpty()) << action;
    EXPECT_EQ(Messages, expected) << action;
  }
  // An entry added from outside whose file is in the collection is found by its file.
  const int other = AddAlbum("Shore");
  // Adds the file of entry 0 to the collection without touching the entry, so the same commands
  // that failed above now have to find album and track by path and name.
  AddTrack(QFileInfo(Queue().GetEntry(0).FileName).path(), QFileInfo(Queue().GetEntry(0).FileName).fileName(), other,
           {{"title", "Shoreline"}});
  Events.clear();
  Frame->FindAction("BrowseAlbumInAlbumBrowserAction")->trigger();
  EXPECT_EQ(Events, (QStringList{"app 14 -1", "132 " + QString::number(other)}));
  Events.clear();
  Frame->FindAction("BrowseTitleInMIBAction")->trigger();
  EXPECT_EQ(Events, (QStringList{"title Shoreline"}));
  if (ownGlobal)
    FreeL2Global();
}

TEST_F(NowPlayingCommandsTest, SendToPlayerHandsTheSelectedFilesInQueueOrderToAListPlayer)
{
  QAction *send = Frame->FindAction("SendToPlayerAction");
  ASSERT_TRUE(send);
  // Whether the command shows is decided in UpdateSettings, which asks the hook again, so a change
  // of player needs that call before the action appears.
  Frame->UpdateSettings();
  EXPECT_FALSE(send->isVisible()) << "a player without lists of its own";
  PlayerTakesLists = true;
  Frame->UpdateSettings();
  EXPECT_TRUE(send->isVisible());
  // Triggered with no rows at all: neither a list is sent nor a message shown.
  send->trigger();
  EXPECT_TRUE(Messages.isEmpty()) << "an empty queue sends nothing";
  FillQueue(4);
  // Selected out of order, while the files are expected in the order of the queue. The list's name
  // comes from the translation engine, so it is looked up here and not spelled out.
  Select({3, 0, 2});
  send->trigger();
  EXPECT_EQ(Messages, QStringList({"send " + L2TranslationEngine().GetCategoryString("NowPlaying", 4) +
                                   " t0.mp3,t2.mp3,t3.mp3"}));
}

TEST_F(NowPlayingCommandsTest, ToolsTakeTheSelectedFilesAndTheFocusedOne)
{
  FillQueue(3);
  Plays->EnqueueStream(QStringLiteral("http://radio.example/live"), QStringLiteral("Live"), -1);
  // Leaves four rows of three kinds: 0 and 2 are files on disk, 1 is a file that is gone, and 3 is
  // the stream.
  QFile::remove(File("t1.mp3"));
  Frame->Rebuild();
  // Streams are no files; a file that is gone still goes to a tool, which reports it.
  Select({2, 3, 0});
  struct TCase
  {
    const char *Action;
    bool Allowed;
    QStringList Expected;
  };
  const TCase cases[] = {{"EditTagsAction", true, {"EditTagsAction t0.mp3,t2.mp3"}},
                         {"TEsmAction", true, {"TEsmAction t0.mp3,t2.mp3"}},
                         {"RenameFilesAction", true, {"RenameFilesAction t0.mp3,t2.mp3"}},
                         {"AnalyzeFilesAction", true, {"AnalyzeFilesAction t0.mp3,t2.mp3"}},
                         {"InternalCDBAction", true, {"InternalCDBAction t0.mp3,t2.mp3"}},
                         {"EditTagsAction", false, {}}};
  for (const TCase &c : cases) {
    Messages.clear();
    WriteAllowed = c.Allowed;
    Frame->FindAction(c.Action)->trigger();
    EXPECT_EQ(Messages, c.Expected) << c.Action << " " << c.Allowed;
  }
  WriteAllowed = true;
  Select({3});
  Messages.clear();
  Run("EditTagsAction");
  EXPECT_TRUE(Messages.isEmpty()); // only a stream selected

  // Examine and Properties open only a file that is there.
  const std::pair<int, QStringList> focused[] = {{0, {"examine t0.mp3", "properties t0.mp3"}}, {1, {}}, {3, {}}};
  for (const auto &[row, expected] : focused) {
    Messages.clear();
    Frame->Tree()->setCurrentIndex(Frame->Rows()->index(row, 0));
    Run("TagExaminerAction");
    Run("PropertiesAction");
    EXPECT_EQ(Messages, expected) << row;
  }
}

TEST_F(NowPlayingCommandsTest, SearchesAskTheSearchViewForTheFocusedRowsValue)
{
  FillQueue(2);
  Queue().GetEntry(1).SetAlbum("Tides");
  // The years come from the collection's row of the entry's track.
  Queue().GetEntry(1).SetDetailId(AddTrack(Folder + "/music", "t1.mp3", -1, {{"recyear", 1999}, {"relyear", 2004}}));
  Frame->Tree()->setCurrentIndex(Frame->Rows()->index(1, 0));
  // Each search switches the view and then sends a helper with its kind, the text searched for and
  // an SQL condition as the value. The value has no text form, hence the bare "86 ". The folder is
  // given without a closing slash here, unlike in the browse commands. An empty value, such as the
  // missing genre, sends nothing, not even the switch of view.
  const std::pair<const char *, QStringList> cases[] = {
      {"SearchForArtistAction", {"app 17 -1", "86 ", "search 1 A condition"}},
      {"SearchForAlbumAction", {"app 17 -1", "86 ", "search 2 Tides condition"}},
      {"SearchForTitleAction", {"app 17 -1", "86 ", "search 3 t1 condition"}},
      {"SearchForFolderAction", {"app 17 -1", "86 ", "search 4 " + Folder + "/music condition"}},
      {"SearchForGenreAction", {}}, // the entry has no genre
      {"SearchForRecordingYearAction", {"app 17 -1", "86 ", "search 6 1999 condition"}},
      {"SearchForReleaseYearAction", {"app 17 -1", "86 ", "search 7 2004 condition"}}};
  for (const auto &[action, expected] : cases) {
    Events.clear();
    Run(action);
    EXPECT_EQ(Events, expected) << action;
  }
  // A file outside the collection has no years to search for.
  Frame->Tree()->setCurrentIndex(Frame->Rows()->index(0, 0));
  for (const char *action : {"SearchForRecordingYearAction", "SearchForReleaseYearAction"}) {
    Events.clear();
    Run(action);
    EXPECT_TRUE(Events.isEmpty()) << action;
  }
}

} // namespace

namespace {

TEST_F(NowPlayingFrameTest, ThePlaylistMenuTakesTheSelectedRows)
{
  FillQueue(3);
  const int id = Plays->CreatePlaylist("Evening", QString(), -1, QString());
  // The tracks are added after the queue was filled, so the entries still carry -1 and have to be
  // matched to the collection by their files.
  for (const char *name : {"t0.mp3", "t2.mp3"})
    AddTrack(Folder + "/music", QString::fromLatin1(name));
  Select({0, 2});
  // Sends the event of the playlist menu directly, with the playlist's id as its value. Two rows
  // are selected, so two entries are expected and t1 stays out.
  Frame->HandleEvent(59, id, nullptr);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblEntries WHERE playlist_id = ?", {id}).toInt(), 2);
}

} // namespace

namespace {

TEST_F(NowPlayingFrameTest, AnEmptyQueueSaysSoInsideItsMargin)
{
  Frame->show();
  const QImage empty = Frame->Tree()->viewport()->grab().toImage();
  // A pixel close to the corner lies inside the margin and serves as the background colour for the
  // whole comparison.
  const QRgb background = empty.pixel(2, 2);
  bool inside = false;
  for (int y = 0; y < empty.height(); ++y)
    for (int x = 0; x < empty.width(); ++x) {
      // The outer 20 pixels on each side have to be plain background, and at least one pixel
      // further in has to differ, which is the text. This way the test does not depend on font or
      // wording.
      const bool margin = x < 20 || y < 20 || x >= empty.width() - 20 || y >= empty.height() - 20;
      if (margin)
        ASSERT_EQ(empty.pixel(x, y), background) << x << "," << y;
      else
        inside = inside || empty.pixel(x, y) != background;
    }
  EXPECT_TRUE(inside);
  Frame->grab().save(lumora::test::BinaryDir() + "/queue-view-empty.png");
  FillQueue(1);
  const QImage filled = Frame->Tree()->viewport()->grab().toImage();
  // With one entry in the queue the picture has to change, as the row is now drawn.
  EXPECT_NE(filled, empty);
}

} // namespace
