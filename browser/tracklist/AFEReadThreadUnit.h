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

class TAFEWorkerThread : public QThread
{
  Q_OBJECT

public:
  // Files: the full names by row; Rows: the rows to read, in order.
  TAFEWorkerThread(QStringList Files, QList<int> Rows, QHash<QString, qint32> KnownFiles, QObject *Parent = nullptr);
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
  QList<int> FRows;
  QHash<QString, qint32> FKnownFiles;
  std::atomic_bool FStop{false};
};
