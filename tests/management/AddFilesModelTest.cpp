/*
 * Checks the logic behind the add-folders dialog without showing a window. The folder tests feed a
 * small fixed tree to TFolderCheckStates and compare the resulting folder list, where a recursive
 * entry stands for a whole subtree and a flat one for a folder's own files. The type test covers
 * the stored mask list in both directions. The fixture-based tests work on a real library, because
 * the conflict check reads the volumes' paths and may reassign an empty one.
 */
#include "ManagementUiFixture.h"

#include "core/types/L2DataTypesUnit.h"
#include "management/AddFilesModelUnit.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// /m holds Rock (with Live and Studio) and Jazz.
const QMap<QString, QStringList> Tree = {
    {QStringLiteral("/"), {QStringLiteral("/m")}},
    {QStringLiteral("/m"), {QStringLiteral("/m/Rock"), QStringLiteral("/m/Jazz")}},
    {QStringLiteral("/m/Rock"), {QStringLiteral("/m/Rock/Live"), QStringLiteral("/m/Rock/Studio")}},
};
// A folder without an entry in the map yields an empty list, so Jazz, Live and Studio count as
// leaves.
QStringList ChildrenOf(const QString &Folder) { return Tree.value(Folder); }

// A comparable copy of the two fields the tests care about; the defaulted operator== is what lets
// whole lists be compared with EXPECT_EQ.
struct TItem
{
  QString Path;
  bool Recursive;
  bool operator==(const TItem &) const = default;
};

// Collects the wanted folders in the order GetFolderItems delivers them, so the expected lists pin
// the order too. The 7 is an arbitrary volume id, checked on each item to show that it is passed
// through.
QList<TItem> Items(const TFolderCheckStates &States)
{
  TFileVolumeList list;
  States.GetFolderItems(list, 7);
  QList<TItem> items;
  for (int i = 0; i < list.GetCount(); ++i) {
    EXPECT_EQ(list.GetItem(i).VolumeID, 7);
    items.append({list.GetItem(i).Path, list.GetItem(i).IncludeSubfolders});
  }
  return items;
}

} // namespace

TEST(FolderCheckStatesTest, CheckedFolderBelowMixedParentComesOnceRecursiveAndParentFlat)
{
  TFolderCheckStates states;
  // The root bounds the marking upwards: /m turns mixed when something below it is checked, while
  // / stays unchecked. The next test sets no roots and sees / turn mixed as well.
  states.SetRoots({QStringLiteral("/m")});
  states.SetState(QStringLiteral("/m/Rock"), Qt::Checked, ChildrenOf);
  states.SetState(QStringLiteral("/m/Rock/Studio"), Qt::Unchecked, ChildrenOf);
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock")), Qt::PartiallyChecked);
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock/Live")), Qt::Checked);
  // The folder 1999 is not in the tree and was never marked, so its state has to come from Live,
  // its nearest marked ancestor.
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock/Live/1999")), Qt::Checked) << "loaded later below a checked folder";
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock/Studio/2001")), Qt::Unchecked);
  EXPECT_EQ(states.State(QStringLiteral("/m")), Qt::PartiallyChecked);
  EXPECT_EQ(states.State(QStringLiteral("/")), Qt::Unchecked) << "marks stop at the root";
  // Rock was checked, so its own files stay wanted; /m only has checked folders below it.
  const QList<TItem> expected = {{QStringLiteral("/m/Rock/"), false}, {QStringLiteral("/m/Rock/Live/"), true}};
  EXPECT_EQ(Items(states), expected);

  // Checking the last unchecked child makes Rock whole again; /m, never checked itself, stays
  // mixed until it is checked.
  states.SetState(QStringLiteral("/m/Rock/Studio"), Qt::Checked, ChildrenOf);
  states.SetState(QStringLiteral("/m/Jazz"), Qt::Checked, ChildrenOf);
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock")), Qt::Checked);
  EXPECT_EQ(states.State(QStringLiteral("/m")), Qt::PartiallyChecked);
  // Rock is whole again, so one recursive entry covers it and Live no longer appears on its own;
  // listing both would name Live twice.
  EXPECT_EQ(Items(states), (QList<TItem>{{QStringLiteral("/m/Jazz/"), true}, {QStringLiteral("/m/Rock/"), true}}));
  states.SetState(QStringLiteral("/m"), Qt::Checked, ChildrenOf);
  EXPECT_EQ(Items(states), (QList<TItem>{{QStringLiteral("/m/"), true}}));

  // Unchecking the root clears the marks below it too; Live, checked earlier, must not survive.
  states.SetState(QStringLiteral("/m"), Qt::Unchecked, ChildrenOf);
  EXPECT_TRUE(Items(states).isEmpty());
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock/Live")), Qt::Unchecked);
}

TEST(FolderCheckStatesTest, CheckingAFolderShowsItsAncestorsMixedWithoutTakingTheirFiles)
{
  TFolderCheckStates states;
  states.SetState(QStringLiteral("/m/Jazz"), Qt::Checked, ChildrenOf);
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock")), Qt::Unchecked);
  EXPECT_EQ(states.State(QStringLiteral("/m")), Qt::PartiallyChecked);
  EXPECT_EQ(states.State(QStringLiteral("/")), Qt::PartiallyChecked);
  EXPECT_EQ(Items(states), (QList<TItem>{{QStringLiteral("/m/Jazz/"), true}}));

  // Unchecking a folder of a checked one that itself lies below a checked folder.
  states.SetState(QStringLiteral("/m"), Qt::Checked, ChildrenOf);
  // /m was checked as a whole, so taking Live out splits it: /m and Rock stay as flat entries for
  // their own files, while the untouched Jazz and Studio become recursive entries.
  states.SetState(QStringLiteral("/m/Rock/Live"), Qt::Unchecked, ChildrenOf);
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock/Live")), Qt::Unchecked);
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock/Studio")), Qt::Checked);
  EXPECT_EQ(states.State(QStringLiteral("/m/Rock")), Qt::PartiallyChecked);
  EXPECT_EQ(states.State(QStringLiteral("/m")), Qt::PartiallyChecked);
  const QList<TItem> expected = {{QStringLiteral("/m/"), false},
                                 {QStringLiteral("/m/Jazz/"), true},
                                 {QStringLiteral("/m/Rock/"), false},
                                 {QStringLiteral("/m/Rock/Studio/"), true}};
  EXPECT_EQ(Items(states), expected);
}

TEST(AddFileTypesTest, StoredListDecidesTheChecksAndIsWrittenBackMaskByMask)
{
  const QString defaults =
      QStringLiteral("*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.FLAC;*.FLA;*.APE;*.M4A;*.M4P;*.MP4;*.M4B;*.WMA");
  // Asks for each known type whether the stored list covers it, and gathers the indices that do.
  QList<int> checked;
  for (int i = 0; i < static_cast<int>(std::size(AddFileTypes)); ++i)
    if (AddFilesModel::IsTypeChecked(defaults, i))
      checked << i;
  // The type at index 7 is the one left out: its masks, *.WAV and *.WAVE as the next check shows,
  // are not in the default list.
  EXPECT_EQ(checked, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
  // Each mask is followed by a semicolon, the last one included, and a type may contribute several
  // masks.
  EXPECT_EQ(AddFilesModel::BuildFiletypeList({0, 7}), QStringLiteral("*.MP3;*.MP2;*.WAV;*.WAVE;"));
  EXPECT_EQ(AddFilesModel::TypeCaption(QStringLiteral("AAC"), 2), QStringLiteral("AAC (*.m4a, *.m4p, *.mp4, *.m4b)"));
}

class AddFilesValidationTest : public ManagementUiFixture
{
protected:
  // Reads the known paths afresh on each call, because CheckFolders can move a root to the target
  // volume and an older list would then name the wrong owner. Removable is the answer given for
  // whichever folder is asked about.
  QList<AddFilesModel::TVolumeConflict> Check(const QStringList &Folders, int Target, bool Removable = false)
  {
    TFileVolumeList known;
    Lumora->GetAllVolumePaths(known);
    return AddFilesModel::CheckFolders(*Lumora, Folders, Target, known,
                                       [Removable](const QString &) { return Removable; });
  }
};

TEST_F(AddFilesValidationTest, FoldersInsideAnotherVolumesPathsAreRefusedMovedOrAccepted)
{
  const int target = Lumora->AddVolume(LibraryId, QStringLiteral("New"), 1);
  const int other = Lumora->AddVolume(LibraryId, QStringLiteral("Old"), 1);
  Lumora->AddVolumePath(other, QStringLiteral("/m/Rock"));
  Lumora->AddVolumePath(other, QStringLiteral("/m/Empty"));
  // This track is what makes Rock a root that holds something; /m/Empty gets none and may
  // therefore change its owner.
  AddTrackOn(other, QStringLiteral("/m/Rock/Live"), QStringLiteral("a.mp3"));

  // Holding tracks: refused, with the other volume named in the text.
  const auto refused = Check({QStringLiteral("/m/Rock/Live/1999")}, target);
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused[0].VolumeName, QStringLiteral("Old"));
  EXPECT_EQ(AddFilesModel::ConflictText(refused, QStringLiteral("Head"), QStringLiteral("Tail")),
            QStringLiteral("Head\n\n-Volume \"Old\" already contains path: \"/m/Rock/Live/1999\"\n\n\nTail"));
  // A refusal must leave the root with its old volume.
  EXPECT_EQ(VolumeOfRoot(QStringLiteral("/m/Rock")), other);
  // The same on a removable drive is accepted; a name that only starts alike does not conflict.
  EXPECT_TRUE(Check({QStringLiteral("/m/Rock/Live/1999")}, target, true).isEmpty());
  // Both names share leading characters with /m/Rock but are siblings of it, so the comparison has
  // to respect whole path components.
  EXPECT_TRUE(Check({QStringLiteral("/m/Rockabilly"), QStringLiteral("/m/Roc")}, target).isEmpty());
  // An empty foreign root moves to the target, whether it holds the folder or lies inside it.
  EXPECT_TRUE(Check({QStringLiteral("/m")}, target).size() == 1) << "/m holds the Rock root with its tracks";
  // The call for /m reported the conflict with Rock and still moved Empty, so a non-empty result
  // does not mean that the database is unchanged.
  EXPECT_EQ(VolumeOfRoot(QStringLiteral("/m/Empty")), target);
  EXPECT_EQ(VolumeOfRoot(QStringLiteral("/m/Rock")), other);
  // A root of the target volume itself never conflicts.
  EXPECT_TRUE(Check({QStringLiteral("/m/Rock/Live")}, other).isEmpty());
}

TEST_F(AddFilesValidationTest, StoredAddVolumeThatIsGoneFallsBackToTheDefault)
{
  const int kept = Lumora->AddVolume(LibraryId, QStringLiteral("Kept"), 1);
  const int gone = Lumora->AddVolume(LibraryId, QStringLiteral("Gone"), 1);
  // Deleting the volume leaves an id that was once valid, as a stored setting may still hold; the
  // -1 below covers an id that never was.
  ASSERT_TRUE(Lumora->DeleteVolume(gone, false));
  const int fallback = Lumora->GetDefaultVolumeId();
  EXPECT_EQ(AddFilesModel::ResolveTargetVolume(*Lumora, kept), kept);
  EXPECT_EQ(AddFilesModel::ResolveTargetVolume(*Lumora, gone), fallback);
  EXPECT_EQ(AddFilesModel::ResolveTargetVolume(*Lumora, -1), fallback);
  EXPECT_EQ(AddFilesModel::VolumeLabel(*Lumora, kept, QStringLiteral("?"), QStringLiteral("?")),
            Lumora->GetLibraryName(LibraryId) + QStringLiteral(", Kept"));
}
