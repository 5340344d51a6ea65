#pragma once

#include "playlists/PlaylistFrameUnit.h"

#include <QTreeView>

namespace lumora::test {

// The child of Parent in the playlist tree whose text is Text, its branch loaded and opened first;
// nullptr when there is none.
inline TPlaylistNode *ChildNamed(TPlaylistFrame &Frame, TPlaylistNode *Parent, const QString &Text)
{
  const QModelIndex index = Frame.Model()->IndexOf(Parent);
  if (Frame.Model()->canFetchMore(index))
    Frame.Model()->fetchMore(index);
  Frame.Tree()->expand(index);
  for (const auto &child : Parent->Children)
    if (TPlaylistTreeModel::Text(*child) == Text)
      return child.get();
  return nullptr;
}

} // namespace lumora::test
