// What the user does in the playlist tree: create, rename and delete playlists and folders of the
// three trees, and put playlists, smart playlists and channels into the play queue.

#include "playlists/PlaylistCommandsUnit.h"

#include "playlists/PlaylistFrameUnit.h"
#include "playlists/PLSDatabasePlaylistsUnit.h"

#include "core/EventCodes.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "playlists/PlaylistNameDialogsUnit.h"
#include "playlists/SmartPlaylistManagerUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/ThemeIconsUnit.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

namespace PlaylistCommandsUnit {

using namespace PlaylistTree;

void NotifyApplication(LumoraEvent::TEventCode Code, int Value)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, nullptr);
}

// Only web radio is told apart here; any other tree kind gets the playlist statements. Smart
// folders are directories on disk and must not come this way.
const TPlaylistFolderStatements &FolderTablesOf(quint8 TreeKind)
{
  return PlaylistFolderStatements(TreeKind == tkWebradio);
}

QStringList ReadNames(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params)
{
  QStringList names;
  TAdoDataSet data(Connection);
  data.Open(Sql, Params);
  for (; !data.Eof(); data.Next())
    names << data.Field(0).toString();
  return names;
}

// Reads all ids into memory and closes the data set before returning, so RemoveFolder can recurse
// without a cursor open at each level.
QList<int> ReadIds(TAdoConnection &Connection, const QString &Sql, int Id)
{
  QList<int> ids;
  TAdoDataSet data(Connection);
  data.Open(Sql, {Id});
  for (; !data.Eof(); data.Next())
    ids << data.Field(0).toInt();
  return ids;
}

// A typed smart-playlist folder name, made safe: no path separators, never "." or "..".
QString SafeFolderName(const QString &Typed)
{
  const QString name = TL2Global::ReplaceInvalidFileNameChars(Typed.trimmed(), QStringLiteral("_"));
  if (name == QLatin1String(".") || name == QLatin1String(".."))
    return QString();
  return name;
}

// Whether Path lies inside Base (both absolute; a prefix test on the cleaned paths).
bool InsideFolder(const QString &Base, const QString &Path)
{
  // The slash at the end keeps siblings apart: with base "/a/smart/" the path "/a/smart2/" does
  // not match. cleanPath resolves "..", so "/a/smart/../b" is compared as "/a/b/". The base itself
  // is not inside, which keeps the root folder from being renamed or deleted.
  QString base = QDir::cleanPath(QFileInfo(Base).absoluteFilePath()) + QLatin1Char('/');
  const QString path = QDir::cleanPath(QFileInfo(Path).absoluteFilePath()) + QLatin1Char('/');
  return path.startsWith(base) && path != base;
}

// The images (indexes into the shared small image list) and hints of the frame's actions.
struct TActionLook
{
  // Must equal the object name of the action, since createToolbar finds the action by it.
  const char *Name;
  int Image;        // -1: none
  const char *Hint; // nullptr: none
  // The desktop theme's picture, where a small square of the image list would not say what the
  // command does (the tool bar shows pictures only).
  const char *Theme = nullptr;
};
constexpr TActionLook kActionLooks[] = {
    {"NewPlaylistAction", 139, "Create new Playlist", "document-new"},
    {"EditPlaylistAction", 140, "Edit Playlist"},
    {"RemovePlaylistAction", 141, "Remove Playlist"},
    {"ExportPlaylistAction", 142, "Export Playlist"},
    {"PlayPlaylistAction", 61, "Enqueue and Play Now"},
    {"EnqueuePLSNextAction", 291, nullptr},
    {"EnqueuePlaylistAction", 247, "Enqueue Last"},
    {"RandomizeAction", 237, "Randomize Playlist"},
    {"AddFilesAction", 97, nullptr},
    {"AddDirectoriesAction", 98, nullptr},
    {"NewPLSFolderAction", 91, nullptr},
    {"RenamePLSFolderAction", 92, "Rename Folder"},
    {"RemovePLSFolderAction", 89, "Delete folder, subfolders and Playlists"},
    {"NewSmartPlaylistAction", 216, "New Smart Playlist", "document-new"},
    {"EditSmartPlaylistAction", 217, "Edit Smart Playlist"},
    {"RenameSMPAction", 92, "Rename smart playlist"},
    {"RemoveSmartPlaylistAction", 218, "Remove Smart Playlist"},
    {"PlaySmartPlaylistAction", 61, "Enqueue and Play Now"},
    {"EnqueueSMPNextAction", 291, nullptr},
    {"EnqueueSMPAction", 247, "Enqueue last"},
    {"NewSMPFolderAction", 91, "New folder"},
    {"RenameSMPFolderAction", 92, nullptr},
    {"DeleteSMPFolderAction", 89, "Delete Folder"},
    {"EnqueueAndPlayNowWRAction", 61, nullptr},
    {"EnqueueWRNextAction", 291, nullptr},
    {"EnqueueWRAction", 247, "Enqueue Last"},
    {"NewWRFolderAction", 91, nullptr},
    {"RenameWRFolderAction", 92, nullptr},
    {"RemoveWRFolderAction", 89, "Delete folder, subfolders and Webradio Channels"},
    {"GenEditAction", 14, "Edit the selected item", "document-edit"},
    {"GenDeleteAction", 41, "Delete the selected item", "edit-delete"},
    {"GenEnqueueAndPlayAction", 61, "Enqueue and Play the selected item", "media-playback-start"},
    {"GenEnqueueNextAction", 291, nullptr, "media-skip-forward"},
    {"GenEnqueueAction", 247, "Enqueue the selected item", "list-add"},
    {"GenNewFolderAction", 91, "New folder", "folder-new"},
    {"ExpandCollapseAction", 200, "Expand/Collapse", "view-list"},
};

QIcon actionImage(const TActionLook &Look);

// An index outside the list, -1 included, gives an empty icon, as does a program without the
// resource module.
QIcon smallImage(int Index)
{
  const TResourceDataModule *resources = ResourceDataModule();
  if (!resources || Index < 0 || Index >= resources->SmallPngImageList.size())
    return {};
  return QIcon(resources->SmallPngImageList.at(Index));
}

// The theme's picture wins when there is one; the image list is the fallback, so a desktop without
// that theme icon still shows something.
QIcon actionImage(const TActionLook &Look)
{
  const QIcon themed = Look.Theme ? ThemeIcon(QLatin1String(Look.Theme)) : QIcon();
  return themed.isNull() ? smallImage(Look.Image) : themed;
}

} // namespace PlaylistCommandsUnit

using namespace PlaylistTree;
using namespace PlaylistCommandsUnit;

// The order counts: createToolbar looks up by name the actions that createActions has made, and
// passes over names it does not find.
TPlaylistCommands::TPlaylistCommands(TPlaylistFrame &Frame) : FFrame(Frame)
{
  createActions();
  createToolbar();
}

TPlaylistCommands::~TPlaylistCommands() = default;

// Compares object names exactly and answers the first match, or nullptr. Menus, tool bar, general
// commands and keys all reach the actions this way, so a renamed action drops out of them without
// an error.
QAction *TPlaylistCommands::FindAction(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// The action belongs to the frame through its Qt parent; FActions only refers to it.
QAction *TPlaylistCommands::addAction(const QString &Name, const QString &Caption, void (TPlaylistCommands::*Handler)())
{
  auto *action = new QAction(Caption, &FFrame);
  action->setObjectName(Name);
  // The context node is released after the handler has run, not before, because the handlers read
  // it to learn which node they act on.
  connect(action, &QAction::triggered, this, [this, Handler] {
    (this->*Handler)();
    FFrame.SetContextNode(nullptr);
  });
  FActions << action;
  return action;
}

// Builds three groups of actions, then the nine context menus. The menus come last because they
// look up finished actions. The general actions hold only names, resolved when triggered, so they
// may refer to enqueue actions that are created after them.
void TPlaylistCommands::createActions()
{
  struct TEnqueue
  {
    // Mode 0 appends, 1 inserts after the current entry, and 2 also starts playing; enqueue gives
    // them their meaning.
    const char *Name, *Caption;
    quint8 Tree;
    int Mode;
  };
  addAction(QStringLiteral("NewPlaylistAction"), QStringLiteral("New Playlist..."), &TPlaylistCommands::NewPlaylist);
  addAction(QStringLiteral("EditPlaylistAction"), QStringLiteral("Edit Playlist..."), &TPlaylistCommands::EditPlaylist);
  addAction(QStringLiteral("RemovePlaylistAction"), QStringLiteral("Remove Playlist"),
            &TPlaylistCommands::RemovePlaylist);
  addAction(QStringLiteral("NewPLSFolderAction"), QStringLiteral("New Folder..."),
            &TPlaylistCommands::NewPlaylistsFolder);
  addAction(QStringLiteral("RenamePLSFolderAction"), QStringLiteral("Rename Folder..."),
            &TPlaylistCommands::RenameFolder);
  addAction(QStringLiteral("RemovePLSFolderAction"), QStringLiteral("Delete Folder"), &TPlaylistCommands::RemoveFolder);
  addAction(QStringLiteral("NewWRFolderAction"), QStringLiteral("New Folder..."),
            &TPlaylistCommands::NewWebradioFolder);
  addAction(QStringLiteral("RenameWRFolderAction"), QStringLiteral("Rename Folder..."),
            &TPlaylistCommands::RenameFolder);
  addAction(QStringLiteral("RemoveWRFolderAction"), QStringLiteral("Delete Folder"), &TPlaylistCommands::RemoveFolder);
  addAction(QStringLiteral("NewSMPFolderAction"), QStringLiteral("New Folder..."), &TPlaylistCommands::NewSmartFolder);
  addAction(QStringLiteral("RenameSMPFolderAction"), QStringLiteral("Rename Folder..."),
            &TPlaylistCommands::RenameSmartFolder);
  addAction(QStringLiteral("DeleteSMPFolderAction"), QStringLiteral("Delete Folder..."),
            &TPlaylistCommands::DeleteSmartFolder);
  addAction(QStringLiteral("NewSmartPlaylistAction"), QStringLiteral("New Smart Playlist..."),
            &TPlaylistCommands::NewSmartPlaylist);
  addAction(QStringLiteral("EditSmartPlaylistAction"), QStringLiteral("Edit Smart Playlist..."),
            &TPlaylistCommands::EditSmartPlaylist);
  addAction(QStringLiteral("RenameSMPAction"), QStringLiteral("Rename Smart Playlist..."),
            &TPlaylistCommands::RenameSmartPlaylist);
  addAction(QStringLiteral("RemoveSmartPlaylistAction"), QStringLiteral("Remove Smart Playlist"),
            &TPlaylistCommands::RemoveSmartPlaylist);
  addAction(QStringLiteral("RandomizeAction"), QStringLiteral("Randomize Playlist"),
            &TPlaylistCommands::RandomizePlaylist);
  addAction(QStringLiteral("ExportPlaylistAction"), QStringLiteral("Export Playlist"),
            &TPlaylistCommands::ExportPlaylist);
  addAction(QStringLiteral("AddFilesAction"), QStringLiteral("Add Files..."), &TPlaylistCommands::AddFilesToPlaylist);
  addAction(QStringLiteral("AddDirectoriesAction"), QStringLiteral("Add Directories..."),
            &TPlaylistCommands::AddDirectoriesToPlaylist);
  addAction(QStringLiteral("RemoveWRAction"), QStringLiteral("Remove"), &TPlaylistCommands::RemoveChannel);
  addAction(QStringLiteral("NewWRChannelAction"), QStringLiteral("New Web radio channel..."),
            &TPlaylistCommands::NewChannel);
  addAction(QStringLiteral("EditWRAction"), QStringLiteral("Edit..."), &TPlaylistCommands::EditChannel);
  addAction(QStringLiteral("ExpandCollapseAction"), QStringLiteral("Expand/Collapse"),
            &TPlaylistCommands::ExpandCollapse);
  struct TGeneral
  {
    // Names of the actions to run for an item of each tree and for a folder of each tree. A
    // nullptr means the command does nothing on such a node.
    const char *Name, *Caption, *Smart, *Playlists, *Webradio, *SmartFolder, *PlaylistFolder, *WebradioFolder;
  };
  const TGeneral generals[] = {
      {"GenEditAction", "Edit", "EditSmartPlaylistAction", "EditPlaylistAction", "EditWRAction",
       "RenameSMPFolderAction", "RenamePLSFolderAction", "RenameWRFolderAction"},
      {"GenDeleteAction", "Remove", "RemoveSmartPlaylistAction", "RemovePlaylistAction", "RemoveWRAction",
       "DeleteSMPFolderAction", "RemovePLSFolderAction", "RemoveWRFolderAction"},
      {"GenEnqueueAndPlayAction", "Enqueue and Play", "PlaySmartPlaylistAction", "PlayPlaylistAction",
       "EnqueueAndPlayNowWRAction", nullptr, nullptr, nullptr},
      {"GenEnqueueNextAction", "Enqueue Next", "EnqueueSMPNextAction", "EnqueuePLSNextAction", "EnqueueWRNextAction",
       nullptr, nullptr, nullptr},
      {"GenEnqueueAction", "Enqueue Last", "EnqueueSMPAction", "EnqueuePlaylistAction", "EnqueueWRAction", nullptr,
       nullptr, nullptr},
      {"GenNewFolderAction", "New Folder...", "NewSMPFolderAction", "NewPLSFolderAction", "NewWRFolderAction",
       "NewSMPFolderAction", "NewPLSFolderAction", "NewWRFolderAction"},
  };
  for (const TGeneral &general : generals) {
    auto *action = new QAction(QLatin1String(general.Caption), &FFrame);
    action->setObjectName(QLatin1String(general.Name));
    // The general record is copied into the lambda, as the array ends with this method; the
    // strings it points to are literals and stay. The folder flag is true exactly when a smart
    // folder action is named.
    connect(action, &QAction::triggered, this, [this, general] {
      runGeneral(general.Smart, general.Playlists, general.Webradio, general.SmartFolder != nullptr,
                 general.SmartFolder, general.PlaylistFolder, general.WebradioFolder);
    });
    FActions << action;
  }
  const TEnqueue enqueues[] = {
      {"PlayPlaylistAction", "Enqueue and Play", tkPlaylists, 2},
      {"EnqueuePLSNextAction", "Enqueue Next", tkPlaylists, 1},
      {"EnqueuePlaylistAction", "Enqueue Last", tkPlaylists, 0},
      {"PlaySmartPlaylistAction", "Enqueue and Play", tkSmart, 2},
      {"EnqueueSMPNextAction", "Enqueue Next", tkSmart, 1},
      {"EnqueueSMPAction", "Enqueue Last", tkSmart, 0},
      {"EnqueueAndPlayNowWRAction", "Enqueue and Play", tkWebradio, 2},
      {"EnqueueWRNextAction", "Enqueue Next", tkWebradio, 1},
      {"EnqueueWRAction", "Enqueue Last", tkWebradio, 0},
  };
  for (const TEnqueue &entry : enqueues) {
    auto *action = new QAction(QLatin1String(entry.Caption), &FFrame);
    action->setObjectName(QLatin1String(entry.Name));
    // Tree and mode are copied for the same reason: the table of entries is gone when the action
    // is triggered.
    const quint8 tree = entry.Tree;
    const int mode = entry.Mode;
    connect(action, &QAction::triggered, this, [this, tree, mode] {
      if (tree == tkPlaylists)
        EnqueuePlaylist(mode);
      else if (tree == tkSmart)
        EnqueueSmartPlaylist(mode);
      else
        EnqueueWebradio(mode);
      FFrame.SetContextNode(nullptr);
    });
    FActions << action;
  }

  // The menus by tree and node kind.
  const QStringList menuItems[9] = {
      {"NewSMPFolderAction", "NewSmartPlaylistAction", "|", "ExportSMPsAction"},
      {"NewSMPFolderAction", "RenameSMPFolderAction", "DeleteSMPFolderAction", "|", "NewSmartPlaylistAction", "|",
       "ExportSMPsAction"},
      {"NewSmartPlaylistAction", "EditSmartPlaylistAction", "RenameSMPAction", "|", "RemoveSmartPlaylistAction", "|",
       "PlaySmartPlaylistAction", "EnqueueSMPNextAction", "EnqueueSMPAction", "|", "ExportSMPsAction"},
      {"NewPLSFolderAction", "NewPlaylistAction", "|", "ImportPlaylistsAction", "ExportPlaylistsAction"},
      {"NewPLSFolderAction", "RenamePLSFolderAction", "RemovePLSFolderAction", "|", "NewPlaylistAction", "|",
       "ImportPlaylistsAction", "ExportPlaylistsAction"},
      {"NewPlaylistAction", "EditPlaylistAction", "|", "RemovePlaylistAction", "|", "PlayPlaylistAction",
       "EnqueuePLSNextAction", "EnqueuePlaylistAction", "|", "RandomizeAction", "|", "AddFilesAction",
       "AddDirectoriesAction", "|", "ImportPlaylistsAction", "ExportPlaylistAction"},
      {"NewWRFolderAction", "|", "NewWRChannelAction"},
      {"NewWRFolderAction", "RenameWRFolderAction", "RemoveWRFolderAction", "|", "NewWRChannelAction"},
      {"NewWRChannelAction", "EditWRAction", "|", "RemoveWRAction", "|", "EnqueueAndPlayNowWRAction",
       "EnqueueWRNextAction", "EnqueueWRAction"},
  };
  for (const QStringList &items : menuItems) {
    auto *menu = new QMenu(&FFrame);
    for (const QString &item : items) {
      if (item == QLatin1String("|"))
        menu->addSeparator();
      else if (QAction *action = FindAction(item))
        menu->addAction(action);
      else if (QAction *program = FFrame.FServices.ProgramAction ? FFrame.FServices.ProgramAction(item) : nullptr)
        menu->addAction(program);
    }
    FMenus.push_back(menu);
  }
}

// The menu index is (tree - 1) * 3 + (node - 1). Tree kind 2 with node kind 3 gives 5, the sixth
// list, which is that of a playlist. Kinds outside 1 to 3 are refused first, as they would index
// past the nine menus.
QMenu *TPlaylistCommands::MenuFor(const TPlaylistNode *Node) const
{
  if (!Node || Node->TreeKind < 1 || Node->TreeKind > 3 || Node->NodeKind < 1 || Node->NodeKind > 3)
    return nullptr;
  return FMenus[size_t((Node->TreeKind - 1) * 3 + (Node->NodeKind - 1))];
}

// Sets the tree commands from the kind of the context node, then derives the general ones from
// them, so the second part must stay behind the first. Without a node the commands set here are
// all disabled.
void TPlaylistCommands::UpdateActions()
{
  // A context menu's commands are enabled for the right-clicked node.
  const TPlaylistNode *node = FFrame.GetContextNode();
  const auto enable = [this](const char *Name, bool On) {
    if (QAction *action = FindAction(QLatin1String(Name)))
      action->setEnabled(On);
  };
  // Tree kinds start at 1, so 0 matches none of the comparisons below.
  const quint8 tree = node ? node->TreeKind : 0;
  const bool item = node && node->NodeKind == nkItem;
  const bool folder = node && node->NodeKind == nkFolder;
  enable("EditPlaylistAction", item && tree == tkPlaylists);
  enable("RemovePlaylistAction", item && tree == tkPlaylists);
  enable("PlayPlaylistAction", item && tree == tkPlaylists);
  enable("EnqueuePlaylistAction", item && tree == tkPlaylists);
  enable("PlaySmartPlaylistAction", item && tree == tkSmart);
  enable("EnqueueSMPAction", item && tree == tkSmart);
  enable("EnqueueAndPlayNowWRAction", item && tree == tkWebradio);
  enable("EnqueueWRAction", item && tree == tkWebradio);
  enable("RenameSMPFolderAction", folder && tree == tkSmart);
  enable("DeleteSMPFolderAction", folder && tree == tkSmart);
  enable("RenamePLSFolderAction", folder && tree == tkPlaylists);
  enable("RemovePLSFolderAction", folder && tree == tkPlaylists);
  enable("RenameWRFolderAction", folder && tree == tkWebradio);
  enable("RemoveWRFolderAction", folder && tree == tkWebradio);
  enable("NewPlaylistAction", tree == tkPlaylists);
  enable("EditSmartPlaylistAction", item && tree == tkSmart);
  enable("RemoveSmartPlaylistAction", item && tree == tkSmart);
  enable("RemoveWRAction", item && tree == tkWebradio);
  enable("EditWRAction", item && tree == tkWebradio);
  enable("NewWRChannelAction", tree == tkWebradio);
  enable("NewSmartPlaylistAction", tree == tkSmart);
  // Reads the enabled state set just above: a general command is on as soon as one of the commands
  // it may stand for is on.
  const auto any = [this](std::initializer_list<const char *> Names) {
    for (const char *name : Names)
      if (QAction *action = FindAction(QLatin1String(name)); action && action->isEnabled())
        return true;
    return false;
  };
  enable("GenEditAction", node && any({"EditSmartPlaylistAction", "EditPlaylistAction", "RenameSMPFolderAction",
                                       "RenamePLSFolderAction", "RenameWRFolderAction"}));
  enable("GenDeleteAction", node && any({"RemoveSmartPlaylistAction", "RemovePlaylistAction", "RemoveWRAction",
                                         "DeleteSMPFolderAction", "RemovePLSFolderAction", "RemoveWRFolderAction"}));
  enable("GenEnqueueAndPlayAction",
         node && any({"PlaySmartPlaylistAction", "PlayPlaylistAction", "EnqueueAndPlayNowWRAction"}));
  enable("GenEnqueueAction", node && any({"EnqueueSMPAction", "EnqueuePlaylistAction", "EnqueueWRAction"}));
}

// Without a party-mode callback everything is allowed. The changing commands ask this first,
// before they open a dialog.
bool TPlaylistCommands::gate() const { return !FFrame.FServices.PartyModeAccess || FFrame.FServices.PartyModeAccess(); }

// ---------------------------------------------------------------------------- playlists

int TPlaylistCommands::folderParentId(const TPlaylistNode *Node) const
{
  // The database id of the folder in which something new should go: a folder itself, the folder
  // around an item, or -1 for the top level. For an item directly under a root the parent is no
  // folder, so the answer is -1 as well.
  if (!Node || Node->NodeKind == nkRoot)
    return -1;
  if (Node->NodeKind == nkFolder)
    return Node->Id;
  return Node->Parent && Node->Parent->NodeKind == nkFolder ? Node->Parent->Id : -1;
}

// Does two things at once: answers the folder id for the database row and remembers in
// FPendingParentNode the matching tree node. A caller that stops afterwards must clear that
// pointer, as the cancelled dialogs below do.
int TPlaylistCommands::choosePendingParent(quint8 TreeKind)
{
  TPlaylistNode *context = FFrame.GetContextNode();
  FFrame.FPendingParentNode = nullptr;
  // A context node of another tree does not count; its id would belong to a different folder
  // table.
  if (!context || context->TreeKind != TreeKind)
    return -1;
  if (context->NodeKind == nkRoot || context->NodeKind == nkFolder)
    FFrame.FPendingParentNode = context;
  else if (context->Parent && context->Parent->NodeKind == nkFolder)
    FFrame.FPendingParentNode = context->Parent;
  return folderParentId(context);
}

void TPlaylistCommands::NewChannel()
{
  if (!gate() || !FFrame.FServices.Playlists || !FFrame.FServices.AskStream)
    return;
  const int folderId = choosePendingParent(tkWebradio);
  QString address, title;
  if (!FFrame.FServices.AskStream(address, title, false) || address.trimmed().isEmpty()) {
    FFrame.FPendingParentNode = nullptr;
    return;
  }
  // A channel without a title is stored under its address, so the tree has something to show.
  if (title.trimmed().isEmpty())
    title = address;
  const int id = FFrame.FServices.Playlists->CreateWebradio(address, title, folderId);
  // The node is not added here. The event carries the new id, and the pending parent stays set for
  // whoever handles it.
  NotifyApplication(ApplicationEvent::evApplicationWebradioCreated, id);
}

// Reads the channel from the database instead of the node, so the dialog starts with the stored
// values and a channel deleted meanwhile ends the command.
void TPlaylistCommands::EditChannel()
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!gate() || !FFrame.FServices.Playlists || !FFrame.FServices.AskStream || !node || node->TreeKind != tkWebradio ||
      node->NodeKind != nkItem)
    return;
  const int id = node->Id;
  const std::unique_ptr<TPlaylistItem> channel = FFrame.FServices.Playlists->GetWebradio(id);
  if (!channel)
    return;
  // For channels Name holds the address and Comment the title. The same mapping is used when the
  // node is updated below.
  QString address = channel->Name, title = channel->Comment;
  if (FFrame.FServices.AskStream(address, title, true) && !address.trimmed().isEmpty()) {
    FFrame.FServices.Playlists->UpdateWebradio(id, address, title);
    node->Name = address;
    node->Comment = title;
    FFrame.FModel->Changed(node);
    FFrame.HandleEvent(BrowserEvent::evWebradioChanged, id, nullptr);
  }
}

// Settles the parent folder before the dialog opens, so the choice rests on the node the command
// was started for.
void TPlaylistCommands::NewPlaylist()
{
  if (!gate() || !FFrame.FServices.Playlists)
    return;
  const int folderId = choosePendingParent(tkPlaylists);
  QString name, comment;
  if (!FFrame.FServices.AskPlaylist || !FFrame.FServices.AskPlaylist(name, comment, false)) {
    FFrame.FPendingParentNode = nullptr;
    return;
  }
  const int id = FFrame.FServices.Playlists->CreatePlaylist(name, comment, folderId, QString());
  NotifyApplication(ApplicationEvent::evApplicationPlaylistCreated, id);
}

void TPlaylistCommands::EditPlaylist()
{
  if (!gate() || !FFrame.FServices.Playlists)
    return;
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  const int id = node->Id;
  const std::unique_ptr<TPlaylistItem> item = FFrame.FServices.Playlists->GetPlaylist(id);
  if (!item)
    return;
  QString name = item->Name, comment = item->Comment;
  if (FFrame.FServices.AskPlaylist && FFrame.FServices.AskPlaylist(name, comment, true)) {
    // The dialog does not ask for the picture, so the one read before is written back; an empty
    // string would erase it.
    FFrame.FServices.Playlists->UpdatePlaylist(id, name, comment, item->Picture);
    node->Name = name;
    node->Comment = comment;
    FFrame.FModel->Changed(node);
  }
  NotifyApplication(ApplicationEvent::evApplicationPlaylistChanged, id);
}

// Deletes the row first, then clears the frame's pointers to the node, then removes the node, and
// only then sends the events. Handlers thus find neither the playlist in the database nor a
// pointer to a node that is gone.
void TPlaylistCommands::RemovePlaylist()
{
  if (!gate() || !FFrame.FServices.Playlists)
    return;
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  if (FFrame.FServices.Confirm && !FFrame.FServices.Confirm(FFrame.pbText(1)))
    return;
  // The id is copied because the node no longer exists when the events are sent.
  const int id = node->Id;
  // Must be worked out before the deletion, since FShownNode may be set to nullptr just below.
  const bool shown = FFrame.FEventItem.IsPlaylist && FFrame.FEventItem.PlaylistId == id && FFrame.FShownNode;
  FFrame.FServices.Playlists->DeletePlaylist(id);
  if (FFrame.FShownNode == node)
    FFrame.FShownNode = nullptr;
  FFrame.FContextNode = nullptr;
  if (node == FFrame.FocusedNode()) {
    // No neighbour takes its place in the track list.
    const QSignalBlocker blocker(FFrame.FTree->selectionModel());
    FFrame.FModel->Remove(node);
    FFrame.FTree->selectionModel()->clear();
  } else {
    FFrame.FModel->Remove(node);
  }
  // The track list is emptied only when it showed the removed playlist.
  if (shown)
    FireBrowserEvent(BrowserEvent::evDatabaseClosed, -1);
  FireBrowserEvent(BrowserEvent::evQueuePlaying, -1);
  NotifyApplication(ApplicationEvent::evApplicationPlaylistRemoved, id);
}

// The common path of the three enqueue commands: check the right, clear the queue if wanted, let
// Put add the entries, and start playing. Put receives whether to insert after the current entry
// and answers the index of the first one, or -1 when nothing was added.
void TPlaylistCommands::enqueue(int Mode, const std::function<int(bool InsertAfterCurrent)> &Put)
{
  if (!FFrame.FServices.Playlists)
    return;
  // Inserting next does not clear, whatever the setting says, because there would be no current
  // entry left to insert after.
  const bool clear = Mode != 1 && FFrame.FServices.ClearPlaylistOnPlay && FFrame.FServices.ClearPlaylistOnPlay();
  // Clearing, inserting and playing need the party-mode right; a plain append does not.
  if ((Mode != 0 || clear) && !gate())
    return;
  if (clear)
    FFrame.FServices.Playlists->ClearNowPlaying();
  const int start = Put(Mode != 0);
  // Only mode 2 plays. With -1 nothing was added, and an old entry must not start in its place.
  if (Mode == 2 && start != -1)
    FFrame.FServices.Playlists->PlayEntryAt(start);
}

// Copies the id before enqueue runs, so the lambda does not depend on the node staying alive while
// the queue is being changed.
void TPlaylistCommands::EnqueuePlaylist(int Mode)
{
  const TPlaylistNode *node = FFrame.FocusedNode();
  if (!node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  const int id = node->Id;
  enqueue(Mode, [this, id](bool Insert) { return FFrame.FServices.Playlists->LoadPlaylistToNowPlaying(id, Insert); });
}

// Turns the template file into a condition and a limiter before the queue is touched. A file that
// cannot be read or has no condition ends the command here, so the existing queue is not cleared
// for nothing.
void TPlaylistCommands::EnqueueSmartPlaylist(int Mode)
{
  const TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  QString file = FFrame.GetSmartPlaylistPath(node);
  // The path of a node ends with a separator, also for an item; without this cut it would not name
  // the file.
  file.chop(1);
  QString subtracks, where;
  TQueryLimiter limiter;
  try {
    TSmartPlaylistManager::GetWhereClauses(file, subtracks, where, limiter);
  } catch (const std::exception &error) {
    if (FFrame.FServices.ShowError)
      FFrame.FServices.ShowError(file + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return;
  }
  if (where.trimmed().isEmpty())
    return;
  // The lambda takes where and limiter by reference, which holds because enqueue calls it before
  // it returns.
  enqueue(Mode, [this, &where, &limiter](bool Insert) {
    return FFrame.FServices.Playlists->EnqueueQueryResult(TSqlCondition(where), limiter, Insert);
  });
}

void TPlaylistCommands::EnqueueWebradio(int Mode)
{
  const TPlaylistNode *node = FFrame.FocusedNode();
  if (!node || node->TreeKind != tkWebradio || node->NodeKind != nkItem)
    return;
  const QString address = node->Name, title = node->Comment;
  enqueue(Mode, [this, &address, &title](bool Insert) {
    // The index is read inside the lambda, after a possible clearing. With the current entry at 4
    // the stream goes to 5; with no current entry, -1 + 1 gives 0, the front. A plain append
    // passes -1.
    const int position = Insert ? FFrame.FServices.Playlists->GetNowPlayingList().GetCurrentIndex() + 1 : -1;
    return FFrame.FServices.Playlists->EnqueueStream(address, title, position);
  });
}

// ---------------------------------------------------------------------------- database folders

QStringList TPlaylistCommands::folderNames(quint8 TreeKind, int ParentId) const
{
  const TPlaylistFolderStatements &tables = FolderTablesOf(TreeKind);
  return ParentId < 0 ? ReadNames(*FFrame.FServices.Connection, QLatin1String(tables.TopNames), {})
                      : ReadNames(*FFrame.FServices.Connection, QLatin1String(tables.Names), {ParentId});
}

// Answers an empty string both when the user cancels and when the name is blank, and shows a
// message only for the blank one. Callers can therefore stop on an empty answer without a message
// of their own.
QString TPlaylistCommands::askFolderName(const QString &Proposed, const QStringList &Existing)
{
  QString name = Proposed;
  if (!FFrame.FServices.AskFolderName ||
      !FFrame.FServices.AskFolderName(FFrame.pbText(8), name, FFrame.pbText(22), Existing))
    return QString();
  name = name.trimmed();
  if (name.isEmpty() && FFrame.FServices.ShowError)
    FFrame.FServices.ShowError(FFrame.pbText(9));
  return name;
}

void TPlaylistCommands::NewPlaylistsFolder() { NewFolder(tkPlaylists); }
void TPlaylistCommands::NewWebradioFolder() { NewFolder(tkWebradio); }

// Inserts the row and then reloads the branch that holds it, so the tree shows the new folder with
// the id the database gave it.
void TPlaylistCommands::NewFolder(quint8 TreeKind)
{
  if (!gate() || !FFrame.FServices.Connection)
    return;
  TPlaylistNode *context = FFrame.GetContextNode();
  if (context && context->TreeKind != TreeKind)
    context = nullptr;
  const int parentId = folderParentId(context);
  // The node to reload: the folder itself, the folder around an item, or nullptr for the top
  // level, in which case the root of the tree is reloaded. parentId >= 0 proves that the parent of
  // an item really is a folder.
  TPlaylistNode *parentNode = context && context->NodeKind == nkFolder      ? context
                              : context && context->Parent && parentId >= 0 ? context->Parent
                                                                            : nullptr;
  const QString name = askFolderName(FFrame.pbText(7), folderNames(TreeKind, parentId));
  if (name.isEmpty())
    return;
  const TPlaylistFolderStatements &tables = FolderTablesOf(TreeKind);
  // The top level is stored as a NULL parent, which is what the query for the top names looks for.
  FFrame.FServices.Connection->InsertAndGetKey(QLatin1String(tables.Insert),
                                               {name, parentId < 0 ? QVariant() : QVariant(parentId)},
                                               QLatin1String(tables.Table));
  if (parentNode)
    FFrame.ReloadNode(parentNode, TreeKind);
  else
    FFrame.ReloadNode(FFrame.FModel->Root(TreeKind == tkWebradio ? 2 : 1), TreeKind);
  FireBrowserEvent(BrowserEvent::evPlaylistMenusChanged, -1);
}

// Smart folders are turned away because they are directories and are renamed by RenameSmartFolder.
void TPlaylistCommands::RenameFolder()
{
  if (!gate() || !FFrame.FServices.Connection)
    return;
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->NodeKind != nkFolder || node->TreeKind == tkSmart)
    return;
  const quint8 tree = node->TreeKind;
  const int parentId = node->Parent && node->Parent->NodeKind == nkFolder ? node->Parent->Id : -1;
  QStringList siblings = folderNames(tree, parentId);
  // The folder's own name is taken out of the list, or leaving it unchanged would be reported as a
  // duplicate.
  siblings.removeAll(node->Name);
  const QString name = askFolderName(node->Name, siblings);
  // A change of case alone counts as no change, so "Rock" to "ROCK" writes nothing.
  if (name.isEmpty() || name.compare(node->Name, Qt::CaseInsensitive) == 0)
    return;
  FFrame.FServices.Connection->Execute(QLatin1String(FolderTablesOf(tree).Rename), {name, node->Id});
  node->Name = name;
  FFrame.FModel->Changed(node);
  NotifyApplication(ApplicationEvent::evPlaylistMenusChanged, -1);
}

// Gathers the whole branch first, then deletes it in one transaction, and touches the tree only
// after the commit. On an error the nodes are still there and match the database.
void TPlaylistCommands::RemoveFolder()
{
  if (!gate() || !FFrame.FServices.Connection)
    return;
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->NodeKind != nkFolder || node->TreeKind == tkSmart)
    return;
  if (FFrame.FServices.Confirm && !FFrame.FServices.Confirm(Format(FFrame.pbText(10), {node->Name})))
    return;
  const TPlaylistFolderStatements &tables = FolderTablesOf(node->TreeKind);
  TAdoConnection &connection = *FFrame.FServices.Connection;
  QList<int> items, folders;
  // Notes each folder before its children. For A containing B containing C the list is A, B, C,
  // and walking it backwards below deletes C, B, A.
  const std::function<void(int)> collect = [&](int Folder) {
    folders << Folder;
    items << ReadIds(connection, QLatin1String(tables.Items), Folder);
    for (int child : ReadIds(connection, QLatin1String(tables.ChildFolders), Folder))
      collect(child);
  };
  collect(node->Id);
  // Items refer to their folders and folders to their parents: the items go first, the deepest
  // folders before their parents, all or nothing.
  connection.BeginTrans();
  try {
    for (int id : items)
      connection.Execute(QLatin1String(tables.DeleteItem), {id});
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
      connection.Execute(QLatin1String(tables.DeleteFolder), {*it});
    connection.CommitTrans();
  } catch (const std::exception &error) {
    // Nothing of the folder is lost: the tree and the database stay as they were.
    connection.RollbackTrans();
    if (FFrame.FServices.ShowError)
      FFrame.FServices.ShowError(node->Name + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return;
  }
  // These pointers may refer to the folder or to a node inside it, so they are cleared before the
  // nodes are destroyed.
  FFrame.FShownNode = nullptr;
  FFrame.FContextNode = nullptr;
  FFrame.FPendingParentNode = nullptr;
  FFrame.FModel->Remove(node);
  FireBrowserEvent(BrowserEvent::evPlaylistMenusChanged, -1);
}

// ---------------------------------------------------------------------------- smart folders

QString TPlaylistCommands::smartTarget(const TPlaylistNode *Node) const
{
  if (!Node || Node->NodeKind == nkRoot || Node->TreeKind != tkSmart)
    return FFrame.GetSmartPlaylistPath(nullptr);
  if (Node->NodeKind == nkItem)
    return FFrame.GetSmartPlaylistPath(Node->Parent);
  return FFrame.GetSmartPlaylistPath(Node);
}

// Checks the typed name twice: SafeFolderName cleans it, and InsideFolder tests the finished path.
// Only then is the directory made and the branch reloaded from disk.
void TPlaylistCommands::NewSmartFolder()
{
  if (!gate())
    return;
  TPlaylistNode *context = FFrame.GetContextNode();
  // The node to reload must belong to the directory chosen by smartTarget, so both follow the same
  // rule: the parent for an item, the node itself otherwise, the smart root for anything else.
  TPlaylistNode *target = context && context->TreeKind == tkSmart
                              ? (context->NodeKind == nkItem ? context->Parent : context)
                              : FFrame.FModel->Root(0);
  const QString path = smartTarget(context && context->TreeKind == tkSmart ? context : nullptr);
  const QString typed = askFolderName(FFrame.pbText(7), QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
  if (typed.isEmpty())
    return;
  const QString name = SafeFolderName(typed);
  const QString folder = path + name;
  if (name.isEmpty() || !InsideFolder(FFrame.GetSmartPlaylistPath(nullptr), folder)) {
    if (FFrame.FServices.ShowError)
      FFrame.FServices.ShowError(FFrame.pbText(9));
    return;
  }
  QDir().mkpath(folder);
  FFrame.ReloadSmartNode(target);
}

// Renames the directory first and the node only when that worked. The path of a node is built from
// its name, so the two must not drift apart.
void TPlaylistCommands::RenameSmartFolder()
{
  if (!gate())
    return;
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->TreeKind != tkSmart || node->NodeKind != nkFolder)
    return;
  const QString parentPath = FFrame.GetSmartPlaylistPath(node->Parent);
  QStringList siblings = QDir(parentPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  siblings.removeAll(node->Name);
  const QString typed = askFolderName(node->Name, siblings);
  if (typed.isEmpty())
    return;
  const QString name = SafeFolderName(typed);
  if (name.compare(node->Name, Qt::CaseInsensitive) == 0)
    return;
  const QString target = parentPath + name;
  // The tests run from left to right and the rename comes last, so it happens only for a usable
  // name inside the root folder that is not taken. An empty name must be caught first, since
  // target would then be the parent folder.
  if (name.isEmpty() || !InsideFolder(FFrame.GetSmartPlaylistPath(nullptr), target) || QFileInfo::exists(target) ||
      !QDir().rename(parentPath + node->Name, target)) {
    if (FFrame.FServices.ShowError)
      FFrame.FServices.ShowError(FFrame.pbText(15));
    return;
  }
  node->Name = name;
  // The children are reloaded under the new name, as their files now lie on another path.
  FFrame.FModel->Reload(node);
  FFrame.FModel->Changed(node);
  NotifyApplication(ApplicationEvent::evSmartPlaylistChanged, -1);
}

// The directory goes to the trash with all it contains. The tree is changed only after the move
// has succeeded.
void TPlaylistCommands::DeleteSmartFolder()
{
  if (!gate())
    return;
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->TreeKind != tkSmart || node->NodeKind != nkFolder)
    return;
  if (FFrame.FServices.Confirm && !FFrame.FServices.Confirm(Format(FFrame.pbText(13), {node->Name})))
    return;
  QString path = FFrame.GetSmartPlaylistPath(node);
  // Without the separator at the end the path names the directory itself, which is the form handed
  // to the trash.
  path.chop(1);
  if (!InsideFolder(FFrame.GetSmartPlaylistPath(nullptr), path) || !QFile::moveToTrash(path)) {
    if (FFrame.FServices.ShowError)
      FFrame.FServices.ShowError(FFrame.pbText(14));
    return;
  }
  FFrame.FShownNode = nullptr;
  FFrame.FContextNode = nullptr;
  FFrame.FModel->Remove(node);
  NotifyApplication(ApplicationEvent::evSmartPlaylistRemoved, -1);
}

// ---------------------------------------------------------------------------- smart playlists

QString TPlaylistCommands::smartFileOf(const TPlaylistNode *Node) const
{
  QString file = FFrame.GetSmartPlaylistPath(Node);
  file.chop(1);
  return file;
}

// A context node of another tree is dropped, so the new file goes to the root folder. The editor
// answers whether something was saved; if not, neither reload nor event follows.
void TPlaylistCommands::NewSmartPlaylist()
{
  if (!gate() || !FFrame.FServices.EditSmartPlaylist)
    return;
  TPlaylistNode *context = FFrame.GetContextNode();
  if (context && context->TreeKind != tkSmart)
    context = nullptr;
  if (!FFrame.FServices.EditSmartPlaylist(smartTarget(context), true))
    return;
  // An item is replaced by its folder, because reloading works on containers. A parent that is no
  // folder becomes nullptr.
  TPlaylistNode *folder = context && context->NodeKind == nkItem ? context->Parent : context;
  FFrame.ReloadSmartNode(folder && folder->NodeKind == nkFolder ? folder : nullptr);
  NotifyApplication(ApplicationEvent::evSmartPlaylistCreated, -1);
}

void TPlaylistCommands::EditSmartPlaylist()
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!gate() || !FFrame.FServices.EditSmartPlaylist || !node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  if (!FFrame.FServices.EditSmartPlaylist(smartFileOf(node), false))
    return;
  // The parent is fetched before the reload, which rebuilds the children and may destroy the node
  // itself.
  TPlaylistNode *folder = node->Parent;
  FFrame.ReloadSmartNode(folder && folder->NodeKind == nkFolder ? folder : nullptr);
  NotifyApplication(ApplicationEvent::evSmartPlaylistChanged, -1);
}

// Asks for the name without its extension, lets the manager rename the file, and changes the node
// only on success. An exception counts as a failed rename and leads to the same message.
void TPlaylistCommands::RenameSmartPlaylist()
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!gate() || !node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  const QString file = smartFileOf(node);
  QStringList existing;
  GetSmartPlaylistManager().ListSmartPlaylists(QFileInfo(file).path(), existing);
  // The names are reduced to what the dialog shows, so a typed "Mix" is compared with "Mix" and
  // not with "Mix.xml".
  for (QString &name : existing)
    name = QFileInfo(name).completeBaseName();
  // Takes off the four characters of ".xml": "Mix.xml" has 7, so 3 remain. The extension is put
  // back when the node is updated.
  const QString current = node->Name.left(node->Name.size() - 4);
  existing.removeAll(current);
  QString name = current;
  if (!FFrame.FServices.AskFolderName ||
      !FFrame.FServices.AskFolderName(FFrame.pbText(5), name, FFrame.pbText(23), existing))
    return;
  name = TL2Global::ReplaceInvalidFileNameChars(name.trimmed(), QStringLiteral("_"));
  // Compared with case, unlike folders, so "mix" to "Mix" is carried out.
  if (name.isEmpty() || name == current)
    return;
  bool renamed = false;
  try {
    renamed = GetSmartPlaylistManager().RenameSmartPlaylist(file, name);
  } catch (const std::exception &) {
    renamed = false;
  }
  if (!renamed) {
    if (FFrame.FServices.ShowError)
      FFrame.FServices.ShowError(QStringLiteral("Unable to rename the selected Smart Playlist"));
    return;
  }
  node->Name = name + QStringLiteral(".xml");
  FFrame.FModel->Changed(node);
  NotifyApplication(ApplicationEvent::evSmartPlaylistChanged, -1);
}

// Deletes the file and reloads its folder from disk instead of removing the node, so the tree
// shows what is really there.
void TPlaylistCommands::RemoveSmartPlaylist()
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!gate() || !node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  if (FFrame.FServices.Confirm && !FFrame.FServices.Confirm(GetMiscString(111)))
    return;
  QFile::remove(smartFileOf(node));
  TPlaylistNode *folder = node->Parent;
  FFrame.ReloadSmartNode(folder && folder->NodeKind == nkFolder ? folder : nullptr);
  NotifyApplication(ApplicationEvent::evSmartPlaylistRemoved, -1);
}

// ---------------------------------------------------------------------------- playlist contents

void TPlaylistCommands::RandomizePlaylist()
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!gate() || !FFrame.FServices.Playlists || !node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  FFrame.FServices.Playlists->ShufflePlaylist(node->Id);
  FFrame.refreshShown(node);
}

void TPlaylistCommands::ExportPlaylist()
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!FFrame.FServices.ExportTracks || !node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  FFrame.FServices.ExportTracks(TPLSDatabasePlaylists::GetPlaylistExportSQL(node->Id));
}

// Serves files and directories alike, as AddFilesToPlaylist of the playlists expands folders
// itself. A cancelled choice arrives as an empty list and changes nothing.
void TPlaylistCommands::addChosenFiles(bool Directories)
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!gate() || !FFrame.FServices.Playlists || !FFrame.FServices.ChooseFiles || !node ||
      node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  const QStringList files = FFrame.FServices.ChooseFiles(Directories);
  if (files.isEmpty())
    return;
  FFrame.FServices.Playlists->AddFilesToPlaylist(node->Id, files);
  FFrame.refreshShown(node);
}

void TPlaylistCommands::AddFilesToPlaylist() { addChosenFiles(false); }
void TPlaylistCommands::AddDirectoriesToPlaylist() { addChosenFiles(true); }

// ---------------------------------------------------------------------------- channels and the rest

void TPlaylistCommands::RemoveChannel()
{
  TPlaylistNode *node = FFrame.GetContextNode();
  if (!gate() || !FFrame.FServices.Playlists || !node || node->TreeKind != tkWebradio || node->NodeKind != nkItem)
    return;
  if (FFrame.FServices.Confirm && !FFrame.FServices.Confirm(FFrame.pbText(1)))
    return;
  const int id = node->Id;
  FFrame.FServices.Playlists->DeleteWebradio(id);
  FFrame.FContextNode = nullptr;
  FFrame.FModel->Remove(node);
  FireBrowserEvent(BrowserEvent::evQueuePlaying, -1);
  NotifyApplication(ApplicationEvent::evApplicationWebradioRemoved, id);
}

// Switches by its own flag, not by what is open in the tree: after the user has opened branches by
// hand, the next call still does the opposite of the last one.
void TPlaylistCommands::ExpandCollapse()
{
  FExpandAllState = !FExpandAllState;
  if (!FExpandAllState) {
    FFrame.FTree->collapseAll();
    return;
  }
  // Expanding loads the children, which are then visited in turn.
  std::vector<TPlaylistNode *> pending;
  for (int i = 0; i < FFrame.FModel->RootCount(); ++i)
    pending.push_back(FFrame.FModel->Root(i));
  // Works through a stack instead of recursion. expand must come before the children are read,
  // since a branch that was not open yet may have none until then.
  while (!pending.empty()) {
    TPlaylistNode *node = pending.back();
    pending.pop_back();
    if (!node->IsContainer())
      continue;
    FFrame.expand(node);
    for (auto &child : node->Children)
      pending.push_back(child.get());
  }
}

// The general commands act by the kind of the focused node.
void TPlaylistCommands::runGeneral(const char *Smart, const char *Playlists, const char *Webradio, bool FolderToo,
                                   const char *SmartFolder, const char *PlaylistFolder, const char *WebradioFolder)
{
  const TPlaylistNode *node = FFrame.GetContextNode();
  if (!node)
    return;
  const bool folder = node->NodeKind == nkFolder;
  // A root is let through only for commands that also serve folders. It then takes the item's
  // name: for a new folder that is the same action, while edit and remove lead to an action that
  // is disabled for a root.
  if (!folder && node->NodeKind != nkItem && !FolderToo)
    return;
  const char *name = node->TreeKind == tkSmart       ? (folder ? SmartFolder : Smart)
                     : node->TreeKind == tkPlaylists ? (folder ? PlaylistFolder : Playlists)
                                                     : (folder ? WebradioFolder : Webradio);
  if (QAction *action = name ? FindAction(QLatin1String(name)) : nullptr)
    if (action->isEnabled())
      action->trigger();
}

// Delete removes, F2 renames or edits, and L adds files to a playlist. Roots and channels have no
// keys here. Other keys leave the name at nullptr, and nothing is triggered.
void TPlaylistCommands::KeyReleased(int Key)
{
  const TPlaylistNode *node = FFrame.GetContextNode();
  if (!node || node->NodeKind == nkRoot || node->TreeKind == tkWebradio)
    return;
  const bool folder = node->NodeKind == nkFolder;
  const char *name = nullptr;
  if (Key == Qt::Key_Delete)
    name = node->TreeKind == tkSmart ? (folder ? "DeleteSMPFolderAction" : "RemoveSmartPlaylistAction")
                                     : (folder ? "RemovePLSFolderAction" : "RemovePlaylistAction");
  else if (Key == Qt::Key_F2)
    name = node->TreeKind == tkSmart ? (folder ? "RenameSMPFolderAction" : "RenameSMPAction")
                                     : (folder ? "RenamePLSFolderAction" : "EditPlaylistAction");
  else if (Key == Qt::Key_L && node->TreeKind == tkPlaylists && !folder)
    name = "AddFilesAction";
  if (QAction *action = name ? FindAction(QLatin1String(name)) : nullptr)
    action->trigger();
}

// Gives the actions their icons and hints first, then builds the bar from them. The same action
// objects stand in the menus, so a change of state shows in both places.
void TPlaylistCommands::createToolbar()
{
  for (const TActionLook &look : kActionLooks)
    if (QAction *action = FindAction(QLatin1String(look.Name))) {
      action->setIcon(actionImage(look));
      // An action without a hint keeps the tool tip that Qt derives from its caption.
      if (look.Hint)
        action->setToolTip(QLatin1String(look.Hint));
    }
  FToolbar = new QToolBar(&FFrame);
  FToolbar->setObjectName(QStringLiteral("SMartTBXToolbar"));
  FToolbar->setIconSize(QSize(16, 16));
  FToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto *newMenu = new QMenu(FToolbar);
  newMenu->setObjectName(QStringLiteral("NewSubmenu"));
  for (const char *name :
       {"NewSmartPlaylistAction", "NewPlaylistAction", "NewWRChannelAction", "|", "GenNewFolderAction"}) {
    if (name[0] == '|')
      newMenu->addSeparator();
    else if (QAction *action = FindAction(QLatin1String(name)))
      newMenu->addAction(action);
  }
  auto *newButton = new QToolButton(FToolbar);
  newButton->setObjectName(QStringLiteral("NewToolButton"));
  newButton->setText(QStringLiteral("New"));
  newButton->setToolTip(QStringLiteral("New Smart Playlist/Playlist"));
  // The button is no action and has no row in the table, so a temporary row gives it the same
  // picture as the new playlist command.
  newButton->setIcon(actionImage({"NewToolButton", 139, nullptr, "document-new"}));
  newButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The button has no command of its own: a press opens the menu at once.
  newButton->setPopupMode(QToolButton::InstantPopup);
  newButton->setMenu(newMenu);
  FToolbar->addWidget(newButton);
  // The bar holds general commands, which choose their target when triggered, so it need not be
  // rebuilt when another tree gets the focus.
  for (const char *name : {"|", "GenEditAction", "|", "GenDeleteAction", "|", "GenEnqueueAndPlayAction",
                           "GenEnqueueNextAction", "GenEnqueueAction", "|", "ExpandCollapseAction"}) {
    if (name[0] == '|')
      FToolbar->addSeparator();
    else if (QAction *action = FindAction(QLatin1String(name)))
      FToolbar->addAction(action);
  }
}
