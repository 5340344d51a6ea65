// The collection pages (album, genre, year, label, country, search, start, statistics, genre
// style, category and overview) against hand-checked golden files and their edge cases, on SQLite
// and on the scratch MariaDB.

#include "InfoBrowserFixture.h"

#include "infobrowser/pages/AlbumRenderClassUnit.h"
#include "infobrowser/pages/CountryRenderClassUnit.h"
#include "infobrowser/pages/GenreCategoryRenderUnit.h"
#include "infobrowser/pages/GenreOverviewRenderUnit.h"
#include "infobrowser/pages/GenreRenderClassUnit.h"
#include "infobrowser/pages/GenreStyleRenderClassUnit.h"
#include "infobrowser/pagedata/MIBPageSectionsUnit.h"
#include "infobrowser/pages/PublisherRenderClassUnit.h"
#include "infobrowser/pages/SearchRenderClassUnit.h"
#include "infobrowser/pages/StartRenderClassUnit.h"
#include "infobrowser/pages/StatisticsRenderUnit.h"
#include "infobrowser/pages/YearRenderClassUnit.h"

#include <QLocale>
#include <QRegularExpression>

namespace CollectionPagesTest_cpp {

namespace {

// Renders every page kind through Page(), which maps a kind number to its render class, and
// compares the XML with golden files or with literal blocks. The TEST_P cases run once for each
// engine instantiated at the end, while the check of percent texts and active years needs no
// database. Default locale and random seed are shared by the whole process and change the output,
// so SetUp fixes both and cases that draw at random seed again. Cases change rows through Main
// between two renderings, which makes the order of statements and Page() calls part of each test.
const QString kCharset = QStringLiteral("ISO-8859-1");

// Adds the rendering and comparing helpers to the engine fixture. Pages are rendered through
// Session, while rows are changed through Main, which also serves as the one connection for the
// sequential statistics page.
class CollectionPagesTest : public InfoBrowserEngineFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserEngineFixture::SetUp();
    // A skip in the base SetUp leaves just that function, so this override has to look for it and
    // stop too.
    if (IsSkipped())
      return;
    // Percent texts take their decimal sign from the default locale: 73 of 1000 is "7.3%" in
    // English and "7,3%" in German. The expected pages are written for English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TAbstractRenderClass::SeedRandom(7);
  }
  // Loads the general rows first and the page rows after them. The cases for the empty collection
  // and for the artist overflow leave this call out, since they count on tables without these
  // rows.
  void SeedPages()
  {
    Seed();
    Seed(QStringLiteral("infobrowser/pages.sql"));
  }

  // The page of a kind and key as the information data module asks for it.
  QString Page(int Kind, const QString &Key, int Flags = 255, bool SortNames = false)
  {
    // Flags and SortNames matter for kind 7 alone, and kinds 9, 10 and 13 ignore Key. An unknown
    // kind fails the test and gives an empty string.
    QString xml;
    switch (Kind) {
    case 2: TAlbumRenderClass::GetAlbumXML(Session, Key, Pictures, xml, kCharset); break;
    case 3: TGenreRenderClass::RenderXML(Session, Key, Pictures, xml, kCharset, QStringLiteral("chart.png")); break;
    case 4: TYearRenderClass::RenderXML(Session, Key, Pictures, xml, kCharset); break;
    case 5: TPublisherRenderClass::RenderXML(Session, Key, Pictures, xml, kCharset, QStringLiteral("chart.png")); break;
    case 6:
      // The country page takes the name and the id, so the id is looked up by name first. The
      // style and category pages get an id as their key and need just the conversion to a number.
      TCountryRenderClass::RenderXML(
          Session, Key, Pictures, xml, kCharset,
          Value(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName=?"), {Key}).toLongLong());
      break;
    case 7: {
      // Search is rendered through an object because the sort order switch has to be set before
      // WriteXML runs.
      TSearchRenderClass renderer(kCharset, nullptr, &Session);
      renderer.UseSortOrder = SortNames;
      renderer.WriteXML(Key, Flags, xml);
      break;
    }
    case 9: TStartRenderClass::RenderXML(Session, Pictures, kCharset, xml); break;
    case 10: TStatisticsRenderClass::RenderXML(Session, Pictures, kCharset, xml); break;
    case 11:
      TGenreStyleRenderClass::RenderXML(Session, Key, Pictures, xml, kCharset, QStringLiteral("chart.png"),
                                        Key.toLongLong());
      break;
    case 12:
      TGenreCategoryRenderClass::RenderXML(Session, Key, Pictures, xml, kCharset, QString(), Key.toLongLong());
      break;
    case 13: TGenreOverviewRenderClass::RenderXML(Session, kCharset, xml); break;
    default: ADD_FAILURE() << Kind;
    }
    return xml;
  }

  // The golden file with the picture folder filled in; new picture names of the start page are
  // compared as their form. The page written is left beside the build when they differ.
  void ExpectGolden(const QString &Xml, const QString &Golden)
  {
    QString expected =
        QString::fromUtf8(lumora::test::ReadFile(lumora::test::FixturePath(QStringLiteral("infobrowser/") + Golden)));
    // The golden files hold {PICTURES} where the page has the real picture folder.
    expected.replace(QLatin1String("{PICTURES}"), Pictures);
    QString actual = Xml;
    // Names such as mib_{36 hex digits and hyphens}.jpg differ from run to run and are reduced to
    // mib_{GUID}.jpg. Numbered names such as mib_0_genreartist_mib_pic.jpg do not match the
    // pattern and are compared as they are.
    actual.replace(QRegularExpression(QStringLiteral("mib_\\{[0-9a-f-]{36}\\}\\.jpg")),
                   QStringLiteral("mib_{GUID}.jpg"));
    // The page written here has the GUIDs already replaced but still the real picture folder. To
    // turn it into a golden file, that folder must be changed back to {PICTURES}.
    if (actual != expected)
      lumora::test::WriteFile(lumora::test::BinaryDir() + QStringLiteral("/infobrowser-actual-") + Golden,
                              actual.toUtf8());
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << Golden.toStdString();
    ExpectWellFormed(Xml);
  }

  // The MostPlayed block of the start page whose genre of today is Disco, drawn with the first
  // seed that picks it; empty when none does.
  QString DiscoMostPlayed()
  {
    QString page;
    // The loop ends with the page that matched still in the variable, or with the last of 50 pages
    // when no seed picks Disco. The search after it tells the two apart.
    for (int seed = 0; seed < 50 && !page.contains(QLatin1String("<GenreOfToday genre=\"Disco\"")); ++seed) {
      TAbstractRenderClass::SeedRandom(seed);
      page = Page(9, QString());
    }
    const qsizetype genre = page.indexOf(QLatin1String("<GenreOfToday genre=\"Disco\""));
    if (genre < 0)
      return QString();
    // The search starts at the genre of today, so an earlier block of the same name would not be
    // taken. The result begins with the opening MostPlayed tag and stops before the closing one.
    return page.mid(page.indexOf(QLatin1String("<MostPlayed>"), genre)).section(QLatin1String("</MostPlayed>"), 0, 0);
  }

  // The lines between the first line that starts with From and the next that starts with To.
  static QString Between(const QString &Xml, const QString &From, const QString &To)
  {
    // Both markers are part of the result, and To is looked for behind From. In "ab<CDS>x</CDS>"
    // From stands at 2 and To at 8, so 8 + 6 - 2 = 12 characters are returned: "<CDS>x</CDS>".
    // Without From the result is empty.
    const qsizetype start = Xml.indexOf(From);
    if (start < 0)
      return QString();
    return Xml.mid(start, Xml.indexOf(To, start + From.size()) + To.size() - start);
  }
};

TEST_P(CollectionPagesTest, PagesEqualTheGoldenFiles)
{
  SeedPages();
  // Flags are read by the search row alone, where 255 sets the eight lowest bits; the other rows
  // carry 0 as a filler.
  const struct
  {
    int Kind;
    const char *Key;
    int Flags;
    const char *Golden;
  } pages[] = {
      {2, "8", 0, "album-8.xml"},
      {2, "7", 0, "album-7.xml"},
      {3, "Disco", 0, "genre-disco.xml"},
      {3, "", 0, "genre-empty.xml"},
      {4, "1990", 0, "year-1990.xml"},
      {5, "Sonic Records", 0, "label-sonic.xml"},
      {5, "Orphan Label", 0, "label-orphan.xml"},
      {6, "Italy", 0, "country-italy.xml"},
      {7, "%a%", 255, "search-a.xml"},
      {9, "", 0, "start.xml"},
      {10, "", 0, "statistics.xml"},
      {11, "201", 0, "style-201.xml"},
      {12, "200", 0, "category-200.xml"},
      {13, "", 0, "overview.xml"},
  };
  for (const auto &page : pages) {
    // Seeding before each page makes its random picks independent of the pages before it, so rows
    // can be added or moved without changing the other golden files.
    TAbstractRenderClass::SeedRandom(7);
    ExpectGolden(Page(page.Kind, QString::fromUtf8(page.Key), page.Flags), QString::fromLatin1(page.Golden));
  }
}

TEST_P(CollectionPagesTest, TheAlbumPage)
{
  SeedPages();
  const QString mix = Page(2, QStringLiteral("9"));
  // The mix and its two subtracks, these with the mix's file and their own numbers.
  EXPECT_EQ(mix.count(QLatin1String("<Track ")), 3);
  EXPECT_EQ(mix.count(QLatin1String("<isSubtrack value=\"1\"/>")), 2);
  EXPECT_EQ(mix.count(QLatin1String("<Filename value=\"/music/various/mix.mp3\"/>")), 3);
  // The subtracks must not add discs of their own: three tracks, yet one CD entry.
  EXPECT_TRUE(mix.contains(QLatin1String("<CDS>\r\n  <CD value=\"1\" subtitle=\"\"/>\r\n</CDS>")));
  // An id without an album gives the whole page frame with empty values and the asked id, not an
  // error or an empty string.
  EXPECT_EQ(Page(2, QStringLiteral("99")).toStdString(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Album id=\"99\" name=\"\" artist=\"\" "
            "availableartist=\"0\">\r\n"
            "<Picture filename=\"\">\r\n  <OriginalLocation "
            "value=\"\"/>\r\n</Picture>\r\n<Review><![CDATA[]]></Review>\r\n<CDS>\r\n"
            "</CDS>\r\n<Tracks>\r\n</Tracks>\r\n</Album>");
  // A key that is not a number is shown as id -1.
  EXPECT_TRUE(Page(2, QStringLiteral("abc")).contains(QLatin1String("<Album id=\"-1\" name=\"\"")));
  // A disc that comes back after another is still one disc.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET current_cd=1 WHERE Detail_ID=26"));
  Main->Execute(QStringLiteral("UPDATE tblDetail SET current_cd=NULL WHERE Detail_ID=20"));
  const QString discs = Between(Page(2, QStringLiteral("8")), QStringLiteral("<CDS>"), QStringLiteral("</CDS>"));
  EXPECT_EQ(discs.toStdString(),
            "<CDS>\r\n  <CD value=\"1\" subtitle=\"Side A\"/>\r\n  <CD value=\"2\" subtitle=\"Side B\"/>\r\n</CDS>")
      << "a track without a disc number is on disc 1, written once";
}

// SeedPages is left out on purpose. With no tracks the share is 0 of 0, which is written as N/A,
// and list sections stay in the page as empty element pairs.
TEST_P(CollectionPagesTest, SharedSectionsOnAnEmptyCollection)
{
  EXPECT_TRUE(Page(3, QStringLiteral("Disco"))
                  .contains(QLatin1String("percent=\"N/A\" statistics=\"chart.png\">\r\n<ActiveYears start=\"\" "
                                          "end=\"\"/>\r\n<Definition><![CDATA[]]></Definition>\r\n"
                                          "<Artists>\r\n</Artists>\r\n<SampleArtists>\r\n</"
                                          "SampleArtists>\r\n<RelatedGenres>\r\n</RelatedGenres>")));
  EXPECT_TRUE(Page(4, QStringLiteral("1990"))
                  .contains(QLatin1String("<Year name=\"1990\" "
                                          "percent=\"N/A\">\r\n<Artists>\r\n</Artists>\r\n<ArtistYears>\r\n</"
                                          "ArtistYears>\r\n<SampleAlbums>\r\n</SampleAlbums>")));
  const QString statistics = Page(10, QString());
  EXPECT_TRUE(
      statistics.contains(QLatin1String("<MostPlayed>\r\n</MostPlayed>\r\n<Totals>\r\n  <TotalTracks value=\"0\"/>")));
  EXPECT_TRUE(statistics.contains(
      QLatin1String("<TotalLength value=\"00:00:00\"/>\r\n</Totals>\r\n<TopPublishers>\r\n</TopPublishers>")));
  // The start page differs from the others here: it writes no empty sections, just its root
  // element.
  EXPECT_EQ(Page(9, QString()).toStdString(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<StartData>\r\n</StartData>");
  EXPECT_TRUE(Page(13, QString())
                  .endsWith(QLatin1String(
                      "<categories>\r\n</categories>\r\n<uncategorized>\r\n</uncategorized>\r\n</GenreOverview>")));
}

TEST_P(CollectionPagesTest, ArtistListOverflowAndSamplePictures)
{
  // 52 artists of one genre, the first with most tracks and a picture.
  for (int i = 0; i < 52; ++i) {
    const int artist = 1000 + i;
    // The number is padded to two digits, so 7 becomes "Artist 07" and the order by name is also
    // the order by number. The expected ends of the lists rely on that.
    Main->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistPicture) VALUES (?, ?, ?)"),
                  {artist, QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0')),
                   i == 0 ? QVariant(QByteArray("PIC0")) : QVariant()});
    // Three tracks put Artist 00 at the head, while the other 51 artists tie at one track and fall
    // back to name order. All 3 + 51 = 54 tracks are of the genre Big, which gives the 100% below.
    for (int t = 0; t < (i == 0 ? 3 : 1); ++t) {
      const int track = AddTrack(QStringLiteral("/m"), QStringLiteral("%1-%2.mp3").arg(i).arg(t), -1,
                                 {{QStringLiteral("genre"), QStringLiteral("Big")}});
      Main->Execute(
          QStringLiteral(
              "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 1)"),
          {artist, track, QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0'))});
    }
  }
  QString page = Page(3, QStringLiteral("Big"));
  // The space after "<Artist" keeps the Artists and SampleArtist tags out of the count. The 52
  // hits are spread over both lists: Artist 00 to Artist 50 fill the first with 51 entries, and
  // Artist 51 goes to AdditionalArtists.
  EXPECT_EQ(page.count(QLatin1String("<Artist ")), 52);
  EXPECT_TRUE(page.contains(
      QLatin1String("  <Artist name=\"Artist 50\" id=\"1050\" num=\"1\"/>\r\n</Artists>\r\n<AdditionalArtists>\r\n"
                    "  <Artist name=\"Artist 51\" id=\"1051\" num=\"1\"/>\r\n</AdditionalArtists>")));
  EXPECT_TRUE(page.contains(QLatin1String("percent=\"100%\"")));
  // The file name carries the position of the sample artist, here 0 for the first. An artist
  // without a picture gets an empty attribute and no file, which the check for mib_1 confirms.
  const QString picture = Pictures + QStringLiteral("/mib_0_genreartist_mib_pic.jpg");
  EXPECT_TRUE(page.contains(QStringLiteral("<SampleArtist name=\"Artist 00\" id=\"1000\" picture=\"%1\"/>\r\n"
                                           "  <SampleArtist name=\"Artist 01\" id=\"1001\" picture=\"\"/>")
                                .arg(picture)));
  EXPECT_EQ(lumora::test::ReadFile(picture), QByteArray("PIC0"));
  EXPECT_FALSE(QFileInfo::exists(Pictures + QStringLiteral("/mib_1_genreartist_mib_pic.jpg")));
  // Without its link Artist 51 is no longer in the genre. The remaining 51 artists fit into the
  // first list, and the additional section must then vanish altogether instead of staying empty.
  Main->Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE Artist_ID=1051"));
  page = Page(3, QStringLiteral("Big"));
  EXPECT_EQ(page.count(QLatin1String("<Artist ")), 51);
  EXPECT_FALSE(page.contains(QLatin1String("AdditionalArtists")));
}

// Covers the two helpers behind the page figures without a database, so it is a plain TEST and
// sets the locale on its own.
TEST(MIBPageSectionsTest, PercentAndActiveYears)
{
  const struct
  {
    // Nothing out of nothing is N/A, but nothing out of seven is 0%. One third is cut to 33%,
    // while shares close to the whole keep enough digits not to read as 100%: 9997 of 10000 is
    // 99.97%. Very small shares are written out without an exponent, as in 12 of 1000000000.
    qint64 Page, All;
    const char *English, *German;
  } shares[] = {{0, 0, "N/A", "N/A"},
                {5, 5, "100%", "100%"},
                {0, 7, "0%", "0%"},
                {42, 100, "42%", "42%"},
                {73, 1000, "7.3%", "7,3%"},
                {25, 10000, "0.25%", "0,25%"},
                {997, 1000, "99.7%", "99,7%"},
                {9997, 10000, "99.97%", "99,97%"},
                {12, 1000000000, "0.0000012%", "0,0000012%"},
                {1, 3, "33%", "33%"}};
  for (const auto &share : shares) {
    // The locale is set anew for both halves of each row, because the German half of the row
    // before leaves it changed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TMIBPageSections::PercentText(share.Page, share.All).toStdString(), share.English)
        << share.Page << "/" << share.All;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TMIBPageSections::PercentText(share.Page, share.All).toStdString(), share.German)
        << share.Page << "/" << share.All;
  }
  // The default locale belongs to the process, so German must not remain set for whatever runs
  // next.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const struct
  {
    // A minimum of 99999 with a maximum of -1 means that no year was found. The start is the
    // smaller minimum and the end the larger maximum: 1995 to 1995 with 1990 to 1993 gives 1990
    // and 1995. When both are the same year, the end stays empty.
    int MinRel, MaxRel, MinRec, MaxRec;
    const char *Start, *End;
  } years[] = {{1990, 2001, 99999, -1, "1990", "2001"},
               {1990, 1990, 99999, -1, "1990", ""},
               {99999, -1, 99999, -1, "", ""},
               {1995, 1995, 1990, 1993, "1990", "1995"}};
  for (const auto &y : years) {
    const auto [start, end] = TMIBPageSections::ActiveYears(y.MinRel, y.MaxRel, y.MinRec, y.MaxRec);
    EXPECT_EQ(start.toStdString(), y.Start);
    EXPECT_EQ(end.toStdString(), y.End);
  }
}

TEST_P(CollectionPagesTest, TheSearchPage)
{
  SeedPages();
  const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Search>\r\n");
  // Flag 16 asks for the years, which do not depend on the search text: "zzz" finds nothing and
  // all years are listed.
  EXPECT_EQ(
      Page(7, QStringLiteral("zzz"), 16).toStdString(),
      (head +
       QStringLiteral(
           "<Years>\r\n  <Year value=\"1978\"/>\r\n  <Year value=\"1979\"/>\r\n  <Year value=\"1980\"/>\r\n"
           "  <Year value=\"1981\"/>\r\n  <Year value=\"1982\"/>\r\n  <Year value=\"1983\"/>\r\n"
           "  <Year value=\"1984\"/>\r\n  <Year value=\"1985\"/>\r\n  <Year value=\"1990\"/>\r\n"
           "  <Year value=\"1991\"/>\r\n  <Year value=\"1998\"/>\r\n  <Year value=\"1999\"/>\r\n</Years>\r\n</Search>"))
          .toStdString());
  // 255 contains the bit for the years, yet the section is absent when it is asked for together
  // with the others. The last check of this case relies on the same behaviour.
  EXPECT_FALSE(Page(7, QStringLiteral("%%"), 255).contains(QLatin1String("<Years>")));
  // Countries without artists are listed too, with a count of 0.
  EXPECT_EQ(
      Page(7, QStringLiteral("%%"), 32).toStdString(),
      (head +
       QStringLiteral(
           "<Countries>\r\n  <Country name=\"Italy\" artists=\"2\"/>\r\n  <Country name=\"Japan\" artists=\"1\"/>\r\n"
           "  <Country name=\"Nowhere\" artists=\"0\"/>\r\n</Countries>\r\n</Search>"))
          .toStdString());
  // The flags add up to 11 and ask for artists, albums and labels at once. Entries without tracks
  // go to separate Unavailable sections, and the letter é is written as the numeric reference
  // &#233;.
  const QString all = Page(7, QStringLiteral("%%"), 1 | 2 | 8);
  EXPECT_TRUE(all.contains(
      QLatin1String("<UnavailableArtists>\r\n  <UnavailableArtist name=\"Kano Band\" id=\"6\" count=\"0\"/>\r\n"
                    "  <UnavailableArtist name=\"Stefano\" id=\"5\" count=\"0\"/>\r\n</UnavailableArtists>")))
      << all.toStdString();
  EXPECT_TRUE(all.contains(
      QLatin1String("<UnavailableAlbums>\r\n  <UnavailableAlbum name=\"Info Only\" id=\"13\" artist=\"Ren&#233;e\" "
                    "reltype=\"1\" publisher=\"Kaleido\"/>\r\n  <UnavailableAlbum name=\"Lost Tapes\" id=\"11\" ")));
  EXPECT_TRUE(all.contains(QLatin1String("<UnavailableLabels>\r\n  <UnavailableLabel name=\"Orphan Label\"/>\r\n"
                                         "  <UnavailableLabel name=\"Silent Label\"/>\r\n</UnavailableLabels>")));
  // Sort names are shown, the names are searched.
  Main->Execute(QStringLiteral("UPDATE tblArtists SET ArtistSortorder='Blue, Nova' WHERE Artist_ID=2"));
  // The fourth argument turns on sort names. "Nova%" finds the artist and shows it as "Blue,
  // Nova", while "Blue,%" finds nothing, as the shown form is not what is compared.
  EXPECT_TRUE(Page(7, QStringLiteral("Nova%"), 1, true)
                  .contains(QLatin1String("<Artist name=\"Blue, Nova\" id=\"2\" count=\"6\"")));
  EXPECT_EQ(Page(7, QStringLiteral("Blue,%"), 1, true), head + QStringLiteral("</Search>"));
  // A bracket is itself; the single-hit shape.
  EXPECT_EQ(
      Page(7, QStringLiteral("%[Live]%"), 2).toStdString(),
      (head +
       QStringLiteral(
           "<Albums>\r\n  <Album name=\"Concert [Live]\" id=\"12\" artist=\"Ren&#233;e\" tracks=\"1\" length=\"\" "
           "reltype=\"6\" rating=\"8\" publisher=\"Kaleido\"/>\r\n</Albums>\r\n</Search>"))
          .toStdString());
  EXPECT_TRUE(Page(7, QStringLiteral("%[Live]%"), 64)
                  .contains(QLatin1String("<Track id=\"50\" artist=\"Ren&#233;e\" title=\"Concert [Live]\"")));
  // Without percent signs the text has to match the whole name.
  EXPECT_EQ(
      Page(7, QStringLiteral("Japan"), 32).toStdString(),
      (head + QStringLiteral("<Countries>\r\n  <Country name=\"Japan\" artists=\"1\"/>\r\n</Countries>\r\n</Search>"))
          .toStdString());
  // A subtrack found by its title: its parent's album and year, never available; its parent once.
  EXPECT_EQ(
      Page(7, QStringLiteral("%Live%"), 64).toStdString(),
      (head +
       QStringLiteral(
           "<Tracks>\r\n  <Track id=\"50\" artist=\"Ren&#233;e\" title=\"Concert [Live]\" album=\"\" year=\"1999\" "
           "length=\"04:00\" rating=\"0\" publisher=\"Kaleido\" available=\"0\"/>\r\n"
           "  <Track id=\"8\" artist=\"Kano\" title=\"Live Intro\" album=\"\" year=\"1985\" length=\"\" rating=\"0\" "
           "publisher=\"\" available=\"0\"/>\r\n"
           "  <Track id=\"7\" artist=\"Kano\" title=\"Live Set\" album=\"\" year=\"1985\" length=\"\" rating=\"9\" "
           "publisher=\"Sonic Records\" available=\"0\"/>\r\n</Tracks>\r\n</Search>"))
          .toStdString());
  EXPECT_EQ(Page(7, QStringLiteral("%nothing here%"), 255), head + QStringLiteral("</Search>"));
}

TEST_P(CollectionPagesTest, TheStatisticsSectionsReadSideBySideMakeThePageOfOneConnection)
{
  SeedPages();
  // This renderer gets a single connection and writes the sections one after another, which gives
  // the reference for the page rendered through the session.
  TStatisticsRenderClass one(kCharset, Main.get());
  QString sequential;
  one.WriteXML(sequential);
  EXPECT_EQ(Page(10, QString()).toStdString(), sequential.toStdString());
  // A section that fails fails the page: there is no page with a section missing.
  Main->Execute(QStringLiteral("ALTER TABLE tblCountries RENAME TO tblCountriesAway"));
  EXPECT_THROW(Page(10, QString()), std::exception);
  // EXPECT_THROW lets the test go on after a failure, so the table gets its name back in either
  // case.
  Main->Execute(QStringLiteral("ALTER TABLE tblCountriesAway RENAME TO tblCountries"));
}

TEST_P(CollectionPagesTest, TheStatisticsPageLooksPastMostPlayedTracksWithoutArtists)
{
  SeedPages();
  const auto items = [&] {
    // The page is rendered again on each call, so the list shows the rows as they are at that
    // moment, in page order.
    const QString block = Between(Page(10, QString()), QStringLiteral("<MostPlayed>"), QStringLiteral("</MostPlayed>"));
    QStringList ids;
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("<item dbid=\"(\\d+)\"")).globalMatch(block))
      ids << m.captured(1);
    return ids;
  };
  const QStringList before = items();
  // The size has to be asserted because entries 1 and 3 are read by index further down, and
  // because five is the length of the full list.
  ASSERT_EQ(before.size(), 5);
  // More unlinked tracks than the first look reads lead the play counts; one linked track
  // follows them.
  const auto addTrack = [&](int Id, int PlayCounter) {
    // The artist column is filled but no row is added to tblArtist_x_Detail. The missing link is
    // what keeps these tracks out of the list, not a missing name.
    Main->Execute(QStringLiteral(
                      "INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, artist, title, PlayCounter) VALUES "
                      "(?, 100, '/music/none', ?, 'Nobody', ?, ?)"),
                  {Id, QStringLiteral("%1.mp3").arg(Id), QStringLiteral("Song %1").arg(Id), PlayCounter});
  };
  // Play counts run from 1000 to 1029, and track 950 follows with 999. It is found just when the
  // search goes on past all thirty unlinked tracks.
  for (int i = 0; i < 30; ++i)
    addTrack(900 + i, 1000 + i);
  addTrack(950, 999);
  // A link with a name but no Artist_ID is enough to make the track count as linked.
  Main->Execute(QStringLiteral(
      "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (NULL, 950, 'Nova', 1)"));
  // The new track takes the first place and pushes the fifth of the old list out.
  EXPECT_EQ(items(), QStringList({QStringLiteral("950")}) + before.mid(0, 4));
  // Without any linked track but those of the seed, the page is the seed's.
  Main->Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE Detail_ID=950"));
  EXPECT_EQ(items(), before);
  // A collection of fewer tracks than the first look reads, few of them linked.
  Main->Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE Detail_ID NOT IN (?, ?)"),
                {before.at(1), before.at(3)});
  Main->Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID >= 900"));
  EXPECT_EQ(items(), QStringList({before.at(1), before.at(3)}));
}

TEST_P(CollectionPagesTest, TheFavouriteArtistsKeepTheirOrderAcrossTheWholeAlphabet)
{
  SeedPages();
  // Clearing the ratings leaves the eight artists added below as the only ones with rated tracks.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET rating=0"));
  // Names without tracks from A to Z, and rated artists spread among them: equal averages go by
  // plays (none at all after 0), then by name, wherever in the alphabet the names stand.
  int artist = 500;
  // The fillers take the ids 500 to 525, and the rated artists continue from 526 with the same
  // counter.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    Main->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (?, ?)"),
                  {artist++, QStringLiteral("%1 filler").arg(QLatin1Char(letter))});
  // A PlayCounter of -1 is the table's sign for no value and is bound as NULL further down, which
  // separates Ann from Zed with a real 0.
  const struct
  {
    const char *Name;
    int Rating, PlayCounter;
  } rated[] = {{"Quinn", 200, 2}, {"Bob", 200, 2},  {"Zed", 250, 0},  {"Mia", 200, 2},
               {"Dora", 200, 2},  {"Vic", 200, 10}, {"Hank", 200, 2}, {"Ann", 250, -1}};
  int track = 600;
  for (const auto &r : rated) {
    Main->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (?, ?)"),
                  {artist, QString::fromLatin1(r.Name)});
    // All five tracks of an artist share one rating, so the average equals the number in the
    // table.
    for (int i = 0; i < 5; ++i, ++track) {
      Main->Execute(
          QStringLiteral(
              "INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, title, rating, PlayCounter) VALUES "
              "(?, 100, '/music/rated', ?, 'Song', ?, ?)"),
          {track, QStringLiteral("%1.mp3").arg(track), r.Rating,
           r.PlayCounter < 0 ? QVariant() : QVariant(r.PlayCounter)});
      Main->Execute(
          QStringLiteral(
              "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 1)"),
          {artist, track, QString::fromLatin1(r.Name)});
    }
    ++artist;
  }
  const QString page = Page(10, QString());
  QStringList names;
  for (const QRegularExpressionMatch &m :
       QRegularExpression(QStringLiteral("<Artist name=\"([^\"]*)\" id="))
           .globalMatch(Between(page, QStringLiteral("<FavouriteArtists>"), QStringLiteral("</FavouriteArtists>"))))
    names << m.captured(1);
  // Zed and Ann lead with 250, and 0 plays go before none. Vic follows at 200 with ten plays. Bob,
  // Dora, Hank, Mia and Quinn tie at two plays and go by name, but after Bob and Dora the five
  // places are taken.
  EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(), "Zed,Ann,Vic,Bob,Dora");
  // The same order must come out when one connection reads everything in sequence.
  TStatisticsRenderClass one(kCharset, Main.get());
  QString sequential;
  one.WriteXML(sequential);
  EXPECT_EQ(page.toStdString(), sequential.toStdString());
}

TEST_P(CollectionPagesTest, StatisticsGenreTreeLabelCountryAndYearCases)
{
  SeedPages();
  // This text is kept from before the changes below. Checks on the variable see the seeded rows,
  // while checks that call Page() again see the changed ones.
  const QString statistics = Page(10, QString());
  // The track of two artists once, with both.
  EXPECT_TRUE(statistics.contains(QLatin1String("<MostPlayed>\r\n<item dbid=\"26\" available=\"0\" artist=\"Nova Blue "
                                                "feat. Kano\" title=\"Together\" rating=\"0\" times=\"7\" "
                                                "artistid=\"id_2\">\r\n<artists>\r\n")));
  EXPECT_EQ(statistics.count(QLatin1String("<item dbid=\"26\"")), 1);
  // Tracks 41 and 40 get a second link to the collective name, which must then not appear anywhere
  // on the page.
  Main->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                               "(NULL, 41, 'Various Artists', 2)"));
  Main->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                               "(NULL, 40, 'Various Artists', 2)"));
  EXPECT_FALSE(Page(10, QString()).contains(QLatin1String("Various Artists")));
  EXPECT_FALSE(Between(statistics, QStringLiteral("<RecentlyAddedAlbums>"), QStringLiteral("</RecentlyAddedAlbums>"))
                   .contains(QLatin1String("Info Only")));
  // Unrated tracks do not make a genre a favourite nor lower its average.
  EXPECT_EQ(
      Between(statistics, QStringLiteral("<FavouriteGenres>"), QStringLiteral("</FavouriteGenres>")).toStdString(),
      "<FavouriteGenres>\r\n  <Genre name=\"House\" rating=\"9\"/>\r\n</FavouriteGenres>");
  // All lengths are set to 0 first, so the total is the length of track 1 alone.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET songlength=0"));
  // 90061 seconds are 86400 + 3600 + 60 + 1, hence one day and 01:01:01. Exactly 86400 still reads
  // 24:00:00: the day part starts above a full day, not at it.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET songlength=90061 WHERE Detail_ID=1"));
  EXPECT_TRUE(Page(10, QString()).contains(QLatin1String("<TotalLength value=\"1 days 01:01:01\"/>")));
  Main->Execute(QStringLiteral("UPDATE tblDetail SET songlength=86400 WHERE Detail_ID=1"));
  EXPECT_TRUE(Page(10, QString()).contains(QLatin1String("<TotalLength value=\"24:00:00\"/>")));

  // A style without a row; a style whose genres no track uses; release types never highlighted.
  EXPECT_EQ(
      Page(11, QStringLiteral("999")).toStdString(),
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Style name=\"\" id=\"999\" category=\"\" categoryid=\"-1\" "
      "statistics=\"chart.png\">\r\n<Definition><![CDATA[]]></Definition>\r\n<genres>\r\n</"
      "genres>\r\n<AlbumHighlights>\r\n"
      "</AlbumHighlights>\r\n</Style>");
  EXPECT_FALSE(Page(11, QStringLiteral("205")).contains(QLatin1String("featured-genre")));
  // Every album gets a release type that is not highlighted. The category page then keeps its
  // highlights section, but empty.
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET Releasetype=9"));
  EXPECT_TRUE(Page(12, QStringLiteral("200")).contains(QLatin1String("<AlbumHighlights>\r\n</AlbumHighlights>")));
  // The overview: a genre without a style and without tracks is uncategorized; one with a style
  // but without tracks is nowhere.
  const QString overview = Page(13, QString());
  EXPECT_TRUE(overview.contains(QLatin1String("<genre id=\"306\" name=\"Jazz\"/>")));
  EXPECT_FALSE(overview.contains(QLatin1String("Whisper")));

  // A label without a row: an empty profile, its albums and artists from the tracks.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET publisher='Street Tapes' WHERE Detail_ID=40"));
  // The name exists just in the publisher column of a track, so the page has to find albums and
  // artists without a label row to start from.
  const QString label = Page(5, QStringLiteral("Street Tapes"));
  EXPECT_TRUE(label.contains(
      QLatin1String("<Profile country=\"\">\r\n</Profile>\r\n<Albums>\r\n  <Album name=\"Only Ninety-Nine\"")));
  EXPECT_TRUE(label.contains(QLatin1String("<Artist name=\"Ren&#233;e\" id=\"4\" num=\"1\"/>")));
  // A country without labels has no Publishers; a label without tracks counts 0.
  EXPECT_FALSE(Page(6, QStringLiteral("Nowhere")).contains(QLatin1String("Publishers")));
  EXPECT_TRUE(Page(6, QStringLiteral("Italy")).contains(QLatin1String("<Publisher name=\"Silent Label\" num=\"0\"/>")));
  // Formed and disbanded in one year: twice; a key that is not a year: the empty page.
  EXPECT_TRUE(
      Page(4, QStringLiteral("1990"))
          .contains(QLatin1String("<ArtistYears>\r\n  <ArtistYear artist=\"Stefano\" artistid=\"5\" type=\"0\"/>\r\n  "
                                  "<ArtistYear artist=\"Stefano\" artistid=\"5\" type=\"1\"/>\r\n</ArtistYears>")));
  // The share is 0% here and not N/A, because the collection has tracks and none of them belongs
  // to the key.
  EXPECT_EQ(Page(4, QStringLiteral("abc")).toStdString(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Year name=\"N/A\" "
            "percent=\"0%\">\r\n<Artists>\r\n</Artists>\r\n"
            "<ArtistYears>\r\n</ArtistYears>\r\n<SampleAlbums>\r\n</SampleAlbums>\r\n</Year>");
}

TEST_P(CollectionPagesTest, TheStartPageDrawsEachCandidateAlike)
{
  SeedPages();
  // Artist 1 has the only picture; with fewer than 20 such, the artists of more than five tracks
  // join (Kano again, Nova Blue), so Kano is drawn about twice as often as Nova Blue.
  TAbstractRenderClass::SeedRandom(11);
  int kano = 0, nova = 0;
  for (int i = 0; i < 300; ++i) {
    const QString page = Page(9, QString());
    // A hit adds 1, so the two counters together show that each page named one of the two artists.
    kano += page.contains(QLatin1String("<ArtistOfToday name=\"Kano\""));
    nova += page.contains(QLatin1String("<ArtistOfToday name=\"Nova Blue\""));
  }
  EXPECT_EQ(kano + nova, 300);
  // Two entries against one give about 200 and 100 of 300 draws. The bounds of 160 and 70 leave
  // room for chance, while an even draw would give about 150 each.
  EXPECT_GT(kano, 160);
  EXPECT_GT(nova, 70);
}

TEST_P(CollectionPagesTest, TheStartPageCountsEveryPlayOfEachArtistLink)
{
  SeedPages();
  // Track 7 has its link to Kano twice and three plays: one item of six, as a count over every
  // play of every link gives it; track 1 gains a guest without an artist row: an item of its own.
  Main->Execute(QStringLiteral(
      "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (1, 7, 'Kano', 2)"));
  Main->Execute(QStringLiteral(
      "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (NULL, 1, 'Guest', 2)"));
  // With these two rows track 7 has three plays. Times its two links that makes the six expected
  // below.
  Main->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID) VALUES (7)"));
  Main->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID) VALUES (7)"));
  // Track 1 has two plays and two links to different names, so it appears twice with 2 each. Guest
  // has no artist id and gets id_-1.
  EXPECT_EQ(
      DiscoMostPlayed().toStdString(),
      "<MostPlayed>\r\n"
      "  <Item filename=\"/music/kano/07.mp3\" artist=\"Kano\" title=\"Live Set\" rating=\"9\" times=\"6\" dbid=\"7\" "
      "artistid=\"id_1\" available=\"0\"/>\r\n"
      "  <Item filename=\"/music/kano/01.mp3\" artist=\"Guest\" title=\"I&apos;m Ready\" rating=\"2\" times=\"2\" "
      "dbid=\"1\" "
      "artistid=\"id_-1\" available=\"0\"/>\r\n"
      "  <Item filename=\"/music/kano/01.mp3\" artist=\"Kano\" title=\"I&apos;m Ready\" rating=\"2\" times=\"2\" "
      "dbid=\"1\" "
      "artistid=\"id_1\" available=\"0\"/>\r\n");
}

TEST_P(CollectionPagesTest, TheStartPageKeepsALittlePlayedTrackWhoseLinksAddUpAmongTheMostPlayed)
{
  SeedPages();
  // Ten Disco tracks of four plays each; track 920, played once, has its one artist link five
  // times: one item of five, the most played, though the track alone has the fewest plays.
  // Track 921 (three plays, one link) falls behind all of them.
  const auto addTrack = [&](int Id, int Plays, int Links) {
    Main->Execute(
        QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, artist, title, genre) VALUES "
                       "(?, 100, '/music/disco', ?, 'Nova', ?, 'Disco')"),
        {Id, QStringLiteral("%1.mp3").arg(Id), QStringLiteral("Song %1").arg(Id)});
    for (int i = 0; i < Links; ++i)
      Main->Execute(
          QStringLiteral(
              "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (NULL, ?, 'Nova', 1)"),
          {Id});
    for (int i = 0; i < Plays; ++i)
      Main->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID) VALUES (?)"), {Id});
  };
  // The products of plays and links are 4 x 1 = 4 for tracks 900 to 909, 1 x 5 = 5 for 920 and 3 x
  // 1 = 3 for 921. Picking candidates by plays alone would lose track 920.
  for (int id = 900; id < 910; ++id)
    addTrack(id, 4, 1);
  addTrack(920, 1, 5);
  addTrack(921, 3, 1);
  const QString items = DiscoMostPlayed();
  const QStringList lines = items.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The opening tag is the first line and five items follow. The size is asserted before the lines
  // are read by index.
  ASSERT_EQ(lines.size(), 6) << items.toStdString();
  EXPECT_EQ(lines.at(1).toStdString(),
            "  <Item filename=\"/music/disco/920.mp3\" artist=\"Nova\" title=\"Song 920\" rating=\"0\" times=\"5\" "
            "dbid=\"920\" artistid=\"id_-1\" available=\"0\"/>");
  // Ten tracks tie at four plays for the four places left. The lowest ids win: index 2 expects 900
  // and index 5 expects 903.
  for (int i = 2; i < 6; ++i)
    EXPECT_TRUE(lines.at(i).contains(QStringLiteral("times=\"4\" dbid=\"%1\"").arg(900 + i - 2)))
        << lines.at(i).toStdString();
}

TEST_P(CollectionPagesTest, TheEngineTakesRightJoinsAndGroupedJoins)
{
  if (GetParam() == TAdoEngine::SQLite) {
    // The version text is split at the dots, so "3.41.2" gives 3 and 41. The major number is
    // compared first, which lets a later major version pass whatever its minor number is.
    const QStringList version = Value(QStringLiteral("SELECT sqlite_version()")).toString().split(QLatin1Char('.'));
    ASSERT_GE(version.size(), 2);
    EXPECT_TRUE(version.at(0).toInt() > 3 || (version.at(0).toInt() == 3 && version.at(1).toInt() >= 39))
        << "RIGHT JOIN needs SQLite 3.39 or newer";
  }
  SeedPages();
  // The artist search runs on both engines and has to bring the track count and the country
  // together in one row.
  EXPECT_TRUE(Page(7, QStringLiteral("Kano"), 1)
                  .contains(QLatin1String("<Artist name=\"Kano\" id=\"1\" count=\"11\" country=\"Italy\"")));
}

// Parameterized cases do not run until they are instantiated; this creates them for the engines.
LUMORA_INSTANTIATE_ENGINES(CollectionPagesTest);

} // namespace

} // namespace CollectionPagesTest_cpp
