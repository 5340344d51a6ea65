/*
 * Exercises the list of files that a tool works on: adding with a duplicate test, renaming,
 * marking as processed, and copying between lists. An item is identified by its exact file name
 * together with its database ID. The later tests build on that identity: it has to stay correct
 * when an item is renamed, edited through a reference, copied in or dropped, since AddFile decides
 * by it whether to add anything.
 */
#include "core/files/ToolFileListUnit.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

TEST(ToolFileListTest, KeepsOneItemPerFileAndDatabaseRow)
{
  const QString folder = lumora::test::MakeTempDir("tools");
  const QString existing = folder + "/a.mp3";
  QFile(existing).open(QIODevice::WriteOnly);
  TToolFileList list;
  list.AddFile(existing, 5, true);
  list.AddFile(existing, 5, false);         // duplicate
  list.AddFile(existing, -1, true);         // other row
  list.AddFile(folder + "/A.mp3", 5, true); // other letter case: another file
  list.AddFile(folder + "/gone.mp3", 7, false);
  ASSERT_EQ(list.GetCount(), 4);
  // IDs come in the order of adding, and 5 appears twice because the two names differ in letter
  // case.
  EXPECT_EQ(list.GetDatabaseIDsText(), "5,-1,5,7");
  EXPECT_TRUE(list.HasFile(existing, -1));
  EXPECT_FALSE(list.HasFile(folder + "/gone.mp3", 5));

  EXPECT_EQ(list.GetFileName(0), existing);
  EXPECT_TRUE(list.GetExists(0));
  // gone.mp3 was never created on disk; it is listed all the same and marked as not existing.
  EXPECT_FALSE(list.GetExists(3));
  EXPECT_TRUE(list.GetKeepExistingFields(0));
  EXPECT_FALSE(list.GetProcessed(0));
  EXPECT_EQ(list.GetOldFileName(0), "");
  EXPECT_EQ(list.GetVolumeID(0), 0);
  EXPECT_EQ(list.GetFilePath(0), folder + "/");
  static const QRegularExpression guid(R"(^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$)",
                                       QRegularExpression::CaseInsensitiveOption);
  EXPECT_TRUE(guid.match(list.GetItemID(0)).hasMatch()) << list.GetItemID(0).toStdString();
  EXPECT_NE(list.GetItemID(0), list.GetItemID(1));
  EXPECT_TRUE(list.GetID3v2BackupFile(1).endsWith(list.GetItemID(1) + ".ID32"));
  EXPECT_TRUE(list.GetLyrics3BackupFile(1).endsWith(list.GetItemID(1) + ".L3"));
  EXPECT_THROW(list.GetFileName(4), std::out_of_range);
  // Four names give four parts, so no line break follows the last name.
  EXPECT_EQ(list.GetFileNamesText().split("\r\n").size(), 4);
}

TEST(ToolFileListTest, RenamesAndCopies)
{
  TToolFileList list;
  EXPECT_EQ(list.GetDatabaseIDsText(), "");
  list.AddItem("", "/m/one.mp3", false, true, false, 1, "{1}");
  list.AddItem("", "/m/two.mp3", false, true, false, 2, "{2}");
  // Inserting at the front moves two.mp3 from index 1 to 2, the index used below.
  list.InsertItem(0, "", "/m/zero.mp3", false, true, false, 0, "{0}");
  EXPECT_EQ(list.IndexOfOldFileName("/m/two.mp3"), -1); // no rename recorded
  list.SetProcessed(2, true);
  list.SetFileNames(2, "/m/two.mp3", "/n/two.mp3");
  EXPECT_EQ(list.IndexOfOldFileName("/m/two.mp3"), 2);

  TToolFileList copy;
  copy.AddItem("", "/x.mp3", false, true, false, 9, "{9}");
  // Assign drops the old content, here {9}, and with true takes over processed items only.
  copy.Assign(list, true);
  ASSERT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.GetFileName(0), "/n/two.mp3");
  // A list can be added to itself: one item becomes two, as AddList does no duplicate test.
  copy.AddList(copy);
  EXPECT_EQ(copy.GetCount(), 2);
  list.SetProcessed(2, false);
  copy.Assign(list, true);
  EXPECT_EQ(copy.GetCount(), 0);
}

TEST(ToolFileListTest, TheDuplicateTestFollowsItemsChangedInPlace)
{
  TToolFileList list;
  for (const char *name : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"})
    list.AddFile(QLatin1String(name), 1, false);
  struct TCase
  {
    const char *Step;
    std::function<void()> Change;
    const char *Added, *Skipped;
  };
  // The steps run in order on one list, so each one starts with the items the earlier ones left.
  const TCase cases[] = {
      {"renamed", [&] { list.SetFileNames(0, "/m/a.mp3", "/m/d.mp3"); }, "/m/a.mp3", "/m/d.mp3"},
      {"changed through its item", [&] { list.GetItem(1).FileName = "/m/e.mp3"; }, "/m/b.mp3", "/m/e.mp3"},
      {"marked only", [&] { list.SetProcessed(2, true); }, "/m/f.mp3", "/m/c.mp3"},
      {"copied in",
       [&] {
         TToolFileList other;
         other.AddItem({}, "/m/g.mp3", false, false, false, 1, "{x}");
         list.AddList(other);
       },
       "/m/h.mp3", "/m/g.mp3"},
  };
  for (const TCase &c : cases) {
    c.Change();
    const int before = list.GetCount();
    list.AddFile(QLatin1String(c.Skipped), 1, false);
    EXPECT_EQ(list.GetCount(), before) << c.Step << ": " << c.Skipped << " is there";
    // The name an item had before its change is free again, so adding it must succeed.
    list.AddFile(QLatin1String(c.Added), 1, false);
    EXPECT_EQ(list.GetCount(), before + 1) << c.Step << ": " << c.Added << " is not";
  }
  // Only the processed items stay; the others may come again.
  list.Assign(list, true);
  // Source and target were the same list; /m/c.mp3 is the one item marked as processed above.
  ASSERT_EQ(list.GetCount(), 1);
  list.AddFile("/m/a.mp3", 1, false);
  EXPECT_EQ(list.GetCount(), 2);
  list.Clear();
  list.AddFile("/m/c.mp3", 1, false);
  EXPECT_EQ(list.GetCount(), 1);
}
