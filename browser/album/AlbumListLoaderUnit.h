#pragma once

// The album browser's list building: the album list for the filter and the template, its natural
// order, and the flat or grouped tree over it.

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class TAlbumBrowserViewFrame;
class TDBAlbumItem;
struct TAlbumBrowserTemplateRecord;

// The browser owns it; it reads the albums into the browser's album view and its tree.
class TAlbumListLoader
{
public:
  explicit TAlbumListLoader(TAlbumBrowserViewFrame &Frame) : FFrame(Frame) {}
  TAlbumListLoader(const TAlbumListLoader &) = delete;
  TAlbumListLoader &operator=(const TAlbumListLoader &) = delete;

  void LoadAlbumList();
  void BuildFlatTree();
  void BuildGroupedTree();
  // The natural order of the album list over the template's sort columns.
  static void SortAlbumList(std::vector<std::unique_ptr<TDBAlbumItem>> &Albums,
                            const TAlbumBrowserTemplateRecord &Template);
  static int CompareAlbumItems(const TDBAlbumItem &A, const TDBAlbumItem &B,
                               const TAlbumBrowserTemplateRecord &Template);
  static bool IsNumericSortColumn(const QString &Column);

private:
  void buildGroupedTree(const std::vector<std::pair<QVariant, int>> &Groups);

  TAlbumBrowserViewFrame &FFrame;
};
