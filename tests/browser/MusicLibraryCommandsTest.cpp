/*
 * Runs the music library tree's menu commands and its drops on real files and an SQLite database,
 * and checks the disk and the rows together. SetUp writes a small folder tree, stores its tracks,
 * gives the volume their root and creates the view last, when the services are complete. A test
 * then finds a node and either triggers an action on it by name or calls the drop object directly.
 * Dialog answers and dropped items sit in shared fixture fields, so they have to be set before the
 * command runs. Nodes are looked up again after a command that may have changed the tree.
 */
#include "MusicLibraryFixture.h"

#include "browser/library/MusicLibraryCommandsUnit.h"
#include "browser/library/MusicLibraryDropUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "core/app/LumoraSessionUnit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

namespace {

using TItem = TCustomBrowserViewFrame::TItem;

// Commands on a real folder tree below the test's folder, on the file database.
class MusicLibraryCommands : public MusicLibraryFixture
{
protected:
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    if (IsSkipped())
      return;
    Root = QDir::cleanPath(Folder + "/tree/music");
    // The text file exists on disk but gets no row below, so a test can tell the removal of a
    // whole folder from one that only follows the rows.
    for (const char *file : {"Rock/a.mp3", "Rock/Live/Rock/b.mp3", "Rock2/c.mp3", "Jazz/d.mp3", "Jazz/unlisted.txt"})
      lumora::test::WriteFile(Root + "/" + file, QByteArray("data"));
    for (const char *file : {"Rock/a.mp3", "Rock/Live/Rock/b.mp3", "Rock2/c.mp3", "Jazz/d.mp3"}) {
      const QFileInfo info(Root + "/" + file);
      // Tree keeps the ids in the order of the list: 0 is Rock/a.mp3, 1 is Rock/Live/Rock/b.mp3, 2
      // is Rock2/c.mp3 and 3 is Jazz/d.mp3. A row stores the folder and the file name apart, so
      // its path has no file name in it.
      Tree << AddTrack(info.path(), info.fileName(), -1, {{"artist", "Tree"}, {"title", info.fileName()}});
    }
    Lumora->AddVolumePath(VolumeId, Root);
    Lumora->IsOffline = [] { return TLumoraSession::GetSession()->OfflineMode(); };
    ListOwnerAction = new QAction(&ListOwner);
    QObject::connect(ListOwnerAction, &QAction::triggered, &ListOwner, [this] { ++WizardRuns; });
    auto services = Services();
    services.ListAction = [this](const QString &Name) {
      return Name == "AddFilesWizardAction" ? ListOwnerAction : nullptr;
    };
    View = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TCustomBrowserViewFrame>(true, services);
  }
  // The focused node is handed out only if its path is the one asked for. A folder that was not
  // found gives a null pointer, not some other node that a command would then rename or delete.
  TItem *Folder_(const QString &Path)
  {
    View->LocateFolder(Path);
    TItem *node = View->FocusedNode();
    return node && View->Fillers().GetFolderPath(node) == Path ? node : nullptr;
  }
  // The context click comes first because the action itself takes no node: it works on the one
  // that was clicked.
  void Run(TItem *Node, const char *Action)
  {
    View->ContextClick(Node, false);
    View->FindAction(QLatin1String(Action))->trigger();
  }
  QString PathOf(int Id) { return Value("SELECT path FROM tblDetail WHERE Detail_ID = ?", {Id}).toString(); }
  QString Trash(const QString &Name) const { return qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/" + Name; }

  QString Root;
  QList<int> Tree;
  QObject ListOwner;
  QAction *ListOwnerAction = nullptr;
  int WizardRuns = 0;
};

} // namespace

TEST_P(MusicLibraryCommands, RenamingAFolderRewritesItsPathsOnlyAndNeverReplaces)
{
  TItem *rock = Folder_(Root + "/Rock");
  ASSERT_TRUE(rock);
  Answers << "Rock2";
  Run(rock, "RenameFolderAction");
  EXPECT_TRUE(QFileInfo::exists(Root + "/Rock/a.mp3")) << "a name that exists is refused";
  EXPECT_EQ(PathOf(Tree[0]), Root + "/Rock");
  EXPECT_FALSE(Messages.Asked().isEmpty());

  Answers << "Stone";
  Run(Folder_(Root + "/Rock"), "RenameFolderAction");
  EXPECT_TRUE(QFileInfo::exists(Root + "/Stone/Live/Rock/b.mp3"));
  EXPECT_EQ(PathOf(Tree[0]), Root + "/Stone");
  EXPECT_EQ(PathOf(Tree[1]), Root + "/Stone/Live/Rock") << "the old name further down stays";
  // Rock2 begins with the same letters as the renamed Rock but does not lie below it, so replacing
  // by bare prefix would spoil its path.
  EXPECT_EQ(PathOf(Tree[2]), Root + "/Rock2");
}

TEST_P(MusicLibraryCommands, MovingAFolderOutsideTheRootsAddsARootAndUpdatesTheQueue)
{
  // Lies beside tree/music and not inside it, so the root given in SetUp does not cover the new
  // place.
  const QString elsewhere = QDir::cleanPath(Folder + "/elsewhere");
  QDir().mkpath(elsewhere);
  TPLSEntryItem entry;
  entry.FileName = Root + "/Rock2/c.mp3";
  Playlists.Queue.AddEntryCopy(entry);
  Answers << elsewhere;
  Run(Folder_(Root + "/Rock2"), "MoveFolderAction");
  EXPECT_TRUE(QFileInfo::exists(elsewhere + "/Rock2/c.mp3"));
  EXPECT_EQ(PathOf(Tree[2]), elsewhere + "/Rock2");
  EXPECT_EQ(Playlists.Queue.GetEntry(0).FileName, elsewhere + "/Rock2/c.mp3");
  QStringList roots;
  Lumora->GetVolumePaths(roots, VolumeId);
  // The root looked for is the moved folder itself, with a closing slash, and not the folder given
  // as the answer.
  EXPECT_TRUE(roots.contains(elsewhere + "/Rock2/")) << roots.join(", ").toStdString();
}

TEST_P(MusicLibraryCommands, RemovingAFolderFromTheDatabaseOrWithEverythingInIt)
{
  // "Database only" with the folder option still ticked (the dialog keeps the tick) takes no file.
  RemoveEverything = true;
  Run(Folder_(Root + "/Rock"), "PathDeleteAction");
  EXPECT_EQ(RemoveCounts, QList<int>{2});
  // The slash before the percent sign keeps Rock2 out of the count.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE path = ? OR path LIKE ?", {Root + "/Rock", Root + "/Rock/%"}),
            0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE Detail_ID = ?", {Tree[2]}), 1);
  EXPECT_TRUE(QFileInfo::exists(Root + "/Rock/a.mp3")) << "database only keeps every file";

  RemoveDatabaseOnly = false;
  Run(Folder_(Root + "/Jazz"), "PathDeleteAction");
  EXPECT_FALSE(QFileInfo::exists(Root + "/Jazz"));
  EXPECT_TRUE(QFileInfo::exists(Trash("Jazz") + "/unlisted.txt")) << "the unlisted file went with the folder";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE Detail_ID = ?", {Tree[3]}), 0);
}

TEST_P(MusicLibraryCommands, CategoriesLibrariesAndVolumes)
{
  Messages.SetAnswers({mrYes});
  Run(Node(85, {"Favourites"}), "DeleteCategoryAction");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblCategories"), 0) << "the sub-category goes with its parent";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblCategory_x_Detail"), 0);

  Run(Node(86, {"Vinyl"}), "LibVolSynchronizeAction");
  EXPECT_EQ(Synchronized, (QList<int>{Shelf, EmptyShelf})) << "a library is synchronised by its volumes";
  Run(Node(86, {"Vinyl"}), "AddToDBLibVolAction");
  // A library is no single volume, so the active volume becomes -1; the same command on Shelf
  // stores that volume's id.
  EXPECT_EQ(L2Global()->Settings().GetActiveAddVolumeID(), -1);
  Run(Node(86, {"Vinyl", "Shelf"}), "AddToDBLibVolAction");
  EXPECT_EQ(L2Global()->Settings().GetActiveAddVolumeID(), Shelf);
  // The two runs come from the two add commands; synchronising before them did not trigger the
  // wizard's action.
  EXPECT_EQ(WizardRuns, 2);
}

TEST_P(MusicLibraryCommands, WhatDropsOnWhichNode)
{
  using TDrag = TMusicLibraryDrop::TDragSource;
  TLumoraSession &session = *TLumoraSession::GetSession();
  TItem *threeStars = nullptr;
  View->ExpandNode(Node(76));
  // The node's Id holds the converted rating, while the rows store 153 itself, so the value is
  // converted here but not in the query further down.
  for (const auto &rating : Node(76)->Children)
    if (rating->Data.Id == TVXAClassHelper::ByteToRatingValue(153))
      threeStars = rating.get();
  ASSERT_TRUE(threeStars);
  TItem *artists = Node(70);
  TItem *beatles = Node(70, {"B", "Beatles"});
  TItem *britpop = Node(73, {"Rock & Pop", "Britpop"});
  TItem *pop = Node(73, {"Rock & Pop", "Britpop", "Pop"});
  TItem *classic = Node(73, {"Rock & Pop", "Classic Rock"});
  TItem *category = Node(73, {"Rock & Pop"});
  const struct
  {
    const char *Name;
    TDrag Source;
    TItem *From, *Target;
    Qt::DropAction Effect;
  } cases[] = {
      {"tracks on a rating", TDrag::dsTracks, nullptr, threeStars, Qt::CopyAction},
      {"tracks on the artists root", TDrag::dsTracks, nullptr, artists, Qt::IgnoreAction},
      {"tracks on an artist", TDrag::dsTracks, nullptr, beatles, Qt::CopyAction},
      {"a genre on a style", TDrag::dsTree, pop, classic, Qt::MoveAction},
      {"a genre on a category", TDrag::dsTree, pop, category, Qt::IgnoreAction},
      {"a style on a category", TDrag::dsTree, britpop, category, Qt::MoveAction},
  };
  // Tracks are copied onto a node that names one value and refused on the artists root. Among the
  // genres a node moves to the level directly above its own: a genre to a style, a style to a
  // category, but not a genre to a category.
  for (const auto &c : cases)
    EXPECT_EQ(View->Drop().DragOverEffect(c.Source, c.From, c.Target, false), c.Effect) << c.Name;
  // The flag sits in the shared session, so it is taken back right after the one check that needs
  // it.
  session.SetCustomizingToolbar(true);
  EXPECT_EQ(View->Drop().DragOverEffect(TDrag::dsTracks, nullptr, threeStars, false), Qt::IgnoreAction)
      << "not while customising";
  session.SetCustomizingToolbar(false);

  session.SetOfflineMode(true);
  // Ids and files run in parallel: Tree[0] goes with Rock/a.mp3 and Tree[2] with Rock2/c.mp3. Both
  // rows must change, hence the counts of 2 below.
  DroppedIds = {Tree[0], Tree[2]};
  DroppedFiles = {Root + "/Rock/a.mp3", Root + "/Rock2/c.mp3"};
  View->Drop().DropOnNode(TDrag::dsTracks, nullptr, threeStars, Qt::CopyAction);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE rating = 153 AND (Detail_ID = ? OR Detail_ID = ?)",
                  {Tree[0], Tree[2]}),
            2);
  View->Drop().DropOnNode(TDrag::dsTracks, nullptr, Node(70, {"B", "Beatles"}), Qt::CopyAction);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE artist = 'Beatles' AND (Detail_ID = ? OR Detail_ID = ?)",
                  {Tree[0], Tree[2]}),
            2);
  session.SetOfflineMode(false);

  View->Drop().DropOnNode(TDrag::dsTree, Node(73, {"Rock & Pop", "Britpop", "Pop"}),
                          Node(73, {"Rock & Pop", "Classic Rock"}), Qt::MoveAction);
  EXPECT_EQ(Value("SELECT tblGenreStyles.genre_style_name FROM tblGenres INNER JOIN tblGenreStyles ON "
                  "tblGenres.genre_style_id = "
                  "tblGenreStyles.genre_style_id WHERE GenreName = 'Pop'")
                .toString(),
            "Classic Rock");

  // Disk folders: Ctrl copies on one file system, a plain drag moves.
  L2Global()->Settings().SetFBExtraPaths(Root);
  View->RefreshAction();
  TItem *extra = Node(93, {Root});
  ASSERT_TRUE(extra);
  TItem *rock = Node(93, {Root, "Rock"});
  TItem *jazz = Node(93, {Root, "Jazz"});
  EXPECT_EQ(View->Drop().DragOverEffect(TDrag::dsTree, rock, jazz, false), Qt::MoveAction);
  EXPECT_EQ(View->Drop().DragOverEffect(TDrag::dsTree, rock, jazz, true), Qt::CopyAction);
  View->Drop().DropOnNode(TDrag::dsTree, rock, jazz, Qt::CopyAction);
  EXPECT_TRUE(QFileInfo::exists(Root + "/Jazz/Rock/a.mp3"));
  EXPECT_TRUE(QFileInfo::exists(Root + "/Rock/a.mp3"));
}

TEST_P(MusicLibraryCommands, FilesDroppedOnADiskFolderMoveWithTheirRowsAndNeverReplace)
{
  using TDrag = TMusicLibraryDrop::TDragSource;
  L2Global()->Settings().SetFBExtraPaths(Root);
  View->RefreshAction();
  TItem *jazz = Node(93, {Root, "Jazz"});
  TItem *rock2 = Node(93, {Root, "Rock2"});
  ASSERT_TRUE(jazz && rock2);
  TItem *album = Node(70, {"T", "Tree"});
  // DragOverEffect is not handed the files, though its answer depends on them, so they are set
  // before it is asked.
  View->Drop().SetDroppedFiles({Root + "/Rock2/c.mp3"});
  EXPECT_EQ(View->Drop().DragOverEffect(TDrag::dsFileList, nullptr, jazz, false), Qt::MoveAction) << "one file system";
  EXPECT_EQ(View->Drop().DragOverEffect(TDrag::dsFileList, nullptr, jazz, true), Qt::CopyAction);
  EXPECT_EQ(View->Drop().DragOverEffect(TDrag::dsFileList, nullptr, album, false), Qt::IgnoreAction)
      << "only disk folders take files";

  // A stored file moves with its row; an unlisted one just moves; a name that is there stays.
  lumora::test::WriteFile(Root + "/Rock2/notes.txt", "n");
  // Has the same name as the file in Jazz but other contents, so reading Jazz/d.mp3 after the drop
  // tells a kept file from a replaced one.
  lumora::test::WriteFile(Root + "/Rock2/d.mp3", "other");
  View->Drop().SetDroppedFiles({Root + "/Rock2/c.mp3", Root + "/Rock2/notes.txt", Root + "/Rock2/d.mp3"});
  View->Drop().DropOnNode(TDrag::dsFileList, nullptr, jazz, Qt::MoveAction);
  EXPECT_TRUE(QFileInfo::exists(Root + "/Jazz/c.mp3"));
  EXPECT_TRUE(QFileInfo::exists(Root + "/Jazz/notes.txt"));
  EXPECT_EQ(PathOf(Tree[2]), Root + "/Jazz");
  EXPECT_EQ(lumora::test::ReadFile(Root + "/Jazz/d.mp3"), "data") << "the file there is kept";
  EXPECT_TRUE(QFileInfo::exists(Root + "/Rock2/d.mp3"));
  EXPECT_FALSE(Messages.Asked().isEmpty()) << "the file left behind is named";

  // A copy leaves the original and its row where they are.
  View->Drop().SetDroppedFiles({Root + "/Jazz/c.mp3"});
  View->Drop().DropOnNode(TDrag::dsFileList, nullptr, Node(93, {Root, "Rock2"}), Qt::CopyAction);
  EXPECT_TRUE(QFileInfo::exists(Root + "/Rock2/c.mp3"));
  EXPECT_TRUE(QFileInfo::exists(Root + "/Jazz/c.mp3"));
  EXPECT_EQ(PathOf(Tree[2]), Root + "/Jazz");
}

// Each removal the tree runs on its own statements tells the other views once, when the rows are
// gone: the listener counts what is left of them as each refresh arrives.
TEST_P(MusicLibraryCommands, EachRemovalTellsTheViewsOnceWhenItsRowsAreGone)
{
  struct TRefreshes : ILumoraEventListener
  {
    QString GetListenerName() const override { return QStringLiteral("library-refreshes"); }
    void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override
    {
      // Left is called while the event is being delivered, so a refresh sent before the rows were
      // deleted records a number above 0.
      if (Code == BrowserEvent::evRefresh)
        RowsLeft << Left();
    }
    std::function<int()> Left;
    QList<int> RowsLeft;
  } refreshes;
  TLumoraBrowserEventManager::Get()->AddListener(&refreshes);
  // Declared after refreshes and so run before it is destroyed, also when an assertion leaves the
  // test early. Otherwise the manager would keep a pointer to a dead listener.
  const auto unlisten =
      qScopeGuard([&] { TLumoraBrowserEventManager::Get()->RemoveListener(refreshes.GetListenerName()); });
  // Goes down from root 87 by Id, expanding each node before its children are read. For 2005, 3,
  // 10 it takes three steps: the year, the month in it, the day in that. A step that is not found
  // gives a null pointer.
  const auto historyDay = [this](int Year, int Month, int Day) -> TItem * {
    TItem *node = View->FindRoot(87);
    for (const int id : {Year, Month, Day}) {
      if (!node || !View->ExpandNode(node))
        return nullptr;
      const auto found = std::find_if(node->Children.begin(), node->Children.end(),
                                      [id](const auto &Child) { return Child->Data.Id == id; });
      node = found == node->Children.end() ? nullptr : found->get();
    }
    return node;
  };
  struct TCase
  {
    const char *Name;
    std::function<void()> Remove;
    std::function<int()> Left;
  };
  const TCase cases[] = {
      {"a folder", [&] { Run(Folder_(Root + "/Rock"), "PathDeleteAction"); },
       [&] {
         return Count("SELECT COUNT(*) FROM tblDetail WHERE path = ? OR path LIKE ?",
                      {Root + "/Rock", Root + "/Rock/%"});
       }},
      {"a volume",
       [&] {
         Run(Node(86, {"Vinyl", "Shelf"}), "DeleteAction");
       },
       [&] { return Count("SELECT COUNT(*) FROM tblDetail WHERE Volume_ID = ?", {Shelf}); }},
      {"a day of play history",
       [&] {
         TItem *day = historyDay(2005, 3, 10);
         // Leaves this lambda only. The loop goes on with RowsLeft still empty, and its comparison
         // then fails as well.
         ASSERT_NE(day, nullptr);
         View->Commands().DeleteHistory(day);
       },
       [&] { return Count("SELECT COUNT(*) FROM tblHistory WHERE Detail_ID = ?", {Ids[0]}); }},
  };
  for (const TCase &c : cases) {
    // The rows must be there first, or finding 0 afterwards would prove nothing.
    ASSERT_GT(c.Left(), 0) << c.Name;
    Messages.SetAnswers({mrYes});
    refreshes.Left = c.Left;
    refreshes.RowsLeft.clear();
    c.Remove();
    // One refresh with nothing left gives {0}. A second refresh would give {0, 0}, one sent before
    // the folder's rows went {2}, and none at all an empty list; each of these fails.
    EXPECT_EQ(refreshes.RowsLeft, QList<int>{0}) << c.Name;
  }
}

// The TEST_P tests run only through this line; EngineName supplies the last part of their names.
INSTANTIATE_TEST_SUITE_P(Engines, MusicLibraryCommands, ::testing::Values(TAdoEngine::SQLite), EngineName);
