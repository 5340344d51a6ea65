/*
 * Connects the browser's views to the rest of the program through structs of callbacks, so that a
 * view reaches the collection, the actions and its sibling views without knowing the main window.
 * CreateViews hands the frame a short-lived factory; the frame asks it for a view by kind, and the
 * matching Create method fills the callbacks, makes the view and stores it in a field of the
 * window. Those fields are the shared state: callbacks read them when they run and answer null,
 * -1, false or nothing while a sibling view is absent. The data modules must exist before
 * CreateViews, because the Create methods use them at once.
 */
#include "shell/mainwindow/LumoraMainFormUnit.h"

// The browser frame's views as the main window makes them, on the program's data modules and commands.
#include "player/DesktopAlertUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "playlists/AutoEnqueueWorkerThreadUnit.h"
#include "core/types/IntegerListUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/charts/ChartProducerFormUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/adding/PlayerImportersUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/mainwindow/MainMenusUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "platform/ipc/TerminationSignal.h"
#include "shell/services/LumoraControllerUnit.h"
#include "shell/QuickBrowseUnit.h"
#include "platform/drives/MountWatch.h"
#include "platform/hotkeys/MediaKeys.h"
#include "platform/hotkeys/X11HotKeys.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/CategoryActionsUnit.h"
#include "shell/actions/FileOperationActionsUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/PendingJobActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "infobrowser/pages/TrackRenderClassUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "browser/artist/ArtistDBItemClassUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/album/ThumbnailBrowserActionsUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "plugins/host/PluginControllerUnit.h"
#include "shell/actions/BatchTagActionsUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <algorithm>
#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include "shell/mainwindow/MainWindowInternals.h"

namespace {

// The frame asks for each of its views by kind.
class TViewFactory : public IBrowserViewFactory
{
public:
  explicit TViewFactory(TMainWindowViews &Views) : FViews(Views) {}

  // Besides returning the view, each case stores it in the window's own field, which the callbacks
  // of the other views look at. Host matters only to the queue, which writes its caption there.
  // The result can be null: the artist browser and the queue give none when the module they work
  // on is missing.
  TLumoraAbstractBrowserSubViewFrame *CreateView(TBrowserViewKind Kind, TLumoraPlaceholderSubView &Host) override
  {
    switch (Kind) {
    case TBrowserViewKind::DatabaseList: return FViews.CreateDatabaseList();
    case TBrowserViewKind::Thumbnails: return FViews.CreateThumbnailBrowser();
    case TBrowserViewKind::FileBrowser: return FViews.CreateFileBrowser();
    case TBrowserViewKind::MusicLibrary: return FViews.CreateMusicLibrary();
    case TBrowserViewKind::AlbumBrowser: return FViews.CreateAlbumBrowser();
    case TBrowserViewKind::ArtistBrowser: return FViews.CreateArtistBrowser();
    case TBrowserViewKind::SimpleSearch: return FViews.CreateSimpleSearch();
    case TBrowserViewKind::InformationStart: return FViews.CreateMIBFrame();
    case TBrowserViewKind::QuickEdit: return FViews.CreateQuickEdit();
    case TBrowserViewKind::Summary: return FViews.CreateSummary();
    case TBrowserViewKind::NowPlayingPage: return FViews.CreateEARFrame();
    case TBrowserViewKind::InformationPages: return FViews.CreateInformationBrowser();
    case TBrowserViewKind::Playlists: return FViews.CreatePlaylistBrowser();
    case TBrowserViewKind::Queue: return FViews.CreateQueueView(Host);
    }
    // Reached only for a kind without a case above, so a new kind needs its own case or the frame
    // gets no view for it.
    return nullptr;
  }

private:
  // A plain reference to the object that made the factory; nothing is owned here.
  TMainWindowViews &FViews;
};

} // namespace

// The factory is a local and ends with this call, so the frame can use it only while its own
// CreateViews runs. The views that come out of it live on and keep callbacks into this object,
// which therefore has to outlive them.
void TMainWindowViews::CreateViews()
{
  TViewFactory views(*this);
  FForm.FBrowserFrame->CreateViews(views);
}

namespace {

// Asks the information plug-ins about an artist through "Download Information"; false when there
// is none to ask or the user cancelled.
bool DownloadArtistInformation(TPluginController &Plugins, const QString &Artist, QString *PictureFile)
{
  // Without plug-ins there is nobody to ask, so the query window is not opened at all.
  if (Plugins.GetPluginCount() == 0)
    return false;
  TPluginQueryInput input;
  input.Artist = Artist;
  TPluginQueryResults results;
  if (!TPluginQueryExForm::ExecuteOne(Plugins, qkArtist, input, results))
    return false;
  // Written only after a successful query, so on false the caller's string keeps what it held.
  // Callers with no use for the picture pass null.
  if (PictureFile)
    *PictureFile = results.Artist.PictureFile;
  return true;
}

// Whether an id a page hands to the program names a stored row of the collection.
TLumoraPageExternal::TRowCheck PageRowCheck(TLumoraDataModule &Collection)
{
  // The returned function holds the collection by reference, so it may be called only as long as
  // the collection lives. The summary, the information pages and the now playing page each get
  // one.
  return [&Collection](TLumoraPageExternal::TRowKind Kind, int Id) {
    // A genre category is looked up among the genre styles, by the id the pages give it.
    using TKind = TLumoraDataModule::TItemKind;
    // Kind is used directly as the index, so the order of this table must follow the numeric
    // values of TRowKind: 0 looks among the albums, 1 among the tracks, 2 and 3 both among the
    // genre styles. A new row kind needs an entry here, or the index runs past the end.
    static const TKind kKinds[] = {TKind::Album, TKind::Track, TKind::GenreStyle, TKind::GenreStyle};
    // A lookup that throws counts as "not stored": the page gets a plain refusal and the exception
    // does not travel into the code that asked.
    try {
      return Collection.ItemExists(kKinds[Kind], Id);
    } catch (const std::exception &) {
      return false;
    }
  };
}

} // namespace

// The pattern of the methods below: modules are handed over as pointers now, while sibling views
// and actions are looked up inside the callbacks at each call. That is why the list can be made
// before the playlist browser and still ask it for its playlist later; until then the answer is
// -1.
TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateDatabaseList()
{
  TDatabaseBrowserFileListView::TServices services;
  services.Collection = &FForm.FDataModules->Collection();
  services.Management = &FForm.FDataModules->Management();
  services.ListAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  services.ActiveSubViewNumber = [this] { return FForm.FBrowserFrame->GetActiveSubViewNumber(); };
  // The playlist the playlist browser shows in the list.
  services.FocusedPlaylistId = [this] { return FForm.FPlaylistFrame ? FForm.FPlaylistFrame->FocusedPlaylistId() : -1; };
  services.FlushQuickTagEditorCache = &TTagEditorActions::FlushQuickEdits;
  // The two sides order their arguments differently: the list gives the file name first, the
  // controller takes the track number first.
  services.PlaySubtrack = [this](const QString &FileName, int Track) {
    if (FForm.FController)
      FForm.FController->PlaySubtrack(Track, FileName);
  };
  services.LaunchDefaultApplication = [this] { FForm.FActionModule->AppLinks().LaunchDefaultApplication(); };
  services.FillPlaylistMenus = [this](QMenu *AddTo, QMenu *Play, QMenu *Smart) {
    FillPlaylistSubmenus(*FForm.FActionModule, AddTo, Play, Smart);
  };
  services.FillAppLinkSubmenu = [this](QMenu *Menu) { FForm.FActionModule->AppLinks().FillAppLinkSubmenu(Menu); };
  // The window keeps a pointer to the view for the siblings' callbacks but does not own it. The
  // first argument says whether the view answers events; the start frame is the one view here that
  // passes false.
  FForm.FDatabaseList =
      TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TDatabaseBrowserFileListView>(true, services);
  // The frame frees its placeholder views and so the list inside.
  return FForm.FDatabaseList;
}

// Shared by the thumbnail browser and the album browser, so that their album commands work on the
// same modules and the same party mode check. The caller adds the callbacks in which the two
// differ, such as what happens after a front cover is applied.
void TMainWindowViews::fillAlbumCommandServices(TAlbumCommandServices &Services)
{
  Services.Collection = &FForm.FDataModules->Collection();
  Services.AlbumView = &FForm.FDataModules->AlbumView();
  Services.Management = &FForm.FDataModules->Management();
  Services.Queue = FForm.FDataModules->Playlists();
  Services.PartyModeAccess = [this] { return FForm.FActionModule->CheckPartyModeAccess(); };
  Services.DialogParent = &FForm;
  Services.ListAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  UsePluginWindowsForAlbumCommands(Services, TPluginQueryHost::Of(FForm.FDataModules->Plugins()));
  Services.LoadPictureFromTags = [this](int AlbumID) {
    return FForm.FActionModule->Categories().LoadAlbumPictureFromTags(AlbumID);
  };
}

// Sets a front cover in one of two ways: with AlbumID -1 through the program's own action, with
// any other id directly on that album. Starting the tag update is left to the callers: the
// thumbnail browser's callback does it right after this call, while the album browser has a
// separate callback for it.
void TMainWindowViews::applyFrontCover(const QString &PictureFile, int AlbumID)
{
  TBatchTagActions &tags = FForm.FActionModule->BatchTags();
  // Must come before both branches, since neither the action nor ApplyCoverToAlbum is given the
  // file name; they depend on what is stored here.
  tags.SetFrontCoverFile(PictureFile);
  // Triggering the action instead of calling its code keeps its enabled state in force: a disabled
  // QAction ignores trigger(). If no action has that name, nothing is applied, though the file
  // name stays set.
  if (AlbumID == -1) {
    if (QAction *apply = FForm.FActionModule->FindAction(QStringLiteral("actApplyFrontCover")))
      apply->trigger();
  } else {
    tags.ApplyCoverToAlbum(AlbumID);
  }
}

// Starts a tool by its internal name on a list of files. The comparison is exact and
// case-sensitive, and a name that is not listed does nothing. The names come from the views'
// callbacks and from the table in runOnStatement, so a renamed tool has to change in all of these
// places.
void TMainWindowViews::runFileTool(const QString &Tool, TToolFileList &Files)
{
  // The analyser and the tag examiner take plain names, the other tools the list itself with its
  // database ids. The examiner shows a single file, so of several only the first is used, and an
  // empty list must be kept from it because first() needs an element.
  QStringList names;
  for (int i = 0; i < Files.GetCount(); ++i)
    names << Files.GetFileName(i);
  if (Tool == QLatin1String("TagEditor"))
    FForm.FActionModule->TagEditors().EditFiles(Files);
  else if (Tool == QLatin1String("TagEditorSm"))
    FForm.FActionModule->TagEditors().EditFilesInSpreadsheet(Files);
  else if (Tool == QLatin1String("FileRenameWizard"))
    FForm.FActionModule->ToolLaunchers().ShowFileRenameWizard(Files);
  else if (Tool == QLatin1String("MP3Analyzer"))
    FForm.FActionModule->ToolLaunchers().AnalyzeSelectedFiles(names);
  else if (Tool == QLatin1String("TagExaminer") && !names.isEmpty())
    FForm.FActionModule->TagEditors().ExamineFile(names.first());
  else if (Tool == QLatin1String("CDBurnWizard"))
    FForm.FActionModule->ToolLaunchers().ShowBurnCDWizard(Files);
}

// Runs a music library command on the tracks a condition selects. Export passes the condition on
// as it is; the other commands first turn it into a list of files, which then goes to runFileTool.
void TMainWindowViews::runOnStatement(const QString &Command, const TSqlCondition &Statement)
{
  if (Command == QLatin1String("ExportPlaylist")) {
    FForm.FActionModule->PlaylistMenus().ExportPlaylist(Statement);
    return;
  }
  // Translates the library's command names into those of runFileTool; two of the four differ, for
  // example "SpreadsheetTagEditor" becomes "TagEditorSm". Being static, the table is built once,
  // at the first command that gets here.
  static const QHash<QString, QString> kTools = {
      {QStringLiteral("TagEditor"), QStringLiteral("TagEditor")},
      {QStringLiteral("SpreadsheetTagEditor"), QStringLiteral("TagEditorSm")},
      {QStringLiteral("FileRenameWizard"), QStringLiteral("FileRenameWizard")},
      {QStringLiteral("AnalyzeFiles"), QStringLiteral("MP3Analyzer")}};
  const QString tool = kTools.value(Command);
  // value() gives an empty string for an unknown command, so such a command ends here, before the
  // collection is queried.
  if (tool.isEmpty())
    return;
  // Renaming and analysing need the files themselves; the tag editors show a missing one as such.
  const bool existingOnly = Command == QLatin1String("FileRenameWizard") || Command == QLatin1String("AnalyzeFiles");
  // Example: the condition selects three tracks and the file of one is gone. "AnalyzeFiles" then
  // gets two files, while "TagEditor" gets all three. Each file keeps its DetailId, so the tools
  // can tell which stored track it belongs to.
  TToolFileList files;
  for (const TLumoraDataModule::TStatementTrack &track : FForm.FDataModules->Collection().GetStatementTracks(Statement))
    if (!existingOnly || QFileInfo::exists(track.FileName))
      files.AddFile(track.FileName, track.DetailId, true);
  // When no track matches, or none of the needed files exists, no tool window opens on an empty
  // list.
  if (files.GetCount() > 0)
    runFileTool(tool, files);
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateThumbnailBrowser()
{
  TThumbnailBrowserFileList::TServices services;
  services.Collection = &FForm.FDataModules->Collection();
  services.AlbumView = &FForm.FDataModules->AlbumView();
  // The thumbnail browser works with the container of the track list and not with a list of its
  // own. It gets null as long as there is no track list, so it has to ask anew each time and not
  // keep the first answer.
  services.TrackContainer = [this]() -> TVXADBEContainer * {
    return FForm.FDatabaseList ? FForm.FDatabaseList->Container() : nullptr;
  };
  services.SummaryShown = [this] { return FForm.FBrowserFrame->IsSummaryShown(); };
  services.InformationBrowserShown = [this] { return FForm.FBrowserFrame->IsInformationBrowserActive(); };
  services.ListAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  services.LaunchDefaultApplication = [this] { FForm.FActionModule->AppLinks().LaunchDefaultApplication(); };
  FForm.FThumbnailBrowser =
      TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TThumbnailBrowserFileList>(true, services);
  // The commands are a second object on top of the view. They take the view by reference, so the
  // view must have been created before them.
  TThumbnailBrowserActions::TServices commands;
  fillAlbumCommandServices(commands);
  // Here the new cover is followed at once by the start of the tag update. The order matters: the
  // update is started only after the cover has been applied.
  commands.ApplyFrontCover = [this](const QString &PictureFile, int AlbumID) {
    applyFrontCover(PictureFile, AlbumID);
    FForm.FActionModule->TagWriteBack().StartTagUpdate();
  };
  commands.RunTool = [this](const QString &Tool, TToolFileList &Files) { runFileTool(Tool, Files); };
  new TThumbnailBrowserActions(*FForm.FThumbnailBrowser, commands);
  return FForm.FThumbnailBrowser;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateFileBrowser()
{
  TFBFileList::TServices services;
  services.Collection = &FForm.FDataModules->Collection();
  services.Queue = FForm.FDataModules->Playlists();
  services.PartyModeAccess = [this] { return FForm.FActionModule->CheckPartyModeAccess(); };
  services.RunTool = [this](const QString &Tool, TToolFileList &Files) { runFileTool(Tool, Files); };
  // The first argument, a folder, is not used: the file list alone says what is added.
  services.AddToDatabase = [this](const QString &, TToolFileList &Files) {
    FForm.FActionModule->AddSync().AddFoldersToDatabase(Files, QString(), false, -1);
  };
  services.MoveFiles = [this](const QStringList &Files, const QString &Folder) {
    FForm.FActionModule->FileOperations().MoveFilesToFolder(Files, Folder);
  };
  services.CopyFiles = [this](const QStringList &Files, const QString &Folder) {
    FForm.FActionModule->FileOperations().CopyFilesToFolder(Files, Folder);
  };
  services.LaunchDefaultApplication = [this] { FForm.FActionModule->AppLinks().LaunchDefaultApplication(); };
  services.ListAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  services.RunPendingJobs = [this] { FForm.FActionModule->PendingJobs().RunPendingJobs(); };
  // The player is looked up at each call, so the answer follows a change of player. An empty name
  // stands for "no player".
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  services.FillAppLinkSubmenu = [this](QMenu *Menu) { FForm.FActionModule->AppLinks().FillAppLinkSubmenu(Menu); };
  FForm.FFileBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TFBFileList>(true, services);
  return FForm.FFileBrowser;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateMusicLibrary()
{
  TCustomBrowserViewFrame::TServices services;
  services.Collection = &FForm.FDataModules->Collection();
  services.Management = &FForm.FDataModules->Management();
  services.Playlists = FForm.FDataModules->Playlists();
  services.ListAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  // Both selection callbacks below go through this helper, so file names and ids come from the
  // same nodes in the same order. They capture it by value because it is a local that is gone once
  // this method returns; it holds nothing but the this pointer. Without a track list the selection
  // is simply empty.
  const auto selectedNodes = [this] {
    return FForm.FDatabaseList ? FForm.FDatabaseList->Container()->SelectedNodes() : QList<TTrackNode *>();
  };
  services.SelectedFiles = [selectedNodes] {
    QStringList files;
    for (const TTrackNode *node : selectedNodes())
      files << TVXAContainer::GetNodeFileName(node);
    return files;
  };
  services.SelectedDetailIds = [selectedNodes] {
    QList<int> ids;
    for (const TTrackNode *node : selectedNodes())
      ids << node->Info.DetailID;
    return ids;
  };
  services.RunOnTracks = [this](const QString &Command, const TSqlCondition &Statement) {
    runOnStatement(Command, Statement);
  };
  services.SynchronizeVolume = [this](int VolumeId) { FForm.FActionModule->AddSync().SynchronizeVolume(VolumeId); };
  services.SynchronizeFolder = [this](const QString &Folder) {
    FForm.FActionModule->AddSync().SynchronizeFolder(Folder);
  };
  // Copying and moving are done by the file browser on its own selection; the library only names
  // the target folder. Both calls do nothing while there is no file browser.
  services.CopyFileBrowserFilesTo = [this](const QString &Folder) {
    if (FForm.FFileBrowser)
      FForm.FFileBrowser->CopySelectedFilesTo(Folder);
  };
  services.MoveFileBrowserFilesTo = [this](const QString &Folder) {
    if (FForm.FFileBrowser)
      FForm.FFileBrowser->MoveSelectedFilesTo(Folder);
  };
  FForm.FMusicLibrary = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TCustomBrowserViewFrame>(true, services);
  return FForm.FMusicLibrary;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateAlbumBrowser()
{
  // The album module is made ready before the view that draws from it exists: it needs its
  // collection, and its quality, load and cache settings apply to the first thumbnail already.
  TAlbumViewDataModule &albums = FForm.FDataModules->AlbumView();
  albums.SetCollection(&FForm.FDataModules->Collection());
  // Quality is a callback and so follows a changed setting at the next call. The cache capacity
  // below is a number, read and set once here; a later change of that setting has to be passed on
  // separately.
  albums.ThumbnailQuality = [] { return Settings().GetThumbnailQuality(); };
  albums.OnThumbnailLoaded = [] { FireBrowserEvent(BrowserEvent::evAlbumPictureDownloaded); };
  albums.SetCacheCapacity(TMainWindowEvents::ThumbnailCacheCapacity(Settings().GetThumbnailCacheMaxAB()));
  TAlbumBrowserViewFrame::TServices services;
  fillAlbumCommandServices(services);
  services.ApplicationReady = [] { return Session().MainFormBuilt(); };
  services.TrackList = [this]() -> const IQueueRowSource * {
    return FForm.FDatabaseList ? FForm.FDatabaseList->Container() : nullptr;
  };
  // True when the drag comes from the track list: either the container says it is dragging, or the
  // source is its tree widget. A null source never matches, even while the container is dragging.
  services.IsTrackListDrag = [this](const QObject *Source) {
    const TVXAContainer *container = FForm.FActionModule->GetBrowserContainer();
    return container && Source && (container->IsDragging() || Source == container->GetTree());
  };
  services.AddSelectionToAlbum = [this](int AlbumID) { FForm.FActionModule->BatchTags().AddSelectionToAlbum(AlbumID); };
  services.ApplyFrontCover = [this](const QString &PictureFile, int AlbumID) { applyFrontCover(PictureFile, AlbumID); };
  services.StartPendingTagWrites = [this] { FForm.FActionModule->TagWriteBack().StartTagUpdate(); };
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  FForm.FAlbumBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TAlbumBrowserViewFrame>(true, services);
  return FForm.FAlbumBrowser;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateArtistBrowser()
{
  // The artist browser cannot work without its data module, so no view is made and the field in
  // the window is not set. Callbacks that use the module later, such as RefreshArtist in
  // EditArtistInfo, check for it again.
  if (!FForm.FArtistViewModule)
    return nullptr;
  TArtistViewDataModule &artists = *FForm.FArtistViewModule;
  artists.SetCollection(&FForm.FDataModules->Collection());
  artists.ThumbnailQuality = [] { return Settings().GetThumbnailQuality(); };
  artists.SetThumbnailCacheMax(TMainWindowEvents::ThumbnailCacheCapacity(Settings().GetThumbnailCacheMaxARB()));
  TArtistBrowserFrame::TServices services;
  services.Collection = &FForm.FDataModules->Collection();
  services.ArtistView = &artists;
  services.Queue = FForm.FDataModules->Playlists();
  services.PartyModeAccess = [this] { return FForm.FActionModule->CheckPartyModeAccess(); };
  services.AlbumView = &FForm.FDataModules->AlbumView();
  services.TrackList = [this]() -> const IQueueRowSource * {
    return FForm.FDatabaseList ? FForm.FDatabaseList->Container() : nullptr;
  };
  services.ListAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  services.IsTrackListDrag = [this](const QObject *Source) {
    const TVXAContainer *container = FForm.FActionModule->GetBrowserContainer();
    return container && Source && (container->IsDragging() || Source == container->GetTree());
  };
  services.SetArtistOfSelectedTracks = [this](const QString &Artist) {
    FForm.FActionModule->BatchTags().SetArtistOfSelection(Artist);
  };
  // The picture's file name travels back through the reference argument, the result only says
  // whether an answer came. The information pages and the artist editor use the same function with
  // null, as they do not take the picture.
  services.DownloadArtistInformation = [this](const QString &Artist, QString &PictureFile) {
    return DownloadArtistInformation(FForm.FDataModules->Plugins(), Artist, &PictureFile);
  };
  services.TrackListLoading = [this] { return FForm.FDatabaseList && FForm.FDatabaseList->Container()->IsFilling(); };
  // Offered only when the information module is there as the view is made. Otherwise the callback
  // stays unset, and the artist browser can tell from this that editing is not available.
  if (L2Global()->GetMIBDataModule())
    services.EditArtistInfo = [this](int ArtistID, const QString &ArtistName, int Page) {
      return EditArtistInfo(ArtistID, ArtistName, Page);
    };
  FForm.FArtistBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TArtistBrowserFrame>(true, services);
  return FForm.FArtistBrowser;
}

// Opens the artist editor with hooks into the rest of the program and returns the editor's result,
// or false when there is no information database to edit. The hooks hold this object and are moved
// into the editor, so they must be complete before the last line.
bool TMainWindowViews::EditArtistInfo(int ArtistID, const QString &ArtistName, int Page)
{
  TMIBDataModule *information = L2Global() ? L2Global()->GetMIBDataModule() : nullptr;
  if (!information)
    return false;
  TEditArtistInfoHooks hooks;
  hooks.RefreshArtist = [this](int ID) {
    if (FForm.FArtistViewModule)
      FForm.FArtistViewModule->RefreshArtist(ID);
  };
  hooks.OpenWebPage = [](const QString &Url) { return TL2Global::ShellOpen(Url); };
  // This Page is the lambda's own, the options page the editor asks for; it hides the method's
  // Page, the one the editor opens on.
  hooks.ShowOptions = [this](int Page) { FForm.FActionModule->ToolLaunchers().ShowOptions(Page); };
  // A running adding job waits while the editor saves, and brings the artist tables up to date itself.
  if (FForm.FActionModule && FForm.FActionModule->AddSync().AddJobRunning()) {
    // The editor gets either the pair for pausing the job or the hook for updating the tables,
    // never both. The choice is made once, before the editor opens. Suspend and resume belong
    // together: a job that is paused and not resumed would stay where it is.
    hooks.SuspendAddFiles = [this] { FForm.FActionModule->AddSync().SuspendAddThread(); };
    hooks.ResumeAddFiles = [this] { FForm.FActionModule->AddSync().ResumeAddThread(); };
  } else {
    hooks.UpdateArtistTables = [this] { FForm.FDataModules->Management().UpdateArtistsAndGenres(); };
  }
  // Reads one file's row again. A failure comes back as text in error and is only logged as a
  // warning, so the editor goes on and is not told.
  hooks.RefreshFileRow = [this](const QString &FileName) {
    QString error;
    FForm.FDataModules->Management().DBUpdateMP3DetailByFilename(FileName, error);
    if (!error.isEmpty())
      LogMessage(error, llWarning);
  };
  hooks.SortOrderValues = [] {
    QStringList values;
    GetContentCache().GetContent(QStringLiteral("cn_artistsortorder"), values);
    return values;
  };
  // Set only if there are plug-ins to ask; otherwise the hook is empty, which the editor must
  // expect.
  if (FForm.FDataModules->Plugins().GetPluginCount() > 0)
    hooks.DownloadArtistInformation = [this](const QString &Artist) {
      return DownloadArtistInformation(FForm.FDataModules->Plugins(), Artist, nullptr);
    };
  return TEditArtistInfoForm::Execute(*information, ArtistID, ArtistName, Page, std::move(hooks), &FForm);
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateQuickEdit()
{
  TQuickEditFrame::TServices services;
  services.Management = &FForm.FDataModules->Management();
  services.Collection = &FForm.FDataModules->Collection();
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  // The lists read the changed or renamed file again; the player host reads the playing track's
  // data again when it is that file, and the queue renews its entries of it.
  services.FileChanged = [](const QString &FileName) {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evQuickEditSaved, FileName, nullptr);
  };
  // The row is renamed in place by its old name, so the track list must still hold that name when
  // this is called.
  services.RenameInList = [this](const QString &OldName, const QString &NewName) {
    if (FForm.FDatabaseList)
      FForm.FDatabaseList->RenameFileRow(OldName, NewName);
  };
  FForm.FQuickEdit = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TQuickEditFrame>(true, services);
  return FForm.FQuickEdit;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateSummary()
{
  TSummaryViewFrame::TServices services;
  // isHidden() tells only whether the side bar itself was put away. Unlike isVisible() it does not
  // turn false because a parent is hidden, so the summary counts as shown while the window around
  // it is not on the screen.
  services.Shown = [this] {
    return L2Global()->IsSubView3Active() && FForm.FBrowserFrame->RightSidebar() &&
           !FForm.FBrowserFrame->RightSidebar()->isHidden();
  };
  // While the file browser shows, the selection is its list's, and its files are found in the
  // collection by their names.
  const auto summaryContainer = [this]() -> const TVXAContainer * {
    if (Session().FileBrowserActive())
      return FForm.FFileBrowser ? FForm.FFileBrowser->GetContainer() : nullptr;
    return FForm.FActionModule->GetBrowserContainer();
  };
  // Says that there is a list to ask, not that it has rows or a selection; either can be empty
  // when this is true.
  services.HasTracks = [summaryContainer] { return summaryContainer() != nullptr; };
  // Without a container the summary is returned as it was constructed, so the view always gets a
  // value it can show.
  services.Selection = [summaryContainer] {
    TSelectionStruct summary;
    if (const TVXAContainer *container = summaryContainer())
      container->GetSelectionSummary(summary);
    return summary;
  };
  // Two ways to the same id. In the file browser the name is looked up in the collection, and an
  // empty name gives -1 without a query. Elsewhere the name is ignored and the first selected row
  // supplies its DatabaseID, or -1 if nothing is selected. With several rows selected, only the
  // first counts.
  services.SelectedTrackId = [this](const QString &FileName) {
    if (Session().FileBrowserActive())
      return FileName.isEmpty() ? -1 : FForm.FDataModules->Collection().GetDetailIdByFileName(FileName);
    const TVXAContainer *container = FForm.FActionModule->GetBrowserContainer();
    const QList<TL2ListItem> items = container ? container->SelectedItems() : QList<TL2ListItem>();
    return items.isEmpty() ? -1 : items.first().DatabaseID;
  };
  services.TrackXml = [this](int DetailId) {
    QString xml;
    TTrackRenderClass::RenderXML(FForm.FDataModules->DatabaseSession(), DetailId, L2Global()->GetTempFolder(), xml,
                                 QStringLiteral("UTF-8"));
    return xml;
  };
  // Read at each call, so a newly chosen template takes effect without making the view again. Only
  // the closing slash is added here; the separator between folder and template name has to come
  // from the folder.
  services.TemplateFolder = [] {
    return L2Global()->GetSummaryTemplateFolder() + Settings().GetSummaryTemplate() + QLatin1Char('/');
  };
  // With no track selected, the album browser and the music library answer with the summary of
  // their focused album or node.
  services.NavigationSummary = [this] {
    // A track selection has precedence over the album or node. False tells the summary that nobody
    // will answer; true means that a request was sent.
    const TVXAContainer *container = FForm.FActionModule->GetBrowserContainer();
    if (container && container->GetSelectedCount() > 0)
      return false;
    // The library is asked only while the file browser is not active, because then the selection
    // belongs to the file list and not to a node of the library.
    const int view = FForm.FBrowserFrame->GetActiveSubViewNumber();
    if (view == kAlbumBrowserView)
      FireBrowserEvent(evAlbumSummaryRequest);
    else if (view == kMusicLibraryView && !Session().FileBrowserActive())
      FireBrowserEvent(evNodeSummaryRequest);
    else
      return false;
    return true;
  };
  // The sender of the event carries the data. A null sender or one of another class fails the
  // cast, and the result is an empty text, not an error.
  services.AlbumXml = [this](TLumoraEventObject *Sender, const QString &PicturePrefix) {
    QString xml;
    if (const auto *album = dynamic_cast<const TDBAlbumItem *>(Sender))
      album->GetAlbumXML(PicturePrefix, xml, FForm.FDataModules->AlbumView());
    return xml;
  };
  services.ArtistXml = [this](TLumoraEventObject *Sender, const QString &PicturePrefix) {
    QString xml;
    const auto *artist = dynamic_cast<const TArtistDBItem *>(Sender);
    if (!artist)
      return xml;
    // Stays an empty function when there is no information module; GetArtistXML is then called
    // without a way to get relations and must allow for that.
    TArtistDBItem::TRelationsXML relations;
    if (TMIBDataModule *information = L2Global()->GetMIBDataModule())
      relations = [information](int ArtistID) {
        QString aka, members, memberOf;
        information->GetAKAXML(ArtistID, aka);
        information->GetMemberXML(ArtistID, members);
        information->GetMemberOfXML(ArtistID, memberOf);
        // The three parts keep their order, and both line breaks are there even when a part is
        // empty: aliases "A", no members and groups "B" give "A", an empty line and "B".
        return aka + QLatin1Char('\n') + members + QLatin1Char('\n') + memberOf;
      };
    artist->GetArtistXML(PicturePrefix, xml, FForm.FDataModules->Collection(), relations);
    return xml;
  };
  // Unlike the callbacks, this is a copy of the path as it is now; a later change of the folder
  // would not reach the view.
  services.TempFolder = L2Global()->GetTempFolder();
  services.StoredRow = PageRowCheck(FForm.FDataModules->Collection());
  FForm.FSummary = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSummaryViewFrame>(true, services);
  return FForm.FSummary;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateInformationBrowser()
{
  TMIBBrowserFileList::TServices services;
  services.RunAction = [this](const QString &Name) {
    if (QAction *action = FForm.FActionModule->FindAction(Name))
      action->trigger();
  };
  services.ProgramAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  services.InformationBrowserActive = [] { return L2Global()->IsInformationBrowserActive(); };
  services.PlayerMode = [] { return Session().PlayerMode(); };
  // The automation object is made later and handed to the pages' bridge then.
  services.StoredRow = PageRowCheck(FForm.FDataModules->Collection());
  services.AlbumFolder = [this](int AlbumId) { return FForm.FDataModules->Collection().GetAlbumFolder(AlbumId); };
  services.ExploreFolder = [](const QString &Folder) { TL2Global::ShellExplore(Folder); };
  // The queue module is known by its base class, and the random picks exist only in
  // TLumoraPLSDataModule. If the module is missing or of another class the cast gives null and
  // both picks answer -1. The helper is captured by value because it is a local.
  const auto playlists = [this] { return dynamic_cast<TLumoraPLSDataModule *>(FForm.FDataModules->Playlists()); };
  services.RandomArtistId = [playlists] { return playlists() ? playlists()->GetRandomArtistId() : -1; };
  services.RandomAlbumId = [playlists] { return playlists() ? playlists()->GetRandomAlbumId(-1) : -1; };
  services.DownloadArtistInformation = [this](const QString &Artist) {
    return DownloadArtistInformation(FForm.FDataModules->Plugins(), Artist, nullptr);
  };
  // "Download Plugins": the program's download page.
  services.OpenPluginsPage = [] { TL2Global::ShellOpen(TL2Global::GetDownloadURL()); };
  services.StatisticsPicture = [](quint8 Mode, const QString &Key, const QString &Caption) {
    QString picture;
    GetChartProducerForm().ProduceChart(Mode, Key, picture, Caption);
    return picture;
  };
  FForm.FInformationPages = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBBrowserFileList>(true, services);
  // The pages' menus can be added only now, since they belong to the view just made. Without a
  // menu bar of this name the view works without them and FInformationMenus is left as it is.
  if (auto *bar = FForm.FBrowserFrame->findChild<QMenuBar *>(QStringLiteral("MainMenuBar"))) {
    QMenu *tools = FForm.FBrowserFrame->MainMenu(QStringLiteral("ToolsMenu"));
    // Each menu goes directly before Tools, so the loop order is the order on the bar: after Edit
    // it reads Edit, Tools, and after Search it reads Edit, Search, Tools. Without a Tools menu
    // both are appended at the end.
    for (QMenu *menu : {FForm.FInformationPages->EditMenu(), FForm.FInformationPages->SearchMenu()}) {
      QAction *entry = tools ? bar->insertMenu(tools->menuAction(), menu) : bar->addMenu(menu);
      // The entries start hidden and are collected in FInformationMenus, so that they can be
      // switched together: three of them with a Tools menu, two without.
      entry->setVisible(false);
      FForm.FInformationMenus << entry;
    }
    // The page's own tools ("Manage Genres..." and its siblings) have no other place in the menus.
    if (tools) {
      // Puts the submenu at the top of Tools. value(0) gives null for an empty menu instead of
      // failing, and insertMenu then simply appends.
      QAction *entry = tools->insertMenu(tools->actions().value(0), FForm.FInformationPages->ToolsMenu());
      entry->setText(QStringLiteral("Music Information Browser"));
      entry->setVisible(false);
      FForm.FInformationMenus << entry;
    }
  }
  return FForm.FInformationPages;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateSimpleSearch()
{
  TSimpleSearchBrowserViewFrame::TServices services;
  services.Collection = &FForm.FDataModules->Collection();
  services.ListAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  // Lets the search tell a fill the user stopped from one that ran to its end. Without a track
  // list it answers false, as nothing was stopped.
  services.LastFillCancelled = [this] {
    return FForm.FDatabaseList && FForm.FDatabaseList->Container()->FillCancelled();
  };
  FForm.FSimpleSearch =
      TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSimpleSearchBrowserViewFrame>(true, services);
  return FForm.FSimpleSearch;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateMIBFrame()
{
  // The start frame only sends events; it answers none.
  FForm.FMIBFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBFrame>(false);
  return FForm.FMIBFrame;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateEARFrame()
{
  TEARFrame::TServices services;
  services.CurrentDocument = [] { return GetNowPlayingMetaDataManager().GetPageFile(); };
  // This checks only that the pane is chosen and its side bar not put away. DetailsShown below is
  // stricter: isVisible() also needs every parent to be shown, so with the browser hidden
  // PaneShown can be true while DetailsShown is false.
  services.PaneShown = [this] {
    return L2Global()->IsSubView4Active() && FForm.FBrowserFrame->RightSidebar() &&
           !FForm.FBrowserFrame->RightSidebar()->isHidden();
  };
  // The browser with its side bar on the screen: a page that arrives while it is not is shown later.
  services.DetailsShown = [this] {
    return FForm.FBrowserFrame->isVisible() && FForm.FBrowserFrame->RightSidebar() &&
           FForm.FBrowserFrame->RightSidebar()->isVisible();
  };
  services.TemplateFolders = [] { return QStringList{GetNowPlayingMetaDataManager().Host().TemplateFolder()}; };
  services.StoredRow = PageRowCheck(FForm.FDataModules->Collection());
  services.TempFolder = L2Global()->GetTempFolder();
  FForm.FEARFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TEARFrame>(true, services);
  // Must follow the creation of the frame, which is also the context object: Qt drops the
  // connection when the frame is destroyed, so the lambda cannot run on a frame that is gone.
  QObject::connect(&GetNowPlayingMetaDataManager(), &TNowPlayingMetaDataManager::PageReady, FForm.FEARFrame,
                   [this] { FForm.FEARFrame->Reload(); });
  return FForm.FEARFrame;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreatePlaylistBrowser()
{
  TPlaylistFrame::TServices services;
  // The playlist browser works on the collection's own connection, held as a pointer, so the
  // collection must outlive the view.
  services.Connection = &FForm.FDataModules->Collection().DBEConnection();
  services.Playlists = FForm.FDataModules->Playlists();
  services.SmartPlaylistFolder = [] { return L2Global()->GetSmartPlaylistsTemplateFolder(); };
  services.PartyModeAccess = [this] { return FForm.FActionModule->CheckPartyModeAccess(); };
  services.ClearPlaylistOnPlay = [] { return Settings().GetClearPlaylistOnPlay(); };
  services.ApplicationStarted = [] { return Session().MainFormBuilt(); };
  // The playlist browser shows its tracks in the common track list, so it is that list which has
  // to change into playlist mode and back.
  services.SetShowsPlaylist = [this](bool Value) {
    if (FForm.FDatabaseList)
      FForm.FDatabaseList->Container()->SetPlaylistMode(Value);
  };
  services.TrackList = [this]() -> TVXAContainer * {
    return FForm.FDatabaseList ? FForm.FDatabaseList->Container() : nullptr;
  };
  services.ProgramAction = [this](const QString &Name) { return FForm.FActionModule->FindAction(Name); };
  services.ExportTracks = [this](const TSqlCondition &Tracks) {
    FForm.FActionModule->PlaylistMenus().ExportPlaylist(Tracks);
  };
  FForm.FPlaylistFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TPlaylistFrame>(true, services);
  return FForm.FPlaylistFrame;
}

TLumoraAbstractBrowserSubViewFrame *TMainWindowViews::CreateQueueView(TLumoraPlaceholderSubView &Host)
{
  // The queue view takes its module by reference, so there can be no view without one. The null
  // result leaves FQueueView unset.
  TPLSDataModule *playlists = GetPLSDataModule();
  if (!playlists)
    return nullptr;
  TNowPlayingFrame::THooks hooks;
  hooks.PlayAllowed = [this] { return FForm.FActionModule->CheckPartyModeAccess(); };
  // Writing is tied to the same party mode check as playing. This copies the function, so a later
  // change to PlayAllowed would not reach WriteAllowed.
  hooks.WriteAllowed = hooks.PlayAllowed;
  hooks.SelectTracks = [this](TIntegerList &Ids) {
    return TSelectDBTrackForm::SelectTracks(FForm.FDataModules->Collection(), Ids, &FForm);
  };
  // Turns files into distinct albums, so that an album is summed up once however many of its files
  // changed. Example: files whose albums are 7, 7, -1 and 9 give the list 7, 9; -1 stands for a
  // file without a stored album and is left out.
  hooks.UpdateAlbumSummaries = [this](const QStringList &Files) {
    TIntegerList albums;
    for (const QString &file : Files)
      if (const int album = FForm.FDataModules->Collection().GetAlbumIdByFileName(file);
          album != -1 && albums.IndexOf(album) < 0)
        albums.Add(album);
    TBatchTagActions::UpdateAlbumSummaries(albums);
  };
  // The caption belongs to the placeholder around the view. Its address is captured, not the
  // reference parameter, so the placeholder has to live as long as the view can call this.
  hooks.SetCaption = [host = &Host](const QString &Caption) { host->SetCaption(Caption); };
  hooks.BrowserContainer = [this]() -> const IQueueRowSource * {
    return FForm.FDatabaseList ? FForm.FDatabaseList->Container() : nullptr;
  };
  hooks.ActiveBrowserSubView = [this] { return FForm.FBrowserFrame->GetActiveSubViewNumber(); };
  // The queue uses action names of its own, such as "EditTagsAction" where runFileTool knows
  // "TagEditor", so its calls cannot be passed to runFileTool unchanged. A name that is not listed
  // here does nothing.
  hooks.RunTool = [this](const QString &Tool, TToolFileList &Files) {
    if (Tool == QLatin1String("EditTagsAction"))
      FForm.FActionModule->TagEditors().EditFiles(Files);
    else if (Tool == QLatin1String("TEsmAction"))
      FForm.FActionModule->TagEditors().EditFilesInSpreadsheet(Files);
    else if (Tool == QLatin1String("RenameFilesAction"))
      FForm.FActionModule->ToolLaunchers().ShowFileRenameWizard(Files);
    else if (Tool == QLatin1String("InternalCDBAction"))
      FForm.FActionModule->ToolLaunchers().ShowBurnCDWizard(Files);
    else if (Tool == QLatin1String("AnalyzeFilesAction")) {
      QStringList names;
      for (int i = 0; i < Files.GetCount(); ++i)
        names << Files.GetFileName(i);
      FForm.FActionModule->ToolLaunchers().AnalyzeSelectedFiles(names);
    }
  };
  // From here on several hooks check for their module first and answer null, false or nothing
  // without it, so the queue view may call them while the data or action modules are not there.
  hooks.Collection = [this]() -> TLumoraDataModule * {
    return FForm.FDataModules ? &FForm.FDataModules->Collection() : nullptr;
  };
  // Completes a request with what the queue view does not know itself: the collection's connection
  // data and the playing track to go by. On false the request is unchanged and must not be
  // started.
  hooks.PrepareAutoEnqueue = [this](TAutoEnqueueRequest &Request) {
    if (!FForm.FDataModules)
      return false;
    Request.Connection = FForm.FDataModules->Collection().DBEConnection().Info();
    // Held in one local copy, so that artist, genre and year are taken from the same track even if
    // another one starts meanwhile.
    const TNowPlayingData playing = GetNowPlayingMetaDataManager().Data();
    Request.Artist = playing.Artist;
    Request.Genre = playing.Genre;
    // An unknown year given as a negative number becomes 0: -1 turns into 0, while 1994 stays
    // 1994.
    Request.Year = qMax(0, playing.ReleaseYear);
    return true;
  };
  // Each of the three menus may be null when the caller does not want it. The first two are filled
  // by a single call, which is made if at least one is given, so the other may go in as null.
  hooks.FillPlaylistMenus = [this](QMenu *AddTo, QMenu *Play, QMenu *Smart) {
    if (!FForm.FActionModule)
      return;
    if (AddTo || Play)
      FForm.FActionModule->PlaylistMenus().FillAddToPlaylistMenu(AddTo, Play, true, false);
    if (Smart)
      FForm.FActionModule->PlaylistMenus().FillSmartPlaylistMenu(Smart);
  };
  hooks.EnqueueSimilar = [this](int DetailId) {
    if (FForm.FActionModule)
      FForm.FActionModule->PlaylistMenus().EnqueueSimilar(DetailId);
  };
  hooks.PlayerTakesLists = [] { return L2Global() && L2Global()->Settings().GetPlayerType() == 3; };
  // The host and its player are both checked, as either can be missing; the list is then dropped
  // without a message.
  hooks.SendToPlayer = [](const QString &ListName, const QStringList &Files) {
    if (TPlayerHost::Get() && TPlayerHost::Get()->Player())
      TPlayerHost::Get()->Player()->SendToPlayer(ListName, Files);
  };
  hooks.ProgramAction = [this](const QString &Name) {
    return FForm.FActionModule ? FForm.FActionModule->FindAction(Name) : nullptr;
  };
  // The hooks must all be set by now, since the view gets them here at its creation. The playlist
  // module is passed by reference and stays owned elsewhere.
  FForm.FQueueView = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TNowPlayingFrame>(true, *playlists, hooks);
  return FForm.FQueueView;
}
