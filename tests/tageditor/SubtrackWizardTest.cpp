// The subtrack editor: cue sheets and text files in, the collection rows and the file's tag out,
// checked with cuetools, sqlite3 and mutagen.

#include "tests/tagtools/TagToolFixture.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tagtools/subtracks/SubtrackImportUnit.h"
#include "tests/tageditor/BoxAnswerer.h"
#include "tageditor/grid/SubtrackWizardDialogUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

namespace {

// A sheet with what trips a reader that pairs by order: the disc's own PERFORMER, a pregap
// (INDEX 00) on every track, a track without TITLE, and a second FILE section.
constexpr char kSheet[] = "REM GENRE Electronic\r\n"
                          "PERFORMER \"The Disc Artist\"\r\n"
                          "TITLE \"The Mix\"\r\n"
                          "FILE \"mix.mp3\" MP3\r\n"
                          "  TRACK 01 AUDIO\r\n"
                          "    TITLE \"Intro & Outro\"\r\n"
                          "    PERFORMER \"First\"\r\n"
                          "    INDEX 01 00:00:00\r\n"
                          "  TRACK 02 AUDIO\r\n"
                          "    PERFORMER \"Second\"\r\n"
                          "    INDEX 00 02:28:00\r\n"
                          "    INDEX 01 02:30:74\r\n"
                          "  TRACK 03 AUDIO\r\n"
                          "    TITLE \"Third\"\r\n"
                          "    PERFORMER \"Third Artist\"\r\n"
                          "    INDEX 00 04:58:00\r\n"
                          "    INDEX 01 05:00:00\r\n"
                          "FILE \"other.mp3\" MP3\r\n"
                          "  TRACK 04 AUDIO\r\n"
                          "    TITLE \"Not this file\"\r\n"
                          "    INDEX 01 00:00:00\r\n";

// A player that makes no sound: it logs what the wizard asks for, in order, and reports whatever
// second the test puts into Position.
struct TSubtrackRecordingPlayer
{
  QStringList Calls;
  int Position = 0;
  // Fills in the player calls and leaves the rest of Base as it came, so the collection services
  // set by the fixture survive. The callbacks hold a pointer to this object, which therefore has
  // to outlive the installed services.
  TSubtrackWizardServices Services(TSubtrackWizardServices Base)
  {
    // Logs the bare file name, so expectations do not depend on the temporary folder.
    Base.Play = [this](const QString &File) { Calls << QStringLiteral("play ") + QFileInfo(File).fileName(); };
    Base.SetPosition = [this](int Seconds) { Calls << QStringLiteral("at %1").arg(Seconds); };
    Base.Position = [this] { return Position; };
    Base.Pause = [this] { Calls << QStringLiteral("pause"); };
    Base.Stop = [this] { Calls << QStringLiteral("stop"); };
    return Base;
  }
};

// Runs the wizard on the base fixture's collection. The services are installed on the dialog
// class, not on one dialog, so every wizard a test makes finds the same collection, connection and
// recording player.
class SubtrackWizardTest : public TagToolFixture
{
protected:
  void SetUp() override
  {
    TagToolFixture::SetUp();
    // The job list is shared by the whole process. Jobs left by an earlier test would upset the
    // counts, so it is emptied at both ends of a test.
    GetJobList().Clear();
    TSubtrackWizardServices services;
    services.Collection = Lumora.get();
    services.Management = Module.get();
    // A callback rather than a value: the connection is looked up when the wizard asks for it.
    services.ConnectionInfo = [this] { return std::optional<TAdoConnectionInfo>(Session.GetConnectionInfo()); };
    TSubtrackWizardDialog::InstallServices(Player.Services(services));
  }
  void TearDown() override
  {
    // The installed callbacks point to Player and to this fixture, so they are replaced by empty
    // ones before either is gone.
    TSubtrackWizardDialog::InstallServices({});
    GetJobList().Clear();
    // The saved tag files wait in the temporary folder until the program ends; the next test
    // starts without them.
    const QDir temp(L2Global()->GetTempFolder());
    for (const QString &name : temp.entryList({QStringLiteral("*.ID32")}, QDir::Files))
      QFile::remove(temp.filePath(name));
    TagToolFixture::TearDown();
  }

  // A ten-minute MP3 (small: 8 kbit/s) below In.
  QString MakeMix(const QString &Name)
  {
    // The 600 seconds matter: the last track of an imported sheet and the calculated last length
    // are both worked out from the end of this file.
    const QString file = In + Name;
    tagtooltest::MadeOnce(QStringLiteral("mix.mp3"), file, [&] {
      EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                         {"-v", "quiet", "-y", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t",
                                          "600", "-c:a", "libmp3lame", "-b:a", "8k", file}),
                0);
    });
    return file;
  }
  QString WriteSheet(const QByteArray &Text = kSheet)
  {
    // The path is the same on each call, so a new sheet replaces the one before; read the first
    // before writing the second.
    const QString sheet = Folder + QStringLiteral("/mix.cue");
    lumora::test::WriteFile(sheet, Text);
    return sheet;
  }
  static QString Cell(TDataEnterFrame *Grid, const char *Id, int Row)
  {
    return Grid->GetCellText(QLatin1String(Id), Row);
  }
  static int Number(TDataEnterFrame *Grid, const char *Id, int Row)
  {
    return Grid->GetCellInteger(QLatin1String(Id), Row);
  }
  // Rows typed into the grid: title, rating, BPM and length each.
  static void TypeRows(TDataEnterFrame *Grid, const QList<std::tuple<QString, int, int, int>> &Rows)
  {
    // Removes rows the grid may have loaded, so the typed ones are all there is. AddTrack appends,
    // which makes the last row the new one. The artist is made from the row number, DJ 1 for the
    // first, and a BPM or length of 0 stands for none.
    Grid->Model()->ClearRows();
    for (const auto &[title, rating, bpm, length] : Rows) {
      Grid->AddTrack();
      const int row = Grid->RowCount() - 1;
      Grid->SetCellText(QStringLiteral("cn_title"), title, false, row);
      Grid->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("DJ %1").arg(row + 1), false, row);
      Grid->SetCellInteger(QStringLiteral("cn_rating"), rating, false, row);
      Grid->SetCellInteger(QStringLiteral("cn_bpm"), bpm, false, row);
      Grid->SetCellInteger(QStringLiteral("cn_length"), length, false, row);
    }
  }
  // The subtracks text of a file (or tag file) as mutagen reads it.
  static QString MixTagOf(const QString &File)
  {
    return tagtooltest::Py(QStringLiteral("t = ID3(sys.argv[1])\n"
                                          "f = [x for x in t.getall('TXXX') if x.desc == '#Lumora2 MixTag']\n"
                                          "print(f[0].text[0] if f else '<none>')"),
                           {File});
  }
  // The file's sub-track rows as current track|total tracks|title. The sqlite3 program reads the
  // file only as a test's last look: these fixtures' connections hold no lock on the file the
  // program would see, so it folds the log back into the file under them.
  static constexpr char kRowsSql[] = "SELECT current_track, total_tracks, ifnull(title, '') FROM tblDetail WHERE "
                                     "parent_detail_id = %1 ORDER BY current_track";
  // Reads through the fixture's own connection and can be called at any point of a test. A null
  // title becomes empty text, so a track without one shows as 2|3| with nothing after the last
  // bar.
  QString Rows(int Parent)
  {
    TAdoDataSet data(*Main);
    data.Open(QString::fromLatin1(kRowsSql).arg(Parent));
    QStringList rows;
    for (; !data.Eof(); data.Next())
      rows << QStringLiteral("%1|%2|%3")
                  .arg(data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString());
    return rows.join(QLatin1Char('\n'));
  }
  // The sqlite3 program puts bars between columns and each row on its own line, the same form Rows
  // builds, so both can be compared with the same text.
  QString RowsBySqlite(int Parent)
  {
    QByteArray out;
    EXPECT_EQ(lumora::test::RunProgram(
                  QStringLiteral("sqlite3"),
                  {Session.GetConnectionInfo().FileName, QString::fromLatin1(kRowsSql).arg(Parent)}, &out),
              0);
    return QString::fromUtf8(out).trimmed();
  }
  // Null counts as 0, so a file that never had subtracks reads like one whose subtracks were
  // cleared.
  QString Mixmaster(int Parent)
  {
    return Value(QStringLiteral("SELECT ifnull(mixmaster, 0) FROM tblDetail WHERE detail_id = ?"), {Parent}).toString();
  }

  // Kept in the fixture so that a test can change Position and read Calls while a wizard is open.
  TSubtrackRecordingPlayer Player;
};

} // namespace

TEST_F(SubtrackWizardTest, ACueSheetGivesTheTracksOfItsFirstFileEachWithItsOwnValues)
{
  const QList<TCueSheetTrack> tracks = ReadCueSheetTracks(WriteSheet());
  // The sheet has four tracks, but the fourth stands under the second FILE line and is left out.
  ASSERT_EQ(tracks.size(), 3);
  // Starts at INDEX 01, not at the pregap; the track without TITLE keeps its own performer.
  EXPECT_EQ(tracks[0].Start, QStringLiteral("00:00:00"));
  // The pregap at 02:28:00 is passed over and the frames are kept: 74 is the last of the 75 in a
  // second.
  EXPECT_EQ(tracks[1].Start, QStringLiteral("02:30:74"));
  EXPECT_EQ(tracks[2].Start, QStringLiteral("05:00:00"));
  EXPECT_EQ(tracks[0].Title, QStringLiteral("Intro & Outro"));
  // A missing title stays empty; neither the disc's title nor that of the next track moves in.
  EXPECT_TRUE(tracks[1].Title.isEmpty());
  EXPECT_EQ(tracks[1].Performer, QStringLiteral("Second"));
  EXPECT_EQ(tracks[2].Title, QStringLiteral("Third"));
  EXPECT_EQ(tracks[2].Performer, QStringLiteral("Third Artist"));

  // A track with only a pregap index starts there; a sheet in Windows-1252 is read as such.
  const QList<TCueSheetTrack> other =
      ReadCueSheetTracks(WriteSheet("FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  TITLE \"Caf\xe9\"\n  INDEX 00 01:00:00\n "
                                    "TRACK 02 AUDIO\n  TITLE \"x\"\n"));
  // The second track has a title but no INDEX at all, so it has no start and is not returned.
  ASSERT_EQ(other.size(), 1);
  EXPECT_EQ(other[0].Start, QStringLiteral("01:00:00"));
  // The byte E9 followed by a quote is not valid UTF-8; in Windows-1252 it is the accented e.
  EXPECT_EQ(other[0].Title, QStringLiteral("Caf\u00e9"));
  // A sheet that cannot be opened throws, so it is not mistaken for a sheet without tracks.
  EXPECT_THROW(ReadCueSheetTracks(Folder + QStringLiteral("/gone.cue")), std::runtime_error);

  // The folder part goes with either kind of slash, and an audio extension goes in any letter
  // case. The leading number stays, and so does .2 in Track v1.2, which is no audio extension.
  const struct
  {
    const char *Line, *Name;
  } names[] = {{"01. Intro.mp3", "01. Intro"},
               {"/Music/Mix/02 - Two.FLAC", "02 - Two"},
               {"Track v1.2", "Track v1.2"},
               {"C:\\Mixes\\03.ogg", "03"}};
  for (const auto &n : names)
    EXPECT_EQ(SubtrackNameOfLine(QLatin1String(n.Line)), QLatin1String(n.Name)) << n.Line;
}

TEST_F(SubtrackWizardTest, AnImportedSheetFillsTheRowsAndItsExportReadsBackInCuetools)
{
  const QString mix = MakeMix(QStringLiteral("mix.mp3"));
  TSubtrackWizardDialog wizard(nullptr, false);
  wizard.LoadFile(mix, false);
  TSubtrackWizardEditPageFrame *page = wizard.EditPage();
  // The duration is read from the file and is needed before the import, because no later track
  // gives the last one an end.
  EXPECT_EQ(page->Duration(), 600);
  page->ImportCue(WriteSheet());
  TDataEnterFrame *grid = page->Grid();
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(Cell(grid, "cn_title", 0), QStringLiteral("Intro & Outro"));
  EXPECT_EQ(Cell(grid, "cn_artist", 1), QStringLiteral("Second"));
  EXPECT_TRUE(Cell(grid, "cn_title", 1).isEmpty());
  EXPECT_EQ(Cell(grid, "cn_artist", 2), QStringLiteral("Third Artist"));
  // 02:30:74 starts at 150 seconds.
  EXPECT_EQ(Number(grid, "cn_length", 0), 150);
  // A length is the distance to the next start: 300 - 150 = 150. The last track runs to the end of
  // the file: 600 - 300 = 300.
  EXPECT_EQ(Number(grid, "cn_length", 1), 150);
  EXPECT_EQ(Number(grid, "cn_length", 2), 300);

  const QString exported = Folder + QStringLiteral("/exported.cue");
  grid->Loaders().SaveCueSheet(exported, mix);
  EXPECT_TRUE(lumora::test::ReadFile(exported).startsWith("FILE \"mix.mp3\" MP3\r\n"));
  QByteArray breaks, printed;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("cuebreakpoints"), {exported}, &breaks), 0);
  // One break before each track after the first. The grid holds whole seconds, so the 74 frames of
  // 02:30:74 do not come back and the break is at 2:30.00.
  EXPECT_EQ(breaks.trimmed(), QByteArray("2:30.00\n5:00.00"));
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("cueprint"), {"-t", "%n|%t|%p\\n", exported}, &printed), 0);
  // cueprint prints n/a where the sheet gives no title, which shows that the empty title was not
  // replaced by a neighbour's on export.
  EXPECT_EQ(printed.trimmed(), QByteArray("1|Intro & Outro|First\n2|n/a|Second\n3|Third|Third Artist"))
      << printed.constData();
}

TEST_F(SubtrackWizardTest, SavedSubtracksBecomeRowsAndTheTextOfTheTagFile)
{
  const QString mix = MakeMix(QStringLiteral("mix.mp3"));
  // The file needs its own collection row first; the subtrack rows refer to it as their parent.
  AddToCollection();
  const int parent = Lumora->GetDetailIdByFileName(mix);
  ASSERT_GT(parent, 0);
  TSubtrackWizardDialog wizard(nullptr, false);
  wizard.LoadFile(mix, true);
  TDataEnterFrame *grid = wizard.EditPage()->Grid();
  // The ratings are 4 stars, 3 stars and none. The unrated track is left out of the file's mean:
  // (204 + 153) / 2 = 178.5, which is expected below as 178.
  TypeRows(grid, {{QStringLiteral("Rock & Roll @ Night"), 204, 128, 120},
                  {QStringLiteral("Two"), 153, 0, 0},
                  {QStringLiteral("Three"), 0, 0, 200}});
  ASSERT_TRUE(wizard.SaveSubtracks());

  // Every row repeats the total, so adding or removing one subtrack changes all of them.
  EXPECT_EQ(Rows(parent), QStringLiteral("1|3|Rock & Roll @ Night\n2|3|Two\n3|3|Three"));
  EXPECT_EQ(Mixmaster(parent), QStringLiteral("1"));
  const QString tagFile = wizard.TagFileName();
  ASSERT_TRUE(QFileInfo::exists(tagFile));
  const QString text = MixTagOf(tagFile);
  EXPECT_EQ(text.count(QStringLiteral("<Track>")), 3) << text.toStdString();
  // No BPM and no length give no element; Rating and Obscure are always there.
  EXPECT_EQ(text.count(QStringLiteral("<BPM>")), 1);
  EXPECT_EQ(text.count(QStringLiteral("<SongLength>")), 2);
  EXPECT_EQ(text.count(QStringLiteral("<Rating>")), 3);
  EXPECT_EQ(text.count(QStringLiteral("<Obscure>")), 3);
  // Reading the text back checks the escaping: the ampersand of the first title has to survive
  // both ways.
  const TSubtrackManager back = TSubtrackManager::CreateFromXML(text);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetSubtrack(0).Title, QStringLiteral("Rock & Roll @ Night"));
  EXPECT_EQ(back.GetSubtrack(0).BPM, QStringLiteral("128"));
  // 4, 3 and no stars make 3.5 stars.
  EXPECT_EQ(tagtooltest::Py(QStringLiteral("print(ID3(sys.argv[1]).getall('POPM')[0].rating)"), {tagFile}),
            QStringLiteral("178"));
  // The tag file is the one the pending job names; a second save replaces it there.
  TJobList &jobs = GetJobList();
  ASSERT_EQ(jobs.GetCount(), 1);
  EXPECT_EQ(jobs.GetItem(0).Info, tagFile);
  // The tag file is named after the wizard's backup id, so another wizard saves under another
  // name.
  EXPECT_EQ(wizard.GetTagBackupId() + QStringLiteral(".ID32"), QFileInfo(tagFile).fileName());

  // Saved again after the grid replaced its rows: the old rows go, a subtrack whose row was not
  // found (-1) gets a new one.
  TSubtrackWizardDialog again(nullptr, false);
  again.LoadFile(mix, true);
  TDataEnterFrame *second = again.EditPage()->Grid();
  ASSERT_EQ(second->RowCount(), 3) << "loaded from the pending job's tag file";
  EXPECT_EQ(Cell(second, "cn_title", 0), QStringLiteral("Rock & Roll @ Night"));
  second->Model()->SetCell(1, kRowIdCell, -1);
  // Leaves two rows, one with its known id and one without, so the save has to update, insert and
  // delete, and set the total to 2.
  second->Model()->RemoveRowAt(2);
  ASSERT_TRUE(again.SaveSubtracks());
  EXPECT_EQ(RowsBySqlite(parent), QStringLiteral("1|2|Rock & Roll @ Night\n2|2|Two"));
  // The waiting job now names the second wizard's tag file; no second job is queued for the same
  // audio file.
  ASSERT_EQ(jobs.GetCount(), 1);
  EXPECT_EQ(jobs.GetItem(0).Info, again.TagFileName());
  EXPECT_NE(again.TagFileName(), tagFile);
}

TEST(SubtrackText, ATempoOfNothingAndALengthOfNothingAreLeftOut)
{
  // The tempo is text in the running locale's form, so zero may be 000.00 or 000,00. Both have to
  // count as no tempo.
  const QString zero = QStringLiteral("000") + QLocale().decimalPoint() + QStringLiteral("00");
  const struct
  {
    QString BPM;
    bool Written;
  } cases[] = {{zero, false},
               {QStringLiteral("0"), false},
               {QString(), false},
               {QStringLiteral("128"), true},
               {QStringLiteral("128") + QLocale().decimalPoint() + QStringLiteral("50"), true}};
  for (const auto &c : cases) {
    TSubtrack track;
    track.Title = QStringLiteral("A <b> & \"c\"");
    track.BPM = c.BPM;
    const QString text = TSubtrackWizardDialog::BuildSubtracksXML({track});
    EXPECT_EQ(text.contains(QStringLiteral("<BPM>")), c.Written) << c.BPM.toStdString();
    // SongLength was not set, so no element is expected for it in any of the cases.
    EXPECT_FALSE(text.contains(QStringLiteral("<SongLength>")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\"")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</Tracks>")));
    // The title holds angle brackets, an ampersand and quotes, which would break the XML if they
    // were written as they are.
    EXPECT_EQ(TSubtrackManager::CreateFromXML(text).GetSubtrack(0).Title, track.Title);
  }
}

// Each text a sub-track keeps is written under its own element, in the order the stored texts
// keep their elements, and reads back into its member.
TEST(SubtrackText, EveryTextIsWrittenInItsPlaceAndReadsBack)
{
  TSubtrack track;
  // Gives every listed text a value made from its own name, so two members swapped in writing or
  // reading would show up as a mismatch.
  for (const TSubtrackText &t : kSubtrackTexts)
    track.*t.Member = QStringLiteral("the ") + QLatin1String(t.Name);
  // More fields are filled by hand because an empty one can lose its element, as a tempo of
  // nothing does, and the full order could not be checked.
  track.MultipleArtists = QStringLiteral("|the Artist|feat.|B|");
  track.ProductionCredits = QStringLiteral("Producer");
  track.MusicianCredits = QStringLiteral("Drums");
  track.BPM = QStringLiteral("128");
  track.TotalCD = 2;
  track.ReleaseYear = 2001;
  track.RecordingYear = 1999;
  track.SongLength = 200;
  track.Rating = 153;
  track.Obscure = 3;
  const QString text = TSubtrackWizardDialog::BuildSubtracksXML({track});
  QStringList elements;
  // Matches opening elements alone: closing ones have a slash and the XML declaration a question
  // mark. Joined in document order they give the sequence to compare.
  for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("<(\\w+)>")).globalMatch(text))
    elements << m.captured(1);
  EXPECT_EQ(elements.join(QLatin1Char(' ')),
            QStringLiteral("Tracks Track Artist MultipleArtists RecordingYear Remix Title Subtitle CurrentCD TotalCD "
                           "ReleaseYear BPM Genre Mood Preference Situation Tempo Lyricist Composer Studio "
                           "ProductionCredits MusicianCredits Band Conductor SongLength Rating Obscure"));
  const TSubtrackManager back = TSubtrackManager::CreateFromXML(text);
  ASSERT_EQ(back.GetCount(), 1);
  for (const TSubtrackText &t : kSubtrackTexts)
    EXPECT_EQ(back.GetSubtrack(0).*t.Member, track.*t.Member) << t.Name;
  EXPECT_EQ(back.GetSubtrack(0).MultipleArtists, track.MultipleArtists);
  EXPECT_EQ(back.GetSubtrack(0).MusicianCredits, track.MusicianCredits);
}

TEST_F(SubtrackWizardTest, FinishingWithoutRowsClearsTheFileOnTheWorkerAndTheRows)
{
  const QString mix = MakeMix(QStringLiteral("mix.mp3"));
  AddToCollection();
  const int parent = Lumora->GetDetailIdByFileName(mix);
  {
    TSubtrackWizardDialog wizard(nullptr, false);
    wizard.LoadFile(mix, false);
    TypeRows(wizard.EditPage()->Grid(), {{QStringLiteral("One"), 0, 0, 300}, {QStringLiteral("Two"), 0, 0, 300}});
    ASSERT_TRUE(wizard.SaveSubtracks());
    // Writes the saved tag file into the audio file right away, without the job queue, so that the
    // next wizard finds subtracks both in the file and in the rows.
    ASSERT_TRUE(TThrededTagUpdateManager::ApplyTagsToFile(mix, wizard.TagFileName(), {}, {}, -1, false, nullptr, true,
                                                          false, nullptr));
  }
  ASSERT_NE(MixTagOf(mix), QStringLiteral("<none>"));
  // One line break means two rows.
  ASSERT_EQ(Rows(parent).count(QLatin1Char('\n')), 1);

  TSubtrackWizardDialog wizard(nullptr, false);
  wizard.LoadFile(mix, true);
  ASSERT_EQ(wizard.EditPage()->Grid()->RowCount(), 2);
  // Empties the grid; the file and the collection are changed by ClearSubtracks.
  wizard.EditPage()->DeleteAllAction->trigger();
  ASSERT_TRUE(wizard.ClearSubtracks());
  EXPECT_EQ(MixTagOf(mix), QStringLiteral("<none>"));
  EXPECT_TRUE(Rows(parent).isEmpty());
  EXPECT_EQ(Mixmaster(parent), QStringLiteral("0"));
  // The file is already written when ClearSubtracks returns, so nothing waits for a later
  // write-back.
  EXPECT_EQ(GetJobList().GetCount(), 0);

  // Nothing to clear: the file is not written at all.
  const QByteArray before = lumora::test::ReadFile(mix);
  TSubtrackWizardDialog idle(nullptr, false);
  idle.LoadFile(mix, true);
  ASSERT_TRUE(idle.ClearSubtracks());
  // No tag file was made either, and the bytes are compared because even a rewrite with the same
  // tags could change them.
  EXPECT_TRUE(idle.TagFileName().isEmpty());
  EXPECT_EQ(lumora::test::ReadFile(mix), before);

  // A file that cannot be written is reported, not taken for cleared.
  {
    // Puts a subtrack back into the file, since without one the clearing would have nothing to
    // write and could not fail.
    TSubtrackWizardDialog wizard2(nullptr, false);
    wizard2.LoadFile(mix, false);
    TypeRows(wizard2.EditPage()->Grid(), {{QStringLiteral("One"), 0, 0, 300}});
    ASSERT_TRUE(wizard2.SaveSubtracks());
    ASSERT_TRUE(TThrededTagUpdateManager::ApplyTagsToFile(mix, wizard2.TagFileName(), {}, {}, -1, false, nullptr, true,
                                                          false, nullptr));
  }
  QFile::setPermissions(mix, QFileDevice::ReadOwner);
  TSubtrackWizardDialog refused(nullptr, false);
  refused.LoadFile(mix, false);
  Answers.SetAnswers({mrOk});
  EXPECT_FALSE(refused.ClearSubtracks());
  // Write access is given back before the assertions, so a failing one does not leave a read-only
  // file behind.
  QFile::setPermissions(mix, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ASSERT_FALSE(Answers.Asked().isEmpty());
  EXPECT_TRUE(Answers.Asked().last().contains(mix)) << Answers.Asked().last().toStdString();
  // After the refusal the subtracks are still in the file, in line with the false result.
  EXPECT_NE(MixTagOf(mix), QStringLiteral("<none>"));
}

TEST_F(SubtrackWizardTest, TheAddPageOffersWhatTheFileAllowsAndTheEditPageMarksTimes)
{
  const QString mix = MakeMix(QStringLiteral("mix.mp3"));
  // The stored place is left, top, width and height, each followed by a bar; the wizard takes it
  // up as its geometry.
  L2Global()->Settings().SetSTESize(QStringLiteral("10|20|600|450|"));
  // Made on the heap because the test deletes it itself: the place is compared with the settings
  // after the delete.
  auto *wizard = new TSubtrackWizardDialog(nullptr, false);
  wizard->LoadFile(mix, true);
  wizard->show();
  QApplication::processEvents();
  TSubtrackWizardAddPageFrame *add = wizard->AddPage();
  EXPECT_EQ(wizard->geometry(), QRect(10, 20, 600, 450));
  // There are no subtracks yet, so there is nothing to modify and the cue import is chosen
  // instead. Next stays disabled until the chosen source can be used.
  EXPECT_FALSE(add->ModifyExistingRadioButton->isEnabled());
  EXPECT_TRUE(add->ImportFromCUERadioButton->isChecked());
  EXPECT_FALSE(wizard->GetNextButton()->isEnabled());
  add->CUEFilenameEdit->setText(WriteSheet());
  EXPECT_TRUE(wizard->GetNextButton()->isEnabled());
  add->ImportFromTextFileRadioButton->setChecked(true);
  // Next depends on the chosen source: the sheet named above does not count once the text file is
  // selected, and a text file has to exist.
  EXPECT_FALSE(wizard->GetNextButton()->isEnabled());
  add->TextFileEdit->setText(Folder + QStringLiteral("/gone.txt"));
  EXPECT_FALSE(wizard->GetNextButton()->isEnabled());
  const QString names = Folder + QStringLiteral("/names.txt");
  lumora::test::WriteFile(names, "01. Intro.mp3\n");
  add->TextFileEdit->setText(names);
  EXPECT_TRUE(wizard->GetNextButton()->isEnabled());
  add->AddManuallyRadioButton->setChecked(true);
  EXPECT_TRUE(wizard->GetNextButton()->isEnabled());
  // The number of empty rows the edit page starts with, checked after Next.
  add->TracksVXASpinEditXP->setValue(3);
  wizard->grab().save(lumora::test::BinaryDir() + QStringLiteral("/subtrack-wizard-add-page.png"));

  wizard->GetNextButton()->click();
  TSubtrackWizardEditPageFrame *edit = wizard->EditPage();
  TDataEnterFrame *grid = edit->Grid();
  ASSERT_EQ(wizard->GetPageIndex(), 1);
  ASSERT_EQ(grid->RowCount(), 3);
  grid->SetCellInteger(QStringLiteral("cn_length"), 100, false, 0);
  grid->Grid()->setCurrentIndex(grid->Model()->index(1, 0));
  Player.Position = 250;
  // Marking sets the length of the current row from the playing position: row 1 starts at 100, so
  // 250 - 100 = 150.
  edit->MarkTimeAction->trigger();
  EXPECT_EQ(Number(grid, "cn_length", 1), 150);
  edit->PlayAction->trigger();
  // Playing opens the file first and then goes to the start of the current row, which is the sum
  // of the lengths before it.
  EXPECT_EQ(Player.Calls, QStringList({QStringLiteral("play mix.mp3"), QStringLiteral("at 100")}));
  edit->CalculateLastLengthAction->trigger();
  // The last row gets what is left of the file: 600 - 100 - 150 = 350.
  EXPECT_EQ(Number(grid, "cn_length", 2), 350);
  // A cell being edited keeps Tab among the cells.
  grid->Grid()->edit(grid->Model()->index(0, 0));
  // While a cell is edited the button takes focus by mouse alone; ending the edit gives it back
  // its place in the Tab order.
  EXPECT_EQ(wizard->GetNextButton()->focusPolicy(), Qt::ClickFocus);
  grid->EndCellEdit();
  EXPECT_EQ(wizard->GetNextButton()->focusPolicy(), Qt::StrongFocus);
  wizard->grab().save(lumora::test::BinaryDir() + QStringLiteral("/subtrack-wizard-edit-page.png"));

  // Back on the add page with rows, closing asks first; No keeps the wizard open.
  wizard->GetBackButton()->click();
  // With rows in the grid, modifying them becomes possible and is preselected.
  EXPECT_TRUE(add->ModifyExistingRadioButton->isEnabled());
  EXPECT_TRUE(add->ModifyExistingRadioButton->isChecked());
  {
    TBoxAnswerer boxes;
    boxes.Answer = QMessageBox::No;
    wizard->GetCancelButton()->click();
    EXPECT_TRUE(wizard->isVisible());
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts.first(), TLumoraTranslationEngine::GetInstance().GetMiscString(306));
  }
  {
    TBoxAnswerer boxes;
    boxes.Answer = QMessageBox::Yes;
    // Moved away from the place it was opened at, so the settings checked below cannot be just the
    // old ones.
    wizard->move(30, 40);
    wizard->GetCancelButton()->click();
    EXPECT_EQ(boxes.Texts.size(), 1);
  }
  EXPECT_FALSE(wizard->isVisible());
  EXPECT_FALSE(wizard->Saved());
  // Read before the delete, since the wizard is gone when the settings are compared.
  const QRect place = wizard->geometry();
  delete wizard;
  EXPECT_EQ(L2Global()->Settings().GetSTESize(),
            QStringLiteral("%1|%2|%3|%4|").arg(place.left()).arg(place.top()).arg(place.width()).arg(place.height()));
  EXPECT_EQ(TSubtrackWizardDialog::Active(), nullptr);
}

TEST_F(SubtrackWizardTest, ACueImportFinishedInTheWizardReachesTheFileThroughTheTagWriteBack)
{
  const QString mix = MakeMix(QStringLiteral("Set.mp3"));
  AddToCollection();
  const int parent = Lumora->GetDetailIdByFileName(mix);
  ASSERT_GT(parent, 0);
  const QString sheet = WriteSheet();
  // As the grid editor opens it: the wizard runs modally, driven once it shows.
  bool driven = false;
  // Queued here and run by the event loop that Execute starts, when the wizard is there to be
  // driven. An assertion in the lambda leaves the lambda alone, so driven tells whether it got to
  // its end.
  QTimer::singleShot(0, [&] {
    TSubtrackWizardDialog *wizard = TSubtrackWizardDialog::Active();
    ASSERT_NE(wizard, nullptr);
    wizard->AddPage()->CUEFilenameEdit->setText(sheet);
    wizard->GetNextButton()->click();
    ASSERT_EQ(wizard->EditPage()->Grid()->RowCount(), 3);
    wizard->grab().save(lumora::test::BinaryDir() + QStringLiteral("/subtrack-wizard-cue-import.png"));
    // On the edit page the same button finishes the wizard, which lets Execute return.
    wizard->GetNextButton()->click();
    driven = true;
  });
  // Of several lines the first is the file to edit; the second names a file that does not exist.
  ASSERT_TRUE(TSubtrackWizardDialog::Execute(mix + QStringLiteral("\r\nignored.mp3")));
  ASSERT_TRUE(driven);
  TJobList &jobs = GetJobList();
  ASSERT_EQ(jobs.IndexOfJob(jkSubtrack, mix), 0);

  // The tag write-back takes the wizard's change sets as the program's hook hands them over.
  TTagJobHooks hooks;
  // Hands over each subtrack job as a pair of audio file and tag file, then deletes those jobs, so
  // that a change set is taken once.
  hooks.TakeSubtrackChangeSets = [] {
    QList<TSubtrackChangeSet> sets;
    for (int i = 0; i < GetJobList().GetCount(); ++i)
      if (const TJobItem item = GetJobList().GetItem(i); item.Kind == jkSubtrack)
        sets.append({item.Name, item.Info});
    GetJobList().DeleteKind(jkSubtrack);
    return sets;
  };
  InstallTagJobHooks(hooks);
  {
    // The tool's file list is empty, so the work comes from the change sets that the hook
    // delivers.
    TThrededTagUpdateManager writer(TToolFileList(), true, false, Session.GetConnectionInfo());
    QEventLoop loop;
    // Connected before the start, so a thread that ends quickly is not missed: its signal waits in
    // this thread's queue until the loop runs.
    QObject::connect(&writer, &QThread::finished, &loop, &QEventLoop::quit);
    writer.start();
    loop.exec();
    EXPECT_TRUE(writer.ErrorList().empty());
  }
  // The hook is withdrawn once the writer has finished, so later tests do not inherit it.
  InstallTagJobHooks({});
  const QString text = MixTagOf(mix);
  // The title's blanks and ampersand are stored as character references. Both forms are accepted,
  // escaped once or with every ampersand escaped again.
  EXPECT_EQ(text.count(QStringLiteral("<Track>")), 3) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<Title>Intro&amp;#32;&amp;amp;&amp;#32;Outro</Title>")) ||
              text.contains(QStringLiteral("<Title>Intro&#32;&amp;&#32;Outro</Title>")))
      << text.toStdString();
  // Asked before the sqlite3 program opens the database, which has to be the last look at it.
  EXPECT_EQ(Mixmaster(parent), QStringLiteral("1"));
  EXPECT_EQ(RowsBySqlite(parent), QStringLiteral("1|3|Intro & Outro\n2|3|\n3|3|Third"));
}
