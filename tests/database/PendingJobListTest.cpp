/*
 * Puts a list of pending tag jobs through adding, replacing, lookup, threaded use and restart, and
 * checks what it holds after each stage. A list reads the stored jobs of its folder when it is
 * constructed, so a second list on the same folder plays the part of the next program start. Jobs
 * go in through AddJob or the AddValueJob helper, and Order turns a list into short strings so
 * that content and sequence are compared together. The last test uses the process-wide list on the
 * user data folder, whose jobs must be stored before its first use.
 */
#include "database/tagjobs/PendingJobListUnit.h"

#include "platform/MessageBoxService.h"
#include "platform/Paths.h"

#include "FreshCopy.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace PendingJobListTest_cpp {

using lumora::test::MakeTempDir;

namespace {

QString WriteFile(const QString &Path, const QByteArray &Data)
{
  QFile File(Path);
  EXPECT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Data);
  return Path;
}

QByteArray ReadFile(const QString &Path)
{
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Queues a value job with a fixed identifier, keep flag and track number, so two calls differ only
// in file, value kind and value. The three empty arguments are the paths of the tag files, which
// value jobs in these tests do not have.
void AddValueJob(TPendingJobList &List, const QString &File, quint8 ValueKind, const QVariant &Value)
{
  List.AddJob(pjkUpdateValue, File, {}, {}, {}, Value, ValueKind, QStringLiteral("{X}"), 1, 7);
}

// Gives one string per job in list order, for example 2:/m/a.mp3:5. The value is left out, so a
// job replaced with a new value looks the same here and has to be checked through GetJob.
QStringList Order(const TPendingJobList &List)
{
  QStringList Result;
  for (int I = 0; I < List.GetCount(); ++I) {
    const TPendingJobItem Job = *List.GetJob(I);
    Result << QStringLiteral("%1:%2:%3").arg(Job.Kind).arg(Job.FileName).arg(Job.ValueKind);
  }
  return Result;
}

} // namespace

TEST(PendingJobListTest, AddReplaceOrderLookupAndDescriptionFollowTheirRules)
{
  struct TStep
  {
    // Plain numbers that the expected strings repeat: 2 is the kind AddValueJob queues, while 1
    // and 3 are described as Apply Tags and Update PCNT.
    quint8 Kind;
    const char *File;
    quint8 ValueKind;
    int Value;
  };
  struct TCase
  {
    const char *Name;
    std::vector<TStep> Steps;
    QStringList Order;
    // One line per distinct file, with the action of that file's earliest job. Jobs of kinds 1, 2
    // and 3 for a.mp3 give only the line for kind 1.
    QString Description;
  };
  const QString Head = QStringLiteral("Pending Jobs:\r\n--------------------------\r\n");
  // An added job replaces an earlier one when kind, file name and value kind all match. Adding a,
  // b and a again drops the first a, so b moves to the front and the new a closes the list.
  const TCase Cases[] = {
      {"empty list", {}, {}, QStringLiteral("No pending jobs")},
      {"replacing moves the job last and keeps one",
       {{2, "/m/a.mp3", 5, 51}, {2, "/m/b.mp3", 5, 102}, {2, "/m/a.mp3", 5, 255}},
       {"2:/m/b.mp3:5", "2:/m/a.mp3:5"},
       Head + "Update Value: /m/b.mp3\r\nUpdate Value: /m/a.mp3\r\n"},
      {"other value kind is another job",
       {{2, "/m/a.mp3", 5, 51}, {2, "/m/a.mp3", 1, 0}},
       {"2:/m/a.mp3:5", "2:/m/a.mp3:1"},
       Head + "Update Value: /m/a.mp3\r\n"},
      {"names differing in case are two files",
       {{3, "/m/A.mp3", 22, -1}, {3, "/m/a.mp3", 22, -1}},
       {"3:/m/A.mp3:22", "3:/m/a.mp3:22"},
       Head + "Update PCNT: /m/A.mp3\r\nUpdate PCNT: /m/a.mp3\r\n"},
      // An older value job of a file stays before a newer whole-tag job, so the newer edit wins.
      {"time order across kinds",
       {{2, "/m/a.mp3", 5, 51}, {1, "/m/a.mp3", 0, -1}, {3, "/m/b.mp3", 22, -1}, {1, "/m/b.mp3", 0, -1}},
       {"2:/m/a.mp3:5", "1:/m/a.mp3:0", "3:/m/b.mp3:22", "1:/m/b.mp3:0"},
       Head + "Update Value: /m/a.mp3\r\nUpdate PCNT: /m/b.mp3\r\n"},
      {"three kinds of one file give one line",
       {{1, "/m/a.mp3", 0, -1}, {2, "/m/a.mp3", 21, 1}, {3, "/m/a.mp3", 22, -1}},
       {"1:/m/a.mp3:0", "2:/m/a.mp3:21", "3:/m/a.mp3:22"},
       Head + "Apply Tags: /m/a.mp3\r\n"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case needs its own folder, since a list on the previous case's folder would start with
    // the jobs stored there.
    TPendingJobList List(MakeTempDir(QStringLiteral("jobs")));
    for (const TStep &Step : Case.Steps)
      List.AddJob(Step.Kind, QString::fromUtf8(Step.File), {}, {}, {}, Step.Value, Step.ValueKind, {}, 1, 3);
    EXPECT_EQ(Order(List), Case.Order);
    EXPECT_EQ(List.GetDescription(), Case.Description);
  }
}

// ContainsFile and IndexOfJob compare names exactly, while ContainsAnyFile ignores case:
// /m/song.mp3 is not found, but /M/OTHER.OGG still matches /m/other.ogg.
TEST(PendingJobListTest, LooksUpFilesExactlyAndListsWithoutCase)
{
  TPendingJobList List(MakeTempDir(QStringLiteral("jobs")));
  AddValueJob(List, QStringLiteral("/m/Song.mp3"), 5, 51);
  AddValueJob(List, QStringLiteral("/m/other.ogg"), 1, QStringLiteral("Jazz"));
  AddValueJob(List, QStringLiteral("/m/Song.mp3"), 5, 204);

  EXPECT_EQ(List.GetCount(), 2);
  // The third add replaced the first job and went last, so other.ogg is at index 0 and Song.mp3 at
  // index 1 with 204 instead of 51.
  EXPECT_EQ(List.GetJob(1)->Value, QVariant(204));
  EXPECT_EQ(List.IndexOfJob(pjkUpdateValue, QStringLiteral("/m/Song.mp3"), 5), 1);
  EXPECT_EQ(List.IndexOfJob(pjkUpdateValue, QStringLiteral("/m/song.mp3"), 5), -1);
  EXPECT_EQ(List.IndexOfJob(pjkUpdateValue, QStringLiteral("/m/Song.mp3"), 1), -1);
  EXPECT_TRUE(List.ContainsFile(QStringLiteral("/m/Song.mp3")));
  EXPECT_FALSE(List.ContainsFile(QStringLiteral("/m/song.mp3")));
  EXPECT_TRUE(List.ContainsAnyFile({QStringLiteral("/x.mp3"), QStringLiteral("/M/OTHER.OGG")}));
  EXPECT_FALSE(List.ContainsAnyFile({QStringLiteral("/m/Song.flac")}));
  // Index 2 equals the count, one past the last job, and yields an empty optional.
  EXPECT_FALSE(List.GetJob(2).has_value());

  List.DeleteFirstJob();
  EXPECT_EQ(Order(List), QStringList{"2:/m/Song.mp3:5"});
  EXPECT_FALSE(List.ContainsFile(QStringLiteral("/m/other.ogg")));
  List.Clear();
  EXPECT_EQ(List.GetCount(), 0);
  EXPECT_FALSE(List.GetFirstJob().has_value());
}

// A counter job queued without an identifier gets a generated one, while a tag job keeps the
// identifier handed in.
TEST(PendingJobListTest, ValueAndCounterJobsGetNewUpperCaseBracedIdentifiers)
{
  TPendingJobList List(MakeTempDir(QStringLiteral("jobs")));
  List.AddJob(pjkUpdatePCNT, QStringLiteral("/m/a.mp3"), {}, {}, {}, -1, 22, {}, 1, 9);
  List.AddJob(pjkApplyTags, QStringLiteral("/m/b.mp3"), {}, {}, {}, -1, 0,
              QStringLiteral("{0A1B2C3D-0000-4000-8000-ABCDEFABCDEF}"), 0, 10);
  // Only A-F is accepted, so lower-case hex digits fail the match just as missing braces do.
  const QRegularExpression Guid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  EXPECT_TRUE(Guid.match(List.GetJob(0)->ItemID).hasMatch()) << List.GetJob(0)->ItemID.toStdString();
  EXPECT_EQ(List.GetJob(1)->ItemID, QStringLiteral("{0A1B2C3D-0000-4000-8000-ABCDEFABCDEF}"));
}

TEST(PendingJobListTest, TwoThreadsAddingAtOnceLoseNothing)
{
  TPendingJobList List(MakeTempDir(QStringLiteral("jobs")));
  // Each thread adds 40 files of its own and keeps replacing one shared job, reading in between so
  // that lookups and descriptions can overlap the other thread's changes.
  auto Adder = [&List](int Thread) {
    for (int I = 0; I < 40; ++I) {
      AddValueJob(List, QStringLiteral("/m/t%1-%2.mp3").arg(Thread).arg(I), 5, I);
      AddValueJob(List, QStringLiteral("/m/shared.mp3"), 5, Thread);
      (void)List.ContainsFile(QStringLiteral("/m/shared.mp3"));
      (void)List.GetDescription();
    }
  };
  std::thread First(Adder, 1);
  std::thread Second(Adder, 2);
  // Both joins come before the checks, so these see a finished list; a std::thread destroyed while
  // still joinable would end the process.
  First.join();
  Second.join();

  // 2 * 40 own files plus 1: the 80 adds of shared.mp3 have the same key and leave a single job.
  EXPECT_EQ(List.GetCount(), 81);
  for (int Thread : {1, 2})
    for (int I = 0; I < 40; ++I)
      EXPECT_GE(List.IndexOfJob(pjkUpdateValue, QStringLiteral("/m/t%1-%2.mp3").arg(Thread).arg(I), 5), 0);
  // Every operation saved the list whole: a fresh reader sees the same jobs.
  TPendingJobList Reread(QFileInfo(List.GetStoreFileName()).absolutePath());
  // The place of shared.mp3 depends on thread timing, so the reread list is compared with the live
  // one and not with a fixed sequence.
  EXPECT_EQ(Order(Reread), Order(List));
}

TEST(PendingJobListTest, JobsLeftAtExitComeBackWithTheirChangeSets)
{
  const QString Store = MakeTempDir(QStringLiteral("store"));
  const QString SessionTemp = MakeTempDir(QStringLiteral("session-temp"));
  const QString Id = QStringLiteral("{11111111-2222-4333-8444-555555555555}");
  const QString V2 = WriteFile(SessionTemp + "/" + Id + ".ID32", "ID3 v2 change set");
  const QString V1 = WriteFile(SessionTemp + "/" + Id + ".ID31", "TAG v1 change set");
  {
    TPendingJobList List(Store);
    // The Lyrics3 path names a file that is never written, so this job also covers a change set
    // that does not exist.
    List.AddJob(pjkApplyTags, QStringLiteral("/m/It's \"x\".mp3"), V2, V1, SessionTemp + "/" + Id + ".L3", -1, 0, Id, 1,
                42);
    // Same file but value kinds 1 and 5, so neither replaces the other and three jobs are stored
    // in all.
    AddValueJob(List, QStringLiteral("/m/b.ogg"), 1, QStringLiteral("Drum & Bass"));
    AddValueJob(List, QStringLiteral("/m/b.ogg"), 5, 153);
  }
  // The session's temporary files are removed at exit.
  QFile::remove(V2);
  QFile::remove(V1);

  TPendingJobList Restarted(Store);
  ASSERT_EQ(Restarted.GetCount(), 3);
  EXPECT_EQ(Restarted.GetLastSessionCount(), 3);
  const TPendingJobItem Tags = *Restarted.GetJob(0);
  EXPECT_EQ(Tags.FileName, QStringLiteral("/m/It's \"x\".mp3"));
  EXPECT_EQ(Tags.ItemID, Id);
  EXPECT_EQ(Tags.DetailID, 42);
  EXPECT_EQ(Tags.KeepExistingFields, 1);
  // The files passed to AddJob are gone by now, so these paths must lead to copies the list kept
  // for itself.
  EXPECT_EQ(ReadFile(Tags.ID3v2TagFile), QByteArray("ID3 v2 change set"));
  EXPECT_EQ(ReadFile(Tags.ID3v1TagFile), QByteArray("TAG v1 change set"));
  EXPECT_FALSE(QFileInfo::exists(Tags.Lyrics3TagFile));
  EXPECT_TRUE(Tags.TimeStamp.isValid());
  EXPECT_EQ(Restarted.GetJob(1)->Value, QVariant(QStringLiteral("Drum & Bass")));
  EXPECT_EQ(Restarted.GetJob(2)->Value, QVariant(153));

  // New jobs after the restart come after the restored ones; dropping the restored ones removes
  // their kept tag files and leaves the new job.
  AddValueJob(Restarted, QStringLiteral("/m/new.mp3"), 5, 51);
  // False discards the jobs that came from the last session; the one added after the restart does
  // not count among them.
  Restarted.ResolveLastSessionJobs(false);
  EXPECT_EQ(Order(Restarted), QStringList{"2:/m/new.mp3:5"});
  EXPECT_FALSE(QFileInfo::exists(Tags.ID3v2TagFile));
  // A temporary list on the same folder shows that the drop reached the store and not just memory.
  EXPECT_EQ(Order(TPendingJobList(Store)), QStringList{"2:/m/new.mp3:5"});

  Restarted.Clear();
  EXPECT_FALSE(QFileInfo::exists(Restarted.GetStoreFileName()));
}

// The file a change set was made for comes back with its job, numbers past what a JSON number holds
// included; a job stored without it (by an older version) is read as one to check against the file
// as its write finds it.
TEST(PendingJobListTest, ATagJobKeepsTheFileItWasMadeForAcrossARestart)
{
  const QString Store = MakeTempDir(QStringLiteral("store"));
  // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, so a stamp stored
  // that way would come back different.
  const LumoraFileOps::TFileStamp Stamp{66306, 9007199254740993ull, 4000001, 1767052800123456789ll};
  const QString Here = WriteFile(Store + QStringLiteral("/here.mp3"), "as queued");
  {
    TPendingJobList List(Store);
    List.AddJob(pjkApplyTags, QStringLiteral("/m/made.mp3"), {}, {}, {}, -1, 0, QStringLiteral("{A}"), 0, 1, Stamp);
    // Without one given, the file as it is when the job is queued.
    List.AddJob(pjkApplyTags, Here, {}, {}, {}, -1, 0, QStringLiteral("{B}"), 0, 2);
  }
  // here.mp3 is not touched after queuing, so a stamp taken now equals the one AddJob took.
  const LumoraFileOps::TFileStamp Queued = LumoraFileOps::FileStampOf(Here);
  ASSERT_TRUE(Queued.Known());
  {
    TPendingJobList Restarted(Store);
    ASSERT_EQ(Restarted.GetCount(), 2);
    EXPECT_EQ(Restarted.GetJob(0)->Loaded, Stamp);
    EXPECT_EQ(Restarted.GetJob(1)->Loaded, Queued);
  }

  // The list as an older version stored it.
  const QString StoreFile = TPendingJobList(Store).GetStoreFileName();
  QJsonObject Stored = QJsonDocument::fromJson(ReadFile(StoreFile)).object();
  QJsonArray Jobs = Stored.value(QStringLiteral("jobs")).toArray();
  ASSERT_EQ(Jobs.size(), 2);
  for (QJsonValueRef Job : Jobs) {
    QJsonObject Object = Job.toObject();
    // Confirms that the key is stored at all; otherwise removing it would change nothing and the
    // checks on the old form would prove nothing.
    EXPECT_TRUE(Object.contains(QStringLiteral("Loaded")));
    Object.remove(QStringLiteral("Loaded"));
    // toObject gave a copy, so the shortened object is assigned back through the reference. The
    // array is a copy too and has to be inserted into Stored again.
    Job = Object;
  }
  Stored.insert(QStringLiteral("jobs"), Jobs);
  WriteFile(StoreFile, QJsonDocument(Stored).toJson());
  TPendingJobList Old(Store);
  ASSERT_EQ(Old.GetCount(), 2);
  EXPECT_FALSE(Old.GetJob(0)->Loaded.Known());
  EXPECT_EQ(Old.GetJob(0)->FileName, QStringLiteral("/m/made.mp3"));
  Old.Clear();
}

TEST(PendingJobListTest, ShellOffersTheJobsOfTheLastSessionOnce)
{
  // The program's job list reads the jobs of the last session once, when the process first uses it.
  if (!lumora::test::InFreshCopy())
    return;
  {
    // Has to be stored before GetPendingJobList is first used, as that list would not notice a job
    // stored later.
    TPendingJobList Earlier(LumoraPaths::UserDataFolder());
    AddValueJob(Earlier, QStringLiteral("/m/a.mp3"), 5, 51);
  }
  // Answers the one expected question with Yes, which keeps the job, and records the text that was
  // asked.
  TScriptedMessageBoxService Answers({mrYes});
  EXPECT_EQ(OfferPendingJobsOfLastSession(), 1);
  ASSERT_EQ(Answers.Asked().size(), 1);
  EXPECT_TRUE(Answers.Asked().first().contains(QStringLiteral("Update Value: /m/a.mp3")));
  EXPECT_EQ(GetPendingJobList().GetCount(), 1);
  // Kept jobs are ordinary jobs now: no second question.
  EXPECT_EQ(OfferPendingJobsOfLastSession(), 0);
  EXPECT_EQ(Answers.Asked().size(), 1);
  // Empties the stored list as well, so the job is not offered again at a later start.
  GetPendingJobList().Clear();
}

} // namespace PendingJobListTest_cpp
