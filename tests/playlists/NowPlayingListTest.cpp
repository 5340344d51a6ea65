/*
 * Drives the play queue directly, without a database: entries are added, the current index is
 * moved, and the result is read from the queue and from the session it shares flags with. The
 * fixture hands the queue a session and a seeded random generator, and makes small files on disk
 * because availability depends on them. The last test switches the session to an outside player,
 * where setting the index acts on the session's play position instead of the queue.
 */
#include "PlayQueueTestSupport.h"

#include "core/types/IntegerListUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "viewkit/NowPlayingListUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

class NowPlayingListTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Queue.SetSession(&Session);
    Queue.SetRandomGenerator(&Random);
  }
  QString MakeFile(const QString &Name)
  {
    const QString file = QDir(Folder).filePath(Name);
    lumora::test::WriteFile(file, "ID3");
    return file;
  }
  // The title is left empty, in which case the queue uses the file's name, as "twice.mp3" shows
  // further down.
  void Add(const QString &File, int Length = 0, int DetailId = -1)
  {
    Queue.AddEntry(DetailId, File, Length, QString(), QString(), 0, -1, QString(), QString());
  }

  QString Folder;
  // The queue is given pointers to Session and Random, so it stands after them and is destroyed
  // before them.
  TLumoraSession Session{QStringList()};
  std::mt19937 Random{4711};
  TNowPlayingList Queue;
};

TEST_F(NowPlayingListTest, OutOfRangeReadsGiveThePlaceholderAndIndexesAreClamped)
{
  for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
    Add(MakeFile(QString::fromLatin1(name)), 10, 7);
  for (int index : {-1, 3}) {
    // Writing to the placeholder must leave no trace: the read that follows has to find an empty
    // file name again.
    Queue.GetEntry(index).SetFileName(QStringLiteral("/scribbled"));
    const TPLSEntryItem &entry = Queue.GetEntry(index);
    EXPECT_EQ(entry.DetailId, -1) << index;
    EXPECT_TRUE(entry.FileName.isEmpty()) << index;
    EXPECT_FALSE(entry.Available) << index;
  }
  // With three entries, index 5 becomes 0 and not the last index. The value -1 is kept and means
  // that no entry is current.
  Queue.SetCurrentIndex(5);
  EXPECT_EQ(Queue.GetCurrentIndex(), 0);
  Queue.SetCurrentIndex(-1);
  EXPECT_EQ(Queue.GetCurrentIndex(), -1);
  EXPECT_EQ(Queue.GetCurrentEntry(), nullptr);
  EXPECT_EQ(Queue.GetCurrentDetailId(), -1);
}

TEST_F(NowPlayingListTest, MoveNextSkipsUnavailableAndVanishedEntriesAndTakesStreams)
{
  Add(MakeFile(QStringLiteral("current.mp3")));
  Add(MakeFile(QStringLiteral("a.mp3")));
  Queue.GetEntry(1).SetAvailable(false); // its file is there: only the mark keeps it out
  const QString b = MakeFile(QStringLiteral("b.mp3"));
  Add(b);
  ASSERT_TRUE(Queue.GetEntry(2).Available);
  // Deleted after it was added, so entry 2 still carries its available mark until MoveNext looks
  // at the disk.
  QFile::remove(b);
  Add(QStringLiteral("HTTPS://radio.example/stream"));
  EXPECT_TRUE(Queue.GetEntry(3).Available);
  Queue.SetCurrentIndex(0);

  // From 0 the search passes entry 1 for its mark and entry 2 for its lost file, which it also
  // marks unavailable, and stops at the stream in 3. The upper-case scheme still counts as a
  // stream.
  Queue.MoveNext();
  EXPECT_EQ(Queue.GetCurrentIndex(), 3);
  EXPECT_FALSE(Queue.GetEntry(1).Available);
  EXPECT_FALSE(Queue.GetEntry(2).Available);
  Queue.MoveNext();
  EXPECT_EQ(Queue.GetCurrentIndex(), -1);

  Queue.SetCurrentIndex(3);
  Queue.MovePrevious();
  EXPECT_EQ(Queue.GetCurrentIndex(), 0);
}

TEST_F(NowPlayingListTest, NextFileNameAtTheEndWrapsOrEnds)
{
  const struct
  {
    // After the last entry, mode 2 goes back to the start, while modes 0 and 1 end the queue.
    int Mode;
    bool FirstAvailable;
    int Current;
    const char *Expected; // "" none, else the entry's file name part
    bool Wrapped, Ended;
  } cases[] = {
      {2, true, 2, "first.mp3", true, false},
      {2, false, 2, "second.mp3", true, false}, // repeat skips the missing first entry
      {1, true, 2, "", false, true},
      {0, true, 2, "", false, true},
      {2, true, 0, "second.mp3", false, false},
  };
  for (const auto &c : cases) {
    Queue.Clear();
    Add(MakeFile(QStringLiteral("first.mp3")));
    Add(MakeFile(QStringLiteral("second.mp3")));
    Add(MakeFile(QStringLiteral("third.mp3")));
    Queue.GetEntry(0).SetAvailable(c.FirstAvailable);
    Queue.SetCurrentIndex(c.Current);
    Session.SetAutoEnqueueMode(c.Mode);
    // Both flags start as the opposite of what is expected, so a case passes only if the call
    // really writes them, also when the value is false.
    Session.SetQueueWrapped(!c.Wrapped);
    Session.SetQueueEnded(!c.Ended);
    const QString next = Queue.GetNextFileName();
    EXPECT_EQ(QFileInfo(next).fileName(), QString::fromLatin1(c.Expected)) << c.Mode << " " << c.Current;
    EXPECT_EQ(Session.QueueWrapped(), c.Wrapped) << c.Mode << " " << c.Current;
    EXPECT_EQ(Session.QueueEnded(), c.Ended) << c.Mode << " " << c.Current;
    // Asking for the next file is a look ahead and must not move the current index.
    EXPECT_EQ(Queue.GetCurrentIndex(), c.Current);
  }

  // Every later entry unavailable: nothing, and neither flag.
  Queue.GetEntry(1).SetAvailable(false);
  Queue.GetEntry(2).SetAvailable(false);
  Queue.SetCurrentIndex(0);
  // Mode 2 is still set from the last case, yet the search does not wrap here, because the current
  // entry is not the last one.
  EXPECT_TRUE(Queue.GetNextFileName().isEmpty());
  EXPECT_FALSE(Session.QueueWrapped());
  EXPECT_FALSE(Session.QueueEnded());
}

TEST_F(NowPlayingListTest, ShuffleReachesEveryOrderEvenlyAndKeepsTheCurrentEntryOnTop)
{
  for (const char *name : {"a", "b", "c", "d"})
    Queue.AddEntry(-1, QStringLiteral("/nowhere/") + QLatin1String(name), 0, QString(), QLatin1String(name), 0, 0,
                   QString(), QString());
  std::map<QString, int> orders;
  // Four entries have 24 orders, so 24000 runs give about 1000 for each. Chance spreads that by
  // roughly 30, which leaves the factor 1.3 below plenty of room, while a biased shuffle would
  // exceed it.
  for (int run = 0; run < 24000; ++run) {
    Queue.Shuffle();
    QString order;
    for (int i = 0; i < Queue.GetCount(); ++i)
      order += Queue.GetEntry(i).Title;
    ++orders[order];
  }
  EXPECT_EQ(Queue.GetCurrentIndex(), -1);
  // Checked before the spread, since an order that never came up has no map entry and would not
  // show as the least.
  ASSERT_EQ(orders.size(), 24u);
  const auto [least, most] = std::minmax_element(orders.begin(), orders.end(),
                                                 [](const auto &a, const auto &b) { return a.second < b.second; });
  EXPECT_LE(most->second, least->second * 1.3) << least->first.toStdString() << " " << most->first.toStdString();

  Queue.SetCurrentIndex(2);
  // The id is remembered because positions change: the entry must move from index 2 to the top and
  // stay there.
  const QString current = Queue.GetEntry(2).EntryId;
  for (int run = 0; run < 20; ++run) {
    Queue.Shuffle();
    ASSERT_EQ(Queue.GetCurrentIndex(), 0);
    ASSERT_EQ(Queue.GetEntry(0).EntryId, current);
    ASSERT_EQ(Queue.GetCount(), 4);
  }
}

TEST_F(NowPlayingListTest, EntriesOfOneFileAreTwoEntries)
{
  const QString file = MakeFile(QStringLiteral("twice.mp3"));
  Add(file, 3600, 5);
  Add(file, 61, 5);
  const QString first = Queue.GetEntry(0).EntryId;
  const QString second = Queue.GetEntry(1).EntryId;
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.startsWith('{') && first.endsWith('}')) << first.toStdString();
  EXPECT_EQ(Queue.GetEntry(0).Title, QStringLiteral("twice.mp3"));
  // 3600 + 61 = 3661 seconds, which is one hour, one minute and one second.
  EXPECT_EQ(Queue.GetTotalLengthText(), QStringLiteral("01:01:01"));

  TIntegerList removed;
  removed.Add(5);
  // Forgetting an id keeps the entry in the queue and only resets its DetailId to -1.
  Queue.ForgetDetailIds(removed);
  EXPECT_EQ(Queue.GetEntry(1).DetailId, -1);

  // Both entries share file and track id, so the EntryId is what tells them apart.
  Queue.DeleteEntry(second);
  ASSERT_EQ(Queue.GetCount(), 1);
  EXPECT_EQ(Queue.GetEntry(0).EntryId, first);
  Queue.Clear();
  EXPECT_EQ(Queue.GetTotalLengthText(), QStringLiteral("00:00:00"));
}

TEST_F(NowPlayingListTest, WithAnOutsidePlayerTheIndexIsItsListPosition)
{
  TFakeOutsideList outside;
  Session.SetWinampPlayer(true);
  Add(MakeFile(QStringLiteral("a.mp3")));
  // The queue holds one entry, yet index 3 is passed on unclamped, as it counts positions in the
  // outside player's list.
  for (int index : {0, 1, 3}) {
    Queue.SetCurrentIndex(index);
    EXPECT_EQ(Session.WinampPlayPosition(), index);
  }
  Queue.SetCurrentIndex(-1);
  EXPECT_EQ(Session.WinampPlayPosition(), 0);
  EXPECT_EQ(Queue.GetCurrentIndex(), -1); // the queue itself is not touched
}

} // namespace
