/*
 * Drives the MP3 analyzer form over files encoded on the spot: adding and analysing, row colours,
 * reports, VBR header and tag repairs, and commands that depend on the player or the session.
 * AddFile fills the rows, AnalyzeFiles gives them their quality, and a repair works on a row and
 * analyses it again. The report is a web page that loads on its own time, so its text is read only
 * after waiting for it. Player, copy and move run through services installed for the whole form
 * class, so tests that install them also clear them. Tests that need real MP3 data are skipped
 * without the encoders.
 */
#include "tagtools/MPEGAnalyzeFormUnit.h"

#include "platform/MessageBoxService.h"
#include "tests/audiofile/MP3TestTools.h"

#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/EventCodes.h"
#include "EventWait.h"
#include "TagToolFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTreeWidget>

using namespace mp3test;

namespace {

// Red is in the lowest byte and blue in the third. 13434828 is CCFFCC in hex and gives (204, 255,
// 204), a light green; 13408767 is CC99FF and gives (255, 153, 204), a pink.
QColor FromTColor(int Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

// The report page's text once the HTML view has loaded it.
QString ReportText(TMPEGAnalyzeForm &Form)
{
  // Without the wait the text could be that of the page shown before.
  EXPECT_TRUE(Form.ReportView()->WaitForLoad());
  return Form.ReportView()->PageText();
}

} // namespace

TEST(MPEGAnalyzeForm, RowsAreColouredByQualityAndRepairsApply)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("analyzer");
  const QString wav = MakeMusicWav(dir, "music.wav", 44100, 2);
  const QString clean = Encode(wav, "clean.mp3", {"-b", "128"});
  // With -t lame leaves out its VBR header, so this file has variable frames and no header: the
  // very defect the repair below is for.
  const QString vbr = Encode(wav, "vbr.mp3", {"-V2", "-t"});
  WriteAll(dir + "/notes.txt", "not audio");

  TScriptedMessageBoxService answers({mrOk, mrOk, mrOk, mrOk});
  TMPEGAnalyzeForm form;
  EXPECT_TRUE(form.AddFile(clean));
  EXPECT_TRUE(form.AddFile(vbr));
  EXPECT_FALSE(form.AddFile(dir + "/notes.txt"));
  EXPECT_FALSE(form.AddFile(dir + "/missing.mp3"));
  // The text file and the missing file were refused without leaving a row behind.
  ASSERT_EQ(form.GetFileCount(), 2);
  // An invalid colour means the row has not been rated yet.
  EXPECT_FALSE(form.RowColor(0).isValid());

  form.AnalyzeFiles();
  EXPECT_FALSE(form.Cancelled());
  EXPECT_EQ(form.Node(0).Quality, 1);
  EXPECT_EQ(form.Node(1).Quality, 4);
  EXPECT_EQ(form.RowColor(0), FromTColor(13434828));
  EXPECT_EQ(form.RowColor(1), FromTColor(13408767));
  // The first row is focused: its report and chart show.
  const QString report = ReportText(form);
  EXPECT_TRUE(report.contains("No errors were found")) << report.toStdString();
  // Encoded at a constant 128 kbit/s, so the distribution has a single item.
  EXPECT_EQ(form.Chart()->Distribution().Items.size(), 1);
  EXPECT_FALSE(form.VBRFixAction()->isEnabled());

  form.FocusRow(1);
  EXPECT_TRUE(form.VBRFixAction()->isEnabled());
  EXPECT_TRUE(ReportText(form).contains("Errors were found"));
  // Takes row numbers. The row is rated anew at once: its quality goes from 4 to 1, the colour
  // follows and the command is greyed again.
  form.FixVBRHeaders({1});
  EXPECT_EQ(form.Node(1).Quality, 1);
  EXPECT_FALSE(form.Node(1).BadVBR);
  EXPECT_EQ(form.RowColor(1), FromTColor(13434828));
  EXPECT_FALSE(form.VBRFixAction()->isEnabled());

  const QString bad = dir + "/bad.txt";
  // No bad file is left after the repair, so saving succeeds and writes an empty list.
  EXPECT_TRUE(form.SaveBadFilesToTextFile(bad));
  EXPECT_TRUE(ReadAll(bad).isEmpty());
  // One report per row, named after the whole file name with .html added, so vbr.mp3 gives
  // vbr.mp3.html.
  EXPECT_EQ(form.SaveAllReports(dir), 2);
  EXPECT_TRUE(QFileInfo::exists(dir + "/vbr.mp3.html"));
  // The end of the run and the corrected header were told; no error box came up.
  EXPECT_EQ(answers.Asked().size(), 2);
}

TEST(MPEGAnalyzeForm, ReportBridgePlaysOnlyExistingFilesFromValidOffsets)
{
  const QString file = lumora::test::MakeTempDir("bridge") + "/song.mp3";
  WriteAll(file, "x");
  TMPEGAReportBridge bridge;
  QStringList played;
  // Stands in for the player and notes each call as name@seconds.
  bridge.SetPlayer([&](const QString &Name, double Seconds) { played << Name + "@" + QString::number(Seconds); });
  struct TCase
  {
    QString File;
    double Seconds;
    bool Played;
  };
  // NaN needs its own row because every ordered comparison with it is false, so a plain test for
  // less than zero would let it through. The folder exists but is not a file.
  const TCase cases[] = {{file, 12, true},
                         {file, -1, false},
                         {file, std::nan(""), false},
                         {file + ".none", 3, false},
                         {QFileInfo(file).path(), 3, false},
                         {QString(), 0, false}};
  for (const TCase &c : cases)
    EXPECT_EQ(bridge.PlayFileFromOffset(c.File, c.Seconds), c.Played) << c.File.toStdString() << " " << c.Seconds;
  // The return values alone would not show a refused call that still reached the player; exactly
  // one entry does.
  EXPECT_EQ(played, QStringList({file + "@12"}));
}

TEST(MPEGAnalyzeForm, TheReportsPlayLinkPlaysTheReportedFileFromItsOffsetAndThePageHasNoExternal)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("analyzer-play");
  const QString mp3 = Encode(MakeMusicWav(dir, "music.wav", 44100, 2), "damaged.mp3", {"-b", "128"});
  QByteArray data = ReadAll(mp3);
  // Puts 300 bytes of junk in at the offset found for frame 30, counted from the first FFFB, the
  // start of an MPEG-1 Layer III frame. The analyzer then has a damaged place to report, with a
  // link to it.
  data.insert(FrameOffset(data, data.indexOf(QByteArray::fromHex("FFFB")), 30), QByteArray(300, 'U'));
  WriteAll(mp3, data);
  // A real, playable file, so that a refusal can only come from its not being the reported one.
  const QString other = Encode(dir + "/music.wav", "other.mp3", {"-b", "128"});

  TScriptedMessageBoxService answers({mrOk, mrOk, mrOk});
  TMPEGAnalyzeForm form;
  QStringList played;
  form.Bridge()->SetPlayer(
      [&](const QString &Name, double Seconds) { played << Name + "@" + QString::number(Seconds); });
  ASSERT_TRUE(form.AddFile(mp3));
  form.AnalyzeFiles();
  ASSERT_TRUE(ReportText(form).contains("Errors were found"));
  TLumoraHtmlView &view = *form.ReportView();
  // The offset is taken from the link itself and not fixed here, as it depends on what the encoder
  // wrote.
  const QString seconds = view.RunScript("document.querySelector('a.play').getAttribute('data-seconds')").toString();
  ASSERT_FALSE(seconds.isEmpty());
  EXPECT_EQ(view.RunScript("typeof window.external").toString(), "undefined");
  // The page may not play another file than the one it reports on.
  view.RunScript(QString("window.lumoraBridge.PlayFileFromOffset('%1', 2);"
                         "document.querySelector('a.play').click();")
                     .arg(other));
  QElapsedTimer timer;
  timer.start();
  // The click reaches the bridge through the event loop, so the test pumps events for at most ten
  // seconds.
  while (played.isEmpty() && timer.elapsed() < 10000)
    lumora::test::AwaitEvents();
  // One more round trip to the page and a last turn of the event loop give a wrongly accepted call
  // time to arrive before the list is compared.
  view.RunScript("1");
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  // The seconds go from text to a number and back, which gives them the same form as in the
  // player's note above.
  EXPECT_EQ(played, QStringList({QFileInfo(mp3).absoluteFilePath() + "@" + QString::number(seconds.toDouble())}));
}

// The repairs rewrite tags through the program's temporary tag files.
class MPEGAnalyzeFormTags : public TagToolFixture
{};

TEST_F(MPEGAnalyzeFormTags, TagRepairsRemoveThePicturesOrTheAPEv2TagAndKeepTheRest)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("analyzer-tags");
  const QString mp3 = Encode(MakeMusicWav(dir, "music.wav", 44100, 2), "tagged.mp3", {"-b", "128"});
  // An ID3v2 tag with a title and a picture, and an APEv2 tag behind the audio.
  const char add[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, APIC
from mutagen.apev2 import APEv2
t = ID3()
t.add(TIT2(encoding=3, text='Kept Title'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=b'\x89PNG\r\n\x1a\n' + b'0' * 64))
t.save(sys.argv[1])
a = APEv2()
a['Title'] = 'ape title'
a.save(sys.argv[1])
)PY";
  const char read[] = R"PY(
import sys
from mutagen.id3 import ID3
from mutagen.apev2 import APEv2, APENoHeaderError
t = ID3(sys.argv[1])
try:
    ape = 'ape' if APEv2(sys.argv[1]) else 'none'
except APENoHeaderError:
    ape = 'none'
print(str(t['TIT2'].text[0]), len(t.getall('APIC')), ape)
)PY";
  // Runs a script with the file as its argument and returns what it printed, without the line
  // break at the end. It has to use EXPECT, as ASSERT works only in functions that return nothing.
  const auto python = [](const char *Code, const QString &File) {
    QByteArray out, err;
    EXPECT_EQ(lumora::test::RunProgram("/usr/bin/python3", {"-c", QString::fromLatin1(Code), File}, &out, &err), 0)
        << err.toStdString();
    return QString::fromUtf8(out).trimmed();
  };
  python(add, mp3);
  // The state to start from: title, number of pictures, and whether there is an APEv2 tag.
  ASSERT_EQ(python(read, mp3), "Kept Title 1 ape");

  TScriptedMessageBoxService answers({mrOk, mrOk, mrOk, mrOk});
  TMPEGAnalyzeForm form;
  ASSERT_TRUE(form.AddFile(mp3));
  form.AnalyzeFiles();
  EXPECT_TRUE(form.RemoveAttachedPictures(0));
  EXPECT_EQ(python(read, mp3), "Kept Title 0 ape");
  EXPECT_TRUE(form.TagsChanged());

  // The backup keeps the APEv2 tag; a second backup does not replace the first.
  const QString backup = dir + "/(backup)tagged.mp3";
  EXPECT_TRUE(form.RemoveAPEv2Tag(0));
  EXPECT_EQ(python(read, mp3), "Kept Title 0 none");
  ASSERT_TRUE(QFileInfo::exists(backup));
  // No picture but still the APEv2 tag: the copy was taken after the first repair and just before
  // the second.
  EXPECT_EQ(python(read, backup), "Kept Title 0 ape");
  const QByteArray first = ReadAll(backup);
  // Removing a tag that is no longer there also counts as success, and the existing backup stays
  // as it was, byte for byte.
  EXPECT_TRUE(form.RemoveAPEv2Tag(0));
  EXPECT_EQ(ReadAll(backup), first);
  EXPECT_EQ(form.Node(0).Quality, 1) << "the row was analysed again";

  // Quality codes into the stars the tags keep.
  const int stars[][2] = {{0, 0}, {1, 5}, {2, 3}, {3, 2}, {4, 1}, {7, 0}};
  for (const auto &[code, value] : stars)
    EXPECT_EQ(TMPEGAnalyzeForm::TagQuality(code), value) << code;
}

TEST_F(MPEGAnalyzeFormTags, FilesAreNotMovedWhileTheAddingJobListsThem)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("analyzer-move");
  const QString mp3 = Encode(MakeMusicWav(dir, "music.wav", 44100, 2), "song.mp3", {"-b", "128"});
  QStringList moved;
  TMPEGAnalyzeServices services;
  services.MoveFiles = [&](const QStringList &Files, const QString &) { moved << Files; };
  TMPEGAnalyzeForm::InstallServices(services);
  // A destructor also runs when an ASSERT leaves the test early. It must clear the services
  // because the lambda refers to the local list, and the adding flag because it belongs to the
  // whole session.
  struct TRestore
  {
    ~TRestore()
    {
      TMPEGAnalyzeForm::InstallServices({});
      L2Global()->Session().SetAddingFiles(false);
    }
  } restore;

  TScriptedMessageBoxService answers({mrOk, mrOk});
  TMPEGAnalyzeForm form;
  ASSERT_TRUE(form.AddFile(mp3));
  form.AnalyzeFiles();
  form.FocusRow(0);
  // Set after the analysis, so the only thing it can affect here is the move.
  L2Global()->Session().SetAddingFiles(true);
  form.FindAction("MoveSelectedAction")->trigger();
  EXPECT_TRUE(moved.isEmpty());
  // The first message tells of the end of the analysis, the second refuses the move.
  ASSERT_EQ(answers.Asked().size(), 2);
  EXPECT_EQ(answers.Asked().last(), TLumoraTranslationEngine::GetInstance().GetActionDMString(4));
  // The row stays too, so the list still matches the files on disk.
  EXPECT_EQ(form.GetFileCount(), 1);
}

// Pause and Stop follow the player, Copy and Move the selected rows: each is greyed while it has
// nothing to act on, and offered again as soon as it has.
TEST(MPEGAnalyzeForm, PlayerAndFileCommandsAreGreyedWhileTheyCannotAct)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("analyzer-greyed");
  const QString mp3 = Encode(MakeMusicWav(dir, "music.wav", 44100, 2), "song.mp3", {"-b", "128"});
  // Read by the HasPosition service through a reference, so changing it changes what the form is
  // told.
  bool playing = false;
  int pauses = 0;
  QStringList copied;
  TMPEGAnalyzeServices services;
  services.Pause = [&] { ++pauses; };
  services.Stop = [] {};
  services.HasPosition = [&] { return playing; };
  services.CopyFiles = [&](const QStringList &Files, const QString &) { copied << Files; };
  services.MoveFiles = [](const QStringList &, const QString &) {};
  TMPEGAnalyzeForm::InstallServices(services);
  // The manager may already exist from another test; only one created here is freed at the end.
  const bool ownEvents = !TLumoraApplicationEventManager::Get();
  if (ownEvents)
    TLumoraApplicationEventManager::Create();
  struct TRestore
  {
    bool OwnEvents;
    ~TRestore()
    {
      TMPEGAnalyzeForm::InstallServices({});
      if (OwnEvents)
        TLumoraApplicationEventManager::Free();
    }
  } restore{ownEvents};

  TScriptedMessageBoxService answers({mrOk, mrOk});
  TMPEGAnalyzeForm form;
  ASSERT_TRUE(form.AddFile(mp3));
  form.AnalyzeFiles();
  QAction *pause = form.FindAction("PauseAction"), *stop = form.FindAction("StopAction"),
          *copy = form.FindAction("CopyAction"), *move = form.FindAction("MoveSelectedAction");
  ASSERT_TRUE(pause && stop && copy && move);
  // The flag flips from row to row, so from the second row on each event has to change the
  // buttons. The three kinds of event must all make the form ask again.
  const struct
  {
    bool Playing;
    quint8 Event;
  } states[] = {{false, ApplicationEvent::evPlayerState},
                {true, ApplicationEvent::evPlayerState},
                {false, ApplicationEvent::evNoTrack},
                {true, ApplicationEvent::evTrackChange}};
  for (const auto &[nowPlaying, event] : states) {
    playing = nowPlaying;
    // Sent after the flag is set, because the form asks for the state while it handles the event.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(event, -1, nullptr);
    EXPECT_EQ(pause->isEnabled(), nowPlaying) << int(event);
    EXPECT_EQ(stop->isEnabled(), nowPlaying) << int(event);
  }
  // Works because the last state above was playing; trigger does nothing on a disabled action.
  pause->trigger();
  EXPECT_EQ(pauses, 1);

  auto *rows = form.findChild<QTreeWidget *>();
  ASSERT_TRUE(rows);
  // The form focuses a row by itself after the analysis, so the empty selection has to be made
  // here.
  rows->clearSelection();
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(move->isEnabled());
  rows->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_TRUE(move->isEnabled());
  form.grab().save(lumora::test::BinaryDir() + "/mp3-analyzer-commands.png");
}
