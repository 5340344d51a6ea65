// The FLAC reader over any bytes, with the comment tag and the pictures at what it found.
#include "FuzzSupport.h"

// The reader lives in lumora_audiofile; the harnesses link lumora_tags, so it is compiled in.
#include "audiofile/VXAAbstractFileUnit.cpp"
#include "audiofile/flac/VXAAudioFileFLACFileUnit.cpp"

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
  (void)WriteTo([&](QIODevice &S) { Tag.SaveToStream(S); Tag.SavePictures(S); });
  return 0;
}
