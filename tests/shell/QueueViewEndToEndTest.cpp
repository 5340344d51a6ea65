// The queue view in the running program: three tracks of the collection dropped on it show as
// rows, a double click on the second plays it through the built-in player (into a WAV file on a
// test clock) and marks its row, Delete removes the third, and the closing program remembers the
// playing entry as the last file.

#include "JobActionsTestSupport.h"
#include "ModalDialogs.h"
#include "PlayerTestSupport.h"
#include "WavPlayerFactory.h"

#include "core/types/IntegerListUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/DesktopAlertUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "player/NowPlayingEnqueueUnit.h"
#include "player/NowPlayingAutoEnqueueUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"
#include "playlists/AddURLFormUnit.h"
#include "playlists/dialogs/EnqueueSimiliarFormUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "ui/trees/VXADragTree.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "ui/controls/VXASpinEx.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFileInfo>
#include <QPointer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace lumora::test;
using namespace player_test;

namespace {

// Generated MP3 tracks below Scratch + "/music" in the collection, and the built-in player
// without crossfade or equalizer, so that the engine's file sink hears each track whole.
void queueViewCollection(const QString &Collection, const QString &Scratch, const QList<TTestTrack> &Tracks)
{
  // ASSERT_TRUE returns from this helper alone, so a failed copy skips the rest of the setup here
  // and each caller has to ask HasFatalFailure() itself. The scratch directory's name goes into
  // ToneFile, so the two tests ask for differently named tones.
  ASSERT_TRUE(QFile::copy(ToneFile(QFileInfo(Scratch).fileName(), 440, 0.25, 4, "mp3"), Scratch + "/base.mp3"));
  MakeTracks(Scratch, Tracks);
  AddToCollection(Collection, Scratch + "/music", Scratch, Tracks.size());
  // The player settings are written before either test calls Start, so that they are in place when
  // the program comes up.
  TRegLumora settings;
  settings.SetPlayerType(1);
  settings.SetBASSUseCrossfader(false);
  settings.SetEqualizer(false);
}

} // namespace

// One long scenario on a single queue, where each step starts from the rows the last one left. The
// row count goes 3 after the drop, 2 after Delete, 3 and back to 2 around the URL, 4 after the
// similar tracks and 5 after the database dialog. A new step has to restore the count or be placed
// with that in mind.
TEST(QueueViewEndToEnd, DroppedTracksArePlayedMovedAndRemovedInTheQueueView)
{
  const QString collection = StartedCollection();
  // Declared before the clock and the program run, so it is destroyed after them, on an early
  // return from an ASSERT as well as at the normal end.
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("queue-view-e2e");
  const QString root = scratch + "/music";
  queueViewCollection(collection, scratch,
                      {{root + "/Lark Hill/01.mp3", "Lark Hill", "Tides", "North", "1", "2005"},
                       {root + "/Lark Hill/02.mp3", "Lark Hill", "Tides", "South", "2", "2005"},
                       {root + "/Lark Hill/03.mp3", "Lark Hill", "Tides", "West", "3", "2005"}});
  // A fatal failure inside the helper has ended just the helper; without this check the test would
  // go on with a half-built collection.
  if (HasFatalFailure())
    return;
  // Lark Hill is related to itself, so that its tracks are "similar" to each other.
  Sqlite(collection, "INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) SELECT Artist_ID, "
                     "Artist_ID, 1 FROM tblArtists WHERE ArtistName = 'Lark Hill'");
  // INSERT ... SELECT succeeds even when no artist matches. A count of exactly 1 shows that the
  // artist exists once and that the table held nothing else.
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblArtistRelations"), "1");
  // The second track's album has two discs; the alert shows a disc icon for each.
  ASSERT_EQ(RunProgram("/usr/bin/python3", {"-c",
                                            "import sys; from mutagen.id3 import ID3, TPOS; t = ID3(sys.argv[1]); "
                                            "t.add(TPOS(encoding=3, text='1/2')); t.save()",
                                            root + "/Lark Hill/02.mp3"}),
            0);
  // The album's picture, for the desktop alert.
  QImage cover(120, 120, QImage::Format_RGB32);
  // A single flat colour stays the same when the picture is scaled, so one pixel of the alert can
  // later be compared with it exactly. PNG is lossless and keeps the value too.
  cover.fill(QColor(200, 30, 40));
  ASSERT_TRUE(cover.save(scratch + "/tides.png"));
  Sqlite(collection, "UPDATE tblAlbums SET AlbumPicturePath = '" + scratch + "/tides.png' WHERE AlbumName = 'Tides'");
  // An UPDATE that matches no row reports no error, so the count is what proves that the album got
  // its picture.
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblAlbums WHERE AlbumPicturePath <> ''"), "1");
  // The clock lives outside the callback because both the callback and the player factory use it.
  // The test moves it forward with Advance instead of waiting for the track in real time.
  TVirtualPlayerClock clock;
  const QString wav = BinaryDir() + "/queue-view-e2e.wav";
  // Clears the output of an earlier run. The result is ignored, since remove() also returns false
  // when there is no such file.
  QFile::remove(wav);
  // The order here is the order of the drop, so an index into this list is also the row of the
  // file until rows are removed or added.
  const QStringList files{root + "/Lark Hill/01.mp3", root + "/Lark Hill/02.mp3", root + "/Lark Hill/03.mp3"};

  // Start gets the steps to run on the main form and the factory for the player. An ASSERT inside
  // the callback leaves only the callback, so the checks after Start still run.
  Start(
      [&](TLumoraMainForm &Form) {
        // A missing host gives a null player instead of a call through a null pointer, and the
        // ASSERT below then ends the steps.
        TBassPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr;
        ASSERT_TRUE(player);
        auto *view = Form.findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame"));
        ASSERT_TRUE(view);
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        // The queue's data and the frame's rows are separate: the list is emptied directly, and
        // Rebuild() then brings the view in line. Later checks read both sides for the same
        // reason.
        queue.Clear();
        view->Rebuild();
        view->grab().save(BinaryDir() + "/queue-view-empty-queue.png");
        // The drop is driven by its three stages rather than by a mouse: BeginDrop, one AddFile
        // for each file, then EndDrop with the number of files, here 3.
        view->Enqueue().BeginDrop(0, -1);
        for (const QString &file : files)
          view->Enqueue().AddFile(file);
        view->Enqueue().EndDrop(3);
        ASSERT_EQ(view->EntryCount(), 3);
        EXPECT_EQ(view->Rows()->CellText(1, apcTitle), "South");
        EXPECT_EQ(view->Rows()->CellText(1, apcArtist), "Lark Hill");
        // A positive id shows that the entry was matched to a track of the collection; the play
        // count and history checks below depend on that link.
        EXPECT_GT(queue.GetEntry(1).DetailId, 0);

        // The system menu's copy names the playing track: greyed while the player has none.
        auto *copy = Form.findChild<QAction *>(QStringLiteral("CopyNowPlayingInformationAction"));
        ASSERT_TRUE(copy);
        // Compared with the player's own state instead of a fixed false, so the check holds
        // whether or not the player already has a file at this point.
        EXPECT_EQ(copy->isEnabled(), !player->GetFileName().isEmpty());
        const QModelIndex second = view->Rows()->index(1, 2);
        // Emitting doubleClicked by hand does not move the current row as a real click would, so
        // the row is made current first.
        view->Tree()->setCurrentIndex(second);
        emit view->Tree()->doubleClicked(second);
        ASSERT_TRUE(player->IsPlaying());
        // The action is waited for, as its state may follow the start of playback with a delay.
        EXPECT_TRUE(WaitUntil([&] { return copy->isEnabled(); }));
        EXPECT_EQ(player->GetFileName(), files[1]);
        EXPECT_TRUE(view->Rows()->IsCurrentRow(1));

        // Past its half the play is in the collection.
        const QString id = Sqlite(collection, "SELECT detail_id FROM tblDetail WHERE filename = '02.mp3'");
        const QString counter = "SELECT PlayCounter FROM tblDetail WHERE detail_id = " + id;
        // Read before the clock moves, so that the test can ask for an increase of one whatever
        // the counter held. Text that is not a number reads as 0.
        const int before = Sqlite(collection, counter).toInt();
        // The track lasts 4 seconds, so 2500 ms is beyond its half at 2000 ms but short of its
        // end: the play counts and the second entry is still the playing one.
        clock.Advance(2500);
        // The history row is polled for, and the counter is read once after it has appeared, with
        // no wait of its own.
        EXPECT_TRUE(WaitUntil(
            [&] { return Sqlite(collection, "SELECT COUNT(*) FROM tblHistory WHERE detail_id = " + id) == "1"; }));
        EXPECT_EQ(Sqlite(collection, counter).toInt(), before + 1);

        // The track change's desktop alert shows what plays.
        TRegLumora().SetDesktopAlertsWhenInactive(false);
        // The player's file name and the metadata manager's data are separate state. The copy and
        // the alert are tried only after the manager has caught up with the second track.
        ASSERT_TRUE(WaitUntil([&] { return GetNowPlayingMetaDataManager().Data().FileName == files[1]; }));
        // Emptied first, so that the text found below must come from this trigger and not from
        // earlier clipboard content.
        QApplication::clipboard()->clear();
        copy->trigger();
        EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Lark Hill - South")))
            << QApplication::clipboard()->text().toStdString();
        // The event is raised by hand, and the alert is expected as soon as the call returns,
        // without a wait.
        NotifyLumoraEvent<TLumoraApplicationEventManager>(43, -1, nullptr);
        ASSERT_TRUE(ShownDesktopAlert());
        EXPECT_TRUE(ShownDesktopAlert()->isVisible());
        ShownDesktopAlert()->Bitmap().save(BinaryDir() + "/queue-view-desktop-alert.png");
        // The point lies inside the picture's area of the alert, so it must show exactly the
        // colour the cover was filled with.
        EXPECT_EQ(QColor(ShownDesktopAlert()->Bitmap().pixel(52, 52)), QColor(200, 30, 40)) << "the album's picture";
        // The disc icons darken the row left of the release type (x 338 and 347), not the row before.
        const auto darkPixels = [&](int Left, int Right) {
          // Counts the pixels with a grey value below 180 in rows 79 to 95 and columns Left to
          // Right - 1; each comparison adds 0 or 1.
          int dark = 0;
          for (int y = 79; y < 96; ++y)
            for (int x = Left; x < Right; ++x)
              dark += qGray(ShownDesktopAlert()->Bitmap().pixel(x, y)) < 180;
          return dark;
        };
        // Columns 338 to 362 take in the starts of both icons, at 338 and 347. Columns 300 to 329
        // lie left of them and must have no dark pixel at all.
        EXPECT_GT(darkPixels(338, 363), 4) << "two disc icons";
        EXPECT_EQ(darkPixels(300, 330), 0) << "no third one";
        // The system menu's command shows it again, as a new alert.
        QPointer<TNowPlayingToasterForm> shown = ShownDesktopAlert();
        auto *again = Form.findChild<QAction *>(QStringLiteral("ShowNowPlayingTrayHintAction"));
        ASSERT_TRUE(again);
        again->trigger();
        ASSERT_TRUE(ShownDesktopAlert());
        // The QPointer turns null if the first alert has been deleted, so the comparison holds for
        // a deleted alert as well as for one that still exists, and does not rely on a dangling
        // address.
        EXPECT_NE(ShownDesktopAlert(), shown.data());

        // Selecting through the selection model leaves the current row where it was. Commands on
        // selected entries need this call, while those on the focused entry need setCurrentIndex.
        view->Tree()->selectionModel()->select(view->Rows()->index(2, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->FindAction(QStringLiteral("RemoveSelectedAction"))->trigger();
        EXPECT_EQ(view->EntryCount(), 2);
        // The removed row lay behind the playing one, so the playing entry keeps its index 1.
        EXPECT_EQ(queue.GetCurrentIndex(), 1);
        Form.grab().save(BinaryDir() + "/queue-view-main-window.png");

        // The focused row's title, browsed in the information browser: the collection's title page.
        view->Tree()->setCurrentIndex(view->Rows()->index(0, 0));
        const QString title = queue.GetEntry(0).Title;
        // Every text contains the empty string, so an empty title would make the page check below
        // pass without showing anything.
        ASSERT_FALSE(title.isEmpty());
        view->FindAction(QStringLiteral("BrowseTitleInMIBAction"))->trigger();
        auto *pages = Form.findChild<TMIBBrowserFileList *>();
        ASSERT_TRUE(pages);
        // The page loads while events are being processed, so each try runs them first. The script
        // is evaluated only once loading is over, and the wait goes on until the title is in the
        // page's text.
        EXPECT_TRUE(WaitUntil([&] {
          QCoreApplication::processEvents();
          return !pages->WebView()->IsLoading() &&
                 pages->WebView()->RunScript("document.body.innerText").toString().contains(title);
        })) << pages->WebView()->RunScript("document.body.innerText").toString().left(400).toStdString();
        Form.grab().save(BinaryDir() + "/queue-view-browse-title.png");

        // A rating key for the queue: position 8 (four stars) on the selected first entry, into its tags.
        view->Tree()->selectionModel()->select(view->Rows()->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        NotifyLumoraEvent<TLumoraApplicationEventManager>(65, 8, nullptr);
        // Ten positions span the rating range up to 255, so position 8 gives 8 * 25.5 = 204, and
        // position 6 further down gives 153.
        EXPECT_EQ(queue.GetEntry(0).Rating, 204);
        EXPECT_EQ(queue.GetEntry(1).Rating, 0) << "only the selected entry";
        // The queue's entry has its rating at once, but the file's tags are written later and have
        // to be polled.
        ASSERT_TRUE(WaitUntil([&] { return ReadTag(files[0]).value("rating").toInt() == 204; }))
            << "the rating reaches the file's tags";
        // The track list's rating keys work in the queue too: Ctrl+Shift+C (three stars) on the second entry.
        QAction *good = view->findChild<QAction *>(QStringLiteral("RatingKey6Action"));
        ASSERT_TRUE(good);
        EXPECT_EQ(good->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        view->Tree()->selectionModel()->select(view->Rows()->index(1, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        good->trigger();
        // 6 * 25.5 = 153. The first entry must keep its 204, which shows that the action follows
        // the new selection and not the earlier one.
        EXPECT_EQ(queue.GetEntry(1).Rating, 153);
        EXPECT_EQ(queue.GetEntry(0).Rating, 204);

        // "Enqueue URL..." appends a stream with its title.
        const int entries = view->EntryCount();
        QAction *enqueueUrl = view->FindAction(QStringLiteral("AddURLAction"));
        ASSERT_TRUE(enqueueUrl);
        EXPECT_TRUE(enqueueUrl->isVisible()) << "the built-in player plays streams";
        // trigger() does not return while the modal dialog is open, so the answer is queued
        // beforehand and runs in the dialog's own event loop. The click on OK closes the dialog
        // and lets trigger() return.
        QTimer::singleShot(0, [&] {
          auto *form = qobject_cast<TAddURLForm *>(QApplication::activeModalWidget());
          ASSERT_TRUE(form);
          // A stream is only queued here and not played, so nothing has to answer at this loopback
          // address.
          form->URLEdit()->setText("http://127.0.0.1:9/night");
          form->TitleEdit()->setText("Night Radio");
          form->OkButton()->click();
        });
        enqueueUrl->trigger();
        ASSERT_EQ(view->EntryCount(), entries + 1);
        // Rows count from 0, so the old row count is the index of the appended entry: with two
        // entries before, it is entry 2.
        EXPECT_EQ(queue.GetEntry(entries).FileName, "http://127.0.0.1:9/night");
        EXPECT_EQ(view->Rows()->CellText(entries, apcTitle), "Night Radio");
        // Takes the stream out again, so that the steps below find just the two tracks of the
        // collection.
        view->Tree()->selectionModel()->select(view->Rows()->index(entries, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->FindAction(QStringLiteral("RemoveSelectedAction"))->trigger();

        // The header's "Select Columns..." shows the genre column's check cleared and hides it on OK.
        QAction *selectColumns = view->FindAction(QStringLiteral("SelectColumnsAction"));
        ASSERT_TRUE(selectColumns);
        EXPECT_EQ(view->HeaderMenu()->actions(), QList<QAction *>{selectColumns});
        // The column is looked up by its id instead of a fixed position; -1 means that it was not
        // found and fails the check after the loop.
        int genre = -1;
        for (int c = 0; c < view->Rows()->columnCount(); ++c)
          if (view->Rows()->Column(c).Id == apcGenre)
            genre = c;
        ASSERT_GE(genre, 0);
        EXPECT_FALSE(view->Tree()->isColumnHidden(genre));
        QTimer::singleShot(0, [&] {
          auto *form = qobject_cast<TSelectAPColumnsForm *>(QApplication::activeModalWidget());
          ASSERT_TRUE(form);
          auto *columns = qobject_cast<QStandardItemModel *>(form->Tree()->model());
          ASSERT_TRUE(columns);
          // In the dialog's model column 1 holds the caption and column 0 the check box of the
          // same row.
          for (int row = 0; row < columns->rowCount(); ++row)
            if (columns->item(row, 1)->text() == "Genre")
              columns->item(row, 0)->setCheckState(Qt::Unchecked);
          form->grab().save(BinaryDir() + "/queue-view-select-columns.png");
          form->accept();
        });
        selectColumns->trigger();
        // The index is searched again instead of reused, so the check does not depend on the
        // columns keeping their positions when the dialog is accepted.
        genre = -1;
        for (int c = 0; c < view->Rows()->columnCount(); ++c)
          if (view->Rows()->Column(c).Id == apcGenre)
            genre = c;
        ASSERT_GE(genre, 0);
        // The hidden state is checked twice: in the tree's header and in the column's own Visible
        // flag.
        EXPECT_TRUE(view->Tree()->isColumnHidden(genre));
        EXPECT_FALSE(view->Rows()->Column(genre).Visible);

        // The menu's "Playlists" lists the collection's playlists when it opens; one of them takes
        // the queue's selected entries while the queue has the focus.
        ASSERT_GT(GetPLSDataModule()->CreatePlaylist("Evening", "", -1, ""), 0);
        QMenu *playlists = view->findChild<QMenu *>(QStringLiteral("PlaylistsMenu"));
        ASSERT_TRUE(playlists);
        EXPECT_TRUE(view->Tree()->actions().contains(playlists->menuAction()));
        QMenu *addTo = playlists->findChild<QMenu *>(QStringLiteral("AddToPlaylistMenu"));
        QMenu *play = playlists->findChild<QMenu *>(QStringLiteral("PlayPlaylistMenu"));
        ASSERT_TRUE(addTo && play);
        // A widget gets the keyboard focus only in an active window, and activation may arrive
        // later. The test therefore waits for the focus before it uses a command that depends on
        // it.
        Form.activateWindow();
        view->Tree()->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == view->Tree(); }));
        view->Tree()->selectionModel()->select(QItemSelection(view->Rows()->index(0, 0), view->Rows()->index(1, 0)),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QAction *evening = AddToPlaylistEntry(playlists, "Evening");
        ASSERT_TRUE(evening) << "the new playlist is in \"Add to Playlist\"";
        evening->trigger();
        // The inner query sorts by order_id before the names are joined, so the expected text
        // checks which tracks were added, their number and their order together.
        EXPECT_EQ(
            Sqlite(collection,
                   "SELECT group_concat(d.filename, '|') FROM (SELECT d.filename FROM tblEntries e "
                   "JOIN tblDetail d ON d.detail_id = e.detail_id JOIN tblPlaylists p ON p.playlist_id = e.playlist_id "
                   "WHERE p.Name = 'Evening' ORDER BY e.order_id) d"),
            "01.mp3|02.mp3");
        // Emitting the signal fills the menu without opening a popup, which would take over the
        // input.
        emit playlists->aboutToShow();
        // actions() returns a new list on each call, so begin() and end() must be taken from one
        // stored copy.
        const QList<QAction *> playItems = play->actions();
        EXPECT_TRUE(std::any_of(playItems.begin(), playItems.end(), [](QAction *item) {
          return item->text() == "Evening";
        })) << "\"Play Playlist\" offers it";

        // "Play Smart Playlist" is there and fills when it opens (the templates' folder may be empty).
        QMenu *smart = view->findChild<QMenu *>(QStringLiteral("PlaySmartPlaylistMenu"));
        ASSERT_TRUE(smart);
        EXPECT_TRUE(view->Tree()->actions().contains(smart->menuAction()));
        // No entry is checked, as the folder may be empty; the step shows that the menu can be
        // filled in that case too.
        emit smart->aboutToShow();
        // The program's player and enqueue commands end the menu, with their own keys.
        for (const char *name : {"PreviousAction", "PlayAction", "PauseAction", "StopAction", "NextAction",
                                 "EnqueueRandomAction", "ConfigureAutoEnqueueAction", "actCDBWizard"}) {
          // (the queue's own "Play" plays the selected entry; the program's resumes the player)
          const QList<QAction *> tree = view->Tree()->actions();
          // An object name alone is not enough, because the queue has a "PlayAction" of its own.
          // Actions whose parent is the view are passed over.
          const auto command = std::find_if(tree.begin(), tree.end(), [&](QAction *item) {
            return item->objectName() == QLatin1String(name) && item->parent() != view;
          });
          // This must be fatal, since the next line dereferences the iterator.
          ASSERT_NE(command, tree.end()) << name;
          // A widget shortcut would work only while its widget has the focus; the program's keys
          // must reach further than that.
          EXPECT_NE((*command)->shortcutContext(), Qt::WidgetShortcut) << name;
        }

        // "Enqueue Similar Tracks..." on the focused entry: two tracks of the related artists.
        const int queued = view->EntryCount();
        view->Tree()->setCurrentIndex(view->Rows()->index(0, 0));
        QTimer::singleShot(0, [&] {
          auto *form = qobject_cast<TEnqueueSimiliarForm *>(QApplication::activeModalWidget());
          ASSERT_TRUE(form);
          // The artist's relation to itself makes its three tracks candidates, so a request for 2
          // can be met in full.
          form->CountEdit()->SetValue(2);
          form->OkButton()->click();
        });
        QAction *similar = view->FindAction(QStringLiteral("EnqueueSimilarAction"));
        ASSERT_TRUE(similar);
        similar->trigger();
        ASSERT_EQ(view->EntryCount(), queued + 2);
        // Which of the tracks are picked is left open, so each new entry only has to be one of the
        // three files.
        for (int i = queued; i < queued + 2; ++i)
          EXPECT_TRUE(files.contains(queue.GetEntry(i).FileName)) << queue.GetEntry(i).FileName.toStdString();
        EXPECT_EQ(view->Rows()->CellText(queued, apcArtist), "Lark Hill");

        // "Analyze Files..." hands the selected entries to the MP3 analyzer.
        view->Tree()->selectionModel()->select(QItemSelection(view->Rows()->index(0, 0), view->Rows()->index(1, 0)),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Stays -1 if the analyzer's window is not seen, which tells that case from a window with
        // 0 files.
        int analyzed = -1;
        // (the analysis runs before the window waits for its user)
        QTimer waitForAnalyzer;
        // A single shot at 0 ms could fire while the analysis is still running and find no window.
        // The timer instead looks again every 20 ms until the analyzer is the active modal window.
        waitForAnalyzer.setInterval(20);
        QObject::connect(&waitForAnalyzer, &QTimer::timeout, [&] {
          if (auto *form = qobject_cast<TMPEGAnalyzeForm *>(QApplication::activeModalWidget())) {
            // Stopped before the window is rejected, so that no further timeout handles it a
            // second time.
            waitForAnalyzer.stop();
            analyzed = form->GetFileCount();
            form->reject();
          }
        });
        waitForAnalyzer.start();
        QAction *analyze = view->FindAction(QStringLiteral("AnalyzeFilesAction"));
        ASSERT_TRUE(analyze);
        analyze->trigger();
        // Needed when the window did not come up, as the timer would then still be polling during
        // the later steps.
        waitForAnalyzer.stop();
        EXPECT_EQ(analyzed, 2);

        // The tool bar below the rows follows "Show Toolbars"; its moves follow the selection.
        QToolBar *toolbar = view->Toolbar();
        ASSERT_TRUE(toolbar);
        // Off comes first and on last, so the tool bar is shown again for the button checks that
        // follow.
        for (const bool on : {false, true}) {
          TRegLumora().SetShowToolbars(on);
          // Writing the setting changes nothing on screen by itself in this test; the event tells
          // the open views to read it again.
          NotifyLumoraEvent<TLumoraBrowserEventManager>(24, -1, nullptr);
          // isVisibleTo(view) asks only about the state up to the view, so the answer does not
          // depend on whether the view itself is shown at the moment.
          EXPECT_EQ(toolbar->isVisibleTo(view), on);
        }
        const auto button = [&](const char *Name) { return toolbar->findChild<QToolButton *>(QLatin1String(Name)); };
        // Finds the button through its action and gives null if the action has no tool button,
        // which the loop below reports by name. The other helper looks up buttons by object name.
        const auto buttonOf = [&](const char *Action) {
          return qobject_cast<QToolButton *>(toolbar->widgetForAction(view->FindAction(QLatin1String(Action))));
        };
        for (const char *name :
             {"AddFilesAction", "AddDirectoryAction", "MoveUpAction", "MoveDownAction", "MoveNextAction",
              "RemoveSelectedAction", "ClearAction", "RandomizeAction", "RefreshAction"}) {
          ASSERT_TRUE(buttonOf(name)) << name;
          EXPECT_FALSE(buttonOf(name)->icon().isNull()) << name;
        }
        view->Tree()->selectionModel()->select(view->Rows()->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_FALSE(buttonOf("MoveUpAction")->isEnabled()) << "the first row cannot go up";
        EXPECT_TRUE(buttonOf("MoveDownAction")->isEnabled());
        // The queue now has four entries, so this selects row 3.
        view->Tree()->selectionModel()->select(view->Rows()->index(view->EntryCount() - 1, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_TRUE(buttonOf("MoveUpAction")->isEnabled());
        EXPECT_FALSE(buttonOf("MoveDownAction")->isEnabled()) << "the last row cannot go down";

        // The program's docking commands end the tool bar and the row menu; the one for the place
        // the queue is in is disabled.
        auto *frame = Form.findChild<TLumoraBrowserViewFrame *>();
        ASSERT_TRUE(frame);
        QToolButton *toSidebar = button("BTDockRSBTBXItem");
        QToolButton *toMainView = button("BTDockMFTBXItem");
        ASSERT_TRUE(toSidebar && toMainView);
        // Button and menu must share the very same action object; its enabled state then changes
        // in both places at once.
        EXPECT_EQ(toSidebar->defaultAction(), frame->FindAction("DockAPInRSBAction"));
        EXPECT_EQ(toMainView->defaultAction(), frame->FindAction("DockAPInMainViewAction"));
        EXPECT_TRUE(view->Tree()->actions().contains(toSidebar->defaultAction()));
        EXPECT_TRUE(view->Tree()->actions().contains(toMainView->defaultAction()));
        ASSERT_TRUE(frame->BottomViews().FindView("Now Playing"));
        EXPECT_TRUE(toSidebar->isEnabled());
        EXPECT_FALSE(toMainView->isEnabled());
        const int rows = view->EntryCount();
        toSidebar->click();
        EXPECT_TRUE(TLumoraSession::GetSession()->NowPlayingInSidebar());
        ASSERT_TRUE(frame->RightSidebarViews().FindView("Now Playing"));
        EXPECT_FALSE(frame->BottomBar()->isVisible());
        EXPECT_FALSE(toSidebar->isEnabled());
        EXPECT_TRUE(toMainView->isEnabled());
        // The side bar has three tabs of its own and the queue makes four, so its index is 3.
        // After the way back the count must be 3 again.
        EXPECT_EQ(frame->RightTabSet()->count(), 4);
        EXPECT_EQ(view->EntryCount(), rows) << "the queue moves with its rows";
        // Shown in the side bar, for the screenshot.
        frame->FindAction("RightSidebarAction")->setChecked(true);
        frame->RightTabSet()->setCurrentIndex(3);
        // Lets the pending layout and show events run before the parent, the visibility and the
        // screenshot are checked.
        QApplication::processEvents();
        // The view pointer from the start of the test is still used: the same frame is moved to a
        // new parent and not created anew.
        EXPECT_TRUE(frame->RightSidebar()->isAncestorOf(view));
        EXPECT_TRUE(view->isVisible());
        Form.grab().save(BinaryDir() + "/queue-view-docked-in-sidebar.png");
        // The place is held twice, in the session for the running program and in the settings for
        // later; both are checked in each direction.
        EXPECT_TRUE(TRegLumora().GetDockAPInRSB());
        // Back below the track list from the row menu's command.
        toMainView->defaultAction()->trigger();
        EXPECT_FALSE(TLumoraSession::GetSession()->NowPlayingInSidebar());
        EXPECT_TRUE(frame->BottomViews().FindView("Now Playing"));
        EXPECT_EQ(frame->RightTabSet()->count(), 3);
        EXPECT_TRUE(toSidebar->isEnabled());
        EXPECT_FALSE(toMainView->isEnabled());
        EXPECT_FALSE(TRegLumora().GetDockAPInRSB());
        QApplication::processEvents();
        EXPECT_FALSE(frame->RightSidebar()->isAncestorOf(view));

        // "Enqueue files from Database...": "Select Track" finds a title through the titles branch of
        // its library tree, and the chosen track joins the queue.
        const auto souths = [&] {
          int count = 0;
          for (int row = 0; row < view->EntryCount(); ++row)
            count += view->Rows()->CellText(row, apcTitle) == QLatin1String("South");
          return count;
        };
        // The title is already in the queue, and the similar tracks may have added it again. The
        // count is therefore taken before the dialog and compared with one more afterwards.
        const int listed = view->EntryCount(), south = souths();
        // Set inside the dialog's handler, so that a dialog that was not reached cannot pass
        // unnoticed.
        bool chose = false;
        OnModal<TSelectDBTrackForm>([&](TSelectDBTrackForm &Select) {
          Select.LocateText(72, "South");
          // The track list fills after the search has started, so its count means something only
          // after this wait.
          Select.Tracks()->WaitForFill();
          EXPECT_EQ(Select.Tracks()->GetTotalCount(), 1);
          Select.TrackList()->selectAll();
          TIntegerList chosen;
          Select.GetSelectedIds(chosen);
          // Unless exactly one id is chosen, the left side becomes an empty string. The comparison
          // then fails without reading an element of an empty list.
          EXPECT_EQ(chosen.GetCount() == 1 ? QString::number(chosen.Get(0)) : QString(), id);
          Select.grab().save(BinaryDir() + "/queue-view-select-track.png");
          chose = true;
          Select.findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        QAction *fromDatabase = view->FindAction(QStringLiteral("AddDBFilesAction"));
        ASSERT_TRUE(fromDatabase);
        fromDatabase->trigger();
        EXPECT_TRUE(chose);
        ASSERT_EQ(view->EntryCount(), listed + 1);
        EXPECT_EQ(souths(), south + 1);
        // Closing is part of the scenario: the last file is checked after Start, when the program
        // has gone through its shutdown.
        EXPECT_TRUE(Form.close());
      },
      WavPlayerFactory(clock, wav));
  TRegLumora settings;
  // The second track is still the playing entry, since every removal and addition since its start
  // took place behind row 1.
  EXPECT_EQ(settings.GetNowPlayingLastFile(), "1|" + files[1]);
}

// The queue starts with one entry and must grow to 2 and then 3 by itself: a follower is added
// when a track starts, before that track ends, so the player has an entry to go on to.
TEST(QueueViewEndToEnd, AutoEnqueueKeepsTheQueuePlayingPastItsLastEntry)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("queue-auto-enqueue-e2e");
  const QString root = scratch + "/music";
  // The third track has another artist and another folder. It is there as the wrong choice, which
  // the artist and path checks below would expose.
  queueViewCollection(collection, scratch,
                      {{root + "/Lark Hill/01.mp3", "Lark Hill", "Tides", "North", "1", "2005"},
                       {root + "/Lark Hill/02.mp3", "Lark Hill", "Tides", "South", "2", "2005"},
                       {root + "/Other/01.mp3", "Fen Moor", "Reeds", "East", "1", "2001"}});
  if (HasFatalFailure())
    return;
  {
    TRegLumora settings;
    settings.SetAutoEnqueueMode(5); // random tracks of the playing artist
    // With one track per run the queue grows in single steps, which lets the waits below ask for
    // exact counts.
    settings.SetAutoEnqueueNumTracks(1);
    // Nine is more than the three entries this test reaches, so the entry already played can stay
    // and the indexes do not shift.
    settings.SetAutoEnqueueRetainTracks(9);
    settings.SetAutoEnqueueMinimumRating(-1);
  }
  TVirtualPlayerClock clock;
  const QString wav = BinaryDir() + "/queue-auto-enqueue-e2e.wav";
  QFile::remove(wav);
  const QString first = root + "/Lark Hill/01.mp3";

  Start(
      [&](TLumoraMainForm &Form) {
        TBassPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr;
        ASSERT_TRUE(player);
        auto *view = Form.findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame"));
        ASSERT_TRUE(view);
        // The session has an auto-enqueue mode of its own, which is set here in addition to the
        // one in the settings.
        TLumoraSession::GetSession()->SetAutoEnqueueMode(5);
        TNowPlayingList &queue = GetPLSDataModule()->GetNowPlayingList();
        queue.Clear();
        view->Rebuild();
        view->Enqueue().BeginDrop(0, -1);
        view->Enqueue().AddFile(first);
        view->Enqueue().EndDrop(1);
        ASSERT_EQ(view->EntryCount(), 1);
        const QModelIndex row = view->Rows()->index(0, 2);
        view->Tree()->setCurrentIndex(row);
        emit view->Tree()->doubleClicked(row);
        ASSERT_TRUE(player->IsPlaying());

        // The playing track's information is in: one track of its artist follows it.
        ASSERT_TRUE(WaitUntil([&] { return queue.GetCount() == 2 && !view->AutoEnqueue().AutoEnqueueRunning(); }));
        EXPECT_EQ(view->EntryCount(), 2);
        // Taken as a copy, so it stays valid and unchanged while the queue grows further.
        const TPLSEntryItem added = queue.GetEntry(1);
        EXPECT_EQ(added.Artist, "Lark Hill");
        // The artist has two tracks and either may be picked, the playing one included, so only
        // the folder is fixed.
        EXPECT_TRUE(added.FileName.startsWith(root + "/Lark Hill/")) << added.FileName.toStdString();

        // The first track plays to its end; the player goes on with the added one, which in turn
        // gets a follower.
        clock.Advance(4500);
        // 4500 ms is past the end of the 4-second track. The change to the next entry is waited
        // for, and both the index and the playing state must be right in the same check.
        ASSERT_TRUE(WaitUntil([&] { return queue.GetCurrentIndex() == 1 && player->IsPlaying(); }));
        EXPECT_EQ(player->GetFileName(), added.FileName);
        EXPECT_TRUE(view->Rows()->IsCurrentRow(1));
        // The count alone could already be 3 while the run is still finishing, so the wait also
        // asks that auto-enqueue is no longer running.
        ASSERT_TRUE(WaitUntil([&] { return queue.GetCount() == 3 && !view->AutoEnqueue().AutoEnqueueRunning(); }));
        // Three entries come from an artist with two tracks, so at least one file is in the queue
        // twice; repeats are allowed.
        EXPECT_EQ(queue.GetEntry(2).Artist, "Lark Hill");
        EXPECT_TRUE(Form.close());
      },
      WavPlayerFactory(clock, wav));
}
