/*
 * Plays tracks and writes play counters into audio files, checking the database rows on one side
 * and the file's tags on the other. The history thread adds a row and raises the track's counter;
 * the updater takes that counter from the database and puts it into the file's ID3v2 tag. A test
 * therefore adds its track row first, unless a missing row is the point. The written counter is
 * read back with python3-mutagen, so that check does not rest on the program's own tag reader.
 */
#include "DataModuleFixture.h"
#include "FacadeTestSupport.h"
#include "ManagementFixture.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "database/history/AddToHistoryThreadUnit.h"
#include "database/history/PCNTUpdateThreadUnit.h"
#include "platform/AdoConnection.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>

using FacadeTest::CopyOfFixture;

namespace {

class PlayHistoryTest : public DataModuleFixture
{
protected:
  // Runs the thread to its end, with the main thread's event loop going: the write guard hands
  // its questions to the main thread.
  static void RunToEnd(QThread &Thread)
  {
    QEventLoop loop;
    // Connected before the start, so the end of even a very short thread is queued for the loop
    // and not lost.
    QObject::connect(&Thread, &QThread::finished, &loop, &QEventLoop::quit);
    // Ends the loop after 60 seconds if the thread hangs; the wait below then fails instead of the
    // run standing still.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    Thread.start();
    loop.exec();
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(Thread.wait(1000));
  }

  // What python3-mutagen reads as the file's ID3v2 play counter; -1 when there is none.
  static int MutagenPlayCounter(const QString &FileName)
  {
    QByteArray out;
    const int rc =
        lumora::test::RunProgram("/usr/bin/python3",
                                 {"-c",
                                  "import sys, mutagen.id3\nt = mutagen.id3.ID3(sys.argv[1])\nc = t.getall('PCNT')\n"
                                  "print(c[0].count if c else -1)",
                                  FileName},
                                 &out);
    // -2 means the script failed, which includes a file without any ID3v2 tag, because mutagen
    // raises an error there. -1 means a tag without a counter.
    return rc == 0 ? out.trimmed().toInt() : -2;
  }

  // An MP3 with a Lyrics3v2 and an ID3v1 tag behind the audio and no ID3v2 tag.
  static QString TrailingTagsOnlyMp3()
  {
    const QString name = CopyOfFixture("id3v1only.mp3");
    QByteArray data = FacadeTest::ReadAll(name);
    // ID3v1 occupies the last 128 bytes of a file, so it is cut off here and appended again behind
    // the Lyrics3v2 block.
    const QByteArray id3v1 = data.right(128);
    data.chop(128);
    // Each field is a three-letter name, a five-digit length and the data: ETT has 00013 for the
    // 13 characters of its title.
    QByteArray fields = "IND00002"
                        "00"
                        "ETT00013"
                        "Lyrics3 Title";
    const QByteArray body = "LYRICSBEGIN" + fields;
    // The six-digit size counts LYRICSBEGIN and the fields, but not itself or the end marker: 11 +
    // 10 + 21 = 42, written as 000042.
    data += body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200" + id3v1;
    lumora::test::WriteFile(name, data);
    return name;
  }
};

TEST_F(PlayHistoryTest, APlayAddsARowAndCounts)
{
  const int track = AddTrack("/music/", "a.mp3");
  TAddToHistoryThread thread(track, Session.GetConnectionInfo());
  RunToEnd(thread);
  EXPECT_TRUE(thread.Success());
  EXPECT_EQ(thread.PlayCounter(), 1);
  EXPECT_EQ(Value("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = ?", {track}).toInt(), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblHistory WHERE Detail_ID = ?", {track}), 1);
  const double played = Value("SELECT PlayedDate FROM tblHistory WHERE Detail_ID = ?", {track}).toDouble();
  // The history row and the track row must carry the same moment, not two separate clock readings.
  EXPECT_DOUBLE_EQ(Value("SELECT LastPlayed FROM tblDetail WHERE Detail_ID = ?", {track}).toDouble(), played);
  // The values count in days, so 1.0 / 24 allows a difference of one hour.
  EXPECT_NEAR(played, DateTimeToDayNumber(QDateTime::currentDateTime()), 1.0 / 24);
}

// From 5, two plays must give 7 and two rows. Each thread has to report a different counter, which
// fails if both start from the same old value.
TEST_F(PlayHistoryTest, TwoPlaysAtOnceBothCount)
{
  const int track = AddTrack("/music/", "a.mp3", -1, {{"PlayCounter", 5}});
  TAddToHistoryThread first(track, Session.GetConnectionInfo());
  TAddToHistoryThread second(track, Session.GetConnectionInfo());
  // Started directly so that the two can overlap; RunToEnd would finish one before the other
  // began.
  first.start();
  second.start();
  ASSERT_TRUE(first.wait(30000));
  ASSERT_TRUE(second.wait(30000));
  EXPECT_TRUE(first.Success());
  EXPECT_TRUE(second.Success());
  EXPECT_EQ(Value("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = ?", {track}).toInt(), 7);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblHistory WHERE Detail_ID = ?", {track}), 2);
  EXPECT_NE(first.PlayCounter(), second.PlayCounter());
}

TEST_F(PlayHistoryTest, AMissingTrackCountsNothing)
{
  TAddToHistoryThread thread(4711, Session.GetConnectionInfo());
  RunToEnd(thread);
  EXPECT_FALSE(thread.Success());
  // Counts the whole table, so a row stored under any track number would show.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblHistory"), 0);
}

TEST_F(PlayHistoryTest, TheCounterIsWrittenIntoTheFile)
{
  const QString file = TrailingTagsOnlyMp3();
  const int track =
      AddTrack(QFileInfo(file).absolutePath() + "/", QFileInfo(file).fileName(), -1, {{"PlayCounter", 12}});
  const QString temp = lumora::test::MakeTempDir("pcnt") + "/";
  TPCNTUpdater updater(file, track, temp, Session.GetConnectionInfo(), false);
  RunToEnd(updater);
  EXPECT_TRUE(updater.Written());
  // The file began without an ID3v2 tag, so one had to be created to carry the 12.
  EXPECT_EQ(MutagenPlayCounter(file), 12);
  TVXAAudioFile reread;
  ASSERT_TRUE(reread.LoadFromFile(file));
  const TTagPresence tags = reread.GetExistingTags();
  EXPECT_TRUE(tags.ID3v2);
  EXPECT_TRUE(tags.ID3v1);
  EXPECT_TRUE(tags.Lyrics3);
  // A successful write leaves no temporary files, unlike the refused one in the next test.
  EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
}

TEST_F(PlayHistoryTest, FilesItMustNotWriteAreLeftAlone)
{
  const QString temp = lumora::test::MakeTempDir("pcnt-untouched") + "/";
  // A read-only file with "Override Readonly" off: untouched, its snapshots stay.
  const QString readOnly = TrailingTagsOnlyMp3();
  const QByteArray before = FacadeTest::ReadAll(readOnly);
  const int track =
      AddTrack(QFileInfo(readOnly).absolutePath() + "/", QFileInfo(readOnly).fileName(), -1, {{"PlayCounter", 3}});
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  TPCNTUpdater locked(readOnly, track, temp, Session.GetConnectionInfo(), false);
  RunToEnd(locked);
  EXPECT_FALSE(locked.Written());
  EXPECT_EQ(FacadeTest::ReadAll(readOnly), before);
  // Checked before the second updater runs, since both use this folder.
  EXPECT_FALSE(QDir(temp).entryList(QDir::Files).isEmpty());
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  // No track row: the file keeps what it has.
  const QString unknown = TrailingTagsOnlyMp3();
  const QByteArray original = FacadeTest::ReadAll(unknown);
  TPCNTUpdater orphan(unknown, 999, temp, Session.GetConnectionInfo(), false);
  RunToEnd(orphan);
  EXPECT_FALSE(orphan.Written());
  EXPECT_EQ(FacadeTest::ReadAll(unknown), original);
}

// Applying all pending jobs writes the counter at once, finding the track by its file name.
TEST_F(PlayHistoryTest, TheCounterOfAFileNamedByItsPathIsWrittenAtOnce)
{
  const QString temp = lumora::test::MakeTempDir("pcnt-now") + "/";
  const QString file = TrailingTagsOnlyMp3();
  // Stored as the adding job stores it: the folder without its closing slash.
  AddTrack(QFileInfo(file).absolutePath(), QFileInfo(file).fileName(), -1, {{"PlayCounter", 21}});
  // A plain call whose result can be checked at once, with no thread to wait for. No track number
  // is passed, so the path alone has to lead to the row.
  EXPECT_TRUE(TPCNTUpdater::UpdateFile(file, *Lumora, Session.GetConnectionInfo(), temp, false));
  EXPECT_EQ(MutagenPlayCounter(file), 21);
  EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());

  // This file has no row, so the call must return false and leave every byte as it was.
  const QString unknown = TrailingTagsOnlyMp3();
  const QByteArray original = FacadeTest::ReadAll(unknown);
  EXPECT_FALSE(TPCNTUpdater::UpdateFile(unknown, *Lumora, Session.GetConnectionInfo(), temp, false));
  EXPECT_EQ(FacadeTest::ReadAll(unknown), original);
}

} // namespace
