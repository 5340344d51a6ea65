// From tagged files with accented and non-Latin names to playlist files that another player plays,
// through the running program. The Options offer UTF-8, the default, before the code pages;
// "Export Playlists" writes the checked playlists, says where, and comes back with its folder and
// type; "Export Playlist" writes into a folder outside the home folder; "Import Playlists" takes
// files and folders through its own buttons, a list an older version wrote in the code page
// included; a code page chosen in the Options writes ".m3u" lists in it that import back.

#include "CollectionTestSupport.h"
#include "ModalWindow.h"
#include "PlaylistTreeSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/SelectPlaylistFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "playlists/PlaylistFrameUnit.h"
#include "playlists/dialogs/ExportPlaylistExFormUnit.h"
#include "playlists/dialogs/ImportPlaylistsFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/dialogs/SettingsFormUnit.h"
#include "ui/controls/VXAHTMLColorEditExUnit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace lumora::test;

namespace {

// The names of the entries of List that mpv opened and played, in order: an entry whose name
// resolves to no file is tried but never plays.
QStringList PlayedByMpv(const QString &List)
{
  QByteArray out, err;
  RunProgram("mpv", {"--no-config", "--ao=null", "--vo=null", "--ytdl=no", List}, &out, &err);
  QStringList played;
  QString trying;
  for (const QString &line : QString::fromUtf8(out + err).split('\n')) {
    if (line.startsWith("Playing: "))
      trying = QFileInfo(line.mid(9)).fileName();
    else if (line.contains("(+) Audio") && !trying.isEmpty())
      played << std::exchange(trying, QString());
  }
  return played;
}

// Answers the next file dialog with Path: a file, or for a folder dialog the folder. The answer
// is given again until that dialog takes it, as its folder may still be being read.
void AnswerFileDialog(const QString &Path)
{
  struct TAnswer
  {
    bool Given = false;
    QPointer<QFileDialog> Dialog;
    QElapsedTimer Since;
  };
  auto *timer = new QTimer;
  timer->setInterval(20);
  auto answer = std::make_shared<TAnswer>();
  answer->Since.start();
  QObject::connect(timer, &QTimer::timeout, [timer, Path, answer] {
    const bool done =
        answer->Given ? answer->Dialog.isNull() || !answer->Dialog->isVisible() : answer->Since.elapsed() > 20000;
    if (done) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog || (answer->Given && dialog != answer->Dialog))
      return;
    // Typed in, as a user may: the dialog's folder view fills in the background.
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    if (!name)
      return;
    name->setText(Path);
    if (!answer->Given)
      dialog->grab().save(BinaryDir() + "/playlist-files-import-chooser.png");
    answer->Given = true;
    answer->Dialog = dialog;
    QMetaObject::invokeMethod(dialog, "accept");
  });
  timer->start();
}

// The accessible cell of Tree whose name is Text; nullptr when there is none.
QAccessibleInterface *AccessibleCell(QWidget *Tree, const QString &Text)
{
  QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(Tree);
  if (!tree)
    return nullptr;
  for (int i = 0; i < tree->childCount(); ++i)
    if (QAccessibleInterface *cell = tree->child(i); cell && cell->text(QAccessible::Name) == Text)
      return cell;
  return nullptr;
}

QTreeWidgetItem *NodeNamed(QTreeWidget *Tree, const QString &Text)
{
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if ((*it)->text(0) == Text)
      return *it;
  return nullptr;
}

// Import Playlists waits for the start's background jobs, as a user would.
void WaitForJobs()
{
  QElapsedTimer since;
  since.start();
  while (L2Global()->IsJobRunning(false, true, false, true, true) && since.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(L2Global()->IsJobRunning(false, true, false, true, true));
}

QString Entries(const QString &Collection, const QString &Playlist)
{
  return Sqlite(Collection, "SELECT group_concat(filename, '|') FROM (SELECT d.filename FROM tblEntries e JOIN "
                            "tblDetail d ON d.detail_id = e.detail_id JOIN tblPlaylists p ON p.playlist_id = "
                            "e.playlist_id WHERE p.Name = '" +
                                Playlist + "' ORDER BY e.order_id)");
}

} // namespace

TEST(PlaylistFilesEndToEnd, ExportedListsNameTheirFilesAndImportReadsThemBack)
{
  if (QStandardPaths::findExecutable("mpv").isEmpty())
    GTEST_SKIP() << "mpv is not installed (scripts/install-deps installs it)";
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  InstallProgramSeams({"lumorastudio"});
  const QString scratch = MakeTempDir("playlist-files-e2e");
  const QString root = scratch + "/music";
  const QString cafe = root + QString::fromUtf8("/Caf\u00e9 Noir/01 \u00c9lan vital.mp3");
  const QString moscow =
      root + QString::fromUtf8("/\u041c\u043e\u0441\u043a\u0432\u0430/02 \u041d\u043e\u0447\u044c.mp3");
  const QString tokyo = root + QString::fromUtf8("/\u6771\u4eac/03 \u591c.mp3");
  MakeTaggedFiles(QJsonArray{
      QJsonArray{cafe, QString::fromUtf8("Zo\u00eb"), QString::fromUtf8("Caf\u00e9 Noir"), "Elan", "1"},
      QJsonArray{moscow, QString::fromUtf8("\u041a\u0438\u043d\u043e"), "Moskva", "Noch", "2"},
      QJsonArray{tokyo, QString::fromUtf8("\u6771\u4eac"), "Tokyo", "Yoru", "3"},
  });
  AddToCollection(collection, root, scratch, 3);
  Sqlite(collection, "INSERT INTO tblPlaylists (Name, Comment, system) VALUES ('Voyages', '', 0), ('Paris', '', 0)");
  Sqlite(collection, "INSERT INTO tblEntries (playlist_id, detail_id, order_id) SELECT p.Playlist_ID, d.Detail_ID, "
                     "d.Detail_ID FROM tblPlaylists p, tblDetail d WHERE p.Name = 'Voyages'");
  Sqlite(collection, "INSERT INTO tblEntries (playlist_id, detail_id, order_id) SELECT p.Playlist_ID, d.Detail_ID, 0 "
                     "FROM tblPlaylists p, tblDetail d WHERE p.Name = 'Paris' AND d.album LIKE 'Caf%'");
  const QStringList names = {QFileInfo(cafe).fileName(), QFileInfo(moscow).fileName(), QFileInfo(tokyo).fileName()};
  // Outside the home folder, which the export's folder tree once could not leave.
  const QString lists = scratch + "/lists";
  QDir().mkpath(lists);
  ASSERT_FALSE(lists.startsWith(QDir::homePath() + "/"));

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TActionDataModule &actions = *Form.ActionDataModule();

    // The Options' "Character Encoding" offers UTF-8 first, and it is what a new user has.
    EXPECT_TRUE(OnModal<TSettingsForm>([&] { actions.FindAction("actSettings")->trigger(); },
                                       [&](TSettingsForm &Dialog) {
                                         Dialog.resize(900, 680);
                                         Dialog.GotoPage(1);
                                         auto *charset = Dialog.findChild<QComboBox *>("CharsetComboBox");
                                         ASSERT_TRUE(charset);
                                         EXPECT_EQ(charset->itemText(0), "UTF-8");
                                         EXPECT_EQ(charset->currentText(), "UTF-8");
                                         EXPECT_GE(charset->findText("ISO-8859-7"), 1);
                                         Dialog.grab().save(BinaryDir() + "/playlist-files-options-encoding.png");
                                         Dialog.CancelButton()->click();
                                       }));

    Form.BrowserFrame()->ViewAction(4)->trigger();
    QCoreApplication::processEvents();
    TPlaylistFrame *frame = Form.PlaylistBrowser();
    ASSERT_TRUE(frame);
    TPlaylistNode *voyages = ChildNamed(*frame, frame->Model()->Root(1), "Voyages");
    ASSERT_TRUE(voyages);

    // "Export Playlist" of the playlist: the whole file system, the home folder chosen at first.
    frame->SetContextNode(voyages);
    {
      TScriptedMessageBoxService messages;
      EXPECT_TRUE(OnModal<TExportPlaylistExForm>([&] { frame->FindAction("ExportPlaylistAction")->trigger(); },
                                                 [&](TExportPlaylistExForm &Dialog) {
                                                   EXPECT_EQ(Dialog.SelectedFolder(), QDir::homePath());
                                                   EXPECT_FALSE(Dialog.FolderTree()->rootIndex().isValid());
                                                   Dialog.SelectFolder(lists);
                                                   EXPECT_EQ(Dialog.SelectedFolder(), lists);
                                                   Dialog.FileNameEdit()->setText("Voyages");
                                                   Dialog.TypeList()->setCurrentIndex(1);
                                                   Dialog.ExtendedCheck()->setChecked(true);
                                                   EXPECT_TRUE(Dialog.OkButton()->isEnabled());
                                                   Dialog.grab().save(BinaryDir() + "/playlist-files-export.png");
                                                   Dialog.OkButton()->click();
                                                 }));
      EXPECT_EQ(messages.Asked(), QStringList{"The playlist was written to " + lists + "/Voyages.pls."});
    }
    EXPECT_EQ(PlayedByMpv(lists + "/Voyages.pls"), names);

    // "Export Playlists": the playlist checked by its box, which a screen reader sees checked.
    const auto exportPlaylists = [&](const std::function<void(TSelectPlaylistForm &)> &Script) {
      TScriptedMessageBoxService messages;
      EXPECT_TRUE(OnModal<TSelectPlaylistForm>([&] { actions.FindAction("ExportPlaylistsAction")->trigger(); },
                                               [&](TSelectPlaylistForm &Dialog) {
                                                 Script(Dialog);
                                                 Dialog.OKButton->click();
                                               }));
      return messages.Asked();
    };
    QStringList told = exportPlaylists([&](TSelectPlaylistForm &Dialog) {
      // The choices of the last export.
      EXPECT_EQ(Dialog.DestinationFolder(), lists + "/");
      EXPECT_EQ(Dialog.TypeComboBox->currentText(), "PLS");
      QTreeWidgetItem *node = NodeNamed(Dialog.VST, "Voyages");
      ASSERT_TRUE(node);
      QAccessibleInterface *cell = AccessibleCell(Dialog.VST, "Voyages");
      ASSERT_TRUE(cell);
      EXPECT_TRUE(cell->state().checkable);
      EXPECT_FALSE(cell->state().checked);
      node->setCheckState(0, Qt::Checked);
      EXPECT_TRUE(AccessibleCell(Dialog.VST, "Voyages")->state().checked);
      Dialog.TypeComboBox->setCurrentIndex(0);
      Dialog.grab().save(BinaryDir() + "/playlist-files-export-playlists.png");
    });
    EXPECT_EQ(told, QStringList{"The playlist was written to " + lists + "/Voyages.m3u8."});
    EXPECT_TRUE(ReadFile(lists + "/Voyages.m3u8").contains(cafe.toUtf8()));
    EXPECT_EQ(PlayedByMpv(lists + "/Voyages.m3u8"), names);
    // Opened again, it keeps the folder and the type; both playlists go into the folder.
    told = exportPlaylists([&](TSelectPlaylistForm &Dialog) {
      EXPECT_EQ(Dialog.DestinationFolder(), lists + "/");
      EXPECT_EQ(Dialog.TypeComboBox->currentText(), "M3U");
      for (const char *name : {"Voyages", "Paris"})
        NodeNamed(Dialog.VST, name)->setCheckState(0, Qt::Checked);
    });
    EXPECT_EQ(told,
              QStringList{"2 playlists were written to the folder " + lists + ":\n\nParis.m3u8\nCopy of Voyages.m3u8"});
    EXPECT_EQ(PlayedByMpv(lists + "/Copy of Voyages.m3u8"), names);

    // The playlists view's menu opens from the keyboard's menu key, for a screen reader too.
    frame->SelectNode(frame->Model()->Root(0));
    frame->Tree()->setFocus();
    QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->Tree(), &menuKey);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "no menu opened";
    QAccessibleInterface *accessibleMenu = QAccessible::queryAccessibleInterface(menu);
    ASSERT_TRUE(accessibleMenu);
    EXPECT_EQ(accessibleMenu->role(), QAccessible::PopupMenu);
    QStringList spoken;
    for (int i = 0; i < accessibleMenu->childCount(); ++i)
      spoken << accessibleMenu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(spoken.contains("New Smart Playlist...")) << spoken.join(',').toStdString();
    Form.grab().save(BinaryDir() + "/playlist-files-keyboard-menu.png");
    menu->grab().save(BinaryDir() + "/playlist-files-keyboard-menu-open.png");
    menu->close();

    // "Import Playlists": a list an older version wrote in Windows' code page, found by "Add
    // Folders...", and a list chosen by "Add Files..." that "Remove" takes off again.
    const QString older = scratch + "/older";
    QDir().mkpath(older);
    WriteFile(older + "/Ancien.pls",
              "[playlist]\r\nFile1=" + cafe.toUtf8().replace("\xC3\x89", "\xC9").replace("\xC3\xA9", "\xE9") +
                  "\r\nNumberOfEntries=1\r\nVersion=1\r\n");
    WaitForJobs();
    EXPECT_TRUE(OnModal<TImportPlaylistsForm>(
        [&] { actions.FindAction("ImportPlaylistsAction")->trigger(); },
        [&](TImportPlaylistsForm &Dialog) {
          AnswerFileDialog(older);
          Dialog.findChild<QPushButton *>("AddFoldersButton")->click();
          AnswerFileDialog(lists + "/Voyages.pls");
          Dialog.findChild<QPushButton *>("AddFilesButton")->click();
          EXPECT_EQ(Dialog.FileNames(), QStringList({older + "/Ancien.pls", lists + "/Voyages.pls"}))
              << Dialog.FileNames().join("|").toStdString();
          Dialog.List()->topLevelItem(1)->setSelected(true);
          auto *remove = Dialog.findChild<QPushButton *>("RemoveButton");
          EXPECT_TRUE(remove->isEnabled());
          Dialog.grab().save(BinaryDir() + "/playlist-files-import.png");
          remove->click();
          EXPECT_EQ(Dialog.FileNames(), QStringList{older + "/Ancien.pls"});
          Dialog.OkButton()->click();
        }));
    EXPECT_EQ(Entries(collection, "Ancien"), QFileInfo(cafe).fileName());

    // A code page chosen in the Options: ".m3u" in it, named in the file, and read back.
    EXPECT_TRUE(OnModal<TSettingsForm>([&] { actions.FindAction("actSettings")->trigger(); },
                                       [&](TSettingsForm &Dialog) {
                                         Dialog.GotoPage(1);
                                         Dialog.findChild<QComboBox *>("CharsetComboBox")->setCurrentText("ISO-8859-1");
                                         Dialog.OKButton()->click();
                                       }));
    told = exportPlaylists([&](TSelectPlaylistForm &Dialog) {
      NodeNamed(Dialog.VST, "Paris")->setCheckState(0, Qt::Checked);
      Dialog.ExtendedInfoCheckBox->setChecked(true);
    });
    EXPECT_EQ(told, QStringList{"The playlist was written to " + lists + "/Paris.m3u."});
    const QByteArray latin = ReadFile(lists + "/Paris.m3u");
    EXPECT_TRUE(latin.startsWith("#EXTM3U\r\n#EXTENC: ISO-8859-1\r\n")) << latin.toStdString();
    EXPECT_TRUE(latin.contains(QFileInfo(cafe).fileName().toLatin1())) << latin.toStdString();
    WaitForJobs();
    EXPECT_TRUE(OnModal<TImportPlaylistsForm>([&] { actions.FindAction("ImportPlaylistsAction")->trigger(); },
                                              [&](TImportPlaylistsForm &Dialog) {
                                                AnswerFileDialog(lists + "/Paris.m3u");
                                                Dialog.findChild<QPushButton *>("AddFilesButton")->click();
                                                Dialog.OkButton()->click();
                                              }));
    EXPECT_EQ(Entries(collection, "Paris (1)"), QFileInfo(cafe).fileName());
  });
}

TEST(PlaylistFilesEndToEnd, SmallToolbarIconsAndTheTaggedFilesColourActOnOK)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection));
  AddOneTrack(collection, "options-look-e2e", "Alpha/Song.mp3", {"Alpha", "First", "Song", "1"});
  TRegLumora().SetAutoCheckForUpdates(false);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TVXADBEContainer *list = ShowArtistTracks(Form, "Alpha");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetTotalCount(), 1);
    QToolBar *bar = Form.BrowserFrame()->CommandToolbar();
    const QSize large = bar->iconSize();
    // The colour of the row's background, right of its text.
    const auto rowColour = [&] {
      QCoreApplication::processEvents();
      const QRect row = list->GetTree()->visualRect(list->GetTree()->model()->index(0, 0));
      return QColor(list->GetTree()->viewport()->grab().toImage().pixel(list->GetTree()->viewport()->width() - 4,
                                                                        row.center().y()));
    };
    const QColor before = rowColour();
    // Green 0xC0 between red and blue 0x80, the same in either byte order.
    const QColor chosen(0x80, 0xC0, 0x80);
    ASSERT_NE(before, chosen);

    EXPECT_TRUE(OnModal<TSettingsForm>([&] { Form.ActionDataModule()->FindAction("actSettings")->trigger(); },
                                       [&](TSettingsForm &Dialog) {
                                         Dialog.resize(900, 680);
                                         Dialog.GotoPage(12);
                                         Dialog.findChild<QCheckBox *>("UseSmallIconsCheckBox")->setChecked(true);
                                         Dialog.findChild<TVXAHTMLColorEditEx *>("T_MP3CE")->SetRGBColor(0x80C080);
                                         Dialog.grab().save(BinaryDir() + "/playlist-files-options-look.png");
                                         Dialog.OKButton()->click();
                                       }));
    EXPECT_LT(bar->iconSize().height(), large.height());
    EXPECT_EQ(rowColour(), chosen);
    Form.grab().save(BinaryDir() + "/playlist-files-options-look-after.png");
  });
}
