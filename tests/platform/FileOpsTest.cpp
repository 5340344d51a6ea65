#include "platform/FileOps.h"
#include "platform/FileOverwrite.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "TestEnvironment.h"
#include "platform/PlatformSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace FileOpsTest_cpp {

namespace {

using lumora::test::ReadFile;
using lumora::test::WriteFile;

struct stat statOf(const QString &path)
{
  struct stat st = {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st;
}

} // namespace

TEST(FileOps, MoveNeverReplaces)
{
  const QString dir = lumora::test::MakeTempDir("move");
  WriteFile(dir + "/a", "a");
  WriteFile(dir + "/b", "b");
  const ino_t target = statOf(dir + "/b").st_ino;
  EXPECT_FALSE(LumoraFileOps::MoveNoReplace(dir + "/a", dir + "/b"));
  EXPECT_EQ(statOf(dir + "/b").st_ino, target);
  EXPECT_EQ(ReadFile(dir + "/a"), "a");
  EXPECT_TRUE(LumoraFileOps::MoveNoReplace(dir + "/a", dir + "/c"));
  EXPECT_EQ(ReadFile(dir + "/c"), "a");
  EXPECT_FALSE(LumoraFileOps::MoveNoReplace(dir + "/missing", dir + "/d"));
}

TEST(FileOps, MoveAcrossFileSystemsCopiesThenDeletes)
{
  const QString dir = lumora::test::MakeTempDir("xfs");
  // The test folder is in memory under scripts/test and the build folder on a disk; elsewhere one
  // of the others is likely on a file system of its own.
  QString other;
  for (const QString &candidate :
       {lumora::test::BinaryDir(), QStringLiteral("/dev/shm"), QStringLiteral("/var/tmp"), QStringLiteral("/tmp")})
    if (other.isEmpty() && QFileInfo(candidate).isDir() && QFileInfo(candidate).isWritable() &&
        statOf(candidate).st_dev != statOf(dir).st_dev)
      other = candidate;
  if (other.isEmpty())
    GTEST_SKIP() << "the build folder, /dev/shm, /var/tmp and /tmp are all on the test folder's file system";
  const QString target = other + QStringLiteral("/lumora-fileops-%1").arg(::getpid());
  WriteFile(dir + "/tree/sub/f.txt", "payload");
  ::chmod(QFile::encodeName(dir + "/tree/sub/f.txt").constData(), 0640);
  EXPECT_TRUE(LumoraFileOps::MoveNoReplace(dir + "/tree", target));
  EXPECT_EQ(ReadFile(target + "/sub/f.txt"), "payload");
  EXPECT_EQ(statOf(target + "/sub/f.txt").st_mode & 0777, 0640u);
  EXPECT_FALSE(QFileInfo::exists(dir + "/tree"));
  // Back onto an existing name: refused, both sides untouched.
  WriteFile(dir + "/tree/keep", "mine");
  EXPECT_FALSE(LumoraFileOps::MoveNoReplace(target, dir + "/tree"));
  EXPECT_TRUE(QFileInfo::exists(target + "/sub/f.txt"));
  EXPECT_EQ(ReadFile(dir + "/tree/keep"), "mine");
  QDir(target).removeRecursively();
}

TEST(FileOps, CopyReplaceAndAttributes)
{
  const QString dir = lumora::test::MakeTempDir("copy");
  WriteFile(dir + "/src", "new");
  WriteFile(dir + "/dst", "old");
  EXPECT_FALSE(LumoraFileOps::CopyNoReplace(dir + "/src", dir + "/dst"));
  EXPECT_EQ(ReadFile(dir + "/dst"), "old");
  // A symlink at the target is not followed.
  ASSERT_EQ(::symlink(QFile::encodeName(dir + "/elsewhere").constData(), QFile::encodeName(dir + "/link").constData()),
            0);
  EXPECT_FALSE(LumoraFileOps::CopyNoReplace(dir + "/src", dir + "/link"));
  EXPECT_FALSE(QFileInfo::exists(dir + "/elsewhere"));

  const ino_t before = statOf(dir + "/dst").st_ino;
  EXPECT_TRUE(LumoraFileOps::ReplaceFileContents(dir + "/dst", "replaced"));
  EXPECT_EQ(ReadFile(dir + "/dst"), "replaced");
  EXPECT_NE(statOf(dir + "/dst").st_ino, before);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);

  using LumoraFileOps::TFileAttribute;
  EXPECT_TRUE(LumoraFileOps::SetAttribute(dir + "/dst", TFileAttribute::ReadOnly, true));
  EXPECT_TRUE(LumoraFileOps::HasAttribute(dir + "/dst", TFileAttribute::ReadOnly));
  EXPECT_EQ(statOf(dir + "/dst").st_mode & 0222, 0u);
  EXPECT_TRUE(LumoraFileOps::SetAttribute(dir + "/dst", TFileAttribute::ReadOnly, false));
  EXPECT_FALSE(LumoraFileOps::HasAttribute(dir + "/dst", TFileAttribute::ReadOnly));
  EXPECT_TRUE(LumoraFileOps::SetAttribute(dir + "/dst", TFileAttribute::Hidden, true));
  EXPECT_FALSE(LumoraFileOps::HasAttribute(dir + "/dst", TFileAttribute::Hidden));
  bool ok = true;
  EXPECT_FALSE(LumoraFileOps::HasAttribute(dir + "/none", TFileAttribute::ReadOnly, &ok));
  EXPECT_FALSE(ok);
  EXPECT_GT(LumoraFileOps::FreeSpace(dir), 0);
  EXPECT_FALSE(LumoraFileOps::IsNetworkFileSystem(dir));
}

TEST(FileOps, InUseIsAnAdvisoryLock)
{
  const QString file = lumora::test::MakeTempDir("lock") + "/f";
  WriteFile(file, "x");
  EXPECT_FALSE(LumoraFileOps::IsFileInUse(file));
  {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(LumoraFileOps::IsFileInUse(file));
    ::close(fd);
  }
  {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_TRUE(LumoraFileOps::IsFileInUse(file));
    ::close(fd);
  }
  EXPECT_FALSE(LumoraFileOps::IsFileInUse(file));
  EXPECT_FALSE(LumoraFileOps::IsFileInUse(file + ".missing"));
}

TEST(FileOps, OpenUrlOnlyForKnownSchemes)
{
  QList<QUrl> opened;
  LumoraFileOps::InstallUrlOpener([&](const QUrl &url) {
    opened.append(url);
    return true;
  });
  EXPECT_TRUE(LumoraFileOps::OpenUrl(QUrl("https://example.org/x")));
  EXPECT_FALSE(LumoraFileOps::OpenUrl(QUrl("javascript:alert(1)")));
  EXPECT_FALSE(LumoraFileOps::OpenUrl(QUrl("smb://host/share")));
  EXPECT_FALSE(LumoraFileOps::OpenDocument("/no/such/file"));
  LumoraFileOps::InstallUrlOpener({});
  EXPECT_EQ(opened, QList<QUrl>({QUrl("https://example.org/x")}));
}

TEST(Process, ArgumentsReachTheProgramLiterally)
{
  const QString dir = lumora::test::MakeTempDir("proc");
  const QString name = dir + "/a;b $(touch x) `y` | z";
  EXPECT_EQ(LumoraProcess::RunAndWait("touch", {name}, true), 0);
  EXPECT_TRUE(QFileInfo::exists(name));
  EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(LumoraProcess::RunAndWait("false", {}, true), 1);
  EXPECT_EQ(LumoraProcess::RunAndWait("/no/such/program", {}, true), -1);
  EXPECT_TRUE(LumoraProcess::RunWhileProcessingEvents("true", {}));
  EXPECT_FALSE(LumoraProcess::RunWhileProcessingEvents("/no/such/program", {}));
  EXPECT_EQ(LumoraProcess::SplitArguments("--preset standard -o \"my file.mp3\" ;rm"),
            QStringList({"--preset", "standard", "-o", "my file.mp3", ";rm"}));
}

TEST(Locale, SeparatorsAndComparison)
{
  EXPECT_EQ(LumoraLocale::DateSeparator(QLocale("de_DE")), QChar('.'));
  EXPECT_EQ(LumoraLocale::DateSeparator(QLocale("en_US")), QChar('/'));
  EXPECT_EQ(LumoraLocale::DecimalSeparator(QLocale("de_DE")), QChar(','));
  EXPECT_EQ(LumoraLocale::ShortDateFormat(QLocale("de_DE")), "dd.MM.yy");
  EXPECT_LT(LumoraLocale::CompareNatural("Track 2", "track 10"), 0);
  EXPECT_GT(LumoraLocale::CompareText("Track 2", "track 10"), 0);
  EXPECT_EQ(LumoraLocale::CompareText("abc", "ABC"), 0);
}

TEST(FileOps, ReplacementsHaveNamesOfTheirOwnAndCleanUpAfterKilledOnes)
{
  const QString dir = lumora::test::MakeTempDir("replace");
  // Two names of the longest kind that differ only in their last character.
  const QString stem = QString(100, QChar(0x00E9)) + QString(50, QLatin1Char('x'));
  const QString first = dir + "/" + stem + "1.mp3";
  const QString second = dir + "/" + stem + "2.mp3";
  ASSERT_EQ(QFile::encodeName(QFileInfo(first).fileName()).size(), 255);
  WriteFile(first, "one");
  WriteFile(second, "two");

  LumoraFileOps::TFileReplacement a(first), b(second);
  QString error;
  ASSERT_TRUE(a.Open(&error)) << qPrintable(error);
  ASSERT_TRUE(b.Open(&error)) << qPrintable(error);
  EXPECT_NE(a.TemporaryName(), b.TemporaryName());
  EXPECT_EQ(QFileInfo(a.TemporaryName()).path(), dir);
  a.File().write("new one");
  b.File().write("new two");
  // A replacement in progress is no leftover: starting another one beside it leaves it alone.
  {
    LumoraFileOps::TFileReplacement other(first);
    ASSERT_TRUE(other.Open());
    EXPECT_TRUE(QFileInfo::exists(a.TemporaryName()));
  }
  ASSERT_TRUE(a.Commit(&error)) << qPrintable(error);
  ASSERT_TRUE(b.Commit(&error)) << qPrintable(error);
  EXPECT_EQ(ReadFile(first), "new one");
  EXPECT_EQ(ReadFile(second), "new two");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);

  // What killed replacements of any file left (unlocked temporary files) goes at the first
  // replacement in their folder, and the "~" file of earlier versions at the next replacement of
  // that file; a file the user named alike stays, and so does a replacement still running.
  const QString other = lumora::test::MakeTempDir("replace-other");
  const QString target = other + "/song.flac";
  WriteFile(target, "old");
  WriteFile(target + "~", "killed");
  WriteFile(other + "/song.flac.lumora-ab12cd34~", "killed");
  WriteFile(other + "/other.mp3.lumora-zz12cd34~", "killed");
  WriteFile(other + "/song.flac.lumora-ab12cd3~", "mine: seven characters");
  WriteFile(other + "/song.flac.lumora-notes.txt", "mine");
  // Another process's replacement being written holds its lock.
  const QString live = other + "/live.mp3.lumora-ab12cd34~";
  WriteFile(live, "being written");
  QFile liveFile(live);
  ASSERT_TRUE(liveFile.open(QIODevice::ReadWrite));
  ASSERT_EQ(::flock(liveFile.handle(), LOCK_EX), 0);
  LumoraFileOps::TFileReplacement c(target);
  ASSERT_TRUE(c.Open());
  EXPECT_FALSE(QFileInfo::exists(target + "~"));
  EXPECT_FALSE(QFileInfo::exists(other + "/song.flac.lumora-ab12cd34~"));
  EXPECT_FALSE(QFileInfo::exists(other + "/other.mp3.lumora-zz12cd34~"));
  EXPECT_TRUE(QFileInfo::exists(other + "/song.flac.lumora-ab12cd3~"));
  EXPECT_TRUE(QFileInfo::exists(other + "/song.flac.lumora-notes.txt"));
  EXPECT_TRUE(QFileInfo::exists(live));
  // A leftover that appears later waits for the next run: the folder is not looked through again.
  WriteFile(other + "/later.mp3.lumora-ab12cd34~", "killed");
  {
    LumoraFileOps::TFileReplacement d(target);
    ASSERT_TRUE(d.Open());
    EXPECT_NE(d.TemporaryName(), c.TemporaryName());
    EXPECT_TRUE(QFileInfo::exists(c.TemporaryName()));
  }
  EXPECT_TRUE(QFileInfo::exists(other + "/later.mp3.lumora-ab12cd34~"));
  // Not committed: the target stays and the temporary file goes.
  const QString temporary = c.TemporaryName();
  c.Cancel();
  EXPECT_FALSE(QFileInfo::exists(temporary));
  EXPECT_EQ(ReadFile(target), "old");
}

// Renaming before the last flush spares a journal commit, and is as safe only where an ext4
// journal writes each commit behind a flush of the disk's cache.
TEST(FileOps, AReplacementRenamesBeforeItsLastFlushOnlyOnAJournalThatFlushesFirst)
{
  using LumoraFileOps::TReplacementOrder;
  constexpr auto early = TReplacementOrder::WriteOutThenRenameThenFlush;
  constexpr auto late = TReplacementOrder::FlushThenRename;
  const struct
  {
    const char *Line;
    bool Journaled;
    TReplacementOrder Order;
  } cases[] = {
      {"32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", true, early},
      {"36 25 8:1 / /home rw,relatime shared:1 master:2 - ext4 /dev/sda1 rw,errors=remount-ro\n", true, early},
      // The data is written out and waited for before the rename whatever the allocation does.
      {"36 25 8:1 / /home rw - ext4 /dev/sda1 rw,noauto_da_alloc,nodelalloc,data=writeback", true, early},
      {"36 25 8:1 / /home rw - ext4 /dev/sda1 rw,barrier=1,commit=30", true, early},
      // No journal keeps the rename behind the data.
      {"32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", false, late},
      {"36 25 8:1 / /home rw - ext4 /dev/sda1 rw,nobarrier", true, late},
      {"36 25 8:1 / /home rw - ext4 /dev/sda1 rw,barrier=0", true, late},
      {"36 25 8:1 / /home rw - ext4 /dev/sda1 rw,journal_checksum,journal_async_commit", true, late},
      {"36 25 8:1 / /home rw - ext4 /dev/sda1 rw,data=journal", true, late},
      {"36 25 8:1 / /home ro - ext4 /dev/sda1 ro,noload", true, late},
      // Only the file system's own options count, not the mount's.
      {"36 25 8:1 / /home rw,nobarrier - ext4 /dev/sda1 rw", true, early},
      {"40 25 8:2 / /data rw,relatime - xfs /dev/sda2 rw,attr2,inode64", true, late},
      {"41 25 0:45 /@home /home rw - btrfs /dev/sda3 rw,ssd,space_cache=v2", true, late},
      {"30 28 0:27 / /dev/shm rw - tmpfs tmpfs rw,size=24678064k", true, late},
      {"42 25 8:4 / /old rw - ext3 /dev/sda4 rw,data=ordered", true, late},
      {"43 25 8:17 / /media/stick rw - fuseblk /dev/sdb1 rw,user_id=0", true, late},
      {"36 25 8:1 / /home rw ext4 /dev/sda1 rw", true, late},
      {"36 25 8:1 / /home rw - ext4", true, late},
      {"", true, late},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LumoraFileOps::ReplacementOrderOf(c.Line, c.Journaled), c.Order)
        << c.Line << (c.Journaled ? " (journaled)" : " (no journal)");
}

// A change that keeps most of a file starts its replacement as a copy of the file (a clone where
// the file system has them, as XFS and Btrfs do; a copy elsewhere) and writes the rest over it.
TEST(FileOps, AReplacementStartsAsACopyOfTheWholeFile)
{
  const QString dir = lumora::test::MakeTempDir("clone");
  const QString target = dir + "/song.mp3";
  QByteArray old(300 * 1024 + 17, '\0');
  for (qsizetype i = 0; i < old.size(); ++i)
    old[i] = char(i * 7 + i / 4096);
  WriteFile(target, old);
  QFile source(target);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  // Read from the middle: the copy takes the whole file all the same.
  source.seek(1000);
  source.read(10);
  LumoraFileOps::TFileReplacement replacement(target);
  QString error;
  ASSERT_TRUE(replacement.Open(&error)) << qPrintable(error);
  replacement.File().write("left over from before the copy");
  bool cloned = true;
  ASSERT_TRUE(LumoraFileOps::CloneContents(source, replacement.File(), &error, &cloned)) << qPrintable(error);
  EXPECT_EQ(source.pos(), 0);
  EXPECT_EQ(replacement.File().pos(), 0);
  EXPECT_EQ(replacement.File().size(), old.size());
  ASSERT_TRUE(replacement.File().seek(5000));
  replacement.File().write("new");
  // The original stays as it was until the replacement is committed.
  EXPECT_EQ(ReadFile(target), old);
  ASSERT_TRUE(replacement.Commit(&error)) << qPrintable(error);
  QByteArray expected = old;
  expected.replace(5000, 3, "new");
  EXPECT_EQ(ReadFile(target), expected);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});

  QFile closed(target);
  EXPECT_FALSE(LumoraFileOps::CloneContents(closed, replacement.File(), &error));
  EXPECT_FALSE(error.isEmpty());
}

namespace {

// The files of Folder that the process still holds open after their last name went.
QStringList heldRemovedFiles(const QString &Folder)
{
  QStringList held;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
    char link[4096];
    const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link);
    const QString target = n > 0 ? QFile::decodeName(QByteArray(link, int(n))) : QString();
    if (target.startsWith(Folder + QLatin1Char('/')) && target.endsWith(QLatin1String(" (deleted)")))
      held << target;
  }
  return held;
}

} // namespace

TEST(FileOps, AReplacedFileIsHeldOpenOnlyWhereItsClosingCanLeaveNoNameBehind)
{
  const struct
  {
    const char *Line;
    bool Holds;
  } cases[] = {
      {"32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", true},
      {"40 25 8:2 / /data rw,relatime - xfs /dev/sda2 rw,attr2,inode64", true},
      {"41 25 0:45 /@home /home rw - btrfs /dev/sda3 rw,ssd,space_cache=v2", true},
      {"30 28 0:27 / /dev/shm rw - tmpfs tmpfs rw,size=24678064k\n", true},
      // These give an open file whose name went a hidden name of their own until it is closed.
      {"50 25 0:50 / /mnt/music rw - nfs4 nas:/music rw,vers=4.2", false},
      {"51 25 0:51 / /mnt/share rw - cifs //nas/share rw,vers=3.0", false},
      {"52 25 0:52 / /home/u/remote rw - fuse.sshfs u@host:/music rw,user_id=1000", false},
      {"43 25 8:17 / /media/stick rw - fuseblk /dev/sdb1 rw,user_id=0", false},
      {"36 25 8:1 / /home rw ext4 /dev/sda1 rw", false},
      {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LumoraFileOps::HoldsReplacedFiles(c.Line), c.Holds) << c.Line;
}

TEST(FileOps, EveryReplacedFileIsReleasedSoonAfterItsReplacement)
{
  const QString dir = lumora::test::MakeTempDir("release");
  const QString target = dir + "/song.mp3";
  WriteFile(target, "the first");
  // More replacements in a row than are ever left for later closing.
  QByteArray last;
  for (int i = 0; i < 40; ++i) {
    last = QByteArray(64 * 1024, char('a' + i % 26));
    ASSERT_TRUE(LumoraFileOps::ReplaceFileContents(target, last));
    EXPECT_EQ(ReadFile(target), last);
  }
  QStringList held = heldRemovedFiles(dir);
  for (int wait = 0; wait < 100 && !held.isEmpty(); ++wait) {
    ::usleep(50 * 1000);
    held = heldRemovedFiles(dir);
  }
  EXPECT_EQ(held, QStringList{});
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
}

// What the program makes in its own folders is its owner's alone whatever the umask; what it makes
// elsewhere (an export, a copy into the music folder) has the rights the umask gives.
TEST(FileOps, TheProgramsOwnFilesAreItsOwnersAndOthersFollowTheUmask)
{
  const QString data = LumoraPaths::UserDataFolder();
  const QString outside = lumora::test::MakeTempDir(QStringLiteral("exports"));
  ASSERT_TRUE(LumoraFileOps::MakePrivatePath(data));
  const QString source = outside + QStringLiteral("/source.txt");
  WriteFile(source, "x");
  ::chmod(QFile::encodeName(source).constData(), 0644);
  for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(002)}) {
    SCOPED_TRACE(mask);
    const mode_t before = ::umask(mask);
    const struct
    {
      QString File;
      int Existing; // the rights of the file before, -1 for none
      mode_t Expected;
    } replaced[] = {
        {data + QStringLiteral("recent.xml"), -1, 0600},
        {data + QStringLiteral("apcolumns.xml"), 0644, 0600},
        {data + QStringLiteral("Playlists/own.xml"), -1, 0600},
        {outside + QStringLiteral("/export.m3u"), -1, mode_t(0666 & ~mask)},
        {outside + QStringLiteral("/kept.m3u"), 0640, 0640},
    };
    for (const auto &c : replaced) {
      QFile::remove(c.File);
      if (c.Existing >= 0) {
        WriteFile(c.File, "old");
        ::chmod(QFile::encodeName(c.File).constData(), mode_t(c.Existing));
      } else {
        QDir().mkpath(QFileInfo(c.File).path());
      }
      EXPECT_TRUE(LumoraFileOps::ReplaceFileContents(c.File, "new")) << c.File.toStdString();
      EXPECT_EQ(statOf(c.File).st_mode & 07777, c.Expected) << c.File.toStdString();
    }
    const QString copied = data + QStringLiteral("copied.txt"), exported = outside + QStringLiteral("/copied.txt");
    QFile::remove(copied);
    QFile::remove(exported);
    EXPECT_TRUE(LumoraFileOps::CopyNoReplace(source, copied));
    EXPECT_EQ(statOf(copied).st_mode & 07777, mode_t(0600));
    EXPECT_TRUE(LumoraFileOps::CopyNoReplace(source, exported));
    EXPECT_EQ(statOf(exported).st_mode & 07777, mode_t(0644 & ~mask));
    ::umask(before);
  }

  // What a program made there with the umask's rights, and what an earlier version left, becomes
  // the owner's only; links are not followed, and what lies elsewhere keeps its rights.
  const QString folder = data + QStringLiteral("Covers/Old");
  QDir().mkpath(folder);
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  ::chmod(QFile::encodeName(data + QStringLiteral("Covers")).constData(), 0775);
  WriteFile(folder + QStringLiteral("/a.jpg"), "a");
  ::chmod(QFile::encodeName(folder + QStringLiteral("/a.jpg")).constData(), 0664);
  const QString target = outside + QStringLiteral("/target.txt");
  WriteFile(target, "t");
  ::chmod(QFile::encodeName(target).constData(), 0644);
  QFile::remove(folder + QStringLiteral("/link"));
  ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/link")));
  const QString cache = LumoraPaths::CacheFolder();
  QDir(cache).removeRecursively();
  LumoraFileOps::TightenPrivateFolders();
  EXPECT_EQ(statOf(data + QStringLiteral("Covers")).st_mode & 07777, mode_t(0700));
  EXPECT_EQ(statOf(folder).st_mode & 07777, mode_t(0700));
  EXPECT_EQ(statOf(folder + QStringLiteral("/a.jpg")).st_mode & 07777, mode_t(0600));
  EXPECT_EQ(statOf(target).st_mode & 07777, mode_t(0644));
  // The maker's folders are there, their owner's alone.
  for (const QString &root : LumoraPaths::PrivateRoots().mid(0, 3))
    EXPECT_EQ(statOf(root).st_mode & 07777, mode_t(0700)) << root.toStdString();
  QDir(data + QStringLiteral("Covers")).removeRecursively();
}

TEST(FileOps, TrashThatCannotBeMadeLeavesTheFileWhereItIs)
{
  const QString dir = lumora::test::MakeTempDir("trash");
  WriteFile(dir + "/song.mp3", "audio");
  WriteFile(dir + "/blocker", "a file where the data folder would be");
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  const QString working = QDir::currentPath();
  QDir::setCurrent(dir);
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir + "/blocker/data"));
  const bool moved = LumoraFileOps::MoveToTrash(dir + "/song.mp3");
  qputenv("XDG_DATA_HOME", data);
  QDir::setCurrent(working);
  EXPECT_FALSE(moved);
  EXPECT_EQ(ReadFile(dir + "/song.mp3"), "audio");
  EXPECT_FALSE(QFileInfo::exists(dir + "/files")) << "nothing lands below the working folder";

  // With a trash folder that can be made, the file goes there.
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir + "/data"));
  EXPECT_TRUE(LumoraFileOps::MoveToTrash(dir + "/song.mp3"));
  qputenv("XDG_DATA_HOME", data);
  EXPECT_FALSE(QFileInfo::exists(dir + "/song.mp3"));
  EXPECT_EQ(ReadFile(dir + "/data/Trash/files/song.mp3"), "audio");
}

namespace {

// What a user sees of a file besides its content: owner, group, permissions, and every extended
// attribute with its value (an ACL among them), as getfattr lists them.
struct TVisible
{
  uid_t Owner;
  gid_t Group;
  mode_t Mode;
  QByteArray Attributes;
  bool operator==(const TVisible &) const = default;
};

TVisible visibleOf(const QString &Path)
{
  const struct stat st = statOf(Path);
  QByteArray out;
  lumora::test::RunProgram(QStringLiteral("getfattr"),
                           {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("-"), QStringLiteral("-h"),
                            QStringLiteral("--absolute-names"), Path},
                           &out);
  // The first line names the file.
  return {st.st_uid, st.st_gid, st.st_mode & 07777, out.mid(out.indexOf('\n') + 1)};
}

void run(const QString &Program, const QStringList &Arguments)
{
  QByteArray out, err;
  ASSERT_EQ(lumora::test::RunProgram(Program, Arguments, &out, &err), 0) << err.constData();
}

// Replaces Target's content with Content, as the account Uid when it is not -1 (in a child
// process); the error of a failure, else nothing.
QString replaceAs(const QString &Target, const QByteArray &Content, int Uid = -1, const QString &Records = QString())
{
  const auto replace = [&] {
    LumoraFileOps::TFileReplacement replacement(Target);
    QString error;
    if (!replacement.Open(&error))
      return error;
    replacement.File().write(Content);
    return replacement.Commit(&error) ? QString() : error;
  };
  if (Uid < 0)
    return replace();
  const pid_t child = ::fork();
  if (child == 0) {
    if (!Records.isEmpty())
      LumoraFileOps::SetInterruptedWritesFolder(Records);
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(Uid)) != 0 || ::setuid(uid_t(Uid)) != 0)
      ::_exit(3);
    ::_exit(replace().isEmpty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString() : QStringLiteral("status %1").arg(status);
}

} // namespace

// A replacement keeps all that a user sees of the file besides its content; a file the rename
// would part from its other names, or give an owner or group it cannot set, is written where it
// is (same inode), and all its names show the new content.
TEST(FileOps, AReplacementKeepsOwnerGroupAttributesACLsAndEveryName)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "giving files other owners takes root";
  constexpr int nobody = 65534;
  struct TCase
  {
    const char *Name;
    std::function<void(const QString &File)> Prepare;
    bool InPlace;
    int Uid; // the account that saves, -1 this one
  };
  const TCase cases[] = {
      {"plain", [](const QString &) {}, false, -1},
      {"another owner and group",
       [](const QString &File) { ASSERT_EQ(::chown(QFile::encodeName(File).constData(), 4321, 4322), 0); }, false, -1},
      {"set-group-ID bit after the group",
       [](const QString &File) {
         ASSERT_EQ(::chown(QFile::encodeName(File).constData(), 0, 4322), 0);
         ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 02640), 0);
       },
       false, -1},
      {"extended attributes",
       [](const QString &File) {
         run("setfattr", {"-n", "user.xdg.tags", "-v", "live,favourite", File});
         run("setfattr", {"-n", "trusted.lumora", "-v", "0x00ff10", File});
       },
       false, -1},
      // The owning group keeps r--: the ACL's mask (rw-) is no group right of its own.
      {"ACL",
       [](const QString &File) {
         run("setfacl", {"-m", "u:nobody:rw,g::r--,m::rw-", File});
       },
       false, -1},
      {"second name",
       [](const QString &File) {
         ASSERT_EQ(::link(QFile::encodeName(File).constData(), QFile::encodeName(File + ".link").constData()), 0);
       },
       true, -1},
      // The account may write the file but not give a new one the group it is in.
      {"a group the saver is not in",
       [](const QString &File) {
         ASSERT_EQ(::chown(QFile::encodeName(File).constData(), nobody, 4322), 0);
         ASSERT_EQ(::chown(QFile::encodeName(QFileInfo(File).path()).constData(), nobody, nobody), 0);
         // The account passes through the test's folders to reach it.
         for (QDir up(QFileInfo(File).path()); up.cdUp() && !up.isRoot();) {
           const QByteArray folder = QFile::encodeName(up.path());
           ASSERT_EQ(::chmod(folder.constData(), (statOf(up.path()).st_mode & 07777) | S_IXOTH), 0);
         }
       },
       true, nobody},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString dir = lumora::test::MakeTempDir("keeps");
    const QString records = dir + "-records";
    ASSERT_TRUE(QDir().mkpath(records));
    ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    const QString file = dir + "/song.flac";
    WriteFile(file, "old content");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    c.Prepare(file);
    if (HasFatalFailure())
      return;
    const TVisible before = visibleOf(file);
    const ino_t inode = statOf(file).st_ino;
    const QString error = replaceAs(file, "the new content", c.Uid, records);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_EQ(ReadFile(file), "the new content");
    EXPECT_EQ(statOf(file).st_ino == inode, c.InPlace);
    const TVisible after = visibleOf(file);
    EXPECT_EQ(after.Owner, before.Owner);
    EXPECT_EQ(after.Group, before.Group);
    EXPECT_EQ(after.Mode, before.Mode) << std::oct << after.Mode << " " << before.Mode;
    EXPECT_EQ(after.Attributes, before.Attributes);
    if (QFileInfo::exists(file + ".link")) {
      EXPECT_EQ(ReadFile(file + ".link"), "the new content");
    }
    // Nothing of the write stays beside the file or in the records.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(".lumora-"), QStringList());
    EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden), QStringList());
  }
}

// A write in place that a kill cuts short (here the file size limit, the moment the file grows
// past its old size) is undone at the next start: every name holds the old content again.
TEST(FileOps, AnInPlaceWriteCutShortIsPutBackAtTheNextStart)
{
  const QString dir = lumora::test::MakeTempDir("inplace-kill");
  const QString records = dir + "/records";
  const QString file = dir + "/song.mp3";
  const QByteArray old(64 * 1024, 'o');
  WriteFile(file, old);
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir + "/other name.mp3").constData()), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    LumoraFileOps::SetInterruptedWritesFolder(records);
    LumoraFileOps::TFileReplacement replacement(file);
    if (!replacement.Open())
      ::_exit(3);
    replacement.File().write(QByteArray(256 * 1024, 'n'));
    replacement.File().flush();
    const rlimit limit = {rlim_t(old.size() + 4096), rlim_t(old.size() + 4096)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    replacement.Commit();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short: " << status;
  ASSERT_EQ(QDir(records).entryList(QDir::Files).size(), 1);
  EXPECT_NE(ReadFile(file), old);

  LumoraFileOps::SetInterruptedWritesFolder(records);
  QStringList failures;
  EXPECT_EQ(LumoraFileOps::FinishInterruptedWrites(&failures), QStringList{file});
  LumoraFileOps::SetInterruptedWritesFolder(QString());
  EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join('\n'));
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(ReadFile(dir + "/other name.mp3"), old);
  EXPECT_EQ(QDir(records).entryList(QDir::Files), QStringList());
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(".lumora-undo-"), QStringList());
}

// A write for a file loaded before goes only into that file: one put in its place, a file gone,
// a folder that took its name, or a file another program wrote meanwhile is left as it is.
TEST(FileOps, AWriteGoesOnlyIntoTheFileThatWasLoaded)
{
  struct TCase
  {
    const char *Name;
    std::function<void(const QString &File)> Change;
  };
  // What the other program writes is as long as the loaded content, so that a write in place
  // would fit it.
  const TCase cases[] = {
      {"unchanged", [](const QString &) {}},
      {"replaced",
       [](const QString &File) {
         WriteFile(File + ".new", "another's  content");
         ASSERT_TRUE(QFile::remove(File));
         ASSERT_TRUE(QFile::rename(File + ".new", File));
       }},
      // (Within the same tick of the file system's clock as the load; a later write shows a
      // later time.)
      {"written",
       [](const QString &File) {
         WriteFile(File, "another's  content");
         QFile written(File);
         ASSERT_TRUE(written.open(QIODevice::ReadWrite));
         ASSERT_TRUE(written.setFileTime(QFileInfo(File).lastModified().addSecs(1), QFileDevice::FileModificationTime));
       }},
      {"deleted", [](const QString &File) { ASSERT_TRUE(QFile::remove(File)); }},
      {"a folder", [](const QString &File) { ASSERT_TRUE(QFile::remove(File) && QDir().mkdir(File)); }},
      {"its folder moved away and another put in its place",
       [](const QString &File) {
         const QString folder = QFileInfo(File).path();
         ASSERT_TRUE(QDir().rename(folder, folder + ".moved"));
         ASSERT_TRUE(QDir().mkdir(folder));
         WriteFile(File, "another's  content");
       }},
  };
  // Held: the save opened the file when it found it writable, before the other program came, and
  // reads and writes it through that open; the change must still be seen at the path.
  for (const bool held : {false, true})
    for (const bool patch : {false, true}) {
      for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (patch ? " (in place)" : " (replaced)") + (held ? " (held)" : ""));
        const QString dir = lumora::test::MakeTempDir("expected") + "/music";
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString file = dir + "/song.mp3";
        WriteFile(file, "the loaded content");
        const LumoraFileOps::TFileStamp loaded = LumoraFileOps::FileStampOf(file);
        ASSERT_TRUE(loaded.Known());
        const int opened = held ? ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC) : -1;
        // What the held open reads after the write: the loaded file, whatever took its name.
        const int watch = held ? ::dup(opened) : -1;
        c.Change(file);
        if (HasFatalFailure())
          return;
        const QByteArray found = QFileInfo(file).isFile() ? ReadFile(file) : QByteArray();
        const bool same = std::string(c.Name) == "unchanged";
        LumoraFileOps::TExpectedFile expected(file, loaded);
        if (held)
          expected.Hold(opened);
        const auto heldContent = [watch] {
          char bytes[64] = {};
          const ssize_t n = ::pread(watch, bytes, sizeof bytes, 0);
          ::close(watch);
          return QByteArray(bytes, int(std::max<ssize_t>(n, 0)));
        };
        QString error;
        bool written = false;
        if (patch) {
          written =
              LumoraFileOps::OverwriteAtomically(file, 18, {{4, "LOADED"}}, &error) == LumoraFileOps::TOverwrite::Done;
        } else {
          LumoraFileOps::TFileReplacement replacement(file);
          written =
              replacement.Open(&error) && replacement.File().write("the new content") > 0 && replacement.Commit(&error);
        }
        if (same) {
          EXPECT_TRUE(written) << qPrintable(error);
          EXPECT_EQ(ReadFile(file), patch ? QByteArray("the LOADED content") : QByteArray("the new content"));
          EXPECT_EQ(expected.Written(), LumoraFileOps::FileStampOf(file));
          if (held)
            heldContent();
          continue;
        }
        EXPECT_FALSE(written);
        if (held) {
          EXPECT_EQ(heldContent(), std::string(c.Name) == "written" ? found : QByteArray("the loaded content"));
        }
        if (patch && !QFileInfo(file).isFile())
          continue; // nothing in place to write into: the save goes on to a replacement, refused above
        EXPECT_TRUE(error.contains(file)) << qPrintable(error);
        EXPECT_TRUE(error.contains("changed by another program")) << qPrintable(error);
        EXPECT_EQ(QFileInfo(file).isFile() ? ReadFile(file) : QByteArray(), found);
        EXPECT_EQ(QFileInfo(file).isDir(), std::string(c.Name) == "a folder");
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(".lumora-"), QStringList());
      }
    }
}

} // namespace FileOpsTest_cpp
