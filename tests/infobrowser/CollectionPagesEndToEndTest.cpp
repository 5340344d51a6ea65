// From tagged files to the collection pages: the adding job fills a collection from generated MP3
// files with two covers, plays are recorded by the history writer, and the page probe prints the
// statistics, genre and start pages.

#include "TaggedCollection.h"

#include "database/history/AddToHistoryThreadUnit.h"

#include <QRegularExpression>

namespace {

// Generates four small albums, lets MakeCollection add them, records plays through
// TAddToHistoryThread and compares what Probe prints with figures that follow from the file
// counts, genres and years. The steps depend on each other: covers must be on disk before the
// collection is made, track ids exist after the adding, and plays must be recorded before the
// statistics are asked for. Generated ids and picture names are looked up, matched by pattern or
// replaced, so no expectation depends on their values.
class CollectionPagesEndToEndTest : public TaggedCollectionFixture
{
protected:
  void Play(int DetailId, int Times)
  {
    for (int i = 0; i < Times; ++i) {
      // One thread object records one play. Waiting for it before Success() and before the next
      // pass keeps the plays in sequence, so the expected count is exact.
      TAddToHistoryThread play(DetailId, Session.GetConnectionInfo());
      play.start();
      play.wait();
      ASSERT_TRUE(play.Success());
    }
  }
};

TEST_F(CollectionPagesEndToEndTest, AddedFilesMakeTheCollectionPages)
{
  AddAlbumFiles(QStringLiteral("north"), QStringLiteral("Aurora Lane"), QStringLiteral("Northern"),
                QStringLiteral("Ambient"), QStringLiteral("Polar"), QStringLiteral("2001"), 10);
  AddAlbumFiles(QStringLiteral("south"), QStringLiteral("Aurora Lane"), QStringLiteral("Southern"),
                QStringLiteral("Rock"), QStringLiteral("Equator"), QStringLiteral("2005"), 8);
  AddAlbumFiles(QStringLiteral("else"), QStringLiteral("Bram Stoke"), QStringLiteral("Elsewhere"),
                QStringLiteral("Rock"), QStringLiteral("Equator"), QStringLiteral("2003"), 7);
  AddAlbumFiles(QStringLiteral("jazz"), QStringLiteral("Cleo Vance"), QStringLiteral("Late Set"),
                QStringLiteral("Jazz"), QStringLiteral("Blue Hour"), QStringLiteral("1998"), 5);
  // Covers beside the files of two albums.
  const QByteArray northCover("\xFF\xD8\xFF\xE0 north cover");
  lumora::test::WriteFile(Root() + QStringLiteral("/north/cover.jpg"), northCover);
  lumora::test::WriteFile(Root() + QStringLiteral("/south/cover.jpg"), QByteArray("\xFF\xD8\xFF\xE0 south cover"));
  // The four albums hold 10 + 8 + 7 + 5 = 30 files, the same total the statistics page must show.
  MakeCollection(30);
  ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE AlbumPicture IS NOT NULL")), 2);

  const int elsewhere3 = Value(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE title='Elsewhere 3'")).toInt();
  const int late1 = Value(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE title='Late Set 1'")).toInt();
  // Different play counts, 4 against 2, leave one possible leader for the MostPlayed block.
  Play(elsewhere3, 4);
  Play(late1, 2);

  const QString statistics = Probe({QStringLiteral("10"), QStringLiteral("-")});
  EXPECT_TRUE(statistics.contains(QLatin1String("<TotalTracks value=\"30\"/>"))) << statistics.toStdString();
  EXPECT_TRUE(statistics.contains(
      QStringLiteral("<MostPlayed>\r\n<item dbid=\"%1\" available=\"-1\" artist=\"Bram Stoke\" title=\"Elsewhere 3\" "
                     "rating=\"0\" times=\"4\"")
          .arg(elsewhere3)));

  // Rock has 8 + 7 = 15 of 30 tracks, hence 50%. Aurora Lane counts 8 there, not 18, and the 2001
  // of its Ambient album must not widen the active years.
  const QString genre = Probe({QStringLiteral("3"), QStringLiteral("Rock")});
  EXPECT_TRUE(genre.contains(QLatin1String("percent=\"50%\""))) << genre.toStdString();
  EXPECT_TRUE(genre.contains(QLatin1String("<ActiveYears start=\"2003\" end=\"2005\"/>")));
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("<Artists>\r\n  <Artist name=\"Aurora Lane\" id=\"\\d+\" num=\"8\"/>\r\n"
                                        "  <Artist name=\"Bram Stoke\" id=\"\\d+\" num=\"7\"/>\r\n</Artists>"))
          .match(genre)
          .hasMatch());

  // The album of today: both covered albums are the candidates; the seed picks one of them.
  const QString start =
      Probe({QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("-")});
  const QRegularExpressionMatch album =
      QRegularExpression(
          QStringLiteral("<AlbumOfToday artist=\"Aurora Lane\" title=\"(Northern|Southern)\" picture=\"([^\"]+)\""))
          .match(start);
  ASSERT_TRUE(album.hasMatch()) << start.toStdString();
  EXPECT_TRUE(album.captured(2).startsWith(Pictures + QStringLiteral("/mib_{")));
  // The two covers differ in their bytes, so the file content proves that the picture belongs to
  // the album that was picked.
  EXPECT_EQ(lumora::test::ReadFile(album.captured(2)),
            album.captured(1) == QLatin1String("Northern") ? northCover : QByteArray("\xFF\xD8\xFF\xE0 south cover"));
  // Each run names its picture anew. The last path part without ".jpg", such as mib_{...},
  // replaces the second run's name before the pages are compared.
  EXPECT_EQ(start, Probe({QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("-")})
                       .replace(QRegularExpression(QStringLiteral("mib_\\{[^}]+\\}")),
                                album.captured(2).section(QLatin1Char('/'), -1).chopped(4)))
      << "the same seed makes the same picks";
}

} // namespace
