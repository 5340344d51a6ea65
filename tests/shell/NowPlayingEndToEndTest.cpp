// What plays, as the desktop and the now-playing page see it: the running program with two MP3
// tracks of the collection in the queue plays the first through the built-in player (into a WAV
// file on a test clock), its now-playing data is read in the background, playerctl on the test's
// own bus reads its title and state and pauses it, and the now-playing page is rendered into the
// temporary folder.

#include "EventRecorder.h"
#include "JobActionsTestSupport.h"
#include "PlayerTestSupport.h"
#include "WavPlayerFactory.h"
#include "PrivateSessionBus.h"
#include "RemoteClientProcess.h"
#include "Typing.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "platform/hotkeys/MediaKeys.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "ui/controls/EllipsLabelUnit.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <cmath>

#include <QDBusConnection>
#include <QDockWidget>

using namespace lumora::test;
using namespace player_test;

namespace nowplayinge2e {

TRemoteRun playerctl(const QStringList &Arguments)
{
  return RunServing("playerctl", QStringList{"-p", "lumorastudio"} + Arguments);
}

// A press and release of the left button at At, as a user clicks there.
void click(QWidget *Widget, QPoint At)
{
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(At), Widget->mapToGlobal(QPointF(At)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &event);
  }
  QCoreApplication::processEvents();
}

} // namespace nowplayinge2e

TEST(NowPlayingEndToEnd, TheDesktopAndTheNowPlayingPageSeeWhatPlays)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("nowplaying-e2e");
  const QString root = scratch + "/music";
  ASSERT_TRUE(QFile::copy(ToneFile("nowplaying-e2e", 440, 0.25, 20, "mp3"), scratch + "/base.mp3"));
  MakeTracks(scratch, {{root + "/Aster Vale/01.mp3", "Aster Vale", "First Light", "Morning", "1", "2006"},
                       {root + "/Aster Vale/02.mp3", "Aster Vale", "First Light", "Evening", "2", "2006"}});
  AddToCollection(collection, root, scratch, 2);
  {
    TRegLumora settings;
    settings.SetPlayerType(1);
    settings.SetBASSUseCrossfader(false);
    settings.SetEqualizer(false);
  }
  TVirtualPlayerClock clock;
  const QString wav = BinaryDir() + "/nowplaying-e2e.wav";
  QFile::remove(wav);
  const TPlayerManager::TPlayerFactory factory = WavPlayerFactory(clock, wav);

  Start(
      [&](TLumoraMainForm &Form) {
        TBassPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr;
        ASSERT_TRUE(player);
        ASSERT_TRUE(Form.MediaKeys());
        ASSERT_TRUE(Form.MediaKeys()->Register(
            QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "now-playing-e2e")));
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        queue.Clear();
        QStringList files;
        for (const char *title : {"Morning", "Evening"}) {
          const QString name = QStringLiteral("%1.mp3").arg(files.size() + 1, 2, 10, QChar('0'));
          files << root + "/Aster Vale/" + name;
          const int id = Sqlite(collection, "SELECT detail_id FROM tblDetail WHERE filename = '" + name + "'").toInt();
          ASSERT_GT(id, 0);
          queue.AddEntry(id, files.last(), 20, "Aster Vale", title, 0, 0, "First Light", "");
        }
        queue.SetCurrentIndex(0);
        TNowPlayingMetaDataManager &manager = GetNowPlayingMetaDataManager();
        QString page;
        const auto connection = QObject::connect(&manager, &TNowPlayingMetaDataManager::PageReady, &manager,
                                                 [&page](const QString &Page) { page = Page; });

        // While the collection is being written the read waits; the player's next tick after it starts it.
        TAdoConnection &main = TLumoraDataModules::Get()->Collection().DBEConnection();
        main.BeginTrans();
        Form.ActionDataModule()->FindAction("PlayAction")->trigger();
        ASSERT_TRUE(player->IsPlaying());
        EXPECT_EQ(player->GetFileName(), files[0]);
        EXPECT_FALSE(WaitUntil([&] { return manager.Data().FileName == files[0]; }, 1000));
        main.CommitTrans();
        clock.Advance(1000);
        ASSERT_TRUE(WaitUntil([&] { return manager.Data().FileName == files[0] && manager.GetDetailId() > 0; }));
        QString title;
        manager.GetTitleText(title);
        EXPECT_EQ(title, "1/2. Aster Vale - Morning (2006) from First Light");

        TRemoteRun run = nowplayinge2e::playerctl({"metadata", "xesam:title"});
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Output.trimmed(), "Morning");
        run = nowplayinge2e::playerctl({"metadata", "xesam:artist"});
        EXPECT_EQ(run.Output.trimmed(), "Aster Vale");
        // The length as soon as the player knows it: an MP3 without a frame count learns it while it
        // plays (the test's clock moves only when told), and the desktop is told again then.
        EXPECT_TRUE(WaitUntil([&] {
          clock.Advance(100);
          run = nowplayinge2e::playerctl({"metadata", "mpris:length"});
          return run.Output.trimmed() == "20000000";
        })) << run.Output.toStdString();
        run = nowplayinge2e::playerctl({"status"});
        EXPECT_EQ(run.Output.trimmed(), "Playing");

        // The page of the playing track, from the collection, through the template's "ear.xsl".
        ASSERT_TRUE(WaitUntil([&] { return !page.isEmpty(); }));
        QObject::disconnect(connection);
        const QString temp = L2Global()->GetTempFolder();
        EXPECT_TRUE(page.startsWith(temp)) << page.toStdString();
        EXPECT_TRUE(QFileInfo(page).fileName().startsWith("ear_"));
        const QString html = QString::fromUtf8(ReadFile(page));
        EXPECT_TRUE(html.contains("Morning")) << html.left(400).toStdString();
        EXPECT_TRUE(QFile::exists(manager.GetDocumentFile()));
        EXPECT_EQ(QFileInfo(manager.GetDocumentFile()).fileName(), "ear.xml");
        EXPECT_TRUE(ReadFile(manager.GetDocumentFile()).contains("Morning"));
        // The detail pane beside the browser shows that page in the program's HTML view.
        TEARFrame *pane = Form.EARFrame();
        ASSERT_TRUE(pane);
        Form.BrowserFrame()->RightSidebar()->show();
        pane->Activate();
        ASSERT_TRUE(WaitUntil([&] { return pane->CurrentDocument() == page; }))
            << pane->CurrentDocument().toStdString();
        // Shown again on activation: the text is read once the last load has ended.
        QString paneText;
        EXPECT_TRUE(WaitUntil([&] {
          pane->WebView()->WaitForLoad();
          paneText = pane->WebView()->PageText();
          return paneText.contains("Morning");
        })) << paneText.left(300).toStdString()
            << " in " << pane->CurrentDocument().toStdString();
        EXPECT_TRUE(pane->WebView()->SavePdf(BinaryDir() + "/nowplaying-detail-pane.pdf"));
        Form.grab().save(BinaryDir() + "/nowplaying-detail-pane.png");
        // With the browser off the screen the page waits for the next activation.
        Form.BrowserFrame()->hide();
        pane->Activate();
        EXPECT_TRUE(pane->NeedsReload());
        Form.BrowserFrame()->show();
        pane->Activate();
        EXPECT_FALSE(pane->NeedsReload());
        pane->WebView()->WaitForLoad();

        // The desktop pauses the player: state 2, told to the program as application event 39.
        {
          TRecording<TLumoraApplicationEventManager> events;
          run = nowplayinge2e::playerctl({"pause"});
          EXPECT_EQ(run.ExitCode, 0);
          EXPECT_TRUE(WaitUntil([&] { return player->GetState() == psPaused; }));
          EXPECT_EQ(int(player->GetState()), 2);
          EXPECT_TRUE(WaitUntil([&] { return events.Find(39) != nullptr; }));
        }
        run = nowplayinge2e::playerctl({"status"});
        EXPECT_EQ(run.Output.trimmed(), "Paused");
        // Play goes on where it paused.
        run = nowplayinge2e::playerctl({"play"});
        EXPECT_TRUE(WaitUntil([&] { return player->IsPlaying(); }));
        EXPECT_EQ(player->GetFileName(), files[0]);
        // The desktop moves the playing track to a place and reads where it is.
        run = nowplayinge2e::playerctl({"position", "7"});
        EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
        EXPECT_TRUE(WaitUntil([&] { return player->GetPosition() == 7; })) << player->GetPosition();
        // The place as the desktop reads it, the property itself: playerctl adds the time since it
        // asked, as the track plays on, however long a busy machine made it take.
        run = RunServing("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.lumorastudio",
                                       "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                                       "string:org.mpris.MediaPlayer2.Player", "string:Position"});
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_NEAR(run.Output.section("int64", 1).trimmed().toLongLong() / 1e6, 7.0, 0.5) << run.Output.toStdString();
        // A step forward and back is a seek from where it plays.
        run = nowplayinge2e::playerctl({"position", "3+"});
        EXPECT_TRUE(WaitUntil([&] { return player->GetPosition() == 10; })) << player->GetPosition();
        run = nowplayinge2e::playerctl({"position", "4-"});
        EXPECT_TRUE(WaitUntil([&] { return player->GetPosition() == 6; })) << player->GetPosition();

        // A track of the album list on the pane, clicked, plays.
        pane->WebView()->WaitForLoad();
        const QVariant clicked = pane->WebView()->RunScript(
            "(function() { var links = Array.from(document.querySelectorAll('[data-call=\"PlayItem\"]'));"
            " if (links.length < 2) return links.length; links[1].click(); return -1; })()");
        EXPECT_EQ(clicked.toInt(), -1) << "the album's tracks are links";
        EXPECT_TRUE(WaitUntil([&] { return player->GetFileName() == files[1] && player->IsPlaying(); }))
            << player->GetFileName().toStdString();

        // Stopped, the desktop sees nothing playing and the empty page is rendered.
        Form.ActionDataModule()->FindAction("StopAction")->trigger();
        EXPECT_TRUE(WaitUntil([&] { return QFileInfo(manager.GetXSLFile()).fileName() == "nofile.xsl"; }));
        run = nowplayinge2e::playerctl({"status"});
        EXPECT_EQ(run.Output.trimmed(), "Stopped");
        run = nowplayinge2e::playerctl({"metadata", "xesam:title"});
        EXPECT_TRUE(run.Output.trimmed().isEmpty()) << run.Output.toStdString();
        EXPECT_TRUE(QString::fromUtf8(ReadFile(manager.GetPageFile())).contains("No Track Playing"));
        Form.grab().save(BinaryDir() + "/nowplaying-main-window.png");
      },
      factory);
}

// A cover kept in the tags only (no picture file in the folder): the album's tile shows it, and
// the desktop is given a picture of it while the track plays.
TEST(NowPlayingEndToEnd, ACoverInTheTagsShowsOnTheAlbumTileAndToTheDesktop)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tag-cover-e2e");
  const QString root = scratch + "/music";
  ASSERT_TRUE(QFile::copy(ToneFile("tag-cover-e2e", 440, 0.25, 20, "mp3"), scratch + "/base.mp3"));
  const QString file = root + "/Iris Pane/01.mp3";
  MakeTracks(scratch, {{file, "Iris Pane", "Glass Garden", "Prism", "1", "2009"}});
  const QString jpeg = scratch + "/cover.jpg";
  ASSERT_EQ(RunProgram("ffmpeg",
                       {"-loglevel", "error", "-f", "lavfi", "-i", "color=c=red:s=200x200", "-frames:v", "1", jpeg}),
            0);
  QByteArray err;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", R"PY(
import sys
from mutagen.id3 import ID3, APIC
tag = ID3(sys.argv[1])
tag.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="", data=open(sys.argv[2], "rb").read()))
tag.save(sys.argv[1], v2_version=3)
)PY",
                        file, jpeg},
                       nullptr, &err),
            0)
      << err.toStdString();
  TAddFilesOptions options;
  options.LookForTagPictures = true;
  AddToCollection(collection, root, scratch, 1, "*.mp3;", options);
  ASSERT_EQ(Sqlite(collection, "SELECT length(AlbumPicture) > 0 FROM tblAlbums WHERE AlbumName = 'Glass Garden'"), "1");
  {
    TRegLumora settings;
    settings.SetPlayerType(1);
    settings.SetBASSUseCrossfader(false);
    settings.SetPicSize(96);
  }
  TVirtualPlayerClock clock;
  const TPlayerManager::TPlayerFactory factory = WavPlayerFactory(clock, BinaryDir() + "/tag-cover-e2e.wav");

  Start(
      [&](TLumoraMainForm &Form) {
        Form.resize(1280, 800);
        Form.BrowserFrame()->ViewAction(1)->trigger();
        QCoreApplication::processEvents();
        TAlbumBrowserViewFrame *browser = Form.AlbumBrowser();
        ASSERT_TRUE(browser);
        TDBAlbumItem *album = nullptr;
        for (const auto &node : browser->Model()->Roots())
          if (TDBAlbumItem *item = browser->AlbumView().Album(node->AlbumIndex);
              item && item->AlbumName == "Glass Garden")
            album = item;
        ASSERT_TRUE(album);
        EXPECT_FALSE(album->NoPicture);
        ASSERT_TRUE(WaitUntil([&] {
          const auto *cached = browser->AlbumView().GetCachedThumbnail(*album, true);
          return cached != nullptr;
        }));
        browser->Tree()->viewport()->update();
        QCoreApplication::processEvents();
        const QImage shot = Form.grab().toImage();
        shot.save(BinaryDir() + "/album-browser-tag-cover.png");

        ASSERT_TRUE(Form.MediaKeys());
        ASSERT_TRUE(
            Form.MediaKeys()->Register(QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "tag-cover-e2e")));
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        queue.Clear();
        const int id = Sqlite(collection, "SELECT detail_id FROM tblDetail WHERE filename = '01.mp3'").toInt();
        queue.AddEntry(id, file, 20, "Iris Pane", "Prism", 0, 0, "Glass Garden", "");
        queue.SetCurrentIndex(0);
        TNowPlayingMetaDataManager &manager = GetNowPlayingMetaDataManager();
        Form.ActionDataModule()->FindAction("PlayAction")->trigger();
        clock.Advance(1000);
        ASSERT_TRUE(WaitUntil([&] { return manager.Data().FileName == file && manager.GetDetailId() > 0; }));
        TRemoteRun run;
        ASSERT_TRUE(WaitUntil([&] {
          run = nowplayinge2e::playerctl({"metadata", "mpris:artUrl"});
          return run.Output.trimmed().startsWith("file://");
        })) << run.Output.toStdString();
        const QString art = QUrl(run.Output.trimmed()).toLocalFile();
        const QImage picture(art);
        EXPECT_EQ(picture.size(), QSize(200, 200)) << art.toStdString();
        Form.ActionDataModule()->FindAction("StopAction")->trigger();
      },
      factory);
}

// A new title saved in the quick edit panel for the playing track, the way a user does it with
// the cross-fader on as it is by default: the row clicked, the side bar's "Quick Edit" tab, the
// title typed, Apply, and back to the "Now Playing" tab. The pane shows it, as do the strip, the
// queue's row and the desktop, as after an edit in the tag editor.
TEST(NowPlayingEndToEnd, AQuickEditOfThePlayingTrackIsWhatThePaneAndTheDesktopSay)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("nowplaying-quick-edit-e2e");
  const QString root = scratch + "/music";
  ASSERT_TRUE(QFile::copy(ToneFile("nowplaying-quick-edit-e2e", 440, 0.25, 20, "mp3"), scratch + "/base.mp3"));
  const QString file = root + "/Aster Vale/01.mp3";
  MakeTracks(scratch, {{file, "Aster Vale", "First Light", "Morning", "1", "2006"}});
  AddToCollection(collection, root, scratch, 1);
  {
    TRegLumora settings;
    settings.SetPlayerType(1);
    EXPECT_TRUE(settings.GetBASSUseCrossfader());
    settings.SetEqualizer(false);
  }
  TVirtualPlayerClock clock;
  const TPlayerManager::TPlayerFactory factory = WavPlayerFactory(clock, BinaryDir() + "/nowplaying-quick-edit.wav");

  Start(
      [&](TLumoraMainForm &Form) {
        Form.resize(1280, 800);
        TBassPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr;
        ASSERT_TRUE(player);
        ASSERT_TRUE(Form.MediaKeys()->Register(
            QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "now-playing-quick-edit-e2e")));
        TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Aster Vale'");
        ASSERT_TRUE(container);
        emit Form.DatabaseList()->Tree()->doubleClicked(container->Model()->index(0, 0));
        ASSERT_TRUE(player->IsPlaying());
        clock.Advance(1000);
        TNowPlayingMetaDataManager &manager = GetNowPlayingMetaDataManager();
        ASSERT_TRUE(WaitUntil([&] { return manager.Data().Title == "Morning" && manager.GetDetailId() > 0; }));
        TEARFrame *pane = Form.EARFrame();
        ASSERT_TRUE(pane);
        const auto paneSays = [&](const char *Title) {
          QString text;
          const bool said = WaitUntil([&] {
            pane->WebView()->WaitForLoad();
            text = pane->WebView()->PageText();
            return text.contains(QLatin1String(Title));
          });
          EXPECT_TRUE(said) << Title << " not in: " << text.left(300).toStdString();
        };
        paneSays("Morning");

        QElapsedTimer pages;
        pages.start();
        const auto pageMade =
            QObject::connect(&manager, &TNowPlayingMetaDataManager::PageReady, &manager, [&pages] { pages.restart(); });
        // The row clicked: the track list tells the side bar which file is chosen.
        ClickTreeIndex(Form.DatabaseList()->Tree(), container->Model()->index(0, 0));
        auto *tabs = Form.BrowserFrame()->findChild<QTabBar *>(QStringLiteral("RightTBXImageTabSet"));
        ASSERT_TRUE(tabs);
        nowplayinge2e::click(tabs, tabs->tabRect(2).center());
        TQuickEditFrame *panel = Form.QuickEdit();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(WaitUntil([&] { return panel->isVisible() && panel->CurrentFile() == file; }));
        panel->UseCapitalizerAction->setChecked(false);
        QLineEdit *title = panel->Box(QStringLiteral("Title"))->lineEdit();
        ASSERT_TRUE(title);
        title->setFocus();
        title->selectAll();
        TypeKeys(title, QStringLiteral("Morning Glory"));
        auto *bar = panel->findChild<QToolBar *>(QStringLiteral("QuickEditToolBar"));
        ASSERT_TRUE(bar);
        QWidget *apply = bar->widgetForAction(panel->ApplyAction);
        ASSERT_TRUE(apply);
        nowplayinge2e::click(apply, apply->rect().center());
        // The user looks back at the pane once the reads the save started are over and their
        // pages made, not before.
        ASSERT_TRUE(WaitUntil([&] {
          const bool made = !manager.InfoWorkerRunning() &&
                            QString::fromUtf8(ReadFile(manager.GetPageFile())).contains("Morning Glory");
          return made && pages.elapsed() >= 500;
        })) << manager.GetPageFile().toStdString();
        nowplayinge2e::click(tabs, tabs->tabRect(0).center());
        ASSERT_TRUE(WaitUntil([&] { return pane->isVisible(); }));
        paneSays("Morning Glory");
        QObject::disconnect(pageMade);

        TInternalPlayerFrame *strip = Form.PlayerPanel();
        EXPECT_TRUE(WaitUntil([&] {
          clock.Advance(100);
          return manager.Data().Title == "Morning Glory" && strip->TitleLabel()->text().contains("Morning Glory");
        })) << strip->TitleLabel()->text().toStdString();
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        ASSERT_EQ(queue.GetCount(), 1);
        EXPECT_EQ(queue.GetEntry(0).Title, "Morning Glory");
        // The now-playing page the detail pane shows is made again with it.
        EXPECT_TRUE(WaitUntil([&] {
          return QString::fromUtf8(ReadFile(manager.GetPageFile())).contains("Morning Glory");
        })) << manager.GetPageFile().toStdString();
        // Its title stands out from its band: at least the contrast that readable text needs.
        const QString html = QString::fromUtf8(ReadFile(manager.GetPageFile()));
        const QRegularExpression h1(
            QStringLiteral("h1 \\{[^}]*[^-]color: (#[0-9A-Fa-f]{6});[^}]*background: (#[0-9A-Fa-f]{6});"));
        const QRegularExpressionMatch style = h1.match(html);
        ASSERT_TRUE(style.hasMatch()) << html.left(800).toStdString();
        const auto luminance = [](const QColor &Colour) {
          const auto channel = [](double Value) {
            return Value <= 0.03928 ? Value / 12.92 : std::pow((Value + 0.055) / 1.055, 2.4);
          };
          return 0.2126 * channel(Colour.redF()) + 0.7152 * channel(Colour.greenF()) + 0.0722 * channel(Colour.blueF());
        };
        const double text = luminance(QColor(style.captured(1))), band = luminance(QColor(style.captured(2)));
        EXPECT_GE((std::max(text, band) + 0.05) / (std::min(text, band) + 0.05), 4.5)
            << style.captured(1).toStdString() << " on " << style.captured(2).toStdString();
        TRemoteRun run;
        EXPECT_TRUE(WaitUntil([&] {
          run = nowplayinge2e::playerctl({"metadata", "xesam:title"});
          return run.Output.trimmed() == "Morning Glory";
        })) << run.Output.toStdString();
        Form.grab().save(BinaryDir() + "/nowplaying-after-quick-edit.png");
        Form.ActionDataModule()->FindAction("StopAction")->trigger();
      },
      factory);
}
