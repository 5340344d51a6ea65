// The page worker headless: the file it writes, the single hit of a search, the page kinds that
// render nothing, the skin's parameters, a missing stylesheet, a broken page, a cancelled worker;
// and the default skin, page by page, against xsltproc and xmllint.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "core/app/LumoraSessionUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/pages/MIBRenderWorkerThreadUnit.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTimer>

namespace {

// Renders pages without a browser and checks the files, results and HTML that come out. Most
// worker tests call Render on the test's own thread, while two start the worker as a thread and
// wait until it has deleted itself. The default skin's tests go around the worker: they take a
// page document from a page kind or a fixture, transform it with the program's own code and
// require the same HTML from xsltproc. Settings is shared by all of this; SetUp fills it, and a
// test that needs another skin changes SkinFolder before it renders.
const QString kMetaLine =
    QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"/>\r\n");

// After SetUp a test has a seeded collection and Settings that render through the default skin
// into a temp folder of its own. A worker receives Settings when it is constructed, so changes to
// them must be made before Render or new.
class RenderWorkerTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    // Fixes the default locale, so that text formatted through it does not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TNativeTexts::Install();
    // The artist page's lists as the settings' defaults give them.
    TLumoraSession::GetSession()->SetMIBArtistDiscographyList(true);
    // Both folders end in a slash, because file names are appended to them directly.
    Settings.SkinFolder = DefaultSkin();
    Settings.TempFolder = Folder + QStringLiteral("/temp/");
    QDir().mkpath(Settings.TempFolder);
    // Gives thm_value_0 to thm_value_17. The number is padded with zeros to six digits, so i = 7
    // has the value #000007.
    for (int i = 0; i < 18; ++i)
      Settings.ThemeParameters.append(
          {QStringLiteral("thm_value_%1").arg(i), QStringLiteral("#%1").arg(i, 6, 10, QLatin1Char('0'))});
    Seed();
  }
  static QString DefaultSkin()
  {
    return lumora::test::SourceDir() + QStringLiteral("/resources/templates/MiB Skins/Default/");
  }

  // Runs the worker's Render as a plain call, without starting the thread. A worker that was never
  // started does not delete itself, so it is deleted here once the result has been copied out.
  TMIBRenderResult Render(int Kind, const QString &Value, int Second = -1)
  {
    auto *worker = new TMIBRenderWorkerThread(*Mib, Settings, Kind, QString(), Second, Value);
    const TMIBRenderResult result = worker->Render();
    delete worker;
    return result;
  }
  // Lists rendered pages only, so a test can show that a run wrote none.
  QStringList PageFiles() const
  {
    return QDir(Settings.TempFolder).entryList({QStringLiteral("mib_*.html")}, QDir::Files);
  }
  // A skin of one stylesheet.
  QString SkinWith(const QString &Name, const QByteArray &Stylesheet)
  {
    // Name serves as folder suffix and as file name: artist.xsl ends up as
    // skin-artist.xsl/artist.xsl under Folder. Each such skin holds a single stylesheet, and a
    // page kind that needs another one finds nothing there.
    const QString skin = Folder + QStringLiteral("/skin-") + Name + QLatin1Char('/');
    QDir().mkpath(skin);
    lumora::test::WriteFile(skin + Name, Stylesheet);
    return skin;
  }

  // Runs the event loop until the worker has deleted itself.
  static void WaitForEnd(const QPointer<TMIBRenderWorkerThread> &Worker)
  {
    // The worker's end is seen through the event loop, which is entered only if the worker still
    // exists. The timer ends the wait after 60 seconds at the latest, so callers must check
    // afterwards that their QPointer is null; a worker that hangs then fails the test and does not
    // block it.
    QEventLoop loop;
    QObject::connect(Worker, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (Worker)
      loop.exec();
  }

  TMIBRenderSettings Settings;
};

TEST_F(RenderWorkerTest, AnArtistPageIsOneNewFileThatBeginsWithTheCharsetLine)
{
  // The same page is rendered twice to show that the second run gets a new file and does not reuse
  // the first.
  const TMIBRenderResult first = Render(1, QStringLiteral("Kano"));
  const TMIBRenderResult second = Render(1, QStringLiteral("Kano"));
  ASSERT_TRUE(first.ErrorText.isEmpty()) << first.ErrorText.toStdString();
  EXPECT_EQ(first.ArtistName, QStringLiteral("Kano"));
  // The name is mib_ and a GUID in braces: 32 hex digits and 4 hyphens make the 36 characters. The
  // digits must be upper case.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^mib_\\{[0-9A-F-]{36}\\}\\.html$"))
                  .match(QFileInfo(first.ResultFile).fileName())
                  .hasMatch())
      << first.ResultFile.toStdString();
  EXPECT_EQ(QFileInfo(first.ResultFile).path() + QLatin1Char('/'), Settings.TempFolder);
  EXPECT_NE(first.ResultFile, second.ResultFile);
  // Read as Latin-1, the charset that the page's first line declares.
  const QString html = QString::fromLatin1(lumora::test::ReadFile(first.ResultFile));
  EXPECT_TRUE(html.startsWith(kMetaLine)) << html.left(200).toStdString();
  EXPECT_TRUE(html.contains(QLatin1String("<h1>Kano</h1>")));
  EXPECT_TRUE(html.contains(QLatin1String("First Light"))) << html.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName='Somebody New'")), 0);
  // An unknown artist still gets a page. The counts before and after show that looking the name up
  // did not create a row, as GetArtistID does elsewhere when its second argument is true.
  EXPECT_FALSE(Render(1, QStringLiteral("Somebody New")).ResultFile.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName='Somebody New'")), 0)
      << "rendering only reads";
}

TEST_F(RenderWorkerTest, ArtistReferencesAndKindsWithoutPages)
{
  // A value that starts with id_ is taken as an artist number, so id_2 gives the name stored for
  // artist 2. The letters in id_abc are no number; the artist becomes -1, and a page is written
  // all the same.
  const TMIBRenderResult byId = Render(1, QStringLiteral("id_2"));
  EXPECT_EQ(byId.ArtistName, QStringLiteral("Nova Blue"));
  const TMIBRenderResult letters = Render(1, QStringLiteral("id_abc"));
  EXPECT_EQ(letters.ArtistName, QString()) << "artist -1 has no name";
  EXPECT_FALSE(letters.ResultFile.isEmpty());
  // The two renders above have already left files, so the count is compared with this one and not
  // with zero.
  const int before = int(PageFiles().size());
  for (int kind : {8, 39, 0}) {
    const TMIBRenderResult none = Render(kind, QStringLiteral("x"), 1);
    // No file and no error together mean that there is nothing to show, which a caller must tell
    // apart from a failure.
    EXPECT_TRUE(none.ResultFile.isEmpty() && none.ErrorText.isEmpty()) << kind;
  }
  EXPECT_EQ(PageFiles().size(), before);
  // A country without a row renders without adding one.
  EXPECT_FALSE(Render(6, QStringLiteral("Atlantis")).ResultFile.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE CountryName='Atlantis'")), 0);
}

TEST_F(RenderWorkerTest, ASearchWithOneHitOpensThatPage)
{
  // One hit writes no file. The result instead names the page to open: kind 1, an artist page,
  // with id_4 as its value, a form that Render accepts. The wildcard search below has several
  // hits, so it stays kind 7 and gets its own page.
  const TMIBRenderResult hit = Render(7, QStringLiteral("Renée"), 1);
  EXPECT_EQ(hit.HitKind, 1);
  EXPECT_EQ(hit.HitValue, QStringLiteral("id_4"));
  EXPECT_TRUE(hit.ResultFile.isEmpty());
  const TMIBRenderResult page = Render(7, QStringLiteral("%a%"), 255);
  EXPECT_EQ(page.HitKind, 7);
  EXPECT_FALSE(page.ResultFile.isEmpty());

  struct TCase
  {
    const char *Xml;
    int Kind;
    const char *Value;
  };
  // An artist is passed on as id_ and its number, an album as the bare number, and genres, labels
  // and countries by name. A single track does not count as a page to open and stays kind 7. Hits
  // are counted over all groups, so one artist plus one album are two. Line breaks between the
  // elements make no difference, and an empty document is simply no hit.
  const TCase cases[] = {
      {"<Search><Artists><Artist name=\"A\" id=\"12\"/></Artists></Search>", 1, "id_12"},
      {"<Search>\r\n<Albums>\r\n  <Album name=\"B\" id=\"3\"/>\r\n</Albums>\r\n</Search>", 2, "3"},
      {"<Search><Genres><Genre name=\"Disco\"/></Genres></Search>", 3, "Disco"},
      {"<Search><Labels><Label name=\"Kaleido\"/></Labels></Search>", 5, "Kaleido"},
      {"<Search><Countries><Country name=\"Italy\"/></Countries></Search>", 6, "Italy"},
      {"<Search><Tracks><Track name=\"T\" id=\"1\"/></Tracks></Search>", 7, ""},
      {"<Search><Artists><Artist id=\"1\"/><Artist id=\"2\"/></Artists></Search>", 7, ""},
      {"<Search><Artists><Artist id=\"1\"/></Artists><Albums><Album id=\"2\"/></Albums></Search>", 7, ""},
      {"<Search/>", 7, ""},
      {"", 7, ""},
  };
  for (const TCase &c : cases) {
    QString value;
    EXPECT_EQ(TMIBRenderWorkerThread::SingleHit(QString::fromUtf8(c.Xml), value), c.Kind) << c.Xml;
    // For kind 7 the table's empty value is only a filler, so the returned value is not compared.
    if (c.Kind != 7) {
      EXPECT_EQ(value, QString::fromUtf8(c.Value)) << c.Xml;
    }
  }
}

TEST_F(RenderWorkerTest, TheSkinReceivesItsParametersAsStrings)
{
  // The stylesheet prints three parameters between brackets, so a missing, altered or evaluated
  // value shows at once in the text.
  Settings.SkinFolder = SkinWith(QStringLiteral("artist.xsl"), R"XSL(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:param name="template_path"/><xsl:param name="link_unavail_items"/><xsl:param name="show_statistics"/>
  <xsl:template match="/">
    <xsl:value-of select="concat('[', $template_path, '][', $link_unavail_items, '][', $show_statistics, ']')"/>
  </xsl:template>
</xsl:stylesheet>)XSL");
  // Theme values are strings even when they look like expressions.
  Settings.ThemeParameters.append({QStringLiteral("thm_textcolor"), QStringLiteral("concat('a', \"b\")")});
  QString printed;
  for (const auto &[name, value] : TMIBRenderWorkerThread::SkinParameters(Settings))
    printed += name + QLatin1Char('=') + value + QLatin1Char(';');
  // The three fixed parameters come first, then the theme values in the order of Settings. Only
  // the beginning is compared here; the complete list of theme values is checked at the end of
  // this test.
  EXPECT_TRUE(
      printed.startsWith(QStringLiteral("template_path=%1;link_unavail_items=0;show_statistics=-1;thm_value_0=#000000;")
                             .arg(Settings.SkinFolder)))
      << printed.toStdString();

  const TMIBRenderResult result = Render(1, QStringLiteral("Kano"));
  ASSERT_TRUE(result.ErrorText.isEmpty()) << result.ErrorText.toStdString();
  // The worker puts the charset line in front of text output too, so it is skipped before
  // comparing.
  const QString text = QString::fromLatin1(lumora::test::ReadFile(result.ResultFile)).mid(kMetaLine.size());
  EXPECT_EQ(text, QStringLiteral("[%1][0][-1]").arg(Settings.SkinFolder));

  // Every theme value reaches the stylesheet as the text it is.
  QByteArray sheet =
      "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:output method=\"text\"/>";
  QByteArray body;
  // Builds a stylesheet that declares and prints each theme value, followed by a bar. The value of
  // thm_textcolor is the critical one: evaluated as an expression it would print ab. It also
  // contains both kinds of quotes, so it cannot be written as one XPath 1.0 string literal, and
  // simply putting quotes around each value would not be enough.
  for (const auto &[name, value] : Settings.ThemeParameters) {
    sheet += "<xsl:param name=\"" + name.toUtf8() + "\"/>";
    body += "<xsl:value-of select=\"$" + name.toUtf8() + "\"/>|";
  }
  Settings.SkinFolder = SkinWith(QStringLiteral("start.xsl"),
                                 sheet + "<xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>");
  const TMIBRenderResult theme = Render(9, QString());
  ASSERT_TRUE(theme.ErrorText.isEmpty()) << theme.ErrorText.toStdString();
  QString expected;
  for (const auto &[name, value] : Settings.ThemeParameters)
    expected += value + QLatin1Char('|');
  EXPECT_EQ(QString::fromLatin1(lumora::test::ReadFile(theme.ResultFile)).mid(kMetaLine.size()), expected);
}

TEST_F(RenderWorkerTest, AMissingOrBrokenStylesheetGivesTheErrorPage)
{
  // One folder serves both failures: kind 1 needs artist.xsl, which is not there, and kind 2 finds
  // album.xsl, which breaks off inside its first tag.
  Settings.SkinFolder = SkinWith(QStringLiteral("album.xsl"), "<xsl:stylesheet");
  const TMIBRenderResult missing = Render(1, QStringLiteral("Kano"));
  EXPECT_TRUE(missing.ResultFile.isEmpty());
  EXPECT_TRUE(missing.ErrorText.startsWith(QStringLiteral("Error loading XML document.")))
      << missing.ErrorText.toStdString();
  EXPECT_TRUE(missing.ErrorText.contains(QStringLiteral("<b>Document:</b> ") + Settings.SkinFolder +
                                         QStringLiteral("artist.xsl")));
  // The hint about the preferences belongs to a missing file. A stylesheet that exists but does
  // not parse gets its line number instead, as checked below.
  EXPECT_TRUE(missing.ErrorText.contains(QLatin1String("<b>Possible solution</b>")));
  EXPECT_TRUE(missing.ErrorText.contains(
      QLatin1String("Check that you have a valid template and or language file set in the preferences.")));

  const TMIBRenderResult broken = Render(2, QStringLiteral("1"));
  EXPECT_TRUE(broken.ResultFile.isEmpty());
  EXPECT_TRUE(broken.ErrorText.startsWith(QStringLiteral("Error loading XML document.")))
      << broken.ErrorText.toStdString();
  EXPECT_TRUE(broken.ErrorText.contains(QLatin1String("<b>Line:</b> 1"))) << broken.ErrorText.toStdString();
  EXPECT_FALSE(broken.ErrorText.contains(QLatin1String("Possible solution")));
  // Neither failure may leave a page behind, not even an incomplete one.
  EXPECT_TRUE(PageFiles().isEmpty());
}

TEST_F(RenderWorkerTest, APageDocumentThatDoesNotParseIsReportedWithItsPlace)
{
  QString output;
  LumoraXml::TXslError error;
  // Calls the transform directly with a document whose Name element is closed by a different tag
  // on its third line. The stylesheet is the intact default one, so the error can only come from
  // the input.
  EXPECT_FALSE(LumoraXml::TransformWithFile("<?xml version=\"1.0\"?>\n<Artist>\n  <Name>x</Nme>\n</Artist>",
                                            DefaultSkin() + "artist.xsl", {}, output, error));
  // Tells a broken page document apart from a broken stylesheet.
  EXPECT_TRUE(error.InputInvalid);
  EXPECT_EQ(error.Line, 3);
  EXPECT_GT(error.Column, 0);
  EXPECT_TRUE(output.isEmpty());
  const QString text =
      TMIBRenderWorkerThread::LoadErrorText(QStringLiteral("page 1"), error, QStringLiteral("XML Document"));
  EXPECT_TRUE(text.contains(QLatin1String("<b>Line:</b> 3"))) << text.toStdString();
}

TEST_F(RenderWorkerTest, TheWorkerHandsItsResultToTheMainThreadAndGoes)
{
  // The worker deletes itself, so the test must not. QPointer becomes null when that happens,
  // which makes the deletion visible.
  QPointer<TMIBRenderWorkerThread> worker =
      new TMIBRenderWorkerThread(*Mib, Settings, 4, QString(), -1, QStringLiteral("1990"));
  QList<TMIBRenderResult> results;
  QObject::connect(worker, &TMIBRenderWorkerThread::Rendered, [&results](const TMIBRenderResult &R) { results << R; });
  worker->start();
  WaitForEnd(worker);
  ASSERT_TRUE(worker.isNull()) << "the worker deletes itself";
  // Read only after the worker is known to be gone, when no further signal can arrive, so exactly
  // one result is final.
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(QFileInfo(results[0].ResultFile).isFile());
}

TEST_F(RenderWorkerTest, ACancelledWorkerReportsNothingAndWritesNoFile)
{
  // The two semaphores stop the worker at a known point: reached reports that it stands before the
  // transform, released keeps it there until Cancel has been called. Without them the worker might
  // finish first, and the outcome would depend on timing.
  QSemaphore reached, released;
  QPointer<TMIBRenderWorkerThread> worker =
      new TMIBRenderWorkerThread(*Mib, Settings, 1, QString(), -1, QStringLiteral("Kano"));
  worker->BeforeTransform = [&] {
    reached.release();
    released.acquire();
  };
  int reported = 0;
  QObject::connect(worker, &TMIBRenderWorkerThread::Rendered, [&reported](const TMIBRenderResult &) { ++reported; });
  worker->start();
  // The wait is limited to 30 seconds, so a worker that never reaches the hook fails the test.
  ASSERT_TRUE(reached.tryAcquire(1, 30000));
  // Cancel has to come before the release; the worker goes on as soon as released is available.
  worker->Cancel();
  released.release();
  WaitForEnd(worker);
  ASSERT_TRUE(worker.isNull());
  EXPECT_EQ(reported, 0);
  EXPECT_TRUE(PageFiles().isEmpty());
}

// ---- the default skin

class DefaultSkinTest : public RenderWorkerTest
{
protected:
  // Gets the document straight from the page kind, without a file or the charset line. Kind must
  // be one that FindPageKind knows, as its result is used unchecked.
  QString PageXml(int Kind, const QString &Value, int Second)
  {
    QString xml;
    TMIBRenderWorkerThread::FindPageKind(Kind)->Render(*Mib, Value, Second, QString(), xml);
    return xml;
  }
  // Ours and xsltproc's HTML of the page; xmllint must accept ours.
  QString Transform(int Kind, const QString &Xml)
  {
    // Feeds the same encoded bytes, stylesheet and parameters to the program's transform and to
    // xsltproc and requires identical text. The checks are EXPECTs, so a difference is reported
    // and the caller still gets the HTML to look into.
    const TMIBPageKind *kind = TMIBRenderWorkerThread::FindPageKind(Kind);
    const QString sheet = Settings.SkinFolder + QLatin1String(kind->Stylesheet);
    QString text = Xml;
    const QByteArray bytes = TMIBHelper::EncodeDeclared(text);
    QString ours;
    LumoraXml::TXslError error;
    EXPECT_TRUE(
        LumoraXml::TransformWithFile(bytes, sheet, TMIBRenderWorkerThread::SkinParameters(Settings), ours, error))
        << Kind << ": " << error.Reason.toStdString();
    const QString page = Folder + QStringLiteral("/page-%1.xml").arg(Kind);
    lumora::test::WriteFile(page, bytes);
    QStringList arguments;
    // With --stringparam xsltproc takes a value as plain text. With --param it would evaluate the
    // value as an XPath expression, and the two outputs would differ.
    for (const auto &[name, value] : TMIBRenderWorkerThread::SkinParameters(Settings))
      arguments << QStringLiteral("--stringparam") << name << value;
    QByteArray out, err;
    // xsltproc expects its options first, then the stylesheet, then the document.
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xsltproc"), arguments << sheet << page, &out, &err), 0)
        << err.toStdString();
    EXPECT_EQ(ours.toStdString(), QString::fromUtf8(out).toStdString()) << "kind " << Kind;
    const QString html = Folder + QStringLiteral("/page-%1.html").arg(Kind);
    lumora::test::WriteFile(html, ours.toUtf8());
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"),
                                       {QStringLiteral("--html"), QStringLiteral("--noout"), html}, &out, &err),
              0)
        << "kind " << Kind << ": " << err.toStdString();
    return ours;
  }
};

TEST_F(DefaultSkinTest, EveryPageKindTransformsAsXsltprocDoes)
{
  // Chart pages take the day as a number counted from 30 December 1899, so 1 January 1900 is day
  // 2.
  const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  struct TCase
  {
    int Kind;
    const char *Value;
    int Second;
  };
  // Value and Second are used according to the kind: the track page, 14, takes its track number in
  // Second, the charts 27, 31, 35 and 38 take the day there, and most others leave it at -1.
  const TCase cases[] = {{1, "Kano", -1},  {2, "8", -1},    {3, "Disco", -1}, {4, "1990", -1}, {5, "Sonic Records", -1},
                         {6, "Italy", -1}, {7, "%a%", 255}, {9, "", -1},      {10, "", -1},    {11, "201", -1},
                         {12, "200", -1},  {13, "", -1},    {14, "", 1},      {15, "", -1},    {18, "", -1},
                         {19, "", -1},     {22, "", -1},    {23, "", -1},     {26, "", -1},    {27, "", today},
                         {31, "", today},  {35, "", today}, {38, "", today}};
  Seed(QStringLiteral("infobrowser/pages.sql"));
  // Moves all plays to the present, so that today's charts have rows on whatever day the test
  // runs.
  Main->Execute(QStringLiteral("UPDATE tblHistory SET PlayedDate=?"), {QDateTime::currentDateTime()});
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Kind);
    const QString html = Transform(c.Kind, PageXml(c.Kind, QString::fromUtf8(c.Value), c.Second));
    EXPECT_EQ(html.count(QLatin1String("<script")), 1) << "the skin's own script only";
  }
}

// What a reader sees of the stored pages: their values in words, numbers and stars, links to the
// pages they name, and neither the page XML's element names nor unknown values.
TEST_F(DefaultSkinTest, StoredPagesReadAsTextWithLinksToTheirPages)
{
  struct TCase
  {
    int Kind;
    const char *Fixture;
    QStringList Shown;  // texts of the page as a reader sees it
    QStringList Links;  // call|argument|label of links the page holds
    QStringList Absent; // texts a reader must not see
  };
  const QStringList names = {"DiscographyItem",   "AvailableLabel", "TotalItems",     "ArtistInfo",
                             "isartist",          "isSubtrack",     "DBID",           "HasSubtracks",
                             "Releasetype",       "playcounter",    "weekly-data",    "StatisticsData",
                             "UnavailableArtist", "featured-genre", "lyrics-content", "performed-by",
                             "occurances"};
  // Shown texts are matched after the markup is gone and blanks are folded, so neighbouring cells
  // read as one run: "1 Kano 3" is rank, name and plays. In the weekly chart Ghost Writer and Nova
  // Blue tie with 2 plays; the rank 2 is printed once and the next artist has rank 4. The last row
  // has empty lists and still goes through the transform and the checks common to every fixture.
  const TCase cases[] = {
      {1,
       "artist-kano",
       {"Kano", "Country Italy", "Formed 1979/03/15", "Years in the collection 1978 - 1990",
        "Also known as K.A.N.O., Kano Band", "Discography", "1985 Live & Loud Bootleg Sonic Records 2",
        "Related artists", "Similar artists Nova Blue", "Group members Stefano", "Appearances on other albums",
        "Remixes"},
       {"ShowAlbumLink|7|Live & Loud", "ShowYear|1985|1985", "ShowLabel|Sonic Records|Sonic Records",
        "ShowGenre|Italo Disco|Italo Disco", "ShowCountry|Italy|Italy", "ShowArtist|Nova Blue|Nova Blue",
        "ShowTrack|21|Deep"},
       {"-1", "No Such Label</a>", "Kano Band</a>", "Stefano</a>"}},
      {2,
       "album-8",
       {"Blue Mixes", "by Nova Blue", "Released 1990", "Label Kaleido", "Catalog number KAL-1", "Disc 1: Side A",
        "Disc 2: Side B", "1 Blue[Live] (Kano Remix)", "01:02:05", "Tracks 7"},
       {"ShowTrack|20|Blue[Live] (Kano Remix)", "ShowArtist|Nova Blue|Nova Blue", "ShowYear|1990|1990",
        "ShowGenre|House|House"},
       {"Length 00:00", "Rating 0"}},
      {9,
       "start",
       {"Artist of today", "Nova Blue", "Album of today", "Another Life", "Genre of today", "Disco",
        "Style Dance Music", "2 plays", "1 play"},
       {"ShowArtist|id_2|Nova Blue", "ShowAlbumLink|5|Another Life", "ShowGenreStyle|201|Dance Music",
        "ShowGenreCategory|200|Electronic", "ShowTrack|26|Together", "ShowStatistics||Statistics",
        "ShowGenreOverview||All genres"},
       {"id_", "00:00", "Formed 0"}},
      {7,
       "search-a",
       {"29 hits", "Artists (3)", "Artists without tracks (2)", "Albums (6)", "Genres (3)", "Labels (1)",
        "Countries (2)", "Tracks (9)", "Italy (2 artists)", "Japan (1 artist)"},
       {"ShowArtist|id_1|Kano", "ShowAlbumLink|5|Another Life", "ShowGenreStyle|204|Song", "ShowCountry|Japan|Japan",
        "ShowTrack|32|Midnight Kano", "ShowLabel|Kaleido|Kaleido"},
       {"ShowYear|0", "Stefano</a>"}},
      {10,
       "statistics",
       {"18 Tracks", "3 Artists", "11 Albums", "01:08:10 Playing time", "Most played tracks",
        "1 Together Nova Blue feat. Kano 7", "Recently added albums", "Top genres (tracks) House 7"},
       {"ShowGenre|House|House", "ShowYear|1990|1990", "ShowAlbumLink|8|Blue Mixes", "ShowArtist|Kano|Kano",
        "ShowArtist|id_1|Kano"},
       {"00:00"}},
      {3,
       "genre-disco",
       {"Disco", "Style Dance Music", "Share 27% of the collection", "Years 1978 - 1985", "Related genres Italo Disco",
        "Kano (5 tracks)", "K.A.N.O. (1 track)"},
       {"ShowGenreStyle|201|Dance Music", "ShowArtist|id_7|K.A.N.O.", "ShowGenre|Italo Disco|Italo Disco"},
       {}},
      {5,
       "label-sonic",
       {"Sonic Records", "Country Italy", "Since 1978", "1985 Live & Loud Kano Bootleg 2", "Sample albums"},
       {"ShowAlbumLink|11|Lost Tapes", "ShowAlbumLink|2|Kano - Holiday", "ShowArtist|id_3|DJ"},
       {"Various</a>"}},
      {13,
       "overview",
       {"Electronic", "Club", "Dance, House", "Genres of no style", "Ambient"},
       {"ShowGenreCategory|203|Vocal", "ShowGenreStyle|204|Song", "ShowGenre|Chanson|Chanson"},
       {}},
      {4,
       "year-1990",
       {"1990", "Share 27% of the collection", "Formed Stefano", "Disbanded Stefano", "Nova Blue (6 tracks)"},
       {"ShowArtist|id_5|Stefano", "ShowAlbumLink|8|Nova Blue - Blue Mixes"},
       {}},
      {14,
       "track-1",
       {"I'm Ready", "by Kano on First Light[Deluxe]", "Track 1/12", "Release Type Single/Maxi/EP", "Line one",
        "Line <two>", "Third Third & <more>", "Also on these albums", "You may also like"},
       {"ShowAlbumLink|1|First Light[Deluxe]", "ShowLabel|Sonic Records|Sonic Records", "ShowYear|1978|1978",
        "ShowTrack|6|Ciao"},
       {"No Quality", "Path", "Total Tracks"}},
      {30,
       "chart-week-artists",
       {"Artists of week 7 (2/12/24 - 2/18/24)", "9 plays of 5 tracks by 5 artists", "1 Kano 3",
        "2 Ghost Writer 2 Nova Blue 2", "4 Nova Blue feat. Kano 1"},
       {"ShowArtist|Ghost Writer|Ghost Writer"},
       {}},
      {29,
       "chart-day-tracks",
       {"Tracks of 2/15/24", "1 I'm Ready Kano 3"},
       {"ShowTrack|26|Together", "ShowArtist|Nova Blue|Nova Blue"},
       {}},
      {19, "chart-180-albums", {}, {}, {}},
  };
  // The groups are call, argument and label. The argument is optional, so a link without one gives
  // an empty middle part, as in ShowStatistics||Statistics. A link with further markup inside its
  // label is not matched.
  static const QRegularExpression links(QStringLiteral(
      "<a class=\"link[^\"]*\" href=\"#\" data-call=\"([A-Za-z]+)\"(?: data-arg=\"([^\"]*)\")?>([^<]*)</a>"));
  // These elements go together with their content, since removing the tags alone would leave CSS
  // and script code in the text. The back reference pairs each start tag with its own end tag, and
  // the dot has to match line breaks because the content may span lines.
  static const QRegularExpression hidden(QStringLiteral("<(style|script|title)[^>]*>.*?</\\1>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  // Tags of this kind become a blank and the remaining ones vanish. Two table cells with Kano and
  // 3 thus read as "Kano 3", while bold letters inside a word do not split it.
  static const QRegularExpression block(QStringLiteral("</?(td|th|tr|div|li|h[1-6]|table|ul|p|br)\\b[^>]*>"));
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  // The ampersand must be replaced last. Otherwise &amp;lt; would first turn into &lt; and then
  // into a bracket that the page never showed.
  auto unescape = [](QString Text) {
    return Text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Fixture);
    const QString xml = QString::fromLatin1(lumora::test::ReadFile(
        lumora::test::FixturePath(QStringLiteral("infobrowser/%1.xml").arg(QLatin1String(c.Fixture)))));
    ASSERT_FALSE(xml.isEmpty());
    const QString html = Transform(c.Kind, xml);
    // A copy, because the links are searched in the untouched HTML further down.
    QString body = html;
    body.remove(hidden);
    // Unescaping comes after the tags are removed. In the other order the lyric "Line <two>" would
    // lose its last word as if it were a tag.
    const QString text = unescape(body.replace(block, QStringLiteral(" ")).remove(tag)).simplified();
    for (const QString &shown : c.Shown)
      EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in: " << text.toStdString();
    QStringList found;
    for (const QRegularExpressionMatch &m : links.globalMatch(html))
      found << unescape(m.captured(1) + QLatin1Char('|') + m.captured(2) + QLatin1Char('|') + m.captured(3));
    for (const QString &link : c.Links)
      EXPECT_TRUE(found.contains(link)) << link.toStdString()
                                        << " in: " << found.join(QLatin1String(", ")).toStdString();
    // An entry containing < or | is searched in the HTML and the collected links, any other in the
    // visible text. "Stefano</a>" therefore allows the name itself but not a link on it, and
    // "ShowYear|0" forbids a link to year 0.
    for (const QString &absent : c.Absent)
      EXPECT_FALSE((absent.contains(QLatin1Char('<')) || absent.contains(QLatin1Char('|'))
                        ? html + found.join(QLatin1Char(' '))
                        : text)
                       .contains(absent))
          << absent.toStdString() << " in: " << text.toStdString();
    for (const QString &name : names)
      EXPECT_FALSE(text.contains(name)) << name.toStdString() << " in: " << text.toStdString();
    // The blanks on both sides restrict this to a -1 standing alone; the catalog number KAL-1 is a
    // legitimate text.
    EXPECT_FALSE(text.contains(QLatin1String(" -1 "))) << text.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("skin.css\"")));
  }
}

TEST_F(DefaultSkinTest, HostileNamesStayTextAndStoredHtmlKeepsItsForm)
{
  // One text tries to leave a double-quoted attribute and open an element, the other to end a
  // single-quoted string inside a script.
  const QString tag = QStringLiteral("\"><script>alert(1)</script>");
  const QString quote = QStringLiteral("');alert(1);//");
  // The artist's name is changed in three tables, so that the track, its artist link and the
  // artist row still agree and the pages can find each other's entries.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET title=?, artist=? WHERE Detail_ID=40"), {tag, quote});
  Main->Execute(QStringLiteral("UPDATE tblArtist_x_Detail SET artist=? WHERE Detail_ID=40"), {quote});
  Main->Execute(QStringLiteral("UPDATE tblArtists SET ArtistName=? WHERE Artist_ID=4"), {quote});
  // Puts the plays on the current day, for the two chart pages in the list below.
  Main->Execute(QStringLiteral("UPDATE tblHistory SET PlayedDate=?"), {QDateTime::currentDateTime()});
  const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  struct TCase
  {
    int Kind;
    QString Value;
    int Second;
  };
  for (const TCase &c : {TCase{1, quote, -1}, TCase{14, QString(), 40}, TCase{7, QStringLiteral("%"), 255},
                         TCase{29, QString(), today}, TCase{27, QString(), today}, TCase{26, QString(), -1}}) {
    SCOPED_TRACE(c.Kind);
    const QString html = Transform(c.Kind, PageXml(c.Kind, c.Value, c.Second));
    // The one script is the skin's own, so a second would have come from a stored name.
    EXPECT_EQ(html.count(QLatin1String("<script")), 1);
    EXPECT_FALSE(html.contains(QLatin1String("<script>alert")));
    // The script text is the title of a track. The artist page and the artist chart, kinds 1 and
    // 27, need not show that title, so they are excused from this check.
    EXPECT_TRUE(html.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")) || c.Kind == 1 || c.Kind == 27)
        << html.toStdString();
    // The apostrophe may stay as it is: links carry the name in data-arg between double quotes,
    // where it ends nothing.
    EXPECT_TRUE(html.contains(QLatin1String("');alert(1);//"))) << html.toStdString();
  }
  // The opposite case: the stored description of Kano, which the updates above did not touch,
  // contains markup of its own. Escaping it like a name would show the b tags to the reader as
  // text.
  const QString artist = Transform(1, PageXml(1, QStringLiteral("Kano"), -1));
  EXPECT_TRUE(artist.contains(QLatin1String("<p>Italian <b>disco</b> group"))) << artist.toStdString();
}

} // namespace
