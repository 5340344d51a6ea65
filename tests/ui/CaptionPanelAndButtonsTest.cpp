/*
 * Drives the project's own buttons, panels and tree header with synthetic mouse and enter events,
 * then compares their geometry, state numbers and single pixels with worked-out values. Widgets
 * are rendered or grabbed to images, and expected colours pass through one conversion from TColor,
 * so system colours follow the palette in use. Tests build their own widgets, but the column
 * template saver is static and has to be reset by the test that sets it. The last test only writes
 * a picture to look at.
 */
#include "ui/controls/FeCapPnl.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXASpeedButton.h"

#include "TestEnvironment.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using lumora::test::Click;
using lumora::test::Mouse;
using H = TVXAClassHelper;

namespace {

// ColorToRGB comes first because names such as clBtnFace stand for a system colour and hold no
// channels of their own. TColor keeps red in the low byte, so 0xF7DFD6 becomes red 214, green 223,
// blue 247.
QColor rgb(TColor c)
{
  const TColor r = ColorToRGB(c);
  return QColor(H::RedOf(r), H::GreenOf(r), H::BlueOf(r));
}

// The local position also serves as the scene position. The event is sent directly, so the widget
// has handled it when this returns.
void enter(QWidget *Widget, QPoint Pos)
{
  const QPointF local(Pos);
  QEnterEvent event(local, local, Widget->mapToGlobal(local));
  QCoreApplication::sendEvent(Widget, &event);
}

} // namespace

TEST(CaptionPanel, ButtonsFoldHideAndReportClicks)
{
  TFECaptionPanel panel;
  panel.resize(200, 300);
  // Comes after the resize, since the height at this moment, 300, is the one the panel unfolds to
  // later.
  panel.Loaded();
  int closes = 0, collapses = 0, captions = 0;
  QObject::connect(&panel, &TFECaptionPanel::BtnClick, [&] { ++closes; });
  QObject::connect(&panel, &TFECaptionPanel::CollapseBtnClick, [&] { ++collapses; });
  QObject::connect(&panel, &TFECaptionPanel::CaptionClick, [&] { ++captions; });
  panel.show();

  const int side = TFECustomCaptionPanel::kSmallCaptionHeight;
  // Counted from the right edge: 4 pixels of margin, then the button's own width. Collapse stands
  // one more pixel to the left of it.
  EXPECT_EQ(panel.CloseButtonRect(), QRect(200 - 4 - side, 3, side, side));
  EXPECT_EQ(panel.CollapseButtonRect(), QRect(panel.CloseButtonRect().left() - 1 - side, 3, side, side));
  EXPECT_EQ(panel.contentsRect().top(), 21) << "children start below the caption bar";
  panel.SetButtonVisible(false);
  EXPECT_TRUE(panel.CloseButtonRect().isEmpty());
  EXPECT_EQ(panel.CollapseButtonRect().left(), 200 - 4 - side + 1) << "one pixel right of where Close stands";
  panel.SetButtonVisible(true);

  // Fold to the caption bar and back to the height the panel was loaded with.
  const QPoint collapse = panel.CollapseButtonRect().center();
  Click(&panel, collapse);
  EXPECT_TRUE(panel.Collapsed());
  EXPECT_EQ(panel.height(), 22);
  EXPECT_EQ(collapses, 1);
  Click(&panel, collapse);
  EXPECT_FALSE(panel.Collapsed());
  EXPECT_EQ(panel.height(), 300);

  // A press on Close released elsewhere only redraws; a press on its edge is no press.
  const QRect close = panel.CloseButtonRect();
  Mouse(&panel, QEvent::MouseButtonPress, close.center());
  // The state numbers are 0 for idle, 1 for hot and 2 for pressed.
  EXPECT_EQ(panel.CloseButtonState(), 2);
  Mouse(&panel, QEvent::MouseButtonRelease, QPoint(50, 150), Qt::NoButton);
  EXPECT_EQ(panel.CloseButtonState(), 0);
  Click(&panel, QPoint(close.left(), close.center().y()));
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(closes, 0);
  // The count of 1 also shows that the two clicks on the collapse button were not reported as
  // caption clicks.
  EXPECT_EQ(captions, 1) << "the edge lies on the caption bar";

  // Hot tracking of flat buttons.
  enter(&panel, close.center());
  Mouse(&panel, QEvent::MouseMove, close.center(), Qt::NoButton);
  EXPECT_EQ(panel.CloseButtonState(), 1);
  EXPECT_EQ(panel.CollapseButtonState(), 0);

  // A double click on the caption bar folds the panel.
  Mouse(&panel, QEvent::MouseButtonDblClick, QPoint(40, 10));
  EXPECT_TRUE(panel.Collapsed());
  // Unfolds again, so that the click on Close below starts from an open panel.
  panel.SetCollapsed(false);

  Click(&panel, close.center());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(closes, 1);
}

TEST(BitBtn, TextPlaceImageAndDropDownMenu)
{
  QWidget parent;
  TVXABitBtn button(&parent);
  button.setText("Options");
  button.setGeometry(0, 0, 75, 25);
  parent.show();
  EXPECT_EQ(button.TextRect().left(), 3) << "no image: the text starts at 3 whatever the style";
  const QList<QPixmap> images{QPixmap(16, 16)};
  button.SetImageList(&images);
  button.SetImageIndex(0);
  // With the default alignment the text starts 6 pixels after the 16 pixel image, and with
  // taCenter 3 pixels after it. Working back to the content's left edge lets the next check state
  // that difference without a fixed position.
  const int contentLeft = button.TextRect().left() - 16 - 6;
  button.SetTextAlignment(taCenter);
  EXPECT_EQ(button.TextRect().left(), contentLeft + 16 + 3);
  // The button is 25 high and the image 16, so (25 - 16) / 2 = 4 and the image lands at (5, 4).
  EXPECT_EQ(button.ImagePos(), QPoint((25 - 16) / 2 + 1, (25 - 16) / 2));
  const int right = button.TextRect().right();

  QMenu menu;
  menu.addAction("First");
  button.SetDropDownMenu(&menu);
  EXPECT_EQ(button.TextRect().right(), right - 9);
  const QList<QPoint> arrow = button.DropDownArrowPixels();
  // The arrow covers three rows, from (63, 10) for the first pixel to (65, 12) for the last one.
  // The order of the list matters, because only its ends are checked.
  EXPECT_EQ(arrow.first(), QPoint(75 - 10 - 2, (25 - 3) / 2 - 1));
  EXPECT_EQ(arrow.last(), QPoint(75 - 10, (25 - 3) / 2 + 1));

  // The click comes first, once, then the menu opens below the button.
  int clicks = 0;
  // Starts as true so that the check below fails if the handler never runs.
  bool menuOpenAtClick = true;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    ++clicks;
    menuOpenAtClick = menu.isVisible();
  });
  Click(&button, QPoint(30, 12));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(menuOpenAtClick);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.pos(), button.mapToGlobal(QPoint(0, 25)));
  menu.hide();

  button.SetMargin(-2);
  EXPECT_EQ(button.Margin(), -1) << "below -1 is refused";
  button.SetMargin(5);
  EXPECT_EQ(button.Margin(), 5);
}

TEST(SpeedButton, FlatLookColoursByState)
{
  EXPECT_EQ(TVXASpeedButton::Darken(H::RGBColor(100, 100, 100), 10), H::RGBColor(90, 92, 90));
  // Channels too small for the reduction stop at 0 and do not wrap around.
  EXPECT_EQ(TVXASpeedButton::Darken(H::RGBColor(5, 1, 5), 10), H::RGBColor(0, 0, 0));
  EXPECT_EQ(TVXASpeedButton::Lighten(H::RGBColor(0, 0, 0), 50), H::RGBColor(128, 128, 128)); // 127.5 to even

  QWidget parent;
  auto *button = new TVXASpeedButton(&parent);
  button->SetCaption("Save");
  parent.show();
  const TColor face = ColorToRGB(clBtnFace);
  QImage idle = button->Render();
  // Three spots tell the idle look apart: the inside is the face lightened by 24, the border is
  // the face darkened by 24, and the corner is the plain face.
  EXPECT_EQ(idle.pixelColor(2, 2), rgb(TVXASpeedButton::Lighten(face, 24)));
  EXPECT_EQ(idle.pixelColor(0, 5), rgb(TVXASpeedButton::Darken(face, 24)));
  EXPECT_EQ(idle.pixelColor(0, 0), rgb(face)) << "corners in the button colour";

  enter(button, QPoint(5, 5));
  const TColor hotFace = TVXASpeedButton::Lighten(clHighlight, 68);
  QImage hot = button->Render();
  EXPECT_EQ(hot.pixelColor(5, 5), rgb(hotFace));
  EXPECT_EQ(hot.pixelColor(5, 1), rgb(TVXASpeedButton::Darken(hotFace, 10)));
  // Row 21 lies just inside the bottom edge and is darker than row 1 inside the top edge, 15
  // against 10.
  EXPECT_EQ(hot.pixelColor(5, 23 - 2), rgb(TVXASpeedButton::Darken(hotFace, 15)));
  EXPECT_EQ(hot.pixelColor(0, 5), rgb(clHighlight));

  // Disabled, an image turns grey: the channel average plus DimLevel.
  QImage drawn(8, 8, QImage::Format_RGB32);
  drawn.fill(QColor(60, 90, 120));
  drawn.setPixelColor(0, 7, Qt::magenta); // the bottom-left pixel names the transparent colour
  const QPixmap picture = QPixmap::fromImage(drawn);
  const QList<QPixmap> images{picture};
  button->SetImageList(&images);
  button->SetImageIndex(0);
  button->SetCaption(QString());
  button->setEnabled(false);
  const QImage disabled = button->Render();
  // The average of 60, 90 and 120 is 90, and adding 30 gives 120 in all three channels.
  EXPECT_EQ(disabled.pixelColor(4 + 1, 3 + 1), QColor(90 + 30, 90 + 30, 90 + 30));
  button->setEnabled(true);
  // The earlier enter event left the button hot, and being enabled again does not send a leave by
  // itself, so one is sent here to get the idle look.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
  // Idle without a caption: no face, the image blended toward the button colour.
  const QImage plain = button->Render();
  // The image counts for 160/256 of the mix. With a face red of 240 this gives 240 + (60 - 240) *
  // 160 / 256 = 240 - 112 = 128, since the integer division cuts -112.5 to -112.
  const int expectedRed = H::RedOf(face) + (60 - H::RedOf(face)) * 160 / 256;
  EXPECT_EQ(plain.pixelColor(4 + 1, 3 + 1).red(), expectedRed);

  // Grouped like the platform's speed buttons.
  auto *other = new TVXASpeedButton(&parent);
  other->move(30, 0);
  // A shared nonzero index makes the two exclusive: pressing one releases the other, and a click
  // on the one that is down leaves it down.
  button->SetGroupIndex(1);
  other->SetGroupIndex(1);
  Click(button, QPoint(5, 5));
  EXPECT_TRUE(button->Down());
  Click(other, QPoint(5, 5));
  EXPECT_TRUE(other->Down());
  EXPECT_FALSE(button->Down());
  Click(other, QPoint(5, 5));
  EXPECT_TRUE(other->Down()) << "AllowAllUp is off";
}

TEST(XPPanel, ThemeColoursOrClassicOnes)
{
  TVXAXPPanel panel;
  panel.resize(60, 40);
  EXPECT_EQ(panel.InteriorColor(), clWindow);
  EXPECT_EQ(panel.BGColor(), clWindow);
  EXPECT_EQ(panel.FrameColor(), 0x808080);
  // Before this call the panel shows its classic colours. A scheme name it does not know brings
  // them back, as the lower-case call at the end shows.
  panel.ApplyThemeColors("NormalColor");
  EXPECT_EQ(panel.InteriorColor(), 0xF7DFD6);
  const QImage shot = panel.grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 20), rgb(panel.FrameColor()));
  EXPECT_EQ(shot.pixelColor(30, 20), rgb(0xF7DFD6));
  panel.ApplyThemeColors("normalcolor"); // scheme names compare exactly
  EXPECT_EQ(panel.FrameColor(), 0x808080);
}

TEST(QueueHeader, ToolbarBackgroundAndEdgesByStyle)
{
  QStandardItemModel model(2, 2);
  model.setHorizontalHeaderLabels({"Title", "Artist"});
  TVXADragVirtualStringTree tree;
  tree.setModel(&model);
  tree.resize(300, 120);
  tree.show();
  // The cast gives null if the tree has some other header, and the ASSERT then stops before the
  // pointer is used.
  auto *header = qobject_cast<TVXAQueueHeaderView *>(tree.header());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->HeaderStyle(), hsFlatButtons);
  const int width = header->sectionSize(0), height = header->height();
  // Grabs a new image at each call, so it has to be called again after a change of state or style.
  auto shot = [&] { return header->viewport()->grab().toImage(); };

  // Flat buttons: a raised inner edge on the left, top and bottom only.
  QImage image = shot();
  EXPECT_EQ(image.pixelColor(0, height / 2), rgb(clBtnHighlight));
  EXPECT_EQ(image.pixelColor(width / 2, height - 1), rgb(clBtnShadow));
  EXPECT_NE(image.pixelColor(width - 1, height / 2), rgb(clBtnShadow)) << "no right side";
  // Pressed: a sunken edge on all four sides.
  emit header->sectionPressed(0);
  image = shot();
  EXPECT_EQ(image.pixelColor(0, height / 2), rgb(clBtnShadow));
  EXPECT_EQ(image.pixelColor(width - 1, height / 2), rgb(clBtnHighlight));
  // Other styles fill the middle.
  header->SetHeaderStyle(hsXPStyle);
  image = shot();
  EXPECT_EQ(image.pixelColor(2, 2), rgb(clBtnFace));
}

// Saving happens in the tree's destructor, which is why each tree lives in a block of its own. A
// tree without a file saves nothing, and a saver set on the tree itself takes the place of the
// shared one.
TEST(QueueHeader, ColumnLayoutIsSavedAsATemplateWhenTheTreeGoes)
{
  QStringList saved;
  TVXADragVirtualStringTree::SetColumnTemplateSaver(
      [&](QTreeView *, const QString &File, int Kind, const QString &Description) {
        saved << QString("%1|%2|%3").arg(File).arg(Kind).arg(Description);
      });
  {
    TVXADragVirtualStringTree withoutFile;
  }
  {
    TVXADragVirtualStringTree tree;
    tree.SetColumnFile("/tmp/queue.xml");
  }
  QString own;
  {
    TVXADragVirtualStringTree tree;
    tree.SetColumnFile("/tmp/own.xml");
    tree.SetColumnSaver([&](QTreeView *, const QString &File, int, const QString &) { own = File; });
  }
  // The saver is static and its lambda refers to the local list, so it must be removed before this
  // test returns.
  TVXADragVirtualStringTree::SetColumnTemplateSaver(nullptr);
  EXPECT_EQ(saved, QStringList{"/tmp/queue.xml|3|Palomir Column File"});
  EXPECT_EQ(own, "/tmp/own.xml");
}

// Checks only that the picture could be saved. The look itself is left to whoever opens the file.
TEST(Screenshots, CaptionPanelAndButtons)
{
  QWidget window;
  window.resize(260, 200);
  auto *panel = new TFECaptionPanel(&window);
  panel->SetCaption("Album Filter");
  panel->setGeometry(5, 5, 250, 110);
  auto *bitBtn = new TVXABitBtn(&window);
  bitBtn->setText("Options");
  bitBtn->setGeometry(5, 125, 90, 25);
  // Stays empty, because attaching a menu is enough to get the drop-down arrow drawn.
  QMenu menu;
  bitBtn->SetDropDownMenu(&menu);
  auto *speed = new TVXASpeedButton(&window);
  speed->SetCaption("Save");
  speed->setGeometry(105, 125, 60, 23);
  window.show();
  EXPECT_TRUE(window.grab().save(lumora::test::BinaryDir() + "/captionpanel-buttons.png"));
}
