// The RIFF INFO reader over any bytes taken as the sub-chunks of a list, and a write.
#include "FuzzSupport.h"

#include "tags/riff/VXAWavTagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TVXAWavTag Tag;
  // The list size comes from the file too: take it from the first bytes.
  qint64 ListSize = qint64(Size) + 4;
  if (Size >= 2)
    ListSize = (Data[0] | (Data[1] << 8)) + 4;
  Tag.SetListSize(ListSize);
  Tag.LoadFromStream(In.Buffer, QString(), 0, TSeekOrigin::Beginning);
  (void)Tag.PropertyGetter->GetTrackNumber();
  (void)WriteTo([&](QIODevice &D) { Tag.SaveToStream(D); });
  return 0;
}
