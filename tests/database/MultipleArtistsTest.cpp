/*
 * Checks how artist lists and sub-tracks are read from their stored texts. The artist tests load
 * bar-separated text, compare the separators, names, sort names and display text, and write it
 * back. The sub-track tests parse XML into records, check the defaults for missing or unreadable
 * fields, and expect texts that are refused to give an empty list. A featured artist in the XML
 * ends up in the same bar-separated form, which ties the two classes together.
 */
#include "database/management/MultipleArtistsUnit.h"
#include "database/management/SubtrackManagerUnit.h"

#include <gtest/gtest.h>

namespace {

// Writes each artist as (separator,name,sort name), so a whole list can be compared as one string.
// The first artist's separator is empty: |A|feat.|B| gives (,A,A) (feat.,B,B).
QString Items(const TMultipleArtists &A)
{
  QStringList parts;
  for (int i = 0; i < A.GetCount(); ++i)
    parts << QStringLiteral("(%1,%2,%3)").arg(A.GetItem(i).Separator, A.GetItem(i).Name, A.GetItem(i).SortName);
  return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(MultipleArtistsTest, LoadFromStringRules)
{
  // The given sort name counts for a single artist. A text without bars is taken as an artist
  // featured by Artist. In the fourth case a lone last entry, even &, is read as a name with the
  // separator feat. In the display text a comma follows the name without a space, while other
  // separators get one on each side.
  const struct
  {
    const char *Artist;
    const char *Sort;
    const char *Stored;
    const char *Items;
    const char *Display;
  } cases[] = {
      {"A", "A, The", "", "(,A,A, The)", "A"},
      {"A", "", "|A|feat.|B|", "(,A,A) (feat.,B,B)", "A feat. B"},
      {"X", "", "|A|feat.|B|", "(,A,A) (feat.,B,B)", "A feat. B"}, // the stored form wins over the artist
      {"A", "", "|A|feat.|B|&|", "(,A,A) (feat.,B,B) (feat.,&,&)", "A feat. B feat. &"},
      {"A", "Sort A", "|A|", "(,A,Sort A)", "A"},
      {"A", "", "B", "(,A,A) (feat.,B,B)", "A feat. B"},
      {"A", "", "feat.|B", "(,A,A)", "A"}, // one bar: two lines, read as a single artist
      {"A", "", "|A|,|B|&|C|", "(,A,A) (,,B,B) (&,C,C)", "A, B & C"},
  };
  for (const auto &c : cases) {
    TMultipleArtists artists;
    artists.LoadFromString(QLatin1String(c.Artist), QLatin1String(c.Sort), QLatin1String(c.Stored));
    EXPECT_EQ(Items(artists), QLatin1String(c.Items)) << c.Stored;
    EXPECT_EQ(artists.GetDisplayText(), QLatin1String(c.Display)) << c.Stored;
  }
}

TEST(MultipleArtistsTest, StoredTextRoundTripsAndKeepsBarsOutOfNames)
{
  TMultipleArtists artists;
  artists.LoadFromString(QStringLiteral("A"), QString(), QStringLiteral("|A|feat.|B|"));
  EXPECT_EQ(artists.GetStoredText(), QStringLiteral("|A|feat.|B|"));

  // A bar inside a name would split it into two entries on reading, so the stored text carries the
  // broken bar U+00A6 in its place, and the name comes back with that character.
  TMultipleArtists barred;
  barred.AddArtist(QString(), QStringLiteral("AC|DC"));
  barred.AddArtist(QStringLiteral("&"), QStringLiteral("B"));
  TMultipleArtists reread;
  reread.LoadFromString(QString(), QString(), barred.GetStoredText());
  ASSERT_EQ(reread.GetCount(), 2);
  EXPECT_EQ(reread.GetItem(0).Name, QStringLiteral("AC\u00A6DC"));
  EXPECT_EQ(reread.GetItem(1).Separator, QStringLiteral("&"));
  EXPECT_EQ(reread.GetItem(1).Name, QStringLiteral("B"));
}

TEST(SubtrackManagerTest, ReadsFieldsByElementName)
{
  const TSubtrackManager manager = TSubtrackManager::CreateFromXML(QStringLiteral(
      "<Subtracks>"
      "<Subtrack><Artist>A</Artist><Title>One</Title><CurrentCD>x</CurrentCD><ReleaseYear></ReleaseYear>"
      "<Rating>204</Rating><SongLength>61</SongLength><FeaturedArtist>B</FeaturedArtist>"
      "<MusicianCredits>l1\nl2</MusicianCredits><title>ignored</title><Unknown>u</Unknown></Subtrack>"
      "<Subtrack><Title>Two</Title><BPM>128</BPM><Rating>255</Rating><RecordingYear>1999</RecordingYear></Subtrack>"
      "<Subtrack><Title>Three</Title><MultipleArtists>|C|</MultipleArtists></Subtrack>"
      "</Subtracks>"));
  ASSERT_EQ(manager.GetCount(), 3);
  const TSubtrackRecord &one = manager.GetSubtrack(0);
  EXPECT_EQ(one.Artist, QStringLiteral("A"));
  EXPECT_EQ(one.Title, QStringLiteral("One"));
  // CurrentCD holds the unreadable text x and gives 1, while the second sub-track has no such
  // element and gives 0.
  EXPECT_EQ(one.CurrentCD, 1);
  // An empty year gives -1, as does the missing track number of the second sub-track.
  EXPECT_EQ(one.ReleaseYear, -1);
  EXPECT_EQ(one.Rating, 204);
  EXPECT_EQ(one.SongLength, 61);
  // Line breaks are turned into CR LF.
  EXPECT_EQ(one.MusicianCredits, QStringLiteral("l1\r\nl2"));
  // Artist A and FeaturedArtist B are joined without a separator. Reading that back treats the
  // lone last entry B as featured, hence A feat. B below.
  EXPECT_EQ(one.MultipleArtists, QStringLiteral("|A|B|"));
  TMultipleArtists featured;
  featured.LoadFromString(one.Artist, QString(), one.MultipleArtists);
  EXPECT_EQ(featured.GetDisplayText(), QStringLiteral("A feat. B"));
  const TSubtrackRecord &two = manager.GetSubtrack(1);
  EXPECT_EQ(two.BPM, QStringLiteral("128"));
  EXPECT_EQ(two.RecordingYear, 1999);
  EXPECT_EQ(two.CurrentCD, 0);
  EXPECT_EQ(two.TrackNumber, -1);
  EXPECT_EQ(manager.GetSubtrack(2).MultipleArtists, QStringLiteral("|C|"));
  // 204 and 255 average 229.5, four and a half stars; the unrated one does not count.
  EXPECT_EQ(manager.GetAverageRating(), 229);
}

TEST(SubtrackManagerTest, UnsafeOrBrokenTextsGiveNoSubtracks)
{
  // Two texts declare a DOCTYPE with an entity or a system file, one closes its elements in the
  // wrong order, and one is empty.
  const char *texts[] = {
      "<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><s><t><Title>&b;</Title></t></s>",
      "<!DOCTYPE s SYSTEM \"file:///etc/passwd\"><s><t><Title>x</Title></t></s>",
      "<s><t><Title>open</t></s>",
      "",
  };
  for (const char *text : texts) {
    TSubtrackManager manager;
    manager.SetSubtrackText(QString::fromUtf8(text));
    EXPECT_EQ(manager.GetCount(), 0) << text;
    // With no rated sub-track the average is 0, so there is no division by a count of zero.
    EXPECT_EQ(manager.GetAverageRating(), 0);
  }
}
