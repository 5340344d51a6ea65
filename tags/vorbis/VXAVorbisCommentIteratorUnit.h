#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

class TFLACPicture;

// The base iterator over a Vorbis comment tag's fields, with the list of its FLAC pictures.
class TVorbisCommentTagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;

  void ClearPictures() { Pictures.clear(); }
  void AddPicture(TFLACPicture *Picture) { Pictures.append(Picture); }
  int GetPictureCount() const { return int(Pictures.size()); }
  TFLACPicture *GetPicture(int Index) const { return Pictures.value(Index); }
  // The place of the first picture of this type, -1 when none (and for a negative type).
  int FindPictureByType(int PictureType) const;
  // Every picture of the field list, in list order.
  void RebuildPictureList();

  QList<TFLACPicture *> Pictures; // not owned
};
