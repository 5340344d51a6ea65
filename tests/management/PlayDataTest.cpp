// Play data between collections: the file the export writes (against a golden file), the export
// types' day ranges, the matching of items to tracks, the proposals, and the import into a real
// collection and into the files' tags, read back by mutagen.

#include "ManagementUiFixture.h"

#include "core/files/ToolFileListUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "management/playdata/PlayDataExchangeUnit.h"
#include "platform/AdoConnection.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>

namespace {

namespace PD = PlayDataExchange;

// A file that cannot be opened reads as empty, the same as a file with no content. Callers that
// compare two files must first make sure the expected one is not empty.
QByteArray readAllOf(const QString &FileName)
{
  QFile file(FileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the calling test, and needs the void return type.
// The QFile destructor closes and flushes the file, so it can be read as soon as the helper
// returns.
void writeFile(const QString &FileName, const QByteArray &Data)
{
  QFile file(FileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Data);
}

class PlayData : public ManagementUiFixture
{
protected:
  // The tests fill this aggregate by position, so the order of the fields matters: inserting or
  // moving one silently shifts values in the calls below. Trailing fields that are left out keep
  // their defaults.
  struct TTrack
  {
    QString Path, File, Artist, Title, Album;
    int Length = 200;
    qint64 Size = 4000000;
    int Vbr = 0, Bitrate = 128, Frequency = 44100, Counter = 0, Rating = 0;
    // A day number counted from 1899-12-30 with the time of day as the fraction: 39448.75 is 1
    // January 2008, 18:00. Zero means never played.
    double LastPlayed = 0;
  };
  // Inserts the row and returns its new key. The bound values must follow the column list, in
  // which playcounter comes before rating. A LastPlayed of 0 is bound as the plain number 0.0 and
  // not converted to a date, so "never played" stays zero in the table.
  int AddTrack(const TTrack &Track)
  {
    return int(Main->InsertAndGetKey(
        QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, artist, title, album, songlength, filesize, "
                       "vbr_cbr, bitrate, "
                       "frequency, playcounter, rating, lastplayed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {VolumeId, Track.Path, Track.File, Track.Artist, Track.Title, Track.Album, Track.Length, Track.Size, Track.Vbr,
         Track.Bitrate, Track.Frequency, Track.Counter, Track.Rating,
         Track.LastPlayed == 0 ? QVariant(0.0) : QVariant(DayNumberToDateTime(Track.LastPlayed))},
        QStringLiteral("tblDetail")));
  }
  QString Scratch(const QString &Name) { return lumora::test::MakeTempDir("playdata") + "/" + Name; }
  // The detail ids the export type selects for today's day number Today (offset 0).
  QList<int> Exported(int Type, int Today, const QDate &Picked = {})
  {
    // Makes a round trip: build the filter, export with it, load the file again and collect the
    // track each item was matched to. The result thus depends on the matching as well as on the
    // filter, and test tracks must be distinct enough to find their own rows. BuildExportFilter
    // has to run before the export because it fills values with the parameters for the
    // placeholders in its text.
    QVariantList values;
    const QString filter = PD::BuildExportFilter(Type, 1, Today, 0, Picked, values);
    const QString file = Scratch("export.xml");
    PD::ExportPlayData(*Main, filter, values, file);
    QList<int> ids;
    for (const TPlayDataImportNode &row : PD::LoadImportFile(file, *Main))
      ids << row.DetailId;
    // Sorting makes the comparison independent of the order in which the export writes its rows.
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(PlayData, TheExportWritesTheGoldenFileInAnyLocale)
{
  // The accent, the ampersand and the angle brackets exercise the encoding and the XML escaping.
  // The two history rows below it, 39447.5 and 39448.75, are noon on 31 December 2007 and 18:00
  // the next day.
  const int first = AddTrack({"/music/Café", "01 Blue Sky.mp3", "Café & Co", "Blue Sky", "Night <Live>", 215, 3456789,
                              1, 192, 44100, 7, 204, 39448.75});
  Main->Execute("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)", {first, DayNumberToDateTime(39447.5)});
  Main->Execute("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)", {first, DayNumberToDateTime(39448.75)});
  AddTrack({"/music/Other", "02.mp3", "Nobody", "Quiet", "", 100, 1000, 0, 128, 44100, 0, 0, 0});
  // A row with an empty file name, which the export filter leaves out.
  AddTrack({"/music/Other", "", "Stream", "No File", "", 100, 1000});
  const QByteArray golden = readAllOf(lumora::test::SourceDir() + "/tests/fixtures/playdata/export-golden.xml");
  // Without this check a missing golden file would read as empty and could equal an empty export.
  ASSERT_FALSE(golden.isEmpty());
  // German writes the decimal separator as a comma, so a number formatted through the default
  // locale would change the bytes in the second round.
  for (const char *locale : {"en_US", "de_DE"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    QVariantList values;
    const QString file = Scratch("export.xml");
    PD::ExportPlayData(*Main, PD::BuildExportFilter(PD::etAllFiles, 1, 46000, 0, {}, values), values, file);
    EXPECT_EQ(readAllOf(file), golden) << locale;
  }
  // The default locale belongs to the whole process. Left at de_DE, it would carry over into later
  // tests.
  QLocale::setDefault(QLocale::c());

  // Nothing played today: the two lines only.
  QVariantList values;
  const QString file = Scratch("empty.xml");
  PD::ExportPlayData(*Main, PD::BuildExportFilter(PD::etToday, 1, 46000, 0, {}, values), values, file);
  EXPECT_EQ(readAllOf(file), QByteArray("<items id=\"lmm-syncdata\">\r\n</items>\r\n"));
}

TEST_F(PlayData, TheExportTypesCoverTheirDays)
{
  // Today is Wednesday 12 March 2025.
  const QDate today(2025, 3, 12);
  // The day number of the test's today, 45728. The filter gets today as a parameter, so the result
  // does not depend on the clock.
  const int t = int(QDate(1899, 12, 30).daysTo(today));
  // Adds a track played at noon the given number of days ago. The sizes lie 10000 bytes apart,
  // more than the widest tolerance of 8192 in the matching rules, which helps each exported item
  // find its own row again in Exported.
  const auto played = [&](int DaysAgo, bool WithFile = true) {
    return AddTrack({"/music", WithFile ? QString::number(DaysAgo) + ".mp3" : QString(), "A", QString::number(DaysAgo),
                     "", 200, 1000 + DaysAgo * 10000, 0, 128, 44100, 1, 0, t - DaysAgo + 0.5});
  };
  // The declarators are evaluated from left to right, so the ids follow the order of insertion,
  // and the expected lists below are written in that order. The pairs 7/8, 90/91 and 360/361 sit
  // on either side of a range's edge.
  const int d0 = played(0), d1 = played(1), d2 = played(2), d7 = played(7), d8 = played(8), d31 = played(31),
            d90 = played(90), d91 = played(91), d360 = played(360), d361 = played(361);
  played(0, false); // no file name: never exported
  // LastPlayed stays 0 here, so only the type without a day range may select this track.
  const int never = AddTrack({"/music", "never.mp3", "A", "never", "", 200, 99999999});
  const QList<int> all{d0, d1, d2, d7, d8, d31, d90, d91, d360, d361, never};
  struct TCase
  {
    int Type;
    QDate Picked;
    QList<int> Ids;
  };
  // With today at 45728, the last week starts at 45721: the track played 7 days ago is in, the one
  // from 8 days ago is out. The specific month takes any day within it: 14 February selects the
  // track of 9 February, 31 days ago. The last year reaches back 360 days, so 361 is already
  // outside.
  const TCase cases[] = {
      {PD::etToday, {}, {d0}},
      {PD::etYesterdayAndToday, {}, {d0, d1}},
      {PD::etLastWeek, {}, {d0, d1, d2, d7}},
      // Sunday 9 March: Monday 3 March (9 days ago) to that Sunday (3 days ago).
      {PD::etSpecificWeek, QDate(2025, 3, 9), {d7, d8}},
      // March has 31 days.
      {PD::etLastMonth, {}, {d0, d1, d2, d7, d8, d31}},
      {PD::etLastThreeMonths, {}, {d0, d1, d2, d7, d8, d31, d90}},
      {PD::etSpecificMonth, QDate(2025, 2, 14), {d31}},
      {PD::etLastYear, {}, {d0, d1, d2, d7, d8, d31, d90, d91, d360}},
      {PD::etAllFiles, {}, all},
  };
  // The captions are looked up by the type's value, so their list must keep the same order as the
  // types.
  for (const TCase &c : cases)
    EXPECT_EQ(Exported(c.Type, t, c.Picked), c.Ids) << PD::ExportTypeCaptions().at(c.Type).toStdString();
  // The engines' own day expressions.
  QVariantList values;
  // The second argument selects the engine, and with it the SQL that turns a date into a day
  // number. The fourth is a day offset subtracted from today, which is why the bound value checked
  // next is 45726 and not 45728.
  EXPECT_EQ(PD::BuildExportFilter(PD::etToday, 3, t, 2, {}, values),
            "WHERE (datediff(tblDetail.LastPlayed, '1899-12-30') = ?) AND filename <> ''");
  EXPECT_EQ(values, QVariantList{t - 2});
  EXPECT_EQ(PD::BuildExportFilter(PD::etLastWeek, 2, t, 0, {}, values),
            "WHERE (Cast(Convert(Float, tblDetail.LastPlayed) AS INT) >= ?) AND filename <> ''");
}

TEST(PlayDataMatching, SoundexAndTheCandidateRules)
{
  // Each word covers a rule of the code. In Ashcraft the s and c share a digit and the h between
  // them does not separate them, so they count once. In Tymczak the vowel does separate z from k,
  // which gives a second 2. In Pfister the f falls away because it shares the digit of the first
  // letter. Lee is padded with zeros, and the apostrophe in O'Hara is ignored.
  const std::pair<const char *, const char *> codes[] = {{"Robert", "R163"},  {"Rupert", "R163"},  {"Ashcraft", "A261"},
                                                         {"Tymczak", "T522"}, {"Pfister", "P236"}, {"Lee", "L000"},
                                                         {"O'Hara", "O600"}};
  for (const auto &[text, code] : codes)
    EXPECT_EQ(PD::Soundex(text), code) << text;

  // An Id of -1 stands for "no track"; the wanted item has it because it comes from a file and not
  // from the collection.
  const auto item = [](const char *File, const char *Artist, const char *Title, qint64 Size, int Id = -1) {
    TCompareItem c;
    c.DetailId = Id;
    c.FileName = QString::fromUtf8(File);
    c.Artist = QString::fromUtf8(Artist);
    c.Title = QString::fromUtf8(Title);
    c.FileSize = Size;
    return c;
  };
  // The Windows path is deliberate: the candidates use forward slashes, so the file name has to be
  // found after either separator, and it is compared without regard to case. All size limits in
  // the cases are measured from 100000.
  const TCompareItem wanted = item("C:\\Music\\blue.mp3", "The Cramps", "Blue Sky", 100000);
  struct TCase
  {
    const char *Name;
    std::vector<TCompareItem> Candidates;
    // The id of the candidate that must win, or -1 when none may be taken.
    int Expected;
  };
  // The rules apply in order. A lone candidate needs only the right size: 102048 is exactly 2048
  // off and passes, 102049 does not. With several, a file name match decides alone, even when its
  // size rules it out and a perfect artist and title follow. Only then do artist and title count,
  // where "The Krampz" and "The Cramps" both have the Soundex code T265. The candidate X/Y with
  // size 0 is there just to keep the lone-candidate rule from applying.
  const TCase cases[] = {
      {"one candidate within 2048 bytes", {item("/m/other.mp3", "X", "Y", 102048, 1)}, 1},
      {"one candidate 2049 bytes off", {item("/m/other.mp3", "X", "Y", 102049, 1)}, -1},
      {"a file-name match within 2048 bytes",
       {item("/m/BLUE.mp3", "X", "Y", 101000, 1), item("/m/z.mp3", "The Cramps", "Blue Sky", 100000, 2)},
       1},
      {"a file-name match too far off ends the search",
       {item("/m/blue.mp3", "X", "Y", 190000, 1), item("/m/z.mp3", "The Cramps", "Blue Sky", 100000, 2)},
       -1},
      {"equal artist and title within 2048",
       {item("/m/a.mp3", "the cramps", "blue sky", 98000, 1), item("/m/b.mp3", "X", "Y", 0, 2)},
       1},
      {"equal artist and title too far off",
       {item("/m/a.mp3", "The Cramps", "Blue Sky", 90000, 1), item("/m/b.mp3", "X", "Y", 0, 2)},
       -1},
      {"equal artist, similar title, no size test",
       {item("/m/a.mp3", "The Cramps", "Blu Skie", 1, 1), item("/m/b.mp3", "X", "Y", 0, 2)},
       1},
      {"similar artist, equal title within 8192",
       {item("/m/a.mp3", "The Krampz", "Blue Sky", 108192, 1), item("/m/b.mp3", "X", "Y", 0, 2)},
       1},
      {"similar artist, equal title 8193 off",
       {item("/m/a.mp3", "The Krampz", "Blue Sky", 108193, 1), item("/m/b.mp3", "X", "Y", 0, 2)},
       -1},
      {"similar artist, similar title",
       {item("/m/a.mp3", "The Krampz", "Blu Skie", 1, 1), item("/m/b.mp3", "X", "Y", 0, 2)},
       1},
      {"the last qualifying candidate wins",
       {item("/m/a.mp3", "The Cramps", "Blue Sky", 100000, 1), item("/m/b.mp3", "X", "Y", 0, 2),
        item("/m/c.mp3", "The Cramps", "Blue Sky", 100500, 3)},
       3},
      {"no candidate", {}, -1},
      {"the item's own full name before a name alike in another folder",
       {item("/m/a/blue.mp3", "X", "Y", 100000, 1), item("C:\\Music\\blue.mp3", "Z", "W", 100000, 2)},
       2},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(PD::FindMatchingTrack(wanted, c.Candidates).DetailId, c.Expected) << c.Name;
}

// A matched row is proposed for update only when neither rating nor counter would drop and at
// least one rises. A rating of 150 over 100 is still refused if the counter falls from 5 to 4.
// Identical means that both are equal, so a row that would go down is neither Update nor
// Identical.
TEST(PlayDataMatching, OnlyWhatGoesUpIsProposed)
{
  struct TCase
  {
    int NewRating, NewCounter, Rating, Counter;
    bool Update, Identical;
  };
  const TCase cases[] = {
      {100, 5, 100, 5, false, true}, {150, 5, 100, 5, true, false}, {50, 5, 100, 5, false, false},
      {100, 6, 100, 5, true, false}, {150, 6, 100, 5, true, false}, {150, 4, 100, 5, false, false},
      {50, 6, 100, 5, false, false},
  };
  for (const TCase &c : cases) {
    TCompareItem item, match;
    item.Rating = c.NewRating;
    item.PlayCounter = c.NewCounter;
    // Any real id marks the match as found; a default TCompareItem, as used after the loop, counts
    // as unmatched.
    match.DetailId = 1;
    match.Rating = c.Rating;
    match.PlayCounter = c.Counter;
    const TPlayDataImportNode node = PD::MakeImportNode(item, {}, match);
    EXPECT_EQ(node.Update, c.Update) << c.NewRating << " " << c.NewCounter;
    EXPECT_EQ(node.Identical, c.Identical) << c.NewRating << " " << c.NewCounter;
    EXPECT_FALSE(node.Unmatched);
  }
  TCompareItem item;
  const TPlayDataImportNode unmatched = PD::MakeImportNode(item, {}, TCompareItem());
  EXPECT_TRUE(unmatched.Unmatched);
  EXPECT_EQ(unmatched.MatchedFileSize, 0);
  // Unmatched rows must sort behind matched ones. The lambda, called on the spot, builds a match
  // that has an id and otherwise default values.
  EXPECT_GT(unmatched.SortKey(), PD::MakeImportNode(item, {},
                                                    [] {
                                                      TCompareItem m;
                                                      m.DetailId = 1;
                                                      return m;
                                                    }())
                                     .SortKey());
}

TEST_F(PlayData, TheImportWritesTheCollectionAndTheTags)
{
  // A real MP3 in the collection, never rated or played.
  const QString folder = lumora::test::MakeTempDir("playdata-files");
  const QString mp3 = folder + "/song.mp3";
  ASSERT_EQ(
      lumora::test::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                          "-c:a", "libmp3lame", "-b:a", "128k", mp3}),
      0);
  // The size is read from the disk because the encoder decides it. The import file states 100
  // bytes more, which is inside the 2048 tolerance, so the match has to work without an exact
  // size.
  const qint64 size = QFileInfo(mp3).size();
  const int id = AddTrack({folder, "song.mp3", "Lark Hill", "North", "Tides", 1, size, 0, 128, 44100, 0, 0, 0});
  const int other = AddTrack({"/elsewhere", "b.mp3", "Other", "Thing", "", 300, 5000, 0, 128, 44100, 3, 60, 45000.5});
  // This day is also in the import file, so the import must recognise it as already stored.
  Main->Execute("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)", {id, DayNumberToDateTime(45001.25)});

  // A file written where "," is the decimal separator, with a history day already stored, a "0"
  // and an empty part.
  const QByteArray text =
      "<items id=\"lmm-syncdata\">\r\n"
      "<item>\r  <rating>230</rating>\r  <filename>D:\\music\\song.mp3</filename>\r  <artist>Lark Hill</artist>\r  "
      "<title>North</title>\r"
      "  <album>Tides</album>\r  <songlength>1</songlength>\r  <filesize>" +
      QByteArray::number(size + 100) +
      "</filesize>\r  <vbr>0</vbr>\r"
      "  <bitrate>128</bitrate>\r  <frequency>44100</frequency>\r  <playcounter>9</playcounter>\r  "
      "<lastplayed>45002,5</lastplayed>\r"
      "  <history>\r\n    <item>45001,25</item>\r\n    <item>45002,5</item>\r\n    <item>0</item>\r\n    "
      "<item></item>\r\n  </history>\r\n\r</item>\r\n"
      "<item>\r  <rating>60</rating>\r  <filename>x/b.mp3</filename>\r  <artist>Other</artist>\r  "
      "<title>Thing</title>\r  <album></album>\r"
      "  <songlength>300</songlength>\r  <filesize>5000</filesize>\r  <vbr>0</vbr>\r  <bitrate>128</bitrate>\r  "
      "<frequency>44100</frequency>\r"
      "  <playcounter>3</playcounter>\r  <lastplayed>45000.5</lastplayed>\r  <history>\r\n  </history>\r\n\r</item>\r\n"
      "<item>\r  <rating>10</rating>\r  <filename>x/none.mp3</filename>\r  <songlength>999</songlength>\r  "
      "<lastplayed>0</lastplayed>\r</item>\r\n"
      "</items>\r\n";
  const QString file = Scratch("import.xml");
  writeFile(file, text);
  std::vector<TPlayDataImportNode> rows = PD::LoadImportFile(file, *Main);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].DetailId, id);
  EXPECT_TRUE(rows[0].Update);
  // "45002,5" is read as 45002.5, noon on 17 March 2023. The second item writes its last play with
  // a point, so both separators occur in the same file.
  EXPECT_DOUBLE_EQ(rows[0].NewLastPlayed, 45002.5);
  // The history is carried as the raw texts, each followed by "|", which is why the empty part
  // leaves two bars at the end. Decimal commas, the "0" and the empty day are still in it at this
  // stage; they are dealt with when the import is applied.
  EXPECT_EQ(rows[0].History, "45001,25|45002,5|0||");
  EXPECT_EQ(rows[1].DetailId, other);
  EXPECT_TRUE(rows[1].Identical);
  // No track in the collection is 999 seconds long, and this item has no artist, title or size
  // either.
  EXPECT_TRUE(rows[2].Unmatched);

  TToolFileList files;
  // Writes the proposed rows to the collection and fills files with the media files whose tags are
  // to change, together with the prepared tag files. The media files themselves are written in the
  // separate step below.
  PD::ApplyImport(*Lumora, rows, 0, true, files);
  EXPECT_EQ(Value("SELECT rating FROM tblDetail WHERE detail_id = ?", {id}).toInt(), 230);
  EXPECT_EQ(Value("SELECT playcounter FROM tblDetail WHERE detail_id = ?", {id}).toInt(), 9);
  EXPECT_DOUBLE_EQ(Value("SELECT lastplayed FROM tblDetail WHERE detail_id = ?", {id}).toDouble(), 45002.5);
  // One day was stored before and the file adds one new day: 45001.25 is not doubled, 45002.5 is
  // added.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblHistory WHERE detail_id = ?", {id}), 2)
      << "each day once, no \"0\" or empty day";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblHistory WHERE detail_id = ? AND PlayedDate = 45002.5", {id}), 1);
  EXPECT_EQ(Value("SELECT rating FROM tblDetail WHERE detail_id = ?", {other}).toInt(), 60)
      << "identical rows are left";

  // The tag writer takes the prepared tags; mutagen reads the new rating and counter.
  ASSERT_EQ(files.GetCount(), 1);
  EXPECT_EQ(files.GetFileName(0), mp3);
  EXPECT_TRUE(QFile::exists(files.GetID3v2BackupFile(0)));
  // Called directly, so the tags are in the file when the call returns and can be read at once.
  ASSERT_TRUE(TThrededTagUpdateManager::ApplyTagsToFile(files.GetFileName(0), files.GetID3v2BackupFile(0),
                                                        files.GetID3v1BackupFile(0), files.GetLyrics3BackupFile(0), id,
                                                        false, nullptr, true, false, nullptr));
  QByteArray out;
  // An independent reader checks the bytes in the MP3. POPM holds a rating from 0 to 255 and PCNT
  // the play counter, so "230 9" also shows that the rating is stored unscaled.
  ASSERT_EQ(lumora::test::RunProgram("/usr/bin/python3",
                                     {"-c",
                                      "import sys, mutagen.id3\nt = mutagen.id3.ID3(sys.argv[1])\n"
                                      "print(t.getall('POPM')[0].rating, t.getall('PCNT')[0].count)",
                                      mp3},
                                     &out),
            0);
  EXPECT_EQ(out.trimmed(), "230 9");

  // The same file read under a "." locale gives the same values.
  QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
  EXPECT_DOUBLE_EQ(PD::LoadImportFile(file, *Main)[0].NewLastPlayed, 45002.5);
  QLocale::setDefault(QLocale::c());
}

// Two kinds of bad input are told apart. A file with another id, one that is cut off and one that
// does not exist all give an empty list without an exception. A recognised file with an unreadable
// value throws instead.
TEST_F(PlayData, AForeignOrBrokenFileGivesNoRows)
{
  const QString foreign = Scratch("foreign.xml");
  writeFile(foreign, "<items id=\"other\"><item><rating>1</rating></item></items>");
  EXPECT_TRUE(PD::LoadImportFile(foreign, *Main).empty());
  const QString broken = Scratch("broken.xml");
  writeFile(broken, "<items id=\"lmm-syncdata\"><item>");
  EXPECT_TRUE(PD::LoadImportFile(broken, *Main).empty());
  EXPECT_TRUE(PD::LoadImportFile(Scratch("missing.xml"), *Main).empty());
  // A last play that is no number stops the reading with the file's name.
  const QString bad = Scratch("bad.xml");
  writeFile(bad, "<items id=\"lmm-syncdata\"><item><lastplayed>soon</lastplayed></item></items>");
  // Reaching ADD_FAILURE means that nothing was thrown. The message must contain the full path, so
  // that the user can tell which file is at fault.
  try {
    PD::LoadImportFile(bad, *Main);
    ADD_FAILURE() << "no error";
  } catch (const std::exception &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(bad));
  }
}

} // namespace

#include "management/playdata/PlayDataFormUnit.h"
#include "platform/MessageBoxService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace {

TEST_F(PlayData, TheDialogProposesCorrectsAndApplies)
{
  const int same =
      AddTrack({"/music/A", "same.mp3", "Lark Hill", "North", "Tides", 200, 5000, 0, 128, 44100, 4, 100, 45000});
  const int up =
      AddTrack({"/music/A", "up.mp3", "Lark Hill", "South", "Tides", 201, 6000, 0, 128, 44100, 1, 50, 45000});
  const int chosen = AddTrack({"/music/B", "other.mp3", "Fen Moor", "Reeds", "", 999, 7000, 0, 128, 44100, 0, 0, 0});
  const QString file = Scratch("import.xml");
  {
    // The same collection exported, then its values changed: one row identical, one raised,
    // one without a track.
    QVariantList values;
    PD::ExportPlayData(*Main, PD::BuildExportFilter(PD::etAllFiles, 1, 46000, 0, {}, values), values, file);
    QByteArray text = readAllOf(file);
    // The search texts include their tags, so only whole elements change. Raising 50 to 200 makes
    // "up" an update, and the length of 5 fits no track, which leaves the row of "chosen"
    // unmatched.
    text.replace("<rating>50</rating>", "<rating>200</rating>")
        .replace("<songlength>999</songlength>", "<songlength>5</songlength>");
    writeFile(file, text);
  }
  // This object is not passed to the form, yet it records the form's messages, so it takes effect
  // by existing and has to live until the last click.
  TScriptedMessageBoxService messages;
  int selectAsked = 0;
  std::vector<QString> tagged;
  TExportImportPlayDataForm::THooks hooks;
  // A file of another kind first.
  QString pick = Scratch("foreign.xml");
  writeFile(pick, "<items id=\"other\"><item><rating>1</rating></item></items>");
  // The hooks capture locals by reference. Assigning pick later therefore changes what the next
  // click on Browse opens, and the locals must outlive the form, which is why they are declared
  // before it.
  hooks.AskOpenFile = [&] { return pick; };
  hooks.SelectTrack = [&](const QString &Title) {
    ++selectAsked;
    EXPECT_EQ(Title, "Reeds");
    return chosen;
  };
  hooks.ApplyPreparedTags = [&](const TToolFileList &Files) {
    for (int i = 0; i < Files.GetCount(); ++i)
      tagged.push_back(Files.GetFileName(i));
  };
  TExportImportPlayDataForm form(*Lumora, hooks);
  form.show();
  // Exporting: the import controls wait; the date only for the two "specific" types.
  EXPECT_FALSE(form.List()->isEnabled());
  EXPECT_FALSE(form.FileNameEdit()->isEnabled());
  EXPECT_TRUE(form.ExportTypeBox()->isEnabled());
  EXPECT_FALSE(form.DatePicker()->isVisible());
  // The index in the box is the export type itself, so the entries must keep the order of the
  // types.
  form.ExportTypeBox()->setCurrentIndex(PD::etSpecificWeek);
  EXPECT_TRUE(form.DatePicker()->isVisible());
  // Lets pending layout and paint events run, so that the picture shows the date field that has
  // just appeared.
  QApplication::processEvents();
  form.grab().save(lumora::test::BinaryDir() + "/play-data-export.png");
  form.ExportTypeBox()->setCurrentIndex(PD::etAllFiles);

  form.ImportRadio()->setChecked(true);
  EXPECT_TRUE(form.List()->isEnabled());
  EXPECT_FALSE(form.ExportTypeBox()->isEnabled());
  form.findChild<QPushButton *>("BrowseButton")->click();
  // A foreign file is not an error for the dialog: the list stays empty and both counters show
  // zero.
  EXPECT_EQ(form.Rows()->rowCount(), 0);
  EXPECT_EQ(form.ItemsLabel()->text(), "Number of items: 0");
  EXPECT_EQ(form.UnmatchedLabel()->text(), "Number of unmatched items: 0");
  pick = file;
  form.findChild<QPushButton *>("BrowseButton")->click();
  TPlayDataImportModel *rows = form.Rows();
  // Asserted, because the checks below address rows 0 to 2 directly.
  ASSERT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(form.ItemsLabel()->text(), "Number of items: 3");
  EXPECT_EQ(form.UnmatchedLabel()->text(), "Number of unmatched items: 1");
  // Raised first, identical next, unmatched last.
  EXPECT_EQ(rows->Row(0).DetailId, up);
  EXPECT_EQ(rows->index(0, 8).data().toString(), "Update");
  // The background follows the row's state: greenish for an update, grey for an identical row,
  // reddish for one without a track.
  EXPECT_EQ(rows->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(239, 255, 239));
  EXPECT_EQ(rows->Row(1).DetailId, same);
  EXPECT_EQ(rows->index(1, 8).data().toString(), "Leave");
  EXPECT_EQ(rows->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(239, 239, 239));
  EXPECT_TRUE(rows->Row(2).Unmatched);
  EXPECT_EQ(rows->index(2, 1).data().toString(), "(Track not found)");
  EXPECT_EQ(rows->index(2, 7).data().toString(), "");
  EXPECT_EQ(rows->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 239, 239));
  EXPECT_EQ(rows->index(0, 0).data().toString(), "/music/A/up.mp3");
  form.ShowPathBox()->setChecked(false);
  // The box changes only how the name is displayed; the rows stay as loaded.
  EXPECT_EQ(rows->index(0, 0).data().toString(), "up.mp3");
  QApplication::processEvents();
  form.grab().save(lumora::test::BinaryDir() + "/play-data-import.png");

  // "Leave" on the selection; the unmatched row keeps its state.
  form.List()->selectAll();
  form.ActionBox()->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user. The
  // test emits it by hand to run the same handler.
  emit form.ActionBox()->activated(1);
  EXPECT_FALSE(rows->Row(0).Update);
  EXPECT_FALSE(rows->Row(2).Update);
  // Only row 0 may go back to "Update", so the selection of all rows has to be cleared first.
  form.List()->clearSelection();
  form.List()->selectionModel()->select(rows->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  form.ActionBox()->setCurrentIndex(0);
  emit form.ActionBox()->activated(0);
  EXPECT_TRUE(rows->Row(0).Update);

  // The unmatched row gets its track from the chooser.
  form.List()->setCurrentIndex(rows->index(2, 0));
  EXPECT_TRUE(form.SelectTracksAction()->isEnabled());
  form.SelectTracksAction()->trigger();
  EXPECT_EQ(selectAsked, 1);
  EXPECT_EQ(rows->Row(2).DetailId, chosen);
  EXPECT_FALSE(rows->Row(2).Unmatched);
  // A track chosen by hand is set to "Update" even though the file holds the same rating and
  // counter, 0 and 0, as the track itself.
  EXPECT_TRUE(rows->Row(2).Update);
  EXPECT_EQ(rows->index(2, 1).data().toString(), "other.mp3");

  // OK without an existing file stays open with the message.
  form.FileNameEdit()->setText(Scratch("gone.xml"));
  // The rows are still loaded at this point, so it is the missing file alone that holds the dialog
  // back.
  form.OkButton()->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(messages.Asked().value(0), "Please select a import file.");
  form.FileNameEdit()->setText(file);
  form.OkButton()->click();
  EXPECT_FALSE(form.isVisible());
  // The raised row was switched to "Leave" and back to "Update" above, so 200 shows that the last
  // choice counts. The identical row keeps its 100.
  EXPECT_EQ(Value("SELECT rating FROM tblDetail WHERE detail_id = ?", {up}).toInt(), 200);
  EXPECT_EQ(Value("SELECT playcounter FROM tblDetail WHERE detail_id = ?", {chosen}).toInt(), 0);
  EXPECT_EQ(Value("SELECT rating FROM tblDetail WHERE detail_id = ?", {same}).toInt(), 100);
  // The tracks' paths are made up. The collection is still updated for them, but no file is handed
  // over for tagging.
  EXPECT_TRUE(tagged.empty()) << "the files do not exist";
}

} // namespace
