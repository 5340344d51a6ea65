#pragma once

#include "browser/library/MusicLibraryTreeModelUnit.h"

#include <QString>

#include <vector>

class TCustomBrowserViewFrame;

// One node of the tree snapshot taken before a rebuild.
struct TStoredNodeClass
{
  TMusicLibraryNode Node;
  TMusicLibraryNode Neighbour;
  bool Expanded = false;
  bool NoFocus = false;
  bool HasNeighbour = false;
  QString ParentCaption;
  QString NeighbourParentCaption;
  QString FolderPath;
};

// The music-library tree's open branches and focused node, taken before a rebuild and brought
// back after it, so that a refresh leaves the tree as the user had it. The frame owns it.
class TMusicLibraryTreeState
{
public:
  using TItem = TMusicLibraryTreeModel::TItem;

  explicit TMusicLibraryTreeState(TCustomBrowserViewFrame &Frame);
  TMusicLibraryTreeState(const TMusicLibraryTreeState &) = delete;
  TMusicLibraryTreeState &operator=(const TMusicLibraryTreeState &) = delete;

  void StoreTreeState();
  void RestoreTreeState();
  TItem *FindStoredNode(const TMusicLibraryNode &Node, const QString &ParentCaption) const;

private:
  TCustomBrowserViewFrame &FFrame;
  std::vector<TStoredNodeClass> FStoredNodes;
};
