/*
 * Drives a navigation pane of six pages through splitter drags, resizes, page changes and page
 * removal, and checks which pages keep a large button. ToolsInBar is the number the splitter and
 * the height both change, so most expectations read it after each step. The remaining tests check
 * gradient pixels and save pictures of the pane and a rating control.
 */
#include "ui/controls/JzNavBar.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TPaneFixture
{
  TJzNavPane Pane;
  // The pane receives the addresses of these lists, so they are members and not locals of the
  // constructor.
  QList<QPixmap> Large, Small;
  TPaneFixture(int Height = 500)
  {
    for (int i = 0; i < 6; ++i) {
      QPixmap large(24, 24), small(16, 16);
      large.fill(QColor::fromHsv(i * 50, 160, 220));
      small.fill(QColor::fromHsv(i * 50, 160, 220));
      Large << large;
      Small << small;
    }
    Pane.SetLargeImages(&Large);
    Pane.SetImages(&Small);
    const char *captions[] = {"Music Library",    "Artist Browser", "Album Browser", "Music Information Browser",
                              "Playlist Browser", "Search"};
    for (int i = 0; i < 6; ++i) {
      auto *page = new TJzNavPage(&Pane, captions[i]);
      page->SetTag(i);
      page->SetImageIndex(i);
      page->SetContentControl(new QLabel(captions[i], page));
    }
    Pane.SetToolsInBar(6);
    Pane.resize(200, Height);
    Pane.Loaded();
    // Must be shown, since isVisible() is false for children of a hidden widget and VisibleLarge()
    // would return 0.
    Pane.show();
  }
  int VisibleLarge() const
  {
    int n = 0;
    for (int i = 0; i < Pane.PageCount(); ++i)
      n += Pane.GetPage(i)->LargeButton()->isVisible() ? 1 : 0;
    return n;
  }
};

} // namespace

TEST(NavPane, SplitterMovesWholeButtons)
{
  TPaneFixture f(700);
  ASSERT_EQ(f.Pane.ToolsInBar(), 6);
  EXPECT_EQ(f.VisibleLarge(), 6);
  f.Pane.SplitterPress(300);
  f.Pane.SplitterMove(331); // up to 31 pixels: no whole step
  EXPECT_EQ(f.Pane.ToolsInBar(), 6);
  // Dragging down 70 pixels holds two whole steps of 32, so 6 - 2 = 4 buttons stay; 71 pixels
  // still hold two.
  f.Pane.SplitterMove(370);
  EXPECT_EQ(f.Pane.ToolsInBar(), 4);
  f.Pane.SplitterMove(371); // the same drag, one pixel further, removes nothing more
  EXPECT_EQ(f.Pane.ToolsInBar(), 4);
  EXPECT_EQ(f.VisibleLarge(), 4);
  f.Pane.SplitterMove(300);
  EXPECT_EQ(f.Pane.ToolsInBar(), 6);
  f.Pane.SplitterMove(100);
  EXPECT_EQ(f.Pane.ToolsInBar(), 6) << "never more than the visible pages";
  f.Pane.SplitterRelease();

  // The pages without a large button show their small one, placed from the right by Tag.
  f.Pane.SetToolsInBar(2);
  const int optionsLeft = f.Pane.OptionsButton()->x() - f.Pane.SmallButtonArea()->x();
  EXPECT_EQ(f.Pane.GetPage(0)->SmallButtonLeft(), optionsLeft - 132);
  // With two tools in the bar, page 0 has a large button and hides its small one, while page 5
  // shows its small one.
  EXPECT_FALSE(f.Pane.GetPage(0)->SmallButton()->isVisible());
  EXPECT_TRUE(f.Pane.GetPage(5)->SmallButton()->isVisible());
  EXPECT_FALSE(f.Pane.GetPage(1)->SmallButton()->isVisible() && f.Pane.GetPage(1)->LargeButton()->isVisible());
}

TEST(NavPane, ShrinkingMovesOneButtonPerResizeAndGrowingBringsThemBack)
{
  TPaneFixture f(500);
  ASSERT_EQ(f.Pane.ToolsInBar(), 6);
  // 500 - 28 - 6 * 32 - 7 = 273: the page is high enough.
  f.Pane.resize(200, 440); // page 213 < 220
  // With five buttons the page is 440 - 28 - 5 * 32 - 7 = 245 high, enough to stop at one.
  EXPECT_EQ(f.Pane.ToolsInBar(), 5);
  f.Pane.resize(200, 430); // with five buttons the page is 235 high again: nothing moves
  EXPECT_EQ(f.Pane.ToolsInBar(), 5);
  // 400 - 28 - 5 * 32 - 7 = 205 is below 220 again, so one more button goes and the page becomes
  // 237 high.
  f.Pane.resize(200, 400);
  EXPECT_EQ(f.Pane.ToolsInBar(), 4);
  // Growing is not limited to one button per resize: both return at once, as 700 - 28 - 6 * 32 - 7
  // = 473.
  f.Pane.resize(200, 700);
  EXPECT_EQ(f.Pane.ToolsInBar(), 6);
  EXPECT_GE(f.Pane.PageAreaHeight(), f.Pane.MinPageHeight());
}

TEST(NavPane, PagesActivateAndForeignPagesAreRefused)
{
  TPaneFixture f;
  TPaneFixture other;
  TJzNavPage *previous = nullptr;
  // The signal carries the page that was left, not the new one.
  QObject::connect(&f.Pane, &TJzNavPane::Changed, [&](TJzNavPage *Page) { previous = Page; });
  TJzNavPage *first = f.Pane.ActivePage();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Index(), f.Pane.DefaultPageIndex());
  f.Pane.SelectPage(f.Pane.GetPage(3));
  EXPECT_EQ(f.Pane.ActivePage(), f.Pane.GetPage(3));
  EXPECT_EQ(previous, first);
  EXPECT_TRUE(f.Pane.GetPage(3)->ContentControl()->isVisible());
  EXPECT_FALSE(first->ContentControl()->isVisible());
  // A null page is ignored, whereas a page of another pane throws.
  f.Pane.SelectPage(nullptr);
  EXPECT_EQ(f.Pane.ActivePage(), f.Pane.GetPage(3));
  try {
    f.Pane.SelectPage(other.Pane.GetPage(1));
    FAIL() << "a page of another pane was selected";
  } catch (const EJzNavError &error) {
    EXPECT_STREQ(error.what(), "The selected page does not belong to this navigation pane.");
  }

  // An index past the end is cut to the last, 5. GetPage(2) still returns the same page
  // afterwards, so its argument is not the page's Index; the indexes must stay a permutation of 0
  // to 5.
  f.Pane.GetPage(2)->SetIndex(10);
  EXPECT_EQ(f.Pane.GetPage(2)->Index(), 5);
  QList<int> indexes;
  for (int i = 0; i < 6; ++i)
    indexes << f.Pane.GetPage(i)->Index();
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, QList<int>({0, 1, 2, 3, 4, 5}));

  // Page 3 is active, so hiding it must activate another visible page as well as take its button
  // out of the bar.
  f.Pane.GetPage(3)->SetPageVisible(false);
  EXPECT_NE(f.Pane.ActivePage(), f.Pane.GetPage(3));
  EXPECT_TRUE(f.Pane.ActivePage()->PageVisible());
  EXPECT_EQ(f.Pane.ToolsInBar(), 5);
  delete f.Pane.GetPage(0);
  EXPECT_EQ(f.Pane.PageCount(), 5);
}

TEST(NavPane, GradientRunsOfEmptyAreasPaintNothing)
{
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // An area without height or width must be accepted in both directions.
  PaintGradientRun(painter, QRect(0, 0, 10, 0), 0x000000, 0xFFFFFF, false);
  PaintGradientRun(painter, QRect(0, 0, 0, 10), 0x000000, 0xFFFFFF, true);
  TJzNavGradient gradient;
  gradient.Color1 = 0x0000FF;
  gradient.Color2 = 0xFF0000;
  gradient.SetPercent(0);
  EXPECT_EQ(gradient.Percent, 1);
  PaintNavGradient(painter, QRect(0, 0, 10, 1), gradient);
  // The run covers rows 2 to 9 from dark to light, so row 2 has exactly the first colour and row 9
  // is bright.
  PaintGradientRun(painter, QRect(0, 2, 10, 8), 0x000000, 0xFFFFFF, false);
  painter.end();
  EXPECT_EQ(QColor(image.pixel(5, 2)), QColor(0, 0, 0));
  EXPECT_GT(qRed(image.pixel(5, 9)), 150);
}

TEST(Screenshots, NavigationPaneAndRatingControl)
{
  TPaneFixture f(420);
  f.Pane.SetToolsInBar(4);
  f.Pane.SelectPage(f.Pane.GetPage(2));
  const QString folder = QCoreApplication::applicationDirPath();
  EXPECT_TRUE(f.Pane.grab().save(folder + "/navpane.png"));

  QImage strip(80, 16 * 11, QImage::Format_RGB32);
  strip.fill(QColor(40, 40, 40));
  {
    QPainter painter(&strip);
    for (int frame = 0; frame <= 10; ++frame)
      for (int star = 0; star < 5; ++star) {
        // A frame stands for a rating from 0 to 10, two points per star. In frame 7, stars 0 to 2
        // are full (7 is at least 6), star 3 is half (7 = 2 * 3 + 1) and star 4 is grey.
        const QColor color = frame >= 2 * (star + 1) ? QColor(255, 200, 0)
                             : frame == 2 * star + 1 ? QColor(190, 140, 0)
                                                     : QColor(90, 90, 90);
        painter.fillRect(star * 16 + 2, frame * 16 + 3, 12, 10, color);
      }
  }
  TVXARatingControl rating;
  rating.SetRatingPicture(QPixmap::fromImage(strip));
  rating.SetRating(7);
  EXPECT_TRUE(rating.grab().save(folder + "/rating.png"));
}
