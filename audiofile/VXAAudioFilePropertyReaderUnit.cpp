/*
 * Answers a facade's property getters by asking the file's tags in turn until one gives a usable
 * value. The order comes from the file's type and the PreferAPEv2 setting, with separate orders
 * for texts, plain fields and dates. What counts as usable differs by kind: text must not be
 * empty, a number must not be -1, and ratings and bytes must be above 0. It only reads the tags
 * and keeps no results, so each call sees their current state.
 */
#include "audiofile/VXAAudioFilePropertyReaderUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFilePropertySources.h"

#include <array>

using H = TVXAAudioFileHelper;

using namespace FacadeSources;

// A tag without fields answers every text with an empty one: the text look-ups pass it by
// instead of asking it for each property (most of a file's properties are empty).
bool TVXAAudioFilePropertyReader::HoldsNoText(int Source) const
{
  switch (Source) {
  case srcLyrics3: return FFile.Lyrics3Tag->Fields.isEmpty();
  case srcID3v1: return FFile.ID3v1Tag->Fields.isEmpty();
  case srcAPEv2: return FFile.APEv2Tag->Fields.isEmpty();
  // An ID3v2 tag file asks the Vorbis and MP4 tags after its own, which are empty unless the
  // file is of their format.
  case srcVorbis: return FFile.VorbisCommentTag->Fields.isEmpty();
  case srcM4A: return FFile.M4ATag->Fields.isEmpty();
  default: return false;
  }
}

// A tag that may answer the text properties, and the getter that asks it (none for the Lyrics3v2
// and ID3v1 tags, which are asked by field).
struct TVXAAudioFilePropertyReader::TTextSource
{
  TSource Source;
  TVXAAudioFileAbstractPropertyGetter *Getter;
};

QString TVXAAudioFilePropertyReader::TextFrom(std::span<const TTextSource> Sources, int Slot) const
{
  for (const TTextSource &source : Sources) {
    QString value;
    if (source.Source == srcLyrics3) {
      // A null key means that the tag has no field for this slot, so the search moves on to the
      // next tag.
      const QString key = Lyrics3KeyOf(Slot);
      if (key.isNull())
        continue;
      value = FFile.Lyrics3Tag->GetFieldText(key);
    } else if (source.Source == srcID3v1) {
      const QString key = ID3v1KeyOf(Slot);
      if (key.isNull())
        continue;
      value = FFile.ID3v1Tag->GetFieldText(key);
    } else {
      value = ReadText(source.Getter, Slot);
    }
    if (!value.isEmpty())
      return H::TrimText(value);
  }
  return QString();
}

void TVXAAudioFilePropertyReader::GetTextProperties(std::span<const int> Slots, std::span<QString> Texts) const
{
  std::array<TTextSource, 8> asked;
  size_t count = 0;
  // The order and the empty tags are worked out once here, then used for every slot. The count
  // check keeps the list within its fixed array.
  for (TSource source : TextOrder(FFile.FileType, FFile.PreferAPEv2))
    if (!HoldsNoText(source) && count < asked.size())
      asked[count++] = {source, Getter(FFile, source)};
  const std::span<const TTextSource> sources(asked.data(), count);
  // Stops at the shorter of the two spans, so surplus slots go unanswered and surplus texts stay
  // untouched.
  for (size_t i = 0; i < Slots.size() && i < Texts.size(); ++i)
    Texts[i] = TextFrom(sources, Slots[i]);
}

QString TVXAAudioFilePropertyReader::TextProperty(int Slot) const
{
  QString text;
  GetTextProperties(std::span(&Slot, 1), std::span(&text, 1));
  return text;
}

QString TVXAAudioFilePropertyReader::CustomProperty(int Slot) const
{
  for (TSource source : FieldOrder(FFile.FileType, FFile.PreferAPEv2)) {
    if (HoldsNoText(source))
      continue;
    const QString value = ReadText(Getter(FFile, source), Slot);
    if (!value.isEmpty())
      return value;
  }
  return QString();
}

int TVXAAudioFilePropertyReader::NumberProperty(int Slot) const
{
  int result = -1;
  for (TSource source : FieldOrder(FFile.FileType, FFile.PreferAPEv2)) {
    result = ReadInt(Getter(FFile, source), Slot);
    // Any value but -1 ends the search, so a stored 0 is an answer and hides the tags after it.
    if (result != -1)
      break;
  }
  // The ID3v1 track is a last resort, for certain file types only.
  if (result == -1 && Slot == psTrackNumber && UsesLastGroupOrder(FFile.FileType))
    result = FFile.ID3v1Tag->GetFieldValue(QStringLiteral("Track"));
  return result;
}

int TVXAAudioFilePropertyReader::RatingProperty(int Slot) const
{
  int result = -1;
  for (TSource source : FieldOrder(FFile.FileType, FFile.PreferAPEv2)) {
    result = ReadInt(Getter(FFile, source), Slot);
    // Unlike NumberProperty, a 0 doesn't stop the search: answers of -1, 0 and 196 give 196.
    if (result > 0)
      break;
  }
  // A value out of range is dropped, not clamped: 300 gives 0.
  if (result == -1 || result > 255)
    return 0;
  return result;
}

int TVXAAudioFilePropertyReader::ByteProperty(int Slot) const
{
  int result = 0;
  for (TSource source : FieldOrder(FFile.FileType, FFile.PreferAPEv2)) {
    result = ReadInt(Getter(FFile, source), Slot);
    if (result > 0)
      break;
  }
  // Turns a closing -1 into 0, so callers never see the "none" mark.
  return std::max(result, 0);
}

TTagDateTime TVXAAudioFilePropertyReader::DateProperty(int Slot) const
{
  TTagDateTime result;
  for (TSource source : DateOrder(FFile.FileType, FFile.PreferAPEv2)) {
    result = ReadDate(Getter(FFile, source), Slot);
    // If every tag's date is empty, the last empty one is returned.
    if (!H::DateIsEmpty(result))
      break;
  }
  return result;
}

QString TVXAAudioFilePropertyReader::ReplayGainText(const QString &Key) const
{
  // These two types are answered by the Vorbis comment alone, even when it lacks the key. For the
  // others, the ID3v2 user text comes first and APEv2 is asked only if that gave nothing;
  // PreferAPEv2 plays no part.
  if (FFile.FileType == aftOggVorbis || FFile.FileType == aftFLAC)
    return FFile.VorbisCommentTag->GetFieldText(Key);
  QString text;
  if (FFile.ID3v2Tag->Present)
    if (const TVXAID3v2TXXXWXXXField *frame = FFile.GetID3v2Iterator()->FindTXXX(Key))
      text = frame->Content;
  if (text.isEmpty() && FFile.APEv2Tag->Present)
    text = FFile.APEv2Tag->GetFieldText(Key);
  return text;
}
