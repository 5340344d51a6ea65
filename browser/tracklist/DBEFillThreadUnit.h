#pragma once

// The worker of a database list's fill: it opens a connection of its own (Qt SQL connections
// belong to one thread), runs the statement there, reads the rows by position into records and
// hands them to the main thread in batches; the list's model appends them there. The worker
// touches no widget and no model.

#include "core/types/L2TrackRecordUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoConnection.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QMetaType>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TAdoDataSet;

// Rows handed over at once: the first batch (a screen and more), after which the batches grow up
// to the largest, so that a long list is not laid out and painted again every few hundred rows.
inline constexpr int kFillBatchSize = 256;
inline constexpr int kFillLargestBatch = 4096;

struct TTrackBatch
{
  std::vector<TInfoStruct> Records;
};
using TTrackBatchPtr = std::shared_ptr<TTrackBatch>;
Q_DECLARE_METATYPE(TTrackBatchPtr)

struct TDBEFillRequest
{
  quint8 Mode = 1; // 1 whole list with limit, 2 one file's rows, 3 sub-tracks, 4 whole list appended
  TAdoConnectionInfo Connection;
  TSqlCondition Sql;
  TQueryLimiter Limit;
  quint64 RandomSeed = 0;
  int RatingOverride = -1; // the session's pending rating; -1 none
  int BrowseMode = 0;      // 1 every row available, 2 none, else checked on disk
};

// The statement that counts the rows of a fill's statement: its trailing ORDER BY dropped where
// that leaves the same rows (none after it but names and DESC/ASC), so that the engine need not
// sort what it only counts. The values stay as they are.
TSqlCondition FillCountStatement(const TSqlCondition &Sql);

// The statement that reads a limited list's keys from every row of a fill's statement of the track
// columns: the columns not in Columns (positions) become NULL. Any other statement stays as it is.
TSqlCondition LimitKeyStatement(const TSqlCondition &Sql, const std::vector<int> &Columns);

// One row of the fill statement (72 columns by position, see TVXADBEContainer::TrackColumns).
// PlayedColumn: the index of the optional played column, -1 none.
void ReadTrackRecord(const TAdoDataSet &Data, int PlayedColumn, int RatingOverride, int BrowseMode, TInfoStruct &Info);
void ReadSubtrackRecord(const TAdoDataSet &Data, int PlayedColumn, int RatingOverride, TInfoStruct &Info);
// Item types without a file are available; else the file must exist.
bool IsItemAvailable(const TInfoStruct &Info);
// "mm:ss", minutes not wrapped into hours.
QString FormatLengthWithoutHours(int Seconds);

// What a limited fill needs of a row to choose it: the key of the selection order and the amount
// the limit kind counts (the other fields stay empty).
struct TLimitKey
{
  int DetailID = 0;
  quint8 Rating = 0;
  QString SortText; // orders 3 to 6: artist, album, title, genre
  double LastPlayed = 0;
  double AddedDate = 0;
  int PlayCounter = 0;
  int Length = 0;
  qint64 FileSize = 0;
  QString File; // kinds 2 and 3: path and file name
};
// The fill statement's columns the order and the limit kind read.
std::vector<int> LimitKeyColumns(const TQueryLimiter &Limit);
void ReadLimitKey(const TAdoDataSet &Data, const TQueryLimiter &Limit, int RatingOverride, TLimitKey &Key);

// The rows of a limited fill, as positions into Keys, in the order and amount the limit asks for.
// Orders 1 to 12 sort by their column (stable, so equal rows keep the statement's order), 13
// shuffles uniformly with Seed; then the kind takes rows: 1 the first Value rows, 2 only existing
// files, 3 only missing ones, 4 to 7 rows while the sum of minutes, hours, megabytes or
// "gigabytes" (1000 MiB) stays below Value, skipping rows that do not fit.
std::vector<size_t> ChooseLimitedRows(const std::vector<TLimitKey> &Keys, const TQueryLimiter &Limit, quint64 Seed,
                                      const std::atomic_bool &Stop);

// A uniform random choice of Count different ids, in the order drawn, among the ids of First to
// Last that Probe takes: ids of the range are drawn (none twice) and handed to Probe a round at a
// time, which tells for each whether it is one of the wanted rows (nullopt: it cannot tell, and the
// choice is given up). Its cost follows Count, not the size of the range. Nullopt as well when the
// range is too small for drawing to pay, and once the draws so far show that finding Count ids
// would probe more than a quarter of the range (ids with many holes, a narrow condition, fewer
// wanted rows than Count): reading every row is then cheaper.
using TIdProbe = std::function<std::optional<std::vector<bool>>(const std::vector<qint64> &Ids)>;
std::optional<std::vector<qint64>> DrawRandomIds(qint64 First, qint64 Last, int Count, quint64 Seed,
                                                 const TIdProbe &Probe, const std::atomic_bool &Stop);

class TDBEWorkerThread : public QThread
{
  Q_OBJECT

public:
  explicit TDBEWorkerThread(TDBEFillRequest Request, QObject *Parent = nullptr);
  // Checked per row; the rows read so far are still handed over.
  void Stop() { FStop = true; }

signals:
  // The statement runs: the rows follow.
  void Opened();
  void RowsReady(TTrackBatchPtr Batch);
  void Progress(int Count, int Total);
  // The last signal of the worker. Failed: the statement could not be run (Message says why and
  // names the collection; Kind is the TAdoErrorKind of the failure).
  void Ended(bool Failed, const QString &Message, int Kind);

protected:
  void run() override;

private:
  void readAll(TAdoConnection &Connection);
  // A limited fill: the keys of every row, then the whole rows of the chosen ones.
  void readLimited(TAdoConnection &Connection, TAdoDataSet &Data, TTrackBatchPtr &Batch, int &Count);
  // A random choice by count from the rows of drawn detail ids, asked for by their primary key;
  // false when it had to be given up (nothing is handed then) and every row is to be read.
  bool readDrawn(TAdoConnection &Connection, TTrackBatchPtr &Batch, int &Count);
  bool readChosenById(TAdoConnection &Connection, const QString &IdName, const std::vector<int> &Ids,
                      std::vector<TInfoStruct> &Records);
  void readChosenByPosition(TAdoConnection &Connection, const std::vector<size_t> &Chosen,
                            std::vector<TInfoStruct> &Records);
  void hand(TTrackBatchPtr &Batch, int Count, int Total, bool Force);

  TDBEFillRequest FRequest;
  std::atomic_bool FStop{false};
  int FBatchSize = kFillBatchSize;
};
