// The ID3v1 reader over any bytes, and a write of what it read.
#include "FuzzSupport.h"

#include "tags/id3v1/VXAAudioFileID3v1TagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TVXAID3v1Tag Tag;
  Tag.LoadFromStream(In.Buffer);
  for (TVXAAbstractTagField *F : Tag.Fields)
    (void)F->GetXMLLine();
  (void)Tag.ToBytes();
  return 0;
}
