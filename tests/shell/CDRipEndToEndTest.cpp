// "Rip Audio CD..." in the running program: a disc image as the only drive, the CD-info plug-in
// answering from a local CDDB server, "CD Ripper Options", "Download" and "Rip" to Ogg Vorbis, down
// to the named and tagged files (mutagen) and their rows in the ripper's volume.

#include "JobActionsTestSupport.h"
#include "ReplayServer.h"
#include "RipImage.h"

#include "cd/CDRipFormUnit.h"
#include "cd/CDRipSettingsFormUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/RegLumoraUnit.h"
#include "platform/Registry.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "tageditor/DataEnterFrameUnit.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

using namespace lumora::test;

TEST(CDRipEndToEnd, RipAudioCDFromTheActionListWritesNamedOggFilesThatJoinTheRipperVolume)
{
  for (const char *tool : {"sox", "oggenc", "flac"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const TRipImage image = MakeRipImage("rip-e2e image");
  qputenv("LUMORA_CD_DEVICES", image.Cue.toUtf8());
  const QString out = MakeTempDir("rip-e2e out");
  plugintest::TReplayServer server;
  server.Reply("query", "200 rock 0501a202 Nordlys / Polar Night\r\n");
  server.Reply("read", "210 rock 0501a202 CD database entry follows\r\n# xmcd\r\n#\r\nDISCID=0501a202\r\n"
                       "DTITLE=Nordlys / Polar Night\r\nDYEAR=2003\r\nDGENRE=Ambient\r\nTTITLE0=Aurora\r\n"
                       "TTITLE1=Drift Ice\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\nPLAYORDER=\r\n.\r\n");
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Tessolvane Design\\Discquery Plugin", true));
    registry.WriteMultiString("Server List", {server.Entry()});
    registry.WriteInteger("Timeout", 5);
  }
  int volume = -1;
  // The ripper is the program's own; the launchers' windows are as they were after the test.
  const TToolWindows windows = TToolLauncherActions::ToolWindows();
  InstallAudioCDWindows();

  Start([&](TLumoraMainForm &Form) {
    TRegLumora &settings = L2Global()->Settings();
    settings.SetCDRipOutputFolder(out);
    settings.SetCDRipLastFormat(3);
    settings.SetCDRipAddToDB(true);
    settings.SetPluginsVerbose(false);
    QAction *rip = Form.ActionDataModule()->FindAction("CDRipAction");
    ASSERT_TRUE(rip);
    EXPECT_TRUE(rip->isVisible());

    QString optionsFolder;
    bool ripped = false;
    int rows = -1;
    TModalDriver driver([&](QWidget *Modal) {
      auto *ripper = qobject_cast<TCDRipForm *>(Modal);
      if (ripper)
        rows = ripper->DataEnterFrame->RowCount();
      if (!ripper || ripped || rows != 2)
        return;
      ripped = true;
      // "CD Ripper Options" from the ripper (a driver of its own: this one waits in the ripper's
      // call): the settings as they are, kept with OK.
      TModalDriver options([&](QWidget *Options) {
        if (auto *form = qobject_cast<TCDRipSettingsForm *>(Options)) {
          optionsFolder = form->OutputFolderEdit->text();
          form->grab().save(BinaryDir() + "/cd-ripper-options-program.png");
          form->OKButton->click();
        }
      });
      ripper->OptionsAction->trigger();
      options.Timer.stop();
      EXPECT_TRUE(options.Asked.isEmpty()) << options.Asked.join('|').toStdString();
      ripper->DownloadAction->trigger();
      EXPECT_EQ(ripper->DataEnterFrame->GetCellText("cn_title", 1), "Drift Ice");
      ripper->grab().save(BinaryDir() + "/cd-ripper-program.png");
      volume = L2Global()->Settings().GetCDRipAddToVol();
      ripper->RipButton->click();
    });
    rip->trigger();
    EXPECT_TRUE(ripped) << "rows " << rows << ": " << driver.Asked.join('|').toStdString();
    EXPECT_EQ(optionsFolder, out);
    // The adding job runs on after the window closed.
    EXPECT_TRUE(WaitUntil([&] { return Sqlite(collection, QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = %1").arg(volume)) == "2"; },
                          60000))
      << driver.Asked.join('|').toStdString();
    driver.Timer.stop();
  });
  qunsetenv("LUMORA_CD_DEVICES");
  TToolLauncherActions::SetToolWindows(windows);

  const QString album = out + "/Nordlys/Polar Night/";
  const QStringList files{album + "01. Nordlys - Aurora.ogg", album + "02. Nordlys - Drift Ice.ogg"};
  const QJsonObject tags = ReadTags(files);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files.at(i).toStdString());
    ASSERT_TRUE(QFileInfo::exists(files.at(i)));
    const QJsonObject tag = tags.value(files.at(i)).toObject();
    EXPECT_EQ(tag.value("title").toString(), i == 0 ? "Aurora" : "Drift Ice") << QJsonDocument(tag).toJson().toStdString();
    EXPECT_EQ(tag.value("artist").toString(), "Nordlys");
  }
  EXPECT_EQ(Sqlite(collection, QStringLiteral("SELECT filename FROM tblDetail WHERE volume_id = %1 ORDER BY filename").arg(volume)),
            "01. Nordlys - Aurora.ogg\n02. Nordlys - Drift Ice.ogg");
  EXPECT_EQ(Sqlite(collection, QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE volume_id = %1 AND path LIKE '%2%'")
                                 .arg(volume)
                                 .arg(out)),
            "1");
}
