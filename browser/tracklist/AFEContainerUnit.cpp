/*
 * Lists the files of a folder in a tree and fills in their tags from a few reader threads.
 * ScanFolder gathers names and dates in FScan, FillFromScan makes one row per name, and
 * startReading shares the rows among workers whose queued signals come back to batchArrived,
 * readingProgress and readingEnded. Position i in FScan.Files stands for top-level row i, so the
 * scan and the rows are left alone while FRunning is set. The last worker to end closes the
 * reading and emits ReadingFinished.
 */
#include "browser/tracklist/AFEContainerUnit.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "browser/tracklist/AFEReadThreadUnit.h"
#include "browser/tracklist/TrackListColumnFileUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QEventLoop>
#include <QItemSelectionModel>
#include <QThread>

#include <algorithm>

namespace {

constexpr char kMP3EKey[] = "\\Software\\Tessolvane Design\\Lumora 2007\\MP3E";

} // namespace

TVXAAFEContainer::TVXAAFEContainer(QTreeView *Tree, QObject *Parent) : TVXAContainer(Tree, 1, Parent)
{
  // The listing's dates are shown at once, without a second look at each file.
  FScan.KeepTimes = true;
}

TVXAAFEContainer::~TVXAAFEContainer()
{
  // Every worker is told to stop before the first wait, so they wind down side by side instead of
  // one after the other.
  for (TAFEWorkerThread *worker : FWorkers)
    worker->Stop();
  for (TAFEWorkerThread *worker : FWorkers) {
    disconnect(worker, nullptr, this, nullptr);
    // A QThread must have finished before it is deleted.
    worker->wait();
    delete worker;
  }
}

void TVXAAFEContainer::CreateColumnsFromFile(const QString &FileName, QMenu *ColumnMenu)
{
  TVXAContainer::CreateColumnsFromFile(FileName, ColumnMenu);
  StoreListColumnFile(QString::fromLatin1(kMP3EKey), FColumnFile);
}

bool TVXAAFEContainer::ScanFolder(const QString &Folder, const QStringList &ExtraMasks)
{
  // A running reading still needs its rows, so nothing is touched and the caller gets true, as for
  // a cancelled scan.
  if (FRunning)
    return true;
  FCancelled = false;
  FModel->Clear();
  FScan.Files.clear();
  FScan.Times.clear();
  TLumoraSession *session = TLumoraSession::GetSession();
  QString masks = session ? session->GetSupportedFileMask() : QString();
  if (!masks.isEmpty() && !masks.endsWith(QLatin1Char(';')))
    masks += QLatin1Char(';');
  // The masks form one list closed by semicolons: *.mp3 with a two-line extra entry of *.txt and
  // *.cue becomes *.mp3;*.txt;*.cue;
  for (const QString &mask : ExtraMasks)
    for (const QString &part : mask.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      masks += part.trimmed() + QLatin1Char(';');
  if (FRecursive)
    FScan.ScanFolder(Folder, masks);
  else
    FScan.ScanFolderFlat(Folder, masks);
  return FCancelled;
}

void TVXAAFEContainer::ClearList()
{
  if (FRunning)
    return;
  FScan.Files.clear();
  FScan.Times.clear();
  FModel->Clear();
}

void TVXAAFEContainer::FillFromScan(bool NoProgressWindow)
{
  if (FRunning)
    return;
  FModel->Clear();
  FCancelled = false;
  if (FScan.Files.isEmpty())
    return;
  // Names and dates at once, so the list is complete before the tags follow.
  std::vector<TInfoStruct> rows;
  rows.reserve(size_t(FScan.Files.size()));
  QList<int> order;
  for (int i = 0; i < FScan.Files.size(); ++i) {
    const QString &name = FScan.Files.at(i);
    TInfoStruct info;
    SetListedLocation(info, name,
                      i < FScan.Times.size() ? TVXAAbstractFile::DosDateTimeOfSeconds(FScan.Times.at(i))
                                             : TVXAAbstractFile::FileDateOf(name));
    // -2 marks a file that is not supported audio, -1 supported audio the database does not hold.
    // The lookup needs the exact full name as its key.
    info.DetailID = TVXAClassHelper::IsSupportedAudioFile(name) ? FKnownFiles.value(name, -1) : -2;
    rows.push_back(std::move(info));
    order << i;
  }
  FModel->AppendRecords(std::move(rows));
  startReading(order, !NoProgressWindow);
}

void TVXAAFEContainer::startReading(const QList<int> &Rows, bool Window)
{
  if (FRunning)
    return;
  FWindowed = Window;
  beginFillWindow(Window, [this] { CancelFill(); });
  ClearSortColumn();
  // FKeepSort counts for one reading: its value moves to FSortFromMemory for readingEnded, and the
  // flag is reset at the end of this method.
  FSortFromMemory = FKeepSort;
  FCancelled = false;
  FDone = false;
  FReadCount = 0;
  FReadTotal = int(Rows.size());
  // Reading a file waits on the disk and parses its tags: a few readers side by side read a
  // folder in a fraction of one reader's time.
  constexpr qsizetype kBlock = TAFERowQueue::kBlock;
  // One reader per block of 16 rows, at most four and at least one: 20 rows make 2 blocks and so
  // at most 2 readers, 100 rows make 7 and are held to 4. An empty row list still gets one reader,
  // whose end closes the reading.
  const int readers =
      std::clamp(std::min(QThread::idealThreadCount(), 4), 1, std::max(1, int((Rows.size() + kBlock - 1) / kBlock)));
  const auto queue = std::make_shared<TAFERowQueue>(Rows);
  for (int i = 0; i < readers; ++i) {
    auto *worker = new TAFEWorkerThread(FScan.Files, queue, FKnownFiles);
    // Queued, so the slots run on this object's thread and the model and the counters need no
    // lock.
    connect(worker, &TAFEWorkerThread::ItemsReady, this, &TVXAAFEContainer::batchArrived, Qt::QueuedConnection);
    connect(worker, &TAFEWorkerThread::Progress, this, &TVXAAFEContainer::readingProgress, Qt::QueuedConnection);
    connect(
        worker, &TAFEWorkerThread::Ended, this, [this, worker] { readingEnded(worker); }, Qt::QueuedConnection);
    FWorkers.push_back(worker);
  }
  FRunning = true;
  for (TAFEWorkerThread *worker : FWorkers)
    worker->start();
  runFillWindow();
  FKeepSort = false;
}

void TVXAAFEContainer::CancelFill()
{
  if (!FRunning || FCancelled)
    return;
  FCancelled = true;
  for (TAFEWorkerThread *worker : FWorkers)
    worker->Stop();
}

void TVXAAFEContainer::WaitForReading()
{
  if (!FRunning)
    return;
  // The readers' ends arrive through this thread's event loop, so waiting without one would never
  // see FRunning fall.
  QEventLoop loop;
  connect(this, &TVXAAFEContainer::ReadingFinished, &loop, &QEventLoop::quit);
  if (FRunning)
    loop.exec();
}

void TVXAAFEContainer::batchArrived(const TAFEBatchPtr &Batch)
{
  // Files read after a Cancel stay as they were listed: the list ends where the user stopped it.
  if (!Batch || FCancelled)
    return;
  FReadCount += int(Batch->Items.size());
  for (TAFEItem &item : Batch->Items) {
    if (!item.Read || item.Row < 0 || item.Row >= FModel->TopCount())
      continue;
    TTrackNode *node = FModel->Top(item.Row);
    FModel->SetRecord(node, std::move(item.Info));
    FModel->ReplaceChildren(node, std::move(item.Subtracks));
  }
}

void TVXAAFEContainer::readingProgress(int, int, const QString &FileName)
{
  if (FCancelled || !FRunning)
    return;
  // The count of every reader together.
  if (FWindowed)
    showFillProgress(FReadCount, FReadTotal);
  else
    TNewProgressForm::StepProgressForm(FileName);
}

void TVXAAFEContainer::readingEnded(TAFEWorkerThread *Worker)
{
  // The end is the worker's last signal: its thread is about to return.
  if (const auto at = std::find(FWorkers.begin(), FWorkers.end(), Worker); at != FWorkers.end()) {
    // Ended is emitted from inside run(), so the thread may still be returning; deleting it
    // without this wait could abort the program.
    Worker->wait();
    delete Worker;
    FWorkers.erase(at);
  }
  if (!FWorkers.empty())
    return;
  FRunning = false;
  TLumoraSession *session = TLumoraSession::GetSession();
  if (session)
    session->SetBusy(false);
  endFillWindow();
  if (!FWindowed)
    TNewProgressForm::CloseProgressForm();
  finishFillSort(session && session->TracklistUseXPSort() && !FPlaylistMode && !FCancelled, FSortFromMemory);
  FSortFromMemory = false;
  // The state is final before the signal goes out, so a slot that asks IsReading or ReadingDone
  // gets the finished answer.
  FDone = true;
  emit ReadingFinished(FCancelled);
}

void TVXAAFEContainer::SelectAllVisible()
{
  QItemSelection selection;
  const int last = FModel->columnCount() - 1;
  for (int row = 0; row < FModel->TopCount(); ++row) {
    TTrackNode *node = FModel->Top(row);
    if (!TVXAClassHelper::IsSupportedAudioFile(GetNodeFileName(node)))
      continue;
    selection.select(FModel->IndexOf(node, 0), FModel->IndexOf(node, last));
    if (node->ChildCount() > 0 && !(*node->Children)[0]->Placeholder)
      selection.select(FModel->IndexOf((*node->Children)[0].get(), 0),
                       FModel->IndexOf(node->Children->back().get(), last));
  }
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TVXAAFEContainer::RefreshSelected()
{
  if (FRunning)
    return;
  QList<int> rows;
  for (const TTrackNode *node : SelectedNodes()) {
    // A sub-track is read with its parent's file, so it stands for the parent: the file in row 3
    // and two of its sub-tracks give row 3 once.
    const int row = node->Parent ? node->Parent->Row : node->Row;
    if (!rows.contains(row))
      rows << row;
  }
  if (rows.isEmpty())
    return;
  std::sort(rows.begin(), rows.end());
  FKeepSort = true;
  // The selection is read while the tree takes no input, so no row it names can go meanwhile.
  const bool enabled = FTree->isEnabled();
  FTree->setEnabled(false);
  startReading(rows, false);
  WaitForReading();
  FTree->setEnabled(enabled);
}
