// Reports of the collection database: a linear template against a golden file on SQLite and on the
// scratch MariaDB, templates with sibling loops, the files and folders of a written report, and
// the limits of a preview.

#include "ReportFixture.h"

#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// Every test of this class runs once per engine, so the expected texts must hold for SQLite and
// MySQL alike.
class ReportRender : public ReportEngineFixture
{
protected:
  // Two albums: "Blue Train" with track 1 of 12 (two subtracks) and track 3 of 12, and "A Love
  // Supreme" with a custom item whose length is unknown.
  void AddCollection()
  {
    const int blue = AddAlbum(QStringLiteral("Blue Train"));
    const int supreme = AddAlbum(QStringLiteral("A Love Supreme"));
    const qint32 stamp = TVXAClassHelper::DateTimeToFileDate(QDateTime(QDate(2007, 3, 9), QTime(14, 5, 0)));
    // Track 3 is inserted before track 1, so a report in track order shows that it was sorted and
    // not just read in the order of the rows. The length of 3725 seconds is over an hour
    // (1:02:05), the other track's 59 is below a minute.
    AddListedTrack(blue, QStringLiteral("John Coltrane"), QStringLiteral("Moment's Notice"),
                   {{"current_track", 3},
                    {"total_tracks", 12},
                    {"songlength", 3725},
                    {"file_timestamp", stamp},
                    {"ItemType", 0},
                    {"tags", 3},
                    {"mixmaster", 0},
                    {"genre", "Jazz"}});
    // The ID is kept because the subtracks below hang on this track; their lengths, 30 and 29, add
    // up to its 59 seconds.
    const int title = AddListedTrack(blue, QStringLiteral("John Coltrane"), QStringLiteral("Blue Train"),
                                     {{"current_track", 1},
                                      {"total_tracks", 12},
                                      {"songlength", 59},
                                      {"file_timestamp", 0},
                                      {"ItemType", 0},
                                      {"tags", 2},
                                      {"mixmaster", 1},
                                      {"genre", "Jazz"}});
    // The empty QVariant is stored as NULL, which makes the length unknown rather than zero.
    AddListedTrack(supreme, QStringLiteral("John Coltrane"), QStringLiteral("Acknowledgement"),
                   {{"current_track", 1}, {"songlength", QVariant()}, {"ItemType", 99}, {"mixmaster", 0}});
    // Subtracks are rows of their own below the track; they have no artist row, so the main query
    // does not list them.
    for (const auto &[name, length] : {std::pair{"Intro", 30}, std::pair{"Theme", 29}})
      Main->Execute(
          QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, Parent_Detail_ID, path, filename, artist, "
                         "title, songlength, mixmaster) SELECT Volume_ID, Album_ID, Detail_ID, path, filename, ?, ?, "
                         "?, 1 FROM tblDetail WHERE Detail_ID = ?"),
          {QStringLiteral("Lee Morgan"), QLatin1String(name), length, title});
    // No WHERE: both albums get the same album artist.
    Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumArtist = ?"), {QStringLiteral("John Coltrane")});
  }
};

TEST_P(ReportRender, ALinearTemplateWritesAlbumsWithTheirTracksInOrder)
{
  AddCollection();
  const QString templateFile =
      Template(QStringLiteral("albums.txt"), ReadFile(FixturePath(QStringLiteral("reports/albums-tracks.template"))));
  auto parser = Parser(templateFile);
  // A track loop nested in an album loop can be written row by row as the query delivers them, so
  // the sorting is left to the database.
  EXPECT_TRUE(parser->IsLinear());
  // Album_ID comes after the name so that two albums of the same name do not mix their tracks. The
  // disc comes before the track number.
  EXPECT_EQ(parser->GetOrderByClause(), QStringLiteral("ORDER BY tblAlbums.AlbumName ASC, tblAlbums.Album_ID, "
                                                       "tblDetail.current_cd ASC, tblDetail.current_track ASC"));
  // Not const, because WriteReport takes the name by reference and may change its extension.
  QString file = Folder + QStringLiteral("/out/albums.txt");
  QString text;
  ASSERT_TRUE(parser->WriteReport(QString(), text, file));
  // The report goes to the file, and the text argument stays empty.
  EXPECT_TRUE(text.isEmpty());
  const QByteArray written = ReadFile(file);
  const QByteArray golden = ReadFile(FixturePath(QStringLiteral("reports/albums-tracks.txt")));
  // Compared as bytes, so line ends and encoding count as well.
  EXPECT_EQ(written, golden) << written.toStdString();
  // The tag pictures the report names were copied beside it, once each.
  EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/out/albums Resources/Tags/id3v2_16.gif")));
  // The file must not begin with the UTF-8 byte order mark.
  EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));

  // A track condition narrows the report and keeps the first-artist rule whole: the second artist
  // of a track does not list it twice.
  Main->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                               "SELECT Artist_ID, Detail_ID, 'Lee Morgan', 2 FROM tblArtist_x_Detail WHERE Detail_ID = "
                               "(SELECT MIN(Detail_ID) FROM tblDetail WHERE title = 'Blue Train')"));
  QString preview;
  // The condition contains an OR on purpose. Joined to the first-artist rule without brackets, AND
  // would bind to one side only, and the 'Blue Train' side would then list the track once for each
  // of its two artists.
  Parser(templateFile)
      ->RenderReport(QStringLiteral("WHERE tblDetail.title = 'Blue Train' OR tblDetail.title = 'Nothing'"), preview);
  EXPECT_EQ(preview.count(QStringLiteral("1/12. Blue Train")), 1);
  EXPECT_FALSE(preview.contains(QStringLiteral("Moment's Notice")));
  EXPECT_FALSE(preview.contains(QStringLiteral("A Love Supreme")));
}

TEST_P(ReportRender, AnAlbumsYearIsTheAlbumsOwnAndATracksYearItsOwn)
{
  // Ten tracks of 1999, and one of them later corrected to 2001: the album's summary takes the
  // new year, as its tile and row show it, and so does the album's line of a report.
  const int album = AddAlbum(QStringLiteral("Decade"));
  for (int track = 1; track <= 10; ++track)
    AddListedTrack(album, QStringLiteral("Ana Sol"), QStringLiteral("Song %1").arg(track),
                   {{"current_track", track}, {"recyear", 1999}, {"relyear", 1999}});
  Main->Execute(QStringLiteral("UPDATE tblDetail SET recyear = 2001, relyear = 2001 WHERE title = 'Song 7'"));
  // The UPDATE above went straight to the tracks, so the album's stored year is still to be
  // recomputed.
  Module->UpdateAlbumSummary(album, true);
  // A precondition for the rest: the album takes 2001 although nine of its ten tracks say 1999.
  // Only when the two years differ can the report show which one it read.
  ASSERT_EQ(Value(QStringLiteral("SELECT ReleaseYear FROM tblAlbums WHERE Album_ID = ?"), {album}).toInt(), 2001);
  // In an "if" group of the album too; each track keeps its own year.
  const QString text = Preview("<!-- {repeat_begin(albums, album)} --><!-- {if_begin(x)} -->{album} ({year}):"
                               "<!-- {if_end} --><!-- {repeat_begin(t, track)} -->{year} <!-- {repeat_end} -->"
                               "<!-- {repeat_end} -->");
  // The same token {year} gives the album's year in the album loop and the track's own in the
  // track loop: 2001 once in the heading and once for the seventh track.
  EXPECT_EQ(text, QStringLiteral("Decade (2001):1999 1999 1999 1999 1999 1999 2001 1999 1999 1999 "));
  // An album without a year of its own falls back to its first track's, as before.
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET ReleaseYear = NULL"));
  // With the album's year NULL the value comes from the track that sorts first, which is of 1999.
  EXPECT_TRUE(Preview("<!-- {repeat_begin(albums, album)} -->{year}<!-- {repeat_end} -->").startsWith("1999"));
}

TEST_P(ReportRender, SiblingLoopsSortAndFilterTheRowsThemselves)
{
  AddCollection();
  // Its track has the genre "jazz" in small letters, to be grouped with the "Jazz" of the other
  // album.
  const int jazz = AddAlbum(QStringLiteral("Ballads"));
  AddListedTrack(jazz, QStringLiteral("Lee Morgan"), QStringLiteral("Candy"),
                 {{"current_track", 2}, {"genre", "jazz"}});
  // Two loops side by side need the same rows in two different orders, first by album and then by
  // genre, which no single ORDER BY can give.
  const QString templateFile =
      Template(QStringLiteral("sides.txt"),
               "<!-- {repeat_begin(albums, album)} -->[{counter(albums)} {album}]<!-- {repeat_end} -->{total(albums)}\n"
               "<!-- {repeat_begin(genres, genre, desc)} -->({counter(genres)} {genre}:<!-- {repeat_begin(t, track)} "
               "-->{title};<!-- {repeat_end} -->)<!-- {repeat_end} -->");
  auto parser = Parser(templateFile);
  EXPECT_FALSE(parser->IsLinear());
  // The query leaves the rows unsorted because each loop sorts them for itself.
  EXPECT_FALSE(parser->MainQuery(QString()).contains(QStringLiteral("ORDER BY")));
  QString text;
  parser->RenderReport(QString(), text);
  // Albums by name; genres descending with "Jazz" and "jazz" as one group, tracks by number; the
  // genre without a value is a group like the others.
  EXPECT_EQ(text, QStringLiteral("[1 A Love Supreme][2 Ballads][3 Blue Train]3\r\n"
                                 "(1 Jazz:Blue Train;Candy;Moment's Notice;)(2 :Acknowledgement;)"));
}

TEST_P(ReportRender, ALinearReportReadsOnlyItsColumnsAndLosesNoValue)
{
  AddCollection();
  // Fills further columns, so that more tokens have a value that would be lost if their column
  // were not read.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET total_cds = 2, current_cd = 1, relyear = 1957, rating = 204, "
                               "Quality = 3, comment = 'mono', bitrate = 192"));
  // Each token alone (its value may rest on columns that no other token of the template reads),
  // inside an album and a track loop: the columns the template names give the same text as all.
  int compared = 0;
  for (quint8 code = 1; code < rftCount; ++code) {
    if (code == rft_resource_dir)
      continue;
    const QByteArray token = TAbstractHTMLTemplateParser::FieldTokenName(code);
    auto parser = Parser(
        Template(QStringLiteral("token.txt"), "<!-- {repeat_begin(a, album)} --><!-- {repeat_begin(t, track)} -->{" +
                                                  token + "}|<!-- {repeat_end} --><!-- {repeat_end} -->"));
    // Only a linear template takes the path under test, in which rows are rendered as they are
    // read.
    ASSERT_TRUE(parser->IsLinear());
    const QString sql = parser->MainQuery(QString());
    // Renders the same query with a given column list; an empty list reads all columns. The data
    // set is opened anew for each call because a render uses up its rows.
    const auto render = [&](const QStringList &Columns) {
      TAdoDataSet rows(*Main);
      rows.Open(sql);
      TReportCursor cursor(rows, -1, Columns);
      std::vector<TLoopItem> items;
      return parser->RenderChildren(parser->Tree(), &items, cursor);
    };
    const QString whole = render({});
    // ColumnsRead must name every column the token's value rests on. If one is left out, this text
    // differs from the one made with all columns, and the message names the token.
    EXPECT_EQ(render(parser->ColumnsRead()).toStdString(), whole.toStdString()) << token.toStdString();
    // Each of the three listed tracks ends in one '|', so three of them mean that the token was
    // rendered for all the rows. Tokens that give another number are compared but not counted.
    compared += whole.count(QLatin1Char('|')) == 3;
  }
  // Keeps the loop from passing on empty texts: two empty renders are equal too.
  EXPECT_GT(compared, 60);
}

TEST_P(ReportRender, AReportWrittenInsideATransactionListsItsRows)
{
  AddCollection();
  auto parser =
      Parser(Template(QStringLiteral("titles.txt"), "<!-- {repeat_begin(t, track)} -->{title};<!-- {repeat_end} -->"));
  // The new track is not committed when the report is written. Only a query on the same connection
  // is sure to see it, so this fails if WriteReport reads through another one.
  Main->BeginTrans();
  AddListedTrack(AddAlbum(QStringLiteral("Giant Steps")), QStringLiteral("John Coltrane"), QStringLiteral("Naima"));
  QString file = Folder + QStringLiteral("/out/titles.txt"), text;
  const bool written = parser->WriteReport(QString(), text, file);
  // Rolled back before the assertion, which could otherwise leave the test with the transaction
  // open.
  Main->RollbackTrans();
  ASSERT_TRUE(written);
  EXPECT_TRUE(ReadFile(file).contains("Naima;")) << ReadFile(file).toStdString();
}

// An empty condition and one that is true for every track must give the same text, whichever query
// each of them leads to.
TEST_P(ReportRender, APreviewOfTheWholeCollectionListsWhatAConditionOnEveryTrackLists)
{
  AddCollection();
  // A second album of the same name, an album without a name, and two tracks of one album that
  // sort alike (no numbers) whose artist rows were written in the other order.
  const int second = AddAlbum(QStringLiteral("Blue Train"));
  AddListedTrack(second, QStringLiteral("Lee Morgan"), QStringLiteral("Locomotion"), {{"current_track", 2}});
  // The empty name also has to sort the same way on both engines: first when ascending, as the
  // last check shows.
  const int unnamed = AddAlbum(QStringLiteral(""));
  const int first = AddListedTrack(unnamed, QStringLiteral("Lee Morgan"), QStringLiteral("Untitled A"));
  AddListedTrack(unnamed, QStringLiteral("Lee Morgan"), QStringLiteral("Untitled B"));
  // Deleting and inserting again puts the artist row of "Untitled A" behind that of "Untitled B",
  // while its track ID stays the lower one. A report that followed the artist rows would list B
  // first.
  Main->Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE Detail_ID = ?"), {first});
  Main->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                               "SELECT Artist_ID, ?, ArtistName, 1 FROM tblArtists WHERE ArtistName = 'Lee Morgan'"),
                {first});
  // A track whose only artist is a second artist is in neither.
  const int unlisted = AddListedTrack(second, QStringLiteral("Lee Morgan"), QStringLiteral("Unlisted"));
  // Order number 1 marks the first artist; with only a 2 left, the track has none and drops out of
  // the report.
  Main->Execute(QStringLiteral("UPDATE tblArtist_x_Detail SET OrderNumber = 2 WHERE Detail_ID = ?"), {unlisted});

  for (const char *direction : {"asc", "desc"}) {
    const QByteArray text =
        QByteArray("<!-- {repeat_begin(a, album, ") + direction +
        ")} -->[{album} {album_artist}]<!-- {repeat_begin(t, track)} -->{track} {title} {artist} {time};"
        "<!-- {repeat_end} --><!-- {repeat_end} -->";
    const QString whole = Preview(text);
    // Compared with the text under a condition, in both sort directions of the album loop.
    EXPECT_EQ(whole.toStdString(), Preview(text, QStringLiteral("WHERE 1 = 1")).toStdString()) << direction;
    // Descending applies to the albums only: tracks that sort alike keep A before B in both
    // directions.
    EXPECT_LT(whole.indexOf(QStringLiteral("Untitled A")), whole.indexOf(QStringLiteral("Untitled B"))) << direction;
    // Two albums of one name stay two groups, which shows that they are told apart by ID and not
    // by name.
    EXPECT_EQ(whole.count(QStringLiteral("[Blue Train")), 2) << whole.toStdString();
    EXPECT_FALSE(whole.contains(QStringLiteral("Unlisted")));
  }
  // The text begins with a bare semicolon, which is the album without a name.
  EXPECT_EQ(Preview("<!-- {repeat_begin(a, album)} -->{album};<!-- {repeat_end} -->"),
            QStringLiteral(";A Love Supreme;Blue Train;Blue Train;"));
}

// Makes one copy of each test per engine; EngineName supplies the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ReportRender, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL), EngineName);

// Runs on the fixture's own engine only, as these tests are about files and folders rather than
// SQL.
class ReportFiles : public ReportFixture
{
protected:
  // A tagged MP3 whose front cover names itself "../../x".
  QString TaggedFile()
  {
    const QString wav = Folder + QStringLiteral("/base.wav");
    const QString mp3 = Folder + QStringLiteral("/music/tagged.mp3");
    QDir().mkpath(Folder + QStringLiteral("/music"));
    // A tenth of a second of sine tone is enough for a real MP3. EXPECT is used throughout because
    // the function returns a path.
    EXPECT_EQ(RunProgram(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.1", "sine", "440"}),
              0);
    EXPECT_EQ(RunProgram(QStringLiteral("lame"), {"--quiet", wav, mp3}), 0);
    QByteArray err;
    // The picture data is 2 + 200 = 202 bytes, the size by which the test recognises it after the
    // report has copied it. The description tries to lead two folders up.
    EXPECT_EQ(
        RunProgram(
            QStringLiteral("/usr/bin/python3"),
            {"-c",
             "import sys\nfrom mutagen.id3 import ID3, APIC, USLT\nt = ID3()\n"
             "t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='../../x', data=b'\\xff\\xd8' + b'j' * 200))\n"
             "t.add(USLT(encoding=3, lang='eng', desc='', text='la la'))\nt.save(sys.argv[1])\n",
             mp3},
            nullptr, &err),
        0)
        << err.toStdString();
    return mp3;
  }
};

TEST_F(ReportFiles, AWrittenReportKeepsItsPicturesAndResourcesBesideIt)
{
  const QString mp3 = TaggedFile();
  const int album = AddAlbum(QStringLiteral("Blue Train"));
  // Begins with the two bytes that open a JPEG, from which a .jpg name can follow; the rest is
  // filler, as only the bytes are compared.
  const QByteArray cover = QByteArray("\xff\xd8") + QByteArray(300, 'c');
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"), {cover, album});
  const int track =
      AddListedTrack(album, QStringLiteral("John Coltrane"), QStringLiteral("Locomotion"), {{"rating", 204}});
  // AddListedTrack stores a made-up path, so the row is pointed at the real MP3; otherwise there
  // would be no tag to take the picture and the lyrics from.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET path = ?, filename = ? WHERE Detail_ID = ?"),
                {QFileInfo(mp3).path(), QFileInfo(mp3).fileName(), track});
  lumora::test::WriteFile(Folder + QStringLiteral("/secret.txt"), "outside");
  // The rating picture is used twice but may be copied only once. The '#' and the '|' characters
  // are marks by which the test cuts the values out of the report again.
  const QString templateFile =
      Template(QStringLiteral("list.html"),
               "<html><body><!-- {repeat_begin(a, album)} -->{image} {rating(image)} {rating(image)} "
               "#{image_name(front cover)}|{lyrics}|{resource_dir(../../../secret.txt)}"
               "<!-- {repeat_end} --></body></html>");
  QString file = Folder + QStringLiteral("/out/report.txt");
  QString text;
  ASSERT_TRUE(Parser(templateFile)->WriteReport(QString(), text, file));
  // The name asked for ended in .txt; the template is .html, so the report takes that extension
  // and the new name is handed back in file.
  EXPECT_EQ(file, Folder + QStringLiteral("/out/report.html"));
  const QString report = QString::fromUtf8(ReadFile(file));
  // The album's picture is named after its ID, in a folder named after the report.
  const QString albumPicture = QStringLiteral("report Images/%1.jpg").arg(album);
  EXPECT_TRUE(report.startsWith(QStringLiteral("<html><body><img src=\"%1\" border=\"0\"> "
                                               "<img src=\"report Resources/Rating/rating8.gif\" border=\"0\"> "
                                               "<img src=\"report Resources/Rating/rating8.gif\" border=\"0\"> #")
                                    .arg(albumPicture)))
      << report.toStdString();
  EXPECT_EQ(ReadFile(Folder + QStringLiteral("/out/") + albumPicture), cover);
  // The rating of 204 is eight tenths of 255, hence rating8.gif, and the copy must equal the
  // resource byte for byte.
  EXPECT_EQ(ReadFile(Folder + QStringLiteral("/out/report Resources/Rating/rating8.gif")),
            ReadFile(Folders.Resources + QStringLiteral("Rating/rating8.gif")));
  // The tag's picture lands inside the images folder whatever its description says.
  const QString tagPicture = report.section(QLatin1Char('#'), 1).section(QLatin1Char('|'), 0, 0);
  EXPECT_TRUE(tagPicture.startsWith(QStringLiteral("report Images/"))) << report.toStdString();
  EXPECT_TRUE(TAbstractHTMLTemplateParser::IsInsideFolder(Folder + QStringLiteral("/out/") + tagPicture,
                                                          Folder + QStringLiteral("/out/report Images")));
  // 202 bytes is the picture from the MP3's tag; the album's cover has 302, so the two cannot be
  // confused.
  EXPECT_EQ(ReadFile(Folder + QStringLiteral("/out/") + tagPicture).size(), 202);
  EXPECT_EQ(report.section(QLatin1Char('|'), 1, 1), QStringLiteral("la la"));
  // A resource name cannot climb out of the resources: nothing outside them is copied.
  EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/out/report Resources/secret.txt")));
  EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/out/secret.txt")));
  QStringList written;
  // Lists every file below the output folder, hidden ones included. The 5 is the length of
  // "/out/", so the names are relative to that folder.
  for (QDirIterator it(Folder + QStringLiteral("/out"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();)
    written << it.next().mid(Folder.size() + 5);
  // Both lists are sorted because a folder is read in no fixed order.
  written.sort();
  QStringList expected = {albumPicture, tagPicture, QStringLiteral("report Resources/Rating/rating8.gif"),
                          QStringLiteral("report.html")};
  expected.sort();
  // An exact list, so a stray or doubled copy fails the test as surely as a missing one.
  EXPECT_EQ(written, expected) << written.join(',').toStdString();
}

TEST_F(ReportFiles, TheSampleTemplatesMakeValidReports)
{
  const int album = AddAlbum(QStringLiteral("Blue Train"));
  AddListedTrack(album, QStringLiteral("John Coltrane"), QStringLiteral("Locomotion"),
                 {{"current_track", 1}, {"rating", 153}, {"songlength", 434}});
  // Has no length and no rating, so the templates must cope with missing values too.
  AddListedTrack(album, QStringLiteral("John Coltrane"), QStringLiteral("Lazy Bird"), {{"current_track", 2}});
  QString html = Folder + QStringLiteral("/out/sample.html");
  QString text;
  // Reads the template from the source tree and not from a copy, so a change to the shipped sample
  // is tested here.
  ASSERT_TRUE(Parser(SourceDir() + QStringLiteral("/resources/reports/templates/albums.html"))
                  ->WriteReport(QString(), text, html));
  QByteArray out, err;
  // xmllint only parses the page, as --noout suppresses its output; a non-zero exit code fails the
  // test with the parser's messages.
  EXPECT_EQ(
      RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), html}, &out, &err), 0)
      << err.toStdString();
  const QString report = QString::fromUtf8(ReadFile(html));
  EXPECT_TRUE(report.contains(QStringLiteral("<h2>1. Blue Train</h2>")));
  EXPECT_TRUE(report.contains(QStringLiteral("<p class=\"footer\">1 albums</p>")));
  EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/out/sample Resources/albums.css")));

  QString csv = Folder + QStringLiteral("/out/tracks.csv");
  ASSERT_TRUE(Parser(SourceDir() + QStringLiteral("/resources/reports/templates/tracks.csv"))
                  ->WriteReport(QString(), text, csv));
  const QStringList lines = QString::fromUtf8(ReadFile(csv)).split(QStringLiteral("\r\n"));
  // Four parts: the heading, two tracks, and the empty string after the last CR LF. A missing
  // final line end would give three.
  ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
  // The second field is empty, and still quoted, so that the fields after it keep their places.
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Blue Train\";\"\";\"1\";\"Locomotion\";\"John Coltrane\"")));
  EXPECT_TRUE(lines[2].contains(QStringLiteral("\"Lazy Bird\"")));
  EXPECT_EQ(lines[3], QString());
}

TEST_F(ReportFiles, AReportThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
  AddListedTrack(AddAlbum(QStringLiteral("A")), QStringLiteral("B"), QStringLiteral("C"));
  // A plain file in the place of the output folder: no folder can be made there, whatever rights
  // the user has.
  lumora::test::WriteFile(Folder + QStringLiteral("/blocker"), "a file where a folder should be");
  // Must exist before the report is written, as it records the message instead of a box that would
  // wait for an answer.
  TScriptedMessageBoxService messages;
  QString file = Folder + QStringLiteral("/blocker/report.txt");
  QString text;
  EXPECT_FALSE(Parser(Template(QStringLiteral("t.txt"), "{title}"))->WriteReport(QString(), text, file));
  // Exactly one message, so the failure is not reported a second time on the way out.
  ASSERT_EQ(messages.Asked().size(), 1);
  EXPECT_TRUE(messages.Asked()[0].startsWith(QLatin1String(TMLWDBTemplateParser::kWriteErrorMessage)));
  EXPECT_TRUE(messages.Asked()[0].contains(QStringLiteral("report.txt")));
}

TEST_F(ReportFiles, APreviewStopsAfterFiveHundredRows)
{
  const int album = AddAlbum(QStringLiteral("Many"));
  const int artist = AddArtist(QStringLiteral("Someone"));
  // The recursive query counts from 1 to 600 and inserts all the tracks in one statement, 100 more
  // than a preview shows.
  Main->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                               "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, title, current_track) "
                               "SELECT ?, ?, '/m', 'f' || i || '.mp3', 'T' || i, i FROM n"),
                {VolumeId, album});
  // Without a first-artist row a track is not listed, so each one gets its row here.
  Main->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                               "SELECT ?, Detail_ID, 'Someone', 1 FROM tblDetail"),
                {artist});
  const QString templateFile =
      Template(QStringLiteral("t.txt"), "<!-- {repeat_begin(t, track)} -->x<!-- {repeat_end} -->{total(t)}");
  auto parser = Parser(templateFile);
  QString text;
  parser->RenderReport(QString(), text);
  // The total counts the rows that were read, so it says 500 as well and not 600.
  EXPECT_EQ(text, QString(500, QLatin1Char('x')) + QStringLiteral("500"));
  QString file = Folder + QStringLiteral("/all.txt");
  // The limit belongs to the preview: the same template written to a file lists all 600 tracks,
  // and its total agrees.
  ASSERT_TRUE(Parser(templateFile)->WriteReport(QString(), text, file));
  EXPECT_EQ(QString::fromUtf8(ReadFile(file)), QString(600, QLatin1Char('x')) + QStringLiteral("600"));
}

} // namespace
