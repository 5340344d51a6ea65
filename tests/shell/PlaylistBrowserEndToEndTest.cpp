// From generated MP3 files to the playlist browser of the running program: a stored playlist and a
// smart playlist fill the track list when chosen; a folder and a playlist are made and the folder
// renamed from the tree's commands, and the collection file holds them. A random smart playlist of
// a large collection shows its count of matching tracks, each once.

#include "PlaylistTreeSupport.h"
#include "CollectionTestSupport.h"
#include "LocalWebServer.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "playlists/AddURLFormUnit.h"
#include "playlists/dialogs/ExportPlaylistExFormUnit.h"
#include "playlists/dialogs/EnqueueSimiliarFormUnit.h"
#include "playlists/dialogs/ImportPlaylistsFormUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "playlists/dialogs/PlaylistAutoEnqueueFormUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "playlists/dialogs/RandomSongSelectionFormUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "ui/controls/VXASpinEx.h"
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include "playlists/PlaylistCommandsUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "playlists/PlaylistNameDialogsUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include <QMimeData>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// Answers the next folder-name dialog with Name.
void AnswerFolderName(const QString &Name)
{
  // The zero timer is queued before the command is triggered and fires inside the dialog's own
  // event loop, when the form is the active modal widget. So this is called before trigger(),
  // which does not return until the dialog has been answered.
  QTimer::singleShot(0, [Name] {
    auto *form = qobject_cast<TQueryFolderForm *>(QApplication::activeModalWidget());
    ASSERT_TRUE(form);
    form->NameEdit()->setText(Name);
    form->OkButton()->click();
  });
}

// A smart playlist of one album's tracks, Count of them in the order SelectBy (5 title, 13 random).
void WriteAlbumSmartPlaylist(const QString &Name, const QString &Album, int Count, int SelectBy)
{
  // The name given here becomes both the file name and the description, and the tests look up the
  // tree node by it. Both tests write the file before they open the playlists view, so the tree
  // finds it on its first reading.
  const QString smart = L2Global()->GetSmartPlaylistsTemplateFolder();
  QDir().mkpath(smart);
  // The first arg() call fills %1 and %2 together, and the next two take the lowest marker left,
  // so Count has to come before SelectBy. Fifty random tracks of "Even" give value="50"
  // select-by="13". Name and Album go in unescaped: keep them to plain ASCII with no markup
  // characters and no percent signs.
  WriteFile(smart + "/" + Name + ".xml",
            QString("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Lumora2_dbq\" "
                    "description=\"%1\" version=\"1\">\r\n<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n"
                    "<subtracks value=\"0\"/>\r\n<fields>\r\n<field type=\"1\" name=\"tblDetail.album\" "
                    "argument=\"2\" value=\"%2\" operator=\"AND\"/>\r\n</fields>\r\n<limiter type=\"1\" "
                    "value=\"%3\" select-by=\"%4\" use=\"1\"/>\r\n</template>\r\n")
                .arg(Name, Album)
                .arg(Count)
                .arg(SelectBy)
                .toUtf8());
}

} // namespace

// The playlist holds far fewer tracks than the album, so the random choice has thousands of
// candidates and gaps between their ids to cope with. The rows are then checked for number, album,
// title and repeats.
TEST(PlaylistBrowserEndToEnd, RandomSmartPlaylistOfALargeCollectionShowsItsCountOfMatchingTracksOnce)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  InstallProgramSeams({"lumorastudio"});
  const QString scratch = MakeTempDir("playlist-browser-random-e2e");
  MakeAlbumFiles(scratch + "/music", {{"Drivers", "Highway", 3}});
  AddToCollection(collection, scratch + "/music", scratch, 3);
  // 9,000 more tracks, a third of which were deleted again (holes in the ids), half of the rest on
  // the album "Even".
  Sqlite(collection,
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 9000) INSERT INTO tblDetail "
         "(Volume_ID, path, filename, artist, title, album) SELECT (SELECT MIN(Volume_ID) FROM tblVolumes), "
         "'/gone', 'g' || x || '.mp3', 'Many', 'Song ' || x, CASE x % 2 WHEN 0 THEN 'Even' ELSE 'Odd' END FROM n");
  // With consecutive ids the deletion hits odd and even songs alike: of 4,500 "Even" tracks about
  // 3,000 stay. The check below asks for more than 2,000, which leaves room for another starting
  // id and still far exceeds the fifty wanted.
  Sqlite(collection, "DELETE FROM tblDetail WHERE artist = 'Many' AND Detail_ID % 3 = 0");
  ASSERT_GT(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Even'").toInt(), 2000);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    WriteAlbumSmartPlaylist("Fifty even songs", "Even", 50, 13);
    Form.BrowserFrame()->ViewAction(4)->trigger();
    QCoreApplication::processEvents();
    TPlaylistFrame *frame = Form.PlaylistBrowser();
    ASSERT_TRUE(frame);
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    // The tree's roots have fixed places that both tests rely on: Root(0) holds the smart
    // playlists, Root(1) the stored playlists and their folders, Root(2) the radio channels.
    TPlaylistNode *fifty = ChildNamed(*frame, frame->Model()->Root(0), "Fifty even songs");
    ASSERT_TRUE(fifty);
    frame->SelectNode(fifty);
    // Selecting the node starts filling the track list, so the rows are read only after the fill
    // has ended and the pending events have been handled.
    container.WaitForFill();
    QCoreApplication::processEvents();
    TTrackListModel &rows = *container.Model();
    ASSERT_EQ(rows.TopCount(), 50);
    // A set drops repeated ids, so a track shown twice makes it smaller than the row count: 50
    // rows with one repeat leave 49 ids.
    std::set<qint32> ids;
    for (int row = 0; row < rows.TopCount(); ++row) {
      ids.insert(rows.Top(row)->Info.DetailID);
      EXPECT_EQ(rows.Top(row)->Info.Text(itAlbum), "Even") << row;
      // The title shows that the row's details were loaded, and that it is one of the inserted
      // songs.
      EXPECT_TRUE(rows.Top(row)->Info.Text(itTitle).startsWith("Song ")) << row;
    }
    EXPECT_EQ(ids.size(), 50u);
    // The picture is kept for a person to look at; no check reads it.
    Form.grab().save(BinaryDir() + "/playlist-browser-random-smart-playlist.png");
  });
}

// The steps build on each other within one run of the program: nodes made early are used later,
// and the queue keeps growing. A second start and direct queries of the collection then show what
// was stored.
TEST(PlaylistBrowserEndToEnd, PlaylistsAndSmartPlaylistsFillTheTrackListAndFoldersAreMadeFromTheTree)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  // The windows the program's start installs (among them "Auto Enqueue").
  InstallProgramSeams({"lumorastudio"});
  const QString scratch = MakeTempDir("playlist-browser-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Drivers", "Highway", 3}, {"Walkers", "Footpath", 2}});
  AddToCollection(collection, root, scratch, 5);
  // The rows are written straight into the collection before the program starts, so the tree meets
  // them as data that was already there.
  Sqlite(collection, "INSERT INTO tblPlaylists (Name, Comment, system) VALUES ('Evening', 'calm', 0)");
  // The join yields one entry for each Footpath track, two in all. Using the track's id as
  // order_id gives the entries distinct places in the playlist.
  Sqlite(collection, "INSERT INTO tblEntries (playlist_id, detail_id, order_id) SELECT p.Playlist_ID, d.Detail_ID, "
                     "d.Detail_ID FROM tblPlaylists p, tblDetail d WHERE p.Name = 'Evening' AND d.album = 'Footpath'");
  Sqlite(collection, "INSERT INTO tblWebradio (address, title) VALUES ('http://127.0.0.1:9/live', 'Local Live')");
  // The walkers' artist is related to the drivers' (a member of the band).
  Sqlite(collection,
         "INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) SELECT a.Artist_ID, "
         "b.Artist_ID, 1 FROM tblArtists a, tblArtists b WHERE a.ArtistName = 'Walkers' AND b.ArtistName = 'Drivers'");
  // An INSERT fed by a SELECT that matches nothing succeeds without a word. The count stops the
  // test here if an artist is missing, rather than much later at the similar tracks.
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblArtistRelations"), "1");

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    // A smart playlist of the Highway album.
    WriteAlbumSmartPlaylist("Highway songs", "Highway", 2, 5);
    Form.BrowserFrame()->ViewAction(4)->trigger();
    QCoreApplication::processEvents();
    TPlaylistFrame *frame = Form.PlaylistBrowser();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    // The model may be held by reference for the whole run, unlike its nodes, which are replaced
    // when a branch is reloaded.
    TPlaylistTreeModel &model = *frame->Model();
    TVXADBEContainer &container = *Form.DatabaseList()->Container();

    // The stored playlist shows its two tracks in the track list.
    TPlaylistNode *evening = ChildNamed(*frame, model.Root(1), "Evening");
    ASSERT_TRUE(evening);
    frame->SelectNode(evening);
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(container.GetTotalCount(), 2);
    // The flag tells the two kinds of list apart: it is set for a stored playlist and clear for
    // the smart playlist selected next.
    EXPECT_TRUE(container.PlaylistMode());

    // The smart playlist: the album's tracks, limited to two.
    TPlaylistNode *highway = ChildNamed(*frame, model.Root(0), "Highway songs");
    ASSERT_TRUE(highway);
    frame->SelectNode(highway);
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_GE(container.GetTotalCount(), 2);
    EXPECT_FALSE(container.PlaylistMode());
    ASSERT_TRUE(ChildNamed(*frame, model.Root(2), "Local Live"));

    // A folder from the Playlists root's menu, renamed afterwards.
    frame->SetContextNode(model.Root(1));
    AnswerFolderName("Trips");
    frame->FindAction("NewPLSFolderAction")->trigger();
    TPlaylistNode *trips = ChildNamed(*frame, model.Root(1), "Trips");
    ASSERT_TRUE(trips);
    // Renaming keeps the node: the same pointer shows the new text below and then serves as the
    // parent of the new playlist.
    frame->SetContextNode(trips);
    AnswerFolderName("Road Trips");
    frame->FindAction("RenamePLSFolderAction")->trigger();
    EXPECT_EQ(TPlaylistTreeModel::Text(*trips), "Road Trips");

    // A new playlist inside that folder.
    frame->SetContextNode(trips);
    // As with the folder name, the answer is queued first because the command below blocks in its
    // dialog. The name and comment typed here are looked for in the collection at the end.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TNewPlaylistDialogBaseForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->NameComboBox()->setEditText("Road Trip");
      form->CommentEdit()->setText("summer");
      form->grab().save(BinaryDir() + "/playlist-browser-new-playlist.png");
      form->OkButton()->click();
    });
    frame->FindAction("NewPlaylistAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ChildNamed(*frame, trips, "Road Trip"));
    // Reloading a branch makes new nodes: the playlist is looked up again.
    evening = ChildNamed(*frame, model.Root(1), "Evening");
    ASSERT_TRUE(evening);

    // A channel from a PLS address on this machine: its stream and title.
    TLocalWebServer server;
    server.Pages["/station.pls"] =
        "[playlist]\nNumberOfEntries=1\nFile1=http://127.0.0.1:9/Night\nTitle1=Night Radio\n";
    frame->SetContextNode(model.Root(2));
    // Capturing by reference is sound because the command returns only after this has run, while
    // the server is still in scope.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TAddURLForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->URLEdit()->setText(server.Url("/station.pls"));
      form->grab().save(BinaryDir() + "/playlist-browser-add-url.png");
      form->OkButton()->click();
    });
    frame->FindAction("NewWRChannelAction")->trigger();
    QCoreApplication::processEvents();
    // The node is named after Title1 in the fetched list. The last queries check that the stored
    // address is File1, the stream itself, and not the address of the list.
    EXPECT_TRUE(ChildNamed(*frame, model.Root(2), "Night Radio"));

    // The steps above moved the context to other nodes. Evening is selected again because the tool
    // bar's queueing and the first export below both work with its two tracks.
    frame->SelectNode(evening);
    container.WaitForFill();
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/playlist-browser.png");

    // With "Show Toolbars" on, the tool bar below the tree: its "Enqueue Last" queues the selected playlist.
    ASSERT_TRUE(frame->Commands().Toolbar());
    EXPECT_FALSE(frame->Commands().Toolbar()->isVisible());
    // Storing the setting and applying it are two steps: UpdateSettings() makes the frame take up
    // the new value.
    TRegLumora().SetShowToolbars(true);
    frame->UpdateSettings();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->Commands().Toolbar()->isVisible());
    QStringList tools;
    for (const QAction *action : frame->Commands().Toolbar()->actions())
      tools << (action->isSeparator() ? QString("|") : action->objectName());
    // The first entry is left out of the comparison; the "New" button is looked up by its own name
    // below. Separators count as entries, so a moved group shows up as well as a moved command.
    EXPECT_EQ(tools.mid(1), (QStringList{"|", "GenEditAction", "|", "GenDeleteAction", "|", "GenEnqueueAndPlayAction",
                                         "GenEnqueueNextAction", "GenEnqueueAction", "|", "ExpandCollapseAction"}));
    auto *newButton = frame->Commands().Toolbar()->findChild<QToolButton *>("NewToolButton");
    ASSERT_TRUE(newButton && newButton->menu());
    EXPECT_EQ(newButton->menu()->actions().size(), 5);
    TNowPlayingList &queued = TLumoraDataModules::Get()->Playlists()->GetNowPlayingList();
    // The queue is measured against its earlier length, so the check holds whatever it contained
    // before.
    const int queuedBefore = queued.GetCount();
    QAction *enqueueLast = frame->FindAction("GenEnqueueAction");
    EXPECT_TRUE(enqueueLast->isEnabled());
    EXPECT_TRUE(frame->FindAction("GenEnqueueAndPlayAction")->isEnabled());
    // Clicking the button that the tool bar made for the action, instead of triggering the action,
    // tests the way from the button to the command too.
    qobject_cast<QToolButton *>(frame->Commands().Toolbar()->widgetForAction(enqueueLast))->click();
    EXPECT_EQ(queued.GetCount(), queuedBefore + 2) << "the two tracks of Evening";
    EXPECT_TRUE(frame->FindAction("GenEnqueueAndPlayAction")->isEnabled()) << "still for the selected playlist";
    Form.grab().save(BinaryDir() + "/playlist-browser-toolbar.png");
    // Switching the bar off here gives the loop below its starting point: the first trigger turns
    // it on, the second off, and the later steps run without it.
    TRegLumora().SetShowToolbars(false);
    frame->UpdateSettings();
    // The browser's "Show Sidebar Toolbars" shows and hides it too.
    QAction *showToolbars = Form.BrowserFrame()->FindAction("ShowToolbarsAction");
    for (const bool on : {true, false}) {
      showToolbars->trigger();
      EXPECT_EQ(frame->Commands().Toolbar()->isVisible(), on);
      EXPECT_EQ(TRegLumora().GetShowToolbars(), on);
    }

    // "Show Tree Lines" (on by default) joins the nodes with dotted lines left of them; off, the
    // space left of a node holds only the background.
    const QModelIndex roadTripRow = model.IndexOf(ChildNamed(*frame, trips, "Road Trip"));
    ASSERT_TRUE(roadTripRow.isValid());
    // A row inside a collapsed folder has no rectangle, and a row scrolled out of sight is not in
    // the grabbed viewport, so both are put right before measuring.
    frame->Tree()->expand(roadTripRow.parent());
    frame->Tree()->scrollTo(roadTripRow);
    QCoreApplication::processEvents();
    // Counts the pixels left of the node that differ from the background. With an indentation of
    // 20 and the node starting at 60, columns 20 to 59 are read over the row's height. Each call
    // grabs the viewport afresh, so it sees the settings applied just before.
    const auto branchInk = [&] {
      const QRect item = frame->Tree()->visualRect(roadTripRow);
      const QImage shot = frame->Tree()->viewport()->grab().toImage();
      const QColor background = frame->Tree()->palette().color(QPalette::Base);
      int ink = 0;
      // The two levels of branches left of the node, on its row.
      for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = std::max(0, item.left() - 2 * frame->Tree()->indentation()); x < item.left(); ++x)
          ink += QColor(shot.pixel(x, y)) != background;
      return ink;
    };
    ASSERT_TRUE(TRegLumora().GetShowTreeLines());
    const int withLines = branchInk();
    TRegLumora().SetShowTreeLines(false);
    frame->UpdateSettings();
    const int withoutLines = branchInk();
    EXPECT_EQ(withoutLines, 0);
    // The limit is half an indentation: at 20 pixels, more than 10 must be inked. A line with
    // every second pixel set across one level gives just 10, so it would not pass without the line
    // running down.
    EXPECT_GT(withLines, frame->Tree()->indentation() / 2)
        << "a dotted line across to the node and one down the folder";
    TRegLumora().SetShowTreeLines(true);
    frame->UpdateSettings();
    // The same count as at first shows that switching the lines off and on loses nothing, and it
    // leaves the default in place.
    EXPECT_EQ(branchInk(), withLines);
    frame->Tree()->grab().save(BinaryDir() + "/playlist-browser-tree-lines.png");

    // The shown playlist's tracks exported as an M3U file.
    QDir().mkpath(QDir::homePath() + "/Lists");
    // The rows shown are Evening's, so selecting them hands the command the two tracks that are
    // counted in the written file at the end.
    container.SelectAllVisible();
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TExportPlaylistExForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->SelectFolder(QDir::homePath() + "/Lists");
      // The name is given without an ending; the message below shows the dialog adding ".m3u8".
      // The extended form adds lines starting with "#", which the final count skips.
      form->FileNameEdit()->setText("Evening");
      form->ExtendedCheck()->setChecked(true);
      form->grab().save(BinaryDir() + "/playlist-browser-export.png");
      form->OkButton()->click();
    });
    QAction *exportCommand = Form.ActionDataModule()->FindAction("actExportPlaylist");
    ASSERT_TRUE(exportCommand);
    {
      // The scripted service has to exist before the command runs, to receive its message. Its own
      // block keeps the recorded messages to this one export.
      TScriptedMessageBoxService told;
      exportCommand->trigger();
      EXPECT_EQ(told.Asked(), QStringList{"The playlist was written to " + QDir::homePath() + "/Lists/Evening.m3u8."});
    }

    // A playlist file of the library's Footpath tracks imported as a playlist of its own.
    const QStringList walks =
        Sqlite(collection, "SELECT path || '|' || filename FROM tblDetail WHERE album = 'Footpath' "
                           "ORDER BY filename DESC")
            .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(walks.size(), 2);
    // The tracks come in descending order of file name, so an import that sorted them by name
    // instead of keeping the file's order would be noticed.
    QString m3u = "#EXTM3U\n";
    // Each item is a folder and a file name joined by a bar: "/a|b.mp3" is taken apart and becomes
    // the path "/a/b.mp3".
    for (const QString &track : walks)
      m3u += QDir(track.section('|', 0, 0)).filePath(track.section('|', 1)) + "\n";
    // The imported playlist takes its name from this file: "Walks.m3u" is found in the tree as
    // "Walks".
    WriteFile(scratch + "/Walks.m3u", m3u.toUtf8());
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TImportPlaylistsForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->AddFiles({scratch + "/Walks.m3u"});
      form->grab().save(BinaryDir() + "/playlist-browser-import.png");
      form->OkButton()->click();
    });
    Form.ActionDataModule()->FindAction("ImportPlaylistsAction")->trigger();
    QCoreApplication::processEvents();
    TPlaylistNode *walksNode = ChildNamed(*frame, model.Root(1), "Walks");
    ASSERT_TRUE(walksNode);

    // The playlist's menu offers the import and its own export, which writes it in its order.
    QStringList offered;
    for (const QAction *action : frame->Commands().MenuFor(walksNode)->actions())
      offered << action->objectName();
    EXPECT_TRUE(offered.contains("ImportPlaylistsAction") && offered.contains("ExportPlaylistAction"))
        << offered.join(',').toStdString();
    // The context node decides what is exported, so Walks is written although Evening is still the
    // one selected in the tree.
    frame->SetContextNode(walksNode);
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TExportPlaylistExForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->SelectFolder(QDir::homePath() + "/Lists");
      form->FileNameEdit()->setText("Walks");
      // The second type is PLS, as the ".pls" in the message shows.
      form->TypeList()->setCurrentIndex(1);
      form->OkButton()->click();
    });
    {
      TScriptedMessageBoxService told;
      frame->FindAction("ExportPlaylistAction")->trigger();
      EXPECT_EQ(told.Asked(), QStringList{"The playlist was written to " + QDir::homePath() + "/Lists/Walks.pls."});
    }
    QByteArray written;
    // A PLS file has the form of an INI file, so an independent parser can read it. Interpolation
    // is off because a percent sign in a path would otherwise be taken as a reference. A missing
    // File1 or File2 ends the script with an error, and the exit code is no longer 0.
    ASSERT_EQ(RunProgram("/usr/bin/python3",
                         {"-c",
                          "import configparser,sys,os\nc = configparser.ConfigParser(interpolation=None)\n"
                          "c.read(sys.argv[1], encoding='utf-8')\n"
                          "print(','.join(os.path.basename(c['playlist']['File%d' % i]) for i in (1, 2)))",
                          QDir::homePath() + "/Lists/Walks.pls"},
                         &written),
              0);
    EXPECT_EQ(QString::fromUtf8(written).trimmed(),
              QFileInfo(walks[0].section('|', 1)).fileName() + "," + QFileInfo(walks[1].section('|', 1)).fileName());

    // "Auto Enqueue": random tracks of one artist, kept for the worker.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TPlaylistAutoEnqueueForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->ModeButton(4)->click();
      form->CountEdit()->SetValue(3);
      // The field's position is one more than its row in the list, hence the subtraction: position
      // 5 selects row 4.
      form->FilterControl()->FieldList()->setCurrentIndex(
          GetQueryFieldDataController().GetFilterFieldPosition("tblDetail.artist") - 1);
      form->FilterControl()->TextBox()->setText("Drivers");
      form->grab().save(BinaryDir() + "/playlist-browser-auto-enqueue.png");
      form->findChild<QPushButton *>("OKButton")->click();
    });
    Form.ActionDataModule()->FindAction("ConfigureAutoEnqueueAction")->trigger();
    // OK leaves three traces, each checked: the mode chosen by its button, the query for random
    // tracks with the artist in it, and the saved filter file.
    EXPECT_EQ(L2Global()->Settings().GetAutoEnqueueMode(), 4);
    EXPECT_TRUE(L2Global()->Settings().GetAutoEnqueueSQLRandomTrack().contains("Drivers"));
    EXPECT_TRUE(QFileInfo::exists(TPlaylistAutoEnqueueForm::FilterFileName()));

    // Random tracks of the Highway album, and the tracks of the artists related to a walkers' track.
    TNowPlayingList &queue = TLumoraDataModules::Get()->Playlists()->GetNowPlayingList();
    // Evening's tracks are already queued by the tool bar, so this length is the base for both
    // counts that follow, and also the index of the first entry added next.
    const int before = queue.GetCount();
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TRandomSongSelectionForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->FilterControl()->FieldList()->setCurrentIndex(
          GetQueryFieldDataController().GetFilterFieldPosition("tblDetail.album") - 1);
      form->FilterControl()->TextBox()->setText("Highway");
      form->CountEdit()->SetValue(2);
      form->grab().save(BinaryDir() + "/playlist-browser-random-tracks.png");
      form->OkButton()->click();
    });
    Form.ActionDataModule()->FindAction("EnqueueRandomAction")->trigger();
    // This has to stop the test on failure, since the entry at index "before" is read next and
    // exists only if tracks were added.
    ASSERT_EQ(queue.GetCount(), before + 2);
    EXPECT_TRUE(queue.GetEntry(before).FileName.contains("Highway") || queue.GetEntry(before).Album == "Highway")
        << queue.GetEntry(before).FileName.toStdString();
    // A walkers' track chosen in the track list.
    evening = ChildNamed(*frame, model.Root(1), "Evening");
    ASSERT_TRUE(evening);
    frame->SelectNode(evening);
    container.WaitForFill();
    QCoreApplication::processEvents();
    container.SelectAllVisible();
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TEnqueueSimiliarForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->grab().save(BinaryDir() + "/playlist-browser-similar-tracks.png");
      form->OkButton()->click();
    });
    Form.ActionDataModule()->FindAction("EnqueueSimiliarAction")->trigger();
    // With two entries queued before, the sum is 2 + 2 + 3 = 7. The three Highway tracks are added
    // in full, although the random step has already queued two from that album.
    EXPECT_EQ(queue.GetCount(), before + 2 + 3) << "the three Highway tracks of the related drivers";

    // Two entries of the queue view dragged onto "Road Trip" join the playlist.
    auto *queueView = Form.findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame"));
    ASSERT_TRUE(queueView);
    // The view is brought up to date with the queue first, so that rows 0 and 1 exist to be
    // selected.
    queueView->Rebuild();
    QItemSelectionModel *rows = queueView->Tree()->selectionModel();
    rows->clearSelection();
    for (int row : {0, 1})
      rows->select(queueView->Tree()->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The names are noted before the drop, in the view's order, for comparison with the stored
    // entries.
    const QStringList dragged = queueView->GetSelectedFileNames();
    ASSERT_EQ(dragged.size(), 2);
    trips = ChildNamed(*frame, model.Root(1), "Road Trips");
    ASSERT_TRUE(trips);
    frame->Tree()->expand(model.IndexOf(trips));
    QCoreApplication::processEvents();
    TPlaylistNode *roadTrip = ChildNamed(*frame, trips, "Road Trip");
    ASSERT_TRUE(roadTrip);
    // The data dropped below carries a plain text and no file names, so it cannot say which tracks
    // are meant. The drop is made between BeginReorder() and EndReorder(), while the queue view
    // counts as the source of the drag.
    ASSERT_TRUE(queueView->Tree()->BeginReorder());
    QMimeData entries;
    entries.setText("queue rows");
    EXPECT_TRUE(frame->DropOn(roadTrip, &entries, Qt::NoModifier));
    queueView->Tree()->EndReorder();
    // The inner query sorts by order_id before the names are joined, so the check covers the order
    // of the dropped tracks as well as their number.
    EXPECT_EQ(
        Sqlite(collection,
               "SELECT group_concat(d.filename, '|') FROM (SELECT d.filename FROM tblEntries e "
               "JOIN tblDetail d ON d.detail_id = e.detail_id JOIN tblPlaylists p ON p.playlist_id = e.playlist_id "
               "WHERE p.Name = 'Road Trip' ORDER BY e.order_id) d"),
        QFileInfo(dragged[0]).fileName() + "|" + QFileInfo(dragged[1]).fileName());
  });

  // After a restart the tree reads them back.
  Start([&](TLumoraMainForm &Form) {
    Form.BrowserFrame()->ViewAction(4)->trigger();
    QCoreApplication::processEvents();
    TPlaylistFrame *frame = Form.PlaylistBrowser();
    ASSERT_TRUE(frame);
    // These nodes come from a fresh tree, so finding them shows that the folder, its playlist, the
    // channel and the smart playlist were stored.
    TPlaylistNode *trips = ChildNamed(*frame, frame->Model()->Root(1), "Road Trips");
    ASSERT_TRUE(trips);
    EXPECT_TRUE(ChildNamed(*frame, trips, "Road Trip"));
    EXPECT_TRUE(ChildNamed(*frame, frame->Model()->Root(2), "Night Radio"));
    EXPECT_TRUE(ChildNamed(*frame, frame->Model()->Root(0), "Highway songs"));
  });

  // The query has no condition, so a leftover "Trips" row would appear in the result: the rename
  // changed the folder's row and added none.
  EXPECT_EQ(Sqlite(collection, "SELECT folder_name FROM tblPlaylistFolders"), "Road Trips");
  EXPECT_EQ(Sqlite(collection, "SELECT p.Comment || '|' || f.folder_name FROM tblPlaylists p JOIN tblPlaylistFolders f "
                               "ON p.folder_id = f.folder_id WHERE p.Name = 'Road Trip'"),
            "summer|Road Trips");
  EXPECT_EQ(Sqlite(collection, "SELECT address FROM tblWebradio WHERE title = 'Night Radio'"),
            "http://127.0.0.1:9/Night");
  // Both sides are joined in descending order of file name, the order of the imported list, so
  // stored entries in another order would fail.
  EXPECT_EQ(Sqlite(collection,
                   "SELECT group_concat(d.filename, ',') FROM (SELECT d.filename FROM tblEntries e JOIN tblDetail d "
                   "ON d.detail_id = e.detail_id JOIN tblPlaylists p ON p.playlist_id = e.playlist_id "
                   "WHERE p.Name = 'Walks' ORDER BY e.order_id) d"),
            Sqlite(collection,
                   "SELECT group_concat(filename, ',') FROM (SELECT filename FROM tblDetail WHERE album = 'Footpath' "
                   "ORDER BY filename DESC)"));
  QByteArray out;
  // Counts the lines that are neither blank nor start with "#", which leaves the track paths: one
  // for each of Evening's two tracks.
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys\nprint(sum(1 for l in open(sys.argv[1], encoding='utf-8') "
                        "if l.strip() and not l.startswith('#')))",
                        QDir::homePath() + "/Lists/Evening.m3u8"},
                       &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), "2");
}
