#pragma once

// The album browser's commands on whole albums: playing and enqueueing them, renaming them, their
// publisher and lending, the tag tools on their tracks, and removing them.

#include "browser/album/AlbumOperationsUnit.h"

#include <QList>
#include <QStringList>

#include <optional>

class TAlbumBrowserViewFrame;
class TChangeBatch;

// The browser owns it; each command works on the focused album or on the checked ones.
class TAlbumEdits
{
public:
  explicit TAlbumEdits(TAlbumBrowserViewFrame &Frame) : FFrame(Frame) {}
  TAlbumEdits(const TAlbumEdits &) = delete;
  TAlbumEdits &operator=(const TAlbumEdits &) = delete;

  void EnqueueAlbumNext(bool Play);
  void EnqueueAlbumActionExecute();
  void MassEnqueueAlbumsActionExecute();
  std::optional<int> FirstEnqueuedIndex() const { return FFirstEnqueued; }
  void SetRatingActionExecute(int RatingByte);
  void SetObscureActionExecute(int PopularityByte);
  void SetReleaseTypeActionExecute(int Code);
  void ChangePublisherActionExecute();
  void ChangeAlbumNameActionExecute();
  void LoanedActionExecute();
  void ClearLoanedActionExecute();
  void DeleteAlbumActionExecute();
  void MassDeleteAlbumsActionExecute();

private:
  void checkedOrFocused(QList<int> &Ids);
  void setAlbumValue(quint8 Kind, int Value);
  // After albums were removed: the tiles, the track list and the counts show the collection.
  // Announced: the batch that gathered the removal's announcement, ended here once this view has
  // read its albums again.
  void albumsRemoved(const TAlbumOperations::TRemoveResult &Result, std::optional<TChangeBatch> &Announced);
  void reportKeptFiles(const QStringList &Files);
  // A Refresh that reads the album list again.
  void reloadingRefresh();

  TAlbumBrowserViewFrame &FFrame;
  std::optional<int> FFirstEnqueued;
};
