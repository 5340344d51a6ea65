#pragma once

// The worker of the file browser's list: it reads the stream properties and tags of the listed
// files with an audio-file object of its own and hands the records to the main thread in batches.

#include "core/types/L2TrackRecordUnit.h"

#include <QHash>
#include <QMetaType>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class TVXAAudioFile;

struct TAFEItem
{
  int Row = -1;      // the top-level row of the file
  bool Read = false; // false: the file could not be read; the row keeps what it shows
  TInfoStruct Info;
  std::vector<TInfoStruct> Subtracks;
};
struct TAFEBatch
{
  std::vector<TAFEItem> Items;
};
using TAFEBatchPtr = std::shared_ptr<TAFEBatch>;
Q_DECLARE_METATYPE(TAFEBatchPtr)

// The name, folder, date and availability a listed file shows before its tags are read.
void SetListedLocation(TInfoStruct &Info, const QString &FullName, qint32 FileDate);

// Reads one file into Info (Info keeps what it held when the file cannot be read: false).
// KnownFiles: full name -> detail id of the files the database holds.
bool ReadAudioFileRecord(TVXAAudioFile &AudioFile, const QString &FullName, const QHash<QString, qint32> &KnownFiles,
                         TInfoStruct &Info, std::vector<TInfoStruct> &Subtracks);

// The rows that the readers of one reading share: each takes the next few in turn, so that the
// first rows of the list are read first and a reader the system holds back leaves the rest to the
// others instead of a share of its own that the list waits for.
class TAFERowQueue
{
public:
  explicit TAFERowQueue(QList<int> Rows) : FRows(std::move(Rows)) {}
  static constexpr qsizetype kBlock = 16;
  qsizetype Size() const { return FRows.size(); }
  // The first of the next rows to read, of up to kBlock rows; Size() and beyond when none is left.
  qsizetype TakeBlock() { return FNext.fetch_add(kBlock); }
  int At(qsizetype Index) const { return FRows.at(Index); }

private:
  const QList<int> FRows;
  std::atomic<qsizetype> FNext{0};
};

class TAFEWorkerThread : public QThread
{
  Q_OBJECT

public:
  // Files: the full names by row; Rows: the rows to read, shared with the other readers.
  TAFEWorkerThread(QStringList Files, std::shared_ptr<TAFERowQueue> Rows, QHash<QString, qint32> KnownFiles,
                   QObject *Parent = nullptr);
  ~TAFEWorkerThread() override;
  void Stop() { FStop = true; }

signals:
  void ItemsReady(TAFEBatchPtr Batch);
  void Progress(int Count, int Total, const QString &FileName);
  void Ended();

protected:
  void run() override;

private:
  QStringList FFiles;
  std::shared_ptr<TAFERowQueue> FRows;
  QHash<QString, qint32> FKnownFiles;
  std::atomic_bool FStop{false};
};
