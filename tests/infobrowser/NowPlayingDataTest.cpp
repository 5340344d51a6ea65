// The data around a playing track: suggestions drawn from related artists and the genre, play
// data, the albums of the artist, the current album, the time-ago texts, and the holder that the
// main thread reads while workers refill it.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The moment that the replaced clock returns; the expected time-ago texts are counted back from
// it.
const QDateTime kNow(QDate(2024, 2, 15), QTime(12, 0));

// Makes everything that varies from run to run fixed: the locale, the random draws and the current
// time. The helpers below add tracks to the seeded collection and read the extractor's output
// back.
class NowPlayingDataTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TNativeTexts::Install();
    // A fixed seed makes the draw of suggestions the same in every run.
    TAbstractRenderClass::SeedRandom(5);
    TExternalDataExtractor::Clock = [] { return kNow; };
    Seed();
  }
  void TearDown() override
  {
    // The clock is a static member shared by the whole test program, so the real time has to be
    // put back for tests that run later.
    TExternalDataExtractor::Clock = [] { return QDateTime::currentDateTime(); };
    InfoBrowserFixture::TearDown();
  }
  int AddGenreTrack(const QString &Genre, int Rating, const QString &Artist = QStringLiteral("Someone"))
  {
    // The counter goes into both file name and title, so no two probe tracks of a test share a
    // path.
    ++FNext;
    return AddTrack(QStringLiteral("/music/probe"), QStringLiteral("%1.mp3").arg(FNext), -1,
                    {{QStringLiteral("genre"), Genre},
                     {QStringLiteral("rating"), Rating},
                     {QStringLiteral("artist"), Artist},
                     {QStringLiteral("title"), QStringLiteral("Song %1").arg(FNext)}});
  }
  QList<int> SuggestedIds(const QString &Genre, int DetailId, QStringList *Lines = nullptr)
  {
    QStringList lines;
    TExternalDataExtractor::WriteSuggestedTracks(*Main, Genre, DetailId, lines);
    if (Lines)
      *Lines = lines;
    QList<int> ids;
    // Only a line that begins with a track element counts, so the enclosing element's lines are
    // passed over and the ids keep the order in which they were written.
    static const QRegularExpression id(QStringLiteral("^<track id=\"(\\d+)\""));
    for (const QString &line : lines)
      if (const QRegularExpressionMatch m = id.match(line); m.hasMatch())
        ids << m.captured(1).toInt();
    return ids;
  }
  QString Extract(int DetailId, const QString &Genre, const QString &Artist, int *Plays = nullptr)
  {
    QString xml;
    // Starts at -1, a count that cannot occur, so a result of 0 shows that the extractor really
    // set it.
    int plays = -1;
    TExternalDataHolder holder;
    TExternalDataExtractor::ExtractNowPlayingData(*Main, xml, false, plays, DetailId, Genre, Artist, TNowPlayingCue(),
                                                  Pictures + QLatin1Char('/'), &holder);
    if (Plays)
      *Plays = plays;
    return xml;
  }
  int FNext = 0;
};

// Up to ten candidates are all returned in their order; from eleven on, ten different ones are
// drawn at random. The track taken as playing belongs to another genre, so it is not one of the
// candidates.
TEST_F(NowPlayingDataTest, SuggestionsAreTheWholeUnionUpToTenAndTenDrawnAboveIt)
{
  QList<int> ten;
  for (int i = 0; i < 10; ++i)
    ten << AddGenreTrack(QStringLiteral("Probe"), 0);
  const int lone = AddGenreTrack(QStringLiteral("Elsewhere"), 0);
  EXPECT_EQ(SuggestedIds(QStringLiteral("Probe"), lone), ten) << "ten rows in the order returned";
  // One row more than the limit is enough to switch from the full list to the draw.
  const int eleventh = AddGenreTrack(QStringLiteral("Probe"), 0);
  QList<int> drawn = SuggestedIds(QStringLiteral("Probe"), lone);
  ASSERT_EQ(drawn.size(), 10);
  QList<int> all = ten;
  all << eleventh;
  for (int id : drawn)
    EXPECT_TRUE(all.contains(id));
  // std::unique only finds equal neighbours, so the ids are sorted first.
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end()) << "ten distinct rows";
  QStringList lines;
  EXPECT_TRUE(SuggestedIds(QStringLiteral("Nothing Here"), lone, &lines).isEmpty());
  EXPECT_TRUE(lines.isEmpty()) << "no suggested-tracks element";
}

// Of the genre's tracks, rating 153 is suggested and 128 is not, so the limit lies between them. A
// rating of 0 means unrated and is let through.
TEST_F(NowPlayingDataTest, TheGenreGivesWellRatedOrUnratedTracksAndMembershipGivesNone)
{
  const int low = AddGenreTrack(QStringLiteral("Probe"), 128);
  const int unrated = AddGenreTrack(QStringLiteral("Probe"), 0);
  const int good = AddGenreTrack(QStringLiteral("Probe"), 153);
  const int lone = AddGenreTrack(QStringLiteral("Elsewhere"), 0);
  const QList<int> ids = SuggestedIds(QStringLiteral("Probe"), lone);
  EXPECT_FALSE(ids.contains(low));
  EXPECT_TRUE(ids.contains(unrated));
  EXPECT_TRUE(ids.contains(good));

  // Stefano is a member of Kano (type 7): that brings no suggestions; Kano's members (type 6) do.
  const int solo = AddGenreTrack(QStringLiteral("Solo"), 0, QStringLiteral("Stefano"));
  // Ties the new track to artist 5 by id. The genre asked for has no tracks, so anything suggested
  // below can only come from that artist's relations.
  Main->Execute(
      QStringLiteral(
          "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (5, ?, 'Stefano', 1)"),
      {solo});
  EXPECT_TRUE(SuggestedIds(QStringLiteral("No Such Genre"), solo).isEmpty());
  // Once artist 5 also has a relation of type 6 to artist 2, that artist's tracks are suggested;
  // the membership alone gave nothing.
  Main->Execute(
      QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (5, 2, 6)"));
  const QList<int> related = SuggestedIds(QStringLiteral("No Such Genre"), solo);
  EXPECT_TRUE(related.contains(20) && related.contains(24)) << "Nova Blue's tracks";
}

TEST_F(NowPlayingDataTest, PlayDataAlbumsAndTheCurrentAlbum)
{
  // A track that was never played still gets its play-data element, with "N/A" for both dates and
  // a count of 0.
  int plays = -1;
  const QString none = Extract(5, QStringLiteral("Disco"), QStringLiteral("Kano"), &plays);
  EXPECT_TRUE(none.contains(QLatin1String("<play-data first-played=\"N/A\" last-played=\"N/A\" playcount=\"0\"/>")))
      << none.toStdString();
  EXPECT_EQ(plays, 0);

  // The last play is the latest date, whatever order the rows are stored in.
  for (const QDateTime &when : {kNow.addSecs(-90 * 60), kNow.addDays(-3), kNow.addSecs(-45)})
    Main->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (5, ?)"), {when});
  // The oldest play was stored second and the newest last, so first-played must be the smallest
  // date and not the first row.
  const QString played = Extract(5, QStringLiteral("Disco"), QStringLiteral("Kano"), &plays);
  EXPECT_TRUE(played.contains(
      QLatin1String("<play-data first-played=\"3 days ago\" last-played=\"45 seconds ago\" playcount=\"3\"/>")))
      << played.toStdString();
  EXPECT_EQ(plays, 3);

  // Prepares the gaps in the album data: a year of 0 is written as "N/A" and a missing picture as
  // an empty attribute.
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET ReleaseYear=0, AlbumPicture=NULL WHERE Album_ID=2"));
  // The path contains a backslash and an apostrophe, and both come out with a backslash before
  // them: C:\Pics\Bob's.jpg is written as C:\\Pics\\Bob\'s.jpg.
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=? WHERE Album_ID=5"),
                {QStringLiteral("C:\\Pics\\Bob's.jpg")});
  const QString xml = Extract(5, QStringLiteral("Disco"), QStringLiteral("Kano"));
  EXPECT_TRUE(xml.contains(
      QLatin1String("<album id=\"2\" name=\"Holiday\" picture=\"\" tracks=\"1\" year=\"N/A\" rating=\"102\"/>")))
      << xml.toStdString();
  // The picture's file name contains a new GUID each time, so only its form can be matched:
  // "ear_", 36 characters in braces, then ".jpg".
  EXPECT_TRUE(
      QRegularExpression(
          QStringLiteral("<album id=\"1\" name=\"First Light\" picture=\"[^\"]+/ear_\\{[0-9A-F-]{36}\\}\\.jpg\""))
          .match(xml)
          .hasMatch());
  EXPECT_TRUE(xml.contains(QLatin1String(
      "<original-picture-path available=\"0\"><![CDATA[C:\\\\Pics\\\\Bob\\'s.jpg]]></original-picture-path>")));
  EXPECT_TRUE(xml.contains(QLatin1String(
      "<track id=\"5\" track-number=\"1\" title=\"Life\" available=\"0\" length=\"00:00\" cd=\"0\" rating=\"0\"/>")));
  // Extract passes an empty cue, so there is no subtrack section.
  EXPECT_FALSE(xml.contains(QLatin1String("<subtrack-data")));
}

TEST_F(NowPlayingDataTest, TimeAgoTexts)
{
  struct TCase
  {
    qint64 Seconds;
    const char *Text;
  };
  // Units are cut down, not rounded: 90 seconds are "1 minute ago" and 150 are "2 minutes ago".
  // The step from "Just now" to counted seconds lies between 30 and 45. The case of -45 is a
  // moment in the future and reads like one equally far in the past.
  for (const TCase c : {TCase{30, "Just now"}, TCase{45, "45 seconds ago"}, TCase{90, "1 minute ago"},
                        TCase{150, "2 minutes ago"}, TCase{90 * 60, "1 hour ago"}, TCase{3 * 3600, "3 hours ago"},
                        TCase{86400, "1 day ago"}, TCase{3 * 86400, "3 days ago"}, TCase{-45, "45 seconds ago"}}) {
    QString text;
    TExternalDataExtractor::FormatTimeAgo(kNow.addSecs(-c.Seconds), text);
    EXPECT_EQ(text, QString::fromUtf8(c.Text)) << c.Seconds;
  }
}

// Three workers refill the holder while this thread reads it. Every item carries the size of its
// own list, so a list mixed from two refills, or one seen half filled, gives itself away.
TEST_F(NowPlayingDataTest, EveryReadOfTheHolderSeesAWholeList)
{
  TExternalDataHolder holder;
  std::atomic_bool done{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w)
    workers.emplace_back([&holder, &done, w] {
      for (int round = 0; !done.load(); ++round) {
        // Sizes run from 1 to 10 and differ between workers in the same round: in round 4, worker
        // 2 writes 1 + 6 % 10 = 7 items, each with DetailId 7.
        const int size = 1 + (round + w) % 10;
        QList<TNowPlayingTrack> list;
        for (int i = 0; i < size; ++i) {
          TNowPlayingTrack t;
          t.DetailId = size;
          list << t;
        }
        // Between Clear and Replace the reader may find an empty list. That is allowed: the check
        // below has no items to look at, and the read is not counted.
        holder.Clear();
        holder.Replace(list, list);
      }
    });
  int reads = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1000) {
    // The braces hold copies of the two lists, so a refill during the loop does not touch what is
    // being checked. The lists come from two separate calls and may belong to different refills,
    // so they are not compared with each other.
    for (const QList<TNowPlayingTrack> &list : {holder.SuggestedTracks(), holder.FavouriteTracks()}) {
      for (const TNowPlayingTrack &t : list)
        ASSERT_EQ(t.DetailId, list.size()) << "a list of " << t.DetailId << " read with " << list.size() << " items";
      reads += list.isEmpty() ? 0 : 1;
    }
  }
  // The workers loop until this is set, so it has to come before the joins.
  done = true;
  for (std::thread &t : workers)
    t.join();
  // If all reads had been empty, the checks above would have tested nothing.
  EXPECT_GT(reads, 0);
}

} // namespace
