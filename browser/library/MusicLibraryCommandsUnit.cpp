// The music library's commands: the actions, the popup menus and the toolbar's sub-menus, and the
// commands on folders, libraries, volumes, categories, play history and disk folders.

#include "browser/library/MusicLibraryCommandsUnit.h"

#include "browser/album/FBFileListUnit.h"
#include "browser/dialogs/CustomizeMLNodeFormUnit.h"
#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "browser/filters/BrowserFilterSql.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "browser/library/MusicLibraryFilterPanelUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/drives/Drives.h"
#include "viewkit/FindSameQueryUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace MLTools = MusicLibraryCommandTools;

namespace {

// Texts are asked for by number, and a number means something only together with its getter:
// GetMiscString(5) in RenameFolder and GetAudioBrowserString(5) in fbNewFolder are separate
// lookups. Keep the pair together when a call is moved or copied.
const TLumoraTranslationEngine &cmdTexts() { return TLumoraTranslationEngine::GetInstance(); }

// Shows the wait cursor for the lifetime of a local object, so that an early return or an
// exception restores it too. Qt keeps override cursors on a stack, which means that each set needs
// exactly one restore; the pairing of constructor and destructor ensures that, even when two of
// these are nested.
class TCmdWaitCursor
{
public:
  TCmdWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCmdWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Gives "/music" for "/music/A" and "/" for "/music". The path must come without a trailing slash:
// QFileInfo takes "/music/A/" as a folder with an empty file name and would answer "/music/A", the
// folder itself. An empty result becomes "/", so callers have a folder to append to.
QString parentFolder(const QString &Path)
{
  const QString parent = QFileInfo(Path).path();
  return parent.isEmpty() ? QStringLiteral("/") : parent;
}

// A new folder name typed by the user names one folder: no "/" and not "." or "..".
bool isPlainName(const QString &Name)
{
  // The test runs on the trimmed name, so " .. " is refused just as ".." is, and a name of blanks
  // counts as empty. RenameFolder and fbNewFolder build their target from name.trimmed() as well,
  // so what is tested here is what reaches the disk.
  const QString name = Name.trimmed();
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

// Any answer other than Yes, closing the box included, counts as a refusal. The callers put it
// before their first change, so a refusal leaves disk and database as they were.
bool confirmed(const QString &Text) { return MessageDlg(Text, mtConfirmation, mbYes | mbNo, mrNo) == mrYes; }

} // namespace

namespace MusicLibraryCommandTools {

// Turns a missing collection into an exception, so that callers can use the reference without a
// test of their own. The throw ends the command at that point; call it before a step that would be
// hard to take back.
TAdoConnection &Connection(TLumoraDataModule *Collection)
{
  if (!Collection)
    throw EAdoError(QStringLiteral("No music database is open."));
  return Collection->DBEConnection();
}

// Avoids a doubled slash below the root: "/" and "A" give "/A", "/music" and "A" give "/music/A".
// Name is appended unchecked; where it was typed by the user, isPlainName must refuse separators
// and dots before the path is used.
QString ChildPath(const QString &Folder, const QString &Name)
{
  return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

void Failed(const QString &Text) { MessageDlg(Text, mtError, mbOK); }

} // namespace MusicLibraryCommandTools

// The actions must exist before the menus, because buildMenus looks them up by name and leaves out
// those it does not find. The frame's toolbar must exist by now too, since buildMenus fills it.
// The filter panel is made after this object, so the slots fetch it when they run and not here.
TMusicLibraryCommands::TMusicLibraryCommands(TCustomBrowserViewFrame &Frame) : FFrame(Frame)
{
  buildActions();
  buildMenus();
}

// An unknown name gives nullptr, so callers have to test the result. The names are the object
// names set in buildActions and buildLinkActions.
QAction *TMusicLibraryCommands::FindAction(const QString &Name) const { return FActions.value(Name); }

QMenu *TMusicLibraryCommands::PopupMenu(const QString &Name) const { return FMenus.value(Name); }

void TMusicLibraryCommands::buildActions()
{
  struct TActionDef
  {
    const char *Name;
    const char *Caption;
    void (TMusicLibraryCommands::*Handler)();
  };
  // The first column is the key used by FindAction, the menu tables, UpdateNodeActions and the
  // lookups below, so a name has to match letter for letter in each place where it appears. An
  // entry with a handler is connected by the loop that follows; with nullptr the loop only creates
  // the action, and a slot, if it gets one, is attached further down.
  static const TActionDef kActions[] = {
      {"ApplyFilterAction", "Apply", nullptr},
      {"ResetFilterAction", "Reset", nullptr},
      {"RefreshAction", "Refresh", nullptr},
      {"CollapseAllAction", "Collapse All", nullptr},
      {"RecurseAction", "Recurse node", nullptr},
      {"RecurseCategoryAction", "Recurse", nullptr},
      {"RecurseFolderAction", "Recurse", &TMusicLibraryCommands::recurseFolder},
      {"RecurseLibVolAction", "Recurse", &TMusicLibraryCommands::recurseLibVol},
      {"PlayNodeAction", "Enqueue and Play", nullptr},
      {"EnqueueNextAction", "Enqueue Next", nullptr},
      {"EnqueueAction", "Enqueue Last", nullptr},
      {"ExportPlaylistNodeAction", "Export Playlist...", nullptr},
      {"EditTagsNodeAction", "Edit Tags...", nullptr},
      {"TEsmAction", "Tag Editor (Spreadsheet Mode)...", nullptr},
      {"RenameFilesNodeAction", "Rename Files...", nullptr},
      {"AnalyzeNodeAction", "Analyze Files...", nullptr},
      {"RenameFolderAction", "Rename", &TMusicLibraryCommands::RenameFolder},
      {"MoveFolderAction", "Move Folder...", &TMusicLibraryCommands::moveFolder},
      {"PathDeleteAction", "Remove...", &TMusicLibraryCommands::PathDelete},
      {"ExploreFolderAction", "Explore Source Folder", &TMusicLibraryCommands::exploreFolder},
      {"SynchronizeFolderAction", "Synchronize Folder...", nullptr},
      {"MyFolderCopyFolderAction", "Copy Folder...", nullptr},
      {"NewLibraryAction", "New Library...", nullptr},
      {"NewVolumeAction", "New Volume...", nullptr},
      {"DeleteAction", "Remove...", &TMusicLibraryCommands::DeleteLibVol},
      {"PropertiesAction", "Properties...", nullptr},
      {"LibVolSynchronizeAction", "Synchronize...", &TMusicLibraryCommands::libVolSynchronize},
      {"AddToDBLibVolAction", "Add Files to Database...", &TMusicLibraryCommands::addToDatabaseLibVol},
      {"NewCategoryAction", "New Category...", &TMusicLibraryCommands::newCategory},
      {"EditCategoryAction", "Edit Category...", &TMusicLibraryCommands::editCategory},
      {"DeleteCategoryAction", "Remove Category...", &TMusicLibraryCommands::deleteCategory},
      {"FBNewFolderAction", "New Folder", &TMusicLibraryCommands::fbNewFolder},
      {"FBCopyFolderAction", "Copy Folder", nullptr},
      {"FBMoveFolderAction", "Move Folder", &TMusicLibraryCommands::fbMoveFolder},
      {"FBRenameFolderAction", "Rename Folder", &TMusicLibraryCommands::FBRenameFolder},
      {"FBRemoveFolderAction", "Remove Folder", &TMusicLibraryCommands::FBRemoveFolder},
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
    auto *action = new QAction(QString::fromLatin1(def.Caption), &FFrame);
    action->setObjectName(QLatin1String(def.Name));
    // Adding the action to the frame as well makes a shortcut set on it work while the frame has
    // the focus, not just while a menu that holds it is open. The frame is also the parent and
    // deletes the action.
    FFrame.addAction(action);
    FActions.insert(action->objectName(), action);
    if (def.Handler) {
      // The slot runs long after the loop has ended, so it captures a copy of the member pointer
      // instead of the loop's reference.
      const auto handler = def.Handler;
      // Each command is one user action: its failure is reported and leaves the view usable.
      QObject::connect(action, &QAction::triggered, &FFrame, [this, handler] {
        try {
          (this->*handler)();
        } catch (const std::exception &error) {
          FFrame.showError(error);
        }
      });
    }
  }
  // Connects a lambda to an action that the table already created, with the same error reporting
  // as the table's handlers. Name must be in kActions: the lookup gives nullptr for any other
  // name, and the connection would not be made.
  const auto guarded = [this](const char *Name, std::function<void()> Run) {
    QObject::connect(FActions.value(QLatin1String(Name)), &QAction::triggered, &FFrame, [this, Run] {
      try {
        Run();
      } catch (const std::exception &error) {
        FFrame.showError(error);
      }
    });
  };
  // The frame's own: the filter panel's Apply, the refresh and the rebuild.
  guarded("ApplyFilterAction", [this] { FFrame.FilterPanel().Apply(); });
  guarded("RefreshAction", [this] { FFrame.RefreshAction(); });
  // Collapsing is done by building the tree anew, not by closing node after node. Node pointers
  // taken before this call must not be used after it.
  guarded("CollapseAllAction", [this] { FFrame.RebuildTree(); });
  guarded("ResetFilterAction", [this] { FFrame.FilterPanel().Reset(); });
  // The two flags are Play and AfterCurrent. "Enqueue and Play" passes true, true; "Enqueue Next"
  // false, true; "Enqueue Last" false, false. The empty condition adds nothing to the node's own,
  // and the last true takes in what lies below the node.
  guarded("PlayNodeAction", [this] { FFrame.enqueueNode(FFrame.ContextNode(), true, true, {}, true); });
  guarded("EnqueueNextAction", [this] { FFrame.enqueueNode(FFrame.ContextNode(), false, true, {}, true); });
  guarded("EnqueueAction", [this] { FFrame.enqueueNode(FFrame.ContextNode(), false, false, {}, true); });
  guarded("ExportPlaylistNodeAction", [this] { FFrame.runOnNodeTracks(QStringLiteral("ExportPlaylist")); });
  guarded("EditTagsNodeAction", [this] { FFrame.runOnNodeTracks(QStringLiteral("TagEditor")); });
  guarded("TEsmAction", [this] { FFrame.runOnNodeTracks(QStringLiteral("SpreadsheetTagEditor")); });
  guarded("RenameFilesNodeAction", [this] { FFrame.runOnNodeTracks(QStringLiteral("FileRenameWizard")); });
  guarded("AnalyzeNodeAction", [this] { FFrame.runOnNodeTracks(QStringLiteral("AnalyzeFiles")); });
  guarded("MyFolderCopyFolderAction", [this] { copyFolder(false); });
  guarded("FBCopyFolderAction", [this] { copyFolder(true); });
  // Code 2 marks a folder of the collection tree, whose path comes from GetFolderPath; code 114
  // marks a folder of the disk tree, whose path comes from GetFileSystemPath. The pairs must not
  // be mixed, which is why each command tests the code before it asks for a path.
  // SynchronizeFolder is an optional service, so it is tested too.
  guarded("SynchronizeFolderAction", [this] {
    if (const TItem *node = FFrame.ContextNode(); node && node->Data.Code == 2 && FFrame.FServices.SynchronizeFolder)
      FFrame.FServices.SynchronizeFolder(FFrame.Fillers().GetFolderPath(node));
  });
  guarded("FBSynchronizeFolderAction", [this] {
    if (const TItem *node = FFrame.ContextNode(); node && node->Data.Code == 114 && FFrame.FServices.SynchronizeFolder)
      FFrame.FServices.SynchronizeFolder(FFrame.Fillers().GetFileSystemPath(node));
  });
  guarded("FBExploreFolderAction", [this] {
    if (const TItem *node = FFrame.ContextNode(); node && node->Data.Code == 114)
      TL2Global::ShellExplore(FFrame.Fillers().GetFileSystemPath(node));
  });
  // The desktop's file manager shows its properties window; without one the program's own.
  guarded("FBFolderPropertiesAction", [this] {
    if (const TItem *node = FFrame.ContextNode(); node && node->Data.Code == 114) {
      const QString path = FFrame.Fillers().GetFileSystemPath(node);
      if (!TVXAClassHelper::ShowShellProperties(path) && TCustomBrowserViewFrame::ShowFolderProperties)
        TCustomBrowserViewFrame::ShowFolderProperties(path);
    }
  });
  guarded("FBAddToDatabaseAction", [this] {
    if (QAction *wizard =
            FFrame.FServices.ListAction ? FFrame.FServices.ListAction(QStringLiteral("AddFilesWizardAction")) : nullptr)
      wizard->trigger();
  });
  guarded("FBRecurseFolderAction", [this] {
    if (const TItem *node = FFrame.ContextNode(); node && node->Data.Code == 114) {
      // The request travels as the event's sender and lives on the stack of this slot. Receivers
      // may use it while fire() runs but must not keep its address.
      TStoredFilesUnderRequest request;
      FFrame.fire(BrowserEvent::evShowFolder, FFrame.Fillers().GetFileSystemPath(node), &request);
    }
  });
  guarded("FBBrowseInMLAction", [this] {
    if (const TItem *node = FFrame.ContextNode(); node && node->Data.Code == 114)
      FFrame.LocateFolder(FFrame.Fillers().GetFileSystemPath(node));
  });
  guarded("NewLibraryAction", [this] {
    if (FFrame.FServices.Collection)
      FFrame.FServices.Collection->NewLibrary();
  });
  guarded("PropertiesAction", [this] {
    // ShowProperties needs the library next to the node. A library (45) is its own, so its id is
    // passed twice; for a volume (46) contextLibraryId() takes the id from the parent node.
    if (const TItem *node = FFrame.ContextNode();
        node && (node->Data.Code == 45 || node->Data.Code == 46) && TCustomBrowserViewFrame::ShowProperties)
      TCustomBrowserViewFrame::ShowProperties(node->Data.Code, node->Data.Id,
                                              node->Data.Code == 45 ? node->Data.Id : contextLibraryId());
  });
  guarded("NewVolumeAction", [this] {
    int icon = 0;
    // A volume belongs to a library, so nothing happens unless the context node is a library or a
    // volume below one; both give the library's id, and -1 stands for neither.
    if (FFrame.FServices.Collection && contextLibraryId() != -1)
      FFrame.FServices.Collection->NewVolume(contextLibraryId(), icon);
  });
  guarded("BrowseArtistInArtistBrowserAction", [this] {
    if (const TItem *node = FFrame.ContextNode()) {
      // Two events in a fixed order: the application event brings up the artist browser, then the
      // browser event tells it which artist to show. The artist is passed by caption, whereas the
      // album command below passes the node's id.
      NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowArtistBrowser, -1, nullptr);
      FFrame.fire(BrowserEvent::beArtistInArtistBrowser, node->Data.Caption);
    }
  });
  guarded("BrowseAlbumInAlbumBrowserAction", [this] {
    if (const TItem *node = FFrame.ContextNode()) {
      NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowAlbumBrowser, -1, nullptr);
      FFrame.fire(BrowserEvent::evAlbumInAlbumBrowser, node->Data.Id);
    }
  });
  guarded("SeachForSimilarArtistsAction", [this] { FindMoreFromSame(fsSimilarArtists); });
  FActions.value(QStringLiteral("RecurseCategoryAction"))->setEnabled(false);
  // Has to run before buildMenus, whose tables also list the actions made there, and after the
  // loop above, because it looks up MLOptionsAction and CustomizeNodeAction among the finished
  // actions.
  buildLinkActions();
}

void TMusicLibraryCommands::buildLinkActions()
{
  TLumoraSession *session = TLumoraSession::GetSession();
  // The shared command reads the session's action value while it runs; the value is cleared
  // afterwards, so that no later command takes it for its own.
  using TSetter = void (TLumoraSession::*)(const QString &);
  // One row per "Browse in Music Information Browser" command: the action to create, the shared
  // action of the program it triggers, and the session setter that carries the value across. ById
  // chooses the value: an album node with id 12 hands over "12", while a genre node hands over its
  // caption.
  struct TBrowseDef
  {
    const char *Name;
    const char *Shared;
    TSetter Set;
    bool ById;
  };
  static const TBrowseDef kBrowse[] = {
      {"BrowseArtistInMiBAction", "BrowseThisArtistAction", &TLumoraSession::SetActionArtistName, false},
      {"BrowseAlbumInMiBAction", "BrowseThisAlbumAction", &TLumoraSession::SetActionAlbumID, true},
      {"BrowseGenreInMiBAction", "BrowseThisGenreAction", &TLumoraSession::SetActionGenreName, false},
      {"BrowsePublisherInMiBAction", "BrowseThisPublisherAction", &TLumoraSession::SetActionLabelName, false},
      {"BrowseYearInMiBAction", "BrowseThisYearAction", &TLumoraSession::SetActionYear, false},
  };
  // Creates, registers and connects an action in one go, for commands that are not in kActions.
  // Errors are reported as in buildActions.
  const auto add = [this](const char *Name, const char *Caption, std::function<void()> Run) {
    auto *action = new QAction(QString::fromLatin1(Caption), &FFrame);
    action->setObjectName(QLatin1String(Name));
    FFrame.addAction(action);
    FActions.insert(action->objectName(), action);
    QObject::connect(action, &QAction::triggered, &FFrame, [this, Run] {
      try {
        Run();
      } catch (const std::exception &error) {
        FFrame.showError(error);
      }
    });
  };
  for (const TBrowseDef &def : kBrowse)
    add(def.Name, "Browse in Music Information Browser", [this, session, def] {
      const TItem *node = FFrame.ContextNode();
      // The shared action is looked up at each run, not when the slot is built, and may be
      // missing: ListAction can be unset or can return nullptr. Both tests come before the setter,
      // so the session is not given a value that no command would read.
      QAction *shared = FFrame.FServices.ListAction ? FFrame.FServices.ListAction(QLatin1String(def.Shared)) : nullptr;
      if (!node || !shared)
        return;
      (session->*def.Set)(def.ById ? QString::number(node->Data.Id) : node->Data.Caption);
      // trigger() runs the slots of the shared action before it returns as long as they are
      // directly connected, so the value set above is there for them and can be cleared on the
      // next line. A queued connection would find it already empty.
      shared->trigger();
      (session->*def.Set)(QString());
    });
  struct TFindDef
  {
    const char *Name;
    const char *Caption;
    int Kind;
  };
  // Kind is the selector that FindMoreFromSame passes on; the search text is the caption of the
  // context node at the time of the click.
  static const TFindDef kFind[] = {
      {"FindMoreFromSameArtistAction", "Search for Artist", fsArtist},
      {"FindMoreFromSameAlbumAction", "Search for Album", fsAlbum},
      {"FindMoreFromSameGenreAction", "Search for Genre", fsGenre},
      {"FindMoreFromSamePublisherAction", "Search for Publisher", fsPublisher},
      {"FindMoreFromSameYearAction", "Search for Release Year", fsReleaseYear},
  };
  for (const TFindDef &def : kFind)
    add(def.Name, def.Caption, [this, def] { FindMoreFromSame(def.Kind); });
  add("LocateArtistAction", "Locate Related Artist", [this] { FFrame.LocateRelatedArtist(); });
  QAction *options = FActions.value(QStringLiteral("MLOptionsAction"));
  // The enabled state is taken once, while the frame is being built, so ShowOptions should be set
  // before the first frame is made. The slot tests it again because it is a static that can change
  // later.
  options->setEnabled(bool(TCustomBrowserViewFrame::ShowOptions));
  QObject::connect(options, &QAction::triggered, &FFrame, [] {
    if (TCustomBrowserViewFrame::ShowOptions)
      TCustomBrowserViewFrame::ShowOptions(18);
  });
  QObject::connect(FActions.value(QStringLiteral("CustomizeNodeAction")), &QAction::triggered, &FFrame, [this] {
    try {
      CustomizeNode();
    } catch (const std::exception &error) {
      FFrame.showError(error);
    }
  });
}

void TMusicLibraryCommands::buildMenus()
{
  // An empty string in a list stands for a separator. A name without an action is skipped without
  // any message, so after renaming an action look through these lists: the menu entry would just
  // be missing.
  const auto add = [this](QMenu *Menu, std::initializer_list<const char *> Names) {
    for (const char *name : Names) {
      if (!*name)
        Menu->addSeparator();
      else if (QAction *action = FActions.value(QLatin1String(name)))
        Menu->addAction(action);
    }
  };
  // Called with the popup menus that have Tracks set and with each toolbar sub-menu. The sub-menus
  // are made anew for each caller, but the actions in them are shared, so enabling or disabling
  // one shows in all of these menus at once.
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
  // The names are the keys that GetPopupMenuForKind returns menus by. Lists with Tracks set end in
  // an empty string, which puts a separator between their own commands and the two sub-menus; the
  // lists without it end in a command, so that no separator is left at the bottom.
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
    auto *menu = new QMenu(&FFrame);
    menu->setObjectName(QLatin1String(def.Name));
    add(menu, def.Items);
    if (def.Tracks)
      enqueueMenu(menu);
    FMenus.insert(menu->objectName(), menu);
    if (menu->objectName() != QLatin1String("BlankTBXPopupMenu"))
      QObject::connect(menu, &QMenu::aboutToShow, &FFrame, [this] {
        // Runs just before the menu appears, when the context node is settled. GetPopupMenuForKind
        // enables renaming by code alone; here it is narrowed to disk folders with a level above
        // 1, the same limit as in FBRenameFolder.
        FFrame.FPopupPending = false;
        FFrame.FSelectionShown = false;
        const TItem *context = FFrame.ContextNode();
        FActions.value(QStringLiteral("FBRenameFolderAction"))
            ->setEnabled(context && context->Data.Code == 114 && context->Level() > 1);
      });
  }
  // The toolbar: the options, the folder, library/volume and category commands, collapse all.
  FFrame.FToolbar->addAction(FActions.value(QStringLiteral("MLOptionsAction")));
  const auto submenu = [&](const char *Name, const char *Hint, std::initializer_list<const char *> Items) {
    auto *menu = new QMenu(QLatin1String(Name), &FFrame);
    // The object name drops the slash: "Library/Volume" becomes "LibraryVolumeSubmenu". The key in
    // FSubmenus below keeps it, so UpdateNodeActions and UpdateSubmenus must ask for
    // "Library/Volume".
    menu->setObjectName(QStringLiteral("%1Submenu").arg(QLatin1String(Name)).remove(QLatin1Char('/')));
    add(menu, Items);
    enqueueMenu(menu);
    QAction *action = FFrame.FToolbar->addAction(QLatin1String(Name));
    action->setMenu(menu);
    action->setToolTip(QLatin1String(Hint));
    // The toolbar action has no slot of its own, so a plain click would do nothing. With
    // InstantPopup the click opens the menu. The cast is tested because widgetForAction returns a
    // plain QWidget pointer, which can be null.
    if (auto *button = qobject_cast<QToolButton *>(FFrame.FToolbar->widgetForAction(action)))
      button->setPopupMode(QToolButton::InstantPopup);
    FSubmenus.insert(QLatin1String(Name), menu);
  };
  submenu("Folders", "Folder commands",
          {"ExploreFolderAction", "RecurseFolderAction", "RenameFolderAction", "MyFolderCopyFolderAction",
           "MoveFolderAction", "SynchronizeFolderAction", "PathDeleteAction"});
  submenu("Library/Volume", "Library/Volume commands",
          {"CustomizeNodeAction", "NewLibraryAction", "NewVolumeAction", "DeleteAction", "RecurseLibVolAction",
           "LibVolSynchronizeAction", "PropertiesAction"});
  FFrame.FToolbar->addAction(FActions.value(QStringLiteral("CustomizeNodeAction")));
  submenu("Categories", "Category commands", {"NewCategoryAction", "EditCategoryAction", "DeleteCategoryAction"});
  FFrame.FToolbar->addAction(FActions.value(QStringLiteral("CollapseAllAction")));
  // 0 is in none of the three groups of codes, so the sub-menus start out disabled until a node's
  // code enables one of them.
  UpdateSubmenus(0);
}

// Searches by the caption the tree shows for the node, not by its id. Kind says which field the
// caption belongs to and must fit the node; nothing here checks that, the menus do it by offering
// each search only where it applies.
void TMusicLibraryCommands::FindMoreFromSame(int Kind)
{
  const TItem *node = FFrame.ContextNode();
  if (!node)
    return;
  SendFindMoreFromSame(Kind, node->Data.Caption, FFrame.FServices.Collection);
}

void TMusicLibraryCommands::CustomizeNode()
{
  // Only a root node (level 0) with a customizable code has settings of this kind. The same
  // condition enables the action in UpdateNodeActions; it is repeated here because the action also
  // sits in menus and on the toolbar. The tree is refreshed only when Execute returns true.
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Level() != 0 || !TCustomBrowserViewHelper::IsCustomizableNodeCode(node->Data.Code))
    return;
  if (TCustomizeMLNodeForm::Execute(node->Data.Code, &FFrame))
    FFrame.RefreshAction();
}

// Value goes in as the text to start with and comes back as the answer. In the built-in dialog it
// changes only on OK, so after a cancel the caller still has its old text; a hook set in AskText
// takes over completely, its return value included.
bool TMusicLibraryCommands::askText(const QString &Caption, const QString &Prompt, QString &Value)
{
  if (FFrame.FServices.AskText)
    return FFrame.FServices.AskText(Caption, Prompt, Value);
  bool ok = false;
  const QString answer = QInputDialog::getText(&FFrame, Caption, Prompt, QLineEdit::Normal, Value, &ok);
  if (ok)
    Value = answer;
  return ok;
}

// An empty result means cancelled, from the hook as well as from the Qt dialog. Callers must test
// for it before they build a path, because ChildPath("", "A") would give "/A", a folder in the
// root of the disk.
QString TMusicLibraryCommands::askFolder(const QString &Start)
{
  if (FFrame.FServices.AskFolder)
    return FFrame.FServices.AskFolder(Start);
  return QFileDialog::getExistingDirectory(&FFrame, QStringLiteral("Select Destination"), Start);
}

// The library a command works in: a library node gives its own id, a volume node the id of its
// parent. With volume 7 below library 3, both nodes give 3. Any other node, or none, gives -1,
// which callers treat as "no library".
int TMusicLibraryCommands::contextLibraryId() const
{
  const TItem *node = FFrame.ContextNode();
  if (!node)
    return -1;
  if (node->Data.Code == 45)
    return node->Data.Id;
  if (node->Data.Code == 46 && node->Parent)
    return node->Parent->Data.Id;
  return -1;
}

int TMusicLibraryCommands::contextVolumeId() const
{
  const TItem *node = FFrame.ContextNode();
  return node && node->Data.Code == 46 ? node->Data.Id : -1;
}

void TMusicLibraryCommands::RenameFolder()
{
  TItem *node = FFrame.ContextNode();
  // Levels count from 0 at the root branch, so the two upper levels cannot be renamed.
  // UpdateNodeActions uses the same limit to enable the action.
  if (!node || node->Data.Code != 2 || node->Level() < 2)
    return;
  const QString path = FFrame.Fillers().GetFolderPath(node);
  QString name = node->Data.Caption;
  if (!askText(cmdTexts().GetMiscString(164), cmdTexts().GetMiscString(5), name) || name == node->Data.Caption)
    return;
  // The folder stays in its parent and only the last part changes: "/music/Old" with the answer "
  // New " gives "/music/New". The target is built before the name is checked, as the error message
  // shows it; the check then stops the move from being tried.
  const QString target = MLTools::ChildPath(parentFolder(path), name.trimmed());
  // The folder is renamed on disk first and never over an existing one; the stored paths follow.
  if (!isPlainName(name) || !LumoraFileOps::MoveNoReplace(path, target)) {
    MLTools::Failed(cmdTexts().GetMiscString(254) + QStringLiteral("\n") + target);
    return;
  }
  // Reached only after the disk rename succeeded, so the stored paths do not point to a folder
  // that was never renamed. The refresh then rebuilds the tree from the new paths, and node must
  // not be used after it.
  FFrame.FServices.Collection->ReplaceFolderInPaths(path, target);
  FFrame.RefreshAction();
}

// Takes Source with its own name into Destination, on disk, in the database and in the now-playing
// list: "/music/A" into "/media" becomes "/media/A". Both moveFolder and fbMoveFolder end here.
// The order is disk first, then the database in one transaction, and the list only after the
// commit.
void TMusicLibraryCommands::MoveFolderInDatabase(const QString &Source, const QString &Destination)
{
  const QString source = FolderSql::StoredFolder(Source);
  const QString target = MLTools::ChildPath(FolderSql::StoredFolder(Destination), QFileInfo(source).fileName());
  // Three cases that would move nothing or cannot work. Choosing the folder's own parent makes the
  // target equal to the source. Choosing a folder inside it, such as "/music/A/B" for "/music/A",
  // gives "/music/A/B/A", which lies below the source itself.
  if (source.isEmpty() || target == source || LumoraDrives::IsPathAtOrBelow(target, source))
    return;
  QString files;
  // The file list has to be read while the database still holds the old paths; after
  // ReplaceFolderInPaths there would be nothing under the source. It comes as one text with a file
  // per line, and the split takes runs of line ends as one, so blank lines make no entries.
  FFrame.FServices.Collection->GetFolderFiles(source, true, false, files);
  const QStringList stored = files.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  if (!LumoraFileOps::MoveNoReplace(source, target)) {
    MLTools::Failed(QStringLiteral("The folder \"%1\" could not be moved to \"%2\".").arg(source, target));
    return;
  }
  TAdoConnection &connection = MLTools::Connection(FFrame.FServices.Collection);
  // The moved rows reach the views after the commit, or not at all.
  TChangeBatch announced;
  try {
    bool unmatched = false;
    const int volume = FFrame.FServices.Collection->GetVolumeIdForFolder(target, unmatched);
    if (unmatched)
      FFrame.FServices.Collection->SetVolumePaths(target, volume);
    connection.BeginTrans();
    FFrame.FServices.Collection->ReplaceFolderInPaths(source, target);
    // The condition is built on the target because the line above has already rewritten the paths
    // in this transaction. Built on the source, it would match none of the moved tracks, and they
    // would keep their old volume.
    const TSqlCondition moved = BrowserFilterSql::BuildFolderFilter(target);
    const TSqlCondition update = BrowserFilterSql::BuildTracksVolumeUpdate(volume, moved);
    connection.Execute(update.Text(), update.Values());
    connection.CommitTrans();
  } catch (...) {
    // Nothing is left half done: the folder goes back where the database still has it.
    announced.Discard();
    // An error can also come from the volume calls above, before BeginTrans; a rollback without an
    // open transaction is avoided by asking first. The exception goes on to the caller after the
    // clean-up, so the refresh and the changes to the now-playing list below are skipped.
    if (connection.InTransaction())
      connection.RollbackTrans();
    LumoraFileOps::MoveNoReplace(target, source);
    throw;
  }
  if (FFrame.FServices.Playlists) {
    TNowPlayingList &queue = FFrame.FServices.Playlists->GetNowPlayingList();
    for (int i = 0; i < queue.GetCount(); ++i) {
      TPLSEntryItem &entry = queue.GetEntry(i);
      // Only entries that the collection listed before the move are changed. The part after the
      // source is kept: "/music/A/x.mp3" loses "/music/A" and becomes "/media/A/x.mp3".
      // IsPathAtOrBelow ensures that the entry really begins with the source before mid() cuts
      // that many characters off.
      if (stored.contains(entry.FileName) && LumoraDrives::IsPathAtOrBelow(entry.FileName, source))
        entry.SetFileName(target + entry.FileName.mid(source.size()));
    }
  }
  FFrame.RefreshAction();
}

void TMusicLibraryCommands::moveFolder()
{
  TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 2 || node->Level() < 2)
    return;
  // With a filter set the tree shows only part of the folder; the move takes all of it.
  if (!FFrame.FFilter.IsEmpty() && !confirmed(cmdTexts().GetCustomViewString(74)))
    return;
  const QString path = FFrame.Fillers().GetFolderPath(node);
  const QString destination = askFolder(path);
  // Cancelled, or the folder itself was chosen. The remaining impossible targets, such as the
  // parent or a folder further down, are caught in MoveFolderInDatabase.
  if (destination.isEmpty() || FolderSql::StoredFolder(destination) == path)
    return;
  MoveFolderInDatabase(path, destination);
}

// Removes the tracks at and below a folder from the database and, if the user asks for it, the
// files too. Everything needed later (track ids, album ids, file names) is read before the delete,
// since the rows are gone afterwards. Then come the delete, the trash and the summaries, and last
// the refresh and the report.
void TMusicLibraryCommands::PathDelete()
{
  TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 2)
    return;
  const QString path = FFrame.Fillers().GetFolderPath(node);
  const TSqlCondition below = BrowserFilterSql::BuildFolderFilter(path);
  TAdoConnection &connection = MLTools::Connection(FFrame.FServices.Collection);
  const TSqlCondition counted = BrowserFilterSql::BuildTrackCountQuery(below);
  // The count is shown in the question, and a folder without tracks ends the command without
  // asking. It covers the whole folder even when the tree is filtered, because the condition is
  // built from the path alone.
  const int count = connection.ExecuteScalar(counted.Text(), counted.Values()).toInt();
  if (count == 0)
    return;
  // The starting values are the mildest choice: only database rows go. The hook or the dialog
  // changes them through the references. The three outcomes are database only, the single track
  // files, or the whole folder with whatever else is in it.
  bool databaseOnly = true;
  bool removeAll = false;
  if (!(FFrame.FServices.AskRemoveFolder
            ? FFrame.FServices.AskRemoveFolder(count, databaseOnly, removeAll)
            : TRemoveItemsForm::ExecuteForFolder(count, databaseOnly, removeAll, &FFrame) == mrOk))
    return;
  // The option box keeps its tick while "database only" is chosen; the choice of the radio
  // buttons decides, so that no file goes unless the user said so.
  if (databaseOnly)
    removeAll = false;
  QSet<int> albums;
  QStringList ids;
  QStringList files;
  {
    TAdoDataSet rows(connection);
    const TSqlCondition query = BrowserFilterSql::BuildTrackFilesQuery(below);
    rows.Open(query.Text(), query.Values());
    for (; !rows.Eof(); rows.Next()) {
      // Tracks without an album have null here. toInt() would turn that into 0 and later ask for
      // the summary of an album 0, so they are left out. The set keeps each album once, however
      // many of its tracks are removed.
      if (!rows.Field(3).isNull())
        albums.insert(rows.Field(3).toInt());
      ids << rows.Field(2).toString();
      const QString file = FolderSql::StoredFileName(rows.Field(0).toString(), rows.Field(1).toString());
      // Filled only for the outcome where single files go. With removeAll the folder goes to the
      // trash as a whole, and with databaseOnly nothing on disk is touched. Files that have
      // already vanished are left out, so they are not reported as failures at the end.
      if (!databaseOnly && !removeAll && QFileInfo::exists(file))
        files << file;
    }
  }
  // Called while the track rows still exist, because the artists are found through the tracks'
  // ids. The queued artists matter for UpdateArtistsAndGenres after the delete, so this call
  // cannot be moved down to the other Management calls.
  if (FFrame.FServices.Management)
    FFrame.FServices.Management->QueueArtistsOfTracks(ids.join(QLatin1Char(',')));
  QStringList notTrashed;
  {
    // The removed rows reach the views once, after the albums and artists they leave are brought
    // up to date.
    TChangeBatch announced;
    const TSqlCondition removal = BrowserFilterSql::BuildTracksDelete(below);
    connection.Execute(removal.Text(), removal.Values());
    ChangeAnnouncements::TracksChanged();
    if (removeAll) {
      if (!LumoraFileOps::MoveToTrash(path))
        notTrashed << path;
    } else if (!databaseOnly) {
      // One file that cannot be moved does not stop the others. The failures are collected and
      // shown in a single message after the refresh, so the user does not get a box per file.
      for (const QString &file : files)
        if (!LumoraFileOps::MoveToTrash(file))
          notTrashed << file;
    }
    if (FFrame.FServices.Management) {
      // Summaries come after the delete so that they are worked out from the tracks that are left.
      // Only the albums collected above are updated, not every album of the collection.
      for (int album : albums)
        FFrame.FServices.Management->UpdateAlbumSummary(album);
      FFrame.FServices.Management->DeleteOrphanedSubtracks();
      FFrame.FServices.Management->UpdateArtistsAndGenres(false);
    }
  }
  FFrame.RefreshAction();
  if (!notTrashed.isEmpty())
    MLTools::Failed(QStringLiteral("These could not be moved to the trash:\n") + notTrashed.join(QLatin1Char('\n')));
}

void TMusicLibraryCommands::exploreFolder()
{
  const TItem *node = FFrame.ContextNode();
  if (node && node->Data.Code == 2)
    TL2Global::ShellExplore(FFrame.Fillers().GetFolderPath(node));
}

// Serves both trees: Disk true expects a disk folder (114), false a collection folder (2). Only
// the disk is touched; the copied files are not added to the database here.
void TMusicLibraryCommands::copyFolder(bool Disk)
{
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != (Disk ? 114 : 2))
    return;
  const QString path = Disk ? FFrame.Fillers().GetFileSystemPath(node) : FFrame.Fillers().GetFolderPath(node);
  const QString destination = askFolder(path);
  if (destination.isEmpty() || path.isEmpty())
    return;
  // Set after the folder picker has closed, so the picker itself has the normal cursor, and kept
  // until the method returns, through the copy and the refresh.
  const TCmdWaitCursor cursor;
  const QString name = QFileInfo(path).fileName();
  QString target = MLTools::ChildPath(destination, name);
  // A copy never replaces: it takes the first free name as new files do.
  if (QFileInfo::exists(target))
    target = TVXAClassHelper::MakeUniqueFileName(destination, name, QStringLiteral("Copy of "), QString());
  if (!LumoraFileOps::CopyTreeNoReplace(path, target))
    MLTools::Failed(QStringLiteral("The folder \"%1\" could not be copied to \"%2\".").arg(path, target));
  FFrame.RefreshAction();
}

void TMusicLibraryCommands::recurseFolder()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 2)
    return;
  const TSqlCondition filter =
      BrowserFilterSql::BuildFolderFilter(FFrame.Fillers().GetFolderPath(node), FFrame.FFilter);
  // The command sends its own node and no limit, whatever the last click sent.
  FFrame.FSelectionItem.Code = node->Data.Code;
  FFrame.FSelectionItem.Id = node->Data.Id;
  FFrame.FSelectionItem.Options = TQueryLimiter();
  FFrame.FSelectionItem.Text = filter;
  FFrame.FSelectionItem.IsCompleteSql = false;
  // A condition without text would put no limit on the tracks. Instead of sending it, the track
  // list is told that there is nothing to show.
  if (filter.IsEmpty())
    FFrame.fire(BrowserEvent::evDatabaseClosed);
  else
    FFrame.fire(BrowserEvent::evShowNodeTracks, -1, &FFrame.FSelectionItem);
}

void TMusicLibraryCommands::recurseLibVol()
{
  const TItem *node = FFrame.ContextNode();
  if (!node)
    return;
  // Unlike recurseFolder, this sends a full query with its own column list, so IsCompleteSql must
  // be true: the receiver then takes the text as it is instead of treating it as a condition. An
  // empty query means there is none for this kind of node, and the track list stays as it is.
  const TSqlCondition sql =
      BrowserFilterSql::BuildLibraryTracksQuery(TVXADBEContainer::TrackColumns(), node->Data.Code, node->Data.Id);
  if (sql.IsEmpty())
    return;
  FFrame.FSelectionItem.Code = node->Data.Code;
  FFrame.FSelectionItem.Id = node->Data.Id;
  FFrame.FSelectionItem.Options = TQueryLimiter();
  FFrame.FSelectionItem.Text = sql;
  FFrame.FSelectionItem.IsCompleteSql = true;
  FFrame.fire(BrowserEvent::evShowNodeTracks, -1, &FFrame.FSelectionItem);
}

void TMusicLibraryCommands::DeleteLibVol()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || !FFrame.FServices.Collection)
    return;
  // Caption and id are copied out of the node before anything is deleted, as are the icon and
  // library further down. The events are sent after the delete and have to describe something the
  // database no longer has, so they are built from these copies.
  const QString caption = node->Data.Caption;
  const int id = node->Data.Id;
  if (node->Data.Code == 45) {
    // The delete runs only after a Yes, because || stops at the first true operand. A refused
    // question and a failed delete both return here, so the removal event is sent only for a
    // library that is really gone.
    if (!confirmed(cmdTexts().GetMiscString(109)) || !FFrame.FServices.Collection->DeleteLibrary(id))
      return;
    TNewLibraryItem item(caption, id);
    FFrame.fire(BrowserEvent::evLibraryRemoved, -1, &item);
  } else if (node->Data.Code == 46) {
    const int library = contextLibraryId();
    const int icon = node->Data.SelectedImageIndex;
    if (!confirmed(cmdTexts().GetMiscString(110)) || !FFrame.FServices.Collection->DeleteVolume(id, true))
      return;
    TNewVolumeItem item(caption, QString(), id, icon, library);
    FFrame.fire(BrowserEvent::evVolumeRemoved, -1, &item);
  } else {
    return;
  }
  // The library's or volume's tracks went with it.
  ChangeAnnouncements::TracksChanged();
  FFrame.fire(BrowserEvent::evClearList);
}

void TMusicLibraryCommands::libVolSynchronize()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || !FFrame.FServices.SynchronizeVolume)
    return;
  if (node->Data.Code == 46) {
    FFrame.FServices.SynchronizeVolume(node->Data.Id);
  } else if (node->Data.Code == 45) {
    // A library is synchronised volume by volume: its id is no volume id.
    TAdoDataSet rows(MLTools::Connection(FFrame.FServices.Collection));
    // The ids are read completely and the result set is closed before the first volume is
    // synchronised, so no query stays open on the connection while the tracks are being changed.
    const TSqlCondition query = BrowserFilterSql::BuildLibraryVolumesQuery(node->Data.Id);
    rows.Open(query.Text(), query.Values());
    QList<int> volumes;
    for (; !rows.Eof(); rows.Next())
      volumes << rows.Field(0).toInt();
    rows.Close();
    for (int volume : volumes)
      FFrame.FServices.SynchronizeVolume(volume);
  }
}

void TMusicLibraryCommands::addToDatabaseLibVol()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || (node->Data.Code != 45 && node->Data.Code != 46))
    return;
  // For a library the wizard preselects no volume: the user picks one of its volumes.
  L2Global()->Settings().SetActiveAddVolumeID(node->Data.Code == 46 ? node->Data.Id : -1);
  if (QAction *wizard =
          FFrame.FServices.ListAction ? FFrame.FServices.ListAction(QStringLiteral("AddFilesWizardAction")) : nullptr)
    wizard->trigger();
}

// Works on a category (58), where the new one goes below it, and on the root of the categories
// (85), where -1 is passed as the parent. The category dialog, if set, can also choose the icon;
// the plain text box leaves it at 0.
void TMusicLibraryCommands::newCategory()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || (node->Data.Code != 58 && node->Data.Code != 85) || !FFrame.FServices.Collection)
    return;
  QString name;
  int icon = 0;
  if (TCustomBrowserViewFrame::CategoryDialog
          ? !TCustomBrowserViewFrame::CategoryDialog(true, name, icon)
          : !askText(cmdTexts().GetCustomViewString(57), cmdTexts().GetCustomViewString(58), name))
    return;
  if (name.trimmed().isEmpty())
    return;
  FFrame.FServices.Collection->AddCategory(name.trimmed(), node->Data.Code == 85 ? -1 : node->Data.Id, icon);
  FFrame.RefreshAction();
}

void TMusicLibraryCommands::editCategory()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 58 || !FFrame.FServices.Collection)
    return;
  QString name = node->Data.Caption;
  // A node without an image may carry a negative index; the dialog and the database get 0 instead.
  // With the text box the icon passes through unchanged, so renaming a category does not alter its
  // picture.
  int icon = std::max(0, node->Data.SelectedImageIndex);
  if (TCustomBrowserViewFrame::CategoryDialog
          ? !TCustomBrowserViewFrame::CategoryDialog(false, name, icon)
          : !askText(cmdTexts().GetCustomViewString(59), cmdTexts().GetCustomViewString(60), name))
    return;
  if (name.trimmed().isEmpty())
    return;
  FFrame.FServices.Collection->UpdateCategory(node->Data.Id, name.trimmed(), icon);
  FFrame.RefreshAction();
}

void TMusicLibraryCommands::deleteCategory()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 58 || !FFrame.FServices.Collection)
    return;
  if (!confirmed(cmdTexts().GetMiscString(117)))
    return;
  FFrame.FServices.Collection->DeleteCategory(node->Data.Id);
  FFrame.RefreshAction();
}

// Deletes the play history of a year (115), a month (116) or a day (117). A month or day node
// knows only its own number, so the rest is taken from the nodes above: day 17 below month 5 below
// year 2021 gives the delete (2021, 5, 17). Without the needed parents nothing is deleted.
void TMusicLibraryCommands::DeleteHistory(TItem *Node)
{
  if (!Node || !FFrame.FServices.Collection)
    return;
  if (!confirmed(cmdTexts().GetCustomViewString(75)))
    return;
  TSqlCondition sql;
  if (Node->Data.Code == 115)
    sql = BrowserFilterSql::BuildHistoryYearDelete(Node->Data.Id);
  else if (Node->Data.Code == 116 && Node->Parent)
    sql = BrowserFilterSql::BuildHistoryMonthDelete(Node->Parent->Data.Id, Node->Data.Id);
  else if (Node->Data.Code == 117 && Node->Parent && Node->Parent->Parent)
    sql = BrowserFilterSql::BuildHistoryDayDelete(Node->Parent->Parent->Data.Id, Node->Parent->Data.Id, Node->Data.Id);
  else
    return;
  MLTools::Connection(FFrame.FServices.Collection).Execute(sql.Text(), sql.Values());
  ChangeAnnouncements::TracksChanged();
  FFrame.RefreshAction();
}

void TMusicLibraryCommands::fbNewFolder()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 114)
    return;
  QString name;
  if (!askText(cmdTexts().GetAudioBrowserString(5), cmdTexts().GetAudioBrowserString(6), name) ||
      name.trimmed().isEmpty())
    return;
  const QString folder = MLTools::ChildPath(FFrame.Fillers().GetFileSystemPath(node), name.trimmed());
  // The existence test gives an occupied name its own message; mkdir would only report a failure.
  // mkdir creates a single folder, which fits because isPlainName has refused names with a slash.
  if (!isPlainName(name) || QFileInfo::exists(folder)) {
    MLTools::Failed(cmdTexts().GetMiscString(253) + QStringLiteral("\n") + folder);
    return;
  }
  if (!QDir().mkdir(folder)) {
    MLTools::Failed(QStringLiteral("The folder \"%1\" could not be created.").arg(folder));
    return;
  }
  FFrame.RefreshAction();
}

void TMusicLibraryCommands::FBRenameFolder()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 114 || node->Level() < 2)
    return;
  QString name = node->Data.Caption;
  if (!askText(QStringLiteral("Rename Folder"), QStringLiteral("Name: "), name))
    return;
  // The typed name is trimmed and cleaned before it is compared with the old one, so an answer
  // that differs only by blanks around it counts as unchanged and the disk is left alone.
  // isPlainName still runs afterwards on the cleaned name.
  name = TVXAClassHelper::ReplaceInvalidFileNameChars(name.trimmed(), QStringLiteral("_"));
  if (name == node->Data.Caption || name.isEmpty())
    return;
  const QString path = FFrame.Fillers().GetFileSystemPath(node);
  const QString target = MLTools::ChildPath(parentFolder(path), name);
  if (!isPlainName(name) || !LumoraFileOps::MoveNoReplace(path, target)) {
    MLTools::Failed(cmdTexts().GetMiscString(254) + QStringLiteral("\n") + target);
    return;
  }
  // A disk folder can be renamed without an open collection. If there is one, the stored paths
  // follow, so that tracks of the collection inside this folder are still found.
  if (FFrame.FServices.Collection)
    FFrame.FServices.Collection->ReplaceFolderInPaths(path, target);
  FFrame.RefreshAction();
}

void TMusicLibraryCommands::FBRemoveFolder()
{
  TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 114 || node->Level() < 2)
    return;
  const QString path = FFrame.Fillers().GetFileSystemPath(node);
  if (!confirmed(QStringLiteral("Move the folder \"%1\" and everything in it to the trash?").arg(path)))
    return;
  // The trash comes first: if it fails, the database keeps its rows for files that are still
  // there. path is a copy, so it remains usable after the node is removed at the end.
  if (!LumoraFileOps::MoveToTrash(path)) {
    MLTools::Failed(QStringLiteral("The folder \"%1\" could not be moved to the trash.").arg(path));
    return;
  }
  const TSqlCondition below = BrowserFilterSql::BuildFolderFilter(path);
  if (FFrame.FServices.Collection) {
    const TSqlCondition removal = BrowserFilterSql::BuildTracksDelete(below);
    MLTools::Connection(FFrame.FServices.Collection).Execute(removal.Text(), removal.Values());
  }
  // The node is about to be deleted, so the frame's two remembered pointers are cleared if they
  // refer to it; otherwise a later menu or click could use a deleted node. Only this node is taken
  // out of the tree, and no rebuild follows, which leaves the other open branches as they are.
  if (node == FFrame.FRightClickedNode)
    FFrame.FRightClickedNode = nullptr;
  if (node == FFrame.FLastShownNode)
    FFrame.FLastShownNode = nullptr;
  FFrame.FModel->RemoveNode(node);
}

void TMusicLibraryCommands::fbMoveFolder()
{
  const TItem *node = FFrame.ContextNode();
  if (!node || node->Data.Code != 114 || node->Level() < 2)
    return;
  const QString path = FFrame.Fillers().GetFileSystemPath(node);
  const QString destination = askFolder(path);
  if (destination.isEmpty())
    return;
  const TCmdWaitCursor cursor;
  // The same path as for a collection folder, so the stored paths, volumes and now-playing entries
  // follow a move made in the disk tree as well.
  MoveFolderInDatabase(path, destination);
}

// Chooses the menu for a node's code and, although const, also changes the state of four
// disk-folder actions that the menu shares. Call it before the menu is shown: the slot on
// aboutToShow then narrows renaming further by the node's level.
QMenu *TMusicLibraryCommands::GetPopupMenuForKind(int Code) const
{
  for (const char *name : {"FBRenameFolderAction", "FBCopyFolderAction", "FBMoveFolderAction", "FBRemoveFolderAction"})
    FActions.value(QLatin1String(name))->setEnabled(Code == 114);
  const char *name = nullptr;
  switch (Code) {
  case 2: name = "DrivesTBXPopupMenu"; break;
  case 4: name = "ArtistTBXPopupMenu"; break;
  case 7:
  case 113: name = "AlbumTBXPopupMenu"; break;
  case 9:
  case 31:
  case 66: name = "YearTBXPopupMenu"; break;
  case 13:
  case 62:
  case 63:
  case 119: name = "GenreTBXPopupMenu"; break;
  case 30: name = "PublisherTBXPopupMenu"; break;
  case 45:
  case 46:
  case 86: name = "LibVolTBXPopupMenu"; break;
  case 58:
  case 85: name = "CategoriesTBXPopupMenu"; break;
  case 84: name = "CustomTBXPopupMenu"; break;
  case 110:
  case 111: name = "RelationArtistTBXPopupMenu"; break;
  case 114: name = "FBTBXPopupMenu"; break;
  case 73: name = "GenreRootTBXPopupMenu"; break;
  // Codes not listed above fall into three groups: ordinary nodes get the generic menu with the
  // track commands, special nodes that can be customized get the root menu, and the remaining
  // special nodes get the options entry only.
  default:
    if (!TCustomBrowserViewHelper::IsSpecialNodeCode(Code))
      name = "GenericTBXPopupMenu";
    else if (TCustomBrowserViewHelper::IsCustomizableNodeCode(Code))
      name = "GenericRootTBXPopupMenu";
    else
      name = "BlankTBXPopupMenu";
    break;
  }
  return FMenus.value(QLatin1String(name));
}

// Sets the actions to fit the context node. A case changes just the actions it names, and others
// keep the state the previous node gave them. For that reason handlers such as PathDelete and
// DeleteLibVol test the node's code again before they act.
void TMusicLibraryCommands::UpdateNodeActions()
{
  const TItem *node = FFrame.ContextNode();
  if (!node)
    return;
  const int code = node->Data.Code;
  // Both conditions are needed: a special code at level 0 is a root branch, which stands for no
  // tracks of its own, so the enqueue and tools commands are turned off for it. They stay on for a
  // node with a special code further down.
  const bool root = TCustomBrowserViewHelper::IsSpecialNodeCode(code) && node->Level() == 0;
  const auto enable = [this](std::initializer_list<const char *> Names, bool On) {
    for (const char *name : Names)
      if (QAction *action = FActions.value(QLatin1String(name)))
        action->setEnabled(On);
  };
  // Turned off first, so that renaming is available only where the folder case below turns it on
  // again, whatever node was chosen before.
  enable({"RenameFolderAction"}, false);
  if (QMenu *folders = FSubmenus.value(QStringLiteral("Folders")))
    folders->setEnabled(false);
  enable({"PlayNodeAction", "EnqueueNextAction", "EnqueueAction", "ExportPlaylistNodeAction", "EditTagsNodeAction",
          "TEsmAction", "RenameFilesNodeAction", "AnalyzeNodeAction"},
         !root);
  enable({"CustomizeNodeAction"}, root && TCustomBrowserViewHelper::IsCustomizableNodeCode(code));
  switch (code) {
  case 2: {
    // The same level limit as in RenameFolder and moveFolder. Folders above it can still be
    // scanned, copied, synchronised and removed, but not renamed or moved.
    const bool folder = node->Level() >= 2;
    enable({"RecurseFolderAction", "ExploreFolderAction", "PathDeleteAction", "SynchronizeFolderAction",
            "MyFolderCopyFolderAction"},
           true);
    enable({"RenameFolderAction", "MoveFolderAction"}, folder);
    if (QMenu *folders = FSubmenus.value(QStringLiteral("Folders")))
      folders->setEnabled(true);
    break;
  }
  case 45:
  case 46:
    enable({"RecurseLibVolAction", "NewLibraryAction", "NewVolumeAction", "DeleteAction", "PropertiesAction",
            "LibVolSynchronizeAction", "AddToDBLibVolAction"},
           true);
    break;
  case 58:
  case 85:
    // The root of the categories (85) accepts new categories but is none itself, so editing and
    // removing are offered for a real category (58) only.
    enable({"EditCategoryAction", "DeleteCategoryAction"}, code == 58);
    enable({"RecurseCategoryAction", "NewCategoryAction"}, true);
    break;
  case 69:
    enable({"RecurseFolderAction", "ExploreFolderAction", "RenameFolderAction", "MoveFolderAction", "PathDeleteAction"},
           false);
    break;
  case 86:
    // At the root of the libraries (86) there is no library or volume to work on, so only the
    // commands that make sense for all of them remain: scanning and creating a library.
    enable({"RecurseLibVolAction", "NewLibraryAction"}, true);
    enable({"NewVolumeAction", "DeleteAction", "PropertiesAction", "LibVolSynchronizeAction", "AddToDBLibVolAction"},
           false);
    break;
  default: enable({"RecurseLibVolAction", "NewLibraryAction", "NewVolumeAction"}, false); break;
  }
}

void TMusicLibraryCommands::UpdateSubmenus(int Code)
{
  const auto set = [this](const char *Name, bool On) {
    // The sub-menu is reached through its menuAction(), which is the toolbar action that setMenu()
    // tied to it in buildMenus, so the button itself turns grey. The three groups of codes do not
    // overlap: at most one sub-menu is enabled at a time, for example "Library/Volume" for code
    // 46.
    if (QMenu *menu = FSubmenus.value(QLatin1String(Name)))
      menu->menuAction()->setEnabled(On);
  };
  set("Folders", Code == 2 || Code == 69);
  set("Library/Volume", Code == 45 || Code == 46 || Code == 86);
  set("Categories", Code == 58 || Code == 85);
}
