#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

class TPictureDataAtom;

// The base iterator over an M4A tag's item atoms, with the pictures of its first picture atom.
class TM4ATagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;
  void ClearPictures() { Pictures.clear(); }
  void AddPicture(TPictureDataAtom *Picture) { Pictures.append(Picture); }
  int GetPictureCount() const { return int(Pictures.size()); }
  TPictureDataAtom *GetPicture(int Index) const { return Pictures.value(Index); }

  QList<TPictureDataAtom *> Pictures; // not owned
};
