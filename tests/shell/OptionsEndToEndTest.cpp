// From the running program to its settings: "Options..." of the action list opens the dialog, the
// user walks every node of the navigation tree, chooses a theme and the grid lines of the track
// lists and presses OK; the settings hold them and the window shows them at once. Opened again and
// cancelled, the dialog writes nothing.

#include "CollectionTestSupport.h"
#include "FreshCopy.h"
#include "KeyringSession.h"
#include "ModalWindow.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "core/settings/PasswordVaultUnit.h"
#include "platform/RegistryFile.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/dialogs/SettingsFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QThread>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace OptionsEndToEndTest_cpp {

using namespace lumora::test;

// Triggers Command and runs Script on the Options dialog it shows.
void InOptions(QAction *Command, const std::function<void(TSettingsForm &)> &Script)
{
  ASSERT_TRUE(Command && Command->isEnabled());
  EXPECT_TRUE(OnModal<TSettingsForm>([&] { Command->trigger(); }, Script));
}

TEST(OptionsEndToEnd, ThemeAndGridChosenInOptionsShowAtOnceAndCancelWritesNothing)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection));
  AddOneTrack(collection, "options-e2e", "Alpha/Song.mp3", {"Alpha", "First", "Song", "1"});
  {
    TRegLumora store;
    store.SetTheme(9);
    store.SetFileListGrid(false);
    // The start-up timer would otherwise schedule the update check while a dialog is open.
    store.SetAutoCheckForUpdates(false);
  }

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    // The artist's track in the list, so that the grid has a row to show.
    TVXADBEContainer *list = ShowArtistTracks(Form, "Alpha");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetTotalCount(), 1);
    EXPECT_FALSE(list->GetTree()->styleSheet().contains("border-bottom"));
    const QList<QColor> coloursBefore = Form.ThemeColors();
    Form.grab().save(BinaryDir() + "/options-main-window-before.png");
    list->GetTree()->grab(QRect(0, 0, 500, 80)).save(BinaryDir() + "/options-track-list-before.png");

    QAction *options = Form.ActionDataModule()->FindAction("actSettings");
    ASSERT_TRUE(options);
    EXPECT_EQ(options->shortcut(), QKeySequence("Ctrl+O"));
    InOptions(options, [](TSettingsForm &Dialog) {
      Dialog.resize(900, 680);
      // "Options..." opens on the general page.
      EXPECT_EQ(Dialog.FocusedNodeId(), 1);
      QTreeWidget *tree = Dialog.NavigationTree();
      QSet<int> shown;
      for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        tree->setCurrentItem(*it);
        QCoreApplication::processEvents();
        const int index = Dialog.PageControl()->currentIndex();
        if (TOptionsPage *page = Dialog.Page(index)) {
          EXPECT_TRUE(page->isVisible()) << page->objectName().toStdString();
          shown.insert(index);
          Dialog.grab().save(BinaryDir() + "/options-" + page->objectName() + ".png");
        }
      }
      // Every page of the dialog has its node in the tree.
      for (int index = 0; index < TSettingsForm::PageCount; ++index)
        if (TOptionsPage *page = Dialog.Page(index)) {
          EXPECT_TRUE(shown.contains(index)) << page->objectName().toStdString();
        }
      Dialog.GotoPage(12);
      Dialog.findChild<QComboBox *>("ThemeComboBox")->setCurrentIndex(12);
      Dialog.GotoPage(15);
      Dialog.findChild<QCheckBox *>("FileListGridCheckBox")->setChecked(true);
      Dialog.OKButton()->click();
    });

    TRegLumora store;
    EXPECT_EQ(store.GetTheme(), 12);
    EXPECT_TRUE(store.GetFileListGrid());
    // Application event 24 re-applied the settings: grid lines and the theme's colours.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->GetTree()->styleSheet().contains("border-bottom"));
    EXPECT_NE(Form.ThemeColors(), coloursBefore);
    Form.grab().save(BinaryDir() + "/options-main-window-after.png");
    list->GetTree()->grab(QRect(0, 0, 500, 80)).save(BinaryDir() + "/options-track-list-after.png");

    const QString before = LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT);
    InOptions(options, [](TSettingsForm &Dialog) {
      Dialog.GotoPage(12);
      Dialog.findChild<QComboBox *>("ThemeComboBox")->setCurrentIndex(3);
      Dialog.GotoPage(15);
      Dialog.findChild<QCheckBox *>("FileListGridCheckBox")->setChecked(false);
      Dialog.CancelButton()->click();
    });
    const QStringList after = LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT).split("\r\n");
    const QStringList earlier = before.split("\r\n");
    QStringList changed;
    for (const QString &line : after)
      if (!earlier.contains(line))
        changed << line;
    EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
    EXPECT_EQ(after.size(), earlier.size());

    // The music library's own "Music Library Options..." opens on its page.
    InOptions(Form.MusicLibrary()->FindAction("MLOptionsAction"), [](TSettingsForm &Dialog) {
      EXPECT_EQ(Dialog.FocusedNodeId(), 18);
      EXPECT_EQ(Dialog.PageControl()->currentIndex(), 11);
      Dialog.CancelButton()->click();
    });
  });
}

// The music library's "Music Library Options..." and the Add Files dialog's "Options" take the way
// of the menu's "Options...": what is changed there shows at once on OK, not at the next start.
TEST(OptionsEndToEnd, OptionsOpenedFromTheMusicLibraryOrTheAddFilesDialogActOnOK)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection));
  AddOneTrack(collection, "options-elsewhere-e2e", "Alpha/Song.mp3", {"Alpha", "First", "Song", "1"});
  {
    TRegLumora store;
    store.SetFileListGrid(false);
    store.SetAutoCheckForUpdates(false);
  }

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TVXADBEContainer *list = ShowArtistTracks(Form, "Alpha");
    ASSERT_TRUE(list);
    const auto gridShown = [list] {
      QCoreApplication::processEvents();
      return list->GetTree()->styleSheet().contains("border-bottom");
    };
    const auto chooseGrid = [](bool On) {
      return [On](TSettingsForm &Dialog) {
        Dialog.GotoPage(15);
        Dialog.findChild<QCheckBox *>("FileListGridCheckBox")->setChecked(On);
        Dialog.OKButton()->click();
      };
    };
    ASSERT_FALSE(gridShown());
    InOptions(Form.MusicLibrary()->FindAction("MLOptionsAction"), chooseGrid(true));
    EXPECT_TRUE(TRegLumora().GetFileListGrid());
    EXPECT_TRUE(gridShown());
    list->GetTree()->grab(QRect(0, 0, 500, 80)).save(BinaryDir() + "/options-from-music-library-after.png");

    EXPECT_TRUE(OnModal<TAddFilesDialogForm>(
        [&] { Form.ActionDataModule()->FindAction("AddFilesWizardAction")->trigger(); },
        [&](TAddFilesDialogForm &Dialog) {
          EXPECT_TRUE(OnModal<TSettingsForm>([&] { Dialog.findChild<QPushButton *>("OptionsButton")->click(); },
                                             chooseGrid(false)));
          Dialog.Buttons()->button(QDialogButtonBox::Cancel)->click();
        }));
    EXPECT_FALSE(TRegLumora().GetFileListGrid());
    EXPECT_FALSE(gridShown());
  });
}

// A desktop keyring that holds no collection yet asks the user for the password of a new keyring
// the first time it is given a secret. With no password ever entered, neither Options' OK nor the
// next start give it one, nor ask it anything at all: on a desktop even a question starts its daemon.
TEST(OptionsEndToEnd, WithNoPasswordEnteredTheKeyringIsNeverAskedToKeepOne)
{
  if (!InFreshCopy())
    return;
  TKeyringSession keyring(TKeyringSession::NoCollection);
  ASSERT_TRUE(keyring.Ready()) << "no Secret Service came up on the test's session bus: " << keyring.Diagnostics();
  QProcess monitor;
  monitor.setProcessChannelMode(QProcess::MergedChannels);
  monitor.start("dbus-monitor", {"--address", QString::fromUtf8(keyring.Address()), "type='method_call'"});
  ASSERT_TRUE(monitor.waitForStarted());
  ASSERT_TRUE(monitor.waitForReadyRead(10000)) << "dbus-monitor said nothing";

  StartedCollection();
  // The program's own wiring, now that the bus has a keyring.
  InstallProgramSeams({"lumorastudio"});
  ASSERT_TRUE(GetPasswordVault());
  Start([&](TLumoraMainForm &Form) {
    InOptions(Form.ActionDataModule()->FindAction("actSettings"),
              [](TSettingsForm &Dialog) { Dialog.OKButton()->click(); });
  });
  Start([](TLumoraMainForm &) {});

  QThread::msleep(200);
  monitor.terminate();
  monitor.waitForFinished(5000);
  const QString calls = QString::fromUtf8(monitor.readAll());
  // The monitor watched the program: it saw it take its names on the bus.
  EXPECT_TRUE(calls.contains("member=RequestName")) << calls.toStdString();
  for (const char *member : {"CreateCollection", "CreateItem", "Prompt", "Unlock", "SetSecret"})
    EXPECT_FALSE(calls.contains(QStringLiteral("member=%1").arg(QLatin1String(member)))) << member << "\n"
                                                                                         << calls.toStdString();
  EXPECT_FALSE(calls.contains("org.freedesktop.secrets")) << calls.toStdString();
  EXPECT_FALSE(calls.contains("interface=org.freedesktop.Secret.")) << calls.toStdString();
}

} // namespace OptionsEndToEndTest_cpp
