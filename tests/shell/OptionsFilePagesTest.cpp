// The Options pages of the file tools and pictures: the file rename wizard with its replacement
// characters, adding files, synchronisation with its watched folders, and the picture pages.

#include "OptionsPageTestSupport.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "shell/dialogs/options/AddFilesPageUnit.h"
#include "shell/dialogs/options/FileRenameWizardPageUnit.h"
#include "shell/dialogs/options/OptionsListUnit.h"
#include "shell/dialogs/options/ArtistPicturesPageUnit.h"
#include "shell/dialogs/options/DownloadedPicturesPageUnit.h"
#include "shell/dialogs/options/PicturesRootPageUnit.h"
#include "shell/dialogs/options/SynchronizePageUnit.h"
#include "tagtools/FRWTemplateUnit.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace OptionsFilePagesTest_cpp {

using namespace lumora::test;

// Builds single Options pages directly, without the dialog around them, over the settings and
// databases of the fixture. A test puts a value into the store, calls LoadSettings to bring it
// into the controls, works a control or a replaced prompt, calls SaveSettings and looks at what
// was stored. The stored result is read through the settings object, a query, the parser of the
// rename tools or a second page over the same store. The watched folders are checked over a
// connection passed in, so SQLite and MariaDB go through the same steps.
class OptionsFilePages : public OptionsPageFixture
{
protected:
  // Gives each stored folder as "path|volume", such as "/music/old|1". The order by volume_id
  // makes the list comparable whatever order the engine returns the rows in.
  QStringList autoSyncRows(TAdoConnection &Connection)
  {
    QStringList rows;
    TAdoDataSet data(Connection);
    data.Open(QStringLiteral("SELECT path, volume_id FROM tblAutoSyncPaths ORDER BY volume_id"));
    for (; !data.Eof(); data.Next())
      rows << QStringLiteral("%1|%2").arg(data.Field(0).toString()).arg(data.Field(1).toInt());
    return rows;
  }

  // "Change..." chooses Chosen (or is cancelled when it is empty); the folders are stored on OK.
  void checkAutoSyncFolders(TAdoConnection &Connection)
  {
    // A folder is already stored, so the later save has to replace a row and not just add to an
    // empty table.
    Connection.Execute(QStringLiteral("INSERT INTO tblAutoSyncPaths (path, volume_id) VALUES (?, ?)"),
                       {QStringLiteral("/music/old"), 1});
    // The callback captures this list by reference: while it is empty "Change..." counts as
    // cancelled, and once it is filled further down the same callback accepts.
    TFileVolumeList chosen;
    QStringList offered;
    // The callback stands in for the folder dialog. It notes what the page offers before it
    // answers, so even a cancelled call shows which folders were handed over.
    TSynchronizePage page(State, Settings(), L2Global()->Session(), Connection, [&](TFileVolumeList &Folders) {
      offered = QStringList();
      for (int i = 0; i < Folders.GetCount(); ++i)
        offered << Folders.GetItem(i).Path;
      if (chosen.GetCount() == 0)
        return false;
      Folders.Assign(chosen);
      return true;
    });
    page.LoadSettings();
    page.ChangeFolders(); // cancelled
    EXPECT_EQ(offered, QStringList({"/music/old"}));
    EXPECT_EQ(page.Folders()->topLevelItemCount(), 1);
    // The apostrophe would end an SQL text early if the path were pasted into the statement. The
    // closing slash is not stored: the row comes back as "/music/Guns N' Roses|2".
    chosen.Add(QStringLiteral("/music/Guns N' Roses/"), 2, true);
    chosen.Add(QStringLiteral("/music/back\\slash\\name"), 3, true);
    page.ChangeFolders();
    page.SaveSettings();
    // The row of "/music/old" is gone, so saving rewrites the table as a whole.
    EXPECT_EQ(autoSyncRows(Connection), QStringList({"/music/Guns N' Roses|2", "/music/back\\slash\\name|3"}));
  }
};

// Each row names a control, the section and name of its setting, and two different values for it.
// The pages are handed to ExpectBoundControls as constructed, without a LoadSettings here.
TEST_F(OptionsFilePages, BoundControlsWriteTheirKeys)
{
  TFileRenameWizardPage rename(State, Settings(), Folder + "CharacterReplacement.xml");
  ExpectBoundControls(
      Settings(), rename,
      {
          {"FRWRemoveEmptyFoldersCheckBox", "Wizards\\Rename", "Remove Empty Folders", 1, 0},
          {"FRWShowVolumesCheckBox", "Wizards\\Rename", "Show Volume Column", 0, 1},
          {"FRWReadAlbumArtistFromDBCheckBox", "Wizards\\Rename", "Read Album Artist From Database", 1, 0},
      });
  TAddFilesPage add(State, Settings(), false);
  ExpectBoundControls(Settings(), add,
                      {
                          {"ADDDBLookUpPicturesCheckBox", "DBE", "ADBW Lookup Pictures", 1, 0},
                          {"ADDDBLookupAPICCheckBox", "DBE", "ADBW Look For APIC", 0, 1},
                          {"ShowAddProgressCheckBox", "Preferences", "ShowAddProgress", 1, 0},
                      });
  // No folder chooser is passed, as this test does not call ChangeFolders.
  TSynchronizePage sync(State, Settings(), L2Global()->Session(), *Collection, nullptr);
  ExpectBoundControls(Settings(), sync,
                      {
                          {"UseAutoSynchronizationCheckBox", "DBE", "Use AutoSync", 0, 1},
                          {"SyncRemoveUnavailableCheckBox", "DBE", "Remove Unavailable On Sync", 1, 0},
                          {"ForceSyncCheckBox", "DBE", "Force Sync", 0, 1},
                          {"ShowSyncProgressCheckBox", "Preferences", "ShowSyncProgress", 1, 0},
                      });
  TPicturesRootPage pictures(State, Settings(), *System);
  ExpectBoundControls(Settings(), pictures, {{"QualityVXASpinEditXP", "DBE", "Thumbnail Quality", 100, 55}});
  TDownloadedPicturesPage downloaded(State, Settings());
  ExpectBoundControls(Settings(), downloaded,
                      {
                          {"DownloadPicFolderEdit", "Preferences\\Paths", "Downloaded Pictures Paths",
                           QStringLiteral("/pictures/albums/"), QStringLiteral("/elsewhere/")},
                          {"ADDDBCopyCoverCheckBox", "Tools\\Add DB Pics", "Copy Covers", 1, 0},
                      });
  TArtistPicturesPage artists(State, Settings());
  ExpectBoundControls(Settings(), artists,
                      {{"ArtistPicturesFolderEdit", "Preferences\\Paths", "ArtistBrowser PicPath",
                        QStringLiteral("/pictures/artists/"), QStringLiteral("/faces/")}});
}

TEST_F(OptionsFilePages, RadioGroupsStoreTheirValues)
{
  TFileRenameWizardPage rename(State, Settings(), Folder + "CharacterReplacement.xml");
  struct TRemainingCase
  {
    QString Stored;
    const char *Shown;
    const char *Chosen;
    QString Saved;
  };
  // The setting is one text with three meanings: empty leaves the remaining files, "*" moves all
  // of them, and anything else is a list of file types. A null Chosen means no click, so that row
  // checks that loading and saving alone keep the value.
  const TRemainingCase remaining[] = {
      {"", "FRWLeaveRemainingFiles", nullptr, ""},
      {"*", "FRWMoveAllRemainingFiles", nullptr, "*"},
      {"jpg,gif", "FRWMoveCustomRemainingFiles", nullptr, "jpg,gif"},
      {"jpg,gif", "FRWMoveCustomRemainingFiles", "FRWMoveAllRemainingFiles", "*"},
      {"*", "FRWMoveAllRemainingFiles", "FRWLeaveRemainingFiles", ""},
  };
  for (const TRemainingCase &c : remaining) {
    SCOPED_TRACE(c.Stored.toStdString());
    Settings().SetRemainingFilesToMove(c.Stored);
    // One page serves all the cases, so each load must also undo the button chosen in the case
    // before.
    rename.LoadSettings();
    EXPECT_TRUE(rename.findChild<QRadioButton *>(c.Shown)->isChecked());
    if (c.Chosen)
      rename.findChild<QRadioButton *>(c.Chosen)->click();
    rename.SaveSettings();
    EXPECT_EQ(Settings().GetRemainingFilesToMove(), c.Saved);
  }
  // The last case loaded "*" and saved an empty text, yet the edit still shows the list from the
  // cases before it: choosing another button does not lose the typed types.
  EXPECT_EQ(rename.findChild<QLineEdit *>("FRWFileTypesEdit")->text(), "jpg,gif");

  // Adding mode: chunk mode stored as True; on SQL Server 2000 only the normal mode, disabled.
  struct TModeCase
  {
    bool Stored, SQLServer2000;
    const char *Shown;
    bool Enabled, Saved;
  };
  // In the last row chunk mode is stored but the server cannot use it: the page shows the normal
  // mode, and saving turns the stored True into False.
  const TModeCase modes[] = {
      {true, false, "AddModeChunksRadioButton", true, true},
      {false, false, "AddModeNormalRadioButton", true, false},
      {true, true, "AddModeNormalRadioButton", false, false},
  };
  for (const TModeCase &c : modes) {
    SCOPED_TRACE(c.Shown);
    Settings().SetAddToDBChunkMode(c.Stored);
    // The kind of server is fixed when the page is constructed, so each case needs a page of its
    // own.
    TAddFilesPage add(State, Settings(), c.SQLServer2000);
    add.LoadSettings();
    EXPECT_TRUE(add.findChild<QRadioButton *>(c.Shown)->isChecked());
    // Enabled is about the chunk button in every row, also where the normal button is the one
    // shown.
    EXPECT_EQ(add.findChild<QRadioButton *>("AddModeChunksRadioButton")->isEnabled(), c.Enabled);
    add.SaveSettings();
    EXPECT_EQ(Settings().GetAddToDBChunkMode(), c.Saved);
  }

  // Downloaded pictures: True is the album folder.
  for (const bool stored : {true, false}) {
    Settings().SetAVCopyToFolders(stored);
    TDownloadedPicturesPage downloaded(State, Settings());
    downloaded.LoadSettings();
    EXPECT_EQ(downloaded.findChild<QRadioButton *>("DownloadToAlbumFolderRadioButton")->isChecked(), stored);
    // The click goes to the button that is not checked, so the saved value must be the opposite:
    // stored True, a click on the specific folder, saved False.
    downloaded
        .findChild<QRadioButton *>(stored ? "DownloadToSpecificFolderRadioButton" : "DownloadToAlbumFolderRadioButton")
        ->click();
    downloaded.SaveSettings();
    EXPECT_EQ(Settings().GetAVCopyToFolders(), !stored);
  }
}

TEST_F(OptionsFilePages, ReplacementCharactersRoundTripThroughTheirFile)
{
  const QString file = Folder + "CharacterReplacement.xml";
  TFileRenameWizardPage page(State, Settings(), file);
  // One answer is used up by each Add below, so there must be at least six. The quote and "<" have
  // a meaning of their own in XML, and the empty and the blank replacement are easily lost in a
  // file; all four have to survive.
  QList<std::pair<QString, QString>> answers = {{"?", ""}, {"#", "N"}, {"\"", "'"}, {"<", "("}, {"", "x"}, {"@", " "}};
  page.Prompts.EditCharacters = [&](QWidget *, QString &Original, QString &Replacement) {
    std::tie(Original, Replacement) = answers.takeFirst();
    return true;
  };
  page.LoadSettings();
  // An answer without an original adds nothing.
  for (int i = 0; i < 6; ++i)
    page.Replacements().Add();
  page.SaveSettings();
  // The rename tools' own parser reads the file, which proves that what the page writes is what a
  // rename will use. Six answers went in and five pairs come out.
  TParseObject parse;
  parse.LoadCharacterReplacements(file);
  EXPECT_EQ(parse.FromTexts, QStringList({"?", "#", "\"", "<", "@"}));
  EXPECT_EQ(parse.ToTexts, QStringList({"", "N", "'", "(", " "}));

  // The nine forbidden characters cannot be removed; others can.
  TFileRenameWizardPage again(State, Settings(), file);
  again.LoadSettings();
  QTreeWidget *list = again.Replacements().List();
  // Rows stand in the order of the file: "?", "#", the quote, "<" and "@". Only "#" and "@" are
  // allowed in file names, hence rows 1 and 4.
  const std::pair<int, bool> rows[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, true}};
  for (const auto &[row, removable] : rows) {
    // Without this the rows selected earlier could stay selected and decide the state of the
    // button.
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
    EXPECT_EQ(again.Replacements().RemoveButton()->isEnabled(), removable) << row;
  }
}

TEST_F(OptionsFilePages, AutoSyncIntervalFallsBackToAnHour)
{
  TSynchronizePage page(State, Settings(), L2Global()->Session(), *Collection, nullptr);
  auto *combo = page.findChild<QComboBox *>("AutoSyncComboBox");
  // The columns are the session's interval, the text the box shows and the value saved. 45 is not
  // among the choices, so the box stays blank and 60 is saved; 10 and 120 pass through unchanged.
  const std::tuple<int, QString, int> cases[] = {{45, "", 60}, {10, "10", 10}, {120, "120", 120}};
  for (const auto &[session, shown, stored] : cases) {
    SCOPED_TRACE(session);
    L2Global()->Session().SetAutoSyncInterval(session);
    page.LoadSettings();
    EXPECT_EQ(combo->currentText(), shown);
    page.SaveSettings();
    // The default of -1 matches no case, so a key that was not written fails the test.
    EXPECT_EQ(Settings().ReadIntegerSetting(REG_ROOT + "DBE", "AutoSync Interval", -1), stored);
  }
}

TEST_F(OptionsFilePages, AutoSyncFoldersKeepQuotesOnSQLite) { checkAutoSyncFolders(*Collection); }

// MariaDB by default reads a backslash in a quoted text as an escape, so a path pasted into a
// statement would lose its backslashes; SQLite keeps them.
TEST_F(OptionsFilePages, AutoSyncFoldersKeepBackslashesOnMariaDB)
{
  const QString socket = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
  if (socket.isEmpty())
    GTEST_SKIP()
        << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server this test uses";
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::MySQL;
  // The host name carries the path of the server's socket.
  info.HostName = socket;
  info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  // The process id keeps test runs going on at the same time out of each other's database.
  const QString name = QStringLiteral("lumora_options_%1").arg(QCoreApplication::applicationPid());
  {
    // This connection names no database, because the one for the test does not exist yet. The drop
    // clears what an earlier run with the same process id may have left.
    TAdoConnection server(info);
    server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    server.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(name));
  }
  info.DatabaseName = name;
  {
    TAdoConnection collection(info);
    collection.Execute(QStringLiteral("CREATE TABLE tblAutoSyncPaths (path VARCHAR(255), volume_id INT)"));
    checkAutoSyncFolders(collection);
  }
  TAdoConnectionInfo server = info;
  // The drop runs on a connection without a database, after the one that used it has gone out of
  // scope. The checks before it are all EXPECT, so a failed one still lets the test get here.
  server.DatabaseName.clear();
  TAdoConnection(server).Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
}

TEST_F(OptionsFilePages, AFailedRewriteKeepsTheWatchedFolders)
{
  Collection->Execute(QStringLiteral("INSERT INTO tblAutoSyncPaths (path, volume_id) VALUES ('/music/kept', 1)"));
  // The second insert fails half way through the rewrite.
  Collection->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblAutoSyncPaths WHEN NEW.volume_id = 9 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  TFileVolumeList chosen;
  chosen.Add(QStringLiteral("/music/new"), 2, true);
  // Volume 9 sets off the trigger, and it comes second so that "/music/new" has already been
  // inserted when the save fails.
  chosen.Add(QStringLiteral("/music/refused"), 9, true);
  TSynchronizePage page(State, Settings(), L2Global()->Session(), *Collection, [&](TFileVolumeList &Folders) {
    Folders.Assign(chosen);
    return true;
  });
  page.LoadSettings();
  page.ChangeFolders();
  EXPECT_ANY_THROW(page.SaveSettings());
  // RAISE(ABORT) takes back just the failing statement, so the old row returns and "/music/new"
  // disappears only if the whole rewrite is one transaction.
  EXPECT_EQ(autoSyncRows(*Collection), QStringList({"/music/kept|1"}));
}

TEST_F(OptionsFilePages, PictureExcludeListWithASemicolonComesBackAsTwo)
{
  TPicturesRootPage page(State, Settings(), *System);
  // Answers in place of the input box, with a text that contains the separator of the stored list.
  page.Prompts.InputText = [](QWidget *, const QString &, const QString &, QString &Value) {
    Value = QStringLiteral("back;cd");
    return true;
  };
  page.LoadSettings();
  // The list may already hold entries, so the new ones are looked for behind this count.
  const int before = page.ExcludeList().List()->topLevelItemCount();
  page.ExcludeList().List()->clearSelection();
  page.ExcludeList().Add();
  page.SaveSettings();
  // The split shows when the list is read back, so a second page loads what the first one saved:
  // one entry "back;cd" has become "back" and "cd".
  TPicturesRootPage again(State, Settings(), *System);
  again.LoadSettings();
  const QList<QStringList> rows = again.ExcludeList().Rows();
  ASSERT_EQ(rows.size(), before + 2);
  EXPECT_EQ(rows.at(before), QStringList{"back"});
  EXPECT_EQ(rows.at(before + 1), QStringList{"cd"});
  // The first entry is chosen when the page opens, and again after a removal.
  EXPECT_TRUE(again.ExcludeList().List()->topLevelItem(0)->isSelected());
  again.ExcludeList().Remove();
  EXPECT_TRUE(again.ExcludeList().List()->topLevelItem(0)->isSelected());
}

} // namespace OptionsFilePagesTest_cpp
