/*
 * Checks how album pictures are fitted into tiles, which tiles the cache gives up, and how covers
 * are loaded in the background. The cache tests feed JPEG streams made in memory straight into a
 * cache or its module. The fixture tests store pictures in tblAlbums, request a thumbnail, run the
 * event loop until the load has ended and then look the tile up. Those tests run once for each of
 * two database engines.
 */
#include "AlbumBrowserFixture.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/settings/DesktopGeometryUnit.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

namespace CoverThumbnailCacheTest_cpp {

QByteArray JpegOf(QSize Size, QColor Colour = QColor(200, 30, 30))
{
  QImage image(Size, QImage::Format_RGB32);
  image.fill(Colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

// Adds up the three channel differences, which leaves room for JPEG loss: (200, 30, 30) against
// (190, 35, 40) gives 10 + 5 + 10 = 25 and counts as near.
bool Near(QColor A, QColor B)
{
  return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) < 40;
}

// Keeps a desktop provider installed for as long as the object lives. The destructor clears the
// provider instead of restoring an earlier one, so two of these must not overlap.
class DesktopOf
{
public:
  explicit DesktopOf(QRect Desktop)
  {
    InstallDesktopGeometryProvider([Desktop] { return TDesktopGeometry{Desktop, QRect(0, 0, 800, 600)}; });
  }
  ~DesktopOf() { InstallDesktopGeometryProvider(nullptr); }
};

TEST(CoverThumbnailCache, FitsLargePicturesOntoAWindowColouredSquareAndKeepsSmallOnes)
{
  TLumoraImageCacheController cache;
  cache.SetTileSize(128);
  // The scale is 128 / 400 = 0.32. The returned pointer is last read before the next Add, so the
  // test does not depend on items keeping their address.
  const TLumoraImageCacheController::TItem *wide = cache.Add(1, JpegOf({400, 300}));
  ASSERT_FALSE(wide->Failed);
  EXPECT_EQ(wide->Picture.size(), QSize(128, 128));
  EXPECT_EQ(wide->Picture.format(), QImage::Format_RGB888);
  const QColor window = QApplication::palette().color(QPalette::Window);
  // 128 x 96 in the middle: bands of 16 rows above and below.
  for (int y : {0, 15, 112, 127})
    EXPECT_TRUE(Near(wide->Picture.pixelColor(64, y), window)) << y;
  // Picture rows run from 16 to 111. The outer samples stay one row inside, because scaling and
  // JPEG may blend the colours at the edge.
  for (int y : {17, 64, 110})
    EXPECT_TRUE(Near(wide->Picture.pixelColor(64, y), QColor(200, 30, 30))) << y;
  EXPECT_EQ(cache.Add(2, JpegOf({100, 80}))->Picture.size(), QSize(100, 80));
  // Empty or undecodable streams give failed items without a picture.
  EXPECT_TRUE(cache.Add(3, QByteArray())->Failed);
  EXPECT_TRUE(cache.Add(4, QByteArray("not a picture"))->Failed);
  EXPECT_EQ(cache.Count(), 4);
  EXPECT_EQ(cache.LoadedCount(), 2);
}

TEST(CoverThumbnailCache, EvictsTheOldestGoodItemAndNeverAFailedOne)
{
  TLumoraImageCacheController cache;
  cache.SetCapacity(2);
  cache.Add(1, JpegOf({20, 20}));
  cache.Add(2, JpegOf({20, 20}));
  ASSERT_NE(cache.Find(1), nullptr); // a hit does not save it
  cache.Add(3, JpegOf({20, 20}));
  EXPECT_EQ(cache.Find(1), nullptr);
  EXPECT_NE(cache.Find(2), nullptr);
  EXPECT_NE(cache.Find(3), nullptr);

  // Failed items take no room and stay.
  cache.SetCapacity(2);
  for (int id = 10; id < 15; ++id)
    cache.Add(id, QByteArray());
  // Five failed items outnumber the capacity of 2, yet the cache is not full, since only good
  // items count against it.
  EXPECT_FALSE(cache.IsFull());
  cache.Add(20, JpegOf({20, 20}));
  cache.Add(21, JpegOf({20, 20}));
  cache.Add(22, JpegOf({20, 20}));
  EXPECT_EQ(cache.Find(20), nullptr);
  for (int id = 10; id < 15; ++id)
    EXPECT_NE(cache.Find(id), nullptr) << id;
  EXPECT_EQ(cache.LoadedCount(), 2);

  // Capacity 0 keeps the item added last.
  cache.SetCapacity(0);
  cache.Add(30, JpegOf({20, 20}));
  cache.Add(31, JpegOf({20, 20}));
  // Count takes in failed items too, so a result of 1 means that ids 10 to 14 are gone as well.
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_NE(cache.Find(31), nullptr);
}

TEST(CoverThumbnailCache, TheCapacityIsAtLeastTheTilesOfTheWholeDesktop)
{
  TCoverManagerDataModule module;
  {
    const DesktopOf desktop(QRect(0, 0, 1024, 768));
    // The request for 10 is raised to the tiles this desktop needs. Further down, on 1280 x 1024,
    // 96 stands because it is above the 49 tiles, while 20 is raised to 49.
    module.SetCacheCapacity(10);
    EXPECT_EQ(module.CacheCapacity(), 30);
  }
  {
    // Two monitors side by side count together.
    const DesktopOf desktop(QRect(0, 0, 2560, 1024));
    module.SetCacheCapacity(10);
    EXPECT_EQ(module.CacheCapacity(), 15 * 7);
  }
  const DesktopOf desktop(QRect(0, 0, 1280, 1024));
  module.SetCacheCapacity(96);
  EXPECT_EQ(module.CacheCapacity(), 96);
  module.SetCacheCapacity(20);
  EXPECT_EQ(module.CacheCapacity(), 49);

  // A cache holding a single item is emptied by any removal.
  module.Cache().Add(7, JpegOf({20, 20}));
  module.RemoveThumbnail(8);
  EXPECT_EQ(module.Cache().Count(), 0);
  module.Cache().Add(7, JpegOf({20, 20}));
  module.Cache().Add(9, JpegOf({20, 20}));
  module.RemoveThumbnail(8);
  EXPECT_EQ(module.Cache().Count(), 2);
}

class CoverThumbnailLoads : public AlbumBrowserFixture
{
protected:
  void SetUp() override
  {
    AlbumBrowserFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before members it may have left unset are used.
    if (IsSkipped())
      return;
    Covers.SetCollection(Lumora.get());
    Covers.SetOnThumbnailLoaded([this] { ++Loaded; });
  }
  void TearDown() override
  {
    // Comes before the base fixture is taken down, so that no load still runs against its
    // collection.
    Covers.StopThumbnailLoad();
    AlbumBrowserFixture::TearDown();
  }
  void StorePicture(int Album, const QByteArray &Jpeg)
  {
    Main->Execute("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?", {Jpeg, Album});
  }
  // Runs the event loop until the running load has handed over.
  bool WaitForLoadEnd()
  {
    // The limit of 20 seconds turns a load that never ends into a false result, which the callers
    // assert, instead of a hang.
    const QDeadlineTimer deadline(20000);
    while (Covers.ThumbnailLoadRunning() && !deadline.hasExpired()) {
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return !Covers.ThumbnailLoadRunning();
  }
  TCoverManagerDataModule Covers;
  int Loaded = 0;
};

TEST_P(CoverThumbnailLoads, OneBackgroundLoadAtATimeAndAnEndEventForEveryLoad)
{
  const int arrival = AlbumOf("Arrival"), help = AlbumOf("Help");
  StorePicture(arrival, JpegOf({300, 300}));
  StorePicture(help, JpegOf({50, 50}));
  // The second request comes while a load is running and is dropped, not queued: help is still
  // missing after that load has ended.
  EXPECT_EQ(Covers.GetThumbnail(arrival), nullptr);
  EXPECT_EQ(Covers.GetThumbnail(help), nullptr);
  EXPECT_EQ(Covers.ThumbnailLoadsStarted(), 1);
  ASSERT_TRUE(WaitForLoadEnd());
  EXPECT_EQ(Loaded, 1);
  ASSERT_NE(Covers.FindThumbnail(arrival, false), nullptr);
  EXPECT_EQ(Covers.FindThumbnail(arrival, false)->Picture.size(), QSize(96, 96));
  EXPECT_EQ(Covers.FindThumbnail(help, false), nullptr);

  // An album without a row adds nothing, and the views are told all the same.
  EXPECT_EQ(Covers.GetThumbnail(999999), nullptr);
  ASSERT_TRUE(WaitForLoadEnd());
  EXPECT_EQ(Loaded, 2);
  EXPECT_EQ(Covers.Cache().Count(), 1);

  // A stopped load hands nothing over and fires nothing.
  EXPECT_EQ(Covers.GetThumbnail(help), nullptr);
  // No event loop runs between the request and the stop, so the load cannot have handed over by
  // itself.
  Covers.StopThumbnailLoad();
  EXPECT_FALSE(Covers.ThumbnailLoadRunning());
  EXPECT_EQ(Covers.FindThumbnail(help, false), nullptr);
  EXPECT_EQ(Loaded, 2);

  // A reload reads at once and fires nothing; a removed picture gives a failed item.
  StorePicture(arrival, JpegOf({40, 30}));
  Covers.ReloadThumbnail(arrival);
  ASSERT_NE(Covers.FindThumbnail(arrival, false), nullptr);
  EXPECT_EQ(Covers.FindThumbnail(arrival, false)->Picture.size(), QSize(40, 30));
  // A row with a NULL picture gives a failed item, whereas an album without a row gives no item.
  Main->Execute("UPDATE tblAlbums SET AlbumPicture = NULL WHERE Album_ID = ?", {arrival});
  Covers.ReloadThumbnail(arrival);
  ASSERT_NE(Covers.FindThumbnail(arrival, false), nullptr);
  EXPECT_TRUE(Covers.FindThumbnail(arrival, false)->Failed);
  EXPECT_EQ(Loaded, 2);
}

TEST_P(CoverThumbnailLoads, TheSecondDatabaseModeReadsTheOtherDatabase)
{
  // Another collection file whose album 1 has a picture of its own.
  TAdoConnectionInfo other;
  other.Engine = TAdoEngine::SQLite;
  other.FileName = Folder + "/other.db";
  other.CreateIfMissing = true;
  {
    TAdoConnection connection(other);
    connection.Open();
    connection.Execute("CREATE TABLE tblAlbums (Album_ID INTEGER PRIMARY KEY, AlbumPicture BLOB)");
    // The same album id has a 60 x 45 picture here and a 300 x 300 one in the main database, so
    // the size alone tells which of them was read.
    connection.Execute("INSERT INTO tblAlbums (Album_ID, AlbumPicture) VALUES (?, ?)",
                       {AlbumOf("Arrival"), JpegOf({60, 45})});
  }
  other.CreateIfMissing = false;
  StorePicture(AlbumOf("Arrival"), JpegOf({300, 300}));
  Covers.UseSecondDatabase(other);
  EXPECT_EQ(Covers.GetThumbnail(AlbumOf("Arrival")), nullptr);
  ASSERT_TRUE(WaitForLoadEnd());
  ASSERT_NE(Covers.FindThumbnail(AlbumOf("Arrival"), false), nullptr);
  EXPECT_EQ(Covers.FindThumbnail(AlbumOf("Arrival"), false)->Picture.size(), QSize(60, 45));
  Covers.ReloadThumbnail(AlbumOf("Arrival"));
  EXPECT_EQ(Covers.FindThumbnail(AlbumOf("Arrival"), false)->Picture.size(), QSize(60, 45));
  // An album the other database lacks: no item, the event still fires.
  const int before = Loaded;
  EXPECT_EQ(Covers.GetThumbnail(AlbumOf("Help")), nullptr);
  ASSERT_TRUE(WaitForLoadEnd());
  EXPECT_EQ(Loaded, before + 1);
  EXPECT_EQ(Covers.FindThumbnail(AlbumOf("Help"), false), nullptr);
}

std::string CoverEngineName(const ::testing::TestParamInfo<TAdoEngine> &Info)
{
  return Info.param == TAdoEngine::MySQL ? "MariaDB" : "SQLite";
}
INSTANTIATE_TEST_SUITE_P(Engines, CoverThumbnailLoads, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL),
                         CoverEngineName);

} // namespace CoverThumbnailCacheTest_cpp
