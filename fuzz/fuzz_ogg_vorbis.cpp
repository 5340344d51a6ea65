// The Ogg Vorbis reader and header reassembly over any bytes, and the comment tag over what
// they find.
#include "FuzzSupport.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/ogg/VXAOggFileUnit.h"
#include "tags/vorbis/OggCommentRewriter.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TVXAAudioFileOGGVorbisFile Reader;
  Reader.LoadFromStream(In.Buffer, QString(), OggCommentRewriter::LeadingID3v2Size(In.Buffer));
  TVXAAudioFileVorbisCommentTag Tag;
  if (Reader.CommentPosition >= 0)
    Tag.LoadFromStream(In.Buffer, QString(), Reader.CommentPosition);
  if (!Reader.CommentPacket.isEmpty())
    Tag.LoadFromCommentPacket(Reader.CommentPacket);
  (void)OggCommentRewriter::CommentListEnd(Reader.CommentPacket);
  (void)OggCommentRewriter::VendorOf(Reader.CommentPacket);
  return 0;
}
