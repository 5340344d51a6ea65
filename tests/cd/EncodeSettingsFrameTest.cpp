// The encoder panel: one options panel per format, the LAME presets and custom parameters, the
// check that the chosen tools can run, where its settings are stored, and the gain tool's one run
// over a whole album.

#include "EncodeTestSupport.h"
#include "FileDialogChoice.h"

#include "cd/EncodeSettingsFrameUnit.h"
#include "cd/TranscodeFormUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>

using namespace lumora::test;
using namespace lumora::test::encode;

namespace EncodeSettingsFrameTest_cpp {

using EncodeSettingsFrame = EncoderWindowTest;

// A stand-in gain tool that appends its arguments, one run a line, to the file named after it.
QString FakeTool(const QString &Folder, const QString &Name)
{
  const QString path = Folder + "/" + Name;
  // Each argument is written with a "|" after it and each run ends its line, so the log shows
  // where one argument stops and how often the tool ran. The log is named after the script's own
  // path and lies beside it. The word "analysing" goes to standard output, as a tool's report
  // would.
  WriteFile(path, QStringLiteral(
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> \"$0.log\"\necho >> \"$0.log\"\n"
                      "echo 'analysing'\n")
                      .toUtf8());
  // Without the execute permission the tool check would refuse the script.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

} // namespace EncodeSettingsFrameTest_cpp

using namespace EncodeSettingsFrameTest_cpp;

TEST_F(EncodeSettingsFrame, EachFormatCodeShowsExactlyItsOwnPanel)
{
  TEncodeSettingsFrame frame;
  // The order is that of the format codes, 0 to 3, so the index of a panel is the code that should
  // show it.
  const QWidget *panels[] = {frame.WAVEPanel, frame.MP3Panel, frame.FLACPanel, frame.OggPanel};
  for (int code = 0; code < 4; ++code) {
    // The frame itself is never shown and isVisible would be false throughout; isVisibleTo asks
    // whether a panel would appear if the frame did.
    frame.FormatComboBox->setCurrentIndex(code);
    EXPECT_EQ(frame.GetFormat(), code);
    for (int panel = 0; panel < 4; ++panel)
      EXPECT_EQ(panels[panel]->isVisibleTo(&frame), panel == code) << "code " << code << ", panel " << panel;
  }
  // No choice at all counts as WAVE.
  frame.FormatComboBox->setCurrentIndex(-1);
  EXPECT_EQ(frame.GetFormat(), 0);
  EXPECT_TRUE(frame.WAVEPanel->isVisibleTo(&frame));
  EXPECT_FALSE(frame.MP3Panel->isVisibleTo(&frame));
}

TEST_F(EncodeSettingsFrame, PresetsGiveTheirParametersAndEmptyCustomParametersFallBackToThePreset)
{
  const char *const expected[] = {"-b 96",
                                  "-b 128",
                                  "-b 160",
                                  "-b 192",
                                  "-b 256",
                                  "-b 320",
                                  "--alt-preset medium",
                                  "--alt-preset standard",
                                  "--alt-preset extreme"};
  TEncodeSettingsFrame frame;
  // Ties the table above to the list in the combo box: a preset added to one but not the other
  // fails here, before the loop.
  ASSERT_EQ(frame.LAMEPresetComboBox->count(), 9);
  for (int index = 0; index < 9; ++index) {
    frame.LAMEPresetComboBox->setCurrentIndex(index);
    EXPECT_EQ(frame.MakeParams().LamePresetParams, QLatin1String(expected[index])) << index;
  }
  // One step past either end of the list gives the parameters of entry 3, not an empty text.
  EXPECT_EQ(LamePresetToParams(9), "-b 192");
  EXPECT_EQ(LamePresetToParams(-1), "-b 192");

  // The checks above need no encoder and have been made by now; the skip concerns the command line
  // below.
  if (!HaveTools({"lame"}))
    GTEST_SKIP() << "lame is not installed";
  frame.FormatComboBox->setCurrentIndex(efMP3);
  // Preset 1 stands for "-b 128", which the first two cases below expect as their fallback. It
  // differs from the out-of-range default "-b 192", so the two cannot be confused.
  frame.LAMEPresetComboBox->setCurrentIndex(1);
  frame.CustomLAMERadioButton->click();
  EXPECT_FALSE(frame.LAMEPresetComboBox->isEnabled());
  EXPECT_TRUE(frame.CustomLAMEEdit->isEnabled());
  struct TCase
  {
    QString Custom;
    QStringList Leading;
  };
  // An empty text and one of blanks both fall back to the preset. Other text replaces the preset
  // completely and is split at its spaces, so "-V 2 --noreplaygain" gives three arguments.
  for (const TCase &c : {TCase{QString(), {"-b", "128"}}, TCase{"   ", {"-b", "128"}},
                         TCase{"-V 2 --noreplaygain", {"-V", "2", "--noreplaygain"}}}) {
    frame.CustomLAMEEdit->setText(c.Custom);
    // The job is built for its command line and is not executed, so /out need not exist.
    const TEncodeThread job(frame.MakeParams());
    QString program;
    QStringList arguments;
    const bool made = job.MakeEncoderCommand("/out/a.mp3", program, arguments, nullptr);
    ASSERT_TRUE(made);
    // The "-" makes lame read the audio from standard input; the output file comes last.
    const QStringList expectedArguments = c.Leading + QStringList{"-", "/out/a.mp3"};
    EXPECT_EQ(arguments, expectedArguments) << c.Custom.toStdString();
  }
  // The preset choice ignores what the custom edit holds.
  frame.LAMEUsePresetRadioButton->click();
  EXPECT_TRUE(frame.LAMEPresetComboBox->isEnabled());
  EXPECT_FALSE(frame.CustomLAMEEdit->isEnabled());
  // The edit still holds the text of the last case. MakeParams has to look at the radio button and
  // not at whether the edit is empty.
  EXPECT_TRUE(frame.MakeParams().LameCustomParams.isEmpty());
}

TEST_F(EncodeSettingsFrame, ValidateToolsAcceptsOnlyProgramsThatCanRunAndNamesTheFirstMissingOne)
{
  // An empty location means a search in the path, and several cases count on that search finding
  // the real encoder.
  if (!HaveTools({"lame", "flac", "oggenc"}))
    GTEST_SKIP() << "the encoders are not installed";
  const QString folder = MakeTempDir("validate");
  const QString notExecutable = folder + "/lame";
  // The file exists but is written without execute permission, so a check for existence alone
  // would accept it.
  WriteFile(notExecutable, "#!/bin/sh\n");
  const QString missing = folder + "/missing";
  const QString fakeGain = FakeTool(folder, "gain");

  struct TCase
  {
    const char *Name;
    int Format;
    QString Encoder;
    bool Normalize;
    QString Gain;
    // An empty message stands for both expectations at once: ValidateTools returns true and
    // nothing is shown.
    QString Message; // empty: accepted
  };
  const auto message = [](const char *Program) {
    return QStringLiteral("%1 not found\r\rPlease select where %1 is located.").arg(QLatin1String(Program));
  };
  // Encoder and gain tool vary separately. A missing gain tool matters only with Normalize on,
  // WAVE needs no tool at all, and when both are missing the encoder is the one named.
  const TCase cases[] = {
      {"WAVE whatever the edits hold", efWAV, missing, true, missing, QString()},
      {"MP3 from the search path", efMP3, QString(), false, missing, QString()},
      {"MP3 with lame found and mp3gain missing", efMP3, QString(), true, missing, message("mp3gain")},
      {"MP3 with a file that cannot run", efMP3, notExecutable, false, QString(), message("lame")},
      {"MP3: the encoder is checked first", efMP3, missing, true, missing, message("lame")},
      {"MP3 with both tools", efMP3, QString(), true, fakeGain, QString()},
      {"FLAC with metaflac missing", efFLAC, QString(), true, missing, message("metaflac")},
      {"FLAC with a relative path", efFLAC, "bin/flac", false, QString(), message("flac")},
      {"Ogg with vorbisgain missing", efOgg, QString(), true, missing, message("vorbisgain")},
      {"Ogg with oggenc missing", efOgg, missing, false, QString(), message("oggenc")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TEncodeSettingsFrame frame;
    frame.FormatComboBox->setCurrentIndex(c.Format);
    // All three encoder edits get the same text, as do the three gain edits and check boxes below,
    // so the chosen format decides which of them is looked at.
    for (QLineEdit *edit : {frame.LameLocationEdit, frame.FlacLocationEdit, frame.OggEncLocationEdit})
      edit->setText(c.Encoder);
    for (QLineEdit *edit : {frame.MP3GainPathEdit, frame.MetaFlacLocationEdit, frame.VorbisGainLocationEdit})
      edit->setText(c.Gain);
    for (QCheckBox *box : {frame.UseMP3GainCheckBox, frame.UseFLACGainCheckBox, frame.UseVorbisGainCheckBox})
      box->setChecked(c.Normalize);
    Answers.SetAnswers({});
    // The messages seen so far are kept aside, so that each case compares just those it adds
    // itself.
    const QStringList before = Answers.Asked();
    // Passes when the returned value agrees with the expectation, like the check below for the
    // call that shows messages.
    EXPECT_FALSE(frame.ValidateTools(false) != c.Message.isEmpty());
    EXPECT_EQ(Answers.Asked(), before) << "no message without ShowMessages";
    EXPECT_EQ(frame.ValidateTools(true), c.Message.isEmpty());
    const QStringList asked = Answers.Asked().mid(before.size());
    // The whole list is compared, so a second message for the gain tool would fail the case in
    // which both programs are missing.
    EXPECT_EQ(asked, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
  }
}

TEST_F(EncodeSettingsFrame, BrowsingForAToolFillsItsLocation)
{
  const QString folder = MakeTempDir("browse");
  const QString tool = FakeTool(folder, "oggenc2");
  TEncodeSettingsFrame frame;
  // This file is never created. Its folder is enough to decide where the dialog opens.
  frame.OggEncLocationEdit->setText(folder + "/oggenc");
  QString filter;
  EXPECT_TRUE(OnModal<QFileDialog>([&] { frame.BrowseOggAction->trigger(); },
                                   [&](QFileDialog &Dialog) {
                                     filter = Dialog.nameFilters().value(0);
                                     EXPECT_EQ(QDir(Dialog.directory()).absolutePath(), QDir(folder).absolutePath());
                                     lumora::test::ChooseInFileDialog(Dialog, tool);
                                     // accept is a protected slot of QFileDialog, so it is called
                                     // by name through the meta-object system.
                                     QMetaObject::invokeMethod(&Dialog, "accept");
                                   }));
  // The "?" stands for one character, which is what lets the dialog list oggenc2 beside oggenc.
  EXPECT_EQ(filter, "oggenc (oggenc oggenc?)");
  EXPECT_EQ(frame.OggEncLocationEdit->text(), tool);
}

TEST_F(EncodeSettingsFrame, SettingsKeepTheirKeysAndTheConverterReadsThemBack)
{
  TRegLumora &settings = L2Global()->Settings();
  {
    // Nothing in this block saves explicitly. The settings have to be written by the time the form
    // is destroyed at its end, which is why the block is there.
    TTranscodeForm form;
    form.EncodeSettingsFrame->FormatComboBox->setCurrentIndex(efOgg);
    form.EncodeSettingsFrame->UseVorbisGainCheckBox->setChecked(true);
    form.EncodeSettingsFrame->VorbisGainLocationEdit->setText("/opt/tools/vorbisgain");
    form.EncodeSettingsFrame->VorbisGainAlbumGainRadioButton->setChecked(true);
    form.EncodeSettingsFrame->OggQualityComboBox->setCurrentIndex(6);
    form.EncodeSettingsFrame->LameLocationEdit->setText("/opt/tools/lame");
    // The text is filled in without choosing the custom radio button, which matters for the last
    // check on the second form.
    form.EncodeSettingsFrame->CustomLAMEEdit->setText("-V 4");
    form.EncodeSettingsFrame->MP3GainVerboseCheckBox->setChecked(false);
  }
  // The two values that sit under the other key are stored there.
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Tessolvane Design\\Encoders"));
  EXPECT_EQ(registry.ReadInteger("Encoder_OggGain"), 1);
  EXPECT_EQ(registry.ReadString("Encoder_LamePath"), "/opt/tools/lame");
  // Each of the two gain values is looked for under both keys: it has to be in one and must not
  // turn up in the other.
  EXPECT_FALSE(registry.ValueExists("Encoder_OggGainPath"));
  registry.CloseKey();
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Tessolvane Design\\Lumora 2007\\Preferences"));
  EXPECT_EQ(registry.ReadString("Encoder_OggGainPath"), "/opt/tools/vorbisgain");
  EXPECT_FALSE(registry.ValueExists("Encoder_OggGain"));
  EXPECT_EQ(registry.ReadInteger("Encoder_LastFormat"), efOgg);
  EXPECT_EQ(registry.ReadInteger("Encoder_OggQuality"), 6);
  registry.CloseKey();

  // A second form starts from the stored values alone, so what it shows has made the whole way
  // through the settings.
  TTranscodeForm again;
  TEncodeSettingsFrame &frame = *again.EncodeSettingsFrame;
  EXPECT_EQ(frame.GetFormat(), efOgg);
  EXPECT_TRUE(frame.OggPanel->isVisibleTo(&frame));
  EXPECT_TRUE(frame.UseVorbisGainCheckBox->isChecked());
  EXPECT_TRUE(frame.VorbisGainAlbumGainRadioButton->isChecked());
  EXPECT_EQ(frame.VorbisGainLocationEdit->text(), "/opt/tools/vorbisgain");
  EXPECT_EQ(frame.OggQualityComboBox->currentIndex(), 6);
  EXPECT_FALSE(frame.MP3GainVerboseCheckBox->isChecked());
  // Stored custom parameters select the custom choice.
  EXPECT_TRUE(frame.CustomLAMERadioButton->isChecked());
  EXPECT_EQ(frame.CustomLAMEEdit->text(), "-V 4");
  // The settings outlive both forms, so these values are put back by hand for the windows that
  // later tests open.
  settings.SetEncoderCustomLameParams(QString());
  settings.SetEncoderLastFormat(0);
  settings.SetEncoderOggGain(false);
  settings.SetEncoderVerboseMP3Normalization(true);
}

TEST_F(EncodeSettingsFrame, AlbumAnalysisRunsTheGainToolOnceOverEveryOutput)
{
  if (!HaveTools({"sox", "oggenc"}))
    GTEST_SKIP() << "sox or oggenc is not installed";
  // Both folder names contain spaces. A path split at a space would show up in the tool's log as
  // extra "|" marks.
  const QString folder = MakeTempDir("album gain");
  const QString out = MakeTempDir("album gain out");
  const QString gain = FakeTool(folder, "vorbisgain");
  TEncodeSettingsFrame frame;
  frame.FormatComboBox->setCurrentIndex(efOgg);
  frame.UseVorbisGainCheckBox->setChecked(true);
  frame.VorbisGainLocationEdit->setText(gain);
  frame.VorbisGainAlbumGainRadioButton->setChecked(true);
  // Asks for the tool's output to be passed on; the last check of the test depends on it.
  frame.VorbisGainVerboseCheckBox->setChecked(true);
  ASSERT_TRUE(frame.ValidateTools(false));
  TEncodeParams params = frame.MakeParams();
  params.OutputFolder = out;
  for (const char *name : {"one", "two", "three"})
    params.FileList.AddFile(Tone(folder + "/" + name + ".wav", 0.3), -1, true);
  TEncodeThread job(params);
  QStringList shown;
  // The other stages report progress as well, so just the texts of the gain stage are collected.
  job.SetProgressCallback([&](const TEncodeProgress &Progress) {
    if (Progress.Stage == esReplayGain && !Progress.StatusText.isEmpty())
      shown << Progress.StatusText;
  });
  // Execute is called directly and does the work before it returns, so the log and the collected
  // texts are complete for the checks that follow.
  job.Execute();
  EXPECT_TRUE(job.GetErrors().isEmpty()) << job.GetErrors().join('\n').toStdString();
  const QStringList runs = QString::fromUtf8(ReadFile(gain + ".log")).split('\n', Qt::SkipEmptyParts);
  // Analysing file by file would give three lines. An album value needs all the tracks in a single
  // call.
  ASSERT_EQ(runs.size(), 1);
  // The arg call replaces each %1, so the one folder fills in all three paths. The files come in
  // the order in which they were added.
  EXPECT_EQ(runs.first(), QStringLiteral("-a|%1/one.ogg|%1/two.ogg|%1/three.ogg|").arg(out));
  // With "Show normalization window" on, the tool's output reaches the progress report.
  EXPECT_EQ(shown.value(shown.size() - 1), "analysing");
}
