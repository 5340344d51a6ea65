// What the user does in the playlist tree: create, rename and delete playlists and folders of the
// three trees, and put playlists, smart playlists and channels into the play queue.

#include "playlists/PlaylistFrameUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"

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

namespace PlaylistFrameActionsUnit {

using namespace PlaylistTree;

// Wraps the application event manager so that handlers pass only a code and a number. Handlers
// pass the id of the playlist or channel concerned, or -1 where no single id applies.
void NotifyApplication(LumoraEvent::TEventCode Code, int Value)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, nullptr);
}

// Picks the SQL statement set by tree: tkWebradio gets the channel tables, any other value gets
// the playlist tables. Smart folders live on disk and have no tables, so callers must rule out
// tkSmart first; otherwise a smart node would be handled with playlist statements.
const TPlaylistFolderStatements &FolderTablesOf(quint8 TreeKind)
{
  return PlaylistFolderStatements(TreeKind == tkWebradio);
}

// Collects the first column as text, so a statement passed here must select the name first. An
// empty result gives an empty list.
QStringList ReadNames(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params)
{
  QStringList names;
  TAdoDataSet data(Connection);
  data.Open(Sql, Params);
  for (; !data.Eof(); data.Next())
    names << data.Field(0).toString();
  return names;
}

// The same loop for ids, with one bound parameter, the folder id. RemoveFolder uses it both for
// the items of a folder and for its child folders.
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
  // The replacement runs before the test for dots, so the test sees the name as it would reach the
  // disk. An empty result means the name is refused; NewSmartFolder and RenameSmartFolder both
  // check for it before they touch the disk.
  const QString name = TL2Global::ReplaceInvalidFileNameChars(Typed.trimmed(), QStringLiteral("_"));
  if (name == QLatin1String(".") || name == QLatin1String(".."))
    return QString();
  return name;
}

// Whether Path lies inside Base (both absolute; a prefix test on the cleaned paths).
bool InsideFolder(const QString &Base, const QString &Path)
{
  // The slash at the end makes the prefix test stop at whole folder names: with base "/a/b/", the
  // path "/a/bc/" does not match, while "/a/b/c/" does. cleanPath resolves ".." first, so
  // "/a/b/../x" is compared as "/a/x/" and fails.
  QString base = QDir::cleanPath(QFileInfo(Base).absoluteFilePath()) + QLatin1Char('/');
  const QString path = QDir::cleanPath(QFileInfo(Path).absoluteFilePath()) + QLatin1Char('/');
  // The base folder itself does not count as inside, which keeps the top smart playlist folder
  // from being renamed onto or deleted.
  return path.startsWith(base) && path != base;
}

// The images (indexes into the shared small image list) and hints of the frame's actions.
struct TActionLook
{
  // Must equal the object name given in createActions, since createToolbar finds the action by it.
  // A name without an action is passed over, and an action without an entry gets no picture from
  // here.
  const char *Name;
  int Image;        // -1: none
  const char *Hint; // nullptr: none
  // The desktop theme's picture, where a small square of the image list would not say what the
  // command does (the tool bar shows pictures only).
  const char *Theme = nullptr;
};
// One row per action; several rows share an image because the three trees have parallel commands.
// Rows without a fourth value have a null Theme and take their picture from the image list alone.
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

QIcon smallImage(int Index)
{
  // Yields an empty icon when there is no resource module or the index is out of range, which also
  // covers -1, the value for no image. Callers can therefore set the result without a test.
  const TResourceDataModule *resources = ResourceDataModule();
  if (!resources || Index < 0 || Index >= resources->SmallPngImageList.size())
    return {};
  return QIcon(resources->SmallPngImageList.at(Index));
}

QIcon actionImage(const TActionLook &Look)
{
  // The theme picture wins when the row names one and the desktop theme has it; otherwise the
  // image list is used. A row such as EditPlaylistAction, with no theme name, goes straight to
  // image 140.
  const QIcon themed = Look.Theme ? ThemeIcon(QLatin1String(Look.Theme)) : QIcon();
  return themed.isNull() ? smallImage(Look.Image) : themed;
}

} // namespace PlaylistFrameActionsUnit

using namespace PlaylistTree;
using namespace PlaylistFrameActionsUnit;

// Makes one command with a handler that takes no arguments. The object name is the key for
// everything that follows: menus, tool bar, enabling and the general commands look actions up by
// it. Commands that need a mode or a set of names are built separately in createActions.
QAction *TPlaylistFrame::addAction(const QString &Name, const QString &Caption, void (TPlaylistFrame::*Handler)())
{
  auto *action = new QAction(Caption, this);
  action->setObjectName(Name);
  // The handler runs first because it reads the context node to learn what to act on. Clearing the
  // context afterwards limits a right-clicked node to one command, so the next command does not
  // act on it by accident.
  connect(action, &QAction::triggered, this, [this, Handler] {
    (this->*Handler)();
    SetContextNode(nullptr);
  });
  FActions << action;
  return action;
}

// Builds the actions in three groups (plain, general, enqueue) and then the nine node menus. The
// menus come last because they are filled by looking actions up by name; an action made after them
// would be missing from its menu.
void TPlaylistFrame::createActions()
{
  struct TEnqueue
  {
    const char *Name, *Caption;
    quint8 Tree;
    // The mode handed to enqueue: 0 appends, 1 inserts after the current entry, 2 inserts and
    // starts playing.
    int Mode;
  };
  addAction(QStringLiteral("NewPlaylistAction"), QStringLiteral("New Playlist..."), &TPlaylistFrame::NewPlaylist);
  addAction(QStringLiteral("EditPlaylistAction"), QStringLiteral("Edit Playlist..."), &TPlaylistFrame::EditPlaylist);
  addAction(QStringLiteral("RemovePlaylistAction"), QStringLiteral("Remove Playlist"), &TPlaylistFrame::RemovePlaylist);
  addAction(QStringLiteral("NewPLSFolderAction"), QStringLiteral("New Folder..."), &TPlaylistFrame::NewPlaylistsFolder);
  addAction(QStringLiteral("RenamePLSFolderAction"), QStringLiteral("Rename Folder..."), &TPlaylistFrame::RenameFolder);
  addAction(QStringLiteral("RemovePLSFolderAction"), QStringLiteral("Delete Folder"), &TPlaylistFrame::RemoveFolder);
  addAction(QStringLiteral("NewWRFolderAction"), QStringLiteral("New Folder..."), &TPlaylistFrame::NewWebradioFolder);
  // Playlist and channel folders share one handler for renaming and one for deleting; the handler
  // picks the tables from the node's tree. There are still two actions, so that each can be
  // enabled for its own tree.
  addAction(QStringLiteral("RenameWRFolderAction"), QStringLiteral("Rename Folder..."), &TPlaylistFrame::RenameFolder);
  addAction(QStringLiteral("RemoveWRFolderAction"), QStringLiteral("Delete Folder"), &TPlaylistFrame::RemoveFolder);
  addAction(QStringLiteral("NewSMPFolderAction"), QStringLiteral("New Folder..."), &TPlaylistFrame::NewSmartFolder);
  addAction(QStringLiteral("RenameSMPFolderAction"), QStringLiteral("Rename Folder..."),
            &TPlaylistFrame::RenameSmartFolder);
  addAction(QStringLiteral("DeleteSMPFolderAction"), QStringLiteral("Delete Folder..."),
            &TPlaylistFrame::DeleteSmartFolder);
  addAction(QStringLiteral("NewSmartPlaylistAction"), QStringLiteral("New Smart Playlist..."),
            &TPlaylistFrame::NewSmartPlaylist);
  addAction(QStringLiteral("EditSmartPlaylistAction"), QStringLiteral("Edit Smart Playlist..."),
            &TPlaylistFrame::EditSmartPlaylist);
  addAction(QStringLiteral("RenameSMPAction"), QStringLiteral("Rename Smart Playlist..."),
            &TPlaylistFrame::RenameSmartPlaylist);
  addAction(QStringLiteral("RemoveSmartPlaylistAction"), QStringLiteral("Remove Smart Playlist"),
            &TPlaylistFrame::RemoveSmartPlaylist);
  addAction(QStringLiteral("RandomizeAction"), QStringLiteral("Randomize Playlist"),
            &TPlaylistFrame::RandomizePlaylist);
  addAction(QStringLiteral("ExportPlaylistAction"), QStringLiteral("Export Playlist"), &TPlaylistFrame::ExportPlaylist);
  addAction(QStringLiteral("AddFilesAction"), QStringLiteral("Add Files..."), &TPlaylistFrame::AddFilesToPlaylist);
  addAction(QStringLiteral("AddDirectoriesAction"), QStringLiteral("Add Directories..."),
            &TPlaylistFrame::AddDirectoriesToPlaylist);
  addAction(QStringLiteral("RemoveWRAction"), QStringLiteral("Remove"), &TPlaylistFrame::RemoveChannel);
  addAction(QStringLiteral("NewWRChannelAction"), QStringLiteral("New Web radio channel..."),
            &TPlaylistFrame::NewChannel);
  addAction(QStringLiteral("EditWRAction"), QStringLiteral("Edit..."), &TPlaylistFrame::EditChannel);
  addAction(QStringLiteral("ExpandCollapseAction"), QStringLiteral("Expand/Collapse"), &TPlaylistFrame::ExpandCollapse);
  // Describes a tool bar command that stands for a different action in each tree. The first three
  // targets serve items and tree roots, the last three serve folders; null folder targets mean
  // that the command does nothing on a folder.
  struct TGeneral
  {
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
    auto *action = new QAction(QLatin1String(general.Caption), this);
    action->setObjectName(QLatin1String(general.Name));
    // The row is captured by copy, since the array is gone when the action fires. Its pointers
    // stay valid because they point to string literals. The context node is not cleared here: the
    // specific action that runGeneral triggers does that itself.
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
    auto *action = new QAction(QLatin1String(entry.Caption), this);
    action->setObjectName(QLatin1String(entry.Name));
    // Tree and mode are copied into locals for the lambda, because the entry belongs to an array
    // that ends with this method.
    const quint8 tree = entry.Tree;
    const int mode = entry.Mode;
    // Nine actions share this connection; the tree selects the method and the mode goes along as
    // its argument. The context node is dropped after the call, as for the plain commands.
    connect(action, &QAction::triggered, this, [this, tree, mode] {
      if (tree == tkPlaylists)
        EnqueuePlaylist(mode);
      else if (tree == tkSmart)
        EnqueueSmartPlaylist(mode);
      else
        EnqueueWebradio(mode);
      SetContextNode(nullptr);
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
    auto *menu = new QMenu(this);
    for (const QString &item : items) {
      if (item == QLatin1String("|"))
        menu->addSeparator();
      else if (QAction *action = FindAction(item))
        menu->addAction(action);
      else if (QAction *program = FServices.ProgramAction ? FServices.ProgramAction(item) : nullptr)
        menu->addAction(program);
    }
    // One menu is pushed for each list, even if few entries were found, so that FMenus keeps nine
    // places and the index stays right.
    FMenus.push_back(menu);
  }
}

QMenu *TPlaylistFrame::MenuFor(const TPlaylistNode *Node) const
{
  // Keeps the index below within 0 to 8. A null node or a kind outside 1 to 3 has no menu.
  if (!Node || Node->TreeKind < 1 || Node->TreeKind > 3 || Node->NodeKind < 1 || Node->NodeKind > 3)
    return nullptr;
  // Turns the pair of kinds into a place in FMenus: tree 2 and node kind 3 give (2 - 1) * 3 + (3 -
  // 1) = 5, the sixth list, that of a single playlist. It relies on createActions having filled
  // all nine places.
  return FMenus[size_t((Node->TreeKind - 1) * 3 + (Node->NodeKind - 1))];
}

void TPlaylistFrame::UpdateActions()
{
  // A context menu's commands are enabled for the right-clicked node.
  const TPlaylistNode *node = GetContextNode();
  // A name with no action is ignored, so the list below may name commands that do not exist.
  const auto enable = [this](const char *Name, bool On) {
    if (QAction *action = FindAction(QLatin1String(Name)))
      action->setEnabled(On);
  };
  // Without a node the tree is 0, which is none of the tree kinds, so each comparison below turns
  // its command off without a further null check.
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
  // Creating needs only the right tree, not a particular node kind: a root, a folder or an item
  // will do, since the place for the new playlist is worked out from the node later.
  enable("NewPlaylistAction", tree == tkPlaylists);
  enable("EditSmartPlaylistAction", item && tree == tkSmart);
  enable("RemoveSmartPlaylistAction", item && tree == tkSmart);
  enable("RemoveWRAction", item && tree == tkWebradio);
  enable("EditWRAction", item && tree == tkWebradio);
  enable("NewWRChannelAction", tree == tkWebradio);
  enable("NewSmartPlaylistAction", tree == tkSmart);
  // Reads the enabled state that the lines above have just set, so the general commands must be
  // worked out after the specific ones. Called earlier, it would answer for the previous node.
  const auto any = [this](std::initializer_list<const char *> Names) {
    for (const char *name : Names)
      if (QAction *action = FindAction(QLatin1String(name)); action && action->isEnabled())
        return true;
    return false;
  };
  enable("GenEditAction", node && any({"EditSmartPlaylistAction", "EditPlaylistAction", "RenameSMPFolderAction",
                                       "RenamePLSFolderAction", "RenameWRFolderAction"}));
  // The general delete follows its six targets. On a playlist folder, for instance,
  // RemovePLSFolderAction was just enabled, so this one is enabled too; on a tree root none of the
  // six is, and it stays off.
  enable("GenDeleteAction", node && any({"RemoveSmartPlaylistAction", "RemovePlaylistAction", "RemoveWRAction",
                                         "DeleteSMPFolderAction", "RemovePLSFolderAction", "RemoveWRFolderAction"}));
  enable("GenEnqueueAndPlayAction",
         node && any({"PlaySmartPlaylistAction", "PlayPlaylistAction", "EnqueueAndPlayNowWRAction"}));
  enable("GenEnqueueAction", node && any({"EnqueueSMPAction", "EnqueuePlaylistAction", "EnqueueWRAction"}));
}

// Asks for the party-mode right; without a PartyModeAccess service everything is allowed. Handlers
// call it before any dialog or change, so that a refused command leaves no trace.
bool TPlaylistFrame::gate() const { return !FServices.PartyModeAccess || FServices.PartyModeAccess(); }

// ---------------------------------------------------------------------------- playlists

int TPlaylistFrame::folderParentId(const TPlaylistNode *Node) const
{
  // Gives the database id of the folder that something new beside or below the node belongs to,
  // with -1 for the top level. Folder 12 gives 12, an item inside folder 12 also gives 12, and an
  // item directly below the root gives -1.
  if (!Node || Node->NodeKind == nkRoot)
    return -1;
  if (Node->NodeKind == nkFolder)
    return Node->Id;
  return Node->Parent && Node->Parent->NodeKind == nkFolder ? Node->Parent->Id : -1;
}

// Works out the folder id for a new playlist or channel and at the same time notes the tree node
// it belongs to in FPendingParentNode. The creating handlers add no node themselves; they announce
// the new id through an application event.
int TPlaylistFrame::choosePendingParent(quint8 TreeKind)
{
  TPlaylistNode *context = GetContextNode();
  // Reset first, so that a node remembered by an earlier call does not survive when this one finds
  // no parent.
  FPendingParentNode = nullptr;
  // A context node of another tree says nothing about the place, so the new entry goes to the top
  // level.
  if (!context || context->TreeKind != TreeKind)
    return -1;
  // A root is remembered as the parent node although the id returned for it is -1. For an item at
  // the top level nothing is remembered, because its parent is a root and not a folder.
  if (context->NodeKind == nkRoot || context->NodeKind == nkFolder)
    FPendingParentNode = context;
  else if (context->Parent && context->Parent->NodeKind == nkFolder)
    FPendingParentNode = context->Parent;
  return folderParentId(context);
}

void TPlaylistFrame::NewChannel()
{
  if (!gate() || !FServices.Playlists || !FServices.AskStream)
    return;
  const int folderId = choosePendingParent(tkWebradio);
  QString address, title;
  // The third argument is false for a new channel and true when EditChannel changes one. A
  // cancelled dialog and a blank address are treated alike: the pending parent is forgotten, so
  // that it cannot be taken for the parent of some later entry.
  if (!FServices.AskStream(address, title, false) || address.trimmed().isEmpty()) {
    FPendingParentNode = nullptr;
    return;
  }
  // A channel without a title is stored under its address, so it does not end up with a blank
  // title.
  if (title.trimmed().isEmpty())
    title = address;
  const int id = FServices.Playlists->CreateWebradio(address, title, folderId);
  NotifyApplication(ApplicationEvent::evApplicationWebradioCreated, id);
}

void TPlaylistFrame::EditChannel()
{
  TPlaylistNode *node = GetContextNode();
  if (!gate() || !FServices.Playlists || !FServices.AskStream || !node || node->TreeKind != tkWebradio ||
      node->NodeKind != nkItem)
    return;
  const int id = node->Id;
  // The values to edit come from the stored channel, not from the tree node. If it no longer
  // exists, the result is null and the command ends without a dialog.
  const std::unique_ptr<TPlaylistItem> channel = FServices.Playlists->GetWebradio(id);
  if (!channel)
    return;
  // For a channel, Name holds the address and Comment the title. The same order is kept when the
  // node is written back below and when EnqueueWebradio reads it.
  QString address = channel->Name, title = channel->Comment;
  if (FServices.AskStream(address, title, true) && !address.trimmed().isEmpty()) {
    FServices.Playlists->UpdateWebradio(id, address, title);
    // The node is changed in place and the model told of it, which spares a reload and keeps the
    // selection.
    node->Name = address;
    node->Comment = title;
    FModel->Changed(node);
    HandleEvent(BrowserEvent::evWebradioChanged, id, nullptr);
  }
}

void TPlaylistFrame::NewPlaylist()
{
  if (!gate() || !FServices.Playlists)
    return;
  const int folderId = choosePendingParent(tkPlaylists);
  QString name, comment;
  // A missing dialog service counts as a cancel. Either way the pending parent is dropped again,
  // since no playlist follows that could use it.
  if (!FServices.AskPlaylist || !FServices.AskPlaylist(name, comment, false)) {
    FPendingParentNode = nullptr;
    return;
  }
  const int id = FServices.Playlists->CreatePlaylist(name, comment, folderId, QString());
  NotifyApplication(ApplicationEvent::evApplicationPlaylistCreated, id);
}

void TPlaylistFrame::EditPlaylist()
{
  if (!gate() || !FServices.Playlists)
    return;
  TPlaylistNode *node = GetContextNode();
  if (!node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  const int id = node->Id;
  const std::unique_ptr<TPlaylistItem> item = FServices.Playlists->GetPlaylist(id);
  if (!item)
    return;
  QString name = item->Name, comment = item->Comment;
  if (FServices.AskPlaylist && FServices.AskPlaylist(name, comment, true)) {
    // The picture is handed back as it was read, because the dialog edits only name and comment
    // and the update takes all three.
    FServices.Playlists->UpdatePlaylist(id, name, comment, item->Picture);
    node->Name = name;
    node->Comment = comment;
    FModel->Changed(node);
  }
  NotifyApplication(ApplicationEvent::evApplicationPlaylistChanged, id);
}

void TPlaylistFrame::RemovePlaylist()
{
  if (!gate() || !FServices.Playlists)
    return;
  TPlaylistNode *node = GetContextNode();
  if (!node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  // Without a Confirm service the command goes ahead unasked; the other delete commands treat a
  // missing service the same way.
  if (FServices.Confirm && !FServices.Confirm(pbText(1)))
    return;
  // The id and the test for the shown playlist are taken before anything is deleted, because both
  // the node and the frame's record of it are changed below, and the events at the end still need
  // them.
  const int id = node->Id;
  const bool shown = FEventItem.IsPlaylist && FEventItem.PlaylistId == id && FShownNode;
  FServices.Playlists->DeletePlaylist(id);
  // Both remembered pointers are dropped before the model removes the node, so that nothing
  // reached during the removal can follow them to it.
  if (FShownNode == node)
    FShownNode = nullptr;
  FContextNode = nullptr;
  // Removing the focused row makes the view move on to a neighbour. With the selection model's
  // signals blocked, that move and the clearing after it go unannounced. Both must stay inside
  // this scope, as the blocker ends with it.
  if (node == FocusedNode()) {
    // No neighbour takes its place in the track list.
    const QSignalBlocker blocker(FTree->selectionModel());
    FModel->Remove(node);
    FTree->selectionModel()->clear();
  } else {
    FModel->Remove(node);
  }
  // The track list is emptied only when it showed the removed playlist.
  if (shown)
    FireBrowserEvent(BrowserEvent::evDatabaseClosed, -1);
  FireBrowserEvent(BrowserEvent::evQueuePlaying, -1);
  NotifyApplication(ApplicationEvent::evApplicationPlaylistRemoved, id);
}

// The common path of the three enqueue commands. Put does the actual insertion and returns the
// position of the first new entry, or -1 if there is nothing to play. It is called before this
// method returns, which is why callers may capture their locals by reference.
void TPlaylistFrame::enqueue(int Mode, const std::function<int(bool InsertAfterCurrent)> &Put)
{
  if (!FServices.Playlists)
    return;
  // Inserting next (mode 1) does not clear the queue, whatever the setting, as there would be no
  // current entry left to insert after. With the setting on, even a plain append in mode 0 clears
  // first and so needs the right checked below.
  const bool clear = Mode != 1 && FServices.ClearPlaylistOnPlay && FServices.ClearPlaylistOnPlay();
  // Clearing, inserting and playing need the party-mode right; a plain append does not.
  if ((Mode != 0 || clear) && !gate())
    return;
  if (clear)
    FServices.Playlists->ClearNowPlaying();
  // Modes 1 and 2 insert after the current entry, mode 0 appends. The clearing has to come first,
  // or it would take the new entries with it.
  const int start = Put(Mode != 0);
  // Only mode 2 starts playback, and only if Put reported a position; with -1 the queue is left as
  // it is.
  if (Mode == 2 && start != -1)
    FServices.Playlists->PlayEntryAt(start);
}

void TPlaylistFrame::EnqueuePlaylist(int Mode)
{
  const TPlaylistNode *node = FocusedNode();
  if (!node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  const int id = node->Id;
  enqueue(Mode, [this, id](bool Insert) { return FServices.Playlists->LoadPlaylistToNowPlaying(id, Insert); });
}

void TPlaylistFrame::EnqueueSmartPlaylist(int Mode)
{
  const TPlaylistNode *node = GetContextNode();
  if (!node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  QString file = GetSmartPlaylistPath(node);
  // The path is built with a separator at the end, as for a folder; without it the string names
  // the playlist's file.
  file.chop(1);
  QString subtracks, where;
  TQueryLimiter limiter;
  // Reading the file may throw. The error is shown with the file's path, and since this happens
  // before enqueue is called, the queue has not been cleared by then.
  try {
    TSmartPlaylistManager::GetWhereClauses(file, subtracks, where, limiter);
  } catch (const std::exception &error) {
    if (FServices.ShowError)
      FServices.ShowError(file + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return;
  }
  // A smart playlist without a condition is not run, so it neither clears the queue nor adds
  // tracks to it.
  if (where.trimmed().isEmpty())
    return;
  enqueue(Mode, [this, &where, &limiter](bool Insert) {
    return FServices.Playlists->EnqueueQueryResult(TSqlCondition(where), limiter, Insert);
  });
}

void TPlaylistFrame::EnqueueWebradio(int Mode)
{
  const TPlaylistNode *node = FocusedNode();
  if (!node || node->TreeKind != tkWebradio || node->NodeKind != nkItem)
    return;
  const QString address = node->Name, title = node->Comment;
  enqueue(Mode, [this, &address, &title](bool Insert) {
    // The position is read inside the callback, after a possible clearing, so that it fits the
    // queue as it is then. With the current entry at index 4 the stream goes to 5; -1 stands for
    // the end of the queue.
    const int position = Insert ? FServices.Playlists->GetNowPlayingList().GetCurrentIndex() + 1 : -1;
    return FServices.Playlists->EnqueueStream(address, title, position);
  });
}

// ---------------------------------------------------------------------------- database folders

QStringList TPlaylistFrame::folderNames(quint8 TreeKind, int ParentId) const
{
  // Top-level folders have their own statement, which takes no parameter: NewFolder stores their
  // parent as NULL, and an SQL comparison with a bound value does not match NULL. The connection
  // is used unchecked, so callers must test it first.
  const TPlaylistFolderStatements &tables = FolderTablesOf(TreeKind);
  return ParentId < 0 ? ReadNames(*FServices.Connection, QLatin1String(tables.TopNames), {})
                      : ReadNames(*FServices.Connection, QLatin1String(tables.Names), {ParentId});
}

// Asks for a name, with the existing ones passed to the dialog. An empty result covers two cases,
// a cancel, which is silent, and a blank name, which is reported here. Callers need only stop on
// an empty string and should not show a message of their own.
QString TPlaylistFrame::askFolderName(const QString &Proposed, const QStringList &Existing)
{
  QString name = Proposed;
  if (!FServices.AskFolderName || !FServices.AskFolderName(pbText(8), name, pbText(22), Existing))
    return QString();
  name = name.trimmed();
  if (name.isEmpty() && FServices.ShowError)
    FServices.ShowError(pbText(9));
  return name;
}

void TPlaylistFrame::NewPlaylistsFolder() { NewFolder(tkPlaylists); }
void TPlaylistFrame::NewWebradioFolder() { NewFolder(tkWebradio); }

void TPlaylistFrame::NewFolder(quint8 TreeKind)
{
  if (!gate() || !FServices.Connection)
    return;
  TPlaylistNode *context = GetContextNode();
  // A node of another tree is treated like no node at all: the parent id becomes -1 and the folder
  // is made at the top level.
  if (context && context->TreeKind != TreeKind)
    context = nullptr;
  const int parentId = folderParentId(context);
  // The node to reload, matching parentId: the folder itself, the folder around an item, or null
  // for the top level. An item directly below the root has parentId -1 and thus yields null, and
  // the root of the tree is reloaded instead.
  TPlaylistNode *parentNode = context && context->NodeKind == nkFolder      ? context
                              : context && context->Parent && parentId >= 0 ? context->Parent
                                                                            : nullptr;
  const QString name = askFolderName(pbText(7), folderNames(TreeKind, parentId));
  if (name.isEmpty())
    return;
  const TPlaylistFolderStatements &tables = FolderTablesOf(TreeKind);
  // A null QVariant is bound as NULL, which marks a top-level folder. Storing -1 would hide the
  // folder from the statement that lists the top level.
  FServices.Connection->InsertAndGetKey(QLatin1String(tables.Insert),
                                        {name, parentId < 0 ? QVariant() : QVariant(parentId)},
                                        QLatin1String(tables.Table));
  if (parentNode)
    ReloadNode(parentNode, TreeKind);
  else
    ReloadNode(FModel->Root(TreeKind == tkWebradio ? 2 : 1), TreeKind);
  FireBrowserEvent(BrowserEvent::evPlaylistMenusChanged, -1);
}

void TPlaylistFrame::RenameFolder()
{
  if (!gate() || !FServices.Connection)
    return;
  TPlaylistNode *node = GetContextNode();
  // Smart folders are directories and have their own handler. Letting one through would send its
  // id to the playlist tables.
  if (!node || node->NodeKind != nkFolder || node->TreeKind == tkSmart)
    return;
  const quint8 tree = node->TreeKind;
  const int parentId = node->Parent && node->Parent->NodeKind == nkFolder ? node->Parent->Id : -1;
  QStringList siblings = folderNames(tree, parentId);
  // The folder's own name is taken out of the list, so that leaving it unchanged in the dialog is
  // not reported as a duplicate.
  siblings.removeAll(node->Name);
  const QString name = askFolderName(node->Name, siblings);
  // The comparison ignores case, so a change from "rock" to "Rock" counts as no change and nothing
  // is written.
  if (name.isEmpty() || name.compare(node->Name, Qt::CaseInsensitive) == 0)
    return;
  // The database is written first and the node after it, so a failing statement leaves the tree
  // showing the stored name.
  FServices.Connection->Execute(QLatin1String(FolderTablesOf(tree).Rename), {name, node->Id});
  node->Name = name;
  FModel->Changed(node);
  NotifyApplication(ApplicationEvent::evPlaylistMenusChanged, -1);
}

void TPlaylistFrame::RemoveFolder()
{
  if (!gate() || !FServices.Connection)
    return;
  TPlaylistNode *node = GetContextNode();
  if (!node || node->NodeKind != nkFolder || node->TreeKind == tkSmart)
    return;
  if (FServices.Confirm && !FServices.Confirm(Format(pbText(10), {node->Name})))
    return;
  const TPlaylistFolderStatements &tables = FolderTablesOf(node->TreeKind);
  TAdoConnection &connection = *FServices.Connection;
  QList<int> items, folders;
  // Walks down the folder tree, noting each folder before its children. With folder 5 holding 7,
  // and 7 holding 9, folders becomes 5, 7, 9 and items gathers the contents of all three. It runs
  // before the transaction, which then contains only the deletions.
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
    // Going backwards turns the parent-first order into child-first: 5, 7, 9 is deleted as 9, 7,
    // 5, so no folder is removed while another still names it as parent.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
      connection.Execute(QLatin1String(tables.DeleteFolder), {*it});
    connection.CommitTrans();
  } catch (const std::exception &error) {
    // Nothing of the folder is lost: the tree and the database stay as they were.
    connection.RollbackTrans();
    if (FServices.ShowError)
      FServices.ShowError(node->Name + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return;
  }
  // Any of these may point to the folder or to something below it, so all three are cleared
  // without checking which, before the nodes go. This happens only after the commit; a failure has
  // already returned above.
  FShownNode = nullptr;
  FContextNode = nullptr;
  FPendingParentNode = nullptr;
  FModel->Remove(node);
  FireBrowserEvent(BrowserEvent::evPlaylistMenusChanged, -1);
}

// ---------------------------------------------------------------------------- smart folders

QString TPlaylistFrame::smartTarget(const TPlaylistNode *Node) const
{
  // Gives the directory in which something new belongs: the top folder for no node, a root or a
  // node of another tree, the surrounding folder for an item, and the folder itself otherwise. The
  // path ends with a separator, so a name can be appended directly.
  if (!Node || Node->NodeKind == nkRoot || Node->TreeKind != tkSmart)
    return GetSmartPlaylistPath(nullptr);
  if (Node->NodeKind == nkItem)
    return GetSmartPlaylistPath(Node->Parent);
  return GetSmartPlaylistPath(Node);
}

void TPlaylistFrame::NewSmartFolder()
{
  if (!gate())
    return;
  TPlaylistNode *context = GetContextNode();
  // The node to reload afterwards. It resolves the context the same way as smartTarget does for
  // the path, so that the directory created and the node refreshed belong together.
  TPlaylistNode *target = context && context->TreeKind == tkSmart
                              ? (context->NodeKind == nkItem ? context->Parent : context)
                              : FModel->Root(0);
  const QString path = smartTarget(context && context->TreeKind == tkSmart ? context : nullptr);
  const QString typed = askFolderName(pbText(7), QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
  if (typed.isEmpty())
    return;
  const QString name = SafeFolderName(typed);
  const QString folder = path + name;
  // The typed name is checked again as a full path: it must lie below the top smart playlist
  // folder. A name such as ".." has already become empty at this point and ends in the same
  // message as a blank one.
  if (name.isEmpty() || !InsideFolder(GetSmartPlaylistPath(nullptr), folder)) {
    if (FServices.ShowError)
      FServices.ShowError(pbText(9));
    return;
  }
  QDir().mkpath(folder);
  ReloadSmartNode(target);
}

void TPlaylistFrame::RenameSmartFolder()
{
  if (!gate())
    return;
  TPlaylistNode *node = GetContextNode();
  if (!node || node->TreeKind != tkSmart || node->NodeKind != nkFolder)
    return;
  const QString parentPath = GetSmartPlaylistPath(node->Parent);
  QStringList siblings = QDir(parentPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Leaves the folder's own name out, so that the dialog does not take it for a clash with itself.
  siblings.removeAll(node->Name);
  const QString typed = askFolderName(node->Name, siblings);
  if (typed.isEmpty())
    return;
  const QString name = SafeFolderName(typed);
  // A change of case alone ends here without a message. This matters on file systems that ignore
  // case, where the target would be found to exist already and the rename reported as failed.
  if (name.compare(node->Name, Qt::CaseInsensitive) == 0)
    return;
  const QString target = parentPath + name;
  // The tests run from left to right and stop at the first that fails, so the rename itself is
  // tried only for a usable name inside the top folder that is not taken yet. Each of these
  // failures gives the same message and leaves the node untouched.
  if (name.isEmpty() || !InsideFolder(GetSmartPlaylistPath(nullptr), target) || QFileInfo::exists(target) ||
      !QDir().rename(parentPath + node->Name, target)) {
    if (FServices.ShowError)
      FServices.ShowError(pbText(15));
    return;
  }
  // The node's name is the directory's name on disk, and paths are put together from it. It is
  // therefore set before the reload, which would otherwise look for the children under the old
  // name.
  node->Name = name;
  FModel->Reload(node);
  FModel->Changed(node);
  NotifyApplication(ApplicationEvent::evSmartPlaylistChanged, -1);
}

void TPlaylistFrame::DeleteSmartFolder()
{
  if (!gate())
    return;
  TPlaylistNode *node = GetContextNode();
  if (!node || node->TreeKind != tkSmart || node->NodeKind != nkFolder)
    return;
  if (FServices.Confirm && !FServices.Confirm(Format(pbText(13), {node->Name})))
    return;
  QString path = GetSmartPlaylistPath(node);
  // Drops the separator at the end, so that the path names the directory itself.
  path.chop(1);
  // The folder goes to the trash with its contents and can be restored from there. If that fails,
  // or if the path is not below the top folder, the tree keeps the node.
  if (!InsideFolder(GetSmartPlaylistPath(nullptr), path) || !QFile::moveToTrash(path)) {
    if (FServices.ShowError)
      FServices.ShowError(pbText(14));
    return;
  }
  FShownNode = nullptr;
  FContextNode = nullptr;
  FModel->Remove(node);
  NotifyApplication(ApplicationEvent::evSmartPlaylistRemoved, -1);
}

// ---------------------------------------------------------------------------- smart playlists

QString TPlaylistFrame::smartFileOf(const TPlaylistNode *Node) const
{
  // Paths come with a separator at the end even for an item; cutting it off gives the file name
  // that the editor, the renaming and the removal need.
  QString file = GetSmartPlaylistPath(Node);
  file.chop(1);
  return file;
}

void TPlaylistFrame::NewSmartPlaylist()
{
  if (!gate() || !FServices.EditSmartPlaylist)
    return;
  TPlaylistNode *context = GetContextNode();
  if (context && context->TreeKind != tkSmart)
    context = nullptr;
  // For a new playlist the editor gets the directory to create it in, with true as the second
  // argument; EditSmartPlaylist passes the file itself and false. A false result means that
  // nothing was saved, so there is nothing to reload.
  if (!FServices.EditSmartPlaylist(smartTarget(context), true))
    return;
  // An item leads to the folder around it, anything else stands for itself. Only a real folder is
  // passed on for reloading; for a root or no context null is passed instead.
  TPlaylistNode *folder = context && context->NodeKind == nkItem ? context->Parent : context;
  ReloadSmartNode(folder && folder->NodeKind == nkFolder ? folder : nullptr);
  NotifyApplication(ApplicationEvent::evSmartPlaylistCreated, -1);
}

void TPlaylistFrame::EditSmartPlaylist()
{
  TPlaylistNode *node = GetContextNode();
  if (!gate() || !FServices.EditSmartPlaylist || !node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  if (!FServices.EditSmartPlaylist(smartFileOf(node), false))
    return;
  // The parent is reloaded rather than the node itself, so the list is read again from disk after
  // the edit.
  TPlaylistNode *folder = node->Parent;
  ReloadSmartNode(folder && folder->NodeKind == nkFolder ? folder : nullptr);
  NotifyApplication(ApplicationEvent::evSmartPlaylistChanged, -1);
}

void TPlaylistFrame::RenameSmartPlaylist()
{
  TPlaylistNode *node = GetContextNode();
  if (!gate() || !node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  const QString file = smartFileOf(node);
  QStringList existing;
  GetSmartPlaylistManager().ListSmartPlaylists(QFileInfo(file).path(), existing);
  // Reduces each entry to the name a user sees. completeBaseName cuts only the last suffix, so
  // "Top.2000.xml" becomes "Top.2000" and not "Top".
  for (QString &name : existing)
    name = QFileInfo(name).completeBaseName();
  // Takes off the four characters of ".xml": "Rock.xml" gives "Rock". The suffix is put back when
  // the node is renamed below.
  const QString current = node->Name.left(node->Name.size() - 4);
  existing.removeAll(current);
  QString name = current;
  if (!FServices.AskFolderName || !FServices.AskFolderName(pbText(5), name, pbText(23), existing))
    return;
  name = TL2Global::ReplaceInvalidFileNameChars(name.trimmed(), QStringLiteral("_"));
  // This comparison respects case, unlike the one for folders, so a change from "rock" to "Rock"
  // is passed on to the manager.
  if (name.isEmpty() || name == current)
    return;
  bool renamed = false;
  // The manager may report failure by its result or by an exception; both end in the same message,
  // and the node keeps its old name.
  try {
    renamed = GetSmartPlaylistManager().RenameSmartPlaylist(file, name);
  } catch (const std::exception &) {
    renamed = false;
  }
  if (!renamed) {
    if (FServices.ShowError)
      FServices.ShowError(QStringLiteral("Unable to rename the selected Smart Playlist"));
    return;
  }
  node->Name = name + QStringLiteral(".xml");
  FModel->Changed(node);
  NotifyApplication(ApplicationEvent::evSmartPlaylistChanged, -1);
}

void TPlaylistFrame::RemoveSmartPlaylist()
{
  TPlaylistNode *node = GetContextNode();
  if (!gate() || !node || node->TreeKind != tkSmart || node->NodeKind != nkItem)
    return;
  if (FServices.Confirm && !FServices.Confirm(GetMiscString(111)))
    return;
  QFile::remove(smartFileOf(node));
  // The removed playlist's parent is read again from disk, so its node disappears through the
  // reload and not through a removal of its own.
  TPlaylistNode *folder = node->Parent;
  ReloadSmartNode(folder && folder->NodeKind == nkFolder ? folder : nullptr);
  NotifyApplication(ApplicationEvent::evSmartPlaylistRemoved, -1);
}

// ---------------------------------------------------------------------------- playlist contents

void TPlaylistFrame::refreshShown(TPlaylistNode *Node)
{
  // Brings the node's figures up to date after its tracks have changed. The track list is filled
  // again only if this playlist has the focus, so a command on a right-clicked playlist does not
  // replace the list of another one.
  RefreshStatistics(Node, Node->Id);
  // Forgotten first, so that showNode does not find the node recorded as already shown.
  FShownNode = nullptr;
  if (Node == FocusedNode())
    showNode(Node);
}

void TPlaylistFrame::RandomizePlaylist()
{
  TPlaylistNode *node = GetContextNode();
  if (!gate() || !FServices.Playlists || !node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  FServices.Playlists->ShufflePlaylist(node->Id);
  refreshShown(node);
}

void TPlaylistFrame::ExportPlaylist()
{
  TPlaylistNode *node = GetContextNode();
  if (!FServices.ExportTracks || !node || node->TreeKind != tkPlaylists || node->NodeKind != nkItem)
    return;
  // Passes on the query that selects the playlist's tracks; the export itself is up to the
  // service. There is no check of the party-mode right, since nothing is changed here.
  FServices.ExportTracks(TLumoraPLSDataModule::GetPlaylistExportSQL(node->Id));
}

// Common to both add commands; Directories only decides what the chooser offers. An empty choice,
// as after a cancel, changes nothing and skips the refresh.
void TPlaylistFrame::addChosenFiles(bool Directories)
{
  TPlaylistNode *node = GetContextNode();
  if (!gate() || !FServices.Playlists || !FServices.ChooseFiles || !node || node->TreeKind != tkPlaylists ||
      node->NodeKind != nkItem)
    return;
  const QStringList files = FServices.ChooseFiles(Directories);
  if (files.isEmpty())
    return;
  FServices.Playlists->AddFilesToPlaylist(node->Id, files);
  refreshShown(node);
}

void TPlaylistFrame::AddFilesToPlaylist() { addChosenFiles(false); }
void TPlaylistFrame::AddDirectoriesToPlaylist() { addChosenFiles(true); }

// ---------------------------------------------------------------------------- channels and the rest

void TPlaylistFrame::RemoveChannel()
{
  TPlaylistNode *node = GetContextNode();
  if (!gate() || !FServices.Playlists || !node || node->TreeKind != tkWebradio || node->NodeKind != nkItem)
    return;
  if (FServices.Confirm && !FServices.Confirm(pbText(1)))
    return;
  // Kept for the events below, which are sent when the node has already left the tree.
  const int id = node->Id;
  FServices.Playlists->DeleteWebradio(id);
  FContextNode = nullptr;
  FModel->Remove(node);
  FireBrowserEvent(BrowserEvent::evQueuePlaying, -1);
  NotifyApplication(ApplicationEvent::evApplicationWebradioRemoved, id);
}

void TPlaylistFrame::ExpandCollapse()
{
  // The command alternates by this flag and does not look at the tree, so nodes the user opened or
  // closed by hand do not affect which way it goes.
  FExpandAllState = !FExpandAllState;
  if (!FExpandAllState) {
    FTree->collapseAll();
    return;
  }
  // Expanding loads the children, which are then visited in turn.
  std::vector<TPlaylistNode *> pending;
  // The roots start a stack of nodes still to visit. An explicit stack replaces recursion, and the
  // order in which nodes are opened does not matter for the result.
  for (int i = 0; i < FModel->RootCount(); ++i)
    pending.push_back(FModel->Root(i));
  while (!pending.empty()) {
    TPlaylistNode *node = pending.back();
    pending.pop_back();
    if (!node->IsContainer())
      continue;
    // Must come before the loop over the children: until a node is expanded its children may not
    // be loaded, and the walk would end there.
    expand(node);
    for (auto &child : node->Children)
      pending.push_back(child.get());
  }
}

// The general commands act by the kind of the focused node.
void TPlaylistFrame::runGeneral(const char *Smart, const char *Playlists, const char *Webradio, bool FolderToo,
                                const char *SmartFolder, const char *PlaylistFolder, const char *WebradioFolder)
{
  // Finds the specific action for the node's tree and kind and triggers that, so checks, dialogs
  // and events stay in one place. Delete on a channel folder, for example, becomes
  // RemoveWRFolderAction.
  const TPlaylistNode *node = GetContextNode();
  if (!node)
    return;
  const bool folder = node->NodeKind == nkFolder;
  // A root gets through only if the command has folder targets, and then uses the item column.
  // That is how New Folder works on a root, where both columns name the same action.
  if (!folder && node->NodeKind != nkItem && !FolderToo)
    return;
  const char *name = node->TreeKind == tkSmart       ? (folder ? SmartFolder : Smart)
                     : node->TreeKind == tkPlaylists ? (folder ? PlaylistFolder : Playlists)
                                                     : (folder ? WebradioFolder : Webradio);
  // The check for the enabled state stops what a root would otherwise reach: Edit on the playlists
  // root resolves to EditPlaylistAction, which UpdateActions has turned off because no playlist is
  // chosen.
  if (QAction *action = name ? FindAction(QLatin1String(name)) : nullptr)
    if (action->isEnabled())
      action->trigger();
}

void TPlaylistFrame::keyReleased(int Key)
{
  const TPlaylistNode *node = GetContextNode();
  // The keys do nothing on tree roots or anywhere in the web radio tree, so below this line a node
  // that is not smart is a playlist or a playlist folder.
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

// Gives the actions their pictures and hints and then builds the tool bar. It has to run after
// createActions, because actions are found by name and a missing one is passed over silently.
void TPlaylistFrame::createToolbar()
{
  for (const TActionLook &look : kActionLooks)
    if (QAction *action = FindAction(QLatin1String(look.Name))) {
      // Picture and hint are set on the action itself, so a menu that contains the action shows
      // the same picture as the tool bar. Without a hint the action keeps the default tool tip,
      // which Qt derives from its text.
      action->setIcon(actionImage(look));
      if (look.Hint)
        action->setToolTip(QLatin1String(look.Hint));
    }
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("SMartTBXToolbar"));
  FToolbar->setIconSize(QSize(16, 16));
  FToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto *newMenu = new QMenu(FToolbar);
  newMenu->setObjectName(QStringLiteral("NewSubmenu"));
  // The three creating commands are offered together. GenNewFolderAction serves all trees, since
  // runGeneral picks the folder command from the node's tree.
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
  // A look made on the spot for the button, which is not an action and so has no row in the table.
  // Only the image and the theme name are used from it.
  newButton->setIcon(actionImage({"NewToolButton", 139, nullptr, "document-new"}));
  newButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The button has no command of its own; pressing it opens the menu at once.
  newButton->setPopupMode(QToolButton::InstantPopup);
  newButton->setMenu(newMenu);
  FToolbar->addWidget(newButton);
  // Mostly general commands, so one button serves all three trees. They are the same action
  // objects that UpdateActions enables, so the buttons follow the context node without further
  // code.
  for (const char *name : {"|", "GenEditAction", "|", "GenDeleteAction", "|", "GenEnqueueAndPlayAction",
                           "GenEnqueueNextAction", "GenEnqueueAction", "|", "ExpandCollapseAction"}) {
    if (name[0] == '|')
      FToolbar->addSeparator();
    else if (QAction *action = FindAction(QLatin1String(name)))
      FToolbar->addAction(action);
  }
}
