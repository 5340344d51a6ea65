#include "core/types/IntegerListUnit.h"

#include "core/text/FormatUnit.h"

#include <QtEndian>

#include <algorithm>

namespace {

// Value types of the component stream.
enum : quint8 { vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4 };

void writeBytes(QIODevice &Stream, const QByteArray &Bytes)
{
  if (Stream.write(Bytes) != Bytes.size())
    throw EListError("Stream write error");
}

void writeName(QIODevice &Stream, const char *Name)
{
  const QByteArray name(Name);
  writeBytes(Stream, char(name.size()) + name);
}

void writeInteger(QIODevice &Stream, qint32 Value)
{
  QByteArray bytes;
  if (Value >= -128 && Value <= 127) {
    bytes = QByteArray(1, char(vaInt8)) + char(qint8(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    bytes = QByteArray(3, char(vaInt16));
    qToLittleEndian<qint16>(qint16(Value), bytes.data() + 1);
  } else {
    bytes = QByteArray(5, char(vaInt32));
    qToLittleEndian<qint32>(Value, bytes.data() + 1);
  }
  writeBytes(Stream, bytes);
}

QByteArray readExactly(QIODevice &Stream, qint64 Size)
{
  const QByteArray bytes = Stream.read(Size);
  if (bytes.size() != Size)
    throw EListError("Stream read error");
  return bytes;
}

quint8 readType(QIODevice &Stream) { return quint8(readExactly(Stream, 1).at(0)); }

qint32 readIntegerOfType(QIODevice &Stream, quint8 Type)
{
  switch (Type) {
  case vaInt8: return qint8(readExactly(Stream, 1).at(0));
  case vaInt16: return qFromLittleEndian<qint16>(readExactly(Stream, 2).constData());
  case vaInt32: return qFromLittleEndian<qint32>(readExactly(Stream, 4).constData());
  default: throw EListError("Invalid property value");
  }
}

} // namespace

void TIntegerList::checkRange(qint32 Value) const
{
  if (FMin != FMax && (Value < FMin || Value > FMax))
    throw EOutOfRange(Format(QStringLiteral("Value must be within %d..%d"), {FMin, FMax}).toStdString());
}

void TIntegerList::checkIndex(int Index, int Count) const
{
  if (Index < 0 || Index >= Count)
    throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}).toStdString());
}

qint32 TIntegerList::Get(int Index) const
{
  if (Index >= GetCount())
    return -1;
  checkIndex(Index, GetCount());
  return FItems.at(Index);
}

void TIntegerList::Put(int Index, qint32 Value)
{
  checkRange(Value);
  checkIndex(Index, GetCount());
  FItems[Index] = Value;
}

int TIntegerList::Add(qint32 Value)
{
  const int index = GetCount();
  Insert(index, Value);
  return index;
}

void TIntegerList::Insert(int Index, qint32 Value)
{
  checkRange(Value);
  checkIndex(Index, GetCount() + 1);
  FItems.insert(Index, Value);
}

int TIntegerList::AddList(const TIntegerList &Other)
{
  int last = -1;
  for (qint32 v : Other.FItems)
    last = Add(v);
  return last;
}

void TIntegerList::Clear() { FItems.clear(); }

void TIntegerList::Delete(int Index)
{
  checkIndex(Index, GetCount());
  FItems.removeAt(Index);
}

void TIntegerList::Exchange(int Index1, int Index2)
{
  checkIndex(Index1, GetCount());
  checkIndex(Index2, GetCount());
  FItems.swapItemsAt(Index1, Index2);
}

void TIntegerList::Move(int FromIndex, int ToIndex)
{
  if (FromIndex == ToIndex)
    return;
  checkIndex(FromIndex, GetCount());
  checkIndex(ToIndex, GetCount());
  FItems.move(FromIndex, ToIndex);
}

int TIntegerList::IndexOf(qint32 Value) const
{
  if (FItems.isEmpty())
    return -1;
  if (!FSorted)
    return int(FItems.indexOf(Value));
  int index;
  return Find(Value, index) ? index : -1;
}

bool TIntegerList::Find(qint32 Value, int &Index) const
{
  bool found = false;
  int low = 0;
  int high = GetCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (FItems.at(middle) < Value) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (FItems.at(middle) == Value) {
        found = true;
        if (FDuplicates != dupAccept)
          low = middle;
      }
    }
  }
  Index = low;
  return found;
}

void TIntegerList::Sort()
{
  if (!FSorted && FItems.size() > 1)
    std::sort(FItems.begin(), FItems.end());
}

void TIntegerList::SetSorted(bool Value)
{
  if (Value != FSorted && Value)
    Sort();
  FSorted = Value;
}

void TIntegerList::Assign(const TIntegerList &Source)
{
  if (&Source == this)
    return;
  Clear();
  AddList(Source);
}

bool TIntegerList::Equals(const TIntegerList &Other) const { return FItems == Other.FItems; }

QString TIntegerList::GetCommaText() const
{
  QStringList parts;
  parts.reserve(FItems.size());
  for (qint32 v : FItems)
    parts << QString::number(v);
  return parts.join(',');
}

void TIntegerList::WriteProperties(QIODevice &Stream, const TIntegerList *Ancestor) const
{
  if (FMin != 0) {
    writeName(Stream, "Min");
    writeInteger(Stream, FMin);
  }
  if (FMax != 0) {
    writeName(Stream, "Max");
    writeInteger(Stream, FMax);
  }
  const bool writeIntegers = Ancestor ? !Equals(*Ancestor) : !FItems.isEmpty();
  if (writeIntegers) {
    writeName(Stream, "Integers");
    writeBytes(Stream, QByteArray(1, char(vaList)));
    for (qint32 v : FItems)
      writeInteger(Stream, v);
    writeBytes(Stream, QByteArray(1, char(vaNull)));
  }
  writeBytes(Stream, QByteArray(1, '\0'));
}

void TIntegerList::ReadProperties(QIODevice &Stream)
{
  for (;;) {
    const quint8 length = readType(Stream);
    if (length == 0)
      return;
    const QByteArray name = readExactly(Stream, length);
    if (name == "Min") {
      FMin = readIntegerOfType(Stream, readType(Stream));
    } else if (name == "Max") {
      FMax = readIntegerOfType(Stream, readType(Stream));
    } else if (name == "Integers") {
      if (readType(Stream) != vaList)
        throw EListError("Invalid property value");
      Clear();
      for (quint8 type = readType(Stream); type != vaNull; type = readType(Stream))
        Add(readIntegerOfType(Stream, type));
    } else {
      throw EListError("Property " + name.toStdString() + " does not exist");
    }
  }
}
