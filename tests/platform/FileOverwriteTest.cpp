#include "platform/FileOverwrite.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace FileOverwriteTest_cpp {

namespace {

using LumoraFileOps::TOverwrite;

ino_t InodeOf(const QString &Path)
{
  struct stat st = {};
  ::stat(QFile::encodeName(Path).constData(), &st);
  return st.st_ino;
}

} // namespace

// Only a change whose differing bytes share one aligned 512-byte sector is written; anything else
// leaves the file as it was for a replacement to take over.
TEST(FileOverwrite, WritesOnlyAChangeWithinOneSector)
{
  const QByteArray original(2048, 'o');
  struct TCase
  {
    const char *What;
    QList<LumoraFileOps::TFilePatch> Patches;
    qint64 Size;
    TOverwrite Expected;
  };
  // A patch may carry unchanged bytes around the changed ones: only the changed ones count.
  const QByteArray aroundSector = QByteArray(100, 'o') + "NEW" + QByteArray(100, 'o');
  const TCase cases[] = {
      {"the last bytes of a sector", {{509, "abc"}}, 2048, TOverwrite::Done},
      {"unchanged bytes around the change, crossing sectors", {{412, aroundSector}}, 2048, TOverwrite::Done},
      {"two patches in the same sector", {{520, "x"}, {1000, "y"}}, 2048, TOverwrite::Done},
      {"one byte over a sector's end", {{510, "abc"}}, 2048, TOverwrite::NotAtomic},
      {"two patches in two sectors", {{0, "x"}, {2047, "y"}}, 2048, TOverwrite::NotAtomic},
      {"a new size", {{0, "x"}}, 2049, TOverwrite::NotAtomic},
      {"a patch behind the end", {{2047, "xy"}}, 2048, TOverwrite::NotAtomic},
      {"nothing that differs", {{100, "ooo"}}, 2048, TOverwrite::Done},
  };
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1100000000);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    const QString name = lumora::test::MakeTempDir(QStringLiteral("overwrite")) + QStringLiteral("/file.bin");
    lumora::test::WriteFile(name, original);
    {
      QFile f(name);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const ino_t inode = InodeOf(name);
    QString error;
    EXPECT_EQ(LumoraFileOps::OverwriteAtomically(name, c.Size, c.Patches, &error), c.Expected) << qPrintable(error);
    QByteArray expected = original;
    if (c.Expected == TOverwrite::Done)
      for (const LumoraFileOps::TFilePatch &patch : c.Patches)
        expected.replace(patch.Offset, patch.Bytes.size(), patch.Bytes);
    EXPECT_EQ(lumora::test::ReadFile(name), expected);
    EXPECT_EQ(InodeOf(name), inode);
    EXPECT_EQ(QFileInfo(name).lastModified(), old);
  }
}

// The other name of a file keeps the old content, as it does when the file is replaced.
// A file with a second name is written where it is like any other: both names show the change, as
// they must after every save.
TEST(FileOverwrite, WritesAFileWithASecondNameWhereItIsForBothNames)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("overwrite-linked"));
  const QString name = folder + QStringLiteral("/linked.bin");
  const QString second = folder + QStringLiteral("/second-name.bin");
  lumora::test::WriteFile(name, QByteArray(600, 'o'));
  ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(second).constData()), 0);
  EXPECT_EQ(LumoraFileOps::OverwriteAtomically(name, 600, {{10, "x"}}), TOverwrite::Done);
  QByteArray expected(600, 'o');
  expected[10] = 'x';
  EXPECT_EQ(lumora::test::ReadFile(name), expected);
  EXPECT_EQ(lumora::test::ReadFile(second), expected);
}

} // namespace FileOverwriteTest_cpp
