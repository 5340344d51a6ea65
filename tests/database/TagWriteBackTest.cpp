// Writing tag change sets into audio files of every format, the row update, deferring busy and
// playing files as pending jobs, and the error items and report files of failures.

#include "FacadeTestSupport.h"
#include "ManagementFixture.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "audiofile/CacheHandlerUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "platform/Paths.h"

#include <QDir>
#include <QThread>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>

namespace {

// Claims to be playing the given file for as long as it is installed. Stopping and suspending do
// nothing, so the writer cannot free the file and has to defer it. It is installed by pointer and
// must be uninstalled before it goes out of scope.
class TFakePlayer : public TPlayerGuardView
{
public:
  explicit TFakePlayer(QString File) : FFile(std::move(File)) {}
  QString GetFileName() const override { return FFile; }
  bool IsPlaying() const override { return true; }
  void Stop() override {}
  void SuspendPlayback() override {}
  void ResumePlayback(bool, const QString &) override {}
  bool IsSuspended() const override { return false; }

private:
  QString FFile;
};

// Another holder of the file: a whole-file lock on a descriptor of its own.
class TFileLock
{
public:
  // A flock lock belongs to the opened file and not to the process. A descriptor opened here
  // therefore conflicts with one the writer opens, although both are in the same program.
  explicit TFileLock(const QString &File) : FFd(::open(QFile::encodeName(File).constData(), O_RDWR))
  {
    // A failed open gives -1, on which flock fails too, so this one check reports both.
    EXPECT_EQ(::flock(FFd, LOCK_EX), 0);
  }
  // Closing the descriptor releases the lock, so the file stays busy for as long as this object
  // lives.
  ~TFileLock() { ::close(FFd); }

private:
  int FFd;
};

// The new tag of File as its change set: the merged tag with a new title, saved as the item's
// tag files.
void WriteChangeSet(const TToolFileList &List, int Index, const QString &Title)
{
  TVXAAudioFile file;
  // ASSERT returns from this helper only and not from the test that called it. It also requires a
  // function that returns void.
  ASSERT_TRUE(file.LoadFromFile(List.GetFileName(Index)));
  // Merging gathers the file's other fields into the ID3v2 tag, so the change set carries the
  // artist along with the new title. The title is set afterwards, so that the merge cannot put the
  // old one back.
  file.MergeTagsIntoID3v2();
  file.SetTitle(Title);
  // The item's own path is where the writer looks for the change set later.
  file.TagImages().SaveID3v2TagToFile(List.GetID3v2BackupFile(Index));
  // Only a file that already has an ID3v1 tag gets a second tag file. It is filled after SetTitle,
  // so it holds the new title as well.
  if (file.GetExistingTags().ID3v1) {
    file.FrameEditor().FillID3v1FromProperties(true);
    file.TagImages().SaveID3v1TagToFile(List.GetID3v1BackupFile(Index), true, false);
  }
}

QString FacadeTitle(const QString &File)
{
  TVXAAudioFile file;
  file.LoadFromFile(File);
  return file.GetTitle();
}

// The report files saved since Earlier was taken.
QStringList ReportFiles(const QStringList &Earlier = {})
{
  QStringList files =
      QDir(LumoraPaths::UserDataFolder()).entryList({QStringLiteral("tagexception *.txt")}, QDir::Files);
  // The folder may still hold reports of earlier tests, so a test takes a list beforehand and
  // subtracts it here.
  files.removeIf([&](const QString &File) { return Earlier.contains(File); });
  return files;
}

// Waits in an event loop and not with a plain wait, because these threads call into the main
// thread while they run and would otherwise get no answer. The connection is made before the
// start, so the end cannot be missed.
void RunToEnd(QThread &Thread)
{
  QEventLoop loop;
  QObject::connect(&Thread, &QThread::finished, &loop, &QEventLoop::quit);
  Thread.start();
  loop.exec();
}

// The player, the hooks and the pending jobs are shared by the whole program. They are reset here
// even when a test stops early at an ASSERT.
class TagWriteBackTest : public ManagementFixture
{
protected:
  void TearDown() override
  {
    // The tests install players that are their own locals, so the pointer must not survive them.
    InstallCurrentPlayer(nullptr);
    InstallTagJobHooks({});
    GetPendingJobList().Clear();
    ManagementFixture::TearDown();
  }
};

} // namespace

TEST_F(TagWriteBackTest, WritesChangeSetsOfEveryFormatAndUpdatesTheRow)
{
  // Collected while the files are written, so that mutagen can read them all in one call at the
  // end.
  struct TExpected
  {
    QString File, Title, Artist;
  };
  QList<TExpected> expected;
  for (const char *name : {"full.mp3", "tagged.flac", "tagged.ogg", "tagged.m4a", "tagged.wav", "tagged.wma",
                           "tagged.ape", "tagged.mpc", "tagged.MP3"}) {
    SCOPED_TRACE(name);
    // There is no fixture with an upper-case extension. The MP3 fixture is copied and renamed for
    // it, which checks that the format is recognised whatever the case of the name.
    const QString source = QString::fromLatin1(name) == QLatin1String("tagged.MP3") ? QStringLiteral("full.mp3")
                                                                                    : QString::fromLatin1(name);
    QString file = FacadeTest::CopyOfFixture(source);
    if (source != QLatin1String(name)) {
      const QString renamed = QFileInfo(file).absolutePath() + QStringLiteral("/") + QString::fromLatin1(name);
      ASSERT_TRUE(QFile::rename(file, renamed));
      file = renamed;
    }
    TVXAAudioFile before;
    before.LoadFromFile(file);
    const QString artist = before.GetArtist();
    // An empty artist would make the later comparison pass even if the write had lost the field.
    ASSERT_FALSE(artist.isEmpty());

    // The row starts with values that cannot be right, a size of 1, a timestamp of 1 and no tag
    // flags, so each column shows whether it was updated.
    const int row =
        AddTrack(QFileInfo(file).absolutePath(), QFileInfo(file).fileName(), -1,
                 {{QStringLiteral("filesize"), 1}, {QStringLiteral("file_timestamp"), 1}, {QStringLiteral("tags"), 0}});
    TToolFileList list;
    list.AddFile(file, row, false);
    const QString title = QStringLiteral("Written %1 \u00e9").arg(QString::fromLatin1(name));
    WriteChangeSet(list, 0, title);

    TSaveErrorList errors;
    // Starts as true, so that false afterwards proves the call has set it.
    bool busy = true;
    EXPECT_TRUE(TThrededTagUpdateManager::ApplyTagsToFile(file, list.GetID3v2BackupFile(0), list.GetID3v1BackupFile(0),
                                                          list.GetLyrics3BackupFile(0), row, false, Main.get(), false,
                                                          false, &errors, &busy));
    EXPECT_FALSE(busy);
    EXPECT_TRUE(errors.empty());
    // A successful write uses up its tag files.
    EXPECT_FALSE(QFileInfo::exists(list.GetID3v2BackupFile(0)));
    EXPECT_FALSE(QFileInfo::exists(list.GetID3v1BackupFile(0)));

    // mutagen reads no RIFF INFO chunk: the WAV file is read back by the facade alone.
    if (file.endsWith(QStringLiteral(".wav")))
      EXPECT_EQ(FacadeTitle(file), title);
    else
      expected.append({file, title, artist});
    // Loaded again after the write, since the row must describe the tags the file has now and not
    // those it had before.
    TVXAAudioFile after;
    after.LoadFromFile(file);
    const QFileInfo info(file);
    EXPECT_EQ(Value(QStringLiteral("SELECT filesize FROM tblDetail WHERE detail_id = ?"), {row}).toLongLong(),
              info.size());
    // The size and the time in the row must be those after the write. A row filled too early would
    // differ from the file.
    EXPECT_EQ(Value(QStringLiteral("SELECT file_timestamp FROM tblDetail WHERE detail_id = ?"), {row}).toInt(),
              TVXAClassHelper::DateTimeToFileDate(info.lastModified()));
    EXPECT_EQ(Value(QStringLiteral("SELECT tags FROM tblDetail WHERE detail_id = ?"), {row}).toInt(),
              int(after.GetTagFlags()));
  }
  QStringList files;
  for (const TExpected &e : expected)
    files << e.File;
  const QJsonObject read = FacadeTest::Mutagen(files);
  for (const TExpected &e : expected) {
    SCOPED_TRACE(e.File.toStdString());
    const QJsonObject tags = read.value(e.File).toObject();
    EXPECT_EQ(tags.value(QStringLiteral("title")).toString(), e.Title);
    EXPECT_EQ(tags.value(QStringLiteral("artist")).toString(), e.Artist);
  }
}

TEST_F(TagWriteBackTest, LeavesTheRowAloneWithoutIdOrConnectionAndSkipsCdTracks)
{
  // The row's size is set to 1 and has to remain 1 through both rounds below.
  const QString file = FacadeTest::CopyOfFixture(QStringLiteral("tagged.flac"));
  const int row =
      AddTrack(QFileInfo(file).absolutePath(), QFileInfo(file).fileName(), -1, {{QStringLiteral("filesize"), 1}});
  TToolFileList list;
  list.AddFile(file, row, false);
  // The first round gives a connection but no id, the second an id but no connection. Lacking
  // either one is enough to leave the row alone, while the file is still written and the result is
  // true.
  for (const bool withId : {false, true}) {
    // Made again in each round, because a successful write removes it.
    WriteChangeSet(list, 0, QStringLiteral("No row"));
    EXPECT_TRUE(TThrededTagUpdateManager::ApplyTagsToFile(file, list.GetID3v2BackupFile(0), QString(), QString(),
                                                          withId ? row : -1, false, withId ? nullptr : Main.get(),
                                                          false, false, nullptr));
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT filesize FROM tblDetail WHERE detail_id = ?"), {row}).toInt(), 1);

  // The same path as in the rounds above, where the last write has removed the file.
  const QString tagFile = list.GetID3v2BackupFile(0);
  WriteChangeSet(list, 0, QStringLiteral("CD"));
  EXPECT_TRUE(TThrededTagUpdateManager::ApplyTagsToFile(QStringLiteral("/cdrom/Track01.CDA"), tagFile, QString(),
                                                        QString(), -1, false, nullptr, false, false, nullptr));
  // A CD track counts as done without being written, so its change set is still there.
  EXPECT_TRUE(QFileInfo::exists(tagFile));
}

// Gives one writer five files with different fates: one is written, one is playing, one is locked,
// one has lost its change set and one comes in through the hook. Deferred files must end up as
// pending jobs and not as errors.
TEST_F(TagWriteBackTest, BackgroundWriterDefersBusyAndPlayingFilesAndListsErrors)
{
  const QString written = FacadeTest::CopyOfFixture(QStringLiteral("full.mp3"));
  const QString playing = FacadeTest::CopyOfFixture(QStringLiteral("tagged.ogg"));
  const QString locked = FacadeTest::CopyOfFixture(QStringLiteral("tagged.m4a"));
  const QString broken = FacadeTest::CopyOfFixture(QStringLiteral("tagged.flac"));
  const QString subtrack = FacadeTest::CopyOfFixture(QStringLiteral("tagged.wma"));
  TToolFileList list;
  for (const QString &file : {written, playing, locked, broken})
    list.AddFile(file, -1, false);
  // Stops before index 3, which leaves the FLAC file without a change set.
  for (int i = 0; i < 3; ++i)
    WriteChangeSet(list, i, QStringLiteral("Background %1").arg(i));
  // The fourth change set is lost: the write fails with an error, not as busy.

  // The subtrack wizard's change set, named by its item's braced identifier.
  TToolFileList wizard;
  wizard.AddFile(subtrack, -1, true);
  WriteChangeSet(wizard, 0, QStringLiteral("From the wizard"));
  // Kept to recognise the item later: the writer has to give the entry it takes over the same
  // identifier.
  const QString id = wizard.GetItemID(0);
  TTagJobHooks hooks;
  hooks.TakeSubtrackChangeSets = [&] { return QList<TSubtrackChangeSet>{{subtrack, wizard.GetID3v2BackupFile(0)}}; };
  InstallTagJobHooks(hooks);

  const QStringList earlierReports = ReportFiles();
  // The player and the lock must both last through the whole run, or the writer would find the
  // files free.
  TFakePlayer player(playing);
  InstallCurrentPlayer(&player);
  TFileLock lock(locked);
  // Whoever starts the writer raises this flag. The writer has to lower it, which is checked after
  // the run.
  TLumoraSession::GetSession()->SetApplyingTags(true);
  std::vector<int> progress;
  {
    TThrededTagUpdateManager writer(list, true, false, std::nullopt);
    writer.SetProgressEvent([&](TThrededTagUpdateManager &W) { progress.push_back(W.CurrentIndex()); });
    RunToEnd(writer);

    // The change set taken from the hook comes first and moves the four listed files to positions
    // 1 to 4.
    EXPECT_EQ(writer.FileList().GetItemID(0), id);
    EXPECT_EQ(writer.FileList().GetFileName(0), subtrack);
    // The playing and the locked file are missing here on purpose: being deferred is not an error.
    ASSERT_EQ(writer.ErrorList().size(), 1u);
    EXPECT_EQ(writer.ErrorList()[0].FileName, broken);
    EXPECT_TRUE(
        writer.ErrorList()[0].ErrorReport.startsWith(QStringLiteral("Exception whilst saving file: ") + broken));
    // One taken item and four listed ones give five steps, including those that were deferred or
    // failed.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4}));
  }
  EXPECT_FALSE(TLumoraSession::GetSession()->ApplyingTags());
  EXPECT_EQ(FacadeTitle(subtrack), QStringLiteral("From the wizard"));
  EXPECT_EQ(FacadeTitle(written), QStringLiteral("Background 0"));
  // The failure is in the writer's error list, so no report file is saved for it.
  EXPECT_TRUE(ReportFiles(earlierReports).isEmpty());

  TPendingJobList &jobs = GetPendingJobList();
  EXPECT_EQ(jobs.GetCount(), 2);
  for (const QString &file : {playing, locked}) {
    SCOPED_TRACE(file.toStdString());
    const int index = jobs.IndexOfJob(pjkApplyTags, file, 0);
    ASSERT_NE(index, -1);
    const TPendingJobItem job = *jobs.GetJob(index);
    // The job keeps the identifier of the list entry it came from, which is entry 1 for the
    // playing file and entry 2 for the locked one.
    EXPECT_EQ(job.ItemID, list.GetItemID(file == playing ? 1 : 2));
    // The job's copy of the change set, applied later, writes the deferred title.
    InstallCurrentPlayer(nullptr);
    // The lock is held until the test ends, so this job can be looked up but not yet applied.
    if (file == locked)
      continue;
    EXPECT_TRUE(TThrededTagUpdateManager::ApplyTagsToFile(file, job.ID3v2TagFile, job.ID3v1TagFile, job.Lyrics3TagFile,
                                                          -1, false, nullptr, false, false, nullptr));
    EXPECT_EQ(FacadeTitle(file), QStringLiteral("Background 1"));
  }
}

// A change deferred as a pending job keeps the file it was made for, and its later write, through
// the pending run or through the writer that takes the jobs over, refuses any other file.
TEST_F(TagWriteBackTest, AQueuedChangeGoesOnlyIntoTheFileItWasMadeFor)
{
  // Gets a real pending job by having the writer run into a playing file. The job then holds
  // whatever the writer itself recorded about the file.
  const auto queued = [&](const QString &File) {
    TToolFileList list;
    list.AddFile(File, -1, false);
    WriteChangeSet(list, 0, QStringLiteral("Queued"));
    TFakePlayer player(File);
    InstallCurrentPlayer(&player);
    TLumoraSession::GetSession()->SetApplyingTags(true);
    {
      TThrededTagUpdateManager writer(list, true, false, std::nullopt);
      RunToEnd(writer);
    }
    // The player is a local of this lambda and has to be taken out before the lambda returns.
    InstallCurrentPlayer(nullptr);
    TPendingJobList &jobs = GetPendingJobList();
    const int index = jobs.IndexOfJob(pjkApplyTags, File, 0);
    // ASSERT cannot be used in a lambda that returns a value. A missing job is reported here and
    // an empty item returned in its place.
    EXPECT_NE(index, -1);
    return index < 0 ? TPendingJobItem() : *jobs.GetJob(index);
  };
  const struct
  {
    const char *Name;
    std::function<void(const QString &)> Change; // what another program does meanwhile
    bool Written;
  } cases[] = {
      {"left alone", [](const QString &) {}, true},
      {"replaced by another file",
       [](const QString &File) {
         // Puts a different, complete file under the same path, so the path alone would not reveal
         // the exchange.
         const QString other = FacadeTest::CopyOfFixture(QStringLiteral("id3v2.mp3"));
         ASSERT_TRUE(QFile::remove(File));
         ASSERT_TRUE(QFile::rename(other, File));
       },
       false},
      {"written in place",
       [](const QString &File) {
         // Adds four bytes to the same file. It is not replaced this time, so the change has to be
         // noticed in another way.
         QFile file(File);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
         file.write("more");
       },
       false},
  };
  // Three cases through two ways of writing make six runs, each with a copy and a job of its own.
  for (const auto &c : cases)
    for (const bool throughTheWriter : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (throughTheWriter ? ", through the writer" : ", through the pending run"));
      const QString file = FacadeTest::CopyOfFixture(QStringLiteral("full.mp3"));
      const TPendingJobItem job = queued(file);
      // The job has recorded the state of the file as it was loaded. It still matches here, as
      // nothing has touched the file yet.
      EXPECT_EQ(job.Loaded, LumoraFileOps::FileStampOf(file));
      c.Change(file);
      // Read after the change, because a refused write has to preserve what the other program left
      // there.
      const QByteArray before = FacadeTest::ReadAll(file);
      bool written = false;
      QString error;
      if (throughTheWriter) {
        TToolFileList list;
        list.AddFile(file, -1, false);
        // Hands the recorded state to the new list entry. The writer compares the file with it
        // before writing.
        list.SetExpected(0, job.Loaded);
        // The new entry looks for its change set under its own path, so the job's tag file is
        // copied there.
        ASSERT_TRUE(QFile::copy(job.ID3v2TagFile, list.GetID3v2BackupFile(0)));
        TLumoraSession::GetSession()->SetApplyingTags(true);
        TThrededTagUpdateManager writer(list, true, false, std::nullopt);
        RunToEnd(writer);
        written = writer.ErrorList().empty();
        if (!written)
          error = writer.ErrorList()[0].ErrorReport;
      } else {
        TSaveErrorList errors;
        // The last argument is the recorded state, which this call compares with the file by
        // itself.
        written =
            TThrededTagUpdateManager::ApplyTagsToFile(file, job.ID3v2TagFile, job.ID3v1TagFile, job.Lyrics3TagFile, -1,
                                                      false, nullptr, false, false, &errors, nullptr, job.Loaded);
        if (!errors.empty())
          error = errors[0].ErrorReport;
      }
      EXPECT_EQ(written, c.Written) << error.toStdString();
      if (c.Written) {
        EXPECT_EQ(FacadeTitle(file), QStringLiteral("Queued"));
      } else {
        // The whole content is compared and not just the title, so even a partial write would be
        // noticed.
        EXPECT_EQ(FacadeTest::ReadAll(file), before);
        EXPECT_TRUE(error.contains(file + QStringLiteral(": the file was changed by another program")))
            << error.toStdString();
      }
      GetPendingJobList().Clear();
    }
}

TEST_F(TagWriteBackTest, FailuresWithoutAListSaveReportsThatNeverCollide)
{
  // The audio file itself exists. What is missing is the change set named in the calls below.
  const QString missing = FacadeTest::CopyOfFixture(QStringLiteral("tagged.flac"));
  const QString readOnly = FacadeTest::CopyOfFixture(QStringLiteral("tagged.ogg"));
  TToolFileList list;
  list.AddFile(readOnly, -1, false);
  WriteChangeSet(list, 0, QStringLiteral("Refused"));
  QFile::setPermissions(readOnly, QFile::permissions(readOnly) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));

  const QStringList earlierReports = ReportFiles();
  // Fails twice in quick succession for the same file. With no error list given, each failure
  // saves a report, and the second must not overwrite the first.
  for (int round = 0; round < 2; ++round)
    EXPECT_FALSE(TThrededTagUpdateManager::ApplyTagsToFile(missing, missing + QStringLiteral(".none.ID32"), QString(),
                                                           QString(), -1, false, nullptr, false, false, nullptr));
  bool busy = true;
  TSaveErrorList errors;
  EXPECT_FALSE(TThrededTagUpdateManager::ApplyTagsToFile(readOnly, list.GetID3v2BackupFile(0), QString(), QString(), -1,
                                                         false, nullptr, false, false, &errors, &busy));
  // Being refused for lack of permission is a failure and must not look like a busy file, which
  // would be deferred.
  EXPECT_FALSE(busy);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].FileName, readOnly);
  // A refused write keeps its change set for a later attempt.
  EXPECT_TRUE(QFileInfo::exists(list.GetID3v2BackupFile(0)));

  const QStringList reports = ReportFiles(earlierReports);
  // Two reports come from the two rounds. The read-only failure went into its error list and added
  // none.
  ASSERT_EQ(reports.size(), 2);
  for (const QString &report : reports) {
    QFile text(QDir(LumoraPaths::UserDataFolder()).filePath(report));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Asking the list for a line past its end gives an empty text, so a report that is too short
    // fails the comparisons and does not crash the test.
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Exception whilst saving file: ") + missing);
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Exception: ")));
    EXPECT_EQ(lines.value(3), QStringLiteral("<callstack-items>"));
    EXPECT_EQ(lines.value(4), QStringLiteral("</callstack-items>"));
  }
}

TEST_F(TagWriteBackTest, WaiterCallsBackWhileTagsAreBeingApplied)
{
  TLumoraSession *session = TLumoraSession::GetSession();
  session->SetApplyingTags(true);
  int calls = 0;
  // The first call leaves the flag raised, so the waiter has to call again. The second lowers it,
  // and a third call would show in the count below.
  TWaitForTagThread waiter([&] {
    // The callback runs on the main thread; the writer's end clears the flag.
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    if (++calls == 2)
      session->SetApplyingTags(false);
  });
  // The callbacks reach the main thread through the event loop that runs in here.
  RunToEnd(waiter);
  EXPECT_EQ(calls, 2);
}

// Pauses the writer while its first file is in progress. Suspend has to wait for that file and
// then hold back the second until Resume.
TEST_F(TagWriteBackTest, APausedWriterFinishesTheFileAtHandAndWritesNoOtherUntilResumed)
{
  const QString first = FacadeTest::CopyOfFixture(QStringLiteral("full.mp3"));
  const QString second = FacadeTest::CopyOfFixture(QStringLiteral("tagged.ogg"));
  TToolFileList list;
  for (const QString &file : {first, second})
    list.AddFile(file, -1, false);
  for (int i = 0; i < 2; ++i)
    WriteChangeSet(list, i, QStringLiteral("Paused %1").arg(i));
  // The first file's write takes a while and calls into the main thread, as the player check does.
  std::atomic<int> entered{0};
  // Set as the last act of the first preparation, so it tells whether Suspend returned too early.
  std::atomic<bool> firstDone{false};
  TThrededTagUpdateManager writer(list, true, false, std::nullopt);
  writer.SetPrepareStep([&](TToolFileList &, int Index) {
    // Counts from 1, so 0 means that no file has been started and 2 would mean that the second was
    // reached.
    entered = Index + 1;
    if (Index == 0) {
      QThread::msleep(150);
      // Needs an answer from the main thread, which is inside Suspend by then. A Suspend that
      // merely blocked would leave both threads waiting for each other.
      OnMainThread([] {});
      firstDone = true;
    }
    return true;
  });
  writer.start();
  // Suspend is meant to arrive in the middle of the first file, so this waits until the writer has
  // entered it.
  while (entered.load() == 0)
    QThread::msleep(1);
  writer.Suspend();
  EXPECT_TRUE(firstDone.load()) << "the pause waits for the file being written";
  // The first file must be written by now and not merely prepared.
  EXPECT_EQ(FacadeTitle(first), QStringLiteral("Paused 0"));
  // Leaves the writer time to go wrong: if the pause did not hold, the second file would be
  // entered during this wait.
  QThread::msleep(200);
  QCoreApplication::processEvents();
  EXPECT_EQ(entered.load(), 1) << "no further file while paused";
  EXPECT_NE(FacadeTitle(second), QStringLiteral("Paused 1"));
  EXPECT_FALSE(writer.isFinished());
  writer.Resume();
  QEventLoop loop;
  QObject::connect(&writer, &QThread::finished, &loop, &QEventLoop::quit);
  // The writer has been running since before the connection was made. If it had already ended, its
  // signal would be lost and the loop would never return.
  if (!writer.isFinished())
    loop.exec();
  EXPECT_EQ(FacadeTitle(second), QStringLiteral("Paused 1"));
}
