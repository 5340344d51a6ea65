// Times the cover matching and measures the thumbnail cache. Prints one line per measurement with
// its aim. Measure with a Release build.

#include "bench/BenchTiming.h"
#include "browser/album/AlbumThumbnailCacheUnit.h"
#include "plugins/CoverPictureMatchingUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <cstdio>

namespace {

using namespace benchtiming;

// 5,000 albums in 1,000 artist folders, two discs each for every fifth; 20,000 pictures in the
// album folders, their scan folders and the artists' folders.
struct TScene
{
  QStringList Candidates;
  QList<TCoverMatchAlbum> Albums;
  QHash<int, TCoverPictureMatching::TAlbumFolder> Folders;
};

TScene MakeScene()
{
  TScene scene;
  for (int a = 0; a < 5000; ++a) {
    const QString artist = QStringLiteral("/music/Artist %1/").arg(a / 5);
    const QString album = artist + QStringLiteral("Album %1/").arg(a) + (a % 5 == 0 ? QStringLiteral("CD1/") : QString());
    scene.Albums << TCoverMatchAlbum{a + 1, QStringLiteral("Album %1").arg(a), QStringLiteral("Artist %1").arg(a / 5), {}};
    scene.Folders.insert(a + 1, {album, QStringLiteral("artist %1 - album %2").arg(a / 5).arg(a)});
    if (a % 5 != 0) {
      scene.Candidates << album + "back.jpg" << album + "front.jpg";
    } else {
      scene.Candidates << album.chopped(4) + "Scans/x.jpg" << album.chopped(4) + "Scans/y.jpg";
    }
    scene.Candidates << artist + QStringLiteral("photo %1.jpg").arg(a) << QStringLiteral("/pictures/misc/%1.jpg").arg(a);
  }
  return scene;
}

// Both passes, every candidate compared with every album's folder.
void PlainTwoPass(const TScene &Scene, QList<TCoverMatchAlbum> &Albums)
{
  for (TCoverMatchAlbum &album : Albums) {
    const QString &folder = Scene.Folders[album.AlbumID].Folder;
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

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const TScene scene = MakeScene();
  const auto lookup = [&](int AlbumID) -> std::optional<TCoverPictureMatching::TAlbumFolder> { return scene.Folders.value(AlbumID); };
  int matched = 0;
  const double indexed = Best(5, [&] {
    QList<TCoverMatchAlbum> albums = scene.Albums;
    TCoverPictureMatching(scene.Candidates).MatchAll(albums, lookup);
    matched = int(std::count_if(albums.begin(), albums.end(), [](const TCoverMatchAlbum &A) { return !A.MatchedPicture.isEmpty(); }));
  });
  Report("match 5,000 albums against 20,000 pictures (indexed by folder)", indexed, "ms", "under 2000 ms");
  std::printf("  albums matched: %d of %lld\n", matched, qlonglong(scene.Albums.size()));
  const double plain = Best(1, [&] {
    QList<TCoverMatchAlbum> albums = scene.Albums;
    PlainTwoPass(scene, albums);
  });
  Report("the same by the plain two-pass walk over every candidate", plain, "ms", "for comparison");

  // The cache filled to its capacity with 128 pictures.
  const int capacity = 200, side = 128;
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(QColor(40, 90, 160));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", 80);
  TLumoraImageCacheController cache;
  cache.SetTileSize(side);
  cache.SetCapacity(capacity);
  for (int i = 0; i < capacity + 50; ++i)
    cache.Add(i, jpeg);
  qint64 bytes = 0;
  for (int i = 0; i < capacity + 50; ++i)
    if (const TLumoraImageCacheController::TItem *item = cache.Find(i))
      bytes += item->Picture.sizeInBytes();
  const double aim = double(capacity) * side * side * 3;
  Report("thumbnail cache at capacity 200 (pixel bytes / capacity x S x S x 3)", 100.0 * double(bytes) / aim, "%", "within 10% of 100%");
  return 0;
}
