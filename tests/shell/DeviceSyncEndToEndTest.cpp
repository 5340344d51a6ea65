// The playlist export and the device synchronisation in the running program: "Export Playlists..."
// and "Export Smart Playlists..." write M3U files of the collection's tracks, and "Synchronize
// Device..." mirrors a playlist and a folder into a temporary folder that the drive override
// reports as a removable medium, twice, the second time without copying or deleting anything.

#include "JobActionsTestSupport.h"

#include "cd/DeviceSyncFormUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/SelectPlaylistFormsUnit.h"
#include "platform/drives/Drives.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include "Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QTreeWidget>

using namespace lumora::test;

namespace DeviceSyncEndToEndTest_cpp {

// Returns the top-level item whose first column equals Text, passing over Skip earlier matches.
// Skip is lowered only on a match, because && stops at a different text: with two items "Mix" and
// Skip = 1, the first makes it 0 and the second is returned. With too few matches the result is
// null.
QTreeWidgetItem *topNamed(QTreeWidget *Tree, const QString &Text, int Skip = 0)
{
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    if (Tree->topLevelItem(i)->text(0) == Text && Skip-- == 0)
      return Tree->topLevelItem(i);
  return nullptr;
}

// Runs the command; Script gets the window of type TForm once it is the modal one.
template <typename TForm>
bool runCommand(TLumoraMainForm &Form, const char *Action, const std::function<void(TForm &)> &Script)
{
  bool seen = false;
  // Queued before the command is triggered, since trigger does not return while the modal window
  // is open. The timer then fires inside that window's own event loop.
  QTimer::singleShot(0, [&] {
    auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
    // A missing window or one of another type leaves "seen" false, and the caller's EXPECT_TRUE
    // reports it.
    if (!form)
      return;
    seen = true;
    Script(*form);
    // A script may end without closing its window, for instance when an ASSERT leaves it early.
    // Rejecting the window lets trigger return instead of blocking the test for good.
    if (form->isVisible())
      form->reject();
  });
  QAction *command = Form.ActionDataModule()->FindAction(QLatin1String(Action));
  EXPECT_TRUE(command && command->isEnabled()) << Action;
  if (command)
    command->trigger();
  return seen;
}

// Answers the windows that open while the device dialog runs: the pickers, the folder dialog, the
// template's name, the questions, and the device menu of "Browse...".
struct TDialogAnswers
{
  // Folder is what the folder dialog gets, DeviceFolder is looked for in the texts of the device
  // menu, and TemplateName is typed as the name of the saved set.
  QString Folder, DeviceFolder, TemplateName;
  // The state given to the check box of a message box, where it has one.
  bool SilenceQuestion = false;
  // The texts of the message boxes in the order they came up. The test clears it between runs to
  // count the questions of one run.
  QStringList Asked;
  QTimer Timer;

  TDialogAnswers()
  {
    // The timer repeats because the number of windows and the moment they open are not known
    // beforehand. It goes on firing inside nested modal loops, and one tick deals with at most one
    // window.
    Timer.setInterval(15);
    QObject::connect(&Timer, &QTimer::timeout, [this] { answer(); });
    Timer.start();
  }
  void answer()
  {
    // An open popup is looked at before the modal window, since it lies on top of it. While it is
    // open the function returns in either case, so the dialog beneath is not touched until a later
    // tick.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      for (QAction *entry : menu->actions())
        if (entry->text().contains(QDir::toNativeSeparators(DeviceFolder))) {
          entry->trigger();
          // Triggering an entry from code does not close the menu, so it is hidden by hand.
          menu->hide();
          return;
        }
      return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *picker = qobject_cast<TSelectPlaylistForm *>(modal)) {
      // Takes the first "Mix", the one that holds South and North. Here the current item is the
      // choice, whereas the export tests below tick check boxes in the same form.
      picker->VST->setCurrentItem(topNamed(picker->VST, "Mix"));
      picker->grab().save(BinaryDir() + "/select-playlist.png");
      picker->OKButton->click();
    } else if (auto *folders = qobject_cast<TVXAFolderDialogForm *>(modal)) {
      EXPECT_TRUE(folders->SelectFolder(Folder));
      folders->accept();
    } else if (auto *name = qobject_cast<TSaveWizardTemplateDialogForm *>(modal)) {
      name->DescriptionEdit()->setText(TemplateName);
      name->OKButton()->click();
    } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
      // The text is noted before the box is answered, because the click closes it. Windows of a
      // type not named in this chain, such as the device dialog itself, are left alone.
      Asked << box->text();
      if (QCheckBox *silence = box->checkBox())
        silence->setChecked(SilenceQuestion);
      // Yes is clicked where the box has such a button; a box without one is simply accepted.
      box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
    }
  }
};

QStringList linesOf(const QString &File)
{
  // Accepts both line endings and drops empty parts, so "a\r\nb\r\n" gives two lines and no empty
  // third one.
  return QString::fromUtf8(ReadFile(File)).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
}

} // namespace DeviceSyncEndToEndTest_cpp

using namespace DeviceSyncEndToEndTest_cpp;

TEST(DeviceSyncEndToEnd, PlaylistsAreExportedAndADeviceIsSynchronizedTwice)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  InstallProgramSeams({"lumorastudio"});
  const QString scratch = MakeTempDir("device-sync-e2e");
  MakeSources(scratch);
  const QString root = scratch + "/music";
  // Path, artist, album, title, track number and year. South lies in 02.mp3 and North in 01.mp3,
  // which lets the export check tell playlist order from file order.
  MakeTracks(scratch, {{root + "/Lark Hill/02.mp3", "Lark Hill", "Tides", "South", "2", "2005"},
                       {root + "/Lark Hill/01.mp3", "Lark Hill", "Tides", "North", "1", "2005"},
                       {root + "/Fen Moor/01.mp3", "Fen Moor", "Reeds", "East", "1", "2001"},
                       {root + "/Fen Moor/02.flac", "Fen Moor", "Reeds", "West", "2", "2001"}});
  // The mask names FLAC as well because one of the four files is 02.flac.
  AddToCollection(collection, root, scratch, 4, "*.mp3;*.flac;");
  // Two playlists named "Mix": South then North (against the order of the rows), and the Reeds album.
  Sqlite(collection, "INSERT INTO tblPlaylists (Name, Comment, system) VALUES ('Mix', 'road', 0), ('Mix', '', 0)");
  // The two playlists share their name, so the lower ID picks the first one. South gets order 1
  // and North order 2, hence 02.mp3 comes before 01.mp3 in the exported file.
  Sqlite(
      collection,
      "INSERT INTO tblEntries (playlist_id, detail_id, order_id) SELECT (SELECT MIN(Playlist_ID) FROM tblPlaylists "
      "WHERE Name = 'Mix'), Detail_ID, CASE title WHEN 'South' THEN 1 ELSE 2 END FROM tblDetail WHERE album = 'Tides'");
  // The higher ID picks the second "Mix". Its entries are ordered by their track's own ID.
  Sqlite(collection,
         "INSERT INTO tblEntries (playlist_id, detail_id, order_id) SELECT (SELECT MAX(Playlist_ID) FROM tblPlaylists "
         "WHERE Name = 'Mix'), Detail_ID, Detail_ID FROM tblDetail WHERE album = 'Reeds'");
  const QString exports = MakeTempDir("playlist-exports");
  const QString device = MakeTempDir("fake-player");
  // The override is program-wide state, so it is cleared at the end of the test once the program
  // has finished.
  LumoraDrives::OverrideDrive(device, LumoraDrives::TDriveKind::Removable, true);

  Start([&](TLumoraMainForm &Form) {
    const QString smart = L2Global()->GetSmartPlaylistsTemplateFolder();
    // Written inside the run, since the folder is asked of the program's global object, and before
    // the smart playlist dialog that has to list it. The template selects the album "Reeds", which
    // means the two Fen Moor files.
    WriteFile(smart + "/Rock.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Lumora2_dbq\" "
                                   "description=\"Rock\" version=\"1\">\r\n"
                                   "<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n<subtracks "
                                   "value=\"0\"/>\r\n<fields>\r\n<field type=\"1\" "
                                   "name=\"tblDetail.album\" argument=\"2\" value=\"Reeds\" "
                                   "operator=\"AND\"/>\r\n</fields>\r\n<limiter type=\"1\" "
                                   "value=\"10\" select-by=\"0\" use=\"0\"/>\r\n</template>\r\n");

    EXPECT_TRUE(runCommand<TSelectPlaylistForm>(Form, "ExportPlaylistsAction", [&](TSelectPlaylistForm &Dialog) {
      EXPECT_EQ(Dialog.windowTitle(), "Export Playlists");
      EXPECT_EQ(topNamed(Dialog.VST, "Mix")->text(1), "(road)");
      topNamed(Dialog.VST, "Mix")->setCheckState(0, Qt::Checked);
      topNamed(Dialog.VST, "Mix", 1)->setCheckState(0, Qt::Checked);
      // The destination typed in rather than browsed to, in place of the one offered.
      Dialog.ExportDestEdit->clear();
      // Typing sends key presses as a user would, so the test also shows that OK becomes usable
      // from typed text alone.
      TypeKeys(Dialog.ExportDestEdit, exports);
      EXPECT_TRUE(Dialog.OKButton->isEnabled());
      Dialog.grab().save(BinaryDir() + "/select-playlist-export.png");
      Dialog.OKButton->click();
    }));
    EXPECT_EQ(linesOf(exports + "/Mix.m3u8"), (QStringList{root + "/Lark Hill/02.mp3", root + "/Lark Hill/01.mp3"}));
    // The second playlist of the same name gets "Copy of " in front, so it does not overwrite the
    // file written just before.
    EXPECT_EQ(linesOf(exports + "/Copy of Mix.m3u8"),
              (QStringList{root + "/Fen Moor/01.mp3", root + "/Fen Moor/02.flac"}));
    EXPECT_TRUE(runCommand<TSelectPlaylistForm>(Form, "ExportPlaylistsAction", [&](TSelectPlaylistForm &Dialog) {
      topNamed(Dialog.VST, "Mix")->setCheckState(0, Qt::Checked);
      // Index 1 is the PLS type, as the file checked below and the type remembered by the next
      // dialog show.
      Dialog.TypeComboBox->setCurrentIndex(1);
      Dialog.SetDestination(exports);
      Dialog.OKButton->click();
    }));
    // The filter keeps the FileN= lines and drops the rest of the PLS file, so the check covers
    // the tracks and their order.
    EXPECT_EQ(linesOf(exports + "/Mix.pls").filter(QRegularExpression("^File\\d=")),
              (QStringList{"File1=" + root + "/Lark Hill/02.mp3", "File2=" + root + "/Lark Hill/01.mp3"}));

    EXPECT_TRUE(runCommand<TSelectSMPForm>(Form, "ExportSMPsAction", [&](TSelectSMPForm &Dialog) {
      EXPECT_EQ(Dialog.windowTitle(), "Export Smart Playlists");
      ASSERT_TRUE(topNamed(Dialog.VST, "Rock"));
      topNamed(Dialog.VST, "Rock")->setCheckState(0, Qt::Checked);
      // The type and the folder of the last export come back.
      EXPECT_EQ(Dialog.TypeComboBox->currentText(), "PLS");
      EXPECT_EQ(Dialog.DestinationFolder(), exports + "/");
      Dialog.TypeComboBox->setCurrentIndex(0);
      Dialog.resize(Dialog.width(), Dialog.height() + 40);
      Dialog.grab().save(BinaryDir() + "/select-smart-playlist-export.png");
      Dialog.OKButton->click();
    }));
    QStringList rock = linesOf(exports + "/Rock.m3u8");
    // Sorted because the check is about which tracks the template selects, not about their order.
    rock.sort();
    EXPECT_EQ(rock, (QStringList{root + "/Fen Moor/01.mp3", root + "/Fen Moor/02.flac"}));

    // "Synchronize Device..." stands in the Tools menu.
    QAction *sync = Form.ActionDataModule()->FindAction("DeviceSyncAction");
    ASSERT_TRUE(sync);
    const QMenu *tools = Form.findChild<QMenu *>(QStringLiteral("ToolsMenu"));
    EXPECT_TRUE(tools && tools->actions().contains(sync));
    // The save question goes through the message service, the don't-show-again question is a dialog.
    TScriptedMessageBoxService questions({mrYes});
    // Created only now, after the exports: its timer clicks OK in whatever TSelectPlaylistForm is
    // modal and would have cut in on the export dialogs scripted above.
    TDialogAnswers answers;
    answers.Folder = root + "/Fen Moor";
    answers.DeviceFolder = device;
    answers.TemplateName = "Fake Player";
    EXPECT_TRUE(runCommand<TDeviceSyncForm>(Form, "DeviceSyncAction", [&](TDeviceSyncForm &Dialog) {
      // This call and the next two each open a window that the answers' timer closes: the playlist
      // picker, the folder dialog and the device menu. The following line runs once the window
      // before it is gone.
      Dialog.AddPlaylistAction->trigger();
      Dialog.AddFolderAction->trigger();
      Dialog.BrowseButton->click();
      EXPECT_EQ(Dialog.DeviceNameEdit->text(), QFileInfo(device).fileName()) << "the medium's label names the device";
      EXPECT_EQ(Dialog.DevicePathEdit->text(), device + "/");
      ASSERT_EQ(Dialog.VST->topLevelItemCount(), 2);
      Dialog.grab().save(BinaryDir() + "/device-synchronization.png");
      Dialog.SynchronizeButton->click();
    }));
    // The later runs expect no copy lines in this same file, so the log has to start afresh with
    // each synchronisation.
    const QString log = TRegLumora::GetUserDataFolder() + "dev-synclog.txt";
    EXPECT_TRUE(QFileInfo::exists(device + "/Lark Hill/Tides/01.mp3"));
    EXPECT_TRUE(QFileInfo::exists(device + "/Fen Moor/Reeds/02.flac"));
    // Two tracks from the playlist "Mix" and two from the folder "Fen Moor" make the four copies.
    EXPECT_EQ(linesOf(log).filter("Copy item: ").size(), 4) << linesOf(log).join('\n').toStdString();
    EXPECT_EQ(questions.Asked(), QStringList{TLumoraTranslationEngine::GetInstance().GetDeviceSyncString(4)});
    EXPECT_EQ(answers.Asked, QStringList{GetMiscString(345)});
    const QString saved = L2Global()->Settings().GetDeviceSyncTemplate();
    EXPECT_TRUE(saved.endsWith("/Device Sync/Fake Player.xml")) << saved.toStdString();

    // The saved set comes back; the question is asked again until it is silenced.
    answers.Asked.clear();
    // Takes effect with the next question: the box still comes up in this run, and its ticked
    // check box is what keeps it away in the third.
    answers.SilenceQuestion = true;
    EXPECT_TRUE(runCommand<TDeviceSyncForm>(Form, "DeviceSyncAction", [&](TDeviceSyncForm &Dialog) {
      // Nothing is added in this run, so both sources must come from the saved set.
      EXPECT_EQ(Dialog.VST->topLevelItemCount(), 2);
      EXPECT_EQ(Dialog.DeviceNameEdit->text(), QFileInfo(device).fileName());
      Dialog.SynchronizeButton->click();
    }));
    EXPECT_EQ(answers.Asked, QStringList{GetMiscString(345)});
    // The count is still the one from the first run, so an unchanged set does not bring up the
    // save question again.
    EXPECT_EQ(questions.Asked().size(), 1) << "the set was saved and loaded again";
    const QStringList second = linesOf(log);
    EXPECT_TRUE(second.filter("Copy item: ").isEmpty());
    EXPECT_TRUE(second.filter("Deleted file: ").isEmpty());
    EXPECT_TRUE(second.contains("Files copied: 0, files deleted: 0, problems: 0")) << second.join('\n').toStdString();

    answers.Asked.clear();
    EXPECT_TRUE(runCommand<TDeviceSyncForm>(Form, "DeviceSyncAction",
                                            [&](TDeviceSyncForm &Dialog) { Dialog.SynchronizeButton->click(); }));
    EXPECT_TRUE(answers.Asked.isEmpty()) << "silenced under \"DeviceSync continue\"";
  });
  LumoraDrives::ClearDriveOverrides();
}
