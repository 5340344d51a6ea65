// A file is never left damaged: every change is written beside the file and renamed over it, but
// for a same-size change within one sector of the disk, which is written in place with one write,
// and any failure or kill leaves the original byte for byte.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "audiofile/VXAAudioFileUnit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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
// file keeps its inode); one reaching into a second sector, or a file with a second name, is written
// beside and renamed over. Either way only the tag's bytes change and the file keeps its date.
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
      // The other name keeps the old content, as it does when the file is replaced.
      {"id3v2.mp3", nullptr, "A changed title", true, false},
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
      EXPECT_EQ(ReadAll(link), before);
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

// A save takes the layout of the file its facade loaded; a file that another save changed since
// (here its tag grew, so the audio moved) is loaded again, and the audio comes through whole.
TEST(FacadeSafety, ASaveAfterTheFileChangedBeneathItKeepsTheAudioWhole)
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
    stale.SetTitle(QStringLiteral("Saved late"));
    QString error;
    ASSERT_TRUE(stale.SaveToFile(&error)) << qPrintable(error);
    // Saved once more by the same facade: the file is again not the one it loaded.
    stale.SetArtist(QStringLiteral("Saved twice"));
    ASSERT_TRUE(stale.SaveToFile(&error)) << qPrintable(error);

    TVXAAudioFile reread;
    ASSERT_TRUE(reread.LoadFromFile(name));
    EXPECT_EQ(reread.GetTitle(), QStringLiteral("Saved late"));
    EXPECT_EQ(reread.GetArtist(), QStringLiteral("Saved twice"));
    if (QByteArray(fixture).endsWith(".mp3")) {
      EXPECT_EQ(ReadAll(name).mid(reread.GetAudioStart(), reread.GetAudioSize()), audio);
    }
    EXPECT_TRUE(DecodesCleanly(name));
    EXPECT_TRUE(NoTemporaryFileBeside(name));
  }
}

// How the killed save changes the file: its tag grows (written beside), or keeps its room with
// changed bytes in more than one sector (written beside as well) or in one (written in place).
enum class TKilledChange { Grows, FitsBeside, FitsInPlace };

// A fixture, and how the save changes it.
class FacadeKill : public ::testing::TestWithParam<std::tuple<const char *, TKilledChange>>
{};

TEST_P(FacadeKill, AKillAtAnyPointOfASaveLeavesTheOldOrTheCompleteNewFile)
{
  const QString probe = lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-tagprobe");
  const QString title = QStringLiteral("Killed \u00E9t\u00E9 \U0001D11E");
  {
    const auto [fixture, change] = GetParam();
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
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
      EXPECT_EQ(InodeOf(name) == inode, change == TKilledChange::FitsInPlace);
    }
    EXPECT_TRUE(NoTemporaryFileBeside(name));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FacadeKill,
    ::testing::Values(std::tuple{"tagged.wma", TKilledChange::Grows}, std::tuple{"tagged.wav", TKilledChange::Grows},
                      std::tuple{"tagged.m4a", TKilledChange::Grows}, std::tuple{"tagged.flac", TKilledChange::Grows},
                      std::tuple{"tagged.ogg", TKilledChange::Grows}, std::tuple{"full.mp3", TKilledChange::Grows},
                      // Bytes 343..598 change, in two sectors.
                      std::tuple{"tagged.flac", TKilledChange::FitsBeside},
                      // One byte of the title in each.
                      std::tuple{"tagged.flac", TKilledChange::FitsInPlace},
                      std::tuple{"id3v2.mp3", TKilledChange::FitsInPlace}),
    [](const auto &Info) {
      const TKilledChange change = std::get<1>(Info.param);
      QString name = QString::fromLatin1(std::get<0>(Info.param)) +
                     (change == TKilledChange::Grows        ? QStringLiteral("_grows")
                      : change == TKilledChange::FitsBeside ? QStringLiteral("_fits")
                                                            : QStringLiteral("_fits_in_place"));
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
  file.ClearTags(false, false, false, false, true);
  const QString tagFile = QFileInfo(name).absolutePath() + QStringLiteral("/empty.ID32");
  file.SaveID3v2TagToFile(tagFile);
  ASSERT_TRUE(QFileInfo::exists(tagFile));
  EXPECT_EQ(QFileInfo(tagFile).size(), 0);
  file.WriteTagFilesIntoFile(name, tagFile, QString(), QString());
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
  file.WriteTagFilesIntoFile(name, QString(), QString(), QString());
  EXPECT_FALSE(QFile::permissions(name) & QFileDevice::WriteOwner);
  TVXAAudioFile reread;
  ASSERT_TRUE(reread.LoadFromFile(name));
  EXPECT_EQ(reread.GetLyrics(), LongLyrics());
}

} // namespace FacadeSafetyTest_cpp
