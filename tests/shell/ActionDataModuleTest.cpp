/*
 * Checks the command module through real QAction triggers, with the parts around it replaced by
 * scripted or recording ones. The fixture builds a track list on a tree view, hands the module
 * callbacks for views, jobs and the password, and takes them back afterwards. A triggered command
 * then shows its effect as a message box text, a selection, a name recorded by a view or an event
 * in a log. Session flags are shared state that steers the guards and the dispatch, so each test
 * sets the ones it needs and TearDown clears them.
 */
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/text/FormatUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "platform/Registry.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/QueryActionsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"
#include "EventWait.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The action list as the program's menus and tool bars know it: name|category|caption|shortcut.
const char kExpectedActions[] = R"(
BrowseThisTitleAction|Browse|Browse Title in Music Information Browser|
AddFilesWizardAction|Wizards|Add Files to Database...|Ctrl+Ins
actAutoFitColumns|Columns|Auto-Fit Columns|
TagEditorAction|Wizards|Edit Tags...|Ctrl+E
actExtractAttachedPictures|Files|Extract Attached Pictures...|
actAddToDefaultPlaylist|Playlist|Add to Default Playlist|Shift+Ctrl+W
AddToNewPlaylistAction|Playlist|Add to New Playlist...|
actFRWizard|Wizards|Rename Files...|Ctrl+R
actMPEGAnalyzer|Tools|Analyze MP3 Files...|Ctrl+M
actLyrics3TagEditor|Tools|Edit Lyrics3v2 Tags...|
actCDBWizard|Wizards|Burn Audio CD...|
actBackup|Tools|Backup...|
actRestore|Tools|Restore...|
actNewSTE|Wizards|Edit Subtracks...|
AddAlbumPicturesWizardAction|DBE Tools|Album Cover Manager...|
actCopyFiles|Files|Folder (Copy)...|
actDeleteCD|Remove Fields|CD|
actMoveFiles|Files|Folder (Move)...|
actDeleteFiles|Files|Remove...|
actProperties|Files|Properties...|Ctrl+P
actAbout|Tools|About...|
SetRatingAction|Batch-Tools|Set Rating|
actDeleteTrack|Remove Fields|Track|
SetReleaseTypeAction|Batch-Tools|Set Release Type|
actExportPlaylist|Playlist|Export Playlist...|
actConfigureColumns|Columns|Change Columns...|
actLoadColumns|Columns|Load Columns...|
actSaveColumnsAs|Columns|Save Columns As...|
actSaveColumns|Columns|Save Columns|
actApplyFrontCover|Batch-Tools||
MoveToAlbumAction|DBE Tools|Existing Album (Move)...|
LoadAlbumPictureFromTagsAction|DBE Tools|Load Album Picture from Tags|
actAddAudioCD|Wizards|Add Audio CD...|Shift+Ctrl+Ins
actLaunchDefaultApp||Launch Default Application|
actSettings||Options...|Ctrl+O
actDeleteID31|Batch-Tools|ID3v1|
actDeleteID32|Batch-Tools|ID3v2|
actDeleteL3|Batch-Tools|Lyrics3v2|
actDeleteOgg|Batch-Tools|Vorbis Comments|
actDeleteAllTags|Batch-Tools|All Tags|
actDeleteArtist|Remove Fields|Artist|
actDeleteTitle|Remove Fields|Title|
actDeleteAlbum|Remove Fields|Album|
actDeleteComment|Remove Fields|Comment|
actDeleteGenre|Remove Fields|Genre|
actDeleteRecYear|Remove Fields|Recording Year|
actDeleteRelYear|Remove Fields|Release Year|
actSetQuality|Batch-Tools|Set Quality|
DatabaseManagementAction|DBE Tools|Management...|Ctrl+D
SFVManagerAction|Files|SFV Checker...|
MoveUpAction|File Lists|Move Up|
MoveDownAction|File Lists|Move Down|
actMLWizardFilelist|Wizards|Create Report...|
PreviousAction|Internal Player|Previous|
PlayAction|Internal Player|Play|
PauseAction|Internal Player|Pause|
StopAction|Internal Player|Stop|
NextAction|Internal Player|Next|
ForwardAction|Internal Player|5 sec Forwards|
RewindAction|Internal Player|5 sec Backwards|
VolumeUpAction|Internal Player|Increase Volume|
VolumeDownAction|Internal Player|Decrease Volume|
PlayFileListAction|Internal Player|Enqueue and Play|Ctrl+Enter
ReportABugAction|Lumora|Report a Bug|
actDeleteWMA|Batch-Tools|WMA/ASF|
actDeleteAPE2|Batch-Tools|APEv2|
BrowseSourceFolderAction|DBE Tools|Explore Source Folder...|
AutoTrackAction|Batch-Tools|Auto Track Numbering...|
actMLWizard|Wizards|Create Report...|
actMLWizardDB|Wizards|Report Wizard (Database)|
WordReplacerAction||Auto Correction Settings...|
ExtAppsSettingsAction||Settings...|
SelectAllAction|File Lists|Select All|Ctrl+A
SelectNoneAction|File Lists|Clear Selection|
SelectInvertedAction|File Lists|Invert Selection|Shift+Ctrl+I
SelectUnavailableAction|File Lists|Select Unavailable|
TellAFriendAction|Lumora|Tell a Friend About Lumora Music Manager|
OfficialWebSiteAction|Lumora|Official Web Site|
SupportAction|Lumora|Get Support|
HelpTOCAction|Lumora|Show Help...|
AdjustTagsAction|ActionManager|Edit Actions...|
QueryBuilderAction|DBE Tools|Advanced Search|
ExitAction||Exit|
BrowseThisArtistAction|Browse|Browse Artist in Music Information Browser|
BrowseThisGenreAction|Browse|Browse Genre in Music Information Browser|
BrowseThisAlbumAction|Browse|Browse Album in Music Information Browser|
SortingAction|Columns|Track List Sorting...|
SynchronizeWizardAction|DBE Tools|Synchronize Folders...|
FindMoreFromArtistAction|Find More From Same|Search for Artist|
FindMoreFromSameAlbumAction|Find More From Same|Search for Album|
FindMoreFromSameGenreAction|Find More From Same|Search for Genre|
FindMoreFromSameFolderAction|Find More From Same|Search for Folder|
FindMoreFromSameRecYearAction|Find More From Same|Search for Recording Year|
FindMoreFromSameRelYearAction|Find More From Same|Search for Release Year|
MIBShowArtistAction|MiB|Show Artist|
MIBShowAlbumAction|MiB|Show Album|
MIBShowYearAction|MiB|Show Year|
MIBShowGenreAction|MiB|Show Genre|
MIBShowLabelAction|MiB|Show Label|
PlayNextAction|Internal Player|Enqueue Next|Shift+Enter
InternalPlayerAction|Views|Internal Player|
CopyToUserFolderAction|Files|User Folder (Copy)|
BrowseThisYearAction|Browse|Browse Release Year in Music Information Browser|
BrowseThisPublisherAction|Browse|Browse Publisher in Music Information Browser|
ChangeDriveLetterAction|DBE Tools|Change Drive Letter...|
FindMoreFromSameTitleAction|Find More From Same|Search for Title|
RemoveDelegateAction|Delegation|Remove...|
ExecActionScriptAction||ExecActionScriptAction|
CopyID3v1ToID3v2Action|ActionManager|Copy ID3v1 to ID3v2|
CopyID3v2ToID3v1Action|ActionManager|Copy ID3v2 to ID3v1|
SwitchCommentRemixAction|ActionManager|Comment <-> Remix|
AddToCategoryAction|Categories|Category (Add)...|
RemoveFromCategoryAction|Categories|No Category (Remove)|
QuickGuideAction|Lumora|Show Quick Guide...|
BrowseThisRecYearAction|Browse|Browse Recording Year in Music Information Browser|
SwitchCommentTitleAction|ActionManager|Comment <-> Title|
SwitchAlbumAlbumsubtitleAction|ActionManager|Album <-> Album Subtitle|
SwitchArtistAlbumAction|ActionManager|Artist <-> Album|
SwitchArtistTitleAction|ActionManager|Artist <-> Title|
SwitchTitleAlbumAction|ActionManager|Title <-> Album|
SwitchTitleRemixAction|ActionManager|Title <-> Remix|
SwitchTitleSubtitleAction|ActionManager|Title <-> Subtitle|
EditActiveQueryAction|DBE Tools|Edit...|
TagEditorMIBAction|Wizards|Edit album Tags...|
BrowseAlbumInAlbumBrowserAction|Browse|Browse Album in Album Browser|
EnqueueAction|Internal Player|Enqueue Last|Alt+Enter
TutorialsAction|Lumora|Help Files and Tutorials|
ImportPlaylistsAction|Playlist|Import Playlists...|
AddCustomItemsAction|Wizards|Add Vinyl/Cassette etc...|
MIBManageArtistsAction|MiB|Manage Artists...|
MIBManageCountriesAction|MiB|Manage Countries...|
MIBManagePublishersAction|MiB|Manage Publishers...|
MIBEditAlbumReviewAction|MiB|Edit Album Review...|
MIBEditGenreDefinitionAction|MiB|Edit Genre Definition...|
MIBEditDiscographyAction|MiB|Edit Discography...|
MIBEditLabelProfileAction|MiB|Edit Publisher...|
MIBEditBiographyAction|MiB|Edit Artist Info...|
FindSimiliarArtistsAction|Find More From Same|Search for Similiar Artists|
SendToRecycleBinAction||Recycle Bin (Remove)|
MIBEditGenreStyleDefinitionAction|MiB|Edit Genre Style Definition...|
MIBEditGenreCategoryDefinitionAction|MiB|Edit Genre Category Definition...|
FileListTaggerAction|Wizards|Edit Tags (Spreadsheet mode)...|Shift+Ctrl+E
EnqueueSimiliarAction|Playlist|Enqueue Similar Tracks...|
EnqueueRandomAction|Playlist|Enqueue Random Tracks...|
SubtrackSplitterAction|Tools|Subtrack Splitter...|
ResetPlayCounterAction|File Lists|Reset Play Counter|
ForumsAction|Lumora|User Forums|
FileListTaggerMIBAction|Wizards|Edit Tags (Spreadsheet mode)...|
TagExaminerAction|Tools|Examine Tags...|
ViewDetailsAction|Views|Details|
ViewThumbnailsAction|Views|Thumbnails|
ConfigureAutoEnqueueAction||Configure Auto Enqueue...|
WriteTagsFromDatabaseAction|DBE Tools|Synchronize Database To Files...|
StopSynchronizeThreadAction||Cancel|
StopAddThreadAction||Cancel|
AddToNewPlaylistIPAction|Playlist|Add to New Playlist...|
MIBManageGenresAction|MiB|Manage Genres...|
LoadQueryAction|DBE Tools|Load|
ViewFBAction|Views|ViewFBAction|
SendToDatabaseAction|DBE Tools|Database (Add Files)|
TagExporterAction||Export/Import Tags...|
SwitchRecYearRelYearAction|ActionManager|Recording Year <-> Release Year|
ShowNewsAction|Lumora|Check For Program Updates...|
BrowseArtistInArtistBrowserAction|Browse|Browse Artist in Artist Browser|
FindPathInMLAction|Browse in Music Library|Browse Folder in Music Library|
FindArtistInMLAction|Browse in Music Library|Browse Artist in Music Library|
FindAlbumInMLAction|Browse in Music Library|Browse Album in Music Library|
FindTitleInBMLAction|Browse in Music Library|Browse Title in Music Library|
FindPublisherInMLAction|Browse in Music Library|Browse Publisher in Music Library|
FindRecYearInMLAction|Browse in Music Library|Browse Recording Year in Music Library|
FindRelYearInMLAction|Browse in Music Library|Browse Release Year in Music Library|
FindGenreInMLAction|Browse in Music Library|Browse Genre in Music Library|
DeviceSyncAction|Tools|Synchronize Device...|
ExportPlaylistsAction||Export Playlists...|
ExportSMPsAction||Export Smart Playlists...|
SetObscureAction|Batch-Tools|Set Popularity|
RemapPathAction|DBE Tools|Remap Path...|
CopyFilesAction|Files|Copy to Folder...|
MoveFilesAction|Files|Move to Folder...|
SortingActionAFEAction|Columns|Track List Sorting...|
TranscodeAction||Convert To...|
AddToNewPlaylistAPAction|Playlist|Add to New Playlist...|
CDRipAction||Rip Audio CD...|
AddMusicWizardAction||Add Music...|
CompareDBAction|DBE Tools|Compare Databases...|
ImportItunesDBAction|DBE Tools|Import iTunes database...|
ImportWMPDBAction|DBE Tools|Import Windows Media Player (version 9 or higher) database|
ImportMMDBAction|DBE Tools|Import MediaMonkey 2.x database|
TrayVolumeUpAction|Internal Player|TrayVolumeUpAction|
TrayVolumeDownAction|Internal Player|TrayVolumeDownAction|
ExportImportPlayerDataAction|DBE Tools|Export/Import Player Data|
HelpOnlineAction||English Help Online...|
ReportsAction||Print Report...|
)";

// Two visible columns are enough here. SetUp writes this text to a file, from which the container
// takes its columns.
const char kColumns[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<ColumnsTemplate id="#l2_columns_dbe" description="Tracks" version="3.5">
  <column name="cn_artist" displayname="Artist" width="120" visible="1"/>
  <column name="cn_title" displayname="Title" width="120" visible="1"/>
</ColumnsTemplate>
)";

// A special view that records which of its own commands ran.
class TRecordingSubView : public IActionSubView
{
public:
  // The entry count is fixed for the life of the view; a test that needs another count makes
  // another view.
  explicit TRecordingSubView(int Entries) : FEntries(Entries) {}
  int EntryCount() const override { return FEntries; }
  // Creates an action at the first request for its name and returns the same one later. This means
  // any name is accepted, and a wrong one shows up only in Ran.
  QAction *OwnAction(const QString &Name) const override
  {
    // A reference into the hash: a missing name is entered as null and the new action is stored in
    // that same place. Nothing else may be added to the hash while it is in use.
    QAction *&action = FActions[Name];
    if (!action) {
      action = new QAction(Name, &FOwner);
      // The connection holds this, so the view must stay where it is while its actions live. They
      // belong to FOwner and go with it.
      QObject::connect(action, &QAction::triggered, &FOwner, [this, Name] { Ran << Name; });
    }
    return action;
  }
  // Names in the order of their triggering, repeats included; tests clear it between cases.
  mutable QStringList Ran;

private:
  int FEntries;
  mutable QObject FOwner;
  mutable QHash<QString, QAction *> FActions;
};

// Members are declared so that each outlives what is built on it: the tree before the container,
// the container before the module.
class ActionDataModule : public ::testing::Test
{
protected:
  // Shared services come first, then the container, then the module that works on them. The
  // callbacks read the fixture's members when they are called, so a test can change RunningJobs or
  // PasswordGiven at any time.
  void SetUp() override
  {
    CreateL2Global({QStringLiteral("lumorastudio")});
    // The tests compare captions and messages with real texts, so the language file of the source
    // tree is loaded.
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    // Records each question and answers from a script, so no message box waits for a user.
    InstallMessageBoxService(&Messages);
    // The folder is named after the running test, which tells the folders of different tests
    // apart.
    const QString folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    lumora::test::WriteFile(folder + "/Tracks.xml", kColumns);
    Container = std::make_unique<TVXAContainer>(&Tree, 2);
    Container->CreateWithParamsFile(false, true, folder + "/Tracks.xml");
    TL2SelectionOwners owners;
    owners.BrowserContainer = [this]() -> IL2FileContainer * { return Container.get(); };
    owners.HasJobOfKind = [this](int Kind) { return RunningJobs.contains(Kind); };
    owners.HasJobs = [this] { return !RunningJobs.isEmpty(); };
    InstallL2SelectionOwners(owners);
    Module = std::make_unique<TActionDataModule>(nullptr);
    TActionViews views;
    views.NowPlayingFrame = [this] { return &NowPlaying; };
    views.FileBrowserFrame = [this] { return &FileBrowser; };
    views.ThumbnailBrowserFileList = [this] { return &Thumbnails; };
    views.BrowserContainer = [this] { return Container.get(); };
    Module->SetViews(views);
    // Takes the place of the password dialog: it counts the requests and answers with
    // PasswordGiven, which is false, a refusal, unless a test changes it.
    TActionDataModule::SetPartyModePasswordRequest([this](QWidget *) {
      ++PasswordAsked;
      return PasswordGiven;
    });
  }
  // Takes back the callbacks that hold this, and destroys the module before the container its
  // views return. The session is reset before FreeL2Global, and its flags are cleared one by one
  // so that the next test starts with none set.
  void TearDown() override
  {
    TActionDataModule::SetPartyModePasswordRequest(nullptr);
    Module.reset();
    Container.reset();
    InstallL2SelectionOwners({});
    InstallMessageBoxService(nullptr);
    TLumoraSession &session = *TLumoraSession::GetSession();
    session.SetPartyMode(false);
    session.SetAddingFiles(false);
    session.SetApplyingTags(false);
    session.SetFileBrowserActive(false);
    session.SetThumbnailMode(false);
    session.SetActiveFileListName(QString());
    FreeL2Global();
  }
  // Three tracks; the second has two subtracks.
  void Fill()
  {
    // Row and id differ by one: row 0 holds track 1, row 2 holds track 3.
    for (int id = 1; id <= 3; ++id) {
      TInfoStruct info;
      info.DetailID = id;
      info.SetText(itArtist, QStringLiteral("Artist %1").arg(id));
      info.SetText(itFileName, QStringLiteral("%1.mp3").arg(id));
      TTrackNode *node = Container->Model()->AppendRecord(info);
      if (id == 2)
        for (int part = 1; part <= 2; ++part) {
          // The copy keeps DetailID 2, so a subtrack differs from its parent only in SubtrackRow,
          // 1 or 2 against 0.
          TInfoStruct sub = info;
          sub.SubtrackRow = quint8(part);
          Container->Model()->AppendChild(node, sub);
        }
    }
    // The subtrack rows would be hidden in a collapsed branch.
    Tree.expandAll();
  }
  // Adds to the selection instead of replacing it, so a test that wants another single row clears
  // the selection first. A Child of -1 means the track row itself. The current index is not moved.
  void Select(int Row, int Child = -1)
  {
    const QModelIndex parent = Container->Model()->index(Row, 0);
    const QModelIndex index = Child < 0 ? parent : Container->Model()->index(Child, 0, parent);
    Tree.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Name has to be the object name of an existing action, because the result of the search is used
  // directly.
  void Trigger(const char *Name) { Module->FindAction(QLatin1String(Name))->trigger(); }
  TLumoraSession &Session() { return *TLumoraSession::GetSession(); }

  // Asked gives the texts shown so far in order, and SetAnswers lays out the replies for the next
  // ones.
  TScriptedMessageBoxService Messages;
  QTreeView Tree;
  std::unique_ptr<TVXAContainer> Container;
  std::unique_ptr<TActionDataModule> Module;
  // Only this view starts with entries; the dispatch test swaps it for views with other counts.
  TRecordingSubView NowPlaying{2};
  TRecordingSubView FileBrowser{0};
  TRecordingSubView Thumbnails{0};
  // The kinds of the jobs said to be running; no job really runs. An empty list means none.
  QList<int> RunningJobs;
  int PasswordAsked = 0;
  bool PasswordGiven = false;
};

// Compares by position, so a command that was moved fails just like one that was renamed.
TEST_F(ActionDataModule, HoldsEveryCommandInListOrderWithItsCategoryCaptionAndShortcut)
{
  const QStringList expected = QString::fromUtf8(kExpectedActions).trimmed().split(QLatin1Char('\n'));
  // Fatal, since the loop reads both lists at the same index and would run past the end of a
  // shorter one.
  ASSERT_EQ(Module->Actions().size(), expected.size());
  // Holds the table itself to a fixed length, so dropping a command from both the module and the
  // table is still noticed.
  ASSERT_EQ(expected.size(), 193);
  for (int i = 0; i < expected.size(); ++i) {
    // Empty cells are kept, so each line gives four: actSettings||Options...|Ctrl+O has an empty
    // category, and a line ending in a bar has an empty shortcut.
    const QStringList cells = expected.at(i).split(QLatin1Char('|'));
    const QAction *action = Module->Actions().at(i);
    SCOPED_TRACE(cells.at(0).toStdString());
    EXPECT_EQ(action->objectName(), cells.at(0));
    EXPECT_EQ(TActionDataModule::Category(action), cells.at(1));
    // The caller names the file-browser command.
    EXPECT_EQ(action->text(), cells.at(2));
    // Portable text is read the same way in any language, and an empty cell gives the empty
    // sequence of an action without a shortcut.
    EXPECT_EQ(action->shortcut(), QKeySequence(cells.at(3), QKeySequence::PortableText));
  }
}

// Visibility and the enabled state are checked apart, as a command such as SendToDatabaseAction is
// asked only about the second.
TEST_F(ActionDataModule, HidesAndDisablesWhatTheProgramDoesNotOffer)
{
  for (const char *name :
       {"ReportsAction", "CDRipAction", "TranscodeAction", "CompareDBAction", "ChangeDriveLetterAction"})
    EXPECT_FALSE(Module->FindAction(QLatin1String(name))->isVisible()) << name;
  for (const char *name : {"actAddToDefaultPlaylist", "SendToDatabaseAction", "ReportsAction"})
    EXPECT_FALSE(Module->FindAction(QLatin1String(name))->isEnabled()) << name;
  EXPECT_TRUE(Module->FindAction(QStringLiteral("TellAFriendAction"))->isVisible());
  EXPECT_TRUE(Module->FindAction(QStringLiteral("RemoveDelegateAction"))->isEnabled());
  // Forwarding commands are offered exactly when the command they run is.
  QAction *remove = Module->FindAction(QStringLiteral("actDeleteFiles"));
  EXPECT_TRUE(Module->FindAction(QStringLiteral("SendToRecycleBinAction"))->isEnabled());
  // Switching the target off and on after construction shows that the forwarding command follows
  // it, rather than copying its state once.
  remove->setEnabled(false);
  EXPECT_FALSE(Module->FindAction(QStringLiteral("SendToRecycleBinAction"))->isEnabled());
  remove->setEnabled(true);
  EXPECT_TRUE(Module->FindAction(QStringLiteral("SendToRecycleBinAction"))->isEnabled());

  // Build type 3 hides the tell-a-friend command and nothing else.
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(QStringLiteral("\\SOFTWARE\\Tessolvane Design\\Lumora 2007\\Preferences"), true));
  machine.WriteInteger(QStringLiteral("BuildType"), 3);
  // The build type has to be read while the module is constructed, because the value is deleted
  // right after. That also keeps it from other modules made later.
  TActionDataModule typeThree(nullptr);
  machine.DeleteValue(QStringLiteral("BuildType"));
  for (int i = 0; i < Module->Actions().size(); ++i) {
    const bool tellAFriend = Module->Actions().at(i)->objectName() == QLatin1String("TellAFriendAction");
    // Both modules hold the same commands in the same order, so one index serves for both, and the
    // fixture's module gives the expected state.
    EXPECT_EQ(typeThree.Actions().at(i)->isVisible(), tellAFriend ? false : Module->Actions().at(i)->isVisible());
  }
}

// The password is refused first and given later. Counting the requests shows which commands ask,
// and the handler and the recording view show which ones really run.
TEST_F(ActionDataModule, PartyModeAsksForEveryGatedCommandAndARefusalDoesNothing)
{
  int deleted = 0;
  // Stands in for the real removal. SendToRecycleBinAction forwards to actDeleteFiles, so its runs
  // are counted here.
  Module->SetHandler(QStringLiteral("actDeleteFiles"), [&] { ++deleted; });
  Fill();
  Select(0);
  // Outside party mode access is granted without asking.
  EXPECT_TRUE(Module->CheckPartyModeAccess());
  EXPECT_EQ(PasswordAsked, 0);

  Session().SetPartyMode(true);
  Trigger("SendToRecycleBinAction");
  Trigger("SendToRecycleBinAction");
  Session().SetFileBrowserActive(true);
  Trigger("RemoveDelegateAction");
  // One request for each of the three triggers: a refusal is not remembered, and the second try
  // asks again.
  EXPECT_EQ(PasswordAsked, 3);
  EXPECT_EQ(deleted, 0);
  EXPECT_TRUE(FileBrowser.Ran.isEmpty());
  // The fourth request. A track is selected, so it is the refusal that makes the guards fail.
  EXPECT_FALSE(Module->RunGuards(TActionDataModule::gdPartyMode | TActionDataModule::gdSelection));

  // Selecting changes nothing that party mode protects.
  Trigger("SelectAllAction");
  // Still four, so this command ran without asking. It reached the file browser because that view
  // is marked active.
  EXPECT_EQ(PasswordAsked, 4);
  EXPECT_EQ(FileBrowser.Ran, QStringList{QStringLiteral("SelectAllAction")});

  PasswordGiven = true;
  Trigger("RemoveDelegateAction");
  Session().SetFileBrowserActive(false);
  Trigger("SendToRecycleBinAction");
  // The view is asked for its own command name, RemoveAction, not for the name that was triggered.
  EXPECT_EQ(FileBrowser.Ran.last(), QStringLiteral("RemoveAction"));
  EXPECT_EQ(deleted, 1);
  // A refusal is silent: the password request is the only thing the user sees.
  EXPECT_TRUE(Messages.Asked().isEmpty());
}

// Opens the real form instead of the fixture's replacement and works it from a timer, since the
// call blocks until the form closes.
TEST_F(ActionDataModule, TheLeastPasswordFormAcceptsOnlyTheStoredPassword)
{
  L2Global()->Settings().SetPartyModePassword(QStringLiteral("d4nce"));
  struct TCase
  {
    const char *Typed;
    bool OkEnabled;
  };
  // Empty, cut short, wrong case and exact: only the last may enable the button, so the comparison
  // heeds case and full length.
  for (const TCase &c : {TCase{"", false}, TCase{"d4nc", false}, TCase{"D4NCE", false}, TCase{"d4nce", true}}) {
    // Starts as the opposite of the expected value, so the check at the end fails if the timer's
    // code never gets as far as reading the button.
    bool okEnabled = !c.OkEnabled;
    // Queued before the form opens and run by the form's own event loop, where it is the active
    // modal window.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      EXPECT_EQ(form->windowTitle(), QStringLiteral("Partymode Password Request"));
      form->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->setText(QLatin1String(c.Typed));
      // The entry is checked once typing pauses.
      auto *check = form->findChild<QTimer *>(QStringLiteral("PasswordCheckTimer"));
      ASSERT_TRUE(check);
      QElapsedTimer waited;
      waited.start();
      // Events have to be processed for the check timer to fire. The button's state means nothing
      // until it has, and five seconds limit the wait.
      while (check->isActive() && waited.elapsed() < 5000)
        lumora::test::AwaitEvents();
      ASSERT_FALSE(check->isActive());
      QPushButton *ok = nullptr;
      // The button is found by its caption, so letter case and further characters in it do not
      // matter.
      for (QPushButton *button : form->findChildren<QPushButton *>())
        if (button->text().contains(QLatin1String("OK"), Qt::CaseInsensitive))
          ok = button;
      ASSERT_TRUE(ok);
      okEnabled = ok->isEnabled();
      // Clicking a disabled button does nothing, so after a wrong entry the form is still open and
      // has to be rejected below. After the right one the click itself closes it.
      ok->click();
      if (form->isVisible())
        form->reject();
    });
    EXPECT_EQ(AskPartyModePassword(nullptr), c.OkEnabled) << c.Typed;
    EXPECT_EQ(okEnabled, c.OkEnabled) << c.Typed;
  }
}

// Starts with several checks failing together and clears one at a time, so that each message shows
// which check comes next.
TEST_F(ActionDataModule, GuardsStopAtTheFirstFailingCheckInTheirOrder)
{
  using TGuard = TActionDataModule;
  // Party mode is part of the set but switched off, so that check lets each call through.
  const unsigned all =
      TGuard::gdPartyMode | TGuard::gdAdding | TGuard::gdTagWriter | TGuard::gdJobs | TGuard::gdSelection;
  const QString adding = TLumoraTranslationEngine::GetInstance().GetActionDMString(4);
  const QString job = TLumoraTranslationEngine::GetInstance().GetActionDMString(3);
  Fill();

  // An add job: text 4, nothing selected, even with every other check failing too.
  Session().SetAddingFiles(true);
  Session().SetApplyingTags(true);
  RunningJobs = {2};
  EXPECT_FALSE(Module->RunGuards(all, {.Synchronising = true}));
  // Exactly one message: the checks after the failing one are not reached, or their texts would be
  // here too.
  EXPECT_EQ(Messages.Asked(), QStringList{adding});
  // The selection check could have selected rows, so an empty selection shows that it did not run.
  EXPECT_EQ(Container->GetSelectedCount(), 0);

  Session().SetAddingFiles(false);
  EXPECT_FALSE(Module->RunGuards(all, {.Synchronising = true}));
  // With the add job gone, the running tag writer is the next to stop the call.
  EXPECT_EQ(Messages.Asked().last(), GetMiscString(382));

  Session().SetApplyingTags(false);
  EXPECT_FALSE(Module->RunGuards(all, {.Synchronising = true}));
  // Now only the job of kind 2 is left, and it conflicts with a synchronising command.
  EXPECT_EQ(Messages.Asked().last(), job);
  // A job of another kind does not conflict.
  EXPECT_TRUE(Module->RunGuards(all, {.Adding = true, .Kind4 = true}));
  // Still three, so the selection check, which was also asked for, passed without a question.
  EXPECT_EQ(Messages.Asked().size(), 3);
}

// Goes through the outcomes in turn: an empty list, selecting without a question, a refused offer
// and an accepted one.
TEST_F(ActionDataModule, TheSelectionCheckSelectsAllOrAsks)
{
  const unsigned selection = TActionDataModule::gdSelection;
  // An empty list: misc 63.
  EXPECT_FALSE(Module->RunGuards(selection));
  EXPECT_EQ(Messages.Asked(), QStringList{GetMiscString(63)});

  Fill();
  L2Global()->Settings().SetAutoSelectItems(true);
  EXPECT_TRUE(Module->RunGuards(selection));
  EXPECT_EQ(Container->GetSelectedCount(), Container->GetVisibleCount());
  // The count stays at one from the empty list: with automatic selection on, the rows are selected
  // without asking.
  EXPECT_EQ(Messages.Asked().size(), 1);

  Container->ClearSelection();
  L2Global()->Settings().SetAutoSelectItems(false);
  // The answers are used up in order, No for the first call and Yes for the second.
  Messages.SetAnswers({mrNo, mrYes});
  EXPECT_FALSE(Module->RunGuards(selection));
  // After a No the command is stopped and the selection stays as it was.
  EXPECT_EQ(Container->GetSelectedCount(), 0);
  EXPECT_EQ(Messages.Asked().last(), Format(GetMiscString(64), {Container->ItemCount()}));
  EXPECT_TRUE(Module->RunGuards(selection));
  EXPECT_GT(Container->GetSelectedCount(), 0);
}

// Rows are only selected here, with no current index set, so the result has to come from the
// selection.
TEST_F(ActionDataModule, TheFocusedTrackOfASubtrackRowIsItsParent)
{
  EXPECT_EQ(Module->GetFocusedTrackItem(), nullptr);
  Fill();
  EXPECT_EQ(Module->GetFocusedTrackItem(), nullptr); // rows, but nothing selected
  // Second track, second subtrack: the selected record has DetailID 2 and SubtrackRow 2.
  Select(1, 1);
  ASSERT_NE(Module->GetFocusedTrackItem(), nullptr);
  EXPECT_EQ(Module->GetFocusedTrackItem()->DetailID, 2);
  // The id alone would not tell parent from subtrack, as they share it. A SubtrackRow of 0 instead
  // of 2 shows that the parent came back.
  EXPECT_EQ(Module->GetFocusedTrackItem()->SubtrackRow, 0);
  Container->ClearSelection();
  Select(2);
  EXPECT_EQ(Module->GetFocusedTrackItem()->DetailID, 3);
}

// Each case sets the list name, the two mode flags and the queue length, and expects exactly one
// target.
TEST_F(ActionDataModule, CommandsGoToTheActiveSpecialViewBeforeTheBrowserList)
{
  Fill();
  struct TCase
  {
    const char *ListName;
    bool FileBrowser, ThumbnailMode;
    int NowPlayingEntries;
    TActionDataModule::TDispatchTarget Target;
  };
  // The cases set signals against each other. In the opening case all three special views claim
  // the command and the queue wins. A list name is enough without its flag, as with FBFileList. In
  // the closing case the queue has entries but is not the named list, so it is passed over.
  const TCase cases[] = {
      {"NowPlayingFrame", true, true, 2, TActionDataModule::dtNowPlaying},
      {"NowPlayingFrame", true, true, 0, TActionDataModule::dtFileBrowser}, // an empty queue is passed over
      {"FBFileList", false, true, 2, TActionDataModule::dtFileBrowser},
      {"VSTDBE", false, true, 2, TActionDataModule::dtThumbnails}, // thumbnail mode with another list name
      {"ThumbnailsFileList", false, false, 2, TActionDataModule::dtThumbnails},
      {"VSTDBE", false, false, 2, TActionDataModule::dtBrowserContainer},
  };
  // Kept because the loop installs callbacks that refer to a view living only for one pass.
  const TActionViews installed = Module->Views();
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.ListName) + " entries " + std::to_string(c.NowPlayingEntries));
    TRecordingSubView nowPlaying(c.NowPlayingEntries);
    TActionViews views = Module->Views();
    views.NowPlayingFrame = [&] { return &nowPlaying; };
    Module->SetViews(views);
    FileBrowser.Ran.clear();
    Thumbnails.Ran.clear();
    Session().SetActiveFileListName(QLatin1String(c.ListName));
    Session().SetFileBrowserActive(c.FileBrowser);
    Session().SetThumbnailMode(c.ThumbnailMode);
    EXPECT_EQ(Module->DispatchToActiveView("AnalyzeFilesAction", "MP3AnalyzerAction", "InternalMP3AnalyzerAction"),
              c.Target);
    // Besides the returned target, the views themselves are checked: the chosen one ran one
    // command and the others none.
    EXPECT_EQ(nowPlaying.Ran.size(), c.Target == TActionDataModule::dtNowPlaying ? 1 : 0);
    EXPECT_EQ(FileBrowser.Ran.size(), c.Target == TActionDataModule::dtFileBrowser ? 1 : 0);
    EXPECT_EQ(Thumbnails.Ran.size(), c.Target == TActionDataModule::dtThumbnails ? 1 : 0);
  }
  // Has to come before the next trigger, or the module could call a view that no longer exists.
  Module->SetViews(installed);
  // On the browser list the command acts there.
  Trigger("SelectAllAction");
  EXPECT_EQ(Container->GetSelectedCount(), Container->GetVisibleCount());
  Trigger("SelectNoneAction");
  EXPECT_EQ(Container->GetSelectedCount(), 0);
}

// Every event of both managers in order, as "b" or "a" and the code, with the request a browse
// command sends as its object.
class TBrowseEventLog : public ILumoraEventListener
{
public:
  // The letter goes in front of each entry and tells apart the two managers, whose codes are
  // logged side by side.
  explicit TBrowseEventLog(char Manager) : FManager(Manager) {}
  // The letter makes the names of the two listeners differ.
  QString GetListenerName() const override { return QStringLiteral("browse-events-%1").arg(FManager); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    // Code is a small integer and is written as a number, so code 100 of the browser manager reads
    // b100.
    QString entry = QStringLiteral("%1%2").arg(FManager).arg(Code);
    // A value of -1 is left out, so b100 stands alone while a release year gives b168=1995.
    if (Value.toString() != QLatin1String("-1"))
      entry += QLatin1Char('=') + Value.toString();
    // A cast of a null sender gives null, so an event without an object just gets no brackets.
    if (const auto *request = dynamic_cast<const TBrowseMIBType *>(Sender))
      entry += QStringLiteral(" [%1:%2]").arg(request->Kind.toInt()).arg(request->Value.toString());
    if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(Sender))
      entry += QStringLiteral(" [%1:%2]").arg(finder->Kind).arg(finder->Value);
    if (const auto *query = dynamic_cast<const TExecQueryObject *>(Sender))
      entry += QStringLiteral(" [%1]").arg(query->TrackCondition.trimmed());
    (*Log) << entry;
  }
  // Has to be set before the listener is added, because the handler writes through it without a
  // check. Both listeners point to one list, which keeps the order across the managers.
  QStringList *Log = nullptr;

private:
  char FManager;
};

// Both event managers for one test, every event logged in order.
struct TEventManagersWithLog
{
  // Creates the managers, then connects the log, then adds the listeners, so no event can arrive
  // before there is a place to write it.
  TEventManagersWithLog()
  {
    TLumoraBrowserEventManager::Create();
    TLumoraApplicationEventManager::Create();
    Browser.Log = &Log;
    Application.Log = &Log;
    TLumoraBrowserEventManager::Get()->AddListener(&Browser);
    TLumoraApplicationEventManager::Get()->AddListener(&Application);
  }
  // The managers are freed while the listeners still exist, since members are destroyed only after
  // this body.
  ~TEventManagersWithLog()
  {
    TLumoraBrowserEventManager::Free();
    TLumoraApplicationEventManager::Free();
  }
  QStringList Log;
  TBrowseEventLog Browser{'b'}, Application{'a'};
};

// The order of the runs matters: a handed-over value is used up by one command, and the selection
// moves from the first track to the second halfway through.
TEST_F(ActionDataModule, BrowseCommandsSendTheHandedOverValueOrTheSelectedTracks)
{
  TEventManagersWithLog events;
  // Empties the log before the trigger, so the returned text holds the events of that one command.
  const auto run = [&](const char *Name) {
    events.Log.clear();
    Trigger(Name);
    return events.Log.join(QStringLiteral(", "));
  };

  EXPECT_EQ(run("BrowseThisArtistAction"), "") << "no track, no value: nothing";
  TInfoStruct first;
  first.DetailID = 1;
  // The two tracks differ where it counts: the first has no album but a recording year, the second
  // has album 7 and no recording year.
  first.AlbumID = 0;
  first.RecYear = 1990;
  first.RelYear = 1995;
  first.SetText(itArtist, QStringLiteral("O'Brien"));
  first.SetText(itPath, QStringLiteral("/music/Rock"));
  first.SetText(itPublisher, QStringLiteral("Label"));
  TInfoStruct second = first;
  second.DetailID = 2;
  second.AlbumID = 7;
  second.RecYear = 0;
  Container->Model()->AppendRecord(first);
  Container->Model()->AppendRecord(second);
  Select(0);

  Session().SetActionArtistName(QStringLiteral("Handed Over"));
  // The value set in the session wins over the selected track, whose artist is O'Brien.
  EXPECT_EQ(run("BrowseThisArtistAction"), "b100, b177 [1:Handed Over]");
  EXPECT_TRUE(Session().ActionArtistName().isEmpty());
  // The same command again: the session value was cleared by the first run, so now the track's
  // artist is sent.
  EXPECT_EQ(run("BrowseThisArtistAction"), "b100, b177 [1:O'Brien]");
  // Without an album the request still goes out, with -1 as its value. The second track sends
  // another event with its album id, b165=7.
  EXPECT_EQ(run("BrowseThisAlbumAction"), "b100, b177 [2:-1]") << "a track without album";
  // The release year goes out as the event's value and in the request, while the recording year
  // below goes out only in the request.
  EXPECT_EQ(run("BrowseThisYearAction"), "b100, b168=1995 [16:1995]");
  EXPECT_EQ(run("BrowseThisRecYearAction"), "b100, b177 [16:1990]");
  EXPECT_EQ(run("BrowseThisPublisherAction"), "b100, b177 [8:Label]");
  // The year commands leave nothing behind in the session that a later command could pick up.
  EXPECT_TRUE(Session().ActionYear().isEmpty());
  // The library commands share one pair of events, a16 and then b87. Only the number in the
  // brackets tells the fields apart: 69 for the path, 70 for the artist, 74 for the recording
  // year.
  EXPECT_EQ(run("FindPathInMLAction"), "a16, b87 [69:/music/Rock]");
  EXPECT_EQ(run("FindRecYearInMLAction"), "a16, b87 [74:1990]");
  EXPECT_EQ(run("FindArtistInMLAction"), "a16, b87 [70:O'Brien]");
  // Nothing at all is sent, not even the a14 that comes first when there is an album.
  EXPECT_EQ(run("BrowseAlbumInAlbumBrowserAction"), "") << "no album id";
  EXPECT_EQ(run("BrowseArtistInArtistBrowserAction"), "a15, b125=O'Brien");
  EXPECT_EQ(run("MIBShowYearAction"), "b100, b168=1995");

  Container->ClearSelection();
  Select(1);
  EXPECT_EQ(run("BrowseThisAlbumAction"), "b100, b165=7");
  EXPECT_EQ(run("BrowseAlbumInAlbumBrowserAction"), "a14, b132=7");
  // A recording year of 0 counts as no value, so the command ends before its first event.
  EXPECT_EQ(run("FindRecYearInMLAction"), "") << "a track without year";
  Session().SetThumbnailMode(true);
  Session().SetThumbnailAlbumId(12);
  // In thumbnail mode the album comes from the session: 12 is sent although the selected track has
  // album 7.
  EXPECT_EQ(run("BrowseAlbumInAlbumBrowserAction"), "a14, b132=12") << "the thumbnail view's album";
  // TearDown does not touch this value, so the test sets it to -1 itself.
  Session().SetThumbnailAlbumId(-1);
}

// Replaces the file chooser and the editor by functions whose results the test switches between
// cancelled and accepted, so no dialog opens.
TEST_F(ActionDataModule, QueryCommandsHandTheQueryToTheTrackListAndALoadedSearchBecomesTheActiveQuery)
{
  TEventManagersWithLog events;
  const auto run = [&](const char *Name) {
    events.Log.clear();
    Trigger(Name);
    return events.Log.join(QStringLiteral(", "));
  };
  const QString folder = lumora::test::MakeTempDir("saved-searches");
  const QString search = folder + "/beat.xml";
  // Written with fixed line ends, since the active query is compared with it byte by byte later
  // on.
  const QByteArray text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
      "<template id=\"#Lumora2_advsearch\" description=\"Beat\" version=\"1\">\r\n"
      "<helptext content=\"Artist begins with Beat\"/>\r\n<combine value=\"0\"/>\r\n<subtracks value=\"0\"/>\r\n"
      "<fields>\r\n<field type=\"1\" name=\"tblDetail.artist\" argument=\"2\" value=\"Beat\" operator=\"AND\"/>\r\n"
      "</fields>\r\n\r\n<limiter type=\"0\" value=\"0\" select-by=\"0\" use=\"0\"/>\r\n</template>\r\n";
  lumora::test::WriteFile(search, text);
  bool chosen = false;
  // The file name is filled in even when cancelled, so the module has to go by the returned value
  // and not by the name.
  TQueryActions::SetChooseSearch([&](QString &FileName) {
    FileName = search;
    return chosen;
  });
  QList<bool> loads;
  bool accept = false;
  // Notes whether the editor was asked to load the active query. Condition and text are set only
  // on acceptance, as in a real edit.
  TQueryActions::SetRunEditor([&](QString &Condition, QString &, bool LoadActive, TQueryLimiter &, QString &Text) {
    loads << LoadActive;
    if (accept) {
      Condition = QStringLiteral("(tblDetail.rating >= 204)");
      Text = QStringLiteral("Rating");
    }
    return accept;
  });

  EXPECT_EQ(run("LoadQueryAction"), "") << "the chooser was cancelled";
  chosen = true;
  // The condition is made from the field's name and value in the file: tblDetail.artist and Beat.
  // A loaded search sends only b162, whereas the accepted editor below sends a17 first.
  EXPECT_EQ(run("LoadQueryAction"), "b162 [(tblDetail.artist = 'Beat')]") << "no search page event for a loaded search";
  QFile active(L2Global()->GetActiveQueryFile());
  ASSERT_TRUE(active.open(QIODevice::ReadOnly));
  // The loaded file has become the active query unchanged, down to its line ends.
  EXPECT_EQ(active.readAll(), text);

  EXPECT_EQ(run("EditActiveQueryAction"), "");
  // One entry only: the two loads before did not open the editor. As the edit was cancelled, no
  // event was sent either.
  EXPECT_EQ(loads, QList<bool>{true}) << "Edit... opens the active query";
  accept = true;
  EXPECT_EQ(run("QueryBuilderAction"), "a17, b162 [(tblDetail.rating >= 204)]");
  // The search command starts the editor without the active query, although one exists by now.
  EXPECT_EQ(loads.last(), false);

  // Both replacements refer to local variables of this test and are static, so they must be gone
  // before it ends.
  TQueryActions::SetChooseSearch(nullptr);
  TQueryActions::SetRunEditor(nullptr);
}

} // namespace
