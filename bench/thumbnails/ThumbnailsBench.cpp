// Times the thumbnail view. Prints one line per measurement with its aim.
//
//   bench_thumbnails [ALBUMS]   ALBUMS generated albums of ten rows each (20,000 unless given)
// Measure with a Release build.

#include "bench/BenchCollection.h"
#include "bench/BenchHome.h"
#include "bench/BenchScroll.h"
#include "bench/BenchTiming.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/album/ThumbnailGridViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/PlannerStatistics.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "ui/translation/XPSortingUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

namespace ThumbnailsBench_cpp {

namespace {

using namespace benchtiming;

// The natural order the program sorts the track list's texts in by default.
class TBenchNaturalSorter : public IL2NaturalSorter
{
public:
  int Compare(const QString &A, const QString &B) const override { return FSorter.Compare(A, B); }

private:
  // Compare is const and only forwards to this member, so one sorter object serves all the
  // comparisons of its owner.
  TXPSorter FSorter;
};

// Artists of 26 initials, eight albums each, a picture on every album.
QString artistOf(int Album) { return QStringLiteral("%1rtist %2").arg(QChar('A' + (Album / 8) % 26)).arg(Album / 8); }

// Writes one tblAlbums row and one tblDetail row for each album. Eight albums in a row share an
// artist: albums 8 to 15 give artistOf 8 / 8 = 1, the letter B and the text "Brtist 1".
void GenerateAlbums(TAdoConnection &Connection, int Albums)
{
  // The picture is encoded once and the same bytes are bound to every album row, so generating
  // many albums costs no further JPEG encoding.
  QImage picture(128, 128, QImage::Format_RGB32);
  picture.fill(QColor(200, 120, 60));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", 40);
  // The tblDetail rows below need a volume that exists, so its number is read from the collection
  // instead of assumed.
  const int volume = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  // One transaction spans both inserts of all albums. Without it SQLite would commit each
  // statement on its own, which is far slower for tens of thousands of rows.
  TAdoTransaction transaction(Connection);
  for (int b = 0; b < Albums; ++b) {
    // Album_ID is b + 1 because FillRows gives its rows the same AlbumID; the details query finds
    // its albums through that match. The other values cycle so that the rows differ: the rating
    // runs 0, 51, 102, 153, 204, 255, then 306 % 256 = 50, and the year stays within 1960 to 2019.
    Connection.Execute(
        QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortorder, AlbumArtist, ArtistSortOrder, "
                       "Releasetype, AvgRating, ReleaseYear, AlbumLabel, TotalCDs, AlbumPicture, AlbumPicturePath) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, '/pictures/cover.jpg')"),
        {b + 1, QStringLiteral("Album %1").arg(b), QStringLiteral("Album %1").arg(b), artistOf(b), artistOf(b), b % 11,
         (b * 51) % 256, 1960 + b % 60, QStringLiteral("Label %1").arg(b % 90), jpeg});
    // A collection keeps no album without a track.
    Connection.Execute(
        QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, album, ItemType) "
                       "VALUES (?, ?, ?, ?, '0.mp3', ?, 0)"),
        {b * 10 + 1, volume, b + 1, QStringLiteral("/bench/%1").arg(b), QStringLiteral("Album %1").arg(b)});
  }
  transaction.Commit();
  // Called after the commit, so it works on the finished tables and not in the middle of the
  // inserts.
  KeepPlannerStatistics(Connection);
}

// The track list's rows: ten an album, in an order that is not the albums'.
void FillRows(TVXADBEContainer &Container, int Albums)
{
  std::vector<TInfoStruct> rows;
  // The cast comes before the multiplication, so the product is computed as size_t and not as int.
  rows.reserve(size_t(Albums) * 10);
  // The track loop is the outer one, so the ten rows of an album lie Albums rows apart: with 20000
  // albums, album 1 has rows 0, 20000, 40000 and so on. BuildAlbumList therefore can't rely on
  // neighbouring rows belonging together.
  for (int t = 0; t < 10; ++t)
    for (int b = 0; b < Albums; ++b) {
      TInfoStruct info;
      info.AlbumID = b + 1;
      // Unique because t stays below 10: b = 2 and t = 3 give 24. The rows with t = 0 carry the
      // Detail_ID that GenerateAlbums stored; the other nine of an album exist only in the
      // container.
      info.DetailID = b * 10 + t + 1;
      info.SetText(itAlbum, QStringLiteral("Album %1").arg(b));
      info.SetText(itArtist, artistOf(b));
      info.SetText(itPath, QStringLiteral("/bench/%1").arg(b));
      info.SetText(itFileName, QStringLiteral("%1.mp3").arg(t));
      rows.push_back(std::move(info));
    }
  Container.Model()->AppendRecords(std::move(rows));
}

} // namespace

} // namespace ThumbnailsBench_cpp

int main(int argc, char **argv)
{
  using namespace ThumbnailsBench_cpp;
  // Declared first and so destroyed last, after the collection objects that work on files in this
  // folder.
  QTemporaryDir folder;
  // The home is switched before QApplication is made, so that nothing the application looks up at
  // its start comes from the user's own home.
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  TL2UiServices ui;
  ui.CreateNaturalSorter = []() -> std::unique_ptr<IL2NaturalSorter> {
    return std::make_unique<TBenchNaturalSorter>();
  };
  InstallL2UiServices(ui);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraBrowserEventManager::Create();
  // Read after QApplication has taken its own options out of argc and argv, so argv[1] is the
  // first argument meant for the benchmark.
  const int albums = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

  benchcollection::TBenchCollection bench(folder.path());
  {
    // The inner block destroys the generating connection before the data module connects to the
    // same collection.
    TAdoConnection generate(bench.Info);
    generate.Open();
    GenerateAlbums(generate, albums);
  }
  TMemoryDatabaseSettings settings;
  benchcollection::PointSettingsAt(settings, bench.Info);
  TLumoraDataModule collection(settings, bench.Session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("the collection could not be opened\n");
    return 1;
  }
  TLumoraSession &session = *TLumoraSession::GetSession();
  session.SetDatabaseType(1);
  // Natural order is set before the view exists, so the whole rebuild and the first sort below are
  // measured with it.
  session.SetTracklistUseXPSort(true);
  L2Global()->Settings().SetThumbnailModeSize(96);
  L2Global()->Settings().SetThumbnailGrouping(1);

  // The tree comes before the container that is given its address, so the container is destroyed
  // first.
  QTreeView tree;
  TVXADBEContainer container(&tree);
  FillRows(container, albums);
  TThumbnailBrowserFileList::TServices services;
  services.Collection = &collection;
  services.TrackContainer = [&container] { return &container; };
  auto *view = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TThumbnailBrowserFileList>(true, services);
  view->resize(900, 900);
  view->show();
  // Lets the pending show and layout events run now, so that they don't fall into the first
  // measurement.
  QApplication::processEvents();

  // The whole rebuild as the view runs it, then its parts one by one.
  const double whole = Best(3, [&] { view->Refresh(true); });
  Report(QStringLiteral("%1 rows, %2 albums: album list + details + artist sort + layout")
             .arg(container.GetTotalCount())
             .arg(view->CellCount())
             .toUtf8()
             .constData(),
         whole, "ms", "< 500");
  // The steps below read container.AlbumList(), so this one has to stay ahead of them.
  const double list = Best(3, [&] { container.BuildAlbumList(); });
  Report("BuildAlbumList (one item per album of the rows)", list, "ms", "-");
  const double details =
      Best(3, [&] { TThumbnailBrowserFileList::ReadAlbumDetails(collection, container.AlbumList(), false); });
  Report("album details, one query", details, "ms", "-");
  QList<TAlbumTrackListItem *> sorted = container.AlbumList();
  const double sort = Best(3, [&] {
    // Each pass starts again from the container's own order. Sorting the result of the pass before
    // would measure an already sorted list. The copy of the list of pointers is part of the time.
    sorted = container.AlbumList();
    TThumbnailBrowserFileList::SortAlbums(sorted, TThumbnailBrowserFileList::tgArtist);
  });
  Report("sort by artist (natural order)", sort, "ms", "-");
  // Only this setting differs from the sort above, so the two figures compare the orders
  // themselves.
  session.SetTracklistUseXPSort(false);
  const double plainSort = Best(3, [&] {
    sorted = container.AlbumList();
    TThumbnailBrowserFileList::SortAlbums(sorted, TThumbnailBrowserFileList::tgArtist);
  });
  Report("sort by artist (locale order)", plainSort, "ms", "-");
  // Back to natural order for the Refresh before the scroll. The grouping below still gets the
  // list as the locale pass left it.
  session.SetTracklistUseXPSort(true);
  QStringList captions;
  std::vector<int> groups;
  const double grouping = Best(3, [&] {
    groups = TThumbnailBrowserFileList::GroupAlbums(sorted, TThumbnailBrowserFileList::tgArtist, captions);
  });
  TThumbnailGridLayout layout;
  // Takes the groups of the last grouping pass and the cell size of the live view, so both must
  // exist by now.
  const double place = Best(3, [&] { layout.Build(groups, true, view->ELV()->CellSize(), 22, 880); });
  Report(QStringLiteral("grouping (%1 groups) and grid layout").arg(groups.size()).toUtf8().constData(),
         grouping + place, "ms", "-");

  // A scroll through the whole grid with a cold cache: a paint only starts a load on a miss.
  view->Refresh(true);
  // Cleared after the Refresh, so that thumbnails loaded by the refresh are dropped too and the
  // scroll starts cold.
  view->CoverManager().ClearThumbnailCache();
  QScrollBar *bar = view->ELV()->verticalScrollBar();
  // The counter also holds the loads of the earlier steps; subtracting this value later leaves
  // those started during the scroll.
  const int loadsBefore = view->CoverManager().ThumbnailLoadsStarted();
  const benchscroll::TScrollFigures scroll = benchscroll::ScrollThrough(bar, view->ELV()->viewport());
  const int paints = scroll.Paints;
  Report(QStringLiteral("scroll, %1 screenfuls: slowest paint").arg(paints).toUtf8().constData(), scroll.Slowest, "ms",
         "no wait on the database");
  Report("scroll: mean paint", scroll.Mean, "ms", "-");
  // The lower bound of 1 avoids a division by zero when nothing was painted. 30 loads over 40
  // paints print 0.75.
  Report("scroll: loads started per paint",
         double(view->CoverManager().ThumbnailLoadsStarted() - loadsBefore) / std::max(paints, 1), "", "<= 1");
  Report("thumbnail cache: items held / capacity",
         double(view->CoverManager().Cache().Count()) / view->CoverManager().CacheCapacity(), "", "<= 1");
  // The view reaches the collection and the container through its services, so it goes while both
  // are alive, and before the event manager and the global object are freed.
  delete view;
  TLumoraBrowserEventManager::Free();
  FreeL2Global();
  InstallL2UiServices({});
  return 0;
}
