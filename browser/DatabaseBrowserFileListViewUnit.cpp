/*
 * Shows database tracks in a tree and reacts to the browser events that fill, filter, refresh or
 * empty it. HandleEvent turns an event into a condition, LoadTracks or LoadTracksWhere turns that
 * into a statement, and runQuery hands it to the container, whose signals at the end of a fill
 * lead to fillEnded. Sort order, limit, playlist mode and progress flags must be set before a
 * load, because the load reads them as it starts. UpdateSelectionInfo caches the selection for the
 * status text, and the list's own commands remove or rename what is selected.
 */
#include "browser/DatabaseBrowserFileListViewUnit.h"

#include "browser/dialogs/RemoveItemsFormUnit.h"

#include "core/EventCodes.h"
#include "browser/library/MusicLibraryItemUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/TrackListSql.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/text/FormatUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "core/types/IntegerListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/PlaylistEventItemUnit.h"
#include "browser/tracklist/ColumnTemplateMenuUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ThemeIconsUnit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// These numbers belong to different text tables: the selection and thumbnail ones go to
// GetMiscCountString, the rename ones to GetMiscString and kAddingRunning to GetActionDMString. A
// number is only meaningful together with its lookup function.
enum : int {
  kNoSelection = 58,
  kOneSelected = 59,
  kSeveralSelected = 60,
  kRenameTitle = 151,
  kRenamePrompt = 152,
  kThumbnailCount = 218,
  kRenameFailed = 252,
  kAddingRunning = 4,
};

// Both helpers dereference at once, so the session and the global object have to exist before this
// view is constructed.
TLumoraSession &session() { return *TLumoraSession::GetSession(); }
TRegLumora &settings() { return L2Global()->Settings(); }

// A playlist's name, comment or entries changed.

void fireBrowserEvent(LumoraEvent::TEventCode Code, const QVariant &Value = -1)
{
  // The sender is null here, so handlers that cast the sender to a payload class find none and
  // must live with the value alone.
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, nullptr);
}

void showStatus(const QString &Text) { TL2Global::ShowStatusText(Text, 3, -1); }

// Qt keeps override cursors on a stack, so nested instances each take back one cursor and do not
// cancel each other. The destructor also restores it after an early return or an exception.
class TWaitCursor
{
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ============================================================================ construction

TDatabaseBrowserFileListView::TDatabaseBrowserFileListView(TServices Services) : FServices(std::move(Services))
{
  setObjectName(QStringLiteral("DatabaseBrowserFileListView"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VSTDBE"));
  layout->addWidget(FTree);
  // The container works on the tree and therefore has to be made after it.
  FContainer = std::make_unique<TVXADBEContainer>(FTree);
  FContainer->CreateWithParamsFile(settings().GetAutofitColumns(), settings().GetItalicize(),
                                   settings().GetColumnFile());
  FTree->setIndentation(18);
  FTree->setRootIsDecorated(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The tree is watched for keys and focus, its viewport for focus only; eventFilter tells the two
  // apart.
  FTree->installEventFilter(this);
  FTree->viewport()->installEventFilter(this);
  // A view has a selection model only once it has a model, so this connection has to follow the
  // creation of the container. Setting another model later would bring a new selection model
  // without this connection.
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TDatabaseBrowserFileListView::selectionChanged);
  // The action does not exist yet at this point. The lambda reads the member at the time of the
  // double click, when buildActions has long filled it.
  connect(FTree, &QTreeView::doubleClicked, this, [this] { FDoubleClickAction->trigger(); });
  // Rows of files with sub-tracks expand; the container reads their sub-tracks then.
  connect(FContainer.get(), &TVXADBEContainer::FillFinished, this, [this] { fillEnded(); });
  // A failed fill takes the same way out as a finished one. Otherwise the session would stay busy
  // and a pending evNodeLoaded would not be sent.
  connect(FContainer.get(), &TVXADBEContainer::FillFailed, this, [this] { fillEnded(); });
  // The order matters: buildMenus inserts the remove and rename actions made by buildActions, and
  // UpdateRemoveActions sets the state of both.
  buildActions();
  buildMenus();
  UpdateRemoveActions();
}

TDatabaseBrowserFileListView::~TDatabaseBrowserFileListView()
{
  // The container saves changed columns into its file while the tree still exists.
  FContainer.reset();
}

void TDatabaseBrowserFileListView::buildActions()
{
  // The action is a child of this view and is also added to it, so a shortcut given to it works
  // only while the focus is in the view or one of its children.
  auto add = [this](const char *Name, const QString &Text) {
    auto *action = new QAction(Text, this);
    action->setObjectName(QLatin1String(Name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
  };
  FDoubleClickAction = add("DoubleClickActionAction", QStringLiteral("Play"));
  connect(FDoubleClickAction, &QAction::triggered, this, &TDatabaseBrowserFileListView::doubleClickExecute);
  FRemoveAction = add("RemoveAction", QStringLiteral("Recycle Bin (Remove)"));
  FRemoveAction->setIcon(ThemeIcon(QStringLiteral("user-trash")));
  connect(FRemoveAction, &QAction::triggered, this, &TDatabaseBrowserFileListView::removeExecute);
  FRenameFileAction = add("RenameFileAction", QStringLiteral("Rename File..."));
  connect(FRenameFileAction, &QAction::triggered, this, &TDatabaseBrowserFileListView::renameExecute);
  // Commands of the form without code of their own.
  for (const char *name :
       {"AlbumThumbnailViewAction", "DetailViewAction", "ATVTagEditorAction", "ATVTEsmAction", "PlayAlbumAction"})
    add(name, QString::fromLatin1(name).chopped(6))->setEnabled(false);
}

void TDatabaseBrowserFileListView::buildMenus()
{
  // A missing hook and an unknown name both give nullptr, and callers treat that as "leave the
  // entry out".
  const auto listAction = [this](const char *Name) -> QAction * {
    return FServices.ListAction ? FServices.ListAction(QLatin1String(Name)) : nullptr;
  };
  FContextMenu = new QMenu(this);
  FContextMenu->setObjectName(QStringLiteral("ListviewTBXPopupMenu"));
  // Names without an action are skipped, so a menu can come out shorter or even empty. The lookup
  // happens once, while the menus are built: an action that the program makes later does not
  // appear, so the named actions have to exist before this view does.
  const auto addList = [&](QMenu *Menu, std::initializer_list<const char *> Names) {
    for (const char *name : Names)
      if (QAction *action = listAction(name))
        Menu->addAction(action);
  };
  addList(FContextMenu, {"AddFilesWizardAction"});
  QMenu *tags = FContextMenu->addMenu(QStringLiteral("Tags"));
  addList(tags, {"TagEditorAction", "FileListTaggerAction", "actNewSTE", "actLyrics3TagEditor", "AutoTrackAction",
                 "TagExporterAction", "TagExaminerAction", "SetRatingAction", "SetReleaseTypeAction", "actSetQuality",
                 "SetObscureAction", "ResetPlayCounterAction", "ActionScriptMenuAction"});
  // The object name is derived from the caption by dropping the spaces and adding "Menu": "Remove
  // Fields" gives "RemoveFieldsMenu". Changing a caption therefore changes the name under which
  // the menu can be found.
  const auto addSubmenu = [&](QMenu *Parent, const QString &Caption, std::initializer_list<const char *> Names) {
    QMenu *submenu = Parent->addMenu(Caption);
    submenu->setObjectName(QString(Caption).remove(QLatin1Char(' ')) + QStringLiteral("Menu"));
    addList(submenu, Names);
    return submenu;
  };
  addSubmenu(tags, QStringLiteral("Remove Fields"),
             {"actDeleteArtist", "actDeleteTitle", "actDeleteAlbum", "actDeleteComment", "actDeleteGenre",
              "actDeleteRecYear", "actDeleteRelYear", "actDeleteTrack", "actDeleteCD"});
  addSubmenu(tags, QStringLiteral("Remove Tags"),
             {"actDeleteID31", "actDeleteID32", "actDeleteL3", "actDeleteAPE2", "actDeleteOgg", "actDeleteWMA",
              "actDeleteAllTags"});
  addSubmenu(tags, QStringLiteral("Switch Fields"),
             {"SwitchArtistTitleAction", "SwitchArtistAlbumAction", "SwitchTitleAlbumAction",
              "SwitchTitleSubtitleAction", "SwitchTitleRemixAction", "SwitchCommentTitleAction",
              "SwitchCommentRemixAction", "SwitchAlbumAlbumsubtitleAction", "SwitchRecYearRelYearAction"});
  addSubmenu(tags, QStringLiteral("Copy Tags"), {"CopyID3v1ToID3v2Action", "CopyID3v2ToID3v1Action"});
  QMenu *tools = FContextMenu->addMenu(QStringLiteral("Tools"));
  addList(tools, {"actMPEGAnalyzer", "actFRWizard", "actCDBWizard", "TranscodeAction", "actMLWizardFilelist",
                  "actExtractAttachedPictures"});
  addList(FContextMenu, {"EnqueueAction", "PlayNextAction", "PlayFileListAction"});
  // The playlists there are, read again each time the menu opens.
  QMenu *playlists = FContextMenu->addMenu(QStringLiteral("Playlists"));
  playlists->setObjectName(QStringLiteral("PlaylistContextSpTBXSubmenuItem"));
  QMenu *addTo = playlists->addMenu(QStringLiteral("Add to Playlist"));
  addTo->setObjectName(QStringLiteral("AddToPlaylistMenu"));
  QMenu *play = playlists->addMenu(QStringLiteral("Play Playlist"));
  play->setObjectName(QStringLiteral("PlayPlaylistMenu"));
  QMenu *smart = playlists->addMenu(QStringLiteral("Play Smart Playlist"));
  smart->setObjectName(QStringLiteral("PlaySMPTBXSubmenuItem"));
  playlists->addSeparator();
  addList(playlists, {"ImportPlaylistsAction", "actExportPlaylist"});
  // Nothing is cleared here before the call, so the hook itself has to replace the entries of the
  // previous opening.
  connect(playlists, &QMenu::aboutToShow, this, [this, addTo, play, smart] {
    if (FServices.FillPlaylistMenus)
      FServices.FillPlaylistMenus(addTo, play, smart);
  });
  QMenu *browse = FContextMenu->addMenu(QStringLiteral("Browse && Search"));
  addSubmenu(browse, QStringLiteral("Browse in Music Library"),
             {"FindArtistInMLAction", "FindAlbumInMLAction", "FindTitleInBMLAction", "FindPathInMLAction",
              "FindGenreInMLAction", "FindPublisherInMLAction", "FindRecYearInMLAction", "FindRelYearInMLAction"});
  addList(browse, {"BrowseArtistInArtistBrowserAction", "BrowseAlbumInAlbumBrowserAction"});
  addSubmenu(browse, QStringLiteral("Browse in Music Information Browser"),
             {"BrowseThisArtistAction", "BrowseThisAlbumAction", "BrowseThisTitleAction", "BrowseThisGenreAction",
              "BrowseThisYearAction", "BrowseThisRecYearAction", "BrowseThisPublisherAction"});
  addSubmenu(browse, QStringLiteral("Search"),
             {"FindMoreFromArtistAction", "FindMoreFromSameAlbumAction", "FindMoreFromSameTitleAction",
              "FindMoreFromSameGenreAction", "FindMoreFromSameFolderAction", "FindMoreFromSameRecYearAction",
              "FindMoreFromSameRelYearAction", "FindSimiliarArtistsAction"});
  addList(browse, {"BrowseSourceFolderAction"});
  QMenu *select = FContextMenu->addMenu(QStringLiteral("Select"));
  addList(select, {"SelectAllAction", "SelectNoneAction", "SelectInvertedAction", "SelectUnavailableAction"});
  QMenu *sendTo = FContextMenu->addMenu(QStringLiteral("Send To"));
  addList(sendTo, {"CopyFilesAction", "MoveFilesAction"});
  // The same action object that the Delete key triggers, so its enabled state holds for both ways.
  sendTo->addAction(FRemoveAction);
  addList(sendTo, {"CopyToUserFolderAction", "MoveToAlbumAction", "AddToCategoryAction", "RemoveFromCategoryAction"});
  // The outside programs the collection lists now, run on the selected tracks.
  QMenu *applications = FContextMenu->addMenu(QStringLiteral("External Applications"));
  applications->setObjectName(QStringLiteral("SMExtAppsTBXSubmenuItem"));
  // Filled as the menu opens, and offered only when the collection lists an application.
  connect(FContextMenu, &QMenu::aboutToShow, this, [this, applications] {
    if (FServices.FillAppLinkSubmenu)
      FServices.FillAppLinkSubmenu(applications);
    // The entry shown in the parent menu is the submenu's menuAction, so that is what gets greyed.
    // Without the hook the submenu stays empty and the entry disabled.
    applications->menuAction()->setEnabled(!applications->isEmpty());
  });
  FContextMenu->addSeparator();
  addList(FContextMenu, {"ViewDetailsAction", "ViewThumbnailsAction", "MoveUpAction", "MoveDownAction"});
  FContextMenu->addAction(FRenameFileAction);
  addList(FContextMenu, {"actProperties"});
  // The list's own commands act on the selection: greyed without one, also as the menu opens.
  connect(FContextMenu, &QMenu::aboutToShow, this, &TDatabaseBrowserFileListView::UpdateRemoveActions);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in the coordinates of its viewport, hence the mapping
  // through the viewport and not through the tree, which would be off by the height of the header.
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FContextMenu->popup(FTree->viewport()->mapToGlobal(At)); });

  FHeaderMenu = new QMenu(this);
  FHeaderMenu->setObjectName(QStringLiteral("HeaderTBXPopupMenu"));
  FColumnsMenu = FHeaderMenu->addMenu(QStringLiteral("Columns"));
  connect(FColumnsMenu, &QMenu::aboutToShow, this, &TDatabaseBrowserFileListView::fillColumnsMenu);
  addList(FHeaderMenu, {"actAutoFitColumns", "SortingAction"});
  FTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree->header(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FHeaderMenu->popup(FTree->header()->mapToGlobal(At)); });
}

// Rebuilt at each opening, so the template items are made for the column file in use at that
// moment. clear() deletes only actions that the menu owns; an action owned elsewhere is just taken
// out and can be added again.
void TDatabaseBrowserFileListView::fillColumnsMenu()
{
  FColumnsMenu->clear();
  if (FServices.ListAction)
    if (QAction *configure = FServices.ListAction(QStringLiteral("actConfigureColumns")))
      FColumnsMenu->addAction(configure);
  FColumnsMenu->addSeparator();
  AddColumnTemplateItems(FColumnsMenu, wtkColumnsDBE, FContainer->ColumnFile(), [this](const QString &File) {
    // Indexed by the active view's number minus 1: number 3 stores the file under "SimpleSearch".
    // Number 5 has no entry, and a missing hook gives 0; in both cases the template is applied to
    // the columns but not written to the settings.
    static const char *const kColumnsValues[] = {"AlbumBrowser",    "MusicLibrary", "SimpleSearch",
                                                 "PlaylistBrowser", nullptr,        "ArtistBrowser"};
    const int number = FServices.ActiveSubViewNumber ? FServices.ActiveSubViewNumber() : 0;
    if (number >= 1 && number <= 6 && kColumnsValues[number - 1])
      settings().WriteStringSetting(REG_ROOT + QStringLiteral("Columns"), QLatin1String(kColumnsValues[number - 1]),
                                    File);
    FContainer->CreateColumnsFromFile(File);
  });
}

void TDatabaseBrowserFileListView::UpdateSettings() { FContainer->LoadColors(); }

// Goes through the action, so nothing happens while UpdateRemoveActions has it disabled.
void TDatabaseBrowserFileListView::DeleteSelected() { FRemoveAction->trigger(); }

// ============================================================================ events

void TDatabaseBrowserFileListView::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  // Stays empty for a payload that is not text, such as the -1 that fireBrowserEvent sends by
  // default, so the cases below can use it without testing the type again.
  const QString value = Value.typeId() == QMetaType::QString ? Value.toString() : QString();
  // Loads for an album or an artist: an empty condition empties the list instead of listing all.
  // A condition with bound values (a filter's) arrives as a TSqlCondition, a plain one as text.
  const TSqlCondition condition = Value.typeId() == QMetaType::QString ? TSqlCondition(value)
                                  : Value.canConvert<TSqlCondition>()  ? Value.value<TSqlCondition>()
                                                                       : TSqlCondition();
  // The order has to be stored before LoadTracks, which uses it up. ShowProgress is reset at the
  // end because progressWindowWanted reads it only while the load is being started.
  const auto loadOrEmpty = [&](bool Progress, const QString &Order, bool NodeLoaded) {
    ShowProgress = Progress;
    if (!condition.IsEmpty()) {
      StoredOrderBy = Order;
      FNodeLoadedPending = NodeLoaded;
      LoadTracks(condition);
      UpdateSelectionInfo();
      // The event goes out once, from whichever place comes last: here when no fill is running any
      // more, otherwise from fillEnded. The shared flag keeps the two from both sending it.
      if (FNodeLoadedPending && !FContainer->IsFilling()) {
        FNodeLoadedPending = false;
        fireBrowserEvent(BrowserEvent::evNodeLoaded);
      }
    } else {
      // Nothing was loaded, so evNodeLoaded is not sent on this path, not even for the events that
      // ask for it.
      emptyList();
      UpdateSelectionInfo();
    }
    ShowProgress = false;
  };
  switch (Code) {
  case BrowserEvent::evPlayingRating: updatePlayingRating(); break;
  case BrowserEvent::evFileChanged:
    if (!value.isEmpty())
      FContainer->RefreshFile(value);
    if (FServices.FlushQuickTagEditorCache)
      FServices.FlushQuickTagEditorCache();
    break;
  // Only noted here; the next evRefresh decides whether a load is needed.
  case BrowserEvent::evFilesAdded: FFilesAdded = true; break;
  // Three situations are told apart. A running fill already answers the refresh. A list that has
  // run a statement before repeats it in place. A list that has not run one loads without a
  // condition, but only if files were added and it is still empty. std::exchange clears the mark
  // even when the count test then fails.
  case BrowserEvent::evRefresh:
    // The navigation view refilled the list already when a fill is running now.
    if (FContainer->IsFilling())
      FFilesAdded = false;
    else if (!FLastQuery.IsEmpty())
      reread();
    else if (std::exchange(FFilesAdded, false) && FContainer->GetTotalCount() == 0)
      LoadTracks(TSqlCondition());
    break;
  case BrowserEvent::evDatabaseClosed:
    emptyList();
    UpdateSelectionInfo();
    fireBrowserEvent(BrowserEvent::evThumbnailsFilled);
    break;
  case BrowserEvent::evCountsChanged:
  case BrowserEvent::evFindMoreFromSame: UpdateSelectionInfo(); break;
  case BrowserEvent::evPlayData:
    // The data travels in the sender object. A sender of another class, or none, makes the cast
    // give nullptr and the event is ignored; the cases further down that cast the sender work the
    // same way.
    if (const auto *changer = dynamic_cast<const TPlaycounterChanger *>(Sender))
      FContainer->UpdatePlayData(*changer);
    break;
  case BrowserEvent::evTrackListFilled: ShowSelectionStatus(); break;
  case BrowserEvent::evClearList:
    emptyList();
    UpdateSelectionInfo();
    break;
  case BrowserEvent::evQuickFilter:
  case BrowserEvent::evQuickFilterOff:
    // The filter keeps its values apart from its text: they are bound when the list is loaded.
    if (Code == BrowserEvent::evQuickFilterOff)
      FQuickFilter = TSqlCondition();
    else if (Value.canConvert<TSqlCondition>() && Value.typeId() != QMetaType::QString)
      FQuickFilter = Value.value<TSqlCondition>();
    else
      FQuickFilter = TSqlCondition(value);
    // The collection gets only the text of the filter; the bound values stay in FQuickFilter.
    if (FServices.Collection)
      FServices.Collection->SetBrowserFilter(FQuickFilter.Text());
    // FQuickFilter must be set by now, because LoadTracks joins it to the condition stored by the
    // previous load. A stored whole statement runs unchanged.
    LoadTracks(TSqlCondition(), true);
    ShowSelectionStatus();
    break;
  case BrowserEvent::evLoadAlbum: loadOrEmpty(false, TrackListSql::DiscAndTrackOrder(), false); break;
  case BrowserEvent::evLoadArtist: loadOrEmpty(true, TrackListSql::ArtistOrder(), false); break;
  case BrowserEvent::evLoadNode: loadOrEmpty(false, TrackListSql::DiscAndTrackOrder(), true); break;
  case BrowserEvent::evLoadArtistAlbum: loadOrEmpty(true, TrackListSql::DiscAndTrackOrder(), true); break;
  case BrowserEvent::evLoadRerun: LoadTracks(TSqlCondition(), true); break;
  case BrowserEvent::evLoadCondition:
    LoadTracks(Value.typeId() == QMetaType::QString ? TSqlCondition(value) : Value.value<TSqlCondition>());
    UpdateSelectionInfo();
    break;
  case BrowserEvent::evShowNodeTracks:
    if (const auto *item = dynamic_cast<const TMusicLibraryItem *>(Sender)) {
      // The node's limit (missing files only, or none) holds for this load and the ones after it.
      FContainer->SetLimit(item->Options);
      QuietLoad = item->QuietLoad;
      // A complete statement is passed twice: as the condition, so that it is stored for a later
      // rerun, and as the full SQL, so that it runs now as it stands. Otherwise the last argument
      // is empty and LoadTracks builds the statement.
      LoadTracks(item->Text, false, false, item->IsCompleteSql ? item->Text : TSqlCondition());
      if (!item->Text2.isEmpty() && !FContainer->IsFilling())
        LoadTracksWhere(TSqlCondition(item->Text2));
      UpdateSelectionInfo();
      QuietLoad = false;
    }
    break;
  case BrowserEvent::evShowPlaylistEntries:
    // A playlist in its entries' order (its order is written back), or a smart playlist with its limit.
    if (const auto *item = dynamic_cast<const TPlaylistEventItem *>(Sender)) {
      // All three settings are written each time, so nothing is left over from the playlist shown
      // before. A smart playlist gets the id -1 and its own limiter, a playlist its id and a
      // default limiter. They have to precede LoadTracks, which starts the fill.
      FContainer->SetPlaylistMode(item->IsPlaylist);
      FContainer->SetPlaylistId(item->IsPlaylist ? item->PlaylistId : -1);
      FContainer->SetLimit(item->IsPlaylist ? TQueryLimiter() : item->Limiter);
      if (item->IsPlaylist)
        StoredOrderBy = TrackListSql::PlaylistEntryOrder();
      LoadTracks(TSqlCondition(item->Where));
      if (!item->SubtrackWhere.isEmpty() && !FContainer->IsFilling())
        LoadTracksWhere(TSqlCondition(item->SubtrackWhere));
      UpdateSelectionInfo();
    }
    break;
  case BrowserEvent::evRunQuery:
    // A saved query: the query model built its conditions from its own field table.
    if (const auto *query = dynamic_cast<const TExecQueryObject *>(Sender)) {
      LoadTracks(TSqlCondition(query->TrackCondition));
      if (!query->SubtrackCondition.isEmpty() && !FContainer->IsFilling())
        LoadTracksWhere(TSqlCondition(query->SubtrackCondition));
      UpdateSelectionInfo();
    }
    break;
  case BrowserEvent::evLoadWhere:
    LoadTracksWhere(Value.typeId() == QMetaType::QString ? TSqlCondition(value) : Value.value<TSqlCondition>());
    UpdateSelectionInfo();
    break;
  default: break;
  }
}

// The rating the player shows for its track, on every row of that track.
void TDatabaseBrowserFileListView::updatePlayingRating()
{
  // Leaves without a change when there is no playlist module, no current entry, or an entry whose
  // DetailId is negative.
  TPLSDataModule *playlists = GetPLSDataModule();
  const TPLSEntryItem *playing = playlists ? playlists->GetNowPlayingList().GetCurrentEntry() : nullptr;
  if (!playing || playing->DetailId < 0)
    return;
  TTrackListModel *model = FContainer->Model();
  // Only top rows are visited, not their sub-tracks. The loop does not stop at the first match,
  // since a track may have several rows. Rows that already show the rating are skipped and so
  // cause no change notice.
  for (int row = 0; row < model->TopCount(); ++row) {
    TTrackNode *node = model->Top(row);
    if (node->Info.DetailID == playing->DetailId && node->Info.Rating != playing->Rating) {
      node->Info.Rating = quint8(playing->Rating);
      model->NodeChanged(node);
    }
  }
}

// ============================================================================ loading

void TDatabaseBrowserFileListView::LoadTracks(const TSqlCondition &Where, bool UseStoredQuery, bool Distinct,
                                              const TSqlCondition &FullSQL)
{
  // With UseStoredQuery the Where argument is ignored and the condition of the last ordinary load
  // is used again; without it Where becomes the stored one. The quick filter is not stored along
  // with it, so a rerun can join a changed filter to the same condition.
  TSqlCondition condition = Where;
  TSqlCondition sql = FullSQL;
  if (UseStoredQuery) {
    condition = FStoredCondition;
    // Statements the program built itself (query builder, smart playlists) are kept whole.
    if (TrackListSql::IsWholeStatement(condition))
      sql = condition;
  } else {
    FStoredCondition = Where;
  }
  const TWaitCursor cursor;
  // A whole statement bypasses this step, so neither the quick filter nor StoredOrderBy is added
  // to it.
  if (sql.IsEmpty())
    sql = TrackListSql::TrackQuery(Distinct, TrackListSql::WithFilter(condition, FQuickFilter), StoredOrderBy);
  // An order holds for one load. It is cleared even when a whole statement did not use it, so that
  // it cannot reach the next load.
  StoredOrderBy.clear();
  // Set before the fill starts, because fillEnded, which takes it back, can run before runQuery
  // returns.
  session().SetBusy(true);
  runQuery(sql);
}

// Adds rows by a condition of its own, without the quick filter and without an order. The stored
// condition is not touched, so evLoadRerun still repeats the last LoadTracks, whereas FLastQuery,
// which a refresh repeats, becomes this statement.
void TDatabaseBrowserFileListView::LoadTracksWhere(const TSqlCondition &Where)
{
  const TWaitCursor cursor;
  runQuery(TrackListSql::TrackQuery(false, Where, QString()));
}

// No window for a quiet load; the album and artist browsers show one only when asked; every
// other view always.
bool TDatabaseBrowserFileListView::progressWindowWanted() const
{
  if (QuietLoad)
    return false;
  // Without the hook the number is 0 and the window is shown. In view 1, evLoadAlbum passes false
  // for the progress and gets no window, while evLoadArtist passes true and gets one.
  const int view = FServices.ActiveSubViewNumber ? FServices.ActiveSubViewNumber() : 0;
  if (view == 1 || view == 6)
    return ShowProgress;
  return true;
}

// The one place the list is filled from a statement: the container runs it in its worker thread,
// with the progress window (modal until the fill ends) or in the background.
void TDatabaseBrowserFileListView::runQuery(const TSqlCondition &Sql)
{
  // Holds the finished statement with its filter and order, which is what reread runs again.
  FLastQuery = Sql;
  // The second argument asks for a background fill and is therefore the reverse of wanting the
  // window.
  FContainer->FillFromQuery(Sql, !progressWindowWanted());
}

void TDatabaseBrowserFileListView::fillEnded()
{
  session().SetBusy(false);
  UpdateSelectionInfo();
  if (FNodeLoadedPending) {
    // Cleared before sending, since a listener may start another load that sets the flag again;
    // clearing it afterwards would lose that request.
    FNodeLoadedPending = false;
    fireBrowserEvent(BrowserEvent::evNodeLoaded);
  }
}

// FLastQuery and the stored condition stay as they are, so a later evRefresh or evLoadRerun can
// fill the list again.
void TDatabaseBrowserFileListView::emptyList() { FContainer->Clear(); }

// Repeats the last statement and then restores selection, current row and scroll position. Detail
// ids are remembered instead of node pointers or indexes, because these are of no use once the
// fill has rebuilt the rows. A track that is no longer listed simply drops out of the selection.
void TDatabaseBrowserFileListView::reread()
{
  // The repeated statement reads the database anew, so the note about added files is settled.
  FFilesAdded = false;
  QSet<qint32> selected;
  for (const TTrackNode *node : FContainer->SelectedNodes())
    selected.insert(TVXAContainer::GetNodeDetailID(node));
  const qint32 current = TVXAContainer::GetNodeDetailID(FContainer->Model()->Node(FTree->currentIndex()));
  const int x = FTree->horizontalScrollBar()->value();
  const int y = FTree->verticalScrollBar()->value();
  FContainer->SetKeepSort(true);
  FContainer->SetRefreshing(true);
  session().SetBusy(true);
  FContainer->FillFromQuery(FLastQuery, true);
  // The fill was started in the background and so shows no progress window; waiting for it makes
  // sure that the rows below are complete when they are searched.
  FContainer->WaitForFill();
  FContainer->SetRefreshing(false);
  if (!selected.isEmpty() || current != -1) {
    // Without the blocker each step of the restore would reach selectionChanged and be announced
    // to the other views like a choice of the user. UpdateSelectionInfo catches up once at the
    // end.
    const QSignalBlocker blocker(FTree->selectionModel());
    QItemSelection rows;
    TTrackListModel *model = FContainer->Model();
    for (int row = 0; row < model->TopCount(); ++row) {
      const qint32 id = TVXAContainer::GetNodeDetailID(model->Top(row));
      const QModelIndex index = model->index(row, 0);
      if (selected.contains(id))
        rows.select(index, index);
      // NoUpdate moves the current index without changing the selection. If the id occurs in
      // several rows, the last of them becomes current.
      if (id == current && current != -1)
        FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    // The ranges collected above cover only column 0; the Rows flag extends them to whole rows.
    FTree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Possible only now that the rows exist again. If the list became shorter, the scroll bar limits
  // the value to its new range.
  FTree->horizontalScrollBar()->setValue(x);
  FTree->verticalScrollBar()->setValue(y);
  UpdateSelectionInfo();
  if (FContainer->SelectedNodes().size() == 1)
    fireBrowserEvent(BrowserEvent::evCountsChanged);
}

// ============================================================================ selection and status

void TDatabaseBrowserFileListView::selectionChanged()
{
  // The event goes out before the cached count and track are brought up to date, so a listener
  // should rely on the file name sent with it and not on those.
  fireBrowserEvent(BrowserEvent::evTrackSelectionChanged, GetFocusedFileName());
  UpdateSelectionInfo();
}

QString TDatabaseBrowserFileListView::GetFocusedFileName() const { return FContainer->GetSelectedFileName(); }

// Changes the rows only; neither the file nor the database is touched here. All top rows with the
// old full name are updated, since the same file can be listed more than once.
void TDatabaseBrowserFileListView::RenameFileRow(const QString &OldName, const QString &NewName)
{
  TTrackListModel &rows = *FContainer->Model();
  // Splits the new name into the two texts a row keeps: "/music/a/b.mp3" gives the path "/music/a"
  // and the file name "b.mp3".
  const QFileInfo renamed(NewName);
  for (int i = 0; i < rows.TopCount(); ++i)
    if (TTrackNode *node = rows.Top(i); TVXAContainer::GetNodeFileName(node) == OldName) {
      node->Info.SetText(itPath, renamed.path());
      node->Info.SetText(itFileName, renamed.fileName());
      rows.NodeChanged(node);
    }
}

// Refreshes the cached selection that ShowSelectionStatus works from and the state of the
// commands. In thumbnail mode it leaves all of this unchanged.
void TDatabaseBrowserFileListView::UpdateSelectionInfo()
{
  if (session().ThumbnailMode())
    return;
  FSelectedCount = FContainer->GetSelectedCount();
  const TTrackNode *first = FContainer->GetFirstSelectedNode();
  // A node with a Parent is a sub-track row. A selection that begins with one counts as no
  // selection, so the status shows the text for the whole list.
  if (FSelectedCount > 0 && first && first->Parent)
    FSelectedCount = 0;
  // Track and existence are filled in for exactly one selected track. For other counts they keep
  // their former values, so check FSelectedCount before reading them.
  if (FSelectedCount == 1 && first) {
    FSelectedTrack = first->Info;
    FSelectedExists = QFileInfo::exists(TVXAContainer::GetNodeFileName(first));
  }
  UpdateRemoveActions();
  ShowSelectionStatus();
}

// Relies on FSelectedCount and FSelectedTrack as cached, so after a change of the selection
// UpdateSelectionInfo has to run first; it calls this method itself.
void TDatabaseBrowserFileListView::ShowSelectionStatus()
{
  const int visible = FContainer->GetVisibleCount();
  if (FSelectedCount == 0) {
    if (session().ThumbnailMode())
      showStatus(
          Format(GetMiscCountString(kThumbnailCount, FContainer->GetTotalCount()), {FContainer->GetTotalCount()}));
    else
      showStatus(Format(GetMiscCountString(kNoSelection, visible), {visible}));
  } else if (FSelectedCount == 1) {
    showStatus(
        Format(GetMiscCountString(kOneSelected, visible),
               {visible, FSelectedTrack.Text(itFileName), TVXAClassHelper::FormatSize(FSelectedTrack.FileSize, true),
                FSelectedTrack.Text(itLengthText), FSelectedTrack.Bitrate}));
  } else {
    // The sums are asked from the container only in this branch, since one track is described from
    // the cached copy.
    TSelectionStruct summary;
    FContainer->GetSelectionSummary(summary);
    showStatus(Format(GetMiscCountString(kSeveralSelected, visible),
                      {visible, TVXAClassHelper::FormatSize(summary.TotalSize, true), summary.TotalLength,
                       summary.AverageBitrate, TVXAClassHelper::FormatSize(summary.AverageSize, true)}));
  }
}

// Removing and renaming depend on the first selected row being a track and not a sub-track. The
// same rule is tested again in renameExecute.
void TDatabaseBrowserFileListView::UpdateRemoveActions()
{
  const TTrackNode *first = FContainer->GetFirstSelectedNode();
  const bool trackFirst = first && !first->Parent;
  FRemoveAction->setEnabled(trackFirst);
  FRenameFileAction->setEnabled(trackFirst);
  // This action comes from outside the view, so its state changes wherever else it is shown.
  QAction *subtracks = FServices.ListAction ? FServices.ListAction(QStringLiteral("actNewSTE")) : nullptr;
  if (!subtracks)
    return;
  // Follows the first row at first, then gets stricter if all selected rows have the ItemType 0:
  // in that case exactly one must be selected and its file must exist. Two such tracks disable it,
  // while a selection with at least one other ItemType leaves it enabled for any count.
  bool enabled = trackFirst;
  if (trackFirst) {
    bool allAudio = true;
    for (const TTrackNode *node : FContainer->SelectedNodes())
      allAudio = allAudio && node->Info.ItemType == 0;
    if (allAudio)
      enabled = FContainer->GetSelectedCount() == 1 && QFileInfo::exists(TVXAContainer::GetNodeFileName(first));
  }
  subtracks->setEnabled(enabled);
}

// ============================================================================ keys

bool TDatabaseBrowserFileListView::eventFilter(QObject *Watched, QEvent *Event)
{
  // No return here: the event goes on to the base class and the tree, so taking the focus works as
  // usual.
  if (Event->type() == QEvent::FocusIn && (Watched == FTree || Watched == FTree->viewport()))
    session().SetActiveFileListName(FTree->objectName());
  if (Event->type() == QEvent::KeyPress && Watched == FTree) {
    auto *key = static_cast<QKeyEvent *>(Event);
    switch (key->key()) {
    // Returning true for the handled keys keeps the tree from also acting on them. The commands
    // run through their actions, so a disabled one does nothing.
    case Qt::Key_Return:
    case Qt::Key_Enter: FDoubleClickAction->trigger(); return true;
    case Qt::Key_Delete:
      // Has to be set before the trigger, because removeExecute reads it. Shift+Delete proposes to
      // remove the files too, plain Delete only the database entries.
      FilesToo = key->modifiers().testFlag(Qt::ShiftModifier);
      FRemoveAction->trigger();
      return true;
    case Qt::Key_F2: FRenameFileAction->trigger(); return true;
    // Sent as an event instead of calling reread directly, so the other listeners of browser
    // events hear of the refresh as well.
    case Qt::Key_F5: fireBrowserEvent(BrowserEvent::evRefresh); return true;
    default: break;
    }
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// ============================================================================ commands

void TDatabaseBrowserFileListView::doubleClickExecute()
{
  // A sub-track has no file of its own: it is played from its parent's file by its track number.
  // The double-click setting does not apply to it, and the method ends here even when the hook is
  // not set.
  const TTrackNode *node = FContainer->GetFirstSelectedNode();
  if (node && node->Parent) {
    if (FServices.PlaySubtrack)
      FServices.PlaySubtrack(TVXAContainer::GetNodeFileName(node->Parent), node->Info.TrackNumber);
    return;
  }
  const int action = settings().GetDoubleClickAction();
  // The name of the activated file is noted before SelectAllVisible changes the selection from
  // which it is read. A command can then still tell which row was meant among all the visible
  // ones.
  if (settings().GetTransferAllFiles() && action != 5) {
    session().SetActivatedFileNode(GetFocusedFileName());
    FContainer->SelectAllVisible();
  } else {
    session().SetActivatedFileNode(QString());
  }
  // Indexed by the setting: 0 triggers "actMPEGAnalyzer", 2 "PlayFileListAction". The empty place
  // at 5 is not reached, because that value launches the default application instead. Numbers
  // outside 0 to 6 do nothing.
  static const char *const kDoubleClickActions[] = {"actMPEGAnalyzer", "TagEditorAction", "PlayFileListAction",
                                                    "PlayNextAction",  "EnqueueAction",   nullptr,
                                                    "actFRWizard"};
  if (action == 5) {
    if (FServices.LaunchDefaultApplication)
      FServices.LaunchDefaultApplication();
  } else if (action >= 0 && action <= 6 && FServices.ListAction) {
    if (QAction *command = FServices.ListAction(QLatin1String(kDoubleClickActions[action])))
      command->trigger();
  }
  // The name is valid only while the command is being triggered; one that works later has to copy
  // it first.
  session().SetActivatedFileNode(QString());
}

void TDatabaseBrowserFileListView::removeExecute()
{
  // Tracks are not removed while files are still being added; the user is told why.
  if (session().AddingFiles()) {
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetActionDMString(kAddingRunning), mtInformation, mbOK);
    return;
  }
  if (FContainer->GetTotalCount() == 0 || FContainer->GetSelectedCount() == 0)
    return;
  bool databaseOnly = true;
  const int count = FContainer->GetSelectedCount();
  // A playlist loses the entries of the selected tracks; the tracks and files stay.
  if (FContainer->PlaylistMode()) {
    // The playlist is asked for at the moment of removal. Without the hook, or with the answer -1,
    // nothing is removed.
    const int playlist = FServices.FocusedPlaylistId ? FServices.FocusedPlaylistId() : -1;
    if (playlist == -1)
      return;
    bool unused = true;
    if (!(FServices.AskRemove ? FServices.AskRemove(count, false, unused)
                              : TRemoveItemsForm::ExecuteForPlaylistEntries(count, unused, this) == mrOk))
      return;
    // Lets pending events, such as repaints after the closed dialog, be handled before the work
    // blocks the window.
    QApplication::processEvents();
    {
      const TWaitCursor cursor;
      TIntegerList ids;
      // The ids come from the selected rows and must be collected before RemoveNodes takes those
      // rows away.
      FContainer->GetSelectedDetailIDs(ids);
      if (TPLSDataModule *playlists = GetPLSDataModule())
        playlists->RemoveEntries(ids, playlist);
      FContainer->Model()->RemoveNodes(FContainer->SelectedNodes());
    }
    // The playlists tree counts the playlist's tracks and their length.
    fireBrowserEvent(BrowserEvent::evPlaylistChanged, playlist);
    UpdateSelectionInfo();
    if (L2Global())
      L2Global()->UpdateStatusBarCounts();
    return;
  }
  bool ok = false;
  if (FServices.AskRemove) {
    // databaseOnly starts as true, so the files stay unless the answer changes it.
    ok = FServices.AskRemove(count, FilesToo, databaseOnly);
  } else {
    // In: the files go too by default; out: database only.
    databaseOnly = FilesToo;
    ok = TRemoveItemsForm::ExecuteForTracks(count, databaseOnly, this) == mrOk;
  }
  if (!ok || !FServices.Collection)
    return;
  QApplication::processEvents();
  const TWaitCursor cursor;
  QString ids;
  // Ids and file names are all read from the selection now, because the rows are dropped further
  // down and the database no longer knows the tracks after DeleteTracks.
  FContainer->GetSelectedDetailIDsText(ids);
  QList<int> albums;
  TIntegerList selectedIds;
  FContainer->GetSelectedDetailIDs(selectedIds);
  QStringList files;
  FContainer->GetSelectedFiles(files, true, false);
  // The other views, the queue among them, hear once of the rows, albums and artists removed.
  std::optional<TChangeBatch> batch(std::in_place);
  try {
    if (FServices.Management) {
      // Must come before DeleteTracks: the albums and artists are found through the tracks, which
      // have to be in the database for that.
      FServices.Management->GetAlbumIdsOfTracks(ids, albums);
      FServices.Management->QueueArtistsOfTracks(ids);
    }
    FServices.Collection->DeleteTracks(ids);
    // Files follow the database, so an exception from DeleteTracks leaves them untouched. A file
    // that cannot be moved to the trash is logged and the loop goes on with the next one.
    if (!databaseOnly)
      for (const QString &file : files)
        if (!LumoraFileOps::MoveToTrash(file))
          LogMessage(QStringLiteral("Could not move the file to the trash: ") + file, llError);
    // Uses the album ids saved above, now that the deleted tracks no longer count.
    if (FServices.Management)
      for (int album : albums)
        FServices.Management->UpdateAlbumSummary(album);
    // Either the hook or the now-playing list is told, not both.
    if (FServices.ForgetDetailIds) {
      QList<int> detailIds;
      for (int i = 0; i < selectedIds.GetCount(); ++i)
        detailIds << selectedIds.Get(i);
      FServices.ForgetDetailIds(detailIds);
    } else if (TPLSDataModule *playlists = GetPLSDataModule()) {
      playlists->GetNowPlayingList().ForgetDetailIds(selectedIds);
    }
    // Reached only if the steps above did not throw; after an exception the rows stay in the list.
    FContainer->Model()->RemoveNodes(FContainer->SelectedNodes());
    // Clears up what the deleted tracks leave behind, which can only be determined once they are
    // gone.
    if (FServices.Management) {
      FServices.Management->DeleteOrphanedSubtracks();
      FServices.Management->DeleteEmptyAlbums(false);
      FServices.Management->UpdateArtistsAndGenres(false);
    }
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Removing tracks: ") + QString::fromUtf8(error.what()), llError);
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
  }
  // Stands after the try block, so the batch also ends when a step failed, and it ends before the
  // status texts are refreshed.
  batch.reset();
  UpdateSelectionInfo();
  if (L2Global())
    L2Global()->UpdateStatusBarCounts();
}

// Cuts at the last dot: "song.live.mp3" gives "song.live". A name without a dot, or with its only
// dot in front as in ".hidden", comes back whole.
QString TDatabaseBrowserFileListView::ProposedName(const QString &FileName)
{
  const int dot = FileName.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? FileName.left(dot) : FileName;
}

void TDatabaseBrowserFileListView::renameExecute()
{
  TTrackNode *node = FContainer->GetFirstSelectedNode();
  // A sub-track row is refused because it has no file of its own to rename.
  if (!node || node->Parent)
    return;
  const QString oldName = node->Info.Text(itFileName);
  const QString proposed = ProposedName(oldName);
  // The rest of the old name after the proposed part, ".mp3" for "a.mp3", or empty if the whole
  // name was proposed. It is added to the answer again, so the extension cannot be changed here:
  // typing "b.ogg" gives "b.ogg.mp3".
  const QString extension = oldName.mid(proposed.size());
  QString answer;
  bool ok = false;
  if (FServices.AskNewName) {
    ok = FServices.AskNewName(proposed, answer);
  } else {
    answer = QInputDialog::getText(this, GetMiscString(kRenameTitle), GetMiscString(kRenamePrompt), QLineEdit::Normal,
                                   proposed, &ok);
  }
  if (!ok || answer.isEmpty())
    return;
  // Done before the new path is put together. The corrected name is used without asking again.
  answer = TL2Global::ReplaceInvalidFileNameChars(answer, QStringLiteral("_"));
  const QString folder = node->Info.Text(itPath);
  const QString oldFile = folder + QLatin1Char('/') + oldName;
  const QString newName = answer + extension;
  const QString newFile = folder + QLatin1Char('/') + newName;
  // Never replaces a file that has the new name.
  if (newName == oldName || !LumoraFileOps::MoveNoReplace(oldFile, newFile)) {
    // An unchanged name ends quietly; only a move that failed is reported.
    if (newName != oldName)
      MessageDlg(GetMiscString(kRenameFailed), mtError, mbOK);
    return;
  }
  // Row and database follow only after the file has been moved, so after a failure both still
  // carry the old name.
  node->Info.SetText(itFileName, newName);
  FContainer->Model()->NodeChanged(node);
  if (FServices.Collection)
    FServices.Collection->RenameFileInDatabase(oldFile, newFile);
}
