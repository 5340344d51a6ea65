// The artist card of the summary view and the stored artist pictures: thumbnails made, refused,
// kept and removed, and the background load that fills the cache one artist at a time.

#include "MusicLibraryFixture.h"

#include "TestEnvironment.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace ArtistPictureXMLTest_cpp {

class ArtistPictureXML : public MusicLibraryFixture
{
protected:
  // A skip raised inside the base SetUp returns only from that function, so this override has to
  // ask for it and stop before it uses Lumora. The collection is set before the artists are loaded
  // from it.
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    if (IsSkipped())
      return;
    Artists.SetCollection(Lumora.get());
    Artists.LoadArtists({});
  }
  TArtistDBItem *Listed(const QString &Name) { return Artists.Artist(Artists.IndexOfArtistName(Name)); }
  // Writes a one-coloured picture of the given size and returns its path. The check is EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  QString Picture(const char *Name, int Width, int Height, const char *Format)
  {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString file = Folder + "/" + Name;
    EXPECT_TRUE(image.save(file, Format)) << Name;
    return file;
  }
  // Reads the blob straight from the table, so a test can tell what was stored from what the
  // list's item says.
  QByteArray Stored(int ArtistID)
  {
    return Value("SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = ?", {ArtistID}).toByteArray();
  }
  bool WellFormed(const QString &XML) { return XmlWellFormed(Folder + "/artist.xml", XML); }
  // Handles events until the load ends or 10 seconds have passed. Running out of time does not
  // fail here; the caller's check for the thumbnail does.
  void WaitForLoad()
  {
    QElapsedTimer timer;
    timer.start();
    while (Artists.ThumbnailLoadRunning() && timer.elapsed() < 10000)
      lumora::test::AwaitEvents();
  }
  TArtistViewDataModule Artists;
};

TEST_P(ArtistPictureXML, TheArtistCardEncodesTextsAndListsRelations)
{
  const int abba = ArtistId("ABBA");
  // The biography holds "]]>", which may not stand as it is in XML text and would end a CDATA
  // section early. Year 0 with no date and 1982 with '1211' cover the empty and the full form of a
  // date.
  Main->Execute(
      "UPDATE tblArtists SET ArtistName = 'A&B <C>', Formed = 0, FormedDate = NULL, ArtistURL = '', "
      "Biography = 'Sang ]]> loudly & <b>often</b>', Disbanded = 1982, DisbandedDate = '1211' WHERE Artist_ID = ?",
      {abba});
  TMIBDataModule mib(*Main, Session);
  mib.AddAKA(abba, "Bjorn & Benny");
  mib.AddRelation(abba, "Agnetha", rtGroupMembers, rtMemberOf);
  mib.AddRelation(abba, "Supergroup", rtMemberOf, rtGroupMembers);
  // The UPDATE went past the loaded list, so the item has to be read again before it can be found
  // under its new name.
  Artists.RefreshArtist(abba);
  const TArtistDBItem *item = Listed("A&B <C>");
  ASSERT_TRUE(item);
  // Joins the three lists in the order the card must keep: other names, members, then groups the
  // artist belongs to. GetArtistXML gets this as a callback, and the second call below works
  // without one.
  const auto relations = [&mib](int ArtistID) {
    QString aka, members, memberOf;
    mib.GetAKAXML(ArtistID, aka);
    mib.GetMemberXML(ArtistID, members);
    mib.GetMemberOfXML(ArtistID, memberOf);
    return aka + members + memberOf;
  };
  QString xml;
  item->GetArtistXML("summary_", xml, *Lumora, relations);
  EXPECT_TRUE(xml.contains(QStringLiteral("<artist name=\"A&amp;B &lt;C&gt;\" id=\"%1\">").arg(abba)))
      << xml.toStdString();
  EXPECT_FALSE(xml.contains("artist-picture-filename"));
  EXPECT_TRUE(xml.contains("<field name=\"formed-year\" content=\"0\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"formed-date\" content=\"0\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"disbanded-year\" content=\"1982\"/>"));
  // With '1211' stored the date must hold more than the bare year; its exact form is left open
  // here.
  EXPECT_FALSE(xml.contains("<field name=\"disbanded-date\" content=\"1982\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"url\" content=\"-\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"country\" content=\"-\"/>"));
  EXPECT_TRUE(xml.contains("<aka name=\"Bjorn &amp; Benny\""));
  EXPECT_TRUE(xml.contains("<member name=\"Agnetha\""));
  EXPECT_TRUE(xml.contains("<member-of name=\"Supergroup\""));
  EXPECT_LT(xml.indexOf("<aka-list>"), xml.indexOf("<member-list>"));
  EXPECT_LT(xml.indexOf("<member-list>"), xml.indexOf("<member-of-list>"));
  EXPECT_TRUE(xml.endsWith("</fields>\r\n</artist>\r\n"));
  EXPECT_TRUE(WellFormed(xml));

  // A stored picture is written out and named, the apostrophe of its folder encoded.
  const QString folder = Folder + "/it's/";
  QDir().mkpath(folder);
  Lumora->TempFolder = folder;
  ASSERT_EQ(Artists.SetArtistPictureFromFile(Picture("abba.png", 300, 200, "PNG"), abba, nullptr, true),
            TArtistViewDataModule::prStored);
  item->GetArtistXML("summary_", xml, *Lumora);
  // The file name starts with the temporary folder and the prefix passed in, "summary_". The rest
  // of the name is not fixed by this test.
  EXPECT_TRUE(xml.contains("<field name=\"artist-picture-filename\" content=\"" + Folder + "/it&apos;s/summary_"))
      << xml.toStdString();
  EXPECT_TRUE(WellFormed(xml));
}

TEST_P(ArtistPictureXML, PicturesAreStoredRefusedKeptAndRemoved)
{
  // For the same 1920 and 1080, 40 is raised to 77 while 100 comes back unchanged.
  EXPECT_EQ(TArtistViewDataModule::CacheCapacityFor(40, 1920, 1080), 77);
  EXPECT_EQ(TArtistViewDataModule::CacheCapacityFor(100, 1920, 1080), 100);
  const int abba = ArtistId("ABBA");
  TArtistDBItem *abbaItem = Listed("ABBA");
  ASSERT_TRUE(abbaItem);

  // 2048 x 2048 is one pixel too many; bitmaps are not size-checked.
  EXPECT_EQ(Artists.SetArtistPictureFromFile(Picture("big.png", 2048, 2048, "PNG"), abba, nullptr, true),
            TArtistViewDataModule::prRefused);
  EXPECT_TRUE(Stored(abba).isEmpty());
  EXPECT_FALSE(TArtistViewDataModule::PictureResultText(TArtistViewDataModule::prRefused, "big.png").isEmpty());
  // 2048 x 2047 is 4,192,256 pixels and passes, while 2048 x 2048, 4,194,304 pixels, was refused
  // and left the row empty.
  EXPECT_EQ(Artists.SetArtistPictureFromFile(Picture("fits.png", 2048, 2047, "PNG"), abba, nullptr, true),
            TArtistViewDataModule::prStored);
  const QByteArray first = Stored(abba);
  QImage thumbnail;
  // The source was a PNG, but the stored bytes must read as a JPEG, scaled down to 128 pixels
  // wide.
  ASSERT_TRUE(thumbnail.loadFromData(first, "JPEG"));
  EXPECT_EQ(thumbnail.width(), 128);
  // No item was passed in, yet the listed one is updated too, so the artist's ID is enough to keep
  // list and table in step.
  EXPECT_TRUE(abbaItem->HasPicture);
  EXPECT_EQ(Value("SELECT HasPicture FROM tblArtists WHERE Artist_ID = ?", {abba}).toInt(), 1);
  const int beatles = ArtistId("Beatles");
  // An item outside the list can be handed in and then receives the picture flag and the source
  // path itself.
  TArtistDBItem detached;
  EXPECT_EQ(Artists.SetArtistPictureFromFile(Picture("wide.bmp", 4000, 3000, "BMP"), beatles, &detached, true),
            TArtistViewDataModule::prStored);
  EXPECT_TRUE(detached.HasPicture);
  EXPECT_TRUE(detached.PicturePath.endsWith("wide.bmp"));
  EXPECT_EQ(Artists.SetArtistPictureFromFile(Folder + "/missing.png", beatles, nullptr, true),
            TArtistViewDataModule::prUnreadable);

  // The thumbnail arrives in the background; with Overwrite off the row stays and the cache reloads.
  EXPECT_EQ(Artists.GetCachedThumbnail(*abbaItem, true), nullptr);
  EXPECT_TRUE(Artists.ThumbnailLoadRunning());
  Artists.StartThumbnailLoad(*Listed("Beatles")); // not queued
  // The count stays at 1 because a request made while another load is running is dropped.
  EXPECT_EQ(Artists.ThumbnailLoadsStarted(), 1);
  WaitForLoad();
  ASSERT_TRUE(Artists.GetCachedThumbnail(*abbaItem, false));
  EXPECT_EQ(Artists.SetArtistPictureFromFile(Picture("other.png", 64, 64, "PNG"), abba, nullptr, false),
            TArtistViewDataModule::prKept);
  EXPECT_EQ(Stored(abba), first);
  // Keeping the old row still drops the cached thumbnail. Passing false matters: true would start
  // a load here, and the later check that none is running could fail.
  EXPECT_EQ(Artists.GetCachedThumbnail(*abbaItem, false), nullptr);

  // Without a picture the artist is never loaded.
  TArtistDBItem *cure = Listed("The Cure");
  ASSERT_TRUE(cure);
  EXPECT_FALSE(cure->HasPicture);
  EXPECT_EQ(Artists.GetCachedThumbnail(*cure, true), nullptr);
  EXPECT_FALSE(Artists.ThumbnailLoadRunning());

  Artists.RemoveArtistPicture(abba, nullptr);
  EXPECT_TRUE(Stored(abba).isEmpty());
  // Removal sets the column back to NULL, not to 0. The item in the list records it twice, with
  // HasPicture off and PictureRemoved on.
  EXPECT_TRUE(Value("SELECT HasPicture FROM tblArtists WHERE Artist_ID = ?", {abba}).isNull());
  EXPECT_TRUE(abbaItem->PictureRemoved);
  EXPECT_FALSE(abbaItem->HasPicture);
}

INSTANTIATE_TEST_SUITE_P(Engines, ArtistPictureXML, ::testing::Values(TAdoEngine::SQLite));

} // namespace ArtistPictureXMLTest_cpp
