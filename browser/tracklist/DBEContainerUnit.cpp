/*
 * Fills a track list from the database: a worker thread runs the query and sends rows back, which
 * go into the tree's model. Each request passes through startFill, which gathers the settings,
 * connects the worker's signals and starts it; batchArrived then takes the rows and fillEnded
 * removes the worker, sorts and reports. FMode decides what the rows do: build the list, replace
 * the record of one file, or become the children of one row. Only one fill runs at a time, guarded
 * by FRunning, and a newer query can wait in FPendingFill until fillEnded starts it.
 */
#include "browser/tracklist/DBEContainerUnit.h"

#include "core/seams/HookSetUnit.h"
#include "core/EventCodes.h"
#include "core/TrackQueryColumns.h"
#include "browser/tracklist/DBEFillThreadUnit.h"
#include "browser/tracklist/TrackListColumnFileUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace {

TDBEContainerServices &Services()
{
  // Created on first use and shared by all containers. Its members may be unset, so callers here
  // test each one before using it.
  static TDBEContainerServices services;
  static THookSetRegistration servicesAnnounced{QStringLiteral("TDBEContainerServices"), services};
  return services;
}

constexpr char kDBEKey[] = "\\Software\\Tessolvane Design\\Lumora 2007\\DBE";

// Compares addresses only and never reads through Node, so it can be asked about a row that may
// have been deleted in the meantime.
bool ShowsTopRow(const TTrackListModel &Model, const TTrackNode *Node)
{
  for (int i = 0; i < Model.TopCount(); ++i)
    if (Model.Top(i) == Node)
      return true;
  return false;
}

} // namespace

TVXADBEContainer::TVXADBEContainer(QTreeView *Tree, QObject *Parent) : TVXAContainer(Tree, 2, Parent)
{
  SetAfterSortCallback([this] { WritePlaylistOrder(); });
  connect(Tree, &QTreeView::expanded, this, &TVXADBEContainer::treeExpanded);
}

TVXADBEContainer::~TVXADBEContainer()
{
  // The order matters: the worker is told to stop, its signals are cut off from this
  // half-destroyed object, and only then is it waited for. Deleting a QThread that still runs
  // would abort the program.
  if (FWorker) {
    FWorker->Stop();
    disconnect(FWorker, nullptr, this, nullptr);
    FWorker->wait();
    delete FWorker;
  }
  qDeleteAll(FAlbumList);
  // fillEnded no longer runs for a fill cut short here, so the session's flag set by startFill is
  // taken back.
  if (TLumoraSession *session = TLumoraSession::GetSession(); session && FRunning)
    session->SetTrackListFilling(false);
}

void TVXADBEContainer::InstallServices(TDBEContainerServices Value) { Services() = std::move(Value); }

QString TVXADBEContainer::TrackColumns() { return TrackQueryColumns(); }

QString TVXADBEContainer::TrackFromClause()
{
  return QStringLiteral("(tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) "
                        "INNER JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID");
}

// An empty Where gives a statement without a WHERE clause, which selects every track.
TSqlCondition TVXADBEContainer::TrackSelect(const TSqlCondition &Where)
{
  TSqlCondition sql(QStringLiteral("SELECT ") + TrackColumns() + QStringLiteral(" FROM ") + TrackFromClause());
  if (!Where.IsEmpty())
    sql += QStringLiteral(" WHERE ") + Where;
  return sql;
}

void TVXADBEContainer::CreateColumnsFromFile(const QString &FileName, QMenu *ColumnMenu)
{
  TVXAContainer::CreateColumnsFromFile(FileName, ColumnMenu);
  StoreListColumnFile(QString::fromLatin1(kDBEKey), FColumnFile);
}

void TVXADBEContainer::startFill(TFillMode Mode, const TSqlCondition &Sql, bool Window, bool ClearSort)
{
  if (FRunning)
    return;
  // All settings are copied into the request before the thread starts, so a later change to the
  // limit or the session does not reach a fill under way.
  TDBEFillRequest request;
  request.Mode = Mode;
  request.Sql = Sql;
  request.Limit = FLimit;
  // A fixed FRandomSeed repeats the same seed for each fill; without one, every fill draws a new
  // one.
  request.RandomSeed = FRandomSeed ? *FRandomSeed : QRandomGenerator::global()->generate64();
  if (Services().ConnectionInfo)
    request.Connection = Services().ConnectionInfo();
  TLumoraSession *session = TLumoraSession::GetSession();
  if (session) {
    request.RatingOverride = session->PendingRating();
    request.BrowseMode = session->DBBrowseMode();
  }

  beginFillWindow(Window, [this] { CancelFill(); });
  if (ClearSort)
    ClearSortColumn();
  FSortFromMemory = Mode == fmRefresh || Mode == fmSubtracks || FKeepSort;
  FCancelled = false;
  FDone = false;
  FMode = Mode;
  if (session)
    session->SetTrackListFilling(true);

  FWorker = new TDBEWorkerThread(std::move(request));
  // A whole list is emptied once its statement runs: one that fails leaves the rows shown.
  connect(
      FWorker, &TDBEWorkerThread::Opened, this,
      [this] {
        // fmAll never empties the list, so its rows are added to those present. A fill cancelled
        // before this signal is handled also leaves the old rows.
        if (FMode == fmWhole && !FCancelled)
          FModel->ClearForRefill();
      },
      Qt::QueuedConnection);
  connect(FWorker, &TDBEWorkerThread::RowsReady, this, &TVXADBEContainer::batchArrived, Qt::QueuedConnection);
  connect(FWorker, &TDBEWorkerThread::Progress, this, &TVXADBEContainer::fillProgress, Qt::QueuedConnection);
  connect(FWorker, &TDBEWorkerThread::Ended, this, &TVXADBEContainer::fillEnded, Qt::QueuedConnection);
  FRunning = true;
  FWorker->start();
  runFillWindow();
  // FKeepSort holds for a single fill: it was read above for FSortFromMemory and is dropped here.
  FKeepSort = false;
}

void TVXADBEContainer::FillFromQuery(const TSqlCondition &Sql, bool NoProgressWindow)
{
  // The user's newer search or filter replaces the list still being read for the older one. A
  // fill in its progress window (modal: the user asked for nothing since) is left to finish.
  if (FRunning) {
    // The new query is dropped if it wants a progress window, if the running fill shows one, or if
    // that fill is a refresh or a subtrack read.
    if (!NoProgressWindow || FFillProgress || (FMode != fmWhole && FMode != fmAll))
      return;
    // Only the latest query is kept. If A is running and B then C arrive, C overwrites B, and C
    // starts once A has ended.
    FPendingFill = TPendingFill{Sql, NoProgressWindow};
    CancelFill();
    return;
  }
  startFill(fmWhole, Sql, !NoProgressWindow, true);
}

// False means that another fill was running or that this one was cancelled; a failed statement is
// told through FillFailed instead.
bool TVXADBEContainer::FillFromQueryAndWait(const TSqlCondition &Sql)
{
  if (FRunning)
    return false;
  startFill(fmAll, Sql, true, false);
  WaitForFill();
  return !FCancelled;
}

void TVXADBEContainer::RefreshFile(const QString &FullName)
{
  if (FRunning)
    return;
  // "D:/Music/a.mp3" gives the path "D:/Music" and the file name "a.mp3". Without a slash the
  // index is -1, so the path is empty and the whole text is the file name.
  const int slash = FullName.lastIndexOf(QLatin1Char('/'));
  FRefreshName = FullName;
  startFill(fmRefresh,
            TrackSelect(TSqlCondition(QStringLiteral("tblDetail.path=? AND tblDetail.filename=?"),
                                      {FullName.left(std::max(slash, 0)), FullName.mid(slash + 1)})),
            false, false);
}

void TVXADBEContainer::FillSubtracks(TTrackNode *Node, qint32 ParentDetailID)
{
  if (FRunning || !Node || Node->Parent)
    return;
  FSubtrackParent = Node;
  QString columns = TrackColumns();
  // This query reads tblDetail alone, so two constants stand in for the library and volume names
  // and keep the later columns at their positions. The text must match TrackColumns exactly, or
  // the statement would name tables that are not in its FROM clause. fillEnded copies both names
  // from the parent.
  columns.replace(QStringLiteral("tblLibraries.LibraryName, tblVolumes.VolumeName"), QStringLiteral("0, 0"));
  FSubtrackRecords.clear();
  startFill(
      fmSubtracks,
      TSqlCondition(
          QStringLiteral("SELECT ") + columns +
              QStringLiteral(" FROM tblDetail WHERE (tblDetail.Parent_Detail_ID=?) ORDER BY tblDetail.current_track"),
          {ParentDetailID}),
      false, false);
  WaitForFill();
}

void TVXADBEContainer::CancelFill()
{
  if (!FRunning || FCancelled)
    return;
  // Set before the worker is stopped, so that batches already queued are ignored by batchArrived.
  // The fill still counts as running until fillEnded.
  FCancelled = true;
  if (FWorker)
    FWorker->Stop();
}

void TVXADBEContainer::WaitForFill()
{
  // Also for the fill that follows a cancelled one.
  while (FRunning) {
    QEventLoop loop;
    connect(this, &TVXADBEContainer::FillEnded, &loop, &QEventLoop::quit);
    // FillEnded ends the loop with 0. FRunning is then tested again, because fillEnded may have
    // started the waiting query before the loop returned.
    if (loop.exec() == 0)
      continue;
    // Once the program is ending no loop runs any more (a timer of the last pass can still ask for
    // a list): the worker is waited for here, and its rows and end are taken at once.
    TDBEWorkerThread *worker = FWorker;
    if (!worker)
      break;
    worker->wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The same worker still being there means its end was not delivered; leaving avoids waiting
    // forever.
    if (FWorker == worker)
      break;
  }
}

void TVXADBEContainer::batchArrived(const TTrackBatchPtr &Batch)
{
  // Rows that come after a Cancel are not shown: the list ends where the user stopped it.
  if (!Batch || FCancelled)
    return;
  switch (FMode) {
  case fmWhole:
  case fmAll:
    FModel->AppendTrackRecords(std::move(Batch->Records));
    FModel->ReleaseClearedRows();
    break;
  case fmRefresh:
    for (int i = 0; i < FModel->TopCount(); ++i) {
      TTrackNode *node = FModel->Top(i);
      // The search goes on after a match, as the same file can stand in several rows. The name
      // alone is not enough: a file can have several records, so DetailID picks the right one.
      if (GetNodeFileName(node) != FRefreshName)
        continue;
      for (const TInfoStruct &record : Batch->Records) {
        if (record.DetailID != node->Info.DetailID)
          continue;
        const bool mix = record.MixMaster == 1 && record.SubtrackRow == 0;
        FModel->SetRecord(node, record);
        FModel->ReplaceChildren(node, {}, mix);
        break;
      }
    }
    break;
  case fmSubtracks:
    // Collected first and attached in fillEnded, so a failed read leaves the present children
    // untouched.
    for (TInfoStruct &record : Batch->Records)
      FSubtrackRecords.push_back(std::move(record));
    break;
  }
}

void TVXADBEContainer::fillProgress(int Count, int Total)
{
  if (!FCancelled && FRunning)
    showFillProgress(Count, Total);
}

void TVXADBEContainer::fillEnded(bool Failed, const QString &Message, int Kind)
{
  // The end is the worker's last signal: its thread is about to return.
  if (FWorker) {
    FWorker->wait();
    delete FWorker;
    FWorker = nullptr;
  }
  TLumoraSession *session = TLumoraSession::GetSession();
  if (session)
    session->SetBusy(false);
  // The row may have left the list while the worker was reading, so its address is looked up
  // before anything is read from it.
  if (FMode == fmSubtracks && !Failed && FSubtrackParent && ShowsTopRow(*FModel, FSubtrackParent)) {
    const TInfoStruct &parent = FSubtrackParent->Info;
    // Subtracks lie in their parent's file, so format, size, volume and similar values are taken
    // from the parent record.
    for (TInfoStruct &child : FSubtrackRecords) {
      child.AudioFormat = parent.AudioFormat;
      child.ItemType = parent.ItemType;
      child.Bitrate = parent.Bitrate;
      child.ChannelMode = parent.ChannelMode;
      child.FileSize = parent.FileSize;
      child.Frequency = parent.Frequency;
      child.EncodingMode = parent.EncodingMode;
      child.Available = parent.Available;
      child.VolumeID = parent.VolumeID;
      for (TInfoText field :
           {itEncoder, itFormatName, itAlbum, itAlbumSortOrder, itVolumeName, itLibraryName, itStudio, itEncodedBy})
        child.SetText(field, parent.Text(field));
    }
    FModel->ReplaceChildren(FSubtrackParent, std::move(FSubtrackRecords));
  }
  FSubtrackRecords.clear();
  FSubtrackParent = nullptr;
  FModel->ReleaseClearedRows();
  if (Failed)
    LogMessage(QStringLiteral("The track list could not be filled: ") + Message, 6, false);

  const bool wholeList = FMode == fmWhole || FMode == fmAll;
  if (wholeList && !Failed) {
    if (session && session->ThumbnailMode())
      NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evThumbnailsFilled, -1, nullptr);
    // Sent while FRunning is still set, so a listener cannot start a second fill in the middle of
    // this one.
    NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evTrackListFilled, -1, nullptr);
  }

  // Must be cleared before FillEnded is emitted, since WaitForFill tests it.
  FRunning = false;
  endFillWindow();
  finishFillSort(session && session->TracklistUseXPSort() && !FPlaylistMode && !FRefreshing && !FCancelled,
                 FSortFromMemory);
  FSortFromMemory = false;
  if (session)
    session->SetTrackListFilling(false);
  FDone = true;
  emit FillEnded();
  if (Failed)
    emit FillFailed(Message);
  else if (wholeList)
    emit FillFinished(FCancelled);
  // Told once the list is in a state to be used again: the user's answer may start a new fill.
  // A list that was stopped for a newer one says nothing.
  if (Failed && !FCancelled) {
    if (Services().FillFailed)
      Services().FillFailed(TAdoErrorKind(Kind), Message);
    else
      MessageDlg(Message, mtError, mbOK);
  }
  // A slot or the message above may already have started another fill; the waiting query then
  // stays until that one ends.
  if (FPendingFill && !FRunning) {
    const TPendingFill next = std::move(*FPendingFill);
    // Emptied before the call, which may itself store a new waiting query.
    FPendingFill.reset();
    FillFromQuery(next.Sql, next.NoProgressWindow);
  }
}

void TVXADBEContainer::treeExpanded(const QModelIndex &Index)
{
  TTrackNode *node = FModel->Node(Index);
  // A single placeholder child marks a top row whose subtracks have not been read yet; other rows
  // need no query.
  if (!node || node->Parent || node->ChildCount() != 1 || !(*node->Children)[0]->Placeholder)
    return;
  FillSubtracks(node, node->Info.DetailID);
  // Once the placeholder has been replaced, the expanded signal this may cause stops at the test
  // above instead of reading again.
  if (FTree && node->ChildCount() > 0)
    FTree->expand(FModel->IndexOf(node));
}

void TVXADBEContainer::UpdatePlayData(qint32 DetailID, qint32 PlayCounter, double LastPlayed)
{
  for (int i = 0; i < FModel->TopCount(); ++i) {
    TTrackNode *node = FModel->Top(i);
    if (node->Info.DetailID != DetailID)
      continue;
    node->Info.PlayCounter = PlayCounter;
    node->Info.LastPlayed = LastPlayed;
    FModel->NodeChanged(node);
    return;
  }
}

void TVXADBEContainer::UpdatePlayData(const TPlaycounterChanger &Changer)
{
  // The third value counts days and the fourth seconds of the day: 39000 and 43200 give 39000.5,
  // which is noon.
  UpdatePlayData(Changer.Values[0], Changer.Values[1], Changer.Values[2] + Changer.Values[3] / 86400.0);
}

void TVXADBEContainer::BuildAlbumList()
{
  qDeleteAll(FAlbumList);
  FAlbumList.clear();
  TLumoraSession *session = TLumoraSession::GetSession();
  const bool useSortOrder = session && session->UseSortOrder();
  QSet<qint32> seen;
  for (int i = 0; i < FModel->TopCount(); ++i) {
    const TInfoStruct &info = FModel->Top(i)->Info;
    // Tracks without an album are skipped, and the first track of each album supplies its name.
    if (info.AlbumID <= 0 || seen.contains(info.AlbumID))
      continue;
    seen.insert(info.AlbumID);
    auto *item = new TAlbumTrackListItem;
    item->AlbumID = info.AlbumID;
    item->AlbumName = useSortOrder ? info.Text(itAlbumSortOrder) : info.Text(itAlbum);
    if (item->AlbumName.isEmpty())
      item->AlbumName = GetMiscString(140);
    FAlbumList << item;
  }
  // Stable, so albums whose names compare equal keep the order in which the track list shows them.
  std::stable_sort(FAlbumList.begin(), FAlbumList.end(),
                   [](const TAlbumTrackListItem *A, const TAlbumTrackListItem *B) {
                     return L2Global() ? L2Global()->CompareTextForTrackList(A->AlbumName, B->AlbumName) < 0
                                       : A->AlbumName.compare(B->AlbumName, Qt::CaseInsensitive) < 0;
                   });
}

void TVXADBEContainer::WritePlaylistOrder()
{
  if (!FPlaylistMode || FPlaylistId < 0 || !Services().Management)
    return;
  QList<QPair<qint32, int>> order;
  // Positions count from 0 over the top rows; subtracks are not written.
  for (int i = 0; i < FModel->TopCount(); ++i)
    order.append({FModel->Top(i)->Info.DetailID, i});
  // Runs as the callback after a sort, so a database error is logged here rather than passed on
  // into the sorting code.
  try {
    Services().Management->SetPlaylistOrder(FPlaylistId, order);
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("The playlist order could not be written: ") + QString::fromUtf8(error.what()), 6, false);
  }
}
