// The APEv2 reader over any bytes (the tag ending at the end of the input), and a write and
// second read of what it read.
#include "FuzzSupport.h"

#include "tags/ape/VXAAPEv2TagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TVXAAPEv2Tag Tag;
  Tag.LoadFromStream(In.Buffer, QString(), 0, TSeekOrigin::End);
  for (TVXAAbstractTagField *F : Tag.Fields)
    (void)F->GetXMLLine();
  (void)Tag.PropertyGetter->GetTrackNumber();
  QByteArray Out = Tag.ToBytes();
  QBuffer Again(&Out);
  Again.open(QIODevice::ReadOnly);
  TVXAAPEv2Tag Back;
  Back.LoadFromStream(Again, QString(), 0, TSeekOrigin::End);
  return 0;
}
