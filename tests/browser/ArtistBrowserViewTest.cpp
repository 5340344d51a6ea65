// The artist browser over the fixture collection: the focus that survives a refresh, the check-box
// selections, the find command and browsing the checked artists.

#include "MusicLibraryFixture.h"

#include "core/EventCodes.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistBrowserCommandsUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/artist/ArtistFilterFrameUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "platform/Registry.h"
#include "browser/artist/ArtistTileDelegateUnit.h"
#include "browser/artist/ArtistTileDropUnit.h"
#include "ui/dragdrop/EnumFormatUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QThread>
#include <QUrl>
#include <QMouseEvent>
#include <QTreeView>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QElapsedTimer>
#include <QToolTip>
#include "ui/controls/FeCapPnl.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"

#include <gtest/gtest.h>

namespace ArtistBrowserViewTest_cpp {

// Each test changes rows through Main or settings through L2Global, builds the browser with
// MakeBrowser, runs a command and checks the result in the tree model, in Artists, in the table
// itself or in callbacks set on ServicesForTests. The browser is not made in a SetUp, because
// several tests must change rows or settings before the list is read for the first time.
class ArtistBrowserView : public MusicLibraryFixture
{
protected:
  void TearDown() override
  {
    // The browser holds pointers to Artists and to the collection, so it has to go while both
    // still exist: before the base class tears the library down and before the members are
    // destroyed. A null Browser is fine here, as deleting null does nothing.
    delete Browser;
    MusicLibraryFixture::TearDown();
  }
  // Artists needs its collection before the list is loaded from it. The pointer in Browser is
  // simply overwritten, so a test that wants a second browser deletes the first one itself before
  // calling this again.
  TArtistBrowserFrame &MakeBrowser()
  {
    Artists.SetCollection(Lumora.get());
    TArtistBrowserFrame::TServices services;
    services.Collection = Lumora.get();
    services.ArtistView = &Artists;
    Browser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TArtistBrowserFrame>(true, services);
    Browser->LoadArtistList();
    return *Browser;
  }
  QString Focused() const
  {
    // The node only carries a position in Artists, so the name is looked up there. With no current
    // item there is no node and the result is an empty string, which compares unequal to every
    // artist name.
    const TArtistNode *node = Browser->Model()->Node(Browser->Tree()->currentIndex());
    return node ? Artists.Artist(node->Index)->ArtistName : QString();
  }
  // The type-ahead search ends a moment after the last key.
  void WaitForSearchEnd()
  {
    // The limit of 5000 ms keeps a search that never ends from hanging the run; the expectation
    // after the call then fails instead.
    QElapsedTimer waited;
    waited.start();
    while (Browser->IncrementalSearchActive() && waited.elapsed() < 5000)
      lumora::test::AwaitEvents();
  }
  void Focus(const QString &Name)
  {
    // The position in Artists is used as the row at the root of the model, so both must keep the
    // same order. The lookup gives -1 for a name that is not on the list, so the name has to be
    // listed.
    Browser->Tree()->setCurrentIndex(Browser->Model()->index(Artists.IndexOfArtistName(Name), 0));
  }
  // Takes an artist off the list: its tracks become sub-tracks.
  void Hide(const QString &Name)
  {
    // Only the table changes. The model and Artists still show the artist until the list is read
    // again, which lets a test choose how that reading is started.
    Main->Execute("UPDATE tblDetail SET Parent_Detail_ID = ? WHERE artist = ?", {Ids[0], Name});
  }
  // Held by value, it lives until after TearDown has deleted the browser that points to it.
  TArtistViewDataModule Artists;
  TArtistBrowserFrame *Browser = nullptr;
};

TEST_P(ArtistBrowserView, ARefreshFocusesTheNextArtistElseThePreviousOneEvenTheFirst)
{
  MakeBrowser();
  ASSERT_EQ(Artists.Count(), 3); // ABBA, Beatles, The Cure
  // The focus is on row 1 when Beatles vanishes, and The Cure moves up into that row. When The
  // Cure vanishes too, nothing follows it, so the focus falls back to row 0. Row 0 is the edge
  // case: a check that took only rows above zero as valid would lose the focus here.
  Focus("Beatles");
  Hide("Beatles");
  Browser->ReloadArtistList();
  EXPECT_EQ(Focused().toStdString(), "The Cure") << "the one that followed";
  Hide("The Cure");
  Browser->ReloadArtistList();
  EXPECT_EQ(Focused().toStdString(), "ABBA") << "the one before it, the first artist";
}

// The names of the checked artists, in tree order.
QStringList CheckedNames(const TArtistBrowserFrame &Browser, TArtistViewDataModule &Artists)
{
  // Only root nodes are visited, so groups and albums never add a name, and a partly checked
  // artist is not counted either.
  QStringList names;
  for (const auto &root : Browser.Model()->Roots())
    if (root->Check == Qt::Checked)
      names << Artists.Artist(root->Index)->ArtistName;
  return names;
}

TEST_P(ArtistBrowserView, SelectionsCheckArtistsByNameInAnyLetterCaseAndCanBeInverted)
{
  MakeBrowser();
  QString answer;
  // The callback stands for the input dialog, and returning true means it was confirmed. It
  // captures answer by reference, so each step only has to set that string before it runs the
  // command.
  Browser->ServicesForTests().AskText = [&](QString &Text) {
    Text = answer;
    return true;
  };
  const struct
  {
    const char *Text;
    bool StartingWith;
    QStringList Checked;
  } cases[] = {
      {"e", false, {"Beatles", "The Cure"}}, // anywhere in the name, any case
      {"the", true, {"The Cure"}},           // only at its start
      {"b", true, {"Beatles"}},
      {"xyz", false, {}},
  };
  // The checks are not cleared between the cases, and each expected list is exact. A selection
  // therefore has to replace the earlier one: after "b" has checked Beatles, "xyz" must leave
  // nothing checked.
  for (const auto &c : cases) {
    answer = QString::fromUtf8(c.Text);
    Browser->SelectArtistsMatching(c.StartingWith);
    EXPECT_EQ(CheckedNames(*Browser, Artists), c.Checked) << c.Text;
  }
  // All three are checked first, so that an empty text which cleared the checks would show as 0
  // instead of 3.
  Browser->SelectAll();
  answer.clear();
  Browser->SelectArtistsMatching(false);
  EXPECT_EQ(CheckedNames(*Browser, Artists).size(), 3) << "an empty text changes nothing";
  answer = "abba";
  Browser->SelectArtistsMatching(true);
  Browser->InvertSelection();
  EXPECT_EQ(CheckedNames(*Browser, Artists), QStringList({"Beatles", "The Cure"}));
  Browser->SelectNone();
  EXPECT_TRUE(CheckedNames(*Browser, Artists).isEmpty());
}

TEST_P(ArtistBrowserView, FindArtistFindsTheNameInCapitalsFromTheFocusOnInEitherDirection)
{
  MakeBrowser();
  ASSERT_TRUE(Browser->FindArtist("CURE", true, true));
  EXPECT_EQ(Focused().toStdString(), "The Cure");
  // "b" occurs in ABBA as well as in Beatles. Landing on Beatles shows that the search starts
  // behind the focused artist and does not find that artist again.
  Focus("ABBA");
  ASSERT_TRUE(Browser->FindArtist("b", false, true)) << "the focused one is skipped";
  EXPECT_EQ(Focused().toStdString(), "Beatles");
  // The last argument gives the direction. From Beatles only The Cure lies ahead, so the forward
  // search fails, while the same text searched backwards reaches ABBA.
  EXPECT_FALSE(Browser->FindArtist("abba", false, true)) << "nothing after the focus";
  ASSERT_TRUE(Browser->FindArtist("abba", false, false));
  EXPECT_EQ(Focused().toStdString(), "ABBA");
}

// Keeps the value of every event 122 and the codes of all events.
class TArtistEvents : public ILumoraEventListener
{
public:
  // RemoveListener takes this name. The listeners are local objects, so each test has to remove
  // them by it before they go out of scope, or the event manager would keep a pointer to a dead
  // object.
  QString GetListenerName() const override { return QStringLiteral("artist-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    Codes << Code;
    if (Code == 122)
      Loaded << Value.toString();
  }
  QList<int> Codes;
  QStringList Loaded;
};

TEST_P(ArtistBrowserView, BrowseSelectedArtistsListsTheCheckedArtistsAfterTheQuestion)
{
  MakeBrowser();
  TArtistEvents events;
  TLumoraBrowserEventManager::Get()->AddListener(&events);
  int asked = 0;
  bool agree = false;
  // The question is counted and its text checked inside the callback. As agree is captured by
  // reference, the same callback first answers No and later Yes.
  Browser->ServicesForTests().Confirm = [&](const QString &Text) {
    ++asked;
    EXPECT_TRUE(Text.contains("2 artists selected.")) << Text.toStdString();
    return agree;
  };
  QStringList told;
  Browser->ServicesForTests().Inform = [&](const QString &Text) { told << Text; };
  Browser->BrowseMultipleArtists();
  EXPECT_EQ(asked, 0) << "no artists selected: nothing to ask";
  EXPECT_EQ(told, QStringList({"No artists selected."}));
  // Rows 0 and 2 are checked and row 1 is left out, so the ids must come from the check marks and
  // not from a range of rows.
  Browser->Model()->setData(Browser->Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  Browser->Model()->setData(Browser->Model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  Browser->BrowseMultipleArtists();
  EXPECT_TRUE(events.Loaded.isEmpty()) << "answered No";
  agree = true;
  Browser->BrowseMultipleArtists();
  // The ids are read after the browsing, which leaves the checks in place. The condition is
  // compared as a whole, including its closing space: for ids 1 and 3 it reads
  // "(tblArtist_x_Detail.artist_id IN (1,3)) ".
  const QList<int> ids = Browser->CheckedArtistIds();
  ASSERT_EQ(ids.size(), 2);
  ASSERT_EQ(events.Loaded.size(), 1);
  EXPECT_EQ(events.Loaded[0].toStdString(),
            QStringLiteral("(tblArtist_x_Detail.artist_id IN (%1,%2)) ").arg(ids[0]).arg(ids[1]).toStdString());
  TLumoraBrowserEventManager::Get()->RemoveListener(events.GetListenerName());
}

// A left click at a point of the tree's viewport.
void ClickAt(QTreeView &Tree, QPoint At)
{
  // The events go to the viewport, because an item view receives its mouse events there. Qt
  // reports the buttons that are down after the event, so the press carries the left button and
  // the release carries none.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, At, Tree.viewport()->mapToGlobal(At), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &event);
  }
}

TEST_P(ArtistBrowserView, ClickingATilesCheckBoxTogglesItAndBrowsesTheTickedArtistsWhenAsked)
{
  L2Global()->Settings().SetArtistBrowserChecks(false);
  MakeBrowser();
  Browser->resize(640, 480);
  Browser->show();
  QTreeView &tree = *Browser->Tree();
  auto *delegate = dynamic_cast<TArtistTileDelegate *>(tree.itemDelegate());
  ASSERT_TRUE(delegate);
  const QModelIndex beatles = Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0);
  // The delegate works out the box from the rectangle in the option. Filling that with the tile's
  // visualRect gives a box in viewport coordinates, whose centre can be passed to ClickAt as it
  // is.
  QStyleOptionViewItem option;
  option.initFrom(&tree);
  option.rect = tree.visualRect(beatles);
  EXPECT_TRUE(delegate->CheckBoxRect(option, beatles).isNull()) << "no check boxes until they are switched on";
  Browser->SelectNone(); // switches them on
  const QRect box = delegate->CheckBoxRect(option, beatles);
  ASSERT_FALSE(box.isNull());
  ASSERT_TRUE(option.rect.contains(box));

  TArtistEvents events;
  TLumoraBrowserEventManager::Get()->AddListener(&events);
  ClickAt(tree, box.center());
  EXPECT_EQ(CheckedNames(*Browser, Artists), QStringList({"Beatles"}));
  EXPECT_TRUE(events.Loaded.isEmpty()) << "\"ArtistBrowser Show Multiple\" is off";
  // The point lies 40 pixels inside the right edge at half height. It has to stay clear of the
  // check box, so it must move if the delegate ever draws the box there.
  ClickAt(tree, QPoint(option.rect.right() - 40, option.rect.center().y()));
  EXPECT_EQ(CheckedNames(*Browser, Artists), QStringList({"Beatles"})) << "a click on the tile itself only focuses";

  TLumoraSession::GetSession()->SetArtistBrowserShowMultiple(true);
  // The option still describes the tile of Beatles. Its rectangle has to be moved together with
  // the index, or the click would land on the wrong tile.
  const QModelIndex abba = Browser->Model()->index(Artists.IndexOfArtistName("ABBA"), 0);
  option.rect = tree.visualRect(abba);
  ClickAt(tree, delegate->CheckBoxRect(option, abba).center());
  EXPECT_EQ(CheckedNames(*Browser, Artists), QStringList({"ABBA", "Beatles"}));
  ASSERT_EQ(events.Loaded.size(), 1) << "the ticked artists are browsed without a question";
  EXPECT_TRUE(events.Loaded[0].contains(QString::number(Artists.Artist(abba.row())->ArtistID)));
  option.rect = tree.visualRect(beatles);
  // Unticking counts as a change too: the checks shrink from ABBA and Beatles to ABBA alone, and a
  // second event reports the smaller selection.
  ClickAt(tree, delegate->CheckBoxRect(option, beatles).center());
  EXPECT_EQ(CheckedNames(*Browser, Artists), QStringList({"ABBA"}));
  EXPECT_EQ(events.Loaded.size(), 2);
  // The session is shared by everything in the process, so the option is switched off again before
  // the next test runs.
  TLumoraSession::GetSession()->SetArtistBrowserShowMultiple(false);
  TLumoraBrowserEventManager::Get()->RemoveListener(events.GetListenerName());
}

TEST_P(ArtistBrowserView, APictureDroppedOnATileIsStoredAndTracksFromTheTrackListGetTheArtist)
{
  MakeBrowser();
  Browser->resize(640, 480);
  Browser->show();
  QStringList told;
  Browser->ServicesForTests().Inform = [&](const QString &Text) { told << Text; };
  // The pictures are written into the fixture's folder. EXPECT is used instead of ASSERT because
  // the lambda returns a value, and a failing ASSERT can only leave a function that returns
  // nothing.
  const auto picture = [&](const char *Name, int Width, int Height, const char *Format) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const QString file = Folder + "/" + Name;
    EXPECT_TRUE(image.save(file, Format));
    return file;
  };
  // The value comes straight from the table and not from Artists, so it shows what was stored,
  // whatever the list in memory says.
  const auto stored = [&](const QString &Name) {
    return Value("SELECT ArtistPicture FROM tblArtists WHERE ArtistName = ?", {Name}).toByteArray();
  };
  // Dropped onto the tile of "Beatles" as the tree receives it.
  const auto drop = [&](QMimeData *Data) {
    // Qt delivers a drop only after the drag was accepted on entering, so the lambda sends both
    // events in that order. It also takes over the mime data and deletes it at the end, because a
    // drop event does not own its data.
    const QModelIndex beatles = Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0);
    const QPoint at = Browser->Tree()->visualRect(beatles).center();
    QDragEnterEvent enter(at, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Browser->Tree()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(at, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Browser->Tree()->viewport(), &event);
    delete Data;
  };

  drop(MakeFileDropData({picture("a.png", 40, 40, "PNG"), picture("b.png", 40, 40, "PNG")}));
  EXPECT_TRUE(stored("Beatles").isEmpty()) << "two pictures for one artist: nothing changes";
  drop(MakeFileDropData({picture("big.png", 2048, 2048, "PNG")}));
  EXPECT_TRUE(stored("Beatles").isEmpty());
  // A count of exactly 1 also shows that the earlier drop of two pictures was passed over without
  // a message.
  ASSERT_EQ(told.size(), 1) << "the refusal is told";
  EXPECT_TRUE(told[0].contains("big.png")) << told[0].toStdString();

  // The list starts with a name that is no picture, so the command has to look further and take
  // the bitmap. Fitting 300 by 200 into 128 gives 128 by about 85, and the rest of the square is
  // filled up.
  drop(MakeFileDropData({Folder + "/notes.txt", picture("wide.bmp", 300, 200, "BMP")}));
  QImage thumbnail;
  // Naming the format makes the decoding fail if the bytes were stored as anything but JPEG.
  ASSERT_TRUE(thumbnail.loadFromData(stored("Beatles"), "JPEG")) << "a bitmap file is stored as a JPEG thumbnail";
  EXPECT_EQ(thumbnail.size(), QSize(128, 128)) << "fitted and centred in the thumbnail square";
  const TArtistDBItem *beatles = Artists.Artist(Artists.IndexOfArtistName("Beatles"));
  EXPECT_TRUE(beatles->HasPicture);
  EXPECT_TRUE(beatles->PicturePath.endsWith(".jpg")) << beatles->PicturePath.toStdString();

  // A picture dragged from another program arrives as image data.
  auto *image = new QMimeData;
  // Both sides are below 128, so the image is neither scaled nor padded to a square, unlike the
  // wide bitmap before it.
  QImage green(64, 32, QImage::Format_RGB32);
  green.fill(Qt::green);
  image->setImageData(green);
  // The target is called directly from here on, because its Drop takes the source widget or object
  // as an argument. Null means that the drag did not start inside this program.
  TArtistTileDropTarget target(*Browser);
  ASSERT_TRUE(target.Drop(image, nullptr, Artists.IndexOfArtistName("ABBA")));
  delete image;
  ASSERT_TRUE(thumbnail.loadFromData(stored("ABBA"), "JPEG"));
  EXPECT_EQ(thumbnail.size(), QSize(64, 32)) << "a small picture keeps its size";

  // Tracks dragged from the track list: the picture formats are not looked at.
  QStringList renamed;
  QObject trackList;
  Browser->ServicesForTests().IsTrackListDrag = [&](const QObject *Source) { return Source == &trackList; };
  Browser->ServicesForTests().SetArtistOfSelectedTracks = [&](const QString &Artist) { renamed << Artist; };
  // The data names a valid picture on purpose. Only the source object tells the two cases apart,
  // so the artist is set on the tracks and the picture column of The Cure stays empty.
  QMimeData *tracks = MakeFileDropData({picture("c.png", 40, 40, "PNG")});
  EXPECT_TRUE(target.Drop(tracks, &trackList, Artists.IndexOfArtistName("The Cure")));
  delete tracks;
  EXPECT_EQ(renamed, QStringList({"The Cure"}));
  EXPECT_TRUE(stored("The Cure").isEmpty());
}

TEST_P(ArtistBrowserView, DownloadingInformationAsksThePluginsForTheFocusedOrEveryCheckedArtistAndShowsWhatTheyBrought)
{
  MakeBrowser();
  QStringList told;
  Browser->ServicesForTests().Inform = [&](const QString &Text) { told << Text; };
  Focus("Beatles");
  // No download service has been set yet, so the command can only tell the user that there is no
  // plug-in.
  Browser->Commands().DownloadArtistInformation();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("No information plug-in")) << told[0].toStdString();

  // The plug-ins store a picture for every artist but "The Cure".
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString file = Folder + "/found.png";
  ASSERT_TRUE(picture.save(file));
  QStringList asked;
  // Called in the middle of each download once it is set. It lets the last part look at the
  // progress dialog and cancel it while the command is still running.
  std::function<void()> whileAsking;
  // The name is noted before whileAsking runs, so asked.size() is the number of the artist in
  // work. The picture goes straight into the table, so Artists shows it only after the command has
  // read the artist again. For The Cure the call succeeds but leaves PictureFile empty.
  Browser->ServicesForTests().DownloadArtistInformation = [&](const QString &Artist, QString &PictureFile) {
    asked << Artist;
    if (whileAsking)
      whileAsking();
    if (Artist == "The Cure")
      return true;
    Main->Execute("UPDATE tblArtists SET ArtistPicture = ?, ArtistPicturePath = ?, HasPicture = 1 WHERE ArtistName = ?",
                  {TArtistViewDataModule::MakeArtistThumbnail(file, 40), file, Artist});
    PictureFile = file;
    return true;
  };
  bool allowed = false;
  Browser->ServicesForTests().PartyModeAccess = [&] { return allowed; };
  Browser->Commands().DownloadArtistInformation();
  EXPECT_TRUE(asked.isEmpty()) << "party mode refused";
  allowed = true;
  Browser->Commands().DownloadArtistInformation();
  EXPECT_EQ(asked, QStringList({"Beatles"}));
  EXPECT_TRUE(Artists.Artist(Artists.IndexOfArtistName("Beatles"))->HasPicture) << "the tile shows the new picture";
  // Still the one message from the call without a plug-in: neither the refusal by party mode nor
  // the successful download adds another.
  EXPECT_EQ(told.size(), 1);

  // Checked artists, after the question; cancelled while the second one is asked.
  Browser->SelectAll();
  bool agree = false;
  Browser->ServicesForTests().Confirm = [&](const QString &Text) {
    EXPECT_TRUE(Text.contains("3 selected artists")) << Text.toStdString();
    return agree;
  };
  asked.clear();
  Browser->Commands().DownloadArtistInformation();
  EXPECT_TRUE(asked.isEmpty()) << "answered No";
  agree = true;
  // The dialog is found as a child of the browser. At the second name its label must read 2 of 3,
  // and the cancel comes while that artist is still being asked. A failing ASSERT leaves only this
  // lambda, not the test.
  whileAsking = [&] {
    auto *progress = Browser->findChild<QProgressDialog *>();
    ASSERT_TRUE(progress);
    if (asked.size() == 2) {
      progress->grab().save(lumora::test::BinaryDir() + "/artist-download-progress.png");
      EXPECT_TRUE(progress->labelText().contains("Processing artist 2 of 3")) << progress->labelText().toStdString();
      progress->cancel();
    }
  };
  Browser->ServicesForTests().Confirm = [](const QString &) { return true; };
  // The cancel does not drop the artist in work: Beatles still brings its picture, which makes
  // Found 2, and The Cure is never asked. As it was not asked, it does not count as missed either.
  const TArtistBrowserCommands::TDownloadCounts counts = Browser->Commands().MassDownloadArtistInfo();
  EXPECT_EQ(asked, QStringList({"ABBA", "Beatles"}));
  EXPECT_EQ(counts.Found, 2);
  EXPECT_EQ(counts.Missed, 0);
  EXPECT_EQ(Artists.Count(), 3);
  EXPECT_TRUE(Artists.Artist(Artists.IndexOfArtistName("ABBA"))->HasPicture)
      << "the list was read again after the cancel";

  // The similar artists go to the search view; the download page opens as a web page.
  TArtistEvents events;
  TLumoraBrowserEventManager::Get()->AddListener(&events);
  Focus("ABBA");
  Browser->Commands().FindSimilarArtists();
  EXPECT_TRUE(events.Codes.contains(86));
  TLumoraBrowserEventManager::Get()->RemoveListener(events.GetListenerName());
  QUrl opened;
  // The address is only recorded, so no web browser starts. The test on the scheme's beginning
  // accepts both http and https.
  Browser->ServicesForTests().OpenURL = [&](const QUrl &Address) { opened = Address; };
  Browser->Commands().OpenDownloadPage();
  EXPECT_TRUE(opened.scheme().startsWith("http")) << opened.toString().toStdString();
  EXPECT_TRUE(opened.path().endsWith("/download.php")) << opened.toString().toStdString();
}

TEST_P(ArtistBrowserView, AReopenedDatabaseLeavesNoArtistOrPictureOfTheOldOneUntilTheViewReadsTheNewOne)
{
  MakeBrowser();
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(Folder + "/abba.png"));
  const int abba = Artists.Artist(Artists.IndexOfArtistName("ABBA"))->ArtistID;
  ASSERT_EQ(Artists.SetArtistPictureFromFile(Folder + "/abba.png", abba, nullptr, true),
            TArtistViewDataModule::prStored);
  Artists.GetCachedThumbnail(*Artists.Artist(Artists.IndexOfArtistName("ABBA")), true);
  // The thumbnail is loaded in the background, and the events must be processed while waiting. The
  // loop gives up after 500 rounds of 5 ms, at least 2.5 seconds, and the check on the cache then
  // fails.
  for (int i = 0; i < 500 && Artists.ThumbnailLoadRunning(); ++i) {
    QThread::msleep(5);
    QCoreApplication::processEvents();
  }
  // One cached picture has to be there before the switch, or the count of 0 afterwards would prove
  // nothing.
  ASSERT_EQ(Artists.Cache().Count(), 1);

  // The view is never shown in this test, so the switch only empties the list, the model and the
  // cache. The new reading waits for Activate.
  Browser->HandleEvent(BrowserEvent::evDatabaseSwitched, -1, nullptr);
  EXPECT_EQ(Artists.Count(), 0);
  EXPECT_EQ(Browser->Model()->rowCount(), 0);
  EXPECT_EQ(Artists.Cache().Count(), 0) << "pictures are cached by ids that name other artists in another database";
  Browser->Activate();
  EXPECT_EQ(Browser->Model()->rowCount(), 3) << "read again when shown";
}

TEST_P(ArtistBrowserView, EditingAnArtistReadsTheListAgainAfterASaveOnly)
{
  MakeBrowser();
  // A hidden view reads its list when it is shown next: the editor is used on a shown one.
  Browser->show();
  TArtistEvents events;
  TLumoraBrowserEventManager::Get()->AddListener(&events);
  QStringList edited;
  bool save = false;
  // Stands for the editor dialog and returns whether it was saved. A save writes the new name into
  // the table only, so the list shows it only when the command reads it again.
  Browser->ServicesForTests().EditArtistInfo = [&](int ArtistID, const QString &Name, int Page) {
    edited << Name;
    EXPECT_EQ(Page, 0);
    if (save)
      Main->Execute(
          "UPDATE tblArtists SET ArtistName = 'Beatles, The', ArtistSortorder = 'Beatles, The' WHERE Artist_ID = ?",
          {ArtistID});
    return save;
  };
  Focus("Beatles");
  Browser->Commands().EditArtistInfo();
  EXPECT_FALSE(events.Codes.contains(112)) << "cancelled";
  save = true;
  Browser->Commands().EditArtistInfo();
  // Both entries hold the old name: the first call was cancelled, and the second notes the name
  // before it saves the new one.
  EXPECT_EQ(edited, QStringList({"Beatles", "Beatles"}));
  EXPECT_TRUE(events.Codes.contains(112));
  EXPECT_GE(Artists.IndexOfArtistName("Beatles, The"), 0) << "the list shows the saved name";
  // The name changed with the save, so the focus cannot have been found again by the old name.
  EXPECT_EQ(Focused().toStdString(), "Beatles, The") << "the edited artist keeps the focus";
  TLumoraBrowserEventManager::Get()->RemoveListener(events.GetListenerName());
}

TEST_P(ArtistBrowserView, EnqueueNextOnAnAlbumPutsItsTracksAfterTheCurrentEntryInDiscAndTrackOrderWhenPartyModeAllows)
{
  // The queue works on its own session object and keeps its data in the fixture's folder, apart
  // from the session that the browser uses.
  TLumoraSession state{QStringList()};
  TPLSDataModuleHooks hooks;
  hooks.UserDataFolder = Folder + QLatin1Char('/');
  TLumoraPLSDataModule queue(*Lumora, state, hooks, false);
  // The album "Help": its second file is the first track; both files are on disk.
  QDir().mkpath(Folder + "/music");
  for (const char *name : {"help.mp3", "help2.mp3"}) {
    QFile file(Folder + "/music/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3");
  }
  Main->Execute("UPDATE tblDetail SET path = ? WHERE Detail_ID IN (?, ?)", {Folder + "/music/", Ids[2], Ids[4]});
  // The track numbers run against the order in Ids: Ids[2] becomes track 2 and Ids[4] track 1. An
  // enqueue that ignored the track numbers would put them in the wrong order.
  Main->Execute("UPDATE tblDetail SET current_cd = 1, current_track = ? WHERE Detail_ID = ?", {2, Ids[2]});
  Main->Execute("UPDATE tblDetail SET current_cd = 1, current_track = ? WHERE Detail_ID = ?", {1, Ids[4]});
  MakeBrowser();
  bool allowed = false;
  Browser->ServicesForTests().Queue = &queue;
  Browser->ServicesForTests().PartyModeAccess = [&] { return allowed; };
  TNowPlayingList &list = queue.GetNowPlayingList();
  for (int i = 0; i < 6; ++i)
    list.AddEntry(-1, QStringLiteral("/q%1.mp3").arg(i), 1, QString(), QStringLiteral("q%1").arg(i), 0, 0, QString(),
                  QString());
  // With entry 4 as the current one, the two tracks must land at 5 and 6, and the old entry q5
  // moves from 5 to 7.
  list.SetCurrentIndex(4);
  const QModelIndex beatles = Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0);
  // The levels below an artist are read on demand. Without this call the index of the group, and
  // the album index built on it, would not lead to a node.
  Browser->Model()->fetchMore(beatles);
  const QModelIndex group = Browser->Model()->index(0, 0, beatles);
  const QModelIndex album = Browser->Model()->index(0, 0, group);
  ASSERT_EQ(Browser->Model()->Node(album)->Kind, TArtistNode::nkAlbum);
  Browser->Tree()->setCurrentIndex(album);
  Browser->Commands().EnqueueFocused(false);
  EXPECT_EQ(list.GetCount(), 6) << "party mode refused";
  allowed = true;
  Browser->Commands().EnqueueFocused(false);
  ASSERT_EQ(list.GetCount(), 8);
  EXPECT_EQ(list.GetEntry(5).DetailId, Ids[4]);
  EXPECT_EQ(list.GetEntry(6).DetailId, Ids[2]);
  EXPECT_EQ(list.GetEntry(7).Title.toStdString(), "q5");
}

// The names of a menu's entries, a sub-menu as "Name: entry, entry".
QStringList MenuEntries(const QMenu &Menu)
{
  // The list is built for nested menus too: a menu inside a sub-menu comes out as "Outer: Inner:
  // entry, entry". Separators are left out, but disabled entries are kept, so the result does not
  // depend on the focused node.
  QStringList entries;
  for (QAction *action : Menu.actions()) {
    if (action->isSeparator())
      continue;
    if (QMenu *sub = action->menu())
      entries << sub->title() + ": " + MenuEntries(*sub).join(", ");
    else
      entries << action->text();
  }
  return entries;
}

TEST_P(ArtistBrowserView, ThePopupMenuOffersTheCommandsOfTheNodeItOpensOnAndARightClickElsewhereOnlyFocuses)
{
  MakeBrowser();
  Browser->resize(500, 600);
  Browser->show();
  const QStringList entries = MenuEntries(*Browser->Commands().PopupMenu());
  // Each string must equal a whole entry, so a missing, added or moved command in one of these
  // sub-menus is noticed. The double ampersand is how Qt writes a plain one in a menu text.
  for (const char *expected : {"Pictures: Download Artist Information..., Add/Update Picture, Edit Original Picture, "
                               "Reload Picture, Remove Picture",
                               "Enqueue && Play: Enqueue and Play, Enqueue Next, Enqueue Last",
                               "Thumbnail Size: 32*32 pixels, 64*64 pixels, 96*96 pixels, 128*128 pixels"})
    EXPECT_TRUE(entries.contains(QString::fromUtf8(expected))) << entries.join(" | ").toStdString();
  // Here filter looks for a part of the text, so this sub-menu may hold more commands after the
  // ones named.
  EXPECT_TRUE(entries
                  .filter("Browse && Search: Browse in Music Library: Browse Artist in Music Library, Browse Album in "
                          "Music Library")
                  .size() == 1)
      << entries.join(" | ").toStdString();

  const QModelIndex beatles = Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0);
  // Expanding makes the tree fetch the children, so no separate fetchMore is needed before the
  // album index is built.
  Browser->Tree()->expand(beatles);
  const QModelIndex album = Browser->Model()->index(0, 0, Browser->Model()->index(0, 0, beatles));
  ASSERT_EQ(Browser->Model()->Node(album)->Kind, TArtistNode::nkAlbum);
  const auto enabled = [&](const char *Name) { return Browser->FindAction(QString::fromLatin1(Name))->isEnabled(); };
  // The enabled state depends on the node passed in, not on the focus, so the album and the artist
  // can be checked without opening the menu.
  Browser->Commands().UpdatePopupMenu(Browser->Model()->Node(album));
  EXPECT_FALSE(enabled("AddPictureAction"));
  EXPECT_FALSE(enabled("RemovePictureAction"));
  EXPECT_TRUE(enabled("BrowseAlbumInAlbumBrowserAction"));
  EXPECT_TRUE(enabled("FindAlbumInMLAction"));
  Browser->Commands().UpdatePopupMenu(Browser->Model()->Node(beatles));
  EXPECT_TRUE(enabled("AddPictureAction"));
  EXPECT_FALSE(enabled("BrowseAlbumInMIBAction"));
  EXPECT_FALSE(enabled("EditArtistInfoAction")) << "no artist editor";

  // A right-click on another tile focuses it and shows no menu; the next one shows the menu.
  Focus("ABBA");
  const QPoint at = Browser->Tree()->visualRect(beatles).center();
  QWidget *viewport = Browser->Tree()->viewport();
  const auto rightClick = [&] {
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    // A mouse press that is sent by hand does not make Qt produce a context menu event, so the
    // event is sent separately, between the press and the release.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &menu);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
  };
  // The focus was on ABBA, so this click only moves it to Beatles. The second click hits the tile
  // that is focused by then and opens the menu.
  rightClick();
  EXPECT_EQ(Focused().toStdString(), "Beatles");
  EXPECT_FALSE(Browser->Commands().PopupMenu()->isVisible());
  rightClick();
  EXPECT_TRUE(Browser->Commands().PopupMenu()->isVisible());
  // The menu would otherwise stay open as a popup after the test.
  Browser->Commands().PopupMenu()->hide();
}

// Whether an artist's row holds a picture, and the file it was made from.
struct TStoredPicture
{
  // True when the picture column is not NULL, so an empty value that is not NULL would count as
  // stored too.
  bool Stored;
  QString Path;
};

TEST_P(ArtistBrowserView, PicturesAreAddedReloadedRemovedAndOnlyAPictureFileIsOpened)
{
  MakeBrowser();
  const auto stored = [&](const char *Name) {
    TAdoDataSet rows(*Main);
    rows.Open("SELECT ArtistPicture, ArtistPicturePath FROM tblArtists WHERE ArtistName = ?",
              {QString::fromLatin1(Name)});
    return TStoredPicture{!rows.Field(0).isNull(), rows.Field(1).toString()};
  };
  const QString picture = Folder + "/abba.png";
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(picture));
  QString chosen = picture;
  // The callback stands for the file dialog and returns whatever chosen holds at that moment.
  // Later steps change the string instead of setting a new callback.
  Browser->ServicesForTests().AskPictureFile = [&] { return chosen; };
  Focus("ABBA");
  Browser->FindAction("AddPictureAction")->trigger();
  EXPECT_TRUE(stored("ABBA").Stored);
  EXPECT_EQ(stored("ABBA").Path, picture);
  EXPECT_TRUE(Artists.Artist(Artists.IndexOfArtistName("ABBA"))->HasPicture);

  // A file that is no picture is named in the error, and the stored picture stays.
  chosen = Folder + "/notes.jpg";
  // The name ends like a picture, but the content is a script. The command has to judge the file
  // by its content to refuse it.
  QFile notes(chosen);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("#!/bin/sh\necho hello\n");
  notes.close();
  Browser->FindAction("AddPictureAction")->trigger();
  ASSERT_EQ(Messages.Asked().size(), 1);
  EXPECT_TRUE(Messages.Asked()[0].contains(chosen)) << Messages.Asked()[0].toStdString();
  EXPECT_EQ(stored("ABBA").Path, picture);

  // "Edit Original Picture" hands only an existing picture to the desktop, as a file URL.
  QList<QUrl> opened;
  // The opener is set for the whole process and captures a local list, so it has to be taken out
  // again before the test ends.
  LumoraFileOps::InstallUrlOpener([&](const QUrl &Url) {
    opened << Url;
    return true;
  });
  Browser->FindAction("EditOriginalPictureAction")->trigger();
  EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(picture)}));
  // Only the item in memory gets the other path; the table keeps the real one. The command
  // therefore works with the path from the list.
  Artists.Artist(Artists.IndexOfArtistName("ABBA"))->PicturePath = chosen;
  Browser->FindAction("EditOriginalPictureAction")->trigger();
  EXPECT_EQ(opened.size(), 1) << "a script named .jpg is not opened";
  EXPECT_EQ(Messages.Asked().size(), 2);
  LumoraFileOps::InstallUrlOpener(nullptr);

  // Reloading takes the file again; a missing file changes nothing.
  Artists.Artist(Artists.IndexOfArtistName("ABBA"))->PicturePath = picture;
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));
  Browser->FindAction("ReloadPictureAction")->trigger();
  // The picture was dark cyan, with no red at all, and the file is now plain red. The 300 by 200
  // image fills only a band across the 128 square, and the point (64, 64) lies inside it. JPEG
  // does not keep colours exactly, hence a limit of 200 instead of 255.
  EXPECT_GT(Artists.LoadArtistPictureImage(ArtistId("ABBA")).pixelColor(64, 64).red(), 200);
  QFile::remove(picture);
  Browser->FindAction("ReloadPictureAction")->trigger();
  EXPECT_TRUE(stored("ABBA").Stored);

  // With the filter on artists without pictures, the artist that got one leaves the list.
  Browser->ArtistFilterFrame()->NoPicturesAction()->setChecked(true);
  Browser->LoadArtistList();
  ASSERT_EQ(Artists.IndexOfArtistName("ABBA"), -1);
  ASSERT_TRUE(image.save(picture));
  chosen = picture;
  Focus("Beatles");
  // Beatles had no picture and so passed the filter. Storing one makes it fail the filter, and the
  // command has to read the list again without being told to.
  Browser->FindAction("AddPictureAction")->trigger();
  EXPECT_EQ(Artists.IndexOfArtistName("Beatles"), -1) << "the filter applied again";
  Browser->ArtistFilterFrame()->NoPicturesAction()->setChecked(false);
  Browser->Commands().FilterActionExecute();

  // Removing with one artist checked asks, and takes the checked artist's picture, not the
  // focused one's.
  QStringList asked;
  bool agree = false;
  Browser->ServicesForTests().Confirm = [&](const QString &Text) {
    asked << Text;
    return agree;
  };
  // By now both artists have a picture, ABBA from the first step and Beatles from the filter step.
  // Checking one and focusing the other shows which of the two the command takes.
  Browser->Model()->setData(Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0), Qt::Checked,
                            Qt::CheckStateRole);
  Focus("ABBA");
  Browser->FindAction("RemovePictureAction")->trigger();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("executed on the 1 selected artists.")) << asked[0].toStdString();
  EXPECT_TRUE(stored("Beatles").Stored) << "answered No";
  agree = true;
  Browser->FindAction("RemovePictureAction")->trigger();
  EXPECT_FALSE(stored("Beatles").Stored);
  EXPECT_TRUE(stored("ABBA").Stored);
  // The command must give the busy mark back when it is done; while it is set, the browser refuses
  // to move the focus.
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
  Browser->SelectNone();
  Browser->FindAction("RemovePictureAction")->trigger();
  EXPECT_FALSE(stored("ABBA").Stored) << "no check: the focused artist";
  // Still the two questions from before: with nothing checked, the command works on the focused
  // artist without asking.
  EXPECT_EQ(asked.size(), 2);

  // With the filter on artists with pictures, the artist whose picture goes leaves the list.
  Browser->FindAction("AddPictureAction")->trigger();
  Browser->ArtistFilterFrame()->PicturesAction()->setChecked(true);
  Browser->LoadArtistList();
  ASSERT_EQ(Artists.Count(), 1);
  Focus("ABBA");
  Browser->FindAction("RemovePictureAction")->trigger();
  EXPECT_EQ(Artists.Count(), 0);
  // Applied, the filter keeps its state in the settings: the next browser starts without it.
  Browser->ArtistFilterFrame()->PicturesAction()->setChecked(false);
  Browser->Commands().FilterActionExecute();
}

TEST_P(ArtistBrowserView, CheckedArtistsAreEnqueuedAfterTheCurrentEntryInTreeOrderAfterTheQuestionAndPartyMode)
{
  TLumoraSession state{QStringList()};
  TPLSDataModuleHooks hooks;
  hooks.UserDataFolder = Folder + QLatin1Char('/');
  // No player plays the files here: the refusal is noted, not shown.
  hooks.ShowUnsupported = [](const QString &) {};
  TLumoraPLSDataModule queue(*Lumora, state, hooks, false);
  QDir().mkpath(Folder + "/music");
  for (const char *name : {"arrival.mp3", "live.mp3", "help.mp3", "cure.mp3", "help2.mp3"}) {
    QFile file(Folder + "/music/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3");
  }
  // There is no condition, so every track of the fixture now points into the folder where the five
  // files were written.
  Main->Execute("UPDATE tblDetail SET path = ?", {Folder + "/music/"});
  MakeBrowser();
  bool allowed = false;
  Browser->ServicesForTests().Queue = &queue;
  Browser->ServicesForTests().PartyModeAccess = [&] { return allowed; };
  bool agree = true;
  int asked = 0;
  Browser->ServicesForTests().Confirm = [&](const QString &Text) {
    ++asked;
    EXPECT_TRUE(Text.contains("on the 2 selected artists")) << Text.toStdString();
    return agree;
  };
  TNowPlayingList &list = queue.GetNowPlayingList();
  for (int i = 0; i < 4; ++i)
    list.AddEntry(-1, QStringLiteral("/q%1.mp3").arg(i), 1, QString(), QStringLiteral("q%1").arg(i), 0, 0, QString(),
                  QString());
  list.SetCurrentIndex(1);
  // The tracks of ABBA, then those of The Cure.
  QList<int> expected;
  // The expected order is read from the collection, artist by artist in tree order, so the test
  // does not depend on fixed ids.
  for (const char *name : {"ABBA", "The Cure"}) {
    TIntegerList ids;
    Lumora->GetArtistTrackIds(ids, ArtistId(QString::fromLatin1(name)));
    for (int i = 0; i < ids.GetCount(); ++i)
      expected << ids.Get(i);
  }
  ASSERT_EQ(expected.size(), 3);
  const auto check = [&] {
    for (const char *name : {"ABBA", "The Cure"})
      Browser->Model()->setData(Browser->Model()->index(Artists.IndexOfArtistName(QString::fromLatin1(name)), 0),
                                Qt::Checked, Qt::CheckStateRole);
  };
  check();
  // The focused artist is not among the checked ones, so any track of Beatles in the list would
  // show that the focus was used.
  Focus("Beatles");
  Browser->FindAction("EnqueueAction")->trigger();
  EXPECT_EQ(list.GetCount(), 4) << "inserting behind the current entry needs party mode's leave";
  // Party mode is asked before the user is, so a refusal there must not bring up the question.
  EXPECT_EQ(asked, 0);
  allowed = true;
  agree = false;
  Browser->FindAction("EnqueueAction")->trigger();
  EXPECT_EQ(list.GetCount(), 4) << "answered No";
  // After No the selection is kept, so the command can be repeated. The checks are cleared only
  // once the tracks have been inserted.
  EXPECT_EQ(Browser->CheckedArtistCount(), 2);
  agree = true;
  Browser->FindAction("EnqueueAction")->trigger();
  ASSERT_EQ(list.GetCount(), 7);
  // Entry 1 is the current one, so the three tracks fill 2 to 4 and q2 moves from 2 to 5, giving 4
  // + 3 = 7 entries.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(list.GetEntry(2 + i).DetailId, expected[i]) << i;
  EXPECT_EQ(list.GetEntry(5).Title.toStdString(), "q2");
  EXPECT_EQ(Browser->CheckedArtistCount(), 0) << "the checks are cleared";
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());

  // Enqueue and Play with checked artists plays the first of them.
  check();
  // The checks had to be set again, as the last run cleared them. With entry 0 as the current one,
  // the same three tracks go in at 1, the count rises from 7 to 10 and playing starts at the first
  // new entry.
  list.SetCurrentIndex(0);
  Browser->FindAction("EnqueueAndPlayNowAction")->trigger();
  ASSERT_EQ(list.GetCount(), 10);
  EXPECT_EQ(Browser->Commands().FirstEnqueuedIndex(), 1);
  EXPECT_EQ(list.GetCurrentIndex(), 1);
  EXPECT_EQ(list.GetEntry(1).DetailId, expected[0]);
}

// The application and browser events, with the finders' kinds and values and the summary items.
class TCommandEvents : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("artist-command-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    // The sender's type decides what follows the code. A finder of kind 70 with the value Beatles,
    // sent with code 87, gives "87 70 Beatles"; an event without a known sender gives its code
    // alone, except 132, which adds its value.
    QString text = QString::number(Code);
    if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(Sender))
      text += QStringLiteral(" %1 %2").arg(finder->Kind).arg(finder->Value);
    else if (const auto *artist = dynamic_cast<const TArtistDBItem *>(Sender))
      text += " artist " + artist->ArtistName;
    else if (const auto *album = dynamic_cast<const TDBAlbumItem *>(Sender))
      text += QStringLiteral(" album %1 %2").arg(album->AlbumID).arg(album->AlbumName);
    else if (Code == 132)
      text += QStringLiteral(" %1").arg(Value.toInt());
    if (Codes.isEmpty() || Codes.contains(Code))
      Seen << text;
  }
  QList<int> Codes; // the codes to keep; empty: all
  QStringList Seen;
};

TEST_P(ArtistBrowserView, BrowsingElsewhereAndTheSummaryViewGetTheFocusedArtistOrAlbum)
{
  MakeBrowser();
  // Both listeners have the same name, which works because each is added to a different event
  // manager and removed from that one.
  TCommandEvents browser, application;
  browser.Codes = {74, 75, 87, 132};
  application.Codes = {14, 16};
  TLumoraBrowserEventManager::Get()->AddListener(&browser);
  TLumoraApplicationEventManager::Get()->AddListener(&application);
  QStringList shared;
  TLumoraSession &session = *TLumoraSession::GetSession();
  // Stands for the action lists of other windows. The action notes what the session holds when it
  // is triggered, so the command must set the artist or the album before it triggers. Each
  // expected text has only one of the two, so the other must be empty.
  Browser->ServicesForTests().ListAction = [&](const QString &Name) {
    auto *action = new QAction(Name, Browser);
    QObject::connect(action, &QAction::triggered,
                     [&, Name] { shared << Name + " " + session.ActionArtistName() + session.ActionAlbumID(); });
    return action;
  };
  TAlbumViewDataModule albums;
  albums.SetCollection(Lumora.get());
  Browser->ServicesForTests().AlbumView = &albums;
  TL2SelectionOwners owners;
  owners.BrowserSummaryShown = [] { return true; };
  // The owners are set for the whole process. They say that the summary view is open, which makes
  // a focus change report the artist or the album to it, and they are replaced by empty ones at
  // the end.
  InstallL2SelectionOwners(owners);

  const QModelIndex beatles = Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0);
  Browser->Tree()->setCurrentIndex(beatles);
  Browser->FindAction("FindArtistInMLAction")->trigger();
  Browser->FindAction("BrowseArtistInMIBAction")->trigger();
  Browser->FindAction("BrowseAlbumInAlbumBrowserAction")->trigger(); // not on an artist
  Browser->Model()->fetchMore(beatles);
  const QModelIndex album = Browser->Model()->index(0, 0, Browser->Model()->index(0, 0, beatles));
  Browser->Tree()->setCurrentIndex(album);
  Browser->FindAction("FindAlbumInMLAction")->trigger();
  Browser->FindAction("BrowseAlbumInAlbumBrowserAction")->trigger();
  Browser->FindAction("BrowseAlbumInMIBAction")->trigger();
  const int help = AlbumId("Help", "Beatles");
  // The list is exact, so it also shows what did not happen: the album command triggered on the
  // artist adds no entry, and 132 appears only once, with the id of Help.
  EXPECT_EQ(browser.Seen,
            QStringList({"75 artist Beatles", "87 70 Beatles", QStringLiteral("74 album %1 Help").arg(help),
                         "87 71 Help", QStringLiteral("132 %1").arg(help)}));
  EXPECT_EQ(application.Seen, QStringList({"16", "16", "14"}));
  EXPECT_EQ(shared,
            QStringList({"BrowseThisArtistAction Beatles", QStringLiteral("BrowseThisAlbumAction %1").arg(help)}));

  InstallL2SelectionOwners({});
  TLumoraBrowserEventManager::Get()->RemoveListener(browser.GetListenerName());
  TLumoraApplicationEventManager::Get()->RemoveListener(application.GetListenerName());
}

TEST_P(ArtistBrowserView, TheFocusedArtistIsFocusedAgainAtTheNextStartAndTheTileSizeIsKept)
{
  MakeBrowser();
  const QModelIndex beatles = Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0);
  Browser->Model()->fetchMore(beatles);
  // The focus is on a group below Beatles. Deleting the browser stands for the end of the program,
  // and it must store the id of the artist above the group. Setting Browser to null afterwards
  // keeps TearDown from deleting it twice, should the test stop before a new one is made.
  Browser->Tree()->setCurrentIndex(Browser->Model()->index(0, 0, beatles));
  delete Browser;
  Browser = nullptr;
  EXPECT_EQ(L2Global()->Settings().GetStoredArtistID(), ArtistId("Beatles")) << "a group keeps its artist";
  MakeBrowser();
  Browser->resize(500, 600);
  Browser->show();
  Browser->Activate();
  EXPECT_EQ(Focused().toStdString(), "Beatles");

  // The size commands: only one is checked; the size that is set already changes nothing.
  L2Global()->Settings().SetArtistPicSize(96);
  Browser->UpdateSettings();
  const QModelIndex shown = Browser->Model()->index(Artists.IndexOfArtistName("Beatles"), 0);
  // A tile is 8 pixels higher than its picture: 104 for a size of 96, and 72 after the change to
  // 64.
  EXPECT_EQ(Browser->Tree()->visualRect(shown).height(), 96 + 8);
  Browser->FindAction("Size64x64Action")->trigger();
  EXPECT_EQ(L2Global()->Settings().GetArtistPicSize(), 64);
  EXPECT_EQ(TLumoraSession::GetSession()->ArtistPicSize(), 64);
  EXPECT_EQ(Browser->TileSize(), 64);
  EXPECT_EQ(Browser->Tree()->visualRect(shown).height(), 64 + 8);
  QStringList checked;
  for (const char *name : {"Size32x32Action", "Size64x64Action", "Size96x96Action", "Size128x128Action"})
    if (Browser->FindAction(QString::fromLatin1(name))->isChecked())
      checked << name;
  EXPECT_EQ(checked, QStringList({"Size64x64Action"}));
  Browser->SetTileSize(128); // the view alone, not the setting
  Browser->FindAction("Size64x64Action")->trigger();
  EXPECT_EQ(Browser->TileSize(), 128) << "the setting holds 64 already";
}

TEST_P(ArtistBrowserView, TheQuestionForTheCheckedArtistsCanBeSilenced)
{
  MakeBrowser();
  // The bytes are no real image, which does not matter here: the test only counts the rows whose
  // HasPicture is set.
  Main->Execute("UPDATE tblArtists SET ArtistPicture = ?, HasPicture = 1", {QByteArray("JPEG")});
  Browser->LoadArtistList();
  int dialogs = 0;
  // Answers the next question with Yes, ticking "do not ask again".
  const auto answerYes = [&] {
    // The command blocks in the dialog's own event loop. The timer must be set before the command
    // is triggered, so that it fires inside that loop and finds the dialog as the active modal
    // widget.
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      ++dialogs;
      EXPECT_TRUE(box->text().contains("executed on the 1 selected artists")) << box->text().toStdString();
      box->findChild<QCheckBox *>("__DSA_CheckBox")->setChecked(true);
      box->button(QMessageBox::Yes)->click();
    });
  };
  const auto pictures = [&] { return Value("SELECT count(*) FROM tblArtists WHERE HasPicture = 1", {}).toInt(); };
  for (const char *name : {"ABBA", "Beatles"}) {
    Browser->SelectNone();
    Browser->Model()->setData(Browser->Model()->index(Artists.IndexOfArtistName(QString::fromLatin1(name)), 0),
                              Qt::Checked, Qt::CheckStateRole);
    // Only the first round gets an answer prepared. If the question came up again for Beatles,
    // nothing would click it and the run would stop there.
    if (dialogs == 0)
      answerYes();
    Browser->FindAction("RemovePictureAction")->trigger();
  }
  EXPECT_EQ(dialogs, 1) << "silenced after the first answer";
  EXPECT_EQ(pictures(), 1) << "The Cure keeps its picture";
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(
      "\\Software\\Tessolvane Design\\Lumora 2007\\DSADialogs\\Artist Browser Multi Mode Operation", false));
  EXPECT_TRUE(registry.ReadBool("DontShow"));
  // The answer is kept beyond this test, so it is set back; otherwise the question would stay
  // silent the next time.
  registry.WriteBool("DontShow", false);
}

// Keeps every browser event's code and, for event 121, its condition.
class TListEvents : public ILumoraEventListener
{
public:
  // The listener adds and removes itself, so a test only has to declare it. Declared after
  // MakeBrowser, it does not see the events of the first reading. Only one may exist at a time, as
  // all share one name.
  TListEvents() { TLumoraBrowserEventManager::Get()->AddListener(this); }
  ~TListEvents() override { TLumoraBrowserEventManager::Get()->RemoveListener(GetListenerName()); }
  QString GetListenerName() const override { return QStringLiteral("artist-list-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    Codes << Code;
    if (Code == 121)
      Listed << Value.toString();
  }
  void Clear()
  {
    Codes.clear();
    Listed.clear();
  }
  QList<int> Codes;
  QStringList Listed;
};

// AutoRepeat marks the releases and presses that the keyboard repeats while a key is held. Only a
// release without it means that the key was let go.
void SendKey(QWidget *Target, QEvent::Type Type, int Key, bool AutoRepeat)
{
  QKeyEvent event(Type, Key, Qt::NoModifier, QString(), AutoRepeat);
  QApplication::sendEvent(Target, &event);
}

TEST_P(ArtistBrowserView, TheTrackListIsFilledOncePerArtistAndNotWhileBusyOrWhileKeysAreHeldOrTyped)
{
  MakeBrowser();
  Browser->resize(500, 600);
  Browser->show();
  TListEvents events;
  const QString beatles = QStringLiteral("tblArtist_x_Detail.artist_id=%1").arg(ArtistId("Beatles"));
  const QString cure = QStringLiteral("tblArtist_x_Detail.artist_id=%1").arg(ArtistId("The Cure"));
  L2Global()->Settings().SetUseARBFilterOnFilelists(false);

  // The same artist twice lists its tracks once; a refresh lists them again.
  Focus("Beatles");
  // Finding the same artist by its name in small letters is no change of focus, so the condition
  // is sent only once.
  Browser->FocusArtistByName("beatles");
  EXPECT_EQ(events.Listed, QStringList({beatles}));
  Browser->RefreshActionExecute();
  EXPECT_EQ(events.Listed, QStringList({beatles, beatles}));
  EXPECT_EQ(Focused().toStdString(), "Beatles");

  // While a command runs or the track list is being filled the focus stays where it is.
  events.Clear();
  // The mark is taken back before the focus is read, so the check shows that the refused move is
  // not made up for later.
  TLumoraSession::GetSession()->SetBusy(true);
  Focus("The Cure");
  TLumoraSession::GetSession()->SetBusy(false);
  EXPECT_EQ(Focused().toStdString(), "Beatles") << "busy";
  bool filling = true;
  Browser->ServicesForTests().TrackListLoading = [&] { return filling; };
  // This time the refused move comes from a mouse click on the tile and not from setCurrentIndex,
  // so the path of the mouse events is covered as well.
  const QPointF cureAt =
      Browser->Tree()->visualRect(Browser->Model()->index(Artists.IndexOfArtistName("The Cure"), 0)).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, cureAt, Browser->Tree()->viewport()->mapToGlobal(cureAt), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Browser->Tree()->viewport(), &click);
  }
  EXPECT_EQ(Focused().toStdString(), "Beatles") << "the track list is being filled";
  EXPECT_TRUE(events.Listed.isEmpty());
  // Without this the next move to ABBA would be refused as well.
  filling = false;

  // Held Down: the focus moves over the artists, the tracks are listed once, on release.
  Focus("ABBA");
  events.Clear();
  Browser->Tree()->setFocus();
  // The first press goes from ABBA to Beatles and the repeated one to The Cure. The repeated
  // release between them must not count as letting go, or Beatles would be listed on the way.
  SendKey(Browser->Tree(), QEvent::KeyPress, Qt::Key_Down, false);
  SendKey(Browser->Tree(), QEvent::KeyRelease, Qt::Key_Down, true);
  SendKey(Browser->Tree(), QEvent::KeyPress, Qt::Key_Down, true);
  EXPECT_EQ(Focused().toStdString(), "The Cure");
  EXPECT_TRUE(events.Listed.isEmpty()) << "still held";
  SendKey(Browser->Tree(), QEvent::KeyRelease, Qt::Key_Down, false);
  EXPECT_EQ(events.Listed, QStringList({cure}));

  // Typing searches by name in any case; the tracks come when the search has ended.
  events.Clear();
  // The two calls add up to "bE", which matches Beatles although neither letter has the case of
  // the name.
  Browser->Tree()->keyboardSearch("b");
  Browser->Tree()->keyboardSearch("E");
  EXPECT_EQ(Focused().toStdString(), "Beatles");
  EXPECT_TRUE(Browser->IncrementalSearchActive());
  EXPECT_TRUE(events.Listed.isEmpty());
  WaitForSearchEnd();
  EXPECT_EQ(events.Listed, QStringList({beatles}));
}

TEST_P(ArtistBrowserView, TheTypeAheadSearchUsesTheSortOrderAndTheNameWhereItIsEmpty)
{
  // The Cure can be found by "cu" only through its sort order, as its name starts with "The". ABBA
  // has no sort order left, so "ab" can match only its name. Both rows must change before the
  // browser reads the list.
  Main->Execute("UPDATE tblArtists SET ArtistSortorder = ? WHERE ArtistName = ?", {"Cure, The", "The Cure"});
  Main->Execute("UPDATE tblArtists SET ArtistSortorder = ? WHERE ArtistName = ?", {"", "ABBA"});
  TLumoraSession::GetSession()->SetUseSortOrder(true);
  MakeBrowser();
  Browser->Tree()->keyboardSearch("cu");
  EXPECT_EQ(Focused().toStdString(), "The Cure");
  // While the first search is active, further letters are added to it: "ab" would be looked up as
  // "cuab" and find nothing.
  WaitForSearchEnd();
  Browser->Tree()->keyboardSearch("ab");
  EXPECT_EQ(Focused().toStdString(), "ABBA") << "an empty sort order counts as the name";
  TLumoraSession::GetSession()->SetUseSortOrder(false);
}

TEST_P(ArtistBrowserView, TheBrowserFramesRefreshReadsTheListAgainAndAPlainRefreshDoesNot)
{
  MakeBrowser();
  Browser->resize(500, 600);
  Browser->show();
  TListEvents events;
  Focus("Beatles");
  // The Cure's tracks go; ABBA gets a picture nobody knew of.
  Hide("The Cure");
  Browser->RefreshActionExecute();
  EXPECT_EQ(Artists.Count(), 3) << "a plain refresh keeps the list";
  // This call marks the list for reading before it refreshes, so the artist hidden above finally
  // goes. The mark is used up by that: ReloadOnRefresh is false afterwards, and a later plain
  // refresh keeps the list again.
  Browser->RefreshFromFrame();
  EXPECT_EQ(Artists.Count(), 2);
  EXPECT_FALSE(Browser->ReloadOnRefresh());
  EXPECT_EQ(Focused().toStdString(), "Beatles");

  // While the program starts the splash window says what is read; the status line is cleared after.
  QStringList splash;
  L2Global()->InstallSplashStatusReceiver([&](const QString &Text) { splash << Text; });
  TLumoraSession::GetSession()->SetStartingUp(true);
  Browser->RefreshActionExecute();
  TLumoraSession::GetSession()->SetStartingUp(false);
  // The receiver captures a local list and is known to the whole process, so it is taken out
  // before that list is gone.
  L2Global()->InstallSplashStatusReceiver({});
  EXPECT_EQ(splash, QStringList({"Reading the artists...", ""}));

  // A refresh while the view was hidden reaches it through its host and reads the list.
  Hide("Beatles");
  // The host stands in for the view while that is hidden and only remembers that a refresh was
  // asked for. Activate passes this on to the browser, which reads the list and loses Beatles, and
  // then clears the mark.
  TLumoraPlaceholderSubView host("ArtistBrowser", "TArtistBrowserFrame", "Artist Browser");
  host.SetContent(Browser);
  host.RefreshPending = true;
  events.Clear();
  host.Activate();
  EXPECT_EQ(Artists.Count(), 1);
  EXPECT_EQ(Focused().toStdString(), "ABBA") << "the one before the vanished one";
  EXPECT_FALSE(host.RefreshPending);
  // Takes the browser back from the host. As its parent, the host would delete it at the end of
  // the test, and TearDown would then delete it a second time.
  Browser->setParent(nullptr);

  // Nothing left to focus: the track list is cleared.
  Hide("ABBA");
  events.Clear();
  Browser->ReloadArtistList();
  EXPECT_EQ(Artists.Count(), 0);
  EXPECT_TRUE(events.Codes.contains(79));
}

TEST_P(ArtistBrowserView, TheFilterPanelFollowsItsSettingAndEventsAndManagementResetsIt)
{
  // Set before the browser is made, since the panel takes its first state from the setting.
  L2Global()->Settings().SetArtistBrowserFilterVisible(true);
  MakeBrowser();
  TArtistFilterFrame *filter = Browser->ArtistFilterFrame();
  EXPECT_FALSE(filter->isHidden());
  TListEvents events;
  // The close button hides it and says so; the settings change hides it again.
  filter->CaptionPanel()->BtnClick();
  EXPECT_TRUE(filter->isHidden());
  EXPECT_EQ(events.Codes, QList<int>({123}));
  L2Global()->Settings().SetArtistBrowserFilterVisible(true);
  Browser->UpdateSettings();
  EXPECT_FALSE(filter->isHidden());
  // The whole list is compared, so hiding and showing must each send exactly one event, 123 and
  // then 124.
  EXPECT_EQ(events.Codes, QList<int>({123, 124}));
  Browser->HandleEvent(123, -1, nullptr);
  EXPECT_TRUE(filter->isHidden()) << "the browser view frame's command";
  // After database management the field filter is reset; the picture items stay.
  filter->PicturesAction()->setChecked(true);
  TVXAFilterControl &control = *filter->FilterControl();
  // The position that the controller returns is one above the row in the list box, hence the
  // subtraction.
  control.FieldList()->setCurrentIndex(GetQueryFieldDataController().GetFilterFieldPosition("tblDetail.artist") - 1);
  control.OperatorList(TVXAFilterControl::olText)->setCurrentIndex(4);
  control.TextBox()->setText("Beat");
  // The filter must have a text here, or finding it empty after the event would prove nothing.
  ASSERT_FALSE(filter->GetFilterSQL(true).Text().isEmpty());
  Browser->HandleEvent(96, -1, nullptr);
  // The text is empty although the picture item is still checked, so GetFilterSQL covers the field
  // filter only.
  EXPECT_EQ(filter->GetFilterSQL(true).Text().toStdString(), "");
  EXPECT_TRUE(filter->PicturesAction()->isChecked());
  filter->PicturesAction()->trigger(); // a click: off again, and stored so
  L2Global()->Settings().SetArtistBrowserFilterVisible(false);
}

TEST_P(ArtistBrowserView, CheckBoxesAndTooltipsFollowTheirSettings)
{
  L2Global()->Settings().SetArtistBrowserChecks(false);
  L2Global()->Settings().SetArtistBrowserShowTooltips(false);
  MakeBrowser();
  Browser->resize(500, 600);
  Browser->show();
  QModelIndex abba = Browser->Model()->index(0, 0);
  EXPECT_FALSE(Browser->Model()->flags(abba) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(Browser->Model()->data(abba, Qt::CheckStateRole).isValid());
  L2Global()->Settings().SetArtistBrowserChecks(true);
  Browser->UpdateSettings();
  abba = Browser->Model()->index(0, 0); // the shown view read its list again
  EXPECT_TRUE(Browser->Model()->flags(abba) & Qt::ItemIsUserCheckable);
  EXPECT_EQ(Browser->Model()->data(abba, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  // A selection command shows the boxes it ticks.
  L2Global()->Settings().SetArtistBrowserChecks(false);
  Browser->UpdateSettings();
  // The boxes are off in both the view and the settings at this point. The command has to switch
  // on both, since the next UpdateSettings would hide the boxes again if only the view had
  // changed.
  Browser->SelectAll();
  abba = Browser->Model()->index(0, 0);
  EXPECT_TRUE(Browser->ChecksShown());
  EXPECT_TRUE(L2Global()->Settings().GetArtistBrowserChecks());

  // Tooltips: swallowed while off; the artist's facts while on.
  const QPoint at = Browser->Tree()->visualRect(abba).center();
  QHelpEvent off(QEvent::ToolTip, at, Browser->Tree()->viewport()->mapToGlobal(at));
  // sendEvent returns true when the event was handled. Together with the invisible tooltip this
  // means that it was stopped and not merely left without a text.
  EXPECT_TRUE(QApplication::sendEvent(Browser->Tree()->viewport(), &off)) << "taken before the tree shows it";
  EXPECT_FALSE(QToolTip::isVisible());
  L2Global()->Settings().SetArtistBrowserShowTooltips(true);
  Browser->UpdateSettings();
  EXPECT_TRUE(Browser->TooltipsShown());
  abba = Browser->Model()->index(0, 0);
  const QString tip = Browser->Model()->data(abba, Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.startsWith("ABBA\n")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("Tracks: ")) << tip.toStdString();
  // The settings are shared with the other tests, so both are switched off again.
  L2Global()->Settings().SetArtistBrowserChecks(false);
  L2Global()->Settings().SetArtistBrowserShowTooltips(false);
}

// The tests above are only templates until they get a parameter here. Each runs once for every
// engine in the list, which at present is SQLite alone.
INSTANTIATE_TEST_SUITE_P(Engines, ArtistBrowserView, ::testing::Values(TAdoEngine::SQLite));

} // namespace ArtistBrowserViewTest_cpp
