/*
 * Maps a file type to the order in which its tags are asked for a property, and reads one property
 * from one tag. An order is a list of TSource values; Getter turns such a value into the tag's
 * getter object, and ReadText, ReadInt and ReadDate call the method for a slot on it. Those
 * methods come from three tables expanded from one property list. Lyrics3 and ID3v1 have no getter
 * object here and go by field keys instead. The tables are constant, so no call depends on an
 * earlier one.
 */
#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFilePropertySources.h"

#include <array>

namespace FacadeSources {

namespace {

using TTextGetter = QString (TVXAAudioFileAbstractPropertyGetter::*)();
using TIntGetter = int (TVXAAudioFileAbstractPropertyGetter::*)();
using TDateGetter = TTagDateTime (TVXAAudioFileAbstractPropertyGetter::*)();

// Serves the Int and Date kinds too: the name alone forms the pointer, and the element type of the
// array it lands in checks the signature.
#define LUMORA_PTR_Text(Name, Type) &TVXAAudioFileAbstractPropertyGetter::Get##Name
#define LUMORA_NULL(Name, Type) nullptr
#define LUMORA_TEXT_SLOT_Text LUMORA_PTR_Text
#define LUMORA_TEXT_SLOT_Int LUMORA_NULL
#define LUMORA_TEXT_SLOT_Date LUMORA_NULL
#define LUMORA_INT_SLOT_Text LUMORA_NULL
#define LUMORA_INT_SLOT_Int LUMORA_PTR_Text
#define LUMORA_INT_SLOT_Date LUMORA_NULL
#define LUMORA_DATE_SLOT_Text LUMORA_NULL
#define LUMORA_DATE_SLOT_Int LUMORA_NULL
#define LUMORA_DATE_SLOT_Date LUMORA_PTR_Text

// Kind is pasted into a macro name, so an entry of kind Int gives nullptr in the text and date
// tables and &...::Get<Name> in the int table. Each entry fills one element in all three, null or
// not, which keeps the index equal to the entry's place in the list.
#define LUMORA_TEXT_ENTRY(Name, Kind) LUMORA_TEXT_SLOT_##Kind(Name, Kind),
#define LUMORA_INT_ENTRY(Name, Kind) LUMORA_INT_SLOT_##Kind(Name, Kind),
#define LUMORA_DATE_ENTRY(Name, Kind) LUMORA_DATE_SLOT_##Kind(Name, Kind),
const std::array<TTextGetter, psCount> TextGetters = {LUMORA_TAG_PROPERTIES(LUMORA_TEXT_ENTRY)};
const std::array<TIntGetter, psCount> IntGetters = {LUMORA_TAG_PROPERTIES(LUMORA_INT_ENTRY)};
const std::array<TDateGetter, psCount> DateGetters = {LUMORA_TAG_PROPERTIES(LUMORA_DATE_ENTRY)};

} // namespace

TOrder TextOrder(TAudioFileType Type, bool PreferAPEv2)
{
  // The arrays must stay static: TOrder is a span that only points at them, and a local array
  // would be gone on return.
  static constexpr TSource mpeg[] = {srcID3v2, srcAPEv2, srcLyrics3, srcID3v1};
  static constexpr TSource mpegAPE[] = {srcAPEv2, srcID3v2, srcLyrics3, srcID3v1};
  static constexpr TSource tagFile[] = {srcID3v2, srcAPEv2, srcLyrics3, srcID3v1, srcVorbis, srcM4A};
  static constexpr TSource tagFileAPE[] = {srcAPEv2, srcID3v2, srcLyrics3, srcID3v1, srcVorbis, srcM4A};
  static constexpr TSource vorbis[] = {srcVorbis};
  static constexpr TSource musepack[] = {srcAPEv2, srcID3v1};
  static constexpr TSource asf[] = {srcASF};
  static constexpr TSource m4a[] = {srcM4A};
  static constexpr TSource lyrics3[] = {srcLyrics3};
  static constexpr TSource riff[] = {srcRIFF};
  switch (Type) {
  case aftMPEG:
  case aftMonkey: return PreferAPEv2 ? TOrder(mpegAPE) : TOrder(mpeg);
  case aftOggVorbis:
  case aftFLAC: return vorbis;
  case aftMusepack: return musepack;
  case aftWMA: return asf;
  case aftID3v2TagFile: return PreferAPEv2 ? TOrder(tagFileAPE) : TOrder(tagFile);
  case aftMP4: return m4a;
  case aftLyrics3TagFile: return lyrics3;
  case aftWAV: return riff;
  // An empty order: no tag is asked for text of the remaining types.
  default: return {};
  }
}

TOrder FieldOrder(TAudioFileType Type, bool PreferAPEv2)
{
  static constexpr TSource pair[] = {srcID3v2, srcAPEv2};
  static constexpr TSource pairAPE[] = {srcAPEv2, srcID3v2};
  // This order ignores PreferAPEv2; ID3v2 comes first either way.
  static constexpr TSource tagFile[] = {srcID3v2, srcAPEv2, srcM4A, srcVorbis, srcASF};
  static constexpr TSource vorbis[] = {srcVorbis};
  static constexpr TSource asf[] = {srcASF};
  static constexpr TSource m4a[] = {srcM4A};
  static constexpr TSource riff[] = {srcRIFF};
  switch (Type) {
  case aftOggVorbis:
  case aftFLAC: return vorbis;
  case aftWMA: return asf;
  case aftID3v2TagFile: return tagFile;
  case aftMP4: return m4a;
  case aftWAV: return riff;
  // Unlike TextOrder, types not named here still get the ID3v2 and APEv2 pair, aftMPEG, aftMonkey
  // and aftMusepack among them.
  default: return PreferAPEv2 ? TOrder(pairAPE) : TOrder(pair);
  }
}

TOrder DateOrder(TAudioFileType Type, bool PreferAPEv2)
{
  // Only tag files differ from FieldOrder: ASF moves ahead of Vorbis and M4A, and RIFF is asked
  // last.
  static constexpr TSource tagFile[] = {srcID3v2, srcAPEv2, srcASF, srcVorbis, srcM4A, srcRIFF};
  if (Type == aftID3v2TagFile)
    return tagFile;
  return FieldOrder(Type, PreferAPEv2);
}

bool UsesLastGroupOrder(TAudioFileType Type)
{
  // The false cases are the types FieldOrder names itself, so true means its default pair applies.
  // A type given its own case there needs a look here too.
  switch (Type) {
  case aftOggVorbis:
  case aftFLAC:
  case aftWMA:
  case aftID3v2TagFile:
  case aftMP4:
  case aftWAV: return false;
  default: return true;
  }
}

// The keys are literals: a look-up makes no copy of its key.
QString Lyrics3KeyOf(int Slot)
{
  switch (Slot) {
  case psArtist: return QStringLiteral("EAR");
  case psTitle: return QStringLiteral("ETT");
  case psAlbum: return QStringLiteral("EAL");
  case psComment: return QStringLiteral("INF");
  case psLyrics: return QStringLiteral("LYR");
  // A null string marks a property without a field: psGenre ends here, yet has a key in
  // ID3v1KeyOf, while psLyrics is the reverse.
  default: return QString();
  }
}

QString ID3v1KeyOf(int Slot)
{
  switch (Slot) {
  case psArtist: return QStringLiteral("Artist");
  case psTitle: return QStringLiteral("Title");
  case psAlbum: return QStringLiteral("Album");
  case psComment: return QStringLiteral("Comment");
  case psGenre: return QStringLiteral("Genre");
  default: return QString();
  }
}

TVXAAudioFileAbstractPropertyGetter *Getter(const TVXAAudioFile &File, TSource Source)
{
  switch (Source) {
  case srcID3v2: return File.ID3v2Tag->PropertyGetter.get();
  case srcAPEv2: return File.APEv2Tag->PropertyGetter.get();
  case srcVorbis: return File.VorbisCommentTag->PropertyGetter.get();
  case srcASF: return File.ASFTag->PropertyGetter.get();
  case srcM4A: return File.M4ATag->PropertyGetter.get();
  case srcRIFF: return File.WavTag->PropertyGetter.get();
  // srcLyrics3 and srcID3v1 end here. The readers below accept the null and return their "no
  // value" result.
  default: return nullptr;
  }
}

QString ReadText(TVXAAudioFileAbstractPropertyGetter *Getter, int Slot)
{
  // Slot is not range-checked; it must be from 0 to psCount - 1.
  const TTextGetter get = TextGetters[size_t(Slot)];
  return Getter && get ? (Getter->*get)() : QString();
}

int ReadInt(TVXAAudioFileAbstractPropertyGetter *Getter, int Slot)
{
  const TIntGetter get = IntGetters[size_t(Slot)];
  // A missing tag and a slot of another kind both give -1, which leaves 0 free as a real value.
  return Getter && get ? (Getter->*get)() : -1;
}

TTagDateTime ReadDate(TVXAAudioFileAbstractPropertyGetter *Getter, int Slot)
{
  const TDateGetter get = DateGetters[size_t(Slot)];
  return Getter && get ? (Getter->*get)() : TTagDateTime();
}

} // namespace FacadeSources
