#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

// Answers the program's tag properties from the comments of a Vorbis comment tag.
class TVXAAudioFileVorbisCommentPropertyGetter : public TVXAAudioFileAbstractPropertyGetter
{
public:
  using TVXAAudioFileAbstractPropertyGetter::TVXAAudioFileAbstractPropertyGetter;

#define LUMORA_DECLARE_GETTER(Name, Kind) TTagProperty##Kind Get##Name() override;
  LUMORA_TAG_PROPERTIES(LUMORA_DECLARE_GETTER)
#undef LUMORA_DECLARE_GETTER

  // The text of the first comment with this key (letter case ignored), empty when none.
  QString GetText(const QString &Key) const;
  QString GetText(QLatin1StringView Key) const;
  TTagNumberPair GetNumberPair(const QString &Key) const;
};
