// What the user changes shows at once everywhere: from an empty collection the running program
// adds a folder through the add dialog, queues and plays the tracks, edits a title in the tag
// editor, renames the files with the rename wizard, and finds a file gone; after each change the
// track list, the music library, the play queue and the player strip show the new state without
// the refresh key, and a screenshot of each is saved.

#include "JobActionsTestSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/collection/TrackCategoryFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tagtools/FRWTemplateUnit.h"
#include "tagtools/rename/FileRenameWizardUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QImage>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace ViewsFollowChangesEndToEndTest_cpp {

using namespace lumora::test;

// What each view shows, read the way the user reads it.
struct TShown
{
  QStringList ListTitles, ListFiles, QueueTitles, QueueFiles;
  QString Strip;
};

TShown shown(TLumoraMainForm &Form, TNowPlayingFrame &Queue)
{
  TShown result;
  TVXADBEContainer &list = *Form.DatabaseList()->Container();
  for (int row = 0; row < list.Model()->TopCount(); ++row) {
    result.ListTitles << list.Model()->Top(row)->Info.Text(itTitle);
    result.ListFiles << TVXAContainer::GetNodeFileName(list.Model()->Top(row));
  }
  const TNowPlayingList &entries = GetPLSDataModule()->GetNowPlayingList();
  for (int row = 0; row < Queue.EntryCount(); ++row) {
    result.QueueTitles << Queue.Rows()->CellText(row, apcTitle);
    result.QueueFiles << const_cast<TNowPlayingList &>(entries).GetEntry(row).FileName;
  }
  result.Strip = Form.PlayerPanel()->TitleLabel()->text();
  return result;
}

// The views after a change, once the change's own wait is over, with nothing asked of them: at
// once on a quiet machine, though a page rendered on a worker of the sanitizer build can take a few
// seconds on two busy processors. What counts is that no refresh is needed, not how fast.
bool within(const std::function<bool()> &Done) { return WaitUntil(Done, 10000); }

void screenshots(TLumoraMainForm &Form, TNowPlayingFrame &Queue, const char *Step)
{
  QCoreApplication::processEvents();
  const QString prefix = BinaryDir() + QStringLiteral("/views-follow-") + QLatin1String(Step);
  Form.grab().save(prefix + "-window.png");
  Form.DatabaseList()->grab().save(prefix + "-track-list.png");
  Form.MusicLibrary()->grab().save(prefix + "-library.png");
  Queue.grab().save(prefix + "-queue.png");
  Form.PlayerPanel()->grab().save(prefix + "-player.png");
}

// The started window at the size of the screenshots; its queue view.
TNowPlayingFrame *sizedWindowsQueue(TLumoraMainForm &Form)
{
  Form.resize(1280, 860);
  return Form.findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame"));
}

TFRW_Field field(const char *Placeholder, const QString &Prefix)
{
  const TFRWParserObject parser;
  TFRW_Field result;
  result.Name = parser.GetDisplayName(QLatin1String(Placeholder));
  result.Prefix = Prefix;
  return result;
}

TEST(ViewsFollowChangesEndToEnd, AddEditRenameAndAMissingFileShowInEveryViewWithoutRefresh)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "0");
  const QString scratch = MakeTempDir("views-follow-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  QStringList files;
  QList<TTestTrack> tracks;
  for (int i = 1; i <= 3; ++i) {
    files << root + QStringLiteral("/Ona Vale/First Light/%1.mp3").arg(i, 2, 10, QChar('0'));
    tracks.append(
        {files.last(), "Ona Vale", "First Light", QStringLiteral("Song %1").arg(i), QString::number(i), "2005"});
  }
  MakeTracks(scratch, tracks);
  TScriptedMessageBoxService answers;

  Start([&](TLumoraMainForm &Form) {
    TActionDataModule &actions = *Form.ActionDataModule();
    TNowPlayingFrame *queue = sizedWindowsQueue(Form);
    ASSERT_TRUE(queue);
    GetPLSDataModule()->GetNowPlayingList().Clear();
    queue->Rebuild();
    Form.BrowserFrame()->ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    ASSERT_TRUE(library && library->isVisible());
    TVXADBEContainer &list = *Form.DatabaseList()->Container();
    ASSERT_EQ(list.GetTotalCount(), 0);

    // (a) The first add through the add dialog: the list shows the tracks, the tree the artist.
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->SetInitialFolder(root);
      dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    actions.FindAction("AddFilesWizardAction")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().AddJobRunning(); }));
    ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "3");
    // The refresh waits a quarter of a second after the job's end.
    EXPECT_TRUE(within([&] { return list.GetTotalCount() == 3 && !list.IsFilling(); }))
        << "the track list after the first add holds " << list.GetTotalCount() << " rows";
    TCustomBrowserViewFrame::TItem *artists = library->FindRoot(70);
    ASSERT_TRUE(artists);
    library->Tree()->expand(library->Model()->IndexOf(artists));
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame::TItem *initial = TCustomBrowserViewFrame::FindChild(artists, "O");
    EXPECT_TRUE(initial) << "the library tree lists the added artist";
    screenshots(Form, *queue, "1-added");

    // The tracks go to the queue, the first one plays.
    GetPLSDataModule()->EnqueueContainerFiles(list, false, false, nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(queue->EntryCount(), 3);
    queue->PlayItemAt(0);
    TAbstractPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr;
    ASSERT_TRUE(player);
    ASSERT_EQ(player->GetFileName(), files[0]);
    // The tracks are short: paused, the first one stays the player's.
    actions.FindAction("PauseAction")->trigger();
    ASSERT_TRUE(player->IsPaused());
    EXPECT_TRUE(within([&] { return shown(Form, *queue).Strip.contains("Song 1"); }))
        << shown(Form, *queue).Strip.toStdString();
    // The detail pane's page of the paused track (its read may end after the pause).
    const auto pageSays = [&](const char *Text) {
      QFile page(Form.EARFrame()->CurrentDocument());
      return page.open(QIODevice::ReadOnly) && page.readAll().contains(Text);
    };
    EXPECT_TRUE(WaitUntil([&] { return pageSays("Song 1"); }, 5000))
        << Form.EARFrame()->CurrentDocument().toStdString();

    // (b) A title changed in the tag editor: the list the user is in, the queue and the strip.
    QItemSelectionModel *selection = Form.DatabaseList()->Tree()->selectionModel();
    selection->clearSelection();
    selection->select(list.Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Form.DatabaseList()->Tree()->setFocus();
    TLumoraSession::GetSession()->SetActiveFileListName(Form.DatabaseList()->Tree()->objectName());
    QCoreApplication::processEvents();
    bool edited = false;
    QTimer editor;
    editor.setInterval(20);
    QObject::connect(&editor, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<TTagEditorWizardDialog *>(QApplication::activeModalWidget());
      if (!dialog || edited)
        return;
      edited = true;
      auto *title = dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
      ASSERT_TRUE(title);
      title->SetEditText(QStringLiteral("Dawn Chorus"));
      dialog->NextButton()->click();
    });
    editor.start();
    actions.FindAction("TagEditorAction")->trigger();
    editor.stop();
    ASSERT_TRUE(edited) << "the tag editor opened";
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
    EXPECT_EQ(Sqlite(collection, "SELECT title FROM tblDetail WHERE filename = '01.mp3'"), "Dawn Chorus");
    EXPECT_TRUE(within([&] {
      const TShown now = shown(Form, *queue);
      return now.ListTitles.value(0) == "Dawn Chorus" && now.QueueTitles.value(0) == "Dawn Chorus" &&
             now.Strip.contains("Dawn Chorus");
    })) << shown(Form, *queue).ListTitles.join('|').toStdString()
        << " / " << shown(Form, *queue).QueueTitles.join('|').toStdString() << " / "
        << shown(Form, *queue).Strip.toStdString() << " / " << player->GetFileName().toStdString()
        << player->IsPlaying();
    EXPECT_EQ(list.GetSelectedCount(), 1) << "the selection stays";
    EXPECT_TRUE(within([&] { return pageSays("Dawn Chorus"); })) << "the detail pane's page";
    screenshots(Form, *queue, "2-edited");

    actions.FindAction("StopAction")->trigger();

    // (c) The files renamed by the rename wizard: the list, the queue and its plays follow.
    selection->select(QItemSelection(list.Model()->index(0, 0), list.Model()->index(2, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    bool renamed = false;
    QStringList newNames;
    QTimer::singleShot(0, [&] {
      auto *wizard = qobject_cast<TFileRenameWizardDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(wizard, nullptr);
      wizard->SetPageIndex(1);
      TFRW_Template tpl;
      tpl.FileFields = {field("FIELD_TITLE_MAIN", "Renamed ")};
      tpl.RenameMode = 0;
      TFilerenameWizardPreviewFrame &page = *wizard->Page2();
      page.Mode = 0;
      page.UseFolders = false;
      page.ShowFullPath = false;
      page.BuildPreview(tpl);
      QStringList labels;
      for (const QLabel *label : page.findChildren<QLabel *>())
        labels << label->text();
      EXPECT_TRUE(labels.contains("Select the appropiate action:")) << labels.join('|').toStdString();
      wizard->grab().save(BinaryDir() + "/views-follow-rename-wizard.png");
      for (size_t row = 0; row < page.Rows().size(); row += 2)
        newNames << page.Rows()[row].Name;
      renamed = true;
      wizard->GoNext();
    });
    actions.FindAction("actFRWizard")->trigger();
    ASSERT_TRUE(renamed);
    const QString folder = root + "/Ona Vale/First Light/";
    // The names come from the files' tags; the edit of the file that played waits for its tags.
    ASSERT_EQ(newNames.size(), 3);
    EXPECT_EQ(newNames[1], folder + "Renamed Song 2.mp3");
    for (const QString &file : newNames)
      ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString() << " " << answers.Asked().join('|').toStdString()
                                           << " " << QDir(folder).entryList(QDir::Files).join('|').toStdString();
    EXPECT_TRUE(within([&] {
      const TShown now = shown(Form, *queue);
      return now.QueueFiles == newNames && QStringList(now.ListFiles).filter("/Renamed ").size() == 3;
    })) << shown(Form, *queue).QueueFiles.join('|').toStdString()
        << " / " << shown(Form, *queue).ListFiles.join('|').toStdString();
    queue->PlayItemAt(1);
    EXPECT_EQ(player->GetFileName().toStdString(), newNames[1].toStdString())
        << answers.Asked().join("|").toStdString();
    actions.FindAction("PauseAction")->trigger();
    // "Add to Playlist" from the renamed entries adds them.
    ASSERT_GT(GetPLSDataModule()->CreatePlaylist("Evening", "", -1, ""), 0);
    Form.activateWindow();
    queue->Tree()->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == queue->Tree(); }));
    queue->Tree()->selectionModel()->select(QItemSelection(queue->Rows()->index(0, 0), queue->Rows()->index(2, 0)),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QAction *evening = AddToPlaylistEntry(queue->findChild<QMenu *>(QStringLiteral("PlaylistsMenu")), "Evening");
    ASSERT_TRUE(evening);
    evening->trigger();
    EXPECT_EQ(Sqlite(collection,
                     "SELECT COUNT(*) FROM tblEntries e JOIN tblPlaylists p ON p.playlist_id = e.playlist_id "
                     "WHERE p.Name = 'Evening'"),
              "3");
    screenshots(Form, *queue, "3-renamed");

    // A file gone behind the program's back: playing its entry says so, naming the file.
    ASSERT_TRUE(QFile::remove(newNames[2]));
    const qsizetype asked = answers.Asked().size();
    queue->PlayItemAt(2);
    ASSERT_GT(answers.Asked().size(), asked) << "the user is told";
    EXPECT_TRUE(answers.Asked().last().contains(newNames[2])) << answers.Asked().last().toStdString();
    EXPECT_EQ(player->GetFileName(), newNames[1]) << "nothing else starts";
    screenshots(Form, *queue, "4-missing");
  });
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE filename LIKE 'Renamed %.mp3'"), "3");
}

// The tiles of the album browser and the names of the artist browser, as shown.
QStringList albumTiles(TLumoraMainForm &Form)
{
  QStringList names;
  TAlbumBrowserViewFrame &browser = *Form.AlbumBrowser();
  for (const auto &node : browser.Model()->Roots())
    if (const TDBAlbumItem *item = browser.AlbumView().Album(node->AlbumIndex))
      names << item->AlbumName;
  return names;
}

QStringList artistNames(TLumoraMainForm &Form)
{
  QStringList names;
  TArtistViewDataModule &artists = Form.ArtistBrowser()->ArtistView();
  for (int i = 0; i < artists.Count(); ++i)
    names << artists.Artist(i)->ArtistName;
  return names;
}

// Whichever navigation view the user is in when a folder is added through the add dialog, it shows
// the new album or artist at once, and so does each other view when it is opened next.
TEST(ViewsFollowChangesEndToEnd, TheViewShownWhileFilesAreAddedAndTheOthersListTheNewTracks)
{
  struct TCase
  {
    const char *Name;
    int View; // the navigation view's number
    std::function<bool(TLumoraMainForm &Form)> ShowsNew;
  };
  const QList<TCase> cases{
      {"album-browser", 1, [](TLumoraMainForm &Form) { return albumTiles(Form).contains("Second Tide"); }},
      {"artist-browser", 6, [](TLumoraMainForm &Form) { return artistNames(Form).contains("Rae Lund"); }},
      {"music-library", 2,
       [](TLumoraMainForm &Form) {
         TCustomBrowserViewFrame *library = Form.MusicLibrary();
         TCustomBrowserViewFrame::TItem *artists = library->FindRoot(70);
         if (!artists)
           return false;
         library->Tree()->expand(library->Model()->IndexOf(artists));
         return TCustomBrowserViewFrame::FindChild(artists, "R") != nullptr;
       }},
  };
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    const QString collection = StartedCollection();
    const TCollectionRemover remover{collection};
    const QString scratch = MakeTempDir(QStringLiteral("views-follow-add-") + QLatin1String(test.Name));
    MakeSources(scratch);
    MakeTracks(scratch, {{scratch + "/first/Ona Vale/01.mp3", "Ona Vale", "First Light", "Song 1", "1", "2005"},
                         {scratch + "/second/Rae Lund/01.mp3", "Rae Lund", "Second Tide", "Wave", "1", "2006"}});
    AddToCollection(collection, scratch + "/first", scratch, 1);
    TScriptedMessageBoxService answers;
    Start([&](TLumoraMainForm &Form) {
      Form.resize(1280, 860);
      TActionDataModule &actions = *Form.ActionDataModule();
      Form.BrowserFrame()->ViewAction(test.View)->trigger();
      QCoreApplication::processEvents();
      ASSERT_FALSE(test.ShowsNew(Form));
      QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->SetInitialFolder(scratch + "/second");
        dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
      });
      actions.FindAction("AddFilesWizardAction")->trigger();
      ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().AddJobRunning(); }));
      ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "2");
      EXPECT_TRUE(within([&] { return test.ShowsNew(Form); })) << "the view shown while the files were added";
      Form.grab().save(BinaryDir() + QStringLiteral("/views-follow-add-%1.png").arg(QLatin1String(test.Name)));
      // The other views read the collection again when they are shown.
      for (const TCase &other : cases) {
        if (other.View == test.View)
          continue;
        Form.BrowserFrame()->ViewAction(other.View)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(within([&] { return other.ShowsNew(Form); })) << other.Name << " opened after the add";
      }
    });
  }
}

// One change made through the window while a track of the first album plays paused, the whole
// collection is queued and a playlist holds two tracks: each row names the navigation view the
// user looks at, makes its change and says what each view that lists the changed thing shows
// then (empty when it shows the new state).
TEST(ViewsFollowChangesEndToEnd, EachChangeShowsInTheViewsThatListWhatChanged)
{
  struct TViews
  {
    TLumoraMainForm &Form;
    TNowPlayingFrame &Queue;
    TScriptedMessageBoxService &Answers;
    QString Collection;
    int Playlist = -1;
    QStringList Asked;
    int HistoryCount = -1; // of the information browser, once its page is shown
  };
  struct TCase
  {
    const char *Name;
    int View;
    const char *Sql; // run on the collection before the start
    std::function<void(TViews &Views)> Show, Change;
    std::function<QString(TViews &Views)> Stale;
  };
  const auto titles = [](TLumoraMainForm &Form) {
    QStringList result;
    TVXADBEContainer &list = *Form.DatabaseList()->Container();
    for (int row = 0; row < list.Model()->TopCount(); ++row)
      result << list.Model()->Top(row)->Info.Text(itTitle);
    return result;
  };
  const auto queueEntry = [](const QString &Title) -> const TPLSEntryItem * {
    auto &entries = const_cast<TNowPlayingList &>(GetPLSDataModule()->GetNowPlayingList());
    for (int row = 0; row < entries.GetCount(); ++row)
      if (entries.GetEntry(row).Title == Title)
        return &entries.GetEntry(row);
    return nullptr;
  };
  // The first album's tile draws a picture of its own (not the empty-album one).
  const auto alphaTilePicture = [](TLumoraMainForm &Form) {
    TAlbumViewDataModule &albums = Form.AlbumBrowser()->AlbumView();
    for (const auto &item : albums.Albums())
      if (item->AlbumName == "Alpha") {
        const auto *cached = albums.GetCachedThumbnail(*item, true);
        return cached && !cached->Failed && !cached->Picture.isNull();
      }
    return false;
  };
  // The track list lists every track; Rows are selected and the list is the active one.
  const auto selectInList = [titles](TLumoraMainForm &Form, const QStringList &Rows) {
    TVXADBEContainer &list = *Form.DatabaseList()->Container();
    QItemSelectionModel *selection = Form.DatabaseList()->Tree()->selectionModel();
    selection->clearSelection();
    for (const QString &title : Rows)
      selection->select(list.Model()->index(int(titles(Form).indexOf(title)), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Form.DatabaseList()->Tree()->setFocus();
    TLumoraSession::GetSession()->SetActiveFileListName(Form.DatabaseList()->Tree()->objectName());
    QCoreApplication::processEvents();
  };
  const auto showPlaylist = [](TViews &Views) {
    TPlaylistFrame &playlists = *Views.Form.PlaylistBrowser();
    TPlaylistNode *root = playlists.Model()->Root(1);
    playlists.Tree()->expand(playlists.Model()->IndexOf(root));
    QCoreApplication::processEvents();
    for (const auto &node : root->Children)
      if (node->Id == Views.Playlist)
        playlists.SelectNode(node.get());
    QCoreApplication::processEvents();
    Views.Form.DatabaseList()->Container()->WaitForFill();
    QCoreApplication::processEvents();
  };
  // The hint of the shown playlist's node in the playlists tree counts Count tracks.
  const auto playlistNodeCounts = [](TViews &Views, int Count) {
    TPlaylistTreeModel &tree = *Views.Form.PlaylistBrowser()->Model();
    for (const auto &node : tree.Root(1)->Children)
      if (const QString hint = tree.data(tree.IndexOf(node.get()), Qt::ToolTipRole).toString();
          node->Id == Views.Playlist && !hint.startsWith(QStringLiteral("%1 tracks,").arg(Count)))
        return "the playlists tree's hint says " + hint;
    return QString();
  };
  // The track list's count in the status bar is the count of the rows it lists.
  const auto statusCountsRows = [titles](TViews &Views) {
    const QString counts = Views.Form.PanelText(0, 3);
    return counts.startsWith(QStringLiteral("%1 tracks").arg(titles(Views.Form).size()))
               ? QString()
               : "the status bar says " + counts;
  };
  // The title of the selected track changed to Title in the tag editor and saved.
  const auto retitleSelected = [](TViews &Views, const QString &Title) {
    TActionDataModule &actions = *Views.Form.ActionDataModule();
    auto edited = std::make_shared<bool>(false);
    TModalDriver driver([Title, edited](QWidget *Modal) {
      if (auto *dialog = qobject_cast<TTagEditorWizardDialog *>(Modal); dialog && !*edited)
        if (auto *title = dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zzTITL"))) {
          *edited = true;
          title->SetEditText(Title);
          dialog->NextButton()->click();
        }
    });
    actions.FindAction("TagEditorAction")->trigger();
    Views.Asked << driver.Asked;
    WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); });
  };
  // The text of the detail pane's "Now Playing" page, as the pane shows it.
  const auto nowPlayingPage = [](TViews &Views) {
    TLumoraHtmlView &view = *Views.Form.EARFrame()->WebView();
    view.WaitForLoad(5000);
    return view.PageText();
  };
  // A removal command answered in its "Remove" window: the files too, or the database only.
  const auto removeWith = [](TViews &Views, QAction *Command, bool Files) {
    TModalDriver driver([Files](QWidget *Modal) {
      if (auto *form = qobject_cast<TRemoveItemsForm *>(Modal)) {
        (Files ? form->FileAndDBRadioButton() : form->DBOnlyRadioButton())->setChecked(true);
        form->OKButton()->click();
      }
    });
    Command->trigger();
    Views.Asked << driver.Asked;
  };
  const auto removeSelected = [removeWith](TViews &Views, bool Files) {
    removeWith(Views, Views.Form.DatabaseList()->RemoveAction(), Files);
  };
  const auto queueSays = [queueEntry](const char *Title, bool Available) {
    const TPLSEntryItem *entry = queueEntry(QLatin1String(Title));
    if (!entry)
      return QStringLiteral("the queue lost the entry of %1").arg(QLatin1String(Title));
    return entry->Available == Available
               ? QString()
               : QStringLiteral("the queue shows %1 %2").arg(QLatin1String(Title), Available ? "missing" : "as there");
  };
  // The category "Night" of the first album's two MP3s, opened in the music library.
  static const char kNightCategory[] =
      "INSERT INTO tblCategories (Category_ID, Category_parent_ID, Category_name) VALUES (7, -1, 'Night'); "
      "INSERT INTO tblCategory_x_Detail (category_id, detail_id) SELECT 7, Detail_ID FROM tblDetail WHERE title IN "
      "('First', 'Second')";
  const auto showNight = [](TViews &Views) {
    TCustomBrowserViewFrame &library = *Views.Form.MusicLibrary();
    TCustomBrowserViewFrame::TItem *categories = library.FindRoot(85);
    if (!categories || !library.ExpandNode(categories))
      return;
    if (TCustomBrowserViewFrame::TItem *night = TCustomBrowserViewFrame::FindChild(categories, "Night"))
      library.SelectNode(night);
    Views.Form.DatabaseList()->Container()->WaitForFill();
    QCoreApplication::processEvents();
  };
  // Whether the first album's tile and the player strip show the album's picture.
  const auto picturesShown = [alphaTilePicture](bool Shown) {
    return [alphaTilePicture, Shown](TViews &Views) {
      QStringList stale;
      if (alphaTilePicture(Views.Form) != Shown)
        stale << QStringLiteral("the album tile shows %1 picture").arg(Shown ? "no" : "a");
      if (Views.Form.PlayerPanel()->PictureLoaded() != Shown)
        stale << QStringLiteral("the player strip shows %1 picture").arg(Shown ? "no" : "a");
      const auto *thumbnail = Views.Form.ThumbnailBrowser()->CoverManager().FindThumbnail(
          Sqlite(Views.Collection, "SELECT album_id FROM tblDetail WHERE album = 'Alpha' LIMIT 1").toInt(), false);
      if ((thumbnail && !thumbnail->Failed && !thumbnail->Picture.isNull()) != Shown)
        stale << QStringLiteral("the Thumbnails tab shows %1 picture").arg(Shown ? "no" : "a");
      return stale.join(", ");
    };
  };
  // The track "Fourth" is gone from the track list; its queue entry stays, shown missing when its
  // file went too (else it only loses its link to the collection).
  const auto fourthRemoved = [titles, queueSays](bool FileToo) {
    return [titles, queueSays, FileToo](TViews &Views) {
      QStringList stale{queueSays("Fourth", !FileToo)};
      if (titles(Views.Form).contains("Fourth"))
        stale << "the track list lists the removed track";
      stale.removeAll(QString());
      return stale.join(", ");
    };
  };
  // "Load Album Picture from Tags" of the album browser, on the first album.
  const auto alphaId = [](TViews &Views) {
    return Sqlite(Views.Collection, "SELECT album_id FROM tblDetail WHERE album = 'Alpha' LIMIT 1").toInt();
  };
  // The first album focused and its thumbnail drawn in the track list's Thumbnails tab (its
  // first-time notice answered), so that the tab holds what it showed before the change.
  const auto showAlphaThumbnail = [alphaId](TViews &Views) {
    {
      TModalDriver notice([](QWidget *) {});
      Views.Form.ActionDataModule()->ViewThumbnailsAction()->trigger();
      Views.Asked << notice.Asked;
    }
    Views.Form.AlbumBrowser()->FocusAlbumById(alphaId(Views), true);
    TCoverManagerDataModule &covers = Views.Form.ThumbnailBrowser()->CoverManager();
    WaitUntil(
        [&] {
          Views.Form.ThumbnailBrowser()->grab();
          return covers.FindThumbnail(alphaId(Views), false) != nullptr;
        },
        3000);
  };
  // "Load Album Picture from Tags" of the album browser, on the focused first album.
  const auto loadAlphaPicture = [](TViews &Views) {
    Views.Form.AlbumBrowser()->FindAction("LoadPicturesFromFileAction")->trigger();
  };
  // The information browser's page: the page file it handed its web view last, once the page
  // asked for is made and loaded (the web view may not paint offscreen).
  const auto informationPage = [](TViews &Views) {
    auto *pages = Views.Form.findChild<TMIBBrowserFileList *>();
    if (!pages || pages->Rendering() || pages->WebView()->IsLoading())
      return QString();
    QFile page(pages->WebView()->CurrentPage());
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
  };
  const auto showInformation = [informationPage](quint8 Kind, std::function<QString(TViews & Views)> Value,
                                                 qint32 Second) {
    return [informationPage, Kind, Value, Second](TViews &Views) {
      auto *pages = Views.Form.findChild<TMIBBrowserFileList *>();
      ASSERT_TRUE(pages);
      pages->RequestPage(Kind, Value(Views), Second);
      ASSERT_TRUE(WaitUntil([&] { return pages->ActivePage().PageKind() == Kind && !informationPage(Views).isEmpty(); },
                            10000));
      Views.HistoryCount = pages->History().Count();
    };
  };
  // Its place and length in the history stay: the page is made again, not visited again.
  const auto informationPageSays = [informationPage](const char *Text, bool Listed) {
    return [informationPage, Text, Listed](TViews &Views) {
      const QString page = informationPage(Views);
      if (page.isEmpty())
        return QStringLiteral("the information browser shows no page");
      if (page.contains(QLatin1String(Text)) != Listed)
        return QStringLiteral("the information browser's page %1 %2")
            .arg(Listed ? "lacks" : "still shows", QLatin1String(Text));
      const TMIBHistory &history = Views.Form.findChild<TMIBBrowserFileList *>()->History();
      return history.Count() == Views.HistoryCount && !history.CanGoForward()
                 ? QString()
                 : QStringLiteral("the history holds %1 pages, not %2").arg(history.Count()).arg(Views.HistoryCount);
    };
  };
  const auto alphaText = [alphaId](TViews &Views) { return QString::number(alphaId(Views)); };
  const auto showAlphaInformation = [showInformation, alphaText](TViews &Views) {
    // The album browser's commands work on its focused album, also while the user reads its page.
    Views.Form.BrowserFrame()->ViewAction(1)->trigger();
    QCoreApplication::processEvents();
    Views.Form.AlbumBrowser()->FocusAlbumById(alphaText(Views).toInt(), true);
    Views.Form.BrowserFrame()->ViewAction(5)->trigger();
    showInformation(2, alphaText, -1)(Views);
  };
  static const char kNoAlbumPictures[] = "UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = ''";
  const QList<TCase> cases{
      {"album-picture-loaded-from-tags", 1, kNoAlbumPictures, showAlphaThumbnail, loadAlphaPicture,
       picturesShown(true)},
      {"album-picture-removed", 1, kNoAlbumPictures,
       [showAlphaThumbnail, loadAlphaPicture, picturesShown](TViews &Views) {
         showAlphaThumbnail(Views);
         loadAlphaPicture(Views);
         WaitUntil([&] { return picturesShown(true)(Views).isEmpty(); }, 5000);
       },
       [](TViews &Views) {
         TAlbumBrowserViewFrame &albums = *Views.Form.AlbumBrowser();
         Views.Answers.SetAnswers({mrYes});
         albums.FindAction("RemovePictureAction")->trigger();
       },
       picturesShown(false)},
      {"album-picture-loaded-while-its-information-page-is-shown", 5, kNoAlbumPictures, showAlphaInformation,
       loadAlphaPicture, informationPageSays("_album_mib_pic.jpg", true)},
      {"album-picture-removed-while-its-information-page-is-shown", 5, kNoAlbumPictures,
       [showAlphaInformation, loadAlphaPicture](TViews &Views) {
         showAlphaInformation(Views);
         loadAlphaPicture(Views);
         showAlphaInformation(Views);
       },
       [](TViews &Views) {
         Views.Answers.SetAnswers({mrYes});
         Views.Form.AlbumBrowser()->FindAction("RemovePictureAction")->trigger();
       },
       informationPageSays("_album_mib_pic.jpg", false)},
      {"album-tracks-removed-while-the-information-browser-lists-the-album", 5, nullptr,
       [showInformation, selectInList](TViews &Views) {
         // The track list's rows are chosen before the user turns to the information browser.
         Views.Form.BrowserFrame()->ViewAction(2)->trigger();
         QCoreApplication::processEvents();
         selectInList(Views.Form, {"Fourth", "Fifth"});
         Views.Form.BrowserFrame()->ViewAction(5)->trigger();
         showInformation(
             7, [](TViews &) { return QStringLiteral("%%"); }, 2)(Views);
       },
       [removeSelected](TViews &Views) { removeSelected(Views, false); }, informationPageSays("Beta", false)},
      {"tracks-removed-from-the-collection", 2, nullptr,
       [selectInList](TViews &Views) { selectInList(Views.Form, {"Fourth"}); },
       [removeSelected](TViews &Views) { removeSelected(Views, false); }, fourthRemoved(false)},
      {"files-deleted", 2, nullptr, [selectInList](TViews &Views) { selectInList(Views.Form, {"Fourth"}); },
       [removeSelected](TViews &Views) { removeSelected(Views, true); }, fourthRemoved(true)},
      {"album-removed-in-the-album-browser",
       1,
       nullptr,
       {},
       [removeWith](TViews &Views) {
         TAlbumBrowserViewFrame &albums = *Views.Form.AlbumBrowser();
         albums.FocusAlbumById(
             Sqlite(Views.Collection, "SELECT album_id FROM tblDetail WHERE album = 'Beta' LIMIT 1").toInt(), true);
         removeWith(Views, albums.FindAction("DeleteAlbumAction"), false);
       },
       [queueSays, statusCountsRows](TViews &Views) {
         QStringList stale{queueSays("Fourth", true), queueSays("Fifth", true), statusCountsRows(Views)};
         for (const auto &item : Views.Form.AlbumBrowser()->AlbumView().Albums())
           if (item->AlbumName == "Beta")
             stale << "the album browser shows the removed album";
         if (Sqlite(Views.Collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Beta'") != "0")
           stale << "the album's tracks stay in the collection";
         if (const QString counts = Views.Form.PanelText(0, 0); !counts.startsWith("1 album"))
           stale << "the status bar counts " + counts;
         stale.removeAll(QString());
         return stale.join(", ");
       }},
      {"tracks-removed-from-the-shown-category", 2, kNightCategory,
       [showNight, selectInList](TViews &Views) {
         showNight(Views);
         selectInList(Views.Form, {"First"});
       },
       [](TViews &Views) { Views.Form.ActionDataModule()->FindAction("RemoveFromCategoryAction")->trigger(); },
       [titles](TViews &Views) {
         return titles(Views.Form) == QStringList{"Second"}
                    ? QString()
                    : "the track list of the category lists " + titles(Views.Form).join('|');
       }},
      {"tracks-added-to-a-category", 2, kNightCategory,
       [selectInList](TViews &Views) { selectInList(Views.Form, {"Fourth"}); },
       [showNight](TViews &Views) {
         TModalDriver driver([](QWidget *Modal) {
           if (auto *form = qobject_cast<TAddToCategoryForm *>(Modal)) {
             form->CategoryTree()->setCurrentItem(form->CategoryTree()->topLevelItem(0));
             form->accept();
           }
         });
         Views.Form.ActionDataModule()->FindAction("AddToCategoryAction")->trigger();
         // The category is opened after the change: it lists the new member.
         showNight(Views);
       },
       [titles](TViews &Views) {
         return titles(Views.Form).contains("Fourth") && titles(Views.Form).size() == 3
                    ? QString()
                    : "the track list of the category lists " + titles(Views.Form).join('|');
       }},
      {"tracks-added-to-the-shown-playlist", 4, nullptr, showPlaylist,
       [](TViews &Views) {
         Views.Form.activateWindow();
         Views.Queue.Tree()->setFocus();
         WaitUntil([&] { return QApplication::focusWidget() == Views.Queue.Tree(); });
         Views.Queue.Tree()->selectionModel()->select(
             QItemSelection(Views.Queue.Rows()->index(3, 0), Views.Queue.Rows()->index(4, 0)),
             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
         if (QAction *evening =
                 AddToPlaylistEntry(Views.Queue.findChild<QMenu *>(QStringLiteral("PlaylistsMenu")), "Evening"))
           evening->trigger();
       },
       [titles, playlistNodeCounts](TViews &Views) {
         QStringList stale{playlistNodeCounts(Views, 4)};
         if (titles(Views.Form).size() != 4)
           stale << "the track list of the playlist lists " + titles(Views.Form).join('|');
         stale.removeAll(QString());
         return stale.join(", ");
       }},
      {"tracks-removed-from-the-shown-playlist", 4, nullptr,
       [showPlaylist, selectInList](TViews &Views) {
         showPlaylist(Views);
         selectInList(Views.Form, {"First"});
       },
       [removeSelected](TViews &Views) { removeSelected(Views, false); },
       [titles, queueSays, playlistNodeCounts](TViews &Views) {
         QStringList stale{playlistNodeCounts(Views, 1)};
         if (titles(Views.Form) != QStringList{"Second"})
           stale << "the track list of the playlist lists " + titles(Views.Form).join('|');
         stale << queueSays("First", true);
         stale.removeAll(QString());
         return stale.join(", ");
       }},
      {"sibling-retitled-after-the-queue-ended",
       2,
       nullptr,
       {},
       [selectInList, retitleSelected](TViews &Views) {
         // The queue's last track plays to its end (the tracks are short), then its album's other
         // track is retitled.
         Views.Queue.PlayItemAt(Views.Queue.EntryCount() - 1);
         TAbstractPlayer *player = TPlayerHost::Get()->BuiltInPlayer();
         // A busy machine plays it late; a retitle while it still plays would ask about the file.
         ASSERT_TRUE(WaitUntil([&] { return player->GetFileName().isEmpty(); }, 60000))
             << "the queue's last track did not end";
         selectInList(Views.Form, {"Fourth"});
         retitleSelected(Views, "Dusk Song");
       },
       // Nothing plays: the pane says so, as the strip does, and names no track.
       [nowPlayingPage](TViews &Views) {
         if (Sqlite(Views.Collection, "SELECT COUNT(*) FROM tblDetail WHERE title = 'Dusk Song'") != "1")
           return QStringLiteral("the new title is not in the collection");
         const QString page = nowPlayingPage(Views);
         return page.contains("Fourth") || page.contains("Fifth") || !page.contains("No Track Playing")
                    ? "the Now Playing page says " + page
                    : QString();
       }},
  };
  TSuiteCollection suite;
  // The first album's MP3 files carry a front cover.
  suite.Make("views-follow-table", AlphaBetaTracks(), 5, "*.mp3;*.flac", [&suite] {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(suite.Scratch + "/cover.jpg"));
    ASSERT_EQ(RunProgram("/usr/bin/python3",
                         {"-c",
                          "import sys\nfrom mutagen.id3 import ID3, APIC\nfor f in sys.argv[2:]:\n"
                          "    t = ID3(f); t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='', "
                          "data=open(sys.argv[1], 'rb').read())); t.save(f, v2_version=3)",
                          suite.Scratch + "/cover.jpg", suite.Root + "/Alpha/01.mp3", suite.Root + "/Alpha/02.mp3"}),
              0);
  });
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    suite.Restore();
    if (test.Sql)
      Sqlite(suite.Collection, QLatin1String(test.Sql));
    TScriptedMessageBoxService answers;
    Start([&](TLumoraMainForm &Form) {
      TActionDataModule &actions = *Form.ActionDataModule();
      TNowPlayingFrame *queue = sizedWindowsQueue(Form);
      ASSERT_TRUE(queue);
      TViews views{Form, *queue, answers, suite.Collection, -1, {}};
      // Every track is queued, the first one plays paused, a playlist holds the first album's two MP3s.
      Form.BrowserFrame()->ViewAction(2)->trigger();
      // The details list, whichever way the last start left the track list.
      actions.ViewDetailsAction()->trigger();
      QCoreApplication::processEvents();
      TVXADBEContainer *list = nullptr;
      ASSERT_TRUE(WaitUntil(
          [&] { return (list = ListAndSelect(Form, "tblDetail.filename LIKE '%'"))->GetTotalCount() == 5; }, 5000))
          << list->GetTotalCount();
      GetPLSDataModule()->GetNowPlayingList().Clear();
      GetPLSDataModule()->EnqueueContainerFiles(*list, false, false, nullptr);
      QCoreApplication::processEvents();
      ASSERT_EQ(queue->EntryCount(), 5);
      queue->PlayItemAt(int(titles(Form).indexOf("First")));
      actions.FindAction("PauseAction")->trigger();
      ASSERT_TRUE(WaitUntil([&] { return Form.PlayerPanel()->TitleLabel()->text().contains("First"); }));
      views.Playlist = GetPLSDataModule()->CreatePlaylist("Evening", "", -1, "");
      ASSERT_GT(views.Playlist, 0);
      Sqlite(suite.Collection,
             QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) SELECT %1, detail_id, "
                            "detail_id FROM tblDetail WHERE title IN ('First', 'Second')")
                 .arg(views.Playlist));
      Form.BrowserFrame()->ViewAction(test.View)->trigger();
      QCoreApplication::processEvents();
      if (test.Show)
        test.Show(views);
      ASSERT_FALSE(test.Stale(views).isEmpty()) << "the row changes nothing";
      test.Change(views);
      EXPECT_TRUE(within([&] { return test.Stale(views).isEmpty(); }))
          << test.Stale(views).toStdString() << " " << answers.Asked().join('|').toStdString()
          << views.Asked.join('|').toStdString();
      screenshots(Form, *queue, test.Name);
      Form.AlbumBrowser()->grab().save(BinaryDir() +
                                       QStringLiteral("/views-follow-%1-albums.png").arg(QLatin1String(test.Name)));
      Form.PlaylistBrowser()->grab().save(
          BinaryDir() + QStringLiteral("/views-follow-%1-playlists.png").arg(QLatin1String(test.Name)));
      Form.ThumbnailBrowser()->grab().save(
          BinaryDir() + QStringLiteral("/views-follow-%1-thumbnails.png").arg(QLatin1String(test.Name)));
    });
  }
  suite.Remove();
}

} // namespace ViewsFollowChangesEndToEndTest_cpp
