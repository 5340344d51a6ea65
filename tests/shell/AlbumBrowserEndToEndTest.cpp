// From generated MP3 files to the album browser of the running program: the adding job fills the
// collection, the user opens the album browser, sees a tile per album, focuses one and its tracks
// fill the track list; "Find Album" finds an album by part of its name.

#include "CollectionTestSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "browser/album/AlbumBrowserTemplateUnit.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumFindFormUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "plugins/downloads/AdvancedPluginOptionsFormUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "JobActionsTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace AlbumBrowserEndToEndTest_cpp {

using namespace lumora::test;

namespace {

// Reads only the top level of the model, in display order. That suits the ungrouped view, while
// under a grouping template the top level holds the headers. A node whose index yields no album is
// passed over, so the list can be shorter than the row count.
QStringList TileNames(TAlbumBrowserViewFrame &Browser)
{
  QStringList names;
  for (const auto &node : Browser.Model()->Roots())
    if (const TDBAlbumItem *item = Browser.AlbumView().Album(node->AlbumIndex))
      names << item->AlbumName;
  return names;
}

// The album browser opened from the view bar of a main window of a fixed size.
TAlbumBrowserViewFrame *ShownAlbumBrowser(TLumoraMainForm &Form)
{
  // The fixed size comes before the view is opened, so the layout and the saved pictures do not
  // depend on a remembered window size. Callers check the returned browser for null before they
  // use it.
  Form.resize(1280, 800);
  Form.BrowserFrame()->ViewAction(1)->trigger();
  QCoreApplication::processEvents();
  return Form.AlbumBrowser();
}

// Searches by predicate instead of walking the top level, so it also finds tiles below group
// headers, as the grouped status bar test needs. The result is null when no album has exactly this
// name. Look the node up again after the tiles may have been refilled instead of keeping the
// pointer.
const TAlbumNode *AlbumTile(TAlbumBrowserViewFrame &Browser, const QString &Name)
{
  return Browser.Model()->FindNode([&](const TAlbumNode &Node) {
    const TDBAlbumItem *item = Browser.AlbumView().Album(Node.AlbumIndex);
    return item && item->AlbumName == Name;
  });
}

} // namespace

// One long session in which the steps build on each other: the names read at the start are
// compared with those after the reopening, and each dialog is left without changing what the next
// step relies on.
TEST(AlbumBrowserEndToEnd, TheAlbumsShowAsTilesAndAFocusedAlbumListsItsTracks)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("album-e2e");
  const QString root = scratch + "/music";
  // The files add up to 3 + 2 + 2 = 7, the count handed to AddToCollection. "Album 10" and "Album
  // 2" are picked for the order check: compared letter by letter, "1" comes before "2" and "Album
  // 10" would be first.
  MakeAlbumFiles(root, {{"Coral Reef", "Deep Blue Sea", 3}, {"Coral Reef", "Album 10", 2}, {"Nova Sky", "Album 2", 2}});
  AddToCollection(collection, root, scratch, 7);
  TRegLumora().SetPicSize(96);

  Start([&](TLumoraMainForm &Form) {
    TAlbumBrowserViewFrame *browser = ShownAlbumBrowser(Form);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(browser->isVisible());
    // Natural order by default: "Album 2" before "Album 10".
    const QStringList names = TileNames(*browser);
    ASSERT_TRUE(names.contains("Deep Blue Sea")) << names.join(", ").toStdString();
    EXPECT_LT(names.indexOf("Album 2"), names.indexOf("Album 10"));

    // The user clicks the tile of "Deep Blue Sea": its three tracks fill the track list.
    const TAlbumNode *deep = AlbumTile(*browser, "Deep Blue Sea");
    ASSERT_TRUE(deep);
    browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(deep));
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    // Focusing the tile starts the fill of the track list. The count is right only after the fill
    // has ended and the events it left behind are handled.
    container.WaitForFill();
    QCoreApplication::processEvents();
    // This has to stop the test on a mismatch, because the loop below dereferences rows 0 to 2.
    ASSERT_EQ(container.GetTotalCount(), 3);
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(container.Model()->Top(row)->Info.Text(itAlbum), "Deep Blue Sea");
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/album-browser-96.png");

    // View > "Album Filter" shows the album filter above the tiles.
    Form.BrowserFrame()->FindAction("AlbumViewFilterAction")->setChecked(true);
    QCoreApplication::processEvents();
    // A Qt widget is visible only if its parents are shown too, so this proves more than the
    // action having been checked.
    EXPECT_TRUE(browser->AlbumFilterFrame()->isVisible());
    Form.grab().save(BinaryDir() + "/album-browser-filter.png");
    Form.BrowserFrame()->FindAction("AlbumViewFilterAction")->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(browser->AlbumFilterFrame()->isVisible());

    // At 128 pixels the tiles show all eight lines.
    browser->SetTileSize(128);
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/album-browser-128.png");
    browser->SetTileSize(96);

    // "Find Album" with "blue" finds the album whatever the letter case.
    browser->Tree()->setCurrentIndex(browser->Model()->index(0, 0));
    // Triggering the action runs the dialog modally and returns only once it is closed. The zero
    // timer is therefore queued first and fires inside the dialog's own event loop. The later
    // dialogs are driven the same way, and swapping the two steps would leave the test waiting.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TAlbumFindForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      // Blanks alone do not count as a search text, so OK stays disabled until a real word is
      // entered.
      form->SearchEdit()->setText("  ");
      EXPECT_FALSE(form->OKButton()->isEnabled());
      form->SearchEdit()->setText("blue");
      // Searching from the start makes the result independent of the tile that has the focus.
      form->FromStartRadioButton()->setChecked(true);
      form->grab().save(BinaryDir() + "/album-find.png");
      form->OKButton()->click();
    });
    browser->FindAction("FindAlbumAction")->trigger();
    // The focus was put on the first tile before the search, and in natural order that is "Album
    // 2". The name checked next can therefore only come from the search.
    ASSERT_TRUE(browser->GetFocusedAlbum());
    EXPECT_EQ(browser->GetFocusedAlbum()->AlbumName, "Deep Blue Sea");

    // "Download Picture" asks the information plug-ins through "Download Information" first,
    // preset with the focused album; Cancel asks nothing.
    bool downloadShown = false;
    // The flag shows that the window really came up. Without it, an action that opened nothing
    // would skip the checks in this lambda unnoticed.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TPluginQueryExForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      downloadShown = true;
      EXPECT_TRUE(form->KindButton(qkAlbum)->isChecked());
      bool named = false;
      // Looks through all the line edits of the window, so the check does not depend on which of
      // them holds the album name.
      for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        named = named || edit->text() == "Deep Blue Sea";
      EXPECT_TRUE(named);
      QCoreApplication::processEvents();
      form->grab().save(BinaryDir() + "/download-information-window.png");
      // "Advanced..." lists the program's plug-ins that answer album questions; with none the
      // list says how to get some.
      QTimer::singleShot(0, [&] {
        auto *advanced = qobject_cast<TAdvancedPluginOptionsForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(advanced);
        EXPECT_EQ(advanced->windowTitle(), "Advanced Download Options");
        QCoreApplication::processEvents();
        advanced->grab().save(BinaryDir() + "/advanced-download-options-window.png");
        advanced->reject();
      });
      // The click returns only after the timer queued above has rejected the inner dialog. Then
      // the outer window is rejected as well, which lets the triggered action return.
      form->AdvancedButton()->click();
      form->reject();
    });
    browser->FindAction("DownloadPictureAction")->trigger();
    EXPECT_TRUE(downloadShown);

    // "Album Sorting and Grouping" opens on the active template.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TAlbumBrowserSortForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      form->grab().save(BinaryDir() + "/album-sorting-and-grouping.png");
      form->findChild<QPushButton *>("CancelButton")->click();
    });
    browser->FindAction("SortingAction")->trigger();

    // The collection database is reopened with an album renamed meanwhile: the shown browser drops
    // the old tiles and shows the new database's albums.
    Sqlite(collection, "UPDATE tblAlbums SET AlbumName = 'Deeper Blue Sea', AlbumSortOrder = 'Deeper Blue Sea' "
                       "WHERE AlbumName = 'Deep Blue Sea'");
    // The rename was made directly in the database, so the running program knows nothing of it
    // until this event makes it read the albums again.
    Form.HandleLumoraEvent(8, QVariant(), nullptr);
    QCoreApplication::processEvents();
    const QStringList reopened = TileNames(*browser);
    EXPECT_TRUE(reopened.contains("Deeper Blue Sea")) << reopened.join(", ").toStdString();
    EXPECT_FALSE(reopened.contains("Deep Blue Sea"));
    // An equal count shows that the renamed album took the place of the old tile and that no tiles
    // of the former database stayed behind.
    EXPECT_EQ(reopened.size(), names.size());
  });
}

// Most files carry one date, the one tag editors call the year: ID3v2 "TDRC", Vorbis "DATE", MP4
// "©day". The album tiles and the "Rel. Year" column show it.
// The status bar's counts name one thing in the singular, and "shown" counts the albums the
// browser shows, not the headers they are grouped under.
TEST(AlbumBrowserEndToEnd, TheStatusBarCountsTheAlbumsShownInTheirOwnNumber)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("album-counts-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Coral Reef", "Deep Blue Sea", 1}});
  AddToCollection(collection, root, scratch, 1);
  const QString grouped = scratch + "/by-artist.xml";
  // Starts from the defaults and changes only the grouping, so the second run differs from the
  // first in nothing but its headers. It is saved as a file because the browser applies templates
  // by path.
  TAlbumBrowserTemplateRecord byArtist = TAlbumBrowserTemplate::Defaults();
  byArtist.Grouping = "tblAlbums.AlbumArtist";
  TAlbumBrowserTemplate::SaveToFile(grouped, "By artist", byArtist);

  // Handles pending events first, so that the label has its latest text. A missing label gives a
  // text that matches no expectation, which makes the comparison fail readably instead of crashing
  // on null.
  const auto panel = [](TLumoraMainForm &Form, int Number) {
    QCoreApplication::processEvents();
    auto *label = Form.findChild<QLabel *>(QStringLiteral("MainStatusPanel%1").arg(Number));
    return label ? label->text().toStdString() : std::string("no panel");
  };
  Start([&](TLumoraMainForm &Form) {
    TAlbumBrowserViewFrame *browser = ShownAlbumBrowser(Form);
    ASSERT_TRUE(browser);
    EXPECT_EQ(panel(Form, 0), "1 album - 1 item (1 shown)");
    browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(AlbumTile(*browser, "Deep Blue Sea")));
    Form.DatabaseList()->Container()->WaitForFill();
    EXPECT_EQ(panel(Form, 3), "1 track");
  });

  // With the one file from before, this makes 1 + 2 + 2 = 5 items in 3 albums by 2 artists. Albums
  // and headers differ in number, so counting the headers would show 2 instead of 3.
  MakeAlbumFiles(scratch + "/more", {{"Coral Reef", "Shallows", 2}, {"Nova Sky", "Album 2", 2}});
  AddToCollection(collection, scratch + "/more", scratch, 4);
  Start([&](TLumoraMainForm &Form) {
    TAlbumBrowserViewFrame *browser = ShownAlbumBrowser(Form);
    ASSERT_TRUE(browser);
    browser->ApplyTemplate(grouped);
    QCoreApplication::processEvents();
    ASSERT_EQ(browser->Model()->rowCount(), 2) << "two artists' headers";
    if (TL2Global *global = L2Global())
      global->UpdateStatusBarCounts();
    EXPECT_EQ(panel(Form, 0), "3 albums - 5 items (3 shown)");
    // Each header's album count stands apart from its name, in the count's blue: the last column
    // of the name's dark letters and the first of the count's blue ones have a space between them.
    browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(AlbumTile(*browser, "Shallows")));
    QCoreApplication::processEvents();
    for (int row = 0; row < browser->Model()->rowCount(); ++row) {
      const QModelIndex header = browser->Model()->index(row, 0);
      const QImage band = browser->Tree()->viewport()->grab(browser->Tree()->visualRect(header)).toImage();
      // Both start at values no pixel column can have, -1 and the width of the band. The two
      // assertions after the loops use them to tell that no name or no count was drawn.
      int lastName = -1, firstCount = band.width();
      for (int x = 0; x < band.width(); ++x)
        for (int y = 0; y < band.height(); ++y) {
          const QColor c = band.pixelColor(x, y);
          // A colour such as (40, 80, 200) counts as blue: 200 is above 120 and more than 80 above
          // red and green. Dark grey (60, 60, 60) counts as the name. A dim blue edge pixel such
          // as (20, 20, 100) is neither, because its red and blue differ by 80, so smoothed edges
          // of the count are not taken for the name.
          if (c.blue() > 120 && c.blue() > c.red() + 80 && c.blue() > c.green() + 80)
            firstCount = std::min(firstCount, x);
          else if (std::max({c.red(), c.green(), c.blue()}) < 110 && std::abs(c.red() - c.blue()) < 40)
            lastName = x;
        }
      SCOPED_TRACE(header.data().toString().toStdString());
      ASSERT_GE(lastName, 0);
      ASSERT_LT(firstCount, band.width());
      // A difference of 3 means two free columns: a name ending at 50 and a count beginning at 53
      // leave 51 and 52 empty.
      EXPECT_GE(firstCount - lastName, 3) << "name ends at " << lastName << ", count begins at " << firstCount;
      band.save(BinaryDir() + QStringLiteral("/album-browser-group-header-%1.png").arg(row));
    }
    Form.grab().save(BinaryDir() + "/album-browser-grouped-counts.png");
  });
}

// Each file gets an album of its own, so each tile and each one-row track list can be traced to
// one tag format. The FLAC file carries a full date, of which only 1999 may show.
TEST(AlbumBrowserEndToEnd, TheOneYearTheFilesCarryShowsOnTheTilesAndAsReleaseYear)
{
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("album-year-e2e");
  const QString root = scratch + "/music";
  QDir().mkpath(root);
  const QString wav = scratch + "/tone.wav";
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.3", "sine", "440"}), 0);
  ASSERT_EQ(RunProgram("lame", {"--quiet", wav, root + "/mp3.mp3"}), 0);
  ASSERT_EQ(RunProgram("sox", {wav, root + "/flac.flac"}), 0);
  ASSERT_EQ(RunProgram("ffmpeg", {"-loglevel", "error", "-i", wav, "-c:a", "aac", root + "/m4a.m4a"}), 0);
  QByteArray err;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", R"PY(
import sys
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TDRC
from mutagen.flac import FLAC
from mutagen.mp4 import MP4
root = sys.argv[1]
tag = ID3()
for frame, text in ((TPE1, "Year Band"), (TALB, "Mp3 Year"), (TIT2, "One"), (TDRC, "2004")):
    tag.add(frame(encoding=3, text=text))
tag.save(root + "/mp3.mp3", v2_version=4)
f = FLAC(root + "/flac.flac")
f.update({"ARTIST": "Year Band", "ALBUM": "Flac Year", "TITLE": "Two", "DATE": "1999-05-01"})
f.save()
m = MP4(root + "/m4a.m4a")
m.update({"\u00a9ART": "Year Band", "\u00a9alb": "M4a Year", "\u00a9nam": "Three", "\u00a9day": "2011"})
m.save()
)PY",
                        root},
                       nullptr, &err),
            0)
      << err.toStdString();
  // The file mask is given here because two of the three files are not MP3.
  AddToCollection(collection, root, scratch, 3, "*.mp3;*.flac;*.m4a;");
  TRegLumora().SetPicSize(96);

  Start([&](TLumoraMainForm &Form) {
    TAlbumBrowserViewFrame *browser = ShownAlbumBrowser(Form);
    ASSERT_TRUE(browser);
    const std::map<QString, int> years{{"Mp3 Year", 2004}, {"Flac Year", 1999}, {"M4a Year", 2011}};
    for (const auto &entry : years) {
      const QString &album = entry.first;
      const int year = entry.second;
      const TAlbumNode *node = AlbumTile(*browser, album);
      ASSERT_TRUE(node) << album.toStdString();
      EXPECT_EQ(browser->AlbumView().Album(node->AlbumIndex)->ReleaseYear, year) << album.toStdString();
      browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(node));
      TVXADBEContainer &container = *Form.DatabaseList()->Container();
      container.WaitForFill();
      QCoreApplication::processEvents();
      ASSERT_EQ(container.GetTotalCount(), 1) << album.toStdString();
      TTrackListModel &model = *container.Model();
      // The column is looked up by name, so the check does not depend on the order of columns. A
      // negative position means that it is missing.
      const int column = model.IndexOfColumn("cn_relyear");
      ASSERT_GE(column, 0);
      EXPECT_EQ(model.data(model.IndexOf(model.Top(0), column), Qt::DisplayRole).toString(), QString::number(year))
          << album.toStdString();
    }
    // The single date fills both the release and the recording year, hence pairs such as
    // 1999/1999.
    EXPECT_EQ(Sqlite(collection, "SELECT group_concat(relyear || '/' || recyear, ' ') FROM "
                                 "(SELECT relyear, recyear FROM tblDetail ORDER BY relyear)"),
              "1999/1999 2004/2004 2011/2011");
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/album-browser-years.png");
  });
}

TEST(AlbumBrowserEndToEnd, AnAlbumATagEditMakesShowsTheCoverItsFolderHolds)
{
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("album-split-cover-e2e");
  const QString folder = scratch + "/music/Split";
  // Each entry is path, artist, album, title and track number. All three tracks share one folder,
  // so the album split off later has the same cover file beside it.
  QJsonArray tracks;
  for (int i = 1; i <= 3; ++i)
    tracks.append(QJsonArray{folder + QStringLiteral("/%1.mp3").arg(i), "Cover Band", "Split",
                             QStringLiteral("Part %1").arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
  ASSERT_EQ(RunProgram("convert", {"-size", "120x120", "xc:darkorange", folder + "/cover.jpg"}), 0);
  AddToCollection(collection, scratch + "/music", scratch, 3);
  // Makes sure the cover was already found by the adding, so that a failure further down points to
  // the tag edit.
  ASSERT_EQ(Sqlite(collection, "SELECT count(*) FROM tblAlbums WHERE AlbumPicture IS NOT NULL"), "1");

  Start([&](TLumoraMainForm &Form) {
    TAlbumBrowserViewFrame *browser = ShownAlbumBrowser(Form);
    ASSERT_TRUE(browser);
    const TAlbumNode *split = AlbumTile(*browser, "Split");
    ASSERT_TRUE(split);
    browser->Tree()->setCurrentIndex(browser->Model()->IndexOf(split));
    TVXADBEContainer &list = *Form.DatabaseList()->Container();
    list.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(list.GetTotalCount(), 3);
    // The third track moves to an album of its own through the tag editor.
    QItemSelectionModel *selection = Form.DatabaseList()->Tree()->selectionModel();
    selection->select(list.Model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Focus and the session's active list are both set to the track list, so that the tag editor
    // works on the track selected here.
    Form.DatabaseList()->Tree()->setFocus();
    TLumoraSession::GetSession()->SetActiveFileListName(Form.DatabaseList()->Tree()->objectName());
    QCoreApplication::processEvents();
    bool edited = false;
    TActionDataModule &actions = *Form.ActionDataModule();
    {
      // The driver is handed whatever modal window is open, so it ignores those without the album
      // field and acts only once. Its block ends right after the action returns, which keeps it
      // away from later windows.
      TModalDriver driver([&](QWidget *Modal) {
        auto *dialog = qobject_cast<TTagEditorWizardDialog *>(Modal);
        auto *album = dialog ? dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zzTALB")) : nullptr;
        if (!album || edited)
          return;
        edited = true;
        album->SetEditText(QStringLiteral("Split Bonus"));
        dialog->NextButton()->click();
      });
      actions.FindAction("TagEditorAction")->trigger();
    }
    ASSERT_TRUE(edited) << "the tag editor opened";
    // The tags are still being written after the editor has closed, so the database is read only
    // when the writer has finished.
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
    // Albums left without items are filtered out. The 1 in each expected row says that picture
    // data is stored, and the path shows that both albums took it from the same file.
    EXPECT_EQ(Sqlite(collection, "SELECT AlbumName || ':' || (AlbumPicture IS NOT NULL) || ':' || "
                                 "ifnull(AlbumPicturePath, '') FROM tblAlbums WHERE TotalItems > 0 ORDER BY AlbumName"),
              "Split:1:" + folder + "/cover.jpg\nSplit Bonus:1:" + folder + "/cover.jpg");
    // The new tile shows the cover, as the other album's tile does.
    ASSERT_TRUE(WaitUntil(
        [&] {
          const TAlbumNode *bonus = AlbumTile(*browser, "Split Bonus");
          return bonus && !browser->AlbumView().Album(bonus->AlbumIndex)->NoPicture;
        },
        10000));
    // Gives the tiles at least 20 times 20 ms, or 400 ms, to be painted before the picture is
    // saved. No check depends on this wait.
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(20);
    }
    Form.grab().save(BinaryDir() + "/album-browser-split-cover.png");
  });
}

} // namespace AlbumBrowserEndToEndTest_cpp
