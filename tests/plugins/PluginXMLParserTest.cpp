/*
 * Feeds XML texts to the plug-in answer parser and checks the artist, relations, albums and tracks
 * it builds from them. A test constructs a parser on the text, calls Parse() and only then reads
 * the tree. Track fields can also pass through an installed auto-corrector, switched by a setting,
 * so the tests that read track text set it first. Malformed input has no error result to look at:
 * it shows as empty names and counts of 0.
 */
#include "PluginTestSupport.h"

#include "core/seams/CoreSeams.h"
#include "core/settings/RegLumoraUnit.h"
#include "plugins/PluginXMLParserUnit.h"

#include "RecordingHttpServer.h"
#include "TestEnvironment.h"

#include <QRegularExpression>
#include <QUrl>

namespace PluginXMLParserTest_cpp {

using namespace plugintest;

namespace {

// The odd entries matter as much as the regular ones: empty names and contents, words where
// numbers belong, and comments between elements. Changing one of them changes what the first test
// expects.
const char kAnswer[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<xmldata>
  <!-- a comment the reader skips -->
  <artist name="The Band" is-group="1">
    <artistinfo>
      <field name="sort-name" content="Band, The"/>
      <field name="artist-picture-file" content="/pics/band.jpg"/>
      <field name="formed-year" content="1971"/>
      <field name="disbanded-year" content="soon"/>
      <field name="home-country" content="Caf&#233;land"/>
      <field name="biography">
	First line
Second line
      </field>
      <field content="no name"/>
      <urls><!-- none --><url content="example.org"/><url content=""/></urls>
      <akas><aka content="TB"/><aka content="Band"/></akas>
    </artistinfo>
    <relations>
      <relation name="Friend" type="2"/>
      <relation name="" type="1"/>
      <relation name="Nobody" type="0"/>
      <!-- a comment -->
      <relation name="Other" type="x"/>
    </relations>
    <akas><aka name="Alias" type="99"/></akas>
    <albums>
      <album name="First &amp; Last">
        <albuminfo>
          <field name="album-picture-file" content="/pics/notes.txt"/>
          <field name="release-year" content="1999"/>
          <field name="release-type" content="2"/>
          <field name="styles"><s content="Rock"/><s content=""/><s content="Folk"/></field>
          <field name="album-review"><![CDATA[Good <b>and</b> long]]></field>
        </albuminfo>
        <tracks>
          <track><field name="title" content="opening song"/></track>
          <!-- between the tracks -->
          <track number="x"><field name="length" content="95"/><field name="comment">A&#13;&#10;B</field></track>
          <track number="7"><field name="lyrics"><![CDATA[la ]]]]><![CDATA[> la]]></field></track>
        </tracks>
      </album>
    </albums>
  </artist>
</xmldata>
)";

// Removes white space that stands between two tags, so the same answer can be parsed with and
// without gaps. Text inside an element stays: the break after the opening biography tag is
// followed by a letter and not by a tag, so the pattern does not match there.
QString Compact(const char *Text)
{
  QString text = QString::fromUtf8(Text);
  text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  return text;
}

class PluginXMLParserTest : public GlobalFixture
{
protected:
  void TearDown() override
  {
    // The corrector is installed outside the fixture, so without this reset the upper-casing one
    // would carry over into later tests.
    InstallAutoCorrector({});
    GlobalFixture::TearDown();
  }
};

} // namespace

TEST_F(PluginXMLParserTest, ReadsTheAnswerTree)
{
  // With the setting off, "opening song" has to keep its small letters.
  L2Global()->Settings().SetUseCapitalizer(false);
  for (const QString &text : {QString::fromUtf8(kAnswer), Compact(kAnswer)}) {
    TPluginXMLParser parser(text);
    parser.Parse();
    const TArtistItem &artist = parser.Artist();
    EXPECT_EQ(artist.Name, QStringLiteral("The Band"));
    EXPECT_TRUE(artist.IsGroup);
    ASSERT_TRUE(artist.HasInformation);
    EXPECT_EQ(artist.SortName, QStringLiteral("Band, The"));
    EXPECT_EQ(artist.PictureFile, QStringLiteral("/pics/band.jpg"));
    EXPECT_EQ(artist.FormedYear, 1971);
    // The word soon is no number and gives -1, the same value TotalCds has below, where the answer
    // holds no such field.
    EXPECT_EQ(artist.DisbandedYear, -1);
    EXPECT_EQ(artist.HomeCountry, QString::fromUtf8("Caf\xc3\xa9land"));
    // The break and tab in front and the blanks at the end are cut off, while the line feed
    // between the two lines becomes a carriage return and line feed.
    EXPECT_EQ(artist.Biography, QStringLiteral("First line\r\nSecond line"));
    EXPECT_EQ(artist.Urls, QStringList({QStringLiteral("example.org")}));
    EXPECT_EQ(artist.Aliases, QStringList({QStringLiteral("TB"), QStringLiteral("Band")}));

    // Of the four relations only Friend stays: an empty name, type 0 and the type x each drop
    // their entry. The aka outside artistinfo is added as the second relation, while those inside
    // it go to Aliases.
    ASSERT_EQ(parser.RelationCount(), 2);
    EXPECT_EQ(parser.Relation(0)->Name, QStringLiteral("Friend"));
    EXPECT_EQ(parser.Relation(0)->RelationType, 2);
    EXPECT_EQ(parser.Relation(1)->Name, QStringLiteral("Alias"));
    EXPECT_EQ(parser.Relation(1)->RelationType, 99);
    // An index past the end gives a null pointer, so a caller can test for it.
    EXPECT_EQ(parser.Relation(2), nullptr);

    ASSERT_EQ(parser.AlbumCount(), 1);
    const TAlbumItem &album = *parser.Album(0);
    EXPECT_EQ(album.Name, QStringLiteral("First & Last"));
    EXPECT_TRUE(album.PictureFile.isEmpty()) << "a text file is no picture";
    EXPECT_EQ(album.ReleaseYear, 1999);
    EXPECT_EQ(album.ReleaseType, 2);
    EXPECT_EQ(album.TotalCds, -1);
    EXPECT_EQ(album.Styles, QStringList({QStringLiteral("Rock"), QStringLiteral("Folk")}));
    EXPECT_EQ(album.Review, QStringLiteral("Good <b>and</b> long"));
    ASSERT_EQ(album.TrackCount(), 3);
    // The first track has no number attribute and gets 1, the second has the number x and gets 0,
    // and the third keeps its 7.
    EXPECT_EQ(album.Track(0)->Number, 1);
    EXPECT_EQ(album.Track(0)->Title, QStringLiteral("opening song"));
    EXPECT_EQ(album.Track(1)->Number, 0);
    EXPECT_EQ(album.Track(1)->Length, 95);
    // The answer already holds both characters of the line break, and the carriage return must not
    // be doubled.
    EXPECT_EQ(album.Track(1)->Comment, QStringLiteral("A\r\nB"));
    EXPECT_EQ(album.Track(2)->Number, 7);
    // A CDATA section cannot contain its own end mark, so the answer splits it over two sections,
    // which must be joined without a gap.
    EXPECT_EQ(album.Track(2)->Lyrics, QStringLiteral("la ]]> la"));
  }
}

TEST_F(PluginXMLParserTest, IgnoresWhatIsNotWhereTheProtocolPutsIt)
{
  // Here artistinfo follows relations. The name of the artist is still read, but the details in
  // the late element are ignored.
  const QString late =
      QStringLiteral("<xmldata><artist name=\"A\"><relations/><artistinfo><field name=\"born-name\" content=\"B\"/>"
                     "</artistinfo></artist></xmldata>");
  // HasArtist tells whether the name survives. In the second case the text breaks off inside
  // albums, and even the name read before that point must be gone.
  const struct
  {
    QString Text;
    bool HasArtist;
  } cases[] = {{late, true},
               {QStringLiteral("<xmldata><artist name=\"A\"><albums>"), false},
               {QStringLiteral("<!DOCTYPE x [<!ENTITY e \"boom\">]><xmldata><artist name=\"&e;\"/></xmldata>"), false},
               {QString(), false}};
  for (const auto &c : cases) {
    TPluginXMLParser parser(c.Text);
    parser.Parse();
    EXPECT_EQ(parser.Artist().Name.isEmpty(), !c.HasArtist) << c.Text.toStdString();
    EXPECT_FALSE(parser.Artist().HasInformation);
    EXPECT_TRUE(parser.Artist().BornName.isEmpty());
    EXPECT_EQ(parser.AlbumCount(), 0);
  }
}

TEST_F(PluginXMLParserTest, AnAnswerWhoseEntitiesNameAFileOrAServerFetchesAndReadsNothing)
{
  lumora::test::TRecordingHttpServer server;
  ASSERT_TRUE(server.IsListening());
  const QString secret = lumora::test::MakeTempDir(QStringLiteral("plugin-answer")) + QStringLiteral("/secret.txt");
  lumora::test::WriteFile(secret, "OUTSIDE-SECRET-42");
  const QString web = server.Url(QString()), file = QUrl::fromLocalFile(secret).toString();
  // The four prologs name a local file, a server address, a parameter entity and an external DTD.
  // Those with a server address use different paths, so a recorded request would tell which one
  // caused it.
  for (const QString &prolog :
       {QStringLiteral("<!DOCTYPE xmldata [<!ENTITY e SYSTEM \"%1\">]>").arg(file),
        QStringLiteral("<!DOCTYPE xmldata [<!ENTITY e SYSTEM \"%1/general\">]>").arg(web),
        QStringLiteral("<!DOCTYPE xmldata [<!ENTITY % p SYSTEM \"%1/parameter\"> %p;]>").arg(web),
        QStringLiteral("<!DOCTYPE xmldata SYSTEM \"%1/dtd\">").arg(web)}) {
    TPluginXMLParser parser(prolog +
                            QStringLiteral("<xmldata><artist name=\"&e;\"><artistinfo><field name=\"born-name\" "
                                           "content=\"&e;\"/></artistinfo></artist></xmldata>"));
    parser.Parse();
    // Text taken from the file would appear in the name or the born name, so both have to be
    // empty.
    EXPECT_TRUE(parser.Artist().Name.isEmpty()) << prolog.toStdString();
    EXPECT_TRUE(parser.Artist().BornName.isEmpty());
  }
  // Checked once after the loop, so a request from any of the four parses would show up here.
  EXPECT_EQ(server.Requests(), QStringList());
}

TEST_F(PluginXMLParserTest, TrackFieldsPassTheAutoCorrectionWhenTheSettingIsOn)
{
  // Upper case makes it visible in the title whether the corrector was called.
  InstallAutoCorrector([](const QString &Text, bool) { return Text.toUpper(); });
  const QString text =
      QStringLiteral("<xmldata><artist><albums><album><tracks><track><field name=\"title\" content=\"lower words\"/>"
                     "</track></tracks></album></albums></artist></xmldata>");
  // The corrector stays installed in both rounds, so in the second one only the setting can keep
  // the title in small letters.
  for (const bool on : {true, false}) {
    L2Global()->Settings().SetUseCapitalizer(on);
    TPluginXMLParser parser(text);
    parser.Parse();
    ASSERT_EQ(parser.AlbumCount(), 1);
    EXPECT_EQ(parser.Album(0)->Track(0)->Title, on ? QStringLiteral("LOWER WORDS") : QStringLiteral("lower words"));
  }
}

} // namespace PluginXMLParserTest_cpp
