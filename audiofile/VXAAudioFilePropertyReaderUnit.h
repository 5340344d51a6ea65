#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QString>

#include <span>

class TVXAAudioFile;

// The tag priority of a facade's getters: which of its tags answer a property, in the order its
// file's type gives (audiofile/VXAAudioFilePropertySources.h), and the fallbacks between them.
class TVXAAudioFilePropertyReader
{
public:
  explicit TVXAAudioFilePropertyReader(const TVXAAudioFile &File) : FFile(File) {}
  TVXAAudioFilePropertyReader(const TVXAAudioFilePropertyReader &) = delete;
  TVXAAudioFilePropertyReader &operator=(const TVXAAudioFilePropertyReader &) = delete;

  // Trimmed text properties (slots of TPropertySlot), with the Lyrics3v2 and ID3v1 fallbacks.
  QString TextProperty(int Slot) const;
  // Many at once, Texts[i] for Slots[i]: the tags to ask are found once for all of them.
  void GetTextProperties(std::span<const int> Slots, std::span<QString> Texts) const;
  // Custom fields, untrimmed, in their own order.
  QString CustomProperty(int Slot) const;
  // -1 means none.
  int NumberProperty(int Slot) const;
  // 0 to 255; 0 when there is none.
  int RatingProperty(int Slot) const;
  // 0 or more.
  int ByteProperty(int Slot) const;
  TTagDateTime DateProperty(int Slot) const;
  // The text of a ReplayGain key, from the tag of the file's kind that holds it.
  QString ReplayGainText(const QString &Key) const;

private:
  struct TTextSource;
  bool HoldsNoText(int Source) const;
  QString TextFrom(std::span<const TTextSource> Sources, int Slot) const;

  const TVXAAudioFile &FFile;
};
