// The artist page against hand-checked golden files, on SQLite and on the scratch MariaDB.

#include "InfoBrowserFixture.h"

#include "infobrowser/pages/ArtistRenderClassUnit.h"
#include "infobrowser/MIBHtmlSanitizerUnit.h"

#include <QLocale>

namespace {

// Each test gets a seeded collection on the engine it is run for. Page renders one artist in
// memory while the pictures go to the Pictures folder, so tests check the returned XML, the files
// left there, or both.
class ArtistPageTest : public InfoBrowserEngineFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserEngineFixture::SetUp();
    // A skip raised in the base SetUp ends only that function. Without this return, Seed would run
    // without the engine that the test was skipped for.
    if (IsSkipped())
      return;
    // Pins the number and date formats, which would otherwise follow the machine and make the
    // golden files differ.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Seed();
  }

  // A new renderer for each call, so nothing is carried over from one artist to the next. Lists
  // picks the parts of the page; by default it is all of them.
  QString Page(const QString &Artist, const TArtistPageLists &Lists = TArtistPageLists::All())
  {
    TArtistRenderClass renderer(QStringLiteral("ISO-8859-1"), nullptr, &Session);
    renderer.Lists = Lists;
    renderer.SetPictureFolder(Pictures);
    QString xml;
    renderer.WriteArtistXML(Artist, QStringLiteral("8 tracks\t@ 3 labels"), xml);
    return xml;
  }

  // The golden file with the picture folder filled in; the actual page is left beside the build
  // for comparison when they differ.
  void ExpectGolden(const QString &Artist, const QString &Golden)
  {
    const QString xml = Page(Artist);
    QString expected =
        QString::fromUtf8(lumora::test::ReadFile(lumora::test::FixturePath(QStringLiteral("infobrowser/") + Golden)));
    // The folder differs between runs, so the golden file holds a placeholder. It has to be filled
    // in before the comparison.
    expected.replace(QLatin1String("{PICTURES}"), Pictures);
    // Saved as UTF-8, the encoding in which the golden file is read, although the renderer was
    // given ISO-8859-1.
    if (xml != expected)
      lumora::test::WriteFile(lumora::test::BinaryDir() + QStringLiteral("/infobrowser-actual-") + Golden,
                              xml.toUtf8());
    // Not fatal, so a page that differs is still checked for being well formed.
    EXPECT_EQ(xml.toStdString(), expected.toStdString()) << Golden.toStdString();
    ExpectWellFormed(xml);
  }
};

TEST_P(ArtistPageTest, PagesEqualTheGoldenFiles)
{
  ExpectGolden(QStringLiteral("Kano"), QStringLiteral("artist-kano.xml"));
  ExpectGolden(QStringLiteral("DJ"), QStringLiteral("artist-dj.xml"));
  ExpectGolden(QStringLiteral("Renée"), QStringLiteral("artist-renee.xml"));
  ExpectGolden(QStringLiteral("Ghost Writer"), QStringLiteral("artist-ghost.xml"));
  ExpectGolden(QStringLiteral("Nova Blue"), QStringLiteral("artist-nova.xml"));
}

TEST_P(ArtistPageTest, TheFiveNewestAlbumPicturesAreWrittenAsTheirBlobs)
{
  // Called for the picture files it writes; the returned XML is not needed.
  Page(QStringLiteral("Kano"));
  for (int album = 1; album <= 7; ++album) {
    const QString file = Pictures + QStringLiteral("/mib_%1_album_mib_pic.jpg").arg(album);
    // Of the seven albums, 3 to 7 are the five that get a file. Albums 1 and 2 must leave none.
    if (album <= 2) {
      EXPECT_FALSE(QFileInfo::exists(file)) << album;
      continue;
    }
    EXPECT_EQ(lumora::test::ReadFile(file),
              Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID=?"), {album}).toByteArray());
  }
  EXPECT_EQ(lumora::test::ReadFile(Pictures + QStringLiteral("/mib_1_artist_mib_pic.jpg")),
            Value(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE Artist_ID=1")).toByteArray());
}

TEST_P(ArtistPageTest, StoredHtmlComesOutAsData)
{
  // Artist 2 is Nova Blue, whose page is read below. The text mixes markup to keep, markup to drop
  // and a CDATA end mark.
  Main->Execute(
      QStringLiteral("UPDATE tblArtists SET Biography=? WHERE Artist_ID=2"),
      {QStringLiteral(
          "<b>Bold</b><script>alert(1)</script><img src=\"x\" onerror=\"alert(2)\"><iframe src=\"http://e.example/\">"
          "in</iframe><a href=\"javascript:alert(3)\">bad</a><i onclick=\"alert(4)\">it</i> <a href=\"JavaScript: "
          "window.external.ShowArtist('a\\'); alert(1); //');\">good</a> ]]> end")});
  const QString xml = Page(QStringLiteral("Nova Blue"));
  ExpectWellFormed(xml);
  const qsizetype from = xml.indexOf(QLatin1String("<Biography>"));
  // Cuts from the opening tag up to, but without, the closing one, which is why the expected text
  // ends at the CDATA end.
  const QString biography = xml.mid(from, xml.indexOf(QLatin1String("</Biography>")) - from);
  // Script and iframe go together with their content, the image goes entirely, the bad link leaves
  // its text, and the i element loses its handler. The ShowArtist link becomes a lumora-mib
  // address with its whole argument percent-encoded: the quote turns into %27 and the bracket into
  // %29, so alert(1) stays part of a name. The inner ]]> is written as ]]&gt;, otherwise it would
  // close the CDATA section early.
  EXPECT_EQ(biography.toStdString(), "<Biography><![CDATA[<b>Bold</b>bad<i>it</i> <a "
                                     "href=\"lumora-mib:ShowArtist/a%27%29%3B%20alert%281%29%3B%20%2F%2F\">good</a>"
                                     " ]]&gt; end]]>");
}

LUMORA_INSTANTIATE_ENGINES(ArtistPageTest);

} // namespace
