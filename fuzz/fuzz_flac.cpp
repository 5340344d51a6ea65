// The FLAC reader over any bytes, with the comment tag and the pictures at what it found.
#include "FuzzSupport.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/flac/VXAAudioFileFLACFileUnit.h"
#include "tags/vorbis/OggCommentRewriter.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TVXAAudioFileFLACFile Reader;
  Reader.LoadFromStream(In.Buffer, QString(), OggCommentRewriter::LeadingID3v2Size(In.Buffer));
  TVXAAudioFileVorbisCommentTag Tag;
  if (Reader.CommentPosition >= 0)
    Tag.LoadFromStream(In.Buffer, QString(), Reader.CommentPosition);
  Tag.LoadPictures(In.Buffer, Reader.PictureBlockPositions);
  Tag.SetFLACMode(true);
  (void)WriteTo([&](QIODevice &S) {
    Tag.SaveToStream(S);
    Tag.SavePictures(S);
  });
  return 0;
}
