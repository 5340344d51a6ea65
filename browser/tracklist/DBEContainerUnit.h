#pragma once

// The track list of the views that show rows of the collection database. The owner builds the
// statement; the container runs it on a connection of its own in a worker thread, which hands the
// rows over in batches while a small modal progress window with Cancel runs on the main thread.
// The same machinery re-reads the rows of one file and the sub-tracks of a file.

#include "core/seams/HookSetUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoConnection.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class TAlbumTrackListItem;
class TDBEWorkerThread;
class TManagementDataModule;
class TPlaycounterChanger;
struct TTrackBatch;

// What the database lists reach of the data modules; installed by the composition root.
struct TDBEContainerServices
{
  // The open collection database, from which every fill opens its own connection.
  std::function<TAdoConnectionInfo()> ConnectionInfo;
  // Writes playlist orders (not owned); nullptr: orders are not written.
  TManagementDataModule *Management = nullptr;
  // A fill that failed (Message names the collection and the reason); unset: the message alone.
  std::function<void(TAdoErrorKind Kind, const QString &Message)> FillFailed;
  LUMORA_HOOKS(TDBEContainerServices, ConnectionInfo, Management, FillFailed)
};

class TVXADBEContainer : public TVXAContainer
{
  Q_OBJECT

public:
  // Template kind 2; the columns come from CreateWithParamsFile.
  explicit TVXADBEContainer(QTreeView *Tree, QObject *Parent = nullptr);
  ~TVXADBEContainer() override;

  static void InstallServices(TDBEContainerServices Services);

  // The 72 columns every statement of a fill produces, in their order, and the FROM clause over
  // the libraries, volumes and tracks that goes with them.
  static QString TrackColumns();
  static QString TrackFromClause();
  // "SELECT <72 columns> FROM <clause>" + " WHERE " + Where when Where is not empty.
  static TSqlCondition TrackSelect(const TSqlCondition &Where = {});

  // ---- Fills (a request while one runs is ignored, but for FillFromQuery's)
  // The whole list with the current limit; returns when the progress window closes, or at once
  // without one (the rows then arrive while the event loop runs; FillFinished tells the end).
  // A list asked for without the window while another list fills without one cancels that one and
  // follows once it has ended (the last one asked for, if several are).
  void FillFromQuery(const TSqlCondition &Sql, bool NoProgressWindow = false);
  // Appends the rows without limit, always with the window; true when not cancelled.
  bool FillFromQueryAndWait(const TSqlCondition &Sql);
  // Re-reads the rows of one file (every row that shows it); returns at once.
  void RefreshFile(const QString &FullName);
  // Node's children become the sub-tracks of the file; waits for the end.
  void FillSubtracks(TTrackNode *Node, qint32 ParentDetailID);
  // The progress window's Cancel: the worker stops at its next row.
  void CancelFill();
  // Runs the event loop until the running fill, and one that follows it, has ended.
  void WaitForFill();
  bool IsFilling() const { return FRunning; }
  bool FillCancelled() const { return FCancelled; }
  // Set once a fill's end has been handled.
  bool FillDone() const { return FDone; }

  // ---- The selection limit
  void SetLimit(const TQueryLimiter &Limit) { FLimit = Limit; }
  const TQueryLimiter &Limit() const { return FLimit; }
  void SetLimitKind(quint8 Kind) { FLimit.Kind = Kind; }
  // The seed of the random order of the next fills; without one every fill draws its own.
  void SetRandomSeed(std::optional<quint64> Seed) { FRandomSeed = Seed; }

  // Set around a refresh of the view: the next fill keeps the sort levels held in memory, and
  // a refresh does not re-sort.
  void SetKeepSort(bool Value) { FKeepSort = Value; }
  void SetRefreshing(bool Value) { FRefreshing = Value; }

  // ---- Rows
  // Play counter and last-played time (a day number) of the first row of the track.
  void UpdatePlayData(qint32 DetailID, qint32 PlayCounter, double LastPlayed);
  // Browser event 97: values 0 detail id, 1 play counter, 2 and 3 the last-played day and the
  // seconds of that day.
  void UpdatePlayData(const TPlaycounterChanger &Changer);
  // The albums of the rows, sorted by name; the thumbnail browser reads them afterwards.
  void BuildAlbumList();
  const QList<TAlbumTrackListItem *> &AlbumList() const { return FAlbumList; }

  // The order of the rows as the playlist's order: after a header sort or a move in playlist mode.
  void WritePlaylistOrder();

  void CreateColumnsFromFile(const QString &FileName, QMenu *ColumnMenu = nullptr) override;
  void RefreshSelected() override {}

signals:
  // After the last batch and after browser events 106 (thumbnail mode only) and 107.
  void FillFinished(bool Cancelled);
  // The statement could not be run; the list keeps its rows and menus. The message names the error.
  void FillFailed(const QString &Message);
  // Every end, also of a refresh or a sub-track read (WaitForFill's loop).
  void FillEnded();

private:
  enum TFillMode : quint8 { fmWhole = 1, fmRefresh = 2, fmSubtracks = 3, fmAll = 4 };
  void startFill(TFillMode Mode, const TSqlCondition &Sql, bool Window, bool ClearSort);
  void batchArrived(const std::shared_ptr<TTrackBatch> &Batch);
  void fillProgress(int Count, int Total);
  void fillEnded(bool Failed, const QString &Message, int Kind);
  void treeExpanded(const QModelIndex &Index);

  TQueryLimiter FLimit;
  std::optional<quint64> FRandomSeed;
  bool FRunning = false;
  bool FCancelled = false;
  bool FDone = false;
  bool FKeepSort = false;
  bool FRefreshing = false;
  bool FSortFromMemory = false;
  TFillMode FMode = fmWhole;
  QString FRefreshName;
  TTrackNode *FSubtrackParent = nullptr;
  std::vector<TInfoStruct> FSubtrackRecords;
  TDBEWorkerThread *FWorker = nullptr; // owned while a fill runs
  struct TPendingFill
  {
    TSqlCondition Sql;
    bool NoProgressWindow = false;
  };
  std::optional<TPendingFill> FPendingFill;
  QList<TAlbumTrackListItem *> FAlbumList; // owned
};
