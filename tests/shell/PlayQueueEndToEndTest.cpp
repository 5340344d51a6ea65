// The play queue of the running program: an album the adding job put into the collection is
// enqueued and played, the queue survives a restart through recent.xml, and a damaged recent.xml
// gives an empty queue and is written anew at the next close.

#include "CollectionTestSupport.h"
#include "PlayQueueTestSupport.h"

#include "core/settings/RegLumoraUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"

#include <QFile>
#include <QFileInfo>

using namespace lumora::test;

namespace {

TPLSDataModule &Playlists()
{
  TLumoraDataModules *modules = TLumoraDataModules::Get();
  EXPECT_TRUE(modules);
  EXPECT_TRUE(modules && modules->Playlists());
  return *modules->Playlists();
}

} // namespace

TEST(PlayQueueEndToEnd, TheQueueOfOneRunIsTheQueueOfTheNext)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
  Start([](TLumoraMainForm &Form) { EXPECT_TRUE(Form.close()); });
  QString collection;
  {
    TRegLumora store;
    collection = store.GetRecentDatabase();
  }
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString recent = TRegLumora::GetUserDataFolder() + "recent.xml";
  const QString scratch = MakeTempDir("queue-e2e");
  const QString root = scratch + "/music";
  QJsonArray tracks;
  for (int i = 1; i <= 3; ++i)
    tracks.append(QJsonArray{root + QStringLiteral("/Night Trains/%1.mp3").arg(i), "Ivy Marsh", "Night Trains",
                             QStringLiteral("Platform %1").arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
  AddToCollection(collection, root, scratch, 3);
  const int album = Sqlite(collection, "SELECT Album_ID FROM tblAlbums WHERE AlbumName = 'Night Trains'").toInt();
  ASSERT_GT(album, 0);

  TFakePlayer player;
  Start([&](TLumoraMainForm &Form) {
    InstallCurrentPlayer(&player); // the test's player stands in for the program's
    TPLSDataModule &playlists = Playlists();
    const int start = playlists.EnqueueAlbum(album, -1);
    EXPECT_EQ(start, 0);
    playlists.PlayEntryAt(start);
    TNowPlayingList &queue = playlists.GetNowPlayingList();
    ASSERT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetCurrentIndex(), 0);
    EXPECT_EQ(player.Calls, QStringList({"Play " + root + "/Night Trains/1.mp3"}));
    EXPECT_EQ(queue.GetEntry(2).Title, "Platform 3");
    EXPECT_EQ(queue.GetEntry(2).Album, "Night Trains");
    Form.grab().save(BinaryDir() + "/play-queue-main-window.png");
    EXPECT_TRUE(Form.close());
  });
  ASSERT_EQ(ReadFile(recent).count("<entry "), 3);
  EXPECT_EQ(RunProgram("xmllint", {"--noout", recent}), 0);

  Start([&](TLumoraMainForm &Form) {
    TNowPlayingList &queue = Playlists().GetNowPlayingList();
    ASSERT_EQ(queue.GetCount(), 3);
    // The queue view makes the entry that played last current again, without playing it.
    EXPECT_EQ(queue.GetCurrentIndex(), 0);
    EXPECT_EQ(queue.GetEntry(0).FileName, root + "/Night Trains/1.mp3");
    EXPECT_EQ(queue.GetEntry(1).Artist, "Ivy Marsh");
    EXPECT_TRUE(queue.GetEntry(1).Available);
    EXPECT_GT(queue.GetEntry(1).DetailId, 0);
    EXPECT_TRUE(Form.close());
  });
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblPlaylists WHERE System = 1"), "1");
  EXPECT_EQ(Sqlite(collection, "SELECT Name FROM tblPlaylists WHERE System = 1"), "Now Playing");

  // Cut off in the middle of an entry: the program starts with an empty queue and writes a good file.
  const QByteArray whole = ReadFile(recent);
  WriteFile(recent, whole.left(whole.indexOf("<entry ") + 30));
  Start([&](TLumoraMainForm &Form) {
    EXPECT_EQ(Playlists().GetNowPlayingList().GetCount(), 0);
    EXPECT_TRUE(Form.close());
  });
  EXPECT_EQ(RunProgram("xmllint", {"--noout", recent}), 0);
  EXPECT_TRUE(ReadFile(recent).contains("<entries>\r\n</entries>"));
  TLumoraMainForm::SetQuestion({});
}
