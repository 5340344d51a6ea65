#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <stdexcept>

// A list's index error, and the errors of reading a stored list.
class EListError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// A value outside Min..Max: "Value must be within <Min>..<Max>".
class EOutOfRange : public EListError
{
public:
  using EListError::EListError;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of 32-bit integers that can be kept sorted and searched by bisection, can limit its
// values to Min..Max (when the two differ), and can store itself as three properties: "Min" and
// "Max" (each only when not 0) and "Integers".
class TIntegerList
{
public:
  TIntegerList() = default;
  virtual ~TIntegerList() = default;

  int GetCount() const { return int(FItems.size()); }
  // -1 for an index at or beyond the count.
  qint32 Get(int Index) const;
  void Put(int Index, qint32 Value);
  // Appends, also to a sorted list.
  int Add(qint32 Value);
  void Insert(int Index, qint32 Value);
  // The index of the last value added, or -1 when Other is empty.
  int AddList(const TIntegerList &Other);
  void Clear();
  void Delete(int Index);
  void Exchange(int Index1, int Index2);
  void Move(int FromIndex, int ToIndex);
  int IndexOf(qint32 Value) const;
  // Bisection on a sorted list: Index is the value's position or where it would be inserted.
  bool Find(qint32 Value, int &Index) const;
  void Sort();
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  qint32 Min() const { return FMin; }
  void SetMin(qint32 Value) { FMin = Value; }
  qint32 Max() const { return FMax; }
  void SetMax(qint32 Value) { FMax = Value; }

  void Assign(const TIntegerList &Source);
  bool Equals(const TIntegerList &Other) const;
  // The values in decimal joined by ",".
  QString GetCommaText() const;

  // Stores the list's properties in the component stream form (each property: its name as a
  // length byte and Latin-1 characters, then the value; the list of properties ends with an empty
  // name). "Integers" is written when Ancestor is none and the list is not empty, or when
  // Ancestor holds other values.
  void WriteProperties(QIODevice &Stream, const TIntegerList *Ancestor = nullptr) const;
  // Reads what WriteProperties wrote; raises EListError on a stream it cannot read.
  void ReadProperties(QIODevice &Stream);

private:
  void checkRange(qint32 Value) const;
  void checkIndex(int Index, int Count) const;

  QList<qint32> FItems;
  TDuplicates FDuplicates = dupIgnore;
  qint32 FMin = 0;
  qint32 FMax = 0;
  bool FSorted = false;
};
