/*
 * Runs the album thumbnail view on a test database, and its grid layout by itself. MakeAlbums
 * writes albums and tracks to the database and appends the same tracks to the track container; the
 * view made by MakeView finds its albums through that container and reads their details from the
 * database when it is refreshed or activated. The tests then compare captions, groups, drawn
 * cells, selection and tool files. The selected album leaves the view by two ways, browser event
 * 74 and the session. Session, settings and event managers are shared by the whole process, so
 * SetUp and TearDown put them into a known state.
 */
#include "tests/database/DataModuleFixture.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/album/ThumbnailGridViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/seams/CoreSeams.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/translation/XPSortingUnit.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTreeView>

namespace {

// The natural order the program installs; it sorts without regard to case on every locale.
class TThumbnailNaturalSorter : public IL2NaturalSorter
{
public:
  int Compare(const QString &A, const QString &B) const override { return FSorter.Compare(A, B); }

private:
  TXPSorter FSorter;
};

// Keeps the album ids of event 74 in the order they were sent, so a test can check both what was
// published and how often.
class TAlbumFocusEvents : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("thumbnail-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender) override
  {
    if (Code != 74)
      return;
    const auto *item = dynamic_cast<const TDBAlbumItem *>(Sender);
    // A sender that is null or no album item is recorded as -1, which is how a cleared selection
    // appears in the list.
    Albums << (item ? item->AlbumID : -1);
  }
  QList<int> Albums;
};

// JPEG loses some colour accuracy even at quality 95, so a test should compare the decoded picture
// with limits and not with the exact colour.
QByteArray jpegOf(const QColor &Colour)
{
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 95);
  return bytes;
}

// Each test calls MakeAlbums and MakeView itself, in the order it needs. Settings that the view
// takes at creation have to be stored before MakeView.
class ThumbnailBrowser : public DataModuleFixture
{
protected:
  struct TAlbum
  {
    const char *Artist, *Name;
    int ReleaseType, Rating, Year;
  };

  void SetUp() override
  {
    DataModuleFixture::SetUp();
    TL2UiServices services;
    services.CreateNaturalSorter = []() -> std::unique_ptr<IL2NaturalSorter> {
      return std::make_unique<TThumbnailNaturalSorter>();
    };
    InstallL2UiServices(services);
    CreateL2Global({QStringLiteral("lumorastudio")});
    // The session flag and the sorter installed above are both set before a view exists, so its
    // first sort already uses the natural order.
    TLumoraSession::GetSession()->SetTracklistUseXPSort(true);
    // The captions of the release type groups come from this translation; the tests compare with
    // the same strings.
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraBrowserEventManager::Create();
    TLumoraApplicationEventManager::Create();
    TLumoraBrowserEventManager::Get()->AddListener(&Events);
    // Grouping and size are read from the settings when a view is created, so fixed start values
    // keep one test's choice from reaching the next.
    L2Global()->Settings().SetThumbnailGrouping(0);
    L2Global()->Settings().SetThumbnailModeSize(128);
    AlbumView.SetCollection(Lumora.get());
    Container = std::make_unique<TVXADBEContainer>(&Tree);
  }
  void TearDown() override
  {
    // The view goes first, because its services hand out a raw pointer to the container that is
    // reset next.
    delete View;
    Container.reset();
    // The listener is a member of the fixture, so it is taken out while the manager still exists.
    TLumoraBrowserEventManager::Get()->RemoveListener(Events.GetListenerName());
    TLumoraBrowserEventManager::Free();
    TLumoraApplicationEventManager::Free();
    // The session outlives the fixture. An album id or mode left in it would change which events
    // the next test sees.
    TLumoraSession::GetSession()->SetThumbnailAlbumId(-1);
    TLumoraSession::GetSession()->SetThumbnailMode(false);
    TLumoraSession::GetSession()->SetTracklistUseXPSort(false);
    FreeL2Global();
    InstallL2UiServices({});
    DataModuleFixture::TearDown();
  }

  // Albums with two tracks each, listed by the track container.
  void MakeAlbums(std::initializer_list<TAlbum> Albums)
  {
    std::vector<TInfoStruct> rows;
    for (const TAlbum &album : Albums) {
      const int id =
          int(Main->InsertAndGetKey("INSERT INTO tblAlbums (AlbumName, AlbumArtist, ArtistSortOrder, Releasetype, "
                                    "AvgRating, ReleaseYear) VALUES (?, ?, ?, ?, ?, ?)",
                                    {QLatin1String(album.Name), QLatin1String(album.Artist),
                                     QLatin1String(album.Artist), album.ReleaseType, album.Rating, album.Year},
                                    "tblAlbums"));
      // Albums are found again by name, so names have to differ within a test; a second album of
      // the same name would replace the first id.
      AlbumIds[QLatin1String(album.Name)] = id;
      for (int track = 1; track <= 2; ++track) {
        // The track record carries no artist. An artist shown in a cell must therefore have come
        // from the album row.
        TInfoStruct info;
        info.AlbumID = id;
        info.DetailID = AddTrack("/music/" + QLatin1String(album.Name), QStringLiteral("%1.mp3").arg(track), id);
        info.SetText(itAlbum, QLatin1String(album.Name));
        info.SetText(itPath, "/music/" + QLatin1String(album.Name));
        info.SetText(itFileName, QStringLiteral("%1.mp3").arg(track));
        rows.push_back(info);
      }
    }
    // Records are added to those already in the container, so a second call makes the list longer.
    // The view is not told; it needs Refresh, or a fill event, to see them.
    Container->Model()->AppendRecords(std::move(rows));
  }
  // Call this once in a test, since TearDown deletes just the view that View points to.
  TThumbnailBrowserFileList &MakeView()
  {
    TThumbnailBrowserFileList::TServices services;
    services.Collection = Lumora.get();
    services.AlbumView = &AlbumView;
    // Container and SummaryShown are looked up through the fixture at each call, so a test can
    // change SummaryShown after the view has been made.
    services.TrackContainer = [this] { return Container.get(); };
    services.SummaryShown = [this] { return SummaryShown; };
    View = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TThumbnailBrowserFileList>(true, services);
    View->resize(700, 500);
    return *View;
  }
  // Captions in cell order, which is the order after sorting and grouping.
  QStringList Cells() const
  {
    QStringList names;
    for (int i = 0; i < View->CellCount(); ++i)
      names << View->CellCaption(i);
    return names;
  }
  // Gives the cell's place under the current sorting, or -1 if no cell shows the album. The place
  // is no longer valid after a new grouping or a rebuild.
  int CellOf(const QString &Album) const
  {
    for (int i = 0; i < View->CellCount(); ++i)
      if (View->CellAlbum(i)->AlbumName == Album)
        return i;
    return -1;
  }
  QStringList Bands() const
  {
    QStringList bands;
    for (int g = 0; g < View->GroupCaptions().size(); ++g)
      bands << View->GroupDisplayCaption(g);
    return bands;
  }

  // Declared before Container, which is built on it, so that it is destroyed later.
  QTreeView Tree;
  std::unique_ptr<TVXADBEContainer> Container;
  TAlbumViewDataModule AlbumView;
  TThumbnailBrowserFileList *View = nullptr;
  TAlbumFocusEvents Events;
  QHash<QString, int> AlbumIds;
  bool SummaryShown = true;
};

TEST_F(ThumbnailBrowser, ReadsTheAlbumDetailsAndSortsByTheGroupingsKey)
{
  MakeAlbums({{"Aqua", "Aquarium", 2, 0, 1997}, {"abc", "Lexicon", 2, 0, 1982}, {"Abba", "Arrival", 2, 0, 1976}});
  TThumbnailBrowserFileList &view = MakeView();
  view.SetGrouping(TThumbnailBrowserFileList::tgArtist);
  view.Refresh(true);
  // Three albums with two tracks each are read with one query, not one for each album or track.
  EXPECT_EQ(view.DetailQueries(), 1);
  EXPECT_EQ(Cells(), QStringList({"Abba - Arrival", "Abc - Lexicon", "Aqua - Aquarium"}))
      << "the artist comes from the album row, with its first letter upper-cased";
  // The stored "abc" is read as "Abc": the three share the group "A".
  EXPECT_EQ(Bands(), QStringList({"A"}));
  EXPECT_EQ(view.ELV()->Layout().Groups().size(), 1u);
  EXPECT_TRUE(view.ELV()->Layout().Banded());
  // The choice is written to the settings at once; 1 is the stored value for grouping by artist.
  EXPECT_EQ(L2Global()->Settings().GetThumbnailGrouping(), 1);
  EXPECT_TRUE(view.FindAction("GroupByArtistAction")->isChecked());

  view.SetGrouping(TThumbnailBrowserFileList::tgNone);
  EXPECT_EQ(Cells(), QStringList({"Aqua - Aquarium", "Abba - Arrival", "Abc - Lexicon"})) << "by album name";
  EXPECT_FALSE(view.ELV()->Layout().Banded());
  // Without grouping the layout still has one group holding all cells, but draws no band for it.
  EXPECT_EQ(view.ELV()->Layout().Groups().size(), 1u);
  EXPECT_EQ(view.DetailQueries(), 1) << "a new grouping sorts what was read";
}

TEST_F(ThumbnailBrowser, ArtistsThatSortTogetherSplitWhereTheirFirstLetterChangesCase)
{
  MakeAlbums({{"Abba", "Arrival", 2, 0, 1976}, {"aqua", "Aquarium", 2, 0, 1997}});
  TThumbnailBrowserFileList &view = MakeView();
  view.Refresh(true);
  QList<TAlbumTrackListItem *> albums;
  for (int i = 0; i < view.CellCount(); ++i)
    albums << view.CellAlbum(i);
  // Reading from the database upper-cases the first letter, so a lower-case artist has to be put
  // into the items by hand.
  albums[0]->AlbumArtist = QStringLiteral("Abba");
  albums[1]->AlbumArtist = QStringLiteral("abc");
  // The list holds plain pointers. This item lives on the stack and has to stay alive until the
  // last check.
  TAlbumTrackListItem aqua;
  aqua.AlbumArtist = QStringLiteral("Aqua");
  albums << &aqua;
  TThumbnailBrowserFileList::SortAlbums(albums, TThumbnailBrowserFileList::tgArtist);
  QStringList captions;
  // Grouping compares the first letter with that of the album before it, and case counts. The
  // sorted order Abba, abc, Aqua ignores case, so the letters run A, a, A and the same caption
  // comes up twice. The sizes add up to the number of albums.
  const std::vector<int> sizes =
      TThumbnailBrowserFileList::GroupAlbums(albums, TThumbnailBrowserFileList::tgArtist, captions);
  EXPECT_EQ(albums[0]->AlbumArtist + albums[1]->AlbumArtist + albums[2]->AlbumArtist, QStringLiteral("AbbaabcAqua"));
  EXPECT_EQ(captions, QStringList({"A", "a", "A"}));
  EXPECT_EQ(sizes, std::vector<int>({1, 1, 1}));
}

TEST_F(ThumbnailBrowser, ReleaseTypeGroupsAreCaptionedWithTheTranslatedNames)
{
  MakeAlbums({{"Kim", "Live At Home", 7, 0, 2001},
              {"Kim", "Demo", 0, 0, 2000},
              {"Kim", "First", 2, 0, 1999},
              {"Kim", "Second", 2, 0, 2003}});
  TThumbnailBrowserFileList &view = MakeView();
  view.SetGrouping(TThumbnailBrowserFileList::tgReleaseType);
  view.Refresh(true);
  const QString none = L2TranslationEngine().GetCategoryString("Release Types", 1);
  // If the translation were missing, empty captions would match empty strings and the next check
  // would pass for nothing.
  ASSERT_FALSE(none.isEmpty());
  // The caption's number is the release type plus one: types 0, 2 and 7 use strings 1, 3 and 8.
  // The image index below is the type itself, 0 and 7.
  EXPECT_EQ(Bands(), QStringList({none, L2TranslationEngine().GetCategoryString("Release Types", 3),
                                  L2TranslationEngine().GetCategoryString("Release Types", 8)}));
  EXPECT_EQ(view.GroupImageIndex(0), 0);
  EXPECT_EQ(view.GroupImageIndex(2), 7);
  EXPECT_EQ(view.ELV()->Layout().Groups()[1].Count, 2);

  view.SetGrouping(TThumbnailBrowserFileList::tgReleaseYear);
  EXPECT_EQ(Bands(), QStringList({"1999", "2000", "2001", "2003"}));
  // Groups by year have no image, which is reported as -1.
  EXPECT_EQ(view.GroupImageIndex(0), -1);
}

TEST_F(ThumbnailBrowser, AnEmptyTrackListGivesNoCellsAndNoQuery)
{
  TThumbnailBrowserFileList &view = MakeView();
  view.Refresh(true);
  EXPECT_EQ(view.CellCount(), 0);
  // With no album to ask for, the query is left out altogether.
  EXPECT_EQ(view.DetailQueries(), 0);
  EXPECT_EQ(view.ELV()->Count(), 0);
}

TEST_F(ThumbnailBrowser, CellSizesFollowThePictureSize)
{
  TThumbnailBrowserFileList &view = MakeView();
  const struct
  {
    int Picture;
    QSize Cell;
    const char *Action;
  } sizes[] = {
      {64, {96, 122}, "Size64x64Action"}, {96, {128, 154}, "Size96x96Action"}, {128, {160, 186}, "Size128x128Action"}};
  for (const auto &row : sizes) {
    view.FindAction(row.Action)->trigger();
    // A cell is the picture plus 32 in width and 58 in height, so 64 gives 96 by 122 and 128 gives
    // 160 by 186.
    EXPECT_EQ(view.ELV()->CellSize(), row.Cell) << row.Picture;
    EXPECT_EQ(view.ThumbnailSize(), row.Picture);
    // The size goes both to the settings, from which a later view starts, and to the session.
    EXPECT_EQ(L2Global()->Settings().GetThumbnailModeSize(), row.Picture);
    EXPECT_EQ(TLumoraSession::GetSession()->ThumbnailModeSize(), row.Picture);
    EXPECT_EQ(view.EmptyAlbumPicture().size(), QSize(row.Picture, row.Picture));
    // Checks all three actions for each size, so a check mark left on the former size is noticed.
    for (const auto &other : sizes)
      EXPECT_EQ(view.FindAction(other.Action)->isChecked(), other.Picture == row.Picture);
  }
}

TEST_F(ThumbnailBrowser, StoredGroupingAndSizeAreTakenAtCreation)
{
  // Replaces the start values from SetUp. This has to come before MakeView, because the view takes
  // them over while it is created.
  L2Global()->Settings().SetThumbnailGrouping(2);
  L2Global()->Settings().SetThumbnailModeSize(96);
  TThumbnailBrowserFileList &view = MakeView();
  EXPECT_TRUE(view.FindAction("GroupByReleaseYearAction")->isChecked());
  EXPECT_FALSE(view.FindAction("UngroupedAction")->isChecked());
  EXPECT_EQ(view.ELV()->CellSize(), QSize(128, 154));
  EXPECT_EQ(TLumoraSession::GetSession()->ThumbnailGrouping(), 2);
}

TEST_F(ThumbnailBrowser, DrawsThumbnailsTheEmptyAlbumAndTheMarksBySize)
{
  // The three albums cover the three states of a cover: a picture that can be decoded, bytes that
  // cannot, and no picture stored.
  MakeAlbums({{"Abba", "Arrival", 2, 255, 1976}, {"Abba", "Broken", 3, 127, 1977}, {"Abba", "Missing", 4, 0, 1978}});
  Main->Execute("UPDATE tblAlbums SET AlbumPicture = ? WHERE AlbumName = 'Arrival'", {jpegOf(QColor(200, 20, 20))});
  Main->Execute("UPDATE tblAlbums SET AlbumPicture = ? WHERE AlbumName = 'Broken'", {QByteArray("not a picture")});
  TThumbnailBrowserFileList &view = MakeView();
  view.Refresh(true);
  ASSERT_EQ(Cells(), QStringList({"Abba - Arrival", "Abba - Broken", "Abba - Missing"}));

  QImage canvas(200, 200, QImage::Format_RGB32);
  // Fills the canvas anew so that no pixel of an earlier cell is left. The painter ends with the
  // lambda, before the caller reads the canvas, which is larger than the largest cell of 160 by
  // 186.
  const auto draw = [&](int Cell) {
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    return view.DrawThumbnailCell(painter, Cell, QRect(QPoint(0, 0), view.ELV()->CellSize()), false, false);
  };
  // Nothing is cached yet: the empty-album picture, and one background load.
  TThumbnailCellPaint paint = draw(0);
  EXPECT_EQ(paint.Picture, TThumbnailCellPaint::cpEmptyAlbum);
  // True here means that the cell is still waiting for its picture. After a load, even a failed
  // one, it is false, which tells the two uses of the empty-album picture apart.
  EXPECT_TRUE(paint.DefaultDrawing);
  EXPECT_EQ(view.CoverManager().ThumbnailLoadsStarted(), 1);
  draw(1);
  EXPECT_EQ(view.CoverManager().ThumbnailLoadsStarted(), 1) << "one load at a time";
  // Loads run in the background, so each check of a loaded picture has to wait first or it would
  // depend on timing.
  view.CoverManager().WaitForThumbnailLoad();
  paint = draw(0);
  EXPECT_EQ(paint.Picture, TThumbnailCellPaint::cpThumbnail);
  EXPECT_FALSE(paint.DefaultDrawing);
  const QColor red = canvas.pixelColor(paint.PictureRect.topLeft() + QPoint(10, 10));
  // Wide limits, since encoding and scaling may move the colour away from the original 200, 20,
  // 20.
  EXPECT_GT(red.red(), 150);
  EXPECT_LT(red.green(), 80);

  // The request made for this cell during the first load was not queued, so it has to be drawn
  // again to start its own load.
  draw(1);
  view.CoverManager().WaitForThumbnailLoad();
  paint = draw(1);
  EXPECT_EQ(paint.Picture, TThumbnailCellPaint::cpEmptyAlbum) << "a failed load draws the empty album";
  EXPECT_FALSE(paint.DefaultDrawing);
  const QPoint centre(view.ThumbnailSize() / 2, view.ThumbnailSize() / 2);
  EXPECT_EQ(canvas.pixelColor(paint.PictureRect.topLeft() + centre), QColor(view.EmptyAlbumPicture().pixel(centre)));
  EXPECT_TRUE(paint.RatingImage);
  EXPECT_TRUE(paint.ReleaseTypeImage);

  view.SetThumbnailSize(64);
  paint = draw(1);
  EXPECT_FALSE(paint.RatingImage) << "no rating image at size 64";
  EXPECT_TRUE(paint.ReleaseTypeImage);

  // While the scroll bar is dragged nothing is loaded; a busy session draws the caption only.
  TLumoraSession::GetSession()->SetBusy(true);
  paint = draw(2);
  // Reset straight after the drawing, because the flag is shared and would hold back the later
  // cells as well.
  TLumoraSession::GetSession()->SetBusy(false);
  EXPECT_EQ(paint.Picture, TThumbnailCellPaint::cpNone);

  view.MarkPictureRemoved(view.CellAlbum(0)->AlbumID);
  // Ends a load that may still be running, so that the count taken next can change just through
  // the drawing below.
  view.CoverManager().WaitForThumbnailLoad();
  const int loads = view.CoverManager().ThumbnailLoadsStarted();
  paint = draw(0);
  EXPECT_EQ(paint.Picture, TThumbnailCellPaint::cpEmptyAlbum) << "the album whose picture was just removed";
  // The database still holds a picture for this album. The unchanged count shows that the view
  // trusts its mark and does not fetch that picture again.
  EXPECT_EQ(view.CoverManager().ThumbnailLoadsStarted(), loads);
}

TEST_F(ThumbnailBrowser, PublishesTheSelectedAlbumOnceAndAgainOnActivation)
{
  MakeAlbums({{"Abba", "Arrival", 2, 0, 1976}, {"Aqua", "Aquarium", 2, 0, 1997}});
  TThumbnailBrowserFileList &view = MakeView();
  view.Refresh(true);
  TLumoraSession &session = *TLumoraSession::GetSession();
  // The selection is compared with the album id in the session: the first call sends the event and
  // stores the id, the second finds the same id and sends nothing.
  view.ELV()->SelectOnly(CellOf("Aquarium"));
  view.ELV()->SelectOnly(CellOf("Aquarium"));
  EXPECT_EQ(Events.Albums, QList<int>({AlbumIds["Aquarium"]})) << "selecting the same album again sends nothing";
  EXPECT_EQ(session.ThumbnailAlbumId(), AlbumIds["Aquarium"]);
  EXPECT_EQ(session.ThumbnailArtistName(), QStringLiteral("Aqua"));
  EXPECT_EQ(view.GetSelectedAlbumID(), AlbumIds["Aquarium"]);

  // Another view took the session's album; coming back to the same cell publishes it again.
  session.SetThumbnailAlbumId(-1);
  view.Activate();
  EXPECT_EQ(session.ThumbnailAlbumId(), AlbumIds["Aquarium"]);

  view.ELV()->ClearSelection();
  EXPECT_EQ(Events.Albums.last(), -1);
  EXPECT_EQ(session.ThumbnailAlbumId(), -1);

  // The event is still sent, but without an album item, while the session receives the album id as
  // before.
  SummaryShown = false;
  view.ELV()->SelectOnly(CellOf("Arrival"));
  EXPECT_EQ(Events.Albums.last(), -1) << "without the summary view no album item is sent";
  EXPECT_EQ(session.ThumbnailAlbumId(), AlbumIds["Arrival"]);
}

TEST_F(ThumbnailBrowser, ActivationAfterAFillRebuildsTheCells)
{
  MakeAlbums({{"Abba", "Arrival", 2, 0, 1976}});
  TThumbnailBrowserFileList &view = MakeView();
  // The first activation builds the cells by itself; no Refresh is needed before it.
  view.Activate();
  EXPECT_EQ(view.CellCount(), 1);
  MakeAlbums({{"Aqua", "Aquarium", 2, 0, 1997}});
  view.Activate();
  EXPECT_EQ(view.CellCount(), 1) << "nothing was filled meanwhile";
  // Outside thumbnail mode the fill event just marks the cells as out of date, and the next
  // activation rebuilds them. The container then holds both albums, hence two cells.
  FireBrowserEvent(BrowserEvent::evTrackListFilled);
  view.Activate();
  EXPECT_EQ(view.CellCount(), 2);
  TLumoraSession::GetSession()->SetThumbnailMode(true);
  MakeAlbums({{"Kim", "Demo", 0, 0, 2000}});
  FireBrowserEvent(BrowserEvent::evThumbnailsFilled);
  EXPECT_EQ(view.CellCount(), 3) << "a fill in thumbnail mode rebuilds at once";
}

TEST_F(ThumbnailBrowser, ToolFilesAreTheSelectedAlbumsTracksAlbumByAlbum)
{
  MakeAlbums({{"Abba", "Arrival", 2, 0, 1976}, {"Aqua", "Aquarium", 2, 0, 1997}, {"Kim", "Demo", 0, 0, 2000}});
  TThumbnailBrowserFileList &view = MakeView();
  view.Refresh(true);
  // Selected in reverse on purpose: the files must follow the order of the cells and not the order
  // of selection.
  view.ELV()->SetSelected(2, true);
  view.ELV()->SetSelected(0, true);
  TToolFileList files;
  // An entry left from an earlier use has to be gone afterwards, so the call empties the list
  // before filling it.
  files.AddFile("/stale.mp3", 1, true);
  ASSERT_EQ(Cells(), QStringList({"Aqua - Aquarium", "Abba - Arrival", "Kim - Demo"}));
  EXPECT_EQ(view.GetFirstSelectedFileName(files), QStringLiteral("/music/Aquarium/1.mp3"));
  QStringList names;
  for (int i = 0; i < files.GetCount(); ++i)
    names << files.GetFileName(i) + QStringLiteral("#%1").arg(files.GetDatabaseID(i) > 0);
  EXPECT_EQ(names, QStringList({"/music/Aquarium/1.mp3#1", "/music/Aquarium/2.mp3#1", "/music/Demo/1.mp3#1",
                                "/music/Demo/2.mp3#1"}));
  ASSERT_EQ(view.SelectedAlbums().size(), 2);
  EXPECT_EQ(view.SelectedAlbums()[1]->AlbumName, QStringLiteral("Demo"));
}

TEST(ThumbnailGridLayout, FindsCellsAndBandsByPosition)
{
  TThumbnailGridLayout layout;
  // Groups of 5, 1 and 3 cells, with bands 20 high and a width of 330. Three columns of 100 fit
  // and 30 stay unused at the right. The first group needs two rows, each other group one.
  layout.Build({5, 1, 3}, true, QSize(100, 120), 20, 330);
  EXPECT_EQ(layout.Columns(), 3);
  EXPECT_EQ(layout.TotalHeight(), 20 + 2 * 120 + 20 + 120 + 20 + 120);
  // Cell 4 is the fifth of its group, in the second row and second column: x is 100, y is the
  // band's 20 plus one row of 120.
  EXPECT_EQ(layout.CellRect(4), QRect(100, 20 + 120, 100, 120));
  EXPECT_EQ(layout.CellRect(5), QRect(0, 260 + 20, 100, 120));
  // The second band starts below the first band and two rows, at 20 + 2 * 120 = 260, and cell 5
  // follows under it at 280.
  EXPECT_EQ(layout.BandRect(1), QRect(0, 260, 330, 20));
  // CellAt has to undo CellRect for all nine cells, across the bands and the rows that are not
  // full.
  for (int cell = 0; cell < 9; ++cell)
    EXPECT_EQ(layout.CellAt(layout.CellRect(cell).center()), cell);
  EXPECT_EQ(layout.CellAt(QPoint(10, 5)), -1) << "a band";
  // This point is in the third column of the second row, where the first group has just cells 3
  // and 4.
  EXPECT_EQ(layout.CellAt(QPoint(250, 150)), -1) << "the empty place after the last cell of a group";
  EXPECT_EQ(layout.CellAt(QPoint(310, 30)), -1) << "right of the columns";
  // Groups 0 and 1 take cells 0 to 5, so cell 6 is the first one of group 2.
  EXPECT_EQ(layout.GroupOf(6), 2);
}

} // namespace
