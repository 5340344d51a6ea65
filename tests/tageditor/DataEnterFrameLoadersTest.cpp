/*
 * Checks the ways rows get into the grid, from plugin XML, an audio CD, cue lists, subtracks and
 * file-name lists, and the ways they leave it as a cue sheet or a list of subtracks. Each test
 * drives the frame's Loaders() object and reads the cells back by column id, with outside tools
 * confirming the CD image and the cue sheet. The load switches stay set on the loaders between
 * calls, and the overwrite setting outlives the object it is set through, so both must be set
 * before the load they are meant for. Row counts matter throughout, because several loads keep,
 * add or drop rows.
 */
#include "core/types/L2DataTypesUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tagtools/subtracks/SubtrackImportUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include "GridTemplateFixture.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace DataEnterFrameLoadersTest_cpp {

namespace {

// Holds a subtracks grid in a folder named after the running test. The path and file name columns
// are hidden, yet their cells can be filled and read, which the CD test relies on.
class DataEnterFrameLoadersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Load(true);
  }
  // Builds the frame anew, with the title column shown or hidden. Rows, undo steps and load
  // switches of the former frame are gone afterwards.
  void Load(bool TitleShown)
  {
    // Going first, the old frame does its saving before the new template is written and loaded,
    // not after it.
    Frame.reset(); // it saves its columns as it goes
    const QString file =
        gridtest::WriteGridTemplate(Folder + QStringLiteral("/grid.xml"), QStringLiteral("#lumora_subtracks"),
                                    {{"cn_artist", true},
                                     {"cn_title", TitleShown},
                                     {"cn_currenttrack", true},
                                     {"cn_totaltracks", true},
                                     {"cn_length", true},
                                     {"cn_genre", true},
                                     {"cn_currentcd", true},
                                     {"cn_totalcds", true},
                                     {"cn_composer", true},
                                     {"cn_bpm", true},
                                     {"cn_rating", true},
                                     {"cn_remix", true},
                                     {"cn_mood", true},
                                     {"cn_recyear", true},
                                     {"cn_obscure", true},
                                     {"cn_album", true},
                                     {"cn_path", false},
                                     {"cn_filename", false}});
    Frame = std::make_unique<TDataEnterFrame>();
    Frame->LoadColumnTemplate(file, gtkSubtracks);
    Frame->SetUsageMode(demSubtracks);
  }
  QString Text(const char *Id, int Row) const { return Frame->GetCellText(QLatin1String(Id), Row); }
  int Number(const char *Id, int Row) const { return Frame->GetCellInteger(QLatin1String(Id), Row); }
  // Appends one row for each length, below the rows already there.
  void Lengths(std::initializer_list<int> Seconds)
  {
    for (const int length : Seconds) {
      Frame->AddTrack();
      Frame->SetCellInteger(QStringLiteral("cn_length"), length, false, Frame->RowCount() - 1);
    }
  }

  QString Folder;
  std::unique_ptr<TDataEnterFrame> Frame;
};

// An album of Tracks tracks; the album fields go into its albuminfo.
QString PluginResult(int Tracks, const QString &AlbumFields = {}, int Albums = 1)
{
  // Track t of album a is titled "A<a> Song <t+1>" and lasts 100 + t seconds, so the last of
  // PluginResult(12) is "A0 Song 12" with 111 seconds. The titles tell a test both the album and
  // the track a row came from.
  QString albums;
  for (int a = 0; a < Albums; ++a) {
    QString tracks;
    // The first arg fills both %1 marks, the track number and the one inside the title.
    for (int t = 0; t < Tracks; ++t)
      tracks +=
          QStringLiteral("<track number=\"%1\"><field name=\"title\" content=\"A%2 Song %1\"/>"
                         "<field name=\"genre\" content=\"Jazz\"/><field name=\"length\" content=\"%3\"/></track>")
              .arg(t + 1)
              .arg(a)
              .arg(100 + t);
    // The last two strings go in with one arg call, so a percent mark inside the first is not
    // taken for a place to put the second.
    albums += QStringLiteral("<album name=\"Album %1\"><albuminfo>%2</albuminfo><tracks>%3</tracks></album>")
                  .arg(a)
                  .arg(AlbumFields, tracks);
  }
  return QStringLiteral("<?xml version=\"1.0\"?><xmldata><artist name=\"X\"><albums>%1</albums></artist></xmldata>")
      .arg(albums);
}

// Content goes in unescaped, so it must not hold quotes, ampersands or angle brackets.
QString AlbumField(const char *Name, const char *Content)
{
  return QStringLiteral("<field name=\"%1\" content=\"%2\"/>").arg(QLatin1String(Name), QLatin1String(Content));
}

} // namespace

TEST_F(DataEnterFrameLoadersTest, APluginResultFillsOneRowATrackOrOneRowAnAlbum)
{
  TToolFileList files;
  for (int i = 0; i < 10; ++i)
    files.AddFile(QStringLiteral("/music/%1.mp3").arg(i), -1, false);
  // False means that something was loaded. Twelve tracks meet ten files, so ten rows appear, while
  // the total is still the album's own 12.
  EXPECT_FALSE(Frame->Loaders().LoadPluginResult(PluginResult(12), &files, false));
  ASSERT_EQ(Frame->RowCount(), 10);
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(Text("cn_title", row), QStringLiteral("A0 Song %1").arg(row + 1));
    EXPECT_EQ(Number("cn_currenttrack", row), row + 1);
    EXPECT_EQ(Number("cn_totaltracks", row), 12);
    EXPECT_EQ(Text("cn_album", row), QStringLiteral("Album 0"));
  }

  // Keeping 15 rows: the three past the album's end are left alone.
  Frame->Loaders().SetPluginLoadSwitches(false, true);
  // Tops the grid up from 10 to 15 rows. With no file list the next load is bounded by these rows,
  // and tracks 11 and 12 land in rows 10 and 11.
  for (int row = Frame->RowCount(); row < 15; ++row) {
    Frame->AddTrack();
    Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("mine"), false, row);
  }
  Frame->Loaders().LoadPluginResult(PluginResult(12), nullptr, false);
  ASSERT_EQ(Frame->RowCount(), 15);
  // This row said "mine" before the load. Rows 12 to 14 have no track to match, so they keep that
  // title and never get the genre Jazz.
  EXPECT_EQ(Text("cn_title", 11), QStringLiteral("A0 Song 12"));
  for (int row = 12; row < 15; ++row) {
    EXPECT_EQ(Text("cn_title", row), QStringLiteral("mine"));
    EXPECT_TRUE(Text("cn_genre", row).isEmpty());
  }

  // Several albums: one a row, each from its first track.
  Frame->Loaders().SetPluginLoadSwitches(true, false);
  // Three albums of two tracks give three rows, not six, and the 15 old rows go.
  Frame->Loaders().LoadPluginResult(PluginResult(2, {}, 3), nullptr, false);
  ASSERT_EQ(Frame->RowCount(), 3);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(Text("cn_title", row), QStringLiteral("A%1 Song 1").arg(row));

  // Nothing to load says so; without an album the rows stay.
  EXPECT_TRUE(Frame->Loaders().LoadPluginResult(
      QStringLiteral("<xmldata><artist name=\"X\"><albums/></artist></xmldata>"), nullptr, false));
  EXPECT_EQ(Frame->RowCount(), 3);
  // Now the result does have an album, but one without tracks; that also counts as nothing to
  // load.
  Frame->Loaders().SetPluginLoadSwitches(true, true);
  EXPECT_TRUE(Frame->Loaders().LoadPluginResult(
      QStringLiteral("<xmldata><artist name=\"X\"><albums><album name=\"x\"/></albums></artist></xmldata>"), nullptr,
      false));
  EXPECT_EQ(Frame->RowCount(), 3);
  // And the load can be undone.
  Frame->Loaders().SetPluginLoadSwitches(true, false);
  Frame->Loaders().LoadPluginResult(PluginResult(5), nullptr, false);
  EXPECT_EQ(Text("cn_title", 1), QStringLiteral("A0 Song 2"));
  // One Undo takes back the whole load, not one cell or row of it.
  Frame->Undo();
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(Text("cn_title", row), QStringLiteral("A%1 Song 1").arg(row));
}

TEST_F(DataEnterFrameLoadersTest, OverwriteModeDiscsAndTheMultipleArtistsStateFollowTheirRules)
{
  // With overwriting off, a plugin result may fill empty cells but leaves filled ones alone; the
  // track number is an exception, as shown below.
  TRegLumora().SetPluginsOverwriteMode(false);
  Frame->AddTrack();
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Kept"), false, 0);
  Frame->SetCellInteger(QStringLiteral("cn_currenttrack"), 9, false, 0);
  // Row 0 is marked as having several artists, and the second cell holds their stored form. A new
  // title makes both out of date.
  Frame->Model()->SetCell(0, kMultipleArtistsCell, true);
  Frame->Model()->SetCell(0, kArtistsCell, QStringLiteral("stored"));
  Frame->Loaders().SetPluginLoadSwitches(false, true);
  Frame->Loaders().LoadPluginResult(PluginResult(1, AlbumField("current-cd", "2") + AlbumField("total-cds", "2")),
                                    nullptr, false);
  EXPECT_EQ(Text("cn_title", 0), QStringLiteral("Kept"));
  // The 9 is replaced although overwriting is off: the number follows the track's place in the
  // album.
  EXPECT_EQ(Number("cn_currenttrack", 0), 1);
  // The disc cells were empty, so the album's values are taken.
  EXPECT_EQ(Number("cn_currentcd", 0), 2);
  EXPECT_EQ(Number("cn_totalcds", 0), 2);
  // The track's title clears the state even though the filled cell was kept.
  EXPECT_FALSE(Frame->Model()->Cell(0, kMultipleArtistsCell).toBool());
  EXPECT_TRUE(Frame->Model()->Cell(0, kArtistsCell).toString().isEmpty());

  Frame->Undo();
  // The same load against filled disc cells: 3 of 4 must win over the album's 1 of 2.
  Frame->SetCellInteger(QStringLiteral("cn_currentcd"), 3, false, 0);
  Frame->SetCellInteger(QStringLiteral("cn_totalcds"), 4, false, 0);
  Frame->Loaders().LoadPluginResult(PluginResult(1, AlbumField("current-cd", "1") + AlbumField("total-cds", "2")),
                                    nullptr, false);
  EXPECT_EQ(Number("cn_currentcd", 0), 3);
  EXPECT_EQ(Number("cn_totalcds", 0), 4);
  // The setting is kept outside the frame, so it is put back for the steps below and for later
  // tests.
  TRegLumora().SetPluginsOverwriteMode(true);

  // With the title column hidden the state stays.
  Load(false);
  Frame->AddTrack();
  Frame->Model()->SetCell(0, kMultipleArtistsCell, true);
  Frame->Loaders().SetPluginLoadSwitches(false, true);
  Frame->Loaders().LoadPluginResult(PluginResult(1), nullptr, false);
  // A hidden title column is not filled, so nothing has replaced the title and the mark stays. The
  // genre column is shown and is loaded as usual.
  EXPECT_TRUE(Frame->Model()->Cell(0, kMultipleArtistsCell).toBool());
  EXPECT_TRUE(Text("cn_title", 0).isEmpty());
  EXPECT_EQ(Text("cn_genre", 0), QStringLiteral("Jazz"));
}

TEST_F(DataEnterFrameLoadersTest, AnAudioCDsTableOfContentsGivesOneRowATrackWithItsLength)
{
  // A disc image: tracks at 0:02, 4:10 and 7:55 (the 2-second lead-in included), the lead-out
  // at 11:00; the data are zeros.
  const QString bin = Folder + QStringLiteral("/disc.bin");
  QFile data(bin);
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  // The data end at 11:00 less the 2-second lead-in, that is 658 seconds, with 75 sectors a second
  // and 2352 bytes a sector.
  ASSERT_TRUE(data.resize(qint64(658) * 75 * 2352));
  data.close();
  const QString cue = Folder + QStringLiteral("/disc.cue");
  // Sheet times count from the start of the file, so each is two seconds less than on the disc:
  // 04:08 here is 04:10 there.
  lumora::test::WriteFile(cue, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n    INDEX 01 04:08:00\n  TRACK 03 AUDIO\n    INDEX 01 07:53:00\n");
  // The starts the CD tools read from the image.
  QByteArray info;
  // Confirms the image with a separate tool first, so that a wrong length further down points to
  // the loader and not to the image.
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("cd-info"),
                                     {"--no-header", "--no-device-info", "--no-cddb", "--cue-file", cue}, &info),
            0)
      << info.constData();
  for (const char *start : {"00:02:00", "04:10:00", "07:55:00", "11:00:00"})
    EXPECT_TRUE(info.contains(start)) << start << "\n" << info.constData();

  // Stands in for the list of drives, with the image as drive 0. It is unset right after the load
  // because it would hold for the whole process.
  qputenv("LUMORA_CD_DEVICES", cue.toUtf8());
  Frame->Loaders().LoadAudioCDTracks(0, true);
  qunsetenv("LUMORA_CD_DEVICES");
  ASSERT_EQ(Frame->RowCount(), 3);
  // The starts are 2, 250 and 475 seconds and the lead-out is at 660, so the differences are 248,
  // 225 and 185. The last track needs the lead-out, as no other track follows it.
  const int lengths[] = {248, 225, 185};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Number("cn_length", row), lengths[row]);
    EXPECT_EQ(Number("cn_currenttrack", row), row + 1);
    EXPECT_EQ(Number("cn_totaltracks", row), 3);
    // Padded to two digits: the first row is track01.cda.
    EXPECT_EQ(Text("cn_filename", row), QStringLiteral("track%1.cda").arg(row + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(Text("cn_path", row), Frame->Loaders().CDDrive());
    EXPECT_TRUE(Frame->Model()->IsChecked(row));
  }
  EXPECT_FALSE(Frame->Loaders().CDDrive().isEmpty());

  // No such drive: no rows.
  qputenv("LUMORA_CD_DEVICES", cue.toUtf8());
  // The list has one device, so index 3 names none. The three rows of the earlier load must go
  // too.
  Frame->Loaders().LoadAudioCDTracks(3, false);
  qunsetenv("LUMORA_CD_DEVICES");
  EXPECT_EQ(Frame->RowCount(), 0);
}

TEST_F(DataEnterFrameLoadersTest, CueTimesGiveLengthsAndASavedSheetIsReadByTheCueTools)
{
  // Times are minutes, seconds and frames. Frames are dropped, so 07:00:74 is 420; minutes may
  // have more than two digits, so 101:05:00 is 101 * 60 + 5 = 6065; a part that is no number
  // counts as 0.
  const struct
  {
    const char *Time;
    int Seconds;
  } times[] = {{"00:00:00", 0}, {"03:30:00", 210}, {"07:00:74", 420}, {"101:05:00", 6065}, {"xx:05:00", 5}, {"", 0}};
  for (const auto &c : times)
    EXPECT_EQ(TDataEnterFrameLoaders::CueTimeSeconds(QLatin1String(c.Time)), c.Seconds) << c.Time;

  // Ten minutes of silence. Its length is the only source for the end of the last track.
  const QString audio = Folder + QStringLiteral("/long.wav");
  ASSERT_EQ(
      lumora::test::RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono",
                                                          "-t", "600", "-c:a", "pcm_u8", "-y", audio}),
      0);
  // The starts 0, 210 and 420 give 210 and 210, and the last row gets 600 - 420 = 180 from the
  // audio file. The artist list is one short, which leaves row 2 without an artist.
  Frame->Loaders().LoadCueLists({"00:00:00", "03:30:00", "07:00:00"}, {"One", "Two"}, audio,
                                {"First", "Second \"Live\"", "Third"});
  ASSERT_EQ(Frame->RowCount(), 3);
  EXPECT_EQ(Number("cn_length", 0), 210);
  EXPECT_EQ(Number("cn_length", 1), 210);
  EXPECT_EQ(Number("cn_length", 2), 180);
  EXPECT_EQ(Text("cn_artist", 1), QStringLiteral("Two"));
  EXPECT_TRUE(Text("cn_artist", 2).isEmpty());
  EXPECT_EQ(Frame->Loaders().GetStartOffset(2), 420);

  // An audio file that is not there: the error names it, the rows stay.
  EXPECT_THROW(Frame->Loaders().LoadCueLists({"00:00:00", "01:00:00"}, {}, Folder + QStringLiteral("/gone.wav"), {}),
               std::runtime_error);
  // These are the two new rows, not the three from before. The first length, 60, comes from the
  // two starts alone, so it is there even though the file was missing.
  EXPECT_EQ(Frame->RowCount(), 2);
  EXPECT_EQ(Number("cn_length", 0), 60);

  // Two rows saved as a sheet: one break point at 3:30, the empty title as "n/a".
  Frame->Loaders().LoadCueLists({"00:00:00", "03:30:00"}, {"One", "Two"}, audio, {"First \"Live\""});
  const QString sheet = Folder + QStringLiteral("/mix.cue");
  Frame->Loaders().SaveCueSheet(sheet, audio);
  const QByteArray text = lumora::test::ReadFile(sheet);
  // The sheet names the audio file without its folder, and its lines end in CR LF.
  EXPECT_TRUE(text.startsWith("FILE \"long.wav\" WAVE\r\n")) << text.constData();
  EXPECT_TRUE(text.contains("    INDEX 01 03:30:00\r\n")) << text.constData();
  QByteArray breaks, printed;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("cuebreakpoints"), {sheet}, &breaks), 0);
  // The tool prints only the points between tracks, so the start at zero gives none.
  EXPECT_EQ(breaks.trimmed(), QByteArray("3:30.00"));
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("cueprint"), {sheet}, &printed), 0);
  // A double quote would end the quoted title in the sheet, so it is written as two apostrophes.
  EXPECT_TRUE(printed.contains("First ''Live''")) << printed.constData();
  EXPECT_TRUE(printed.contains("n/a")) << printed.constData();

  // A sheet that cannot be written is reported.
  EXPECT_THROW(Frame->Loaders().SaveCueSheet(Folder + QStringLiteral("/no/such/folder/x.cue"), audio),
               std::runtime_error);
}

TEST_F(DataEnterFrameLoadersTest, StartOffsetsAndTheLastLengthAddUpTheRowsAbove)
{
  Lengths({100, 200, 300});
  EXPECT_EQ(Frame->Loaders().GetStartOffset(0), 0);
  // A row's own length is not part of its start: 100 + 200, without the 300.
  EXPECT_EQ(Frame->Loaders().GetStartOffset(2), 300);

  // Without this the new lengths would be added below the three old rows.
  Frame->Model()->ClearRows();
  Lengths({200, 250});
  Frame->AddTrack();
  Frame->Loaders().SetTotalLength(600);
  Frame->Loaders().FixLastLength();
  // The last row had no length, so it gets what the others leave: 600 - (200 + 250).
  EXPECT_EQ(Number("cn_length", 2), 150);
  // A total of 900 would leave 450, but the last row has a length by now and FixLastLength does
  // not replace it.
  Frame->Loaders().SetTotalLength(900);
  Frame->Loaders().FixLastLength();
  EXPECT_EQ(Number("cn_length", 2), 150);
}

TEST_F(DataEnterFrameLoadersTest, SubtracksGoIntoRowsAndBackWithTheirArtistsAndIds)
{
  // The first subtrack has a single artist and all the fields to compare; the second has several
  // artists, while its plain Artist is just "A".
  const TSubtrackManager manager = TSubtrackManager::CreateFromXML(
      QStringLiteral("<Subtracks><Subtrack><Artist>Solo</Artist><Title>One</Title><BPM>128</BPM><Rating>153</Rating>"
                     "<SongLength>200</SongLength><Mood>Calm</Mood><RecordingYear>1999</RecordingYear></Subtrack>"
                     "<Subtrack><Artist>A</Artist><Title>Two</Title><SongLength>100</SongLength>"
                     "<MultipleArtists>|A|feat.|B|</MultipleArtists></Subtrack></Subtracks>"));
  ASSERT_EQ(manager.GetCount(), 2);
  // The ids go along in the order of the subtracks and come back as Tag, so an edited row can be
  // matched to its record.
  Frame->Loaders().LoadSubtracks(manager, {41, 42});
  ASSERT_EQ(Frame->RowCount(), 2);
  EXPECT_EQ(Text("cn_title", 0), QStringLiteral("One"));
  EXPECT_EQ(Number("cn_bpm", 0), 128);
  EXPECT_EQ(Number("cn_rating", 0), 153);
  EXPECT_EQ(Text("cn_mood", 0), QStringLiteral("Calm"));

  QList<TSubtrack> back;
  Frame->Loaders().GetSubtracks(back);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0].Tag, 41);
  EXPECT_EQ(back[1].Tag, 42);
  EXPECT_EQ(back[0].Title, QStringLiteral("One"));
  // The tempo is text in a subtrack but is read as a number from its cell.
  EXPECT_EQ(back[0].BPM, QStringLiteral("128"));
  EXPECT_EQ(back[0].Rating, 153);
  EXPECT_EQ(back[0].SongLength, 200);
  EXPECT_EQ(back[0].RecordingYear, 1999);
  EXPECT_TRUE(back[0].MultipleArtists.isEmpty());
  EXPECT_EQ(back[1].SongLength, 100);
  // Several artists show their display text and keep their stored form.
  EXPECT_TRUE(Frame->Model()->Cell(1, kMultipleArtistsCell).toBool());
  // The text is built from the stored form and not from the plain Artist, which would have given
  // "A".
  EXPECT_EQ(Text("cn_artist", 1), QStringLiteral("A feat. B"));
  EXPECT_EQ(back[1].MultipleArtists, QStringLiteral("|A|feat.|B|"));
  EXPECT_FALSE(Frame->Model()->Cell(0, kMultipleArtistsCell).toBool());
}

TEST_F(DataEnterFrameLoadersTest, AFileNameListGivesOneRowALine)
{
  const QString list = Folder + QStringLiteral("/names.txt");
  // The built-in file-name templates read each line's name. Only a known audio extension is cut:
  // "01. Intro" keeps its full stop, "v1.2" its number.
  lumora::test::WriteFile(list,
                          "01. Intro.mp3\r\n/Music/Mix/Caf\xc3\xa9 Song.FLAC\r\n\r\nlast v1.2\nArtist - Title.mp3\n");
  Frame->Loaders().LoadFileNameList(list);
  // The blank third line keeps a row of its own, so rows stay in step with lines, while the final
  // line break adds none.
  ASSERT_EQ(Frame->RowCount(), 5);
  const QStringList artists{Text("cn_artist", 0), Text("cn_artist", 1), Text("cn_artist", 2), Text("cn_artist", 3),
                            Text("cn_artist", 4)};
  const QStringList titles{Text("cn_title", 0), Text("cn_title", 1), Text("cn_title", 2), Text("cn_title", 3),
                           Text("cn_title", 4)};
  EXPECT_EQ(artists, QStringList({"", "Caf\u00e9", "", "last", "Artist"}));
  EXPECT_EQ(titles, QStringList({"Intro", "Song", "", "v1.2", "Title"}));
  EXPECT_THROW(Frame->Loaders().LoadFileNameList(Folder + QStringLiteral("/gone.txt")), std::runtime_error);
  // The list is read before any row is touched, so a missing one leaves the grid as it was.
  EXPECT_EQ(Frame->RowCount(), 5);
}

} // namespace DataEnterFrameLoadersTest_cpp
