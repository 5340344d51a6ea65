/*
 * Compares the program's verdicts on SFV checksum lists with those of cksfv, and checks how names
 * that lead out of the list's folder are treated. The tests write small files and a list, load it
 * into a TSFVList, call Verify and read the state per file and for the whole list.
 */
#include "audiofile/mp3tools/SFVCheckerUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QDir>

namespace SFVCheckerTest_cpp {

using namespace streamtest;

namespace {

// cksfv's verdict per listed name: 1 good, 2 error, 3 not found.
QMap<QString, int> CksfvStates(const QString &SFV)
{
  QByteArray out, err;
  // The -C option makes cksfv look for the names in the list's own folder, whatever the current
  // directory is.
  lumora::test::RunProgram("cksfv", {"-C", QFileInfo(SFV).path(), "-f", SFV}, &out, &err);
  QMap<QString, int> states;
  for (const QString &line : QString::fromLocal8Bit(out + err).split('\n')) {
    // The name ends at the first space, so the test files must have none in theirs. Lines without
    // a known verdict are passed over, and their names read as 0 later.
    const QString name = line.section(' ', 0, 0);
    if (line.contains(" OK"))
      states[name] = 1;
    else if (line.contains("different CRC"))
      states[name] = 2;
    else if (line.contains("No such file"))
      states[name] = 3;
  }
  return states;
}

} // namespace

TEST(SFVChecker, ResultsAgreeWithCksfv)
{
  if (!HaveProgram("cksfv"))
    GTEST_SKIP() << "cksfv missing";
  const QString dir = lumora::test::MakeTempDir("sfv");
  QDir().mkpath(dir + "/sub");
  WriteAll(dir + "/a.bin", "hello");
  WriteAll(dir + "/b.bin", "world");
  WriteAll(dir + "/sub/c.bin", QByteArray(200000, 'x'));
  WriteAll(dir + "/d;e.bin", "comment");
  QByteArray out = "; a comment line\n\n";
  for (const char *name : {"a.bin", "b.bin", "sub/c.bin", "d;e.bin"})
    out += QByteArray(name) + ' ' + SFVChecker::FileCRC32(dir + '/' + name).toLatin1() + '\n';
  // Changed after the checksums were taken, and to the same length, so that the CRC alone can
  // tell.
  WriteAll(dir + "/b.bin", "World");
  ASSERT_TRUE(QFile::remove(dir + "/sub/c.bin"));

  // Bare line feeds as cksfv writes them; the same list with CR LF line ends reads the same.
  const QString lf = dir + "/lf.sfv";
  const QString crlf = dir + "/crlf.sfv";
  WriteAll(lf, out);
  WriteAll(crlf, QByteArray(out).replace("\n", "\r\n"));
  const QMap<QString, int> expected = CksfvStates(lf);
  // Shows that cksfv's output was understood before it serves as the measure.
  ASSERT_EQ(expected.value("a.bin"), 1);
  ASSERT_EQ(expected.value("b.bin"), 2);

  for (const QString &sfv : {lf, crlf}) {
    SCOPED_TRACE(sfv.toStdString());
    const QByteArray before = ReadAll(sfv);
    TSFVList list;
    ASSERT_TRUE(list.Load(sfv));
    // Four names are listed but three are loaded: the line of "d;e.bin", with its semicolon, makes
    // no entry.
    ASSERT_EQ(list.Files.size(), 3);
    EXPECT_EQ(list.Files[2], dir + "/sub/c.bin");
    list.Verify();
    for (int i = 0; i < list.Files.size(); ++i)
      EXPECT_EQ(list.States[i], expected.value(QDir(dir).relativeFilePath(list.Files[i])))
          << list.Files[i].toStdString();
    EXPECT_EQ(list.State, TSFVList::lsErrors);
    EXPECT_EQ(ReadAll(sfv), before);
  }
}

TEST(SFVChecker, NamesOutsideTheFolderAreCheckedOnlyWhenAllowed)
{
  const QString root = lumora::test::MakeTempDir("sfvtree");
  QDir().mkpath(root + "/list");
  WriteAll(root + "/secret.txt", "hello");
  WriteAll(root + "/list/ok.bin", "hello");
  const QString sfv = root + "/list/check.sfv";
  // The checksum is that of "hello", once in lower case. The two outside names are a parent path
  // with a backslash and an absolute path.
  WriteAll(sfv, QByteArray("ok.bin 3610a686\n..\\secret.txt 3610A686\n") + (root + "/secret.txt 3610A686\n").toUtf8());
  TSFVList list;
  ASSERT_TRUE(list.Load(sfv));
  ASSERT_EQ(list.Files.size(), 3);
  EXPECT_EQ(list.Files[1], root + "/secret.txt");
  EXPECT_EQ(list.OutsideCount(), 2);
  list.Verify();
  // The outside file exists and matches, yet counts as not found until Verify(true) allows it.
  EXPECT_EQ(list.States, QList<quint8>({TSFVList::fsGood, TSFVList::fsNotFound, TSFVList::fsNotFound}));
  list.Verify(true);
  EXPECT_EQ(list.States, QList<quint8>({TSFVList::fsGood, TSFVList::fsGood, TSFVList::fsGood}));
  EXPECT_EQ(list.State, TSFVList::lsGood);

  // A list of only missing files: every file not found, the list has errors.
  const QString missing = root + "/list/missing.sfv";
  WriteAll(missing, "gone1.bin 00000000\r\ngone2.bin 11111111\r\n");
  ASSERT_TRUE(list.Load(missing));
  list.Verify();
  EXPECT_EQ(list.States, QList<quint8>({TSFVList::fsNotFound, TSFVList::fsNotFound}));
  EXPECT_EQ(list.State, TSFVList::lsErrors);
}

} // namespace SFVCheckerTest_cpp
