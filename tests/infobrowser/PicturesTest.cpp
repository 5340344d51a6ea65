// Artist and label pictures: fitted into 128 x 128, stored as JPEG, shown through a temporary file.

#include "InfoBrowserFixture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

namespace {

// Each test creates its artist rows with GetArtistID, sends a picture through the Pictures()
// object and checks what arrives in tblArtists, in the picture file or on a label. MakePng
// supplies solid red input in the fixture's Folder, Stored reads the blob back, and Identify has
// an external program judge the bytes independently of Qt. The file dialog is answered by the
// fixture's ChosenFile and counted in DialogShown, so an empty path can be tested without a user.
class PicturesTest : public InfoBrowserFixture
{
protected:
  QString MakePng(int Width, int Height)
  {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = Folder + QStringLiteral("/pic-%1x%2.png").arg(Width).arg(Height);
    EXPECT_TRUE(image.save(file));
    return file;
  }
  QByteArray Stored(const QString &Artist)
  {
    return Value(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName=?"), {Artist}).toByteArray();
  }
  // identify's "format width height" of the stored picture.
  QString Identify(const QByteArray &Bytes)
  {
    const QString file = Folder + QStringLiteral("/stored.jpg");
    lumora::test::WriteFile(file, Bytes);
    QByteArray out, err;
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("identify"),
                                       {QStringLiteral("-format"), QStringLiteral("%m %w %h"), file}, &out, &err),
              0)
        << err.toStdString();
    return QString::fromUtf8(out).trimmed();
  }
};

TEST_F(PicturesTest, PicturesAreFittedAndStoredAsJpeg)
{
  Mib->GetArtistID(QStringLiteral("Small"), true);
  Mib->GetArtistID(QStringLiteral("Wide"), true);
  Mib->Pictures().SetArtistPictureFromFile(QStringLiteral("Small"), MakePng(100, 80));
  Mib->Pictures().SetArtistPictureFromFile(QStringLiteral("Wide"), MakePng(400, 200));
  // 100 x 80 already fits and keeps its size. 400 x 200 is scaled by 128/400 to 128 x 64 and
  // stored on a full 128 x 128 canvas.
  EXPECT_EQ(Identify(Stored(QStringLiteral("Small"))), "JPEG 100 80");
  EXPECT_EQ(Identify(Stored(QStringLiteral("Wide"))), "JPEG 128 128");
  // The wide picture fills the middle 64 rows; the window colour is above and below it.
  const QImage wide = QImage::fromData(Stored(QStringLiteral("Wide")));
  // JPEG is lossy, so a range of reds is accepted instead of the exact colour.
  const auto reddish = [&wide](int Y) {
    const QColor c = wide.pixelColor(64, Y);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
  };
  // The 64 rows begin at (128 - 64) / 2 = 32 and end at 95. Rows 34 and 93 lie just inside, rows
  // 20 and 108 well outside, away from the blurred edge.
  EXPECT_FALSE(reddish(20));
  EXPECT_TRUE(reddish(34));
  EXPECT_TRUE(reddish(93));
  EXPECT_FALSE(reddish(108));
  EXPECT_EQ(Count(QStringLiteral("SELECT HasPicture FROM tblArtists WHERE ArtistName='Wide'")), 1);
}

TEST_F(PicturesTest, NothingIsStoredForAnUnreadableFileOrACancelledDialog)
{
  Mib->GetArtistID(QStringLiteral("Artist"), true);
  const QString broken = Folder + QStringLiteral("/broken.png");
  lumora::test::WriteFile(broken, "not a picture");
  Mib->Pictures().SetArtistPictureFromFile(QStringLiteral("Artist"), broken);
  ChosenFile.clear();
  Mib->Pictures().SetArtistPictureFromFile(QStringLiteral("Artist"), QString());
  // An empty path asks for a file, and the empty ChosenFile acts as Cancel. A count of 1 also
  // shows that the unreadable file did not open the dialog.
  EXPECT_EQ(DialogShown, 1);
  EXPECT_TRUE(Value(QStringLiteral("SELECT ArtistPicture FROM tblArtists")).isNull());
  ChosenFile = MakePng(10, 10);
  Mib->Pictures().SetArtistPictureFromFile(QStringLiteral("Artist"), QString());
  EXPECT_FALSE(Stored(QStringLiteral("Artist")).isEmpty());
}

TEST_F(PicturesTest, StoredPicturesAreShownThroughTheirFile)
{
  Mib->GetArtistID(QStringLiteral("Artist"), true);
  Main->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicturePath='/kept.jpg'"));
  const QString file = MakePng(20, 10);
  QImage image(file);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
  }
  Mib->Pictures().StoreArtistPicture(jpeg, QStringLiteral("Artist"));
  // Storing a picture must leave a path that was set earlier alone.
  EXPECT_EQ(Value(QStringLiteral("SELECT ArtistPicturePath FROM tblArtists")).toString(), "/kept.jpg");
  EXPECT_EQ(Count(QStringLiteral("SELECT HasPicture FROM tblArtists")), 1);
  QLabel label;
  Mib->Pictures().LoadArtistPicture(&label, QStringLiteral("Artist"));
  // The bytes must come back unchanged, so the picture is not encoded a second time on its way to
  // the file.
  EXPECT_EQ(lumora::test::ReadFile(Folder + QStringLiteral("/mib_picbio.jpg")), jpeg);
  EXPECT_EQ(label.pixmap().size(), QSize(20, 10));
  Mib->Pictures().RemoveArtistPicture(QStringLiteral("Artist"));
  // The label still holds the 20 x 10 picture, so this call has to clear it and not merely skip
  // loading.
  Mib->Pictures().LoadArtistPicture(&label, QStringLiteral("Artist"));
  EXPECT_TRUE(label.pixmap().isNull());
}

} // namespace
