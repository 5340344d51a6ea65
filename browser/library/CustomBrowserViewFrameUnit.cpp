#include "browser/library/CustomBrowserViewFrameUnit.h"

#include "browser/filters/BrowserFilterSql.h"
#include "core/EventCodes.h"
#include "browser/album/FBFileListUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "browser/library/MusicLibrarySql.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/MessageBoxService.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace LumoraEvent;

TRegLumora &cbSettings() { return L2Global()->Settings(); }

const TLumoraTranslationEngine &cbTexts() { return TLumoraTranslationEngine::GetInstance(); }

// Ratings are painted over the item's place, whose caption is blank.
class TMusicLibraryDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    QStyledItemDelegate::paint(Painter, Option, Index);
    const auto *item = static_cast<const TMusicLibraryTreeModel::TItem *>(Index.internalPointer());
    const TResourceDataModule *resources = ResourceDataModule();
    if (!item || !resources)
      return;
    const TMusicLibraryNode &node = item->Data;
    const QPoint at = Option.rect.topLeft();
    if ((node.Code == 1 || node.Code == 49) && node.Id > 0 && node.Id < resources->RatingPngImageList.size())
      Painter->drawPixmap(at + QPoint(2, 0), resources->RatingPngImageList.at(node.Id));
  }

  QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    const auto *item = static_cast<const TMusicLibraryTreeModel::TItem *>(Index.internalPointer());
    if (item && (item->Data.Code == 1 || item->Data.Code == 49) && item->Data.Id > 0)
      size.setWidth(std::max(size.width(), 90));
    return size.expandedTo(QSize(0, 18));
  }
};

} // namespace

// ============================================================================ construction

TCustomBrowserViewFrame::TCustomBrowserViewFrame(TServices Services) : FServices(std::move(Services))
{
  LogMessage(QStringLiteral("TCustomBrowserViewFrame.CreateAndRegister"), llBegin);
  setObjectName(QStringLiteral("TCustomBrowserViewFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("TBXToolbar"));
  FToolbar->setIconSize(QSize(16, 16));
  layout->addWidget(FToolbar);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("newVST"));
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  FTree->setIndentation(18);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setDragEnabled(true);
  FTree->setAcceptDrops(true);
  FTree->setDropIndicatorShown(true);
  FTree->setContextMenuPolicy(Qt::PreventContextMenu);
  FTree->setItemDelegate(new TMusicLibraryDelegate(FTree));
  layout->addWidget(FTree);
  FModel = new TMusicLibraryTreeModel(this);
  FModel->SetFiller([this](TItem &Node) { fillNode(Node); });
  FModel->SetErrorHandler([this](const std::exception &Error) { showError(Error); });
  FTree->setModel(FModel);
  FTree->viewport()->installEventFilter(this);
  FTree->installEventFilter(this);
  connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex &Index) {
    TItem *item = FModel->ItemOf(Index);
    if (!item)
      return;
    item->Expanded = true;
    // An expansion is a user action: a failing statement is reported and leaves the node unloaded.
    try {
      FModel->Fill(*item);
    } catch (const std::exception &error) {
      showError(error);
    }
  });
  connect(FTree, &QTreeView::collapsed, this, [this](const QModelIndex &Index) {
    if (TItem *item = FModel->ItemOf(Index))
      item->Expanded = false;
  });
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &Current) {
    if (FPopupPending)
      FLastShownNode = nullptr;
    NodeChanged(FModel->ItemOf(Current));
  });
  LogMessage(QStringLiteral("VST Settings"), llInfo);
  FQueryFields = std::make_unique<TQueryFieldDataController>(3);
  LogMessage(QStringLiteral("QueryDataController"), llInfo);
  buildActions();
  buildMenus();
  buildFilterPanel();
  try {
    UpdateSettings();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Exception in update settings: ") + QString::fromUtf8(error.what()), llInfo);
  }
  LogMessage(QStringLiteral("Update settings"), llInfo);
  BuildDriveList();
  LogMessage(QStringLiteral("Drive list"), llInfo);
  RefreshPending = true;
  LogMessage(QStringLiteral("TCustomBrowserViewFrame.CreateAndRegister"), llEnd);
}

TCustomBrowserViewFrame::~TCustomBrowserViewFrame()
{
  // The folder the user was in is offered again at the next start.
  if (!L2Global())
    return;
  try {
    const TItem *context = ContextNode();
    QString folder;
    QString disk;
    if (context && TLumoraSession::GetSession()->FileBrowserActive() && context->Data.Code == 114)
      disk = GetFileSystemPath(context) + QLatin1Char('/');
    else if (context && context->Data.Code == 2)
      folder = GetFolderPath(context) + QLatin1Char('/');
    cbSettings().SetFBLastPath(disk);
    cbSettings().SetLastPathMyComputer(folder);
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("TCustomBrowserViewFrame: ") + QString::fromUtf8(error.what()), llWarning);
  }
}

QString TCustomBrowserViewFrame::GetViewCaption() const { return cbTexts().GetMiscString(121); }

QAction *TCustomBrowserViewFrame::FindAction(const QString &Name) const { return FActions.value(Name); }

QMenu *TCustomBrowserViewFrame::PopupMenu(const QString &Name) const { return FMenus.value(Name); }

void TCustomBrowserViewFrame::buildActions()
{
  struct TActionDef
  {
    const char *Name;
    const char *Caption;
    void (TCustomBrowserViewFrame::*Handler)();
  };
  static const TActionDef kActions[] = {
      {"ApplyFilterAction", "Apply", &TCustomBrowserViewFrame::ApplyFilter},
      {"ResetFilterAction", "Reset", nullptr},
      {"RefreshAction", "Refresh", &TCustomBrowserViewFrame::RefreshAction},
      {"CollapseAllAction", "Collapse All", &TCustomBrowserViewFrame::RebuildTree},
      {"RecurseAction", "Recurse node", nullptr},
      {"RecurseCategoryAction", "Recurse", nullptr},
      {"RecurseFolderAction", "Recurse", &TCustomBrowserViewFrame::recurseFolder},
      {"RecurseLibVolAction", "Recurse", &TCustomBrowserViewFrame::recurseLibVol},
      {"PlayNodeAction", "Enqueue and Play", nullptr},
      {"EnqueueNextAction", "Enqueue Next", nullptr},
      {"EnqueueAction", "Enqueue Last", nullptr},
      {"ExportPlaylistNodeAction", "Export Playlist...", nullptr},
      {"EditTagsNodeAction", "Edit Tags...", nullptr},
      {"TEsmAction", "Tag Editor (Spreadsheet Mode)...", nullptr},
      {"RenameFilesNodeAction", "Rename Files...", nullptr},
      {"AnalyzeNodeAction", "Analyze Files...", nullptr},
      {"RenameFolderAction", "Rename", &TCustomBrowserViewFrame::renameFolder},
      {"MoveFolderAction", "Move Folder...", &TCustomBrowserViewFrame::moveFolder},
      {"PathDeleteAction", "Remove...", &TCustomBrowserViewFrame::pathDelete},
      {"ExploreFolderAction", "Explore Source Folder", &TCustomBrowserViewFrame::exploreFolder},
      {"SynchronizeFolderAction", "Synchronize Folder...", nullptr},
      {"MyFolderCopyFolderAction", "Copy Folder...", nullptr},
      {"NewLibraryAction", "New Library...", nullptr},
      {"NewVolumeAction", "New Volume...", nullptr},
      {"DeleteAction", "Remove...", &TCustomBrowserViewFrame::deleteLibVol},
      {"PropertiesAction", "Properties...", nullptr},
      {"LibVolSynchronizeAction", "Synchronize...", &TCustomBrowserViewFrame::libVolSynchronize},
      {"AddToDBLibVolAction", "Add Files to Database...", &TCustomBrowserViewFrame::addToDatabaseLibVol},
      {"NewCategoryAction", "New Category...", &TCustomBrowserViewFrame::newCategory},
      {"EditCategoryAction", "Edit Category...", &TCustomBrowserViewFrame::editCategory},
      {"DeleteCategoryAction", "Remove Category...", &TCustomBrowserViewFrame::deleteCategory},
      {"FBNewFolderAction", "New Folder", &TCustomBrowserViewFrame::fbNewFolder},
      {"FBCopyFolderAction", "Copy Folder", nullptr},
      {"FBMoveFolderAction", "Move Folder", &TCustomBrowserViewFrame::fbMoveFolder},
      {"FBRenameFolderAction", "Rename Folder", &TCustomBrowserViewFrame::fbRenameFolder},
      {"FBRemoveFolderAction", "Remove Folder", &TCustomBrowserViewFrame::fbRemoveFolder},
      {"FBExploreFolderAction", "Explore Folder", nullptr},
      {"FBRecurseFolderAction", "Recurse Scan Folder", nullptr},
      {"FBFolderPropertiesAction", "Properties", nullptr},
      {"FBAddToDatabaseAction", "Add to Database...", nullptr},
      {"FBBrowseInMLAction", "Browse Folder In Music Library", nullptr},
      {"FBSynchronizeFolderAction", "Synchronize Folder", nullptr},
      {"CustomizeNodeAction", "Customize...", nullptr},
      {"MLOptionsAction", "Music Library Options...", nullptr},
      {"BrowseArtistInArtistBrowserAction", "Browse Artist in Artist Browser", nullptr},
      {"BrowseAlbumInAlbumBrowserAction", "Browse Album in Album Browser", nullptr},
      {"SeachForSimilarArtistsAction", "Search for Similiar Artists", nullptr},
  };
  for (const TActionDef &def : kActions) {
    auto *action = new QAction(QString::fromLatin1(def.Caption), this);
    action->setObjectName(QLatin1String(def.Name));
    addAction(action);
    FActions.insert(action->objectName(), action);
    if (def.Handler) {
      const auto handler = def.Handler;
      // Each command is one user action: its failure is reported and leaves the view usable.
      connect(action, &QAction::triggered, this, [this, handler] {
        try {
          (this->*handler)();
        } catch (const std::exception &error) {
          showError(error);
        }
      });
    }
  }
  const auto guarded = [this](const char *Name, std::function<void()> Run) {
    connect(FActions.value(QLatin1String(Name)), &QAction::triggered, this, [this, Run] {
      try {
        Run();
      } catch (const std::exception &error) {
        showError(error);
      }
    });
  };
  guarded("ResetFilterAction", [this] { ResetFilter(); });
  guarded("PlayNodeAction", [this] { enqueueNode(ContextNode(), true, true, {}, true); });
  guarded("EnqueueNextAction", [this] { enqueueNode(ContextNode(), false, true, {}, true); });
  guarded("EnqueueAction", [this] { enqueueNode(ContextNode(), false, false, {}, true); });
  guarded("ExportPlaylistNodeAction", [this] { runOnNodeTracks(QStringLiteral("ExportPlaylist")); });
  guarded("EditTagsNodeAction", [this] { runOnNodeTracks(QStringLiteral("TagEditor")); });
  guarded("TEsmAction", [this] { runOnNodeTracks(QStringLiteral("SpreadsheetTagEditor")); });
  guarded("RenameFilesNodeAction", [this] { runOnNodeTracks(QStringLiteral("FileRenameWizard")); });
  guarded("AnalyzeNodeAction", [this] { runOnNodeTracks(QStringLiteral("AnalyzeFiles")); });
  guarded("MyFolderCopyFolderAction", [this] { copyFolder(false); });
  guarded("FBCopyFolderAction", [this] { copyFolder(true); });
  guarded("SynchronizeFolderAction", [this] {
    if (const TItem *node = ContextNode(); node && node->Data.Code == 2 && FServices.SynchronizeFolder)
      FServices.SynchronizeFolder(GetFolderPath(node));
  });
  guarded("FBSynchronizeFolderAction", [this] {
    if (const TItem *node = ContextNode(); node && node->Data.Code == 114 && FServices.SynchronizeFolder)
      FServices.SynchronizeFolder(GetFileSystemPath(node));
  });
  guarded("FBExploreFolderAction", [this] {
    if (const TItem *node = ContextNode(); node && node->Data.Code == 114)
      TL2Global::ShellExplore(GetFileSystemPath(node));
  });
  // The desktop's file manager shows its properties window; without one the program's own.
  guarded("FBFolderPropertiesAction", [this] {
    if (const TItem *node = ContextNode(); node && node->Data.Code == 114) {
      const QString path = GetFileSystemPath(node);
      if (!TVXAClassHelper::ShowShellProperties(path) && ShowFolderProperties)
        ShowFolderProperties(path);
    }
  });
  guarded("FBAddToDatabaseAction", [this] {
    if (QAction *wizard = FServices.ListAction ? FServices.ListAction(QStringLiteral("AddFilesWizardAction")) : nullptr)
      wizard->trigger();
  });
  guarded("FBRecurseFolderAction", [this] {
    if (const TItem *node = ContextNode(); node && node->Data.Code == 114) {
      TStoredFilesUnderRequest request;
      fire(evShowFolder, GetFileSystemPath(node), &request);
    }
  });
  guarded("FBBrowseInMLAction", [this] {
    if (const TItem *node = ContextNode(); node && node->Data.Code == 114)
      LocateFolder(GetFileSystemPath(node));
  });
  guarded("NewLibraryAction", [this] {
    if (FServices.Collection)
      FServices.Collection->NewLibrary();
  });
  guarded("PropertiesAction", [this] {
    if (const TItem *node = ContextNode(); node && (node->Data.Code == 45 || node->Data.Code == 46) && ShowProperties)
      ShowProperties(node->Data.Code, node->Data.Id, node->Data.Code == 45 ? node->Data.Id : contextLibraryId());
  });
  guarded("NewVolumeAction", [this] {
    int icon = 0;
    if (FServices.Collection && contextLibraryId() != -1)
      FServices.Collection->NewVolume(contextLibraryId(), icon);
  });
  guarded("BrowseArtistInArtistBrowserAction", [this] {
    if (const TItem *node = ContextNode()) {
      NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowArtistBrowser, -1, nullptr);
      fire(beArtistInArtistBrowser, node->Data.Caption);
    }
  });
  guarded("BrowseAlbumInAlbumBrowserAction", [this] {
    if (const TItem *node = ContextNode()) {
      NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowAlbumBrowser, -1, nullptr);
      fire(evAlbumInAlbumBrowser, node->Data.Id);
    }
  });
  guarded("SeachForSimilarArtistsAction", [this] { FindMoreFromSame(fsSimilarArtists); });
  FActions.value(QStringLiteral("RecurseCategoryAction"))->setEnabled(false);
  buildLinkActions();
}

void TCustomBrowserViewFrame::FindMoreFromSame(int Kind)
{
  const TItem *node = ContextNode();
  if (!node)
    return;
  SendFindMoreFromSame(Kind, node->Data.Caption, FServices.Collection);
}

void TCustomBrowserViewFrame::buildMenus()
{
  const auto add = [this](QMenu *Menu, std::initializer_list<const char *> Names) {
    for (const char *name : Names) {
      if (!*name)
        Menu->addSeparator();
      else if (QAction *action = FActions.value(QLatin1String(name)))
        Menu->addAction(action);
    }
  };
  const auto enqueueMenu = [&](QMenu *Menu) {
    QMenu *play = Menu->addMenu(QStringLiteral("Enqueue and Play"));
    add(play, {"PlayNodeAction", "EnqueueNextAction", "EnqueueAction"});
    QMenu *tools = Menu->addMenu(QStringLiteral("Tools"));
    add(tools, {"EditTagsNodeAction", "TEsmAction", "", "RenameFilesNodeAction", "AnalyzeNodeAction", "",
                "ExportPlaylistNodeAction"});
  };
  struct TMenuDef
  {
    const char *Name;
    std::initializer_list<const char *> Items;
    bool Tracks; // the enqueue and tools sub-menus follow
  };
  const TMenuDef menus[] = {
      {"DrivesTBXPopupMenu",
       {"ExploreFolderAction", "", "RecurseFolderAction", "RenameFolderAction", "MyFolderCopyFolderAction",
        "MoveFolderAction", "SynchronizeFolderAction", "", "PathDeleteAction", ""},
       true},
      {"LibVolTBXPopupMenu",
       {"CustomizeNodeAction", "MLOptionsAction", "", "AddToDBLibVolAction", "", "NewLibraryAction", "NewVolumeAction",
        "DeleteAction", "", "RecurseLibVolAction", "LibVolSynchronizeAction", "PropertiesAction", ""},
       true},
      {"CategoriesTBXPopupMenu",
       {"MLOptionsAction", "", "NewCategoryAction", "EditCategoryAction", "DeleteCategoryAction", ""},
       true},
      {"CustomTBXPopupMenu", {"CustomizeNodeAction", "MLOptionsAction", ""}, true},
      {"GenericTBXPopupMenu", {"CustomizeNodeAction", "MLOptionsAction", ""}, true},
      {"ArtistTBXPopupMenu",
       {"BrowseArtistInArtistBrowserAction", "BrowseArtistInMiBAction", "SeachForSimilarArtistsAction",
        "FindMoreFromSameArtistAction", ""},
       true},
      {"AlbumTBXPopupMenu",
       {"BrowseAlbumInAlbumBrowserAction", "BrowseAlbumInMiBAction", "FindMoreFromSameAlbumAction", ""},
       true},
      {"GenreTBXPopupMenu", {"BrowseGenreInMiBAction", "FindMoreFromSameGenreAction", ""}, true},
      {"PublisherTBXPopupMenu", {"BrowsePublisherInMiBAction", "FindMoreFromSamePublisherAction", ""}, true},
      {"YearTBXPopupMenu", {"BrowseYearInMiBAction", "FindMoreFromSameYearAction", ""}, true},
      {"RelationArtistTBXPopupMenu", {"BrowseArtistInMiBAction", "LocateArtistAction", ""}, true},
      {"FBTBXPopupMenu",
       {"FBAddToDatabaseAction", "", "FBNewFolderAction", "FBRenameFolderAction", "FBRemoveFolderAction", "",
        "FBCopyFolderAction", "FBMoveFolderAction", "", "FBExploreFolderAction", "FBRecurseFolderAction", "",
        "FBBrowseInMLAction", "FBSynchronizeFolderAction", "", "FBFolderPropertiesAction"},
       false},
      {"GenericRootTBXPopupMenu", {"CustomizeNodeAction", "MLOptionsAction"}, false},
      {"GenreRootTBXPopupMenu", {"CustomizeNodeAction", "MLOptionsAction"}, false},
      {"BlankTBXPopupMenu", {"MLOptionsAction"}, false},
  };
  for (const TMenuDef &def : menus) {
    auto *menu = new QMenu(this);
    menu->setObjectName(QLatin1String(def.Name));
    add(menu, def.Items);
    if (def.Tracks)
      enqueueMenu(menu);
    FMenus.insert(menu->objectName(), menu);
    if (menu->objectName() != QLatin1String("BlankTBXPopupMenu"))
      connect(menu, &QMenu::aboutToShow, this, [this] {
        FPopupPending = false;
        FSelectionShown = false;
        const TItem *context = ContextNode();
        FActions.value(QStringLiteral("FBRenameFolderAction"))
            ->setEnabled(context && context->Data.Code == 114 && context->Level() > 1);
      });
  }
  // The toolbar: the options, the folder, library/volume and category commands, collapse all.
  FToolbar->addAction(FActions.value(QStringLiteral("MLOptionsAction")));
  const auto submenu = [&](const char *Name, const char *Hint, std::initializer_list<const char *> Items) {
    auto *menu = new QMenu(QLatin1String(Name), this);
    menu->setObjectName(QStringLiteral("%1Submenu").arg(QLatin1String(Name)).remove(QLatin1Char('/')));
    add(menu, Items);
    enqueueMenu(menu);
    QAction *action = FToolbar->addAction(QLatin1String(Name));
    action->setMenu(menu);
    action->setToolTip(QLatin1String(Hint));
    if (auto *button = qobject_cast<QToolButton *>(FToolbar->widgetForAction(action)))
      button->setPopupMode(QToolButton::InstantPopup);
    FSubmenus.insert(QLatin1String(Name), menu);
  };
  submenu("Folders", "Folder commands",
          {"ExploreFolderAction", "RecurseFolderAction", "RenameFolderAction", "MyFolderCopyFolderAction",
           "MoveFolderAction", "SynchronizeFolderAction", "PathDeleteAction"});
  submenu("Library/Volume", "Library/Volume commands",
          {"CustomizeNodeAction", "NewLibraryAction", "NewVolumeAction", "DeleteAction", "RecurseLibVolAction",
           "LibVolSynchronizeAction", "PropertiesAction"});
  FToolbar->addAction(FActions.value(QStringLiteral("CustomizeNodeAction")));
  submenu("Categories", "Category commands", {"NewCategoryAction", "EditCategoryAction", "DeleteCategoryAction"});
  FToolbar->addAction(FActions.value(QStringLiteral("CollapseAllAction")));
  UpdateSubmenus(0);
}

// ============================================================================ life cycle

void TCustomBrowserViewFrame::UpdateSettings()
{
  LogMessage(QStringLiteral("UpdateSettings"), llBegin);
  restoreFilterPanel();
  RefreshAction();
  FAutoRecurse = cbSettings().GetAutoRecurseCV();
  FTree->setRootIsDecorated(true);
  FToolbar->setVisible(cbSettings().GetShowToolbars());
  LogMessage(QStringLiteral("UpdateSettings"), llEnd);
}

void TCustomBrowserViewFrame::Activate()
{
  TLumoraAbstractBrowserSubViewFrame::Activate();
  RefreshAction();
  if (FFirstActivationDone || TLumoraSession::GetSession()->StartingUp())
    return;
  FFirstActivationDone = true;
  const QString disk = cbSettings().GetFBLastPath();
  if (!disk.isEmpty()) {
    LocateFileSystemPath(disk);
    return;
  }
  const QString folder = cbSettings().GetLastPathMyComputer();
  if (!folder.isEmpty())
    LocateFolder(folder);
}

void TCustomBrowserViewFrame::Deactivate()
{
  TLumoraAbstractBrowserSubViewFrame::Deactivate();
  RefreshAction();
  RefreshPending = false;
}

void TCustomBrowserViewFrame::DeleteSelected() { FActions.value(QStringLiteral("DeleteAction"))->trigger(); }

void TCustomBrowserViewFrame::RebuildTree()
{
  FDiskRoots.clear();
  BuildRootNodes();
  FRightClickedNode = FLastShownNode = FDraggedNode = FDropTargetNode = nullptr;
}

void TCustomBrowserViewFrame::RefreshAction()
{
  if (FRefreshing || FDropInProgress)
    return;
  FRefreshing = true;
  try {
    if (!FFirstRebuild)
      StoreTreeState();
    FFirstRebuild = false;
    RebuildTree();
    FRestoring = true;
    RestoreTreeState();
  } catch (...) {
    FRestoring = false;
    FRefreshing = false;
    throw;
  }
  FRestoring = false;
  FRefreshing = false;
  FPopupPending = false;
  RefreshPending = false;
}

void TCustomBrowserViewFrame::RefreshDrives()
{
  LogMessage(QStringLiteral("RefreshDevices"), llInfo, true);
  const std::vector<TDriveIconItem> before = FDriveList;
  BuildDriveList();
  // A mount that adds, removes or changes no drive of the list (a file system of the kernel's
  // own, another program's scratch mount) leaves the tree as the user opened it.
  const auto same = [](const TDriveIconItem &A, const TDriveIconItem &B) {
    return A.Root == B.Root && A.Caption == B.Caption && A.IconIndex == B.IconIndex;
  };
  if (std::equal(before.begin(), before.end(), FDriveList.begin(), FDriveList.end(), same))
    return;
  if (!TLumoraSession::GetSession()->FileBrowserActive())
    RefreshAction();
}

void TCustomBrowserViewFrame::showError(const std::exception &Error)
{
  const QString text = QString::fromUtf8(Error.what());
  LogMessage(QStringLiteral("Music library: ") + text, llError);
  MessageDlg(text, mtError, mbOK);
}

void TCustomBrowserViewFrame::fire(TEventCode Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, Sender);
}

// ============================================================================ browser events

void TCustomBrowserViewFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  Q_UNUSED(Value);
  // Events arrive from other windows' actions; a failure here must not reach their loop.
  try {
    handleFilterEvent(Code);
    switch (Code) {
    case evLibraryRemoved:
      if (const auto *library = dynamic_cast<const TNewLibraryItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &child : root->Children)
            if (child->Data.Code == ncLibrary && child->Data.Id == library->LibraryID) {
              FModel->RemoveNode(child.get());
              break;
            }
      break;
    case evVolumeRemoved:
    case evLibraryVolumeChanged:
      if (const auto *volume = dynamic_cast<const TNewVolumeItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &library : root->Children)
            if (library->Data.Id == volume->LibraryID)
              for (const auto &child : library->Children)
                if (child->Data.Code == ncVolume && child->Data.Id == volume->VolumeID) {
                  if (Code == evVolumeRemoved)
                    FModel->RemoveNode(child.get());
                  else
                    FModel->SetCaption(*child, volume->VolumeName, volume->IconIndex);
                  return;
                }
      break;
    case evLibraryAdded:
      if (const auto *library = dynamic_cast<const TNewLibraryItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot); root && root->Data.Loaded)
          AddNode(library->LibraryName, 0, true, library->LibraryID, root, ncLibrary, 0);
      break;
    case evVolumeAdded:
      if (const auto *volume = dynamic_cast<const TNewVolumeItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &library : root->Children)
            if (library->Data.Id == volume->LibraryID && library->Data.Loaded)
              AddNode(volume->VolumeName, volume->IconIndex, true, volume->VolumeID, library.get(), ncVolume,
                      volume->IconIndex);
      break;
    case evLibraryChanged:
      if (const auto *library = dynamic_cast<const TNewLibraryItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &child : root->Children)
            if (child->Data.Id == library->LibraryID)
              FModel->SetCaption(*child, library->LibraryName, -1);
      break;
    case evLocateInLibrary:
      if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(Sender)) {
        FFilter = TSqlCondition();
        RefreshAction();
        switch (finder->Kind) {
        case ncFoldersRoot: LocateFolder(finder->Value); break;
        case ncArtistsRoot:
        case ncAlbumsRoot:
        case ncTitlesRoot:
        case ncPublishersRoot: LocateText(finder->Kind, finder->Value); break;
        case ncGenresRoot: LocateGenre(finder->Value); break;
        case ncRecordingYearsRoot:
        case ncReleaseYearsRoot: LocateYear(finder->Kind, finder->Value); break;
        default: break;
        }
      }
      break;
    case evManagementFinished: FFilter = TSqlCondition(); break;
    case evNodeSummaryRequest: notifyFocusedItem(); break;
    default: break;
    }
  } catch (const std::exception &error) {
    showError(error);
  }
}

// ============================================================================ nodes

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::AddNode(const QString &Caption, int SelectedImageIndex,
                                                                 bool HasChildren, int Id, TItem *Parent, quint8 Code,
                                                                 int ImageIndex)
{
  return FModel->AddNode(Caption, SelectedImageIndex, HasChildren, Id, Parent, Code, ImageIndex);
}

int TCustomBrowserViewFrame::GetRootKind(const TItem *Node)
{
  for (const TItem *item = Node; item && item->Parent; item = item->Parent)
    if (TCustomBrowserViewHelper::IsSpecialNodeCode(item->Data.Code) && item->Level() == 0)
      return item->Data.Code;
  return 0;
}

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::FindRoot(int Code) const
{
  for (const auto &root : FModel->Roots())
    if (root->Data.Code == Code)
      return root.get();
  return nullptr;
}

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::FindChild(const TItem *Parent, const QString &Caption)
{
  if (!Parent)
    return nullptr;
  for (const auto &child : Parent->Children)
    if (child->Data.Caption.compare(Caption, Qt::CaseInsensitive) == 0)
      return child.get();
  return nullptr;
}

bool TCustomBrowserViewFrame::ExpandNode(TItem *Node)
{
  if (!Node)
    return false;
  try {
    FModel->Fill(*Node);
  } catch (const std::exception &error) {
    showError(error);
    return false;
  }
  Node->Expanded = true;
  FTree->expand(FModel->IndexOf(Node));
  return true;
}

void TCustomBrowserViewFrame::SelectNode(TItem *Node)
{
  if (!Node)
    return;
  for (TItem *parent = Node->Parent; parent && parent->Parent; parent = parent->Parent)
    if (!FTree->isExpanded(FModel->IndexOf(parent)))
      ExpandNode(parent);
  const QModelIndex index = FModel->IndexOf(Node);
  FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::FocusedNode() const
{
  return FModel->ItemOf(FTree->selectionModel()->currentIndex());
}

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::ContextNode() const
{
  return FRightClickedNode ? FRightClickedNode : FocusedNode();
}

int TCustomBrowserViewFrame::GetContextCategoryId() const
{
  const TItem *node = ContextNode();
  return node && node->Data.Code == 58 ? node->Data.Id : -1;
}

int TCustomBrowserViewFrame::GetFocusedAlbumId() const
{
  const TItem *node = FocusedNode();
  return node && (node->Data.Code == 7 || node->Data.Code == 113) ? node->Data.Id : -1;
}

QString TCustomBrowserViewFrame::GetFocusedArtistName() const
{
  const TItem *node = FocusedNode();
  static const int kArtistCodes[] = {4, 35, 43, 110, 111};
  if (node && std::find(std::begin(kArtistCodes), std::end(kArtistCodes), node->Data.Code) != std::end(kArtistCodes))
    return node->Data.Caption;
  return QString();
}

QString TCustomBrowserViewFrame::GetFocusedFolderPath() const
{
  const TItem *node = FocusedNode();
  if (node && node->Data.Code == 2)
    return GetFolderPath(node) + QLatin1Char('/');
  if (node && node->Data.Code == 114)
    return GetFileSystemPath(node) + QLatin1Char('/');
  return QString();
}

bool TCustomBrowserViewFrame::IsDraggedNodeRoot() const
{
  return !FDraggedNode || TCustomBrowserViewHelper::IsSpecialNodeCode(FDraggedNode->Data.Code);
}

void TCustomBrowserViewFrame::EnqueueDraggedNode()
{
  if (FDraggedNode)
    enqueueNode(FDraggedNode, false, false, FFilter, FAutoRecurse);
}

// ============================================================================ from a click to the track list

void TCustomBrowserViewFrame::BuildNodeFilter(const TItem *Node, TSqlCondition &Filter, TQueryLimiter &Options,
                                              bool Recurse, bool &IsCompleteSql, const TSqlCondition &Extra) const
{
  Filter = TSqlCondition();
  Options.Use = false;
  IsCompleteSql = false;
  if (!Node)
    return;
  using H = TCustomBrowserViewHelper;
  const TMusicLibraryNode &data = Node->Data;
  const int code = data.Code;
  const TItem *parent = Node->Parent;
  const TItem *grandparent = parent ? parent->Parent : nullptr;
  const bool levelCode = code == 1 || (code >= 3 && code <= 57) || (code >= 59 && code <= 65) || code == 120;
  if (levelCode) {
    const int root = GetRootKind(Node);
    if (Node->Level() <= 0 || !H::IsCustomizableNodeCode(root))
      return;
    const QList<int> levels = GetRootLevels(root);
    const bool lastLevel = levels.size() == Node->Level();
    if ((code == 45 || code == 46 || (code >= 59 && code <= 65)) && !Recurse && !lastLevel)
      return;
    Filter = BrowserFilterSql::BuildNodePathFilter(levels, *FQueryFields, TMusicLibraryTreeModel::ChainOf(Node), Extra);
    return;
  }
  switch (code) {
  case 2:
    Filter = Recurse ? BrowserFilterSql::BuildFolderFilter(GetFolderPath(Node), Extra)
                     : BrowserFilterSql::BuildExactPathFilter(GetFolderPath(Node), Extra);
    break;
  case 58: Filter = BrowserFilterSql::BuildCategoryFilter(data.Id, Extra); break;
  case 66:
    if (Recurse)
      Filter = BrowserFilterSql::BuildFileYearFilter(data.Id);
    break;
  case 67:
    if (Recurse && parent)
      Filter = BrowserFilterSql::BuildFileMonthFilter(parent->Data.Id, data.Id);
    break;
  case 68:
    if (parent && grandparent)
      Filter = BrowserFilterSql::BuildFileDayFilter(grandparent->Data.Id, parent->Data.Id, data.Id);
    break;
  case 94:
    IsCompleteSql = true;
    Filter = BrowserFilterSql::BuildDuplicatesQuery(data.Id, Extra);
    break;
  case 108:
    Filter = BrowserFilterSql::BuildFolderFilter(H::ExtractParenthesisText(data.Caption));
    Options.Kind = 3;
    Options.Use = true;
    break;
  case 110:
  case 111:
    if (Recurse)
      Filter = BrowserFilterSql::BuildArtistFilter(data.Id);
    break;
  case 113:
    if (parent)
      Filter = BrowserFilterSql::BuildArtistAlbumFilter(parent->Data.Id, data.Id);
    break;
  case 115:
    if (Recurse)
      Filter = BrowserFilterSql::BuildHistoryYearFilter(data.Id);
    break;
  case 116:
    if (Recurse && parent)
      Filter = BrowserFilterSql::BuildHistoryMonthFilter(parent->Data.Id, data.Id);
    break;
  case 117:
    if (parent && grandparent)
      Filter = BrowserFilterSql::BuildHistoryDayFilter(grandparent->Data.Id, parent->Data.Id, data.Id);
    break;
  case 119: Filter = TSqlCondition(QStringLiteral("tblDetail.genre = ?"), {data.Caption}); break;
  default:
    if (code >= 95 && code <= 107)
      Filter = BrowserFilterSql::BuildEmptyFieldFilter(code, Extra);
    break;
  }
}

TSqlCondition TCustomBrowserViewFrame::BuildTrackListSql(const TSqlCondition &Filter, bool IsCompleteSql)
{
  if (IsCompleteSql)
    return Filter;
  return MusicLibrarySql::TrackListQuery(TVXADBEContainer::TrackColumns(), Filter);
}

void TCustomBrowserViewFrame::NodeChanged(TItem *Node)
{
  if (FServices.NodeChanged) {
    FServices.NodeChanged(Node);
    return;
  }
  if (FPopupPending) {
    UpdateNodeActions();
    return;
  }
  if (!Node || (Node == FLastShownNode && !FRestoring))
    return;
  const bool root = TCustomBrowserViewHelper::IsSpecialNodeCode(Node->Data.Code) && Node->Level() == 0;
  // The disk's folders, and the computer above them, are shown by the file browser; every other
  // node by the track list the user chose.
  if (Node->Data.Code == 114 || (root && Node->Data.Code == 93)) {
    if (root)
      UpdateNodeActions();
    ShowFileSystemFolder(Node);
    return;
  }
  if (TLumoraSession::GetSession()->FileBrowserActive())
    showTrackList();
  if (root) {
    UpdateNodeActions();
    return;
  }
  const TSqlCondition extra = cbSettings().GetUseFilterOnFilelists() ? FFilter : TSqlCondition();
  UpdateSubmenus(Node->Data.Code);
  FActions.value(QStringLiteral("RecurseCategoryAction"))->setEnabled(false);
  TSqlCondition filter;
  TQueryLimiter options;
  bool complete = false;
  BuildNodeFilter(Node, filter, options, FAutoRecurse, complete, extra);
  UpdateNodeActions();
  FSelectionItem.Text = filter;
  FSelectionItem.Text2.clear();
  FSelectionItem.Code = Node->Data.Code;
  FSelectionItem.Id = Node->Data.Id;
  FSelectionItem.Options = options;
  FSelectionItem.QuietLoad = false;
  FSelectionItem.IsCompleteSql = complete;
  if (!filter.IsEmpty())
    fire(evShowNodeTracks, -1, &FSelectionItem);
  else
    fire(evDatabaseClosed);
  notifyFocusedItem();
  FLastShownNode = Node;
  FSelectionShown = true;
}

void TCustomBrowserViewFrame::ShowFileSystemFolder(TItem *Node)
{
  if (QAction *browser = FServices.ListAction ? FServices.ListAction(QStringLiteral("ViewFBAction")) : nullptr)
    browser->trigger();
  // The computer itself is no folder: the list stays empty until a drive or folder is chosen.
  const QString path = Node->Data.Code == 114 ? GetFileSystemPath(Node) : QString();
  if (FAutoRecurse && Node->Data.Code == 114 && Node->Level() > 1) {
    TStoredFilesUnderRequest request;
    fire(evShowFolder, path, &request);
  } else {
    fire(evShowFolder, path);
  }
  FLastShownNode = Node;
}

void TCustomBrowserViewFrame::showTrackList()
{
  const bool thumbnails = TLumoraSession::GetSession()->ThumbnailMode();
  const QString name = thumbnails ? QStringLiteral("ViewThumbnailsAction") : QStringLiteral("ViewDetailsAction");
  if (QAction *list = FServices.ListAction ? FServices.ListAction(name) : nullptr) {
    // The file browser turned the track-list commands off; the switch back turns them on again.
    list->setEnabled(true);
    list->trigger();
  }
  TLumoraSession::GetSession()->SetActiveFileListName(thumbnails ? QStringLiteral("ThumbnailsFileList")
                                                                 : QStringLiteral("DatabaseBrowserFileList"));
  TLumoraSession::GetSession()->SetFileBrowserActive(false);
}

void TCustomBrowserViewFrame::notifyFocusedItem()
{
  // The artist and album views show their item for an artist or album node; the rest clears them.
  const TItem *node = FocusedNode();
  static const int kArtistCodes[] = {4, 35, 43, 110, 111};
  if (node && (std::find(std::begin(kArtistCodes), std::end(kArtistCodes), node->Data.Code) != std::end(kArtistCodes) ||
               node->Data.Code == 7 || node->Data.Code == 113))
    return;
  fire(evTrackSelectionChanged, QStringLiteral("9999"));
}

void TCustomBrowserViewFrame::enqueueNode(const TItem *Node, bool Play, bool AfterCurrent, const TSqlCondition &Extra,
                                          bool Recurse)
{
  if (!Node || !FServices.Playlists)
    return;
  TSqlCondition filter;
  TQueryLimiter options;
  bool complete = false;
  BuildNodeFilter(Node, filter, options, Recurse, complete, Extra);
  if (filter.IsEmpty())
    return;
  const TSqlCondition sql = BuildTrackListSql(filter, complete);
  if (Play && TLumoraSession::GetSession()->ClearPlaylistOnPlay())
    FServices.Playlists->ClearNowPlaying();
  const int first = FServices.Playlists->EnqueueQueryResult(sql, options, AfterCurrent);
  if (Play && first >= 0) {
    FServices.Playlists->GetNowPlayingList().SetCurrentIndex(first);
    FServices.Playlists->PlayCurrentEntry(false);
  }
  if (Play || !AfterCurrent)
    fire(evQueuePlaying);
}

void TCustomBrowserViewFrame::runOnNodeTracks(const QString &Command)
{
  const TItem *node = ContextNode();
  if (!node || !FServices.RunOnTracks)
    return;
  TSqlCondition filter;
  TQueryLimiter options;
  bool complete = false;
  // Exporting and the file tools take every track of the node, the missing files' limit aside.
  BuildNodeFilter(node, filter, options, true, complete, {});
  if (!filter.IsEmpty())
    FServices.RunOnTracks(Command, BuildTrackListSql(filter, complete));
}
