#include "browser/album/AlbumViewDataModuleUnit.h"
#include "platform/MessageBoxService.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QString SavePicture(const QString &Folder, const char *Name, QSize Size, const char *Format)
{
  QImage image(Size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString file = QDir(Folder).filePath(QLatin1String(Name));
  EXPECT_TRUE(image.save(file, Format)) << Name;
  return file;
}

} // namespace

TEST(AlbumThumbnailTest, FitsThePictureIntoTheThumbnailOrLeavesTheStreamEmpty)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("thumbs"));
  const struct
  {
    const char *Name;
    QSize Size;
    const char *Format;
    QSize Thumbnail; // invalid: no thumbnail
  } cases[] = {
      // A larger picture fits into a 128 x 128 canvas; a smaller one stays as it is.
      {"wide.png", {300, 150}, "PNG", {128, 128}},
      {"tall.jpg", {100, 400}, "JPEG", {128, 128}},
      // A JPEG is decoded smaller first, but never to the thumbnail's size or below it.
      {"large.jpg", {1500, 900}, "JPEG", {128, 128}},
      {"double.jpg", {256, 200}, "JPEG", {128, 128}},
      {"small.png", {60, 40}, "PNG", {60, 40}},
      {"tiny.png", {6, 4}, "PNG", {}},
      {"huge.png", {2100, 2000}, "PNG", {}},
  };
  TScriptedMessageBoxService messages;
  TAlbumViewDataModule module;
  int quality = 90;
  module.ThumbnailQuality = [&] { return quality; };
  for (const auto &c : cases) {
    QByteArray stream("old");
    module.MakeAlbumThumbnail(SavePicture(folder, c.Name, c.Size, c.Format), stream);
    if (!c.Thumbnail.isValid()) {
      EXPECT_TRUE(stream.isEmpty()) << c.Name;
      continue;
    }
    const QImage thumbnail = QImage::fromData(stream, "JPEG");
    EXPECT_EQ(thumbnail.size(), c.Thumbnail) << c.Name;
  }
  EXPECT_EQ(messages.Asked().size(), 1);

  // A lower quality gives a smaller stream; switched-off messages leave the oversize one silent.
  const QString wide = QDir(folder).filePath(QStringLiteral("wide.png"));
  QByteArray fine, coarse;
  module.MakeAlbumThumbnail(wide, fine);
  quality = 5;
  module.MakeAlbumThumbnail(wide, coarse);
  EXPECT_LT(coarse.size(), fine.size());
  module.SetPictureMessages(false);
  QByteArray none("x");
  module.MakeAlbumThumbnail(QDir(folder).filePath(QStringLiteral("huge.png")), none);
  module.MakeAlbumThumbnail(QDir(folder).filePath(QStringLiteral("missing.png")), none);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(messages.Asked().size(), 1);
}

// ---- pictures stored with an album, the thumbnail cache and the tile's layout

#include "AlbumBrowserFixture.h"
#include "browser/album/AlbumBrowserHelperUnit.h"
#include "core/EventCodes.h"
#include "core/app/ChangeAnnouncementsUnit.h"

#include <QEventLoop>
#include <QTimer>

namespace AlbumThumbnailTest_cpp {

class AlbumPictures : public AlbumBrowserFixture
{
protected:
  QString Picture(const char *Name, QSize Size, const char *Format)
  {
    QImage image(Size, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    const QString file = Folder + QLatin1Char('/') + QLatin1String(Name);
    EXPECT_TRUE(image.save(file, Format)) << Name;
    return file;
  }
  QImage Stored(int Album)
  {
    return QImage::fromData(Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {Album}).toByteArray());
  }
  // Runs the event loop until the background load has handed its picture over.
  void WaitForLoad()
  {
    for (int i = 0; i < 200 && AlbumView.ThumbnailLoadRunning(); ++i) {
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
};

TEST_P(AlbumPictures, APictureIsStoredAsAThumbnailOrRefusedWithAReason)
{
  const int album = AlbumOf("Arrival");
  // Too small: ignored without a message.
  EXPECT_FALSE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("tiny.png", {5, 4}, "PNG"), album, true));
  EXPECT_TRUE(Messages.Asked().isEmpty());
  // Too many pixels for anything but a bitmap: refused, said and reported to the caller.
  EXPECT_FALSE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("huge.jpg", {2048, 2048}, "JPEG"), album, true));
  ASSERT_EQ(Messages.Asked().size(), 1);
  EXPECT_TRUE(Messages.Asked()[0].contains(GetMiscString(242))) << Messages.Asked()[0].toStdString();
  EXPECT_TRUE(Stored(album).isNull());
  // A bitmap of any size is taken and scaled.
  EXPECT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("big.bmp", {4000, 3000}, "BMP"), album, true));
  EXPECT_EQ(Stored(album).size(), QSize(128, 128));
  EXPECT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("small.png", {100, 60}, "PNG"), album, true));
  EXPECT_EQ(Stored(album).size(), QSize(100, 60));

  // A wide picture sits in the middle of a 128 x 128 JPEG between bands of the window colour.
  const QString wide = Picture("wide.png", {400, 200}, "PNG");
  EXPECT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, wide, album, true));
  const QByteArray jpeg = Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {album}).toByteArray();
  const QString jpegFile = Folder + "/stored.jpg";
  QFile out(jpegFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(jpeg);
  out.close();
  QByteArray identified;
  ASSERT_EQ(lumora::test::RunProgram("identify", {"-format", "%m %wx%h", jpegFile}, &identified), 0);
  EXPECT_EQ(identified.trimmed().toStdString(), "JPEG 128x128");
  const QImage stored = Stored(album);
  const QColor window = QApplication::palette().color(QPalette::Window);
  const auto near = [](QColor A, QColor B) {
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) < 40;
  };
  EXPECT_TRUE(near(stored.pixelColor(64, 10), window));
  EXPECT_TRUE(near(stored.pixelColor(64, 118), window));
  EXPECT_TRUE(near(stored.pixelColor(64, 64), QColor(200, 30, 30)));
  EXPECT_TRUE(near(stored.pixelColor(64, 34), QColor(200, 30, 30)));
  EXPECT_EQ(Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {album}).toString(), wide);
}

TEST_P(AlbumPictures, OverwriteOffKeepsTheOldPictureAndStillDropsTheCachedThumbnail)
{
  const int album = AlbumOf("Live");
  const QString first = Picture("first.png", {300, 300}, "PNG");
  ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, first, album, true));
  AlbumView.LoadAlbums({}, QString());
  TDBAlbumItem *item = AlbumView.Album(AlbumView.IndexOfAlbum(album));
  ASSERT_TRUE(item);
  EXPECT_EQ(AlbumView.GetCachedThumbnail(*item, true), nullptr);
  WaitForLoad();
  ASSERT_NE(AlbumView.GetCachedThumbnail(*item, false), nullptr);
  EXPECT_FALSE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("second.png", {200, 200}, "PNG"), album, false));
  EXPECT_EQ(Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {album}).toString(), first);
  EXPECT_EQ(Stored(album).size(), QSize(128, 128));
  EXPECT_EQ(AlbumView.GetCachedThumbnail(*item, false), nullptr);
}

// The store tells the views of each picture it stored or removed once the row holds it, and of
// none it refused; a view's own command says that it has redrawn the picture itself.
TEST_P(AlbumPictures, AStoredOrRemovedPictureIsAnnouncedAfterItsRowIsWrittenARefusedOneIsNot)
{
  struct TPictureHeard : ILumoraEventListener
  {
    std::function<bool(int AlbumID)> HasPicture;
    QStringList Heard;
    QString GetListenerName() const override { return QStringLiteral("picture-heard"); }
    void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
    {
      const auto *notice = dynamic_cast<const TThumbnailUpdateEvent *>(Sender);
      if (Code == BrowserEvent::evAlbumPictureChanged && notice)
        Heard << QStringLiteral("%1 %2 marker %3%4%5")
                     .arg(Value.toInt())
                     .arg(HasPicture(Value.toInt()) ? "with picture" : "without")
                     .arg(notice->Flags[0])
                     .arg(notice->Flags[1])
                     .arg(notice->Flags[2]);
    }
  } heard;
  heard.HasPicture = [this](int AlbumID) { return !Stored(AlbumID).isNull(); };
  TLumoraBrowserEventManager::Get()->AddListener(&heard);
  const int album = AlbumOf("Arrival");
  const QString id = QString::number(album);
  EXPECT_FALSE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("tiny.png", {5, 4}, "PNG"), album, true));
  EXPECT_TRUE(heard.Heard.isEmpty()) << "a refused picture changes nothing";
  EXPECT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("one.png", {64, 64}, "PNG"), album, true));
  EXPECT_EQ(heard.Heard, QStringList({id + " with picture marker 000"}));
  EXPECT_FALSE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("two.png", {64, 64}, "PNG"), album, false));
  EXPECT_EQ(heard.Heard.size(), 1) << "an album that keeps its picture";
  heard.Heard.clear();
  {
    TPictureFollow own;
    own.Marker.AlbumBrowserRedrawn = true;
    TPictureChanges announced(own);
    AlbumView.RemoveAlbumPicture(album);
    EXPECT_TRUE(heard.Heard.isEmpty()) << "told when the command is done";
  }
  EXPECT_EQ(heard.Heard, QStringList({id + " without marker 101"}));
  TLumoraBrowserEventManager::Get()->RemoveListener(heard.GetListenerName());
}

TEST_P(AlbumPictures, TwoMissesInARowStartOneLoad)
{
  for (const char *name : {"Arrival", "Help"})
    ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("p.png", {64, 64}, "PNG"), AlbumOf(name), true));
  AlbumView.LoadAlbums({}, QString());
  TDBAlbumItem *arrival = AlbumView.Album(AlbumView.IndexOfAlbum(AlbumOf("Arrival")));
  TDBAlbumItem *help = AlbumView.Album(AlbumView.IndexOfAlbum(AlbumOf("Help")));
  const int before = AlbumView.ThumbnailLoadsStarted();
  EXPECT_EQ(AlbumView.GetCachedThumbnail(*arrival, true), nullptr);
  EXPECT_EQ(AlbumView.GetCachedThumbnail(*help, true), nullptr);
  EXPECT_EQ(AlbumView.ThumbnailLoadsStarted(), before + 1);
  WaitForLoad();
  EXPECT_NE(AlbumView.GetCachedThumbnail(*arrival, false), nullptr);
  // The second album comes with a later request.
  EXPECT_EQ(AlbumView.GetCachedThumbnail(*help, true), nullptr);
  WaitForLoad();
  EXPECT_NE(AlbumView.GetCachedThumbnail(*help, false), nullptr);
  // An album without a picture is marked so and not fetched again.
  TDBAlbumItem *live = AlbumView.Album(AlbumView.IndexOfAlbum(AlbumOf("Live")));
  live->NoPicture = false;
  AlbumView.GetCachedThumbnail(*live, true);
  WaitForLoad();
  EXPECT_TRUE(live->NoPicture);
}

TEST_P(AlbumPictures, TheTileLaysOutItsMarksAndLinesByTileSize)
{
  TDBAlbumItem item;
  item.AlbumName = "Name";
  item.TotalCDs = 3;
  const TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplate::Defaults();
  // A thumbnail of 100 pixels at 128: centred with 14 pixels on each side.
  const TAlbumTileLayout at128 = TAlbumBrowserHelper::LayoutAlbumTile(128, item, {400, 136}, record, false, {100, 100});
  EXPECT_EQ(at128.CoverPicture, QRect(14, 4 + 14, 100, 100));
  EXPECT_EQ(at128.Lines.size(), 8);
  // At 32: three disc marks in the top row, and the first line stops before them.
  const int W = 300;
  const TAlbumTileLayout at32 = TAlbumBrowserHelper::LayoutAlbumTile(32, item, {W, 40}, record, false, {});
  EXPECT_EQ(at32.DiscMarks, QList<QPoint>({{W - 38, 4}, {W - 47, 4}, {W - 56, 4}}));
  EXPECT_EQ(at32.Lines[0].Value.right() + 1, W - 62);
  EXPECT_EQ(at32.Lines.size(), 2);
  EXPECT_FALSE(at32.RatingStrip);
  // At 64 a rating of ten half-stars puts the strip at W - 80, where the first line ends.
  item.AvgRating = 255;
  const TAlbumTileLayout at64 = TAlbumBrowserHelper::LayoutAlbumTile(64, item, {W, 72}, record, false, {});
  EXPECT_EQ(at64.RatingStripAt, QPoint(W - 80, 2));
  EXPECT_EQ(at64.Lines[0].Value.right() + 1, W - 80);
  EXPECT_EQ(at64.Lines.size(), 5);
  item.AvgRating = 0;
  EXPECT_EQ(TAlbumBrowserHelper::LayoutAlbumTile(64, item, {W, 72}, record, false, {}).Lines[0].Value.right() + 1,
            W + 8);
  // Release type 13 or more has no icon; group values "" and "-1" read "N/A".
  item.ReleaseType = 13;
  EXPECT_FALSE(TAlbumBrowserHelper::LayoutAlbumTile(96, item, {W, 104}, record, false, {}).ReleaseTypeIcon);
  EXPECT_EQ(TAlbumBrowserHelper::GroupCaption("-1").toStdString(), "N/A");
  EXPECT_EQ(TAlbumBrowserHelper::GroupCaption("").toStdString(), "N/A");
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumPictures, ::testing::Values(TAdoEngine::SQLite));

} // namespace AlbumThumbnailTest_cpp
