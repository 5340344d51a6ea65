// From generated MP3 files to the thumbnail and file browsers of the running program: the track
// list's albums show as pictures grouped by artist, "Existing Album (Move)..." opens the album
// picker, and the file browser lists a folder of the disk with the files' database state.

#include "CollectionTestSupport.h"

#include "core/EventCodes.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/album/SelectAlbumBaseFormUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryCommandsUnit.h"
#include "browser/album/ThumbnailGridViewUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ThumbnailFileBrowserEndToEndTest_cpp {

using namespace lumora::test;

TEST(ThumbnailFileBrowserEndToEnd, AlbumsShowAsPicturesAndAFolderListsItsFiles)
{
  // The settings and files below are prepared before Start runs the program, so the window opens
  // on a filled collection and known thumbnail settings.
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("thumbnail-e2e");
  const QString root = scratch + "/music";
  // Four albums with 2 + 2 + 2 + 3 = 9 tracks; later checks rest on both numbers. The lower-case
  // "abc" is there to show that grouping by letter ignores case.
  MakeAlbumFiles(
      root,
      {{"Abba", "Arrival", 2}, {"abc", "Lexicon", 2}, {"Aqua", "Aquarium", 2}, {"Coral Reef", "Deep Blue Sea", 3}});
  AddToCollection(collection, root, scratch, 9);
  // A folder of files the collection does not know, beside a picture and a text.
  const QString loose = scratch + "/loose";
  // The loose folder lies beside root, not below it, so adding root to the collection leaves its
  // file out of the database.
  MakeAlbumFiles(loose, {{"Nova Sky", "Unsorted", 1}});
  const QString looseFolder = loose + "/Nova Sky/Unsorted";
  // The space after \xE0 ends the hex escape; without it the letter a would be read as a further
  // hex digit.
  WriteFile(looseFolder + "/cover.jpg", "\xFF\xD8\xFF\xE0 a picture");
  WriteFile(looseFolder + "/notes.txt", "liner notes");
  // Grouping starts at 0 so that the 1 read back after the grouping action can only come from that
  // action.
  TRegLumora().SetThumbnailGrouping(0);
  TRegLumora().SetThumbnailModeSize(96);

  // An ASSERT inside this lambda leaves only the lambda, not the test, so Start still gets control
  // back and can finish.
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    frame.ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    // The string is an SQL condition that holds for every positive detail_id, so the list asks for
    // the whole collection.
    NotifyLumoraEvent<TLumoraBrowserEventManager>(160, QStringLiteral("tblDetail.detail_id > 0"), nullptr);
    TVXADBEContainer &tracks = *Form.DatabaseList()->Container();
    // The count is read only after the fill has ended and its pending events have run; an earlier
    // reading could see a partial list.
    tracks.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(tracks.GetTotalCount(), 9);

    // The user switches the track list to thumbnails and groups them by artist.
    FireBrowserEvent(BrowserEvent::evShowThumbnails);
    QCoreApplication::processEvents();
    TThumbnailBrowserFileList *thumbnails = Form.ThumbnailBrowser();
    ASSERT_TRUE(thumbnails);
    ASSERT_TRUE(thumbnails->isVisible());
    EXPECT_EQ(frame.GetActiveFileListKind(), 2);
    // One cell stands for one album, so the 9 tracks give 4 cells.
    EXPECT_EQ(thumbnails->CellCount(), 4);
    thumbnails->FindAction("GroupByArtistAction")->trigger();
    QStringList bands;
    for (int g = 0; g < thumbnails->GroupCaptions().size(); ++g)
      bands << thumbnails->GroupDisplayCaption(g);
    // Abba, abc and Aqua share band A, and Coral Reef makes band C. There is no band for B, since
    // a letter without artists gets none.
    EXPECT_EQ(bands, QStringList({"A", "C"}));
    EXPECT_EQ(thumbnails->CellCaption(0), QStringLiteral("Abba - Arrival"));
    // The cell is larger than the thumbnail size of 96 set before the start, as it also has to
    // hold the caption and margins.
    EXPECT_EQ(thumbnails->ELV()->CellSize(), QSize(128, 154));
    // The choice is written to the stored settings at once, not only kept in the view.
    EXPECT_EQ(TRegLumora().GetThumbnailGrouping(), 1);

    // A click on a cell makes its album the one the browse commands act on.
    thumbnails->ELV()->SelectOnly(3);
    // Cell 3 is the last of the four in the order Abba, abc, Aqua, Coral Reef, and the session
    // reports the artist of the selected cell.
    EXPECT_EQ(TLumoraSession::GetSession()->ThumbnailArtistName(), QStringLiteral("Coral Reef"));
    QCoreApplication::processEvents();
    // The covers have to be loaded, and the events that paint them handled, before the window is
    // grabbed; otherwise the picture could show empty cells.
    thumbnails->CoverManager().WaitForThumbnailLoad();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.grab().save(BinaryDir() + "/thumbnail-browser-by-artist.png"));

    // Back to the tracks; "Existing Album (Move)..." opens the album picker.
    FireBrowserEvent(BrowserEvent::evShowDetails);
    QCoreApplication::processEvents();
    QTreeView *tree = Form.DatabaseList()->Tree();
    tree->setFocus();
    // Rows extends the selection from the one index to its whole row, as a click in the list does.
    tree->selectionModel()->select(tracks.Model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    QStringList listed;
    bool shown = false;
    // The picker is modal and holds up trigger() until it closes, so the code that answers it is
    // queued beforehand and runs in the picker's own event loop. The locals captured by reference
    // outlive it, because trigger() returns only afterwards.
    QTimer::singleShot(0, [&] {
      auto *picker = qobject_cast<TSelectAlbumBaseForm *>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      shown = true;
      EXPECT_EQ(picker->windowTitle(), QStringLiteral("Move Tracks to Album"));
      for (int row = 0; row < picker->VST()->topLevelItemCount(); ++row)
        listed << picker->VST()->topLevelItem(row)->text(1);
      // No album is chosen at first, so OK is disabled. The search for "deep" finds "Deep Blue
      // Sea" despite the capital letter, and that choice enables OK.
      EXPECT_FALSE(picker->OKButton()->isEnabled());
      EXPECT_TRUE(picker->IncrementalSearch("deep"));
      EXPECT_TRUE(picker->OKButton()->isEnabled());
      picker->grab().save(BinaryDir() + "/album-picker-move-tracks.png");
      // Cancelling ends the modal loop without moving a track, so the counts of known files
      // checked further down still hold.
      picker->CancelButton()->click();
    });
    ASSERT_TRUE(Form.findChild<QAction *>("MoveToAlbumAction") || TActionDataModule::Get());
    TActionDataModule::Get()->FindAction("MoveToAlbumAction")->trigger();
    // Without this check a picker that never opened would go unnoticed, as the expectations in the
    // timer would simply not run.
    EXPECT_TRUE(shown);
    // One row for each album in the collection; the loose album is not among them.
    EXPECT_EQ(listed.size(), 4) << listed.join(", ").toStdString();

    // The file browser on a folder of the disk.
    FireBrowserEvent(BrowserEvent::evShowFileBrowser);
    FireBrowserEvent(BrowserEvent::evShowFolder, looseFolder);
    TFBFileList *files = Form.FileBrowser();
    ASSERT_TRUE(files);
    // The folder is read apart from the event that asks for it, so rows are looked at only once
    // the reading is over.
    files->GetContainer()->WaitForReading();
    QCoreApplication::processEvents();
    ASSERT_TRUE(files->isVisible());
    QStringList names;
    for (int row = 0; row < files->GetContainer()->Model()->TopCount(); ++row)
      names << files->GetContainer()->Model()->Top(row)->Info.Text(itFileName);
    // Sorting makes the comparison independent of the order in which the browser lists the files.
    names.sort();
    // The picture is listed next to the audio file, while notes.txt is filtered out.
    EXPECT_EQ(names, QStringList({"01.mp3", "cover.jpg"}));
    EXPECT_TRUE(files->KnownFiles().isEmpty());
    files->FindAction("SelectAllAction")->trigger();
    // Select All takes both rows, but the audio selection leaves cover.jpg out, so commands for
    // tracks get only the mp3.
    EXPECT_EQ(files->GetSelectedAudioFiles(), QStringList({looseFolder + "/01.mp3"}));
    // Unselected, the file that is not in the database shows in its colour.
    files->FindAction("ClearSelectionAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.grab().save(BinaryDir() + "/file-browser.png"));

    // A folder of the collection: its file is known.
    FireBrowserEvent(BrowserEvent::evShowFolder, root + "/Abba/Arrival");
    files->GetContainer()->WaitForReading();
    // Both tracks of Arrival were added to the collection, so both count as known.
    EXPECT_EQ(files->KnownFiles().size(), 2);

    // "Recurse Scan Folder" on a disk folder: the files of every folder below it.
    ASSERT_TRUE(Form.MusicLibrary());
    QMenu *folderMenu = Form.MusicLibrary()->Commands().PopupMenu(QStringLiteral("FBTBXPopupMenu"));
    ASSERT_TRUE(folderMenu);
    QStringList captions;
    for (const QAction *action : folderMenu->actions())
      captions << action->text();
    EXPECT_TRUE(captions.contains("Recurse Scan Folder")) << captions.join(", ").toStdString();
    // The menu has never been shown and so has no final size yet; polishing and adjusting it first
    // gives the grab its full layout.
    folderMenu->ensurePolished();
    folderMenu->adjustSize();
    EXPECT_TRUE(folderMenu->grab().save(BinaryDir() + "/disk-folder-menu.png"));
    // Passing this request along with the event makes the reading descend. Directly under root
    // there are only artist folders, and the 9 files lie two levels down in artist/album. It lives
    // on the stack, so it has to outlast the wait below.
    TStoredFilesUnderRequest recursive;
    FireBrowserEvent(BrowserEvent::evShowFolder, root, &recursive);
    files->GetContainer()->WaitForReading();
    EXPECT_EQ(files->KnownFiles().size(), 9);
    // The top rows are the files themselves, all 9 in one flat list, with no rows for the folders
    // between.
    EXPECT_EQ(files->GetContainer()->Model()->TopCount(), 9);
    FireBrowserEvent(BrowserEvent::evShowDetails);
    QCoreApplication::processEvents();
  });
}

TEST(ThumbnailFileBrowserEndToEnd, TheAlbumBrowsersThumbnailHintIsToldOnceARun)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("thumbnail-hint-e2e");
  MakeAlbumFiles(scratch + "/music", {{"Ivo Lark", "Tin Roof", 1}});
  AddToCollection(collection, scratch + "/music", scratch, 1);
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    frame.ViewAction(1)->trigger();
    QCoreApplication::processEvents();
    // The hint is expected only while the album browser does not show multiple albums, so this
    // state is made sure of first.
    ASSERT_FALSE(TLumoraSession::GetSession()->AlbumBrowserShowMultiple());
    TActionDataModule &module = *TActionDataModule::Get();
    QStringList told;
    // The first visit shows that the hint comes, the second and third that it does not come again.
    for (int visit = 1; visit <= 3; ++visit) {
      // visit is copied, so the label belongs to the round that queued the timer. When a box
      // opens, the timer runs in its modal loop; when none does, it runs in processEvents and
      // finds nothing to answer.
      QTimer::singleShot(0, [&, visit] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
          told << QStringLiteral("visit %1").arg(visit);
          if (visit == 1)
            box->grab().save(BinaryDir() + "/thumbnail-hint.png");
          // Accepting the box ends its modal loop; trigger() would not return otherwise.
          box->accept();
        }
      });
      module.FindAction("ViewThumbnailsAction")->trigger();
      QCoreApplication::processEvents();
      // Going back to the details makes the next round a real switch to thumbnails instead of a
      // repeat of the view already shown.
      module.FindAction("ViewDetailsAction")->trigger();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(told, QStringList({"visit 1"}));
  });
}

} // namespace ThumbnailFileBrowserEndToEndTest_cpp
