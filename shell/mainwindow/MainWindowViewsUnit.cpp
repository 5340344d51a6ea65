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
#include "player/AbstractPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/mainwindow/MainMenusUnit.h"
#include "shell/PlayerHostUnit.h"
#include "platform/ipc/TerminationSignal.h"
#include "shell/LumoraControllerUnit.h"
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

class TLumoraMainForm::TViewFactory : public IBrowserViewFactory
{
public:
  explicit TViewFactory(TLumoraMainForm &Window) : FWindow(Window) {}

  TLumoraAbstractBrowserSubViewFrame *CreateView(TBrowserViewKind Kind, TLumoraPlaceholderSubView &Host) override
  {
    switch (Kind) {
    case TBrowserViewKind::DatabaseList: return FWindow.createDatabaseList();
    case TBrowserViewKind::Thumbnails: return FWindow.createThumbnailBrowser();
    case TBrowserViewKind::FileBrowser: return FWindow.createFileBrowser();
    case TBrowserViewKind::MusicLibrary: return FWindow.createMusicLibrary();
    case TBrowserViewKind::AlbumBrowser: return FWindow.createAlbumBrowser();
    case TBrowserViewKind::ArtistBrowser: return FWindow.createArtistBrowser();
    case TBrowserViewKind::SimpleSearch: return FWindow.createSimpleSearch();
    case TBrowserViewKind::InformationStart: return FWindow.createMIBFrame();
    case TBrowserViewKind::QuickEdit: return FWindow.createQuickEdit();
    case TBrowserViewKind::Summary: return FWindow.createSummary();
    case TBrowserViewKind::NowPlayingPage: return FWindow.createEARFrame();
    case TBrowserViewKind::InformationPages: return FWindow.createInformationBrowser();
    case TBrowserViewKind::Playlists: return FWindow.createPlaylistBrowser();
    case TBrowserViewKind::Queue: return FWindow.createQueueView(Host);
    }
    return nullptr;
  }

private:
  TLumoraMainForm &FWindow;
};

void TLumoraMainForm::createViews()
{
  TViewFactory views(*this);
  FBrowserFrame->CreateViews(views);
}

namespace {

// Asks the information plug-ins about an artist through "Download Information"; false when there
// is none to ask or the user cancelled.
bool DownloadArtistInformation(TPluginController &Plugins, const QString &Artist, QString *PictureFile)
{
  if (Plugins.GetPluginCount() == 0)
    return false;
  TPluginQueryInput input;
  input.Artist = Artist;
  TPluginQueryResults results;
  if (!TPluginQueryExForm::ExecuteOne(Plugins, qkArtist, input, results))
    return false;
  if (PictureFile)
    *PictureFile = results.Artist.PictureFile;
  return true;
}

// Whether an id a page hands to the program names a stored row of the collection.
TLumoraPageExternal::TRowCheck PageRowCheck(TLumoraDataModule &Collection)
{
  return [&Collection](TLumoraPageExternal::TRowKind Kind, int Id) {
    // A genre category is looked up among the genre styles, by the id the pages give it.
    using TKind = TLumoraDataModule::TItemKind;
    static const TKind kKinds[] = {TKind::Album, TKind::Track, TKind::GenreStyle, TKind::GenreStyle};
    try {
      return Collection.ItemExists(kKinds[Kind], Id);
    } catch (const std::exception &) {
      return false;
    }
  };
}

} // namespace

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createDatabaseList()
{
  TDatabaseBrowserFileListView::TServices services;
  services.Collection = &FDataModules->Collection();
  services.Management = &FDataModules->Management();
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.ActiveSubViewNumber = [this] { return FBrowserFrame->GetActiveSubViewNumber(); };
  // The playlist the playlist browser shows in the list.
  services.FocusedPlaylistId = [this] { return FPlaylistFrame ? FPlaylistFrame->FocusedPlaylistId() : -1; };
  services.FlushQuickTagEditorCache = &TTagEditorActions::FlushQuickEdits;
  services.PlaySubtrack = [this](const QString &FileName, int Track) {
    if (FController)
      FController->PlaySubtrack(Track, FileName);
  };
  services.LaunchDefaultApplication = [this] { FActionModule->AppLinks().LaunchDefaultApplication(); };
  services.FillPlaylistMenus = [this](QMenu *AddTo, QMenu *Play, QMenu *Smart) {
    FillPlaylistSubmenus(*FActionModule, AddTo, Play, Smart);
  };
  services.FillAppLinkSubmenu = [this](QMenu *Menu) { FActionModule->AppLinks().FillAppLinkSubmenu(Menu); };
  FDatabaseList = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TDatabaseBrowserFileListView>(true, services);
  // The frame frees its placeholder views and so the list inside.
  return FDatabaseList;
}

void TLumoraMainForm::fillAlbumCommandServices(TAlbumCommandServices &Services)
{
  Services.Collection = &FDataModules->Collection();
  Services.AlbumView = &FDataModules->AlbumView();
  Services.Management = &FDataModules->Management();
  Services.Queue = FDataModules->Playlists();
  Services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  Services.DialogParent = this;
  Services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  UsePluginWindowsForAlbumCommands(Services, TPluginQueryHost::Of(FDataModules->Plugins()));
  Services.LoadPictureFromTags = [this](int AlbumID) {
    return FActionModule->Categories().LoadAlbumPictureFromTags(AlbumID);
  };
}

void TLumoraMainForm::applyFrontCover(const QString &PictureFile, int AlbumID)
{
  TBatchTagActions &tags = FActionModule->BatchTags();
  tags.SetFrontCoverFile(PictureFile);
  if (AlbumID == -1) {
    if (QAction *apply = FActionModule->FindAction(QStringLiteral("actApplyFrontCover")))
      apply->trigger();
  } else {
    tags.ApplyCoverToAlbum(AlbumID);
  }
}

void TLumoraMainForm::runFileTool(const QString &Tool, TToolFileList &Files)
{
  QStringList names;
  for (int i = 0; i < Files.GetCount(); ++i)
    names << Files.GetFileName(i);
  if (Tool == QLatin1String("TagEditor"))
    FActionModule->TagEditors().EditFiles(Files);
  else if (Tool == QLatin1String("TagEditorSm"))
    FActionModule->TagEditors().EditFilesInSpreadsheet(Files);
  else if (Tool == QLatin1String("FileRenameWizard"))
    FActionModule->ToolLaunchers().ShowFileRenameWizard(Files);
  else if (Tool == QLatin1String("MP3Analyzer"))
    FActionModule->ToolLaunchers().AnalyzeSelectedFiles(names);
  else if (Tool == QLatin1String("TagExaminer") && !names.isEmpty())
    FActionModule->TagEditors().ExamineFile(names.first());
  else if (Tool == QLatin1String("CDBurnWizard"))
    FActionModule->ToolLaunchers().ShowBurnCDWizard(Files);
}

void TLumoraMainForm::runOnStatement(const QString &Command, const TSqlCondition &Statement)
{
  if (Command == QLatin1String("ExportPlaylist")) {
    FActionModule->PlaylistMenus().ExportPlaylist(Statement);
    return;
  }
  static const QHash<QString, QString> kTools = {
      {QStringLiteral("TagEditor"), QStringLiteral("TagEditor")},
      {QStringLiteral("SpreadsheetTagEditor"), QStringLiteral("TagEditorSm")},
      {QStringLiteral("FileRenameWizard"), QStringLiteral("FileRenameWizard")},
      {QStringLiteral("AnalyzeFiles"), QStringLiteral("MP3Analyzer")}};
  const QString tool = kTools.value(Command);
  if (tool.isEmpty())
    return;
  // Renaming and analysing need the files themselves; the tag editors show a missing one as such.
  const bool existingOnly = Command == QLatin1String("FileRenameWizard") || Command == QLatin1String("AnalyzeFiles");
  TToolFileList files;
  for (const TLumoraDataModule::TStatementTrack &track : FDataModules->Collection().GetStatementTracks(Statement))
    if (!existingOnly || QFileInfo::exists(track.FileName))
      files.AddFile(track.FileName, track.DetailId, true);
  if (files.GetCount() > 0)
    runFileTool(tool, files);
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createThumbnailBrowser()
{
  TThumbnailBrowserFileList::TServices services;
  services.Collection = &FDataModules->Collection();
  services.AlbumView = &FDataModules->AlbumView();
  services.TrackContainer = [this]() -> TVXADBEContainer * {
    return FDatabaseList ? FDatabaseList->Container() : nullptr;
  };
  services.SummaryShown = [this] { return FBrowserFrame->IsSummaryShown(); };
  services.InformationBrowserShown = [this] { return FBrowserFrame->IsInformationBrowserActive(); };
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.LaunchDefaultApplication = [this] { FActionModule->AppLinks().LaunchDefaultApplication(); };
  FThumbnailBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TThumbnailBrowserFileList>(true, services);
  TThumbnailBrowserActions::TServices commands;
  fillAlbumCommandServices(commands);
  commands.ApplyFrontCover = [this](const QString &PictureFile, int AlbumID) {
    applyFrontCover(PictureFile, AlbumID);
    FActionModule->TagWriteBack().StartTagUpdate();
  };
  commands.RunTool = [this](const QString &Tool, TToolFileList &Files) { runFileTool(Tool, Files); };
  new TThumbnailBrowserActions(*FThumbnailBrowser, commands);
  return FThumbnailBrowser;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createFileBrowser()
{
  TFBFileList::TServices services;
  services.Collection = &FDataModules->Collection();
  services.Queue = FDataModules->Playlists();
  services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  services.RunTool = [this](const QString &Tool, TToolFileList &Files) { runFileTool(Tool, Files); };
  services.AddToDatabase = [this](const QString &, TToolFileList &Files) {
    FActionModule->AddSync().AddFoldersToDatabase(Files, QString(), false, -1);
  };
  services.MoveFiles = [this](const QStringList &Files, const QString &Folder) {
    FActionModule->FileOperations().MoveFilesToFolder(Files, Folder);
  };
  services.CopyFiles = [this](const QStringList &Files, const QString &Folder) {
    FActionModule->FileOperations().CopyFilesToFolder(Files, Folder);
  };
  services.LaunchDefaultApplication = [this] { FActionModule->AppLinks().LaunchDefaultApplication(); };
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.RunPendingJobs = [this] { FActionModule->PendingJobs().RunPendingJobs(); };
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  services.FillAppLinkSubmenu = [this](QMenu *Menu) { FActionModule->AppLinks().FillAppLinkSubmenu(Menu); };
  FFileBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TFBFileList>(true, services);
  return FFileBrowser;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createMusicLibrary()
{
  TCustomBrowserViewFrame::TServices services;
  services.Collection = &FDataModules->Collection();
  services.Management = &FDataModules->Management();
  services.Playlists = FDataModules->Playlists();
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  const auto selectedNodes = [this] {
    return FDatabaseList ? FDatabaseList->Container()->SelectedNodes() : QList<TTrackNode *>();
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
  services.SynchronizeVolume = [this](int VolumeId) { FActionModule->AddSync().SynchronizeVolume(VolumeId); };
  services.SynchronizeFolder = [this](const QString &Folder) { FActionModule->AddSync().SynchronizeFolder(Folder); };
  services.CopyFileBrowserFilesTo = [this](const QString &Folder) {
    if (FFileBrowser)
      FFileBrowser->CopySelectedFilesTo(Folder);
  };
  services.MoveFileBrowserFilesTo = [this](const QString &Folder) {
    if (FFileBrowser)
      FFileBrowser->MoveSelectedFilesTo(Folder);
  };
  FMusicLibrary = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TCustomBrowserViewFrame>(true, services);
  return FMusicLibrary;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createAlbumBrowser()
{
  TAlbumViewDataModule &albums = FDataModules->AlbumView();
  albums.SetCollection(&FDataModules->Collection());
  albums.ThumbnailQuality = [] { return Settings().GetThumbnailQuality(); };
  albums.OnThumbnailLoaded = [] { FireBrowserEvent(BrowserEvent::evAlbumPictureDownloaded); };
  albums.SetCacheCapacity(thumbnailCacheCapacity(Settings().GetThumbnailCacheMaxAB()));
  TAlbumBrowserViewFrame::TServices services;
  fillAlbumCommandServices(services);
  services.ApplicationReady = [] { return Session().MainFormBuilt(); };
  services.TrackList = [this]() -> const IQueueRowSource * {
    return FDatabaseList ? FDatabaseList->Container() : nullptr;
  };
  services.IsTrackListDrag = [this](const QObject *Source) {
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    return container && Source && (container->IsDragging() || Source == container->GetTree());
  };
  services.AddSelectionToAlbum = [this](int AlbumID) { FActionModule->BatchTags().AddSelectionToAlbum(AlbumID); };
  services.ApplyFrontCover = [this](const QString &PictureFile, int AlbumID) { applyFrontCover(PictureFile, AlbumID); };
  services.StartPendingTagWrites = [this] { FActionModule->TagWriteBack().StartTagUpdate(); };
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  FAlbumBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TAlbumBrowserViewFrame>(true, services);
  return FAlbumBrowser;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createArtistBrowser()
{
  if (!FArtistViewModule)
    return nullptr;
  TArtistViewDataModule &artists = *FArtistViewModule;
  artists.SetCollection(&FDataModules->Collection());
  artists.ThumbnailQuality = [] { return Settings().GetThumbnailQuality(); };
  artists.SetThumbnailCacheMax(thumbnailCacheCapacity(Settings().GetThumbnailCacheMaxARB()));
  TArtistBrowserFrame::TServices services;
  services.Collection = &FDataModules->Collection();
  services.ArtistView = &artists;
  services.Queue = FDataModules->Playlists();
  services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  services.AlbumView = &FDataModules->AlbumView();
  services.TrackList = [this]() -> const IQueueRowSource * {
    return FDatabaseList ? FDatabaseList->Container() : nullptr;
  };
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.IsTrackListDrag = [this](const QObject *Source) {
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    return container && Source && (container->IsDragging() || Source == container->GetTree());
  };
  services.SetArtistOfSelectedTracks = [this](const QString &Artist) {
    FActionModule->BatchTags().SetArtistOfSelection(Artist);
  };
  services.DownloadArtistInformation = [this](const QString &Artist, QString &PictureFile) {
    return DownloadArtistInformation(FDataModules->Plugins(), Artist, &PictureFile);
  };
  services.TrackListLoading = [this] { return FDatabaseList && FDatabaseList->Container()->IsFilling(); };
  if (L2Global()->GetMIBDataModule())
    services.EditArtistInfo = [this](int ArtistID, const QString &ArtistName, int Page) {
      return editArtistInfo(ArtistID, ArtistName, Page);
    };
  FArtistBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TArtistBrowserFrame>(true, services);
  return FArtistBrowser;
}

bool TLumoraMainForm::editArtistInfo(int ArtistID, const QString &ArtistName, int Page)
{
  TMIBDataModule *information = L2Global() ? L2Global()->GetMIBDataModule() : nullptr;
  if (!information)
    return false;
  TEditArtistInfoHooks hooks;
  hooks.RefreshArtist = [this](int ID) {
    if (FArtistViewModule)
      FArtistViewModule->RefreshArtist(ID);
  };
  hooks.OpenWebPage = [](const QString &Url) { return TL2Global::ShellOpen(Url); };
  hooks.ShowOptions = [this](int Page) { FActionModule->ToolLaunchers().ShowOptions(Page); };
  // A running adding job waits while the editor saves, and brings the artist tables up to date itself.
  if (FActionModule && FActionModule->AddSync().AddJobRunning()) {
    hooks.SuspendAddFiles = [this] { FActionModule->AddSync().SuspendAddThread(); };
    hooks.ResumeAddFiles = [this] { FActionModule->AddSync().ResumeAddThread(); };
  } else {
    hooks.UpdateArtistTables = [this] { FDataModules->Management().UpdateArtistsAndGenres(); };
  }
  hooks.RefreshFileRow = [this](const QString &FileName) {
    QString error;
    FDataModules->Management().DBUpdateMP3DetailByFilename(FileName, error);
    if (!error.isEmpty())
      LogMessage(error, llWarning);
  };
  hooks.SortOrderValues = [] {
    QStringList values;
    GetContentCache().GetContent(QStringLiteral("cn_artistsortorder"), values);
    return values;
  };
  if (FDataModules->Plugins().GetPluginCount() > 0)
    hooks.DownloadArtistInformation = [this](const QString &Artist) {
      return DownloadArtistInformation(FDataModules->Plugins(), Artist, nullptr);
    };
  return TEditArtistInfoForm::Execute(*information, ArtistID, ArtistName, Page, std::move(hooks), this);
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createQuickEdit()
{
  TQuickEditFrame::TServices services;
  services.Management = &FDataModules->Management();
  services.Collection = &FDataModules->Collection();
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  // The lists read the changed or renamed file again; the player host reads the playing track's
  // data again when it is that file, and the queue renews its entries of it.
  services.FileChanged = [](const QString &FileName) {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evQuickEditSaved, FileName, nullptr);
  };
  services.RenameInList = [this](const QString &OldName, const QString &NewName) {
    if (FDatabaseList)
      FDatabaseList->RenameFileRow(OldName, NewName);
  };
  FQuickEdit = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TQuickEditFrame>(true, services);
  return FQuickEdit;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createSummary()
{
  TSummaryViewFrame::TServices services;
  services.Shown = [this] {
    return L2Global()->IsSubView3Active() && FBrowserFrame->RightSidebar() &&
           !FBrowserFrame->RightSidebar()->isHidden();
  };
  // While the file browser shows, the selection is its list's, and its files are found in the
  // collection by their names.
  const auto summaryContainer = [this]() -> const TVXAContainer * {
    if (Session().FileBrowserActive())
      return FFileBrowser ? FFileBrowser->GetContainer() : nullptr;
    return FActionModule->GetBrowserContainer();
  };
  services.HasTracks = [summaryContainer] { return summaryContainer() != nullptr; };
  services.Selection = [summaryContainer] {
    TSelectionStruct summary;
    if (const TVXAContainer *container = summaryContainer())
      container->GetSelectionSummary(summary);
    return summary;
  };
  services.SelectedTrackId = [this](const QString &FileName) {
    if (Session().FileBrowserActive())
      return FileName.isEmpty() ? -1 : FDataModules->Collection().GetDetailIdByFileName(FileName);
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    const QList<TL2ListItem> items = container ? container->SelectedItems() : QList<TL2ListItem>();
    return items.isEmpty() ? -1 : items.first().DatabaseID;
  };
  services.TrackXml = [this](int DetailId) {
    QString xml;
    TTrackRenderClass::RenderXML(FDataModules->DatabaseSession(), DetailId, L2Global()->GetTempFolder(), xml,
                                 QStringLiteral("UTF-8"));
    return xml;
  };
  services.TemplateFolder = [] {
    return L2Global()->GetSummaryTemplateFolder() + Settings().GetSummaryTemplate() + QLatin1Char('/');
  };
  // With no track selected, the album browser and the music library answer with the summary of
  // their focused album or node.
  services.NavigationSummary = [this] {
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    if (container && container->GetSelectedCount() > 0)
      return false;
    const int view = FBrowserFrame->GetActiveSubViewNumber();
    if (view == kAlbumBrowserView)
      FireBrowserEvent(evAlbumSummaryRequest);
    else if (view == kMusicLibraryView && !Session().FileBrowserActive())
      FireBrowserEvent(evNodeSummaryRequest);
    else
      return false;
    return true;
  };
  services.AlbumXml = [this](TLumoraEventObject *Sender, const QString &PicturePrefix) {
    QString xml;
    if (const auto *album = dynamic_cast<const TDBAlbumItem *>(Sender))
      album->GetAlbumXML(PicturePrefix, xml, FDataModules->AlbumView());
    return xml;
  };
  services.ArtistXml = [this](TLumoraEventObject *Sender, const QString &PicturePrefix) {
    QString xml;
    const auto *artist = dynamic_cast<const TArtistDBItem *>(Sender);
    if (!artist)
      return xml;
    TArtistDBItem::TRelationsXML relations;
    if (TMIBDataModule *information = L2Global()->GetMIBDataModule())
      relations = [information](int ArtistID) {
        QString aka, members, memberOf;
        information->GetAKAXML(ArtistID, aka);
        information->GetMemberXML(ArtistID, members);
        information->GetMemberOfXML(ArtistID, memberOf);
        return aka + QLatin1Char('\n') + members + QLatin1Char('\n') + memberOf;
      };
    artist->GetArtistXML(PicturePrefix, xml, FDataModules->Collection(), relations);
    return xml;
  };
  services.TempFolder = L2Global()->GetTempFolder();
  services.StoredRow = PageRowCheck(FDataModules->Collection());
  FSummary = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSummaryViewFrame>(true, services);
  return FSummary;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createInformationBrowser()
{
  TMIBBrowserFileList::TServices services;
  services.RunAction = [this](const QString &Name) {
    if (QAction *action = FActionModule->FindAction(Name))
      action->trigger();
  };
  services.ProgramAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.InformationBrowserActive = [] { return L2Global()->IsInformationBrowserActive(); };
  services.PlayerMode = [] { return Session().PlayerMode(); };
  // The automation object is made later and handed to the pages' bridge then.
  services.StoredRow = PageRowCheck(FDataModules->Collection());
  services.AlbumFolder = [this](int AlbumId) { return FDataModules->Collection().GetAlbumFolder(AlbumId); };
  services.ExploreFolder = [](const QString &Folder) { TL2Global::ShellExplore(Folder); };
  const auto playlists = [this] { return dynamic_cast<TLumoraPLSDataModule *>(FDataModules->Playlists()); };
  services.RandomArtistId = [playlists] { return playlists() ? playlists()->GetRandomArtistId() : -1; };
  services.RandomAlbumId = [playlists] { return playlists() ? playlists()->GetRandomAlbumId(-1) : -1; };
  services.DownloadArtistInformation = [this](const QString &Artist) {
    return DownloadArtistInformation(FDataModules->Plugins(), Artist, nullptr);
  };
  // "Download Plugins": the program's download page.
  services.OpenPluginsPage = [] { TL2Global::ShellOpen(TL2Global::GetDownloadURL()); };
  services.StatisticsPicture = [](quint8 Mode, const QString &Key, const QString &Caption) {
    QString picture;
    GetChartProducerForm().ProduceChart(Mode, Key, picture, Caption);
    return picture;
  };
  FInformationPages = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBBrowserFileList>(true, services);
  if (auto *bar = FBrowserFrame->findChild<QMenuBar *>(QStringLiteral("MainMenuBar"))) {
    QMenu *tools = FBrowserFrame->MainMenu(QStringLiteral("ToolsMenu"));
    for (QMenu *menu : {FInformationPages->EditMenu(), FInformationPages->SearchMenu()}) {
      QAction *entry = tools ? bar->insertMenu(tools->menuAction(), menu) : bar->addMenu(menu);
      entry->setVisible(false);
      FInformationMenus << entry;
    }
    // The page's own tools ("Manage Genres..." and its siblings) have no other place in the menus.
    if (tools) {
      QAction *entry = tools->insertMenu(tools->actions().value(0), FInformationPages->ToolsMenu());
      entry->setText(QStringLiteral("Music Information Browser"));
      entry->setVisible(false);
      FInformationMenus << entry;
    }
  }
  return FInformationPages;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createSimpleSearch()
{
  TSimpleSearchBrowserViewFrame::TServices services;
  services.Collection = &FDataModules->Collection();
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.LastFillCancelled = [this] { return FDatabaseList && FDatabaseList->Container()->FillCancelled(); };
  FSimpleSearch = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSimpleSearchBrowserViewFrame>(true, services);
  return FSimpleSearch;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createMIBFrame()
{
  // The start frame only sends events; it answers none.
  FMIBFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBFrame>(false);
  return FMIBFrame;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createEARFrame()
{
  TEARFrame::TServices services;
  services.CurrentDocument = [] { return GetNowPlayingMetaDataManager().GetPageFile(); };
  services.PaneShown = [this] {
    return L2Global()->IsSubView4Active() && FBrowserFrame->RightSidebar() &&
           !FBrowserFrame->RightSidebar()->isHidden();
  };
  // The browser with its side bar on the screen: a page that arrives while it is not is shown later.
  services.DetailsShown = [this] {
    return FBrowserFrame->isVisible() && FBrowserFrame->RightSidebar() && FBrowserFrame->RightSidebar()->isVisible();
  };
  services.TemplateFolders = [] { return QStringList{GetNowPlayingMetaDataManager().Host().TemplateFolder()}; };
  services.StoredRow = PageRowCheck(FDataModules->Collection());
  services.TempFolder = L2Global()->GetTempFolder();
  FEARFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TEARFrame>(true, services);
  connect(&GetNowPlayingMetaDataManager(), &TNowPlayingMetaDataManager::PageReady, FEARFrame,
          [this] { FEARFrame->Reload(); });
  return FEARFrame;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createPlaylistBrowser()
{
  TPlaylistFrame::TServices services;
  services.Connection = &FDataModules->Collection().DBEConnection();
  services.Playlists = FDataModules->Playlists();
  services.SmartPlaylistFolder = [] { return L2Global()->GetSmartPlaylistsTemplateFolder(); };
  services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  services.ClearPlaylistOnPlay = [] { return Settings().GetClearPlaylistOnPlay(); };
  services.ApplicationStarted = [] { return Session().MainFormBuilt(); };
  services.SetShowsPlaylist = [this](bool Value) {
    if (FDatabaseList)
      FDatabaseList->Container()->SetPlaylistMode(Value);
  };
  services.TrackList = [this]() -> TVXAContainer * { return FDatabaseList ? FDatabaseList->Container() : nullptr; };
  services.ProgramAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.ExportTracks = [this](const TSqlCondition &Tracks) {
    FActionModule->PlaylistMenus().ExportPlaylist(Tracks);
  };
  FPlaylistFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TPlaylistFrame>(true, services);
  return FPlaylistFrame;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraMainForm::createQueueView(TLumoraPlaceholderSubView &Host)
{
  TPLSDataModule *playlists = GetPLSDataModule();
  if (!playlists)
    return nullptr;
  TNowPlayingFrame::THooks hooks;
  hooks.PlayAllowed = [this] { return FActionModule->CheckPartyModeAccess(); };
  hooks.WriteAllowed = hooks.PlayAllowed;
  hooks.SelectTracks = [this](TIntegerList &Ids) {
    return TSelectDBTrackForm::SelectTracks(FDataModules->Collection(), Ids, this);
  };
  hooks.UpdateAlbumSummaries = [this](const QStringList &Files) {
    TIntegerList albums;
    for (const QString &file : Files)
      if (const int album = FDataModules->Collection().GetAlbumIdByFileName(file);
          album != -1 && albums.IndexOf(album) < 0)
        albums.Add(album);
    TBatchTagActions::UpdateAlbumSummaries(albums);
  };
  hooks.SetCaption = [host = &Host](const QString &Caption) { host->SetCaption(Caption); };
  hooks.BrowserContainer = [this]() -> const IQueueRowSource * {
    return FDatabaseList ? FDatabaseList->Container() : nullptr;
  };
  hooks.ActiveBrowserSubView = [this] { return FBrowserFrame->GetActiveSubViewNumber(); };
  hooks.RunTool = [this](const QString &Tool, TToolFileList &Files) {
    if (Tool == QLatin1String("EditTagsAction"))
      FActionModule->TagEditors().EditFiles(Files);
    else if (Tool == QLatin1String("TEsmAction"))
      FActionModule->TagEditors().EditFilesInSpreadsheet(Files);
    else if (Tool == QLatin1String("RenameFilesAction"))
      FActionModule->ToolLaunchers().ShowFileRenameWizard(Files);
    else if (Tool == QLatin1String("InternalCDBAction"))
      FActionModule->ToolLaunchers().ShowBurnCDWizard(Files);
    else if (Tool == QLatin1String("AnalyzeFilesAction")) {
      QStringList names;
      for (int i = 0; i < Files.GetCount(); ++i)
        names << Files.GetFileName(i);
      FActionModule->ToolLaunchers().AnalyzeSelectedFiles(names);
    }
  };
  hooks.Collection = [this]() -> TLumoraDataModule * { return FDataModules ? &FDataModules->Collection() : nullptr; };
  hooks.PrepareAutoEnqueue = [this](TAutoEnqueueRequest &Request) {
    if (!FDataModules)
      return false;
    Request.Connection = FDataModules->Collection().DBEConnection().Info();
    const TNowPlayingData playing = GetNowPlayingMetaDataManager().Data();
    Request.Artist = playing.Artist;
    Request.Genre = playing.Genre;
    Request.Year = qMax(0, playing.ReleaseYear);
    return true;
  };
  hooks.FillPlaylistMenus = [this](QMenu *AddTo, QMenu *Play, QMenu *Smart) {
    if (!FActionModule)
      return;
    if (AddTo || Play)
      FActionModule->PlaylistMenus().FillAddToPlaylistMenu(AddTo, Play, true, false);
    if (Smart)
      FActionModule->PlaylistMenus().FillSmartPlaylistMenu(Smart);
  };
  hooks.EnqueueSimilar = [this](int DetailId) {
    if (FActionModule)
      FActionModule->PlaylistMenus().EnqueueSimilar(DetailId);
  };
  hooks.PlayerTakesLists = [] { return L2Global() && L2Global()->Settings().GetPlayerType() == 3; };
  hooks.SendToPlayer = [](const QString &ListName, const QStringList &Files) {
    if (TPlayerHost::Get() && TPlayerHost::Get()->Player())
      TPlayerHost::Get()->Player()->SendToPlayer(ListName, Files);
  };
  hooks.ProgramAction = [this](const QString &Name) {
    return FActionModule ? FActionModule->FindAction(Name) : nullptr;
  };
  FQueueView = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TNowPlayingFrame>(true, *playlists, hooks);
  return FQueueView;
}
