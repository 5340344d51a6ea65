/*
 * Looks up FLAC pictures by type and rebuilds the picture list from the tag's fields; the list
 * borrows its pointers, so it must follow the field list.
 */
#include "tags/vorbis/VXAVorbisCommentIteratorUnit.h"

#include "tags/vorbis/VXAAudioFileVorbisCommentTagTypesUnit.h"

int TVorbisCommentTagIterator::FindPictureByType(int PictureType) const
{
  if (PictureType < 0)
    return -1;
  for (int i = 0; i < Pictures.size(); ++i)
    if (Pictures[i]->PictureType == quint32(PictureType))
      return i;
  return -1;
}

void TVorbisCommentTagIterator::RebuildPictureList()
{
  Pictures.clear();
  for (TVXAAbstractTagField *field : *Fields)
    if (auto *picture = dynamic_cast<TFLACPicture *>(field))
      Pictures.append(picture);
}
