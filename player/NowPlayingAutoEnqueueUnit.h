#pragma once

#include "player/NowPlayingFrameUnit.h"

#include <vector>

class TAutoEnqueueThread;
class TNowPlayingList;
class TPLSDataModule;
class TPLSEntryItem;
class TVXADragVirtualStringTree;

// Auto-enqueue keeps the queue from running dry (modes 3 to 8): when to pick, how many, dropping
// old played entries and taking the picked entries into the queue. The picking itself runs on
// TAutoEnqueueThread, a child of the queue view, which hands its result back on the view's thread.
// The view owns it.
class TNowPlayingAutoEnqueue
{
public:
  explicit TNowPlayingAutoEnqueue(TNowPlayingFrame &Frame);
  TNowPlayingAutoEnqueue(const TNowPlayingAutoEnqueue &) = delete;
  TNowPlayingAutoEnqueue &operator=(const TNowPlayingAutoEnqueue &) = delete;

  // When the playing track's information is ready and when the queue has ended.
  void CheckAutoEnqueue();
  // Drops played entries beyond the retained number; the playing entry stays current.
  void TrimPlayedEntries();
  void StartAutoEnqueue(int Count);
  bool AutoEnqueueRunning() const { return FAutoEnqueueRunning; }
  static int RetainedEntries(int RetainIndex);

private:
  void autoEnqueueItemsReady(std::vector<TPLSEntryItem> &Entries);
  void autoEnqueueThreadTerminated();

  TNowPlayingFrame &FFrame;
  TNowPlayingFrame::THooks &FHooks;
  TPLSDataModule &FModule;
  TNowPlayingList &FQueue;
  TVXADragVirtualStringTree *FTree;
  bool FAutoEnqueueRunning = false;
  TAutoEnqueueThread *FAutoEnqueueThread = nullptr;
};
