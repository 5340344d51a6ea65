#pragma once

#include <QList>
#include <QString>

struct TGenreStyleItem
{
  qint32 Id = -1;
  QString Name;
};

class TGenreStyleMapList
{
public:
  void Add(qint32 Id, const QString &Name) { FItems.append({Id, Name}); }
  const TGenreStyleItem &Items(int Index) const { return FItems.at(Index); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The id of the first item whose name equals Name exactly; -1 when none.
  qint32 FindIdByName(const QString &Name) const
  {
    for (const TGenreStyleItem &item : FItems)
      if (item.Name == Name)
        return item.Id;
    return -1;
  }

private:
  QList<TGenreStyleItem> FItems;
};

struct TMapItem
{
  qint32 Id = 0;
  qint32 Value = 0;
};

class TMapItems
{
public:
  void Add(qint32 Id, qint32 Value) { FItems.append({Id, Value}); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TMapItem &Items(int Index) const { return FItems.at(Index); }

private:
  QList<TMapItem> FItems;
};
