/*
 * Runs the file synchronisation against real MP3 files and a real database and compares rows,
 * results and log afterwards. A test puts files on disk, stores rows that agree or disagree with
 * them, hands the chosen folders with their volumes to a worker and reads the outcome from its
 * summary. Calling Execute runs the work on the test's own thread, while start runs it on a worker
 * thread. New files are not stored by the synchronisation itself but by an adding job made from
 * the same worker.
 */
#include "ManagementFixture.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/SynchronizeFilesThreadManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/drives/Drives.h"

#include <QEventLoop>
#include <QFile>

#include <optional>

namespace {

// argv[1] title, the rest files: each gets an ID3v2 tag with that title, written by mutagen.
const char kTitleScript[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
for f in sys.argv[2:]:
    t = ID3()
    t.add(TIT2(encoding=3, text=sys.argv[1]))
    t.add(TPE1(encoding=3, text="Band"))
    t.save(f, v2_version=3)
)PY";

// Gives each test two folders on two volumes of one library, and a short untitled MP3 from which
// the test files are copied.
class SynchronizeTest : public ManagementFixture
{
protected:
  // The base fixture goes first, since Folder, Main and VolumeId are used below. A fatal failure
  // in here keeps the test body from running.
  void SetUp() override
  {
    ManagementFixture::SetUp();
    Root = Folder + QStringLiteral("/music");
    Other = Folder + QStringLiteral("/other");
    QDir().mkpath(Root);
    QDir().mkpath(Other);
    Base = Folder + QStringLiteral("/base.mp3");
    const QString wav = Folder + QStringLiteral("/base.wav");
    // Sox makes 0.2 seconds of a 440 Hz mono tone from no input file, which keeps the encoding and
    // the copies small.
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                        QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                        QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}),
              0);
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, Base}), 0);
    // The second volume joins the library of the first, so a file can change volume without
    // changing library.
    const int library =
        Value(QStringLiteral("SELECT Library_ID FROM tblVolumes WHERE Volume_ID = ?"), {VolumeId}).toInt();
    OtherVolume = static_cast<int>(
        Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, ?)"),
                              {library, QStringLiteral("Other")}, QStringLiteral("tblVolumes")));
    Main->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?), (?, ?)"),
                  {VolumeId, Root, OtherVolume, Other});
  }
  void TearDown() override
  {
    // Drive overrides are not part of the fixture object, so they are cleared here to keep one
    // test's offline disk out of the next test.
    LumoraDrives::ClearDriveOverrides();
    ManagementFixture::TearDown();
  }

  // MP3 files titled Title at the given places below Folder.
  void MakeMp3(const QStringList &Relative, const QString &Title)
  {
    // The paths are gathered so that one Python run can tag all files of the call.
    QStringList files;
    for (const QString &r : Relative) {
      const QString file = Folder + QLatin1Char('/') + r;
      QDir().mkpath(QFileInfo(file).path());
      // QFile::copy does not overwrite, so a file left by an earlier round has to go first.
      QFile::remove(file);
      ASSERT_TRUE(QFile::copy(Base, file));
      files << file;
    }
    QByteArray err;
    // ASSERT macros need a function that returns void, hence no success value here; the script's
    // error output is added to the failure message.
    ASSERT_EQ(lumora::test::RunProgram(
                  QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral("-c"), QString::fromUtf8(kTitleScript), Title} + files, nullptr, &err),
              0)
        << err.toStdString();
  }
  // A stored row of File (relative to Folder) as the adding job leaves it; the file's own date
  // unless Date is given.
  int Store(const QString &Relative, int Volume, const QString &Title, qint64 Date = -1)
  {
    const QString file = Folder + QLatin1Char('/') + Relative;
    const QFileInfo info(file);
    // Any date from 0 up is taken as given. Tests pass the file's date minus 1 to make a row look
    // older than its file.
    const qint32 date = Date >= 0 ? static_cast<qint32>(Date) : TVXAAbstractFile::FileDateOf(file);
    // The size is stored along with the date because a moved file is recognised by more than its
    // name. A file that is not on disk gets the size 1000.
    const int id = AddTrack(info.path(), info.fileName(), -1,
                            {{QStringLiteral("Title"), Title},
                             {QStringLiteral("Artist"), QStringLiteral("Band")},
                             {QStringLiteral("file_timestamp"), date},
                             {QStringLiteral("filesize"), info.exists() ? info.size() : 1000}});
    // The volume is set in a second statement, as AddTrack is not told of it.
    Main->Execute(QStringLiteral("UPDATE tblDetail SET Volume_ID = ? WHERE Detail_ID = ?"), {Volume, id});
    return id;
  }
  // Builds the worker's folder list from pairs of folder and volume. Files found later carry the
  // volume of the folder they were found in.
  TFileVolumeList Chosen(const QList<std::pair<QString, int>> &Folders)
  {
    TFileVolumeList list;
    for (const auto &[folder, volume] : Folders)
      list.Add(folder, volume, true);
    return list;
  }
  QString TitleOf(int Id)
  {
    return Value(QStringLiteral("SELECT Title FROM tblDetail WHERE Detail_ID = ?"), {Id}).toString();
  }
  bool Exists(int Id) { return Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Detail_ID = ?"), {Id}) == 1; }

  // Folders are kept without a trailing slash. Paths are joined with an explicit slash, and one
  // test appends "al" to Root to get a sibling folder.
  QString Root, Other, Base;
  // Set in SetUp from the key of the inserted row; VolumeId of the base fixture is the volume of
  // Root.
  int OtherVolume = -1;
};

// Two files are titled "From Tag" while their rows say "Stored", so the title in a row shows
// whether its file was read again.
TEST_F(SynchronizeTest, ReReadsFilesWhoseTimeMovedOnOrAllWhenForced)
{
  MakeMp3({QStringLiteral("music/same.mp3"), QStringLiteral("music/changed.mp3")}, QStringLiteral("From Tag"));
  // The row of changed.mp3 gets this value minus 1, the smallest difference that has to count as
  // newer. The row of same.mp3 gets its file's exact date.
  const qint32 now = TVXAAbstractFile::FileDateOf(Root + QStringLiteral("/changed.mp3"));
  struct
  {
    bool Force;
    // The title expected for the file whose date has not moved: the stored one normally, the tag's
    // one when forced.
    const char *Same;
  } cases[] = {{false, "Stored"}, {true, "From Tag"}};
  for (const auto &c : cases) {
    // Rows are made afresh for each case, while the files and their dates stay as they are.
    Main->Execute(QStringLiteral("DELETE FROM tblDetail"));
    const int same = Store(QStringLiteral("music/same.mp3"), VolumeId, QStringLiteral("Stored"));
    const int changed = Store(QStringLiteral("music/changed.mp3"), VolumeId, QStringLiteral("Stored"), now - 1);
    TSynchronizeOptions options;
    options.ForceSync = c.Force;
    TSynchronizeFilesManager worker(Chosen({{Root, VolumeId}}), *Module, options);
    worker.Execute();
    EXPECT_TRUE(worker.Summary().Committed) << worker.Summary().ErrorText.toStdString();
    EXPECT_EQ(TitleOf(same), QLatin1String(c.Same)) << "forced: " << c.Force;
    EXPECT_EQ(TitleOf(changed), QStringLiteral("From Tag"));
    // The row has to take over the file's date, or the next run would read the same file again.
    EXPECT_EQ(Value(QStringLiteral("SELECT file_timestamp FROM tblDetail WHERE Detail_ID = ?"), {changed}).toInt(),
              now);
    EXPECT_TRUE(worker.Summary().Changed);
    EXPECT_TRUE(worker.Summary().UpkeepErrors.isEmpty())
        << worker.Summary().UpkeepErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(worker.Results().FilesOfKind(srReRead).contains(Root + QStringLiteral("/changed.mp3")));
  }
}

// A file moved to another chosen folder keeps its row and takes that folder's volume; a deleted
// file stays unless removal is asked for; new files go on to the adding job.
TEST_F(SynchronizeTest, MovedDeletedAndNewFiles)
{
  // Both rounds use the same disk state and differ just in RemoveUnavailable, so the differing
  // results come from that option.
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removal asked for" : "no removal");
    Main->Execute(QStringLiteral("DELETE FROM tblDetail"));
    // The first round has moved and deleted files, so both trees are rebuilt. MakeMp3 creates the
    // folders it needs.
    QDir(Root).removeRecursively();
    QDir(Other).removeRecursively();
    MakeMp3({QStringLiteral("music/Album/moved.mp3"), QStringLiteral("music/gone.mp3")}, QStringLiteral("Old"));
    const int moved = Store(QStringLiteral("music/Album/moved.mp3"), VolumeId, QStringLiteral("Old"));
    const int gone = Store(QStringLiteral("music/gone.mp3"), VolumeId, QStringLiteral("Old"));
    // Same name, other size: not the moved file.
    const int sameName = AddTrack(Root + QStringLiteral("/Elsewhere"), QStringLiteral("new.mp3"), -1,
                                  {{QStringLiteral("filesize"), 1}, {QStringLiteral("file_timestamp"), 1}});
    QDir().mkpath(Other + QStringLiteral("/B"));
    // A rename keeps size and date, so the file at the new place still agrees with its stored row.
    ASSERT_TRUE(QFile::rename(Root + QStringLiteral("/Album/moved.mp3"), Other + QStringLiteral("/B/moved.mp3")));
    ASSERT_TRUE(QFile::remove(Root + QStringLiteral("/gone.mp3")));
    // Made after the move, so this is the one file in either folder without a row to match.
    MakeMp3({QStringLiteral("other/B/new.mp3")}, QStringLiteral("New"));

    TSynchronizeOptions options;
    options.RemoveUnavailable = remove;
    options.StartupLogging = true;
    options.LogFolder = Folder;
    TSynchronizeFilesManager worker(Chosen({{Root, VolumeId}, {Other, OtherVolume}}), *Module, options);
    worker.Execute();
    ASSERT_TRUE(worker.Summary().Committed) << worker.Summary().ErrorText.toStdString();

    // The path column holds the folder alone; the file name has its own column and does not change
    // with the move.
    EXPECT_EQ(Value(QStringLiteral("SELECT path FROM tblDetail WHERE Detail_ID = ?"), {moved}).toString(),
              Other + QStringLiteral("/B"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Volume_ID FROM tblDetail WHERE Detail_ID = ?"), {moved}).toInt(),
              OtherVolume);
    // A move is listed under the old place of the file, not the new one.
    EXPECT_EQ(worker.Results().FilesOfKind(srMoved), QStringList{Root + QStringLiteral("/Album/moved.mp3")});
    EXPECT_EQ(Exists(gone), !remove);
    EXPECT_EQ(Exists(sameName), !remove);
    // The two are gone.mp3 and the row in Elsewhere, whose file was never there. The moved file is
    // not counted as removed.
    EXPECT_EQ(worker.Results().FilesOfKind(srRemoved).size(), remove ? 2 : 0);

    // The moved file also lies at a path unknown before the run, but it was matched to its row and
    // so must not turn up as new.
    TFileVolumeList found;
    worker.GetNewFiles(found);
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found.GetItem(0).Path, Other + QStringLiteral("/B/new.mp3"));
    EXPECT_EQ(found.GetItem(0).VolumeID, OtherVolume);

    // The log is written into the LogFolder given in the options.
    QFile log(Folder + QStringLiteral("/sync-log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Match-item: new: " + (Other + QStringLiteral("/B/moved.mp3")).toUtf8()));
    EXPECT_TRUE(text.contains("]Step 9 - Synchronization done"));

    // The job takes over the files found by the worker, so the test names no file here.
    TAddFilesOptions adding;
    adding.ChunkMode = false;
    adding.LogFolder = Folder;
    std::unique_ptr<TAddFilesManager> job = worker.CreateAddingJob(Session, adding);
    ASSERT_NE(job, nullptr);
    job->Execute();
    // The count of 1 proves several things at once: folder and name are stored apart, the volume
    // is that of Other, and the title comes from the file's tag.
    EXPECT_EQ(
        Count(QStringLiteral(
                  "SELECT COUNT(*) FROM tblDetail WHERE path = ? AND filename = ? AND Volume_ID = ? AND Title = ?"),
              {Other + QStringLiteral("/B"), QStringLiteral("new.mp3"), OtherVolume, QStringLiteral("New")}),
        1);
  }
}

// An unplugged disk leaves its mount point missing or empty: the folder is skipped, its rows
// stay even with removal asked for, and its volume path is kept. A sibling with a similar name
// ("music" and "musical") is no part of the chosen folder.
TEST_F(SynchronizeTest, OfflineFolderIsSkippedAndLosesNoRows)
{
  const QString usb = Folder + QStringLiteral("/usb");
  // No file of this name is made in any of the states, so the row would be removed if the folder
  // counted as reachable.
  const int stored = AddTrack(usb + QStringLiteral("/Album"), QStringLiteral("a.mp3"));
  // Root plus "al" gives the folder "musical". It is not on disk, so a plain comparison of the
  // path's beginning would take this row for a lost file of Root and delete it.
  const int sibling = AddTrack(Root + QStringLiteral("al"), QStringLiteral("b.mp3"));
  Main->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {OtherVolume, usb});
  MakeMp3({QStringLiteral("music/keep.mp3")}, QStringLiteral("Keep"));
  enum { Unmounted, EmptyMountPoint, Missing };
  for (const int state : {Unmounted, EmptyMountPoint, Missing}) {
    SCOPED_TRACE(state);
    // The override of the first state would otherwise still mark the disk as offline in the other
    // two.
    LumoraDrives::ClearDriveOverrides();
    QDir(usb).removeRecursively();
    // Here the folder exists and even has a subfolder, so nothing but the drive override makes it
    // offline.
    if (state == Unmounted) {
      QDir().mkpath(usb + QStringLiteral("/Album"));
      LumoraDrives::OverrideDrive(usb, LumoraDrives::TDriveKind::Removable, false);
    } else if (state == EmptyMountPoint) {
      QDir().mkpath(usb);
    }
    TSynchronizeOptions options;
    options.RemoveUnavailable = true;
    TSynchronizeFilesManager worker(Chosen({{usb, OtherVolume}, {Root, VolumeId}}), *Module, options);
    worker.Execute();
    ASSERT_TRUE(worker.Summary().Committed) << worker.Summary().ErrorText.toStdString();
    // Just the offline folder is skipped: the run still commits and goes through Root, which is
    // why keep.mp3 is found below.
    EXPECT_EQ(worker.Summary().OfflineFolders, QStringList{usb});
    EXPECT_TRUE(Exists(stored));
    EXPECT_TRUE(Exists(sibling));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE path = ?"), {usb}), 1);
    TFileVolumeList found;
    worker.GetNewFiles(found);
    // The file is new in each round, since no adding job is run to store it.
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found.GetItem(0).Path, Root + QStringLiteral("/keep.mp3"));
  }
}

// Many rows are only removed when the user says so; a chosen folder that is gone below a
// reachable root loses its volume path.
TEST_F(SynchronizeTest, AsksBeforeRemovingManyRows)
{
  MakeMp3({QStringLiteral("music/keep.mp3")}, QStringLiteral("Keep"));
  // This folder is never made. Its parent Root is reachable and holds a file, so the folder counts
  // as deleted and not as offline.
  const QString gone = Root + QStringLiteral("/Gone");
  Main->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {VolumeId, gone});
  // Five missing rows go without a question; from six on there is one. A question without a
  // scripted answer counts as a refusal, so the last case keeps its rows.
  struct
  {
    int Missing;
    QList<int> Answers;
    bool Removed;
  } cases[] = {{5, {}, true}, {6, {mrNo}, false}, {6, {mrYes}, true}, {6, {}, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Missing << " missing, answers " << c.Answers.size());
    Main->Execute(QStringLiteral("DELETE FROM tblDetail"));
    QList<int> ids;
    for (int i = 0; i < c.Missing; ++i)
      ids << AddTrack(gone, QStringLiteral("%1.mp3").arg(i));
    // Has to exist before the worker runs, since the question is answered from it.
    TScriptedMessageBoxService boxes(c.Answers);
    TSynchronizeOptions options;
    options.RemoveUnavailable = true;
    TSynchronizeFilesManager worker(Chosen({{Root, VolumeId}, {gone, VolumeId}}), *Module, options);
    worker.Execute();
    ASSERT_TRUE(worker.Summary().Committed) << worker.Summary().ErrorText.toStdString();
    EXPECT_EQ(boxes.Asked().size(), c.Missing > 5 ? 1 : 0);
    // A refusal does not fail the run: the summary is still committed and merely notes that the
    // removal was declined.
    EXPECT_EQ(worker.Summary().RemovalDeclined, !c.Removed);
    for (const int id : ids)
      EXPECT_EQ(Exists(id), !c.Removed);
    // The volume path shares the fate of the rows: it goes when they are removed and stays when
    // the user refuses.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE path = ?"), {gone}), c.Removed ? 0 : 1);
    if (!c.Removed)
      continue;
    // The run has deleted the path, and the next case needs it again to show whether it is kept.
    Main->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {VolumeId, gone});
  }
}

// Ended in the middle, the worker thread rolls back what it already wrote: the re-read row and
// the moved path are as before, and no upkeep runs.
TEST_F(SynchronizeTest, EndingTheWorkerRollsBackItsOpenStep)
{
  MakeMp3({QStringLiteral("music/changed.mp3"), QStringLiteral("music/moved.mp3")}, QStringLiteral("From Tag"));
  // One row is out of date and one file is moved, so there are two kinds of writes to roll back.
  const qint32 now = TVXAAbstractFile::FileDateOf(Root + QStringLiteral("/changed.mp3"));
  const int changed = Store(QStringLiteral("music/changed.mp3"), VolumeId, QStringLiteral("Stored"), now - 1);
  const int moved = Store(QStringLiteral("music/moved.mp3"), VolumeId, QStringLiteral("Stored"));
  ASSERT_TRUE(QFile::rename(Root + QStringLiteral("/moved.mp3"), Other + QStringLiteral("/moved.mp3")));

  TSynchronizeOptions options;
  options.RemoveUnavailable = true;
  TSynchronizeFilesManager worker(Chosen({{Root, VolumeId}, {Other, OtherVolume}}), *Module, options);
  // The direct connection runs the handler on the worker's thread, inside the step that reports.
  // The worker object belongs to the test's thread, so a queued call would wait for an event loop
  // that is blocked in wait below.
  QObject::connect(
      &worker, &TSynchronizeFilesManager::Progress, &worker,
      [&worker](TSynchronizeProgress Values) {
        // By this step the re-read and the move are done, as the checks on the results show, but
        // nothing is committed yet.
        if (Values.Step == 5)
          worker.Terminate();
      },
      Qt::DirectConnection);
  worker.start();
  // Returns false after 20 seconds, so a worker that doesn't end is reported as a failure.
  ASSERT_TRUE(worker.wait(20000));

  EXPECT_TRUE(worker.Summary().Terminated);
  EXPECT_FALSE(worker.Summary().Committed);
  EXPECT_FALSE(worker.Summary().Changed);
  // The worker got as far as both changes before it was ended.
  EXPECT_FALSE(worker.Results().FilesOfKind(srReRead).isEmpty());
  EXPECT_FALSE(worker.Results().FilesOfKind(srMoved).isEmpty());
  // The results still list both changes, as they tell what was tried; the database has to show the
  // old values.
  EXPECT_EQ(TitleOf(changed), QStringLiteral("Stored"));
  EXPECT_EQ(Value(QStringLiteral("SELECT path FROM tblDetail WHERE Detail_ID = ?"), {moved}).toString(), Root);
  EXPECT_EQ(Value(QStringLiteral("SELECT Volume_ID FROM tblDetail WHERE Detail_ID = ?"), {moved}).toInt(), VolumeId);
  // The closing log line is written once for an ended run too, so it alone is no sign of success.
  EXPECT_TRUE(worker.LogLines().filter(QStringLiteral("Step 9 - Synchronization done")).size() == 1);
}

// From a worker thread the question is asked on the starter's thread, which runs its event loop
// meanwhile; the answer reaches the worker.
TEST_F(SynchronizeTest, WorkerThreadAsksOnTheStarterThread)
{
  MakeMp3({QStringLiteral("music/keep.mp3")}, QStringLiteral("Keep"));
  QList<int> ids;
  // Six rows are one more than may be removed without asking. Their folder lies below Root and
  // needn't be chosen itself.
  for (int i = 0; i < 6; ++i)
    ids << AddTrack(Root + QStringLiteral("/Gone"), QStringLiteral("%1.mp3").arg(i));
  TScriptedMessageBoxService boxes({mrYes});
  TSynchronizeOptions options;
  options.RemoveUnavailable = true;
  TSynchronizeFilesManager worker(Chosen({{Root, VolumeId}}), *Module, options);
  // The thread that has to answer must process events while the worker waits. A bare wait() here
  // would block both threads.
  QEventLoop loop;
  // Connected before the start, so that even a very quick end is queued and stops the loop once it
  // runs.
  QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker.start();
  loop.exec();
  // The finished signal is sent shortly before the thread has really ended, so the summary is read
  // only after this wait.
  ASSERT_TRUE(worker.wait(20000));
  ASSERT_TRUE(worker.Summary().Committed) << worker.Summary().ErrorText.toStdString();
  EXPECT_EQ(boxes.Asked().size(), 1);
  for (const int id : ids)
    EXPECT_FALSE(Exists(id));
}

// A synchronisation that removes a file and finds a new one refreshes the views once, whether the
// adding job for the new file runs, is dropped without running, or is never made; one that finds
// nothing new refreshes them once as well, also when its starter removes the album it emptied.
TEST_F(SynchronizeTest, RefreshesTheViewsOncePerSynchronisation)
{
  // The ways a run can end for its starter. The first three have a new file on disk, the last two
  // have none.
  enum TAdding { adRuns, adDropped, adNotMade, adNothingNew, adEmptiedAlbumRemoved };
  const struct
  {
    const char *Name;
    TAdding Adding;
  } cases[] = {{"adding runs", adRuns},
               {"adding dropped unstarted", adDropped},
               {"no adding made", adNotMade},
               {"nothing new", adNothingNew},
               {"nothing new, the emptied album removed after the run", adEmptiedAlbumRemoved}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Main->Execute(QStringLiteral("DELETE FROM tblDetail"));
    QDir(Root).removeRecursively();
    // A file that stays: an empty folder would count as an unplugged disk.
    MakeMp3({QStringLiteral("music/kept.mp3"), QStringLiteral("music/gone.mp3")}, QStringLiteral("Old"));
    Store(QStringLiteral("music/kept.mp3"), VolumeId, QStringLiteral("Old"));
    const int gone = Store(QStringLiteral("music/gone.mp3"), VolumeId, QStringLiteral("Old"));
    int emptied = -1;
    if (c.Adding == adEmptiedAlbumRemoved) {
      emptied = AddAlbum(QStringLiteral("Gone"));
      // The album's one track is the file about to vanish, so removing that row leaves the album
      // empty.
      Main->Execute(QStringLiteral("UPDATE tblDetail SET Album_ID = ? WHERE Detail_ID = ?"), {emptied, gone});
    }
    ASSERT_TRUE(QFile::remove(Root + QStringLiteral("/gone.mp3")));
    if (c.Adding != adNothingNew && c.Adding != adEmptiedAlbumRemoved)
      MakeMp3({QStringLiteral("music/new.mp3")}, QStringLiteral("New"));
    // Reset after the rows and files are set up, so that just the run itself is counted.
    Notifications = 0;
    // What the starter does when the run has ended, as the main window's command does.
    std::optional<TChangeBatch> starter;
    {
      TSynchronizeOptions options;
      options.RemoveUnavailable = true;
      TSynchronizeFilesManager worker(Chosen({{Root, VolumeId}}), *Module, options);
      worker.Execute();
      ASSERT_TRUE(worker.Summary().Committed) << worker.Summary().ErrorText.toStdString();
      EXPECT_FALSE(Exists(gone));
      if (c.Adding == adEmptiedAlbumRemoved) {
        // The batch is opened before the album is deleted, so this deletion and the worker's
        // changes end in one notification and not two.
        starter.emplace();
        Module->DeleteEmptyAlbums(false);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID = ?"), {emptied}), 0);
      }
      if (c.Adding == adRuns || c.Adding == adDropped) {
        TAddFilesOptions adding;
        adding.ChunkMode = false;
        adding.LogFolder = Folder;
        // The job takes over the pending announcement. If it is dropped unstarted, its destruction
        // has to release it, since the removed row must still reach the views.
        std::unique_ptr<TAddFilesManager> job = worker.CreateAddingJob(Session, adding);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(Notifications, 0) << "the adding job announces the synchronisation's changes";
        if (c.Adding == adRuns)
          job->Execute();
      }
    }
    // Worker and job are gone by now. Ending the batch lets any held notification out before the
    // count is checked.
    starter.reset();
    EXPECT_EQ(Notifications, 1);
    // The new file gets its row only when the job has run; the other cases leave it on disk
    // without one.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Title = 'New'")), c.Adding == adRuns ? 1 : 0);
  }
}

} // namespace
