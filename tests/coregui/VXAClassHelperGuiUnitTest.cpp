/*
 * Checks the picture and text helpers by their results: pixels painted into small images, sizes
 * and pixels of stretched pictures, texts cut to a width, and JPEG files written to a temporary
 * folder. The padding of a stretched picture takes the window colour of the application's palette,
 * so the stretch tests depend on that shared state, and the one that replaces the palette restores
 * it. Expected values are either fixed numbers or a second computation done with Qt alone.
 */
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
  // Height 0 must paint nothing: the last check then looks at row 0 itself. The image has 8 rows,
  // so even height 7 leaves one row below the bar to look at.
  for (int height : {0, 1, 2, 7}) {
    SCOPED_TRACE(height);
    QImage image(4, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      // The painter lives in its own block so that painting has ended before the pixels are read.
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
  // The scaled picture is 50 x 25 and starts at row (50 - 25) / 2 = 12, so row 2 is padding while
  // row 25 above is picture.
  EXPECT_NE(target.pixelColor(25, 2), QColor(Qt::red)); // padding above the picture
  QImage portrait(101, 201, QImage::Format_RGB32);
  portrait.fill(Qt::blue);
  G::StretchGraphicToBitmap(portrait, target, true, 40, 40, false, true);
  EXPECT_EQ(target.size(), QSize(20, 40)); // 101 * 40 / 201 = 20.1
}

// The smooth stretch works on 32-bit pixels: its pictures must stay those of Qt's own smooth
// scaling of the 24-bit picture, in every source format, shrunk by less and by more than half and
// grown, padded or not.
TEST(VXAClassHelperGui, SmoothStretchGivesThePixelsOfQtsOwnScaling)
{
  QImage noise(300, 300, QImage::Format_ARGB32);
  quint32 seed = 12345;
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) {
      // The unsigned product wraps at 32 bits, and the fixed seed gives the same noise on every
      // run, so a failing case can be repeated.
      seed = seed * 1664525u + 1013904223u;
      noise.setPixel(x, y, qRgba(int(seed >> 24), (x * 7 + y) % 256, int(seed >> 8) & 0xff, (x + 3 * y) % 256));
    }
  // Shrinking 250 to 128 stays above half the size, 256 to 128 is exactly half and 300 to 128 is
  // below it. The forced 60 x 40 grows, and 3 x 300 into 50 works out at 3 * 50 / 300 = 0.5 pixels
  // of width.
  const struct
  {
    QSize Size;
    int Box;
    bool Force;
  } cases[] = {{{300, 240}, 128, false}, {{250, 250}, 128, false}, {{256, 200}, 128, false},
               {{233, 171}, 128, false}, {{101, 201}, 40, false},  {{300, 100}, 128, false},
               {{60, 40}, 128, true},    {{128, 128}, 128, true},  {{3, 300}, 50, false}};
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGB888, QImage::Format_Grayscale8, QImage::Format_RGBA64})
    for (const auto &c : cases)
      for (const bool centre : {false, true}) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", " << c.Size.width() << " x " << c.Size.height()
                                        << " into " << c.Box << (centre ? ", padded" : ""));
        const QImage picture = noise.copy(QRect(QPoint(0, 0), c.Size)).convertToFormat(format);
        QImage target;
        G::StretchGraphicToBitmap(picture, target, false, c.Box, c.Box, centre, c.Force);
        // The size the stretch chose (checked above): the picture without the padding.
        QImage bare;
        // The size comes from the helper itself, so this test judges the pixels only; a wrong size
        // has to be caught by the aspect ratio test.
        G::StretchGraphicToBitmap(picture, bare, false, c.Box, c.Box, false, c.Force);
        const QImage scaled = picture.convertToFormat(QImage::Format_RGB888)
                                  .scaled(bare.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // QImage's comparison covers the pixel format too, so the result must be RGB888 whatever
        // the source format was.
        EXPECT_EQ(bare, scaled);
        if (!centre)
          continue;
        QImage expected(c.Box, c.Box, QImage::Format_RGB888);
        expected.fill(QGuiApplication::palette().color(QPalette::Window));
        {
          QPainter painter(&expected);
          // The integer division puts the odd pixel of padding below or to the right: a picture 25
          // high in a box of 50 has 12 rows above it and 13 below.
          painter.drawImage((c.Box - bare.width()) / 2, (c.Box - bare.height()) / 2, scaled);
        }
        EXPECT_EQ(target, expected);
      }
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
  // The job writes to a local image by reference and needs the changed palette, so it must end
  // before the palette is restored and the images are compared.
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
  // One pixel less than the ellipsis needs gives an empty text, not a part of the dots.
  EXPECT_EQ(G::FitTextWithEllipsis(metrics, text, 0, metrics.horizontalAdvance("...") - 1), "");
  const int max = metrics.horizontalAdvance("The quick") + metrics.horizontalAdvance("...");
  const QString fitted = G::FitTextWithEllipsis(metrics, text, 0, max);
  EXPECT_TRUE(fitted.endsWith("...") && text.startsWith(fitted.chopped(3)));
  EXPECT_LE(metrics.horizontalAdvance(fitted.chopped(3)) + metrics.horizontalAdvance("..."), max);
  // The fitted text is the kept part plus three dots, so its size less 2 is one character more
  // than was kept. For "The quick..." that is 12 - 2 = 10 characters, which must no longer fit:
  // the helper has to keep the longest start possible.
  EXPECT_GT(metrics.horizontalAdvance(text.left(fitted.size() - 2)) + metrics.horizontalAdvance("..."), max);
}

TEST(VXAClassHelperGui, ConvertPictureToJPEG)
{
  const QString dir = lumora::test::MakeTempDir("jpeg");
  QImage bmp(16, 8, QImage::Format_RGB32);
  bmp.fill(Qt::green);
  ASSERT_TRUE(bmp.save(dir + "/p.bmp", "BMP"));
  const QString first = G::ConvertPictureToJPEG(dir + "/p.bmp");
  // Converting the same source again must give a new path, so that a second conversion does not
  // overwrite the first one's file.
  const QString second = G::ConvertPictureToJPEG(dir + "/p.bmp");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.endsWith("/ab_d_d.jpg")) << first.toStdString();
  QImageReader reader(second);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_EQ(reader.size(), QSize(16, 8));
  EXPECT_THROW(G::ConvertPictureToJPEG(dir + "/missing.bmp"), std::runtime_error);
  EXPECT_NE(G::GetThemedPanelColor(true), -1);
}
