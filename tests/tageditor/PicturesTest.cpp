/*
 * Drives the attached-picture list and its edit dialog with real image files, sent drop events and
 * key presses. The fixture's drawing helper returns a path, which the tests pass to the list or
 * the dialog, and then they read the list's rows back. Message boxes go to a scripted service, so
 * a refusal can be told apart by whether it asked anything. Captions must be loaded before the
 * fixture object exists. The scripted service must be withdrawn before that object goes.
 */
#include "core/app/L2GlobalUnit.h"
#include "platform/PlatformSeams.h"
#include "tageditor/fields/APICEditFormUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "FieldTestSupport.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using lumora::test::Key;
using lumora::test::OnModal;

namespace {

class PicturesTest : public ::testing::Test
{
protected:
  // Before the list is made: it takes its column captions when it is made.
  static void SetUpTestSuite()
  {
    // The list is a member and is built with the fixture object, before SetUp runs. The
    // suite-level hook runs before the first such object, so SetUp would be too late.
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), {});
  }
  void SetUp() override
  {
    // Named after the running test, so tests do not share files. The trailing slash lets the tests
    // append a bare file name.
    Folder = lumora::test::MakeTempDir(
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
             QLatin1Char('/');
    InstallMessageBoxService(&Messages);
    List.SetCheckBoxCaption(QStringLiteral("Attached &Pictures"));
    List.SetcEnabled(true);
    List.resize(320, 400);
  }
  // Messages dies with the fixture, so the installed pointer is withdrawn first.
  void TearDown() override { InstallMessageBoxService(nullptr); }

  // A picture of Size in Format, drawn so that its thumbnail shows something.
  QString Picture(const char *Name, QSize Size, const char *Format = nullptr)
  {
    const QString file = Folder + QLatin1String(Name);
    const QString suffix = QFileInfo(file).suffix();
    if (suffix == QLatin1String("gif")) {
      // Qt reads GIF but does not write it.
      EXPECT_EQ(lumora::test::RunProgram(
                    QStringLiteral("ffmpeg"),
                    {"-v", "error", "-f", "lavfi", "-i",
                     QStringLiteral("color=c=orange:s=%1x%2,format=rgb24").arg(Size.width()).arg(Size.height()),
                     "-frames:v", "1", "-y", file}),
                0);
      return file;
    }
    QImage image(Size, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    // Draws a yellow diagonal. In a 200 by 100 picture x = 199 gives row 99, so the row stays
    // below the height; in a 5 by 1 picture every x gives row 0.
    for (int x = 0; x < Size.width(); ++x)
      image.setPixelColor(x, x * Size.height() / std::max(1, Size.width()), Qt::yellow);
    // With Format null, Qt picks the writer from the file name's suffix.
    EXPECT_TRUE(image.save(file, Format)) << Name;
    return file;
  }
  // Pictures without a description drop out here, so this list can be shorter than RowCount().
  QStringList Descriptions() const { return List.GetDescriptions().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
  // The viewport is what receives drags in a scroll area, and a drop follows an enter event as in
  // a real drag. sendEvent delivers at once, and Data stays with the caller.
  void Drop(QMimeData &Data)
  {
    QWidget *target = List.Tree()->viewport();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }
  // Sets the focused row apart from the selected rows: NoUpdate moves the current item without
  // touching the selection. The rows must exist, because topLevelItem gives null outside the
  // range.
  void Focus(int Row, std::initializer_list<int> Selected)
  {
    List.Tree()->clearSelection();
    List.Tree()->setCurrentItem(List.Tree()->topLevelItem(Row), 0, QItemSelectionModel::NoUpdate);
    for (int row : Selected)
      List.Tree()->topLevelItem(row)->setSelected(true);
  }

  QString Folder;
  TScriptedMessageBoxService Messages;
  TVXAPictureList List;
};

} // namespace

TEST_F(PicturesTest, ThumbnailsKeepTheShapeWithinSixtyFour)
{
  // A longer side above 64 is brought down to 64 and the other side follows: 200 by 100 becomes 64
  // by 32. A picture that already fits, such as 40 by 30, is not enlarged.
  const struct
  {
    const char *Name;
    QSize Size, Thumbnail;
  } cases[] = {
      {"wide.png", {200, 100}, {64, 32}}, {"tall.jpg", {100, 200}, {32, 64}}, {"square.gif", {65, 65}, {64, 64}},
      {"small.ico", {40, 30}, {40, 30}},  {"line.bmp", {5, 1}, {5, 1}},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(List.AddPicture(QLatin1String(c.Name), Picture(c.Name, c.Size), 3)) << c.Name;
    const TPictureTagItem *item = List.Item(List.RowCount() - 1);
    EXPECT_EQ(item->Thumbnail.size(), c.Thumbnail) << c.Name;
    // Width and Height keep the size of the picture itself, not that of the thumbnail.
    EXPECT_EQ(QSize(item->Width, item->Height), c.Size) << c.Name;
  }
  // A 4 by 4 picture is refused without any message, although 5 by 1 was accepted above.
  EXPECT_FALSE(List.AddPicture(QStringLiteral("dot"), Picture("dot.bmp", {4, 4}), 3));
  EXPECT_EQ(List.RowCount(), 5);
  EXPECT_TRUE(Messages.Asked().isEmpty());

  // A picture of the same type and description (letter case aside) is there already.
  EXPECT_FALSE(List.AddPicture(QStringLiteral("WIDE.PNG"), Picture("again.png", {10, 10}), 3));
  // The same description under type 4 is accepted, so the pair of type and description has to be
  // unique, not the description alone.
  EXPECT_TRUE(List.AddPicture(QStringLiteral("WIDE.PNG"), Picture("back.png", {10, 10}), 4));
  EXPECT_EQ(List.RowCount(), 6);

  // The snapshot is what State() compares with: false right after it, true once a picture is
  // added, and the tree's colour turns with it.
  List.TakeSnapshot();
  EXPECT_FALSE(List.State());
  EXPECT_EQ(FieldEditorColor(List.Tree()), ToQColor(clWindow));
  List.AddPicture(QStringLiteral("More"), Picture("more.png", {20, 20}), 0);
  EXPECT_TRUE(List.State());
  EXPECT_EQ(FieldEditorColor(List.Tree()), QColor(239, 255, 239));
  List.Item(1)->Description.clear();
  List.show();
  EXPECT_TRUE(List.grab().save(lumora::test::BinaryDir() + "/tageditor-picture-list.png"));
}

TEST_F(PicturesTest, DamagedOrHugePicturesAreReportedAndLeftOut)
{
  QByteArray png = lumora::test::ReadFile(Picture("whole.png", {80, 80}));
  // Half the file keeps the PNG header but loses the end of the image data.
  lumora::test::WriteFile(Folder + QStringLiteral("cut.png"), png.left(png.size() / 2));
  QByteArray jpeg = lumora::test::ReadFile(Picture("small.jpg", {16, 16}));
  // FF C0 marks the baseline frame header. After the marker come two length bytes and one
  // precision byte, so the height is at offset 5 and the width at offset 7, both high byte first.
  // 40000 is 0x9C40, written as 9C then 40, and the header now announces 40000 by 40000 for 16 by
  // 16 pixels of data.
  const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(frame, 0);
  for (const int offset : {5, 7}) {
    jpeg[frame + offset] = char(40000 >> 8);
    jpeg[frame + offset + 1] = char(40000 & 0xFF);
  }
  lumora::test::WriteFile(Folder + QStringLiteral("huge.jpg"), jpeg);
  for (const char *name : {"cut.png", "huge.jpg"}) {
    EXPECT_FALSE(List.AddPicture(QLatin1String(name), Folder + QLatin1String(name), 3)) << name;
  }
  EXPECT_EQ(List.RowCount(), 0);
  ASSERT_EQ(Messages.Asked().size(), 2);
  for (const QString &message : Messages.Asked()) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to add picture.\rError: "))) << message.toStdString();
    // The prefix has 30 characters, so a message longer than 31 also carries some reason.
    EXPECT_GT(message.size(), 31) << message.toStdString();
  }
}

TEST_F(PicturesTest, DroppedBitmapsBecomePicturesUntilTheTemporaryFilesAreCleared)
{
  // The dropped bitmap is stored in L2Global()'s temporary folder, so the global has to exist
  // before the first drop.
  CreateL2Global();
  QImage bitmap(30, 20, QImage::Format_RGB32);
  bitmap.fill(Qt::darkGreen);
  QMimeData scan;
  scan.setImageData(bitmap);
  scan.setUrls(
      {QUrl::fromLocalFile(QStringLiteral("/scans/scan.png")), QUrl::fromLocalFile(QStringLiteral("/scans/b.png"))});
  // One image with two URLs makes one row. The first URL lends its file name as the description,
  // while the row's file is a bitmap in the temporary folder.
  Drop(scan);
  ASSERT_EQ(List.RowCount(), 1) << Messages.Asked().join(QLatin1Char('\n')).toStdString();
  const TPictureTagItem dropped = *List.Item(0);
  EXPECT_EQ(dropped.PictureType, 0);
  EXPECT_EQ(dropped.Description, QStringLiteral("scan.png"));
  EXPECT_TRUE(dropped.FileName.startsWith(L2Global()->GetTempFolder()));
  EXPECT_TRUE(dropped.FileName.endsWith(QStringLiteral("}.bmp")));

  QMimeData plain;
  plain.setImageData(bitmap);
  Drop(plain);
  // Without URLs the description is empty, so the second of these drops repeats the first and adds
  // nothing: two rows in all, one of them described.
  Drop(plain);
  EXPECT_EQ(Descriptions(), QStringList{"scan.png"});
  EXPECT_EQ(List.RowCount(), 2);
  QMimeData text;
  text.setText(QStringLiteral("no picture"));
  Drop(text);
  EXPECT_EQ(List.RowCount(), 2);

  EXPECT_TRUE(QFileInfo::exists(dropped.FileName));
  L2Global()->ClearTempFolder();
  EXPECT_FALSE(QFileInfo::exists(dropped.FileName));
  FreeL2Global();
}

TEST_F(PicturesTest, RemoveIsBlockedByATickedFocusedPicture)
{
  for (const char *name : {"a.png", "b.png", "c.png"})
    List.AddPicture(QLatin1String(name), Picture(name, {10, 10}), 3);
  List.SetTicked(0, true);
  // The focused row decides, not the selection. With ticked row 0 focused nothing is removed; with
  // unticked row 1 focused the same selection goes, ticked row 0 included.
  Focus(0, {0, 1});
  Key(List.Tree(), Qt::Key_Delete);
  EXPECT_EQ(List.RowCount(), 3);
  Focus(1, {0, 1});
  Key(List.Tree(), Qt::Key_Delete);
  EXPECT_EQ(Descriptions(), QStringList{"c.png"});

  List.AddPicture(QStringLiteral("kept"), Picture("kept.png", {10, 10}), 3);
  List.SetTicked(1, true);
  List.DropUncheckedPictures();
  EXPECT_EQ(Descriptions(), QStringList{"kept"});
  // On a locked list the row stays, even after the call to untick it.
  List.SetLocked(true);
  List.SetTicked(0, false);
  List.DropUncheckedPictures();
  EXPECT_EQ(List.RowCount(), 1);
}

TEST_F(PicturesTest, AttachedPictureDialogRefusesADescriptionInUse)
{
  const QString file = Picture("cover.png", {100, 100});
  TAPICEditForm form;
  form.Prepare(false, QStringLiteral("Cover\r\n"), 3, file, QString(), false);
  const struct
  {
    const char *Description;
    bool Accepted;
  } cases[] = {{"COVER", false}, {"", false}, {"Back", true}};
  for (const auto &c : cases) {
    // The descriptions in use come as lines, and the comparison ignores letter case, so COVER
    // collides with Cover. An empty description is refused as well.
    form.DescriptionEdit()->setText(QLatin1String(c.Description));
    EXPECT_EQ(form.OKButton()->isEnabled(), c.Accepted) << c.Description;
  }
  form.PictureEdit()->setText(Folder + QStringLiteral("missing.png"));
  EXPECT_FALSE(form.OKButton()->isEnabled());

  TAPICEditForm fileOnly;
  // With the last argument true the description in use no longer matters and the type is fixed; a
  // missing file still disables OK.
  fileOnly.Prepare(false, QStringLiteral("Cover\r\n"), 3, file, QStringLiteral("Cover"), true);
  EXPECT_TRUE(fileOnly.OKButton()->isEnabled());
  EXPECT_FALSE(fileOnly.PictureTypeComboBox()->isEnabled());
  fileOnly.PictureEdit()->setText(Folder + QStringLiteral("missing.png"));
  EXPECT_FALSE(fileOnly.OKButton()->isEnabled());

  // Insert opens the dialog in add mode, offering the front cover.
  List.AddPicture(QStringLiteral("Cover"), file, 3);
  bool seen = false;
  // Registered before the key press, because Insert opens a modal dialog and Key returns after it
  // closes. The handler ends by clicking OK, and seen proves that it ran.
  OnModal<TAPICEditForm>(
      [&](TAPICEditForm &Dialog) {
        EXPECT_EQ(Dialog.PictureTypeComboBox()->currentIndex(), 3);
        Dialog.DescriptionEdit()->setText(QStringLiteral("Back"));
        Dialog.PictureTypeComboBox()->setCurrentIndex(4);
        Dialog.PictureEdit()->setText(Picture("back.jpg", {50, 40}));
        Dialog.show();
        EXPECT_TRUE(Dialog.grab().save(lumora::test::BinaryDir() + "/tageditor-attached-picture.png"));
        Dialog.OKButton()->click();
      },
      &seen);
  Key(List.Tree(), Qt::Key_Insert);
  ASSERT_TRUE(seen);
  EXPECT_EQ(Descriptions(), QStringList({"Cover", "Back"}));
  EXPECT_EQ(List.Item(1)->PictureType, 4);
}
