// How the track list's rows follow changes made elsewhere: renamed and moved files, and the playing
// track's rating.

#include "browser/tracklist/TrackListRowUpdatesUnit.h"

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/files/ToolFileListUnit.h"

#include <QFileInfo>

// With a selection, the first selected row takes the new name and OldFullName is not consulted, so
// the renamed row has to be selected first. Without one, the tree is searched for the old name,
// each top row before its children, and the first match wins.
void TTrackListRowUpdates::UpdateFileName(const QString &OldFullName, const QString &NewFullName)
{
  TTrackNode *target = FContainer.Selection().GetFirstSelectedNode();
  if (!target) {
    for (int row = 0; row < FContainer.Model()->TopCount() && !target; ++row) {
      TTrackNode *node = FContainer.Model()->Top(row);
      if (TVXAContainer::GetNodeFileName(node) == OldFullName)
        target = node;
      for (int c = 0; c < node->ChildCount() && !target; ++c)
        if (TVXAContainer::GetNodeFileName((*node->Children)[size_t(c)].get()) == OldFullName)
          target = (*node->Children)[size_t(c)].get();
    }
  }
  if (!target)
    return;
  // Splits the name for the two text fields: "C:/Music/a.mp3" gives the path "C:/Music" and the
  // file name "a.mp3".
  const QFileInfo file(NewFullName);
  target->Info.SetText(itPath, file.path());
  target->Info.SetText(itFileName, file.fileName());
  FContainer.Model()->NodeChanged(target);
}

void TTrackListRowUpdates::ApplyMovedFiles(const TToolFileList &ToolFileList)
{
  for (TTrackNode *node : FContainer.Selection().SelectedNodes()) {
    const int index = ToolFileList.IndexOfOldFileName(TVXAContainer::GetNodeFileName(node));
    // Rows whose file is not in the list or was not processed keep their old place.
    if (index < 0 || !ToolFileList.GetProcessed(index))
      continue;
    const QFileInfo file(ToolFileList.GetFileName(index));
    node->Info.SetText(itPath, file.path());
    node->Info.SetText(itFileName, file.fileName());
    // The volume goes along with the path, as a move may end on another one.
    node->Info.VolumeID = ToolFileList.GetVolumeID(index);
    node->Info.SetText(itVolumeName, ToolFileList.GetVolumeName(index));
    FContainer.Model()->NodeChanged(node);
  }
}

// Compares top-level rows only and stops at the first match.
void TTrackListRowUpdates::SetPlayingFileRating(const QString &PlayingFile, quint8 Rating)
{
  for (int row = 0; row < FContainer.Model()->TopCount(); ++row) {
    TTrackNode *node = FContainer.Model()->Top(row);
    if (TVXAContainer::GetNodeFileName(node) == PlayingFile) {
      node->Info.Rating = Rating;
      FContainer.Model()->NodeChanged(node);
      return;
    }
  }
}
