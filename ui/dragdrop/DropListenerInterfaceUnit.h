#pragma once

#include <QString>

// Receives what is dropped on the now-playing queue.
class IDropListener
{
public:
  virtual ~IDropListener() = default;
  virtual void DragOverIndex(int Index) = 0;
  virtual void AddFile(const QString &FileName) = 0;
  virtual void InsertFile(const QString &FileName, int Index) = 0;
  virtual void EndDrop(int Count) = 0;
  // Mode 0 appends at the end (Index -1), mode 1 inserts at the row Index.
  virtual void BeginDrop(int Mode, int Index) = 0;
};
