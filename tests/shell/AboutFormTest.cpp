// The about box: the animation's pure steps on known pixels, the version text, the credits page of
// a partner build, and the window with and without the animation.

#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/AboutFormUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace AboutFormTest_cpp {

using namespace lumora::test;
namespace A = AboutAnimation;

// The expected pixels are exact, so a change in rounding shows up here as well as a wrong formula.
TEST(AboutAnimation, BlendAndSampleGiveTheKnownPixels)
{
  struct TBlend
  {
    quint32 A, B;
    int Opacity;
    quint32 Expected;
  };
  // The colours fit A * (255 - Opacity) / 256 plus B * Opacity / 256, each part cut to a whole
  // number by itself. For white on white at 193 that is 61 + 192 = 253, or 0xFD, not 0xFF. The top
  // byte is the one of A.
  for (const TBlend &c :
       {TBlend{0xFF102030, 0x00F0E0D0, 128, 0xFF7F7F7F}, TBlend{0xFF102030, 0x00F0E0D0, 0, 0xFF0F1F2F},
        TBlend{0x80102030, 0x00F0E0D0, 255, 0x80EFDFCF}, TBlend{0x00FFFFFF, 0xFFFFFFFF, 193, 0x00FDFDFD}})
    EXPECT_EQ(A::Blend(c.A, c.B, c.Opacity), c.Expected)
        << std::hex << c.A << " " << c.B << " " << std::dec << c.Opacity;

  // Three columns, two rows; the last column and row stand in for their missing neighbours.
  QImage image(3, 2, QImage::Format_ARGB32);
  const quint32 pixels[2][3] = {{0xFF000000, 0xFF0000FF, 0x80FF0000}, {0x10FFFFFF, 0x20808080, 0x30404040}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      reinterpret_cast<quint32 *>(image.scanLine(y))[x] = pixels[y][x];
  struct TSample
  {
    qint64 X, Y;
    quint32 Expected;
  };
  // Positions are 16.16 fixed point, so 0x8000 is half a pixel and 0x28000 is column 2.5. Halfway
  // between black and full blue gives 0x7F. The top byte is that of the lower right neighbour:
  // position 0,0 expects 0x20 from column 1, row 1.
  for (const TSample &c :
       {TSample{0, 0, 0x20000000}, TSample{0x8000, 0, 0x2000007F}, TSample{0x10000, 0x8000, 0x303F3FBE},
        TSample{0x28000, 0, 0x30FE0000}, TSample{0x28000, 0x18000, 0x303D3D3D}, TSample{0x8000, 0x8000, 0x205F5F9E}})
    EXPECT_EQ(A::Sample(image, c.X, c.Y), c.Expected) << std::hex << c.X << "," << c.Y;

  struct TFrameCase
  {
    int N, X, Y, Opacity, Zoom;
  };
  for (const TFrameCase &c :
       {TFrameCase{0, 200, 106, 243, 3000}, TFrameCase{1, 203, 106, 243, 3000}, TFrameCase{100, 208, 48, 218, 2259}}) {
    const A::TFrame frame = A::FrameAt(c.N);
    // Comparing the four values as one vector prints them together when a frame differs.
    EXPECT_EQ((std::vector<int>{frame.CenterX, frame.CenterY, frame.Opacity, frame.Zoom}),
              (std::vector<int>{c.X, c.Y, c.Opacity, c.Zoom}))
        << c.N;
  }
}

TEST(AboutForm, TheVersionAndThePartnersCreditsPage)
{
  EXPECT_EQ(TAboutForm::VersionText(512), L2Edition::ProductTitle + " - Build 512");
  const QString standard = TAboutForm::CreditsPage(0);
  EXPECT_TRUE(standard.contains(L2Edition::WebBaseURL));
  EXPECT_TRUE(standard.contains("class=\"title\""));
  const QString partner = TAboutForm::CreditsPage(3);
  EXPECT_TRUE(partner.contains(L2Edition::PartnerProductTitle));
  EXPECT_TRUE(partner.contains(L2Edition::PartnerWebBaseURL));
  // This holds only while the partner's address does not contain the standard one as a part.
  EXPECT_FALSE(partner.contains(L2Edition::WebBaseURL));
}

namespace {

class AboutFormWindow : public ::testing::Test
{
protected:
  // Leaves a stored picture in the user data folder for the form to find. A failed save is fatal,
  // and then the test body does not run.
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    // The start's picture: rows of blue, green and red.
    QImage stored(A::kWidth, A::kHeight, QImage::Format_RGB888);
    // Bands of 40 rows, so that row 10 is blue and row 100 is red; a picture read upside down
    // would swap them.
    for (int y = 0; y < A::kHeight; ++y)
      for (int x = 0; x < A::kWidth; ++x)
        stored.setPixelColor(x, y, y < 40 ? QColor(0, 0, 200) : y < 80 ? QColor(0, 200, 0) : QColor(200, 0, 0));
    QDir().mkpath(TRegLumora::GetUserDataFolder());
    // The format is named because the suffix dat does not tell QImage which one to write.
    ASSERT_TRUE(stored.save(QDir(TRegLumora::GetUserDataFolder()).filePath("spl.dat"), "BMP"));
  }
  void TearDown() override
  {
    // The depth function is static and would otherwise stay in force for the next test.
    TAboutForm::SetScreenDepth({});
    FreeL2Global();
  }
  // The top byte is masked out, so pixels that differ only in alpha still count as black.
  static bool allBlack(const QImage &Image)
  {
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x)
        if ((Image.pixel(x, y) & 0x00FFFFFF) != 0)
          return false;
    return true;
  }
};

} // namespace

TEST_F(AboutFormWindow, TheFirstFrameBlendsTheEmptyBufferAndThePictureFollows)
{
  // Replaces the real screen's depth, so the result does not depend on the machine running the
  // test.
  TAboutForm::SetScreenDepth([] { return 24; });
  TAboutForm form;
  ASSERT_TRUE(form.AnimationOn());
  EXPECT_EQ(form.Source().pixel(10, 10) & 0x00FFFFFF, 0x0000C8u) << "the stored picture, blue on top";
  EXPECT_EQ(form.Source().pixel(10, 100) & 0x00FFFFFF, 0xC80000u);
  EXPECT_EQ(qAlpha(form.Source().pixel(10, 10)), 0);
  // Tick is called by hand, so the frames come without waiting for the timer: the first shows only
  // black, the second already has some of the picture.
  form.Tick();
  EXPECT_TRUE(allBlack(form.Shown()));
  form.Tick();
  EXPECT_FALSE(allBlack(form.Shown()));
  EXPECT_EQ(form.FrameCounter(), 2);
  EXPECT_EQ(form.Timer1->interval(), 16);
  EXPECT_TRUE(form.VersionLabel->text().startsWith(L2Edition::ProductTitle + " - Build "));
  // Runs on to frame 32, so the saved image shows the animation under way.
  for (int i = 0; i < 30; ++i)
    form.Tick();
  form.grab().save(BinaryDir() + "/about-box.png");
}

TEST_F(AboutFormWindow, OnAnEightBitScreenThereIsNoAnimationAndNoPictureIsRead)
{
  TAboutForm::SetScreenDepth([] { return 8; });
  TAboutForm form;
  EXPECT_FALSE(form.AnimationOn());
  EXPECT_TRUE(form.Source().isNull());
  EXPECT_FALSE(form.Timer1->isActive());
  // A tick without animation has to be harmless: no frame comes into being, and the text and
  // version stay available.
  form.Tick();
  EXPECT_TRUE(form.Shown().isNull());
  EXPECT_TRUE(form.EmbeddedWB->toPlainText().contains("Copyright"));
  EXPECT_FALSE(form.VersionLabel->text().isEmpty());
}

} // namespace AboutFormTest_cpp
