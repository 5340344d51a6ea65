/*
 * Covers two parts that change files on disk: the guard that readies a file for writing, and the
 * removal of chosen tags. The guard tests put a fake player in the global player slot and watch
 * how PrepareFile suspends and stops it, and how the guard's destructor resumes it and puts file
 * permissions back. Hence several guards sit in inner blocks, with the checks on their cleanup
 * after the closing brace. The removal tests work on copies of fixtures and compare bytes or load
 * the result again.
 */
#include "FacadeTestSupport.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "audiofile/CacheHandlerUnit.h"
#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "tags/RegLumoraTagLibrarySettings.h"
#include "platform/MessageBoxService.h"

#include "TestEnvironment.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace FacadeGuardAndRemovalTest_cpp {

using namespace FacadeTest;

namespace {

// Records the guard's calls in order, with the threads that made them. Stop clears Playing, so a
// resume that reports playing after a stop must rest on a state taken before it.
class TFakePlayer : public TPlayerGuardView
{
public:
  QString GetFileName() const override { return FileName; }
  bool IsPlaying() const override { return Playing; }
  void Stop() override
  {
    Calls << QStringLiteral("Stop");
    if (OnStop)
      OnStop();
    Playing = false;
    Threads << QThread::currentThread();
  }
  void SuspendPlayback() override
  {
    Calls << QStringLiteral("Suspend");
    Suspended = true;
    Threads << QThread::currentThread();
  }
  void ResumePlayback(bool KeepPlaying, const QString &File) override
  {
    Calls
        << QStringLiteral("Resume %1 %2").arg(KeepPlaying ? QStringLiteral("playing") : QStringLiteral("paused"), File);
    Suspended = false;
    Threads << QThread::currentThread();
  }
  bool IsSuspended() const override { return Suspended; }

  QString FileName;
  bool Playing = false;
  bool Suspended = false;
  QStringList Calls;
  QList<QThread *> Threads;
  std::function<void()> OnStop;
};

// Installs the player for one test.
struct TPlayerScope
{
  explicit TPlayerScope(TPlayerGuardView *P) { InstallCurrentPlayer(P); }
  ~TPlayerScope() { InstallCurrentPlayer(nullptr); }
};

// The preference reaches the write guard through the program's tag-library settings.
struct TOverrideScope
{
  // Settings is a member because its address is installed; it is built before this body runs and
  // destroyed after the destructor's body has taken the pointer out again.
  explicit TOverrideScope(bool On)
  {
    InstallTagLibrarySettings(&Settings);
    TLumoraSession::GetSession()->SetOverrideReadonly(On);
  }
  ~TOverrideScope()
  {
    TLumoraSession::GetSession()->SetOverrideReadonly(false);
    InstallTagLibrarySettings(nullptr);
  }
  TRegLumoraTagLibrarySettings Settings;
};

bool OwnerMayWrite(const QString &Name) { return QFile::permissions(Name) & QFileDevice::WriteOwner; }

void MakeReadOnly(const QString &Name)
{
  // Qt reports the owner's and the current user's rights as separate bits, so both are cleared.
  QFile::setPermissions(Name, QFile::permissions(Name) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));
}

} // namespace

TEST(FacadeGuard, PausesAndResumesThePlayerOfThatFileOnly)
{
  const QString name = CopyOfFixture(QStringLiteral("id3v2.mp3"));
  TFakePlayer player;
  TPlayerScope scope(&player);

  player.FileName = CopyOfFixture(QStringLiteral("plain.mp3"));
  player.Playing = true;
  {
    TCacheHandler guard;
    EXPECT_TRUE(guard.PrepareFile(name, false));
  }
  EXPECT_TRUE(player.Calls.isEmpty());

  player.FileName = name;
  player.Playing = false; // paused
  {
    TCacheHandler guard;
    EXPECT_TRUE(guard.PrepareFile(name, false));
    EXPECT_EQ(player.Calls, (QStringList{QStringLiteral("Suspend"), QStringLiteral("Stop")}));
  }
  // The resume comes from the guard's destructor and carries the state found before: Playing was
  // false, so the record reads paused.
  EXPECT_EQ(player.Calls.last(), QStringLiteral("Resume paused ") + name);
}

TEST(FacadeGuard, ReadOnlyFilesFollowTheOverrideSetting)
{
  const QString name = CopyOfFixture(QStringLiteral("id3v2.mp3"));
  MakeReadOnly(name);
  const QFileDevice::Permissions before = QFile::permissions(name);
  TFakePlayer player;
  player.FileName = name;
  player.Playing = true;
  TPlayerScope scope(&player);
  {
    // Declared before the guard, so the guard is destroyed first, while the settings are still
    // installed.
    TOverrideScope setting(false);
    TCacheHandler guard;
    EXPECT_FALSE(guard.PrepareFile(name, false));
    EXPECT_EQ(QFile::permissions(name), before);
    EXPECT_TRUE(player.Suspended);
  }
  EXPECT_FALSE(player.Suspended);
  EXPECT_EQ(player.Calls.last(), QStringLiteral("Resume playing ") + name);
  {
    TOverrideScope setting(true);
    TCacheHandler guard;
    EXPECT_TRUE(guard.PrepareFile(name, false));
    EXPECT_TRUE(OwnerMayWrite(name));
  }
  EXPECT_EQ(QFile::permissions(name), before);
}

TEST(FacadeGuard, APreparationOnAWorkerDrivesThePlayerOnTheMainThread)
{
  const QString name = CopyOfFixture(QStringLiteral("id3v2.mp3"));
  TFakePlayer player;
  player.FileName = name;
  player.Playing = true;
  TPlayerScope scope(&player);
  std::atomic<bool> done{false};
  bool prepared = false;
  // The worker's player calls must land on the main thread, so the main thread keeps handling
  // events until done is set; a join at once could leave both waiting for each other. The guard
  // has its own block so that its resume also happens before done.
  std::thread worker([&] {
    {
      TCacheHandler guard;
      prepared = guard.PrepareFile(name, false);
    }
    done = true;
  });
  while (!done)
    lumora::test::AwaitEvents();
  worker.join();
  EXPECT_TRUE(prepared);
  ASSERT_EQ(player.Threads.size(), 3);
  for (QThread *thread : player.Threads)
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(FacadeGuard, AFileThatCannotBeOpenedAsksForRetries)
{
  // A folder stands for a file another program holds: it never opens for writing.
  const QString name = lumora::test::MakeTempDir(QStringLiteral("held")) + QStringLiteral("/held.mp3");
  ASSERT_TRUE(QDir().mkpath(name));
  // The delay is static and applies beyond this test, so a longer one is set again at the end.
  TCacheHandler::SetRetryDelayMs(1);
  TFakePlayer player;
  TPlayerScope scope(&player);
  {
    // Retry brings the question up a second time and Cancel ends it, which makes two questions.
    // With the second argument false, as further down, a failure is returned without asking and
    // the count stays at two.
    TScriptedMessageBoxService answers({mrRetry, mrCancel});
    TCacheHandler guard;
    EXPECT_FALSE(guard.PrepareFile(name, true));
    EXPECT_EQ(answers.Asked().size(), 2);
    EXPECT_FALSE(TCacheHandler().PrepareFile(name, false));
    EXPECT_EQ(answers.Asked().size(), 2);
  }
  // The other program lets go while the user is asked: the retry succeeds.
  player.OnStop = [&] {
    QDir().rmdir(name);
    QFile(name).open(QIODevice::WriteOnly);
  };
  TScriptedMessageBoxService answers({mrRetry});
  TCacheHandler guard;
  EXPECT_TRUE(guard.PrepareFile(name, true));
  EXPECT_EQ(answers.Asked().size(), 1);
  TCacheHandler::SetRetryDelayMs(1500);
}

TEST(FacadeRemoval, RemovesOnlyTheChosenTags)
{
  const QString mp3 = CopyOfFixture(QStringLiteral("full.mp3"));
  TVXAAudioFile before;
  ASSERT_TRUE(before.LoadFromFile(mp3));
  const QByteArray bytes = ReadAll(mp3);
  // Of the five flags the second stands for ID3v1, the fourth for APEv2 and the fifth for the
  // format's own tag, as the checks in these tests show.
  TVXAAudioFileWriter::RemoveTagsFromFile(mp3, false, false, false, true, false);
  TVXAAudioFile after;
  ASSERT_TRUE(after.LoadFromFile(mp3));
  EXPECT_EQ(after.GetExistingTags(), (TTagPresence{true, true, false, false, true, false, false, false}));
  const QByteArray now = ReadAll(mp3);
  // In this fixture the APEv2 tag fills the gap between the audio's end and the Lyrics3 tag, so
  // cutting that range out of the old bytes gives the exact result expected.
  const qint64 apeStart = before.GetAudioEnd();
  const qint64 apeEnd = before.Lyrics3Tag->TagOffset;
  EXPECT_EQ(now, bytes.left(apeStart) + bytes.mid(apeEnd));

  const QString flac = CopyOfFixture(QStringLiteral("tagged.flac"));
  const QByteArray flacBytes = ReadAll(flac);
  TVXAAudioFileWriter::RemoveTagsFromFile(flac, false, true, false, false, false);
  // An ID3v1 tag takes the last 128 bytes of a file.
  EXPECT_EQ(ReadAll(flac), flacBytes.left(flacBytes.size() - 128));

  // A WMA or MP4 file has no ID3v1 tag to lose: its own tag stays.
  for (const char *fixture : {"tagged.wma", "tagged.m4a", "tagged.wav"}) {
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
    const QByteArray original = ReadAll(name);
    TVXAAudioFileWriter::RemoveTagsFromFile(name, false, true, true, true, false);
    EXPECT_EQ(ReadAll(name), original) << fixture;
  }
}

TEST(FacadeRemoval, RemovesTheNativeTagOfEachFormat)
{
  for (const char *fixture : {"tagged.ogg", "tagged.flac", "tagged.wma", "tagged.m4a"}) {
    SCOPED_TRACE(fixture);
    const QString name = CopyOfFixture(QString::fromLatin1(fixture));
    TVXAAudioFileWriter::RemoveTagsFromFile(name, false, false, false, false, true);
    TVXAAudioFile after;
    ASSERT_TRUE(after.LoadFromFile(name));
    EXPECT_TRUE(after.GetTitle().isEmpty());
    // The audio has to survive the cut. In MP4, for one, stored offsets to the audio change when a
    // tag before it shrinks, so the file is both parsed and decoded.
    EXPECT_TRUE(after.GetStreamInfo().Valid);
    EXPECT_TRUE(DecodesCleanly(name));
  }
}

} // namespace FacadeGuardAndRemovalTest_cpp
