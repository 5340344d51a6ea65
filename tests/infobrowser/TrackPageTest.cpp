// The track page and the now-playing document against hand-checked golden files on the seed
// collection, and the value forms of their fields.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"
#include "TrackFieldRows.h"

#include "core/text/L2TranslationUnit.h"
#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"
#include "infobrowser/pages/TrackRenderClassUnit.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

namespace TrackPageTest_cpp {

namespace {

// The now-playing test reads the written file back with fromLatin1, so this name and that decoding
// have to stay in step.
const QString kCharset = QStringLiteral("ISO-8859-1");

// Every test starts from the seed plus the edits in SetUp, and the golden files and many literal
// expectations rest on those values. Changing an edit here can therefore break tests that never
// mention it.
class TrackPageTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    // SizeText takes its decimal separator from the default locale, so the locale is pinned rather
    // than left to the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TNativeTexts::Install();
    // A fixed seed makes random choices repeat from run to run, which a comparison with a golden
    // file needs.
    TAbstractRenderClass::SeedRandom(11);
    // The rows must exist before the statements below: an UPDATE whose WHERE matches nothing
    // succeeds silently and would leave the tests without their values.
    Seed();
    // Track 1 gains comments, lyrics, sizes and a second performer of its title.
    for (const char *name : {"Third", "First", "Second"})
      Main->Execute(QStringLiteral("INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) VALUES (1, ?, ?)"),
                    {QString::fromLatin1(name), QStringLiteral("%1 & <more>").arg(QString::fromLatin1(name))});
    Main->Execute(QStringLiteral("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (1, ?)"),
                  {QStringLiteral("Line one\r\nLine <two>")});
    // The size is exactly 1024 * 1024 * 1024 bytes, the case ValueForms expects as "1024.00 MB"
    // and not as gigabytes.
    Main->Execute(QStringLiteral(
        "UPDATE tblDetail SET songlength=3725, filesize=1073741824, total_tracks=12, genre='Disco' WHERE Detail_ID=1"));
    Main->Execute(QStringLiteral("UPDATE tblDetail SET filesize=1074790400, title='I''m Ready' WHERE Detail_ID=3"));
    Main->Execute(
        QStringLiteral("UPDATE tblDetail SET artist='KANO', album='New York Cake', releasetype=2 WHERE Detail_ID=3"));
    Main->Execute(QStringLiteral(
        "UPDATE tblDetail SET album='First Light', AlbumSubtitle='Deluxe', releasetype=1 WHERE Detail_ID=1"));
    // Track 7 is the file that sub-track 8 belongs to. These values are set on row 7 only, so
    // finding them on the page of track 8 proves they were read through the parent. The ampersand
    // in the album also exercises escaping.
    Main->Execute(QStringLiteral(
        "UPDATE tblDetail SET tags=3, bitrate=192, frequency=44100, encoded_by='Lame', Quality=2, album='Live & Loud' "
        "WHERE Detail_ID=7"));
  }

  // The golden file with the folder filled in; GUID names of pictures compare as "{GUID}".
  void ExpectGolden(QString Xml, const QString &Golden)
  {
    // Only upper-case hexadecimal digits match, so a GUID written in lower case would stay in the
    // text and fail the comparison.
    Xml.replace(QRegularExpression(QStringLiteral("\\{[0-9A-F-]{36}\\}")), QStringLiteral("{GUID}"));
    Xml.replace(Folder, QStringLiteral("$FOLDER"));
    const QString expected =
        QString::fromUtf8(lumora::test::ReadFile(lumora::test::FixturePath(QStringLiteral("infobrowser/") + Golden)));
    // On a mismatch the text is saved with its placeholders already in place, so it can be
    // compared directly with the golden file.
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
  // The requested id is still echoed and the fields, comments and lyrics elements are still
  // written, but empty; the subtracks element is left out altogether.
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
  // 1073741824 / 1048576 is 1024.00, still shown in megabytes. One megabyte more is 1025 MB, and
  // 1025 / 1024 rounds to 1.00 GB.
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
  // A total of 0 drops the "/total" part, while a track number of 0 empties the whole attribute
  // even though a total of 12 is known.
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

// The fields of the track page the table gives a place: written in the table's order under the
// table's name and caption, with the track's value; on a sub-track's page from the row the table
// names (its own or its file's). The page writes no field that the table does not name, beside
// its own few.
TEST_F(TrackPageTest, EveryPageFieldOfTheTableIsWrittenInItsPlace)
{
  using lumora::test::kTrackPageFields;
  using lumora::test::TTrackPageRow;
  // Keyed by place, the map iterates in page order whatever the order of the table's rows. A
  // negative Page means the row has no place on the page.
  std::map<int, const TTrackPageRow *> byPlace;
  for (const TTrackPageRow &row : kTrackPageFields)
    if (row.Page >= 0) {
      // emplace refuses a key that is already present, so a second row with the same place is
      // reported instead of silently replacing the first.
      EXPECT_TRUE(byPlace.emplace(row.Page, &row).second) << row.Id << " shares place " << row.Page;
      EXPECT_STRNE(row.PageName, "") << row.Id << ": a place on the page without a name";
      EXPECT_TRUE(row.SubFile >= 0 || row.SubOwn >= 0) << row.Id << ": a sub-track's page does not read it";
    }
  // Rows of other kinds get no test value, and neither their text nor their position is compared
  // below.
  const auto written = [](const TTrackPageRow &Row) {
    const std::string_view kind = Row.PageKind;
    return kind == "Text" || kind == "Positive";
  };
  // Each value tells both its track and its field, so a wrong source row shows up. A "Positive"
  // row at place 4 gives 704 for track 7 and 804 for track 8; a text row named "album" gives "7 of
  // album". Places must stay below 100 or the numbers of two tracks could coincide.
  const auto valueOf = [](const TTrackPageRow &Row, int Detail) {
    return std::string_view(Row.PageKind) == "Positive" ? QString::number(100 * Detail + Row.Page)
                                                        : QStringLiteral("%1 of %2").arg(Detail).arg(Row.PageName);
  };
  // Track 7 is filled although its page is not rendered here, because it supplies the values track
  // 8 takes from its file. The column name is put into the statement as text, since a placeholder
  // can only bind a value; PageName must therefore be a real column of tblDetail.
  for (const int detail : {1, 7, 8})
    for (const auto &[place, row] : byPlace)
      if (written(*row) && *row->PageName)
        Main->Execute(QStringLiteral("UPDATE tblDetail SET %1 = ? WHERE Detail_ID = ?").arg(row->PageName),
                      {valueOf(*row, detail), detail});

  // The part after displayname skips further attributes such as id. The value is captured up to
  // the next "<" and so is still in its escaped form.
  const QRegularExpression field(QStringLiteral("<field name=\"([^\"]+)\" displayname=\"([^\"]*)\"[^>]*>([^<]*)"));
  const std::set<QString> others = {"tags", "vbr_cbr", "itemtype", "pics", "AddedDate", "file_timestamp"};
  for (const int detail : {1, 8}) {
    SCOPED_TRACE(detail);
    const QString xml = TrackPage(detail);
    // The map keeps just the last occurrence of a name, while the list beside it keeps sequence
    // and repeats. A field written twice thus passes the lookups but fails the final list
    // comparison.
    std::map<QString, std::pair<QString, QString>> shown;
    QStringList order;
    for (const QRegularExpressionMatch &match : field.globalMatch(xml)) {
      order << match.captured(1);
      shown[match.captured(1)] = {match.captured(2), match.captured(3)};
    }
    QStringList expected;
    for (const auto &[place, row] : byPlace) {
      const QString name = QLatin1String(row->PageName);
      if (!written(*row))
        continue;
      expected << name;
      const auto found = shown.find(name);
      // This has to be an ASSERT, because the iterator is dereferenced right after it.
      ASSERT_NE(found, shown.end()) << row->Id << ": the page has no field " << row->PageName;
      EXPECT_EQ(found->second.first,
                L2TranslationEngine().GetCategoryString(QStringLiteral("QueryBuilderListFields"), row->PageCaption))
          << row->Id;
      // The sub-track's own row wins when the table names both sources; row 7 is expected only
      // when SubOwn is negative. On page 1 the source is always track 1.
      const int from = detail == 8 && row->SubOwn < 0 ? 7 : detail;
      EXPECT_EQ(found->second.second, valueOf(*row, from).toHtmlEscaped()) << row->Id;
    }
    QStringList fields;
    for (const QString &name : order) {
      const bool named = std::any_of(std::begin(kTrackPageFields), std::end(kTrackPageFields),
                                     [&name](const TTrackPageRow &Row) { return name == QLatin1String(Row.PageName); });
      EXPECT_TRUE(named || others.count(name)) << "the page writes " << name.toStdString() << ", which names no field";
      // Names without a compared value are left out here, so they may stand anywhere between the
      // others without upsetting the order check.
      if (std::find(expected.begin(), expected.end(), name) != expected.end())
        fields << name;
    }
    EXPECT_EQ(fields, expected) << "in the table's order";
  }
}

TEST_F(TrackPageTest, TheNowPlayingDocumentOfACuePointEqualsItsGoldenFile)
{
  // The comment and lyrics go on row 8, whose title is that of the cue below, although both calls
  // further down name track 7.
  Main->Execute(QStringLiteral(
      "INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) VALUES (8, 'Cue', 'Intro note')"));
  Main->Execute(QStringLiteral("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (8, 'Hello\r\nagain')"));
  // The C++ literal holds a single backslash. The now-playing document is expected to show it
  // doubled, the track page unchanged.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET path=? WHERE Detail_ID=7"), {QStringLiteral("/music/live\\set")});
  // The clock is static and shared by the whole process, so it is fixed before the data is
  // extracted and set back at the end of the test.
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
  // This call has to come first: the fragment it is given is then handed to RenderNowPlayingXML
  // for the finished document.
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
  // ExpectGolden takes its text by value, so its placeholders do not alter xml here.
  ExpectGolden(xml, QStringLiteral("nowplaying-7-cue-0.xml"));
  TExternalDataExtractor::Clock = [] { return QDateTime::currentDateTime(); };
}

} // namespace

} // namespace TrackPageTest_cpp
