// "Convert To..." in the running program: the selected tracks of the track list converted to FLAC
// by "Convert To Format" with its progress window, down to the files (flac, metaflac) and the rows
// of the new files in the volume whose root path holds them.

#include "JobActionsTestSupport.h"

#include "cd/EncodeSettingsFrameUnit.h"
#include "cd/TranscodeFormUnit.h"
#include "cd/TranscodeProgressFormUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

using namespace lumora::test;

TEST(TranscodeEndToEnd, ConvertToFromTheTrackListWritesTaggedFlacFilesThatJoinTheirVolume)
{
  // The sources are made and the results checked with these programs, so the first one missing
  // skips the test. GTEST_SKIP returns from the test body, not just from the loop.
  for (const char *tool : {"sox", "lame", "flac", "metaflac"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  const QString collection = StartedCollection();
  // The object needs a name: a temporary would be destroyed at the end of this statement, before
  // the collection is used.
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("transcode-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString mp3 = root + "/Mira Sol/Undertow.mp3", flac = root + "/Kalle Berg/Morning Ice.flac";
  // Two sources carry tags and the wav gets none, so the conversion meets three formats and both
  // tagged and untagged input.
  MakeTracks(scratch, {{mp3, "Mira Sol", "Tides", "Undertow", "1", "2004"},
                       {flac, "Kalle Berg", "Fjord", "Morning Ice", "2", "2001"}});
  // Mono like the other two: metaflac computes album gain only over files of one channel count.
  ASSERT_EQ(
      RunProgram("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", root + "/tone.wav", "synth", "2", "sine", "330"}),
      0);
  AddToCollection(collection, root, scratch, 3, "*.mp3;*.flac;*.wav;");
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "3");
  // The output folder lies under root on purpose, so that the volume holding the sources also
  // covers the new files. It is made only after the sources were added.
  const QString out = root + "/converted";
  ASSERT_TRUE(QDir().mkpath(out));

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    ASSERT_TRUE(ListEveryTrackAsActiveList(Form));
    QAction *convert = ExpectTrackListTool(Form, "TranscodeAction");
    ASSERT_TRUE(convert);

    QStringList shown, captions;
    bool dialogSeen = false, progressSaved = false;
    // The driver can report the same dialog more than once, and other modal windows too. The type
    // check and dialogSeen let the dialog be filled in and started exactly once.
    TModalDriver driver(
        [&](QWidget *Modal) {
          auto *dialog = qobject_cast<TTranscodeForm *>(Modal);
          if (!dialog || dialogSeen)
            return;
          dialogSeen = true;
          EXPECT_EQ(dialog->Files().GetCount(), 3);
          // The dialog is also the context object, so the connection ends with it. The signal
          // comes repeatedly during the work, hence a text or title is noted only when it is new.
          QObject::connect(dialog, &TTranscodeForm::ProgressShown, dialog, [&, dialog] {
            TTranscodeProgressForm *progress = dialog->ProgressForm();
            if (!progress)
              return;
            if (!shown.contains(progress->Label2->text()))
              shown << progress->Label2->text();
            if (!captions.contains(progress->windowTitle()))
              captions << progress->windowTitle();
            // The second of three files is the middle of the run. progressSaved stays false after
            // a failed save, so a later signal with the same text tries again.
            if (!progressSaved && progress->Label2->text() == QLatin1String("Processing file 2 of 3"))
              progressSaved = progress->grab().save(BinaryDir() + "/convert-to-format-progress.png");
          });
          TEncodeSettingsFrame &frame = *dialog->EncodeSettingsFrame;
          // The enum value serves as the list index, so the order of the formats in the box has to
          // match the enum.
          frame.FormatComboBox->setCurrentIndex(efFLAC);
          frame.UseFLACGainCheckBox->setChecked(true);
          // click() also emits the clicked signal, as a user's press does, which setChecked()
          // would not.
          dialog->UseCustomOutputFolderRadioButton->click();
          dialog->CustomOutputFolderEdit->setText(out);
          dialog->AddToDBCheckBox->setChecked(true);
          dialog->grab().save(BinaryDir() + "/convert-to-format.png");
          // The conversion begins here, so every setting has to be in place before this click.
          dialog->OKButton->click();
        },
        10);
    convert->trigger();
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(progressSaved);
    // A single entry shows that the title stayed the same through all three files.
    EXPECT_EQ(captions, QStringList{"Converting 3 files to Flac"});
    // "Processing file 2 of 3" is missing from these texts because progressSaved already proves
    // that it was shown.
    for (const char *text :
         {"Processing file 1 of 3", "Processing file 3 of 3", "Converting tags", "Normalizing files"})
      EXPECT_TRUE(shown.contains(QLatin1String(text))) << text << " in " << shown.join('|').toStdString();

    // The adding job runs on after the window closed.
    EXPECT_TRUE(WaitUntil(
        [&] { return Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE path = '" + out + "'") == "3"; }, 60000))
        << driver.Asked.join('|').toStdString();
    // The driver's callback refers to locals of this lambda, so its timer is stopped before they
    // go out of scope.
    driver.Timer.stop();
  });

  // The base names are kept and the extension changes, as from Undertow.mp3 to Undertow.flac. The
  // files lie side by side, without the artist folders of the sources.
  const QStringList files{out + "/Morning Ice.flac", out + "/tone.flac", out + "/Undertow.flac"};
  for (const QString &file : files) {
    SCOPED_TRACE(file.toStdString());
    // flac -t decodes the whole file without writing output and exits with 0 only if that
    // succeeds.
    EXPECT_EQ(RunProgram("flac", {"-t", "--silent", file}), 0);
    QByteArray tags;
    EXPECT_EQ(RunProgram("metaflac", {"--export-tags-to=-", file}, &tags), 0);
    EXPECT_TRUE(tags.contains("REPLAYGAIN_TRACK_GAIN=")) << tags.toStdString();
  }
  // Undertow began as an mp3, so its tags had to pass from one tag format to another.
  QByteArray tags;
  RunProgram("metaflac", {"--export-tags-to=-", files.at(2)}, &tags);
  EXPECT_TRUE(tags.contains("ARTIST=Mira Sol") && tags.contains("TITLE=Undertow")) << tags.toStdString();
  // The expected order puts tone before Undertow, so the names sort without regard to case; plain
  // byte order would put the capital U first.
  EXPECT_EQ(Sqlite(collection, "SELECT filename FROM tblDetail WHERE path = '" + out + "' ORDER BY filename"),
            "Morning Ice.flac\ntone.flac\nUndertow.flac");
  // The volume whose root path holds the folder: the one of the sources.
  EXPECT_EQ(Sqlite(collection, "SELECT DISTINCT volume_id FROM tblDetail WHERE path = '" + out + "'"),
            Sqlite(collection, "SELECT DISTINCT volume_id FROM tblDetail WHERE path <> '" + out + "'"));
  EXPECT_EQ(Sqlite(collection, "SELECT title FROM tblDetail WHERE filename = 'Undertow.flac'"), "Undertow");
}
