// The tree snapshot around a rebuild: the open branches and the focused node, found again by
// code, id and caption.

#include "browser/library/MusicLibraryTreeStateUnit.h"

#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryCommandsUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"

#include <QHash>
#include <QList>
#include <QTreeView>

namespace {

bool sameNode(const TMusicLibraryNode &A, const TMusicLibraryNode &B)
{
  return A.Code == B.Code && A.Id == B.Id && QString::localeAwareCompare(A.Caption.toLower(), B.Caption.toLower()) == 0;
}

// Builds the lookup form of what sameNode compares: code 2, id 7 and caption "Rock" give
// "2|7|rock". The caption is appended rather than passed to arg, so a percent sign in it is not
// taken for a placeholder.
QString nodeKey(const TMusicLibraryNode &Node)
{
  return QStringLiteral("%1|%2|").arg(Node.Code).arg(Node.Id) + Node.Caption.toLower();
}

} // namespace

TMusicLibraryTreeState::TMusicLibraryTreeState(TCustomBrowserViewFrame &Frame) : FFrame(Frame) {}

// Writes the open branches in tree order, parents before their children, and then one record for
// the focus. RestoreTreeState depends on both: it expands from the top down and reads the focus
// from the last element.
void TMusicLibraryTreeState::StoreTreeState()
{
  FStoredNodes.clear();
  // Only the open branches are taken again; closed nodes load with their parents.
  for (TItem *item = FFrame.FModel->First(); item; item = FFrame.FModel->Next(item)) {
    if (!item->Expanded || !FFrame.FTree->isExpanded(FFrame.FModel->IndexOf(item)))
      continue;
    TStoredNodeClass stored;
    stored.Node = item->Data;
    stored.Expanded = true;
    FStoredNodes.push_back(stored);
  }
  TStoredNodeClass focus;
  const TItem *focused = FFrame.FocusedNode();
  if (!focused) {
    focus.NoFocus = true;
  } else {
    focus.Node = focused->Data;
    focus.Expanded = focused->Expanded;
    if (focused->Data.Code == 2)
      focus.FolderPath = FFrame.Fillers().GetFolderPath(focused);
    // Left empty for a top node, which FindStoredNode takes as no condition on the parent.
    if (focused->Parent && focused->Level() > 0)
      focus.ParentCaption = focused->Parent->Data.Caption;
    const TItem *neighbour = FFrame.FDropTargetNode;
    if (!neighbour) {
      neighbour = FFrame.FModel->Next(focused);
      // The next node in tree order below the focused one would vanish with it.
      while (neighbour && neighbour->Parent != focused->Parent && neighbour->Level() > focused->Level())
        neighbour = FFrame.FModel->Next(neighbour);
    }
    if (!neighbour)
      neighbour = FFrame.FModel->Previous(focused);
    if (neighbour) {
      focus.HasNeighbour = true;
      focus.Neighbour = neighbour->Data;
      if (neighbour->Parent && neighbour->Level() > 0)
        focus.NeighbourParentCaption = neighbour->Parent->Data.Caption;
    }
  }
  FStoredNodes.push_back(focus);
}

// Walks the loaded nodes and returns the first match, so a node in a branch not yet filled is not
// found.
TMusicLibraryTreeState::TItem *TMusicLibraryTreeState::FindStoredNode(const TMusicLibraryNode &Node,
                                                                      const QString &ParentCaption) const
{
  for (TItem *item = FFrame.FModel->First(); item; item = FFrame.FModel->Next(item)) {
    if (!sameNode(item->Data, Node))
      continue;
    if (!ParentCaption.isEmpty() && (!item->Parent || item->Level() == 0 ||
                                     item->Parent->Data.Caption.compare(ParentCaption, Qt::CaseInsensitive) != 0))
      continue;
    return item;
  }
  return nullptr;
}

void TMusicLibraryTreeState::RestoreTreeState()
{
  if (FStoredNodes.empty())
    return;
  // The loaded nodes by code, id and caption, first in tree order first: a refresh with hundreds
  // of open branches looks each one up instead of walking the tree again.
  QHash<QString, QList<TItem *>> loaded;
  const auto index = [&loaded](const std::vector<std::unique_ptr<TItem>> &Items) {
    for (const auto &item : Items)
      loaded[nodeKey(item->Data)] << item.get();
  };
  index(FFrame.FModel->Roots());
  // Leaves out the last record, the focus: with 4 records the loop handles 0 to 2, with 1 it does
  // nothing.
  for (size_t i = 0; i + 1 < FStoredNodes.size(); ++i) {
    const TStoredNodeClass &stored = FStoredNodes[i];
    if (!stored.Expanded)
      continue;
    const QList<TItem *> found = loaded.value(nodeKey(stored.Node));
    if (found.isEmpty() || !FFrame.ExpandNode(found.first()))
      continue;
    // The children exist in the model once the branch is expanded; adding them now lets the deeper
    // stored branches that follow be found.
    index(found.first()->Children);
  }
  const TStoredNodeClass &focus = FStoredNodes.back();
  // A folder is located by its path, which also works when its branch is not loaded. Other nodes
  // are searched among the loaded ones, then their neighbour is tried.
  if (!focus.NoFocus) {
    if (focus.Node.Code == 2 && !focus.FolderPath.isEmpty()) {
      FFrame.LocateFolder(focus.FolderPath);
    } else {
      TItem *found = FindStoredNode(focus.Node, focus.ParentCaption);
      if (!found && focus.HasNeighbour)
        found = FindStoredNode(focus.Neighbour, focus.NeighbourParentCaption);
      if (found)
        FFrame.SelectNode(found);
      else
        FFrame.fire(BrowserEvent::evDatabaseClosed);
    }
  }
  // Both node pointers date from before the rebuild and are dropped. The snapshot itself stays
  // until the next StoreTreeState.
  FFrame.FRightClickedNode = nullptr;
  FFrame.Commands().UpdateNodeActions();
  FFrame.FDropTargetNode = nullptr;
}
