// What the data layer announces to the views, when, and on which thread.

#include "DataModuleFixture.h"

#include "core/EventCodes.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/files/ToolFileListUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace {

// The browser events heard, each with its value and whether it came on the main thread.
struct TAnnouncementRecorder : ILumoraEventListener
{
  // Entries stand in the order of arrival as code, colon, value and an optional sender part, for
  // example "113:7 marker 100".
  QStringList Heard;
  // Sticky: one event on another thread sets it for the rest of the test, and Clear() leaves it
  // alone.
  bool OffMainThread = false;
  QString GetListenerName() const override { return QStringLiteral("announcement recorder"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    // The main thread is taken to be the one the application object lives in.
    OffMainThread = OffMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
    // A picture's marker as its three flags: the album browser, the thumbnail list, removed.
    QString sender = Sender ? QStringLiteral(" sender") : QString();
    // A null Sender makes the cast give null, so the suffix stays empty. A sender of another type
    // keeps " sender", which no expected list contains, so such an event fails the comparison.
    if (const auto *notice = dynamic_cast<const TThumbnailUpdateEvent *>(Sender))
      sender = QStringLiteral(" marker %1%2%3").arg(notice->Flags[0]).arg(notice->Flags[1]).arg(notice->Flags[2]);
    // The value and the sender part go in with one arg() call, so a percent sign in a file name is
    // not taken for a placeholder.
    Heard << Prefix + QStringLiteral("%1:%2%3").arg(Code).arg(Value.toString(), sender);
  }
  // Set for the application events alone, so that their entries can still be told apart once
  // Heard() has joined both lists.
  QString Prefix;
};

// Hangs one recorder on each of the two event managers for the length of a test. Both recorders
// answer to the same listener name, which works because each is registered with a different
// manager.
class ChangeAnnouncementsTest : public ::testing::Test
{
protected:
  // A manager that exists already is used as it is. The flags note which ones were created here,
  // so that TearDown() frees those and no others.
  void SetUp() override
  {
    if (!TLumoraBrowserEventManager::Get()) {
      TLumoraBrowserEventManager::Create();
      FOwnsEvents = true;
    }
    TLumoraBrowserEventManager::Get()->AddListener(&Recorder);
    if (!TLumoraApplicationEventManager::Get()) {
      TLumoraApplicationEventManager::Create();
      FOwnsApplicationEvents = true;
    }
    ApplicationRecorder.Prefix = QStringLiteral("app ");
    TLumoraApplicationEventManager::Get()->AddListener(&ApplicationRecorder);
  }
  void TearDown() override
  {
    // Listeners are taken out by name before any manager is freed. A manager that was there before
    // the test lives on, and the recorders are members of a fixture about to be destroyed.
    TLumoraBrowserEventManager::Get()->RemoveListener(Recorder.GetListenerName());
    if (FOwnsEvents)
      TLumoraBrowserEventManager::Free();
    TLumoraApplicationEventManager::Get()->RemoveListener(ApplicationRecorder.GetListenerName());
    if (FOwnsApplicationEvents)
      TLumoraApplicationEventManager::Free();
  }
  // What both managers' listeners heard, browser events first.
  QStringList Heard() const { return Recorder.Heard + ApplicationRecorder.Heard; }
  void Clear()
  {
    Recorder.Heard.clear();
    ApplicationRecorder.Heard.clear();
  }
  // Runs Step on a worker thread and returns what the main thread heard while it ran, then what
  // its event loop delivers afterwards.
  QStringList OnWorker(const std::function<void()> &Step, QStringList *Delivered)
  {
    // QThread::create returns a thread that is not yet running and belongs to the caller, hence
    // the start and the delete.
    QThread *worker = QThread::create(Step);
    worker->start();
    // Waiting blocks the main thread without running its event loop. Whatever has been heard when
    // this returns was therefore called directly from the worker, and queued events are still
    // pending.
    worker->wait();
    delete worker;
    const QStringList during = Heard();
    // Stands in for the event loop, which does not run in these tests: the calls queued for the
    // main thread are made here.
    QCoreApplication::sendPostedEvents();
    *Delivered = Heard().mid(during.size());
    return during;
  }

  TAnnouncementRecorder Recorder;
  TAnnouncementRecorder ApplicationRecorder;

private:
  bool FOwnsEvents = false;
  bool FOwnsApplicationEvents = false;
};

struct TAnnouncementCase
{
  const char *Name;
  // A plain function pointer takes the static functions and the lambdas without captures alike,
  // and converts to the std::function that OnWorker() wants.
  void (*Announce)();
  QStringList Heard;
};

// The value is -1 where an event names no single file, album or picture. Code 83 comes from three
// of these calls, and adding files fires two codes in a fixed order, 84 before 83.
const TAnnouncementCase kCases[] = {
    {"tracks changed", &ChangeAnnouncements::TracksChanged, {"83:-1"}},
    {"files added", &ChangeAnnouncements::FilesAdded, {"84:-1", "83:-1"}},
    {"albums regrouped", &ChangeAnnouncements::AlbumsRegrouped, {"83:-1"}},
    {"tags written", &ChangeAnnouncements::TagsWritten, {"101:-1"}},
    {"a file's row and tags written",
     [] { ChangeAnnouncements::FileChanged(QStringLiteral("/music/a.mp3")); },
     {"77:/music/a.mp3"}},
    {"an album picture the album browser redrew",
     [] {
       // The three flags come back as the digits 100. The removal in the next case carries no
       // marker at all, so its entry ends after the album.
       ChangeAnnouncements::AlbumPictureChanged(7, {true, false, false});
     },
     {"113:7 marker 100"}},
    {"an album picture removed", [] { ChangeAnnouncements::AlbumPictureRemoved(7); }, {"137:7"}},
    {"thumbnails changed", &ChangeAnnouncements::ThumbnailsChanged, {"111:-1"}},
    {"the playing track's cover",
     [] { ChangeAnnouncements::PlayingPictureSet(QStringLiteral("/covers/a.jpg")); },
     {"app 114:/covers/a.jpg"}},
};

} // namespace

// Runs the same table twice per case, first called directly and then from a worker, and expects
// the same entries in the same order both ways.
TEST_F(ChangeAnnouncementsTest, EachCallFiresItsCodesAtOnceOnTheMainThreadAndQueuedFromAWorker)
{
  for (const TAnnouncementCase &c : kCases) {
    SCOPED_TRACE(c.Name);
    Clear();
    c.Announce();
    // No event loop has run since the call, so an event that had merely been queued would be
    // missing here.
    EXPECT_EQ(Heard(), c.Heard) << "on the main thread, before the call returns";

    Clear();
    QStringList delivered;
    EXPECT_TRUE(OnWorker(c.Announce, &delivered).isEmpty()) << "a worker never calls a listener itself";
    EXPECT_EQ(delivered, c.Heard) << "a worker's marker reaches the main thread as plain values";
    // Never reset between cases, so a failure here can also stem from an earlier case.
    EXPECT_FALSE(Recorder.OffMainThread);
    EXPECT_FALSE(ApplicationRecorder.OffMainThread);
  }
}

// Covers four rules of a batch: repeats fold into one, nested batches wait for the outermost, a
// discarded one drops its own part, and the same holds on a worker.
TEST_F(ChangeAnnouncementsTest, ABatchAnnouncesEachCodeOnceAtItsOutermostEnd)
{
  {
    TChangeBatch batch;
    for (int i = 0; i < 5000; ++i)
      ChangeAnnouncements::TracksChanged();
    {
      // Ending this inner batch at its brace fires nothing; its codes pass to the outer one.
      TChangeBatch inner;
      ChangeAnnouncements::FilesAdded();
      ChangeAnnouncements::TagsWritten();
    }
    EXPECT_TRUE(Recorder.Heard.isEmpty()) << "nothing before the outermost batch ends";
    // Announces 83 once more, which moves it to the end. The codes arrive as 83 (5000 times), 84,
    // 83, 101, 83, and keeping the last place of each leaves 84, 101, 83.
    ChangeAnnouncements::AlbumsRegrouped();
  }
  // Each code where it was last announced.
  EXPECT_EQ(Recorder.Heard, QStringList({"84:-1", "101:-1", "83:-1"}));

  // A rolled-back part is forgotten, what came before it is not.
  Recorder.Heard.clear();
  {
    TChangeBatch batch;
    ChangeAnnouncements::TagsWritten();
    // Declared second in the same block, so it is destroyed first and counts as nested in batch.
    TChangeBatch rolledBack;
    ChangeAnnouncements::FilesAdded();
    // Drops the 84 and 83 of FilesAdded(), while the 101 announced before this batch began stays
    // with the outer one.
    rolledBack.Discard();
  }
  EXPECT_EQ(Recorder.Heard, QStringList({"101:-1"}));

  // A worker's batch reaches the main thread once as well.
  Recorder.Heard.clear();
  QStringList delivered;
  // The batch begins and ends inside the lambda, so it belongs to the worker thread. The 200 codes
  // of its 100 calls come down to two.
  OnWorker(
      [] {
        TChangeBatch batch;
        for (int i = 0; i < 100; ++i)
          ChangeAnnouncements::FilesAdded();
      },
      &delivered);
  EXPECT_EQ(delivered, QStringList({"84:-1", "83:-1"}));

  // Changed files are gathered per name.
  Recorder.Heard.clear();
  {
    TChangeBatch batch;
    ChangeAnnouncements::FileChanged(QStringLiteral("/music/a.mp3"));
    ChangeAnnouncements::FileChanged(QStringLiteral("/music/b.mp3"));
    ChangeAnnouncements::FileChanged(QStringLiteral("/music/a.mp3"));
  }
  // Entries are merged by code and value together: a, b, a leaves both names, with a in its later
  // place behind b.
  EXPECT_EQ(Recorder.Heard, QStringList({"77:/music/b.mp3", "77:/music/a.mp3"}));
}

// How the store's announcement of an album picture reaches the views under each kind of scope:
// the view whose command it is has redrawn the picture itself, a removal may be told as such, many
// changes as one, and the playing track's cover and the collection's views may follow.
TEST_F(ChangeAnnouncementsTest, AStoredPictureIsAnnouncedAsTheInnermostScopeAsksOncePerAlbumAtItsEnd)
{
  // The third marker flag stays false here because it is filled in per picture: a removal under
  // {true, false, false} arrives as 101.
  const auto ownedBy = [](bool AlbumBrowser, bool ThumbnailList, bool RemovalAsRemoved) {
    TPictureFollow follow;
    follow.Marker = {AlbumBrowser, ThumbnailList, false};
    follow.RemovalAsRemoved = RemovalAsRemoved;
    return follow;
  };
  // Trades the events per album for a single 111 at the end, however many pictures were stored.
  TPictureFollow allThumbnails;
  allThumbnails.EachAlbum = false;
  allThumbnails.AllThumbnails = true;
  // Adds an 83 after the pictures, but not when all that happened was a removal.
  TPictureFollow refresh;
  refresh.Refresh = true;
  TPictureFollow playing;
  // The answer has three meanings: nullopt means another album is playing and fires nothing, an
  // empty string announces that the cover is gone ("app 114:"), and a path announces the new
  // cover.
  playing.PlayingPicture = [](int AlbumID, bool Removed) -> std::optional<QString> {
    if (AlbumID != 7)
      return std::nullopt; // not the playing album
    return Removed ? QString() : QStringLiteral("/covers/seven.jpg");
  };
  const struct
  {
    const char *Name;
    // No scope differs from a default one: without a scope the events fire at once, while a
    // default scope holds them back and merges repeats.
    std::optional<TPictureFollow> Follow; // none: no scope
    QList<std::pair<int, bool>> Stored;   // album, removed
    QStringList Heard;
  } cases[] = {
      {"no scope", std::nullopt, {{7, false}, {8, true}}, {"113:7 marker 000", "113:8 marker 001"}},
      {"a scope that asks nothing", TPictureFollow{}, {{7, false}, {7, false}}, {"113:7 marker 000"}},
      {"the album browser's",
       ownedBy(true, false, false),
       {{7, false}, {8, true}},
       {"113:7 marker 100", "113:8 marker 101"}},
      {"the thumbnail list's", ownedBy(false, true, true), {{7, false}, {8, true}}, {"113:7 marker 010", "137:8"}},
      {"one for all thumbnails", allThumbnails, {{7, false}, {8, true}, {9, false}}, {"111:-1"}},
      {"a refresh after a stored picture", refresh, {{7, false}}, {"113:7 marker 000", "83:-1"}},
      {"no refresh after a removal only", refresh, {{7, true}}, {"113:7 marker 001"}},
      {"the playing album's cover",
       playing,
       {{8, false}, {7, false}},
       {"113:8 marker 000", "113:7 marker 000", "app 114:/covers/seven.jpg"}},
      {"the playing album's cover removed", playing, {{7, true}}, {"113:7 marker 001", "app 114:"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    {
      // The optional lets one block serve both kinds of case. Its destructor at the closing brace
      // ends the scope, so the events are compared after the block.
      std::optional<TPictureChanges> scope;
      if (c.Follow)
        scope.emplace(*c.Follow);
      for (const auto &[album, removed] : c.Stored)
        ChangeAnnouncements::AlbumPictureStored(album, removed);
      if (c.Follow) {
        EXPECT_TRUE(Heard().isEmpty()) << "nothing before the scope ends";
      }
    }
    // Heard() puts the browser events first, so the order between an "app" entry and the others is
    // not checked here.
    EXPECT_EQ(Heard(), c.Heard);
  }

  // Nested: the innermost tells each album, the outer one its end, all at the outermost end.
  Clear();
  {
    TPictureChanges outer(allThumbnails);
    {
      TPictureChanges inner(ownedBy(false, true, true));
      // A removal under RemovalAsRemoved becomes 137:7 instead of 113:7 with marker 001.
      ChangeAnnouncements::AlbumPictureStored(7, true);
    }
    EXPECT_TRUE(Heard().isEmpty());
  }
  // The outer scope's EachAlbum = false does not silence the inner one's album event; it adds its
  // own 111 after it.
  EXPECT_EQ(Heard(), QStringList({"137:7", "111:-1"}));

  // A scope on the main thread does not reach a worker's store.
  Clear();
  QStringList delivered;
  {
    TPictureChanges own(ownedBy(true, false, false));
    // The scope is still open on the main thread while the worker stores. The event is neither
    // held back nor marked 100, which shows that scopes belong to their thread.
    OnWorker([] { ChangeAnnouncements::AlbumPictureStored(7, false); }, &delivered);
  }
  EXPECT_EQ(delivered, QStringList({"113:7 marker 000"}));
}

class DataLayerAnnouncementsTest : public ManagementFixture
{};

TEST_F(DataLayerAnnouncementsTest, EmptyAlbumsRemovedAreAnnouncedAndNothingWhenNoneWere)
{
  // An album with a track in it, so the first call finds nothing to delete.
  AddTrack(QStringLiteral("/m/Kept"), QStringLiteral("1.mp3"), AddAlbum(QStringLiteral("Kept")));
  Module->DeleteEmptyAlbums(true);
  EXPECT_EQ(Notifications, 0) << "no album was empty";

  AddAlbum(QStringLiteral("Empty"));
  Module->DeleteEmptyAlbums(true);
  // The counter is not reset within this test, so 1 here and again at the end also means that the
  // other two calls added nothing.
  EXPECT_EQ(Notifications, 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName='Empty'")), 0)
      << "the empty album is gone";

  // A failed statement changes nothing and announces nothing.
  Main->Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
  Main->Execute(QStringLiteral("DROP TABLE tblAlbums"));
  EXPECT_ANY_THROW(Module->DeleteEmptyAlbums(true));
  EXPECT_EQ(Notifications, 1);
}

TEST_F(DataLayerAnnouncementsTest, ARowReadBackFromItsFileIsAnnouncedAndAFileWithoutARowIsNot)
{
  const QString file = QDir(Folder).filePath(QStringLiteral("read.mp3"));
  // Leaves an empty file behind: the temporary QFile closes it at the end of the statement.
  QFile(file).open(QIODevice::WriteOnly);
  AddTrack(Folder, QStringLiteral("read.mp3"), AddAlbum(QStringLiteral("Read")));
  QString error;
  Module->DBUpdateMP3DetailByFilename(QDir(Folder).filePath(QStringLiteral("none.mp3")), error);
  EXPECT_EQ(Notifications, 0) << "no row names that file";
  // However many rows are read back, a command that gathers them refreshes the views once.
  {
    TChangeBatch batch;
    for (int i = 0; i < 3; ++i)
      Module->DBUpdateMP3DetailByFilename(file, error);
    EXPECT_EQ(Notifications, 0);
  }
  EXPECT_EQ(Notifications, 1);
}

class CollectionAnnouncementsTest : public DataModuleFixture
{};

// Each data call announces one refresh when it wrote rows, however many, and none when it wrote
// nothing.
TEST_F(CollectionAnnouncementsTest, EachCallThatWritesRowsAnnouncesOnceAndOneThatWritesNoneIsSilent)
{
  // This file exists on disk, unlike the 250 added below. The setters treat the two kinds
  // differently.
  const QString onDisk = QDir(Folder).filePath(QStringLiteral("here.mp3"));
  QFile(onDisk).open(QIODevice::WriteOnly);
  const int here = AddTrack(Folder, QStringLiteral("here.mp3"));
  QList<int> gone;
  for (int i = 0; i < 250; ++i)
    gone << AddTrack(QStringLiteral("/m/Old"), QStringLiteral("%1.mp3").arg(i));
  QStringList goneIds;
  for (const int id : gone)
    goneIds << QString::number(id);
  Lumora->AddCategory(QStringLiteral("Night"), 0, 0);
  // The category just added has the highest id.
  const int category = Count(QStringLiteral("SELECT MAX(category_id) FROM tblCategories"));
  TToolFileList onDiskOnly;
  onDiskOnly.AddItem(QString(), onDisk, false, true, false, here, QString());
  TToolFileList all;
  all.AddItem(QString(), onDisk, false, true, false, here, QString());
  // These items share a path that no row has, so the row id is what tells them apart.
  for (const int id : gone)
    all.AddItem(QString(), QStringLiteral("/m/Old/x.mp3"), false, false, false, id, QString());

  // The cases share one database and depend on their order: the folder has to be moved from /m/Old
  // once, the renamed file is sought under its old name before it is moved back, and the 250 rows
  // go last.
  const struct
  {
    const char *Name;
    std::function<void()> Call;
    int Refreshes;
  } cases[] = {
      {"a rating of files on disk waits for the tag writer", [&] { Lumora->SetRatingForFiles(onDiskOnly, 204); }, 0},
      {"ratings of missing files", [&] { Lumora->SetRatingForFiles(all, 204); }, 1},
      {"a column of every row, in one transaction",
       [&] { Lumora->SetNumberOfTracks(all, TLumoraDataModule::tncQuality, 3); }, 1},
      {"the artist of missing files", [&] { Lumora->SetArtistForFiles(all, QStringLiteral("Band")); }, 1},
      {"a folder no track is below", [&] { Lumora->ReplaceFolderInPaths(QStringLiteral("/x"), QStringLiteral("/y")); },
       0},
      {"a folder of 250 tracks",
       [&] { Lumora->ReplaceFolderInPaths(QStringLiteral("/m/Old"), QStringLiteral("/m/New")); }, 1},
      {"a track into a category", [&] { Lumora->AddTrackToCategory(category, here); }, 1},
      {"a renamed file",
       [&] { Lumora->RenameFileInDatabase(onDisk, QDir(Folder).filePath(QStringLiteral("new.mp3"))); }, 1},
      {"a rename of a file no row names", [&] { Lumora->RenameFileInDatabase(onDisk, QStringLiteral("/x/y.mp3")); }, 0},
      {"the renamed file back, with its volume",
       [&] {
         // Gives the row its first name back, which the final query looks for.
         Lumora->MoveTrackFiles({{QDir(Folder).filePath(QStringLiteral("new.mp3")), onDisk}}, VolumeId);
       },
       1},
      {"no file moved", [&] { Lumora->MoveTrackFiles({}, VolumeId); }, 0},
      {"a file's size, date and tags",
       [&] { TLumoraDataModule::SetTrackFileState(Lumora->DBEConnection(), here, 1, 2, 3); }, 1},
      {"the state of a row that is gone",
       [&] { TLumoraDataModule::SetTrackFileState(Lumora->DBEConnection(), -5, 1, 2, 3); }, 0},
      {"250 rows removed", [&] { Lumora->DeleteTracks(goneIds.join(QLatin1Char(','))); }, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Notifications = 0;
    c.Call();
    EXPECT_EQ(Notifications, c.Refreshes);
  }
  // Of the 251 rows added, 250 were deleted.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), 1) << "the calls did their work";
  // The size 1 comes from the SetTrackFileState() case, so the row left is the one that call wrote
  // to.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE filename = 'here.mp3' AND filesize = 1")), 1);
}
