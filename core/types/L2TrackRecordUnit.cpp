/*
 * Stores a record's texts in a packed array that holds only the non-empty ones, with a bit mask
 * telling which fields are present. A field's position is the number of mask bits below its own,
 * so mask and array must change together. The record owns the array, and an empty mask goes with a
 * null pointer.
 */
#include "core/types/L2TrackRecordUnit.h"

#include <algorithm>
#include <bit>
#include <utility>

TInfoStruct::TInfoStruct(const TInfoStruct &Other) : TInfoNumbers(Other)
{
  FTextMask = Other.FTextMask;
  const int count = std::popcount(FTextMask);
  if (count > 0) {
    FTexts = new QString[count];
    std::copy(Other.FTexts, Other.FTexts + count, FTexts);
  }
}

TInfoStruct::TInfoStruct(TInfoStruct &&Other) noexcept : TInfoNumbers(Other)
{
  // Clearing both members leaves the source a valid record without texts, whose destructor deletes
  // nothing.
  FTextMask = std::exchange(Other.FTextMask, 0);
  FTexts = std::exchange(Other.FTexts, nullptr);
}

// Other is already a copy or a moved record; after the swap its destructor frees the old texts.
TInfoStruct &TInfoStruct::operator=(TInfoStruct Other) noexcept
{
  static_cast<TInfoNumbers &>(*this) = Other;
  std::swap(FTextMask, Other.FTextMask);
  std::swap(FTexts, Other.FTexts);
  return *this;
}

TInfoStruct::~TInfoStruct() { delete[] FTexts; }

// With fields 0, 3 and 5 set, field 5 is at position 2. The 64-bit one matters, as fields go
// beyond bit 31.
int TInfoStruct::slot(TInfoText Field) const { return std::popcount(FTextMask & ((quint64(1) << Field) - 1)); }

QString TInfoStruct::Text(TInfoText Field) const
{
  if (!(FTextMask & (quint64(1) << Field)))
    return QString();
  return FTexts[slot(Field)];
}

void TInfoStruct::SetText(TInfoText Field, const QString &Value)
{
  const quint64 bit = quint64(1) << Field;
  const int at = slot(Field);
  if (FTextMask & bit) {
    if (!Value.isEmpty()) {
      FTexts[at] = Value;
      return;
    }
    // Count is the number left after removal: dropping position 1 of three texts moves 0 to 0 and
    // 2 to 1.
    const int count = std::popcount(FTextMask) - 1;
    QString *texts = count > 0 ? new QString[count] : nullptr;
    std::move(FTexts, FTexts + at, texts);
    std::move(FTexts + at + 1, FTexts + count + 1, texts + at);
    delete[] FTexts;
    FTexts = texts;
    FTextMask &= ~bit;
    return;
  }
  if (Value.isEmpty())
    return;
  const int count = std::popcount(FTextMask);
  QString *texts = new QString[count + 1];
  std::move(FTexts, FTexts + at, texts);
  texts[at] = Value;
  std::move(FTexts + at, FTexts + count, texts + at + 1);
  delete[] FTexts;
  FTexts = texts;
  FTextMask |= bit;
}

void TInfoStruct::AssignTexts(QString *Values)
{
  quint64 mask = 0;
  for (int field = 0; field < itTextCount; ++field)
    if (!Values[field].isEmpty())
      mask |= quint64(1) << field;
  // Values must not point into this array, which is freed before the texts are moved out of
  // Values.
  delete[] FTexts;
  FTexts = nullptr;
  FTextMask = mask;
  const int count = std::popcount(mask);
  if (count == 0)
    return;
  FTexts = new QString[count];
  int at = 0;
  for (int field = 0; field < itTextCount; ++field)
    if (!Values[field].isEmpty())
      FTexts[at++] = std::move(Values[field]);
}
