// The queue view's commands on the queue itself: playing a row, moving, removing, clearing and
// shuffling rows, refreshing and selecting.

#include "player/NowPlayingFrameUnit.h"

#include "platform/MessageBoxService.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include <QScrollBar>

#include <algorithm>
#include <set>

#include "player/NowPlayingFrameHelpers.h"

using namespace nowplayingframe;

// ---- the commands

void TNowPlayingFrame::PlayActionExecute()
{
  // A hook that is not set counts as permission, so playing is barred only by a hook that answers
  // false.
  if (FHooks.PlayAllowed && !FHooks.PlayAllowed())
    return;
  const QModelIndex focused = FTree->currentIndex();
  TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  if (!entry)
    return;
  if (!TNowPlayingList::IsStreamAddress(entry->FileName) && !QueueFileExists(entry->FileName)) {
    // The file went since the entry was made: the user is told which, not left with silence.
    entry->Available = false;
    FQueue.SetCurrentIndex(-1);
    FTree->viewport()->update();
    const QString text = MissingQueueFileText(entry->FileName);
    if (FHooks.ShowMessage)
      FHooks.ShowMessage(text);
    else
      MessageDlg(text, mtWarning, mbOK);
    return;
  }
  // Streams pass without asking the player. For a file, having no current player counts the same
  // as a player that cannot play it.
  if (!TNowPlayingList::IsStreamAddress(entry->FileName)) {
    const TPlayerGuardView *player = GetCurrentPlayer();
    if (!player || !player->CanPlay(entry->FileName)) {
      if (FHooks.ShowMessage)
        FHooks.ShowMessage(kUnsupportedFormat);
      else
        DSAMessageDlg(kUnsupportedFormat, mtInformation, mbOK, 0, mrOk);
      return;
    }
  }
  entry->Available = TNowPlayingList::IsStreamAddress(entry->FileName) || QueueFileExists(entry->FileName);
  if (entry->Available) {
    // The index is looked up in the queue by entry id rather than taken from the row. It has to be
    // set first, because PlayCurrentEntry is not told which entry to play.
    FQueue.SetCurrentIndex(FQueue.IndexOfEntryId(entry->EntryId));
    FModule.PlayCurrentEntry(false);
    notify(false, BrowserEvent::evQueuePlaying, 0);
  } else {
    FQueue.SetCurrentIndex(-1);
  }
  FTree->viewport()->update();
}

// Moves the focus to the row and then runs the normal play command, which reads its entry from the
// focused row. An index outside the rows is ignored.
void TNowPlayingFrame::PlayItemAt(int Index)
{
  if (Index < 0 || Index >= FRows->rowCount())
    return;
  FTree->setCurrentIndex(FRows->index(Index, 0));
  PlayActionExecute();
}

void TNowPlayingFrame::VSTMoveItems()
{
  QStringList ids;
  for (int row : selectedRows())
    ids << FRows->Row(row).EntryId;
  rewriteQueue(ids);
}

// Makes the queue follow the order of the rows: the entries are copied in row order, the queue is
// emptied and then refilled from the copies. The copies must be complete before Clear, since the
// rows' entries come from that same queue.
void TNowPlayingFrame::rewriteQueue(const QStringList &SelectedIds)
{
  const int x = FTree->horizontalScrollBar()->value(), y = FTree->verticalScrollBar()->value();
  std::unique_ptr<TPLSEntryItem> current;
  if (const TPLSEntryItem *entry = FQueue.GetCurrentEntry())
    current = std::make_unique<TPLSEntryItem>(*entry);
  std::vector<std::unique_ptr<TPLSEntryItem>> copies;
  copies.reserve(size_t(FRows->rowCount()));
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      copies.push_back(std::make_unique<TPLSEntryItem>(*entry));
  FQueue.Clear();
  for (auto &copy : copies)
    FQueue.AddEntryObject(std::move(copy));
  FQueue.SetCurrentEntry(current.get());
  FillRows(FQueue.GetCount());
  selectRows(SelectedIds);
  FTree->horizontalScrollBar()->setValue(x);
  FTree->verticalScrollBar()->setValue(y);
  UpdateActionStates();
}

// The selected numbers are rows of the old order, so their entry ids are read before Reorder.
// Afterwards the same numbers would name other entries.
void TNowPlayingFrame::reorderRows(const std::vector<int> &Order, const QList<int> &Selected)
{
  QStringList ids;
  for (int row : Selected)
    ids << FRows->Row(row).EntryId;
  FRows->Reorder(Order);
  rewriteQueue(ids);
}

void TNowPlayingFrame::MoveUpActionExecute() { moveSelectionBy(-1); }

void TNowPlayingFrame::MoveDownActionExecute() { moveSelectionBy(1); }

// Each selected row changes places with its neighbour (a block of selected rows moves as one), in
// one reorder of the rows: a move of many rows costs one pass, not one model move per row.
void TNowPlayingFrame::moveSelectionBy(int Step)
{
  const QList<int> selected = selectedRows();
  if (selected.isEmpty())
    return;
  // Each position holds the old row that is to stand there, starting with every row in its own
  // place.
  std::vector<int> order(size_t(FRows->rowCount()));
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  const auto swapWith = [&order](int Row, int Other) {
    if (Other >= 0 && Other < int(order.size()))
      std::swap(order[size_t(Row)], order[size_t(Other)]);
  };
  // The walk starts at the end the rows move towards, and counts on the selection being ascending.
  // With rows 0 to 4 and 1 and 2 selected, a step up gives 1, 2, 0, 3, 4 and a step down gives 0,
  // 3, 1, 2, 4. Walking down from row 1 first would tear the block apart.
  if (Step < 0)
    for (int row : selected)
      swapWith(row, row - 1);
  else
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
      swapWith(*it, *it + 1);
  reorderRows(order, selected);
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
}

void TNowPlayingFrame::MoveNextActionExecute()
{
  const int current = FRows->CurrentRow();
  const QList<int> selected = selectedRows();
  if (current < 0 || selected.isEmpty())
    return;
  // The selected rows in their order, right behind the current row (which stays where it is
  // when it is selected itself).
  const std::set<int> chosen(selected.begin(), selected.end());
  // With rows 0 to 4, row 1 current and rows 3 and 4 selected, the order becomes 0, 1, 3, 4, 2.
  std::vector<int> order;
  for (int row = 0; row < FRows->rowCount(); ++row) {
    if (chosen.count(row) && row != current)
      continue;
    order.push_back(row);
    if (row == current)
      for (int s : selected)
        if (s != current)
          order.push_back(s);
  }
  reorderRows(order, selected);
  ScrollToCurrent();
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
}

void TNowPlayingFrame::RemoveSelectedActionExecute()
{
  const int y = FTree->verticalScrollBar()->value();
  // A copy is kept because the current entry may itself be among those deleted below.
  std::unique_ptr<TPLSEntryItem> current;
  if (const TPLSEntryItem *entry = FQueue.GetCurrentEntry())
    current = std::make_unique<TPLSEntryItem>(*entry);
  QStringList ids;
  for (int row : selectedRows())
    ids << FRows->Row(row).EntryId;
  if (ids.isEmpty())
    return;
  for (const QString &id : ids)
    FQueue.DeleteEntry(id);
  FQueue.SetCurrentEntry(current.get());
  Rebuild();
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
  // The scroll position goes back last, after Rebuild has filled the rows again.
  FTree->verticalScrollBar()->setValue(y);
}

void TNowPlayingFrame::ClearActionExecute()
{
  // The rows are emptied before the queue, so the view shows none while the entries go.
  FRows->Fill(0);
  FModule.ClearNowPlaying();
  UpdateActionStates();
  ShowQueueStatus();
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
}

void TNowPlayingFrame::RandomizeActionExecute()
{
  FQueue.Shuffle();
  FillRows(FQueue.GetCount());
  UpdateActionStates();
  // Sent without a condition: FillRows tells of a change only when the current index or the count
  // differs, and a shuffle can leave both as they were.
  notify(true, ApplicationEvent::evQueueRearranged, -1);
}

void TNowPlayingFrame::RefreshActionExecute()
{
  FQueue.RefreshEntries(false);
  Rebuild();
}

void TNowPlayingFrame::SelectAllActionExecute() { FTree->selectAll(); }

void TNowPlayingFrame::ClearSelectionActionExecute() { FTree->UnselectAll(); }

void TNowPlayingFrame::InvertSelectionActionExecute() { FTree->InvertSelection(); }

void TNowPlayingFrame::SelectUnavailableActionExecute()
{
  // Goes by the Available flag each entry carries now; the disk is not looked at here.
  QStringList ids;
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (const TPLSEntryItem *entry = FRows->Entry(row); entry && !entry->Available)
      ids << entry->EntryId;
  selectRows(ids);
}
