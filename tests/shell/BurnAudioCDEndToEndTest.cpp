// "Burn Audio CD..." in the running program on three selected tracks (MP3, FLAC, WAVE), with two
// image writers: "Erase Disc..." blanks the written CD-RW, then the wizard burns the tracks onto
// the blank CD-R through its three pages, down to the image that cd-info reads with its CD-TEXT and
// the completion balloon.

#include "EventRecorder.h"
#include "JobActionsTestSupport.h"

#include "cd/AudioCDWizardUnit.h"
#include "cd/BurnEngineUnit.h"
#include "cd/EraseDiscFormUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

using namespace lumora::test;

namespace BurnAudioCDEndToEndTest_cpp {

// The information balloons, read while their event is handled.
struct TBalloons : TRecording<TLumoraApplicationEventManager>
{
  // Only popup events add an entry, as caption and message joined by a bar. Every event, popup or
  // not, still goes on to the base class to be recorded.
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    if (auto *popup = dynamic_cast<TInfoPopupHelper *>(Sender))
      Shown << popup->Caption + "|" + popup->Message;
    TRecording::HandleLumoraEvent(Code, Value, Sender);
  }
  QStringList Shown;
};

// The click is queued so that the timer tick which asks for it ends first. A direct click could
// open a modal window inside the tick and hold it until that window closed.
void Click(QPushButton *Button) { QMetaObject::invokeMethod(Button, &QPushButton::click, Qt::QueuedConnection); }

} // namespace BurnAudioCDEndToEndTest_cpp

using namespace BurnAudioCDEndToEndTest_cpp;

TEST(BurnAudioCDEndToEnd, TheWizardErasesTheCDRWAndBurnsTheSelectedTracksOntoTheCDR)
{
  // The tracks are made and the disc is read back with these programs, so the test is skipped and
  // not failed where one is missing.
  for (const char *tool : {"sox", "lame", "flac", "oggenc", "cd-info"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("burn-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  MakeTracks(scratch, {{root + "/Mira Sol/Undertow.mp3", "Mira Sol", "Tides", "Undertow", "1", "2004"},
                       {root + "/Kalle Berg/Morning Ice.flac", "Kalle Berg", "Fjord", "Morning Ice", "2", "2001"}});
  // 44100 Hz, two channels and 16 bits is the sample format of an audio CD. The file is given no
  // tags, which matters for the CD-TEXT check at the end.
  ASSERT_EQ(
      RunProgram("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", root + "/tone.wav", "synth", "1", "sine", "330"}),
      0);
  AddToCollection(collection, root, scratch, 3, "*.mp3;*.flac;*.wav;");
  // A CD-RW that holds an earlier disc, and a blank CD-R.
  const QString rewritable = scratch + "/rewritable", disc = scratch + "/disc";
  {
    // Puts one track on the CD-RW so that there is something to erase. The block ends the engine
    // before the program opens the same image.
    TImageBurnEngine earlier({"image-cdrw:" + rewritable});
    earlier.Open(earlier.ScanDevices().first());
    earlier.Write(TBurnJob{{{root + "/tone.wav", "Old", "Old"}}, "", "", bwmTrackAtOnce, false, {}}, {});
  }
  ASSERT_TRUE(QFileInfo::exists(rewritable + ".cue"));
  // Set before the program starts. The order gives the positions in the wizard's device list: the
  // CD-R is 0, the CD-RW 1.
  qputenv("LUMORA_BURN_DEVICES", ("image:" + disc + ";image-cdrw:" + rewritable).toUtf8());
  const TToolWindows windows = TToolLauncherActions::ToolWindows();
  InstallProgramSeams({"lumorastudio"});

  QStringList balloons;
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    ASSERT_TRUE(ListEveryTrackAsActiveList(Form));
    QAction *burn = ExpectTrackListTool(Form, "actCDBWizard");
    ASSERT_TRUE(burn);

    TBalloons recorder;
    QStringList asked, pages;
    // Each tick does at most one step, and the stage moves on before the click is queued, so a
    // later tick cannot press the same button twice.
    enum { stFiles, stErasing, stErased, stOptions, stBurning, stDone } stage = stFiles;
    bool eraseShown = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      // A box is noted and answered so that the run can go on. None is expected, and the empty
      // list checked afterwards turns any box into a failure with its text.
      if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        asked << box->text();
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
        return;
      }
      if (auto *erase = qobject_cast<TEraseDiscForm *>(modal)) {
        // The window stays up for further ticks, so the flag makes sure that OK is pressed just
        // once.
        if (!eraseShown) {
          eraseShown = true;
          erase->grab().save(BinaryDir() + "/erase-cd-rw-disc.png");
          Click(erase->OKButton);
        }
        return;
      }
      auto *wizard = qobject_cast<TAudioCDWizardForm *>(modal);
      if (!wizard)
        return;
      TAudioCDWizardFilesFrame &files = *wizard->FilesFrame;
      switch (stage) {
      case stFiles:
        // The rows and devices may not be there on the first tick; nothing is pressed until three
        // tracks and two writers are listed.
        if (files.Rows().size() != 3 || files.DeviceComboBox->count() != 2)
          return;
        wizard->grab().save(BinaryDir() + "/burn-audio-cd-wizard-1-files.png");
        pages << files.DeviceComboBox->itemText(0) << files.DeviceComboBox->itemText(1);
        files.DeviceComboBox->setCurrentIndex(1);
        stage = stErasing;
        Click(files.EraseButton);
        break;
      case stErasing:
        // The erase counts as done when the image's cue file is gone, which is looked at only once
        // the wizard is the active window again.
        if (eraseShown && !QFileInfo::exists(rewritable + ".cue"))
          stage = stErased;
        break;
      case stErased:
        // Back to the blank CD-R, so that the tracks do not go onto the disc just erased.
        files.DeviceComboBox->setCurrentIndex(0);
        stage = stOptions;
        Click(wizard->GetNextButton());
        break;
      case stOptions:
        if (wizard->GetPageIndex() != 1)
          return;
        pages << wizard->OptionsFrame->WriteModeComboBox->currentText();
        wizard->grab().save(BinaryDir() + "/burn-audio-cd-wizard-2-options.png");
        stage = stBurning;
        Click(wizard->GetNextButton());
        break;
      case stBurning:
        // Page 2 shows while the burn is still running, so the button is pressed only when the
        // wizard is no longer busy and has enabled it.
        if (wizard->GetPageIndex() != 2 || wizard->Busy() || !wizard->GetNextButton()->isEnabled())
          return;
        wizard->grab().save(BinaryDir() + "/burn-audio-cd-wizard-3-progress.png");
        stage = stDone;
        Click(wizard->GetNextButton());
        break;
      case stDone: break;
      }
    });
    timer.start();
    // Does not return until the wizard closes; the timer does all the work in between.
    burn->trigger();
    timer.stop();
    EXPECT_EQ(stage, stDone) << asked.join('|').toStdString();
    // The converted tracks are gone.
    EXPECT_EQ(QDir(L2Global()->GetTempFolder()).entryList({"track*.wav"}, QDir::Files), QStringList());
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    // Copied out because the recorder ends with this script, while the balloons are checked after
    // the program has ended.
    balloons = recorder.Shown;
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages.at(0).endsWith("CD-R (blank disc)")) << pages.at(0).toStdString();
    // The CD-RW still held its earlier disc when the names were read, so its entry shows free
    // space and not a blank disc.
    EXPECT_TRUE(pages.at(1).contains("CD-RW (") && pages.at(1).endsWith(" MB free)")) << pages.at(1).toStdString();
    EXPECT_EQ(pages.at(2), "Disc-At-Once raw P-W");
  });
  // The variable belongs to the process and would otherwise still name these images in later
  // tests.
  qunsetenv("LUMORA_BURN_DEVICES");
  TToolLauncherActions::SetToolWindows(windows);

  EXPECT_EQ(balloons, QStringList{"Burn Audio CD finished|The audio CD has been written."});
  EXPECT_FALSE(QFileInfo::exists(rewritable + ".bin")) << "the CD-RW was erased";
  QByteArray out;
  ASSERT_EQ(RunProgram("cd-info", {"--no-device-info", "--no-header", "--cue-file", disc + ".cue"}, &out), 0);
  const QString info = QString::fromUtf8(out);
  EXPECT_TRUE(info.contains("CD-ROM Track List (1 - 3)")) << info.toStdString();
  EXPECT_EQ(info.count(" audio  "), 3) << info.toStdString();
  // The untagged wave file takes its title from the file name, so "tone" is expected with no
  // performer.
  for (const char *title :
       {"\tTITLE: Undertow\n\tPERFORMER: Mira Sol", "\tTITLE: Morning Ice\n\tPERFORMER: Kalle Berg", "\tTITLE: tone"})
    EXPECT_TRUE(info.contains(title)) << title << "\n" << info.toStdString();
  // Track numbers on the disc start at 1, and each of the three must have a CD-TEXT block of its
  // own.
  for (int track = 1; track <= 3; ++track)
    EXPECT_TRUE(info.contains(QStringLiteral("CD-TEXT for Track  %1:").arg(track))) << info.toStdString();
}
