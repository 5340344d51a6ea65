#pragma once

// The rows of one query on a conversion's source, read on a thread and a connection of their own
// while the copy writes the rows read before them.

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// The rows of one query on the source, read on a thread and a connection of their own while the
// copy writes the rows read before them: a large table takes about as long to read from a server
// as to write. At most kAheadRows rows wait. What the reading raises is raised again here.
class TConversionRowsAhead
{
public:
  TConversionRowsAhead(const TAdoConnectionInfo &Info, const QString &Sql)
  {
    FThread = std::thread([this, Info, Sql] { Read(Info, Sql); });
  }
  ~TConversionRowsAhead()
  {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopped = true;
    }
    FChanged.notify_all();
    FThread.join();
  }
  TConversionRowsAhead(const TConversionRowsAhead &) = delete;
  TConversionRowsAhead &operator=(const TConversionRowsAhead &) = delete;

  bool Eof()
  {
    Fill();
    return FAt >= FRows.size();
  }
  void Next()
  {
    ++FAt;
    Fill();
  }
  // The copy asks for the same few columns at every row: each name is looked up once.
  int FieldIndex(const QString &Name)
  {
    Fill();
    if (const auto known = FIndexes.constFind(Name); known != FIndexes.constEnd())
      return known.value();
    int index = -1;
    for (qsizetype i = 0; i < FNames.size() && index < 0; ++i)
      if (FNames.at(i).compare(Name, Qt::CaseInsensitive) == 0)
        index = static_cast<int>(i);
    FIndexes.insert(Name, index);
    return index;
  }
  QVariant Field(int Index) const
  {
    if (FAt >= FRows.size() || Index < 0 || Index >= FRows.at(FAt).size())
      throw EAdoError(QStringLiteral("No current row or no column %1.").arg(Index));
    return FRows.at(FAt).at(Index);
  }
  QVariant FieldByName(const QString &Name)
  {
    const int index = FieldIndex(Name);
    if (index < 0)
      throw EAdoError(QStringLiteral("Field '%1' not found.").arg(Name));
    return Field(index);
  }

private:
  static constexpr qsizetype kAheadRows = 8192;
  static constexpr qsizetype kBlockRows = 256;

  // Waits until the names are known and, past the rows at hand, for the next block or the end.
  void Fill()
  {
    if (FHaveNames && FAt < FRows.size())
      return;
    std::unique_lock<std::mutex> lock(FMutex);
    if (!FHaveNames) {
      FChanged.wait(lock, [this] { return FNamesReady; });
      FNames = FReadNames;
      FHaveNames = true;
      if (FAt < FRows.size())
        return;
    }
    FChanged.wait(lock, [this] { return !FBlocks.empty() || FDone; });
    if (!FBlocks.empty()) {
      FRows = std::move(FBlocks.front());
      FBlocks.pop_front();
      FWaiting -= FRows.size();
      FAt = 0;
      FChanged.notify_all();
      return;
    }
    FRows.clear();
    FAt = 0;
    if (FError)
      std::rethrow_exception(FError);
  }
  bool Hand(QList<QVariantList> &Block, bool Last)
  {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FStopped || FWaiting < kAheadRows; });
    if (FStopped)
      return false;
    FWaiting += Block.size();
    if (!Block.isEmpty())
      FBlocks.push_back(std::move(Block));
    Block = {};
    FDone = Last;
    FChanged.notify_all();
    return true;
  }
  void Read(const TAdoConnectionInfo &Info, const QString &Sql)
  {
    try {
      TAdoConnection connection(Info);
      connection.Open();
      TAdoDataSet data(connection);
      data.Open(Sql);
      const int fields = data.FieldCount();
      {
        std::lock_guard<std::mutex> lock(FMutex);
        for (int i = 0; i < fields; ++i)
          FReadNames << data.FieldName(i);
        FNamesReady = true;
      }
      FChanged.notify_all();
      QList<QVariantList> block;
      block.reserve(kBlockRows);
      for (; !data.Eof(); data.Next()) {
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
          row << data.Field(i);
        block << std::move(row);
        if (block.size() == kBlockRows && !Hand(block, false))
          return;
      }
      Hand(block, true);
    } catch (...) {
      std::lock_guard<std::mutex> lock(FMutex);
      FError = std::current_exception();
      FNamesReady = true;
      FDone = true;
      FChanged.notify_all();
    }
  }

  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  // Shared under the mutex.
  std::deque<QList<QVariantList>> FBlocks;
  QStringList FReadNames;
  qsizetype FWaiting = 0;
  bool FNamesReady = false, FDone = false, FStopped = false;
  std::exception_ptr FError;
  // The reader's own.
  QList<QVariantList> FRows;
  qsizetype FAt = 0;
  QStringList FNames;
  QHash<QString, int> FIndexes;
  bool FHaveNames = false;
};
