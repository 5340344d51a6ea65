// "Add Audio CD..." in the running program: a disc image of two sine tracks as the only drive, the
// manual page filled from the disc, "Play" playing the disc's second track through the program's
// built-in player (into a WAV file on a test clock), and Finish adding the tracks as custom items
// of the wizard's volume (sqlite3).

#include "EventRecorder.h"
#include "JobActionsTestSupport.h"
#include "PlayerTestSupport.h"
#include "RipImage.h"
#include "WavPlayerFactory.h"

#include "cd/AddAudioCDWizardUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

using namespace lumora::test;
using namespace player_test;

TEST(AddAudioCDEndToEnd, TheManualPagePlaysATrackOfTheDiscAndFinishAddsTheTracksToTheVolume)
{
  if (QStandardPaths::findExecutable("sox").isEmpty())
    GTEST_SKIP() << "sox is not installed";
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const TRipImage image = MakeRipImage("add-cd-e2e image");
  qputenv("LUMORA_CD_DEVICES", image.Cue.toUtf8());
  {
    TRegLumora settings;
    settings.SetPlayerType(1);
    settings.SetBASSUseCrossfader(false);
    settings.SetEqualizer(false);
  }
  TVirtualPlayerClock clock;
  const QString wav = BinaryDir() + "/add-audio-cd-e2e.wav";
  QFile::remove(wav);
  const TToolWindows windows = TToolLauncherActions::ToolWindows();
  InstallProgramSeams({"lumorastudio"});

  int volume = -1;
  QString played;
  Start(
      [&](TLumoraMainForm &Form) {
        TBassPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr;
        ASSERT_TRUE(player);
        player->SetVolume(255);
        QAction *add = Form.ActionDataModule()->FindAction("actAddAudioCD");
        ASSERT_TRUE(add);
        bool finished = false;
        TModalDriver driver([&](QWidget *Modal) {
          auto *wizard = qobject_cast<TAddAudioCDWizardDialog *>(Modal);
          if (!wizard || finished)
            return;
          if (wizard->GetPageIndex() == 0) {
            wizard->grab().save(BinaryDir() + "/add-audio-cd-program-select.png");
            wizard->SelectPage->AddManuallyRadioButton->setChecked(true);
            wizard->GetNextButton()->click();
            return;
          }
          TDataEnterFrame &grid = *wizard->ManualPage->DataEnterFrame;
          if (wizard->GetPageIndex() != 3 || grid.RowCount() != 2)
            return;
          finished = true;
          for (int row = 0; row < 2; ++row) {
            grid.SetCellText("cn_artist", "Nordlys", false, row);
            grid.SetCellText("cn_album", "Polar Night", false, row);
            grid.SetCellText("cn_title", row == 0 ? "Aurora" : "Drift Ice", false, row);
          }
          // The second track, heard for two seconds.
          grid.Grid()->setCurrentIndex(grid.Model()->index(1, 0));
          wizard->ManualPage->PlayButton->click();
          played = player->GetFileName();
          EXPECT_TRUE(player->IsPlaying());
          clock.Advance(2000);
          wizard->ManualPage->StopButton->click();
          EXPECT_FALSE(player->IsPlaying());
          wizard->grab().save(BinaryDir() + "/add-audio-cd-program-manual.png");
          volume = wizard->SelectPage->VolumeId;
          wizard->GetNextButton()->click();
        });
        lumora::test::TRecording<TLumoraBrowserEventManager> heard;
        add->trigger();
        EXPECT_TRUE(finished) << driver.Asked.join('|').toStdString();
        // The adding runs on after the wizard closed.
        EXPECT_TRUE(WaitUntil(
            [&] {
              return Sqlite(collection,
                            QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = %1").arg(volume)) == "2";
            },
            60000))
            << driver.Asked.join('|').toStdString();
        // The views hear of the disc's tracks once they are in.
        EXPECT_TRUE(WaitUntil([&] { return heard.Codes().contains(BrowserEvent::evRefresh); }, 10000));
        EXPECT_TRUE(heard.Codes().contains(BrowserEvent::evFilesAdded));
        driver.Timer.stop();
      },
      WavPlayerFactory(clock, wav));
  qunsetenv("LUMORA_CD_DEVICES");
  TToolLauncherActions::SetToolWindows(windows);

  EXPECT_EQ(played, image.Cue + "/Track02.cda");
  EXPECT_EQ(Sqlite(collection,
                   QStringLiteral("SELECT filename, title, artist, songlength FROM tblDetail WHERE volume_id = %1 "
                                  "ORDER BY filename")
                       .arg(volume)),
            "track01.cda|Aurora|Nordlys|3\ntrack02.cda|Drift Ice|Nordlys|4");
  EXPECT_EQ(Sqlite(collection, "SELECT DISTINCT path FROM tblDetail WHERE filename LIKE 'track0%.cda'"), image.Cue);
  // The 660 Hz tone of the second track, not the 440 Hz of the first.
  const std::vector<short> samples = ReadWavLeft(wav);
  ASSERT_GT(samples.size(), size_t(44100));
  EXPECT_GT(ToneLevel(samples, 22050, 22050, 660), 10000);
  EXPECT_LT(ToneLevel(samples, 22050, 22050, 440), 300);
}
