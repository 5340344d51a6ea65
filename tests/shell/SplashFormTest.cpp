// The splash window: the strip it writes for the about box, its version, its three status lines,
// the fade and the partner edition's picture.

#include "StartupTestSupport.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "shell/SplashFormUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace SplashFormTest_cpp {

using namespace lumora::test;

namespace {

// Each test begins without a strip file, so a strip found later was written by a form the test
// made itself. The global object exists before the first form and is freed after the last one,
// since the forms are local to the test bodies.
class SplashFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    CreateL2Global({"lumorastudio"});
    QFile::remove(strip());
  }
  void TearDown() override
  {
    // Takes back the partner build type. It stands here and not at the end of the test, so that it
    // also happens when an ASSERT leaves the test early.
    WriteMachineValue(REG_ROOT + "Preferences", "BuildType", TRegValue::Dword(0));
    FreeL2Global();
  }
  static QString strip() { return QDir(TRegLumora::GetUserDataFolder()).filePath("spl.dat"); }
  // "spl.dat" holds the rows 7 to 118 of the splash picture.
  static void expectStripOfTheSplashPicture()
  {
    const QImage stored(strip(), "BMP");
    ASSERT_FALSE(stored.isNull()) << "no spl.dat";
    // Rows 7 to 118 with both ends counted are 118 - 7 + 1 = 112 rows.
    EXPECT_EQ(stored.size(), QSize(400, 112));
    // QImage equality also compares the pixel format, so the picture read from the BMP is
    // converted to RGB32 first.
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), TSplashForm::SplashPicture().copy(0, 7, 400, 112));
  }
};

} // namespace

TEST_F(SplashFormTest, WritesTheStripShowsTheVersionAndKeepsTheLastThreeLines)
{
  // A strip another picture left is replaced; one that holds this picture already is kept as it
  // is, not written again at each start.
  QDir().mkpath(QFileInfo(strip()).path());
  WriteFile(strip(), "an older picture");
  {
    TSplashForm first;
  }
  expectStripOfTheSplashPicture();
  // The inode number tells whether the file is still the same one; a strip written as a new file
  // in its place would have another. 0 stands for a file that cannot be examined.
  const auto inode = [] {
    struct stat st = {};
    return ::stat(QFile::encodeName(strip()).constData(), &st) == 0 ? st.st_ino : 0;
  };
  const ino_t written = inode();
  // The first form is gone by now, so Instance() has to name this one, and this one finds a strip
  // that already matches.
  TSplashForm splash;
  EXPECT_EQ(TSplashForm::Instance(), &splash);
  expectStripOfTheSplashPicture();
  EXPECT_EQ(inode(), written);
  // The strip ends at row 118, so the picture needs at least 119 rows. QImage::copy would fill
  // missing rows instead of failing.
  EXPECT_GE(TSplashForm::SplashPicture().height(), 119);
  EXPECT_EQ(TSplashForm::SplashPicture().width(), 400);
  EXPECT_EQ(splash.BuildLabel->text(), GetAppVersionWithBuild());
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+  \\(Build \\d+\\)$").match(splash.BuildLabel->text()).hasMatch())
      << splash.BuildLabel->text().toStdString();
  // isVisibleTo asks whether the image would show if the form did. The form is not shown here, so
  // isVisible would be false for both images.
  EXPECT_TRUE(splash.SplashImage->isVisibleTo(&splash));
  EXPECT_FALSE(splash.orrixImage->isVisibleTo(&splash));

  struct TLines
  {
    const char *Added;
    const char *Status, *Line1, *Line2;
  };
  // Four lines go through three labels, newest first. With the fourth, "Reading settings" drops
  // out and "Opening the database" moves to the last label.
  for (const TLines &c :
       {TLines{"Reading settings", "Reading settings", "", ""},
        TLines{"Opening the database", "Opening the database", "Reading settings", ""},
        TLines{"Creating views", "Creating views", "Opening the database", "Reading settings"},
        TLines{"Loading the album list", "Loading the album list", "Creating views", "Opening the database"}}) {
    splash.SetStatusText(c.Added);
    EXPECT_EQ((QStringList{splash.StatusLabel->text(), splash.Label1->text(), splash.Label2->text()}),
              (QStringList{c.Status, c.Line1, c.Line2}))
        << c.Added;
  }
  splash.grab().save(BinaryDir() + "/splash.png");

  QList<int> steps;
  // Yields 0, 4, 8 up to 252, which is 64 values. The next step would be 256, beyond full opacity,
  // so the fade ends with 255 as its 65th step.
  for (int alpha = 0; alpha < 255; alpha += 4)
    steps << alpha;
  splash.FadeIn(false);
  EXPECT_EQ(splash.FadeSteps().mid(0, 64), steps);
  EXPECT_EQ(splash.FadeSteps().size(), 65);
  EXPECT_EQ(splash.FadeSteps().last(), 255);
  // The recorded steps start anew with each call: the list holds two values here, not 67.
  splash.FadeIn(true);
  EXPECT_EQ(splash.FadeSteps(), (QList<int>{254, 255})) << "without fading one step makes it opaque";
}

TEST_F(SplashFormTest, APartnerBuildShowsThePartnerPictureAndStillWritesTheSplashStrip)
{
  // Written before the form is built, as the constructor is where the picture is chosen; the next
  // line confirms that the setting is read back as 3.
  WriteMachineValue(REG_ROOT + "Preferences", "BuildType", TRegValue::Dword(3));
  ASSERT_EQ(TRegLumora::ReadBuildType(), 3);
  {
    TSplashForm splash;
    EXPECT_TRUE(splash.orrixImage->isVisibleTo(&splash));
    EXPECT_FALSE(splash.SplashImage->isVisibleTo(&splash));
    expectStripOfTheSplashPicture();
    splash.grab().save(BinaryDir() + "/splash-partner.png");
  }
  // The form's block has ended, and with it the pointer to the current splash window must be
  // cleared.
  EXPECT_EQ(TSplashForm::Instance(), nullptr);
}

} // namespace SplashFormTest_cpp
