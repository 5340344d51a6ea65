// Times the album cover manager's album list, the cover matching and measures the thumbnail cache.
// Prints one line per measurement with its aim. Measure with a Release build.

#include "bench/BenchCollection.h"
#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "browser/album/AlbumOperationsUnit.h"
#include "browser/album/AlbumThumbnailCacheUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "database/PlannerStatistics.h"
#include "database/collection/DataModuleLumora.h"
#include "plugins/covers/CoverManagerFormUnit.h"
#include "plugins/covers/CoverPictureMatchingUnit.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>

#include <cstdio>

namespace CoversBench_cpp {

namespace {

using namespace benchtiming;

// 5,000 albums in 1,000 artist folders, two discs each for every fifth; 20,000 pictures in the
// album folders, their scan folders and the artists' folders.
struct TScene
{
  // Picture paths in the order they were generated; where several fit equally well, PlainTwoPass
  // keeps the first.
  QStringList Candidates;
  QList<TCoverMatchAlbum> Albums;
  // Keyed by album ID, with the album's folder and its "artist - album" text in lower-case
  // wording.
  QHash<int, TCoverPictureMatching::TAlbumFolder> Folders;
};

// Album a gets ID a + 1 and adds four pictures: two near the album, one in the artist's folder and
// one under /pictures/misc, outside the music tree. With five albums to an artist, album 7 lies in
// "/music/Artist 1/Album 7/".
TScene MakeScene()
{
  TScene scene;
  for (int a = 0; a < 5000; ++a) {
    const QString artist = QStringLiteral("/music/Artist %1/").arg(a / 5);
    const QString album =
        artist + QStringLiteral("Album %1/").arg(a) + (a % 5 == 0 ? QStringLiteral("CD1/") : QString());
    scene.Albums << TCoverMatchAlbum{
        a + 1, QStringLiteral("Album %1").arg(a), QStringLiteral("Artist %1").arg(a / 5), {}};
    scene.Folders.insert(a + 1, {album, QStringLiteral("artist %1 - album %2").arg(a / 5).arg(a)});
    if (a % 5 != 0) {
      scene.Candidates << album + "back.jpg" << album + "front.jpg";
    } else {
      // chopped(4) removes "CD1/", so the scans lie beside the disc folder: album 10 has
      // "/music/Artist 2/Album 10/Scans/x.jpg". No picture lies in the disc folder itself, so
      // these albums get past the exact comparison and exercise the fallback.
      scene.Candidates << album.chopped(4) + "Scans/x.jpg" << album.chopped(4) + "Scans/y.jpg";
    }
    scene.Candidates << artist + QStringLiteral("photo %1.jpg").arg(a)
                     << QStringLiteral("/pictures/misc/%1.jpg").arg(a);
  }
  return scene;
}

// A one-colour picture as a stored cover.
QByteArray CoverJpeg(QSize Size, QColor Colour, int Quality)
{
  QImage picture(Size, QImage::Format_RGB32);
  picture.fill(Colour);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  // The buffer writes into jpeg through a pointer, so the encoded bytes are in place once save
  // returns.
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", Quality);
  return jpeg;
}

// 20,000 albums of 2,500 artists with ten tracks each; every other album has a picture.
void GenerateCoverCollection(TAdoConnection &Connection, int Albums)
{
  const int volume = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  // Encoded once and stored with each odd b; even ones get a null picture.
  const QByteArray jpeg = CoverJpeg(QSize(128, 128), QColor(90, 120, 200), 40);
  // A single transaction holds every insert, 220,000 of them for 20,000 albums, which spares a
  // commit for each row.
  TAdoTransaction transaction(Connection);
  for (int b = 0; b < Albums; ++b) {
    const QString name = QStringLiteral("Album %1").arg(b);
    const QString artist = QStringLiteral("Artist %1").arg(b / 8);
    Connection.Execute(
        QStringLiteral(
            "INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortorder, AlbumArtist, ArtistSortOrder, TotalItems, "
            "TotalLength, ReleaseYear, AlbumPicture) VALUES (?, ?, ?, ?, ?, 10, 2400, ?, ?)"),
        {b + 1, name, name, artist, artist, 1960 + b % 60, b % 2 ? QVariant(jpeg) : QVariant()});
    for (int t = 0; t < 10; ++t) {
      // Track IDs run on without gaps: b = 3 and t = 4 give track 35 in album 4. Because the IDs
      // are fixed here, the tracks can refer to their album without reading its ID back, but the
      // tables must not already contain those IDs.
      const int id = b * 10 + t + 1;
      Connection.Execute(
          QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title, album, "
                         "releasetype, ItemType, songlength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2, 0, 240)"),
          {id, volume, b + 1, QStringLiteral("/bench/%1").arg(b), QStringLiteral("%1.mp3").arg(t), artist,
           QStringLiteral("Title %1").arg(id), name});
    }
  }
  transaction.Commit();
  // Comes after the commit, when the collection has its final size.
  KeepPlannerStatistics(Connection);
}

// "All Artists" in the cover manager: the album query, the list and the first screen of tiles,
// painted with their placeholders (the cache emptied before each round).
void TimeCoverManagerList(const QString &Folder)
{
  benchcollection::TBenchCollection bench(Folder);
  {
    // The generating connection is closed with this block, before the data module opens the same
    // collection.
    TAdoConnection generate(bench.Info);
    generate.Open();
    GenerateCoverCollection(generate, 20000);
  }
  TMemoryDatabaseSettings settings;
  // The settings must name the collection before the data module is built on them and connects.
  benchcollection::PointSettingsAt(settings, bench.Info);
  TLumoraDataModule collection(settings, bench.Session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("the collection could not be opened\n");
    return;
  }
  TAlbumViewDataModule albumView;
  albumView.SetCollection(&collection);
  // services and context hold plain pointers to local objects. They are declared before the form,
  // so they are destroyed after it and the pointers stay valid for its whole life.
  TAlbumCommandServices services;
  services.Collection = &collection;
  services.AlbumView = &albumView;
  TCoverManagerContext context;
  context.Services = &services;
  TCoverManagerForm form(context);
  form.resize(1000, 760);
  // repaint does nothing on a hidden widget, so the form has to be shown. Processing the events
  // lets the layout settle before the first round.
  form.show();
  QApplication::processEvents();
  // Switched off before LoadArtists, so the artists are loaded with the filter already in that
  // state.
  form.Action(QStringLiteral("FilterArtistsSpTBXItem"))->setChecked(false);
  form.LoadArtists();
  if (!form.SelectArtist(QStringLiteral("All Artists"))) {
    std::printf("no All Artists node\n");
    return;
  }
  // The load is stopped before the cache is emptied, so thumbnails from the previous round do not
  // help this one. repaint paints at once, where update would leave the painting to the event
  // loop, outside the measured time.
  const double list = Best(5, [&] {
    form.Covers().StopThumbnailLoad();
    form.Covers().ClearThumbnailCache();
    form.LoadAlbums();
    form.AlbumList()->viewport()->repaint();
  });
  // The last round may have left a thumbnail load running.
  form.Covers().StopThumbnailLoad();
  Report(QStringLiteral("All Artists: LoadAlbums of %1 albums + the first screen of tiles")
             .arg(form.Albums().size())
             .toUtf8()
             .constData(),
         list, "ms", "under 500 ms");
}

// Both passes, every candidate compared with every album's folder.
void PlainTwoPass(const TScene &Scene, QList<TCoverMatchAlbum> &Albums)
{
  for (TCoverMatchAlbum &album : Albums) {
    // On a const QHash the operator returns a copy; binding the reference to its member keeps that
    // copy alive for the loop body.
    const QString &folder = Scene.Folders[album.AlbumID].Folder;
    // An empty picture is what marks an album as unmatched for the second pass, so any earlier
    // result has to go first.
    album.MatchedPicture.clear();
    for (const QString &candidate : Scene.Candidates)
      if (TCoverPictureMatching::FolderOf(candidate) == folder) {
        album.MatchedPicture = candidate;
        break;
      }
  }
  for (TCoverMatchAlbum &album : Albums) {
    if (!album.MatchedPicture.isEmpty())
      continue;
    const QString &folder = Scene.Folders[album.AlbumID].Folder;
    // The longest folder that contains the album's folder, or lies within it, wins. The strict
    // comparison keeps the first picture among equals: album 10's disc folder shares no such
    // relation with its Scans folder, so it falls back to "/music/Artist 2/" and takes "photo
    // 10.jpg", the first one listed there.
    qsizetype best = 0;
    for (const QString &candidate : Scene.Candidates) {
      const QString d = TCoverPictureMatching::FolderOf(candidate);
      if ((d.startsWith(folder) || folder.startsWith(d)) && d.size() > best) {
        best = d.size();
        album.MatchedPicture = candidate;
      }
    }
  }
}

} // namespace

} // namespace CoversBench_cpp

int main(int argc, char **argv)
{
  using namespace CoversBench_cpp;
  QTemporaryDir folder;
  // The home is redirected before the QApplication and the global objects are created, so they
  // start out with the temporary folder.
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraBrowserEventManager::Create();
  TimeCoverManagerList(folder.path());

  const TScene scene = MakeScene();
  // value returns a default entry for an unknown ID, so this never yields an empty optional; the
  // scene has an entry for every ID it hands out.
  const auto lookup = [&](int AlbumID) -> std::optional<TCoverPictureMatching::TAlbumFolder> {
    return scene.Folders.value(AlbumID);
  };
  int matched = 0;
  const double indexed = Best(5, [&] {
    // Matching writes into the albums, so each round works on its own copy and starts without
    // results.
    QList<TCoverMatchAlbum> albums = scene.Albums;
    TCoverPictureMatching(scene.Candidates).MatchAll(albums, lookup);
    matched = int(std::count_if(albums.begin(), albums.end(),
                                [](const TCoverMatchAlbum &A) { return !A.MatchedPicture.isEmpty(); }));
  });
  Report("match 5,000 albums against 20,000 pictures (indexed by folder)", indexed, "ms", "under 2000 ms");
  std::printf("  albums matched: %d of %lld\n", matched, qlonglong(scene.Albums.size()));
  // One round is enough for a comparison figure: the first pass alone can need up to 100 million
  // folder comparisons, 5,000 albums times 20,000 pictures.
  const double plain = Best(1, [&] {
    QList<TCoverMatchAlbum> albums = scene.Albums;
    PlainTwoPass(scene, albums);
  });
  Report("the same by the plain two-pass walk over every candidate", plain, "ms", "for comparison");

  // The cache filled to its capacity with 128 pictures.
  const int capacity = 200, side = 128;
  const QByteArray jpeg = CoverJpeg(QSize(400, 300), QColor(40, 90, 160), 80);
  TLumoraImageCacheController cache;
  cache.SetTileSize(side);
  cache.SetCapacity(capacity);
  // Fifty pictures more than the capacity are added, so the cache has to drop some. The loop below
  // asks for all 250 and sums those still held, since Find returns null for the rest.
  for (int i = 0; i < capacity + 50; ++i)
    cache.Add(i, jpeg);
  qint64 bytes = 0;
  for (int i = 0; i < capacity + 50; ++i)
    if (const TLumoraImageCacheController::TItem *item = cache.Find(i))
      bytes += item->Picture.sizeInBytes();
  // Three bytes for each pixel of a full square tile: 200 x 128 x 128 x 3 = 9,830,400 bytes count
  // as 100%.
  const double aim = double(capacity) * side * side * 3;
  Report("thumbnail cache at capacity 200 (pixel bytes / capacity x S x S x 3)", 100.0 * double(bytes) / aim, "%",
         "within 10% of 100%");
  return 0;
}
