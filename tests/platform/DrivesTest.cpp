/*
 * Checks how paths are matched to mount points and drive kinds, and how the entries of a folder
 * are read and named. Facts about real drives differ between machines, so those tests compare the
 * answers with each other, while overrides stand in for removable and optical drives that need not
 * exist. Overrides outlive the call that sets them, and the fixture clears them after each test.
 * The folder reading runs on a real folder with a pipe, links and a name that is not UTF-8.
 */
#include "platform/FolderEntries.h"
#include "platform/drives/Drives.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace DrivesTest_cpp {

using namespace LumoraDrives;

namespace {

class DrivesTest : public ::testing::Test
{
protected:
  // Without this an override would go on answering in the tests that run later in the same
  // process.
  void TearDown() override { ClearDriveOverrides(); }
};

// Returns nothing because ASSERT_TRUE needs a void function; a failed open ends this helper but
// not the test that called it. The folder must exist already, and the data is on disk for other
// readers once f is destroyed.
void WriteFile(const QString &Name, const QByteArray &Data)
{
  QFile f(Name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Data);
}

} // namespace

TEST_F(DrivesTest, RealFoldersHaveAMountPointAndFixedKind)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("drives"));
  const QString mount = MountPointOf(folder);
  ASSERT_FALSE(mount.isEmpty());
  // The added slash keeps a mount point "/mnt/a" from matching "/mnt/ab/x"; "/" is compared on its
  // own because it already ends in one.
  EXPECT_TRUE(mount == QLatin1String("/") || folder.startsWith(mount + QLatin1Char('/'))) << mount.toStdString();
  // A folder that does not exist yet is answered by its nearest existing parent.
  EXPECT_EQ(MountPointOf(folder + QStringLiteral("/not/there")), mount);
  // Which kind the temporary folder has depends on the machine, so just Missing is ruled out.
  EXPECT_NE(DriveKindOf(folder), TDriveKind::Missing);
  // The machine's mount table names it, and "/".
  const QStringList mounts = MountPoints();
  EXPECT_TRUE(mounts.contains(mount)) << mounts.join(' ').toStdString();
  EXPECT_TRUE(mounts.contains(QStringLiteral("/")));
}

TEST_F(DrivesTest, OverridesAnswerByWholeComponentsInnermostFirst)
{
  OverrideDrive(QStringLiteral("/media/u/USB"), TDriveKind::Removable, true);
  OverrideDrive(QStringLiteral("/media/u/USB/cd"), TDriveKind::Optical, false);
  // "cd/track" lies below both overrides, and the longer path must win: Optical, not Removable.
  const struct
  {
    const char *Path;
    TDriveKind Kind;
    // The expected answer of IsRemovableOrOptical, hence true for the optical drive as well.
    bool Removable;
  } cases[] = {
      {"/media/u/USB", TDriveKind::Removable, true},
      {"/media/u/USB/Music/a.mp3", TDriveKind::Removable, true},
      {"/media/u/USB/cd/track", TDriveKind::Optical, true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DriveKindOf(QLatin1String(c.Path)), c.Kind) << c.Path;
    EXPECT_EQ(IsRemovableOrOptical(QLatin1String(c.Path)), c.Removable) << c.Path;
  }
  EXPECT_EQ(MountPointOf(QStringLiteral("/media/u/USB/Music")), QStringLiteral("/media/u/USB"));
  // "/media/u/USB2" is another mount point, not a folder of "/media/u/USB".
  EXPECT_NE(MountPointOf(QStringLiteral("/media/u/USB2/Music")), QStringLiteral("/media/u/USB"));
  EXPECT_FALSE(IsRootAvailable(QStringLiteral("/media/u/USB/cd")));
  // A drive overridden as not mounted is still listed among the mount points.
  EXPECT_TRUE(MountPoints().contains(QStringLiteral("/media/u/USB/cd")));
}

TEST_F(DrivesTest, RootIsAvailableOnlyWhenItHoldsEntriesAndIsMounted)
{
  const QString root = lumora::test::MakeTempDir(QStringLiteral("roots"));
  const QString empty = root + QStringLiteral("/empty");
  const QString full = root + QStringLiteral("/full");
  QDir().mkpath(empty);
  QDir().mkpath(full);
  WriteFile(full + QStringLiteral("/a.mp3"), "x");
  EXPECT_FALSE(IsRootAvailable(root + QStringLiteral("/missing")));
  // An existing but empty folder does not count, since an unplugged drive can leave its mount
  // point behind like that.
  EXPECT_FALSE(IsRootAvailable(empty));
  EXPECT_TRUE(IsRootAvailable(full));
  // The file is still in the folder, so the changed answer comes from the override's false alone.
  OverrideDrive(full, TDriveKind::Removable, false);
  EXPECT_FALSE(IsRootAvailable(full));
}

TEST_F(DrivesTest, FolderEntriesTellKindsSizesAndUndecodableNames)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("entries"));
  WriteFile(folder + QStringLiteral("/song.mp3"), "abc");
  QDir().mkpath(folder + QStringLiteral("/sub"));
  ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);
  // Link targets are relative to the folder that holds the link: "nowhere" does not exist there,
  // "sub" does.
  ASSERT_EQ(symlink("nowhere", QFile::encodeName(folder + QStringLiteral("/dangling")).constData()), 0);
  ASSERT_EQ(symlink("sub", QFile::encodeName(folder + QStringLiteral("/linked")).constData()), 0);
  // A lone E9 byte is "é" in Latin-1 but invalid in UTF-8. No QString encodes to this name, so the
  // path is put together as bytes and the file made with fopen.
  const QByteArray bad = QFile::encodeName(folder) + "/caf\xe9.mp3";
  {
    FILE *raw = fopen(bad.constData(), "w");
    ASSERT_NE(raw, nullptr);
    fputs("data", raw);
    fclose(raw);
  }
  QList<LumoraFolderEntries::TFolderEntry> entries;
  ASSERT_TRUE(LumoraFolderEntries::ReadFolderEntries(folder, entries));
  QMap<QString, LumoraFolderEntries::TFolderEntry> byName;
  int unrepresentable = 0;
  // The undecodable entry is counted apart, as it has no faithful name to serve as a key.
  for (const auto &e : entries) {
    if (!e.Representable)
      ++unrepresentable;
    else
      byName.insert(e.Name, e);
  }
  EXPECT_EQ(unrepresentable, 1);
  using LumoraFolderEntries::TEntryKind;
  EXPECT_EQ(byName.value(QStringLiteral("song.mp3")).Kind, TEntryKind::File);
  EXPECT_EQ(byName.value(QStringLiteral("song.mp3")).Size, 3);
  EXPECT_EQ(byName.value(QStringLiteral("sub")).Kind, TEntryKind::Folder);
  EXPECT_EQ(byName.value(QStringLiteral("pipe")).Kind, TEntryKind::Other);
  EXPECT_EQ(byName.value(QStringLiteral("dangling")).Kind, TEntryKind::Other);
  // A link is followed: it leads to the same folder as "sub".
  EXPECT_EQ(byName.value(QStringLiteral("linked")).Kind, TEntryKind::Folder);
  EXPECT_EQ(byName.value(QStringLiteral("linked")).Inode, byName.value(QStringLiteral("sub")).Inode);

  // Only decodable regular files are offered for leaving out; the rest are listed as before.
  QStringList asked;
  // Returning true leaves the file out, so five of the six entries remain. The list still holds
  // the previous result here, and the count also shows that a call replaces it rather than adding
  // to it.
  ASSERT_TRUE(LumoraFolderEntries::ReadFolderEntries(folder, entries, [&](const QString &Name) {
    asked << Name;
    return true;
  }));
  EXPECT_EQ(asked, QStringList{QStringLiteral("song.mp3")});
  EXPECT_EQ(entries.size(), 5);
  EXPECT_TRUE(std::none_of(entries.cbegin(), entries.cend(),
                           [](const auto &E) { return E.Name == QLatin1String("song.mp3"); }));
  EXPECT_FALSE(LumoraFolderEntries::ReadFolderEntries(folder + QStringLiteral("/missing"), entries));

  // Decodable regular files and folders may be listed unlooked at, by the folder's record; links,
  // pipes and undecodable names are still looked at.
  QStringList offered;
  // The empty third argument leaves nothing out. Returning true from the fourth accepts the entry
  // as it is listed, without looking at the file itself.
  ASSERT_TRUE(LumoraFolderEntries::ReadFolderEntries(folder, entries, {}, [&](const QString &Name, bool IsFolder) {
    offered << Name + (IsFolder ? QStringLiteral("/") : QString());
    return true;
  }));
  // Folders are read in no particular order, so the names are sorted before they are compared.
  offered.sort();
  EXPECT_EQ(offered, QStringList({QStringLiteral("song.mp3"), QStringLiteral("sub/")}));
  byName.clear();
  for (const auto &e : entries)
    if (e.Representable)
      byName.insert(e.Name, e);
  EXPECT_EQ(entries.size(), 6);
  EXPECT_EQ(byName.value(QStringLiteral("song.mp3")).Kind, TEntryKind::File);
  // An entry that was not looked at has no known size; -1 tells it from an empty file.
  EXPECT_EQ(byName.value(QStringLiteral("song.mp3")).Size, -1);
  EXPECT_EQ(byName.value(QStringLiteral("sub")).Kind, TEntryKind::Folder);
  EXPECT_EQ(byName.value(QStringLiteral("linked")).Kind, TEntryKind::Folder);
  // The link was looked at although the callback accepts whatever it is offered, so its inode is
  // known.
  EXPECT_NE(byName.value(QStringLiteral("linked")).Inode, 0u);
  EXPECT_EQ(byName.value(QStringLiteral("pipe")).Kind, TEntryKind::Other);

  // A name that is not UTF-8 is shown with its valid part as text and the rest byte by byte.
  const struct
  {
    // In the fourth name C0 AF is an overlong form, ED A0 80 a surrogate and F4 90 80 80 lies
    // beyond U+10FFFF. They look like sequences but are invalid, so each of their bytes is shown
    // by itself.
    QByteArray Raw;
    QString Shown;
  } names[] = {
      {"plain.mp3", "plain.mp3"},
      {"bad\xff.mp3", "bad\\xFF.mp3"},
      {"caf\xc3\xa9 \xe9t\xc3", "caf\u00e9 \\xE9t\\xC3"},
      {"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", "\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80"},
      {"\xf0\x9f\x8e\xb5 ok", "\U0001F3B5 ok"},
  };
  for (const auto &n : names)
    EXPECT_EQ(LumoraFolderEntries::ShownName(n.Raw), n.Shown) << n.Raw.toHex().toStdString();
}

TEST_F(DrivesTest, AStoredFolderOfAGoneDriveNamesTheMountPointItWasOn)
{
  const QString base = lumora::test::MakeTempDir(QStringLiteral("drives-gone"));
  const QString realMount = MountPointOf(base);
  // An unplugged drive that left its mount point behind as an empty folder, one that took it
  // along, and a folder that is still there.
  ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/left-behind")));
  ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/still/Music")));
  WriteFile(base + QStringLiteral("/still/Music/a.mp3"), "x");
  // For "left-behind" the deepest folder that exists is empty, so it is taken for the mount point.
  // For "taken-along" the search ends at the base folder, which has entries, and the first missing
  // component below it is the answer. "still/Music" exists and gets its real mount point.
  const struct
  {
    QString Folder, Mount;
  } cases[] = {
      {base + QStringLiteral("/left-behind/Music/Album"), base + QStringLiteral("/left-behind")},
      {base + QStringLiteral("/taken-along/Music/Album"), base + QStringLiteral("/taken-along")},
      {base + QStringLiteral("/still/Music"), realMount},
  };
  for (const auto &c : cases)
    EXPECT_EQ(MountPointOfStoredFolder(c.Folder), c.Mount) << c.Folder.toStdString();
  // A test override answers like a mounted drive.
  OverrideDrive(base + QStringLiteral("/usb"), TDriveKind::Removable, true);
  EXPECT_EQ(MountPointOfStoredFolder(base + QStringLiteral("/usb/Music")), base + QStringLiteral("/usb"));
  // A folder on the way to a stored one is no mount point merely because it exists and holds
  // something.
  EXPECT_FALSE(IsMountPoint(base + QStringLiteral("/still")));
  EXPECT_TRUE(IsMountPoint(realMount));
}

} // namespace DrivesTest_cpp
