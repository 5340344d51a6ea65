// "Convert To Format" with the real encoders: the files, their tags and ReplayGain read back by
// flac and metaflac, the progress window's texts, a source that would be overwritten, outputs that
// exist already, and Cancel.

#include "EncodeTestSupport.h"

#include "cd/EncodeSettingsFrameUnit.h"
#include "cd/TranscodeFormUnit.h"
#include "cd/TranscodeProgressFormUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace lumora::test;
using namespace lumora::test::encode;

namespace TranscodeFormTest_cpp {

// Runs the dialog from opening to closing. A test sets Screenshot and OnProgress before Convert
// and reads Shown and Captions after it; the ProgressShown handler inside Convert links the two.
class TranscodeForm : public EncoderWindowTest
{
protected:
  void SetUp() override
  {
    // The base goes first because Settings() is reached through the application object it creates.
    EncoderWindowTest::SetUp();
    if (!HaveTools({"sox", "lame", "flac", "metaflac", "oggenc"}))
      GTEST_SKIP() << "sox or the encoders are not installed";
    TRegLumora &settings = L2Global()->Settings();
    settings.SetTranscoderSameFolder(true);
    settings.SetTranscoderAddToDB(true);
    // The settings outlive a single test, so all six paths are reset here. The setters share one
    // signature, which lets the loop call them through a pointer to member.
    for (auto setter :
         {&TRegLumora::SetEncoderLamePath, &TRegLumora::SetEncoderFLACPath, &TRegLumora::SetEncoderOggPath,
          &TRegLumora::SetEncoderFLACGainPath, &TRegLumora::SetEncoderMP3GainPath, &TRegLumora::SetEncoderOggGainPath})
      (settings.*setter)(QString());
  }

  // Runs "Convert To Format" on Files: Choose sets the dialog up and presses OK (more than once
  // when a question keeps it open). Returns what was handed over for adding to the library.
  QStringList Convert(const QStringList &Files, const std::function<void(TTranscodeForm &)> &Choose)
  {
    QStringList added;
    // The first function opens the dialog and blocks in it; the second is called with the form
    // while it is open.
    const bool shown = OnModal<TTranscodeForm>(
        [&] {
          TTranscodeForm::Execute(Files, nullptr, [&](const TToolFileList &NewFiles) {
            for (int i = 0; i < NewFiles.GetCount(); ++i)
              added << NewFiles.GetFileName(i);
          });
        },
        [&](TTranscodeForm &Form) {
          // Connected before Choose runs, because Choose presses OK and progress is reported from
          // then on; a later connection could miss the first texts.
          QObject::connect(&Form, &TTranscodeForm::ProgressShown, &Form, [this, &Form] {
            TTranscodeProgressForm *progress = Form.ProgressForm();
            if (!progress)
              return;
            // Each text is kept once, in the order of its first appearance, so indexOf can tell
            // which step came earlier.
            if (!Shown.contains(progress->Label2->text()))
              Shown << progress->Label2->text();
            Captions.insert(progress->windowTitle());
            // Clearing the name limits this to one picture and also leaves a mark: a name still
            // set after Convert means that this text was never seen.
            if (!Screenshot.isEmpty() && progress->Label2->text() == QLatin1String("Processing file 2 of 3")) {
              progress->grab().save(BinaryDir() + "/" + Screenshot);
              Screenshot.clear();
            }
            // Called last, so a handler that presses Cancel does so after the current text and
            // caption have been recorded.
            if (OnProgress)
              OnProgress(*progress);
          });
          Choose(Form);
        });
    EXPECT_TRUE(shown);
    return added;
  }

  QStringList Shown;
  QSet<QString> Captions;
  QString Screenshot;
  std::function<void(TTranscodeProgressForm &)> OnProgress;
};

// The dash sends the tags to standard output, one NAME=value per line, where Output collects them.
QString Tags(const QString &File) { return Output("metaflac", {"--export-tags-to=-", File}); }

} // namespace TranscodeFormTest_cpp

using namespace TranscodeFormTest_cpp;

TEST_F(TranscodeForm, ConvertsToFlacInATypedFolderWithTheSourcesTagsAndReplayGain)
{
  const QString folder = MakeTempDir("convert sources");
  const QString out = MakeTempDir("convert out");
  const TSources sources = MakeSources(folder);
  Screenshot = "transcode-progress-window.png";
  const QStringList added = Convert(sources.All(), [&](TTranscodeForm &Form) {
    EXPECT_EQ(Form.Files().GetCount(), 3);
    // SetUp stored the same-folder choice as true, so the folder edit starts disabled and is
    // enabled by the click on the other button.
    EXPECT_TRUE(Form.SameFolderRadioButton->isChecked());
    EXPECT_FALSE(Form.CustomOutputFolderEdit->isEnabled());
    Form.EncodeSettingsFrame->FormatComboBox->setCurrentIndex(efFLAC);
    Form.EncodeSettingsFrame->UseFLACGainCheckBox->setChecked(true);
    Form.UseCustomOutputFolderRadioButton->click();
    EXPECT_TRUE(Form.CustomOutputFolderEdit->isEnabled());
    // Typed without a final "/": the files go into this folder, not beside it.
    Form.CustomOutputFolderEdit->setText(out);
    Form.grab().save(BinaryDir() + "/convert-to-format-dialog.png");
    Form.OKButton->click();
  });

  // The extension is replaced, not appended: "plain tone.wav" becomes "plain tone.flac". The lists
  // are compared element by element, so the files must also be handed over in the order of their
  // sources.
  const QStringList expected{out + "/plain tone.flac", out + "/tagged \"mp3\".flac", out + "/tagged flac.flac"};
  EXPECT_EQ(added, expected);
  EXPECT_TRUE(Answers.Asked().isEmpty()) << Answers.Asked().join('\n').toStdString();
  for (const QString &file : expected) {
    SCOPED_TRACE(file.toStdString());
    ASSERT_TRUE(QFileInfo::exists(file));
    // With -t, flac decodes the file without writing anything, so a damaged or truncated output
    // gives a non-zero exit code.
    EXPECT_EQ(RunProgram("flac", {"-t", "--silent", file}), 0);
    const QString tags = Tags(file);
    EXPECT_TRUE(tags.contains("REPLAYGAIN_TRACK_GAIN=")) << tags.toStdString();
    EXPECT_TRUE(tags.contains("REPLAYGAIN_ALBUM_GAIN=")) << tags.toStdString();
  }
  const QString mp3Tags = Tags(expected.at(1));
  for (const char *tag : {"ARTIST=Mira Sol", "ALBUM=Tides", "TITLE=Undertow"})
    EXPECT_TRUE(mp3Tags.contains(QLatin1String(tag))) << mp3Tags.toStdString();
  const QString flacTags = Tags(expected.at(2));
  for (const char *tag : {"ARTIST=Kalle Berg", "ALBUM=Fjord", "TITLE=Morning Ice"})
    EXPECT_TRUE(flacTags.contains(QLatin1String(tag))) << flacTags.toStdString();
  // Hidden files are counted too, so a temporary file left beside the three outputs would fail
  // this.
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 3);

  EXPECT_TRUE(Captions.contains("Converting 3 files to Flac"))
      << QStringList(Captions.values()).join('|').toStdString();
  for (const char *text : {"Processing file 1 of 3", "Processing file 2 of 3", "Processing file 3 of 3",
                           "Converting tags", "Normalizing files"})
    EXPECT_TRUE(Shown.contains(QLatin1String(text))) << text << " in " << Shown.join('|').toStdString();
  // A text that was never shown has index -1, which would satisfy this on the left side; the loop
  // above has therefore checked that both are present.
  EXPECT_LT(Shown.indexOf("Converting tags"), Shown.indexOf("Normalizing files"));
  EXPECT_TRUE(Screenshot.isEmpty()) << "the progress window was not seen at the second file";
  // The choices are kept for the next conversion.
  EXPECT_EQ(L2Global()->Settings().GetEncoderLastFormat(), efFLAC);
  EXPECT_FALSE(L2Global()->Settings().GetTranscoderSameFolder());
}

// With WAV as the format and the sources' own folder as the target, a.wav maps onto itself and
// b.flac maps onto b.wav, which already exists.
TEST_F(TranscodeForm, ASourceIsNeverItsOwnOutputAndAnExistingOutputIsReplacedOnlyAfterYes)
{
  const QString folder = MakeTempDir("convert in place");
  const QString wave = Tone(folder + "/a.wav", 1);
  const QString flac = folder + "/b.flac";
  ASSERT_EQ(RunProgram("flac", {"--silent", "-f", "-o", flac, Tone(folder + "/.b.wav", 2)}), 0);
  QFile::remove(folder + "/.b.wav");
  const QString existing = folder + "/b.wav";
  // Plain text instead of audio shows at once whether the file was touched: it must still be there
  // after No and be gone after Yes.
  WriteFile(existing, "an older file of the user's");
  const QByteArray waveBefore = ReadFile(wave);

  const QString question = "One or more of the output files already exist.\r\nWould you like to replace them?";
  // No keeps the dialog open; Yes converts; the error box is answered with OK.
  Answers.SetAnswers({mrNo, mrYes, mrOk});
  bool stayedOpen = false;
  const QStringList added = Convert({wave, flac}, [&](TTranscodeForm &Form) {
    Form.EncodeSettingsFrame->FormatComboBox->setCurrentIndex(efWAV);
    Form.OKButton->click();
    // Read between the two presses, since after the second one the form may have closed. A refused
    // OK must neither hide the form nor set its result to Accepted.
    stayedOpen = Form.isVisible() && Form.result() != QDialog::Accepted;
    EXPECT_EQ(ReadFile(existing), "an older file of the user's");
    Form.OKButton->click();
  });
  EXPECT_TRUE(stayedOpen);
  // This one is an ASSERT because at(0) to at(2) below would read out of range with fewer than
  // three boxes.
  ASSERT_GE(Answers.Asked().size(), 3);
  EXPECT_EQ(Answers.Asked().at(0), question);
  EXPECT_EQ(Answers.Asked().at(1), question);
  // The source that would be its own output is left alone and named in the error box.
  EXPECT_EQ(Answers.Asked().at(2), "The output file would replace its source. File: " + wave);
  EXPECT_EQ(ReadFile(wave), waveBefore);
  EXPECT_EQ(added, QStringList{existing});
  // The length proves that b.wav now holds the sound of b.flac: that tone lasts 2 seconds and
  // a.wav only 1, so mixed-up sources would fall far outside the tolerance of 0.05.
  EXPECT_NEAR(Output("soxi", {"-D", existing}).toDouble(), 2.0, 0.05);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no copy, no temporary file";
}

TEST_F(TranscodeForm, CancelStopsTheConversionAndAddsNothing)
{
  const QString folder = MakeTempDir("convert cancel");
  const QString out = MakeTempDir("convert cancel out");
  // Four minutes of sound per file keep the encoder busy; a tone of a second or two could be
  // finished before Cancel is pressed.
  const QStringList sources{Tone(folder + "/long one.wav", 240), Tone(folder + "/long two.wav", 240)};
  bool cancelled = false;
  OnProgress = [&](TTranscodeProgressForm &Progress) {
    // A value above 0 puts the click into work that has already begun. The flag is set before the
    // click, so a further progress signal does not press Cancel a second time.
    if (!cancelled && Progress.ProgressBar2->value() > 0) {
      cancelled = true;
      Progress.CancelButton->click();
    }
  };
  const QStringList added = Convert(sources, [&](TTranscodeForm &Form) {
    Form.EncodeSettingsFrame->FormatComboBox->setCurrentIndex(efMP3);
    Form.UseCustomOutputFolderRadioButton->click();
    // The folder ends with a "/" here, while the FLAC test types it without one; both forms have
    // to work.
    Form.CustomOutputFolderEdit->setText(out + "/");
    Form.OKButton->click();
  });
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(added.isEmpty());
  EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "the partial output is dropped";
}

// Creates the form directly, without a modal run or a conversion. The listed files therefore need
// not exist, and FormCloseQuery can be asked for its verdict after each change.
TEST_F(TranscodeForm, OutputChoicesFollowTheSettingsAndAMissingFolderKeepsTheDialogOpen)
{
  // Both values are the reverse of what SetUp stored, and they are set before the form exists so
  // that it can take them over.
  L2Global()->Settings().SetTranscoderSameFolder(false);
  L2Global()->Settings().SetTranscoderAddToDB(false);
  TTranscodeForm form;
  form.LoadFiles({"/music/a.mp3", "/music/a.mp3", "/music/b.flac"});
  // The path given twice is kept once: three entries leave two files.
  EXPECT_EQ(form.Files().GetCount(), 2);
  EXPECT_FALSE(form.SameFolderRadioButton->isChecked());
  // Switching the same-folder setting off does not select the other button in its place; neither
  // is checked until the user picks one.
  EXPECT_FALSE(form.UseCustomOutputFolderRadioButton->isChecked());
  EXPECT_FALSE(form.AddToDBCheckBox->isChecked());
  EXPECT_TRUE(form.MakeParams().OutputFolder.isEmpty()) << "without a choice the files go beside their sources";

  form.EncodeSettingsFrame->FormatComboBox->setCurrentIndex(efWAV);
  form.UseCustomOutputFolderRadioButton->click();
  // Browse gives the chosen folder with a final "/".
  const QString chosen = MakeTempDir("convert browse");
  // The click does not return until the folder dialog closes, so the second function has to answer
  // that dialog from within.
  EXPECT_TRUE(OnModal<TVXAFolderDialogForm>([&] { form.Button3->click(); },
                                            [&](TVXAFolderDialogForm &Dialog) {
                                              EXPECT_TRUE(Dialog.SelectFolder(chosen));
                                              Dialog.OkButton()->click();
                                            }));
  EXPECT_EQ(form.CustomOutputFolderEdit->text(), QDir(chosen).absolutePath() + "/");
  EXPECT_TRUE(form.FormCloseQuery());
  form.CustomOutputFolderEdit->setText("/no/such/folder");
  EXPECT_FALSE(form.FormCloseQuery());
  // Comparing the whole list also shows that the successful close query before it asked nothing.
  EXPECT_EQ(Answers.Asked(), QStringList{"The folder \"/no/such/folder\" does not exist."});
  // A missing tool keeps it open with the tool's message.
  form.EncodeSettingsFrame->FormatComboBox->setCurrentIndex(efOgg);
  // The folder edit still holds the missing folder, so getting the tool's message next means that
  // the tool is checked ahead of the folder.
  form.EncodeSettingsFrame->OggEncLocationEdit->setText("/no/such/oggenc");
  EXPECT_FALSE(form.FormCloseQuery());
  // value(1) gives an empty string if no second box was shown, so the comparison fails instead of
  // reading out of range.
  EXPECT_EQ(Answers.Asked().value(1), "oggenc not found\r\rPlease select where oggenc is located.");
}
