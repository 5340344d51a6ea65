/*
 * Checks how a file volume list finds the volume ID for a path, and how its list operations treat
 * unknown volumes, order and copies.
 */
#include "core/seams/CoreSeams.h"
#include "core/types/L2DataTypesUnit.h"

#include <gtest/gtest.h>

TEST(FileVolumeListTest, FindsTheVolumeOfTheFolderThatHoldsThePath)
{
  TFileVolumeList list;
  list.Add("/media/music/", 3, true);
  list.Add("/media/music/rock/", 5, true);
  list.Add("/home/me/Music/", 8, false);
  list.Add("/music/", 9, false); // a root folder whose name occurs inside the others
  bool newVolume = true;
  // Both /media/music/ and /media/music/rock/ hold this path; the ID of the entry added first, 3,
  // is expected and not the deeper folder's 5.
  EXPECT_EQ(list.FindVolumeID("/media/music/rock/a", 1, newVolume), 3);
  EXPECT_FALSE(newVolume);
  EXPECT_EQ(list.FindVolumeID("/home/me/Music", 1, newVolume), 8);
  // Without a match the caller's own ID comes back and the flag turns true.
  EXPECT_EQ(list.FindVolumeID("/srv/music/", 4, newVolume), 4);
  EXPECT_TRUE(newVolume);
  EXPECT_EQ(list.FindVolumeID("/media/musical/", 4, newVolume), 4); // a name prefix is no folder
  EXPECT_EQ(list.FindVolumeID("/media", 4, newVolume), 3);          // the path holds the items

  TFileVolumeList unknown;
  unknown.Add("/a/", -1, false);
  InstallDefaultAddVolumeID([] { return 42; });
  // Neither the entry nor the caller has an ID, both being -1, so the installed function supplies
  // 42.
  EXPECT_EQ(unknown.FindVolumeID("/a/b", -1, newVolume), 42);
  EXPECT_TRUE(newVolume);
  // The function is installed globally, so it is taken out again for later tests.
  InstallDefaultAddVolumeID(nullptr);
}

TEST(FileVolumeListTest, ListOperations)
{
  TFileVolumeList list;
  list.Add("/b/x.mp3", 7, false);
  list.Add("/a/y.mp3", -1, false);
  list.Add("/b/z.mp3", 2, false);
  list.Add("/c/w.mp3", -1, false);
  QStringList folders;
  list.GetFolders(folders);
  EXPECT_EQ(folders, QStringList({"/b/", "/a/", "/c/"}));
  list.RemoveUnknownVolumes();
  ASSERT_EQ(list.GetCount(), 2);
  list.SortByVolume();
  // The leading numbers are positions after sorting by volume (2, then 7), not volume IDs.
  EXPECT_EQ(list.GetListText(), "00 /b/z.mp3\r\n01 /b/x.mp3");
  TFileVolumeList copy;
  copy.Assign(list);
  EXPECT_EQ(copy.GetItem(1).VolumeID, 7);
}
