// A file is never left damaged: every change is written beside the file and renamed over it, but
// for a same-size change within one sector of the disk, which is written in place with one write,
// and any failure or kill leaves the original byte for byte.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "platform/FileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FacadeSafetyTest_cpp {

using namespace FacadeTest;

namespace {

ino_t InodeOf(const QString &FileName)
{
  struct stat st = {};
  ::stat(QFile::encodeName(FileName).constData(), &st);
  return st.st_ino;
}

// Lyrics long enough that no tag keeps its old size.
QString LongLyrics() { return QString(20000, QLatin1Char('x')); }

bool SaveWithLyrics(const QString &FileName, QString *Error = nullptr)
{
  TVXAAudioFile file;
  if (!file.LoadFromFile(FileName))
    return false;
  file.MergeTagsIntoID3v2();
  file.SetLyrics(LongLyrics());
  file.SetTitle(QStringLiteral("Grown"));
  return file.SaveToFile(Error);
}

// Each copy lives alone in its folder: anything else there is a leftover of a save.
bool NoTemporaryFileBeside(const QString &FileName)
{
  const QStringList entries =
      QFileInfo(FileName).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  return entries == QStringList{QFileInfo(FileName).fileName()};
}

// Files may grow no further than Limit bytes while it is in force.
class TFileSizeLimit
{
public:
  explicit TFileSizeLimit(rlim_t Limit)
  {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = Limit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit()
  {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

// The bytes of an ID3v2 tag, or of a FLAC file's meta-blocks, from the file's start.
qint64 TagRoomOf(const QByteArray &File)
{
  const auto byteAt = [&](qint64 At) { return qint64(quint8(File.at(At))); };
  if (File.startsWith("ID3"))
    return 10 + (byteAt(6) << 21 | byteAt(7) << 14 | byteAt(8) << 7 | byteAt(9));
  qint64 at = 4;
  for (bool last = false; !last && at + 4 <= File.size();
       at += 4 + (byteAt(at + 1) << 16 | byteAt(at + 2) << 8 | byteAt(at + 3)))
    last = (byteAt(at) & 0x80) != 0;
  return at;
}

const char *const AllFormats[] = {"full.mp3", "tagged.flac", "tagged.ogg", "tagged.m4a", "tagged.wav", "save.mpc"};

} // namespace

// A same-size change whose bytes all share one 512-byte sector is written over the old ones (the
// file keeps its inode); one reaching into a second sector is written beside and renamed over. A
// file with a second name keeps its inode either way, and both names show the change. Only the
// tag's bytes change and the file keeps its date.
TEST(FacadeSafety, ASameSizeChangeIsWrittenInPlaceOnlyWithinOneSector)
{
  struct TCase
  {
    const char *Fixture;
    const char *Before; // the title an earlier save of ours gave the file, if any
    const char *Title;
    bool SecondName;
    bool InPlace;
  };
  const TCase cases[] = {
      // Bytes 3..308 of the tag change, all in the first sector.
      {"id3v2.mp3", nullptr, "A changed title", false, true},
      // The first save lays out the comment block anew: bytes 42..596.
      {"tagged.flac", nullptr, "A changed title", false, false},
      // One byte of the title.
      {"tagged.flac", "A changed title", "A changed titlf", false, true},
      // Within one sector, and (the first save of a FLAC file) across several: written in place.
      {"id3v2.mp3", nullptr, "A changed title", true, true},
      {"tagged.flac", nullptr, "A changed title", true, true},
  };
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1100000000);
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Fixture) + " -> " + c.Title);
    const QString name = CopyOfFixture(QString::fromLatin1(c.Fixture));
    if (c.Before) {
      TVXAAudioFile earlier;
      ASSERT_TRUE(earlier.LoadFromFile(name));
      earlier.SetTitle(QString::fromLatin1(c.Before));
      ASSERT_TRUE(earlier.SaveToFile());
    }
    {
      QFile f(name);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QString link = name + QStringLiteral(".link");
    if (c.SecondName) {
      ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(link).constData()), 0);
    }
    const QByteArray before = ReadAll(name);
    const ino_t inode = InodeOf(name);
    TVXAAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(name));
    const qint64 tagRoom = TagRoomOf(before);
    file.SetTitle(QString::fromLatin1(c.Title));
    QString error;
    ASSERT_TRUE(file.SaveToFile(&error)) << qPrintable(error);

    const QByteArray after = ReadAll(name);
    EXPECT_EQ(InodeOf(name) == inode, c.InPlace);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.mid(tagRoom), before.mid(tagRoom));
    EXPECT_NE(after.left(tagRoom), before.left(tagRoom));
    EXPECT_EQ(QFileInfo(name).lastModified(), old);
    if (c.SecondName) {
      EXPECT_EQ(ReadAll(link), after);
    }
    TVXAAudioFile reread;
    ASSERT_TRUE(reread.LoadFromFile(name));
    EXPECT_EQ(reread.GetTitle(), QString::fromLatin1(c.Title));
    EXPECT_TRUE(DecodesCleanly(name));
  }
}

TEST(FacadeSafety, AGrowingTagIsWrittenBesideAndKeepsTheModificationTime)
{
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1100000000);
  for (const char *fixture : AllFormats) {
    SCOPED_TRACE(fixture);
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
    {
      QFile f(name);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QString error;
    ASSERT_TRUE(SaveWithLyrics(name, &error)) << qPrintable(error);
    EXPECT_EQ(QFileInfo(name).lastModified(), old);
    EXPECT_TRUE(NoTemporaryFileBeside(name));
    TVXAAudioFile reread;
    ASSERT_TRUE(reread.LoadFromFile(name));
    EXPECT_EQ(reread.GetTitle(), QStringLiteral("Grown"));
    EXPECT_TRUE(reread.GetStreamInfo().Valid);
  }
}

TEST(FacadeSafety, AFullDiskLeavesTheOriginalByteForByte)
{
  for (const char *fixture : AllFormats) {
    SCOPED_TRACE(fixture);
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
    const QByteArray before = ReadAll(name);
    bool saved = true;
    {
      // Room for the temporary tag file, not for the rewritten audio file.
      TFileSizeLimit limit(rlim_t(LongLyrics().size() + 4096));
      saved = SaveWithLyrics(name);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(name), before);
    EXPECT_TRUE(NoTemporaryFileBeside(name));
  }
}

// A save that fails on a full disk, on a read-only file system or on a read-only file says so with
// the file's name and the system's reason, in every format, and leaves the file as it was.
TEST(FacadeSafety, EveryFailedSaveNamesTheFileAndTheSystemsReason)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "mounting small file systems takes root";
  struct TCase
  {
    const char *How;
    const char *Reason;
  };
  const TCase cases[] = {{"full", "No space left on device"},
                         {"read-only file system", "Read-only file system"},
                         {"read-only file", "read-only"}};
  const char *const formats[] = {"full.mp3",   "tagged.flac", "tagged.ogg", "tagged.m4a",
                                 "tagged.wav", "tagged.wma",  "save.mpc"};
  const QString mount = lumora::test::MakeTempDir(QStringLiteral("small-volume"));
  for (const TCase &c : cases) {
    for (const char *fixture : formats) {
      SCOPED_TRACE(std::string(c.How) + ", " + fixture);
      ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("mount"),
                                         {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=400k"), QStringLiteral("tmpfs"), mount}),
                0);
      const QString name = mount + QLatin1Char('/') + QLatin1String(fixture);
      ASSERT_TRUE(QFile::copy(Fixture(QString::fromLatin1(fixture)), name));
      ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
      const QByteArray before = ReadAll(name);
      TVXAAudioFile file;
      ASSERT_TRUE(file.LoadFromFile(name));
      file.MergeTagsIntoID3v2();
      file.SetLyrics(LongLyrics());
      if (std::string(c.How) == "full") {
        // Every block of the volume taken.
        QFile filler(mount + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size() && filler.flush()) {}
      } else if (std::string(c.How) == "read-only file system") {
        ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("mount"),
                                           {QStringLiteral("-o"), QStringLiteral("remount,ro"), mount}),
                  0);
      } else {
        ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::ReadOwner));
      }
      QString error;
      const bool saved = file.SaveToFile(&error);
      const QByteArray after = ReadAll(name);
      const QStringList beside = QDir(mount).entryList(QDir::Files | QDir::Hidden);
      lumora::test::RunProgram(QStringLiteral("umount"), {mount});
      EXPECT_FALSE(saved);
      EXPECT_TRUE(error.contains(name)) << qPrintable(error);
      EXPECT_TRUE(error.contains(QLatin1String(c.Reason))) << qPrintable(error);
      EXPECT_EQ(after, before);
      EXPECT_EQ(beside.filter(QStringLiteral(".lumora-")), QStringList());
    }
  }
}

TEST(FacadeSafety, ANameTakenBesideTheFileIsLeftAloneAndTheSaveGoesOn)
{
  const QString name = CopyOfFixture(QStringLiteral("full.mp3"));
  // The temporary name of earlier versions, taken by something that is no file of ours.
  ASSERT_TRUE(QDir().mkdir(name + QLatin1Char('~')));
  QString error;
  EXPECT_TRUE(SaveWithLyrics(name, &error)) << qPrintable(error);
  EXPECT_TRUE(QFileInfo(name + QLatin1Char('~')).isDir());
  TVXAAudioFile reread;
  ASSERT_TRUE(reread.LoadFromFile(name));
  EXPECT_EQ(reread.GetTitle(), QStringLiteral("Grown"));
}

TEST(FacadeSafety, AKilledSaveLeavesTheOriginalAndTheNextSaveCleansUp)
{
  const QString name = CopyOfFixture(QStringLiteral("full.mp3"));
  const QByteArray before = ReadAll(name);
  const QString probe = lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-tagprobe");
  // The size limit kills the probe (SIGXFSZ) in the middle of writing the new file.
  const int rc = lumora::test::RunProgram(
      QStringLiteral("prlimit"), {QStringLiteral("--fsize=%1").arg(before.size()), probe, name, QStringLiteral("--set"),
                                  QStringLiteral("Lyrics=") + LongLyrics(), QStringLiteral("--save")});
  EXPECT_NE(rc, 0);
  EXPECT_EQ(ReadAll(name), before);

  ASSERT_TRUE(SaveWithLyrics(name));
  EXPECT_TRUE(NoTemporaryFileBeside(name));
}

// A save written in place clears what a killed save left beside the file, as a replacement does.
TEST(FacadeSafety, ASaveInPlaceClearsWhatAKilledSaveLeftBeside)
{
  const QString name = CopyOfFixture(QStringLiteral("id3v2.mp3"));
  const QString probe = lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-tagprobe");
  ASSERT_EQ(lumora::test::RunProgram(
                probe, {name, QStringLiteral("--set"), QStringLiteral("Title=In place 1"), QStringLiteral("--save")}),
            0);
  const qint64 size = QFileInfo(name).size();
  lumora::test::RunProgram(QStringLiteral("prlimit"),
                           {QStringLiteral("--fsize=%1").arg(size / 2), probe, name, QStringLiteral("--set"),
                            QStringLiteral("Lyrics=") + LongLyrics(), QStringLiteral("--save")});
  ASSERT_FALSE(NoTemporaryFileBeside(name)) << "the killed save left nothing to clear";
  const ino_t inode = InodeOf(name);
  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(name));
  file.SetTitle(QStringLiteral("In place 2"));
  QString error;
  ASSERT_TRUE(file.SaveToFile(&error)) << qPrintable(error);
  EXPECT_EQ(InodeOf(name), inode);
  EXPECT_TRUE(NoTemporaryFileBeside(name));
}

// A save goes only into the file its facade loaded: a file that another save changed since (here
// its tag grew, so the audio moved) is left as that save wrote it, and the late save says why. A
// facade saves again what it saved itself, and the audio comes through whole.
TEST(FacadeSafety, ASaveAfterTheFileChangedBeneathItIsRefusedAndASecondSaveOfItsOwnGoesOn)
{
  for (const char *fixture : {"id3v2.mp3", "full.mp3", "tagged.flac", "tagged.ogg"}) {
    SCOPED_TRACE(fixture);
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
    TVXAAudioFile original;
    ASSERT_TRUE(original.LoadFromFile(name));
    const QByteArray audio = ReadAll(name).mid(original.GetAudioStart(), original.GetAudioSize());

    TVXAAudioFile stale;
    ASSERT_TRUE(stale.LoadFromFile(name));
    stale.MergeTagsIntoID3v2();
    ASSERT_TRUE(SaveWithLyrics(name));
    const QByteArray other = ReadAll(name);
    stale.SetTitle(QStringLiteral("Saved late"));
    QString error;
    EXPECT_FALSE(stale.SaveToFile(&error));
    EXPECT_TRUE(error.contains(name) && error.contains(QStringLiteral("changed by another program")))
        << qPrintable(error);
    EXPECT_EQ(ReadAll(name), other);

    TVXAAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(name));
    file.MergeTagsIntoID3v2();
    file.SetTitle(QStringLiteral("Saved late"));
    ASSERT_TRUE(file.SaveToFile(&error)) << qPrintable(error);
    // Saved once more by the same facade: the file is the one its last save left.
    file.SetArtist(QStringLiteral("Saved twice"));
    ASSERT_TRUE(file.SaveToFile(&error)) << qPrintable(error);

    TVXAAudioFile reread;
    ASSERT_TRUE(reread.LoadFromFile(name));
    EXPECT_EQ(reread.GetTitle(), QStringLiteral("Saved late"));
    EXPECT_EQ(reread.GetArtist(), QStringLiteral("Saved twice"));
    EXPECT_EQ(reread.GetLyrics(), LongLyrics());
    if (QByteArray(fixture).endsWith(".mp3")) {
      EXPECT_EQ(ReadAll(name).mid(reread.GetAudioStart(), reread.GetAudioSize()), audio);
    }
    EXPECT_TRUE(DecodesCleanly(name));
    EXPECT_TRUE(NoTemporaryFileBeside(name));
  }
}

// A file loaded for an edit and then put aside by another program (a sync tool replacing it with
// another file, deleting it, or moving its folder away and putting another in its place): the save
// refuses, names the file and leaves whatever is there now as it is, in every format.
TEST(FacadeSafety, ASaveIntoAFileAnotherProgramReplacedOrRemovedIsRefused)
{
  struct TChange
  {
    const char *Name;
    std::function<void(const QString &File, const QString &Other)> Apply;
  };
  const TChange changes[] = {
      {"replaced by another file",
       [](const QString &File, const QString &Other) {
         ASSERT_TRUE(QFile::remove(File));
         ASSERT_TRUE(QFile::copy(Other, File));
       }},
      {"deleted", [](const QString &File, const QString &) { ASSERT_TRUE(QFile::remove(File)); }},
      {"its folder replaced",
       [](const QString &File, const QString &Other) {
         const QString folder = QFileInfo(File).path();
         ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
         ASSERT_TRUE(QDir().mkdir(folder));
         ASSERT_TRUE(QFile::copy(Other, File));
       }},
  };
  for (const char *fixture : AllFormats) {
    for (const TChange &change : changes) {
      SCOPED_TRACE(std::string(fixture) + ", " + change.Name);
      const QString name = CopyOfFixture(QString::fromLatin1(fixture));
      // The other file: the same kind with other tags.
      const QString other = CopyToTemp(name);
      {
        TVXAAudioFile tagged;
        ASSERT_TRUE(tagged.LoadFromFile(other));
        tagged.MergeTagsIntoID3v2();
        tagged.SetArtist(QStringLiteral("The other file's artist"));
        tagged.SetAlbum(QStringLiteral("The other file's album"));
        tagged.SetComment(QStringLiteral("The other file's comment"));
        QString error;
        ASSERT_TRUE(tagged.SaveToFile(&error)) << qPrintable(error);
      }
      TVXAAudioFile edit;
      ASSERT_TRUE(edit.LoadFromFile(name));
      edit.MergeTagsIntoID3v2();
      edit.SetTitle(QStringLiteral("Edited title"));
      change.Apply(name, other);
      if (HasFatalFailure())
        return;
      const bool there = QFileInfo::exists(name);
      const QByteArray now = there ? ReadAll(name) : QByteArray();
      QString error;
      EXPECT_FALSE(edit.SaveToFile(&error));
      EXPECT_TRUE(error.contains(name) && error.contains(QStringLiteral("changed by another program")))
          << qPrintable(error);
      EXPECT_EQ(QFileInfo::exists(name), there);
      if (there) {
        EXPECT_EQ(ReadAll(name), now);
        EXPECT_TRUE(NoTemporaryFileBeside(name));
      }
    }
  }
}

// How the killed save changes the file: its tag grows (written beside), or keeps its room with
// changed bytes in more than one sector (written beside as well) or in one (written in place).
enum class TKilledChange { Grows, FitsBeside, FitsInPlace };

// What else the file has that a save must keep: a second name (a hard link beside it), or an
// extended attribute.
enum class TKilledExtra { None, SecondName, Attribute };

// A fixture, how the save changes it, and what else the file has.
class FacadeKill : public ::testing::TestWithParam<std::tuple<const char *, TKilledChange, TKilledExtra>>
{};

TEST_P(FacadeKill, AKillAtAnyPointOfASaveLeavesTheOldOrTheCompleteNewFile)
{
  const QString probe = lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-tagprobe");
  const QString title = QStringLiteral("Killed \u00E9t\u00E9 \U0001D11E");
  {
    const char *const fixture = std::get<0>(GetParam());
    const TKilledChange change = std::get<1>(GetParam());
    const TKilledExtra extra = std::get<2>(GetParam());
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
    const QString link = name + QStringLiteral(" (second name)");
    const QByteArray attribute = "user.lumora.test";
    if (extra == TKilledExtra::SecondName) {
      ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(link).constData()), 0);
    }
    if (extra == TKilledExtra::Attribute) {
      ASSERT_EQ(::setxattr(QFile::encodeName(name).constData(), attribute.constData(), "kept", 4, 0), 0);
    }
    // Every name holds the same content and the attribute; the one file beside is the second name.
    auto keeps = [&] {
      if (extra == TKilledExtra::SecondName) {
        EXPECT_EQ(ReadAll(link), ReadAll(name));
        EXPECT_EQ(InodeOf(link), InodeOf(name));
      }
      if (extra == TKilledExtra::Attribute) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(QFile::encodeName(name).constData(), attribute.constData(), value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
      }
    };
    auto nothingBeside = [&] {
      QStringList entries = QFileInfo(name).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      entries.removeAll(QFileInfo(link).fileName());
      return entries == QStringList{QFileInfo(name).fileName()};
    };
    const QString lyrics = change == TKilledChange::Grows ? LongLyrics() : QStringLiteral("short");
    const QStringList save = {name,
                              QStringLiteral("--set"),
                              QStringLiteral("Title=") + title,
                              QStringLiteral("--set"),
                              QStringLiteral("Lyrics=") + lyrics,
                              QStringLiteral("--save")};
    // An earlier save of ours left the same lyrics and a shorter title, which the new one moves the
    // bytes behind, or a title one byte away from the new one.
    if (change != TKilledChange::Grows) {
      const QString before = change == TKilledChange::FitsInPlace ? QStringLiteral("Killed \u00E9t\u00E9 \U0001D11F")
                                                                  : QStringLiteral("Before");
      ASSERT_EQ(lumora::test::RunProgram(probe, {name, QStringLiteral("--set"), QStringLiteral("Title=") + before,
                                                 QStringLiteral("--set"), QStringLiteral("Lyrics=") + lyrics,
                                                 QStringLiteral("--save")}),
                0);
    }
    const QByteArray original = ReadAll(name);
    const ino_t inode = InodeOf(name);
    // The complete new file, saved in a copy, where the tag keeps its room (a grown tag may take
    // another padding each time).
    QByteArray complete;
    if (change != TKilledChange::Grows) {
      const QString twin = CopyToTemp(name);
      ASSERT_EQ(lumora::test::RunProgram(probe, QStringList{twin} + save.mid(1)), 0);
      complete = ReadAll(twin);
    }
    // Killed by the size limit while it writes (at a quarter, half, ... of the file), or by
    // SIGKILL after a while.
    const qint64 limits[] = {original.size() / 4, original.size() / 2, original.size() - 1};
    const int delays[] = {10, 80};
    auto check = [&](const QString &How) {
      SCOPED_TRACE(qPrintable(How));
      // The next start puts back what a write in place left unfinished.
      LumoraFileOps::FinishInterruptedWrites();
      keeps();
      const QByteArray now = ReadAll(name);
      if (now == original)
        return;
      if (!complete.isEmpty()) {
        EXPECT_EQ(now, complete) << "neither the old nor the complete new file";
      }
      EXPECT_EQ(RunProbe({name}).value("Properties").toObject().value("Title").toString(), title);
      // mutagen reads no RIFF INFO list, only an ID3 chunk the file may lack.
      const QJsonObject peer = Mutagen({name}).value(name).toObject();
      if (!name.endsWith(QLatin1String(".wav")) || peer.contains("title")) {
        EXPECT_EQ(peer.value("title").toString(), title);
      }
      EXPECT_TRUE(DecodesCleanly(name));
    };
    for (qint64 limit : limits) {
      lumora::test::RunProgram(QStringLiteral("prlimit"),
                               QStringList{QStringLiteral("--fsize=%1").arg(limit), probe} + save);
      check(QStringLiteral("size limit %1").arg(limit));
    }
    for (int delay : delays) {
      QProcess child;
      child.start(probe, save);
      ASSERT_TRUE(child.waitForStarted());
      QThread::msleep(delay);
      ::kill(pid_t(child.processId()), SIGKILL);
      child.waitForFinished();
      check(QStringLiteral("killed after %1 ms").arg(delay));
    }
    // The next save finishes and clears what the killed ones left beside the file.
    EXPECT_EQ(lumora::test::RunProgram(probe, save), 0);
    check(QStringLiteral("complete save"));
    EXPECT_NE(ReadAll(name), original);
    if (change != TKilledChange::Grows) {
      EXPECT_EQ(QFileInfo(name).size(), original.size()) << "the new tag must fit the old one's room";
      EXPECT_EQ(InodeOf(name) == inode, change == TKilledChange::FitsInPlace || extra == TKilledExtra::SecondName);
    }
    EXPECT_TRUE(nothingBeside());
    EXPECT_TRUE(QDir(LumoraFileOps::InterruptedWritesFolder()).entryList(QDir::Files).isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FacadeKill,
    ::testing::Values(std::tuple{"tagged.wma", TKilledChange::Grows, TKilledExtra::None},
                      std::tuple{"tagged.wav", TKilledChange::Grows, TKilledExtra::None},
                      std::tuple{"tagged.m4a", TKilledChange::Grows, TKilledExtra::None},
                      std::tuple{"tagged.flac", TKilledChange::Grows, TKilledExtra::None},
                      std::tuple{"tagged.ogg", TKilledChange::Grows, TKilledExtra::None},
                      std::tuple{"full.mp3", TKilledChange::Grows, TKilledExtra::None},
                      // Bytes 343..598 change, in two sectors.
                      std::tuple{"tagged.flac", TKilledChange::FitsBeside, TKilledExtra::None},
                      // One byte of the title in each.
                      std::tuple{"tagged.flac", TKilledChange::FitsInPlace, TKilledExtra::None},
                      std::tuple{"id3v2.mp3", TKilledChange::FitsInPlace, TKilledExtra::None},
                      std::tuple{"tagged.m4a", TKilledChange::FitsInPlace, TKilledExtra::None},
                      std::tuple{"tagged.ogg", TKilledChange::FitsInPlace, TKilledExtra::None},
                      // Written in place with a copy of the old content beside, whatever the change.
                      std::tuple{"full.mp3", TKilledChange::Grows, TKilledExtra::SecondName},
                      std::tuple{"tagged.m4a", TKilledChange::Grows, TKilledExtra::SecondName},
                      std::tuple{"tagged.flac", TKilledChange::FitsBeside, TKilledExtra::SecondName},
                      // Replaced, the attribute given to the new file before it takes the name.
                      std::tuple{"full.mp3", TKilledChange::Grows, TKilledExtra::Attribute},
                      std::tuple{"tagged.ogg", TKilledChange::Grows, TKilledExtra::Attribute}),
    [](const auto &Info) {
      const TKilledChange change = std::get<1>(Info.param);
      const TKilledExtra extra = std::get<2>(Info.param);
      QString name = QString::fromLatin1(std::get<0>(Info.param)) +
                     (change == TKilledChange::Grows        ? QStringLiteral("_grows")
                      : change == TKilledChange::FitsBeside ? QStringLiteral("_fits")
                                                            : QStringLiteral("_fits_in_place")) +
                     (extra == TKilledExtra::SecondName  ? QStringLiteral("_second_name")
                      : extra == TKilledExtra::Attribute ? QStringLiteral("_attribute")
                                                         : QString());
      return name.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
    });

TEST(FacadeSafety, AMissingTemporaryTagFileIsAnErrorAndWritesNothing)
{
  for (const char *fixture :
       {"full.mp3", "tagged.flac", "tagged.ogg", "tagged.m4a", "tagged.wav", "tagged.wma", "save.mpc"}) {
    SCOPED_TRACE(fixture);
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
    const QByteArray before = ReadAll(name);
    TTagWriteBackRequest request;
    request.FileName = name;
    request.ID3v2File = QFileInfo(name).absolutePath() + QStringLiteral("/lost.ID32");
    QString error;
    EXPECT_FALSE(TTagWriteBack::ApplyTagsToFile(request, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not found"))) << qPrintable(error);
    EXPECT_EQ(ReadAll(name), before);
  }
}

TEST(FacadeSafety, AnEmptyTagFileRemovesTheID3v2Tag)
{
  const QString name = CopyOfFixture(QStringLiteral("id3v2.mp3"));
  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(name));
  file.FrameEditor().ClearTags(false, false, false, false, true);
  const QString tagFile = QFileInfo(name).absolutePath() + QStringLiteral("/empty.ID32");
  file.TagImages().SaveID3v2TagToFile(tagFile);
  ASSERT_TRUE(QFileInfo::exists(tagFile));
  EXPECT_EQ(QFileInfo(tagFile).size(), 0);
  file.Writer().WriteTagFilesIntoFile(name, tagFile, QString(), QString());
  TVXAAudioFile reread;
  ASSERT_TRUE(reread.LoadFromFile(name));
  EXPECT_FALSE(reread.GetExistingTags().ID3v2);
  EXPECT_EQ(ReadAll(name), ReadAll(Fixture(QStringLiteral("plain.mp3"))));
}

TEST(FacadeSafety, OverrideReadOnlyWritesAndRestoresTheAttribute)
{
  const QString name = CopyOfFixture(QStringLiteral("id3v2.mp3"));
  const QFileDevice::Permissions readOnly =
      QFile::permissions(name) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser);
  ASSERT_TRUE(QFile::setPermissions(name, readOnly));
  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(name));
  file.OverrideReadOnly = true;
  file.SetLyrics(LongLyrics());
  file.Writer().WriteTagFilesIntoFile(name, QString(), QString(), QString());
  EXPECT_FALSE(QFile::permissions(name) & QFileDevice::WriteOwner);
  TVXAAudioFile reread;
  ASSERT_TRUE(reread.LoadFromFile(name));
  EXPECT_EQ(reread.GetLyrics(), LongLyrics());
}

} // namespace FacadeSafetyTest_cpp
