#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagIteratorUnit.h"

// Answers the program's tag properties from an ID3v2 tag.
class TVXAAudioFileID3v2PropertyGetter : public TVXAAudioFileAbstractPropertyGetter
{
public:
  explicit TVXAAudioFileID3v2PropertyGetter(TID3v2TagIterator *AIterator)
      : TVXAAudioFileAbstractPropertyGetter(AIterator) {}

#define LUMORA_DECLARE_GETTER(Name, Kind) TTagProperty##Kind Get##Name() override;
  LUMORA_TAG_PROPERTIES(LUMORA_DECLARE_GETTER)
#undef LUMORA_DECLARE_GETTER

  // Multi-value frames show their values joined by "/".
  QString FrameText(const char *Id) const;
  QString UserText(const char *Description) const;
  QString CommentText(const char *Description) const;

private:
  TID3v2TagIterator *It() const { return static_cast<TID3v2TagIterator *>(Iterator); }
  QString RawFrameText(const char *Id) const;
};
