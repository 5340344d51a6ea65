/*
 * Drives a track list container through its public calls and checks sorting, selection, export and
 * the moving of rows. A fixture writes a column template to a temporary folder, builds the
 * container from it and can fill the model with nine fixed tracks. The tests then act by track id
 * or row number and read the result back as ids in display order, so an expected list can be
 * worked out by hand from those nine tracks. The global object has to exist before the container
 * is built and is freed only after the container is gone.
 */
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

namespace VXAContainerTest_cpp {

namespace {

// Names five columns, fewer than the model ends up with: the first test finds cn_mix in front and
// cn_Played at the end, so a position in this template is not a column index.
const char kColumns[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<ColumnsTemplate id="#l2_columns_dbe" description="Tracks" version="3.5">
  <column name="cn_artist" displayname="Artist" width="120" visible="1"/>
  <column name="cn_album" displayname="Album" width="120" visible="1"/>
  <column name="cn_track" displayname="Track" width="40" visible="1"/>
  <column name="cn_title" displayname="Title" width="120" visible="1"/>
  <column name="cn_tags" displayname="Tags" width="112" visible="1"/>
</ColumnsTemplate>
)";

// Ids run from 1 in fill order, so right after Fill the track with id n sits in row n - 1. Tests
// that mix ids and row numbers lean on this, as with ids 3 and 7 in rows 2 and 6.
struct TRow
{
  int Id;
  const char *Artist, *Album;
  int Track;
  const char *File;
};

// Nine tracks of three artists; ids in fill order.
constexpr TRow kRows[] = {
    {1, "Beta", "Two", 2, "a.mp3"},  {2, "Alpha", "One", 2, "b.ogg"}, {3, "Gamma", "One", 1, "c.mpc"},
    {4, "Alpha", "Two", 1, "d.wma"}, {5, "Beta", "One", 1, "e.flac"}, {6, "Alpha", "One", 1, "f.mp3"},
    {7, "Gamma", "Two", 3, "g.mp3"}, {8, "Beta", "Two", 1, "h.mp3"},  {9, "Alpha", "Two", 2, "i.mp3"},
};

// The export test works on entries held in memory, so loading and saving do nothing here.
class TestPlaylist : public TPlaylistIOClass
{
public:
  void LoadFromText(const QString &) override {}
  void LoadFromFile(const QString &) override {}
  void SaveToFile(const QString &) override {}
};

class VXAContainer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The template has to be on disk before CreateWithParamsFile is handed its path.
    lumora::test::WriteFile(Folder + "/Tracks.xml", kColumns);
    Container = std::make_unique<TVXAContainer>(&Tree, 2);
    Container->CreateWithParamsFile(false, true, Folder + "/Tracks.xml");
  }
  void TearDown() override
  {
    Container.reset();
    // The session is not owned by the fixture, so a switch turned on by one test would still be on
    // in the next.
    TLumoraSession::GetSession()->SetUseSortOrder(false);
    FreeL2Global();
  }
  // Hands the nine records over in one append and creates no files: the paths merely point into
  // Folder, and a test that needs a file on disk writes it first.
  void Fill()
  {
    std::vector<TInfoStruct> batch;
    for (const TRow &row : kRows) {
      TInfoStruct info;
      info.DetailID = row.Id;
      info.SetText(itArtist, row.Artist);
      info.SetText(itAlbum, row.Album);
      info.SetText(itTitle, QStringLiteral("Title %1").arg(row.Id));
      info.SetText(itPath, Folder);
      info.SetText(itFileName, row.File);
      info.TrackNumber = row.Track;
      info.Available = 1;
      info.ItemType = 0;
      info.AudioFormat = 1;
      // Takes what follows the first dot: e.flac gives flac and so format 3, while mp3 has no
      // branch of its own and falls through to 1.
      const QString suffix = QString::fromLatin1(row.File).section('.', 1);
      info.AudioFormat = suffix == "ogg" ? 2 : suffix == "mpc" ? 4 : suffix == "wma" ? 5 : suffix == "flac" ? 3 : 1;
      batch.push_back(info);
    }
    Container->Model()->AppendRecords(std::move(batch));
  }
  QList<int> Order() const
  {
    QList<int> ids;
    for (int row = 0; row < Container->Model()->TopCount(); ++row)
      ids << Container->Model()->Top(row)->Info.DetailID;
    return ids;
  }
  // Joins column id and direction, so an ascending artist level reads cn_artist+ and an ascending
  // level without a column reads just +.
  QStringList Levels() const
  {
    QStringList levels;
    for (int i = 0; i < 3; ++i)
      levels << Container->SortLevel(i).ColumnId + (Container->SortLevel(i).Ascending ? "+" : "-");
    return levels;
  }
  void SelectIds(const QList<int> &Ids)
  {
    TIntegerList list;
    for (int id : Ids)
      list.Add(id);
    Container->SelectByDetailIDs(list);
  }
  int Column(const char *Id) const { return Container->IndexOfColumn(QLatin1String(Id)); }

  QTreeView Tree;
  QString Folder;
  std::unique_ptr<TVXAContainer> Container;
};

} // namespace

TEST_F(VXAContainer, HeaderClicksDriveThreeSortLevels)
{
  Fill();
  EXPECT_EQ(Container->Model()->Column(0).Id, QStringLiteral("cn_mix"));
  EXPECT_EQ(Container->Model()->Columns().last().Id, QStringLiteral("cn_Played"));
  EXPECT_TRUE(Tree.header()->isSectionHidden(Container->Model()->columnCount() - 1));
  // Empties the three levels, so that the expected lists depend on the clicks alone.
  for (int i = 0; i < 3; ++i)
    Container->SetSortLevel(i, QString(), true);
  Container->TreeHeaderClick(Column("cn_album"));
  Container->TreeHeaderClick(Column("cn_artist"));
  EXPECT_EQ(Levels(), QStringList({"cn_artist+", "cn_album+", "+"}));
  // Ids 2 and 6 share artist and album and keep their fill order, although 2 has the higher track
  // number: the track is no sort level here.
  EXPECT_EQ(Order(), QList<int>({2, 6, 4, 9, 5, 1, 8, 3, 7}));
  // A second click on the leading column only turns its direction; the album level below it stays
  // ascending, so Gamma still lists One (3) before Two (7).
  Container->TreeHeaderClick(Column("cn_artist"));
  EXPECT_EQ(Container->SortDirection(), Qt::DescendingOrder);
  EXPECT_EQ(Levels(), QStringList({"cn_artist-", "cn_album+", "+"}));
  EXPECT_EQ(Order(), QList<int>({3, 7, 5, 1, 8, 2, 6, 4, 9}));

  // A level-2 column comes first with its own flag; the others keep their order.
  Container->SetSortLevel(0, "cn_track", true);
  Container->SetSortLevel(1, "cn_album", false);
  Container->SetSortLevel(2, "cn_artist", true);
  Container->TreeHeaderClick(Column("cn_album"));
  EXPECT_EQ(Levels(), QStringList({"cn_album-", "cn_track+", "cn_artist+"}));
  EXPECT_EQ(Container->SortDirection(), Qt::AscendingOrder);

  // Tags: the flags plus an offset by item type.
  for (int row = 0; row < Container->Model()->TopCount(); ++row) {
    TInfoStruct &info = Container->Model()->Top(row)->Info;
    // The remainder gives 0 for ids 3, 6, 9, then 1 for 1, 4, 7 and 2 for 2, 5, 8. Id 5 also gets
    // item type 1, which puts it behind 2 and 8. Inside a group the expected order is not by id: 7
    // comes before 1 and 4.
    info.TagFlags = quint8(info.DetailID % 3);
    info.ItemType = info.DetailID == 5 ? 1 : 0;
  }
  Container->SortByColumn("cn_tags", Qt::AscendingOrder);
  EXPECT_EQ(Order(), QList<int>({3, 6, 9, 7, 1, 4, 2, 8, 5}));

  // An unknown id sorts nothing.
  const QList<int> before = Order();
  Container->SortByColumn("cn_nothing", Qt::DescendingOrder);
  EXPECT_EQ(Order(), before);
}

TEST_F(VXAContainer, RestoredLevelsOrderByArtistThenAlbumDescendingThenTrack)
{
  Fill();
  TRegLumora &settings = L2Global()->Settings();
  settings.SetSort1("cn_artist");
  settings.SetAsc1(true);
  settings.SetSort2("cn_album");
  settings.SetAsc2(false);
  settings.SetSort3("cn_track");
  settings.SetAsc3(true);
  Container->RestoreSortOrder(false);
  // Alpha comes first, with album Two before One because level 2 descends; track numbers then
  // settle the pairs, 4 before 9 and 6 before 2.
  EXPECT_EQ(Order(), QList<int>({4, 9, 6, 2, 8, 1, 5, 7, 3}));
  EXPECT_EQ(Container->SortColumn(), Column("cn_artist"));

  // With "Use Sort Order" the artist column sorts by the artist's sort order.
  Container->Model()->Top(0)->Info.SetText(itArtistSortOrder, "Zeta");
  TLumoraSession::GetSession()->SetUseSortOrder(true);
  // Moves the sort away from the artist column first. Otherwise the click below would be a second
  // click on the leading column and turn it to descending, with id 4 at the top instead of the
  // end.
  Container->SortByColumn("cn_title", Qt::AscendingOrder);
  Container->TreeHeaderClick(Column("cn_artist"));
  EXPECT_EQ(Order().last(), 4);
}

TEST_F(VXAContainer, SelectionQueries)
{
  TSelectionStruct summary;
  Container->GetSelectionSummary(summary);
  EXPECT_EQ(summary.SelectedCount, 0);
  EXPECT_EQ(summary.AverageBitrate, 0);
  EXPECT_EQ(summary.AverageSize, 0);
  EXPECT_EQ(summary.TotalLength, QStringLiteral("00:00:00"));
  EXPECT_EQ(summary.AverageLength, QStringLiteral("N/A"));
  // Starts with a text in it to show that an empty selection clears the argument instead of
  // leaving it alone.
  QString filter = "old";
  Container->Selection().GetSelectedDetailFilter(false, filter);
  EXPECT_EQ(filter, QString());
  EXPECT_EQ(Container->GetFirstSelectedDetailID(), -1);

  Fill();
  SelectIds({3, 7});
  Container->Selection().GetSelectedDetailFilter(false, filter);
  EXPECT_EQ(filter, QStringLiteral("detail_ID=3 OR detail_ID=7"));
  QString ids;
  Container->Selection().GetSelectedDetailIDsSpaced(ids);
  EXPECT_EQ(ids, QStringLiteral("3, 7"));
  // Two such files come to 6 GiB, more than 32 bits can hold, so a total kept in an int would show
  // up here. The cast has to come before the shift for the same reason.
  const qint64 threeGiB = qint64(3) << 30;
  for (int row : {2, 6}) {
    Container->Model()->Top(row)->Info.FileSize = threeGiB;
    Container->Model()->Top(row)->Info.Length = 3601;
    // Gives 102 and 106 for rows 2 and 6, hence the average of 104.
    Container->Model()->Top(row)->Info.Bitrate = 100 + row;
    Container->Model()->Top(row)->Info.Rating = 51;
  }
  // Makes the total 3601 + 3600 = 7201 seconds, or 02:00:01, and the average an exact half, which
  // tells rounding to even from rounding up.
  Container->Model()->Top(6)->Info.Length = 3600;
  Container->GetSelectionSummary(summary);
  EXPECT_EQ(summary.SelectedCount, 2);
  EXPECT_EQ(summary.TotalSize, 2 * threeGiB);
  EXPECT_EQ(summary.AverageSize, threeGiB);
  EXPECT_EQ(summary.TotalLength, QStringLiteral("02:00:01"));
  EXPECT_EQ(summary.AverageLength, QStringLiteral("01:00:00")); // 3600.5 to even
  EXPECT_EQ(summary.AverageBitrate, 104);
  EXPECT_DOUBLE_EQ(summary.AverageRating, 51);

  Container->SelectionChanges().SelectByFileType(true, true, true, false, false, false, false);
  EXPECT_EQ(Container->GetSelectedCount(), 9);
  // Replaces the selection of the call before: ids 2, 3 and 4, the ogg, mpc and wma tracks, drop
  // out, and the mp3 and flac tracks remain.
  Container->SelectionChanges().SelectByFileType(false, false, false, true, false, false, false);
  QString text;
  Container->GetSelectedDetailIDsText(text);
  EXPECT_EQ(text, QStringLiteral("1,5,6,7,8,9"));

  // Only existing files: a missing one makes the result true; the WMA message once per call.
  for (const char *file : {"a.mp3", "d.wma", "i.mp3"})
    lumora::test::WriteFile(Folder + "/" + file, "x");
  // Only the name changes; the record's AudioFormat stays 1. That the file is still left out below
  // shows that the name decides what counts as WMA.
  Container->Model()->Top(6)->Info.SetText(itFileName, "d2.wma");
  lumora::test::WriteFile(Folder + "/d2.wma", "x");
  TLumoraSession::GetSession()->SetWMASupport(false);
  TScriptedMessageBoxService messages;
  SelectIds({1, 4, 7, 9, 2});
  QStringList files;
  EXPECT_TRUE(Container->GetSelectedFiles(files, true, false));
  EXPECT_EQ(files, QStringList({Folder + "/a.mp3", Folder + "/i.mp3"}));
  EXPECT_EQ(messages.Asked().size(), 1);
  // Without the check for existing files the missing b.ogg and both WMA files are listed too. The
  // list is replaced, not extended, or it would hold seven names.
  EXPECT_FALSE(Container->GetSelectedFiles(files, false, false));
  EXPECT_EQ(files.size(), 5);

  // Drag-out: file URLs of the available rows.
  Container->Model()->Top(0)->Info.Available = 0; // id 1
  QModelIndexList indexes;
  for (int row : {0, 1, 8})
    indexes << Container->Model()->index(row, 1);
  // Qt leaves the returned object to the caller, hence the smart pointer.
  std::unique_ptr<QMimeData> data(Container->Model()->mimeData(indexes));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->urls(),
            QList<QUrl>({QUrl::fromLocalFile(Folder + "/b.ogg"), QUrl::fromLocalFile(Folder + "/i.mp3")}));

  // Export: one entry per row, titled by the naming mask.
  SelectIds({2, 6});
  TestPlaylist playlist;
  // Must be gone after the export: the count of 2 would otherwise be 3.
  playlist.AddEntry("stale", "stale", 1);
  Container->ExportSelectionToPlaylist(playlist, "%art - %alb (%ctr)");
  ASSERT_EQ(playlist.GetCount(), 2);
  EXPECT_EQ(playlist.GetTitle(0), QStringLiteral("Alpha - One (2)"));
  EXPECT_EQ(playlist.GetFileName(1), Folder + "/f.mp3");
}

TEST_F(VXAContainer, MovesAndDragRulesReorderABlock)
{
  Fill();
  int written = 0;
  Container->SetAfterSortCallback([&written] { ++written; });
  SelectIds({4, 5});
  // Rows 3 and 4 move as a block, with its first row landing on row 1. The callback runs once for
  // the move, not once per row.
  Container->MoveSelection(1);
  EXPECT_EQ(Order(), QList<int>({1, 4, 5, 2, 3, 6, 7, 8, 9}));
  EXPECT_EQ(written, 1);
  Container->MoveSelectionDown();
  EXPECT_EQ(Order(), QList<int>({1, 2, 4, 5, 3, 6, 7, 8, 9}));

  // Grabbed on the second row of the block (row 3): the block cannot go above the top.
  Container->SelectionChanges().TreeMouseDown(3);
  Container->TreeStartDrag();
  // The grabbed row is what lands on the target. With id 5 on row 0, id 4 would need row -1; on
  // row 1 the block just fits into rows 0 and 1. Row 3 is where id 5 already is.
  EXPECT_FALSE(Container->AcceptsDrop(0));
  EXPECT_TRUE(Container->AcceptsDrop(1));
  EXPECT_FALSE(Container->AcceptsDrop(3));
  Container->DropOn(3);
  EXPECT_EQ(Order(), QList<int>({1, 2, 4, 5, 3, 6, 7, 8, 9}));
  EXPECT_TRUE(Container->AcceptsDrop(8));
  // Id 5 lands on row 8, the last one, and id 4 goes ahead of it to row 7.
  Container->DropOn(8);
  EXPECT_EQ(Order(), QList<int>({1, 2, 3, 6, 7, 8, 9, 4, 5}));
  EXPECT_EQ(Container->Selection().GetLastSelectedIndex(), 8);
}

} // namespace VXAContainerTest_cpp
