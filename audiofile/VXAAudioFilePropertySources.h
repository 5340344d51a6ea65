#pragma once

#include "audiofile/VXAAudioFileUnit.h"
#include "tags/KeyedPropertyGetter.h"

#include <span>

// The tag priority of the facade: which tags answer a property, in which order, by file type.
namespace FacadeSources {

enum TSource { srcID3v2, srcAPEv2, srcLyrics3, srcID3v1, srcVorbis, srcASF, srcM4A, srcRIFF };

// The tags to ask, in order (static tables: the getters run for every property of every file).
using TOrder = std::span<const TSource>;

// Text properties (Lyrics3v2 and ID3v1 entries answer only the properties that have a key there).
TOrder TextOrder(TAudioFileType Type, bool PreferAPEv2);
// Custom fields, numbers, ratings, release type and quality.
TOrder FieldOrder(TAudioFileType Type, bool PreferAPEv2);
TOrder DateOrder(TAudioFileType Type, bool PreferAPEv2);
// The types whose numbers fall back to the ID3v1 track.
bool UsesLastGroupOrder(TAudioFileType Type);

// The Lyrics3v2 and ID3v1 field of a text property, nullptr when that tag has none.
QString Lyrics3KeyOf(int Slot);
QString ID3v1KeyOf(int Slot);

TVXAAudioFileAbstractPropertyGetter *Getter(const TVXAAudioFile &File, TSource Source);
QString ReadText(TVXAAudioFileAbstractPropertyGetter *Getter, int Slot);
int ReadInt(TVXAAudioFileAbstractPropertyGetter *Getter, int Slot);
TTagDateTime ReadDate(TVXAAudioFileAbstractPropertyGetter *Getter, int Slot);

// The release types the program knows, the bound when no translation is loaded.
constexpr int KnownReleaseTypeCount = 12;

} // namespace FacadeSources
