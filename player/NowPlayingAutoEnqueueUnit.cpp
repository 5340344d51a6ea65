#include "player/NowPlayingAutoEnqueueUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "playlists/AutoEnqueueWorkerThreadUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"

#include <QFileInfo>
#include <QScrollBar>

namespace nowplayingautoenqueue {

int mode(const TLumoraSession &Session)
{
  int value = Session.AutoEnqueueMode();
  if (value <= 0)
    value = TRegLumora().GetAutoEnqueueMode();
  return value <= 0 ? 1 : value;
}

} // namespace nowplayingautoenqueue

TNowPlayingAutoEnqueue::TNowPlayingAutoEnqueue(TNowPlayingFrame &Frame)
    : FFrame(Frame), FHooks(Frame.FHooks), FModule(Frame.FModule), FQueue(Frame.FQueue), FTree(Frame.FTree)
{}

int TNowPlayingAutoEnqueue::RetainedEntries(int RetainIndex)
{
  static constexpr int kKeep[] = {0, 1, 2, 3, 5, 10, 25, 50, 100};
  if (RetainIndex == 9)
    return -1; // "All"
  return RetainIndex >= 0 && RetainIndex < 9 ? kKeep[RetainIndex] : 0;
}

void TNowPlayingAutoEnqueue::CheckAutoEnqueue()
{
  if (nowplayingautoenqueue::mode(FQueue.GetSession()) <= 2)
    return;
  TrimPlayedEntries();
  const int current = FQueue.GetCurrentIndex();
  const int upcoming = current < 0 ? FQueue.GetCount() : FQueue.GetCount() - current - 1;
  const int wanted = TRegLumora().GetAutoEnqueueNumTracks();
  if (upcoming < wanted)
    StartAutoEnqueue(wanted - upcoming);
}

void TNowPlayingAutoEnqueue::TrimPlayedEntries()
{
  const int keep = RetainedEntries(TRegLumora().GetAutoEnqueueRetainTracks());
  const int current = FQueue.GetCurrentIndex();
  if (keep < 0 || keep >= current)
    return;
  const int y = FTree->verticalScrollBar()->value();
  const TPLSEntryItem copied = *FQueue.GetCurrentEntry();
  QStringList ids;
  for (int i = 0; i < current - keep; ++i)
    ids << FQueue.GetEntry(i).EntryId;
  for (const QString &id : ids)
    FQueue.DeleteEntry(id);
  FQueue.SetCurrentEntry(&copied);
  FFrame.Rebuild();
  FFrame.notify(false, BrowserEvent::evQueueEditedByView, FFrame.GetListenerID());
  FTree->verticalScrollBar()->setValue(y);
  FFrame.notify(true, ApplicationEvent::evQueueRearranged, -1);
}

void TNowPlayingAutoEnqueue::StartAutoEnqueue(int Count)
{
  if (FAutoEnqueueRunning)
    return;
  TAutoEnqueueRequest request;
  if (!FHooks.PrepareAutoEnqueue || !FHooks.PrepareAutoEnqueue(request))
    return;
  TRegLumora settings;
  request.Mode = nowplayingautoenqueue::mode(FQueue.GetSession());
  request.Count = Count;
  const int step = settings.GetAutoEnqueueMinimumRating();
  request.MinimumRating = step > 0 ? TVXAClassHelper::RatingToByteValue(qMin(step, 10)) : -1;
  request.VolumeIds = TAutoEnqueueThread::ParseVolumeList(settings.GetAutoEnqueueFilterVolumes());
  request.TemplateFile = settings.GetAutoEnqueueFilename();
  if (request.Mode == 4) {
    // The filter as the dialog saved it beside the settings; the stored SQL text is not run.
    request.ConditionFile = TRegLumora::GetUserDataFolder() + QStringLiteral("autoenqueue.xml");
    if (!QFileInfo(request.ConditionFile).isFile()) {
      static bool said = false;
      if (!said && !settings.GetAutoEnqueueSQLRandomTrack().isEmpty())
        LogMessage(QStringLiteral("Auto enqueue: the filter file autoenqueue.xml is missing; random tracks are picked "
                                  "from the chosen volumes only"),
                   llWarning);
      said = true;
      request.ConditionFile.clear();
    }
  }
  FAutoEnqueueRunning = true;
  FAutoEnqueueThread = new TAutoEnqueueThread(std::move(request), &FFrame);
  FAutoEnqueueThread->SetResultCallback([this](std::vector<TPLSEntryItem> &Entries) { autoEnqueueItemsReady(Entries); },
                                        &FFrame);
  QObject::connect(
      FAutoEnqueueThread, &QThread::finished, &FFrame, [this] { autoEnqueueThreadTerminated(); }, Qt::QueuedConnection);
  FAutoEnqueueThread->start();
}

void TNowPlayingAutoEnqueue::autoEnqueueItemsReady(std::vector<TPLSEntryItem> &Entries)
{
  TLumoraSession *session = &FQueue.GetSession();
  if (session->Closing())
    return;
  const int firstAdded = FQueue.GetCount();
  for (const TPLSEntryItem &entry : Entries)
    FQueue.AddEntryCopy(entry);
  FFrame.Rebuild();
  // At the end of the queue the first picked entry plays; this is the one place that starts it.
  if (session->QueueEnded() && !Entries.empty()) {
    FQueue.SetCurrentIndex(firstAdded);
    const TPlayerGuardView *player = GetCurrentPlayer();
    if (!player || !player->IsPlaying())
      FModule.PlayCurrentEntry(false);
    FTree->viewport()->update();
  }
  FFrame.notify(false, BrowserEvent::evQueuePlaying, -1);
  session->SetQueueEnded(false);
}

void TNowPlayingAutoEnqueue::autoEnqueueThreadTerminated()
{
  if (FAutoEnqueueThread) {
    FAutoEnqueueThread->deleteLater();
    FAutoEnqueueThread = nullptr;
  }
  FAutoEnqueueRunning = false;
  FQueue.GetSession().SetAdvancingQueue(false);
  FFrame.notify(true, ApplicationEvent::evQueueRearranged, -1);
}
