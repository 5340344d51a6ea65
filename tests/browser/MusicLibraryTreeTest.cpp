/*
 * Checks the library tree from the stored rows up to the requests it sends to the track list. The
 * first suite compares the captions and ids of the branches, with and without a filter, for mount
 * points and for a track without a volume. The second covers root order, sorting, refreshing,
 * locating, clicks, menus and pictures. Most tests change a setting or a row, call RefreshAction
 * and read the nodes again, since nodes are filled when they are opened. One test drives the tree
 * model alone, without a database.
 */
#include "MusicLibraryFixture.h"

#include "browser/library/MusicLibraryCommandsUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "core/types/IntegerListUnit.h"
#include "platform/drives/Drives.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

using TItem = TCustomBrowserViewFrame::TItem;

// Adds nothing to the fixture; a suite needs a class of its own name to be run for the engines.
class MusicLibraryTree : public MusicLibraryViewFixture
{};

class MusicLibraryView : public MusicLibraryTree
{};

} // namespace

TEST_P(MusicLibraryTree, LevelsOfTheConfigurableBranches)
{
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  // Node without captions only looks the root up, so this sees it before anything has opened it.
  EXPECT_TRUE(Node(70)->Children.empty()) << "roots load when they are opened";
  ASSERT_TRUE(View->ExpandNode(Node(70))) << Messages.Asked().join('\n').toStdString();
  // "The Cure" is filed under T, so the article counts as part of the name.
  EXPECT_EQ(Captions(Opened(70)), (QStringList{"A", "B", "T"}));
  EXPECT_EQ(Captions(Opened(70, {"A"})), QStringList{"ABBA"});
  const TItem *abba = Node(70, {"A", "ABBA"});
  ASSERT_TRUE(abba);
  EXPECT_EQ(abba->Data.Id, ArtistId("ABBA"));
  EXPECT_EQ(Captions(Opened(70, {"A", "ABBA"})), (QStringList{"Arrival", "Live"}));
  EXPECT_FALSE(Node(70, {"A", "ABBA", "Live"})->HasChildren) << "albums are the last level";

  // The pointer is taken before the expansion and read after it: opening a node fills the same
  // item in place.
  const TItem *decades = Node(74, {});
  View->ExpandNode(Node(74));
  EXPECT_EQ(Captions(decades), (QStringList{"1980's", "1990's", "2000's"}));
  EXPECT_EQ(ChildIds(decades), (QList<int>{1980, 1990, 2000}));
  // A decade node has its first year as id. The five recording years 1988, 1995, 2004, 1999 and
  // 1990 fall into three decades, and three of them into the 1990's.
  EXPECT_EQ(ChildIds(Opened(74, {"1990's"})), (QList<int>{1990, 1995, 1999}));

  // Qualities run from best to worst. The caption number is 30 plus the quality, so quality 5
  // shows string 35 and quality 1 shows string 31.
  View->ExpandNode(Node(81));
  EXPECT_EQ(Captions(Opened(81)),
            (QStringList{texts.GetCustomViewString(35), texts.GetCustomViewString(34), texts.GetCustomViewString(33),
                         texts.GetCustomViewString(32), texts.GetCustomViewString(31)}));
  EXPECT_EQ(ChildIds(Opened(81)), (QList<int>{5, 4, 3, 2, 1}));
  View->ExpandNode(Node(76));
  EXPECT_TRUE(ChildIds(Opened(76)).contains(TVXAClassHelper::ByteToRatingValue(153)))
      << "rating nodes carry their stars";
  // The five tracks use three release types, 1, 2 and 3, so there are three nodes.
  View->ExpandNode(Node(79));
  EXPECT_EQ(Captions(Opened(79)),
            (QStringList{texts.GetCustomViewString(15), texts.GetCustomViewString(16), texts.GetCustomViewString(17)}));

  View->ExpandNode(Node(86));
  EXPECT_EQ(Captions(Opened(86)), (QStringList{"Archive", "Vinyl", "Wishlist"})) << "a library without volumes shows";
  // The names are sorted: Shelf was inserted first but comes second.
  EXPECT_EQ(Captions(Opened(86, {"Vinyl"})), (QStringList{"Empty Shelf", "Shelf"})) << "a volume without tracks shows";

  View->ExpandNode(Node(73));
  // Jazz is absent because no genre belongs to it. String 101 is the caption of the node that
  // gathers the genres without a style.
  EXPECT_EQ(Captions(Opened(73)), (QStringList{"Rock & Pop", texts.GetCustomViewString(101)}));
  EXPECT_EQ(Captions(Opened(73, {"Rock & Pop"})), (QStringList{"Britpop", "Classic Rock"}));
  EXPECT_EQ(Captions(Opened(73, {texts.GetCustomViewString(101)})), QStringList{"x\\' OR 1=1 -- "});

  View->ExpandNode(Node(69));
  EXPECT_EQ(Captions(Opened(69)), QStringList{"(/music)"});
  // Shows the folders directly below the mount point. Live appears one level deeper under Rock,
  // and Rock2 stays beside Rock although its name begins the same way.
  EXPECT_EQ(Captions(Opened(69, {"(/music)"})), (QStringList{"100%_sure", "100a_sure", "Rock", "Rock2"}));
  EXPECT_EQ(Captions(Opened(69, {"(/music)", "Rock"})), QStringList{"Live"});

  View->ExpandNode(Node(80));
  // Both tracks dated June 2003 share one year node.
  EXPECT_EQ(Captions(Opened(80)), (QStringList{"1999", "2000", "2003"}));
  EXPECT_EQ(Captions(Opened(80, {"1999"})), QStringList{texts.GetMonthsString(12)});
  // Days are ordered as numbers; as text "31" would come before "5".
  EXPECT_EQ(Captions(Opened(80, {"1999", texts.GetMonthsString(12)})), (QStringList{"5", "31"}));
  View->ExpandNode(Node(87));
  EXPECT_EQ(Captions(Opened(87)), (QStringList{"2005", "2006"}));
  View->ExpandNode(Node(85));
  EXPECT_EQ(Captions(Opened(85, {"Favourites"})), QStringList{"Road Trip"});
}

TEST_P(MusicLibraryTree, TheFilterPanelNarrowsEveryLevel)
{
  // One track has this genre: Ids[2], by the Beatles, in "/music/Rock2", on Disk in Archive, dated
  // 1 January 2000. The expectations below are that track seen from different branches. The
  // condition takes effect with the refresh.
  View->SetFilterCondition(TSqlCondition("tblDetail.genre = ?", {"Pop"}));
  View->RefreshAction();
  View->ExpandNode(Node(70));
  EXPECT_EQ(Captions(Opened(70)), QStringList{"B"});
  EXPECT_EQ(Captions(Opened(70, {"B", "Beatles"})), QStringList{"Help"});
  View->ExpandNode(Node(69));
  EXPECT_EQ(Captions(Opened(69, {"(/music)"})), QStringList{"Rock2"});
  View->ExpandNode(Node(86));
  // Under a filter a library needs a matching track, so Vinyl and the empty Wishlist disappear
  // although they show without one.
  EXPECT_EQ(Captions(Opened(86)), QStringList{"Archive"});
  View->ExpandNode(Node(80));
  EXPECT_EQ(Captions(Opened(80)), QStringList{"2000"});
}

TEST_P(MusicLibraryTree, TheFoldersBranchShowsEveryMountPointThatHoldsAFolderInView)
{
  // "/dock/usb" is mounted inside "/dock"; "/stick" holds nothing.
  for (const char *mount : {"/dock", "/dock/usb", "/stick"})
    LumoraDrives::OverrideDrive(mount, LumoraDrives::TDriveKind::Removable, true);
  const QString tracks[][2] = {
      {"/dock/usb/Live", "a.mp3"},  // the inner mount point
      {"/dock/usb-2", "b.mp3"},     // a sibling of the inner one, on "/dock"
      {"/music-old/Jazz", "c.mp3"}, // a sibling of "/music", on "/"
  };
  for (const auto &track : tracks)
    AddTrack(track[0], track[1]);
  // Refreshes first, so that it sees the current drives and filter. It compares the path in
  // parentheses and leaves out the rest of the caption.
  const auto mounts = [this] {
    View->RefreshAction();
    QStringList mounts;
    for (const QString &caption : Captions(Opened(69)))
      mounts << TCustomBrowserViewHelper::ExtractParenthesisText(caption);
    return mounts;
  };
  // A track belongs to the deepest mount point that holds whole folders of its path. "/dock/usb-2"
  // is therefore on "/dock" and "/music-old" on "/", although comparing plain text beginnings
  // would give "/dock/usb" and "/music".
  EXPECT_EQ(mounts(), (QStringList{"/", "/dock", "/dock/usb", "/music"}));
  // The indexes follow the order checked just above: 1 is "/dock" and 0 is "/". The folder "usb"
  // is not listed under "/dock" because its tracks are on the inner mount point.
  EXPECT_EQ(Captions(Opened(69, {Node(69)->Children[1]->Data.Caption})), QStringList{"usb-2"});
  EXPECT_EQ(Captions(Opened(69, {Node(69)->Children[0]->Data.Caption})), QStringList{"music-old"});

  // Only mount points with a track that passes the filter.
  View->SetFilterCondition(TSqlCondition("tblDetail.filename NOT IN (?, ?)", {"a.mp3", "c.mp3"}));
  // What remains is b.mp3 on "/dock" and the fixture's own tracks on "/music".
  EXPECT_EQ(mounts(), (QStringList{"/dock", "/music"}));
}

TEST_P(MusicLibraryTree, ATrackOutsideEveryLibraryGivesTheFoldersNoDriveAndTheDatesNoYear)
{
  View->ExpandNode(Node(69));
  // Taken before the orphan is added, as the list the branch must still show afterwards.
  const QStringList drives = Captions(Opened(69));
  ASSERT_FALSE(drives.isEmpty());
  // A row of an older collection whose volume is gone: the folder and date branches join tracks
  // to their volumes and libraries, so they show nothing of it.
  const bool sqlite = Engine() == TAdoEngine::SQLite;
  Main->Execute(sqlite ? "PRAGMA foreign_keys=OFF" : "SET FOREIGN_KEY_CHECKS=0");
  Main->Execute("INSERT INTO tblDetail (Volume_ID, path, filename, file_timestamp, ItemType) VALUES (?, ?, ?, ?, 0)",
                {987654, "/orphan/Lost", "a.mp3",
                 TVXAClassHelper::DateTimeToFileDate(QDateTime(QDate(2011, 4, 2), QTime(8, 0)))});
  Main->Execute(sqlite ? "PRAGMA foreign_keys=ON" : "SET FOREIGN_KEY_CHECKS=1");
  View->RefreshAction();
  View->ExpandNode(Node(69));
  EXPECT_EQ(Captions(Opened(69)), drives);
  EXPECT_EQ(Captions(Opened(69, {"(/music)"})), (QStringList{"100%_sure", "100a_sure", "Rock", "Rock2"}));
  View->ExpandNode(Node(80));
  // The orphan is dated 2011, a year no other track has, so it would stand out here if it were
  // counted.
  EXPECT_EQ(Captions(Opened(80)), (QStringList{"1999", "2000", "2003"}));
}

LUMORA_INSTANTIATE_ENGINES(MusicLibraryTree);

TEST_P(MusicLibraryView, RootsFollowTheOrderAndVisibleLists)
{
  L2Global()->Settings().SetRootOrderList("73;70;12;70;86;abc;90");
  L2Global()->Settings().SetRootVisibleList("1;1;1;1;0");
  View->RefreshAction();
  QList<int> codes;
  for (const auto &root : View->Model()->Roots())
    codes << root->Data.Code;
  // A flag belongs to the position in the order list as written, unusable entries included. The
  // fifth flag, 0, hides 86. Code 12, the second 70 and "abc" are dropped, and 90 shows because a
  // position past the end of the flags counts as visible.
  EXPECT_EQ(codes, (QList<int>{73, 70, 90}));

  // The genres-without-category node belongs to a genre tree that begins with the categories.
  SetLevels(73, {13, 4});
  View->RefreshAction();
  View->ExpandNode(Node(73));
  EXPECT_EQ(Captions(Opened(73)), (QStringList{"Pop", "Rock", "x\\' OR 1=1 -- "}));

  // A root without levels still offers an expand button until it has been opened once, because the
  // tree does not look for children before that.
  SetLevels(70, {});
  View->RefreshAction();
  TItem *artists = Node(70);
  EXPECT_TRUE(View->Model()->hasChildren(View->Model()->IndexOf(artists)));
  View->ExpandNode(artists);
  EXPECT_TRUE(artists->Children.empty());
  EXPECT_FALSE(View->Model()->hasChildren(View->Model()->IndexOf(artists)))
      << "no expand button after the first expansion";
}

TEST_P(MusicLibraryView, NaturalSortingLeavesDatesInTheirOrder)
{
  // Character 5 is the first digit of the number: "Song 9" gets December 2001 and "Song 10"
  // January 2002. Title order and date order therefore agree, while plain text order would put
  // "Song 10" first.
  for (const char *title : {"Song 10", "Song 9"})
    AddTrack("/music/Rock", QStringLiteral("%1.mp3").arg(QLatin1String(title)), -1,
             {{"title", title},
              {"AddedDate", title[5] == '9' ? QDateTime(QDate(2001, 12, 1), QTime(1, 0))
                                            : QDateTime(QDate(2002, 1, 1), QTime(1, 0))}});
  SetLevels(84, {5});
  // The tree is built again by the refresh that follows, so the switch has to come before it.
  TLumoraSession::GetSession()->SetUseXPSorting(true);
  View->RefreshAction();
  View->ExpandNode(Node(84));
  const QStringList titles = Captions(Opened(84));
  EXPECT_LT(titles.indexOf("Song 9"), titles.indexOf("Song 10"));
  SetLevels(84, {55});
  View->RefreshAction();
  View->ExpandNode(Node(84));
  const TItem *dates = Node(84);
  ASSERT_EQ(dates->Children.size(), 2u);
  // The ids are compared instead of the captions, so the check does not depend on how a date is
  // written.
  EXPECT_LT(dates->Children[0]->Data.Id, dates->Children[1]->Data.Id) << "dates keep the database order";
}

TEST(MusicLibraryModel, AFailedExpansionLeavesNoChildrenAndTheNextFillsOnce)
{
  TMusicLibraryTreeModel model;
  int runs = 0;
  // The first run throws after it has added both nodes, which is the hard case: Fill must remove
  // what is already there. If they stayed, the second run would leave four children instead of
  // two.
  model.SetFiller([&](TMusicLibraryTreeModel::TItem &Node) {
    ++runs;
    model.AddNode("one", 1, false, 1, &Node, 5, 1);
    model.AddNode("two", 1, false, 2, &Node, 5, 1);
    if (runs == 1)
      throw std::runtime_error("the statement failed");
  });
  TMusicLibraryTreeModel::TItem *root = model.AddNode("root", 1, true, -1, nullptr, 84, 1);
  // The exception has to reach the caller, and Loaded has to stay false, or the next expansion
  // would take the empty node for a finished one.
  EXPECT_THROW(model.Fill(*root), std::runtime_error);
  EXPECT_TRUE(root->Children.empty());
  EXPECT_FALSE(root->Data.Loaded);
  EXPECT_EQ(model.rowCount(model.IndexOf(root)), 0);
  EXPECT_TRUE(model.Fill(*root));
  EXPECT_EQ(model.rowCount(model.IndexOf(root)), 2);
  // The node is loaded now, so this call succeeds without running the filler; the count stays at
  // two.
  EXPECT_TRUE(model.Fill(*root));
  EXPECT_EQ(runs, 2);
}

TEST_P(MusicLibraryView, ARefreshKeepsTheOpenBranchesAndTheSelection)
{
  View->SelectNode(Node(70, {"A", "ABBA", "Live"}));
  const int albumId = AlbumId("Live", "ABBA");
  // A new artist sorts before the selected one.
  const int added = AddTrack("/music/AAA", "a.mp3", AlbumId("Aardvark", "AAA"), {{"artist", "AAA"}});
  // The artist level needs the link row as well as the artist text. AAA then takes the first place
  // under "A" and pushes ABBA down one row, so a selection kept by row number would land on the
  // wrong artist.
  Main->Execute("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, 'AAA', 0)",
                {ArtistId("AAA"), added});
  View->RefreshAction();
  TItem *focused = View->FocusedNode();
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->Data.Caption, "Live");
  EXPECT_EQ(focused->Data.Id, albumId);
  EXPECT_EQ(focused->Parent->Data.Caption, "ABBA");
  EXPECT_EQ(Captions(Opened(70, {"A"})), (QStringList{"AAA", "ABBA"}));
  EXPECT_EQ(LastItem().Code, 7) << "the restored node sends its tracks again";
  EXPECT_EQ(Selected(LastItem().Text), QList<int>{Ids[1]});

  // A folder node is found again by its path, wherever it now stands among its siblings.
  View->SelectNode(Node(69, {"(/music)", "Rock2"}));
  // "Quiet" sorts before "Rock" and moves Rock2 down by one.
  AddTrack("/music/Quiet", "q.mp3");
  View->RefreshAction();
  ASSERT_TRUE(View->FocusedNode());
  EXPECT_EQ(View->Fillers().GetFolderPath(View->FocusedNode()), "/music/Rock2");

  // The focused album vanishes: its neighbour takes the focus; with both gone the list empties.
  View->SelectNode(Node(70, {"A", "ABBA", "Arrival"}));
  // Removes the one track of Arrival and with it the focused album, while Live remains as its
  // sibling.
  Main->Execute("DELETE FROM tblDetail WHERE Detail_ID = ?", {Ids[0]});
  View->RefreshAction();
  ASSERT_TRUE(View->FocusedNode());
  EXPECT_EQ(View->FocusedNode()->Data.Caption, "Live");
  // Gives AAA a second album, so that the focused album and its only neighbour can vanish together
  // in the next refresh.
  const int second = AddTrack("/music/AAA", "b.mp3", AlbumId("Aardwolf", "AAA"), {{"artist", "AAA"}});
  Main->Execute("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, 'AAA', 0)",
                {ArtistId("AAA"), second});
  View->RefreshAction();
  View->SelectNode(Node(70, {"A", "AAA", "Aardvark"}));
  Main->Execute("DELETE FROM tblDetail WHERE Detail_ID = ? OR Detail_ID = ?", {added, second});
  // Cleared here so that code 79 can only come from the refresh below.
  Events.Codes.clear();
  View->RefreshAction();
  EXPECT_TRUE(Events.Codes.contains(79));
}

TEST_P(MusicLibraryView, LocatingArtistsYearsGenresAndFolders)
{
  // Written in lower case on purpose: the search ignores case, and the node keeps its stored
  // caption.
  View->LocateText(70, "beatles");
  ASSERT_TRUE(View->FocusedNode());
  EXPECT_EQ(View->FocusedNode()->Data.Caption, "Beatles");
  EXPECT_TRUE(View->Tree()->isExpanded(View->Model()->IndexOf(Node(70, {"B"}))));

  View->LocateYear(74, "1995");
  EXPECT_EQ(View->FocusedNode()->Data.Id, 1995);
  View->LocateYear(74, "nineteen");
  EXPECT_EQ(View->FocusedNode()->Data.Id, 1995) << "a year that is not a number does nothing";

  View->LocateGenre("Pop");
  EXPECT_EQ(View->FocusedNode()->Data.Caption, "Pop");
  // The genre is found through its category and style, Rock & Pop and then Britpop, so locating
  // has to open both levels.
  EXPECT_EQ(View->FocusedNode()->Parent->Data.Caption, "Britpop");

  View->LocateFolder("/music/Rock/Live");
  EXPECT_EQ(View->Fillers().GetFolderPath(View->FocusedNode()), "/music/Rock/Live");

  // An artists branch that begins with genres cannot show an artist: the user is told once.
  SetLevels(70, {13, 4});
  View->RefreshAction();
  const QString message = TLumoraTranslationEngine::GetInstance().GetCustomViewString(84);
  // The stored answer of the "do not show again" box could suppress the message, so it is reset
  // before the test and again at its end.
  DSAIdentsSetState(kDSADefaultStorageKey, "ML Unable To Find Artist", true);
  // Shared, because the timer callback can run after the lambda that started it has returned.
  const auto shown = std::make_shared<QStringList>();
  // Must be called before the action that shows the message. The box blocks in its own event loop,
  // and the zero timer fires inside that loop to answer it.
  const auto answer = [shown] {
    QTimer::singleShot(0, [shown] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box)
        return;
      *shown << box->text();
      // The box is ticked before OK is clicked, since the click closes the dialog.
      if (auto *check = box->findChild<QCheckBox *>("__DSA_CheckBox"))
        check->setChecked(true);
      box->button(QMessageBox::Ok)->click();
    });
  };
  answer();
  View->LocateText(70, "ABBA");
  EXPECT_EQ(*shown, QStringList{message});
  // No dialog is expected this time, so the timer is still waiting when LocateText returns.
  // processEvents lets it run; it finds no message box and adds nothing to the list.
  answer();
  View->LocateText(70, "ABBA");
  QCoreApplication::processEvents();
  EXPECT_EQ(*shown, QStringList{message}) << "the ticked box keeps the message away";
  DSAIdentsSetState(kDSADefaultStorageKey, "ML Unable To Find Artist", true);
}

TEST_P(MusicLibraryView, AClickSendsTheNodesTracks)
{
  View->NodeChanged(Node(70, {"A", "ABBA", "Live"}));
  // Code 144 comes with the track request. Code 79 is the event for a node that has no tracks to
  // send.
  ASSERT_TRUE(Events.Codes.contains(144));
  EXPECT_EQ(LastItem().Code, 7);
  EXPECT_EQ(LastItem().Id, AlbumId("Live", "ABBA"));
  EXPECT_FALSE(LastItem().Options.Use);
  EXPECT_EQ(Selected(LastItem().Text), QList<int>{Ids[1]});

  Events.Codes.clear();
  View->NodeChanged(Node(71));
  EXPECT_FALSE(Events.Codes.contains(144));
  EXPECT_FALSE(Events.Codes.contains(79)) << "a root sends nothing";

  // Without automatic recursion only the leaves send tracks.
  L2Global()->Settings().SetAutoRecurseCV(false);
  // The view takes over the changed settings through this call.
  View->UpdateSettings();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  Events.Codes.clear();
  // A year has months below it, so without recursion it sends no tracks. The day further down is a
  // leaf and sends the track dated 31 December at 23:00.
  View->NodeChanged(Node(80, {"1999"}));
  EXPECT_EQ(Events.Codes.count(79), 1);
  View->NodeChanged(Node(80, {"1999", texts.GetMonthsString(12), "31"}));
  EXPECT_EQ(Selected(LastItem().Text), QList<int>{Ids[1]});
  Events.Codes.clear();
  TItem *archive = Node(86, {"Archive"});
  View->NodeChanged(archive);
  EXPECT_EQ(Events.Codes.count(79), 1);
  // The menu opens for the node and its command runs.
  QMenu *menu = View->ContextClick(archive, false);
  ASSERT_TRUE(menu);
  // The signal is emitted by hand, as the menu is not shown on screen in the test.
  emit menu->aboutToShow();
  View->FindAction("RecurseLibVolAction")->trigger();
  // The library's request is a whole statement and not a condition, so Selected is told to run it
  // as it stands. It covers the four tracks on Disk; Ids[4] belongs to Vinyl.
  EXPECT_TRUE(LastItem().IsCompleteSql);
  EXPECT_EQ(Selected(LastItem().Text, true), (QList<int>{Ids[0], Ids[1], Ids[2], Ids[3]}));

  // A drive of the missing-files branch limits the list to missing files; the tools take all.
  TItem *missing = Node(90, {"(/music)"});
  View->NodeChanged(missing);
  EXPECT_TRUE(LastItem().Options.Use);
  EXPECT_EQ(LastItem().Options.Kind, 3);
  // The limit to missing files travels in Options and not in the condition, so the condition alone
  // still selects every track below "/music".
  EXPECT_EQ(Selected(LastItem().Text), Selected(TSqlCondition("tblDetail.path LIKE ?", {"/music%"})))
      << "every track on the drive";
  // A Recurse command sends its own node and no limit.
  View->ContextClick(Node(69, {"(/music)", "Rock"}), false);
  View->FindAction("RecurseFolderAction")->trigger();
  EXPECT_FALSE(LastItem().Options.Use);
  EXPECT_EQ(LastItem().Code, 2);
  // Covers the folder and its subfolder Live. Ids[2] in "/music/Rock2" must not slip in through
  // the common beginning of the path.
  EXPECT_EQ(Selected(LastItem().Text), (QList<int>{Ids[0], Ids[1]}));

  // With "Use filter on filelists" off the panel narrows the tree but not the list.
  L2Global()->Settings().SetAutoRecurseCV(true);
  L2Global()->Settings().SetUseFilterOnFilelists(false);
  View->UpdateSettings();
  View->SetFilterCondition(TSqlCondition("tblDetail.Quality = ?", {5}));
  View->RefreshAction();
  // The one track with quality 5 is Ids[2], so the tree is narrowed by the panel. The list below
  // still gets Ids[4], which has quality 2.
  EXPECT_EQ(Captions(Opened(70, {"B"})), QStringList{"Beatles"});
  View->NodeChanged(Node(70, {"B", "Beatles"}));
  EXPECT_EQ(Selected(LastItem().Text), (QList<int>{Ids[2], Ids[4]}));
}

TEST_P(MusicLibraryView, ARightClickOpensTheNodesMenuWithoutMovingTheSelection)
{
  TItem *album = Node(70, {"A", "ABBA", "Live"});
  View->SelectNode(album);
  Events.Codes.clear();
  // The menu is asked for on a node other than the selected one. The selection must stay on the
  // album, while the commands are enabled for the clicked folder.
  QMenu *menu = View->ContextClick(Node(69, {"(/music)", "Rock"}), false);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->objectName(), "DrivesTBXPopupMenu");
  EXPECT_EQ(View->FocusedNode(), album);
  EXPECT_FALSE(Events.Codes.contains(144));
  EXPECT_TRUE(View->FindAction("RenameFolderAction")->isEnabled());
  EXPECT_TRUE(View->FindAction("PlayNodeAction")->isEnabled());
  // No node stands for a click on the empty area of the tree.
  EXPECT_EQ(View->ContextClick(nullptr, false)->objectName(), "BlankTBXPopupMenu");
  EXPECT_EQ(View->Commands().GetPopupMenuForKind(86)->objectName(), "LibVolTBXPopupMenu");
  EXPECT_EQ(View->Commands().GetPopupMenuForKind(70)->objectName(), "GenericRootTBXPopupMenu");
}

TEST_P(MusicLibraryView, LibrariesAndVolumesShowTheirPictureBesideTheirName)
{
  TResourceDataModule resources;
  // The global pointer refers to a local object, so it is set back to null before the test ends.
  SetResourceDataModule(&resources);
  TItem *vinyl = Node(86, {"Vinyl"});
  TItem *shelf = Node(86, {"Vinyl", "Shelf"});
  ASSERT_TRUE(vinyl && shelf);
  for (TItem *node : {vinyl, shelf}) {
    SCOPED_TRACE(node->Data.Caption.toStdString());
    // The picture is the row's decoration, so that the caption is laid out after it and not
    // painted over.
    const QVariant picture = View->Model()->data(View->Model()->IndexOf(node), Qt::DecorationRole);
    ASSERT_TRUE(picture.canConvert<QIcon>());
    // Drawn at 16 by 16 and compared with the list entry pixel for pixel, so a scaled or wrong
    // picture fails.
    const QImage shown = picture.value<QIcon>().pixmap(16, 16).toImage();
    EXPECT_EQ(shown, resources.VolumeCategoryPngImageList.at(node->Data.SelectedImageIndex).toImage());
  }
  SetResourceDataModule(nullptr);
}

LUMORA_INSTANTIATE_ENGINES(MusicLibraryView);
