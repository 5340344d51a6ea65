// The Vorbis comment list over any bytes, written again and read back.
#include "FuzzSupport.h"

#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TVXAAudioFileVorbisCommentTag Tag;
  Tag.LoadFromStream(In.Buffer, QString(), 0);
  for (TVXAAbstractTagField *F : Tag.Fields)
    (void)F->GetXMLLine();
  (void)Tag.PropertyGetter->GetTrackNumber();
  (void)Tag.PropertyGetter->GetRecordingYear();
  // Set after the first read, so it bears on the write alone; Back reads in its default mode.
  Tag.SetFLACMode(true);
  QByteArray Out = WriteTo([&](QIODevice &S) { Tag.SaveToStream(S); });
  // The buffer works on Out through a pointer, so Out has to stay alive and unchanged until Back
  // has been read.
  QBuffer Again(&Out);
  Again.open(QIODevice::ReadOnly);
  TVXAAudioFileVorbisCommentTag Back;
  Back.LoadFromStream(Again, QString(), 0);
  return 0;
}
