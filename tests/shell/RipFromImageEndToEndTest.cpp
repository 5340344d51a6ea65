// Ripping a disc as a user does it in the program as lumorastudio starts it, with a disc image as
// the machine's only drive: "Rip Audio CD..." from the File menu, and "Rip an Audio CD" of the Add
// Music Wizard opened from the same menu. Each rip names and tags its Ogg Vorbis files from the
// CD-info plug-in (answering from a local CDDB server), keeps the "CD Ripper Options" as they are,
// and adds the files to the ripper's volume, whose roots gain the output folder.

#include "JobActionsTestSupport.h"
#include "ModalWindow.h"
#include "ReplayServer.h"
#include "RipImage.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "cd/CDRipFormUnit.h"
#include "cd/CDRipSettingsFormUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "platform/Registry.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

#include <gtest/gtest.h>

namespace RipFromImageEndToEndTest_cpp {

using namespace lumora::test;

namespace {

// The enabled item Caption of the main menu Menu, or nullptr with the failure said.
QAction *menuItem(TLumoraMainForm &Form, const QString &Menu, const QString &Caption, const QString &Picture)
{
  auto *bar = Form.BrowserFrame()->findChild<QMenuBar *>(QStringLiteral("MainMenuBar"));
  if (!bar) {
    ADD_FAILURE() << "the main window has no menu bar";
    return nullptr;
  }
  for (QAction *entry : bar->actions()) {
    QMenu *menu = entry->menu();
    if (!menu || QString(entry->text()).remove('&') != Menu)
      continue;
    emit menu->aboutToShow();
    menu->popup(Form.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    menu->grab().save(BinaryDir() + "/" + Picture);
    menu->close();
    for (QAction *action : menu->actions())
      if (action->text() == Caption) {
        EXPECT_TRUE(action->isVisible() && action->isEnabled()) << Caption.toStdString() << " is offered disabled";
        return action->isEnabled() ? action : nullptr;
      }
  }
  ADD_FAILURE() << Menu.toStdString() << " > " << Caption.toStdString() << " is not in the main menu";
  return nullptr;
}

// What ffprobe says of File: its codec, rate, channels and whole seconds.
QString probe(const QString &File)
{
  QByteArray out;
  EXPECT_EQ(RunProgram("ffprobe",
                       {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels:format=duration", "-of",
                        "default=nw=1", File},
                       &out),
            0)
      << File.toStdString();
  QStringList fields;
  for (const QString &line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts))
    fields << (line.startsWith("duration=") ? "seconds=" + QString::number(qRound(line.mid(9).toDouble()))
                                            : line.trimmed());
  return fields.join(' ');
}

class RipFromImageEndToEnd : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"sox", "oggenc", "ffprobe"})
      if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
        GTEST_SKIP() << tool << " is not installed";
    Collection = StartedCollection();
    Image = MakeRipImage("rip-image-e2e image");
    qputenv("LUMORA_CD_DEVICES", Image.Cue.toUtf8());
    Server.Reply("query", "200 rock 0501a202 Nordlys / Polar Night\r\n");
    Server.Reply("read", "210 rock 0501a202 CD database entry follows\r\n# xmcd\r\n#\r\nDISCID=0501a202\r\n"
                         "DTITLE=Nordlys / Polar Night\r\nDYEAR=2003\r\nDGENRE=Ambient\r\nTTITLE0=Aurora\r\n"
                         "TTITLE1=Drift Ice\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\nPLAYORDER=\r\n.\r\n");
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Tessolvane Design\\Discquery Plugin", true));
    registry.WriteMultiString("Server List", {Server.Entry()});
    registry.WriteInteger("Timeout", 5);
    InstallProgramSeams({"lumorastudio"});
  }
  void TearDown() override
  {
    qunsetenv("LUMORA_CD_DEVICES");
    ResetProgramState();
  }

  // Opens the ripper with Open and, once it lists the disc's two tracks, downloads the titles and
  // rips into Folder. The ripper's picture goes to Picture.
  void rip(const std::function<void()> &Open, const QString &Folder, const QString &Picture)
  {
    TRegLumora &settings = L2Global()->Settings();
    settings.SetCDRipOutputFolder(Folder);
    settings.SetCDRipLastFormat(3);
    settings.SetCDRipAddToDB(true);
    settings.SetPluginsVerbose(false);
    bool ripped = false;
    int rows = -1;
    QString optionsFolder;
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
          form->grab().save(BinaryDir() + "/rip-image-ripper-options.png");
          form->OKButton->click();
        }
      });
      ripper->OptionsAction->trigger();
      options.Timer.stop();
      EXPECT_TRUE(options.Asked.isEmpty()) << options.Asked.join('|').toStdString();
      ripper->DownloadAction->trigger();
      EXPECT_EQ(ripper->DataEnterFrame->GetCellText("cn_title", 0), "Aurora");
      ripper->grab().save(BinaryDir() + "/" + Picture);
      Volume = settings.GetCDRipAddToVol();
      ripper->RipButton->click();
    });
    Open();
    driver.Timer.stop();
    EXPECT_TRUE(ripped) << "no ripper listing the disc's two tracks (rows " << rows << ")";
    EXPECT_EQ(optionsFolder, Folder) << "the options show the output folder";
    EXPECT_TRUE(driver.Asked.isEmpty()) << driver.Asked.join('|').toStdString();
    // The adding job runs on after the ripper closed.
    EXPECT_TRUE(WaitUntil(
        [&] {
          return Sqlite(Collection,
                        QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path LIKE '%1%'").arg(Folder)) == "2";
        },
        60000))
        << "the ripped files did not join the collection";
  }

  // The two files of a rip into Folder: named, tagged and encoded from the disc.
  void expectRippedFiles(const QString &Folder)
  {
    const QString album = Folder + "/Nordlys/Polar Night/";
    const QStringList files{album + "01. Nordlys - Aurora.ogg", album + "02. Nordlys - Drift Ice.ogg"};
    const QJsonObject tags = ReadTags(files);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(files.at(i).toStdString());
      ASSERT_TRUE(QFileInfo::exists(files.at(i)));
      EXPECT_EQ(probe(files.at(i)),
                QStringLiteral("codec_name=vorbis sample_rate=44100 channels=2 seconds=%1").arg(kTrackSeconds[i]));
      const QJsonObject tag = tags.value(files.at(i)).toObject();
      EXPECT_EQ(tag.value("title").toString(), i == 0 ? "Aurora" : "Drift Ice")
          << QJsonDocument(tag).toJson().toStdString();
      EXPECT_EQ(tag.value("artist").toString(), "Nordlys");
      EXPECT_EQ(tag.value("album").toString(), "Polar Night");
    }
    EXPECT_EQ(
        Sqlite(Collection,
               QStringLiteral("SELECT filename || '|' || title || '|' || artist || '|' || album || '|' || volume_id "
                              "FROM tblDetail WHERE path LIKE '%1%' ORDER BY filename")
                   .arg(Folder)),
        QStringLiteral("01. Nordlys - Aurora.ogg|Aurora|Nordlys|Polar Night|%1\n02. Nordlys - Drift Ice.ogg|Drift "
                       "Ice|Nordlys|Polar Night|%1")
            .arg(Volume));
    EXPECT_EQ(Sqlite(Collection,
                     QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE volume_id = %1 AND path LIKE '%2%'")
                         .arg(Volume)
                         .arg(Folder)),
              "1")
        << "the output folder is a root of the ripper's volume";
  }

  QString Collection;
  TRipImage Image;
  plugintest::TReplayServer Server;
  int Volume = -1;
};

} // namespace

TEST_F(RipFromImageEndToEnd, RipAudioCDOfTheFileMenuRipsTheDiscIntoTheCollection)
{
  const QString out = MakeTempDir("rip-image-e2e menu");
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    QAction *item = menuItem(Form, "File", "Rip Audio CD...", "rip-image-file-menu.png");
    ASSERT_TRUE(item);
    rip([&] { item->trigger(); }, out, "rip-image-ripper-from-menu.png");
  });
  expectRippedFiles(out);
}

TEST_F(RipFromImageEndToEnd, TheAddMusicWizardsRipAnAudioCDRipsTheDiscIntoTheCollection)
{
  const QString out = MakeTempDir("rip-image-e2e wizard");
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    QAction *item = menuItem(Form, "File", "Add Music...", "rip-image-file-menu-wizard.png");
    ASSERT_TRUE(item);
    bool wizard = false;
    rip(
        [&] {
          wizard = OnModal<TAddMusicWizardForm>([&] { item->trigger(); },
                                                [&](TAddMusicWizardForm &Wizard) {
                                                  Wizard.grab().save(BinaryDir() + "/rip-image-add-music-wizard.png");
                                                  EXPECT_EQ(Wizard.Button(4)->text(), "Rip an Audio CD");
                                                  Wizard.Button(4)->click();
                                                  Wizard.reject();
                                                });
        },
        out, "rip-image-ripper-from-wizard.png");
    EXPECT_TRUE(wizard) << "the Add Music Wizard did not open";
  });
  expectRippedFiles(out);
}

} // namespace RipFromImageEndToEndTest_cpp
