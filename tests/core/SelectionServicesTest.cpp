/*
 * Checks the selection services of the global object: making sure something is selected, walking
 * the selected files, collecting album ids, asking for running jobs and keeping status bar texts.
 * The services reach the program through a set of callbacks, which the fixture answers from its
 * own members, so a test changes a member and the next call sees it. Questions and messages go to
 * a scripted service that counts them and supplies the answers. The global object and the
 * callbacks are process-wide, so they are set up and taken down around each test.
 */
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"
#include "TestEnvironment.h"
#include "platform/PlatformSeams.h"
#include "core/seams/CoreSeams.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// An album id of -1 means none is known; the id is then looked up by file name.
TL2ListItem item(const QString &FileName, qint32 DatabaseID = -1, qint32 AlbumID = -1)
{
  TL2ListItem result;
  result.FileName = FileName;
  result.DatabaseID = DatabaseID;
  result.AlbumID = AlbumID;
  return result;
}

// The item's own name, "part", is no file on disk. The walk has to use ParentFileName, which is
// how several subtracks come down to one file.
TL2ListItem subtrack(const QString &ParentFileName, qint32 DatabaseID)
{
  TL2ListItem result = item("part", DatabaseID);
  result.IsSubtrack = true;
  result.ParentFileName = ParentFileName;
  return result;
}

// Selected holds positions in Items, so replacing Items without resetting Selected selects
// whatever now stands at those positions. Selected items come back in list order, whatever the
// order of selection.
class TFakeContainer : public IL2FileContainer
{
public:
  int ItemCount() const override { return Items.size(); }
  QList<TL2ListItem> SelectedItems() const override
  {
    QList<TL2ListItem> selected;
    for (int i = 0; i < Items.size(); ++i)
      if (Selected.contains(i))
        selected << Items.at(i);
    return selected;
  }
  // The three flags are ignored, so tests on this fake show that everything was selected, not
  // which flags were passed.
  void SelectAllItems(bool, bool, bool) override
  {
    for (int i = 0; i < Items.size(); ++i)
      Selected.insert(i);
  }
  void BeginUpdate() override { ++Depth; }
  void EndUpdate() override { --Depth; }

  QList<TL2ListItem> Items;
  QSet<int> Selected;
  // Back at 0 when each BeginUpdate was matched by an EndUpdate.
  int Depth = 0;
};

class TFakeStatusBars : public IL2StatusBars
{
public:
  // A panel that was never set reads as an empty text.
  QString PanelText(int Bar, int Panel) const override { return Texts.value({Bar, Panel}); }
  void SetPanel(int Bar, int Panel, const QString &Text, int ImageIndex) override
  {
    Texts[{Bar, Panel}] = Text;
    Images[{Bar, Panel}] = ImageIndex;
  }
  QMap<QPair<int, int>, QString> Texts;
  QMap<QPair<int, int>, int> Images;
};

class SelectionServicesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    InstallMessageBoxService(&Boxes);
    Folder = lumora::test::MakeTempDir(
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
             '/';
    // The callbacks hold this fixture's address and return pointers to its members, so they must
    // not stay installed after the test.
    TL2SelectionOwners owners;
    owners.BrowserContainer = [this] { return &Container; };
    owners.FileBrowserContainer = [this] { return &FileBrowser; };
    owners.IsFileInJobList = [this](const QString &File) { return Running.contains(File); };
    owners.IsFileInPendingJobs = [this](const QString &File) { return Pending.contains(File); };
    // Emptying Pending imitates jobs that are done: the walk that goes on after applying them no
    // longer finds its files held up.
    owners.ApplyPendingJobs = [this] {
      Pending.clear();
      ++Applied;
    };
    owners.HasJobs = [this] { return !Kinds.isEmpty(); };
    owners.HasJobOfKind = [this](int Kind) { return Kinds.contains(Kind); };
    owners.GetAlbumIdByFileName = [](const QString &File) { return File.endsWith("stored.mp3") ? 77 : -1; };
    owners.StatusBars = [this] { return &Bars; };
    InstallL2SelectionOwners(owners);
  }
  void TearDown() override
  {
    // The callbacks go before the members they point to, and the global object is freed last
    // because the lines between still use its session.
    InstallL2SelectionOwners({});
    InstallMessageBoxService(nullptr);
    L2Global()->Session().SetFileBrowserActive(false);
    L2Global()->Session().SetApplyingTags(false);
    FreeL2Global();
  }
  QString Existing(const QString &Name)
  {
    // Opening for writing creates an empty file, enough for the walk to find it on disk.
    QFile(Folder + Name).open(QIODevice::WriteOnly);
    return Folder + Name;
  }
  // Runs the selection walk and answers the files handed to the callback.
  QStringList Walk(bool AllowMissing, bool Quiet, bool &Result)
  {
    QStringList files;
    // The callback answers true each time, so a walk that ends early was stopped by the service
    // itself.
    Result = L2Global()->ForEachSelectedFile(AllowMissing, Quiet, [&files](const QString &File, qint32) {
      files << File;
      return true;
    });
    return files;
  }

  TScriptedMessageBoxService Boxes;
  TFakeContainer Container;
  TFakeContainer FileBrowser;
  TFakeStatusBars Bars;
  QSet<QString> Running;
  QSet<QString> Pending;
  QSet<int> Kinds;
  int Applied = 0;
  QString Folder;
};

} // namespace

TEST_F(SelectionServicesTest, EnsureFilesSelectedAsksOnlyWithoutAutoSelectAndEveryOtherAnswerIsNo)
{
  struct Case
  {
    bool AutoSelect;
    // mrNone also sets up an empty script, and the count of questions is then expected to be 0.
    int Answer; // mrNone: no question expected
    bool Result;
    bool AllSelected;
  };
  for (const Case &c : {Case{true, mrNone, true, true}, Case{false, mrYes, true, true}, Case{false, mrNo, false, false},
                        Case{false, mrCancel, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.AutoSelect << " " << c.Answer);
    Container.Items = {item(Folder + "a.mp3"), item(Folder + "b.mp3")};
    Container.Selected.clear();
    L2Global()->Settings().SetAutoSelectItems(c.AutoSelect);
    // A local service receives the questions while it lives, without an install call, so its count
    // starts at 0 in each round.
    TScriptedMessageBoxService answers(c.Answer == mrNone ? QList<int>{} : QList<int>{c.Answer});
    EXPECT_EQ(L2Global()->EnsureFilesSelected(true, true, true, true), c.Result);
    EXPECT_EQ(answers.Asked().size(), c.Answer == mrNone ? 0 : 1);
    // After No or Cancel the selection must still be empty, not partly filled.
    EXPECT_EQ(Container.Selected.size() == 2, c.AllSelected);
    EXPECT_EQ(Container.Depth, 0);
  }
  Container.Items.clear();
  TScriptedMessageBoxService answers;
  EXPECT_FALSE(L2Global()->EnsureFilesSelected(true, true, true, true));
  EXPECT_EQ(answers.Asked().size(), 1) << "an empty list is reported";
  // The browser's list is still empty here, so a true answer can come only from the file browser's
  // list.
  L2Global()->Session().SetFileBrowserActive(true);
  FileBrowser.Items = {item(Folder + "c.mp3")};
  FileBrowser.Selected = {0};
  EXPECT_TRUE(L2Global()->EnsureFilesSelected(true, true, true, true)) << "the file browser's list when it is active";
}

TEST_F(SelectionServicesTest, SubtracksOfOneFileGiveOneCallAndMissingFilesAreReported)
{
  const QString album = Existing("album.flac");
  const QString single = Existing("single.mp3");
  Container.Items = {subtrack(album, 1), subtrack(album, 2), item(single, 3), item(Folder + "gone.mp3", 4)};
  Container.Selected = {0, 1, 2, 3};
  bool result = false;
  // Four selected items give two files: both subtracks fold into album.flac, and gone.mp3 is
  // dropped because it is not on disk. The result stays true, with one message for the loss.
  EXPECT_EQ(Walk(false, false, result), (QStringList{album, single}));
  EXPECT_TRUE(result);
  EXPECT_EQ(Boxes.Asked().size(), 1) << "some files were missing";
  // With missing files allowed, gone.mp3 joins the other two, which makes three.
  EXPECT_EQ(Walk(true, false, result).size(), 3) << "missing files take part when allowed";

  // Now nothing is left to walk. That is a failure with a message normally, but a quiet walk
  // counts it as success and says nothing.
  Container.Selected = {3};
  struct Case
  {
    bool Quiet;
    bool Result;
    int Messages;
  };
  for (const Case &c : {Case{false, false, 1}, Case{true, true, 0}}) {
    TScriptedMessageBoxService answers;
    EXPECT_TRUE(Walk(false, c.Quiet, result).isEmpty());
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(answers.Asked().size(), c.Messages);
  }
}

TEST_F(SelectionServicesTest, JobsStopTheWalkUnlessPendingJobsAreAppliedFirst)
{
  const QString first = Existing("first.mp3");
  const QString second = Existing("second.mp3");
  Container.Items = {item(first, 1), item(second, 2)};
  Container.Selected = {0, 1};
  bool result = true;

  Running = {second};
  // The job is noticed when the walk reaches second.mp3, so first.mp3 has already been handed over
  // although the result is false.
  EXPECT_EQ(Walk(false, false, result), QStringList{first});
  EXPECT_FALSE(result);
  Running.clear();

  // No and Cancel act alike: the jobs are not applied and not even second.mp3, which has none
  // pending, is handed over.
  for (int answer : {mrNo, mrCancel}) {
    Pending = {first};
    TScriptedMessageBoxService answers({answer});
    EXPECT_TRUE(Walk(false, false, result).isEmpty());
    EXPECT_FALSE(result);
    EXPECT_EQ(Applied, 0);
  }
  TScriptedMessageBoxService answers({mrYes});
  // Yes applies the pending jobs once, then the walk covers both files in the same call.
  EXPECT_EQ(Walk(false, false, result), (QStringList{first, second}));
  EXPECT_TRUE(result);
  EXPECT_EQ(Applied, 1);

  TToolFileList list;
  list.AddFile(first, 1, false);
  list.AddFile(Folder + "gone.mp3", 2, false);
  // The second file is in the job list and also missing from disk; the walk over the tool list
  // must still answer false.
  Running = {Folder + "gone.mp3"};
  EXPECT_FALSE(L2Global()->ForEachToolFile(list, false, [](const QString &, qint32) { return true; }));
}

TEST_F(SelectionServicesTest, AlbumIdsJobKindsAndStatusTexts)
{
  Container.Items = {item("a", 1, 5), item("b", 2, 5), item(Folder + "stored.mp3", 3), item("unknown", 4)};
  Container.Selected = {0, 1, 2, 3};
  TIntegerList albums;
  // A leftover entry: the collection has to empty the list first, or the count below would be 3.
  albums.Add(99);
  L2Global()->CollectSelectedAlbumIds(albums);
  // Album 5 occurs twice but is listed once, stored.mp3 gets 77 through its name, and "unknown"
  // stays at -1 and is left out.
  ASSERT_EQ(albums.GetCount(), 2);
  EXPECT_EQ(albums.Get(0), 5);
  EXPECT_EQ(albums.Get(1), 77);

  EXPECT_FALSE(L2Global()->IsJobRunning(true, false, false, false, false));
  Kinds = {2};
  EXPECT_TRUE(L2Global()->IsJobRunning(true, false, false, false, false));
  // With a job of kind 2, the first flag (any job) and the third (kind 2) match; the second,
  // fourth and fifth together do not.
  EXPECT_FALSE(L2Global()->IsJobRunning(false, true, false, true, true));
  EXPECT_TRUE(L2Global()->IsJobRunning(false, false, true, false, false));
  Kinds.clear();
  // Kinds is empty, so the true answer below comes from the session's flag and not from the job
  // callbacks.
  L2Global()->Session().SetApplyingTags(true);
  EXPECT_TRUE(L2Global()->IsJobRunning(false, false, false, false, true)) << "the background writer counts as kind 3";

  Bars.SetPanel(0, 2, "Main", 4);
  Bars.SetPanel(1, 0, "Second", 5);
  L2Global()->SaveStatusBarTexts(2);
  Bars.SetPanel(0, 2, "Working", 7);
  Bars.SetPanel(1, 0, "Busy", 7);
  L2Global()->RestoreStatusBarTexts(2);
  EXPECT_EQ(Bars.PanelText(0, 2), "Main");
  EXPECT_EQ(Bars.PanelText(1, 0), "Second");
  // Restoring brings back the texts but not the images: -1 is set, not the earlier 4 and 5.
  EXPECT_EQ(Bars.Images.value({0, 2}), -1);
  EXPECT_EQ(Bars.Images.value({1, 0}), -1);
}
