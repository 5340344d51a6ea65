#include "coregui/VXAClassHelperGuiUnit.h"
#include "TestEnvironment.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

#include <thread>

using G = TVXAClassHelperGui;

TEST(VXAClassHelperGui, GradientBarRows)
{
  for (int height : {0, 1, 2, 7}) {
    SCOPED_TRACE(height);
    QImage image(4, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      G::PaintGradientBar(painter, QRect(0, 0, 4, height));
    }
    if (height >= 1) {
      EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 217, 170));
    }
    if (height == 7) {
      EXPECT_EQ(image.pixelColor(1, 2), QColor(255, 197, 130)); // two thirds down the upper half
      EXPECT_EQ(image.pixelColor(1, 3), QColor(255, 171, 63));  // the lower half starts on its last row
      EXPECT_EQ(image.pixelColor(1, 6), QColor(254, 225, 122));
    }
    EXPECT_EQ(image.pixelColor(0, height), QColor(Qt::black)); // nothing below the rectangle
  }
}

TEST(VXAClassHelperGui, StretchKeepsAspectRatio)
{
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QImage target;
  G::StretchGraphicToBitmap(picture, target, false, 300, 300, true, false);
  EXPECT_EQ(target.size(), QSize(200, 100)); // fits already: a copy
  G::StretchGraphicToBitmap(picture, target, false, 50, 50, false, false);
  EXPECT_EQ(target.size(), QSize(50, 25));
  G::StretchGraphicToBitmap(picture, target, false, 50, 50, true, false);
  EXPECT_EQ(target.size(), QSize(50, 50));
  EXPECT_EQ(target.pixelColor(25, 25), QColor(Qt::red));
  EXPECT_NE(target.pixelColor(25, 2), QColor(Qt::red)); // padding above the picture
  QImage portrait(101, 201, QImage::Format_RGB32);
  portrait.fill(Qt::blue);
  G::StretchGraphicToBitmap(portrait, target, true, 40, 40, false, true);
  EXPECT_EQ(target.size(), QSize(20, 40)); // 101 * 40 / 201 = 20.1
}

TEST(VXAClassHelperGui, StretchOnJobThreadPadsWithTheWindowColour)
{
  // Adding makes album thumbnails on job threads: they must not touch the application's palette
  // there, and still look like the ones made on the GUI thread.
  const QPalette saved = QGuiApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Window, QColor(12, 34, 56));
  QGuiApplication::setPalette(palette);
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QImage onGuiThread, onJobThread;
  G::StretchGraphicToBitmap(picture, onGuiThread, false, 50, 50, true, false);
  std::thread job([&] { G::StretchGraphicToBitmap(picture, onJobThread, false, 50, 50, true, false); });
  job.join();
  QGuiApplication::setPalette(saved);
  EXPECT_EQ(onGuiThread.pixelColor(25, 2), QColor(12, 34, 56));
  EXPECT_EQ(onJobThread, onGuiThread);
}

TEST(VXAClassHelperGui, FitTextWithEllipsis)
{
  const QFontMetrics metrics(QFont("DejaVu Sans", 10));
  const QString text = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(G::FitTextWithEllipsis(metrics, "", 0, 100), "");
  EXPECT_EQ(G::FitTextWithEllipsis(metrics, text, 0, 0), "");
  EXPECT_EQ(G::FitTextWithEllipsis(metrics, text, 0, metrics.horizontalAdvance("...") - 1), "");
  const int max = metrics.horizontalAdvance("The quick") + metrics.horizontalAdvance("...");
  const QString fitted = G::FitTextWithEllipsis(metrics, text, 0, max);
  EXPECT_TRUE(fitted.endsWith("...") && text.startsWith(fitted.chopped(3)));
  EXPECT_LE(metrics.horizontalAdvance(fitted.chopped(3)) + metrics.horizontalAdvance("..."), max);
  EXPECT_GT(metrics.horizontalAdvance(text.left(fitted.size() - 2)) + metrics.horizontalAdvance("..."), max);
}

TEST(VXAClassHelperGui, ConvertPictureToJPEG)
{
  const QString dir = lumora::test::MakeTempDir("jpeg");
  QImage bmp(16, 8, QImage::Format_RGB32);
  bmp.fill(Qt::green);
  ASSERT_TRUE(bmp.save(dir + "/p.bmp", "BMP"));
  const QString first = G::ConvertPictureToJPEG(dir + "/p.bmp");
  const QString second = G::ConvertPictureToJPEG(dir + "/p.bmp");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.endsWith("/ab_d_d.jpg")) << first.toStdString();
  QImageReader reader(second);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_EQ(reader.size(), QSize(16, 8));
  EXPECT_THROW(G::ConvertPictureToJPEG(dir + "/missing.bmp"), std::runtime_error);
  EXPECT_NE(G::GetThemedPanelColor(true), -1);
}
