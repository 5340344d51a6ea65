#pragma once

#include "browser/library/MusicLibraryTreeModelUnit.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class TAdoDataSet;
class TCustomBrowserViewFrame;

struct TDriveIconItem
{
  QString Root; // the mount point
  QString Caption;
  int IconIndex = 147;
};

// What the music-library tree shows: its roots in the user's order, the children each node gets
// the first time it opens (from the collection under the tree's filter, or from the disk), and
// the folder a node of the folder or disk branch stands for. The frame owns it and hands the
// tree model's fills to it.
class TMusicLibraryFillers
{
public:
  using TItem = TMusicLibraryTreeModel::TItem;

  explicit TMusicLibraryFillers(TCustomBrowserViewFrame &Frame);
  TMusicLibraryFillers(const TMusicLibraryFillers &) = delete;
  TMusicLibraryFillers &operator=(const TMusicLibraryFillers &) = delete;

  // The tree's roots afresh; the disk folders found before go with the old nodes.
  void BuildRootNodes();
  QList<int> GetRootLevels(int RootCode) const;
  // Gives the node its children (the tree model's filler).
  void FillNode(TItem &Node);

  // ---- paths
  QString GetFolderPath(const TItem *Node) const;
  QString GetFileSystemPath(const TItem *Node) const;
  const std::vector<TDriveIconItem> &DriveList() const { return FDriveList; }
  void BuildDriveList();

private:
  void fillFieldLevel(TItem &Node);
  void fillDrives(TItem &Node, quint8 Code);
  void fillSubfolders(TItem &Node);
  void fillCategories(TItem &Node);
  void fillDateAddedLevel(TItem &Node, quint8 Code);
  void addDateAddedNodes(TItem &Node, quint8 Code, TAdoDataSet &Rows);
  void fillPlayHistoryLevel(TItem &Node, quint8 Code);
  void fillDuplicateFinders(TItem &Node);
  void fillMissingInformationNodes(TItem &Node);
  void fillArtistRelationLevel(TItem &Node, quint8 Code);
  void addGenresWithoutCategoryNode(TItem &Root);
  void fillGenresWithoutCategory(TItem &Node);
  void fillFileSystemRoots(TItem &Node);
  void fillFileSystemFolders(TItem &Node);

  TCustomBrowserViewFrame &FFrame;
  std::vector<TDriveIconItem> FDriveList;
  // The folders of the disk branch's first level, until the next rebuild.
  QHash<const TItem *, QString> FDiskRoots;
};
