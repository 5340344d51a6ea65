// What enters the queue view: files, folders, playlist files, streams and collection tracks,
// drops of files and of the track list's rows, and the last file restored at start.

#include "player/NowPlayingFrameUnit.h"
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

// ---- enqueueing

void TNowPlayingFrame::AddFilesActionExecute()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  const QString masks = (session ? session->GetSupportedFileMask() : QString()) + QStringLiteral(";*.M3U;*.M3U8;*.PLS");
  QString patterns = masks;
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  const QString filter = QStringLiteral("Supported files (%1)").arg(patterns.simplified());
  EnqueueFiles(FHooks.ChooseFiles
                   ? FHooks.ChooseFiles(filter)
                   : QFileDialog::getOpenFileNames(this, QStringLiteral("Enqueue Files"), QString(), filter));
}

void TNowPlayingFrame::AddDirectoryActionExecute()
{
  const QString folder = FHooks.ChooseFolder
                             ? FHooks.ChooseFolder()
                             : QFileDialog::getExistingDirectory(this, QStringLiteral("Enqueue Folders"));
  if (!folder.isEmpty())
    EnqueueFolderAndPlay(folder, false);
}

void TNowPlayingFrame::AddDBFilesActionExecute()
{
  TIntegerList ids;
  if (!FHooks.SelectTracks || !FHooks.SelectTracks(ids) || ids.GetCount() == 0)
    return;
  FModule.InsertTracks(ids, -1);
  Rebuild();
}

void TNowPlayingFrame::SelectColumnsActionExecute()
{
  // The dialog edits the column file: it starts from the widths and order shown now.
  saveColumns();
  if (TSelectAPColumnsForm::Execute(columnFile(), this))
    loadColumns();
}

void TNowPlayingFrame::AddURLActionExecute()
{
  QString address, title;
  if (TAddURLForm::AddURL(address, title, this) != QDialog::Accepted || address.isEmpty())
    return;
  FModule.EnqueueStream(address, title, -1);
  FQueue.RefreshEntries(false);
  Rebuild();
}

void TNowPlayingFrame::enqueueOne(const QString &FileName, int Index)
{
  if (QFileInfo(FileName).isDir())
    EnqueueFolder(FileName, Index);
  else if (isPlaylistFile(FileName))
    EnqueuePlaylistFile(FileName, Index);
  else
    FModule.EnqueueAudioFile(FileName, Index);
}

void TNowPlayingFrame::EnqueueFiles(const QStringList &Files)
{
  if (Files.isEmpty())
    return;
  for (const QString &file : Files)
    enqueueOne(file, -1);
  FQueue.RefreshEntries(false);
  Rebuild();
}

void TNowPlayingFrame::EnqueueFolder(const QString &Folder, int Index)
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

void TNowPlayingFrame::EnqueuePlaylistFile(const QString &FileName, int Index)
{
  std::unique_ptr<TPlaylistIOClass> list = TPlaylistIOClass::ReaderFor(FileName);
  if (!list)
    return;
  try {
    list->LoadFromFile(FileName);
  } catch (const std::exception &Error) {
    LogMessage(QString::fromUtf8(Error.what()), llWarning);
    inform(QString::fromUtf8(Error.what()));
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

void TNowPlayingFrame::EnqueueFolderAndPlay(const QString &Folder, bool PlayNow)
{
  const int before = FQueue.GetCount();
  EnqueueFolder(Folder, -1);
  FQueue.RefreshEntries(false);
  Rebuild();
  if (PlayNow && FQueue.GetCount() > before) {
    FQueue.SetCurrentIndex(before);
    FModule.PlayCurrentEntry(false);
  }
  FTree->viewport()->update();
}

void TNowPlayingFrame::RefreshFileEntries(const QString &FileName)
{
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (TPLSEntryItem *entry = FRows->Entry(row); entry && entry->FileName.compare(FileName, Qt::CaseInsensitive) == 0)
      entry->Refresh(true);
  FTree->viewport()->update();
}

bool TNowPlayingFrame::AcceptsTrackListDrop() const
{
  const int view = FHooks.ActiveBrowserSubView ? FHooks.ActiveBrowserSubView() : -1;
  return view >= 1 && view <= 4 && FHooks.BrowserContainer && FHooks.BrowserContainer();
}

int TNowPlayingFrame::DropTrackListRows(int Row)
{
  const int before = FQueue.GetCount();
  if (AcceptsTrackListDrop()) {
    const IQueueRowSource &container = *FHooks.BrowserContainer();
    if (Row >= 0 && Row < FRows->rowCount())
      FModule.InsertContainerSelection(container, FRows->Row(Row).Index, false);
    else
      FModule.EnqueueContainerFiles(container, true, false, nullptr);
  }
  Rebuild();
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
  return FQueue.GetCount() - before;
}

void TNowPlayingFrame::DropDraggedAlbum(int AlbumId, int Row)
{
  FModule.EnqueueAlbum(AlbumId, Row >= 0 && Row < FRows->rowCount() ? FRows->Row(Row).Index : -1);
  Rebuild();
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
}

// ---- drops of files

void TNowPlayingFrame::BeginDrop(int Mode, int Index)
{
  FDropNext = Mode == 1 ? Index : -1;
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  FDropCurrent = current ? std::make_unique<TPLSEntryItem>(*current) : nullptr;
  FDropScrollX = FTree->horizontalScrollBar()->value();
  FDropScrollY = FTree->verticalScrollBar()->value();
}

void TNowPlayingFrame::AddFile(const QString &FileName) { enqueueOne(FileName, -1); }

void TNowPlayingFrame::InsertFile(const QString &FileName, int Index)
{
  // A folder or a playlist file adds several entries: the next file goes behind the last of them.
  const int at = FDropNext >= 0 ? FDropNext : Index;
  const int before = FQueue.GetCount();
  enqueueOne(FileName, at);
  FDropNext = at + (FQueue.GetCount() - before);
}

void TNowPlayingFrame::EndDrop(int Count)
{
  FDropNext = -1;
  if (Count < 1)
    return;
  FQueue.SetCurrentEntry(FDropCurrent.get());
  FDropCurrent.reset();
  FQueue.RefreshEntries(false);
  Rebuild();
  FTree->horizontalScrollBar()->setValue(FDropScrollX);
  FTree->verticalScrollBar()->setValue(FDropScrollY);
}

// ---- last file

QString TNowPlayingFrame::LastFileText() const
{
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  return current ? QStringLiteral("%1|%2").arg(FQueue.GetCurrentIndex()).arg(current->FileName) : QString();
}

void TNowPlayingFrame::RestoreLastFile(const QString &Text)
{
  const QString text = Text.trimmed();
  const int bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0)
    return;
  bool ok = false;
  const int index = text.left(bar).toInt(&ok);
  const QString file = text.mid(bar + 1);
  if (!ok || index < 0)
    return;
  for (int row = 0; row < FRows->rowCount(); ++row) {
    const TPLSEntryItem *entry = FRows->Entry(row);
    if (FRows->Row(row).Index == index && entry && entry->FileName == file) {
      FTree->scrollTo(FRows->index(row, 0), QAbstractItemView::PositionAtCenter);
      FQueue.SetCurrentIndex(index);
      FTree->viewport()->update();
      return;
    }
  }
}

QStringList TNowPlayingFrame::GetSelectedFileNames() const
{
  QStringList files;
  for (int row : selectedRows())
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      files << entry->FileName;
  return files;
}

QString TNowPlayingFrame::GetFocusedFileName() const
{
  const QModelIndex focused = FTree->currentIndex();
  const TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  return entry ? entry->FileName : QString();
}
