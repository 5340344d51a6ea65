// The track page and the now-playing document against hand-checked golden files on the seed
// collection, and the value forms of their fields.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"
#include "infobrowser/pages/TrackRenderClassUnit.h"

#include <QLocale>
#include <QRegularExpression>

namespace TrackPageTest_cpp {

namespace {

const QString kCharset = QStringLiteral("ISO-8859-1");

class TrackPageTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TNativeTexts::Install();
    TAbstractRenderClass::SeedRandom(11);
    Seed();
    // Track 1 gains comments, lyrics, sizes and a second performer of its title.
    for (const char *name : {"Third", "First", "Second"})
      Main->Execute(QStringLiteral("INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) VALUES (1, ?, ?)"),
                    {QString::fromLatin1(name), QStringLiteral("%1 & <more>").arg(QString::fromLatin1(name))});
    Main->Execute(QStringLiteral("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (1, ?)"),
                  {QStringLiteral("Line one\r\nLine <two>")});
    Main->Execute(QStringLiteral(
        "UPDATE tblDetail SET songlength=3725, filesize=1073741824, total_tracks=12, genre='Disco' WHERE Detail_ID=1"));
    Main->Execute(QStringLiteral("UPDATE tblDetail SET filesize=1074790400, title='I''m Ready' WHERE Detail_ID=3"));
    Main->Execute(
        QStringLiteral("UPDATE tblDetail SET artist='KANO', album='New York Cake', releasetype=2 WHERE Detail_ID=3"));
    Main->Execute(QStringLiteral(
        "UPDATE tblDetail SET album='First Light', AlbumSubtitle='Deluxe', releasetype=1 WHERE Detail_ID=1"));
    Main->Execute(QStringLiteral(
        "UPDATE tblDetail SET tags=3, bitrate=192, frequency=44100, encoded_by='Lame', Quality=2, album='Live & Loud' "
        "WHERE Detail_ID=7"));
  }

  // The golden file with the folder filled in; GUID names of pictures compare as "{GUID}".
  void ExpectGolden(QString Xml, const QString &Golden)
  {
    Xml.replace(QRegularExpression(QStringLiteral("\\{[0-9A-F-]{36}\\}")), QStringLiteral("{GUID}"));
    Xml.replace(Folder, QStringLiteral("$FOLDER"));
    const QString expected =
        QString::fromUtf8(lumora::test::ReadFile(lumora::test::FixturePath(QStringLiteral("infobrowser/") + Golden)));
    if (Xml != expected)
      lumora::test::WriteFile(lumora::test::BinaryDir() + QStringLiteral("/infobrowser-actual-") + Golden,
                              Xml.toUtf8());
    EXPECT_EQ(Xml.toStdString(), expected.toStdString()) << Golden.toStdString();
  }
  QString TrackPage(int Id)
  {
    QString xml;
    TTrackRenderClass::RenderXML(Session, Id, Pictures, xml, kCharset);
    return xml;
  }
};

TEST_F(TrackPageTest, TheTrackPageEqualsItsGoldenFile)
{
  const QString xml = TrackPage(1);
  ExpectWellFormed(xml);
  ExpectGolden(xml, QStringLiteral("track-1.xml"));
}

TEST_F(TrackPageTest, AnUnknownTrackHasTheEmptyShape)
{
  const QString xml = TrackPage(999);
  EXPECT_TRUE(xml.contains(QLatin1String(
      "<track id=\"999\" name=\"\" album=\"\" available=\"0\" filename=\"\" album-id=\"0\" track=\"\" cd=\"\">\r\n"
      "<fields>\r\n</fields>\r\n<comments>\r\n</comments>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QLatin1String("<lyrics>\r\n</lyrics>")));
  EXPECT_FALSE(xml.contains(QLatin1String("<subtracks>")));
}

TEST_F(TrackPageTest, ValueForms)
{
  EXPECT_EQ(TTrackRenderClass::SizeText(1073741824), QStringLiteral("1024.00 MB"));
  EXPECT_EQ(TTrackRenderClass::SizeText(1074790400), QStringLiteral("1.00 GB"));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(TTrackRenderClass::SizeText(1074790400), QStringLiteral("1,00 GB"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  struct TCase
  {
    int Track;
    int Total;
    const char *Text;
  };
  for (const TCase c : {TCase{5, 0, "5"}, TCase{5, 12, "5/12"}, TCase{0, 12, ""}}) {
    Main->Execute(QStringLiteral("UPDATE tblDetail SET current_track=?, total_tracks=? WHERE Detail_ID=2"),
                  {c.Track, c.Total});
    EXPECT_TRUE(TrackPage(2).contains(QStringLiteral("track=\"%1\"").arg(QLatin1String(c.Text)))) << c.Text;
  }
}

TEST_F(TrackPageTest, ASubtrackShowsItsParentFilesValues)
{
  const QString xml = TrackPage(8);
  EXPECT_TRUE(xml.contains(QLatin1String("name=\"title\" displayname=\"Title\" id=\"-1\">Live Intro</field>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QLatin1String("name=\"album\" displayname=\"Album\" id=\"7\">Live &amp; Loud</field>")));
  EXPECT_TRUE(xml.contains(QLatin1String("name=\"tags\" displayname=\"Tags\" id=\"-1\">3</field>")));
  EXPECT_TRUE(xml.contains(QLatin1String("name=\"bitrate\" displayname=\"Bitrate\" id=\"-1\">192</field>")));
  EXPECT_TRUE(xml.contains(QLatin1String("name=\"encoded_by\" displayname=\"Encoded By\" id=\"-1\">Lame</field>")));
  EXPECT_TRUE(xml.contains(QLatin1String("name=\"current_track\" displayname=\"Track Number\" id=\"-1\">1</field>")));
  EXPECT_TRUE(xml.contains(QLatin1String("name=\"file_timestamp\"")))
      << "read through the parent, the row has no parent id of its own";
}

TEST_F(TrackPageTest, TheNowPlayingDocumentOfACuePointEqualsItsGoldenFile)
{
  Main->Execute(QStringLiteral(
      "INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) VALUES (8, 'Cue', 'Intro note')"));
  Main->Execute(QStringLiteral("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (8, 'Hello\r\nagain')"));
  Main->Execute(QStringLiteral("UPDATE tblDetail SET path=? WHERE Detail_ID=7"), {QStringLiteral("/music/live\\set")});
  TExternalDataExtractor::Clock = [] { return QDateTime(QDate(2024, 2, 15), QTime(12, 0)); };
  QString fragment;
  int plays = -1;
  TNowPlayingCue cue;
  cue.CueIndex = 0;
  cue.Title = QStringLiteral("Live Intro");
  cue.Genre = QStringLiteral("Disco");
  cue.Rating = 153;
  cue.Length = 95;
  TExternalDataHolder holder;
  TExternalDataExtractor::ExtractNowPlayingData(*Main, fragment, true, plays, 7, QStringLiteral("Disco"),
                                                QStringLiteral("Kano"), cue, Pictures + QLatin1Char('/'), &holder);
  const QString file = Folder + QStringLiteral("/now.xml");
  QString xml;
  TTrackRenderClass::RenderNowPlayingXML(Session, 7, kCharset, 0, QStringLiteral("ear_"), Pictures + QLatin1Char('/'),
                                         file, fragment, xml);
  ExpectWellFormed(xml);
  EXPECT_EQ(QString::fromLatin1(lumora::test::ReadFile(file)), xml) << "the file holds the returned text";
  EXPECT_TRUE(xml.contains(QLatin1String("filename=\"/music/live\\\\set/07.mp3\"")))
      << "the attribute doubles the backslash";
  EXPECT_TRUE(TrackPage(7).contains(QLatin1String("filename=\"/music/live\\set/07.mp3\"")));
  ExpectGolden(xml, QStringLiteral("nowplaying-7-cue-0.xml"));
  TExternalDataExtractor::Clock = [] { return QDateTime::currentDateTime(); };
}

} // namespace

} // namespace TrackPageTest_cpp
