/*
 * Wires the program together: it fills the hook sets and static callbacks through which other
 * modules reach the job lists, the player, the dialogs and the data modules. InstallProgramSeams
 * runs the installers, whose hooks mostly look up their target when called, so they can be
 * installed before it exists. Installers that share a set, such as the tool windows or the
 * selection owners, read the installed set, change their own fields and put the whole set back.
 * TLumoraDataModules builds the database modules in order of dependency, hands out borrowed
 * pointers to them and withdraws those before the modules go. TMainWindowSeams installs and
 * removes the hooks that hold the live window.
 */
#include "shell/program/LumoraCompositionRootUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/EventCodes.h"
#include "player/base/AbstractPlayerUnit.h"
#include "tagtools/FilePropertiesFormUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tageditor/grid/SubtrackWizardDialogUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/tracklist/ColumnTemplatesUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "cd/AddAudioCDWizardUnit.h"
#include "cd/AudioCDWizardUnit.h"
#include "cd/CDRipFormUnit.h"
#include "cd/DeviceSyncFormUnit.h"
#include "core/app/AutoCorrectManagerUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "core/settings/RegLumoraUnit.h"
#include "coregui/CoreGuiServicesUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/RegLumoraDatabaseSettings.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/editing/ArtistManagementFormUnit.h"
#include "infobrowser/editing/DiscographyFormUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "infobrowser/view/MIBHistoryUnit.h"
#include "management/backup/BackupToolUnit.h"
#include "management/databases/CompareDBFormUnit.h"
#include "management/manager/DatabaseManagementFormUnit.h"
#include "management/playdata/PlayDataFormUnit.h"
#include "management/backup/RestoreToolUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "management/collection/GenreFormsUnit.h"
#include "management/collection/LibraryVolumeFormsUnit.h"
#include "management/collection/RemapPathFormUnit.h"
#include "management/collection/TrackCategoryFormsUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/PlatformSeams.h"
#include "platform/Registry.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "playlists/dialogs/PlaylistAutoEnqueueFormUnit.h"
#include "plugins/host/AbstractPluginUnit.h"
#include "browser/album/AlbumOperationsUnit.h"
#include "plugins/covers/CoverManagerFormUnit.h"
#include "plugins/host/PluginControllerUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "plugins/host/PluginLibraryDataUnit.h"
#include "plugins/host/PluginResultsUnit.h"
#include "shell/mainwindow/CollectionStateUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/mainwindow/MainWindowSeamsUnit.h"
#include "shell/ExceptionNotifyUnit.h"
#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "ui/views/ViewManagerUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "shell/actions/PendingJobActionsUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/ServiceRequestUnit.h"
#include "shell/dialogs/SettingsFormUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "tagtools/TagSaveErrorFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/translation/XPSortingUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "shell/actions/FileOperationActionsUnit.h"
#include "shell/actions/HelpWebActionsUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "shell/dialogs/AboutFormUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "shell/dialogs/StartupInfoFormUnit.h"
#include "shell/dialogs/UpdateCheckFormUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/quick/QuickTagEditorCacheUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/Lyrics3ToolUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tags/RegLumoraTagLibrarySettings.h"
#include "tags/asf/WMASupport.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "audiofile/CacheHandlerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace {

// The live data modules, borrowed. The constructor sets this as its last step and the destructor
// clears it as its first, so a hook that tests it finds null while the modules are half built or
// being taken down.
TLumoraDataModules *GModules = nullptr;

// Null while there is no application object. The hooks below test for that and answer with a
// fallback, such as 40 for the thumbnail quality or -1 for the active volume.
TRegLumora *Store() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// A file played by itself through the current player, outside the play queue, as the windows that
// let the user listen to one file do.
void PlayOneFile(const QString &FileName)
{
  if (TPlayerGuardView *player = GetCurrentPlayer())
    player->PlaySingleFile(FileName);
}

void StopCurrentPlayer()
{
  if (TPlayerGuardView *player = GetCurrentPlayer())
    player->Stop();
}

// Gives the wider player interface, with position and pause, that the guard view lacks here. The
// result is null both without a player and when the current one is not a TAbstractPlayer, so
// callers have one case to test.
TAbstractPlayer *CurrentPlayer() { return dynamic_cast<TAbstractPlayer *>(GetCurrentPlayer()); }

// A track plays or stands paused.
bool CurrentPlayerHasPosition()
{
  const TAbstractPlayer *player = CurrentPlayer();
  return player && (player->IsPlaying() || player->IsPaused());
}

void PauseCurrentPlayer()
{
  // The Pause hooks of the lyrics tool, the subtrack wizard and the MPEG analyser all end in this
  // toggle, which is not a one-way pause.
  if (TAbstractPlayer *player = CurrentPlayer())
    player->TogglePause();
}

// A stateless adapter: each call goes to the single TLumoraTranslationEngine, so code that knows
// just the interface sees whatever translation the user interface has loaded.
class TUiTranslationEngine : public IL2TranslationEngine
{
public:
  void LoadTranslation(const QString &NativeFile, const QString &LanguageFile) override
  {
    TLumoraTranslationEngine::GetInstance().LoadTranslation(NativeFile, LanguageFile);
  }
  bool Loaded() const override { return TLumoraTranslationEngine::GetInstance().Loaded(); }
  QString GetCategoryString(const QString &Category, int Index) const override
  {
    return TLumoraTranslationEngine::GetInstance().GetCategoryString(Category, Index);
  }
  int GetCategoryCount(const QString &Category) const override
  {
    return TLumoraTranslationEngine::GetInstance().GetCategoryCount(Category);
  }
  QString GetCategoryItem(const QString &Category, int Position) const override
  {
    return TLumoraTranslationEngine::GetInstance().GetCategoryItem(Category, Position);
  }
};

// Puts TXPSorter behind the core's sorter interface. Each object made by the factory below has a
// sorter of its own, which lives as long as the adapter.
class TUiNaturalSorter : public IL2NaturalSorter
{
public:
  int Compare(const QString &A, const QString &B) const override { return FSorter.Compare(A, B); }

private:
  TXPSorter FSorter;
};

} // namespace

namespace {

// platform/PlatformSeams.h
void installPlatformSeams()
{
  // Without a screen nobody could answer a message box: each question is then logged with the
  // answer of its default button.
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    InstallWidgetMessageBoxService();
}

// The part of core/CoreSeams.h the user interface answers: translation, natural sorting and the
// owners of the jobs.
void installUserInterfaceServices()
{
  // Static because the services take its address: the engine has to outlast this call. Running the
  // function again, as InstallShellServices can, passes on the same object.
  static TUiTranslationEngine engine;
  TL2UiServices services;
  services.TranslationEngine = &engine;
  services.CreateNaturalSorter = []() -> std::unique_ptr<IL2NaturalSorter> {
    // Null tells the caller that natural sorting is not to be had here, so it has to be ready for
    // an empty pointer.
    if (!TXPSorter::IsAvailable())
      return nullptr;
    return std::make_unique<TUiNaturalSorter>();
  };
  InstallL2UiServices(services);
  // Starts from the installed owners because the main window keeps its hooks in the same set. A
  // fresh structure would drop those when this runs while a window exists.
  TL2SelectionOwners owners = L2SelectionOwners();
  owners.HasJobs = [] { return GetJobList().HasJobs(); };
  // IndexOfJob answers with a position, so 0 is a hit and only a negative value means none. The
  // kind is cut to eight bits: 260 would be looked up as 4, so pass values from 0 to 255.
  owners.HasJobOfKind = [](int Kind) { return GetJobList().IndexOfJob(quint8(Kind), QString()) >= 0; };
  owners.IsFileInJobList = [](const QString &FileName) { return GetJobList().IsNameInJobs(FileName, false); };
  owners.IsFileInPendingJobs = [](const QString &FileName) { return GetPendingJobList().ContainsFile(FileName); };
  InstallL2SelectionOwners(owners);
}

// core/CoreSeams.h
void installCoreSeams()
{
  installUserInterfaceServices();
  // The session is fetched at the time of the call and used without a test, so it has to exist
  // before anything reports a change here.
  InstallFindMoreActiveReceiver([](bool Active) { TLumoraSession::GetSession()->SetFindMoreActive(Active); });
  InstallDefaultAddVolumeID([] {
    // The answer -1 covers both cases without a default volume: no data modules yet, and a
    // collection whose database is not usable. The usable test stands first so that an unusable
    // database is not asked for its volume.
    TLumoraDataModules *modules = TLumoraDataModules::Get();
    return modules && modules->Collection().DatabaseUsable() ? modules->Collection().GetAddVolumeId() : -1;
  });
  // The user's rules ("AutoCorrection.xml"), which the application object loads at start-up.
  InstallAutoCorrector([](const QString &Text, bool ReplaceFirst) {
    // Without the application object there are no rules to apply, and the text goes back unchanged
    // rather than empty.
    if (!L2Global())
      return Text;
    QString result;
    L2Global()->AutoCorrectManager().Correct(Text, true, result, ReplaceFirst);
    return result;
  });
}

// coregui/CoreGuiServicesUnit.h: the desktop (keyring, screens, the opener of documents and web
// addresses).
void installCoreGuiSeams() { InstallCoreGuiServices(); }

// tags/TagLibrarySettings.h and tags/asf/WMASupport.h
void installTagLibrarySeams(const QStringList &Arguments)
{
  // Static because the tag library is given its address and reads settings through it long after
  // this function has returned.
  static TRegLumoraTagLibrarySettings tagSettings;
  InstallTagLibrarySettings(&tagSettings);
  WMASupport::ApplyCommandLine(Arguments);
  WMASupport::InstallUnavailableNotice([] {
    if (L2Global())
      L2Global()->ShowDurvanelMissing();
  });
}

// audiofile/PlayerGuardViewUnit.h
void installAudioFileSeams()
{
  // The main window makes the player when it is first activated; until then the write guard finds none.
  InstallCurrentPlayer(nullptr);
}

// database/DatabaseEnvironment.h
void installDatabaseSeams()
{
  TTagJobHooks tagJobs;
  tagJobs.IsAnyFileInRunningJobs = [](const QStringList &Files) { return GetJobList().AreNamesInJobs(Files, false); };
  // The subtrack wizard leaves its change sets as running jobs of kind 5.
  tagJobs.TakeSubtrackChangeSets = [] {
    // Taking is a one-time step: the change sets are copied out first and the jobs of that kind
    // are deleted after the loop. Deleting inside the loop would shift the positions it counts by.
    // A second call gives an empty list unless new subtrack jobs have come in.
    QList<TSubtrackChangeSet> sets;
    TJobList &jobs = GetJobList();
    for (int i = 0; i < jobs.GetCount(); ++i)
      if (const TJobItem item = jobs.GetItem(i); item.Kind == jkSubtrack)
        sets.append({item.Name, item.Info});
    jobs.DeleteKind(jkSubtrack);
    return sets;
  };
  tagJobs.ProgressOpen = [](int Count, int Kind) {
    TNewProgressForm::ShowProgressForm(Count, quint8(Kind), false, {});
  };
  tagJobs.ProgressStep = [](const QString &FileName) { TNewProgressForm::StepProgressForm(FileName); };
  tagJobs.ProgressClose = [] { TNewProgressForm::CloseProgressForm(); };
  InstallTagJobHooks(tagJobs);
}

// browser/tracklist/ColumnTemplatesUnit.h
void installTrackListSeams()
{
  // Drag-enabled lists write their columns into their template files when they go.
  InstallDragListColumnSaver();
}

// ui/trees/VXADragVirtualStringTree.h
void installDragTreeSeams()
{
  // While the tool-bar customiser is open, its buttons are what is dragged.
  TVXADragVirtualStringTree::SetProgramToolbarCustomizing(
      [] { return TLumoraSession::GetSession() && TLumoraSession::GetSession()->CustomizingToolbar(); });
}

// browser/album/AlbumBrowserSortFormUnit.h
void installAlbumBrowserSeams()
{
  TAlbumBrowserSortForm::SetTemplateDialog([](bool Saving, QString &FileName, QString &Description) {
    // Either dialog's answer of 1 becomes true and anything else false. The file name and
    // description travel by reference, so the caller gets the user's choice back through its own
    // variables.
    return (Saving ? TSaveWizardTemplateDialogForm::ExecuteSave(12, FileName, QString(), Description)
                   : TSaveWizardTemplateDialogForm::ExecuteLoad(12, FileName, QString(), Description)) == 1;
  });
}

// tagtools/EditMultipleArtistsFormUnit.h
void installArtistValueSeams()
{
  TArtistValueHooks artistValues;
  // Reading and adding go to the same content cache under the same field id, so a value added in
  // one dialog can be offered by the next.
  artistValues.Values = [](const QString &FieldId) {
    QStringList values;
    GetContentCache().GetContent(FieldId, values);
    return values;
  };
  artistValues.AddValue = [](const QString &FieldId, const QString &Value) {
    GetContentCache().AddContent(FieldId, Value);
  };
  InstallArtistValueHooks(artistValues);
}

// tagtools/Lyrics3ToolUnit.h
void installLyrics3Seams()
{
  TLyrics3PlayerHooks lyricsPlayer;
  lyricsPlayer.PositionTimeStamp = [] {
    // Without a player the tool still gets a well-formed stamp, so text built from it keeps its
    // shape.
    return CurrentPlayer() ? CurrentPlayer()->GetPositionTimeStamp() : QStringLiteral("[00:00]");
  };
  lyricsPlayer.Play = PlayOneFile;
  lyricsPlayer.Pause = PauseCurrentPlayer;
  lyricsPlayer.Stop = StopCurrentPlayer;
  lyricsPlayer.HasPosition = CurrentPlayerHasPosition;
  InstallLyrics3PlayerHooks(lyricsPlayer);
  TLyrics3LyricsQuery lyricsQuery;
  // One loaded plug-in of whatever kind is enough for the lookup to be offered; whether it can
  // deliver lyrics shows when it is asked.
  lyricsQuery.Available = [] { return GModules && GModules->Plugins().GetPluginCount() > 0; };
  lyricsQuery.Ask = [](const QString &Artist, const QString &Title, const QString &Album, const QString &FileName,
                       int DetailID, QWidget *Parent) {
    if (!GModules)
      return QString();
    TPluginQueryInput input;
    input.Artist = Artist;
    input.Title = Title;
    input.Album = Album;
    // A negative id means that the caller does not know the track, which is then looked up by its
    // file name. An id of 0 or more is taken as given: 17 stays 17, -1 starts the lookup.
    input.DetailID = DetailID >= 0 ? DetailID : GModules->Collection().GetDetailIdByFileName(FileName);
    TPluginQueryResults results;
    // The query window is limited to lyrics. An empty answer from this hook can mean that there
    // are no data modules, that the query did not succeed or that the result held no lyrics; the
    // caller can't tell these apart.
    if (!TPluginQueryExForm::ExecuteQuery(TPluginQueryHost::Of(GModules->Plugins()),
                                          TPluginAllowedKinds::Only(qkLyrics), input, results, Parent))
      return QString();
    return results.Lyrics.Lyrics;
  };
  InstallLyrics3LyricsQuery(lyricsQuery);
}

// tageditor/grid/SubtrackWizardDialogUnit.h (the data modules add theirs when they are built)
void installSubtrackWizardSeams()
{
  // This function and the TLumoraDataModules constructor fill different fields of one set, so both
  // begin with what is installed. Beginning with an empty set here would lose the collection and
  // management pointers if the modules were built first.
  TSubtrackWizardServices subtracks = TSubtrackWizardDialog::Services();
  subtracks.Play = PlayOneFile;
  subtracks.Pause = PauseCurrentPlayer;
  subtracks.Stop = StopCurrentPlayer;
  subtracks.Position = [] { return CurrentPlayer() ? CurrentPlayer()->GetPosition() : 0; };
  subtracks.SetPosition = [](int Seconds) {
    if (CurrentPlayer())
      CurrentPlayer()->SetPosition(Seconds);
  };
  // Makes a hook out of an action's name. The hook keeps the bare character pointer, so pass
  // string literals or text that lives as long. The action is looked up at each call; if the
  // action module or the action is missing, nothing happens.
  const auto runAction = [](const char *Name) {
    return [Name] {
      if (TActionDataModule *actions = TActionDataModule::Get())
        if (QAction *action = actions->FindAction(QLatin1String(Name)))
          action->trigger();
    };
  };
  subtracks.Rewind = runAction("RewindAction");
  subtracks.Forward = runAction("ForwardAction");
  subtracks.ShowOptions = [](int Page) {
    if (TActionDataModule *actions = TActionDataModule::Get())
      actions->ToolLaunchers().ShowOptions(Page);
  };
  TSubtrackWizardDialog::InstallServices(subtracks);
}

// tagtools/MPEGAnalyzeFormUnit.h
void installMPEGAnalyzeSeams()
{
  TMPEGAnalyzeServices analyzer;
  // Starts the file before seeking, because the position belongs to whatever is playing. The
  // seconds are cut to a whole number: 12.9 seeks to 12, and 0.5 passes the test but seeks to 0.
  // At 0 or below the seek is left out.
  analyzer.Play = [](const QString &FileName, double Seconds) {
    PlayOneFile(FileName);
    if (Seconds > 0 && CurrentPlayer())
      CurrentPlayer()->SetPosition(int(Seconds));
  };
  analyzer.Pause = PauseCurrentPlayer;
  analyzer.Stop = StopCurrentPlayer;
  analyzer.HasPosition = CurrentPlayerHasPosition;
  analyzer.ShowOptions = [](int Page) {
    // Reads the tool windows when the user asks, not when the hook is installed. That matters
    // because InstallProgramSeams runs this installer before the one that sets ShowOptions. An
    // empty function gives false.
    const auto &show = TToolLauncherActions::ToolWindows().ShowOptions;
    return show && show(Page);
  };
  analyzer.CopyFiles = [](const QStringList &Files, const QString &Folder) {
    if (TActionDataModule *actions = TActionDataModule::Get())
      actions->FileOperations().CopyFilesToFolder(Files, Folder);
  };
  analyzer.MoveFiles = [](const QStringList &Files, const QString &Folder) {
    if (TActionDataModule *actions = TActionDataModule::Get())
      actions->FileOperations().MoveFilesToFolder(Files, Folder);
  };
  analyzer.Management = [] { return GModules ? &GModules->Management() : nullptr; };
  TMPEGAnalyzeForm::InstallServices(analyzer);
}

// tagtools/TagSaveErrorFormUnit.h
void installTagSaveReportSeams()
{
  // The reply is read straight after the post, so the caller waits here until the service has
  // answered or failed. The lambda then reduces it to the two things the error window takes,
  // success and text.
  InstallTagSaveReportPoster([](const QString &Url, const QList<QPair<QString, QString>> &Fields) {
    const TServiceReply reply = ServicePost(QUrl(Url), Fields);
    return TTagSaveReportReply{reply.Ok, reply.Text()};
  });
}

// tagtools/: the artist values, the lyrics tool, the subtrack wizard, the MPEG analyser and the
// tag save report.
void installTagToolSeams()
{
  installArtistValueSeams();
  installLyrics3Seams();
  installSubtrackWizardSeams();
  installMPEGAnalyzeSeams();
  installTagSaveReportSeams();
}

// shell/actions/ToolLauncherActionsUnit.h, management/AddFilesDialogFormUnit.h and
// browser/library/CustomBrowserViewFrameUnit.h: every window that offers options opens the
// options dialog (shell/dialogs/SettingsFormUnit.h).
void installOptionsDialogSeams()
{
  // The tool windows are one set filled by several installers. Read it, change ShowOptions and put
  // it back; a new TToolWindows would wipe the other windows' hooks.
  TToolWindows windows = TToolLauncherActions::ToolWindows();
  // This hook just shows the dialog and answers true when it was accepted. The two static
  // ShowOptions hooks below go through the action module instead.
  windows.ShowOptions = [](int Page) { return TSettingsForm::ShowOptions(Page) == QDialog::Accepted; };
  TToolLauncherActions::SetToolWindows(std::move(windows));
  // The windows' own "Options..." take the path of the menu's, so that what they change acts on OK.
  const auto showOptions = [](int Page) {
    if (TActionDataModule *actions = TActionDataModule::Get())
      actions->ToolLaunchers().ShowOptions(Page);
  };
  TAddFilesDialogForm::ShowOptions = showOptions;
  TCustomBrowserViewFrame::ShowOptions = showOptions;
}

// shell/LumoraMainFormUnit.h and shell/dialogs/StartupInfoFormUnit.h
void installStartupWindows()
{
  // The windows of the start and of the tools that ask the maker's web service.
  TLumoraMainForm::TStartupWindows startup;
  // The active window is asked for when the check runs, so the dialog gets the window then in
  // front as its parent, or none if the program has no active window.
  startup.RunUpdateCheck = [] { TUpdateCheckForm::Execute(QApplication::activeWindow()); };
  startup.RunTipsCheck = [] { TStartupInfoForm::Execute(QApplication::activeWindow()); };
  TStartupInfoForm::THooks tips;
  tips.Backup = [] {
    if (TActionDataModule *actions = TActionDataModule::Get())
      actions->FindAction(QStringLiteral("actBackup"))->trigger();
  };
  tips.UpdateCheck = [] { TUpdateCheckForm::Execute(QApplication::activeWindow()); };
  tips.HelpTopic = [](int Topic) {
    // Topic 7 opens help/topic7.html in the resource folder. Where that page does not exist, the
    // help index opens instead, so a topic without a page still leads somewhere.
    const QString page = TL2Global::GetResourceFolder() + QStringLiteral("help/topic%1.html").arg(Topic);
    TL2Global::ShellOpen(QFileInfo::exists(page) ? page : THelpWebActions::HelpIndex());
  };
  TStartupInfoForm::SetHooks(tips);
  TLumoraMainForm::SetStartupWindows(startup);
}

// management/RestoreToolUnit.h
void installRestoreSeams()
{
  // After a restore the program ends through its closing work, which then stores no setting.
  TRestoreToolBaseForm::SetEndProgramHook([] {
    // Has to come before the window is told to end: closing would otherwise write the settings
    // held in memory over those that the restore has just put in place.
    LumoraRegistry::SuspendUserSettingsWrites(true);
    // The zero timer puts the ending into the event loop, so the restore dialog that called this
    // hook can return first. Ending the session directly would take the program down beneath a
    // dialog still on the stack.
    QTimer::singleShot(0, qApp, [] {
      // The first main window found ends the session and the search stops there. Without a main
      // window there is no closing work to do, and the event loop is left with code 0.
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TLumoraMainForm *>(widget)) {
          form->EndSession();
          return;
        }
      QCoreApplication::exit(0);
    });
  });
}

// shell/actions/ToolLauncherActionsUnit.h
void installToolWindows()
{
  // Reading the installed set keeps the ShowOptions hook that installOptionsDialogSeams has put
  // there.
  TToolWindows tools = TToolLauncherActions::ToolWindows();
  tools.UpdateCheck = [] { TUpdateCheckForm::Execute(QApplication::activeWindow()); };
  tools.BugReport = [] { TBugReporterForm::Execute(QApplication::activeWindow()); };
  tools.About = [] { TAboutForm::Execute(QApplication::activeWindow()); };
  // The window opens even without data modules and then gets a null connection, in contrast to the
  // tools below that return at once when there are none.
  tools.AutoEnqueue = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    TPlaylistAutoEnqueueForm::Execute(data ? &data->Collection().DBEConnection() : nullptr,
                                      QApplication::activeWindow());
  };
  tools.DatabaseManagement = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    // Without data modules the context keeps its default members and the window opens all the
    // same, so database management can be reached when no collection is there.
    TDatabaseManagementContext context;
    if (data) {
      context.System = &data->System();
      context.Collection = &data->Collection();
      context.Management = &data->Management();
      context.Session = &data->DatabaseSession();
    }
    return TDatabaseManagementForm::Execute(context, QApplication::activeWindow());
  };
  // Backup and restore pass null pointers when there are no data modules rather than refusing to
  // open, so both windows have to cope with a null system and collection.
  tools.Backup = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    TBackupToolBaseForm::Execute({data ? &data->System() : nullptr, data ? &data->Collection() : nullptr, {}},
                                 QApplication::activeWindow());
  };
  tools.Restore = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    TRestoreToolBaseForm::Execute({data ? &data->System() : nullptr, data ? &data->Collection() : nullptr, {}, {}},
                                  QApplication::activeWindow());
  };
  tools.CompareDatabases = [] {
    if (TLumoraDataModules *data = TLumoraDataModules::Get())
      TCompareDBForm::ShowCompareDatabases(data->Collection().DBEConnection().Info(), QApplication::activeWindow());
  };
  tools.ExportImportPlayData = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    if (!data)
      return;
    TExportImportPlayDataForm::THooks hooks;
    // Finds the action module at the time the tags are ready, so the files take the same
    // write-back path as the program's own tag actions. Without that module the list is dropped.
    hooks.ApplyPreparedTags = [](const TToolFileList &Files) {
      if (TActionDataModule *actions = TActionDataModule::Get())
        actions->TagWriteBack().StartTagUpdateForList(Files);
    };
    TExportImportPlayDataForm::Execute(data->Collection(), std::move(hooks), QApplication::activeWindow());
  };
  tools.CoverManager = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    if (!data)
      return;
    // The services and the context that points to them live in this call's stack frame. They are
    // valid until Execute returns, so nothing may keep their addresses beyond that.
    TAlbumCommandServices services;
    services.Collection = &data->Collection();
    services.AlbumView = &data->AlbumView();
    services.Management = &data->Management();
    services.DialogParent = QApplication::activeWindow();
    UsePluginWindowsForAlbumCommands(services, TPluginQueryHost::Of(data->Plugins()));
    TCoverManagerContext context;
    context.Services = &services;
    // Reads the words from the system database when the window asks, turning an output parameter
    // into a return value. The hook holds the data modules as a bare pointer and must not be kept
    // after they are gone.
    context.PictureExcludeWords = [data] {
      QStringList words;
      data->System().GetPictureExcludeWords(words);
      return words;
    };
    TCoverManagerForm::Execute(context, QApplication::activeWindow());
  };
  tools.RemapPath = [] {
    if (TLumoraDataModules *data = TLumoraDataModules::Get())
      TRemapPathForm::Execute(data->Collection(), QApplication::activeWindow());
  };
  // Has to stand before the three installers that follow. Each of them reads the installed set
  // afresh and adds its own windows; setting this older copy after them would erase what they
  // added.
  TToolLauncherActions::SetToolWindows(tools);
  InstallInformationEditorWindows();
  InstallAudioCDWindows();
  InstallDeviceSyncWindow();
}

} // namespace

// ============================================================================ the table of contents

void InstallProgramSeams(const QStringList &Arguments)
{
  // Run this once at start-up, before the data modules and the main window are made. The hooks
  // that need either of them test for it at the time of the call.
  installPlatformSeams();
  installCoreSeams();
  installCoreGuiSeams();
  installTagLibrarySeams(Arguments);
  // Sets the current player to null, so it must come before the main window makes its player; run
  // later, it would cut that player off from the hooks above.
  installAudioFileSeams();
  installDatabaseSeams();
  installTrackListSeams();
  installDragTreeSeams();
  installAlbumBrowserSeams();
  installTagToolSeams();
  // This step and installToolWindows both change the tool window set, but each starts from the
  // installed one and touches other fields, so their order does not matter.
  installOptionsDialogSeams();
  installStartupWindows();
  installRestoreSeams();
  installToolWindows();
}

// A part of InstallProgramSeams: translation, sorting and job owners, the options dialog and the
// tag save report. It leaves out the message boxes, the player and the other tool windows. Its
// installers set the same fields each time, so a call after InstallProgramSeams changes nothing.
void InstallShellServices()
{
  installUserInterfaceServices();
  installOptionsDialogSeams();
  installTagSaveReportSeams();
}

// Installs the service without asking for the platform; the test for an offscreen run is in
// installPlatformSeams, so a direct call brings real message boxes there too. The service is
// static because just its address is handed over.
void InstallWidgetMessageBoxService()
{
  static TLumoraMessageBoxService service;
  InstallMessageBoxService(&service);
}

void InstallDeviceSyncWindow()
{
  TToolWindows tools = TToolLauncherActions::ToolWindows();
  tools.DeviceSync = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    // Null in three cases: no data modules, CreatePlaylists not yet run, or a playlist module of
    // another type. Smart playlists need the concrete class, so in each of these cases the window
    // does not open.
    auto *playlists = data ? dynamic_cast<TLumoraPLSDataModule *>(data->Playlists()) : nullptr;
    if (!playlists)
      return;
    TDeviceSyncForm::THost host;
    host.Connection = &data->Collection().DBEConnection();
    host.Sources.PlaylistFiles = [playlists](int PlaylistId) { return playlists->GetPlaylistFiles(PlaylistId); };
    // The module fills a list passed in by the caller, while the host wants one returned; the
    // lambda bridges the two. An empty result comes back as an empty list.
    host.Sources.SmartPlaylistFiles = [playlists](const QString &TemplateFile) {
      QStringList files;
      playlists->GetSmartPlaylistFiles(TemplateFile, files);
      return files;
    };
    host.Sources.VolumeRoots = [data] {
      QStringList roots;
      // Of each pair just the path is passed on; the volume is of no use to the caller of this
      // hook.
      for (const auto &[path, volume] : data->Collection().GetRootPathsWithVolumes())
        roots << path;
      return roots;
    };
    TDeviceSyncForm::Execute(QApplication::activeWindow(), std::move(host));
  };
  TToolLauncherActions::SetToolWindows(tools);
}

// The three windows differ when there are no data modules: adding a CD answers false, ripping does
// nothing, and burning still opens with a default connection description, since it can work from
// the file list alone.
void InstallAudioCDWindows()
{
  TToolWindows tools = TToolLauncherActions::ToolWindows();
  tools.AddAudioCD = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    if (!data)
      return false;
    TAddAudioCDHost host;
    host.Collection = &data->Collection();
    host.Management = &data->Management();
    TPluginController &plugins = data->Plugins();
    // Collects the names of those plug-ins that declare AudioCD. The wizard shows and returns
    // names, not positions, so a name has to identify its plug-in.
    for (int i = 0; i < plugins.GetPluginCount(); ++i)
      if (plugins.GetPlugin(i)->Properties().AudioCD)
        host.AudioCDPlugins << plugins.GetPlugin(i)->Properties().Name;
    host.QueryAudioCD = [&plugins](const QString &Name) {
      // Turns the chosen name back into a position at query time. A name that no plug-in has gives
      // -1 or another negative value, and the wizard then gets empty text.
      const int index = plugins.IndexOfName(Name);
      QString text;
      if (index >= 0)
        plugins.GetPlugin(index)->QueryAudioCD(QString(), true, text);
      return text;
    };
    host.SetAlbumPicture = [data](const QString &Picture, int Album) {
      return data->AlbumView().SetAlbumPictureFromFile(data->Collection().DBEConnection(), Picture, Album, true);
    };
    host.Play = PlayOneFile;
    host.Stop = StopCurrentPlayer;
    return TAddAudioCDWizardDialog::Execute(QApplication::activeWindow(), host);
  };
  tools.RipAudioCD = [] {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    if (!data)
      return;
    TCDRipForm::THost host;
    host.Module = &data->Collection();
    // The drive is put to all plug-ins at once through the controller, and just the text of the
    // combined result goes back to the rip window.
    host.LookupAudioCD = [data](const QString &Drive) {
      TAudioCDResult result;
      data->Plugins().QueryAudioCDFromAll(Drive, result);
      return result.Text;
    };
    host.AddToDatabase = [](const TToolFileList &Files, const QString &Folder, int VolumeId) {
      if (TActionDataModule *actions = TActionDataModule::Get())
        actions->AddSync().AddFoldersToDatabase(Files, Folder, true, VolumeId);
    };
    host.TakePendingRipPath = [] {
      TLumoraSession *session = TLumoraSession::GetSession();
      // The pending path can be taken once: it is read and then cleared in the session. If it
      // stayed, the next time the window asked it would get the folder of an earlier request.
      const QString path = session ? session->RipAudioCDPath() : QString();
      if (session)
        session->SetRipAudioCDPath(QString());
      return path;
    };
    TCDRipForm::Execute(QApplication::activeWindow(), host);
  };
  tools.BurnAudioCD = [](const TToolFileList &Files) {
    TAudioCDWizardHost host;
    if (TLumoraDataModules *data = TLumoraDataModules::Get())
      host.Collection = data->Collection().DBEConnection().Info();
    return TAudioCDWizardForm::Execute(Files, std::move(host), QApplication::activeWindow());
  };
  TToolLauncherActions::SetToolWindows(tools);
}

void InstallInformationEditorWindows()
{
  TToolWindows tools = TToolLauncherActions::ToolWindows();
  // Looks the information module up on each use, since it exists just while TLumoraDataModules has
  // it registered. The hooks copy this small lambda, so they stay valid after the function
  // returns, and without a module the editors answer false or do nothing.
  const auto mib = []() -> TMIBDataModule * { return L2Global() ? L2Global()->GetMIBDataModule() : nullptr; };
  tools.EditGenreDefinition = [mib](const QString &Genre) {
    return mib() && TGenreHTMLEditForm::EditGenreDefinition(*mib(), Genre, QApplication::activeWindow());
  };
  tools.EditGenreStyleDefinition = [mib](int Style) {
    return mib() && TGenreHTMLEditForm::EditGenreStyleDefinition(*mib(), Style, QApplication::activeWindow());
  };
  tools.EditGenreCategoryDefinition = [mib](int Category) {
    return mib() && TGenreHTMLEditForm::EditGenreCategoryDefinition(*mib(), Category, QApplication::activeWindow());
  };
  tools.EditLabelProfile = [mib](const QString &Label) {
    return mib() && TLabelHTMLEditForm::EditLabelProfile(*mib(), Label, QApplication::activeWindow());
  };
  tools.EditDiscography = [mib](int Artist) {
    // Runs before each opening so that the editor's download action matches the plug-ins loaded at
    // that moment, not those present when the hooks were installed.
    InstallInformationEditorDownloads();
    return mib() && TDiscographyForm::EditDiscography(*mib(), Artist, QApplication::activeWindow());
  };
  tools.ManageGenres = [mib] {
    if (mib())
      TManageGenresForm::Execute(*mib(), QApplication::activeWindow());
  };
  tools.ManageInformation = [mib](int Mode) {
    if (mib())
      TArtistManagementForm::Manage(*mib(), Mode, QApplication::activeWindow());
  };
  tools.EditAlbumReview = [mib](int Album) {
    InstallInformationEditorDownloads();
    return mib() && TAlbumReviewHTMLEditForm::EditAlbumReview(*mib(), Album, QApplication::activeWindow());
  };
  TToolLauncherActions::SetToolWindows(tools);
}

// Sets or clears the lookups behind the download actions of the album and discography editors.
// Both are held in static hooks of the forms, so a call without plug-ins has to clear what an
// earlier call may have left there.
void InstallInformationEditorDownloads()
{
  // The download actions ask the information plug-ins; without any plug-in they stay off.
  TLumoraDataModules *data = TLumoraDataModules::Get();
  if (!data || data->Plugins().GetPluginCount() == 0) {
    TAlbumReviewHTMLEditForm::SetAlbumInformationLookup({});
    TDiscographyForm::SetArtistInformationLookup({});
    return;
  }
  // Fetches the controller again for each lookup. The forms can keep the lookups longer than the
  // data modules live, and a stored pointer would then lead to a destroyed controller.
  const auto plugins = []() -> TPluginController * {
    TLumoraDataModules *data = TLumoraDataModules::Get();
    return data ? &data->Plugins() : nullptr;
  };
  TAlbumReviewHTMLEditForm::SetAlbumInformationLookup(
      [plugins](int AlbumID, const QString &Artist, const QString &Album, QString &Review) {
        TPluginController *host = plugins();
        if (!host)
          return false;
        TPluginQueryInput input;
        input.Artist = Artist;
        input.Album = Album;
        input.AlbumID = AlbumID;
        TPluginQueryResults results;
        // On failure the function returns before touching Review, so the editor's text stays as it
        // was.
        if (!TPluginQueryExForm::ExecuteOne(*host, qkAlbum, input, results))
          return false;
        Review = results.Album.Review;
        return true;
      });
  TDiscographyForm::SetArtistInformationLookup([plugins](const QString &Artist) {
    TPluginController *host = plugins();
    if (!host)
      return false;
    TPluginQueryInput input;
    input.Artist = Artist;
    TPluginQueryResults results;
    // Unlike the album lookup, this one has no output parameter: the caller learns just whether
    // the query succeeded.
    return TPluginQueryExForm::ExecuteOne(*host, qkArtist, input, results);
  });
}

// ============================================================================ the main window's seams

namespace {

// The music library's number among the browser's navigation views.
constexpr int kMusicLibraryNavigationView = 2;

} // namespace

// Publishes a borrowed pointer; the window goes on owning the resource module. RemoveResources
// must therefore run before FResources is destroyed.
void TMainWindowSeams::InstallResources(TLumoraMainForm &Window) { SetResourceDataModule(Window.FResources.get()); }

void TMainWindowSeams::RemoveResources(TLumoraMainForm &Window)
{
  // Clears the entry just when it is still this window's own. If another window has installed its
  // resources meanwhile, those stay in place.
  if (ResourceDataModule() == Window.FResources.get())
    SetResourceDataModule(nullptr);
}

// Adds the hooks that answer for the main window. They hold it as a bare pointer, so
// RemoveSelectionOwners has to run before the window goes. The job hooks already in the set are
// kept, because the function starts from the installed owners.
void TMainWindowSeams::InstallSelectionOwners(TLumoraMainForm &Window)
{
  TLumoraMainForm *w = &Window;
  TL2SelectionOwners owners = L2SelectionOwners();
  owners.StatusBars = [w]() -> IL2StatusBars * { return w; };
  // The frame answers while it is the shown top view.
  auto frameShown = [w] {
    // Asks the view manager as well as the pointer: the frame can exist while another top view
    // covers it, and selections or pages that the user can't see must not count as current.
    return w->FBrowserFrame && GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame");
  };
  owners.ActiveBrowserSubView = [w, frameShown] {
    // With the frame hidden the sub-view number is 0, so callers have to read 0 as no active
    // sub-view.
    return frameShown() ? w->FBrowserFrame->GetActiveSubViewNumber() : 0;
  };
  owners.BrowserSummaryShown = [w, frameShown] { return frameShown() && w->FBrowserFrame->IsSummaryShown(); };
  owners.BrowserNowPlayingPageShown = [w, frameShown] {
    return frameShown() && w->FBrowserFrame->IsNowPlayingPageShown();
  };
  owners.InformationBrowserActive = [w, frameShown] {
    return frameShown() && w->FBrowserFrame->IsInformationBrowserActive();
  };
  owners.BrowserContainer = [w]() -> IL2FileContainer * {
    // The database list is used on the word of DatabaseListShown() without a test of its own, so
    // that function may answer true just while FDatabaseList exists. BrowserFocusedFile below
    // leans on the same rule.
    return w->FActionsLink.DatabaseListShown() ? w->FDatabaseList->Container() : nullptr;
  };
  // The queue view's selected entries while it has the focus (its menu's "Add to Playlist").
  owners.BrowserFrameSelection = [w, frameShown] {
    const QWidget *focus = QApplication::focusWidget();
    // The focus usually sits in a child of the queue view, such as its list, so ancestry is tested
    // rather than equality. With the focus elsewhere the answer is empty; otherwise it holds one
    // file name per line.
    if (!frameShown() || !w->FQueueView || !focus || !w->FQueueView->isAncestorOf(focus))
      return QString();
    return w->FQueueView->GetSelectedFileNames().join(QLatin1Char('\n'));
  };
  owners.ApplyPendingJobs = [w] {
    if (w->FActionModule)
      w->FActionModule->PendingJobs().RunPendingJobs();
  };
  owners.FileBrowserContainer = [w]() -> IL2FileContainer * {
    // The file browser's container is given whether or not the frame is shown; the test is just
    // for the view's existence.
    return w->FFileBrowser ? w->FFileBrowser->GetContainer() : nullptr;
  };
  owners.GetAlbumIdByFileName = [w](const QString &FileName) {
    return w->FDataModules->Collection().GetAlbumIdByFileName(FileName);
  };
  owners.BrowserFocusedFile = [w] {
    return w->FActionsLink.DatabaseListShown() ? w->FDatabaseList->GetFocusedFileName() : QString();
  };
  // The category node selected in the music-library tree.
  owners.CurrentCategoryId = [w, frameShown] {
    // The tree keeps its selected node while another navigation view is in front, so the active
    // sub-view is compared too. Otherwise a node chosen earlier would still be reported; -1 means
    // no category.
    return frameShown() && w->FMusicLibrary && w->FBrowserFrame->GetActiveSubViewNumber() == kMusicLibraryNavigationView
               ? w->FMusicLibrary->GetContextCategoryId()
               : -1;
  };
  // The call is made with the frame hidden as well and passes that state on, so the status bar
  // code can react to both cases instead of keeping old counts.
  owners.UpdateStatusBarCounts = [w, frameShown] { w->FActionsLink.UpdateStatusBarCounts(frameShown()); };
  InstallL2SelectionOwners(owners);
}

// Clears exactly the fields that InstallSelectionOwners sets and leaves the job hooks alone. A
// hook added there needs its line here as well, or it would keep a pointer to a destroyed window.
void TMainWindowSeams::RemoveSelectionOwners()
{
  TL2SelectionOwners owners = L2SelectionOwners();
  owners.StatusBars = nullptr;
  owners.ActiveBrowserSubView = nullptr;
  owners.BrowserSummaryShown = nullptr;
  owners.BrowserNowPlayingPageShown = nullptr;
  owners.InformationBrowserActive = nullptr;
  owners.BrowserContainer = nullptr;
  owners.BrowserFrameSelection = nullptr;
  owners.ApplyPendingJobs = nullptr;
  owners.FileBrowserContainer = nullptr;
  owners.GetAlbumIdByFileName = nullptr;
  owners.BrowserFocusedFile = nullptr;
  owners.CurrentCategoryId = nullptr;
  owners.UpdateStatusBarCounts = nullptr;
  InstallL2SelectionOwners(owners);
}

void TMainWindowSeams::InstallExceptionHooks(TLumoraMainForm &Window)
{
  // An exception that reaches the top: the queue is kept before the bug report, and after a lost
  // database server the window closes without questions, saving what still can be saved.
  TExceptionNotifyHooks exceptionHooks;
  // These hooks capture the window as a bare pointer; RemoveExceptionHooks has to run while the
  // window still exists.
  exceptionHooks.SaveQueue = [w = &Window] { w->saveQueue(); };
  exceptionHooks.ShowBugReport = [w = &Window](const TExceptionReport &Report) { TBugForm::Execute(Report, w); };
  exceptionHooks.CloseMainWindow = [w = &Window] {
    // The flag must be set before close(), which runs the close handling before it returns; set
    // afterwards, the questions would already have been asked.
    w->FCloseWithoutQuestions = true;
    w->close();
  };
  exceptionHooks.DatabaseDamaged = [w = &Window](const QString &Message) { w->FEvents.CollectionDamaged(Message); };
  SetExceptionNotifyHooks(std::move(exceptionHooks));
  // Every connection's word of the server, from whichever thread ran the statement, reaches the
  // status bar on the main thread.
  // The window removes the observer before it goes; a call queued for it goes with it.
  InstallAdoConnectionObserver([w = &Window](const TAdoConnectionEvent &Event) {
    // The event is copied into the queued call, since the reference passed in need not last until
    // the main thread gets to it. The panel is tested inside the call, on the main thread, because
    // it may be missing by then.
    QMetaObject::invokeMethod(
        w,
        [w, Event] {
          if (w->FCollectionPanel)
            w->FCollectionPanel->ServerEvent(Event);
        },
        Qt::QueuedConnection);
  });
}

// Puts empty sets in place of both the exception hooks and the connection observer. Nothing is
// restored from before, so this belongs to the end of the window's life.
void TMainWindowSeams::RemoveExceptionHooks()
{
  SetExceptionNotifyHooks({});
  InstallAdoConnectionObserver({});
}

bool TMainWindowSeams::InstallArtistEditor(TLumoraMainForm &Window)
{
  // The information browser's "Edit Artist Info..." opens the artist editor.
  TToolWindows tools = TToolLauncherActions::ToolWindows();
  // An editor hook that is already there is left alone. The result tells the caller whether this
  // call installed the hook, and so whether it has to take it away again.
  if (!tools.EditArtistInfo) {
    tools.EditArtistInfo = [w = &Window](int ArtistID, const QString &ArtistName, int Page) {
      return w->FViews.EditArtistInfo(ArtistID, ArtistName, Page);
    };
    TToolLauncherActions::SetToolWindows(tools);
    return true;
  }
  return false;
}

// Clears the hook without asking who set it, so call it just when InstallArtistEditor returned
// true. The rest of the tool windows stay as they are.
void TMainWindowSeams::RemoveArtistEditor()
{
  TToolWindows tools = TToolLauncherActions::ToolWindows();
  tools.EditArtistInfo = nullptr;
  TToolLauncherActions::SetToolWindows(tools);
}

// The settings and session views the database layer reads.
struct TLumoraDataModules::TAdapters
{
  // Wraps the application object's settings and session, so the application object has to outlive
  // the data modules.
  explicit TAdapters(TRegLumora &Settings, TLumoraSession &Session)
      : DatabaseSettings(Settings), DatabaseSession(Session)
  {}
  TRegLumoraDatabaseSettings DatabaseSettings;
  // The database type and the new-database flag go to the program's session; the rest is kept here.
  TLumoraDatabaseSession DatabaseSession;
};

// Owns the modules, listed in the order they are built. Later ones use earlier ones: the plug-in
// result writer, for one, refers to the collection, management, album view and library data. The
// adapters are not reset by name in the destructor of TLumoraDataModules, so they go last, with
// this structure.
struct TLumoraDataModules::TModules
{
  std::unique_ptr<TAdapters> Adapters;
  std::unique_ptr<TStandardDatabaseDataModule> System;
  std::unique_ptr<TLumoraDataModule> Collection;
  std::unique_ptr<TManagementDataModule> Management;
  std::unique_ptr<TAlbumViewDataModule> AlbumView;
  std::unique_ptr<TPluginLibraryData> PluginLibraryData;
  std::unique_ptr<TPluginResultWriter> PluginResults;
  std::unique_ptr<TPluginController> Plugins;
  std::unique_ptr<TAlbumDetailUpdateDataModule> AlbumDetailUpdate;
  std::unique_ptr<TMIBDataModule> Information;
  std::unique_ptr<TMIBHistory> History;
  std::unique_ptr<TPLSDataModule> Playlists;
};

// Builds the modules from the bottom up and registers each where other code looks for it. The
// application object and the session must exist already, as both are used without a test.
// Playlists are left out here and come with CreatePlaylists.
TLumoraDataModules::TLumoraDataModules() : FModules(new TModules)
{
  TL2Global &global = *L2Global();
  FModules->Adapters = std::make_unique<TAdapters>(global.Settings(), global.Session());

  TDatabaseUiHooks ui;
  ui.MiscString = [](int Index) { return GetMiscString(Index); };
  ui.StartupString = [](int Index) { return GetStartupString(Index); };
  ui.SetSplashStatus = [](const QString &Text) {
    if (L2Global())
      L2Global()->SetSplashStatus(Text);
  };
  ui.ChooseDatabaseFile = [](const QString &CurrentFile) {
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Choose or create a music database"),
                       QFileInfo(CurrentFile).path());
    dialog.setObjectName(QStringLiteral("ChooseDatabaseDialog"));
    // Save mode with AnyFile lets the user type the name of a file that does not exist yet, which
    // an open dialog would refuse. The button is relabelled below because the same dialog opens
    // existing databases.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is opened, never replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({QStringLiteral("Music databases (*.sqlite)"), QStringLiteral("All files (*)")});
    // A name typed without an ending gets this one: "music" becomes "music.sqlite".
    dialog.setDefaultSuffix(QStringLiteral("sqlite"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };

  TSystemDatabaseOptions options;
  options.DataFolder = TRegLumora::GetUserDataFolder();
  options.Hooks = ui;
  options.PasswordKey = global.Settings().GetPasswordKey();
  FModules->System = std::make_unique<TStandardDatabaseDataModule>(options);
  SetStandardDataModule(FModules->System.get());

  FModules->Collection = std::make_unique<TLumoraDataModule>(FModules->Adapters->DatabaseSettings,
                                                             FModules->Adapters->DatabaseSession, ui);
  TLumoraSession *session = TLumoraSession::GetSession();
  // The session pointer is captured as it is now, so the session must stay the same object for as
  // long as the collection can call its hooks.
  FModules->Collection->IsOffline = [session] { return session->OfflineMode(); };
  FModules->Collection->CreateDatabaseFile = [](QString &FileName, const QString &FallbackFolder) {
    return TDatabaseManagementDataModule::CreateNewDatabaseFile(FileName, FallbackFolder);
  };
  FModules->Collection->StartupLogging = [] { return Store() && Store()->GetLogStartup(); };
  FModules->Collection->VolumeHooks.IsJobRunning = [] { return GetJobList().HasJobs(); };
  FModules->Collection->VolumeHooks.SetBusy = [session](bool Busy) { session->SetBusy(Busy); };
  FModules->Collection->VolumeHooks.ActiveAddVolumeID = [] { return Store() ? Store()->GetActiveAddVolumeID() : -1; };
  FModules->Collection->VolumeHooks.ShowJobRunningMessage = [] {
    MessageDlg(L2TranslationEngine().GetCategoryString(QStringLiteral("ActionDM"), 3), mtInformation, mbOK);
  };
  // The management module is built further down and needs the collection first, so the hook goes
  // through FModules when it is called. Until that module is made, this hook must not be used.
  FModules->Collection->VolumeHooks.UpdateAllArtistTotals = [this] { FModules->Management->UpdateAllArtistTotals(); };
  FModules->Collection->VolumeHooks.NewLibraryDialog = [this] {
    int icon = 0;
    QString name;
    // The name is read after the dialog has filled it. An empty string means that the dialog was
    // cancelled. The icon chosen here is not passed on, whereas NewVolumeDialog hands its icon
    // back through IconIndex.
    return TNewCollectionToolBaseForm::Execute(*FModules->Collection, icon, name, QApplication::activeWindow())
               ? name
               : QString();
  };
  FModules->Collection->VolumeHooks.NewVolumeDialog = [this](int LibraryId, int &IconIndex) {
    QString name;
    return TNewVolumeDialogForm::Execute(*FModules->Collection, LibraryId, IconIndex, name,
                                         QApplication::activeWindow())
               ? name
               : QString();
  };
  TCustomBrowserViewFrame::CategoryDialog = [](bool New, QString &Name, int &IconIndex) {
    QWidget *parent = QApplication::activeWindow();
    return (New ? TModifyCategoryForm::ExecuteNew(Name, IconIndex, parent)
                : TModifyCategoryForm::ExecuteEdit(Name, IconIndex, parent)) == QDialog::Accepted;
  };
  // A static hook that holds this object, as ShowFolderProperties does; the destructor has to
  // clear both before the collection goes.
  TCustomBrowserViewFrame::ShowProperties = [this](int Code, int Id, int LibraryId) {
    // Code 45 opens the library window, with Id as the library. With other codes Id is a volume,
    // and LibraryId says which library it belongs to.
    if (Code == 45)
      TLibraryDialogBaseForm::Execute(*FModules->Collection, Id, QApplication::activeWindow());
    else
      TVolumeDialogBaseForm::Execute(*FModules->Collection, LibraryId, Id, QApplication::activeWindow());
  };
  TCustomBrowserViewFrame::ShowFolderProperties = [this](const QString &Path) {
    TFilePropertiesForm::Execute(Path, FModules->Collection.get());
  };

  TManagementHooks management;
  management.MiscString = [](int Index) { return GetMiscString(Index); };
  management.IsAdding = [] { return GetJobList().HasAddingJob(); };
  management.IsOffline = [session] { return session->OfflineMode(); };
  management.StartupLogging = [] { return Store() && Store()->GetLogStartup(); };
  management.AutoSetSortOrder = [] { return Store() && Store()->GetAutoSetSortOrder(); };
  management.CompatibleMode = [] { return TagLibrarySettings().CompatibleMode(); };
  management.AutoSortWordList = [session] { return session->AutoSortWordList(); };
  management.TempFolder = global.GetTempFolder();
  management.LogFolder = TRegLumora::GetUserDataFolder();
  management.MoveArtistPicture = [](const QString &File, const QString &ArtistName) {
    // Starts with the given path, so without the application object the caller gets back the file
    // it passed in.
    QString moved = File;
    if (L2Global())
      L2Global()->MoveToArtistPictureFolder(File, ArtistName, moved, false);
    return moved;
  };
  // The artist browser's own thumbnail rules: fitted and centred, too large pictures refused.
  management.MakeArtistThumbnail = [](const QString &File) {
    return TArtistViewDataModule::MakeArtistThumbnail(File, Store() ? Store()->GetThumbnailQuality() : 40);
  };
  // Management works on the collection's own connection and keeps the address of its album refresh
  // list. The collection must therefore be built before it and destroyed after it.
  FModules->Management = std::make_unique<TManagementDataModule>(
      FModules->Collection->DBEConnection(), FModules->Adapters->DatabaseSession, std::move(management),
      &FModules->Collection->AlbumRefreshList());

  FModules->AlbumView = std::make_unique<TAlbumViewDataModule>();
  FModules->PluginLibraryData = std::make_unique<TPluginLibraryData>(*FModules->Management);
  FModules->PluginResults = std::make_unique<TPluginResultWriter>(*FModules->Collection, *FModules->Management,
                                                                  *FModules->AlbumView, *FModules->PluginLibraryData);
  FModules->Plugins = std::make_unique<TPluginController>(global.GetPluginFolder(), QCoreApplication::arguments());
  // The controller takes a bare pointer to the result writer, which is why the destructor resets
  // Plugins before PluginResults.
  FModules->Plugins->SetResultWriter(FModules->PluginResults.get());
  FModules->AlbumDetailUpdate = std::make_unique<TAlbumDetailUpdateDataModule>(*FModules->Management);

  // The information browser's data, on the collection's connection.
  TMIBDataModuleHooks information;
  information.TempFolder = global.GetTempFolder();
  information.ThumbnailQuality = [] { return Store() ? Store()->GetThumbnailQuality() : 40; };
  information.ArtistPicturePath = [] { return Store() ? Store()->GetArtistBrowserPicPath() : QString(); };
  FModules->Information = std::make_unique<TMIBDataModule>(FModules->Collection->DBEConnection(),
                                                           FModules->Adapters->DatabaseSession, std::move(information));
  // The application object gets a borrowed pointer, just as it does for the history below. The
  // destructor sets both back to null before it frees the modules.
  global.SetMIBDataModule(FModules->Information.get());
  FModules->History = std::make_unique<TMIBHistory>();
  global.SetMIBHistory(FModules->History.get());
  // The value writers read their files back into the track rows.
  SetTagUpdateDataModule(FModules->Management.get());
  // The quick editor's cache writes the tags it holds through the management module.
  GetQuickTagEditorCache().SetManagement(FModules->Management.get());
  // The database lists fill on connections of their own and write playlist orders here.
  TDBEContainerServices lists;
  // A hook rather than a copy of the connection data: a list that asks after the collection has
  // been changed gets the data valid at that time.
  lists.ConnectionInfo = [this] { return FModules->Adapters->DatabaseSession.GetConnectionInfo(); };
  lists.Management = FModules->Management.get();
  // A list that cannot be read is told as any failed action is: a damaged collection file takes
  // its way out, the rest is a message.
  lists.FillFailed = [](TAdoErrorKind Kind, const QString &Message) {
    // Errors of kind Other are told with a message box and the program goes on. The remaining
    // kinds are handed to the exception handler as an EAdoError with their kind kept, so its hooks
    // can act on a damaged file or a lost server.
    if (Kind == TAdoErrorKind::Other)
      MessageDlg(Message, mtError, mbOK);
    else
      NotifyHandledException(EAdoError(Message, {}, Kind));
  };
  TVXADBEContainer::InstallServices(std::move(lists));
  // Adds the database part to the set in which installSubtrackWizardSeams has put the player and
  // action hooks; starting from the installed set keeps those.
  TSubtrackWizardServices subtracks = TSubtrackWizardDialog::Services();
  subtracks.Collection = FModules->Collection.get();
  subtracks.Management = FModules->Management.get();
  subtracks.ConnectionInfo = [this] {
    return std::optional<TAdoConnectionInfo>(FModules->Adapters->DatabaseSession.GetConnectionInfo());
  };
  TSubtrackWizardDialog::InstallServices(std::move(subtracks));
  // Stays the last step: from here on Get() returns this object, and code that finds it may use
  // the modules built above.
  GModules = this;
}

// The second stage of building, to be called after the constructor: the playlist module needs the
// finished collection and the session. Until it has run, Playlists() returns null.
void TLumoraDataModules::CreatePlaylists(bool LoadRecent, std::function<QString()> TaggedFileName)
{
  TPLSDataModuleHooks hooks;
  hooks.UserDataFolder = TRegLumora::GetUserDataFolder();
  hooks.TaggedFileName = std::move(TaggedFileName);
  hooks.ClearPlaylistOnPlay = [] { return Store() && Store()->GetClearPlaylistOnPlay(); };
  hooks.MiscString = [](int Index) { return GetMiscString(Index); };
  hooks.LastLibrary = [] { return Store() ? Store()->GetADBWLastLibrary() : QString(); };
  hooks.LastVolume = [] { return Store() ? Store()->GetADBWLastVolume() : QString(); };
  hooks.SelectVolume = [this](bool &Cancelled) {
    // The dialog wants a library to start from and gets -1, none chosen. What it writes there is
    // dropped; the hook returns the dialog's own result, and cancelling is reported through
    // Cancelled.
    int library = -1;
    return TSelectVolumeDialogForm::Execute(*FModules->Collection, library, Cancelled, true, false);
  };
  hooks.AddFilesToVolume = [this](const QStringList &Files, int VolumeId) {
    (void)FModules->Management->AddFilesWithProgress(Files, VolumeId);
  };
  hooks.ShowUnsupported = [](const QString &Text) { DSAMessageDlg(Text, mtInformation, mbOK, 0, mrOk); };
  hooks.ShowInformation = [](const QString &Text) { MessageDlg(Text, mtInformation, mbOK); };
  hooks.NowPlayingTrackId = [] { return GetNowPlayingMetaDataManager().GetDetailId(); };
  FModules->Playlists = std::make_unique<TLumoraPLSDataModule>(*FModules->Collection, *TLumoraSession::GetSession(),
                                                               std::move(hooks), LoadRecent);
  SetPLSDataModule(FModules->Playlists.get());
}

// Takes things down in reverse: first the ways in (GModules, static hooks, service sets, global
// pointers), then the modules, users before what they use. A new module needs its reset placed
// before those of the modules it refers to.
TLumoraDataModules::~TLumoraDataModules()
{
  GModules = nullptr;
  TCustomBrowserViewFrame::ShowProperties = nullptr;
  TCustomBrowserViewFrame::ShowFolderProperties = nullptr;
  TCustomBrowserViewFrame::CategoryDialog = nullptr;
  // Clears just the three fields set by the constructor. The player and action hooks stay, so the
  // wizard's services remain installed without a database.
  TSubtrackWizardServices subtracks = TSubtrackWizardDialog::Services();
  subtracks.Collection = nullptr;
  subtracks.Management = nullptr;
  subtracks.ConnectionInfo = nullptr;
  TSubtrackWizardDialog::InstallServices(std::move(subtracks));
  // The global pointer is withdrawn first and the object destroyed two steps later, so nobody can
  // fetch a playlist module that is already gone.
  SetPLSDataModule(nullptr);
  TVXADBEContainer::InstallServices({});
  FModules->Playlists.reset();
  SetStandardDataModule(nullptr);
  // The quick editor's cache holds a pointer to the management module, so it is freed while that
  // module still exists.
  FreeQuickTagEditorCache();
  SetTagUpdateDataModule(nullptr);
  // The application object may already be gone at this point, in which case there is no pointer
  // left to clear.
  if (L2Global())
    L2Global()->SetMIBDataModule(nullptr);
  if (L2Global())
    L2Global()->SetMIBHistory(nullptr);
  FModules->History.reset();
  FModules->Information.reset();
  FModules->AlbumDetailUpdate.reset();
  FModules->Plugins.reset();
  FModules->PluginResults.reset();
  FModules->PluginLibraryData.reset();
  FModules->AlbumView.reset();
  // Goes before the collection, whose connection and refresh list it uses.
  FModules->Management.reset();
  FModules->Collection.reset();
  FModules->System.reset();
}

// Not null just between the end of the constructor and the start of the destructor. Fetch it when
// needed instead of storing it.
TLumoraDataModules *TLumoraDataModules::Get() { return GModules; }

ILumoraDataModules *ILumoraDataModules::Get() { return GModules; }

// The new object registers itself in GModules. That is a single slot which the constructor sets
// and the destructor clears, so keep one instance alive at a time.
std::unique_ptr<ILumoraDataModules> ILumoraDataModules::Make() { return std::make_unique<TLumoraDataModules>(); }

IDatabaseSettings &TLumoraDataModules::DatabaseSettings() { return FModules->Adapters->DatabaseSettings; }
const IDatabaseSession &TLumoraDataModules::DatabaseSession() const { return FModules->Adapters->DatabaseSession; }

// This and the accessors below that return references hand out modules made in the constructor.
// The references hold until the destructor runs.
TStandardDatabaseDataModule &TLumoraDataModules::System() { return *FModules->System; }

TLumoraDataModule &TLumoraDataModules::Collection() { return *FModules->Collection; }

TManagementDataModule &TLumoraDataModules::Management() { return *FModules->Management; }

TPluginController &TLumoraDataModules::Plugins() { return *FModules->Plugins; }

TAlbumDetailUpdateDataModule &TLumoraDataModules::AlbumDetailUpdate() { return *FModules->AlbumDetailUpdate; }

TAlbumViewDataModule &TLumoraDataModules::AlbumView() { return *FModules->AlbumView; }

// A pointer rather than a reference, because it is null until CreatePlaylists has run; callers
// have to test it.
TPLSDataModule *TLumoraDataModules::Playlists() { return FModules->Playlists.get(); }
