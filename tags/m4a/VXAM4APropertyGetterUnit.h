#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

// Answers the program's tag properties from the item atoms of an M4A tag.
class TVXAAudioFileM4APropertyGetter : public TVXAAudioFileAbstractPropertyGetter
{
public:
  using TVXAAudioFileAbstractPropertyGetter::TVXAAudioFileAbstractPropertyGetter;

#define LUMORA_DECLARE_GETTER(Name, Kind) TTagProperty##Kind Get##Name() override;
  LUMORA_TAG_PROPERTIES(LUMORA_DECLARE_GETTER)
#undef LUMORA_DECLARE_GETTER

  QString GetText(const QString &Name) const;
  int GetInt(const QString &Name) const;
  bool GetBoolean(const QString &Name) const;
  TTagNumberPair GetNumberPair(const QString &Name) const;
};
