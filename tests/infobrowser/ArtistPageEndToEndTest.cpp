// From tagged files to the artist page: the adding job fills a collection, the page probe prints
// the page of one of its artists.

#include "TaggedCollection.h"

namespace {

// The inherited fixture writes tagged files, runs the adding job over them and starts the page
// probe. This class adds an artist's page by name and a snapshot of the artist rows. The order
// matters: files first, then MakeCollection, then Probe.
class ArtistPageEndToEndTest : public TaggedCollectionFixture
{
protected:
  // Hides the base Probe of the same name, so the call inside has to be qualified to reach the one
  // that takes an argument list.
  QString Probe(const QString &Artist) { return TaggedCollectionFixture::Probe({QStringLiteral("1"), Artist}); }
  // Joins the three columns of each row with bars. The ORDER BY gives two snapshots the same
  // order, so they can be compared as plain lists.
  QStringList ArtistRows()
  {
    QStringList rows;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT Artist_ID, ArtistName, Country_ID FROM tblArtists ORDER BY Artist_ID"));
    for (; !data.Eof(); data.Next())
      rows << QStringLiteral("%1|%2|%3")
                  .arg(data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString());
    return rows;
  }
};

TEST_F(ArtistPageEndToEndTest, AddedFilesMakeTheArtistPage)
{
  AddAlbumFiles(QStringLiteral("north"), QStringLiteral("Aurora Lane"), QStringLiteral("Northern"),
                QStringLiteral("Ambient"), QStringLiteral("Polar"), QStringLiteral("2001"), 5);
  AddAlbumFiles(QStringLiteral("south"), QStringLiteral("Aurora Lane"), QStringLiteral("Southern"),
                QStringLiteral("Rock"), QStringLiteral("Equator"), QStringLiteral("2005"), 3);
  AddAlbumFiles(QStringLiteral("else"), QStringLiteral("Bram Stoke"), QStringLiteral("Elsewhere"),
                QStringLiteral("Rock"), QStringLiteral("Equator"), QStringLiteral("2003"), 4);
  // 12 is the sum of the files added above: 5 + 3 + 4.
  MakeCollection(12);

  // Taken before the first probe and compared again further down, which shows that producing a
  // page leaves the artist rows as they were.
  const QStringList artists = ArtistRows();
  const QString page = Probe(QStringLiteral("Aurora Lane"));
  // The years span the artist's two albums, 2001 and 2005, and the genres come in alphabetical
  // order rather than in the order of adding.
  EXPECT_TRUE(
      page.contains(QLatin1String("<Genres>\r\n<Genre name=\"Ambient\"/>\r\n<Genre name=\"Rock\"/>\r\n</Genres>\r\n"
                                  "<ActiveYears start=\"2001\" end=\"2005\"/>")))
      << page.toStdString();
  EXPECT_TRUE(page.contains(
      QLatin1String("<Labels>\r\n  <Label name=\"Equator\"/>\r\n  <Label name=\"Polar\"/>\r\n</Labels>")));
  // indexOf gives -1 for a missing name, hence the assertion before the position is used. The
  // later album has to come first: Southern of 2005 before Northern of 2001.
  const qsizetype southern = page.indexOf(QLatin1String(">Southern</Name>"));
  const qsizetype northern = page.indexOf(QLatin1String(">Northern</Name>"));
  ASSERT_GT(southern, 0);
  EXPECT_GT(northern, southern);
  EXPECT_TRUE(page.mid(southern).startsWith(
      QLatin1String(">Southern</Name>\r\n  <Year>2005</Year>\r\n  <Label>Equator</Label>\r\n"
                    "  <AvailableLabel>-1</AvailableLabel>\r\n  <TotalItems>3</TotalItems>")));
  EXPECT_TRUE(page.mid(northern).contains(QLatin1String("<TotalItems>5</TotalItems>")));
  // Bram Stoke shares the genre Rock and the label Equator with this artist, so his album title is
  // what would reveal a mix-up.
  EXPECT_FALSE(page.contains(QLatin1String("Elsewhere")));
  EXPECT_FALSE(page.contains(QLatin1String("<Akas>")));
  EXPECT_EQ(ArtistRows(), artists);

  // Added only after the page was seen without an Akas block, so the block below can come from
  // nothing but this call.
  Mib->AddAKA(Mib->GetArtistID(QStringLiteral("Aurora Lane"), false), QStringLiteral("Bram Stoke"));
  EXPECT_TRUE(Probe(QStringLiteral("Aurora Lane"))
                  .contains(QLatin1String("<Akas>\r\n<Aka name=\"Bram Stoke\" available=\"-1\"/>\r\n</Akas>")));
}

} // namespace
