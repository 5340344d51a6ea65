#pragma once

// What one synchronisation run changed, one entry per file, in the order the changes were made.

#include <QString>
#include <QStringList>

#include <vector>

enum TSynchronizeResultKind : quint8 {
  srReRead = 1,  // the row was read again from its file
  srMoved = 2,   // the row was pointed at the file's new folder (FileName is the old name)
  srRemoved = 3, // the row of a file that no longer exists was deleted
  srNewFile = 4, // a file not yet stored was found
};

struct TSynchronizeResultItem
{
  QString FileName;
  quint8 Kind = 0;
};

class TSynchronizeResultList
{
public:
  void Add(const QString &FileName, quint8 Kind) { FItems.push_back({FileName, Kind}); }
  void Clear() { FItems.clear(); }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  const TSynchronizeResultItem &GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  // The file names of one kind, in order.
  QStringList FilesOfKind(quint8 Kind) const
  {
    QStringList files;
    for (const TSynchronizeResultItem &item : FItems)
      if (item.Kind == Kind)
        files << item.FileName;
    return files;
  }

private:
  std::vector<TSynchronizeResultItem> FItems;
};
