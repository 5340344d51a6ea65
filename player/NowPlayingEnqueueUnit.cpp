#include "player/NowPlayingEnqueueUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"
#include "playlists/AddURLFormUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollBar>

#include <algorithm>
#include <set>

#include "player/NowPlayingFrameHelpers.h"

using namespace nowplayingframe;

// ============================================================================ drops of own rows

class TNowPlayingDropServices : public TQueueDropServices
{
public:
  explicit TNowPlayingDropServices(TNowPlayingEnqueue &Enqueue, const TVXADragVirtualStringTree &Tree)
      : FEnqueue(Enqueue), FTree(Tree)
  {}
  TDragKind ActiveDragKind() const override
  {
    const TLumoraSession *session = TLumoraSession::GetSession();
    if (session && session->DraggingAlbum() && session->DraggedAlbumId() >= 0)
      return dkAlbum;
    // The queue's own rows being reordered are no track-list drag.
    return session && session->InternalDragActive() && !FTree.Reordering() && FEnqueue.AcceptsTrackListDrop()
               ? dkTrackList
               : dkNone;
  }
  int EnqueueContainerItems(int Index, bool SelectedOnly) override
  {
    Q_UNUSED(SelectedOnly);
    return FEnqueue.DropTrackListRows(Index < 0 ? -1 : Index - 1);
  }
  void EnqueueDraggedAlbum(int Index) override
  {
    if (const TLumoraSession *session = TLumoraSession::GetSession())
      FEnqueue.DropDraggedAlbum(session->DraggedAlbumId(), Index);
  }

private:
  TNowPlayingEnqueue &FEnqueue;
  const TVXADragVirtualStringTree &FTree;
};

// ============================================================================ enqueueing

TNowPlayingEnqueue::TNowPlayingEnqueue(TNowPlayingFrame &Frame)
    : FFrame(Frame), FHooks(Frame.FHooks), FModule(Frame.FModule), FQueue(Frame.FQueue), FTree(Frame.FTree),
      FRows(Frame.FRows)
{
  FTree->SetDropListener(this);
  FDropServices = std::make_unique<TNowPlayingDropServices>(*this, *FTree);
  FTree->SetServices(FDropServices.get());
}

TNowPlayingEnqueue::~TNowPlayingEnqueue() = default;

void TNowPlayingEnqueue::AddFilesActionExecute()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  const QString masks = (session ? session->GetSupportedFileMask() : QString()) + QStringLiteral(";*.M3U;*.M3U8;*.PLS");
  QString patterns = masks;
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  const QString filter = QStringLiteral("Supported files (%1)").arg(patterns.simplified());
  EnqueueFiles(FHooks.ChooseFiles
                   ? FHooks.ChooseFiles(filter)
                   : QFileDialog::getOpenFileNames(&FFrame, QStringLiteral("Enqueue Files"), QString(), filter));
}

void TNowPlayingEnqueue::AddDirectoryActionExecute()
{
  const QString folder = FHooks.ChooseFolder
                             ? FHooks.ChooseFolder()
                             : QFileDialog::getExistingDirectory(&FFrame, QStringLiteral("Enqueue Folders"));
  if (!folder.isEmpty())
    EnqueueFolderAndPlay(folder, false);
}

void TNowPlayingEnqueue::AddDBFilesActionExecute()
{
  TIntegerList ids;
  if (!FHooks.SelectTracks || !FHooks.SelectTracks(ids) || ids.GetCount() == 0)
    return;
  FModule.InsertTracks(ids, -1);
  FFrame.Rebuild();
}

void TNowPlayingEnqueue::AddURLActionExecute()
{
  QString address, title;
  if (TAddURLForm::AddURL(address, title, &FFrame) != QDialog::Accepted || address.isEmpty())
    return;
  FModule.EnqueueStream(address, title, -1);
  FQueue.RefreshEntries(false);
  FFrame.Rebuild();
}

void TNowPlayingEnqueue::enqueueOne(const QString &FileName, int Index)
{
  if (QFileInfo(FileName).isDir())
    EnqueueFolder(FileName, Index);
  else if (isPlaylistFile(FileName))
    EnqueuePlaylistFile(FileName, Index);
  else
    FModule.EnqueueAudioFile(FileName, Index);
}

void TNowPlayingEnqueue::EnqueueFiles(const QStringList &Files)
{
  if (Files.isEmpty())
    return;
  for (const QString &file : Files)
    enqueueOne(file, -1);
  FQueue.RefreshEntries(false);
  FFrame.Rebuild();
}

void TNowPlayingEnqueue::EnqueueFolder(const QString &Folder, int Index)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestoreCursor
  {
    ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;
  const TLumoraSession *session = TLumoraSession::GetSession();
  TRecursiveScan scan;
  scan.ScanFolder(Folder, session ? session->GetSupportedFileMask() : QStringLiteral("*.mp3;"));
  for (const QString &file : scan.Files) {
    FModule.EnqueueAudioFile(file, Index);
    if (Index != -1)
      ++Index;
  }
}

void TNowPlayingEnqueue::EnqueuePlaylistFile(const QString &FileName, int Index)
{
  std::unique_ptr<TPlaylistIOClass> list = TPlaylistIOClass::ReaderFor(FileName);
  if (!list)
    return;
  try {
    list->LoadFromFile(FileName);
  } catch (const std::exception &Error) {
    LogMessage(QString::fromUtf8(Error.what()), llWarning);
    FFrame.inform(QString::fromUtf8(Error.what()));
    return;
  }
  for (int i = 0; i < list->GetCount(); ++i) {
    const QString entry = list->GetFileName(i);
    if (isStreamLine(entry))
      FModule.EnqueueStream(entry, list->GetTitle(i), Index);
    else
      FModule.EnqueueAudioFile(entry, Index);
    if (Index != -1)
      ++Index;
  }
}

void TNowPlayingEnqueue::EnqueueFolderAndPlay(const QString &Folder, bool PlayNow)
{
  const int before = FQueue.GetCount();
  EnqueueFolder(Folder, -1);
  FQueue.RefreshEntries(false);
  FFrame.Rebuild();
  if (PlayNow && FQueue.GetCount() > before) {
    FQueue.SetCurrentIndex(before);
    FModule.PlayCurrentEntry(false);
  }
  FTree->viewport()->update();
}

bool TNowPlayingEnqueue::AcceptsTrackListDrop() const
{
  const int view = FHooks.ActiveBrowserSubView ? FHooks.ActiveBrowserSubView() : -1;
  return view >= 1 && view <= 4 && FHooks.BrowserContainer && FHooks.BrowserContainer();
}

int TNowPlayingEnqueue::DropTrackListRows(int Row)
{
  const int before = FQueue.GetCount();
  if (AcceptsTrackListDrop()) {
    const IQueueRowSource &container = *FHooks.BrowserContainer();
    if (Row >= 0 && Row < FRows->rowCount())
      FModule.InsertContainerSelection(container, FRows->Row(Row).Index, false);
    else
      FModule.EnqueueContainerFiles(container, true, false, nullptr);
  }
  FFrame.Rebuild();
  FFrame.notify(false, BrowserEvent::evQueueEditedByView, FFrame.GetListenerID());
  return FQueue.GetCount() - before;
}

void TNowPlayingEnqueue::DropDraggedAlbum(int AlbumId, int Row)
{
  FModule.EnqueueAlbum(AlbumId, Row >= 0 && Row < FRows->rowCount() ? FRows->Row(Row).Index : -1);
  FFrame.Rebuild();
  FFrame.notify(false, BrowserEvent::evQueueEditedByView, FFrame.GetListenerID());
}

// ---- drops of files

void TNowPlayingEnqueue::BeginDrop(int Mode, int Index)
{
  FDropNext = Mode == 1 ? Index : -1;
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  FDropCurrent = current ? std::make_unique<TPLSEntryItem>(*current) : nullptr;
  FDropScrollX = FTree->horizontalScrollBar()->value();
  FDropScrollY = FTree->verticalScrollBar()->value();
}

void TNowPlayingEnqueue::AddFile(const QString &FileName) { enqueueOne(FileName, -1); }

void TNowPlayingEnqueue::InsertFile(const QString &FileName, int Index)
{
  // A folder or a playlist file adds several entries: the next file goes behind the last of them.
  const int at = FDropNext >= 0 ? FDropNext : Index;
  const int before = FQueue.GetCount();
  enqueueOne(FileName, at);
  FDropNext = at + (FQueue.GetCount() - before);
}

void TNowPlayingEnqueue::EndDrop(int Count)
{
  FDropNext = -1;
  if (Count < 1)
    return;
  FQueue.SetCurrentEntry(FDropCurrent.get());
  FDropCurrent.reset();
  FQueue.RefreshEntries(false);
  FFrame.Rebuild();
  FTree->horizontalScrollBar()->setValue(FDropScrollX);
  FTree->verticalScrollBar()->setValue(FDropScrollY);
}
