// The Lyrics3v2 reader over any bytes, with and without an ID3v1 tag behind it, and a write.
#include "FuzzSupport.h"

#include "tags/lyrics3/VXALyrics3v2TagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  for (qint64 End : {qint64(0), qint64(-128)}) {
    TVXALyrics3v2Tag Tag;
    Tag.LoadFromStream(In.Buffer, QString(), End, TSeekOrigin::End);
    for (TVXAAbstractTagField *F : Tag.Fields)
      (void)F->GetDebugText();
    (void)Tag.ToBytes();
  }
  return 0;
}
