/*
 * Keeps small lists of id/name and id/value pairs that are appended to and read by index; the
 * genre style list also keeps a hash from name to id, so a lookup needs no scan.
 */
#pragma once

#include <QHash>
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
  void Add(qint32 Id, const QString &Name)
  {
    FItems.append({Id, Name});
    // A repeated name is listed again, but the hash keeps its first id: after (3, Rock) and (8,
    // Rock) a lookup gives 3.
    if (!FFirstByName.contains(Name))
      FFirstByName.insert(Name, Id);
  }
  const TGenreStyleItem &Items(int Index) const { return FItems.at(Index); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The id of the first item whose name equals Name exactly; -1 when none.
  qint32 FindIdByName(const QString &Name) const { return FFirstByName.value(Name, -1); }

private:
  QList<TGenreStyleItem> FItems;
  QHash<QString, qint32> FFirstByName;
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
