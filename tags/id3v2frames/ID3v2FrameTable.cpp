/*
 * Expands the frame table into constant rows and answers id lookups over it. The first lookup
 * builds three sorted lists, which are then shared and never changed: version 2.2 ids, later ids
 * in either spelling, and the keys frames are held under. Each query packs its id into a number
 * and searches one list, and the results point into the constant rows, so they stay valid for the
 * whole run.
 */
#include "tags/id3v2frames/ID3v2FrameTable.h"

#include <algorithm>
#include <vector>

namespace {

using namespace ID3v2FrameFlag;

constexpr TID3v2FrameKind GFrameKinds[] = {
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value)                                              \
  {QLatin1StringView(V22),    QLatin1StringView(V23), QLatin1StringView(V24),                                          \
   TID3v2FrameFamily::Family, quint16(Flags),         QLatin1StringView(#Property)},
#include "tags/id3v2frames/ID3v2FrameTable.def"
};

// Every frame is looked up by its id as it is read: ids are packed into one number (a byte a
// character, exact letter case) and found by halving.
constexpr quint32 KNoId = 0;

// "TIT2" packs to 0x54495432. A wrong length, a zero or a character above 0x7F gives KNoId, which
// no accepted id can equal because its characters are never zero. Length must not exceed 4, or the
// first characters would be shifted out.
template <typename TText> quint32 PackedId(const TText &Id, qsizetype Length)
{
  if (Id.size() != Length)
    return KNoId;
  quint32 Packed = 0;
  for (qsizetype i = 0; i < Length; ++i) {
    const char16_t C = char16_t(Id.at(i).unicode());
    if (C == 0 || C > 0x7F)
      return KNoId;
    Packed = Packed << 8 | C;
  }
  return Packed;
}

struct TIndexEntry
{
  quint32 Id;
  const TID3v2FrameKind *Kind;
  bool operator<(const TIndexEntry &Other) const { return Id < Other.Id; }
};

struct TIndex
{
  std::vector<TIndexEntry> V22, Later, Keys;
};

const TIndex &Index()
{
  static const TIndex I = [] {
    TIndex R;
    // K has to be a reference: the lists keep its address, and a copy would be gone after the loop
    // step.
    for (const TID3v2FrameKind &K : GFrameKinds) {
      if (!K.V22.isEmpty())
        R.V22.push_back({PackedId(K.V22, 3), &K});
      R.Keys.push_back({PackedId(K.Key(), 4), &K});
      // Such a row can still be found by its 2.2 id and by its key, but not as an id from a later
      // tag.
      if (K.Has(V22Only))
        continue;
      if (!K.V24.isEmpty())
        R.Later.push_back({PackedId(K.V24, 4), &K});
      // A spelling shared by both versions is listed once.
      if (!K.V23.isEmpty() && K.V23 != K.V24)
        R.Later.push_back({PackedId(K.V23, 4), &K});
    }
    for (auto *L : {&R.V22, &R.Later, &R.Keys})
      std::sort(L->begin(), L->end());
    return R;
  }();
  return I;
}

const TID3v2FrameKind *Lookup(const std::vector<TIndexEntry> &List, quint32 Id)
{
  if (Id == KNoId)
    return nullptr;
  // The probe needs no Kind, since entries are ordered by Id alone.
  const auto It = std::lower_bound(List.begin(), List.end(), TIndexEntry{Id, nullptr});
  return It != List.end() && It->Id == Id ? It->Kind : nullptr;
}

} // namespace

namespace ID3v2Frames {

std::span<const TID3v2FrameKind> All() { return GFrameKinds; }

const TID3v2FrameKind *FindV22(const QString &Id) { return Lookup(Index().V22, PackedId(Id, 3)); }

const TID3v2FrameKind *Find(const QString &Id) { return Lookup(Index().Later, PackedId(Id, 4)); }

const TID3v2FrameKind *FindKey(const QString &Key) { return Lookup(Index().Keys, PackedId(Key, 4)); }

QString V23Id(const QString &Key)
{
  const TID3v2FrameKind *K = FindKey(Key);
  // For a row with V23 "TYER" and V24 "TDRC", the key "TDRC" gives "TYER". A row without a 2.4 id
  // has its 2.3 id as key, so the key comes back as it is.
  return K && !K->V23.isEmpty() && K->V23 != K->Key() ? QString(K->V23) : Key;
}

QString V24Id(const QString &Id)
{
  const TID3v2FrameKind *K = Find(Id);
  // Find accepts both spellings, so the comparison with V23 makes sure that only an id in the 2.3
  // spelling is translated.
  return K && !K->V24.isEmpty() && K->V23 == Id ? QString(K->V24) : Id;
}

} // namespace ID3v2Frames
