#include "ManagementUiFixture.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/adding/AddFilesStarterUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/JobListUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(AddMusicWizardTest, ButtonsRunTheirActionsAndImportOnlyOpensItsMenu)
{
  QAction addFiles(QStringLiteral("add")), rip(QStringLiteral("rip")), mm(QStringLiteral("mm"));
  int added = 0, ripped = 0;
  QObject::connect(&addFiles, &QAction::triggered, [&] { ++added; });
  QObject::connect(&rip, &QAction::triggered, [&] { ++ripped; });
  TAddMusicWizardActions actions;
  actions.AddFiles = &addFiles;
  actions.CDRip = &rip;
  actions.ImportMM = &mm;
  bool mediaMonkey = false;
  actions.MediaMonkeyAvailable = [&] { return mediaMonkey; };
  TScriptedMessageBoxService answers;
  {
    TAddMusicWizardForm wizard(nullptr, actions);
    wizard.Button(1)->click();
    wizard.Button(4)->click();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(ripped, 1);

    // Import Database: the click opens the importers' menu and starts nothing.
    QMenu *menu = wizard.ImportMenu();
    for (const bool present : {false, true}) {
      mediaMonkey = present;
      QTimer::singleShot(0, menu, [menu] { menu->close(); });
      wizard.Button(5)->click();
      EXPECT_EQ(ripped, 1);
      EXPECT_EQ(mm.isEnabled(), present);
    }
    EXPECT_EQ(menu->actions().size(), 3);

    // An action of a later part of the program says so.
    wizard.Button(2)->click();
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_TRUE(answers.Asked()[0].contains(QStringLiteral("not available yet")));

    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(wizard.Button(3), &enter);
    EXPECT_FALSE(wizard.TipLabel()->text().isEmpty());
    QCoreApplication::sendEvent(wizard.Button(3), &leave);
    EXPECT_TRUE(wizard.TipLabel()->text().isEmpty());
    wizard.ShowGuideCheck()->setChecked(false);
  }
  EXPECT_FALSE(ManagementForms::Settings().GetShowQuickGuide());
}

namespace {

class AddFilesEndToEndTest : public ManagementUiFixture
{
protected:
  // Tagged MP3 files below Root, tagged by mutagen.
  void MakeTracks(const QStringList &Names)
  {
    const QString wav = Folder + QStringLiteral("/base.wav"), mp3 = Folder + QStringLiteral("/base.mp3");
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                        QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                        QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}),
              0);
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}), 0);
    QJsonArray files;
    for (const QString &name : Names)
      files.append(Root + QLatin1Char('/') + name);
    const char *script = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TIT2, TALB
for f in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(f), exist_ok=True)
    shutil.copyfile(sys.argv[1], f)
    tag = ID3()
    tag.add(TPE1(encoding=3, text="Artist"))
    tag.add(TALB(encoding=3, text="Album"))
    tag.add(TIT2(encoding=3, text=os.path.basename(f)))
    tag.save(f, v2_version=3)
)PY";
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), QString::fromLatin1(script), mp3,
                                        QString::fromUtf8(QJsonDocument(files).toJson(QJsonDocument::Compact))}),
              0);
  }
  QString Root;
};

} // namespace

TEST_F(AddFilesEndToEndTest, WizardAddButtonOpensTheDialogAndTheChosenFolderEndsUpInTheCollection)
{
  Root = Folder + QStringLiteral("/music");
  MakeTracks({QStringLiteral("A/one.mp3"), QStringLiteral("A/two.mp3"), QStringLiteral("B/three.mp3")});
  const TAddFilesContext context{*Lumora, *Module, Session};

  bool windowShown = false, jobListed = false;
  std::optional<TAddFilesResult> result;
  QAction addFiles(QStringLiteral("add"));
  QObject::connect(&addFiles, &QAction::triggered, [&] {
    result = AddFilesStarter::Run(context, QString(), nullptr, [&](TAddToDBProgressForm *Form) {
      windowShown = Form->isVisible();
      jobListed = GetJobList().HasAddingJob();
    });
  });
  TAddMusicWizardActions actions;
  actions.AddFiles = &addFiles;
  TAddMusicWizardForm wizard(nullptr, actions);

  bool dialogSeen = false;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialogSeen = true;
    EXPECT_EQ(dialog->TargetVolume(), VolumeId);
    dialog->SetInitialFolder(Root + QStringLiteral("/A"));
    dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
  });
  wizard.Button(1)->click();

  ASSERT_TRUE(dialogSeen);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->Succeeded());
  EXPECT_EQ(result->AddedFiles, 2);
  EXPECT_TRUE(windowShown);
  EXPECT_TRUE(jobListed);
  EXPECT_FALSE(GetJobList().HasAddingJob());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path = ? AND Artist = 'Artist'"),
                  {Root + QStringLiteral("/A")}),
            2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), 2) << "B was not chosen";
  EXPECT_EQ(VolumeOfRoot(Root + QStringLiteral("/A")), VolumeId) << "the chosen folder becomes a root of the volume";
}
