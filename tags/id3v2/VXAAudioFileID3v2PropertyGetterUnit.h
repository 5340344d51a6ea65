#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagIteratorUnit.h"

// Answers the program's tag properties from an ID3v2 tag.
class TVXAAudioFileID3v2PropertyGetter : public TVXAAudioFileAbstractPropertyGetter
{
public:
  explicit TVXAAudioFileID3v2PropertyGetter(TID3v2TagIterator *AIterator)
      : TVXAAudioFileAbstractPropertyGetter(AIterator)
  {}

#define LUMORA_DECLARE_GETTER(Name, Kind) TTagProperty##Kind Get##Name() override;
  LUMORA_TAG_PROPERTIES(LUMORA_DECLARE_GETTER)
#undef LUMORA_DECLARE_GETTER

  // Multi-value frames show their values joined by "/". The getters pass literals: inline, their
  // lengths are known where they are compiled.
  using TFrameId = TID3v2TagIterator::TFrameId;
  QString UserText(const char *Description) const { return UserText(QLatin1StringView(Description)); }
  QString CommentText(const char *Description) const { return CommentText(QLatin1StringView(Description)); }
  QString FrameText(const TFrameId &Id) const;
  QString UserText(QLatin1StringView Description) const;
  QString CommentText(QLatin1StringView Description) const;

private:
  TID3v2TagIterator *It() const { return static_cast<TID3v2TagIterator *>(Iterator); }
  QString RawFrameText(const TFrameId &Id) const;
};
