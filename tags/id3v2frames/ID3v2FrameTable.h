#pragma once

#include <QLatin1StringView>
#include <QString>

#include <span>

// The frame classes: each family parses and writes its frames' layout.
enum class TID3v2FrameFamily : quint8 {
  Text,          // TVXAID3v2TextField: an encoding byte, then zero-separated texts
  Url,           // TVXAID3v2WebField: an ISO-8859-1 address
  UserText,      // TVXAID3v2TXXXWXXXField: a description and a text
  UserUrl,       // TVXAID3v2TXXXWXXXField: a description and an address
  Comment,       // TVXAID3v2CommentField: language, description, text
  Lyrics,        // TVXAID3v2USLTField: language, description, text
  Picture,       // TVXAID3v2AttachedPictureField
  Popularimeter, // TVXAID3v2POPMField: e-mail, rating, play count
  PlayCounter,   // TVXAID3v2PCNTField
  Binary,        // TVXAID3v2UndefinedField: the bytes as read
  Unparsed,      // TVXAID3v2UndefinedField, read as a frame of an unknown id is
};

namespace ID3v2FrameFlag {
enum TFlag : quint16 {
  // The id, found where a frame's data should begin, marks the next frame header instead.
  Known = 0x01,
  // The same for the frame's 2.3 id, where it differs from the 2.4 one.
  KnownV23 = 0x02,
  // Left out of a tag read with its unsupported frames dropped.
  Droppable = 0x04,
  // Held under the 2.3 id once a tag is written as version 2.3 (others take their 2.3 id only in
  // what is written).
  RenamedForV23 = 0x08,
  // A list of pairs (role and name): a version 2.3 write keeps its values apart.
  ValuePairs = 0x10,
  // Read from version 2.2 tags alone.
  V22Only = 0x20,
  // Joined into the recording date as a version 2.3 tag is read.
  DatePart = 0x40,
  // Read into the featured artist's user text.
  FeaturedArtist = 0x80,
  // A version 2.2 compilation flag also sets the release type.
  Compilation = 0x100,
};
} // namespace ID3v2FrameFlag

// One row of tags/id3v2frames/ID3v2FrameTable.def.
struct TID3v2FrameKind
{
  QLatin1StringView V22, V23, V24;
  TID3v2FrameFamily Family;
  quint16 Flags;
  // The facade property's name, "None" when there is none.
  QLatin1StringView Property;

  bool Has(ID3v2FrameFlag::TFlag Flag) const { return (Flags & Flag) != 0; }
  // The id the frame is held and looked up under.
  QLatin1StringView Key() const { return V24.isEmpty() ? V23 : V24; }
  // Read from version 2.3/2.4 tags as the frame it is (not joined into another one).
  bool ReadAsItself() const
  {
    return !Has(ID3v2FrameFlag::V22Only) && !Has(ID3v2FrameFlag::DatePart) && !Has(ID3v2FrameFlag::FeaturedArtist);
  }
};

namespace ID3v2Frames {
// Every row, in the table's order.
std::span<const TID3v2FrameKind> All();
// The row of a version 2.2 frame id, nullptr for one this reader skips.
const TID3v2FrameKind *FindV22(const QString &Id);
// The row of a version 2.3 or 2.4 frame id (either version's spelling, letter case as stored),
// nullptr for an unknown id.
const TID3v2FrameKind *Find(const QString &Id);
// The row holding Key (its 2.4 id, or its 2.3 id when 2.4 has none).
const TID3v2FrameKind *FindKey(const QString &Key);
// The id a version 2.3 tag stores a frame held under Key with: Key itself unless 2.3 spells it
// otherwise (a frame 2.3 does not have is written as it is held).
QString V23Id(const QString &Key);
// The 2.4 id of a frame stored under a 2.3 id; Id itself when that is the same or not known.
QString V24Id(const QString &Id);
} // namespace ID3v2Frames
