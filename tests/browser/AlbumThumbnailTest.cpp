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
