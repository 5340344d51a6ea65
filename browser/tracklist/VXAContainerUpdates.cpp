// How the track list's rows follow changes made elsewhere (renamed and moved files, the playing
// track's rating), and the progress window of a fill in the background.

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QFileInfo>
#include <QPushButton>

#include <algorithm>
#include <cmath>

// ---- Node updates

void TVXAContainer::UpdateFileName(const QString &OldFullName, const QString &NewFullName)
{
  // A selected node takes the new name as it is. OldFullName is compared just when nothing is
  // selected: top rows and their children are searched in order, and the first match ends both
  // loops.
  TTrackNode *target = GetFirstSelectedNode();
  if (!target) {
    for (int row = 0; row < FModel->TopCount() && !target; ++row) {
      TTrackNode *node = FModel->Top(row);
      if (GetNodeFileName(node) == OldFullName)
        target = node;
      for (int c = 0; c < node->ChildCount() && !target; ++c)
        if (GetNodeFileName((*node->Children)[size_t(c)].get()) == OldFullName)
          target = (*node->Children)[size_t(c)].get();
    }
  }
  if (!target)
    return;
  // Path and name are stored apart: "D:/Music/a.mp3" becomes "D:/Music" and "a.mp3", which
  // GetNodeFileName joins again.
  const QFileInfo file(NewFullName);
  target->Info.SetText(itPath, file.path());
  target->Info.SetText(itFileName, file.fileName());
  FModel->NodeChanged(target);
}

void TVXAContainer::ApplyMovedFiles(const TToolFileList &ToolFileList)
{
  for (TTrackNode *node : SelectedNodes()) {
    const int index = ToolFileList.IndexOfOldFileName(GetNodeFileName(node));
    // A file missing from the list, or one whose entry is not marked processed, keeps its old path
    // and volume.
    if (index < 0 || !ToolFileList.GetProcessed(index))
      continue;
    const QFileInfo file(ToolFileList.GetFileName(index));
    node->Info.SetText(itPath, file.path());
    node->Info.SetText(itFileName, file.fileName());
    node->Info.VolumeID = ToolFileList.GetVolumeID(index);
    node->Info.SetText(itVolumeName, ToolFileList.GetVolumeName(index));
    FModel->NodeChanged(node);
  }
}

void TVXAContainer::SetPlayingFileRating(const QString &PlayingFile, quint8 Rating)
{
  for (int row = 0; row < FModel->TopCount(); ++row) {
    TTrackNode *node = FModel->Top(row);
    if (GetNodeFileName(node) == PlayingFile) {
      node->Info.Rating = Rating;
      FModel->NodeChanged(node);
      return;
    }
  }
}

// ---- Background fills

void TVXAContainer::beginFillWindow(bool Window, const std::function<void()> &OnCancel)
{
  if (Window) {
    try {
      FFillProgress = new TSmallProgressForm(FTree ? FTree->window() : nullptr);
      connect(FFillProgress->CancelButton(), &QPushButton::clicked, this, OnCancel);
      connect(FFillProgress, &QDialog::rejected, this, OnCancel);
    } catch (const std::exception &) {
      FFillProgress = nullptr;
    }
  }
  // The policy is kept on the first begin alone, so a second begin before endFillWindow cannot
  // store PreventContextMenu as the policy to restore.
  if (!FKeptMenuPolicy)
    FKeptMenuPolicy = FTree->contextMenuPolicy();
  FTree->setContextMenuPolicy(Qt::PreventContextMenu);
}

void TVXAContainer::runFillWindow()
{
  if (!FFillProgress)
    return;
  // Blocks in the window's own event loop until endFillWindow accepts it or the user cancels.
  // Deleting the window clears the QPointer, so later progress and end calls skip it.
  FFillProgress->exec();
  delete FFillProgress.data();
}

void TVXAContainer::showFillProgress(int Count, int Total)
{
  if (FFillProgress)
    FFillProgress->SetProgress(Count, Total, Format(GetMiscString(343), {Count, Total}));
}

void TVXAContainer::endFillWindow()
{
  // This just ends the exec() in runFillWindow, which then deletes the window.
  if (FFillProgress)
    FFillProgress->accept();
  if (FKeptMenuPolicy && FTree)
    FTree->setContextMenuPolicy(*FKeptMenuPolicy);
  // Emptied so that the next fill reads the tree's menu policy afresh.
  FKeptMenuPolicy.reset();
  if (FTree)
    FTree->viewport()->update();
}

void TVXAContainer::finishFillSort(bool Resort, bool FromMemory)
{
  FRestoring = true;
  if (Resort)
    RestoreSortOrder(FromMemory);
  if (FAutoFitColumns)
    AutoFitColumns();
  FRestoring = false;
}
