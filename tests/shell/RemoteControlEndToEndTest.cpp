// Remote control of the running program by a companion on the local socket, through the
// command-line client as a second process: commands and queries before and after the window is
// ready, files and pictures handed over, and the notifications of the registered client.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"
#include "RecordingPlayer.h"
#include "RemoteClientProcess.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/services/RemoteControlUnit.h"

#include <QImage>

using namespace lumora::test;

namespace remotecontrolendtoendtest {

QString ask(const QStringList &Arguments)
{
  const TRemoteRun run = RunRemoteClient(Arguments);
  EXPECT_EQ(run.ExitCode, 0) << Arguments.join(' ').toStdString();
  return run.Output;
}

QStringList fieldsOf(const QString &Output)
{
  // The result line, then the reply's record.
  const qsizetype newline = Output.indexOf('\n');
  QString record = Output.mid(newline + 1);
  record.chop(1);
  return record.split('\t');
}

TEST(RemoteControlEndToEnd, ACompanionSteersThePlayerAndTheQueueAndHearsWhatHappens)
{
  TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("remote-e2e");
  const QString root = scratch + "/music";
  QJsonArray tracks;
  for (int i = 1; i <= 2; ++i)
    tracks.append(QJsonArray{root + QStringLiteral("/Night Trains/%1.mp3").arg(i), "Ivy Marsh", "Night Trains",
                             QStringLiteral("Platform %1").arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
  AddToCollection(collection, root, scratch, 2);
  const QString first = root + "/Night Trains/1.mp3";
  const QString cover = scratch + "/cover.jpg";
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(cover, "JPEG"));
  const QString fakeCover = scratch + "/cover-script.jpg";
  WriteFile(fakeCover, "#!/bin/sh\necho not a picture\n");

  TRecordingPlayer *player = nullptr;
  auto factory = [&](int) -> std::unique_ptr<TAbstractPlayer> {
    auto made = std::make_unique<TRecordingPlayer>();
    player = made.get();
    return made;
  };
  Start(
      [&](TLumoraMainForm &Form) {
        ASSERT_TRUE(player);
        ASSERT_TRUE(Form.RemoteControl());
        TLumoraSession &session = *TLumoraSession::GetSession();
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();

        // Until the window is ready every message is answered with 0, registering too.
        session.SetMainFormActivated(false);
        EXPECT_EQ(ask({"120"}), "0\n");
        EXPECT_EQ(ask({"108", "50"}), "0\n");
        EXPECT_EQ(ask({"802", "0", first}), "0\n");
        EXPECT_EQ(queue.GetCount(), 0);
        session.SetMainFormActivated(true);
        EXPECT_EQ(ask({"120"}), "1\n");

        // Volume in percent; more than 100 counts as 100.
        EXPECT_EQ(ask({"108", "150"}), "0\n");
        EXPECT_EQ(player->Volume, 255);
        EXPECT_EQ(ask({"109"}), "100\n");
        player->SetVolume(128);
        EXPECT_EQ(ask({"109"}), "50\n");

        // Without a file: the empty record, state 0; out of range: the empty queue entry.
        EXPECT_EQ(ask({"110"}), "0\n\n");
        EXPECT_EQ(ask({"125"}), "0\n");
        EXPECT_EQ(ask({"119", "7"}), "0\n\t\t0\t\t0\n");
        EXPECT_EQ(ask({"121"}), "-1\n");

        EXPECT_EQ(ask({"128", "2"}), "0\n");
        EXPECT_EQ(TRegLumora().GetAutoEnqueueMode(), 2);
        EXPECT_EQ(ask({"130"}), "1\n");
        EXPECT_EQ(ask({"128", "1"}), "0\n");
        EXPECT_EQ(ask({"130"}), "0\n");

        // Files to queue: only existing audio files.
        ask({"802", "0", scratch + "/missing.mp3"});
        ask({"803", "0", fakeCover});
        ask({"803", "0", scratch});
        EXPECT_EQ(queue.GetCount(), 0);
        EXPECT_TRUE(player->Played.isEmpty());
        ask({"802", "0", first});
        ASSERT_EQ(queue.GetCount(), 1);
        EXPECT_EQ(player->Played, QStringList{first});
        EXPECT_EQ(ask({"125"}), "1\n");
        EXPECT_EQ(ask({"117"}), "1\n");
        EXPECT_EQ(ask({"121"}), "0\n");
        player->Length = 183;
        player->Position = 20;
        EXPECT_EQ(ask({"113"}), "183\n");
        ask({"114", "90"});
        EXPECT_EQ(ask({"122"}), "90\n");

        QStringList fields = fieldsOf(ask({"110"}));
        ASSERT_EQ(fields.size(), 17);
        EXPECT_EQ(fields[0], "Platform 1");
        EXPECT_EQ(fields[1], "Ivy Marsh");
        EXPECT_EQ(fields[2], "Night Trains");
        EXPECT_EQ(fields[6], "1");
        EXPECT_EQ(fields[7], "183");
        EXPECT_EQ(fields[8], first);
        const QStringList entry = fieldsOf(ask({"119", "0"}));
        ASSERT_EQ(entry.size(), 5);
        EXPECT_EQ(entry[3], first);

        // Tabs, line breaks and other control characters in a tag cannot add fields or records:
        // a text field has them as blanks, a path holding one is left out rather than handed over
        // changed. The reply is the result line and one record line.
        const QString tab = "' || char(9) || '", newline = "' || char(10) || '", cr = "' || char(13) || '";
        const QString others = "' || char(11) || char(12) || char(27) || char(127) || char(133) || char(8232) || '";
        Sqlite(collection, "UPDATE tblDetail SET title = 'Platform" + tab + "1" + newline + "/tmp/forged.mp3" + cr +
                               "x', comment = 'a" + tab + "b" + others + "c', album = 'Night" + cr + newline +
                               "Trains' WHERE title = 'Platform 1'");
        const QString reply = ask({"110"});
        EXPECT_EQ(reply.count('\n'), 2) << reply.toStdString();
        EXPECT_FALSE(reply.contains('\r')) << reply.toStdString();
        fields = fieldsOf(reply);
        ASSERT_EQ(fields.size(), 17);
        EXPECT_EQ(fields[0], "Platform 1 /tmp/forged.mp3 x");
        EXPECT_EQ(fields[2], "Night  Trains");
        EXPECT_EQ(fields[5], "a b      c");
        EXPECT_EQ(fields[8], first);
        TPLSEntryItem &queued = queue.GetEntry(0);
        const TPLSEntryItem kept = queued;
        const struct
        {
          QString Title, FileName, ShownTitle;
        } entries[] = {
            {"Platform\t1", "/music/tab\there.mp3", "Platform 1"},
            {"Platform\n1", "/music/line\nbreak.mp3", "Platform 1"},
            {"Platform\r\n1", "/music/return\rhere.mp3", "Platform  1"},
            {QString("Platform") + QChar(0x2028) + "1", QString("/music/separator") + QChar(0x85) + ".mp3",
             "Platform 1"},
        };
        for (const auto &e : entries) {
          queued.Title = e.Title;
          queued.FileName = e.FileName;
          const QString entryReply = ask({"119", "0"});
          EXPECT_EQ(entryReply.count('\n'), 2) << entryReply.toStdString();
          const QStringList forged = fieldsOf(entryReply);
          ASSERT_EQ(forged.size(), 5);
          EXPECT_EQ(forged[1], e.ShownTitle);
          EXPECT_EQ(forged[3], "");
        }
        queued = kept;

        ask({"101"});
        EXPECT_EQ(ask({"116"}), "1\n");
        ask({"102"});
        EXPECT_EQ(ask({"115"}), "1\n");

        // A picture for the playing track's album, only with the setting on and only a real picture.
        const QString albumPicture =
            "SELECT COALESCE(AlbumPicturePath, '') FROM tblAlbums WHERE AlbumName = 'Night Trains'";
        session.SetAutoApplyCoversFromCAD(false);
        ask({"800", "0", cover});
        EXPECT_EQ(Sqlite(collection, albumPicture), "");
        session.SetAutoApplyCoversFromCAD(true);
        ask({"800", "0", fakeCover});
        EXPECT_EQ(Sqlite(collection, albumPicture), "");
        ask({"800", "0", cover});
        EXPECT_EQ(Sqlite(collection, albumPicture), cover);

        // A stream: its title, the queue entry's title and the address, nothing else.
        const QString address = "http://radio.example/live";
        const int stream = GetPLSDataModule()->EnqueueStream(address, "Radio Example", -1);
        queue.SetCurrentIndex(stream);
        player->File = address;
        player->Stream = true;
        session.SetStreamTitle("Live Set");
        fields = fieldsOf(ask({"110"}));
        ASSERT_EQ(fields.size(), 17);
        EXPECT_EQ(fields[0], "Live Set");
        EXPECT_EQ(fields[1], "Radio Example");
        EXPECT_EQ(fields[8], address);
        for (int i : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16})
          EXPECT_EQ(fields[i], "") << "field " << i + 1;
        player->Stream = false;
        player->File = first;
        queue.SetCurrentIndex(0);

        // The registered client hears state changes, track information, ratings and covers.
        {
          TRemoteListener listener;
          ASSERT_TRUE(listener.WaitFor("result 1"));
          player->setState(psPaused);
          EXPECT_TRUE(listener.WaitFor("user 126 2"));
          player->setState(psPlaying);
          EXPECT_TRUE(listener.WaitFor("user 126 1"));
          // Stopped between two tracks: nothing yet.
          player->setState(psStopped);
          EXPECT_FALSE(listener.Lines().contains("user 126 0"));
          player->StoppedByUser = true;
          player->setState(psStopped);
          EXPECT_TRUE(listener.WaitFor("user 126 0"));
          NotifyLumoraEvent<TLumoraApplicationEventManager>(44, -1, nullptr);
          EXPECT_TRUE(listener.WaitFor("user 123 0"));
          NotifyLumoraEvent<TLumoraApplicationEventManager>(66, TVXAClassHelper::RatingToByte(7), nullptr);
          EXPECT_TRUE(listener.WaitFor("user 639 7"));
          NotifyLumoraEvent<TLumoraApplicationEventManager>(114, cover, nullptr);
          EXPECT_TRUE(listener.WaitFor("copydata 800 " + cover));
          listener.Stop();
        }
        // Gone: forgotten, and nothing waits for it.
        EXPECT_TRUE(WaitUntil([&] { return !Form.RemoteControl()->Server().RegisteredClient(); }, 5000));
        QElapsedTimer timer;
        timer.start();
        player->setState(psPlaying);
        NotifyLumoraEvent<TLumoraApplicationEventManager>(44, -1, nullptr);
        EXPECT_LT(timer.elapsed(), 1000);

        // A peer of another user is closed without an answer.
        TRemoteControlServer::SetPeerCheck([](qintptr) { return false; });
        const TRemoteRun refused = RunRemoteClient({"109"});
        TRemoteControlServer::SetPeerCheck(nullptr);
        EXPECT_EQ(refused.ExitCode, 3);
        EXPECT_EQ(refused.Output, "");

        // Closing is announced.
        TRemoteListener last;
        ASSERT_TRUE(last.WaitFor("result 1"));
        Form.grab().save(BinaryDir() + "/remote-control-main-window.png");
        EXPECT_TRUE(Form.close());
        EXPECT_TRUE(last.WaitFor("user 129 0"));
      },
      factory);
}

} // namespace remotecontrolendtoendtest
