// Drag and drop on the playlist tree: nodes moved inside their own tree, tracks from the track
// list, entries of the queue view and files from a file manager dropped on a playlist.

#include "playlists/PlaylistFrameUnit.h"

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "ui/dragdrop/EnumFormatUnit.h"

#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeView>

namespace PlaylistFrameDropUnit {

using namespace PlaylistTree;

// The ancestor at level 1 (the root itself for a root).
const TPlaylistNode *BranchOf(const TPlaylistNode *Node)
{
  // For root, A, B and C nested in that order, C climbs to B and then A, and stops there because
  // A's parent has no parent. A null Node returns null.
  while (Node && Node->Parent && Node->Parent->Parent)
    Node = Node->Parent;
  return Node;
}

bool IsAncestorOrSelf(const TPlaylistNode *Ancestor, const TPlaylistNode *Node)
{
  for (; Node; Node = Node->Parent)
    if (Node == Ancestor)
      return true;
  return false;
}

} // namespace PlaylistFrameDropUnit

using namespace PlaylistTree;
using namespace PlaylistFrameDropUnit;

const QString TPlaylistFrame::kNodeMimeType = QStringLiteral("application/x-lumora-playlist-node");

// Decides from the focused node, not from the payload, because a node drag carries only its tree
// kind. DropOn asks again before it acts, so the answer has to depend on the current state alone.
bool TPlaylistFrame::CanDrop(const TPlaylistNode *Target, const QMimeData *Data) const
{
  if (!Target || !Data)
    return false;
  if (Data->hasFormat(kNodeMimeType)) {
    const TPlaylistNode *source = FocusedNode();
    if (!source || source == Target || source->TreeKind != Target->TreeKind || Target->NodeKind == nkItem)
      return false;
    if (source->NodeKind == nkRoot)
      return false;
    // Inside one level 1 branch a folder may only go to a target no deeper than itself: from level
    // 2 to level 1 or 2, but not to 3. A root is its own branch, so moving up to the root passes.
    if (source->NodeKind == nkFolder)
      // Never into itself or a folder below it.
      return !IsAncestorOrSelf(source, Target) &&
             (BranchOf(source) != BranchOf(Target) || source->Level() >= Target->Level());
    return true;
  }
  return Target->TreeKind == tkPlaylists && Target->NodeKind == nkItem;
}

bool TPlaylistFrame::DropOn(TPlaylistNode *Target, const QMimeData *Data, Qt::KeyboardModifiers Modifiers)
{
  if (!CanDrop(Target, Data))
    return false;
  if (Data->hasFormat(kNodeMimeType))
    return Target->TreeKind == tkSmart ? moveSmartNode(FocusedNode(), Target) : moveDatabaseNode(FocusedNode(), Target);
  if (!FServices.Playlists)
    return false;
  const int id = Target->Id;
  TVXAContainer *tracks = FServices.TrackList ? FServices.TrackList() : nullptr;
  // Outside playlist mode this is -1, so a Shift drag from such a list only adds the tracks.
  if (tracks && tracks->IsDragging()) {
    // A move (Shift) takes the tracks out of the playlist the list shows.
    const int shown = tracks->PlaylistMode() ? tracks->PlaylistId() : -1;
    FServices.Playlists->AddContainerSelectionToPlaylist(id, *tracks);
    // The tracks are added above before anything is removed. Dropping on the playlist already
    // shown skips the removal, so Shift then acts as a plain copy.
    if ((Modifiers & Qt::ShiftModifier) && shown >= 0 && shown != id) {
      TIntegerList ids;
      // The ids come from the selection, so they are read before DeleteSelected empties those rows
      // from the list.
      tracks->GetSelectedDetailIDs(ids);
      FServices.Playlists->RemoveEntries(ids, shown);
      tracks->DeleteSelected();
      RefreshPlaylistNode(shown);
    }
    RefreshPlaylistNode(id);
    return true;
  }
  QStringList files;
  GetDataObjectFileNames(Data, QDir::homePath(), files);
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (files.isEmpty() && session && session->InternalDragActive()) {
    // Entries of the queue view: it adds its selected entries to the playlist itself.
    NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evQueueSelectionToPlaylist, id, nullptr);
  } else if (files.isEmpty()) {
    return false;
  } else {
    FServices.Playlists->AddFilesToPlaylist(id, files);
  }
  RefreshStatistics(Target, id);
  // showNode returns at once for the node it already shows, so the pointer is cleared to make it
  // send the tracks again.
  if (Target == FShownNode) {
    FShownNode = nullptr;
    showNode(Target);
  }
  return true;
}

bool TPlaylistFrame::moveDatabaseNode(TPlaylistNode *Source, TPlaylistNode *Target)
{
  const TPlaylistTreeMoves &tables = PlaylistTreeMoves(Source->TreeKind == tkWebradio);
  TAdoConnection &connection = *FServices.Connection;
  const bool toTop = Target->NodeKind == nkRoot;
  if (Source->NodeKind == nkFolder) {
    // Only folders are checked for a name already in use at the target; items may share one. The
    // parent id comes before the name in the parameters, and the top-level query takes the name
    // alone.
    const int same =
        toTop ? connection.ExecuteScalar(QLatin1String(tables.TopFolderNames), {Source->Name}).toInt()
              : connection.ExecuteScalar(QLatin1String(tables.FolderNames), {Target->Id, Source->Name}).toInt();
    if (same > 0) {
      if (FServices.ShowError)
        FServices.ShowError(pbText(20));
      return false;
    }
  }
  const bool folder = Source->NodeKind == nkFolder;
  if (toTop)
    connection.Execute(QLatin1String(folder ? tables.FolderToTop : tables.ItemToTop), {Source->Id});
  else
    connection.Execute(QLatin1String(folder ? tables.FolderInto : tables.ItemInto), {Target->Id, Source->Id});
  if (toTop) {
    ReloadNode(Target, Target->TreeKind);
    return true;
  }
  // Both may point at Source or below it, so they are cleared before the model removes it.
  FShownNode = nullptr;
  FContextNode = nullptr;
  FModel->Remove(Source);
  ReloadNode(Target, Target->TreeKind);
  SelectNode(Target);
  return true;
}

bool TPlaylistFrame::moveSmartNode(TPlaylistNode *Source, TPlaylistNode *Target)
{
  // The path ends in a slash even for a file, so "/smart/Rock/x/" has to become "/smart/Rock/x"
  // before the move.
  QString from = GetSmartPlaylistPath(Source);
  from.chop(1);
  const QString into = Target->NodeKind == nkRoot ? GetSmartPlaylistPath(nullptr) : GetSmartPlaylistPath(Target);
  const QString to = into + Source->Name;
  // Dropping a node on the folder it is already in also ends here, because the two paths are then
  // the same.
  if (QFileInfo::exists(to)) {
    if (FServices.ShowError)
      FServices.ShowError(pbText(21));
    return false;
  }
  if (!LumoraFileOps::MoveNoReplace(from, to)) {
    if (FServices.ShowError)
      FServices.ShowError(pbText(Source->NodeKind == nkFolder ? 12 : 11));
    return false;
  }
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evSmartPlaylistChanged, -1, nullptr);
  // At the top the whole tree is read again; RebuildTree reopens the folders that were open by
  // their paths.
  if (Target->NodeKind == nkRoot) {
    RebuildTree();
    return true;
  }
  FShownNode = nullptr;
  FContextNode = nullptr;
  FModel->Remove(Source);
  ReloadSmartNode(Target);
  SelectNode(Target);
  return true;
}

QMimeData *TPlaylistTreeModel::mimeData(const QModelIndexList &Indexes) const
{
  // Without data the view starts no drag. Otherwise the new object belongs to the caller.
  if (Indexes.isEmpty())
    return nullptr;
  auto *data = new QMimeData;
  data->setData(TPlaylistFrame::kNodeMimeType, QByteArray::number(NodeOf(Indexes.first())->TreeKind));
  return data;
}
